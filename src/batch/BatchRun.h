#pragma once
// One batch run: a snapshot of a configuration's description, its queue of
// simulations with their input records (bound in the main thread before the
// run), its column stores and summary file, its worker threads and a stop
// flag. Workers read only the snapshot and the records, never a tree node;
// each worker owns its engine and copies a simulation's record into it.
// Progress and completion go to an observer (the console writes them out; a
// window receives them as queued calls).
//
// Every taken simulation reaches "finished"; one that cannot be connected or
// whose day loop fails is finished as failed with its reason. The run is
// completed when every simulation has finished and no stop was requested.

#include "batch/BatchFileExporter.h"
#include "batch/BatchFileFormats.h"
#include "batch/BatchSummaryFile.h"
#include "core/ErrorReport.h"
#include "core/SmartPointer.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qy {

class ISimulationSource;
struct TSimulationInputs;

class IBatchRunObserver
{
public:
    virtual ~IBatchRunObserver() = default;
    // Called on a worker thread after each simulation (ok false: failed with reason).
    virtual void SimulationFinished(int /*finished*/, int /*total*/, const QString& /*name*/, bool /*ok*/,
                                    const QString& /*reason*/)
    {
    }
    // Called on a worker thread when a simulation that ran to its end left
    // warnings (the text the window's warning box shows), before it is reported finished.
    virtual void SimulationWarnings(const QString& /*name*/, const QString& /*warnings*/) {}
    // Called once, on the thread that finished the run (a worker, or the
    // starting thread for a run with nothing to do), after the files are written.
    virtual void RunFinished(bool /*completed*/, const QString& /*message*/) {}
};

// Collects what an engine reports about its simulation (a worker's engine
// reports here instead of to a window).
class TCollectingReporter : public IErrorReporter
{
public:
    TErrorChoice Report(const TErrorReport& report) override
    {
        lines.append(report.GetMessage());
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { lines.append(text); }
    QStringList lines;
};

// Writes progress to standard output, and failures and simulation warnings to standard error.
class TConsoleBatchObserver : public IBatchRunObserver
{
public:
    void SimulationFinished(int finished, int total, const QString& name, bool ok,
                            const QString& reason) override;
    void SimulationWarnings(const QString& name, const QString& warnings) override;
    void RunFinished(bool completed, const QString& message) override;
    // The failure RunFinished has written, so that the caller does not write it again.
    QString GetFailureShown()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_failureShown;
    }

private:
    std::mutex m_lock;
    QString m_failureShown; // guarded by m_lock
};

// One simulation of a run: its bound inputs and what the writers see.
struct TBatchRunItem
{
    QString name;       // the node's name, for messages
    bool ready = false; // the node was ready to simulate
    bool bound = false; // and its templates could be bound
    QString problem;    // why it cannot run, when it cannot
    // The record binding filled (its warnings also when binding failed).
    std::shared_ptr<const TSimulationInputs> inputs;
    TBatchSimulationInfo info;
};

// Binds a simulation node's inputs for a batch run: main thread only.
TBatchRunItem BindBatchRunItem(ISimulationSource& node, TBatchSimulationInfo info);

class TBatchRun
{
public:
    // `workerCount` 0: the smaller of the processor count and the number of simulations.
    TBatchRun(const TBatchRunSetup& setup, std::vector<TBatchRunItem> items,
              SmartPointer<TBatchSummaryFile> summary, IBatchRunObserver* observer, bool force2011CurveNoFn,
              int workerCount = 0);
    // Stops and joins the workers.
    ~TBatchRun();
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;

    // Creates the column stores (layouts with one file per output or one
    // combined file) and starts the workers. A run with no simulation
    // completes at once with a message. False when the stores' files could
    // not be created (the run then fails at once).
    bool Start();
    // Asks every worker to stop: simulations in progress compute nothing
    // more, pending ones are drained unrun, and no final file is written.
    void Stop();
    // Waits until every worker has ended (the run has then finished or was
    // stopped). After a stop only whole files are left: the finished result
    // files stay, every temporary of the run (the summary's included) goes.
    void Join();

    // Before Start: the workers run below the starting thread's priority, so
    // that a window on that thread keeps answering during the run.
    void SetYieldToMainThread(bool yield) { m_yieldToMainThread = yield; }

    bool IsFinished() const { return m_finished.load(); }
    // Every simulation finished, none failed and no stop was requested.
    bool Succeeded() const;
    bool WasStopped() const { return m_stop.load(); }
    int GetWorkerCount() const { return static_cast<int>(m_workers.size()); }
    int GetFinishedCount() const;
    QStringList GetFailures() const;
    const TBatchRunSetup& GetSetup() const { return m_setup; }
    // The message of the completion ("" before it).
    QString GetCompletionMessage() const;

private:
    class TWorker;
    friend class TWorker;

    // Queue operations, under the run's queue lock.
    int PopNext();
    // True when this report finished the run.
    bool MarkFinished(int index, bool ok, const QString& reason);
    // A result file that could not be written fails the run; each message once.
    void AddWriteFailure(const QString& error);
    void Complete();
    // After a stop, with every worker ended: removes the run's temporaries.
    void DiscardUnfinishedFiles();

    TBatchRunSetup m_setup;
    std::vector<TBatchRunItem> m_items;
    SmartPointer<TBatchSummaryFile> m_summary;
    IBatchRunObserver* m_observer;
    bool m_force2011;
    int m_requestedWorkers;
    std::unique_ptr<TFileStreamManager> m_stores;
    std::vector<std::unique_ptr<TWorker>> m_workers;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};

    mutable std::mutex m_queueLock;
    std::deque<int> m_pending;
    std::vector<int> m_running, m_done;
    QStringList m_failures;
    QString m_completionMessage;
    bool m_storesFailed = false;
    bool m_discarded = false;
    bool m_yieldToMainThread = false;
};

} // namespace qy
