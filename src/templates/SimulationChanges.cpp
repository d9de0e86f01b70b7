#include "templates/SimulationObject.h"

#include "templates/TemplateServices.h"


namespace qy {

// ---- Change handling --------------------------------------------------------------------------------

void TSimulationObject::OnParameterChange(TCustomFormatTreeObject* changed)
{
    // A change while the links close the gaps in an option list, or while the
    // parts are still being made, is part of that work.
    if (m_inChange || !m_links || !m_period || m_links->IsClosingGaps())
        return;
    m_inChange = true;
    try {
        if (changed == GetStartYearNode() || changed == GetEndYearNode()) {
            auto* year = static_cast<TTextTreeObject*>(changed);
            if (year->GetColumnText(1) == QLatin1String("-"))
                year->SetText(QStringLiteral("default"));
            const int state = year->GetText() == QLatin1String("default") ? 0 : 2;
            year->SetCheckState(state);
            year->SetCheckType(state);
        } else {
            TOptionKind kind;
            int i = 0;
            if (m_links->FindOption(changed, kind, i)) {
                const int count = m_links->GetOptionCount(kind);
                const bool linked = m_links->Option(kind, i)->HasDataTemplate();
                // The last option linked: one more; an earlier one unlinked: the gap closes.
                if (i == count - 1 && i != kMaxOptions - 1 && linked) {
                    m_links->AddOptions(kind, count + 1);
                    SetModified(true);
                    m_links->RebuildTemplatePointerList();
                } else if (i < count - 1 && i < kMaxOptions - 1 && !linked) {
                    m_links->CloseOptionGaps(kind);
                    SetModified(true);
                    m_links->RebuildTemplatePointerList();
                }
            }
        }
        UpdateReadiness();
        if (m_project)
            m_project->NotifyProjectChanged();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("OnParameterChange"));
    }
    m_inChange = false;
}

} // namespace qy
