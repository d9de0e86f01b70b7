/*
 * Keeps a vector of numbers, one per soil layer, as a single tree node, and carries it between the
 * tree's columns, the editor and one XML element. Three parallel arrays hold value, default and
 * stored flag under the same index. SetCount sizes them together, and it has to run before an
 * element is used because the index helper does no range check. Typed text arrives through
 * AcceptEditedText and SetElement, which maintain the default and the modified flag. Loaded
 * numbers arrive through ExtractFromXML and SetDisplayElement, which leave the default to a
 * separate call. Column c shows element c - 1.
 */
#include "VectorTreeObject.h"

#include <algorithm>

namespace qy {

TOptVectorTreeObject<double>::TOptVectorTreeObject(TCustomContainerTreeObject* parent,
                                                   TCustomToolbox* descriptor, int count)
    : Base(parent, descriptor)
{
    // The arrays are still empty here, so this call gives them their size.
    SetCount(count);
}

TOptVectorTreeObject<double>::~TOptVectorTreeObject() = default;

void TOptVectorTreeObject<double>::SetCount(int count)
{
    // Must come before the cast: -1 turned into size_t would be a huge length and resize would
    // throw. A negative count therefore means an empty vector.
    count = std::max(count, 0);
    const std::size_t n = static_cast<std::size_t>(count);
    // New elements are unstored zeros; shrinking drops the last ones.
    m_values.resize(n, 0.0);
    m_elementStored.resize(n, 0);
    m_defaults.resize(n, 0.0);
    m_count = count;
    m_quiet = false;
}

bool TOptVectorTreeObject<double>::AllStored() const
{
    // all_of is true for an empty range, so a vector with no elements counts as stored.
    return std::all_of(m_elementStored.begin(), m_elementStored.end(), [](char s) { return s != 0; });
}

void TOptVectorTreeObject<double>::SetElement(int index, double x)
{
    const std::size_t i = Idx(index);
    if (m_values[i] == x)
        return;
    m_values[i] = x;
    if (m_elementStored[i]) {
        if (!m_quiet)
            SetModified(true);
    } else {
        // A first value is its own default, so it does not show as a difference. Setting an
        // unstored element to 2.5 and then to 3.0 leaves the default at 2.5, and the second call
        // is the one that marks the node modified.
        m_defaults[i] = x;
        SetModified(false);
    }
    // Set after the branch above, which needs the old flag to tell a first value from a later one.
    // The node's flag is then worked out again from the elements.
    m_elementStored[i] = 1;
    SetStored(AllStored());
}

void TOptVectorTreeObject<double>::SetDisplayElement(int index, double x)
{
    // The default is not touched, so a loader has to set it with a call of its own.
    m_values[Idx(index)] = x;
    m_elementStored[Idx(index)] = 1;
    SetStored(AllStored());
}

void TOptVectorTreeObject<double>::SetElementStored(int index, bool stored)
{
    // Changes the element's flag alone. GetStored still answers correctly afterwards, because it
    // asks the elements and not the node's m_stored.
    m_elementStored[Idx(index)] = stored ? 1 : 0;
}

double TOptVectorTreeObject<double>::GetDefaultValue() const
{
    // Element 0 stands for the whole vector when a caller wants a single number; an empty vector
    // gives 0.0.
    return m_count > 0 ? m_defaults[0] : 0.0;
}

void TOptVectorTreeObject<double>::SetDefaultValue(double x)
{
    if (m_count > 0)
        m_defaults[0] = x;
}

void TOptVectorTreeObject<double>::SetDisplayValue(double x)
{
    // Uses the edit path, so a later, different value marks the node modified unless the quiet
    // flag is set.
    if (m_count > 0)
        SetElement(0, x);
    SetStored(true);
}

double TOptVectorTreeObject<double>::GetDisplayValue() const
{
    return m_count > 0 ? m_values[0] : 0.0;
}

QString TOptVectorTreeObject<double>::GetColumnText(int column) const
{
    // With a count of 3, column 0 is the name, 1 to 3 are the values, 4 is the units and 5 onwards
    // is empty. An unstored element shows "-", which AcceptEditedText takes back as no change.
    if (column <= 0)
        return m_name;
    if (column <= m_count)
        return m_elementStored[Idx(column - 1)] ? FormatNumberAdaptive(m_values[Idx(column - 1)])
                                                : QStringLiteral("-");
    if (column == m_count + 1)
        return GetUnits();
    return {};
}

void TOptVectorTreeObject<double>::SetColumnText(int, const QString&) {}

void TOptVectorTreeObject<double>::Assign(TCustomTreeObject* source)
{
    // A null source or a node of another type gives null, and then nothing is copied, not even the
    // base part.
    auto* other = dynamic_cast<TOptVectorTreeObject<double>*>(source);
    if (!other)
        return;
    Base::Assign(source);
    // Matches the size to the source first, so that the loop can index both nodes with the same i.
    // It also clears the quiet flag.
    SetCount(other->m_count);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_values[i] = other->m_values[i];
        m_defaults[i] = other->m_defaults[i];
        m_elementStored[i] = 1;
    }
}

bool TOptVectorTreeObject<double>::GetStored() const
{
    return AllStored();
}

bool TOptVectorTreeObject<double>::DiffersFromDefault(int column) const
{
    // The name and units columns have no default to differ from.
    if (column < 1 || column > m_count)
        return false;
    return m_values[Idx(column - 1)] != m_defaults[Idx(column - 1)];
}

bool TOptVectorTreeObject<double>::AnyDiffersFromDefault() const
{
    // A read-only node reports no difference, which also keeps it out of GetChangedParameterText.
    if (m_readOnly)
        return false;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] != m_defaults[i])
            return true;
    return false;
}

bool TOptVectorTreeObject<double>::CanEditColumn(int column) const
{
    return !m_readOnly && column >= 1 && column <= m_count;
}

int TOptVectorTreeObject<double>::GetLastEditableColumn() const
{
    // The read-only flag is not looked at here; CanEditColumn checks it.
    return m_count;
}

QString TOptVectorTreeObject<double>::GetExportText() const
{
    return {};
}

QString TOptVectorTreeObject<double>::GetValueText() const
{
    QStringList items;
    // Goes through the column text, so an unstored element keeps its place in the list as "-" and
    // later items do not shift.
    for (int c = 1; c <= m_count; ++c)
        items << GetColumnText(c);
    return JoinCommaText(items);
}

QString TOptVectorTreeObject<double>::GetHint(int, int, const THitInfo& hit) const
{
    if (hit.column == 0)
        return m_comments;
    // Column 2 shows m_defaults[1]. The units column has no hint.
    if (hit.column >= 1 && hit.column <= m_count)
        return StampHintPrefix() + QStringLiteral("Default Value: ") +
               FormatNumberAdaptive(m_defaults[Idx(hit.column - 1)]) + QLatin1Char(' ') + GetUnits();
    return {};
}

void TOptVectorTreeObject<double>::SetPaintFont(TPaintFont& font, int column) const
{
    font.colour = column >= 1 && column <= m_count ? m_valueColour : m_captionColour;
    font.size = 10;
    font.bold = false;
}

pugi::xml_node TOptVectorTreeObject<double>::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    if (!m_descriptor || !parent)
        return {};
    const pugi::xml_node element = FindOrAddChild(parent, m_descriptor->GetKey());
    // A count is bounded by what the element holds: one attribute per value.
    int attributes = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        ++attributes;
    // A missing or unreadable Count becomes 0 and leads to the single-value branch below.
    const long long count = ParseInteger(ReadXMLAttribute(element, "Count")).value_or(0);
    // A Count of 900 on an element with 4 attributes gives 4, so a damaged file cannot ask for a
    // huge vector. Clamping before the cast also keeps a number beyond int's range from wrapping.
    const int n = static_cast<int>(std::clamp<long long>(count, 0, attributes));
    SetCount(n);
    if (n <= 0) {
        const QString text = ElementText(element);
        if (!text.isEmpty()) {
            // An older file with a single value for every layer.
            const double v = StrToFloat(text);
            // A text of 12.5 becomes three elements, each with value and default 12.5. Without any
            // text the vector stays empty.
            SetCount(3);
            for (int i = 0; i < 3; ++i) {
                SetDisplayElement(i, v);
                SetDisplayDefaultElement(i, v);
            }
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // Attribute names count from 1, so element 0 is read from "value1" and "default1".
            const QString number = QString::number(i + 1);
            SetDisplayElement(i, StrToFloat(ReadXMLAttribute(element, QStringLiteral("value") + number)));
            const QString def = ReadXMLAttribute(element, QStringLiteral("default") + number);
            // WriteToXML leaves out a default equal to its value, so a missing attribute means
            // that the two are the same.
            if (def.isEmpty())
                SetDefaultElement(i, m_values[Idx(i)]);
            else
                SetDisplayDefaultElement(i, StrToFloat(def));
        }
    }
    m_source = TextToSource(ReadXMLAttribute(element, "Source"));
    ReadStamps(element);
    return element;
}

bool TOptVectorTreeObject<double>::AcceptEditedText(const QString& text, int column)
{
    if (column < 1 || column > m_count)
        return false;
    // Blank text and the "-" placeholder count as accepted but change nothing, so leaving an
    // unstored cell alone raises no complaint.
    if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("-"))
        return true;
    // Each layer's value keeps within the parameter's limits; a text that is
    // not such a number is refused with a message and the layer keeps its value.
    const std::optional<double> typed = TypedNumberWithinLimits(text, column);
    if (!typed)
        return false;
    const std::size_t i = Idx(column - 1);
    const double number = *typed;
    // Retyping the same number gives no stamp and no change event.
    if (number == m_values[i])
        return true;
    // Taken before the first change, so that the handler below can put back the element and both
    // node flags if a step throws.
    const double oldValue = m_values[i], oldDefault = m_defaults[i];
    const char oldStored = m_elementStored[i];
    const bool oldFlag = m_stored, oldModified = m_modified;
    try {
        SetElement(column - 1, number);
        SetStored(true);
        // Needed after SetElement, which clears the flag for a first value and leaves it alone in
        // quiet mode; a typed value counts as a modification in both cases.
        SetModified(true);
        StampLastModified();
    } catch (...) {
        // Written straight to the fields, since SetElement would work out the default and flags
        // anew instead of restoring them.
        m_values[i] = oldValue;
        m_defaults[i] = oldDefault;
        m_elementStored[i] = oldStored;
        m_stored = oldFlag;
        m_modified = oldModified;
        return false;
    }
    // Outside the try block, so an exception from a listener does not roll back a value that was
    // already accepted.
    FireParameterChange();
    return true;
}

void TOptVectorTreeObject<double>::ResetToDefault()
{
    if (m_values.size() != m_defaults.size())
        m_values.resize(m_defaults.size(), 0.0);
    // Unstored elements are passed over and keep their present value.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (i < m_elementStored.size() && m_elementStored[i])
            m_values[i] = m_defaults[i];
    TCustomContainerTreeObject::ResetToDefault();
}

pugi::xml_node TOptVectorTreeObject<double>::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (!m_descriptor)
        return {};
    pugi::xml_node element = AddElement(document, parent, m_descriptor->GetKey());
    WriteXMLAttribute(element, QStringLiteral("Count"), QString::number(m_count));
    for (int i = 0; i < m_count; ++i) {
        const QString number = QString::number(i + 1);
        // Full precision, so that a save never loses soil data.
        WriteXMLAttribute(element, QStringLiteral("value") + number, FormatValue(m_values[Idx(i)]));
        // Values 1 and 2 with defaults 1 and 3 write "value1", "value2" and "default2";
        // ExtractFromXML fills in the first default from its value.
        if (m_defaults[Idx(i)] != m_values[Idx(i)])
            WriteXMLAttribute(element, QStringLiteral("default") + number, FormatValue(m_defaults[Idx(i)]));
    }
    const QString units = GetUnits();
    if (!units.isEmpty())
        WriteXMLAttribute(element, QStringLiteral("Units"), units);
    // Any other source number is left out of the file.
    if (m_source == 1 || m_source == 2)
        WriteXMLAttribute(element, QStringLiteral("Source"), SourceToText(m_source));
    WriteStamps(element);
    return element;
}

void TOptVectorTreeObject<double>::MakeValueDefault()
{
    m_defaults = m_values;
    TCustomContainerTreeObject::MakeValueDefault();
}

void TOptVectorTreeObject<double>::AdoptValueAsDefault()
{
    // One unstored element is enough to stop the whole vector from being adopted. MakeValueDefault
    // has no such condition.
    if (!GetStored())
        return;
    m_defaults = m_values;
    SetModified(true);
}

QString TOptVectorTreeObject<double>::GetChangedParameterText() const
{
    if (!AnyDiffersFromDefault())
        return {};
    QString text = QStringLiteral("   * ") + m_name + QStringLiteral(": ");
    const QString units = GetUnits();
    // The index in this text counts from 0, unlike the columns and the XML names: a change in
    // layer 2 is listed as Index[1], with the default before " to " and the value after it.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] != m_defaults[i])
            text += QStringLiteral("Index[") + QString::number(i) + QStringLiteral("]: ") +
                    FormatValue(m_defaults[i]) + QStringLiteral(" to ") + FormatValue(m_values[i]) +
                    QLatin1Char(' ') + units + QLatin1Char(' ');
    return text + ChangedStampSuffix();
}

std::unique_ptr<TOptVectorTreeObject<double>> CreateOptVectorTreeObject(TCustomContainerTreeObject* parent,
                                                                     TCustomToolbox* descriptor, int count)
{
    return std::make_unique<TOptVectorTreeObject<double>>(parent, descriptor, count);
}

} // namespace qy
