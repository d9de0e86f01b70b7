// A reused engine carries nothing from one simulation to the next: each of a
// few different simulations over the shared climate record gives the same
// value of every daily output, day by day, and the same management events,
// whether it runs alone on a new engine or after the others on one worker.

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

enum class TReuseModel
{
    WaterBalance, // the water balance and the crop alone
    Pesticides,   // ... with two pesticides
    Full          // ... with every submodel
};

struct TReuseCase
{
    const char* name;
    int startYear;
    int years;
    int layers;
    TReuseModel model;
};

// In the list run below each case follows the one before it and, on the
// way back, the one after it: pesticides follow a full model and precede
// and follow a simulation without any.
const TReuseCase kReuseCases[] = {
    {"every submodel on three layers", 1982, 3, 3, TReuseModel::Full},
    {"two pesticides on four layers", 1986, 3, 4, TReuseModel::Pesticides},
    {"water balance and crop on five layers", 1990, 2, 5, TReuseModel::WaterBalance},
    {"every submodel on four layers", 2001, 2, 4, TReuseModel::Full},
};

// One sprayed on a fixed date each year, one after each sowing.
void SetTwoPesticides(TSimulationInputs& in)
{
    in.UsePesticides = true;
    in.SetPesticideCount(2);
    for (int i = 0; i < 2; ++i) {
        TPesticideInputs& p = *in.GetPesticide(i);
        p.PesticideName = i == 0 ? "Spring" : "After sowing";
        p.PestApplicationTiming = i == 0 ? TPesticideInputs::FixedDate : TPesticideInputs::DASCrop1;
        p.PestApplicationPosition = i == 0 ? TPesticideInputs::AboveCanopy : TPesticideInputs::DirectToSoil;
        p.ApplicationDate = {1, 10};
        p.TriggerDaysFirst = 5;
        p.TriggerDaysSubsequent = 25;
        p.ConcActiveIngred = 400;
        p.ProductRate = 2;
        p.SubsequentProductRate = 1;
        p.PestEfficiency = 90;
        p.BandSpraying = 100;
        p.HalfLife = 30;
        p.HalfLifeVeg = 4;
        p.HalfLifeStubble = 8;
        p.RefTempHalfLifeSoil = p.RefTempHalfLifeVeg = p.RefTempHalfLifeStubble = 20;
        p.DegradationActivationEnergy = 50000;
        p.MixLayerThickness = 25;
        p.SorptionCoefficient = 2;
        p.ExtractCoefficient = 0.3;
        p.CoverWashoffFraction = 0.5;
        p.CritPestConc = 1;
    }
}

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
        if (c.model == TReuseModel::Full)
            SetFullModel(in, in.StartDate, in.number_of_days_in_simulation);
        else if (c.model == TReuseModel::Pesticides)
            SetTwoPesticides(in);
    });
    simulation->output.onDay = [&values](const TEngineRecord& e) {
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

// The management events as "kind/item/day" texts, in the order they came.
std::vector<std::string> EventTexts(const TRecordingOutput& output)
{
    std::vector<std::string> texts;
    for (const TRecordingOutput::Event& event : output.events)
        texts.push_back(std::to_string(event.kind) + "/" + std::to_string(event.index) + "/" +
                        std::to_string(event.day));
    return texts;
}

int CountEvents(const std::vector<std::string>& texts, const std::string& prefix)
{
    int n = 0;
    for (const std::string& text : texts)
        n += text.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

TEST(EngineReuse, EverySimulationGivesTheSameDailyOutputsAloneAndAfterTheOthersOnOneWorker)
{
    const std::size_t n = std::size(kReuseCases);
    ASSERT_GT(Champion().rain.size(), 20u * 365u);

    std::vector<std::vector<double>> alone(n);
    std::vector<std::vector<std::string>> aloneEvents(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto simulation = MakeSimulation(kReuseCases[i], alone[i]);
        TSimulationEngine engine;
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        engine.SetSimulationList({simulation.get()});
        ASSERT_TRUE(engine.RunSimulations()) << kReuseCases[i].name;
        ASSERT_FALSE(alone[i].empty()) << kReuseCases[i].name;
        aloneEvents[i] = EventTexts(simulation->output);
    }
    EXPECT_NE(alone[0].size(), alone[2].size()) << "the cases differ";
    // Both pesticides of the pesticide case are sprayed; the case without
    // pesticides has no spraying; the full model sprays its one pesticide.
    EXPECT_GE(CountEvents(aloneEvents[1], "3/0/"), 3);
    EXPECT_GE(CountEvents(aloneEvents[1], "3/1/"), 3);
    EXPECT_EQ(CountEvents(aloneEvents[2], "3/"), 0);
    EXPECT_GE(CountEvents(aloneEvents[0], "3/0/"), 1);
    EXPECT_EQ(CountEvents(aloneEvents[0], "3/1/"), 0);

    // All of them one after another on one worker, twice over, the first case
    // last again: every simulation after the first starts from a used loop.
    std::vector<std::vector<double>> reused(2 * n);
    std::vector<std::unique_ptr<TTestSimulation>> simulations;
    std::vector<ISimulationSource*> list;
    for (std::size_t k = 0; k < 2 * n; ++k) {
        const std::size_t i = k < n ? k : 2 * n - 1 - k; // 0 1 2 3 3 2 1 0
        simulations.push_back(MakeSimulation(kReuseCases[i], reused[k]));
        list.push_back(simulations.back().get());
    }
    TSimulationEngine engine;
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
        EXPECT_EQ(EventTexts(simulations[k]->output), aloneEvents[i])
            << kReuseCases[i].name << " as simulation " << k + 1 << " of the list";
    }
}
