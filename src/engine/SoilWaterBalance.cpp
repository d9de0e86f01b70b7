// Soil set-up, cracking, runoff, soil evaporation, redistribution, lateral
// flow and the daily volume-balance check. Plain C++ only: the day loop.

#include "VeldranSimulation.h"

#include <cmath>

namespace qy {

// ---------------------------------------------------------------------------
// Soil set-up

void TVELDRANSimulation::InitialiseSoil()
{
    const int n = LayerCount;
    // Whole arrays are cleared, not just the first n entries, so slots past LayerCount hold zero
    // after a set-up with fewer layers.
    depth.fill(0.0);
    LayerDrainage.fill(0.0);
    CrackInfiltration.fill(0.0);
    wf.fill(0.0);
    SoilWater.fill(0.0);
    DrainUpperLimit_rel_wp.fill(0.0);
    SaturationLimit_rel_wp.fill(0.0);
    AirDryLimit_rel_wp.fill(0.0);
    WiltingPoint_mm.fill(0.0);
    FieldCapacity_mm.fill(0.0);
    ksat.fill(0.0);
    swcon.fill(0.0);
    mcfc.fill(0.0);
    LayerTranspiration.fill(0.0);
    SoilWaterDeficit = 0.0;
    CumStage1SoilEvap = CumStage2SoilEvap = Stage1SoilEvap = Stage2SoilEvap = Stage2SoilEvapLayer1 =
        Stage2SoilEvapLayer2 = dsr = 0.0;
    for (int i = 0; i < n; ++i) {
        // depth[0] stays 0 for the surface and depth[i + 1] is the bottom of layer i, rounded to a
        // whole number: 299.6 becomes 300. Layer thickness is taken from these rounded values, so
        // the loop below must come after this one.
        depth[i + 1] = std::trunc(LayerDepth[i] + 0.5);
        ksat[i] = MaxDailyDrainRate[i];
    }
    TotalAvailableSoilWater = 0.0;
    PreviousTotalSoilWater = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = depth[i + 1] - depth[i];
        if (t > 0) {
            // Turns a percentage by volume into mm of water: 200 mm of soil gives c = 2, so 30 %
            // is 60 mm.
            const double c = t * 0.01;
            WiltingPoint_mm[i] = WiltingPoint[i] * c;
            FieldCapacity_mm[i] = FieldCapacity[i] * c;
            const double airDry = WiltingPoint_mm[i] - InSituAirDryMoist[i] * c;
            // Stored as a positive distance below wilting point, because SoilWater is counted from
            // wilting point and goes negative when the soil is drier. The second layer can dry
            // only half as far below it, and deeper layers not at all.
            AirDryLimit_rel_wp[i] = i == 0 ? airDry : (i == 1 ? airDry * 0.5 : 0.0);
            DrainUpperLimit_rel_wp[i] = FieldCapacity[i] * c - WiltingPoint_mm[i];
            SaturationLimit_rel_wp[i] = SatWaterCont[i] * c - WiltingPoint_mm[i];
        } else {
            DrainUpperLimit_rel_wp[i] = SaturationLimit_rel_wp[i] = AirDryLimit_rel_wp[i] = 0.0;
        }
    }
    TotalPAWC = 0.0;
    for (int i = 0; i < n; ++i) {
        // The start water is a share of each layer's drained upper limit, held between wilting
        // point (0) and saturation. With a limit of 80 and InitialPAWC 0.5 the layer starts at 40.
        double sw = DrainUpperLimit_rel_wp[i] * InitialPAWC;
        if (sw > SaturationLimit_rel_wp[i])
            sw = SaturationLimit_rel_wp[i];
        if (sw < 0)
            sw = 0.0;
        SoilWater[i] = sw;
        TotalAvailableSoilWater += sw;
        TotalPAWC += DrainUpperLimit_rel_wp[i];
    }
    TotalCropResidue = ResidueCover = TotalResidueCover = 0.0;
    // These calls read the limits, depths, ksat and start water set above, so they must stay after
    // both loops.
    InitialiseSoilParameters();
    CalculateDepthRetentionWeightFactors();
    CalculateDrainageFactors();
    CalculateUSLE_LSFactor();
    LateralFlowProportion = 0.0;
    m_lateralReady = false;
}

void TVELDRANSimulation::InitialiseSoilParameters()
{
    // Recovers an evaporation history from how far the top layer is below its drained upper limit.
    // The first U mm of the shortfall count as stage 1 and the rest as stage 2: a shortfall of 10
    // with U = 6 gives 6 and 4.
    const double d = DrainUpperLimit_rel_wp[0] - SoilWater[0];
    const double u = Stage1SoilEvap_U;
    if (d > u) {
        CumStage1SoilEvap = u;
        CumStage2SoilEvap = Max(0.0, d) - u;
    } else {
        CumStage1SoilEvap = Max(0.0, d);
        CumStage2SoilEvap = 0.0;
    }
    if (Stage2SoilEvap_Cona == 0.0) {
        dsr = 0.0;
        LogDivideByZero("InitialiseSoilParameters", "Cona", "dsr");
    } else {
        // Inverts the stage 2 curve, cumulative = Cona x sqrt(dsr), to find the days that would
        // have evaporated this much: 4 mm with Cona 4 is day 1.
        const double r = CumStage2SoilEvap / Stage2SoilEvap_Cona;
        dsr = r * r;
    }
}

void TVELDRANSimulation::CalculateDepthRetentionWeightFactors()
{
    const int n = LayerCount;
    if (n < 1)
        return;
    // This is the top of the last layer, so the weights cover the layers above it and the last
    // keeps wf = 0. CalculateRunoff leaves out the same layer. The factor 1.016 makes up for the
    // exponential's cut-off tail, so the weights add up to about 1.
    const double D = depth[n - 1];
    for (int i = 0; i <= n - 2; ++i) {
        if (D > 0)
            wf[i] = (std::exp(-4.16 * depth[i] / D) - std::exp(-4.16 * depth[i + 1] / D)) * 1.016;
        else {
            wf[i] = 0.0;
            LogDivideByZero("CalculateDepthRetentionWeightFactors", "depth[LayerCount-1]", "wf[i]");
        }
    }
}

void TVELDRANSimulation::CalculateDrainageFactors()
{
    for (int i = 0; i < LayerCount; ++i) {
        if (ksat[i] > 0) {
            // swcon is the share of the water above the drained upper limit that can leave in one
            // day. With 30 mm between that limit and saturation and ksat 10, it is 20 / 40 = 0.5.
            // With ksat 50 it would be 1.25, and the clamp below holds it at 1 so that a layer
            // can't drain more than its excess.
            const double s = SaturationLimit_rel_wp[i] - DrainUpperLimit_rel_wp[i] + ksat[i];
            if (s == 0.0) {
                swcon[i] = 0.0;
                LogDivideByZero("CalculateDrainageFactors",
                                "SaturationLimit_rel_wp[i]-DrainUpperLimit_rel_wp[i]+ksat[i]", "swcon[i]");
            } else {
                swcon[i] = 2.0 * ksat[i] / s;
            }
        } else {
            swcon[i] = 0.0;
        }
        swcon[i] = Clamp(swcon[i], 1.0, 0.0);
    }
}

void TVELDRANSimulation::CalculateUSLE_LSFactor()
{
    const double S = FieldSlope, L = SlopeLength, r = RillRatio;
    if (r + 1.0 == 0.0) {
        if (Use_VELDRAN_USLE_LSFactor && L == 0.0)
            LogDivideByZero("CalculateUSLE_LSFactor", "SlopeLength", "theta");
        LogDivideByZero("CalculateUSLE_LSFactor", "1.0+RillRatio", "usle_ls_factor");
        return;
    }
    // The slope length exponent grows with the share of rill erosion: a ratio of 1 gives 0.5, a
    // ratio of 0 gives 0 and length then has no effect.
    const double m = r / (r + 1.0);
    if (!Use_VELDRAN_USLE_LSFactor) {
        // A zero length is handled apart from pow: the term is 1 when the exponent is 0, otherwise
        // 0. At 22.1 m the term is 1 for any exponent, and a 9 % slope then gives a factor of
        // about 1.005.
        const double lengthTerm = L > 0 ? std::pow(L / 22.1, m) : (m == 0.0 ? 1.0 : 0.0);
        usle_ls_factor = (0.065 + 0.0456 * S + 0.006541 * S * S) * lengthTerm;
        return;
    }
    // FieldSlope is a percentage, so h is the rise over the length: 50 m at 4 % rises 2 m. The
    // factor 3.281 turns metres into feet, the unit of the 72.6 below.
    const double h = L * S * 0.01;
    const double lambda = std::sqrt(L * L + h * h) * 3.281;
    double theta = 0.0;
    if (L == 0.0)
        LogDivideByZero("CalculateUSLE_LSFactor", "SlopeLength", "theta");
    else
        theta = std::asin(Clamp(h / L, 1.0, -1.0));
    const double lengthTerm = lambda > 0 ? std::pow(lambda / 72.6, m) : (m == 0.0 ? 1.0 : 0.0);
    if (S < 9)
        usle_ls_factor = (10.8 * std::sin(theta) + 0.03) * lengthTerm;
    else
        usle_ls_factor = (16.8 * std::sin(theta) - 0.5) * lengthTerm;
}

// ---------------------------------------------------------------------------
// Cracking and runoff

void TVELDRANSimulation::ModelCracks()
{
    const int n = LayerCount;
    for (int i = 0; i < n; ++i) {
        // Cleared on each call, before the early return, because UpdateWaterBalance adds these
        // amounts every time and would otherwise repeat those of an earlier day.
        CrackInfiltration[i] = 0.0;
        if (DrainUpperLimit_rel_wp[i] == 0.0) {
            mcfc[i] = 0.0;
            LogDivideByZero("ModelSoilCracking", "DrainUpperLimit_rel_wp[i]", "mcfc[i]");
        } else {
            mcfc[i] = SoilWater[i] / DrainUpperLimit_rel_wp[i];
        }
        // Water below wilting point counts as 0 and water above the drained upper limit as 1.
        mcfc[i] = Clamp(mcfc[i], 1.0, 0.0);
    }
    // Cracks take water only when at least 10 mm arrives and both of the top two layers are below
    // 30 % of their drained upper limit.
    if (!(EffectiveRain >= 10.0 && mcfc[0] < 0.3 && mcfc[1] < 0.3))
        return;
    int k = 0;
    // k counts the unbroken run of dry layers from the top, which is how deep the cracks reach. A
    // wetter layer ends it even if drier ones lie below.
    while (k < n && mcfc[k] < 0.3)
        ++k;
    if (k < 1)
        k = 1;
    const double c = Min(MaxInfiltIntoCracks, EffectiveRain);
    double remaining = c;
    // Fills from the bottom of the cracks upwards, each layer to half its drained upper limit at
    // most. With 20 mm to place, a lower layer with limit 40 holding 8 takes 12, and the 8 left go
    // to the layer above if it has room.
    for (int r = k - 1; r >= 0; --r) {
        CrackInfiltration[r] = Min(remaining, DrainUpperLimit_rel_wp[r] * 0.5 - SoilWater[r]);
        remaining -= CrackInfiltration[r];
        if (remaining <= 0)
            break;
    }
    // The top layer's share goes back to the rain, so it passes through the runoff calculation and
    // reaches the layer as infiltration. In the example of 12 below and 8 on top, 30 mm of rain
    // becomes 18. Clearing the entry keeps that share from being counted as crack flow too.
    EffectiveRain = EffectiveRain - c + CrackInfiltration[0];
    CrackInfiltration[0] = 0.0;
}

void TVELDRANSimulation::CalculateRunoff()
{
    CurrentFunction.Set(TDayPlace::RunoffCoverEffect);
    Infiltration = Runoff = runoff_retention_number = 0.0;
    if (CurrentCrop) {
        const TVegetationModel kind = CurrentCrop->Kind();
        if (kind == TVegetationModel::Cover || kind == TVegetationModel::CropFactor)
            CropCover = CurrentCrop->CropCover;
    }
    // Residue counts only on the ground the crop leaves bare: crop 0.4 and residue 0.5 give 0.6 x
    // 0.5 + 0.4 = 0.7.
    const double cover = Min(1.0, (1.0 - CropCover) * ResidueCover + CropCover);
    cn2 = RunoffCurveNumber - cover * RedInCNAtFullCover;

    CurrentFunction.Set(TDayPlace::RunoffRoughnessEffect);
    RainSinceTillage += EffectiveRain;
    // The bracket climbs from -1 just after tillage to 0 once enough rain has fallen, so roughness
    // lowers the curve number less and less. With a ratio of 1, a maximum of 10 and 25 of 100 mm
    // fallen, it takes off 7.5. Today's rain is already in the sum.
    if (RainToRemoveRough != 0.0 && RainSinceTillage < RainToRemoveRough)
        cn2 += RoughnessRatio * MaxRedInCNDueToTill * (RainSinceTillage / RainToRemoveRough - 1.0);
    if (EffectiveRain < 0.1) {
        Runoff = IrrigationRunoff;
        CurrentFunction.Set(TDayPlace::CalculateRunoff);
        return;
    }

    CurrentFunction.Set(TDayPlace::RunoffRetentionLimit);
    // Force2011CurveNoFn overrides the choice made by Use_VELDRAN_CN. The flag picks both the
    // retention limit here and the way soil wetness is measured further down, so the two stay
    // matched.
    const bool variantA = (Use_VELDRAN_CN == 1 || Use_VELDRAN_CN == 2) && !Force2011CurveNoFn;
    double smx = 0.0;
    if (variantA) {
        // Converts the curve number to its dry-soil equivalent, from which the largest retention
        // follows: cn2 = 75 gives cn1 of about 56 and smx of about 197 mm.
        const double cn1 = 1.348 * cn2 - 16.91 - 0.01379 * cn2 * cn2 + 0.0001177 * cn2 * cn2 * cn2;
        if (cn1 <= 0.0) {
            // A curve number this low has no retention limit: no runoff.
            LogDivideByZero("CalculateRunoff", "cn1", "smx");
            Infiltration = EffectiveRain;
            Runoff = IrrigationRunoff;
            CurrentFunction.Set(TDayPlace::CalculateRunoff);
            return;
        } else {
            smx = 254.0 * (100.0 / cn1 - 1.0);
        }
    } else {
        // Two forms share the range and nearly meet at the switch: at cn2 = 83 the exponential
        // gives about 119.7 and the straight line about 119.2.
        const double e = std::exp((cn2 - 50.0) * 0.17);
        const double d = 265.0 + (e + 1.0);
        if (d == 0.0)
            LogDivideByZero("CalculateRunoff", "(265.0+(exp(cn2)+1)", "smx");
        else if (cn2 > 83.0)
            smx = (100.0 - cn2) * 6.66 + 6.0;
        else
            smx = 254.0 - e * 265.0 / d;
    }

    CurrentFunction.Set(TDayPlace::RunoffRetentionParameter);
    double w = 0.0;
    // The last layer has no weight in wf, so it is left out of the wetness sum.
    const int weighted = LayerCount - 1;
    if (variantA) {
        // Here wetness is measured from wilting point to saturation, and drier soil counts as 0.
        for (int i = 0; i < weighted; ++i) {
            if (SaturationLimit_rel_wp[i] == 0.0) [[unlikely]]
                LogDivideByZero("CalculateRunoff", "SaturationLimit_rel_wp[i]", "sumh20");
            else
                w += Max(SoilWater[i], 0.0) / SaturationLimit_rel_wp[i] * wf[i];
        }
    } else {
        // Here wetness is measured from air-dry instead, so water below wilting point still counts
        // in the top two layers.
        for (int i = 0; i < weighted; ++i) {
            const double div = AirDryLimit_rel_wp[i] + SaturationLimit_rel_wp[i];
            if (div == 0.0) [[unlikely]]
                LogDivideByZero("CalculateRunoff", "SaturationLimit_rel_wp[i]+AirDryLimit_rel_wp[i]",
                                "sumh20");
            else
                w += (AirDryLimit_rel_wp[i] + SoilWater[i]) * wf[i] / div;
        }
    }
    // Retention shrinks from smx in dry soil (w = 0) to nothing in wet soil (w = 1), cut to whole
    // mm: w = 0.6 with smx 197 gives 78.
    runoff_retention_number = std::trunc((1.0 - w) * smx);

    CurrentFunction.Set(TDayPlace::RunoffAmount);
    const double R = runoff_retention_number, P = EffectiveRain;
    // Curve number equation: the first 0.2 R of rain never runs off. With P = 50 and R = 78, q is
    // 34.4, runoff is 34.4 squared / 112.4, about 10.5, and 39.5 infiltrates.
    const double q = P - 0.2 * R;
    if (P + 0.8 * R == 0.0 || q <= 0.0) {
        Runoff = 0.0;
        Infiltration = P;
    } else {
        Runoff = q * q / (P + 0.8 * R);
        Infiltration = P - Runoff;
    }
    CurrentFunction.Set(TDayPlace::CalculateRunoff);
    // Added after infiltration is settled, because this water is not part of the rain that was
    // split above.
    Runoff += IrrigationRunoff;
}

// ---------------------------------------------------------------------------
// Soil evaporation

bool TVELDRANSimulation::IsPonding() const
{
    // The run's options first: most runs never pond, and the crop is not asked.
    return UseIrrigation && Ponding && CurrentCrop && CurrentCrop->IsGrowing() && CurrentCrop->CanBeIrrigated();
}

void TVELDRANSimulation::CalculatSoilEvaporation()
{
    if (m_vegetationModel == TVegetationModel::CropFactor) {
        SoilEvaporation = 0.0;
        return;
    }
    PotentialSoilEvaporation = CurrentCrop ? CurrentCrop->GetPotentialSoilEvaporation(VegetationStep()) : 0.0;
    // Ponded water evaporates at the full potential rate, and the stage 1 and stage 2 sums are
    // left as they were.
    if (IsPonding()) {
        SoilEvaporation = PotentialSoilEvaporation;
        return;
    }
    // Residue shades the soil: an amount of 3000 gives exp(-0.66), which leaves about 52 % of the
    // potential.
    if (TotalCropResidue > 1.0)
        PotentialSoilEvaporation *= std::exp(-0.22 * TotalCropResidue * 0.001);
    Stage1SoilEvap = SoilEvaporation = Stage2SoilEvap = Stage2SoilEvapLayer1 = Stage2SoilEvapLayer2 = 0.0;
    const double U = Stage1SoilEvap_U, C = Stage2SoilEvap_Cona, E = PotentialSoilEvaporation;
    // Water that evaporation can reach, down to air-dry, so it can be positive while SoilWater is
    // negative.
    const double W1 = SoilWater[0] + AirDryLimit_rel_wp[0];
    const double W2 = SoilWater[1] + AirDryLimit_rel_wp[1];
    auto updateDsr = [&] {
        if (C == 0.0) {
            dsr = 0.0;
            LogDivideByZero("CalculatSoilEvaporation", "Cona", "dsr");
        } else {
            const double r = CumStage2SoilEvap / C;
            dsr = r * r;
        }
    };
    if (Infiltration > 0.0) {
        // Infiltration first wipes out stage 1 and only the rest reduces stage 2, so this line
        // must read the stage 1 sum before the next one lowers it. With sums of 4 and 3 and 6 mm
        // infiltrating, stage 2 falls to 1 and stage 1 to 0.
        CumStage2SoilEvap = Max(0.0, CumStage2SoilEvap - Max(0.0, Infiltration - CumStage1SoilEvap));
        CumStage1SoilEvap = Max(0.0, CumStage1SoilEvap - Infiltration);
        updateDsr();
    }
    if (CumStage1SoilEvap < U) {
        // Stage 1 runs at the potential rate until the sum reaches U or the top layer is at
        // air-dry.
        Stage1SoilEvap = Max(0.0, Min(Min(E, U - CumStage1SoilEvap), W1));
        CumStage1SoilEvap += Stage1SoilEvap;
        if (E > Stage1SoilEvap) {
            // The unmet demand moves to stage 2 on the same day. If stage 2 has history, its
            // square-root curve limits the amount; if it starts today, 60 % of the unmet demand is
            // allowed.
            const double s = CumStage2SoilEvap > 0.0
                                 ? Min(E - Stage1SoilEvap, C * std::sqrt(Max(dsr, 0.0)) - CumStage2SoilEvap)
                                 : (E - Stage1SoilEvap) * 0.6;
            // Stage 1 has already taken its share of layer 1: stage 2 gets only
            // what is left there above air-dry.
            Stage2SoilEvapLayer1 = Max(0.0, Min(s, W1 - Stage1SoilEvap));
            Stage2SoilEvapLayer2 = Max(0.0, Min(s - Stage2SoilEvapLayer1, W2));
            Stage2SoilEvap = Stage2SoilEvapLayer1 + Stage2SoilEvapLayer2;
            // Marks stage 1 as finished even when dry soil rather than U cut it short, so the next
            // day without infiltration takes the branch below.
            CumStage1SoilEvap = U;
            CumStage2SoilEvap += Stage2SoilEvap;
            updateDsr();
        } else {
            Stage2SoilEvap = 0.0;
        }
    } else {
        CumStage1SoilEvap = U;
        // Moves one day along the curve before reading it; without this step the curve would offer
        // only what has already evaporated. With C = 4, dsr going from 4 to 5 and 8 mm already
        // lost, the day's limit is 8.94 - 8 = 0.94.
        dsr += 1.0;
        const double s = Min(E, C * std::sqrt(Max(dsr, 0.0)) - CumStage2SoilEvap);
        Stage2SoilEvapLayer1 = Max(0.0, Min(s, W1));
        Stage2SoilEvapLayer2 = Max(0.0, Min(s - Stage2SoilEvapLayer1, W2));
        Stage2SoilEvap = Stage2SoilEvapLayer1 + Stage2SoilEvapLayer2;
        CumStage2SoilEvap += Stage2SoilEvap;
    }
    SoilEvaporation = Stage1SoilEvap + Stage2SoilEvap;
}

// ---------------------------------------------------------------------------
// Redistribution and drainage

// Water backed up from a saturated layer goes to the layers above it; what
// the top layer cannot hold leaves as overflow, with the runoff. Rare: out
// of line.
[[gnu::noinline]] void TVELDRANSimulation::BackUpAboveLayer(int layer, double water)
{
    double b = water;
    for (int j = layer - 1; j >= 0 && b > 0.0; --j) {
        SoilWater[j] += b;
        // LayerDrainage[j + 1] is the flow into the layer below, and water pushed back up never
        // made that passage. If 5 mm come up and this layer has room for 3, it fills, the flow
        // drops by 5 and 2 mm go on to the next layer.
        LayerDrainage[j + 1] -= b;
        if (SoilWater[j] > SaturationLimit_rel_wp[j]) {
            b = SoilWater[j] - SaturationLimit_rel_wp[j];
            SoilWater[j] = SaturationLimit_rel_wp[j];
        } else {
            b = 0.0;
        }
    }
    // Also reached directly when the top layer itself is too full, as the loop above then has no
    // layer to visit. The water moves from infiltration to runoff, so the day's total is
    // unchanged.
    if (b > 0.0) {
        Overflow += b;
        Runoff += b;
        Infiltration -= b;
        LayerDrainage[0] -= b;
    }
}

void TVELDRANSimulation::UpdateWaterBalance()
{
    const int n = LayerCount;
    Overflow = 0.0;
    // Each layer's water is worked on in a local and stored once; only the
    // water backed up from a saturated layer goes back to the layers above.
    // The profile's total is summed on the way down, in the same order, and
    // summed again only when backed-up water changed a layer above.
    double f = Infiltration;
    double total = 0.0;
    bool backedUp = false;
    // Layer i takes in `gain` (what drained from above, less what leaves the
    // layer otherwise), drains what is over its drained upper limit and
    // backs up what is over saturation; what drains out of it.
    const auto layer = [&](int i, double gain) {
        double sw = SoilWater[i] + gain;
        double out = 0.0;
        const double dul = DrainUpperLimit_rel_wp[i];
        if (sw > dul) {
            // Only the excess over the drained upper limit drains, and no faster than ksat: 20 mm
            // over with swcon 0.5 would give 10, but a ksat of 8 holds it to 8.
            out = (sw - dul) * swcon[i];
            if (out > ksat[i])
                out = ksat[i];
            if (out < 0.0)
                out = 0.0;
            sw -= out;
        }
        const double sat = SaturationLimit_rel_wp[i];
        if (sw > sat) [[unlikely]] {
            backedUp = true;
            SoilWater[i] = sat;
            BackUpAboveLayer(i, sw - sat);
        } else {
            SoilWater[i] = sw;
        }
        total += SoilWater[i];
        return out;
    };
    // Each layer loses its uptake. The top layer loses the soil evaporation
    // but the second layer's share of stage 2, which the second loses; below
    // the top, each layer gains the rain that came down its cracks.
    if (n > 0) {
        // The inflow is recorded before the layer is worked on, because BackUpAboveLayer subtracts
        // from this entry. Written afterwards, it would undo that correction. The same order holds
        // for every layer below.
        LayerDrainage[0] = f;
        f = layer(0, f - (SoilEvaporation - Stage2SoilEvapLayer2) - LayerTranspiration[0]);
    }
    if (n > 1) {
        LayerDrainage[1] = f;
        f = layer(1, f - LayerTranspiration[1] + CrackInfiltration[1] - Stage2SoilEvapLayer2);
    }
    for (int i = 2; i < n; ++i) {
        LayerDrainage[i] = f;
        f = layer(i, f - LayerTranspiration[i] + CrackInfiltration[i]);
    }
    // Read after the whole profile is done, so water backed up from below counts: 0 at or below
    // the drained upper limit, 1 at saturation.
    const double d1 = SoilWater[0] - DrainUpperLimit_rel_wp[0];
    const double d2 = SaturationLimit_rel_wp[0] - DrainUpperLimit_rel_wp[0];
    SaturationIndex = (d1 > 0.0 && d2 > 0.0) ? d1 / d2 : 0.0;
    // The entry past the last layer holds the outflow from the bottom of the profile, so the array
    // needs LayerCount + 1 places.
    LayerDrainage[n] = f;
    Drainage = f;
    if (backedUp) {
        total = 0.0;
        for (int i = 0; i < n; ++i)
            total += SoilWater[i];
    }
    TotalAvailableSoilWater = total;
}

// ---------------------------------------------------------------------------
// Lateral flow and irrigation water in the profile (the small daily steps,
// lateral flow and the balance check among them, are inline in
// VeldranSimulation.h)

double TVELDRANSimulation::LateralFlowProportionOfSoilAndSlope()
{
    // Finds the largest drop in conductivity from one layer to the next, such as 20 over 5 = 4.
    // Starting at 1 keeps the logarithm below from going negative, and a profile that drains no
    // slower with depth gets 0 there.
    double a = 1.0;
    for (int i = 1; i < LayerCount; ++i) {
        const double ratio = ksat[i] == 0.0 ? 0.0 : ksat[i - 1] / ksat[i];
        if (ratio > a)
            a = ratio;
    }
    const double theta = std::atan(FieldSlope * 0.01);
    if (!(theta > 0.0)) {
        // No slope: the logarithm of the slope does not exist and nothing flows sideways.
        LogDivideByZero("CalculateLateralFlow", "FieldSlope", "LateralFlowProportion");
        return 0.0;
    }
    const double d = std::log(a);
    // The fitted equation takes the slope as an angle in degrees: 5 % is about 2.86.
    const double e = std::log(theta * 180.0 / 3.14159);
    const double l = 1.0 - 0.11431376 * d - 0.35073561 * e + 0.013044911 * d * d + 0.040556192 * e * e +
                     0.015858813 * d * e;
    if (l == 0.0) {
        LogDivideByZero("CalculateLateralFlow", "l", "LateralFlowProportion");
        return 0.0;
    }
    return (0.04487067 + 0.019797884 * d - 0.020606403 * e + 0.01010285 * d * d + 0.01415831 * e * e -
            0.011046881 * d * e) /
           l;
}

void TVELDRANSimulation::FillProfileWithIrrigation(double amount, int targetOption)
{
    // A layer above its target gives its surplus to the water still to place.
    double r = amount;
    for (int i = 0; i < LayerCount; ++i) {
        const double dul = DrainUpperLimit_rel_wp[i], sat = SaturationLimit_rel_wp[i];
        double target;
        // The target is saturation, or the drained upper limit plus none, a quarter, half or three
        // quarters of the way to saturation. With limits of 80 and 120, option 3 fills to 90.
        switch (targetOption) {
        case 1:
        case 2:
        case 6:
            target = sat;
            break;
        case 3:
            target = dul + (sat - dul) * 0.25;
            break;
        case 4:
            target = dul + (sat - dul) * 0.5;
            break;
        case 5:
            target = dul + (sat - dul) * 0.75;
            break;
        default:
            target = dul;
            break;
        }
        // Negative when the layer is over its target. At 55 with a target of 50 the gap is -5, the
        // layer is cut back to 50 and r grows by 5.
        const double gap = target - SoilWater[i];
        if (r > gap)
            SoilWater[i] = target;
        else
            SoilWater[i] += r;
        r -= gap;
        // A negative r means this layer took all that was left. With 10 to place and a gap of 25,
        // r ends at -15, deeper layers stay untouched and nothing is added to the rain below.
        if (r < 0.0)
            break;
    }
    SoilWaterDeficit = 0.0;
    // A net sum over the profile after filling: layers above their drained upper limit offset
    // those below it, so the result can be negative.
    for (int i = 0; i < LayerCount; ++i)
        SoilWaterDeficit += DrainUpperLimit_rel_wp[i] - SoilWater[i];
    CumStage1SoilEvap = Max(0.0, CumStage1SoilEvap - SoilWaterDeficit);
    // Water left over once every layer reached its target arrives at the
    // surface with the rain: it runs off or infiltrates.
    if (r > 0.0)
        EffectiveRain += r;
}

} // namespace qy
