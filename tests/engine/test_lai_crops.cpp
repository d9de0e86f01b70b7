// The vegetation list and the LAI crop model.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace qy;
using namespace qy::test;

namespace {

TVELDRAN_LAI_VegObject& Lai(TVELDRANSimulation& e, int i)
{
    return *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i));
}
TCropInputs& Lai(TSimulationInputs& e, int i)
{
    return *e.GetVegetation(i);
}

// One LAI crop on the example soil, with five dry days of 5 mm of pan evaporation.
void SetUpOneLaiCrop(TVELDRANSimulation& e)
{
    SetExampleSoil(e);
    e.SetVegetationCount(1, TVegetationModel::LAI);
    SetConstantClimate(e, 5, 0, 5);
}

// The day's rain and mean temperature for the residue's decay, on the climate's third day.
void SetResidueDay(TVELDRANSimulation& e, double effectiveRain, double meanTemp)
{
    e.ClimateIndex = 2;
    e.EffectiveRain = effectiveRain;
    e.MeanTemp = meanTemp;
}

// Plantings of a run, as (crop index, day index).
std::vector<std::pair<int, int>> Plantings(const TRecordingOutput& out)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& ev : out.events)
        if (ev.kind == 0)
            result.push_back({ev.index, ev.day});
    return result;
}

std::function<void(TSimulationInputs&)> CropRun(int days, double rain, double pan,
                                                std::function<void(TSimulationInputs&)> adjust)
{
    return [=](TSimulationInputs& e) {
        SetExampleSoil(e);
        SetConstantClimate(e, days, rain, pan);
        for (int i = 0; i < e.VegetationCount(); ++i)
            SetExampleCrop(Lai(e, i));
        e.StartDate = 36526; // 1/1/2000
        e.number_of_days_in_simulation = days;
        adjust(e);
    };
}

} // namespace

TEST(LaiCrop, CropStageFromTheHeatUnitIndex)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    c.PropSeasonForMaxLAI = 0.6;
    // Stage 2 at the peak, 3 at maturity: 0.8 is 2 + 0.2 / 0.4.
    const double cases[][2] = {{0.3, 1}, {0.6, 2}, {0.8, 2.5}, {1.0, 3}};
    for (const auto& k : cases) {
        c.heat_unit_index = k[0];
        c.RecordCropStage(e.VegetationStep());
        EXPECT_NEAR(c.crop_stage, k[1], 1e-12) << k[0];
    }
    // P = 0 logs and takes the stage past the peak.
    c.PropSeasonForMaxLAI = 0;
    c.heat_unit_index = 0.5;
    c.RecordCropStage(e.VegetationStep());
    EXPECT_NEAR(c.crop_stage, 2.5, 1e-12);
    EXPECT_EQ(
        e.GetWarningList().back(),
        "The variable(s) PropSeasonForMaxLAI was found to be zero while trying to calculate crop_stage");
}

TEST(LaiCrop, LeafAreaCurveFit)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    c.LAICurveX1 = 0.15;
    c.LAICurveY1 = 0.05;
    c.LAICurveX2 = 0.5;
    c.LAICurveY2 = 1.0; // taken as 0.99999
    c.Scurve(e.VegetationStep());
    auto fraction = [&](double x) { return x / (x + std::exp(c.LAICurveY1active - c.LAICurveY2active * x)); };
    EXPECT_NEAR(fraction(0.15), 0.05, 1e-9);
    EXPECT_NEAR(fraction(0.5), 0.99999, 1e-9);
    // A y of 0 stops the fit: the coefficients stay and "Scurve" is logged.
    const double y1 = c.LAICurveY1active;
    c.LAICurveY1 = 0;
    c.Scurve(e.VegetationStep());
    EXPECT_EQ(c.LAICurveY1active, y1);
    EXPECT_EQ(e.GetWarningList().back(),
              "The variable(s) LAICurveY1 or LAICurveY2 was found to be zero while trying to calculate "
              "LAICurveY2active or LAICurveY1active");
}

TEST(LaiCrop, DayLengthStaysFiniteAtHighLatitudes)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    const struct
    {
        double latitude;
        int month;
        double hours, tolerance;
    } cases[] = {
        {80, 6, 24, 1e-6},     {80, 12, 0, 1e-6},     {-80, 12, 24, 1e-6},   {-80, 6, 0, 1e-6},
        {0.001, 3, 12.3, 0.3}, {40.47, 6, 15.2, 0.4}, {40.47, 12, 9.4, 0.4},
    };
    for (const auto& k : cases) {
        e.Latitude = k.latitude;
        e.Today = CivilToDate(2001, k.month, 21);
        const double h = c.GetDayLength(e.VegetationStep());
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_NEAR(h, k.hours, k.tolerance) << k.latitude << " " << k.month;
    }
}

// A day's growth in dry matter, either way: from the light the leaves
// intercept, or from the green cover. The first way grows by the cube of one
// and the day's change of length from the last day of growth, whichever way
// that day grew; the first day of a run has no change.
TEST(LaiCrop, BiomassOfADayEitherWay)
{
    // (1 - exp(-0.65 x 2)) x 0.5 x 20 x 0.5 x 1.4, and 1.4 x 0.5 x 20 x 0.8 x 0.9 x 0.7
    const double byLight = 5.0922774488, byCover = 7.056;
    const struct
    {
        const char* name;
        bool firstByLight, secondByLight, newRunBetween;
    } cases[] = {
        {"light, then light", true, true, false},      {"cover, then light", false, true, false},
        {"light, then cover", true, false, false},     {"cover, then cover", false, false, false},
        {"cover, a new run, then light", false, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TVELDRANSimulation e;
        e.SetVegetationCount(1, TVegetationModel::LAI);
        auto& c = Lai(e, 0);
        e.Latitude = -27.5;
        e.SolarRadition = 20;
        c.RadUseEffic = 1.4;
        const auto growOneDay = [&](bool byLightToday) {
            c.LeafAreaIndex = 2;
            c.GreenCover = 0.7;
            c.GrowthRegulator = 0.5;
            c.WaterStressIndex = 0.8;
            c.TemperatureIndex = 0.9;
            c.Biomass = 0;
            e.Use_VELDRAN_DryMatter = byLightToday;
            c.CalculateBiomass(e.VegetationStep());
            return c.Biomass;
        };
        e.Today = CivilToDate(2001, 3, 21);
        EXPECT_NEAR(growOneDay(k.firstByLight), k.firstByLight ? byLight : byCover, 1e-9);
        const double march21 = c.GetDayLength(e.VegetationStep());
        e.Today += 1;
        const double change = c.GetDayLength(e.VegetationStep()) - march21;
        ASSERT_GT(std::abs(change), 1e-3);
        const double g = k.newRunBetween ? 1.0 : (1 + change) * (1 + change) * (1 + change);
        if (k.newRunBetween)
            c.Reset(e.VegetationStep());
        EXPECT_NEAR(growOneDay(k.secondByLight), k.secondByLight ? byLight * g : byCover, 1e-9);
    }
}

TEST(LaiCrop, RootWaterUptake)
{
    TVELDRANSimulation e;
    SetUpOneLaiCrop(e);
    e.InitialiseSoil();
    auto& c = Lai(e, 0);
    c.SWPropForNoStress = 0.3;
    c.MaxRootDepth = 900;
    c.LeafAreaIndex = 10;
    e.PanEvaporation = e.EvapDemand = 5;
    e.SoilEvaporation = 0;

    // Root depth in the middle of layer 2 (100-300 mm): p = 0.5; the layer
    // gives water when its relative water 0.8 exceeds 1 - p, not at 0.4.
    c.RootDepth = 200;
    for (double rel : {0.8, 0.4}) {
        for (int i = 0; i < 3; ++i)
            e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i] * rel;
        c.CalculateTranspiration(e.VegetationStep());
        if (rel == 0.8)
            EXPECT_GT(e.LayerTranspiration[1], 0.0);
        else
            EXPECT_EQ(e.LayerTranspiration[1], 0.0);
        EXPECT_EQ(e.LayerTranspiration[2], 0.0); // no roots there yet
    }

    // Roots through the profile: the layer with its bottom at 600 mm weighs
    // 1 - 0.5 x (600 - 300) / (900 - 300) = 0.75, and 0.5 when the maximum
    // root depth is 300 mm; the uptakes are scaled down to the potential.
    c.RootDepth = 900;
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i];
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_NEAR(e.LayerTranspiration[2] / e.LayerTranspiration[0], 0.75, 1e-12);
    c.MaxRootDepth = 300;
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_NEAR(e.LayerTranspiration[2] / e.LayerTranspiration[0], 0.5, 1e-12);
    c.MaxRootDepth = 900;
    EXPECT_NEAR(c.Transpiration, c.PotTranspiration, 1e-12);
    EXPECT_NEAR(c.PotTranspiration, 5 * (1 - std::exp(-0.55 * 10.1)), 1e-12);
    EXPECT_NEAR(c.CropFactor, c.Transpiration / 5, 1e-12);

    // No layer gives more than it holds.
    e.SoilWater[0] = 0.5;
    e.SoilWater[1] = 0.2;
    e.SoilWater[2] = 0.1;
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_LE(e.LayerTranspiration[0], 0.5);
    EXPECT_LE(e.LayerTranspiration[1], 0.2);
    EXPECT_LE(e.LayerTranspiration[2], 0.1);

    // No pan evaporation: the crop factor is missing.
    e.PanEvaporation = e.EvapDemand = 0;
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_EQ(c.CropFactor, -32768.0);
}

TEST(LaiCrop, SownOnTheRainDayOfTheWindowAndHarvestedAtMaturity)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    const int days = 366;
    const double firstMay = CivilToDate(2000, 5, 1) - 36526;
    TTestSimulation sim(CropRun(days, 0, 5, [&](TSimulationInputs& en) {
        EditClimate(en).Rainfall[static_cast<size_t>(firstMay)] = 20;
        for (int d = 0; d < firstMay; ++d)
            EditClimate(en).PanEvaporation[static_cast<size_t>(d)] = 0; // the soil keeps its water until May
        auto& c = Lai(en, 0);
        c.ForcePlanting = false;
        c.PlantingRain = 15;
        c.DaysToTotalRain = 3;
        c.SoilWaterSwitch = true;
        c.AvailSWAtPlanting = 10;
        c.SoilDepthToSumPlantingSW = 300; // both upper layers (7.5 + 15 mm) count
        c.MinSoilWaterRatio = 0;
        c.MaxSoilWaterRatio = 1;
        en.IgnoreCropDeath = true;
        c.DegreeDaysToMaturity = 600; // 11 degree-days a day: about 55 days
    }));
    std::vector<double> yields;
    int growingDays = 0;
    sim.output.onDay = [&](const TEngineRecord& en) {
        if (en.CurrentCrop->Yield > 0)
            yields.push_back(en.CurrentCrop->Yield);
        if (en.CurrentCrop->IsGrowing())
            ++growingDays;
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    const auto planted = Plantings(sim.output);
    ASSERT_EQ(planted.size(), 1u);
    EXPECT_EQ(planted[0], std::make_pair(0, static_cast<int>(firstMay)));
    auto& c = Lai(e, 0);
    EXPECT_EQ(c.HarvestCount, 1);
    EXPECT_EQ(c.DeathCount, 0);
    ASSERT_EQ(yields.size(), 1u); // visible on the harvest day only
    EXPECT_NEAR(yields[0], c.TotalYield, 1e-9);
    EXPECT_GT(c.TotalYield, 0);
    EXPECT_GT(c.CropResidue, 0);
    EXPECT_NEAR(growingDays, 56, 2);
    EXPECT_EQ(c.CropState, 0);
    // Harvest events and growth-day events were recorded with the crop's index.
    int harvests = 0;
    for (const auto& ev : sim.output.events)
        harvests += ev.kind == 1;
    EXPECT_EQ(harvests, 1);

    // 20.9 mm is taken as 20 and fails a planting rain of 20.
    TSimulationEngine e2Engine;
    TTestSimulation sim2(CropRun(days, 0, 5, [&](TSimulationInputs& en) {
        EditClimate(en).Rainfall[static_cast<size_t>(firstMay)] = 20.9;
        Lai(en, 0).ForcePlanting = false;
        Lai(en, 0).PlantingRain = 20;
    }));
    e2Engine.SetSimulationList({&sim2});
    ASSERT_TRUE(e2Engine.RunSimulations());
    EXPECT_TRUE(Plantings(sim2.output).empty());
}

TEST(LaiCrop, ForcedSowingOnTheLastDayOfTheWindow)
{
    for (bool force : {true, false}) {
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        TTestSimulation sim(CropRun(366, 0, 5, [&](TSimulationInputs& en) {
            auto& c = Lai(en, 0);
            c.ForcePlanting = force;
            c.RainfallSwitch = false;
            c.FallowSwitch = true;
            c.MinFallowLength = 10000; // never met
            c.StartPlantWindow = {1, 5};
            c.EndPlantWindow = {10, 5};
        }));
        engine.SetSimulationList({&sim});
        ASSERT_TRUE(engine.RunSimulations());
        const auto planted = Plantings(sim.output);
        if (force) {
            ASSERT_EQ(planted.size(), 1u);
            EXPECT_EQ(planted[0].second, static_cast<int>(CivilToDate(2000, 5, 10) - 36526));
        } else {
            EXPECT_TRUE(planted.empty());
            EXPECT_EQ(Lai(e, 0).MissedPlantings, 10); // every day of the window
        }
    }
}

TEST(LaiCrop, WaterStressKillsTheCrop)
{
    for (bool ignore : {false, true}) {
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        TTestSimulation sim(CropRun(200, 0, 8, [&](TSimulationInputs& en) {
            en.InitialPAWC = 0;
            en.IgnoreCropDeath = ignore;
            auto& c = Lai(en, 0);
            c.PlantingFormat = 1;
            c.PlantDate = {5, 1};
            c.WatStressForDeath = 0.5;
            c.DaysOfStressToDeath = 5;
            c.DegreeDaysToMaturity = 3000;
        }));
        engine.SetSimulationList({&sim});
        ASSERT_TRUE(engine.RunSimulations());
        auto& c = Lai(e, 0);
        if (ignore) {
            EXPECT_EQ(c.DeathCount, 0);
            EXPECT_EQ(c.PlantingCount, 1);
        } else {
            EXPECT_EQ(c.DeathCount, 1);
            EXPECT_EQ(c.HarvestCount, 0);
            EXPECT_EQ(c.TotalYield, 0);
            EXPECT_EQ(c.CropState, 0);
        }
    }
}

TEST(LaiCrop, RotationRules)
{
    // Two crops sown on 1 January: each may run twice in a row, and a crop
    // must rest 36 months after its last harvest.
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    const int days = static_cast<int>(CivilToDate(2006, 12, 31) - 36526) + 1;
    TTestSimulation sim(CropRun(days, 3, 5, [&](TSimulationInputs& en) {
        for (int i = 0; i < 2; ++i) {
            auto& c = Lai(en, i);
            c.PlantingFormat = 1;
            c.PlantDate = {1, 1};
            c.RotationOptions = 1;
            c.MaxContinuousRotations = 2;
            c.MinContinuousRotations = 1;
            c.MinYearsBetweenSowing = 36;
            c.DegreeDaysToMaturity = 300;
        }
        en.IgnoreCropDeath = true;
    }));
    sim.cropCount = 2;
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    std::vector<std::pair<int, int>> expected;
    const int years[] = {2000, 2001, 2002, 2003, 2005, 2006};
    const int crops[] = {0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        expected.push_back({crops[i], static_cast<int>(CivilToDate(years[i], 1, 1) - 36526)});
    EXPECT_EQ(Plantings(sim.output), expected);
    EXPECT_EQ(Lai(e, 0).HarvestCount, 4);
    EXPECT_EQ(Lai(e, 1).HarvestCount, 2);
}

TEST(LaiCrop, ResidueAndCoverOfTwoCrops)
{
    TVELDRANSimulation e;
    SetExampleSoil(e);
    e.SetVegetationCount(2, TVegetationModel::LAI);
    e.InitialiseSoil();
    e.InitialiseVegetation();
    Lai(e, 0).residue_cover = 0.5;
    Lai(e, 1).residue_cover = 0.4;
    Lai(e, 0).CropResidue = 1000;
    Lai(e, 1).CropResidue = 500;
    e.CalculateTotalResidue();
    EXPECT_NEAR(e.ResidueCover, 0.7, 1e-12);
    EXPECT_EQ(e.TotalCropResidue, 1500);

    // Residue decay: moisture and temperature limit the loss.
    auto& c = Lai(e, 0);
    SetConstantClimate(e, 5, 0, 5);
    SetResidueDay(e, 4, 32);
    c.MaxResidueLoss = 10;
    c.BiomassAtFullCover = 4000;
    c.CalculateResidue_BR(e.VegetationStep());
    // moisture (1 + 0 + 0) / 1.75, temperature 1
    EXPECT_NEAR(c.ResidueDecayFactor, 1 / 1.75, 1e-12);
    EXPECT_NEAR(c.CropResidue, 1000 * (1 - 0.1 / 1.75), 1e-9);
    EXPECT_NEAR(c.residue_cover, c.CropResidue / 4000, 1e-12);
}

TEST(LaiCrop, PerCropSummary)
{
    TVELDRANSimulation e;
    e.number_of_days_in_simulation = 730;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    // Nothing planted: every average is 0.
    c.UpdateSummary(e.VegetationStep());
    EXPECT_EQ(c.AvgYieldPerHarv, 0.0);
    EXPECT_EQ(c.PercentHarvested, 0.0);
    EXPECT_EQ(c.YieldDivTrans, 0.0);
    // Three plantings, two harvests, one death.
    c.PlantingCount = 3;
    c.HarvestCount = 2;
    c.DeathCount = 1;
    c.TotalYield = 9000;
    c.SumTranspiration = 600;
    c.SumResidueCoverPercent = 12000;
    c.UpdateSummary(e.VegetationStep());
    EXPECT_EQ(c.CropsPlanted, 3);
    EXPECT_EQ(c.CropsKickedBucket, 1);
    EXPECT_DOUBLE_EQ(c.AvgYieldPerHarv, 4500);
    EXPECT_DOUBLE_EQ(c.AvgYieldPerPlant, 3000);
    EXPECT_DOUBLE_EQ(c.AvgYieldPerYear, 4500);
    EXPECT_DOUBLE_EQ(c.PercentHarvested, 200.0 / 3.0);
    EXPECT_DOUBLE_EQ(c.YieldDivTrans, 15);
    EXPECT_DOUBLE_EQ(c.ResidueCovDivTrans, 20);
}

TEST(LaiCrop, PlantingWindowOfTheYearAgreesWithTheCalendar)
{
    // The crop keeps its window's dates for the year: for every day of a
    // leap year, a common year and the turns of the years, today, a sowing
    // a year back, yesterday and a missing date lie in the window exactly
    // when the engine's calendar says so.
    struct Case
    {
        const char* name;
        TDayMonth start, end;
    } const cases[] = {
        {"within the year", {15, 4}, {15, 6}},
        {"one day", {1, 10}, {1, 10}},
        {"over the new year", {1, 11}, {28, 2}},
        {"ending on 29 February", {1, 12}, {29, 2}},
        {"starting on 29 February", {29, 2}, {15, 4}},
        {"the whole year", {1, 1}, {31, 12}},
        {"a month that does not exist", {1, 13}, {1, 2}},
        {"a day that does not exist", {31, 4}, {1, 6}},
    };
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.StartPlantWindow = k.start;
        c.EndPlantWindow = k.end;
        int disagreements = 0;
        for (double today = CivilToDate(1999, 12, 1); today <= CivilToDate(2001, 1, 31); today += 1.0) {
            e.Today = today;
            for (double date : {today, today - 366.0, today - 1.0, kEngineMissing})
                if (c.IsInPlantingWindowOfYear(e, date) !=
                    e.IsDateInWindow(date, k.start.month, k.start.day, k.end.month, k.end.day))
                    ++disagreements;
        }
        EXPECT_EQ(disagreements, 0);
    }
    // A window changed during the year is taken at once.
    e.Today = CivilToDate(2001, 5, 1);
    c.StartPlantWindow = {15, 4};
    c.EndPlantWindow = {15, 6};
    EXPECT_TRUE(c.IsInPlantingWindowOfYear(e, e.Today));
    c.EndPlantWindow = {30, 4};
    EXPECT_FALSE(c.IsInPlantingWindowOfYear(e, e.Today));
}

TEST(LaiCrop, TemperatureIndexIsTheSineOfTheDaysTemperature)
{
    // Mean temperatures to the half tenth of a degree, more of them than
    // the crop remembers sines for, twice over: each index is exactly the
    // sine of its own temperature.
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    c.BaseTemp = 8;
    c.OptTemp = 30;
    int wrong = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int t = -200; t <= 900; ++t) {
            e.MeanTemp = t * 0.05;
            c.CalculateStressIndices(e.VegetationStep());
            const double x = (e.MeanTemp - 8.0) / (30.0 - 8.0);
            if (c.TemperatureIndex != Clamp(std::sin(x * 1.5707963267948966), 1.0, 0.0))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(LaiCrop, TemperatureIndexFollowsTheBaseAndOptimumTemperatures)
{
    // The same day's temperatures under base and optimum temperatures that
    // change between the days (one crop's inputs edited between runs): each
    // index is the sine of the temperature's share of the range under the
    // temperatures of its own day, a missing temperature (NaN) 1.
    struct Case
    {
        const char* name;
        double base, opt;
    } const cases[] = {
        {"8 to 30", 8, 30}, {"0 to 20", 0, 20}, {"8 to 30 again", 8, 30},
        {"a range of none", 15, 15}, {"10 to 40", 10, 40}, {"0 to 20 again", 0, 20},
    };
    const double temperatures[] = {-5, 0, 8, 12.5, 19.9, 20, 25, 30, 35, std::nan("")};
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    auto& c = Lai(e, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.BaseTemp = k.base;
        c.OptTemp = k.opt;
        for (int pass = 0; pass < 2; ++pass)
            for (double t : temperatures) {
                e.MeanTemp = t;
                c.CalculateStressIndices(e.VegetationStep());
                const double x = k.opt == k.base ? 1.0 : (t - k.base) / (k.opt - k.base);
                EXPECT_EQ(c.TemperatureIndex, Clamp(std::sin(x * 1.5707963267948966), 1.0, 0.0)) << t;
            }
    }
    e.MeanTemp = std::nan("");
    c.CalculateStressIndices(e.VegetationStep());
    EXPECT_EQ(c.TemperatureIndex, 1.0);
}

TEST(LaiCrop, ResidueCoverOfAFullCoversBiomass)
{
    // Without decay (no loss), the cover is the residue over the biomass of
    // a full cover, at most 1.
    struct Case
    {
        const char* name;
        double residue, full, cover;
    } const cases[] = {
        {"twice a full cover", 8000, 4000, 1.0},
        {"a full cover", 4000, 4000, 1.0},
        {"half", 2000, 4000, 0.5},
        {"none", 0, 4000, 0.0},
        {"an endless full cover", 1000, INFINITY, 0.0},
        {"no full cover given", 1000, 0, 0.0},
    };
    TVELDRANSimulation e;
    SetUpOneLaiCrop(e);
    SetResidueDay(e, 4, 32);
    auto& c = Lai(e, 0);
    c.MaxResidueLoss = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.CropResidue = k.residue;
        c.BiomassAtFullCover = k.full;
        c.CalculateResidue_BR(e.VegetationStep());
        EXPECT_EQ(c.residue_cover, k.cover);
        EXPECT_EQ(c.ResidueCoverPercent, k.cover * 100.0);
    }
}

TEST(LaiCrop, RootWaterUptakeOverALayerOfNoThickness)
{
    // The second layer's bottom is its top: it gives nothing and says why;
    // the layer under it gives as the roots reach it, and the soil-water
    // sum of the planting rule starts again below it.
    TVELDRANSimulation e;
    SetUpOneLaiCrop(e);
    e.InitialiseSoil();
    e.depth[2] = e.depth[1]; // layers 0-100, 100-100, 100-600 mm
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i];
    auto& c = Lai(e, 0);
    c.SWPropForNoStress = 0.3;
    c.MaxRootDepth = 900;
    c.LeafAreaIndex = 3;
    c.RootDepth = 600;
    e.PanEvaporation = e.EvapDemand = 5;
    e.SoilEvaporation = 0;
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_EQ(e.LayerTranspiration[1], 0.0);
    EXPECT_GT(e.LayerTranspiration[2], 0.0);
    EXPECT_EQ(c.Transpiration, e.LayerTranspiration[0] + e.LayerTranspiration[2]);
    EXPECT_EQ(e.GetWarningList().back(), "The variable(s) Sim->depth[2]-Sim->depth[1] (100.0-100.0) was found to be "
                                         "zero while trying to calculate root_penetration[1]");

    // The planting rule sums the water of the layer below the empty one
    // only, down to 600 mm (the depth asked for is cut to the profile).
    c.SoilWaterSwitch = true;
    c.SoilDepthToSumPlantingSW = 2000;
    c.AvailSWAtPlanting = e.SoilWater[2] - 0.5;
    c.MinSoilWaterRatio = 0;
    c.MaxSoilWaterRatio = 1;
    EXPECT_TRUE(c.SatisifiesSoilWaterConditions(e.VegetationStep()));
    EXPECT_EQ(c.SoilDepthToSumPlantingSW, 600.0);
    c.AvailSWAtPlanting = e.SoilWater[2] + 0.5;
    EXPECT_FALSE(c.SatisifiesSoilWaterConditions(e.VegetationStep()));
}

TEST(LaiCrop, RootSharesFollowTheDeepestRootsAndTheLayers)
{
    // One crop asked again and again as its deepest roots and the profile
    // change: the layer with its bottom at 600 mm weighs
    // 1 - 0.5 x (bottom - 300) / (deepest roots - 300) against the top layer
    // each time, whatever it weighed the time before.
    struct Case
    {
        const char* name;
        double maxRoots, bottom, share;
    } const cases[] = {
        {"roots to 900 mm", 900, 600, 0.75},
        {"roots to 1500 mm", 1500, 600, 0.875},
        {"roots to 600 mm", 600, 600, 0.5},
        {"roots to 900 mm again", 900, 600, 0.75},
        {"the layer ends at 500 mm", 900, 500, 1.0 - 0.5 * 200.0 / 600.0},
        {"roots to 300 mm", 300, 500, 0.5},
        {"the layer ends at 600 mm again", 900, 600, 0.75},
    };
    TVELDRANSimulation e;
    SetUpOneLaiCrop(e);
    e.InitialiseSoil();
    auto& c = Lai(e, 0);
    c.SWPropForNoStress = 0.3;
    c.LeafAreaIndex = 10;
    c.RootDepth = 900;
    e.PanEvaporation = e.EvapDemand = 5;
    e.SoilEvaporation = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.MaxRootDepth = k.maxRoots;
        e.depth[3] = k.bottom;
        for (int i = 0; i < 3; ++i)
            e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i];
        c.CalculateTranspiration(e.VegetationStep());
        EXPECT_NEAR(e.LayerTranspiration[2] / e.LayerTranspiration[0], k.share, 1e-12);
    }
}

TEST(LaiCrop, ResidueCoverOfAResidueThatDoesNotDecay)
{
    // Dry days (no rain today nor on the two days before) leave the residue
    // as it is; its cover is the residue over the full cover's biomass on
    // every day, also when the residue or the full cover's biomass changes
    // between two such days, and exactly the quotient of the day.
    struct Case
    {
        const char* name;
        double residue, full;
    } const cases[] = {
        {"a third of a full cover", 1000, 3000},
        {"the same residue again", 1000, 3000},
        {"a full cover's biomass that changes", 1000, 7000},
        {"a residue that changes", 1234.5, 7000},
        {"no residue", 0, 7000},
        {"a residue of -0", -0.0, 7000},
        {"a third again", 1000, 3000},
    };
    TVELDRANSimulation e;
    SetUpOneLaiCrop(e);
    SetResidueDay(e, 0, 20);
    auto& c = Lai(e, 0);
    c.MaxResidueLoss = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.CropResidue = k.residue;
        c.BiomassAtFullCover = k.full;
        c.CalculateResidue_BR(e.VegetationStep());
        EXPECT_EQ(c.ResidueDecayFactor, 0.0);
        EXPECT_EQ(c.CropResidue, k.residue);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.residue_cover),
                  std::bit_cast<std::uint64_t>(Max(Min(1.0, k.residue / k.full), 0.0)));
    }
}

TEST(LaiCrop, SoilWaterForSowingOutsideTheTopLayersRange)
{
    // The top layer's ratio outside the range for sowing fails the rule
    // whatever water the profile holds; every layer's ratio is still given
    // and the depth asked for still cut to the profile's. Inside the range
    // the water down to 400 mm decides: 15 + 30 + 45 x 100 / 300 = 60 mm at
    // field capacity.
    struct Case
    {
        const char* name;
        double topRatio, minRatio, maxRatio, available;
        bool sows;
    } const cases[] = {
        {"in the range, enough water", 1.0, 0.5, 1.0, 59.5, true},
        {"in the range, too little water", 1.0, 0.5, 1.0, 60.5, false},
        {"too dry on top", 0.4, 0.5, 1.0, 0.0, false},
        {"too wet on top", 1.2, 0.5, 1.0, 0.0, false},
        {"at the lower end", 0.5, 0.5, 1.0, 0.0, true},
    };
    TVELDRANSimulation e;
    SetExampleSoil(e);
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.InitialiseSoil();
    TRecordingOutput out;
    e.SetOutputObject(&out);
    auto& c = Lai(e, 0);
    c.SoilWaterSwitch = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int i = 0; i < 3; ++i)
            e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i];
        e.SoilWater[0] = e.DrainUpperLimit_rel_wp[0] * k.topRatio;
        e.mcfc.fill(-1.0);
        c.SoilDepthToSumPlantingSW = 400;
        if (k.topRatio != 1.0)
            c.SoilDepthToSumPlantingSW = 2000;
        c.MinSoilWaterRatio = k.minRatio;
        c.MaxSoilWaterRatio = k.maxRatio;
        c.AvailSWAtPlanting = k.available;
        out.events.clear();
        EXPECT_EQ(c.SatisifiesSoilWaterConditions(e.VegetationStep()), k.sows);
        EXPECT_EQ(out.events.size(), k.sows ? 1u : 0u);
        EXPECT_EQ(e.mcfc[0], e.SoilWater[0] / e.DrainUpperLimit_rel_wp[0]);
        EXPECT_EQ(e.mcfc[1], 1.0);
        EXPECT_EQ(e.mcfc[2], 1.0);
        EXPECT_EQ(c.SoilDepthToSumPlantingSW, k.topRatio != 1.0 ? 600.0 : 400.0);
    }
}

TEST(LaiCrop, RainfallForSowing)
{
    // The rain of the days to total, ending today or, with a sowing delay,
    // on the day the delay's dry days (under 5 mm) were counted back to
    // (within three times the delay); days outside the record give none.
    // The whole millimetres of the total must exceed the rain asked for.
    const double rain[] = {10, 6, 0, 7.5, 2, 9, 0, 0, 4, 11};
    struct Case
    {
        const char* name;
        int today, delay, days;
        double asked;
        bool sows;
    } const cases[] = {
        {"three days to the second: 6 + 10", 1, 0, 3, 15, true},
        {"the same, asking 16", 1, 0, 3, 16, false},
        {"the last three days: 11 + 4 + 0", 9, 0, 3, 14, true},
        {"whole millimetres of 7.5 + 0", 3, 0, 2, 7, false},
        {"whole millimetres of 7.5 + 0, asking 6", 3, 0, 2, 6, true},
        {"two dry days back: 0 + 0 + 9", 9, 2, 3, 8, true},
        {"two dry days back, asking 9", 9, 2, 3, 9, false},
        {"no dry days at the start", 1, 2, 3, 0, false},
        {"past the end of the record: 11", 11, 0, 3, 10, true},
        {"no days to total", 9, 0, 0, -1, true},
    };
    TVELDRANSimulation e;
    SetExampleSoil(e);
    e.SetVegetationCount(1, TVegetationModel::LAI);
    const std::vector<double> other(std::size(rain), 5.0);
    e.SetClimate(other.data(), other.data(), rain, other.data(), other.data(), nullptr, std::size(rain), -27.0);
    TRecordingOutput out;
    e.SetOutputObject(&out);
    auto& c = Lai(e, 0);
    c.RainfallSwitch = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        e.ClimateIndex = k.today;
        c.SowingDelay = k.delay;
        c.DaysToTotalRain = k.days;
        c.PlantingRain = k.asked;
        out.events.clear();
        EXPECT_EQ(c.SatisfiesRainfallConditions(e.VegetationStep()), k.sows);
        ASSERT_EQ(out.events.size(), k.sows ? 1u : 0u);
        if (k.sows) {
            EXPECT_EQ(out.events[0].kind, 9);
        }
    }
}

TEST(LaiCrop, WaterRatiosOfEveryLayer)
{
    // The layers' water ratios as the planting rule writes them (none below
    // 0) and as the roots see them (held to [0, 1]), on five layers: a layer
    // without an upper limit gives +0 wherever it lies in the profile, and
    // no water (-0 mm) gives -0 to both.
    struct Case
    {
        const char* name;
        double water[5], upper[5], planting[5], roots[5];
    } const cases[] = {
        {"no upper limit in the first, fourth and last layer",
         {5, 30, -3, 5, 7},
         {0, 20, 10, 0, 0},
         {0, 1.5, 0, 0, 0},
         {0, 1, 0, 0, 0}},
        {"no upper limit in the second layer",
         {10, 4, 6, -0.0, 9},
         {20, 0, 12, 10, 6},
         {0.5, 0, 0.5, -0.0, 1.5},
         {0.5, 0, 0.5, -0.0, 1}},
    };
    TVELDRANSimulation e;
    SetExampleSoil(e, 5);
    e.SetVegetationCount(1, TVegetationModel::LAI);
    e.InitialiseSoil();
    auto& c = Lai(e, 0);
    c.SoilWaterSwitch = true;
    c.MaxRootDepth = 1500;
    c.RootDepth = 1500;
    c.LeafAreaIndex = 3;
    e.PanEvaporation = e.EvapDemand = 5;
    e.SoilEvaporation = 0;
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int i = 0; i < 5; ++i) {
            e.SoilWater[i] = k.water[i];
            e.DrainUpperLimit_rel_wp[i] = k.upper[i];
        }
        c.SoilDepthToSumPlantingSW = 600;
        e.mcfc.fill(-1.0);
        c.SatisifiesSoilWaterConditions(e.VegetationStep());
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(same(e.mcfc[i], k.planting[i])) << "layer " << i << ": " << e.mcfc[i];
        EXPECT_EQ(e.mcfc[5], -1.0); // past the profile
        e.mcfc.fill(-1.0);
        c.CalculateTranspiration(e.VegetationStep());
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(same(e.mcfc[i], k.roots[i])) << "layer " << i << ": " << e.mcfc[i];
        EXPECT_EQ(e.mcfc[5], -1.0);
    }
}
