// Descriptions, suggested values and engine code names of the inputs: the
// help texts of the parameter reports, and the names under which the engine
// source refers to the variables a parameter sets (comma text).

#include "registry/CatalogueRows.h"

namespace qy {

using namespace catalogue;

namespace {

// clang-format off
const TTextRow<TPlantingToolboxes> kPlantingDescriptions[] = {
    {&TPlantingToolboxes::SowingDelay,
     "Delay (days) between the day on which all planting conditions are first met and the day "
     "on which the crop is actually sown.  Use it to allow for the time needed to prepare and "
     "sow a paddock."},
    {&TPlantingToolboxes::MinYearsBetweenSowing,
     "Minimum rest period (months) that must pass after a continuous run of rotations of this "
     "crop before the same crop may be planted again.  Set it to 0 to allow the crop to "
     "follow itself without a break."},
};

// Member pointers tie each text to its input, so removing or renaming a member of
// TVegetationToolboxes stops the build. A missing row goes unnoticed: that input simply gets no
// description from here. The compiler joins the pieces of one text with nothing between them, so
// the blank at the end of a piece keeps the words apart, as in "used " before "when the cover".
// Input captions quoted inside a text, such as "Green Cover" or "Prop. grow-season (1st)", are
// plain words and must be edited by hand when a caption changes.
const TTextRow<TVegetationToolboxes> kVegetationDescriptions[] = {
    {&TVegetationToolboxes::CropFactorMatrix,
     "Table of green cover, residue cover and root depth against days after planting, used "
     "when the cover of the vegetation is entered by the user rather than calculated from "
     "leaf area."},
    {&TVegetationToolboxes::UseDefinedCropFactors,
     "Table of crop factors and root depth against days after planting.  The crop factor "
     "multiplies the pan evaporation (or reference evapotranspiration) to give the water use "
     "of the vegetation."},
    {&TVegetationToolboxes::CoverInputOptions,
     "How the green cover, residue cover and root depth of the vegetation are given: "
     "\"User-defined\" uses the table in \"Green Cover\"; \"From data-file\" reads them from "
     "time series of a data file."},
    {&TVegetationToolboxes::CropFactorInputOptions,
     "How the crop factors of the vegetation are given: \"User-defined\" uses the table in "
     "\"Crop Factors\"; \"From data-file\" reads them from a time series of a data file."},
    {&TVegetationToolboxes::EvaporationInputOptions,
     "Which daily evaporation drives the water balance: \"Use EPan\" uses pan evaporation "
     "from the climate file; \"Use ETo if available (FAO56)\" uses the FAO56 reference "
     "evapotranspiration when the climate file provides it and pan evaporation otherwise."},
    {&TVegetationToolboxes::PotMaxLai,
     "Maximum leaf area index (cm^2/cm^2, leaf area per unit ground area) the crop would "
     "reach with no water or temperature stress.  It sets the height of the leaf area curve."},
    {&TVegetationToolboxes::PropGrowSeaForMaxLai,
     "Proportion of the growing season (fraction, 0 to 1) at which the crop reaches its "
     "maximum leaf area index.  Early values suit crops that build leaf area quickly and keep "
     "it; later values suit crops that develop leaf area slowly."},
    {&TVegetationToolboxes::PercentOfMaxLai1,
     "Leaf area (% of the potential maximum LAI) at the first point of the leaf area "
     "development curve.  Together with \"Prop. grow-season (1st)\" it shapes the early "
     "growth of the canopy."},
    {&TVegetationToolboxes::PercentOfGrowSeason1,
     "Stage of the growing season (% of the season) at the first point of the leaf area "
     "development curve.  Together with \"Prop. max LAI (1st)\" it shapes the early growth of "
     "the canopy."},
    {&TVegetationToolboxes::PercentOfMaxLai2,
     "Leaf area (% of the potential maximum LAI) at the second point of the leaf area "
     "development curve.  Together with \"Prop. grow-season (2nd)\" it shapes the later "
     "growth of the canopy."},
    {&TVegetationToolboxes::PercentOfGrowSeason2,
     "Stage of the growing season (% of the season) at the second point of the leaf area "
     "development curve.  Together with \"Prop. max LAI (2nd)\" it shapes the later growth of "
     "the canopy."},
    {&TVegetationToolboxes::SenesenceCoef,
     "Coefficient that sets how quickly the leaf area declines after the maximum leaf area "
     "index has been reached.  Larger values give faster senescence."},
    {&TVegetationToolboxes::DegreeDaysPlantToHarvest,
     "Growing degree days (oC days above the base temperature) needed from planting to "
     "harvest.  The crop is harvested when this total has accumulated."},
    {&TVegetationToolboxes::RadUseEffic,
     "Radiation use efficiency (g/m^2/MJ): the dry matter produced per unit of solar "
     "radiation intercepted by the green canopy, before water and temperature stress are "
     "applied."},
    {&TVegetationToolboxes::HarvestIndex,
     "Harvest index: the proportion of the above-ground dry matter at harvest that is "
     "harvested as yield."},
    {&TVegetationToolboxes::BaseTemp,
     "Base temperature (oC) below which the crop does not develop.  Daily growing degree days "
     "are counted above this temperature."},
    {&TVegetationToolboxes::OptTemp,
     "Optimal temperature (oC) for crop growth.  Growth is reduced as the daily mean "
     "temperature moves away from this value."},
    {&TVegetationToolboxes::MaxRootDepth,
     "Maximum depth (mm) to which the roots can grow.  Roots take water only from the soil "
     "layers they reach."},
    {&TVegetationToolboxes::DailyRootGrowth,
     "Daily increase in root depth (mm per day) after planting, until the maximum root depth "
     "is reached."},
    {&TVegetationToolboxes::WatStressForDeath,
     "Water stress index (0-1) below which a day counts as a day of severe water stress.  The "
     "crop dies when such days follow one another for longer than \"Stress days to death\"."},
    {&TVegetationToolboxes::DaysOfStressToDeath,
     "Number of consecutive days of severe water stress (days) after which the crop dies."},
    {&TVegetationToolboxes::WaterUseEffic,
     "Transpiration efficiency (kg/ha/mm trans): the yield produced per millimetre of water "
     "transpired by the crop, used by the simple transpiration-efficiency crop model."},
    {&TVegetationToolboxes::PanHarvestIndex,
     "Harvest index used by the simple transpiration-efficiency crop model: the proportion of "
     "the dry matter that is harvested as yield."},
    {&TVegetationToolboxes::DaysPlantingToHarvest,
     "Number of days from planting to harvest for the simple crop model and for the "
     "user-defined cover tables."},
    {&TVegetationToolboxes::SWPropForNoStress,
     "Proportion of the plant available water capacity (0-1) above which the crop suffers no "
     "water stress.  Below it the water use of the crop is reduced."},
    {&TVegetationToolboxes::GreenBioMassToCoverFactor,
     "Multiplier that converts the values of the green biomass time series of the data file "
     "into green cover.  Use 1 when the series already holds cover."},
    {&TVegetationToolboxes::CropFactorConversionFactor,
     "Multiplier that converts the values of the crop factor time series of the data file "
     "into crop factors.  Use 1 when the series already holds crop factors."},
    {&TVegetationToolboxes::ResidueBioMassToCoverFactor,
     "Multiplier that converts the values of the residue biomass time series of the data file "
     "into residue cover.  Use 1 when the series already holds cover."},
    {&TVegetationToolboxes::RootBioMassToDepthFactor,
     "Multiplier that converts the values of the root time series of the data file into root "
     "depth (mm).  Use 1 when the series already holds root depth."},
    {&TVegetationToolboxes::MaxAllowTotalCover,
     "Largest total cover (fraction, 0 to 1) of green and residue cover together that the "
     "model allows.  A value below 1 leaves some bare soil, for example where animals trample "
     "the ground."},
    {&TVegetationToolboxes::PanEvapMultiplier,
     "Multiplier applied to the daily pan evaporation before it is used, to adjust pan "
     "readings to the evaporative demand of the site."},
    {&TVegetationToolboxes::MaxResidueLoss,
     "Residue decomposition rate (%/day): the largest share of the crop residue mass lost "
     "each day, under warm and moist conditions."},
    {&TVegetationToolboxes::BiomassAtFullCover,
     "Mass of crop residue (kg/ha) needed to cover the soil surface completely.  Residue "
     "cover rises with residue mass and reaches full cover at this value."},
    {&TVegetationToolboxes::PropGGDEnd,
     "Proportion of the growing degree days to harvest (%) after which irrigation of the crop "
     "stops."},
};

// Eight soil inputs that have a code name have no row here, among them BulkDensity, FieldSlope and
// RillRatio. LayerDepth is described as cumulative: the values 100, 300 and 900 mean layers 100,
// 200 and 600 mm thick, and the figures have to rise. The curve number texts describe a reduction,
// not a new curve number: with a bare-soil value of 80 and a reduction of 20 at full cover, half
// cover takes off 10 and leaves 70.
const TTextRow<TSoilToolboxes> kSoilDescriptions[] = {
    {&TSoilToolboxes::HorizonCount,
     "Number of soil layers (horizons) used to describe the soil profile, from 2 to 10.  Each "
     "layer has its own depth and water contents."},
    {&TSoilToolboxes::LayerDepth,
     "Depth (mm) from the soil surface to the bottom of each layer, as a cumulative depth: "
     "each value must be larger than the one above it."},
    {&TSoilToolboxes::InSituAirDryMoist,
     "Air dry moisture (%Vol): the lowest volumetric water content a layer can reach by "
     "evaporation from the soil surface."},
    {&TSoilToolboxes::WiltingPoint,
     "Wilting point (%Vol): the volumetric water content of a layer below which plants cannot "
     "extract water.  It is the lower limit of plant available water."},
    {&TSoilToolboxes::FieldCapacity,
     "Field capacity (%Vol): the volumetric water content a layer holds after free drainage "
     "has stopped.  It is the upper limit of plant available water."},
    {&TSoilToolboxes::SatWaterCont,
     "Saturated water content (%Vol): the volumetric water content of a layer when all its "
     "pores are filled with water."},
    {&TSoilToolboxes::MaxDailyDrainRate,
     "Maximum amount of water (mm/day) that can drain from a layer to the layer below in one "
     "day when the layer is wetter than field capacity."},
    {&TSoilToolboxes::RunoffCurveNumber,
     "Runoff curve number of the bare, untilled soil (0 to 100).  Higher curve numbers give "
     "more runoff from the same rainfall."},
    {&TSoilToolboxes::RedInCNAtFullCover,
     "Reduction of the runoff curve number when the soil is fully covered by vegetation and "
     "residue.  Cover between none and full reduces the curve number in proportion."},
    {&TSoilToolboxes::MaxRedInCNDueToTill,
     "Largest reduction of the runoff curve number just after tillage, when the soil surface "
     "is roughest.  The reduction fades as rainfall smooths the surface."},
    {&TSoilToolboxes::USLE_K,
     "Soil erodibility factor K of the Universal Soil Loss Equation (metric units): how "
     "easily the soil is detached and carried by rainfall and runoff."},
    {&TSoilToolboxes::USLE_P,
     "Support practice factor P of the Universal Soil Loss Equation (0 to 1): the effect of "
     "conservation practices such as contour cultivation or strip cropping on soil loss.  1 "
     "means no such practice."},
    {&TSoilToolboxes::SlopeLength,
     "Length of the slope (m) from the top of the field to the point where runoff leaves it "
     "or deposition begins.  Used with \"Field slope\" to calculate the slope-length factor "
     "of the soil loss equation."},
    {&TSoilToolboxes::SoilCrack,
     "Whether the soil cracks when it dries, so that part of the rainfall can enter the "
     "cracks and bypass the surface layers."},
};

// The four trigger texts form two pairs, first spray and later sprays, once in growing degree days
// and once in days. The half-lives for soil, vegetation and stubble are each followed by their own
// reference temperature, because a half-life holds only at the temperature it was measured at. At
// that temperature a half-life of 20 days leaves a quarter of the pesticide after 40 days. Row
// order has no effect on the result, so keeping the pairs together only helps the reader.
const TTextRow<TPesticideToolboxes> kPesticideDescriptions[] = {
    {&TPesticideToolboxes::TriggerGGDFirst,
     "Growing degree days for first spray"},
    {&TPesticideToolboxes::TriggerGGDSubsequent,
     "Growing degree days between sprays after the first one (GGD)."},
    {&TPesticideToolboxes::TriggerDaysFirst,
     "Time (days) from planting, or from the start of the fallow, to the first spray."},
    {&TPesticideToolboxes::TriggerDaysSubsequent,
     "Time (days) between sprays after the first one."},
    {&TPesticideToolboxes::CritPestConc,
     "Critical pesticide concentration in runoff (ug/l), for example a water quality "
     "guideline value.  The summary reports how often runoff concentrations exceed it."},
    {&TPesticideToolboxes::ConcActiveIngred,
     "Concentration of the active ingredient in the pesticide product (g/L), as given on the "
     "product label."},
    {&TPesticideToolboxes::PestEfficiency,
     "Application efficiency (%): the share of the applied product that reaches the "
     "vegetation, stubble or soil."},
    {&TPesticideToolboxes::HalfLife,
     "Half-life of the pesticide in the soil (days): the time needed for half of the "
     "pesticide in the soil to degrade, at the reference temperature."},
    {&TPesticideToolboxes::RefTempHalfLifeSoil,
     "Reference temperature (oC) at which the half-life in the soil was measured.  The model "
     "adjusts the degradation rate for the daily temperature."},
    {&TPesticideToolboxes::HalfLifeVeg,
     "Half-life of the pesticide on the vegetation (days): the time needed for half of the "
     "pesticide on the plants to dissipate, at the reference temperature."},
    {&TPesticideToolboxes::RefTempHalfLifeVeg,
     "Reference temperature (oC) at which the half-life on the vegetation was measured."},
    {&TPesticideToolboxes::HalfLifeStubble,
     "Half-life of the pesticide on the crop stubble (days): the time needed for half of the "
     "pesticide on the residue to dissipate, at the reference temperature."},
    {&TPesticideToolboxes::RefTempHalfLifeStubble,
     "Reference temperature (oC) at which the half-life on the stubble was measured."},
    {&TPesticideToolboxes::DegradationActivationEnergy,
     "Activation energy of pesticide degradation (J/mol), used in the Arrhenius equation to "
     "adjust the half-lives for the difference between the daily temperature and the "
     "reference temperature."},
    {&TPesticideToolboxes::MixLayerThickness,
     "Thickness of the surface soil layer (mm) in which the pesticide mixes with runoff "
     "water.  Pesticide in this layer can be lost in runoff, in solution and bound to "
     "sediment."},
    {&TPesticideToolboxes::SorptionCoefficient,
     "Sorption coefficient of the pesticide: how strongly the pesticide binds to the soil.  "
     "Strongly bound pesticides move mostly with sediment, weakly bound ones in the runoff "
     "water and leachate."},
    {&TPesticideToolboxes::ExtractCoefficient,
     "Extraction coefficient: the share of the pesticide in the mixing layer that is "
     "extracted into runoff water."},
    {&TPesticideToolboxes::CoverWashoffFraction,
     "Fraction (0 to 1) of the pesticide on the vegetation and stubble that is washed off "
     "onto the soil by rainfall."},
    {&TPesticideToolboxes::BandSpraying,
     "Share of the field (%) that is sprayed.  Use 100 when the whole field is sprayed and "
     "less for band spraying."},
    {&TPesticideToolboxes::PestApplicationPosition,
     "Where the pesticide is applied: above the canopy, below the canopy and above the mulch, "
     "or directly to the soil.  It decides how the applied amount is divided between "
     "vegetation, stubble and soil."},
};

// Only four irrigation inputs have a help text, against 31 with a code name. The evaporation share
// is a loss, not the delivered part: 10 % of a 50 mm irrigation means 5 mm lost and 45 mm reaching
// the soil. Two rows deal with extra water for the ring tank, one as dated amounts and the other
// as a constant rate in ML/day, so their texts must not be exchanged.
const TTextRow<TIrrigationToolboxes> kIrrigationDescriptions[] = {
    {&TIrrigationToolboxes::IrrigationEvaporationProportion,
     "Share of each irrigation (%) lost to evaporation and spray drift before it reaches the "
     "soil."},
    {&TIrrigationToolboxes::AdditionalInflowDateSequences,
     "Dates and amounts of additional water flowing into the ring tank, for example pumped "
     "water or water from other catchments."},
    {&TIrrigationToolboxes::IrrigationBufferPeriod,
     "Minimum number of days between irrigations"},
    {&TIrrigationToolboxes::AdditionalInflow,
     "Constant additional inflow into the ring tank (ML/day) from sources other than runoff "
     "and rainfall."},
};

// These are the same ten inputs as in kPhosphorusCodeNames, so a new phosphorus input needs a row
// in both tables. The two option texts quote their choices, such as "ORV DPI" and "Constant
// Ratio", and say which other inputs each choice uses. They have to follow any change to the
// choice names or to the methods behind them. The enrichment ratio is sediment over soil: 600
// mg/kg in the sediment and 300 mg/kg in the soil give 2.
const TTextRow<TPhosphorusToolboxes> kPhosphorusDescriptions[] = {
    {&TPhosphorusToolboxes::ColwellP,
     "Colwell phosphorus (mg/kg): the plant available phosphorus of the surface soil, "
     "measured by the Colwell bicarbonate extraction."},
    {&TPhosphorusToolboxes::TotalPConc,
     "Total phosphorus concentration of the surface soil (mg/kg)."},
    {&TPhosphorusToolboxes::ClayPercentage,
     "Clay content of the surface soil (%).  Used by the clay function that estimates the "
     "phosphorus enrichment of eroded sediment."},
    {&TPhosphorusToolboxes::EnrichmentRatio,
     "Phosphorus enrichment ratio: the ratio of the phosphorus concentration of the eroded "
     "sediment to that of the soil.  Eroded sediment is richer in fine particles and "
     "therefore in phosphorus."},
    {&TPhosphorusToolboxes::PEnrichmentConstant,
     "Enrichment constant of the CREAMS enrichment equation, used to calculate the phosphorus "
     "enrichment of eroded sediment from the sediment load."},
    {&TPhosphorusToolboxes::DissolvedPOption,
     "Method used to calculate dissolved phosphorus in runoff: \"ORV DPI\" uses the Colwell P "
     "and the phosphorus buffering index of the soil; \"TRN SHOAL\" uses the dissolved P "
     "coefficient with the Colwell P."},
    {&TPhosphorusToolboxes::PEnrichmentOption,
     "How the phosphorus enrichment of eroded sediment is found: \"Constant Ratio\" uses \"P "
     "Enrichment Ratio\"; \"Empirical Clay fn.\" calculates it from the clay content of the "
     "soil."},
    {&TPhosphorusToolboxes::DissolvePCoefficient,
     "Dissolved phosphorus coefficient: the factor that relates the dissolved phosphorus "
     "concentration of runoff to the Colwell P of the soil."},
    {&TPhosphorusToolboxes::PBI,
     "Phosphorus buffering index of the soil: how strongly the soil holds phosphorus.  Soils "
     "with a high index release less phosphorus into runoff."},
    {&TPhosphorusToolboxes::DissolvedPCategory,
     "Category of the phosphorus status of the land (low, medium or high) used in the "
     "calculation of dissolved phosphorus in runoff."},
};

// NDepthTopLayer1 and NDepthTopLayer2 are not two stacked layers. They are top layer depths for
// two separate calculations: the first belongs to dissolved nitrogen, together with Nk, Ncv and
// NAlpha, and the second to particulate nitrogen, together with NBeta. The bottom layer depth
// belongs to leaching. NitrateLeachingEfficiency and NEnrichmentRatio have a code name but no
// description in this table.
const TTextRow<TNitratesToolboxes> kNitratesDescriptions[] = {
    {&TNitratesToolboxes::Nk,
     "Mixing factor k between soil water and runoff water in the dissolved nitrogen model.  "
     "Larger values mean more of the nitrate in the top layer reaches the runoff."},
    {&TNitratesToolboxes::Ncv,
     "Curvature factor cv of the soil water and runoff mixing function in the dissolved "
     "nitrogen model."},
    {&TNitratesToolboxes::NAlpha,
     "Calibration factor (alpha) of the dissolved nitrogen in runoff model.  Use 1 when there "
     "are no measurements to calibrate against."},
    {&TNitratesToolboxes::NDepthTopLayer1,
     "Depth of the top soil layer (mm) from which nitrate can be dissolved into runoff."},
    {&TNitratesToolboxes::DepthBottomLayer,
     "Depth of the bottom layer (mm) from which nitrate is leached below the root zone."},
    {&TNitratesToolboxes::NDepthTopLayer2,
     "Depth of the top soil layer (mm) from which particulate nitrogen is carried away with "
     "eroded sediment."},
    {&TNitratesToolboxes::NBeta,
     "Calibration factor (beta) of the particulate nitrogen in runoff model.  Use 1 when "
     "there are no measurements to calibrate against."},
};

// The ten numbered rows match the limit of 10 layers given in the text of HorizonCount, so a
// higher limit would need new rows here and in kSolutesCodeNames. The default works layer by
// layer: in a profile of four layers with values given only for layers 1 and 2, layers 3 and 4
// take it. Its text is also the one that states the unit of the soil concentrations, mg/kg.
// SoluteIrrigaitonConcentration is the member's real spelling and has to be written that way to
// compile.
const TTextRow<TSolutesToolboxes> kSolutesDescriptions[] = {
    {&TSolutesToolboxes::InitialSoilSoluteConc1,
     "Initial Solute Concentration in Layer 1"},
    {&TSolutesToolboxes::InitialSoilSoluteConc2,
     "Initial Solute Concentration in Layer 2"},
    {&TSolutesToolboxes::InitialSoilSoluteConc3,
     "Initial Solute Concentration in Layer 3"},
    {&TSolutesToolboxes::InitialSoilSoluteConc4,
     "Initial Solute Concentration in Layer 4"},
    {&TSolutesToolboxes::InitialSoilSoluteConc5,
     "Initial Solute Concentration in Layer 5"},
    {&TSolutesToolboxes::InitialSoilSoluteConc6,
     "Initial Solute Concentration in Layer 6"},
    {&TSolutesToolboxes::InitialSoilSoluteConc7,
     "Initial Solute Concentration in Layer 7"},
    {&TSolutesToolboxes::InitialSoilSoluteConc8,
     "Initial Solute Concentration in Layer 8"},
    {&TSolutesToolboxes::InitialSoilSoluteConc9,
     "Initial Solute Concentration in Layer 9"},
    {&TSolutesToolboxes::InitialSoilSoluteConc10,
     "Initial Solute Concentration in Layer 10"},
    {&TSolutesToolboxes::InitialSoilSoluteConcDefault,
     "Initial solute concentration (mg/kg soil) of every layer whose concentration is not "
     "given separately."},
    {&TSolutesToolboxes::SoluteRainfallConcentration,
     "Solute concentration of rainfall (mg/L).  Rain adds solute to the soil at this "
     "concentration."},
    {&TSolutesToolboxes::SoluteIrrigaitonConcentration,
     "Solute concentration of the irrigation water (mg/L).  Irrigation adds solute to the "
     "soil at this concentration."},
    {&TSolutesToolboxes::SoluteMixingCoefficient,
     "Mixing coefficient (0 to 1) between the water moving through a layer and the solute "
     "held in it.  1 means the draining water is fully mixed with the soil water."},
};

// Of the 34 vegetation inputs with a description, 29 have a suggestion; the five left out are the
// two tables and the three input choices. The figures are advice in words: no code here turns them
// into a default or a range check, so editing one changes only what the user reads. Rows with
// "none available" go to the setter like any other text. In the row for DaysPlantingToHarvest the
// day count comes from 50 years of 365 days, which is 18250.
const TTextRow<TVegetationToolboxes> kVegetationSuggestedValues[] = {
    {&TVegetationToolboxes::PotMaxLai,
     "2 to 4 for most dryland crops, 5 to 8 for irrigated, high input crops."},
    {&TVegetationToolboxes::PropGrowSeaForMaxLai,
     "0.4 to 0.6 for crops with early leaf development and long leaf persistence (eg "
     "sorghum). 0.65 to 0.8 for crops with slower leaf area development and rapid senescence "
     "(e.g. wheat)"},
    {&TVegetationToolboxes::PercentOfMaxLai1,
     "none available"},
    {&TVegetationToolboxes::PercentOfGrowSeason1,
     "none available"},
    {&TVegetationToolboxes::PercentOfMaxLai2,
     "none available"},
    {&TVegetationToolboxes::PercentOfGrowSeason2,
     "none available"},
    {&TVegetationToolboxes::SenesenceCoef,
     "For slow senescence, from 0.1 to 0.5, and for rapid senescence, from 0.5 to 2."},
    {&TVegetationToolboxes::DegreeDaysPlantToHarvest,
     "From about 1000 for very quick crops to 3000 for slow ones.  Can be set to several "
     "thousand to simulate biennial or short-lived perennials."},
    {&TVegetationToolboxes::RadUseEffic,
     "1.5 to 2.5 g/MJ in crops with the C3 metabolic pathway (wheat etc.), and 2 to 3 g/MJ in "
     "C4 crops (sorghum, rice etc.)"},
    {&TVegetationToolboxes::HarvestIndex,
     "Most crops range from 0.2 to 0.6, with lower values occurring in energy or "
     "protein-dense products. Typical canola = 0.3, wheat = 0.42, sorghum = 0.5, rice = 0.5"},
    {&TVegetationToolboxes::BaseTemp,
     "About 0 to 5 oC for temperate crops (e.g. wheat, barley, canola) and about 8 to 12 oC "
     "for tropical crops (e.g. sorghum, maize, cotton)."},
    {&TVegetationToolboxes::OptTemp,
     "Approximately 20 C for wheat and temperate species, 30 C for tropical species."},
    {&TVegetationToolboxes::MaxRootDepth,
     "Keep the depth of the deepest soil layer (\"Layer Depth (Cumulative)\") greater than "
     "the maximum root depth: the model uses the smaller of the two."},
    {&TVegetationToolboxes::DailyRootGrowth,
     "For crops this is often about 20 mm/day."},
    {&TVegetationToolboxes::WatStressForDeath,
     "none available"},
    {&TVegetationToolboxes::DaysOfStressToDeath,
     "from 10 to 30 days."},
    {&TVegetationToolboxes::WaterUseEffic,
     "Usually in the range 5 to 20 kg/ha/mm.  Larger values indicate more efficient water use."},
    {&TVegetationToolboxes::PanHarvestIndex,
     "most crops range from 0.2 to 0.6, with lower values occurring in energy or "
     "protein-dense products. Typical canola = 0.3, wheat = 0.42, sorghum = 0.5, rice = 0.5"},
    {&TVegetationToolboxes::DaysPlantingToHarvest,
     "from 100 days for a quick crop to 50 years or longer (18, 250 days) for a plantation."},
    {&TVegetationToolboxes::SWPropForNoStress,
     "Previous default value was 0.3 - some crops might go as high as 0.8."},
    {&TVegetationToolboxes::GreenBioMassToCoverFactor,
     "1"},
    {&TVegetationToolboxes::CropFactorConversionFactor,
     "1"},
    {&TVegetationToolboxes::ResidueBioMassToCoverFactor,
     "1"},
    {&TVegetationToolboxes::RootBioMassToDepthFactor,
     "1"},
    {&TVegetationToolboxes::MaxAllowTotalCover,
     "For most cases it will be 1, but for animal trampling and better accounting for "
     "sediment loss, it should be 0.985"},
    {&TVegetationToolboxes::PanEvapMultiplier,
     "Will vary depending on location. 0.8 is figure that is often quoted, but could vary "
     "between 0.6 and 1.0."},
    {&TVegetationToolboxes::MaxResidueLoss,
     "0.01 is often a useful starting value (1% of residues decay each day)."},
    {&TVegetationToolboxes::BiomassAtFullCover,
     "5000 for wheat and barley crop residues (usually 4,000 to 15,000 kg/ha)"},
    {&TVegetationToolboxes::PropGGDEnd,
     "not available"},
};

// Every soil input with a description has a suggestion here except RunoffCurveNumber. The rule of
// thumb for air dry moisture takes a third of the wilting point, so a wilting point of 15 %Vol
// suggests about 5 %Vol. Because layer depths are cumulative, a surface layer of 100 mm means that
// the first depth entered is 100. The advice on the deepest layer is also given under MaxRootDepth
// in kVegetationSuggestedValues, and the two texts have to stay in agreement.
const TTextRow<TSoilToolboxes> kSoilSuggestedValues[] = {
    {&TSoilToolboxes::HorizonCount,
     "not available"},
    {&TSoilToolboxes::LayerDepth,
     "Keep the surface layer thickness as 100 mm.  The deepest layer should be deeper than "
     "the maximum root depth of the deepest rooting vegetation you will be modelling."},
    {&TSoilToolboxes::InSituAirDryMoist,
     "Depends on the soil.  When no measurement is available, use about one third of the "
     "wilting point (personal communication from soil physicists working with the model)."},
    {&TSoilToolboxes::WiltingPoint,
     "Measured or estimated values are available for many soils from soil surveys and "
     "databases.  Where they are missing, pedotransfer functions can estimate the wilting "
     "point from texture and organic carbon."},
    {&TSoilToolboxes::FieldCapacity,
     "Depends on soil type/properties and is largely independent of type of vegetation."},
    {&TSoilToolboxes::SatWaterCont,
     "Depends on soil type/properties and is largely independent of type of vegetation."},
    {&TSoilToolboxes::MaxDailyDrainRate,
     "Use large values (for example 100 mm/day) in the upper layers to prevent excessive "
     "overflow from the surface layers."},
    {&TSoilToolboxes::RedInCNAtFullCover,
     "Typically about 15 to 20 for most soils, less for soils that seal strongly and more for "
     "well-structured soils (see the curve number tables of the USDA Soil Conservation "
     "Service, National Engineering Handbook, Section 4: Hydrology)."},
    {&TSoilToolboxes::MaxRedInCNDueToTill,
     "Typically 0 to 10, depending on how much roughness the tillage leaves on the soil "
     "surface (see the curve number tables of the USDA Soil Conservation Service, National "
     "Engineering Handbook, Section 4: Hydrology)."},
    {&TSoilToolboxes::USLE_K,
     "Use measured values for the soil where available; otherwise estimate K from soil "
     "texture, organic matter, structure and permeability with the soil erodibility nomograph "
     "(Wischmeier, W.H. and Smith, D.D. (1978) Predicting rainfall erosion losses. USDA "
     "Agriculture Handbook 537)."},
    {&TSoilToolboxes::USLE_P,
     "1.0 unless a conservation practice (for example contour cultivation or strip cropping) "
     "is known to reduce soil loss."},
    {&TSoilToolboxes::SlopeLength,
     "known from field/site."},
    {&TSoilToolboxes::SoilCrack,
     "Soil cracking switched off, with zero crack infiltration, is the preferred default."},
};

// The four spray triggers are described but have no suggestion; the other 16 described pesticide
// inputs have a row. A bare figure takes its unit from the matching description: the 25 for
// MixLayerThickness is in mm, while the 0.02 for ExtractCoefficient is a share of the pesticide in
// the mixing layer. Changing a unit in one table therefore means changing the figure in the other.
// The row for PestApplicationPosition lists the possible choices instead of a value.
const TTextRow<TPesticideToolboxes> kPesticideSuggestedValues[] = {
    {&TPesticideToolboxes::CritPestConc,
     "Refer to locally relevant water quality guidelines or toxicity data. "},
    {&TPesticideToolboxes::ConcActiveIngred,
     "Depends on pesticide product. Refer to product labels."},
    {&TPesticideToolboxes::PestEfficiency,
     "Default to 100% unless there is evidence of pesticide loss between point of application "
     "and delivery to the veg/stubble/soil."},
    {&TPesticideToolboxes::HalfLife,
     "Depends on the pesticide, the soil and the climate.  Values for many active ingredients "
     "are given in the Pesticide Properties DataBase (PPDB) of the University of "
     "Hertfordshire."},
    {&TPesticideToolboxes::RefTempHalfLifeSoil,
     "Refer to source of half-life data for reference temperatures."},
    {&TPesticideToolboxes::HalfLifeVeg,
     "Depends on pesticide properties and climate. In absence of alternative data, use soil "
     "half life."},
    {&TPesticideToolboxes::RefTempHalfLifeVeg,
     "Refer to source of half-life data for reference temperatures."},
    {&TPesticideToolboxes::HalfLifeStubble,
     "The time required (days) for a pesticide to under go dissipation or degradation to half "
     "of the initial concentration in the stubble."},
    {&TPesticideToolboxes::RefTempHalfLifeStubble,
     "Refer to source of half-life data for reference temperatures."},
    {&TPesticideToolboxes::DegradationActivationEnergy,
     "65400 J/mol, the default proposed by the European Food Safety Authority (EFSA (2007) "
     "Opinion on a request from EFSA related to the default Q10 value used to describe the "
     "temperature effect on transformation rates of pesticides in soil. The EFSA Journal 622, "
     "1-32)."},
    {&TPesticideToolboxes::MixLayerThickness,
     "Default to 25 unless alternative data is available."},
    {&TPesticideToolboxes::SorptionCoefficient,
     "Depends on pesticide and soil properties. Literature should be consulted."},
    {&TPesticideToolboxes::ExtractCoefficient,
     "Default to 0.02 unless alternative empirical evidence is available."},
    {&TPesticideToolboxes::CoverWashoffFraction,
     "Estimates for many active ingredients are given in the pesticide properties database of "
     "Wauchope, R.D., Buttler, T.M., Hornsby, A.G., Augustijn-Beckers, P.W.M. and Burt, J.P. "
     "(1992) The SCS/ARS/CES pesticide properties database for environmental decision-making. "
     "Reviews of Environmental Contamination and Toxicology 123, 1-155."},
    {&TPesticideToolboxes::BandSpraying,
     "100% unless only part of the field is sprayed (band spraying)."},
    {&TPesticideToolboxes::PestApplicationPosition,
     "Above canopy, Below canopy/Above mulch, Direct to soil"},
};

// The two option inputs have no suggestion. The commas and equals signs belong to the prose: each
// text is passed on whole, and nothing here splits it into soil types and values. The compiler
// cannot notice a text placed under the wrong member, but the trends help to spot one. The
// enrichment constant falls from 3 on infertile sand to 1 on clays, while the buffering index
// climbs from 10 on sand to 1000 on weathered acid clays.
const TTextRow<TPhosphorusToolboxes> kPhosphorusSuggestedValues[] = {
    {&TPhosphorusToolboxes::ColwellP,
     "Infertile sand = 2 to 5, Fertile sand = 5 to 15, Infertile loam = 5 to 10, Fertile loam "
     "= 10 to 20, Infertile clay = 5 to 10, Fertile clay = 10 to 50, Fertile alluvial clays = "
     "20 to 100, Ferrosols = 20 to 100"},
    {&TPhosphorusToolboxes::TotalPConc,
     "Sandy soils = 20 to 200, Loamy soils = 50 to 500, Clay soils = 100 to 1000"},
    {&TPhosphorusToolboxes::ClayPercentage,
     "Sand = 5, Sandy loam = 10, Loam = 20, Clay loam = 30, Loamy clay = 40, Clay = 50, Heavy "
     "clay = 60"},
    {&TPhosphorusToolboxes::EnrichmentRatio,
     "Sandy, untilled soil = 10, Sandy, tilled soil = 4, Loamy, untilled soil = 7, Loamy, "
     "tilled soil = 5, Clay soil = 1.5"},
    {&TPhosphorusToolboxes::PEnrichmentConstant,
     "Infertile sand = 3, Fertile sand = 2, Loams = 1.5, Clay loams/clays = 1"},
    {&TPhosphorusToolboxes::DissolvePCoefficient,
     "Iron-rich soils (e.g. Ferrosols) = 0.001, Other soils, with minimal soil-runoff mixing "
     "= 0.002, Default value = 0.005, Runoff that is highly mixed with sandy soils = 0.01"},
    {&TPhosphorusToolboxes::PBI,
     "Extremely low (sand) = 10, Very low (loamy sand) = 40, Low (loam) = 100, Medium (clay) "
     "= 200, High (weathered neutral clay) = 500, Very High (weathered acid clays - "
     "Ferrosols) = 1000"},
    {&TPhosphorusToolboxes::DissolvedPCategory,
     "High - fertilised or intensively grazed, low - rarely fertilised (or fertilised at "
     "depth) or low stocking rates"},
};

// The same seven inputs as in the description table. The numbers are strings without a unit, so
// "20" and "1000" are understood as mm only through the descriptions of the layer depths. The
// value 1 for NAlpha and NBeta repeats the advice given there for sites without measurements, so
// both places need the same edit if that advice changes.
const TTextRow<TNitratesToolboxes> kNitratesSuggestedValues[] = {
    {&TNitratesToolboxes::Nk,
     "0.5"},
    {&TNitratesToolboxes::Ncv,
     "0.2"},
    {&TNitratesToolboxes::NAlpha,
     "1"},
    {&TNitratesToolboxes::NDepthTopLayer1,
     "20"},
    {&TNitratesToolboxes::DepthBottomLayer,
     "1000"},
    {&TNitratesToolboxes::NDepthTopLayer2,
     "20"},
    {&TNitratesToolboxes::NBeta,
     "1"},
};

// A date input can stand for two engine variables, so its text holds two names with a comma and no
// blank between them, the day before the month: StartPlantWindow gives PlantWindowStartDay, then
// PlantWindowStartMonth. PlantDate has the single name FixedPlantDay. A code name cannot be worked
// out from the member name: MinYearsBetweenSowing is listed as RestPeriodAfterChangingCrops, and
// its description counts in months. The names are plain strings, so the build does not compare
// them with the engine source.
const TTextRow<TPlantingToolboxes> kPlantingCodeNames[] = {
    {&TPlantingToolboxes::PlantingFormat,
     "PlantingRules"},
    {&TPlantingToolboxes::StartPlantWindow,
     "PlantWindowStartDay,PlantWindowStartMonth"},
    {&TPlantingToolboxes::EndPlantWindow,
     "PlantWindowEndDay,PlantWindowEndMonth"},
    {&TPlantingToolboxes::ForcePlanting,
     "ForcePlantingAtEndOfWindow"},
    {&TPlantingToolboxes::MultiPlantInWindow,
     "MultiPlantInWindow"},
    {&TPlantingToolboxes::PlantDate,
     "FixedPlantDay"},
    {&TPlantingToolboxes::RotationOptions,
     "RotationOptions"},
    {&TPlantingToolboxes::MinContinuousRotations,
     "MinRotationCount"},
    {&TPlantingToolboxes::MaxContinuousRotations,
     "MaxRotationCount"},
    {&TPlantingToolboxes::SowingDelay,
     "SowingDelay"},
    {&TPlantingToolboxes::MinYearsBetweenSowing,
     "RestPeriodAfterChangingCrops"},
    {&TPlantingToolboxes::FallowSwitch,
     "FallowSwitch"},
    {&TPlantingToolboxes::MinFallowLength,
     "MinimumFallowPeriod"},
    {&TPlantingToolboxes::RainfallSwitch,
     "PlantingRainSwitch"},
    {&TPlantingToolboxes::PlantingRain,
     "RainfallPlantingThreshold"},
    {&TPlantingToolboxes::DaysToTotalRain,
     "RainfallSummationDays"},
    {&TPlantingToolboxes::SoilWaterSwitch,
     "SoilWaterSwitch"},
    {&TPlantingToolboxes::MinSoilWaterRatio,
     "MinSoilWaterTopLayer"},
    {&TPlantingToolboxes::MaxSoilWaterRatio,
     "MaxSoilWaterTopLayer"},
    {&TPlantingToolboxes::AvailSWAtPlanting,
     "SoilWaterReqToPlant"},
    {&TPlantingToolboxes::SoilDepthToSumPlantingSW,
     "DepthToSumPlantingWater"},
    {&TPlantingToolboxes::RatoonCrop,
     "Ratooning"},
    {&TPlantingToolboxes::RatoonCount,
     "NumberOfRatoons"},
    {&TPlantingToolboxes::RatoonScaleFactor,
     "ScalingFactorForRatoons"},
};

// In the leaf area curve the season is the X axis and the leaf area the Y axis, so
// PercentOfGrowSeason1 maps to LAICurveX1 and PercentOfMaxLai1 to LAICurveY1. Swapping them would
// still compile and would name the wrong variable in silence. The three waterlogging inputs appear
// in this table only. WaterUseEffic, PanHarvestIndex and DaysPlantingToHarvest, like the tables
// and input choices, are described above but have no code name here.
const TTextRow<TVegetationToolboxes> kVegetationCodeNames[] = {
    {&TVegetationToolboxes::PotMaxLai,
     "PotMaxLAI"},
    {&TVegetationToolboxes::PropGrowSeaForMaxLai,
     "PropSeasonForMaxLAI"},
    {&TVegetationToolboxes::PercentOfMaxLai1,
     "LAICurveY1"},
    {&TVegetationToolboxes::PercentOfGrowSeason1,
     "LAICurveX1"},
    {&TVegetationToolboxes::PercentOfMaxLai2,
     "LAICurveY2"},
    {&TVegetationToolboxes::PercentOfGrowSeason2,
     "LAICurveX2"},
    {&TVegetationToolboxes::SenesenceCoef,
     "SenesenceCoefficient"},
    {&TVegetationToolboxes::DegreeDaysPlantToHarvest,
     "DegreeDaysToMaturity"},
    {&TVegetationToolboxes::RadUseEffic,
     "RadiationUseEfficiency"},
    {&TVegetationToolboxes::HarvestIndex,
     "HarvestIndex"},
    {&TVegetationToolboxes::BaseTemp,
     "BaseTemp"},
    {&TVegetationToolboxes::OptTemp,
     "OptimalTemp"},
    {&TVegetationToolboxes::MaxRootDepth,
     "MaximumRootDepth"},
    {&TVegetationToolboxes::DailyRootGrowth,
     "DailyRootGrowth"},
    {&TVegetationToolboxes::WatStressForDeath,
     "WaterStressThreshold"},
    {&TVegetationToolboxes::DaysOfStressToDeath,
     "StressDaysToDeath"},
    {&TVegetationToolboxes::SWPropForNoStress,
     "SWPropForNoStress"},
    {&TVegetationToolboxes::GreenBioMassToCoverFactor,
     "GreenBioConvert"},
    {&TVegetationToolboxes::CropFactorConversionFactor,
     "CropFactorConvert"},
    {&TVegetationToolboxes::ResidueBioMassToCoverFactor,
     "ResidueBioConvert"},
    {&TVegetationToolboxes::RootBioMassToDepthFactor,
     "RootBioConvert"},
    {&TVegetationToolboxes::MaxAllowTotalCover,
     "MaxAllowTotalCover"},
    {&TVegetationToolboxes::PanEvapMultiplier,
     "PanEvapMultiplier"},
    {&TVegetationToolboxes::Waterlogging,
     "Waterlogging"},
    {&TVegetationToolboxes::WaterLoggingFactor1,
     "WaterLoggingFactor1"},
    {&TVegetationToolboxes::WaterLoggingFactor2,
     "WaterLoggingFactor2"},
    {&TVegetationToolboxes::MaxResidueLoss,
     "DecompositionRate"},
    {&TVegetationToolboxes::BiomassAtFullCover,
     "BiomassAtFullCover"},
    {&TVegetationToolboxes::PropGGDEnd,
     "PropGDDtoEnd"},
};

// Several naming styles stand side by side, such as LayerCount, soil_air_dry_limit_percent and
// USLE_k_Factor with its small k, so copy a name exactly and do not bring it into line with its
// neighbours. The water limits follow their descriptions: WiltingPoint is the lower limit,
// FieldCapacity the upper limit and SatWaterCont the saturation limit. This is the fullest soil
// table, with 22 inputs against 14 that have a description.
const TTextRow<TSoilToolboxes> kSoilCodeNames[] = {
    {&TSoilToolboxes::HorizonCount,
     "LayerCount"},
    {&TSoilToolboxes::LayerDepth,
     "Depths"},
    {&TSoilToolboxes::InSituAirDryMoist,
     "soil_air_dry_limit_percent"},
    {&TSoilToolboxes::WiltingPoint,
     "soil_lower_limit_percent"},
    {&TSoilToolboxes::FieldCapacity,
     "soil_upper_limit_percent"},
    {&TSoilToolboxes::SatWaterCont,
     "soil_saturation_limit_percent"},
    {&TSoilToolboxes::MaxDailyDrainRate,
     "max_layer_drainage_mm_per_day"},
    {&TSoilToolboxes::BulkDensity,
     "BulkDensity"},
    {&TSoilToolboxes::Stage2SoilEvap_Cona,
     "Cona"},
    {&TSoilToolboxes::Stage1SoilEvap_U,
     "Stage1SoilEvapLimit"},
    {&TSoilToolboxes::RunoffCurveNumber,
     "RunoffCurveNumber"},
    {&TSoilToolboxes::RedInCNAtFullCover,
     "CurveNumberReduction"},
    {&TSoilToolboxes::MaxRedInCNDueToTill,
     "MaxRedInCNDueToTill"},
    {&TSoilToolboxes::RainToRemoveRough,
     "RainToRemoveRoughness"},
    {&TSoilToolboxes::USLE_K,
     "USLE_k_Factor"},
    {&TSoilToolboxes::USLE_P,
     "USLE_p_Factor"},
    {&TSoilToolboxes::FieldSlope,
     "FieldSlope"},
    {&TSoilToolboxes::SlopeLength,
     "SlopeLength"},
    {&TSoilToolboxes::RillRatio,
     "RillRatio"},
    {&TSoilToolboxes::SoilCrack,
     "SimulateSoilCracking"},
    {&TSoilToolboxes::MaxInfiltIntoCracks,
     "MaxInfiltIntoCracks"},
    {&TSoilToolboxes::SedDelivRatio,
     "SedDelivRatio"},
};

// Tillage inputs have code names only, with no table of descriptions or suggested values. Two
// members are easily confused: PrimaryTillDate is a single date and yields a day and a month name,
// while PrimaryTillageDates yields the one name PrimaryTillageDateList. Exchanging them would
// compile. The two window limits and the three secondary dates also carry a day and a month name,
// and the digit at the end of a secondary date is repeated in both of its names.
const TTextRow<TTillageToolboxes> kTillageCodeNames[] = {
    {&TTillageToolboxes::TillageFormat,
     "TillageFormat"},
    {&TTillageToolboxes::PrimaryTillType,
     "PrimaryTillageType"},
    {&TTillageToolboxes::PrimaryCropResMultiplier,
     "PrimaryCropResidueMultiplier"},
    {&TTillageToolboxes::PrimaryRoughnessRatio,
     "PrimaryRoughnessRatio"},
    {&TTillageToolboxes::StartTillWindow,
     "TillageWindowStartDay,TillageWindowStartMonth"},
    {&TTillageToolboxes::EndTillWindow,
     "TillageWindowEndDay,TillageWindowEndMonth"},
    {&TTillageToolboxes::PrimaryTillDate,
     "PrimaryTillDay,PrimaryTillMonth"},
    {&TTillageToolboxes::SecondaryTillDate1,
     "SecondaryTillDay1,SecondaryTillMonth1"},
    {&TTillageToolboxes::SecondaryTillDate2,
     "SecondaryTillDay2,SecondaryTillMonth2"},
    {&TTillageToolboxes::SecondaryTillDate3,
     "SecondaryTillDay3,SecondaryTillMonth3"},
    {&TTillageToolboxes::PrimaryTillageDates,
     "PrimaryTillageDateList"},
    {&TTillageToolboxes::RainForPrimaryTill,
     "RainfallForPrimaryTillage"},
    {&TTillageToolboxes::NoDaysToTotalRain,
     "DaysToSumTillageRain"},
    {&TTillageToolboxes::MinDaysBetweenTills,
     "MinDaysBetweenTillage"},
};

// The half-life names put the place last, so RefTempHalfLifeVeg becomes HalfLifeRefTempVeg, and
// the plain member HalfLife becomes HalfLifeSoil. Five inputs have a row here but no description,
// among them ProductRate and ApplicationDate. DegredationActivationEnergy is not spelled like its
// member. A code name refers to something outside this table, so compare it with the engine source
// before changing a spelling.
const TTextRow<TPesticideToolboxes> kPesticideCodeNames[] = {
    {&TPesticideToolboxes::PestApplicationTiming,
     "PestApplicationTiming"},
    {&TPesticideToolboxes::PesticideDatesAndRates,
     "PestApplicationDateList"},
    {&TPesticideToolboxes::TriggerGGDFirst,
     "PestTriggerGGDFirst"},
    {&TPesticideToolboxes::TriggerGGDSubsequent,
     "PestTriggerGGDSubsequent"},
    {&TPesticideToolboxes::TriggerDaysFirst,
     "PestTriggerDaysFirst"},
    {&TPesticideToolboxes::TriggerDaysSubsequent,
     "PestTriggerDaysSubsequent"},
    {&TPesticideToolboxes::CritPestConc,
     "CritPestConc"},
    {&TPesticideToolboxes::ConcActiveIngred,
     "IngredConcentration"},
    {&TPesticideToolboxes::ProductRate,
     "ProductRate"},
    {&TPesticideToolboxes::SubsequentProductRate,
     "SubsequentProductRate"},
    {&TPesticideToolboxes::PestEfficiency,
     "PesticideEfficiency"},
    {&TPesticideToolboxes::HalfLife,
     "HalfLifeSoil"},
    {&TPesticideToolboxes::RefTempHalfLifeSoil,
     "HalfLifeRefTempSoil"},
    {&TPesticideToolboxes::HalfLifeVeg,
     "HalfLifeVeg"},
    {&TPesticideToolboxes::RefTempHalfLifeVeg,
     "HalfLifeRefTempVeg"},
    {&TPesticideToolboxes::HalfLifeStubble,
     "HalfLifeStubble"},
    {&TPesticideToolboxes::RefTempHalfLifeStubble,
     "HalfLifeRefTempStubble"},
    {&TPesticideToolboxes::DegradationActivationEnergy,
     "DegredationActivationEnergy"},
    {&TPesticideToolboxes::MixLayerThickness,
     "MixLayerThickness"},
    {&TPesticideToolboxes::SorptionCoefficient,
     "SorptionCoefficient"},
    {&TPesticideToolboxes::ExtractCoefficient,
     "ExtractionCoefficient"},
    {&TPesticideToolboxes::CoverWashoffFraction,
     "CoverWashoffFraction"},
    {&TPesticideToolboxes::BandSpraying,
     "BandSpraying"},
    {&TPesticideToolboxes::ApplicationDate,
     "PesticideApplicationDay,PesticideApplicationMonth"},
    {&TPesticideToolboxes::PestApplicationPosition,
     "PesticideApplicationPosition"},
};

// Two names in one text do not always mean a day and a month: IrrigationDates and
// IrrigationRunoffSequence each name a list of dates followed by a list of values. The two window
// limits and RingTankResetDate do use the day and month form. RingTankResetDate and ResetRingTank
// are different inputs with similar names, and the second has a single code name. The prefix of
// tbIrrigationCoverEffects belongs to the member only and is dropped from the code name.
const TTextRow<TIrrigationToolboxes> kIrrigationCodeNames[] = {
    {&TIrrigationToolboxes::IrrigationFormat,
     "IrrigationFormat"},
    {&TIrrigationToolboxes::IrrigationRunoffOptions,
     "IrrigationRunoffOptions"},
    {&TIrrigationToolboxes::IrrigationEvaporationOptions,
     "IrrigationEvaporationOptions"},
    {&TIrrigationToolboxes::IrrigationEvaporationProportion,
     "IrrigationEvaporationProportion"},
    {&TIrrigationToolboxes::IrrigationDates,
     "IrrigationDateList,IrrigationValueList"},
    {&TIrrigationToolboxes::IrrigationRunoffSequence,
     "IrrigationRunoffDateList,IrrigationRunoffValueList"},
    {&TIrrigationToolboxes::AdditionalInflowDateSequences,
     "AdditionalInflowDates"},
    {&TIrrigationToolboxes::StartIrrigationWindow,
     "IrrigationWindowStartDay,IrrigationWindowStartMonth"},
    {&TIrrigationToolboxes::EndIrrigationWindow,
     "IrrigationWindowEndDay,IrrigationWindowEndMonth"},
    {&TIrrigationToolboxes::IrrigationAmount,
     "FixedIrrigationAmount"},
    {&TIrrigationToolboxes::IrrigationRunoffProportion1,
     "IrrigationRunoffProportion1"},
    {&TIrrigationToolboxes::IrrigationRunoffProportion2,
     "IrrigationRunoffProportion2"},
    {&TIrrigationToolboxes::IrrigationBufferPeriod,
     "IrrigationBufferPeriod"},
    {&TIrrigationToolboxes::TargetAmountOptions,
     "TargetAmountOptions"},
    {&TIrrigationToolboxes::SWDToIrrigate,
     "IrrigationSWD"},
    {&TIrrigationToolboxes::tbIrrigationCoverEffects,
     "IrrigationCoverEffects"},
    {&TIrrigationToolboxes::Ponding,
     "UsePonding"},
    {&TIrrigationToolboxes::UseRingTank,
     "UseRingTank"},
    {&TIrrigationToolboxes::RingTankDepth,
     "RingTankDepth"},
    {&TIrrigationToolboxes::RingTankArea,
     "RingTankArea"},
    {&TIrrigationToolboxes::CatchmentArea,
     "CatchmentArea"},
    {&TIrrigationToolboxes::IrrigatedArea,
     "IrrigatedArea"},
    {&TIrrigationToolboxes::AdditionalInflowFormat,
     "AdditionalInflowFormat"},
    {&TIrrigationToolboxes::AdditionalInflow,
     "AdditionalInflow"},
    {&TIrrigationToolboxes::RunoffCaptureRate,
     "RunoffCaptureRate"},
    {&TIrrigationToolboxes::RingTankSeepage,
     "RingTankSeepageRate"},
    {&TIrrigationToolboxes::RingTankEvapCoeficient,
     "RingTankEvapCoefficient"},
    {&TIrrigationToolboxes::IrrigationDeliveryEfficiency,
     "IrrigationDeliveryEfficiency"},
    {&TIrrigationToolboxes::CapactityAtReset,
     "CapactityAtReset"},
    {&TIrrigationToolboxes::RingTankResetDate,
     "RingTankResetDay,RingTankResetMonth"},
    {&TIrrigationToolboxes::ResetRingTank,
     "ResetRingTank"},
};

// Upper and lower case count in these names: EnrichmentRatio is listed as pEnrichmentRatio with a
// small p, next to PEnrichmentConstant with a capital. DissolvePCoefficient also differs from its
// code name, DissolvedPCoefficient, by one letter. A search for the member name alone would
// therefore miss some of the places where the engine variable is meant.
const TTextRow<TPhosphorusToolboxes> kPhosphorusCodeNames[] = {
    {&TPhosphorusToolboxes::ColwellP,
     "ColwellP"},
    {&TPhosphorusToolboxes::TotalPConc,
     "TotalPConc"},
    {&TPhosphorusToolboxes::ClayPercentage,
     "ClayPercentage"},
    {&TPhosphorusToolboxes::EnrichmentRatio,
     "pEnrichmentRatio"},
    {&TPhosphorusToolboxes::PEnrichmentConstant,
     "PEnrichmentConstant"},
    {&TPhosphorusToolboxes::DissolvedPOption,
     "DissolvedPOption"},
    {&TPhosphorusToolboxes::PEnrichmentOption,
     "PEnrichmentOption"},
    {&TPhosphorusToolboxes::DissolvePCoefficient,
     "DissolvedPCoefficient"},
    {&TPhosphorusToolboxes::PBI,
     "PBI"},
    {&TPhosphorusToolboxes::DissolvedPCategory,
     "DissolvedPCategory"},
};

// Eight of the nine names equal the member name; DepthBottomLayer is the exception and gains an N
// in front, NDepthBottomLayer. Do not replace the table by a rule that copies member names, as
// that row would come out wrong. NitrateLeachingEfficiency and NEnrichmentRatio are found in this
// nitrogen table only.
const TTextRow<TNitratesToolboxes> kNitratesCodeNames[] = {
    {&TNitratesToolboxes::Nk,
     "Nk"},
    {&TNitratesToolboxes::Ncv,
     "Ncv"},
    {&TNitratesToolboxes::NAlpha,
     "NAlpha"},
    {&TNitratesToolboxes::NDepthTopLayer1,
     "NDepthTopLayer1"},
    {&TNitratesToolboxes::NitrateLeachingEfficiency,
     "NitrateLeachingEfficiency"},
    {&TNitratesToolboxes::DepthBottomLayer,
     "NDepthBottomLayer"},
    {&TNitratesToolboxes::NDepthTopLayer2,
     "NDepthTopLayer2"},
    {&TNitratesToolboxes::NEnrichmentRatio,
     "NEnrichmentRatio"},
    {&TNitratesToolboxes::NBeta,
     "NBeta"},
};

// The layer number moves from the end of the member name to the middle of the code name, counts
// from 1 and has no leading zero: InitialSoilSoluteConc10 becomes SoluteLayer10InitialConc. The
// rainfall and irrigation names carry their unit, mg_per_L, which agrees with the descriptions, so
// a change of unit would touch both tables. The irrigation row also shows that member and code
// name are spelled differently.
const TTextRow<TSolutesToolboxes> kSolutesCodeNames[] = {
    {&TSolutesToolboxes::InitialSoilSoluteConc1,
     "SoluteLayer1InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc2,
     "SoluteLayer2InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc3,
     "SoluteLayer3InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc4,
     "SoluteLayer4InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc5,
     "SoluteLayer5InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc6,
     "SoluteLayer6InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc7,
     "SoluteLayer7InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc8,
     "SoluteLayer8InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc9,
     "SoluteLayer9InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConc10,
     "SoluteLayer10InitialConc"},
    {&TSolutesToolboxes::InitialSoilSoluteConcDefault,
     "SoluteLayerInitialConcDefault"},
    {&TSolutesToolboxes::SoluteRainfallConcentration,
     "SoluteRainfallConcentration_mg_per_L"},
    {&TSolutesToolboxes::SoluteIrrigaitonConcentration,
     "SoluteIrrigationConcentration_mg_per_L"},
    {&TSolutesToolboxes::SoluteMixingCoefficient,
     "SoluteMixingCoefficient"},
};

// Model options have code names only. The resets of soil water and residue at a date each take
// three rows, a switch, a date with day and month names, and a value, so a further reset of that
// kind would need all three. Four of the seven Use_VELDRAN members keep their name, while PotSE,
// Residue and CN change their ending, for example to Use_VELDRAN_SoilEvapFn. IgnoreCropDeath is
// listed as IgnoreCropKill.
const TTextRow<TModelOptionsToolboxes> kModelOptionsCodeNames[] = {
    {&TModelOptionsToolboxes::ResetSoilWater,
     "ResetSoilWaterAtDate"},
    {&TModelOptionsToolboxes::ResetDateForSoilWater,
     "ResetDayForSoilWater,ResetMonthForSoilWater"},
    {&TModelOptionsToolboxes::PercentPAWCAtDate,
     "SoilWaterResetValueAtDate"},
    {&TModelOptionsToolboxes::ResetResidueMass,
     "ResetResidueAtDate"},
    {&TModelOptionsToolboxes::ResetDateForResidue,
     "ResetDayForResidue,ResetMonthForResidue"},
    {&TModelOptionsToolboxes::CropResResetValue,
     "CropResidueResetValue"},
    {&TModelOptionsToolboxes::InitialPAWC,
     "InitialPAWC"},
    {&TModelOptionsToolboxes::UpdateSWAfterPlanting,
     "UpdateSWAfterPlanting"},
    {&TModelOptionsToolboxes::PercentPAWCAtPlanting,
     "SoilWaterResetValueAfterPlanting"},
    {&TModelOptionsToolboxes::CalculateLateralFlow,
     "CanCalculateLateralFlow"},
    {&TModelOptionsToolboxes::IgnoreCropDeath,
     "IgnoreCropKill"},
    {&TModelOptionsToolboxes::Use_VELDRAN_DryMatter,
     "Use_VELDRAN_DryMatter"},
    {&TModelOptionsToolboxes::Use_VELDRAN_GCovEqn,
     "Use_VELDRAN_GCovEqn"},
    {&TModelOptionsToolboxes::Use_VELDRAN_PotSE,
     "Use_VELDRAN_SoilEvapFn"},
    {&TModelOptionsToolboxes::Use_VELDRAN_DLAI,
     "Use_VELDRAN_DLAI"},
    {&TModelOptionsToolboxes::Use_VELDRAN_Residue,
     "Use_VELDRAN_ResidueFunction"},
    {&TModelOptionsToolboxes::Use_VELDRAN_USLE_LSFactor,
     "Use_VELDRAN_USLE_LSFactor"},
    {&TModelOptionsToolboxes::Use_VELDRAN_CN,
     "Use_VELDRAN_CNFunction"},
};
// clang-format on

using TSetter = void (TCustomToolbox::*)(const QString&);

// Writes one kind of text into a whole group; the three public methods differ only in the tables
// and the setter they hand over. G is deduced from both the group and the table, so pairing the
// Soil group with a vegetation table does not compile. The table is taken by reference to keep its
// length N, which lets rows be added without a count or an end marker. The setter is not tied to a
// table: passing code names with the description setter would compile, so that match rests with
// the caller.
template <class G, size_t N> void SetTexts(G& group, const TTextRow<G> (&rows)[N], TSetter setter)
{
    // ToolboxOf turns the group and the row's member pointer into the toolbox to write to. Its
    // result is dereferenced at once, so the toolboxes of the group must exist before this runs.
    // The brackets around the ->* expression are needed because a call binds more tightly than
    // ->*. Texts are decoded as UTF-8, so a character beyond ASCII must be stored as UTF-8 in the
    // literal. Rows run from top to bottom, and if a member were listed twice, its setter would be
    // called twice with the later row last.
    for (const TTextRow<G>& row : rows)
        (ToolboxOf(group, row.Member)->*setter)(QString::fromUtf8(row.Text));
}

} // namespace

// Needs the toolboxes of all eight groups named below to be in place already, since it fills them
// and creates none. Tillage and ModelOptions are not passed here because they have no description
// table. The method reads nothing that the other two set, so no order among the three is required
// by this code. An input without a row is not touched.
void TVeldranInputModule::SetParameterDescriptions()
{
    // The declared type TSetter fixes the signature, a member function that takes a const QString&
    // and returns nothing. If SetDescription had overloads, this type would select the right one,
    // which a plain auto could not do.
    const TSetter setter = &TCustomToolbox::SetDescription;
    // Just two planting inputs receive a description, SowingDelay and MinYearsBetweenSowing,
    // although 24 of them have a code name.
    SetTexts(Planting, kPlantingDescriptions, setter);
    // The largest set of descriptions, 34 rows. It is the only text table that reaches the cover
    // and crop factor tables and the choices of where their values come from.
    SetTexts(Vegetation, kVegetationDescriptions, setter);
    SetTexts(Soil, kSoilDescriptions, setter);
    SetTexts(Pesticide, kPesticideDescriptions, setter);
    // This group stops at descriptions and code names. There is no table of suggested values for
    // irrigation, so SetParameterSuggestedValues has no matching call.
    SetTexts(Irrigation, kIrrigationDescriptions, setter);
    SetTexts(Phosphorus, kPhosphorusDescriptions, setter);
    SetTexts(Nitrates, kNitratesDescriptions, setter);
    // Solutes are likewise left out of the suggested values. A user looking for guidance on these
    // inputs finds only what the descriptions say, such as the range 0 to 1 for the mixing
    // coefficient.
    SetTexts(Solutes, kSolutesDescriptions, setter);
}

// Covers five groups only. Planting, Irrigation, Tillage, Solutes and ModelOptions have no table
// of suggestions, and adding one takes two steps: the table above and a call here. A table without
// its call would change nothing in the toolboxes.
void TVeldranInputModule::SetParameterSuggestedValues()
{
    // The setter is the only thing that marks the tables below as suggestions. A description table
    // passed with it would compile and put help texts where suggested values belong, so compare
    // the table names when copying a line.
    const TSetter setter = &TCustomToolbox::SetSuggestedValues;
    // Hands over placeholder rows such as "none available" as well, so those inputs receive a text
    // that says so instead of being skipped.
    SetTexts(Vegetation, kVegetationSuggestedValues, setter);
    SetTexts(Soil, kSoilSuggestedValues, setter);
    SetTexts(Pesticide, kPesticideSuggestedValues, setter);
    SetTexts(Phosphorus, kPhosphorusSuggestedValues, setter);
    // The setter takes a QString, so even the purely numeric suggestions of this group arrive as
    // text, for example "0.5" for Nk. They are not written as the value of the input.
    SetTexts(Nitrates, kNitratesSuggestedValues, setter);
}

// Passes all ten groups, which makes it the widest of the three methods, and a new group of inputs
// that the engine reads would be added here first. Inputs without a row, such as WaterUseEffic,
// receive no code name from this method, so a reader of code names has to allow for that case.
void TVeldranInputModule::SetParameterCodeNames()
{
    // One call of SetCodeName may carry two variables, because day and month names travel together
    // in a single comma-separated string. Code that needs the separate names has to split it.
    const TSetter setter = &TCustomToolbox::SetCodeName;
    // Two of these rows, the limits of the planting window, hand over a pair of names; the other
    // 22 hand over one.
    SetTexts(Planting, kPlantingCodeNames, setter);
    SetTexts(Vegetation, kVegetationCodeNames, setter);
    SetTexts(Soil, kSoilCodeNames, setter);
    // The one place in these methods where the Tillage group is filled. Its inputs get a code name
    // but neither a description nor a suggestion.
    SetTexts(Tillage, kTillageCodeNames, setter);
    SetTexts(Pesticide, kPesticideCodeNames, setter);
    // Includes rows with a pair of list names as well as rows with a pair of day and month names,
    // all passed on as single strings without any distinction.
    SetTexts(Irrigation, kIrrigationCodeNames, setter);
    SetTexts(Phosphorus, kPhosphorusCodeNames, setter);
    SetTexts(Nitrates, kNitratesCodeNames, setter);
    SetTexts(Solutes, kSolutesCodeNames, setter);
    // Like Tillage, this group is passed only here. Each group is passed once per method, so the
    // calls can be reordered without one table being applied over another of the same group.
    SetTexts(ModelOptions, kModelOptionsCodeNames, setter);
}

} // namespace qy
