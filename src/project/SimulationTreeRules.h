#pragma once
// What a click on a simulation's row does in the simulations tree, decided
// without a window: a plain click on the row (the left button, no Shift or
// Ctrl, not on the check box or the expand button, not on one of the row's
// link icons) makes the simulation the only active one; a folder's box
// ticks what the folder holds and shows whether all, some or none of it is
// ticked.

#include <vector>

namespace qy {

class TCustomContainerTreeObject;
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

// The tick a folder's box shows for what it holds, at every depth: checked
// when every simulation under it is ticked, unchecked when none is, mixed
// (1) when some are; a folder that holds no simulation keeps its own tick.
inline constexpr int kFolderCheckStateMixed = 1;
int FolderTickOf(const TCustomContainerTreeObject& folder);
// A tick of a folder's box: every simulation under it that a tree shows
// takes the tick (hidden ones keep theirs), then every folder shows the
// tick of what it holds. True when any simulation's tick changed.
bool TickFolderContents(TQuillabyProject& project, TCustomContainerTreeObject& folder, bool ticked);
// Every simulation folder of the project shows the tick of what it holds.
void ShowFolderTicks(TQuillabyProject& project);

// Dragging simulations into folders: a drag starts only from a simulation
// and may end only on a simulation folder of the same project.
bool CanDragRow(const TCustomTreeObject* object);
bool CanDropSimulationOn(const TCustomTreeObject* dragged, const TCustomTreeObject* target);
// What a drop moves: every selected simulation (in selection order) when
// the dragged one is among them, else the dragged one alone.
std::vector<TCustomTreeObject*> DroppedSimulations(TCustomTreeObject* dragged,
                                                   const std::vector<TCustomTreeObject*>& selection);

} // namespace qy
