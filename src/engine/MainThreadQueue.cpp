#include "MainThreadQueue.h"

#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#else
#include <QCoreApplication>
#include <QMetaObject>
#endif

namespace qy {

struct TMainThreadQueue::TState : std::enable_shared_from_this<TState>
{
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // A wake-up is on its way and not yet taken.
    bool woken = false;
    bool closed = false;
    // The pipe the main thread's loop watches: [0] read, [1] write.
    int pipe[2] = {-1, -1};

    TState()
    {
        // Made under the lock every poster takes first: a worker that was
        // handed the queue through a channel the thread checker cannot see
        // (Qt's thread pool) still finds the pipe ordered before its write.
        std::lock_guard<std::mutex> lock(mutex);
#ifdef Q_OS_UNIX
        if (::pipe(pipe) != 0) {
            pipe[0] = pipe[1] = -1;
            return;
        }
        for (int fd : pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
#endif
    }
    ~TState()
    {
#ifdef Q_OS_UNIX
        for (int fd : pipe)
            if (fd >= 0)
                ::close(fd);
#endif
    }

    void Post(std::function<void()> item)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closed)
                return; // dropped here, outside the queue's lock
            work.push_back(std::move(item));
            if (woken)
                return;
            woken = true;
        }
        Wake();
    }

    // Wakes the main thread once per `woken`; the pipe never holds more than
    // a few bytes, so it cannot fill.
    void Wake()
    {
#ifdef Q_OS_UNIX
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], &byte, 1);
#else
        // No pipe here: the wake-up alone goes through Qt's queue.
        std::weak_ptr<TState> self = weak_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (auto state = self.lock())
                    state->Drain();
            },
            Qt::QueuedConnection);
#endif
    }

    // On the main thread: runs the work queued so far, one item at a time
    // outside the lock, so that an item may post more. An item that turns a
    // nested event loop (a modal message) finds the main thread woken again
    // while work is left, so the loop runs the items after it, in order.
    void Drain()
    {
#ifdef Q_OS_UNIX
        char bytes[16];
        while (::read(pipe[0], bytes, sizeof bytes) > 0) {
        }
#endif
        {
            std::lock_guard<std::mutex> lock(mutex);
            woken = false;
        }
        for (;;) {
            std::function<void()> item;
            bool wake = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (closed || work.empty())
                    return;
                item = std::move(work.front());
                work.pop_front();
                if (!work.empty() && !woken)
                    wake = woken = true;
            }
            if (wake)
                Wake();
            item();
        }
    }

    void Close()
    {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            closed = true;
            dropped.swap(work);
        }
    }
};

namespace {

// Lives on the main thread beside its context and drains the queue when the
// pipe has a byte.
class TWaker : public QObject
{
public:
    TWaker(std::function<void()> drain, std::function<void()> close, int readEnd, QObject* context)
        : QObject(context), m_drain(std::move(drain)), m_close(std::move(close))
    {
        if (readEnd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { m_drain(); });
        }
    }
    ~TWaker() override
    {
        // The context goes: what is still queued is never run.
        m_close();
    }

private:
    // Declared first: the notifier stops watching before the last of the
    // state (and the pipe with it) can go.
    std::function<void()> m_drain, m_close;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

TMainThreadQueue::TMainThreadQueue(QObject* context)
    : m_state(std::make_shared<TState>()), m_thread(std::this_thread::get_id())
{
    if (!context) {
        m_state->Close();
        return;
    }
    std::shared_ptr<TState> state = m_state;
    // The drain holds its own reference: an item may delete the context, and
    // the waker and this function with it, while the drain runs.
    m_waker = new TWaker([state] { std::shared_ptr<TState> keep = state; keep->Drain(); },
                         [state] { state->Close(); }, state->pipe[0], context);
}

TMainThreadQueue::~TMainThreadQueue()
{
    m_state->Close();
    // Off the main thread the waker is left to its context, which deletes it.
    if (std::this_thread::get_id() == m_thread)
        delete m_waker.data();
}

void TMainThreadQueue::Post(std::function<void()> work) const
{
    m_state->Post(std::move(work));
}

void TMainThreadQueue::TPoster::operator()(std::function<void()> work) const
{
    if (m_state)
        m_state->Post(std::move(work));
}

TMainThreadQueue::TPoster TMainThreadQueue::Poster() const
{
    TPoster poster;
    poster.m_state = m_state;
    return poster;
}

} // namespace qy

