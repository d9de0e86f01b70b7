// Every command of the main window's menus and shortcuts: where it stands,
// its caption and key, when it is enabled, and what it does.

#include "MainWindowFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisFrame.h"
#include "app/MainMenuItems.h"
#include "app/widgets/CreditsForm.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "data/ArrayObject.h"
#include "engine/EngineFieldTypes.h"
#include "outputs/OutputSeries.h"
#include "outputs/VeldranOutputObject.h"
#include "reports/ExportActions.h"
#include "reports/widgets/ExportManager.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>

namespace qy::test {
namespace {

// The bar menu with the caption ("&File" for "File").
QMenu* BarMenu(QMainWindow& window, const QString& name)
{
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == name)
            return action->menu();
    return nullptr;
}

// The menu (or submenu) path that holds the action, "File" or "File/Import/Export Packages".
QString MenuPathOf(QMainWindow& window, const QAction* wanted)
{
    std::function<QString(QMenu*, const QString&)> find = [&](QMenu* menu, const QString& path) -> QString {
        for (QAction* action : menu->actions()) {
            if (action == wanted)
                return path;
            if (action->menu()) {
                const QString below = find(action->menu(), path + QLatin1Char('/') + action->text());
                if (!below.isEmpty())
                    return below;
            }
        }
        return {};
    };
    for (QAction* bar : window.menuBar()->actions())
        if (bar->menu()) {
            const QString path = find(bar->menu(), bar->text().remove(QLatin1Char('&')));
            if (!path.isEmpty())
                return path;
        }
    return {};
}

TEST_F(MainWindowTest, EveryCommandStandsInItsMenuWithItsCaptionKeyAndEnabledState)
{
    for (const bool withProject : {false, true}) {
        SCOPED_TRACE(withProject ? "with the example open" : "without a project");
        Open(withProject ? ProjectPath() : QString());
        ASSERT_EQ(Project() != nullptr, withProject);
        for (const TMainMenuItem& item : MainMenuItems()) {
            SCOPED_TRACE(item.name);
            QAction* action = window->GetAction(QString::fromLatin1(item.name));
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText));
            EXPECT_EQ(action->isCheckable(), item.checkable);
            EXPECT_EQ(action->isEnabled(), !item.alwaysDisabled && (withProject || !item.needsProject));
            QString path = QString::fromLatin1(item.menu);
            if (*item.submenu)
                path += QLatin1Char('/') + QString::fromLatin1(item.submenu);
            EXPECT_EQ(MenuPathOf(*window, action), path);
            if (!*item.menu) {
                EXPECT_TRUE(window->actions().contains(action)) << "reached by its shortcut";
            }
        }
        TearDown();
    }
}

TEST_F(MainWindowTest, TheExportActionsStandInTheEditAndFileMenusAndSaveAsKeepsCtrlA)
{
    Open(ProjectPath());
    auto* exports = dynamic_cast<TExportManager*>(Program().GetExportManager());
    ASSERT_NE(exports, nullptr);
    struct Case
    {
        TExportAction action;
        const char* menu;
    };
    for (const Case& c : {Case{TExportAction::Copy, "Edit"}, Case{TExportAction::CopyAs, "Edit"},
                          Case{TExportAction::Paste, "Edit"}, Case{TExportAction::SelectAll, "Edit"},
                          Case{TExportAction::SaveResults, "File"}, Case{TExportAction::SaveGrid, "File"},
                          Case{TExportAction::SaveReport, "File"}, Case{TExportAction::SendResults, "File"},
                          Case{TExportAction::SendGrid, "File"}, Case{TExportAction::SendReport, "File"}}) {
        QAction* action = exports->GetAction(c.action);
        EXPECT_EQ(MenuPathOf(*window, action), QString::fromLatin1(c.menu)) << action->text().toStdString();
    }
    // A format item sits in its parent's submenu.
    EXPECT_EQ(MenuPathOf(*window, exports->GetAction(TExportAction::SaveCsv)), QStringLiteral("File/Save grid-data as..."));
    // The File menu comes first: Save As keeps Ctrl+A, "Select all" shows none; Paste keeps Ctrl+P.
    EXPECT_TRUE(exports->GetAction(TExportAction::SelectAll)->shortcut().isEmpty());
    EXPECT_EQ(exports->GetAction(TExportAction::Paste)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(exports->GetAction(TExportAction::Print)->shortcut().isEmpty());

    // Ctrl+A, even with the focus in the output panel, asks for the name to save as.
    SetProjectPrompt(std::make_shared<TWidgetProjectPrompt>());
    struct Restore
    {
        ~Restore() { SetProjectPrompt(nullptr); }
    } restore;
    ASSERT_TRUE(ShowActive(*window));
    window->GetOutputPanel()->setFocus();
    QString title;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(title.isEmpty());
}

// The commands that open a window: the key, what shows, and how it is left.
TEST_F(MainWindowTest, TheCommandsOpenTheirWindowsByKeyOrMenu)
{
    SetProjectPrompt(std::make_shared<TWidgetProjectPrompt>());
    struct Restore
    {
        ~Restore() { SetProjectPrompt(nullptr); }
    } restore;
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    struct Case
    {
        const char* name;
        QKeySequence key; // empty: the menu item is triggered
        const char* command;
        std::function<bool(QWidget&)> shown; // checks the window and closes it
    };
    const auto fileDialog = [](const char* title) {
        return [title](QWidget& w) {
            auto* dialog = qobject_cast<QFileDialog*>(&w);
            const bool ok = dialog && dialog->windowTitle() == QLatin1String(title);
            if (dialog)
                dialog->reject();
            return ok;
        };
    };
    const auto messageBox = [](const char* start, QMessageBox::StandardButton answer) {
        return [start, answer](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            const bool ok = box && box->text().startsWith(QLatin1String(start));
            if (box)
                box->button(answer)->click();
            return ok;
        };
    };
    bool memoryReported = false;
    const std::vector<Case> cases{
        {"open any file", {}, "aOpenFile",
         fileDialog("Please select a file to open...")},
        {"import a package", {}, "aImportProjectPackage", fileDialog("Please select a project package to import...")},
        {"export a package", {}, "aExportProjectPackage", fileDialog("Please type in a file name to save package...")},
        {"assign a text editor", {}, "aAssignTextEditor", fileDialog("Please select a text editor to use as default...")},
        {"referencing", {}, "ReferencingQuillaby20081", messageBox("To reference this software, please use...\n\n", QMessageBox::Ok)},
        {"blank-line tool declined", {}, "aCorvinsLineRemoveFix",
         messageBox("You are about to scan a directory for .usr files", QMessageBox::No)},
        {"about", {}, "About1",
         [](QWidget& w) {
             auto* credits = qobject_cast<T_CreditsForm*>(&w);
             const bool ok = credits && credits->IsTimerActive();
             if (credits)
                 QTest::mouseClick(credits->GetView()->viewport(), Qt::LeftButton);
             return ok;
         }},
        // Last: the developer command replaces the project, so it first offers
        // to save it, and then leaves no project current.
        {"memory of a new project", {}, "Action6",
         [&](QWidget& w) {
             auto* box = qobject_cast<QMessageBox*>(&w);
             if (!box || !box->text().startsWith(QLatin1String("Do you wish to save the current project"))) {
                 // Whatever came instead is closed, so the test goes on to report it.
                 if (auto* dialog = qobject_cast<QDialog*>(&w))
                     dialog->reject();
                 return false;
             }
             WhenModalShown<QWidget>([&](QWidget& next) {
                 memoryReported = messageBox("Project Added - Memory wasted .\nChange in Allocated = ",
                                             QMessageBox::Ok)(next);
             });
             box->button(QMessageBox::No)->click();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ShowActive(*window));
        bool opened = false, right = false;
        WhenModalShown<QWidget>([&](QWidget& w) {
            opened = true;
            right = c.shown(w);
        });
        if (c.key.isEmpty())
            window->GetAction(QString::fromLatin1(c.command))->trigger();
        else
            QTest::keySequence(window.get(), c.key);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(right);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(memoryReported);
    EXPECT_EQ(Project(), nullptr);
    EXPECT_TRUE(window->GetStartPanel()->isVisible());
    EXPECT_FALSE(window->GetAction(QStringLiteral("aSaveProject"))->isEnabled());
}

TEST_F(MainWindowTest, RemovingTheProjectUnsavedOffersToSaveItAndCancelKeepsIt)
{
    SetProjectPrompt(std::make_shared<TWidgetProjectPrompt>());
    struct Restore
    {
        ~Restore() { SetProjectPrompt(nullptr); }
    } restore;
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    TQuillabyProject* const open = Project();
    // Removing the project, and the two memory commands that replace it.
    for (const char* command : {"Action4", "Action6", "Action7"}) {
        SCOPED_TRACE(command);
        QString asked;
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            asked = box.text();
            box.button(QMessageBox::Cancel)->click();
        });
        window->GetAction(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Do you wish to save the current project"))) << asked.toStdString();
        EXPECT_EQ(Project(), open) << "Cancel keeps the project open";
        EXPECT_FALSE(window->GetStartPanel()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainWindowTest, TheOpenMenusAsAUserSeesThem)
{
    Open(ProjectPath());
    ASSERT_TRUE(ShowActive(*window));
    for (const QString& name : MainMenuNames()) {
        QMenu* menu = BarMenu(*window, name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_GT(menu->actions().size(), 0);
        SaveScreenshot(*menu, QStringLiteral("menu_") + name.toLower());
        menu->hide();
    }
}

} // namespace
} // namespace qy::test
