#include "ProjectFile.h"

#include "project/QuillabyProject.h"

#include "core/ErrorReport.h"
#include "core/MemoryWatch.h"
#include "core/Notifier.h"
#include "core/Tools.h"
#include "project/ProjectLinks.h"
#include "project/QuillabyProjectTexts.h"
#include "project/StoredTextMap.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"

#include <span>
#include <string_view>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qy {

using project_texts::kClass;
using project_texts::kUnit;

namespace {
// The kinds' folders of a file section, in table order.
std::vector<TProjectFolder> FoldersOf(TFileSection section)
{
    std::vector<TProjectFolder> folders;
    for (const TTemplateKindRow& row : TemplateKinds())
        if (row.section == section)
            folders.push_back(row.folder);
    return folders;
}

// The template folders in the order of their elements in the file: the data
// files, the maps, the templates. A project reads them first, one after the
// other.
const std::vector<TProjectFolder>& TemplateFolders()
{
    static const std::vector<TProjectFolder> folders = [] {
        std::vector<TProjectFolder> list = FoldersOf(TFileSection::DataFiles);
        list.push_back(TProjectFolder::Maps);
        for (TProjectFolder f : FoldersOf(TFileSection::Templates))
            list.push_back(f);
        return list;
    }();
    return folders;
}

// The folder elements the file holds after the template folders, in their
// order: the kinds kept as read, then simulations, analyses and batches.
const std::vector<TProjectFolder>& LaterFolders()
{
    static const std::vector<TProjectFolder> folders = [] {
        std::vector<TProjectFolder> list = FoldersOf(TFileSection::Kept);
        for (TProjectFolder f : {TProjectFolder::Simulations, TProjectFolder::SensitivityAnalyses,
                                 TProjectFolder::BatchConfigurations})
            list.push_back(f);
        return list;
    }();
    return folders;
}

// The last sensitivity set-up while the sensitivity subsystem is not part of
// the program: the element is kept as read and written back unchanged.
class TKeptSensitivitySetup : public ISensitivitySetupRecord
{
public:
    void WriteToXML(pugi::xml_document&, pugi::xml_node projectElement) override
    {
        if (m_copy.first_child())
            projectElement.append_copy(m_copy.first_child());
        else
            projectElement.append_child("LastSensitivityAnalysisSetupConfig");
    }
    void ReadFromXML(pugi::xml_document&, pugi::xml_node projectElement) override
    {
        m_copy.reset();
        if (pugi::xml_node e = projectElement.child("LastSensitivityAnalysisSetupConfig"))
            m_copy.append_copy(e);
    }

private:
    pugi::xml_document m_copy;
};

struct TFilterCategory
{
    const char* element;
    TCategoryId list;
};
const TFilterCategory kFilterCategories[] = {
    {"SoilParameters", TCategoryId::SoilParameters},
    {"VegetationParameters", TCategoryId::VegetationParameters},
    {"PlantingParameters", TCategoryId::PlantingParameters},
    {"TillageParameters", TCategoryId::TillageParameters},
    {"PesticideParameters", TCategoryId::PesticideParameters},
    {"PhosphorusParameters", TCategoryId::PhosphorusParameters},
    {"NitratesParameters", TCategoryId::NitratesParameters},
    {"IrrigationParameters", TCategoryId::IrrigationParameters},
};
} // namespace

TProjectFile::TProjectFile(TQuillabyProject& project, IProjectOwnState& own, TProjectTemplateLibrary& templates)
    : m_project(project), m_own(own), m_templates(templates)
{
    if (const TSetupRecordCreator create = CreatorsOf(m_project.GetServices()).sensitivitySetupRecord)
        m_lastSetup = create();
    if (!m_lastSetup)
        m_lastSetup = std::make_unique<TKeptSensitivitySetup>();
}

TProjectFile::~TProjectFile() = default;

// ---- Reading ------------------------------------------------------------------------------

bool IsProjectDocument(const pugi::xml_document& document)
{
    return std::string_view(document.document_element().name()) == "Project";
}

void ResolveRelativeFilePaths(pugi::xml_document& document, const QString& projectFolder)
{
    // A file named relative to the project (a project kept with its data,
    // moved or opened from another folder) is read from beside the project
    // file; paths with a macro, absolute paths and names of files that are
    // not there are left as they are.
    struct TWalker : pugi::xml_tree_walker
    {
        QDir folder;
        bool for_each(pugi::xml_node& node) override
        {
            pugi::xml_attribute href = node.attribute("href");
            if (!href)
                return true;
            auto known = byText.find(std::string_view(href.value()));
            if (known == byText.end())
                known = byText.emplace(href.value(), Resolved(href.value())).first;
            if (!known->second.empty())
                href.set_value(known->second.c_str());
            return true;
        }
        // The path a stored link is read from; empty: left as it is.
        std::string Resolved(const char* value)
        {
            const QString stored = FromXmlText(value);
            if (stored.isEmpty() || stored.contains(QStringLiteral("$(")) ||
                stored.startsWith(QLatin1Char('\\')))
                return {};
            const QString native = QDir::fromNativeSeparators(stored);
            if (!QDir::isRelativePath(native))
                return {};
            // Each file is looked for on disk once.
            auto known = found.find(native);
            if (known == found.end()) {
                const QString resolved = QDir::cleanPath(folder.absoluteFilePath(native));
                known =
                    found.insert(native, QFileInfo::exists(resolved) ? ToXmlText(resolved) : std::string());
            }
            return *known;
        }
        TByStoredText<std::string> byText;  // stored text -> resolved path, empty when left
        QHash<QString, std::string> found; // stored name -> resolved path, empty when absent
    } walker;
    walker.folder = QDir(projectFolder);
    document.traverse(walker);
}

namespace {
QString NotAProjectText(const QString& path, const pugi::xml_document& document)
{
    // Another program's XML (or none) read as an empty project would be
    // saved over the file or run as a project without simulations.
    const pugi::xml_node root = document.document_element();
    return QStringLiteral("The file \"") + path + QStringLiteral("\" is not a project: ") +
           (root ? QStringLiteral("its root element is <") + FromXmlText(root.name()) +
                       QStringLiteral(">, where a project's is <Project>.")
                 : QStringLiteral("it holds no XML element."));
}
QString NoMemoryText(const QString& path)
{
    return QStringLiteral("There was not enough memory to read the project file \"") + path +
           QStringLiteral("\": it was not opened.");
}
} // namespace

QString ReadProjectDocument(const QString& path, pugi::xml_document& document)
{
    const QString native = NativeFilePath(path);
    const pugi::xml_parse_result result =
        document.load_file(native.toStdString().c_str(), pugi::parse_default | pugi::parse_declaration);
    if (result.status == pugi::status_out_of_memory)
        return NoMemoryText(path);
    if (!result)
        return QStringLiteral("There was an error reading in the file \"") + path +
               QStringLiteral("\".\nThe file seems to exist, but the data could not be read.");
    if (!IsProjectDocument(document))
        return NotAProjectText(path, document);
    return {};
}

bool TProjectFile::LoadFromFile(TProjectLoadStatus* status, const QString& path, bool loadFiles)
{
    m_lastError.clear();
    // Reading a large project can run out of memory anywhere in the tree,
    // where handlers carry on with what they have: the watch tells, and a
    // project read in part is refused rather than run or edited.
    TMemoryWatch memory;
    const QString noMemory = QStringLiteral("There was not enough memory to read the project file \"") +
                             path + QStringLiteral("\": it was not opened.");
    pugi::xml_document document;
    if (!m_own.OpenProjectDocument(path, document)) {
        if (m_project.GetOpenRanOutOfMemory()) {
            m_lastError = NoMemoryText(path);
            NotifierOf(m_project.GetServices()).ShowMessage(TMessageKind::Error, m_lastError);
            return false;
        }
        m_lastError = !m_project.GetOpenProblem().isEmpty() ? m_project.GetOpenProblem()
                                                            : QStringLiteral("The project file \"") + path +
                                                                  QStringLiteral("\" could not be read.");
        return false;
    }
    if (!IsProjectDocument(document)) {
        m_lastError = NotAProjectText(path, document);
        m_own.ReportProjectError(QStringLiteral("LoadFromFile"), m_lastError);
        return false;
    }
    return LoadFromDocument(status, path, document, loadFiles);
}

bool TProjectFile::LoadFromDocument(TProjectLoadStatus* status, const QString& path, pugi::xml_document& document,
                                    bool loadFiles)
{
    m_lastError.clear();
    m_missingFiles.clear();
    // Reading a large project can run out of memory anywhere in the tree,
    // where handlers carry on with what they have: the watch tells, and a
    // project read in part is refused rather than run or edited.
    TMemoryWatch memory;
    m_own.NoteProjectReadFrom(path);
    pugi::xml_node root = document.document_element();
    try {
        m_project.SetFileName(path);
        const QString projectFolder = QFileInfo(NativeFilePath(path)).absolutePath();
        ResolveRelativeFilePaths(document, projectFolder);
        if (loadFiles) {
            // The folder the links were written from; an older file's links
            // share theirs.
            QString savedFolder = FromXmlText(root.attribute(kSavedFolderAttribute).value());
            if (savedFolder.isEmpty())
                savedFolder = CommonLinkFolder(document);
            m_missingFiles = MissingFilesMessage(path, FindMovedLinks(document, savedFolder, projectFolder));
        }
        if (root.first_child())
            m_project.ExtractProjectFromXML(status, document, root, loadFiles);
    } catch (const std::bad_alloc&) {
        // Told below.
    } catch (...) {
        m_own.MarkPartlyLoaded();
        m_own.ReportProjectError(QStringLiteral("LoadFromFile"),
                         QStringLiteral("There was an error loading from the file."));
    }
    if (memory.RanOut()) {
        m_own.MarkPartlyLoaded();
        m_lastError = NoMemoryText(path);
        NotifierOf(m_project.GetServices()).ShowMessage(TMessageKind::Error, m_lastError);
        return false;
    }
    return true;
}

bool TProjectFile::ReadFolder(TProjectLoadStatus* status, pugi::xml_document& document,
                              pugi::xml_node projectElement, TProjectFolder kind, bool loadFiles)
{
    TDataContainerTreeObject* folder = m_project.GetFolder(kind);
    if (!folder)
        return false;
    const bool present = FromXmlText(projectElement.name()) == folder->GetKey() ||
                         projectElement.child(ToXmlText(folder->GetKey()).c_str());
    if (!present)
        return true;
    return static_cast<bool>(folder->ExtractFromXML(document, projectElement, status, loadFiles));
}

void TProjectFile::ExtractProjectFromXML(TProjectLoadStatus* status, pugi::xml_document& document,
                                         pugi::xml_node projectElement, bool loadFiles)
{
    auto step = [status](int n) {
        if (status)
            status->SetStep(n);
    };
    bool complete = true;
    m_templates.ResetEntryLost();
    try {
        step(0);
        m_project.ExtractFromXML(document, projectElement);
        int stepNumber = 1;
        for (TProjectFolder kind : TemplateFolders()) {
            if (kind != TProjectFolder::Maps) // maps are read in the step of the imported data
                step(stepNumber++);
            complete = ReadFolder(status, document, projectElement, kind, loadFiles) && complete;
        }
        step(12);
        complete =
            ReadFolder(status, document, projectElement, TProjectFolder::Simulations, true) && complete;
        step(13);
        complete = ReadFolder(status, document, projectElement, TProjectFolder::SensitivityAnalyses, true) &&
                   complete;
        step(14);
        complete = ReadFolder(status, document, projectElement, TProjectFolder::BatchConfigurations, true) &&
                   complete;
        step(15);
        ReadParameterFilterSettings(projectElement);

        step(16);
        TDataContainerTreeObject* analyses = m_project.GetSensitivityAnalysesFolder();
        if (status)
            status->SetStepItemCount(analyses->GetChildCount());
        for (int i = 0; i < analyses->GetChildCount(); ++i) {
            if (auto* entry = dynamic_cast<IProjectEntryLoad*>(analyses->GetChild(i)))
                entry->AfterProjectLoad();
            if (status)
                status->SetStepItemProgress(i);
        }
        m_lastSetup->ReadFromXML(document, projectElement);

        step(17);
        TDataContainerTreeObject* batches = m_project.GetBatchConfigurationsFolder();
        if (status)
            status->SetStepItemCount(batches->GetChildCount());
        for (int i = 0; i < batches->GetChildCount(); ++i) {
            if (auto* entry = dynamic_cast<IProjectEntryLoad*>(batches->GetChild(i)))
                entry->AfterProjectLoad();
            if (status)
                status->SetStepItemProgress(i);
        }
        // Identifiers are checked at every depth, with or without a status window.
        m_project.RebuildSimulationList();
        if (m_project.RepairDuplicateSimulationIDs())
            NotifierOf(m_project.GetServices()).ShowMessage(TMessageKind::Warning, QStringLiteral(
                "A scan of your datafile has identified that some simulations have been assigned the same ID "
                "which could cause some problems with any batch processes you have set up. The duplicated ID "
                "has now be reassigned and you will need to resave your project once this initialisation is "
                "completed.\n\nPlease then check your batch process configurations to ensure the correct "
                "simulations are selected."));
    } catch (...) {
        complete = false;
    }
    if (m_templates.GetEntryLost()) {
        // The factory has reported the entry it could not make.
        m_own.MarkPartlyLoaded();
    } else if (!complete) {
        m_own.MarkPartlyLoaded();
        ReportErrorThrough(m_project.GetServices(), kUnit, kClass, QStringLiteral("ExtractProjectFromXML"),
                           QStringLiteral("There was an error loading from the file."));
    }
}

void TProjectFile::ReadParameterFilterSettings(pugi::xml_node projectElement)
{
    TVeldranInputModule* registry = m_project.GetParameterDescriptors();
    if (!registry)
        return;
    const pugi::xml_node settings = projectElement.child("ParameterFilterSettings");
    for (const TFilterCategory& category : kFilterCategories) {
        const pugi::xml_node categoryElement = settings.child(category.element);
        TToolboxList* list = registry->GetCategoryList(category.list);
        if (!list)
            continue;
        for (TCustomToolbox* descriptor : *list) {
            if (!descriptor || descriptor->GetKey().isEmpty())
                continue;
            const pugi::xml_node e = categoryElement.child(ToXmlText(descriptor->GetKey()).c_str());
            const QString visible = ReadXMLAttribute(e, "visible");
            descriptor->SetHidden(visible.toLower().contains(QLatin1String("false")));
        }
    }
}

// ---- Writing ------------------------------------------------------------------------------

void TProjectFile::WriteParameterFilterSettings(pugi::xml_node projectElement)
{
    pugi::xml_node settings = projectElement.append_child("ParameterFilterSettings");
    TVeldranInputModule* registry = m_project.GetParameterDescriptors();
    for (const TFilterCategory& category : kFilterCategories) {
        pugi::xml_node categoryElement = settings.append_child(category.element);
        TToolboxList* list = registry ? registry->GetCategoryList(category.list) : nullptr;
        if (!list)
            continue;
        for (TCustomToolbox* descriptor : *list) {
            if (!descriptor || descriptor->GetKey().isEmpty())
                continue;
            pugi::xml_node e = categoryElement.append_child(ToXmlText(descriptor->GetKey()).c_str());
            e.append_attribute("visible") = descriptor->GetHidden() ? "false" : "true";
        }
    }
}

void TProjectFile::WriteContents(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        for (const std::vector<TProjectFolder>* folders : {&TemplateFolders(), &LaterFolders()})
            for (TProjectFolder kind : *folders)
                if (TDataContainerTreeObject* folder = m_project.GetFolder(kind))
                    if (!folder->WriteToXML(document, parent))
                        m_own.MarkWriteFailed();
        WriteParameterFilterSettings(parent);
        m_lastSetup->WriteToXML(document, parent);
        m_templates.SaveModifiedTemplates();
    } catch (...) {
        m_own.MarkWriteFailed();
        m_own.ReportProjectError(QStringLiteral("WriteToXML"),
                         QStringLiteral("An error has occurred in the project module while "
                                        "trying to write the XML element to the DOM document."));
    }
}

} // namespace qy
