// The time-series analysis rebuilt after a run: ten daily series of a
// hundred years each are copied into the analysis's own series, grouped and
// drawn by the chart grid. A rebuild should stay under the chart grid's
// 200 ms, so that the window stays responsive when a run ends; the page of
// a run of eight simulations of thirty years is rebuilt in under 50 ms. The
// deletes, layout and paint the rebuild leaves to the event loop are
// delivered in each figure.

#include "BenchSupport.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "core/Formats.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesTreeObject.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qy;

namespace {

void TimeSeriesRebuild(benchmark::State& state)
{
    bench::EnsureWidgetApplication();
    QTemporaryDir dir;
    TDataDefinitionManager manager(dir.path());
    const int kSeries = static_cast<int>(state.range(0));
    const int lastYear = 1900 + static_cast<int>(state.range(1));
    const int days = static_cast<int>(period::DayNumber(lastYear, 12, 31) - period::DayNumber(1901, 1, 1)) + 1;
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> nodes;
    TSeriesList list;
    for (int k = 0; k < kSeries; ++k) {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, QStringLiteral("Series %1").arg(k + 1));
        node->SetDateArray(SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(days);
        const double first = period::DayNumber(1901, 1, 1) + 86399999.0 / 86400000.0;
        for (int i = 0; i < days; ++i) {
            node->GetDates()->SetDefaultValue(i, first + i);
            node->GetValues()->SetDefaultValue(i, 20 * std::sin(i * 2 * M_PI / 365.25) + k);
        }
        node->SetStorageDefinition(manager.GetDailyDefinition());
        node->SetSeriesColour(GetPaletteColor(k));
        node->SetDataLoaded(true);
        list.push_back(node.get());
        nodes.push_back(std::move(node));
    }
    T_TimeSeriesAnalysis analysis;
    analysis.ShowError = [](const QString&) {};
    analysis.SetDataDefinitionManager(&manager);
    analysis.SetSeriesList(&list);
    analysis.resize(1200, 800);
    analysis.show();
    analysis.Activate();
    analysis.RefreshAnalysis();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        analysis.RefreshAnalysis();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(); // layout requests and the rest
        analysis.repaint();
    }
    state.counters["points"] = static_cast<double>(kSeries) * days;
}
BENCHMARK(TimeSeriesRebuild)
    ->ArgNames({"series", "years"})
    ->Args({10, 100})
    ->Args({8, 30})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
