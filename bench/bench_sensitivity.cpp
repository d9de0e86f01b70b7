// Sensitivity throughput: a combined analysis of three parameters, 5 x 5 x 5
// trials of 30 years on the example climate record, run by one worker, by
// eight and by fifteen. Reports trials per second. The equal-work ceiling
// runs the same trials, bound beforehand, on as many threads that share
// nothing but the queue: a pass's trials per second over the ceiling's at
// the same count is the share of the machine the pass gets.

#include "../tests/sensitivity/SensitivityRunSupport.h"

#include "sensitivity/SensitivityEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

constexpr int kTrials = 125;
const std::vector<QString> kOutputs = {QStringLiteral("Runoff"), QStringLiteral("Drainage"),
                                       QStringLiteral("Transpiration")};

TSensitivityRunProject& Project()
{
    static TSensitivityRunProject project;
    return project;
}

void BM_SensitivityThroughput(benchmark::State& state)
{
    TSensitivityRunProject& bench = Project();
    TSensitivityAnalysisManager manager(bench.dir.path(), nullptr, static_cast<int>(state.range(0)));
    std::unique_ptr<TSensitivityAnalysisObject> analysis = bench.MakeAnalysis(manager, kOutputs);
    for (auto _ : state) {
        manager.StartAnalysis(analysis.get());
        if (!manager.GetEngine()->WaitUntilIdle(-1) || !manager.GetEngine()->GetLastFailure().isEmpty())
            state.SkipWithError("the sensitivity pass failed");
    }
    state.counters["trials_per_s"] =
        benchmark::Counter(static_cast<double>(kTrials) * state.iterations(), benchmark::Counter::kIsRate);
}

// The base run and the 125 combinations of a pass, bound once, run by the
// threads in turn from one counter.
void BM_SensitivityCeiling(benchmark::State& state)
{
    TSensitivityRunProject& bench = Project();
    TSensitivityAnalysisManager manager(bench.dir.path(), nullptr, 1);
    std::unique_ptr<TSensitivityAnalysisObject> analysis = bench.MakeAnalysis(manager, kOutputs);
    if (!analysis->PrepareRun()) {
        state.SkipWithError("the analysis could not be prepared");
        return;
    }
    std::vector<TSensitivityTrial> trials{analysis->MakeTrial(-1, -1, -1)};
    for (const std::array<int, 3>& s : analysis->RunSteps())
        trials.push_back(analysis->MakeTrial(s[0], s[1], s[2]));
    for (TSensitivityTrial& trial : trials)
        analysis->BindTrial(trial);
    const int threads = static_cast<int>(state.range(0));
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                TVELDRANSensitivityAnalysisEngine engine;
                TTrialResponses responses;
                for (int i = next++; i < static_cast<int>(trials.size()); i = next++)
                    if (!analysis->RunTrial(trials[static_cast<std::size_t>(i)], engine, responses))
                        failed = true;
            });
        for (std::thread& t : pool)
            t.join();
    }
    if (failed)
        state.SkipWithError("a trial failed");
    state.counters["trials_per_s"] =
        benchmark::Counter(static_cast<double>(kTrials) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SensitivityThroughput)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SensitivityCeiling)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
