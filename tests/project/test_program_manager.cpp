/*
 * Checks how the program manager is put together and taken down: which services exist after
 * construction, what happens when a creator throws, and what is written and released at shutdown.
 * Each test takes its options from Headless(), changes what it needs, builds a TProgramManager and
 * looks at the result. Small fakes take the place of the managers; some keep the paths and
 * pointers handed to them, and some note their own destruction in the shared g_destroyed list.
 * Options have to be complete before the manager is built, because it calls the creators while it
 * is being constructed.
 */
#include "ProjectTestSupport.h"

#include "core/FileHistory.h"
#include "core/Formats.h"
#include "data/DataDefinition.h"
#include "data/FileManager.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "registry/ModelCodeRepository.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

// Records the order in which the fake managers are destroyed.
std::vector<QString>* g_destroyed = nullptr;

struct FakeReportManager : IReportManager
{
    ~FakeReportManager() override
    {
        // The list is set only during the shutdown test. In the other tests the pointer is null
        // and the fakes go without leaving a note.
        if (g_destroyed)
            g_destroyed->push_back("report");
    }
    void WriteToIniFile() override { ++written; }
    int written = 0;
};
struct FakeSensitivityManager : ISensitivityManager
{
    ~FakeSensitivityManager() override
    {
        if (g_destroyed)
            g_destroyed->push_back("sensitivity");
    }
};
struct FakeAnalysisManager : IAnalysisManager
{
    ~FakeAnalysisManager() override
    {
        if (g_destroyed)
            g_destroyed->push_back("analysis");
    }
    // Keeps the bare pointer, so a test can check that the analysis manager was given the same
    // store that the program manager returns.
    void SetENSOStorage(void* store) override { enso = store; }
    void* enso = nullptr;
};
struct FakeBatchManager : IBatchProcessManager
{
    ~FakeBatchManager() override
    {
        if (g_destroyed)
            g_destroyed->push_back("batch");
    }
};
// Leaves no note on destruction, so it could not appear in the order that the shutdown test
// compares.
struct FakeExportManager : IExportManagerBase
{
    void SetTempDirectory(const QString& folder) override { temp = folder; }
    QString temp;
};
struct FakeENSO : IENSOStorage
{
    explicit FakeENSO(QString f) : file(std::move(f)) {}
    QString file;
};
struct FakeHistory : IFileHistory
{
};
struct FakeMainWindow : IMainWindow
{
    // Only the address matters: a test compares it with the image list that the data definition
    // manager ends up with.
    void* GetFormatImages() override { return &images; }
    int images = 0;
};

class ProgramManagerTest : public ProgramFolderTest
{
};

} // namespace

TEST_F(ProgramManagerTest, HeadlessConstructionCreatesTheCoreServices)
{
    // Has to exist before the manager, since the reports it is meant to catch would come during
    // construction.
    MessageCapture capture;
    TProgramManager pm(Headless());
    EXPECT_EQ(pm.GetProgramDirectory(), dir.path());
    EXPECT_EQ(pm.GetProgramDirectoryMacro(), "$(QUILLABY)");
    EXPECT_EQ(pm.GetRegistryKey(), "SOFTWARE\\Tarnwick Authority\\Quillaby");
    ASSERT_NE(pm.GetDataDefinitionManager(), nullptr);
    EXPECT_EQ(pm.GetDataDefinitionManager()->GetImageList(), nullptr);
    ASSERT_NE(pm.GetFileManager(), nullptr);
    EXPECT_EQ(pm.GetFileManager()->GetDataDefinitionManager(), pm.GetDataDefinitionManager());
    ASSERT_NE(pm.GetSimulationEngine(), nullptr);
    ASSERT_NE(pm.GetVerificationEngine(), nullptr);
    // The two engines differ in this flag even in a headless program: the main engine keeps its
    // interface updates on, the verification engine has them off.
    EXPECT_FALSE(pm.GetSimulationEngine()->Run().NoGUI);
    EXPECT_TRUE(pm.GetVerificationEngine()->Run().NoGUI);
    ASSERT_NE(pm.GetInputModule(), nullptr);
    EXPECT_EQ(pm.GetInputModule()->GetEngine(), pm.GetSimulationEngine());
    ASSERT_NE(pm.GetModelCodeRepository(), nullptr);
    ASSERT_NE(pm.GetClimateFileModule(), nullptr);
    // The system's own readers, asked in this order whether they open a file.
    const std::vector<TCustomFileModule*> modules{pm.GetSWATFileModule(), pm.GetSimpleFormatFileModule(),
                                                  pm.GetClimateFileModule(), pm.GetPredictorFileModule(),
                                                  pm.GetDairyModFileModule()};
    // Compares the order as well as the content, so a reader added or moved in the program manager
    // needs the same change in this list.
    EXPECT_EQ(pm.GetFileManager()->GetModuleList(), modules);
    for (TCustomFileModule* module : modules)
        EXPECT_NE(module, nullptr);
    // Without an SOI file every month of the ENSO store has no phase.
    ASSERT_NE(pm.GetENSOStorage(), nullptr);
    EXPECT_EQ(pm.GetENSOStorage()->GetState(1990, 5), 0);
    // Services of subsystems that were not handed over stay empty; there is no
    // recent-files list without a main window.
    EXPECT_EQ(pm.GetBatchProcessManager(), nullptr);
    EXPECT_EQ(pm.GetSensitivityAnalysisManager(), nullptr);
    EXPECT_EQ(pm.GetFileHistory(), nullptr);
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetCurrentAnalysisManager(), nullptr);
    EXPECT_EQ(pm.GetCalculationProgress(), 0);
    EXPECT_FALSE(pm.IsBusy());
    EXPECT_FALSE(pm.IsVerificationProjectCurrent());
    EXPECT_TRUE(capture.Reports().empty());
}

// The command-line batch builds the program manager without engine threads:
// a run asked of its engine never starts, nothing waits for it, and the
// manager shuts down at once.
TEST_F(ProgramManagerTest, WithoutEngineThreadsNothingRunsAndShutDownDoesNotWait)
{
    const QString example = QDir::cleanPath(QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk"));
    TProgramManagerOptions o = Headless();
    o.engineThreads = false;
    auto pm = std::make_unique<TProgramManager>(o);
    ASSERT_TRUE(pm->LoadFromFile(example, true));
    TQuillabyProject* project = pm->GetCurrentProject();
    ASSERT_NE(project, nullptr);
    TSimulationEngine* engine = pm->GetSimulationEngine();
    ASSERT_NE(engine, nullptr);
    engine->UpdateModelRuns({project->GetSimulation(0)}, false, false);
    // The wait has to return true although a run was just requested and no thread will take it up.
    // Zero completed passes then shows that the wait ended because nothing runs, not because the
    // run was finished.
    EXPECT_TRUE(engine->WaitUntilIdle(1000));
    EXPECT_EQ(engine->CompletedPasses(), 0u);
    // Accepts either no output object at all or one that is not valid; both mean that the
    // simulation has produced no results.
    EXPECT_FALSE(project->GetSimulation(0)->GetVeldranOutputObject() &&
                 project->GetSimulation(0)->GetVeldranOutputObject()->IsValid());
    const auto start = std::chrono::steady_clock::now();
    // The five seconds are a generous limit: the test is after a shutdown that hangs on an engine
    // without threads, not after exact timing.
    pm.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ProgramManagerTest, ProgramDirectoryIsTheCurrentDirectoryAtConstruction)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TProgramManagerOptions o = Headless();
    // With an empty program directory in the options the manager takes the process's current
    // directory instead.
    o.programDirectory.clear();
    auto pm = std::make_unique<TProgramManager>(o);
    // The old directory is restored before anything is checked. The manager must therefore have
    // stored the path while it was constructed; one that asked for the current directory later
    // would give the wrong folder here. Restoring it also keeps the later tests in this process
    // unaffected.
    QDir::setCurrent(before);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which gives two spellings of the same place.
    EXPECT_EQ(QFileInfo(pm->GetProgramDirectory()).canonicalFilePath(),
              QFileInfo(dir.path()).canonicalFilePath());
}

TEST_F(ProgramManagerTest, FailingCreatorIsReportedAndTheLaterOnesStillRun)
{
    MessageCapture capture;
    TProgramManagerOptions o = Headless();
    // Two creators throw, and they are reported by different routes: the sensitivity manager's
    // failure arrives as an error report, the predictor module's as a plain message text. The
    // creators that succeed show that neither exception stops the rest of the construction.
    o.sensitivityManager = []() -> std::unique_ptr<ISensitivityManager> { throw std::runtime_error("no"); };
    o.predictorFileModule = [](TFileManager*) -> std::unique_ptr<TCustomFileModule> {
        throw std::runtime_error("no");
    };
    o.analysisManager = [] { return std::unique_ptr<IAnalysisManager>(new FakeAnalysisManager); };
    o.reportManager = [] { return std::unique_ptr<IReportManager>(new FakeReportManager); };
    o.exportManager = [] { return std::unique_ptr<IExportManagerBase>(new FakeExportManager); };
    o.ensoStorage = [](const QString& f) { return std::unique_ptr<IENSOStorage>(new FakeENSO(f)); };
    TProgramManager pm(o);

    EXPECT_EQ(pm.GetSensitivityAnalysisManager(), nullptr);
    EXPECT_EQ(pm.GetPredictorFileModule(), nullptr);
    ASSERT_NE(pm.GetAnalysisManager(), nullptr);
    ASSERT_NE(pm.GetReportManager(), nullptr);
    ASSERT_NE(pm.GetENSOStorage(), nullptr);
    EXPECT_EQ(static_cast<FakeENSO*>(pm.GetENSOStorage())->file,
              dir.path() + "/Data - Climate/ENSO/SOIValues.txt");
    // The store has to be passed on to the analysis manager by the program manager; the two
    // creators know nothing of each other.
    EXPECT_EQ(static_cast<FakeAnalysisManager*>(pm.GetAnalysisManager())->enso, pm.GetENSOStorage());
    EXPECT_EQ(static_cast<FakeExportManager*>(pm.GetExportManager())->temp, dir.path() + "/Temp/");

    // Exactly one report: the predictor module's failure must not show up here as well as in its
    // own box.
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].GetCallingUnit(), "ProgramManager");
    EXPECT_EQ(capture.Reports()[0].GetCallingClass(), "TProgramManager");
    EXPECT_EQ(capture.Reports()[0].GetCallingFunction(), "_CreateSensitivityAnalysisManager");
    EXPECT_EQ(capture.Reports()[0].GetMessage(),
              "There was a serious error in the function _CreateSensitivityAnalysisManager");
    // The predictor module has its own error box.
    ASSERT_EQ(capture.Texts().size(), 1);
    EXPECT_TRUE(
        capture.Texts()[0].startsWith("There was an error creating the Predictor Model File Module."));
}

TEST_F(ProgramManagerTest, WithAMainWindowTheRecentFilesAndPicturesAreWired)
{
    FakeMainWindow window;
    TProgramManagerOptions o = Headless();
    o.mainWindow = &window;
    o.fileHistory = [] { return std::unique_ptr<IFileHistory>(new FakeHistory); };
    TProgramManager pm(o);
    EXPECT_NE(pm.GetFileHistory(), nullptr);
    EXPECT_EQ(pm.GetDataDefinitionManager()->GetImageList(), &window.images);
}

TEST_F(ProgramManagerTest, TheOwnRecentFilesListReadsTheUserSettings)
{
    FakeMainWindow window;
    QSettings settings(dir.filePath("user.ini"), QSettings::IniFormat);
    QStringList stored;
    // Nine paths are stored, one more than the limit of eight. The list keeps the front of the
    // stored order, so "site 1" to "site 8" remain and "site 9" is dropped.
    for (int i = 1; i <= 9; ++i)
        stored << dir.filePath(QStringLiteral("site %1.qyp").arg(i));
    settings.setValue("FileHistory/Data", JoinCommaText(stored));
    TProgramManagerOptions o = Headless();
    o.mainWindow = &window;
    o.settings = &settings;
    TProgramManager pm(o);
    ASSERT_NE(pm.GetFileHistory(), nullptr);
    TFileHistory* recent = pm.GetFileHistory()->GetRecentFiles();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetLimit(), 8);
    EXPECT_EQ(recent->GetList(), stored.mid(0, 8));
}

TEST_F(ProgramManagerTest, EngineSourcesLoadedFromTheCodeFolderMissingOnesSkipped)
{
    QDir(dir.path()).mkdir("Code");
    const QString sample = QString(QY_TEST_DATA) + "/engine_code/a_simulation.cpp";
    ASSERT_TRUE(QFile::copy(sample, dir.filePath("Code/VeldranSimulation.cpp")));
    ASSERT_TRUE(QFile::copy(QString(QY_TEST_DATA) + "/engine_code/b_tillage.cpp",
                            dir.filePath("Code/PesticideObject.cpp")));
    TModelCodeRepository expected;
    // The expected snippets come from the sample files directly, while the manager reads copies
    // under other names, so the comparison also needs the snippets to be independent of the file
    // name.
    expected.LoadSourceFile(sample);
    expected.LoadSourceFile(QString(QY_TEST_DATA) + "/engine_code/b_tillage.cpp");

    TProgramManager pm(Headless());
    EXPECT_TRUE(pm.GetModelCodeRepository()->GetSnippets().empty());
    pm.InitialiseFromSettings();
    // Without this check two empty lists would compare equal and the test would pass with nothing
    // loaded.
    ASSERT_FALSE(expected.GetSnippets().empty());
    EXPECT_EQ(pm.GetModelCodeRepository()->GetSnippets(), expected.GetSnippets());
}

TEST_F(ProgramManagerTest, ShutDownWritesSettingsAndReleasesSensitivityFirst)
{
    std::vector<QString> destroyed;
    // The global points at a local vector, so it is set back to null once the manager is gone;
    // fakes destroyed in a later test would otherwise write to a vector that no longer exists.
    g_destroyed = &destroyed;
    FakeReportManager* report = nullptr;
    {
        TProgramManagerOptions o = Headless();
        o.reportManager = [&] {
            report = new FakeReportManager;
            return std::unique_ptr<IReportManager>(report);
        };
        o.sensitivityManager = [] { return std::unique_ptr<ISensitivityManager>(new FakeSensitivityManager); };
        o.analysisManager = [] { return std::unique_ptr<IAnalysisManager>(new FakeAnalysisManager); };
        o.batchProcessManager = [] { return std::unique_ptr<IBatchProcessManager>(new FakeBatchManager); };
        auto pm = std::make_unique<TProgramManager>(o);
        // A project left open is removed while its services still exist.
        pm->SetNormalProject(std::make_unique<TQuillabyProject>(pm.get()));
        pm->SetCurrentProject(pm->GetNormalProject());
        // Shows that the file found afterwards was written by the shutdown and not by the
        // construction.
        ASSERT_FALSE(QFileInfo::exists(dir.filePath("QuillabyParameterLimits.ini")));
        pm.reset();
    }
    g_destroyed = nullptr;
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("QuillabyParameterLimits.ini")));
    // The sensitivity manager goes first; the others in the reverse order of
    // their creation (batch, ..., analysis, report).
    EXPECT_EQ(destroyed, (std::vector<QString>{"sensitivity", "report", "analysis", "batch"}));
}

