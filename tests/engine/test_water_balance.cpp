// The daily water balance: soil set-up, runoff, soil evaporation,
// redistribution, lateral flow and the volume balance over real weather.

#include "EngineTestSupport.h"
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>

using namespace qy;
using namespace qy::test;

namespace {

// An engine with the example soil set up and one fallow LAI crop.
struct SoilFixture
{
    TVELDRANSimulation e;
    // The order matters: the soil and crop inputs are filled in first, and the two Initialise
    // calls then derive the starting state from them. A test that changes a soil input afterwards,
    // such as the layer depths or the drain rates, has to call InitialiseSoil again before the
    // derived limits follow.
    SoilFixture(int layers = 3)
    {
        SetExampleSoil(e, layers);
        e.SetVegetationCount(1, TVegetationModel::LAI);
        SetExampleCrop(Crop());
        SetConstantClimate(e, 10, 0, 5);
        e.StartDate = e.Today = 36526;
        e.InitialiseSoil();
        e.InitialiseVegetation();
    }
    // The cast holds because the constructor creates the vegetation with the LAI model; with
    // another model it would be undefined behaviour.
    TVELDRAN_LAI_VegObject& Crop() { return *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(0)); }
};

} // namespace

TEST(SoilSetUp, ExampleProfile)
{
    SoilFixture f;
    const TEngineRecord& e = f.e;
    // Layer boundaries from the surface down, one more than there are layers. The layers are 100,
    // 200 and 300 mm thick.
    const double depth[] = {0, 100, 300, 600};
    // All limits but the wilting point are measured from the wilting point, in mm. The drained
    // upper limit is 15 per cent of the thickness: 15, 30 and 45 mm. Air-dry lies 10 per cent
    // below the wilting point in layer 1, half of that in layer 2 (200 mm x 10 % / 2 = 10) and not
    // below it at all in layer 3. The starting water is half the drained upper limit.
    const double wp[] = {20, 40, 60}, dul[] = {15, 30, 45}, sat[] = {25, 50, 75}, airDry[] = {10, 10, 0},
                 sw[] = {7.5, 15, 22.5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.depth[i], depth[i]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e.WiltingPoint_mm[i], wp[i], 1e-9) << i;
        EXPECT_NEAR(e.DrainUpperLimit_rel_wp[i], dul[i], 1e-9) << i;
        EXPECT_NEAR(e.SaturationLimit_rel_wp[i], sat[i], 1e-9) << i;
        EXPECT_NEAR(e.AirDryLimit_rel_wp[i], airDry[i], 1e-9) << i;
        EXPECT_NEAR(e.SoilWater[i], sw[i], 1e-9) << i;
        EXPECT_EQ(e.swcon[i], 1.0); // 2 x 50 / (10 + 50) and more, limited to 1
    }
    EXPECT_NEAR(e.TotalPAWC, 90, 1e-9);
    EXPECT_NEAR(e.TotalAvailableSoilWater, 45, 1e-9);
    // Depth weights of the layers above the bottom one add up to about 1.
    EXPECT_NEAR(e.wf[0] + e.wf[1], 1.016 * (1 - std::exp(-4.16)), 1e-9);
    EXPECT_EQ(e.wf[2], 0.0);
    // Evaporation state from the top layer's deficit of 7.5 mm with U = 6.
    EXPECT_NEAR(e.CumStage1SoilEvap, 6, 1e-9);
    EXPECT_NEAR(e.CumStage2SoilEvap, 1.5, 1e-9);
    EXPECT_NEAR(e.dsr, std::pow(1.5 / 3.5, 2), 1e-12);

    // InitialPAWC above 1 fills the layers, never beyond saturation.
    for (double initial : {1.5, 2.0}) {
        SoilFixture g;
        g.e.InitialPAWC = initial;
        g.e.InitialiseSoil();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(g.e.SoilWater[i], std::min(dul[i] * initial, sat[i]), 1e-9);
    }

    // A layer no deeper than the one above gets zero limits; Cona 0 logs once.
    SoilFixture h;
    // The second layer ends where the first does and so has no thickness. The third then runs from
    // 100 to 600 mm, and 15 per cent of its 500 mm is the 75 mm expected below.
    const double d[] = {100, 100, 600};
    h.e.LayerDepth.Set(d, 3);
    // Cona divides in the computation of dsr; the division by zero is trapped, leaves dsr at 0 and
    // adds a warning.
    h.e.Stage2SoilEvap_Cona = 0;
    h.e.InitialiseSoil();
    EXPECT_EQ(h.e.DrainUpperLimit_rel_wp[1], 0.0);
    EXPECT_EQ(h.e.SoilWater[1], 0.0);
    EXPECT_NEAR(h.e.DrainUpperLimit_rel_wp[2], 75, 1e-9);
    EXPECT_EQ(h.e.dsr, 0.0);
    ASSERT_EQ(h.e.GetWarningList().size(), 3u); // no simulation bound: no "WARNING!!! for" line
    EXPECT_EQ(h.e.GetWarningList()[1], "There were divide by zero errors trapped during simulations in the "
                                       "function \"InitialiseSoilParameters\"");
}

TEST(Runoff, CurveNumberVariants)
{
    SoilFixture f;
    TVELDRANSimulation& e = f.e;
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = 0; // dry profile: w = 0
    e.EffectiveRain = 60;
    e.CalculateRunoff();
    EXPECT_EQ(e.cn2, 80);
    // The retention value is cut to a whole number, and the runoff is computed from the cut value:
    // (60 - 0.2 x 149)^2 / (60 + 0.8 x 149) = 912.04 / 179.2 = 5.0895. With the uncut 149.58 it
    // would be about 5.04, so removing the cut changes the results.
    EXPECT_EQ(e.runoff_retention_number, 149); // smx 149.58
    EXPECT_NEAR(e.Runoff, 5.0895, 1e-4);
    EXPECT_NEAR(e.Infiltration, 60 - e.Runoff, 1e-12);
    EXPECT_STREQ(e.CurrentFunction, "CalculateRunoff");

    // Variant B at cn2 90: the linear branch, smx = 72.6 (an air-dry profile: w = 0).
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = -e.AirDryLimit_rel_wp[i];
    // This variant counts the profile's water from air-dry and not from the wilting point, which
    // is why the layers were first lowered to their negative air-dry limits. The retention value
    // is again cut, from 72.6 to 72.
    e.Force2011CurveNoFn = true;
    e.RunoffCurveNumber = 90;
    e.EffectiveRain = 60;
    e.CalculateRunoff();
    EXPECT_EQ(e.runoff_retention_number, 72);
    e.Force2011CurveNoFn = false;

    // Full cover lowers cn2 by the full-cover reduction; cover above 1 counts as 1.
    e.RunoffCurveNumber = 80;
    // The covers overlap instead of adding up: 1 - (1 - 0.8) x (1 - 0.9) = 0.98, and 0.98 of the
    // reduction of 20 is taken off. A capped sum of the two would already give the full 20 here.
    e.CropCover = 0.8;
    e.ResidueCover = 0.9;
    e.CalculateRunoff();
    EXPECT_NEAR(e.cn2, 80 - 0.98 * 20, 1e-9);
    e.CropCover = 1.0;
    e.CalculateRunoff();
    EXPECT_NEAR(e.cn2, 60, 1e-9);
    e.CropCover = e.ResidueCover = 0;

    // Rain below 0.1 mm: no infiltration, the runoff is the irrigation runoff.
    e.EffectiveRain = 0.09;
    e.IrrigationRunoff = 1.5;
    e.CalculateRunoff();
    EXPECT_EQ(e.Infiltration, 0.0);
    EXPECT_EQ(e.Runoff, 1.5);
    e.IrrigationRunoff = 0;

    // A curve number so low that cn1 is not positive: no runoff and a warning.
    e.RunoffCurveNumber = 10;
    e.EffectiveRain = 60;
    e.CalculateRunoff();
    EXPECT_EQ(e.Runoff, 0.0);
    EXPECT_EQ(e.Infiltration, 60.0);
    ASSERT_FALSE(e.GetWarningList().empty());
    EXPECT_EQ(e.GetWarningList().back(),
              "The variable(s) cn1 was found to be zero while trying to calculate smx");
}

TEST(Runoff, CracksTakeHeavyRainIntoTheDryLayersBelow)
{
    SoilFixture f(5);
    TVELDRANSimulation& e = f.e;
    e.SoilCrack = true;
    e.MaxInfiltIntoCracks = 15;
    // Layers 4 and 5 start at half their drained upper limit, which is already the level that
    // cracks fill a layer to, so the filling begins at layer 3. The upper three start at a fifth
    // of theirs.
    for (int i = 0; i < 5; ++i)
        e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i] * (i < 3 ? 0.2 : 0.5);
    // 40 mm is more than the cracks may take in a day. The limit of 15 mm is what stops the
    // filling, since layer 2 alone had room for 9 mm, and the rain left for the surface is 40 - 15
    // = 25.
    e.EffectiveRain = 40;
    e.ModelSoilCracking();
    // From the lowest dry layer up, each to half its drained upper limit:
    // layer 3 (45 mm DUL, 9 held) takes 13.5, layer 2 (30, 6) the remaining 1.5.
    EXPECT_NEAR(e.CrackInfiltration[2], 13.5, 1e-9);
    EXPECT_NEAR(e.CrackInfiltration[1], 1.5, 1e-9);
    EXPECT_EQ(e.CrackInfiltration[0], 0.0);
    EXPECT_NEAR(e.EffectiveRain, 25, 1e-9);
    // Below 10 mm of rain nothing enters the cracks.
    e.EffectiveRain = 9.9;
    // The second call must also clear the 13.5 mm that the first one left in layer 3; otherwise a
    // day without crack flow would repeat the water of the day before.
    e.ModelSoilCracking();
    EXPECT_EQ(e.EffectiveRain, 9.9);
    EXPECT_EQ(e.CrackInfiltration[2], 0.0);
}

TEST(SoilEvaporation, TwoStages)
{
    SoilFixture f;
    TVELDRANSimulation& e = f.e;
    e.SoilWater[0] = e.DrainUpperLimit_rel_wp[0]; // wet
    e.SoilWater[1] = e.DrainUpperLimit_rel_wp[1];
    // The fixture starts with a deficit and so with stage 1 used up. Clearing the three values
    // puts the soil at the start of stage 1, to match the wet layers.
    e.CumStage1SoilEvap = e.CumStage2SoilEvap = e.dsr = 0;
    e.Infiltration = 0;
    e.PanEvaporation = e.EvapDemand = 8; // a fallow crop gives the whole pan as potential
    e.CalculatSoilEvaporation();
    EXPECT_NEAR(e.PotentialSoilEvaporation, 8, 1e-12);
    // Stage 1 gives its full 6 mm. Of the 2 mm of demand still open, stage 2 supplies the fraction
    // 0.6, which is 1.2 mm, for 7.2 in all.
    EXPECT_NEAR(e.Stage1SoilEvap, 6, 1e-12);
    EXPECT_NEAR(e.Stage2SoilEvap, 1.2, 1e-12);
    EXPECT_NEAR(e.Stage2SoilEvapLayer1, 1.2, 1e-12);
    EXPECT_NEAR(e.SoilEvaporation, 7.2, 1e-12);
    // The next day is a stage-2 day.
    e.CalculatSoilEvaporation();
    EXPECT_EQ(e.Stage1SoilEvap, 0.0);
    EXPECT_NEAR(e.dsr, std::pow(1.2 / 3.5, 2) + 1, 1e-12);
    EXPECT_NEAR(e.SoilEvaporation, std::min(8.0, 3.5 * std::sqrt(e.dsr) - 1.2), 1e-12);

    // 2 t/ha of residue scales the potential by exp(-0.44).
    e.TotalCropResidue = 2000;
    e.CalculatSoilEvaporation();
    EXPECT_NEAR(e.PotentialSoilEvaporation / 8, 0.644, 1e-3);

    // Infiltration refills stage 1 first.
    e.TotalCropResidue = 0;
    e.CumStage1SoilEvap = 6;
    e.CumStage2SoilEvap = 4;
    e.Infiltration = 8;
    // Without demand nothing evaporates, so the two sums show the effect of the infiltration
    // alone: 6 of the 8 mm bring stage 1 back to zero and the other 2 lower stage 2 from 4 to 2.
    e.PanEvaporation = e.EvapDemand = 0;
    e.CalculatSoilEvaporation();
    EXPECT_EQ(e.CumStage1SoilEvap, 0.0);
    EXPECT_EQ(e.CumStage2SoilEvap, 2.0);
}

TEST(SoilEvaporation, NeverTakesTheLayersBelowAirDry)
{
    // A 30 mm top layer over 270 mm: air-dry 3 mm below wilting point in
    // layer 1 (30 x (20 - 10) % = 6 - 3), 13.5 mm in layer 2 (half of 27).
    struct Case
    {
        const char* name;
        double potential;
    };
    const Case cases[] = {{"far above what the layer holds", 20}, {"about what it holds", 8}, {"small", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoilFixture f;
        TVELDRANSimulation& e = f.e;
        const double d[] = {30, 300, 600};
        // The limits depend on the layer thickness, so the soil is set up again. Layer 1 now holds
        // 4.5 mm at its drained upper limit, or 7.5 mm above air-dry.
        e.LayerDepth.Set(d, 3);
        e.InitialiseSoil();
        ASSERT_NEAR(e.AirDryLimit_rel_wp[0], 3, 1e-9);
        ASSERT_NEAR(e.AirDryLimit_rel_wp[1], 13.5, 1e-9);
        for (int i = 0; i < 3; ++i)
            e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i]; // wet, nothing drains
        // This has to come after InitialiseSoil, which fills these values from the starting
        // deficit of the top layer.
        e.CumStage1SoilEvap = e.CumStage2SoilEvap = e.dsr = 0;
        e.PanEvaporation = e.EvapDemand = c.potential; // the fallow crop takes the whole pan
        // Seven days without infiltration take the higher demands from a full top layer to an
        // exhausted one, where a stage that ignored the water left would push it below air-dry.
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(day);
            e.Infiltration = 0;
            const double before = e.SoilWater[0] + e.SoilWater[1] + e.SoilWater[2];
            // Evaporation is computed first and taken out of the layers by UpdateWaterBalance. In
            // the other order the layers would lose the previous day's amount.
            e.CalculatSoilEvaporation();
            e.UpdateWaterBalance();
            // Soil water is measured from the wilting point, so the air-dry floor is a negative
            // number. The small margin covers rounding.
            EXPECT_GE(e.SoilWater[0], -e.AirDryLimit_rel_wp[0] - 1e-12);
            EXPECT_GE(e.SoilWater[1], -e.AirDryLimit_rel_wp[1] - 1e-12);
            EXPECT_EQ(e.Drainage, 0.0);
            // With no infiltration and no drainage, the fall in stored water must equal the
            // evaporation reported. A cut applied to the layers but not to the reported figure
            // would show here.
            EXPECT_NEAR(before - e.TotalAvailableSoilWater, e.SoilEvaporation, 1e-12);
            if (c.potential == 20 && day == 0) {
                // Stage 1 takes 6 mm of the 7.5 above air-dry; stage 2 wants
                // (20 - 6) x 0.6 = 8.4 mm and finds 1.5 in layer 1, 6.9 in layer 2.
                EXPECT_NEAR(e.Stage1SoilEvap, 6, 1e-12);
                EXPECT_NEAR(e.Stage2SoilEvapLayer1, 1.5, 1e-12);
                EXPECT_NEAR(e.Stage2SoilEvapLayer2, 6.9, 1e-12);
                EXPECT_NEAR(e.SoilEvaporation, 14.4, 1e-12);
                EXPECT_NEAR(e.SoilWater[0], -3, 1e-12);
            }
            if (c.potential == 2 && day == 0) {
                // Where the layer holds enough, nothing changes.
                EXPECT_NEAR(e.Stage1SoilEvap, 2, 1e-12);
                // The demand of 2 mm stays below the 6 mm of stage 1, so stage 2 is not reached on
                // the first day.
                EXPECT_EQ(e.Stage2SoilEvap, 0.0);
            }
        }
    }
}

TEST(Redistribution, DrainageAndWaterBackingUpToTheSurface)
{
    SoilFixture f;
    TVELDRANSimulation& e = f.e;
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = e.DrainUpperLimit_rel_wp[i];
    // With evaporation at zero, infiltration is the only thing that moves water in this test.
    e.SoilEvaporation = e.Stage2SoilEvapLayer2 = 0;
    // 50 mm passes through: each layer drains its excess at full rate (swcon 1, ksat 50).
    e.Infiltration = 50;
    e.UpdateWaterBalance();
    EXPECT_NEAR(e.Drainage, 50, 1e-9);
    EXPECT_NEAR(e.SoilWater[0], 15, 1e-9);
    EXPECT_EQ(e.Overflow, 0.0);
    // 80 mm: layer 1 holds 95 mm, drains 50 and is left 20 mm above saturation,
    // which goes back to the surface.
    e.Infiltration = 80;
    // Runoff that is already there shows that the overflow is added to it and does not replace it:
    // 3 + 20 = 23.
    e.Runoff = 3;
    e.UpdateWaterBalance();
    EXPECT_NEAR(e.Overflow, 20, 1e-9);
    EXPECT_NEAR(e.Runoff, 23, 1e-9);
    EXPECT_NEAR(e.Infiltration, 60, 1e-9);
    // The flow across the surface is the net one, 80 mm less the 20 mm sent back.
    EXPECT_NEAR(e.LayerDrainage[0], 60, 1e-9);
    EXPECT_NEAR(e.SoilWater[0], 25, 1e-9);
    EXPECT_NEAR(e.SaturationIndex, 1.0, 1e-12);
    // A slowly draining third layer backs water up through layer 2 into layer 1.
    const double slow[] = {50, 50, 1};
    e.MaxDailyDrainRate.Set(slow, 3);
    e.InitialiseSoil();
    // Layer 1 starts at -5 mm, the other two at saturation, 50 and 75. Going down, layer 1 reaches
    // 35 and passes on 20, layer 2 reaches 70 and passes on 40, and layer 3 reaches 115 and can
    // drain only 1. Its 114 mm are 39 above saturation, and that is the water sent back up.
    for (int i = 0; i < 3; ++i)
        e.SoilWater[i] = e.SaturationLimit_rel_wp[i] - (i == 0 ? 30 : 0);
    e.Infiltration = 40;
    // Both still hold the results of the 80 mm day, and the overflow of this day would be added to
    // that runoff.
    e.Overflow = e.Runoff = 0;
    e.UpdateWaterBalance();
    // Layer 3 drains 1 mm only and pushes 39 mm up: 19 mm pass through the
    // full layer 2 into layer 1, which keeps 10 mm and sends 9 mm to the surface.
    EXPECT_NEAR(e.SoilWater[2], 75, 1e-9);
    EXPECT_NEAR(e.SoilWater[1], 50, 1e-9);
    EXPECT_NEAR(e.SoilWater[0], 25, 1e-9);
    EXPECT_NEAR(e.Drainage, 1, 1e-9);
    EXPECT_NEAR(e.Overflow, 9, 1e-9);
    EXPECT_NEAR(e.Infiltration, 31, 1e-9);
    EXPECT_NEAR(e.LayerDrainage[0], 31, 1e-9);
    // The flow between layers is net of what came back up: 31 mm enter layer 1, its store rises
    // from -5 to 25, and 1 mm is left to pass on.
    EXPECT_NEAR(e.LayerDrainage[1], 1, 1e-9);
    EXPECT_NEAR(e.LayerDrainage[2], 1, 1e-9);
    EXPECT_NEAR(e.LayerDrainage[3], 1, 1e-9);
}

// The profile's total after redistribution is the sum of its layers, also on
// a day when water backs up into the layers above; a layer below its drained
// upper limit keeps its water to the bit and passes nothing on.
TEST(Redistribution, TotalAndLayersBelowTheDrainedUpperLimit)
{
    struct Case
    {
        const char* name;
        double infiltration;
        double slowestDrainRate; // of layer 3
        double layer1Below;      // how far layer 1 starts below saturation
    };
    const Case cases[] = {
        {"dry day, nothing drains", 0, 50, 40},
        {"wet day, water passes through", 50, 50, 40},
        {"water backs up to the surface", 40, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoilFixture f;
        TVELDRANSimulation& e = f.e;
        const double drain[] = {50, 50, c.slowestDrainRate};
        e.MaxDailyDrainRate.Set(drain, 3);
        e.InitialiseSoil();
        // The third case alone starts saturated, with layer 1 lowered by 30 mm. The other two
        // start below the drained upper limit, at 9, 18.1 and 27.2 mm, unequal fractions that
        // would show a change in the last bit.
        for (int i = 0; i < 3; ++i)
            e.SoilWater[i] = c.infiltration > 0 && c.slowestDrainRate < 50
                                 ? e.SaturationLimit_rel_wp[i] - (i == 0 ? c.layer1Below : 0)
                                 : e.DrainUpperLimit_rel_wp[i] * 0.6 + 0.1 * i;
        e.SoilEvaporation = e.Stage2SoilEvapLayer2 = 0;
        e.Infiltration = c.infiltration;
        e.Overflow = e.Runoff = 0;
        const std::array<double, 3> before{e.SoilWater[0], e.SoilWater[1], e.SoilWater[2]};
        e.UpdateWaterBalance();
        double sum = 0.0;
        for (int i = 0; i < 3; ++i)
            sum += e.SoilWater[i];
        // An exact comparison: the total has to be the sum of the final layer values, taken in the
        // same order. A total worked out from the flows could differ by rounding.
        EXPECT_EQ(e.TotalAvailableSoilWater, sum);
        if (c.infiltration == 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(e.SoilWater[i], before[static_cast<std::size_t>(i)]) << "layer " << i + 1;
            EXPECT_EQ(e.Drainage, 0.0);
            // Negative zero equals zero in the check above, so the sign is looked at separately.
            EXPECT_FALSE(std::signbit(e.Drainage));
        }
    }
}

TEST(LateralFlow, ProportionOfTheBottomDrainage)
{
    SoilFixture f(2);
    TVELDRANSimulation& e = f.e;
    // The conductive layer above a slower one gives the ratio 50 / 10 = 5, and a slope of 5 per
    // cent is an angle of atan(0.05) = 2.8624 degrees. About 14 per cent of the 10 mm at the
    // bottom then goes sideways.
    const double k[] = {50, 10};
    e.MaxDailyDrainRate.Set(k, 2);
    e.FieldSlope = 5;
    e.InitialiseSoil();
    e.CalculateLateralFlow = true;
    e.LayerDrainage[2] = 10;
    // The same water is held in two places, the flow through the bottom boundary and the deep
    // drainage. Both have to be lowered by the lateral flow, or the volume balance would count
    // that share twice.
    e.Drainage = 10;
    e.CalculateLateralFlowStep();
    EXPECT_NEAR(e.LateralFlowProportion, 0.141488, 1e-6); // a = 5, slope 2.8624 degrees
    EXPECT_NEAR(e.LateralFlow, 1.41488, 1e-5);
    EXPECT_NEAR(e.LayerDrainage[2], 10 - e.LateralFlow, 1e-12);
    // Deep drainage is what is left after the sideways share.
    EXPECT_EQ(e.Drainage, e.LayerDrainage[2]);

    // A flat field: nothing flows sideways, and the reason is logged.
    SoilFixture g(2);
    g.e.FieldSlope = 0;
    g.e.InitialiseSoil();
    g.e.CalculateLateralFlow = true;
    g.e.LayerDrainage[2] = 10;
    g.e.CalculateLateralFlowStep();
    EXPECT_EQ(g.e.LateralFlow, 0.0);
    EXPECT_EQ(g.e.LayerDrainage[2], 10.0);
    EXPECT_FALSE(g.e.GetWarningList().empty());

    // Lateral flow off.
    g.e.CalculateLateralFlow = false;
    // A leftover value shows that the step clears the lateral flow even when it is switched off.
    g.e.LateralFlow = 5;
    g.e.CalculateLateralFlowStep();
    EXPECT_EQ(g.e.LateralFlow, 0.0);
}

TEST(VolumeBalance, ClosesEveryYearOverTheChampionRecord)
{
    const TClimateRecord climate = ReadChampion();
    ASSERT_EQ(climate.rain.size(), 13514u);
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    const int days = 12 * 365 + 3; // 1982 to 1993
    // The engine calls this function to fill in the inputs of the simulation. It refers to the
    // climate arrays and to days in this test, which therefore have to outlive the run.
    TTestSimulation sim([&](TSimulationInputs& en) {
        SetExampleSoil(en, 3);
        en.CalculateLateralFlow = true;
        // The record has no pan evaporation: the FAO-56 column serves for both.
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
    });
    struct Year
    {
        double rain = 0, out = 0, startSW = 0, endSW = 0;
        bool started = false;
    };
    std::map<int, Year> years;
    double maxDailyError = 0;
    sim.output.onDay = [&](const TEngineRecord& en) {
        Year& y = years[en.CurrentYear];
        if (!y.started) {
            y.started = true;
            // The first day has no day before it, so the store is taken as half of the
            // plant-available capacity, the starting water of this soil. Later years start from
            // the store at the end of the previous day. Reading the current store here would leave
            // the first day's change out of the balance.
            y.startSW = en.DayIndex == 0 ? 0.5 * en.TotalPAWC : en.PreviousTotalSoilWater;
        }
        y.rain += en.Rainfall + en.Irrigation;
        // The drainage is read at the bottom boundary, where the lateral share has already been
        // taken off, so lateral flow is added as its own loss.
        y.out += en.Runoff + en.SoilEvaporation + en.CurrentCrop->Transpiration +
                 en.LayerDrainage[en.LayerCount] + en.LateralFlow;
        // Overwritten every day, so the value that remains is the one from the last day of the
        // year.
        y.endSW = en.TotalAvailableSoilWater;
        maxDailyError = std::max(maxDailyError, std::fabs(en.VolumeBalanceError));
        if (en.DayIndex < 2) {
            EXPECT_EQ(en.VolumeBalanceError, 0.0);
        }
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_LT(maxDailyError, 1e-5);
    ASSERT_EQ(years.size(), 12u);
    for (const auto& [year, y] : years) {
        // Water in less water out must equal the change in store. Summing a whole year also
        // catches small daily errors of one sign that would pass the daily limit.
        const double error = y.rain - y.out - (y.endSW - y.startSW);
        EXPECT_NEAR(error, 0.0, 1e-6) << "year " << year << ": rain " << y.rain << " out " << y.out;
    }
    // The crop was grown and harvested, and water left by every road.
    auto* crop = e.GetVegetation(0);
    // A balance can close with nothing happening in it, so these checks make sure that the crop
    // and every path of loss took part.
    EXPECT_GE(crop->HarvestCount, 8);
    EXPECT_GT(e.SumTranspiration, 0);
    EXPECT_GT(e.TotalRunoff, 0);
    EXPECT_GT(e.SumDrainage, 0);
    EXPECT_GT(e.SumLateralFlow, 0);
    EXPECT_NEAR(e.SumRainfall / (days / 365.0), 414, 80); // about the record's mean annual rain
}

TEST(VolumeBalance, ThirtyYearsWithLateralFlowCloseFromTheWrittenOutputs)
{
    const TClimateRecord climate = ReadChampion();
    const int days = static_cast<int>(CivilToDate(2012, 1, 1) - CivilToDate(1982, 1, 1)); // 1982 to 2011
    // The engine is given only this many days of the arrays, and the check makes sure they are
    // long enough to be read that far.
    ASSERT_GE(static_cast<int>(climate.rain.size()), days);
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    SetExampleSoil(e, 3);            // a 5 % slope
    const double k[] = {50, 50, 20}; // a slower bottom layer
    e.MaxDailyDrainRate.Set(k, 3);
    e.CalculateLateralFlow = true;
    e.SetClimate(climate.tmax.data(), climate.tmin.data(), climate.rain.data(), climate.eto.data(),
                 climate.radiation.data(), climate.eto.data(), days, climate.latitude);
    // Selects the ETo column as the source of the demand. The same column is also passed as pan
    // evaporation.
    e.EvaporationInputOptions = 1;
    e.SetVegetationCount(1, TVegetationModel::LAI);
    SetExampleCrop(*static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(0)));
    e.StartDate = climate.start;
    e.number_of_days_in_simulation = days;

    TOutputEnvironment env;
    auto out = env.Make();
    out->SetLayerCount(3);
    out->SetCropCount(1);
    out->SetPesticideCount(0);
    out->SelectAllSeries();
    // The layer and crop counts and the selection of series come first, because the storage is
    // prepared for what they select.
    out->PrepareSeriesForRun(days);
    out->BeginUpdate();
    e.SetOutputObject(out.get());
    e.InitialiseSimulation();
    // The test runs the daily loop itself, so it must set the date before each day and move both
    // indexes on after it. Without the step of ClimateIndex every day would read the same weather.
    for (int d = 0; d < days; ++d) {
        e.Today = e.StartDate + d;
        ASSERT_TRUE(e.SimulateDay()) << d;
        ++e.DayIndex;
        ++e.ClimateIndex;
    }
    out->EndUpdate();
    const QString path = env.dir.filePath(QStringLiteral("daily.txt"));
    ASSERT_TRUE(out->WriteOutputsToFile(path));

    // Only the file from here on.
    const QStringList lines = ReadLines(path);
    // Three heading lines stand before the days, the third with the column names, so day d is
    // found on line d + 3.
    ASSERT_EQ(lines.size(), days + 3);
    const QStringList header = SplitCommaText(lines[2]);
    auto column = [&](const char* name) {
        const int i = static_cast<int>(header.indexOf(QString::fromLatin1(name)));
        // A missing name gives -1 and column 0 holds the date, so a usable index is above 0. The
        // lambda returns a value and cannot hold a fatal assertion, which is why HasFailure is
        // asked after all columns are looked up.
        EXPECT_GT(i, 0) << name;
        return i;
    };
    const int rain = column("Rainfall (mm)"), irrigation = column("Irrigation (mm)"),
              runoff = column("Runoff (mm)"), evaporation = column("Soil Evaporation (mm)"),
              transpiration = column("Transpiration (mm)"), drainage = column("Deep-Drainage (mm)"),
              lateral = column("Lateral flow (mm)"), water = column("Total Available Soil Water (mm)");
    ASSERT_FALSE(HasFailure());
    struct Year
    {
        double in = 0, out = 0, lateral = 0, startWater = 0, endWater = 0;
        bool started = false;
    };
    std::map<int, Year> years;
    double previousWater = 0;
    for (int d = 0; d < days; ++d) {
        const QStringList f = SplitCommaText(lines[d + 3]);
        ASSERT_EQ(f.size(), header.size()) << "day " << d;
        auto v = [&](int i) { return f[i].toDouble(); };
        // The first day starts from a store the file does not hold.
        if (d > 0) {
            // The date starts with two-digit day and month and their separators, so the year is
            // the four characters from position 6.
            Year& y = years[f[0].mid(6, 4).toInt()];
            if (!y.started) {
                y.started = true;
                y.startWater = previousWater;
            }
            y.in += v(rain) + v(irrigation);
            y.out += v(runoff) + v(evaporation) + v(transpiration) + v(drainage) + v(lateral);
            y.lateral += v(lateral);
            y.endWater = v(water);
        }
        // Also stored on the first day, which is otherwise left out: its closing store is where
        // the first year's balance begins.
        previousWater = v(water);
    }
    ASSERT_EQ(years.size(), 30u);
    double lateralFlow = 0;
    for (const auto& [year, y] : years) {
        // The sums are built from the decimals printed in the file, so up to 366 rounded days add
        // up and the margin is wider than in the test above.
        EXPECT_NEAR(y.in - y.out - (y.endWater - y.startWater), 0.0, 0.01) << "year " << year;
        lateralFlow += y.lateral;
    }
    EXPECT_GT(lateralFlow, 1.0); // water did leave sideways
}

TEST(VolumeBalance, RandomValidInputsStayFinite)
{
    // A fixed seed makes a failing trial repeatable. All inputs come from one sequence, so adding,
    // removing or moving a single draw changes every input after it.
    std::mt19937 rng(20240917);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int trial = 0; trial < 6; ++trial) {
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        engine.SetReporter(std::make_shared<TCollectingReporter>());
        const int days = 3653;
        int badDays = 0;
        e.SetEngineOptions(false, uni(0, 1) < 0.5);
        TTestSimulation sim([&](TSimulationInputs& en) {
            const int layers = 2 + static_cast<int>(uni(0, 9));
            std::vector<double> d, wp, fc, sat, ad, ks, bd;
            double depth = 0;
            for (int i = 0; i < layers; ++i) {
                // Each step is at least 20 mm, which keeps the depths increasing. The draws below
                // likewise keep air-dry at or below the wilting point, that below field capacity,
                // and that below saturation. The drain rate may come out close to zero.
                depth += uni(20, 400);
                d.push_back(depth);
                const double w = uni(5, 30);
                wp.push_back(w);
                fc.push_back(w + uni(2, 20));
                sat.push_back(fc.back() + uni(1, 15));
                ad.push_back(uni(0, w));
                ks.push_back(uni(0, 100));
                bd.push_back(uni(1, 1.8));
            }
            en.LayerCount = layers;
            en.LayerDepth.Set(d);
            en.WiltingPoint.Set(wp);
            en.FieldCapacity.Set(fc);
            en.SatWaterCont.Set(sat);
            en.InSituAirDryMoist.Set(ad);
            en.MaxDailyDrainRate.Set(ks);
            en.BulkDensity.Set(bd);
            en.Stage1SoilEvap_U = uni(0, 15);
            en.Stage2SoilEvap_Cona = uni(0, 6);
            en.RunoffCurveNumber = uni(0, 100);
            en.RedInCNAtFullCover = uni(0, 30);
            en.FieldSlope = uni(0, 30);
            en.SlopeLength = uni(0, 200);
            en.RillRatio = uni(0, 2);
            en.SoilCrack = uni(0, 1) < 0.5;
            en.MaxInfiltIntoCracks = uni(0, 50);
            en.InitialPAWC = uni(0, 1.5);
            en.CalculateLateralFlow = uni(0, 1) < 0.5;
            en.Use_VELDRAN_CN = uni(0, 1) < 0.5 ? 0 : 1;
            en.Use_VELDRAN_GCovEqn = uni(0, 1) < 0.5;
            en.Use_VELDRAN_DLAI = uni(0, 1) < 0.5;
            en.Use_VELDRAN_DryMatter = uni(0, 1) < 0.5;
            en.Use_VELDRAN_PotSE = uni(0, 1) < 0.5;
            en.Use_VELDRAN_Residue = uni(0, 1) < 0.5;
            std::vector<double> mx(days), mn(days), r(days), p(days), rad(days);
            for (int i = 0; i < days; ++i) {
                // The maximum is built on the minimum and so cannot fall below it.
                mn[i] = uni(-15, 25);
                mx[i] = mn[i] + uni(0, 20);
                // About three days in ten are wet, with up to 150 mm, and the others get exactly
                // zero.
                r[i] = uni(0, 1) < 0.3 ? uni(0, 150) : 0;
                p[i] = uni(0, 15);
                rad[i] = uni(0, 35);
            }
            en.SetClimate(mx.data(), mn.data(), r.data(), p.data(), rad.data(), nullptr, days, uni(-89, 89));
            for (int c = 0; c < en.VegetationCount(); ++c) {
                auto& crop = *en.GetVegetation(c);
                SetExampleCrop(crop);
                crop.PlantingFormat = static_cast<int>(uni(0, 3));
                // Days run from 1 to 28 and months from 1 to 12, so each pair is a date that
                // exists in any year.
                crop.PlantDate = {1 + static_cast<int>(uni(0, 28)), 1 + static_cast<int>(uni(0, 12))};
                crop.PotMaxLai = uni(0, 8);
                crop.PropSeasonForMaxLAI = uni(0, 1);
                crop.LAICurveX1 = uni(0, 0.5);
                crop.LAICurveY1 = uni(0, 1);
                crop.LAICurveX2 = uni(0.5, 1);
                crop.LAICurveY2 = uni(0, 1);
                // Many of these ranges reach down to zero because the values may act as divisors
                // or limits; the optimum temperature may even fall below the base temperature. The
                // run has to get through such inputs with finite numbers.
                crop.DegreeDaysToMaturity = uni(0, 3000);
                crop.BaseTemp = uni(0, 15);
                crop.OptTemp = uni(0, 35);
                crop.SenesenceCoef = uni(0, 4);
                crop.RadUseEffic = uni(0, 3);
                crop.HarvestIndex = uni(0, 1);
                crop.MaxRootDepth = uni(0, 2500);
                crop.DailyRootGrowth = uni(0, 40);
                crop.SWPropForNoStress = uni(0, 1);
                crop.BiomassAtFullCover = uni(0, 8000);
                crop.MaxResidueLoss = uni(0, 100);
                crop.Waterlogging = uni(0, 1) < 0.5;
                crop.WaterLoggingFactor1 = uni(0, 1);
                crop.WaterLoggingFactor2 = uni(0, 1);
                crop.SoilWaterSwitch = uni(0, 1) < 0.5;
                crop.SoilDepthToSumPlantingSW = uni(0, 3000);
                crop.AvailSWAtPlanting = uni(0, 100);
                crop.RotationOptions = static_cast<int>(uni(0, 3));
                crop.MaxContinuousRotations = uni(0, 4);
                crop.MinContinuousRotations = uni(0, 3);
                crop.MinYearsBetweenSowing = uni(0, 36);
            }
            en.StartDate = 36526;
            en.number_of_days_in_simulation = days;
        });
        sim.cropCount = 1 + trial % 3;
        sim.output.onDay = [&](const TEngineRecord& en) {
            bool ok = true;
            const double scalars[] = {en.Runoff,
                                      en.Infiltration,
                                      en.SoilEvaporation,
                                      en.PotentialSoilEvaporation,
                                      en.Drainage,
                                      en.LateralFlow,
                                      en.Overflow,
                                      en.cn2,
                                      en.runoff_retention_number,
                                      en.dsr,
                                      en.CumStage1SoilEvap,
                                      en.CumStage2SoilEvap,
                                      en.SaturationIndex,
                                      en.TotalAvailableSoilWater,
                                      en.VolumeBalanceError,
                                      en.CropCover,
                                      en.ResidueCover,
                                      en.TotalCoverFraction,
                                      en.TotalCropResidue,
                                      en.Transpiration,
                                      en.EvapoTranspiration,
                                      en.usle_ls_factor};
            for (double v : scalars)
                ok = ok && std::isfinite(v);
            // One step beyond the last layer, because the flow through the bottom boundary is kept
            // at index LayerCount.
            for (int i = 0; i <= en.LayerCount; ++i)
                ok = ok && std::isfinite(en.SoilWater[i]) && std::isfinite(en.LayerDrainage[i]) &&
                     std::isfinite(en.LayerTranspiration[i]) && std::isfinite(en.mcfc[i]);
            for (int c = 0; c < en.VegetationCount(); ++c) {
                const auto& v = *static_cast<const TVELDRAN_LAI_VegObject*>(en.GetVegetation(c));
                const double cropValues[] = {v.LeafAreaIndex,    v.Biomass,          v.GreenCover,
                                             v.CropCover,        v.Transpiration,    v.PotTranspiration,
                                             v.crop_stage,       v.RootDepth,        v.Yield,
                                             v.CropResidue,      v.residue_cover,    v.heat_unit_index,
                                             v.GrowthRegulator,  v.TemperatureIndex, v.WaterStressIndex,
                                             v.LAICurveY1active, v.LAICurveY2active, v.PreviousDayLength};
                for (double x : cropValues)
                    ok = ok && std::isfinite(x);
                ok = ok && (std::isfinite(v.CropFactor) || v.CropFactor == -32768);
            }
            // Bad days are counted and not reported one by one, so a failing trial gives one
            // message instead of thousands.
            if (!ok)
                ++badDays;
        };
        engine.SetSimulationList({&sim});
        ASSERT_TRUE(engine.RunSimulations()) << "trial " << trial;
        EXPECT_EQ(sim.output.daysWritten.size(), static_cast<size_t>(days));
        EXPECT_EQ(badDays, 0) << "trial " << trial;
    }
}

TEST(SoilSetUp, SlopeLengthFactorAndDefaultOptions)
{
    SoilFixture f;
    TVELDRANSimulation& e = f.e;
    e.SlopeLength = 50;
    e.RillRatio = 1;
    const struct
    {
        bool ownRule;
        double slope, factor;
    } cases[] = {{true, 5, 0.857365}, {true, 12, 2.287027}, {false, 5, 0.686678}};
    for (const auto& c : cases) {
        e.Use_VELDRAN_USLE_LSFactor = c.ownRule;
        e.FieldSlope = c.slope;
        e.CalculateUSLE_LSFactor();
        EXPECT_NEAR(e.usle_ls_factor, c.factor, 1e-6) << c.ownRule << " " << c.slope;
    }
    // No slope length: the angle is taken as 0 and logged.
    e.Use_VELDRAN_USLE_LSFactor = true;
    // The slope length divides in the formula for the angle, so a zero has to be caught before the
    // division.
    e.SlopeLength = 0;
    e.CalculateUSLE_LSFactor();
    EXPECT_EQ(e.usle_ls_factor, 0.0); // a slope of no length has no length term
    EXPECT_EQ(e.GetWarningList().back(),
              "The variable(s) SlopeLength was found to be zero while trying to calculate theta");

    // Without a model-options template: InitialPAWC 0.5, the own slope-length
    // rule, and curve-number option 2, which takes the same road as 1.
    const TEngineFields defaults;
    EXPECT_EQ(defaults.InitialPAWC, 0.5);
    EXPECT_TRUE(defaults.Use_VELDRAN_USLE_LSFactor);
    EXPECT_EQ(defaults.Use_VELDRAN_CN, 2);
    SoilFixture g;
    for (int i = 0; i < 3; ++i)
        g.e.SoilWater[i] = 0;
    // The same dry profile and rain as in the curve-number test must give the same runoff.
    g.e.Use_VELDRAN_CN = 2;
    g.e.EffectiveRain = 60;
    g.e.CalculateRunoff();
    EXPECT_NEAR(g.e.Runoff, 5.0895, 1e-4);
}

// The simulation's evaporation source decides the vegetation's evaporative
// demand: with "Use ETo if available (FAO56)" and an ETo column the crop and
// the soil draw on it, also when the record has no pan evaporation.
TEST(EvaporationSource, EToColumnDrivesTheDemandWhenChosen)
{
    const int n = 10;
    // Pan evaporation is zero and ETo is 6, so the demand tells which of the two columns was read.
    std::vector<double> mx(n, 28), mn(n, 14), rain(n, 0), pan(n, 0), rad(n, 20), eto(n, 6);
    struct Case
    {
        int option;
        bool withEto;
        // The demand is 6 only when the option is on and the column is there. With the option on
        // but no column, the engine falls back on the pan column and its zero.
        double demand;
    } cases[] = {{1, true, 6}, {0, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        SoilFixture f;
        f.e.SetClimate(mx.data(), mn.data(), rain.data(), pan.data(), rad.data(),
                       c.withEto ? eto.data() : nullptr, n, -27.0);
        f.e.EvaporationInputOptions = c.option;
        f.e.ClimateIndex = 0;
        // This reads the day's weather at ClimateIndex and sets the demand, which the soil
        // evaporation then uses; the fallow crop leaves all of it to the soil.
        f.e.InitialiseClimateData();
        EXPECT_EQ(f.e.EvapDemand, c.demand) << c.option << c.withEto;
        f.e.CalculatSoilEvaporation();
        EXPECT_NEAR(f.e.PotentialSoilEvaporation, c.demand, 1e-9) << c.option << c.withEto;
    }
}
