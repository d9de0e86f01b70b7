// Aggregation of a century of daily values into monthly and yearly totals:
// the path every chart, table and analysis of a climate record takes.

#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesStorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {
struct Century : ITimeSeriesOwner
{
    TDateArrayObject dates{nullptr, QStringLiteral("Date")};
    TTeeTimeSeriesStorageObject storage{this};
    TDateArrayObject* GetDates() override { return &dates; }

    explicit Century(TDataDefinition* daily)
    {
        const double first = period::DayNumber(1901, 1, 1) + 86399999.0 / 86400000.0;
        const double last = period::DayNumber(2000, 12, 31) + 86399999.0 / 86400000.0;
        const int n = static_cast<int>(last - first) + 1;
        dates.SetDefaultArraySize(n);
        storage.GetData()->SetDefaultArraySize(n);
        double* d = dates.GetFirstValueList()->Data();
        double* v = storage.GetData()->GetFirstValueList()->Data();
        for (int i = 0; i < n; ++i) {
            d[i] = first + i;
            v[i] = (i % 7 == 0) ? 12.5 : (i % 97 == 0 ? -32768 : 0.3 * (i % 5));
        }
        storage.SetDefinition(daily);
    }
};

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
