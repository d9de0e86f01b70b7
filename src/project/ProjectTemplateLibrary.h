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

    // ---- Entry factories (see TQuillabyProject) -------------------------------------------
    TCustomContainerTreeObject* AddTemplateObject(TDataContainerTreeObject* folder);
    TCustomContainerTreeObject* AddTemplateObject(TDataContainerTreeObject* folder, const QString& path,
                                                  pugi::xml_node element);
    TCustomContainerTreeObject* AddSimulationFolderObject(TCustomContainerTreeObject* container);
    TSimulationObject* AddSimulationTo(TCustomContainerTreeObject* container);
    TCustomContainerTreeObject* AddMapObject(TDataContainerTreeObject* folder);
    TCustomContainerTreeObject* GetBatchConfiguration(int index) const;
    TCustomContainerTreeObject* CreateBatchConfiguration(int code);

    // ---- Templates (see TQuillabyProject) -------------------------------------------------
    TTimeSeriesDataTemplate* GetClimateDataTemplate(int index) const;
    TTimeSeriesDataTemplate* GetImportedDataTemplate(int index) const;
    int GetClimateDataCount() const;
    int GetImportedDataCount() const;
    TCustomContainerTreeObject* FindTemplateByFileName(TDataContainerTreeObject* folder,
                                                       const QString& path) const;
    TCustomDataTemplate* FindOrAddClimateTemplate(const QString& path);
    TCustomDataTemplate* FindOrAddSoilTemplate(const QString& path);
    TCustomDataTemplate* FindOrAddImportedDataTemplate(const QString& path);
    TCustomContainerTreeObject* AddNewTemplate(TDataContainerTreeObject* folder, int cropModel);
    TCustomContainerTreeObject* AddFileToFolder(const QString& path, TDataContainerTreeObject* folder);
    // False when a template the user chose to save could not be written.
    bool SaveModifiedTemplates();
    std::vector<TCustomContainerTreeObject*> LoadDataTemplate(TDataContainerTreeObject* folder,
                                                              const QStringList& files);
    // The files the user picks in the folder's open dialog, loaded as above.
    std::vector<TCustomContainerTreeObject*> LoadDataTemplate(TDataContainerTreeObject* folder);
    void RemoveTemplates(TDataContainerTreeObject* folder, const std::vector<TCustomTreeObject*>& chosen);
    TCustomContainerTreeObject* AddNewSimulationFolder();
    TCustomContainerTreeObject* MoveSimulationsToNewFolder(const std::vector<TCustomTreeObject*>& selection);
    void AddFolderToSimulations(TCustomContainerTreeObject* folder);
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
