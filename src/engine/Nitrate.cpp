// The nitrate model: nitrate nitrogen carried off in runoff (group 1) and
// below the profile in drainage (group 2), and nitrogen on eroded sediment
// (group 3). The soil's nitrogen store is an input of each group: read day by
// day from an imported series, or interpolated in a table of day and store.
// Plain C++: part of the day loop.

#include "VeldranSimulation.h"

#include <cmath>

namespace qy {

namespace {

constexpr double kMaxNitrateStore = 1000000.0; // kg/ha: a table's store is held within 0 .. this
constexpr double kDaysPerYear = 365.0;
constexpr double kDaysPerMonth = 30.0; // monthly values are amounts per 30 counted days

bool IsMissing(double v)
{
    return v == kEngineMissing;
}

// The store of a group on the day: its series (option 1) or its day table
// (option 2), else 0.
template <class Advance>
double GroupStore(int option, const TDailySeries& series, double today, const TScatterValues& table,
                  int& dayIndex, Advance advance)
{
    if (option == 1)
        return series.ValueAt(today);
    if (option == 2) {
        advance(table, dayIndex);
        return Clamp(InterpolateTable(&table, dayIndex), kMaxNitrateStore, 0.0);
    }
    return 0.0;
}

} // namespace

void TVELDRANSimulation::InitialiseNitrate()
{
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

void TVELDRANSimulation::CalculateNitrate()
{
    if (DissolvedNinRunoffOptions == 0 && DissolvedNinLeachingOptions == 0 &&
        ParticulateNinRunoffOptions == 0)
        return;
    // A group that does not run keeps its previous results.
    if (IsDissolvedNinRunoffReady())
        CalculateDissolvedNinRunoff();
    if (IsDissolvedNinLeachingReady())
        CalculateDissolvedNinLeaching();
    if (IsParticulateNinRunoffReady())
        CalculateParticulateNinRunoff();
    AccumulateNitrateTotals();
}

bool TVELDRANSimulation::IsDissolvedNinRunoffReady() const
{
    return DissolvedNinRunoffOptions == 2 || (DissolvedNinRunoffOptions == 1 && SoilNitrateTimeseries1.set);
}

bool TVELDRANSimulation::IsDissolvedNinLeachingReady() const
{
    return DissolvedNinLeachingOptions == 2 ||
           (DissolvedNinLeachingOptions == 1 && SoilNitrateTimeseries2.set);
}

bool TVELDRANSimulation::IsParticulateNinRunoffReady() const
{
    return ParticulateNinRunoffOptions == 2 ||
           (ParticulateNinRunoffOptions == 1 && InorganicNitrateNTimeseries.set &&
            InorganicAmmoniumNTimeseries.set && OrganicNTimeseries.set);
}

// The table is read as one year that repeats when it ends within a year;
// a longer table is read by the day of the run, and starts again on the first
// 1 January after its length, taken up to whole 365-day years.
void TVELDRANSimulation::UpdateNitrateDayIndex(const TScatterValues& table, int& index)
{
    const int n = table.GetCount();
    if (n == 0)
        return;
    const double lastX = table.GetX(n - 1);
    const int dayOfYear = TodayDayOfYear();
    if (lastX <= 366.0) {
        index = dayOfYear;
        return;
    }
    const int years = static_cast<int>(std::floor(lastX / 366.0)) + 1;
    const int limit = years * 365;
    if (index >= limit && dayOfYear == 1)
        index = 1;
    else
        ++index;
}

double TVELDRANSimulation::GetNitrateLoadInSurfaceLayer_mg_per_kg()
{
    auto advance = [this](const TScatterValues& t, int& i) { UpdateNitrateDayIndex(t, i); };
    return GroupStore(DissolvedNinRunoffOptions, SoilNitrateTimeseries1, Today, SoilNitrateLevels1,
                      NitrateDayIndex1, advance);
}

double TVELDRANSimulation::GetN03_N_Store_BotLayer_kg_per_ha()
{
    auto advance = [this](const TScatterValues& t, int& i) { UpdateNitrateDayIndex(t, i); };
    return GroupStore(DissolvedNinLeachingOptions, SoilNitrateTimeseries2, Today, SoilNitrateLevels2,
                      NitrateDayIndex2, advance);
}

double TVELDRANSimulation::TotalN_Store_TopLayer_kg_per_ha()
{
    if (ParticulateNinRunoffOptions == 1) {
        // A series that is not set gives nothing; a day without a value in
        // any of the three is a day without a store.
        auto at = [this](const TDailySeries& s) { return s.set ? s.ValueAt(Today) : 0.0; };
        const double nitrate = at(InorganicNitrateNTimeseries);
        const double ammonium = at(InorganicAmmoniumNTimeseries);
        const double organic = at(OrganicNTimeseries);
        if (IsMissing(nitrate) || IsMissing(ammonium) || IsMissing(organic))
            return kEngineMissing;
        return nitrate + ammonium + organic;
    }
    if (ParticulateNinRunoffOptions == 2) {
        UpdateNitrateDayIndex(SoilNitrateLevels3, NitrateDayIndex3);
        return Clamp(InterpolateTable(&SoilNitrateLevels3, NitrateDayIndex3), kMaxNitrateStore, 0.0);
    }
    return 0.0;
}

void TVELDRANSimulation::CalculateDissolvedNinRunoff()
{
    double store = GetNitrateLoadInSurfaceLayer_mg_per_kg();
    if (IsMissing(store)) {
        N03NStoreTopLayer = N03_N_Dissolved_Runoff_mg_per_L = N03_N_Load_Runoff_kg_per_ha = kEngineMissing;
        return;
    }
    store *= SoilNitrateLoadWeighting1;
    // kg/ha in a layer of the given depth (mm) and bulk density (g/cm3): mg/kg of soil.
    const double soilMass = NDepthTopLayer1 * BulkDensity[0];
    double soilConc = 0.0;
    if (soilMass == 0.0)
        LogDivideByZero("CalculateDissolvedNinRunoff", "NDepthTopLayer1 x BulkDensity[0]",
                        "the N03 N concentration of the top layer");
    else
        soilConc = NAlpha * 100.0 * store / soilMass;
    // Mixing of soil water and runoff: the curvature factor shapes the rise with runoff.
    const double conc = (1.0 - std::exp(-Ncv * Runoff)) * (soilConc * Nk);
    N03NStoreTopLayer = store;
    N03_N_Dissolved_Runoff_mg_per_L = conc;
    N03_N_Load_Runoff_kg_per_ha = conc * Runoff * 0.01; // mg/L x mm: kg/ha
}

void TVELDRANSimulation::CalculateDissolvedNinLeaching()
{
    double store = GetN03_N_Store_BotLayer_kg_per_ha();
    // The pore water of the bottom layer (mm).
    const int last = LayerCount - 1;
    const double poreWater =
        last >= 0 ? (SatWaterCont[last] - InSituAirDryMoist[last]) * 0.01 * DepthBottomLayer : 0.0;
    if (!IsMissing(store) && DepthBottomLayer > 0 && poreWater == 0.0)
        LogDivideByZero("CalculateDissolvedNinLeaching", "pore water of the bottom layer",
                        "N03_N_Dissolved_Leaching_mg_per_L");
    if (IsMissing(store) || DepthBottomLayer <= 0 || poreWater == 0.0) {
        N03NStoreBotLayer = N03_N_Dissolved_Leaching_mg_per_L = N03_N_Load_Leaching_kg_per_ha =
            kEngineMissing;
        return;
    }
    store *= SoilNitrateLoadWeighting2;
    // kg/ha in mm of water over a hectare: mg/L.
    const double conc = store * 1000000.0 / (poreWater * 10000.0);
    N03NStoreBotLayer = store;
    N03_N_Dissolved_Leaching_mg_per_L = conc;
    N03_N_Load_Leaching_kg_per_ha = NitrateLeachingEfficiency * (Drainage * (conc * 0.000001) * 10000.0);
}

void TVELDRANSimulation::CalculateParticulateNinRunoff()
{
    double store = TotalN_Store_TopLayer_kg_per_ha();
    if (IsMissing(store)) {
        Particulate_N_Runoff_kg_per_ha = PNHLC = TotalNStoreTopLayer = kEngineMissing;
        return;
    }
    store *= SoilNitrateLoadWeighting3;
    const double soilMass = BulkDensity[0] * NDepthTopLayer2;
    double soilConc = 0.0;
    if (soilMass == 0.0)
        LogDivideByZero("CalculateParticulateNinRunoff", "NDepthTopLayer2 x BulkDensity[0]",
                        "the total N concentration of the top layer");
    else
        soilConc = NAlpha2 * 100.0 * store / soilMass;
    // Delivered sediment (kg/ha) x mg/kg, enriched: kg/ha.
    const double load =
        NBeta * (HillSlopeErosion * 1000.0) * SedDelivRatio * soilConc * NEnrichmentRatio * 0.000001;
    Particulate_N_Runoff_kg_per_ha = load;
    PNHLC = SedDelivRatio != 0.0 && usle_ls_factor != 0.0 ? load / (SedDelivRatio * usle_ls_factor) : 0.0;
    TotalNStoreTopLayer = store;
}

void TVELDRANSimulation::AccumulateNitrateTotals()
{
    if (CurrentMonth < 1 || CurrentMonth > 12)
        return;
    const std::size_t m = static_cast<std::size_t>(CurrentMonth - 1);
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
    MonthlyRunoffN03Period[m] += Runoff;
    MonthlyDrainageN03Period[m] += Drainage;
    Annual_Runoff_N03Period += Runoff;
    Annual_Drainage_N03Period += Drainage;
}

void TVELDRANSimulation::UpdateNitrateSummary()
{
    if (DissolvedNinRunoffOptions == 0 && DissolvedNinLeachingOptions == 0 &&
        ParticulateNinRunoffOptions == 0)
        return;
    auto years = [](int days) { return days / kDaysPerYear; };
    // A ready group's run sums become annual means over its counted days.
    auto annual = [this, &years](bool ready, int days, double& load, double& store) {
        if (!ready)
            return;
        const double y = years(days);
        if (y == 0.0) {
            LogDivideByZero("UpdateNitrateSummary", "number_of_days_in_simulation", "multiple variables");
            load = store = 0.0;
        } else {
            load /= y;
            store /= y;
        }
    };
    annual(IsDissolvedNinRunoffReady(), N03TopLayerDayCount, Annual_N03_N_Load_Runoff_kg_per_ha,
           Annual_N03_N_Store_TopLayer_kg_per_ha);
    annual(IsDissolvedNinLeachingReady(), N03BotLayerDayCount, Annual_N03_N_Load_Leaching_kg_per_ha,
           Annual_N03_N_Store_BotLayer_kg_per_ha);
    annual(IsParticulateNinRunoffReady(), TotalNTopLayerDayCount, Annual_Particulate_N_Runoff_kg_per_ha,
           Annual_TotalN_Store_TopLayer_kg_per_ha);

    if (N03TopLayerDayCount == 0 && N03BotLayerDayCount == 0)
        Annual_Runoff_N03Period = 0.0;
    else if (N03TopLayerDayCount != 0)
        Annual_Runoff_N03Period /= years(N03TopLayerDayCount);
    else if (TotalNTopLayerDayCount != 0)
        Annual_Runoff_N03Period /= years(TotalNTopLayerDayCount);
    Annual_Drainage_N03Period =
        N03BotLayerDayCount != 0 ? Annual_Drainage_N03Period / years(N03BotLayerDayCount) : 0.0;

    for (std::size_t m = 0; m < 12; ++m) {
        const double top = MonthlyN03TopLayerDays[m] / kDaysPerMonth;
        const double bottom = MonthlyN03BotLayerDays[m] / kDaysPerMonth;
        const double total = MonthlyTotalNTopLayerDays[m] / kDaysPerMonth;
        if (top == 0.0) {
            MonthlyN03NLoadRunoff[m] = MonthlyN03NStoreTopLayer[m] = 0.0;
        } else {
            MonthlyN03NLoadRunoff[m] /= top;
            MonthlyN03NStoreTopLayer[m] /= top;
            MonthlyRunoffN03Period[m] /= top;
        }
        if (bottom == 0.0) {
            MonthlyN03NLoadLeaching[m] = MonthlyN03NStoreBotLayer[m] = MonthlyDrainageN03Period[m] = 0.0;
        } else {
            MonthlyN03NLoadLeaching[m] /= bottom;
            MonthlyN03NStoreBotLayer[m] /= bottom;
            MonthlyDrainageN03Period[m] /= bottom;
        }
        if (total == 0.0) {
            MonthlyParticulateNRunoff[m] = MonthlyTotalNStoreTopLayer[m] = 0.0;
        } else {
            MonthlyParticulateNRunoff[m] /= total;
            MonthlyTotalNStoreTopLayer[m] /= total;
            if (MonthlyN03TopLayerDays[m] == 0.0)
                MonthlyRunoffN03Period[m] /= total;
        }
        if (MonthlyTotalNTopLayerDays[m] == 0.0 && MonthlyN03TopLayerDays[m] == 0.0)
            MonthlyRunoffN03Period[m] = 0.0;
    }
}

} // namespace qy
