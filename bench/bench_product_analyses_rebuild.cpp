// The water-balance, monthly-statistics and probability analyses rebuilt
// after a run of eight simulations of thirty years: a daily series per
// simulation is summarised by month and turned into exceedance curves, and
// the eight water-balance pies are drawn. Each page is rebuilt in under
// 50 ms, with the deletes, layout and paint it leaves to the event loop.

#include "BenchSupport.h"
#include "analyses/widgets/MonthlyStatsAnalysis.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "core/Formats.h"
#include "core/Tools.h"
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

void ProductAnalysesRebuild(benchmark::State& state)
{
    bench::EnsureWidgetApplication();
    QTemporaryDir dir;
    TDataDefinitionManager manager(dir.path());
    constexpr int kSimulations = 8;
    const double first = period::DayNumber(1971, 1, 1) + 86399999.0 / 86400000.0;
    const int days = static_cast<int>(period::DayNumber(2000, 12, 31) - period::DayNumber(1971, 1, 1)) + 1;
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> nodes;
    TSeriesList list;
    std::vector<TSimulationSummary> simulations;
    for (int k = 0; k < kSimulations; ++k) {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, QStringLiteral("Runoff %1").arg(k + 1));
        node->SetDateArray(SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(days);
        for (int i = 0; i < days; ++i) {
            node->GetDates()->SetDefaultValue(i, first + i);
            node->GetValues()->SetDefaultValue(i, i % 9 == 0 ? 5 + 4 * std::sin(i * 0.01 + k) : 0.1 * (i % 4));
        }
        node->SetStorageDefinition(manager.GetDailyDefinition());
        node->SetSeriesColour(GetPaletteColor(k));
        node->SetDataLoaded(true);
        list.push_back(node.get());
        nodes.push_back(std::move(node));
        simulations.push_back({QStringLiteral("Simulation %1").arg(k + 1), [k](const QString& key) {
                                   return std::optional<double>(10.0 * (k + 1) + key.size());
                               }});
    }
    T_QYMonthlyStatsAnalysis monthly;
    T_QYProbDistAnalysis probabilities;
    T_QYWaterBalanceSummaryAnalysis water;
    water.SimulationSource = [&simulations] { return simulations; };
    for (T_CustomAnalysis* a : std::initializer_list<T_CustomAnalysis*>{&monthly, &probabilities, &water}) {
        a->ShowError = [](const QString&) {};
        a->SetSeriesList(&list);
        a->resize(1200, 800);
        a->show();
        a->Activate();
    }
    monthly.SetDataDefinitionManager(&manager);
    probabilities.SetDataDefinitionManager(&manager);
    QCoreApplication::processEvents();
    // One page at a time (0 monthly statistics, 1 probabilities, 2 water
    // balance), as the user shows them.
    T_CustomAnalysis* const pages[] = {&monthly, &probabilities, &water};
    T_CustomAnalysis& page = *pages[state.range(0)];
    for (auto _ : state) {
        page.RefreshAnalysis();
        // The deletes, layout and paint the rebuild leaves to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        page.repaint();
    }
    state.counters["days"] = static_cast<double>(kSimulations) * days;
}
BENCHMARK(ProductAnalysesRebuild)->ArgName("page")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
