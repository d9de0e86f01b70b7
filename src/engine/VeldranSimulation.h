#pragma once
// TVELDRANSimulation: the day loop of the simulation engine.
//
// The loop is the record (TEngineRecord: the model fields and the
// simulation's objects) and the daily steps over it. Each simulation is bound
// in the main thread, which fills a plain input record; the loop copies the
// record into its own fields once, and the days then run on plain C++ state
// only. The loop never reads a tree node. It is all that batch workers and
// sensitivity trials hold, beside the run's steps (TEngineRun); the window's
// engines (TSimulationEngine) hold a loop, the run over their list and a
// worker thread. What the loop asks of whoever runs it (main-thread work, a
// message) goes through a narrow reporter (IDayLoopReporter). The submodels
// with a state of their own keep it in their part of the record
// (TPhosphorusModel, TSoluteModel, ...) or in their objects (the pesticides,
// the crops), which the day sequence calls in order. None of them holds the
// loop: they read the record through a const reference and report through
// the loop's ports (its warnings as ISubmodelLog, its events port).

#include "EngineInterfaces.h"
#include "EngineRecord.h"
#include "EngineTools.h"
#include "EngineWarnings.h"
#include "PesticideObject.h"
#include "SimulationInputs.h"
#include "SubmodelLog.h"
#include "TillageObject.h"
#include "VegetationObjects.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qy {

// Which evaporation columns of a climate record hold a value over a run.
struct TEvaporationColumns
{
    bool pan = false;
    bool eto = false;
};

// Where a day's work is, for the message of a day that fails and for whoever
// looks after a stop: one of the day's named places (a daily step, or a part
// of one), or a text of its own (an output's reason). The day names a place
// before each step: a named place is one byte, so that naming it is a single
// store. Reads as the place's text.
class TDayPlace
{
public:
    // The named places: the daily steps in the order of the day, with the
    // parts of the runoff step (see DailySequence.cpp for their texts).
    enum TName : std::uint8_t {
        None, // the day has not begun a step
        InitialiseClimateData,
        AdjustKeyDatesForYear,
        SetStartOfDayParameters,
        ApplyResetsIfAny,
        ApplyIrrigation,
        ModelSoilCracking,
        CalculateRunoff,
        RunoffCoverEffect,
        RunoffRoughnessEffect,
        RunoffRetentionLimit,
        RunoffRetentionParameter,
        RunoffAmount,
        CalculatSoilEvaporation,
        GrowVegetation,
        UpdateWaterBalance,
        ModelRingTank,
        ApplyTillage,
        CalculateResidue,
        CalculateErosion,
        CalculatePesticide,
        CalculatePhosphorus,
        CalculateNitrate,
        CalculateSolutes,
        CalculateLateralFlow,
        AddIrrigationEvaporationToTotals,
        UpdateCropWaterBalance,
        UpdateFallowWaterBalance,
        UpdateTotalWaterBalance,
        UpdateRingtankWaterBalance,
        UpdateMonthlyStatistics,
        CalculateVolumeBalanceError,
        UpdateOutputParameters,
        ResetAnyParametersIfRequired,
        OwnText, // the text given last
        NameCount
    };

    void Set(TName name) { m_name = name; }
    // A text of its own (it must outlive the place's next change).
    TDayPlace& operator=(const char* text)
    {
        m_text = text;
        m_name = OwnText;
        return *this;
    }
    // The place's text ("" before the first step).
    const char* Text() const;
    operator const char*() const { return Text(); }

private:
    TName m_name = None;
    const char* m_text = "";
};

// Thrown by a daily step that cannot go on; the day fails.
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
    TVELDRANSimulation();
    virtual ~TVELDRANSimulation();
    TVELDRANSimulation(const TVELDRANSimulation&) = delete;
    TVELDRANSimulation& operator=(const TVELDRANSimulation&) = delete;

    // ---- What the loop runs with ----------------------------------------------
    // Where the loop's main-thread work and messages go (a run sets its
    // reporter; null: they run directly and show through the error reporter).
    void SetRunReporter(IDayLoopReporter* reporter) { m_runReporter = reporter; }
    // The engine options that the next fresh record (ResetRunFlags) takes.
    void SetEngineOptions(bool treatMissingAsZeros, bool force2011CurveNoFn)
    {
        m_treatMissingAsZeros = treatMissingAsZeros;
        m_force2011CurveNoFn = force2011CurveNoFn;
    }
    void RequestStop() { StopRequested.store(true); }
    bool IsStopRequested() const { return StopRequested.load(std::memory_order_relaxed); }
    // Empties the vegetation list and forgets the crop in use.
    void ReleaseObjects();

    // ---- A simulation's days -------------------------------------------------
    // A fresh record for the next simulation, with the engine options.
    void ResetRunFlags();
    // Copies a bound record into the engine: inputs, climate columns and the
    // vegetation, pesticide and tillage objects with their inputs.
    void ApplyInputs(const TSimulationInputs& inputs);
    // The end-of-run summaries of the submodels, handed to the output object
    // (main thread in window runs).
    virtual void UpdateSummaries();
    // Shares of rain and irrigation and the cover figures of the run, after
    // UpdateSummaries (batch runs).
    void UpdateInflowPercentSummary();
    virtual void InitialiseSimulation();
    virtual bool SimulateDay();
    virtual void UpdateOutputParameters();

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
    // The output object the days are written to (none: nothing is written).
    IEngineOutput* GetOutputObject() const { return m_output; }
    // How many simulations this engine has begun to run, over all its passes
    // (for tests and diagnostics).
    std::uint64_t SimulationRunsBegun() const { return m_simulationRunsBegun.load(); }
    // Binds the output object: the run binds the simulation's, headless runs,
    // benchmarks and tests their own.
    void SetOutputObject(IEngineOutput* output) { m_output = output; }
    // The object lists are read through TEngineRecord (counts, Get...).
    // Rebuilds the list for the bound simulation's vegetation model.
    void SetVegetationCount(int count) { SetVegetationCount(count, m_vegetationModel); }
    // Rebuilds the list for the given model (None changes nothing).
    void SetVegetationCount(int count, TVegetationModel model);
    void SetPesticideCount(int count);
    void SetTillageCount(int count);
    // Inline: the planting conditions record an event on most days of a fallow.
    void AddManagementEvent(int kind, int index)
    {
        if (IEngineOutput* out = m_output)
            out->RecordEvent(kind, index, DayIndex, CurrentDay, CurrentMonth, CurrentYear);
    }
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
    // A crop's place in the vegetation list; `notFound` when it is not in it.
    int PlaceInList(const TCustomVELDRANVegObject* v, int notFound) const;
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
    // The descriptive name of the simulation being run ("" when none is bound).
    const std::string& SimulationName() const;
    // ---- Loop state that is not a model field ----------------------------------
    TDayPlace CurrentFunction;
    // Set by RequestStop, cleared when a worker takes a request; every daily step tests it.
    std::atomic<bool> StopRequested{false};

protected:
    // Shows a message through the run's reporter, in the main thread (synchronised call).
    void ShowMessage(const std::string& text);
    void ReportDayFailure();
    // Which evaporation columns hold a value over the run's days.
    TEvaporationColumns EvaporationColumnsOfRun() const;
    // Runs `work` in the main thread and waits for it (through the run's reporter).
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
    IDayLoopReporter& RunReporter() const;

    IDayLoopReporter* m_runReporter = nullptr;
    // Whether the loop is of the engine's own class, whose day runs its steps
    // without the dispatch (-1 until the first day asks).
    signed char m_ownSteps = -1;
    IEngineOutput* m_output = nullptr;
    bool m_treatMissingAsZeros = false, m_force2011CurveNoFn = false;
    TEngineWarnings m_warnings;
    TLoopEvents m_events{*this};
    std::atomic<std::uint64_t> m_simulationRunsBegun{0};

    TVegetationModel m_vegetationModel = TVegetationModel::None;
    int m_firstMissingClimateIndex = -1;
    // The evaporation column the run takes in place of the chosen one, which
    // has no value over the run (0 pan evaporation, 1 ETo); -1 when the
    // chosen column serves.
    int m_evaporationFallback = -1;
    // The climate file the columns came from and its evaporation columns, for messages.
    std::string m_climateFileName, m_panColumnName, m_etoColumnName;
    bool m_lateralReady = false;
    // The crop the rotation order was last filled for; the order is filled
    // again when the current crop changes or the crops are made anew.
    const TCustomVELDRANVegObject* m_rotationOrderedFor = nullptr;
    bool m_rotationOrderStale = true;
    // The share of the bottom drainage that leaves sideways, from the soil's
    // conductivities and the field slope (0, logged, where it cannot be computed).
    double LateralFlowProportionOfSoilAndSlope();
    // The cracks of a day on a cracking soil (ModelSoilCracking).
    void ModelCracks();
    // Puts the water backed up from a saturated layer into the layers above
    // it (UpdateWaterBalance).
    void BackUpAboveLayer(int layer, double water);
};

// ---- The small daily steps -------------------------------------------------------
// Inline, so that the day (DailySequence.cpp) runs them without a call; the
// water balance's own steps are in SoilWaterBalance.cpp.

inline void TVELDRANSimulation::ModelSoilCracking()
{
    if (SoilCrack)
        ModelCracks();
}

inline void TVELDRANSimulation::CalculateLateralFlowStep()
{
    if (!CalculateLateralFlow) {
        LateralFlow = 0.0;
        return;
    }
    const int n = LayerCount;
    if (!m_lateralReady) {
        // The proportion depends only on the soil and the slope: the same every day.
        m_lateralReady = true;
        LateralFlowProportion = LateralFlowProportionOfSoilAndSlope();
    }
    // Deep drainage is what still leaves the bottom of the profile, so that
    // drainage and lateral flow never count the same water twice.
    LateralFlow = LayerDrainage[n] * LateralFlowProportion;
    LayerDrainage[n] *= 1.0 - LateralFlowProportion;
    Drainage = LayerDrainage[n];
}

inline void TVELDRANSimulation::AddIrrigationEvaporationToTotals()
{
    SoilEvaporation += IrrigationEvaporativeLosses;
    EvapoTranspiration += IrrigationEvaporativeLosses;
}

inline void TVELDRANSimulation::CalculateVolumeBalanceError()
{
    double error = 0.0;
    if (CurrentCrop && DayIndex >= 2 && GetOutputObject()) {
        const double r = Rainfall == kEngineMissing ? 0.0 : Rainfall;
        error = Irrigation + r -
                (LayerDrainage[LayerCount] + (TotalAvailableSoilWater - PreviousTotalSoilWater) + Runoff +
                 SoilEvaporation + CurrentCrop->Transpiration + (CalculateLateralFlow ? LateralFlow : 0.0));
    }
    // Cut toward zero to a micrometre of water (a zero, the day of a run
    // without outputs, stays as it is, sign and all, without the division).
    VolumeBalanceError = error == 0.0 ? error : std::trunc(error * 1.0e6) / 1.0e6;
}

} // namespace qy
