/*
 * Plain structs of std::unique_ptr members give each model input, summary output and daily series
 * a named, typed slot for its descriptor. The code here has no constructors or functions, so a
 * slot is null until code elsewhere assigns it, and it must be filled before it is dereferenced.
 * The structs can be moved but not copied, and a move leaves each descriptor at its address, so
 * plain pointers to it stay valid. Resetting or reassigning a slot destroys the old descriptor, so
 * such pointers must be dropped or refreshed first. The pointed-to class tells which kind of value
 * a slot describes, and some member names occur in more than one struct with different classes.
 */
#pragma once
// The registry's descriptor members, one per model input or output, grouped by
// category. Each member owns its descriptor; category lists hold plain pointers.

#include "core/Toolbox.h"

#include <memory>

namespace qy {

// Planting inputs
struct TPlantingToolboxes
{
    // Deletion goes through the class named in the unique_ptr, so storing a further derived
    // descriptor in a slot needs a virtual destructor in that class. The same class must also be
    // complete wherever the struct is destroyed, which is why forward declarations could not
    // replace the include.
    std::unique_ptr<TOptionsToolbox> PlantingFormat;
    // The two ends of the window are separate descriptors and nothing in the struct ties them
    // together. A check that the start precedes the end has to read both slots.
    std::unique_ptr<TDateToolbox> StartPlantWindow;
    std::unique_ptr<TDateToolbox> EndPlantWindow;
    std::unique_ptr<TBooleanOptionsToolbox> ForcePlanting;
    std::unique_ptr<TBooleanOptionsToolbox> MultiPlantInWindow;
    // The single date and the list of dates use different classes and have their own slots, so
    // both can exist at once. The struct does not record which one applies, so a null test cannot
    // stand in for reading the chosen option.
    std::unique_ptr<TDateToolbox> PlantDate;
    std::unique_ptr<TDateVectorToolbox> PlantingDates;
    std::unique_ptr<TOptionsToolbox> RotationOptions;
    // Minimum and maximum are independent slots here, and holding them side by side does not
    // enforce that the minimum is the smaller.
    std::unique_ptr<TIntToolbox> MinContinuousRotations;
    std::unique_ptr<TIntToolbox> MaxContinuousRotations;
    std::unique_ptr<TIntToolbox> SowingDelay;
    std::unique_ptr<TIntToolbox> MinYearsBetweenSowing;
    std::unique_ptr<TBooleanOptionsToolbox> FallowSwitch;
    std::unique_ptr<TIntToolbox> MinFallowLength;
    std::unique_ptr<TBooleanOptionsToolbox> RainfallSwitch;
    std::unique_ptr<TDoubleToolbox> PlantingRain;
    // This is an integer descriptor while PlantingRain beside it is a double, so code that handles
    // the pair cannot use one pointer type for both without going through a common base.
    std::unique_ptr<TIntToolbox> DaysToTotalRain;
    std::unique_ptr<TBooleanOptionsToolbox> SoilWaterSwitch;
    std::unique_ptr<TDoubleToolbox> MinSoilWaterRatio;
    std::unique_ptr<TDoubleToolbox> MaxSoilWaterRatio;
    std::unique_ptr<TDoubleToolbox> AvailSWAtPlanting;
    std::unique_ptr<TDoubleToolbox> SoilDepthToSumPlantingSW;
    // The switch has its own slot apart from the count and scale factor that follow. Turning an
    // option off is a matter of its value, not of leaving the related slots null.
    std::unique_ptr<TBooleanOptionsToolbox> RatoonCrop;
    std::unique_ptr<TIntToolbox> RatoonCount;
    std::unique_ptr<TDoubleToolbox> RatoonScaleFactor;
};

// Vegetation and crop inputs
struct TVegetationToolboxes
{
    std::unique_ptr<TInputDataToolbox> CropFactorMatrix;
    // Although the name reads like a yes/no flag, the slot has the same input-data class as
    // CropFactorMatrix, so it cannot be handled as a TBooleanOptionsToolbox.
    std::unique_ptr<TInputDataToolbox> UseDefinedCropFactors;
    std::unique_ptr<TOptionsToolbox> CoverInputOptions;
    std::unique_ptr<TOptionsToolbox> CropFactorInputOptions;
    std::unique_ptr<TOptionsToolbox> EvaporationInputOptions;
    std::unique_ptr<TDoubleToolbox> PotMaxLai;
    std::unique_ptr<TDoubleToolbox> PropGrowSeaForMaxLai;
    // These four slots form two pairs joined by their number: PercentOfMaxLai1 goes with
    // PercentOfGrowSeason1, and PercentOfMaxLai2 with PercentOfGrowSeason2. Keep the numbers
    // matched when copying or binding them, since all four share one class and the compiler will
    // not notice a swap.
    std::unique_ptr<TDoubleToolbox> PercentOfMaxLai1;
    std::unique_ptr<TDoubleToolbox> PercentOfGrowSeason1;
    std::unique_ptr<TDoubleToolbox> PercentOfMaxLai2;
    std::unique_ptr<TDoubleToolbox> PercentOfGrowSeason2;
    std::unique_ptr<TDoubleToolbox> SenesenceCoef;
    // Quantities counted in days are not uniformly integers in this struct. DaysOfStressToDeath
    // and DaysPlantingToHarvest are double descriptors, whereas PanPlantDay is an integer one, so
    // take the class from the declaration rather than from the name.
    std::unique_ptr<TDoubleToolbox> DegreeDaysPlantToHarvest;
    std::unique_ptr<TDoubleToolbox> RadUseEffic;
    std::unique_ptr<TDoubleToolbox> HarvestIndex;
    std::unique_ptr<TDoubleToolbox> BaseTemp;
    std::unique_ptr<TDoubleToolbox> OptTemp;
    std::unique_ptr<TDoubleToolbox> MaxRootDepth;
    std::unique_ptr<TDoubleToolbox> DailyRootGrowth;
    std::unique_ptr<TDoubleToolbox> WatStressForDeath;
    std::unique_ptr<TDoubleToolbox> DaysOfStressToDeath;
    std::unique_ptr<TDoubleToolbox> WaterUseEffic;
    std::unique_ptr<TDoubleToolbox> PanHarvestIndex;
    std::unique_ptr<TDoubleToolbox> DaysPlantingToHarvest;
    std::unique_ptr<TIntToolbox> PanPlantDay;
    std::unique_ptr<TDoubleToolbox> SWPropForNoStress;
    std::unique_ptr<TOptionsToolbox> SourceData;
    // The four link options run green cover, residue cover, root depth, crop factors, but the four
    // factors from GreenBioMassToCoverFactor onward run green, crop factor, residue, root. Match
    // them by name: pairing by position would put the residue link with the crop-factor
    // conversion.
    std::unique_ptr<TOptionsToolbox> LinkToGreenCover;
    std::unique_ptr<TOptionsToolbox> LinkToResidueCover;
    std::unique_ptr<TOptionsToolbox> LinkToRootDepth;
    std::unique_ptr<TOptionsToolbox> LinkToCropFactors;
    std::unique_ptr<TDoubleToolbox> GreenBioMassToCoverFactor;
    std::unique_ptr<TDoubleToolbox> CropFactorConversionFactor;
    std::unique_ptr<TDoubleToolbox> ResidueBioMassToCoverFactor;
    std::unique_ptr<TDoubleToolbox> RootBioMassToDepthFactor;
    std::unique_ptr<TDoubleToolbox> MaxAllowTotalCover;
    std::unique_ptr<TDoubleToolbox> PanEvapMultiplier;
    // The switch is spelled with a lower-case l and its two factors with a capital L, so a
    // case-sensitive search for one spelling misses the other.
    std::unique_ptr<TBooleanOptionsToolbox> Waterlogging;
    std::unique_ptr<TDoubleToolbox> WaterLoggingFactor1;
    std::unique_ptr<TDoubleToolbox> WaterLoggingFactor2;
    std::unique_ptr<TDoubleToolbox> MaxResidueLoss;
    std::unique_ptr<TDoubleToolbox> BiomassAtFullCover;
    std::unique_ptr<TDoubleToolbox> PropGGDEnd;
};

// Soil inputs
struct TSoilToolboxes
{
    // The count is one integer descriptor, separate from the nine vector descriptors from
    // LayerDepth to BulkDensity. Nothing in the struct keeps a vector's length equal to the count,
    // so that agreement has to be established where the values are read.
    std::unique_ptr<TIntToolbox> HorizonCount;
    // This is the one slot in the header with the custom class, so code that dispatches on
    // descriptor class needs a case for this member alone.
    std::unique_ptr<TCustomToolbox> SoilCaptions;
    std::unique_ptr<TDoubleVectorToolbox> LayerDepth;
    std::unique_ptr<TDoubleVectorToolbox> InSituAirDryMoist;
    std::unique_ptr<TDoubleVectorToolbox> WiltingPoint;
    std::unique_ptr<TDoubleVectorToolbox> FieldCapacity;
    std::unique_ptr<TDoubleVectorToolbox> SatWaterCont;
    std::unique_ptr<TDoubleVectorToolbox> PAWC;
    std::unique_ptr<TDoubleVectorToolbox> MaxDailyDrainRate;
    std::unique_ptr<TDoubleVectorToolbox> MaxDailyDrainVolume;
    std::unique_ptr<TDoubleVectorToolbox> BulkDensity;
    // From here the soil values are scalars rather than vectors, so they have no per-layer element
    // to index. Stage 2 is declared ahead of stage 1, which matters to code that lists the members
    // by position.
    std::unique_ptr<TDoubleToolbox> Stage2SoilEvap_Cona;
    std::unique_ptr<TDoubleToolbox> Stage1SoilEvap_U;
    // TTimeSeriesToolboxes has a member of the same name with the time-series class. This one
    // describes an input and that one a daily output, so a lookup by bare name must also know the
    // category.
    std::unique_ptr<TDoubleToolbox> RunoffCurveNumber;
    std::unique_ptr<TDoubleToolbox> RedInCNAtFullCover;
    std::unique_ptr<TDoubleToolbox> MaxRedInCNDueToTill;
    std::unique_ptr<TDoubleToolbox> RainToRemoveRough;
    std::unique_ptr<TDoubleToolbox> USLE_K;
    std::unique_ptr<TDoubleToolbox> USLE_P;
    std::unique_ptr<TDoubleToolbox> FieldSlope;
    std::unique_ptr<TDoubleToolbox> SlopeLength;
    std::unique_ptr<TDoubleToolbox> RillRatio;
    // The crack switch and the infiltration limit are separate descriptors, so the limit can hold
    // a value while the switch is off. Readers have to consult the switch first.
    std::unique_ptr<TBooleanOptionsToolbox> SoilCrack;
    std::unique_ptr<TDoubleToolbox> MaxInfiltIntoCracks;
    std::unique_ptr<TDoubleToolbox> SedDelivRatio;
    std::unique_ptr<TDoubleToolbox> OrganicCarbon;
    std::unique_ptr<TDoubleToolbox> CarbonNitrogenRatio;
    std::unique_ptr<TDoubleToolbox> NitrateMineralisationCoefficient;
};

// Tillage inputs
struct TTillageToolboxes
{
    std::unique_ptr<TOptionsToolbox> TillageFormat;
    std::unique_ptr<TOptionsToolbox> PrimaryTillType;
    std::unique_ptr<TDoubleToolbox> PrimaryCropResMultiplier;
    std::unique_ptr<TDoubleToolbox> PrimaryRoughnessRatio;
    std::unique_ptr<TDateToolbox> StartTillWindow;
    std::unique_ptr<TDateToolbox> EndTillWindow;
    std::unique_ptr<TDateToolbox> PrimaryTillDate;
    // The secondary dates are three fixed slots, not a list, so a fourth date would need a new
    // member and matching registration. PrimaryTillageDates, by contrast, is a date vector and
    // needs no extra member for more dates.
    std::unique_ptr<TDateToolbox> SecondaryTillDate1;
    std::unique_ptr<TDateToolbox> SecondaryTillDate2;
    std::unique_ptr<TDateToolbox> SecondaryTillDate3;
    std::unique_ptr<TDateVectorToolbox> PrimaryTillageDates;
    std::unique_ptr<TDoubleToolbox> RainForPrimaryTill;
    // This plays a similar part to DaysToTotalRain in the planting struct but is a separate
    // descriptor under a slightly different name, so changing one leaves the other alone.
    std::unique_ptr<TIntToolbox> NoDaysToTotalRain;
    std::unique_ptr<TIntToolbox> MinDaysBetweenTills;
};

// Pesticide inputs
struct TPesticideToolboxes
{
    std::unique_ptr<TOptionsToolbox> PestApplicationTiming;
    // The name mentions rates, yet the class is the same date-vector class used for plain date
    // lists such as PlantingDates. Code that treats all date vectors alike will therefore also
    // receive this one.
    std::unique_ptr<TDateVectorToolbox> PesticideDatesAndRates;
    // The four triggers combine two measures, GGD and days, with two occasions, first and
    // subsequent. All are integer descriptors, so a mix-up between them compiles silently.
    std::unique_ptr<TIntToolbox> TriggerGGDFirst;
    std::unique_ptr<TIntToolbox> TriggerGGDSubsequent;
    std::unique_ptr<TIntToolbox> TriggerDaysFirst;
    std::unique_ptr<TIntToolbox> TriggerDaysSubsequent;
    std::unique_ptr<TDoubleToolbox> CritPestConc;
    std::unique_ptr<TDoubleToolbox> ConcActiveIngred;
    // The first rate has no prefix while the later one is marked Subsequent, unlike the triggers
    // above, where both occasions are marked. A lookup that builds names from First and Subsequent
    // would miss this slot.
    std::unique_ptr<TDoubleToolbox> ProductRate;
    std::unique_ptr<TDoubleToolbox> SubsequentProductRate;
    std::unique_ptr<TDoubleToolbox> PestEfficiency;
    // Each half-life is followed by its reference temperature. The first pair is irregular:
    // HalfLife has no suffix but sits with RefTempHalfLifeSoil, while the other two pairs repeat
    // Veg and Stubble in both names.
    std::unique_ptr<TDoubleToolbox> HalfLife;
    std::unique_ptr<TDoubleToolbox> RefTempHalfLifeSoil;
    std::unique_ptr<TDoubleToolbox> HalfLifeVeg;
    std::unique_ptr<TDoubleToolbox> RefTempHalfLifeVeg;
    std::unique_ptr<TDoubleToolbox> HalfLifeStubble;
    std::unique_ptr<TDoubleToolbox> RefTempHalfLifeStubble;
    // One activation energy stands beside three half-life pairs. Giving soil, vegetation and
    // stubble separate values would mean adding members, not just changing a value.
    std::unique_ptr<TDoubleToolbox> DegradationActivationEnergy;
    std::unique_ptr<TIntToolbox> MixLayerThickness;
    std::unique_ptr<TDoubleToolbox> SorptionCoefficient;
    std::unique_ptr<TDoubleToolbox> ExtractCoefficient;
    std::unique_ptr<TDoubleToolbox> CoverWashoffFraction;
    std::unique_ptr<TDoubleToolbox> BandSpraying;
    std::unique_ptr<TDateToolbox> ApplicationDate;
    std::unique_ptr<TOptionsToolbox> PestApplicationPosition;
};

// Irrigation and ring-tank inputs
struct TIrrigationToolboxes
{
    std::unique_ptr<TOptionsToolbox> IrrigationFormat;
    std::unique_ptr<TOptionsToolbox> IrrigationRunoffOptions;
    std::unique_ptr<TOptionsToolbox> IrrigationEvaporationOptions;
    std::unique_ptr<TDoubleToolbox> IrrigationEvaporationProportion;
    // The three date sequences share a class but serve irrigation dates, irrigation runoff and
    // additional inflow. AdditionalInflowDateSequences belongs with AdditionalInflowFormat and
    // AdditionalInflow, which are declared further down among the ring-tank slots.
    std::unique_ptr<TDateVectorToolbox> IrrigationDates;
    std::unique_ptr<TDateVectorToolbox> IrrigationRunoffSequence;
    std::unique_ptr<TDateVectorToolbox> AdditionalInflowDateSequences;
    std::unique_ptr<TDateToolbox> StartIrrigationWindow;
    std::unique_ptr<TDateToolbox> EndIrrigationWindow;
    std::unique_ptr<TDoubleToolbox> IrrigationAmount;
    // The two proportions are numbered scalar slots, not a vector, so code cannot loop over them
    // by index and has to name each one.
    std::unique_ptr<TDoubleToolbox> IrrigationRunoffProportion1;
    std::unique_ptr<TDoubleToolbox> IrrigationRunoffProportion2;
    std::unique_ptr<TIntToolbox> IrrigationBufferPeriod;
    std::unique_ptr<TOptionsToolbox> TargetAmountOptions;
    std::unique_ptr<TDoubleToolbox> SWDToIrrigate;
    std::unique_ptr<TOptionsToolbox> tbIrrigationCoverEffects;
    std::unique_ptr<TBooleanOptionsToolbox> Ponding;
    // The ring-tank slots exist whatever this switch says. Code that hides or skips them when it
    // is off has to test its value, and must pick out the related members by name because the
    // struct has no nested group for them.
    std::unique_ptr<TBooleanOptionsToolbox> UseRingTank;
    std::unique_ptr<TDoubleToolbox> RingTankDepth;
    std::unique_ptr<TDoubleToolbox> RingTankArea;
    std::unique_ptr<TDoubleToolbox> CatchmentArea;
    std::unique_ptr<TDoubleToolbox> IrrigatedArea;
    std::unique_ptr<TOptionsToolbox> AdditionalInflowFormat;
    std::unique_ptr<TDoubleToolbox> AdditionalInflow;
    std::unique_ptr<TDoubleToolbox> RunoffCaptureRate;
    std::unique_ptr<TDoubleToolbox> RingTankSeepage;
    std::unique_ptr<TDoubleToolbox> RingTankEvapCoeficient;
    std::unique_ptr<TDoubleToolbox> IrrigationDeliveryEfficiency;
    // Value, date and switch together describe the ring-tank reset, declared here with the switch
    // last. The soil-water and residue resets in TModelOptionsToolboxes put the switch first, so
    // positional handling does not carry over.
    std::unique_ptr<TDoubleToolbox> CapactityAtReset;
    std::unique_ptr<TDateToolbox> RingTankResetDate;
    std::unique_ptr<TBooleanOptionsToolbox> ResetRingTank;
};

// Phosphorus inputs
struct TPhosphorusToolboxes
{
    std::unique_ptr<TDoubleToolbox> ColwellP;
    std::unique_ptr<TDoubleToolbox> TotalPConc;
    std::unique_ptr<TDoubleToolbox> ClayPercentage;
    std::unique_ptr<TDoubleToolbox> EnrichmentRatio;
    std::unique_ptr<TDoubleToolbox> PEnrichmentConstant;
    // Two option slots concern dissolved phosphorus, this one and DissolvedPCategory at the end of
    // the struct. They have the same class but are separate choices, so assigning one to the
    // other's place compiles without complaint.
    std::unique_ptr<TOptionsToolbox> DissolvedPOption;
    // The enrichment option is declared after EnrichmentRatio and PEnrichmentConstant. Code that
    // fills a form in declaration order would reach those numbers before the choice.
    std::unique_ptr<TOptionsToolbox> PEnrichmentOption;
    std::unique_ptr<TDoubleToolbox> DissolvePCoefficient;
    std::unique_ptr<TDoubleToolbox> PBI;
    std::unique_ptr<TOptionsToolbox> DissolvedPCategory;
};

// Nitrate inputs
struct TNitratesToolboxes
{
    // The struct falls into three runs, each opened by its own options slot: dissolved nitrogen in
    // runoff, then in leaching, then particulate nitrogen in runoff. Numeric suffixes count uses
    // of a name, not runs. NDepthTopLayer1 belongs to the first run and NDepthTopLayer2 to the
    // third, whereas SoilNitrateLoadWeighting1, 2 and 3 follow the three runs in order. So the
    // third run pairs depth 2 with weighting 3.
    std::unique_ptr<TOptionsToolbox> DissolvedNinRunoffOptions;
    std::unique_ptr<TDoubleToolbox> Nk;
    std::unique_ptr<TDoubleToolbox> Ncv;
    std::unique_ptr<TDoubleToolbox> NAlpha;
    std::unique_ptr<TDoubleToolbox> NDepthTopLayer1;
    std::unique_ptr<TOptionsToolbox> NitrateSourceDataRunoff;
    // Despite Timeseries in the name, this is an options descriptor on the input side and not a
    // TTimeSeriesToolbox. The data itself has a separate input-data slot, SoilNitrateLevelsRunoff.
    std::unique_ptr<TOptionsToolbox> SoilNitrateTimeseriesRunoff;
    std::unique_ptr<TInputDataToolbox> SoilNitrateLevelsRunoff;
    std::unique_ptr<TDoubleToolbox> SoilNitrateLoadWeighting1;
    std::unique_ptr<TOptionsToolbox> DissolvedNinLeachingOptions;
    std::unique_ptr<TDoubleToolbox> NitrateLeachingEfficiency;
    std::unique_ptr<TOptionsToolbox> NitrateSourceDataLeaching;
    // The leaching run has a bottom-layer depth where the two runoff runs have a top-layer depth,
    // so the runs cannot be treated as copies of one layout.
    std::unique_ptr<TDoubleToolbox> DepthBottomLayer;
    std::unique_ptr<TOptionsToolbox> SoilNitrateTimeseriesLeaching;
    std::unique_ptr<TInputDataToolbox> SoilNitrateLevelsLeaching;
    std::unique_ptr<TDoubleToolbox> SoilNitrateLoadWeighting2;
    std::unique_ptr<TOptionsToolbox> ParticulateNinRunoffOptions;
    std::unique_ptr<TDoubleToolbox> NDepthTopLayer2;
    std::unique_ptr<TDoubleToolbox> NEnrichmentRatio;
    std::unique_ptr<TDoubleToolbox> NBeta;
    std::unique_ptr<TInputDataToolbox> SoilNitrateLevelsParticulate;
    std::unique_ptr<TOptionsToolbox> NitrateSourceDataParticulate;
    // The particulate run has three of these option slots, for nitrate, ammonium and organic
    // nitrogen, where the other runs have one each. Shared handling has to allow for the extra
    // two.
    std::unique_ptr<TOptionsToolbox> InorganicNitrateNTimeseries;
    std::unique_ptr<TOptionsToolbox> InorganicAmmoniumNTimeseries;
    std::unique_ptr<TOptionsToolbox> OrganicNTimeseries;
    std::unique_ptr<TDoubleToolbox> SoilNitrateLoadWeighting3;
};

// Solute inputs
struct TSolutesToolboxes
{
    std::unique_ptr<TOptionsToolbox> InitialStartingConditionsOptions;
    // Ten numbered slots starting at 1 stand in for an array. A loop needs a hand-kept table of
    // the members, in which number 1 is at index 0 and number 10 at index 9. Nothing here ties the
    // numbers in use to HorizonCount.
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc1;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc2;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc3;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc4;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc5;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc6;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc7;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc8;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc9;
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConc10;
    // The default has its own slot outside the numbered ten, so a loop over those ten does not
    // visit it.
    std::unique_ptr<TDoubleToolbox> InitialSoilSoluteConcDefault;
    std::unique_ptr<TDoubleToolbox> SoluteRainfallConcentration;
    std::unique_ptr<TDoubleToolbox> SoluteIrrigaitonConcentration;
    std::unique_ptr<TDoubleToolbox> SoluteMixingCoefficient;
};

// Model options and soil-water resets
struct TModelOptionsToolboxes
{
    // Soil water and residue each have a switch, a date and a value, in that order. The two
    // triples are independent, so one reset can be enabled without the other.
    std::unique_ptr<TBooleanOptionsToolbox> ResetSoilWater;
    std::unique_ptr<TDateToolbox> ResetDateForSoilWater;
    std::unique_ptr<TDoubleToolbox> PercentPAWCAtDate;
    std::unique_ptr<TBooleanOptionsToolbox> ResetResidueMass;
    std::unique_ptr<TDateToolbox> ResetDateForResidue;
    std::unique_ptr<TDoubleToolbox> CropResResetValue;
    std::unique_ptr<TDoubleToolbox> InitialPAWC;
    // The planting update has a switch and a percentage but no date slot. PercentPAWCAtPlanting is
    // distinct from PercentPAWCAtDate, which goes with ResetDateForSoilWater, and from
    // InitialPAWC.
    std::unique_ptr<TBooleanOptionsToolbox> UpdateSWAfterPlanting;
    std::unique_ptr<TDoubleToolbox> PercentPAWCAtPlanting;
    std::unique_ptr<TBooleanOptionsToolbox> CalculateLateralFlow;
    std::unique_ptr<TBooleanOptionsToolbox> IgnoreCropDeath;
    // Seven separate switches carry the Use_VELDRAN prefix and no slot sets them all together.
    // Seven on/off choices allow 2 to the power 7, or 128, combinations, so code must not infer
    // one switch from another.
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_DryMatter;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_GCovEqn;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_PotSE;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_DLAI;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_Residue;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_USLE_LSFactor;
    std::unique_ptr<TBooleanOptionsToolbox> Use_VELDRAN_CN;
};

// Summary outputs: water balance and erosion
struct TWaterBalanceOutputToolboxes
{
    // Rainfall, Irrigation, Runoff, Transpiration, Drainage, LateralFlow and Overflow also name
    // members of TTimeSeriesToolboxes. Here they are summary parameters, there daily series, so a
    // map keyed by member name alone would make the two collide.
    std::unique_ptr<TOutputParameterToolbox> Rainfall;
    std::unique_ptr<TOutputParameterToolbox> Irrigation;
    std::unique_ptr<TOutputParameterToolbox> Runoff;
    std::unique_ptr<TOutputParameterToolbox> SoilEvap;
    std::unique_ptr<TOutputParameterToolbox> Transpiration;
    std::unique_ptr<TOutputParameterToolbox> EvapoTrans;
    std::unique_ptr<TOutputParameterToolbox> Drainage;
    std::unique_ptr<TOutputParameterToolbox> LateralFlow;
    std::unique_ptr<TOutputParameterToolbox> Overflow;
    std::unique_ptr<TOutputParameterToolbox> SoilErosion;
    std::unique_ptr<TOutputParameterToolbox> OffSiteSedimentDelivery;
    std::unique_ptr<TOutputParameterToolbox> AvgFallowEfficiency;
    std::unique_ptr<TOutputParameterToolbox> AvgSedConcInRunoff;
    std::unique_ptr<TOutputParameterToolbox> RunoffAsPercentOfInflow;
    std::unique_ptr<TOutputParameterToolbox> EvaporationAsPercentOfInflow;
    std::unique_ptr<TOutputParameterToolbox> TranspirationAsPercentOfInflow;
    std::unique_ptr<TOutputParameterToolbox> DrainageAsPercentOfInflow;
    std::unique_ptr<TOutputParameterToolbox> PotentialEvaporationAsPercentOfInflow;
    // The eleven Crop slots follow the order of the first eleven slots in this struct, from
    // Rainfall to OffSiteSedimentDelivery. The last name is shortened to CropOffSiteSedDel, so
    // putting Crop in front of the overall name does not work for every pair.
    std::unique_ptr<TOutputParameterToolbox> CropRainfall;
    std::unique_ptr<TOutputParameterToolbox> CropIrrigation;
    std::unique_ptr<TOutputParameterToolbox> CropRunoff;
    std::unique_ptr<TOutputParameterToolbox> CropSoilEvap;
    std::unique_ptr<TOutputParameterToolbox> CropTranspiration;
    std::unique_ptr<TOutputParameterToolbox> CropEvapoTrans;
    std::unique_ptr<TOutputParameterToolbox> CropDrainage;
    std::unique_ptr<TOutputParameterToolbox> CropLateralFlow;
    std::unique_ptr<TOutputParameterToolbox> CropOverflow;
    std::unique_ptr<TOutputParameterToolbox> CropSoilErosion;
    std::unique_ptr<TOutputParameterToolbox> CropOffSiteSedDel;
    // The fallow set has six slots, not eleven: irrigation, transpiration, evapotranspiration,
    // lateral flow and overflow have no fallow counterpart. Code that walks overall, crop and
    // fallow side by side must accept those gaps.
    std::unique_ptr<TOutputParameterToolbox> FallowRainfall;
    std::unique_ptr<TOutputParameterToolbox> FallowRunoff;
    std::unique_ptr<TOutputParameterToolbox> FallowSoilEvap;
    std::unique_ptr<TOutputParameterToolbox> FallowDrainage;
    std::unique_ptr<TOutputParameterToolbox> FallowSoilErosion;
    std::unique_ptr<TOutputParameterToolbox> FallowOffSiteSedDel;
    std::unique_ptr<TOutputParameterToolbox> HalvornErosionIndex;
    std::unique_ptr<TOutputParameterToolbox> AnnualAverageCover;
    std::unique_ptr<TOutputParameterToolbox> FallowDaysGreater50pcCov;
    std::unique_ptr<TOutputParameterToolbox> CovOnDayBeforePlanting;
    // Before and after delivery are two descriptors of the same class, so exchanging them would
    // swap the reported figures without a compile error.
    std::unique_ptr<TOutputParameterToolbox> SedimentEMCBeforeDelivery;
    std::unique_ptr<TOutputParameterToolbox> SedimentEMCAfterDelivery;
};

// Summary outputs: crops
struct TCropOutputToolboxes
{
    std::unique_ptr<TOutputParameterToolbox> CropsPlanted;
    std::unique_ptr<TOutputParameterToolbox> CropsHarvest;
    std::unique_ptr<TOutputParameterToolbox> CropsKickedBucket;
    // The three yield averages are named for different divisors: harvests, plantings and years.
    // They agree only when those counts do, so none can stand in for another.
    std::unique_ptr<TOutputParameterToolbox> AvgYieldPerHarv;
    std::unique_ptr<TOutputParameterToolbox> AvgYieldPerPlant;
    std::unique_ptr<TOutputParameterToolbox> AvgYieldPerYear;
    std::unique_ptr<TOutputParameterToolbox> YieldDivTrans;
    std::unique_ptr<TOutputParameterToolbox> ResidueCovDivTrans;
};

// Summary outputs: irrigation and ring tank
struct TIrrigationOutputToolboxes
{
    // The ML_yr suffix puts the unit in the member name. Changing the unit of a reported value
    // therefore means renaming the slot and its users, or the name will mislead.
    std::unique_ptr<TOutputParameterToolbox> OutflowIrrigationML_yr;
    std::unique_ptr<TOutputParameterToolbox> OutflowIrrigationDeliveredML_yr;
    std::unique_ptr<TOutputParameterToolbox> OutflowEvaporationML_yr;
    std::unique_ptr<TOutputParameterToolbox> OutflowSeepageML_yr;
    std::unique_ptr<TOutputParameterToolbox> OutflowOverflowML_yr;
    std::unique_ptr<TOutputParameterToolbox> InflowRunoffML_yr;
    std::unique_ptr<TOutputParameterToolbox> InflowRainfallML_yr;
    // Additional inflow and its effective part are reported separately. TTimeSeriesToolboxes also
    // has an ineffective part, which has no slot in this summary struct.
    std::unique_ptr<TOutputParameterToolbox> InflowAdditionalML_yr;
    std::unique_ptr<TOutputParameterToolbox> EffectiveInflowAdditionalML_yr;
    // The last three slots carry no unit in their names, unlike the ML_yr ones above, so the unit
    // cannot be read off the member name.
    std::unique_ptr<TOutputParameterToolbox> AverageStorageLevel;
    std::unique_ptr<TOutputParameterToolbox> PropDaysOverflow;
    std::unique_ptr<TOutputParameterToolbox> PropYearsOverflow;
};

// Summary outputs: pesticides
struct TPesticideOutputToolboxes
{
    std::unique_ptr<TOutputParameterToolbox> PestApplic;
    std::unique_ptr<TOutputParameterToolbox> ProductApplic;
    std::unique_ptr<TOutputParameterToolbox> AvgBoundPestConcInRunoff;
    std::unique_ptr<TOutputParameterToolbox> AvgUnboundPestConcInRunoff;
    std::unique_ptr<TOutputParameterToolbox> AvgCombinedPestConcInRunoff;
    // Water, sediment and total loads each have a slot. The total is a descriptor in its own
    // right, and nothing in the struct derives it from the other two.
    std::unique_ptr<TOutputParameterToolbox> AvgPestLoadWat;
    std::unique_ptr<TOutputParameterToolbox> AvgPestLoadSed;
    std::unique_ptr<TOutputParameterToolbox> AvgPestLoadTot;
    std::unique_ptr<TOutputParameterToolbox> LossAppRatio;
    // Four fixed slots report critical days, whereas TPesticideToolboxes has a single CritPestConc
    // input. A fifth level would need a new member here.
    std::unique_ptr<TOutputParameterToolbox> DaysCrit1;
    std::unique_ptr<TOutputParameterToolbox> DaysCrit2;
    std::unique_ptr<TOutputParameterToolbox> DaysCrit3;
    std::unique_ptr<TOutputParameterToolbox> DaysCrit4;
    std::unique_ptr<TOutputParameterToolbox> PestEMC;
};

// Summary outputs: phosphorus
struct TPhosphorusOutputToolboxes
{
    // Five concentrations come first and five exports follow in the same order: particulate,
    // dissolved, bioavailable particulate, bioavailable, total. The spellings differ, for example
    // DissolvedPConc against DissolvePExport, so pair them by position or by an explicit table
    // rather than by swapping the suffix.
    std::unique_ptr<TOutputParameterToolbox> ParticPConc;
    std::unique_ptr<TOutputParameterToolbox> DissolvedPConc;
    std::unique_ptr<TOutputParameterToolbox> BioParticPConc;
    std::unique_ptr<TOutputParameterToolbox> BioPConc;
    std::unique_ptr<TOutputParameterToolbox> Phos_Conc_Total_mg_per_L;
    std::unique_ptr<TOutputParameterToolbox> ParticPExport;
    std::unique_ptr<TOutputParameterToolbox> DissolvePExport;
    std::unique_ptr<TOutputParameterToolbox> BioParticPExport;
    std::unique_ptr<TOutputParameterToolbox> BioExport;
    std::unique_ptr<TOutputParameterToolbox> TotExport;
    std::unique_ptr<TOutputParameterToolbox> PhosEMC;
};

// Summary outputs: nitrates
struct TNitrateOutputToolboxes
{
    // The N03 in these names is written with the digit zero, so a search typed with the letter O
    // finds nothing. The bottom layer also comes before the top layer here, the reverse of the
    // daily N03NStore series.
    std::unique_ptr<TOutputParameterToolbox> Annual_N03_N_Store_BotLayer_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Annual_N03_N_Store_TopLayer_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Annual_TotalN_Store_TopLayer_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Annual_N03_N_Load_Leaching_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Annual_N03_N_Load_Runoff_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Annual_Particulate_N_Runoff_kg_per_ha;
    // The two N03Period slots have no unit suffix and sit after the six kg_per_ha ones, so code
    // that reads units from the names must handle them separately.
    std::unique_ptr<TOutputParameterToolbox> Annual_Drainage_N03Period;
    std::unique_ptr<TOutputParameterToolbox> Annual_Runoff_N03Period;
};

// Summary outputs: solutes
struct TSoluteOutputToolboxes
{
    std::unique_ptr<TOutputParameterToolbox> Solute_Conc_SoilWater_mg_per_L;
    // TTimeSeriesToolboxes repeats this exact name for the daily series. Qualify it with the
    // struct when registering or searching.
    std::unique_ptr<TOutputParameterToolbox> Solute_Load_Soil_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Solute_Export_Leach_kg_per_ha;
    std::unique_ptr<TOutputParameterToolbox> Solute_Conc_Leach_mg_per_L;
};

// Daily output series
struct TTimeSeriesToolboxes
{
    // Every slot in this struct has the same class, so the compiler cannot catch two series being
    // swapped. Matching the right descriptor to the right name rests wholly on the code that fills
    // them.
    std::unique_ptr<TTimeSeriesToolbox> Rainfall;
    std::unique_ptr<TTimeSeriesToolbox> MinTemp;
    std::unique_ptr<TTimeSeriesToolbox> MaxTemp;
    std::unique_ptr<TTimeSeriesToolbox> PanEvaporation;
    std::unique_ptr<TTimeSeriesToolbox> EToEvap;
    std::unique_ptr<TTimeSeriesToolbox> SolarRadition;
    std::unique_ptr<TTimeSeriesToolbox> Irrigation;
    std::unique_ptr<TTimeSeriesToolbox> IrrigationRunoff;
    std::unique_ptr<TTimeSeriesToolbox> IrrigationInfiltration;
    std::unique_ptr<TTimeSeriesToolbox> Runoff;
    std::unique_ptr<TTimeSeriesToolbox> RunoffFromIrrigation;
    std::unique_ptr<TTimeSeriesToolbox> SoilEvaporation;
    std::unique_ptr<TTimeSeriesToolbox> IrrigationEvaporativeLosses;
    std::unique_ptr<TTimeSeriesToolbox> PotentialSoilEvaporation;
    std::unique_ptr<TTimeSeriesToolbox> Transpiration;
    std::unique_ptr<TTimeSeriesToolbox> EvapoTranspiration;
    std::unique_ptr<TTimeSeriesToolbox> Drainage;
    std::unique_ptr<TTimeSeriesToolbox> InCropDrainage;
    std::unique_ptr<TTimeSeriesToolbox> Overflow;
    std::unique_ptr<TTimeSeriesToolbox> LateralFlow;
    std::unique_ptr<TTimeSeriesToolbox> InCropRunoff;
    std::unique_ptr<TTimeSeriesToolbox> InCropSoilEvaporation;
    std::unique_ptr<TTimeSeriesToolbox> InCropEvapoTranspiration;
    std::unique_ptr<TTimeSeriesToolbox> HillSlopeErosion;
    std::unique_ptr<TTimeSeriesToolbox> OffSiteSedDel;
    std::unique_ptr<TTimeSeriesToolbox> TotalAvailableSoilWater;
    std::unique_ptr<TTimeSeriesToolbox> SoilWater;
    // Drainage and LayerDrainage share a declared class, so the type does not tell a whole-profile
    // series from a layered one. Code that needs the difference has to obtain it from somewhere
    // other than the slot's type.
    std::unique_ptr<TTimeSeriesToolbox> LayerDrainage;
    std::unique_ptr<TTimeSeriesToolbox> SoilWaterDeficit;
    std::unique_ptr<TTimeSeriesToolbox> SaturationIndex;
    // TotalCropResidue, TotalResidueCover and TotalCover are separate slots from CropResidue,
    // ResidueCover and TotalCoverCrop further down. The names are close enough to confuse, and all
    // six have one class.
    std::unique_ptr<TTimeSeriesToolbox> TotalCropResidue;
    std::unique_ptr<TTimeSeriesToolbox> TotalResidueCover;
    std::unique_ptr<TTimeSeriesToolbox> TotalCover;
    std::unique_ptr<TTimeSeriesToolbox> ResidueReductionFromTillage;
    std::unique_ptr<TTimeSeriesToolbox> DaysSincePlanting;
    std::unique_ptr<TTimeSeriesToolbox> LeafAreaIndex;
    std::unique_ptr<TTimeSeriesToolbox> CropCover;
    std::unique_ptr<TTimeSeriesToolbox> TotalCoverCrop;
    std::unique_ptr<TTimeSeriesToolbox> CropResidue;
    std::unique_ptr<TTimeSeriesToolbox> ResidueCover;
    std::unique_ptr<TTimeSeriesToolbox> DryMatter;
    std::unique_ptr<TTimeSeriesToolbox> RootDepth;
    std::unique_ptr<TTimeSeriesToolbox> Yield;
    std::unique_ptr<TTimeSeriesToolbox> PotTranspiration;
    std::unique_ptr<TTimeSeriesToolbox> CropFactor;
    std::unique_ptr<TTimeSeriesToolbox> GrowthRegulator;
    // Applied amounts come first for vegetation, stubble and soil, followed by the amounts present
    // in the same order. The second trio switches from On to In for soil, so PestOnSoil does not
    // exist.
    std::unique_ptr<TTimeSeriesToolbox> AppliedPestOnVeg;
    std::unique_ptr<TTimeSeriesToolbox> AppliedPestOnStubble;
    std::unique_ptr<TTimeSeriesToolbox> AppliedPestOnSoil;
    std::unique_ptr<TTimeSeriesToolbox> PestOnVeg;
    std::unique_ptr<TTimeSeriesToolbox> PestOnStubble;
    std::unique_ptr<TTimeSeriesToolbox> PestInSoil;
    std::unique_ptr<TTimeSeriesToolbox> PestSoilConc;
    std::unique_ptr<TTimeSeriesToolbox> PestSedimentPhaseConc;
    std::unique_ptr<TTimeSeriesToolbox> PestWaterPhaseConc;
    std::unique_ptr<TTimeSeriesToolbox> PestRunoffConc;
    std::unique_ptr<TTimeSeriesToolbox> SedimentDelivered;
    std::unique_ptr<TTimeSeriesToolbox> PestLossRunoffWater;
    std::unique_ptr<TTimeSeriesToolbox> PestLossRunoffSediment;
    std::unique_ptr<TTimeSeriesToolbox> PestLossRunoff;
    std::unique_ptr<TTimeSeriesToolbox> PestLossLeaching;
    std::unique_ptr<TTimeSeriesToolbox> TotalPestLossAsPercentOfInput;
    // As in the phosphorus summary, five concentrations are followed by five exports in matching
    // order. The fourth export breaks the naming pattern as PhosPhos_Export_Bio_kg_per_ha.
    std::unique_ptr<TTimeSeriesToolbox> PhosParticulateConc;
    std::unique_ptr<TTimeSeriesToolbox> PhosDissolveConc;
    std::unique_ptr<TTimeSeriesToolbox> PhosBioavailablePartConc;
    std::unique_ptr<TTimeSeriesToolbox> PhosBioavailableConc;
    std::unique_ptr<TTimeSeriesToolbox> PhosTotalConc;
    std::unique_ptr<TTimeSeriesToolbox> PhosParticulateExport;
    std::unique_ptr<TTimeSeriesToolbox> PhosDissolvedExport;
    std::unique_ptr<TTimeSeriesToolbox> PhosBioavailableParticulateExport;
    std::unique_ptr<TTimeSeriesToolbox> PhosPhos_Export_Bio_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> PhosTotalExport;
    std::unique_ptr<TTimeSeriesToolbox> CKQ;
    std::unique_ptr<TTimeSeriesToolbox> PPHLC;
    // Runoff and leaching each have a concentration in mg per L and a load in kg per ha, and the
    // two differ by the water depth. One millimetre over a hectare is 10,000 L, so 10 mg per L in
    // 20 mm is 2,000,000 mg, or 2 kg per ha. Do not bind one to the other's values without that
    // conversion.
    std::unique_ptr<TTimeSeriesToolbox> N03_N_Dissolved_Runoff_mg_per_L;
    std::unique_ptr<TTimeSeriesToolbox> N03_N_Load_Runoff_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> N03_N_Dissolved_Leaching_mg_per_L;
    std::unique_ptr<TTimeSeriesToolbox> N03_N_Load_Leaching_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> Particulate_N_Runoff_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> PNHLC;
    std::unique_ptr<TTimeSeriesToolbox> N03NStoreTopLayer;
    std::unique_ptr<TTimeSeriesToolbox> N03NStoreBotLayer;
    std::unique_ptr<TTimeSeriesToolbox> TotalNStoreTopLayer;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Load_Soil_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Conc_Soil_mg_per_kg;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Conc_Soil_mg_per_L;
    // The layer series are all named Load, even the two whose units are concentrations, so go by
    // the unit suffix. The order also differs from the whole-soil trio above: there mg_per_kg
    // comes before mg_per_L, here after it.
    std::unique_ptr<TTimeSeriesToolbox> Solute_Load_Layer_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Load_Layer_mg_per_L;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Load_Layer_mg_per_kg;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Leaching_Conc_mg_per_L;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Leaching_Load_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Rainfall_Conc_mg_per_kg;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Irrigation_conc_mg_per_kg;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Rainfall_Load_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> Solute_Irrigaiton_Load_kg_per_ha;
    std::unique_ptr<TTimeSeriesToolbox> RingTankEvaporationLosses;
    std::unique_ptr<TTimeSeriesToolbox> RingTankSeepageLosses;
    std::unique_ptr<TTimeSeriesToolbox> RingTankOvertoppingLosses;
    std::unique_ptr<TTimeSeriesToolbox> RingTankIrrigationLosses;
    // The total has its own slot after the four separate losses. Nothing here sums them, so a new
    // kind of loss also has to be added wherever the total is worked out.
    std::unique_ptr<TTimeSeriesToolbox> RingTankTotalLosses;
    std::unique_ptr<TTimeSeriesToolbox> RingTankRunoffCaptureInflow;
    std::unique_ptr<TTimeSeriesToolbox> RingTankRainfalInflow;
    // Effective, total and ineffective additional inflow are three slots, with the overall inflow
    // total declared between the last two. That one is named RingTotalInflow without Tank, so a
    // search for the RingTank prefix skips it.
    std::unique_ptr<TTimeSeriesToolbox> RingTankEffectiveAdditionalInflow;
    std::unique_ptr<TTimeSeriesToolbox> RingTankTotalAdditionalInflow;
    std::unique_ptr<TTimeSeriesToolbox> RingTotalInflow;
    std::unique_ptr<TTimeSeriesToolbox> RingTankIneffectiveAdditionalInflow;
    std::unique_ptr<TTimeSeriesToolbox> RingTankStorageVolume;
    std::unique_ptr<TTimeSeriesToolbox> RingTankStorageLevel;
    std::unique_ptr<TTimeSeriesToolbox> CropState;
    // In the curve-number method a higher curve number means a smaller retention, so this series
    // and the next should move in opposite directions. The soil input of the same name is a
    // separate double descriptor.
    std::unique_ptr<TTimeSeriesToolbox> RunoffCurveNumber;
    std::unique_ptr<TTimeSeriesToolbox> RunoffRetentionNumber;
    std::unique_ptr<TTimeSeriesToolbox> WaterStressIndex;
    std::unique_ptr<TTimeSeriesToolbox> TemperatureIndex;
    // Members are destroyed in reverse order of declaration, so this descriptor goes first and
    // Rainfall last. Keep that in mind when adding or moving a slot if one descriptor's destructor
    // ever relies on another.
    std::unique_ptr<TTimeSeriesToolbox> VolumeBalanceError;
};

} // namespace qy
