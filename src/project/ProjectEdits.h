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

    // See TQuillabyProject for each command.
    TSimulationObject* AddNewSimulation();
    std::vector<TSimulationObject*>
    DuplicateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int copies);
    void ActivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection);
    void DeactivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection);
    bool AssignTemplateToSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int slot,
                                             int templateIndex);
    void SetStartYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                           TSimulationObject* simulation);
    void SetEndYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                         TSimulationObject* simulation);
    void SetEvaporationSourceOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                   int choice);
    void SetPanEvapMultiplierOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                   TSimulationObject* simulation);
    bool DeleteSelectedFolders(const std::vector<TCustomTreeObject*>& selection);
    bool DeleteElement(TCustomTreeObject* object);
    TCustomContainerTreeObject* DuplicateSimulationFolder(TCustomContainerTreeObject* folder);
    TCustomDataTemplate* DuplicateTemplate(TCustomDataTemplate* source);
    void AddNewSensitivityAnalysis();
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
