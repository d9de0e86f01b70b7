// The analyses legible in a window of 1366 x 768: the water-balance pies
// keep their room under their titles, the in-crop pies too.

#include "ProductAnalysesFixture.h"
#include "analyses/WaterBalanceSummary.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "charts/widgets/AdvChart.h"

#include <QAction>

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

} // namespace
} // namespace qy::test
