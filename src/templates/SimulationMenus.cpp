/*
 * Offers the templates a pointer can take as menu items and carries out the choice.
 * CreateDataTemplateMenu packs the pointer's slot, and for a template its position in the folder,
 * into each item's tag, and the two click handlers read the target back from that tag alone. Both
 * handlers try the project's selected simulations first and fall back to this simulation's own
 * pointer.
 */
#include "templates/SimulationObject.h"

#include "core/DataContainerTreeObject.h"
#include "core/MenuModel.h"
#include "templates/DataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/TemplateServices.h"

namespace qy {

// ---- Template menus ------------------------------------------------------------------------------------

void TSimulationObject::CreateDataTemplateMenu(std::vector<TMenuItem>& items, const QString& caption,
                                               bool asSubmenu, TDataTemplatePointerTreeObject* pointer)
{
    try {
        TDataContainerTreeObject* folder = pointer ? pointer->GetContainer() : nullptr;
        if (!folder)
            return;
        // Collected here first, so that an exception while the entries are built leaves the
        // caller's items as they were.
        std::vector<TMenuItem> entries;
        const QString clearing = pointer->GetClearingText();
        if (!clearing.isEmpty()) {
            TMenuItem item;
            item.caption = clearing;
            item.radioItem = true;
            // The bare slot, not multiplied by 1000 as for the templates below; MenuItemClick
            // takes it as it stands.
            item.tag = pointer->GetTypeIndex();
            item.onClick = [this](const TMenuItem& sender) { MenuItemClick(sender); };
            entries.push_back(item);
        }
        // The later vegetation options list LAI vegetation templates only.
        const TTemplateKindRow* kind = TemplateKindOfSlot(pointer->GetTypeIndex());
        const bool laiOnly =
            kind && kind->kind == TTemplateKind::Vegetation && pointer->GetTypeIndex() > kind->firstSlot;
        for (int i = 0; i < folder->GetChildCount(); ++i) {
            auto* t = dynamic_cast<TCustomDataTemplate*>(folder->GetChild(i));
            if (!t || (laiOnly && !dynamic_cast<TLAIVegDataTemplate*>(t)))
                continue;
            TMenuItem item;
            item.caption = t->GetName() + QStringLiteral("   < ") + t->GetFileName() + QStringLiteral(" >");
            if (!asSubmenu && !t->IsComplete())
                item.caption = QStringLiteral("(INCOMPLETE)   ") + item.caption;
            item.radioItem = true;
            item.checked = pointer->GetDataTemplate() == t;
            // i counts the skipped children too, so it stays the position in the folder. Slot 12
            // and position 3 give 12003, which TemplateMenuItemClick splits into 12 and 3 again;
            // the split holds for positions up to 999.
            item.tag = pointer->GetTypeIndex() * 1000 + i;
            item.onClick = [this](const TMenuItem& sender) { TemplateMenuItemClick(sender); };
            entries.push_back(item);
        }
        if (!asSubmenu) {
            items.insert(items.end(), entries.begin(), entries.end());
            return;
        }
        TMenuItem sub;
        sub.caption = caption;
        sub.checked = pointer->HasDataTemplate();
        sub.items = std::move(entries);
        items.push_back(std::move(sub));
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("CreateDataTemplateMenu"));
    }
}

void TSimulationObject::MenuItemClick(const TMenuItem& sender)
{
    try {
        // Here -1 stands for no template. This simulation's own pointer is cleared only without a
        // project or when the project's call returns false.
        if (!m_project || !m_project->AssignTemplateToSelectedSimulations(sender.tag, -1))
            if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(sender.tag))
                p->SelectTemplate(-1);
        if (m_project)
            m_project->NotifyProjectChanged();
        UpdateReadiness();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("MenuItemClick"));
    }
}

void TSimulationObject::TemplateMenuItemClick(const TMenuItem& sender)
{
    try {
        const int typeIndex = sender.tag / 1000;
        const int templateIndex = sender.tag % 1000;
        if (!m_project || !m_project->AssignTemplateToSelectedSimulations(typeIndex, templateIndex))
            if (TDataTemplatePointerTreeObject* p = GetTemplatePointer(typeIndex))
                p->SelectTemplate(templateIndex);
        if (m_project)
            m_project->NotifyProjectChanged();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("TemplateMenuItemClick"));
    }
}

} // namespace qy
