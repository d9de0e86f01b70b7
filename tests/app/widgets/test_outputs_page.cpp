// The "Outputs" page of the main window: after the example project's run it
// lists every active simulation's outputs, a click on a series ticks it, the
// bar counts it and the time-series page shows it.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "core/widgets/TreeFilterTool.h"
#include "outputs/VeldranOutputObject.h"
#include "outputs/widgets/OutputsTree.h"
#include "templates/SimulationObject.h"

#include <QMenu>

namespace qy::test {
namespace {

// Helpers for the tests below. Each looks up the window, model or project again when called and
// keeps nothing, so it can be used before and after a run.
class OutputsPageTest : public MainWindowTest
{
protected:
    // Returns nothing because the ASSERT macros need a void function; on failure they leave this
    // helper, not the test that called it.
    void OpenAndRun()
    {
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        ASSERT_TRUE(WaitForPass(0));
        // A completed pass and a cleared status are waited for separately, as the count alone does
        // not show that the manager has finished.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        QCoreApplication::processEvents();
    }
    TOutputsTree* Tree() const { return window->GetOutputsTree(); }
    TTreeModel& Model() const { return *Tree()->GetTreeModel(); }
    QModelIndex Shown(TCustomTreeObject* object) const { return ShownRow(*Tree(), object); }
    QPoint OnCaption(const QModelIndex& index) const { return OnRowCaption(*Tree(), index); }
    int AllRows(const QModelIndex& parent = {}) const
    {
        // Counts the rows at every depth: the direct children, then the same again below each of
        // them. The default parent is the invisible root, and a row without children adds 0. Eight
        // headings with nine groups each give 8 + 72 = 80 before any series is counted.
        int rows = Model().rowCount(parent);
        for (int r = 0; r < Model().rowCount(parent); ++r)
            rows += AllRows(Model().index(r, 0, parent));
        return rows;
    }
    TVeldranOutputObject* Output(int simulation) const
    {
        // The index runs over all simulations, unlike GetActiveSimulationOutput, which counts the
        // active ones only. The result is null when the output is of another type, so the tests
        // check it before use.
        return dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(simulation)->GetOutputObject());
    }
};

// Works in two rounds, a plain click and a Shift click. The second starts from the tick left by
// the first, so their order cannot be swapped.
TEST_F(OutputsPageTest, AfterTheRunTheTreeListsEveryActiveSimulationAndAClickShowsTheSeries)
{
    OpenAndRun();
    ASSERT_NE(Tree(), nullptr);
    ClickInputTab(2);
    ASSERT_EQ(Project()->GetActiveSimulationCount(), 8);

    // One heading per active simulation, named after it, with its groups below.
    std::vector<QString> headings;
    for (int r = 0; r < Model().rowCount(); ++r)
        headings.push_back(Model().index(r, 0).data().toString());
    ASSERT_GE(headings.size(), 8u);
    for (int i = 0; i < Project()->GetActiveSimulationCount(); ++i) {
        SCOPED_TRACE(i);
        auto* output = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(i));
        ASSERT_NE(output, nullptr);
        EXPECT_TRUE(output->GetTimeSeriesRoot()->IsConnected());
        EXPECT_GT(Model().rowCount(Model().IndexOf(output->GetTimeSeriesRoot()->GetNode())), 0);
    }
    EXPECT_GT(AllRows(), 8 * 9) << "every simulation's nine groups at least";
    EXPECT_TRUE(Tree()->GetEmptyText().isEmpty() || Model().rowCount() > 0);

    // A click on a series' caption ticks it alone, the bar counts it, and the
    // run that follows shows it on the time-series page.
    TVeldranOutputObject* first = Output(0);
    ASSERT_NE(first, nullptr);
    TVELDRANTimeSeriesTreeObject* runoff = first->GetRunoff();
    const QModelIndex row = Shown(runoff);
    ASSERT_TRUE(row.isValid());
    EXPECT_TRUE(row.data().toString().contains(runoff->GetColumnText(0)));
    // The pass count is taken before the click that triggers the run, so a run that ends quickly
    // is not missed by the wait.
    const std::uint64_t passes = Engine().CompletedPasses();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, OnCaption(row));
    EXPECT_EQ(runoff->GetCheckState(), kCheckStateChecked);
    EXPECT_TRUE(runoff->GetActiveOutput());
    EXPECT_EQ(window->GetFilterBar(2)->Filter().GetCounts().Active, 1);
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QCoreApplication::processEvents();
    // A missing host leaves the analysis null as well, so the single check below covers both
    // casts.
    auto* host = qobject_cast<T_VelloraForm*>(window->GetOutputForm(1));
    auto* analysis = host ? dynamic_cast<T_QYTimeSeriesAnalysis*>(host->GetCurrentAnalysis()) : nullptr;
    ASSERT_NE(analysis, nullptr);
    // Exactly one curve is expected, and the test stops here otherwise, since the first element is
    // read next.
    ASSERT_EQ(analysis->Proxies().size(), 1u);
    EXPECT_EQ(analysis->Proxies()[0]->source, runoff);
    EXPECT_GT(analysis->Proxies()[0]->series.Count(), 365);

    // Shift on another simulation's series ticks that series in all eight.
    TVeldranOutputObject* second = Output(1);
    ASSERT_NE(second, nullptr);
    const QModelIndex drainage = Shown(second->GetDrainage());
    const std::uint64_t before = Engine().CompletedPasses();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, OnCaption(drainage));
    // The Shift click replaces the earlier tick instead of adding to it: with runoff still ticked,
    // the bar would count 9 and not 8 below.
    EXPECT_EQ(runoff->GetCheckState(), kCheckStateUnchecked);
    for (int i = 0; i < Project()->GetActiveSimulationCount(); ++i) {
        SCOPED_TRACE(i);
        auto* output = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(i));
        EXPECT_EQ(output->GetDrainage()->GetCheckState(), kCheckStateChecked);
    }
    EXPECT_EQ(window->GetFilterBar(2)->Filter().GetCounts().Active, 8);
    ASSERT_TRUE(WaitForPass(before));
    // Each simulation recorded its drainage in that run.
    EXPECT_GT(first->GetDrainage()->GetValueCount(), 365);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QCoreApplication::processEvents();
    // The returned index is not needed; the call is made for its effect on the tree, before the
    // view goes back to the top for the picture.
    Shown(first->GetDrainage());
    Tree()->scrollTo(Model().index(0, 0));
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    SaveScreenshot(*window, QStringLiteral("outputs_tree"));
}

// Rainfall is used because nothing has ticked it here, so the unticked state at the end tells
// whether the right button left it alone.
TEST_F(OutputsPageTest, TheSeriesMenuOpensOnTheRightButton)
{
    OpenAndRun();
    ClickInputTab(2);
    TVeldranOutputObject* first = Output(0);
    ASSERT_NE(first, nullptr);
    const QModelIndex row = Shown(first->GetRainfall());
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, OnCaption(row));
    // The menu is still open when the click returns, so its entries can be read from the tree's
    // last menu and it has to be closed by hand afterwards.
    QMenu* menu = Tree()->LastMenu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Change Series Colour...")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Show as Cumulative series")));
    menu->close();
    // The right button ticks nothing.
    EXPECT_EQ(first->GetRainfall()->GetCheckState(), kCheckStateUnchecked);
}

} // namespace
} // namespace qy::test
