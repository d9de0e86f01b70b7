#pragma once
// TSoilDataTemplate: one soil profile: the number of horizons (2 to 10),
// per-layer depths, water limits, drainage rates and bulk densities, and the
// soil-wide evaporation, runoff, erosion, cracking and sediment parameters.
// Plant-available water and drainable water per layer are derived from the
// other layer values.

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
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

    // Resizes the per-layer nodes to the horizon count (new elements have no data).
    void ResizeLayers();
    // PAWC and drainable water from depths and water limits; false when a
    // source node lacks a layer.
    bool CalculateDerivedLayerValues();
    // The layers' captions row: one caption per horizon.
    void SizeLayerCaptions();
    // Copies one soil of a workbook into the template: name, description,
    // layers (a soil of more than ten layers is cut to ten with a warning; a
    // soil of one layer is refused with a message, and with its reason) and
    // the soil-wide values. The template is then tied to no file and modified.
    TResult FillFromSoilRecord(const TSoilImportRecord& record, const QString& sourcePath);
    // Fills the template from one soil of a soil-database workbook; with
    // several soils the user chooses one (TemplatePrompt). A failure says
    // why, naming the workbook, when it gives no soil or the soil cannot be
    // used; its reason is empty when the user chose none.
    TResult ImportSoilWorkbook(const QString& path);
    // Shows the display-only extended parameters. Templates already shown
    // follow when they are next connected to a tree.
    static void SetShowExtendedParameters(bool show);
    static bool GetShowExtendedParameters();
    // Brings the option-dependent rows up to date first: the extended
    // parameters may have been switched since the rows were last shown.
    void ConnectToTree(ITreeView* tree) override;

    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    std::vector<TLayers*> LayerNodes() const;

    QStringList m_layerCaptions;
    QY_TEMPLATE_NODE(TIntTreeObject, HorizonCount)
    QY_TEMPLATE_NODE(THeaderTreeObject, SoilCaptions)
    QY_TEMPLATE_NODE(TLayers, LayerDepth)
    QY_TEMPLATE_NODE(TLayers, InSituAirDryMoist)
    QY_TEMPLATE_NODE(TLayers, WiltingPoint)
    QY_TEMPLATE_NODE(TLayers, FieldCapacity)
    QY_TEMPLATE_NODE(TLayers, SatWaterCont)
    QY_TEMPLATE_NODE(TLayers, MaxDailyDrainRate)
    QY_TEMPLATE_NODE(TLayers, BulkDensity)
    QY_TEMPLATE_NODE(TLayers, PAWC)
    QY_TEMPLATE_NODE(TLayers, MaxDailyDrainVolume)
    QY_TEMPLATE_NODE(TReal, Stage2SoilEvap_Cona)
    QY_TEMPLATE_NODE(TReal, Stage1SoilEvap_U)
    QY_TEMPLATE_NODE(TReal, RunoffCurveNumber)
    QY_TEMPLATE_NODE(TReal, RedInCNAtFullCover)
    QY_TEMPLATE_NODE(TReal, MaxRedInCNDueToTill)
    QY_TEMPLATE_NODE(TReal, RainToRemoveRough)
    QY_TEMPLATE_NODE(TReal, USLE_K)
    QY_TEMPLATE_NODE(TReal, USLE_P)
    QY_TEMPLATE_NODE(TReal, FieldSlope)
    QY_TEMPLATE_NODE(TReal, SlopeLength)
    QY_TEMPLATE_NODE(TReal, RillRatio)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, SoilCrack)
    QY_TEMPLATE_NODE(TReal, MaxInfiltIntoCracks)
    QY_TEMPLATE_NODE(TReal, SedDelivRatio)
    QY_TEMPLATE_NODE(TReal, OrganicCarbon)
    QY_TEMPLATE_NODE(TReal, CarbonNitrogenRatio)
    QY_TEMPLATE_NODE(TReal, NitrateMineralisationCoefficient)
};

} // namespace qy
