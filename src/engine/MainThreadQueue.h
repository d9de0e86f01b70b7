#pragma once
// Hands work from any thread to the thread of a context object (the main
// thread), in the order it was posted.
//
// The work itself travels on a queue of our own, guarded by a std::mutex;
// the main thread is only woken up, through a pipe its event loop watches
// (a socket notifier), and then takes the work off the queue. Nothing of
// the work passes through Qt's post-event queue, whose locks the thread
// checker cannot see.
//
// Work still queued when the queue is destroyed, or when its context object
// goes, is dropped without being run: it never reaches an object that is
// gone. Posting after that drops the work as well.

#include <QPointer>

#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace qy {

class TMainThreadQueue
{
    struct TState;

public:
    // Made and destroyed on the thread of `context`, which runs the work
    // from its event loop (any loop, nested ones included). The queue stops
    // with `context` at the latest. A null context runs nothing.
    explicit TMainThreadQueue(QObject* context);
    ~TMainThreadQueue();
    TMainThreadQueue(const TMainThreadQueue&) = delete;
    TMainThreadQueue& operator=(const TMainThreadQueue&) = delete;

    // Any thread.
    void Post(std::function<void()> work) const;

    // What a worker that may outlive the queue keeps to post through.
    class TPoster
    {
    public:
        void operator()(std::function<void()> work) const;

    private:
        friend class TMainThreadQueue;
        std::shared_ptr<TState> m_state;
    };
    TPoster Poster() const;

private:
    std::shared_ptr<TState> m_state;
    QPointer<QObject> m_waker;
    std::thread::id m_thread;
};

} // namespace qy
