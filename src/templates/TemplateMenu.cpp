/*
 * Builds the popup menu of a template row as a list of entries, turns that list into menu items
 * and runs the commands behind them. CreateMenu takes the list from GetMenuEntries and gives each
 * item that can be chosen a click handler leading to ExecuteMenuCommand, whose result says whether
 * the command was taken. CanSaveTemplate is asked twice, when the list is built and again on the
 * click, because the template or its file can change in between.
 */
#include "templates/TemplateMenu.h"

#include "core/MenuModel.h"
#include "data/DataFileTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>

namespace qy {

namespace {

TTemplateMenuEntry Entry(const char* caption, TTemplateCommand command, bool enabled = true, int image = -1)
{
    TTemplateMenuEntry entry;
    entry.caption = QString::fromLatin1(caption);
    entry.command = command;
    entry.enabled = enabled;
    entry.imageIndex = image;
    return entry;
}

TTemplateMenuEntry Separator()
{
    return Entry("-", TTemplateCommand::None);
}

} // namespace

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged. Separators are skipped, so asking for None in the lists built here gives null.
const TTemplateMenuEntry* FindMenuEntry(const TTemplateMenuEntries& entries, TTemplateCommand command)
{
    for (const TTemplateMenuEntry& entry : entries)
        if (entry.command == command && !entry.IsSeparator())
            return &entry;
    return nullptr;
}

// ---- Every template ------------------------------------------------------------------------

bool TCustomDataTemplate::CanSaveTemplate() const
{
    // All three must hold: a modified template that has no file name yet, or whose file is gone
    // from disk, gets a disabled Save entry and is left with "Save template as...".
    return GetModified() && !GetFileName().isEmpty() && QFileInfo::exists(GetExpandedFileName());
}

TTemplateMenuEntries TCustomDataTemplate::GetMenuEntries() const
{
    return {
        Entry("Duplicate this template", TTemplateCommand::Duplicate),
        Entry("Rename...", TTemplateCommand::Rename),
        Separator(),
        Entry("Save template", TTemplateCommand::Save, CanSaveTemplate()),
        Entry("Save template as...", TTemplateCommand::SaveAs),
        Separator(),
        Entry("Use these parameter values as the default values", TTemplateCommand::UseValuesAsDefaults),
        Entry("Reset all parameter values to their default values", TTemplateCommand::ResetToDefaults),
        Separator(),
        Entry("Remove this template from project", TTemplateCommand::Remove, true, 4),
    };
}

bool TCustomDataTemplate::ExecuteMenuCommand(TTemplateCommand command)
{
    switch (command) {
    case TTemplateCommand::Save:
        // The entry is disabled otherwise; a stale click saves nothing.
        if (!CanSaveTemplate())
            return true;
        SaveTemplate(true);
        return true;
    case TTemplateCommand::SaveAs:
        SaveTemplateAs(true);
        return true;
    case TTemplateCommand::UseValuesAsDefaults:
        UseValuesAsDefaults();
        return true;
    case TTemplateCommand::ResetToDefaults:
        ResetAllToDefaults();
        return true;
    case TTemplateCommand::Remove:
        RequestRemoval();
        return true;
    // Duplicate and Rename end here; false leaves them to the caller.
    default:
        return false;
    }
}

bool TCustomDataTemplate::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    menu.Clear();
    // When the template is not connected, the caller's point stays as it was. A negative hit
    // column, such as -1, is placed at column 0.
    if (IsConnected())
        point = GetCellScreenPoint(GetNode(), hit.column < 0 ? 0 : hit.column);
    for (const TTemplateMenuEntry& entry : GetMenuEntries()) {
        TMenuItem item;
        item.caption = entry.caption;
        item.tag = -1;
        item.checked = entry.checked;
        item.imageIndex = entry.imageIndex;
        if (!entry.IsSeparator() && entry.enabled) {
            // Copied by value because the list of entries is a temporary, gone by the time of a
            // click. The handler also holds a bare pointer to this template, so the menu must not
            // be used after the template is destroyed.
            const TTemplateCommand command = entry.command;
            item.onClick = [this, command](const TMenuItem&) { ExecuteMenuCommand(command); };
        }
        menu.items.push_back(std::move(item));
    }
    return true;
}

// ---- A data file's template ------------------------------------------------------------------

TTemplateMenuEntries TTimeSeriesDataTemplate::GetMenuEntries() const
{
    // Without a data file node the reload, edit and explore entries are disabled, while removal
    // stays possible.
    const bool file = GetDataFileNode() != nullptr;
    return {
        Entry("Remove this datafile from project", TTemplateCommand::Remove, true, 4),
        Separator(),
        Entry("Reload this file", TTemplateCommand::ReloadFile, file),
        Separator(),
        Entry("Edit this datafile in external editor", TTemplateCommand::EditExternally, file, 4),
        Entry("Explore in folder", TTemplateCommand::ExploreFolder, file),
    };
}

bool TTimeSeriesDataTemplate::ExecuteMenuCommand(TTemplateCommand command)
{
    switch (command) {
    case TTemplateCommand::Remove:
        RequestRemoval();
        return true;
    case TTemplateCommand::ReloadFile:
        ReloadFile();
        return true;
    default:
        // Opening the file or its folder in outside programs is the window's.
        return false;
    }
}

} // namespace qy
