/*
 * Holds a choice from a list of options, as an index together with a copy of the entry's text, and
 * offers the list as a popup menu. A node bound to an options descriptor takes its text from the
 * list by index; one given a list through SetOptions shows the stored text, even if the list lacks
 * it. A menu click runs through MenuItemClick to SetSelectedIndex, then redraws the cell and fires
 * the change. The yes/no node reuses all this but writes its state as "true" or "false". Index -1
 * means that nothing is selected.
 */
#include "OptionsMenuTreeObject.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Toolbox.h"

namespace qy {

TOptionsMenuTreeObject::TOptionsMenuTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor)
{
    if (auto* d = dynamic_cast<TOptionsToolbox*>(descriptor)) {
        m_options = d->GetOptions();
        m_bound = true;
    }
}

TOptionsMenuTreeObject::~TOptionsMenuTreeObject() = default;

void TOptionsMenuTreeObject::SetOptions(const QStringList* options)
{
    // The node keeps a pointer and no copy, so the list must outlive its use here. The selected
    // index and the stored text stay as they were; SelectStoredText can match them to the new
    // list.
    m_options = options;
    m_bound = false;
}

void TOptionsMenuTreeObject::SetSelectedIndex(int index)
{
    // Without a list the index cannot be changed.
    if (index != m_selectedIndex && m_options) {
        // An index past the end selects the first entry: with 5 entries, 7 becomes 0. A -1 passes
        // through and clears the selection, while m_storedText keeps its last text.
        m_selectedIndex = index >= EntryCount() ? 0 : index;
        if (IsValidIndex(m_selectedIndex))
            m_storedText = Entry(m_selectedIndex);
        SetStored(true);
        SetModified(true);
    }
    // A selection equal to the default counts as stored even when the call changed nothing.
    // SetDefaultIndex keeps the same rule from its side.
    if (m_selectedIndex == m_defaultIndex)
        SetStored(true);
}

void TOptionsMenuTreeObject::SetDefaultIndex(int index)
{
    m_defaultIndex = index;
    if (m_defaultIndex == m_selectedIndex)
        SetStored(true);
}

QString TOptionsMenuTreeObject::GetSelectedText() const
{
    if (m_bound)
        return Entry(m_selectedIndex);
    return m_storedText;
}

void TOptionsMenuTreeObject::SelectStoredText()
{
    if (!m_options)
        return;
    // The match is case-sensitive, and a text that is not in the list leaves the index alone. The
    // index is written directly, so neither the stored nor the modified flag changes.
    const int i = static_cast<int>(m_options->indexOf(m_storedText));
    if (i >= 0)
        m_selectedIndex = i;
}

QString TOptionsMenuTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    if (column != 1)
        return {};
    if (m_bound)
        return IsValidIndex(m_selectedIndex) ? Entry(m_selectedIndex) : QStringLiteral("undefined");
    return m_storedText.isEmpty() ? QStringLiteral("undefined") : m_storedText;
}

void TOptionsMenuTreeObject::SetColumnText(int column, const QString& text)
{
    if (column != 1)
        return;
    if (EntryCount() == 0) {
        SetSelectedIndex(-1);
        return;
    }
    // The first entry that matches without regard to case wins. A text that matches none selects
    // the default entry.
    for (int i = 0; i < EntryCount(); ++i) {
        if (Entry(i).compare(text, Qt::CaseInsensitive) == 0) {
            SetSelectedIndex(i);
            return;
        }
    }
    SetSelectedIndex(m_defaultIndex);
}

void TOptionsMenuTreeObject::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TOptionsMenuTreeObject*>(source);
    if (!other)
        return;
    // The base class copies its part first, so the fields set below are the final ones.
    TCustomContainerTreeObject::Assign(source);
    m_selectedIndex = other->m_selectedIndex;
    m_defaultIndex = other->m_defaultIndex;
    // The shown text is taken rather than the source's m_storedText, so a bound source hands over
    // its list entry, or "undefined" without a selection. The list itself is not copied, and the
    // index then refers to this node's own list.
    m_storedText = other->GetColumnText(1);
    SetStored(true);
}

bool TOptionsMenuTreeObject::DiffersFromDefault(int) const
{
    return m_defaultIndex != m_selectedIndex;
}

bool TOptionsMenuTreeObject::CanEditColumn(int) const
{
    // No column is edited as text; the entry is picked from the popup menu.
    return false;
}

int TOptionsMenuTreeObject::GetLastEditableColumn() const
{
    return 0;
}

QString TOptionsMenuTreeObject::GetExportText() const
{
    if (EntryCount() == 0 || m_selectedIndex == -1 || !IsValidIndex(m_selectedIndex))
        return m_key + QStringLiteral(" undefined");
    return m_key + QLatin1Char(' ') + Entry(m_selectedIndex);
}

void TOptionsMenuTreeObject::MenuItemClick(const TMenuItem& sender)
{
    // The selection is made first, so that the redraw and the change handlers see the new index.
    // The tag is the entry's index, set in CreateMenu.
    SetSelectedIndex(sender.tag);
    if (IsConnected())
        m_tree->InvalidateNode(m_node);
    FireParameterChange();
}

int TOptionsMenuTreeObject::GetImageIndex(int column) const
{
    return column == 1 ? m_imageIndex : -1;
}

bool TOptionsMenuTreeObject::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    return hit.column == 1;
}

bool TOptionsMenuTreeObject::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    if (!CanShowPopupMenu(point, hit))
        return false;
    StylePopupMenu(menu, QStringLiteral("Options"));
    menu.Clear();
    // The caller's point is replaced, so the menu opens at the cell and not where the click was.
    point = GetCellScreenPoint(hit.node, hit.column);
    // Without a list the menu is still reported as created, but it has no entries.
    if (!m_options)
        return true;
    auto entryItem = [this](int i) {
        TMenuItem item;
        item.caption = Entry(i);
        item.tag = i;
        item.radioItem = true;
        item.checked = i == m_selectedIndex;
        item.imageIndex = -1;
        // The handler captures this node, so the menu's entries must not be clicked after the node
        // is gone.
        item.onClick = [this](const TMenuItem& sender) { MenuItemClick(sender); };
        return item;
    };
    const int n = EntryCount();
    if (n < 20) {
        for (int i = 0; i < n; ++i)
            menu.items.push_back(entryItem(i));
        return true;
    }
    // Lists of 20 or more are split into groups of ten. For 25 entries 3.5 is cut to 3 groups: 0
    // to 9, 10 to 19 and 20 to 24. For 30 the result is 4, and the fourth group would start at 30,
    // past the end, so the loop skips it.
    const int groups = static_cast<int>(n * 0.1 + 1);
    for (int g = 0; g < groups; ++g) {
        const int first = 10 * g;
        if (first >= n)
            continue;
        const int last = std::min(first + 9, n - 1);
        TMenuItem group;
        group.caption = Entry(first) + QStringLiteral("  -  ") + Entry(last);
        group.tag = g;
        // The group is checked when the selection lies inside it, so the user can find it without
        // opening each one. It gets no click handler of its own.
        group.checked = m_selectedIndex >= first && m_selectedIndex <= last;
        group.imageIndex = -1;
        for (int i = first; i <= last; ++i)
            group.items.push_back(entryItem(i));
        menu.items.push_back(std::move(group));
    }
    return true;
}

pugi::xml_node TOptionsMenuTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (!parent)
        return {};
    const pugi::xml_node element = FindOrAddChild(parent, m_key);
    SetSelectedIndex(ParseInt(ReadXMLAttribute(element, "index")).value_or(-1));
    if (m_bound) {
        // A bound node without a usable index falls back to the default it already has.
        if (m_defaultIndex >= 0 && m_selectedIndex == -1)
            SetSelectedIndex(m_defaultIndex);
        // The default is read after the selection is settled, because a missing attribute means
        // that both are equal, which is when WriteToXML leaves it out.
        SetDefaultIndex(
            ParseInt(ReadXMLAttribute(element, "default")).value_or(m_selectedIndex));
    } else {
        const QString text = ReadXMLAttribute(element, "text");
        // This must follow SetSelectedIndex, which writes the list's entry into m_storedText. The
        // text from the file wins, even if the list has no such entry.
        m_storedText = text.isEmpty() ? QStringLiteral("undefined") : text;
    }
    ExtractChildren(document, element);
    if (m_selectedIndex != -1 || !m_storedText.isEmpty())
        SetStored(true);
    ReadStamps(element);
    return element;
}

// Shared frame for both node kinds: it adds the element, lets fill write the attributes of the
// kind, then writes stamps and children. The unit and class names serve the error report alone.
template <class F>
pugi::xml_node TOptionsMenuTreeObject::WriteElement(pugi::xml_document& document, pugi::xml_node parent,
                                                    const QString& unit, const QString& cls, F fill)
{
    try {
        // Both throws end in the handler below, so a missing name or a failed add is reported like
        // an exception from fill or from a child, and the caller gets a null node.
        if (m_key.isEmpty())
            throw std::runtime_error("an element needs a name");
        pugi::xml_node element = AddElement(document, parent, m_key);
        if (!element)
            throw std::runtime_error("the element could not be added");
        fill(element);
        WriteStamps(element);
        WriteChildren(document, element);
        return element;
    } catch (...) {
        ReportError(unit, cls, QStringLiteral("WriteToXML"),
                    QStringLiteral(
                        "An error has occurred while trying to write the XML element to the DOM document."));
        return {};
    }
}

pugi::xml_node TOptionsMenuTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    return WriteElement(
        document, parent, QStringLiteral("TreeObj_OptionsMenu"), QStringLiteral(" TOptionsMenuTreeObject"),
        [this](pugi::xml_node element) {
            if (EntryCount() > 0 && IsValidIndex(m_selectedIndex)) {
                WriteXMLAttribute(element, QStringLiteral("index"), QString::number(m_selectedIndex));
                WriteXMLAttribute(element, QStringLiteral("text"),
                                  m_bound ? Entry(m_selectedIndex) : m_storedText);
                // Selection 2 with default 0 gives index="2" and default="0"; with equal indexes
                // the default is left out.
                if (m_defaultIndex != m_selectedIndex)
                    WriteXMLAttribute(element, QStringLiteral("default"), QString::number(m_defaultIndex));
            } else {
                // Without a valid selection there is no "index" attribute, which ExtractFromXML
                // reads as -1.
                SetElementText(element, QStringLiteral("-1"));
            }
        });
}

void TOptionsMenuTreeObject::MakeValueDefault()
{
    SetDefaultIndex(m_selectedIndex);
    TCustomContainerTreeObject::MakeValueDefault();
}

void TOptionsMenuTreeObject::AdoptValueAsDefault()
{
    // A node that is not stored keeps its default, and its children are not reached.
    if (!m_stored)
        return;
    SetDefaultIndex(m_selectedIndex);
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->AdoptValueAsDefault(); });
    SetModified(true);
}

QString TOptionsMenuTreeObject::GetChangedParameterText() const
{
    // Both indexes must be valid, since the line names the old and the new entry.
    if (!AnyDiffersFromDefault() || !IsValidIndex(m_defaultIndex) || !IsValidIndex(m_selectedIndex))
        return {};
    return QStringLiteral("   * ") + m_name + QStringLiteral(": ") + Entry(m_defaultIndex) +
           QStringLiteral(" to ") + Entry(m_selectedIndex) + ChangedStampSuffix();
}

// ---- Yes/no node ----------------------------------------------------------------------------

TBooleanMenuTreeObject::TBooleanMenuTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TOptionsMenuTreeObject(parent, descriptor)
{
}

QString TBooleanMenuTreeObject::GetExportText() const
{
    // Index 0 is "n", and every other index gives "y".
    return m_selectedIndex != 0 ? QStringLiteral("y") : QStringLiteral("n");
}

pugi::xml_node TBooleanMenuTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (!parent)
        return {};
    const pugi::xml_node element = FindOrAddChild(parent, GetElementName());
    const QString state = ReadXMLAttribute(element, "state").toLower();
    if (state == QLatin1String("true")) {
        SetSelectedIndex(1);
        // SetSelectedIndex may skip the flag when the index was already the same, so a state given
        // in the file marks the node stored here.
        SetStored(true);
    } else if (state == QLatin1String("false")) {
        SetSelectedIndex(0);
        SetStored(true);
    } else {
        // Any other state is taken as an index, and if it is no number the default is selected.
        SetSelectedIndex(ParseInt(state).value_or(m_defaultIndex));
    }
    const QString def = ReadXMLAttribute(element, "default");
    int defaultIndex;
    // An empty default means that it equals the selection, so the selection has to be read first.
    // The words and numbers are understood as for the state.
    if (def.isEmpty())
        defaultIndex = m_selectedIndex;
    else if (def.toLower() == QLatin1String("true"))
        defaultIndex = 1;
    else if (def.toLower() == QLatin1String("false"))
        defaultIndex = 0;
    else
        defaultIndex = ParseInt(def).value_or(m_selectedIndex);
    SetDefaultIndex(defaultIndex);
    ReadStamps(element);
    ExtractChildren(document, element);
    return element;
}

pugi::xml_node TBooleanMenuTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    return WriteElement(
        document, parent, QStringLiteral("TreeObj_BooleanMenu"), QStringLiteral(" TBooleanMenuTreeObject"),
        [this](pugi::xml_node element) {
            // Without a valid selection the element carries no state, and reading it back selects
            // the default.
            if (EntryCount() > 0 && IsValidIndex(m_selectedIndex)) {
                WriteXMLAttribute(element, QStringLiteral("state"),
                                  m_selectedIndex == 1 ? QStringLiteral("true") : QStringLiteral("false"));
                if (m_defaultIndex != m_selectedIndex)
                    WriteXMLAttribute(element, QStringLiteral("default"),
                                      m_defaultIndex == 1 ? QStringLiteral("true") : QStringLiteral("false"));
            }
        });
}

std::unique_ptr<TOptionsMenuTreeObject> CreateOptionsMenuTreeObject(TCustomContainerTreeObject* parent,
                                                                 TCustomToolbox* descriptor)
{
    return std::make_unique<TOptionsMenuTreeObject>(parent, descriptor);
}

std::unique_ptr<TBooleanMenuTreeObject> CreateBooleanMenuTreeObject(TCustomContainerTreeObject* parent,
                                                                 TCustomToolbox* descriptor)
{
    return std::make_unique<TBooleanMenuTreeObject>(parent, descriptor);
}

} // namespace qy
