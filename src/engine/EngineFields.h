#pragma once
// The engine record: every model input and every piece of daily state.
//
// The templates write the inputs before each simulation; the daily steps read
// and write the state directly. Field names follow the model's own variable
// names. Per-layer values are fixed arrays of at most kMaxLayers entries so
// that the day loop never allocates.

#include "EngineFieldTypes.h"
#include "EngineTools.h"
#include "IrrigationModel.h"
#include "NitrateModel.h"
#include "PhosphorusModel.h"
#include "SoluteModel.h"
#include "TillageErosionModel.h"
#include "data/ScatterValues.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qy {

// The inputs of one simulation, as the day loop reads them: what binding a
// simulation's templates writes (see TSimulationInputs) and what the engine
// copies at the start of each simulation. To give a submodel a new input,
// add its field here, in the section of its template; the template's
// ConnectToModel fills it and the day loop reads it under the same name.
struct TEngineInputs
{
    // ---- Simulation node and run dates ------------------------------------
    double StartDate = 0.0;
    double EndDate = 0.0;
    int number_of_days_in_simulation = 0;
    int ClimateStartIndex = 0;       // the simulation node's start index in the climate series
    int EvaporationInputOptions = 0; // 0 "Use EPan", 1 "Use ETo if available (FAO56)"
    float PanEvapMultiplier = 1.0f;
    bool UseIrrigation = false, UsePesticides = false, UseTillage = false;
    bool UsePhosphorus = false, UseNitrate = false, UseSolutes = false;

    // ---- Soil inputs --------------------------------------------------------
    int LayerCount = 0;
    TLayerInput LayerDepth, InSituAirDryMoist, WiltingPoint, FieldCapacity, SatWaterCont, MaxDailyDrainRate,
        BulkDensity;
    double Stage2SoilEvap_Cona = 0.0, Stage1SoilEvap_U = 0.0, RunoffCurveNumber = 0.0,
           RedInCNAtFullCover = 0.0, MaxRedInCNDueToTill = 0.0, RainToRemoveRough = 0.0, USLE_K = 0.0,
           USLE_P = 0.0, FieldSlope = 0.0, SlopeLength = 0.0, RillRatio = 0.0;
    bool SoilCrack = false;
    double MaxInfiltIntoCracks = 0.0, SedDelivRatio = 0.0;

    // ---- Irrigation and ring tank inputs ------------------------------------
    int IrrigationFormat = 0;
    TDayMonth StartIrrigationWindow, EndIrrigationWindow;
    double SWDToIrrigate = 0.0;
    int TargetAmountOptions = 0;
    double IrrigationAmount = 0.0;
    int IrrigationBufferPeriod = 0;
    TDatedAmounts IrrigationDates;
    int IrrigationRunoffOptions = 0;
    double IrrigationRunoffProportion1 = 0.0, IrrigationRunoffProportion2 = 0.0;
    TDatedAmounts IrrigationRunoffSequence;
    int IrrigationEvaporationOptions = 0;
    double IrrigationEvaporationProportion = 0.0;
    int tbIrrigationCoverEffects = 0;
    bool Ponding = false, UseRingTank = false, ResetRingTank = false;
    double RingTankDepth = 0.0, RingTankArea = 0.0, CatchmentArea = 0.0, IrrigatedArea = 0.0;
    int AdditionalInflowFormat = 0;
    double AdditionalInflow = 0.0;
    TDatedAmounts AdditionalInflowDateSequences;
    double RunoffCaptureRate = 0.0, RingTankSeepage = 0.0, RingTankEvapCoeficient = 0.0,
           IrrigationDeliveryEfficiency = 0.0, CapactityAtReset = 0.0;
    TDayMonth RingTankResetDate;

    // ---- Model options (the values ResetRunFlags gives) ---------------------
    bool ResetSoilWater = false;
    TDayMonth ResetDateForSoilWater;
    double PercentPAWCAtDate = 0.0;
    bool ResetResidueMass = false;
    TDayMonth ResetDateForResidue;
    double CropResResetValue = 0.0, PercentPAWCAtPlanting = 0.0;
    bool UpdateSWAfterPlanting = false;
    double InitialPAWC = 0.5;
    bool IgnoreCropDeath = false, CalculateLateralFlow = false, Use_VELDRAN_DryMatter = false,
         Use_VELDRAN_GCovEqn = false, Use_VELDRAN_PotSE = false, Use_VELDRAN_DLAI = false,
         Use_VELDRAN_Residue = false, Use_VELDRAN_USLE_LSFactor = true;
    int Use_VELDRAN_CN = 2;

    // ---- Phosphorus inputs --------------------------------------------------
    double ColwellP = 0.0, TotalPConc = 0.0, ClayPercentage = 0.0, EnrichmentRatio = 0.0;
    int DissolvedPOption = 0, PEnrichmentOption = 0;
    double PBI = 0.0;

    // ---- Nitrate inputs -----------------------------------------------------
    // Each group's option: 0 none, 1 imported series, 2 day table.
    int DissolvedNinRunoffOptions = 0, DissolvedNinLeachingOptions = 0, ParticulateNinRunoffOptions = 0;
    // Top-layer and bottom-layer N03-N stores (kg/ha) of groups 1 and 2.
    TDailySeries SoilNitrateTimeseries1, SoilNitrateTimeseries2;
    // Top-layer nitrate, ammonium and organic N (kg/ha) of group 3.
    TDailySeries InorganicNitrateNTimeseries, InorganicAmmoniumNTimeseries, OrganicNTimeseries;
    // Day tables of groups 1, 2, 3: X the day index, Y the store (kg/ha).
    TScatterValues SoilNitrateLevels1{nullptr}, SoilNitrateLevels2{nullptr}, SoilNitrateLevels3{nullptr};
    double SoilNitrateLoadWeighting1 = 0.0, SoilNitrateLoadWeighting2 = 0.0, SoilNitrateLoadWeighting3 = 0.0;
    double Nk = 0.0, Ncv = 0.0, NAlpha = 0.0, NDepthTopLayer1 = 0.0; // group 1
    double DepthBottomLayer = 0.0, NitrateLeachingEfficiency = 0.0;   // group 2
    double NAlpha2 = 0.0, NBeta = 0.0, NDepthTopLayer2 = 0.0, NEnrichmentRatio = 0.0; // group 3

    // ---- Solutes inputs -----------------------------------------------------
    int InitialStartingConditionsOptions = 0;
    std::array<double, kMaxLayers> InitialSoilSoluteConc{}; // InitialSoilSoluteConc1 .. 10
    double InitialSoilSoluteConcDefault = 0.0, SoluteRainfallConcentration = 0.0,
           SoluteIrrigaitonConcentration = 0.0, SoluteMixingCoefficient = 0.0;
};

// The vegetation's part of the engine record: what the crops' steps write
// besides their own objects (the day's uptake by layer and the layers' water
// ratios they work it out from, the residue cover that the curve models give
// for the day, the fallow days that the end of a crop restarts, and the run
// counts of plantings). The rest of the crops' state is in their objects.
struct TVegetationRecord
{
    TLayerArray mcfc{}, LayerTranspiration{};
    double ResidueCover = 0.0, TotalResidueCover = 0.0;
    int FallowDays = 0;
    int PlantingsInRun = 0;                 // run count of plantings (summaries)
    double ResidueCoverAtPlantingSum = 0.0; // run sum of residue cover at planting (summaries)
};

// The engine record: the inputs of the simulation, the engine options and
// every piece of daily state. The submodels with a state of their own keep
// it in their own part of the record.
struct TEngineFields : TEngineInputs,
                       TIrrigationModel,
                       TTillageErosionModel,
                       TPhosphorusModel,
                       TNitrateModel,
                       TSoluteModel,
                       TVegetationRecord
{
    TVegetationRecord& Vegetation() { return *this; }
    TIrrigationModel& IrrigationAndTank() { return *this; }
    TTillageErosionModel& TillageAndErosion() { return *this; }
    TPhosphorusModel& Phosphorus() { return *this; }
    TNitrateModel& Nitrate() { return *this; }
    TSoluteModel& Solutes() { return *this; }

    // ---- Run position -------------------------------------------------------
    double Today = 0.0;
    int DayIndex = 0;
    int ClimateIndex = 0;
    int CurrentDay = 0, CurrentMonth = 0, CurrentYear = 0;

    // ---- The calendar of Today ---------------------------------------------
    // Year, month and day of Today (cached: the day loop asks often).
    void TodayCivil(int& year, int& month, int& day) const
    {
        if (Today != m_civilDate)
            RefreshTodayCivil();
        year = m_civilYear;
        month = m_civilMonth;
        day = m_civilDay;
    }
    // The day of the year of Today (1 on 1 January).
    int TodayDayOfYear() const
    {
        if (Today != m_civilDate)
            RefreshTodayCivil();
        return m_civilDayOfYear;
    }
    // Whether the year of Today has this day and month (29 February only in leap years).
    bool ExistsInTodaysYear(int month, int day) const
    {
        static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12 || day < 1)
            return false;
        if (Today != m_civilDate)
            RefreshTodayCivil();
        return day <= (month == 2 && m_yearLeap ? 29 : kDaysIn[month - 1]);
    }
    // The date of a day and month in the year of Today (the date must exist).
    double DateInTodaysYear(int month, int day) const
    {
        static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
        if (Today != m_civilDate)
            RefreshTodayCivil();
        return m_yearStart + kDaysBefore[month - 1] + (m_yearLeap && month > 2 ? 1 : 0) + day - 1;
    }
    // Whether `date` lies in the window from the start to the end day and
    // month of Today's year (a window over the new year wraps round it).
    bool IsDateInWindow(double date, int startMonth, int startDay, int endMonth, int endDay) const;

    // ---- Climate: the climate file's columns (read in place from the bound
    // record, or the engine's own copies where missing values are filled) --
    TClimateSeries MaxTempSeries, MinTempSeries, RainfallSeries, PanEvaporationSeries, SolarRaditionSeries,
        EToEvapSeries; // EToEvapSeries empty when the file has no ETo column
    double Latitude = 0.0;

    // The day's climate values.
    double Rainfall = 0.0, PreviousRainfall = 0.0, MaxTemp = 0.0, MinTemp = 0.0, MeanTemp = 0.0,
           PanEvaporation = 0.0, SolarRadition = 0.0, EToEvap = 0.0;
    // The day's evaporative demand of the vegetation models: the FAO-56 column
    // when the simulation asks for it and the climate file has it, else the
    // pan evaporation.
    double EvapDemand = 0.0;
    // Whether the record gives pan evaporation on any day of the run. The ring
    // tank evaporates the pan evaporation times its coefficient; on a record
    // without it the tank takes the day's evaporative demand instead.
    bool RecordHasPanEvaporation = true;

    // ---- Engine options -----------------------------------------------------
    bool TreatMissingAsZeros = false, Force2011CurveNoFn = false;

    // ---- Derived per-layer soil state ---------------------------------------
    TLayerArray depth{}; // LayerCount + 1 entries, 0 first
    TLayerArray SoilWater{}, DrainUpperLimit_rel_wp{}, SaturationLimit_rel_wp{}, AirDryLimit_rel_wp{},
        WiltingPoint_mm{}, FieldCapacity_mm{}, ksat{}, swcon{}, wf{}, CrackInfiltration{};
    TLayerArray LayerDrainage{}; // LayerCount + 1 entries

    // ---- Daily water-balance state ------------------------------------------
    double EffectiveRain = 0.0, Infiltration = 0.0, Runoff = 0.0, cn2 = 0.0, runoff_retention_number = 0.0,
           RainSinceTillage = 0.0;
    double PotentialSoilEvaporation = 0.0, SoilEvaporation = 0.0;
    double CumStage1SoilEvap = 0.0, CumStage2SoilEvap = 0.0, dsr = 0.0, Stage1SoilEvap = 0.0,
           Stage2SoilEvap = 0.0, Stage2SoilEvapLayer1 = 0.0, Stage2SoilEvapLayer2 = 0.0;
    double Drainage = 0.0, LateralFlow = 0.0, LateralFlowProportion = 0.0, Overflow = 0.0;
    double SoilWaterDeficit = 0.0, SaturationDeficit = 0.0, SaturationIndex = 0.0;
    double TotalAvailableSoilWater = 0.0, PreviousTotalSoilWater = 0.0, TotalPAWC = 0.0,
           VolumeBalanceError = 0.0;
    double CropCover = 0.0, TotalCoverFraction = 0.0, TotalCover = 0.0, SumTotalCover = 0.0,
           TotalCropResidue = 0.0;
    double usle_ls_factor = 0.0;

    // ---- Vegetation totals of the engine ------------------------------------
    double Transpiration = 0.0, EvapoTranspiration = 0.0;
    int FallowCoverDays = 0;

    // ---- Run accumulators of the water-balance totals -----------------------
    double SumRainfall = 0.0, SumIrrigation = 0.0, TotalRunoff = 0.0, SumPotentialSoilEvap = 0.0,
           SumSoilEvap = 0.0, SumTranspiration = 0.0, SumEvapoTrans = 0.0, SumOverflow = 0.0,
           SumDrainage = 0.0, SumLateralFlow = 0.0, SumSoilErosion = 0.0;
    double CropRainfallSum = 0.0, CropIrrigationSum = 0.0, CropRunoffSum = 0.0, CropSoilEvapSum = 0.0,
           CropTranspirationSum = 0.0, CropEvapoTransSum = 0.0, CropOverflowSum = 0.0, CropDrainageSum = 0.0,
           CropLateralFlowSum = 0.0, CropSoilErosionSum = 0.0;
    double FallowRainfallSum = 0.0, FallowRunoffSum = 0.0, FallowSoilEvapSum = 0.0, FallowDrainageSum = 0.0,
           FallowSoilErosionSum = 0.0, FallowSoilWaterGainSum = 0.0;
    // Monthly tables, index CurrentMonth - 1.
    std::array<double, 12> MonthlyRainfall{}, MonthlySoilEvap{}, MonthlyTranspiration{}, MonthlyRunoff{},
        MonthlyDrainage{};

    // ---- End-of-run summaries (set by UpdateSummaries) -------------------------------
    // Yearly averages of the run (mm, t/ha), sediment concentration in runoff (mg/L).
    double AnnualRainfall = 0.0, AnnualIrrigation = 0.0, AnnualRunoff = 0.0, AnnualSoilEvap = 0.0,
           AnnualTranspiration = 0.0, AnnualEvapoTrans = 0.0, AnnualOverflow = 0.0, AnnualDrainage = 0.0,
           AnnualLateralFlow = 0.0, AnnualSoilErosion = 0.0, AnnualPotentialSoilEvap = 0.0,
           AnnualOffSiteSedDel = 0.0, AvgSedConcInRunoff = 0.0;
    // Per crop season (the in-crop sums over all plantings).
    double CropRainfall = 0.0, CropIrrigation = 0.0, CropRunoff = 0.0, CropSoilEvap = 0.0,
           CropTranspiration = 0.0, CropEvapoTrans = 0.0, CropOverflow = 0.0, CropDrainage = 0.0,
           CropLateralFlow = 0.0, CropSoilErosion = 0.0, CropOffSiteSedDel = 0.0;
    // Per fallow, and the share of fallow rain stored in the soil (%).
    double FallowRainfall = 0.0, FallowRunoff = 0.0, FallowSoilEvap = 0.0, FallowDrainage = 0.0,
           FallowSoilErosion = 0.0, FallowOffSiteSedDel = 0.0, AvgFallowEfficiency = 0.0;
    // Monthly tables as yearly averages.
    std::array<double, 12> AvgMonthlyRainfall{}, AvgMonthlySoilEvap{}, AvgMonthlyTranspiration{},
        AvgMonthlyRunoff{}, AvgMonthlyDrainage{};
    // All crops together.
    int TotalCropsPlanted = 0, TotalCropsHarvested = 0, TotalCropsKilled = 0;
    double TotalCropYield = 0.0, AllCropsYieldPerHarvest = 0.0, AllCropsYieldPerPlanting = 0.0,
           AllCropsYieldPerYear = 0.0;
    // Shares of rain and irrigation and the cover figures (batch runs; missing until worked out).
    double RunoffAsPercentOfInflow = kEngineMissing, EvaporationAsPercentOfInflow = kEngineMissing,
           TranspirationAsPercentOfInflow = kEngineMissing, DrainageAsPercentOfInflow = kEngineMissing,
           PotentialEvaporationAsPercentOfInflow = kEngineMissing, AnnualAverageCover = kEngineMissing,
           HalvornErosionIndex = kEngineMissing, FallowDaysGreater50pcCov = kEngineMissing,
           CovOnDayBeforePlanting = kEngineMissing, SedimentEMCBeforeDelivery = kEngineMissing,
           SedimentEMCAfterDelivery = kEngineMissing;

private:
    // The civil date of Today, worked out when Today changes.
    mutable double m_civilDate = -1.0e300;
    // The day of m_civilDate (its floor) and its day of the year, worked out with it.
    mutable double m_civilDayNumber = -1.0e300;
    mutable int m_civilDayOfYear = 0;
    mutable int m_civilYear = 0, m_civilMonth = 0, m_civilDay = 0;
    mutable int m_yearStartYear = -1000000;
    mutable double m_yearStart = 0.0;
    mutable bool m_yearLeap = false;
    void RefreshTodayCivil() const;
};

// ---- The submodels' small daily steps ----------------------------------------
// Inline, so that the day runs them without a call.

// The day's irrigation: whether the format's conditions hold here, the
// application out of line.
inline bool TIrrigationModel::Day(const TEngineFields& f, const TIrrigationCropState& crop)
{
    IrrigationRunoff = 0.0;
    IrrigationEvaporativeLosses = 0.0;
    if (!f.UseIrrigation)
        return false;
    if (DaysSinceIrrigation != -1)
        ++DaysSinceIrrigation;
    if (f.IrrigationFormat >= 0 && f.IrrigationFormat <= 3) {
        bool eligible;
        if (f.IrrigationFormat == 0 || f.IrrigationFormat == 2)
            eligible = crop.growing && crop.canBeIrrigated;
        else
            eligible = crop.inWindow && (!crop.growing || crop.canBeIrrigated);
        if (DaysSinceIrrigation != -1 && DaysSinceIrrigation < f.IrrigationBufferPeriod)
            eligible = false;
        const bool triggered = f.IrrigationFormat < 2
                                   ? f.SWDToIrrigate > 0.0 && f.SoilWaterDeficit > f.SWDToIrrigate
                                   : crop.rootZoneWaterRatio < 0.5;
        if (!(eligible && f.EffectiveRain <= 0.1 && triggered))
            return false;
    } else if (f.IrrigationFormat != 4) {
        return false;
    }
    return Apply(f);
}

// Adds the day's ring tank volumes to the run sums (irrigated runs with a tank).
inline void TIrrigationModel::TankTotals(const TEngineFields& f)
{
    if (!f.UseRingTank || !f.UseIrrigation)
        return;
    RingTankIrrigationLossesSum += RingTankIrrigationLosses;
    RingTankEvaporationLossesSum += RingTankEvaporationLosses;
    RingTankSeepageLossesSum += RingTankSeepageLosses;
    RingTankOvertoppingLossesSum += RingTankOvertoppingLosses;
    RingTankRunoffCaptureInflowSum += RingTankRunoffCaptureInflow;
    RingTankRainfallInflowSum += RingTankRainfalInflow;
    RingTankEffectiveAdditionalInflowSum += RingTankEffectiveAdditionalInflow;
    RingTankTotalAdditionalInflowSum += RingTankTotalAdditionalInflow;
    RingTankStorageLevelSum += storage_level;
    if (RingTankOvertoppingLosses > 0.0) {
        ++RingTankOverflowDays;
        if (f.CurrentYear != LastRingTankOverflowYear) {
            ++RingTankOverflowYears;
            LastRingTankOverflowYear = f.CurrentYear;
        }
    }
}

inline double TTillageErosionModel::ErosionCoverPercent(const TEngineFields& f)
{
    const bool irrigationCoverEffects =
        f.IrrigationRunoffOptions > 0 && f.tbIrrigationCoverEffects > 0 && f.IrrigationInfiltration > 0.0;
    if (irrigationCoverEffects)
        return f.tbIrrigationCoverEffects == 1 ? Min(100.0, f.ResidueCover * 100.0) : 0.0;
    return Min(100.0, (f.CropCover + (1.0 - f.CropCover) * f.ResidueCover) * 100.0);
}

inline void TTillageErosionModel::ErosionDay(const TEngineFields& f)
{
    // Runoff of this much or less carries no soil (mm).
    constexpr double kErodingRunoff = 1.0;
    HillSlopeErosion = 0.0;
    CKQ = 0.0;
    if (f.Runoff > kErodingRunoff) {
        // The cover-management factor of the total cover in percent: 16.52 at
        // no cover, 1.27 at half cover (where the two branches meet) and 0 at
        // full cover.
        const double cover = ErosionCoverPercent(f);
        const double c = Max(cover < 50.0 ? 16.52 - 0.46 * cover + 0.0031 * cover * cover : 2.54 - 0.0254 * cover,
                             0.0);
        // 0.1 turns the runoff-driven product into t/ha.
        CKQ = c * f.USLE_K * f.USLE_P * f.Runoff * 0.1;
        HillSlopeErosion = CKQ * f.usle_ls_factor;
    }
    // t/ha over mm of runoff, times 100, is g/L.
    SedimentDelivered = f.Runoff != 0.0 ? HillSlopeErosion * 100.0 / f.Runoff * f.SedDelivRatio : 0.0;
    OffSiteSedDel = HillSlopeErosion * f.SedDelivRatio;
}

} // namespace qy
