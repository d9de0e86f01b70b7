#pragma once
// TSoilDataTemplate: one soil profile: the number of horizons (2 to 10),
// per-layer depths, water limits, drainage rates and bulk densities, and the
// soil-wide evaporation, runoff, erosion, cracking and sediment parameters.
// Plant-available water and drainable water per layer are derived from the
// other layer values.

#include "core/SmartPointer.h"
#include "templates/DataTemplate.h"

#include <QStringList>

namespace qy {

class TIntTreeObject;
class THeaderTreeObject;
class TBooleanMenuTreeObject;
template <class T> class TOptValueTreeObject;
template <class T> class TOptVectorTreeObject;

// One soil of a soil-database workbook: a header of column names and one row
// of cell texts per layer. The workbook reader fills it; the soil template
// maps it into its parameters.
struct TSoilImportRecord
{
    QStringList header;
    QList<QStringList> layers;

    int LayerCount() const { return static_cast<int>(layers.size()); }
    // The cell of the column in the layer (names compared without regard to
    // case); a column "X (unit)" is also found as "X". Empty when the column
    // or the layer is missing.
    QString GetLayerText(const QString& column, int layer) const;
    // The cell read as a number; 0 when missing or not a number.
    double GetLayerValue(const QString& column, int layer) const;
};

inline constexpr int kMinSoilLayers = 2;
inline constexpr int kMaxSoilLayers = 10;

class TSoilDataTemplate : public TCustomDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;
    using TLayers = TOptVectorTreeObject<double>;

    TSoilDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TSoilDataTemplate() override;

    void OnParameterChange() override;
    void UpdateParameterLists() override;
    void UpdateParameterVisibility() override;
    bool LoadXMLTemplate(const QString& path) override;
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // Resizes the per-layer nodes to the horizon count (new elements have no data).
    void ResizeLayers();
    // PAWC and drainable water from depths and water limits; false when a
    // source node lacks a layer.
    bool CalculateDerivedLayerValues();
    // Copies one soil of a workbook into the template: name, description,
    // layers (a soil of more than ten layers is cut to ten with a warning; a
    // soil of one layer is refused with a message) and the soil-wide values.
    // The template is then tied to no file and modified.
    bool FillFromSoilRecord(const TSoilImportRecord& record, const QString& sourcePath);
    // Fills the template from one soil of a soil-database workbook; with
    // several soils the user chooses one (TemplatePrompt). False, without a
    // message, when the workbook gives no soil, the user cancels or the
    // soil cannot be used.
    bool ImportSoilWorkbook(const QString& path);
    // Shows the display-only extended parameters.
    static void SetShowExtendedParameters(bool show);

    TIntTreeObject* GetHorizonCountNode() const { return m_HorizonCount.get(); }
    THeaderTreeObject* GetSoilCaptionsNode() const { return m_SoilCaptions.get(); }
    TLayers* GetLayerDepthNode() const { return m_LayerDepth.get(); }
    TLayers* GetInSituAirDryMoistNode() const { return m_InSituAirDryMoist.get(); }
    TLayers* GetWiltingPointNode() const { return m_WiltingPoint.get(); }
    TLayers* GetFieldCapacityNode() const { return m_FieldCapacity.get(); }
    TLayers* GetSatWaterContNode() const { return m_SatWaterCont.get(); }
    TLayers* GetMaxDailyDrainRateNode() const { return m_MaxDailyDrainRate.get(); }
    TLayers* GetBulkDensityNode() const { return m_BulkDensity.get(); }
    TLayers* GetPAWCNode() const { return m_PAWC.get(); }
    TLayers* GetMaxDailyDrainVolumeNode() const { return m_MaxDailyDrainVolume.get(); }
    TReal* GetStage2SoilEvap_ConaNode() const { return m_Stage2SoilEvap_Cona.get(); }
    TReal* GetStage1SoilEvap_UNode() const { return m_Stage1SoilEvap_U.get(); }
    TReal* GetRunoffCurveNumberNode() const { return m_RunoffCurveNumber.get(); }
    TReal* GetRedInCNAtFullCoverNode() const { return m_RedInCNAtFullCover.get(); }
    TReal* GetMaxRedInCNDueToTillNode() const { return m_MaxRedInCNDueToTill.get(); }
    TReal* GetRainToRemoveRoughNode() const { return m_RainToRemoveRough.get(); }
    TReal* GetUSLE_KNode() const { return m_USLE_K.get(); }
    TReal* GetUSLE_PNode() const { return m_USLE_P.get(); }
    TReal* GetFieldSlopeNode() const { return m_FieldSlope.get(); }
    TReal* GetSlopeLengthNode() const { return m_SlopeLength.get(); }
    TReal* GetRillRatioNode() const { return m_RillRatio.get(); }
    TBooleanMenuTreeObject* GetSoilCrackNode() const { return m_SoilCrack.get(); }
    TReal* GetMaxInfiltIntoCracksNode() const { return m_MaxInfiltIntoCracks.get(); }
    TReal* GetSedDelivRatioNode() const { return m_SedDelivRatio.get(); }
    TReal* GetOrganicCarbonNode() const { return m_OrganicCarbon.get(); }
    TReal* GetCarbonNitrogenRatioNode() const { return m_CarbonNitrogenRatio.get(); }
    TReal* GetNitrateMineralisationCoefficientNode() const
    {
        return m_NitrateMineralisationCoefficient.get();
    }

private:
    std::vector<TLayers*> LayerNodes() const;

    QStringList m_layerCaptions;
    SmartPointer<TIntTreeObject> m_HorizonCount;
    SmartPointer<THeaderTreeObject> m_SoilCaptions;
    SmartPointer<TLayers> m_LayerDepth, m_InSituAirDryMoist, m_WiltingPoint, m_FieldCapacity, m_SatWaterCont,
        m_MaxDailyDrainRate, m_BulkDensity, m_PAWC, m_MaxDailyDrainVolume;
    SmartPointer<TReal> m_Stage2SoilEvap_Cona, m_Stage1SoilEvap_U, m_RunoffCurveNumber, m_RedInCNAtFullCover,
        m_MaxRedInCNDueToTill, m_RainToRemoveRough, m_USLE_K, m_USLE_P, m_FieldSlope, m_SlopeLength,
        m_RillRatio;
    SmartPointer<TBooleanMenuTreeObject> m_SoilCrack;
    SmartPointer<TReal> m_MaxInfiltIntoCracks, m_SedDelivRatio, m_OrganicCarbon, m_CarbonNitrogenRatio,
        m_NitrateMineralisationCoefficient;
};

} // namespace qy
