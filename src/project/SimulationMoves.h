#pragma once
// Moving simulations into a simulation folder of their project, as a drop
// on a folder's row does.

#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TCustomTreeObject;
class TQuillabyProject;

// Moves the simulations among `items` (folders and other rows are left
// alone) into the folder, in the order given; the ones already there stay
// where they are. Every simulation of the project keeps its identifier.
// Returns how many moved; when any did, the input form and the outputs are
// brought up to date.
int MoveSimulationsIntoFolder(TQuillabyProject& project, TCustomContainerTreeObject* folder,
                              const std::vector<TCustomTreeObject*>& items);

} // namespace qy
