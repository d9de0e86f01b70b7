/*
 * Carries work from the engine's threads to the thread of the context object and brings the
 * outcome back. Enqueue and Synchronise put a call on one mutex-guarded queue, then post a wake-up
 * that runs ProcessPendingCalls. One wake-up drains the whole queue, so a later one may find it
 * empty. A waiting caller learns of completion through the call's done flag and the shared
 * condition variable.
 */
#include "QtEngineHost.h"

#include <QThread>

namespace qy {

TQtEngineHost::TQtEngineHost(QObject* context) : m_context(context), m_mainThread(context) {}

void TQtEngineHost::Post(std::function<void()> fn)
{
    m_mainThread.Post(std::move(fn));
}

void TQtEngineHost::PostToSelf(std::function<void(TQtEngineHost&)> fn)
{
    std::weak_ptr<TQtEngineHost> self = weak_from_this();
    if (self.expired()) {
        Post([this, fn] { fn(*this); });
        return;
    }
    Post([self, fn] {
        // The lock keeps the host alive until fn returns.
        if (auto host = self.lock())
            fn(*host);
    });
}

void TQtEngineHost::Enqueue(std::function<void()> fn)
{
    // Without a context the notice is dropped, whereas Synchronise then runs its work in the
    // calling thread.
    if (!m_context)
        return;
    auto call = std::make_shared<TCall>();
    call->work = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(call));
    }
    PostToSelf([](TQtEngineHost& h) { h.ProcessPendingCalls(); });
}

void TQtEngineHost::Synchronise(const std::function<void()>& work)
{
    // Queueing from the context's own thread would make it wait for itself.
    if (!m_context || QThread::currentThread() == m_context->thread()) {
        work();
        return;
    }
    auto call = std::make_shared<TCall>();
    call->work = work;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The pointer is copied, not moved: done and error are read here after the queue has let
        // the call go.
        m_queue.push_back(call);
    }
    PostToSelf([](TQtEngineHost& h) { h.ProcessPendingCalls(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers a call finished before the wait began, and wake-ups meant for another
    // call.
    m_done.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void TQtEngineHost::ProcessPendingCalls()
{
    // The queue holds main-thread work: another thread waiting for an engine
    // leaves it to the main thread.
    if (m_context && QThread::currentThread() != m_context->thread())
        return;
    for (;;) {
        std::shared_ptr<TCall> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                return;
            // Taken off before it runs and run without the lock, so the work may itself queue
            // more, which this loop then picks up.
            call = m_queue.front();
            m_queue.pop_front();
        }
        try {
            call->work();
        } catch (...) {
            // Kept for Synchronise to rethrow in the waiting thread; the loop goes on with the
            // next call.
            call->error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            call->done = true;
        }
        m_done.notify_all();
    }
}

// The queue belongs to the host, so its notices never outlive it.
void TQtEngineHost::SimulationProgress(int simulationIndex, int percent)
{
    Enqueue([this, simulationIndex, percent] {
        if (OnSimulationProgress)
            OnSimulationProgress(simulationIndex, percent);
    });
}

void TQtEngineHost::CalculationProgress(int simulationIndex, int percent)
{
    Enqueue([this, simulationIndex, percent] {
        if (OnCalculationProgress)
            OnCalculationProgress(simulationIndex, percent);
    });
}

void TQtEngineHost::SimulationsFinished()
{
    Enqueue([this] {
        if (OnSimulationsFinished)
            OnSimulationsFinished();
    });
}

void TQtEngineHost::SetCalculationRunning(bool running)
{
    // Called inside a synchronised call: already in the main thread.
    if (OnCalculationRunning)
        OnCalculationRunning(running);
}

bool TQtEngineHost::IsVerificationProjectCurrent() const
{
    return VerificationProjectCurrent ? VerificationProjectCurrent() : false;
}

} // namespace qy
