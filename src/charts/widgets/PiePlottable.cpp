/*
 * Lays out the wedges in the plot rectangle, draws them, and then places and draws their text
 * marks in separate passes. The texts are measured first, because the placement works from their
 * sizes. The order of the passes decides what covers what: wedges, then leader lines, then mark
 * boxes with their text.
 */
#include "PiePlottable.h"

#include "ChartPainting.h"
#include "charts/PieGeometry.h"
#include "core/widgets/WidgetTools.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace qy {

void TPiePlottable::draw(QCPPainter* painter)
{
    const TPixelRect plot = Plot(keyAxis());
    // A chart 300 high with a plot of 400 by 200 gives the smaller of 100 and 80, so a radius of
    // 80 is asked for.
    const double side = std::min(plot.Width(), plot.Height());
    // Room around the circle for the marks of narrow wedges.
    const double radius = std::min(m_chart.height / 3.0, side * 0.4);
    const TPieLayout pie = PieLayout(m_series, plot, radius, 0.62);
    if (pie.wedges.empty() || pie.radius <= 0)
        return;
    const QRectF circle(pie.centreX - pie.radius, pie.centreY - pie.radius, 2 * pie.radius, 2 * pie.radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::black, 1));
    for (const TPieWedge& w : pie.wedges) {
        const std::size_t i = static_cast<std::size_t>(w.index);
        // Slices beyond the end of the colour list take the series' own colour.
        painter->setBrush(ToQColor(i < m_series.mainColours.size() ? m_series.mainColours[i] : m_series.colour));
        // Whole degrees in sixteenths, as the painter takes them.
        painter->drawPie(circle, static_cast<int>(std::lround(w.startAngle * 16)),
                         static_cast<int>(std::lround(w.spanAngle * 16)));
    }
    // The marks, over every wedge.
    // Smaller marks on a small pie.
    const int pointSize = std::clamp(static_cast<int>(pie.radius / 9), 7, std::max(7, m_chart.titleFontSize - 2));
    // A radius of 90 with a title size of 14 gives 10 points; a radius of 40 gives 4, raised to 7.
    const QFont font = ChartFont(pointSize);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    std::vector<QStringList> texts;
    std::vector<std::pair<double, double>> sizes;
    for (const TPieWedge& w : pie.wedges) {
        // Texts and sizes keep the order of the wedges, as each box finds its text again by its
        // wedge number.
        texts.push_back(PieMarkText(m_series, w).split(QLatin1Char('\n')));
        double width = 0;
        for (const QString& l : texts.back())
            width = std::max(width, metrics.horizontalAdvance(l));
        sizes.emplace_back(width + 8, metrics.height() * texts.back().size() + 4);
    }
    // The marks set apart so that none covers another.
    const std::vector<TPieMarkBox> boxes = PieMarkBoxes(pie, sizes, 2, plot);
    painter->setPen(QPen(QColor(96, 96, 96), 1));
    for (const TPieMarkBox& b : boxes)
        if (b.leader) {
            // Clamping the anchor into the box gives the box's nearest point: anchor (50, 20) and
            // a box 80 to 140 across, 10 to 30 down, end the leader at (80, 20).
            const QPointF to(std::clamp(b.anchorX, b.Left(), b.Right()), std::clamp(b.anchorY, b.Top(), b.Bottom()));
            painter->drawLine(QPointF(b.anchorX, b.anchorY), to);
        }
    for (const TPieMarkBox& b : boxes) {
        const QRectF box(b.Left(), b.Top(), b.width, b.height);
        painter->setPen(QPen(QColor(96, 96, 96), 1));
        painter->setBrush(QColor(255, 255, 255, 178)); // 30 percent transparent
        painter->drawRoundedRect(box, 4, 4);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, texts[static_cast<std::size_t>(b.wedge)].join(QLatin1Char('\n')));
    }
    painter->restore();
}

} // namespace qy
