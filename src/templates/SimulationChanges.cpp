#include "templates/SimulationObject.h"

#include "templates/SimulationOptionFamilies.h"
#include "templates/TemplateServices.h"

#include <algorithm>

namespace qy {

using simulation_options::RepeatedKinds;

// ---- Change handling --------------------------------------------------------------------------------

bool TSimulationObject::FindOption(const TCustomFormatTreeObject* node, TOptionKind& kind, int& index) const
{
    for (TOptionKind k : RepeatedKinds()) {
        const auto& list = List(k);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == node) {
                kind = k;
                index = static_cast<int>(i);
                return true;
            }
    }
    return false;
}

void TSimulationObject::GrowOptionList(TOptionKind kind, int)
{
    AddOptions(kind, GetOptionCount(kind) + 1);
    SetModified(true);
    RebuildTemplatePointerList();
}

void TSimulationObject::ShrinkOptionList(TOptionKind kind, int)
{
    CloseOptionGaps(kind);
    SetModified(true);
    RebuildTemplatePointerList();
}

void TSimulationObject::CloseOptionGaps(TOptionKind kind)
{
    const bool inChange = m_inChange;
    m_inChange = true; // moving overrides fires no change of the simulation
    auto& list = List(kind);
    std::size_t linked = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->HasDataTemplate())
            continue;
        if (i != linked)
            list[linked]->TakeLinkFrom(*list[i]);
        ++linked;
    }
    // One empty option at the end, and no fewer options than a new simulation has.
    const int least = kind == TOptionKind::Vegetation ? 2 : 1;
    const int wanted = std::max(std::min(static_cast<int>(linked) + 1, kMaxOptions), least);
    if (GetOptionCount(kind) > wanted)
        RemoveOptions(kind, wanted);
    else if (GetOptionCount(kind) < wanted)
        AddOptions(kind, wanted);
    m_inChange = inChange;
}

void TSimulationObject::OnParameterChange(TCustomFormatTreeObject* changed)
{
    if (m_inChange)
        return;
    m_inChange = true;
    try {
        if (changed == m_startYear.get() || changed == m_endYear.get()) {
            auto* year = static_cast<TTextTreeObject*>(changed);
            if (year->GetColumnText(1) == QLatin1String("-"))
                year->SetText(QStringLiteral("default"));
            const int state = year->GetText() == QLatin1String("default") ? 0 : 2;
            year->SetCheckState(state);
            year->SetCheckType(state);
        } else {
            TOptionKind kind;
            int i = 0;
            if (FindOption(changed, kind, i)) {
                const int count = GetOptionCount(kind);
                const bool linked = Option(kind, i)->HasDataTemplate();
                if (i == count - 1 && i != kMaxOptions - 1 && linked)
                    GrowOptionList(kind, i);
                else if (i < count - 1 && i < kMaxOptions - 1 && !linked)
                    ShrinkOptionList(kind, i);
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
