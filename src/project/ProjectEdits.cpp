/*
 * Changes a project's tree on behalf of its views: adds, copies, relinks, re-dates and deletes
 * simulations, folders and templates, and runs the sensitivity set-up dialog. Most commands take a
 * mixed selection of tree objects, filter it by dynamic_cast to the kinds they handle, and apply
 * one change to each match. Deletes and template links first quiesce the engines and give up,
 * changing nothing, when that is refused. New objects come from the template library, a vegetation
 * model or a folder's own factory, are filled with Assign, and only then get their own identifier
 * or name. Services may be absent, so each call to them is guarded, and refreshes come after the
 * edits.
 */
#include "ProjectEdits.h"

#include "project/QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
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
// Errors caught here are reported under the project's unit and class names; the method name passed
// with them tells the reports apart.
const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
const QString kClass = QStringLiteral("TQuillabyProject");

// Keeps the selection's order and drops everything that is not a simulation. Null entries drop out
// too, since dynamic_cast of a null pointer gives null.
std::vector<TSimulationObject*> SelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    std::vector<TSimulationObject*> simulations;
    for (TCustomTreeObject* item : selection)
        if (auto* simulation = dynamic_cast<TSimulationObject*>(item))
            simulations.push_back(simulation);
    return simulations;
}

// Walks up the parent chain, so any depth of nesting counts. The walk starts at the parent: an
// item is not inside itself, and a null item is inside nothing.
bool IsInside(const TCustomTreeObject* item, const TCustomTreeObject* ancestor)
{
    for (const TCustomTreeObject* p = item ? item->GetParent() : nullptr; p; p = p->GetParent())
        if (p == ancestor)
            return true;
    return false;
}
} // namespace

// ---- Adding and duplicating simulations --------------------------------------------------------

TSimulationObject* TProjectEdits::AddNewSimulation()
{
    TSimulationObject* simulation = m_templates.AddSimulationTo(m_project.GetSimulationsFolder());
    // The library may fail to make a simulation; the caller then gets null and no identifier is
    // drawn.
    if (!simulation)
        return nullptr;
    simulation->SetExpanded(false);
    simulation->SetIndex(m_project.GetUnusedSimulationID());
    return simulation;
}

std::vector<TSimulationObject*>
TProjectEdits::DuplicateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection, int copies)
{
    std::vector<TSimulationObject*> made;
    // The sources are taken before the first copy: a copy is never copied again.
    const std::vector<TSimulationObject*> sources = SelectedSimulations(selection);
    // Each pass copies every source once, so sources A and B with copies = 2 give A, B, A, B. Zero
    // or a negative count makes nothing.
    for (int pass = 0; pass < copies; ++pass) {
        for (TSimulationObject* source : sources) {
            try {
                // A copy goes beside its source, even deep in nested folders; a source without a
                // parent has its copy placed in the Simulations folder.
                TCustomContainerTreeObject* container = source->GetParent();
                if (!container)
                    container = m_project.GetSimulationsFolder();
                TSimulationObject* copy = m_templates.AddSimulationTo(container);
                if (!copy)
                    continue;
                copy->Assign(source);
                // The identifier is set after Assign, so that nothing taken over from the source
                // can replace it. It is drawn anew for each copy, once the earlier copies have
                // theirs.
                copy->SetIndex(m_project.GetUnusedSimulationID());
                made.push_back(copy);
            } catch (...) {
                // One failed copy does not stop the others.
            }
        }
    }
    // The form is refreshed once, after all passes, rather than per copy.
    if (m_project.GetServices())
        m_project.GetServices()->UpdateInputParameterForm();
    return made;
}

// ---- Ticks, links, years and evaporation ------------------------------------------------------------

void TProjectEdits::ActivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    // There is no filter by kind here: folders in the selection are ticked as well as simulations.
    for (TCustomTreeObject* item : selection)
        if (item)
            item->SetCheckState(kCheckStateChecked);
    // Output is updated after the last tick, so it sees the whole new set of ticks and not a state
    // halfway through.
    if (m_project.GetServices())
        m_project.GetServices()->UpdateOutput();
}

void TProjectEdits::DeactivateSelectedSimulations(const std::vector<TCustomTreeObject*>& selection)
{
    for (TCustomTreeObject* item : selection)
        if (item)
            item->SetCheckState(kCheckStateUnchecked);
    if (m_project.GetServices())
        m_project.GetServices()->UpdateOutput();
}

bool TProjectEdits::AssignTemplateToSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                        int slot, int templateIndex)
{
    // The pointers are gathered before the engines are touched. A selection without simulations,
    // or whose simulations have no pointer for this slot, succeeds at once and disturbs no running
    // engine.
    std::vector<TDataTemplatePointerTreeObject*> pointers;
    for (TSimulationObject* simulation : SelectedSimulations(selection))
        if (TDataTemplatePointerTreeObject* pointer = simulation->GetTemplatePointer(slot))
            pointers.push_back(pointer);
    if (pointers.empty())
        return true;
    // A relink changes what a running engine reads.
    if (!m_own.QuiesceEngines())
        return false;
    for (TDataTemplatePointerTreeObject* pointer : pointers)
        pointer->SelectTemplate(templateIndex);
    return true;
}

namespace {
// Shared by the start and end year commands, which differ only in the caption and in the member
// function passed as `node`. That function is applied first to `simulation`, to fill the dialog,
// and then to each selected simulation.
void SetYearText(IProjectPrompt& prompt, const std::vector<TCustomTreeObject*>& selection,
                 TSimulationObject* simulation, const QString& caption,
                 TTextTreeObject* (TSimulationObject::*node)() const)
{
    if (!simulation)
        return;
    // `simulation` supplies only the initial text. If the dialog is filled from A while B and C
    // are selected, B and C change and A does not.
    const std::optional<QString> text = prompt.EditText(caption, (simulation->*node)()->GetText());
    if (!text)
        return;
    for (TSimulationObject* s : SelectedSimulations(selection)) {
        TTextTreeObject* year = (s->*node)();
        // The text goes in as typed, with no parsing or range check at this point. The node is
        // also given a check box and ticked, whatever its state was before.
        year->SetText(*text);
        year->SetCheckState(kCheckStateChecked);
        year->SetCheckType(kCheckTypeCheckBox);
    }
}
} // namespace

void TProjectEdits::SetStartYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                      TSimulationObject* simulation)
{
    SetYearText(m_project.Prompt(), selection, simulation, QStringLiteral("Set Start Year"),
                &TSimulationObject::GetStartYearNode);
}

void TProjectEdits::SetEndYearOfSelectedSimulations(const std::vector<TCustomTreeObject*>& selection,
                                                    TSimulationObject* simulation)
{
    SetYearText(m_project.Prompt(), selection, simulation, QStringLiteral("Set End Year"),
                &TSimulationObject::GetEndYearNode);
}

void TProjectEdits::SetEvaporationSourceOfSelectedSimulations(
    const std::vector<TCustomTreeObject*>& selection, int choice)
{
    // The choice is passed on as an index without a range check here, so callers must supply one
    // that fits the node's options.
    for (TSimulationObject* s : SelectedSimulations(selection))
        s->GetEvaporationSourceNode()->SetSelectedIndex(choice);
}

void TProjectEdits::SetPanEvapMultiplierOfSelectedSimulations(
    const std::vector<TCustomTreeObject*>& selection, TSimulationObject* simulation)
{
    if (!simulation)
        return;
    const std::optional<QString> text = m_project.Prompt().EditText(
        QStringLiteral("Set Pan Evap Multiplier"), simulation->GetPanEvapMultiplierNode()->GetColumnText(1));
    if (!text)
        return;
    // Text that does not parse as a number becomes 1.0, a multiplier that leaves values unchanged.
    // Parsing happens once, so every selected simulation gets the same value.
    const double value = ParseDouble(*text).value_or(1.0);
    for (TSimulationObject* s : SelectedSimulations(selection))
        s->GetPanEvapMultiplierNode()->SetValue(value);
}

// ---- Deleting --------------------------------------------------------------------------------------

bool TProjectEdits::DeleteSelectedFolders(const std::vector<TCustomTreeObject*>& selection)
{
    // Both lists are built before anything is deleted, because the selection itself holds pointers
    // that dangle as soon as the deletes begin.
    std::vector<TSimulationObject*> simulations = SelectedSimulations(selection);
    std::vector<TSimulationFolderTreeObject*> folders;
    for (TCustomTreeObject* item : selection)
        if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(item))
            folders.push_back(folder);
    if (!simulations.empty() || !folders.empty()) {
        // Quiescing comes before the first delete, as an engine may still be reading the objects.
        // A refusal leaves the selection and the tree as they were.
        if (!m_own.QuiesceEngines())
            return false;
        if (m_project.GetServices())
            m_project.GetServices()->ClearOutputSelections();
        // Must be constructed before the first delete and live until the last, since it spans the
        // removals to keep the remaining simulations' identifiers. Its block closes before the
        // output is updated below.
        TSimulationIdentifierKeeper keeper(m_simulations, m_project.GetSimulationsFolder());
        // A selected simulation inside a selected folder goes before its
        // folder; deleting an object removes it from its parent's children.
        for (TSimulationObject* simulation : simulations)
            delete simulation;
        // The loop runs by index because later entries may be set to null on the way. With A, B
        // inside A, and C selected, deleting A clears B's entry; the next turn skips it and C
        // follows. This relies on tree order, which puts a folder before those inside it.
        for (std::size_t i = 0; i < folders.size(); ++i) {
            TSimulationFolderTreeObject* folder = folders[i];
            if (!folder)
                continue;
            // The count is taken after the selected simulations have gone: a folder whose only
            // contents were selected is empty by now and is deleted without a question. Declining
            // keeps this folder but not those simulations, and a selected folder inside it is
            // still handled in its own turn.
            if (folder->GetChildCount() > 0 &&
                !m_project.Prompt().AskYesNo(QStringLiteral("Area you sure you want to delete the folder ") +
                                             folder->GetColumnText(0) + QStringLiteral(" and its contents?")))
                continue;
            // Selected folders inside this one go with it.
            for (std::size_t j = i + 1; j < folders.size(); ++j)
                if (folders[j] && IsInside(folders[j], folder))
                    folders[j] = nullptr;
            // The nested entries are cleared before this delete, since IsInside follows parent
            // pointers that would no longer be valid afterwards.
            delete folder;
        }
    }
    if (m_project.GetServices())
        m_project.GetServices()->UpdateOutput();
    return true;
}

bool TProjectEdits::DeleteElement(TCustomTreeObject* object)
{
    try {
        if (!object)
            return false;
        // Finds the project folder that holds the object as a direct child. It stays null for a
        // simulation nested in a simulation folder, which is why such items are recognised by type
        // below.
        TDataContainerTreeObject* folder = nullptr;
        for (int i = 0; i < kProjectFolderCount; ++i)
            if (TDataContainerTreeObject* f = m_project.GetFolder(static_cast<TProjectFolder>(i));
                f && f->IndexOfChild(object) >= 0)
                folder = f;
        const bool simulationItem =
            dynamic_cast<TSimulationObject*>(object) || dynamic_cast<TSimulationFolderTreeObject*>(object);
        // Maps are refused, as is anything that is neither a direct child of a project folder nor
        // a simulation item, such as a parameter node within a template.
        const bool deletable = (folder && folder != m_project.GetMapsFolder()) || simulationItem;
        if (!deletable)
            return false;
        if (!m_own.QuiesceEngines())
            return false;
        if (m_project.GetServices())
            m_project.GetServices()->ClearOutputSelections();
        {
            // Unlinking precedes the removal so that no simulation is left pointing at a deleted
            // template. The inner block ends the keeper's life before the output is updated.
            TSimulationIdentifierKeeper keeper(m_simulations, m_project.GetSimulationsFolder());
            if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(object))
                m_project.UnlinkTemplateFromSimulations(dataTemplate);
            if (folder)
                folder->RemoveData(object);
            else
                delete object; // a simulation or folder inside a simulation folder
        }
        if (m_project.GetServices())
            m_project.GetServices()->UpdateOutput();
        return true;
    } catch (...) {
        ReportErrorThrough(m_project.GetServices(), kUnit, kClass, QStringLiteral("DeleteElement"),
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
    // Recursion follows the source's folders, creating each inner folder before descending into
    // it. When the library makes no object for a child, that child, with its whole subtree for a
    // folder, is left out and its siblings are still copied.
    target->SetName(source->GetName());
    for (TCustomTreeObject* child : source->GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child)) {
            if (TSimulationObject* copy = project.GetTemplateLibrary().AddSimulationTo(target)) {
                copy->Assign(simulation);
                copy->SetIndex(project.GetUnusedSimulationID());
            }
        } else if (auto* folder = dynamic_cast<TSimulationFolderTreeObject*>(child)) {
            if (auto* inner = dynamic_cast<TSimulationFolderTreeObject*>(
                    project.GetTemplateLibrary().AddSimulationFolderObject(target)))
                CopyFolder(project, inner, folder);
        }
    }
}
} // namespace

TCustomContainerTreeObject* TProjectEdits::DuplicateSimulationFolder(TCustomContainerTreeObject* folder)
{
    // The copy is placed directly in the Simulations folder, even when the source is nested.
    // Growing the copy therefore does not alter the child lists that CopyFolder is walking.
    auto* source = dynamic_cast<TSimulationFolderTreeObject*>(folder);
    if (!source)
        return nullptr;
    auto* copy = dynamic_cast<TSimulationFolderTreeObject*>(
        m_templates.AddSimulationFolderObject(m_project.GetSimulationsFolder()));
    if (!copy)
        return nullptr;
    m_project.RebuildSimulationList();
    CopyFolder(m_project, copy, source);
    if (m_project.GetServices())
        m_project.GetServices()->UpdateInputParameterForm();
    return copy;
}

TCustomDataTemplate* TProjectEdits::DuplicateTemplate(TCustomDataTemplate* source)
{
    if (!source)
        return nullptr;
    auto* folder = dynamic_cast<TDataContainerTreeObject*>(source->GetParent());
    if (!folder)
        return nullptr;
    // Stays null when the crop folder's source matches no vegetation model, or when another folder
    // has no creation callback; the method then returns null and nothing is added.
    TCustomDataTemplate* copy = nullptr;
    if (folder == m_project.GetCropTemplatesFolder()) {
        // A vegetation template is copied into a template of its own class.
        if (const TVegetationModelRow* model = VegetationModelOf(source))
            copy = dynamic_cast<TCustomDataTemplate*>(model->make(&m_project, folder));
    } else if (folder->OnCreateObject) {
        copy = dynamic_cast<TCustomDataTemplate*>(folder->OnCreateObject(folder));
    }
    if (!copy)
        return nullptr;
    // Name and file name are set after Assign so that the source's values cannot end up in the
    // copy. With an empty file name the copy is not tied to the source's file.
    copy->Assign(source);
    copy->SetName(QStringLiteral("Copy of ") + source->GetName());
    copy->SetFileName(QString());
    if (m_project.GetServices())
        m_project.GetServices()->UpdateInputParameterForm();
    return copy;
}

// ---- Sensitivity set-up -------------------------------------------------------------------------------

namespace {
void AddSensitivityParameters(TCustomDataTemplate* dataTemplate, TCustomContainerTreeObject* node,
                              std::vector<std::unique_ptr<TSenAnalParameter>>& list)
{
    // A child without a descriptor, or with sensitivity switched off, is skipped together with
    // everything below it: an enabled parameter under a disabled container is not listed.
    for (TCustomTreeObject* child : node->GetChildList()) {
        auto* parameter = dynamic_cast<TCustomFormatTreeObject*>(child);
        const TCustomToolbox* descriptor = parameter ? parameter->GetToolbox() : nullptr;
        if (!descriptor || !descriptor->GetSensitivityEnabled())
            continue;
        // The first matching cast decides. A vector of three elements gives three entries with
        // indexes 0, 1 and 2, an empty one gives none, a single value gives one entry with index
        // 0, and other containers are searched recursively.
        if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(child)) {
            for (int i = 0; i < vector->GetCount(); ++i)
                list.push_back(
                    std::make_unique<TSenAnalParameter>(TSenAnalParameter{i, dataTemplate, parameter}));
        } else if (dynamic_cast<TOptValueTreeObject<double>*>(child)) {
            list.push_back(
                std::make_unique<TSenAnalParameter>(TSenAnalParameter{0, dataTemplate, parameter}));
        } else if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(child)) {
            AddSensitivityParameters(dataTemplate, container, list);
        }
    }
}
} // namespace

void TProjectEdits::ListSensitivityParameters(TCustomTreeObject* object,
                                              std::vector<std::unique_ptr<TSenAnalParameter>>& list) const
{
    // An object that is not a simulation returns before the clear, leaving the caller's list as it
    // was.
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

void TProjectEdits::AddNewSensitivityAnalysis()
{
    try {
        const TSensitivitySetupDialogCreator create =
            CreatorsOf(m_project.GetServices()).sensitivitySetupDialog;
        // The dialog comes from a creator supplied through the services; without one the command
        // ends quietly.
        if (!create)
            return;
        std::unique_ptr<ISensitivitySetupDialog> dialog = create();
        if (!dialog)
            return;
        // The callbacks capture this object and are set before Execute, which may call them while
        // the dialog is open. The analysis is made in the project's folder, so it outlives the
        // dialog.
        dialog->CreateAnalysis = [this] {
            return m_templates.AddTemplateObject(m_project.GetSensitivityAnalysesFolder());
        };
        dialog->ListParameters = [this](int, TCustomTreeObject* simulation,
                                        std::vector<std::unique_ptr<TSenAnalParameter>>& list) {
            ListSensitivityParameters(simulation, list);
        };
        // Only simulations that report themselves ready are offered, and the list is rebuilt from
        // the project at each call.
        dialog->ListSimulations = [this](int, std::vector<TSimulationObject*>& list) {
            list.clear();
            for (TSimulationObject* s : m_project.GetSimulationList())
                if (s->GetReadyToSimulate())
                    list.push_back(s);
        };
        dialog->ListOutputs = [this](int, std::vector<const TCustomToolbox*>& list) {
            list.clear();
            if (TVeldranInputModule* registry = m_project.GetParameterDescriptors())
                for (const TOutputParameterToolbox* output : registry->GetCustomAnalysisOutputs())
                    list.push_back(output);
        };
        dialog->OutputIndexList = [this] {
            std::vector<TCustomToolbox*> list;
            if (TVeldranInputModule* registry = m_project.GetParameterDescriptors())
                for (TOutputParameterToolbox* output : registry->GetSensitivityOutputs())
                    list.push_back(output);
            return list;
        };
        dialog->SetSetupRecord(m_file.GetLastSensitivitySetup());
        dialog->AddObjectiveFunction(QStringLiteral("Simulation"), 0);
        dialog->SetIniFileName(m_project.GetSettingsFilePath());
        // Cancelling, or accepting without an analysis object, ends here or just below: nothing is
        // started and no change is notified.
        if (!dialog->Execute())
            return;
        TCustomContainerTreeObject* analysis = dialog->GetSensitivityAnalysisObject();
        if (!analysis)
            return;
        // Without services the analysis is still named and the change notified, but it is not
        // started.
        if (m_project.GetServices()) {
            m_project.GetServices()->UpdateInputParameterForm();
            m_project.GetServices()->StartSensitivityAnalysis(analysis);
        }
        if (auto* entry = dynamic_cast<ISensitivityAnalysisEntry*>(analysis))
            entry->SetObjectiveFunctionName(dialog->GetObjectiveFunctionText());
        m_project.NotifyProjectChanged();
    } catch (...) {
        ReportSeriousErrorThrough(m_project.GetServices(), kUnit, kClass, QStringLiteral("AddNewSensitivityAnalysis"));
    }
}

} // namespace qy
