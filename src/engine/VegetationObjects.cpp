// The vegetation base (shared state, planting, root water uptake, per-crop
// summaries) and the LAI crop-growth model. Plain C++ only: the day loop.

#include "VegetationObjects.h"

#include "EngineTools.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qy {

// ---------------------------------------------------------------------------
// Base

void TCustomVELDRANVegObject::Reset(const TVegetationStep& /*s*/)
{
    EndedToday = false;
    PlantingDate = HarvestDate = RotationStartDate = kEngineMissing;
    HarvestedToday = false;
    CropState = 0;
    ContinuousPlantings = MissedPlantings = PlantingCount = HarvestCount = DeathCount = StressDays = 0;
    LeafAreaIndex = Biomass = GrowthRegulator = PotTranspiration = CropFactor = Transpiration = crop_stage =
        GreenCover = CropCover = TotalCoverFraction = CropResidue = residue_cover = RootDepth =
            DaysSincePlanting = Yield = SoilWaterAtPlanting = SoilWaterAtCropEnd = TotalYield = 0.0;
    TemperatureIndex = WaterStressIndex = 0.0;
    SumResidueCoverPercent = SumTranspiration = 0.0;
    GreenCoverPercent = CropCoverPercent = TotalCoverPercent = ResidueCoverPercent = 0.0;
    CropsPlanted = CropsHarvest = CropsKickedBucket = AvgYieldPerHarv = AvgYieldPerPlant = AvgYieldPerYear =
        PercentHarvested = YieldDivTrans = ResidueCovDivTrans = 0.0;
}

void TCustomVELDRANVegObject::Plant(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    s.out.PlantingsInRun += 1;
    s.out.ResidueCoverAtPlantingSum += e.ResidueCover;
    PlantingDate = e.Today;
    DaysSincePlanting = Biomass = crop_stage = RootDepth = Yield = 0.0;
    PlantingCount += 1;
    SoilWaterAtPlanting = e.TotalAvailableSoilWater;
    CropState = 2;
}

bool TCustomVELDRANVegObject::ResetRotationCount(double today)
{
    ContinuousPlantings = 0;
    MissedPlantings = 0;
    RotationStartDate = today;
    return true;
}

void TCustomVELDRANVegObject::ClearCover()
{
    GreenCover = CropCover = TotalCoverFraction = 0.0;
    GreenCoverPercent = CropCoverPercent = TotalCoverPercent = 0.0;
}

double TCustomVELDRANVegObject::FallowSoilWaterGain() const
{
    return SoilWaterAtCropEnd > 0.0 ? SoilWaterAtPlanting - SoilWaterAtCropEnd : 0.0;
}

void TCustomVELDRANVegObject::UpdateCoverPercentages()
{
    GreenCoverPercent = GreenCover * 100.0;
    CropCoverPercent = CropCover * 100.0;
    TotalCoverPercent = TotalCoverFraction * 100.0;
    ResidueCoverPercent = residue_cover * 100.0;
}

// The share of a layer's water the roots may take: 1 above 300 mm, falling
// to 0.5 at the deepest roots below it.
static double DeepLayerShare(double layerBottom, double maxRootDepth)
{
    if (layerBottom <= 300.0)
        return 1.0;
    if (maxRootDepth == 300.0)
        return 0.5;
    return Max(0.0, 1.0 - 0.5 * Min(1.0, (layerBottom - 300.0) / (maxRootDepth - 300.0)));
}

double TCustomVELDRANVegObject::DeepShareOfLayer(int layer, double layerBottom, double maxRootDepth)
{
    TDeepShare& slot = m_deepShares[static_cast<std::size_t>(layer)];
    if (!(slot.bottom == layerBottom && slot.maxRootDepth == maxRootDepth))
        slot = {layerBottom, maxRootDepth, DeepLayerShare(layerBottom, maxRootDepth)};
    return slot.share;
}

// The water ratios of the layers [0, n) as the roots see them: a layer's
// water over its upper limit, held to [0, 1] as Clamp(q, 1, 0) holds it,
// and 0 for a layer without an upper limit. Two layers at a time where the
// processor has pairs: each ratio is one division, as alone; min(q, 1)
// gives 1 for a NaN and above 1, and max(0, m) gives m unless 0 > m (so -0
// stays), which is Clamp's answer bit for bit; the lanes of a zero limit
// are cleared to +0.
static void StoreHeldWaterRatios(const double* water, const double* upper, double* ratio, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    for (; i + 1 < n; i += 2) {
        const __m128d u = _mm_loadu_pd(upper + i);
        const __m128d q = _mm_div_pd(_mm_loadu_pd(water + i), u);
        const __m128d held = _mm_max_pd(zero, _mm_min_pd(q, one));
        _mm_storeu_pd(ratio + i, _mm_andnot_pd(_mm_cmpeq_pd(u, zero), held));
    }
#endif
    for (; i < n; ++i)
        ratio[i] = upper[i] == 0.0 ? 0.0 : Clamp(water[i] / upper[i], 1.0, 0.0);
}

void TCustomVELDRANVegObject::CalculateTranspiration(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    TVegetationRecord& out = s.out;
    const int n = e.LayerCount;
    const double potential = CalculatePotentialTranspiration(s);
    PotTranspiration = potential;
    double transpiration = 0.0;
    if (potential <= 0.0) {
        for (int i = 0; i < n; ++i)
            out.LayerTranspiration[i] = 0.0;
    } else {
        // One pass over the layers, the day's values in locals: the record's
        // arrays are only written. A layer the roots have not reached gives
        // nothing, whatever its water and depth share, so these are worked
        // out only for the layers that give.
        const double noStress = SWPropForNoStress, roots = RootDepth, maxRoots = MaxRootDepth;
        double u[kMaxLayers];
        double total = 0.0;
        StoreHeldWaterRatios(e.SoilWater.data(), e.DrainUpperLimit_rel_wp.data(), out.mcfc.data(), n);
        for (int i = 0; i < n; ++i) {
            const double water = e.SoilWater[i], ratio = out.mcfc[i];
            // How much of the layer the roots reach (all of the top layer).
            // The ratio is never above 1, so a layer they do not reach gives
            // nothing; one they fill gives without the check.
            bool gives = true;
            double share = 1.0;
            if (i > 0) {
                const double top = e.depth[i], bottom = e.depth[i + 1], t = bottom - top;
                if (t > 0.0) {
                    const double reached = Max(roots - top, 0.0);
                    if (reached == 0.0) {
                        gives = false;
                    } else if (reached < t) {
                        const double p = Min(1.0, reached / t);
                        gives = !(p < 1.0 && ratio <= 1.0 - p);
                    }
                    if (gives && !(bottom <= 300.0))
                        share = DeepShareOfLayer(i, bottom, maxRoots);
                } else {
                    gives = false;
                    char vars[160], expr[48];
                    std::snprintf(vars, sizeof vars, "Sim->depth[%d]-Sim->depth[%d] (%.1f-%.1f)", i + 1, i,
                                  bottom, top);
                    std::snprintf(expr, sizeof expr, "root_penetration[%d]", i);
                    s.log.LogDivideByZero("CalculateTranspiration", vars, expr, false);
                }
            }
            double ui = 0.0;
            if (gives) {
                const double w = ratio >= noStress ? 1.0 : (noStress > 0.0 ? ratio / noStress : 1.0);
                ui = share * w * potential;
            }
            if (ui > water)
                ui = Max(0.0, water);
            u[i] = ui;
            total += ui;
        }
        if (total != 0.0 && total > potential) {
            const double scale = potential / total;
            for (int i = 0; i < n; ++i) {
                const double ui = u[i] * scale;
                out.LayerTranspiration[i] = ui;
                transpiration += ui;
            }
        } else {
            // The same sum in the same order as the total.
            for (int i = 0; i < n; ++i)
                out.LayerTranspiration[i] = u[i];
            transpiration = total;
        }
    }
    Transpiration = transpiration;
    CropFactor = e.EvapDemand == 0.0 ? kEngineMissing : (e.SoilEvaporation + transpiration) / e.EvapDemand;
    SumTranspiration += transpiration;
}

void TCustomVELDRANVegObject::UpdateSummary(const TVegetationStep& s)
{
    const double years = s.f.number_of_days_in_simulation / 365.0;
    CropsPlanted = PlantingCount;
    CropsHarvest = HarvestCount;
    CropsKickedBucket = DeathCount;
    AvgYieldPerHarv = CropsHarvest > 0 ? TotalYield / CropsHarvest : 0.0;
    AvgYieldPerYear = years != 0.0 ? TotalYield / years : 0.0;
    if (CropsPlanted != 0.0) {
        PercentHarvested = CropsHarvest / CropsPlanted * 100.0;
        AvgYieldPerPlant = TotalYield / CropsPlanted;
    } else {
        PercentHarvested = AvgYieldPerPlant = 0.0;
    }
    if (SumTranspiration != 0.0) {
        YieldDivTrans = TotalYield / SumTranspiration;
        ResidueCovDivTrans = SumResidueCoverPercent / SumTranspiration;
    } else {
        YieldDivTrans = ResidueCovDivTrans = 0.0;
    }
}

// ---------------------------------------------------------------------------
// LAI model

void TVELDRAN_LAI_VegObject::Reset(const TVegetationStep& s)
{
    TCustomVELDRANVegObject::Reset(s);
    AccumulatedDegreeDays = PreviousLaiFraction = MaxLaiReached = ResidueDecayFactor = 0.0;
    FirstGrowthDay = false;
    ResidueFallowDays = 0;
    Scurve(s);
    heat_unit_index = 0.0;
    PreviousDayLength = 0.0;
    m_unaskedLengthDay = 0;
}

void TVELDRAN_LAI_VegObject::Scurve(const TVegetationStep& s)
{
    double y1 = LAICurveY1 == 1.0 ? 0.99999 : LAICurveY1;
    double y2 = LAICurveY2 == 1.0 ? 0.99999 : LAICurveY2;
    if (y1 <= 0.0 || y2 <= 0.0) {
        s.log.LogDivideByZero("Scurve", "LAICurveY1 or LAICurveY2", "LAICurveY2active or LAICurveY1active");
        return;
    }
    const double a = LAICurveX1 / y1 - LAICurveX1;
    const double b = LAICurveX2 / y2 - LAICurveX2;
    if (a == 0.0 || b == 0.0 || LAICurveX2 == LAICurveX1 || a < 0.0 || b < 0.0) {
        // (a point above 1, or two points at one x, has no curve either)
        s.log.LogDivideByZero("Scurve",
                              "LAICurveX1/LAICurveY1-LAICurveX1 or LAICurveX2/LAICurveY2-LAICurveX2",
                              "LAI Curves - Taking Logs");
        return;
    }
    LAICurveY2active = (std::log(a) - std::log(b)) / (LAICurveX2 - LAICurveX1);
    LAICurveY1active = std::log(a) + LAICurveX1 * LAICurveY2active;
}

// Flattened: a day of growth runs each of its steps once.
[[gnu::flatten]] void TVELDRAN_LAI_VegObject::Simulate(const TVegetationStep& s)
{
    if (CropState != 1 && CropState != 2)
        return;
    DaysSincePlanting += 1.0;
    CalculateTranspiration(s);
    if (!SurvivesWaterStress(s)) {
        KillCrop(s);
        return;
    }
    RecordEvent(s, 5);
    if (FirstGrowthDay) {
        LeafAreaIndex = 0.02;
        FirstGrowthDay = false;
    }
    if (IsMature()) {
        Harvest(s);
    } else {
        RecordCropStage(s);
        CalculateStressIndices(s);
        CalculateLeafAreaIndex(s);
        CalculateBiomass(s);
        GrowRoots();
    }
}

void TVELDRAN_LAI_VegObject::ResetDailyParameters()
{
    if (HarvestedToday) {
        HarvestedToday = false;
        Yield = 0.0;
    }
}

bool TVELDRAN_LAI_VegObject::CanContinueRotation()
{
    if (PlantingFormat == 2 || RotationOptions == 0 || RotationStartDate == kEngineMissing)
        return true;
    return ContinuousPlantings + MissedPlantings < MaxContinuousRotations;
}

bool TVELDRAN_LAI_VegObject::HasCompletedMinimumRotations()
{
    if (PlantingFormat == 2 || RotationOptions == 0 || RotationStartDate == kEngineMissing)
        return true;
    return ContinuousPlantings + MissedPlantings >= MinContinuousRotations;
}

bool TVELDRAN_LAI_VegObject::HasRestedLongEnough(double date)
{
    if (PlantingFormat == 2 || RotationOptions == 0 || HarvestDate == kEngineMissing)
        return true;
    const double months = std::trunc((date - HarvestDate) / 30.4375);
    return months >= MinYearsBetweenSowing;
}

bool TVELDRAN_LAI_VegObject::IsEligibleInRotation(int rotationPosition)
{
    return !(rotationPosition == 9 && RotationOptions == 2);
}

bool TVELDRAN_LAI_VegObject::PlantingAllowedInWindow(const TVegetationStep& s)
{
    return MultiPlantInWindow || PlantingDate == kEngineMissing || !PlantedThisWindow(s);
}

// Works out the window of `start` to `end` in the year of Today, which starts
// on `newYear`. Out of line: once a year, and the usual question of a day
// keeps few registers.
[[gnu::noinline]] static void RenewWindowOfYear(TVELDRAN_LAI_VegObject::TWindowInYear& w, const TEngineFields& e,
                                                TDayMonth start, TDayMonth end, double newYear)
{
    w.newYear = newYear;
    w.startMonth = start.month;
    w.startDay = start.day;
    w.endMonth = end.month;
    w.endDay = end.day;
    w.exists = e.ExistsInTodaysYear(w.startMonth, w.startDay) && e.ExistsInTodaysYear(w.endMonth, w.endDay);
    if (w.exists) {
        // Whole days: the sums are exact, as they are in IsDateInWindow.
        const bool leap = e.ExistsInTodaysYear(2, 29);
        w.start = e.DateInTodaysYear(w.startMonth, w.startDay);
        w.end = e.DateInTodaysYear(w.endMonth, w.endDay);
        w.endOfYear = newYear + (leap ? 365 : 364) + 0.99999999;
    }
}

bool TVELDRAN_LAI_VegObject::IsInPlantingWindowOfYear(const TEngineFields& e, double date)
{
    TWindowInYear& w = m_window;
    // (DateInTodaysYear brings the calendar of Today up to date first.)
    const double newYear = e.DateInTodaysYear(1, 1);
    if (newYear != w.newYear || w.startMonth != StartPlantWindow.month || w.startDay != StartPlantWindow.day ||
        w.endMonth != EndPlantWindow.month || w.endDay != EndPlantWindow.day)
        RenewWindowOfYear(w, e, StartPlantWindow, EndPlantWindow, newYear);
    if (!w.exists)
        return false;
    if (w.start <= w.end)
        return w.start <= date && date <= w.end;
    return (newYear <= date && date <= w.end) || (w.start <= date && date <= w.endOfYear);
}

bool TVELDRAN_LAI_VegObject::IsInPlantingWindow(const TVegetationStep& s)
{
    const bool in = IsInPlantingWindowOfYear(s.f, s.f.Today);
    if (in)
        RecordEvent(s, 6);
    return in;
}

bool TVELDRAN_LAI_VegObject::PlantedThisWindow(const TVegetationStep& s)
{
    return IsInPlantingWindowOfYear(s.f, PlantingDate);
}

// Flattened: a fallow day asks every rule of the window, the fallow, the rain
// and the soil water, and their calls would cost as much as their work.
[[gnu::flatten]] bool TVELDRAN_LAI_VegObject::IsPlantingDay(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    switch (PlantingFormat) {
    case 1:
        return e.CurrentMonth == PlantDate.month && e.CurrentDay == PlantDate.day &&
               IsValidCivilDate(e.CurrentYear, PlantDate.month, PlantDate.day);
    case 2:
        for (double d : PlantingDates)
            if (d == e.Today)
                return true;
        return false;
    case 0: {
        const bool in = IsInPlantingWindow(s);
        const bool fallow = SatisfiesFallowConditions(s);
        const bool rain = SatisfiesRainfallConditions(s);
        const bool soil = SatisifiesSoilWaterConditions(s);
        // The conditions above record their events every day; whether the
        // crop was sown in this window is asked only inside it.
        if (!in || !PlantingAllowedInWindow(s))
            return false;
        if (fallow)
            return rain && soil;
        if (ForcePlanting) {
            if (PlantedThisWindow(s))
                return false;
            return e.CurrentMonth == EndPlantWindow.month && e.CurrentDay == EndPlantWindow.day;
        }
        MissedPlantings += 1;
        return false;
    }
    default:
        return false;
    }
}

bool TVELDRAN_LAI_VegObject::SatisfiesFallowConditions(const TVegetationStep& s)
{
    if (!FallowSwitch)
        return true;
    const bool ok = s.f.FallowDays >= MinFallowLength;
    if (ok)
        RecordEvent(s, 8);
    return ok;
}

bool TVELDRAN_LAI_VegObject::SatisfiesRainfallConditions(const TVegetationStep& s)
{
    if (!RainfallSwitch)
        return true;
    const int n = SowingDelay;
    const TClimateSeries& rain = s.f.RainfallSeries;
    int count = 0, offset = n;
    for (int i = 0; i < 3 * n; ++i) {
        const int idx = s.f.ClimateIndex - i;
        if (idx >= 0 && static_cast<std::size_t>(idx) < rain.size() &&
            rain[static_cast<std::size_t>(idx)] < 5.0)
            count += 1;
        if (count == n) {
            offset = i;
            break;
        }
    }
    if (count != n)
        return false;
    // The days of the sum, the newest first; inside the record the sum
    // needs no check of each day's index (the same sum in the same order).
    const int newest = s.f.ClimateIndex - offset, days = DaysToTotalRain;
    double total = 0.0;
    if (days > 0 && newest - (days - 1) >= 0 && static_cast<std::size_t>(newest) < rain.size()) {
        const double* r = rain.data() + newest;
        for (int j = 0; j < days; ++j)
            total += r[-j];
    } else {
        total = qy::SumRecentRainfall(rain, s.f.ClimateIndex, days, offset);
    }
    // A sum from 0 up to the planting rain has a whole part no greater.
    const bool ok = !(total >= 0.0 && total <= PlantingRain) && std::trunc(total) > PlantingRain;
    if (ok)
        RecordEvent(s, 9);
    return ok;
}

// Says which layers of the profile have no thickness (the planting rule's
// soil-water sum starts again below each), once for each. Out of line: a
// profile has none.
[[gnu::cold, gnu::noinline]] static void LogLayersWithoutThickness(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    for (int i = 0; i < e.LayerCount; ++i)
        if (e.depth[i + 1] - e.depth[i] <= 0.0)
            s.log.LogDivideByZero("SatisifiesSoilWaterConditions", "Sim->depth[i+1]-Sim->depth[i]", "SumSW");
}

// The water ratios of the layers [0, n): a layer's water over its upper
// limit, none below 0, and 0 for a layer without an upper limit. Two layers
// at a time where the processor has pairs: each ratio is one division, as
// alone, and max(0, q) gives q unless 0 > q (so -0 and NaN stay), as
// Max(0.0, q) does; the lanes of a zero limit are cleared to +0.
static void StoreWaterRatios(const double* water, const double* upper, double* ratio, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    for (; i + 1 < n; i += 2) {
        const __m128d u = _mm_loadu_pd(upper + i);
        const __m128d q = _mm_max_pd(zero, _mm_div_pd(_mm_loadu_pd(water + i), u));
        _mm_storeu_pd(ratio + i, _mm_andnot_pd(_mm_cmpeq_pd(u, zero), q));
    }
#endif
    for (; i < n; ++i)
        ratio[i] = upper[i] == 0.0 ? 0.0 : Max(0.0, water[i] / upper[i]);
}

// The planting rule's soil water down to the depth `D` in a profile with a
// layer without thickness, which has no ratio and starts the sum again below
// it; writes every layer's ratio, and says whether some layer has a
// thickness. Out of line: a profile has none.
struct TSoilWaterSum
{
    double sum = 0.0;
    bool thick = false;
};
[[gnu::cold, gnu::noinline]] static TSoilWaterSum SumWaterPastThinLayers(const TEngineFields& e, TLayerArray& mcfc,
                                                                         double D)
{
    double sum = 0.0;
    bool thick = false;
    for (int i = 0; i < e.LayerCount; ++i) {
        const double top = e.depth[i], bottom = e.depth[i + 1], t = bottom - top;
        if (t <= 0.0) {
            mcfc[i] = 0.0;
            sum = 0.0;
            continue;
        }
        thick = true;
        const double water = e.SoilWater[i], upper = e.DrainUpperLimit_rel_wp[i];
        if (bottom <= D)
            sum += water;
        else if (top < D && D < bottom)
            sum += water * (D - top) / t;
        mcfc[i] = upper == 0.0 ? 0.0 : Max(0.0, water / upper);
    }
    return {sum, thick};
}

bool TVELDRAN_LAI_VegObject::SatisifiesSoilWaterConditions(const TVegetationStep& s)
{
    if (!SoilWaterSwitch)
        return true;
    const TEngineFields& e = s.f;
    TLayerArray& mcfc = s.out.mcfc;
    const int n = e.LayerCount;
    // The depth to sum over is cut to the profile's once a layer has a
    // thickness (a layer without one does not use it).
    const double asked = SoilDepthToSumPlantingSW, deepest = e.depth[n];
    const double D = asked > deepest ? deepest : asked;
    // The water down to the depth, and every layer's water ratio. A layer
    // whose bottom lies exactly at the depth counts whole. The ratios take
    // a pass of their own while every layer has a thickness.
    bool thin = false;
    double sum = 0.0, top = e.depth[0];
    for (int i = 0; i < n; ++i) {
        const double bottom = e.depth[i + 1], t = bottom - top;
        if (t <= 0.0) {
            thin = true;
            break;
        }
        if (bottom <= D)
            sum += e.SoilWater[i];
        else if (top < D && D < bottom)
            sum += e.SoilWater[i] * (D - top) / t;
        top = bottom;
    }
    bool thick = n > 0;
    if (thin) {
        const TSoilWaterSum past = SumWaterPastThinLayers(e, mcfc, D);
        sum = past.sum;
        thick = past.thick;
        LogLayersWithoutThickness(s);
    } else {
        StoreWaterRatios(e.SoilWater.data(), e.DrainUpperLimit_rel_wp.data(), mcfc.data(), n);
    }
    SoilDepthToSumPlantingSW = thick ? D : asked;
    const double topRatio = mcfc[0];
    const bool ok =
        sum > AvailSWAtPlanting && MinSoilWaterRatio <= topRatio && topRatio <= MaxSoilWaterRatio;
    if (ok)
        RecordEvent(s, 7);
    return ok;
}

void TVELDRAN_LAI_VegObject::Plant(const TVegetationStep& s)
{
    TCustomVELDRANVegObject::Plant(s);
    ClearCover();
    heat_unit_index = AccumulatedDegreeDays = MaxLaiReached = PreviousLaiFraction = 0.0;
    StressDays = 0;
    ContinuousPlantings += 1;
    FirstGrowthDay = true;
    ResidueFallowDays = 0;
    // (The engine refills the profile when the simulation asks for it.)
    RecordEvent(s, 0);
}

bool TVELDRAN_LAI_VegObject::SurvivesWaterStress(const TVegetationStep& s)
{
    if (s.f.IgnoreCropDeath)
        return true;
    if (crop_stage <= 2.0) {
        if (WaterStressIndex <= WatStressForDeath)
            StressDays += 1;
        else
            StressDays = 0;
        if (StressDays >= DaysOfStressToDeath)
            return false;
    } else {
        StressDays = 0;
    }
    return true;
}

void TVELDRAN_LAI_VegObject::RecordCropStage(const TVegetationStep& s)
{
    const double h = heat_unit_index, P = PropSeasonForMaxLAI;
    if (h <= P && P != 0.0) {
        crop_stage = 2.0 * h / P;
        return;
    }
    if (P == 0.0)
        s.log.LogDivideByZero("RecordCropStage", "PropSeasonForMaxLAI", "crop_stage");
    if (P != 1.0)
        crop_stage = (h - P) / (1.0 - P) + 2.0;
}

double TVELDRAN_LAI_VegObject::TemperatureIndexOf(double meanTemp)
{
    const std::uint64_t base = std::bit_cast<std::uint64_t>(BaseTemp), opt = std::bit_cast<std::uint64_t>(OptTemp);
    if (base != m_indexBaseBits || opt != m_indexOptBits) {
        m_temperatureIndices.fill(TIndexSlot{});
        m_indexBaseBits = base;
        m_indexOptBits = opt;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(meanTemp);
    TIndexSlot* set = &m_temperatureIndices[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56) * 2];
    if (set[0].meanTempBits == bits)
        return set[0].index;
    if (set[1].meanTempBits == bits)
        return set[1].index;
    // A new temperature takes the first place; the one there moves to the
    // second, and the one in the second is forgotten.
    set[1] = set[0];
    const double x = OptTemp == BaseTemp ? 1.0 : (meanTemp - BaseTemp) / (OptTemp - BaseTemp);
    set[0].meanTempBits = bits;
    set[0].index = Clamp(std::sin(x * 1.5707963267948966), 1.0, 0.0);
    return set[0].index;
}

void TVELDRAN_LAI_VegObject::CalculateStressIndices(const TVegetationStep& s)
{
    TemperatureIndex = TemperatureIndexOf(s.f.MeanTemp);
    WaterStressIndex = PotTranspiration > 0.0 ? Transpiration / PotTranspiration : 1.0;
    WaterStressIndex = Clamp(WaterStressIndex, 1.0, 0.0);
    GrowthRegulator = Clamp(Min(1.0, Min(TemperatureIndex, WaterStressIndex)), 1.0, 0.0);
}

void TVELDRAN_LAI_VegObject::CalculateLeafAreaIndex(const TVegetationStep& s)
{
    AccumulatedDegreeDays += Max(s.f.MeanTemp - BaseTemp, 0.0);
    if (DegreeDaysToMaturity == 0.0) {
        heat_unit_index = 1.0;
        s.log.LogDivideByZero("CalculateLeafAreaIndex", "DegreeDaysToMaturity", "heat_unit_index");
    } else {
        heat_unit_index = AccumulatedDegreeDays / DegreeDaysToMaturity;
    }
    const double h = heat_unit_index;
    if (h < PropSeasonForMaxLAI) {
        const double d = h + std::exp(LAICurveY1active - LAICurveY2active * h);
        const double fraction = (d == 0.0 || !std::isfinite(d)) ? 0.0 : h / d;
        const double delta = fraction - PreviousLaiFraction;
        PreviousLaiFraction = fraction;
        const double growth = s.f.Use_VELDRAN_DLAI ? delta * PotMaxLai * std::sqrt(GrowthRegulator)
                                                   : delta * PotMaxLai * GrowthRegulator;
        LeafAreaIndex += growth;
        if (LeafAreaIndex > MaxLaiReached)
            MaxLaiReached = LeafAreaIndex;
    } else if (h <= 1.0) {
        if (SenesenceCoef > 0.0) {
            LeafAreaIndex = PropSeasonForMaxLAI == 1.0
                                ? 0.0
                                : MaxLaiReached * std::pow(Max(0.0, (1.0 - h) / (1.0 - PropSeasonForMaxLAI)),
                                                           SenesenceCoef);
            LeafAreaIndex = Max(LeafAreaIndex, 0.0);
        } else {
            LeafAreaIndex = 0.0;
        }
    }
}

double TVELDRAN_LAI_VegObject::GetDayLength(const TVegetationStep& s)
{
    return DayLengthOn(s, s.f.TodayDayOfYear(), s.f.Latitude);
}

double TVELDRAN_LAI_VegObject::DayLengthOn(const TVegetationStep& s, int doy, double latitude)
{
    if (latitude == 0.0 || latitude == -99.9)
        latitude = 27.0; // not given
    // The day length depends only on the day of the year and the latitude.
    if (latitude != m_dayLengthLatitude) {
        m_dayLengths.fill(-1.0);
        m_dayLengthLatitude = latitude;
    }
    double& cached = m_dayLengths[static_cast<std::size_t>(doy)];
    if (cached < 0.0)
        cached = ComputeDayLength(s, doy, latitude);
    return cached;
}

double TVELDRAN_LAI_VegObject::ComputeDayLength(const TVegetationStep& s, int dayOfYear, double latitude)
{
    const double t = (dayOfYear - 172.0) * 0.0172142;
    const double dcl = std::asin(0.00678 + 0.39762 * std::cos(t) + 0.00613 * std::sin(t) -
                                 0.00661 * std::cos(2.0 * t) - 0.00159 * std::sin(2.0 * t));
    const double rlat = latitude * 0.0174533;
    double dnlat = 0.0;
    if (std::cos(rlat) == 0.0 || std::cos(dcl) == 0.0)
        s.log.LogDivideByZero("GetDayLength", "cos(rlat) or cos(dcln)", "dnlat");
    else
        dnlat = -(std::sin(rlat) / std::cos(rlat)) * (std::sin(dcl) / std::cos(dcl));
    const double twilight = -2.2 * 0.0174533;
    const double atwil = std::cos(rlat) * std::cos(dcl);
    double x = 0.0;
    if (atwil == 0.0)
        s.log.LogDivideByZero("GetDayLength", "twif", "atwil");
    else
        x = std::sin(twilight) / atwil;
    // Beyond the polar circles the sun does not set (or rise): 24 h or 0 h.
    return 7.639437 * std::acos(Clamp(x + dnlat, 1.0, -1.0));
}

bool TVELDRAN_LAI_VegObject::IsWaterlogged(const TVegetationStep& s) const
{
    return s.f.SoilWater[1] > s.f.DrainUpperLimit_rel_wp[1];
}

void TVELDRAN_LAI_VegObject::CalculateBiomass(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    double rue = RadUseEffic;
    if (Waterlogging && IsWaterlogged(s))
        rue *= WaterLoggingFactor2;
    if (e.Use_VELDRAN_DryMatter) {
        // The day's change of length from the last day of growth, which the
        // other way of growing may have had.
        if (m_unaskedLengthDay != 0) {
            PreviousDayLength = DayLengthOn(s, m_unaskedLengthDay, m_unaskedLengthLatitude);
            m_unaskedLengthDay = 0;
        }
        const double L = GetDayLength(s);
        const double dL = PreviousDayLength < 0.01 ? 0.0 : L - PreviousDayLength;
        PreviousDayLength = L;
        // The light the leaves intercept is worked out only here: the other
        // way of growing has no use for it, and its exp would still be
        // called (the compiler must keep a call that may set errno).
        const double intercepted = (1.0 - std::exp(-0.65 * LeafAreaIndex)) * 0.5 * e.SolarRadition;
        const double g = 1.0 + dL;
        Biomass += g * g * g * GrowthRegulator * intercepted * rue;
    } else {
        // The day's length is asked for only if the other way comes next.
        m_unaskedLengthDay = e.TodayDayOfYear();
        m_unaskedLengthLatitude = e.Latitude;
        Biomass += rue * 0.5 * e.SolarRadition * WaterStressIndex * TemperatureIndex * GreenCover;
    }
}

void TVELDRAN_LAI_VegObject::GrowRoots()
{
    RootDepth = Clamp(RootDepth + DailyRootGrowth, MaxRootDepth, 0.0);
}

void TVELDRAN_LAI_VegObject::Harvest(const TVegetationStep& s)
{
    HarvestDate = s.f.Today;
    HarvestedToday = true;
    RecordEvent(s, 1);
    HarvestCount += 1;
    Yield = HarvestIndex * Biomass * 10.0;
    CropResidue += (Biomass - Yield * 0.1) * 0.95 * 10.0;
    GreenCover = 0.0;
    TotalYield += Yield;
    EndCrop(s);
}

void TVELDRAN_LAI_VegObject::KillCrop(const TVegetationStep& s)
{
    CalculateStressIndices(s);
    CalculateLeafAreaIndex(s);
    CalculateBiomass(s);
    GrowRoots();
    CropResidue += (Biomass - Yield) * 0.95 * 10.0;
    WaterStressIndex = 1.0;
    DeathCount += 1;
    Yield = 0.0;
    EndCrop(s);
}

void TVELDRAN_LAI_VegObject::EndCrop(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    EndedToday = true;
    CropState = 0;
    SoilWaterAtCropEnd = e.TotalAvailableSoilWater;
    s.out.FallowDays = 0;
    DaysSincePlanting = Transpiration = PotTranspiration = CropCover = crop_stage = LeafAreaIndex =
        heat_unit_index = RootDepth = GreenCover = GrowthRegulator = Biomass = 0.0;
    CropCoverPercent = 0.0;
    ResidueFallowDays = 0;
    for (int i = 0; i < e.LayerCount; ++i)
        s.out.LayerTranspiration[i] = 0.0;
}

double TVELDRAN_LAI_VegObject::CalculatePotentialTranspiration(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    if (e.Use_VELDRAN_GCovEqn)
        GreenCover = Min(LeafAreaIndex / 3.0, 1.0);
    else
        GreenCover = LeafAreaIndex > 0.0 ? 1.0 - std::exp(-0.55 * (LeafAreaIndex + 0.1)) : 0.0;
    GreenCover = Max(GreenCover, 0.0);
    CropCover = Max(CropCover, GreenCover);
    double potential = Min(e.EvapDemand * GreenCover, e.EvapDemand - e.SoilEvaporation);
    potential = Min(potential, e.EvapDemand);
    GreenCoverPercent = GreenCover * 100.0;
    CropCoverPercent = CropCover * 100.0;
    if (Waterlogging && IsWaterlogged(s))
        potential *= WaterLoggingFactor1;
    return potential;
}

double TVELDRAN_LAI_VegObject::CalculateTotalCover()
{
    TotalCoverFraction = Min(1.0, CropCover + (1.0 - CropCover) * residue_cover);
    TotalCoverPercent = TotalCoverFraction * 100.0;
    return TotalCoverFraction;
}

double TVELDRAN_LAI_VegObject::GetPotentialSoilEvaporation(const TVegetationStep& s)
{
    const double pan = s.f.EvapDemand;
    if (s.f.Use_VELDRAN_PotSE && LeafAreaIndex < 0.3)
        return pan * (1.0 - GreenCover);
    return pan * (1.0 - CropCover);
}

bool TVELDRAN_LAI_VegObject::CanBeIrrigated()
{
    return PropGGDEnd * 0.01 * DegreeDaysToMaturity > AccumulatedDegreeDays;
}

// Flattened: every crop's residue decays every day.
[[gnu::flatten]] void TVELDRAN_LAI_VegObject::UpdateResidue(const TVegetationStep& s)
{
    if (s.f.Use_VELDRAN_Residue)
        CalculateResidueByDays();
    else
        CalculateResidue_BR(s);
    TotalCoverFraction = CalculateTotalCover();
    SumResidueCoverPercent += residue_cover * 100.0;
}

void TVELDRAN_LAI_VegObject::CalculateResidue_BR(const TVegetationStep& s)
{
    const TEngineFields& e = s.f;
    const TClimateSeries& rain = e.RainfallSeries;
    const int ci = e.ClimateIndex;
    const double r1 = ci <= 0 ? 0.0 : rain[static_cast<std::size_t>(ci - 1)];
    const double r2 = ci <= 1 ? 0.0 : rain[static_cast<std::size_t>(ci - 2)];
    // Whether a day's rain is above the cap changes at random from day to
    // day: the caps take no branch.
    const double moisture = (MinWithoutBranch(e.EffectiveRain, 4.0) * 0.25 + MinWithoutBranch(r1, 4.0) * 0.125 +
                             MinWithoutBranch(r2, 4.0) * 0.0625) *
                            0.5714285714285714;
    const double temperature = Max(e.MeanTemp / 32.0, 0.0);
    ResidueDecayFactor = Min(Min(moisture, temperature), 1.0);
    CropResidue = Max(0.0, CropResidue - CropResidue * MaxResidueLoss * 0.01 * ResidueDecayFactor);
    if (BiomassAtFullCover == 0.0) {
        residue_cover = 0.0;
        s.log.LogDivideByZero("CalculateResidue_BR", "BiomassAtFullCover", "residue_cover");
    } else {
        // Divided every day, without a branch on the residue: the quotient
        // is off the path from one day's residue to the next, and whether
        // the residue has changed (a day wet and warm enough to decay it)
        // or lies above a full cover's biomass does not follow a pattern
        // the branch predictor could learn.
        residue_cover = Min(1.0, CropResidue / BiomassAtFullCover);
    }
    residue_cover = Max(residue_cover, 0.0);
    ResidueCoverPercent = residue_cover * 100.0;
}

void TVELDRAN_LAI_VegObject::CalculateResidueByDays()
{
    // The fallow-day count starts at 0 at the start of a run and again
    // whenever a crop is sown or ends; a full residue cover is possible.
    double loss;
    if (CropState == 0) {
        ResidueFallowDays += 1;
        loss = ResidueFallowDays <= 60 ? 15.0 : 3.0;
    } else {
        loss = 15.0;
    }
    CropResidue = Max(0.0, CropResidue - loss);
    const double maximumCover = 1.0;
    residue_cover = Clamp((1.0 - std::exp(-0.001 * CropResidue)) * maximumCover, 1.0, 0.0);
    ResidueCoverPercent = residue_cover * 100.0;
}

} // namespace qy
