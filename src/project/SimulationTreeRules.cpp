#include "SimulationTreeRules.h"

#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "project/SimulationRowLayout.h"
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

bool CanDragRow(const TCustomTreeObject* object)
{
    return dynamic_cast<const TSimulationObject*>(object) != nullptr;
}

bool CanDropSimulationOn(const TCustomTreeObject* dragged, const TCustomTreeObject* target)
{
    const auto* simulation = dynamic_cast<const TSimulationObject*>(dragged);
    const auto* folder = dynamic_cast<const TSimulationFolderTreeObject*>(target);
    return simulation && folder && folder->GetProject() &&
           static_cast<const ITemplateProject*>(folder->GetProject()) == simulation->GetProject();
}

std::vector<TCustomTreeObject*> DroppedSimulations(TCustomTreeObject* dragged,
                                                   const std::vector<TCustomTreeObject*>& selection)
{
    if (!CanDragRow(dragged))
        return {};
    if (std::find(selection.begin(), selection.end(), dragged) == selection.end())
        return {dragged};
    std::vector<TCustomTreeObject*> moved;
    for (TCustomTreeObject* item : selection)
        if (CanDragRow(item))
            moved.push_back(item);
    return moved;
}

} // namespace qy
