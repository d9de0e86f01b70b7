/*
 * Lets one simulation use a linked template with a different value for one of its parameters. The
 * object keeps a pointer to the overridden node inside the template, that node's key as its
 * keyword, and its own list of value texts; the template's node is only read. The keyword goes to
 * XML, and loading finds the node again by looking up the descriptor with that key and searching
 * the template's tree for it. ConnectToParents has to run before any such lookup, because it sets
 * the descriptor list. Display, editing and menus then ask the bound node for its kind to decide
 * which text they read or write.
 */
#include "templates/OverrideParameter.h"

#include "templates/TemplateKinds.h"

#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "templates/DataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"

namespace qy {

namespace {
// The integer in a value text; 0 when missing or not an integer.
int IntOrZero(const QStringList& values, int position)
{
    // Only the upper end is tested, so the position must not be negative.
    if (position >= values.size())
        return 0;
    const auto v = ParseInteger(values.at(position));
    return v ? static_cast<int>(*v) : 0;
}

// Like IntOrZero, but a missing value gives -1, which no option index or month equals.
// MenuItemClick needs the difference: with no value stored, choosing option 0 compares 0 with -1
// and is stored, where a default of 0 would make it look unchanged.
int IntOrMinusOne(const QStringList& values, int position)
{
    if (position >= values.size())
        return -1;
    const auto v = ParseInteger(values.at(position));
    return v ? static_cast<int>(*v) : -1;
}

// False for a null node, since dynamic_cast of null gives null; the same holds for the three tests
// below. GetImageIndex relies on it while the override is unbound.
bool IsDayMonth(const TCustomFormatTreeObject* n)
{
    return dynamic_cast<const TDayMonthTreeObject*>(n);
}
bool IsChoice(const TCustomFormatTreeObject* n)
{
    return dynamic_cast<const TOptionsMenuTreeObject*>(n);
}
bool IsBoolean(const TCustomFormatTreeObject* n)
{
    return dynamic_cast<const TBooleanMenuTreeObject*>(n);
}
bool IsNumber(const TCustomFormatTreeObject* n)
{
    return dynamic_cast<const TOptValueTreeObject<double>*>(n) ||
           dynamic_cast<const TOptValueTreeObject<int>*>(n);
}

// Descriptors an override can choose: single reals, yes/no, choices, dates and integers.
bool IsOverridable(const TCustomToolbox* d)
{
    // Descriptors without a caption would give a blank menu line. The horizon count is left out by
    // its caption, so renaming that caption would put it into the menu.
    if (!d || d->GetCaption().isEmpty() || d->GetCaption() == QLatin1String("Number of Horizons"))
        return false;
    // A vector descriptor also passes the cast to TDoubleToolbox, so it has to be ruled out here
    // to leave the single reals.
    if (dynamic_cast<const TDoubleToolbox*>(d))
        return !dynamic_cast<const TDoubleVectorToolbox*>(d);
    return dynamic_cast<const TOptionsToolbox*>(d) || dynamic_cast<const TDateToolbox*>(d) ||
           dynamic_cast<const TIntToolbox*>(d);
}
} // namespace

// Starts unbound, with no values and no keyword. ConnectToParents reads m_project, which the
// initializer list has set by then.
TOverrideParameter::TOverrideParameter(TDataTemplatePointerTreeObject* pointer, ITemplateProject* project)
    : TCustomContainerTreeObject(pointer, QStringLiteral("Override Parameter"),
                                 QStringLiteral("OverrideParameter")),
      m_project(project)
{
    SetCheckType(kCheckTypeCheckBox);
    SetParameterNode(nullptr);
    ConnectToParents();
}

TOverrideParameter::~TOverrideParameter() = default;

void TOverrideParameter::ConnectToParents()
{
    // The list is reset first and set only at the end, so it stays null when the parent is no
    // template pointer, when there is no project or registry, or when the template's kind has no
    // overridable parameters. With a null list no parameter can be chosen or found by keyword.
    m_templatePointer = dynamic_cast<TDataTemplatePointerTreeObject*>(GetParent());
    m_simulation = m_templatePointer ? m_templatePointer->GetSimulation() : nullptr;
    m_parameterList = nullptr;
    if (!m_templatePointer || !m_project)
        return;
    TVeldranInputModule* registry = m_project->GetParameterDescriptors();
    if (!registry)
        return;
    const TTemplateKindRow* kind = TemplateKindOfSlot(m_templatePointer->GetTypeIndex());
    if (kind && kind->overrideParameters)
        m_parameterList = registry->GetCategoryList(*kind->overrideParameters);
}

void TOverrideParameter::SetParameterNode(TCustomFormatTreeObject* node)
{
    // Binding to the node already bound changes nothing, which keeps values the user has edited.
    // Null is let through even when nothing is bound, so that the values and flags below are
    // reset.
    if (node == m_parameterNode && node)
        return;
    m_parameterNode = node;
    m_values.clear();
    if (node) {
        // The order of the tests matters for a node that fits several types: a vector is taken
        // before a single real, and a yes/no node before a general choice. A vector gives only its
        // first element, or its plain value when it has no elements. A day and month gives two
        // texts, so 15 March becomes "15" and "3"; the other kinds give one.
        if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(node))
            m_values << FormatNumber(vector->GetCount() > 0 ? vector->GetValue(0) : vector->GetValue(), 6);
        else if (auto* real = dynamic_cast<TOptValueTreeObject<double>*>(node))
            m_values << FormatNumber(real->GetValue(), 6);
        else if (auto* yesNo = dynamic_cast<TBooleanMenuTreeObject*>(node))
            m_values << QString::number(yesNo->GetState() ? 1 : 0);
        else if (auto* choice = dynamic_cast<TOptionsMenuTreeObject*>(node))
            m_values << QString::number(choice->GetSelectedIndex());
        else if (auto* dayMonth = dynamic_cast<TDayMonthTreeObject*>(node))
            m_values << QString::number(dayMonth->GetDay()) << QString::number(dayMonth->GetMonth());
        else if (auto* integer = dynamic_cast<TOptValueTreeObject<int>*>(node))
            m_values << QString::number(integer->GetValue());
        // Set only when binding, so unbinding leaves the last keyword in place.
        m_keyword = node->GetKey();
    }
    SetStored(node != nullptr);
    SetModified(true);
}

TCustomToolbox* TOverrideParameter::FindDescriptorByKeyword() const
{
    if (!m_parameterList)
        return nullptr;
    // Keys are compared exactly and the first match wins; null entries in the list are skipped.
    for (TCustomToolbox* d : *m_parameterList)
        if (d && d->GetKey() == m_keyword)
            return d;
    return nullptr;
}

// When the descriptor or its node is not found, the present binding, values and keyword stay as
// they are. When a different node is found, SetParameterNode replaces the values with those of the
// template, so values read from elsewhere must be set afterwards.
void TOverrideParameter::ResolveKeyword()
{
    TCustomToolbox* d = FindDescriptorByKeyword();
    if (!d)
        return;
    const TCustomContainerTreeObject* t = m_templatePointer ? m_templatePointer->GetDataTemplate() : nullptr;
    if (TCustomFormatTreeObject* node = FindParameterNode(d, t))
        SetParameterNode(node);
}

TCustomFormatTreeObject* TOverrideParameter::FindParameterNode(const TCustomToolbox* descriptor,
                                                               const TCustomContainerTreeObject* container)
{
    if (!container || !descriptor)
        return nullptr;
    // Each child is tested before its own children are searched, so the node nearest the front of
    // the tree wins. The container passed in is not tested itself. Descriptors are compared by
    // address, not by key, so the template's nodes must have been made from the same registry that
    // supplied the descriptor.
    for (TCustomTreeObject* child : container->GetChildList()) {
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(child); f && f->GetToolbox() == descriptor)
            return f;
        if (auto* c = dynamic_cast<TCustomContainerTreeObject*>(child))
            if (TCustomFormatTreeObject* found = FindParameterNode(descriptor, c))
                return found;
    }
    return nullptr;
}

void TOverrideParameter::ForgetTemplate(const TCustomContainerTreeObject* dataTemplate)
{
    if (!m_parameterNode || !dataTemplate)
        return;
    // Walks from the bound node up to the root, so a node at any depth below the template is
    // recognised. The override does not own the node, and must drop the pointer before the
    // template goes.
    for (const TCustomTreeObject* p = m_parameterNode; p; p = p->GetParent())
        if (p == dataTemplate) {
            // Keep the values and the keyword: the override can be bound again.
            m_parameterNode = nullptr;
            // Done by hand because SetParameterNode(nullptr) would also clear the values.
            SetStored(false);
            return;
        }
}

QString TOverrideParameter::GetOverrideSummary() const
{
    // IsActive also guarantees a bound node, so the calls below need no null test.
    if (!IsActive())
        return {};
    QString text = m_parameterNode->GetColumnText(0) + QLatin1Char('=');
    // An empty text of the override falls back to the node's own. For a number with value "2.5"
    // whose node shows "Depth" in column 0 and "mm" in column 2, column 2 of the override is
    // empty, the node's "mm" is used, and the result is "Depth=2.5 mm".
    const QString own1 = GetColumnText(1);
    text += own1.isEmpty() ? m_parameterNode->GetColumnText(1) : own1;
    QString own2 = GetColumnText(2);
    if (own2.isEmpty())
        own2 = m_parameterNode->GetColumnText(2);
    if (!own2.isEmpty())
        text += QLatin1Char(' ') + own2;
    const QString node3 = m_parameterNode->GetColumnText(3);
    if (!node3.isEmpty())
        text += QLatin1Char(' ') + node3;
    return text;
}

// An index outside the list, or a parameter the linked template does not contain, leaves the node
// null and so unbinds the override and clears its values. Choosing the parameter that is already
// bound keeps the edited values.
void TOverrideParameter::ChooseParameter(int index)
{
    TCustomFormatTreeObject* node = nullptr;
    if (m_parameterList && index >= 0 && index < m_parameterList->size()) {
        const TCustomContainerTreeObject* t =
            m_templatePointer ? m_templatePointer->GetDataTemplate() : nullptr;
        node = FindParameterNode(m_parameterList->at(index), t);
    }
    SetParameterNode(node);
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
}

QString TOverrideParameter::GetColumnText(int column) const
{
    if (!m_parameterNode) {
        if (column <= 0)
            return QStringLiteral("Underfined Parameter");
        return column == 1 ? QStringLiteral("???") : QString();
    }
    if (column <= 0)
        return m_parameterNode->GetColumnText(0);
    // Columns start at 1 for values while m_values starts at 0, hence column - 1. Column 0 has
    // returned above, so the index cannot be negative.
    if (m_parameterNode->CanEditColumn(column)) {
        if (IsNumber(m_parameterNode))
            return column - 1 < m_values.size() ? m_values.at(column - 1) : QString();
        if (IsDayMonth(m_parameterNode))
            return m_values.isEmpty() ? QString() : m_values.at(0);
        return QStringLiteral("??FIXME??");
    }
    // The month is the second value; the day is the first.
    if (IsDayMonth(m_parameterNode) && column == 2)
        return GetMonthAbbreviation(IntOrZero(m_values, 1));
    if (IsBoolean(m_parameterNode) && column == 1)
        return IntOrZero(m_values, 0) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    // A missing value reads as index 0 and so shows the first option. An index beyond the options
    // gives an empty text.
    if (auto* choice = dynamic_cast<const TOptionsMenuTreeObject*>(m_parameterNode); choice && column == 1) {
        const int index = IntOrZero(m_values, 0);
        const QStringList* options = choice->GetOptions();
        return options && index >= 0 && index < options->size() ? options->at(index) : QString();
    }
    return {};
}

void TOverrideParameter::MarkSimulationModified()
{
    if (m_simulation)
        m_simulation->SetModified(true);
}

// The simulation is marked only on a real change. The tree gets the state either way, so that its
// check box agrees with the field.
void TOverrideParameter::SetCheckState(int state)
{
    if (state != m_checkState) {
        m_checkState = state;
        MarkSimulationModified();
    }
    if (IsConnected())
        GetTree()->SetCheckState(GetNode(), state);
}

void TOverrideParameter::Assign(TCustomTreeObject* source)
{
    auto* other = dynamic_cast<TOverrideParameter*>(source);
    if (!other)
        return;
    // The order counts. ConnectToParents takes the pointer and simulation from this object's own
    // parent, not from the source. SetParameterNode then fills in the template's values, which the
    // source's edited ones must overwrite. SetStored(true) comes last because binding to null
    // clears that flag.
    TCustomContainerTreeObject::Assign(source);
    ConnectToParents();
    SetParameterNode(other->m_parameterNode);
    m_values = other->m_values;
    m_keyword = other->m_keyword;
    SetCheckState(other->GetCheckState());
    SetStored(true);
}

bool TOverrideParameter::CanEditColumn(int column) const
{
    // What can be edited is up to the bound node; an unbound override has no editable column.
    return m_parameterNode && m_parameterNode->CanEditColumn(column);
}

int TOverrideParameter::GetLastEditableColumn() const
{
    return m_parameterNode ? m_parameterNode->GetLastEditableColumn() : 0;
}

void TOverrideParameter::MenuItemClick(const TMenuItem& sender)
{
    if (!m_parameterNode)
        return;
    // Position in m_values that the menu changes: the month of a day and month, or the index of a
    // choice. Other kinds have no value menu and leave at the test below, as does a click on the
    // value already stored.
    int position = -1;
    if (IsDayMonth(m_parameterNode))
        position = 1;
    else if (IsChoice(m_parameterNode))
        position = 0;
    if (position < 0 || sender.tag == IntOrMinusOne(m_values, position))
        return;
    // Fills up with empty texts so that the position exists. Choosing March with no values stored
    // gives an empty day followed by "3".
    while (m_values.size() <= position)
        m_values.append(QString());
    m_values[position] = QString::number(sender.tag);
    if (IsConnected())
        GetTree()->InvalidateNode(GetNode());
    if (m_onChange)
        m_onChange(this);
}

int TOverrideParameter::GetImageIndex(int column) const
{
    // IsDayMonth is false while unbound, so column 2 then gives -1; column 3 has its image in
    // every state.
    if (column == 2 && IsDayMonth(m_parameterNode))
        return 21;
    if (column == 3)
        return 22;
    return -1;
}

bool TOverrideParameter::CanShowMenuInColumn(int column) const
{
    // Column 0 has a menu even while unbound, since that is where a parameter gets chosen. The
    // other columns allowed here are the ones whose values MenuItemClick can change.
    if (column == 0)
        return true;
    if (!m_parameterNode)
        return false;
    if (column == 2 && IsDayMonth(m_parameterNode))
        return true;
    return column == 1 && IsChoice(m_parameterNode);
}

bool TOverrideParameter::CanShowPopupMenu(TPoint, const THitInfo& hit) const
{
    return CanShowMenuInColumn(hit.column);
}

bool TOverrideParameter::CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit)
{
    if (!CanShowMenuInColumn(hit.column))
        return false;
    StylePopupMenu(menu, QStringLiteral("Override"));
    menu.Clear();
    // The caller's point is replaced only when there is a tree cell to place the menu at.
    if (IsConnected())
        point = GetCellScreenPoint(GetNode(), hit.column);
    if (hit.column == 0) {
        if (m_parameterList)
            for (int i = 0; i < m_parameterList->size(); ++i) {
                TCustomToolbox* d = m_parameterList->at(i);
                if (!IsOverridable(d))
                    continue;
                TMenuItem item;
                item.caption = d->GetCaption();
                // The tag is the position in the whole list, not in the menu, because
                // ChooseParameter indexes the whole list. If the second of three descriptors is
                // skipped, the items carry 0 and 2. The handler captures this object, which must
                // outlive the menu.
                item.tag = i;
                item.onClick = [this](const TMenuItem& chosen) { ChooseParameter(chosen.tag); };
                menu.items.push_back(item);
            }
        return true;
    }
    const TMenuClickHandler click = [this](const TMenuItem& chosen) { MenuItemClick(chosen); };
    // CanShowMenuInColumn has already matched the column to the node's kind, so the kind alone
    // decides here. The tags run from 1 to 12, as the month is stored.
    if (IsDayMonth(m_parameterNode)) {
        for (int m = 1; m <= 12; ++m) {
            TMenuItem item;
            item.caption = GetMonthAbbreviation(m);
            item.tag = m;
            item.radioItem = true;
            item.onClick = click;
            menu.items.push_back(item);
        }
    } else if (auto* choice = dynamic_cast<TOptionsMenuTreeObject*>(m_parameterNode)) {
        const QStringList* options = choice->GetOptions();
        for (int i = 0; options && i < options->size(); ++i) {
            TMenuItem item;
            item.caption = options->at(i);
            item.tag = i;
            item.radioItem = true;
            // With no value stored this compares with -1, so no option is checked.
            item.checked = i == IntOrMinusOne(m_values, 0);
            item.onClick = click;
            menu.items.push_back(item);
        }
    }
    return true;
}

namespace {
// The range that a value parameter's descriptor allows ("30 to 100"), and
// whether it holds the typed text; nullopt for a node of another kind.
template <class T> std::optional<std::pair<QString, bool>> Range(const TCustomFormatTreeObject* node, const QString& text)
{
    auto* value = dynamic_cast<const TCustomOptValueTreeObject<T>*>(node);
    if (!value)
        return std::nullopt;
    // Text that is not a number counts as out of range. The number is converted to the parameter's
    // type before the test, so an integer parameter is judged by the integer it would become.
    const std::optional<double> number = ParseDouble(text);
    return std::pair{value->GetRangeText(),
                     number && value->WithinLimits(static_cast<double>(RealToValue<T>(*number)))};
}

// True when the text may stand as the override's value: the numbers of
// value parameters keep within the parameter's limits (others are kept as
// typed). Otherwise the user is told the range.
bool WithinParameterLimits(const TOverrideParameter& parameter, const TCustomFormatTreeObject* node,
                           const QString& text, int column)
{
    // Blank text is allowed: it empties the value, and the summary then shows the template's.
    if (text.trimmed().isEmpty())
        return true;
    std::optional<std::pair<QString, bool>> range = Range<double>(node, text);
    if (!range)
        range = Range<int>(node, text);
    if (!range || range->second)
        return true;
    // Nothing has been stored yet, so the parameter's column still shows the value that stays in
    // force.
    ShowWarning(RefusedNumberText(parameter.GetColumnText(0), text.trimmed(), range->first,
                                  parameter.GetColumnText(column).trimmed()));
    return false;
}
} // namespace

// A refused edit returns false before anything is changed. An accepted one is stored as typed,
// spaces included, after the list has been filled up to the node's last editable column.
bool TOverrideParameter::AcceptEditedText(const QString& text, int column)
{
    if (!m_parameterNode)
        return false;
    const int n = m_parameterNode->GetLastEditableColumn();
    if (column < 1 || column > n)
        return false;
    if (!WithinParameterLimits(*this, m_parameterNode, text, column))
        return false;
    while (m_values.size() < n)
        m_values.append(QString());
    m_values[column - 1] = text;
    MarkSimulationModified();
    if (m_onChange)
        m_onChange(this);
    return true;
}

pugi::xml_node TOverrideParameter::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddElement(document, parent, QStringLiteral("OverrideParameter"));
    WriteXMLAttribute(element, QStringLiteral("Keyword"), m_keyword);
    WriteXMLAttribute(element, QStringLiteral("Active"),
                      GetCheckState() != 0 ? QStringLiteral("true") : QStringLiteral("false"));
    WriteStamps(element);
    // One element per value, empty ones too, so that reading restores each value at its position.
    for (const QString& value : m_values)
        SetElementText(element.append_child("Value"), value);
    return element;
}

pugi::xml_node TOverrideParameter::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    // Accepts either the override's own element or the element that contains it.
    pugi::xml_node element =
        std::string(parent.name()) == "OverrideParameter" ? parent : parent.child("OverrideParameter");
    if (!element)
        return {};
    ReadStamps(element);
    m_keyword = ReadXMLAttribute(element, "Keyword");
    // Must come before the values are read: binding fills m_values from the template, and the
    // values of the file then replace them. In the other order the saved override would be lost.
    ResolveKeyword();
    // Written straight to the field, so loading a check state does not mark the simulation as
    // modified as SetCheckState would.
    m_checkState = ReadXMLAttribute(element, "Active").contains(QLatin1String("true"))
                       ? kCheckStateChecked
                       : kCheckStateUnchecked;
    // An element without children leaves the values that binding took from the template.
    if (element.first_child()) {
        m_values.clear();
        for (pugi::xml_node v = element.child("Value"); v; v = v.next_sibling("Value"))
            m_values.append(FromXmlText(v.child_value()));
    }
    return element;
}

} // namespace qy
