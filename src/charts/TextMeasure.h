#pragma once
// Text measurement that layout rules need (label widths, line heights): the
// drawing layer answers from its fonts; tests answer with fixed metrics.

#include <QString>

namespace qy {

class ITextMeasure
{
public:
    virtual ~ITextMeasure() = default;
    virtual int TextWidth(const QString& text, int pointSize) const = 0;
    virtual int TextHeight(const QString& text, int pointSize) const = 0;
    virtual int PixelsPerInch() const { return 96; }
};

} // namespace qy
