// The analyses legible in a window of 1366 x 768: the water-balance pies
// keep their room under their titles, the in-crop pies too.

#include "ProductAnalysesFixture.h"
#include "analyses/WaterBalanceSummary.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "charts/widgets/AdvChart.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace qy::test {
namespace {

TEST_F(ProductAnalysesTest, TheWaterBalancePiesKeepTheirRoomUnderTheirTitlesAt1366)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* water = dynamic_cast<T_QYWaterBalanceSummaryAnalysis*>(ClickOutputTab(2));
    ASSERT_NE(water, nullptr);
    // The in-crop pies beside the totals: twice as many charts, three title lines each.
    water->OptionAction(wbsInCrop)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(static_cast<int>(water->Pies().size()), 2 * ActiveSimulations());
    TWndOutput* output = water->GetOutputWindow();
    int pies = 0;
    for (int i = 0; i < output->GetChartObjectCount(); ++i) {
        TChartModel& chart = output->Grid().GetChartObject(i)->chart;
        if (chart.series.size() != 1)
            continue;
        ++pies;
        SCOPED_TRACE(chart.title.join(QLatin1Char('|')).toStdString());
        if (TAdvChart* view = output->GetChart(i))
            view->replot(QCustomPlot::rpImmediateRefresh);
        ASSERT_EQ(chart.title.size(), 3);
        // The titles take at most about a third of the chart, the pie the rest.
        EXPECT_GE(chart.plot.Height(), chart.height * 0.6) << chart.plot.Height() << " of " << chart.height;
        const double radius = std::min(chart.height / 3.0, std::min(chart.plot.Width(), chart.plot.Height()) * 0.4);
        EXPECT_GE(radius, 35) << "a pie of at least 70 pixels across";
    }
    EXPECT_EQ(pies, 2 * ActiveSimulations());
    Screenshot(QStringLiteral("water_balance_pies_1366"));
}

TEST_F(ProductAnalysesTest, TheDailyTimeSeriesWithEventsAndItsTableAreLegibleAt1366)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->Proxies().size(), 2u);
    // Rainfall and the available soil water, both in mm, overlaid.
    QToolButton* overlay = series->ViewButton(vtOverlaid);
    ASSERT_TRUE(overlay->isVisible());
    QTest::mouseClick(overlay, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(series->AnnotationsButton()->isChecked());
    Screenshot(QStringLiteral("time_series_events_1366"));

    QTest::mouseClick(series->TableButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    Screenshot(QStringLiteral("table_view_numbers"));
}

} // namespace
} // namespace qy::test
