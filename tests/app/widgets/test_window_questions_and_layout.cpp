// What a user met in the main window: the save question before another
// project replaces the open one, the recent files after a first save, where
// questions stand, the input filter's categories, the caption bar's output
// size and the splitter on small screens.

#include "MainWindowFixture.h"
#include "app/widgets/CaptionBar.h"
#include "app/widgets/InputFilterForm.h"
#include "app/widgets/NewProjectDialog.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "project/ProjectInterfaces.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

namespace qy::test {
namespace {

const QString kSaveQuestion = QStringLiteral("Do you wish to save the current project before continuing?");

class WidgetPromptTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetProjectPrompt(std::make_shared<TWidgetProjectPrompt>());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetProjectPrompt(nullptr);
    }
};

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
