// Opening a large project in the main window, as File > Open does: the
// example's simulations repeated to 2,000 and 20,000 (set
// QY_BENCH_SIMULATIONS for more counts, e.g. 50000,200000), from the
// reading through to the workspace shown with its trees and the page laid
// out and painted. Opening is linear in the number of simulations, as the
// command line's reading is (bench_project_load). The peak memory of the
// process is reported with each figure: run one count alone
// (--benchmark_filter=WindowOpen/200000) to read its own peak.

#include "BenchProjects.h"
#include "BenchSupport.h"
#include "app/widgets/MainForm.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QApplication>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace qy;

namespace {

// The window's own prompt, with every question answered No: a question
// stands in the way of no figure.
class TAnsweringNo : public TWidgetProjectPrompt
{
public:
    bool AskYesNo(const QString&) override { return false; }
    std::optional<bool> AskYesNoCancel(const QString&) override { return false; }
    void ShowError(const QString&) override {}
    void ShowInformation(const QString&) override {}
};

void WindowOpen(benchmark::State& state)
{
    bench::EnsureWidgetApplication();
    static bench::TLargeProjectFolder folder;
    const int count = static_cast<int>(state.range(0));
    const QString path = folder.Project(count);
    if (path.isEmpty()) {
        state.SkipWithError("the example project could not be enlarged");
        return;
    }
    const auto answers = std::make_shared<TAnsweringNo>();
    QSettings settings(folder.Path() + QStringLiteral("/user.ini"), QSettings::IniFormat);
    for (auto _ : state) {
        TMainFormOptions options;
        options.rootDirectory = folder.Path();
        options.settings = &settings;
        options.prompt = answers;
        options.projectToOpen = path;
        options.openUrl = [](const QUrl&) { return true; };
        auto window = std::make_unique<T_MainForm>(options);
        window->resize(1366, 768);
        window->show();
        // The second start-up stage opens the project: it has opened it when it returns.
        while (window->GetStartupStageRuns() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        window->repaint();
        TQuillabyProject* project = window->GetProgramManager()->GetCurrentProject();
        if (!project || project->GetSimulationCount() != count) {
            state.SkipWithError("the enlarged project did not open whole");
            break;
        }
        state.PauseTiming();
        state.counters["peak_MiB"] = bench::PeakMiB();
        // Closed as the window's closing closes it, without its question.
        window->GetProgramManager()->RemoveNormalProject();
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(WindowOpen)->Apply(bench::LargeProjectCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
