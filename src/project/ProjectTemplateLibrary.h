#pragma once
// TProjectTemplateLibrary: the entries of a project's folders. It is the
// factory every folder calls for a new entry, while a project is read and
// when the user adds one; it finds and adds the templates of files, makes
// new templates and simulation folders, removes templates, moves
// simulations into a new folder, keeps the lists of series sources the
// analyses show and offers to save the templates that were modified.
//
// It owns one fact: whether a factory lost an entry since the reader last
// asked (the reader then marks the project partly loaded). It borrows the
// project it is part of (its folders and its services), its simulation
// list and the project's engines (held still before a move); the entries it makes belong to their folders.

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include <vector>

namespace qy {

class TCustomContainerTreeObject;
class TCustomDataTemplate;
class TCustomTreeObject;
class TDataContainerTreeObject;
class IProjectOwnState;
class TProjectSimulationList;
class TQuillabyProject;
class TSimulationObject;
class TTimeSeriesDataTemplate;

// The class a vegetation entry is made of: 0 LAI, 1 cover, 2 crop factor;
// any other number makes no entry. With a non-empty path the template file
// decides ("ModelType" "index", else "CropFactorMatrix" / "UseDefinedCropFactors"
// with a "Count"; 0 when the file does not exist); otherwise the project
// element does (its only child "ModelType" "index", else 0).
int VegetationModelNumber(const QString& expandedPath, const pugi::xml_node& element);

class TProjectTemplateLibrary
{
public:
    TProjectTemplateLibrary(TQuillabyProject& project, IProjectOwnState& own, TProjectSimulationList& simulations)
        : m_project(project), m_own(own), m_simulations(simulations)
    {
    }
    TProjectTemplateLibrary(const TProjectTemplateLibrary&) = delete;
    TProjectTemplateLibrary& operator=(const TProjectTemplateLibrary&) = delete;

    // ---- Entry factories ----------------------------------------------------------------------
    // The entry of a folder's kind, a child of the folder; null (reported on
    // failure) when the folder makes none.
    TCustomContainerTreeObject* AddTemplateObject(TDataContainerTreeObject* folder);
    // The vegetation entry chosen by VegetationModelNumber.
    TCustomContainerTreeObject* AddTemplateObject(TDataContainerTreeObject* folder, const QString& path,
                                                  pugi::xml_node element);
    // A simulation folder named "Folder" in the container.
    TCustomContainerTreeObject* AddSimulationFolderObject(TCustomContainerTreeObject* container);
    // A new simulation in the Simulations folder or in a simulation folder;
    // its list number is its position in the list of all simulations.
    TSimulationObject* AddSimulationTo(TCustomContainerTreeObject* container);
    TCustomContainerTreeObject* AddMapObject(TDataContainerTreeObject* folder);
    // The child at that index of the batch folder when it is a batch configuration, else null.
    TCustomContainerTreeObject* GetBatchConfiguration(int index) const;
    // A new batch configuration with the preset of the format code (the batch
    // subsystem applies it); null when none can be made.
    TCustomContainerTreeObject* CreateBatchConfiguration(int code);

    // ---- Templates ----------------------------------------------------------------------------
    TTimeSeriesDataTemplate* GetClimateDataTemplate(int index) const;
    TTimeSeriesDataTemplate* GetImportedDataTemplate(int index) const;
    int GetClimateDataCount() const;
    int GetImportedDataCount() const;
    // The first child whose file, made absolute, equals the path (letter case ignored).
    TCustomContainerTreeObject* FindTemplateByFileName(TDataContainerTreeObject* folder,
                                                       const QString& path) const;
    // The template of the file in the climate-data (soil) folder, added when missing.
    TCustomDataTemplate* FindOrAddClimateTemplate(const QString& path);
    TCustomDataTemplate* FindOrAddSoilTemplate(const QString& path);
    TCustomDataTemplate* FindOrAddImportedDataTemplate(const QString& path);
    // A new template of the folder's kind named "New " + the category name;
    // in the crops folder `cropModel` chooses it (1 LAI, 2 cover, 3 crop
    // factor, 0 none). Null when none was made.
    TCustomContainerTreeObject* AddNewTemplate(TDataContainerTreeObject* folder, int cropModel = 1);
    // A new entry of the folder that opens the file.
    TCustomContainerTreeObject* AddFileToFolder(const QString& path, TDataContainerTreeObject* folder);
    // Offers to save every modified data template (through the project prompt);
    // false when a template the user chose to save could not be written.
    bool SaveModifiedTemplates();
    std::vector<TCustomContainerTreeObject*> LoadDataTemplate(TDataContainerTreeObject* folder,
                                                              const QStringList& files);
    // The files the user picks in the folder's open dialog, loaded as above.
    std::vector<TCustomContainerTreeObject*> LoadDataTemplate(TDataContainerTreeObject* folder);
    // Removes the chosen entries of the folder; templates are first unlinked
    // from every simulation. Re-runs the active simulations.
    void RemoveTemplates(TDataContainerTreeObject* folder, const std::vector<TCustomTreeObject*>& chosen);
    // A simulation folder named "New Folder" in the Simulations folder.
    TCustomContainerTreeObject* AddNewSimulationFolder();
    // Moves the selected simulations and folders (in tree order) into a new
    // folder; every simulation keeps its identifier, moved or not. Re-runs
    // the active simulations.
    TCustomContainerTreeObject* MoveSimulationsToNewFolder(const std::vector<TCustomTreeObject*>& selection);
    // Appends a simulation folder to the Simulations folder.
    void AddFolderToSimulations(TCustomContainerTreeObject* folder);
    // The lists of series sources the analyses show: the data-file node of
    // every climate and imported-data template, in folder order.
    void RefreshSeriesSourceLists();

    // ---- Lost entries ---------------------------------------------------------------------
    // Reports a failed factory; an entry lost while reading leaves the project partly loaded.
    void ReportFactoryError(const QString& function, const QString& message);
    bool GetEntryLost() const { return m_entryLost; }
    void ResetEntryLost() { m_entryLost = false; }

private:
    TQuillabyProject& m_project;
    IProjectOwnState& m_own;
    TProjectSimulationList& m_simulations;
    bool m_entryLost = false;
};

} // namespace qy
