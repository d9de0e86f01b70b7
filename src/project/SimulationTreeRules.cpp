/*
 * Holds the decisions behind clicks, folder ticks and drags in the simulations tree. Ticks live on
 * the simulations; a folder's tick is derived from them by FolderTickOf and written back by
 * ShowFolderTicks, which TickFolderContents runs after changing the simulations. The drag
 * functions only answer questions and change nothing.
 */
#include "SimulationTreeRules.h"

#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "templates/SimulationObject.h"

#include <algorithm>

namespace qy {

bool IsPlainRowClick(const TRowClick& click)
{
    return click.leftButton && !click.shiftOrControl && !click.onCheckBox && !click.onExpandButton &&
           !IsRowLinkArea(click.area);
}

bool MakeOnlySimulationActive(TQuillabyProject& project, TSimulationObject& simulation)
{
    bool changed = false;
    for (TSimulationObject* other : project.GetSimulationList()) {
        // The simulation itself is passed over, so that clicking the only active one reports no
        // change instead of unticking and ticking it again.
        if (other == &simulation || !other->IsConnected() || other->GetCheckState() == kCheckStateUnchecked)
            continue;
        other->SetCheckState(kCheckStateUnchecked);
        changed = true;
    }
    if (simulation.GetCheckState() != kCheckStateChecked) {
        simulation.SetCheckState(kCheckStateChecked);
        changed = true;
    }
    return changed;
}

namespace {

// The simulations under the container at every depth.
void CollectSimulations(const TCustomContainerTreeObject& container, std::vector<TSimulationObject*>& out)
{
    // Children that are neither simulations nor simulation folders are passed over, along with
    // whatever they hold.
    for (TCustomTreeObject* child : container.GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child))
            out.push_back(simulation);
        else if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(child))
            CollectSimulations(*folder, out);
    }
}

// Inner folders first, so that each folder is set after those it holds.
void ShowFolderTicksUnder(TCustomContainerTreeObject& container)
{
    for (TCustomTreeObject* child : container.GetChildList())
        if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(child)) {
            ShowFolderTicksUnder(*folder);
            const int tick = FolderTickOf(*folder);
            // A folder without simulations gets its own tick back from FolderTickOf, so it is left
            // as it is.
            if (folder->GetCheckState() != tick)
                folder->ShowContentsTick(tick);
        }
}

} // namespace

int FolderTickOf(const TCustomContainerTreeObject& folder)
{
    std::vector<TSimulationObject*> simulations;
    CollectSimulations(folder, simulations);
    // Must come before the count: with no simulations the count is 0, and an empty folder would
    // lose its tick.
    if (simulations.empty())
        return folder.GetCheckState();
    const auto ticked = std::count_if(simulations.begin(), simulations.end(), [](const TSimulationObject* s) {
        return s->GetCheckState() == kCheckStateChecked;
    });
    // Of three simulations, none ticked gives unchecked, two ticked give mixed and three give
    // checked. Hidden simulations count too.
    if (ticked == 0)
        return kCheckStateUnchecked;
    return ticked == static_cast<std::ptrdiff_t>(simulations.size()) ? kCheckStateChecked : kFolderCheckStateMixed;
}

bool TickFolderContents(TQuillabyProject& project, TCustomContainerTreeObject& folder, bool ticked)
{
    const int state = ticked ? kCheckStateChecked : kCheckStateUnchecked;
    std::vector<TSimulationObject*> simulations;
    CollectSimulations(folder, simulations);
    bool changed = false;
    for (TSimulationObject* simulation : simulations) {
        if (!simulation->IsConnected() || simulation->GetCheckState() == state)
            continue;
        simulation->SetCheckState(state);
        changed = true;
    }
    // Runs even when no simulation changed, and over the whole project, since the folders around
    // this one depend on the same simulations. Ticking a folder with two shown simulations and a
    // hidden unticked one leaves its box mixed.
    ShowFolderTicks(project);
    return changed;
}

void ShowFolderTicks(TQuillabyProject& project)
{
    if (TCustomContainerTreeObject* simulations = project.GetSimulationsFolder())
        ShowFolderTicksUnder(*simulations);
}

bool CanDragRow(const TCustomTreeObject* object)
{
    return dynamic_cast<const TSimulationObject*>(object) != nullptr;
}

bool CanDropSimulationOn(const TCustomTreeObject* dragged, const TCustomTreeObject* target)
{
    const auto* simulation = dynamic_cast<const TSimulationObject*>(dragged);
    const auto* folder = dynamic_cast<const TSimulationFolderTreeObject*>(target);
    // The folder's project is tested for null first, so that a folder and a simulation that both
    // lack a project do not match. The cast brings both pointers to the same base type before they
    // are compared.
    return simulation && folder && folder->GetProject() &&
           static_cast<const ITemplateProject*>(folder->GetProject()) == simulation->GetProject();
}

std::vector<TCustomTreeObject*> DroppedSimulations(TCustomTreeObject* dragged,
                                                   const std::vector<TCustomTreeObject*>& selection)
{
    if (!CanDragRow(dragged))
        return {};
    // Dragging a row outside the selection moves that row alone and leaves the selected ones where
    // they are.
    if (std::find(selection.begin(), selection.end(), dragged) == selection.end())
        return {dragged};
    std::vector<TCustomTreeObject*> moved;
    // The selection may also hold folders or template links; they are dropped from the list here.
    for (TCustomTreeObject* item : selection)
        if (CanDragRow(item))
            moved.push_back(item);
    return moved;
}

} // namespace qy
