// The simulations tree as a user meets it with the example project open: the
// eight simulations drawn as their own rows, a plain click making one the
// only active simulation, Ctrl adding to the selection, the right-click
// menu, a double-click opening the comments, and the column rule.

#include "WidgetTestSupport.h"
#include "project/ProjectTestSupport.h"

#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "project/QuillabyProject.h"
#include "project/SimulationRowLayout.h"
#include "project/widgets/CommentsForm.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "project/widgets/SimulationsTreeController.h"
#include "templates/SimulationObject.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");

class SimulationsTreeTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        pm = std::make_unique<TProgramManager>(Headless());
        ASSERT_TRUE(pm->LoadFromFile(kExample, false));
        project = pm->GetCurrentProject();
        ASSERT_EQ(project->GetSimulationCount(), 8);
        tree = std::make_unique<TTreeView>();
        model = new TTreeModel({QStringLiteral("Simulation"), QStringLiteral("Template"), QString(), QString()},
                               tree.get());
        tree->SetTreeModel(model);
        tree->setHeaderHidden(true);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->resize(800, 600);
        controller = new TSimulationsTreeController(tree.get(), [this] { return project; });
        controller->Changed = [this] { ++changes; };
        project->GetSimulationsFolder()->ConnectToTree(model);
        ASSERT_TRUE(ShowActive(*tree));
        tree->expandToDepth(0);
    }
    void TearDown() override
    {
        tree.reset();
        pm.reset();
    }
    QModelIndex RowOf(TSimulationObject* simulation) const { return model->IndexOf(simulation->GetNode()); }
    // A point on the row's first template name.
    QPoint NamePoint(TSimulationObject* simulation)
    {
        const QModelIndex index = RowOf(simulation);
        const QRect cell = tree->visualRect(index);
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QPoint p(x, cell.top() + 6);
            if (Rows().AreaAt(index, p) == kAreaLink)
                return p;
        }
        ADD_FAILURE() << "no template name on the row";
        return cell.center();
    }
    TSimulationRowDelegate& Rows() { return *qobject_cast<TSimulationRowDelegate*>(tree->itemDelegate()); }
    int Ticked() const
    {
        int n = 0;
        for (TSimulationObject* s : project->GetSimulationList())
            n += s->GetCheckState() == kCheckStateChecked;
        return n;
    }

    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
    std::unique_ptr<TTreeView> tree;
    TTreeModel* model = nullptr;
    TSimulationsTreeController* controller = nullptr;
    int changes = 0;
};

TEST_F(SimulationsTreeTest, TheEightSimulationsAreDrawnAsTheirOwnRowsWithTheirLinks)
{
    for (TSimulationObject* s : project->GetSimulationList()) {
        const QModelIndex index = RowOf(s);
        ASSERT_TRUE(index.isValid());
        EXPECT_GT(tree->visualRect(index).height(), 0);
        EXPECT_EQ(Rows().AreaAt(index, tree->visualRect(index).topLeft() + QPoint(2, 2)), kAreaNothing);
    }
    // The columns follow the rule at 800 pixels of viewport.
    const std::vector<int> widths = SimulationTreeColumnWidths(tree->viewport()->width());
    EXPECT_EQ(tree->columnWidth(0), widths[0]);
    EXPECT_EQ(tree->columnWidth(1), widths[1]);
    EXPECT_GE(tree->columnWidth(0), 150);
    SaveScreenshot(*tree, QStringLiteral("simulation_tree"));
}

TEST_F(SimulationsTreeTest, APlainClickLeavesOneActiveAndCtrlOnlySelects)
{
    ASSERT_EQ(Ticked(), 8);
    TSimulationObject* third = project->GetSimulation(2);
    TSimulationObject* fifth = project->GetSimulation(4);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(fifth));
    EXPECT_EQ(Ticked(), 8) << "Ctrl selects without changing ticks";
    EXPECT_EQ(changes, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(third));
    EXPECT_EQ(Ticked(), 1);
    EXPECT_EQ(third->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(changes, 1) << "the outputs are run again at once";
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty());
}

TEST_F(SimulationsTreeTest, RightClickOpensTheSimulationMenuForTheSelection)
{
    TSimulationObject* second = project->GetSimulation(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, NamePoint(project->GetSimulation(0)));
    TStyledPopupMenu* menu = controller->ShowSimulationMenu(NamePoint(second), Qt::ShiftModifier);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller->SelectedObjects().size(), 2u) << "Shift adds the row to the selection";
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Start Year")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Delete simulation(s)")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    SaveScreenshot(*menu, QStringLiteral("simulation_menu"));
    menu->close();

    // Without Shift or Ctrl a row outside the selection replaces it.
    QPointer<TStyledPopupMenu> alone = controller->ShowSimulationMenu(NamePoint(project->GetSimulation(5)), {});
    ASSERT_TRUE(alone);
    EXPECT_EQ(controller->SelectedObjects(), std::vector<TCustomTreeObject*>{project->GetSimulation(5)});
    alone->close();
}

TEST_F(SimulationsTreeTest, DoubleClickOpensTheCommentsAndKeepsTheRow)
{
    TSimulationObject* sim = project->GetSimulation(0);
    const bool expanded = tree->isExpanded(RowOf(sim));
    QString heading;
    WhenModalShown<T_CommentsForm>([&heading](T_CommentsForm& form) {
        heading = form.GetParameterLabel()->text();
        form.GetMemo()->setPlainText(QStringLiteral("Reference run"));
        form.accept();
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(sim));
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Add Comments to "))) << heading.toStdString();
    EXPECT_EQ(sim->GetComments(), QStringLiteral("Reference run"));
    EXPECT_EQ(tree->isExpanded(RowOf(sim)), expanded);
    // The row now shows its comments icon.
    bool icon = false;
    int left = 0;
    QStyleOptionViewItem option;
    option.initFrom(tree.get());
    option.rect = tree->visualRect(RowOf(sim));
    const auto layout = Rows().LayOut(*sim, option, RowOf(sim), left);
    for (const TSimulationRowItem& item : layout.GetItems())
        icon = icon || item.type == kRowCommentsIcon;
    EXPECT_TRUE(icon);
}

// A folder's row offers the folder's menu with its "for Folder Contents" lists.
TEST_F(SimulationsTreeTest, RightClickOnAFolderOpensTheFolderMenu)
{
    TCustomContainerTreeObject* folder =
        project->MoveSimulationsToNewFolder({project->GetSimulation(6), project->GetSimulation(7)});
    ASSERT_NE(folder, nullptr);
    model->Clear();
    project->GetSimulationsFolder()->ConnectToTree(model);
    tree->expandAll();
    const QModelIndex row = model->IndexOf(folder->GetNode());
    ASSERT_TRUE(row.isValid());
    TStyledPopupMenu* menu = controller->ShowSimulationMenu(tree->visualRect(row).center(), {});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("FolderMenu"));
    EXPECT_NE(menu->FindAction(QStringLiteral("Set Soil Type for Folder Contents")), nullptr);
    EXPECT_NE(menu->FindAction(QStringLiteral("Delete Folder")), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    SaveScreenshot(*menu, QStringLiteral("folder_menu"));
    menu->close();
}

} // namespace
