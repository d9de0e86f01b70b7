// The solutes model: input with rain and irrigation into the first layer,
// mixing and downward transfer layer by layer, the leachate, the profile
// totals, the summary, and the solute balance of a long run.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace qy;
using namespace qy::test;

namespace {

// Layers of 100 mm at 1.3 g/cm3 (1,300,000 kg/ha each), 30 mm of water each
// (10 mm of it below wilting point), nothing draining.
void PrepareLayers(TVELDRANSimulation& e, int layers)
{
    std::vector<double> bd(static_cast<std::size_t>(layers), 1.3);
    e.LayerCount = layers;
    e.BulkDensity.Set(bd);
    e.depth.fill(0.0);
    e.SoilWater.fill(0.0);
    e.WiltingPoint_mm.fill(0.0);
    e.LayerDrainage.fill(0.0);
    for (int i = 0; i < layers; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        e.depth[k + 1] = 100.0 * (i + 1);
        e.SoilWater[k] = 20;
        e.WiltingPoint_mm[k] = 10;
    }
    e.UseSolutes = true;
    e.CurrentMonth = 1;
}

} // namespace

TEST(Solutes, InputsIntoTheFirstLayer)
{
    const struct
    {
        const char* name;
        double rain, runoff, irrigation;
        double rainConc, rainLoad, irrigationConc, irrigationLoad;
    } cases[] = {
        // 10 mm x 5 mg/L over a hectare is 0.5 kg, in 1,300,000 kg of soil.
        {"10 mm of rain at 5 mg/L", 10, 0, 0, 0.3846, 0.5, 0, 0},
        {"rain less runoff", 14, 4, 0, 0.3846, 0.5, 0, 0},
        {"rain that all runs off", 6, 6, 0, 0, 0, 0, 0},
        // 20 mm x 13 mg/L is 2.6 kg/ha: 2 mg/kg.
        {"irrigation at 13 mg/L", 0, 0, 20, 0, 0, 2, 2.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        PrepareLayers(e, 2);
        EXPECT_DOUBLE_EQ(e.SoilMassOfLayer(0), 1300000);
        e.SoluteRainfallConcentration = 5;
        e.SoluteIrrigaitonConcentration = 13;
        e.InitialiseSolutes();
        e.Rainfall = c.rain;
        e.Runoff = c.runoff;
        e.IrrigationInfiltration = c.irrigation;
        e.CalculateSolutes();
        EXPECT_NEAR(e.Solute_Rainfall_Conc_mg_per_kg, c.rainConc, 5e-5);
        EXPECT_NEAR(e.Solute_Rainfall_Load_kg_per_ha, c.rainLoad, 1e-12);
        EXPECT_NEAR(e.Solute_Irrigation_conc_mg_per_kg, c.irrigationConc, 1e-12);
        EXPECT_NEAR(e.Solute_Irrigaiton_Load_kg_per_ha, c.irrigationLoad, 1e-12);
        // Nothing drains: the first layer keeps it all.
        EXPECT_NEAR(e.solute_conc_layer_mg_per_kg[0], c.rainConc + c.irrigationConc, 5e-5);
        EXPECT_NEAR(e.Solute_Load_Soil_kg_per_ha, c.rainLoad + c.irrigationLoad, 1e-12);
        EXPECT_DOUBLE_EQ(e.Solute_Leaching_Load_kg_per_ha, 0);
    }
}

TEST(Solutes, StartingConcentrations)
{
    TVELDRANSimulation e;
    PrepareLayers(e, 5);
    e.InitialStartingConditionsOptions = 2;
    e.InitialSoilSoluteConc = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    e.InitialSoilSoluteConcDefault = 4;
    e.InitialiseSolutes();
    const double expected[] = {11, 12, 4, 4, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(e.solute_conc_layer_mg_per_kg[static_cast<std::size_t>(i)], expected[i]) << i;

    // Solutes off: nothing starts and nothing moves.
    e.UseSolutes = false;
    e.InitialiseSolutes();
    e.Rainfall = 10;
    e.SoluteRainfallConcentration = 5;
    e.CalculateSolutes();
    EXPECT_DOUBLE_EQ(e.solute_conc_layer_mg_per_kg[0], 0);
    EXPECT_DOUBLE_EQ(e.Solute_Rainfall_Load_kg_per_ha, 0);
    EXPECT_DOUBLE_EQ(e.MonthlySoluteDays[0], 0);
}

// Each layer's solute mixes with its water and the water draining from it;
// the mixing coefficient's share of that leaves with the drainage.
TEST(Solutes, MixingAndDownwardTransfer)
{
    const struct
    {
        const char* name;
        double mixing;
        double drainOut[2]; // out of layers 1 and 2 (mm)
    } cases[] = {
        {"half mixing, both layers draining", 0.5, {10, 5}},
        {"no mixing: nothing moves", 0, {10, 5}},
        {"the first layer does not drain", 0.5, {0, 5}},
        {"full mixing, nothing leaves the profile", 1, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        PrepareLayers(e, 2);
        e.InitialStartingConditionsOptions = 0;
        e.InitialSoilSoluteConcDefault = 10;
        e.SoluteMixingCoefficient = c.mixing;
        e.InitialiseSolutes();
        e.LayerDrainage[1] = c.drainOut[0];
        e.LayerDrainage[2] = c.drainOut[1];
        e.CalculateSolutes();

        const double m = 1300000, w = 30;
        // Layer 1: 10 mg/kg mixed in w + drainage; the drained share moves down.
        const double d1 = c.mixing * c.drainOut[0] * (10 * m / (w + c.drainOut[0]));
        const double c1 = 10 - d1 / m;
        const double c2in = 10 + d1 / m;
        const double d2 = c.mixing * c.drainOut[1] * (c2in * m / (w + c.drainOut[1]));
        const double c2 = c2in - d2 / m;
        EXPECT_NEAR(e.solute_conc_layer_mg_per_kg[0], c1, 1e-9);
        EXPECT_NEAR(e.solute_conc_layer_mg_per_kg[1], c2, 1e-9);
        EXPECT_NEAR(e.Solute_Load_Layer_kg_per_ha[0], c1 * m * 1e-6, 1e-9);
        EXPECT_NEAR(e.solute_conc_layer_mg_per_L[0], c1 * m * 1e-6 / (w * 10) * 1000, 1e-9);
        EXPECT_NEAR(e.Solute_Leaching_Load_kg_per_ha, d2 * 1e-6, 1e-12);
        EXPECT_NEAR(e.Solute_Leaching_Conc_mg_per_L, c.drainOut[1] > 0 ? e.solute_conc_layer_mg_per_L[1] : 0,
                    1e-12);
        // The profile: what is left of 26 kg/ha, over 2,600,000 kg and 60 mm.
        const double load = (c1 + c2) * m * 1e-6;
        EXPECT_NEAR(e.Solute_Load_Soil_kg_per_ha, load, 1e-9);
        EXPECT_NEAR(load + e.Solute_Leaching_Load_kg_per_ha, 26, 1e-9);
        EXPECT_NEAR(e.Solute_Conc_Soil_mg_per_kg, load / (2 * m) * 1e6, 1e-9);
        EXPECT_NEAR(e.Solute_Conc_Soil_mg_per_L, load / 600 * 1000, 1e-9);
    }
}

// A layer that does not drain passes nothing down: the layer below goes on
// from its own concentration. Over two days and three layers each value is
// exactly the layer-by-layer arithmetic, whichever layers drain, and also
// when a layer below one that does not drain holds no solute.
TEST(Solutes, LayersThatDoNotDrainPassNothingDown)
{
    const struct
    {
        const char* name;
        double drainOut[3]; // out of layers 1 to 3 (mm)
        double start[3];    // mg/kg
    } cases[] = {
        {"nothing drains", {0, 0, 0}, {10, 20, 30}},
        {"only the bottom layer drains", {0, 0, 5}, {10, 20, 30}},
        {"the middle layer does not drain", {10, 0, 5}, {10, 20, 30}},
        {"the top layer does not drain", {0, 7, 5}, {10, 20, 30}},
        {"no solute below a layer that does not drain", {0, 5, 5}, {10, 0, 30}},
        {"every layer drains", {10, 8, 5}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        PrepareLayers(e, 3);
        e.InitialStartingConditionsOptions = 3;
        e.InitialSoilSoluteConc = {c.start[0], c.start[1], c.start[2], 0, 0, 0, 0, 0, 0, 0};
        e.SoluteMixingCoefficient = 0.5;
        e.InitialiseSolutes();
        for (int i = 0; i < 3; ++i)
            e.LayerDrainage[static_cast<std::size_t>(i) + 1] = c.drainOut[i];

        const double m = 1300000, w = 30;
        double conc[3] = {c.start[0], c.start[1], c.start[2]};
        for (int day = 1; day <= 2; ++day) {
            SCOPED_TRACE(day);
            e.CalculateSolutes();
            double drained = 0.0, load = 0.0;
            for (int i = 0; i < 3; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                drained = 0.5 * c.drainOut[i] * (conc[i] * m / (c.drainOut[i] + w));
                conc[i] -= drained / m;
                if (i < 2)
                    conc[i + 1] += drained / m;
                const double layerLoad = conc[i] * m * 0.000001;
                load += layerLoad;
                EXPECT_EQ(e.solute_conc_layer_mg_per_kg[k], conc[i]) << "layer " << i + 1;
                EXPECT_EQ(e.Solute_Load_Layer_kg_per_ha[k], layerLoad) << "layer " << i + 1;
                EXPECT_EQ(e.solute_conc_layer_mg_per_L[k], layerLoad / (w * 10.0) * 1000.0) << "layer " << i + 1;
            }
            EXPECT_EQ(e.Solute_Load_Soil_kg_per_ha, load);
            EXPECT_EQ(e.Solute_Leaching_Load_kg_per_ha, drained * 0.000001);
        }
    }
}

// The same value to the bit, or both not a number.
bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Layers that do not drain, at the edges of what can be taken as passing
// exactly nothing down: zeros of either sign, concentrations and masses so
// large that what leaves is not a number, water so scant that it overflows,
// an infinite coefficient. Over three days and four layers every value is the
// layer-by-layer arithmetic, to the bit.
TEST(Solutes, LayersThatDoNotDrainAtTheEdges)
{
    const struct
    {
        const char* name;
        double start[4];    // mg/kg
        double drainOut[4]; // out of layers 1 to 4 (mm)
        double bulkDensity = 1.3;
        double water = 30; // mm in layer 2
        double coefficient = 0.5;
    } cases[] = {
        {"nothing drains", {10, 20, 30, 40}, {0, 0, 0, 0}},
        {"only the bottom layer drains", {10, 20, 30, 40}, {0, 0, 0, 5}},
        {"drainage of minus zero", {10, 20, 30, 40}, {-0.0, 5, -0.0, -0.0}},
        {"zeros of either sign held", {0.0, -0.0, 30, -0.0}, {0, 0, 0, 4}},
        {"minus zero in the top layer", {-0.0, 20, 30, 40}, {0, 0, 0, 5}},
        {"zeros of either sign below", {10, 0.0, -0.0, 40}, {0, 0, 6, 0}},
        {"negative concentrations", {-10, -20, 30, -40}, {0, 3, 0, 0}},
        {"a concentration whose solute overflows", {1e305, 20, 30, 40}, {0, 0, 0, 5}},
        {"a large concentration that stays finite", {1e120, 20, 30, 40}, {0, 0, 0, 5}},
        {"a subnormal concentration", {4.9e-324, 20, 30, 40}, {0, 0, 0, 5}},
        {"an infinite concentration", {10, INFINITY, 30, 40}, {0, 0, 0, 5}},
        {"a concentration that is not a number", {10, 20, NAN, 40}, {0, 0, 0, 5}},
        {"huge layers", {10, 20, 30, 40}, {0, 0, 0, 5}, 1e290},
        {"layers of infinite mass", {10, 20, 30, 40}, {0, 0, 0, 5}, 1e300},
        {"tiny layers", {10, 20, 30, 40}, {0, 0, 0, 5}, 1e-200},
        {"scant water", {10, 20, 30, 40}, {0, 0, 0, 5}, 1.3, 1e-305},
        {"an infinite coefficient", {10, 20, 30, 40}, {0, 0, 0, 5}, 1.3, 30, INFINITY},
        {"a large finite coefficient", {10, 20, 30, 40}, {0, 0, 0, 5}, 1.3, 30, 1e200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVELDRANSimulation e;
        PrepareLayers(e, 4);
        const double bd[] = {1.3, c.bulkDensity, 1.3, 1.3};
        e.BulkDensity.Set(bd, 4);
        e.SoilWater[1] = c.water;
        e.WiltingPoint_mm[1] = 0;
        e.InitialStartingConditionsOptions = 4;
        e.InitialSoilSoluteConc = {c.start[0], c.start[1], c.start[2], c.start[3], 0, 0, 0, 0, 0, 0};
        e.SoluteMixingCoefficient = c.coefficient;
        e.InitialiseSolutes();
        for (int i = 0; i < 4; ++i)
            e.LayerDrainage[static_cast<std::size_t>(i) + 1] = c.drainOut[i];

        // The layer-by-layer arithmetic (every layer has soil, water and a depth).
        double conc[4] = {c.start[0], c.start[1], c.start[2], c.start[3]};
        for (int day = 1; day <= 3; ++day) {
            SCOPED_TRACE(day);
            e.CalculateSolutes();
            double drained = 0.0, load = 0.0;
            for (int i = 0; i < 4; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const double m = TSoluteModel::SoilMassOfLayer(e, i);
                const double w = e.SoilWater[k] + e.WiltingPoint_mm[k];
                drained = c.coefficient * c.drainOut[i] * (conc[i] * m / (c.drainOut[i] + w));
                conc[i] -= drained / m;
                if (i < 3)
                    conc[i + 1] += drained / TSoluteModel::SoilMassOfLayer(e, i + 1);
                const double layerLoad = conc[i] * m * 0.000001;
                load += layerLoad;
                EXPECT_PRED2(SameValue, e.solute_conc_layer_mg_per_kg[k], conc[i]) << "layer " << i + 1;
                EXPECT_PRED2(SameValue, e.Solute_Load_Layer_kg_per_ha[k], layerLoad) << "layer " << i + 1;
                EXPECT_PRED2(SameValue, e.solute_conc_layer_mg_per_L[k], layerLoad / (w * 10.0) * 1000.0)
                    << "layer " << i + 1;
            }
            EXPECT_PRED2(SameValue, e.Solute_Load_Soil_kg_per_ha, load);
            EXPECT_PRED2(SameValue, e.Solute_Leaching_Load_kg_per_ha, drained * 0.000001);
        }
    }
}

TEST(Solutes, LayersWithoutSoilOrWater)
{
    // A profile without soil: the profile concentration takes 0, logged.
    TVELDRANSimulation e;
    PrepareLayers(e, 2);
    const double none[] = {0, 0};
    e.BulkDensity.Set(none, 2);
    e.InitialiseSolutes();
    e.Rainfall = 10;
    e.SoluteRainfallConcentration = 5;
    e.CalculateSolutes();
    EXPECT_DOUBLE_EQ(e.Solute_Rainfall_Load_kg_per_ha, 0);
    EXPECT_DOUBLE_EQ(e.Solute_Conc_Soil_mg_per_kg, 0);
    EXPECT_TRUE(std::isfinite(e.Solute_Conc_Soil_mg_per_L));
    bool logged = false;
    for (const std::string& line : e.GetWarningList())
        logged = logged || line.find("kgs_soil_in_layer_1") != std::string::npos;
    EXPECT_TRUE(logged);

    // A dry profile (no water at all) is passed over: concentrations 0, no NaN.
    TVELDRANSimulation dry;
    PrepareLayers(dry, 2);
    dry.SoilWater.fill(0.0);
    dry.WiltingPoint_mm.fill(0.0);
    dry.InitialSoilSoluteConcDefault = 3;
    dry.InitialiseSolutes();
    dry.CalculateSolutes();
    for (double v :
         {dry.Solute_Conc_Soil_mg_per_kg, dry.Solute_Conc_Soil_mg_per_L, dry.Solute_Load_Soil_kg_per_ha})
        EXPECT_DOUBLE_EQ(v, 0);

    // A layer whose bottom lies at depth 0 (above its top: it still has a
    // soil mass, of the wrong sign) holds no volume of water: its
    // concentration in the water is 0, logged, on every day, and the layer
    // above is worked out as any other (3 mg/kg x 1,300,000 kg/ha in 30 mm).
    TVELDRANSimulation flat;
    PrepareLayers(flat, 2);
    flat.depth[2] = 0.0;
    flat.InitialSoilSoluteConcDefault = 3;
    flat.InitialiseSolutes();
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        flat.CalculateSolutes();
        EXPECT_EQ(flat.solute_conc_layer_mg_per_L[1], 0.0);
        EXPECT_EQ(flat.solute_conc_layer_mg_per_L[0], 3 * 1300000.0 * 0.000001 / (30 * 10.0) * 1000.0);
    }
    bool depthLogged = false;
    for (const std::string& line : flat.GetWarningList())
        depthLogged = depthLogged || line.find("depth[i+1]") != std::string::npos;
    EXPECT_TRUE(depthLogged);
}

TEST(Solutes, Summary)
{
    TVELDRANSimulation e;
    e.UseSolutes = true;
    e.InitialiseSolutes();
    e.number_of_days_in_simulation = 730;
    e.SumDrainage = 200;
    e.SoluteLeachingLoadSum = 4;
    e.SoluteLoadSoilSum = 7300;
    e.MonthlySoluteDays[0] = 62;
    e.MonthlySoluteLeachingLoad[0] = 0.62;
    e.MonthlySoluteLoadSoil[0] = 620;
    e.UpdateSolutesSummary();
    EXPECT_NEAR(e.Solute_Conc_Leach_mg_per_L, 4.0 / 200 * 100, 1e-12);
    EXPECT_NEAR(e.Solute_Export_Leach_kg_per_ha, 2, 1e-12);
    EXPECT_NEAR(e.AverageSoluteLoadSoil, 10, 1e-12);
    EXPECT_NEAR(e.MonthlySoluteLeachingLoad[0], 0.3, 1e-12); // per 30 days
    EXPECT_NEAR(e.MonthlySoluteLoadSoil[0], 10, 1e-12);      // per day
    EXPECT_TRUE(e.GetWarningList().empty());

    // No drainage: no leachate concentration; no days: 0, logged.
    TVELDRANSimulation empty;
    empty.UpdateSolutesSummary();
    EXPECT_EQ(empty.Solute_Conc_Leach_mg_per_L, 0.0);
    EXPECT_EQ(empty.AverageSoluteLoadSoil, 0.0);
    EXPECT_FALSE(empty.GetWarningList().empty());
}

// Thirty years over the Champion record with rain and irrigation bringing
// solute: every day, the soil's solute changes by what came in less what
// leached, and so does the whole run.
TEST(SoluteBalance, ThirtyYearsClose)
{
    const TClimateRecord climate = ReadChampion();
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    const int days = 30 * 365 + 7; // 1982 to 2011
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en, 4);
        const int n = static_cast<int>(climate.rain.size());
        en.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                      climate.radiation.data(), climate.eto.data(), n, climate.latitude);
        SetExampleCrop(*en.GetVegetation(0));
        en.StartDate = climate.start;
        en.number_of_days_in_simulation = days;
        en.UseIrrigation = true;
        en.SWDToIrrigate = 40;
        en.TargetAmountOptions = 3;
        en.IrrigationBufferPeriod = 5;
        en.UseSolutes = true;
        en.InitialStartingConditionsOptions = 2;
        en.InitialSoilSoluteConc = {40, 25};
        en.InitialSoilSoluteConcDefault = 10;
        en.SoluteRainfallConcentration = 3;
        en.SoluteIrrigaitonConcentration = 60;
        en.SoluteMixingCoefficient = 0.6;
    });
    double previous = -1, in = 0, out = 0, maxDayError = 0, initial = 0;
    bool finite = true;
    sim.output.onDay = [&](const TEngineRecord& en) {
        if (en.DayIndex == 0)
            for (int i = 0; i < en.LayerCount; ++i) {
                const double start = i == 0 ? 40 : i == 1 ? 25 : 10;
                initial += start * TSoluteModel::SoilMassOfLayer(en, i) * 1e-6;
            }
        const double dayIn = en.Solute_Rainfall_Load_kg_per_ha + en.Solute_Irrigaiton_Load_kg_per_ha;
        const double dayOut = en.Solute_Leaching_Load_kg_per_ha;
        const double before = en.DayIndex == 0 ? initial : previous;
        maxDayError =
            std::max(maxDayError, std::fabs(before + dayIn - dayOut - en.Solute_Load_Soil_kg_per_ha));
        in += dayIn;
        out += dayOut;
        previous = en.Solute_Load_Soil_kg_per_ha;
        for (double v :
             {en.Solute_Load_Soil_kg_per_ha, en.Solute_Conc_Soil_mg_per_L, en.Solute_Leaching_Conc_mg_per_L})
            finite = finite && std::isfinite(v);
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_TRUE(finite);
    EXPECT_LT(maxDayError, 1e-9);
    EXPECT_NEAR(initial + in - out, previous, 1e-6);
    // Rain and irrigation both brought solute, and some of it leached.
    EXPECT_GT(in, 0);
    EXPECT_GT(out, 0);
    EXPECT_GT(e.SumIrrigation, 0);
    // The summary: the leached load per year.
    EXPECT_NEAR(e.Solute_Export_Leach_kg_per_ha, out / (days / 365.0), 1e-9);
}
