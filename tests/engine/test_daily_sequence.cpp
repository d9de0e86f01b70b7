// The start of the day: climate values, resets, the rotation order.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Counts the days on which the soil-water reset left the profile at 80 % of its PAWC.
class TResetProbe : public TVELDRANSimulation
{
public:
    // The real reset runs first, so the profile is judged by the state the reset leaves behind and
    // not by the one it found.
    void ApplyResetsIfAny() override
    {
        TVELDRANSimulation::ApplyResetsIfAny();
        bool all = true;
        // The comparison is exact, with no tolerance, so a single layer that is off by a rounding
        // error rules the day out.
        for (int i = 0; i < LayerCount; ++i)
            all = all && SoilWater[i] == DrainUpperLimit_rel_wp[i] * 80 / 100.0;
        if (all)
            resetDays.push_back(Today);
    }
    std::vector<double> resetDays;
};

} // namespace

TEST(DailySequence, ClimateValuesOfTheDay)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    const double mx[] = {30, 31, 32}, mn[] = {10, 11, 12}, rain[] = {0, 5, 7}, pan[] = {4, 6, 8},
                 rad[] = {20, 21, 22}, eto[] = {3.5, 4.5, 5.5};
    // The null is the ETo column, 3 the number of days and -27 the latitude.
    e.SetClimate(mx, mn, rain, pan, rad, nullptr, 3, -27);
    e.PanEvapMultiplier = 0.5f;
    // Index 1 picks the middle entries: rain 5 with 0 the day before, mean temperature (31 + 11) /
    // 2 = 21, evaporation 6 x 0.5 = 3.
    e.ClimateIndex = 1;
    e.InitialiseClimateData();
    EXPECT_EQ(e.Rainfall, 5);
    EXPECT_EQ(e.PreviousRainfall, 0);
    EXPECT_EQ(e.MeanTemp, 21);
    EXPECT_EQ(e.EToEvap, 3); // no ETo column: pan x multiplier
    e.SetClimate(mx, mn, rain, pan, rad, eto, 3, -27);
    // Pan times multiplier would give 8 x 0.5 = 4 here, so 5.5 can only come from the column.
    e.ClimateIndex = 2;
    e.InitialiseClimateData();
    EXPECT_EQ(e.EToEvap, 5.5); // the column, whatever the multiplier
    EXPECT_EQ(e.PreviousRainfall, 5);
    EXPECT_TRUE(reporter->Messages().isEmpty());
    // Past the end: a message, and yesterday's values stay.
    e.ClimateIndex = 3;
    e.InitialiseClimateData();
    EXPECT_EQ(e.Rainfall, 7);
    ASSERT_EQ(reporter->Messages().size(), 1);
    EXPECT_TRUE(reporter->Messages().front().startsWith(
        "The climate time-series data has been accessed incorrectly during the simulation. Array bounds were "
        "exceeded."));
}

TEST(DailySequence, SoilWaterResetOnTwentyNinthFebruaryActsInLeapYearsOnly)
{
    TSimulationEngine engine(nullptr, std::make_unique<TResetProbe>());
    auto& e = static_cast<TResetProbe&>(engine.Loop());
    // Both ends count, hence the + 1: 1/1/2000 to 31/12/2004 makes 1827 days and takes in two leap
    // years and three ordinary ones.
    const int days = static_cast<int>(CivilToDate(2004, 12, 31) - 36526) + 1;
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en);
        SetConstantClimate(en, days, 1, 6);
        SetExampleCrop(*en.GetVegetation(0));
        en.ResetSoilWater = true;
        en.ResetDateForSoilWater = {29, 2};
        // This has to agree with the 80 written into the probe's comparison, or the reset days
        // would not be recorded.
        en.PercentPAWCAtDate = 80;
        en.StartDate = 36526;
        en.number_of_days_in_simulation = days;
    });
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_EQ(e.resetDays, (std::vector<double>{CivilToDate(2000, 2, 29), CivilToDate(2004, 2, 29)}));
}

TEST(DailySequence, RotationOrderAndResidueReset)
{
    // No engine connects the inputs here, so the test itself calls the initialising methods before
    // it uses the crops.
    TVELDRANSimulation e;
    SetExampleSoil(e);
    e.SetVegetationCount(3, TVegetationModel::LAI);
    e.InitialiseSoil();
    e.InitialiseVegetation();
    e.CurrentCrop = e.GetVegetation(1);
    e.FillRotationOrderedCrops();
    ASSERT_EQ(e.RotationOrderedCount, 3);
    EXPECT_EQ(e.RotationOrderedCrops[0], e.GetVegetation(1));
    EXPECT_EQ(e.RotationOrderedCrops[1], e.GetVegetation(2));
    EXPECT_EQ(e.RotationOrderedCrops[2], e.GetVegetation(0));

    // The crop before the current one gets the reset residue, the others none.
    for (int i = 0; i < 3; ++i)
        e.GetVegetation(i)->CropResidue = 777;
    e.ResetResidueMass = true;
    e.ResetDateForResidue = {1, 7};
    e.CropResResetValue = 2500;
    e.CurrentDay = 1;
    e.CurrentMonth = 7;
    e.ApplyResetsIfAny();
    EXPECT_EQ(e.TotalCropResidue, 2500);
    EXPECT_EQ(e.GetVegetation(0)->CropResidue, 2500);
    EXPECT_EQ(e.GetVegetation(1)->CropResidue, 0);
    EXPECT_EQ(e.GetVegetation(2)->CropResidue, 0);
    // Another day: nothing changes.
    e.CurrentDay = 2;
    // The 5 is a marker: a reset on this day would have turned it into 0, as it did above with the
    // 777.
    e.GetVegetation(1)->CropResidue = 5;
    e.ApplyResetsIfAny();
    EXPECT_EQ(e.GetVegetation(1)->CropResidue, 5);
}

TEST(DailySequence, PlantingOnTheDatesOfASequence)
{
    TSimulationEngine engine;
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en);
        SetConstantClimate(en, 400, 2, 5);
        auto& c = *en.GetVegetation(0);
        SetExampleCrop(c);
        c.PlantingFormat = 2;
        c.PlantingDates = {36526 + 10, 36526 + 30 /* still growing then */, 36526 + 200};
        // The crop has to be finished after day 30 and before day 200: the date that falls in its
        // growth is dropped, not put off, and the third finds the field free.
        c.DegreeDaysToMaturity = 400;
        en.IgnoreCropDeath = true;
        en.StartDate = 36526;
        en.number_of_days_in_simulation = 400;
    });
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    std::vector<int> planted;
    for (const auto& ev : sim.output.events)
        if (ev.kind == 0)
            planted.push_back(ev.day);
    EXPECT_EQ(planted, (std::vector<int>{10, 200}));
}
