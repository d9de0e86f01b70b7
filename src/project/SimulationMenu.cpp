/*
 * Builds the menu as plain TMenuItem values whose click handlers do the work later.
 * BuildSimulationMenu first makes sure that the clicked simulation is in the selection, then
 * returns either the choices of one template icon or the general menu. Each handler holds its own
 * copy of the context, so it works after the build has returned, but the project and simulation
 * pointers in it must still be alive at the click. The handlers hand the selection to the project
 * and, apart from deletion, end by running `changed`.
 */
#include "SimulationMenu.h"

#include "core/OptionsMenuTreeObject.h"
#include "project/QuillabyProject.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "templates/SimulationObject.h"

#include <algorithm>

namespace qy {

namespace {

// Wraps an action that needs no argument, since onClick passes the clicked item.
TMenuItem Item(const QString& caption, std::function<void()> action)
{
    TMenuItem item;
    item.caption = caption;
    item.onClick = [action = std::move(action)](const TMenuItem&) { action(); };
    return item;
}

TMenuItem Separator()
{
    TMenuItem item;
    item.caption = QStringLiteral("-");
    return item;
}

// The pointer's choice list with commands that link the chosen template
// (or none) in every selected simulation.
void AddChoices(std::vector<TMenuItem>& items, const TSimulationMenuContext& c, const QString& caption,
                bool asSubmenu, TDataTemplatePointerTreeObject* pointer)
{
    // A slot without a pointer adds nothing, so callers need not test for it.
    if (!pointer)
        return;
    // Collected apart from `items`, so that the loop below replaces only the handlers of the new
    // entries.
    std::vector<TMenuItem> made;
    c.simulation->CreateDataTemplateMenu(made, caption, asSubmenu, pointer);
    // As a submenu the choices sit inside the last entry made, otherwise they are the entries
    // themselves. If nothing was made, the empty list is used and the loop does not run.
    std::vector<TMenuItem>& entries = asSubmenu ? (made.empty() ? made : made.back().items) : made;
    const bool clearing = !pointer->GetClearingText().isEmpty();
    const int slot = pointer->GetTypeIndex();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // When the pointer has a clearing text, the first entry unlinks and stands for -1. For the
        // others only the last three digits of the tag count: 2005 gives template index 5.
        const int templateIndex = clearing && k == 0 ? -1 : entries[k].tag % 1000;
        // Captured by value, because `c` is a reference and the locals end with this call.
        entries[k].onClick = [c, slot, templateIndex](const TMenuItem&) {
            c.project->GetEdits().AssignTemplateToSelectedSimulations(c.selection, slot, templateIndex);
            c.project->NotifyProjectChanged();
            if (c.changed)
                c.changed();
        };
    }
    items.insert(items.end(), made.begin(), made.end());
}

// One submenu per pointer of the kinds, in slot order: the kinds that stand
// among the template submenus, or those at the menu's end.
void AddKindChoices(std::vector<TMenuItem>& items, const TSimulationMenuContext& c, bool atEnd)
{
    // Called once with atEnd false and once with true, so each kind lands in exactly one of the
    // two places.
    for (const TTemplateKindRow* row : TemplateKindsBySlot()) {
        if (row->menuAtEnd != atEnd)
            continue;
        for (int i = 0; i < c.simulation->GetLinks().GetOptionCount(row->kind); ++i)
            AddChoices(items, c, NumberedText(*row, row->menuCaption, i), true,
                       c.simulation->GetLinks().Option(row->kind, i));
    }
}

// The pointer of a template icon's area.
TDataTemplatePointerTreeObject* PointerOfArea(const TSimulationObject& simulation, int area)
{
    // Reverses the sum made by ClickedItem: the area less kAreaFirstTemplateIcon is the slot. The
    // caller checks the range first.
    return simulation.GetTemplatePointer(area - kAreaFirstTemplateIcon);
}

} // namespace

std::vector<TMenuItem> BuildSimulationMenu(const TSimulationMenuContext& context)
{
    std::vector<TMenuItem> items;
    if (!context.project || !context.simulation)
        return items;
    // A copy, because the selection may have to grow and the caller's context is const.
    TSimulationMenuContext c = context;
    // A click on a row outside the selection adds that simulation at the end; the rows already
    // selected are still affected. This must come before the handlers below, which copy the
    // selection as it stands.
    if (std::find(c.selection.begin(), c.selection.end(), c.simulation) == c.selection.end())
        c.selection.push_back(c.simulation);
    TSimulationObject* simulation = c.simulation;
    const auto done = [c] {
        if (c.changed)
            c.changed();
    };

    if (c.area >= kAreaFirstTemplateIcon && c.area <= kAreaLastTemplateIcon) {
        // No caption and no submenu: the choices form the whole menu. With no pointer in that slot
        // the menu is empty.
        AddChoices(items, c, QString(), false, PointerOfArea(*simulation, c.area));
        return items;
    }

    TMenuItem select = Item(QStringLiteral("Select simulation(s)"), [c, done] {
        c.project->GetEdits().ActivateSelectedSimulations(c.selection);
        done();
    });
    TMenuItem deselect = Item(QStringLiteral("Deselect simulation(s)"), [c, done] {
        c.project->GetEdits().DeactivateSelectedSimulations(c.selection);
        done();
    });
    // The command that changes the clicked simulation comes first. Both are offered, since other
    // selected simulations may be in the opposite state.
    if (simulation->GetCheckState() == kCheckStateChecked) {
        items.push_back(deselect);
        items.push_back(select);
    } else {
        items.push_back(select);
        items.push_back(deselect);
    }
    items.push_back(Separator());
    items.push_back(Item(QStringLiteral("Duplicate simulation(s) once"), [c, done] {
        c.project->GetEdits().DuplicateSelectedSimulations(c.selection, 1);
        done();
    }));
    TMenuItem multiple;
    multiple.caption = QStringLiteral("Duplicate simulation(s) multiple times...");
    for (int n : {2, 3, 4, 5, 10, 20, 50}) {
        TMenuItem times = Item(QString::number(n) + QStringLiteral(" times"), [c, done, n] {
            c.project->GetEdits().DuplicateSelectedSimulations(c.selection, n);
            done();
        });
        // The tag carries the number of copies, the same one the handler captured.
        times.tag = n;
        multiple.items.push_back(times);
    }
    items.push_back(multiple);
    items.push_back(Separator());

    AddKindChoices(items, c, false);

    // For commands that change values: the project is told first, then `changed` runs.
    const auto notify = [c, done] {
        c.project->NotifyProjectChanged();
        done();
    };
    items.push_back(Item(QStringLiteral("Start Year"), [c, notify] {
        c.project->GetEdits().SetStartYearOfSelectedSimulations(c.selection, c.simulation);
        notify();
    }));
    items.push_back(Item(QStringLiteral("End Year"), [c, notify] {
        c.project->GetEdits().SetEndYearOfSelectedSimulations(c.selection, c.simulation);
        notify();
    }));
    TMenuItem source;
    source.caption = QStringLiteral("Evaporation Data Source...");
    // Without an evaporation node the first choice is shown as chosen. The mark reflects the
    // clicked simulation alone, even if others in the selection differ.
    const int chosen = simulation->GetEvaporationSourceNode() ? simulation->GetEvaporationSourceNode()->GetSelectedIndex() : 0;
    const char* sources[] = {"Use EPan (pan evaporation)", "Use ETo is available (FAO56)"};
    // The position in `sources` is also the value stored and compared with GetSelectedIndex, so
    // reordering the texts would change what each choice sets.
    for (int tag = 0; tag < 2; ++tag) {
        TMenuItem choice = Item(QString::fromLatin1(sources[tag]), [c, notify, tag] {
            c.project->GetEdits().SetEvaporationSourceOfSelectedSimulations(c.selection, tag);
            notify();
        });
        choice.tag = tag;
        choice.radioItem = true;
        choice.checked = chosen == tag;
        source.items.push_back(choice);
    }
    items.push_back(source);
    items.push_back(Item(QStringLiteral("Epan Multiplier"), [c, notify] {
        c.project->GetEdits().SetPanEvapMultiplierOfSelectedSimulations(c.selection, c.simulation);
        notify();
    }));
    items.push_back(Separator());
    items.push_back(Item(QStringLiteral("Move simulation(s) into a new folder"), [c, done] {
        c.project->GetTemplateLibrary().MoveSimulationsToNewFolder(c.selection);
        done();
    }));
    items.push_back(Separator());
    // Asking and deleting are left to the window; `changed` is not called from here.
    items.push_back(Item(QStringLiteral("Delete simulation(s)"), [c] {
        if (c.deleteSelected)
            c.deleteSelected();
    }));
    AddKindChoices(items, c, true);
    return items;
}

} // namespace qy
