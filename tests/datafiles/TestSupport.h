#pragma once
// Helpers shared by the data tests: a reporter that records what it is told,
// and a stand-alone series (date column, storage) for aggregation tests.

#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesStorage.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qy::test {

// Makes `bytes` the whole of the file at `path`.
inline void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

class TRecordingReporter : public IErrorReporter, public INotifier
{
public:
    void ShowMessage(TMessageKind kind, const QString& text) override
    {
        messages.append(text);
        kinds.append(kind);
    }
    TErrorChoice Report(const TErrorReport& report) override
    {
        reports.append(report.GetMessage());
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { messages.append(text); }

    QStringList reports;
    QStringList messages;
    QList<TMessageKind> kinds;
};

// Installs a recording reporter for the lifetime of the object.
class TReporterScope
{
public:
    TReporterScope() : reporter(std::make_shared<TRecordingReporter>())
    {
        SetErrorReporter(reporter);
        SetNotifier(reporter);
    }
    ~TReporterScope()
    {
        SetErrorReporter(nullptr);
        SetNotifier(nullptr);
    }
    std::shared_ptr<TRecordingReporter> reporter;
};

inline double EndOfDay(int y, int m, int d)
{
    return period::DayNumber(y, m, d) + 86399999.0 / 86400000.0;
}

// A series of its own: the date column and a storage of the created class.
struct TStandaloneSeries : ITimeSeriesOwner
{
    TDateArrayObject dates{nullptr, QStringLiteral("Date")};
    TTeeTimeSeriesStorageObject storage{this};

    TDateArrayObject* GetDates() override { return &dates; }

    // Daily values from `first` (a date-time), one day apart.
    void FillDaily(TDataDefinition* rawDefinition, double first, const std::vector<double>& values)
    {
        const int n = static_cast<int>(values.size());
        dates.SetDefaultArraySize(n);
        storage.GetData()->SetDefaultArraySize(n);
        for (int i = 0; i < n; ++i) {
            dates.SetDefaultValue(i, first + i);
            storage.GetData()->SetDefaultValue(i, values[static_cast<size_t>(i)]);
        }
        storage.SetDefinition(rawDefinition);
    }

    // The current derived values after applying a definition.
    std::vector<double> Apply(TDataDefinition* d)
    {
        storage.ApplyDefinition(d);
        const TAdvChartValueList* list = storage.GetData()->GetCurrentValueList();
        return list ? std::vector<double>(list->Data(), list->Data() + list->Count()) : std::vector<double>();
    }
    std::vector<double> CurrentDates() const
    {
        const TAdvChartValueList* list = dates.GetCurrentValueList();
        return list ? std::vector<double>(list->Data(), list->Data() + list->Count()) : std::vector<double>();
    }
};

inline std::vector<double> ValuesOf(const TAdvChartValueList* list)
{
    std::vector<double> v;
    if (list)
        v.assign(list->Data(), list->Data() + list->Count());
    return v;
}

} // namespace qy::test
