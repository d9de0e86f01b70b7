// Monthly statistics of a century of daily values: the daily series is
// aggregated to monthly totals, then each calendar month's maximum, minimum,
// mean and percentiles are computed, as the monthly-statistics view does on
// every refresh.

#include "analyses/MonthlyStatistics.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesStorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {
struct DailyCentury : ITimeSeriesOwner
{
    TDateArrayObject dates{nullptr, QStringLiteral("Date")};
    TTeeTimeSeriesStorageObject storage{this};
    TDateArrayObject* GetDates() override { return &dates; }

    explicit DailyCentury(TDataDefinition* daily)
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
            v[i] = (i % 7 == 0) ? 12.5 : (i % 97 == 0 ? -32768 : 0.3 * (i % 5) + 0.01 * (i % 31));
        }
        storage.SetDefinition(daily);
    }
};
} // namespace

static void BM_MonthlyStatisticsOfACentury(benchmark::State& state)
{
    QTemporaryDir dir;
    TDataDefinitionManager manager(dir.path());
    DailyCentury series(manager.GetDailyDefinition());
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
