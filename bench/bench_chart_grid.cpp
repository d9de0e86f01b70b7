// The chart grid window with ten daily series of a hundred years each
// (365,250 points): a full rebuild of the grid should stay under 200 ms, and
// a repaint after one zoom step under 30 ms, with the line's adaptive
// sampling on. The page of a run of eight simulations of thirty years (one
// series each) is rebuilt in under 50 ms.

#include "BenchSupport.h"
#include "charts/widgets/WndOutput.h"
#include "core/Formats.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <list>
#include <map>

using namespace qy;

namespace {

struct TCenturyGrid
{
    TCenturyGrid(int seriesCount, int days)
    {
        const double first = EncodeDate(1900, 1, 1);
        for (int k = 0; k < seriesCount; ++k) {
            TChartSeries& s = series.emplace_back();
            s.kind = TSeriesKind::PtrFastLine;
            s.title = QStringLiteral("Series %1").arg(k + 1);
            s.colour = GetPaletteColor(k);
            s.x.resize(days);
            s.y.resize(days);
            for (int i = 0; i < days; ++i) {
                s.x[static_cast<size_t>(i)] = first + i;
                // A seasonal wave with daily noise and a missing day each year.
                const double noise = std::sin(i * 12.9898 + k) * 43758.5453;
                s.y[static_cast<size_t>(i)] = i % 365 == 200 ? kMissing
                                                              : 20 * std::sin(i * 2 * M_PI / 365.25) +
                                                                    5 * (noise - std::floor(noise));
            }
        }
        view = std::make_unique<TViewSettings>(QStringLiteral("tiled"), vtTiled, false, false, [this](TChartGrid& grid) {
            for (TChartSeries& s : series) {
                auto group = std::make_unique<TWndOutputSeriesGroup>();
                group->AddSeries(&s);
                group->SetTitle(s.title);
                group->CalculateAxisLimits();
                TWndOutputSeriesGroup* g = group.get();
                g->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
            }
        });
        window.resize(1366, 768);
        window.ShowError = [](const QString&) {};
        window.Grid().SetViewSettings(view.get());
        window.show();
        window.UpdateOutput();
        QCoreApplication::processEvents();
    }

    std::list<TChartSeries> series;
    std::unique_ptr<TViewSettings> view;
    TWndOutput window;
};

// Made once for each size (series, years), ended with the application
// before main returns.
TCenturyGrid& Grid(int series = 10, int years = 100)
{
    static std::map<std::pair<int, int>, TCenturyGrid*> grids;
    TCenturyGrid*& grid = grids[{series, years}];
    if (!grid) {
        bench::EnsureWidgetApplication(); // before any widget
        auto* made = new TCenturyGrid(series, static_cast<int>(years * 365.25));
        bench::AtEndOfBenchmarks([made] { delete made; });
        grid = made;
    }
    return *grid;
}

// The work a rebuild leaves to the event loop: the charts it replaced are
// deleted later, and the new ones are laid out and painted once shown. A
// figure without them would miss what the user waits for.
void DeliverDeferredWork(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(); // layout requests and the rest
    window.repaint();
}

// UpdateOutput through to every chart drawn once and the window painted,
// with the deletes and layout the rebuild leaves behind. A rebuilt chart
// asks for its drawing through the event loop, as in the window: the
// delivered work draws each chart once (drawing it here too would draw it
// twice, which no user waits for).
void BM_ChartGridRebuild(benchmark::State& state)
{
    TCenturyGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DeliverDeferredWork(g.window);
    for (auto _ : state) {
        g.window.UpdateOutput();
        DeliverDeferredWork(g.window);
    }
}
BENCHMARK(BM_ChartGridRebuild)
    ->ArgNames({"series", "years"})
    ->Args({10, 100})
    ->Args({8, 30})
    ->Unit(benchmark::kMillisecond);

// One step of a zoom animation on one chart: new axis ranges and a repaint.
void BM_ChartZoomStepRepaint(benchmark::State& state)
{
    TCenturyGrid& g = Grid();
    g.window.UpdateOutput();
    TAdvChart* chart = g.window.GetChart(0);
    TChartModel& m = *chart->Model();
    const double lo = m.Bottom().minimum, hi = m.Bottom().maximum;
    int k = 0;
    DeliverDeferredWork(g.window);
    for (auto _ : state) {
        const double step = (hi - lo) / 16 * (k++ % 4 + 1);
        m.Bottom().SetRange(lo + step, hi - step);
        chart->RefreshAxes();
    }
}
BENCHMARK(BM_ChartZoomStepRepaint)->Unit(benchmark::kMillisecond);

} // namespace
