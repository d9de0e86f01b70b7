#pragma once
// How long the main thread works without a break while something runs
// elsewhere: the longest stretch between its event loop waking and going
// back to wait, in that thread's own CPU time, so a loaded machine that
// keeps the thread waiting does not count.

#include <QAbstractEventDispatcher>
#include <QObject>
#include <algorithm>
#include <ctime>
#include <vector>

namespace qy::test {

// The longest time the main thread spends between waking its event loop
// and going back to wait, counted in that thread's CPU time.
class TLongestBusyStretch
{
public:
    void Start()
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        m_connections = {QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                          [this] {
                                              if (m_start < 0)
                                                  m_start = Now();
                                          }),
                         QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
                             if (m_start >= 0)
                                 m_longest = std::max(m_longest, Now() - m_start);
                             m_start = -1;
                         })};
    }
    void Stop()
    {
        for (const QMetaObject::Connection& c : m_connections)
            QObject::disconnect(c);
    }
    ~TLongestBusyStretch() { Stop(); }
    qint64 LongestMs() const { return m_longest / 1000000; }

private:
    static qint64 Now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64{t.tv_sec} * 1000000000 + t.tv_nsec;
    }
    std::vector<QMetaObject::Connection> m_connections;
    qint64 m_start = -1;
    qint64 m_longest = 0;
};

} // namespace qy::test
