// The irrigation and ring tank model, the tillage and erosion model, the
// pesticide model and the vegetation work on a bare engine record, with no
// engine around them: what they change is their own state and their own
// part of the record, and the rest they only read.

#include "EngineTestSupport.h"
#include "engine/EngineFields.h"
#include "engine/EngineTools.h"
#include "engine/PesticideObject.h"
#include "engine/VegetationObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace qy;

namespace {

// Nothing to log in these cases; a divisor of zero would fail the test.
class TFailingLog : public ISubmodelLog
{
public:
    void LogDivideByZero(const char* function, const char*, const char*, bool) override
    {
        ADD_FAILURE() << "divide by zero in " << function;
    }
};

// Keeps the management events a submodel reports.
class TEventList : public ISubmodelEvents
{
public:
    void RecordManagementEvent(int kind, int index) override { events.push_back({kind, index}); }
    std::vector<std::pair<int, int>> events;
};

// A record irrigating 30 mm on 10 and 20 January 2000 from dated amounts,
// with a first-irrigation runoff share of 20 % and 10 % after.
TEngineFields DatedIrrigationRecord()
{
    TEngineFields f;
    f.UseIrrigation = true;
    f.IrrigationFormat = 4;
    f.TargetAmountOptions = 0;
    f.IrrigationDates.dates = {CivilToDate(2000, 1, 10), CivilToDate(2000, 1, 20)};
    f.IrrigationDates.amounts = {30.0, 30.0};
    f.IrrigationRunoffOptions = 1;
    f.IrrigationRunoffProportion1 = 20;
    f.IrrigationRunoffProportion2 = 10;
    f.IrrigationAndTank().Initialise();
    return f;
}

} // namespace

TEST(SubmodelsAlone, IrrigationDeliversTheDatedAmountsLessTheirRunoffAndLeavesTheInputsAlone)
{
    struct Case
    {
        const char* name;
        bool ringTank;
        double storage;                     // m3 in the tank before the first day
        double first, firstRunoff, second; // irrigation (mm) and its runoff
    };
    // 1 ha irrigated at 50 % delivery: 1 mm takes 20 m3 from the tank.
    const Case cases[] = {
        {"no ring tank", false, 0.0, 30.0, 6.0, 30.0},
        {"a tank holding enough", true, 2000.0, 30.0, 6.0, 30.0},
        {"a tank holding 10 mm for the first and nothing after", true, 200.0, 10.0, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEngineFields f = DatedIrrigationRecord();
        f.UseRingTank = c.ringTank;
        f.IrrigatedArea = 1.0;
        f.IrrigationDeliveryEfficiency = 50.0;
        TIrrigationModel& m = f.IrrigationAndTank();
        m.RingTankStorage = c.storage;
        const TEngineInputs before = f;

        f.Today = CivilToDate(2000, 1, 9);
        m.StartDay();
        EXPECT_FALSE(m.Day(f, {}));
        EXPECT_EQ(m.Irrigation, 0.0);

        f.Today = CivilToDate(2000, 1, 10);
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.Irrigation, c.first, 1e-9);
        EXPECT_NEAR(m.IrrigationRunoff, c.firstRunoff, 1e-9);
        EXPECT_NEAR(m.IrrigationInfiltration, c.first - c.firstRunoff, 1e-9);
        EXPECT_EQ(m.DaysSinceIrrigation, 0);

        f.Today = CivilToDate(2000, 1, 20);
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.Irrigation, c.second, 1e-9);
        // The second application takes the later share.
        EXPECT_NEAR(m.IrrigationRunoff, c.second * 0.1, 1e-9);
        EXPECT_EQ(m.DaysSinceIrrigation, 0);

        // Dated amounts fill towards saturation, and the inputs stay as bound.
        EXPECT_EQ(TIrrigationModel::TargetOption(f), 2);
        EXPECT_EQ(f.TargetAmountOptions, before.TargetAmountOptions);
        EXPECT_EQ(f.IrrigationFormat, before.IrrigationFormat);
    }
}

TEST(SubmodelsAlone, ACropPlantedAgainHasItsFirstIrrigationShare)
{
    TEngineFields f = DatedIrrigationRecord();
    TIrrigationModel& m = f.IrrigationAndTank();
    for (const double day : {10.0, 20.0}) {
        f.Today = CivilToDate(2000, 1, static_cast<int>(day));
        m.CropPlanted();
        m.StartDay();
        ASSERT_TRUE(m.Day(f, {}));
        EXPECT_NEAR(m.IrrigationRunoff, 6.0, 1e-9) << day;
    }
}

TEST(SubmodelsAlone, TheRingTankFillsFromCapturedRunoffAndRainAndOvertopsAtItsCapacity)
{
    TEngineFields f;
    f.UseIrrigation = f.UseRingTank = true;
    f.RingTankArea = 0.1;  // 1000 m2
    f.RingTankDepth = 2.0; // 2000 m3
    f.CatchmentArea = 10.0;
    f.RunoffCaptureRate = 1.0; // ML a day
    f.IrrigationDeliveryEfficiency = 80.0;
    f.RecordHasPanEvaporation = true;
    TIrrigationModel& m = f.IrrigationAndTank();
    m.Initialise();
    TFailingLog log;

    // 20 mm of runoff from 10 ha is 2000 m3, of which 1000 m3 are captured;
    // 10 mm on the tank's 1000 m2 adds 10 m3.
    f.Runoff = 20.0;
    f.Rainfall = 10.0;
    f.CurrentYear = 2000;
    m.TankDay(f, log);
    m.TankTotals(f);
    EXPECT_NEAR(m.RingTankStorage, 1010.0, 1e-9);
    EXPECT_NEAR(m.RingTankRunoffCaptureInflow, 1.0, 1e-12);
    EXPECT_NEAR(m.storage_level, 50.5, 1e-9);
    EXPECT_EQ(m.RingTankOvertoppingLosses, 0.0);

    // The same again twice: full at 2000 m3 on the second day (20 m3 over),
    // and on the third all of the day's inflow overtops (ML).
    m.TankDay(f, log);
    m.TankTotals(f);
    m.TankDay(f, log);
    m.TankTotals(f);
    EXPECT_NEAR(m.RingTankStorage, 2000.0, 1e-9);
    EXPECT_NEAR(m.RingTankOvertoppingLosses, 1.01, 1e-9);
    EXPECT_EQ(m.RingTankOverflowDays, 2);
    EXPECT_EQ(m.RingTankOverflowYears, 1);
    EXPECT_EQ(f.Runoff, 20.0);
}

TEST(SubmodelsAlone, TillageCountsItsDaysAndErosionFollowsTheRunoff)
{
    TEngineFields f;
    f.UseTillage = true;
    f.CurrentYear = 2000;
    TTillageErosionModel& m = f.TillageAndErosion();
    m.Initialise();

    // The tillages renew their dates once a year.
    EXPECT_TRUE(m.RenewDatesFor(f));
    EXPECT_FALSE(m.RenewDatesFor(f));
    f.CurrentYear = 2001;
    EXPECT_TRUE(m.RenewDatesFor(f));

    // No tillage yet: the count does not start.
    ASSERT_TRUE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, -1);
    m.Tilled(0.4, 120.0);
    EXPECT_EQ(m.DaysSinceTillage, 0);
    EXPECT_EQ(m.RoughnessRatio, 0.4);
    EXPECT_EQ(m.ResidueReductionFromTillage, 120.0);
    m.StartDay();
    EXPECT_EQ(m.RoughnessRatio, 0.0);
    EXPECT_EQ(m.ResidueReductionFromTillage, 0.0);
    ASSERT_TRUE(m.TillageDay(f));
    ASSERT_TRUE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, 2);
    f.UseTillage = false;
    EXPECT_FALSE(m.TillageDay(f));
    EXPECT_EQ(m.DaysSinceTillage, 2);

    // Bare soil (cover 0 %: factor 16.52) and 10 mm of runoff.
    f.USLE_K = 0.5;
    f.USLE_P = 1.0;
    f.usle_ls_factor = 2.0;
    f.SedDelivRatio = 0.5;
    struct Case
    {
        double runoff, erosion;
    };
    for (const Case c : {Case{10.0, 16.52 * 0.5 * 10.0 * 0.1 * 2.0}, Case{1.0, 0.0}, Case{0.0, 0.0}}) {
        f.Runoff = c.runoff;
        m.ErosionDay(f);
        EXPECT_NEAR(m.HillSlopeErosion, c.erosion, 1e-9) << c.runoff;
        EXPECT_NEAR(m.OffSiteSedDel, c.erosion * 0.5, 1e-9) << c.runoff;
        EXPECT_NEAR(m.SedimentDelivered, c.runoff > 0 ? c.erosion * 100.0 / c.runoff * 0.5 : 0.0, 1e-9)
            << c.runoff;
    }
}

TEST(SubmodelsAlone, PesticidesSprayOnTheirDaysFromTheRecordAndTheCropStateTheyAreGiven)
{
    TEngineFields f;
    f.BulkDensity.Set(std::vector<double>{1.4});
    f.depth[1] = 100;
    f.MaxTemp = 25;
    f.MinTemp = 15;
    f.CropCover = 0.5;
    TPesticideObject fixed, afterSowing;
    for (TPesticideObject* p : {&fixed, &afterSowing}) {
        p->ConcActiveIngred = 500;
        p->ProductRate = 2;
        p->SubsequentProductRate = 1;
        p->PestEfficiency = p->BandSpraying = 100;
        p->HalfLife = p->HalfLifeVeg = p->HalfLifeStubble = 10;
        p->RefTempHalfLifeSoil = p->RefTempHalfLifeVeg = p->RefTempHalfLifeStubble = 20;
        p->MixLayerThickness = 10;
        p->SorptionCoefficient = 1;
        p->Initialise();
    }
    fixed.ApplicationDate = {15, 3};
    afterSowing.PestApplicationTiming = TPesticideInputs::DASCrop1 + 1; // the second crop
    afterSowing.TriggerDaysFirst = 10;
    afterSowing.TriggerDaysSubsequent = 20;
    TFailingLog log;

    struct Day
    {
        int day;            // of March 2001
        int cropIndex;      // the current LAI crop
        double sown;        // days since sowing
        bool fixed, sowing; // applied
    };
    const Day days[] = {
        {14, 1, 9, false, false},  {15, 1, 10, true, true},  {16, 0, 40, false, false},
        {17, 1, 29, false, false}, {18, 1, 30, false, true}, {19, 1, 31, false, false},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(testing::Message() << d.day << " March");
        f.Today = CivilToDate(2001, 3, d.day);
        f.CurrentDay = d.day;
        f.CurrentMonth = 3;
        TPesticideCropState crop;
        crop.laiCrop = crop.planted = true;
        crop.cropIndex = d.cropIndex;
        crop.heatUnitIndex = 0.2;
        crop.daysSincePlanting = d.sown;
        EXPECT_EQ(fixed.Day(f, crop, log), d.fixed);
        EXPECT_EQ(afterSowing.Day(f, crop, log), d.sowing);
    }
    // 1000 g/ha on 15 March, half of it on the canopy; the crop sprays at
    // 10 and 30 days after sowing.
    EXPECT_EQ(fixed.ApplicationCount, 1);
    EXPECT_NEAR(fixed.ProductApplic, 1000, 1e-9);
    EXPECT_EQ(afterSowing.ApplicationCount, 2);
    EXPECT_NEAR(afterSowing.ProductApplic, 1000 + 500, 1e-9);
    EXPECT_GT(fixed.PestOnVeg, 0.0);
    EXPECT_LT(fixed.PestOnVeg + fixed.PestOnStubble + fixed.PestInSoil, 1000.0);

    // A new run starts from nothing.
    fixed.Initialise();
    EXPECT_EQ(fixed.ApplicationCount, 0);
    EXPECT_EQ(fixed.PestOnVeg + fixed.PestOnStubble + fixed.PestInSoil + fixed.ProductApplic, 0.0);
}

TEST(SubmodelsAlone, ACropGrowsToHarvestOnTheRecordAndHandsItsUptakeAndEventsBack)
{
    TEngineFields f;
    qy::test::SetExampleSoil(f, 3);
    f.LayerCount = 3;
    f.depth = {};
    for (int i = 0; i < 3; ++i) {
        f.depth[static_cast<std::size_t>(i) + 1] = i == 0 ? 100 : i == 1 ? 300 : 600;
        f.DrainUpperLimit_rel_wp[static_cast<std::size_t>(i)] = 40;
        f.SoilWater[static_cast<std::size_t>(i)] = 35;
    }
    f.Latitude = -27.5;
    f.MaxTemp = 32;
    f.MinTemp = 18;
    f.MeanTemp = 25;
    f.SolarRadition = 22;
    f.EvapDemand = 6;
    f.SoilEvaporation = 1;
    f.FallowDays = 40;
    TVegetationRecord& out = f.Vegetation();
    TFailingLog log;
    TEventList events;
    const TVegetationStep step{f, out, log, events};

    TVELDRAN_LAI_VegObject crop(2); // the third crop of a list
    qy::test::SetExampleCrop(crop);
    crop.Reset(step);
    f.Today = CivilToDate(2001, 11, 1);
    crop.Plant(step);
    EXPECT_EQ(crop.CropState, 2);
    EXPECT_EQ(out.PlantingsInRun, 1);
    const TLayerArray water = f.SoilWater;
    int days = 0, growthEvents = 0;
    double uptake = 0.0;
    while (crop.CropState == 2 && days < 400) {
        f.Today += 1;
        crop.Simulate(step);
        ++days;
        for (int i = 0; i < 3; ++i)
            uptake += out.LayerTranspiration[static_cast<std::size_t>(i)];
    }
    // 1500 degree days at 15 a day are reached on the hundredth day: the
    // mature crop is harvested the day after.
    EXPECT_EQ(days, 101);
    EXPECT_TRUE(crop.HarvestedToday);
    EXPECT_TRUE(crop.EndedToday);
    EXPECT_EQ(crop.HarvestCount, 1);
    EXPECT_GT(crop.Yield, 0.0);
    EXPECT_GT(crop.CropResidue, 0.0);
    EXPECT_NEAR(uptake, crop.SumTranspiration, 1e-9);
    EXPECT_GT(uptake, 0.0);
    // The end of the crop restarts the fallow days and clears its uptake;
    // the soil water is the engine's to change.
    EXPECT_EQ(out.FallowDays, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.LayerTranspiration[static_cast<std::size_t>(i)], 0.0);
    EXPECT_EQ(f.SoilWater, water);
    // Its events carry its place in the list: sown, growing each day, harvested.
    for (const auto& [kind, index] : events.events) {
        EXPECT_EQ(index, 2);
        growthEvents += kind == 5;
    }
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.front().first, 0);
    EXPECT_EQ(events.events.back().first, 1);
    EXPECT_EQ(growthEvents, days);
}
