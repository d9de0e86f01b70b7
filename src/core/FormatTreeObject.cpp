/*
 * Supplies the default behaviour of a formatted tree node, on top of small helpers for pugixml and
 * number conversion. WriteToXML and ExtractFromXML are two ends of one format: both rely on
 * GetElementName, column 1, the "Checked" attribute and the stamp methods, so a change on one side
 * needs its counterpart on the other. Modifications travel upwards, from a node to its parent,
 * through SetModified. Row state such as visibility is passed to the tree only while the node is
 * connected.
 */
#include "FormatTreeObject.h"

#include "core/ContainerTreeObject.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Toolbox.h"

#include <QDate>
#include <optional>

namespace qy {

int StrToInt(const QString& text)
{
    // The optional keeps a text that reads as 0 apart from one that does not parse; only the
    // latter throws.
    const std::optional<int> v = ParseInt(text);
    if (!v)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *v;
}

double StrToFloat(const QString& text)
{
    const std::optional<double> v = ParseDouble(text);
    if (!v)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *v;
}

// ---- XML helpers -------------------------------------------------------------

std::string ToXmlText(const QString& text)
{
    return text.toStdString();
}

QString FromXmlText(const char* text)
{
    // A null pointer is read as empty text.
    return QString::fromUtf8(text ? text : "");
}

QString ReadXMLAttribute(const pugi::xml_node& element, const QString& name)
{
    return element ? ReadXMLAttribute(element, ToXmlText(name).c_str()) : QString();
}

QString ReadXMLAttribute(const pugi::xml_node& element, const char* name)
{
    if (!element)
        return {};
    const pugi::xml_attribute a = element.attribute(name);
    // A missing attribute and an empty one give the same result, so callers cannot tell them
    // apart.
    if (!a)
        return {};
    return FromXmlText(a.value());
}

void WriteXMLAttribute(pugi::xml_node element, const QString& name, const QString& text)
{
    if (!element)
        return;
    const std::string n = ToXmlText(name);
    pugi::xml_attribute a = element.attribute(n.c_str());
    // An existing attribute is reused, so writing twice does not leave two of the same name.
    if (!a)
        a = element.append_attribute(n.c_str());
    a.set_value(ToXmlText(text).c_str());
}

QString GetTaggedValue(const QStringList& lines, const QString& key, const QString& defaultValue)
{
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const QString close = QStringLiteral("</") + key + QLatin1Char('>');
    for (const QString& line : lines) {
        const qsizetype start = line.indexOf(open);
        if (start < 0)
            continue;
        // For key "A" and a line with the opening tag at 0, then "12", then the closing tag: from
        // is 3, end is 5, and mid(3, 2) returns "12".
        const qsizetype from = start + open.size();
        const qsizetype end = line.indexOf(close, from);
        // The search ends here even if a later line holds a complete pair of tags.
        if (end < 0)
            return defaultValue;
        return line.mid(from, end - from);
    }
    return defaultValue;
}

pugi::xml_node FindOrAddChild(pugi::xml_node parent, const QString& name)
{
    if (!parent)
        return {};
    const std::string n = ToXmlText(name);
    pugi::xml_node child = parent.child(n.c_str());
    // Because a missing child is appended, a mere lookup can change the document.
    if (!child)
        child = parent.append_child(n.c_str());
    return child;
}

pugi::xml_node LookupNodeElement(pugi::xml_node parent, const QString& name)
{
    if (!parent)
        return {};
    // The parent's own name is tested first, so a child of the same name is not reached.
    if (name.isEmpty() || FromXmlText(parent.name()) == name)
        return parent;
    return FindOrAddChild(parent, name);
}

bool IsTextElement(const pugi::xml_node& element)
{
    // An element without children is not a text element; ExtractFromXML then passes an empty text
    // on.
    if (!element || !element.first_child())
        return false;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata)
            return false;
    return true;
}

QString ElementText(const pugi::xml_node& element)
{
    if (!element)
        return {};
    // Text can be split over several plain and CDATA children, so the pieces are joined in order.
    // Text inside child elements is not included.
    QString text;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += FromXmlText(c.value());
    return text;
}

void SetElementText(pugi::xml_node element, const QString& text)
{
    // Empty text does not clear the element: text that is already there stays.
    if (!element || text.isEmpty())
        return;
    element.text().set(ToXmlText(text).c_str());
}

pugi::xml_node AddElement(pugi::xml_document& document, pugi::xml_node parent, const QString& name)
{
    const std::string n = ToXmlText(name);
    // Unlike FindOrAddChild, this appends without looking for an existing element, so a second
    // write adds a second element.
    if (parent)
        return parent.append_child(n.c_str());
    return document.append_child(n.c_str());
}

TCustomFormatTreeObject* GetFormatTreeObject(const ITreeView* tree, PTreeNode node)
{
    return dynamic_cast<TCustomFormatTreeObject*>(GetTreeObject(tree, node));
}

// ---- TCustomFormatTreeObject ---------------------------------------------------

TCustomFormatTreeObject::TCustomFormatTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                 const QString& key)
    : TCustomTreeObject(parent, name), m_key(key)
{
    m_checkState = 0;
    // This runs before the body of a derived constructor, so a virtual call made on the node from
    // AddChild reaches this class's version, not the derived one.
    if (parent)
        parent->AddChild(this);
}

TCustomFormatTreeObject::TCustomFormatTreeObject(TCustomContainerTreeObject* parent,
                                                 TCustomToolbox* descriptor)
    : TCustomTreeObject(parent, descriptor ? descriptor->GetCaption() : QString())
{
    m_descriptor = descriptor;
    // Without a descriptor the key stays empty, and LookupNodeElement then reads from the parent
    // element itself.
    if (descriptor)
        m_key = descriptor->GetKey();
    m_checkState = 0;
    if (parent)
        parent->AddChild(this);
}

TCustomFormatTreeObject::~TCustomFormatTreeObject() = default;

QString TCustomFormatTreeObject::GetElementName() const
{
    // The descriptor is asked on each call, so binding another one later changes the element name
    // although m_key keeps its old value.
    if (m_descriptor)
        return m_descriptor->GetKey();
    return m_key;
}

void TCustomFormatTreeObject::SetName(const QString& name)
{
    // Setting the same name again must not count as a modification.
    if (name == m_name)
        return;
    m_name = name;
    SetModified(true);
}

QString TCustomFormatTreeObject::GetColumnText(int column) const
{
    if (column <= 0)
        return m_name;
    return {};
}

void TCustomFormatTreeObject::SetColumnText(int, const QString&) {}

void TCustomFormatTreeObject::SetCheckState(int state)
{
    if (state != m_checkState) {
        m_checkState = state;
        SetModified(true);
    }
    // The tree is told even when the state did not change, which brings a row that shows something
    // else back in line.
    if (IsConnected())
        m_tree->SetCheckState(m_node, state);
}

void TCustomFormatTreeObject::DisconnectFromTree()
{
    ClearTreeLinks();
}

void TCustomFormatTreeObject::SetEnabled(bool enabled)
{
    // The enabled state is not kept in the node, so a call made before connecting has no effect
    // later.
    if (IsConnected())
        m_tree->SetDisabled(m_node, !enabled);
}

bool TCustomFormatTreeObject::GetStored() const
{
    return m_stored;
}

QString TCustomFormatTreeObject::GetSummaryValue() const
{
    return QStringLiteral("0");
}

bool TCustomFormatTreeObject::DiffersFromDefault(int) const
{
    return false;
}

bool TCustomFormatTreeObject::AnyDiffersFromDefault() const
{
    return DiffersFromDefault(1);
}

QString TCustomFormatTreeObject::GetReportValue() const
{
    // Only the node's own flag counts here; a hidden descriptor does not turn the report value
    // into "na".
    if (m_visible)
        return GetColumnText(1);
    return QStringLiteral("na");
}

bool TCustomFormatTreeObject::CanEditColumn(int) const
{
    return false;
}

int TCustomFormatTreeObject::GetLastEditableColumn() const
{
    return 0;
}

QString TCustomFormatTreeObject::GetExportText() const
{
    return m_key + QStringLiteral("Undefined");
}

QString TCustomFormatTreeObject::GetValueText() const
{
    return GetColumnText(1);
}

void TCustomFormatTreeObject::MenuItemClick(const TMenuItem&) {}

int TCustomFormatTreeObject::GetImageIndex(int column) const
{
    // Image 0 marks a node with comments, in the caption column only. m_imageIndex is not
    // consulted.
    if (column == 0 && m_hasComments)
        return 0;
    return -1;
}

void TCustomFormatTreeObject::ReadStamps(const pugi::xml_node& element)
{
    // Everything is cleared first, so a null element leaves no stamps from an earlier read.
    m_comments.clear();
    m_hasComments = false;
    m_modifiedBy.clear();
    m_lastModified.clear();
    if (!element)
        return;
    // Goes through the setter, which keeps m_hasComments in step with the text.
    SetComments(ReadXMLAttribute(element, "Comments"));
    m_modifiedBy = ReadXMLAttribute(element, "ModifiedBy");
    m_lastModified = ReadXMLAttribute(element, "LastModified");
}

void TCustomFormatTreeObject::WriteStamps(pugi::xml_node element) const
{
    // Trimming serves the test only: blank comments are left out, while others are written with
    // their spaces intact.
    if (!m_comments.trimmed().isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Comments"), m_comments);
    if (!m_modifiedBy.trimmed().isEmpty())
        WriteXMLAttribute(element, QStringLiteral("ModifiedBy"), m_modifiedBy);
    if (!m_lastModified.trimmed().isEmpty())
        WriteXMLAttribute(element, QStringLiteral("LastModified"), m_lastModified);
}

void TCustomFormatTreeObject::SetStored(bool stored)
{
    m_stored = stored;
}

QString TCustomFormatTreeObject::StampHintPrefix() const
{
    QString hint;
    if (!m_modifiedBy.isEmpty())
        hint += QStringLiteral("Modified by: ") + m_modifiedBy;
    if (!hint.isEmpty())
        hint += QLatin1Char('\n');
    if (!m_lastModified.isEmpty())
        hint += QStringLiteral("Last modified: ") + m_lastModified;
    // When only the first part is present it already ends in a line feed, so no second one is
    // added. With neither part the hint stays empty and comments start on its first line.
    if (!hint.isEmpty() && !hint.endsWith(QLatin1Char('\n')))
        hint += QLatin1Char('\n');
    return hint;
}

QString TCustomFormatTreeObject::ChangedStampSuffix() const
{
    // Without a modification date there is no suffix, even when the name of the modifier is known.
    if (m_lastModified.isEmpty())
        return {};
    QString s = QStringLiteral(" (") + m_lastModified;
    if (!m_modifiedBy.isEmpty())
        s += QStringLiteral(" by ") + m_modifiedBy;
    return s + QLatin1Char(')');
}

QString TCustomFormatTreeObject::GetHint(int, int, const THitInfo& hit) const
{
    if (hit.column != 0 || !m_hasComments)
        return {};
    return StampHintPrefix() + m_comments;
}

bool TCustomFormatTreeObject::CanShowPopupMenu(TPoint, const THitInfo&) const
{
    return false;
}

bool TCustomFormatTreeObject::PicksValueByMenu(const THitInfo&) const
{
    return false;
}

TPoint TCustomFormatTreeObject::GetCellScreenPoint(PTreeNode node, int column) const
{
    if (!m_tree)
        return {};
    const TRect r = m_tree->GetDisplayRect(node, column);
    // The point lies 16 below the top of the cell, at its left edge, converted to screen
    // coordinates.
    return m_tree->ClientToScreen(TPoint{r.left, r.top + 16});
}

void TCustomFormatTreeObject::SetPaintFont(TPaintFont& font, int column) const
{
    font.colour = column == 0 ? m_captionColour : m_valueColour;
    // Only colour and bold are set; italic, underline and size stay as the caller left them.
    font.bold = false;
}

bool TCustomFormatTreeObject::CreateMenu(TPopupMenuModel&, TPoint&, const THitInfo&)
{
    return false;
}

void TCustomFormatTreeObject::FireChange()
{
    // Calling an empty std::function would throw, so a node without a handler is skipped.
    if (m_onChange)
        m_onChange(this);
}

void TCustomFormatTreeObject::AddExportLines(QStringList& lines) const
{
    lines.append(GetExportText());
}

pugi::xml_node TCustomFormatTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    if (!element)
        return {};
    // An element that holds child elements gives an empty value, not the text fragments between
    // them.
    SetColumnText(1, IsTextElement(element) ? ElementText(element) : QString());
    const QString checked = ReadXMLAttribute(element, "Checked");
    // The attribute decides whether the node has a check box at all, so reading an element without
    // it removes the box.
    if (checked.isEmpty()) {
        SetCheckType(kCheckTypeNone);
    } else {
        SetCheckType(kCheckTypeCheckBox);
        // Only the exact text "true" checks the box. A state that differs from the current one
        // marks the node and its parent as modified, even though it comes from a file.
        SetCheckState(checked == QLatin1String("true") ? kCheckStateChecked : kCheckStateUnchecked);
    }
    ReadStamps(element);
    SetStored(true);
    return element;
}

int TCustomFormatTreeObject::GetCursor(const THitInfo& hit, int x, int y) const
{
    // A popup menu takes precedence over the help cursor of the comment icon.
    if (CanShowPopupMenu(TPoint{x, y}, hit))
        return kCursorHandPoint;
    if (hit.onNormalIcon && m_hasComments)
        return kCursorHelp;
    return kCursorDefault;
}

void TCustomFormatTreeObject::SetFontColours(TColor captionColour, TColor valueColour)
{
    m_captionColour = captionColour;
    m_valueColour = valueColour;
}

void TCustomFormatTreeObject::ApplyImageIndex(int imageIndex)
{
    m_imageIndex = imageIndex;
}

void TCustomFormatTreeObject::SetChangeHandler(const TNodeHandler& handler)
{
    // Fills the parameter-change handler, not m_onChange, and keeps one that is already set.
    // SetOnParameterChange is the call that replaces it.
    if (!m_onParameterChange)
        m_onParameterChange = handler;
}

void TCustomFormatTreeObject::UpdateVisibility()
{
    if (!IsConnected())
        return;
    // Either side can hide the row: a node with m_visible true still disappears when its
    // descriptor is hidden.
    const bool show = m_visible && !(m_descriptor && m_descriptor->GetHidden());
    m_tree->SetVisible(m_node, show);
}

bool TCustomFormatTreeObject::AcceptEditedText(const QString&, int)
{
    return false;
}

QString RefusedNumberText(const QString& parameter, const QString& typed, const QString& range,
                          const QString& current)
{
    // For "Width", typed "abc", range "30 to 100" and current "50", the first line ends in "(abc)
    // is not a number from 30 to 100." and the second in "the value stays 50."
    QString text = QStringLiteral("The value you have entered for \"") + parameter + QStringLiteral("\" (") + typed +
                   QStringLiteral(") is not a number");
    if (!range.isEmpty())
        text += QStringLiteral(" from ") + range;
    text += QStringLiteral(".\nIt has not been stored: ");
    // A lone "-" in the cell is treated like an empty one: there is no value to quote.
    if (current.isEmpty() || current == QLatin1String("-"))
        return text + QStringLiteral("the parameter keeps no value.");
    return text + QStringLiteral("the value stays ") + current + QLatin1Char('.');
}

QString TCustomFormatTreeObject::GetRefusedEditText(const QString& text, int column) const
{
    // The row's caption names the parameter (an override shows its parameter's).
    return RefusedNumberText(GetColumnText(0), text, QString(), GetColumnText(column).trimmed());
}

void TCustomFormatTreeObject::ClearValue() {}

void TCustomFormatTreeObject::ResetToDefault() {}

bool TCustomFormatTreeObject::ExecuteOpenAction(int, int, const THitInfo&)
{
    return false;
}

pugi::xml_node TCustomFormatTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // Returning the parent instead of null lets a caller that writes further elements under the
    // result place them directly in the parent.
    if (!GetStored() || !m_savesOwnElement)
        return parent;
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    SetElementText(element, GetColumnText(1));
    // The attribute is written for an unchecked box too, since its absence would remove the check
    // box on reading.
    if (GetCheckType() != kCheckTypeNone)
        WriteXMLAttribute(element, QStringLiteral("Checked"),
                          m_checkState == kCheckStateChecked ? QStringLiteral("true")
                                                             : QStringLiteral("false"));
    WriteStamps(element);
    return element;
}

void TCustomFormatTreeObject::CopyFrom(TCustomFormatTreeObject*)
{
    ShowErrorMessage(QStringLiteral("copy method not implement yet for this type."));
}

void TCustomFormatTreeObject::MakeValueDefault() {}

void TCustomFormatTreeObject::ClearStored()
{
    SetStored(false);
}

TCustomFormatTreeObject* TCustomFormatTreeObject::FindByKey(const QString& key)
{
    // Compares the element name, so a bound descriptor's key takes precedence over m_key. Case is
    // ignored here, unlike in the XML lookup.
    if (GetElementName().toLower() == key.toLower())
        return this;
    return nullptr;
}

void TCustomFormatTreeObject::ExpandParents()
{
    if (!IsConnected() || !m_parent || !m_parent->GetNode())
        return;
    // The call goes up the chain before the direct parent is expanded, so outer levels open first.
    // It ends at a node that is not connected or whose parent has no tree node.
    m_parent->ExpandParents();
    m_parent->SetExpanded(true);
}

void TCustomFormatTreeObject::AdoptValueAsDefault() {}

QString TCustomFormatTreeObject::GetChangedParameterText() const
{
    return {};
}

void TCustomFormatTreeObject::StampLastModified()
{
    // In Qt's format "MM" is the month; lower-case "mm" would mean minutes.
    m_lastModified = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

void TCustomFormatTreeObject::SetModified(bool modified)
{
    m_modified = modified;
    // The count only grows. Clearing the flag leaves it alone, so work that starts at 4 and ends
    // at 5 shows that a change came in between.
    if (modified)
        ++m_modificationCount;
    // Only true is passed up; clearing a node leaves its ancestors marked.
    if (modified && m_parent)
        m_parent->SetModified(true);
}

void TCustomFormatTreeObject::SetNodeVisible(bool visible)
{
    // Changes the row alone. m_visible keeps its value, so the next UpdateVisibility can undo
    // this.
    if (IsConnected())
        m_tree->SetVisible(m_node, visible);
}

bool TCustomFormatTreeObject::GetNodeVisible() const
{
    if (IsConnected())
        return m_tree->GetVisible(m_node);
    // A node that is not connected reports false whatever m_visible says.
    return false;
}

void TCustomFormatTreeObject::FireParameterChange()
{
    if (m_onParameterChange)
        m_onParameterChange(this);
}

void TCustomFormatTreeObject::StylePopupMenu(TPopupMenuModel& menu, const QString& caption) const
{
    menu.hasImages = false;
    menu.sideBarVisible = true;
    menu.sideBarBorderColour = 0xFFFFFF;
    // The side bar runs from the node's caption colour to a lighter shade of it, so SetFontColours
    // has to be called before the menu is styled.
    menu.sideBarGradientStart = m_captionColour;
    menu.sideBarGradientEnd = LightenColor(m_captionColour, 0.5);
    menu.sideBarWidth = 20;
    menu.sideBarFont = TMenuFont{QStringLiteral("Arial"), -13, 0xFFFFFF, true};
    menu.separatorFont = TMenuFont{QStringLiteral("Arial"), -11, kWindowTextColour, false};
    menu.menuFont = TMenuFont{QStringLiteral("Arial"), -11, kWindowTextColour, false};
    menu.sideBarCaption = caption;
}

} // namespace qy
