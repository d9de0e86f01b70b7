#pragma once
// T_MainForm: the program's main window, a thin shell over the program
// manager. Along the bottom runs the caption bar; the start panel shows
// until a project is open, then the work area: the input panel on the left
// (five input tabs over the simulations tree, the templates of the
// project, the outputs tree, the sensitivity analyses and the batch
// configurations, each tree under its filter bar) and the output panel on
// the right under the eight output tabs, hosting one output form at a time.
//
// The window builds the program manager on its first use of it (in its
// constructor) and destroys it with itself. The engine's progress and the
// end of its runs reach the window as queued calls on the main thread; the
// data files' progress arrives through the file manager's callback. The
// second stage of start-up (settings file, last project or the project
// given on the command line) runs once, 500 ms after the window is first
// shown. Window options persist in the per-user settings; closing asks
// whether to save the project.

#include "analyses/widgets/AnalysisExportSource.h"
#include "app/MainWindowRules.h"
#include "charts/StationTreeObject.h"
#include "project/ProjectInterfaces.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <vector>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QSettings;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QLabel;
class QPrinter;
class QPushButton;
class QUrl;
class QVBoxLayout;

namespace qy {

class TCustomContainerTreeObject;
class TStationMap;
class TStationTreeObject;

class T_BatchProcessWizard;
class T_VelloraForm;
class TCustomTreeObject;
class TDataTemplateNavigator;
class TCaptionBar;
class TFileHistoryMenu;
class TOutputPage;
class TOutputsPageHost;
class TOutputsTree;
class T_ReportForm;
class T_SensitivityAnalysisForm;
class TReportImages;
class TProgramManager;
class TQtEngineHost;
class TQuillabyProject;
class TTreeFilterTool;
class TTreeModel;
class TTreeView;
class T_InputFilterForm;
class T_HelpWindow;
class T_ProgressDialog;
struct TProgramManagerOptions;

struct TMainFormOptions
{
    // The folder the program runs from (settled by the caller); empty: the
    // current directory.
    QString rootDirectory;
    // The per-user settings (window options, recent files); null: the
    // application's own.
    QSettings* settings = nullptr;
    // The user's folders of the settings file "Quillaby.ini", of work files
    // and of temporary files; each empty: the root directory (tests).
    QString settingsDirectory;
    QString userDataDirectory;
    QString tempDirectory;
    // A project to open instead of the last one.
    QString projectToOpen;
    // What the program and its projects ask the user through, and what their
    // templates ask through; each null: the headless prompt.
    std::shared_ptr<IProjectPrompt> prompt;
    std::shared_ptr<ITemplatePrompt> templatePrompt;
    // Called once, inside the constructor, on the program's assembled
    // options: what it sets stands over the assembled services.
    std::function<void(TProgramManagerOptions&)> configure;
    // Hands a folder's address to the desktop; empty: QDesktopServices.
    std::function<bool(const QUrl&)> openUrl;
    // Runs the printer set-up on the window's printer, owned by the window;
    // empty: the page set-up dialog.
    std::function<void(QPrinter&, QWidget* owner)> printerSetup;
};

class T_MainForm : public QMainWindow, public IMainWindow
{
    Q_OBJECT
public:
    explicit T_MainForm(TMainFormOptions options = {}, QWidget* parent = nullptr);
    ~T_MainForm() override;

    TProgramManager* GetProgramManager() const { return m_program; }
    const QString& GetRootDirectory() const { return m_rootDirectory; }
    static QString GetRootDirectoryMacro() { return QStringLiteral("$(QUILLABY)"); }

    // ---- IMainWindow ----------------------------------------------------------------
    std::function<void(int)> GetFileProgressHandler() override;
    void SetCaption(const QString& text) override;
    void ShowProjectWorkspace() override;
    void ShowStartPanel() override;
    bool IsAutoloadLastProjectChosen() const override;
    void SetReloadLastProject(bool enabled, const QString& caption) override;
    void SetVerificationProjectName(const QString& text) override;
    // "Verify At Startup" changes its tick; the new tick (MainFormVerification.cpp).
    bool ToggleValidateAtStartup() override;
    void SetActiveFormByIndex(int index) override;
    void UpdateInputTabPresentation(int page) override;
    void ConnectInputPage(int page) override;
    void RepaintInputPage(int page) override;
    void ClearOutputSelections() override;
    void RepaintCaptionBar() override;
    void ProjectMapChanged() override;
    // Runs the project dialog modally.
    std::optional<TProjectDetails> AskProjectDetails(const TProjectDetailsRequest& request) override;

    // ---- Help and options ------------------------------------------------------------
    // Opens the help file at a topic (0: its start) in the program's help
    // window (MainFormHelp.cpp); a missing file is reported.
    void ShowHelpContext(int topic);
    // The help window once help was asked for; else null.
    T_HelpWindow* GetHelpWindow() const;
    // The open project's file, expanded (empty: none); file dialogs start
    // beside it when they have no folder of their own yet.
    QString CurrentProjectFile() const;
    // While the experimental curve-number function is on, asks whether to
    // keep it; only Yes keeps it. The caption follows the flag.
    void CheckExperimentalCurveNumberFunction();
    // The Tools menu's command: turns the function on or off, marks every
    // simulation modified, then asks as above.
    void ChangeForce2011CurveNoFn();

    // ---- Commands (MainFormActions.cpp) ----------------------------------------------
    // Runs a command of the window's table by its name, as its menu item or
    // shortcut does; a command that needs a project does nothing without one.
    void RunCommand(const QString& name);
    // Enables the commands that need a project while one is open, and ticks
    // the options as they stand.
    void UpdateCommandStates();
    bool GetShowExtendedSoilParameters() const;
    // The display magnification of every analysis (0 to 5), kept in the settings.
    int GetDisplayMagnification() const { return m_magnification; }
    void SetDisplayMagnification(int step);
    // White chart backgrounds in every analysis, kept in the settings.
    void SetWhiteOutputBackground(bool on);
    // One file of the blank-line tool; a failure is shown and answers false.
    bool RemoveBlankLines(const QString& file, QStringList& report);

    // ---- The engine's notices (main thread) ------------------------------------------
    // A simulation's own percent.
    void SimulationProgress(int id, int percent);
    // The percent of the whole pass, while simulation `id` runs.
    void CalculationProgress(int id, int percent);
    void SimulationsFinished();
    void CalculationRunning(bool running);

    // ---- Pages -----------------------------------------------------------------------
    // Hosts a form in the output panel (null: warns and clears).
    void SetActiveForm(QWidget* form);
    QWidget* GetActiveForm() const { return m_activeForm; }
    // Points the export manager at the analysis now docked (null: none).
    void ConnectAnalysisExport(T_CustomAnalysis* analysis);
    // The sensitivity page exports its report, or its response surfaces while they show.
    void ConnectSensitivityExport();
    QWidget* GetOutputForm(int index) const;
    int GetOutputFormCount() const { return static_cast<int>(m_outputForms.size()); }
    // The output tab the mouse is over: its hint and the hand cursor.
    void HoverOutputTab(int tab);
    // Shows or hides the input filter form below its button.
    void ToggleInputFilter();

    // ---- Parts, for tests and owners -------------------------------------------------
    QTabBar* GetOutputTabs() const { return m_outputTabs; }
    QTabBar* GetInputTabs() const { return m_inputTabs; }
    QWidget* GetFilterButtonPanel() const { return m_filterButtonPanel; }
    QToolButton* GetFilterButton() const { return m_filterButton; }
    QWidget* GetInputPagePanel(int page) const;
    TTreeView* GetInputTree(int page) const;
    TTreeFilterTool* GetFilterBar(int page) const;
    // The template navigator of the "Database" page.
    TDataTemplateNavigator* GetNavigator() const { return m_navigator; }
    // The tree of the "Outputs" page.
    TOutputsTree* GetOutputsTree() const;
    TCaptionBar* GetCaptionBar() const { return m_captionBar; }
    T_ProgressDialog* GetProgressDialog() const { return m_progress; }
    T_InputFilterForm* GetInputFilterForm() const { return m_inputFilter; }
    QWidget* GetStartPanel() const { return m_startPanel; }
    QWidget* GetWorkArea() const { return m_workArea; }
    QWidget* GetOutputPanel() const { return m_outputPanel; }
    QAction* GetAutoloadAction() const { return m_autoload; }
    // The title panel shown while the verification project is current, and its "Close" button.
    QWidget* GetVerificationPanel() const { return m_verificationPanel; }
    QPushButton* GetVerificationCloseButton() const { return m_verificationClose; }
    QPushButton* GetReloadButton() const { return m_reload; }
    // The window's forms in the order they were created, the window first.
    const QStringList& GetFormCreationOrder() const { return m_formCreationOrder; }
    QAction* GetAction(const QString& name) const;
    // The printer of "Printer Setup"; null until it first runs.
    QPrinter* GetPrinter() const { return m_printer.get(); }
    // How many times the second start-up stage ran.
    int GetStartupStageRuns() const { return m_startupRuns; }
    bool StartupFailed() const { return m_startupFailed; }
    // The window options as they would be written now.
    TMainWindowOptions CurrentOptions() const;
    void UpdateOptionsFromRegistry();
    void WriteOptionsToRegistry();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Open Project..." of the menu and the start panel.
    void OpenProjectFromDialog();
    // The objects selected in an input tree, in the tree's order of selection.
    std::vector<TCustomTreeObject*> SelectedObjects(const TTreeView& tree) const;
    void ReportError(const QString& function) const;
    void BuildMenus();
    // The export manager's actions take their places in the Edit and File menus.
    void BindExportActions();
    // Where two actions share a shortcut, the first in menu order keeps it.
    void ClearClashingShortcuts();
    void ImportProjectPackage();
    void ExportProjectPackage();
    void ChangeTextEditor();
    void MemoryCommand(bool addProject);
    // Adds a diagnostic simulation to the project, or deletes the last one,
    // and reports the count and the change of the heap.
    void DiagnosticSimulationCommand(TQuillabyProject& project, bool add);
    void RemoveBlankLinesFromUsrFiles();
    // The view options kept in the settings, applied to every analysis.
    void ApplyViewSettings();
    void ForEachAnalysis(const std::function<void(T_CustomAnalysis&)>& apply) const;
    void BuildStartPanel();
    // Self-verification in the window (MainFormVerification.cpp): the title
    // panel of the verification mode, the Tools menu's commands, the panel
    // following the current project, and the run the start-up tick asks for.
    void BuildVerificationPanel(QVBoxLayout* layout);
    void RunVerificationCommand(const QString& name);
    void UpdateVerificationPanel();
    void VerifyAtStartup();
    void BuildWorkArea();
    void BuildInputPages();
    // The template navigator on its page, with its hooks (MainFormNavigator.cpp).
    void BuildNavigator(QWidget* panel, QVBoxLayout* layout);
    void ConnectNavigator();
    void CreateForms();
    void SetCaptionFromProject();
    void SetForce2011CurveNoFn(bool on);
    void FitTreeToNames(int page);
    // The series trees of the active simulations' outputs, in project order.
    std::vector<TCustomTreeObject*> ActiveOutputRoots() const;
    // The simulations page (MainFormProjectCommands.cpp).
    void BuildSimulationsPage(QWidget* panel, QVBoxLayout* layout);
    // "New" over the sensitivity tree: the set-up dialog of a new analysis;
    // "Remove": the removal dialog of the analyses (not while one runs).
    // Ticks in the tree update the outputs.
    void BuildSensitivityPage(QWidget* panel, QVBoxLayout* layout);
    void NewSensitivityAnalysis();
    void BuildProjectMenu(QMenu* file);
    void ProjectContentsChanged();
    // The project's map, lent to the analyses' map view, with a station for
    // each climate record that has a position; null without a map file.
    TStationMap* ProjectMap();
    void AddSimulation();
    void AddSimulationFolder();
    // The batch configurations page's New and Remove buttons.
    void BuildBatchProcessPage(QWidget* panel, QVBoxLayout* layout);
    // Asks for the format, then makes, shows and opens for renaming a new configuration.
    void AddBatchConfiguration();
    // The template commands of the Project menu.
    void BuildTemplateMenus(QMenu* project);
    void PrintProject();
    // "Create Scenarios from Climate-Soil text File": the listing chosen in a
    // file dialog becomes a folder of new simulations.
    void CreateScenariosFromListing();
    // Asks once, naming how many go, then deletes the simulations and folders.
    void DeleteSelectedSimulations(const std::vector<TCustomTreeObject*>& selection);
    TTreeFilterTool* CreateFilterTool(TColor colour, TTreeView* tree, QWidget* panel);
    void Timer1Timer();
    bool FormCloseQuery();
    void FormClose();
    void FitOutputForm();
    // Gives the input panel that width, as far as the work area allows.
    void PlaceSplitter(int inputPanelWidth);
    void InputTabReleased();
    void OutputTabReleased();
    void ClearInputTrees();
    QSettings& Settings() const;
    TOutputPageKind CurrentPageKind() const;

    TMainFormOptions m_options;
    std::unique_ptr<QSettings> m_ownSettings;
    QString m_rootDirectory;
    QPointer<T_HelpWindow> m_helpWindow;
    bool m_startupFailed = false;
    int m_normalWidth = 640, m_normalHeight = 480;
    int m_startupRuns = 0;
    bool m_closing = false;
    bool m_splitterPlaced = false;
    // The input panel's width from the settings (else its design width),
    // kept whatever the pages show.
    int m_inputPanelWidth = 380;

    TProgramManager* m_program = nullptr;
    std::shared_ptr<TQtEngineHost> m_engineHost;
    QTimer m_timer1;

    // Controls.
    QStackedWidget* m_body = nullptr;
    QWidget* m_blank = nullptr;
    QWidget* m_startPanel = nullptr;
    QPushButton* m_reload = nullptr;
    QWidget* m_workArea = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_inputPanel = nullptr;
    QTabBar* m_inputTabs = nullptr;
    QWidget* m_filterButtonPanel = nullptr;
    QToolButton* m_filterButton = nullptr;
    QStackedWidget* m_inputPages = nullptr;
    QWidget* m_verificationPanel = nullptr;
    QLabel* m_verificationLabel = nullptr;
    QPushButton* m_verificationClose = nullptr;
    std::array<QWidget*, kInputPageCount> m_pagePanels{};
    std::array<TTreeView*, kInputPageCount> m_trees{};
    class TSimulationsTreeController* m_simulationsRules = nullptr;
    std::array<TTreeModel*, kInputPageCount> m_models{};
    std::array<TTreeFilterTool*, kInputPageCount> m_filterBars{};
    TDataTemplateNavigator* m_navigator = nullptr;
    std::vector<TCustomTreeObject*> m_outputObjects;
    std::unique_ptr<TOutputsPageHost> m_outputsHost;
    QTabBar* m_outputTabs = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_outputPanel = nullptr;
    TCaptionBar* m_captionBar = nullptr;
    QAction* m_autoload = nullptr;
    QAction* m_treatMissingAsZeros = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    TFileHistoryMenu* m_recentMenu = nullptr;

    // The output forms, indices 0 to 3, and the one shown.
    std::vector<QWidget*> m_outputForms;
    QPointer<QWidget> m_activeForm;
    T_ReportForm* m_reportForm = nullptr;
    std::unique_ptr<TReportImages> m_reportImages;
    T_VelloraForm* m_analysisForm = nullptr;
    std::unique_ptr<TCustomContainerTreeObject> m_mapStations;
    std::vector<std::unique_ptr<TStationTreeObject>> m_mapStationNodes;
    const void* m_mapStationsProject = nullptr;
    // The project's map reference the map shows, and a file it could not read.
    QString m_mapShownReference;
    QString m_mapRefusedPath;
    // The docked analysis as the export manager's source.
    TAnalysisExportSource m_analysisExport;
    T_SensitivityAnalysisForm* m_sensitivityForm = nullptr;
    class TSensitivityPageButtons* m_sensitivityButtons = nullptr;
    T_BatchProcessWizard* m_batchForm = nullptr;
    T_ProgressDialog* m_progress = nullptr;
    T_InputFilterForm* m_inputFilter = nullptr;
    int m_hoveredOutputTab = -1;
    int m_magnification = 0;
    QStringList m_formCreationOrder;
    // The printer "Printer Setup" sets up: its choices hold while the window lives.
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace qy
