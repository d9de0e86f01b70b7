// Batch output writing: the values a worker hands on after every simulated
// day, into a simulation's own file or into the run's column stores.

#include "batch/BatchColumnStore.h"
#include "batch/BatchFileExporter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;

namespace {

constexpr int kColumns = 20;

QVector<TBatchOutputInfo> Outputs()
{
    QVector<TBatchOutputInfo> outs;
    for (int i = 0; i < kColumns; ++i)
        outs.append({1000 + i, QStringLiteral("K%1").arg(i), QStringLiteral("Output %1").arg(i),
                     QStringLiteral("mm"), i % 2 == 0});
    return outs;
}

// Thirty years of daily rows of twenty columns into a simulation's own file.
void BM_BatchDailyFileRows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QVector<TBatchOutputInfo> outs = Outputs();
    double values[kColumns] = {};
    const TDateTime start = EncodeDate(1970, 1, 1);
    const int days = 10957;
    for (auto _ : state) {
        TBatchFileExporter exporter({}, kBatchPerSimulation, nullptr, {}, static_cast<int>(state.range(0)),
                                    kBatchUsr);
        for (const TBatchOutputInfo& o : outs)
            exporter.AddSelectedOutput(&o);
        exporter.SetupWriters();
        for (int i = 0; i < kColumns; ++i)
            exporter.AddOutput(&outs[i], &values[i]);
        exporter.OpenSimulationFile(QStringLiteral("1. x"), dir.path(), QString(), QStringLiteral("s"));
        for (int d = 0; d < days; ++d) {
            for (int i = 0; i < kColumns; ++i)
                values[i] = d * 0.37 + i;
            exporter.WriteRow(start + d);
        }
        exporter.CloseSimulationFile();
    }
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_BatchDailyFileRows)->Arg(kBatchDaily)->Arg(kBatchMonthly)->Unit(benchmark::kMillisecond);

// Thirty years of daily values of twenty outputs of eight simulations into a
// combined store, then the store written as text.
void BM_BatchCombinedStore(benchmark::State& state)
{
    QTemporaryDir dir;
    TBatchRunSetup setup;
    setup.outputFolder = dir.path();
    setup.format.SetFormatIndex(18);
    setup.outputs = Outputs();
    for (int s = 0; s < 8; ++s) {
        TBatchSimulationInfo sim;
        sim.id = s;
        sim.stationName = QStringLiteral("S%1").arg(s);
        sim.startDate = EncodeDate(1970, 1, 1);
        sim.endDate = EncodeDate(1999, 12, 31);
        setup.simulations.append(sim);
    }
    setup.ComputeDateRange();
    const int days = 10957;
    for (auto _ : state) {
        TFileStreamManager stores(setup);
        for (int s = 0; s < 8; ++s)
            for (int d = 0; d < days; ++d)
                for (int i = 0; i < kColumns; ++i)
                    stores.StoreValue(1000 + i, 0, d * 0.37 + i, setup.firstDate + d, s);
        stores.WriteOutputFiles();
    }
    state.SetItemsProcessed(state.iterations() * 8 * days * kColumns);
}
BENCHMARK(BM_BatchCombinedStore)->Unit(benchmark::kMillisecond);

} // namespace
