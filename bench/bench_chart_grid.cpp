// The chart grid window with ten daily series of a hundred years each
// (365,250 points): a full rebuild of the grid should stay under 200 ms, and
// a repaint after one zoom step under 30 ms, with the line's adaptive
// sampling on.

#include "BenchSupport.h"
#include "charts/widgets/WndOutput.h"
#include "core/Formats.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <list>

using namespace qy;

namespace {

constexpr int kSeries = 10;
constexpr int kDays = 36525; // 100 years

struct TCenturyGrid
{
    TCenturyGrid()
    {
        const double first = EncodeDate(1900, 1, 1);
        for (int k = 0; k < kSeries; ++k) {
            TChartSeries& s = series.emplace_back();
            s.kind = TSeriesKind::PtrFastLine;
            s.title = QStringLiteral("Series %1").arg(k + 1);
            s.colour = GetPaletteColor(k);
            s.x.resize(kDays);
            s.y.resize(kDays);
            for (int i = 0; i < kDays; ++i) {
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

// Made once, ended with the application before main returns.
TCenturyGrid& Grid()
{
    static TCenturyGrid* grid = [] {
        bench::EnsureWidgetApplication(); // before any widget
        auto* made = new TCenturyGrid;
        bench::AtEndOfBenchmarks([made] { delete made; });
        return made;
    }();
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
// with the deletes and layout the rebuild leaves behind.
void BM_ChartGridRebuild(benchmark::State& state)
{
    TCenturyGrid& g = Grid();
    DeliverDeferredWork(g.window);
    for (auto _ : state) {
        g.window.UpdateOutput();
        for (int i = 0; i < g.window.GetChartObjectCount(); ++i)
            g.window.GetChart(i)->replot(QCustomPlot::rpImmediateRefresh);
        DeliverDeferredWork(g.window);
    }
}
BENCHMARK(BM_ChartGridRebuild)->Unit(benchmark::kMillisecond);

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
