#pragma once
// What the engine needs from the rest of the program, as small interfaces.
//
// The simulation nodes, their output objects and the main window belong to
// later subsystems. The engine reaches them only through these interfaces, so
// that a headless run (or a test) can drive the engine with inputs set
// directly.

#include "core/Result.h"

#include <QString>
#include <functional>
#include <string>

namespace qy {

class TEngineRecord;
struct TSimulationInputs;

// The vegetation model a simulation uses, from its first vegetation option.
enum class TVegetationModel
{
    None,
    LAI,
    Cover,
    CropFactor
};

// The template slots of a simulation: one number per linked template, the
// repeated options in runs of kOptionsPerKind. The engine marks a slot's
// template as used after a run (ISimulationSource::SetTemplateUsed).
inline constexpr int kOptionsPerKind = 10;
inline constexpr int kSlotStation = 0;
inline constexpr int kSlotSoil = 1;
inline constexpr int kSlotFirstVegetation = 2;
inline constexpr int kSlotFirstTillage = kSlotFirstVegetation + kOptionsPerKind;   // 12
inline constexpr int kSlotIrrigation = kSlotFirstTillage + kOptionsPerKind;        // 22
inline constexpr int kSlotFirstPesticide = kSlotIrrigation + 1;                    // 23
inline constexpr int kSlotPhosphorus = kSlotFirstPesticide + kOptionsPerKind;      // 33
inline constexpr int kSlotNitrate = 34;
inline constexpr int kSlotSolutes = 35;
inline constexpr int kSlotModelOptions = 36;
inline constexpr int kSlotFirstAttachedFile = 37;
static_assert(kSlotFirstTillage == 12 && kSlotIrrigation == 22 && kSlotPhosphorus == 33,
              "slot numbers are stored in project files");

// The engine's objects made from a simulation's repeated options. The
// engine's i-th object of a kind binds the i-th option of that kind that
// links a template, wherever that option stands in its list.
enum class TEngineObjectKind
{
    Vegetation,
    Tillage,
    Pesticide
};

// The output object of one simulation: receives each day's values and the
// management events of the run. Called from the engine's worker thread
// during a run (BeginUpdate and EndUpdate from the main thread).
class IEngineOutput
{
public:
    virtual ~IEngineOutput() = default;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void ClearManagementHistory() {}
    // The output object reads the engine only through its record (the model
    // fields and the simulation's objects), never the engine itself.
    // Names the crop, layer and pesticide series after the connected objects
    // and prepares the day's writing; called in the main thread at the start
    // of each run.
    virtual void NameOutputSeries(const TEngineRecord& /*record*/) {}
    // Writes the day `record.DayIndex`; may throw, which fails the day.
    virtual void WriteDay(const TEngineRecord& /*record*/) {}
    // The run's days are over (completed, stopped or failed): every day
    // written is in the outputs from now on.
    virtual void EndDays() {}
    // Takes the end-of-run summary values of the record (water balance,
    // crops, ring tank, monthly tables, nutrients, pesticides); called in the
    // main thread after a completed run. A failure is thrown, and the engine
    // adds it to the run's warnings.
    virtual void WriteSummaries(const TEngineRecord& /*record*/) {}
    // One management event of the day.
    virtual void RecordEvent(int /*kind*/, int /*index*/, int /*dayIndex*/, int /*day*/, int /*month*/,
                             int /*year*/)
    {
    }
    // Whether the series with the key (and crop or pesticide index) received a non-zero value in the run.
    virtual bool SeriesHasNonZero(const char* /*key*/, int /*index*/) const { return false; }
};

// The simulation node as the engine sees it. Everything here is called in the
// main thread (through the engine host's synchronised call): the worker never
// reads the node itself, only the input record that binding fills.
// CreateOutputObject runs in the main thread, so that the output object's
// tree nodes belong to it.
class ISimulationSource
{
public:
    virtual ~ISimulationSource() = default;
    // Enabled and ready to simulate.
    virtual bool CanRun() const = 0;
    virtual bool GetReadyToSimulate() const = 0;
    // The node's index number (its position among its parent's children).
    virtual int GetIndex() const = 0;
    virtual QString GetName() const = 0;
    // The text that follows "WARNING!!! for " in the engine's warning list.
    virtual QString GetDescriptiveName() const { return GetName(); }
    virtual TVegetationModel GetVegetationModel() const = 0;
    // Why the simulation cannot run, naming what is wrong and its value (a
    // template missing or in error, a year that is not a number or lies
    // outside the climate record); empty when it can run.
    virtual QString GetRunProblem() const { return {}; }
    // Makes the output object when there is none; may answer none.
    virtual IEngineOutput* CreateOutputObject() { return GetOutputObject(); }
    virtual IEngineOutput* GetOutputObject() { return nullptr; }
    // Writes every input of the linked templates into the record (object
    // counts, climate columns, dates, day count, module switches). A failure
    // says why: the template, the parameter and the file that could not be
    // bound (the reason is also the last of the record's warnings).
    virtual TResult ConnectParametersToModel(TSimulationInputs& inputs) = 0;
    virtual void InitialiseOutputObjectForSimulation() {}
    // Binding has copied the node's inputs into the record of a run.
    virtual void RunInputsTaken() {}
    // The run that took those inputs has ended with its summaries written:
    // its results are current, unless the node changed after the inputs were
    // taken. Not called for a run that was stopped or failed.
    virtual void RunCompleted() {}
    virtual void ResetTemplateUsageFlags() {}
    // Marks the template link of a slot (kSlot...) as used or not (after a run).
    virtual void SetTemplateUsed(int /*slot*/, bool /*used*/) {}
    // The same for the template bound to the engine's object of a repeated
    // kind (its index among the engine's objects of that kind).
    virtual void SetObjectTemplateUsed(TEngineObjectKind /*kind*/, int /*objectIndex*/, bool /*used*/) {}
    virtual void WriteVerificationOutput() {}
    virtual void Repaint() {}
};

// The main-thread side of the engine.
class IEngineHost
{
public:
    virtual ~IEngineHost() = default;
    // Runs `work` in the main thread and waits until it is done.
    virtual void Synchronise(const std::function<void()>& work) = 0;
    // Runs main-thread work that a waiting worker has queued; called by the
    // engine while the main thread waits for the worker, so that neither
    // waits for the other. Nothing when no work is queued.
    virtual void ProcessPendingCalls() {}
    // Runs `work` in the main thread without waiting for it: queued with the
    // Qt host, at once with the direct one. The work owns what it uses.
    virtual void Notify(std::function<void()> work) { Synchronise(work); }
    // Progress of one simulation and of the whole pass: queued, never blocking.
    virtual void SimulationProgress(int /*simulationIndex*/, int /*percent*/) {}
    virtual void CalculationProgress(int /*simulationIndex*/, int /*percent*/) {}
    // The pass has finished.
    virtual void SimulationsFinished() {}
    // Tells the current analysis manager that a calculation runs or has ended.
    virtual void SetCalculationRunning(bool /*running*/) {}
    virtual bool IsVerificationProjectCurrent() const { return false; }
};

// What the day loop asks of whoever runs it: main-thread work and messages.
class IDayLoopReporter
{
public:
    // Runs `work` in the main thread and waits for it.
    virtual void Sync(const std::function<void()>& work) = 0;
    // A message box, in the main thread; the caller waits for it.
    virtual void ShowMessage(const std::string& text) = 0;

protected:
    ~IDayLoopReporter() = default;
};

// Runs synchronised work directly in the calling thread: for headless runs and tests.
class TDirectEngineHost : public IEngineHost
{
public:
    void Synchronise(const std::function<void()>& work) override { work(); }
};

} // namespace qy
