/*
 * Makes the fonts that the chart widgets draw with and measures text in those same fonts, so that
 * layout rules can work without a painter.
 */
#include "ChartPainting.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace qy {

QFont ChartFont(int pointSize, bool bold, const QString& family)
{
    QFont font(family);
    // Qt takes no point size of zero or less, so 0 or -3 becomes 1.
    font.setPointSize(pointSize > 0 ? pointSize : 1);
    font.setBold(bold);
    return font;
}

int TFontMeasure::TextWidth(const QString& text, int pointSize) const
{
    return QFontMetrics(ChartFont(pointSize)).horizontalAdvance(text);
}

int TFontMeasure::TextHeight(const QString&, int pointSize) const
{
    return QFontMetrics(ChartFont(pointSize)).height();
}

int TFontMeasure::PixelsPerInch() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

const TFontMeasure& ChartMeasure()
{
    static const TFontMeasure measure;
    return measure;
}

} // namespace qy
