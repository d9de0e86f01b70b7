#pragma once
// TEngineThread: the engine's worker thread.
//
// The worker rests until a request comes, then runs one pass of the run it
// holds (TEngineRun::RunPass) and rests again. It waits on a condition
// variable with a request counter, so a request that arrives while a pass
// finishes is never lost; a stop request is the day loop's atomic flag,
// which the pass tests before every daily step and which the worker clears
// when it takes a request. Work that must run in the main thread goes
// through the host's synchronised call (Sync); whoever waits for the worker
// serves those calls meanwhile, so the two threads never wait for each other.

#include "EngineInterfaces.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qy {

class TEngineRun;

class TEngineThread
{
public:
    // The worker runs passes of `run`; `host` runs the synchronised calls.
    TEngineThread(TEngineRun& run, IEngineHost& host);
    // Ends the worker and joins it, serving its synchronised calls until it
    // has left its loop.
    void Terminate();
    ~TEngineThread();
    TEngineThread(const TEngineThread&) = delete;
    TEngineThread& operator=(const TEngineThread&) = delete;

    // Starts the worker thread; it waits for a request.
    void Start();
    // A new request: the worker runs the list again (at once when it is resting).
    void ResumeIfSuspended();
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
    // Runs `work` in the main thread (through the host) and waits for it.
    void Sync(const std::function<void()>& work);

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
    TEngineRun& m_run;
    IEngineHost& m_host;
    std::thread m_thread;
    std::atomic<std::uint64_t> m_completedPasses{0};
};

} // namespace qy
