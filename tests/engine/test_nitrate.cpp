// The nitrate model: the day's store from a series or a day table, the
// three groups' concentrations and loads, the run counts and the summary.

#include "EngineTestSupport.h"
#include "engine/EngineTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qy;
using namespace qy::test;

namespace {

TScatterValues Table(std::initializer_list<std::pair<double, double>> points)
{
    TScatterValues t;
    for (const auto& [x, y] : points)
        t.AddPair(x, y);
    return t;
}

TDailySeries Series(double firstDate, std::vector<double> values)
{
    TDailySeries s;
    s.set = true;
    s.firstDate = firstDate;
    s.values = std::move(values);
    return s;
}

// An engine on `date` with a soil of two layers (bulk density 1.25 on top;
// the last layer saturated at 45 %, air dry at 10 %) and every group's
// factors at 1.
void Prepare(TVELDRANSimulation& e, double date)
{
    const double bd[] = {1.25, 1.4}, sat[] = {45, 45}, dry[] = {10, 10};
    e.LayerCount = 2;
    e.BulkDensity.Set(bd, 2);
    e.SatWaterCont.Set(sat, 2);
    e.InSituAirDryMoist.Set(dry, 2);
    e.SoilNitrateLoadWeighting1 = e.SoilNitrateLoadWeighting2 = e.SoilNitrateLoadWeighting3 = 1;
    e.Nk = e.Ncv = e.NAlpha = e.NAlpha2 = e.NBeta = e.NEnrichmentRatio = 1;
    e.NDepthTopLayer1 = e.NDepthTopLayer2 = 20;
    e.DepthBottomLayer = 100;
    e.NitrateLeachingEfficiency = 1;
    e.InitialiseNitrate();
    e.Today = date;
    int y, m, d;
    DateToCivil(date, y, m, d);
    e.CurrentMonth = m;
}

} // namespace

TEST(Nitrate, DayTableStore)
{
    const double jan1 = CivilToDate(2001, 1, 1);
    const struct
    {
        const char* name;
        TScatterValues table;
        double date, store;
    } cases[] = {
        {"one year, on 1 January", Table({{1, 10}, {365, 50}}), jan1, 10},
        {"one year, on 2 January", Table({{1, 10}, {365, 50}}), jan1 + 1, 10 + 40.0 / 364},
        {"before the first point: the line through the origin", Table({{10, 40}, {20, 60}}), jan1 + 4, 20},
        {"beyond the last point: the last store", Table({{10, 40}, {20, 60}}), jan1 + 40, 60},
        {"a store beyond the limit is held at it", Table({{1, 5e6}, {365, 5e6}}), jan1, 1e6},
        {"a negative store is held at 0", Table({{1, -5}, {365, -5}}), jan1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        Prepare(e, c.date);
        e.DissolvedNinRunoffOptions = 2;
        e.SoilNitrateLevels1 = c.table;
        e.CalculateNitrate();
        EXPECT_NEAR(e.N03NStoreTopLayer, c.store, 1e-9);
    }
}

// A day table's stores are kept by day index through a run: the same day of
// a later year gives the same store, and a table filled again (a new run, or
// a table of another length) is read afresh, never from the old stores.
TEST(Nitrate, DayTableStoresFollowTheTable)
{
    const double jan1 = CivilToDate(2001, 1, 1);
    TVELDRANSimulation e;
    Prepare(e, jan1 + 9);
    e.DissolvedNinRunoffOptions = e.DissolvedNinLeachingOptions = e.ParticulateNinRunoffOptions = 2;
    const TScatterValues first = Table({{1, 10}, {365, 374}}); // 1 kg/ha a day
    e.SoilNitrateLevels1 = e.SoilNitrateLevels2 = e.SoilNitrateLevels3 = first;
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 19);
    EXPECT_DOUBLE_EQ(e.N03NStoreBotLayer, 19);
    EXPECT_DOUBLE_EQ(e.TotalNStoreTopLayer, 19);
    e.Today = CivilToDate(2002, 1, 10);
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 19);

    // Another run with a table of the same length but other stores.
    const TScatterValues second = Table({{1, 100}, {365, 464}});
    e.SoilNitrateLevels1 = e.SoilNitrateLevels2 = e.SoilNitrateLevels3 = second;
    e.InitialiseNitrate();
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 109);
    EXPECT_DOUBLE_EQ(e.N03NStoreBotLayer, 109);
    EXPECT_DOUBLE_EQ(e.TotalNStoreTopLayer, 109);

    // A point added within the run: the table's new line from that day.
    for (TScatterValues* t : {&e.SoilNitrateLevels1, &e.SoilNitrateLevels2, &e.SoilNitrateLevels3}) {
        t->Clear();
        t->AddPair(1, 0);
        t->AddPair(6, 0);
        t->AddPair(14, 32);
    }
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 16); // day 10: 32 x 4 / 8
    EXPECT_DOUBLE_EQ(e.N03NStoreBotLayer, 16);
    EXPECT_DOUBLE_EQ(e.TotalNStoreTopLayer, 16);
}

// A table longer than a year is read by the day of the run and starts again
// on the first 1 January once the run has passed its length, taken up to
// whole 365-day years.
TEST(Nitrate, LongTablesCountTheDaysOfTheRun)
{
    const struct
    {
        const char* name;
        double lastX;
        double start;
        int resetAfter; // days of the run before the index returns to 1
    } cases[] = {
        {"two years, from 1 January", 730, CivilToDate(2001, 1, 1), 730},
        {"400 days also waits for 730", 400, CivilToDate(2001, 1, 1), 730},
        {"two years, from 1 July: the next 1 January after day 730", 730, CivilToDate(2001, 7, 1), 914},
        {"three years", 800, CivilToDate(2001, 1, 1), 1095},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        const TScatterValues table = Table({{1, 1}, {c.lastX, 2}});
        int index = 0;
        for (int d = 0; d < c.resetAfter; ++d) {
            e.Today = c.start + d;
            e.UpdateNitrateDayIndex(table, index);
            ASSERT_EQ(index, d + 1) << "day " << d;
        }
        e.Today = c.start + c.resetAfter;
        EXPECT_EQ(DayOfYear(e.Today), 1);
        e.UpdateNitrateDayIndex(table, index);
        EXPECT_EQ(index, 1);
        TScatterValues empty;
        index = 7;
        e.UpdateNitrateDayIndex(empty, index);
        EXPECT_EQ(index, 7);
    }
}

// Through a run, each group's day index steps as UpdateNitrateDayIndex
// steps it with the table of the day, and its store is the table's at that
// index: also when a table is changed within the run for one read another
// way (one year, more than a year, no pairs).
TEST(Nitrate, GroupsStepTheirDayIndicesAsTheirTablesAreRead)
{
    const TScatterValues oneYear = Table({{1, 10}, {365, 374}});
    const TScatterValues twoYears = Table({{1, 1}, {365, 365}, {730, 730}});
    const TScatterValues none;
    const struct
    {
        const char* name;
        const TScatterValues &before, &after;
        double start;
        int days, change; // the day of the run the table changes on
    } cases[] = {
        {"one year, over a leap year", oneYear, oneYear, CivilToDate(2003, 12, 1), 500, 0},
        {"two years, from 1 July", twoYears, twoYears, CivilToDate(2001, 7, 1), 1300, 0},
        {"one year, then two years", oneYear, twoYears, CivilToDate(2001, 3, 1), 1200, 300},
        {"two years, then one year", twoYears, oneYear, CivilToDate(2001, 3, 1), 900, 500},
        {"one year, then no pairs", oneYear, none, CivilToDate(2001, 1, 1), 400, 100},
        {"no pairs, then two years", none, twoYears, CivilToDate(2001, 1, 1), 900, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        Prepare(e, c.start);
        e.DissolvedNinRunoffOptions = e.DissolvedNinLeachingOptions = e.ParticulateNinRunoffOptions = 2;
        int index = 0;
        for (int d = 0; d < c.days; ++d) {
            const TScatterValues& table = d < c.change ? c.before : c.after;
            if (d == 0 || d == c.change)
                e.SoilNitrateLevels1 = e.SoilNitrateLevels2 = e.SoilNitrateLevels3 = table;
            e.Today = c.start + d;
            e.CurrentMonth = 1;
            e.UpdateNitrateDayIndex(table, index);
            e.CalculateNitrate();
            const double store = Clamp(InterpolateTable(&table, index), 1000000.0, 0.0);
            ASSERT_EQ(e.NitrateDayIndex1, index) << "day " << d;
            ASSERT_EQ(e.NitrateDayIndex2, index) << "day " << d;
            ASSERT_EQ(e.NitrateDayIndex3, index) << "day " << d;
            ASSERT_EQ(e.N03NStoreTopLayer, store) << "day " << d;
            ASSERT_EQ(e.N03NStoreBotLayer, store) << "day " << d;
            ASSERT_EQ(e.TotalNStoreTopLayer, store) << "day " << d;
        }
    }
}

TEST(Nitrate, GroupsConcentrationsAndLoads)
{
    TVELDRANSimulation e;
    Prepare(e, CivilToDate(2001, 3, 10));
    e.DissolvedNinRunoffOptions = e.DissolvedNinLeachingOptions = e.ParticulateNinRunoffOptions = 2;
    e.SoilNitrateLevels1 = Table({{1, 50}, {365, 50}});
    e.SoilNitrateLevels2 = Table({{1, 30}, {365, 30}});
    e.SoilNitrateLevels3 = Table({{1, 2000}, {365, 2000}});
    e.SoilNitrateLoadWeighting1 = 2;
    e.Nk = 0.5;
    e.Ncv = 0.2;
    e.NitrateLeachingEfficiency = 0.5;
    e.NBeta = 0.8;
    e.NEnrichmentRatio = 2;
    e.Runoff = 10;
    e.Drainage = 4;
    e.HillSlopeErosion = 2;
    e.SedDelivRatio = 0.5;
    e.usle_ls_factor = 1.6;
    e.CalculateNitrate();

    // Group 1: 100 kg/ha in 20 mm at 1.25 g/cm3 is 400 mg/kg; mixing with 10 mm of runoff.
    const double conc1 = (1 - std::exp(-0.2 * 10)) * 400 * 0.5;
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 100);
    EXPECT_NEAR(e.N03_N_Dissolved_Runoff_mg_per_L, conc1, 1e-9);
    EXPECT_NEAR(e.N03_N_Load_Runoff_kg_per_ha, conc1 * 10 * 0.01, 1e-9);
    // Group 2: 30 kg/ha in the pore water of 100 mm at 35 % (35 mm).
    const double conc2 = 30 * 1e6 / (35 * 1e4);
    EXPECT_DOUBLE_EQ(e.N03NStoreBotLayer, 30);
    EXPECT_NEAR(e.N03_N_Dissolved_Leaching_mg_per_L, conc2, 1e-9);
    EXPECT_NEAR(e.N03_N_Load_Leaching_kg_per_ha, 0.5 * 4 * conc2 * 1e-6 * 1e4, 1e-9);
    // Group 3: 2000 kg/ha in 20 mm at 1.25 is 8000 mg/kg, on 2000 kg/ha of sediment half delivered.
    const double load3 = 0.8 * 2000 * 0.5 * 8000 * 2 * 1e-6;
    EXPECT_DOUBLE_EQ(e.TotalNStoreTopLayer, 2000);
    EXPECT_NEAR(e.Particulate_N_Runoff_kg_per_ha, load3, 1e-9);
    EXPECT_NEAR(e.PNHLC, load3 / (0.5 * 1.6), 1e-9);
    EXPECT_EQ(e.N03TopLayerDayCount, 1);
    EXPECT_TRUE(e.GetWarningList().empty());

    // A day without runoff: nothing in runoff, the store still shown.
    e.Runoff = 0;
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.N03_N_Dissolved_Runoff_mg_per_L, 0);
    EXPECT_DOUBLE_EQ(e.N03_N_Load_Runoff_kg_per_ha, 0);
    EXPECT_DOUBLE_EQ(e.N03NStoreTopLayer, 100);

    // No sediment delivery: no particulate N and no hillslope value.
    e.SedDelivRatio = 0;
    e.CalculateNitrate();
    EXPECT_DOUBLE_EQ(e.Particulate_N_Runoff_kg_per_ha, 0);
    EXPECT_DOUBLE_EQ(e.PNHLC, 0);
}

// Days without a store value show missing results and are not counted;
// divisions by zero take their fallback and are logged.
TEST(Nitrate, MissingStoresAndZeroDivisors)
{
    const double start = CivilToDate(2001, 1, 30);
    TVELDRANSimulation e;
    Prepare(e, start);
    e.ParticulateNinRunoffOptions = 1;
    e.InorganicNitrateNTimeseries = Series(start, {10, 10, 10});
    e.InorganicAmmoniumNTimeseries = Series(start, {5, kEngineMissing, 5});
    e.OrganicNTimeseries = Series(start, {100, 100}); // ends a day early
    e.HillSlopeErosion = 1;
    e.SedDelivRatio = 1;
    e.usle_ls_factor = 1;
    const double expected[] = {115, kEngineMissing, kEngineMissing};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        e.Today = start + d;
        e.CurrentMonth = d < 2 ? 1 : 2;
        e.CalculateNitrate();
        EXPECT_DOUBLE_EQ(e.TotalNStoreTopLayer, expected[d]);
        if (expected[d] == kEngineMissing) {
            EXPECT_DOUBLE_EQ(e.Particulate_N_Runoff_kg_per_ha, kEngineMissing);
            EXPECT_DOUBLE_EQ(e.PNHLC, kEngineMissing);
        }
    }
    EXPECT_EQ(e.TotalNTopLayerDayCount, 1);
    EXPECT_DOUBLE_EQ(e.MonthlyTotalNTopLayerDays[0], 1);
    EXPECT_DOUBLE_EQ(e.MonthlyTotalNTopLayerDays[1], 0);
    EXPECT_DOUBLE_EQ(e.Annual_TotalN_Store_TopLayer_kg_per_ha, 115);

    // A group whose series is not there never runs.
    TVELDRANSimulation unset;
    Prepare(unset, start);
    unset.DissolvedNinRunoffOptions = 1;
    unset.Runoff = 10;
    unset.CalculateNitrate();
    EXPECT_FALSE(unset.IsDissolvedNinRunoffReady());
    EXPECT_DOUBLE_EQ(unset.N03_N_Load_Runoff_kg_per_ha, 0);

    const struct
    {
        const char* name;
        double topDepth, bulkDensity, bottomDepth, saturation;
        double runoffConc, leachingConc;
        const char* warning;
    } zero[] = {
        {"no top layer depth", 0, 1.25, 100, 45, 0, 30 * 1e6 / (35 * 1e4), "NDepthTopLayer1"},
        {"no bulk density", 20, 0, 100, 45, 0, 30 * 1e6 / (35 * 1e4), "BulkDensity[0]"},
        {"no pore water", 20, 1.25, 100, 10, -1, kEngineMissing, "pore water"},
        {"no bottom layer depth: missing without a warning", 20, 1.25, 0, 45, -1, kEngineMissing, nullptr},
    };
    for (const auto& c : zero) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation z;
        Prepare(z, start);
        const double bd[] = {c.bulkDensity, 1.4}, sat[] = {45, c.saturation};
        z.BulkDensity.Set(bd, 2);
        z.SatWaterCont.Set(sat, 2);
        z.NDepthTopLayer1 = c.topDepth;
        z.DepthBottomLayer = c.bottomDepth;
        z.DissolvedNinRunoffOptions = z.DissolvedNinLeachingOptions = 2;
        z.SoilNitrateLevels1 = z.SoilNitrateLevels2 = Table({{1, 30}, {365, 30}});
        z.Runoff = 10;
        z.Drainage = 2;
        z.CalculateNitrate();
        if (c.runoffConc >= 0) {
            EXPECT_DOUBLE_EQ(z.N03_N_Dissolved_Runoff_mg_per_L, c.runoffConc);
        }
        EXPECT_NEAR(z.N03_N_Dissolved_Leaching_mg_per_L, c.leachingConc, 1e-9);
        if (c.leachingConc == kEngineMissing) {
            EXPECT_DOUBLE_EQ(z.N03NStoreBotLayer, kEngineMissing);
            EXPECT_DOUBLE_EQ(z.N03_N_Load_Leaching_kg_per_ha, kEngineMissing);
            EXPECT_EQ(z.N03BotLayerDayCount, 0);
        }
        const auto& warnings = z.GetWarningList();
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 3u);
        EXPECT_NE(warnings[1].find("\"Calculate"), std::string::npos) << warnings[1];
        EXPECT_NE(warnings[2].find(c.warning), std::string::npos) << warnings[2];
    }
}

// The total N store of the particulate group is the day's sum of its three
// series, each read at its own position, whether the three start on one day
// and are as long (as when they come from one file) or not; a day outside
// any of them, or without a value in one, has no store.
TEST(Nitrate, TopLayerTotalStoreReadsEachSeriesOnTheDay)
{
    const double start = CivilToDate(2001, 1, 30);
    const struct
    {
        const char* name;
        double ammoniumStart, organicStart; // days after the nitrate series' first day
        std::vector<double> ammonium;
        double expected[5]; // from the day before the nitrate series to its fourth day
    } cases[] = {
        {"one first day and length", 0, 0, {5, kEngineMissing, 5, 6},
         {kEngineMissing, 115, kEngineMissing, 116, 119}},
        {"the ammonium series a day later", 1, 0, {5, 5, 6, 7},
         {kEngineMissing, kEngineMissing, 115, 116, 119}},
        {"the organic series a day earlier", 0, -1, {5, 5, 6, 7},
         {kEngineMissing, 115, 115, 118, kEngineMissing}},
        {"the ammonium series a day longer", 0, 0, {5, 5, 6, 7, 8},
         {kEngineMissing, 115, 115, 117, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        Prepare(e, start);
        e.ParticulateNinRunoffOptions = 1;
        e.InorganicNitrateNTimeseries = Series(start, {10, 10, 11, 12});
        e.InorganicAmmoniumNTimeseries = Series(start + c.ammoniumStart, c.ammonium);
        e.OrganicNTimeseries = Series(start + c.organicStart, {100, 100, 100, 101});
        for (int d = 0; d < 5; ++d) {
            SCOPED_TRACE(d);
            e.Today = start + d - 1;
            e.CalculateNitrate();
            EXPECT_EQ(e.TotalNStoreTopLayer, c.expected[d]);
        }
    }
}

TEST(Nitrate, TopLayerTotalStoreFindsTheDayOfDatesWithATimeOfDay)
{
    // Three series of one first day and length, read at the whole day of the
    // date: trunc(today) - trunc(first day), within the series' four days
    // (115, 115, 117, 120), else missing. Dates before 30/12/1899 are
    // negative and cut towards zero (-2.5 is day -2, not -3); dates of 2^53
    // days and more are whole, and far past any series.
    const double start = CivilToDate(2001, 1, 30);
    const double farFuture = 9007199254740992.0; // 2^53
    const struct
    {
        const char* name;
        double first, today, expected;
    } cases[] = {
        {"the first day's last millisecond", start, start + 0.99999999, 115},
        {"a day and a half in", start, start + 1.5, 115},
        {"the last day", start, start + 3, 120},
        {"the day after the last", start, start + 4, kEngineMissing},
        {"the morning before the first day", start, start - 0.5, kEngineMissing},
        {"a first day with a time of day", start + 0.75, start + 2, 117},
        {"a first day before 1899", -2.5, 0.5, 117},
        {"a date far past the series", start, farFuture, kEngineMissing},
        {"a first day far before the date", -farFuture, start, kEngineMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        Prepare(e, start);
        e.ParticulateNinRunoffOptions = 1;
        e.InorganicNitrateNTimeseries = Series(c.first, {10, 10, 11, 12});
        e.InorganicAmmoniumNTimeseries = Series(c.first, {5, 5, 6, 7});
        e.OrganicNTimeseries = Series(c.first, {100, 100, 100, 101});
        e.Today = c.today;
        e.CalculateNitrate();
        EXPECT_EQ(e.TotalNStoreTopLayer, c.expected);
    }
}

// Loads are summed per year (and per 30 days of a month); a store is a stock,
// so its summary is the mean of its daily values (a month's: over that
// month's counted days).
TEST(Nitrate, SummaryGivesLoadsPerYearAndStoresAsDailyMeans)
{
    // Two years of group 1 and 2 from tables, a fixed runoff and drainage every day.
    const double start = CivilToDate(2001, 1, 1);
    TVELDRANSimulation e;
    Prepare(e, start);
    e.DissolvedNinRunoffOptions = e.DissolvedNinLeachingOptions = 2;
    e.SoilNitrateLevels1 = Table({{1, 20}, {366, 20}});
    e.SoilNitrateLevels2 = Table({{1, 35}, {366, 35}});
    e.Runoff = 1;
    e.Drainage = 2;
    const int days = 730;
    for (int d = 0; d < days; ++d) {
        e.Today = start + d;
        int y, m, day;
        DateToCivil(e.Today, y, m, day);
        e.CurrentMonth = m;
        e.CalculateNitrate();
    }
    const double loadRunoff = e.N03_N_Load_Runoff_kg_per_ha, loadLeaching = e.N03_N_Load_Leaching_kg_per_ha;
    e.UpdateNitrateSummary();
    EXPECT_NEAR(e.Annual_N03_N_Store_TopLayer_kg_per_ha, 20, 1e-9);
    EXPECT_NEAR(e.Annual_N03_N_Load_Runoff_kg_per_ha, loadRunoff * 365, 1e-6);
    EXPECT_NEAR(e.Annual_N03_N_Store_BotLayer_kg_per_ha, 35, 1e-9);
    EXPECT_NEAR(e.Annual_N03_N_Load_Leaching_kg_per_ha, loadLeaching * 365, 1e-6);
    EXPECT_NEAR(e.Annual_Runoff_N03Period, 365, 1e-9);
    EXPECT_NEAR(e.Annual_Drainage_N03Period, 730, 1e-9);
    // Group 3 is off: its sums are left alone.
    EXPECT_DOUBLE_EQ(e.Annual_TotalN_Store_TopLayer_kg_per_ha, 0);
    // Loads per 30 days of each month (two Januaries of 31 days); stores the month's mean.
    EXPECT_NEAR(e.MonthlyN03NStoreTopLayer[0], 20, 1e-9);
    EXPECT_NEAR(e.MonthlyN03NStoreBotLayer[1], 35, 1e-9);
    EXPECT_NEAR(e.MonthlyN03NLoadRunoff[0], loadRunoff * 30, 1e-9);
    EXPECT_NEAR(e.MonthlyRunoffN03Period[0], 30, 1e-9);
    EXPECT_NEAR(e.MonthlyDrainageN03Period[1], 60, 1e-9);
    EXPECT_DOUBLE_EQ(e.MonthlyParticulateNRunoff[0], 0);

    // All groups off: nothing runs and the summary leaves the values.
    TVELDRANSimulation off;
    Prepare(off, start);
    off.Runoff = 5;
    off.CalculateNitrate();
    off.Annual_Runoff_N03Period = 3;
    off.UpdateNitrateSummary();
    EXPECT_DOUBLE_EQ(off.Annual_Runoff_N03Period, 3);
    EXPECT_DOUBLE_EQ(off.MonthlyRunoffN03Period[0], 0);
}
