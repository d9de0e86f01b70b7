#include "SimulationTreeRules.h"

#include "project/QuillabyProject.h"
#include "project/SimulationRowLayout.h"
#include "templates/SimulationObject.h"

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

} // namespace qy
