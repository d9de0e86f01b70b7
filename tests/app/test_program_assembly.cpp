// The program as each road assembles it: the services of the later
// subsystems, the hooks that differ between the roads, and a caller's own
// configuration over the assembled options.

#include "project/ProjectTestSupport.h"

#include "analyses/AnalysisManager.h"
#include "app/ProgramAssembly.h"
#include "batch/BatchProcessManager.h"
#include "core/ApplicationObject.h"
#include "core/FileHistory.h"
#include "core/Formats.h"
#include "data/DataDefinition.h"
#include "reports/ReportManager.h"
#include "sensitivity/SensitivityManager.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

struct TestWindow : IMainWindow
{
    void* GetFormatImages() override { return &images; }
    int images = 0;
};

class ProgramAssemblyTest : public ProgramFolderTest
{
protected:
    // The creators are process-wide: each test starts without them and
    // leaves them as it found them.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetBatchConfigurationCreator(nullptr);
        SetSensitivityAnalysisCreator(nullptr);
        SetSensitivitySetupRecordCreator(nullptr);
    }
    void TearDown() override
    {
        SetBatchConfigurationCreator(m_batchCreator);
        SetSensitivityAnalysisCreator(m_analysisCreator);
        SetSensitivitySetupRecordCreator(m_setupCreator);
    }
    TProgramAssembly Assembly(TProgramRoad road)
    {
        TProgramAssembly a;
        a.road = road;
        a.programDirectory = dir.path();
        a.settings = settings.get();
        return a;
    }

private:
    TBatchConfigurationCreator m_batchCreator = BatchConfigurationCreator();
    TProjectEntryCreator m_analysisCreator = SensitivityAnalysisCreator();
    TSetupRecordCreator m_setupCreator = SensitivitySetupRecordCreator();
};

} // namespace

TEST_F(ProgramAssemblyTest, EachRoadBuildsItsServices)
{
    struct Case
    {
        const char* name;
        TProgramRoad road;
        bool windowPages; // the sensitivity analyses (and their thread) and the analyses
    };
    for (const Case& c : {Case{"windowed", TProgramRoad::Windowed, true},
                          Case{"command-line batch", TProgramRoad::CommandLineBatch, false}}) {
        SCOPED_TRACE(c.name);
        SetSensitivityAnalysisCreator(nullptr);
        SetSensitivitySetupRecordCreator(nullptr);
        const TProgramManagerOptions options = AssembleProgramOptions(Assembly(c.road));
        // The command-line batch's workers run every simulation: the program's
        // own engines get no thread there.
        EXPECT_EQ(options.engineThreads, c.windowPages);
        EXPECT_TRUE(BatchConfigurationCreator());
        EXPECT_EQ(static_cast<bool>(SensitivityAnalysisCreator()), c.windowPages);
        EXPECT_EQ(static_cast<bool>(SensitivitySetupRecordCreator()), c.windowPages);
        {
            TProgramManager pm(options);
            EXPECT_EQ(pm.GetProgramDirectory(), dir.path());
            // Reports are a window's page: the command line builds no report manager.
            EXPECT_EQ(dynamic_cast<TReportManager*>(pm.GetReportManager()) != nullptr, c.windowPages);
            EXPECT_NE(dynamic_cast<TBatchProcessManager*>(pm.GetBatchProcessManager()), nullptr);
            auto* sensitivity = dynamic_cast<TSensitivityAnalysisManager*>(pm.GetSensitivityAnalysisManager());
            EXPECT_EQ(sensitivity != nullptr, c.windowPages);
            EXPECT_EQ(TSensitivityAnalysisManager::Active(), sensitivity);
            EXPECT_EQ(dynamic_cast<TAnalysisManager*>(pm.GetAnalysisManager()) != nullptr, c.windowPages);
            EXPECT_EQ(pm.GetMainWindow(), nullptr);
        }
        EXPECT_EQ(TSensitivityAnalysisManager::Active(), nullptr);
    }
}

TEST_F(ProgramAssemblyTest, TheMainWindowAndTheUserSettingsReachTheProgram)
{
    QStringList stored{dir.filePath("site 1.qyp"), dir.filePath("site 2.qyp")};
    settings->setValue("FileHistory/Data", JoinCommaText(stored));
    TestWindow window;
    TProgramAssembly assembly = Assembly(TProgramRoad::Windowed);
    assembly.mainWindow = &window;
    TProgramManager pm(AssembleProgramOptions(assembly));
    EXPECT_EQ(pm.GetMainWindow(), &window);
    EXPECT_EQ(pm.GetDataDefinitionManager()->GetImageList(), &window.images);
    ASSERT_NE(pm.GetFileHistory(), nullptr);
    ASSERT_NE(pm.GetFileHistory()->GetRecentFiles(), nullptr);
    EXPECT_EQ(pm.GetFileHistory()->GetRecentFiles()->GetList(), stored);
}

TEST_F(ProgramAssemblyTest, TheCallersConfigurationComesLastAndStands)
{
    TProgramAssembly assembly = Assembly(TProgramRoad::Windowed);
    bool called = false;
    assembly.configure = [&called](TProgramManagerOptions& o) {
        called = true;
        // Every assembled service is there to be replaced or taken away.
        EXPECT_TRUE(o.reportManager);
        EXPECT_TRUE(o.batchProcessManager);
        o.reportManager = {};
        o.analysisManager = [] { return std::unique_ptr<IAnalysisManager>(new TAnalysisManager({}, {})); };
    };
    TProgramManager pm(AssembleProgramOptions(assembly));
    EXPECT_TRUE(called);
    EXPECT_EQ(pm.GetReportManager(), nullptr);
    EXPECT_NE(dynamic_cast<TAnalysisManager*>(pm.GetAnalysisManager()), nullptr);
    EXPECT_NE(pm.GetBatchProcessManager(), nullptr);
}

TEST_F(ProgramAssemblyTest, TheInstalledAssemblyIsBuiltOnTheProgramManagersFirstUse)
{
    int configured = 0;
    TProgramAssembly assembly = Assembly(TProgramRoad::CommandLineBatch);
    assembly.configure = [&configured](TProgramManagerOptions&) { ++configured; };
    InstallProgramAssembly(assembly);
    // The options are assembled once, when installed.
    EXPECT_EQ(configured, 1);
    TProgramManager* program = GetProgramManager();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetProgramManager(), program);
    EXPECT_EQ(program->GetProgramDirectory(), dir.path());
    EXPECT_NE(dynamic_cast<TBatchProcessManager*>(program->GetBatchProcessManager()), nullptr);
    DestroyApplicationObject();
    SetApplicationObjectFactory(nullptr);
    EXPECT_EQ(configured, 1);
}
