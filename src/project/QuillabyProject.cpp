/*
 * Builds the project's folders, gives each the factories that make its entries, and passes most
 * other calls on to the parts or to the program's services. The constructor creates the folders
 * from one table row each, so the rest of the class can reach them by enum value. Changes arrive
 * through the change notice, which marks the project unsaved, walks the tree once and then has the
 * program update its outputs. Simulation queries go to the shared simulation list, while a few
 * walk the Simulations folder directly. The services pointer may be null, and calls that need it
 * then return a neutral result.
 */
#include "QuillabyProject.h"

#include "core/Tools.h"
#include "project/ProjectDetails.h"
#include "engine/VerificationStatus.h"
#include "templates/SimulationObject.h"
#include "templates/SimulationVerification.h"

#include <algorithm>

namespace qy {

namespace {
// Filled by position, both in the table below and in FolderSpec, so a new or moved field must be
// changed in both places as well.
struct TFolderSpec
{
    TProjectFolder folder;
    const char* key;
    const char* caption;
    const char* category; // null: none
    int image;            // -1: the default
    const char* extension;
    const char* filter;
};

// The folders that hold no template kind; the others take their facts from
// the kind's row.
const TFolderSpec kOtherFolders[] = {
    {TProjectFolder::Maps, "Maps", "Maps", "Map", 3, ".geojson", kMapFileFilter},
    {TProjectFolder::Simulations, "Simulations", "Simulations", "Simulation", -1, nullptr, nullptr},
    {TProjectFolder::SensitivityAnalyses, "SensitivityAnalyses", "Sensitivity Analyses",
     "Sensitivity Analysis", -1, nullptr, nullptr},
    {TProjectFolder::BatchConfigurations, "BatchConfigurations", "Batch Configurations",
     "Batch Configurations", 5, nullptr, nullptr},
};

// Looks for a template-kind row first, then in kOtherFolders. A folder found in neither still gets
// a usable result: empty key and caption, image -1 and null for the rest, which CreateParameters
// takes as "leave the folder's defaults".
TFolderSpec FolderSpec(TProjectFolder folder)
{
    if (const TTemplateKindRow* row = TemplateKindOfFolder(folder))
        return {folder,     row->folderKey, row->folderCaption, row->category,
                row->image, row->extension, row->filter};
    for (const TFolderSpec& spec : kOtherFolders)
        if (spec.folder == folder)
            return spec;
    return {folder, "", "", nullptr, -1, nullptr, nullptr};
}
} // namespace

// The virtual call here runs this class's own CreateParameters, and the members, m_folders among
// them, are already constructed when it does.
TQuillabyProject::TQuillabyProject(IProjectServices* services) : TCustomProjectTreeObject(services)
{
    CreateParameters();
    m_folderWideEdit = false;
    m_verificationState = 0;
}

TQuillabyProject::~TQuillabyProject()
{
    // Nobody reads the views of the active simulations while the project
    // goes; emptied first, a leaving simulation need not be looked for there.
    m_simulations.ClearActive();
    // Destroyed here, the diagnostic simulations go while the folders and parts still exist; left
    // to the members' destruction they would go after m_folders.
    while (DeleteDiagnosticSimulation()) {
    }
    // The folders then go with everything in them (see m_folders).
}

void TQuillabyProject::CreateParameters()
{
    // The enum value is also the array index, which GetFolder relies on, so the values must run
    // from 0 to kProjectFolderCount - 1 without gaps.
    for (int i = 0; i < kProjectFolderCount; ++i) {
        const auto kind = static_cast<TProjectFolder>(i);
        const TFolderSpec spec = FolderSpec(kind);
        m_folders[static_cast<std::size_t>(i)].reset(CreateDataContainerTreeObject(
            this, QString::fromLatin1(spec.caption), QString::fromLatin1(spec.key)));
        TDataContainerTreeObject* folder = m_folders[static_cast<std::size_t>(i)].get();
        if (!folder)
            continue;
        // Maps has image 3 and gets it; Simulations has -1 and keeps the image it was created
        // with.
        if (spec.image >= 0)
            folder->SetImageIndex(spec.image);
        if (spec.filter)
            folder->SetFileFilter(QString::fromLatin1(spec.filter));
        if (spec.extension)
            folder->SetDefaultExtension(QString::fromLatin1(spec.extension));
        if (spec.category)
            folder->SetCategoryName(QString::fromLatin1(spec.category));
        const TTemplateKindRow* row = TemplateKindOfFolder(kind);
        // The factories capture this, which holds because the project owns the folders and
        // outlives them. One kind of creator is set per folder, and code that makes entries has to
        // check which one is there.
        if (kind == TProjectFolder::Maps) {
            folder->OnCreateObject = [this](TDataContainerTreeObject* f) {
                return m_templates.AddMapObject(f);
            };
        } else if (row && row->byVegetationModel) {
            // These entries are made from a path and an XML element, so the folder gets the file
            // factory and its OnCreateObject is not set here.
            folder->OnCreateFileObject = [this](TDataContainerTreeObject* f, const QString& path,
                                                pugi::xml_node element) {
                return m_templates.AddTemplateObject(f, path, element);
            };
        } else {
            folder->OnCreateObject = [this](TDataContainerTreeObject* f) {
                return m_templates.AddTemplateObject(f);
            };
            if (kind == TProjectFolder::Simulations)
                folder->OnCreateFolderObject = [this](TDataContainerTreeObject* f) {
                    return m_templates.AddSimulationFolderObject(f);
                };
        }
    }
}

// The base writes its details first, then the project file part adds its contents to the same
// parent node.
pugi::xml_node TQuillabyProject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    TCustomProjectTreeObject::WriteToXML(document, parent);
    m_file.WriteContents(document, parent);
    return parent;
}

// True without services, as there is then no engine to wait for.
bool TQuillabyProject::QuiesceEngines()
{
    return !m_services || m_services->QuiesceEngines();
}

TVeldranInputModule* TQuillabyProject::GetParameterDescriptors()
{
    return m_services ? m_services->GetInputModule() : nullptr;
}

TFileManager* TQuillabyProject::GetFileManager()
{
    return m_services ? m_services->GetFileManager() : nullptr;
}

TDataDefinitionManager* TQuillabyProject::GetDataDefinitionManager()
{
    return m_services ? m_services->GetDataDefinitionManager() : nullptr;
}

// Returns a reference, so without services there must still be an object to hand out: the headless
// prompt.
ITemplatePrompt& TQuillabyProject::GetTemplatePrompt()
{
    return GetServices() ? GetServices()->GetTemplatePrompt() : HeadlessTemplatePrompt();
}

QString TQuillabyProject::GetProgramFilePath() const
{
    return m_services ? m_services->GetProgramFilePath() : QString();
}

// The unsaved mark is set before the early return, so a suppressed or nested notice still leaves
// the project marked as changed.
void TQuillabyProject::NotifyProjectChanged()
{
    SetUnsavedChanges(true);
    if (m_folderWideEdit || m_notifying)
        return;
    m_notifying = true;
    // Were the flag left set after an exception, each later notice would stop at the check above
    // and the views would no longer follow.
    try {
        FireChangeAndUpdateVisibility();
    } catch (...) {
        m_notifying = false;
        throw;
    }
    // Cleared before the outputs are updated, so a notice raised during that update is not taken
    // for a nested one.
    m_notifying = false;
    if (m_services)
        m_services->UpdateOutput();
}

void TQuillabyProject::UpdateOutputs()
{
    if (m_services)
        m_services->UpdateOutput();
}

TDataContainerTreeObject* TQuillabyProject::GetTemplateFolder(int typeIndex)
{
    const TTemplateKindRow* row = TemplateKindOfSlot(typeIndex);
    return row ? GetFolder(row->folder) : nullptr;
}

// ---- Simulation lists (TProjectSimulationList) -------------------------------------------------

void TQuillabyProject::AddSimulation(TSimulationObject* simulation)
{
    m_simulations.Add(simulation);
}

void TQuillabyProject::RemoveSimulation(TSimulationObject* simulation)
{
    m_simulations.Remove(simulation);
}

int TQuillabyProject::GetSimulationListNumber(const TSimulationObject* simulation) const
{
    return m_simulations.GetListNumber(simulation);
}

TSimulationObject* TQuillabyProject::GetSimulation(int index) const
{
    return m_simulations.GetSimulation(index);
}

void TQuillabyProject::RebuildSimulationList()
{
    m_simulations.Rebuild(GetSimulationsFolder());
}

void TQuillabyProject::RebuildActiveSimulationLists()
{
    m_simulations.RebuildActive(GetSimulationsFolder());
}

TSimulationObject* TQuillabyProject::GetActiveSimulation(int index) const
{
    return m_simulations.GetActive(index);
}

IEngineOutput* TQuillabyProject::GetActiveSimulationOutput(int index) const
{
    TSimulationObject* simulation = GetActiveSimulation(index);
    return simulation ? simulation->GetOutputObject() : nullptr;
}

int TQuillabyProject::GetUnusedSimulationID() const
{
    return m_simulations.GetUnusedID();
}

namespace {
// Calls f for every simulation directly in the folder and directly in the folders directly inside it.
template <class F> void ForTwoLevels(TCustomContainerTreeObject* simulations, F f)
{
    if (!simulations)
        return;
    // The simulation test comes first, so a simulation's own children are not searched. Both loops
    // run over the live child lists, so f must not add or remove entries.
    for (TCustomTreeObject* child : simulations->GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child))
            f(simulation);
        else if (auto* folder = dynamic_cast<TCustomContainerTreeObject*>(child))
            for (TCustomTreeObject* inner : folder->GetChildList())
                if (auto* s = dynamic_cast<TSimulationObject*>(inner))
                    f(s);
    }
}
} // namespace

// With identifiers 2 and 7 the result is 8. The search starts at 0, which gives 1 for an empty or
// absent folder. A simulation nested deeper than two levels is not counted.
int TQuillabyProject::GetNextSimulationID() const
{
    int largest = 0;
    ForTwoLevels(GetSimulationsFolder(), [&](TSimulationObject* s) {
        largest = std::max(largest, s->TCustomTreeObject::GetIndex());
    });
    return largest + 1;
}

TSimulationObject* TQuillabyProject::GetSimulationByID(int id)
{
    return m_simulations.FindByID(id);
}

bool TQuillabyProject::RepairDuplicateSimulationIDs()
{
    return m_simulations.RepairDuplicateIDs();
}

// Goes through the list of all simulations, not the two folder levels, and sends no change notice
// itself.
void TQuillabyProject::MarkSimulationsUsingTemplateModified(TCustomDataTemplate* dataTemplate)
{
    for (TSimulationObject* s : m_simulations.GetAll())
        if (s->IsLinkedToTemplate(dataTemplate))
            s->SetModified(true);
}

void TQuillabyProject::MarkAllSimulationsModified()
{
    ForTwoLevels(GetSimulationsFolder(), [](TSimulationObject* s) { s->SetModified(true); });
    NotifyProjectChanged();
}

// The null parent keeps the simulation out of the folders; the vector is its owner.
void TQuillabyProject::AddDiagnosticSimulation()
{
    m_diagnosticSimulations.push_back(std::make_unique<TSimulationObject>(this, nullptr));
}

bool TQuillabyProject::DeleteDiagnosticSimulation()
{
    if (m_diagnosticSimulations.empty())
        return false;
    m_diagnosticSimulations.pop_back();
    return true;
}

// Runs over a copy of the list, so the loop stays valid if resetting a pointer leads to a rebuild
// of the list.
void TQuillabyProject::UnlinkTemplateFromSimulations(TCustomDataTemplate* dataTemplate)
{
    for (TSimulationObject* s : std::vector<TSimulationObject*>(m_simulations.GetAll()))
        s->ResetTemplatePointer(dataTemplate);
}

// ---- Self-verification -----------------------------------------------------------------------------------

void TQuillabyProject::ValidateAllSimulations(TVerificationReportObject& report)
{
    for (TSimulationObject* simulation : std::vector<TSimulationObject*>(m_simulations.GetAll()))
        if (std::unique_ptr<TVerificationSimulationStatus> status = TSimulationVerification(*simulation).Validate())
            report.AddSimulationStatus(*status);
}

// ---- Folders ----------------------------------------------------------------------------------

int TQuillabyProject::GetTotalEntryCount() const
{
    int n = 0;
    for (const std::unique_ptr<TDataContainerTreeObject>& folder : m_folders)
        if (folder)
            n += folder->GetChildCount();
    return n;
}

// The folder objects themselves stay, ready for the next load. The child list is copied first, so
// changes to it while a folder empties cannot upset the loop.
void TQuillabyProject::CloseProject(IProgressSteps* progress)
{
    for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(GetChildList()))
        if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(child))
            folder->DeleteChildren(progress);
}

} // namespace qy
