#pragma once
// The main window's commands as a table: the menu that holds each one, its
// object name, caption and shortcut, whether it needs an open project and
// whether it carries a tick. The window builds its menus from the table in
// its order and binds each name to its handler; commands without a menu are
// reached by their shortcuts only. The export manager's actions take their
// places in the Edit and File menus between these items.

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace qy {

struct TMainMenuItem
{
    // "File", "Edit", "Tools", "View", "Help"; empty: a shortcut only.
    const char* menu;
    // A submenu of the menu that holds the item; empty: the menu itself.
    const char* submenu;
    const char* name;
    const char* caption;
    // Portable text of the key sequence; empty: none.
    const char* shortcut;
    bool needsProject;
    bool checkable;
    // A separator comes before the item.
    bool separatorBefore;
    // Shown but never enabled.
    bool alwaysDisabled = false;
};

// Every command of the window, in menu order (menus in the order of the bar).
std::span<const TMainMenuItem> MainMenuItems();
// Null when no command has the name.
const TMainMenuItem* FindMainMenuItem(const QString& name);
// The menus of the bar, in order.
QStringList MainMenuNames();

// Where the export manager's actions stand in a menu: before the command
// named here (empty: at the end of the menu).
struct TExportMenuPlace
{
    const char* menu;
    const char* before;
    // TExportAction values, in menu order.
    std::vector<int> actions;
};
std::span<const TExportMenuPlace> ExportMenuPlaces();

// Commands in menu order, each with its shortcut; where two share one, the
// first keeps it. The answer: the indices whose shortcut the first of them
// takes, which must show none.
// The shortcuts are portable texts as the key sequences give them.
struct TShortcutHolder
{
    QString name;
    QString shortcut;
};
std::vector<int> ShortcutsToClear(const std::vector<TShortcutHolder>& inMenuOrder);

} // namespace qy
