// The output catalogue: the summary outputs and the daily output series of a
// run, as data, and the definers that make the descriptors from it.

#include "registry/ParameterRegistry.h"

namespace qy {

namespace {

// A row ties one summary output to the member of group G that will hold its descriptor. A pointer
// to member carries its class in its type, so a row naming a TCropOutputToolboxes member cannot be
// put in the water balance table: it does not compile. The rows are plain aggregates, filled by
// position. A new field, or a new order of fields, therefore has to be carried through all seven
// output tables below, and swapping two of the three text fields would still compile.
template <class G> struct TOutputRow
{
    // Names a slot in a group, not an object: it has no target until it is joined to a group with
    // `.*`, as DefineOutputs does. The slot is a unique_ptr, so the group owns the descriptor. If
    // two rows named the same member, the second assignment would destroy the descriptor made for
    // the first. A member that no row names is left untouched by the definers here.
    std::unique_ptr<TOutputParameterToolbox> G::*Member;
    // Passed last to CreateOutputToolbox although it stands before the other texts in the row. It
    // is written out, not taken from the member's name, so renaming a member in C++ leaves the key
    // as it was. A key is not unique over the whole catalogue: "Rainfall" is both a water balance
    // output and a daily series, so a lookup by key also has to know which list it is searching.
    const char* Key;
    // Free text that may differ from the key: CropsKickedBucket is shown as "Crops Killed". It
    // goes through QString::fromUtf8, so a character outside ASCII has to be stored in this source
    // as UTF-8.
    const char* Caption;
    // A label only; no value is converted here, so changing it does not rescale a result. Spelling
    // varies between tables ("mg/l" for pollutant concentrations, "mg/L" for AvgSedConcInRunoff),
    // which matters to code that compares units as strings. As the last field it can be left out
    // of a row without a compile error, and would then be a null pointer.
    const char* Units;
};

// The daily counterpart of TOutputRow. It is no template because one group, TTimeSeriesToolboxes,
// holds every series, whether of weather, soil, crops, pesticides, nutrients, solutes or the ring
// tank. It adds a numeric code and an accumulation flag, which is why these rows have a loop of
// their own instead of going through DefineOutputs.
struct TSeriesRow
{
    // The same kind of slot as in TOutputRow, but for a TTimeSeriesToolbox. The type keeps the two
    // kinds apart: a summary output's member cannot be used here even where the names agree, as
    // with Rainfall, Runoff and Drainage, which exist in both groups.
    std::unique_ptr<TTimeSeriesToolbox> TTimeSeriesToolboxes::*Member;
    // Identifies the series by number. No code occurs twice in the table, and a new row has to
    // keep it so. The code is not a position: rows do not run in order of code (105234 stands
    // between 1053 and 1054) and there are gaps, so it cannot index an array. It needs more than
    // 16 bits, since the largest, 10044444, is far above 65535.
    int OutputCode;
    // Independent of OutputCode and of the member's name. It is the fifth argument of
    // CreateTimeSeriesToolbox, after the caption and the units, though it comes before both in the
    // row.
    const char* Key;
    // Not enough to tell two series apart: 6704 and 6705 are both "Layer Solute (Conc)", one in
    // mg/L_soil_water and the other in mg/kg_soil. A display that has to distinguish them needs
    // the units or the code as well.
    const char* Caption;
    // Taken as written, brackets included: Rainfall is "(mm)" here but "mm" among the summary
    // outputs, and PanEvaporation in this same table is "mm". Code that adds its own brackets, or
    // matches units between series, has to allow for both forms.
    const char* Units;
    // Stated per row because the units do not settle it: Drainage and SoilWater are both in
    // "(mm)", yet the daily drainage is marked true and the water held in the soil false. Likewise
    // the ring tank's flows in "(ML)" are true while its storage volume, also "(ML)", is false. As
    // the last field it would silently become false if a row left it out.
    bool CanAccumulate;
};

// clang-format off
const TOutputRow<TWaterBalanceOutputToolboxes> kWaterBalanceOutputRows[] = {
    {&TWaterBalanceOutputToolboxes::Rainfall, "Rainfall", "Rainfall", "mm"},
    {&TWaterBalanceOutputToolboxes::Irrigation, "Irrigation", "Irrigation", "mm"},
    {&TWaterBalanceOutputToolboxes::Runoff, "Runoff", "Runoff", "mm"},
    {&TWaterBalanceOutputToolboxes::SoilEvap, "SoilEvap", "Soil Evaporation", "mm"},
    {&TWaterBalanceOutputToolboxes::Transpiration, "Transpiration", "Transpiration", "mm"},
    {&TWaterBalanceOutputToolboxes::EvapoTrans, "EvapoTrans", "Evapotranspiration", "mm"},
    {&TWaterBalanceOutputToolboxes::Drainage, "Drainage", "Drainage", "mm"},
    {&TWaterBalanceOutputToolboxes::LateralFlow, "LateralFlow", "Lateral Flow", "mm"},
    {&TWaterBalanceOutputToolboxes::Overflow, "Overflow", "Overflow", "mm"},
    {&TWaterBalanceOutputToolboxes::SoilErosion, "SoilErosion", "Soil Erosion", "t/ha"},
    {&TWaterBalanceOutputToolboxes::OffSiteSedimentDelivery, "OffSiteSedimentDelivery", "Off Site Sediment Delivery", "t/ha"},
    {&TWaterBalanceOutputToolboxes::AvgFallowEfficiency, "AvgFallowEfficiency", "Avg. Fallow Efficiency", "%"},
    {&TWaterBalanceOutputToolboxes::AvgSedConcInRunoff, "AvgSedConcInRunoff", "Avg Sed Conc in Runoff", "mg/L"},
    {&TWaterBalanceOutputToolboxes::RunoffAsPercentOfInflow, "RunoffAsPercentOfInflow", "Runoff as % of inflow", "%"},
    {&TWaterBalanceOutputToolboxes::EvaporationAsPercentOfInflow, "EvaporationAsPercentOfInflow", "Evaporation as % of inflow", "%"},
    {&TWaterBalanceOutputToolboxes::TranspirationAsPercentOfInflow, "TranspirationAsPercentOfInflow", "Transpiration as % of inflow", "%"},
    {&TWaterBalanceOutputToolboxes::DrainageAsPercentOfInflow, "DrainageAsPercentOfInflow", "Drainage as % of inflow", "%"},
    {&TWaterBalanceOutputToolboxes::PotentialEvaporationAsPercentOfInflow, "PotentialEvaporationAsPercentOfInflow", "Potential Evaporation as % of inflow", "%"},
    {&TWaterBalanceOutputToolboxes::CropRainfall, "CropRainfall", "Crop Rainfall", "mm"},
    {&TWaterBalanceOutputToolboxes::CropIrrigation, "CropIrrigation", "Crop Irrigation", "mm"},
    {&TWaterBalanceOutputToolboxes::CropRunoff, "CropRunoff", "Crop Runoff", "mm"},
    {&TWaterBalanceOutputToolboxes::CropSoilEvap, "CropSoilEvap", "Crop Soil Evaporation", "mm"},
    {&TWaterBalanceOutputToolboxes::CropTranspiration, "CropTranspiration", "Crop Transpiration", "mm"},
    {&TWaterBalanceOutputToolboxes::CropEvapoTrans, "CropEvapoTrans", "Crop Evapotranspiration", "mm"},
    {&TWaterBalanceOutputToolboxes::CropDrainage, "CropDrainage", "Crop Drainage", "mm"},
    {&TWaterBalanceOutputToolboxes::CropLateralFlow, "CropLateralFlow", "Crop Lateral Flow", "mm"},
    {&TWaterBalanceOutputToolboxes::CropOverflow, "CropOverflow", "Crop Overflow", "mm"},
    {&TWaterBalanceOutputToolboxes::CropSoilErosion, "CropSoilErosion", "Crop Soil Erosion", "t/ha"},
    {&TWaterBalanceOutputToolboxes::CropOffSiteSedDel, "CropOffSiteSedDel", "Crop Off Site Sediment Delivery", "t/ha"},
    {&TWaterBalanceOutputToolboxes::FallowRainfall, "FallowRainfall", "Fallow Rainfall", "mm"},
    {&TWaterBalanceOutputToolboxes::FallowRunoff, "FallowRunoff", "Fallow Runoff", "mm"},
    {&TWaterBalanceOutputToolboxes::FallowSoilEvap, "FallowSoilEvap", "Fallow Soil Evaporation", "mm"},
    {&TWaterBalanceOutputToolboxes::FallowDrainage, "FallowDrainage", "Fallow Drainage", "mm"},
    {&TWaterBalanceOutputToolboxes::FallowSoilErosion, "FallowSoilErosion", "Fallow Soil Erosion", "t/ha"},
    {&TWaterBalanceOutputToolboxes::FallowOffSiteSedDel, "FallowOffSiteSedDel", "Fallow Off Site Sediment Delivery", "t/ha"},
    {&TWaterBalanceOutputToolboxes::HalvornErosionIndex, "HalvornErosionIndex", "Halvorn Errosion Index", "??"},
    {&TWaterBalanceOutputToolboxes::AnnualAverageCover, "AnnualAverageCover", "Annual Avg Cover", "%"},
    {&TWaterBalanceOutputToolboxes::FallowDaysGreater50pcCov, "FallowDaysGreater50pcCov", "Fallow days with >50%cov", "%"},
    {&TWaterBalanceOutputToolboxes::CovOnDayBeforePlanting, "CovOnDayBeforePlanting", "Avg cover on day before planting", "%"},
    {&TWaterBalanceOutputToolboxes::SedimentEMCBeforeDelivery, "SedimentEMCBeforeDelivery", "Sediment EMC before delivery", "g/L"},
    {&TWaterBalanceOutputToolboxes::SedimentEMCAfterDelivery, "SedimentEMCAfterDelivery", "Sediment EMC after delivery", "g/L"},
};
// clang-format on

// clang-format off
const TOutputRow<TCropOutputToolboxes> kCropOutputRows[] = {
    {&TCropOutputToolboxes::CropsPlanted, "CropsPlanted", "Crops Planted", ""},
    {&TCropOutputToolboxes::CropsHarvest, "CropsHarvest", "Crops Harvested", ""},
    {&TCropOutputToolboxes::CropsKickedBucket, "CropsKickedBucket", "Crops Killed", ""},
    {&TCropOutputToolboxes::AvgYieldPerHarv, "AvgYieldPerHarv", "Avg. Yield per Harvest", "kg/ha/harvest"},
    {&TCropOutputToolboxes::AvgYieldPerPlant, "AvgYieldPerPlant", "Avg. Yield per Planting", "kg/ha/plant"},
    {&TCropOutputToolboxes::AvgYieldPerYear, "AvgYieldPerYear", "Avg. Yield per Year", "kg/ha/yr"},
    {&TCropOutputToolboxes::YieldDivTrans, "YieldDivTrans", "Yield/Transpiration", "kg/ha/mm"},
    {&TCropOutputToolboxes::ResidueCovDivTrans, "ResidueCovDivTrans", "Residue Cover/Transpiration", "%/mm"},
};
// clang-format on

// clang-format off
const TOutputRow<TIrrigationOutputToolboxes> kIrrigationOutputRows[] = {
    {&TIrrigationOutputToolboxes::OutflowIrrigationML_yr, "OutflowIrrigationML_yr", "Annual Irrigation Losses", "ML/yr"},
    {&TIrrigationOutputToolboxes::OutflowIrrigationDeliveredML_yr, "OutflowIrrigationDeliveredML_yr", "Annual Irrigation Losses Delivered", "ML/yr"},
    {&TIrrigationOutputToolboxes::OutflowEvaporationML_yr, "OutflowEvaporationML_yr", "Annual Evaporation Losses", "ML/yr"},
    {&TIrrigationOutputToolboxes::OutflowSeepageML_yr, "OutflowSeepageML_yr", "Annual Seepage Losses", "ML/yr"},
    {&TIrrigationOutputToolboxes::OutflowOverflowML_yr, "OutflowOverflowML_yr", "Annual Overtopping Losses", "ML/yr"},
    {&TIrrigationOutputToolboxes::InflowRunoffML_yr, "InflowRunoffML_yr", "Annual Runoff Inflows", "ML/yr"},
    {&TIrrigationOutputToolboxes::InflowRainfallML_yr, "InflowRainfallML_yr", "Annual Rainfall Inflows", "ML/yr"},
    {&TIrrigationOutputToolboxes::InflowAdditionalML_yr, "InflowAdditionalML_yr", "Annual Additional Inflows", "ML/yr"},
    {&TIrrigationOutputToolboxes::EffectiveInflowAdditionalML_yr, "EffectiveInflowAdditionalML_yr", "Effective Annual Additional Inflows", "ML/yr"},
    {&TIrrigationOutputToolboxes::AverageStorageLevel, "AverageStorageLevel", "Average Storage Level", "%"},
    {&TIrrigationOutputToolboxes::PropDaysOverflow, "PropDaysOverflow", "Proportion Days with Overtopping", "%"},
    {&TIrrigationOutputToolboxes::PropYearsOverflow, "PropYearsOverflow", "Proportion Years with Overtopping", "%"},
};
// clang-format on

// clang-format off
const TOutputRow<TPesticideOutputToolboxes> kPesticideOutputRows[] = {
    {&TPesticideOutputToolboxes::PestApplic, "PestApplic", "Applications", ""},
    {&TPesticideOutputToolboxes::ProductApplic, "ProductApplic", "Product Application", "g/ha/year"},
    {&TPesticideOutputToolboxes::AvgBoundPestConcInRunoff, "AvgBoundPestConcInRunoff", "Avg Bound Pest Conc in Runoff", "ug/l"},
    {&TPesticideOutputToolboxes::AvgUnboundPestConcInRunoff, "AvgUnboundPestConcInRunoff", "Avg Unbound Pest Conc in Runoff", "ug/l"},
    {&TPesticideOutputToolboxes::AvgCombinedPestConcInRunoff, "AvgCombinedPestConcInRunoff", "Avg Combined Pest Conc in Runoff", "ug/l"},
    {&TPesticideOutputToolboxes::AvgPestLoadWat, "AvgPestLoadWat", "Avg Pest Load (Water)", "g/ha/yr"},
    {&TPesticideOutputToolboxes::AvgPestLoadSed, "AvgPestLoadSed", "Avg Pest Load (Sed)", "g/ha/yr"},
    {&TPesticideOutputToolboxes::AvgPestLoadTot, "AvgPestLoadTot", "Avg Pest Load (Total)", "g/ha/yr"},
    {&TPesticideOutputToolboxes::LossAppRatio, "LossAppRatio", "Loss/Application Ratio", "%"},
    {&TPesticideOutputToolboxes::DaysCrit1, "DaysCrit1", "Avg Days Conc > Crit", "days/yr"},
    {&TPesticideOutputToolboxes::DaysCrit2, "DaysCrit2", "Avg Days Conc > 0.5 Crit", "days/yr"},
    {&TPesticideOutputToolboxes::DaysCrit3, "DaysCrit3", "Avg Days Conc > 2 Crit", "days/yr"},
    {&TPesticideOutputToolboxes::DaysCrit4, "DaysCrit4", "Avg Days Conc > 10 Crit", "days/yr"},
    {&TPesticideOutputToolboxes::PestEMC, "PestEMC", "Pesticide EMC", "ug/L"},
};
// clang-format on

// clang-format off
const TOutputRow<TPhosphorusOutputToolboxes> kPhosphorusOutputRows[] = {
    {&TPhosphorusOutputToolboxes::ParticPConc, "ParticPConc", "Particulate P Conc ", "mg/l"},
    {&TPhosphorusOutputToolboxes::DissolvedPConc, "DissolvedPConc", "Dissolved P Conc ", "mg/l"},
    {&TPhosphorusOutputToolboxes::BioParticPConc, "BioParticPConc", "Bioavailable particulate P Conc", "mg/l"},
    {&TPhosphorusOutputToolboxes::BioPConc, "BioPConc", "Bioavailable P Conc", "mg/l"},
    {&TPhosphorusOutputToolboxes::Phos_Conc_Total_mg_per_L, "Phos_Conc_Total_mg_per_L", "Total P Conc ", "mg/l"},
    {&TPhosphorusOutputToolboxes::ParticPExport, "ParticPExport", "Particulate P export", "kg/ha"},
    {&TPhosphorusOutputToolboxes::DissolvePExport, "DissolvePExport", "Dissolved P export", "kg/ha"},
    {&TPhosphorusOutputToolboxes::BioParticPExport, "BioParticPExport", "Bioavailable particulate P export", "kg/ha"},
    {&TPhosphorusOutputToolboxes::BioExport, "BioExport", "Bioavailable P export", "kg/ha"},
    {&TPhosphorusOutputToolboxes::TotExport, "TotExport", "Total Phosphorus export", "kg/ha"},
    {&TPhosphorusOutputToolboxes::PhosEMC, "PhosEMC", "Phosphorus EMC", "mg/L"},
};
// clang-format on

// clang-format off
const TOutputRow<TNitrateOutputToolboxes> kNitrateOutputRows[] = {
    {&TNitrateOutputToolboxes::Annual_N03_N_Store_BotLayer_kg_per_ha, "Annual_N03_N_Store_BotLayer_kg_per_ha", "N03 N Store (Bottom Layer)", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_N03_N_Store_TopLayer_kg_per_ha, "Annual_N03_N_Store_TopLayer_kg_per_ha", "N03 N Store (Top Layer)", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_TotalN_Store_TopLayer_kg_per_ha, "Annual_TotalN_Store_TopLayer_kg_per_ha", "Total N Store (Top Layer)", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_N03_N_Load_Leaching_kg_per_ha, "Annual_N03_N_Load_Leaching_kg_per_ha", "N03 N Leaching Load", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_N03_N_Load_Runoff_kg_per_ha, "Annual_N03_N_Load_Runoff_kg_per_ha", "N03 N Runoff Load", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_Particulate_N_Runoff_kg_per_ha, "Annual_Particulate_N_Runoff_kg_per_ha", "Particulate N in Runoff", "kg/ha"},
    {&TNitrateOutputToolboxes::Annual_Drainage_N03Period, "Annual_Drainage_N03Period", "Drainage (N03 Period)", "mm"},
    {&TNitrateOutputToolboxes::Annual_Runoff_N03Period, "Annual_Runoff_N03Period", "Runoff (N-3 Period)", "mm"},
};
// clang-format on

// clang-format off
const TOutputRow<TSoluteOutputToolboxes> kSoluteOutputRows[] = {
    {&TSoluteOutputToolboxes::Solute_Conc_SoilWater_mg_per_L, "Solute_Conc_SoilWater_mg_per_L", "Soil Water Solute Conc", "mg/l"},
    {&TSoluteOutputToolboxes::Solute_Load_Soil_kg_per_ha, "Solute_Load_Soil_kg_per_ha", "Soil Solute Load", "kg/ha"},
    {&TSoluteOutputToolboxes::Solute_Export_Leach_kg_per_ha, "Solute_Export_Leach_kg_per_ha", "Leaching Solute Export", "kg/ha"},
    {&TSoluteOutputToolboxes::Solute_Conc_Leach_mg_per_L, "Solute_Conc_Leach_mg_per_L", "Leaching Solute Conc", "mg/l"},
};
// clang-format on

// clang-format off
const TSeriesRow kTimeSeriesRows[] = {
    {&TTimeSeriesToolboxes::Rainfall, 1050, "Rainfall", "Rainfall", "(mm)", true},
    {&TTimeSeriesToolboxes::MinTemp, 1051, "MinTemp", "Minimum Temperature", "oC", false},
    {&TTimeSeriesToolboxes::MaxTemp, 1052, "MaxTemp", "Maximum Temperature", "oC", false},
    {&TTimeSeriesToolboxes::PanEvaporation, 1053, "PanEvaporation", "Pan Evaporation", "mm", true},
    {&TTimeSeriesToolboxes::EToEvap, 105234, "EToEvap", "ETo (FAO56)", "mm", true},
    {&TTimeSeriesToolboxes::SolarRadition, 1054, "SolarRadition", "Solar Radiation", "MJ/m^2/day", false},
    {&TTimeSeriesToolboxes::Irrigation, 1001, "Irrigation", "Irrigation", "(mm)", true},
    {&TTimeSeriesToolboxes::IrrigationRunoff, 1026, "IrrigationRunoff", "Runoff from Irrigation", "(mm)", true},
    {&TTimeSeriesToolboxes::IrrigationInfiltration, 1027, "IrrigationInfiltration", "Irrigation Infiltration", "(mm)", true},
    {&TTimeSeriesToolboxes::Runoff, 1002, "Runoff", "Runoff", "(mm)", true},
    {&TTimeSeriesToolboxes::RunoffFromIrrigation, 1957, "RunoffFromIrrigation", "Runoff from Rainfall", "(mm)", true},
    {&TTimeSeriesToolboxes::SoilEvaporation, 1004, "SoilEvaporation", "Soil Evaporation", "(mm)", true},
    {&TTimeSeriesToolboxes::IrrigationEvaporativeLosses, 10044444, "IrrigationEvaporativeLosses", "Irrigation Evaporative Losses", "(mm)", true},
    {&TTimeSeriesToolboxes::PotentialSoilEvaporation, 1040, "PotentialSoilEvaporation", "Potential Soil Evaporation", "(mm)", true},
    {&TTimeSeriesToolboxes::Transpiration, 1006, "Transpiration", "Transpiration", "(mm)", true},
    {&TTimeSeriesToolboxes::EvapoTranspiration, 1007, "EvapoTranspiration", "Evapo-Transpiration", "(mm)", true},
    {&TTimeSeriesToolboxes::Drainage, 1009, "Drainage", "Deep-Drainage", "(mm)", true},
    {&TTimeSeriesToolboxes::InCropDrainage, 1010, "InCropDrainage", "In-Crop Deep-Drainage", "(mm)", true},
    {&TTimeSeriesToolboxes::Overflow, 1011, "Overflow", "Overflow", "(mm)", true},
    {&TTimeSeriesToolboxes::LateralFlow, 1012, "LateralFlow", "Lateral flow", "(mm)", true},
    {&TTimeSeriesToolboxes::InCropRunoff, 1003, "InCropRunoff", "In-Crop Runoff", "(mm)", true},
    {&TTimeSeriesToolboxes::InCropSoilEvaporation, 1005, "InCropSoilEvaporation", "In-Crop Soil Evaporation", "(mm)", true},
    {&TTimeSeriesToolboxes::InCropEvapoTranspiration, 1008, "InCropEvapoTranspiration", "In-Crop Evapo-Transpiration", "(mm)", true},
    {&TTimeSeriesToolboxes::HillSlopeErosion, 1017, "HillSlopeErosion", "Hillslope Erosion", "(t/ha)", true},
    {&TTimeSeriesToolboxes::OffSiteSedDel, 1099, "OffSiteSedDel", "Off-Site Sediment Delivery", "(t/ha)", true},
    {&TTimeSeriesToolboxes::TotalAvailableSoilWater, 1018, "TotalAvailableSoilWater", "Total Available Soil Water", "(mm)", false},
    {&TTimeSeriesToolboxes::SoilWater, 2001, "SoilWater", "Available Soil Water", "(mm)", false},
    {&TTimeSeriesToolboxes::LayerDrainage, 2002, "LayerDrainage", "Drainage", "(mm)", false},
    {&TTimeSeriesToolboxes::SoilWaterDeficit, 2003, "SoilWaterDeficit", "Soil Water Deficit", "(mm)", false},
    {&TTimeSeriesToolboxes::SaturationIndex, 2031, "SaturationIndex", "Layer 1 Saturation Index", "(mm)", false},
    {&TTimeSeriesToolboxes::TotalCropResidue, 2004, "TotalCropResidue", "Total Crop Residue", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::TotalResidueCover, 2005, "TotalResidueCover", "Total Residue Cover", "(%)", false},
    {&TTimeSeriesToolboxes::TotalCover, 2008, "TotalCover", "Total Cover", "(%)", false},
    {&TTimeSeriesToolboxes::ResidueReductionFromTillage, 2006, "ResidueReductionFromTillage", "Reduction in Residue from Tillage", "(kg/ha)", false},
    {&TTimeSeriesToolboxes::DaysSincePlanting, 4001, "DaysSincePlanting", "Days Since Planting", "days", false},
    {&TTimeSeriesToolboxes::LeafAreaIndex, 4002, "LeafAreaIndex", "Leaf Area Index", "", false},
    {&TTimeSeriesToolboxes::CropCover, 4003, "CropCover", "Green Cover", "(%)", false},
    {&TTimeSeriesToolboxes::TotalCoverCrop, 4004, "TotalCover", "Total Cover (this crop)", "(%)", false},
    {&TTimeSeriesToolboxes::CropResidue, 4005, "CropResidue", "Crop Residue", "(kg/ha)", false},
    {&TTimeSeriesToolboxes::ResidueCover, 4006, "ResidueCover", "Residue Cover", "(%)", false},
    {&TTimeSeriesToolboxes::DryMatter, 4007, "DryMatter", "Dry Matter", "(kg)", false},
    {&TTimeSeriesToolboxes::RootDepth, 4008, "RootDepth", "Root Depth", "(mm)", false},
    {&TTimeSeriesToolboxes::Yield, 4009, "Yield", "Yield", "(t/ha)", true},
    {&TTimeSeriesToolboxes::PotTranspiration, 4010, "PotTranspiration", "Potential Transpiration", "", false},
    {&TTimeSeriesToolboxes::CropFactor, 4012, "CropFactor", "Crop Factor", "", false},
    {&TTimeSeriesToolboxes::GrowthRegulator, 4011, "GrowthRegulator", "Growth Regulator", "", false},
    {&TTimeSeriesToolboxes::AppliedPestOnVeg, 5001, "AppliedPestOnVeg", "Applied pest on veg", "(g/ha)", true},
    {&TTimeSeriesToolboxes::AppliedPestOnStubble, 5002, "AppliedPestOnStubble", "Applied pest on stubble", "(g/ha)", true},
    {&TTimeSeriesToolboxes::AppliedPestOnSoil, 5003, "AppliedPestOnSoil", "Applied pest on soil", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestOnVeg, 5004, "PestOnVeg", "Pest on veg", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestOnStubble, 5005, "PestOnStubble", "Pest on stubble", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestInSoil, 5006, "PestInSoil", "Pest in soil", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestSoilConc, 5007, "PestSoilConc", "Pest soil conc.", "(mg/kg)", false},
    {&TTimeSeriesToolboxes::PestSedimentPhaseConc, 5008, "PestSedimentPhaseConc", "Pest sediment phase conc.", "(mg/kg)", false},
    {&TTimeSeriesToolboxes::PestWaterPhaseConc, 5009, "PestWaterPhaseConc", "Pest water phase conc.", "(ug/L)", false},
    {&TTimeSeriesToolboxes::PestRunoffConc, 5010, "PestRunoffConc", "Pest runoff conc. (water+sediment)", "(ug/L)", false},
    {&TTimeSeriesToolboxes::SedimentDelivered, 5011, "SedimentDelivered", "Sediment delivered", "(g/L)", false},
    {&TTimeSeriesToolboxes::PestLossRunoffWater, 5012, "PestLossRunoffWater", "Pest lost in runoff water", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestLossRunoffSediment, 5013, "PestLossRunoffSediment", "Pest lost in runoff sediment", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestLossRunoff, 5014, "PestLossRunoff", "Total pest lost in runoff", "(g/ha)", true},
    {&TTimeSeriesToolboxes::PestLossLeaching, 5015, "PestLossLeaching", "Pest lost in leaching", "(g/ha)", true},
    {&TTimeSeriesToolboxes::TotalPestLossAsPercentOfInput, 5016, "TotalPestLossAsPercentOfInput", "Pest losses as percent of last input", "(%)", false},
    {&TTimeSeriesToolboxes::PhosParticulateConc, 6001, "PhosParticulateConc", "Particulate Conc.", "(mg/L)", false},
    {&TTimeSeriesToolboxes::PhosDissolveConc, 6002, "PhosDissolveConc", "Dissolved Conc.", "(mg/L)", false},
    {&TTimeSeriesToolboxes::PhosBioavailablePartConc, 6003, "PhosBioavailablePartConc", "Bioavailable Particulate P Conc.", "(mg/L)", false},
    {&TTimeSeriesToolboxes::PhosBioavailableConc, 6004, "PhosBioavailableConc", "Bioavailable P Conc.", "(mg/L)", false},
    {&TTimeSeriesToolboxes::PhosTotalConc, 6005, "PhosTotalConc", "Total P Conc.", "(mg/L)", false},
    {&TTimeSeriesToolboxes::PhosParticulateExport, 6006, "PhosParticulateExport", "Particulate P Export", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::PhosDissolvedExport, 6007, "PhosDissolvedExport", "Dissolved P Export", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::PhosBioavailableParticulateExport, 6008, "PhosBioavailableParticulateExport", "Bioavailable Particulate P Export", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::PhosPhos_Export_Bio_kg_per_ha, 6009, "PhosPhos_Export_Bio_kg_per_ha", "Total Bioavailable Export", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::PhosTotalExport, 6010, "PhosTotalExport", "Total Phosphorus Export", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::CKQ, 6011, "CKQ", "CKQ", "(t/ha)", true},
    {&TTimeSeriesToolboxes::PPHLC, 6012, "PPHLC", "PPHLC", "(kg/ha)", true},
    {&TTimeSeriesToolboxes::N03_N_Dissolved_Runoff_mg_per_L, 6501, "N03_N_Dissolved_Runoff_mg_per_L", "Dissolved N03 N In Runoff", "mg/L", false},
    {&TTimeSeriesToolboxes::N03_N_Load_Runoff_kg_per_ha, 6502, "N03_N_Load_Runoff_kg_per_ha", "N03 Runoff Load", "kg/ha", true},
    {&TTimeSeriesToolboxes::N03_N_Dissolved_Leaching_mg_per_L, 6503, "N03_N_Dissolved_Leaching_mg_per_L", "Dissolved N03 N In Leaching", "mg/L", false},
    {&TTimeSeriesToolboxes::N03_N_Load_Leaching_kg_per_ha, 6504, "N03_N_Load_Leaching_kg_per_ha", "N03 N Leaching Load", "kg/ha", true},
    {&TTimeSeriesToolboxes::Particulate_N_Runoff_kg_per_ha, 6505, "Particulate_N_Runoff_kg_per_ha", "Particulate N in Runoff", "kg/ha", true},
    {&TTimeSeriesToolboxes::PNHLC, 6506, "PNHLC", "PNHLC", "kg/ha", true},
    {&TTimeSeriesToolboxes::N03NStoreTopLayer, 6507, "N03NStoreTopLayer", "N03 N Store (top layer)", "kg/ha", false},
    {&TTimeSeriesToolboxes::N03NStoreBotLayer, 6508, "N03NStoreBotLayer", "N03 N Store (bot layer)", "kg/ha", false},
    {&TTimeSeriesToolboxes::TotalNStoreTopLayer, 6509, "TotalNStoreTopLayer", "Total N Store (top layer)", "kg/ha", false},
    {&TTimeSeriesToolboxes::Solute_Load_Soil_kg_per_ha, 6701, "Solute_Load_Soil_kg_per_ha", "Total Soil Solute (Load)", "kg/ha", true},
    {&TTimeSeriesToolboxes::Solute_Conc_Soil_mg_per_kg, 64701, "Solute_Conc_Soil_mg_per_kg", "Total Soil Solute (Conc)", "mg/kg_soil", false},
    {&TTimeSeriesToolboxes::Solute_Conc_Soil_mg_per_L, 64703, "Solute_Conc_Soil_mg_per_L", "Total Soil Water Solute (Conc)", "mg/L_soil_water", false},
    {&TTimeSeriesToolboxes::Solute_Load_Layer_kg_per_ha, 6703, "Solute_Load_Layer_kg_per_ha", "Layer Solute (Load)", "kg/ha", true},
    {&TTimeSeriesToolboxes::Solute_Load_Layer_mg_per_L, 6704, "Solute_Load_Layer_mg_per_L", "Layer Solute (Conc)", "mg/L_soil_water", false},
    {&TTimeSeriesToolboxes::Solute_Load_Layer_mg_per_kg, 6705, "Solute_Load_Layer_mg_per_kg", "Layer Solute (Conc)", "mg/kg_soil", false},
    {&TTimeSeriesToolboxes::Solute_Leaching_Conc_mg_per_L, 6706, "Solute_Leaching_Conc_mg_per_L", "Leachate Solute Concentration", "mg/L_soil_water", false},
    {&TTimeSeriesToolboxes::Solute_Leaching_Load_kg_per_ha, 6707, "Solute_Leaching_Load_kg_per_ha", "Leachate Solute Load", "kg/ha", true},
    {&TTimeSeriesToolboxes::Solute_Rainfall_Conc_mg_per_kg, 67051, "Solute_Rainfall_Conc_mg_per_kg", "Rainfall Solute Conc", "mg/kg_soil", true},
    {&TTimeSeriesToolboxes::Solute_Irrigation_conc_mg_per_kg, 67052, "Solute_Irrigation_conc_mg_per_kg", "Irrigation Solute Conc", "mg/kg_soil", true},
    {&TTimeSeriesToolboxes::Solute_Rainfall_Load_kg_per_ha, 67053, "Solute_Rainfall_Load_kg_per_ha", "Rainfall Solute Load", "kg/ha", true},
    {&TTimeSeriesToolboxes::Solute_Irrigaiton_Load_kg_per_ha, 67054, "Solute_Irrigaiton_Load_kg_per_ha", "Irrigation Solute Load", "kg/ha", true},
    {&TTimeSeriesToolboxes::RingTankEvaporationLosses, 11013, "RingTankEvaporationLosses", "Ring-Tank Evaporation Losses", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankSeepageLosses, 11014, "RingTankSeepageLosses", "Ring-Tank Seepage Losses", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankOvertoppingLosses, 11015, "RingTankOvertoppingLosses", "Ring-Tank Overtopping Losses", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankIrrigationLosses, 11016, "RingTankIrrigationLosses", "Ring-Tank Irrigation Losses", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankTotalLosses, 11017, "RingTankTotalLosses", "Ring-Tank Total Losses", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankRunoffCaptureInflow, 11018, "RingTankRunoffCaptureInflow", "Ring-Tank Captured Runoff Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankRainfalInflow, 11019, "RingTankRainfalInflow", "Ring-Tank Rainfall Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankEffectiveAdditionalInflow, 11020, "RingTankEffectiveAdditionalInflow", "Ring-Tank Effective Additional Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankTotalAdditionalInflow, 11021, "RingTankTotalAdditionalInflow", "Ring-Tank Total Additional Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTotalInflow, 11022, "RingTotalInflow", "Ring-Tank Total Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankIneffectiveAdditionalInflow, 11023, "RingTankIneffectiveAdditionalInflow", "Ring-Tank Ineffective Additional Inflow", "(ML)", true},
    {&TTimeSeriesToolboxes::RingTankStorageVolume, 11024, "RingTankStorageVolume", "Ring-Tank Storage Volume", "(ML)", false},
    {&TTimeSeriesToolboxes::RingTankStorageLevel, 11025, "RingTankStorageLevel", "Ring-Tank storage Level", "(%)", false},
    {&TTimeSeriesToolboxes::CropState, 7001, "CropState", "Crop Stage", "", false},
    {&TTimeSeriesToolboxes::RunoffCurveNumber, 7002, "RunoffCurveNumber", "Runoff Curve Number", "", false},
    {&TTimeSeriesToolboxes::RunoffRetentionNumber, 7003, "RunoffRetentionNumber", "Runoff Retention Number", "", false},
    {&TTimeSeriesToolboxes::WaterStressIndex, 7004, "WaterStressIndex", "Water Stress Index", "", false},
    {&TTimeSeriesToolboxes::TemperatureIndex, 7005, "TemperatureIndex", "Temperature Index", "", false},
    {&TTimeSeriesToolboxes::VolumeBalanceError, 7006, "VolumeBalanceError", "Volume Balance Error", "", false},
};
// clang-format on

template <class G, size_t N>
void DefineOutputs(TVeldranInputModule& registry, G& group, TToolboxList* list,
                   const TOutputRow<G> (&rows)[N])
{
    // The array is taken by reference, so N comes from the table itself (8 for the crop rows, 4
    // for the solute rows) and a new row is picked up with no count to update. G is deduced from
    // both the group and the rows, so a mismatched pair does not compile; the list has no such
    // check and must be the right one at the call. In `group.*row.Member` the dot binds first,
    // giving `group.*(row.Member)`. The creation arguments run caption, units, key, unlike the
    // row. A repeated call replaces the descriptors and destroys the earlier ones, so pointers to
    // them go stale.
    for (const TOutputRow<G>& row : rows)
        group.*row.Member = registry.CreateOutputToolbox(
            list, QString::fromUtf8(row.Caption), QString::fromUtf8(row.Units), QString::fromUtf8(row.Key));
}

} // namespace

// Defines the whole-run water balance along with its in-crop and fallow parts. The parts are not
// symmetrical: there is a CropIrrigation and a CropTranspiration but no fallow row for either, so
// code that pairs crop outputs with fallow ones cannot assume a partner. Like the definers after
// it, it only makes descriptors and computes no result.
void TVeldranInputModule::CreateWaterBalanceOutputs()
{
    // The group is passed by reference from inside the member function, so the free template needs
    // no access to the registry's members beyond CreateOutputToolbox. The group and the list are
    // separate arguments and have to be changed together with the table.
    DefineOutputs(*this, WaterBalanceOutputs, GetWaterBalanceOutputs(), kWaterBalanceOutputRows);
}

// Makes the eight crop descriptors. The three yield averages differ in what they are divided by,
// as their units show: per harvest, per planting and per year. A planting that is never harvested
// thus counts in one divisor and not in another, so the three must not be exchanged for one
// another.
void TVeldranInputModule::CreateCropOutputs()
{
    // G is deduced here as TCropOutputToolboxes. GetCropOutputs() is checked only as a list, so
    // another group's list in its place would compile and hand the crop descriptors to the wrong
    // list.
    DefineOutputs(*this, CropOutputs, GetCropOutputs(), kCropOutputRows);
}

// Covers the water storage: losses and inflows in ML/yr, followed by three percentages for its
// level and overtopping. These volumes are not depths, so they cannot be added to the water
// balance outputs, whose water amounts are in mm, without an area to convert by.
void TVeldranInputModule::CreateIrrigationOutputs()
{
    // Nine of the twelve rows are yearly volumes and the last three are percentages, so a loop
    // over the finished group has to look at the units before it totals anything.
    DefineOutputs(*this, IrrigationOutputs, GetIrrigationOutputs(), kIrrigationOutputRows);
}

// Makes the pesticide descriptors. The four DaysCrit outputs are not numbered by rising threshold:
// DaysCrit1 is for concentrations above the critical one, DaysCrit2 above 0.5 times it, DaysCrit3
// above 2 times and DaysCrit4 above 10 times. From loosest to strictest the order is 2, 1, 3, 4,
// and on the same data the day counts can only fall or stay equal along it.
void TVeldranInputModule::CreatePesticideOutputs()
{
    // The captions for the DaysCrit rows carry the factors as text only. If the thresholds used by
    // the calculation change, these captions have to be edited by hand to stay true.
    DefineOutputs(*this, PesticideOutputs, GetPesticideOutputs(), kPesticideOutputRows);
}

// Makes the phosphorus descriptors: five concentrations in mg/l, five exports in kg/ha and the EMC
// in mg/L. The first two sets run through the same forms of phosphorus in the same order, so the
// row for a form's export stands five places below the row for its concentration.
void TVeldranInputModule::CreatePhosphorusOutputs()
{
    // Keys here do not follow one pattern: the total is Phos_Conc_Total_mg_per_L as a
    // concentration but TotExport as an export. A key for one set therefore cannot be built from
    // its partner in the other.
    DefineOutputs(*this, PhosphorusOutputs, GetPhosphorusOutputs(), kPhosphorusOutputRows);
}

// Makes the nitrogen descriptors. The Annual_ prefix is in the keys but not in the captions, and
// it separates the summaries from the daily series: Annual_N03_N_Load_Runoff_kg_per_ha is the
// summary, N03_N_Load_Runoff_kg_per_ha the series. Dropping the prefix would give both the same
// key.
void TVeldranInputModule::CreateNitrateOutputs()
{
    // Six rows are nitrogen amounts in kg/ha; the last two are water depths in mm, for drainage
    // and runoff over the N03 period. They belong to this group and its list, not to the water
    // balance.
    DefineOutputs(*this, NitrateOutputs, GetNitrateOutputs(), kNitrateOutputRows);
}

// Differs from the other definers in that it changes a descriptor after making it. A table row has
// no field for such a setting, so an exception for a single output is made in code after the rows
// have been defined.
void TVeldranInputModule::CreateSoluteOutputs()
{
    // Has to come before the SetSensitivityEnabled call, which goes through the unique_ptr this
    // line fills. If the Solute_Conc_SoilWater_mg_per_L row were removed from the table while that
    // call stayed, the pointer would be null on the first run of this method. Running the method
    // again makes a new descriptor, and the setting is then applied to that one too.
    DefineOutputs(*this, SoluteOutputs, GetSoluteOutputs(), kSoluteOutputRows);
    // A run works out no summary of the soil water's concentration: a
    // sensitivity analysis cannot take it as a response.
    SoluteOutputs.Solute_Conc_SoilWater_mg_per_L->SetSensitivityEnabled(false);
}

// Puts every daily series in one list, across all subjects, in contrast to the summary outputs,
// which have a list for each group. Whoever needs the series of one subject has to select them by
// member, key or code.
void TVeldranInputModule::CreateTimeSeriesOutputs()
{
    // Reads the row's fields out of their declared order: the code first, then caption, units and
    // key, and the flag last. For the first row the call gets 1050, "Rainfall", "(mm)",
    // "Rainfall", true. Caption, units and key are all QString, so a swap here would compile and
    // show up only as wrong labels or failed lookups. The result goes straight into the group's
    // unique_ptr, replacing what a former call left there.
    for (const TSeriesRow& row : kTimeSeriesRows)
        TimeSeries.*row.Member = CreateTimeSeriesToolbox(
            GetTimeSeriesOutputs(), row.OutputCode, QString::fromUtf8(row.Caption),
            QString::fromUtf8(row.Units), QString::fromUtf8(row.Key), row.CanAccumulate);
}

} // namespace qy
