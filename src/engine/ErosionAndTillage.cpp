// The surface steps of the day: tillage and hill-slope erosion. (The residue
// step is with the vegetation list steps.) Plain C++ only: this is the day loop.

#include "TillageErosionModel.h"

#include "EngineFields.h"
#include "EngineTools.h"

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

double TTillageErosionModel::ErosionCoverPercent(const TEngineFields& f)
{
    const bool irrigationCoverEffects =
        f.IrrigationRunoffOptions > 0 && f.tbIrrigationCoverEffects > 0 && f.IrrigationInfiltration > 0.0;
    if (irrigationCoverEffects)
        return f.tbIrrigationCoverEffects == 1 ? Min(100.0, f.ResidueCover * 100.0) : 0.0;
    return Min(100.0, (f.CropCover + (1.0 - f.CropCover) * f.ResidueCover) * 100.0);
}

void TTillageErosionModel::ErosionDay(const TEngineFields& f)
{
    HillSlopeErosion = 0.0;
    CKQ = 0.0;
    if (f.Runoff > kErodingRunoff) {
        const double c = CoverManagementFactor(ErosionCoverPercent(f));
        // 0.1 turns the runoff-driven product into t/ha.
        CKQ = c * f.USLE_K * f.USLE_P * f.Runoff * 0.1;
        HillSlopeErosion = CKQ * f.usle_ls_factor;
    }
    // t/ha over mm of runoff, times 100, is g/L.
    SedimentDelivered = f.Runoff != 0.0 ? HillSlopeErosion * 100.0 / f.Runoff * f.SedDelivRatio : 0.0;
    OffSiteSedDel = HillSlopeErosion * f.SedDelivRatio;
}

bool TTillageErosionModel::RenewDatesFor(const TEngineFields& f)
{
    return RenewDatesFor(f.UseTillage, f.CurrentYear);
}

bool TTillageErosionModel::TillageDay(const TEngineFields& f)
{
    return TillageDay(f.UseTillage);
}

} // namespace qy
