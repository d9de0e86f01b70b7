#pragma once
// TLAIVegDataTemplate: the vegetation template of the engine's leaf-area-index
// crop model: canopy curve, growth, roots and residue, planting rules (a
// window with fallow, rainfall and soil-water tests, a fixed annual date or a
// sequence of dates), rotation limits, ratooning and waterlogging.

#include "templates/VegetationDataTemplate.h"

namespace qy {

class TOptionsMenuTreeObject;
class TBooleanMenuTreeObject;
class TDayMonthTreeObject;
class TDateArrayTreeObject;
template <class T> class TOptValueTreeObject;

class TLAIVegDataTemplate : public TVegetationDataTemplate
{
public:
    using TReal = TOptValueTreeObject<double>;
    using TInt = TOptValueTreeObject<int>;

    TLAIVegDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TLAIVegDataTemplate() override;

    QString GetBadgeText() const override { return QStringLiteral("LAI"); }
    // Column 0: the name, or "Unknown LAI Model Template" without one.
    QString GetColumnText(int column) const override;
    void UpdateParameterLists() override;
    bool LoadXMLTemplate(const QString& path) override;
    void UpdateParameterVisibility() override;
    // Copies the inputs into the record's crop `index`; false, copying
    // nothing, when the record has no such crop or its crops are of another
    // vegetation model (with a warning naming the template).
    TResult ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;
    std::vector<TTemplateInput> ListInputs(TSimulationInputs& inputs, int index) const override;

private:
    // The row table: how each node is made, shown, checked and bound.
    struct TRows;

    QY_TEMPLATE_NODE(TReal, PotMaxLai)
    QY_TEMPLATE_NODE(TReal, PropGrowSeaForMaxLai)
    QY_TEMPLATE_NODE(TReal, PercentOfMaxLai1)
    QY_TEMPLATE_NODE(TReal, PercentOfGrowSeason1)
    QY_TEMPLATE_NODE(TReal, PercentOfMaxLai2)
    QY_TEMPLATE_NODE(TReal, PercentOfGrowSeason2)
    QY_TEMPLATE_NODE(TReal, SWPropForNoStress)
    QY_TEMPLATE_NODE(TReal, DegreeDaysPlantToHarvest)
    QY_TEMPLATE_NODE(TReal, SenesenceCoef)
    QY_TEMPLATE_NODE(TReal, RadUseEffic)
    QY_TEMPLATE_NODE(TReal, HarvestIndex)
    QY_TEMPLATE_NODE(TReal, BaseTemp)
    QY_TEMPLATE_NODE(TReal, OptTemp)
    QY_TEMPLATE_NODE(TReal, MaxRootDepth)
    QY_TEMPLATE_NODE(TReal, DailyRootGrowth)
    QY_TEMPLATE_NODE(TReal, WatStressForDeath)
    QY_TEMPLATE_NODE(TReal, DaysOfStressToDeath)
    QY_TEMPLATE_NODE(TReal, MaxResidueLoss)
    QY_TEMPLATE_NODE(TReal, BiomassAtFullCover)
    QY_TEMPLATE_NODE(TReal, PropGGDEnd)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, PlantingFormat)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, StartPlantWindow)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, EndPlantWindow)
    QY_TEMPLATE_NODE(TDayMonthTreeObject, PlantDate)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, ForcePlanting)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, MultiPlantInWindow)
    QY_TEMPLATE_NODE(TOptionsMenuTreeObject, RotationOptions)
    QY_TEMPLATE_NODE(TInt, MinContinuousRotations)
    QY_TEMPLATE_NODE(TInt, MaxContinuousRotations)
    QY_TEMPLATE_NODE(TInt, MinYearsBetweenSowing)
    QY_TEMPLATE_NODE(TDateArrayTreeObject, PlantingDates)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, FallowSwitch)
    QY_TEMPLATE_NODE(TInt, MinFallowLength)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, RainfallSwitch)
    QY_TEMPLATE_NODE(TReal, PlantingRain)
    QY_TEMPLATE_NODE(TInt, DaysToTotalRain)
    QY_TEMPLATE_NODE(TInt, SowingDelay)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, SoilWaterSwitch)
    QY_TEMPLATE_NODE(TReal, MinSoilWaterRatio)
    QY_TEMPLATE_NODE(TReal, MaxSoilWaterRatio)
    QY_TEMPLATE_NODE(TReal, AvailSWAtPlanting)
    QY_TEMPLATE_NODE(TReal, SoilDepthToSumPlantingSW)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, RatoonCrop)
    QY_TEMPLATE_NODE(TInt, RatoonCount)
    QY_TEMPLATE_NODE(TReal, RatoonScaleFactor)
    QY_TEMPLATE_NODE(TBooleanMenuTreeObject, Waterlogging)
    QY_TEMPLATE_NODE(TReal, WaterLoggingFactor1)
    QY_TEMPLATE_NODE(TReal, WaterLoggingFactor2)
};

} // namespace qy
