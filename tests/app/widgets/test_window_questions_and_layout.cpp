// What a user met in the main window: the save question before another
// project replaces the open one, the recent files after a first save, where
// questions stand, the input filter's categories, the caption bar's output
// size and the splitter on small screens.

#include "MainWindowFixture.h"
#include "app/widgets/CaptionBar.h"
#include "app/widgets/InputFilterForm.h"
#include "app/widgets/NewProjectDialog.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/widgets/TreeView.h"
#include "project/ProjectInterfaces.h"

#include <QFileDialog>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QWindow>

namespace qy::test {
namespace {

const QString kSaveQuestion = QStringLiteral("Do you wish to save the current project before continuing?");

using WidgetPromptTest = WindowedPromptTest;

TEST_F(WidgetPromptTest, TheSaveQuestionOffersCancelAndIsNotAskedRightAfterASave)
{
    Open(ProjectPath());
    ASSERT_TRUE(ShowActive(*window));
    ASSERT_NE(Project(), nullptr);
    // Only the save question is answered here; the save notice closes itself.
    QStringList asked;
    const auto expectQuestion = [&](QMessageBox::StandardButton answer) {
        WhenModalShown<QMessageBox>([&asked, answer](QMessageBox& box) {
            asked << box.text();
            EXPECT_NE(box.button(QMessageBox::Cancel), nullptr) << "the question offers Cancel";
            box.button(answer)->click();
        });
    };

    // Changed since it was opened: asked; Cancel keeps the project open as it is.
    Project()->NotifyProjectChanged();
    TQuillabyProject* open = Project();
    expectQuestion(QMessageBox::Cancel);
    Program().OpenFile(ProjectPath());
    EXPECT_EQ(asked, QStringList{kSaveQuestion});
    EXPECT_EQ(Project(), open) << "Cancel opens nothing";

    // Saved a moment ago: nothing to ask, the file is opened.
    window->GetAction(QStringLiteral("aSaveProject"))->trigger();
    asked.clear();
    Program().OpenFile(ProjectPath());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(Project(), nullptr);
}

TEST_F(WidgetPromptTest, NewProjectAsksToSaveTheOpenOneBeforeItsFormAndIsCaptionedByTheNameTyped)
{
    Open(ProjectPath());
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    TQuillabyProject* open = Project();
    ASSERT_NE(open, nullptr);
    open->NotifyProjectChanged();

    // File > New Project, chosen with the mouse as a user does.
    const auto chooseNewProject = [this] {
        QMenuBar* bar = window->menuBar();
        QAction* file = bar->actions().first();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        QAction* newProject = window->GetAction(QStringLiteral("aNewProject"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(newProject).center());
    };
    QStringList asked;
    const auto answerQuestion = [&asked](QMessageBox::StandardButton answer) {
        WhenModalShown<QMessageBox>([&asked, answer](QMessageBox& box) {
            asked << box.text();
            box.button(answer)->click();
        });
    };
    // The form is answered once, by keys. Waiting from the start, it would
    // also answer a form shown after Cancel, and the checks below would fail
    // rather than hang.
    WhenModalShown<T_NewProjectDialog>([&asked](T_NewProjectDialog& dialog) {
        asked << QStringLiteral("the new project's form");
        QLineEdit* edit = dialog.GetProjectNameEdit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("Kerrow Downs"));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });

    // Cancel at the question: no form, the open project stays.
    answerQuestion(QMessageBox::Cancel);
    chooseNewProject();
    EXPECT_EQ(asked, QStringList{kSaveQuestion});
    EXPECT_EQ(Project(), open);

    // No: the question comes first, then the form; the caption is the name typed.
    asked.clear();
    answerQuestion(QMessageBox::No);
    chooseNewProject();
    EXPECT_EQ(asked, QStringList({kSaveQuestion, QStringLiteral("the new project's form")}));
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->GetNameNode()->GetText(), QStringLiteral("Kerrow Downs"));
    EXPECT_EQ(window->windowTitle(),
              Program().GetTitle() + QStringLiteral(" : < Kerrow Downs - File has not been saved.>"));
}

TEST_F(WidgetPromptTest, ANewProjectSavedForTheFirstTimeJoinsTheRecentFiles)
{
    Open(QString());
    WhenModalShown<T_NewProjectDialog>([](T_NewProjectDialog& dialog) { dialog.GetCreateButton()->click(); });
    window->GetAction(QStringLiteral("aNewProject"))->trigger();
    ASSERT_NE(Project(), nullptr);
    const QString chosen = dir.filePath(QStringLiteral("Firstsave"));
    QWidget* owner = nullptr;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        owner = dialog.parentWidget();
        TypeFileName(dialog, chosen);
        static_cast<QDialog&>(dialog).accept();
    });
    window->GetAction(QStringLiteral("aSaveProject"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".qyk")));
    EXPECT_EQ(owner, window.get()) << "the dialog belongs to the main window";
    const auto recentItems = [this] {
        QMenu* file = window->menuBar()->actions().first()->menu();
        QStringList items;
        for (QAction* action : file->actions())
            items << action->text();
        return items.filter(QStringLiteral("Firstsave.qyk"));
    };
    EXPECT_EQ(recentItems().size(), 1) << "at once";
    // The next start offers it too.
    TearDown();
    Open(QString());
    EXPECT_EQ(recentItems().size(), 1) << "after a new start";
}

TEST_F(WidgetPromptTest, DialogsStandCentredOnTheMainWindowAndInFrontOfItEvenWhenItIsNotActive)
{
    Open(ProjectPath());
    // Within the screen, off its centre: a dialog can stand on the window's centre.
    const QRect screen = window->screen()->availableGeometry();
    window->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
    window->move(screen.left() + screen.width() / 5, screen.top() + screen.height() / 8);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.contains(window->frameGeometry())) << "the window fits the screen";
    QWidget other;
    other.resize(200, 100);
    other.move(900, 600);
    ASSERT_TRUE(ShowActive(other));
    // Not active, the program asks from its own work.
    QApplication::setActiveWindow(nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Case> cases{
        {"the save question of the project",
         [&] {
             Project()->NotifyProjectChanged();
             Program().OpenFile(ProjectPath());
         }},
        {"a box without a parent",
         [] {
             QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillaby"),
                             QStringLiteral("A message long enough to make the box wider than its first guess, "
                                            "as the program's own warnings are."),
                             QMessageBox::Ok | QMessageBox::Cancel);
             box.exec();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect frame;
        QWindow* transientParent = nullptr;
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            frame = box.frameGeometry();
            transientParent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
            box.button(QMessageBox::Cancel)->click();
        });
        c.ask();
        ASSERT_TRUE(frame.isValid());
        const QPoint offCentre = frame.center() - window->frameGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 3) << offCentre.x() << ", " << offCentre.y();
        EXPECT_EQ(transientParent, window->windowHandle()) << "kept in front of the main window";
    }
}

TEST_F(MainWindowTest, AClickOnAFilterCategoryOpensItAndASecondClickClosesIt)
{
    Open(ProjectPath());
    ASSERT_TRUE(ShowActive(*window));
    window->ToggleInputFilter();
    T_InputFilterForm& filter = *window->GetInputFilterForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filter));
    TTreeView* tree = filter.GetTree();
    const QModelIndex category = tree->model()->index(0, 0);
    ASSERT_FALSE(tree->isExpanded(category));
    const int collapsed = filter.height();
    // On the label's text, not on the branch sign.
    const auto onLabel = [&] {
        const QRect cell = tree->visualRect(category);
        return QPoint(cell.left() + cell.width() / 3, cell.center().y());
    };
    struct Step
    {
        const char* name;
        bool doubleClick;
        bool expanded;
    };
    for (const Step& step : {Step{"a click opens it", false, true}, Step{"the next click closes it", false, false},
                             Step{"a double click opens it once", true, true}}) {
        SCOPED_TRACE(step.name);
        // Apart from the last click by more than the double-click time.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        if (step.doubleClick)
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onLabel());
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onLabel());
        EXPECT_EQ(tree->isExpanded(category), step.expanded);
        EXPECT_EQ(filter.height() > collapsed, step.expanded);
        EXPECT_TRUE(filter.isVisible());
    }
    // What the category holds shows under it.
    ASSERT_GT(tree->model()->rowCount(category), 0);
    EXPECT_TRUE(tree->visualRect(tree->model()->index(0, 0, category)).isValid());
    SaveScreenshot(filter, QStringLiteral("input_filter_form_category_open"));
    window->ToggleInputFilter();
}

TEST_F(MainWindowTest, TheSplitterLeavesTheOutputItsShareAndTheCaptionBarFollowsIt)
{
    struct Case
    {
        const char* name;
        QSize size;
        bool outputGetsHalf;
    };
    for (const Case& c : {Case{"800 x 600", {800, 600}, true}, Case{"1366 x 768", {1366, 768}, true},
                          Case{"1920 x 1080", {1920, 1080}, false}}) {
        SCOPED_TRACE(c.name);
        settings->setValue(QStringLiteral("Main/Width"), c.size.width());
        settings->setValue(QStringLiteral("Main/Height"), c.size.height());
        settings->remove(QStringLiteral("Main/InputPanelWidth"));
        Open(ProjectPath());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        auto* splitter = window->GetWorkArea()->findChild<QSplitter*>();
        ASSERT_NE(splitter, nullptr);
        const QList<int> sizes = splitter->sizes();
        ASSERT_EQ(sizes.size(), 2);
        if (c.outputGetsHalf)
            EXPECT_GE(sizes[1], sizes[0]) << sizes[0] << " | " << sizes[1];
        else
            EXPECT_GE(sizes[0], 380 * window->logicalDpiX() / 96) << "the input panel keeps its width";
        EXPECT_GE(sizes[0], 200 * window->logicalDpiX() / 96 - 1);

        // The caption bar shows the output area's size after the splitter moved.
        splitter->setSizes({sizes[0] - 60, sizes[1] + 60});
        QTRY_COMPARE(window->GetCaptionBar()->GetPaintedStatus(),
                     QStringLiteral("Output Size: %1x%2")
                         .arg(window->GetOutputPanel()->width())
                         .arg(window->GetOutputPanel()->height()));
        TearDown();
    }
}

} // namespace
} // namespace qy::test
