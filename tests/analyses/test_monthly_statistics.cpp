/*
 * Checks how a series of monthly values is reduced to statistics per calendar month and how these
 * reach the chart and the table. Arrays of twelve, January first, carry the results from the
 * computation to the chart series and the cell texts, so the month index has to agree between
 * them. Inputs are built so that a value shows where it came from. Axis ranges, legend and
 * messages are tested on chart models that are handed pointers to series owned by the test.
 */
#include "analyses/MonthlyStatistics.h"
#include "charts/ChartTestSupport.h"
#include "core/Formats.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace qy;

TEST(MonthlyStatistics, PercentileByWholePercent)
{
    // Each value equals its own percent rank, so the result names the percent really used: 66
    // rather than 67 for 66.66 shows that the fraction is cut off and not rounded.
    std::vector<double> hundredAndOne(101);
    std::iota(hundredAndOne.begin(), hundredAndOne.end(), 0.0);
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double P;
        double expected;
    } cases[] = {
        {"median of 1, 2, 4", {4, 1, 2}, 50, 2},
        {"25th between ranks", {4, 1, 2}, 25, 1.5}, // 25 x 0.02 + (2 - 1)
        {"75th", {4, 1, 2}, 75, 3},
        {"33.33 of 0..100 is taken at 33", hundredAndOne, 33.33, 33},
        {"66.66 of 0..100 is taken at 66", hundredAndOne, 66.66, 66},
        {"empty", {}, 50, 0},
        {"P at or below 0: minimum", {5, 3, 9}, 0, 3},
        {"P at or above 100: maximum", {5, 3, 9}, 100, 9},
        {"one value", {7}, 25, 7},
        {"rank exactly whole", {10, 20, 30, 40, 50}, 25, 20},
    };
    for (Case& c : cases)
        EXPECT_DOUBLE_EQ(MonthlyPercentile(c.values, c.P), c.expected) << c.name;
}

TEST(MonthlyStatistics, MonthsFromAMidYearStart)
{
    // 36 monthly values from July 2000 to June 2003, each year * 100 + month;
    // February 2002 is missing and March has no value at all.
    std::vector<double> values;
    for (int i = 0; i < 36; ++i) {
        // Index 0 gives month 7 of 2000, index 6 gives 12 % 12 + 1 = 1 of 2001, and index 35 ends
        // at month 6 of 2003.
        const int month = (6 + i) % 12 + 1, year = 2000 + (6 + i) / 12;
        values.push_back(month == 3 || (month == 2 && year == 2002) ? kMissing : year * 100.0 + month);
    }
    const TMonthlyStatistics s =
        ComputeMonthlyStatistics(values.data(), 36, EncodeDate(2000, 7, 31), EncodeDate(2003, 6, 30), 5);
    EXPECT_EQ(s.maximum[0], 200301);
    EXPECT_EQ(s.minimum[0], 200101);
    EXPECT_EQ(s.mean[0], 200201);
    EXPECT_EQ(s.median[0], 200201);
    EXPECT_EQ(s.maximum[6], 200207) << "July: 2000, 2001, 2002";
    EXPECT_EQ(s.minimum[6], 200007);
    EXPECT_EQ(s.maximum[1], 200302) << "the missing February of 2002 is skipped";
    EXPECT_EQ(s.minimum[1], 200102);
    // February keeps 200102 and 200302, a gap of 200; the 25th percentile lies a quarter of the
    // way along it, at 200152.
    EXPECT_EQ(s.p25[1], 200102 + 0.25 * 2 * 100);
    for (const TMonthValues* v : {&s.maximum, &s.minimum, &s.mean, &s.median, &s.p25, &s.p33, &s.p66, &s.p75})
        EXPECT_EQ((*v)[2], 0) << "a month without values is all zero";

    // The same values and dates give zeros under these two types, where type 5 put 200301 in
    // January's maximum.
    for (int type : {6, -1}) {
        const TMonthlyStatistics none =
            ComputeMonthlyStatistics(values.data(), 36, EncodeDate(2000, 7, 31), EncodeDate(2003, 6, 30), type);
        EXPECT_EQ(none.maximum[0], 0) << type;
    }
}

TEST(MonthlyStatistics, ChartSeriesTableAndHeader)
{
    TMonthlyStatistics s;
    for (int m = 0; m < 12; ++m) {
        const size_t i = static_cast<size_t>(m);
        // The statistics have different offsets and the months rise by 1, so a swapped field or a
        // shifted month changes the expected number.
        s.maximum[i] = 10 + m;
        s.p75[i] = 8 + m;
        s.p66[i] = 7 + m;
        s.median[i] = 6 + m;
        s.mean[i] = 6.5 + m;
        s.p33[i] = 5 + m;
        s.p25[i] = 4 + m;
        s.minimum[i] = 1 + m;
    }
    TChartSeries bars;
    FillMonthlySeries(bars, s, msMedian, mokBars, 0x0000FF, "Rain");
    ASSERT_EQ(bars.Count(), 12);
    EXPECT_EQ(bars.x.front(), 1);
    EXPECT_EQ(bars.x.back(), 12);
    EXPECT_EQ(bars.y[3], 9);
    EXPECT_EQ(bars.labels[0], "Jan");

    TChartSeries box;
    FillMonthlySeries(box, s, msMedian, mokBoxPlot, 0x0000FF, "Rain", true);
    ASSERT_EQ(box.Count(), 12);
    EXPECT_EQ(box.kind, TSeriesKind::Box);
    EXPECT_EQ(box.x.front(), 0);
    // The four y arrays hold, from the top down, maximum, 75th percentile, 25th percentile and
    // minimum: for February 10 + 1, 8 + 1, 4 + 1 and 1 + 1.
    EXPECT_EQ(box.y[1], 11);
    EXPECT_EQ(box.y2[1], 9);
    EXPECT_EQ(box.y3[1], 5);
    EXPECT_EQ(box.y4[1], 2);
    EXPECT_EQ(box.mean[1], 7.5);
    EXPECT_EQ(box.mainColours[1], 0x0000FFu);
    EXPECT_EQ(box.topColours[1], 0x7F7FFFu) << "half way to white";
    EXPECT_EQ(box.labels[0], "J");

    EXPECT_EQ(MonthlyHeaderLine(msMedian, mokBars), "Monthly median values");
    EXPECT_EQ(MonthlyHeaderLine(ms66thPercentile, mokLines), "Monthly 66.6th percentile values");
    EXPECT_EQ(MonthlyHeaderLine(msMedian, mokBoxPlot), "Monthly box-plot");
    EXPECT_EQ(MonthlyRowCaption(9, mokBoxPlot, "Rain"), "Rain");
    // Box-plot rows run in blocks of nine per series, and row % 9 picks the kind: 9 is the title
    // row of the second block, 11 is kind 2 and 17 is kind 8.
    EXPECT_EQ(MonthlyRowCaption(11, mokBoxPlot, "Rain"), "75-percentile");
    EXPECT_EQ(MonthlyRowCaption(17, mokBoxPlot, "Rain"), "Minimum");
    EXPECT_EQ(MonthlyCellText(s, 14, 2, msMedian, mokBoxPlot), "7.5") << "row kind 5 is the mean of February";
    EXPECT_EQ(MonthlyCellText(s, 9, 2, msMedian, mokBoxPlot), "");
    EXPECT_EQ(MonthlyCellText(s, 0, 12, msMaximum, mokBars), "21");
}

TEST(MonthlyStatistics, VerticalRangeLeavesRoomAboveTheLargestValue)
{
    struct Case
    {
        const char* name;
        std::vector<double> y;
        double maximum, minimum;
    } cases[] = {
        {"positive", {2, 40, 10}, 42, 0},
        {"all negative", {-10, -2, -4}, -1.9, -10},
        {"zero", {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        TChartModel chart;
        TChartSeries s;
        s.x.assign(c.y.size(), 1);
        s.y = c.y;
        chart.AddSeries(&s);
        double hi = 0, lo = 0;
        // The margin is a twentieth of the largest value's size: 40 becomes 42 and -2 becomes
        // -1.9. The lower end is 0 for the positive data and the smallest value, -10, for the
        // negative data.
        MonthlyAxisRange(chart, chart.Left(), false, false, nullptr, hi, lo);
        EXPECT_DOUBLE_EQ(hi, c.maximum) << c.name;
        EXPECT_DOUBLE_EQ(lo, c.minimum) << c.name;
    }
    TChartModel empty;
    double hi = 7, lo = 3;
    MonthlyAxisRange(empty, empty.Left(), false, false, nullptr, hi, lo);
    EXPECT_EQ(hi, 7) << "no series: the range is kept";
    EXPECT_EQ(lo, 3);
    // Boxes sit at 0 to 11 and bars at 1 to 12, so the upper end is 12 here and 13 in the next
    // call.
    MonthlyAxisRange(empty, empty.Bottom(), true, false, nullptr, hi, lo);
    EXPECT_EQ(hi, 12);
    EXPECT_EQ(lo, -1);
    MonthlyAxisRange(empty, empty.Bottom(), false, false, nullptr, hi, lo);
    EXPECT_EQ(hi, 13);
    TWndOutputSeriesGroup first;
    first.SetYMaximum(50);
    first.SetYMinimum(-5);
    MonthlyAxisRange(empty, empty.Left(), false, true, &first, hi, lo);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(lo, -5);
}

TEST(MonthlyStatistics, AxisRulesAndMessages)
{
    struct Case
    {
        const char* name;
        int viewType;
        const char* maxY;
        double minimum, maximum;
    } cases[] = {
        {"tiled with a maximum", vtTiled, "500", 0, 500},
        {"overlaid ignores it", vtOverlaid, "500", 0, 42},
        {"not a number", vtTiled, "lots", 0, 42},
        {"zero", vtTiled, "0", 0, 42},
    };
    for (const Case& c : cases) {
        TChartModel chart;
        // Starting from 5 to 42 makes both effects visible: the minimum becomes 0 in all four
        // cases, while the maximum changes only where the view is tiled and the text is a non-zero
        // number.
        chart.Left().SetRange(5, 42);
        chart.Bottom().SetRange(1, 12);
        ApplyMonthlyAxisRules(chart, c.viewType, c.maxY);
        EXPECT_EQ(chart.Left().minimum, c.minimum) << c.name;
        EXPECT_EQ(chart.Left().maximum, c.maximum) << c.name;
        EXPECT_EQ(chart.Bottom().minimum, 1) << "the horizontal axis is left alone";
    }
    EXPECT_TRUE(LegendShown(vtOverlaid, 2));
    EXPECT_FALSE(LegendShown(vtOverlaid, 1));
    EXPECT_FALSE(LegendShown(vtStacked, 3));

    qy::test::FixedMeasure measure;
    TChartModel chart;
    chart.width = 400;
    chart.height = 300;
    TChartSeries empty, busy, fine;
    empty.title = "Rain";
    empty.colour = 0xFF;
    busy.title = "Runoff";
    busy.x = busy.y = {1, 2};
    fine.x = fine.y = {1};
    // Two of the three give a message: the one without points, and the one reported busy although
    // it has points.
    for (TChartSeries* s : {&empty, &fine, &busy})
        chart.AddSeries(s);
    const auto lines = MonthlyChartMessages(chart, vtOverlaid, [&](const TChartSeries& s) { return &s == &busy; },
                                            measure);
    ASSERT_EQ(lines.size(), 2u);
    // 21 characters, each 6 wide, are centred in 400, which puts x at 137; y is half the height of
    // 300, and the next message follows 10 lower.
    EXPECT_EQ(lines[0], (TChartText{"Rain is not available", (400 - 21 * 6) / 2, 140 + 10, 0xFF}));
    EXPECT_EQ(lines[1].text, "Updating Source-data...");
    EXPECT_EQ(lines[1].y, 160);
}
