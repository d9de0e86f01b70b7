#pragma once
// Numeric value nodes (whole or real numbers) and their limit children.
//
// A value node shows name, value and units, takes typed values within the
// limits of its descriptor (TValueToolbox<T>), keeps a default and the
// stored and modified flags, reads and writes its own element and gives the
// changed-parameter line. Under it hang "Upper Limit" and "Lower Limit",
// which show and edit the descriptor's limits (and so those of every node
// bound to the same descriptor).

#include "core/ContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Toolbox.h"
#include "core/Tools.h"

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

namespace qy {

class TSensitivityAnalysisParameter;

// Number texts of value nodes: reals as "0.########", integers in decimal.
inline QString FormatValue(double v)
{
    return FormatNumber(v, 8);
}
inline QString FormatValue(int v)
{
    return QString::number(v);
}

// A typed or tagged text read as a real number; 0 when it is not a number.
inline double TextToRealOrZero(const QString& text)
{
    return ParseDouble(text).value_or(0.0);
}

// Real to integer conversions truncate toward zero (clamped to the int range).
inline int TruncToInt(double v)
{
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::trunc(v));
}

template <class T> inline T RealToValue(double v)
{
    if constexpr (std::is_same_v<T, int>)
        return TruncToInt(v);
    else
        return v;
}

// "Source" attribute texts.
QString SourceToText(int source);
int TextToSource(const QString& text);

// ---- Limit child ---------------------------------------------------------------------

template <class T> class TValuePointerTreeObject : public TCustomFormatTreeObject
{
public:
    TValuePointerTreeObject(TCustomContainerTreeObject* parent, const QString& caption)
        : TCustomFormatTreeObject(parent, caption, QString())
    {
        SetStored(true);
    }

    // Column 1: the limit (reals with the adaptive format, integers in
    // decimal), or the parent's column 1 without closures; other columns
    // (units) come from the parent.
    QString GetColumnText(int column) const override
    {
        if (column <= 0)
            return m_name;
        if (column == 1) {
            if (RealGetter)
                return FormatNumberAdaptive(RealGetter());
            if (IntGetter)
                return QString::number(IntGetter());
        }
        return m_parent ? m_parent->GetColumnText(column) : QString();
    }

    // Column 1 sets the limit; throws EConvertError on a text that is not a number.
    void SetColumnText(int column, const QString& text) override
    {
        if (column != 1)
            return;
        if (RealSetter)
            RealSetter(StrToFloat(text));
        else if (IntSetter)
            IntSetter(TruncToInt(StrToFloat(text)));
    }

    bool CanEditColumn(int column) const override { return column == 1; }

    // A typed limit is taken like SetColumnText; a text that is not a number
    // is reported and refused.
    bool AcceptEditedText(const QString& text, int column) override
    {
        if (column != 1 || (!RealSetter && !IntSetter))
            return false;
        try {
            SetColumnText(column, text);
        } catch (const EConvertError& e) {
            ReportError(QStringLiteral("TreeObj_Value"), QStringLiteral("TValuePointerTreeObject"),
                        QStringLiteral("AcceptEditedText"),
                        QStringLiteral("There was an error setting the limit: ") +
                            QString::fromStdString(e.what()));
            return false;
        }
        return true;
    }

    std::function<void(double)> RealSetter;
    std::function<double()> RealGetter;
    std::function<int()> IntGetter;
    std::function<void(int)> IntSetter;
};

// ---- Value nodes -------------------------------------------------------------------------

template <class T> class TCustomOptValueTreeObject : public TCustomContainerTreeObject
{
public:
    TCustomOptValueTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
        : TCustomContainerTreeObject(parent, descriptor)
    {
    }

    T GetValue() const { return m_value; }

    // The first value a node receives is also its default and does not count
    // as a change; later changes mark the node (and its ancestors) modified.
    // No limit check.
    void SetValue(T x)
    {
        if (!(m_stored && x == m_value)) {
            m_value = x;
            if (m_stored) {
                SetModified(true);
            } else {
                SetDefaultValue(x);
                SetModified(false);
            }
        }
        SetStored(true);
    }

    virtual QString GetDisplayColumnText(int column) const
    {
        if (column <= 0)
            return m_name;
        if (column == 1)
            return FormatValue(m_value);
        if (column == 2)
            return GetUnits();
        return {};
    }
    virtual T GetDefaultValue() const { return m_defaultValue; }
    virtual void SetDefaultValue(T x) { m_defaultValue = x; }

    // The units of the bound descriptor (an input's or a run summary's),
    // else the own units.
    QString GetUnits() const
    {
        if (auto* d = ValueDescriptor())
            return d->GetUnits();
        if (auto* d = dynamic_cast<const TOutputParameterToolbox*>(m_descriptor))
            return d->GetUnits();
        return m_ownUnits;
    }
    const QString& GetOwnUnits() const { return m_ownUnits; }
    void SetOwnUnits(const QString& units) { m_ownUnits = units; }
    int GetSource() const { return m_source; }
    void SetSource(int source) { m_source = source; }
    TSensitivityAnalysisParameter* GetSensitivityParameter() const { return m_sensitivityParameter; }
    void SetSensitivityParameter(TSensitivityAnalysisParameter* p) { m_sensitivityParameter = p; }

    TValueToolbox<T>* ValueDescriptor() const { return dynamic_cast<TValueToolbox<T>*>(m_descriptor); }
    T GetDescriptorUpperLimit() const
    {
        auto* d = ValueDescriptor();
        return d ? d->GetUpperLimit() : T(0);
    }
    T GetDescriptorLowerLimit() const
    {
        auto* d = ValueDescriptor();
        return d ? d->GetLowerLimit() : T(0);
    }
    void SetDescriptorUpperLimit(T x)
    {
        if (auto* d = ValueDescriptor())
            d->SetUpperLimit(x);
    }
    void SetDescriptorLowerLimit(T x)
    {
        if (auto* d = ValueDescriptor())
            d->SetLowerLimit(x);
    }

    // The range the descriptor allows, with the units ("30 to 100",
    // "1 to 20000 mm"); empty without a value descriptor.
    QString GetRangeText() const
    {
        auto* d = ValueDescriptor();
        if (!d)
            return {};
        const QString range = FormatValue(d->GetLowerLimit()) + QStringLiteral(" to ") + FormatValue(d->GetUpperLimit());
        const QString units = GetUnits().trimmed();
        return units.isEmpty() ? range : range + QLatin1Char(' ') + units;
    }
    // True when the descriptor's limits (both included) hold x, or there are none.
    bool WithinLimits(double x) const
    {
        auto* d = ValueDescriptor();
        return !d || (x >= static_cast<double>(d->GetLowerLimit()) && x <= static_cast<double>(d->GetUpperLimit()));
    }
    QString GetRefusedEditText(const QString& text, int column) const override
    {
        return RefusedNumberText(m_name, text, GetRangeText(), GetColumnText(column).trimmed());
    }
    // The number typed into a value cell, when the node may store it: a
    // number within the limits (whole numbers are truncated first). Otherwise
    // the user is told which range the parameter takes and nullopt is returned.
    std::optional<double> TypedNumberWithinLimits(const QString& text, int column) const
    {
        const std::optional<double> number = ParseDouble(text);
        if (number && WithinLimits(static_cast<double>(RealToValue<T>(*number))))
            return number;
        ShowWarning(GetRefusedEditText(text.trimmed(), column));
        return std::nullopt;
    }

protected:
    T m_value = 0;
    T m_defaultValue = 0;
    TSensitivityAnalysisParameter* m_sensitivityParameter = nullptr;
    int m_source = 0;
    QString m_ownUnits;
};

template <class T> class TOptValueTreeObject : public TCustomOptValueTreeObject<T>
{
    using Base = TCustomOptValueTreeObject<T>;

public:
    TOptValueTreeObject(TCustomContainerTreeObject* parent, TCustomToolbox* descriptor)
        : Base(parent, descriptor)
    {
        m_upperLimitNode =
            this->AddChild(std::make_unique<TValuePointerTreeObject<T>>(this, QStringLiteral("Upper Limit")));
        m_lowerLimitNode =
            this->AddChild(std::make_unique<TValuePointerTreeObject<T>>(this, QStringLiteral("Lower Limit")));
        if constexpr (std::is_same_v<T, double>) {
            m_upperLimitNode->RealGetter = [this] { return this->GetDescriptorUpperLimit(); };
            m_upperLimitNode->RealSetter = [this](double x) { this->SetDescriptorUpperLimit(x); };
            m_lowerLimitNode->RealGetter = [this] { return this->GetDescriptorLowerLimit(); };
            m_lowerLimitNode->RealSetter = [this](double x) { this->SetDescriptorLowerLimit(x); };
        } else {
            // Integer children show and set the integer descriptor's limits.
            if (this->ValueDescriptor()) {
                m_upperLimitNode->IntGetter = [this] { return this->GetDescriptorUpperLimit(); };
                m_upperLimitNode->IntSetter = [this](int x) { this->SetDescriptorUpperLimit(x); };
                m_lowerLimitNode->IntGetter = [this] { return this->GetDescriptorLowerLimit(); };
                m_lowerLimitNode->IntSetter = [this](int x) { this->SetDescriptorLowerLimit(x); };
            }
        }
        m_upperLimitNode->SetVisible(false);
        m_lowerLimitNode->SetVisible(false);
        if (auto* d = this->ValueDescriptor())
            m_valuePointer = d->GetValuePointer();
        this->SetStored(false);
    }

    TValuePointerTreeObject<T>* GetUpperLimitNode() const { return m_upperLimitNode; }
    TValuePointerTreeObject<T>* GetLowerLimitNode() const { return m_lowerLimitNode; }
    T* GetValuePointer() const { return m_valuePointer; }

    // ---- Branch operations ------------------------------------------------------------
    // The number tagged by `key` in the lines (0 when missing or not a number),
    // to the value (clamped) or the default.
    virtual void ReadTaggedValue(const QStringList& lines, const QString& key, bool asDefault)
    {
        const T x = RealToValue<T>(TextToRealOrZero(GetTaggedValue(lines, key, QStringLiteral("0"))));
        if (asDefault)
            SetDisplayDefaultValue(x);
        else
            SetDisplayValue(x);
    }
    // Clamps to the descriptor's limits (upper first, silently), then sets.
    virtual void SetDisplayValue(T x)
    {
        if (auto* d = this->ValueDescriptor()) {
            if (x > d->GetUpperLimit())
                x = d->GetUpperLimit();
            else if (x < d->GetLowerLimit())
                x = d->GetLowerLimit();
        }
        this->SetValue(x);
        this->SetStored(true);
    }
    virtual void SetDisplayDefaultValue(T x) { this->m_defaultValue = x; }
    virtual T GetDisplayValue() const { return this->m_value; }
    virtual T GetDisplayDefaultValue() const { return this->m_defaultValue; }

    // ---- Family operations --------------------------------------------------------------
    QString GetColumnText(int column) const override
    {
        if (column <= 0)
            return this->m_name;
        if (column == 1)
            return this->GetStored() ? FormatValue(this->m_value) : QStringLiteral("-");
        if (column == 2)
            return this->GetUnits();
        return {};
    }

    // Connects the node alone: the limit children show only through the
    // filtered or full connection.
    void ConnectToTree(ITreeView* tree) override
    {
        if (!this->m_connectable)
            return;
        this->AddContainerNode(tree);
        this->RestoreExpanded();
    }

    void GetSummaryText(QStringList& lines) const override { lines.append(this->SummaryLine()); }

    void Assign(TCustomTreeObject* source) override
    {
        auto* other = dynamic_cast<TOptValueTreeObject<T>*>(source);
        if (!other)
            return;
        TCustomContainerTreeObject::Assign(source);
        this->m_source = other->m_source;
        this->m_value = other->m_value;
        this->m_defaultValue = other->GetDefaultValue();
        this->m_ownUnits = other->m_ownUnits;
        this->SetStored(true);
        this->SetModified(true);
    }

    bool DiffersFromDefault(int) const override { return this->m_defaultValue != this->m_value; }
    bool CanEditColumn(int column) const override { return column == 1 && !this->m_readOnly; }
    int GetLastEditableColumn() const override { return 1; }
    QString GetExportText() const override { return FormatValue(this->m_value); }

    QString GetHint(int, int, const THitInfo& hit) const override
    {
        if (hit.column == 0)
            return this->m_comments;
        if (hit.column == 1)
            return this->StampHintPrefix() + QStringLiteral("Default Value: ") +
                   FormatValue(this->m_defaultValue) + QLatin1Char(' ') + this->GetUnits();
        return {};
    }

    void SetPaintFont(TPaintFont& font, int column) const override
    {
        font.colour = column == 1 ? this->m_valueColour : this->m_captionColour;
        font.bold = false;
    }

    // Reads the value (clamped), "default", "Source" and the stamps. An
    // empty element changes nothing. Throws EConvertError on a text that is
    // not a number of the node's kind.
    pugi::xml_node ExtractFromXML(pugi::xml_document&, pugi::xml_node parent) override
    {
        if (!this->m_descriptor) {
            SetDisplayValue(this->GetDefaultValue());
            return {};
        }
        if (!parent)
            return {};
        const pugi::xml_node element = FindOrAddChild(parent, this->m_descriptor->GetKey());
        const QString text = ElementText(element);
        if (text.isEmpty())
            return {};
        SetDisplayValue(FromFileText(text));
        const QString def = ReadXMLAttribute(element, "default");
        if (def.isEmpty())
            this->SetDefaultValue(this->GetValue());
        else
            SetDisplayDefaultValue(FromFileText(def));
        this->m_source = TextToSource(ReadXMLAttribute(element, "Source"));
        this->ReadStamps(element);
        return element;
    }

    // Column 1 only. An empty text, or the "-" of a node without a value, is
    // accepted without change. A text that is not a number, or a number
    // outside the descriptor's limits, is refused with a message that names
    // the parameter and its range, and the value stays. A value that fails
    // to apply is reported, the node keeps its previous state and the edit
    // is refused.
    bool AcceptEditedText(const QString& text, int column) override
    {
        if (column != 1)
            return false;
        if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("-"))
            return true;
        const std::optional<double> typed = this->TypedNumberWithinLimits(text, column);
        if (!typed)
            return false;
        const double number = *typed;
        if (number == static_cast<double>(this->m_value))
            return true;
        const T oldValue = this->m_value;
        const T oldDefault = this->m_defaultValue;
        const bool oldStored = this->m_stored;
        const bool oldModified = this->m_modified;
        try {
            SetDisplayValue(RealToValue<T>(number));
            this->SetStored(true);
            this->SetModified(true);
        } catch (const std::exception& e) {
            this->m_value = oldValue;
            this->m_defaultValue = oldDefault;
            this->m_stored = oldStored;
            this->m_modified = oldModified;
            ReportError(QStringLiteral("TreeObj_Value"), QStringLiteral("TOptValueTreeObject"),
                        QStringLiteral("AcceptEditedText"),
                        QStringLiteral("There was an error applying the value ") + text +
                            QStringLiteral(": ") + QString::fromStdString(e.what()));
            return false;
        }
        this->FireParameterChange();
        this->StampLastModified();
        return true;
    }

    void ResetToDefault() override
    {
        this->SetValue(this->GetDefaultValue());
        TCustomContainerTreeObject::ResetToDefault();
    }

    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override
    {
        if (!this->m_descriptor || !this->GetStored())
            return {};
        pugi::xml_node element = AddElement(document, parent, this->m_descriptor->GetKey());
        SetElementText(element, FormatValue(this->m_value));
        if (this->m_defaultValue != this->m_value)
            WriteXMLAttribute(element, QStringLiteral("default"), FormatValue(this->m_defaultValue));
        if (this->m_source == 1 || this->m_source == 2)
            WriteXMLAttribute(element, QStringLiteral("Source"), SourceToText(this->m_source));
        this->WriteStamps(element);
        return element;
    }

    void MakeValueDefault() override
    {
        this->SetDefaultValue(this->m_value);
        TCustomContainerTreeObject::MakeValueDefault();
    }

    void AdoptValueAsDefault() override
    {
        if (!this->GetStored())
            return;
        this->m_defaultValue = this->m_value;
        this->SetModified(true);
        this->StampLastModified();
    }

    QString GetChangedParameterText() const override
    {
        if (!this->AnyDiffersFromDefault())
            return {};
        return QStringLiteral("   * ") + this->m_name + QStringLiteral(": ") +
               FormatValue(this->m_defaultValue) + QStringLiteral(" to ") + FormatValue(this->m_value) +
               QLatin1Char(' ') + this->GetUnits() + this->ChangedStampSuffix();
    }

protected:
    // Files hold "." decimals; a number written with a "," decimal (a file
    // saved where that is the separator) still reads.
    static T FromFileText(const QString& text)
    {
        if constexpr (std::is_same_v<T, int>) {
            return StrToInt(text);
        } else {
            if (const std::optional<double> v = ParseDouble(text))
                return *v;
            if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
                return StrToFloat(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
            return StrToFloat(text);
        }
    }

    T* m_valuePointer = nullptr;
    // The two limit rows, owned by the node.
    TValuePointerTreeObject<T>* m_upperLimitNode = nullptr;
    TValuePointerTreeObject<T>* m_lowerLimitNode = nullptr;
};

template <class T>
std::unique_ptr<TOptValueTreeObject<T>> CreateOptValueTreeObject(TCustomContainerTreeObject* parent,
                                                                 TCustomToolbox* descriptor)
{
    return std::make_unique<TOptValueTreeObject<T>>(parent, descriptor);
}

extern template class TValuePointerTreeObject<int>;
extern template class TValuePointerTreeObject<double>;
extern template class TCustomOptValueTreeObject<int>;
extern template class TCustomOptValueTreeObject<double>;
extern template class TOptValueTreeObject<int>;
extern template class TOptValueTreeObject<double>;

} // namespace qy
