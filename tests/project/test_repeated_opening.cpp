// Opening, running and closing the example again and again in one process
// leaves nothing behind: every object made for a project, its outputs and
// its runs goes when the project is closed, and the services go with the
// program manager.

#include "ProjectTestSupport.h"

#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "project/SimulationTreeRules.h"

#include <QDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QY_LEAK_CHECKED 1
#endif

using namespace qy;
using namespace qy::test;

namespace {

// The leak checker sees every block of the hundred rounds; the plain build
// runs fewer rounds, which only show that the rounds work.
#ifdef QY_LEAK_CHECKED
constexpr int kRounds = 100;
#else
constexpr int kRounds = 20;
#endif

class RepeatedOpeningTest : public ProgramFolderTest
{
};

} // namespace

TEST_F(RepeatedOpeningTest, OpeningRunningAndClosingTheExampleAgainAndAgainLeaksNothing)
{
    const QString example = QDir::cleanPath(QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk"));
    {
        TProgramManager pm(Headless());
        TSimulationEngine* engine = pm.GetSimulationEngine();
        ASSERT_NE(engine, nullptr);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            const auto passes = engine->CompletedPasses();
            ASSERT_TRUE(pm.LoadFromFile(example, false));
            TQuillabyProject* project = pm.GetCurrentProject();
            ASSERT_NE(project, nullptr);
            // One simulation runs on the program's engine, as after a click on
            // its row: every round builds and frees a whole run and its outputs.
            ASSERT_GT(project->GetSimulationCount(), 0);
            MakeOnlySimulationActive(*project, *project->GetSimulation(round % project->GetSimulationCount()));
            project->RebuildActiveSimulationLists();
            ASSERT_FALSE(project->GetSimulationsToRun().empty());
            pm.UpdateModelRuns();
            ASSERT_TRUE(engine->WaitUntilIdle(120000));
            EXPECT_GT(engine->CompletedPasses(), passes);
            pm.RemoveNormalProject();
            ASSERT_EQ(pm.GetCurrentProject(), nullptr);
        }
    }
#ifdef QY_LEAK_CHECKED
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak report above lists what was left";
#endif
}
