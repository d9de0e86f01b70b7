/*
 * Builds a grid from the series' points, gets the line segments of each level and strokes them in
 * the pixels of the two axes. Nothing is drawn when an axis is gone or the points give no grid.
 * Lines and label are drawn level by level, so a later level's lines can cross an earlier label.
 */
#include "ContourPlottable.h"

#include "ChartPainting.h"
#include "charts/ContourLines.h"
#include "charts/PointMark.h"
#include "core/Formats.h"
#include "core/widgets/WidgetTools.h"

#include <QFontMetricsF>
#include <cmath>

namespace qy {

void TContourPlottable::draw(QCPPainter* painter)
{
    const QCPAxis* key = keyAxis();
    const QCPAxis* value = valueAxis();
    if (!key || !value)
        return;
    const std::optional<TContourGrid> grid = TContourGrid::FromPoints(m_series.x, m_series.y, m_series.contourValues);
    if (!grid)
        return;
    const std::vector<double> levels = ContourLevelsOf(m_series);
    painter->save();
    painter->setClipRect(key->axisRect()->rect());
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QFont font = ChartFont(7);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    auto pixel = [&](double x, double y) { return QPointF(key->coordToPixel(x), value->coordToPixel(y)); };
    for (size_t k = 0; k < levels.size(); ++k) {
        const std::vector<TContourSegment> segments = ContourSegments(*grid, levels[k]);
        if (segments.empty())
            continue;
        // The colour goes by the level's index, so a level without segments does not shift the
        // colours of those after it.
        const QColor colour = ToQColor(ContourLevelColour(m_series, static_cast<int>(k)));
        painter->setPen(QPen(colour, std::max(1, m_series.penWidth)));
        for (const TContourSegment& s : segments)
            painter->drawLine(pixel(s.x1, s.y1), pixel(s.x2, s.y2));
        if (!m_series.marksVisible)
            continue;
        // The level's value on the middle piece of its line.
        const TContourSegment& s = segments[segments.size() / 2];
        const QPointF at = (pixel(s.x1, s.y1) + pixel(s.x2, s.y2)) / 2;
        // Whole levels show no decimals, others one: 1500 gets none, 2.5 keeps its 5.
        const QString text = FormatWithThousands(levels[k], levels[k] == std::floor(levels[k]) ? 0 : 1);
        const QRectF box(at.x() - metrics.horizontalAdvance(text) / 2 - 2, at.y() - metrics.height() / 2,
                         metrics.horizontalAdvance(text) + 4, metrics.height());
        // The mostly opaque white box fades the line behind the text, so it has to be painted
        // after the line and before the text.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 200));
        painter->drawRect(box);
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignCenter, text);
    }
    painter->restore();
}

void TContourPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(QPen(ToQColor(m_series.colour), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(rect.adjusted(2, 2, -2, -2));
}

} // namespace qy
