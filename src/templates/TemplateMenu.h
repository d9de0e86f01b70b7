#pragma once
// The popup menu of a template's row in the navigator, described without a
// window: each entry's caption, whether it can be chosen, whether it is
// ticked, its picture and the command it stands for. A template builds its
// entries (TCustomDataTemplate::GetMenuEntries) and runs the commands it can
// run alone (ExecuteMenuCommand); the window turns the entries into a menu
// and runs the two commands that need it (duplicating through the project
// and renaming in place) itself.

#include <QString>
#include <vector>

namespace qy {

enum class TTemplateCommand : int
{
    None = 0, // a separator
    Duplicate,
    Rename,
    Save,
    SaveAs,
    UseValuesAsDefaults,
    ResetToDefaults,
    Remove,
    // The commands of a data-file template.
    ReloadFile,
    EditExternally,
    ExploreFolder
};

struct TTemplateMenuEntry
{
    QString caption; // "-" for a separator
    bool enabled = true;
    bool checked = false;
    TTemplateCommand command = TTemplateCommand::None;
    int imageIndex = -1;

    bool IsSeparator() const { return caption == QLatin1String("-"); }
};

using TTemplateMenuEntries = std::vector<TTemplateMenuEntry>;

// The entry with that command, null when the menu has none.
const TTemplateMenuEntry* FindMenuEntry(const TTemplateMenuEntries& entries, TTemplateCommand command);

} // namespace qy
