// The benchmark program's main. Widgets and the application object that the
// window benchmarks keep between runs are destroyed here, in reverse order,
// before main returns: destroyed among the static objects at exit they would
// outlive Qt's own globals.

#include "BenchSupport.h"
#include "app/widgets/ProgramApplication.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace qy::bench {

namespace {

std::vector<std::function<void()>>& Ends()
{
    static std::vector<std::function<void()>> ends;
    return ends;
}

} // namespace

void AtEndOfBenchmarks(std::function<void()> end)
{
    Ends().push_back(std::move(end));
}

void EnsureWidgetApplication()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillaby_bench";
    static char* argv[] = {name, nullptr};
    auto* application = new TProgramApplication(argc, argv);
    AtEndOfBenchmarks([application] { delete application; });
}

} // namespace qy::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<std::function<void()>>& ends = qy::bench::Ends();
    while (!ends.empty()) {
        const std::function<void()> end = std::move(ends.back());
        ends.pop_back();
        end();
    }
    return 0;
}
