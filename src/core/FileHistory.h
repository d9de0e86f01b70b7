#pragma once
// TFileHistory: the recently used project files, newest first, kept in the
// per-user settings and offered as numbered items of the File menu.
//
// The file in use is kept apart from the list: Add puts the previous current
// file at the top and takes the new one out of the list (so between an Add
// and the next Save the list holds the files used before the current one);
// Save moves the current file to the top and stores the list. The list is
// cut to its limit whenever the menu is rebuilt, so a stored list longer
// than the limit is cut at start.
//
// Stored form: the value "FileHistory/Data" under the program's settings
// key, the list as comma text (names with blanks, commas or quotes are
// quoted). The window side mirrors the list in a menu (TFileHistoryMenu):
// it rebuilds its items whenever OnMenuChange fires and passes a chosen
// item's position to MenuItemClick. Main thread only.

#include <QString>
#include <QStringList>
#include <functional>

class QSettings;

namespace qy {

class TFileHistory
{
public:
    using TClickHandler = std::function<void(const QString& fileName)>;

    // Reads the stored list (failures are ignored) and builds the menu.
    // `settings` null: the application's own settings under `registryKey`.
    TFileHistory(int limit, const QString& registryKey, TClickHandler onClick, QSettings* settings = nullptr);
    TFileHistory(const TFileHistory&) = delete;
    TFileHistory& operator=(const TFileHistory&) = delete;

    void Add(const QString& fileName);
    // Moves the current file to the top and stores the list; a failure shows
    // "Could not save history file" and leaves the list in memory as it is.
    bool Save();

    // Cuts the list to the limit and tells the menu to rebuild.
    void UpdateMenu();
    // The captions of the file items: "&1 name", "&2 name", ... (an "&" in a
    // name is doubled, so it shows as itself).
    QStringList GetMenuCaptions() const;
    // The file item at `index` was chosen: the click handler gets its file.
    void MenuItemClick(int index);

    const QStringList& GetList() const { return m_list; }
    const QString& GetCurrentFileName() const { return m_currentFileName; }
    int GetLimit() const { return m_limit; }

    // Fired by UpdateMenu: the window side rebuilds its items.
    std::function<void()> OnMenuChange;

private:
    QStringList m_list;
    QString m_currentFileName;
    int m_limit;
    QString m_registryKey;
    TClickHandler m_onClick;
    QSettings* m_settings;
};

} // namespace qy
