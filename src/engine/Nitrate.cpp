// The nitrate model: nitrate nitrogen carried off in runoff (group 1) and
// below the profile in drainage (group 2), and nitrogen on eroded sediment
// (group 3). The soil's nitrogen store is an input of each group: read day by
// day from an imported series, or interpolated in a table of day and store.
// Plain C++: part of the day loop.

#include "NitrateModel.h"

#include "EngineFields.h"
#include "EngineTools.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace qy {

namespace {

constexpr double kMaxNitrateStore = 1000000.0; // kg/ha: a table's store is held within 0 .. this
constexpr double kDaysPerYear = 365.0;
constexpr double kDaysPerMonth = 30.0; // monthly values are amounts per 30 counted days

bool IsMissing(double v)
{
    return v == kEngineMissing;
}

// The place of a date's day in a series of `count` days from `first`: the
// whole days between them, trunc(date) - trunc(first), when that is within the
// series. Dates of less than 2^52 days (all of them, in practice) are whole in
// a 64-bit count, which gives the same difference as the doubles' whole parts
// in a few instructions (the processor has no instruction of its own for
// trunc); others (and NaN) take the doubles' way.
bool DayInSeries(double date, double first, std::size_t count, std::size_t& i)
{
    constexpr double kWholeFrom = 4503599627370496.0; // 2^52: every double past it is whole
    if ((std::fabs(date) < kWholeFrom) & (std::fabs(first) < kWholeFrom)) {
        const std::int64_t index = static_cast<std::int64_t>(date) - static_cast<std::int64_t>(first);
        if (index < 0 || static_cast<std::uint64_t>(index) >= count)
            return false;
        i = static_cast<std::size_t>(index);
        return true;
    }
    const double index = std::trunc(date) - std::trunc(first);
    // (A vector's length is well within a signed 64-bit count, which
    // converts to and from a double in one instruction.)
    if (!(index >= 0 && index < static_cast<double>(static_cast<std::int64_t>(count))))
        return false;
    i = static_cast<std::size_t>(static_cast<std::int64_t>(index));
    return true;
}

// A day table's store at a day index, held within 0 .. the limit.
double TableStore(const TScatterValues& table, int dayIndex)
{
    return Clamp(InterpolateTable(&table, dayIndex), kMaxNitrateStore, 0.0);
}

// The store of a group on the day: its series (option 1) or its day table
// (option 2, through the stores worked out so far), else 0.
template <class Stores>
double GroupStore(const TEngineFields& f, int option, const TDailySeries& series, const TScatterValues& table,
                  int& dayIndex, Stores& stores)
{
    if (option == 1)
        return series.ValueAt(f.Today);
    if (option == 2)
        return stores.Next(f, table, dayIndex);
    return 0.0;
}

} // namespace

void TNitrateModel::TTableStores::Clear()
{
    m_x = m_xEnd = m_y = nullptr;
    m_reading = TReading::None;
    m_lastX = 0.0;
    m_known.fill(0);
}

// The usual call steps the index by the table's way of reading kept with
// the stores, and finds the store kept; the first call at an index works it
// out, and the first call after the table changed starts afresh. The steps
// are AdvanceDayIndex's.
inline double TNitrateModel::TTableStores::Next(const TEngineFields& f, const TScatterValues& table, int& index)
{
    const std::vector<double>&xs = table.XValues(), &ys = table.YValues();
    if (xs.data() != m_x || std::to_address(xs.end()) != m_xEnd || ys.data() != m_y) [[unlikely]]
        return Start(f, table, index);
    if (m_reading == TReading::ByDayOfYear) {
        index = f.TodayDayOfYear();
    } else if (m_reading == TReading::ByDayOfRun) {
        if (f.TodayDayOfYear() == 1 && index >= (static_cast<int>(std::floor(m_lastX / 366.0)) + 1) * 365)
            index = 1;
        else
            ++index;
    }
    if (index >= 0 && static_cast<std::size_t>(index) < kDays && m_known[static_cast<std::size_t>(index)])
        return m_store[static_cast<std::size_t>(index)];
    return WorkOut(table, index);
}

double TNitrateModel::TTableStores::Start(const TEngineFields& f, const TScatterValues& table, int& index)
{
    const std::vector<double>&xs = table.XValues(), &ys = table.YValues();
    Clear();
    m_x = xs.data();
    m_y = ys.data();
    m_xEnd = std::to_address(xs.end());
    if (!xs.empty()) {
        m_lastX = xs.back();
        m_reading = m_lastX <= 366.0 ? TReading::ByDayOfYear : TReading::ByDayOfRun;
    }
    AdvanceDayIndex(f, table, index);
    return WorkOut(table, index);
}

// The store at an index not kept yet, of the table the stores belong to.
double TNitrateModel::TTableStores::WorkOut(const TScatterValues& table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kDays)
        return TableStore(table, index);
    const std::size_t k = static_cast<std::size_t>(index);
    m_store[k] = TableStore(table, index);
    m_known[k] = 1;
    return m_store[k];
}

void TNitrateModel::Initialise()
{
    m_tableStores1.Clear();
    m_tableStores2.Clear();
    m_tableStores3.Clear();
    NitrateDayIndex1 = NitrateDayIndex2 = NitrateDayIndex3 = 0;
    N03TopLayerDayCount = N03BotLayerDayCount = TotalNTopLayerDayCount = 0;
    N03NStoreTopLayer = N03_N_Dissolved_Runoff_mg_per_L = N03_N_Load_Runoff_kg_per_ha = 0.0;
    N03NStoreBotLayer = N03_N_Dissolved_Leaching_mg_per_L = N03_N_Load_Leaching_kg_per_ha = 0.0;
    TotalNStoreTopLayer = Particulate_N_Runoff_kg_per_ha = PNHLC = 0.0;
    Annual_N03_N_Load_Runoff_kg_per_ha = Annual_N03_N_Store_TopLayer_kg_per_ha =
        Annual_N03_N_Load_Leaching_kg_per_ha = Annual_N03_N_Store_BotLayer_kg_per_ha =
            Annual_Particulate_N_Runoff_kg_per_ha = Annual_TotalN_Store_TopLayer_kg_per_ha =
                Annual_Runoff_N03Period = Annual_Drainage_N03Period = 0.0;
    for (auto* table : {&MonthlyN03TopLayerDays, &MonthlyN03BotLayerDays, &MonthlyTotalNTopLayerDays,
                        &MonthlyN03NLoadRunoff, &MonthlyN03NStoreTopLayer, &MonthlyN03NLoadLeaching,
                        &MonthlyN03NStoreBotLayer, &MonthlyParticulateNRunoff, &MonthlyTotalNStoreTopLayer,
                        &MonthlyRunoffN03Period, &MonthlyDrainageN03Period})
        table->fill(0.0);
}

void TNitrateModel::Day(const TEngineFields& f, ISubmodelLog& log)
{
    if (f.DissolvedNinRunoffOptions == 0 && f.DissolvedNinLeachingOptions == 0 &&
        f.ParticulateNinRunoffOptions == 0)
        return;
    // A group that does not run keeps its previous results.
    if (DissolvedInRunoffReady(f))
        DissolvedInRunoff(f, log);
    if (DissolvedInLeachingReady(f))
        DissolvedInLeaching(f, log);
    if (ParticulateInRunoffReady(f))
        ParticulateInRunoff(f, log);
    Accumulate(f);
}

bool TNitrateModel::DissolvedInRunoffReady(const TEngineFields& f)
{
    return f.DissolvedNinRunoffOptions == 2 || (f.DissolvedNinRunoffOptions == 1 && f.SoilNitrateTimeseries1.set);
}

bool TNitrateModel::DissolvedInLeachingReady(const TEngineFields& f)
{
    return f.DissolvedNinLeachingOptions == 2 ||
           (f.DissolvedNinLeachingOptions == 1 && f.SoilNitrateTimeseries2.set);
}

bool TNitrateModel::ParticulateInRunoffReady(const TEngineFields& f)
{
    return f.ParticulateNinRunoffOptions == 2 ||
           (f.ParticulateNinRunoffOptions == 1 && f.InorganicNitrateNTimeseries.set &&
            f.InorganicAmmoniumNTimeseries.set && f.OrganicNTimeseries.set);
}

// The table is read as one year that repeats when it ends within a year;
// a longer table is read by the day of the run, and starts again on the first
// 1 January after its length, taken up to whole 365-day years.
void TNitrateModel::AdvanceDayIndex(const TEngineFields& f, const TScatterValues& table, int& index)
{
    const int n = table.GetCount();
    if (n == 0)
        return;
    const double lastX = table.GetX(n - 1);
    const int dayOfYear = f.TodayDayOfYear();
    if (lastX <= 366.0) {
        index = dayOfYear;
        return;
    }
    // The table's length in whole years matters only on 1 January.
    if (dayOfYear == 1 && index >= (static_cast<int>(std::floor(lastX / 366.0)) + 1) * 365)
        index = 1;
    else
        ++index;
}

double TNitrateModel::SurfaceLayerStore(const TEngineFields& f)
{
    return GroupStore(f, f.DissolvedNinRunoffOptions, f.SoilNitrateTimeseries1, f.SoilNitrateLevels1,
                      NitrateDayIndex1, m_tableStores1);
}

double TNitrateModel::BottomLayerStore(const TEngineFields& f)
{
    return GroupStore(f, f.DissolvedNinLeachingOptions, f.SoilNitrateTimeseries2, f.SoilNitrateLevels2,
                      NitrateDayIndex2, m_tableStores2);
}

inline double TNitrateModel::TopLayerTotalStore(const TEngineFields& f)
{
    if (f.ParticulateNinRunoffOptions == 1) {
        const TDailySeries &nitrateSeries = f.InorganicNitrateNTimeseries,
                           &ammoniumSeries = f.InorganicAmmoniumNTimeseries, &organicSeries = f.OrganicNTimeseries;
        // The three series usually come from one file: the same first day
        // and length, so one position in them serves the three.
        const std::size_t count = nitrateSeries.values.size();
        if (nitrateSeries.set && ammoniumSeries.set && organicSeries.set &&
            ammoniumSeries.firstDate == nitrateSeries.firstDate && organicSeries.firstDate == nitrateSeries.firstDate &&
            ammoniumSeries.values.size() == count && organicSeries.values.size() == count) {
            std::size_t i = 0;
            if (!DayInSeries(f.Today, nitrateSeries.firstDate, count, i))
                return kEngineMissing;
            // Fetched some days ahead, a cache line at a time, as a single series is.
            if (i % (64 / sizeof(double)) == 0 && i + TDailySeries::kDaysAhead < count) {
                __builtin_prefetch(nitrateSeries.values.data() + i + TDailySeries::kDaysAhead);
                __builtin_prefetch(ammoniumSeries.values.data() + i + TDailySeries::kDaysAhead);
                __builtin_prefetch(organicSeries.values.data() + i + TDailySeries::kDaysAhead);
            }
            const double nitrate = nitrateSeries.values[i], ammonium = ammoniumSeries.values[i],
                         organic = organicSeries.values[i];
            if (IsMissing(nitrate) | IsMissing(ammonium) | IsMissing(organic))
                return kEngineMissing;
            return nitrate + ammonium + organic;
        }
        // A series that is not set gives nothing; a day without a value in
        // any of the three is a day without a store.
        auto at = [&f](const TDailySeries& s) { return s.set ? s.ValueAt(f.Today) : 0.0; };
        const double nitrate = at(f.InorganicNitrateNTimeseries);
        const double ammonium = at(f.InorganicAmmoniumNTimeseries);
        const double organic = at(f.OrganicNTimeseries);
        if (IsMissing(nitrate) || IsMissing(ammonium) || IsMissing(organic))
            return kEngineMissing;
        return nitrate + ammonium + organic;
    }
    if (f.ParticulateNinRunoffOptions == 2)
        return m_tableStores3.Next(f, f.SoilNitrateLevels3, NitrateDayIndex3);
    return 0.0;
}

inline void TNitrateModel::DissolvedInRunoff(const TEngineFields& f, ISubmodelLog& log)
{
    double store = SurfaceLayerStore(f);
    if (IsMissing(store)) {
        N03NStoreTopLayer = N03_N_Dissolved_Runoff_mg_per_L = N03_N_Load_Runoff_kg_per_ha = kEngineMissing;
        return;
    }
    store *= f.SoilNitrateLoadWeighting1;
    // kg/ha in a layer of the given depth (mm) and bulk density (g/cm3): mg/kg of soil.
    const double soilMass = f.NDepthTopLayer1 * f.BulkDensity[0];
    double soilConc = 0.0;
    if (soilMass == 0.0)
        log.LogDivideByZero("CalculateDissolvedNinRunoff", "NDepthTopLayer1 x BulkDensity[0]",
                        "the N03 N concentration of the top layer");
    else
        soilConc = f.NAlpha * 100.0 * store / soilMass;
    // Mixing of soil water and runoff: the curvature factor shapes the rise with runoff.
    // Most days have no runoff: exp(0) is 1 exactly.
    const double exponent = -f.Ncv * f.Runoff;
    const double conc = (1.0 - (exponent == 0.0 ? 1.0 : std::exp(exponent))) * (soilConc * f.Nk);
    N03NStoreTopLayer = store;
    N03_N_Dissolved_Runoff_mg_per_L = conc;
    N03_N_Load_Runoff_kg_per_ha = conc * f.Runoff * 0.01; // mg/L x mm: kg/ha
}

inline void TNitrateModel::DissolvedInLeaching(const TEngineFields& f, ISubmodelLog& log)
{
    double store = BottomLayerStore(f);
    // The pore water of the bottom layer (mm).
    const int last = f.LayerCount - 1;
    const double poreWater =
        last >= 0 ? (f.SatWaterCont[last] - f.InSituAirDryMoist[last]) * 0.01 * f.DepthBottomLayer : 0.0;
    if (IsMissing(store) || f.DepthBottomLayer <= 0 || poreWater == 0.0) {
        // A store and a depth: what is missing is the pore water.
        if (!IsMissing(store) && f.DepthBottomLayer > 0)
            log.LogDivideByZero("CalculateDissolvedNinLeaching", "pore water of the bottom layer",
                            "N03_N_Dissolved_Leaching_mg_per_L");
        N03NStoreBotLayer = N03_N_Dissolved_Leaching_mg_per_L = N03_N_Load_Leaching_kg_per_ha =
            kEngineMissing;
        return;
    }
    store *= f.SoilNitrateLoadWeighting2;
    // kg/ha in mm of water over a hectare: mg/L.
    const double conc = store * 1000000.0 / (poreWater * 10000.0);
    N03NStoreBotLayer = store;
    N03_N_Dissolved_Leaching_mg_per_L = conc;
    N03_N_Load_Leaching_kg_per_ha = f.NitrateLeachingEfficiency * (f.Drainage * (conc * 0.000001) * 10000.0);
}

inline void TNitrateModel::ParticulateInRunoff(const TEngineFields& f, ISubmodelLog& log)
{
    double store = TopLayerTotalStore(f);
    if (IsMissing(store)) {
        Particulate_N_Runoff_kg_per_ha = PNHLC = TotalNStoreTopLayer = kEngineMissing;
        return;
    }
    store *= f.SoilNitrateLoadWeighting3;
    const double soilMass = f.BulkDensity[0] * f.NDepthTopLayer2;
    double soilConc = 0.0;
    if (soilMass == 0.0)
        log.LogDivideByZero("CalculateParticulateNinRunoff", "NDepthTopLayer2 x BulkDensity[0]",
                        "the total N concentration of the top layer");
    else
        soilConc = f.NAlpha2 * 100.0 * store / soilMass;
    // Delivered sediment (kg/ha) x mg/kg, enriched: kg/ha.
    const double load =
        f.NBeta * (f.HillSlopeErosion * 1000.0) * f.SedDelivRatio * soilConc * f.NEnrichmentRatio * 0.000001;
    Particulate_N_Runoff_kg_per_ha = load;
    PNHLC = f.SedDelivRatio != 0.0 && f.usle_ls_factor != 0.0 ? load / (f.SedDelivRatio * f.usle_ls_factor) : 0.0;
    TotalNStoreTopLayer = store;
}

void TNitrateModel::Accumulate(const TEngineFields& f)
{
    if (f.CurrentMonth < 1 || f.CurrentMonth > 12)
        return;
    const std::size_t m = static_cast<std::size_t>(f.CurrentMonth - 1);
    if (!IsMissing(N03NStoreTopLayer)) {
        MonthlyN03TopLayerDays[m] += 1;
        ++N03TopLayerDayCount;
        MonthlyN03NLoadRunoff[m] += N03_N_Load_Runoff_kg_per_ha;
        MonthlyN03NStoreTopLayer[m] += N03NStoreTopLayer;
        Annual_N03_N_Load_Runoff_kg_per_ha += N03_N_Load_Runoff_kg_per_ha;
        Annual_N03_N_Store_TopLayer_kg_per_ha += N03NStoreTopLayer;
    }
    if (!IsMissing(N03NStoreBotLayer)) {
        MonthlyN03BotLayerDays[m] += 1;
        ++N03BotLayerDayCount;
        MonthlyN03NLoadLeaching[m] += N03_N_Load_Leaching_kg_per_ha;
        MonthlyN03NStoreBotLayer[m] += N03NStoreBotLayer;
        Annual_N03_N_Load_Leaching_kg_per_ha += N03_N_Load_Leaching_kg_per_ha;
        Annual_N03_N_Store_BotLayer_kg_per_ha += N03NStoreBotLayer;
    }
    if (!IsMissing(TotalNStoreTopLayer)) {
        MonthlyTotalNTopLayerDays[m] += 1;
        ++TotalNTopLayerDayCount;
        MonthlyParticulateNRunoff[m] += Particulate_N_Runoff_kg_per_ha;
        MonthlyTotalNStoreTopLayer[m] += TotalNStoreTopLayer;
        Annual_Particulate_N_Runoff_kg_per_ha += Particulate_N_Runoff_kg_per_ha;
        Annual_TotalN_Store_TopLayer_kg_per_ha += TotalNStoreTopLayer;
    }
    MonthlyRunoffN03Period[m] += f.Runoff;
    MonthlyDrainageN03Period[m] += f.Drainage;
    Annual_Runoff_N03Period += f.Runoff;
    Annual_Drainage_N03Period += f.Drainage;
}

void TNitrateModel::Summarise(const TEngineFields& f, ISubmodelLog& log)
{
    if (f.DissolvedNinRunoffOptions == 0 && f.DissolvedNinLeachingOptions == 0 &&
        f.ParticulateNinRunoffOptions == 0)
        return;
    auto years = [](int days) { return days / kDaysPerYear; };
    // A ready group's run sums become means over its counted days: a load
    // per year, a store (a stock, not a flux) as the mean of its daily values.
    auto annual = [&log, &years](bool ready, int days, double& load, double& store) {
        if (!ready)
            return;
        const double y = years(days);
        if (y == 0.0) {
            log.LogDivideByZero("UpdateNitrateSummary", "number_of_days_in_simulation", "multiple variables");
            load = store = 0.0;
        } else {
            load /= y;
            store /= days;
        }
    };
    annual(DissolvedInRunoffReady(f), N03TopLayerDayCount, Annual_N03_N_Load_Runoff_kg_per_ha,
           Annual_N03_N_Store_TopLayer_kg_per_ha);
    annual(DissolvedInLeachingReady(f), N03BotLayerDayCount, Annual_N03_N_Load_Leaching_kg_per_ha,
           Annual_N03_N_Store_BotLayer_kg_per_ha);
    annual(ParticulateInRunoffReady(f), TotalNTopLayerDayCount, Annual_Particulate_N_Runoff_kg_per_ha,
           Annual_TotalN_Store_TopLayer_kg_per_ha);

    if (N03TopLayerDayCount == 0 && N03BotLayerDayCount == 0)
        Annual_Runoff_N03Period = 0.0;
    else if (N03TopLayerDayCount != 0)
        Annual_Runoff_N03Period /= years(N03TopLayerDayCount);
    else if (TotalNTopLayerDayCount != 0)
        Annual_Runoff_N03Period /= years(TotalNTopLayerDayCount);
    Annual_Drainage_N03Period =
        N03BotLayerDayCount != 0 ? Annual_Drainage_N03Period / years(N03BotLayerDayCount) : 0.0;

    // Monthly loads are per month of average length; monthly stores the mean
    // of the month's counted days.
    for (std::size_t m = 0; m < 12; ++m) {
        const double top = MonthlyN03TopLayerDays[m] / kDaysPerMonth;
        const double bottom = MonthlyN03BotLayerDays[m] / kDaysPerMonth;
        const double total = MonthlyTotalNTopLayerDays[m] / kDaysPerMonth;
        if (top == 0.0) {
            MonthlyN03NLoadRunoff[m] = MonthlyN03NStoreTopLayer[m] = 0.0;
        } else {
            MonthlyN03NLoadRunoff[m] /= top;
            MonthlyN03NStoreTopLayer[m] /= MonthlyN03TopLayerDays[m];
            MonthlyRunoffN03Period[m] /= top;
        }
        if (bottom == 0.0) {
            MonthlyN03NLoadLeaching[m] = MonthlyN03NStoreBotLayer[m] = MonthlyDrainageN03Period[m] = 0.0;
        } else {
            MonthlyN03NLoadLeaching[m] /= bottom;
            MonthlyN03NStoreBotLayer[m] /= MonthlyN03BotLayerDays[m];
            MonthlyDrainageN03Period[m] /= bottom;
        }
        if (total == 0.0) {
            MonthlyParticulateNRunoff[m] = MonthlyTotalNStoreTopLayer[m] = 0.0;
        } else {
            MonthlyParticulateNRunoff[m] /= total;
            MonthlyTotalNStoreTopLayer[m] /= MonthlyTotalNTopLayerDays[m];
            if (MonthlyN03TopLayerDays[m] == 0.0)
                MonthlyRunoffN03Period[m] /= total;
        }
        if (MonthlyTotalNTopLayerDays[m] == 0.0 && MonthlyN03TopLayerDays[m] == 0.0)
            MonthlyRunoffN03Period[m] = 0.0;
    }
}

} // namespace qy
