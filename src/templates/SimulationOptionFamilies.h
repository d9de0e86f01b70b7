#pragma once
// The option families of a simulation, shared by the sources of
// TSimulationObject (SimulationObject.cpp and the Simulation*.cpp files
// beside it) and by nothing else: each repeated option kind's element-name
// and caption prefixes ("ptrVegeOption1", "Veg Option 1", ...) and its first
// template slot, and the list of the kinds in the order the files walk them.

#include "templates/SimulationObject.h"

namespace qy::simulation_options {

struct TFamily
{
    const char* keyPrefix;
    const char* captionPrefix;
    int firstSlot;
};

inline TFamily Family(TOptionKind kind)
{
    switch (kind) {
    case TOptionKind::Vegetation:
        return {"ptrVegeOption", "Veg Option ", kSlotFirstVegetation};
    case TOptionKind::Tillage:
        return {"ptrTillageOption", "Tillage Option ", kSlotFirstTillage};
    case TOptionKind::Pesticide:
        return {"ptrPestOption", "Pesticide Option ", kSlotFirstPesticide};
    case TOptionKind::AttachedFile:
        break;
    }
    return {"ptrAttachedFileOption", "Attached File Option ", kSlotFirstAttachedFile};
}

inline constexpr TOptionKind kAllKinds[] = {TOptionKind::Vegetation, TOptionKind::Tillage,
                                            TOptionKind::Pesticide, TOptionKind::AttachedFile};

} // namespace qy::simulation_options
