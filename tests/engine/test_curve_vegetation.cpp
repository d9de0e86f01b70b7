// The cover and crop-factor vegetation models.

#include "EngineTestSupport.h"
#include "engine/CurveVegetation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace qy;
using namespace qy::test;

namespace {

// Checks the vegetation models that follow curves or dated series, first one call at a time on a
// bare TVELDRANSimulation with Today set by hand, then as whole runs through TSimulationEngine.
// The two accessors cast vegetation 0 without a check, so SetVegetationCount with the matching
// model has to come first. Curves or series are filled next, and Reset then prepares the model
// before the first daily call. The rows of a case table share one model object, so each row sets
// everything it depends on.
TVELDRAN_Cover_VegObject& Cover(TVELDRANSimulation& e)
{
    return *static_cast<TVELDRAN_Cover_VegObject*>(e.GetVegetation(0));
}

TCropFactor_VegObject& CropFactor(TVELDRANSimulation& e)
{
    return *static_cast<TCropFactor_VegObject*>(e.GetVegetation(0));
}

void SetCurve(TScatterValues& curve, std::initializer_list<std::pair<double, double>> points)
{
    // Cleared first, so that a test can replace a curve it has already used.
    curve.Clear();
    for (const auto& [x, y] : points)
        curve.AddPair(x, y);
}

// Three layers to 100, 300 and 600 mm holding the given water.
void SetLayers(TVELDRANSimulation& e, double w0, double w1, double w2)
{
    e.LayerCount = 3;
    // Zeroed so that depth[0] is the surface. Layer i then lies between depth[i] and depth[i + 1],
    // while its water is in SoilWater[i].
    e.depth = {};
    e.depth[1] = 100;
    e.depth[2] = 300;
    e.depth[3] = 600;
    e.SoilWater = {};
    e.SoilWater[0] = w0;
    e.SoilWater[1] = w1;
    e.SoilWater[2] = w2;
}

} // namespace

TEST(CoverVegetation, CoversFromTheDayTable)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::Cover);
    auto& c = Cover(e);
    SetCurve(c.GreenCoverCurve, {{1, 0}, {100, 80}, {200, 0}});
    SetCurve(c.ResidueCoverCurve, {{1, 20}, {365, 20}});
    SetCurve(c.RootDepthCurve, {{1, 0}, {200, 800}});
    c.Reset(e.VegetationStep());
    // Reset takes the largest depth from the root curve, here the 800 of its last point.
    EXPECT_EQ(c.MaxRootDepth, 800);
    struct Case
    {
        // Day 50 lies 49/99 of the way from day 1 to day 100, so green cover is 0.80 x 49/99 =
        // 0.396. Residue counts only on the ground that green cover leaves open, which gives a
        // total of 0.396 + 0.604 x 0.2 = 0.517.
        int doy;
        double greenFactor, maxTotal, green, total;
    } cases[] = {
        {50, 1, 1, 0.80 * 49 / 99, 0.80 * 49 / 99 + (1 - 0.80 * 49 / 99) * 0.2},
        {100, 1, 1, 0.8, 0.8 + 0.2 * 0.2},
        {100, 1.5, 1, 1.0, 1.0},  // 1.2 cut to 1
        {100, 1, 0.8, 0.8, 0.8},  // total cover capped (0.84)
        {250, 1, 1, 0.0, 0.2},    // beyond the last point: its value
    };
    for (const auto& k : cases) {
        c.GreenBioMassToCoverFactor = k.greenFactor;
        c.MaxAllowTotalCover = k.maxTotal;
        // 1 January is day 1 of the curve, hence the minus one: day 50 is 1 January plus 49.
        e.Today = CivilToDate(2001, 1, 1) + k.doy - 1;
        c.CalculateDailyCover(e.VegetationStep());
        EXPECT_EQ(c.CurveDay, k.doy);
        EXPECT_NEAR(c.GreenCover, k.green, 1e-12) << k.doy;
        EXPECT_EQ(c.CropCover, c.GreenCover);
        EXPECT_NEAR(c.residue_cover, 0.2, 1e-12);
        EXPECT_NEAR(c.TotalCoverFraction, k.total, 1e-12) << k.doy;
        // The model also hands its residue cover to the engine, where it has to agree with the
        // crop's own value.
        EXPECT_EQ(e.ResidueCover, c.residue_cover);
        EXPECT_NEAR(c.GreenCoverPercent, k.green * 100, 1e-9);
    }
    // About 40 % on day 50.
    e.Today = CivilToDate(2001, 1, 1) + 49;
    c.GreenBioMassToCoverFactor = 1;
    c.CalculateDailyCover(e.VegetationStep());
    EXPECT_NEAR(c.GreenCover, 0.40, 0.005);
    // Soil evaporation and potential transpiration follow the covers.
    e.EvapDemand = 10;
    // Worked out by hand from the demand of 10 mm: total cover is 0.517, so 1 - 0.517 x 0.87
    // leaves 5.50 mm.
    e.SoilEvaporation = (1 - c.TotalCoverFraction * 0.87) * 10;
    EXPECT_NEAR(c.GetPotentialSoilEvaporation(e.VegetationStep()), e.SoilEvaporation, 1e-12);
    c.RootDepth = 100;
    // Transpiration is the smaller of green cover x demand, 3.96 mm, and what soil evaporation
    // leaves, 4.50 mm, so green cover decides here. Without roots it is zero whatever the cover,
    // as the next check shows.
    EXPECT_NEAR(c.CalculatePotentialTranspiration(e.VegetationStep()),
                std::min(c.GreenCover * 10, 10 - e.SoilEvaporation), 1e-12);
    c.RootDepth = 0;
    EXPECT_EQ(c.CalculatePotentialTranspiration(e.VegetationStep()), 0.0);
}

TEST(CoverVegetation, CurveDaysWithinOneYearAndOverSeveral)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::Cover);
    auto& c = Cover(e);
    // Curves within one year: the day of the year.
    SetCurve(c.ResidueCoverCurve, {{1, 0}, {366, 0}});
    c.Reset(e.VegetationStep());
    // 2004 is a leap year, so its last day reaches 366, and a curve ending at 366 still counts as
    // lying within one year.
    e.Today = CivilToDate(2004, 12, 31);
    c.UpdateCurveDay(e.VegetationStep(), c.ResidueCoverCurve);
    EXPECT_EQ(c.CurveDay, 366);

    // Curves over two years, started on 1 July 2001: counted on past 730 and
    // restarted on the first 1 January after it.
    SetCurve(c.ResidueCoverCurve, {{1, 0}, {730, 0}});
    // Starts the count again for the longer curve; the first day updated after it is curve day 1,
    // whatever its date.
    c.Reset(e.VegetationStep());
    const double start = CivilToDate(2001, 7, 1);
    std::map<double, int> seen;
    // The restart on 1 January 2004 comes 914 days after the start, so 1000 days carry the loop
    // past it.
    for (int d = 0; d < 1000; ++d) {
        e.Today = start + d;
        c.UpdateCurveDay(e.VegetationStep(), c.ResidueCoverCurve);
        seen[e.Today] = c.CurveDay;
    }
    // 1 January 2002 is 184 days after the start and so day 185; 30 June 2003 is day 730. Passing
    // 730 does not restart the count by itself: it runs on to 914 on 31 December 2003, and the new
    // year sets it back to 1.
    const std::pair<double, int> expected[] = {
        {CivilToDate(2001, 7, 1), 1},     {CivilToDate(2002, 1, 1), 185},   {CivilToDate(2003, 6, 30), 730},
        {CivilToDate(2003, 12, 31), 914}, {CivilToDate(2004, 1, 1), 1},     {CivilToDate(2004, 1, 2), 2},
    };
    for (const auto& [date, day] : expected)
        EXPECT_EQ(seen[date], day) << date;

    // An empty residue curve leaves the curve day alone.
    c.ResidueCoverCurve.Clear();
    // The loop above ended on day 86, so 17 can only remain if the call leaves the value
    // untouched.
    c.CurveDay = 17;
    c.UpdateCurveDay(e.VegetationStep(), c.ResidueCoverCurve);
    EXPECT_EQ(c.CurveDay, 17);
}

TEST(CoverVegetation, SeriesGiveCoversOnlyWithinTheirDates)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::Cover);
    auto& c = Cover(e);
    c.CoverInputOptions = 1;
    const double first = CivilToDate(2001, 3, 1);
    // A first date and one value per day, so the three values cover `first` to `first + 2`.
    c.GreenBiomassSeries = {first, {1000, kEngineMissing, 500}};
    c.ResidueBiomassSeries = {first, {2000, 2000, 2000}};
    c.RootBiomassSeries = {first, {300, 300, 300}};
    // The factors give round exponents: 1000 x 0.001 = 1 for green, 2000 x 0.0005 = 1 for residue
    // and 300 x 0.01 = 3 for roots. Each result is 1 - exp(-x), so both covers come to 0.632, and
    // the roots to 0.950 x 1000 = 950 mm.
    c.GreenBioMassToCoverFactor = 0.001;
    c.ResidueBioMassToCoverFactor = 0.0005;
    c.RootBioMassToDepthFactor = 0.01;
    c.MaxRootDepthInput = 1000;
    c.Reset(e.VegetationStep());
    // MaxRootDepth comes from the raw series values, while the daily root depth is scaled by
    // MaxRootDepthInput, so the two differ here.
    EXPECT_EQ(c.MaxRootDepth, 300); // the largest root series value
    struct Case
    {
        // The rows are the day before the series, its first day, the day with the missing green
        // value and the day after its end. The missing value clears green cover alone; residue and
        // roots keep theirs.
        double date, green, residue, root;
    } cases[] = {
        {first - 1, 0, 0, 0},
        {first, 1 - std::exp(-1.0), 1 - std::exp(-1.0), (1 - std::exp(-3.0)) * 1000},
        {first + 1, 0, 1 - std::exp(-1.0), (1 - std::exp(-3.0)) * 1000}, // missing green: no cover
        {first + 3, 0, 0, 0},
    };
    for (const auto& k : cases) {
        // The half day checks that a time of day in Today still finds the value of that date, and
        // that the day before the series is not rounded up into it.
        e.Today = k.date + 0.5;
        c.CalculateDailyCover(e.VegetationStep());
        EXPECT_NEAR(c.GreenCover, k.green, 1e-12) << k.date - first;
        EXPECT_NEAR(c.residue_cover, k.residue, 1e-12) << k.date - first;
        EXPECT_NEAR(c.RootDepth, k.root, 1e-9) << k.date - first;
    }
    e.Today = first - 1;
    c.CalculateDailyCover(e.VegetationStep());
    // There is a demand to meet, so the zero below comes from the missing cover and roots.
    e.EvapDemand = 8;
    EXPECT_EQ(c.CalculatePotentialTranspiration(e.VegetationStep()), 0.0);
    // A series left unlinked: no cover at all.
    c.ResidueBiomassSeries.Clear();
    // On this date the first table gave green cover and roots, so the zeros below are due to the
    // cleared residue series alone.
    e.Today = first;
    c.CalculateDailyCover(e.VegetationStep());
    EXPECT_EQ(c.GreenCover, 0.0);
    EXPECT_EQ(c.RootDepth, 0.0);
}

TEST(CoverVegetation, SownOnTheCurveDayAndHarvestedAfterTheSeason)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    const int days = 2 * 365;
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en);
        SetConstantClimate(en, days, 2, 5);
        auto& c = *en.GetVegetation(0);
        SetCurve(c.GreenCoverCurve, {{1, 0}, {150, 90}, {250, 0}});
        SetCurve(c.ResidueCoverCurve, {{1, 30}, {365, 30}});
        SetCurve(c.RootDepthCurve, {{1, 100}, {200, 500}});
        // The run starts on 1 January with day index 0, so sowing on day 100 of the year shows up
        // as index 99.
        c.PanPlantDay = 100;
        c.DaysFromPlaningToHarvest = 120;
        c.WaterUseEffic = 15;
        c.PanHarvestIndex = 0.4;
        c.SWPropForNoStress = 0.3;
        en.StartDate = CivilToDate(2001, 1, 1);
        en.number_of_days_in_simulation = days;
    });
    // Set before the run because ConnectParametersToModel creates the vegetation from it; the
    // default would be LAI.
    sim.model = TVegetationModel::Cover;
    std::vector<double> stages, yields;
    double biomassBeforeHarvest = 0;
    sim.output.onDay = [&](const TEngineRecord& en) {
        // Only growing days of 2001 go into `stages`, so the second crop does not mix with the
        // first. Yields are collected on every day that has one, which shows whether a yield stays
        // on after the harvest day.
        const auto* c = en.CurrentCrop;
        if (en.CurrentYear == 2001 && c->IsGrowing())
            stages.push_back(c->crop_stage);
        if (c->Yield > 0)
            yields.push_back(c->Yield);
        if (c->IsGrowing())
            biomassBeforeHarvest = c->Biomass;
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    std::vector<std::pair<int, int>> events;
    for (const auto& ev : sim.output.events)
        events.push_back({ev.kind, ev.day});
    // Pairs of event kind and day index, with 0 for the sowing and 1 for the harvest. The sowing
    // day counts as the first of the 120 days, so the harvest comes 119 days later, at 99 + 119 =
    // 218. 2001 has 365 days, so the second crop repeats both at +365.
    const std::vector<std::pair<int, int>> expected = {{0, 99}, {1, 99 + 119}, {0, 365 + 99}, {1, 365 + 218}};
    EXPECT_EQ(events, expected);
    // Indices 99 to 217 make 119 growing days.
    ASSERT_EQ(stages.size(), 119u); // growing up to the day before the harvest
    // The stage climbs to 3 over the 120 days in equal steps of 3/120 = 0.025, and the sowing day
    // already takes the first step.
    EXPECT_NEAR(stages[0], 3.0 / 120, 1e-12);
    EXPECT_NEAR(stages[1] - stages[0], 3.0 / 120, 1e-12);
    auto& c = Cover(e);
    EXPECT_EQ(c.HarvestCount, 2);
    ASSERT_EQ(yields.size(), 2u); // on the harvest days only
    EXPECT_NEAR(yields[0] + yields[1], c.TotalYield, 1e-9);
    EXPECT_GT(c.TotalYield, 0);
    EXPECT_GT(biomassBeforeHarvest, 0);
    EXPECT_GT(c.SumTranspiration, 0);
}

TEST(CropFactorVegetation, RootWeightsAndTheCarryOverBetweenLayers)
{
    double w[kMaxLayers] = {};
    TCropFactor_VegObject::GetRootWeights(3, w);
    // Three rooted layers share the demand as 3 : 2 : 1, so the weights are 3/6, 2/6 and 1/6 and
    // add up to 1.
    EXPECT_NEAR(w[0], 0.5, 1e-6);
    EXPECT_NEAR(w[1], 1.0 / 3, 1e-6);
    EXPECT_NEAR(w[2], 1.0 / 6, 1e-6);

    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::CropFactor);
    auto& c = CropFactor(e);
    // With option 0 the demand is pan evaporation x multiplier, 6 x 1 mm here. The multiplier is a
    // float, which is why the checks below use wider tolerances.
    e.EvaporationInputOptions = 0;
    e.PanEvapMultiplier = 1.0f;
    e.PanEvaporation = 6;
    c.CropFactor = 1; // 6 mm demanded
    struct Case
    {
        const char* name;
        // Three rooted layers are asked for 3, 2 and 1 mm. In the second row the first layer gives
        // 1 of its 3, so the next is asked for 2 + 2 = 4. With roots to 50 mm the first layer is
        // asked for all 6, and what it lacks passes to one layer below the roots but no further:
        // in the last row 3 mm stay unmet although the third layer holds 10.
        double rootDepth, w0, w1, w2;
        double t0, t1, t2, transpiration;
    } cases[] = {
        {"ample water in three rooted layers", 400, 10, 10, 10, 3, 2, 1, 6},
        {"first layer short: its shortfall moves down", 400, 1, 10, 10, 1, 4, 1, 6},
        {"every layer short: transpiration lowered", 400, 1, 1, 1, 1, 1, 1, 3},
        {"one rooted layer passes its shortfall to the next", 50, 2, 10, 10, 2, 4, 0, 6},
        {"one rooted layer, nothing left below", 50, 2, 1, 10, 2, 1, 0, 3},
    };
    for (const auto& k : cases) {
        // Refilled for each row, so no row depends on the water the one before has left.
        SetLayers(e, k.w0, k.w1, k.w2);
        c.RootDepth = k.rootDepth;
        c.CalculateTranspiration(e.VegetationStep());
        EXPECT_NEAR(e.LayerTranspiration[0], k.t0, 1e-5) << k.name;
        EXPECT_NEAR(e.LayerTranspiration[1], k.t1, 1e-5) << k.name;
        EXPECT_NEAR(e.LayerTranspiration[2], k.t2, 1e-5) << k.name;
        EXPECT_NEAR(c.Transpiration, k.transpiration, 1e-5) << k.name;
    }
    // A profile of one layer: only that layer is visited.
    SetLayers(e, 2, 0, 0);
    e.LayerCount = 1;
    // A marker that transpiration cannot produce, so any write to the second layer would show.
    e.LayerTranspiration[1] = -1; // untouched
    c.CalculateTranspiration(e.VegetationStep());
    EXPECT_NEAR(e.LayerTranspiration[0], 2, 1e-12);
    EXPECT_EQ(e.LayerTranspiration[1], -1);
    EXPECT_NEAR(c.Transpiration, 2, 1e-12);

    // The demand: ETo with the FAO-56 option, else pan x multiplier.
    e.PanEvapMultiplier = 0.8f;
    // Set while option 0 is still in force, so the first check also shows that ETo is ignored
    // there.
    e.EToEvap = 4;
    EXPECT_NEAR(c.CalculatePotentialTranspiration(e.VegetationStep()), 6 * 0.8, 1e-6);
    e.EvaporationInputOptions = 1;
    EXPECT_EQ(c.CalculatePotentialTranspiration(e.VegetationStep()), 4.0);
}

TEST(CropFactorVegetation, FactorsAndCoverFromTableOrSeries)
{
    TVELDRANSimulation e;
    e.SetVegetationCount(1, TVegetationModel::CropFactor);
    // Provides the 600 mm profile that the series part below scales its root depth by.
    SetLayers(e, 0, 0, 0);
    auto& c = CropFactor(e);
    SetCurve(c.CropFactorCurve, {{1, 0.2}, {100, 2.5}, {200, 0.5}});
    SetCurve(c.RootDepthCurve, {{1, 100}, {200, 600}});
    c.RootBioMassToDepthFactor = 0.5;
    c.Reset(e.VegetationStep());
    // This model has no sowing: it is in state 2 straight after Reset. It also asks for no soil
    // evaporation, which the thirty-year run below relies on.
    EXPECT_EQ(c.CropState, 2);
    EXPECT_FALSE(c.IsPlantingDay(e.VegetationStep()));
    EXPECT_EQ(c.GetPotentialSoilEvaporation(e.VegetationStep()), 0.0);
    struct Case
    {
        int doy;
        // On day 100 the factor is cut from 2.5 to 2, and the cover stops at 1. On day 200 cover
        // is 0.5 + 0.5 x 0.1 = 0.55; with a conversion of 0.5 the factor halves to 0.25 and cover
        // becomes 0.25 + 0.75 x 0.1 = 0.325.
        double conversion, factor, cover;
    } cases[] = {
        {100, 1, 2, 1},                            // 2.5 taken as 2
        {200, 1, 0.5, 0.5 + 0.5 * 0.1},            // total cover = CF + (1 - CF) x 0.1
        {200, 0.5, 0.25, 0.25 + 0.75 * 0.1},
    };
    for (const auto& k : cases) {
        c.CropFactorConversionFactor = k.conversion;
        e.Today = CivilToDate(2003, 1, 1) + k.doy - 1;
        c.Simulate(e.VegetationStep());
        EXPECT_NEAR(c.CropFactor, k.factor, 1e-12) << k.doy;
        EXPECT_NEAR(c.TotalCoverFraction, k.cover, 1e-12) << k.doy;
        EXPECT_NEAR(c.residue_cover, 0.1, 1e-12);
    }
    EXPECT_NEAR(c.RootDepth, 300, 1e-9); // 600 mm x 0.5

    // Series: the crop factor times its conversion, roots to the profile bottom.
    c.CropFactorInputOptions = 1;
    const double first = CivilToDate(2003, 1, 1);
    c.CropFactorSeries = {first, {0.7, kEngineMissing}};
    c.RootBiomassSeries = {first, {100, 100}};
    // Replaces the 0.5 used with the table: 100 x 0.01 = 1, so the roots reach (1 - exp(-1)) x 600
    // = 379 mm.
    c.RootBioMassToDepthFactor = 0.01;
    c.CropFactorConversionFactor = 1;
    const struct
    {
        // A missing crop factor on the second day gives 0 but leaves the roots in place; the days
        // just outside the two-day series have neither.
        double date, factor, root;
    } series[] = {{first, 0.7, (1 - std::exp(-1.0)) * 600}, {first + 1, 0, (1 - std::exp(-1.0)) * 600},
                  {first + 2, 0, 0}, {first - 1, 0, 0}};
    for (const auto& k : series) {
        e.Today = k.date;
        c.CalculateDailyCover(e.VegetationStep());
        EXPECT_NEAR(c.CropFactor, k.factor, 1e-12) << k.date - first;
        EXPECT_NEAR(c.RootDepth, k.root, 1e-9) << k.date - first;
    }
}

// Thirty years of each curve model on the Champion record: the water
// balance closes every year.
TEST(CurveVegetation, ThirtyYearsCloseTheVolumeBalanceEveryYear)
{
    const TClimateRecord climate = ReadChampion();
    // The seven extra days are the leap days of 1984, 1988, 1992, 1996, 2000, 2004 and 2008.
    const int days = 30 * 365 + 7; // 1982 to 2011
    for (TVegetationModel model : {TVegetationModel::Cover, TVegetationModel::CropFactor}) {
        // A new engine for each model, so the totals checked at the end hold one run only.
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        engine.SetReporter(std::make_shared<TCollectingReporter>());
        TTestSimulation sim([&](TSimulationInputs& en) {
            SetExampleSoil(en, 3);
            const int n = static_cast<int>(climate.rain.size());
            en.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                          climate.radiation.data(), climate.eto.data(), n, climate.latitude);
            if (model == TVegetationModel::Cover) {
                auto& c = *en.GetVegetation(0);
                SetCurve(c.GreenCoverCurve, {{1, 0}, {120, 0}, {200, 90}, {270, 10}, {300, 0}});
                SetCurve(c.ResidueCoverCurve, {{1, 40}, {130, 20}, {270, 60}, {365, 40}});
                SetCurve(c.RootDepthCurve, {{1, 0}, {120, 50}, {220, 550}, {300, 0}});
                // Sowing on day 120 with 150 days to harvest ends around day 269, inside the same
                // calendar year, so thirty years give the thirty harvests expected below.
                c.PanPlantDay = 120;
                c.DaysFromPlaningToHarvest = 150;
                c.WaterUseEffic = 15;
                c.PanHarvestIndex = 0.45;
                c.SWPropForNoStress = 0.3;
            } else {
                auto& c = *en.GetVegetation(0);
                SetCurve(c.CropFactorCurve, {{1, 0.3}, {150, 1.1}, {250, 1.1}, {300, 0.3}});
                SetCurve(c.RootDepthCurve, {{1, 150}, {200, 550}, {365, 150}});
            }
            en.StartDate = climate.start;
            en.number_of_days_in_simulation = days;
        });
        sim.model = model;
        struct Year
        {
            double in = 0, out = 0, startSW = 0, endSW = 0;
            bool started = false;
        };
        std::map<int, Year> years;
        sim.output.onDay = [&](const TEngineRecord& en) {
            // The first day of a year creates its entry with zero sums, and `started` then keeps
            // the opening water from being overwritten.
            Year& y = years[en.CurrentYear];
            if (!y.started) {
                y.started = true;
                // The very first day has no day before it, so the opening water is taken as half
                // of TotalPAWC. Later years open with the water the previous day closed on, so
                // nothing can slip away between two years.
                y.startSW = en.DayIndex == 0 ? 0.5 * en.TotalPAWC : en.PreviousTotalSoilWater;
            }
            y.in += en.Rainfall + en.Irrigation;
            // Only water that leaves the profile counts. LayerDrainage[LayerCount] is the flow out
            // of the bottom layer; drainage between layers stays inside and would be counted
            // twice.
            y.out += en.Runoff + en.SoilEvaporation + en.CurrentCrop->Transpiration +
                     en.LayerDrainage[en.LayerCount] + en.LateralFlow;
            // Overwritten each day, so the last day of the year remains.
            y.endSW = en.TotalAvailableSoilWater;
        };
        engine.SetSimulationList({&sim});
        ASSERT_TRUE(engine.RunSimulations());
        ASSERT_EQ(years.size(), 30u);
        // Water in minus water out has to equal the change in stored water for each year by
        // itself, so errors of opposite sign in two years cannot cancel.
        for (const auto& [year, y] : years)
            EXPECT_NEAR(y.in - y.out - (y.endSW - y.startSW), 0.0, 1e-6) << "year " << year;
        // A run in which nothing happened would also balance, so transpiration and runoff must be
        // above zero.
        EXPECT_GT(e.SumTranspiration, 0);
        EXPECT_GT(e.TotalRunoff, 0);
        if (model == TVegetationModel::Cover)
            EXPECT_EQ(e.GetVegetation(0)->HarvestCount, 30);
        else
            EXPECT_EQ(e.SumSoilEvap, 0.0);
    }
}
