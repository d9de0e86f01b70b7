// The day loop allocates nothing: every allocation of this test executable
// is counted while the flag is up.

#include "EngineTestSupport.h"
#include "engine/CurveVegetation.h"
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
// The library's nothrow forms (a sort's scratch buffer) are counted too, and
// freed through the operators above, so they come from the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_counting.load(std::memory_order_relaxed))
        ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

using namespace qy;
using namespace qy::test;

TEST(DayLoop, AllocatesNothing)
{
    TVELDRANSimulation e;
    SetExampleSoil(e, 5);
    const int days = 3 * 365;
    const TClimateRecord climate = ReadChampion();
    e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                 climate.radiation.data(), climate.eto.data(), days, climate.latitude);
    e.SetVegetationCount(2, TVegetationModel::LAI);
    for (int i = 0; i < 2; ++i) {
        auto& c = *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i));
        SetExampleCrop(c);
        c.SoilWaterSwitch = true;
        c.AvailSWAtPlanting = 5;
        c.SoilDepthToSumPlantingSW = 300;
        c.FallowSwitch = i == 1;
        c.MinFallowLength = 30;
        c.RotationOptions = 1;
        c.MaxContinuousRotations = 2;
    }
    e.Stage2SoilEvap_Cona = 0; // a divide-by-zero every day: logged once, then recognised
    e.CalculateLateralFlow = true;
    e.SoilCrack = true;
    e.MaxInfiltIntoCracks = 10;
    e.StartDate = climate.start;
    e.number_of_days_in_simulation = days;
    e.InitialiseSimulation();
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        if (d == 30)
            g_counting = true; // the first warnings of a run are stored once
        ASSERT_TRUE(e.SimulateDay());
        g_counting = false;
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
    EXPECT_EQ(g_allocations.load(), 0);
    // Crops were sown and ended meanwhile.
    EXPECT_GE(e.GetVegetation(0)->PlantingCount + e.GetVegetation(1)->PlantingCount, 2);
    EXPECT_GE(e.GetVegetation(0)->HarvestCount + e.GetVegetation(0)->DeathCount, 1);
}

// With every output selected the day loop still allocates nothing: the
// destinations are resolved at the start of the run.
TEST(DayLoop, WritingEveryOutputAllocatesNothing)
{
    TOutputEnvironment env;
    TVELDRANSimulation e;
    const int days = 2 * 365;
    const TClimateRecord climate = ReadChampion();
    auto out = StartFullModelWithEveryOutput(e, env, climate, days);
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        g_counting = d >= 1; // every day after the first, management events included
        ASSERT_TRUE(e.SimulateDay());
        g_counting = false;
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GE(out->ManagementHistory.EventCount(), 5); // planting, growth, harvest ...
    EXPECT_GT(e.SumIrrigation, 0);
    EXPECT_GT(e.RingTankIrrigationLossesSum, 0);
    EXPECT_GE(e.GetPesticide(0)->ApplicationCount, 2);
    const std::vector<double> rain = RawValues(out->GetRainfall());
    ASSERT_EQ(rain.size(), static_cast<size_t>(days));
    EXPECT_EQ(rain[100], climate.rain[100]);
}

// The curve models read their own copies of the tables and series.
TEST(DayLoop, CurveVegetationAllocatesNothing)
{
    const TClimateRecord climate = ReadChampion();
    const int days = 2 * 365;
    for (TVegetationModel model : {TVegetationModel::Cover, TVegetationModel::CropFactor}) {
        TVELDRANSimulation e;
        SetExampleSoil(e, 4);
        e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                     climate.radiation.data(), climate.eto.data(), days, climate.latitude);
        e.SetVegetationCount(1, model);
        auto* veg = static_cast<TCurveVegObject*>(e.GetVegetation(0));
        veg->RootDepthCurve.AddPair(1, 100);
        veg->RootDepthCurve.AddPair(200, 800);
        if (model == TVegetationModel::Cover) {
            auto* c = static_cast<TVELDRAN_Cover_VegObject*>(veg);
            c->GreenCoverCurve.AddPair(100, 0);
            c->GreenCoverCurve.AddPair(200, 90);
            c->ResidueCoverCurve.AddPair(1, 30);
            c->ResidueCoverCurve.AddPair(365, 30);
            c->PanPlantDay = 100;
            c->DaysFromPlaningToHarvest = 100;
            c->WaterUseEffic = 10;
        } else {
            auto* c = static_cast<TCropFactor_VegObject*>(veg);
            c->CropFactorCurve.AddPair(1, 0.4);
            c->CropFactorCurve.AddPair(200, 1.1);
        }
        e.StartDate = climate.start;
        e.number_of_days_in_simulation = days;
        e.InitialiseSimulation();
        for (int d = 0; d < days; ++d) {
            e.Today = e.StartDate + d;
            g_counting = d >= 1;
            ASSERT_TRUE(e.SimulateDay());
            g_counting = false;
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        EXPECT_EQ(g_allocations.load(), 0);
        EXPECT_GT(e.SumTranspiration, 0);
    }
}
