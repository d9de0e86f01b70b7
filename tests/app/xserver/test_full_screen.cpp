// The analysis page on the whole screen and back, on a real X server: the
// user clicks "Screen" and the page leaves the main window; "Screen" again
// or Escape brings it back into its place, whole, and every button of the
// analyses answers the user's clicks there as before.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"

#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

namespace qy::test {
namespace {

class FullScreenTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    T_CustomAnalysis* Analysis() const { return Host() ? Host()->GetCurrentAnalysis() : nullptr; }
    bool Rests() const
    {
        return QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000);
    }
    static QToolButton* Button(QWidget* in, const QString& text)
    {
        for (QToolButton* b : in->findChildren<QToolButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // The widget the user sees at the middle of `w`.
    static QWidget* SeenAt(QWidget* w) { return QApplication::widgetAt(w->mapToGlobal(w->rect().center())); }
    // A click where the user sees `w`: through its window, so whatever
    // lies over it there takes the click.
    static void UserClick(QWidget* w)
    {
        QWindow* handle = w->window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at = handle->mapFromGlobal(w->mapToGlobal(w->rect().center()));
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // The page sits in the output panel, filling it.
    void ExpectDocked() const
    {
        EXPECT_FALSE(Host()->IsFullScreen());
        EXPECT_FALSE(Host()->isWindow());
        EXPECT_EQ(Host()->parentWidget(), window->GetOutputPanel());
        EXPECT_EQ(Host()->geometry(), window->GetOutputPanel()->rect());
        EXPECT_TRUE(Host()->isVisible());
        EXPECT_EQ(window->GetActiveForm(), Host());
    }
    void ExpectOnScreen() const
    {
        EXPECT_TRUE(Host()->IsFullScreen());
        EXPECT_TRUE(Host()->isWindow());
        EXPECT_TRUE(Host()->isVisible());
        EXPECT_TRUE(Analysis() && Analysis()->isVisible());
    }
};

TEST_F(FullScreenTest, ThePageGoesOnTheWholeScreenAndBackWithEveryButtonAnswering)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(Rests());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->GetActiveForm(), Host());
    ASSERT_NE(Analysis(), nullptr);
    const QRect home = Host()->geometry();

    struct Way
    {
        const char* name;
        bool escape; // back by Escape, else by "Screen" again
    };
    for (const Way& way : {Way{"Screen twice", false}, Way{"Screen, then Escape", true}}) {
        SCOPED_TRACE(way.name);
        QToolButton* screen = Button(Analysis(), QStringLiteral("Screen"));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(SeenAt(screen), screen);
        UserClick(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Host()->isWindow() && Host()->isVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Host()));
        ExpectOnScreen();

        if (way.escape) {
            QTest::keyClick(Host()->windowHandle(), Qt::Key_Escape);
        } else {
            QToolButton* again = Button(Analysis(), QStringLiteral("Screen"));
            ASSERT_NE(again, nullptr);
            ASSERT_EQ(SeenAt(again), again);
            UserClick(again);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Host()->isWindow() && Host()->isVisible(); }, 5000));
        QTest::qWait(50);
        ExpectDocked();
        EXPECT_EQ(Host()->geometry(), home);
    }

    // Every button of the analysis's toolbar is seen and answers where it is.
    T_CustomAnalysis* analysis = Analysis();
    for (QToolButton* b : analysis->findChildren<QToolButton*>())
        if (b->isVisible()) {
            EXPECT_EQ(SeenAt(b), b) << b->text().toStdString() << " lies under another widget";
        }
    const int magnification = analysis->GetDisplayMagnification();
    UserClick(Button(analysis, QStringLiteral("Font +")));
    EXPECT_EQ(analysis->GetDisplayMagnification(), magnification + 1);
    UserClick(Button(analysis, QStringLiteral("Font -")));
    EXPECT_EQ(analysis->GetDisplayMagnification(), magnification);
    if (analysis->TableButton()->isVisible()) {
        UserClick(analysis->TableButton());
        EXPECT_TRUE(analysis->GetTable()->isVisible());
        UserClick(analysis->ChartsButton());
        EXPECT_FALSE(analysis->GetTable()->isVisible());
    }
    // Another analysis of the page answers too.
    QTabBar* tabs = window->GetOutputTabs();
    for (int tab = 2; tab <= 4; ++tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        ASSERT_TRUE(Rests());
        QCoreApplication::processEvents();
        T_CustomAnalysis* other = Analysis();
        if (!other || other == analysis)
            continue;
        QToolButton* larger = Button(other, QStringLiteral("Font +"));
        ASSERT_NE(larger, nullptr);
        EXPECT_EQ(SeenAt(larger), larger);
        const int before = other->GetDisplayMagnification();
        UserClick(larger);
        EXPECT_EQ(other->GetDisplayMagnification(), before + 1) << "the analysis of tab " << tab;
        break;
    }
    QTest::qWait(50);
    SaveScreenshot(*window, QStringLiteral("full_screen_and_back"));
}

} // namespace
} // namespace qy::test
