#pragma once
// TProgramManager: the application object. It creates and owns every
// long-lived service of the program (data definitions, the file manager and
// its data-file modules, the two engine threads, the parameter registry, the
// engine source snippets, the output managers, the export manager, the ENSO
// store, the recent-files list), holds the open projects, and knows which
// project and which output manager are current.
//
// It never opens a window. Services of later subsystems and the main window
// are reached through the interfaces of ProjectInterfaces.h; the application
// hands their factories over in TProgramManagerOptions. A service whose
// factory is missing stays empty, and so does one whose creator fails: the
// failure is reported under the creator's name and the later creators still
// run.

#include "project/ProjectInterfaces.h"

#include <QString>
#include <functional>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class QSettings;

namespace qy {

class TDataDefinitionManager;
class TFileManager;
class TCustomFileModule;
class TSimulationEngine;
class TVeldranInputModule;
class TModelCodeRepository;
class TCustomToolbox;
class TQuillabyProject;
class TProjectLoadStatus;
class IEngineHost;
class TVerificationReportObject;

class TProgramManager;

// Makes one service of the program manager, which takes sole ownership of it.
// The factory is given that program manager: the service may keep it, for its
// owner outlives it. A factory that needs nothing of its owner may take no argument.
template <class T> class TServiceFactory
{
public:
    TServiceFactory() = default;
    TServiceFactory(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_v<F&, TProgramManager&>
    TServiceFactory(F make) : m_make(std::move(make))
    {
    }
    template <class F>
        requires(std::is_invocable_v<F&> && !std::is_invocable_v<F&, TProgramManager&>)
    TServiceFactory(F make)
        : m_make([make = std::move(make)](TProgramManager&) mutable -> std::unique_ptr<T> { return make(); })
    {
    }

    explicit operator bool() const { return static_cast<bool>(m_make); }
    std::unique_ptr<T> operator()(TProgramManager& owner) const { return m_make(owner); }

private:
    std::function<std::unique_ptr<T>(TProgramManager&)> m_make;
};
using TFileModuleFactory = std::function<std::unique_ptr<TCustomFileModule>(TFileManager*)>;

struct TProgramManagerOptions
{
    // The main window; null in the command-line run.
    IMainWindow* mainWindow = nullptr;
    // The program directory; empty: the current directory at construction.
    QString programDirectory;
    // The user's folder of the settings file "Quillaby.ini", which is read
    // over the one in the program directory; empty: the program directory.
    QString settingsDirectory;
    // The user's folder of work files (new batch configurations' folder,
    // sensitivity analyses of unsaved projects, the edited parameter limits);
    // empty: the program directory.
    QString userDataDirectory;
    // Temporary files; empty: "Temp" in the user's data folder.
    QString tempDirectory;
    // The command-line batch writes no settings: neither the settings file nor
    // the parameter limits nor the list of style sheets.
    bool readOnlySettings = false;
    // The program file's name in the program directory; empty: the running
    // program's file name.
    QString programFileName;
    // Where the file manager and the recent-files list keep their per-user
    // settings; null: the application's settings under the registry key.
    QSettings* settings = nullptr;
    // The host of the engine threads; null: synchronised calls run in the
    // calling thread (headless).
    std::shared_ptr<IEngineHost> engineHost;
    // Whether the program's own engines (the main one and the verification
    // project's) get their threads. The command-line batch, whose workers run
    // every simulation, starts none; an engine without a thread runs nothing.
    bool engineThreads = true;

    // Data-file modules; each left empty is the system's own reader (the
    // climate-service module is always the system's own).
    TFileModuleFactory swatFileModule, simpleFormatFileModule, predictorFileModule, dairyModFileModule;
    TServiceFactory<IBatchProcessManager> batchProcessManager;
    TServiceFactory<IExportManagerBase> exportManager;
    TServiceFactory<ISensitivityManager> sensitivityManager;
    TServiceFactory<IAnalysisManager> analysisManager;
    TServiceFactory<IReportManager> reportManager;
    // Given the ENSO file ("Data - Climate/ENSO/SOIValues.txt" in the program
    // directory); empty: the system's own store, read by the predictor module.
    std::function<std::unique_ptr<IENSOStorage>(const QString&)> ensoStorage;
    // Only used when there is a main window; empty: the program's own list
    // of the eight projects used last, opening a chosen one.
    TServiceFactory<IFileHistory> fileHistory;
    // The window asks before its engine runs more simulations than this in
    // one pass: each simulation run keeps its outputs in memory, and a
    // project of a hundred thousand would take all of it.
    int askBeforeRunningMoreThan = 2000;
    // The prompt through which this program and its projects ask the user;
    // null: the headless one.
    std::shared_ptr<IProjectPrompt> prompt;
    // The prompt through which the projects' templates ask; null: the
    // headless one.
    std::shared_ptr<ITemplatePrompt> templatePrompt;
    // The editor a double-click on a template's day table opens; empty:
    // none (headless).
    TCurveEditorOpener curveEditor;
    // What this program's projects make their batch configurations and
    // sensitivity analyses with; each empty: none is made.
    TProjectCreators creators;
    // Where this program's and its projects' own failures and messages go;
    // null: the process-wide reporter and notifier.
    std::shared_ptr<IErrorReporter> errorReporter;
    std::shared_ptr<INotifier> notifier;
};

class TProgramManager : public IProjectServices
{
public:
    explicit TProgramManager(TProgramManagerOptions options = {});
    ~TProgramManager() override;
    TProgramManager(const TProgramManager&) = delete;
    TProgramManager& operator=(const TProgramManager&) = delete;

    // ---- Second stage ------------------------------------------------------------------
    // Reads the settings and loads the engine source texts from the "Code"
    // folder of the program directory (missing files are skipped).
    void InitialiseFromSettings();
    bool IsInitialised() const { return m_initialised; }
    void SetInitialised(bool on) { m_initialised = on; }
    // The engine source files, in loading order, with their extension.
    static QStringList EngineSourceFileNames();

    // ---- IProjectServices -------------------------------------------------------------
    QString GetProgramDirectory() const override { return m_programDirectory; }
    QString GetProgramDirectoryMacro() const override { return m_pathMacro; }
    QString GetUserDataDirectory() const override { return m_userDataDirectory; }
    QString GetSettingsFilePath() const override { return GetIniFileName(); }
    // The folder of the user's settings file; GetSettingsWriteDirectory is
    // empty when the settings are read-only (the command-line batch).
    QString GetSettingsDirectory() const { return m_settingsDirectory; }
    QString GetSettingsWriteDirectory() const
    {
        return m_options.readOnlySettings ? QString() : m_settingsDirectory;
    }
    TVeldranInputModule* GetInputModule() const override { return m_inputModule.get(); }
    TFileManager* GetFileManager() const override { return m_fileManager.get(); }
    bool HasSensitivityManager() const override { return static_cast<bool>(m_sensitivityManager); }
    void UpdateOutput() override;
    void UpdateInputParameterForm() override;
    void SetCalculationProgress(int percent) override;
    QString GetProgramFilePath() const override;
    bool QuiesceEngines() override;
    IProjectPrompt& GetPrompt() const override
    {
        return m_options.prompt ? *m_options.prompt : HeadlessProjectPrompt();
    }
    const TProjectCreators& GetCreators() const override { return m_options.creators; }
    IErrorReporter& GetErrorReporter() const override
    {
        return m_options.errorReporter ? *m_options.errorReporter : IProjectServices::GetErrorReporter();
    }
    INotifier& GetNotifier() const override
    {
        return m_options.notifier ? *m_options.notifier : IProjectServices::GetNotifier();
    }
    ITemplatePrompt& GetTemplatePrompt() const override;
    bool OpenCurveEditor(TInputDataTreeObject& table, TCurveEditorKind kind,
                         const QString& valueCaption) const override;
    // Empties the main window's list of output series and the report
    // manager's selected objects; runs before data leaves the project.
    void ClearOutputSelections() override;

    // ---- Re-running on change --------------------------------------------------------
    // Rebuilds the current project's active lists and re-runs them on the
    // main engine (the sensitivity page refreshes instead).
    // UpdateOutput is declared above with the project services.
    // Hands a snapshot of the active list to the main engine and restarts it;
    // nothing while the batch or sensitivity page is current.
    void UpdateModelRuns();
    // Whether the main engine may run `count` simulations: above the
    // options' limit the user is asked, once for each count.
    bool MayRunInTheWindow(int count);
    // The main engine's progress call: the current output manager refreshes.
    void RefreshCurrentOutputManager();
    void UpdateResultsFormatItems();
    QString GetTitle() const;

    // ---- Projects ----------------------------------------------------------------------
    // Opens a project file into the normal slot (the verification project
    // file into the verification slot). False when no file is there (the
    // user is told) or on a failure.
    bool LoadFromFile(const QString& path, bool showStatus);
    void InitialiseNormalProject();
    void InitialiseVerificationProject();
    // Opens a file by its name: projects (".qyk"), climate stations (".p51",
    // ".dat", any letter case), report style sheets (".xslt"), logos (".bmp").
    void OpenFile(const QString& path);
    // The saves return true when the project was written; false when there
    // was nothing to save, the user cancelled the name, or the writing
    // failed (the user is told, and the project keeps its edits).
    bool SaveProject();
    bool SaveNormalProject();
    bool SaveVerificationProject();
    // Asks for a name (through the project prompt) and saves the current
    // project under it; an existing file is replaced only when the user agrees.
    bool SaveProjectAs();
    void RemoveNormalProject();
    void RemoveVerificationProject();
    void ReloadLastProject();
    // Asks the main window's project dialog for the new project's texts; when
    // the user confirms, a new, unsaved project (normal or verification)
    // becomes current with those texts and the workspace shows it. Nothing
    // without a main window or when the dialog is cancelled.
    void CreateNewProject(bool verification);
    // The project dialog over the current project's texts; confirmed texts
    // are written back and the views refreshed. Nothing without a current project.
    void EditProjectSettings();
    // Removes the entries the user chooses from one folder: 0 climate data,
    // 1 imported data, 2 soils, 3 crops, 4 tillage, 5 irrigation, 6
    // pesticides, 7 phosphorus, 8 nitrates, 9 model options, 10 ring tanks,
    // 11 climate-change scenarios, 12 simulations, 13 sensitivity analyses,
    // 14 batch configurations; any other index does nothing.
    void RemoveTemplates(int category);
    // Prints what the current output page shows: the report manager prints
    // its report; charts and maps cannot be printed from here ("Temporarily
    // Disabled."); a table is printed with its column headings after the
    // printer set-up (true when the table went to the prompt).
    bool Print();
    void SetLastProject(const QString& path);
    void SetDefaultTextEditor(const QString& path);
    const QString& GetDefaultTextEditor() const { return m_textEditor; }
    void SetVerificationProjectFile(const QString& path) { m_verificationProjectFile = path; }
    // The status of the project load in progress (null when none is shown).
    TProjectLoadStatus* GetLoadStatus() const { return m_loadStatus; }

    // ---- Settings file -------------------------------------------------------------------
    QString GetIniFileName() const;
    void ReadSettingsFromIniFile();
    // Only when a current project exists.
    void WriteSettingsToIniFile();
    void SetUseWhiteOutputBackground(bool on);
    // Toggles the main window's "Verify At Startup" tick and writes it to the settings file.
    void ChangeValidateAtStartup();
    // The tick as the settings file held it when it was read, or as last changed.
    bool GetValidateAtStartup() const { return m_validateAtStartup; }

    // ---- Accessors ----------------------------------------------------------------------
    const QString& GetRegistryKey() const { return m_registryKey; }
    TSimulationEngine* GetSimulationEngine() const { return m_mainEngine.get(); }
    TSimulationEngine* GetVerificationEngine() const { return m_verificationEngine.get(); }
    IExportManagerBase* GetExportManager() const { return m_exportManager.get(); }
    IReportManager* GetReportManager() const { return m_reportManager.get(); }
    IAnalysisManager* GetAnalysisManager() const { return m_analysisManager.get(); }
    ISensitivityManager* GetSensitivityAnalysisManager() const { return m_sensitivityManager.get(); }
    IBatchProcessManager* GetBatchProcessManager() const { return m_batchManager.get(); }
    TDataDefinitionManager* GetDataDefinitionManager() const override { return m_definitionManager.get(); }
    TCustomFileModule* GetPredictorFileModule() const { return m_predictorModule.get(); }
    TCustomFileModule* GetSWATFileModule() const { return m_swatModule.get(); }
    TCustomFileModule* GetSimpleFormatFileModule() const { return m_simpleModule.get(); }
    TCustomFileModule* GetClimateFileModule() const { return m_taloModule.get(); }
    TCustomFileModule* GetDairyModFileModule() const { return m_dairyModModule.get(); }
    IENSOStorage* GetENSOStorage() const { return m_ensoStorage.get(); }
    IFileHistory* GetFileHistory() const { return m_fileHistory.get(); }
    TModelCodeRepository* GetModelCodeRepository() const { return m_codeRepository.get(); }
    IMainWindow* GetMainWindow() const { return m_mainWindow; }

    void SetCurrentAnalysisManager(IOutputManager* manager) { m_currentOutputManager = manager; }
    // Opens the output page of an output tab: 0 the report page, 1 to 5 the
    // analysis page with analysis tab - 1, 6 the sensitivity page, 7 the
    // batch page. The page's manager becomes current, its input page is
    // presented, its output form shown, and the outputs are updated. Any
    // other tab does nothing.
    void ChangeActionPage(int tab);
    // The parameter report of tree objects the user selected: shown on the
    // report page (when a parameters style sheet is listed), or, for the
    // second, refreshed only while the report page is the current page.
    void ShowDynamicHelp(const std::vector<TCustomTreeObject*>& objects);
    void RefreshDynamicHelp(const std::vector<TCustomTreeObject*>& objects);
    // False only while the report page shows a parameter report.
    bool IsParameterReportInactive() const;
    // Whether the current output manager has a status to show (it is running).
    bool CurrentManagerHasStatus() const;
    // The current output manager's caption; empty when none is current.
    QString GetCurrentManagerStatusText() const;
    // The main engine's run has started or ended: the current output
    // manager's running flag follows and the caption bar is repainted.
    void SetCalculationRunning(bool running);
    // Repaints the tree of the input page the current output manager shows.
    void RepaintActivePageTree();
    bool IsBatchPageCurrent() const;
    bool IsSensitivityPageCurrent() const;
    IOutputManager* GetCurrentAnalysisManager() const { return m_currentOutputManager; }
    IOutputManager* CurrentAnalysisManager() const { return m_currentOutputManager; }
    int GetCalculationProgress() const { return m_calculationProgress; }

    // Asked before the project is replaced: offers to save it (the normal
    // slot's or the current project's save). False when the user cancelled
    // or the save failed: the project is then kept. After "No" the
    // project's modified templates are offered for saving one by one.
    bool OfferToSave(TQuillabyProject* project, bool normalSlot);
    // Offers each modified template of the project for saving, as a save of
    // the project does; false when a template the user chose to save could
    // not be written.
    bool OfferToSaveTemplates(TQuillabyProject* project);

    // The window's caption for the project: the title and its file, marked
    // with an asterisk while it holds changes that are not saved.
    QString GetProjectCaption(const TQuillabyProject& project) const;
    // The caption of a project that has no file yet: its name, not yet saved.
    QString UnsavedProjectCaption(const TQuillabyProject& project) const;
    // The current project has been edited: its caption shows it.
    void NoteProjectEdited();
    // Sets the main window's caption from the normal project when it is current.
    void RefreshCaption();

    // Both projects belong to this object. A setter hands one over; a project
    // already in the slot is removed first, as the remove functions do (without
    // the progress box). Neither setter makes the project current.
    TQuillabyProject* GetNormalProject() const { return m_normalProject.get(); }
    void SetNormalProject(std::unique_ptr<TQuillabyProject> project);
    TQuillabyProject* GetVerificationProject() const { return m_verificationProject.get(); }
    void SetVerificationProject(std::unique_ptr<TQuillabyProject> project);
    TQuillabyProject* GetCurrentProject() const { return m_currentProject; }
    void SetCurrentProject(TQuillabyProject* project) { m_currentProject = project; }
    bool IsVerificationProjectCurrent() const
    {
        return m_currentProject && m_currentProject == m_verificationProject.get();
    }

    bool GetUseWhiteOutputBackground() const { return m_whiteOutputBackground; }
    bool GetTreatMissingAsZeros() const { return m_treatMissingAsZeros; }
    void SetTreatMissingAsZeros(bool on) { m_treatMissingAsZeros = on; }
    bool GetForce2011CurveNoFn() const { return m_force2011CurveNoFn; }
    void SetForce2011CurveNoFn(bool on) { m_force2011CurveNoFn = on; }
    const QString& GetLastProject() const { return m_lastProject; }
    const QString& GetVerificationProjectFile() const { return m_verificationProjectFile; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool on) { m_loading = on; }

    // The command-line batch run: the batch manager becomes the current output
    // manager and runs the configuration; false when there is no batch manager.
    bool RunConsoleBatch(const QString& projectPath, int index);

    // ---- Self-verification (ProgramManagerVerification.cpp) -------------------------------
    // Opens the verification project file, or starts a new verification project.
    void SetupVerificationProject();
    // The user names the verification project file; it is opened when it
    // exists, otherwise a new verification project takes that name.
    void SelectVerificationProject();
    // Makes the verification project current (opening or, after asking,
    // starting one), marks every simulation modified, selects every output
    // of the ready ones and re-runs them; the completed run is verified.
    void RunVerification();
    // The normal project becomes current again; the verification project stays loaded.
    void LeaveVerificationMode();
    // After a completed run of the verification project: the report is
    // refilled from that run, a failed verdict is shown, and the project's
    // verification state becomes 2.
    void VerifySimulationProject();
    // Whether a simulation of the verification project still waits for its run.
    bool VerificationRunPending() const;
    const TVerificationReportObject& GetVerificationReport() const { return *m_verificationReport; }

    // ---- Scenarios from a listing (ProgramManagerScenarios.cpp) ----------------------------
    // Reads a comma-separated listing whose first line names its columns
    // ("lat", "long" and "SoilName", any letter case), asks for the folders of
    // the climate and soil files, and adds to a new simulation folder one
    // simulation per later line that has a latitude and a longitude, linked
    // to the climate file found by that location and the soil file found by
    // that name under the chosen folders. The listing's texts only ever match
    // names of files found there: nothing named in it is opened or run.
    void GenerateScenariosFromListing(const QString& path);
    // The user's folder choice, starting at the folder, under the prompt;
    // empty when cancelled.
    QString BrowseForFolder(const QString& startFolder, const QString& prompt) const;
    // Every file matching the mask in the folder and all its subfolders.
    static QStringList FindFiles(const QString& mask, const QString& folder);

    // ---- Project packages (ProgramManagerPackages.cpp) --------------------------------------
    // Packs the open project (".quillabypkg" appended when the name lacks it).
    void ExportProjectPackage(const QString& packagePath);
    // Asks where to unpack (the location dialog, or one folder), unpacks into
    // a fresh project and offers to open it.
    void ImportProjectPackage(const QString& packagePath, bool showLocationDialog);

    // ---- Edits ------------------------------------------------------------------------------
    void StartSensitivityAnalysis(TCustomContainerTreeObject* analysis) override;

    // Has the file manager close every open data file.
    void CloseAllDataFiles();
    // The engine source snippets that mention the parameters.
    std::vector<const QStringList*>
    FindCodeSnippets(const std::vector<const TCustomToolbox*>& parameters) const;
    static int GetMaximumSeriesCount() { return 25; }
    static bool ShowStationDetailsOnMap() { return true; }
    static bool IsMapViewEnabled() { return false; }
    // Loading a project, or the file manager loading files.
    bool IsBusy() const;

private:
    void ReportError(const QString& function) const;
    void CreateDataDefinitionManager();
    void CreateFileManager();
    void CreateVELDRANModel();
    void CreateToolboxModule();
    void CreateModelCodeRepository();
    void CreateFileModules();
    void CreateBatchProcessManager();
    void CreateExportManager();
    void CreateSensitivityAnalysisManager();
    void CreateAnalysisManager();
    void CreateReportManager();
    void CreateENSODataModule();
    void CreateFileHistory();
    void StopEngines();
    void DeleteOwnedProjects();
    // Runs the save of one slot (for SaveProject and its two variants).
    bool SaveSlot(TQuillabyProject* project, const QString& function, bool addToHistory);
    // Closes the project load window, if it shows, before a message is shown.
    void CloseLoadStatus();
    void RemoveProject(std::unique_ptr<TQuillabyProject>& slot, bool withProgress, const QString& function);
    QString Expand(const QString& path) const;

    TProgramManagerOptions m_options;
    IMainWindow* m_mainWindow = nullptr;

    // Members in the order of declaration that shut-down reverses.
    bool m_treatMissingAsZeros = false;
    QString m_verificationProjectFile;
    bool m_force2011CurveNoFn = false;
    bool m_loading = false;
    // The count of simulations last asked about before a large pass, and the answer.
    int m_largeRunAsked = -1;
    bool m_largeRunAllowed = false;
    bool m_initialised = false;
    bool m_updatingInputForm = false;
    bool m_whiteOutputBackground = false;
    bool m_validateAtStartup = false;
    // The project saved last, while nothing has changed since (every change
    // ends in UpdateOutput or UpdateInputParameterForm, which clear it).
    TQuillabyProject* m_savedUnchanged = nullptr;
    int m_calculationProgress = 0;
    QString m_registryKey;
    QString m_pathMacro;
    QString m_programDirectory;
    QString m_settingsDirectory;
    QString m_userDataDirectory;
    QString m_lastProject;
    std::function<void(const QString&)> m_openFileCallback;
    IOutputManager* m_currentOutputManager = nullptr;
    TQuillabyProject* m_currentProject = nullptr;
    QString m_textEditor;
    TProjectLoadStatus* m_loadStatus = nullptr;

    // The services, owned here alone, in their order of creation: each may
    // use those declared before it, and the members are destroyed in the
    // reverse order (the recent-files list first, the data definitions last).
    // The destructor's body first stops the engines and writes the settings.
    std::unique_ptr<TDataDefinitionManager> m_definitionManager;
    std::unique_ptr<TFileManager> m_fileManager;
    std::unique_ptr<TSimulationEngine> m_mainEngine;
    std::unique_ptr<TSimulationEngine> m_verificationEngine;
    std::unique_ptr<TVeldranInputModule> m_inputModule;
    std::unique_ptr<TModelCodeRepository> m_codeRepository;
    std::unique_ptr<TCustomFileModule> m_swatModule;
    std::unique_ptr<TCustomFileModule> m_simpleModule;
    std::unique_ptr<TCustomFileModule> m_taloModule;
    std::unique_ptr<TCustomFileModule> m_predictorModule;
    std::unique_ptr<TCustomFileModule> m_dairyModModule;
    std::unique_ptr<IBatchProcessManager> m_batchManager;
    std::unique_ptr<IExportManagerBase> m_exportManager;
    std::unique_ptr<ISensitivityManager> m_sensitivityManager;
    std::unique_ptr<IAnalysisManager> m_analysisManager;
    std::unique_ptr<IReportManager> m_reportManager;
    // Reads its data file through the file manager and the predictor module.
    std::unique_ptr<IENSOStorage> m_ensoStorage;
    std::unique_ptr<IFileHistory> m_fileHistory;
    std::unique_ptr<TVerificationReportObject> m_verificationReport;

    // The two projects, declared after the services they use so that they go
    // before any of them: the normal project first, then the verification
    // project. The destructor's body removes them itself, before it writes the
    // settings; this order holds when the body could not.
    std::unique_ptr<TQuillabyProject> m_verificationProject;
    std::unique_ptr<TQuillabyProject> m_normalProject;
};

} // namespace qy
