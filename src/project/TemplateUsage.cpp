/*
 * Rebuilds the templates' lists of linked simulations in two passes, first emptying them and then
 * letting the simulations register.
 */
#include "TemplateUsage.h"

#include "project/QuillabyProject.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"

namespace qy {

void UpdateTemplateConnections(TQuillabyProject& project)
{
    for (TCustomTreeObject* child : project.GetChildList())
        if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(child))
            for (TCustomTreeObject* entry : folder->GetChildList())
                if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
                    dataTemplate->ClearSimulationLists();
    // Starts only after all lists are cleared, since clearing a template later would lose
    // simulations already registered with it.
    for (TSimulationObject* simulation : project.GetSimulationList())
        simulation->RegisterWithTemplates();
}

} // namespace qy
