#pragma once
// What the project and the program manager need from the user and from the
// subsystems built on top of them, as small interfaces.
//
// Questions to the user go through IProjectPrompt (the GUI shows dialogs;
// headless runs answer "No" and refuse). The output managers, the export
// manager, the ENSO store and the recent-files list belong to later
// subsystems: the program manager holds them through the interfaces below,
// and the application hands it their factories. The project's entries that
// later subsystems define (batch configurations, sensitivity analyses, the
// last sensitivity set-up) are made through creators those subsystems
// install.

#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "project/ProjectDetails.h"
#include "project/TablePrintout.h"
#include "templates/CurveEditorPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TFileHistory;
class TCustomTreeObject;
class TDataContainerTreeObject;
class TFileManager;
class TDataDefinitionManager;
class TVeldranInputModule;
class TCustomFileModule;
class TCustomDataTemplate;
class TCustomFormatTreeObject;
class TCustomToolbox;
class TSimulationObject;
class TTimeSeriesTreeObject;
class TVerificationReportObject;
class TProjectLoadStatus;
class IProgressSteps;

// Where the contents of a project package go: "Project" and one folder per
// data category ("Climate", "Soil", ...), and "SingleBase" for the choice of
// one base folder. Folders with or without a trailing separator.
using TImportLocations = std::map<QString, QString>;

// ---- Questions to the user -------------------------------------------------------

enum class TSaveAnswer
{
    No,
    Yes,
    All
};

class IProjectPrompt
{
public:
    virtual ~IProjectPrompt() = default;
    // A warning question with the buttons Yes, No and All.
    virtual TSaveAnswer AskSaveModifiedTemplate(const QString& text) = 0;
    // Asked before a project that was only partly read is saved over the
    // file it was read from; true allows the save.
    virtual bool ConfirmOverwritePartlyLoaded(const QString& path) = 0;

    // A confirmation question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& /*text*/) { return false; }
    // A question with the buttons Yes, No and Cancel: true for Yes, false for
    // No, none for Cancel (the operation that asked does not go on).
    virtual std::optional<bool> AskYesNoCancel(const QString& text) { return AskYesNo(text); }
    // An error box (a file that was not found).
    virtual void ShowError(const QString& text);
    // An information box with the button OK.
    virtual void ShowInformation(const QString& text);
    // The save dialog of a project ("Save Quillaby project as..."), starting
    // in the folder; empty when the user cancelled.
    virtual QString ChooseProjectSaveName(const QString& /*startFolder*/) { return {}; }
    // An open dialog for a project file with its title, starting in the
    // folder; empty when the user cancelled.
    virtual QString ChooseProjectFile(const QString& /*title*/, const QString& /*startFolder*/) { return {}; }
    // An open dialog for one or more data files with its title and filter
    // (the dialog's own form, "Name (*.ext *.ext2)" entries separated by
    // ";;"), starting in the folder; empty when the user cancelled.
    virtual QStringList ChooseFilesToOpen(const QString& /*title*/, const QString& /*startFolder*/,
                                          const QString& /*filter*/)
    {
        return {};
    }
    // Asked before Save As writes over an existing file; true allows it.
    virtual bool ConfirmOverwriteProject(const QString& /*path*/) { return false; }
    // The short notice shown after a project was saved.
    virtual void ShowSaveNotification() {}
    // The removal dialog ("Select templates to remove from this project...")
    // over the folder's children; the chosen ones in the dialog's order,
    // none when cancelled.
    virtual std::vector<TCustomTreeObject*> ChooseEntriesToRemove(TDataContainerTreeObject* /*folder*/)
    {
        return {};
    }
    // The small edit dialog (start year, end year, pan-evaporation
    // multiplier) with its caption and first text; the accepted text, none
    // when cancelled.
    virtual std::optional<QString> EditText(const QString& /*caption*/, const QString& /*text*/)
    {
        return std::nullopt;
    }
    // A folder chosen by the user (a typed name may be created after
    // asking), starting at the folder; empty when cancelled.
    virtual QString ChooseFolder(const QString& /*startFolder*/) { return {}; }
    // A folder chosen under the prompt, starting at the folder; empty when cancelled.
    virtual QString BrowseForFolder(const QString& /*startFolder*/, const QString& /*prompt*/) { return {}; }
    // The progress box of long work with its caption, `steps` steps making
    // the whole; it shows while the answer lives (headless: none, null).
    virtual std::unique_ptr<IProgressSteps> ShowProgress(const QString& caption, int steps);
    // The import location dialog for the package, filled with the defaults;
    // true when the user pressed Import Project (the locations then hold
    // the choice).
    virtual bool ChooseImportLocations(const QString& /*packagePath*/, TImportLocations& /*locations*/)
    {
        return false;
    }
    // The window of a self-verification's verdict, with the report's text
    // for the verification project's file name.
    virtual void ShowVerificationReport(const TVerificationReportObject& /*report*/,
                                        const QString& /*projectName*/)
    {
    }
    // Shows the progress of a project being opened while the status lives;
    // null when the opening has ended (the window goes).
    virtual void ShowLoadStatus(TProjectLoadStatus* /*status*/) {}
    // The printer set-up, then the HTML document printed under the name;
    // true when it was printed (headless: no printer, nothing printed).
    virtual bool PrintDocument(const QString& /*documentName*/, const QString& /*html*/) { return false; }
};

// Answers "No" and refuses.
class THeadlessProjectPrompt : public IProjectPrompt
{
public:
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
};

// The headless prompt, which answers what is asked with no program to ask
// through (no services).
IProjectPrompt& HeadlessProjectPrompt();

// ---- What the project needs from the program manager -----------------------------

struct TProjectCreators;
class ITemplatePrompt;

class IProjectServices
{
public:
    virtual ~IProjectServices() = default;
    virtual QString GetProgramDirectory() const = 0;
    virtual QString GetProgramDirectoryMacro() const = 0;
    // The user's folder of work files that belong to no saved project.
    virtual QString GetUserDataDirectory() const { return GetProgramDirectory(); }
    // The user's settings file "Quillaby.ini".
    virtual QString GetSettingsFilePath() const { return GetProgramDirectory() + QStringLiteral("/Quillaby.ini"); }
    // The parameter registry (may be null).
    virtual TVeldranInputModule* GetInputModule() const = 0;
    virtual TFileManager* GetFileManager() const { return nullptr; }
    // The time steps of the series (the simulations' output objects need them).
    virtual TDataDefinitionManager* GetDataDefinitionManager() const { return nullptr; }
    // The program file in the program directory (empty: none).
    virtual QString GetProgramFilePath() const { return {}; }
    // Whether a sensitivity manager exists (sensitivity analyses are only
    // made then).
    virtual bool HasSensitivityManager() const { return false; }
    // Re-runs the active simulations of the current project.
    virtual void UpdateOutput() {}
    // Rebuilds the input views.
    virtual void UpdateInputParameterForm() {}
    virtual void SetCalculationProgress(int /*percent*/) {}
    // Called before a deletion, relink or reload of something an engine
    // reads: stops the main engine's run and waits until it rests. False
    // (the user is told) while a batch or sensitivity run uses the project;
    // the edit is then refused.
    virtual bool QuiesceEngines() { return true; }
    // Called before nodes leave the project: the output pages let go of the
    // nodes they hold (the parameter report's objects, the selected output
    // series), which may be among them.
    virtual void ClearOutputSelections() {}
    // Hands a new sensitivity analysis to the sensitivity manager.
    virtual void StartSensitivityAnalysis(TCustomContainerTreeObject* /*analysis*/) {}
    // The prompt through which the program and its projects ask the user;
    // the headless one unless the program was given its own.
    virtual IProjectPrompt& GetPrompt() const { return HeadlessProjectPrompt(); }
    // The makers of the entries the later subsystems own (batch
    // configurations, sensitivity analyses); each one left empty makes none.
    virtual const TProjectCreators& GetCreators() const;
    // Where the program's and its projects' own failures and messages go:
    // the reporter and notifier the program was given, else the process-wide
    // ones (which the nodes below a project report through).
    virtual IErrorReporter& GetErrorReporter() const { return ErrorReporter(); }
    virtual INotifier& GetNotifier() const { return Notifier(); }
    // The prompt through which the projects' templates ask the user; the
    // headless one unless the program was given its own.
    virtual ITemplatePrompt& GetTemplatePrompt() const;
    // Runs the editor of a template's day table; false when the program was
    // given none (headless).
    virtual bool OpenCurveEditor(TInputDataTreeObject& /*table*/, TCurveEditorKind /*kind*/,
                                 const QString& /*valueCaption*/) const
    {
        return false;
    }
};

// The prompt of `services`; the headless one without services.
inline IProjectPrompt& PromptOf(const IProjectServices* services)
{
    return services ? services->GetPrompt() : HeadlessProjectPrompt();
}

// The reporter and notifier of `services`; the process-wide ones without services.
inline IErrorReporter& ReporterOf(const IProjectServices* services)
{
    return services ? services->GetErrorReporter() : ErrorReporter();
}
inline INotifier& NotifierOf(const IProjectServices* services)
{
    return services ? services->GetNotifier() : Notifier();
}

// ReportError and ReportSeriousError (core/ErrorReport.h) through the
// reporter of `services`.
TErrorChoice ReportErrorThrough(const IProjectServices* services, const QString& unit, const QString& cls,
                                const QString& function, const QString& message);
TErrorChoice ReportSeriousErrorThrough(const IProjectServices* services, const QString& unit, const QString& cls,
                                       const QString& function);

// ---- Services of later subsystems held by the program manager ----------------------

// The base of the four output managers (report, analysis, sensitivity, batch).
class IOutputManager
{
public:
    virtual ~IOutputManager() = default;
    // The input page the manager shows (0 Scenarios, 1 Database, 2 Outputs,
    // 3 Sensitivity Analyses, 4 Batch Processes).
    virtual int GetProjectPage() const { return 0; }
    // Stores the input page the manager shows; managers with a fixed page ignore it.
    virtual void SetProjectPage(int /*page*/) {}
    // The caption of the manager's current analysis, or its own; the caption
    // bar shows it as the status while the manager is running.
    virtual QString GetCaption() const { return {}; }
    virtual void SetCaption(const QString& /*text*/) {}
    // Whether a calculation for the page is under way.
    virtual bool IsRunning() const { return false; }
    virtual void SetRunning(bool /*running*/) {}
    // Refreshes the view that is shown (also the main engine's progress call).
    virtual void RefreshView() {}
    // The output type of the current analysis view: 0 charts, 1 table, 2
    // map; -1 when there is no current view.
    virtual int GetCurrentViewOutputType() const { return -1; }
    // The table the current view shows, to print; none when it shows none.
    virtual std::optional<TTablePrintout> GetCurrentViewTable() const { return std::nullopt; }
};

class IReportManager : public IOutputManager
{
public:
    // Prints the report that is shown.
    virtual void PrintReport() {}
    // Writes the style-sheet list to the settings file.
    virtual void WriteToIniFile() {}
    // Adds a report style sheet.
    virtual void AddNewReportTemplate(const QString& /*path*/) {}
    // The tree objects the parameter report explains.
    virtual void SetSelection(const std::vector<TCustomTreeObject*>& /*items*/) {}
    // Shows the first listed parameter report; false when there is none.
    virtual bool SwitchToParametersReport() { return false; }
    // Whether the style sheet shown is a parameter report.
    virtual bool ShowsParametersReport() const { return false; }
};

class IAnalysisManager : public IOutputManager
{
public:
    // The analysis view the analysis page shows (0 to 4: time series, water
    // balance, monthly statistics, probability distributions, scatter plots).
    virtual void SetCurrentAnalysisIndex(int /*index*/) {}
    virtual int GetCurrentAnalysisIndex() const { return -1; }
    // Gives the time-series and probability analyses the ENSO store.
    virtual void SetENSOStorage(void* /*store*/) {}
    // A series dropped on another: a scatter plot of `y` against `x`; false
    // when none was made.
    virtual bool AddScatterPlot(TTimeSeriesTreeObject& /*x*/, TTimeSeriesTreeObject& /*y*/) { return false; }
    // Whether the outputs page shows the scatter plots.
    virtual bool IsScatterPlotPage() const { return false; }
};

class ISensitivityManager : public IOutputManager
{
public:
    // Hands the analysis to the sensitivity thread (a running one stops first).
    virtual void StartAnalysis(TCustomContainerTreeObject* /*analysis*/) {}
    // Whether the page shows its report (rather than its response surfaces).
    virtual bool IsReportShown() const { return false; }
    // Prints the report that is shown.
    virtual void PrintReport() {}
};

class IBatchProcessManager : public IOutputManager
{
public:
    // Makes a configuration the one shown in the batch wizard.
    virtual void SetCurrentBatchProcess(TCustomContainerTreeObject* /*configuration*/) {}
    // The command-line run of a project's batch configuration; returns when
    // the run has ended, true when it completed.
    virtual bool RunConsoleBatchProcess(const QString& /*projectPath*/, int /*index*/) { return false; }
};

// What the program manager asks of the export manager; the output pages use
// the whole of it through IExportManager (charts/ExportManagerPort.h).
class IExportManagerBase
{
public:
    virtual ~IExportManagerBase() = default;
    virtual void SetTempDirectory(const QString& /*folder*/) {}
    // The result-format mode (0 pictures, 1 grid, 2 text, 3 none) and, unless
    // empty, the result name its actions show.
    virtual void SetResultsFormat(int /*mode*/, const QString& /*name*/) {}
};

class IENSOStorage
{
public:
    virtual ~IENSOStorage() = default;
    // The ENSO phase of a month (1 to 12): 0 none known, 1 El Nino, 2 La
    // Nina, 3 neutral.
    virtual int GetState(int /*year*/, int /*month*/) const { return 0; }
    // Whether a phase table was read; false when the SOI file is missing
    // or unreadable.
    virtual bool HasPhases() const { return true; }
    // The SOI file the phases are read from.
    virtual QString GetFileName() const { return {}; }
};

// What the ENSO options say when no phase table was read: the file and the
// folder it is read from; empty when the phases are there.
QString EnsoPhaseFileNote(const IENSOStorage* store);

class IFileHistory
{
public:
    virtual ~IFileHistory() = default;
    // Puts the path at the top of the list.
    virtual void Add(const QString& /*path*/) {}
    // Writes the list to the per-user settings.
    virtual void Save() {}
    // The list the main window shows in its File menu; null when there is none.
    virtual TFileHistory* GetRecentFiles() { return nullptr; }
};

// The main window as the program manager sees it at construction; null in
// the command-line run.
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;
    // The image list of format pictures for the data definitions.
    virtual void* GetFormatImages() { return nullptr; }
    // The progress handler of the data-file modules.
    virtual std::function<void(int)> GetFileProgressHandler() { return {}; }
    // The window caption.
    virtual void SetCaption(const QString& /*text*/) {}
    // Shows the project workspace after a project was loaded or created.
    virtual void ShowProjectWorkspace() {}
    // The start panel, shown when no project was loaded at start.
    virtual void ShowStartPanel() {}
    // Whether "Autoload Last Project at Startup" is ticked.
    virtual bool IsAutoloadLastProjectChosen() const { return true; }
    // The reload button: enabled or not, with its caption.
    virtual void SetReloadLastProject(bool /*enabled*/, const QString& /*caption*/) {}
    // The label of the loaded verification project.
    virtual void SetVerificationProjectName(const QString& /*text*/) {}
    // Toggles "Verify At Startup" and returns its new state.
    virtual bool ToggleValidateAtStartup() { return false; }
    // Shows the output form of a page: 0 report, 1 analyses, 2 sensitivity,
    // 3 batch; any other index does nothing.
    virtual void SetActiveFormByIndex(int /*index*/) {}
    // Offers the input tabs of the current output manager and shows the page.
    virtual void UpdateInputTabPresentation(int /*page*/) {}
    // Connects the tree objects of the current project to the page's tree.
    virtual void ConnectInputPage(int /*page*/) {}
    // Repaints the tree of an input page (after a run, a simulation's progress).
    virtual void RepaintInputPage(int /*page*/) {}
    // Lets go of the output series the outputs page lists; the page lists
    // them again after the next run.
    virtual void ClearOutputSelections() {}
    // The caption bar shows a changed status or progress.
    virtual void RepaintCaptionBar() {}
    // The project names another map file: the analysis shown offers it.
    virtual void ProjectMapChanged() {}
    // The project dialog, modal: the texts the user confirmed, none when
    // the dialog was cancelled.
    virtual std::optional<TProjectDetails> AskProjectDetails(const TProjectDetailsRequest& /*request*/)
    {
        return std::nullopt;
    }
};

// ---- Project entries of later subsystems ---------------------------------------------

// The last sensitivity set-up as the project file keeps it.
class ISensitivitySetupRecord
{
public:
    virtual ~ISensitivitySetupRecord() = default;
    // Writes "LastSensitivityAnalysisSetupConfig" under the project element.
    virtual void WriteToXML(pugi::xml_document& document, pugi::xml_node projectElement) = 0;
    // Reads it from under the project element.
    virtual void ReadFromXML(pugi::xml_document& document, pugi::xml_node projectElement) = 0;
};

// One candidate parameter of a sensitivity analysis: a real value of a
// template (element 0) or one element of a real vector.
struct TSenAnalParameter
{
    int ElementIndex = 0;
    TCustomDataTemplate* Template = nullptr;
    TCustomFormatTreeObject* Parameter = nullptr;
};

// The set-up dialog of a new sensitivity analysis as the project drives it.
// The project installs the five callbacks before showing it; the dialog owns
// the candidate parameters it is given.
class ISensitivitySetupDialog
{
public:
    virtual ~ISensitivitySetupDialog() = default;
    // Makes the analysis object (in the project's sensitivity folder).
    std::function<TCustomContainerTreeObject*()> CreateAnalysis;
    // Fills the candidate parameters of the chosen simulation (objective-function index, simulation).
    std::function<void(int, TCustomTreeObject*, std::vector<std::unique_ptr<TSenAnalParameter>>&)>
        ListParameters;
    // Fills the simulations that are ready to simulate.
    std::function<void(int, std::vector<TSimulationObject*>&)> ListSimulations;
    // Fills the output descriptors a sensitivity analysis may use.
    std::function<void(int, std::vector<const TCustomToolbox*>&)> ListOutputs;
    // The output list whose positions are the arrays' output indices (the
    // registry's sensitivity outputs); unset: the offered outputs.
    std::function<std::vector<TCustomToolbox*>()> OutputIndexList;

    virtual void SetSetupRecord(ISensitivitySetupRecord* record) = 0;
    virtual void AddObjectiveFunction(const QString& name, int value) = 0;
    virtual void SetIniFileName(const QString& path) = 0;
    // Shows the dialog modally; true when the analysis was accepted.
    virtual bool Execute() = 0;
    // The analysis the dialog made (null when none).
    virtual TCustomContainerTreeObject* GetSensitivityAnalysisObject() const = 0;
    virtual QString GetObjectiveFunctionText() const = 0;
};

// A sensitivity analysis node as the project names its objective function.
class ISensitivityAnalysisEntry
{
public:
    virtual ~ISensitivityAnalysisEntry() = default;
    virtual void SetObjectiveFunctionName(const QString& name) = 0;
};

// Made by the sensitivity subsystem's windows; the program's creators hold it.
using TSensitivitySetupDialogCreator = std::function<std::unique_ptr<ISensitivitySetupDialog>()>;

// Makes a new entry in the folder (already its child), or null.
using TProjectEntryCreator = std::function<TCustomContainerTreeObject*(TDataContainerTreeObject*)>;
using TSetupRecordCreator = std::function<std::unique_ptr<ISensitivitySetupRecord>()>;

// Made by the batch subsystem: makes a batch configuration with the preset
// of a format code (0, 3, 12, 14; any other code, -1 when an entry of a
// project file is read, applies none). `registry` is the program manager's
// parameter registry.
using TBatchConfigurationCreator = std::function<TCustomContainerTreeObject*(
    TDataContainerTreeObject*, TVeldranInputModule*, int presetCode)>;

// What a program gives its projects to make the entries of the later
// subsystems; the assembly fills them.
struct TProjectCreators
{
    TBatchConfigurationCreator batchConfiguration;
    TProjectEntryCreator sensitivityAnalysis;
    TSetupRecordCreator sensitivitySetupRecord;
    TSensitivitySetupDialogCreator sensitivitySetupDialog;
};

// The creators of `services`; none without services.
TProjectCreators CreatorsOf(const IProjectServices* services);

} // namespace qy
