/*
 * Builds the texts, size and position of the label at a chart point, and the highlight and value
 * box for a bar. Refresh must come first: it sets the texts, the box size and a default direction
 * and distance. PlaceLabel turns these into a pixel box, and MoveLabelTo replaces direction and
 * distance after the label is moved, so PlaceLabel has to follow it. BarMarkAt reuses the value
 * text that Refresh left in the mark.
 */
#include "PointMark.h"

#include "SeriesGeometry.h"
#include "core/Formats.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qy {

// Smaller values get more decimals: 25 gets none, 5 one, 0.5 two and 0.05 three; from 0.00001 down
// it stays at 7. Zero is caught first, or it would fall through to 7.
int TPointMark::DecimalsFor(double y)
{
    const double a = std::fabs(y);
    if (a == 0 || a > 10)
        return 0;
    int decimals = 1;
    for (double limit : {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001}) {
        if (a > limit)
            return decimals;
        ++decimals;
    }
    return 7;
}

QString TPointMark::DateText(double dateTime, bool subDaily)
{
    const QDateTime t = DateTimeToQDateTime(dateTime);
    return QLocale::c().toString(t, subDaily ? QStringLiteral("dd MMM yyyy - hh:mm") : QStringLiteral("dd MMM yyyy"));
}

bool TPointMark::IsSubDaily(const TChartSeries& series, int index)
{
    // A little under a day, so that rounding of stored date-times does not count.
    constexpr double kDay = 0.999;
    const auto gap = [&series](int i) { return std::fabs(series.x[static_cast<size_t>(i)] - series.x[static_cast<size_t>(i - 1)]); };
    const int n = series.Count();
    if (index < 0 || index >= n)
        return false;
    // Either neighbour is enough, so the last point of an hourly run still shows its time. The
    // index checks come before gap(), which reads the point at i - 1; a lone point counts as
    // daily.
    return (index > 0 && gap(index) < kDay) || (index + 1 < n && gap(index + 1) < kDay);
}

QString FormatWithThousands(double value, int decimals)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale omits group separators otherwise
    const QString text = c.toString(value, 'f', decimals);
    // A negative zero would otherwise show its sign.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString TPointMark::ValueText(double y)
{
    // Ten significant digits first, then the chosen decimals.
    const double rounded = QString::number(y, 'g', 10).toDouble();
    // The decimals follow the unrounded value: 1234.5678 is above 10 and reads "1,235".
    return FormatWithThousands(rounded, DecimalsFor(y));
}

void TPointMark::Refresh(const TChartSeries& series, int index, const ITextMeasure& measure)
{
    if (index >= 0 && index < series.Count()) {
        xValue = series.x[static_cast<size_t>(index)];
        yValue = series.y[static_cast<size_t>(index)];
        dateText = DateText(xValue, IsSubDaily(series, index));
        valueText = ValueText(yValue);
    } else {
        // xValue and yValue keep their previous numbers here; only the texts tell that there is no
        // point.
        dateText.clear();
        valueText.clear();
    }
    dateTextWidth = measure.TextWidth(dateText, kFontSize);
    valueTextWidth = measure.TextWidth(valueText, kFontSize);
    textHeight = measure.TextHeight(valueText, kFontSize);
    boxWidth = std::max(dateTextWidth, valueTextWidth) + 10;
    boxHeight = 2 * textHeight + 10;
    // Half the box plus 5 pixels, so the box clears the point: a text height of 12 gives a box of
    // 34 and a radius of 22, its bottom edge 5 above the point.
    radius = static_cast<int>(std::trunc(boxHeight * 0.5 + 5));
    // Pixel Y grows downwards, so this angle is straight up. Any direction set by MoveLabelTo is
    // lost.
    angle = -M_PI / 2;
}

void TPointMark::PlaceLabel(double px, double py)
{
    labelX = px + std::cos(angle) * radius;
    labelY = py + std::sin(angle) * radius;
    const int hw = static_cast<int>(std::trunc(boxWidth * 0.5));
    const int hh = static_cast<int>(std::trunc(boxHeight * 0.5));
    box = {static_cast<int>(std::trunc(labelX - hw)), static_cast<int>(std::trunc(labelY - hh)),
           static_cast<int>(std::trunc(labelX + hw)), static_cast<int>(std::trunc(labelY + hh))};
}

void TPointMark::MoveLabelTo(double x, double y, double px, double py)
{
    // dy is turned to be positive upwards, while the stored angle is for pixel Y, hence the minus
    // signs below. A label 3 right of and 4 above the point gives radius 5 and angle -atan(4/3).
    const double dx = x - px, dy = py - y;
    radius = static_cast<int>(std::trunc(std::sqrt(dx * dx + dy * dy)));
    if (dx == 0 && dy == 0)
        return; // onto the point itself: the direction stays
    if (dx == 0)
        angle = dy > 0 ? -M_PI / 2 : M_PI / 2;
    else if (dy == 0)
        angle = dx > 0 ? 0 : M_PI;
    else if (dx < 0 && dy < 0)
        angle = M_PI - std::atan(dy / dx);
    else if (dx < 0 && dy > 0)
        angle = -M_PI - std::atan(dy / dx);
    else
        angle = -std::atan(dy / dx);
}

// The index is used unchecked and must be a point of the series; the mark must have been refreshed
// for that same point.
TBarMark BarMarkAt(const TChartSeries& series, int index, const TPointMark& mark, double barWidth, int ownIndex,
                   int seriesInChart, const TChartAxis& horizontal, const TChartAxis& vertical, const TPixelRect& plot,
                   int pointerY, const ITextMeasure& measure)
{
    TBarMark m;
    // Whatever the series colour, the highlight differs from it.
    m.colour = series.colour == 0x0000FF ? 0x00FF00 : 0x0000FF;
    const size_t k = static_cast<size_t>(index);
    const int half = BarHalfWidth(barWidth);
    const double xPixel = horizontal.ValueToPixel(series.x[k], plot);
    const int c = BarCentre(xPixel, barWidth, series.centreOnX, ownIndex, seriesInChart);
    auto clampX = [&](int v) { return std::clamp(v, plot.left, plot.right); };
    auto clampY = [&](int v) { return std::clamp(v, plot.top, plot.bottom); };
    const int top = static_cast<int>(std::trunc(vertical.ValueToPixel(series.y[k], plot)));
    const int zero = static_cast<int>(std::trunc(vertical.ValueToPixel(0, plot)));
    // Min and max let a negative value hang below the zero line; clamping crops the bar to the
    // plot, also when zero is off the axis.
    m.bar = {clampX(c - half), clampY(std::min(top, zero)), clampX(c + half), clampY(std::max(top, zero))};
    m.xText = FormatGeneral(series.x[k]);
    const int h = measure.TextHeight(m.xText, TPointMark::kFontSize);
    const int w = std::max(measure.TextWidth(m.xText, TPointMark::kFontSize),
                           measure.TextWidth(mark.valueText, TPointMark::kFontSize));
    // The box goes right of the bar if it ends before the plot does, otherwise left. With c = 100
    // and w = 40 it spans 120 to 170, or 35 to 85, and textCentre is its middle: 145 or 60.
    if (c + w + 30 < plot.right) {
        m.valueBox = {c + 20, pointerY, c + w + 30, pointerY + 2 * h + 4};
        m.textCentre = c + 25 + w / 2;
    } else {
        m.valueBox = {c - w - 25, pointerY, c - 15, pointerY + 2 * h + 4};
        m.textCentre = c - 20 - w / 2;
    }
    m.xTextTop = pointerY + 2;
    m.valueTextTop = pointerY + h + 2;
    return m;
}

} // namespace qy
