// The analysis page of the main window: after the example project's run the
// time-series analysis shows the ticked outputs of the active simulations.

#include "MainWindowFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/ProductLayers.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/PeriodSetter.h"
#include "reports/widgets/ExportManager.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/SimulationObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QToolButton>

namespace qy::test {
namespace {

class AnalysisPageTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    // The outputs the user ticked, of every ticked simulation that ran, in order.
    std::vector<TTimeSeriesTreeObject*> TickedOutputs() const
    {
        std::vector<TTimeSeriesTreeObject*> list;
        for (TSimulationObject* s : Project()->GetSimulationList())
            if (s->IsActive())
                if (auto* output = dynamic_cast<TVeldranOutputObject*>(s->GetOutputObject()))
                    output->AddActiveSeriesToList(list);
        return list;
    }
};

TEST_F(AnalysisPageTest, AfterTheExampleRunsTheTimeSeriesPageShowsTheTickedOutputs)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QCoreApplication::processEvents();

    // Nothing is ticked yet: the page shows its empty chart.
    ASSERT_NE(Host(), nullptr);
    EXPECT_EQ(window->GetActiveForm(), Host());
    EXPECT_TRUE(TickedOutputs().empty());

    // The user ticks outputs of the first simulation on the outputs page;
    // the run that follows fills them.
    ClickInputTab(2);
    auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->SoilLayerHeaderCount(), 0);
    ASSERT_GT(first->VegHeaderCount(), 0);
    for (TTimeSeriesTreeObject* series :
         {static_cast<TTimeSeriesTreeObject*>(first->GetSoilLayerHeader(0)->GetSoilWater()),
          static_cast<TTimeSeriesTreeObject*>(first->GetTotalAvailableSoilWater()),
          static_cast<TTimeSeriesTreeObject*>(first->GetVegHeader(0)->GetLeafAreaIndex())}) {
        ASSERT_TRUE(series->IsConnected());
        series->SetCheckState(kCheckStateChecked);
    }
    // As the outputs tree's click does: the simulation's results lack the series.
    Project()->GetSimulation(0)->SetModified(true);
    const std::uint64_t passes = Engine().CompletedPasses();
    Program().UpdateOutput();
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QCoreApplication::processEvents();

    auto* analysis = dynamic_cast<T_QYTimeSeriesAnalysis*>(Host()->GetCurrentAnalysis());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(Host()->GetDockedAnalysis(), analysis);
    EXPECT_TRUE(analysis->isVisible());

    const std::vector<TTimeSeriesTreeObject*> ticked = TickedOutputs();
    ASSERT_FALSE(ticked.empty());
    ASSERT_EQ(analysis->Proxies().size(), ticked.size());
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        SCOPED_TRACE(i);
        const TSeriesProxy& proxy = *analysis->Proxies()[i];
        EXPECT_EQ(proxy.source, ticked[i]);
        EXPECT_GT(proxy.series.Count(), 365) << "a daily series of the run";
        // A copy the analysis owns, drawn on a chart.
        EXPECT_NE(proxy.series.chart, nullptr);
    }
    // The outputs carry their output codes: the limit lines go by them.
    EXPECT_EQ(analysis->Proxies()[0]->outputCode, locTotalAvailableSoilWater);
    EXPECT_EQ(analysis->Proxies()[1]->outputCode, locSoilWater);
    EXPECT_EQ(analysis->Proxies()[2]->outputCode, locLeafAreaIndex);
    EXPECT_EQ(analysis->GetHeaderLines(), QStringList{QStringLiteral("Daily Time-series")});
    TWndOutput* output = analysis->GetOutputWindow();
    ASSERT_GT(output->GetChartObjectCount(), 0);
    EXPECT_TRUE(analysis->GetPeriodSetter()->isVisible());

    // The management markers are on, the daily step is chosen.
    EXPECT_TRUE(analysis->AnnotationsButton()->isChecked());
    analysis->resize(window->GetOutputForm(1)->size());
    SaveScreenshot(*window, QStringLiteral("analysis_time_series"));

    // The export manager exports what the page shows: the frame's copy puts
    // the charts on the clipboard as a picture, and in the table view the
    // table's rows as text.
    auto* exporter = dynamic_cast<TExportManager*>(Program().GetExportManager());
    ASSERT_NE(exporter, nullptr);
    ASSERT_NE(exporter->GetExportSource(), nullptr);
    EXPECT_FALSE(exporter->GetExportSource()->GetPictureSize().isEmpty());
    QGuiApplication::clipboard()->clear();
    analysis->ExportHooks.copy();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    analysis->OutputTypeChange(1);
    const TExportTable table = exporter->GetExportSource()->GetTable();
    // The title's lines, each a row of one cell, then the headings and the rows.
    const std::size_t title = static_cast<std::size_t>(analysis->GetHeaderLines().size());
    ASSERT_GT(table.size(), title + 1);
    EXPECT_EQ(table[title].size(), analysis->GetTableColumnCount());
    analysis->ExportHooks.copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(table[title + 1].join(QLatin1Char('\t'))));
    // The export shortcuts belong to the output panel: Ctrl+C is the page's
    // copy there, and is left to a tree elsewhere in the window.
    QAction* copy = exporter->GetAction(TExportAction::Copy);
    EXPECT_EQ(copy->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_FALSE(window->actions().contains(copy));

    // Another page: the analysis is no longer the export source, the report page's report is.
    window->SetActiveFormByIndex(0);
    EXPECT_EQ(exporter->GetExportSource(), dynamic_cast<IExportSource*>(window->GetOutputForm(0)));
    EXPECT_NE(exporter->GetExportSource(), nullptr);
    window->SetActiveFormByIndex(2);
    EXPECT_EQ(exporter->GetExportSource(), nullptr);
}

} // namespace
} // namespace qy::test

namespace qy::test {
namespace {

TEST_F(AnalysisPageTest, WithoutAProjectThePageShowsAHintAndNoAnalysis)
{
    Open(QString());
    ASSERT_EQ(Project(), nullptr);
    Program().ChangeActionPage(1);
    ASSERT_NE(Host(), nullptr);
    EXPECT_EQ(window->GetActiveForm(), Host());
    EXPECT_EQ(Host()->GetDockedAnalysis(), nullptr);
    EXPECT_FALSE(Host()->GetHint().isEmpty());
    auto* manager = dynamic_cast<TAnalysisManager*>(Program().GetAnalysisManager());
    ASSERT_NE(manager, nullptr);
    manager->RebuildSeriesLists();
    EXPECT_TRUE(manager->GetAvailableSeries().empty());
}

} // namespace
} // namespace qy::test
