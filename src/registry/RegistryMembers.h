#pragma once
// The registry's descriptor members, one per model input or output, grouped by
// category. Each member owns its descriptor; category lists hold plain pointers.

#include "core/Toolbox.h"
#include "core/SmartPointer.h"

namespace qy {

// Planting inputs
struct TPlantingToolboxes
{
    SmartPointer<TOptionsToolbox> PlantingFormat;
    SmartPointer<TDateToolbox> StartPlantWindow;
    SmartPointer<TDateToolbox> EndPlantWindow;
    SmartPointer<TBooleanOptionsToolbox> ForcePlanting;
    SmartPointer<TBooleanOptionsToolbox> MultiPlantInWindow;
    SmartPointer<TDateToolbox> PlantDate;
    SmartPointer<TDateVectorToolbox> PlantingDates;
    SmartPointer<TOptionsToolbox> RotationOptions;
    SmartPointer<TIntToolbox> MinContinuousRotations;
    SmartPointer<TIntToolbox> MaxContinuousRotations;
    SmartPointer<TIntToolbox> SowingDelay;
    SmartPointer<TIntToolbox> MinYearsBetweenSowing;
    SmartPointer<TBooleanOptionsToolbox> FallowSwitch;
    SmartPointer<TIntToolbox> MinFallowLength;
    SmartPointer<TBooleanOptionsToolbox> RainfallSwitch;
    SmartPointer<TDoubleToolbox> PlantingRain;
    SmartPointer<TIntToolbox> DaysToTotalRain;
    SmartPointer<TBooleanOptionsToolbox> SoilWaterSwitch;
    SmartPointer<TDoubleToolbox> MinSoilWaterRatio;
    SmartPointer<TDoubleToolbox> MaxSoilWaterRatio;
    SmartPointer<TDoubleToolbox> AvailSWAtPlanting;
    SmartPointer<TDoubleToolbox> SoilDepthToSumPlantingSW;
    SmartPointer<TBooleanOptionsToolbox> RatoonCrop;
    SmartPointer<TIntToolbox> RatoonCount;
    SmartPointer<TDoubleToolbox> RatoonScaleFactor;
};

// Vegetation and crop inputs
struct TVegetationToolboxes
{
    SmartPointer<TInputDataToolbox> CropFactorMatrix;
    SmartPointer<TInputDataToolbox> UseDefinedCropFactors;
    SmartPointer<TOptionsToolbox> CoverInputOptions;
    SmartPointer<TOptionsToolbox> CropFactorInputOptions;
    SmartPointer<TOptionsToolbox> EvaporationInputOptions;
    SmartPointer<TDoubleToolbox> PotMaxLai;
    SmartPointer<TDoubleToolbox> PropGrowSeaForMaxLai;
    SmartPointer<TDoubleToolbox> PercentOfMaxLai1;
    SmartPointer<TDoubleToolbox> PercentOfGrowSeason1;
    SmartPointer<TDoubleToolbox> PercentOfMaxLai2;
    SmartPointer<TDoubleToolbox> PercentOfGrowSeason2;
    SmartPointer<TDoubleToolbox> SenesenceCoef;
    SmartPointer<TDoubleToolbox> DegreeDaysPlantToHarvest;
    SmartPointer<TDoubleToolbox> RadUseEffic;
    SmartPointer<TDoubleToolbox> HarvestIndex;
    SmartPointer<TDoubleToolbox> BaseTemp;
    SmartPointer<TDoubleToolbox> OptTemp;
    SmartPointer<TDoubleToolbox> MaxRootDepth;
    SmartPointer<TDoubleToolbox> DailyRootGrowth;
    SmartPointer<TDoubleToolbox> WatStressForDeath;
    SmartPointer<TDoubleToolbox> DaysOfStressToDeath;
    SmartPointer<TDoubleToolbox> WaterUseEffic;
    SmartPointer<TDoubleToolbox> PanHarvestIndex;
    SmartPointer<TDoubleToolbox> DaysPlantingToHarvest;
    SmartPointer<TIntToolbox> PanPlantDay;
    SmartPointer<TDoubleToolbox> SWPropForNoStress;
    SmartPointer<TOptionsToolbox> SourceData;
    SmartPointer<TOptionsToolbox> LinkToGreenCover;
    SmartPointer<TOptionsToolbox> LinkToResidueCover;
    SmartPointer<TOptionsToolbox> LinkToRootDepth;
    SmartPointer<TOptionsToolbox> LinkToCropFactors;
    SmartPointer<TDoubleToolbox> GreenBioMassToCoverFactor;
    SmartPointer<TDoubleToolbox> CropFactorConversionFactor;
    SmartPointer<TDoubleToolbox> ResidueBioMassToCoverFactor;
    SmartPointer<TDoubleToolbox> RootBioMassToDepthFactor;
    SmartPointer<TDoubleToolbox> MaxAllowTotalCover;
    SmartPointer<TDoubleToolbox> PanEvapMultiplier;
    SmartPointer<TBooleanOptionsToolbox> Waterlogging;
    SmartPointer<TDoubleToolbox> WaterLoggingFactor1;
    SmartPointer<TDoubleToolbox> WaterLoggingFactor2;
    SmartPointer<TDoubleToolbox> MaxResidueLoss;
    SmartPointer<TDoubleToolbox> BiomassAtFullCover;
    SmartPointer<TDoubleToolbox> PropGGDEnd;
};

// Soil inputs
struct TSoilToolboxes
{
    SmartPointer<TIntToolbox> HorizonCount;
    SmartPointer<TCustomToolbox> SoilCaptions;
    SmartPointer<TDoubleVectorToolbox> LayerDepth;
    SmartPointer<TDoubleVectorToolbox> InSituAirDryMoist;
    SmartPointer<TDoubleVectorToolbox> WiltingPoint;
    SmartPointer<TDoubleVectorToolbox> FieldCapacity;
    SmartPointer<TDoubleVectorToolbox> SatWaterCont;
    SmartPointer<TDoubleVectorToolbox> PAWC;
    SmartPointer<TDoubleVectorToolbox> MaxDailyDrainRate;
    SmartPointer<TDoubleVectorToolbox> MaxDailyDrainVolume;
    SmartPointer<TDoubleVectorToolbox> BulkDensity;
    SmartPointer<TDoubleToolbox> Stage2SoilEvap_Cona;
    SmartPointer<TDoubleToolbox> Stage1SoilEvap_U;
    SmartPointer<TDoubleToolbox> RunoffCurveNumber;
    SmartPointer<TDoubleToolbox> RedInCNAtFullCover;
    SmartPointer<TDoubleToolbox> MaxRedInCNDueToTill;
    SmartPointer<TDoubleToolbox> RainToRemoveRough;
    SmartPointer<TDoubleToolbox> USLE_K;
    SmartPointer<TDoubleToolbox> USLE_P;
    SmartPointer<TDoubleToolbox> FieldSlope;
    SmartPointer<TDoubleToolbox> SlopeLength;
    SmartPointer<TDoubleToolbox> RillRatio;
    SmartPointer<TBooleanOptionsToolbox> SoilCrack;
    SmartPointer<TDoubleToolbox> MaxInfiltIntoCracks;
    SmartPointer<TDoubleToolbox> SedDelivRatio;
    SmartPointer<TDoubleToolbox> OrganicCarbon;
    SmartPointer<TDoubleToolbox> CarbonNitrogenRatio;
    SmartPointer<TDoubleToolbox> NitrateMineralisationCoefficient;
};

// Tillage inputs
struct TTillageToolboxes
{
    SmartPointer<TOptionsToolbox> TillageFormat;
    SmartPointer<TOptionsToolbox> PrimaryTillType;
    SmartPointer<TDoubleToolbox> PrimaryCropResMultiplier;
    SmartPointer<TDoubleToolbox> PrimaryRoughnessRatio;
    SmartPointer<TDateToolbox> StartTillWindow;
    SmartPointer<TDateToolbox> EndTillWindow;
    SmartPointer<TDateToolbox> PrimaryTillDate;
    SmartPointer<TDateToolbox> SecondaryTillDate1;
    SmartPointer<TDateToolbox> SecondaryTillDate2;
    SmartPointer<TDateToolbox> SecondaryTillDate3;
    SmartPointer<TDateVectorToolbox> PrimaryTillageDates;
    SmartPointer<TDoubleToolbox> RainForPrimaryTill;
    SmartPointer<TIntToolbox> NoDaysToTotalRain;
    SmartPointer<TIntToolbox> MinDaysBetweenTills;
};

// Pesticide inputs
struct TPesticideToolboxes
{
    SmartPointer<TOptionsToolbox> PestApplicationTiming;
    SmartPointer<TDateVectorToolbox> PesticideDatesAndRates;
    SmartPointer<TIntToolbox> TriggerGGDFirst;
    SmartPointer<TIntToolbox> TriggerGGDSubsequent;
    SmartPointer<TIntToolbox> TriggerDaysFirst;
    SmartPointer<TIntToolbox> TriggerDaysSubsequent;
    SmartPointer<TDoubleToolbox> CritPestConc;
    SmartPointer<TDoubleToolbox> ConcActiveIngred;
    SmartPointer<TDoubleToolbox> ProductRate;
    SmartPointer<TDoubleToolbox> SubsequentProductRate;
    SmartPointer<TDoubleToolbox> PestEfficiency;
    SmartPointer<TDoubleToolbox> HalfLife;
    SmartPointer<TDoubleToolbox> RefTempHalfLifeSoil;
    SmartPointer<TDoubleToolbox> HalfLifeVeg;
    SmartPointer<TDoubleToolbox> RefTempHalfLifeVeg;
    SmartPointer<TDoubleToolbox> HalfLifeStubble;
    SmartPointer<TDoubleToolbox> RefTempHalfLifeStubble;
    SmartPointer<TDoubleToolbox> DegradationActivationEnergy;
    SmartPointer<TIntToolbox> MixLayerThickness;
    SmartPointer<TDoubleToolbox> SorptionCoefficient;
    SmartPointer<TDoubleToolbox> ExtractCoefficient;
    SmartPointer<TDoubleToolbox> CoverWashoffFraction;
    SmartPointer<TDoubleToolbox> BandSpraying;
    SmartPointer<TDateToolbox> ApplicationDate;
    SmartPointer<TOptionsToolbox> PestApplicationPosition;
};

// Irrigation and ring-tank inputs
struct TIrrigationToolboxes
{
    SmartPointer<TOptionsToolbox> IrrigationFormat;
    SmartPointer<TOptionsToolbox> IrrigationRunoffOptions;
    SmartPointer<TOptionsToolbox> IrrigationEvaporationOptions;
    SmartPointer<TDoubleToolbox> IrrigationEvaporationProportion;
    SmartPointer<TDateVectorToolbox> IrrigationDates;
    SmartPointer<TDateVectorToolbox> IrrigationRunoffSequence;
    SmartPointer<TDateVectorToolbox> AdditionalInflowDateSequences;
    SmartPointer<TDateToolbox> StartIrrigationWindow;
    SmartPointer<TDateToolbox> EndIrrigationWindow;
    SmartPointer<TDoubleToolbox> IrrigationAmount;
    SmartPointer<TDoubleToolbox> IrrigationRunoffProportion1;
    SmartPointer<TDoubleToolbox> IrrigationRunoffProportion2;
    SmartPointer<TIntToolbox> IrrigationBufferPeriod;
    SmartPointer<TOptionsToolbox> TargetAmountOptions;
    SmartPointer<TDoubleToolbox> SWDToIrrigate;
    SmartPointer<TOptionsToolbox> tbIrrigationCoverEffects;
    SmartPointer<TBooleanOptionsToolbox> Ponding;
    SmartPointer<TBooleanOptionsToolbox> UseRingTank;
    SmartPointer<TDoubleToolbox> RingTankDepth;
    SmartPointer<TDoubleToolbox> RingTankArea;
    SmartPointer<TDoubleToolbox> CatchmentArea;
    SmartPointer<TDoubleToolbox> IrrigatedArea;
    SmartPointer<TOptionsToolbox> AdditionalInflowFormat;
    SmartPointer<TDoubleToolbox> AdditionalInflow;
    SmartPointer<TDoubleToolbox> RunoffCaptureRate;
    SmartPointer<TDoubleToolbox> RingTankSeepage;
    SmartPointer<TDoubleToolbox> RingTankEvapCoeficient;
    SmartPointer<TDoubleToolbox> IrrigationDeliveryEfficiency;
    SmartPointer<TDoubleToolbox> CapactityAtReset;
    SmartPointer<TDateToolbox> RingTankResetDate;
    SmartPointer<TBooleanOptionsToolbox> ResetRingTank;
};

// Phosphorus inputs
struct TPhosphorusToolboxes
{
    SmartPointer<TDoubleToolbox> ColwellP;
    SmartPointer<TDoubleToolbox> TotalPConc;
    SmartPointer<TDoubleToolbox> ClayPercentage;
    SmartPointer<TDoubleToolbox> EnrichmentRatio;
    SmartPointer<TDoubleToolbox> PEnrichmentConstant;
    SmartPointer<TOptionsToolbox> DissolvedPOption;
    SmartPointer<TOptionsToolbox> PEnrichmentOption;
    SmartPointer<TDoubleToolbox> DissolvePCoefficient;
    SmartPointer<TDoubleToolbox> PBI;
    SmartPointer<TOptionsToolbox> DissolvedPCategory;
};

// Nitrate inputs
struct TNitratesToolboxes
{
    SmartPointer<TOptionsToolbox> DissolvedNinRunoffOptions;
    SmartPointer<TDoubleToolbox> Nk;
    SmartPointer<TDoubleToolbox> Ncv;
    SmartPointer<TDoubleToolbox> NAlpha;
    SmartPointer<TDoubleToolbox> NDepthTopLayer1;
    SmartPointer<TOptionsToolbox> NitrateSourceDataRunoff;
    SmartPointer<TOptionsToolbox> SoilNitrateTimeseriesRunoff;
    SmartPointer<TInputDataToolbox> SoilNitrateLevelsRunoff;
    SmartPointer<TDoubleToolbox> SoilNitrateLoadWeighting1;
    SmartPointer<TOptionsToolbox> DissolvedNinLeachingOptions;
    SmartPointer<TDoubleToolbox> NitrateLeachingEfficiency;
    SmartPointer<TOptionsToolbox> NitrateSourceDataLeaching;
    SmartPointer<TDoubleToolbox> DepthBottomLayer;
    SmartPointer<TOptionsToolbox> SoilNitrateTimeseriesLeaching;
    SmartPointer<TInputDataToolbox> SoilNitrateLevelsLeaching;
    SmartPointer<TDoubleToolbox> SoilNitrateLoadWeighting2;
    SmartPointer<TOptionsToolbox> ParticulateNinRunoffOptions;
    SmartPointer<TDoubleToolbox> NDepthTopLayer2;
    SmartPointer<TDoubleToolbox> NEnrichmentRatio;
    SmartPointer<TDoubleToolbox> NBeta;
    SmartPointer<TInputDataToolbox> SoilNitrateLevelsParticulate;
    SmartPointer<TOptionsToolbox> NitrateSourceDataParticulate;
    SmartPointer<TOptionsToolbox> InorganicNitrateNTimeseries;
    SmartPointer<TOptionsToolbox> InorganicAmmoniumNTimeseries;
    SmartPointer<TOptionsToolbox> OrganicNTimeseries;
    SmartPointer<TDoubleToolbox> SoilNitrateLoadWeighting3;
};

// Solute inputs
struct TSolutesToolboxes
{
    SmartPointer<TOptionsToolbox> InitialStartingConditionsOptions;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc1;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc2;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc3;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc4;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc5;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc6;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc7;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc8;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc9;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConc10;
    SmartPointer<TDoubleToolbox> InitialSoilSoluteConcDefault;
    SmartPointer<TDoubleToolbox> SoluteRainfallConcentration;
    SmartPointer<TDoubleToolbox> SoluteIrrigaitonConcentration;
    SmartPointer<TDoubleToolbox> SoluteMixingCoefficient;
};

// Model options and soil-water resets
struct TModelOptionsToolboxes
{
    SmartPointer<TBooleanOptionsToolbox> ResetSoilWater;
    SmartPointer<TDateToolbox> ResetDateForSoilWater;
    SmartPointer<TDoubleToolbox> PercentPAWCAtDate;
    SmartPointer<TBooleanOptionsToolbox> ResetResidueMass;
    SmartPointer<TDateToolbox> ResetDateForResidue;
    SmartPointer<TDoubleToolbox> CropResResetValue;
    SmartPointer<TDoubleToolbox> InitialPAWC;
    SmartPointer<TBooleanOptionsToolbox> UpdateSWAfterPlanting;
    SmartPointer<TDoubleToolbox> PercentPAWCAtPlanting;
    SmartPointer<TBooleanOptionsToolbox> CalculateLateralFlow;
    SmartPointer<TBooleanOptionsToolbox> IgnoreCropDeath;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_DryMatter;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_GCovEqn;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_PotSE;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_DLAI;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_Residue;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_USLE_LSFactor;
    SmartPointer<TBooleanOptionsToolbox> Use_VELDRAN_CN;
};

// Summary outputs: water balance and erosion
struct TWaterBalanceOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> Rainfall;
    SmartPointer<TOutputParameterToolbox> Irrigation;
    SmartPointer<TOutputParameterToolbox> Runoff;
    SmartPointer<TOutputParameterToolbox> SoilEvap;
    SmartPointer<TOutputParameterToolbox> Transpiration;
    SmartPointer<TOutputParameterToolbox> EvapoTrans;
    SmartPointer<TOutputParameterToolbox> Drainage;
    SmartPointer<TOutputParameterToolbox> LateralFlow;
    SmartPointer<TOutputParameterToolbox> Overflow;
    SmartPointer<TOutputParameterToolbox> SoilErosion;
    SmartPointer<TOutputParameterToolbox> OffSiteSedimentDelivery;
    SmartPointer<TOutputParameterToolbox> AvgFallowEfficiency;
    SmartPointer<TOutputParameterToolbox> AvgSedConcInRunoff;
    SmartPointer<TOutputParameterToolbox> RunoffAsPercentOfInflow;
    SmartPointer<TOutputParameterToolbox> EvaporationAsPercentOfInflow;
    SmartPointer<TOutputParameterToolbox> TranspirationAsPercentOfInflow;
    SmartPointer<TOutputParameterToolbox> DrainageAsPercentOfInflow;
    SmartPointer<TOutputParameterToolbox> PotentialEvaporationAsPercentOfInflow;
    SmartPointer<TOutputParameterToolbox> CropRainfall;
    SmartPointer<TOutputParameterToolbox> CropIrrigation;
    SmartPointer<TOutputParameterToolbox> CropRunoff;
    SmartPointer<TOutputParameterToolbox> CropSoilEvap;
    SmartPointer<TOutputParameterToolbox> CropTranspiration;
    SmartPointer<TOutputParameterToolbox> CropEvapoTrans;
    SmartPointer<TOutputParameterToolbox> CropDrainage;
    SmartPointer<TOutputParameterToolbox> CropLateralFlow;
    SmartPointer<TOutputParameterToolbox> CropOverflow;
    SmartPointer<TOutputParameterToolbox> CropSoilErosion;
    SmartPointer<TOutputParameterToolbox> CropOffSiteSedDel;
    SmartPointer<TOutputParameterToolbox> FallowRainfall;
    SmartPointer<TOutputParameterToolbox> FallowRunoff;
    SmartPointer<TOutputParameterToolbox> FallowSoilEvap;
    SmartPointer<TOutputParameterToolbox> FallowDrainage;
    SmartPointer<TOutputParameterToolbox> FallowSoilErosion;
    SmartPointer<TOutputParameterToolbox> FallowOffSiteSedDel;
    SmartPointer<TOutputParameterToolbox> HalvornErosionIndex;
    SmartPointer<TOutputParameterToolbox> AnnualAverageCover;
    SmartPointer<TOutputParameterToolbox> FallowDaysGreater50pcCov;
    SmartPointer<TOutputParameterToolbox> CovOnDayBeforePlanting;
    SmartPointer<TOutputParameterToolbox> SedimentEMCBeforeDelivery;
    SmartPointer<TOutputParameterToolbox> SedimentEMCAfterDelivery;
};

// Summary outputs: crops
struct TCropOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> CropsPlanted;
    SmartPointer<TOutputParameterToolbox> CropsHarvest;
    SmartPointer<TOutputParameterToolbox> CropsKickedBucket;
    SmartPointer<TOutputParameterToolbox> AvgYieldPerHarv;
    SmartPointer<TOutputParameterToolbox> AvgYieldPerPlant;
    SmartPointer<TOutputParameterToolbox> AvgYieldPerYear;
    SmartPointer<TOutputParameterToolbox> YieldDivTrans;
    SmartPointer<TOutputParameterToolbox> ResidueCovDivTrans;
};

// Summary outputs: irrigation and ring tank
struct TIrrigationOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> OutflowIrrigationML_yr;
    SmartPointer<TOutputParameterToolbox> OutflowIrrigationDeliveredML_yr;
    SmartPointer<TOutputParameterToolbox> OutflowEvaporationML_yr;
    SmartPointer<TOutputParameterToolbox> OutflowSeepageML_yr;
    SmartPointer<TOutputParameterToolbox> OutflowOverflowML_yr;
    SmartPointer<TOutputParameterToolbox> InflowRunoffML_yr;
    SmartPointer<TOutputParameterToolbox> InflowRainfallML_yr;
    SmartPointer<TOutputParameterToolbox> InflowAdditionalML_yr;
    SmartPointer<TOutputParameterToolbox> EffectiveInflowAdditionalML_yr;
    SmartPointer<TOutputParameterToolbox> AverageStorageLevel;
    SmartPointer<TOutputParameterToolbox> PropDaysOverflow;
    SmartPointer<TOutputParameterToolbox> PropYearsOverflow;
};

// Summary outputs: pesticides
struct TPesticideOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> PestApplic;
    SmartPointer<TOutputParameterToolbox> ProductApplic;
    SmartPointer<TOutputParameterToolbox> AvgBoundPestConcInRunoff;
    SmartPointer<TOutputParameterToolbox> AvgUnboundPestConcInRunoff;
    SmartPointer<TOutputParameterToolbox> AvgCombinedPestConcInRunoff;
    SmartPointer<TOutputParameterToolbox> AvgPestLoadWat;
    SmartPointer<TOutputParameterToolbox> AvgPestLoadSed;
    SmartPointer<TOutputParameterToolbox> AvgPestLoadTot;
    SmartPointer<TOutputParameterToolbox> LossAppRatio;
    SmartPointer<TOutputParameterToolbox> DaysCrit1;
    SmartPointer<TOutputParameterToolbox> DaysCrit2;
    SmartPointer<TOutputParameterToolbox> DaysCrit3;
    SmartPointer<TOutputParameterToolbox> DaysCrit4;
    SmartPointer<TOutputParameterToolbox> PestEMC;
};

// Summary outputs: phosphorus
struct TPhosphorusOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> ParticPConc;
    SmartPointer<TOutputParameterToolbox> DissolvedPConc;
    SmartPointer<TOutputParameterToolbox> BioParticPConc;
    SmartPointer<TOutputParameterToolbox> BioPConc;
    SmartPointer<TOutputParameterToolbox> Phos_Conc_Total_mg_per_L;
    SmartPointer<TOutputParameterToolbox> ParticPExport;
    SmartPointer<TOutputParameterToolbox> DissolvePExport;
    SmartPointer<TOutputParameterToolbox> BioParticPExport;
    SmartPointer<TOutputParameterToolbox> BioExport;
    SmartPointer<TOutputParameterToolbox> TotExport;
    SmartPointer<TOutputParameterToolbox> PhosEMC;
};

// Summary outputs: nitrates
struct TNitrateOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> Annual_N03_N_Store_BotLayer_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_N03_N_Store_TopLayer_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_TotalN_Store_TopLayer_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_N03_N_Load_Leaching_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_N03_N_Load_Runoff_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_Particulate_N_Runoff_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Annual_Drainage_N03Period;
    SmartPointer<TOutputParameterToolbox> Annual_Runoff_N03Period;
};

// Summary outputs: solutes
struct TSoluteOutputToolboxes
{
    SmartPointer<TOutputParameterToolbox> Solute_Conc_SoilWater_mg_per_L;
    SmartPointer<TOutputParameterToolbox> Solute_Load_Soil_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Solute_Export_Leach_kg_per_ha;
    SmartPointer<TOutputParameterToolbox> Solute_Conc_Leach_mg_per_L;
};

// Daily output series
struct TTimeSeriesToolboxes
{
    SmartPointer<TTimeSeriesToolbox> Rainfall;
    SmartPointer<TTimeSeriesToolbox> MinTemp;
    SmartPointer<TTimeSeriesToolbox> MaxTemp;
    SmartPointer<TTimeSeriesToolbox> PanEvaporation;
    SmartPointer<TTimeSeriesToolbox> EToEvap;
    SmartPointer<TTimeSeriesToolbox> SolarRadition;
    SmartPointer<TTimeSeriesToolbox> Irrigation;
    SmartPointer<TTimeSeriesToolbox> IrrigationRunoff;
    SmartPointer<TTimeSeriesToolbox> IrrigationInfiltration;
    SmartPointer<TTimeSeriesToolbox> Runoff;
    SmartPointer<TTimeSeriesToolbox> RunoffFromIrrigation;
    SmartPointer<TTimeSeriesToolbox> SoilEvaporation;
    SmartPointer<TTimeSeriesToolbox> IrrigationEvaporativeLosses;
    SmartPointer<TTimeSeriesToolbox> PotentialSoilEvaporation;
    SmartPointer<TTimeSeriesToolbox> Transpiration;
    SmartPointer<TTimeSeriesToolbox> EvapoTranspiration;
    SmartPointer<TTimeSeriesToolbox> Drainage;
    SmartPointer<TTimeSeriesToolbox> InCropDrainage;
    SmartPointer<TTimeSeriesToolbox> Overflow;
    SmartPointer<TTimeSeriesToolbox> LateralFlow;
    SmartPointer<TTimeSeriesToolbox> InCropRunoff;
    SmartPointer<TTimeSeriesToolbox> InCropSoilEvaporation;
    SmartPointer<TTimeSeriesToolbox> InCropEvapoTranspiration;
    SmartPointer<TTimeSeriesToolbox> HillSlopeErosion;
    SmartPointer<TTimeSeriesToolbox> OffSiteSedDel;
    SmartPointer<TTimeSeriesToolbox> TotalAvailableSoilWater;
    SmartPointer<TTimeSeriesToolbox> SoilWater;
    SmartPointer<TTimeSeriesToolbox> LayerDrainage;
    SmartPointer<TTimeSeriesToolbox> SoilWaterDeficit;
    SmartPointer<TTimeSeriesToolbox> SaturationIndex;
    SmartPointer<TTimeSeriesToolbox> TotalCropResidue;
    SmartPointer<TTimeSeriesToolbox> TotalResidueCover;
    SmartPointer<TTimeSeriesToolbox> TotalCover;
    SmartPointer<TTimeSeriesToolbox> ResidueReductionFromTillage;
    SmartPointer<TTimeSeriesToolbox> DaysSincePlanting;
    SmartPointer<TTimeSeriesToolbox> LeafAreaIndex;
    SmartPointer<TTimeSeriesToolbox> CropCover;
    SmartPointer<TTimeSeriesToolbox> TotalCoverCrop;
    SmartPointer<TTimeSeriesToolbox> CropResidue;
    SmartPointer<TTimeSeriesToolbox> ResidueCover;
    SmartPointer<TTimeSeriesToolbox> DryMatter;
    SmartPointer<TTimeSeriesToolbox> RootDepth;
    SmartPointer<TTimeSeriesToolbox> Yield;
    SmartPointer<TTimeSeriesToolbox> PotTranspiration;
    SmartPointer<TTimeSeriesToolbox> CropFactor;
    SmartPointer<TTimeSeriesToolbox> GrowthRegulator;
    SmartPointer<TTimeSeriesToolbox> AppliedPestOnVeg;
    SmartPointer<TTimeSeriesToolbox> AppliedPestOnStubble;
    SmartPointer<TTimeSeriesToolbox> AppliedPestOnSoil;
    SmartPointer<TTimeSeriesToolbox> PestOnVeg;
    SmartPointer<TTimeSeriesToolbox> PestOnStubble;
    SmartPointer<TTimeSeriesToolbox> PestInSoil;
    SmartPointer<TTimeSeriesToolbox> PestSoilConc;
    SmartPointer<TTimeSeriesToolbox> PestSedimentPhaseConc;
    SmartPointer<TTimeSeriesToolbox> PestWaterPhaseConc;
    SmartPointer<TTimeSeriesToolbox> PestRunoffConc;
    SmartPointer<TTimeSeriesToolbox> SedimentDelivered;
    SmartPointer<TTimeSeriesToolbox> PestLossRunoffWater;
    SmartPointer<TTimeSeriesToolbox> PestLossRunoffSediment;
    SmartPointer<TTimeSeriesToolbox> PestLossRunoff;
    SmartPointer<TTimeSeriesToolbox> PestLossLeaching;
    SmartPointer<TTimeSeriesToolbox> TotalPestLossAsPercentOfInput;
    SmartPointer<TTimeSeriesToolbox> PhosParticulateConc;
    SmartPointer<TTimeSeriesToolbox> PhosDissolveConc;
    SmartPointer<TTimeSeriesToolbox> PhosBioavailablePartConc;
    SmartPointer<TTimeSeriesToolbox> PhosBioavailableConc;
    SmartPointer<TTimeSeriesToolbox> PhosTotalConc;
    SmartPointer<TTimeSeriesToolbox> PhosParticulateExport;
    SmartPointer<TTimeSeriesToolbox> PhosDissolvedExport;
    SmartPointer<TTimeSeriesToolbox> PhosBioavailableParticulateExport;
    SmartPointer<TTimeSeriesToolbox> PhosPhos_Export_Bio_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> PhosTotalExport;
    SmartPointer<TTimeSeriesToolbox> CKQ;
    SmartPointer<TTimeSeriesToolbox> PPHLC;
    SmartPointer<TTimeSeriesToolbox> N03_N_Dissolved_Runoff_mg_per_L;
    SmartPointer<TTimeSeriesToolbox> N03_N_Load_Runoff_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> N03_N_Dissolved_Leaching_mg_per_L;
    SmartPointer<TTimeSeriesToolbox> N03_N_Load_Leaching_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> Particulate_N_Runoff_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> PNHLC;
    SmartPointer<TTimeSeriesToolbox> N03NStoreTopLayer;
    SmartPointer<TTimeSeriesToolbox> N03NStoreBotLayer;
    SmartPointer<TTimeSeriesToolbox> TotalNStoreTopLayer;
    SmartPointer<TTimeSeriesToolbox> Solute_Load_Soil_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> Solute_Conc_Soil_mg_per_kg;
    SmartPointer<TTimeSeriesToolbox> Solute_Conc_Soil_mg_per_L;
    SmartPointer<TTimeSeriesToolbox> Solute_Load_Layer_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> Solute_Load_Layer_mg_per_L;
    SmartPointer<TTimeSeriesToolbox> Solute_Load_Layer_mg_per_kg;
    SmartPointer<TTimeSeriesToolbox> Solute_Leaching_Conc_mg_per_L;
    SmartPointer<TTimeSeriesToolbox> Solute_Leaching_Load_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> Solute_Rainfall_Conc_mg_per_kg;
    SmartPointer<TTimeSeriesToolbox> Solute_Irrigation_conc_mg_per_kg;
    SmartPointer<TTimeSeriesToolbox> Solute_Rainfall_Load_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> Solute_Irrigaiton_Load_kg_per_ha;
    SmartPointer<TTimeSeriesToolbox> RingTankEvaporationLosses;
    SmartPointer<TTimeSeriesToolbox> RingTankSeepageLosses;
    SmartPointer<TTimeSeriesToolbox> RingTankOvertoppingLosses;
    SmartPointer<TTimeSeriesToolbox> RingTankIrrigationLosses;
    SmartPointer<TTimeSeriesToolbox> RingTankTotalLosses;
    SmartPointer<TTimeSeriesToolbox> RingTankRunoffCaptureInflow;
    SmartPointer<TTimeSeriesToolbox> RingTankRainfalInflow;
    SmartPointer<TTimeSeriesToolbox> RingTankEffectiveAdditionalInflow;
    SmartPointer<TTimeSeriesToolbox> RingTankTotalAdditionalInflow;
    SmartPointer<TTimeSeriesToolbox> RingTotalInflow;
    SmartPointer<TTimeSeriesToolbox> RingTankIneffectiveAdditionalInflow;
    SmartPointer<TTimeSeriesToolbox> RingTankStorageVolume;
    SmartPointer<TTimeSeriesToolbox> RingTankStorageLevel;
    SmartPointer<TTimeSeriesToolbox> CropState;
    SmartPointer<TTimeSeriesToolbox> RunoffCurveNumber;
    SmartPointer<TTimeSeriesToolbox> RunoffRetentionNumber;
    SmartPointer<TTimeSeriesToolbox> WaterStressIndex;
    SmartPointer<TTimeSeriesToolbox> TemperatureIndex;
    SmartPointer<TTimeSeriesToolbox> VolumeBalanceError;
};

} // namespace qy
