// The project commands as a user reaches them in the window: the buttons and
// the Project menu of the simulations page, deleting with one question, and
// a new project that can be filled at once.

#include "MainWindowFixture.h"
#include "app/widgets/NewProjectDialog.h"
#include "core/widgets/TreeFilterTool.h"
#include "templates/SimulationObject.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

using namespace qy;
using namespace qy::test;

namespace {

QPushButton* PageButton(T_MainForm& window, const char* name)
{
    return window.GetInputPagePanel(0)->findChild<QPushButton*>(QLatin1String(name));
}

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
    TSimulationObject* added = Project()->GetSimulationList().back();
    ASSERT_TRUE(added->IsConnected()) << "the new simulation is shown at once";

    TTreeView* tree = window->GetInputTree(0);
    const QModelIndex row = tree->GetTreeModel()->IndexOf(added->GetNode());
    tree->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QStringList asked;
    WhenModalShown<QMessageBox>([&asked](QMessageBox& box) {
        asked << box.text();
        box.button(QMessageBox::Yes)->click();
    });
    remove->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete the 1 selected simulations/Folders??")});
    EXPECT_EQ(Project()->GetSimulationCount(), 8);
    for (TSimulationObject* s : Project()->GetSimulationList())
        EXPECT_TRUE(s->IsConnected());
}

// After File > New the project is not a dead end: its menu and buttons add
// simulations and folders.
TEST_F(MainWindowTest, ANewProjectTakesSimulationsAndFoldersFromTheProjectMenu)
{
    Open(QString());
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
    EXPECT_EQ(Project()->GetSimulationsFolder()->GetChildCount(), 2);
    EXPECT_TRUE(window->GetAction(QStringLiteral("aSaveProjectAs")));
    EXPECT_TRUE(window->GetAction(QStringLiteral("aImportProjectPackage")));
    EXPECT_TRUE(window->GetAction(QStringLiteral("aExportProjectPackage")));
}

} // namespace
