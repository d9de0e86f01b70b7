#pragma once
// TEngineRun: the run of an engine over its simulation list.
//
// The pass takes the list's runnable simulations one after another; for each
// it loads the simulation (its output object, a fresh record), binds its
// inputs in the main thread, has the day loop copy the bound record, runs
// the day loop and hands the summaries and warnings on. The run holds the
// day loop (TVELDRANSimulation: the record and the daily steps), the list
// and the engine options of the next pass, the progress of the pass and
// what belongs to the simulation being run (its node, bound record and
// names); it reaches the main thread and the messages only through its
// reporter, which it also hands to the loop. The window's engine
// (TSimulationEngine) has a worker thread (TEngineThread) run its passes;
// batch and sensitivity runs call the run's steps directly, with a direct
// reporter (TDirectRunReporter) and without a thread.

#include "EngineInterfaces.h"
#include "SimulationInputs.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qy {

class IErrorReporter;
class TVELDRANSimulation;

// What a run reports to, and asks of, the side that drives it: the main
// thread's work (synchronised calls, the host's notices) and the messages.
// Sync and ShowMessage (IDayLoopReporter) serve the run and its loop.
class IEngineRunReporter : public IDayLoopReporter
{
public:
    virtual ~IEngineRunReporter() = default;
    virtual IEngineHost& Host() = 0;
    // A finished run's warnings: shown without the run waiting for them.
    virtual void ShowWarnings(const std::string& text) = 0;
    // A new pass begins: the warnings that follow are shown as its own list.
    virtual void BeginWarnings() = 0;
};

// A reporter for runs without a window: the main-thread work runs in the
// calling thread, and the messages and warnings go to the error reporter
// given (none: the program's).
class TDirectRunReporter final : public IEngineRunReporter
{
public:
    explicit TDirectRunReporter(std::shared_ptr<IErrorReporter> reporter = nullptr);
    ~TDirectRunReporter() override;
    void SetReporter(std::shared_ptr<IErrorReporter> reporter) { m_reporter = std::move(reporter); }
    void Sync(const std::function<void()>& work) override { work(); }
    IEngineHost& Host() override { return m_host; }
    void ShowMessage(const std::string& text) override;
    void ShowWarnings(const std::string& text) override;
    void BeginWarnings() override;

private:
    IErrorReporter& Reporter() const;
    std::shared_ptr<IErrorReporter> m_reporter;
    TDirectEngineHost m_host;
};

class TEngineRun
{
public:
    // The run hands its reporter to the loop for the run's life.
    TEngineRun(TVELDRANSimulation& loop, IEngineRunReporter& reporter);
    ~TEngineRun();
    TVELDRANSimulation& Loop() { return m_engine; }
    const TVELDRANSimulation& Loop() const { return m_engine; }
    TEngineRun(const TEngineRun&) = delete;
    TEngineRun& operator=(const TEngineRun&) = delete;

    // The simulations and the engine options of the next pass; set in the
    // main thread, read by the worker at the start of a pass.
    void SetSimulationList(const std::vector<ISimulationSource*>& list);
    std::vector<ISimulationSource*> GetSimulationList() const;
    void SetEngineOptions(bool treatMissingAsZeros, bool force2011CurveNoFn);
    void GetEngineOptions(bool& treatMissingAsZeros, bool& force2011CurveNoFn) const;

    // ---- Progress (see UpdateProgress) ------------------------------------------
    void UpdateProgress(int done, int index, bool force, int days, int count);
    void SetProgress(int percent);

    // The day loop's stop flag, which every step tests.
    void RequestStop();
    void ClearStopRequest();
    bool IsStopRequested() const;

    // A worker's pass: the list, then the progress of a pass that was not stopped.
    void RunPass();
    // A pass that threw: reported.
    void PassFailed();
    // The pass over the list; false when a day or a binding failed.
    bool RunSimulations();
    // Makes the node the simulation of the run and binds it; whether it can run.
    bool LoadSimulation(ISimulationSource* node);
    // The day loop of the loaded simulation, then its summaries and warnings.
    bool RunSimulation(int index, int count);
    // Binds the simulation's inputs in the main thread and has the engine copy them.
    void ConnectParametersToEngine();
    void BeginOutputUpdate();
    void MarkUsedTemplates();
    void ReportSimulationWarnings();
    // Forgets the simulation and its output object.
    void Forget();

    ISimulationSource* Simulation() const { return m_simulation; }
    // The loop's output object, which loading binds.
    IEngineOutput* Output() const;
    const TSimulationInputs& Inputs() const { return m_inputs; }
    const std::string& DescriptiveName() const { return m_descriptiveName; }
    int SimulationIndex() const { return m_simulationIndexNumber; }

    // ---- Run state that is not a model field --------------------------------------
    // No begin-of-pass step, no daily progress and no finished notices; the
    // end-of-simulation steps run in the run's thread.
    bool NoGUI = false;
    int OverallProgress = 0, SimulationProgress = 0;
    int LastOverallProgressSent = -1, LastSimulationProgressSent = -1;
    std::function<void()> FinishedCallback, CompletionCallback;

private:
    TVELDRANSimulation& m_engine;
    IEngineRunReporter& m_reporter;
    mutable std::mutex m_listMutex;
    std::vector<ISimulationSource*> m_simulationList;       // guarded by m_listMutex
    bool m_optTreatMissing = false, m_optForce2011 = false; // guarded by m_listMutex
    ISimulationSource* m_simulation = nullptr;
    bool m_connected = false;
    std::string m_descriptiveName, m_name;
    TSimulationInputs m_inputs;
    int m_simulationIndexNumber = 0;
};

} // namespace qy
