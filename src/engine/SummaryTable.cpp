#include "SummaryTable.h"

#include "PesticideObject.h"
#include "VegetationObjects.h"
#include "VeldranSimulation.h"

namespace qy {

namespace {

using E = TVELDRANSimulation;

constexpr auto S = TSummaryGroup::Single;
constexpr auto Crop = TSummaryGroup::PerCrop;
constexpr auto Pesticide = TSummaryGroup::PerPesticide;

// Row makers, local to the table: an engine field, a vegetation option's
// field, a pesticide option's field. The group's item count is checked
// before a getter runs.
#define QY_S(key, field)                                                                                     \
    {                                                                                                        \
        key, S, [](const E& e, int) -> double { return e.field; }                                            \
    }
#define QY_C(key, field)                                                                                     \
    {                                                                                                        \
        key, Crop, [](const E& e, int i) -> double { return e.GetVegetation(i)->field; }                     \
    }
#define QY_P(key, field)                                                                                     \
    {                                                                                                        \
        key, Pesticide, [](const E& e, int i) -> double { return e.GetPesticide(i)->field; }                 \
    }

// clang-format off
const TSummaryRow kSummaryRows[] = {
    // The run's yearly water balance and erosion.
    QY_S("Rainfall", AnnualRainfall),
    QY_S("Irrigation", AnnualIrrigation),
    QY_S("Runoff", AnnualRunoff),
    QY_S("SoilEvap", AnnualSoilEvap),
    QY_S("Transpiration", AnnualTranspiration),
    QY_S("EvapoTrans", AnnualEvapoTrans),
    QY_S("Overflow", AnnualOverflow),
    QY_S("Drainage", AnnualDrainage),
    QY_S("LateralFlow", AnnualLateralFlow),
    QY_S("SoilErosion", AnnualSoilErosion),
    QY_S("OffSiteSedimentDelivery", AnnualOffSiteSedDel),
    QY_S("AvgSedConcInRunoff", AvgSedConcInRunoff),
    QY_S("RunoffAsPercentOfInflow", RunoffAsPercentOfInflow),
    QY_S("EvaporationAsPercentOfInflow", EvaporationAsPercentOfInflow),
    QY_S("TranspirationAsPercentOfInflow", TranspirationAsPercentOfInflow),
    QY_S("DrainageAsPercentOfInflow", DrainageAsPercentOfInflow),
    QY_S("PotentialEvaporationAsPercentOfInflow", PotentialEvaporationAsPercentOfInflow),
    // Per crop season and per fallow.
    QY_S("CropRainfall", CropRainfall),
    QY_S("CropIrrigation", CropIrrigation),
    QY_S("CropRunoff", CropRunoff),
    QY_S("CropSoilEvap", CropSoilEvap),
    QY_S("CropTranspiration", CropTranspiration),
    QY_S("CropEvapoTrans", CropEvapoTrans),
    QY_S("CropDrainage", CropDrainage),
    QY_S("CropLateralFlow", CropLateralFlow),
    QY_S("CropOverflow", CropOverflow),
    QY_S("CropSoilErosion", CropSoilErosion),
    QY_S("CropOffSiteSedDel", CropOffSiteSedDel),
    QY_S("FallowRainfall", FallowRainfall),
    QY_S("FallowRunoff", FallowRunoff),
    QY_S("FallowSoilEvap", FallowSoilEvap),
    QY_S("FallowDrainage", FallowDrainage),
    QY_S("FallowSoilErosion", FallowSoilErosion),
    QY_S("FallowOffSiteSedDel", FallowOffSiteSedDel),
    QY_S("AvgFallowEfficiency", AvgFallowEfficiency),
    // Cover and erosion figures.
    QY_S("HalvornErosionIndex", HalvornErosionIndex),
    QY_S("AnnualAverageCover", AnnualAverageCover),
    QY_S("FallowDaysGreater50pcCov", FallowDaysGreater50pcCov),
    QY_S("CovOnDayBeforePlanting", CovOnDayBeforePlanting),
    // The sediment concentration of the runoff after the delivery ratio, and before it.
    QY_S("SedimentEMCAfterDelivery", AvgSedConcInRunoff),
    {"SedimentEMCBeforeDelivery", S, [](const E& e, int) {
         return e.SedDelivRatio > 0.0 ? e.AvgSedConcInRunoff / e.SedDelivRatio : kEngineMissing;
     }},
    // The ring tank.
    QY_S("OutflowIrrigationML_yr", OutflowIrrigationML_yr),
    {"OutflowIrrigationDeliveredML_yr", S, [](const E& e, int) {
         return e.OutflowIrrigationML_yr * e.IrrigationDeliveryEfficiency / 100.0;
     }},
    QY_S("OutflowEvaporationML_yr", OutflowEvaporationML_yr),
    QY_S("OutflowSeepageML_yr", OutflowSeepageML_yr),
    QY_S("OutflowOverflowML_yr", OutflowOverflowML_yr),
    QY_S("InflowRunoffML_yr", InflowRunoffML_yr),
    QY_S("InflowRainfallML_yr", InflowRainfallML_yr),
    QY_S("InflowAdditionalML_yr", InflowAdditionalML_yr),
    QY_S("EffectiveInflowAdditionalML_yr", EffectiveInflowAdditionalML_yr),
    QY_S("AverageStorageLevel", AverageStorageLevel),
    QY_S("PropDaysOverflow", PropDaysOverflow),
    QY_S("PropYearsOverflow", PropYearsOverflow),
    // Each crop.
    QY_C("CropsPlanted", CropsPlanted),
    QY_C("CropsHarvest", CropsHarvest),
    QY_C("CropsKickedBucket", CropsKickedBucket),
    QY_C("AvgYieldPerHarv", AvgYieldPerHarv),
    QY_C("AvgYieldPerPlant", AvgYieldPerPlant),
    QY_C("AvgYieldPerYear", AvgYieldPerYear),
    QY_C("PercentHarvested", PercentHarvested),
    QY_C("YieldDivTrans", YieldDivTrans),
    QY_C("ResidueCovDivTrans", ResidueCovDivTrans),
    // Each pesticide; its event mean concentration is the run's losses over its runoff.
    QY_P("PestApplic", PestApplic),
    QY_P("ProductApplic", ProductApplic),
    QY_P("AvgBoundPestConcInRunoff", AvgBoundPestConcInRunoff),
    QY_P("AvgUnboundPestConcInRunoff", AvgUnboundPestConcInRunoff),
    QY_P("AvgCombinedPestConcInRunoff", AvgCombinedPestConcInRunoff),
    QY_P("AvgPestLoadWat", AvgPestLoadWat),
    QY_P("AvgPestLoadSed", AvgPestLoadSed),
    QY_P("AvgPestLoadTot", AvgPestLoadTot),
    QY_P("LossAppRatio", LossAppRatio),
    QY_P("DaysCrit1", DaysCrit1),
    QY_P("DaysCrit2", DaysCrit2),
    QY_P("DaysCrit3", DaysCrit3),
    QY_P("DaysCrit4", DaysCrit4),
    QY_P("PestEMC", AvgCombinedPestConcInRunoff),
    // Phosphorus; its event mean concentration is the total concentration.
    QY_S("ParticPConc", ParticPConc),
    QY_S("DissolvedPConc", DissolvedPConc),
    QY_S("BioParticPConc", BioParticPConc),
    QY_S("BioPConc", BioPConc),
    QY_S("Phos_Conc_Total_mg_per_L", Phos_Conc_Total_mg_per_L),
    QY_S("ParticPExport", ParticPExport),
    QY_S("DissolvePExport", DissolvePExport),
    QY_S("BioParticPExport", BioParticPExport),
    QY_S("BioExport", BioExport),
    QY_S("TotExport", TotExport),
    QY_S("PhosEMC", Phos_Conc_Total_mg_per_L),
    // Nitrate.
    QY_S("Annual_N03_N_Store_BotLayer_kg_per_ha", Annual_N03_N_Store_BotLayer_kg_per_ha),
    QY_S("Annual_N03_N_Store_TopLayer_kg_per_ha", Annual_N03_N_Store_TopLayer_kg_per_ha),
    QY_S("Annual_TotalN_Store_TopLayer_kg_per_ha", Annual_TotalN_Store_TopLayer_kg_per_ha),
    QY_S("Annual_N03_N_Load_Leaching_kg_per_ha", Annual_N03_N_Load_Leaching_kg_per_ha),
    QY_S("Annual_N03_N_Load_Runoff_kg_per_ha", Annual_N03_N_Load_Runoff_kg_per_ha),
    QY_S("Annual_Particulate_N_Runoff_kg_per_ha", Annual_Particulate_N_Runoff_kg_per_ha),
    QY_S("Annual_Drainage_N03Period", Annual_Drainage_N03Period),
    QY_S("Annual_Runoff_N03Period", Annual_Runoff_N03Period),
    // The solute.
    QY_S("Solute_Conc_Leach_mg_per_L", Solute_Conc_Leach_mg_per_L),
    QY_S("Solute_Export_Leach_kg_per_ha", Solute_Export_Leach_kg_per_ha),
    QY_S("Solute_Load_Soil_kg_per_ha", AverageSoluteLoadSoil),
};
// clang-format on

#undef QY_S
#undef QY_C
#undef QY_P

} // namespace

std::span<const TSummaryRow> SummaryRows()
{
    return kSummaryRows;
}

const TSummaryRow* FindSummaryRow(std::string_view key)
{
    for (const TSummaryRow& row : kSummaryRows)
        if (key == row.key)
            return &row;
    return nullptr;
}

int SummaryItemCount(const TVELDRANSimulation& e, TSummaryGroup group)
{
    switch (group) {
    case TSummaryGroup::Single:
        return 1;
    case TSummaryGroup::PerCrop:
        return e.VegetationCount();
    case TSummaryGroup::PerPesticide:
        return e.PesticideCount();
    }
    return 0;
}

double SummaryValue(const TSummaryRow& row, const TVELDRANSimulation& e, int item)
{
    if (item < 0 || item >= SummaryItemCount(e, row.group))
        return kEngineMissing;
    return row.get(e, item);
}

double SummaryValue(const TVELDRANSimulation& e, std::string_view key, int item)
{
    const TSummaryRow* row = FindSummaryRow(key);
    return row ? SummaryValue(*row, e, item) : kEngineMissing;
}

} // namespace qy
