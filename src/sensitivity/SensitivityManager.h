#pragma once
// TSensitivityAnalysisManager: the output manager of the sensitivity page.
// It owns the sensitivity thread, starts analyses, supplies the callbacks
// through which every analysis object runs and records its trials, and
// builds the sensitivity report ("SensitivityAnalysisReport"), which the
// style sheets listed in "Quillaby.ini" (section "SensitivityReports") turn
// into the sensitivity window's text.
//
// A response is one number per output and run: the output's summary value
// over the whole simulation period (a yearly average, or a share of the
// water input), taken from the run's totals. Outputs the runs do not total
// record nothing, and their cells keep 0.
//
// Threads: main thread, except the run callback (worker threads, several at
// once) and the record callback (the sensitivity thread); prepare and finish
// run in the main thread through the engine host.

#include "project/ProjectInterfaces.h"
#include "reports/ReportView.h"
#include "reports/XMLTransformer.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityEngine.h"

#include <QList>
#include <QStringList>
#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <vector>

namespace qy {

class TProgramManager;
class TVeldranInputModule;
class TQuillabyProject;
class TSensitivityAnalysisDataArray;
class TCustomToolbox;

// The sensitivity window's face of the response surfaces: while it is shown,
// an output update refreshes it instead of rebuilding the report.
class ISensitivityAnalysisFace
{
public:
    virtual ~ISensitivityAnalysisFace() = default;
    virtual bool IsAnalysisFaceShown() const = 0;
    virtual void RefreshAnalysisFace() = 0;
    // The output type of the analysis face's view (0 charts, 1 table); -1: none.
    virtual int GetAnalysisOutputType() const { return -1; }
};

class TSensitivityAnalysisManager;

// Names one program's sensitivity manager, while it lives, to the creator of
// that program's analyses: a new or read analysis connects to its own
// program's manager (none when the program has none yet).
class TSensitivityManagerLink
{
public:
    TSensitivityAnalysisManager* Get() const { return m_manager.load(); }

private:
    friend class TSensitivityAnalysisManager;
    std::atomic<TSensitivityAnalysisManager*> m_manager{nullptr};
};

class TSensitivityAnalysisManager : public ISensitivityManager
{
public:
    // `folder` is the program directory (the settings file is there); `host`
    // runs the main-thread steps of the passes (null: headless); `workers`
    // 0: one per processor.
    explicit TSensitivityAnalysisManager(const QString& folder, std::shared_ptr<IEngineHost> host = nullptr,
                                         int workers = 0);
    // Writes the style-sheet list, then brings a running pass to rest.
    ~TSensitivityAnalysisManager() override;
    TSensitivityAnalysisManager(const TSensitivityAnalysisManager&) = delete;
    TSensitivityAnalysisManager& operator=(const TSensitivityAnalysisManager&) = delete;
    // Keeps the list in the user's settings file in `folder`, read over the
    // program directory's (read again now); `writable` false: never written.
    void SetSettingsFolder(const QString& folder, bool writable);

    // Names this manager through the link until it is destroyed.
    void SetLink(std::shared_ptr<TSensitivityManagerLink> link);

    // The program manager whose open project is reported (null: none; the
    // program manager's own factory gives it).
    void SetProgramManager(TProgramManager* programManager) { m_programManager = programManager; }
    // The program's white output background for the surface charts; false
    // without a program manager.
    bool GetWhiteBackground() const;
    // The prompt of the program manager (without one, of the given project's
    // program); the headless one without either.
    IProjectPrompt& Prompt() const;
    // Reports this project instead of the program manager's.
    void SetProject(TQuillabyProject* project);
    // The registry whose descriptors the callbacks use (null: the program manager's or the project's).
    void SetInputModule(TVeldranInputModule* registry) { m_registry = registry; }
    void SetView(IReportView* view) { m_view = view; }
    void SetAnalysisFace(ISensitivityAnalysisFace* face) { m_analysisFace = face; }
    void SetProgressObserver(ISensitivityProgress* observer) { m_engine->SetObserver(observer); }

    int GetProjectPage() const override { return 3; }
    // The report face is shown: the page exports and prints the report.
    bool IsReportShown() const override;
    void PrintReport() override;
    // The output type of the response surfaces while they are shown, else -1.
    int GetCurrentViewOutputType() const override;
    void RefreshView() override { UpdateOutput(); }
    bool IsRunning() const override;
    // A pass runs or is about to: its analysis must not be removed.
    bool IsBusy() const;
    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& text) override { m_caption = text; }
    // Hands the analysis to the sensitivity thread; a running pass stops first.
    void StartAnalysis(TCustomContainerTreeObject* analysis) override;
    TSensitivityAnalysisEngine* GetEngine() const { return m_engine.get(); }

    // ---- Callbacks ------------------------------------------------------------------------------
    // Binds the five callbacks of the analysis to this manager.
    void ConnectAnalysis(TSensitivityAnalysisObject* analysis);
    // The simulation must exist and be ready; notes the outputs each array records.
    bool PrepareSimulation(TSensitivityAnalysisObject* analysis, TSimulationObject* simulation);
    // Runs the trial in the worker's engine and takes each array's response.
    bool RunSimulation(TSensitivityAnalysisObject* analysis, const TSensitivityTrial& trial,
                       TVELDRANSensitivityAnalysisEngine& engine, TTrialResponses& responses);
    bool FinishSimulation(TSensitivityAnalysisObject* analysis, TSimulationObject* simulation);
    void CollectModelParameters(TSensitivityAnalysisObject* analysis);
    void RecordResponse(TSensitivityAnalysisObject* analysis, TSimulationObject* simulation,
                        TSensitivityAnalysisDataArray* array, int step1, int step2, int step3,
                        std::optional<double> response);

    // ---- Descriptor lists -----------------------------------------------------------------------
    static void AddSensitivityDescriptors(const QList<TCustomToolbox*>* source, std::vector<TCustomToolbox*>& target);
    std::vector<TCustomToolbox*> CollectInputParameters() const;
    // The summary outputs; a descriptor's position is its output index.
    std::vector<TCustomToolbox*> CollectOutputParameters() const;
    // The response of a summary output key: the run's summary value of the
    // simulation's first item (crop, pesticide) from the engine's summary
    // table; none for a key without one or an item the run does not have.
    static std::optional<double> SummaryResponse(const TEngineRecord& engine, const QString& key);

    // ---- Shown analyses and report --------------------------------------------------------------
    void CollectShownAnalyses();
    int GetShownAnalysisCount() const { return static_cast<int>(m_shown.size()); }
    TSensitivityAnalysisObject* GetShownAnalysis(int i) const;
    // The shown analyses are collected; then the analysis face, when it is
    // shown, is refreshed; otherwise the report is rebuilt and shown (nothing
    // while no style sheet is listed).
    void UpdateOutput();
    void GenerateCurrentReport();
    void UpdateReportForm();
    void AddAnalyses(pugi::xml_node root);
    pugi::xml_node WriteNode(pugi::xml_node parent, TCustomTreeObject* node);
    void WriteChildren(pugi::xml_node parent, TCustomContainerTreeObject* container);
    TXMLTransformer* GetXMLTransformer() { return &m_transformer; }

    // ---- Saved parameter analyses -------------------------------------------------------------
    // The grid sizes of a saved parameter analysis (".pad"): "Definition" with
    // "GridSize1".."GridSize3" under the document element (0 when missing or
    // not a number). Nothing uses them further yet.
    struct TParameterAnalysisDefinition
    {
        std::array<int, 3> gridSizes{0, 0, 0};
    };
    // Reads the file ("%20" in the path stands for a blank), then updates the
    // output; none (reported) when the file cannot be read.
    std::optional<TParameterAnalysisDefinition> OpenParameterAnalysis(const QString& path);

    // ---- Style-sheet list -----------------------------------------------------------------------
    const QStringList& GetStyleSheets() const { return m_styleSheets; }
    void ReadIniFile();
    void WriteToIniFile();
    void Initialise();
    void ChangeReport(int index);
    void CloseReport(int index);
    void AddNewReportTemplate(const QString& path);

private:
    TQuillabyProject* CurrentProject() const;
    TProgramManager* ProgramManager() const;
    QString Expand(const QString& path) const;
    const TVeldranInputModule* Registry() const;
    void Report(const QString& function, const QString& message) const;

    QString m_folder;
    QString m_settingsFolder; // empty: the program directory
    bool m_settingsWritable = true;
    QString m_caption;
    TProgramManager* m_programManager = nullptr;
    std::shared_ptr<TSensitivityManagerLink> m_link;
    TQuillabyProject* m_project = nullptr;
    bool m_projectGiven = false;
    TVeldranInputModule* m_registry = nullptr;
    IReportView* m_view = nullptr;
    ISensitivityAnalysisFace* m_analysisFace = nullptr;
    TXMLTransformer m_transformer;
    QStringList m_styleSheets;
    std::vector<TSensitivityAnalysisObject*> m_shown;
    // The output key each array of an analysis records, noted by the prepare step.
    std::mutex m_keysLock;
    std::map<const TSensitivityAnalysisObject*, std::vector<QString>> m_responseKeys; // guarded by m_keysLock
    std::unique_ptr<TSensitivityAnalysisEngine> m_engine;
};

// Puts the sensitivity analysis and set-up record creators and the
// sensitivity manager's factory in the program manager's options; the
// program's analyses connect to that program's manager.
void InstallSensitivitySubsystem(struct TProgramManagerOptions& options,
                                 std::shared_ptr<IEngineHost> host = nullptr);
// The creator of sensitivity analysis nodes: each connects to the manager the
// link names (none: to no manager).
TProjectEntryCreator SensitivityAnalysisMaker(std::shared_ptr<TSensitivityManagerLink> link = nullptr);
// The creator of the last set-up record a project file keeps.
TSetupRecordCreator SensitivitySetupRecordMaker();

} // namespace qy
