/*
 * Keeps a simulation and its linked templates in step from the simulation's side. One method drops
 * a given template from the pointers that link it, and lets the change handler close the gaps this
 * leaves among repeated options. The other tells the linked templates which simulation uses them.
 */
#include "templates/SimulationObject.h"

#include "templates/DataTemplate.h"

#include <algorithm>

namespace qy {

// ---- Linked templates ---------------------------------------------------------------------------

void TSimulationObject::ResetTemplatePointer(TCustomDataTemplate* dataTemplate)
{
    try {
        TSimulationLinks& links = *m_links;
        links.GetSoilPointer()->ReleaseTemplate(dataTemplate);
        links.GetStationPointer()->ReleaseTemplate(dataTemplate);
        auto releaseAll = [&](TOptionKind kind, bool reverse) {
            std::vector<TDataTemplatePointerTreeObject*> list = links.Options(kind);
            if (reverse)
                std::reverse(list.begin(), list.end());
            for (auto* p : list)
                if (p->GetDataTemplate() == dataTemplate) {
                    // The link must go before the handler is told, because OnParameterChange
                    // closes a gap only when it finds the option unlinked.
                    p->ReleaseTemplate(dataTemplate);
                    OnParameterChange(p);
                }
        };
        releaseAll(TOptionKind::Vegetation, false);
        // These kinds have a single pointer each, so there is no gap to close and no change to
        // pass on.
        for (auto* p : {links.GetPhosphorusPointer(), links.GetNitratePointer(), links.GetSolutesPointer(),
                        links.GetIrrigationPointer(), links.GetModelOptionsPointer()})
            p->ReleaseTemplate(dataTemplate);
        releaseAll(TOptionKind::Pesticide, false);
        releaseAll(TOptionKind::Tillage, true);
        releaseAll(TOptionKind::AttachedFile, false);
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ResetTemplatePointer"));
    }
}

// Walks the child nodes, passing over those that are not pointers or have no template. A template
// linked by two pointers is registered twice under the same name.
void TSimulationObject::RegisterWithTemplates()
{
    const bool ticked = GetCheckState() == kCheckStateChecked;
    const QString name = GetShortDescription();
    for (TCustomTreeObject* child : GetChildList())
        if (auto* p = dynamic_cast<TDataTemplatePointerTreeObject*>(child); p && p->HasDataTemplate())
            p->GetDataTemplate()->RegisterSimulation(name, ticked);
}

} // namespace qy
