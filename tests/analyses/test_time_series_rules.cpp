/*
 * Checks the calculations behind a time-series view by calling them as free functions on plain
 * data, with no window involved. The table checks turn series into a common date range, then into
 * a row count, and then into the date and text of a row. The layer checks work in pixels on a
 * chart axis or chart model built by hand: date labels, year bands, a trend line, messages and
 * baselines. The last rules fit a chosen period to the data and pick which time steps are offered.
 * Dates are day numbers whose fraction is the time of day, so many expected values follow from
 * simple day arithmetic.
 */
#include "analyses/TimeSeriesRules.h"
#include "charts/ChartTestSupport.h"
#include "core/Formats.h"
#include "core/Tools.h"
#include "data/PeriodMath.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(TimeSeriesTable, ASeriesShowsItsOwnDecimals)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        int decimals;
    };
    // The expected counts fit two limits at once: no more decimals than the values need, and about
    // four significant digits of the largest. So 234.56789 gets 1 and 4.5678912 gets 3, while 45.2
    // needs just 1 although its size would allow 2. The float case widens 12.7 to roughly
    // 12.6999998, and that noise must not count as digits.
    const Case cases[] = {
        {"rainfall read to 0.1 mm", {0, 12.7, 3.1, 0, 45.2}, 1},
        {"the same kept in single precision", {0, static_cast<float>(12.7), static_cast<float>(3.1)}, 1},
        {"whole values", {1, 250, 3}, 0},
        {"soil water of many digits", {234.56789123, 198.1234567}, 1},
        {"temperatures of many digits", {-3.14159265, 31.4159265}, 2},
        {"a leaf area index", {0, 1.23456789, 4.5678912}, 3},
        {"small concentrations", {0.000123456, 0.0456789}, 5},
        {"thousands", {1234.5678, 20000.1}, 0},
        {"only missing", {kMissing, kMissing}, 0},
        {"missing does not count", {kMissing, 2.5, 1.25}, 2},
        {"tiny values stop at six", {0.00000123456}, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesDecimals(c.values), c.decimals) << c.name;
}

TEST(TimeSeriesTable, RowsDatesAndCells)
{
    // Monthly series: A from Jan 2000 for 24 months, B from Nov 2000 (10
    // months later) for 6 months with one missing value.
    std::vector<double> aDates, aValues, bDates, bValues;
    for (int i = 0; i < 24; ++i) {
        aDates.push_back(period::EndOfUnit(EncodeDate(2000 + i / 12, i % 12 + 1, 1), ptMonth));
        aValues.push_back(i + 0.5);
    }
    for (int i = 0; i < 6; ++i) {
        // B reuses A's dates 10 to 15, so its values fall on table rows 10 to 15, and the missing
        // one (i == 2) on row 12.
        bDates.push_back(aDates[static_cast<size_t>(10 + i)]);
        bValues.push_back(i == 2 ? kMissing : 100 + i);
    }
    // A table series points at the vectors and is given no copy here, so the vectors must outlive
    // it.
    const TTableSeries a{&aDates, &aValues}, b{&bDates, &bValues};
    TTableSeries busy{&bDates, &bValues, true};
    // B lies wholly inside A's months, so the common range is A's own: 24 month ends, 24 rows.
    const TTableRange range = TableDates({a, b, busy});
    EXPECT_EQ(range.first, aDates.front());
    EXPECT_EQ(range.last, aDates.back());
    const int rows = TableRowCount(range, ptMonth);
    EXPECT_EQ(rows, 24);
    EXPECT_EQ(TableRowCount(range, -1), 0) << "no time step, no rows";
    // A range whose first and last date coincide gives no rows, not one.
    EXPECT_EQ(TableRowCount({5, 5}, ptDay), 0);

    // Rows count from 0, so row 13 after January 2000 is February 2001. The step also picks the
    // format: month and year, full date, year alone, or date with time.
    EXPECT_EQ(TableRowDate(range.first, 13, ptMonth), "02/2001");
    EXPECT_EQ(TableRowDate(EncodeDate(2001, 1, 1), 2, ptDay), "03/01/2001");
    EXPECT_EQ(TableRowDate(EncodeDate(2001, 1, 1), 2, ptYear), "2003");
    // The added 0.5 is noon, so one hourly step later reads 13.
    EXPECT_EQ(TableRowDate(EncodeDate(2001, 1, 1) + 0.5, 1, ptHour), "01/01/2001 13::00::00");

    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(TableCellText(b, range.first, row, ptMonth), "") << "before its first date: row " << row;
    EXPECT_EQ(TableCellText(b, range.first, 10, ptMonth), "100");
    EXPECT_EQ(TableCellText(b, range.first, 12, ptMonth), "") << "missing";
    EXPECT_EQ(TableCellText(b, range.first, 16, ptMonth), "") << "after its last value";
    EXPECT_EQ(TableCellText(a, range.first, 3, ptMonth), "3.5");
    // Row 10 holds 100 in the same data, but a busy series shows blank cells.
    EXPECT_EQ(TableCellText(busy, range.first, 10, ptMonth), "");

    // With the series' own decimals every cell of a column has as many.
    TTableSeries fixed{&aDates, &aValues};
    fixed.decimals = 2;
    EXPECT_EQ(TableCellText(fixed, range.first, 3, ptMonth), "3.50");
    fixed.decimals = 0;
    EXPECT_EQ(TableCellText(fixed, range.first, 3, ptMonth), "4") << "half away from zero";

    // The last argument is the row count. Results are tested both as a row number and as true or
    // false, since a date at the end of the table or far before it has no top row.
    EXPECT_EQ(TableTopRow(range, aDates[5], ptMonth, rows), 5);
    EXPECT_FALSE(TableTopRow(range, aDates.back(), ptMonth, rows)) << "at the last date";
    EXPECT_FALSE(TableTopRow(range, -999999, ptMonth, rows));
    // The top row's date, counted in steps, finds its row again, and a
    // daily top row finds the month it falls in.
    EXPECT_EQ(TableTopDate(range.first, 5, ptMonth), range.first + 5 * 30.4375);
    // A month counts as 30.4375 days (365.25 / 12), so dates found this way drift from the real
    // month ends. Five steps are 152.1875 days, and dividing by the same length gives row 5 back.
    EXPECT_EQ(TableTopRow(range, TableTopDate(range.first, 5, ptMonth), ptMonth, rows), 5);
    EXPECT_EQ(TableTopDate(range.first, 3, ptWeek), range.first + 21);
    // 400 days / 30.4375 is about 13.14, hence row 13. In the next check six hours are a quarter
    // of a day, hence row 0.
    EXPECT_EQ(TableTopRow(range, TableTopDate(range.first, 400, ptDay), ptMonth, rows), 13);
    EXPECT_EQ(TableTopRow(range, TableTopDate(range.first, 6, ptHour), ptDay, 800), 0);

    EXPECT_EQ(TimeSeriesHeaderLine(ptDay), "Time Series (Daily Format)");
    EXPECT_EQ(ProductTimeSeriesHeaderLine(ptMonth), "Montly Time-series");
    EXPECT_EQ(TimeSeriesHeaderLine(-1), "");
}

TEST(TimeSeriesLayers, DateLabelsMessagesAndCaptions)
{
    const double d = EncodeDate(2003, 4, 7);
    struct Case
    {
        double months;
        // The label depends on the length of the visible range, passed as 0 to that many days.
        // Below 13 months it is the full date, from 13 months the month and year, and at 121
        // months the year alone.
        const char* label;
    } cases[] = {{12, "07/04/2003"}, {12.99, "07/04/2003"}, {13, "04/2003"}, {120.5, "04/2003"}, {121, "2003"}};
    for (const Case& c : cases)
        EXPECT_EQ(DateAxisLabel(d, 0, c.months * 30.4375), c.label) << c.months;
    // The run's days end a millisecond before midnight: the label is still
    // of their day; the last half millisecond of a year rounds into the next.
    const double lastOfYear = EncodeDate(1999, 12, 31);
    EXPECT_EQ(DateAxisLabel(lastOfYear + 86399999.0 / 86400000.0, 0, 121 * 30.4375), "1999");
    EXPECT_EQ(DateAxisLabel(lastOfYear + 86399999.0 / 86400000.0, 0, 13 * 30.4375), "12/1999");
    // 0.0000000001 of a day is about 9 microseconds, well inside the half millisecond that rounds
    // up to 1 January 2000.
    EXPECT_EQ(DateAxisLabel(lastOfYear + 0.9999999999, 0, 121 * 30.4375), "2000");
    EXPECT_EQ(DateAxisLabel(EncodeDate(1905, 1, 1), 0, 121 * 30.4375), "1905");

    EXPECT_EQ(MessagePrefix(ptDay), "Daily ");
    EXPECT_EQ(MessagePrefix(ptMonth), "Monthly ");
    EXPECT_EQ(MessagePrefix(ptYear), "Yearly ");
    EXPECT_EQ(MessagePrefix(ptHour), "Sub-daily ");
    EXPECT_EQ(MessagePrefix(-1), "");
    EXPECT_EQ(UnderlayCaption(8), "Underlay: Boxplot");
    EXPECT_EQ(UnderlayCaption(9), "");
}

TEST(TimeSeriesLayers, YearBands)
{
    TChartAxis bottom;
    bottom.horizontal = true;
    bottom.SetRange(EncodeDate(2001, 1, 1), EncodeDate(2004, 12, 31));
    const TPixelRect plot{10, 0, 1470, 300}; // one pixel a day

    // Scheme 0 needs no phase function: it makes one band per calendar year, 2001 to 2004, and
    // fills the even years.
    const std::vector<TYearBand> stripes = YearBands(0, bottom, plot, nullptr);
    ASSERT_EQ(stripes.size(), 4u);
    for (const TYearBand& b : stripes) {
        EXPECT_EQ(b.filled, b.year % 2 == 0) << b.year;
        // Colours keep red in the lowest byte, as the grey formula below shows, so this is a pale
        // yellow and 0x0000FF further down is red.
        EXPECT_EQ(b.colour, 0x80FFFFu);
        // The label reads on its band and on the white between the bands.
        EXPECT_EQ(b.labelColour, DarkenColor(0x80FFFF, 0.55)) << b.year;
        // Grey level as the toolkit weighs it: (11 red + 16 green + 5 blue) / 32.
        const auto grey = [](TColor c) { return (11 * int(c & 0xFF) + 16 * int((c >> 8) & 0xFF) + 5 * int((c >> 16) & 0xFF)) / 32; };
        // The band's grey level is (11 * 255 + 16 * 255 + 5 * 128) / 32 = 235, so the label must
        // stay below 117.
        EXPECT_LT(grey(b.labelColour), grey(0x80FFFF) / 2) << b.year;
    }
    EXPECT_EQ(stripes[0].left, plot.left) << "the first band starts at the plot edge";
    EXPECT_EQ(stripes[3].right, plot.right);
    EXPECT_DOUBLE_EQ(stripes[1].left, bottom.ValueToPixel(EncodeDate(2002, 1, 1), plot));

    // ENSO years from 1 April, coloured by the phase of June of their first year.
    const TPhaseAt phase = [](double date) {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return y == 2001 ? 1 : y == 2002 ? 2 : y == 2003 ? 3 : 0;
    };
    const std::vector<TYearBand> enso = YearBands(2, bottom, plot, phase);
    // The axis starts in January 2001, which still belongs to the year begun in April 2000, so
    // four calendar years touch five bands.
    ASSERT_EQ(enso.size(), 5u) << "2000-01 to 2004-05";
    EXPECT_EQ(enso[0].year, 2000);
    EXPECT_EQ(enso[0].colour, 0xFFFFFFu) << "unknown phase: white";
    EXPECT_EQ(enso[1].colour, LightenColor(0x0000FF, 0.8));
    EXPECT_EQ(enso[1].start, EncodeDate(2001, 4, 1));
    EXPECT_EQ(enso[2].colour, LightenColor(0xFF0000, 0.8));
    EXPECT_EQ(enso[3].colour, LightenColor(0xC0C0C0, 0.8));
    for (const TYearBand& b : enso)
        EXPECT_TRUE(b.filled);
    EXPECT_EQ(YearBands(4, bottom, plot, phase)[2].colour, 0xFFFFFFu) << "El Nino scheme: La Nina year white";
    // Scheme 3 lightens the phase colour a second time, by 0.5 on top of the 0.8.
    EXPECT_EQ(YearBands(3, bottom, plot, phase)[1].colour, LightenColor(LightenColor(0x0000FF, 0.8), 0.5));
    EXPECT_EQ(YearBands(2, bottom, plot, nullptr)[1].colour, 0xFFFFFFu) << "no phase table";
}

TEST(TimeSeriesLayers, TrendOverTheVisibleRange)
{
    TScatterValues scratch;
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(100 + i + 0.9); // whole days 100..119
        y.push_back(i == 5 ? kMissing : 2 * (100 + i) + 3);
    }
    // Dates are cut to whole days before both the range test and the fit. Day 112.9 therefore
    // still counts as 112, and the intercept is 3; with the fractions kept it would come out as
    // 1.2.
    const auto t = TrendOverRange(x, y, 104, 112, scratch);
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->slope, 2, 1e-9);
    EXPECT_NEAR(t->intercept, 3, 1e-6);
    EXPECT_EQ(t->x1, 104);
    // The line ends at day 112: 2 * 112 + 3 = 227.
    EXPECT_NEAR(t->y2, 227, 1e-6);
    EXPECT_EQ(scratch.GetCount(), 8) << "days 104..112 less the missing one";

    EXPECT_FALSE(TrendOverRange(x, y, 100, 100, scratch)) << "one point draws no line";
    // Three different times, but all cut to day 7, which leaves no spread in x to fit a slope to.
    const std::vector<double> sameDay = {7.1, 7.5, 7.9};
    EXPECT_FALSE(TrendOverRange(sameDay, {1, 2, 3}, 0, 10, scratch)) << "all on one date";
}

TEST(TimeSeriesPeriod, PeriodBarAndOfferedSteps)
{
    struct Case
    {
        const char* name;
        TPeriod period;
        TPeriod expected;
    } cases[] = {
        {"first data: the whole range", {0, 0}, {100, 900}},
        {"inside: kept", {200, 300}, {200, 300}},
        {"start before the data", {50, 300}, {100, 300}},
        {"end after the data", {200, 990}, {200, 900}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPeriodToData(c.period, 100, 900), c.expected) << c.name;

    EXPECT_EQ(FinestStoredPeriodType({{ptMonth}, {ptDay}, {ptHour, true}}), ptDay) << "busy series do not count";
    EXPECT_EQ(FinestStoredPeriodType({{ptDay, true}, {ptMonth}}), ptMonth) << "a busy first series counts as yearly";
    EXPECT_EQ(FinestStoredPeriodType({{-1}}), ptYear);

    // Hourly, daily, hidden weekly, monthly, yearly.
    const std::vector<TStepDefinition> definitions = {
        {ptHour}, {ptDay}, {ptWeek, true}, {ptMonth}, {ptYear}};
    const TOfferedSteps daily = OfferedSteps(definitions, ptDay, 0, false);
    // The results are indexes into the definitions, not positions among the offered steps, and so
    // is the current step.
    EXPECT_EQ(daily.definitions, (std::vector<int>{1, 3, 4})) << "nothing finer, nothing hidden";
    EXPECT_EQ(daily.current, 1) << "a current step finer than the data gives way to the first offered";
    EXPECT_EQ(daily.panelWidth, 3 * 32 + 75);
    EXPECT_EQ(OfferedSteps(definitions, ptDay, 3, true).current, 3);
    // The flag widens the panel by one more 32-pixel place, from 171 to 203, without changing the
    // current step.
    EXPECT_EQ(OfferedSteps(definitions, ptDay, 3, true).panelWidth, 4 * 32 + 75);
    EXPECT_EQ(OfferedSteps(definitions, ptDay, -1, false).current, 1);
}

TEST(TimeSeriesLayers, MessagesNamesAndBaselines)
{
    qy::test::FixedMeasure measure;
    TChartModel chart;
    chart.width = 500;
    chart.height = 400;
    chart.plot = {50, 0, 450, 400};
    chart.AddCustomAxis(0);
    chart.AddCustomAxis(0);
    TChartAxis& upper = chart.Axis(kStandardAxisCount);
    TChartAxis& lower = chart.Axis(kStandardAxisCount + 1);
    // Axis positions are percentages of the plot height. On 400 pixels the upper band covers 10 to
    // 200 and the lower one 210 to 400.
    upper.startPosition = 2.5, upper.endPosition = 50, upper.SetRange(-10, 30);
    lower.startPosition = 52.5, lower.endPosition = 100, lower.SetRange(0, 10);
    TChartSeries rain, flow;
    rain.title = "Rain";
    rain.x = rain.y = {1, 2};
    rain.verticalAxis = kStandardAxisCount;
    flow.title = "Flow";
    flow.verticalAxis = kStandardAxisCount + 1;
    chart.AddSeries(&rain);
    chart.AddSeries(&flow);
    const TSeriesStateOf state = [](const TChartSeries& s) { return TSeriesState{false, s.title + " (mm)"}; };

    const TChartMessages stacked = TimeSeriesChartMessages(chart, vtStacked, ptDay, state, measure);
    ASSERT_EQ(stacked.texts.size(), 2u);
    EXPECT_EQ(stacked.texts[0].text, "Rain (mm)") << "names on the bands of the stacked view";
    // Flow has no points yet, so its band gets a message built from the step's prefix and the
    // series title, not from the name the state function returns.
    EXPECT_EQ(stacked.texts[1].text, "Daily Flow is not available");
    EXPECT_EQ(stacked.texts[1].y, (210 + 400 - 10) / 2) << "centred on its band";
    EXPECT_TRUE(stacked.ended);

    // The chart was given a pointer to this series, so the new point shows without adding it
    // again.
    flow.x = flow.y = {3};
    const TChartMessages overlaid = TimeSeriesChartMessages(chart, vtOverlaid, ptDay, state, measure);
    EXPECT_TRUE(overlaid.texts.empty());
    EXPECT_FALSE(overlaid.ended);
    const TSeriesStateOf busy = [](const TChartSeries&) { return TSeriesState{true, ""}; };
    const TChartMessages updating = TimeSeriesChartMessages(chart, vtOverlaid, ptDay, busy, measure);
    // Both series report busy, yet there is a single message, centred on the whole plot and not on
    // a band.
    ASSERT_EQ(updating.texts.size(), 1u) << "the first message ends the drawing";
    EXPECT_EQ(updating.texts[0].text, "Updating time-series...");
    EXPECT_EQ(updating.texts[0].y, (400 - 20) / 2 + 10);

    // The upper band (pixels 10..200, values -10..30) has its bottom at 200 and
    // its zero at 152.5; the lower band's bottom is the plot's own edge.
    EXPECT_EQ(StackBaselines(chart), (std::vector<TBaseline>{{200, false}, {153, true}}));
}
