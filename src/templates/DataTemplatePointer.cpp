/*
 * Links a slot of a simulation to one template out of a container and carries the override
 * parameters that apply to it there. The link is a plain pointer to a template found among the
 * container's children, while the overrides are children of this object and are destroyed with it.
 * Menu clicks go through SelectTemplate to SetDataTemplate, which marks the slot modified and
 * calls the change handler; reading the project links quietly instead. ConnectToModel hands the
 * child list to the template, which fills the simulation's inputs. The stored flag follows whether
 * a template is linked, so code that sets the link also updates that flag.
 */
#include "templates/DataTemplatePointer.h"

#include "templates/TemplateKinds.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "templates/DataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"
#include "templates/VegetationDataTemplate.h"

#include <QDir>
#include <memory>

namespace qy {

TDataTemplatePointerTreeObject::TDataTemplatePointerTreeObject(TCustomContainerTreeObject* parent,
                                                               ITemplateProject* project, const QString& key,
                                                               const QString& caption,
                                                               TDataContainerTreeObject* container,
                                                               int typeIndex)
    : TCustomContainerTreeObject(parent, caption, key), m_container(container), m_project(project),
      m_typeIndex(typeIndex)
{
}

// The overrides (and, on the station pointer, the two evaporation nodes) go
// with the pointer, which owns them.
TDataTemplatePointerTreeObject::~TDataTemplatePointerTreeObject() = default;

// An empty slot is not incomplete here, even when its mode is kPointerRequired; the result speaks
// for the linked template alone.
bool TDataTemplatePointerTreeObject::IsIncomplete() const
{
    return m_template && !m_template->IsComplete();
}

bool TDataTemplatePointerTreeObject::OffersTemplate(const TCustomDataTemplate* dataTemplate) const
{
    // Vegetation options 2 and up take LAI vegetation templates only.
    const TTemplateKindRow* kind = TemplateKindOfSlot(m_typeIndex);
    // The rule concerns vegetation templates alone: another kind, or null, fails the inner cast
    // and is accepted. If slots 4 and 5 belong to the vegetation row and firstSlot is 4, slot 4
    // takes any vegetation template, while slot 5 refuses one that is not a TLAIVegDataTemplate.
    if (kind && kind->kind == TTemplateKind::Vegetation && m_typeIndex > kind->firstSlot &&
        dynamic_cast<const TVegetationDataTemplate*>(dataTemplate))
        return dynamic_cast<const TLAIVegDataTemplate*>(dataTemplate) != nullptr;
    return true;
}

// Null unlinks. Choosing the template already linked, or one the slot does not offer, returns
// early: the old link stays, nothing is marked modified and the handler is not called.
void TDataTemplatePointerTreeObject::SetDataTemplate(TCustomDataTemplate* dataTemplate)
{
    if (dataTemplate == m_template)
        return;
    if (dataTemplate && !OffersTemplate(dataTemplate))
        return;
    m_template = dataTemplate;
    SetStored(m_template != nullptr);
    SetModified(true);
    // Called last, so the handler already sees the new link and both flags.
    if (m_onChange)
        m_onChange(this);
}

// Sets the link without marking the slot modified or calling the handler, as reading a project
// needs. Unlike SetDataTemplate, a template that is not offered clears the link instead of keeping
// the old one.
void TDataTemplatePointerTreeObject::LinkTemplateQuietly(TCustomDataTemplate* dataTemplate)
{
    if (dataTemplate && !OffersTemplate(dataTemplate))
        dataTemplate = nullptr;
    m_template = dataTemplate;
    SetStored(m_template != nullptr);
}

// Moves the link and its overrides from the other pointer, replacing the overrides held here and
// leaving the other one empty. Neither side is marked modified and no handler is called, so that
// is left to the caller.
void TDataTemplatePointerTreeObject::TakeLinkFrom(TDataTemplatePointerTreeObject& other)
{
    // Without this check a self-move would delete the overrides and then clear the link.
    if (&other == this)
        return;
    // Collects the overrides in a separate list because TakeChild changes the child list, which
    // must not happen while iterating over it. Children of other types, such as the station
    // pointer's evaporation nodes, stay where they are.
    auto overridesOf = [](const TDataTemplatePointerTreeObject& pointer) {
        std::vector<TOverrideParameter*> list;
        for (TCustomTreeObject* child : pointer.GetChildList())
            if (auto* o = dynamic_cast<TOverrideParameter*>(child))
                list.push_back(o);
        return list;
    };
    for (TOverrideParameter* o : overridesOf(*this))
        TakeChild(o).reset();
    m_template = other.m_template;
    SetStored(m_template != nullptr);
    for (TOverrideParameter* o : overridesOf(other)) {
        // An override is not re-parented: a new one is made under this pointer, filled by Assign,
        // and the original is then destroyed.
        if (TOverrideParameter* mine = AddOverrideParameter())
            mine->Assign(o);
        other.TakeChild(o).reset();
    }
    other.m_template = nullptr;
    other.SetStored(false);
}

// Unlike SetDataTemplate(nullptr), this does not call the change handler, and it marks the slot
// modified even when it was already empty.
void TDataTemplatePointerTreeObject::ClearDataTemplate()
{
    m_template = nullptr;
    SetStored(false);
    SetModified(true);
}

// The index is a position in the container. An index out of range, such as the -1 of the menu's
// clearing entry, or a child that is not a template, gives null and so unlinks.
void TDataTemplatePointerTreeObject::SelectTemplate(int index)
{
    TCustomDataTemplate* t = nullptr;
    if (m_container && index >= 0 && index < m_container->GetChildCount())
        t = dynamic_cast<TCustomDataTemplate*>(m_container->GetChild(index));
    SetDataTemplate(t);
    // SetDataTemplate can return early without touching the stored flag, so it is brought in line
    // with the link here.
    SetStored(m_template != nullptr);
}

void TDataTemplatePointerTreeObject::ReleaseTemplate(TCustomDataTemplate* dataTemplate)
{
    if (dataTemplate && m_template == dataTemplate) {
        // The overrides drop the template before the link is cleared, because SetDataTemplate
        // calls the change handler, which should not meet overrides still referring to it.
        ForgetTemplateInOverrides(dataTemplate);
        SetDataTemplate(nullptr);
    }
}

QString TDataTemplatePointerTreeObject::GetDataTemplateName() const
{
    return m_template ? m_template->GetName() : QStringLiteral("Undefined");
}

TSimulationObject* TDataTemplatePointerTreeObject::GetSimulation() const
{
    return dynamic_cast<TSimulationObject*>(GetParent());
}

QString TDataTemplatePointerTreeObject::GetModeText() const
{
    switch (m_mode) {
    case kPointerRequired:
        return QStringLiteral("REQUIRED FIELD!!");
    case kPointerOptional:
        return QStringLiteral("optional");
    case kPointerUseDefault:
        return QStringLiteral("use default");
    case kPointerNone:
        return QStringLiteral("None");
    default:
        return {};
    }
}

// Caption of the menu entry that unlinks the template. It is empty for a required slot, and
// CreateMenu then adds no such entry.
QString TDataTemplatePointerTreeObject::GetClearingText() const
{
    switch (m_mode) {
    case kPointerOptional:
        return QStringLiteral("<Ignore>");
    case kPointerUseDefault:
        return QStringLiteral("<Use Default Settings>");
    case kPointerNone:
        return QStringLiteral("<None>");
    default:
        return {};
    }
}

int TDataTemplatePointerTreeObject::GetTemplateImageIndex(bool selected) const
{
    if (!m_template || m_template->GetKindImageIndex() < 0)
        return -1;
    // A kind's selected image directly follows its normal one: kind image 10 gives 10, or 11 when
    // selected.
    return m_template->GetKindImageIndex() + (selected ? 1 : 0);
}

QString TDataTemplatePointerTreeObject::GetTemplateHint(bool withPrompt) const
{
    if (!m_template)
        return {};
    if (m_used)
        return m_template->GetStatusText(withPrompt);
    // For a template not marked as used, a modified simulation gets an empty hint instead of the
    // warning below.
    TSimulationObject* simulation = GetSimulation();
    if (simulation && simulation->GetModified())
        return {};
    QStringList lines = m_template->GetStatusText(withPrompt).split(QStringLiteral("\r\n"));
    const QStringList extra = {
        QStringLiteral("WARNING!!! This data was not invoked during the simulation!!"),
        QStringLiteral("Probably, conditions were not suitable for this event to occur."),
        QStringLiteral("Please check the data in this template."),
        QString(m_template->GetFileName().size(), QLatin1Char('-'))};
    // The warning goes in after the first three status lines, or at the end when there are fewer.
    // With five lines it takes positions 3 to 6 and the last two move to 7 and 8; advancing the
    // position keeps the warning's own order.
    int at = std::min<int>(3, static_cast<int>(lines.size()));
    for (const QString& line : extra)
        lines.insert(at++, line);
    return lines.join(QStringLiteral("\r\n"));
}

// Returns null after reporting the error when creation throws, so callers test the result before
// using it.
TOverrideParameter* TDataTemplatePointerTreeObject::AddOverrideParameter()
{
    try {
        auto* o = AddChild(std::make_unique<TOverrideParameter>(this, m_project));
        // A pointer not yet shown in a tree skips this step. Otherwise the new node is connected
        // and expanded within one update, and the pointer's row is repainted.
        if (IsConnected()) {
            ITreeView* tree = GetTree();
            tree->BeginUpdate();
            o->ConnectToTree(tree);
            tree->SetExpanded(GetNode(), true);
            if (o->GetNode())
                tree->SetExpanded(o->GetNode(), true);
            tree->EndUpdate();
            tree->InvalidateNode(GetNode());
        }
        // The override gets a copy of the handler as it is now; one set on the pointer later is
        // not passed on here.
        o->SetOnChange(m_onChange);
        return o;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("DataTemplatePointer"),
                           QStringLiteral("TDataTemplatePointerTreeObject"),
                           QStringLiteral("AddOverrideParameter"));
        return nullptr;
    }
}

int TDataTemplatePointerTreeObject::GetActiveOverrideCount() const
{
    int n = 0;
    for (TCustomTreeObject* child : GetChildList())
        if (auto* o = dynamic_cast<TOverrideParameter*>(child); o && o->IsActive())
            ++n;
    return n;
}

void TDataTemplatePointerTreeObject::ForgetTemplateInOverrides(const TCustomDataTemplate* dataTemplate)
{
    for (TCustomTreeObject* child : GetChildList())
        if (auto* o = dynamic_cast<TOverrideParameter*>(child))
            o->ForgetTemplate(dataTemplate);
}

TResult TDataTemplatePointerTreeObject::ConnectToModel(TSimulationInputs& inputs, int index)
{
    if (!m_template)
        return TResult::Failure(QStringLiteral("No template is linked to ") + m_name + QLatin1Char('.'));
    // The whole child list is passed, including children that are not overrides; the template's
    // value getters look up the ticked override of a node in it.
    TResult bound = m_template->ConnectToModel(inputs, index, &GetChildList());
    // A reason given by the template is kept, as it can name the parameter at fault. The general
    // text is built only for a failure that came without one.
    if (!bound && bound.Reason.isEmpty()) {
        const QString file = m_template->GetExpandedFileName();
        bound.Reason = QStringLiteral("The template ") + m_template->GetName() + QStringLiteral(" of ") +
                       m_name +
                       (file.isEmpty() ? QString() : QStringLiteral(" (file ") + file + QLatin1Char(')')) +
                       QStringLiteral(" could not be bound to the model.");
    }
    return bound;
}

QString TDataTemplatePointerTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    if (column == 1)
        return m_template ? m_template->GetColumnText(0) : GetModeText();
    if (column == 3)
        return QStringLiteral(" ");
    return {};
}

// Copies the link and adds copies of the source's overrides to those already here; the source
// keeps its own, unlike in TakeLinkFrom. The slot is marked modified but the change handler is not
// called.
void TDataTemplatePointerTreeObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TDataTemplatePointerTreeObject*>(source);
    if (!other)
        return;
    m_template = other->m_template;
    SetStored(m_template != nullptr);
    SetModified(true);
    for (TCustomTreeObject* child : other->GetChildList())
        if (auto* o = dynamic_cast<TOverrideParameter*>(child))
            if (TOverrideParameter* mine = AddOverrideParameter())
                mine->Assign(o);
}

void TDataTemplatePointerTreeObject::MenuItemClick(const TMenuItem& sender)
{
    SelectTemplate(sender.tag);
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
}

int TDataTemplatePointerTreeObject::GetImageIndex(int column) const
{
    if (column == 0)
        return GetTemplateImageIndex(false);
    if (column == 1)
        return 23;
    if (column == 3)
        // Data-file templates (key "DataFile") take no overrides.
        return m_template && m_template->GetKey() != QLatin1String("DataFile") ? 24 : -1;
    return -1;
}

bool TDataTemplatePointerTreeObject::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    return hit.column == 1;
}

bool TDataTemplatePointerTreeObject::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    if (!CanShowPopupMenu(point, hit))
        return false;
    menu.Clear();
    if (IsConnected())
        point = GetCellScreenPoint(GetNode(), hit.column);
    // The handler captures this pointer, so the menu must not be used after the pointer is
    // destroyed.
    const TMenuClickHandler click = [this](const TMenuItem& item) { MenuItemClick(item); };
    if (m_container) {
        const QString clearing = GetClearingText();
        if (!clearing.isEmpty()) {
            TMenuItem item;
            item.caption = clearing;
            item.radioItem = true;
            item.tag = -1;
            item.onClick = click;
            menu.items.push_back(item);
        }
        for (int i = 0; i < m_container->GetChildCount(); ++i) {
            auto* t = dynamic_cast<TCustomDataTemplate*>(m_container->GetChild(i));
            if (!t || !OffersTemplate(t))
                continue;
            TMenuItem item;
            item.caption = (t->IsComplete() ? QString() : QStringLiteral("(INCOMPLETE)   ")) + t->GetName() +
                           QStringLiteral("   < ") + t->GetFileName() + QStringLiteral(" >");
            item.radioItem = true;
            item.checked = t == m_template;
            // The tag is the position in the container, not in the menu, since skipped children
            // would shift the count. With three children of which the second is not offered, the
            // entries after the clearing one carry 0 and 2. SelectTemplate looks the position up
            // again at the click, so the container must not be reordered while the menu is open.
            item.tag = i;
            item.onClick = click;
            menu.items.push_back(item);
        }
    }
    return true;
}

int TDataTemplatePointerTreeObject::GetCursor(const THitInfo& hit, int, int) const
{
    return hit.column == 1 ? kCursorHandPoint : kCursorDefault;
}

QString TDataTemplatePointerTreeObject::ExpandPath(const QString& path) const
{
    const QString base = m_project ? m_project->GetProgramDirectory() : QDir::currentPath();
    return NativeFilePath(GetAbsoluteFilePath(base, kProgramFolderMacro, path));
}

// An unlinked slot writes nothing, its overrides included, and returns the parent instead of a new
// element.
pugi::xml_node TDataTemplatePointerTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (!m_template)
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetKey());
    // The path is written expanded. Without a parent simulation it is empty, and ExtractFromXML
    // then stops before looking for a template.
    WriteXMLAttribute(element, QStringLiteral("href"),
                      GetSimulation() ? ExpandPath(m_template->GetFileName()) : QString());
    WriteStamps(element);
    for (TCustomTreeObject* child : GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child))
            f->WriteToXML(document, element);
    return element;
}

pugi::xml_node TDataTemplatePointerTreeObject::ExtractFromXML(pugi::xml_document& document,
                                                              pugi::xml_node parent)
{
    // The old link goes first, so each early return below leaves the slot unlinked.
    m_template = nullptr;
    SetStored(false);
    pugi::xml_node element;
    // The caller may pass the slot's own element or the element around it; an empty key takes the
    // passed element as it is.
    const std::string key = ToXmlText(GetKey());
    if (GetKey().isEmpty() || key == parent.name())
        element = parent;
    else
        element = parent.child(key.c_str());
    if (!element)
        return {};
    const QString path =
        IsTextElement(element) ? ElementText(element) : ReadXMLAttribute(element, "href");
    ReadStamps(element);
    if (path.isEmpty() || !GetSimulation())
        return element;
    // Works on a copy of the child list, so reading a child cannot upset the loop. Overrides are
    // left out because they are created from their own elements further down.
    for (TCustomTreeObject* child : std::vector<TCustomTreeObject*>(GetChildList()))
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
            f && !dynamic_cast<TOverrideParameter*>(f))
            f->ExtractFromXML(document, element);
    // Both paths are expanded and lowercased before comparing, so a reference through the program
    // folder macro matches the same file written in full, and "Data\A.xml" matches "data\a.xml".
    // The first match ends the search; without one the slot stays unlinked.
    const QString wanted = ExpandPath(path).toLower();
    if (m_container) {
        for (TCustomTreeObject* child : m_container->GetChildList()) {
            auto* t = dynamic_cast<TCustomDataTemplate*>(child);
            if (t && ExpandPath(t->GetFileName()).toLower() == wanted) {
                LinkTemplateQuietly(t);
                break;
            }
        }
    }
    // Overrides are read after the search, so a template that was found is already linked when
    // they read their data. They are read even when none was found.
    for (pugi::xml_node o = element.child("OverrideParameter"); o; o = o.next_sibling("OverrideParameter"))
        if (TOverrideParameter* parameter = AddOverrideParameter())
            parameter->ExtractFromXML(document, o);
    return element;
}

} // namespace qy
