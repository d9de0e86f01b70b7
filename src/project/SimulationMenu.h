#pragma once
// The popup menu of a simulation's row in the simulations tree, as data:
// over one of the row's template icons the choice list of that link; else
// the general menu (select, deselect, duplicate, one choice list per link,
// the years, the evaporation source, the multiplier, moving into a new
// folder, deleting). Every command applies to the selected simulations (the
// simulation itself belongs to the selection), then `changed` runs.

#include "core/MenuModel.h"

#include <functional>
#include <vector>

namespace qy {

class TCustomTreeObject;
class TQuillabyProject;
class TSimulationObject;

struct TSimulationMenuContext
{
    TQuillabyProject* project = nullptr;
    TSimulationObject* simulation = nullptr;
    // The selected rows' objects in tree order.
    std::vector<TCustomTreeObject*> selection;
    // The row's area under the mouse (TSimulationRowArea).
    int area = 0;
    // "Delete simulation(s)": the window asks and deletes the selection.
    std::function<void()> deleteSelected;
    // After a command changed the project.
    std::function<void()> changed;
};

std::vector<TMenuItem> BuildSimulationMenu(const TSimulationMenuContext& context);

} // namespace qy
