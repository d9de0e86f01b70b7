#pragma once
// TFileManager: the registry of the data-file readers and the keeper of what
// all data files share: the reader of a file, series colours and identifiers,
// the loading flag, the change notification, the text editor, the folder and
// macro by which stored paths are expanded, and the proxy settings. As a tree
// node it is "Open Files", whose children are data-file nodes.

#include "FileModule.h"
#include "core/ContainerTreeObject.h"
#include "core/DataContainerTreeObject.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>
#include <memory>

class QSettings;

namespace qy {

class TDataDefinitionManager;
class TCustomDataFileTreeObject;

// The proxy values kept in the settings group "InternetSettings" (the
// password is not among them).
struct TProxySettings
{
    QString server;
    int port = 0;
    QString userName;

    void Read(QSettings& settings);
    // Writes only what differs from the stored values.
    void Write(QSettings& settings) const;
    bool operator==(const TProxySettings&) const = default;
};

class TFileManager : public TDataContainerTreeObject
{
public:
    // Reads the proxy settings from `settings` when given, else from the
    // application's settings under `registryKey`.
    TFileManager(TDataDefinitionManager* definitions, const QString& registryKey,
                 const QString& programFolder, const QString& pathMacro, QSettings* settings = nullptr);
    ~TFileManager() override;

    // ---- Modules ----------------------------------------------------------------------
    void RegisterModule(TCustomFileModule* module) { m_modules.push_back(module); }
    // The first registered module that accepts the name.
    TCustomFileModule* FindModuleForFile(const QString& fileName) const;
    TCustomFileModule* GetModule(int index) const;
    const std::vector<TCustomFileModule*>& GetModuleList() const { return m_modules; }
    void SetProgressCallback(const TProgressCallback& callback);

    // ---- Shared services -----------------------------------------------------------------
    void SetCurrentFile(TCustomDataFileTreeObject* node) { m_currentFile = node; }
    TCustomDataFileTreeObject* GetCurrentFile() const { return m_currentFile; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    // Entries 1..33, then 0, 1, ... of the series palette.
    TColor NextSeriesColour();
    // The next identifier that no series of an open data file carries.
    int NextSeriesId();
    TDataDefinitionManager* GetDataDefinitionManager() const { return m_definitions; }
    const QString& GetProgramFolder() const { return m_programFolder; }
    const QString& GetPathMacro() const { return m_pathMacro; }
    const QString& GetRegistryKey() const { return m_registryKey; }
    // Runs `use` on the manager's per-user settings: the ones given at
    // construction, else the application's own under the registry key;
    // nothing when there are neither.
    void WithSettings(const std::function<void(QSettings&)>& use) const;
    // The same for writing: nothing while the settings are read-only (the
    // command-line batch writes no settings).
    void WithSettingsToWrite(const std::function<void(QSettings&)>& use) const;
    void SetSettingsReadOnly(bool on) { m_settingsReadOnly = on; }
    void SetTextEditor(const QString& path) { m_textEditor = path; }
    const QString& GetTextEditor() const { return m_textEditor; }
    void SetUpdateCallback(std::function<void()> callback) { m_update = std::move(callback); }
    void NotifyUpdate();
    void CloseAllFiles() { DeleteChildren(); }
    TCustomDataFileTreeObject* GetDataFileNode(int index) const;
    void SetExpandFiles(bool expand) { m_expandFiles = expand; }

    // ---- Tree and XML ---------------------------------------------------------------------
    void ConnectToTree(ITreeView* tree) override;
    using TDataContainerTreeObject::ExtractFromXML;
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;

    // ---- Proxy settings (never used to connect) ---------------------------------------------
    // The password is never kept in the settings: no secret store is
    // available to this program, so it lives for the session only, and a
    // clear value found in the settings is taken and removed.
    void ReadProxySettings(QSettings& settings);
    void WriteProxySettings(QSettings& settings) const;
    const QString& GetProxyServer() const { return m_proxy.server; }
    void SetProxyServer(const QString& s) { m_proxy.server = s; }
    int GetProxyPort() const { return m_proxy.port; }
    void SetProxyPort(int port) { m_proxy.port = port; }
    const QString& GetProxyUserName() const { return m_proxy.userName; }
    void SetProxyUserName(const QString& s) { m_proxy.userName = s; }
    const QString& GetProxyPassword() const { return m_proxyPassword; }
    void SetProxyPassword(const QString& s) { m_proxyPassword = s; }

private:
    int m_lastSeriesId = 0;
    bool m_loading = false;
    TCustomDataFileTreeObject* m_currentFile = nullptr;
    bool m_expandFiles = true;
    int m_colourIndex = 0;
    TProxySettings m_proxy;
    QString m_proxyPassword;
    TDataDefinitionManager* m_definitions;
    QString m_textEditor;
    std::function<void()> m_update;
    QString m_programFolder, m_pathMacro, m_registryKey;
    QSettings* m_settings;
    bool m_settingsReadOnly = false;
    std::vector<TCustomFileModule*> m_modules;
};

std::unique_ptr<TFileManager> CreateFileManager(TDataDefinitionManager* definitions, const QString& registryKey,
                                             const QString& programFolder, const QString& pathMacro);

} // namespace qy
