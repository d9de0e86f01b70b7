// A reused engine carries nothing from one simulation to the next: each of a
// few different simulations over the shared climate record gives the same
// value of every daily output, day by day, whether it runs alone on a new
// engine or after the others on one worker.

#include "EngineTestSupport.h"
#include "engine/OutputTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qy;
using namespace qy::test;

namespace {

struct TReuseCase
{
    const char* name;
    int startYear;
    int years;
    int layers;
    bool fullModel;
};

const TReuseCase kReuseCases[] = {
    {"every submodel on three layers", 1982, 3, 3, true},
    {"water balance and crop on five layers", 1990, 2, 5, false},
    {"every submodel on four layers", 2001, 2, 4, true},
};

const TClimateRecord& Champion()
{
    static const TClimateRecord record = ReadChampion();
    return record;
}

// A simulation of a case whose output keeps every daily output value of every item.
std::unique_ptr<TTestSimulation> MakeSimulation(const TReuseCase& c, std::vector<double>& values)
{
    auto simulation = std::make_unique<TTestSimulation>([c](TSimulationInputs& in) {
        const TClimateRecord& climate = Champion();
        const int n = static_cast<int>(climate.rain.size());
        SetExampleSoil(in, c.layers);
        in.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                      climate.radiation.data(), climate.eto.data(), n, climate.latitude);
        in.EvaporationInputOptions = 1;
        in.StartDate = CivilToDate(c.startYear, 1, 1);
        in.ClimateStartIndex = static_cast<int>(in.StartDate - climate.start);
        in.number_of_days_in_simulation = static_cast<int>(CivilToDate(c.startYear + c.years, 1, 1) - in.StartDate);
        SetExampleCrop(*in.GetVegetation(0));
        if (c.fullModel)
            SetFullModel(in, in.StartDate, in.number_of_days_in_simulation);
    });
    simulation->output.onDay = [&values](const TVELDRANSimulation& e) {
        for (const TOutputRow& row : OutputRows())
            for (int item = 0, n = OutputItemCount(e, row.group); item < n; ++item)
                values.push_back(OutputValue(row, e, item, false));
    };
    return simulation;
}

// Equal bit for bit (a NaN equals a NaN).
bool SameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(EngineReuse, EverySimulationGivesTheSameDailyOutputsAloneAndAfterTheOthersOnOneWorker)
{
    const std::size_t n = std::size(kReuseCases);
    ASSERT_GT(Champion().rain.size(), 20u * 365u);

    std::vector<std::vector<double>> alone(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto simulation = MakeSimulation(kReuseCases[i], alone[i]);
        TVELDRANSimulation engine;
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        engine.SetSimulationList({simulation.get()});
        ASSERT_TRUE(engine.RunSimulations()) << kReuseCases[i].name;
        ASSERT_FALSE(alone[i].empty()) << kReuseCases[i].name;
    }
    EXPECT_NE(alone[0].size(), alone[1].size()) << "the cases differ";

    // All of them one after another on one worker, twice over, the first case
    // last again: every simulation after the first starts from a used engine.
    std::vector<std::vector<double>> reused(2 * n);
    std::vector<std::unique_ptr<TTestSimulation>> simulations;
    std::vector<ISimulationSource*> list;
    for (std::size_t k = 0; k < 2 * n; ++k) {
        const std::size_t i = k < n ? k : 2 * n - 1 - k; // 0 1 2 2 1 0
        simulations.push_back(MakeSimulation(kReuseCases[i], reused[k]));
        list.push_back(simulations.back().get());
    }
    TVELDRANSimulation engine;
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    engine.Start();
    engine.SetSimulationList(list);
    engine.ResumeIfSuspended();
    ASSERT_TRUE(engine.WaitUntilIdle());
    ASSERT_EQ(engine.CompletedPasses(), 1u);

    for (std::size_t k = 0; k < 2 * n; ++k) {
        const std::size_t i = k < n ? k : 2 * n - 1 - k;
        EXPECT_TRUE(SameValues(reused[k], alone[i]))
            << kReuseCases[i].name << " as simulation " << k + 1 << " of the list";
    }
}
