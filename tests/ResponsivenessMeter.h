#pragma once
// How long the main thread goes without answering its event loop while work
// runs elsewhere: the longest gap between two ticks of a 10 ms timer, both by
// the wall clock and by the main thread's own processor time. On a loaded
// machine the wall clock also counts the time the thread waited for a
// processor; its processor time counts only what the window itself did. A
// window that works in its own thread shows a long busy gap; one that waits
// on a worker shows a long wall gap with little busy time.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace qy::test {

class TResponsivenessMeter
{
public:
    TResponsivenessMeter()
    {
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
    }

    void Start()
    {
        m_clock.start();
        m_lastWall = 0;
        m_lastBusy = ThreadCpuMs();
        m_longestWall = m_longestBusy = 0;
        m_ticker.start();
    }
    void Stop()
    {
        Tick();
        m_ticker.stop();
    }

    // Milliseconds.
    qint64 LongestWallGap() const { return m_longestWall; }
    double LongestBusyGap() const { return m_longestBusy; }
    qint64 Elapsed() const { return m_clock.elapsed(); }

private:
    static double ThreadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    }
    void Tick()
    {
        const qint64 wall = m_clock.elapsed();
        const double busy = ThreadCpuMs();
        m_longestWall = std::max(m_longestWall, wall - m_lastWall);
        m_longestBusy = std::max(m_longestBusy, busy - m_lastBusy);
        m_lastWall = wall;
        m_lastBusy = busy;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0, m_longestWall = 0;
    double m_lastBusy = 0, m_longestBusy = 0;
};

} // namespace qy::test
