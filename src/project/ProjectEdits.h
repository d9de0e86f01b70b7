#pragma once
// TProjectEdits: the edits a user makes to a project through its views. The
// commands on the simulations selected in the simulations view (add,
// duplicate, tick and untick, link a template, set the years, the
// evaporation source and the pan multiplier, delete with their folders),
// the deletion of any project element, the copies of simulation folders
// and templates, and the sensitivity set-up dialog with its callbacks.
//
// It owns nothing. It borrows the project it is part of (its folders and
// services, and its engines, held still before an edit), its simulation
// list, its template library (the factories) and its file part (the last
// sensitivity set-up); what
// it makes belongs to the folders, and the user's answers come through the
// project prompt.

#include <QString>

#include <memory>
#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TCustomDataTemplate;
class TCustomTreeObject;
class IProjectOwnState;
class TProjectFile;
class TProjectSimulationList;
class TProjectTemplateLibrary;
class TQuillabyProject;
class TSimulationObject;
struct TSenAnalParameter;

class TProjectEdits
{
public:
    TProjectEdits(TQuillabyProject& project, IProjectOwnState& own, TProjectSimulationList& simulations,
                  TProjectTemplateLibrary& templates, TProjectFile& file)
        : m_project(project), m_own(own), m_simulations(simulations), m_templates(templates), m_file(file)
    {
    }
    TProjectEdits(const TProjectEdits&) = delete;
    TProjectEdits& operator=(const TProjectEdits&) = delete;

    // The selection is the objects of the selected rows of the simulations
    // view, in tree order; each command takes what it works on from it
    // (simulations, and for ticking and deleting simulation folders too).
    //
    // A new simulation in the Simulations folder with an unused identifier.
    TSimulationObject* AddNewSimulation();
    // n copies of every selected simulation, each in its source's container
    // with a new identifier; the copies in the order they were made.
    std::vector<TSimulationObject*>
    DuplicateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int copies);
    // Ticks (unticks) every selected object, then re-runs.
    void ActivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection);
    void DeactivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection);
    // Links the template at that index of the slot's folder (-1 or past the
    // end: none) to the slot of every selected simulation. False when the
    // engines could not be quiesced (nothing changed).
    bool AssignTemplateToSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int slot,
                                             int templateIndex);
    // The year (and multiplier) dialog filled from `simulation`, its text
    // applied to every selected simulation; a cancelled dialog changes nothing.
    void SetStartYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                           TSimulationObject* simulation);
    void SetEndYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                         TSimulationObject* simulation);
    void SetEvaporationSourceOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                   int choice);
    void SetPanEvapMultiplierOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                   TSimulationObject* simulation);
    // Deletes the selected simulations, then the selected folders (a folder
    // with contents only after the user agrees), then re-runs. Identifiers of
    // the simulations that stay are kept. False when refused.
    bool DeleteSelectedFolders(const std::vector<TCustomTreeObject*>& selection);
    // Takes a template, simulation, simulation folder, sensitivity analysis or
    // batch configuration out of the project (templates first unlinked).
    bool DeleteElement(TCustomTreeObject* object);
    // A copy of the folder with its simulations (new identifiers) in the Simulations folder.
    TCustomContainerTreeObject* DuplicateSimulationFolder(TCustomContainerTreeObject* folder);
    // A copy of the template in its folder, of its own class, named "Copy of
    // " + its name, without a file. Null when the folder makes none.
    TCustomDataTemplate* DuplicateTemplate(TCustomDataTemplate* source);
    // The sensitivity set-up dialog with its four callbacks; an accepted
    // analysis is started and named after the objective function.
    void AddNewSensitivityAnalysis();
    // The candidate sensitivity parameters of a simulation's linked
    // templates (all but the climate station); the list is emptied first.
    void ListSensitivityParameters(TCustomTreeObject* simulation,
                                   std::vector<std::unique_ptr<TSenAnalParameter>>& list) const;

private:
    TQuillabyProject& m_project;
    IProjectOwnState& m_own;
    TProjectSimulationList& m_simulations;
    TProjectTemplateLibrary& m_templates;
    TProjectFile& m_file;
};

} // namespace qy
