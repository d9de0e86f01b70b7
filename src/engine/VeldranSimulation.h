#pragma once
// TVELDRANSimulation: the simulation engine.
//
// The engine is the day loop: the record (TEngineRecord: the model fields
// and the simulation's objects) and the daily steps over it. Each
// simulation is bound in the main thread (through the host's synchronised
// call), which fills a plain input record; the loop copies the record into
// its own fields once, and the days then run on plain C++ state only. The
// loop never reads a tree node. The engine holds the run over its list
// (TEngineRun: loading, binding, the day loop, the summaries' hand-over),
// which holds the loop and reports through a narrow reporter; the window's
// engines also hold a worker thread (TEngineThread, made by the first
// request or Start) that runs the run's passes. Batch and sensitivity runs
// use the loop and the run's steps only, and have no thread. The submodels
// with a state of their own keep it in their part of the record
// (TPhosphorusModel, TSoluteModel, ...) or in their objects (the
// pesticides, the crops), which the day sequence calls in order. None of
// them holds the engine: they read the record through a const reference
// and report through the engine's ports (ISubmodelLog, ISubmodelEvents).

#include "EngineInterfaces.h"
#include "EngineRecord.h"
#include "EngineRun.h"
#include "EngineThread.h"
#include "EngineTools.h"
#include "EngineWarnings.h"
#include "PesticideObject.h"
#include "SimulationInputs.h"
#include "SubmodelLog.h"
#include "TillageObject.h"
#include "VegetationObjects.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qy {

class IErrorReporter;
class TVELDRANSimulation;

// Thrown by a daily step that cannot go on; the day fails.
// Which evaporation columns of a climate record hold a value over a run.
struct TEvaporationColumns
{
    bool pan = false;
    bool eto = false;
};

class TEngineError : public std::exception
{
public:
    explicit TEngineError(const char* what) : m_what(what) {}
    const char* what() const noexcept override { return m_what; }

private:
    const char* m_what;
};

class TVELDRANSimulation : public TEngineRecord
{
public:
    // A null host runs synchronised calls directly in the calling thread.
    explicit TVELDRANSimulation(std::shared_ptr<IEngineHost> host = nullptr);
    virtual ~TVELDRANSimulation();
    TVELDRANSimulation(const TVELDRANSimulation&) = delete;
    TVELDRANSimulation& operator=(const TVELDRANSimulation&) = delete;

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
    void RequestStop() { StopRequested.store(true); }
    bool IsStopRequested() const { return StopRequested.load(std::memory_order_relaxed); }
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
    bool RunSimulations() { return m_run.RunSimulations(); }
    bool LoadSimulation(ISimulationSource* node) { return m_run.LoadSimulation(node); }
    bool RunSimulation(int index, int count) { return m_run.RunSimulation(index, count); }
    // A fresh record for the next simulation, with the engine options.
    void ResetRunFlags();
    // Binds the simulation's inputs in the main thread and copies them into
    // the engine; afterwards the run knows whether the simulation can run.
    void ConnectParametersToEngine() { m_run.ConnectParametersToEngine(); }
    // Copies a bound record into the engine: inputs, climate columns and the
    // vegetation, pesticide and tillage objects with their inputs.
    void ApplyInputs(const TSimulationInputs& inputs);
    // The record of the simulation being run.
    const TSimulationInputs& GetInputs() const { return m_run.Inputs(); }
    void BeginOutputUpdate() { m_run.BeginOutputUpdate(); }
    void MarkUsedTemplates() { m_run.MarkUsedTemplates(); }
    void ReportSimulationWarnings() { m_run.ReportSimulationWarnings(); }
    // The end-of-run summaries of the submodels, handed to the output object
    // (main thread in window runs).
    virtual void UpdateSummaries();
    // Shares of rain and irrigation and the cover figures of the run, after
    // UpdateSummaries (batch runs).
    void UpdateInflowPercentSummary();
    virtual void InitialiseSimulation();
    virtual bool SimulateDay();
    virtual void UpdateOutputParameters();

    // ---- Progress ------------------------------------------------------------
    void UpdateProgress(int done, int index, bool force, int days, int count);
    void SetProgress(int percent);

    // ---- Warnings (TEngineWarnings, the submodels' log) ----------------------------
    // Records that a divisor was zero (each second line once). Pass
    // fixedTexts = false when a text is composed in a temporary buffer.
    void LogDivideByZero(const char* function, const char* variables, const char* expression,
                         bool fixedTexts = true)
    {
        m_warnings.LogDivideByZero(function, variables, expression, fixedTexts);
    }
    // Adds one line of warning, with the warning header when the list is empty.
    void AddWarning(const std::string& line) { m_warnings.Add(line); }
    const std::vector<std::string>& GetWarningList() const { return m_warnings.Warnings(); }
    const std::vector<std::string>& GetErrorList() const { return m_warnings.Errors(); }
    TEngineWarnings& Warnings() { return m_warnings; }
    // A simulation's days begin: counted, with an empty warning list.
    void BeginSimulationWarnings()
    {
        ++m_simulationRunsBegun;
        m_warnings.Begin();
    }
    // Ends the warning list of a run that has warnings with the recommendations.
    void AddRecommendations() { m_warnings.AddRecommendations(); }
    // A run that failed: its warnings go to the error list after the error.
    void RecordRunFailure() { m_warnings.RecordRunFailure(); }
    // Checks what the day loop relies on; the reason when the simulation cannot run.
    std::string ValidateConnection() const;
    void PrepareClimate();

    // ---- Objects ----------------------------------------------------------------
    ISimulationSource* GetSimulation() const { return m_run.Simulation(); }
    IEngineOutput* GetOutputObject() const { return m_run.Output(); }
    // How many simulations this engine has begun to run, over all its passes
    // (for tests and diagnostics).
    std::uint64_t SimulationRunsBegun() const { return m_simulationRunsBegun.load(); }
    // Binds an output object for a run without a simulation node (headless
    // runs, benchmarks, tests); LoadSimulation replaces it.
    void SetOutputObject(IEngineOutput* output) { m_run.SetOutput(output); }
    // The object lists are read through TEngineRecord (counts, Get...).
    // Rebuilds the list for the bound simulation's vegetation model.
    void SetVegetationCount(int count) { SetVegetationCount(count, m_vegetationModel); }
    // Rebuilds the list for the given model (None changes nothing).
    void SetVegetationCount(int count, TVegetationModel model);
    void SetPesticideCount(int count);
    void SetTillageCount(int count);
    void AddManagementEvent(int kind, int index);
    // What the submodels report to: the warnings, and the management events
    // (which go to the output object through AddManagementEvent).
    ISubmodelLog& Log() { return m_warnings; }
    ISubmodelEvents& Events() { return m_events; }
    // What a vegetation step of this engine works with: its record, the
    // vegetation's part of it and the loop's ports.
    TVegetationStep VegetationStep() { return {*this, Vegetation(), m_warnings, m_events}; }
    TVegetationModel GetVegetationModel() const { return m_vegetationModel; }

    // Copies the climate columns into the engine (all of length n; eto may be null).
    void SetClimate(const double* maxTemp, const double* minTemp, const double* rain, const double* pan,
                    const double* radiation, const double* eto, int n, double latitude);

    // ---- Daily steps (in the order of the day) -----------------------------------
    virtual void InitialiseClimateData();
    virtual void AdjustKeyDatesForYear();
    virtual void SetStartOfDayParameters();
    virtual void ApplyResetsIfAny();
    virtual void ApplyIrrigation();
    virtual void ModelSoilCracking();
    virtual void CalculateRunoff();
    virtual void CalculatSoilEvaporation();
    virtual void GrowVegetation();
    virtual void UpdateWaterBalance();
    virtual void ModelRingTank();
    virtual void ApplyTillage();
    virtual void CalculateResidue();
    virtual void CalculateErosion();
    virtual void CalculatePesticide();
    // What the current crop says to the pesticides' crop-triggered timings.
    TPesticideCropState PesticideCropState() const;
    virtual void CalculatePhosphorus();
    virtual void CalculateNitrate();
    virtual void CalculateSolutes();
    virtual void CalculateLateralFlowStep();
    virtual void AddIrrigationEvaporationToTotals();
    virtual void UpdateCropWaterBalance();
    virtual void UpdateFallowWaterBalance();
    virtual void UpdateTotalWaterBalance();
    virtual void UpdateRingtankWaterBalance();
    virtual void UpdateMonthlyStatistics();
    virtual void CalculateVolumeBalanceError();
    // (step 27 is UpdateOutputParameters)
    virtual void ResetAnyParametersIfRequired();

    // ---- Initialisation ----------------------------------------------------------
    void InitialiseSoil();
    void InitialiseSoilParameters();
    void CalculateDepthRetentionWeightFactors();
    void CalculateDrainageFactors();
    void CalculateUSLE_LSFactor();
    void InitialiseVegetation();
    void InitialiseMonthlyStatistics();
    void InitialiseSummaries();
    void UpdateWaterBalanceSummary();
    void UpdateMonthlyAverageSummary();
    void UpdateCropSummary();
    void InitialiseIrrigation() { IrrigationAndTank().Initialise(); }

    // ---- Phosphorus (TPhosphorusModel) ------------------------------------------------
    void InitialisePhosphorus() { Phosphorus().Initialise(); }
    void UpdatePhosphorusSummary() { Phosphorus().Summarise(*this, m_warnings); }
    double GetPhosphorusEnrichmentRatio() const { return TPhosphorusModel::EnrichmentRatioOf(*this); }

    // ---- Nitrate (TNitrateModel) -----------------------------------------------------------
    void InitialiseNitrate() { Nitrate().Initialise(); }
    void UpdateNitrateSummary() { Nitrate().Summarise(*this, m_warnings); }
    bool IsDissolvedNinRunoffReady() const { return TNitrateModel::DissolvedInRunoffReady(*this); }
    bool IsDissolvedNinLeachingReady() const { return TNitrateModel::DissolvedInLeachingReady(*this); }
    bool IsParticulateNinRunoffReady() const { return TNitrateModel::ParticulateInRunoffReady(*this); }
    // Advances a group's day index into its day table (see Nitrate.cpp).
    void UpdateNitrateDayIndex(const TScatterValues& table, int& index) const
    {
        TNitrateModel::AdvanceDayIndex(*this, table, index);
    }

    // ---- Solutes (TSoluteModel) --------------------------------------------------------------
    void InitialiseSolutes() { Solutes().Initialise(*this); }
    void UpdateSolutesSummary() { Solutes().Summarise(*this, m_warnings); }
    // Soil mass of layer i (kg/ha): bulk density (g/cm3) x thickness (mm).
    double SoilMassOfLayer(int i) const { return TSoluteModel::SoilMassOfLayer(*this, i); }

    // ---- Irrigation and ring tank (TIrrigationModel) --------------------------------
    // Soil water over the drained upper limit of the layers whose top lies
    // above the current crop's roots; 0 when those layers hold no capacity.
    double GetRootZoneWaterRatio() const;
    // The day's additional inflow into the ring tank (m3).
    double GetAdditionalInfow() { return IrrigationAndTank().AdditionalInflowOfDay(*this); }
    // Puts an application's water (mm) into the profile from the top, each
    // layer up to the target of the option; what is left over arrives at the
    // surface with the rain.
    void FillProfileWithIrrigation(double amount, int targetOption);

    // ---- Shared submodel operations ------------------------------------------------
    bool IsPonding() const;
    // The day of a crop (the current one) and what its end leaves.
    void SimulateCrop(TCustomVELDRANVegObject& crop);
    // Sows the first crop of today's rotation order that may be sown.
    void TryPlanting();
    // Whether the crop at this place of today's rotation order may be sown.
    bool CanPlant(int rotationPosition);
    // Makes the crop the current crop, renewing the rotation counts, and sows it.
    void PlantCrop(TCustomVELDRANVegObject* v);
    void CalculateTotalResidue();
    // A tillage: multiplies every crop's residue and sets the day's roughness.
    void ApplyTillageEffect(double residueMultiplier, double roughnessRatio);
    // The total cover (%) that the erosion step takes: canopy and residue, or
    // what the irrigation's cover-effects option leaves of them on a day with
    // irrigation runoff.
    double ErosionCoverPercent() const { return TTillageErosionModel::ErosionCoverPercent(*this); }
    void FillRotationOrderedCrops();
    // ---- Engine state that is not a model field ----------------------------------
    bool NoGUI = false;
    const char* CurrentFunction = "";
    int OverallProgress = 0, SimulationProgress = 0;
    int LastOverallProgressSent = -1, LastSimulationProgressSent = -1;
    std::function<void()> FinishedCallback, CompletionCallback;
    // Set by RequestStop, cleared when the worker takes a request.
    std::atomic<bool> StopRequested{false};

protected:
    // Shows a message through the engine's reporter, in the main thread (synchronised call).
    void ShowMessage(const std::string& text);
    void ReportDayFailure();
    // Which evaporation columns hold a value over the run's days.
    TEvaporationColumns EvaporationColumnsOfRun() const;
    // Runs `work` in the main thread and waits for it: through the worker
    // when there is one, so that it knows the call is in progress.
    void Sync(const std::function<void()>& work);

private:
    // The submodels' events port: each event is recorded through AddManagementEvent.
    class TLoopEvents final : public ISubmodelEvents
    {
    public:
        explicit TLoopEvents(TVELDRANSimulation& loop) : m_loop(loop) {}
        void RecordManagementEvent(int kind, int index) override { m_loop.AddManagementEvent(kind, index); }

    private:
        TVELDRANSimulation& m_loop;
    };
    // The run's reporter: this engine's thread and its error reporter.
    class TRunReporter final : public IEngineRunReporter
    {
    public:
        explicit TRunReporter(TVELDRANSimulation& engine) : m_engine(engine) {}
        void Sync(const std::function<void()>& work) override { m_engine.Sync(work); }
        IEngineHost& Host() override { return m_engine.Host(); }
        void ShowMessage(const std::string& text) override { m_engine.ShowMessage(text); }
        void ShowWarnings(const std::string& text) override;
        void BeginWarnings() override;

    private:
        TVELDRANSimulation& m_engine;
    };
    IErrorReporter& Reporter() const;
    // The worker, made by the first request for one.
    TEngineThread& Thread();

    std::shared_ptr<IErrorReporter> m_reporter;

    TEngineWarnings m_warnings;
    TLoopEvents m_events{*this};
    std::atomic<std::uint64_t> m_simulationRunsBegun{0};

    std::shared_ptr<IEngineHost> m_host;
    TRunReporter m_runReporter{*this};
    TEngineRun m_run{*this, m_runReporter};
    std::unique_ptr<TEngineThread> m_thread;
    TVegetationModel m_vegetationModel = TVegetationModel::None;
    int m_firstMissingClimateIndex = -1;
    // The evaporation column the run takes in place of the chosen one, which
    // has no value over the run (0 pan evaporation, 1 ETo); -1 when the
    // chosen column serves.
    int m_evaporationFallback = -1;
    // The climate file the columns came from and its evaporation columns, for messages.
    std::string m_climateFileName, m_panColumnName, m_etoColumnName;
    bool m_lateralReady = false;
    // The share of the bottom drainage that leaves sideways, from the soil's
    // conductivities and the field slope (0, logged, where it cannot be computed).
    double LateralFlowProportionOfSoilAndSlope();
};

} // namespace qy
