/*
 * Checks the curves that show how often a series reaches a value. CalculateDistribution takes
 * values and dates paired by index, leaves out missing values, spaces points up to the largest
 * value and gives each a percentage; with ENSO grouping and a phase function it adds a curve per
 * phase. A curve then fills a chart series or is read off between its points by ReadPercentAt.
 * Both take the axis type, which decides the side the values are on and whether it is logarithmic.
 */
#include "analyses/ProbabilityDistribution.h"
#include "charts/ChartSeries.h"
#include "core/Formats.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

using namespace qy;

TEST(ProbabilityDistribution, ExceedancePoints)
{
    const std::vector<double> values = {3, 1, kMissing, 5, 2, 4};
    // One date per value is needed; zeros will do here, as no phase function is passed to look at
    // them.
    const std::vector<double> dates(values.size(), 0);
    struct Case
    {
        bool zeroStart;
        std::vector<double> points;
    } cases[] = {{false, {1, 2, 3, 4, 5}}, {true, {0, 1.25, 2.5, 3.75, 5}}};
    for (const Case& c : cases) {
        TDistributionSettings settings;
        // Four intervals give five points. From 1 to 5 the step is 1, and from 0 it is 5 / 4 =
        // 1.25.
        settings.intervals = 4;
        settings.zeroStart = c.zeroStart;
        const TDistribution d = CalculateDistribution(values, dates, settings, "Runoff", 0x123456, nullptr);
        ASSERT_EQ(d.curves.size(), 1u);
        const TExceedanceCurve& curve = d.curves[0];
        EXPECT_EQ(curve.values, c.points);
        // The count takes values at or above the point, so the maximum still has one of five, 20
        // %, and not 0. Both cases agree because, for example, 2 and 1.25 are reached by the same
        // four values.
        EXPECT_EQ(curve.percents, (std::vector<double>{100, 80, 60, 40, 20}));
        EXPECT_EQ(curve.colour, 0x123456u) << "one curve takes the series' colour";
        EXPECT_EQ(curve.penWidth, 2);
        EXPECT_EQ(curve.title, "Runoff");
    }

    // The last point is the maximum exactly, however the steps add up.
    const std::vector<double> points = ExceedancePoints(100, false, 0.1, 0.7);
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.back(), 0.7);
    EXPECT_EQ(points.front(), 0.1);

    // 4 does exceed 1, but fewer than two values give 0 instead of a real percentage.
    EXPECT_EQ(PercentExceeding({4}, 1), 0) << "one value gives 0 %";
    EXPECT_EQ(PercentExceeding({}, 1), 0);
    // With both values missing there is still one curve, with a range of 0 to 0, so curves[0] can
    // be read.
    const TDistribution missing =
        CalculateDistribution({kMissing, kMissing}, {0, 0}, TDistributionSettings{}, "x", 0, nullptr);
    EXPECT_EQ(missing.minimum, 0);
    EXPECT_EQ(missing.maximum, 0);
    for (double p : missing.curves[0].percents)
        EXPECT_EQ(p, 0);
}

TEST(ProbabilityDistribution, EnsoStrata)
{
    // Dates 1..6; phase by date: 1, 2, 3, 1, 0 (outside the table), 2.
    const std::vector<double> dates = {1, 2, 3, 4, 5, 6};
    const std::vector<double> values = {10, 20, 30, 40, 50, 60};
    const TEnsoPhaseAt phase = [](double d) {
        // The table is indexed by the date itself; slot 0 is filler because the dates start at 1.
        return std::array<int, 7>{0, 1, 2, 3, 1, 0, 2}[static_cast<size_t>(d)];
    };
    TDistributionSettings settings;
    settings.intervals = 5;
    settings.groupByEnso = true;
    const TDistribution d = CalculateDistribution(values, dates, settings, "Rain", 0x00FF00, phase);
    // The curve for all years comes first, then phases 1, 2 and 3 in order.
    ASSERT_EQ(d.curves.size(), 4u);
    EXPECT_EQ(d.curves[0].colour, 0u) << "all years in black";
    EXPECT_EQ(d.curves[1].title, "Rain(El Nino)");
    EXPECT_EQ(d.curves[1].colour, 0x0000FFu);
    EXPECT_EQ(d.curves[2].title, "Rain(La Nina)");
    EXPECT_EQ(d.curves[3].title, "Rain(Neutral)");
    // Points 10, 20, ..., 60. El Nino holds 10 and 40: at 20, one of two.
    EXPECT_EQ(d.curves[1].percents[1], 50);
    EXPECT_EQ(d.curves[3].percents[0], 0) << "a single neutral value gives 0 %";
    // Two of six values reach 50, namely 50 and 60; the 50 falls on date 5, whose phase is 0.
    EXPECT_EQ(d.curves[0].percents[4], 100.0 * 2 / 6) << "the value outside the table counts for all years";

    // The settings still ask for groups; the null phase function alone turns them off.
    const TDistribution none = CalculateDistribution(values, dates, settings, "Rain", 0x00FF00, nullptr);
    ASSERT_EQ(none.curves.size(), 1u) << "no phase table, no strata";
    EXPECT_EQ(none.curves[0].colour, 0x00FF00u);
}

TEST(ProbabilityDistribution, GroupAxesAndSeries)
{
    struct Case
    {
        int axisType;
        bool zeroStart;
        bool logX, logY;
        bool autoValueMinimum;
        double valueMinimum;
    } cases[] = {
        {patValuesOnX, false, false, false, true, 0},
        {patValuesOnY, true, false, false, false, 0},
        {patValuesOnLogX, true, true, false, false, 1},
        {patValuesOnLogY, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        TWndOutputSeriesGroup g;
        ConfigureProbabilityAxes(g, c.axisType, c.zeroStart);
        SCOPED_TRACE(c.axisType);
        EXPECT_EQ(g.GetLogarithmicX(), c.logX);
        EXPECT_EQ(g.GetLogarithmicY(), c.logY);
        const bool onX = ValuesOnHorizontalAxis(c.axisType);
        EXPECT_EQ(onX ? g.GetYMaximum() : g.GetXMaximum(), 100) << "the percent axis is fixed";
        EXPECT_FALSE(onX ? g.GetAutoYMinimum() : g.GetAutoXMinimum());
        EXPECT_TRUE(onX ? g.GetAutoXMaximum() : g.GetAutoYMaximum());
        EXPECT_EQ(onX ? g.GetAutoXMinimum() : g.GetAutoYMinimum(), c.autoValueMinimum);
        // A zero start fixes the value axis at 0 when it is linear but at 1 when it is
        // logarithmic, as 0 has no logarithm. An automatic minimum has no number to check.
        if (!c.autoValueMinimum) {
            EXPECT_EQ(onX ? g.GetXMinimum() : g.GetYMinimum(), c.valueMinimum);
        }
    }
    TExceedanceCurve curve;
    curve.values = {1, 2};
    curve.percents = {100, 50};
    TChartSeries s;
    curve.FillSeries(s, patValuesOnY);
    EXPECT_EQ(s.x, curve.percents) << "values on the vertical axis: (percent, value)";
    EXPECT_EQ(s.y, curve.values);
    EXPECT_EQ(ProbabilityHeaderLine(5), "Probability Distribution (Monthly Format)");
    EXPECT_EQ(ProbabilityHeaderLine(9), "");
}

TEST(ProbabilityDistribution, ReadOutAlongACurve)
{
    TExceedanceCurve curve;
    // Decades make the two scales differ. On a linear axis 55 is halfway from 10 to 100 and reads
    // (60 + 30) / 2 = 45; on a logarithmic one the square root of 10 is halfway from 1 to 10 and
    // reads (100 + 60) / 2 = 80.
    curve.values = {1, 10, 100, 1000};
    curve.percents = {100, 60, 30, 0};
    struct Case
    {
        const char* name;
        int axisType;
        double v;
        std::optional<double> expected;
    } cases[] = {
        {"at a point", patValuesOnX, 10, 60},
        {"between points", patValuesOnX, 55, 45},
        {"below the first point", patValuesOnX, 0.5, 100},
        {"above the last point clamps to it", patValuesOnX, 5000, 0},
        {"logarithmic: halfway in the logarithm", patValuesOnLogX, std::sqrt(10.0), 80},
        {"logarithmic, non-positive value: no read-out", patValuesOnLogY, 0, std::nullopt},
        {"logarithmic, negative value", patValuesOnLogX, -3, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> p = ReadPercentAt(curve, c.v, c.axisType);
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.name;
        if (p) {
            EXPECT_NEAR(*p, *c.expected, 1e-9) << c.name;
        }
    }
    TExceedanceCurve withZero;
    withZero.values = {0, 10};
    withZero.percents = {100, 0};
    // 5 has a logarithm, but the point at 0 before it has none, so there is nothing to interpolate
    // from.
    EXPECT_FALSE(ReadPercentAt(withZero, 5, patValuesOnLogX)) << "a neighbour at 0 on a log axis";
    EXPECT_FALSE(ReadPercentAt(TExceedanceCurve{}, 5, patValuesOnX));
}

TEST(ProbabilityDistribution, CalculationTypes)
{
    // Arcsine spacing puts point j of 4 at the squared sine of j * pi / 8 along the range: about
    // 0, 14.6, 50, 85.4 and 100 for a range of 0 to 100. Four of the six values reach 14.6, hence
    // 400 / 6.
    const double s1 = std::pow(std::sin(M_PI / 8), 2), s3 = std::pow(std::sin(3 * M_PI / 8), 2);
    struct Case
    {
        const char* name;
        int calcType;
        bool zeroStart;
        std::vector<double> values;
        // Log spacing from 0 keeps 0 as the first point and spreads the other four over 1 to
        // 10000, in three steps of 4 / 3 decades.
        std::vector<double> points;
        std::vector<double> percents;
    } cases[] = {
        {"equal spacing", pctEqualSpacing, false, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {100, 80, 60, 40, 20}},
        {"log spacing: decades", pctLogSpacing, false, {1, 10, 100, 1000, 10000},
         {1, 10, 100, 1000, 10000}, {100, 80, 60, 40, 20}},
        {"log spacing from 0: the steps start at the smallest positive value", pctLogSpacing, true,
         {1, 10, 100, 1000, 10000}, {0, 1, std::pow(10.0, 4.0 / 3), std::pow(10.0, 8.0 / 3), 10000},
         {100, 100, 60, 40, 20}},
        {"log spacing without a positive range falls back to equal spacing", pctLogSpacing, false,
         {-4, -3, -2, -1, 0}, {-4, -3, -2, -1, 0}, {100, 80, 60, 40, 20}},
        {"arcsine spacing: close together near both ends", pctArcsineSpacing, false, {0, 10, 20, 50, 90, 100},
         {0, 100 * s1, 50, 100 * s3, 100}, {100, 400.0 / 6, 50, 200.0 / 6, 100.0 / 6}},
        {"percentiles count the values at or below", pctPercentiles, false, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},
         {20, 40, 60, 80, 100}},
        {"an unknown type spaces equally", 7, false, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {100, 80, 60, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDistributionSettings settings;
        settings.intervals = 4;
        settings.zeroStart = c.zeroStart;
        settings.calcType = c.calcType;
        const std::vector<double> dates(c.values.size(), 0);
        const TDistribution d = CalculateDistribution(c.values, dates, settings, "Rain", 0, nullptr);
        const TExceedanceCurve& curve = d.curves.at(0);
        ASSERT_EQ(curve.values.size(), 5u);
        for (size_t j = 0; j < 5; ++j) {
            // The tolerance grows with the point, to 1e-5 at 10000, but stays at 1e-9 for small
            // ones, so an expected 0 can be compared too.
            EXPECT_NEAR(curve.values[j], c.points[j], 1e-9 * std::max(1.0, std::abs(c.points[j]))) << j;
            EXPECT_NEAR(curve.percents[j], c.percents[j], 1e-9) << j;
        }
        EXPECT_EQ(curve.values.back(), c.values.back()) << "the last point is the maximum exactly";
    }

    // A percentile curve rises: it is read off between its points like any other.
    TDistributionSettings settings;
    settings.intervals = 4;
    settings.calcType = pctPercentiles;
    const TDistribution d = CalculateDistribution({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, settings, "Rain", 0, nullptr);
    // 2.5 lies halfway between the points 2 at 40 % and 3 at 60 %. The -1 makes a missing read-out
    // fail the check instead of dereferencing an empty optional.
    EXPECT_NEAR(ReadPercentAt(d.curves[0], 2.5, patValuesOnX).value_or(-1), 50, 1e-9);
    // Percentiles count from below and log spacing from above, so the axis title has to change
    // with the type.
    EXPECT_EQ(ProbabilityPercentAxisTitle(pctPercentiles), "Percentile Level (%)");
    EXPECT_EQ(ProbabilityPercentAxisTitle(pctLogSpacing), "Probability of Exceedence (%)");
}
