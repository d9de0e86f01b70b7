// Reading a project file and closing the project again, as the command
// does before and after a batch: the example project with its simulations
// repeated to 2,000 and 20,000 (QY_BENCH_SIMULATIONS adds counts). Reading is
// linear in the number of simulations: the second figure is about ten times
// the first. The process's peak memory is reported with each figure.

#include "BenchProjects.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace qy;

namespace {

// The example's folder copied once, with a project of each size beside it.
struct TLargeProjects
{
    bench::TLargeProjectFolder folder;
    std::unique_ptr<TProgramManager> pm;

    TLargeProjects()
    {
        TProgramManagerOptions options;
        options.programDirectory = folder.Path();
        pm = std::make_unique<TProgramManager>(options);
    }
    QString Project(int count) { return folder.Project(count); }
};

TLargeProjects& Projects()
{
    static TLargeProjects projects;
    return projects;
}

void BM_ProjectLoad(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString path = Projects().Project(count);
    if (path.isEmpty()) {
        state.SkipWithError("the example project could not be enlarged");
        return;
    }
    for (auto _ : state) {
        auto project = std::make_unique<TQuillabyProject>(Projects().pm.get());
        if (!project->LoadFromFile(nullptr, path, true) || project->GetSimulationCount() != count) {
            state.SkipWithError("the enlarged project did not load whole");
            return;
        }
        state.PauseTiming();
        state.counters["peak_MiB"] = bench::PeakMiB();
        state.ResumeTiming();
        project.reset(); // closing belongs to it: the command closes what it opened
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ProjectLoad)->Apply(bench::LargeProjectCounts)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
