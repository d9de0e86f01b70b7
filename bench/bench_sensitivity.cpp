// Sensitivity throughput: a combined analysis of three parameters, 5 x 5 x 5
// trials of 30 years on the example climate record, run by one worker and
// by eight. Reports trials per second.

#include "../tests/sensitivity/SensitivityRunSupport.h"

#include <benchmark/benchmark.h>

using namespace qy;
using namespace qy::test;

namespace {

constexpr int kTrials = 125;

void BM_SensitivityThroughput(benchmark::State& state)
{
    static TSensitivityRunProject bench;
    TSensitivityAnalysisManager manager(bench.dir.path(), nullptr, static_cast<int>(state.range(0)));
    std::unique_ptr<TSensitivityAnalysisObject> analysis = bench.MakeAnalysis(
        manager, {QStringLiteral("Runoff"), QStringLiteral("Drainage"), QStringLiteral("Transpiration")});
    for (auto _ : state) {
        manager.StartAnalysis(analysis.get());
        if (!manager.GetEngine()->WaitUntilIdle(-1) || !manager.GetEngine()->GetLastFailure().isEmpty())
            state.SkipWithError("the sensitivity pass failed");
    }
    state.counters["trials_per_s"] =
        benchmark::Counter(static_cast<double>(kTrials) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SensitivityThroughput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
