/*
 * Ties one data file to the module that reads it and to the series that come out of it. A
 * reference set by name or from XML is expanded to a full path, a module is looked up for it, and
 * a load hands this node to that module. The loaded flag then decides whether a later request
 * reads again. A series is owned by one node but may be listed by several, so adding, sharing,
 * copying and destroying have to keep child lists, ownership and the series' own record of files
 * in step.
 */
#include "DataFileTreeObject.h"

#include "FileManager.h"
#include "FileModule.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/Tools.h"

#include <QFileInfo>

namespace qy {

namespace {
void Report(const char* function, const char* message)
{
    ReportError(QStringLiteral("TreeObj_DataFile"), QStringLiteral("TCustomDataFileTreeObject"),
                QString::fromLatin1(function), QString::fromLatin1(message));
}

const QString kUnknownType = QStringLiteral(
    "Vellora cannot determine the \"type\" of this file.\nTherefore, it cannot be read in at this stage.");

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(NativeFilePath(path)).isFile();
}
} // namespace

// The manager is set before the name, because expanding the name needs its program folder and path
// macro. A module passed in is kept; a null one is looked up by SetFileName. An exception from the
// body is reported and not passed on, so the node is still made.
TCustomDataFileTreeObject::TCustomDataFileTreeObject(TFileManager* fileManager, TCustomFileModule* fileModule,
                                                     const QString& fileName)
    : TFileTreeObject(nullptr, QStringLiteral("File Object"), QStringLiteral("File")),
      m_fileModule(fileModule)
{
    SetFileManager(fileManager);
    try {
        Init();
        SetFileName(fileName);
    } catch (...) {
        Report("TCustomDataFileTreeObject",
               "There was an error in the constructor of TCustomDataFileTreeObject.");
    }
}

TCustomDataFileTreeObject::TCustomDataFileTreeObject(TFileManager* fileManager, bool ownedByFileManager)
    : TFileTreeObject(fileManager, QStringLiteral("File Object"), QStringLiteral("File")),
      m_ownedByFileManager(ownedByFileManager)
{
    SetFileManager(fileManager);
    try {
        Init();
    } catch (...) {
        Report("TCustomDataFileTreeObject",
               "There was an error in the constructor of TCustomDataFileTreeObject.");
    }
}

void TCustomDataFileTreeObject::Init()
{
    // Unload uses the date array without a null check, so it has to exist from construction on.
    m_dates.Reset(new TDateArrayObject(nullptr, QStringLiteral("Date")));
}

TCustomDataFileTreeObject::~TCustomDataFileTreeObject()
{
    // A copy, because children are taken off the list during the walk.
    const std::vector<TCustomTreeObject*> children = GetChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* series = dynamic_cast<TTimeSeriesTreeObject*>(*it);
        if (!series) {
            // A caption that groups series of this file (one sub-system of a
            // catchment output) belongs to the file with its series.
            if (auto* group = dynamic_cast<TCustomContainerTreeObject*>(*it)) {
                group->DeleteChildren();
                delete group;
            }
            continue;
        }
        std::unique_ptr<TCustomTreeObject> owned = TakeChild(series);
        if (!owned)
            RemoveChild(series); // another file owns it
        // The series must forget this file before its parent is asked for, as that parent may
        // become the next owner. An owned series whose parent does not list it is destroyed with
        // the local pointer at the end of this pass.
        series->RemoveDataFile(this);
        // A series this file owns lives on under the file it is left under,
        // which owns it from now on; else it goes here.
        TCustomContainerTreeObject* next = series->GetParent();
        if (owned && next && next->IndexOfChild(series) >= 0)
            next->AddChild(std::move(owned));
    }
}

// ---- File reference ---------------------------------------------------------------

QString TCustomDataFileTreeObject::ExpandedPath(const QString& name) const
{
    TFileManager* manager = GetFileManager();
    if (!manager)
        return name;
    return GetAbsoluteFilePath(manager->GetProgramFolder(), manager->GetPathMacro(), name);
}

void TCustomDataFileTreeObject::SetFileName(const QString& name)
{
    if (name.isEmpty()) {
        const bool stored = GetStored();
        TFileTreeObject::SetFileName(QString());
        SetStored(stored);
        return;
    }
    const QString full = ExpandedPath(name);
    if (!FileExists(full)) {
        SetStored(false);
        return;
    }
    TFileManager* manager = GetFileManager();
    TFileTreeObject::SetFileName(
        manager ? GetRelativeFilePath(manager->GetProgramFolder(), manager->GetPathMacro(), name) : name);
    // The module is asked with the expanded path, which it can open.
    if (!m_fileModule && manager)
        m_fileModule = manager->FindModuleForFile(NativeFilePath(full));
    ExtractFileDetails(name);
    SetStored(true);
}

// Folder, extension and kind all come from the full path, which is therefore set first. For
// "/data/run.a.xls" the folder is "/data/" and the extension ".xls"; a name without a suffix gives
// an empty extension, not a lone dot. The kind is asked for only while it is still -1.
void TCustomDataFileTreeObject::ExtractFileDetails(const QString& name)
{
    try {
        if (name.isEmpty())
            return;
        // The full path is kept even before a module is found, so that a
        // later load can report that no reader knows the file.
        SetFullPath(ExpandedPath(name));
        const QFileInfo info(NativeFilePath(GetFullPath()));
        m_folder = info.path() + QLatin1Char('/');
        m_extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        if (m_fileModule && m_fileKind == -1)
            m_fileKind = m_fileModule->GetFileKind(GetFullPath());
    } catch (...) {
        Report("ExtractFileDetails",
               "There was an error extracting file details in the CustomDataFileTreeObject.");
    }
}

// ---- Reading ----------------------------------------------------------------------------

bool TCustomDataFileTreeObject::HasModuleOrSay()
{
    if (m_fileModule)
        return true;
    ShowErrorMessage(kUnknownType);
    return false;
}

// The file must exist, then a loaded node returns at once, then a module is needed. Because the
// file is tested first, a node whose file has gone gives false even with its columns in memory.
// After a failed load the loaded flag stays false, so the next request reads again.
bool TCustomDataFileTreeObject::LoadFromFile()
{
    m_loadProblem.clear();
    try {
        if (!FileExists(GetFullPath())) {
            m_loadProblem = QStringLiteral("the file is not there");
            return false;
        }
        if (m_loaded)
            return true;
        if (!m_fileModule && GetFileManager())
            m_fileModule = GetFileManager()->FindModuleForFile(NativeFilePath(GetFullPath()));
        if (!HasModuleOrSay()) {
            m_loadProblem = kUnknownType;
            return false;
        }
        if (GetFileManager())
            GetFileManager()->SetLoading(true);
        bool result = false;
        // One module can serve several nodes, so a reason left by an earlier read is cleared
        // before it could be taken for this file's.
        m_fileModule->ClearProblem();
        try {
            result = m_fileModule->Load(this);
        } catch (...) {
            // The flag has to be lowered here too before the exception goes on to the outer
            // handler, else the manager would stay in its loading state.
            if (GetFileManager())
                GetFileManager()->SetLoading(false);
            throw;
        }
        m_loaded = result;
        if (!result)
            m_loadProblem = m_fileModule->GetProblem();
        if (GetFileManager())
            GetFileManager()->SetLoading(false);
        return result;
    } catch (const std::exception& e) {
        // A fault of the reader, not of the file: reported as one, its text kept as the reason.
        m_loadProblem = QString::fromStdString(e.what());
        Report("LoadFromFile", "There was an error loading from the file in the CustomDataFileTreeObject.");
        return false;
    }
}

void TCustomDataFileTreeObject::EnsureLoaded()
{
    if (!m_loaded)
        LoadFromFile();
}

void TCustomDataFileTreeObject::Reload()
{
    try {
        if (!HasModuleOrSay())
            return;
        if (GetFileManager())
            GetFileManager()->SetLoading(true);
        m_fileModule->SetLoadAll(true);
        // Both flags fall before the module is called, because a module may refuse a node still
        // marked as loaded, as the DairyMod reader does.
        m_structureLoaded = false;
        m_loaded = false;
        m_fileModule->Load(this);
        for (TCustomTreeObject* child : GetChildList())
            if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child)) {
                series->InvalidateValueLists();
                series->UpdateChartSeries();
            }
        if (GetFileManager())
            GetFileManager()->SetLoading(false);
    } catch (...) {
        if (GetFileManager())
            GetFileManager()->SetLoading(false);
        Report("Reload", "There was an error reloading in the TCustomDataFileTreeObject.");
    }
}

// Sets the date and value arrays to size 0 but keeps the series nodes in the tree, so pointers to
// them stay good. The unread end goes with the columns it described.
void TCustomDataFileTreeObject::Unload()
{
    m_loaded = false;
    m_unreadRecordEnd.reset();
    m_dates->SetDefaultArraySize(0);
    for (TCustomTreeObject* child : GetChildList())
        if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child)) {
            series->GetValues()->SetDefaultArraySize(0);
            series->SetDataLoaded(false);
        }
}

bool TCustomDataFileTreeObject::ExtractTimeSeriesDataFromFile(TTimeSeriesTreeObject* series)
{
    try {
        if (!HasModuleOrSay())
            return false;
        return m_fileModule->Reload(this, series);
    } catch (...) {
        Report("ExtractTimeSeriesDataFromFile",
               "There was an error extracting time series data from file in the CustomDataFileTreeObject.");
        return false;
    }
}

TTimeSeriesTreeObject* TCustomDataFileTreeObject::ExtractSelectedDataFromFile(const QString& seriesName,
                                                                              int index)
{
    try {
        if (!HasModuleOrSay())
            return nullptr;
        return m_fileModule->ExtractSelectedData(this, seriesName, index);
    } catch (...) {
        Report("ExtractSelectedDataFromFile",
               "There was an error extracting selected data from file in the CustomDataFileTreeObject.");
        return nullptr;
    }
}

// True repeats the module's answer and does not promise children: the DairyMod reader answers true
// although its series are made only by a load.
bool TCustomDataFileTreeObject::LoadStructureIntoFileObject()
{
    try {
        if (!HasModuleOrSay())
            return false;
        return m_fileModule->LoadStructure(this);
    } catch (...) {
        Report("LoadStructureIntoFileObject", "There was an error loading structure into file object.");
        return false;
    }
}

// ---- Series --------------------------------------------------------------------------------

TTimeSeriesTreeObject* TCustomDataFileTreeObject::GetTimeSeries(int index)
{
    // The index counts all children, so one that falls on a group caption gives null. An index
    // outside the present list causes a load, which does not read again when the file is already
    // loaded.
    if (index < 0 || index >= GetChildCount())
        LoadFromFile();
    return dynamic_cast<TTimeSeriesTreeObject*>(GetChild(index));
}

TTimeSeriesTreeObject* TCustomDataFileTreeObject::AddSeries(std::unique_ptr<TTimeSeriesTreeObject> series)
{
    if (!series)
        return nullptr;
    TTimeSeriesTreeObject* added = AddChild(std::move(series));
    added->AddDataFile(this);
    added->SetParent(this);
    return added;
}

// Runs while the series is being destroyed, so the owning pointer must let go without deleting, or
// the series would be destroyed twice. When TakeChild gives nothing, this file only lists the
// series and just the listing is removed.
void TCustomDataFileTreeObject::LetGoOfSeries(TTimeSeriesTreeObject* series)
{
    if (std::unique_ptr<TCustomTreeObject> owned = TakeChild(series))
        (void)owned.release(); // it is being destroyed
    else
        RemoveChild(series);
}

// A plain pointer passed to AddChild lists the series without owning it, and one already listed is
// left alone. This node becomes the parent, which is how the owner's destructor finds a file to
// hand the series to.
void TCustomDataFileTreeObject::ShareSeries(TTimeSeriesTreeObject* series)
{
    if (!series || IndexOfChild(series) >= 0)
        return;
    AddChild(series);
    series->AddDataFile(this);
    series->SetParent(this);
}

// Matches any part of the name, with case, and returns the first hit in child order: "Rain" finds
// "Rainfall" but not "rainfall". An empty text matches the first series.
TTimeSeriesTreeObject* TCustomDataFileTreeObject::FindSeries(const QString& text)
{
    EnsureLoaded();
    for (TCustomTreeObject* child : GetChildList())
        if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child))
            if (series->GetName().contains(text))
                return series;
    return nullptr;
}

void TCustomDataFileTreeObject::AddActiveSeriesToList(std::vector<TTimeSeriesTreeObject*>& list)
{
    try {
        for (TCustomTreeObject* child : GetChildList()) {
            // The limit of 80 is for the whole list, which may arrive with entries in it: with 78
            // there already, at most 2 are added here.
            if (list.size() >= 80)
                break;
            if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child))
                if (series->GetCheckState() == kCheckStateChecked)
                    list.push_back(series);
        }
    } catch (...) {
        Report("AddActiveSeriesToList", "There was an error adding active series to list.");
    }
}

void TCustomDataFileTreeObject::AssignToSeries(TDataDefinition* definition)
{
    m_definition = definition;
    for (TCustomTreeObject* child : GetChildList())
        if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child))
            series->SetDefinition(definition);
}

void TCustomDataFileTreeObject::NotifyFileManager()
{
    if (GetFileManager())
        GetFileManager()->NotifyUpdate();
}

// ---- Tree and XML ----------------------------------------------------------------------------

QString TCustomDataFileTreeObject::GetColumnText(int column) const
{
    return column == 0 ? GetFileName() : QString();
}

int TCustomDataFileTreeObject::GetImageIndex(int column) const
{
    return column == 0 && GetHasComments() ? 0 : -1;
}

// One accepting child is enough. A loaded file without children gives false even for the empty
// filter.
bool TCustomDataFileTreeObject::AcceptsFilter(const QString& filter) const
{
    if (!m_loaded)
        return filter.isEmpty();
    for (TCustomTreeObject* child : GetChildList()) {
        if (!child)
            continue;
        if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(child)) {
            if (container->AcceptsFilter(filter))
                return true;
        } else if (child->CanConnectFilteredToTree(filter)) {
            return true;
        }
    }
    return false;
}

pugi::xml_node TCustomDataFileTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        pugi::xml_node element = AddElement(document, parent, GetKey());
        TFileManager* manager = GetFileManager();
        const QString href =
            manager ? GetRelativeFilePath(manager->GetProgramFolder(), manager->GetPathMacro(), GetFullPath())
                    : GetFullPath();
        WriteXMLAttribute(element, QStringLiteral("href"), href);
        return element;
    } catch (...) {
        ReportError(
            QStringLiteral("TreeObj_DataFile"), QStringLiteral("TCustomDataFileTreeObject"),
            QStringLiteral("WriteToXML"),
            QStringLiteral("An error has occurred in the project module while trying to write the XML "
                           "element to the DOM document."));
        return {};
    }
}

pugi::xml_node TCustomDataFileTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    // The caller may pass the element itself or the node that holds it; in the second case the
    // first matching child is read.
    pugi::xml_node element =
        QString::fromUtf8(parent.name()) == GetKey() ? parent : parent.child(GetKey().toUtf8().constData());
    if (!element)
        return {};
    SetFileName(ReadXMLAttribute(element, "href"));
    SetComments(ReadXMLAttribute(element, "Comments"));
    SetDescription(ReadXMLAttribute(element, "Description"));
    // SetFileName has to run before this, as it sets the path and module the structure read needs.
    // For a new node whose file is missing the name is still empty, so no message about an unknown
    // type appears.
    if (m_ownedByFileManager && !GetFileName().isEmpty())
        LoadStructureIntoFileObject();
    return element;
}

void TCustomDataFileTreeObject::CopyFrom(TCustomFormatTreeObject* source)
{
    auto* other = dynamic_cast<TCustomDataFileTreeObject*>(source);
    // The self test matters: a node copied onto itself would drop its own series before it could
    // share them.
    if (!other || other == this)
        return;
    SetName(other->GetName());
    SetDescription(other->GetDescription());
    // Copied on its own, because SetFileName returns early when the file is missing and would
    // leave the old path.
    SetFullPath(other->GetFullPath());
    m_folder = other->m_folder;
    SetFileName(other->GetFileName());
    m_extension = other->m_extension;
    m_fileModule = other->m_fileModule;
    m_structureLoaded = other->m_structureLoaded;
    m_fileKind = other->m_fileKind;
    // Both nodes now use one date array, so Unload on either empties it for both.
    m_dates = other->m_dates;
    const std::vector<TCustomTreeObject*> own = GetChildList();
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        auto* series = dynamic_cast<TTimeSeriesTreeObject*>(*it);
        // A series goes only when this node is its one data file; TakeChild hands over the
        // ownership and the reset destroys it. Series that another file lists as well stay.
        if (series && series->DataFileCount() == 1 && series->GetDataFile(0) == this)
            TakeChild(series).reset();
    }
    for (TCustomTreeObject* child : other->GetChildList())
        if (auto* series = dynamic_cast<TTimeSeriesTreeObject*>(child))
            ShareSeries(series);
}

} // namespace qy
