#include "EngineThread.h"

#include "EngineRun.h"

#include <chrono>

namespace qy {

TEngineThread::TEngineThread(TEngineRun& run, IEngineHost& host) : m_run(run), m_host(host) {}

TEngineThread::~TEngineThread()
{
    Terminate();
}

void TEngineThread::Terminate()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_terminate = true;
    }
    m_run.RequestStop();
    m_wake.notify_all();
    // Serve the worker's synchronised calls until it has left its loop:
    // never join a thread that may be waiting for this one.
    WaitUntilIdle();
    m_thread.join();
}

void TEngineThread::Start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Execute(); });
}

void TEngineThread::StopAndWait()
{
    if (!m_thread.joinable())
        return; // no worker: nothing runs
    m_run.RequestStop();
    // Inside the worker, or inside one of its synchronised calls, the worker
    // cannot come to rest while we wait: the stop flag is all we can do.
    if (std::this_thread::get_id() == m_thread.get_id() || InSynchronisedWork())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taken = m_requests; // a request not yet taken is dropped: the caller decides what runs next
    while (m_busy) {
        m_idle.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
        m_host.ProcessPendingCalls();
        lock.lock();
    }
}

void TEngineThread::ResumeIfSuspended()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requests;
    }
    m_wake.notify_all();
}

bool TEngineThread::IsIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_busy && (m_terminate || m_requests == m_taken);
}

bool TEngineThread::WaitUntilIdle(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const bool idle = !m_thread.joinable() || (!m_busy && (m_terminate || m_requests == m_taken));
        if (idle)
            return true;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        m_idle.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
        m_host.ProcessPendingCalls();
        lock.lock();
    }
}

void TEngineThread::Execute()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_terminate || m_requests != m_taken; });
        if (m_terminate)
            break;
        m_taken = m_requests;
        m_busy = true;
        // Cleared under the lock: a stop that comes with a later request
        // stops this pass, and that request starts the next one.
        m_run.ClearStopRequest();
        lock.unlock();
        bool ended = false;
        try {
            m_run.RunPass();
        } catch (...) {
            m_run.PassFailed();
            ended = true;
        }
        ++m_completedPasses;
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        if (ended) {
            m_terminate = true;
            break;
        }
    }
    m_busy = false;
    m_idle.notify_all();
}

void TEngineThread::Sync(const std::function<void()>& work)
{
    // The work is counted in the thread that runs it (the main thread with
    // the Qt host, the worker with the direct one): StopAndWait called from
    // inside it must not wait for a worker that waits for the work to end.
    m_host.Synchronise([this, &work] {
        TSynchronisedScope scope(*this);
        work();
    });
}

TEngineThread::TSynchronisedScope::TSynchronisedScope(TEngineThread& thread) : m_threadOwner(thread)
{
    std::lock_guard<std::mutex> lock(thread.m_syncMutex);
    if (thread.m_inSynchronisedWork++ == 0)
        thread.m_synchronisedThread = std::this_thread::get_id();
}

TEngineThread::TSynchronisedScope::~TSynchronisedScope()
{
    std::lock_guard<std::mutex> lock(m_threadOwner.m_syncMutex);
    if (--m_threadOwner.m_inSynchronisedWork == 0)
        m_threadOwner.m_synchronisedThread = std::thread::id();
}

bool TEngineThread::InSynchronisedWork() const
{
    std::lock_guard<std::mutex> lock(m_syncMutex);
    return m_inSynchronisedWork > 0 && m_synchronisedThread == std::this_thread::get_id();
}

} // namespace qy
