// The project commands as a user reaches them in the window: the buttons and
// the Project menu of the simulations page, deleting with one question, and
// a new project that can be filled at once, and the template and batch
// configuration commands.

#include "MainWindowFixture.h"
#include "app/widgets/NewProjectDialog.h"
#include "batch/widgets/BatchFileFormatDialog.h"
#include "core/DataContainerTreeObject.h"
#include "core/widgets/TreeFilterTool.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/SimulationObject.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QMenuBar>
#include <QPushButton>

using namespace qy;
using namespace qy::test;

namespace {

// Declared ahead of its definition because the folder test below already calls it; both stand in
// the same unnamed namespace, so they are one function.
QMenu* ProjectMenu(T_MainForm& window);

// The search covers page 0's panel and its descendants by object name, not by caption. It gives
// null when there is no such button, so callers check the pointer before they click.
QPushButton* PageButton(T_MainForm& window, const char* name)
{
    return window.GetInputPagePanel(0)->findChild<QPushButton*>(QLatin1String(name));
}

// The counts rest on the example project holding eight simulations: one is added to make 9, and
// deleting it brings the project back to 8.
TEST_F(MainWindowTest, TheSimulationButtonsAddAndTheRemoveButtonAsksOnceBeforeDeleting)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ClickInputTab(0);
    QPushButton* add = PageButton(*window, "ToolbarButton9732");
    QPushButton* remove = PageButton(*window, "bRemoveSimulations");
    ASSERT_TRUE(add && remove);
    EXPECT_EQ(add->text(), QStringLiteral("Add Sim"));
    add->click();
    ASSERT_EQ(Project()->GetSimulationCount(), 9);
    // Taking the last entry relies on a new simulation being appended to the project's list.
    TSimulationObject* added = Project()->GetSimulationList().back();
    ASSERT_TRUE(added->IsConnected()) << "the new simulation is shown at once";

    TTreeView* tree = window->GetInputTree(0);
    const QModelIndex row = tree->GetTreeModel()->IndexOf(added->GetNode());
    // ClearAndSelect drops whatever the add left selected, so the question below counts exactly 1
    // simulation, and Rows extends the selection over the row's columns.
    tree->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QStringList asked;
    // The answer has to be arranged before the click: the question is modal, so click() does not
    // return until the box is closed.
    WhenModalShown<QMessageBox>([&asked](QMessageBox& box) {
        asked << box.text();
        box.button(QMessageBox::Yes)->click();
    });
    remove->click();
    // Comparing the whole list checks more than the wording: it also fails when no question was
    // recorded.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete the 1 selected simulations/Folders??")});
    EXPECT_EQ(Project()->GetSimulationCount(), 8);
    // Deleting one simulation must leave the others attached to their tree nodes.
    for (TSimulationObject* s : Project()->GetSimulationList())
        EXPECT_TRUE(s->IsConnected());
}

// "Add Folder" and Project > Add Simulation Folder each put a row in the
// simulations tree at once, with the folder's count beside its name.
TEST_F(MainWindowTest, AnAddedFolderIsARowOfTheSimulationsTree)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // A fixed size and a shown, active window come first because the steps below use mouse events
    // at real positions, row rectangles and a screenshot.
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    ClickInputTab(0);
    TTreeView* tree = window->GetInputTree(0);
    TCustomContainerTreeObject* simulations = Project()->GetSimulationsFolder();
    // Looks up the last child anew on each call, so it serves both additions. An invalid index
    // stands for two failures: the last child is not a folder, or it has no node in the tree.
    const auto lastFolderRow = [&]() -> QModelIndex {
        auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(simulations->GetChild(simulations->GetChildCount() - 1));
        if (!folder || !folder->IsConnected())
            return {};
        return tree->GetTreeModel()->IndexOf(folder->GetNode());
    };

    QPushButton* addFolder = PageButton(*window, "ToolbarButton977");
    ASSERT_NE(addFolder, nullptr);
    EXPECT_EQ(addFolder->text(), QStringLiteral("Add Folder"));
    const int before = simulations->GetChildCount();
    QTest::mouseClick(addFolder, Qt::LeftButton);
    ASSERT_EQ(simulations->GetChildCount(), before + 1);
    const QModelIndex row = lastFolderRow();
    ASSERT_TRUE(row.isValid()) << "the new folder has a row";
    EXPECT_EQ(row.data().toString(), QStringLiteral("New Folder"));
    // The static_cast leans on lastFolderRow, which gives a valid row only after its dynamic_cast
    // has found a folder there.
    auto* folder = static_cast<TSimulationFolderTreeObject*>(tree->GetTreeModel()->ObjectAt(row));
    EXPECT_EQ(folder->GetActiveCountText(), QStringLiteral("(empty)"));
    // A new row at the end may lie below the visible part; without scrolling, its rectangle could
    // miss the viewport.
    tree->scrollTo(row);
    EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualRect(row)));
    SaveScreenshot(*window, QStringLiteral("folder_added"));

    // The same through the Project menu, chosen with the mouse.
    QMenuBar* bar = window->menuBar();
    QAction* projectEntry = nullptr;
    // The entry is found by its menu pointer, so the test does not depend on the caption shown in
    // the bar.
    for (QAction* a : bar->actions())
        if (a->menu() == ProjectMenu(*window))
            projectEntry = a;
    ASSERT_NE(projectEntry, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(projectEntry).center());
    QMenu* menu = projectEntry->menu();
    // The popup has to be on screen before a click at an entry's position can reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* addFromMenu = window->GetAction(QStringLiteral("aAddSimulationFolder"));
    ASSERT_TRUE(addFromMenu && menu->actions().contains(addFromMenu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(addFromMenu).center());
    ASSERT_EQ(simulations->GetChildCount(), before + 2);
    EXPECT_TRUE(lastFolderRow().isValid()) << "the second folder has a row too";
}

// After File > New the project is not a dead end: its menu and buttons add
// simulations and folders.
TEST_F(MainWindowTest, ANewProjectTakesSimulationsAndFoldersFromTheProjectMenu)
{
    Open(QString());
    // Arranged before the trigger, which stays inside the modal dialog until its Create button is
    // clicked. The dialog's default texts are accepted as they are.
    WhenModalShown<T_NewProjectDialog>([](T_NewProjectDialog& dialog) { dialog.GetCreateButton()->click(); });
    window->GetAction(QStringLiteral("aNewProject"))->trigger();
    ASSERT_NE(Project(), nullptr);
    QAction* addSimulation = window->GetAction(QStringLiteral("aAddSimulation"));
    QAction* addFolder = window->GetAction(QStringLiteral("aAddSimulationFolder"));
    ASSERT_TRUE(addSimulation && addFolder);
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("&Project")));
    addSimulation->trigger();
    addFolder->trigger();
    EXPECT_EQ(Project()->GetSimulationCount(), 1);
    // The new simulation and the new folder are both children here, giving 2, while the simulation
    // count above leaves the folder out and stays at 1.
    EXPECT_EQ(Project()->GetSimulationsFolder()->GetChildCount(), 2);
    EXPECT_TRUE(window->GetAction(QStringLiteral("aSaveProjectAs")));
    EXPECT_TRUE(window->GetAction(QStringLiteral("aImportProjectPackage")));
    EXPECT_TRUE(window->GetAction(QStringLiteral("aExportProjectPackage")));
}

QMenu* ProjectMenu(T_MainForm& window)
{
    return window.findChild<QMenu*>(QStringLiteral("ProjectMenu"));
}

// The Project menu makes a new template in a folder, named after the folder,
// and offers the removal of each folder's templates.
TEST_F(MainWindowTest, TheProjectMenuMakesAndRemovesTemplatesFolderByFolder)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    EXPECT_NE(window->GetAction(QStringLiteral("aPrintProject")), nullptr);
    QMenu* project = ProjectMenu(*window);
    ASSERT_NE(project, nullptr);
    // The menu is not opened with the mouse here, so its signal is sent by hand before the
    // submenus and their entries are read.
    emit project->aboutToShow();
    auto* add = window->findChild<QMenu*>(QStringLiteral("NewTemplateMenu"));
    auto* remove = window->findChild<QMenu*>(QStringLiteral("RemoveTemplatesMenu"));
    ASSERT_TRUE(add && remove);
    TDataContainerTreeObject* soils = Project()->GetSoilTemplatesFolder();
    // Menu entries are matched against the folder's own caption, so the test holds no copy of that
    // text.
    const QString caption = soils->GetColumnText(0);
    QAction* newSoil = nullptr;
    for (QAction* a : add->actions())
        if (a->text() == caption)
            newSoil = a;
    ASSERT_NE(newSoil, nullptr) << caption.toStdString();
    const int before = soils->GetChildCount();
    newSoil->trigger();
    ASSERT_EQ(soils->GetChildCount(), before + 1);
    // Indexes start at 0, so the old count is the index of the added template: with 3 templates
    // before, the new one is child 3.
    EXPECT_EQ(soils->GetChild(before)->GetName(), QStringLiteral("New ") + soils->GetCategoryName());
    QStringList removals;
    for (QAction* a : remove->actions())
        removals << a->text();
    // The removal entries are only looked for by caption plus "..."; none is triggered, so no
    // template is deleted here.
    EXPECT_TRUE(removals.contains(caption + QStringLiteral("...")));
    EXPECT_TRUE(removals.contains(Project()->GetClimateDataFolder()->GetColumnText(0) + QStringLiteral("...")));
}

// "New" on the batch page asks for the format and makes a configuration;
// Cancel makes none.
TEST_F(MainWindowTest, TheBatchPageMakesANewConfigurationInTheChosenFormat)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ClickInputTab(4);
    // Searched directly because PageButton looks in page 0 alone.
    auto* add = window->GetInputPagePanel(4)->findChild<QPushButton*>(QStringLiteral("bAddBatchProcess"));
    ASSERT_NE(add, nullptr);
    TDataContainerTreeObject* folder = Project()->GetBatchConfigurationsFolder();
    const int before = folder->GetChildCount();
    // Cancel is tried first; as it leaves the count alone, the same starting count serves the
    // second round.
    WhenModalShown<T_BatchFileFormatDialog>([](T_BatchFileFormatDialog& dialog) { dialog.CancelButton()->click(); });
    add->click();
    EXPECT_EQ(folder->GetChildCount(), before);
    // Clicking a format button is enough to finish the dialog; no separate confirmation follows.
    WhenModalShown<T_BatchFileFormatDialog>([](T_BatchFileFormatDialog& dialog) { dialog.PresetButton(0)->click(); });
    add->click();
    ASSERT_EQ(folder->GetChildCount(), before + 1);
    EXPECT_NE(dynamic_cast<TCustomContainerTreeObject*>(folder->GetChild(before)), nullptr);
}

} // namespace
