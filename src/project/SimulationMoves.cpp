/*
 * Moves simulations to another parent while keeping their identifiers. The order matters: note all
 * identifiers, move, write them back, then rebuild the project's list and refresh the forms.
 */
#include "SimulationMoves.h"

#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/SimulationObject.h"

#include <algorithm>
#include <utility>

namespace qy {

int MoveSimulationsIntoFolder(TQuillabyProject& project, TCustomContainerTreeObject* folder,
                              const std::vector<TCustomTreeObject*>& items)
{
    auto* target = dynamic_cast<TSimulationFolderTreeObject*>(folder);
    // Null, another kind of container or another project's folder: nothing is touched.
    if (!target || target->GetProject() != &project)
        return 0;
    // A simulation's identifier is its number in its parent's list, which
    // leaving and joining a list renumber: every identifier is noted first.
    project.RebuildSimulationList();
    std::vector<std::pair<TSimulationObject*, int>> identifiers;
    // The qualified call reads the index of the base class, bypassing any override.
    for (TSimulationObject* s : project.GetSimulationList())
        identifiers.emplace_back(s, s->TCustomTreeObject::GetIndex());
    int moved = 0;
    for (TCustomTreeObject* item : items) {
        auto* simulation = dynamic_cast<TSimulationObject*>(item);
        // Also skips a simulation listed twice, which is already in the target the second time.
        if (!simulation || simulation->GetParent() == target)
            continue;
        const bool ours = std::any_of(identifiers.begin(), identifiers.end(),
                                      [simulation](const auto& entry) { return entry.first == simulation; });
        if (!ours)
            continue;
        MoveChildTo(*simulation, *target);
        ++moved;
    }
    // Restores all of them, since those left behind were renumbered too.
    for (const auto& [simulation, id] : identifiers)
        simulation->SetIndex(id);
    project.RebuildSimulationList();
    if (moved > 0 && project.GetServices()) {
        project.GetServices()->UpdateInputParameterForm();
        project.GetServices()->UpdateOutput();
    }
    return moved;
}

} // namespace qy
