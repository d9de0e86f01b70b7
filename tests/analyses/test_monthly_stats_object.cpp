// The monthly-statistics analysis without a window, on the example project's
// runs: each run's statistics by calendar month, the active series only, the
// table's rows in bars and in box plots, and the settings it keeps.

#include "ExampleRuns.h"
#include "analyses/MonthlyStatsAnalysisObject.h"
#include "analyses/TimeSeriesAnalysisObject.h"
#include "core/Formats.h"
#include "data/ArrayObject.h"
#include "data/TimeSeriesTreeObject.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace qy;

namespace {

class MonthlyStatsObjectTest : public qy::testing::ExampleRunsTest
{
protected:
    // The runs are reached from a static method, so they are not tied to one test object, and what
    // a test changes on a series can outlast that test's own locals.
    static TDataDefinition* Monthly() { return runs->pm->GetDataDefinitionManager()->GetMonthlyDefinition(); }
};

// The values of each calendar month of a series at its current (monthly)
// step, counted here afresh.
std::array<std::vector<double>, 12> ByMonth(TTimeSeriesTreeObject* series)
{
    // Slot 0 is January. The lists are read at whichever step the series now shows, so an Update
    // with the monthly definition has to come first.
    std::array<std::vector<double>, 12> months;
    const TValueListPtr xs = series->GetDates()->GetCurrentValueListPtr();
    const TValueListPtr ys = series->GetValues()->GetCurrentValueListPtr();
    // Dates and values are paired by index up to the shorter list, so neither is read past its
    // end.
    for (int k = 0; k < std::min(xs->Count(), ys->Count()); ++k) {
        if (ys->Value(k) == kMissing)
            continue;
        int y = 0, m = 0, d = 0;
        DecodeDate(xs->Value(k), y, m, d);
        months[static_cast<std::size_t>(m - 1)].push_back(ys->Value(k));
    }
    return months;
}

} // namespace

// Takes the object through its order of use: Update computes the statistics, SetStatisticType
// picks one of them, and FillCharts puts that one into the chart series.
TEST_F(MonthlyStatsObjectTest, EachRunsStatisticsSummariseItsCalendarMonths)
{
    TMonthlyStatsAnalysisObject object;
    object.Update(&runs->rainfall, Monthly(), false, true);
    ASSERT_EQ(object.StatsObjects().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TStatsObject& o = *object.StatsObjects()[i];
        TTimeSeriesTreeObject* series = runs->rainfall[i];
        EXPECT_EQ(o.series, series);
        EXPECT_FALSE(o.busy);
        EXPECT_EQ(o.title, SeriesDisplayTitle(series));
        // After the update the series is at the monthly step, which ByMonth relies on.
        EXPECT_EQ(series->GetDefinition(), Monthly());
        const auto months = ByMonth(series);
        for (std::size_t m = 0; m < 12; ++m) {
            SCOPED_TRACE(m);
            const std::vector<double>& v = months[m];
            // This has to be an ASSERT: for an empty vector max_element and min_element return the
            // end, which the lines below would dereference.
            ASSERT_GE(v.size(), 29u) << "thirty years of each month";
            EXPECT_DOUBLE_EQ(o.stats.maximum[m], *std::max_element(v.begin(), v.end()));
            EXPECT_DOUBLE_EQ(o.stats.minimum[m], *std::min_element(v.begin(), v.end()));
            // The mean gets a tolerance because the way the additions are done can change its last
            // digits, while the extremes are themselves members of the data.
            EXPECT_NEAR(o.stats.mean[m], std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()),
                        1e-9);
            EXPECT_LE(o.stats.p25[m], o.stats.median[m]);
            EXPECT_LE(o.stats.median[m], o.stats.p75[m]);
        }
    }
    // The chosen statistic goes into each chart series: twelve bars.
    object.SetStatisticType(msMaximum);
    object.FillCharts();
    const TStatsObject& first = *object.StatsObjects()[0];
    EXPECT_EQ(first.chart.kind, TSeriesKind::Bar);
    // No new Update was needed after the choice, since stats already held the maximum.
    EXPECT_EQ(first.chart.y, std::vector<double>(first.stats.maximum.begin(), first.stats.maximum.end()));
    EXPECT_EQ(first.chart.colour, runs->rainfall[0]->GetSeriesColour());
    EXPECT_EQ(object.HeaderLine(), MonthlyHeaderLine(msMaximum, mokBars));
    EXPECT_FALSE(object.IsBusy(first.chart));

    // A null list removes the objects, so the reference "first" must not be used from here on.
    object.Update(nullptr, Monthly(), false, true);
    EXPECT_TRUE(object.StatsObjects().empty());
    EXPECT_EQ(object.TableRowCount(), 0);
}

TEST_F(MonthlyStatsObjectTest, OnlyTheActiveSeriesWhenAskedAndZerosWithoutAMonthlyStep)
{
    TSeriesList two{runs->rainfall[0], runs->runoff[1]};
    runs->rainfall[0]->SetActive(false);
    TMonthlyStatsAnalysisObject object;
    // With the third argument true the inactive rainfall series is left out, and one object
    // remains, for the runoff.
    object.Update(&two, Monthly(), true, false);
    // Restored before the first ASSERT, because a failing ASSERT leaves the function at once and
    // the series would stay inactive.
    runs->rainfall[0]->SetActive(true);
    ASSERT_EQ(object.StatsObjects().size(), 1u);
    EXPECT_EQ(object.StatsObjects()[0]->series, runs->runoff[1]);

    object.Update(&two, nullptr, false, true);
    ASSERT_EQ(object.StatsObjects().size(), 2u);
    // Without a monthly definition both series still get an object, whose maximum is zero in all
    // twelve months.
    for (const auto& o : object.StatsObjects())
        EXPECT_EQ(o->stats.maximum, TMonthValues{});
}

TEST_F(MonthlyStatsObjectTest, TheTableHasARowPerSeriesOrNineForBoxPlots)
{
    const TSeriesList two{runs->rainfall[2], runs->runoff[2]};
    TMonthlyStatsAnalysisObject object;
    object.SetStatisticType(msMean);
    object.Update(&two, Monthly(), false, true);
    EXPECT_EQ(object.TableColumnCount(), 13);
    EXPECT_EQ(TMonthlyStatsAnalysisObject::HeaderText(0), QStringLiteral("Data"));
    EXPECT_EQ(TMonthlyStatsAnalysisObject::HeaderText(1), QStringLiteral("Jan"));
    EXPECT_EQ(TMonthlyStatsAnalysisObject::HeaderText(12), QStringLiteral("Dec"));
    EXPECT_TRUE(TMonthlyStatsAnalysisObject::HeaderText(13).isEmpty());
    ASSERT_EQ(object.TableRowCount(), 2);
    EXPECT_EQ(object.RowCaption(1), object.StatsObjects()[1]->title);
    const TMonthlyStatistics& runoff = object.StatsObjects()[1]->stats;
    // CellText takes the column and then the row, MonthlyCellText the row and then the column;
    // both ask here for July of the second series.
    EXPECT_EQ(object.CellText(7, 1), MonthlyCellText(runoff, 1, 7, msMean, mokBars));
    EXPECT_FALSE(object.CellText(7, 1).isEmpty());
    EXPECT_TRUE(object.CellText(0, 1).isEmpty());
    EXPECT_TRUE(object.CellText(7, 2).isEmpty());
    EXPECT_TRUE(object.RowCaption(2).isEmpty());

    // Box plots: the objects are made anew as boxes, nine rows a series.
    object.SetSeriesOutputType(mokBoxPlot);
    object.Update(&two, Monthly(), false, true);
    ASSERT_EQ(object.StatsObjects().size(), 2u);
    EXPECT_EQ(object.StatsObjects()[0]->chart.kind, TSeriesKind::Box);
    // Two series of nine rows each. Row 9 opens the second block with its title; row 10 is kind 1,
    // whose caption does not depend on the title, so an empty one is passed below.
    EXPECT_EQ(object.TableRowCount(), 18);
    EXPECT_EQ(object.RowCaption(9), object.StatsObjects()[1]->title);
    EXPECT_EQ(object.RowCaption(10), MonthlyRowCaption(10, mokBoxPlot, QString()));
    // The runoff's statistics now belong to the new box object.
    const TMonthlyStatistics& boxRunoff = object.StatsObjects()[1]->stats;
    EXPECT_EQ(object.CellText(3, 10), MonthlyCellText(boxRunoff, 10, 3, msMean, mokBoxPlot));
    // The same kind again keeps the objects.
    const TStatsObject* before = object.StatsObjects()[0].get();
    object.Update(&two, Monthly(), false, true);
    // Compared by address: whoever holds a pointer to a chart series inside these objects depends
    // on their not being rebuilt when the kind is unchanged.
    EXPECT_EQ(object.StatsObjects()[0].get(), before);
}

TEST_F(MonthlyStatsObjectTest, KeepsItsSettingsUnderItsNameWithinTheirRanges)
{
    TMonthlyStatsAnalysisObject object;
    // Tags 3 and 16 are refused and leave the default, the median; 14 is accepted and selects the
    // minimum.
    EXPECT_FALSE(object.SetStatisticTag(3));
    EXPECT_FALSE(object.SetStatisticTag(16));
    EXPECT_EQ(object.GetStatisticType(), msMedian);
    EXPECT_TRUE(object.SetStatisticTag(14));
    EXPECT_EQ(object.GetStatisticType(), msMinimum);
    object.SetStatisticType(42);
    EXPECT_EQ(object.GetStatisticType(), msMinimum);
    object.SetSeriesOutputType(-3);
    EXPECT_EQ(object.GetSeriesOutputType(), mokBars);
    // Lines and mean both differ from the defaults, bars and median, so reading them back proves
    // that they were stored.
    object.SetSeriesOutputType(mokLines);
    object.SetStatisticType(msMean);
    QSettings& settings = *runs->settings;
    object.WriteSettings(settings, QStringLiteral("MonthlyStatsObjectTest"));

    TMonthlyStatsAnalysisObject again;
    again.ReadSettings(settings, QStringLiteral("MonthlyStatsObjectTest"));
    EXPECT_EQ(again.GetSeriesOutputType(), mokLines);
    EXPECT_EQ(again.GetStatisticType(), msMean);
    // Read from the same store without a name, the object keeps its defaults.
    TMonthlyStatsAnalysisObject unnamed;
    unnamed.ReadSettings(settings, QString());
    EXPECT_EQ(unnamed.GetSeriesOutputType(), mokBars);
    EXPECT_EQ(unnamed.GetStatisticType(), msMedian);
}
