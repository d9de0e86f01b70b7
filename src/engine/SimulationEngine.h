#pragma once
// TSimulationEngine: the window's simulation engine.
//
// It holds the day loop (TVELDRANSimulation), the run over its simulation
// list (TEngineRun) and, once one is asked for (Start or a request), the
// worker thread that runs the run's passes (TEngineThread). The program
// keeps two of them, the main engine and the verification engine. The
// run reaches the main thread and the error reporter through this engine's
// reporter: through the worker when there is one, so that it knows a
// synchronised call is in progress, else through the host directly.

#include "EngineInterfaces.h"
#include "EngineRun.h"
#include "EngineThread.h"
#include "VeldranSimulation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qy {

class IErrorReporter;

class TSimulationEngine
{
public:
    // A null host runs synchronised calls directly in the calling thread; a
    // null loop is a plain TVELDRANSimulation (tests give one whose steps they watch).
    explicit TSimulationEngine(std::shared_ptr<IEngineHost> host = nullptr,
                               std::unique_ptr<TVELDRANSimulation> loop = nullptr);
    ~TSimulationEngine();
    TSimulationEngine(const TSimulationEngine&) = delete;
    TSimulationEngine& operator=(const TSimulationEngine&) = delete;

    TVELDRANSimulation& Loop() { return *m_loop; }
    const TVELDRANSimulation& Loop() const { return *m_loop; }
    TEngineRun& Run() { return m_run; }
    const TEngineRun& Run() const { return m_run; }

    // ---- Thread control (main thread): see TEngineThread -------------------
    // Starts the worker thread; it waits for a request.
    void Start() { Thread().Start(); }
    // Replaces the list; a pass in progress is stopped first (StopAndWait).
    void SetSimulationList(const std::vector<ISimulationSource*>& list);
    std::vector<ISimulationSource*> GetSimulationList() const { return m_run.GetSimulationList(); }
    void SetEngineOptions(bool treatMissingAsZeros, bool force2011CurveNoFn)
    {
        m_run.SetEngineOptions(treatMissingAsZeros, force2011CurveNoFn);
    }
    void RequestStop() { m_loop->RequestStop(); }
    bool IsStopRequested() const { return m_loop->IsStopRequested(); }
    // A new request: the worker runs the list again (at once when it is resting).
    void ResumeIfSuspended() { Thread().ResumeIfSuspended(); }
    // What a change of the project does: new list and options, stop the pass
    // in progress and start again.
    void UpdateModelRuns(const std::vector<ISimulationSource*>& list, bool treatMissingAsZeros,
                         bool force2011CurveNoFn);
    // See TEngineThread; an engine without a worker is always idle.
    bool WaitUntilIdle(int timeoutMs = -1) { return !m_thread || m_thread->WaitUntilIdle(timeoutMs); }
    bool IsIdle() const { return !m_thread || m_thread->IsIdle(); }
    void StopAndWait()
    {
        if (m_thread)
            m_thread->StopAndWait();
    }
    std::uint64_t CompletedPasses() const { return m_thread ? m_thread->CompletedPasses() : 0; }
    IEngineHost& Host() { return *m_host; }
    // Stops the worker, waits until it rests, then empties the vegetation
    // list and forgets the simulation and the list.
    void ReleaseSimulation();

    void SetReporter(std::shared_ptr<IErrorReporter> reporter) { m_reporter = std::move(reporter); }

    // ---- Runs (see TEngineRun) ---------------------------------------------
    // One pass over the list in the calling thread (tests, headless runs).
    bool RunSimulations() { return m_run.RunSimulations(); }
    ISimulationSource* GetSimulation() const { return m_run.Simulation(); }
    IEngineOutput* GetOutputObject() const { return m_loop->GetOutputObject(); }
    // How many simulations the loop has begun to run, over all passes (for
    // tests and diagnostics).
    std::uint64_t SimulationRunsBegun() const { return m_loop->SimulationRunsBegun(); }

private:
    // The run's reporter: this engine's thread and its error reporter.
    class TRunReporter final : public IEngineRunReporter
    {
    public:
        explicit TRunReporter(TSimulationEngine& engine) : m_engine(engine) {}
        void Sync(const std::function<void()>& work) override { m_engine.Sync(work); }
        IEngineHost& Host() override { return m_engine.Host(); }
        void ShowMessage(const std::string& text) override;
        void ShowWarnings(const std::string& text) override;
        void BeginWarnings() override;

    private:
        TSimulationEngine& m_engine;
    };
    IErrorReporter& Reporter() const;
    // The worker, made by the first request for one.
    TEngineThread& Thread();
    // Runs `work` in the main thread and waits for it: through the worker
    // when there is one, so that it knows the call is in progress.
    void Sync(const std::function<void()>& work);

    std::shared_ptr<IErrorReporter> m_reporter;
    std::shared_ptr<IEngineHost> m_host;
    std::unique_ptr<TVELDRANSimulation> m_loop;
    TRunReporter m_runReporter{*this};
    TEngineRun m_run;
    std::unique_ptr<TEngineThread> m_thread;
};

} // namespace qy
