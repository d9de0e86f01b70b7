// What the user sees of results that are current, and removals while the
// output pages hold nodes of what is removed: after the run the simulations'
// rows lose their marks of out-of-date results; a template, a simulation and
// a folder shown in "Parameters Help" or listed on the outputs page can be
// removed from another page, and coming back to those pages shows the rest.

#include "MainWindowFixture.h"
#include "core/ValueTreeObjects.h"
#include "project/widgets/DataRemovalDialog.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "reports/ReportManager.h"
#include "reports/widgets/ReportForm.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"

#include <QListWidget>
#include <QStandardPaths>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

namespace qy::test {
namespace {

// Pixels of the row's number that are drawn in the red of out-of-date
// results (anti-aliased text included).
int RedNumberPixels(TTreeView& tree, TSimulationObject* simulation)
{
    auto* delegate = qobject_cast<TSimulationRowDelegate*>(tree.itemDelegateForColumn(0));
    if (!delegate)
        delegate = qobject_cast<TSimulationRowDelegate*>(tree.itemDelegate());
    if (!delegate)
        return -1;
    const QModelIndex row = ShownRow(tree, simulation);
    tree.viewport()->repaint();
    const QImage image = tree.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect cell = tree.visualRect(row);
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (delegate->AreaAt(row, QPoint(x, y)) != kAreaNumber)
                continue;
            const QColor c = image.pixelColor(QPoint(int(x * ratio), int(y * ratio)));
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    return red;
}

void ClickOutputTab(T_MainForm& window, int tab)
{
    QTabBar* tabs = window.GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QCoreApplication::processEvents();
}

TEST_F(MainWindowTest, AfterTheRunTheRowsNoLongerShowResultsOutOfDate)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    ClickInputTab(0);
    TTreeView* tree = window->GetInputTree(0);
    ASSERT_NE(tree, nullptr);
    for (TSimulationObject* s : Project()->GetSimulationList()) {
        SCOPED_TRACE(s->GetDescriptiveName().toStdString());
        EXPECT_FALSE(s->GetModified());
        EXPECT_EQ(RedNumberPixels(*tree, s), 0) << "the number is drawn as current";
    }
    SaveScreenshot(*window, QStringLiteral("rows_after_run"));

    // A page change runs nothing again: no row is marked.
    const std::uint64_t runs = Engine().SimulationRunsBegun();
    const std::uint64_t passes = Engine().CompletedPasses();
    ClickOutputTab(*window, 2);
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    EXPECT_EQ(Engine().SimulationRunsBegun(), runs);
}

// "Parameters Help" shows the clay soil; the user goes
// to another page and removes the clay soil with Project > Remove Templates;
// back on the report page the report no longer shows it, and the program
// goes on. The same for a simulation shown in the report and listed on the
// outputs page, and for a folder.
TEST_F(WindowedPromptTest, RemovalsWhileTheOutputPagesHoldTheRemovedNodes)
{
    QStandardPaths::setTestModeEnabled(true);
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // Shortcuts reach the focused tree of the active window, as on a desktop.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().CompletedPasses() > 0 && Engine().IsIdle(); }, 300000));
    auto* report = qobject_cast<T_ReportForm*>(window->GetOutputForm(0));
    auto* reports = dynamic_cast<TReportManager*>(Program().GetReportManager());
    ASSERT_TRUE(report && reports);

    // The clay soil's curve number, selected in the navigator and shown with Shift+F1.
    ClickInputTab(1);
    ASSERT_NO_FATAL_FAILURE(OpenSoilsPanel());
    TDataContainerTreeObject* soils = Project()->GetSoilTemplatesFolder();
    TSoilDataTemplate* clay = nullptr;
    for (int i = 0; i < soils->GetChildCount(); ++i)
        if (auto* t = dynamic_cast<TSoilDataTemplate*>(soils->GetChild(i)); t && t->GetName() == "Clay")
            clay = t;
    ASSERT_NE(clay, nullptr);
    TTreeView* soilTree = window->GetNavigator()->FindPanel(QStringLiteral("Soils"))->GetTree();
    const QModelIndex clayRow = ShownRow(*soilTree, clay);
    ASSERT_TRUE(clayRow.isValid());
    QTest::mouseClick(soilTree->viewport(), Qt::LeftButton, {}, OnRowCaption(*soilTree, clayRow));
    soilTree->setFocus();
    QTest::keyClick(soilTree, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetActiveForm() == report; }, 5000));
    ASSERT_EQ(reports->GetSelection().size(), 1u);
    EXPECT_EQ(reports->GetSelection().front(), clay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->Editor()->toPlainText().isEmpty(); }, 20000));

    // Another page; the clay soil is removed from the Project menu.
    ClickOutputTab(*window, 1);
    WhenModalShown<T_DataRemovalDialog>([clay](T_DataRemovalDialog& dialog) {
        for (int r = 0; r < dialog.GetList()->count(); ++r)
            if (dialog.GetList()->item(r)->text() == clay->GetName())
                dialog.GetList()->item(r)->setSelected(true);
        dialog.GetRemoveButton()->click();
    });
    QMenu* projectMenu = window->findChild<QMenu*>(QStringLiteral("ProjectMenu"));
    ASSERT_NE(projectMenu, nullptr);
    emit projectMenu->aboutToShow();
    auto* remove = window->findChild<QMenu*>(QStringLiteral("RemoveTemplatesMenu"));
    ASSERT_NE(remove, nullptr);
    QAction* removeSoils = nullptr;
    for (QAction* a : remove->actions())
        if (a->text() == soils->GetColumnText(0) + QStringLiteral("..."))
            removeSoils = a;
    ASSERT_NE(removeSoils, nullptr);
    const int soilCount = soils->GetChildCount();
    removeSoils->trigger();
    ASSERT_EQ(soils->GetChildCount(), soilCount - 1);
    EXPECT_TRUE(reports->GetSelection().empty());
    ClickOutputTab(*window, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetActiveForm() == report; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    QCoreApplication::processEvents();

    // A simulation shown in the report and listed on the outputs page.
    ClickInputTab(0);
    TTreeView* simulations = window->GetInputTree(0);
    TSimulationObject* doomed = nullptr;
    for (TSimulationObject* s : Project()->GetSimulationList())
        if (s->GetReadyToSimulate() && s->IsActive() && s->GetVeldranOutputObject())
            doomed = s;
    ASSERT_NE(doomed, nullptr);
    const QModelIndex doomedRow = ShownRow(*simulations, doomed);
    simulations->selectionModel()->select(doomedRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    simulations->setFocus();
    QTest::keyClick(simulations, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports->GetSelection().size() == 1; }, 5000));
    ClickOutputTab(*window, 1); // the charts, with the outputs page listing the runs' series
    ClickInputTab(2);
    ClickInputTab(0);
    simulations->selectionModel()->select(ShownRow(*simulations, doomed),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int count = Project()->GetSimulationCount();
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    window->GetInputPagePanel(0)->findChild<QPushButton*>(QStringLiteral("bRemoveSimulations"))->click();
    ASSERT_EQ(Project()->GetSimulationCount(), count - 1);
    ClickInputTab(2);
    ClickOutputTab(*window, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    QCoreApplication::processEvents();

    // A folder, shown in the report, with a simulation inside.
    ClickInputTab(0);
    TSimulationObject* moved = Project()->GetSimulationList().front();
    TCustomContainerTreeObject* folder = Project()->GetTemplateLibrary().MoveSimulationsToNewFolder({moved});
    ASSERT_NE(folder, nullptr);
    Program().UpdateInputParameterForm();
    const QModelIndex folderRow = ShownRow(*simulations, folder);
    ASSERT_TRUE(folderRow.isValid());
    simulations->selectionModel()->select(folderRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    simulations->setFocus();
    QTest::keyClick(simulations, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports->GetSelection().size() == 1; }, 5000));
    ClickOutputTab(*window, 1);
    ClickInputTab(0);
    simulations->selectionModel()->select(ShownRow(*simulations, folder),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The window asks about the selection, then the project about the folder's contents.
    WhenModalShown<QMessageBox>([](QMessageBox& box) {
        WhenModalShown<QMessageBox>([](QMessageBox& inner) { inner.button(QMessageBox::Yes)->click(); });
        box.button(QMessageBox::Yes)->click();
    });
    window->GetInputPagePanel(0)->findChild<QPushButton*>(QStringLiteral("bRemoveSimulations"))->click();
    ASSERT_EQ(Project()->GetSimulationCount(), count - 2);
    ClickOutputTab(*window, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->Editor()->toPlainText().isEmpty(); }, 20000));
    EXPECT_TRUE(reports->GetSelection().empty());
    for (TSimulationObject* s : Project()->GetSimulationList())
        EXPECT_NE(s, moved);
    SaveScreenshot(*window, QStringLiteral("report_after_removals"));
}

} // namespace
} // namespace qy::test
