// Results that are current are not made again: after a run the simulations
// it completed are no longer modified, so a later UpdateOutput runs only the
// simulations that a change reached since.

#include "ProjectTestSupport.h"

#include "core/ValueTreeObjects.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk");

class CurrentResultsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        pm = std::make_unique<TProgramManager>(Headless());
        ASSERT_TRUE(pm->LoadFromFile(QDir::cleanPath(kExample), false));
        ASSERT_NE(Project(), nullptr);
        // The first update runs every active simulation.
        pm->UpdateOutput();
        ASSERT_TRUE(Engine().WaitUntilIdle(300000));
    }
    TQuillabyProject* Project() const { return pm->GetCurrentProject(); }
    TSimulationEngine& Engine() const { return *pm->GetSimulationEngine(); }
    // UpdateOutput, as every change ends, and the number of simulations its pass ran.
    std::uint64_t RunsOfUpdateOutput()
    {
        const std::uint64_t runs = Engine().SimulationRunsBegun();
        const std::uint64_t passes = Engine().CompletedPasses();
        pm->UpdateOutput();
        EXPECT_TRUE(Engine().WaitUntilIdle(300000));
        EXPECT_GT(Engine().CompletedPasses(), passes) << "UpdateOutput started a pass";
        return Engine().SimulationRunsBegun() - runs;
    }
    std::unique_ptr<TProgramManager> pm;
};

TEST_F(CurrentResultsTest, ASecondUpdateRunsNothingAndATemplateEditRunsOnlyTheSimulationsLinkedToIt)
{
    const std::vector<TSimulationObject*>& active = Project()->GetSimulationsToRun();
    ASSERT_EQ(active.size(), 8u);
    EXPECT_GE(Engine().SimulationRunsBegun(), active.size());
    for (TSimulationObject* s : active) {
        EXPECT_FALSE(s->GetModified()) << s->GetDescriptiveName().toStdString() << ": the run made it current";
        EXPECT_NE(s->GetOutputObject(), nullptr);
    }

    EXPECT_EQ(RunsOfUpdateOutput(), 0u) << "nothing changed";

    // The user types a new curve number into the clay soil.
    TSoilDataTemplate* clay = nullptr;
    for (TSimulationObject* s : active)
        if (s->GetSoilTemplate() && s->GetSoilTemplate()->GetName() == QStringLiteral("Clay"))
            clay = s->GetSoilTemplate();
    ASSERT_NE(clay, nullptr);
    std::set<TSimulationObject*> onClay;
    for (TSimulationObject* s : active)
        if (s->IsLinkedToTemplate(clay))
            onClay.insert(s);
    ASSERT_GT(onClay.size(), 0u);
    ASSERT_LT(onClay.size(), active.size());
    const std::uint64_t before = Engine().SimulationRunsBegun();
    ASSERT_TRUE(clay->GetRunoffCurveNumberNode()->AcceptEditedText(QStringLiteral("75"), 1));
    // The edit's own UpdateOutput starts the pass.
    ASSERT_TRUE(Engine().WaitUntilIdle(300000));
    EXPECT_EQ(Engine().SimulationRunsBegun() - before, onClay.size());
    for (TSimulationObject* s : active)
        EXPECT_FALSE(s->GetModified()) << s->GetDescriptiveName().toStdString();

    EXPECT_EQ(RunsOfUpdateOutput(), 0u) << "the edited ones are current again";
}

} // namespace
