#pragma once
// TBatchProcessManager starts, stops and finishes the batch runs of the
// program, and runs a project's batch configuration from the command line.
// Each run is its own TBatchRun; the manager keeps the latest one. Starting
// while a run goes on stops it instead (the Run and Stop buttons share the
// call); a new run first joins the workers of the previous one.

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "project/ProjectInterfaces.h"

#include <QString>
#include <functional>
#include <memory>

namespace qy {

class TProgramManager;
class TQuillabyProject;

class TBatchProcessManager : public IBatchProcessManager
{
public:
    // `observer` receives the progress of every run (null: none); `program`
    // is the program manager whose options the runs follow and whose folders
    // the command line's paths are read from (null: none, and no command-line
    // run). Neither is owned.
    explicit TBatchProcessManager(IBatchRunObserver* observer = nullptr, TProgramManager* program = nullptr);
    ~TBatchProcessManager() override;
    TBatchProcessManager(const TBatchProcessManager&) = delete;
    TBatchProcessManager& operator=(const TBatchProcessManager&) = delete;

    void SetObserver(IBatchRunObserver* observer) { m_observer = observer; }
    TBatchProcessObject* GetCurrentBatchProcess() const { return m_current; }
    // Stores the configuration; when it differs from the current one the
    // batch window is told (OnCurrentChanged) and rebuilds its view of it.
    void SetCurrentBatchProcess(TCustomContainerTreeObject* configuration) override;
    std::function<void()> OnCurrentChanged;

    // Stops the running batch when one runs (false), otherwise starts a run
    // of the configuration: the selected simulations, the output folder
    // (created when missing), the summary file and the workers. True when a
    // run was started (a run with nothing to do completes at once).
    bool RunBatchProcess(TBatchProcessObject* configuration);
    bool IsRunning() const override;
    int GetProjectPage() const override { return 4; }
    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& text) override { m_caption = text; }
    // Stops the run in progress and joins its workers: no final file is written.
    void Cancel();
    // Waits until the workers of the latest run have ended.
    void WaitForRun();
    TBatchRun* GetRun() const { return m_run.get(); }
    // The number of workers of the next runs; 0 (the default): one for each
    // processor the process may run on, at most one for each simulation.
    void SetWorkerCount(int count) { m_workerCount = count < 0 ? 0 : count; }
    // The workers of the next runs give way to the thread that starts them
    // (the batch window's): off for the command line, whose runs take the
    // processors at the usual priority.
    void SetYieldToWindow(bool yield) { m_yieldToWindow = yield; }
    bool GetYieldToWindow() const { return m_yieldToWindow; }
    // The reason of the last start that failed.
    const QString& GetLastError() const { return m_lastError; }

    // The command-line run: loads the project, runs its configuration of
    // that index and returns when the run has ended. True only for a run
    // that completed. Messages go to standard output, failures also to
    // standard error.
    bool RunConsoleBatchProcess(const QString& projectPath, int index) override;

private:
    IBatchRunObserver* m_observer = nullptr;
    TProgramManager* m_program = nullptr;
    TBatchProcessObject* m_current = nullptr;
    std::unique_ptr<TBatchRun> m_run;
    QString m_lastError;
    QString m_caption;
    int m_workerCount = 0;
    bool m_yieldToWindow = false;
    std::unique_ptr<TQuillabyProject> m_consoleProject;
};

// Puts the batch configuration creator and the batch manager's factory in
// the program manager's options.
void InstallBatchSubsystem(struct TProgramManagerOptions& options, IBatchRunObserver* observer = nullptr);

} // namespace qy
