/*
 * Runs the main window: it builds the menus, start panel and work area, makes the program manager
 * with this window as its view, and keeps input trees, output pages, captions and exports in step
 * with the current project. Start-up has two stages: the constructor builds everything, then the
 * first show starts a timer whose handler loads the settings and opens a project. Tab clicks are
 * handed to the program manager or to its current output manager, whose state decides which pages
 * and trees show. The engine's notices arrive through callbacks, update the simulation concerned
 * and then repaint. On the way out, the trees let go of project objects before the projects go,
 * and the program itself is destroyed last.
 */
#include "MainForm.h"
#include "core/DialogFolders.h"
#include "MainFormLook.h"

#include "analyses/widgets/AnalysisHost.h"
#include "outputs/VeldranOutputObject.h"
#include "analyses/widgets/ProductAnalysisViews.h"
#include "analyses/AnalysisManager.h"
#include "analyses/ScatterPlotObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "app/ProgramAssembly.h"
#include "reports/ReportManager.h"
#include "batch/widgets/BatchProcessWizard.h"
#include "reports/widgets/ExportManager.h"
#include "reports/widgets/ReportForm.h"
#include "reports/widgets/ReportImages.h"
#include "CaptionBar.h"
#include "DialogPlacement.h"
#include "InputFilterForm.h"
#include "NewProjectDialog.h"
#include "OutputPage.h"
#include "OutputsPageHost.h"
#include "outputs/widgets/OutputsTree.h"
#include "ProgressDialog.h"

#include "app/ApplicationObject.h"
#include "core/ErrorReport.h"
#include "core/UserSettings.h"
#include "core/FileHistory.h"
#include "core/widgets/FileHistoryMenu.h"
#include "project/widgets/SimulationsTreeController.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"
#include "engine/QtEngineHost.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "sensitivity/widgets/SensitivitySetupDialog.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"
#include "templates/SimulationObject.h"
#include "templates/widgets/CurveEditorForm.h"
#include "templates/widgets/DataTemplateNavigator.h"
#include "data/SWATFileModule.h"
#include "data/widgets/SWATDialogForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>
#include <numeric>

// The output tabs' pictures are resources of this library.
static void InitialiseTabImages()
{
    // The macro declares the resource's initialiser in the scope where it is expanded, so this
    // function has to stay outside namespace qy; moved inside, it would name a function that does
    // not exist.
    Q_INIT_RESOURCE(OutputTabs);
}

namespace qy {

using namespace mainform;

// ---- Construction ------------------------------------------------------------------------------

T_MainForm::T_MainForm(TMainFormOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    m_formCreationOrder << QStringLiteral("T_MainForm");
    InitialiseTabImages();
    // An empty option means the directory the program was started in. The value serves twice
    // later: as the assembly's program directory and as the folder given to the new-project
    // dialog.
    m_rootDirectory = m_options.rootDirectory.isEmpty() ? QDir::currentPath() : m_options.rootDirectory;
    resize(Scaled(this, kDesignWidth), Scaled(this, kDesignHeight));
    // Every dialog of the program stands centred on, and in front of, its window.
    new TDialogPlacement(this);
    try {
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_body = new QStackedWidget(central);
        // A stacked widget shows the first page added to it, so this empty page is what stands in
        // the window until ShowStartPanel or ShowProjectWorkspace picks another.
        m_blank = new QWidget(m_body);
        m_body->addWidget(m_blank);
        layout->addWidget(m_body, 1);
        m_captionBar = new TCaptionBar(central);
        layout->addWidget(m_captionBar);
        setCentralWidget(central);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);

        // The widgets come before the program manager because the steps below use them: the
        // outputs tree receives its host, the recent-files menu needs the file menu, and reading
        // the options sets the check boxes.
        BuildMenus();
        BuildStartPanel();
        BuildWorkArea();

        // The program manager: its first use builds it, with this window as
        // its main window and the engine's notices queued to this thread.
        m_engineHost = std::make_shared<TQtEngineHost>(this);
        // The callbacks are in place before the assembly is installed, so a notice sent while the
        // program manager is being built already finds its handler. They capture this window,
        // whose handlers check for a missing program or project.
        m_engineHost->OnSimulationProgress = [this](int id, int percent) { SimulationProgress(id, percent); };
        m_engineHost->OnCalculationProgress = [this](int id, int percent) { CalculationProgress(id, percent); };
        m_engineHost->OnSimulationsFinished = [this] { SimulationsFinished(); };
        m_engineHost->OnCalculationRunning = [this](bool running) { CalculationRunning(running); };
        // m_program is assigned after the manager has been built, and cleared again in the
        // destructor; a question asked outside that span is answered with false.
        m_engineHost->VerificationProjectCurrent = [this] {
            return m_program && m_program->IsVerificationProjectCurrent();
        };
        TProgramAssembly assembly;
        assembly.mainWindow = this;
        assembly.programDirectory = m_rootDirectory;
        assembly.settingsDirectory = m_options.settingsDirectory;
        assembly.userDataDirectory = m_options.userDataDirectory;
        assembly.tempDirectory = m_options.tempDirectory;
        assembly.settings = &Settings();
        assembly.engineHost = m_engineHost;
        // This is a factory, run when the program manager asks for its exporter, not here. The
        // output panel and the export folder are therefore read at that moment, and the caller
        // receives ownership of the exporter.
        assembly.exportManager = [this] {
            TExportManagerOptions o;
            o.owner = this;
            o.shortcutScope = m_outputPanel;
            o.settings = &Settings();
            // Exports are proposed in the documents folder until one was saved elsewhere.
            o.programDirectory = DialogStartFolder(QStringLiteral("Export"));
            return std::unique_ptr<IExportManagerBase>(std::make_unique<TExportManager>(o));
        };
        assembly.prompt = m_options.prompt;
        assembly.templatePrompt = m_options.templatePrompt;
        assembly.configure = m_options.configure;
        assembly.analysisViews = CreateProductAnalysisView;
        assembly.sensitivitySetupDialog = SensitivitySetupDialogMaker();
        assembly.curveEditor = CurveEditorOpener();
        // The assembly must be complete at this point: the next line's call is the first use of
        // the manager, and fields set after it would come too late for the construction.
        InstallProgramAssembly(assembly);
        m_program = qy::GetProgramManager();
        // A multi-system SWAT file asks which sub-system to read and its start year.
        if (auto* swat = dynamic_cast<TSWATFileModule*>(m_program->GetSWATFileModule())) {
            // The choice is static because the SWAT module is handed its address and goes on using
            // it after this constructor has returned; a local object would leave it with a
            // dangling pointer.
            static TSWATDialogChoice swatChoice;
            swat->SetChoice(&swatChoice);
        }
        if (TOutputsTree* outputs = GetOutputsTree()) {
            // The host gets a callback that rebuilds the "outputs" page, number 2. This window
            // owns the host while the tree just points to it, so the destructor takes the pointer
            // out of the tree before the host goes.
            m_outputsHost = std::make_unique<TOutputsPageHost>(*m_program, [this] { ConnectInputPage(2); });
            outputs->SetHost(m_outputsHost.get());
        }
        m_captionBar->SetProgramManager(m_program);
        m_captionBar->OutputSize = [this] { return m_outputPanel ? m_outputPanel->size() : QSize(); };
        if (auto* analyses = dynamic_cast<TAnalysisManager*>(m_program->GetAnalysisManager()))
            analyses->OnRepaintCaptionBar = [this] { RepaintCaptionBar(); };
        if (TFileHistory* history = m_program->GetFileHistory() ? m_program->GetFileHistory()->GetRecentFiles()
                                                                : nullptr)
            m_recentMenu = new TFileHistoryMenu(*history, m_fileMenu, m_recentAnchor);

        setWindowTitle(m_program->GetTitle() + QStringLiteral(" - (c) 2008 Tarnwick Authority"));
        // CurrentOptions falls back on these two values while the window is maximised or
        // minimised, so they need a usable size before UpdateOptionsFromRegistry makes its first
        // call to it.
        m_normalWidth = width();
        m_normalHeight = height();
        UpdateOptionsFromRegistry();
        CreateForms();
        BindExportActions();
        ApplyViewSettings();

        // The timer is started by showEvent and fires once, half a second later, so the window can
        // be painted before the slower second stage begins in Timer1Timer.
        m_timer1.setSingleShot(true);
        m_timer1.setInterval(500);
        connect(&m_timer1, &QTimer::timeout, this, &T_MainForm::Timer1Timer);
    } catch (...) {
        // A failure ends the construction where it stands but keeps the window. Members assigned
        // after that point then stay null, which later methods have to allow for.
        ReportError(QStringLiteral("T_MainForm"));
    }
}

// Undoes the links between window and program in the order of who refers to whom: menus, trees,
// filter rows and forms let go first, then the program is destroyed. Moving
// DestroyApplicationObject further up would leave those widgets with pointers to objects that no
// longer exist.
T_MainForm::~T_MainForm()
{
    m_timer1.stop();
    try {
        // The menu refers to the recent-files history, which belongs to the program's file
        // history, so it is detached while that still exists.
        if (m_recentMenu)
            m_recentMenu->Detach();
        ClearInputTrees();
        if (TOutputsTree* outputs = GetOutputsTree())
            outputs->SetHost(nullptr);
        // The filter rows refer to the registry's descriptors: they go first.
        delete m_inputFilter;
        m_inputFilter = nullptr;
        if (m_program) {
            // The report manager goes with the program: its window and
            // pictures let go of it first.
            if (auto* reports = dynamic_cast<TReportManager*>(m_program->GetReportManager()))
                reports->SetImages(nullptr);
            if (m_reportForm)
                m_reportForm->SetManager(nullptr);
            if (m_sensitivityForm)
                m_sensitivityForm->SetManager(nullptr);
            if (m_batchForm)
                m_batchForm->SetManager(nullptr);
            // The pointer is cleared before the program is destroyed, so an engine notice or
            // widget event that arrives during the destruction finds no program and returns early.
            m_program = nullptr;
            DestroyApplicationObject();
        }
    } catch (...) {
        ReportError(QStringLiteral("~T_MainForm"));
    }
}

void T_MainForm::ReportError(const QString& function) const
{
    ReportSeriousError(kUnit, kClass, function);
}

QSettings& T_MainForm::Settings() const
{
    if (m_options.settings)
        return *m_options.settings;
    // The per-user settings are opened at the first call and kept, so later calls return the same
    // object and a reference passed on, as to the exporter, stays valid with the window. The cast
    // lets this const method fill its cache; settings supplied in the options take precedence and
    // are not owned here.
    if (!m_ownSettings)
        const_cast<T_MainForm*>(this)->m_ownSettings =
            OpenUserSettings(QStringLiteral("SOFTWARE\\Tarnwick Authority\\Quillaby"));
    return *m_ownSettings;
}

// ---- Options --------------------------------------------------------------------------------------

TMainWindowOptions T_MainForm::CurrentOptions() const
{
    // A maximised or minimised window reports a size that is no use for restoring it. With
    // m_normalWidth at 1200 and the window maximised to 1920, the width stored is 1200 together
    // with the state Maximised; in the normal state the real width is taken.
    TMainWindowOptions o;
    const bool sized = isMaximized() || isMinimized();
    o.width = sized ? m_normalWidth : width();
    o.height = sized ? m_normalHeight : height();
    o.windowState = isMaximized() ? TMainWindowOptions::Maximised
                    : isMinimized() ? TMainWindowOptions::Minimised
                                    : TMainWindowOptions::Normal;
    // A hidden splitter, as when the start panel shows, has no meaningful sizes. The width last
    // read from the settings is then kept, so closing the program without opening a project does
    // not overwrite it.
    o.inputPanelWidth = m_splitter && m_splitter->isVisible() && !m_splitter->sizes().isEmpty()
                            ? m_splitter->sizes().first()
                            : m_inputPanelWidth;
    o.autoloadLastProject = m_autoload && m_autoload->isChecked();
    o.force2011CurveNoFn = m_program && m_program->GetForce2011CurveNoFn();
    o.treatMissingAsZeros = m_program && m_program->GetTreatMissingAsZeros();
    return o;
}

void T_MainForm::UpdateOptionsFromRegistry()
{
    try {
        // Reading starts from the window's present state, so the options object holds sensible
        // values before the settings are applied to it.
        TMainWindowOptions o = CurrentOptions();
        o.Read(Settings());
        // The size is set before the state: a window that is then maximised returns to this size
        // when the user restores it. The state flags are added with "or" so that others already
        // set remain.
        resize(o.width, o.height);
        m_normalWidth = width();
        m_normalHeight = height();
        if (o.windowState == TMainWindowOptions::Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
        else if (o.windowState == TMainWindowOptions::Minimised)
            setWindowState(windowState() | Qt::WindowMinimized);
        // Applied once the window is laid out (when it is first shown).
        if (Settings().contains(QStringLiteral("Main/InputPanelWidth")) && o.inputPanelWidth > 0)
            m_inputPanelWidth = o.inputPanelWidth;
        m_autoload->setChecked(o.autoloadLastProject);
        if (m_program) {
            m_program->SetForce2011CurveNoFn(o.force2011CurveNoFn);
            // The box is set without its signals, so its handler does not run for a value that
            // comes from the settings. The program is given the value explicitly two lines down,
            // which also covers the case where the box already had it.
            const QSignalBlocker block(m_treatMissingAsZeros);
            m_treatMissingAsZeros->setChecked(o.treatMissingAsZeros);
            m_program->SetTreatMissingAsZeros(m_treatMissingAsZeros->isChecked());
            SetCaptionFromProject();
        }
    } catch (...) {
        ReportError(QStringLiteral("UpdateOptionsFromRegistry"));
    }
}

void T_MainForm::WriteOptionsToRegistry()
{
    try {
        CurrentOptions().Write(Settings());
        // Forces the values out to storage at once instead of leaving it to the settings object's
        // own later write, since this runs while the program is closing.
        Settings().sync();
    } catch (...) {
        ReportError(QStringLiteral("WriteOptionsToRegistry"));
    }
}

// ---- Showing, the second start-up stage and closing --------------------------------------------

void T_MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    try {
        // Placed at the first show and not again, so hiding and reshowing the window keeps the
        // width to which the user has dragged the panel.
        if (!m_splitterPlaced) {
            m_splitterPlaced = true;
            PlaceSplitter(m_inputPanelWidth);
        }
        // The position in this list is the index taken by GetOutputForm and SetActiveFormByIndex:
        // 0 report, 1 analysis, 2 sensitivity, 3 batch. Changing the order here would also require
        // changing the tab mapping there.
        m_outputForms = {m_reportForm, m_analysisForm, m_sensitivityForm, m_batchForm};
        FitOutputForm();
        // Tested at each show: while the second stage has not completed, showing the window again
        // restarts the timer.
        if (m_program && !m_program->IsInitialised())
            m_timer1.start();
    } catch (...) {
        ReportError(QStringLiteral("FormShow"));
    }
}

void T_MainForm::Timer1Timer()
{
    m_timer1.stop();
    try {
        // The window may have been shown more than once or initialised by another road before the
        // timer fires; this test keeps the second stage from running twice.
        if (!m_program || m_program->IsInitialised())
            return;
        ++m_startupRuns;
        m_program->InitialiseFromSettings();
        // Set after the settings were read without an exception. If reading throws, the line is
        // skipped, the error is reported, and the remaining steps of this stage do not run.
        m_program->SetInitialised(true);
        // The view options of the per-user settings stand over the settings file's.
        ApplyViewSettings();
        // Asked once the window shows, so that the question stands in front of it.
        CheckExperimentalCurveNumberFunction();
        if (!m_options.projectToOpen.isEmpty()) {
            // The path is still set while InitialiseFromSettings runs, so
            // IsAutoloadLastProjectChosen answers false and the last project does not get in
            // first. It is copied and cleared before loading, so that it is opened once and the
            // autoload box counts again afterwards.
            const QString path = m_options.projectToOpen;
            m_options.projectToOpen.clear();
            m_program->LoadFromFile(path, true);
        }
        VerifyAtStartup();
    } catch (...) {
        ReportError(QStringLiteral("Timer1Timer"));
    }
}

// The closing steps depend on their order: the settings are written while the projects still
// exist, then the trees drop their links to the projects' objects, and then both projects are
// removed. The window's own options do not depend on a project and come last.
void T_MainForm::FormClose()
{
    try {
        if (m_inputFilter)
            m_inputFilter->hide();
        m_program->WriteSettingsToIniFile();
        ClearInputTrees();
        m_program->RemoveNormalProject();
        m_program->RemoveVerificationProject();
        WriteOptionsToRegistry();
    } catch (...) {
        ReportError(QStringLiteral("FormClose"));
    }
}

// ---- IMainWindow ----------------------------------------------------------------------------------

std::function<void(int)> T_MainForm::GetFileProgressHandler()
{
    // The file manager may call it from a loading thread: the bar is set in this one.
    QPointer<T_MainForm> self(this);
    // The handler may outlive the window, so it holds a guarded pointer and does nothing once the
    // window is gone.
    return [self](int percent) {
        if (!self)
            return;
        // With an automatic connection the bar is set at once when the caller is in the window's
        // thread, and through the event queue otherwise. The percentage is captured by value
        // because the caller may have returned by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, percent] {
                if (self && self->m_captionBar)
                    self->m_captionBar->SetFileProgress(percent);
            },
            Qt::AutoConnection);
    };
}

void T_MainForm::SetCaption(const QString& text)
{
    setWindowTitle(text);
}

void T_MainForm::ShowProjectWorkspace()
{
    try {
        m_body->setCurrentWidget(m_workArea);
        // Holds for the first project shown; once a manager is current, opening another project
        // leaves the user on the page chosen. The analysis index is set before
        // SetActiveFormByIndex, which derives the tab from it: analysis 0 gives tab 1, the same
        // tab that is set here by hand.
        if (m_program && !m_program->GetCurrentAnalysisManager() && m_program->GetAnalysisManager()) {
            // The first page shown is the first analysis.
            m_program->GetAnalysisManager()->SetCurrentAnalysisIndex(0);
            m_program->SetCurrentAnalysisManager(m_program->GetAnalysisManager());
            // The blocker lasts to the end of this block, so the tab change made by the program is
            // not taken for a choice by the user.
            const QSignalBlocker block(m_outputTabs);
            m_outputTabs->setCurrentIndex(1);
            SetActiveFormByIndex(1);
            m_program->GetAnalysisManager()->RefreshView();
        }
        if (m_inputFilter)
            m_inputFilter->RefreshTree();
        if (m_program)
            m_program->UpdateInputParameterForm();
        FitOutputForm();
        m_captionBar->update();
        UpdateCommandStates();
    } catch (...) {
        ReportError(QStringLiteral("ShowProjectWorkspace"));
    }
}

std::optional<TProjectDetails> T_MainForm::AskProjectDetails(const TProjectDetailsRequest& request)
{
    T_NewProjectDialog dialog(m_rootDirectory, this);
    dialog.Load(request);
    dialog.ShowHelp = [this](int topic) { ShowHelpContext(topic); };
    // Details are returned when the dialog both closed as accepted and reports its own acceptance;
    // in every other case the caller gets an empty result and must treat it as cancelled.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetAccepted())
        return std::nullopt;
    return dialog.Details();
}

void T_MainForm::ShowStartPanel()
{
    m_body->setCurrentWidget(m_startPanel);
    UpdateCommandStates();
}

bool T_MainForm::IsAutoloadLastProjectChosen() const
{
    // A project named on the command line is opened instead of the last one.
    return m_options.projectToOpen.isEmpty() && m_autoload && m_autoload->isChecked();
}

void T_MainForm::SetReloadLastProject(bool enabled, const QString& caption)
{
    if (!m_reload)
        return;
    // The button's state and its text are separate: an empty caption changes the state and leaves
    // the old text standing.
    m_reload->setEnabled(enabled);
    if (!caption.isEmpty())
        m_reload->setText(caption);
}

// Makes an analysis the thing that the export commands work on, or with null takes the present one
// off. The exporter is given one lasting adapter, m_analysisExport, whose analysis is exchanged,
// so the commands and hooks below act on whichever analysis it holds when they run.
void T_MainForm::ConnectAnalysisExport(T_CustomAnalysis* analysis)
{
    // The adapter is set before anything else because the follow function reads the analysis back
    // from it, and because a null must take effect even when there is no exporter.
    m_analysisExport.SetAnalysis(analysis);
    IExportManager* exporter = m_program ? ExportManagerOf(m_program->GetExportManager()) : nullptr;
    if (!exporter)
        return;
    exporter->SetExportSource(analysis ? &m_analysisExport : nullptr);
    if (!analysis)
        return;
    // The export actions offer the kinds of the output shown, named after it.
    auto follow = [this] {
        // Both the exporter and the analysis are looked up afresh at each call. An analysis
        // connected earlier keeps this callback, so a change in it publishes the format of the one
        // now shown, not its own.
        IExportManager* e = ExportManagerOf(m_program ? m_program->GetExportManager() : nullptr);
        const T_CustomAnalysis* shown = m_analysisExport.GetAnalysis();
        if (!e || !shown)
            return;
        // Output type 1 gives format 1, named "grid-data"; type 2 gives format 0, named "map"; any
        // other type gives format 0, named "charts".
        if (shown->GetOutputType() == 1)
            e->SetResultsFormat(1, QStringLiteral("grid-data"));
        else
            e->SetResultsFormat(0, shown->GetOutputType() == 2 ? QStringLiteral("map") : QStringLiteral("charts"));
    };
    follow();
    analysis->OnOutputTypeChanged = [follow](int) { follow(); };
    // Finds the exporter when a hook is used and skips the job if there is none, so the hooks,
    // which stay with the analysis, never hold a pointer to an exporter.
    auto withExporter = [this](auto&& job) {
        if (IExportManager* e = ExportManagerOf(m_program ? m_program->GetExportManager() : nullptr))
            job(*e);
    };
    analysis->ExportHooks.copy = [this, withExporter] {
        withExporter([this](IExportManager& e) {
            // Whether a table or a picture is copied is decided at the moment of the command,
            // since the user can switch the output type after the hooks were set. Saving and
            // mailing choose in the same way, with CSV for tables and PNG for pictures.
            m_analysisExport.ShowsTable() ? e.CopyTable(m_analysisExport) : e.CopyPicture(m_analysisExport);
        });
    };
    analysis->ExportHooks.save = [this, withExporter] {
        withExporter([this](IExportManager& e) {
            m_analysisExport.ShowsTable() ? e.SaveTable(m_analysisExport, TTableFormat::Csv)
                                          : e.SavePicture(m_analysisExport, TPictureFormat::Png);
        });
    };
    analysis->ExportHooks.print = [this, withExporter] {
        withExporter([this](IExportManager& e) {
            // Printing applies to pictures; while a table shows, the command does nothing.
            if (!m_analysisExport.ShowsTable())
                e.PrintPicture(m_analysisExport);
        });
    };
    analysis->ExportHooks.mail = [this, withExporter] {
        withExporter([this](IExportManager& e) {
            m_analysisExport.ShowsTable() ? e.MailTable(m_analysisExport, TTableFormat::Csv)
                                          : e.MailPicture(m_analysisExport, TPictureFormat::Png);
        });
    };
}

void T_MainForm::ConnectSensitivityExport()
{
    // The form can change between its report and its surface view while another page is shown; in
    // that case the exporter must stay with the other page's source.
    if (!m_sensitivityForm || m_program->GetCurrentAnalysisManager() != m_program->GetSensitivityAnalysisManager())
        return;
    if (m_sensitivityForm->IsReportShown()) {
        // The analysis is disconnected first because that call sets the export source to null.
        // Done the other way round, it would wipe out the form just set as the source.
        ConnectAnalysisExport(nullptr);
        if (IExportManager* exporter = ExportManagerOf(m_program->GetExportManager()))
            exporter->SetExportSource(m_sensitivityForm);
    } else {
        ConnectAnalysisExport(m_sensitivityForm->GetSurfaceView());
    }
    m_program->UpdateResultsFormatItems();
}

void T_MainForm::SetActiveFormByIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_outputForms.size()))
        return;
    // The output tabs show the page whichever road led to it (a tab, the
    // navigator's help icon).
    if (m_outputTabs) {
        // Turns a form index into an output tab: the report is tab 0, sensitivity tab 6, batch tab
        // 7, and analysis number i is tab i + 1, so analysis 2 selects tab 3. If no analysis is
        // chosen (index below 0), the tab stays as it is.
        int tab = index == 0 ? 0 : index == 2 ? 6 : index == 3 ? 7 : m_outputTabs->currentIndex();
        if (index == 1 && m_program && m_program->GetAnalysisManager() &&
            m_program->GetAnalysisManager()->GetCurrentAnalysisIndex() >= 0)
            tab = m_program->GetAnalysisManager()->GetCurrentAnalysisIndex() + 1;
        if (tab >= 0 && tab < m_outputTabs->count() && tab != m_outputTabs->currentIndex()) {
            const QSignalBlocker block(m_outputTabs);
            m_outputTabs->setCurrentIndex(tab);
        }
    }
    // The analysis page connects its export through its own form; for the other pages the last
    // analysis is taken off the exporter. That clears the export source, so the sensitivity and
    // report pages set theirs after this step.
    if (index == 1)
        m_analysisForm->SyncTabWithAnalysis();
    else
        ConnectAnalysisExport(nullptr);
    if (index == 2)
        ConnectSensitivityExport();
    if (index == 0)
        if (IExportManager* exporter = m_program ? ExportManagerOf(m_program->GetExportManager()) : nullptr) {
            // The report page exports the report it shows.
            exporter->SetExportSource(m_reportForm);
            exporter->SetResultsFormat(2, QStringLiteral("report"));
        }
    // The page is exchanged last, when tab and export source already match it.
    SetActiveForm(m_outputForms[static_cast<std::size_t>(index)]);
}

TOutputPageKind T_MainForm::CurrentPageKind() const
{
    // Managers are told apart by identity, and the current one is not null by the time it is
    // compared, so a manager the program does not have cannot match. Whatever is none of the three
    // special managers counts as an analysis.
    if (!m_program)
        return TOutputPageKind::None;
    const IOutputManager* current = m_program->GetCurrentAnalysisManager();
    if (!current)
        return TOutputPageKind::None;
    if (current == m_program->GetReportManager())
        return TOutputPageKind::Report;
    if (current == m_program->GetSensitivityAnalysisManager())
        return TOutputPageKind::Sensitivity;
    if (current == m_program->GetBatchProcessManager())
        return TOutputPageKind::Batch;
    return TOutputPageKind::Analysis;
}

void T_MainForm::UpdateInputTabPresentation(int page)
{
    try {
        // Hiding the selected tab makes a tab bar move to another one and announce it. The signals
        // are therefore held back, and the wanted page is selected after all visibilities are set.
        const QSignalBlocker block(m_inputTabs);
        const std::array<bool, kInputPageCount> visible = VisibleInputTabs(CurrentPageKind());
        for (int tab = 0; tab < kInputPageCount; ++tab)
            m_inputTabs->setTabVisible(tab, visible[static_cast<std::size_t>(tab)]);
        m_inputTabs->setCurrentIndex(page);
        const TInputPageStyle* style = InputPageStyle(page);
        // Without a style for the page, the tabs are already updated but the page stack, colours
        // and filter button keep their previous state.
        if (!style)
            return;
        m_inputPages->setCurrentIndex(page);
        // This colours the unselected tabs in the tone of the current page; for the selected tab
        // the style sheet below sets white text on the page's gradient.
        for (int tab = 0; tab < kInputPageCount; ++tab)
            m_inputTabs->setTabTextColor(tab, ToQColor(style->textColour));
        m_inputTabs->setStyleSheet(
            QStringLiteral("QTabBar::tab { background: white; padding: 4px 10px; border: 1px solid #d0d0d0; "
                           "border-bottom: none; }"
                           "QTabBar::tab:selected { color: white; font-weight: bold; background: "
                           "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                .arg(Rgb(style->gradientFrom), Rgb(style->gradientTo)));
        m_filterButtonPanel->setVisible(style->filterButton);
    } catch (...) {
        ReportError(QStringLiteral("UpdateInputTabPresentation"));
    }
}

// Cuts the links from the input side to the current project's objects, and must run before those
// objects are deleted. On each page the filter lets go of its containers before the model drops
// its rows.
void T_MainForm::ClearInputTrees()
{
    if (m_batchForm)
        m_batchForm->SetCurrentBatchProcess(nullptr);
    for (int page = 0; page < kInputPageCount; ++page) {
        if (m_filterBars[page])
            m_filterBars[page]->Filter().ClearContainers();
        if (m_models[page])
            m_models[page]->Clear();
    }
    if (m_navigator) {
        m_navigator->ClearContainers();
        m_navigator->ClearTrees();
    }
    // The outputs filter was given the address of this very list, so it is emptied after the
    // filter bars have let go of it.
    m_outputObjects.clear();
}

// Rebuilds one input page from the current project: it empties the page's filter, hands it the
// containers that belong to the page, and lets it create the rows. Without a project, or with a
// page number out of range, the page stays as it is.
void T_MainForm::ConnectInputPage(int page)
{
    try {
        TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
        if (!project || page < 0 || page >= kInputPageCount)
            return;
        if (page == 1) {
            ConnectNavigator();
            return;
        }
        TTreeFilterTool* bar = m_filterBars[page];
        if (!bar)
            return;
        // Containers are added, not replaced, so skipping this would list everything twice after a
        // second call. It also frees m_outputObjects from the filter before page 2 assigns a new
        // list to it.
        bar->Filter().ClearContainers();
        if (page == 0) {
            bar->Filter().AddDataContainer(project->GetSimulationsFolder());
        } else if (page == 2) {
            m_outputObjects = ActiveOutputRoots();
            bar->Filter().AddDataContainer(&m_outputObjects);
            // Then the series of the imported data files.
            project->GetTemplateLibrary().RefreshSeriesSourceLists();
            if (TDataContainerTreeObject* imported = project->GetImportedDataFolder())
                bar->Filter().AddDataContainer(&imported->GetExtraItems());
        } else if (page == 3) {
            bar->Filter().AddDataContainer(project->GetFolder(TProjectFolder::SensitivityAnalyses));
        } else {
            bar->Filter().AddDataContainer(project->GetFolder(TProjectFolder::BatchConfigurations));
        }
        // The rows are made here. The steps after it need them: the scatter plots attach to the
        // tree of their Y series, the simulations folder updates which rows are visible, and the
        // columns are fitted to the names.
        bar->ConnectTreeObjects();
        // The scatter plots show under their Y series while they are the analysis shown.
        if (page == 2 && m_outputsHost && m_outputsHost->IsScatterPlotPage())
            if (auto* analyses = dynamic_cast<TAnalysisManager*>(m_program->GetCurrentAnalysisManager()))
                for (TScatterPlotObject* plot : analyses->GetScatterPlots())
                    if (TTimeSeriesTreeObject* y = plot->GetYSeries())
                        plot->ConnectToTree(y->GetTree());
        if (page == 0 && project->GetSimulationsFolder())
            project->GetSimulationsFolder()->UpdateVisibility();
        FitTreeToNames(page);
    } catch (...) {
        ReportError(QStringLiteral("ConnectInputPage"));
    }
}

void T_MainForm::FitTreeToNames(int page)
{
    TTreeView* tree = GetInputTree(page);
    if (!tree)
        return;
    if (page == 0 && m_simulationsRules) {
        // The simulations' rows wrap over the tree's width, which the panel's
        // width sets: the panel keeps the width the user gave it.
        m_simulationsRules->FitColumns();
        return;
    }
    // The names column is as wide as its longest name, never narrower than its design width.
    const int designWidth = Scaled(this, 280);
    // With a design width of 280, names needing 190 give a column of 280, and names needing 340
    // give one of 340.
    tree->resizeColumnToContents(0);
    if (tree->columnWidth(0) < designWidth)
        tree->setColumnWidth(0, designWidth);
}

std::vector<TCustomTreeObject*> T_MainForm::ActiveOutputRoots() const
{
    std::vector<TCustomTreeObject*> roots;
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    if (!project)
        return roots;
    for (int i = 0; i < project->GetActiveSimulationCount(); ++i) {
        // A simulation that has no output yet gives null, both casts then fail, and nothing is
        // added. The roots follow the order of the active simulations, which matters because
        // RepaintInputPage compares whole lists.
        IEngineOutput* output = project->GetActiveSimulationOutput(i);
        if (auto* node = dynamic_cast<TCustomTreeObject*>(output))
            roots.push_back(node);
        // A run's output object is no tree node itself: its series tree is shown.
        else if (auto* run = dynamic_cast<TVeldranOutputObject*>(output))
            if (run->GetTimeSeriesRoot())
                roots.push_back(run->GetTimeSeriesRoot());
    }
    return roots;
}

// Decides between rebuilding and repainting. If the page was built from outputs a and b and the
// second simulation is ticked off, the new list {a} differs from {a, b} and the page is connected
// again; with an equal list the count of ticked items is renewed and the tree is just repainted,
// which is cheap enough for each progress notice.
void T_MainForm::RepaintInputPage(int page)
{
    // A simulation's outputs come with its first run, and a simulation
    // ticked off takes its outputs away: the page lists the outputs of the
    // active simulations as they are.
    if (page == 2 && m_program && m_program->GetCurrentProject() && ActiveOutputRoots() != m_outputObjects)
        ConnectInputPage(2);
    else if (page == 2 && m_filterBars[2])
        m_filterBars[2]->UpdateCheckedCount();
    if (TTreeView* tree = GetInputTree(page))
        tree->viewport()->update();
}

void T_MainForm::RepaintCaptionBar()
{
    if (m_captionBar)
        m_captionBar->update();
}

// ---- The engine's notices ------------------------------------------------------------------------

void T_MainForm::SimulationProgress(int id, int percent)
{
    try {
        TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
        TSimulationObject* simulation = project ? project->GetSimulationByID(id) : nullptr;
        if (!simulation)
            return;
        // Stored before the page is looked at, so the value is right when the user later turns to
        // a page that shows it.
        simulation->SetProgress(percent);
        const IOutputManager* manager = m_program->GetCurrentAnalysisManager();
        if (!manager)
            return;
        const int page = manager->GetProjectPage();
        // On the simulations page one row is repainted, provided the simulation has a row at all.
        // The outputs page goes through RepaintInputPage because a first run may have brought new
        // outputs; other pages show no change.
        if (page == 0 && simulation->IsConnected())
            m_models[0]->InvalidateNode(simulation->GetNode());
        else if (page == 2)
            RepaintInputPage(2);
    } catch (...) {
        ReportError(QStringLiteral("SimulationProgress"));
    }
}

void T_MainForm::CalculationProgress(int id, int percent)
{
    try {
        TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
        TSimulationObject* simulation = project ? project->GetSimulationByID(id) : nullptr;
        if (!simulation)
            return;
        simulation->SetProgress(percent);
        // The caption and the bar belong to the output page, so without a current manager the
        // percentage goes to the simulation and, if it is open, to the progress window.
        if (IOutputManager* manager = m_program->GetCurrentAnalysisManager()) {
            manager->SetCaption(QStringLiteral("Simulating ") + simulation->GetColumnText(0));
            m_program->SetCalculationProgress(percent);
        }
        if (m_progress && m_progress->isVisible())
            m_progress->SetPercent(percent);
    } catch (...) {
        ReportError(QStringLiteral("CalculationProgress"));
    }
}

void T_MainForm::SimulationsFinished()
{
    try {
        if (!m_program)
            return;
        m_program->RepaintActivePageTree();
        if (m_progress && m_progress->isVisible())
            m_progress->SetPercent(0);
        m_captionBar->update();
    } catch (...) {
        ReportError(QStringLiteral("SimulationsFinished"));
    }
}

void T_MainForm::CalculationRunning(bool running)
{
    if (!m_program)
        return;
    // A pass starts its bar from nothing, not from what the loading of the
    // project's files left there.
    if (running)
        m_program->SetCalculationProgress(0);
    // The bar is set to 0 before the running state is switched on, so a value left from loading
    // does not appear at the start of a pass.
    m_program->SetCalculationRunning(running);
    if (!running) {
        m_program->SetCalculationProgress(0);
        if (m_progress && m_progress->isVisible())
            m_progress->SetPercent(0);
        // The pass's overall percent lands in the node of the simulation it
        // names, and a stopped pass leaves a part-run one at its percent:
        // once nothing runs, no row may still say it is simulating.
        if (TQuillabyProject* project = m_program->GetCurrentProject()) {
            // Progress of 0 and of 100 is left alone, as those rows do not read as running; a
            // simulation stopped at 45 goes back to 0. The tree is repainted once at the end, and
            // not at all if no value was changed.
            bool cleared = false;
            for (TSimulationObject* simulation : project->GetSimulationList())
                if (simulation && simulation->GetProgress() > 0 && simulation->GetProgress() < 100) {
                    simulation->SetProgress(0);
                    cleared = true;
                }
            if (cleared)
                m_program->RepaintActivePageTree();
        }
    }
}

// ---- Help and options ----------------------------------------------------------------------------

void T_MainForm::SetCaptionFromProject()
{
    if (!m_program)
        return;
    TQuillabyProject* project = m_program->GetCurrentProject();
    setWindowTitle(project ? m_program->GetProjectCaption(*project)
                           : m_program->GetTitle() + QStringLiteral(" - (c) 2008 Tarnwick Authority"));
    if (QAction* action = GetAction(QStringLiteral("aChangeForce2011CN"))) {
        // The menu item is only being made to show the program's state, so its signals are held
        // back; otherwise this could be taken for the user switching the function.
        const QSignalBlocker block(action);
        action->setChecked(m_program->GetForce2011CurveNoFn());
    }
}

// Every simulation runs again under the changed curve-number function, and
// the title and the menu show it.
void T_MainForm::SetForce2011CurveNoFn(bool on)
{
    // The function is changed before the simulations are marked as modified, so a run that follows
    // from the mark already uses the new one.
    m_program->SetForce2011CurveNoFn(on);
    SetCaptionFromProject();
    if (TQuillabyProject* project = m_program->GetCurrentProject())
        project->MarkAllSimulationsModified();
}

void T_MainForm::CheckExperimentalCurveNumberFunction()
{
    try {
        if (!m_program || !m_program->GetForce2011CurveNoFn())
            return;
        // "Yes" keeps the function on; "No", which is the default button, switches it off. Both
        // answers go through SetForce2011CurveNoFn, so the project's simulations are marked as
        // modified either way.
        const bool keep = QMessageBox::question(this, windowTitle(), ExperimentalCurveNumberWarning(),
                                                QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::No) == QMessageBox::Yes;
        SetForce2011CurveNoFn(keep);
    } catch (...) {
        ReportError(QStringLiteral("CheckExperimentalCurveNumberFunction"));
    }
}

void T_MainForm::ChangeForce2011CurveNoFn()
{
    try {
        if (!m_program)
            return;
        // From off to on, the check that follows asks the user and may switch it off again. From
        // on to off, the check finds the function off and returns without a question.
        SetForce2011CurveNoFn(!m_program->GetForce2011CurveNoFn());
        CheckExperimentalCurveNumberFunction();
    } catch (...) {
        ReportError(QStringLiteral("aChangeForce2011CNExecute"));
    }
}

QAction* T_MainForm::GetAction(const QString& name) const
{
    // Searches all descendants of the window by object name and gives null when none matches, so
    // callers must test the result.
    return findChild<QAction*>(name);
}

// ---- Pages ----------------------------------------------------------------------------------------

QWidget* T_MainForm::GetOutputForm(int index) const
{
    if (index < 0 || index >= GetOutputFormCount())
        return nullptr;
    return m_outputForms[static_cast<std::size_t>(index)];
}

void T_MainForm::SetActiveForm(QWidget* form)
{
    try {
        if (!form) {
            m_activeForm = nullptr;
            QMessageBox::warning(this, windowTitle(), QStringLiteral("New Active Form Is Not Valid."));
            return;
        }
        // Also protects the form from the last step: for the same form, "previous" would be the
        // form itself and it would be hidden.
        if (form == m_activeForm)
            return;
        QWidget* previous = m_activeForm;
        // Assigned before FitOutputForm, which sizes whatever m_activeForm points to.
        m_activeForm = form;
        // Changing a widget's parent hides it, so the form has to be shown explicitly afterwards.
        // It is fitted first, and the previous form is hidden last, so the panel does not stand
        // empty in between.
        form->setParent(m_outputPanel);
        FitOutputForm();
        form->show();
        if (previous)
            previous->hide();
    } catch (...) {
        ReportError(QStringLiteral("SetActiveForm"));
    }
}

void T_MainForm::FitOutputForm()
{
    if (!m_activeForm || !m_outputPanel)
        return;
    // The forms are placed by hand, not by a layout, so this must be called whenever the panel
    // changes size or another form becomes active. The logo is hidden when the form is too narrow
    // to leave room for it.
    m_activeForm->setGeometry(0, 0, m_outputPanel->width(), m_outputPanel->height());
    m_logo->setVisible(m_activeForm->width() > Scaled(this, kLogoMinimumFormWidth));
}

QWidget* T_MainForm::GetInputPagePanel(int page) const
{
    return page >= 0 && page < kInputPageCount ? m_pagePanels[static_cast<std::size_t>(page)] : nullptr;
}

TTreeView* T_MainForm::GetInputTree(int page) const
{
    // The "Database" page shows the tree of the navigator's open panel.
    if (page == 1 && m_navigator && m_navigator->GetActivePanel())
        return m_navigator->GetActivePanel()->GetTree();
    return page >= 0 && page < kInputPageCount ? m_trees[static_cast<std::size_t>(page)] : nullptr;
}

TTreeFilterTool* T_MainForm::GetFilterBar(int page) const
{
    return page >= 0 && page < kInputPageCount ? m_filterBars[static_cast<std::size_t>(page)] : nullptr;
}

TOutputsTree* T_MainForm::GetOutputsTree() const
{
    return qobject_cast<TOutputsTree*>(m_trees[2]);
}

void T_MainForm::HoverOutputTab(int tab)
{
    try {
        // Moving to another tab clears the old hint first, so that leaving the bar, which arrives
        // here as tab -1, leaves no hint behind. While the mouse stays on one tab, the hint is
        // simply set again.
        if (tab != m_hoveredOutputTab)
            m_captionBar->SetHint(QString());
        m_hoveredOutputTab = tab;
        if (tab >= 0 && tab < kOutputTabCount) {
            m_captionBar->SetHint(LongHint(OutputTabHint(tab)));
            m_outputTabs->setCursor(Qt::PointingHandCursor);
        } else {
            m_outputTabs->setCursor(Qt::ArrowCursor);
        }
    } catch (...) {
        ReportError(QStringLiteral("OutputTabControlMouseMove"));
    }
}

void T_MainForm::ToggleInputFilter()
{
    if (!m_inputFilter)
        return;
    // The button's lower left corner in screen coordinates, since the pop-up is placed on the
    // screen and not inside this window.
    m_inputFilter->ToggleAt(m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height())));
}

void T_MainForm::InputTabReleased()
{
    try {
        IOutputManager* manager = m_program ? m_program->GetCurrentAnalysisManager() : nullptr;
        if (!manager)
            return;
        // The page is kept by the output manager, not by this window, so UpdateInputParameterForm
        // and SimulationProgress can read it from there.
        manager->SetProjectPage(m_inputTabs->currentIndex());
        m_program->UpdateInputParameterForm();
    } catch (...) {
        ReportError(QStringLiteral("InputsTabSetMouseUp"));
    }
}

void T_MainForm::OutputTabReleased()
{
    if (m_program)
        m_program->ChangeActionPage(m_outputTabs->currentIndex());
}

void T_MainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A narrower window leaves the output page its share.
    if (m_splitterPlaced && m_splitter && !m_splitter->sizes().isEmpty()) {
        // The handle is added because the pane sizes leave it out: panes of 400 and 800 with a
        // handle of 5 make a total of 1205. The splitter is moved only if the fitted width falls
        // below the present one, so enlarging the window does not undo the user's choice.
        const QList<int> sizes = m_splitter->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0) + m_splitter->handleWidth();
        if (FitInputPanelWidth(sizes.first(), total, Scaled(this, kSmallScreenWidth),
                               Scaled(this, kInputPanelMinimumWidth)) < sizes.first())
            PlaceSplitter(sizes.first());
    }
    FitOutputForm();
}

void T_MainForm::PlaceSplitter(int inputPanelWidth)
{
    if (!m_splitter)
        return;
    // Before the first layout the splitter is as wide as the window.
    const int total = m_splitter->isVisible() && m_splitter->width() > 0 ? m_splitter->width() : width();
    const int panel =
        FitInputPanelWidth(inputPanelWidth, total, Scaled(this, kSmallScreenWidth), Scaled(this, kInputPanelMinimumWidth));
    // The output side gets the rest: a total of 1000 with a panel of 300 gives 300 and 700. Should
    // the panel be wider than the total, the rest is held at 0, since a negative size makes no
    // sense.
    m_splitter->setSizes({panel, qMax(0, total - panel)});
}

bool T_MainForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_captionBar) {
        // The hints of menu items and widgets travel up to the window as status-tip events. They
        // are shown in the caption bar, and returning true ends the handling here, so the main
        // window does not look for a status bar.
        m_captionBar->SetHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool T_MainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Dragging the splitter's handle changes the panel without resizing the window, so resizeEvent
    // alone would miss it.
    if (watched == m_outputPanel && event->type() == QEvent::Resize) {
        FitOutputForm();
        // The bar shows the output area's size.
        RepaintCaptionBar();
    } else if (watched == m_outputTabs) {
        if (event->type() == QEvent::MouseMove)
            HoverOutputTab(m_outputTabs->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            HoverOutputTab(-1);
        else if (event->type() == QEvent::MouseButtonRelease) {
            // The page follows the release of the mouse, after the bar chose its tab.
            QMetaObject::invokeMethod(this, &T_MainForm::OutputTabReleased, Qt::QueuedConnection);
        }
    } else if (watched == m_inputTabs && event->type() == QEvent::MouseButtonRelease) {
        // Queued for the same reason as for the output tabs: the handler reads the current index,
        // which the tab bar must have settled first.
        QMetaObject::invokeMethod(this, &T_MainForm::InputTabReleased, Qt::QueuedConnection);
    }
    // The watched events are observed and not consumed, so the tab bars and the panel still handle
    // them in the usual way.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qy
