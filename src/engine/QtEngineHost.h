#pragma once
// The engine host of the Qt program: synchronised calls run in the thread of
// a context object (the main thread), progress notices are queued.
//
// A synchronised call from the worker is put on the host's own queue and a
// notice on the main-thread queue asks the main thread to run it; the worker
// waits for it to be done. Notices reach the main thread in the order they
// were given, through a queue of our own (TMainThreadQueue), not Qt's event
// queue; those still queued when the host goes are never run. When the main thread itself waits for the worker (stopping or
// destroying the engine), the engine calls ProcessPendingCalls, so neither
// thread waits for the other. Notices go on the same queue without waiting,
// so the main thread sees notices and calls in the order the worker made
// them, however the queue is drained.

#include "EngineInterfaces.h"
#include "MainThreadQueue.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace qy {

// Own it through std::shared_ptr: queued notices then never reach a host that is gone.
class TQtEngineHost : public IEngineHost, public std::enable_shared_from_this<TQtEngineHost>
{
public:
    // `context` lives in the main thread; the callbacks run there. Made on
    // that thread.
    explicit TQtEngineHost(QObject* context);

    void Synchronise(const std::function<void()>& work) override;
    void ProcessPendingCalls() override;
    void Notify(std::function<void()> work) override { Enqueue(std::move(work)); }
    void SimulationProgress(int simulationIndex, int percent) override;
    void CalculationProgress(int simulationIndex, int percent) override;
    void SimulationsFinished() override;
    void SetCalculationRunning(bool running) override;
    bool IsVerificationProjectCurrent() const override;

    // Main-thread handlers (any may be empty).
    std::function<void(int, int)> OnSimulationProgress, OnCalculationProgress;
    std::function<void()> OnSimulationsFinished;
    std::function<void(bool)> OnCalculationRunning;
    std::function<bool()> VerificationProjectCurrent;

private:
    struct TCall
    {
        std::function<void()> work;
        bool done = false;
        std::exception_ptr error;
    };
    // Queues work that nobody waits for behind every earlier call and notice.
    void Enqueue(std::function<void()> fn);
    void Post(std::function<void()> fn);
    // Runs fn(host) in the main thread, provided the host still exists.
    void PostToSelf(std::function<void(TQtEngineHost&)> fn);

    QPointer<QObject> m_context;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<TCall>> m_queue;
    TMainThreadQueue m_mainThread;
};

} // namespace qy
