#pragma once
// The two engines of sensitivity analysis.
//
// TVELDRANSensitivityAnalysisEngine is what a worker runs its trials in: a
// day loop and the run's steps over it, with no thread of its own. It runs
// one trial at a time and writes no daily output series; the responses are
// taken from the loop's record, from the run's end-of-run summaries
// (engine/SummaryTable.h).
//
// TSensitivityAnalysisEngine is the one long-lived sensitivity thread. It
// waits on a condition variable for requests (a counter, so no request is
// lost); each request runs one pass over the analysis held at that moment:
// the prepare step, then the base run and every combination (or every step
// of every parameter) on worker threads, each trial run in an engine of its
// own. The trials are bound in the main thread, a few at a time and ahead of
// the workers, so that a worker finds its next trial bound; the responses are
// recorded in the order of the trials (the base run first), so the result
// does not depend on the number of workers. Handing over a new
// analysis aborts the pass in progress at its next check; the thread then
// runs the new one. A pass that fails is reported and the thread goes on
// serving later requests. The prepare, save and finish steps run in the main
// thread through the engine host; destruction aborts, keeps serving the
// host's pending calls and joins, so it never deadlocks with a waiting pass.

#include "engine/EngineInterfaces.h"
#include "engine/EngineRun.h"
#include "engine/VeldranSimulation.h"
#include "templates/TemplateServices.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qy {

class TSensitivityAnalysisObject;
struct TSensitivityTrial;
struct TSimulationInputs;

// A trial's bound inputs, or why there are none.
struct TTrialBinding
{
    std::shared_ptr<const TSimulationInputs> inputs; // null on a failure
    TResult result; // the reason names the template, the parameter and the file
};

// Binds the simulation's inputs with the trial values in place of the
// varied nodes' own; main thread only. No inputs when the simulation is not
// ready or cannot be bound, with the reason.
TTrialBinding BindTrialInputs(ISimulationSource& simulation, const std::vector<TSensitivityTrialValue>& values);

class TVELDRANSensitivityAnalysisEngine
{
public:
    TVELDRANSensitivityAnalysisEngine();
    TVELDRANSensitivityAnalysisEngine(const TVELDRANSensitivityAnalysisEngine&) = delete;
    TVELDRANSensitivityAnalysisEngine& operator=(const TVELDRANSensitivityAnalysisEngine&) = delete;
    // The day loop; after a trial its record holds the trial's summaries.
    TVELDRANSimulation& Loop() { return m_loop; }
    const TVELDRANSimulation& Loop() const { return m_loop; }
    // Runs the trial's bound inputs once; false when there are none or a day
    // failed (the reason in `error`, and kept until the next trial).
    bool RunTrial(const TSensitivityTrial& trial, QString* error = nullptr);
    const QString& GetTrialFailure() const { return m_trialFailure; }
    void ClearTrialFailure() { m_trialFailure.clear(); }

private:
    QString m_trialFailure;
    TVELDRANSimulation m_loop;
    TDirectRunReporter m_runReporter;
    TEngineRun m_steps{m_loop, m_runReporter};
};

// Progress of the passes; called on the sensitivity thread.
class ISensitivityProgress
{
public:
    virtual ~ISensitivityProgress() = default;
    // A pass starts ("Running Sensitivity Analysis").
    virtual void PassStarted() {}
    // The whole percentage of the pass, each value once.
    virtual void Progress(int /*percent*/) {}
    // The pass has ended (also after a failure), not after an abort.
    virtual void PassEnded() {}
};

class TSensitivityAnalysisEngine
{
public:
    // `host` runs the main-thread steps (null: they run on the sensitivity
    // thread); `workers` 0: the number of processors.
    explicit TSensitivityAnalysisEngine(std::shared_ptr<IEngineHost> host = nullptr, int workers = 0);
    ~TSensitivityAnalysisEngine();
    TSensitivityAnalysisEngine(const TSensitivityAnalysisEngine&) = delete;
    TSensitivityAnalysisEngine& operator=(const TSensitivityAnalysisEngine&) = delete;

    void SetAnalysisObject(TSensitivityAnalysisObject* analysis);
    TSensitivityAnalysisObject* GetAnalysisObject() const;
    // Stops the pass in progress at its next check and drops one asked for
    // but not yet begun.
    void Abort();
    // Asks for a pass over the held analysis.
    void ResumeIfSuspended();
    // Abort, hand over, request: the new analysis replaces the running one.
    void Start(TSensitivityAnalysisObject* analysis);
    bool IsRunning() const { return m_running.load(); }
    // A pass runs, or has been asked for and not yet begun: the analysis it
    // works on must stay.
    bool IsBusy() const;
    // Waits until no pass runs and no request is pending (serving the host's
    // pending calls meanwhile); false on time-out.
    bool WaitUntilIdle(int timeoutMs = -1);

    void SetObserver(ISensitivityProgress* observer) { m_observer = observer; }
    void SetWorkerCount(int workers);
    int GetWorkerCount() const;
    // The message of the last pass that failed ("" when none did).
    QString GetLastFailure() const;

private:
    void Execute();
    void RunAnalysis(TSensitivityAnalysisObject* analysis);
    // Runs the base run and the combinations on the workers and records them
    // in order (none of the combinations when the base run fails); false
    // when aborted.
    bool RunCombinations(TSensitivityAnalysisObject& analysis);
    // Keeps and tells why the base run failed; the sensitivity thread.
    void ReportBaseRunFailure(const TSensitivityAnalysisObject& analysis, const QString& reason);
    void SetProgress(int percent);
    void OnMainThread(const std::function<void()>& work);

    std::shared_ptr<IEngineHost> m_host;
    ISensitivityProgress* m_observer = nullptr;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
    int m_lastPercent = -1; // sensitivity thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    long long m_requests = 0;       // guarded by m_mutex
    long long m_taken = 0;          // guarded by m_mutex
    bool m_terminate = false;       // guarded by m_mutex
    bool m_busy = false;            // guarded by m_mutex
    int m_workers = 0;              // guarded by m_mutex
    QString m_lastFailure;          // guarded by m_mutex
    TSensitivityAnalysisObject* m_analysis = nullptr; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace qy
