// The input catalogue: every model input, as data, and the definers that make
// the descriptors from it.

#include "registry/CatalogueRows.h"

namespace qy {

using namespace catalogue;

namespace {

// Columns of the rows: the member that keeps the descriptor (its type gives
// the kind), key, caption, units, lower and upper limit (integer, real and
// per-layer kinds only), hidden, option list (choices only), flags.

// Planting inputs, in declaration order.
// clang-format off
const TInputRow<TPlantingToolboxes> kPlantingRows[] = {
    {&TPlantingToolboxes::PlantingFormat, "PlantingFormat", "Planting scheduling", "", 0, 0, false, TOptionListId::PlantingFormatList, 0},
    {&TPlantingToolboxes::StartPlantWindow, "StartPlantWindow", "Start of planting window", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::EndPlantWindow, "EndPlantWindow", "End of planting window", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::ForcePlanting, "ForcePlanting", "Force planting in window", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::MultiPlantInWindow, "MultiPlantInWindow", "Can plant mulitiple times in windows", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::PlantDate, "PlantDate", "Planting date", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::PlantingDates, "PlantingDates", "Planting Dates", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::RotationOptions, "RotationOptions", "Rotation options", "", 0, 0, false, TOptionListId::RotationList, 0},
    {&TPlantingToolboxes::MinContinuousRotations, "MinContinuousRotations", "Attempt to plant at least this many seasons in a row", "seasons", 0, 10000000, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::MaxContinuousRotations, "MaxContinuousRotations", "Dont plant more than this many seasons in a row", "seasons", 1, 10000000, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::SowingDelay, "SowingDelay", "Sowing delay", "days", 0, 100, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::MinYearsBetweenSowing, "MinYearsBetweenSowing", "Min rest period between continuous rotations of this crop", "mths", 0, 999999999, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::FallowSwitch, "FallowSwitch", "Test fallow conditions", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::MinFallowLength, "MinFallowLength", "Minimum fallow length", "days", 1, 10000, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::RainfallSwitch, "RainfallSwitch", "Test rainfall conditions", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::PlantingRain, "PlantingRain", "Planting rain", "mm", 0, 1000, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::DaysToTotalRain, "DaysToTotalRain", "Days to summate rain", "days", 1, 10000, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::SoilWaterSwitch, "SoilWaterSwitch", "Test soil water conditions", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::MinSoilWaterRatio, "MinSoilWaterRatio", "Min soil water ratio (layer 1)", "(0-1)", 0, 1, true, TOptionListId::None, 0},
    {&TPlantingToolboxes::MaxSoilWaterRatio, "MaxSoilWaterRatio", "Max soil water ratio (layer 1)", "(0-1)", 0, 5, true, TOptionListId::None, 0},
    {&TPlantingToolboxes::AvailSWAtPlanting, "AvailSWAtPlanting", "Minimum available soil water at planting", "mm", 0.1, 300, true, TOptionListId::None, 0},
    {&TPlantingToolboxes::SoilDepthToSumPlantingSW, "SoilDepthToSumPlantingSW", "Soil depth to sum planting soil water", "mm", 50, 10000, true, TOptionListId::None, 0},
    {&TPlantingToolboxes::RatoonCrop, "RatoonCrop", "Ratoon crop", "", 0, 0, false, TOptionListId::None, 0},
    {&TPlantingToolboxes::RatoonCount, "RatoonCount", "Number of ratoons", "", 0, 1000, true, TOptionListId::None, 0},
    {&TPlantingToolboxes::RatoonScaleFactor, "RatoonScaleFactor", "Ratoon scaling factor", "(0-1)", 0, 1, true, TOptionListId::None, 0},
};
// clang-format on

// Vegetation and crop inputs, in declaration order.
// clang-format off
const TInputRow<TVegetationToolboxes> kVegetationRows[] = {
    {&TVegetationToolboxes::CropFactorMatrix, "CropFactorMatrix", "Green Cover", "", 0, 0, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::UseDefinedCropFactors, "UseDefinedCropFactors", "Crop Factors", "", 0, 0, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::CoverInputOptions, "CoverInputOptions", "Cover Input Options", "", 0, 0, false, TOptionListId::CoverInputList, 0},
    {&TVegetationToolboxes::CropFactorInputOptions, "CropFactorInputOptions", "CropFactor Input Options", "", 0, 0, false, TOptionListId::CropFactorInputList, 0},
    {&TVegetationToolboxes::EvaporationInputOptions, "EvaporationInputOptions", "Evap. Options", "", 0, 0, false, TOptionListId::EvaporationInputList, 0},
    {&TVegetationToolboxes::PotMaxLai, "PotMaxLai", "Potential max LAI", "cm^2/cm^2", 1, 10, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PropGrowSeaForMaxLai, "PropGrowSeaForMaxLai", "Prop. season for max LAI", "fraction", 0, 1, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PercentOfMaxLai1, "PercentOfMaxLai1", "Prop. max LAI (1st)", "%", 0, 100, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PercentOfGrowSeason1, "PercentOfGrowSeason1", "Prop. grow-season (1st)", "%", 0, 100, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PercentOfMaxLai2, "PercentOfMaxLai2", "Prop. max LAI (2nd)", "%", 0, 100, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PercentOfGrowSeason2, "PercentOfGrowSeason2", "Prop. grow-season (2nd)", "%", 0, 100, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::SenesenceCoef, "SenesenceCoef", "Senesence coefficient", "", 0.01, 5, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::DegreeDaysPlantToHarvest, "DegreeDaysPlantToHarvest", "Degree days plant-harvest", "oC", 1, 10000, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::RadUseEffic, "RadUseEffic", "Radiation use efficiency", "g/m^2/MJ", 0.1, 10, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::HarvestIndex, "HarvestIndex", "Harvest index", "", 0.1, 5, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::BaseTemp, "BaseTemp", "Base temperature", "oC", -5, 20, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::OptTemp, "OptTemp", "Optimal temperature", "oC", 0, 40, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::MaxRootDepth, "MaxRootDepth", "Maximum root depth", "mm", 1, 10000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::DailyRootGrowth, "DailyRootGrowth", "Daily root growth", "mm", 0, 100, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::WatStressForDeath, "WatStressForDeath", "Water stress threshold", "(0-1)", 0, 1, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::DaysOfStressToDeath, "DaysOfStressToDeath", "Stress days to death", "days", 1, 1000, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::WaterUseEffic, "WaterUseEffic", "Transpiration efficiency", "kg/ha/mm trans", 0.1, 1000, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::PanHarvestIndex, "PanHarvestIndex", "Harvest index", "", 0.1, 5, true, TOptionListId::None, 0},
    {&TVegetationToolboxes::DaysPlantingToHarvest, "DaysPlantingToHarvest", "Days from planting to harvest", "", 0, 100000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::PanPlantDay, "PanPlantDay", "Plant day", "", 1, 10000000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::SWPropForNoStress, "SWPropForNoStress", "SW prop for no crop stress", "", 0, 1, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::SourceData, "SourceData", "Source Data", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::LinkToGreenCover, "LinkToGreenCover", "Green Biomass Time-series", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::LinkToResidueCover, "LinkToResidueCover", "Reside Biomass Time-series", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::LinkToRootDepth, "LinkToRootDepth", "Root Biomass Time-series", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::LinkToCropFactors, "LinkToCropFactors", "CropFactors Time-series", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::GreenBioMassToCoverFactor, "GreenBioMassToCoverFactor", "Green Cover Multiplier/Conversion Factor", "", -10000000, 10000000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::CropFactorConversionFactor, "CropFactorConversionFactor", "Crop Factor Multiplier/Conversion Factor", "", -10000000, 10000000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::ResidueBioMassToCoverFactor, "ResidueBioMassToCoverFactor", "Residue Cover Multiplier/Conversion Factor", "", -10000000, 10000000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::RootBioMassToDepthFactor, "RootBioMassToDepthFactor", "Root DepthMultiplier/Conversion Factor", "", -10000000, 10000000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::MaxAllowTotalCover, "MaxAllowTotalCover", "Maximum Allowable Total Cover", "", 0, 1, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::PanEvapMultiplier, "PanEvapMultiplier", "EPan Multiplier", "", 0, 2, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::Waterlogging, "Waterlogging", "Waterlogging", "", 0, 0, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::WaterLoggingFactor1, "WaterLoggingFactor1", "WaterLoggingFactor1", "(0-1)", 0, 1, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::WaterLoggingFactor2, "WaterLoggingFactor2", "WaterLoggingFactor2", "(0-1)", 0, 1, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::MaxResidueLoss, "MaxResidueLoss", "Residue decomposition rate", "%/day", 0.1, 20, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::BiomassAtFullCover, "BiomassAtFullCover", "Residue at full cover", "kg/ha", 0, 10000, false, TOptionListId::None, 0},
    {&TVegetationToolboxes::PropGGDEnd, "PropGGDEnd", "Prop. GGD to end irrigation", "%", 1, 100, false, TOptionListId::None, 0},
};
// clang-format on

// Soil inputs, in declaration order.
// clang-format off
const TInputRow<TSoilToolboxes> kSoilRows[] = {
    {&TSoilToolboxes::HorizonCount, "HorizonCount", "Number of Horizons", "", 2, 10, false, TOptionListId::None, kNoSensitivity},
    {&TSoilToolboxes::SoilCaptions, "SoilCaptions", "", "", 0, 0, false, TOptionListId::None, 0},
    {&TSoilToolboxes::LayerDepth, "LayerDepth", "Layer Depth (Cumulative)", "mm", 1, 20000, false, TOptionListId::None, 0},
    {&TSoilToolboxes::InSituAirDryMoist, "InSituAirDryMoist", "Air dry moisture", "%Vol", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::WiltingPoint, "WiltingPoint", "Wilting point", "%Vol", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::FieldCapacity, "FieldCapacity", "Field capacity", "%Vol", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::SatWaterCont, "SatWaterCont", "Sat. water content", "%Vol", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::PAWC, "PAWC", "Plant-available water", "mm", 0, 1000, false, TOptionListId::None, kOutsideLists|kNoSensitivity},
    {&TSoilToolboxes::MaxDailyDrainRate, "MaxDailyDrainRate", "Maximum drainage from layer", "mm/day", 0, 1000, false, TOptionListId::None, 0},
    {&TSoilToolboxes::MaxDailyDrainVolume, "MaxDailyDrainVolume", "Maximum drainable water", "mm", 0, 1000, false, TOptionListId::None, kOutsideLists|kNoSensitivity},
    {&TSoilToolboxes::BulkDensity, "BulkDensity", "Bulk density", "g/cm^3", 0, 5, true, TOptionListId::None, 0},
    {&TSoilToolboxes::Stage2SoilEvap_Cona, "Stage2SoilEvap_Cona", "Stage 2 evap., Cona", "mm/day^0.5", 0, 20, true, TOptionListId::None, 0},
    {&TSoilToolboxes::Stage1SoilEvap_U, "Stage1SoilEvap_U", "Stage 1 evap. limit, U", "mm", 0, 20, true, TOptionListId::None, 0},
    {&TSoilToolboxes::RunoffCurveNumber, "RunoffCurveNumber", "Runoff curve no.(bare soil)", "", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::RedInCNAtFullCover, "RedInCNAtFullCover", "CN Reduction 100% cover", "", 0, 30, true, TOptionListId::None, 0},
    {&TSoilToolboxes::MaxRedInCNDueToTill, "MaxRedInCNDueToTill", "CN Reduction - Tillage", "", 0, 30, true, TOptionListId::None, 0},
    {&TSoilToolboxes::RainToRemoveRough, "RainToRemoveRough", "Rainfall to 0 roughness", "mm", 0, 1000, true, TOptionListId::None, 0},
    {&TSoilToolboxes::USLE_K, "USLE_K", "USLE K factor", "metric", 0, 1, false, TOptionListId::None, 0},
    {&TSoilToolboxes::USLE_P, "USLE_P", "USLE P factor", "", 0, 1, false, TOptionListId::None, 0},
    {&TSoilToolboxes::FieldSlope, "FieldSlope", "Field slope", "%", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::SlopeLength, "SlopeLength", "Slope length", "m", 0, 1000, false, TOptionListId::None, 0},
    {&TSoilToolboxes::RillRatio, "RillRatio", "Rill/interrill ratio", "(0-1)", 0, 1, true, TOptionListId::None, 0},
    {&TSoilToolboxes::SoilCrack, "SoilCrack", "Soil cracking", "", 0, 0, false, TOptionListId::None, 0},
    {&TSoilToolboxes::MaxInfiltIntoCracks, "MaxInfiltIntoCracks", "Max crack infilt.", "mm", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::SedDelivRatio, "SedDelivRatio", "Sediment Delivery Ratio", "(0-1)", 0.001, 1, false, TOptionListId::None, 0},
    {&TSoilToolboxes::OrganicCarbon, "OrganicCarbon", "Organic Carbon", "%", 0, 100, false, TOptionListId::None, 0},
    {&TSoilToolboxes::CarbonNitrogenRatio, "CarbonNitrogenRatio", "Carbon Nitrogen Ratio", "", 0, 1000000, false, TOptionListId::None, 0},
    {&TSoilToolboxes::NitrateMineralisationCoefficient, "NitrateMineralisationCoefficient", "Nitrogen Mineralisation Coefficient", "", -100000, 100000, false, TOptionListId::None, 0},
};
// clang-format on

// Tillage inputs, in declaration order.
// clang-format off
const TInputRow<TTillageToolboxes> kTillageRows[] = {
    {&TTillageToolboxes::TillageFormat, "TillageFormat", "Tillage format", "", 0, 0, false, TOptionListId::TillageFormatList, 0},
    {&TTillageToolboxes::PrimaryTillType, "PrimaryTillType", "Tillage type", "", 0, 0, false, TOptionListId::TillageTypeList, 0},
    {&TTillageToolboxes::PrimaryCropResMultiplier, "PrimaryCropResMultiplier", "Crop-residue multiplier", "ratio", 0, 1, false, TOptionListId::None, 0},
    {&TTillageToolboxes::PrimaryRoughnessRatio, "PrimaryRoughnessRatio", "Roughness ratio", "ratio", 0, 1, false, TOptionListId::None, 0},
    {&TTillageToolboxes::StartTillWindow, "StartTillWindow", "Start tillage window", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::EndTillWindow, "EndTillWindow", "End tillage window", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::PrimaryTillDate, "PrimaryTillDate", "Tillage date 1", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::SecondaryTillDate1, "SecondaryTillDate1", "Tillage date 2", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::SecondaryTillDate2, "SecondaryTillDate2", "Tillage date 3", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::SecondaryTillDate3, "SecondaryTillDate3", "Tillage date 4", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::PrimaryTillageDates, "PrimaryTillageDates", "Tillage Dates", "", 0, 0, false, TOptionListId::None, 0},
    {&TTillageToolboxes::RainForPrimaryTill, "RainForPrimaryTill", "Accumulated rainfall for tillage", "mm", 0, 1000, false, TOptionListId::None, 0},
    {&TTillageToolboxes::NoDaysToTotalRain, "NoDaysToTotalRain", "Number of days to total rain", "days", 1, 10000, false, TOptionListId::None, 0},
    {&TTillageToolboxes::MinDaysBetweenTills, "MinDaysBetweenTills", "Minimum number of days between tillage", "days", 1, 10000, false, TOptionListId::None, 0},
};
// clang-format on

// Pesticide inputs, in declaration order.
// clang-format off
const TInputRow<TPesticideToolboxes> kPesticideRows[] = {
    {&TPesticideToolboxes::PestApplicationTiming, "PestApplicationTiming", "Application Timing", "", 0, 0, false, TOptionListId::PestApplicationTimingList, 0},
    {&TPesticideToolboxes::PesticideDatesAndRates, "PesticideDatesAndRates", "Dates & Rates(l/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::TriggerGGDFirst, "TriggerGGDFirst", "Trigger first spray", "GGD", 1, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::TriggerGGDSubsequent, "TriggerGGDSubsequent", "Trigger subsequent sprays ", "GGD", 1, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::TriggerDaysFirst, "TriggerDaysFirst", "Trigger first spray", "days", 1, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::TriggerDaysSubsequent, "TriggerDaysSubsequent", "Trigger subsequent sprays", "days", 1, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::CritPestConc, "CritPestConc", "Critical Pest Concentration", "ug/l", 0, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::ConcActiveIngred, "ConcActiveIngred", "Concentration of active ingredient ", "g/L", 0, 10000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::ProductRate, "ProductRate", "Product rate", "l/ha", 0, 1000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::SubsequentProductRate, "SubsequentProductRate", "Subsequent Product rate", "l/ha", 0, 1000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::PestEfficiency, "PestEfficiency", "Application efficiency", "%", 0, 100, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::HalfLife, "HalfLife", "Half-life (Soil)", "days", 1, 5000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::RefTempHalfLifeSoil, "RefTempHalfLifeSoil", "Reference Temperature for Half-life (Soil)", "oC", 0, 50, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::HalfLifeVeg, "HalfLifeVeg", "Half-life (Veg)", "days", 1, 5000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::RefTempHalfLifeVeg, "RefTempHalfLifeVeg", "Reference Temperature for Half-life (Veg)", "oC", 0, 50, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::HalfLifeStubble, "HalfLifeStubble", "Half-life (Stubble)", "days", 1, 5000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::RefTempHalfLifeStubble, "RefTempHalfLifeStubble", "Reference Temperature for Half-life (Stubble)", "oC", 0, 50, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::DegradationActivationEnergy, "DegradationActivationEnergy", "Degradation Activation Energy", "J/mol", 5000, 100000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::MixLayerThickness, "MixLayerThickness", "Mixing layer thickness", "mm", 1, 100, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::SorptionCoefficient, "SorptionCoefficient", "Sorption Coefficient ", "", 0.001, 1000000, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::ExtractCoefficient, "ExtractCoefficient", "Extraction Coefficient ", "", 0.001, 100, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::CoverWashoffFraction, "CoverWashoffFraction", "Cover washoff fraction", "", 0, 1, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::BandSpraying, "BandSpraying", "Band Spraying (%)", "", 0, 100, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::ApplicationDate, "ApplicationDate", "Application Date", "", 0, 0, false, TOptionListId::None, 0},
    {&TPesticideToolboxes::PestApplicationPosition, "PestApplicationPosition", "Application Position", "", 0, 0, false, TOptionListId::PestApplicationPositionList, 0},
};
// clang-format on

// Irrigation and ring-tank inputs, in declaration order.
// clang-format off
const TInputRow<TIrrigationToolboxes> kIrrigationRows[] = {
    {&TIrrigationToolboxes::IrrigationFormat, "IrrigationFormat", "Irrigation Scheduling", "", 0, 0, false, TOptionListId::IrrigationFormatList, 0},
    {&TIrrigationToolboxes::IrrigationRunoffOptions, "IrrigationRunoffOptions", "Runoff Options", "", 0, 0, false, TOptionListId::IrrigationRunoffList, 0},
    {&TIrrigationToolboxes::IrrigationEvaporationOptions, "IrrigationEvaporationOptions", "Evaporation Options", "", 0, 0, false, TOptionListId::IrrigationEvaporationList, 0},
    {&TIrrigationToolboxes::IrrigationEvaporationProportion, "IrrigationEvaporationProportion", "Irrig Evap/spray Drift Prop", "%", 0, 100, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationDates, "IrrigationDates", "Irrigation Dates", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationRunoffSequence, "IrrigationRunoffSequence", "Irrigation Runoff", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::AdditionalInflowDateSequences, "AdditionalInflowDateSequences", "Additional inflows", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::StartIrrigationWindow, "StartIrrigationWindow", "Start of irrigation window", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::EndIrrigationWindow, "EndIrrigationWindow", "End of irrigation window", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationAmount, "IrrigationAmount", "Fixed Amount", "mm", 0, 10000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationRunoffProportion1, "IrrigationRunoffProportion1", "Runoff Proportion (first irrigation)", "%", 0, 100, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationRunoffProportion2, "IrrigationRunoffProportion2", "Runoff Proportion (later irrigations)", "%", 0, 100, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationBufferPeriod, "IrrigationBufferPeriod", "Min days between irrigations", "days", 0, 10000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::TargetAmountOptions, "TargetAmountOptions", "Target Amount", "", 0, 0, false, TOptionListId::TargetAmountList, 0},
    {&TIrrigationToolboxes::SWDToIrrigate, "SWDToIrrigate", "SWD to trigger Irrigation", "mm", 0, 1000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::tbIrrigationCoverEffects, "tbIrrigationCoverEffects", "Cover Effects", "", 0, 0, false, TOptionListId::IrrigationCoverEffectsList, 0},
    {&TIrrigationToolboxes::Ponding, "Ponding", "Use Ponding", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::UseRingTank, "UseRingTank", "Use Ring-Tank", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RingTankDepth, "RingTankDepth", "Ring-Tank Depth", "m", 0, 1000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RingTankArea, "RingTankArea", "Ring-Tank Area", "ha", 0, 9999999, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::CatchmentArea, "CatchmentArea", "Catchment Area", "ha", 0, 99999999, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigatedArea, "IrrigatedArea", "Irrigated Area", "ha", 0, 99999999, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::AdditionalInflowFormat, "AdditionalInflowFormat", "Additional Inflow Format", "", 0, 0, false, TOptionListId::AdditionalInflowFormatList, 0},
    {&TIrrigationToolboxes::AdditionalInflow, "AdditionalInflow", "Additional Inflow", "ML/day", 0, 99999999, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RunoffCaptureRate, "RunoffCaptureRate", "Runoff Capture Rate", "ML/day", 0, 1000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RingTankSeepage, "RingTankSeepage", "Ring-Tank Seepage", "mm/day", 0, 1000, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RingTankEvapCoeficient, "RingTankEvapCoeficient", "Evaporation Coefficient", "fraction", 0, 10, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::IrrigationDeliveryEfficiency, "IrrigationDeliveryEfficiency", "IrrigaitonDelivery Efficiency", "%", 0, 100, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::CapactityAtReset, "CapactityAtReset", "Capactity at Reset", "%", 0, 100, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::RingTankResetDate, "RingTankResetDate", "Ring Tank Reset Date", "", 0, 0, false, TOptionListId::None, 0},
    {&TIrrigationToolboxes::ResetRingTank, "ResetRingTank", "Reset Ring Tank", "", 0, 0, false, TOptionListId::None, 0},
};
// clang-format on

// Phosphorus inputs, in declaration order.
// clang-format off
const TInputRow<TPhosphorusToolboxes> kPhosphorusRows[] = {
    {&TPhosphorusToolboxes::ColwellP, "ColwellP", "ColwellP", "mg/kg", 0, 1000, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::TotalPConc, "TotalPConc", "Total P Concentration", "mg/kg", 0, 2500, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::ClayPercentage, "ClayPercentage", "Percentage Clay", "%", 0, 100, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::EnrichmentRatio, "EnrichmentRatio", "P Enrichment Ratio", "", 0.5, 10, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::PEnrichmentConstant, "PEnrichmentConstant", "CREAMS Enrichment Constant", "", 1, 5, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::DissolvedPOption, "DissolvedPOption", "Dissolved P Methodology", "", 0, 0, false, TOptionListId::DissolvedPMethodList, 0},
    {&TPhosphorusToolboxes::PEnrichmentOption, "PEnrichmentOption", "Total P Enrichment Options", "", 0, 0, false, TOptionListId::PEnrichmentList, 0},
    {&TPhosphorusToolboxes::DissolvePCoefficient, "DissolvePCoefficient", "Dissolved P Coefficient", "", 0.001, 0.015, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::PBI, "PBI", "Phosphorus Buffing Index", "", 1, 1000, false, TOptionListId::None, 0},
    {&TPhosphorusToolboxes::DissolvedPCategory, "DissolvedPCategory", "Dissolved P Category", "", 0, 0, false, TOptionListId::DissolvedPCategoryList, 0},
};
// clang-format on

// Nitrate inputs, in declaration order.
// clang-format off
const TInputRow<TNitratesToolboxes> kNitratesRows[] = {
    {&TNitratesToolboxes::DissolvedNinRunoffOptions, "DissolvedNinRunoffOptions", "Dissolved N in Runoff Options", "", 0, 0, false, TOptionListId::NitrogenSourceList, 0},
    {&TNitratesToolboxes::Nk, "Nk", "k (soil water/runoff mixing factor)", "", -1000, 10000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::Ncv, "Ncv", "cv (soil water/runoff curvature factor)", "", -1000, 1000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NAlpha, "NAlpha", "Alpha (Dissolved N calibration factor)", "", -1000, 1000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NDepthTopLayer1, "NDepthTopLayer1", "Depth of top layer (for N movement)", "mm", 0, 10000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NitrateSourceDataRunoff, "NitrateSourceData", "Source Data File", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateTimeseriesRunoff, "SoilNitrateTimeseries", "N03 N Store in top layer (kg/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLevelsRunoff, "SoilNitrateLevels", "N03 N Store in top layer (kg/ha)", "", 0, 0, true, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLoadWeighting1, "SoilNitrateLoadWeighting1", "N03 N Store Scaling Factor", "", 0, 10000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::DissolvedNinLeachingOptions, "DissolvedNinLeachingOptions", "Dissolved N in Leaching Options", "", 0, 0, false, TOptionListId::NitrogenSourceList, 0},
    {&TNitratesToolboxes::NitrateLeachingEfficiency, "NitrateLeachingEfficiency", "Nitrate Leaching Efficiency", "(0-1)", 0, 1, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NitrateSourceDataLeaching, "NitrateSourceData", "Source Data File", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::DepthBottomLayer, "DepthBottomLayer", "Depth of bottom layer (for N movement)", "", 0, 100000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateTimeseriesLeaching, "SoilNitrateTimeseries", "N03 N Store in bottom layer (kg/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLevelsLeaching, "SoilNitrateLevels", "N03 N Store in bottom layer (kg/ha)", "", 0, 0, true, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLoadWeighting2, "SoilNitrateLoadWeighting2", "N03 N Store Scaling Factor", "", 0, 10000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::ParticulateNinRunoffOptions, "ParticulateNinRunoffOptions", "Particulate N in Runoff Options", "", 0, 0, false, TOptionListId::NitrogenSourceList, 0},
    {&TNitratesToolboxes::NDepthTopLayer2, "NDepthTopLayer2", "Depth of top layer (for N movement)", "mm", 0, 10000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NEnrichmentRatio, "NEnrichmentRatio", "N Enrichment Ratio", "", 0.00000001, 10000000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::NBeta, "NBeta", "Beta (Particulate N calibration factor)", "", -1000, 1000, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLevelsParticulate, "SoilNitrateLevels", "Soil Nitrate Loads", "", 0, 0, true, TOptionListId::None, 0},
    {&TNitratesToolboxes::NitrateSourceDataParticulate, "NitrateSourceData", "Source Data", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::InorganicNitrateNTimeseries, "InorganicNitrateNTimeseries", "Inorganic Nitrate N (top layer) (kg/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::InorganicAmmoniumNTimeseries, "InorganicAmmoniumNTimeseries", "Inorganic Ammonium N (top layer) (kg/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::OrganicNTimeseries, "OrganicNTimeseries", "Organic N (top layer) (kg/ha)", "", 0, 0, false, TOptionListId::None, 0},
    {&TNitratesToolboxes::SoilNitrateLoadWeighting3, "SoilNitrateLoadWeighting3", "Organic N Store Scaling Factor", "", 0, 10000, false, TOptionListId::None, 0},
};
// clang-format on

// Solute inputs, in declaration order.
// clang-format off
const TInputRow<TSolutesToolboxes> kSolutesRows[] = {
    {&TSolutesToolboxes::InitialStartingConditionsOptions, "InitialStartingConditionsOptions", "Initial Solute Concentations", "", 0, 0, false, TOptionListId::InitialSoluteConditionsList, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc1, "InitialSoilSoluteConc1", "Layer 1 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc2, "InitialSoilSoluteConc2", "Layer 2 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc3, "InitialSoilSoluteConc3", "Layer 3 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc4, "InitialSoilSoluteConc4", "Layer 4 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc5, "InitialSoilSoluteConc5", "Layer 5 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc6, "InitialSoilSoluteConc6", "Layer 6 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc7, "InitialSoilSoluteConc7", "Layer 7 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc8, "InitialSoilSoluteConc8", "Layer 8 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc9, "InitialSoilSoluteConc9", "Layer 9 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConc10, "InitialSoilSoluteConc10", "Layer 10 Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::InitialSoilSoluteConcDefault, "InitialSoilSoluteConcDefault", "Default Layer Conc.", "mg/kg(soil)", 0, 100000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::SoluteRainfallConcentration, "SoluteRainfallConcentration", "Solute Rainfall Concentration", "mg/L(rain)", 0, 1000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::SoluteIrrigaitonConcentration, "SoluteIrrigaitonConcentration", "Solute Irrigation Concentration", "mg/L(irrig)", 0, 1000, false, TOptionListId::None, 0},
    {&TSolutesToolboxes::SoluteMixingCoefficient, "SoluteMixingCoefficient", "Solute Mixing Coefficient", "", 0, 1, false, TOptionListId::None, 0},
};
// clang-format on

// Model options and soil-water resets, in declaration order.
// clang-format off
const TInputRow<TModelOptionsToolboxes> kModelOptionsRows[] = {
    {&TModelOptionsToolboxes::ResetSoilWater, "ResetSoilWater", "Reset soil water at defined date", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::ResetDateForSoilWater, "ResetDateForSoilWater", "Date to reset soil water", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::PercentPAWCAtDate, "PercentPAWCAtDate", "Percentage PAWC at defined date", "%", 0, 100, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::ResetResidueMass, "ResetResidueMass", "Reset residue mass at defined date", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::ResetDateForResidue, "ResetDateForResidue", "Date to reset residue", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::CropResResetValue, "CropResResetValue", "Crop residue reset value (kg/ha)", "", 0, 100000, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::InitialPAWC, "InitialPAWC", "PAWC factor at start of simulation (fraction)", "", 0, 1, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::UpdateSWAfterPlanting, "UpdateSWAfterPlanting", "Reset soil water at planting", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::PercentPAWCAtPlanting, "PercentPAWCAtPlanting", "Percentage PAWC at planting", "%", 0, 100, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::CalculateLateralFlow, "CalculateLateralFlow", "Calculate Lateral Flow ", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::IgnoreCropDeath, "IgnoreCropDeath", "Ignore Crop Death", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_DryMatter, "Use_VELDRAN_DryMatter", "Use VELDRAN dry matter fn", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_GCovEqn, "Use_VELDRAN_GCovEqn", "Use VELDRAN ground-cover fn", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_PotSE, "Use_VELDRAN_PotSE", "Use VELDRAN soil evap fn", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_DLAI, "Use_VELDRAN_DLAI", "Use VELDRAN leaf area fn", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_Residue, "Use_VELDRAN_Residue", "Use VELDRAN residue fn", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_USLE_LSFactor, "Use_VELDRAN_USLE_LSFactor", "Use VELDRAN USLE LSFactor", "", 0, 0, false, TOptionListId::None, 0},
    {&TModelOptionsToolboxes::Use_VELDRAN_CN, "Use_VELDRAN_CN", "Use VELDRAN CN fn", "", 0, 0, false, TOptionListId::None, 0},
};
// clang-format on

struct TMaker
{
    // Each Make overload turns one table row into a descriptor of one kind and stores it in the
    // member it is given. DefineInputs fills this struct with the braces {registry, list}, so the
    // order of the two fields matters: registry first, list second. The registry is held by
    // reference and has to outlive the maker, which holds because a maker lives only for one
    // DefineInputs call.
    TVeldranInputModule& Registry;
    // The category list that the Create calls receive. The maker does not own it. Only the
    // per-layer overload ever passes something else, a null list, for rows flagged kOutsideLists.
    TToolboxList* List;

    // The compiler picks the overload from the type of the member, not from anything written in
    // the row. The parameter is a non-const reference, so a unique_ptr to a derived descriptor
    // cannot convert to the TCustomToolbox overload: each member type matches exactly one Make.
    // The row is taken as const auto& so that the same overload serves the rows of every group,
    // whose types differ by G.
    void Make(std::unique_ptr<TIntToolbox>& m, const auto& r) const
    {
        // Rows keep their limits as double for all kinds, so they are cut to int here. The cast
        // drops a fraction, turning 0.1 into 0, and a value outside the range of int would be
        // undefined. The largest limit in the tables, 999999999, still fits a 32-bit int, whose
        // maximum is 2147483647. Give integer members whole limits within that range.
        m = Registry.CreateIntToolbox(List, QString::fromUtf8(r.Caption), static_cast<int>(r.Lower),
                                      static_cast<int>(r.Upper), QString::fromUtf8(r.Units), r.Hidden,
                                      QString::fromUtf8(r.Key));
    }
    // Real-valued inputs. Changing a member between unique_ptr<TIntToolbox> and
    // unique_ptr<TDoubleToolbox> in its group is enough to move its row to the other overload. The
    // row itself still compiles, so check its limits when doing that.
    void Make(std::unique_ptr<TDoubleToolbox>& m, const auto& r) const
    {
        // The limits pass through as doubles and keep their fractions: a range of 0.001 to 0.015
        // stays as written, while the integer overload would make both ends 0. Caption, units and
        // key are all QString arguments, so the compiler would not notice if two of them were
        // swapped.
        m = Registry.CreateDoubleToolbox(List, QString::fromUtf8(r.Caption), r.Lower, r.Upper,
                                         QString::fromUtf8(r.Units), r.Hidden, QString::fromUtf8(r.Key));
    }
    // Per-layer inputs. The row carries one lower and one upper limit, and that single pair is
    // what the registry receives for the whole descriptor; there is no place in a row for limits
    // that differ from layer to layer.
    void Make(std::unique_ptr<TDoubleVectorToolbox>& m, const auto& r) const
    {
        // This is the only place that reads kOutsideLists. Flags of 3, which is
        // kOutsideLists|kNoSensitivity, give 3 & 1 = 1 and so a null list; flags of 0 or of 2 give
        // 0 and the category's list. On a member of another kind the flag would change nothing,
        // because the other overloads pass List without looking at it.
        m = Registry.CreateVectorToolbox((r.Flags & kOutsideLists) ? nullptr : List,
                                         QString::fromUtf8(r.Caption), r.Lower, r.Upper,
                                         QString::fromUtf8(r.Units), r.Hidden, QString::fromUtf8(r.Key));
    }
    // Choice inputs. The row holds only the id of its option list, so several rows can offer the
    // same choices by naming the same id, as the three nitrate rows with NitrogenSourceList do.
    void Make(std::unique_ptr<TOptionsToolbox>& m, const auto& r) const
    {
        // The id is exchanged for the list while the row is being made. No other overload reads
        // Options, so the None in the rows of other kinds is never looked up. A row for a choice
        // has to name a real list, and a new list needs its own id before a row can use it.
        m = Registry.CreateOptionsToolbox(List, QString::fromUtf8(r.Caption),
                                          Registry.GetOptionList(r.Options), r.Hidden,
                                          QString::fromUtf8(r.Key));
    }
    // On/off inputs. The limits, the units and the option id of such a row are not read, so the
    // zeros and the empty text in those columns only fill the row.
    void Make(std::unique_ptr<TBooleanOptionsToolbox>& m, const auto& r) const
    {
        // Caption and key are both text and stand on either side of the hidden flag. Exchanging
        // them would still compile, and the descriptor would then carry the key as its caption.
        m = Registry.CreateBooleanToolbox(List, QString::fromUtf8(r.Caption), r.Hidden,
                                          QString::fromUtf8(r.Key));
    }
    // Single dates. The 0, 0 in the limit columns of a date row is not a range: neither number
    // reaches the registry, and writing other numbers there would not restrict the date.
    void Make(std::unique_ptr<TDateToolbox>& m, const auto& r) const
    {
        // The texts in the rows are plain char pointers to UTF-8 literals and are decoded each
        // time a descriptor is made. A caption with characters outside ASCII therefore works as
        // long as the source is saved and compiled as UTF-8.
        m = Registry.CreateDateToolbox(List, QString::fromUtf8(r.Caption), r.Hidden,
                                       QString::fromUtf8(r.Key));
    }
    // Lists of dates. This kind differs from the single date only in the member's type, so a row
    // looks the same for both, and the declaration in the group decides whether one date or a
    // series is made.
    void Make(std::unique_ptr<TDateVectorToolbox>& m, const auto& r) const
    {
        // As with the other kinds, the new descriptor is complete before the assignment, and a
        // descriptor the member held until then is destroyed by it. Pointers taken from the member
        // earlier do not survive a second run of the definer.
        m = Registry.CreateDateVectorToolbox(List, QString::fromUtf8(r.Caption), r.Hidden,
                                             QString::fromUtf8(r.Key));
    }
    // Inputs that refer to input data. Like the dates and the switches, they take only caption,
    // hidden flag and key from the row.
    void Make(std::unique_ptr<TInputDataToolbox>& m, const auto& r) const
    {
        // Units are not passed on for this kind. A unit that the user should see has to be part of
        // the caption, as in "N03 N Store in top layer (kg/ha)".
        m = Registry.CreateInputDataToolbox(List, QString::fromUtf8(r.Caption), r.Hidden,
                                            QString::fromUtf8(r.Key));
    }
    // Chosen only for members declared as unique_ptr<TCustomToolbox> itself. It makes a descriptor
    // that has a caption and a key but no value range, units or options.
    void Make(std::unique_ptr<TCustomToolbox>& m, const auto& r) const
    {
        // The hidden flag is not an argument here, so the Hidden column has no effect on a row of
        // this kind. An empty caption is passed on as an empty string.
        m = Registry.CreateCaptionToolbox(List, QString::fromUtf8(r.Caption), QString::fromUtf8(r.Key));
    }
};

// Makes the descriptors of `rows`, in order, into `list` and the members of `group`.
template <class G, size_t N>
void DefineInputs(TVeldranInputModule& registry, G& group, TToolboxList* list, const TInputRow<G> (&rows)[N])
{
    // The table is taken as a reference to an array, so its length N comes from the table and no
    // count has to be kept in step when rows are added. G is deduced from both the group and the
    // table, so a table paired with the wrong group does not compile. The list has no such tie:
    // passing another category's list would compile and put the descriptors there.
    const TMaker maker{registry, list};
    // Rows are made strictly from top to bottom, so moving a row in a table changes the order in
    // which its descriptor is created. Each member should be named by one row only: a second row
    // for it would replace the first descriptor and destroy it. A member that no row names stays
    // null.
    for (const TInputRow<G>& row : rows) {
        // Visiting the variant recovers the exact pointer-to-member type. For a row whose member
        // is a unique_ptr<TDateToolbox>, group.*member is that very unique_ptr, so the date
        // overload runs and fills it in place. The lambda is compiled for all nine alternatives of
        // TMemberRef, so a new descriptor kind needs both an alternative there and a Make overload
        // here; with only the alternative, this line does not compile.
        std::visit([&](auto member) { maker.Make(group.*member, row); }, row.Member);
        // This must come after the visit, because the member is empty until Make has filled it and
        // the pointer is used without a null test. HorizonCount has flags 2, so 2 & 2 is nonzero
        // and sensitivity is switched off; PAWC has 3, and 3 & 2 is nonzero too. A row with flags
        // 0 keeps whatever setting its descriptor was created with.
        if (row.Flags & kNoSensitivity)
            ToolboxOf(group, row.Member)->SetSensitivityEnabled(false);
    }
}

} // namespace

// Fills the Planting group and the planting list. It has to run before CreateVegetationParameters,
// which adds the contents of the planting list to its own.
void TVeldranInputModule::CreatePlantingParameters()
{
    // The object is passed twice in effect: as the registry whose Create calls make the
    // descriptors, and through Planting as the group whose members own them. Mind the units when
    // changing limits in this table: MinYearsBetweenSowing is captioned and limited in months
    // ("mths") in spite of its name, so a two-year rest is 24.
    DefineInputs(*this, Planting, GetPlantingParameters(), kPlantingRows);
}

// Fills the Vegetation group, then extends the vegetation list with the planting descriptors.
// Those remain owned by the members of Planting, so the same descriptor is reachable through both
// lists, and a change made through one is seen through the other.
void TVeldranInputModule::CreateVegetationParameters()
{
    // The vegetation rows go in first and the planting entries follow them: 43 rows here, then the
    // 25 of the planting table. The addition below takes the planting list as it stands at that
    // moment, so planting descriptors made later would be absent from the vegetation list. Code
    // that walks both lists meets each planting input twice.
    DefineInputs(*this, Vegetation, GetVegetationParameters(), kVegetationRows);
    // The planting inputs are vegetation inputs too; they keep their planting index.
    GetVegetationParameters()->append(*GetPlantingParameters());
}

// Fills the Soil group. The three rows with flags other than 0 are all in this table:
// HorizonCount, PAWC and MaxDailyDrainVolume, which are barred from sensitivity analysis.
void TVeldranInputModule::CreateSoilParameters()
{
    // PAWC and MaxDailyDrainVolume also carry kOutsideLists, which the per-layer overload answers
    // with a null list. Code that needs them has to go through the members of Soil, since walking
    // the soil list will not find a descriptor made that way. The table still has to name them, or
    // their members would stay null.
    DefineInputs(*this, Soil, GetSoilParameters(), kSoilRows);
}

// Fills the Tillage group. The fixed dates and the rainfall trigger are made together whatever
// tillage format is later chosen, so the members named in the table exist for every format.
void TVeldranInputModule::CreateTillageParameters()
{
    // The numbers in the date captions run one ahead of those in the member names: PrimaryTillDate
    // is "Tillage date 1", SecondaryTillDate1 is "Tillage date 2" and SecondaryTillDate3 is
    // "Tillage date 4". Look for a date by its key or member when tracing a problem from the
    // screen to the code.
    DefineInputs(*this, Tillage, GetTillageParameters(), kTillageRows);
}

// Fills the Pesticide group with one set of descriptors. The timing choice does not decide which
// of them are made: the triggers by GGD and those by days both exist afterwards.
void TVeldranInputModule::CreatePesticideParameters()
{
    // Captions do not identify a row in this table. TriggerGGDFirst and TriggerDaysFirst are both
    // "Trigger first spray" and differ in key and units, GGD against days. The half-lives for
    // soil, vegetation and stubble each have a reference temperature of their own, so a change to
    // the range of one, 1 to 5000 days or 0 to 50 oC, usually concerns three rows.
    DefineInputs(*this, Pesticide, GetPesticideParameters(), kPesticideRows);
}

// Fills the Phosphorus group. The choices for the dissolved and the enrichment method are made
// along with the values, so all of them are present from the start.
void TVeldranInputModule::CreatePhosphorusParameters()
{
    // Some ranges here are narrow and fractional, such as 0.001 to 0.015 for DissolvePCoefficient
    // and 0.5 to 10 for EnrichmentRatio. They depend on the member being a real-valued kind; as an
    // integer, the first would shrink to 0 to 0 and the second would start at 0.
    DefineInputs(*this, Phosphorus, GetPhosphorusParameters(), kPhosphorusRows);
}

// Fills the Nitrates group, which covers dissolved N in runoff, dissolved N in leaching and
// particulate N in runoff. Each of the three has its own choice of method and its own members,
// even where the inputs look alike.
void TVeldranInputModule::CreateNitratesParameters()
{
    // Keys are not unique in this table. NitrateSourceData and SoilNitrateLevels each name three
    // members and SoilNitrateTimeseries two, so the 26 rows have only 21 different keys. A lookup
    // by key alone cannot tell the runoff, leaching and particulate descriptors apart; use the
    // members, whose names end in Runoff, Leaching or Particulate. Making the keys unique would
    // change what every user of these keys sees.
    DefineInputs(*this, Nitrates, GetNitratesParameters(), kNitratesRows);
}

// Fills the Solutes group. The concentrations per layer are ten separate members with a row each,
// not one per-layer descriptor, so they can be hidden, limited or varied one by one.
void TVeldranInputModule::CreateSolutesParameters()
{
    // The ten layer rows match the upper limit of 10 that the soil table sets for HorizonCount.
    // Raising that limit to 12 would leave layers 11 and 12 without a concentration row, so both
    // tables and the Solutes group would have to change together. All ten rows and the default use
    // the same range, 0 to 100000 mg/kg of soil.
    DefineInputs(*this, Solutes, GetSolutesParameters(), kSolutesRows);
}

// Fills the Irrigation group. The ring-tank inputs belong to the same group and list as the
// irrigation inputs, so there is no separate definer to call for them, and they are made even when
// no ring tank is used.
void TVeldranInputModule::CreateIrrigationParameters()
{
    // Shares are not all on one scale here. Runoff proportions, delivery efficiency and
    // CapactityAtReset are percentages from 0 to 100, while RingTankEvapCoeficient is a fraction
    // from 0 to 10, so a factor of 0.7 is entered as 0.7 and not as 70. Areas are in ha and flows
    // in ML/day, but the seepage is a depth in mm/day.
    DefineInputs(*this, Irrigation, GetIrrigationParameters(), kIrrigationRows);
}

// Fills the ModelOptions group: the resets of soil water and residue, the starting water content
// and the switches for the model's alternative functions. Each reset date has a row of its own
// next to the switch it belongs to, and both are made whether or not the reset is used.
void TVeldranInputModule::CreateModelOptionsParameters()
{
    // Soil water is given on two scales in this table: InitialPAWC is a fraction from 0 to 1,
    // while PercentPAWCAtDate and PercentPAWCAtPlanting run from 0 to 100. Half-full is 0.5 in the
    // first and 50 in the others. InitialPAWC and CropResResetValue state their unit in the
    // caption and leave the units column empty, so code that shows the units finds none for them.
    DefineInputs(*this, ModelOptions, GetModelOptionsParameters(), kModelOptionsRows);
}

} // namespace qy
