#pragma once
// TQuillabyProject: the project of this simulator. Besides the details of
// its base it holds seventeen folders (climate data, imported data, maps,
// the data-template kinds, simulations, sensitivity analyses and batch
// configurations), the filter settings of the input parameters and the last
// sensitivity set-up, and it reads its project file in numbered steps that
// drive the load-status window.
//
// Folders make their entries through the factories the project gives them.
// An entry whose class is not part of the program yet (the template kinds
// still to come, batch configurations and sensitivity
// analyses until their subsystems install creators) is kept as read
// (TElementKeeperTreeObject) and written back unchanged.
//
// The project is the composition of its parts, each a class of its own
// behind this face: the simulation list and identifiers
// (TProjectSimulationList), the template library with the entry factories
// (TProjectTemplateLibrary), the project file (TProjectFile), packages
// (TProjectPackager) and the edits made through the views (TProjectEdits).
// The project owns its folders (children of its tree), the change notice
// and the verification state. Each part borrows the project's public face,
// the parts it works with and, where it needs them, the project's own marks
// and engines (IProjectOwnState); callers take the part they use.

#include "project/CustomProjectTreeObject.h"
#include "project/ProjectEdits.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoadStatus.h"
#include "project/ProjectOwnState.h"
#include "project/ProjectPackager.h"
#include "project/ProjectSimulationList.h"
#include "project/ProjectTemplateLibrary.h"

#include "core/DataContainerTreeObject.h"
#include "engine/EngineInterfaces.h"
#include "templates/TemplateKinds.h"
#include "templates/TemplateServices.h"

#include <array>
#include <memory>
#include <vector>

namespace qy {

class TVeldranInputModule;
class TCustomDataTemplate;
class TSimulationObject;
class TTimeSeriesDataTemplate;
class TSoilDataTemplate;

// The folders (TProjectFolder) are declared with the template kinds (templates/TemplateKinds.h).

// An entry that has work to do once the whole project has been read (a
// sensitivity analysis reads its analysis file, a batch configuration
// connects itself).
class IProjectEntryLoad
{
public:
    virtual ~IProjectEntryLoad() = default;
    virtual void AfterProjectLoad() = 0;
};

class TQuillabyProject : public TCustomProjectTreeObject, public ITemplateProject, private IProjectOwnState
{
public:
    explicit TQuillabyProject(IProjectServices* services = nullptr);
    ~TQuillabyProject() override;

    // ---- The parts, for the callers that work with one -----------------------------------------
    // The lists of all and of the active simulations (TProjectSimulationList.h).
    const TProjectSimulationList& GetSimulations() const { return m_simulations; }
    // The entry factories and the templates of the folders (TProjectTemplateLibrary.h).
    TProjectTemplateLibrary& GetTemplateLibrary() { return m_templates; }
    const TProjectTemplateLibrary& GetTemplateLibrary() const { return m_templates; }
    // Reading and writing the project file, the files the last load could
    // not find and the last sensitivity set-up (ProjectFile.h).
    TProjectFile& GetProjectFile() { return m_file; }
    const TProjectFile& GetProjectFile() const { return m_file; }
    // Packing the project into a package and unpacking one (ProjectPackager.h).
    TProjectPackager& GetPackager() { return m_packager; }
    // The edits of the simulations selected in the simulations view, the
    // deletion and copies of elements and the sensitivity set-up (ProjectEdits.h).
    TProjectEdits& GetEdits() { return m_edits; }

    // ---- Folders ---------------------------------------------------------------------
    TDataContainerTreeObject* GetFolder(TProjectFolder folder) const
    {
        return m_folders[static_cast<std::size_t>(folder)].get();
    }
    TDataContainerTreeObject* GetClimateDataFolder() const { return GetFolder(TProjectFolder::ClimateData); }
    TDataContainerTreeObject* GetImportedDataFolder() const
    {
        return GetFolder(TProjectFolder::ImportedData);
    }
    TDataContainerTreeObject* GetMapsFolder() const { return GetFolder(TProjectFolder::Maps); }
    TDataContainerTreeObject* GetSoilTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::SoilTemplates);
    }
    TDataContainerTreeObject* GetCropTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::CropTemplates);
    }
    TDataContainerTreeObject* GetPesticideTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::PesticideTemplates);
    }
    TDataContainerTreeObject* GetPhosphorusTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::PhosphorusTemplates);
    }
    TDataContainerTreeObject* GetNitratesTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::NitratesTemplates);
    }
    TDataContainerTreeObject* GetSolutesTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::SolutesTemplates);
    }
    TDataContainerTreeObject* GetModelOptionsFolder() const
    {
        return GetFolder(TProjectFolder::ModelOptions);
    }
    TDataContainerTreeObject* GetRingTankTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::RingTankTemplates);
    }
    TDataContainerTreeObject* GetClimateChangeScenarioFolder() const
    {
        return GetFolder(TProjectFolder::ClimateChangeScenario);
    }
    TDataContainerTreeObject* GetTillageTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::TillageTemplates);
    }
    TDataContainerTreeObject* GetIrrigationTemplatesFolder() const
    {
        return GetFolder(TProjectFolder::IrrigationTemplates);
    }
    TDataContainerTreeObject* GetSimulationsFolder() const { return GetFolder(TProjectFolder::Simulations); }
    TDataContainerTreeObject* GetSensitivityAnalysesFolder() const
    {
        return GetFolder(TProjectFolder::SensitivityAnalyses);
    }
    TDataContainerTreeObject* GetBatchConfigurationsFolder() const
    {
        return GetFolder(TProjectFolder::BatchConfigurations);
    }

    // ---- Entry factories (TProjectTemplateLibrary) -------------------------------------------
    // A new simulation in the Simulations folder or in a simulation folder;
    // its list number is its position in the list of all simulations.
    TSimulationObject* AddSimulationTo(TCustomContainerTreeObject* container)
    {
        return m_templates.AddSimulationTo(container);
    }

    // ---- Reading and writing (TProjectFile) ----------------------------------------------------
    using TCustomProjectTreeObject::LoadFromFile;
    // Opens the file and reads it with ExtractProjectFromXML; `status` may be null.
    // False, with the reason in GetLastError(), when the file cannot be read
    // or its root element is not a project's.
    bool LoadFromFile(TProjectLoadStatus* status, const QString& path, bool loadFiles)
    {
        return m_file.LoadFromFile(status, path, loadFiles);
    }
    bool LoadFromFile(const QString& path) override { return LoadFromFile(nullptr, path, true); }
    // The stepped reader.
    virtual void ExtractProjectFromXML(TProjectLoadStatus* status, pugi::xml_document& document,
                                       pugi::xml_node projectElement, bool loadFiles)
    {
        m_file.ExtractProjectFromXML(status, document, projectElement, loadFiles);
    }
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    void WriteParameterFilterSettings(pugi::xml_node projectElement)
    {
        m_file.WriteParameterFilterSettings(projectElement);
    }
    void ReadParameterFilterSettings(pugi::xml_node projectElement)
    {
        m_file.ReadParameterFilterSettings(projectElement);
    }

    // ---- The templates' view of the project (ITemplateProject) ----------------------------------
    TVeldranInputModule* GetParameterDescriptors() override;
    // Unless a simulation folder applies one template to all its simulations:
    // fires the change handlers of the tree, updates its visibility and
    // re-runs the active simulations.
    void NotifyProjectChanged() override;
    void MarkSimulationsUsingTemplateModified(TCustomDataTemplate* dataTemplate) override;
    // The program updates its outputs; the project is not changed by it.
    void UpdateOutputs() override;
    QString GetProgramDirectory() const override { return TCustomProjectTreeObject::GetProgramDirectory(); }
    TFileManager* GetFileManager() override;
    TDataDefinitionManager* GetDataDefinitionManager() override;
    // 0 climate data, 1 soil, 2-11 crops, 12-21 tillage, 22 irrigation,
    // 23-32 pesticide, 33 phosphorus, 34 nitrates, 35 solutes, 36 model
    // options, 37-46 imported data.
    TDataContainerTreeObject* GetTemplateFolder(int typeIndex) override;
    void AddSimulation(TSimulationObject* simulation) override;
    void RemoveSimulation(TSimulationObject* simulation) override;
    int GetSimulationListNumber(const TSimulationObject* simulation) const override;
    QString GetProjectFileName() const override { return GetFileName(); }
    QString GetProgramFilePath() const override;
    TCustomDataTemplate* FindOrAddImportedDataTemplate(const QString& path) override
    {
        return m_templates.FindOrAddImportedDataTemplate(path);
    }

    // ---- Simulation lists and identifiers (kept by TProjectSimulationList) ----------------------
    const std::vector<TSimulationObject*>& GetSimulationList() const { return m_simulations.GetAll(); }
    int GetSimulationCount() const { return m_simulations.GetCount(); }
    TSimulationObject* GetSimulation(int index) const;
    // The list of all simulations in tree order (every depth); each records its list number.
    void RebuildSimulationList();
    // Rebuilds the list of all simulations, then the two active lists: the
    // simulations that are ticked and ready to simulate, in list order.
    void RebuildActiveSimulationLists();
    int GetActiveSimulationCount() const { return m_simulations.GetActiveCount(); }
    TSimulationObject* GetActiveSimulation(int index) const;
    IEngineOutput* GetActiveSimulationOutput(int index) const;
    // The list the engine runs.
    const std::vector<TSimulationObject*>& GetSimulationsToRun() const { return m_simulations.GetToRun(); }
    // The smallest identifier above the number of simulations that no simulation has.
    int GetUnusedSimulationID() const;
    // One more than the largest identifier among the simulations in the
    // Simulations folder and in the folders directly inside it; 1 when none.
    int GetNextSimulationID() const;
    TSimulationObject* GetSimulationByID(int id) override;
    // Marks modified the simulations in the Simulations folder and in the
    // folders directly inside it, then calls the change hook.
    void MarkAllSimulationsModified();
    void UnlinkTemplateFromSimulations(TCustomDataTemplate* dataTemplate);
    // Gives every simulation whose identifier an earlier one has a new one;
    // true when any was changed.
    bool RepairDuplicateSimulationIDs();
    // Diagnostics of the main window (its Ctrl+Alt+T and Ctrl+Alt+Y): a
    // simulation of this project in no folder, owned by the project's
    // diagnostic list, is added, or the last one added is destroyed (false
    // when none is left).
    void AddDiagnosticSimulation();
    bool DeleteDiagnosticSimulation();
    int GetDiagnosticSimulationCount() const { return static_cast<int>(m_diagnosticSimulations.size()); }

    // ---- Templates (TProjectTemplateLibrary) ----------------------------------------------------
    // The template of the file in the climate-data (soil) folder, added when missing.
    TCustomDataTemplate* FindOrAddClimateTemplate(const QString& path) override
    {
        return m_templates.FindOrAddClimateTemplate(path);
    }
    TCustomDataTemplate* FindOrAddSoilTemplate(const QString& path) override
    {
        return m_templates.FindOrAddSoilTemplate(path);
    }
    // What the open dialog of a folder does with the files the user chose:
    // the folder's last source path becomes the folder of the first file,
    // then each file is added; the climate-data folder takes only ".p51" and
    // ".txt" files and refuses others with a message. Returns the entries made.
    std::vector<TCustomContainerTreeObject*> LoadDataTemplate(TDataContainerTreeObject* folder,
                                                              const QStringList& files)
    {
        return m_templates.LoadDataTemplate(folder, files);
    }
    // The same with the files the user picks in the folder's open dialog
    // (through the project prompt); nothing when the dialog is cancelled.
    void LoadDataTemplate(TDataContainerTreeObject* folder) override { m_templates.LoadDataTemplate(folder); }
    // The program's template prompt.
    ITemplatePrompt& GetTemplatePrompt() override;
    // Through the program's day-table editor.
    bool OpenCurveEditor(TInputDataTreeObject& table, TCurveEditorKind kind, const QString& valueCaption) override
    {
        return GetServices() && GetServices()->OpenCurveEditor(table, kind, valueCaption);
    }
    // A simulation folder named "New Folder" in the Simulations folder.
    TCustomContainerTreeObject* AddNewSimulationFolder() { return m_templates.AddNewSimulationFolder(); }

    // ---- Failures ------------------------------------------------------------------------------
    // Why the last load or package import failed; empty when it did not.
    const QString& GetLastError() const { return m_file.GetLastError(); }

    // ---- Self-verification ---------------------------------------------------------------------
    // Each simulation's Validate, in list order, into the report; a
    // simulation without outputs adds nothing.
    void ValidateAllSimulations(TVerificationReportObject& report);

    // ---- Other ---------------------------------------------------------------------------------
    // Empties every folder, last entry first; `progress` (may be null) steps once per entry.
    void CloseProject(IProgressSteps* progress = nullptr);
    // The number of entries in all folders.
    int GetTotalEntryCount() const;
    int GetVerificationState() const { return m_verificationState; }
    void SetVerificationState(int state) { m_verificationState = state; }
    bool GetFolderWideEdit() const { return m_folderWideEdit; }
    void SetFolderWideEdit(bool on) { m_folderWideEdit = on; }

protected:
    void CreateParameters() override;

private:
    // ---- What the parts use of the project's own state (IProjectOwnState) ------------------
    bool QuiesceEngines() override;
    bool OpenProjectDocument(const QString& path, pugi::xml_document& document) override
    {
        return OpenDocument(path, document);
    }
    void NoteProjectReadFrom(const QString& path) override { NoteReadFrom(path); }
    void MarkWriteFailed() override { SetWriteFailed(); }
    void MarkPartlyLoaded() override { SetPartlyLoaded(true); }
    void ReportProjectError(const QString& function, const QString& message) override
    {
        ReportErrorThrough(GetServices(), QStringLiteral("CustomProjectTreeObject"),
                           QStringLiteral("TCustomProjectTreeObject"), function, message);
    }
    IProjectOwnState& OwnState() { return *this; }

    // Set while a change notice walks the project: the nodes it reaches
    // notify again, and the walk in progress already covers them.
    bool m_notifying = false;
    bool m_folderWideEdit = false;
    int m_verificationState = 0;
    TProjectSimulationList m_simulations;
    // Owned; they leave the list of all simulations as they go.
    std::vector<std::unique_ptr<TSimulationObject>> m_diagnosticSimulations;
    TProjectTemplateLibrary m_templates{*this, OwnState(), m_simulations};
    TProjectFile m_file{*this, OwnState(), m_templates};
    TProjectPackager m_packager{*this, m_file};
    TProjectEdits m_edits{*this, OwnState(), m_simulations, m_templates, m_file};
    // The folders, in the project's child list by plain pointer. Declared
    // last, they go first (the last made first), while the lists and parts
    // their templates and simulations leave still exist.
    std::array<std::unique_ptr<TDataContainerTreeObject>, kProjectFolderCount> m_folders;
};

} // namespace qy
