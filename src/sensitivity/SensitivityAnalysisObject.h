#pragma once
// TSensitivityAnalysisObject: one sensitivity analysis of the open project,
// a node of the project's "SensitivityAnalyses" folder. It holds the
// analysed simulation, the analysis type (0 combined: up to three parameters
// varied together; 1 uni-parameter: each parameter varied alone), the varied
// parameters in its "Parameters" folder and one result array per output in
// its "Outputs" folder.
//
// It keeps itself in an analysis file of its own (".sen", XML); the project
// file holds only a short element naming that file. A run is driven by the
// analysis engine through five callbacks that the sensitivity manager binds:
// prepare, run (one trial in a worker's engine), record, finish and collect.
//
// Threads: the main thread sets the analysis up, saves and loads it. While a
// pass runs, the engine's thread positions the parameters and records into
// the arrays under GetResultsLock(), which a report built meanwhile takes too;
// workers run trials, which read nothing of this object but the trial.

#include "core/ContainerTreeObject.h"
#include "core/DataContainerTreeObject.h"
#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "templates/TemplateServices.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qy {

class TSensitivityAnalysisParameter;
class TSensitivityAnalysisDataArray;
class TVELDRANSensitivityAnalysisEngine;
class TSimulationObject;
struct TSimulationInputs;

inline constexpr int kCombinedAnalysis = 0;
inline constexpr int kUniParameterAnalysis = 1;

// One run of a pass: its steps, the trial values its binding gives the
// varied nodes, and the simulation's inputs bound with them (in the main
// thread, before a worker runs it). Steps (-1, -1, -1) are the base run at
// the model values.
struct TSensitivityTrial
{
    std::array<int, 3> steps{-1, -1, -1};
    std::vector<TSensitivityTrialValue> values;
    std::shared_ptr<const TSimulationInputs> inputs;
    QString failure; // why there are no inputs: what could not be bound
    bool IsBase() const { return steps[0] < 0 || steps[1] < 0 || steps[2] < 0; }
};

// The responses of one run, one per result array in folder order; none
// where the output could not be taken from the run.
using TTrialResponses = std::vector<std::optional<double>>;

class TSensitivityAnalysisObject : public TCustomContainerTreeObject,
                                   public IProjectEntryLoad,
                                   public ISensitivityAnalysisEntry
{
public:
    // Called in the main thread before the first run; false skips the runs.
    using TPrepareCallback = std::function<bool(TSensitivityAnalysisObject*, TSimulationObject*)>;
    // Runs one trial in the given engine and fills the responses; called on
    // worker threads, several at once. False when the run failed.
    using TRunCallback = std::function<bool(TSensitivityAnalysisObject*, const TSensitivityTrial&,
                                            TVELDRANSensitivityAnalysisEngine&, TTrialResponses&)>;
    // Called in the main thread after the last run.
    using TFinishCallback = std::function<bool(TSensitivityAnalysisObject*, TSimulationObject*)>;
    // Collects the model's parameter and output descriptors.
    using TCollectCallback = std::function<void(TSensitivityAnalysisObject*)>;
    // Records one array's response of a run (none: nothing is recorded).
    using TRecordCallback =
        std::function<void(TSensitivityAnalysisObject*, TSimulationObject*, TSensitivityAnalysisDataArray*,
                           int step1, int step2, int step3, std::optional<double> response)>;

    // `project` may be null (an analysis that is never saved).
    TSensitivityAnalysisObject(TCustomContainerTreeObject* parent, TQuillabyProject* project);
    ~TSensitivityAnalysisObject() override;

    TPrepareCallback OnPrepare;
    TRunCallback OnRun;
    TFinishCallback OnFinish;
    TCollectCallback OnCollect;
    TRecordCallback OnRecord;

    // ---- Structure ------------------------------------------------------------------------------
    TDataContainerTreeObject* GetParametersFolder() const { return m_parameters.get(); }
    TDataContainerTreeObject* GetOutputsFolder() const { return m_outputs.get(); }
    int GetParameterCount() const;
    // Null outside 0..count - 1.
    TSensitivityAnalysisParameter* GetParameter(int i) const;
    int GetOutputCount() const;
    TSensitivityAnalysisDataArray* GetOutputArray(int i) const;
    int GetFirstParameterIntervals() const { return IntervalsOf(0); }
    int GetSecondParameterIntervals() const { return IntervalsOf(1); }
    int GetThirdParameterIntervals() const { return IntervalsOf(2); }
    // A parameter for the candidate, named by GetCandidateCaption, bound to
    // the candidate's node when the analysis has a project.
    TSensitivityAnalysisParameter* AddParameter(const TSenAnalParameter& candidate);
    static QString GetCandidateCaption(const TSenAnalParameter& candidate);
    void ClearParameters();
    TSensitivityAnalysisDataArray* AddOutputArray(int xCount, int yCount, const QString& outputName,
                                                  int zCount);

    // ---- Simulation, name, type -----------------------------------------------------------------
    void SetSimulationID(int id) { m_simulationID = id; }
    int GetSimulationID() const { return m_simulationID; }
    void ResolveSimulation(int id);
    void SetSimulation(TSimulationObject* simulation) { m_simulation = simulation; }
    TSimulationObject* GetSimulation() const { return m_simulation; }
    void SetAnalysisName(const QString& name) { m_analysisName = name; }
    const QString& GetAnalysisName() const { return m_analysisName; }
    void SetAnalysisType(int type) { m_analysisType = type; }
    int GetAnalysisType() const { return m_analysisType; }
    void SetObjectiveFunctionName(const QString& name) override { m_objectiveFunctionName = name; }
    const QString& GetObjectiveFunctionName() const { return m_objectiveFunctionName; }
    void SetObjectiveFunctionID(int id) { m_objectiveFunctionID = id; }
    int GetObjectiveFunctionID() const { return m_objectiveFunctionID; }
    TQuillabyProject* GetProject() const { return m_project; }
    const QString& GetFileName() const { return m_fileName; }
    bool IsLoaded() const { return m_loaded; }
    bool IsDeletionConfirmed() const { return m_deletionConfirmed; }

    // ---- Axes and texts -------------------------------------------------------------------------
    // 0..5: which parameter goes on which axis; another value is stored and
    // keeps the axes.
    void SetAxisArrangement(int arrangement);
    int GetAxisArrangement() const { return m_axisArrangement; }
    TSensitivityAnalysisParameter* GetXParameter() const { return m_x; }
    TSensitivityAnalysisParameter* GetYParameter() const { return m_y; }
    TSensitivityAnalysisParameter* GetZParameter() const { return m_z; }
    QString GetXValueText(const QString& step) const;
    QString GetYValueText(const QString& step) const;
    QString GetXParameterDisplayName() const;
    QString GetSecondAxisCaption() const { return {}; }
    QString GetThirdParameterName() const;
    QString GetThirdParameterValueText(int step) const;
    bool IsShownInViews() const { return true; }
    QString GetTitle() const;
    // The analysis file's title; `now` is the moment in its name.
    QString GetFileTitle(const QDateTime& now) const;
    QString GetColumnText(int column) const override;

    // ---- Positioning ----------------------------------------------------------------------------
    void SetFirstParameterStep(int step);
    void SetSecondParameterStep(int step);
    void SetThirdParameterStep(int step);
    void SelectParameter(int i);
    void SetSelectedParameterStep(int step);
    void SetSelectedParameter(TSensitivityAnalysisParameter* p) { m_selected = p; }
    TSensitivityAnalysisParameter* GetSelectedParameter() const { return m_selected; }
    void ResetParameters();
    // Positions the parameters on a run's steps, as the pass and the file reader do.
    void PositionForTrial(int step1, int step2, int step3);
    // The trial of the steps: its values read from the parameters without
    // moving them (combined: parameter k at step k; uni-parameter: parameter
    // step1 at step2).
    TSensitivityTrial MakeTrial(int step1, int step2, int step3) const;
    // The pass's runs in their order (the base run not included).
    std::vector<std::array<int, 3>> RunSteps() const;
    std::mutex& GetResultsLock() const { return m_resultsLock; }

    // ---- Run steps ------------------------------------------------------------------------------
    // False when a callback is missing (the connection message is shown).
    bool CheckConnected();
    bool PrepareRun();
    // Binds the simulation's inputs with the trial's values; main thread. No
    // inputs without a simulation ready to simulate.
    void BindTrial(TSensitivityTrial& trial) const;
    // Runs the trial in the engine (the run callback); false when it failed.
    bool RunTrial(const TSensitivityTrial& trial, TVELDRANSensitivityAnalysisEngine& engine,
                  TTrialResponses& responses);
    // Positions the parameters on the trial and records its responses
    // (record callback, array by array); false without a record callback.
    bool RecordTrial(const TSensitivityTrial& trial, const TTrialResponses& responses);
    // Binds, runs and records one combination in the engine; main thread.
    bool RunCombination(int step1, int step2, int step3, TVELDRANSensitivityAnalysisEngine& engine);
    bool FinishRun();

    // ---- Files ----------------------------------------------------------------------------------
    // Writes a new analysis file under the program directory's "Sensitivity
    // Analyses" folder and makes it the file name; false (reported) when it
    // could not be written. Nothing without a project.
    bool SaveToFile();
    // Reads the analysis file once (a missing file is no error); failures
    // are reported and the analysis keeps what it had.
    void LoadFromFile();
    // The analysis file's document; written atomically. False with the reason.
    bool WriteAnalysisFile(const QString& path, QString* error = nullptr);
    // Reads an analysis file. A broken result entry is reported and skipped.
    // False with the reason when the file cannot be read at all.
    bool ReadAnalysisFile(const QString& path, QString* error = nullptr);
    void AfterProjectLoad() override { LoadFromFile(); }

    // ---- Tree and project file ------------------------------------------------------------------
    void ConnectToTree(ITreeView* tree) override;
    // The filter bar never hides an analysis.
    void ConnectFilteredToTree(ITreeView* tree, const QString& filter, TFilterCounts& counts) override;
    void GetActiveCount(TFilterCounts& counts) override;
    bool CanShowPopupMenu(TPoint point, const THitInfo& hit) const override;
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override;
    void MenuItemClick(const TMenuItem& sender) override;
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    int IntervalsOf(int i) const;
    TCustomContainerTreeObject* AddParameterObject(TDataContainerTreeObject* folder);
    TCustomContainerTreeObject* AddDataArrayObject(TDataContainerTreeObject* folder);
    void BuildDocument(pugi::xml_document& document);
    // Reads the output arrays; what it leaves out is told in one message
    // naming the file at `path`.
    void ReadArrays(pugi::xml_node outputs, const QString& path);

    int m_simulationID = 0;
    QString m_analysisName;
    QString m_fileName;
    TSimulationObject* m_simulation = nullptr;
    int m_analysisType = 0;
    TSensitivityAnalysisParameter* m_selected = nullptr;
    bool m_loaded = false;
    TQuillabyProject* m_project = nullptr;
    TSensitivityAnalysisParameter* m_x = nullptr;
    TSensitivityAnalysisParameter* m_y = nullptr;
    TSensitivityAnalysisParameter* m_z = nullptr;
    int m_axisArrangement = 0;
    bool m_deletionConfirmed = false;
    QString m_objectiveFunctionName;
    int m_objectiveFunctionID = 0;
    mutable std::mutex m_resultsLock;
    // The two folders, listed among this node's children and owned here;
    // declared last, so they go first: the outputs, whose arrays' bookmarks
    // point at the parameters, then the parameters.
    std::unique_ptr<TDataContainerTreeObject> m_parameters;
    std::unique_ptr<TDataContainerTreeObject> m_outputs;
};

} // namespace qy
