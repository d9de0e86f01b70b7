// Batch throughput: 200 simulations of 30 years on the example climate
// record, run by one worker and by eight, writing yearly files of every
// simulation (one file per simulation). Reports simulations per second.

#include "../tests/batch/BatchTemplates.h"
#include "../tests/templates/TemplateTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "registry/ParameterRegistry.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;
using namespace qy::test;

namespace {

constexpr int kSimulations = 200;

struct TBenchProject
{
    TServicesScope services;
    TTestProject project;
    QTemporaryDir out;
    std::vector<std::unique_ptr<TSimulationObject>> sims;
    TTimeSeriesDataTemplate* climate = nullptr;
    TSoilDataTemplate* soil = nullptr;
    TLAIVegDataTemplate* crop = nullptr;

    TBenchProject()
    {
        climate = new TTimeSeriesDataTemplate(&project, project.climate);
        climate->SetName(QStringLiteral("Champion"));
        climate->SetDataFilePath(ChampionPath());
        soil = MakeSoil();
        crop = MakeCrop();
        for (int i = 0; i < kSimulations; ++i) {
            auto sim = std::make_unique<TSimulationObject>(&project, nullptr);
            sim->SetIndex(i + 1);
            sim->GetStationPointer()->SetDataTemplate(climate);
            sim->GetSoilPointer()->SetDataTemplate(soil);
            sim->GetVegetationOption(0)->SetDataTemplate(crop);
            sim->GetEvaporationSourceNode()->SetSelectedIndex(1);
            for (auto [node, year] :
                 {std::pair{sim->GetStartYearNode(), 1985}, std::pair{sim->GetEndYearNode(), 2014}}) {
                node->SetText(QString::number(year));
                sim->OnParameterChange(node);
            }
            sim->EnsureClimateDataPeriod();
            sims.push_back(std::move(sim));
        }
    }

    TSoilDataTemplate* MakeSoil() { return MakeBatchSoil(project); }
    TLAIVegDataTemplate* MakeCrop() { return MakeBatchCrop(project); }
};

void BM_BatchThroughput(benchmark::State& state)
{
    static TBenchProject bench;
    TBatchRunSetup setup;
    setup.configurationName = QStringLiteral("Bench");
    setup.outputFolder = bench.out.path();
    setup.format.SetLayout(kBatchPerSimulation);
    setup.format.SetFileType(kBatchTxt);
    setup.format.SetTimeStep(kBatchYearly);
    setup.format.SetLongFileNames(false);
    for (int code : {1050, 1002, 1004, 1006, 1009, 2001, 4002, 4009})
        if (TTimeSeriesToolbox* d =
                FindTimeSeriesToolbox(*bench.project.registry.GetTimeSeriesOutputs(), code))
            setup.outputs.append(BatchOutputInfo(*d));
    std::vector<TBatchRunItem> items;
    for (auto& s : bench.sims)
        items.push_back(BindBatchRunItem(*s, BatchSimulationInfo(*s, false)));
    for (auto _ : state) {
        TBatchRun run(setup, items, {}, nullptr, false, static_cast<int>(state.range(0)));
        run.Start();
        run.Join();
        if (!run.Succeeded())
            state.SkipWithError("the batch run failed");
    }
    state.counters["simulations_per_s"] = benchmark::Counter(
        static_cast<double>(kSimulations) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BatchThroughput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
