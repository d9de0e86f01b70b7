#pragma once
// Parameter descriptors ("toolboxes").
//
// A descriptor describes one model input or output once: key, caption, units,
// limits, option texts, output code and a few display flags. Descriptors hold
// no values; the tree nodes hold the values and bind to a descriptor for
// everything else. The parameter registry creates and owns every descriptor;
// category lists and nodes keep plain pointers. Descriptors are never copied.
//
// The kind of a descriptor is found by testing its class (dynamic_cast), e.g.
// whether it is a TValueToolbox<double>. Date-valued descriptors use the tag
// TDateTimeValue as template argument so that they stay distinct from real
// descriptors although a TDateTime is stored as a double.

#include "core/Formats.h"

#include <QString>
#include <QStringList>

namespace qy {

class TCustomToolbox
{
public:
    explicit TCustomToolbox(const QString& caption);
    virtual ~TCustomToolbox();
    TCustomToolbox(const TCustomToolbox&) = delete;
    TCustomToolbox& operator=(const TCustomToolbox&) = delete;

    const QString& GetCaption() const { return Caption; }
    const QString& GetKey() const { return Key; }
    void SetKey(const QString& key) { Key = key; }

    int GetIndex() const { return Index; }
    void SetIndex(int index) { Index = index; }

    bool GetHidden() const { return Hidden; }
    virtual void SetHidden(bool hidden);

    bool GetExcludedFromFilter() const { return ExcludedFromFilter; }
    void SetExcludedFromFilter(bool excluded) { ExcludedFromFilter = excluded; }

    bool GetSensitivityEnabled() const { return SensitivityEnabled; }
    void SetSensitivityEnabled(bool enabled) { SensitivityEnabled = enabled; }

    const QString& GetDescription() const { return Description; }
    void SetDescription(const QString& text) { Description = text; }
    const QString& GetSuggestedValues() const { return SuggestedValues; }
    void SetSuggestedValues(const QString& text) { SuggestedValues = text; }
    // Comma-separated identifiers of the engine variables the parameter drives.
    const QString& GetCodeName() const { return CodeNames; }
    void SetCodeName(const QString& text) { CodeNames = text; }

private:
    QString Description;
    QString SuggestedValues;
    QString CodeNames;
    QString Caption;
    bool Hidden = false;
    int Index = 0;
    QString Key;
    bool ExcludedFromFilter = false;
    bool SensitivityEnabled = true;
};

// Template argument of the date-valued descriptors (values are TDateTime).
struct TDateTimeValue
{
};

namespace detail {
template <class T> struct ToolboxValue
{
    using type = T;
};
template <> struct ToolboxValue<TDateTimeValue>
{
    using type = TDateTime;
};
} // namespace detail

// One number with limits and units. Used with int, double and TDateTimeValue.
template <class T> class TValueToolbox : public TCustomToolbox
{
public:
    using ValueType = typename detail::ToolboxValue<T>::type;

    // Note the order: upper limit before lower limit.
    TValueToolbox(const QString& caption, ValueType upper, ValueType lower, const QString& units = QString())
        : TCustomToolbox(caption), UpperLimit(upper), LowerLimit(lower),
          Increment(InitialIncrement(upper, lower)), Units(units)
    {
    }

    ValueType GetUpperLimit() const { return UpperLimit; }
    ValueType GetLowerLimit() const { return LowerLimit; }
    // Plain stores: the increment is not recomputed.
    void SetUpperLimit(ValueType v) { UpperLimit = v; }
    void SetLowerLimit(ValueType v) { LowerLimit = v; }
    ValueType GetIncrement() const { return Increment; }
    void SetIncrement(ValueType v) { Increment = v; }
    const QString& GetUnits() const { return Units; }
    // Address of an engine input read by sensitivity analysis; never set, so null.
    ValueType* GetValuePointer() const { return ValuePointer; }

private:
    // A tenth of the range; integers truncate toward zero.
    static ValueType InitialIncrement(ValueType upper, ValueType lower)
    {
        return static_cast<ValueType>((static_cast<double>(upper) - static_cast<double>(lower)) * 0.1);
    }

    ValueType* ValuePointer = nullptr;
    ValueType UpperLimit;
    ValueType LowerLimit;
    ValueType Increment;
    QString Units;
};

// One number per soil layer (double), or a sequence of dated values
// (TDateTimeValue). The limits apply to every entry.
template <class T> class TVectorToolbox : public TValueToolbox<T>
{
public:
    using ValueType = typename TValueToolbox<T>::ValueType;

    TVectorToolbox(const QString& caption, ValueType upper, ValueType lower, const QString& units)
        : TValueToolbox<T>(caption, upper, lower, units)
    {
    }

    // Address of an engine per-layer vector; never set, so null.
    ValueType* GetModelVariable() const { return ModelVariable; }

private:
    ValueType* ModelVariable = nullptr;
};

extern template class TValueToolbox<int>;
extern template class TValueToolbox<double>;
extern template class TValueToolbox<TDateTimeValue>;
extern template class TVectorToolbox<double>;
extern template class TVectorToolbox<TDateTimeValue>;

using TIntToolbox = TValueToolbox<int>;
using TDoubleToolbox = TValueToolbox<double>;
using TDateValueToolbox = TValueToolbox<TDateTimeValue>;
using TDoubleVectorToolbox = TVectorToolbox<double>;
using TDateVectorToolbox = TVectorToolbox<TDateTimeValue>;

// A choice among option texts (option index = line index). The list is not
// owned and may be null.
class TOptionsToolbox : public TCustomToolbox
{
public:
    TOptionsToolbox(const QString& caption, const QStringList* options);
    const QStringList* GetOptions() const { return Options; }

protected:
    const QStringList* Options;
};

// A yes/no choice: its own list "No" (0), "Yes" (1).
class TBooleanOptionsToolbox : public TOptionsToolbox
{
public:
    explicit TBooleanOptionsToolbox(const QString& caption);

private:
    const QStringList YesNoList;
};

// A day and month, or a date.
class TDateToolbox : public TCustomToolbox
{
public:
    using TCustomToolbox::TCustomToolbox;
};

// A data table (e.g. green cover or crop factors).
class TInputDataToolbox : public TCustomToolbox
{
public:
    using TCustomToolbox::TCustomToolbox;
};

// One summary output of a run.
class TOutputParameterToolbox : public TCustomToolbox
{
public:
    TOutputParameterToolbox(const QString& caption, const QString& units, const QString& key);
    const QString& GetUnits() const { return Units; }

private:
    QString Units;
};

// One daily output series of a run.
class TTimeSeriesToolbox : public TCustomToolbox
{
public:
    TTimeSeriesToolbox(int outputCode, const QString& caption, const QString& units, const QString& key);

    int OutputCode;
    QString Units;
    bool CanAccumulate = false;
};

} // namespace qy
