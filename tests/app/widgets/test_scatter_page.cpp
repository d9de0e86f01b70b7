// The scatter-plot page of the main window with the example project open:
// a climate series of the run dragged onto another in the outputs tree
// becomes a ticked "vs" row under the second series and a scatter chart of
// the two; a second plot joins it, one chart each or both in one.
//
// The offscreen platform carries no drag and drop: the gesture is made on
// the tree as a user makes it, and the drop is handed to the page's host as
// the tree hands it over at the end of a drag.

#include "ScatterPageFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/ScatterPlotObject.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/ScatterPlotAnalysis.h"
#include "app/widgets/OutputsPageHost.h"
#include "outputs/VeldranOutputObject.h"
#include "outputs/widgets/OutputsTree.h"
#include "templates/SimulationObject.h"

#include <QTabBar>
#include <QToolButton>

namespace qy::test {
namespace {

class ScatterPageTest : public ScatterPageFixture
{
protected:
    QModelIndex Shown(TCustomTreeObject* object) const { return ShownRow(*Tree(), object); }
    QPoint OnCaption(const QModelIndex& index) const { return OnRowCaption(*Tree(), index); }
    // Drags `x` by its name onto the name of `y`, then waits for the page
    // to show `plots` plots.
    void DragOnto(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y, std::size_t plots)
    {
        QWidget* viewport = Tree()->viewport();
        const QPoint from = OnCaption(Shown(x));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        const QPoint to = OnCaption(Shown(y));
        QTest::mouseMove(viewport, from + QPoint(0, QApplication::startDragDistance() + 2));
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        EXPECT_EQ(x->GetCheckState(), kCheckStateChecked) << "a drag ticks nothing on this page";
        TOutputsPageHost host(Program(), [] {});
        ASSERT_TRUE(host.IsScatterPlotPage());
        ASSERT_TRUE(host.DropSeries(*x, *y));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Scatter() && Scatter()->GetShownPlots().size() == plots; }, 60000));
        ASSERT_TRUE(Rests());
        QCoreApplication::processEvents();
    }
    void Screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        SaveScreenshot(*window, name);
    }
    TChartModel& Chart(int i) const { return Scatter()->GetOutputWindow()->Grid().GetChartObject(i)->chart; }
};

TEST_F(ScatterPageTest, ASeriesDroppedOnAnotherMakesAPlotUnderItAndItsChart)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(Rests());
    ClickInputTab(2);
    auto* run = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
    ASSERT_NE(run, nullptr);
    // The run records the climate series that are ticked.
    TTimeSeriesTreeObject* maxT = run->GetMaxTemp();
    TTimeSeriesTreeObject* rain = run->GetRainfall();
    TTimeSeriesTreeObject* eto = run->GetEToEvap();
    for (TTimeSeriesTreeObject* series : {maxT, rain, eto}) {
        ASSERT_TRUE(series->IsConnected());
        series->SetCheckState(kCheckStateChecked);
    }
    // As the outputs tree's click does: the simulation's results lack the series.
    Project()->GetSimulation(0)->SetModified(true);
    std::uint64_t passes = Engine().CompletedPasses();
    Program().UpdateOutput();
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(Rests());
    window->resize(1366, 768);

    passes = Engine().CompletedPasses();
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kScatterTab).center());
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(Rests());
    QCoreApplication::processEvents();
    T_QYScatterPlotAnalysis* scatter = Scatter();
    ASSERT_NE(scatter, nullptr);
    EXPECT_TRUE(scatter->GetShownPlots().empty());

    // Maximum temperature onto rainfall: a ticked "vs" row under rainfall.
    DragOnto(maxT, rain, 1);
    if (HasFatalFailure())
        return;
    auto* manager = dynamic_cast<TAnalysisManager*>(Program().GetCurrentAnalysisManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScatterPlots().size(), 1u);
    TScatterPlotObject* plot = manager->GetScatterPlots().front();
    EXPECT_EQ(plot->GetXSeries(), maxT);
    EXPECT_EQ(plot->GetYSeries(), rain);
    const QModelIndex row = FindRow(Model(), [plot](TCustomTreeObject* o) { return o == plot; });
    ASSERT_TRUE(row.isValid()) << "the plot has a row in the outputs tree";
    EXPECT_EQ(Model().ObjectAt(row.parent()), rain);
    EXPECT_EQ(row.data().toString(), QStringLiteral("vs ") + maxT->GetName());
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));

    // Its chart: the pairs of the run's days, the fit and its statistics.
    ASSERT_EQ(scatter->GetOutputWindow()->GetChartObjectCount(), 1);
    ASSERT_EQ(Chart(0).series.size(), 1u);
    EXPECT_EQ(Chart(0).series.front(), &plot->GetFitLineSeries());
    ASSERT_TRUE(plot->HasPairs());
    EXPECT_GT(plot->GetValues()->GetCount(), 365 * 20);
    EXPECT_EQ(plot->GetFitLineSeries().Count(), 2);
    EXPECT_EQ(Chart(0).title.join(QString()), plot->GetTitle());
    EXPECT_EQ(Chart(0).Bottom().title, plot->GetXName());
    EXPECT_EQ(Chart(0).Left().title, plot->GetYName());
    EXPECT_FALSE(scatter->StatisticsLinesOf(Chart(0)).isEmpty());

    // By month: rain and reference evaporation against temperature.
    QToolButton* monthly = nullptr;
    for (const auto& [button, index] : scatter->FormatButtons())
        if (button->text() == QStringLiteral("Monthly"))
            monthly = button;
    ASSERT_NE(monthly, nullptr);
    QTest::mouseClick(monthly, Qt::LeftButton);
    ASSERT_TRUE(Rests());
    EXPECT_EQ(plot->GetTimeStep(), 5);
    const int months = plot->GetValues()->GetCount();
    EXPECT_GT(months, 12 * 20);
    EXPECT_LT(months, 12 * 40);
    EXPECT_TRUE(scatter->ChartMessageOf(Chart(0)).isEmpty());
    Shown(plot);
    Screenshot(QStringLiteral("analysis_scatter"));

    DragOnto(maxT, eto, 2);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(scatter->GetOutputWindow()->GetChartObjectCount(), 2) << "one chart per plot";
    // The view buttons, but no "Link Y": the plots of a chart share its axes.
    EXPECT_TRUE(scatter->ViewButton(vtOverlaid)->isVisible());
    EXPECT_FALSE(scatter->LinkButton()->isVisible());
    QTest::mouseClick(scatter->ViewButton(vtOverlaid), Qt::LeftButton);
    ASSERT_TRUE(Rests());
    ASSERT_EQ(scatter->GetOutputWindow()->GetChartObjectCount(), 1);
    ASSERT_EQ(Chart(0).series.size(), 2u);
    EXPECT_EQ(manager->GetScatterPlots()[1]->GetTimeStep(), 5);
    // The box holds the lines of both plots.
    const qsizetype each = ScatterStatisticsLines(*plot->GetValues(), scatter->GetStatisticsShown()).size();
    EXPECT_GT(each, 0);
    EXPECT_EQ(scatter->StatisticsLinesOf(Chart(0)).size(), 2 * each);
    Shown(manager->GetScatterPlots()[1]);
    Screenshot(QStringLiteral("analysis_scatter_overlaid"));
}

} // namespace
} // namespace qy::test
