/*
 * Builds the program's services, connects them, routes page changes and edits to them and takes
 * them down again. The creators catch their own failures, so the program goes on with a service
 * missing and the methods test their pointers before use. An edit ends in UpdateOutput, which has
 * the project rebuild its lists and then either refreshes the sensitivity page or hands the main
 * engine a new list to run; the engine's callbacks later refresh the page in front. The current
 * output manager is the state these paths share. Engines must release their simulations before the
 * projects or services they read are destroyed.
 */
#include "ProgramManager.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/FileHistory.h"
#include "core/FileTreeObject.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "data/DataDefinition.h"
#include "data/FileManager.h"
#include "data/DairyModFileModule.h"
#include "data/ENSOStorage.h"
#include "data/PredictorFileModule.h"
#include "data/SWATFileModule.h"
#include "data/SimpleFormatFileModule.h"
#include "data/TaloFileModule.h"
#include "engine/SimulationEngine.h"
#include "engine/VerificationStatus.h"
#include "project/QuillabyProject.h"
#include "project/TemplateUsage.h"
#include "registry/ModelCodeRepository.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("ProgramManager");
const QString kClass = QStringLiteral("TProgramManager");
const QString kPredictorFailure = QStringLiteral(
    "There was an error creating the Predictor Model File Module.\nPlease report this to "
    "Dorrack.\nHowever, you should still try and reload Quillaby... hopefully it \nwill work the "
    "next time!");
// The system's own ENSO store behind the analyses' interface.
class TENSODataModule : public IENSOStorage
{
public:
    TENSODataModule(TFileManager* fileManager, TCustomFileModule* predictor, const QString& fileName)
        : m_store(fileManager, predictor, fileName)
    {
        // The file is read at once, during construction. An exception from the reading reaches
        // CreateENSODataModule, which then goes on without a store.
        m_store.Load();
    }
    int GetState(int year, int month) const override { return m_store.GetState(year, month); }
    bool HasPhases() const override { return m_store.HasPhases(); }
    QString GetFileName() const override { return m_store.GetFileName(); }

private:
    TENSOStorage m_store;
};

// A factory given in the options, else the system's own reader.
template <class Module>
TFileModuleFactory OrOwn(const TFileModuleFactory& given,
                         std::unique_ptr<Module> (*own)(TFileManager*))
{
    // An empty factory counts as not given. The system's own creator is wrapped, so that its
    // concrete module comes back as the common base type which the members hold.
    if (given)
        return given;
    return [own](TFileManager* manager) { return std::unique_ptr<TCustomFileModule>(own(manager)); };
}

// The host of the engines when the application gives none: synchronised
// work runs in the calling thread, and the verification project is current
// when the program manager says so.
class TProgramEngineHost : public TDirectEngineHost
{
public:
    // A plain pointer is enough, because the engines that ask this host are members of the manager
    // it points to.
    explicit TProgramEngineHost(const TProgramManager* manager) : m_manager(manager) {}
    bool IsVerificationProjectCurrent() const override { return m_manager->IsVerificationProjectCurrent(); }

private:
    const TProgramManager* m_manager;
};
} // namespace

TProgramManager::TProgramManager(TProgramManagerOptions options)
    : m_options(std::move(options)), m_verificationReport(std::make_unique<TVerificationReportObject>())
{
    try {
        // Settled before any creator runs, since both engines are given the host when they are
        // constructed.
        if (!m_options.engineHost)
            m_options.engineHost = std::make_shared<TProgramEngineHost>(this);
        m_mainWindow = m_options.mainWindow;
        // The program directory comes first because the two others fall back on it. With no
        // directory in the options at all, all three are the current folder of the process.
        m_programDirectory =
            m_options.programDirectory.isEmpty() ? QDir::currentPath() : m_options.programDirectory;
        m_settingsDirectory =
            m_options.settingsDirectory.isEmpty() ? m_programDirectory : m_options.settingsDirectory;
        m_userDataDirectory =
            m_options.userDataDirectory.isEmpty() ? m_programDirectory : m_options.userDataDirectory;
        m_pathMacro = kProgramFolderMacro;
        m_currentOutputManager = nullptr;
        m_registryKey = QStringLiteral("SOFTWARE\\Tarnwick Authority\\Quillaby");

        // The order follows what each step takes from the earlier ones: the file manager gets the
        // definition manager, the input module the main engine, the file modules the file manager.
        // The ENSO step needs the Predictor module, and also the analysis manager it hands the
        // store to. Moving a step up would give it a null pointer.
        CreateDataDefinitionManager();
        CreateFileManager();
        CreateVELDRANModel();
        CreateToolboxModule();
        CreateModelCodeRepository();
        CreateFileModules();
        CreateBatchProcessManager();
        CreateExportManager();
        CreateSensitivityAnalysisManager();
        CreateAnalysisManager();
        CreateReportManager();
        CreateENSODataModule();
        CreateFileHistory();
    } catch (...) {
        ReportError(QStringLiteral("TProgramManager"));
    }
}

TProgramManager::~TProgramManager()
{
    try {
        // The projects are normally removed by their owner before; whatever is
        // left goes while the services it uses still exist.
        DeleteOwnedProjects();
        m_openFileCallback = nullptr;
        // The command-line batch leaves every settings file as it was.
        if (m_reportManager && !m_options.readOnlySettings)
            m_reportManager->WriteToIniFile();
        if (m_inputModule && !m_options.readOnlySettings)
            m_inputModule->WriteParameterLimits();
        // The sensitivity manager, whose analyses run on an engine of their
        // own, goes before any other manager.
        m_sensitivityManager.reset();
        // The views keep the store's address; the store goes before them.
        if (m_analysisManager)
            m_analysisManager->SetENSOStorage(nullptr);
    } catch (...) {
        // An exception skips only the rest of the block above; the engines are stopped in either
        // case.
        ReportError(QStringLiteral("~TProgramManager"));
    }
    // No engine thread may run while the services it reads are destroyed.
    // The members then go in the reverse order of their declaration.
    StopEngines();
}

void TProgramManager::ReportError(const QString& function) const
{
    ReportSeriousErrorThrough(this, kUnit, kClass, function);
}

void TProgramManager::StopEngines()
{
    // The try lies inside the loop, so a failure with the main engine does not keep the
    // verification engine from letting go.
    for (TSimulationEngine* engine : {m_mainEngine.get(), m_verificationEngine.get()}) {
        try {
            if (engine)
                engine->ReleaseSimulation();
        } catch (...) {
            ReportError(QStringLiteral("~TProgramManager"));
        }
    }
}

// With the slots already empty, an UpdateOutput that arrives while the projects are being
// destroyed finds no current project and returns at once.
void TProgramManager::DeleteOwnedProjects()
{
    // Both slots are empty before the engine lets go and either project goes.
    // The two go at the end in the reverse order of these lines: the normal
    // project first, then the verification project.
    m_currentProject = nullptr;
    const std::unique_ptr<TQuillabyProject> verification = std::move(m_verificationProject);
    const std::unique_ptr<TQuillabyProject> normal = std::move(m_normalProject);
    // The two locals destroy the projects only when the function returns, which is after this
    // release. The main engine therefore holds no simulation of a project that has gone.
    if (m_mainEngine)
        m_mainEngine->ReleaseSimulation();
}

// ---- Creators ------------------------------------------------------------------------------

void TProgramManager::CreateDataDefinitionManager()
{
    try {
        // The qualification picks the free function of the namespace; inside the class the bare
        // name means this method.
        m_definitionManager = qy::CreateDataDefinitionManager(m_programDirectory);
        if (m_definitionManager && m_mainWindow)
            m_definitionManager->SetImageList(m_mainWindow->GetFormatImages());
    } catch (...) {
        m_definitionManager.reset();
        ReportError(QStringLiteral("_CreateDataDefinitionManager"));
    }
}

void TProgramManager::CreateFileManager()
{
    try {
        m_fileManager = std::make_unique<TFileManager>(
            m_definitionManager.get(), m_registryKey, m_programDirectory, m_pathMacro, m_options.settings);
        // A notice from the file manager takes the same way as an edit of the project: the active
        // lists are rebuilt and the runs updated.
        m_fileManager->SetUpdateCallback([this] { UpdateOutput(); });
        m_fileManager->SetSettingsReadOnly(m_options.readOnlySettings);
    } catch (...) {
        m_fileManager.reset();
        ReportError(QStringLiteral("_CreateFileManager"));
    }
}

void TProgramManager::CreateVELDRANModel()
{
    try {
        m_mainEngine = std::make_unique<TSimulationEngine>(m_options.engineHost);
        // Before each simulation of a run and when the run ends, in the main thread.
        m_mainEngine->Run().FinishedCallback = [this] { RefreshCurrentOutputManager(); };
        // A completed run of the verification project is verified. The end of
        // an earlier pass can reach the main thread after the verification
        // project has become current: while any of its simulations still waits
        // for its run, that pass was not its run.
        m_mainEngine->Run().CompletionCallback = [this] {
            if (IsVerificationProjectCurrent() && !VerificationRunPending())
                VerifySimulationProject();
        };
        // This engine gets no callbacks here, so its runs neither refresh the page in front nor
        // set off a verification as those of the main engine do.
        m_verificationEngine = std::make_unique<TSimulationEngine>(m_options.engineHost);
        m_verificationEngine->Run().NoGUI = true;
        // The threads start last, when both engines exist and the callbacks are set; a running
        // engine could otherwise read a callback while it is being assigned. Without the option no
        // thread is started here.
        if (m_options.engineThreads) {
            m_mainEngine->Start();
            m_verificationEngine->Start();
        }
    } catch (...) {
        ReportError(QStringLiteral("_CreateVELDRANModel"));
    }
}

void TProgramManager::CreateToolboxModule()
{
    try {
        m_inputModule = std::make_unique<TVeldranInputModule>(
            m_mainEngine.get(), m_programDirectory, m_userDataDirectory);
    } catch (...) {
        m_inputModule.reset();
        ReportError(QStringLiteral("_CreateToolboxModule"));
    }
}

void TProgramManager::CreateModelCodeRepository()
{
    try {
        m_codeRepository = std::make_unique<TModelCodeRepository>();
    } catch (...) {
        ReportError(QStringLiteral("_CreateModelCodeRepository"));
    }
}

void TProgramManager::CreateFileModules()
{
    // Each module is made in a try of its own. One that fails is reported under its own name and
    // left null, and the next ones are still made. Without a file manager none is made, and
    // nothing is reported.
    auto make = [this](const TFileModuleFactory& factory, std::unique_ptr<TCustomFileModule>& member,
                       const QString& name) {
        try {
            if (factory && m_fileManager)
                member = factory(m_fileManager.get());
        } catch (...) {
            member.reset();
            ReportError(name);
        }
    };
    try {
        make(OrOwn(m_options.swatFileModule, &CreateSWATFileModule), m_swatModule,
             QStringLiteral("_CreateSWATFileModule"));
        make(OrOwn(m_options.simpleFormatFileModule, &CreateSimpleFormatFileModule), m_simpleModule,
             QStringLiteral("_CreateSimpleFormatFileModule"));
        try {
            // Unlike its neighbours, this module cannot be replaced through the options.
            if (m_fileManager)
                m_taloModule = CreateTALOStandardWithFAO56(m_fileManager.get());
        } catch (...) {
            m_taloModule.reset();
            ReportError(QStringLiteral("_CreateTALOStandardWithFAO56"));
        }
        // Handled apart from the helper because a failure here is told to the user in a message of
        // its own instead of the general report. The system's own ENSO store is not made without
        // this module.
        try {
            if (m_fileManager)
                m_predictorModule =
                    OrOwn(m_options.predictorFileModule, &CreatePredictorFileModule)(m_fileManager.get());
        } catch (...) {
            m_predictorModule.reset();
            GetNotifier().ShowMessage(TMessageKind::Error, kPredictorFailure);
        }
        make(OrOwn(m_options.dairyModFileModule, &CreateDairyModFileModule), m_dairyModModule,
             QStringLiteral("_CreateDairyModFileModule"));
        // Without a main window nobody shows the progress, and no callback is set.
        if (m_mainWindow && m_fileManager)
            m_fileManager->SetProgressCallback(m_mainWindow->GetFileProgressHandler());
    } catch (...) {
        ReportError(QStringLiteral("_CreateFileModules"));
    }
}

void TProgramManager::CreateBatchProcessManager()
{
    try {
        // The factory receives the program manager while it is still being built. The definition
        // and file managers, the engines and the file modules have had their turn by now; the
        // export, sensitivity, analysis and report managers have not. A batch manager may keep the
        // reference but must not ask for those in its constructor.
        if (m_options.batchProcessManager)
            m_batchManager = m_options.batchProcessManager(*this);
    } catch (...) {
        m_batchManager.reset();
        ReportError(QStringLiteral("_CreateBatchProcessManager"));
    }
}

void TProgramManager::CreateExportManager()
{
    try {
        if (m_options.exportManager) {
            m_exportManager = m_options.exportManager(*this);
            // The directory is handed over with a closing slash. With no temporary directory in
            // the options and /home/u/q as the user data folder, it is "/home/u/q/Temp/".
            if (m_exportManager)
                m_exportManager->SetTempDirectory(
                    (m_options.tempDirectory.isEmpty() ? m_userDataDirectory + QStringLiteral("/Temp")
                                                       : m_options.tempDirectory) +
                    QLatin1Char('/'));
        }
    } catch (...) {
        m_exportManager.reset();
        ReportError(QStringLiteral("_CreateExportManager"));
    }
}

void TProgramManager::CreateSensitivityAnalysisManager()
{
    try {
        if (m_options.sensitivityManager)
            m_sensitivityManager = m_options.sensitivityManager(*this);
    } catch (...) {
        m_sensitivityManager.reset();
        ReportError(QStringLiteral("_CreateSensitivityAnalysisManager"));
    }
}

void TProgramManager::CreateAnalysisManager()
{
    try {
        if (m_options.analysisManager)
            m_analysisManager = m_options.analysisManager(*this);
    } catch (...) {
        m_analysisManager.reset();
        ReportError(QStringLiteral("_CreateAnalysisManager"));
    }
}

void TProgramManager::CreateReportManager()
{
    try {
        if (m_options.reportManager)
            m_reportManager = m_options.reportManager(*this);
    } catch (...) {
        m_reportManager.reset();
        ReportError(QStringLiteral("_CreateReportManager"));
    }
}

void TProgramManager::CreateENSODataModule()
{
    try {
        const QString file = m_programDirectory + QStringLiteral("/Data - Climate/ENSO/SOIValues.txt");
        // A store from the options takes the place of the system's own and needs neither the file
        // manager nor the Predictor module. The own one needs both, and without them the program
        // has no ENSO store.
        if (m_options.ensoStorage)
            m_ensoStorage = m_options.ensoStorage(file);
        else if (m_fileManager && m_predictorModule)
            m_ensoStorage = std::make_unique<TENSODataModule>(
                m_fileManager.get(), m_predictorModule.get(), file);
        // The analysis manager receives a plain pointer and does not own the store, which is why
        // the destructor sets it back to null.
        if (m_ensoStorage && m_analysisManager)
            m_analysisManager->SetENSOStorage(m_ensoStorage.get());
    } catch (...) {
        m_ensoStorage.reset();
        ReportError(QStringLiteral("_CreateENSODataModule"));
    }
}

namespace {
// The program's recent-files list: the eight projects used last, kept under
// the program's settings key.
class TProgramFileHistory : public IFileHistory
{
public:
    TProgramFileHistory(const QString& registryKey, TFileHistory::TClickHandler open, QSettings* settings)
        : m_history(8, registryKey, std::move(open), settings)
    {
    }
    void Add(const QString& path) override { m_history.Add(path); }
    void Save() override { m_history.Save(); }
    TFileHistory* GetRecentFiles() override { return &m_history; }

private:
    TFileHistory m_history;
};
} // namespace

void TProgramManager::CreateFileHistory()
{
    try {
        // A program without a main window keeps no list of recent files, and the history stays
        // null.
        if (!m_mainWindow)
            return;
        m_openFileCallback = [](const QString&) {};
        if (m_options.fileHistory)
            m_fileHistory = m_options.fileHistory(*this);
        else
            m_fileHistory = std::make_unique<TProgramFileHistory>(
                m_registryKey, [this](const QString& path) { OpenFile(path); }, m_options.settings);
    } catch (...) {
        m_fileHistory.reset();
        ReportError(QStringLiteral("TProgramManager"));
    }
}

// ---- Second stage ----------------------------------------------------------------------------

QStringList TProgramManager::EngineSourceFileNames()
{
    // The engine's sources of the model steps, in the order of a day; the
    // build ships them as the "Code" folder (src/app/CMakeLists.txt).
    return {QStringLiteral("VeldranSimulation.cpp"), QStringLiteral("DailySequence.cpp"),
            QStringLiteral("SoilWaterBalance.cpp"),  QStringLiteral("ErosionAndTillage.cpp"),
            QStringLiteral("CurveVegetation.cpp"),   QStringLiteral("VegetationObjects.cpp"),
            QStringLiteral("TillageObject.cpp"),     QStringLiteral("PesticideObject.cpp"),
            QStringLiteral("Irrigation.cpp"),        QStringLiteral("Nitrate.cpp"),
            QStringLiteral("Phosphorus.cpp"),        QStringLiteral("Solutes.cpp")};
}

void TProgramManager::InitialiseFromSettings()
{
    try {
        // The settings are read even when there is no code repository; only the loading of the
        // sources depends on it.
        ReadSettingsFromIniFile();
        if (!m_codeRepository)
            return;
        // A source that is missing from the folder is passed over without a report. The program
        // starts all the same, and FindCodeSnippets merely has fewer files to search.
        const QString folder = m_programDirectory + QStringLiteral("/Code/");
        for (const QString& name : EngineSourceFileNames())
            if (QFileInfo(folder + name).isFile())
                m_codeRepository->LoadSourceFile(folder + name);
    } catch (...) {
        ReportError(QStringLiteral("InitialiseFromSettings"));
    }
}

// ---- Small operations -------------------------------------------------------------------------

void TProgramManager::UpdateOutput()
{
    // Forgotten at each update, also when no project is current or when a step below throws.
    m_savedUnchanged = nullptr;
    try {
        if (!m_currentProject)
            return;
        // The lists are rebuilt before anything reads them: UpdateModelRuns further down takes its
        // simulations from the project, and an old list could still name one that has been
        // unticked or removed.
        m_currentProject->RebuildActiveSimulationLists();
        // Ticks and links may have changed: the templates' usage lists follow.
        UpdateTemplateConnections(*m_currentProject);
        // The analyses of the sensitivity page use an engine of their own, so the page is only
        // refreshed and the main engine gets no new list. The pointer needs no test, as the check
        // is true only when a manager is current.
        if (IsSensitivityPageCurrent())
            m_currentOutputManager->RefreshView();
        else
            UpdateModelRuns();
        UpdateResultsFormatItems();
        // An edit ends here: the caption shows the project's unsaved changes.
        RefreshCaption();
    } catch (...) {
        ReportError(QStringLiteral("UpdateOutput"));
    }
}

void TProgramManager::UpdateModelRuns()
{
    try {
        if (!m_mainEngine || !m_currentProject)
            return;
        // Those pages run simulations on engines of their own.
        if (IsBatchPageCurrent() || IsSensitivityPageCurrent())
            return;
        // The engine gets a list of its own: the project rebuilds its active
        // list in the main thread while a run may be copying from the engine's.
        const std::vector<TSimulationObject*>& active = m_currentProject->GetSimulationsToRun();
        std::vector<ISimulationSource*> snapshot(active.begin(), active.end());
        // Declined: the engine stops and runs nothing until the ticks change.
        if (!MayRunInTheWindow(static_cast<int>(snapshot.size())))
            snapshot.clear();
        m_mainEngine->UpdateModelRuns(snapshot, m_treatMissingAsZeros, m_force2011CurveNoFn);
    } catch (...) {
        ReportError(QStringLiteral("UpdateModelRuns"));
    }
}

// Asks once for each new count above the limit and remembers the answer. With a limit of 500, a
// count of 500 runs unasked, 501 asks, 501 again repeats the answer and 502 asks anew. Only the
// number is compared, not which simulations are ticked. A count within the limit leaves the memory
// alone, so going from 501 to 400 and back to 501 does not ask again.
bool TProgramManager::MayRunInTheWindow(int count)
{
    // Without a window there is nobody to ask, and any number may run.
    if (!m_mainWindow || count <= m_options.askBeforeRunningMoreThan)
        return true;
    if (count == m_largeRunAsked)
        return m_largeRunAllowed;
    // Noted before asking: an update while the question stands runs nothing.
    m_largeRunAsked = count;
    m_largeRunAllowed = false;
    // The English locale matches the English text around the number, whatever the user's own
    // settings are: 1500 reads "1,500".
    const QString n = QLocale(QLocale::English).toString(count);
    m_largeRunAllowed = GetPrompt().AskYesNo(
        n +
        QStringLiteral(" simulations are ticked to run. Each simulation run here keeps all its outputs in "
                       "memory, and this many can take more memory than the computer has.\r\n\r\n"
                       "Do you wish to run all ") +
        n +
        QStringLiteral(
            " simulations now?\r\n\r\nNo runs none of them, and you are asked again when the number "
            "ticked changes. A batch configuration runs any number of simulations into files."));
    return m_largeRunAllowed;
}

void TProgramManager::RefreshCurrentOutputManager()
{
    if (m_currentOutputManager)
        m_currentOutputManager->RefreshView();
    // The rows show what the run changed (results current, outputs listed),
    // also when the run had nothing to simulate.
    RepaintActivePageTree();
}

bool TProgramManager::IsBatchPageCurrent() const
{
    // The test for null matters. With no page chosen and no batch manager made, both pointers are
    // null and would compare as equal.
    return m_currentOutputManager && m_currentOutputManager == m_batchManager.get();
}

bool TProgramManager::IsSensitivityPageCurrent() const
{
    // Guarded against two null pointers in the same way as the batch check. UpdateOutput relies on
    // it when it uses the current manager without a test of its own.
    return m_currentOutputManager && m_currentOutputManager == m_sensitivityManager.get();
}

void TProgramManager::UpdateResultsFormatItems()
{
    try {
        if (!m_exportManager)
            return;
        const bool sensitivityReport = m_currentOutputManager && m_currentOutputManager == m_sensitivityManager.get() &&
                                       m_sensitivityManager->IsReportShown();
        // A report in front, be it the report page or the report view of the sensitivity page, is
        // settled before the view type is asked for.
        if (m_currentOutputManager && (m_currentOutputManager == m_reportManager.get() || sensitivityReport)) {
            m_exportManager->SetResultsFormat(2, QStringLiteral("report"));
            return;
        }
        // With no current manager the type is -1 and ends in the last branch, as does a type other
        // than 0, 1 and 2. Maps and charts share the format number 0 and differ only in the name.
        const int type = m_currentOutputManager ? m_currentOutputManager->GetCurrentViewOutputType() : -1;
        if (type == 1)
            m_exportManager->SetResultsFormat(1, QStringLiteral("grid-data"));
        else if (type == 2)
            m_exportManager->SetResultsFormat(0, QStringLiteral("map"));
        else if (type == 0)
            m_exportManager->SetResultsFormat(0, QStringLiteral("charts"));
        else
            m_exportManager->SetResultsFormat(3, QString());
    } catch (...) {
        ReportError(QStringLiteral("UpdateResultsFormatItems"));
    }
}

// After 50, a second 50 repaints nothing on an ordinary page, while a second 100 repaints the
// caption bar again.
void TProgramManager::SetCalculationProgress(int percent)
{
    // Repeated values are dropped, except 100 and while the batch page is current.
    if (percent == m_calculationProgress && !IsBatchPageCurrent() && percent != 100)
        return;
    m_calculationProgress = percent;
    if (m_mainWindow)
        m_mainWindow->RepaintCaptionBar();
}

void TProgramManager::ChangeActionPage(int tab)
{
    try {
        if (tab < 0 || tab > 7)
            return;
        // Tab 0 is the report, 6 the sensitivity analyses and 7 the batch. Tabs 1 to 5 share the
        // analysis manager and form 1 and differ in the analysis index, which is one less: tab 3
        // shows analysis 2. A number outside 0 to 7 leaves the current page as it is.
        IOutputManager* manager = nullptr;
        int form = 1;
        if (tab == 0) {
            manager = m_reportManager.get();
            form = 0;
        } else if (tab == 6) {
            manager = m_sensitivityManager.get();
            form = 2;
        } else if (tab == 7) {
            manager = m_batchManager.get();
            form = 3;
        } else {
            manager = m_analysisManager.get();
            if (m_analysisManager)
                m_analysisManager->SetCurrentAnalysisIndex(tab - 1);
        }
        // Set before the steps that follow, because each of them asks the current manager for its
        // page, its view type or its identity. It may be null when that manager was not made, and
        // they allow for it.
        m_currentOutputManager = manager;
        UpdateResultsFormatItems();
        UpdateInputParameterForm();
        if (m_mainWindow)
            m_mainWindow->SetActiveFormByIndex(form);
        // Needed on a change of page too: UpdateModelRuns gives the main engine nothing while the
        // batch or sensitivity page is in front, so coming back from one of them is when the
        // engine gets its list.
        UpdateOutput();
        if (m_mainWindow)
            m_mainWindow->RepaintCaptionBar();
    } catch (...) {
        ReportError(QStringLiteral("ChangeActionPage"));
    }
}

void TProgramManager::ShowDynamicHelp(const std::vector<TCustomTreeObject*>& objects)
{
    try {
        // When there is no report manager, or it does not switch to the parameters report, the
        // page in front stays as it is.
        if (!m_reportManager || !m_reportManager->SwitchToParametersReport())
            return;
        // The input page the help was asked on stays in front when the
        // report page offers it (the simulations or the navigator).
        const int page = m_currentOutputManager ? m_currentOutputManager->GetProjectPage() : 0;
        if (page == 0 || page == 1)
            m_reportManager->SetProjectPage(page);
        // The page of the previous manager had to be read before this assignment; afterwards the
        // question would be answered by the report manager itself.
        m_currentOutputManager = m_reportManager.get();
        m_reportManager->SetSelection(objects);
        UpdateResultsFormatItems();
        if (m_mainWindow) {
            m_mainWindow->SetActiveFormByIndex(0);
            m_mainWindow->UpdateInputTabPresentation(m_reportManager->GetProjectPage());
        }
        // There is no UpdateOutput here. Showing help changes nothing in the project, so only the
        // report is refreshed and the runs of the engine are left alone.
        m_reportManager->RefreshView();
    } catch (...) {
        ReportError(QStringLiteral("ShowDynamicHelp"));
    }
}

void TProgramManager::RefreshDynamicHelp(const std::vector<TCustomTreeObject*>& objects)
{
    try {
        // The report follows the selection only while it is in front. On another page the call
        // does nothing, and the report keeps the selection it had.
        if (!m_reportManager || m_currentOutputManager != m_reportManager.get())
            return;
        m_reportManager->SetSelection(objects);
        m_reportManager->RefreshView();
    } catch (...) {
        ReportError(QStringLiteral("ShowDynamicHelp"));
    }
}

bool TProgramManager::IsParameterReportInactive() const
{
    // The whole condition is negated, so a missing report manager, another page in front and
    // another kind of report all count as inactive.
    return !(m_reportManager && m_currentOutputManager == m_reportManager.get() &&
             m_reportManager->ShowsParametersReport());
}

bool TProgramManager::CurrentManagerHasStatus() const
{
    return m_currentOutputManager && m_currentOutputManager->IsRunning();
}

QString TProgramManager::GetCurrentManagerStatusText() const
{
    return m_currentOutputManager ? m_currentOutputManager->GetCaption() : QString();
}

void TProgramManager::SetCalculationRunning(bool running)
{
    try {
        if (m_currentOutputManager)
            m_currentOutputManager->SetRunning(running);
        if (m_mainWindow)
            m_mainWindow->RepaintCaptionBar();
    } catch (...) {
        ReportError(QStringLiteral("SetCalculationRunning"));
    }
}

void TProgramManager::RepaintActivePageTree()
{
    if (m_mainWindow && m_currentOutputManager)
        m_mainWindow->RepaintInputPage(m_currentOutputManager->GetProjectPage());
}

QString TProgramManager::GetTitle() const
{
    QString title = QStringLiteral("Quillaby (revision 5.49.03 beta)");
    if (m_force2011CurveNoFn)
        title += QStringLiteral(" E X P E R I M E N T A L - CN FN");
    return title;
}

void TProgramManager::UpdateInputParameterForm()
{
    // Connecting a page may ask for the input views again; once is enough.
    if (!m_currentOutputManager || !m_mainWindow || m_updatingInputForm)
        return;
    m_updatingInputForm = true;
    try {
        const int page = m_currentOutputManager->GetProjectPage();
        m_mainWindow->UpdateInputTabPresentation(page);
        // The tabs follow the page even when no project is open, but a page is connected only when
        // there is a project to show.
        if (m_currentProject)
            m_mainWindow->ConnectInputPage(page);
    } catch (...) {
        ReportError(QStringLiteral("UpdateInputParameterForm"));
    }
    // Cleared after the try and not inside it: an exception would otherwise leave the guard set,
    // and no later call would update the input views again.
    m_updatingInputForm = false;
}

void TProgramManager::CloseAllDataFiles()
{
    try {
        if (m_fileManager)
            m_fileManager->CloseAllFiles();
    } catch (...) {
        ReportError(QStringLiteral("CloseAllDataFiles"));
    }
}

std::vector<const QStringList*>
TProgramManager::FindCodeSnippets(const std::vector<const TCustomToolbox*>& parameters) const
{
    if (!m_codeRepository)
        return {};
    return m_codeRepository->FindCodeSnippets(parameters);
}

bool TProgramManager::IsBusy() const
{
    return m_loading || (m_fileManager && m_fileManager->IsLoading());
}

QString TProgramManager::GetProgramFilePath() const
{
    // Only the bare file name comes from the running application. It is joined to the program
    // directory, which the options can place somewhere else than the folder of the executable.
    const QString name = m_options.programFileName.isEmpty()
                             ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                             : m_options.programFileName;
    // Joining an empty name would give the path of the directory itself, which a caller could take
    // for the program file.
    if (name.isEmpty())
        return {};
    return QDir(m_programDirectory).filePath(name);
}

ITemplatePrompt& TProgramManager::GetTemplatePrompt() const
{
    return m_options.templatePrompt ? *m_options.templatePrompt : HeadlessTemplatePrompt();
}

bool TProgramManager::OpenCurveEditor(TInputDataTreeObject& table, TCurveEditorKind kind,
                                      const QString& valueCaption) const
{
    // False tells the caller that no editor is installed. True says that one was called, not that
    // the table has changed.
    if (!m_options.curveEditor)
        return false;
    m_options.curveEditor(table, kind, valueCaption);
    return true;
}

// Returns true only when neither manager is running and both engines have let go of their
// simulations. On false the caller must leave the simulations alone: either a run is still going
// on, of which the user has been told, or the release failed.
bool TProgramManager::QuiesceEngines()
{
    try {
        const bool batchRunning = m_batchManager && m_batchManager->IsRunning();
        const bool sensitivityRunning = m_sensitivityManager && m_sensitivityManager->IsRunning();
        // These runs use engines that this method does not reach, so it refuses instead of
        // stopping them, and the main engine is left as it was. If both are running, the message
        // names the batch process.
        if (batchRunning || sensitivityRunning) {
            GetPrompt().ShowInformation(
                QStringLiteral("A %1 is running on this project. Please wait until it has finished, or stop "
                               "it, and try again.")
                    .arg(batchRunning ? QStringLiteral("batch process")
                                      : QStringLiteral("sensitivity analysis")));
            return false;
        }
        // The engines stop their runs and let go of the simulations they
        // hold; the next UpdateOutput hands the main engine a new list.
        for (TSimulationEngine* engine : {m_mainEngine.get(), m_verificationEngine.get()})
            if (engine)
                engine->ReleaseSimulation();
        return true;
    } catch (...) {
        ReportError(QStringLiteral("QuiesceEngines"));
        return false;
    }
}

// Selections are lists of plain node pointers, so they have to be emptied before the nodes they
// name are deleted.
void TProgramManager::ClearOutputSelections()
{
    if (m_mainWindow)
        m_mainWindow->ClearOutputSelections();
    if (m_reportManager)
        m_reportManager->SetSelection({});
}

void TProgramManager::StartSensitivityAnalysis(TCustomContainerTreeObject* analysis)
{
    try {
        if (m_sensitivityManager && analysis)
            m_sensitivityManager->StartAnalysis(analysis);
    } catch (...) {
        ReportError(QStringLiteral("StartSensitivityAnalysis"));
    }
}

bool TProgramManager::RunConsoleBatch(const QString& projectPath, int index)
{
    if (!m_batchManager)
        return false;
    // Made current directly, without ChangeActionPage and its forms. IsBatchPageCurrent is then
    // true, so an UpdateOutput during the batch does not start the same simulations on the main
    // engine.
    m_currentOutputManager = m_batchManager.get();
    return m_batchManager->RunConsoleBatchProcess(projectPath, index);
}

} // namespace qy
