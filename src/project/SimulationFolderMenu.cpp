/*
 * Builds the context menu of a simulation folder as a tree of TMenuItem values whose click
 * handlers do the work. Entries that act on contents appear only if the folder has children when
 * the menu is built. Most handlers change the simulations or the project and then call the
 * context's changed callback, whereas renaming and deleting are handed to callbacks of their own.
 * Template links and check marks reach only simulations directly in the folder, but the years also
 * reach those in nested folders.
 */
#include "SimulationFolderMenu.h"

#include "core/DataContainerTreeObject.h"
#include "core/FileTreeObject.h"
#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"

#include <QDate>

#include <algorithm>

namespace qy {

namespace {

// A category with fewer entries than this is listed flat; from 30 entries on they are spread over
// submenus.
constexpr int kGroupSize = 30;

// The handler ignores the menu item it is given, so an action has to capture all it needs.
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

// A folder's menu sets the first three options of a repeated kind.
constexpr int kFolderMenuOptions = 3;

// One submenu for linking templates: its caption, the slot it sets in each simulation and the
// project folder whose entries it offers.
struct TContentsSlot
{
    QString caption;
    int slot;
    TProjectFolder folder;
};

// "Set Location for Folder Contents" ... "Set Options for Folder Contents",
// in slot order, from the kinds' rows.
std::vector<TContentsSlot> ContentsSlots()
{
    std::vector<TContentsSlot> contents;
    for (const TTemplateKindRow* row : TemplateKindsBySlot()) {
        if (!row->folderMenuName)
            continue;
        // Slots of a kind are consecutive. A kind with firstSlot 4 and 5 options yields slots 4, 5
        // and 6, while one with a single option yields slot 4 alone.
        for (int n = 0; n < std::min(row->options, kFolderMenuOptions); ++n)
            contents.push_back({QStringLiteral("Set ") + NumberedText(*row, row->folderMenuName, n) +
                                    QStringLiteral(" for Folder Contents"),
                                row->firstSlot + n, row->folder});
    }
    return contents;
}

QString SummaryCaption(TCustomTreeObject* child)
{
    QString caption = child->GetName();
    if (auto* file = dynamic_cast<TFileTreeObject*>(child))
        caption += QStringLiteral("   < ") + file->GetFileName() + QStringLiteral(" >");
    return caption;
}

// Writes the year into the start or end node of each simulation and calls itself for nested
// simulation folders; children of other types are left alone.
void SetYearOfContents(TCustomContainerTreeObject* folder, int year, bool start)
{
    if (!folder)
        return;
    for (TCustomTreeObject* child : folder->GetChildList()) {
        if (auto* simulation = dynamic_cast<TSimulationObject*>(child)) {
            TTextTreeObject* node = start ? simulation->GetStartYearNode() : simulation->GetEndYearNode();
            node->SetText(QString::number(year));
            // Only years 1 to 2999 tick the node. A year such as 0 or 3000 is still written as
            // text, but the check type and state stay as they were.
            if (year > 0 && year < 3000) {
                node->SetCheckType(kCheckTypeCheckBox);
                node->SetCheckState(kCheckStateChecked);
            }
        } else if (auto* inner = dynamic_cast<TSimulationFolderTreeObject*>(child)) {
            SetYearOfContents(inner, year, start);
        }
    }
}

} // namespace

void SetStartYearOfContents(TCustomContainerTreeObject* folder, int year)
{
    SetYearOfContents(folder, year, true);
}

void SetEndYearOfContents(TCustomContainerTreeObject* folder, int year)
{
    SetYearOfContents(folder, year, false);
}

std::vector<TMenuItem> BuildSimulationFolderMenu(const TSimulationFolderMenuContext& context)
{
    std::vector<TMenuItem> items;
    // The handlers run after this function has returned, so they capture this copy and not the
    // caller's reference. The pointers in it are plain ones, so project and folder must still
    // exist when an item is clicked.
    const TSimulationFolderMenuContext c = context;
    if (!c.project || !c.folder)
        return items;
    const auto done = [c] {
        if (c.changed)
            c.changed();
    };
    // Collected anew at each click, so simulations added or removed since the menu was built are
    // taken into account.
    const auto simulations = [c] {
        std::vector<TSimulationObject*> list;
        for (TCustomTreeObject* child : c.folder->GetChildList())
            if (auto* s = dynamic_cast<TSimulationObject*>(child))
                list.push_back(s);
        return list;
    };
    const bool filled = c.folder->GetChildCount() > 0;
    if (filled) {
        items.push_back(Item(QStringLiteral("Select all Simulations in Folder"), [simulations, done] {
            for (TSimulationObject* s : simulations())
                if (s->GetReadyToSimulate())
                    s->SetCheckState(kCheckStateChecked);
            done();
        }));
        items.push_back(Item(QStringLiteral("Deselect all Simulations in Folder"), [simulations, done] {
            for (TSimulationObject* s : simulations())
                s->SetCheckState(kCheckStateUnchecked);
            done();
        }));
        items.push_back(Separator());
    }
    items.push_back(Item(QStringLiteral("Rename Folder"), [c] {
        if (c.rename)
            c.rename();
    }));
    items.push_back(Separator());
    items.push_back(Item(QStringLiteral("Add New Simulation to Folder"), [c, done] {
        c.project->GetTemplateLibrary().AddSimulationTo(c.folder);
        done();
    }));
    items.push_back(Separator());
    items.push_back(Item(QStringLiteral("Duplicate Folder"), [c, done] {
        c.project->GetEdits().DuplicateSimulationFolder(c.folder);
        done();
    }));
    items.push_back(Separator());
    if (filled) {
        items.push_back(Separator());
        for (const TContentsSlot& row : ContentsSlots()) {
            // A project without this category gets no submenu for it.
            TDataContainerTreeObject* category = c.project->GetFolder(row.folder);
            if (!category)
                continue;
            const int slot = row.slot;
            // Links the chosen template into this slot of each simulation in the folder; null,
            // from the NONE item, clears the link. Simulations without a pointer for the slot are
            // skipped.
            const auto link = [c, simulations, done, slot](TCustomDataTemplate* chosen) {
                for (TSimulationObject* s : simulations())
                    if (TDataTemplatePointerTreeObject* p = s->GetTemplatePointer(slot))
                        p->SetDataTemplate(chosen);
                done();
            };
            TMenuItem sub;
            sub.caption = row.caption;
            sub.tag = -1;
            sub.imageIndex = slot;
            TMenuItem none = Item(QStringLiteral("NONE"), [link] { link(nullptr); });
            none.radioItem = true;
            none.imageIndex = slot;
            sub.items.push_back(none);
            const auto& children = category->GetChildList();
            const int count = static_cast<int>(children.size());
            TMenuItem* group = nullptr;
            for (int k = 0; k < count; ++k) {
                TCustomTreeObject* child = children[static_cast<std::size_t>(k)];
                auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
                TMenuItem entry = Item(SummaryCaption(child), [link, dataTemplate] { link(dataTemplate); });
                entry.radioItem = true;
                entry.imageIndex = slot;
                // The tag is the entry's index in the category, counted across the groups and not
                // restarted in each.
                entry.tag = k;
                if (count < kGroupSize) {
                    sub.items.push_back(entry);
                    continue;
                }
                // Every 30th entry opens a new group. With 45 entries, k = 0 opens "1-30" and k =
                // 30 opens "31-60", each followed by its first entry's name; only a full group
                // also gets the name of its last entry.
                if (k % kGroupSize == 0) {
                    TMenuItem head;
                    head.caption = QString::number(k + 1) + QLatin1Char('-') + QString::number(k + kGroupSize) +
                                   QLatin1Char(' ') + child->GetName();
                    sub.items.push_back(head);
                    // This pointer stays valid because, once grouping is in use, sub.items grows
                    // only here, where the pointer is renewed straight away.
                    group = &sub.items.back();
                }
                group->items.push_back(entry);
                if (k % kGroupSize == kGroupSize - 1)
                    group->caption += QStringLiteral(" - ") + child->GetName();
            }
            items.push_back(sub);
        }
        // Cancelling the prompt changes nothing and does not call done. Text that is not a whole
        // number falls back to the offered default, so "abc" as a start year gives 1900 and as an
        // end year the current year.
        const auto askYear = [c, done](bool start) {
            const QString fallback =
                start ? QStringLiteral("1900") : QString::number(QDate::currentDate().year());
            const std::optional<QString> text = c.project->Prompt().EditText(
                start ? QStringLiteral("Set Start Year") : QStringLiteral("Set End Year"), fallback);
            if (!text)
                return;
            bool ok = false;
            int year = text->trimmed().toInt(&ok);
            if (!ok)
                year = fallback.toInt();
            SetYearOfContents(c.folder, year, start);
            done();
        };
        items.push_back(Item(QStringLiteral("Set Start Year for Folder Contents"), [askYear] { askYear(true); }));
        items.push_back(Item(QStringLiteral("Set End Year for Folder Contents"), [askYear] { askYear(false); }));
    }
    items.push_back(Separator());
    items.push_back(Item(QStringLiteral("Delete Folder"), [c] {
        // The callback takes a list, here holding just this folder. The changed callback is not
        // called afterwards, so any refresh is up to deleteFolder.
        if (c.deleteFolder)
            c.deleteFolder({c.folder});
    }));
    return items;
}

} // namespace qy
