/*
 * Finds, creates, loads, saves and removes the entries of the project's category folders. Files to
 * be opened pass from LoadDataTemplate through AddFileToFolder to the factory callback set on the
 * folder, while the FindOrAdd methods first look for an entry that already stands for the same
 * path. A category folder may be missing, and the methods then return null, zero or simply do
 * nothing. Moving and removing entries happens under a TIdentifierKeeper, and the forms are
 * refreshed through m_services, which may be null, after that keeper has gone out of scope.
 */
#include "QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "data/DataFileTreeObject.h"
#include "project/QuillabyProjectTexts.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace qy {

using project_texts::kAddTemplateMessage;
using project_texts::kClass;

// ---- Templates ------------------------------------------------------------------------------

TTimeSeriesDataTemplate* TQuillabyProject::GetClimateDataTemplate(int index) const
{
    // A missing folder and a child of another type both give null, so the result needs a test even
    // for an index below GetClimateDataCount().
    return GetClimateDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(GetClimateDataFolder()->GetChild(index))
               : nullptr;
}

TTimeSeriesDataTemplate* TQuillabyProject::GetImportedDataTemplate(int index) const
{
    return GetImportedDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(GetImportedDataFolder()->GetChild(index))
               : nullptr;
}

int TQuillabyProject::GetClimateDataCount() const
{
    return GetClimateDataFolder() ? GetClimateDataFolder()->GetChildCount() : 0;
}

// Counts children of any type, so it can exceed the number of indexes for which
// GetImportedDataTemplate returns an object.
int TQuillabyProject::GetImportedDataCount() const
{
    return GetImportedDataFolder() ? GetImportedDataFolder()->GetChildCount() : 0;
}

// Returns the first file entry whose path equals the given one, or null. Both sides go through the
// same normalisation, so "C:/Data/x/../A.p51" and "c:/data/a.p51" compare equal.
TCustomContainerTreeObject* TQuillabyProject::FindTemplateByFileName(TDataContainerTreeObject* folder,
                                                                     const QString& path) const
{
    if (!folder)
        return nullptr;
    // Paths are compared as this system opens them, letter case ignored.
    auto comparable = [](const QString& p) { return QDir::cleanPath(NativeFilePath(p)).toLower(); };
    const QString sought = comparable(path);
    for (TCustomTreeObject* child : folder->GetChildList()) {
        auto* file = dynamic_cast<TFileTreeObject*>(child);
        // The entry's own name is resolved against the program directory and its macro before
        // comparing. The sought path gets no such treatment, so callers have to pass it already
        // absolute.
        if (file && comparable(GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(),
                                                   file->GetFileName())) == sought)
            return file;
    }
    return nullptr;
}

// Reuses the climate entry for this path or makes one. An entry with the same path but another
// type does not count as found. Any exception is reported here and turned into null, so callers
// test the result instead of catching.
TCustomDataTemplate* TQuillabyProject::FindOrAddClimateTemplate(const QString& path)
{
    if (auto* found =
            dynamic_cast<TTimeSeriesDataTemplate*>(FindTemplateByFileName(GetClimateDataFolder(), path)))
        return found;
    try {
        auto* climate = new TTimeSeriesDataTemplate(this, GetClimateDataFolder());
        climate->SetDataFilePath(path);
        return climate;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomDataTemplate* TQuillabyProject::FindOrAddSoilTemplate(const QString& path)
{
    if (auto* found =
            dynamic_cast<TSoilDataTemplate*>(FindTemplateByFileName(GetSoilTemplatesFolder(), path)))
        return found;
    try {
        auto* soil = new TSoilDataTemplate(this, GetSoilTemplatesFolder());
        // FindTemplateByFileName matches on the file name, so setting it here lets a later call
        // with the same path find this entry instead of adding a second one.
        soil->SetFileName(path);
        soil->LoadXMLTemplate(path);
        return soil;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

// Makes an empty, named entry. The cropModel argument matters only for the crop folder, where 1, 2
// and 3 choose the class and any other number makes nothing; other folders use their
// OnCreateObject callback. Null therefore means no folder, no callback, an unknown crop model or a
// callback that made nothing.
TCustomContainerTreeObject* TQuillabyProject::AddNewTemplate(TDataContainerTreeObject* folder, int cropModel)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    if (folder == GetCropTemplatesFolder()) {
        if (cropModel == 1) {
            entry = new TLAIVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New LAI Veg Template"));
        } else if (cropModel == 2) {
            entry = new TCoverVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New Cover Veg Template"));
        } else if (cropModel == 3) {
            entry = new TCropFactorVegDataTemplate(this, folder);
            entry->SetName(QStringLiteral("New Crop Factor Veg Template"));
        }
    } else if (folder->OnCreateObject) {
        entry = folder->OnCreateObject(folder);
        if (entry)
            entry->SetName(QStringLiteral("New ") + folder->GetCategoryName());
    }
    // Runs even when no entry was made; only a missing folder returns before it.
    if (m_services)
        m_services->UpdateInputParameterForm();
    return entry;
}

TCustomContainerTreeObject* TQuillabyProject::AddFileToFolder(const QString& path,
                                                              TDataContainerTreeObject* folder)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    // OnCreateObject wins when both callbacks are set. The file callback gets an empty XML node
    // because the entry comes from a path and not from a project file's element.
    if (folder->OnCreateObject)
        entry = folder->OnCreateObject(folder);
    else if (folder->OnCreateFileObject)
        entry = folder->OnCreateFileObject(folder, path, pugi::xml_node());
    // The cast gives null for a null entry as well as for one that is not a data template, so this
    // one test covers both; such an entry is returned without being opened here.
    if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
        dataTemplate->OpenTemplateFile(path);
    return entry;
}

// Adds one entry for each acceptable file and returns those made. An exception ends the loop: the
// files after it are not tried, but the entries made before it are still returned and the form is
// still refreshed.
std::vector<TCustomContainerTreeObject*> TQuillabyProject::LoadDataTemplate(TDataContainerTreeObject* folder,
                                                                            const QStringList& files)
{
    std::vector<TCustomContainerTreeObject*> made;
    if (!folder || files.isEmpty())
        return made;
    try {
        // The folder remembers the directory of the first file, even if that file is then refused
        // by the extension test.
        folder->SetLastSourcePath(GetAbsoluteFilePath(GetProgramDirectory(), GetProgramDirectoryMacro(),
                                                      QFileInfo(files.first()).absolutePath()));
        for (const QString& file : files) {
            if (folder == GetClimateDataFolder()) {
                // Only the last suffix counts, in lower case: "Site.P51" gives ".p51" and is
                // loaded, while "site.p51.bak" gives ".bak" and is skipped with a message. The
                // files after it are still handled.
                const QString extension = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
                if (extension != QLatin1String(".p51") && extension != QLatin1String(".txt")) {
                    Notifier().ShowMessage(
                        TMessageKind::Information,
                        file + QStringLiteral(" is not a TALO climate file and wont be loaded."));
                    continue;
                }
            }
            if (TCustomContainerTreeObject* entry = AddFileToFolder(file, folder))
                made.push_back(entry);
        }
    } catch (...) {
        ReportError(
            QStringLiteral("TQuillabyProject"), kClass, QStringLiteral("LoadDataTemplate"),
            QStringLiteral("There was an error adding an input datafile object to the project while "
                           "extracting XML information. \nThis error has occurred in the Quillaby project "
                           "module."));
    }
    if (m_services)
        m_services->UpdateInputParameterForm();
    return made;
}

void TQuillabyProject::RemoveTemplates(TDataContainerTreeObject* folder,
                                       const std::vector<TCustomTreeObject*>& chosen)
{
    if (!folder)
        return;
    // An engine may be reading what is removed.
    if (!QuiesceEngines())
        return;
    {
        // The inner block destroys the keeper before the forms are refreshed below, so they are
        // not updated while it is still active.
        TIdentifierKeeper keeper(*this);
        for (TCustomTreeObject* entry : chosen) {
            // Entries that are not children of this folder are passed over, which also keeps the
            // loop from going further with one that has already left it.
            if (folder->IndexOfChild(entry) < 0)
                continue;
            // Simulations have to let go of a template while it still exists, so unlinking comes
            // before RemoveData.
            if (folder != GetSimulationsFolder())
                if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
                    UnlinkTemplateFromSimulations(dataTemplate);
            folder->RemoveData(entry);
        }
    }
    if (m_services) {
        m_services->UpdateInputParameterForm();
        m_services->UpdateOutput();
    }
}

TCustomContainerTreeObject* TQuillabyProject::AddNewSimulationFolder()
{
    TCustomContainerTreeObject* folder = AddSimulationFolderObject(GetSimulationsFolder());
    if (folder)
        folder->SetName(QStringLiteral("New Folder"));
    return folder;
}

// Makes the folder first and then moves the selection into it. An empty selection still leaves a
// new empty folder in the project, and null means that the folder could not be made and nothing
// was moved.
TCustomContainerTreeObject*
TQuillabyProject::MoveSimulationsToNewFolder(const std::vector<TCustomTreeObject*>& selection)
{
    TCustomContainerTreeObject* folder = AddNewSimulationFolder();
    if (!folder)
        return nullptr;
    {
        // Leaving a parent renumbers the children that stay, and joining the
        // new folder numbers the item by its place.
        TIdentifierKeeper keeper(*this);
        for (TCustomTreeObject* item : selection) {
            // The new folder may itself be in the selection and must not become its own child.
            if (!item || item == folder)
                continue;
            // The item leaves its old parent before joining the new folder, so that it is not
            // listed under two parents at once.
            if (TCustomContainerTreeObject* parent = item->GetParent())
                parent->RemoveChild(item);
            folder->AddChild(item);
        }
    }
    if (m_services) {
        m_services->UpdateInputParameterForm();
        m_services->UpdateOutput();
    }
    return folder;
}

void TQuillabyProject::AddFolderToSimulations(TCustomContainerTreeObject* folder)
{
    if (folder && GetSimulationsFolder())
        GetSimulationsFolder()->AddChild(folder);
}

// Rebuilds each folder's extra items from the data file nodes of its time series templates. The
// lists hold plain pointers to those nodes, so this has to run again after templates are added or
// removed. Clearing first makes repeated calls give the same list.
void TQuillabyProject::RefreshSeriesSourceLists()
{
    for (TDataContainerTreeObject* folder : {GetClimateDataFolder(), GetImportedDataFolder()}) {
        if (!folder)
            continue;
        std::vector<TCustomTreeObject*>& items = folder->GetExtraItems();
        items.clear();
        for (TCustomTreeObject* child : folder->GetChildList())
            if (auto* dataTemplate = dynamic_cast<TTimeSeriesDataTemplate*>(child))
                if (TCustomTreeObject* node = dataTemplate->GetDataFileNode())
                    items.push_back(node);
    }
}

// Goes through the folders in the order of this table, which is also the order of the questions.
// An answer of All saves the current template and each modified one after it without asking: with
// three modified templates answered No and then All, the first stays unsaved and the other two are
// saved.
void TQuillabyProject::SaveModifiedTemplates()
{
    const TProjectFolder order[] = {
        TProjectFolder::SoilTemplates,         TProjectFolder::CropTemplates,
        TProjectFolder::TillageTemplates,      TProjectFolder::IrrigationTemplates,
        TProjectFolder::PesticideTemplates,    TProjectFolder::PhosphorusTemplates,
        TProjectFolder::NitratesTemplates,     TProjectFolder::SolutesTemplates,
        TProjectFolder::ModelOptions,          TProjectFolder::RingTankTemplates,
        TProjectFolder::ClimateChangeScenario, TProjectFolder::Simulations,
    };
    bool saveAll = false;
    for (TProjectFolder kind : order) {
        TDataContainerTreeObject* folder = GetFolder(kind);
        if (!folder)
            continue;
        // Loops over a copy of the child list, so a change to the list during a prompt or a save
        // cannot invalidate the iteration.
        for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(folder->GetChildList())) {
            auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
            if (!dataTemplate || !dataTemplate->GetModified())
                continue;
            if (saveAll) {
                dataTemplate->SaveTemplate(false);
                continue;
            }
            const TSaveAnswer answer = ProjectPrompt().AskSaveModifiedTemplate(
                dataTemplate->GetName() + QStringLiteral("(") + dataTemplate->GetFileName() +
                QStringLiteral(") has been modifed.\nDo you wish to save this template?"));
            if (answer == TSaveAnswer::All)
                saveAll = true;
            // All reaches this line too, so the template that was asked about is saved along with
            // the later ones.
            if (answer != TSaveAnswer::No)
                dataTemplate->SaveTemplate(false);
        }
    }
}

// Counts direct children only: a simulation folder adds 1, however many simulations it holds.
int TQuillabyProject::GetTotalEntryCount() const
{
    int n = 0;
    for (TDataContainerTreeObject* folder : m_folders)
        if (folder)
            n += folder->GetChildCount();
    return n;
}

// Empties the category folders but leaves the folders themselves in the project. The loop runs
// over a copy of the child list, so it does not depend on that list staying unchanged meanwhile.
void TQuillabyProject::CloseProject(IProgressSteps* progress)
{
    for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(GetChildList()))
        if (auto* folder = dynamic_cast<TDataContainerTreeObject*>(child))
            folder->DeleteChildren(progress);
}

} // namespace qy
