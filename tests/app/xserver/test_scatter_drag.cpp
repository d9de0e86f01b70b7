// The scatter-plot page of the main window on a real X server: the user
// presses on a series of the outputs tree, drags it onto another series and
// lets go; the drop makes a ticked "vs" row under the second series and a
// scatter chart of the two.

#include "ScatterPageFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/ScatterPlotObject.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/ScatterPlotAnalysis.h"
#include "outputs/VeldranOutputObject.h"
#include "outputs/widgets/OutputsTree.h"
#include "templates/SimulationObject.h"

#include <QDrag>
#include <QTabBar>

namespace qy::test {
namespace {

class ScatterDragTest : public ScatterPageFixture
{
protected:
    // Presses on the name of `x`, moves past the drag distance and on to the
    // name of `y`, and lets go there. The drag runs its own event loop from
    // the move that starts it, so the rest of the gesture is made from
    // inside it. Returns whether a drag ran.
    bool DragOnto(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y)
    {
        QWidget* viewport = Tree()->viewport();
        const QPoint from = OnRowCaption(*Tree(), ShownRow(*Tree(), x));
        const QPoint to = OnRowCaption(*Tree(), ShownRow(*Tree(), y));
        const QPoint start = from + QPoint(0, QApplication::startDragDistance() + 2);
        bool dragging = false, released = false;
        QTimer::singleShot(100, viewport, [&] {
            dragging = Tree()->findChild<QDrag*>() != nullptr;
            QTest::mouseMove(viewport, (start + to) / 2);
            QTimer::singleShot(50, viewport, [&, viewport, to] {
                QTest::mouseMove(viewport, to);
                QTimer::singleShot(50, viewport, [&, viewport, to] {
                    QTest::mouseMove(viewport, to + QPoint(1, 0));
                    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to + QPoint(1, 0));
                    released = true;
                });
            });
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + QPoint(0, 1));
        QTest::mouseMove(viewport, start);
        EXPECT_TRUE(QTest::qWaitFor([&] { return released; }, 10000));
        return dragging;
    }
};

TEST_F(ScatterDragTest, ASeriesDraggedOntoAnotherMakesAPlotUnderItAndItsChart)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(Rests());
    ClickInputTab(2);
    auto* run = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
    ASSERT_NE(run, nullptr);
    TTimeSeriesTreeObject* maxT = run->GetMaxTemp();
    TTimeSeriesTreeObject* rain = run->GetRainfall();
    for (TTimeSeriesTreeObject* series : {maxT, rain}) {
        ASSERT_TRUE(series->IsConnected());
        series->SetCheckState(kCheckStateChecked);
    }
    // As the outputs tree's click does: the simulation's results lack the series.
    Project()->GetSimulation(0)->SetModified(true);
    std::uint64_t passes = Engine().CompletedPasses();
    Program().UpdateOutput();
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(Rests());

    passes = Engine().CompletedPasses();
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kScatterTab).center());
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(Rests());
    QCoreApplication::processEvents();
    T_QYScatterPlotAnalysis* scatter = Scatter();
    ASSERT_NE(scatter, nullptr);
    ASSERT_TRUE(scatter->GetShownPlots().empty());

    // Maximum temperature onto rainfall.
    EXPECT_TRUE(DragOnto(maxT, rain)) << "the press and move on a series start a drag";
    ASSERT_TRUE(QTest::qWaitFor([&] { return scatter->GetShownPlots().size() == 1; }, 60000));
    ASSERT_TRUE(Rests());
    QCoreApplication::processEvents();
    EXPECT_EQ(maxT->GetCheckState(), kCheckStateChecked) << "a drag ticks nothing on this page";

    auto* manager = dynamic_cast<TAnalysisManager*>(Program().GetCurrentAnalysisManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScatterPlots().size(), 1u);
    TScatterPlotObject* plot = manager->GetScatterPlots().front();
    EXPECT_EQ(plot->GetXSeries(), maxT);
    EXPECT_EQ(plot->GetYSeries(), rain);
    // The "vs" row, ticked, under rainfall.
    const QModelIndex row = FindRow(Model(), [plot](TCustomTreeObject* o) { return o == plot; });
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(Model().ObjectAt(row.parent()), rain);
    EXPECT_EQ(row.data().toString(), QStringLiteral("vs ") + maxT->GetName());
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
    // Its chart: the pairs of the run's days under the plot's titles.
    ASSERT_EQ(scatter->GetOutputWindow()->GetChartObjectCount(), 1);
    const TChartModel& chart = scatter->GetOutputWindow()->Grid().GetChartObject(0)->chart;
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series.front(), &plot->GetFitLineSeries());
    ASSERT_TRUE(plot->HasPairs());
    EXPECT_GT(plot->GetValues()->GetCount(), 365 * 20);
    EXPECT_EQ(chart.Bottom().title, plot->GetXName());
    EXPECT_EQ(chart.Left().title, plot->GetYName());

    // A series dropped onto itself makes nothing.
    EXPECT_TRUE(DragOnto(rain, rain));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->GetScatterPlots().size(), 1u);

    ShownRow(*Tree(), plot);
    QTest::qWait(50);
    SaveScreenshot(*window, QStringLiteral("scatter_by_drag"));
}

} // namespace
} // namespace qy::test
