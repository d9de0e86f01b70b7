// Edits of the simulations selected in the simulations view, deletion of
// project elements, duplicates of folders and templates, the sensitivity
// set-up callbacks and the project's part in the self-verification.

#include "QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "engine/VerificationStatus.h"
#include "project/SimulationFolderTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <algorithm>
#include <functional>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
const QString kClass = QStringLiteral("TQuillabyProject");

// Keeps the order of the selection and drops whatever is not a simulation, null entries included,
// since dynamic_cast of a null pointer gives null.
std::vector<TSimulationObject*> SelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    std::vector<TSimulationObject*> simulations;
    for (TCustomTreeObject* item : selection)
        if (auto* simulation = dynamic_cast<TSimulationObject*>(item))
            simulations.push_back(simulation);
    return simulations;
}

// Walks up the parents, starting above the item: an item is not inside itself, and a null item is
// inside nothing.
bool IsInside(const TCustomTreeObject* item, const TCustomTreeObject* ancestor)
{
    for (const TCustomTreeObject* p = item ? item->GetParent() : nullptr; p; p = p->GetParent())
        if (p == ancestor)
            return true;
    return false;
}
} // namespace

// ---- Identifiers across structural edits -------------------------------------------------------

TQuillabyProject::TIdentifierKeeper::TIdentifierKeeper(TQuillabyProject& project) : m_project(project)
{
    // A simulation's identifier is its tree-object number, which leaving or
    // joining a child list renumbers; every identifier is noted first.
    m_project.RebuildSimulationList();
    // The list was rebuilt just before, so simulations at every depth are noted. The qualified
    // call reads the tree-object number itself, the same number that SetIndex puts back in the
    // destructor.
    for (TSimulationObject* s : m_project.m_simulations.GetAll())
        m_identifiers.emplace_back(s, s->TCustomTreeObject::GetIndex());
}

// Restores the noted identifiers when the scope ends, also when an exception leaves it. Suppose
// simulations 1, 2 and 3 stand in a folder and 2 is deleted: the last one may be renumbered on the
// way, but has 3 again afterwards.
TQuillabyProject::TIdentifierKeeper::~TIdentifierKeeper()
{
    // Destroyed simulations have left the list of all simulations.
    const std::vector<TSimulationObject*>& alive = m_project.m_simulations.GetAll();
    // A noted pointer may belong to a simulation that has since been destroyed, so it is compared
    // by address and used only once it is found in the list.
    for (const auto& [simulation, id] : m_identifiers)
        if (std::find(alive.begin(), alive.end(), simulation) != alive.end())
            simulation->SetIndex(id);
}

// Edits that delete objects or relink templates call this first and give up with false, before
// changing anything, when the engines do not come to rest. Without services there is nothing to
// stop and the edit goes ahead.
bool TQuillabyProject::QuiesceEngines()
{
    return !m_services || m_services->QuiesceEngines();
}

// ---- Adding and duplicating simulations --------------------------------------------------------

TSimulationObject* TQuillabyProject::AddNewSimulation()
{
    // Null when the factory makes no simulation; the caller then gets null and no identifier is
    // used up.
    TSimulationObject* simulation = AddSimulationTo(GetSimulationsFolder());
    if (!simulation)
        return nullptr;
    simulation->SetExpanded(false);
    simulation->SetIndex(GetUnusedSimulationID());
    return simulation;
}

// Makes one copy of each source per pass, so A and B with two copies give A, B, A, B in the
// returned list. A count of zero or less makes none. The list holds the copies that were
// completed, which can be fewer than asked for.
std::vector<TSimulationObject*>
TQuillabyProject::DuplicateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int copies)
{
    std::vector<TSimulationObject*> made;
    // The sources are taken before the first copy: a copy is never copied again.
    const std::vector<TSimulationObject*> sources = SelectedSimulations(selection);
    for (int pass = 0; pass < copies; ++pass) {
        for (TSimulationObject* source : sources) {
            try {
                // A copy goes beside its source, in the same simulation folder if there is one. A
                // source without a parent, as the diagnostic simulations are created, gets its
                // copy in the Simulations folder.
                TCustomContainerTreeObject* container = source->GetParent();
                if (!container)
                    container = GetSimulationsFolder();
                TSimulationObject* copy = AddSimulationTo(container);
                if (!copy)
                    continue;
                copy->Assign(source);
                // Set after Assign, so the copy ends with a number of its own whatever Assign
                // brings over from the source.
                copy->SetIndex(GetUnusedSimulationID());
                made.push_back(copy);
            } catch (...) {
                // One failed copy does not stop the others.
            }
        }
    }
    if (m_services)
        m_services->UpdateInputParameterForm();
    return made;
}

// ---- Ticks, links, years and evaporation ------------------------------------------------------------

void TQuillabyProject::ActivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    // Works on each selected item, not just simulations, so a ticked folder item is handled here
    // too. The outputs are updated once after the loop, not per item.
    for (TCustomTreeObject* item : selection)
        if (item)
            item->SetCheckState(kCheckStateChecked);
    if (m_services)
        m_services->UpdateOutput();
}

void TQuillabyProject::DeactivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    for (TCustomTreeObject* item : selection)
        if (item)
            item->SetCheckState(kCheckStateUnchecked);
    if (m_services)
        m_services->UpdateOutput();
}

// The slot says which template pointer of each simulation is set, and templateIndex what it is set
// to. Returns false only when the engines could not be stopped, in which case no link has changed.
bool TQuillabyProject::AssignTemplateToSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                           int slot, int templateIndex)
{
    // Gathered before the engines are touched, so a selection without a pointer in this slot
    // returns true and leaves a running engine alone.
    std::vector<TDataTemplatePointerTreeObject*> pointers;
    for (TSimulationObject* simulation : SelectedSimulations(selection))
        if (TDataTemplatePointerTreeObject* pointer = simulation->GetTemplatePointer(slot))
            pointers.push_back(pointer);
    if (pointers.empty())
        return true;
    // A relink changes what a running engine reads.
    if (!QuiesceEngines())
        return false;
    for (TDataTemplatePointerTreeObject* pointer : pointers)
        pointer->SelectTemplate(templateIndex);
    return true;
}

namespace {
// The member pointer picks the start-year or end-year node, so both commands share this code. The
// given simulation supplies the text the prompt opens with; the answer goes to the selected
// simulations, and the given one changes only if it is selected as well.
void SetYearText(const std::vector<TCustomTreeObject*>& selection, TSimulationObject* simulation,
                 const QString& caption, TTextTreeObject* (TSimulationObject::*node)() const)
{
    if (!simulation)
        return;
    // No value means the prompt was cancelled, and nothing is changed. The text is passed on as
    // typed, without a check that it is a year.
    const std::optional<QString> text = ProjectPrompt().EditText(caption, (simulation->*node)()->GetText());
    if (!text)
        return;
    for (TSimulationObject* s : SelectedSimulations(selection)) {
        TTextTreeObject* year = (s->*node)();
        year->SetText(*text);
        // Entering a year also ticks its node and shows it with a check box, so the year is
        // switched on in the same step.
        year->SetCheckState(kCheckStateChecked);
        year->SetCheckType(kCheckTypeCheckBox);
    }
}
} // namespace

void TQuillabyProject::SetStartYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                         TSimulationObject* simulation)
{
    SetYearText(selection, simulation, QStringLiteral("Set Start Year"), &TSimulationObject::GetStartYearNode);
}

void TQuillabyProject::SetEndYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                       TSimulationObject* simulation)
{
    SetYearText(selection, simulation, QStringLiteral("Set End Year"), &TSimulationObject::GetEndYearNode);
}

// The choice is passed on as a selection index, the same for each selected simulation; there is no
// prompt here.
void TQuillabyProject::SetEvaporationSourceOfSelectedSimulations(
    const std::vector<TCustomTreeObject*>& selection, int choice)
{
    for (TSimulationObject* s : SelectedSimulations(selection))
        s->GetEvaporationSourceNode()->SetSelectedIndex(choice);
}

void TQuillabyProject::SetPanEvapMultiplierOfSelectedSimulations(
    const std::vector<TCustomTreeObject*>& selection, TSimulationObject* simulation)
{
    if (!simulation)
        return;
    // As with the years, the given simulation only supplies the starting text, taken from its
    // second column, since columns count from 0.
    const std::optional<QString> text = ProjectPrompt().EditText(
        QStringLiteral("Set Pan Evap Multiplier"), simulation->GetPanEvapMultiplierNode()->GetColumnText(1));
    if (!text)
        return;
    // Text that cannot be parsed as a number counts as 1.0, so "0.8" sets 0.8 while "abc" sets the
    // multiplier to 1.0 in the whole selection.
    const double value = ParseDouble(*text).value_or(1.0);
    for (TSimulationObject* s : SelectedSimulations(selection))
        s->GetPanEvapMultiplierNode()->SetValue(value);
}

// ---- Deleting --------------------------------------------------------------------------------------

bool TQuillabyProject::DeleteSelectedFolders(const std::vector<TCustomTreeObject*>& selection)
{
    // Both lists are taken before anything is deleted, because the selection holds plain pointers
    // that go stale with the first delete.
    std::vector<TSimulationObject*> simulations = SelectedSimulations(selection);
    std::vector<TSimulationFolderTreeObject*> folders;
    for (TCustomTreeObject* item : selection)
        if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(item))
            folders.push_back(folder);
    // With neither a simulation nor a folder selected, the engines are left running.
    if (!simulations.empty() || !folders.empty()) {
        if (!QuiesceEngines())
            return false;
        // Lives to the end of this block, so the surviving simulations have their identifiers back
        // before the outputs are updated below.
        TIdentifierKeeper keeper(*this);
        // A selected simulation inside a selected folder goes before its
        // folder; deleting an object removes it from its parent's children.
        for (TSimulationObject* simulation : simulations)
            delete simulation;
        // Only later entries need checking for being inside this folder, as earlier ones have been
        // dealt with. A null entry marks a folder that went with one before it. If the user
        // declines a folder it stays, and selected folders inside it are still asked about in
        // their own turn.
        for (std::size_t i = 0; i < folders.size(); ++i) {
            TSimulationFolderTreeObject* folder = folders[i];
            if (!folder)
                continue;
            // An empty folder goes without a question.
            if (folder->GetChildCount() > 0 &&
                !ProjectPrompt().AskYesNo(QStringLiteral("Area you sure you want to delete the folder ") +
                                          folder->GetColumnText(0) + QStringLiteral(" and its contents?")))
                continue;
            // Selected folders inside this one go with it.
            for (std::size_t j = i + 1; j < folders.size(); ++j)
                if (folders[j] && IsInside(folders[j], folder))
                    folders[j] = nullptr;
            delete folder;
        }
    }
    if (m_services)
        m_services->UpdateOutput();
    return true;
}

// Deletes one entry and returns true when it is gone. Entries of the project's folders can be
// deleted except those in Maps, and so can simulations and simulation folders at any depth. Null,
// anything else, engines that do not stop and an exception give false.
bool TQuillabyProject::DeleteElement(TCustomTreeObject* object)
{
    try {
        if (!object)
            return false;
        TDataContainerTreeObject* folder = nullptr;
        // Finds the folder that holds the object directly; it stays null for an object deeper in
        // the tree, such as a simulation in a simulation folder.
        for (TDataContainerTreeObject* f : m_folders)
            if (f && f->IndexOfChild(object) >= 0)
                folder = f;
        const bool simulationItem =
            dynamic_cast<TSimulationObject*>(object) || dynamic_cast<TSimulationFolderTreeObject*>(object);
        const bool deletable = (folder && folder != GetMapsFolder()) || simulationItem;
        if (!deletable)
            return false;
        if (!QuiesceEngines())
            return false;
        {
            // The inner braces end the keeper before the outputs are updated, so the update sees
            // the restored identifiers. Its constructor also rebuilds the simulation list, which
            // the unlinking below goes through.
            TIdentifierKeeper keeper(*this);
            // The links must be reset while the template still exists, or simulations would keep
            // pointers to a destroyed object.
            if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(object))
                UnlinkTemplateFromSimulations(dataTemplate);
            // A direct entry is removed through its folder, while an object deeper down has no
            // data folder of its own to do it.
            if (folder)
                folder->RemoveData(object);
            else
                delete object; // a simulation or folder inside a simulation folder
        }
        if (m_services)
            m_services->UpdateOutput();
        return true;
    } catch (...) {
        ReportError(kUnit, kClass, QStringLiteral("DeleteElement"),
                    QStringLiteral("An error has occurred while deleting the element from the project."));
        return false;
    }
}

// ---- Duplicating folders and templates ---------------------------------------------------------------

namespace {
// Copies the name and, at every depth, the simulations (each with a new
// identifier) and folders of `source` into `target`.
void CopyFolder(TQuillabyProject& project, TSimulationFolderTreeObject* target,
                const TSimulationFolderTreeObject* source)
{
    target->SetName(source->GetName());
    // The source's children can be walked while copies are made, because the target is a new
    // folder outside the source. That also ends the recursion: the copy does not become part of
    // what is being copied.
    for (TCustomTreeObject* child : source->GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child)) {
            if (TSimulationObject* copy = project.AddSimulationTo(target)) {
                copy->Assign(simulation);
                copy->SetIndex(project.GetUnusedSimulationID());
            }
        } else if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(child)) {
            if (auto* inner = dynamic_cast<TSimulationFolderTreeObject*>(project.AddSimulationFolderObject(target)))
                CopyFolder(project, inner, folder);
        }
    }
}
} // namespace

// Accepts only a simulation folder and returns null for anything else. The copy is placed directly
// in the Simulations folder, even when the source lies inside another folder.
TCustomContainerTreeObject* TQuillabyProject::DuplicateSimulationFolder(TCustomContainerTreeObject* folder)
{
    auto* source = dynamic_cast<TSimulationFolderTreeObject*>(folder);
    if (!source)
        return nullptr;
    auto* copy = dynamic_cast<TSimulationFolderTreeObject*>(AddSimulationFolderObject(GetSimulationsFolder()));
    if (!copy)
        return nullptr;
    // Brings the list up to date with the tree before CopyFolder starts asking for unused
    // identifiers.
    RebuildSimulationList();
    CopyFolder(*this, copy, source);
    if (m_services)
        m_services->UpdateInputParameterForm();
    return copy;
}

// Creates an empty template in the source's folder, then fills it by Assign. Returns null when the
// source is null, does not stand in a data folder, or no template could be made for it.
TCustomDataTemplate* TQuillabyProject::DuplicateTemplate(TCustomDataTemplate* source)
{
    if (!source)
        return nullptr;
    auto* folder = dynamic_cast<TDataContainerTreeObject*>(source->GetParent());
    if (!folder)
        return nullptr;
    TCustomDataTemplate* copy = nullptr;
    // The crop folder holds several classes, and the copy must match the source's class for Assign
    // to carry its data over. A source of none of the three classes leaves copy null.
    if (folder == GetCropTemplatesFolder()) {
        // A vegetation template is copied into a template of its own class.
        if (dynamic_cast<TLAIVegDataTemplate*>(source))
            copy = new TLAIVegDataTemplate(this, folder);
        else if (dynamic_cast<TCoverVegDataTemplate*>(source))
            copy = new TCoverVegDataTemplate(this, folder);
        else if (dynamic_cast<TCropFactorVegDataTemplate*>(source))
            copy = new TCropFactorVegDataTemplate(this, folder);
    } else if (folder->OnCreateObject) {
        // Other folders use their own factory. The cast gives null if the entry made is not a data
        // template.
        copy = dynamic_cast<TCustomDataTemplate*>(folder->OnCreateObject(folder));
    }
    if (!copy)
        return nullptr;
    copy->Assign(source);
    // Name and file name are set after Assign, so they replace what was taken from the source, and
    // the copy does not go on naming the source's file.
    copy->SetName(QStringLiteral("Copy of ") + source->GetName());
    copy->SetFileName(QString());
    if (m_services)
        m_services->UpdateInputParameterForm();
    return copy;
}

// ---- Sensitivity set-up -------------------------------------------------------------------------------

namespace {
// Adds an entry for each value under the node that may take part in a sensitivity analysis, going
// down into containers. The entries point at the template and its nodes without owning them, so
// they must not be used after the template is deleted.
void AddSensitivityParameters(TCustomDataTemplate* dataTemplate, TCustomContainerTreeObject* node,
                              std::vector<std::unique_ptr<TSenAnalParameter>>& list)
{
    for (TCustomTreeObject* child : node->GetChildList()) {
        auto* parameter = dynamic_cast<TCustomFormatTreeObject*>(child);
        const TCustomToolbox* descriptor = parameter ? parameter->GetToolbox() : nullptr;
        // This test comes before the look at the child's kind, so a container without an enabled
        // descriptor is passed over together with its contents.
        if (!descriptor || !descriptor->GetSensitivityEnabled())
            continue;
        // One entry per element, told apart by index: a vector of three values gives 0, 1 and 2,
        // an empty one gives nothing. A single value below always has index 0.
        if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(child)) {
            for (int i = 0; i < vector->GetCount(); ++i)
                list.push_back(std::make_unique<TSenAnalParameter>(TSenAnalParameter{i, dataTemplate, parameter}));
        } else if (dynamic_cast<TOptValueTreeObject<double>*>(child)) {
            list.push_back(std::make_unique<TSenAnalParameter>(TSenAnalParameter{0, dataTemplate, parameter}));
        } else if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(child)) {
            AddSensitivityParameters(dataTemplate, container, list);
        }
    }
}
} // namespace

// Fills the list from the templates the simulation is linked to. An object that is not a
// simulation leaves the list as it was, because the return comes before the clear.
void TQuillabyProject::ListSensitivityParameters(TCustomTreeObject* object,
                                                 std::vector<std::unique_ptr<TSenAnalParameter>>& list) const
{
    auto* simulation = dynamic_cast<TSimulationObject*>(object);
    if (!simulation)
        return;
    list.clear();
    const std::vector<TCustomTreeObject*>& children = simulation->GetChildList();
    // The first child is the climate-station pointer.
    for (std::size_t i = 1; i < children.size(); ++i)
        if (auto* pointer = dynamic_cast<TDataTemplatePointerTreeObject*>(children[i]))
            if (TCustomDataTemplate* linked = pointer->GetDataTemplate())
                AddSensitivityParameters(linked, linked, list);
}

// Runs the set-up dialog and starts the analysis it made. The dialog knows the project only
// through the callbacks set below, which must be in place before Execute. They capture this, and
// the dialog is destroyed when the function returns.
void TQuillabyProject::AddNewSensitivityAnalysis()
{
    try {
        // Without an installed creator the command does nothing.
        if (!SensitivitySetupDialogCreator())
            return;
        std::unique_ptr<ISensitivitySetupDialog> dialog = SensitivitySetupDialogCreator()();
        if (!dialog)
            return;
        dialog->CreateAnalysis = [this] { return AddTemplateObject(GetSensitivityAnalysesFolder()); };
        dialog->ListParameters = [this](int, TCustomTreeObject* simulation,
                                        std::vector<std::unique_ptr<TSenAnalParameter>>& list) {
            ListSensitivityParameters(simulation, list);
        };
        // Offers the simulations that are ready to simulate, whether ticked or not.
        dialog->ListSimulations = [this](int, std::vector<TSimulationObject*>& list) {
            list.clear();
            for (TSimulationObject* s : m_simulations.GetAll())
                if (s->GetReadyToSimulate())
                    list.push_back(s);
        };
        // Stays empty when there is no input module to ask for outputs.
        dialog->ListOutputs = [this](int, std::vector<const TCustomToolbox*>& list) {
            list.clear();
            if (TVeldranInputModule* registry = GetParameterDescriptors())
                for (const TOutputParameterToolbox* output : registry->GetCustomAnalysisOutputs())
                    list.push_back(output);
        };
        // The project keeps ownership of the record and lends the dialog a plain pointer.
        dialog->SetSetupRecord(m_lastSetup.get());
        dialog->AddObjectiveFunction(QStringLiteral("Simulation"), 0);
        dialog->SetIniFileName(GetProgramDirectory() + QStringLiteral("/Quillaby.ini"));
        // A cancelled dialog ends here, before the change notice, so it does not mark the project
        // as changed through this function.
        if (!dialog->Execute())
            return;
        TCustomContainerTreeObject* analysis = dialog->GetSensitivityAnalysisObject();
        if (!analysis)
            return;
        if (m_services) {
            m_services->UpdateInputParameterForm();
            m_services->StartSensitivityAnalysis(analysis);
        }
        // Only entries with this interface can take the function's name; others are left without
        // it. The notice comes last, when the analysis is complete.
        if (auto* entry = dynamic_cast<ISensitivityAnalysisEntry*>(analysis))
            entry->SetObjectiveFunctionName(dialog->GetObjectiveFunctionText());
        NotifyProjectChanged();
    } catch (...) {
        ReportSeriousError(kUnit, kClass, QStringLiteral("AddNewSensitivityAnalysis"));
    }
}

// ---- Self-verification -----------------------------------------------------------------------------------

void TQuillabyProject::ValidateAllSimulations(TVerificationReportObject& report)
{
    // The loop runs over a copy, as validating may run code that rebuilds the list. A null status
    // is not reported.
    for (TSimulationObject* simulation : std::vector<TSimulationObject*>(m_simulations.GetAll()))
        if (std::unique_ptr<TVerificationSimulationStatus> status = simulation->Validate())
            report.AddSimulationStatus(*status);
}

QString TQuillabyProject::GetProgramFilePath() const
{
    return m_services ? m_services->GetProgramFilePath() : QString();
}

// The path identifies the entry, so asking twice for one file gives the same template. An entry
// with that file name but of another class does not count as found, and a new one is made. A
// failure is reported and gives null, which callers have to check.
TCustomDataTemplate* TQuillabyProject::FindOrAddImportedDataTemplate(const QString& path)
{
    if (auto* found =
            dynamic_cast<TTimeSeriesDataTemplate*>(FindTemplateByFileName(GetImportedDataFolder(), path)))
        return found;
    try {
        auto* data = new TTimeSeriesDataTemplate(this, GetImportedDataFolder());
        data->SetDataFilePath(path);
        return data;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"),
                           QStringLiteral("There was an error adding a data file to the imported data."));
        return nullptr;
    }
}

} // namespace qy
