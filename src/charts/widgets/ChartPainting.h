#pragma once
// Small drawing helpers shared by the chart widgets: text metrics from real
// fonts for the headless layout rules, fonts by point size, and the chart
// layer's rectangles as Qt rectangles.

#include "charts/ChartAxis.h"
#include "charts/TextMeasure.h"

#include <QFont>
#include <QRect>

namespace qy {

// "Arial" of the given point size (fontconfig maps it to Liberation Sans).
QFont ChartFont(int pointSize, bool bold = false, const QString& family = QStringLiteral("Arial"));

// Answers the layout rules from the fonts the charts draw with.
class TFontMeasure : public ITextMeasure
{
public:
    int TextWidth(const QString& text, int pointSize) const override;
    int TextHeight(const QString& text, int pointSize) const override;
    int PixelsPerInch() const override;
};
const TFontMeasure& ChartMeasure();

inline QRect ToQRect(const TPixelRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline TPixelRect ToPixelRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace qy
