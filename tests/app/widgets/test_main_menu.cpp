// Every command of the main window's menus and shortcuts: where it stands,
// its caption and key, when it is enabled, and what it does.

#include "MainWindowFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisFrame.h"
#include "analyses/widgets/ProductAnalysisViews.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/WndOutput.h"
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
#include <QPrinter>
#include <QStyle>
#include <QTextBrowser>

namespace qy::test {
namespace {

// The bar menu with the caption ("&File" for "File").
QMenu* BarMenu(QMainWindow& window, const QString& name)
{
    // The text is a copy, so stripping the mnemonic "&" here does not change the menu itself. A
    // caption that matches no menu gives null, which the caller has to check.
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == name)
            return action->menu();
    return nullptr;
}

// The menu (or submenu) path that holds the action, "File" or "File/Import/Export Packages".
QString MenuPathOf(QMainWindow& window, const QAction* wanted)
{
    // A std::function rather than a plain lambda, because the search calls itself for each
    // submenu. It goes depth first and carries the path walked so far. An empty result means "not
    // below this menu", so the loop goes on with the next action. The action is compared before
    // its own submenu is entered, so an action that opens a submenu is reported under its parent.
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
            // Only the bar captions lose their "&". Submenu captions join the path as they stand,
            // so an expected path has to spell them exactly that way.
            const QString path = find(bar->menu(), bar->text().remove(QLatin1Char('&')));
            if (!path.isEmpty())
                return path;
        }
    // An action that stands in no menu gives an empty path. This matches the table entries with an
    // empty menu name, which are reached by their shortcut only.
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
            // Without a project, an item that needs one gives true && (false || false), so it is
            // disabled; with the example open it gives true && (true || false), so it is enabled.
            // An always disabled item is off in both rounds, whatever its other flag says.
            EXPECT_EQ(action->isEnabled(), !item.alwaysDisabled && (withProject || !item.needsProject));
            QString path = QString::fromLatin1(item.menu);
            if (*item.submenu)
                path += QLatin1Char('/') + QString::fromLatin1(item.submenu);
            EXPECT_EQ(MenuPathOf(*window, action), path);
            // An action in no menu has no menu to tie its shortcut to the window. It has to be
            // added to the window itself, or the key would not reach it.
            if (!*item.menu) {
                EXPECT_TRUE(window->actions().contains(action)) << "reached by its shortcut";
            }
        }
        // Closes this round's window so that the next Open starts afresh. The test framework calls
        // TearDown once more after the body, so it has to cope with a window that is already gone.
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
    // In Qt a key held by two enabled actions of one window is ambiguous and triggers neither.
    // That is why the action that yields its key must show none at all, here Print to Paste.
    EXPECT_EQ(exports->GetAction(TExportAction::Paste)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(exports->GetAction(TExportAction::Print)->shortcut().isEmpty());

    // Ctrl+A, even with the focus in the output panel, asks for the name to save as.
    TWindowedPrompt windowedPrompt{*prompt};
    ASSERT_TRUE(ShowActive(*window));
    window->GetOutputPanel()->setFocus();
    QString title;
    // The handler is set before the key is sent, because the dialog is modal and is dealt with
    // while the key press is still being handled. If no dialog comes, the title stays empty and
    // the last check fails.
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
    TWindowedPrompt windowedPrompt{*prompt};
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
    // Builds the check for one file dialog. The dialog is rejected even when its title is wrong,
    // since a modal window left open would hold up the command that opened it. The title is
    // captured as a pointer, so it has to be a string literal or something else that outlives the
    // table of cases.
    const auto fileDialog = [](const char* title) {
        return [title](QWidget& w) {
            auto* dialog = qobject_cast<QFileDialog*>(&w);
            const bool ok = dialog && dialog->windowTitle() == QLatin1String(title);
            if (dialog)
                dialog->reject();
            return ok;
        };
    };
    // Only the start of the text is compared, which leaves room for a tail that varies, such as a
    // memory figure. The answer has to be a button the box really has, because button() returns
    // null for any other.
    const auto messageBox = [](const char* start, QMessageBox::StandardButton answer) {
        return [start, answer](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            const bool ok = box && box->text().startsWith(QLatin1String(start));
            if (box)
                box->button(answer)->click();
            return ok;
        };
    };
    // Set by the handler of the second box of the last case. That case's own result covers only
    // the first box, so this one needs a flag of its own, checked after the loop.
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
             // The timer is read before the click, while the form is still up. The click on the
             // text view is what should close the form; the check for a remaining modal window
             // after each case shows whether it did.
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
             // The handler for the second box has to be in place before "No" is clicked, because
             // the answer to the first box is what lets the command go on to the report.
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
        // Two flags, so that a failure tells "no window came" from "the wrong window came". They
        // are fresh for each case, so an earlier success cannot stand in for a later one.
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
        // A modal window left open would block the input meant for the next case, so each case has
        // to end with none.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(memoryReported);
    // The state the last case leaves behind: "No" dropped the project without saving, so the start
    // panel is back and saving is disabled.
    EXPECT_EQ(Project(), nullptr);
    EXPECT_TRUE(window->GetStartPanel()->isVisible());
    EXPECT_FALSE(window->GetAction(QStringLiteral("aSaveProject"))->isEnabled());
}

TEST_F(MainWindowTest, RemovingTheProjectUnsavedOffersToSaveItAndCancelKeepsIt)
{
    TWindowedPrompt windowedPrompt{*prompt};
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    // Kept only to compare identity: after each Cancel the very same object has to be current, not
    // a project loaded again or a new one.
    TQuillabyProject* const open = Project();
    // Removing the project, and the two memory commands that replace it.
    for (const char* command : {"Action4", "Action6", "Action7"}) {
        SCOPED_TRACE(command);
        // Declared inside the loop, so a command that asks nothing leaves it empty and fails the
        // check below instead of passing on the previous command's text.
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

TEST_F(MainWindowTest, MagnificationAndWhiteBackgroundReachEveryAnalysisAndPersist)
{
    Open(ProjectPath());
    ASSERT_TRUE(ShowActive(*window));
    auto* manager = dynamic_cast<TAnalysisManager*>(Program().GetAnalysisManager());
    ASSERT_NE(manager, nullptr);
    // With a single analysis, "reaches every analysis" would say no more than "reaches the one
    // shown".
    ASSERT_GT(manager->GetAnalysisCount(), 1);
    // Reads the steps afresh on each call, through the manager variable captured by reference.
    // When that variable is pointed at the second window's manager near the end of the test, this
    // lambda and the one below follow it. Each analysis has to be a T_CustomAnalysis, since the
    // cast is used unchecked.
    const auto steps = [&] {
        std::vector<int> all;
        for (int i = 0; i < manager->GetAnalysisCount(); ++i)
            all.push_back(dynamic_cast<T_CustomAnalysis*>(manager->GetAnalysis(i))->GetDisplayMagnification());
        return all;
    };
    // Compares with a list of equal steps, one for each analysis: with three analyses and step 2,
    // the list has to be {2, 2, 2}. A single analysis left behind makes the lists differ.
    const auto everyAnalysisAt = [&](int step) {
        return steps() == std::vector<int>(static_cast<size_t>(manager->GetAnalysisCount()), step);
    };
    struct Step
    {
        const char* key;
        int times;
        int expected;
    };
    // The charts of the analysis shown, and the point sizes of their fonts:
    // title, bottom and left labels.
    auto* shown = dynamic_cast<T_CustomAnalysis*>(Program().GetCurrentAnalysisManager() == manager
                                                      ? manager->GetAnalysis(manager->GetCurrentAnalysisIndex())
                                                      : nullptr);
    ASSERT_NE(shown, nullptr);
    // Belongs to the first window, as do the lambdas that read it, so nothing after the TearDown
    // further down may use it.
    TWndOutput& charts = *shown->GetOutputWindow();
    // The font sizes are read from the charts, so the starting sizes mean something only once at
    // least one chart exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return charts.GetChartObjectCount() > 0; }, 60000)) << "the run is drawn";
    const auto fonts = [&] {
        std::vector<std::array<int, 3>> all;
        for (int i = 0; i < charts.GetChartObjectCount(); ++i) {
            const TChartModel& chart = charts.Grid().GetChartObject(i)->chart;
            all.push_back({chart.titleFontSize, chart.bottomLabelFontSize, chart.leftLabelFontSize});
        }
        return all;
    };
    // Takes the sizes by value, so the starting sizes stay untouched for the next comparison. For
    // example, {10, 8, 8} raised by 2 gives {12, 10, 10}.
    const auto raisedBy = [&](std::vector<std::array<int, 3>> base, int step) {
        for (auto& sizes : base)
            for (int& size : sizes)
                size += step;
        return base;
    };
    // The reference for all later comparisons, so it has to be read before the first key press,
    // while the magnification is still 0.
    const std::vector<std::array<int, 3>> atZero = fonts();
    ASSERT_FALSE(atZero.empty());
    // The steps build on each other, and the value stays within 0 to 5: 0 + 2 = 2; 2 + 7 would be
    // 9 but stops at 5; 5 - 1 = 4; 4 - 9 stops at 0; 0 + 3 = 3. The rest of the test counts on
    // ending at 3, so a changed last step means changing the checks of the grid, the axes and the
    // restart too.
    for (const Step& s : {Step{"Ctrl+Ins", 2, 2}, Step{"Ctrl+Ins", 7, 5}, Step{"Ctrl+Del", 1, 4},
                          Step{"Ctrl+Del", 9, 0}, Step{"Ctrl+Ins", 3, 3}}) {
        SCOPED_TRACE(std::string(s.key) + " x" + std::to_string(s.times));
        for (int i = 0; i < s.times; ++i)
            QTest::keySequence(window.get(), QKeySequence(QString::fromLatin1(s.key)));
        EXPECT_EQ(window->GetDisplayMagnification(), s.expected);
        EXPECT_TRUE(everyAnalysisAt(s.expected));
        // Every font of every chart grows by the step, the charts redrawn.
        const auto shownSizes = [&] {
            std::string text;
            for (const auto& sizes : fonts())
                text += " " + std::to_string(sizes[0]) + "/" + std::to_string(sizes[1]) + "/" +
                        std::to_string(sizes[2]);
            return text;
        };
        // Polls, because the charts may be redrawn some time after the key press; each try reads
        // the fonts again. The sizes are compared with the starting ones and not with the previous
        // step, so rounding or drift over several steps would show. The text of the sizes is built
        // only when the check fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fonts() == raisedBy(atZero, s.expected); }, 10000))
            << "title/bottom/left:" << shownSizes();
    }
    EXPECT_EQ(charts.Grid().DisplayMagnificationValue, 3);

    QAction* white = window->GetAction(QStringLiteral("aUseWhiteOutputBackground"));
    EXPECT_FALSE(white->isChecked());
    QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_TRUE(Program().GetUseWhiteOutputBackground());
    EXPECT_TRUE(white->isChecked());
    for (int i = 0; i < manager->GetAnalysisCount(); ++i)
        EXPECT_EQ(dynamic_cast<T_CustomAnalysis*>(manager->GetAnalysis(i))->GetOutputWindow()->Grid().GradientStartColor,
                  TColor(0xFFFFFF))
            << i;
    // Pictured with the first simulation's runoff ticked, once that run is drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle() && !Program().CurrentManagerHasStatus(); }, 300000));
    ClickInputTab(2);
    auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(0));
    ASSERT_NE(first, nullptr);
    TTreeView& tree = *window->GetInputTree(2);
    const QModelIndex runoff = tree.GetTreeModel()->IndexOf(first->GetRunoff()->GetNode());
    ASSERT_TRUE(runoff.isValid());
    // A row in a collapsed branch is not laid out and has no place to click, so each ancestor is
    // opened first. The scrolling and the pending events have to be done as well before the click
    // position is worked out.
    for (QModelIndex p = runoff.parent(); p.isValid(); p = p.parent())
        tree.expand(p);
    tree.scrollTo(runoff);
    QCoreApplication::processEvents();
    // Counted before the click. Right after it the engine may still be idle because the new run
    // has not begun, so only a higher count together with idleness shows that the run caused by
    // the click is over.
    const std::uint64_t passes = Engine().CompletedPasses();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, OnRowCaption(tree, runoff));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Engine().CompletedPasses() > passes && Engine().IsIdle() && !Program().CurrentManagerHasStatus(); },
        300000));
    QTest::qWait(200);
    SaveScreenshot(*window, QStringLiteral("main_window_magnified"));
    // The axes drawn carry the magnified sizes.
    std::string drawn;
    int shownAxes = 0;
    bool allMagnified = true;
    // This looks at the plot widgets themselves, whereas the checks above read the chart models.
    // Hidden plots and hidden axes are left out.
    for (TAdvChart* plot : charts.findChildren<TAdvChart*>()) {
        if (!plot->isVisible())
            continue;
        for (QCPAxisRect* rect : plot->axisRects())
            for (QCPAxis* axis : rect->axes()) {
                if (!axis->visible())
                    continue;
                ++shownAxes;
                const bool horizontal = axis->orientation() == Qt::Horizontal;
                // In the size triples, index 1 is the bottom label and index 2 the left one, and 3
                // is the final magnification: a bottom label that began at 8 points has to be
                // drawn at 11. All axes are measured against the first chart's sizes, so the
                // charts are expected to start out alike.
                const int expected = atZero.front()[horizontal ? 1 : 2] + 3;
                drawn += (horizontal ? " bottom " : " left ") + std::to_string(axis->tickLabelFont().pointSize());
                allMagnified = allMagnified && axis->tickLabelFont().pointSize() == expected;
            }
    }
    // The flag for the sizes starts as true, so without this check it would also hold when no axis
    // was shown at all.
    EXPECT_GT(shownAxes, 0);
    EXPECT_TRUE(allMagnified) << "tick label sizes:" << drawn;
    std::cout << "drawn:" << drawn << "\n";

    // A new start takes both from the settings.
    TearDown();
    // Opened without a project, so the magnification and the white background cannot come from
    // one.
    Open(QString());
    // The new window has analyses of its own.
    manager = dynamic_cast<TAnalysisManager*>(Program().GetAnalysisManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(window->GetDisplayMagnification(), 3);
    EXPECT_TRUE(Program().GetUseWhiteOutputBackground());
    EXPECT_TRUE(window->GetAction(QStringLiteral("aUseWhiteOutputBackground"))->isChecked());
    EXPECT_TRUE(everyAnalysisAt(3));
}

// The white output background belongs to an analysis manager: the window's
// option whitens its own program's analyses and leaves another manager's in
// the same process as they were.
TEST_F(MainWindowTest, TheWhiteBackgroundWhitensOnlyTheAnalysesOfTheWindowsOwnManager)
{
    Open(QString());
    ASSERT_TRUE(ShowActive(*window));
    auto* mine = dynamic_cast<TAnalysisManager*>(Program().GetAnalysisManager());
    ASSERT_NE(mine, nullptr);
    // Built on the same directory and settings object as the window's manager, so the two share
    // what is stored but must not share the option itself. It is local to the test body and so is
    // gone before the fixture's settings are.
    TAnalysisManager other(QStringLiteral("AnalysisManager"), dir.path(), settings.get(),
                           CreateProductAnalysisView);
    ASSERT_GT(other.GetAnalysisCount(), 1);
    // Applies the manager's settings to each frame before reading its colour, so the result
    // reflects what that manager holds now and not what was last applied. Frames of another type
    // are skipped, so the caller compares the size of the list with the number of analyses.
    const auto gradients = [](const TAnalysisManager& manager) {
        std::vector<TColor> all;
        for (int i = 0; i < manager.GetAnalysisCount(); ++i)
            if (auto* frame = dynamic_cast<T_CustomAnalysis*>(manager.GetAnalysis(i))) {
                frame->ApplyManagerSettings();
                all.push_back(frame->GetOutputWindow()->Grid().GradientStartColor);
            }
        return all;
    };
    const std::vector<TColor> before = gradients(other);
    ASSERT_EQ(before.size(), static_cast<size_t>(other.GetAnalysisCount()));
    // While the option is off, a frame's gradient starts with its manager's highlight colour. This
    // is the state that the other manager has to keep.
    EXPECT_EQ(before, std::vector<TColor>(before.size(), other.GetHighlightColor()));

    QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+W")));
    ASSERT_TRUE(Program().GetUseWhiteOutputBackground());
    const std::vector<TColor> white = gradients(*mine);
    EXPECT_EQ(white, std::vector<TColor>(static_cast<size_t>(mine->GetAnalysisCount()), TColor(0xFFFFFF)));
    EXPECT_FALSE(other.GetWhiteBackground());
    EXPECT_EQ(gradients(other), before);

    // And the other way round: the other manager's option leaves the window's alone.
    QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+W")));
    // The same key switches the option off again. The window's colours are then taken before the
    // other manager is whitened, so that they can be compared afterwards.
    ASSERT_FALSE(Program().GetUseWhiteOutputBackground());
    const std::vector<TColor> coloured = gradients(*mine);
    other.SetWhiteBackground(true);
    EXPECT_EQ(gradients(other), std::vector<TColor>(before.size(), TColor(0xFFFFFF)));
    EXPECT_EQ(gradients(*mine), coloured);
    // Shows that the window's colours really were the highlight colour; otherwise the comparison
    // above would also hold if both lists were white.
    EXPECT_EQ(coloured, std::vector<TColor>(coloured.size(), mine->GetHighlightColor()));
}

// The days of the pesticide runoff concentration series of the active
// simulations: how many are missing, and the mean of the others.
struct SeriesFigures
{
    // Counts the missing days too, summed over all the runs, so the number of days with a value is
    // days minus missing.
    int days = 0;
    int missing = 0;
    double mean = 0;
};
SeriesFigures RunoffConcentration(TQuillabyProject& project)
{
    SeriesFigures f;
    double sum = 0;
    for (int i = 0; i < project.GetActiveSimulationCount(); ++i) {
        auto* run = dynamic_cast<TVeldranOutputObject*>(project.GetActiveSimulationOutput(i));
        if (!run)
            continue;
        for (TVELDRANTimeSeriesTreeObject* series : run->GetSeriesList()) {
            // A series with no stored values adds no days at all, not even missing ones.
            if (series->GetKey() != QLatin1String("PestRunoffConc") || !series->GetValues())
                continue;
            TDataArrayObject& values = *series->GetValues();
            for (int day = 0; day < values.GetDefaultArraySize(); ++day) {
                const double v = values.GetDefaultValue(day);
                ++f.days;
                // The marker is an ordinary number, compared exactly. Added to the sum, it would
                // spoil the mean.
                if (v == kEngineMissing)
                    ++f.missing;
                else
                    sum += v;
            }
        }
    }
    // Ten days with six missing and a sum of 8 give 8 / 4 = 2. With no days, or with missing ones
    // only, the mean is 0 and the division by zero is avoided.
    f.mean = f.days > f.missing ? sum / (f.days - f.missing) : 0;
    return f;
}

TEST_F(MainWindowTest, TreatingMissingValuesAsZeroRunsAgainAndFillsTheGaps)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    // Ticked in the outputs tree, as a user chooses it, the series keeps its
    // values from the run that follows.
    ClickInputTab(2);
    // The outer loop stops at the first simulation that has such a series. Within one simulation
    // the search runs to the end, so the last match would be taken if there were several.
    TVELDRANTimeSeriesTreeObject* concentration = nullptr;
    for (int i = 0; i < Project()->GetActiveSimulationCount() && !concentration; ++i)
        if (auto* run = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(i)))
            for (TVELDRANTimeSeriesTreeObject* series : run->GetSeriesList())
                if (series->GetKey() == QLatin1String("PestRunoffConc"))
                    concentration = series;
    ASSERT_NE(concentration, nullptr) << "the example records a pesticide";
    ASSERT_TRUE(concentration->IsConnected());
    TTreeView& tree = *window->GetInputTree(2);
    const QModelIndex row = tree.GetTreeModel()->IndexOf(concentration->GetNode());
    ASSERT_TRUE(row.isValid());
    for (QModelIndex p = row.parent(); p.isValid(); p = p.parent())
        tree.expand(p);
    tree.scrollTo(row);
    QCoreApplication::processEvents();
    // Read only after the branches are open, the row is scrolled into view and the events are
    // processed; an earlier rectangle could point at another row.
    const QRect cell = tree.visualRect(row);
    const std::uint64_t before = Engine().CompletedPasses();
    // A click on its caption, past the box.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      {cell.left() + tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 30, cell.center().y()});
    // Makes sure the click hit the row and ticked it. Otherwise the wait below would run to its
    // limit for a run that never starts.
    ASSERT_EQ(concentration->GetCheckState(), kCheckStateChecked);
    // The values are read once the engine rests after the run that followed.
    const auto restedAfter = [&](std::uint64_t passes) {
        // The count has to be taken before the action that starts the run and passed in here. It
        // waits up to five minutes (300000 ms) and gives false when the time is up.
        return QTest::qWaitFor(
            [&] { return Engine().CompletedPasses() > passes && Engine().IsIdle() && !Program().CurrentManagerHasStatus(); },
            300000);
    };
    ASSERT_TRUE(restedAfter(before));
    const SeriesFigures gaps = RunoffConcentration(*Project());
    // The comparison needs both kinds of day: without gaps there would be nothing to fill, and
    // without values both means would be 0 and prove nothing.
    ASSERT_GT(gaps.days, 0);
    ASSERT_GT(gaps.missing, 0) << "days without runoff are missing";
    ASSERT_LT(gaps.missing, gaps.days);

    const std::uint64_t passes = Engine().CompletedPasses();
    QAction* zeros = window->GetAction(QStringLiteral("aTreatMissingAsZeros"));
    zeros->trigger();
    EXPECT_TRUE(zeros->isChecked());
    EXPECT_TRUE(Program().GetTreatMissingAsZeros());
    ASSERT_TRUE(restedAfter(passes));
    // Filling must change neither the number of days nor the total. With 10 days, 6 of them
    // missing and a mean of 2, the total is 2 * 4 = 8, so the mean over all ten days has to be
    // 0.8. The tolerance has a fixed part and one that grows with the mean.
    const SeriesFigures filled = RunoffConcentration(*Project());
    EXPECT_EQ(filled.days, gaps.days);
    EXPECT_EQ(filled.missing, 0);
    // The same total over every day: the mean falls by the share of the gaps.
    EXPECT_NEAR(filled.mean, gaps.mean * (gaps.days - gaps.missing) / gaps.days, 1e-9 + 1e-9 * gaps.mean);
}

// The diagnostic simulations: Ctrl+Alt+T adds one in no folder, Ctrl+Alt+Y
// deletes the last one added, and each reports the count.
TEST_F(MainWindowTest, TheDiagnosticCommandsAddAndDeleteSimulationsAndReportTheCount)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    // The project's own count before any are added; the diagnostic ones have to come on top of it.
    const int simulations = Project()->GetSimulationCount();
    struct Step
    {
        const char* key;
        const char* report; // the start of the box's text
        int count;
    };
    // The count goes 0, 1, 2, 1, 0, and the fifth step deletes from an empty list: it has to
    // report that none remain and leave the count at 0. The expected texts stop before the memory
    // figure, which differs from run to run.
    for (const Step& step : {Step{"Ctrl+Alt+T", "Sim added.\nTotal Count = 1\nChange in Allocated = ", 1},
                             Step{"Ctrl+Alt+T", "Sim added.\nTotal Count = 2\nChange in Allocated = ", 2},
                             Step{"Ctrl+Alt+Y", "Sim deleted.\nTotal Count = 1\nChange in Allocated = ", 1},
                             Step{"Ctrl+Alt+Y", "Sim deleted.\nTotal Count = 0\nChange in Allocated = ", 0},
                             Step{"Ctrl+Alt+Y", "No Sims remaining", 0}}) {
        SCOPED_TRACE(std::string(step.key) + " " + step.report);
        ASSERT_TRUE(ShowActive(*window));
        QString text;
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            box.button(QMessageBox::Ok)->click();
        });
        QTest::keySequence(window.get(), QKeySequence(QString::fromLatin1(step.key)));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(step.report))) << text.toStdString();
        EXPECT_EQ(Project()->GetDiagnosticSimulationCount(), step.count);
        // They are simulations of the project, in none of its folders.
        EXPECT_EQ(Project()->GetSimulationCount(), simulations + step.count);
    }
    // One left behind goes with the project.
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    // Adds one through the action instead of the key and leaves it there, so the fixture closes a
    // project that still holds a diagnostic simulation.
    window->GetAction(QStringLiteral("Action2"))->trigger();
    EXPECT_EQ(Project()->GetDiagnosticSimulationCount(), 1);
}

// "Printer Setup" sets up the window's one printer, whose choices hold for the next time.
TEST_F(MainWindowTest, PrinterSetupKeepsItsChoicesOnTheWindowsPrinter)
{
    std::vector<QPrinter*> printers;
    std::vector<QPageLayout::Orientation> found;
    QWidget* owner = nullptr;
    // The window is built by hand here, since the test has to pass its own printer setup callback
    // among the options.
    TMainFormOptions options;
    options.rootDirectory = dir.path();
    options.settings = settings.get();
    options.prompt = prompt;
    // Stands in for the setup dialog and behaves like a user who picks landscape. It captures
    // locals of this test by reference, so it must not be called once the test body has ended.
    options.printerSetup = [&](QPrinter& printer, QWidget* parent) {
        printers.push_back(&printer);
        // Read before the orientation is changed below, so it records what the previous call left:
        // portrait the first time, and landscape the second time only if the same printer is kept.
        found.push_back(printer.pageLayout().orientation());
        owner = parent;
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    window = std::make_unique<T_MainForm>(options);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetStartupStageRuns() == 1; }, 5000));
    QAction* setup = window->GetAction(QStringLiteral("aPrinterSetup"));
    ASSERT_TRUE(setup->isEnabled()) << "no project is needed";
    setup->trigger();
    setup->trigger();
    // An assertion that ends the test, because the lines below index both entries.
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0], printers[1]);
    EXPECT_EQ(printers[0], window->GetPrinter());
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(found[0], QPageLayout::Portrait);
    EXPECT_EQ(found[1], QPageLayout::Landscape);
}

TEST_F(MainWindowTest, TheOpenMenusAsAUserSeesThem)
{
    Open(ProjectPath());
    ASSERT_TRUE(ShowActive(*window));
    for (const QString& name : MainMenuNames()) {
        QMenu* menu = BarMenu(*window, name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        // popup() returns at once, unlike exec(), so the test can go on to wait for the menu and
        // picture it.
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_GT(menu->actions().size(), 0);
        SaveScreenshot(*menu, QStringLiteral("menu_") + name.toLower());
        // Closed before the next round, because an open popup takes the mouse and keyboard input.
        menu->hide();
    }
}

} // namespace
} // namespace qy::test
