// The surface steps of the day: tillage and hill-slope erosion (the erosion
// step itself is inline in EngineFields.h; the residue step is with the
// vegetation list steps). Plain C++ only: this is the day loop.

#include "TillageErosionModel.h"

#include "EngineFields.h"
#include "EngineTools.h"

namespace qy {

bool TTillageErosionModel::RenewDatesFor(const TEngineFields& f)
{
    return RenewDatesFor(f.UseTillage, f.CurrentYear);
}

bool TTillageErosionModel::TillageDay(const TEngineFields& f)
{
    return TillageDay(f.UseTillage);
}

} // namespace qy
