#pragma once
// The example project opened and run once with no window, with the runoff
// and the rainfall of each of its simulations kept, for the analyses' tests;
// and the test suite that opens it once for all its tests.

#include "analyses/AnalysisManager.h"
#include "data/DataDefinition.h"
#include "engine/SimulationEngine.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qy::testing {

class ExampleRuns
{
public:
    // Opens and runs the example; false (with a test failure) when it cannot.
    bool Open()
    {
        folder = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<QSettings>(folder->filePath("user.ini"), QSettings::IniFormat);
        TProgramManagerOptions o;
        o.programDirectory = folder->path();
        o.settings = settings.get();
        pm = std::make_unique<TProgramManager>(o);
        if (!pm->LoadFromFile(QDir::cleanPath(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk")), false)) {
            ADD_FAILURE() << "the example does not open";
            return false;
        }
        TQuillabyProject* project = pm->GetCurrentProject();
        if (!project) {
            ADD_FAILURE() << "no project";
            return false;
        }
        pm->UpdateOutput();
        if (!pm->GetSimulationEngine()->WaitUntilIdle(300000)) {
            ADD_FAILURE() << "the first run did not end";
            return false;
        }
        for (TSimulationObject* s : project->GetSimulationsToRun())
            if (TVeldranOutputObject* output = s->GetVeldranOutputObject()) {
                output->SelectSeries(output->GetRunoff());
                output->SelectSeries(output->GetRainfall());
            }
        pm->UpdateOutput();
        if (!pm->GetSimulationEngine()->WaitUntilIdle(300000)) {
            ADD_FAILURE() << "the second run did not end";
            return false;
        }
        for (TSimulationObject* s : project->GetSimulationsToRun())
            if (TVeldranOutputObject* output = s->GetVeldranOutputObject()) {
                runoff.push_back(output->GetRunoff());
                rainfall.push_back(output->GetRainfall());
                outputs.push_back(output);
            }
        return true;
    }
    void Close()
    {
        runoff.clear();
        rainfall.clear();
        outputs.clear();
        pm.reset();
        settings.reset();
        folder.reset();
    }
    TDataDefinition* Step(int periodType) const
    {
        return pm->GetDataDefinitionManager()->FindDefinitionByPeriod(periodType);
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<TProgramManager> pm;
    TSeriesList runoff;
    TSeriesList rainfall;
    std::vector<TVeldranOutputObject*> outputs;
};

// A suite over the example's eight runs, opened for its first test and
// closed after its last.
class ExampleRunsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        runs = std::make_unique<ExampleRuns>();
        ASSERT_TRUE(runs->Open());
        ASSERT_EQ(runs->runoff.size(), 8u);
        ASSERT_EQ(runs->rainfall.size(), 8u);
    }
    static void TearDownTestSuite()
    {
        runs->Close();
        runs.reset();
    }
    static TQuillabyProject* Project() { return runs->pm->GetCurrentProject(); }

    inline static std::unique_ptr<ExampleRuns> runs;
};

} // namespace qy::testing
