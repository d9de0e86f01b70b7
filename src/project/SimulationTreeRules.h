#pragma once
// What a click on a simulation's row does in the simulations tree, decided
// without a window: a plain click on the row (the left button, no Shift or
// Ctrl, not on the check box or the expand button, not on one of the row's
// link icons) makes the simulation the only active one.

#include <vector>

namespace qy {

class TCustomTreeObject;
class TQuillabyProject;
class TSimulationObject;

struct TRowClick
{
    bool leftButton = true;
    bool shiftOrControl = false;
    bool onCheckBox = false;
    bool onExpandButton = false;
    // The row's area under the mouse (TSimulationRowArea).
    int area = 0;
};

// Whether the click makes the simulation the only active one.
bool IsPlainRowClick(const TRowClick& click);

// Unticks every simulation shown in a tree (hidden ones keep their ticks),
// then ticks the simulation; true when any tick changed.
bool MakeOnlySimulationActive(TQuillabyProject& project, TSimulationObject& simulation);

// Dragging simulations into folders: a drag starts only from a simulation
// and may end only on a simulation folder of the same project.
bool CanDragRow(const TCustomTreeObject* object);
bool CanDropSimulationOn(const TCustomTreeObject* dragged, const TCustomTreeObject* target);
// What a drop moves: every selected simulation (in selection order) when
// the dragged one is among them, else the dragged one alone.
std::vector<TCustomTreeObject*> DroppedSimulations(TCustomTreeObject* dragged,
                                                   const std::vector<TCustomTreeObject*>& selection);

} // namespace qy
