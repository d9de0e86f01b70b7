// The probability analysis without a window, on the example project's runs:
// the curves of each selected series at the time step it shows, the ENSO
// split, the settings it keeps and the read-out along a tracked curve.

#include "ExampleRuns.h"
#include "analyses/ProbabilityAnalysisObject.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "core/Formats.h"
#include "data/ArrayObject.h"
#include "data/TimeSeriesTreeObject.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

class ProbabilityObjectTest : public qy::testing::ExampleRunsTest
{
protected:
    // Puts the series at the time step `periodType` (3 daily, 5 monthly, 6
    // yearly), as the time-step buttons do.
    static void ShowStep(const TSeriesList& list, int periodType)
    {
        TTimeSeriesAnalysisObject steps;
        steps.Update(&list, runs->Step(periodType));
    }
    // The values of a series at its current step, leaving out the missing.
    static std::vector<double> PresentValues(TTimeSeriesTreeObject* series)
    {
        const TValueListPtr ys = series->GetValues()->GetCurrentValueListPtr();
        std::vector<double> values;
        for (int k = 0; k < ys->Count(); ++k)
            if (ys->Value(k) != kMissing)
                values.push_back(ys->Value(k));
        return values;
    }
};

// The share of `values` at or above x, counted here afresh.
double Exceeding(const std::vector<double>& values, double x)
{
    const auto c = std::count_if(values.begin(), values.end(), [x](double v) { return v >= x; });
    return 100.0 * static_cast<double>(c) / static_cast<double>(values.size());
}

} // namespace

TEST_F(ProbabilityObjectTest, EachRunsCurveCountsItsValuesAtTheStepShown)
{
    struct Case
    {
        int periodType;
        int intervals;
        int axisType;
    } cases[] = {{3, 10, patValuesOnX}, {5, 25, patValuesOnY}, {6, 4, patValuesOnLogX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodType);
        ShowStep(runs->runoff, c.periodType);
        TProbabilityAnalysisObject object;
        object.SetIntervals(c.intervals);
        object.SetAxisType(c.axisType);
        object.Update(&runs->runoff, {});
        ASSERT_EQ(object.GetOutputObjectCount(), 8);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const TProbDistributionOutputObject& o = *object.GetOutputObject(i);
            TTimeSeriesTreeObject* series = runs->runoff[static_cast<std::size_t>(i)];
            EXPECT_EQ(o.series, series);
            EXPECT_FALSE(o.busy);
            ASSERT_EQ(o.curves.size(), 1u);
            ASSERT_EQ(o.distribution.curves.size(), 1u);
            const TExceedanceCurve& curve = o.distribution.curves.front();
            const std::vector<double> values = PresentValues(series);
            ASSERT_GT(values.size(), 1u);
            EXPECT_EQ(curve.count, static_cast<int>(values.size()));
            EXPECT_EQ(curve.title, SeriesDisplayTitle(series));
            EXPECT_EQ(curve.colour, series->GetSeriesColour());
            // N + 1 points from the smallest value to the largest.
            ASSERT_EQ(curve.values.size(), static_cast<std::size_t>(c.intervals + 1));
            EXPECT_EQ(curve.values.front(), *std::min_element(values.begin(), values.end()));
            EXPECT_EQ(curve.values.back(), *std::max_element(values.begin(), values.end()));
            for (std::size_t k = 0; k < curve.values.size(); ++k)
                EXPECT_NEAR(curve.percents[k], Exceeding(values, curve.values[k]), 1e-9) << k;
            // The chart series carries the points on the chosen axes.
            const TChartSeries& drawn = *o.curves.front();
            ASSERT_EQ(drawn.Count(), c.intervals + 1);
            const bool across = ValuesOnHorizontalAxis(c.axisType);
            EXPECT_EQ(across ? drawn.x[3] : drawn.y[3], curve.values[3]);
            EXPECT_EQ(across ? drawn.y[3] : drawn.x[3], curve.percents[3]);
            EXPECT_EQ(object.CurveOf(&drawn), &curve);
        }
    }
    TChartSeries stranger;
    TProbabilityAnalysisObject none;
    none.Update(nullptr, {});
    EXPECT_EQ(none.GetOutputObjectCount(), 0);
    EXPECT_EQ(none.CurveOf(&stranger), nullptr);
    EXPECT_EQ(TProbabilityAnalysisObject::HeaderLine(3), QStringLiteral("Probability Distribution (Daily Format)"));
}

TEST_F(ProbabilityObjectTest, TheEnsoSplitGivesThreePhaseCurvesThatShareTheYearsValues)
{
    ShowStep(runs->rainfall, 3);
    // A phase by the year: 1, 2, 3 in turn.
    const TEnsoPhaseAt phaseAt = [](double date) {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return y % 3 + 1;
    };
    TProbabilityAnalysisObject object;
    object.SetGroupByENSO(true);
    object.Update(&runs->rainfall, phaseAt);
    ASSERT_EQ(object.GetOutputObjectCount(), 8);
    const TProbDistributionOutputObject& o = *object.GetOutputObject(0);
    ASSERT_EQ(o.curves.size(), 4u);
    const std::vector<TExceedanceCurve>& curves = o.distribution.curves;
    EXPECT_EQ(curves[0].count, static_cast<int>(PresentValues(runs->rainfall[0]).size()));
    EXPECT_EQ(curves[1].count + curves[2].count + curves[3].count, curves[0].count);
    for (int stratum = 0; stratum < 4; ++stratum) {
        EXPECT_EQ(curves[static_cast<std::size_t>(stratum)].stratum, stratum);
        EXPECT_GT(curves[static_cast<std::size_t>(stratum)].count, 0);
    }

    // The ENSO legend goes over a chart that draws a phase curve, only while split.
    TChartModel split, plain;
    split.AddSeries(o.curves[2].get());
    plain.AddSeries(o.curves[0].get());
    EXPECT_TRUE(object.ShowsEnsoLegend(split));
    EXPECT_FALSE(object.ShowsEnsoLegend(plain));

    // Without a phase table there is one curve in the series' colour.
    object.Update(&runs->rainfall, {});
    ASSERT_EQ(object.GetOutputObject(0)->curves.size(), 1u);
    EXPECT_EQ(object.GetOutputObject(0)->distribution.curves[0].colour, runs->rainfall[0]->GetSeriesColour());
}

TEST_F(ProbabilityObjectTest, KeepsItsSettingsUnderItsNameWithinTheirRanges)
{
    QSettings& settings = *runs->settings;
    TProbabilityAnalysisObject object;
    object.SetIntervals(2);
    EXPECT_EQ(object.GetIntervals(), 4);
    object.SetIntervals(500);
    EXPECT_EQ(object.GetIntervals(), 100);
    object.SetAxisType(9);
    EXPECT_EQ(object.GetAxisType(), patValuesOnLogY);
    object.SetIntervals(25);
    object.SetZeroStart(true);
    object.SetGroupByENSO(true);
    object.SetCalcType(pctPercentiles);
    object.WriteSettings(settings, QStringLiteral("ProbabilityObjectTest"));
    object.WriteSettings(settings, QString());

    TProbabilityAnalysisObject again;
    again.ReadSettings(settings, QStringLiteral("ProbabilityObjectTest"));
    EXPECT_EQ(again.Settings(), object.Settings());
    TProbabilityAnalysisObject unnamed;
    unnamed.ReadSettings(settings, QString());
    EXPECT_EQ(unnamed.Settings(), TProbabilityViewSettings{});
}

TEST_F(ProbabilityObjectTest, TheReadOutFollowsTheTrackedCurveUntilItIsEnded)
{
    ShowStep(runs->runoff, 5);
    TProbabilityAnalysisObject object;
    object.Update(&runs->runoff, {});
    TChartSeries& curveSeries = *object.GetOutputObject(1)->curves.front();
    const TExceedanceCurve& curve = *object.CurveOf(&curveSeries);
    TChartModel chart, other;
    chart.plot = {50, 20, 450, 320};
    chart.Bottom().SetRange(curve.values.front(), curve.values.back());
    chart.Left().SetRange(0, 100);
    chart.AddSeries(&curveSeries);

    TChartSeries stranger;
    object.SelectTrackedSeries(&stranger);
    EXPECT_EQ(object.GetTrackedSeries(), nullptr);
    object.SelectTrackedSeries(&curveSeries);
    ASSERT_EQ(object.GetTrackedSeries(), &curveSeries);

    // Over another chart, or outside the plot, nothing is read.
    EXPECT_FALSE(object.TrackingMouseMove(other, 250, 170));
    EXPECT_FALSE(object.TrackingMouseMove(chart, 10, 10));
    EXPECT_FALSE(object.Readout());
    // Halfway across the plot: the value there, and the curve's percentage.
    ASSERT_TRUE(object.TrackingMouseMove(chart, 250, 170));
    ASSERT_TRUE(object.Readout());
    EXPECT_EQ(object.ReadoutChart(), &chart);
    const double middle = (curve.values.front() + curve.values.back()) / 2;
    EXPECT_NEAR(object.Readout()->value, middle, (curve.values.back() - curve.values.front()) / 400);
    EXPECT_EQ(object.Readout()->percent, *ReadPercentAt(curve, object.Readout()->value, patValuesOnX));
    EXPECT_EQ(object.Readout()->texts.front(), curve.title);

    // Ending gives the chart that showed it; a new update drops the read-out
    // but keeps the curve tracked while it is drawn, and none once it is not.
    EXPECT_EQ(object.EndTracking(), &chart);
    EXPECT_EQ(object.GetTrackedSeries(), nullptr);
    EXPECT_FALSE(object.Readout());
    object.SelectTrackedSeries(&curveSeries);
    ASSERT_TRUE(object.TrackingMouseMove(chart, 250, 170));
    object.Update(&runs->runoff, {});
    EXPECT_FALSE(object.Readout());
    EXPECT_EQ(object.GetTrackedSeries(), &curveSeries);
    const TSeriesList one{runs->runoff[0]};
    object.Update(&one, {});
    EXPECT_EQ(object.GetTrackedSeries(), nullptr);
    EXPECT_EQ(object.EndTracking(), nullptr);
}
