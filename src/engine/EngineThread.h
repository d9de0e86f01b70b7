#pragma once
// TEngineThread: the engine's worker thread.
//
// The worker rests until a request comes, then runs one pass (RunPass, which
// the simulation engine supplies) and rests again. It waits on a condition
// variable with a request counter, so a request that arrives while a pass
// finishes is never lost; a stop request is an atomic flag that the pass
// tests before every daily step. Work that must run in the main thread goes
// through the host's synchronised call (Sync); whoever waits for the worker
// serves those calls meanwhile, so the two threads never wait for each other.

#include "EngineInterfaces.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qy {

class TEngineThread
{
public:
    // A null host runs synchronised calls directly in the calling thread.
    explicit TEngineThread(std::shared_ptr<IEngineHost> host);
    virtual ~TEngineThread();
    TEngineThread(const TEngineThread&) = delete;
    TEngineThread& operator=(const TEngineThread&) = delete;

    // Starts the worker thread; it waits for a request.
    void Start();
    // Replaces the list; a pass in progress is stopped first (StopAndWait).
    void SetSimulationList(const std::vector<ISimulationSource*>& list);
    std::vector<ISimulationSource*> GetSimulationList() const;
    void SetEngineOptions(bool treatMissingAsZeros, bool force2011CurveNoFn);
    void RequestStop() { StopRequested.store(true); }
    bool IsStopRequested() const { return StopRequested.load(std::memory_order_relaxed); }
    // A new request: the worker runs the list again (at once when it is resting).
    void ResumeIfSuspended();
    // What a change of the project does: new list and options, stop the pass
    // in progress and start again.
    void UpdateModelRuns(const std::vector<ISimulationSource*>& list, bool treatMissingAsZeros,
                         bool force2011CurveNoFn);
    // Waits until the worker rests; serves the worker's synchronised calls
    // meanwhile. False on timeout (timeoutMs < 0: no limit).
    bool WaitUntilIdle(int timeoutMs = -1);
    bool IsIdle() const;
    // Stops a pass in progress and waits until the worker rests (serving its
    // synchronised calls meanwhile); a request not yet taken is dropped.
    // Only sets the stop flag when called by the worker or from inside one of
    // its synchronised calls.
    void StopAndWait();
    // Number of passes the worker has completed (for tests and diagnostics).
    std::uint64_t CompletedPasses() const { return m_completedPasses.load(); }

    IEngineHost& Host() { return *m_host; }

    // Set by RequestStop, cleared when the worker takes a request.
    std::atomic<bool> StopRequested{false};

protected:
    // One pass over the simulation list, on the worker.
    virtual void RunPass() = 0;
    // A pass that threw: reported, and the worker ends.
    virtual void PassFailed() = 0;
    // Ends the worker and joins it, serving its synchronised calls until it
    // has left its loop. A class that supplies RunPass calls this in its own
    // destructor, before the state that the pass uses is gone.
    void Shutdown();
    // Runs `work` in the main thread (through the host) and waits for it.
    void Sync(const std::function<void()>& work);
    // The engine options as last set.
    void GetEngineOptions(bool& treatMissingAsZeros, bool& force2011CurveNoFn) const;
    void ClearSimulationList();

    std::shared_ptr<IEngineHost> m_host;

private:
    void Execute();
    // Whether the calling thread is inside one of the worker's synchronised calls.
    bool InSynchronisedWork() const;
    // Counts a synchronised call while it runs, in the thread that runs it.
    class TSynchronisedScope
    {
    public:
        explicit TSynchronisedScope(TEngineThread& thread);
        ~TSynchronisedScope();
        TSynchronisedScope(const TSynchronisedScope&) = delete;
        TSynchronisedScope& operator=(const TSynchronisedScope&) = delete;

    private:
        TEngineThread& m_threadOwner;
    };

    // Thread hand-off.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::uint64_t m_requests = 0, m_taken = 0;
    bool m_busy = false, m_terminate = false;
    // The synchronised call in progress: how deep (a call may make another
    // in the same thread) and in which thread. Guarded by m_syncMutex.
    mutable std::mutex m_syncMutex;
    int m_inSynchronisedWork = 0;
    std::thread::id m_synchronisedThread;
    std::thread m_thread;
    std::atomic<std::uint64_t> m_completedPasses{0};

    std::vector<ISimulationSource*> m_simulationList;       // guarded by m_mutex
    bool m_optTreatMissing = false, m_optForce2011 = false; // guarded by m_mutex
};

} // namespace qy
