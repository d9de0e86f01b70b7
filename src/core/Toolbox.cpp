/*
 * Constructors hand the caption to the base and store the key through SetKey, because the base
 * constructor takes none; the value and vector templates are compiled here once for the whole
 * program.
 */
#include "core/Toolbox.h"

namespace qy {

TCustomToolbox::TCustomToolbox(const QString& caption) : Caption(caption) {}

TCustomToolbox::~TCustomToolbox() = default;

void TCustomToolbox::SetHidden(bool hidden)
{
    Hidden = hidden;
}

TOptionsToolbox::TOptionsToolbox(const QString& caption, const QStringList* options)
    : TCustomToolbox(caption), Options(options)
{
}

TBooleanOptionsToolbox::TBooleanOptionsToolbox(const QString& caption)
    : TOptionsToolbox(caption, nullptr), YesNoList{QStringLiteral("No"), QStringLiteral("Yes")}
{
    // YesNoList is constructed after the base, so the base first gets null and its address is
    // stored here.
    Options = &YesNoList;
}

TOutputParameterToolbox::TOutputParameterToolbox(const QString& caption, const QString& units,
                                                 const QString& key)
    : TCustomToolbox(caption), Units(units)
{
    SetKey(key);
}

TTimeSeriesToolbox::TTimeSeriesToolbox(int outputCode, const QString& caption, const QString& units,
                                       const QString& key)
    : TCustomToolbox(caption), OutputCode(outputCode), Units(units)
{
    SetKey(key);
}

// Each line matches an extern template declaration in the header; dropping one can leave its users
// without a definition at link time.
template class TValueToolbox<int>;
template class TValueToolbox<double>;
template class TValueToolbox<TDateTimeValue>;
template class TVectorToolbox<double>;
template class TVectorToolbox<TDateTimeValue>;

} // namespace qy
