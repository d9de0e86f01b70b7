// The time series of every simulation of the example at 1366 x 768: a
// Shift click on the runoff's caption ticks it in each of the eight runs,
// and the time-series page draws one chart per run with all its days.

#include "ProductAnalysesFixture.h"
#include "TreeTestSupport.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "outputs/widgets/OutputsTree.h"

namespace qy::test {
namespace {

TEST_F(ProductAnalysesTest, TheRunoffOfEverySimulationIsDrawnWholeInItsOwnChart)
{
    OpenExample(QSize(1366, 768));
    ASSERT_FALSE(HasFatalFailure());
    auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
    ASSERT_NE(first, nullptr);
    TOutputsTree* outputs = window->GetOutputsTree();
    const QModelIndex row = ShownRow(*outputs, first->GetRunoff());
    ASSERT_TRUE(row.isValid());
    const std::uint64_t passes = Engine().CompletedPasses();
    // Shift and a click on the caption: the runoff of every simulation.
    QTest::mouseClick(outputs->viewport(), Qt::LeftButton, Qt::ShiftModifier, OnRowCaption(*outputs, row));
    ASSERT_TRUE(WaitForRest(passes));

    auto* page = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(page, nullptr);
    const int simulations = ActiveSimulations();
    ASSERT_EQ(simulations, 8);
    ASSERT_EQ(static_cast<int>(page->Proxies().size()), simulations);
    TWndOutput* output = page->GetOutputWindow();
    // Three rows of three: the ninth place stays empty.
    ASSERT_EQ(output->GetChartObjectCount(), 9);
    EXPECT_TRUE(output->Grid().GetChartObject(8)->chart.series.empty());
    for (int i = 0; i < simulations; ++i) {
        SCOPED_TRACE(i);
        const TChartModel& chart = output->Grid().GetChartObject(i)->chart;
        ASSERT_EQ(chart.series.size(), 1u);
        const TChartSeries& drawn = *chart.series.front();
        auto* run = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(i)->GetOutputObject());
        ASSERT_NE(run, nullptr);
        // Every day of the thirty years, from the first to the last.
        EXPECT_EQ(drawn.Count(), run->GetRunoff()->GetValueCount());
        EXPECT_GT(drawn.Count(), 30 * 365);
        EXPECT_EQ(drawn.title, QStringLiteral("%1. Runoff (mm)").arg(i + 1));
        TAdvChart* view = output->GetChart(i);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->plottableCount(), 1);
    }
    Screenshot(QStringLiteral("time_series_rebuild"));
}

} // namespace
} // namespace qy::test
