/*
 * Holds what the open data files share and hands it out on request. Readers add themselves to the
 * list, and a file name goes to the earliest of them that accepts it. Colours and identifiers for
 * new series come from counters that move on with each request. Files restored from XML are made
 * as children first and get their reader afterwards, once their path is known. The proxy values
 * are read in the constructor and written back in the destructor, both through a helper that picks
 * the settings store.
 */
#include "FileManager.h"

#include "DataFileTreeObject.h"
#include "core/ErrorReport.h"
#include "core/SettingsTable.h"
#include "core/Tools.h"
#include "core/UserSettings.h"

#include <QSettings>
#include <memory>

namespace qy {

namespace {
const QString kSection = QStringLiteral("InternetSettings");

// The settings the manager keeps its proxy values in: the given ones, else
// the application's own under its registry key (none without a key).
std::unique_ptr<QSettings> OwnSettings(const QString& registryKey)
{
    return OpenUserSettings(registryKey);
}
} // namespace

// The settings pointer is kept but not owned. The destructor writes through it again, so a store
// given here must outlive the manager.
TFileManager::TFileManager(TDataDefinitionManager* definitions, const QString& registryKey,
                           const QString& programFolder, const QString& pathMacro, QSettings* settings)
    : TDataContainerTreeObject(nullptr, QStringLiteral("Open Files"), QStringLiteral("VelloraOpenFiles")),
      m_definitions(definitions), m_programFolder(programFolder), m_pathMacro(pathMacro),
      m_registryKey(registryKey), m_settings(settings)
{
    WithSettings([this](QSettings& settings) { ReadProxySettings(settings); });
}

void TFileManager::WithSettings(const std::function<void(QSettings&)>& use) const
{
    // A store given at construction wins over the registry key. One opened here is closed when the
    // call ends, so `use` must not keep the reference.
    if (m_settings)
        use(*m_settings);
    else if (auto own = OwnSettings(m_registryKey))
        use(*own);
}

void TFileManager::WithSettingsToWrite(const std::function<void(QSettings&)>& use) const
{
    if (!m_settingsReadOnly)
        WithSettings(use);
}

TFileManager::~TFileManager()
{
    // An exception that left a destructor would end the program, so a failed write of the settings
    // is dropped here.
    try {
        WithSettingsToWrite([this](QSettings& settings) { WriteProxySettings(settings); });
    } catch (...) {
    }
}

TCustomFileModule* TFileManager::FindModuleForFile(const QString& fileName) const
{
    for (TCustomFileModule* module : m_modules)
        if (module && module->CanOpen(fileName))
            return module;
    return nullptr;
}

TCustomFileModule* TFileManager::GetModule(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_modules.size()))
        return nullptr;
    return m_modules[static_cast<size_t>(index)];
}

void TFileManager::SetProgressCallback(const TProgressCallback& callback)
{
    // Reaches only the readers registered by now; the manager keeps no copy of the callback for
    // later ones.
    for (TCustomFileModule* module : m_modules)
        module->SetProgressCallback(callback);
}

TColor TFileManager::NextSeriesColour()
{
    // Stepping before use makes entry 0 the last of a round: it comes up only when the index runs
    // past the end of the palette.
    ++m_colourIndex;
    if (m_colourIndex > kPaletteSize - 1)
        m_colourIndex = 0;
    return GetPaletteColor(m_colourIndex);
}

int TFileManager::NextSeriesId()
{
    // The search starts after the last number given, so this manager does not give a number twice.
    // The scan also skips numbers that open series got in another way: with 4 given last and 5 and
    // 6 in use, it returns 7.
    int id = m_lastSeriesId + 1;
    for (;;) {
        bool used = false;
        for (int f = 0; f < GetChildCount() && !used; ++f) {
            TCustomDataFileTreeObject* file = GetDataFileNode(f);
            if (!file)
                continue;
            for (int s = 0; s < file->GetChildCount(); ++s) {
                if (file->GetChild(s)->GetIndex() == id) {
                    used = true;
                    break;
                }
            }
        }
        if (!used)
            break;
        ++id;
    }
    m_lastSeriesId = id;
    return id;
}

void TFileManager::NotifyUpdate()
{
    if (m_update)
        m_update();
}

TCustomDataFileTreeObject* TFileManager::GetDataFileNode(int index) const
{
    return dynamic_cast<TCustomDataFileTreeObject*>(GetChild(index));
}

void TFileManager::ConnectToTree(ITreeView* tree)
{
    // No row of its own: the files appear under the parent's row.
    m_tree = tree;
    m_node = m_parent ? m_parent->GetNode() : nullptr;
    // The loop runs over a copy of the child list, so a change to the list while a child connects
    // does not upset the iteration.
    for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(GetChildList())) {
        child->ConnectToTree(tree);
        if (child->GetNode())
            tree->SetExpanded(child->GetNode(), m_expandFiles);
    }
}

pugi::xml_node TFileManager::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    try {
        pugi::xml_node element;
        // The caller may pass the element itself or the one that holds it; with an empty key the
        // given node is taken as it is.
        if (GetKey().isEmpty() || QString::fromUtf8(parent.name()) == GetKey())
            element = parent;
        else
            element = parent.child("VelloraOpenFiles");
        if (!element)
            return {};
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            // The node joins the manager's children as it is made.
            auto* file = new TCustomDataFileTreeObject(this, true);
            file->ExtractFromXML(document, child);
            // The stored name may hold a path macro: the reader is found by the
            // expanded path, and a reader already found is kept.
            const QString path = file->GetFullPath().isEmpty() ? file->GetFileName() : file->GetFullPath();
            if (TCustomFileModule* module = FindModuleForFile(NativeFilePath(path)))
                file->SetFileModule(module);
        }
        return element;
    } catch (...) {
        // A failure ends the restore with an empty node; files already added are not taken out
        // again here.
        ReportError(QStringLiteral("FileManager"), QStringLiteral("TFileManager"),
                    QStringLiteral("ExtractFromXML"),
                    QStringLiteral("There was an error extracting from XML in the FileManager."));
        return {};
    }
}

namespace {

// A missing key keeps the value held.
constexpr TSettingsKey<TProxySettings> kProxyKeys[] = {
    {"ProxyServer", &TProxySettings::server},
    {"ProxyPort", &TProxySettings::port},
    {"ProxyUserName", &TProxySettings::userName},
};

} // namespace

void TProxySettings::Read(QSettings& settings)
{
    LoadSettings(settings, kSection, kProxyKeys, *this);
}

void TProxySettings::Write(QSettings& settings) const
{
    SaveSettings(settings, kSection, kProxyKeys, *this, TSettingsWrite::IfChanged);
}

void TFileManager::ReadProxySettings(QSettings& settings)
{
    // Comes before beginGroup, as it is handed the section name itself and QSettings groups nest.
    m_proxy.Read(settings);
    settings.beginGroup(kSection);
    if (settings.contains(QStringLiteral("ProxyPassword"))) {
        // A password kept in the clear is taken for this session and removed.
        m_proxyPassword = settings.value(QStringLiteral("ProxyPassword")).toString();
        settings.remove(QStringLiteral("ProxyPassword"));
    }
    settings.endGroup();
}

void TFileManager::WriteProxySettings(QSettings& settings) const
{
    // Only what differs is written: a settings store without changes is not
    // rewritten at every exit.
    m_proxy.Write(settings);
    settings.beginGroup(kSection);
    if (settings.contains(QStringLiteral("ProxyPassword")))
        settings.remove(QStringLiteral("ProxyPassword"));
    settings.endGroup();
    // Writes the changes through at once: a store that belongs to the caller is not destroyed
    // here, so its destructor cannot be counted on to do it now.
    settings.sync();
}

std::unique_ptr<TFileManager> CreateFileManager(TDataDefinitionManager* definitions, const QString& registryKey,
                                             const QString& programFolder, const QString& pathMacro)
{
    // Passes no settings store, so a manager made here finds its settings by the registry key.
    return std::make_unique<TFileManager>(definitions, registryKey, programFolder, pathMacro);
}

} // namespace qy
