/*
 * Checks the arithmetic behind a scatter plot: matching two dated series period by period, fitting
 * a line through the pairs, and turning the results into texts, axis ranges and mouse hits.
 * PairSeries takes each series as dates, values and a time step, and fills a values object and a
 * fit that the checks read back. The later tests call smaller helpers directly, on pairs and
 * extents put in by hand. The tests share no state, and where one has a local table of cases, each
 * row runs with fresh objects.
 */
#include "analyses/ScatterPairing.h"
#include "charts/ChartTestSupport.h"
#include "core/Formats.h"
#include "data/PeriodMath.h"

#include <gtest/gtest.h>
#include <string>

using namespace qy;

namespace {

// Daily dates (at the last millisecond of the day) from `first` for `days` days.
std::vector<double> Days(double first, int days)
{
    // With a whole `first`, std::floor of an entry gives its day number back, which the first test
    // uses to derive values from dates.
    std::vector<double> d;
    for (int i = 0; i < days; ++i)
        d.push_back(first + i + 86399999.0 / 86400000.0);
    return d;
}

} // namespace

TEST(ScatterPairing, DailySeriesPairOnTheirOverlap)
{
    // X: 1 Jan 2000 .. 31 Dec 2001 with X = day number; Y: 1 Jul 2000 .. 30 Jun
    // 2002 with Y = 2 X + 1 on the same day.
    const double x0 = EncodeDate(2000, 1, 1), y0 = EncodeDate(2000, 7, 1);
    // X covers 366 + 365 days and Y 365 + 365, so they overlap only in the middle: X has 182 days
    // before Y starts, and Y has 181 days after X ends.
    const std::vector<double> xd = Days(x0, 731), yd = Days(y0, 730);
    std::vector<double> xv, yv;
    for (double d : xd)
        xv.push_back(std::floor(d) - x0);
    // Y counts from x0, not y0, so the line holds by date: on 1 July 2000 X is 182 and Y is 365.
    // Pairing by index would join X = 0 with that 365 and give an intercept of 365 instead of 1.
    for (double d : yd)
        yv.push_back(2 * (std::floor(d) - x0) + 1);
    yv[10] = kMissing; // 11 Jul 2000 gives no pair
    TScatterValues values;
    TScatterFit fit;
    const TPairingResult r = PairSeries({&xd, &xv, ptDay}, {&yd, &yv, ptDay}, sfAllPairs, values, fit);
    EXPECT_TRUE(r.formed);
    EXPECT_TRUE(r.fitted);
    EXPECT_EQ(r.timeStep, ptDay);
    const int overlap = static_cast<int>(EncodeDate(2001, 12, 31) - y0) + 1; // 549 days
    EXPECT_EQ(values.GetCount(), overlap - 1);
    EXPECT_EQ(values.GetDateCount(), overlap - 1);
    EXPECT_EQ(values.GetDate(0), xd[182]) << "the dates of the pairs are the X dates";
    // The extents cover the paired days only, 182 to 730, although the X series itself starts at
    // 0.
    EXPECT_EQ(values.GetMinX(), y0 - x0);
    EXPECT_EQ(values.GetMaxX(), EncodeDate(2001, 12, 31) - x0);
    EXPECT_DOUBLE_EQ(fit.slope, 2);
    EXPECT_NEAR(fit.intercept, 1, 1e-6);
    EXPECT_EQ(values.GetRSquaredText(), "r^2 =  1.00");
    EXPECT_EQ(values.GetEquationText(), "Y = 2X  + 1");
}

TEST(ScatterPairing, StepsFiltersAndUndefinedResults)
{
    // Monthly values dated on different days of the month pair by month.
    const std::vector<double> xm = {EncodeDate(2001, 1, 31), EncodeDate(2001, 2, 28), EncodeDate(2001, 3, 31),
                                    EncodeDate(2001, 4, 30)};
    // January has no Y, so three pairs are possible: (0, 10) for February, (3, 30) for March and
    // (4, 0) for April. No two dates fall on the same day, so a match by day would find none.
    const std::vector<double> ym = {EncodeDate(2001, 2, 1), EncodeDate(2001, 3, 1), EncodeDate(2001, 4, 1)};
    const std::vector<double> xv = {1, 0, 3, 4}, yv = {10, 30, 0};
    struct Case
    {
        const char* name;
        int filter;
        std::vector<double> pairsX, pairsY;
    } cases[] = {
        {"all pairs", sfAllPairs, {0, 3, 4}, {10, 30, 0}},
        {"no zero X", sfNoZeroX, {3, 4}, {30, 0}},
        {"no zero Y", sfNoZeroY, {0, 3}, {10, 30}},
    };
    for (const Case& c : cases) {
        TScatterValues values;
        TScatterFit fit;
        PairSeries({&xm, &xv, ptMonth}, {&ym, &yv, ptMonth}, c.filter, values, fit);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(values.XValues(), c.pairsX);
        EXPECT_EQ(values.YValues(), c.pairsY);
    }

    // Each row must end in the same undefined state. A single shared date gives one pair, which
    // cannot fix a slope, and equal X values leave no spread to divide by. Hourly series fail even
    // on identical dates, because CompareDates does not report a match at that step.
    struct Undefined
    {
        const char* name;
        std::vector<double> xd, xv, yd, yv;
        int xType, yType;
    } undefined[] = {
        {"daily against monthly", xm, xv, ym, yv, ptDay, ptMonth},
        {"one shared date only", {1.5, 2.5}, {1, 2}, {2.5, 3.5}, {5, 6}, ptDay, ptDay},
        {"all X equal", {1.5, 2.5, 3.5}, {4, 4, 4}, {1.5, 2.5, 3.5}, {1, 2, 3}, ptDay, ptDay},
        {"hourly never pairs", {1.5, 2.5, 3.5}, {1, 2, 3}, {1.5, 2.5, 3.5}, {1, 2, 3}, ptHour, ptHour},
        {"empty dates", {}, {}, {1.5}, {1}, ptDay, ptDay},
    };
    for (const Undefined& u : undefined) {
        TScatterValues values;
        // A leftover pair, so that the zero counts below show the output being cleared when no fit
        // is possible.
        values.AddPair(9, 9);
        TScatterFit fit;
        PairSeries({&u.xd, &u.xv, u.xType}, {&u.yd, &u.yv, u.yType}, sfAllPairs, values, fit);
        SCOPED_TRACE(u.name);
        EXPECT_EQ(values.GetCount(), 0);
        EXPECT_EQ(values.GetDateCount(), 0);
        EXPECT_EQ(values.GetEquationText(), "Undefined");
        EXPECT_EQ(values.GetRText(), "r : undefined");
        EXPECT_EQ(values.GetMaxX(), 0);
    }
    EXPECT_EQ(ScatterTitle("Daily", "Rain", "Monthly", "Runoff"), "Rain(Daily) vs Runoff(Monthly)");
    EXPECT_EQ(ScatterTitle("Daily", "Rain", "Daily", "Runoff"), "Daily Rain vs Runoff");
}

// Two outputs of one run share their dates: they pair entry by entry, as
// the same series would with its Y dates moved within their periods (which
// the merge compares by period), gaps and filters included.
TEST(ScatterPairing, SeriesOnTheSameDatesPairAsByPeriod)
{
    struct Case
    {
        const char* name;
        int step;
        std::vector<double> dates, moved;
    } cases[] = {
        {"daily", ptDay, Days(EncodeDate(2000, 2, 27), 5),
         {EncodeDate(2000, 2, 27), EncodeDate(2000, 2, 28) + 0.5, EncodeDate(2000, 2, 29), EncodeDate(2000, 3, 1) + 0.25,
          EncodeDate(2000, 3, 2)}},
        {"monthly", ptMonth,
         {EncodeDate(2001, 1, 31), EncodeDate(2001, 2, 28), EncodeDate(2001, 3, 31), EncodeDate(2001, 4, 30),
          EncodeDate(2001, 5, 31)},
         {EncodeDate(2001, 1, 1), EncodeDate(2001, 2, 14), EncodeDate(2001, 3, 2), EncodeDate(2001, 4, 29),
          EncodeDate(2001, 5, 1)}},
        {"yearly", ptYear,
         {EncodeDate(1990, 12, 31), EncodeDate(1991, 12, 31), EncodeDate(1992, 12, 31), EncodeDate(1993, 12, 31),
          EncodeDate(1994, 12, 31)},
         {EncodeDate(1990, 1, 1), EncodeDate(1991, 6, 30), EncodeDate(1992, 2, 29), EncodeDate(1993, 12, 30),
          EncodeDate(1994, 7, 1)}},
    };
    // The gap at the third entry leaves (1, 2), (0, 7), (4, 0) and (5, 11). Each zero filter
    // removes exactly one of these, hence 4 or 3 pairs below.
    const std::vector<double> xv = {1, 0, 3, 4, 5}, yv = {2, 7, kMissing, 0, 11};
    for (const Case& c : cases)
        for (int filter : {sfAllPairs, sfNoZeroX, sfNoZeroY}) {
            SCOPED_TRACE(std::string(c.name) + " filter " + std::to_string(filter));
            // A separate vector with equal contents, so the dates agree by value and not by being
            // the same object.
            const std::vector<double> same = c.dates;
            TScatterValues byEntry, byPeriod;
            TScatterFit fitByEntry, fitByPeriod;
            PairSeries({&c.dates, &xv, c.step}, {&same, &yv, c.step}, filter, byEntry, fitByEntry);
            PairSeries({&c.dates, &xv, c.step}, {&c.moved, &yv, c.step}, filter, byPeriod, fitByPeriod);
            EXPECT_EQ(byEntry.GetCount(), filter == sfAllPairs ? 4 : 3);
            EXPECT_EQ(byEntry.XValues(), byPeriod.XValues());
            EXPECT_EQ(byEntry.YValues(), byPeriod.YValues());
            // Both calls get the same X dates, so a moved Y date that reached the pairs would show
            // up here.
            for (int i = 0; i < byEntry.GetDateCount(); ++i)
                EXPECT_EQ(byEntry.GetDate(i), byPeriod.GetDate(i));
            EXPECT_EQ(byEntry.GetEquationText(), byPeriod.GetEquationText());
        }
}

TEST(ScatterPairing, DateComparisonAndStartSearch)
{
    const double a = EncodeDate(2001, 3, 5), b = EncodeDate(2001, 3, 9), c = EncodeDate(2002, 1, 1);
    struct Case
    {
        double x, y;
        // The expected result is 0 for the same period, 1 when the first date is earlier and 2
        // when it is later. 5 and 9 March differ by day but give 0 by month and by year. At ptHour
        // even a date against itself gives 2.
        int step, expected;
    } cases[] = {{a, b, ptDay, 1}, {b, a, ptDay, 2}, {a, a + 0.5, ptDay, 0}, {a, b, ptMonth, 0},
                 {a, c, ptYear, 1},  {c, a, ptMonth, 2}, {a, a, ptHour, 2}, {a, b, ptYear, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(CompareDates(k.x, k.y, k.step), k.expected) << k.x << " " << k.y << " " << k.step;

    const std::vector<double> days = Days(EncodeDate(2001, 1, 1), 10);
    EXPECT_EQ(FindStartIndex(days, EncodeDate(2001, 1, 4), ptDay), 3);
    // The same 0 is returned for a match on the first entry, so the index alone does not tell a
    // caller whether anything was found.
    EXPECT_EQ(FindStartIndex(days, EncodeDate(2002, 1, 4), ptDay), 0) << "nothing found";
    const std::vector<double> months = {EncodeDate(2001, 1, 31), EncodeDate(2001, 2, 28), EncodeDate(2001, 3, 31)};
    EXPECT_EQ(FindStartIndex(months, EncodeDate(2001, 2, 1), ptMonth), 1);
}

TEST(ScatterPairing, AxisRangesOfAChart)
{
    TScatterValues a, b;
    a.AddPair(-5, -2);
    // The extents are wider than the single pair each plot holds, so the expected ranges can only
    // come from the extents: X of both plots reaches 6 although no pair lies beyond x = 2.
    a.SetMinX(-5), a.SetMaxX(-1), a.SetMinY(-2), a.SetMaxY(-0.5);
    b.AddPair(2, 8);
    b.SetMinX(2), b.SetMaxX(6), b.SetMinY(3), b.SetMaxY(8);
    TScatterValues empty;
    struct Case
    {
        const char* name;
        std::vector<const TScatterValues*> plots;
        // Equalising merges the extents of both directions: b spans 2 to 6 in X and 3 to 8 in Y,
        // so either axis becomes 2 to 8.
        bool horizontal, lock, equalise;
        double maximum, minimum;
    } cases[] = {
        {"X of both plots", {&a, &b}, true, false, false, 6, -5},
        {"Y of both plots", {&a, &b}, false, false, false, 8, -2},
        {"locked at zero, all negative: the low end is 0", {&a}, true, true, false, -1, 0},
        {"equalised", {&b}, true, false, true, 8, 2},
        {"equalised Y", {&b}, false, false, true, 8, 2},
        {"a plot without values counts as 0..0", {&b, &empty}, false, false, false, 8, 0},
    };
    for (const Case& c : cases) {
        double hi = 0, lo = 0;
        ScatterAxisRange(c.plots, c.horizontal, c.lock, c.equalise, hi, lo);
        EXPECT_EQ(hi, c.maximum) << c.name;
        EXPECT_EQ(lo, c.minimum) << c.name;
    }
    double hi = 3, lo = 1;
    ScatterAxisRange({}, true, false, false, hi, lo);
    EXPECT_EQ(hi, 3) << "no plot: the range is kept";
}

TEST(ScatterPairing, StatisticsBoxHoverAndHeader)
{
    TScatterValues v;
    for (int i = 1; i <= 3; ++i)
        v.AddPair(i, 2 * i);
    v.SetMinX(1), v.SetMaxX(3);
    TScatterFit fit;
    // The regression has to run first, because the text is built from the fit it fills in. The
    // pairs lie exactly on Y = 2X, so both error figures are 0.
    TScatterRegression::CalculateRegression(v, fit);
    TScatterRegression::BuildEquationText(v, fit);
    // A default-constructed selection shows all five lines.
    TScatterStatisticsShown shown;
    EXPECT_EQ(ScatterStatisticsLines(v, shown),
              (QStringList{"Y = 2X  + 0", "r =  1.00", "r^2 =  1.00", "rmse =  0", "SSE =  0"}));
    shown = {false, false, false, false, false};
    EXPECT_TRUE(ScatterStatisticsLines(v, shown).isEmpty());

    qy::test::FixedMeasure measure; // 6 pixels a character, 10 a line
    const QStringList lines = {"Y = 2X  + 0", "r =  1.00"};
    // The longest line has 11 characters, 66 pixels. With 60 added for the width and a margin of
    // 10 on the right, the box runs from 364 to 490.
    const TStatisticsBox fits = FitStatisticsBox(lines, {0, 0, 500, 300}, 12, measure);
    ASSERT_TRUE(fits.drawn);
    EXPECT_EQ(fits.fontSize, 11);
    EXPECT_EQ(fits.box, (TPixelRect{500 - 10 - 66 - 60, 5, 490, 5 + 2 * 10 + 10}));
    EXPECT_EQ(fits.firstLineTop, 10);
    // The measure gives the same width at every font size, so shrinking never helps and the loop
    // has to stop on its lower limit.
    const TStatisticsBox cramped = FitStatisticsBox(lines, {0, 0, 60, 300}, 12, measure);
    EXPECT_EQ(cramped.fontSize, 3) << "shrinks until below 4 when it never fits";
    EXPECT_FALSE(FitStatisticsBox({}, {0, 0, 500, 300}, 12, measure).drawn);

    EXPECT_EQ(ScatterHoverValues(1.25, 7), "1.25 , 7");
    EXPECT_EQ(ScatterHoverValues(1.23456, -0.5), "1.235 , -0.5");
    EXPECT_EQ(ScatterHoverDate(EncodeDate(2001, 3, 31), ptMonth), "Mar 2001");
    EXPECT_EQ(ScatterHoverDate(EncodeDate(2001, 3, 31), ptDay), "31/03/2001");
    EXPECT_EQ(ScatterHoverDate(EncodeDate(2001, 3, 31), ptYear), "2001");
    EXPECT_EQ(ScatterHoverDate(EncodeDate(2001, 3, 31), ptHour), "");
    EXPECT_EQ(ScatterHeaderLines(sfNoZeroY),
              (QStringList{"Regression analyses", "Data is filtered: points removed when Y-value is 0"}));
}

TEST(ScatterPairing, PairsDrawnAndUnderTheMouse)
{
    TScatterValues v;
    v.AddPair(1, 1);
    v.AddPair(5, 5);
    v.AddPair(10, 10);
    v.AddPair(5, 12);
    TChartAxis x, y;
    x.horizontal = true;
    x.SetRange(0, 10);
    y.SetRange(0, 10);
    EXPECT_EQ(PairsInView(v, x, y), (std::vector<int>{0, 1, 2})) << "bounds included";
    const TPixelRect plot{0, 0, 100, 100}; // ten pixels a unit
    // The pair (5, 5) is drawn at pixel (50, 50), so the mouse is 4 pixels off in each direction.
    // That is about 5.7 along the diagonal, so the tolerance applies to each axis separately.
    EXPECT_EQ(PairsUnderMouse(v, x, y, plot, 54, 46), (std::vector<int>{1}));
    EXPECT_TRUE(PairsUnderMouse(v, x, y, plot, 55, 50).empty()) << "five pixels away";
}
