/*
 * Makes, finds, loads, saves and removes the entries of a project's folders. Loading runs from the
 * dialog overload of LoadDataTemplate to the one with a file list, then through AddFileToFolder to
 * the folder's own creation callback, which yields the entry that opens the file. The factories
 * catch their exceptions and pass them to ReportFactoryError, so a caller sees a null entry and a
 * flag that stays set until it is reset. Changes to the tree that could renumber simulations run
 * inside a TSimulationIdentifierKeeper block, and the views are refreshed after that block has
 * closed.
 */
#include "ProjectTemplateLibrary.h"

#include "project/QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/FileTreeObject.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "core/XmlFile.h"
#include "data/DataFileTreeObject.h"
#include "project/ElementKeeperTreeObject.h"
#include "project/ProjectTemplateCommands.h"
#include "project/QuillabyProjectTexts.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TillageDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace qy {

using project_texts::kAddTemplateMessage;
using project_texts::kClass;
using project_texts::kUnit;

namespace {
// A missing or unreadable attribute gives 0, which callers cannot tell from a stored 0.
int IntegerAttribute(const pugi::xml_node& element, const char* name)
{
    return ParseInteger(ReadXMLAttribute(element, name)).value_or(0);
}

// Only element nodes count. Text and comments between them are passed over, so they cannot upset
// the test for a single child in VegetationModelNumber.
int ElementCount(const pugi::xml_node& element)
{
    int n = 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            ++n;
    return n;
}
} // namespace

// A non-empty path settles the answer alone: the project element is not consulted even when the
// file is missing or cannot be parsed. Such failures give 0, which is also the number of a real
// model, so the caller still gets an entry.
int VegetationModelNumber(const QString& expandedPath, const pugi::xml_node& element)
{
    if (!expandedPath.isEmpty()) {
        const QString native = NativeFilePath(expandedPath);
        if (!QFileInfo(native).isFile())
            return 0;
        pugi::xml_document document;
        if (!LoadXmlFile(document, native))
            return 0;
        const pugi::xml_node vegetation = document.document_element().child("VegetationType");
        const pugi::xml_node modelType = vegetation.child("ModelType");
        // An index that is present wins over the two count elements, even when its text is not a
        // number and reads as 0. With index="2" the result is 2, whatever else the file holds.
        if (modelType && modelType.attribute("index"))
            return IntegerAttribute(modelType, "index");
        // Without an index, the presence of a Count decides and its value is not read, so a Count
        // of "0" is enough. The matrix is tested first: a file with both elements gives 1.
        if (!ReadXMLAttribute(vegetation.child("CropFactorMatrix"), "Count").isEmpty())
            return 1;
        if (!ReadXMLAttribute(vegetation.child("UseDefinedCropFactors"), "Count").isEmpty())
            return 2;
        return 0;
    }
    // The element must hold exactly one child element. With ModelType index="1" alone the result
    // is 1; with a second element beside it the result is 0.
    if (element && ElementCount(element) == 1) {
        const std::optional<long long> index =
            ParseInteger(ReadXMLAttribute(element.child("ModelType"), "index"));
        return index ? static_cast<int>(*index) : 0;
    }
    return 0;
}

// ---- Entry factories ------------------------------------------------------------------------

void TProjectTemplateLibrary::ReportFactoryError(const QString& function, const QString& message)
{
    // The flag is set before the report goes out and is not cleared by later successes, so one
    // query after many factory calls still tells of an early loss.
    m_entryLost = true;
    ReportErrorThrough(m_project.GetServices(), kUnit, kClass, function, message);
}

// The special folders are tested first, then the kind table, then the Simulations folder; what is
// left gets a placeholder keeper. The entry belongs to the folder it is given, so the caller must
// not delete it.
TCustomContainerTreeObject* TProjectTemplateLibrary::AddTemplateObject(TDataContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        if (folder == m_project.GetSensitivityAnalysesFolder()) {
            // The two absences differ: without a creator the folder gets a placeholder keeper, but
            // with a creator and no sensitivity manager it gets no entry at all.
            if (const TProjectEntryCreator create = CreatorsOf(m_project.GetServices()).sensitivityAnalysis)
                return m_project.GetServices() && m_project.GetServices()->HasSensitivityManager()
                           ? create(folder)
                           : nullptr;
            return new TElementKeeperTreeObject(folder);
        }
        if (folder == m_project.GetBatchConfigurationsFolder()) {
            // No format has been chosen on this path, so -1 goes where CreateBatchConfiguration
            // passes the user's code. Without a creator a keeper takes the entry's place, and
            // GetBatchConfiguration later tells it apart by its class.
            if (const TBatchConfigurationCreator create =
                    CreatorsOf(m_project.GetServices()).batchConfiguration)
                return create(folder, m_project.GetParameterDescriptors(), -1);
            return new TElementKeeperTreeObject(folder);
        }
        // The folder is recognised by its pointer, not by its name. A matching row ends the search
        // even when it has no factory: the result is then null, not a keeper.
        for (const TTemplateKindRow& row : TemplateKinds())
            if (m_project.GetFolder(row.folder) == folder)
                return row.factory ? row.factory(&m_project, folder) : nullptr;
        if (folder == m_project.GetSimulationsFolder())
            return AddSimulationTo(folder);
        // The kinds whose templates are not part of the program yet.
        return new TElementKeeperTreeObject(folder);
    } catch (...) {
        // The exception stops here, so one bad entry does not break off the reading of the whole
        // project.
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TProjectTemplateLibrary::AddTemplateObject(TDataContainerTreeObject* folder,
                                                                       const QString& path,
                                                                       pugi::xml_node element)
{
    try {
        if (!folder)
            return nullptr;
        // An empty path is passed on empty, because VegetationModelNumber takes that as the sign
        // to read the project element instead.
        const QString expanded = path.isEmpty()
                                     ? QString()
                                     : GetAbsoluteFilePath(m_project.GetProgramDirectory(),
                                                           m_project.GetProgramDirectoryMacro(), path);
        // A number without a row gives null quietly: nothing is reported and the entry does not
        // count as lost.
        const TVegetationModelRow* model = VegetationModelOfIndex(VegetationModelNumber(expanded, element));
        return model ? model->make(&m_project, folder) : nullptr;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TSimulationObject* TProjectTemplateLibrary::AddSimulationTo(TCustomContainerTreeObject* container)
{
    try {
        if (!container)
            return nullptr;
        // The container takes ownership through the unique_ptr, and the returned pointer is only
        // borrowed. The simulation has to join the tree before its list number is asked for, since
        // that number is its position among all simulations.
        auto* simulation = container->AddChild(std::make_unique<TSimulationObject>(&m_project, container));
        simulation->SetID(m_project.GetSimulationListNumber(simulation));
        return simulation;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject*
TProjectTemplateLibrary::AddSimulationFolderObject(TCustomContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        return new TSimulationFolderTreeObject(&m_project, folder);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddSimulationFolderObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomContainerTreeObject* TProjectTemplateLibrary::AddMapObject(TDataContainerTreeObject* folder)
{
    try {
        if (!folder)
            return nullptr;
        return new TMapTreeObject(folder, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    } catch (...) {
        ReportFactoryError(
            QStringLiteral("AddMapObject"),
            QStringLiteral("There was an error adding a map object to the project while extracting "
                           "XML information. \nThis error has occurred in the Quillaby project "
                           "module."));
        return nullptr;
    }
}

TCustomContainerTreeObject* TProjectTemplateLibrary::GetBatchConfiguration(int index) const
{
    TDataContainerTreeObject* folder = m_project.GetBatchConfigurationsFolder();
    if (!folder)
        return nullptr;
    auto* child = dynamic_cast<TCustomContainerTreeObject*>(folder->GetChild(index));
    // A keeper only fills the place of a configuration, so it is answered with null as a missing
    // child is.
    if (!child || dynamic_cast<TElementKeeperTreeObject*>(child))
        return nullptr;
    return child;
}

// Unlike AddTemplateObject, this makes no keeper when the batch creator is absent. The code is
// passed on unchanged; the cancel code is turned away earlier, in AddNewBatchConfiguration.
TCustomContainerTreeObject* TProjectTemplateLibrary::CreateBatchConfiguration(int code)
{
    // The batch subsystem's creator applies the preset of the code.
    try {
        const TBatchConfigurationCreator create = CreatorsOf(m_project.GetServices()).batchConfiguration;
        if (!create || !m_project.GetBatchConfigurationsFolder())
            return nullptr;
        return create(m_project.GetBatchConfigurationsFolder(), m_project.GetParameterDescriptors(), code);
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

// ---- Templates ------------------------------------------------------------------------------

TTimeSeriesDataTemplate* TProjectTemplateLibrary::GetClimateDataTemplate(int index) const
{
    // The index counts all children of the folder, as GetClimateDataCount does, so an index below
    // that count still gives null when the child is of another class.
    return m_project.GetClimateDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(m_project.GetClimateDataFolder()->GetChild(index))
               : nullptr;
}

TTimeSeriesDataTemplate* TProjectTemplateLibrary::GetImportedDataTemplate(int index) const
{
    return m_project.GetImportedDataFolder()
               ? dynamic_cast<TTimeSeriesDataTemplate*>(m_project.GetImportedDataFolder()->GetChild(index))
               : nullptr;
}

int TProjectTemplateLibrary::GetClimateDataCount() const
{
    return m_project.GetClimateDataFolder() ? m_project.GetClimateDataFolder()->GetChildCount() : 0;
}

int TProjectTemplateLibrary::GetImportedDataCount() const
{
    return m_project.GetImportedDataFolder() ? m_project.GetImportedDataFolder()->GetChildCount() : 0;
}

// Only the children's file names are expanded to absolute paths, not the path sought, so callers
// should pass an absolute one. Both sides are then cleaned and lowered: "C:/Data/./Soil.xml"
// matches "c:/data/soil.xml".
TCustomContainerTreeObject* TProjectTemplateLibrary::FindTemplateByFileName(TDataContainerTreeObject* folder,
                                                                            const QString& path) const
{
    if (!folder)
        return nullptr;
    // Paths are compared as this system opens them, letter case ignored.
    auto comparable = [](const QString& p) { return QDir::cleanPath(NativeFilePath(p)).toLower(); };
    const QString sought = comparable(path);
    for (TCustomTreeObject* child : folder->GetChildList()) {
        // Children that are not file objects have no name to compare and are passed over.
        auto* file = dynamic_cast<TFileTreeObject*>(child);
        if (file && comparable(GetAbsoluteFilePath(m_project.GetProgramDirectory(),
                                                   m_project.GetProgramDirectoryMacro(),
                                                   file->GetFileName())) == sought)
            return file;
    }
    return nullptr;
}

TCustomDataTemplate* TProjectTemplateLibrary::FindOrAddClimateTemplate(const QString& path)
{
    // A match of another class counts as not found, and a new time series template is then added
    // for the same file.
    if (auto* found = dynamic_cast<TTimeSeriesDataTemplate*>(
            FindTemplateByFileName(m_project.GetClimateDataFolder(), path)))
        return found;
    try {
        TDataContainerTreeObject* folder = m_project.GetClimateDataFolder();
        if (!folder)
            return nullptr;
        auto* climate = folder->AddChild(std::make_unique<TTimeSeriesDataTemplate>(&m_project, folder));
        climate->SetDataFilePath(path);
        return climate;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

// The search covers the soil folder alone. A repeated call with the same path returns the first
// entry as it stands and does not read the file again, so changes made to it in memory are kept.
TCustomDataTemplate* TProjectTemplateLibrary::FindOrAddSoilTemplate(const QString& path)
{
    if (auto* found = dynamic_cast<TSoilDataTemplate*>(
            FindTemplateByFileName(m_project.GetSoilTemplatesFolder(), path)))
        return found;
    try {
        TDataContainerTreeObject* folder = m_project.GetSoilTemplatesFolder();
        if (!folder)
            return nullptr;
        auto* soil = folder->AddChild(std::make_unique<TSoilDataTemplate>(&m_project, folder));
        // The file name is what later searches compare, so it is set as well as passed to the
        // load. A soil template is read at once, whereas the climate and imported data templates
        // here are only given their path.
        soil->SetFileName(path);
        soil->LoadXMLTemplate(path);
        return soil;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"), kAddTemplateMessage);
        return nullptr;
    }
}

TCustomDataTemplate* TProjectTemplateLibrary::FindOrAddImportedDataTemplate(const QString& path)
{
    // Only the imported data folder is searched, so a file already present as climate data gets a
    // second, separate template here.
    if (auto* found = dynamic_cast<TTimeSeriesDataTemplate*>(
            FindTemplateByFileName(m_project.GetImportedDataFolder(), path)))
        return found;
    try {
        TDataContainerTreeObject* folder = m_project.GetImportedDataFolder();
        if (!folder)
            return nullptr;
        auto* data = folder->AddChild(std::make_unique<TTimeSeriesDataTemplate>(&m_project, folder));
        data->SetDataFilePath(path);
        return data;
    } catch (...) {
        ReportFactoryError(QStringLiteral("AddTemplateObject"),
                           QStringLiteral("There was an error adding a data file to the imported data."));
        return nullptr;
    }
}

TCustomContainerTreeObject* TProjectTemplateLibrary::AddNewTemplate(TDataContainerTreeObject* folder,
                                                                    int cropModel)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    // Crop entries come from the model table because the folder's callback takes no model number.
    // A cropModel of 2 looks up index 1, the cover model; 0 looks up -1, finds no row and leaves
    // the entry null.
    if (folder == m_project.GetCropTemplatesFolder()) {
        // The choices are numbered from 1.
        if (const TVegetationModelRow* model = VegetationModelOfIndex(cropModel - 1)) {
            entry = model->make(&m_project, folder);
            entry->SetName(QString::fromLatin1(model->newName));
        }
    } else if (folder->OnCreateObject) {
        entry = folder->OnCreateObject(folder);
        if (entry)
            entry->SetName(QStringLiteral("New ") + folder->GetCategoryName());
    }
    // The form is refreshed even when no entry was made.
    if (m_project.GetServices())
        m_project.GetServices()->UpdateInputParameterForm();
    return entry;
}

TCustomContainerTreeObject* TProjectTemplateLibrary::AddFileToFolder(const QString& path,
                                                                     TDataContainerTreeObject* folder)
{
    if (!folder)
        return nullptr;
    TCustomContainerTreeObject* entry = nullptr;
    // The plain callback has precedence, and the one that takes a path serves folders where the
    // file decides the class of the entry. The empty node passed with it means there is no project
    // element to choose by.
    if (folder->OnCreateObject)
        entry = folder->OnCreateObject(folder);
    else if (folder->OnCreateFileObject)
        entry = folder->OnCreateFileObject(folder, path, pugi::xml_node());
    // An entry that is not a data template is returned without its file being opened.
    if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
        dataTemplate->OpenTemplateFile(path);
    return entry;
}

std::vector<TCustomContainerTreeObject*>
TProjectTemplateLibrary::LoadDataTemplate(TDataContainerTreeObject* folder, const QStringList& files)
{
    std::vector<TCustomContainerTreeObject*> made;
    if (!folder || files.isEmpty())
        return made;
    try {
        // The directory of the first file becomes the starting point of the folder's next open
        // dialog. It is stored before any file is checked, so it changes even when all of them are
        // refused.
        folder->SetLastSourcePath(GetAbsoluteFilePath(m_project.GetProgramDirectory(),
                                                      m_project.GetProgramDirectoryMacro(),
                                                      QFileInfo(files.first()).absolutePath()));
        for (const QString& file : files) {
            if (folder == m_project.GetClimateDataFolder()) {
                // Only the part after the last dot counts, in lower case: "Rain.P51" gives ".p51"
                // and is taken, "Rain.p51.bak" gives ".bak" and is refused. A refused file is
                // announced and the loop goes on with the next.
                const QString extension = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
                if (extension != QLatin1String(".p51") && extension != QLatin1String(".txt")) {
                    NotifierOf(m_project.GetServices()).ShowMessage(
                        TMessageKind::Information,
                        file + QStringLiteral(" is not a TALO climate file and wont be loaded."));
                    continue;
                }
            }
            // Files that yield no entry leave no gap, so the result can be shorter than the list
            // of files and must not be matched to it by index.
            if (TCustomContainerTreeObject* entry = AddFileToFolder(file, folder))
                made.push_back(entry);
        }
    } catch (...) {
        // The try block surrounds the whole loop, so an exception ends the loading of the files
        // that remain, while the entries made before it are still returned. The report bypasses
        // ReportFactoryError and so does not mark an entry as lost.
        ReportErrorThrough(
            m_project.GetServices(), QStringLiteral("TQuillabyProject"), kClass, QStringLiteral("LoadDataTemplate"),
            QStringLiteral("There was an error adding an input datafile object to the project while "
                           "extracting XML information. \nThis error has occurred in the Quillaby project "
                           "module."));
    }
    // One refresh after the loop serves all the files.
    if (m_project.GetServices())
        m_project.GetServices()->UpdateInputParameterForm();
    return made;
}

std::vector<TCustomContainerTreeObject*> TProjectTemplateLibrary::LoadDataTemplate(TDataContainerTreeObject* folder)
{
    if (!folder)
        return {};
    // A folder that has not been loaded from yet starts the dialog in the program directory.
    const QString start = folder->GetLastSourcePath().isEmpty()
                              ? m_project.GetProgramDirectory()
                              : GetAbsoluteFilePath(m_project.GetProgramDirectory(),
                                                    m_project.GetProgramDirectoryMacro(), folder->GetLastSourcePath());
    const QStringList files = m_project.Prompt().ChooseFilesToOpen(LoadTemplateDialogTitle(*folder), start,
                                                                   OpenDialogFilter(folder->GetFileFilter()));
    // With nothing picked the remembered directory stays as it was and no view is refreshed.
    if (files.isEmpty())
        return {};
    return LoadDataTemplate(folder, files);
}

void TProjectTemplateLibrary::RemoveTemplates(TDataContainerTreeObject* folder,
                                              const std::vector<TCustomTreeObject*>& chosen)
{
    if (!folder)
        return;
    // An engine may be reading what is removed.
    if (!m_own.QuiesceEngines())
        return;
    // Selections in the output may refer to entries about to go, so they are cleared while those
    // entries still exist.
    if (m_project.GetServices())
        m_project.GetServices()->ClearOutputSelections();
    {
        // The inner block ends the keeper before the views are refreshed, so they see the
        // simulations with their identifiers settled.
        TSimulationIdentifierKeeper keeper(m_simulations, m_project.GetSimulationsFolder());
        for (TCustomTreeObject* entry : chosen) {
            // This skips entries of other folders, and also an entry listed twice: after its first
            // removal it is no longer a child.
            if (folder->IndexOfChild(entry) < 0)
                continue;
            // The links must go before the entry does, or simulations would keep referring to a
            // removed template. Entries of the Simulations folder are the ones that hold such
            // links, so they need no unlinking.
            if (folder != m_project.GetSimulationsFolder())
                if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(entry))
                    m_project.UnlinkTemplateFromSimulations(dataTemplate);
            folder->RemoveData(entry);
        }
    }
    if (m_project.GetServices()) {
        m_project.GetServices()->UpdateInputParameterForm();
        m_project.GetServices()->UpdateOutput();
    }
}

TCustomContainerTreeObject* TProjectTemplateLibrary::AddNewSimulationFolder()
{
    // A missing Simulations folder needs no test here: the factory answers null for it.
    TCustomContainerTreeObject* folder = AddSimulationFolderObject(m_project.GetSimulationsFolder());
    if (folder)
        folder->SetName(QStringLiteral("New Folder"));
    return folder;
}

TCustomContainerTreeObject*
TProjectTemplateLibrary::MoveSimulationsToNewFolder(const std::vector<TCustomTreeObject*>& selection)
{
    // The folder is made first, so when that fails the selection has not been touched.
    TCustomContainerTreeObject* folder = AddNewSimulationFolder();
    if (!folder)
        return nullptr;
    {
        // Leaving a parent renumbers the children that stay, and joining the
        // new folder numbers the item by its place.
        TSimulationIdentifierKeeper keeper(m_simulations, m_project.GetSimulationsFolder());
        for (TCustomTreeObject* item : selection) {
            // The new folder itself may be in the selection, and moving it into itself would make
            // it its own parent.
            if (!item || item == folder)
                continue;
            MoveChildTo(*item, *folder);
        }
    }
    // The refresh waits until the keeper's block has closed, as in RemoveTemplates.
    if (m_project.GetServices()) {
        m_project.GetServices()->UpdateInputParameterForm();
        m_project.GetServices()->UpdateOutput();
    }
    return folder;
}

void TProjectTemplateLibrary::AddFolderToSimulations(TCustomContainerTreeObject* folder)
{
    // With no Simulations folder nothing is attached, and the folder passed in stays with the
    // caller.
    if (folder && m_project.GetSimulationsFolder())
        m_project.GetSimulationsFolder()->AddChild(folder);
}

void TProjectTemplateLibrary::RefreshSeriesSourceLists()
{
    for (TDataContainerTreeObject* folder :
         {m_project.GetClimateDataFolder(), m_project.GetImportedDataFolder()}) {
        if (!folder)
            continue;
        // This is a reference to the folder's own list, so clearing and filling it changes what
        // the analyses show. The list is rebuilt from nothing and does not follow the tree by
        // itself: call this again after templates are added or removed.
        std::vector<TCustomTreeObject*>& items = folder->GetExtraItems();
        items.clear();
        for (TCustomTreeObject* child : folder->GetChildList())
            if (auto* dataTemplate = dynamic_cast<TTimeSeriesDataTemplate*>(child))
                if (TCustomTreeObject* node = dataTemplate->GetDataFileNode())
                    items.push_back(node);
    }
}

// The result turns false only through a failed save. Answering No leaves it true, so a caller
// cannot learn from it that changes were left unsaved.
bool TProjectTemplateLibrary::SaveModifiedTemplates()
{
    bool allSaved = true;
    // This is the order in which the user is asked. The climate and imported data folders are not
    // listed, so their templates are not offered.
    const TProjectFolder order[] = {
        TProjectFolder::SoilTemplates,         TProjectFolder::CropTemplates,
        TProjectFolder::TillageTemplates,      TProjectFolder::IrrigationTemplates,
        TProjectFolder::PesticideTemplates,    TProjectFolder::PhosphorusTemplates,
        TProjectFolder::NitratesTemplates,     TProjectFolder::SolutesTemplates,
        TProjectFolder::ModelOptions,          TProjectFolder::RingTankTemplates,
        TProjectFolder::ClimateChangeScenario, TProjectFolder::Simulations,
    };
    // The answer All holds across folders for the rest of this call, and the next call asks
    // afresh.
    bool saveAll = false;
    for (TProjectFolder kind : order) {
        TDataContainerTreeObject* folder = m_project.GetFolder(kind);
        if (!folder)
            continue;
        // The loop runs over a copy of the child list, so it stays valid should a save change the
        // folder's children.
        for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(folder->GetChildList())) {
            auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
            // A template that never read its file holds no one's values:
            // saving it would write them over the real file.
            if (!dataTemplate || !dataTemplate->GetModified() || dataTemplate->GetFileUnread())
                continue;
            if (saveAll) {
                // SaveTemplate stands on the left of the && so that it runs even after an earlier
                // failure. The other way round, the first failed save would skip all the later
                // ones.
                allSaved = dataTemplate->SaveTemplate(false) && allSaved;
                continue;
            }
            const TSaveAnswer answer = m_project.Prompt().AskSaveModifiedTemplate(
                dataTemplate->GetName() + QStringLiteral("(") + dataTemplate->GetFileName() +
                QStringLiteral(") has been modifed.\nDo you wish to save this template?"));
            // All also saves the template just asked about, since it passes the test below. With
            // three modified templates and the answers No and All, the first is left, the second
            // is saved and the third is saved without a question.
            if (answer == TSaveAnswer::All)
                saveAll = true;
            if (answer != TSaveAnswer::No)
                allSaved = dataTemplate->SaveTemplate(false) && allSaved;
        }
    }
    return allSaved;
}

} // namespace qy
