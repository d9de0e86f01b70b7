// Irrigation: when and how much, its runoff and evaporation losses, the
// filling of the profile, and the ring tank that supplies it.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace qy;
using namespace qy::test;

namespace {

// The example soil (drained upper limits 15, 30 and 45 mm, saturation 25,
// 50 and 75 mm, half full: a deficit of 45 mm) with one LAI crop, growing
// and early in its season, on 15 January 2000.
struct IrrigationFixture
{
    TVELDRANSimulation e;
    // Soil and crop parameters come before the Initialise calls that use them. The crop state and
    // root depth are set afterwards, so that initialisation cannot overwrite them.
    IrrigationFixture()
    {
        SetExampleSoil(e, 3);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        SetExampleCrop(Crop());
        SetConstantClimate(e, 10, 0, 5);
        e.StartDate = e.Today = CivilToDate(2000, 1, 15);
        e.InitialiseSoil();
        e.InitialiseVegetation();
        e.InitialiseIrrigation();
        Crop().CropState = 2;
        Crop().RootDepth = 1000;
        e.UseIrrigation = true;
        e.IrrigationFormat = 0;
        // The trigger lies just below the starting deficit: the limits sum to 90 mm, half full
        // leaves 45 mm, and 45 exceeds 40. An untouched fixture therefore irrigates, and a test
        // has to change something to prevent it.
        e.SWDToIrrigate = 40;
    }
    TVELDRAN_LAI_VegObject& Crop() { return *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(0)); }
    // Steps 3 and 5 of the day.
    double Irrigate(double rain = 0)
    {
        // The calendar fields are derived from Today again at each call, so a test moves to
        // another day by changing Today alone.
        e.TodayCivil(e.CurrentYear, e.CurrentMonth, e.CurrentDay);
        e.Rainfall = rain;
        // Rain is set before the start of the day and the irrigation decision, because rain on the
        // day can hold the irrigation back. The result is the amount applied, 0 when nothing was.
        e.SetStartOfDayParameters();
        e.ApplyIrrigation();
        return e.Irrigation;
    }
};

} // namespace

// Each row is one decision on a fresh fixture. The format settles whether to irrigate today, the
// option settles how much, and the expected amount in mm is 0 where the decision is no.
TEST(Irrigation, WhenAndHowMuch)
{
    struct Case
    {
        const char* name;
        int format, option;
        double rain, expected;
        // An empty function means the fixture is used as it stands.
        std::function<void(IrrigationFixture&)> setup;
    };
    const Case cases[] = {
        {"deficit 45 above the trigger of 40 fills to DUL", 0, 0, 0, 45, {}},
        {"0.2 mm of rain", 0, 0, 0.2, 0, {}},
        {"deficit below the trigger", 0, 0, 0, 0, [](auto& f) { f.e.SWDToIrrigate = 50; }},
        {"no trigger set", 0, 0, 0, 0, [](auto& f) { f.e.SWDToIrrigate = 0; }},
        {"crop in fallow", 0, 0, 0, 0, [](auto& f) { f.Crop().CropState = 0; }},
        {"crop past its irrigation period", 0, 0, 0, 0,
         [](auto& f) { f.Crop().AccumulatedDegreeDays = 1300; }}, // 80 % of 1500 is 1200
        {"saturation", 0, 1, 0, 105, {}},                         // 150 - 45
        {"fixed amount", 0, 2, 0, 20, [](auto& f) { f.e.IrrigationAmount = 20; }},
        {"DUL + 25 % of the way to saturation", 0, 3, 0, 60, {}}, // 45 + 60 x 0.25
        {"DUL + 50 %", 0, 4, 0, 75, {}},
        {"DUL + 75 %", 0, 5, 0, 90, {}},
        {"DUL - 10 % of a PAWC of 150", 0, 6, 0, 30, [](auto& f) { f.e.TotalPAWC = 150; }},
        {"window, fallow crop", 1, 0, 0, 45,
         [](auto& f) {
             // The window format does not ask for a growing crop, while the deficit format above
             // refuses the same fallow state. The accumulated degree days still count, as a later
             // case shows.
             f.Crop().CropState = 0;
             f.e.StartIrrigationWindow = {1, 1};
             f.e.EndIrrigationWindow = {31, 3};
         }},
        {"outside the window", 1, 0, 0, 0,
         [](auto& f) {
             f.e.StartIrrigationWindow = {1, 6};
             f.e.EndIrrigationWindow = {31, 8};
         }},
        {"window over the new year", 1, 0, 0, 45,
         [](auto& f) {
             // The start, 1 November, comes after the end, 31 March, so the window spans the new
             // year and 15 January is inside it.
             f.e.StartIrrigationWindow = {1, 11};
             f.e.EndIrrigationWindow = {31, 3};
         }},
        {"window, crop past its irrigation period", 1, 0, 0, 0,
         [](auto& f) {
             f.e.EndIrrigationWindow = {31, 12};
             // The season's limit is 1200 degree days, so 1300 stops the irrigation although the
             // date is inside the window.
             f.Crop().AccumulatedDegreeDays = 1300;
         }},
        {"half PAWC: root zone exactly half full", 2, 0, 0, 0, {}},
        {"half PAWC: dry top layer within the roots", 2, 0, 0, 57,
         [](auto& f) {
             // The share of water in the root zone decides here, not the trigger of 40 mm: the
             // case before has a deficit of 45 mm and is not irrigated because its share is
             // exactly one half. The amount still covers the whole profile, not only the rooted
             // layer.
             f.Crop().RootDepth = 50; // only the top layer: 3 / 15 < 0.5
             f.e.SoilWater[0] = 3;
             f.e.SoilWater[2] = 15; // deficit 12 + 15 + 30
         }},
        {"half PAWC in the window, no roots: a ratio of 0", 3, 0, 0, 45,
         [](auto& f) {
             // Only the end is set. The start keeps its default, which must not fall after 15
             // January if 45 mm are to be expected.
             f.e.EndIrrigationWindow = {31, 12};
             // No roots means no root zone to divide by. The ratio is then taken as 0, which is
             // below one half, so irrigation goes ahead.
             f.Crop().RootDepth = 0;
         }},
        {"dated amount", 4, 0, 0, 12,
         [](auto& f) {
             // Dates and amounts are matched by position, so today takes 12 mm. Dated amounts are
             // applied as given and are not raised to the 45 mm deficit.
             f.e.IrrigationDates.dates = {f.e.Today - 1, f.e.Today};
             f.e.IrrigationDates.amounts = {30, 12};
         }},
        {"no amount dated today", 4, 0, 0, 0,
         [](auto& f) {
             // The sequence holds only tomorrow's entry, so nothing may be applied a day early.
             f.e.IrrigationDates.dates = {f.e.Today + 1};
             f.e.IrrigationDates.amounts = {30};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IrrigationFixture f;
        f.e.IrrigationFormat = c.format;
        f.e.TargetAmountOptions = c.option;
        // Setup runs after the format and option are assigned, so a row can still override them.
        // The check is needed because calling an empty std::function throws.
        if (c.setup)
            c.setup(f);
        EXPECT_NEAR(f.Irrigate(c.rain), c.expected, 1e-9);
        // A day that irrigates sets the count to 0; a simulation that has not irrigated yet stays
        // at -1.
        EXPECT_EQ(f.e.DaysSinceIrrigation, c.expected > 0 ? 0 : -1);
        // No loss option is set in these cases, so the whole application infiltrates.
        EXPECT_EQ(f.e.IrrigationInfiltration, f.e.Irrigation);
    }
}

// Four fixtures follow the water into the layers: a plain refill with a buffer period, a layer
// that starts above its target, an amount larger than the soil can hold, and the recorded event.
TEST(Irrigation, FillsTheProfileFromTheTopAndWaitsForTheBufferPeriod)
{
    IrrigationFixture f;
    f.e.IrrigationBufferPeriod = 3;
    EXPECT_NEAR(f.Irrigate(), 45, 1e-9);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(f.e.SoilWater[i], f.e.DrainUpperLimit_rel_wp[i], 1e-9) << i;
    EXPECT_NEAR(f.e.SoilWaterDeficit, 0, 1e-9);
    // Nothing is left at the surface when the amount equals the deficit.
    EXPECT_EQ(f.e.EffectiveRain, 0.0);

    // Dry again: nothing while fewer than 3 days have passed, then again.
    std::vector<double> applied;
    for (int day = 1; day <= 4; ++day) {
        f.e.Today += 1;
        for (int i = 0; i < 3; ++i)
            f.e.SoilWater[i] = f.e.DrainUpperLimit_rel_wp[i] * 0.5;
        // The soil is put back to half full before each call, so the deficit is 45 mm on all four
        // days and only the buffer period can refuse.
        applied.push_back(f.Irrigate());
    }
    // The period of 3 means that the third day after an irrigation may irrigate again. Day 3 does
    // so and starts the count anew, which is why day 4 gives 0.
    EXPECT_EQ(applied, (std::vector<double>{0, 0, 45, 0}));

    // A fixed amount beyond saturation: every layer saturated, the rest
    // arrives at the surface with the rain. A layer above its target gives
    // its surplus to the water still to place.
    IrrigationFixture g;
    g.e.SoilWater[0] = 20; // 5 mm above DUL
    // The wet top layer lowers the deficit to 32.5 mm, under the fixture's trigger of 40, so the
    // trigger has to come down for anything to be applied.
    g.e.SWDToIrrigate = 1;
    g.Irrigate();
    // The deficit (15 - 20) + 15 + 22.5 is applied; the top layer's 5 mm go below.
    EXPECT_NEAR(g.e.Irrigation, 32.5, 1e-9);
    EXPECT_NEAR(g.e.SoilWater[0], 15, 1e-9);
    EXPECT_NEAR(g.e.SoilWater[1], 30, 1e-9);
    EXPECT_NEAR(g.e.SoilWater[2], 45, 1e-9);
    // The water comes out even: 32.5 mm applied plus 5 mm of surplus is 37.5 mm, just what the two
    // lower layers lack, 15 + 22.5.
    EXPECT_NEAR(g.e.EffectiveRain, 0, 1e-9);

    IrrigationFixture h;
    h.e.TargetAmountOptions = 2;
    // A fixed amount may fill the layers past the drained upper limit up to saturation. There is
    // room for 150 - 45 = 105 mm, so 15 of the 120 mm stay at the surface as effective rain.
    h.e.IrrigationAmount = 120;
    h.Irrigate();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(h.e.SoilWater[i], h.e.SaturationLimit_rel_wp[i], 1e-9) << i;
    EXPECT_NEAR(h.e.EffectiveRain, 120 - 105, 1e-9);
    // The irrigation event is in the management history.
    TRecordingOutput out;
    // The recorder is declared before the fixture and is therefore destroyed after it, so it is
    // still there for as long as the simulation holds its pointer.
    IrrigationFixture k;
    k.e.SetOutputObject(&out);
    k.Irrigate();
    ASSERT_EQ(out.events.size(), 1u);
    // Kind 4 marks an irrigation, as kind 2 marks a tillage.
    EXPECT_EQ(out.events[0].kind, 4);
}

TEST(Irrigation, RunoffAndEvaporationLosses)
{
    // Dated applications of 50 mm on two days.
    auto fixture = [](IrrigationFixture& f) {
        f.e.IrrigationFormat = 4;
        // The dates are built from Today at the moment of the call, so this helper has to run
        // before a test moves Today.
        f.e.IrrigationDates.dates = {f.e.Today, f.e.Today + 5};
        f.e.IrrigationDates.amounts = {50, 50};
    };
    {
        SCOPED_TRACE("proportional runoff 20 % then 10 %, evaporation 10 %");
        IrrigationFixture f;
        fixture(f);
        f.e.IrrigationRunoffOptions = 1;
        // The first proportion applies to the first irrigation and the second to the one after it.
        // Both are percentages of the amount applied: 20 % and then 10 % of 50 mm.
        f.e.IrrigationRunoffProportion1 = 20;
        f.e.IrrigationRunoffProportion2 = 10;
        f.e.IrrigationEvaporationOptions = 1;
        f.e.IrrigationEvaporationProportion = 10;
        f.Irrigate();
        EXPECT_NEAR(f.e.IrrigationRunoff, 10, 1e-9);
        EXPECT_NEAR(f.e.IrrigationEvaporativeLosses, 5, 1e-9);
        // Evaporation is also taken from the full 50 mm, not from the 40 mm left after runoff,
        // which would give 4. Hence 50 - 10 - 5 = 35.
        EXPECT_NEAR(f.e.IrrigationInfiltration, 35, 1e-9);
        f.e.Today += 5;
        f.Irrigate();
        EXPECT_NEAR(f.e.IrrigationRunoff, 5, 1e-9);
        EXPECT_NEAR(f.e.IrrigationInfiltration, 40, 1e-9);
    }
    {
        SCOPED_TRACE("losses that would take more than the application");
        IrrigationFixture f;
        fixture(f);
        f.e.IrrigationRunoffOptions = 1;
        f.e.IrrigationRunoffProportion1 = 60;
        f.e.IrrigationEvaporationOptions = 1;
        // Together the losses ask for 120 % of the water. Runoff is served first with its full 30
        // mm, and evaporation is cut from 30 to the remaining 20, so infiltration ends at 0 and
        // not below it.
        f.e.IrrigationEvaporationProportion = 60;
        f.Irrigate();
        EXPECT_NEAR(f.e.IrrigationRunoff, 30, 1e-9);
        EXPECT_NEAR(f.e.IrrigationEvaporativeLosses, 20, 1e-9);
        EXPECT_NEAR(f.e.IrrigationInfiltration, 0, 1e-9);
    }
    {
        SCOPED_TRACE("runoff sequence");
        IrrigationFixture f;
        fixture(f);
        f.e.IrrigationRunoffOptions = 2;
        f.e.IrrigationRunoffSequence.dates = {f.e.Today, f.e.Today + 5};
        // The second entry asks for more runoff than the 50 mm applied on its day, so it must be
        // limited to 50.
        f.e.IrrigationRunoffSequence.amounts = {8, 70};
        f.Irrigate();
        EXPECT_NEAR(f.e.IrrigationRunoff, 8, 1e-9);
        EXPECT_NEAR(f.e.IrrigationInfiltration, 42, 1e-9);
        f.e.Today += 5;
        f.Irrigate();
        EXPECT_NEAR(f.e.IrrigationRunoff, 50, 1e-9);
        EXPECT_NEAR(f.e.IrrigationInfiltration, 0, 1e-9);
        // The day's runoff carries the irrigation runoff.
        f.e.CalculateRunoff();
        EXPECT_NEAR(f.e.Runoff, 50, 1e-9);
    }
}

// Irrigation takes its water from the tank when it is applied, and ModelRingTank afterwards
// reports that draw as a loss, so the two are called in this order. A tank that is too small
// reduces the application.
TEST(Irrigation, DrawsFromTheRingTank)
{
    // 50 mm on 1 ha at 80 % delivery efficiency needs 625 m3.
    struct Case
    {
        const char* name;
        double storage, efficiency, applied, left;
    };
    // Depth in the field and volume in the tank differ by the efficiency. 50 mm on 1 ha is 500 m3,
    // and 500 / 0.8 = 625 m3 leave the tank, so 2000 - 625 = 1375 remain. From 500 m3 only 400
    // reach the field, which is 40 mm.
    const Case cases[] = {
        {"a tank of 2000 m3", 2000, 80, 50, 1375},
        {"a tank of 500 m3: 0.8 x 500 / 10000 x 1000", 500, 80, 40, 0},
        {"an empty tank", 0, 80, 0, 0},
        {"no delivery efficiency: the tank is not drawn on", 2000, 0, 50, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IrrigationFixture f;
        f.e.IrrigationFormat = 4;
        f.e.IrrigationDates.dates = {f.e.Today};
        f.e.IrrigationDates.amounts = {50};
        f.e.UseRingTank = true;
        f.e.IrrigatedArea = 1;
        f.e.IrrigationDeliveryEfficiency = c.efficiency;
        f.e.RingTankStorage = c.storage;
        f.e.RingTankArea = 0.5;
        f.e.RingTankDepth = 4;
        EXPECT_NEAR(f.Irrigate(), c.applied, 1e-9);
        EXPECT_NEAR(f.e.RingTankStorage, c.left, 1e-9);
        // The day's tank balance: what left for the field, in ML.
        f.e.Runoff = f.e.Rainfall = f.e.PanEvaporation = 0;
        f.e.ModelRingTank();
        // The report is in ML, so 625 m3 drawn shows as 0.625. Without a delivery efficiency the
        // field still gets its 50 mm, but the tank reports no loss.
        EXPECT_NEAR(f.e.RingTankIrrigationLosses, c.efficiency > 0 ? (c.storage - c.left) * 0.001 : 0.0,
                    1e-12);
        EXPECT_TRUE(std::isfinite(f.e.RingTankTotalLosses));
        // Only the row with an efficiency of 0 may leave a warning; running short of water is an
        // ordinary result and leaves none.
        EXPECT_EQ(f.e.GetWarningList().empty(), c.efficiency > 0);
    }
}

// Each row gives one tank a day of gains and losses and checks the storage that remains. The
// storage is in m3 while the flows are in ML, so a seepage of 3 in the table is 3000 m3.
TEST(RingTank, DayBalance)
{
    // A tank of 1 ha and 1 m: 10000 m3, 10 m3 per mm over its surface.
    struct Case
    {
        const char* name;
        std::function<void(TVELDRANSimulation&)> setup;
        double storage, seepage, evaporation, overtopping, inflow;
    };
    const Case cases[] = {
        {"seepage 6000 and evaporation 1000 against 4000: h = 2000, seepage takes 3000",
         [](TVELDRANSimulation& e) {
             // When the two losses exceed the storage, each is measured against half of it.
             // Evaporation, 10 mm x 10 over 1 ha = 1000 m3, is below 2000 and is met in full.
             // Seepage, at 6000, gets the remaining 3000.
             e.RingTankStorage = 4000;
             e.RingTankSeepage = 600;
             e.PanEvaporation = 10;
             e.RingTankEvapCoeficient = 10;
         },
         0, 3, 1, 0, 0},
        {"both above half the storage share it",
         [](TVELDRANSimulation& e) {
             // Both losses ask for 1000 m3, more than half of the 1000 stored, so each gets 500
             // and the tank ends empty, not negative.
             e.RingTankStorage = 1000;
             e.RingTankSeepage = 100;
             e.PanEvaporation = 10;
             e.RingTankEvapCoeficient = 10;
         },
         0, 0.5, 0.5, 0, 0},
        {"evaporation below half",
         [](TVELDRANSimulation& e) {
             e.RingTankStorage = 1000;
             // Now seepage is the smaller one and is met in full, and evaporation is cut from
             // 10000 m3 to the other 900.
             e.RingTankSeepage = 10; // 100 m3
             e.PanEvaporation = 100;
             e.RingTankEvapCoeficient = 10; // 10000 m3
         },
         0, 0.1, 0.9, 0, 0},
        {"a record without pan evaporation: the day's evaporative demand",
         [](TVELDRANSimulation& e) {
             e.RingTankStorage = 4000;
             // Pan evaporation is 0 here, so only the demand of 10 mm can explain the loss: 10 x
             // 10 mm over 1 ha is 1000 m3.
             e.RecordHasPanEvaporation = false;
             e.PanEvaporation = 0;
             e.EvapDemand = 10;
             e.RingTankEvapCoeficient = 10;
         },
         3000, 0, 1, 0, 0},
        {"a record with pan evaporation keeps the pan",
         [](TVELDRANSimulation& e) {
             e.RingTankStorage = 4000;
             e.PanEvaporation = 10;
             // The demand is set to three times the pan value so that a wrong choice shows: it
             // would take 3000 m3 instead of 1000.
             e.EvapDemand = 30;
             e.RingTankEvapCoeficient = 10;
         },
         3000, 0, 1, 0, 0},
        {"rain, captured runoff up to the capture rate, constant inflow",
         [](TVELDRANSimulation& e) {
             e.RingTankStorage = 5000;
             e.Rainfall = 20; // 200 m3 on the tank
             e.Runoff = 10;   // 10 mm over 5 ha is 500 m3 ...
             e.CatchmentArea = 5;
             // The capture rate is a daily limit in ML. The gains are then 200 + 300 + 100 = 600
             // m3, which takes 5000 to 5600.
             e.RunoffCaptureRate = 0.3; // ... of which 300 m3 are taken
             e.AdditionalInflow = 0.1;  // 100 m3
         },
         5600, 0, 0, 0, 0.6},
        {"overtopping",
         [](TVELDRANSimulation& e) {
             e.RingTankStorage = 9500;
             // 9500 + 1000 m3 exceeds the capacity of 10000 by 500, and that is what spills. The
             // whole 1 ML still counts as inflow.
             e.AdditionalInflow = 1;
         },
         10000, 0, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        e.UseIrrigation = e.UseRingTank = true;
        e.RingTankArea = 1;
        e.RingTankDepth = 1;
        e.IrrigationDeliveryEfficiency = 80;
        e.CurrentDay = e.CurrentMonth = 1;
        // The row's setup comes after the common values and before the balance, so it can replace
        // them.
        c.setup(e);
        e.ModelRingTank();
        EXPECT_NEAR(e.RingTankStorage, c.storage, 1e-9);
        EXPECT_NEAR(e.RingTankSeepageLosses, c.seepage, 1e-12);
        EXPECT_NEAR(e.RingTankEvaporationLosses, c.evaporation, 1e-12);
        EXPECT_NEAR(e.RingTankOvertoppingLosses, c.overtopping, 1e-12);
        EXPECT_NEAR(e.RingTotalInflow, c.inflow, 1e-12);
        EXPECT_NEAR(e.RingTankStorageVolume, c.storage * 0.001, 1e-12);
        // The level is in percent of the capacity: storage / 10000 x 100.
        EXPECT_NEAR(e.storage_level, c.storage / 100, 1e-9);
        // The split of the additional inflow must add up on each day, whether or not the tank
        // spilled.
        EXPECT_NEAR(e.RingTankEffectiveAdditionalInflow + e.RingTankIneffectiveAdditionalInflow,
                    e.RingTankTotalAdditionalInflow, 1e-12);
    }

    // The overtopping day: the additional inflow that spilled was not effective.
    TVELDRANSimulation e;
    e.UseIrrigation = e.UseRingTank = true;
    e.RingTankArea = e.RingTankDepth = 1;
    e.IrrigationDeliveryEfficiency = 80;
    e.RingTankStorage = 9500;
    e.AdditionalInflow = 1;
    e.CurrentYear = 2000;
    e.ModelRingTank();
    EXPECT_NEAR(e.RingTankEffectiveAdditionalInflow, 0.5, 1e-12);
    EXPECT_NEAR(e.RingTankIneffectiveAdditionalInflow, 0.5, 1e-12);
    // ModelRingTank works out one day and UpdateRingtankWaterBalance adds that day to the sums, so
    // it has to follow each day once.
    e.UpdateRingtankWaterBalance();
    e.ModelRingTank();
    e.UpdateRingtankWaterBalance();
    EXPECT_EQ(e.RingTankOverflowDays, 2);
    EXPECT_EQ(e.RingTankOverflowYears, 1);
    // The first day spills 0.5 ML. The second starts with a full tank and spills its entire inflow
    // of 1 ML, hence 1.5. Both days fall in one year, so two overflow days make one overflow year.
    EXPECT_NEAR(e.RingTankOvertoppingLossesSum, 1.5, 1e-12);

    // The reset day sets the storage and reports no flows.
    e.ResetRingTank = true;
    e.RingTankResetDate = {1, 7};
    // The reset level is a percentage: 60 % of 10000 m3 is 6000. The additional inflow of 1 ML is
    // still set, yet the reset day must report no inflow.
    e.CapactityAtReset = 60;
    e.CurrentDay = 1;
    e.CurrentMonth = 7;
    e.ModelRingTank();
    EXPECT_NEAR(e.RingTankStorage, 6000, 1e-9);
    EXPECT_NEAR(e.RingTankStorageVolume, 6, 1e-12);
    EXPECT_NEAR(e.storage_level, 60, 1e-9);
    EXPECT_EQ(e.RingTankTotalLosses, 0.0);
    EXPECT_EQ(e.RingTotalInflow, 0.0);

    // A tank without capacity logs its level once and stays finite.
    TVELDRANSimulation z;
    z.UseIrrigation = z.UseRingTank = true;
    z.IrrigationDeliveryEfficiency = 80;
    z.AdditionalInflow = 1;
    // Area and depth are not set, so the capacity is 0 and the level cannot be storage over
    // capacity. It is reported as 0 with a warning, and the whole inflow spills.
    z.ModelRingTank();
    EXPECT_EQ(z.storage_level, 0.0);
    EXPECT_NEAR(z.RingTankOvertoppingLosses, 1, 1e-12);
    EXPECT_FALSE(z.GetWarningList().empty());
}

TEST(RingTank, DatedInflows)
{
    TVELDRANSimulation e;
    e.UseIrrigation = e.UseRingTank = true;
    e.RingTankArea = e.RingTankDepth = 1;
    e.IrrigationDeliveryEfficiency = 80;
    e.AdditionalInflowFormat = 1;
    e.Today = 100;
    e.AdditionalInflowDateSequences.dates = {99, 100, 102};
    // Amounts are entered in ML and returned in m3, so 0.25 becomes 250. The entry for day 99 is
    // already past when the loop starts at day 100 and must not be delivered late; day 101 has no
    // entry and gives 0.
    e.AdditionalInflowDateSequences.amounts = {0.5, 0.25, 2};
    const double expected[] = {250, 0, 2000, 0};
    for (double q : expected) {
        EXPECT_NEAR(e.GetAdditionalInfow(), q, 1e-9) << e.Today;
        e.Today += 1;
    }
}

// Thirty years over the Champion record, irrigated from a ring tank that
// fills from the paddock's runoff, rain on the tank and a dated inflow: the
// soil balance closes every year, and so does the tank.
TEST(IrrigationBalance, ThirtyYearsFromARingTankClose)
{
    const TClimateRecord climate = ReadChampion();
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    // The 7 are the leap days of these thirty years.
    const int days = 30 * 365 + 7; // 1982 to 2011
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en, 3);
        en.CalculateLateralFlow = true;
        const int n = static_cast<int>(climate.rain.size());
        en.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                      climate.radiation.data(), climate.eto.data(), n, climate.latitude);
        auto& crop = *en.GetVegetation(0);
        SetExampleCrop(crop);
        crop.StartPlantWindow = {1, 5};
        crop.EndPlantWindow = {15, 6};
        crop.PlantingRain = 10;
        crop.BaseTemp = 8;
        en.StartDate = climate.start;
        en.number_of_days_in_simulation = days;
        en.UseIrrigation = true;
        en.IrrigationFormat = 0;
        en.SWDToIrrigate = 30;
        en.TargetAmountOptions = 3;
        en.IrrigationBufferPeriod = 5;
        en.IrrigationRunoffOptions = 1;
        en.IrrigationRunoffProportion1 = 15;
        en.IrrigationRunoffProportion2 = 5;
        en.IrrigationEvaporationOptions = 1;
        en.IrrigationEvaporationProportion = 8;
        en.UseRingTank = true;
        en.RingTankArea = 0.2;
        en.RingTankDepth = 3;
        en.CatchmentArea = 20;
        // The final check on delivered water repeats this area and the efficiency of 85 % as
        // literals, so a change here has to be made there too.
        en.IrrigatedArea = 4;
        en.RunoffCaptureRate = 5;
        en.RingTankSeepage = 2;
        en.RingTankEvapCoeficient = 0.8;
        en.IrrigationDeliveryEfficiency = 85;
        en.AdditionalInflowFormat = 1;
        for (int y = 1982; y < 2012; ++y) {
            en.AdditionalInflowDateSequences.dates.push_back(CivilToDate(y, 3, 1));
            // One inflow of 4 ML a year for thirty years is the 120 ML that the inflow sum is
            // checked against at the end.
            en.AdditionalInflowDateSequences.amounts.push_back(4);
        }
    });
    struct Year
    {
        // One record per calendar year: the soil's flows and storage in mm, the tank's in ML.
        double in = 0, out = 0, startSW = 0, endSW = 0;
        double tankIn = 0, tankOut = 0, tankStart = 0, tankEnd = 0;
        bool started = false;
    };
    std::map<int, Year> years;
    double maxDailyError = 0, previousTank = 0;
    bool allFinite = true;
    sim.output.onDay = [&](const TEngineRecord& en) {
        Year& y = years[en.CurrentYear];
        if (!y.started) {
            y.started = true;
            // The first day has no day before it, so the starting water is taken as the half-full
            // profile, half of the total PAWC. Later years start from the previous day's total, so
            // no day is missed between two years.
            y.startSW = en.DayIndex == 0 ? 0.5 * en.TotalPAWC : en.PreviousTotalSoilWater;
            // The value is still the end of the previous day because previousTank is updated
            // further down; moving that update above this line would break the yearly tank
            // balance. The first year starts from an empty tank.
            y.tankStart = previousTank;
        }
        y.in += en.Rainfall + en.Irrigation;
        // Runoff already carries the irrigation runoff, so adding that separately would count it
        // twice. The drainage entry at index LayerCount is the water leaving the bottom layer.
        y.out += en.Runoff + en.SoilEvaporation + en.CurrentCrop->Transpiration +
                 en.LayerDrainage[en.LayerCount] + en.LateralFlow;
        y.endSW = en.TotalAvailableSoilWater;
        // The total inflow already includes rain on the tank, captured runoff and the additional
        // inflow, so one term covers the gains.
        y.tankIn += en.RingTotalInflow;
        y.tankOut += en.RingTankIrrigationLosses + en.RingTankSeepageLosses + en.RingTankEvaporationLosses +
                     en.RingTankOvertoppingLosses;
        y.tankEnd = en.RingTankStorageVolume;
        previousTank = en.RingTankStorageVolume;
        // The daily error is kept beside the yearly balances because errors of opposite sign could
        // cancel within a year.
        maxDailyError = std::max(maxDailyError, std::fabs(en.VolumeBalanceError));
        for (double v :
             {en.Irrigation, en.IrrigationRunoff, en.IrrigationEvaporativeLosses, en.RingTankStorage,
              en.RingTankTotalLosses, en.storage_level, en.TotalAvailableSoilWater})
            allFinite = allFinite && std::isfinite(v);
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_TRUE(allFinite);
    EXPECT_LT(maxDailyError, 1e-5);
    // A day too many would open a thirty-first year in the map, so this also checks the length of
    // the run.
    ASSERT_EQ(years.size(), 30u);
    for (const auto& [year, y] : years) {
        // What entered less what left must equal the change in storage, for the soil and then for
        // the tank.
        EXPECT_NEAR(y.in - y.out - (y.endSW - y.startSW), 0.0, 1e-6) << "soil, year " << year;
        EXPECT_NEAR(y.tankIn - y.tankOut - (y.tankEnd - y.tankStart), 0.0, 1e-9) << "tank, year " << year;
    }
    // Irrigation came from the tank, which also spilled now and then.
    EXPECT_GT(e.SumIrrigation / 30, 50);
    // The balance would also close if a flow stayed at 0, so these checks make sure that each of
    // them took part in the run.
    EXPECT_GT(e.RingTankIrrigationLossesSum, 0);
    EXPECT_GT(e.RingTankSeepageLossesSum, 0);
    EXPECT_GT(e.RingTankEvaporationLossesSum, 0);
    EXPECT_GT(e.RingTankRunoffCaptureInflowSum, 0);
    EXPECT_NEAR(e.RingTankTotalAdditionalInflowSum, 30 * 4, 1e-9);
    EXPECT_GE(e.RingTankOverflowYears, 1);
    // Delivered water is the tank's irrigation losses less the delivery loss.
    EXPECT_NEAR(e.SumIrrigation * 4 * 10000 * 1e-6 / 0.85, e.RingTankIrrigationLossesSum, 1e-6);
}
