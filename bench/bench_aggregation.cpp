// Aggregation of a century of daily values into monthly and yearly totals:
// the path every chart, table and analysis of a climate record takes.

#include "DailyCentury.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {
using Century = qy::bench::DailyCentury;

void AggregateCentury(benchmark::State& state, int definitionIndex)
{
    QTemporaryDir dir;
    TDataDefinitionManager manager(dir.path());
    TDataDefinition* target = manager.GetDefinition(definitionIndex);
    Century series(manager.GetDailyDefinition());
    for (auto _ : state) {
        series.storage.GetData()->ResetDefinitionStamps();
        series.dates.ResetDefinitionStamps();
        series.storage.ApplyDefinition(target);
        benchmark::DoNotOptimize(series.storage.GetData()->GetCurrentValueList()->GetTotal());
    }
    state.SetItemsProcessed(state.iterations() * series.storage.GetData()->GetDefaultArraySize());
}
} // namespace

static void BM_AggregateCenturyMonthly(benchmark::State& state)
{
    AggregateCentury(state, 2);
}
static void BM_AggregateCenturyYearly(benchmark::State& state)
{
    AggregateCentury(state, 3);
}
BENCHMARK(BM_AggregateCenturyMonthly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AggregateCenturyYearly)->Unit(benchmark::kMicrosecond);
