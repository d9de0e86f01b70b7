/*
 * Supplies the main window's commands as constant data, with lookups over it and a rule for
 * clashing shortcuts. MainMenuItems and FindMainMenuItem both read kItems, so order and names have
 * one source. ExportMenuPlaces refers to commands of that table by name, and ShortcutsToClear
 * works on whatever list of shortcuts the caller has gathered. The spans and item pointers refer
 * to static storage, so callers may keep them but do not own them.
 */
#include "MainMenuItems.h"

#include "reports/ExportActions.h"

#include <array>
#include <set>

namespace qy {

namespace {

// Names for the three positional flags of a row: needs a project, carries a tick, has a separator
// before it. They let a row be checked by eye, since the compiler accepts the bools in any order.
constexpr bool kProject = true, kAlways = false;
constexpr bool kTick = true, kPlain = false;
constexpr bool kSeparator = true, kNoSeparator = false;

// Row order is menu order, and the rows of a submenu stand together. The array takes its size from
// the rows. aPrintProject and aEditProjectSettings are also named in ExportMenuPlaces, so a rename
// must be made in both places. A ninth value sets alwaysDisabled, which is false where it is left
// out.
const std::array kItems{
    TMainMenuItem{"File", "", "aNewProject", "&New Project", "", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"File", "", "aOpenProject", "&Open Project", "Ctrl+F11", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"File", "", "aOpenFile", "&Open any compatible file...", "Ctrl+O", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"File", "", "aSaveProject", "&Save Project", "Ctrl+S", kProject, kPlain, kSeparator},
    TMainMenuItem{"File", "", "aSaveProjectAs", "Save Project &As...", "Ctrl+A", kProject, kPlain, kNoSeparator},
    TMainMenuItem{"File", "Import/Export Packages", "aImportProjectPackage", "Import Project Package", "", kAlways,
                  kPlain, kSeparator},
    TMainMenuItem{"File", "Import/Export Packages", "aExportProjectPackage", "Export Project Package", "", kProject,
                  kPlain, kNoSeparator},
    TMainMenuItem{"File", "", "aPrintProject", "&Print", "", kProject, kPlain, kSeparator},
    TMainMenuItem{"File", "", "aPrinterSetup", "Printer &Setup", "", kAlways, kPlain, kNoSeparator},
    // The desktop's Quit key: no other command has it.
    TMainMenuItem{"File", "", "Exit1", "E&xit", "Ctrl+Q", kAlways, kPlain, kSeparator},
    TMainMenuItem{"Edit", "", "aEditProjectSettings", "Edit Project Settings", "Ctrl+E", kProject, kPlain,
                  kSeparator},
    TMainMenuItem{"Tools", "", "miInternetOptions", "Internet Options", "", kAlways, kPlain, kNoSeparator, true},
    TMainMenuItem{"Tools", "", "aAssignTextEditor", "Assign Text Editor...", "", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"Tools", "", "miAutoloadLastProjectOnStartup", "Autoload Last Project at Startup", "", kAlways,
                  kTick, kSeparator},
    TMainMenuItem{"Tools", "", "aChangeForce2011CN", "Force (Experimental) Halvorn CN Fn", "Ctrl+Shift+F1",
                  kAlways, kTick, kNoSeparator},
    TMainMenuItem{"Tools", "", "cbShowExtendedSoilParameters", "Show Extended Soil Parameters (display only)", "",
                  kAlways, kTick, kNoSeparator},
    TMainMenuItem{"Tools", "", "aTreatMissingAsZeros", "Treat missing simulated values as zero", "", kAlways, kTick,
                  kNoSeparator},
    // Self-verification: the reference project, its run and the start-up tick.
    TMainMenuItem{"Tools", "Verification", "aSetupVerificationProject", "Setup Verification Project", "", kAlways,
                  kPlain, kSeparator},
    TMainMenuItem{"Tools", "Verification", "miSelectVerificationProject", "Select Verification Project...", "",
                  kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"Tools", "Verification", "aRunVerification", "Run Verification", "", kAlways, kPlain,
                  kNoSeparator},
    TMainMenuItem{"Tools", "Verification", "aValidateAtStartup", "Verify At Startup", "", kAlways, kTick,
                  kNoSeparator},
    TMainMenuItem{"View", "", "aUseWhiteOutputBackground", "Use White Output Background", "Ctrl+W", kAlways, kTick,
                  kNoSeparator},
    TMainMenuItem{"Help", "", "aWelcomeToQuillaby", "Get Help Now!", "F1", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"Help", "", "ReferencingQuillaby20081", "Referencing Quillaby...", "", kAlways, kPlain,
                  kNoSeparator},
    TMainMenuItem{"Help", "", "About1", "&About...", "", kAlways, kPlain, kSeparator},
    // Reached by their shortcuts only.
    TMainMenuItem{"", "", "aIncreaseDisplayMagnification", "Increase Display Magnification", "Ctrl+Ins", kAlways,
                  kPlain, kNoSeparator},
    TMainMenuItem{"", "", "aDecreaseDisplayMagnification", "Decrease Display Magnification", "Ctrl+Del", kAlways,
                  kPlain, kNoSeparator},
    TMainMenuItem{"", "", "Action4", "Remove the project unsaved", "Ctrl+Alt+U", kProject, kPlain, kNoSeparator},
    TMainMenuItem{"", "", "Action6", "Memory used by a new project", "Ctrl+Alt+I", kAlways, kPlain, kNoSeparator},
    TMainMenuItem{"", "", "Action7", "Memory freed by removing the project", "Ctrl+Alt+O", kAlways, kPlain,
                  kNoSeparator},
    TMainMenuItem{"", "", "aCorvinsLineRemoveFix", "Remove blank lines from .usr files", "Ctrl+Alt+M", kAlways,
                  kPlain, kNoSeparator},
    TMainMenuItem{"", "", "Action2", "Add a diagnostic simulation", "Ctrl+Alt+T", kProject, kPlain, kNoSeparator},
    TMainMenuItem{"", "", "Action3", "Delete the last diagnostic simulation", "Ctrl+Alt+Y", kProject, kPlain,
                  kNoSeparator},
};

// The places hold plain ints, so the header needs no definition of TExportAction.
int Id(TExportAction a)
{
    return static_cast<int>(a);
}

} // namespace

std::span<const TMainMenuItem> MainMenuItems()
{
    return kItems;
}

// Letter case counts, and the first match in the table is returned; an empty name matches nothing,
// because each row has a name.
const TMainMenuItem* FindMainMenuItem(const QString& name)
{
    for (const TMainMenuItem& item : kItems)
        if (name == QLatin1String(item.name))
            return &item;
    return nullptr;
}

// These texts match the menu fields of kItems letter for letter; a new menu needs its name in
// both.
QStringList MainMenuNames()
{
    return {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Tools"), QStringLiteral("View"),
            QStringLiteral("Help")};
}

std::span<const TExportMenuPlace> ExportMenuPlaces()
{
    using A = TExportAction;
    // Static because the returned span only points at the array, which must outlive the call. It
    // is filled on the first call.
    static const std::array places{
        // The results, grid and report entries with their formats, and the mail entries.
        TExportMenuPlace{"File", "aPrintProject",
                         {Id(A::SaveResults), Id(A::SaveGrid), Id(A::SaveReport), Id(A::SendResults),
                          Id(A::SendGrid), Id(A::SendReport)}},
        TExportMenuPlace{"Edit", "aEditProjectSettings",
                         {Id(A::Copy), Id(A::CopyAs), Id(A::Paste), Id(A::SelectAll)}},
    };
    return places;
}

// Passes over the list once, remembering the texts seen. For "Ctrl+S", "", "Ctrl+C" and "ctrl+s"
// the first and third are stored, the second is skipped and the fourth is already known, so the
// answer is {3}. Indices come out in rising order.
std::vector<int> ShortcutsToClear(const std::vector<TShortcutHolder>& inMenuOrder)
{
    std::vector<int> clear;
    std::set<QString> taken;
    for (int i = 0; i < static_cast<int>(inMenuOrder.size()); ++i) {
        const QString& text = inMenuOrder[static_cast<size_t>(i)].shortcut;
        // Commands without a shortcut never clash with each other.
        if (text.isEmpty())
            continue;
        // Portable texts are canonical: one key, one text (letter case aside).
        const QString key = text.toLower();
        // insert reports false when the key was there already, so the earlier holder keeps it.
        if (!taken.insert(key).second)
            clear.push_back(i);
    }
    return clear;
}

} // namespace qy
