#pragma once
// A century of daily values (1901-2000, dated at each day's last
// millisecond) with weekly storms and a missing day every 97 days: the
// series the aggregation and statistics benchmarks work on.

#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesStorage.h"

namespace qy::bench {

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
            v[i] = (i % 7 == 0) ? 12.5 : (i % 97 == 0 ? -32768 : 0.3 * (i % 5));
        }
        storage.SetDefinition(daily);
    }
};

} // namespace qy::bench
