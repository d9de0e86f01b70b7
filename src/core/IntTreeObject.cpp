/*
 * Holds one whole number with its default and moves it between the tree's cells, XML and report
 * texts. Typed texts, XML values, CopyFrom and resets pass through SetValue, which applies the
 * descriptor's limits and keeps the stored and modified flags; Assign copies the fields directly.
 * The stored flag decides whether the value is shown and written at all, and whether the next
 * change also sets the default.
 */
#include "IntTreeObject.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Toolbox.h"

#include <optional>

namespace qy {

TIntTreeObject::TIntTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
    : TCustomContainerTreeObject(parent, descriptor)
{
    SetStored(false);
}

TIntTreeObject::TIntTreeObject(TCustomContainerTreeObject* parent, const QString& name, const QString& key,
                               int value)
    : TCustomContainerTreeObject(parent, name, key)
{
    // SetValue marks the node stored when the value is not 0, so the flag is cleared afterwards.
    // The node thus starts as not stored, whatever its first value.
    m_defaultValue = value;
    SetValue(value);
    SetStored(false);
}

void TIntTreeObject::SetValue(int value)
{
    // An equal value ends here and touches no flag, so a node that is not stored stays so.
    // ExtractFromXML sets the flag itself for this reason.
    if (value == m_value)
        return;
    // With limits 1 and 10, a 12 brings up the warning and is kept as 10. Without an integer
    // descriptor any int is taken.
    if (auto* d = dynamic_cast<TValueToolbox<int>*>(m_descriptor)) {
        const QString start = QStringLiteral("The value you have entered for \"") + d->GetCaption();
        if (value < d->GetLowerLimit()) {
            ShowWarning(start + QStringLiteral("\" is less than the lower constraint.\n") +
                        QStringLiteral("The value has now been set at this lower limit. "));
            m_value = d->GetLowerLimit();
        } else if (value > d->GetUpperLimit()) {
            ShowWarning(start + QStringLiteral("\" is greater than the upper constraint.\n") +
                        QStringLiteral("The value has now been set at this upper limit. "));
            m_value = d->GetUpperLimit();
        } else {
            m_value = value;
        }
    } else {
        m_value = value;
    }
    // On a node not yet stored, a 5 becomes both value and default and leaves the node unmodified.
    // A 7 after that changes the value alone and marks the node modified, with the default still
    // 5.
    if (m_stored) {
        SetModified(true);
    } else {
        SetModified(false);
        m_defaultValue = m_value;
        SetStored(true);
    }
}

QString TIntTreeObject::GetColumnText(int column) const
{
    if (column == 0)
        return m_name;
    // The dash stands for a value that is not stored, whatever number m_value holds.
    if (column == 1)
        return m_stored ? QString::number(m_value) : QStringLiteral("-");
    return {};
}

void TIntTreeObject::SetColumnText(int column, const QString& text)
{
    // A text that is no integer falls back to the present value, which SetValue then ignores.
    if (column == 1)
        SetValue(ParseInt(text).value_or(m_value));
}

void TIntTreeObject::Assign(TCustomTreeObject* source)
{
    // The fields are copied past SetValue, so no limit is checked, no warning appears and the
    // modified flag is not set here. A source of another type changes nothing.
    if (auto* other = dynamic_cast<TIntTreeObject*>(source)) {
        m_defaultValue = other->m_defaultValue;
        m_value = other->m_value;
        SetStored(true);
    }
}

bool TIntTreeObject::DiffersFromDefault(int) const
{
    return m_value != m_defaultValue;
}

bool TIntTreeObject::CanEditColumn(int column) const
{
    return column == 1 && !m_readOnly;
}

int TIntTreeObject::GetLastEditableColumn() const
{
    return 1;
}

QString TIntTreeObject::GetExportText() const
{
    return QString::number(m_value);
}

QString TIntTreeObject::GetHint(int, int, const THitInfo& hit) const
{
    if (hit.column == 0)
        return m_comments;
    if (hit.column == 1)
        return StampHintPrefix() + QStringLiteral("Default Value: ") + QString::number(m_defaultValue);
    return {};
}

pugi::xml_node TIntTreeObject::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    const pugi::xml_node element = LookupNodeElement(parent, GetElementName());
    // A missing element is returned as the null node, and one that is not a text element is
    // returned with the value left alone.
    if (!element || !IsTextElement(element))
        return element;
    // The leading integer of the text ("12 mm" reads 12).
    QString text = ElementText(element);
    std::optional<int> value;
    // One character is dropped from the end until the rest parses: "12x" fails and "12" succeeds.
    // A text such as "abc" shrinks to nothing and leaves the value unset.
    while (!text.isEmpty() && !(value = ParseInt(text)))
        text.chop(1);
    const QString def = ReadXMLAttribute(element, "default");
    const std::optional<int> defValue = def.isEmpty() ? std::nullopt : ParseInt(def);
    // A missing default is fine, but one that cannot be read rejects the value as well, and the
    // node keeps its old state. The report quotes whichever text failed.
    if (!value || (!def.isEmpty() && !defValue)) {
        ReportError(QStringLiteral("TreeObj_Int"), QStringLiteral("TIntTreeObject"),
                    QStringLiteral("ExtractFromXML"),
                    QStringLiteral("There was an error reading the integer value of \"") + GetElementName() +
                        QStringLiteral("\": \"") + (value ? def : ElementText(element)) +
                        QStringLiteral("\" is not a valid integer."));
        return element;
    }
    SetValue(*value);
    // This must follow SetValue, which may overwrite the default on a node not yet stored. Falling
    // back to m_value takes the clamped number: with an upper limit of 10, a text of 12 without a
    // default gives 10 for both.
    m_defaultValue = defValue ? *defValue : m_value;
    SetStored(true);
    ReadStamps(element);
    return element;
}

QString TIntTreeObject::GetRefusedEditText(const QString& text, int column) const
{
    QString range;
    // The range stays empty when no integer descriptor gives limits.
    if (auto* d = dynamic_cast<TValueToolbox<int>*>(m_descriptor))
        range = QString::number(d->GetLowerLimit()) + QStringLiteral(" to ") + QString::number(d->GetUpperLimit());
    return RefusedNumberText(m_name, text, range, GetColumnText(column));
}

bool TIntTreeObject::AcceptEditedText(const QString& text, int column)
{
    // A leading minus covers the dash shown for a value that is not stored. Negative numbers are
    // turned away by the same test, without a warning.
    if (column != 1 || text.isEmpty() || text.startsWith(QLatin1Char('-')))
        return false;
    // A text that is not a whole number is refused with the range the
    // parameter takes; a number beyond a limit is set to it, with its warning.
    const std::optional<int> typed = ParseInt(text.trimmed());
    if (!typed) {
        ShowWarning(GetRefusedEditText(text.trimmed(), column));
        return false;
    }
    const int number = *typed;
    // Retyping the present number counts as no edit, so there is no notification and no new stamp.
    if (number == m_value)
        return false;
    // The value is set before the change is fired, because handlers read it back through GetValue,
    // as the data table does with its count row.
    SetValue(number);
    FireParameterChange();
    StampLastModified();
    if (IsConnected())
        m_tree->InvalidateNode(m_node);
    return true;
}

void TIntTreeObject::ResetToDefault()
{
    SetValue(m_defaultValue);
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->ResetToDefault(); });
}

pugi::xml_node TIntTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // The null node tells the caller that nothing was written.
    if (!m_stored)
        return {};
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    SetElementText(element, QString::number(m_value));
    // The default is written when it differs: value 7 with default 5 gives the text "7" and
    // default="5". ExtractFromXML takes a missing attribute to mean that both are equal.
    if (m_defaultValue != m_value)
        WriteXMLAttribute(element, QStringLiteral("default"), QString::number(m_defaultValue));
    WriteStamps(element);
    return element;
}

void TIntTreeObject::CopyFrom(TCustomFormatTreeObject* source)
{
    // Unlike Assign, this sends the value through SetValue, so this node's own limits apply.
    if (auto* other = dynamic_cast<TIntTreeObject*>(source)) {
        m_defaultValue = other->m_defaultValue;
        SetValue(other->m_value);
    }
}

void TIntTreeObject::MakeValueDefault()
{
    m_defaultValue = m_value;
    TCustomContainerTreeObject::MakeValueDefault();
}

void TIntTreeObject::AdoptValueAsDefault()
{
    // A node that is not stored stops here, and its children are not visited either.
    if (!m_stored)
        return;
    m_defaultValue = m_value;
    ForEachChild<TCustomFormatTreeObject>([](TCustomFormatTreeObject* c) { c->AdoptValueAsDefault(); });
    SetModified(true);
}

QString TIntTreeObject::GetChangedParameterText() const
{
    // With default 5 and value 7 the line reads "   * ", the name and ": 5 to 7", followed by the
    // stamp suffix.
    if (!AnyDiffersFromDefault())
        return {};
    return QStringLiteral("   * ") + m_name + QStringLiteral(": ") + QString::number(m_defaultValue) +
           QStringLiteral(" to ") + QString::number(m_value) + ChangedStampSuffix();
}

std::unique_ptr<TIntTreeObject> CreateIntTreeObject(TCustomContainerTreeObject* parent,
                                                 TCustomToolbox* descriptor)
{
    return std::make_unique<TIntTreeObject>(parent, descriptor);
}

std::unique_ptr<TIntTreeObject> CreateIntTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                 const QString& key, int value)
{
    return std::make_unique<TIntTreeObject>(parent, name, key, value);
}

} // namespace qy
