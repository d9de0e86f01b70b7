#include "project/ProjectSimulationList.h"

#include "core/ContainerTreeObject.h"
#include "templates/SimulationObject.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace qy {

// The lists are searched from the end: a simulation being read is the last
// one added, and a folder deletes its simulations last first, so that
// reading or closing a project of n simulations takes n steps, not n squared.

void TProjectSimulationList::Add(TSimulationObject* simulation)
{
    // A simulation adds itself once, from its constructor: a new object
    // cannot be in the list already.
    if (simulation)
        m_all.push_back(simulation);
}

void TProjectSimulationList::Remove(TSimulationObject* simulation)
{
    for (std::vector<TSimulationObject*>* list : {&m_all, &m_activeForViews, &m_activeToRun}) {
        const auto it = std::find(list->rbegin(), list->rend(), simulation);
        if (it != list->rend())
            list->erase(std::next(it).base());
    }
}

int TProjectSimulationList::GetListNumber(const TSimulationObject* simulation) const
{
    const auto it = std::find(m_all.rbegin(), m_all.rend(), simulation);
    return it == m_all.rend() ? -1 : static_cast<int>(m_all.rend() - it) - 1;
}

TSimulationObject* TProjectSimulationList::GetSimulation(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_all[static_cast<std::size_t>(index)];
}

void TProjectSimulationList::Rebuild(TCustomContainerTreeObject* simulationsFolder)
{
    m_all.clear();
    std::function<void(TCustomContainerTreeObject*)> walk = [&](TCustomContainerTreeObject* container) {
        for (TCustomTreeObject* child : container->GetChildList()) {
            if (auto* simulation = dynamic_cast<TSimulationObject*>(child)) {
                simulation->SetID(static_cast<int>(m_all.size()));
                m_all.push_back(simulation);
            } else if (auto* folder = dynamic_cast<TCustomContainerTreeObject*>(child)) {
                walk(folder);
            }
        }
    };
    if (simulationsFolder)
        walk(simulationsFolder);
}

void TProjectSimulationList::RebuildActive(TCustomContainerTreeObject* simulationsFolder)
{
    Rebuild(simulationsFolder);
    m_activeForViews.clear();
    m_activeToRun.clear();
    for (TSimulationObject* simulation : m_all)
        if (simulation->IsActive() && simulation->GetReadyToSimulate()) {
            m_activeForViews.push_back(simulation);
            m_activeToRun.push_back(simulation);
        }
}

void TProjectSimulationList::ClearActive()
{
    m_activeForViews.clear();
    m_activeToRun.clear();
}

TSimulationObject* TProjectSimulationList::GetActive(int index) const
{
    if (index < 0 || index >= GetActiveCount())
        return nullptr;
    return m_activeForViews[static_cast<std::size_t>(index)];
}

int TProjectSimulationList::GetUnusedID() const
{
    int v = GetCount() + 1;
    auto used = [this](int id) {
        return std::any_of(m_all.begin(), m_all.end(), [id](const TSimulationObject* s) {
            return s->TCustomTreeObject::GetIndex() == id;
        });
    };
    while (used(v))
        ++v;
    return v;
}

TSimulationObject* TProjectSimulationList::FindByID(int id) const
{
    for (TSimulationObject* s : m_all)
        if (s->TCustomTreeObject::GetIndex() == id)
            return s;
    return nullptr;
}

bool TProjectSimulationList::RepairDuplicateIDs()
{
    std::unordered_set<int> seen;
    bool found = false;
    for (TSimulationObject* s : m_all) {
        const int id = s->TCustomTreeObject::GetIndex();
        if (!seen.insert(id).second) {
            const int unused = GetUnusedID();
            s->SetIndex(unused);
            seen.insert(unused);
            found = true;
        }
    }
    return found;
}

TSimulationIdentifierKeeper::TSimulationIdentifierKeeper(TProjectSimulationList& list,
                                                         TCustomContainerTreeObject* simulationsFolder)
    : m_list(list)
{
    // A simulation's identifier is its tree-object number, which leaving or
    // joining a child list renumbers; every identifier is noted first.
    m_list.Rebuild(simulationsFolder);
    for (TSimulationObject* s : m_list.GetAll())
        m_identifiers.emplace_back(s, s->TCustomTreeObject::GetIndex());
}

TSimulationIdentifierKeeper::~TSimulationIdentifierKeeper()
{
    // Destroyed simulations have left the list of all simulations.
    const std::vector<TSimulationObject*>& alive = m_list.GetAll();
    for (const auto& [simulation, id] : m_identifiers)
        if (std::find(alive.begin(), alive.end(), simulation) != alive.end())
            simulation->SetIndex(id);
}

} // namespace qy
