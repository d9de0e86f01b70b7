#pragma once
// The repeated option kinds of a simulation (the kinds whose rows in
// TemplateKinds.h hold a list of options), in slot order, shared by the
// sources of TSimulationObject and its parts (SimulationObject.cpp and the
// Simulation*.cpp files beside it) and by nothing else.

#include "templates/SimulationLinks.h"

#include <vector>

namespace qy::simulation_options {

inline const std::vector<TOptionKind>& RepeatedKinds()
{
    static const std::vector<TOptionKind> kinds = [] {
        std::vector<TOptionKind> list;
        for (const TTemplateKindRow* row : TemplateKindsBySlot())
            if (row->options > 1)
                list.push_back(row->kind);
        return list;
    }();
    return kinds;
}

} // namespace qy::simulation_options
