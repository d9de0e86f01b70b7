/*
 * Maps each summary key to a small getter that reads the engine record, together with the group,
 * caption and display form a reader needs. Lookups go from key to row, then through a range check
 * on the item, and only then to the getter, so the getters themselves can index crops and
 * pesticides without checking. Nothing is cached: a value is read from the record at the moment of
 * the call, so it is meaningful only after the engine's summaries have been worked out. An unknown
 * key or an item out of range comes back as kEngineMissing rather than as an error.
 */
#include "SummaryTable.h"

#include "PesticideObject.h"
#include "VegetationObjects.h"
#include "EngineRecord.h"

namespace qy {

namespace {

using E = TEngineRecord;

// These short names are what the row macros expand to, so renaming one means changing the macros
// too.
constexpr auto S = TSummaryGroup::Single;
// This is the group, not the caption of the same name, which is why QY_C spells out
// TSummaryCaption::Crop in full.
constexpr auto Crop = TSummaryGroup::PerCrop;
constexpr auto Pesticide = TSummaryGroup::PerPesticide;

constexpr auto Annual = TSummaryCaption::AnnualWaterBalance;
constexpr auto InCrop = TSummaryCaption::CropWaterBalance;
constexpr auto Fallow = TSummaryCaption::FallowWaterBalance;
constexpr auto RingTank = TSummaryCaption::RingTank;
constexpr auto Phosphorus = TSummaryCaption::Phosphorus;
constexpr auto Nitrate = TSummaryCaption::Nitrate;
constexpr auto Solute = TSummaryCaption::Solute;
// Marks a row that can be read by key but has no place in the report tree.
constexpr auto NoNode = TSummaryCaption::None;

constexpr auto Real = TSummaryShown::Real;
// Only the display form changes: the getter of a Count row still returns its number as a double.
constexpr auto Count = TSummaryShown::Count;

// Row makers, local to the table: an engine field, a vegetation option's
// field, a pesticide option's field. The group's item count is checked
// before a getter runs.
#define QY_S(key, caption, field)                                                                            \
    {                                                                                                        \
        key, S, caption, Real, [](const E& e, int) -> double { return e.field; }                             \
    }
// Reads the field through GetVegetation(i) with no check of its own, so the getter must be reached
// through SummaryValue. The lambda captures nothing, because the row stores a plain function
// pointer.
#define QY_C(key, shown, field)                                                                              \
    {                                                                                                        \
        key, Crop, TSummaryCaption::Crop, shown,                                                             \
            [](const E& e, int i) -> double { return e.GetVegetation(i)->field; }                            \
    }
// The pesticide counterpart of QY_C, with the same need for a checked index. The key and the field
// are separate arguments, so two keys may show one field, as PestEMC and
// AvgCombinedPestConcInRunoff do.
#define QY_P(key, shown, field)                                                                              \
    {                                                                                                        \
        key, Pesticide, TSummaryCaption::Pesticide, shown,                                                   \
            [](const E& e, int i) -> double { return e.GetPesticide(i)->field; }                             \
    }

// clang-format off
const TSummaryRow kSummaryRows[] = {
    // The run's yearly water balance and erosion.
    QY_S("Rainfall", Annual, AnnualRainfall),
    QY_S("Irrigation", Annual, AnnualIrrigation),
    QY_S("Runoff", Annual, AnnualRunoff),
    QY_S("SoilEvap", Annual, AnnualSoilEvap),
    QY_S("Transpiration", Annual, AnnualTranspiration),
    QY_S("EvapoTrans", Annual, AnnualEvapoTrans),
    QY_S("Drainage", Annual, AnnualDrainage),
    QY_S("LateralFlow", Annual, AnnualLateralFlow),
    QY_S("Overflow", Annual, AnnualOverflow),
    QY_S("RunoffAsPercentOfInflow", Annual, RunoffAsPercentOfInflow),
    QY_S("EvaporationAsPercentOfInflow", Annual, EvaporationAsPercentOfInflow),
    QY_S("TranspirationAsPercentOfInflow", Annual, TranspirationAsPercentOfInflow),
    QY_S("DrainageAsPercentOfInflow", Annual, DrainageAsPercentOfInflow),
    QY_S("PotentialEvaporationAsPercentOfInflow", Annual, PotentialEvaporationAsPercentOfInflow),
    QY_S("SoilErosion", Annual, AnnualSoilErosion),
    QY_S("OffSiteSedimentDelivery", Annual, AnnualOffSiteSedDel),
    QY_S("AvgSedConcInRunoff", Annual, AvgSedConcInRunoff),
    // Per crop season and per fallow.
    QY_S("CropRainfall", InCrop, CropRainfall),
    QY_S("CropIrrigation", InCrop, CropIrrigation),
    QY_S("CropRunoff", InCrop, CropRunoff),
    QY_S("CropSoilEvap", InCrop, CropSoilEvap),
    QY_S("CropTranspiration", InCrop, CropTranspiration),
    QY_S("CropEvapoTrans", InCrop, CropEvapoTrans),
    QY_S("CropDrainage", InCrop, CropDrainage),
    QY_S("CropLateralFlow", InCrop, CropLateralFlow),
    QY_S("CropOverflow", InCrop, CropOverflow),
    QY_S("CropSoilErosion", InCrop, CropSoilErosion),
    QY_S("CropOffSiteSedDel", InCrop, CropOffSiteSedDel),
    QY_S("FallowRainfall", Fallow, FallowRainfall),
    QY_S("FallowRunoff", Fallow, FallowRunoff),
    QY_S("FallowSoilEvap", Fallow, FallowSoilEvap),
    QY_S("FallowDrainage", Fallow, FallowDrainage),
    QY_S("FallowSoilErosion", Fallow, FallowSoilErosion),
    QY_S("FallowOffSiteSedDel", Fallow, FallowOffSiteSedDel),
    // Cover and erosion figures, shown with the fallow.
    QY_S("HalvornErosionIndex", Fallow, HalvornErosionIndex),
    QY_S("AnnualAverageCover", Fallow, AnnualAverageCover),
    QY_S("FallowDaysGreater50pcCov", Fallow, FallowDaysGreater50pcCov),
    QY_S("CovOnDayBeforePlanting", Fallow, CovOnDayBeforePlanting),
    QY_S("AvgFallowEfficiency", Fallow, AvgFallowEfficiency),
    // The sediment concentration of the runoff before the delivery ratio, and after it.
    {"SedimentEMCBeforeDelivery", S, Fallow, Real, [](const E& e, int) {
         // AvgSedConcInRunoff already includes the delivery ratio, so dividing by it recovers the
         // concentration before delivery: 3 at a ratio of 0.2 gives 15. With a ratio of zero it
         // cannot be recovered, and the value is missing rather than 0.
         return e.SedDelivRatio > 0.0 ? e.AvgSedConcInRunoff / e.SedDelivRatio : kEngineMissing;
     }},
    QY_S("SedimentEMCAfterDelivery", Fallow, AvgSedConcInRunoff),
    // The ring tank.
    QY_S("OutflowIrrigationML_yr", RingTank, OutflowIrrigationML_yr),
    {"OutflowIrrigationDeliveredML_yr", S, RingTank, Real, [](const E& e, int) {
         // The efficiency is a percentage, hence the division by 100: 200 ML drawn from the tank
         // at 85 percent delivers 170 ML.
         return e.OutflowIrrigationML_yr * e.IrrigationDeliveryEfficiency / 100.0;
     }},
    QY_S("OutflowEvaporationML_yr", RingTank, OutflowEvaporationML_yr),
    QY_S("OutflowSeepageML_yr", RingTank, OutflowSeepageML_yr),
    QY_S("OutflowOverflowML_yr", RingTank, OutflowOverflowML_yr),
    QY_S("InflowRunoffML_yr", RingTank, InflowRunoffML_yr),
    QY_S("InflowRainfallML_yr", RingTank, InflowRainfallML_yr),
    QY_S("InflowAdditionalML_yr", RingTank, InflowAdditionalML_yr),
    QY_S("EffectiveInflowAdditionalML_yr", RingTank, EffectiveInflowAdditionalML_yr),
    QY_S("AverageStorageLevel", RingTank, AverageStorageLevel),
    QY_S("PropDaysOverflow", RingTank, PropDaysOverflow),
    QY_S("PropYearsOverflow", RingTank, PropYearsOverflow),
    // Each crop; the share of plantings harvested has no node of its own.
    QY_C("CropsPlanted", Count, CropsPlanted),
    QY_C("CropsHarvest", Count, CropsHarvest),
    QY_C("CropsKickedBucket", Count, CropsKickedBucket),
    QY_C("AvgYieldPerHarv", Real, AvgYieldPerHarv),
    QY_C("AvgYieldPerPlant", Real, AvgYieldPerPlant),
    QY_C("AvgYieldPerYear", Real, AvgYieldPerYear),
    {"PercentHarvested", Crop, NoNode, Real, [](const E& e, int i) -> double {
         // Written out by hand because QY_C would put the row under the crop caption, and this one
         // has none.
         return e.GetVegetation(i)->PercentHarvested;
     }},
    QY_C("YieldDivTrans", Real, YieldDivTrans),
    QY_C("ResidueCovDivTrans", Real, ResidueCovDivTrans),
    // Each pesticide; its event mean concentration is the run's losses over its runoff.
    QY_P("PestApplic", Count, PestApplic),
    QY_P("ProductApplic", Real, ProductApplic),
    QY_P("AvgBoundPestConcInRunoff", Real, AvgBoundPestConcInRunoff),
    QY_P("AvgUnboundPestConcInRunoff", Real, AvgUnboundPestConcInRunoff),
    QY_P("AvgCombinedPestConcInRunoff", Real, AvgCombinedPestConcInRunoff),
    QY_P("AvgPestLoadWat", Real, AvgPestLoadWat),
    QY_P("AvgPestLoadSed", Real, AvgPestLoadSed),
    QY_P("AvgPestLoadTot", Real, AvgPestLoadTot),
    QY_P("LossAppRatio", Real, LossAppRatio),
    QY_P("DaysCrit1", Real, DaysCrit1),
    QY_P("DaysCrit2", Real, DaysCrit2),
    QY_P("DaysCrit3", Real, DaysCrit3),
    QY_P("DaysCrit4", Real, DaysCrit4),
    QY_P("PestEMC", Real, AvgCombinedPestConcInRunoff),
    // Phosphorus; its event mean concentration is the total concentration.
    QY_S("ParticPConc", Phosphorus, ParticPConc),
    QY_S("DissolvedPConc", Phosphorus, DissolvedPConc),
    QY_S("BioParticPConc", Phosphorus, BioParticPConc),
    QY_S("BioPConc", Phosphorus, BioPConc),
    QY_S("Phos_Conc_Total_mg_per_L", Phosphorus, Phos_Conc_Total_mg_per_L),
    QY_S("ParticPExport", Phosphorus, ParticPExport),
    QY_S("DissolvePExport", Phosphorus, DissolvePExport),
    QY_S("BioParticPExport", Phosphorus, BioParticPExport),
    QY_S("BioExport", Phosphorus, BioExport),
    QY_S("TotExport", Phosphorus, TotExport),
    QY_S("PhosEMC", Phosphorus, Phos_Conc_Total_mg_per_L),
    // Nitrate.
    QY_S("Annual_N03_N_Store_TopLayer_kg_per_ha", Nitrate, Annual_N03_N_Store_TopLayer_kg_per_ha),
    QY_S("Annual_N03_N_Store_BotLayer_kg_per_ha", Nitrate, Annual_N03_N_Store_BotLayer_kg_per_ha),
    QY_S("Annual_TotalN_Store_TopLayer_kg_per_ha", Nitrate, Annual_TotalN_Store_TopLayer_kg_per_ha),
    QY_S("Annual_N03_N_Load_Leaching_kg_per_ha", Nitrate, Annual_N03_N_Load_Leaching_kg_per_ha),
    QY_S("Annual_N03_N_Load_Runoff_kg_per_ha", Nitrate, Annual_N03_N_Load_Runoff_kg_per_ha),
    QY_S("Annual_Particulate_N_Runoff_kg_per_ha", Nitrate, Annual_Particulate_N_Runoff_kg_per_ha),
    QY_S("Annual_Drainage_N03Period", Nitrate, Annual_Drainage_N03Period),
    QY_S("Annual_Runoff_N03Period", Nitrate, Annual_Runoff_N03Period),
    // The solute.
    QY_S("Solute_Load_Soil_kg_per_ha", Solute, AverageSoluteLoadSoil),
    QY_S("Solute_Export_Leach_kg_per_ha", Solute, Solute_Export_Leach_kg_per_ha),
    QY_S("Solute_Conc_Leach_mg_per_L", Solute, Solute_Conc_Leach_mg_per_L),
};
// clang-format on

#undef QY_S
#undef QY_C
#undef QY_P

} // namespace

// The span points into a constant table with static storage, so callers may keep it, or a pointer
// to a row, for the whole run of the program. The order of the rows is part of the result, since
// the report is built by walking them.
std::span<const TSummaryRow> SummaryRows()
{
    return kSummaryRows;
}

// Scans the table from the top and returns the first row whose key matches exactly, including
// case. A key entered twice would therefore always resolve to its upper row.
const TSummaryRow* FindSummaryRow(std::string_view key)
{
    for (const TSummaryRow& row : kSummaryRows)
        if (key == row.key)
            return &row;
    // Callers have to test for this null before using the row, as the keyed SummaryValue does.
    return nullptr;
}

// Gives the upper bound for an item index: a simulation with two crops accepts items 0 and 1 for a
// PerCrop row. The crop and pesticide counts are asked of the record on each call, so they follow
// the simulation it holds.
int SummaryItemCount(const TEngineRecord& e, TSummaryGroup group)
{
    switch (group) {
    case TSummaryGroup::Single:
        // Run-wide rows have exactly one item, so only index 0, the default argument, is valid for
        // them.
        return 1;
    case TSummaryGroup::PerCrop:
        return e.VegetationCount();
    case TSummaryGroup::PerPesticide:
        return e.PesticideCount();
    }
    // Reached only for a value outside the enumeration; a count of zero makes each item of such a
    // group missing. A new group needs its own case above, or its rows would never show a value.
    return 0;
}

double SummaryValue(const TSummaryRow& row, const TEngineRecord& e, int item)
{
    // This check must come before the getter, which would otherwise ask the record for a crop or
    // pesticide it does not have. In a run without pesticides even item 0 of a PerPesticide row
    // ends here.
    if (item < 0 || item >= SummaryItemCount(e, row.group))
        return kEngineMissing;
    return row.get(e, item);
}

// Looks the key up again on each call; code that already holds a row can use the other overload
// and spare the search.
double SummaryValue(const TEngineRecord& e, std::string_view key, int item)
{
    const TSummaryRow* row = FindSummaryRow(key);
    // Missing can mean an unknown key, an item out of range or a getter that itself returned
    // missing; a caller who must tell these apart has to call FindSummaryRow and SummaryItemCount.
    return row ? SummaryValue(*row, e, item) : kEngineMissing;
}

} // namespace qy
