// The caption bar's right end and the progress box as the user sees them:
// which state the bar shows first, the data files' progress, hosting the
// output forms, and dragging the box.

#include "MainWindowFixture.h"
#include "app/widgets/CaptionBar.h"
#include "app/widgets/ProgressDialog.h"

#include <QMessageBox>
#include <QMouseEvent>

using namespace qy;
using namespace qy::test;

namespace {

// The first two tests work on the main window over an opened project, setting the program's state
// by hand and reading back what the caption bar or the output panel shows. The last one needs no
// project and exercises a progress box on its own, first its percent and then its dragging.
TEST_F(MainWindowTest, LoadingDataFilesOutranksTheStatusUntilTheyAreLoaded)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    TCaptionBar& bar = *window->GetCaptionBar();
    IOutputManager* manager = Program().GetCurrentAnalysisManager();
    // The state is faked only after the engine's pass and status have ended, so that real progress
    // does not overwrite it.
    manager->SetRunning(true);
    manager->SetCaption(QStringLiteral("Simulating Clay"));
    Program().SetCalculationProgress(20);

    Program().SetLoading(true);
    bar.SetFileProgress(40);
    EXPECT_EQ(bar.GetShownStatus(), QStringLiteral("Loading attached datafiles"));
    EXPECT_EQ(bar.GetShownPercent(), 40);
    // The loading flag is still set here: a file progress of 100 alone lets the manager's caption
    // and its 20 percent through.
    bar.SetFileProgress(100);
    EXPECT_EQ(bar.GetShownStatus(), QStringLiteral("Simulating Clay"));
    EXPECT_EQ(bar.GetShownPercent(), 20);
    Program().SetLoading(false);
    manager->SetRunning(false);
    EXPECT_TRUE(bar.GetShownStatus().startsWith(QStringLiteral("Output Size: ")));
}

TEST_F(MainWindowTest, HostingOutputFormsAndTheLogo)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    QWidget* active = window->GetActiveForm();
    ASSERT_NE(active, nullptr);
    // The active form again: it is neither hidden nor shown anew.
    int shows = 0;
    struct Counter : QObject
    {
        int* shows;
        explicit Counter(int* s) : shows(s) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Hide counts as well as Show, so a hide followed by a show would give 2. Returning
            // false lets the form handle the event as usual.
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                ++*shows;
            return false;
        }
    } counter(&shows);
    active->installEventFilter(&counter);
    window->SetActiveForm(active);
    EXPECT_EQ(shows, 0);
    active->removeEventFilter(&counter);
    EXPECT_EQ(active->size(), window->GetOutputPanel()->size());

    // No form: the user is warned and none is active.
    WhenModalShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("New Active Form Is Not Valid."));
        box.accept();
    });
    window->SetActiveForm(nullptr);
    EXPECT_EQ(window->GetActiveForm(), nullptr);
    window->SetActiveFormByIndex(1);
    EXPECT_EQ(window->GetActiveForm(), window->GetOutputForm(1));
}

TEST(ProgressBox, CaptionResetsTheBarMessagesSetItAndTheFrameDragsIt)
{
    T_ProgressDialog box;
    box.SetMaxValue(3);
    box.SetPosition(2);
    // Two of three is 66.67 percent, and the expected value is cut to 66, not rounded to 67.
    EXPECT_EQ(box.GetShownPercent(), 66);
    box.SetCaption(QStringLiteral("Closing Project - Please wait..."));
    EXPECT_EQ(box.GetShownPercent(), 0);
    // The passes' percent holds whatever the maximum.
    box.Progress(45);
    QCoreApplication::processEvents();
    // The 45 is taken as a percent already, although the maximum is still 3.
    EXPECT_EQ(box.GetShownPercent(), 45);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPoint start = box.pos();
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(3, 3));
    // The event is built by hand to carry the held left button. From the press at (3, 3) to (43,
    // 23) the pointer travels 40 across and 20 down, which is the shift expected of the box.
    QMouseEvent move(QEvent::MouseMove, QPointF(43, 23), box.mapToGlobal(QPointF(43, 23)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&box, &move);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(43, 23));
    EXPECT_EQ(box.pos(), start + QPoint(40, 20));
}

} // namespace
