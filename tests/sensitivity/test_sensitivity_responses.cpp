// The responses of sensitivity trials on the example project: every summary
// output that the set-up offers answers, and the base run's response is the
// simulation's own summary value as its report shows it.

#include "core/Toolbox.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationEngine.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityEngine.h"
#include "sensitivity/SensitivityManager.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {

// The example's maize simulation: every submodel, a pesticide and a ring tank.
constexpr int kFullModelMaize = 6;

QString Printed(double v)
{
    return QString::number(v, 'f', 4);
}

} // namespace

TEST(SensitivityResponses, EveryOfferedOutputAnswersWithTheSimulationsOwnSummary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    TProgramManagerOptions options;
    options.programDirectory = dir.path();
    options.settings = &settings;
    TProgramManager pm(options);
    ASSERT_TRUE(pm.LoadFromFile(QDir::cleanPath(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk")), false));
    ASSERT_TRUE(pm.GetSimulationEngine()->WaitUntilIdle(120000));
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    TSimulationObject* simulation = project->GetSimulationByID(kFullModelMaize);
    ASSERT_NE(simulation, nullptr);
    // The simulation run as the window runs it: its report holds its summaries.
    TSimulationEngine run;
    run.Run().NoGUI = true;
    run.Start();
    run.UpdateModelRuns({simulation}, false, false);
    ASSERT_TRUE(run.WaitUntilIdle(120000));
    ASSERT_TRUE(run.Loop().GetErrorList().empty());
    auto* report = dynamic_cast<TVeldranOutputObject*>(simulation->GetOutputObject());
    ASSERT_NE(report, nullptr);

    TSensitivityAnalysisManager manager(dir.path(), nullptr, 1);
    manager.SetProject(project);
    const std::vector<TCustomToolbox*> outputs = manager.CollectOutputParameters();
    ASSERT_EQ(outputs.size(), 85u);

    // The base run of a pass: the simulation bound without trial values.
    simulation->GetLinks().EnsureClimateDataPeriod();
    TSensitivityTrial trial;
    trial.inputs = BindTrialInputs(*simulation, {}).inputs;
    ASSERT_NE(trial.inputs, nullptr);
    TVELDRANSensitivityAnalysisEngine engine;
    QString error;
    ASSERT_TRUE(engine.RunTrial(trial, &error)) << error.toStdString();

    int compared = 0;
    for (const TCustomToolbox* output : outputs) {
        const QString key = output->GetKey();
        SCOPED_TRACE(key.toStdString());
        const std::optional<double> response =
            TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), key);
        EXPECT_TRUE(response.has_value());
        if (!response)
            continue;
        // Where the report shows a value, the response is that value as printed.
        TCustomTreeObject* node = report->FindReportObject(output);
        double shown = kEngineMissing;
        if (auto* real = dynamic_cast<TOptValueTreeObject<double>*>(node))
            shown = real->GetValue();
        else if (auto* whole = dynamic_cast<TOptValueTreeObject<int>*>(node))
            shown = whole->GetValue();
        if (shown == kEngineMissing)
            continue;
        EXPECT_EQ(Printed(*response), Printed(shown));
        ++compared;
    }
    // The window's report shows every summary of the run (the shares of
    // inflow and the cover figures too) but keeps the crops' and pesticides'
    // values in their own holders; the 63 others are compared above, the
    // first crop's and pesticide's here.
    EXPECT_EQ(compared, 63);
    auto response = [&engine](const char* key) {
        return Printed(
            TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QLatin1String(key)).value_or(-1));
    };
    ASSERT_NE(report->GetCropSummary(0), nullptr);
    ASSERT_NE(report->GetPesticideSummary(0), nullptr);
    EXPECT_EQ(response("AvgYieldPerYear"), Printed(report->GetCropSummary(0)->GetValue("AvgYieldPerYear")));
    EXPECT_EQ(response("CropsHarvest"), Printed(report->GetCropSummary(0)->GetValue("CropsHarvest")));
    EXPECT_EQ(response("AvgPestLoadTot"), Printed(report->GetPesticideSummary(0)->GetValue("AvgPestLoadTot")));
    EXPECT_EQ(response("ProductApplic"), Printed(report->GetPesticideSummary(0)->GetValue("ProductApplic")));
    // Years of 365 days, as the summaries count them.
    EXPECT_EQ(
        Printed(*TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QStringLiteral("Rainfall"))),
        Printed(engine.Loop().SumRainfall / (engine.Loop().number_of_days_in_simulation / 365.0)));
}
