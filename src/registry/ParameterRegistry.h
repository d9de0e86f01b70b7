#pragma once
// The parameter registry: the one object that creates and owns the descriptor
// of every model input and output, the shared option lists of the choice
// parameters and the category lists through which the rest of the program
// walks the parameters.
//
// The registry is filled at construction; afterwards only the descriptors'
// limits and display flags change. It holds no parameter values. Other parts
// reach a descriptor through its member (e.g. Soil.HorizonCount) and walk whole
// categories through the category lists. There is no lookup by key.

#include "core/Toolbox.h"
#include "registry/RegistryMembers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace qy {

// A category list: plain pointers to descriptors owned by registry members.
using TToolboxList = QList<TCustomToolbox*>;

// The shared option lists, in the order in which they are filled.
enum class TOptionListId
{
    None = -1,
    DissolvedPCategoryList,
    CoverInputList,
    CropFactorInputList,
    EvaporationInputList,
    RotationList,
    PlantingFormatList,
    TillageFormatList,
    AdditionalInflowFormatList,
    IrrigationRunoffList,
    IrrigationEvaporationList,
    TillageTypeList,
    IrrigationFormatList,
    IrrigationCoverEffectsList,
    NitrogenSourceList,
    PestApplicationTimingList,
    TargetAmountList,
    PestApplicationPositionList,
    DissolvedPMethodList,
    PEnrichmentList,
    InitialSoluteConditionsList,
    Count
};

// The category lists.
enum class TCategoryId
{
    VegetationParameters,
    SoilParameters,
    PlantingParameters,
    TillageParameters,
    PesticideParameters,
    PhosphorusParameters,
    NitratesParameters,
    SolutesParameters,
    IrrigationParameters,
    ModelOptionsParameters,
    WaterBalanceOutputs,
    CropOutputs,
    PesticideOutputs,
    PhosphorusOutputs,
    NitrateOutputs,
    IrrigationOutputs,
    SoluteOutputs,
    TimeSeriesOutputs,
    Count
};

class TVeldranInputModule
{
public:
    // Builds the whole registry: option lists, category lists, every
    // descriptor with its texts, then the limits of the parameter-limits file
    // in `directory`. `engine` is the main engine thread; the registry only
    // keeps it for the definers and calls nothing on it.
    // The limits are read from `directory` (shipped with the program) and then
    // from `userDirectory`, where edited limits are saved; an empty
    // `userDirectory` is `directory` itself.
    TVeldranInputModule(void* engine, const QString& directory, const QString& userDirectory = QString());
    ~TVeldranInputModule();
    TVeldranInputModule(const TVeldranInputModule&) = delete;
    TVeldranInputModule& operator=(const TVeldranInputModule&) = delete;

    const QString& GetDirectory() const { return Directory; }
    void* GetEngine() const { return Engine; }

    // ---- Option lists ------------------------------------------------------
    const QStringList* GetOptionList(TOptionListId id) const;
    const QStringList* GetDissolvedPCategoryList() const
    {
        return GetOptionList(TOptionListId::DissolvedPCategoryList);
    }
    const QStringList* GetCoverInputList() const { return GetOptionList(TOptionListId::CoverInputList); }
    const QStringList* GetCropFactorInputList() const
    {
        return GetOptionList(TOptionListId::CropFactorInputList);
    }
    const QStringList* GetEvaporationInputList() const
    {
        return GetOptionList(TOptionListId::EvaporationInputList);
    }
    const QStringList* GetRotationList() const { return GetOptionList(TOptionListId::RotationList); }
    const QStringList* GetPlantingFormatList() const
    {
        return GetOptionList(TOptionListId::PlantingFormatList);
    }
    const QStringList* GetTillageFormatList() const
    {
        return GetOptionList(TOptionListId::TillageFormatList);
    }
    const QStringList* GetAdditionalInflowFormatList() const
    {
        return GetOptionList(TOptionListId::AdditionalInflowFormatList);
    }
    const QStringList* GetIrrigationRunoffList() const
    {
        return GetOptionList(TOptionListId::IrrigationRunoffList);
    }
    const QStringList* GetIrrigationEvaporationList() const
    {
        return GetOptionList(TOptionListId::IrrigationEvaporationList);
    }
    const QStringList* GetTillageTypeList() const { return GetOptionList(TOptionListId::TillageTypeList); }
    const QStringList* GetIrrigationFormatList() const
    {
        return GetOptionList(TOptionListId::IrrigationFormatList);
    }
    const QStringList* GetIrrigationCoverEffectsList() const
    {
        return GetOptionList(TOptionListId::IrrigationCoverEffectsList);
    }
    const QStringList* GetNitrogenSourceList() const
    {
        return GetOptionList(TOptionListId::NitrogenSourceList);
    }
    const QStringList* GetPestApplicationTimingList() const
    {
        return GetOptionList(TOptionListId::PestApplicationTimingList);
    }
    const QStringList* GetTargetAmountList() const { return GetOptionList(TOptionListId::TargetAmountList); }
    const QStringList* GetPestApplicationPositionList() const
    {
        return GetOptionList(TOptionListId::PestApplicationPositionList);
    }
    const QStringList* GetDissolvedPMethodList() const
    {
        return GetOptionList(TOptionListId::DissolvedPMethodList);
    }
    const QStringList* GetPEnrichmentList() const { return GetOptionList(TOptionListId::PEnrichmentList); }
    const QStringList* GetInitialSoluteConditionsList() const
    {
        return GetOptionList(TOptionListId::InitialSoluteConditionsList);
    }

    // ---- Category lists ----------------------------------------------------
    TToolboxList* GetCategoryList(TCategoryId id) const;
    TToolboxList* GetVegetationParameters() const
    {
        return GetCategoryList(TCategoryId::VegetationParameters);
    }
    TToolboxList* GetSoilParameters() const { return GetCategoryList(TCategoryId::SoilParameters); }
    TToolboxList* GetPlantingParameters() const { return GetCategoryList(TCategoryId::PlantingParameters); }
    TToolboxList* GetTillageParameters() const { return GetCategoryList(TCategoryId::TillageParameters); }
    TToolboxList* GetPesticideParameters() const { return GetCategoryList(TCategoryId::PesticideParameters); }
    TToolboxList* GetPhosphorusParameters() const
    {
        return GetCategoryList(TCategoryId::PhosphorusParameters);
    }
    TToolboxList* GetNitratesParameters() const { return GetCategoryList(TCategoryId::NitratesParameters); }
    TToolboxList* GetSolutesParameters() const { return GetCategoryList(TCategoryId::SolutesParameters); }
    TToolboxList* GetIrrigationParameters() const
    {
        return GetCategoryList(TCategoryId::IrrigationParameters);
    }
    TToolboxList* GetModelOptionsParameters() const
    {
        return GetCategoryList(TCategoryId::ModelOptionsParameters);
    }
    TToolboxList* GetWaterBalanceOutputs() const { return GetCategoryList(TCategoryId::WaterBalanceOutputs); }
    TToolboxList* GetCropOutputs() const { return GetCategoryList(TCategoryId::CropOutputs); }
    TToolboxList* GetPesticideOutputs() const { return GetCategoryList(TCategoryId::PesticideOutputs); }
    TToolboxList* GetPhosphorusOutputs() const { return GetCategoryList(TCategoryId::PhosphorusOutputs); }
    TToolboxList* GetNitrateOutputs() const { return GetCategoryList(TCategoryId::NitrateOutputs); }
    TToolboxList* GetIrrigationOutputs() const { return GetCategoryList(TCategoryId::IrrigationOutputs); }
    TToolboxList* GetSoluteOutputs() const { return GetCategoryList(TCategoryId::SoluteOutputs); }
    TToolboxList* GetTimeSeriesOutputs() const { return GetCategoryList(TCategoryId::TimeSeriesOutputs); }

    // ---- Factories ---------------------------------------------------------
    // Each makes one descriptor, appends it to `list` and stores the position
    // as its index, sets the hidden flag and the key, and hands the descriptor
    // to the caller, who owns it (the list only names it). Note: limits are
    // given lower first, upper second.
    std::unique_ptr<TIntToolbox> CreateIntToolbox(TToolboxList* list, const QString& caption, int lower,
                                                  int upper, bool hidden, const QString& key);
    std::unique_ptr<TIntToolbox> CreateIntToolbox(TToolboxList* list, const QString& caption, int lower,
                                                  int upper, const QString& units, bool hidden,
                                                  const QString& key);
    std::unique_ptr<TDoubleToolbox> CreateDoubleToolbox(TToolboxList* list, const QString& caption,
                                                        double lower, double upper, bool hidden,
                                                        const QString& key);
    std::unique_ptr<TDoubleToolbox> CreateDoubleToolbox(TToolboxList* list, const QString& caption,
                                                        double lower, double upper, const QString& units,
                                                        bool hidden, const QString& key);
    // `list` may be null: the descriptor then joins no list and keeps index 0.
    std::unique_ptr<TDoubleVectorToolbox> CreateVectorToolbox(TToolboxList* list, const QString& caption,
                                                              double lower, double upper,
                                                              const QString& units, bool hidden,
                                                              const QString& key);
    std::unique_ptr<TOptionsToolbox> CreateOptionsToolbox(TToolboxList* list, const QString& caption,
                                                          const QStringList* options, bool hidden,
                                                          const QString& key);
    std::unique_ptr<TBooleanOptionsToolbox> CreateBooleanToolbox(TToolboxList* list, const QString& caption,
                                                                 bool hidden, const QString& key);
    std::unique_ptr<TInputDataToolbox> CreateInputDataToolbox(TToolboxList* list, const QString& caption,
                                                              bool hidden, const QString& key);
    std::unique_ptr<TDateToolbox> CreateDateToolbox(TToolboxList* list, const QString& caption, bool hidden,
                                                    const QString& key);
    // Limits -9999999 to 9999999 days, no units.
    std::unique_ptr<TDateVectorToolbox> CreateDateVectorToolbox(TToolboxList* list, const QString& caption,
                                                                bool hidden, const QString& key);
    // Appends without storing an index; no hidden flag.
    std::unique_ptr<TCustomToolbox> CreateCaptionToolbox(TToolboxList* list, const QString& caption,
                                                         const QString& key);
    std::unique_ptr<TOutputParameterToolbox> CreateOutputToolbox(TToolboxList* list, const QString& caption,
                                                                 const QString& units, const QString& key);
    std::unique_ptr<TTimeSeriesToolbox> CreateTimeSeriesToolbox(TToolboxList* list, int outputCode,
                                                                const QString& caption, const QString& units,
                                                                const QString& key, bool canAccumulate);

    // ---- Parameter-limits file ----------------------------------------------
    // "QuillabyParameterLimits.ini" in the user's directory (where edited
    // limits are saved), and the one shipped in the registry's directory.
    QString GetParameterLimitsPath() const;
    QString GetShippedParameterLimitsPath() const;
    // Replaces the limits of every integer and real input from the file. A
    // missing file, section or key, or a value that is not a number, keeps the
    // current limit. A file that cannot be read is reported and changes nothing.
    void ReadParameterLimits();
    // Writes every integer and real limit to the file, keeping everything else
    // in it. Returns false (and reports) when the file could not be saved.
    bool WriteParameterLimits();

    // ---- Output sequences ----------------------------------------------------
    // The summary outputs that sensitivity analysis may analyse, in its order:
    // water balance, crops, pesticides, phosphorus, nitrates, solutes.
    std::vector<TOutputParameterToolbox*> GetSensitivityOutputs() const;
    // The summary outputs of the custom-parameter analysis: as above without
    // the solutes.
    std::vector<TOutputParameterToolbox*> GetCustomAnalysisOutputs() const;

private:
    void CreateOptionLists();
    void CreateWaterBalanceOutputs();
    void CreateCropOutputs();
    void CreateIrrigationOutputs();
    void CreatePesticideOutputs();
    void CreatePhosphorusOutputs();
    void CreateNitrateOutputs();
    void CreateSoluteOutputs();
    void CreatePlantingParameters();
    void CreateVegetationParameters();
    void CreateSoilParameters();
    void CreateTillageParameters();
    void CreatePesticideParameters();
    void CreatePhosphorusParameters();
    void CreateNitratesParameters();
    void CreateSolutesParameters();
    void CreateIrrigationParameters();
    void CreateTimeSeriesOutputs();
    void CreateModelOptionsParameters();
    void SetParameterDescriptions();
    void SetParameterSuggestedValues();
    void SetParameterCodeNames();

    QString Directory;
    QString UserDirectory;
    // The limits as the limits file holds them; empty when the file lacks
    // one or was not read.
    std::vector<double> m_limitsInFile;

public:
    // ---- Descriptor members ----------------------------------------------------
    TWaterBalanceOutputToolboxes WaterBalanceOutputs;
    TCropOutputToolboxes CropOutputs;
    TIrrigationOutputToolboxes IrrigationOutputs;
    TPesticideOutputToolboxes PesticideOutputs;
    TPhosphorusOutputToolboxes PhosphorusOutputs;
    TNitrateOutputToolboxes NitrateOutputs;
    TSoluteOutputToolboxes SoluteOutputs;
    TPlantingToolboxes Planting;
    TVegetationToolboxes Vegetation;
    TSoilToolboxes Soil;
    TTillageToolboxes Tillage;
    TPesticideToolboxes Pesticide;
    TPhosphorusToolboxes Phosphorus;
    TNitratesToolboxes Nitrates;
    TSolutesToolboxes Solutes;
    TIrrigationToolboxes Irrigation;
    TTimeSeriesToolboxes TimeSeries;
    TModelOptionsToolboxes ModelOptions;

private:
    std::array<QStringList, static_cast<size_t>(TOptionListId::Count)> OptionLists;
    // Each list by its own pointer: the const registry hands out its lists
    // for filling and ordering.
    std::array<std::unique_ptr<TToolboxList>, static_cast<size_t>(TCategoryId::Count)> CategoryLists;
    void* Engine = nullptr;
};

// The first daily output descriptor of `list` with the output code `code`,
// or null.
TTimeSeriesToolbox* FindTimeSeriesToolbox(const TToolboxList& list, int code);

// The name of a series made from a daily output descriptor: the caption,
// then a blank and the units when there are units.
QString TimeSeriesName(const TTimeSeriesToolbox& toolbox);

} // namespace qy
