// The current report of the example project (four thirty-year simulations
// run once beforehand): building its document from the project and the
// output objects, and transforming it with the shipped style sheet into
// HTML. Should stay well under 100 ms a report.

#include "engine/VeldranSimulation.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "reports/ReportManager.h"
#include "templates/SimulationObject.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qy;

namespace {

struct TExampleReport
{
    QTemporaryDir dir;
    std::unique_ptr<TProgramManager> pm;
    std::unique_ptr<TReportManager> manager;
    bool ready = false;

    TExampleReport()
    {
        TProgramManagerOptions options;
        options.programDirectory = dir.path();
        pm = std::make_unique<TProgramManager>(options);
        if (!pm->LoadFromFile(QStringLiteral(QY_SOURCE_DIR "/examples/champion/Champion.qyk"), false))
            return;
        TQuillabyProject* project = pm->GetCurrentProject();
        project->RebuildActiveSimulationLists();
        const auto& toRun = project->GetSimulationsToRun();
        TVELDRANSimulation engine;
        engine.SetSimulationList(std::vector<ISimulationSource*>(toRun.begin(), toRun.end()));
        if (!engine.RunSimulations())
            return;
        manager = std::make_unique<TReportManager>(dir.path(), pm.get());
        manager->GetXMLTransformer()->SetXSLFilename(QStringLiteral(QY_SOURCE_DIR "/Reports/Current Report.xslt"));
        ready = true;
    }
};

TExampleReport& Example()
{
    static TExampleReport example;
    return example;
}

void BM_CurrentReportOfTheExampleProject(benchmark::State& state)
{
    TExampleReport& example = Example();
    if (!example.ready) {
        state.SkipWithError("the example project could not be run");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        example.manager->GenerateCurrentReport();
        const QByteArray html = example.manager->GetXMLTransformer()->Transform();
        bytes = html.size();
        benchmark::DoNotOptimize(html.constData());
    }
    state.counters["html_bytes"] = double(bytes);
}
BENCHMARK(BM_CurrentReportOfTheExampleProject)->Unit(benchmark::kMillisecond);

} // namespace
