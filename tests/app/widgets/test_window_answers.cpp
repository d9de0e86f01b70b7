// The window keeps answering while the example opens and runs and the user
// goes through every output tab: the longest gap between the ticks of a
// timer on the main thread stays short.

#include "MainWindowFixture.h"

#include <QElapsedTimer>
#include <QTabBar>

namespace qy::test {
namespace {

// Records the longest gap between the ticks of a 10 ms timer of the main thread.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    qint64 Longest() const { return m_longest; }
    int Ticks() const { return m_ticks; }
    // Whether the window answered all along: no gap of 1.5 s, or, on a
    // machine so loaded that the phase itself took long, no gap of half the
    // phase. A window that waits for the run or draws a page for seconds
    // shows one gap nearly as long as the whole phase, however loaded the
    // machine; a loaded machine stretches the phase along with its gaps.
    bool Answered() const
    {
        const qint64 phase = m_clock.elapsed();
        return m_longest < 1500 || 2 * m_longest < phase;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
    int m_ticks = 0;
};

TEST_F(MainWindowTest, OpeningAndRunningTheExampleAndGoingThroughEveryOutputTabKeepsTheWindowAnswering)
{
    // Opening the project and its first run.
    GapMeter opening;
    opening.Start();
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    ASSERT_TRUE(WaitForPass(0));
    std::cout << "opening and the first run: longest gap " << opening.Longest() << " ms over " << opening.Ticks()
              << " ticks\n";
    EXPECT_TRUE(opening.Answered()) << opening.Longest() << " ms";
    const std::uint64_t passes = Engine().CompletedPasses();

    GapMeter meter;
    meter.Start();
    // A change runs every simulation again on the engine thread.
    Project()->MarkAllSimulationsModified();
    Program().UpdateOutput();
    QTabBar* tabs = window->GetOutputTabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QTest::qWait(30);
    }
    Program().ChangeActionPage(1);
    ASSERT_TRUE(WaitForPass(passes));
    QTest::qWait(30);
    RecordProperty("LongestGapMs", static_cast<int>(meter.Longest()));
    std::cout << "longest gap between ticks: " << meter.Longest() << " ms over " << meter.Ticks() << " ticks\n";
    EXPECT_TRUE(meter.Answered()) << meter.Longest() << " ms";
    EXPECT_GT(meter.Ticks(), 2);
}

} // namespace
} // namespace qy::test
