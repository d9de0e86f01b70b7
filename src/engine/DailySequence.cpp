// The per-simulation initialisation and the daily sequence of the engine.
// Plain C++ only: this is the day loop.

#include "VeldranSimulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace qy {

void TVELDRANSimulation::InitialiseSimulation()
{
    if (number_of_days_in_simulation <= 0)
        return;
    DayIndex = 0;
    ClimateIndex = ClimateStartIndex;
    if (IEngineOutput* out = GetOutputObject())
        out->ClearManagementHistory();
    InitialiseSoil();
    InitialiseVegetation();
    InitialisePhosphorus();
    InitialiseNitrate();
    InitialiseSolutes();
    TillageAndErosion().Initialise();
    for (auto& p : PesticideList)
        p->Initialise();
    InitialiseIrrigation();
    InitialiseMonthlyStatistics();
    InitialiseSummaries();
    // The names are set on tree nodes: in the main thread. The output object
    // resolves its destinations for the run there too.
    if (IEngineOutput* out = GetOutputObject())
        Sync([this, out] { out->NameOutputSeries(*this); });
    if (m_firstMissingClimateIndex >= 0) {
        const double date = StartDate + (m_firstMissingClimateIndex - ClimateStartIndex);
        int y, m, d;
        DateToCivil(date, y, m, d);
        char buf[256];
        std::snprintf(
            buf, sizeof buf,
            "Missing climate data from %02d/%02d/%04d: missing rainfall and evaporation were taken as 0, "
            "missing temperatures and radiation as the previous day's value",
            d, m, y);
        AddWarning(buf);
    }
    if (m_evaporationFallback >= 0) {
        const std::string file = m_climateFileName.empty() ? std::string("the climate file") : m_climateFileName;
        const std::string& chosen = m_evaporationFallback == 1 ? m_panColumnName : m_etoColumnName;
        const std::string& used = m_evaporationFallback == 1 ? m_etoColumnName : m_panColumnName;
        AddWarning("The simulation " + SimulationName() + " takes its evaporation from the column \"" +
                   chosen + "\", which has no value in " + file +
                   " over the simulated period: it ran on the column \"" + used + "\" instead");
    }
    if (!RecordHasPanEvaporation && UseRingTank && UseIrrigation)
        AddWarning("The climate record has no pan evaporation: the ring tank's evaporation was worked out from "
                   "the day's potential evaporation that the run uses elsewhere");
}

namespace {

// The text of each named place of the day. The summing of irrigation
// evaporation into the totals has no name of its own.
constexpr std::array<const char*, TDayPlace::NameCount> kDayPlaceTexts = [] {
    std::array<const char*, TDayPlace::NameCount> t{};
    t[TDayPlace::None] = "";
    t[TDayPlace::InitialiseClimateData] = "InitialiseClimateData";
    t[TDayPlace::AdjustKeyDatesForYear] = "AdjustKeyDatesForYear";
    t[TDayPlace::SetStartOfDayParameters] = "SetStartOfDayParameters";
    t[TDayPlace::ApplyResetsIfAny] = "ApplyResetsIfAny";
    t[TDayPlace::ApplyIrrigation] = "ApplyIrrigation";
    t[TDayPlace::ModelSoilCracking] = "ModelSoilCracking";
    t[TDayPlace::CalculateRunoff] = "CalculateRunoff";
    t[TDayPlace::RunoffCoverEffect] =
        "CalculateRunoff - Calculate initial roughness effect on curve number (cn2).";
    t[TDayPlace::RunoffRoughnessEffect] = "CalculateRunoff - Updating roughness effect on curve number (cn2).";
    t[TDayPlace::RunoffRetentionLimit] = "CalculateRunoff - Calculate smx (CREAMS p14, equations i-3 and i-4).";
    t[TDayPlace::RunoffRetentionParameter] =
        "CalculateRunoff - Calculate retention parameter,  runoff_retention_number.";
    t[TDayPlace::RunoffAmount] = "CalculateRunoff - Calculate runoff (creams p14, equation i-1).";
    t[TDayPlace::CalculatSoilEvaporation] = "CalculatSoilEvaporation";
    t[TDayPlace::GrowVegetation] = "GrowVegetation";
    t[TDayPlace::UpdateWaterBalance] = "UpdateWaterBalance";
    t[TDayPlace::ModelRingTank] = "ModelRingTank";
    t[TDayPlace::ApplyTillage] = "ApplyTillage";
    t[TDayPlace::CalculateResidue] = "CalculateResidue";
    t[TDayPlace::CalculateErosion] = "CalculateErosion";
    t[TDayPlace::CalculatePesticide] = "CalculatePesticide";
    t[TDayPlace::CalculatePhosphorus] = "CalculatePhosphorus";
    t[TDayPlace::CalculateNitrate] = "CalculateNitrate";
    t[TDayPlace::CalculateSolutes] = "CalculateSolutes";
    t[TDayPlace::CalculateLateralFlow] = "CalculateLateralFlow";
    t[TDayPlace::AddIrrigationEvaporationToTotals] = "";
    t[TDayPlace::UpdateCropWaterBalance] = "UpdateCropWaterBalance";
    t[TDayPlace::UpdateFallowWaterBalance] = "UpdateFallowWaterBalance";
    t[TDayPlace::UpdateTotalWaterBalance] = "UpdateTotalWaterBalance";
    t[TDayPlace::UpdateRingtankWaterBalance] = "UpdateRingtankWaterBalance";
    t[TDayPlace::UpdateMonthlyStatistics] = "UpdateMonthlyStatistics";
    t[TDayPlace::CalculateVolumeBalanceError] = "CalculateVolumeBalanceError";
    t[TDayPlace::UpdateOutputParameters] = "UpdateOutputParameters";
    t[TDayPlace::ResetAnyParametersIfRequired] = "ResetAnyParametersIfRequired";
    return t;
}();

constexpr bool EveryNamedPlaceHasText()
{
    for (int i = 0; i < TDayPlace::OwnText; ++i)
        if (!kDayPlaceTexts[static_cast<std::size_t>(i)])
            return false;
    return true;
}
static_assert(EveryNamedPlaceHasText(), "a named place of the day has no text");

} // namespace

const char* TDayPlace::Text() const
{
    return m_name == OwnText ? m_text : kDayPlaceTexts[static_cast<std::size_t>(m_name)];
}

namespace {

// The daily steps in their order. Before each one a stop request is honoured
// and the step is named, so that a failure says where it happened. A loop of
// the engine's own class (Direct) calls its steps without the virtual
// dispatch, and every step of this file, with what it calls here, is inlined
// into the day (flatten): the calls and the record's reloads after them cost
// more than the larger body. The rare steps (a new rotation order, a sowing,
// a tillage's effect) are kept out of line. A loop of a derived class (a
// probe that overrides a step) goes through the dispatch.
template <bool Direct> [[gnu::flatten]] bool RunDaySteps(TVELDRANSimulation& e)
{
#define QY_STEP(place, step)                                                                                 \
    if (e.StopRequested.load(std::memory_order_relaxed))                                                     \
        return true;                                                                                         \
    e.CurrentFunction.Set(TDayPlace::place);                                                                 \
    if constexpr (Direct)                                                                                    \
        e.TVELDRANSimulation::step();                                                                        \
    else                                                                                                     \
        e.step();
    QY_STEP(InitialiseClimateData, InitialiseClimateData)
    QY_STEP(AdjustKeyDatesForYear, AdjustKeyDatesForYear)
    QY_STEP(SetStartOfDayParameters, SetStartOfDayParameters)
    QY_STEP(ApplyResetsIfAny, ApplyResetsIfAny)
    QY_STEP(ApplyIrrigation, ApplyIrrigation)
    QY_STEP(ModelSoilCracking, ModelSoilCracking)
    QY_STEP(CalculateRunoff, CalculateRunoff)
    QY_STEP(CalculatSoilEvaporation, CalculatSoilEvaporation)
    QY_STEP(GrowVegetation, GrowVegetation)
    QY_STEP(UpdateWaterBalance, UpdateWaterBalance)
    QY_STEP(ModelRingTank, ModelRingTank)
    QY_STEP(ApplyTillage, ApplyTillage)
    QY_STEP(CalculateResidue, CalculateResidue)
    QY_STEP(CalculateErosion, CalculateErosion)
    QY_STEP(CalculatePesticide, CalculatePesticide)
    QY_STEP(CalculatePhosphorus, CalculatePhosphorus)
    QY_STEP(CalculateNitrate, CalculateNitrate)
    QY_STEP(CalculateSolutes, CalculateSolutes)
    QY_STEP(CalculateLateralFlow, CalculateLateralFlowStep)
    QY_STEP(AddIrrigationEvaporationToTotals, AddIrrigationEvaporationToTotals)
    QY_STEP(UpdateCropWaterBalance, UpdateCropWaterBalance)
    QY_STEP(UpdateFallowWaterBalance, UpdateFallowWaterBalance)
    QY_STEP(UpdateTotalWaterBalance, UpdateTotalWaterBalance)
    QY_STEP(UpdateRingtankWaterBalance, UpdateRingtankWaterBalance)
    QY_STEP(UpdateMonthlyStatistics, UpdateMonthlyStatistics)
    QY_STEP(CalculateVolumeBalanceError, CalculateVolumeBalanceError)
    QY_STEP(UpdateOutputParameters, UpdateOutputParameters)
    QY_STEP(ResetAnyParametersIfRequired, ResetAnyParametersIfRequired)
#undef QY_STEP
    return true;
}

// The steps of a derived loop, out of line: the engine's own run keeps the
// room to inline its steps.
[[gnu::cold, gnu::noinline]] bool RunOverriddenDaySteps(TVELDRANSimulation& e)
{
    return RunDaySteps<false>(e);
}

} // namespace

bool TVELDRANSimulation::SimulateDay()
{
    CurrentFunction.Set(TDayPlace::None);
    // The loop's class never changes once it is made: asked on the first day.
    if (m_ownSteps < 0) [[unlikely]]
        m_ownSteps = typeid(*this) == typeid(TVELDRANSimulation) ? 1 : 0;
    try {
        return m_ownSteps ? RunDaySteps<true>(*this) : RunOverriddenDaySteps(*this);
    } catch (...) {
        ReportDayFailure();
        return false;
    }
}

namespace {
// How many days ahead the climate series are fetched: a few cache lines.
constexpr std::size_t kClimateDaysAhead = 32;
constexpr std::size_t kDaysPerLine = 64 / sizeof(double);
} // namespace

void TVELDRANSimulation::InitialiseClimateData()
{
    const int p = ClimateIndex;
    if (p >= 0 && static_cast<std::size_t>(p) < RainfallSeries.size()) {
        const std::size_t i = static_cast<std::size_t>(p);
        Rainfall = RainfallSeries[i];
        PreviousRainfall = p == 0 ? 0.0 : RainfallSeries[i - 1];
        MaxTemp = MaxTempSeries[i];
        MinTemp = MinTempSeries[i];
        MeanTemp = (MinTemp + MaxTemp) * 0.5;
        PanEvaporation = PanEvaporationSeries[i];
        SolarRadition = SolarRaditionSeries[i];
        EToEvap = EToEvapSeries.empty() ? PanEvaporation * static_cast<double>(PanEvapMultiplier)
                                        : EToEvapSeries[i];
        EvapDemand = (EvaporationInputOptions != 0 && !EToEvapSeries.empty()) ? EToEvap : PanEvaporation;
        // The day reads one value of each series, a new cache line of each
        // every eight days, with a day's work between: too far apart for the
        // processor to fetch them ahead, so the run asks for them some days
        // ahead, a line's worth of days at a time.
        if (const std::size_t ahead = i + kClimateDaysAhead;
            ahead % kDaysPerLine == 0 && ahead < RainfallSeries.size()) {
            __builtin_prefetch(RainfallSeries.data() + ahead);
            __builtin_prefetch(MaxTempSeries.data() + ahead);
            __builtin_prefetch(MinTempSeries.data() + ahead);
            __builtin_prefetch(PanEvaporationSeries.data() + ahead);
            __builtin_prefetch(SolarRaditionSeries.data() + ahead);
            if (ahead < EToEvapSeries.size())
                __builtin_prefetch(EToEvapSeries.data() + ahead);
        }
    } else {
        ShowMessage("The climate time-series data has been accessed incorrectly during the simulation. Array "
                    "bounds were exceeded.\nPlease report this problem to the Quillaby developers.");
    }
}

// Out of line, also in the inlined day: inlined, the day's caller reads the
// month and day it has just stored one by one as one wide value, which the
// processor cannot take from its pending stores and waits for.
[[gnu::noinline]] void TEngineFields::RefreshTodayCivil() const
{
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The day loop moves on one day at a time: step the cached date rather
    // than convert the day number again.
    // The next whole day is told without the rounding down: a day number is
    // whole, and so is the day after it.
    const double dayAfter = m_civilDayNumber + 1.0;
    // The usual day: the day after the last, in the same month. Its day of
    // the year is one more (whole days: the difference of the day numbers
    // is exact).
    if (Today == dayAfter && m_civilYear == m_yearStartYear &&
        m_civilDay < (m_civilMonth == 2 && m_yearLeap ? 29 : kDaysIn[static_cast<std::size_t>(m_civilMonth - 1)])) {
        ++m_civilDay;
        ++m_civilDayOfYear;
        m_civilDate = Today;
        m_civilDayNumber = dayAfter;
        return;
    }
    const double dayNumber = Today == dayAfter ? dayAfter : std::floor(Today);
    const bool nextDay = m_civilYear == m_yearStartYear && dayNumber == dayAfter;
    if (nextDay &&
        m_civilDay < (m_civilMonth == 2 && m_yearLeap ? 29 : kDaysIn[static_cast<std::size_t>(m_civilMonth - 1)])) {
        ++m_civilDay;
    } else if (nextDay && m_civilMonth < 12) {
        ++m_civilMonth;
        m_civilDay = 1;
    } else if (nextDay) {
        ++m_civilYear;
        m_civilMonth = m_civilDay = 1;
    } else {
        DateToCivil(Today, m_civilYear, m_civilMonth, m_civilDay);
    }
    m_civilDate = Today;
    m_civilDayNumber = dayNumber;
    if (m_civilYear != m_yearStartYear) {
        m_yearStartYear = m_civilYear;
        m_yearStart = CivilToDate(m_civilYear, 1, 1);
        m_yearLeap = (m_civilYear % 4 == 0 && m_civilYear % 100 != 0) || m_civilYear % 400 == 0;
    }
    m_civilDayOfYear = static_cast<int>(dayNumber - m_yearStart) + 1;
}

void TVELDRANSimulation::AdjustKeyDatesForYear()
{
    TodayCivil(CurrentYear, CurrentMonth, CurrentDay);
    if (TillageAndErosion().RenewDatesFor(UseTillage, CurrentYear)) {
        for (auto& t : TillageList)
            t->AdjustDatesForYear(CurrentYear);
    }
}

[[gnu::noinline]] void TVELDRANSimulation::FillRotationOrderedCrops()
{
    const int n = VegetationCount();
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (VegetationList[static_cast<std::size_t>(i)].get() == CurrentCrop) {
            k = i;
            break;
        }
    RotationOrderedCount = n;
    for (int j = 0; j < n; ++j)
        RotationOrderedCrops[static_cast<std::size_t>(j)] =
            VegetationList[static_cast<std::size_t>((k + j) % n)].get();
    m_rotationOrderedFor = CurrentCrop;
    m_rotationOrderStale = false;
}

void TVELDRANSimulation::SetStartOfDayParameters()
{
    // The order follows the current crop alone, which changes only at a sowing.
    if (m_rotationOrderStale || CurrentCrop != m_rotationOrderedFor || RotationOrderedCount != VegetationCount())
        FillRotationOrderedCrops();
    EffectiveRain = Rainfall;
    IrrigationAndTank().StartDay();
    double deficit = 0.0, saturationDeficit = 0.0;
    for (int i = 0; i < LayerCount; ++i) {
        deficit += DrainUpperLimit_rel_wp[i] - SoilWater[i];
        saturationDeficit += SaturationLimit_rel_wp[i] - SoilWater[i];
    }
    SoilWaterDeficit = deficit;
    SaturationDeficit = saturationDeficit;
    TillageAndErosion().StartDay();
}

void TVELDRANSimulation::ApplyResetsIfAny()
{
    if (ResetSoilWater && CurrentDay == ResetDateForSoilWater.day &&
        CurrentMonth == ResetDateForSoilWater.month) {
        for (int i = 0; i < LayerCount; ++i)
            SoilWater[i] = DrainUpperLimit_rel_wp[i] * PercentPAWCAtDate / 100.0;
        InitialiseSoilParameters();
    }
    if (ResetResidueMass && CurrentDay == ResetDateForResidue.day &&
        CurrentMonth == ResetDateForResidue.month) {
        TotalCropResidue = CropResResetValue;
        for (int j = 0; j < RotationOrderedCount; ++j)
            RotationOrderedCrops[static_cast<std::size_t>(j)]->CropResidue =
                j == RotationOrderedCount - 1 ? CropResResetValue : 0.0;
    }
}

void TVELDRANSimulation::ResetAnyParametersIfRequired()
{
    if (CurrentCrop)
        CurrentCrop->ResetDailyParameters();
}

void TVELDRANSimulation::UpdateOutputParameters()
{
    if (IEngineOutput* out = GetOutputObject()) {
        try {
            out->WriteDay(*this);
        } catch (const TEngineError& error) {
            // The output object names the function with its reason.
            CurrentFunction = error.what();
            throw;
        }
    }
    PreviousTotalSoilWater = TotalAvailableSoilWater;
}

// ---------------------------------------------------------------------------
// Vegetation list steps

void TVELDRANSimulation::InitialiseVegetation()
{
    CurrentCrop = VegetationList.empty() ? nullptr : VegetationList.front().get();
    const TVegetationStep step = VegetationStep();
    for (auto& v : VegetationList)
        v->Reset(step);
    FallowDays = 0;
    Transpiration = 0.0;
    EvapoTranspiration = 0.0;
    FillRotationOrderedCrops();
}

void TVELDRANSimulation::GrowVegetation()
{
    TCustomVELDRANVegObject* cur = CurrentCrop;
    if (cur) {
        if (cur->UsesPlantingRules()) {
            if (cur->IsFallow())
                TryPlanting();
            else if (cur->IsGrowing())
                SimulateCrop(*cur);
        } else {
            SimulateCrop(*cur);
        }
    }
    Transpiration = CurrentCrop ? CurrentCrop->Transpiration : 0.0;
    EvapoTranspiration = Transpiration + SoilEvaporation;
}

void TVELDRANSimulation::SimulateCrop(TCustomVELDRANVegObject& crop)
{
    crop.EndedToday = false;
    crop.Simulate(VegetationStep());
    // A harvested or killed crop leaves its residue: the crops' residue is
    // summed again.
    if (crop.EndedToday)
        CalculateTotalResidue();
}

void TVELDRANSimulation::TryPlanting()
{
    for (int i = 0; i < RotationOrderedCount; ++i) {
        if (CanPlant(i)) {
            PlantCrop(RotationOrderedCrops[static_cast<std::size_t>(i)]);
            IrrigationAndTank().CropPlanted();
            break;
        }
    }
}

[[gnu::noinline]] void TVELDRANSimulation::PlantCrop(TCustomVELDRANVegObject* v)
{
    TCustomVELDRANVegObject* previous = CurrentCrop;
    CurrentCrop = v;
    if (previous != v || v->ContinuousPlantings == 0) {
        if (previous)
            previous->ResetRotationCount(Today);
        v->ResetRotationCount(Today);
    }
    v->Plant(VegetationStep());
    if (UpdateSWAfterPlanting)
        for (int i = 0; i < LayerCount; ++i)
            SoilWater[i] = DrainUpperLimit_rel_wp[i] * PercentPAWCAtPlanting * 0.01;
}

bool TVELDRANSimulation::CanPlant(int rotationPosition)
{
    TCustomVELDRANVegObject* v = RotationOrderedCrops[static_cast<std::size_t>(rotationPosition)];
    if (!v->IsEligibleInRotation(rotationPosition))
        return false;
    if (!v->IsPlantingDay(VegetationStep()))
        return false;
    if (v == CurrentCrop)
        return v->CanContinueRotation();
    if (CurrentCrop && CurrentCrop->HasCompletedMinimumRotations())
        return v->HasRestedLongEnough(Today);
    return false;
}

namespace {

// The day of the year (0 on 1 January) of each day and month of a common
// year (row 0) and a leap year (row 1); -1 where the year has no such day.
// Month and day index the table from 1.
struct TYearOffsets
{
    std::int16_t days[2][13][32];
};

constexpr TYearOffsets MakeYearOffsets()
{
    constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    TYearOffsets t{};
    for (int leap = 0; leap < 2; ++leap) {
        for (int m = 0; m < 13; ++m)
            for (int d = 0; d < 32; ++d)
                t.days[leap][m][d] = -1;
        int before = 0;
        for (int m = 1; m <= 12; ++m) {
            const int length = kDaysIn[m - 1] + (leap && m == 2 ? 1 : 0);
            for (int d = 1; d <= length; ++d)
                t.days[leap][m][d] = static_cast<std::int16_t>(before + d - 1);
            before += length;
        }
    }
    return t;
}

constexpr TYearOffsets kYearOffsets = MakeYearOffsets();

// Whether `date` lies in the window of a year that starts on `newYear`.
bool InWindowOfYear(double date, int startMonth, int startDay, int endMonth, int endDay, bool leap,
                    double newYear)
{
    // The day of the year of a day and month of the year; -1 when the year has none.
    const auto offset = [leap](int month, int day) -> int {
        if (static_cast<unsigned>(month) > 12u || static_cast<unsigned>(day) > 31u)
            return -1;
        return kYearOffsets.days[leap ? 1 : 0][month][day];
    };
    const int startOffset = offset(startMonth, startDay), endOffset = offset(endMonth, endDay);
    if (startOffset < 0 || endOffset < 0)
        return false;
    // Whole days: the sums are exact, as they are in DateInTodaysYear.
    const double start = newYear + startOffset;
    const double end = newYear + endOffset;
    if (start <= end)
        return start <= date && date <= end;
    const double endOfYear = newYear + (leap ? 365 : 364) + 0.99999999;
    return (newYear <= date && date <= end) || (start <= date && date <= endOfYear);
}

// The same on the first question of a new day, which works out Today's year
// first: out of line, so that the usual question calls nothing.
[[gnu::noinline]] bool InWindowOfTodaysYear(const TEngineFields& f, double date, int startMonth, int startDay,
                                            int endMonth, int endDay)
{
    const double newYear = f.DateInTodaysYear(1, 1);
    return InWindowOfYear(date, startMonth, startDay, endMonth, endDay, f.ExistsInTodaysYear(2, 29), newYear);
}

} // namespace

bool TEngineFields::IsDateInWindow(double date, int startMonth, int startDay, int endMonth, int endDay) const
{
    if (Today != m_civilDate)
        return InWindowOfTodaysYear(*this, date, startMonth, startDay, endMonth, endDay);
    return InWindowOfYear(date, startMonth, startDay, endMonth, endDay, m_yearLeap, m_yearStart);
}

// ---------------------------------------------------------------------------
// Residue (the part the crop models need)

int TVELDRANSimulation::PlaceInList(const TCustomVELDRANVegObject* v, int notFound) const
{
    // The place it was made for, unless the list was rearranged.
    const int n = VegetationCount();
    const int k = v->ListPosition;
    if (k >= 0 && k < n && VegetationList[static_cast<std::size_t>(k)].get() == v)
        return k;
    for (int i = 0; i < n; ++i)
        if (VegetationList[static_cast<std::size_t>(i)].get() == v)
            return i;
    return notFound;
}

void TVELDRANSimulation::CalculateTotalResidue()
{
    const int n = VegetationCount();
    if (CurrentCrop && CurrentCrop->UsesPlantingRules()) {
        // The current crop's place in the list (0 when it is not in it).
        const int k = PlaceInList(CurrentCrop, 0);
        // The other crops' cover in list order from the current crop on,
        // round to the start of the list (the step wraps instead of dividing).
        double cover = CurrentCrop->residue_cover;
        for (int j = 1, i = k + 1; j < n; ++j, ++i) {
            if (i >= n)
                i -= n;
            const double other = VegetationList[static_cast<std::size_t>(i)]->residue_cover;
            cover = Min(1.0, cover + (1.0 - cover) * other);
        }
        ResidueCover = cover;
        double residue = 0.0;
        for (auto& v : VegetationList)
            residue += v->CropResidue;
        TotalCropResidue = residue;
    } else if (n > 0) {
        TotalCropResidue = VegetationList.front()->CropResidue;
        ResidueCover = VegetationList.front()->residue_cover;
    }
    TotalResidueCover = ResidueCover * 100.0;
}

void TVELDRANSimulation::CalculateResidue()
{
    const TVegetationStep step = VegetationStep();
    for (auto& v : VegetationList)
        v->UpdateResidue(step);
    CalculateTotalResidue();
    if (CurrentCrop) {
        TotalCoverFraction = CurrentCrop->CalculateTotalCover();
        CropCover = CurrentCrop->CropCover;
        if (CurrentCrop->Kind() == TVegetationModel::LAI)
            TotalCoverFraction = Min(1.0, CropCover + (1.0 - CropCover) * ResidueCover);
        else
            TotalCoverFraction = CurrentCrop->TotalCoverFraction;
    }
    TotalCover = TotalCoverFraction * 100.0;
    SumTotalCover += TotalCover;
}

// ---------------------------------------------------------------------------
// Run totals

void TVELDRANSimulation::InitialiseMonthlyStatistics()
{
    MonthlyRainfall.fill(0.0);
    MonthlySoilEvap.fill(0.0);
    MonthlyTranspiration.fill(0.0);
    MonthlyRunoff.fill(0.0);
    MonthlyDrainage.fill(0.0);
}

void TVELDRANSimulation::InitialiseSummaries()
{
    SumRainfall = SumIrrigation = TotalRunoff = SumPotentialSoilEvap = SumSoilEvap = SumTranspiration =
        SumEvapoTrans = SumOverflow = SumDrainage = SumLateralFlow = SumSoilErosion = 0.0;
    CropRainfallSum = CropIrrigationSum = CropRunoffSum = CropSoilEvapSum = CropTranspirationSum =
        CropEvapoTransSum = CropOverflowSum = CropDrainageSum = CropLateralFlowSum = CropSoilErosionSum = 0.0;
    FallowRainfallSum = FallowRunoffSum = FallowSoilEvapSum = FallowDrainageSum = FallowSoilErosionSum =
        FallowSoilWaterGainSum = 0.0;
    FallowCoverDays = 0;
    SumTotalCover = 0.0;
    RunoffAsPercentOfInflow = EvaporationAsPercentOfInflow = TranspirationAsPercentOfInflow =
        DrainageAsPercentOfInflow = PotentialEvaporationAsPercentOfInflow = AnnualAverageCover =
            HalvornErosionIndex = FallowDaysGreater50pcCov = CovOnDayBeforePlanting = SedimentEMCBeforeDelivery =
                SedimentEMCAfterDelivery = kEngineMissing;
    PlantingsInRun = 0;
    ResidueCoverAtPlantingSum = 0.0;
    for (auto& p : PesticideList)
        p->ClearPesticideSummary();
}

void TVELDRANSimulation::UpdateCropWaterBalance()
{
    if (!CurrentCrop || CurrentCrop->IsFallow())
        return;
    CropRainfallSum += Rainfall;
    CropIrrigationSum += Irrigation;
    CropRunoffSum += Runoff;
    CropSoilEvapSum += SoilEvaporation;
    CropTranspirationSum += CurrentCrop->Transpiration;
    CropOverflowSum += Overflow;
    CropDrainageSum += Drainage;
    CropLateralFlowSum += LateralFlow;
    CropSoilErosionSum += HillSlopeErosion;
    CropEvapoTransSum = CropSoilEvapSum + CropTranspirationSum;
    if (CurrentCrop->DaysSincePlanting == 0.0)
        FallowSoilWaterGainSum += CurrentCrop->FallowSoilWaterGain();
}

void TVELDRANSimulation::UpdateFallowWaterBalance()
{
    if (!CurrentCrop || !CurrentCrop->IsFallow())
        return;
    FallowRainfallSum += Rainfall;
    FallowRunoffSum += Runoff;
    FallowSoilEvapSum += SoilEvaporation;
    FallowDrainageSum += Drainage;
    FallowSoilErosionSum += HillSlopeErosion;
    ++FallowDays;
    if (CurrentCrop->TotalCoverFraction > 0.5)
        ++FallowCoverDays;
}

void TVELDRANSimulation::UpdateTotalWaterBalance()
{
    SumRainfall += Rainfall;
    SumIrrigation += Irrigation;
    TotalRunoff += Runoff;
    SumPotentialSoilEvap += PotentialSoilEvaporation;
    SumSoilEvap += SoilEvaporation;
    if (CurrentCrop)
        SumTranspiration += CurrentCrop->Transpiration;
    SumOverflow += Overflow;
    SumDrainage += Drainage;
    SumLateralFlow += LateralFlow;
    SumSoilErosion += HillSlopeErosion;
    SumEvapoTrans = SumSoilEvap + SumTranspiration;
}

void TVELDRANSimulation::UpdateMonthlyStatistics()
{
    if (CurrentMonth < 1 || CurrentMonth > 12)
        return;
    const std::size_t m = static_cast<std::size_t>(CurrentMonth - 1);
    MonthlyRainfall[m] += Rainfall;
    MonthlySoilEvap[m] += SoilEvaporation;
    if (CurrentCrop)
        MonthlyTranspiration[m] += CurrentCrop->Transpiration;
    MonthlyRunoff[m] += Runoff;
    MonthlyDrainage[m] += Drainage;
}

// ---------------------------------------------------------------------------
// The submodels with a state of their own

void TVELDRANSimulation::ApplyIrrigation()
{
    TIrrigationCropState crop;
    if (UseIrrigation) {
        crop.growing = CurrentCrop && CurrentCrop->IsGrowing();
        crop.canBeIrrigated = crop.growing && CurrentCrop->CanBeIrrigated();
        if (IrrigationFormat == 1 || IrrigationFormat == 3)
            crop.inWindow = IsDateInWindow(Today, StartIrrigationWindow.month, StartIrrigationWindow.day,
                                           EndIrrigationWindow.month, EndIrrigationWindow.day);
        if (IrrigationFormat == 2 || IrrigationFormat == 3)
            crop.rootZoneWaterRatio = GetRootZoneWaterRatio();
    }
    if (!IrrigationAndTank().Day(*this, crop))
        return;
    AddManagementEvent(4, 0);
    FillProfileWithIrrigation(IrrigationInfiltration, TIrrigationModel::TargetOption(*this));
}

double TVELDRANSimulation::GetRootZoneWaterRatio() const
{
    const double roots = CurrentCrop ? CurrentCrop->RootDepth : 0.0;
    double water = 0.0, capacity = 0.0;
    for (int i = 0; i < LayerCount && depth[i] < roots; ++i) {
        water += SoilWater[i];
        capacity += DrainUpperLimit_rel_wp[i];
    }
    return capacity == 0.0 ? 0.0 : water / capacity;
}

void TVELDRANSimulation::ModelRingTank()
{
    IrrigationAndTank().TankDay(*this, m_warnings);
}

void TVELDRANSimulation::UpdateRingtankWaterBalance()
{
    IrrigationAndTank().TankTotals(*this);
}

void TVELDRANSimulation::ApplyTillage()
{
    if (!TillageAndErosion().TillageDay(UseTillage))
        return;
    // What the crop says is asked once for all the tillages of the day: a
    // tillage changes only the crops' residue, never their state.
    const TTillageCropState crop = TTillageObject::CropStateOf(CurrentCrop);
    // A crop that grows past its first day is never tilled.
    if (!crop.lai || (!crop.fallow && !crop.firstGrowthDay))
        return;
    for (auto& t : TillageList)
        if (t->TillsToday(*this, crop))
            ApplyTillageEffect(t->PrimaryCropResMultiplier, t->PrimaryRoughnessRatio);
}

[[gnu::noinline]] void TVELDRANSimulation::ApplyTillageEffect(double residueMultiplier, double roughnessRatio)
{
    AddManagementEvent(2, 0);
    const double before = TotalCropResidue;
    for (auto& v : VegetationList)
        v->CropResidue *= residueMultiplier;
    CalculateTotalResidue();
    TillageAndErosion().Tilled(roughnessRatio, before - TotalCropResidue);
    if (RoughnessRatio > 0.0)
        RainSinceTillage = 0.0;
}

void TVELDRANSimulation::CalculateErosion()
{
    TillageAndErosion().ErosionDay(*this);
}

TPesticideCropState TVELDRANSimulation::PesticideCropState() const
{
    TPesticideCropState crop;
    const TCustomVELDRANVegObject* current = CurrentCrop;
    if (!current || current->Kind() != TVegetationModel::LAI)
        return crop;
    const auto& lai = static_cast<const TVELDRAN_LAI_VegObject&>(*current);
    crop.laiCrop = true;
    crop.cropIndex = PlaceInList(current, -1);
    crop.planted = current->CropState != 0;
    crop.heatUnitIndex = lai.heat_unit_index;
    crop.degreeDays = lai.AccumulatedDegreeDays;
    crop.daysSincePlanting = lai.DaysSincePlanting;
    return crop;
}

void TVELDRANSimulation::CalculatePesticide()
{
    if (!UsePesticides || PesticideList.empty())
        return;
    // Only the crop triggers read the current crop.
    const bool cropTriggers =
        std::any_of(PesticideList.begin(), PesticideList.end(), [](const auto& p) { return p->UsesCropTrigger(); });
    const TPesticideCropState crop = cropTriggers ? PesticideCropState() : TPesticideCropState{};
    // A pesticide's day changes no list of the record: the count is read once.
    const int n = PesticideCount();
    for (int i = 0; i < n; ++i)
        if (PesticideList[static_cast<std::size_t>(i)]->Day(*this, crop, m_warnings))
            AddManagementEvent(3, i);
}

void TVELDRANSimulation::CalculatePhosphorus()
{
    Phosphorus().Day(*this, m_warnings);
}

void TVELDRANSimulation::CalculateNitrate()
{
    Nitrate().Day(*this, m_warnings);
}

void TVELDRANSimulation::CalculateSolutes()
{
    Solutes().Day(*this, m_warnings);
}

} // namespace qy
