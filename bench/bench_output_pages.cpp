// Every output page rebuilt over the example project's run: eight
// simulations of thirty years, the daily runoff of each ticked (and its
// rainfall for the scatter plots of runoff against rain). Each page, in its
// charts and in its table, is rebuilt in under 50 ms with the deletes,
// layout and paint it leaves to the event loop. The report tab's switch is
// measured in bench_reports.cpp over the same run.

#include "BenchSupport.h"
#include "analyses/ScatterPlotObject.h"
#include "analyses/WaterBalanceAnalysisObject.h"
#include "analyses/widgets/MonthlyStatsAnalysis.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/ScatterPlotAnalysis.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "data/DataDefinition.h"
#include "engine/SimulationEngine.h"
#include "engine/VeldranSimulation.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qy;

namespace {

// The example opened and run with no window, the runoff and the rainfall
// of each simulation kept.
struct TExampleOutputs
{
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<TProgramManager> pm;
    TSeriesList runoff;
    std::vector<std::unique_ptr<TScatterPlotObject>> plots;
    TScatterPlotList plotList;
    bool ready = false;

    TExampleOutputs()
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        TProgramManagerOptions options;
        options.programDirectory = dir.path();
        options.settings = settings.get();
        pm = std::make_unique<TProgramManager>(options);
        if (!pm->LoadFromFile(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk"), false))
            return;
        TQuillabyProject* project = pm->GetCurrentProject();
        if (!project)
            return;
        pm->UpdateOutput();
        if (!pm->GetSimulationEngine()->WaitUntilIdle(300000))
            return;
        for (TSimulationObject* s : project->GetSimulationsToRun())
            if (TVeldranOutputObject* output = s->GetVeldranOutputObject()) {
                output->SelectSeries(output->GetRunoff());
                output->SelectSeries(output->GetRainfall());
            }
        pm->UpdateOutput();
        if (!pm->GetSimulationEngine()->WaitUntilIdle(300000))
            return;
        for (TSimulationObject* s : project->GetSimulationsToRun())
            if (TVeldranOutputObject* output = s->GetVeldranOutputObject()) {
                runoff.push_back(output->GetRunoff());
                auto plot = std::make_unique<TScatterPlotObject>(nullptr, QStringLiteral("vs ") + s->GetName());
                plot->SetCopyMode(true);
                plot->SetXSeries(output->GetRainfall());
                plot->SetYSeries(output->GetRunoff());
                plot->SetColour(output->GetRunoff()->GetSeriesColour());
                plot->SetChecked(true);
                plotList.push_back(plot.get());
                plots.push_back(std::move(plot));
            }
        ready = runoff.size() == 8;
    }
};

TExampleOutputs& Example()
{
    static TExampleOutputs* example = nullptr;
    if (!example) {
        bench::EnsureWidgetApplication();
        example = new TExampleOutputs;
        bench::AtEndOfBenchmarks([] { delete example; });
    }
    return *example;
}

enum TPage { pgTimeSeries, pgProbability, pgMonthlyStatistics, pgWaterBalance, pgScatter };

std::unique_ptr<T_CustomAnalysis> MakePage(int page, TExampleOutputs& example)
{
    TDataDefinitionManager* definitions = example.pm->GetDataDefinitionManager();
    switch (page) {
    case pgTimeSeries: {
        auto a = std::make_unique<T_TimeSeriesAnalysis>();
        a->SetDataDefinitionManager(definitions);
        return a;
    }
    case pgProbability: {
        auto a = std::make_unique<T_QYProbDistAnalysis>();
        a->SetDataDefinitionManager(definitions);
        return a;
    }
    case pgMonthlyStatistics: {
        auto a = std::make_unique<T_QYMonthlyStatsAnalysis>();
        a->SetDataDefinitionManager(definitions);
        return a;
    }
    case pgWaterBalance: {
        auto a = std::make_unique<T_QYWaterBalanceSummaryAnalysis>();
        TQuillabyProject* project = example.pm->GetCurrentProject();
        a->SimulationSource = [project] { return ActiveSimulationSummaries(project); };
        return a;
    }
    case pgScatter: {
        auto a = std::make_unique<T_QYScatterPlotAnalysis>();
        a->SetDataDefinitionManager(definitions);
        a->SetScatterPlotList(&example.plotList);
        return a;
    }
    }
    return nullptr;
}

// One rebuild as after a run, with the deletes, layout and paint it leaves
// to the event loop. Kept out of line so that a profiler can count it alone.
[[gnu::noinline]] void RebuildPage(T_CustomAnalysis& page)
{
    page.RefreshAnalysis();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    page.repaint();
}

// One page (range 0) in its charts (range 1 = 0) or its table (1), at the
// main window's size of 1366 x 768, rebuilt as after a run.
void BM_OutputPageRebuild(benchmark::State& state)
{
    TExampleOutputs& example = Example();
    if (!example.ready) {
        state.SkipWithError("the example project could not be run");
        return;
    }
    std::unique_ptr<T_CustomAnalysis> page = MakePage(static_cast<int>(state.range(0)), example);
    page->ShowError = [](const QString&) {};
    page->SetSeriesList(&example.runoff);
    page->resize(1366, 700);
    page->show();
    page->Activate();
    page->SetOutputType(static_cast<int>(state.range(1)));
    QCoreApplication::processEvents();
    for (auto _ : state)
        RebuildPage(*page);
    if (auto* scatter = dynamic_cast<T_ScatterPlotAnalysis*>(page.get())) {
        // The charts let go of the plots' lines before the plots go.
        scatter->GetOutputWindow()->Grid().ClearSeriesGroups();
        scatter->RemoveAllSeries();
        scatter->SetScatterPlotList(nullptr);
    }
}
BENCHMARK(BM_OutputPageRebuild)
    ->ArgNames({"page", "table"})
    ->ArgsProduct({{pgTimeSeries, pgProbability, pgMonthlyStatistics, pgWaterBalance, pgScatter}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
