// The surface steps of the day: tillage and hill-slope erosion. (The residue
// step is with the vegetation list steps.) Plain C++ only: this is the day loop.

#include "VeldranSimulation.h"

namespace qy {

namespace {

// The cover-management factor of a total cover in percent: 16.52 at no cover,
// 1.27 at half cover (where the two branches meet) and 0 at full cover.
double CoverManagementFactor(double coverPercent)
{
    const double c = coverPercent < 50.0 ? 16.52 - 0.46 * coverPercent + 0.0031 * coverPercent * coverPercent
                                         : 2.54 - 0.0254 * coverPercent;
    return Max(c, 0.0);
}

// Runoff of this much or less carries no soil (mm).
constexpr double kErodingRunoff = 1.0;

} // namespace

double TVELDRANSimulation::ErosionCoverPercent() const
{
    const bool irrigationCoverEffects =
        IrrigationRunoffOptions > 0 && tbIrrigationCoverEffects > 0 && IrrigationInfiltration > 0.0;
    if (irrigationCoverEffects)
        return tbIrrigationCoverEffects == 1 ? Min(100.0, ResidueCover * 100.0) : 0.0;
    return Min(100.0, (CropCover + (1.0 - CropCover) * ResidueCover) * 100.0);
}

void TVELDRANSimulation::CalculateErosion()
{
    HillSlopeErosion = 0.0;
    CKQ = 0.0;
    if (Runoff > kErodingRunoff) {
        const double c = CoverManagementFactor(ErosionCoverPercent());
        // 0.1 turns the runoff-driven product into t/ha.
        CKQ = c * USLE_K * USLE_P * Runoff * 0.1;
        HillSlopeErosion = CKQ * usle_ls_factor;
    }
    // t/ha over mm of runoff, times 100, is g/L.
    SedimentDelivered = Runoff != 0.0 ? HillSlopeErosion * 100.0 / Runoff * SedDelivRatio : 0.0;
    OffSiteSedDel = HillSlopeErosion * SedDelivRatio;
}

void TVELDRANSimulation::ApplyTillage()
{
    if (!UseTillage)
        return;
    if (DaysSinceTillage != -1)
        DaysSinceTillage += 1;
    for (auto& t : TillageList)
        t->CheckTrigger();
}

void TVELDRANSimulation::ApplyTillageEffect(double residueMultiplier, double roughnessRatio)
{
    AddManagementEvent(2, 0);
    RoughnessRatio = roughnessRatio;
    DaysSinceTillage = 0;
    const double before = TotalCropResidue;
    for (auto& v : VegetationList)
        v->CropResidue *= residueMultiplier;
    CalculateTotalResidue();
    ResidueReductionFromTillage = before - TotalCropResidue;
    if (RoughnessRatio > 0.0)
        RainSinceTillage = 0.0;
}

} // namespace qy
