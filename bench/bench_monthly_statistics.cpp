// Monthly statistics of a century of daily values: the daily series is
// aggregated to monthly totals, then each calendar month's maximum, minimum,
// mean and percentiles are computed, as the monthly-statistics view does on
// every refresh.

#include "analyses/MonthlyStatistics.h"
#include "DailyCentury.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

static void BM_MonthlyStatisticsOfACentury(benchmark::State& state)
{
    QTemporaryDir dir;
    TDataDefinitionManager manager(dir.path());
    bench::DailyCentury series(manager.GetDailyDefinition());
    TDataDefinition* monthly = manager.GetDefinition(2);
    double check = 0;
    for (auto _ : state) {
        series.storage.GetData()->ResetDefinitionStamps();
        series.dates.ResetDefinitionStamps();
        series.storage.ApplyDefinition(monthly);
        const TAdvChartValueList* values = series.storage.GetData()->GetCurrentValueList();
        const TAdvChartValueList* dates = series.dates.GetCurrentValueList();
        const TMonthlyStatistics stats = ComputeMonthlyStatistics(values->Data(), values->Count(), dates->Data()[0],
                                                                  dates->Data()[dates->Count() - 1], ptDay);
        check += stats.median[0];
    }
    benchmark::DoNotOptimize(check);
    state.SetItemsProcessed(state.iterations() * series.storage.GetData()->GetDefaultArraySize());
}
BENCHMARK(BM_MonthlyStatisticsOfACentury)->Unit(benchmark::kMicrosecond);
