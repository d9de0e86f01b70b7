/*
 * Turns a range or list text into the trial values of one varied input and stores them as XML
 * attributes. SplitRange decides the form: a text with "to" is a range and leaves m_values empty,
 * any other is a list and fills m_values, which GetValueAt consults before it interpolates between
 * the limits. Percent limits are worked out from m_modelValue when a limit text is set, so the
 * order is bind, UpdateModelValue, then SetValuesText. TrialValue hands a run its value together
 * with the node, and the node itself stays unchanged.
 */
#include "sensitivity/SensitivityParameter.h"

#include "core/Formats.h"
#include "core/IntTreeObject.h"
#include "core/Toolbox.h"
#include "core/Tools.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"

#include <cmath>

namespace qy {

namespace {

// The parts of a range text: "lower to upper [intervals]".
struct TRangeText
{
    QString lower, upper;
    // Stays 5 when the brackets are left out or hold no integer: "100 to 1000" gives 5 intervals,
    // that is 6 points.
    int intervals = 5;
};

// Cuts the text without checking that the limits are numbers: "-10% to 10% [4]" gives "-10%",
// "10%" and 4. No value means the text has no "to" and callers read it as a list.
std::optional<TRangeText> SplitRange(const QString& text)
{
    const qsizetype to = text.indexOf(QLatin1String("to"));
    if (to < 0)
        return std::nullopt;
    TRangeText range;
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0)
        range.intervals = ParseInt(text.mid(open + 1, close - open - 1)).value_or(5);
    range.lower = text.left(to).trimmed();
    // The upper limit ends at "[" even if "]" is absent, so "1 to 9 [3" still gives "9", with the
    // default interval count.
    const qsizetype upperEnd = open >= 0 ? open : text.size();
    // Skips the two letters of "to". For "1 to 9 [4]", "to" is at 2 and "[" at 7, so 3 characters
    // from position 4 are taken and trimmed to "9".
    range.upper = text.mid(to + 2, upperEnd - to - 2).trimmed();
    return range;
}

} // namespace

std::optional<double> ParseFileNumber(const QString& text)
{
    if (std::optional<double> v = ParseDouble(text))
        return v;
    // Works on a copy because replace() changes the string in place.
    QString comma = text;
    return ParseDouble(comma.replace(QLatin1Char(','), QLatin1Char('.')));
}

QString FormatFullPrecision(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Splits the text just as SetValuesText does but needs no parameter, so a text can be tested
// before any state changes.
QString ValuesTextError(const QString& text)
{
    // Drops the first "%" before parsing, as LimitValue does, so that "-10%" is tested as "-10".
    const auto notANumber = [](const QString& limit) {
        QString t = limit;
        const qsizetype percent = t.indexOf(QLatin1Char('%'));
        if (percent >= 0)
            t.remove(percent, 1);
        return !ParseDouble(t).has_value();
    };
    if (const std::optional<TRangeText> range = SplitRange(text)) {
        for (const QString& limit : {range->lower, range->upper})
            if (notANumber(limit))
                return QStringLiteral("The limit \"%1\" of the range \"%2\" is not a number.").arg(limit, text);
        return {};
    }
    const QStringList items = SplitCommaText(text);
    if (items.isEmpty())
        return QStringLiteral("The list of values is empty: give a range (\"-10% to 10% [5]\") or values "
                              "separated by commas.");
    // Just the ends are tested because SetValuesText turns them into limits, which must convert.
    // An inner item that does not parse becomes kMissing there instead of an error.
    for (const QString& limit : {items.first(), items.last()})
        if (notANumber(limit))
            return QStringLiteral("The value \"%1\" of the list \"%2\" is not a number.").arg(limit, text);
    return {};
}

TSensitivityAnalysisParameter::TSensitivityAnalysisParameter(TCustomContainerTreeObject* parent)
    : TCustomContainerTreeObject(parent, QStringLiteral("Parameter"), QStringLiteral("Parameter"))
{
}

TSensitivityAnalysisParameter::~TSensitivityAnalysisParameter() = default;

void TSensitivityAnalysisParameter::SetParameterReference(const TSenAnalParameter& reference)
{
    m_reference = reference;
    // Cached for the clamping in SetUpperValue and SetLowerValue, so the reference has to be set
    // before the limits. Limits set earlier are not clamped again.
    m_referenceToolbox = reference.Parameter ? reference.Parameter->GetToolbox() : nullptr;
}

TCustomToolbox* TSensitivityAnalysisParameter::GetReferenceToolbox() const
{
    return m_reference && m_reference->Parameter ? m_reference->Parameter->GetToolbox() : nullptr;
}

// Stores the pointer without taking ownership; the node must stay alive while it is bound. The
// value is not read here, that is the work of UpdateModelValue. The kind noted in m_target later
// decides whether TrialValue truncates and whether it names a layer.
void TSensitivityAnalysisParameter::ConnectToModelParameter(TCustomFormatTreeObject* node)
{
    m_modelParameter = node;
    if (dynamic_cast<TOptVectorTreeObject<double>*>(node))
        m_target = TSensitivityTarget::RealVector;
    else if (dynamic_cast<TOptValueTreeObject<double>*>(node))
        m_target = TSensitivityTarget::RealValue;
    else if (dynamic_cast<TOptValueTreeObject<int>*>(node))
        m_target = TSensitivityTarget::IntegerValue;
    else if (dynamic_cast<TIntTreeObject*>(node))
        m_target = TSensitivityTarget::Integer;
}

int TSensitivityAnalysisParameter::GetVectorIndex() const
{
    return m_reference && m_reference->ElementIndex > 0 ? m_reference->ElementIndex : 0;
}

void TSensitivityAnalysisParameter::UpdateModelValue()
{
    if (auto* vector = dynamic_cast<TOptVectorTreeObject<double>*>(m_modelParameter)) {
        const int i = GetVectorIndex();
        // An index past the last element keeps the previous model value.
        if (i < vector->GetCount())
            m_modelValue = vector->GetValue(i);
    } else if (auto* real = dynamic_cast<TOptValueTreeObject<double>*>(m_modelParameter)) {
        m_modelValue = real->GetValue();
    } else if (auto* integer = dynamic_cast<TOptValueTreeObject<int>*>(m_modelParameter)) {
        m_modelValue = integer->GetValue();
    } else if (auto* plain = dynamic_cast<TIntTreeObject*>(m_modelParameter)) {
        m_modelValue = plain->GetValue();
    }
    // Runs on all paths, so the current value returns to the model value even without a bound
    // node. Limits already derived from "%" texts are not recomputed; set the texts again for
    // that.
    m_currentValue = m_modelValue;
}

// ---- Limits and values ------------------------------------------------------------------------

double TSensitivityAnalysisParameter::PercentOfModel(double value) const
{
    // A model value of 0 has no percentage, so 0 is returned instead of dividing by it. With a
    // model value of 200, 250 gives 25.
    return m_modelValue == 0 ? 0.0 : (value - m_modelValue) / m_modelValue * 100.0;
}

double TSensitivityAnalysisParameter::LimitValue(const QString& text) const
{
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return StrToFloat(text);
    QString number = text;
    number.remove(percent, 1);
    const double p = StrToFloat(number);
    // With a model value of 200, "-10%" gives 200 - 10 * 0.01 * 200 = 180. With a model value of
    // 0, a percent limit is 0 whatever its number.
    return m_modelValue + p * 0.01 * m_modelValue;
}

void TSensitivityAnalysisParameter::SetUpperLimitText(const QString& text)
{
    m_upperLimitText = text;
    SetUpperValue(LimitValue(text));
    // Taken from the clamped value, not from the text: with a model value of 200 and a descriptor
    // limit of 250, "50%" gives the value 250 and the percentage 25.
    m_upperPercent = PercentOfModel(m_upperValue);
}

void TSensitivityAnalysisParameter::SetLowerLimitText(const QString& text)
{
    m_lowerLimitText = text;
    SetLowerValue(LimitValue(text));
    m_lowerPercent = PercentOfModel(m_lowerValue);
}

void TSensitivityAnalysisParameter::SetUpperValue(double value)
{
    // The cast of a null descriptor gives null, so without a reference, or with a descriptor of
    // another kind, the value is kept as it is.
    if (auto* real = dynamic_cast<TValueToolbox<double>*>(m_referenceToolbox))
        value = std::min(value, real->GetUpperLimit());
    else if (auto* integer = dynamic_cast<TValueToolbox<int>*>(m_referenceToolbox))
        value = std::min(value, static_cast<double>(integer->GetUpperLimit()));
    m_upperValue = value;
}

void TSensitivityAnalysisParameter::SetLowerValue(double value)
{
    if (auto* real = dynamic_cast<TValueToolbox<double>*>(m_referenceToolbox))
        value = std::max(value, real->GetLowerLimit());
    else if (auto* integer = dynamic_cast<TValueToolbox<int>*>(m_referenceToolbox))
        value = std::max(value, static_cast<double>(integer->GetLowerLimit()));
    m_lowerValue = value;
}

// After a throw the old state is not intact: the interval count is replaced before the limits are
// converted.
QString TSensitivityAnalysisParameter::SetValuesText(const QString& text)
{
    if (const std::optional<TRangeText> range = SplitRange(text)) {
        m_intervals = range->intervals;
        SetLowerLimitText(range->lower);
        SetUpperLimitText(range->upper);
        // An empty list is what makes GetValueAt interpolate, so the items of an earlier list must
        // go.
        m_values.clear();
        return {};
    }
    const QStringList items = SplitCommaText(text);
    if (items.isEmpty())
        throw EConvertError(ValuesTextError(text));
    // One less than the items, so that steps 0 to m_intervals cover a list as they cover a range:
    // "100,200,300" gives 2.
    m_intervals = static_cast<int>(items.size()) - 1;
    m_values.clear();
    for (const QString& item : items)
        m_values.push_back(ParseDouble(item).value_or(kMissing));
    // The limits come from the position in the list, not from the size of the items. They are
    // clamped to the descriptor, while the items in m_values are not.
    SetUpperLimitText(items.last());
    SetLowerLimitText(items.first());
    return {};
}

double TSensitivityAnalysisParameter::GetValueAt(int step) const
{
    if (step >= 0 && step < static_cast<int>(m_values.size()))
        return m_values[static_cast<std::size_t>(step)];
    // Keeps the division below from running with a count of 0.
    if (m_intervals <= 0)
        return 0.0;
    // For "100 to 1000 [5]", step 2 gives 100 + 2/5 * 900 = 460. The cast prevents an integer
    // division, which would give 0 for steps below m_intervals.
    return m_lowerValue + (static_cast<double>(step) / m_intervals) * (m_upperValue - m_lowerValue);
}

double TSensitivityAnalysisParameter::StepValue(int step) const
{
    // "7 to 7 [0]" gives 7, while "1 to 9 [0]" gives 0. A list of one item also has 0 intervals,
    // but its m_values is not empty and it goes through GetValueAt.
    if (m_values.empty() && m_intervals == 0)
        return m_upperValue == m_lowerValue ? m_upperValue : 0.0;
    return GetValueAt(step);
}

void TSensitivityAnalysisParameter::SetValueIndex(int step)
{
    SetCurrentValue(StepValue(step));
}

// Computes from the step alone and does not read m_currentValue, so SetValueIndex need not be
// called first.
std::optional<TSensitivityTrialValue> TSensitivityAnalysisParameter::TrialValue(int step) const
{
    if (!m_modelParameter)
        return std::nullopt;
    double value = StepValue(step);
    // Integer inputs drop the fraction toward zero: "1 to 4 [2]" gives 2.5 at step 1, handed over
    // as 2.
    if (m_target == TSensitivityTarget::IntegerValue || m_target == TSensitivityTarget::Integer)
        value = std::trunc(value);
    // -1 stands for an input without layers.
    const int layer = m_target == TSensitivityTarget::RealVector ? GetVectorIndex() : -1;
    return TSensitivityTrialValue{m_modelParameter, value, layer};
}

QString TSensitivityAnalysisParameter::GetDisplayName() const
{
    if (m_target == TSensitivityTarget::RealVector)
        return GetName() + QStringLiteral(" [index = ") + QString::number(GetVectorIndex()) +
               QLatin1Char(']');
    return GetName();
}

// ---- Persistence --------------------------------------------------------------------------------

pugi::xml_node TSensitivityAnalysisParameter::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    pugi::xml_node element = AddElement(document, parent, GetKey());
    WriteXMLAttribute(element, QStringLiteral("Name"), GetName());
    WriteXMLAttribute(element, QStringLiteral("ID"), QString::number(GetIndex()));
    WriteXMLAttribute(element, QStringLiteral("ModelValue"), FormatFullPrecision(m_modelValue));
    // Written for lists alone; for a range the attribute is left out and the limits and intervals
    // describe it.
    if (!m_values.empty()) {
        QStringList items;
        for (std::size_t i = 0; i < m_values.size(); ++i)
            items.append(FormatFullPrecision(GetValueAt(static_cast<int>(i))));
        WriteXMLAttribute(element, QStringLiteral("Values"), JoinCommaText(items));
    }
    // Saved as texts, so a "%" limit remains a percentage and is worked out again on loading.
    WriteXMLAttribute(element, QStringLiteral("LowerLimitText"), m_lowerLimitText);
    WriteXMLAttribute(element, QStringLiteral("UpperLimitText"), m_upperLimitText);
    WriteXMLAttribute(element, QStringLiteral("Intervals"), QString::number(m_intervals));
    WriteStamps(element);
    return element;
}

pugi::xml_node TSensitivityAnalysisParameter::ExtractFromXML(pugi::xml_document&, pugi::xml_node parent)
{
    pugi::xml_node element = parent;
    // The caller may pass the element itself or its container. A node with children and another
    // name is taken as the container, and the element is looked up among its children.
    if (parent.first_child() && FromXmlText(parent.name()) != GetKey())
        element = parent.child(ToXmlText(GetKey()).c_str());
    if (!element)
        return {};
    const auto number = [&element](const char* name) {
        const QString text = ReadXMLAttribute(element, name);
        const std::optional<double> v = ParseFileNumber(text);
        if (!v)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return *v;
    };
    const auto integer = [&element](const char* name) {
        const QString text = ReadXMLAttribute(element, name);
        const std::optional<int> v = ParseInt(text);
        if (!v)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return *v;
    };
    SetName(ReadXMLAttribute(element, "Name"));
    SetIndex(integer("ID"));
    // Must be read before the limit texts, whose percentages are taken from it.
    m_modelValue = number("ModelValue");
    m_currentValue = m_modelValue;
    const QStringList items = SplitCommaText(ReadXMLAttribute(element, "Values"));
    // Without stored items, m_values keeps what it held before.
    if (!items.isEmpty()) {
        m_values.clear();
        for (const QString& item : items) {
            const std::optional<double> v = ParseFileNumber(item);
            if (!v)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(item));
            m_values.push_back(*v);
        }
    }
    SetLowerLimitText(ReadXMLAttribute(element, "LowerLimitText"));
    SetUpperLimitText(ReadXMLAttribute(element, "UpperLimitText"));
    // The limit setters leave m_intervals alone, so the stored count is used as it is, for a list
    // too.
    m_intervals = integer("Intervals");
    ReadStamps(element);
    return element;
}

} // namespace qy
