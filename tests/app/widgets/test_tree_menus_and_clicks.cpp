// Which button opens a row's menu, in each tree of the main window over the
// example project, pressed as a user presses: the right button opens the
// menu; a left click selects the row and does what the tree gives it (makes
// a simulation the only active one, a configuration the current one, an
// analysis the one shown) and opens no menu and no editor. An override
// parameter's box ticks with a click and with the space bar.

#include "MainWindowFixture.h"
#include "batch/BatchProcessObject.h"
#include "batch/widgets/BatchProcessWizard.h"
#include "core/TreeFilterLayout.h"
#include "core/widgets/TreeFilterTool.h"
#include "outputs/widgets/OutputsTree.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "data/TimeSeriesTreeObject.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/OverrideParameter.h"
#include "templates/SimulationObject.h"

#include <QMenu>

using namespace qy;
using namespace qy::test;

namespace {

// The menu the press left open, or null; the caller closes it.
QMenu* OpenMenu()
{
    QCoreApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

void Press(TTreeView& tree, Qt::MouseButton button, const QPoint& point)
{
    QTest::mousePress(tree.viewport(), button, {}, point);
    QTest::mouseRelease(tree.viewport(), button, {}, point);
    QCoreApplication::processEvents();
}

// The point of a row's check box.
QPoint OnCheckBox(const TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    return {cell.left() + margin + tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, cell.center().y()};
}

// A point on a simulation row's name, off its template icons (a click on
// those picks a template and leaves the ticks alone).
QPoint OnSimulationName(const TTreeView& tree, const QModelIndex& index)
{
    const auto* rows = qobject_cast<const TSimulationRowDelegate*>(tree.itemDelegate());
    const QRect cell = tree.visualRect(index);
    for (int x = cell.left(); rows && x < cell.right(); ++x) {
        const QPoint p(x, cell.top() + 6);
        if (rows->AreaAt(index, p) == kAreaLink)
            return p;
    }
    ADD_FAILURE() << "no name on the simulation's row";
    return cell.center();
}

class TreeMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        window->resize(1366, 768);
        ASSERT_TRUE(ShowActive(*window));
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(TreeMenusTest, TheSimulationsTreeOpensMenusOnTheRightButtonAndTicksAnOverride)
{
    ClickInputTab(0);
    TTreeView& tree = *window->GetInputTree(0);
    TSimulationObject* simulation = Project()->GetSimulation(1);
    ASSERT_NE(simulation, nullptr);

    // A left click on the simulation's name selects it alone among the active ones; no menu.
    QModelIndex row = ShownRow(tree, simulation);
    Press(tree, Qt::LeftButton, OnSimulationName(tree, row));
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(simulation->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(Project()->GetSimulation(0)->GetCheckState(), kCheckStateUnchecked);
    // The right button opens its menu, with the row selected.
    Press(tree, Qt::RightButton, OnRowCaption(tree, row));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("SimulationMenu"));
    EXPECT_TRUE(tree.selectionModel()->isSelected(row));
    menu->close();

    // A double-click in the soil link's override column adds an override row.
    tree.expand(row);
    TDataTemplatePointerTreeObject* soil = simulation->GetSoilPointer();
    ASSERT_NE(soil, nullptr);
    const QModelIndex link = ShownRow(tree, soil).siblingAtColumn(3);
    ASSERT_TRUE(link.isValid());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(link).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(soil->GetChildCount(), 1);
    auto* parameter = dynamic_cast<TOverrideParameter*>(soil->GetChild(0));
    ASSERT_NE(parameter, nullptr);
    QModelIndex overrideRow = ShownRow(tree, parameter);
    ASSERT_TRUE(overrideRow.isValid());
    EXPECT_EQ(overrideRow.data().toString(), QStringLiteral("Underfined Parameter"));

    // Its name opens the parameter menu on the right button; a parameter is picked.
    Press(tree, Qt::LeftButton, OnRowCaption(tree, overrideRow));
    EXPECT_EQ(OpenMenu(), nullptr) << "a left click opens no menu";
    Press(tree, Qt::RightButton, OnRowCaption(tree, overrideRow));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction* curveNumber = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("Runoff curve no.")))
            curveNumber = action;
    ASSERT_NE(curveNumber, nullptr) << Captions(*menu).join(QStringLiteral(", ")).toStdString();
    curveNumber->trigger();
    menu->close();
    QCoreApplication::processEvents();
    overrideRow = ShownRow(tree, parameter);
    EXPECT_EQ(overrideRow.data().toString(), QStringLiteral("Runoff curve no.(bare soil)"));

    // The check box ticks, opening no menu, and the simulation runs again
    // with the override: a run begins after the tick, and once it has ended
    // the results are current. (The run that the pick above began ends
    // first, so that it cannot be taken for this one.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 300000));
    const std::uint64_t runs = Engine().SimulationRunsBegun();
    Press(tree, Qt::LeftButton, OnCheckBox(tree, overrideRow));
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(parameter->GetCheckState(), kCheckStateChecked);
    EXPECT_TRUE(parameter->IsActive());
    EXPECT_EQ(overrideRow.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().SimulationRunsBegun() > runs && Engine().IsIdle(); }, 300000))
        << "the tick runs the simulation again";
    EXPECT_FALSE(simulation->GetModified()) << "the run took the override";
    for (const int expected : {kCheckStateUnchecked, kCheckStateChecked}) {
        QTest::keyClick(&tree, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(parameter->GetCheckState(), expected);
    }
    SaveScreenshot(tree, QStringLiteral("override_ticked"));
}

TEST_F(TreeMenusTest, TheBatchTreeSelectsOnALeftClickAndOpensItsMenuOnTheRight)
{
    Program().ChangeActionPage(7);
    TTreeView& tree = *window->GetInputTree(4);
    auto* batch = qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm());
    ASSERT_NE(batch, nullptr);
    auto* second =
        dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(1));
    ASSERT_NE(second, nullptr);
    const QModelIndex row = ShownRow(tree, second);

    // A left click on its name makes it the current configuration: no menu, no rename editor.
    Press(tree, Qt::LeftButton, OnRowCaption(tree, row));
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_TRUE(tree.selectionModel()->isSelected(row));
    EXPECT_EQ(batch->GetBatchProcess(), second);

    // The right button opens its menu; choosing "Rename batch file" opens the name.
    Press(tree, Qt::RightButton, OnRowCaption(tree, row));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), QStringList{QStringLiteral("Rename batch file")});
    EXPECT_FALSE(tree.IsEditing());
    menu->actions().constFirst()->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tree.IsEditing());
}

TEST_F(TreeMenusTest, TheSensitivityTreeShowsAnAnalysisOnALeftClickAndOpensItsMenuOnTheRight)
{
    auto* first = dynamic_cast<TSensitivityAnalysisObject*>(
        Project()->GetTemplateLibrary().AddTemplateObject(Project()->GetSensitivityAnalysesFolder()));
    auto* second = dynamic_cast<TSensitivityAnalysisObject*>(
        Project()->GetTemplateLibrary().AddTemplateObject(Project()->GetSensitivityAnalysesFolder()));
    ASSERT_TRUE(first && second);
    first->SetAnalysisName(QStringLiteral("First"));
    second->SetAnalysisName(QStringLiteral("Second"));
    first->SetCheckState(kCheckStateChecked);
    second->SetCheckState(kCheckStateUnchecked);
    Program().ChangeActionPage(6);
    Program().UpdateInputParameterForm();
    TTreeView& tree = *window->GetInputTree(3);
    const QModelIndex row = ShownRow(tree, second);
    ASSERT_TRUE(row.isValid());

    // A left click on its name shows that analysis alone; no menu.
    Press(tree, Qt::LeftButton, OnRowCaption(tree, row));
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(second->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(first->GetCheckState(), kCheckStateUnchecked);
    // The bar counts the analyses it shows and the one ticked.
    TTreeFilterTool* bar = window->GetFilterBar(3);
    ASSERT_NE(bar, nullptr);
    const int analyses = Project()->GetSensitivityAnalysesFolder()->GetChildCount();
    EXPECT_EQ(FilterCountsText(bar->Filter().GetCounts(), bar->Filter().GetFilterActive()),
              QStringLiteral("1 of %1 active").arg(analyses));

    Press(tree, Qt::RightButton, OnRowCaption(tree, ShownRow(tree, second)));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Captions(*menu).contains(QStringLiteral("Edit sensitivity-analysis setup")))
        << Captions(*menu).join(QStringLiteral(", ")).toStdString();
    menu->close();
}

TEST_F(TreeMenusTest, TheOutputsTreeTicksASeriesOnALeftClickAndOpensItsMenuOnTheRight)
{
    ASSERT_TRUE(WaitForPass(0));
    ClickInputTab(2);
    auto* tree = qobject_cast<TOutputsTree*>(window->GetInputTree(2));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return FindRow(*tree->GetTreeModel(),
                           [](TCustomTreeObject* o) { return dynamic_cast<TTimeSeriesTreeObject*>(o) != nullptr; })
                .isValid();
        },
        60000));
    const QModelIndex found = FindRow(*tree->GetTreeModel(), [](TCustomTreeObject* o) {
        return dynamic_cast<TTimeSeriesTreeObject*>(o) != nullptr;
    });
    TCustomTreeObject* series = tree->GetTreeModel()->ObjectAt(found);
    const QModelIndex row = ShownRow(*tree, series);
    const int before = series->GetCheckState();

    Press(*tree, Qt::LeftButton, OnRowCaption(*tree, row));
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_NE(series->GetCheckState(), before) << "a click on a series' name ticks it";

    Press(*tree, Qt::RightButton, OnRowCaption(*tree, ShownRow(*tree, series)));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, tree->LastMenu());
    menu->close();
}
