#pragma once
// TProjectSimulationList: the simulations of a project as lists.
//
// The list of all simulations in tree order (each simulation's list number is
// its position there), the simulations that are ticked and ready to simulate
// as the views show them, and the list the engine runs. The simulations are
// the project tree's: the lists only point at them. A simulation adds itself
// from its constructor and removes itself from its destructor, through the
// project. The identifiers are the simulations' own; the list finds unused
// ones and repairs duplicates.

#include <utility>
#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TSimulationObject;

class TProjectSimulationList
{
public:
    const std::vector<TSimulationObject*>& GetAll() const { return m_all; }
    int GetCount() const { return static_cast<int>(m_all.size()); }
    // Null outside the list.
    TSimulationObject* GetSimulation(int index) const;
    // -1 when the simulation is not in the list.
    int GetListNumber(const TSimulationObject* simulation) const;
    void Add(TSimulationObject* simulation);
    // Takes the simulation out of every list.
    void Remove(TSimulationObject* simulation);
    // The list of all simulations under the folder in tree order (every
    // depth); each records its list number.
    void Rebuild(TCustomContainerTreeObject* simulationsFolder);
    // Rebuild, then the active lists: the simulations that are ticked and
    // ready to simulate, in list order.
    void RebuildActive(TCustomContainerTreeObject* simulationsFolder);
    // Nobody reads the active lists any more (the project is going).
    void ClearActive();
    int GetActiveCount() const { return static_cast<int>(m_activeForViews.size()); }
    TSimulationObject* GetActive(int index) const;
    const std::vector<TSimulationObject*>& GetToRun() const { return m_activeToRun; }

    // The smallest identifier above the number of simulations that no simulation has.
    int GetUnusedID() const;
    // The first simulation with the identifier; null when none has it.
    TSimulationObject* FindByID(int id) const;
    // Gives every simulation whose identifier an earlier one has a new one;
    // true when any was changed.
    bool RepairDuplicateIDs();

private:
    std::vector<TSimulationObject*> m_all;
    std::vector<TSimulationObject*> m_activeForViews;
    std::vector<TSimulationObject*> m_activeToRun;
};

// Keeps every simulation's identifier across an edit that renumbers child
// lists; restores those of the simulations still in the list. It borrows
// the list and the Simulations folder.
class TSimulationIdentifierKeeper
{
public:
    TSimulationIdentifierKeeper(TProjectSimulationList& list, TCustomContainerTreeObject* simulationsFolder);
    ~TSimulationIdentifierKeeper();
    TSimulationIdentifierKeeper(const TSimulationIdentifierKeeper&) = delete;
    TSimulationIdentifierKeeper& operator=(const TSimulationIdentifierKeeper&) = delete;

private:
    TProjectSimulationList& m_list;
    std::vector<std::pair<TSimulationObject*, int>> m_identifiers;
};

} // namespace qy
