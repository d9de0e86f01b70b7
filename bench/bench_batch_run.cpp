// Batch throughput: 200 simulations of 30 years on the example climate
// record, run by one worker and by eight, writing yearly files of every
// simulation (one file per simulation). Reports simulations per second. The
// same with the example project's full-model simulations (irrigation from a
// ring tank, tillage, a pesticide, nitrate, phosphorus, a solute), repeated
// to 200.

#include "../tests/batch/BatchTemplates.h"
#include "../tests/templates/TemplateTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;
using namespace qy::test;

namespace {

// Both benchmarks must hand RunBatches exactly this many items: the rate is worked out from this
// constant, not from the length of the list.
constexpr int kSimulations = 200;

// Members are destroyed in reverse order, so the simulations go before the project they were made
// with, and the services go last. Keep that order when adding a member.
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
            // The simulations differ only in their index. All of them share one climate, one soil
            // and one crop template, so those must be made before this loop.
            auto sim = std::make_unique<TSimulationObject>(&project, nullptr);
            sim->SetIndex(i + 1);
            sim->GetStationPointer()->SetDataTemplate(climate);
            sim->GetSoilPointer()->SetDataTemplate(soil);
            sim->GetVegetationOption(0)->SetDataTemplate(crop);
            sim->GetEvaporationSourceNode()->SetSelectedIndex(1);
            // Both years are simulated: 1985 to 2014 inclusive makes the 30 years.
            for (auto [node, year] :
                 {std::pair{sim->GetStartYearNode(), 1985}, std::pair{sim->GetEndYearNode(), 2014}}) {
                node->SetText(QString::number(year));
                // The simulation is told of each new year by this explicit call, before its
                // climate period is asked for below.
                sim->OnParameterChange(node);
            }
            // Comes last, once the station and both years are in place.
            sim->GetLinks().EnsureClimateDataPeriod();
            sims.push_back(std::move(sim));
        }
    }

    TSoilDataTemplate* MakeSoil() { return MakeBatchSoil(project); }
    TLAIVegDataTemplate* MakeCrop() { return MakeBatchCrop(project); }
};

// Runs the batch once per iteration on as many workers as the benchmark's
// argument says, and counts simulations per second.
void RunBatches(benchmark::State& state, const TBatchRunSetup& setup, const std::vector<TBatchRunItem>& items)
{
    for (auto _ : state) {
        // Each iteration makes a new run from the same setup and items, so making and starting the
        // workers is timed along with the simulating.
        TBatchRun run(setup, items, {}, nullptr, false, static_cast<int>(state.range(0)));
        run.Start();
        // Waits for the workers to end; the outcome is read only after that.
        run.Join();
        if (!run.Succeeded())
            state.SkipWithError("the batch run failed");
    }
    // The library divides this total by the elapsed time, which is wall time here because the
    // cases are registered with UseRealTime. One iteration of 200 simulations that takes 4 s
    // reports 50 per second.
    state.counters["simulations_per_s"] = benchmark::Counter(
        static_cast<double>(kSimulations) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BatchThroughput(benchmark::State& state)
{
    // Built on the first call and kept for the second worker count, so both run the same
    // simulations and write to the same folder. The building happens outside the timed loop.
    static TBenchProject bench;
    TBatchRunSetup setup;
    setup.configurationName = QStringLiteral("Bench");
    setup.outputFolder = bench.out.path();
    setup.format.SetLayout(kBatchPerSimulation);
    setup.format.SetFileType(kBatchTxt);
    setup.format.SetTimeStep(kBatchYearly);
    setup.format.SetLongFileNames(false);
    // A code that the registry does not know is passed over without an error, and the run then
    // writes fewer outputs.
    for (int code : {1050, 1002, 1004, 1006, 1009, 2001, 4002, 4009})
        if (TTimeSeriesToolbox* d =
                FindTimeSeriesToolbox(*bench.project.registry.GetTimeSeriesOutputs(), code))
            setup.outputs.append(BatchOutputInfo(*d));
    std::vector<TBatchRunItem> items;
    for (auto& s : bench.sims)
        items.push_back(BindBatchRunItem(*s, BatchSimulationInfo(*s, false)));
    RunBatches(state, setup, items);
}

// The example project's "Full model" configuration: its simulations bound
// once and repeated, each repeat with its own number (its own output file).
struct TFullModelSet
{
    // Declared ahead of the program manager, which uses this folder as its program directory, so
    // that the folder is removed only after the manager is gone.
    QTemporaryDir dir;
    QTemporaryDir out;
    std::unique_ptr<TProgramManager> pm;
    TBatchRunSetup setup;
    std::vector<TBatchRunItem> items;
    // Empty when the set is ready to run. Otherwise it holds the reason the constructor stopped
    // early, and the items may be missing or too few, so test it before using them.
    QString problem;

    TFullModelSet()
    {
        // The project's batch configurations load as configurations.
        TProgramManagerOptions options;
        options.creators.batchConfiguration = BatchConfigurationMaker();
        options.programDirectory = dir.path();
        pm = std::make_unique<TProgramManager>(options);
        if (!pm->LoadFromFile(QStringLiteral(QY_SOURCE_DIR "/examples/champion/Champion.qyk"), true)) {
            problem = QStringLiteral("the example project could not be read");
            return;
        }
        TQuillabyProject* project = pm->GetCurrentProject();
        // Done before the simulation list is read just below.
        project->RebuildActiveSimulationLists();
        for (TSimulationObject* s : project->GetSimulationList())
            if (s)
                s->GetLinks().EnsureClimateDataPeriod();
        TBatchProcessObject* configuration = nullptr;
        TDataContainerTreeObject* folder = project->GetBatchConfigurationsFolder();
        // Without a folder the loop does not run, and the missing configuration is reported below.
        // The folder only gives the count; the configurations come from the template library by
        // the same index.
        for (int i = 0; folder && i < folder->GetChildCount(); ++i) {
            auto* c =
                dynamic_cast<TBatchProcessObject*>(project->GetTemplateLibrary().GetBatchConfiguration(i));
            // The search does not stop at a match, so with two configurations of this name the
            // later one is taken.
            if (c && c->GetName() == QStringLiteral("Full model"))
                configuration = c;
        }
        if (!configuration) {
            problem = QStringLiteral("the example has no full-model configuration");
            return;
        }
        // An empty selection has to end here, because the repeating loop below takes a remainder
        // by the number of simulations.
        if (!configuration->BuildSimulationList() || configuration->GetSelectedSimulationCount() == 0) {
            problem = QStringLiteral("none of the example's full-model simulations is ready to run (%1 are not)")
                          .arg(configuration->GetUnreadySimulations().size());
            return;
        }
        // Fills the whole setup first; the lines after it then replace the folder, layout and file
        // naming. Called later, it could overwrite them.
        configuration->FillRunSetup(setup, false);
        setup.outputFolder = out.path();
        setup.format.SetLayout(kBatchPerSimulation);
        setup.format.SetLongFileNames(false);
        const auto& simulations = configuration->GetSelectedSimulations();
        for (int i = 0; static_cast<int>(items.size()) < kSimulations; ++i) {
            // Goes round the selected simulations in turn. With three of them, items 0, 1 and 2
            // take each once, item 3 takes the first again, and item 199 takes the second (199 % 3
            // = 1).
            TSimulationObject& s = *simulations[static_cast<std::size_t>(i) % simulations.size()];
            TBatchSimulationInfo info = BatchSimulationInfo(s, false);
            info.id = i;
            items.push_back(BindBatchRunItem(s, info));
            // Tested after the item is added, so a failure leaves a short list, which the problem
            // text keeps from being run.
            if (!items.back().bound) {
                problem = QStringLiteral("a full-model simulation could not be bound");
                return;
            }
        }
    }
};

void BM_BatchThroughputFullModel(benchmark::State& state)
{
    static TFullModelSet set;
    // The set is kept between calls, so a failed load is reported for both worker counts without
    // being tried again.
    if (!set.problem.isEmpty()) {
        state.SkipWithError(set.problem.toStdString().c_str());
        return;
    }
    RunBatches(state, set.setup, set.items);
}

} // namespace

// One iteration is already a whole batch, so the count is fixed at one. Wall time is used because
// the work is done by the workers while the calling thread waits in Join, and that thread's own
// CPU time would miss it.
BENCHMARK(BM_BatchThroughput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BatchThroughputFullModel)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
