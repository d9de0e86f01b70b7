// Building the parameter registry, as the program does at every start: the
// option and category lists, every descriptor with its texts, and the limits
// read from the shipped limits file. A second case leaves the limits file
// out (an empty folder), to show the building of the descriptors alone.

#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {

void BM_RegistryBuild(benchmark::State& state)
{
    const QString directory = QStringLiteral(QY_SOURCE_DIR);
    for (auto _ : state) {
        TVeldranInputModule registry(nullptr, directory);
        benchmark::DoNotOptimize(registry.GetSoilParameters());
    }
}
BENCHMARK(BM_RegistryBuild)->Unit(benchmark::kMicrosecond);

void BM_RegistryBuildWithoutLimitsFile(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        TVeldranInputModule registry(nullptr, dir.path());
        benchmark::DoNotOptimize(registry.GetSoilParameters());
    }
}
BENCHMARK(BM_RegistryBuildWithoutLimitsFile)->Unit(benchmark::kMicrosecond);

} // namespace
