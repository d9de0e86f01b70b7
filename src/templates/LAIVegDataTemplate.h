#pragma once
// TLAIVegDataTemplate: the vegetation template of the engine's leaf-area-index
// crop model: canopy curve, growth, roots and residue, planting rules (a
// window with fallow, rainfall and soil-water tests, a fixed annual date or a
// sequence of dates), rotation limits, ratooning and waterlogging.

#include "core/SmartPointer.h"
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
    bool ConnectToModel(TSimulationInputs& inputs, int index, const TOverrideList* overrides) override;

#define QY_LAI_NODE(Kind, Name)                                                                              \
public:                                                                                                      \
    Kind* Get##Name##Node() const                                                                            \
    {                                                                                                        \
        return m_##Name.get();                                                                               \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    SmartPointer<Kind> m_##Name;

    QY_LAI_NODE(TReal, PotMaxLai)
    QY_LAI_NODE(TReal, PropGrowSeaForMaxLai)
    QY_LAI_NODE(TReal, PercentOfMaxLai1)
    QY_LAI_NODE(TReal, PercentOfGrowSeason1)
    QY_LAI_NODE(TReal, PercentOfMaxLai2)
    QY_LAI_NODE(TReal, PercentOfGrowSeason2)
    QY_LAI_NODE(TReal, SWPropForNoStress)
    QY_LAI_NODE(TReal, DegreeDaysPlantToHarvest)
    QY_LAI_NODE(TReal, SenesenceCoef)
    QY_LAI_NODE(TReal, RadUseEffic)
    QY_LAI_NODE(TReal, HarvestIndex)
    QY_LAI_NODE(TReal, BaseTemp)
    QY_LAI_NODE(TReal, OptTemp)
    QY_LAI_NODE(TReal, MaxRootDepth)
    QY_LAI_NODE(TReal, DailyRootGrowth)
    QY_LAI_NODE(TReal, WatStressForDeath)
    QY_LAI_NODE(TReal, DaysOfStressToDeath)
    QY_LAI_NODE(TReal, MaxResidueLoss)
    QY_LAI_NODE(TReal, BiomassAtFullCover)
    QY_LAI_NODE(TReal, PropGGDEnd)
    QY_LAI_NODE(TOptionsMenuTreeObject, PlantingFormat)
    QY_LAI_NODE(TDayMonthTreeObject, StartPlantWindow)
    QY_LAI_NODE(TDayMonthTreeObject, EndPlantWindow)
    QY_LAI_NODE(TDayMonthTreeObject, PlantDate)
    QY_LAI_NODE(TBooleanMenuTreeObject, ForcePlanting)
    QY_LAI_NODE(TBooleanMenuTreeObject, MultiPlantInWindow)
    QY_LAI_NODE(TOptionsMenuTreeObject, RotationOptions)
    QY_LAI_NODE(TInt, MinContinuousRotations)
    QY_LAI_NODE(TInt, MaxContinuousRotations)
    QY_LAI_NODE(TInt, MinYearsBetweenSowing)
    QY_LAI_NODE(TDateArrayTreeObject, PlantingDates)
    QY_LAI_NODE(TBooleanMenuTreeObject, FallowSwitch)
    QY_LAI_NODE(TInt, MinFallowLength)
    QY_LAI_NODE(TBooleanMenuTreeObject, RainfallSwitch)
    QY_LAI_NODE(TReal, PlantingRain)
    QY_LAI_NODE(TInt, DaysToTotalRain)
    QY_LAI_NODE(TInt, SowingDelay)
    QY_LAI_NODE(TBooleanMenuTreeObject, SoilWaterSwitch)
    QY_LAI_NODE(TReal, MinSoilWaterRatio)
    QY_LAI_NODE(TReal, MaxSoilWaterRatio)
    QY_LAI_NODE(TReal, AvailSWAtPlanting)
    QY_LAI_NODE(TReal, SoilDepthToSumPlantingSW)
    QY_LAI_NODE(TBooleanMenuTreeObject, RatoonCrop)
    QY_LAI_NODE(TInt, RatoonCount)
    QY_LAI_NODE(TReal, RatoonScaleFactor)
    QY_LAI_NODE(TBooleanMenuTreeObject, Waterlogging)
    QY_LAI_NODE(TReal, WaterLoggingFactor1)
    QY_LAI_NODE(TReal, WaterLoggingFactor2)
#undef QY_LAI_NODE
};

} // namespace qy
