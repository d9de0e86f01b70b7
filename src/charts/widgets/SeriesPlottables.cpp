/*
 * Turns the series of a chart model into QCustomPlot plottables and paints them.
 * CreateSeriesPlottable picks the class from the series kind. Line and point kinds hand a copy of
 * their values to a QCPGraph, so Reload has to run again after the values change, while bars,
 * boxes and polygons read the series afresh at each draw. The plottables keep references to the
 * chart and the series, which must both outlive them. The fast line finds its pixels through the
 * component's axes, the bar, box and polygon kinds through the model's axes.
 */
#include "SeriesPlottables.h"

#include "ContourPlottable.h"
#include "PiePlottable.h"

#include "ChartPainting.h"
#include "charts/SeriesGeometry.h"
#include "core/Formats.h"
#include "core/widgets/WidgetTools.h"

#include <algorithm>
#include <limits>

namespace qy {

namespace {
constexpr int kGapDotRadius = 3;

// The pen of a TBorderStyle.
Qt::PenStyle PenStyleOf(int style)
{
    static const Qt::PenStyle styles[kBorderStyleCount] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                                           Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    // A style outside the table is clamped to the nearest end, so -1 draws a solid line and a
    // value past the last entry draws no line.
    return styles[std::clamp(style, 0, kBorderStyleCount - 1)];
}

// A vertex symbol (a TPointerStyle) of half width `size` centred on `at`, in
// the painter's pen and brush.
void DrawPointer(QCPPainter* painter, QPointF at, int style, double size)
{
    const double x = at.x(), y = at.y(), r = size;
    // An unknown style is clamped into the range too, so a symbol is still drawn. The crosses and
    // the star consist of lines and show the pen alone; the closed shapes use the brush as well.
    switch (std::clamp(style, 0, kPointerStyleCount - 1)) {
    case psRectangle:
        painter->drawRect(QRectF(x - r, y - r, 2 * r, 2 * r));
        break;
    case psCircle:
        painter->drawEllipse(at, r, r);
        break;
    case psTriangle:
        painter->drawPolygon(QPolygonF({QPointF(x, y - r), QPointF(x + r, y + r), QPointF(x - r, y + r)}));
        break;
    case psDownTriangle:
        painter->drawPolygon(QPolygonF({QPointF(x - r, y - r), QPointF(x + r, y - r), QPointF(x, y + r)}));
        break;
    case psCross:
        painter->drawLine(QPointF(x - r, y), QPointF(x + r, y));
        painter->drawLine(QPointF(x, y - r), QPointF(x, y + r));
        break;
    case psDiagonalCross:
        painter->drawLine(QPointF(x - r, y - r), QPointF(x + r, y + r));
        painter->drawLine(QPointF(x - r, y + r), QPointF(x + r, y - r));
        break;
    case psStar:
        painter->drawLine(QPointF(x - r, y), QPointF(x + r, y));
        painter->drawLine(QPointF(x, y - r), QPointF(x, y + r));
        painter->drawLine(QPointF(x - r, y - r), QPointF(x + r, y + r));
        painter->drawLine(QPointF(x - r, y + r), QPointF(x + r, y - r));
        break;
    case psDiamond:
        painter->drawPolygon(QPolygonF({QPointF(x, y - r), QPointF(x + r, y), QPointF(x, y + r), QPointF(x - r, y)}));
        break;
    case psSmallDot:
        // The requested size plays no part here: the dot has a fixed radius of 1.5 pixels.
        painter->drawEllipse(at, 1.5, 1.5);
        break;
    }
}

// Writes a message centred in the plot in the series colour.
void DrawCentredMessage(QCPPainter* painter, const QRect& plot, const QString& text, int pointSize, QColor colour)
{
    painter->setFont(ChartFont(pointSize));
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    painter->drawText(plot, Qt::AlignCenter, text);
}
} // namespace

// ---- Shared link to the series --------------------------------------------

TPixelRect TSeriesPlottableLink::Plot(const QCPAxis* keyAxis) const
{
    return ToPixelRect(keyAxis->axisRect()->rect());
}

// An index outside the chart's axis list, such as -1, falls back to the bottom axis instead of
// reading past the vector. Vertical does the same with the left axis.
const TChartAxis& TSeriesPlottableLink::Horizontal() const
{
    const int i = m_series.horizontalAxis;
    return i >= 0 && i < static_cast<int>(m_chart.axes.size()) ? m_chart.Axis(i) : m_chart.Bottom();
}

const TChartAxis& TSeriesPlottableLink::Vertical() const
{
    const int i = m_series.verticalAxis;
    return i >= 0 && i < static_cast<int>(m_chart.axes.size()) ? m_chart.Axis(i) : m_chart.Left();
}

// ---- Fast line ---------------------------------------------------------------

TFastLinePlottable::TFastLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart,
                                       const TChartSeries& series)
    : QCPGraph(keyAxis, valueAxis), TSeriesPlottableLink(chart, series)
{
    setAdaptiveSampling(true);
    setPen(QPen(ToQColor(series.colour), std::max(1, series.penWidth), PenStyleOf(series.lineStyle)));
    // Points share this class with the lines: the graph's line is switched off and filled circles
    // of size 5 mark the values instead.
    if (series.kind == TSeriesKind::Point) {
        setLineStyle(lsNone);
        setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, ToQColor(series.colour),
                                        ToQColor(series.colour), 5));
    }
    Reload();
}

void TFastLinePlottable::Reload()
{
    // If the two lists differ in length, the surplus values of the longer one are ignored.
    const size_t n = std::min(m_series.x.size(), m_series.y.size());
    QVector<QCPGraphData> points(static_cast<qsizetype>(n));
    m_gapEnds.clear();
    bool previousMissing = false;
    for (size_t i = 0; i < n; ++i) {
        const bool missing = IsMissing(m_series.y[i]);
        // The graph breaks its line at a NaN; the stored values never hold one.
        points[static_cast<qsizetype>(i)] = {m_series.x[i], missing ? std::numeric_limits<double>::quiet_NaN()
                                                                    : m_series.y[i]};
        // Together these two tests record the last point before a gap and the first one after it.
        // For the values 4, missing, missing, 7 they store 0 and 3. A gap at the very start has no
        // left end, and a lone point between two gaps is stored twice.
        if (i > 0 && missing && !previousMissing)
            m_gapEnds.push_back(static_cast<int>(i) - 1);
        if (i > 0 && !missing && previousMissing)
            m_gapEnds.push_back(static_cast<int>(i));
        previousMissing = missing;
    }
    // The flag tells the container that the points are already sorted, so it does not sort them
    // itself. The series' x values must therefore be in ascending order, which the binary searches
    // in draw rely on as well.
    data()->set(points, true);
}

void TFastLinePlottable::draw(QCPPainter* painter)
{
    const QCPAxis* key = keyAxis();
    const QCPAxis* value = valueAxis();
    // The component holds its axes through guarded pointers, so either one can be null once an
    // axis has been removed.
    if (!key || !value)
        return;
    const QRect plot = key->axisRect()->rect();
    // Finds the first point at or right of the left edge of the view. If the whole series lies
    // further left, the index passed on equals the number of points.
    const auto first = std::lower_bound(m_series.x.begin(), m_series.x.end(), key->range().lower);
    if (const auto message = FastLineMessage(m_series, static_cast<int>(first - m_series.x.begin()))) {
        const bool recalculating = m_series.recalculating;
        // A message takes the place of the whole line, dots included. The notice of a running
        // recalculation is set in 14 points, other messages in 8.
        DrawCentredMessage(painter, plot, *message, recalculating ? 14 : 8, ToQColor(m_series.colour));
        return;
    }
    QCPGraph::draw(painter);
    if (m_gapEnds.empty())
        return;
    // Dots at the ends of the gaps that lie in view.
    const QColor colour = ToQColor(m_series.colour);
    painter->setPen(colour);
    painter->setBrush(colour);
    const QCPRange range = key->range();
    // Skips the gap ends left of the view by binary search, as both the stored indexes and their x
    // values ascend. With x values 0, 10, 20, 30, gap ends 0 and 3 and a view from 5, the search
    // starts at index 3.
    auto it = std::lower_bound(m_gapEnds.begin(), m_gapEnds.end(), range.lower,
                               [this](int i, double v) { return m_series.x[static_cast<size_t>(i)] < v; });
    for (; it != m_gapEnds.end(); ++it) {
        const size_t i = static_cast<size_t>(*it);
        // The ends that follow lie at least as far right, so the loop can stop at the first one
        // beyond the view.
        if (m_series.x[i] > range.upper)
            break;
        const QPointF p(key->coordToPixel(m_series.x[i]), value->coordToPixel(m_series.y[i]));
        painter->drawEllipse(p, kGapDotRadius, kGapDotRadius);
    }
}

// ---- Point-by-point kinds ------------------------------------------------------

TOwnPlottable::TOwnPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart,
                             const TChartSeries& series)
    : QCPAbstractPlottable(keyAxis, valueAxis), TSeriesPlottableLink(chart, series)
{
    setPen(QPen(Qt::black));
    setBrush(ToQColor(series.colour));
}

// The range counts as found if the series yields both a minimum and a maximum; otherwise the
// returned numbers must not be used. The sign domain is ignored.
QCPRange TOwnPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    bool a = false, b = false;
    const double lo = m_series.MinX(&a), hi = m_series.MaxX(&b);
    foundRange = a && b;
    return QCPRange(lo, hi);
}

// The key range argument is ignored, so the result covers the values of the whole series and not
// just those in the visible part.
QCPRange TOwnPlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    bool a = false, b = false;
    const double lo = m_series.MinY(&a), hi = m_series.MaxY(&b);
    foundRange = a && b;
    return QCPRange(lo, hi);
}

void TOwnPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(Qt::black);
    painter->setBrush(ToQColor(m_series.colour));
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
}

void TBarPlottable::draw(QCPPainter* painter)
{
    const TPixelRect plot = Plot(keyAxis());
    const TChartAxis& horizontal = Horizontal();
    const TChartAxis& vertical = Vertical();
    // A negative index is raised to 0, so the geometry is given a usable place among the series of
    // the chart.
    const int own = std::max(0, OwnIndex()), count = SeriesInChart();
    const double width = BarWidth(m_series, horizontal, plot, count);
    const int half = BarHalfWidth(width);
    const QColor colour = ToQColor(m_series.colour);
    const QFont labelFont = ChartFont(8, false, QStringLiteral("Arial Narrow"));
    const int textHeight = QFontMetrics(labelFont).height();
    painter->save();
    // Bars that reach past the visible range are cut at the plot's edge. The save before and the
    // restore at the end keep this clip from affecting what is painted later.
    painter->setClipRect(ToQRect(plot));
    // Bars grow from the pixel of the value zero, not from the bottom of the plot, so negative
    // values hang below that line.
    const double zero = vertical.ValueToPixel(0, plot);
    for (int i = 0; i < m_series.Count(); ++i) {
        const double x = m_series.x[static_cast<size_t>(i)];
        const double y = m_series.y[static_cast<size_t>(i)];
        const int centre = BarCentre(horizontal.ValueToPixel(x, plot), width, m_series.centreOnX, own, count);
        if (IsMissing(y)) {
            const QString text = MissingBarLabel(m_series, i);
            painter->setFont(labelFont);
            painter->setPen(colour);
            painter->setBrush(Qt::NoBrush);
            const int textWidth = QFontMetrics(labelFont).horizontalAdvance(text);
            // The text is centred on the bar and starts at the top of the plot. With a centre of
            // 100 and a text 31 pixels wide, the left edge is 84.5, cut to 84.
            painter->drawText(QRect(static_cast<int>(centre - textWidth * 0.5), plot.top, textWidth + 1, textHeight),
                              Qt::AlignLeft | Qt::AlignTop, text);
            const auto marker = MissingBarMarker(centre, plot.top, textHeight);
            const QPoint corners[3] = {{marker[0][0], marker[0][1]}, {marker[1][0], marker[1][1]},
                                       {marker[2][0], marker[2][1]}};
            painter->setBrush(colour);
            painter->drawPolygon(corners, 3);
            // A missing value has no height, so the loop moves on before the stored placeholder
            // could be converted to a pixel.
            continue;
        }
        const double top = vertical.ValueToPixel(y, plot);
        painter->setPen(QPen(Qt::black));
        painter->setBrush(colour);
        // Pixels grow downwards, so the smaller one is the upper edge. With zero at pixel 200, a
        // value at 150 fills 150 to 200, and a negative one at 230 fills 200 to 230.
        painter->drawRect(QRectF(QPointF(centre - half, std::min(top, zero)), QPointF(centre + half, std::max(top, zero))));
    }
    painter->restore();
}

void TBoxError::draw(QCPPainter* painter)
{
    const TPixelRect plot = Plot(keyAxis());
    const TChartAxis& horizontal = Horizontal();
    const TChartAxis& vertical = Vertical();
    const int own = std::max(0, OwnIndex()), count = SeriesInChart();
    // The colour lists may be shorter than the series. With two colours for four boxes, boxes 2
    // and 3 take the series' own colour.
    const auto colourAt = [](const std::vector<TColor>& list, int i, TColor fallback) {
        return ToQColor(i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : fallback);
    };
    const auto line = [painter](int half, int centre, int y) { painter->drawLine(QLineF(centre - half, y, centre + half, y)); };
    painter->save();
    painter->setClipRect(ToQRect(plot));
    for (int i = 0; i < m_series.Count(); ++i) {
        const TBoxFigure f = BoxFigure(m_series, i, horizontal, vertical, plot, own, count);
        // The pen is set anew for each figure, because the mean line of the one before left it
        // dotted. The filled parts come first, so that the whiskers, median and mean stay visible
        // on top of them.
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(colourAt(m_series.bottomColours, i, m_series.colour));
        painter->drawRect(ToQRect(f.bottomBar));
        painter->setBrush(colourAt(m_series.mainColours, i, m_series.colour));
        painter->drawRect(ToQRect(f.mainBox));
        painter->setBrush(colourAt(m_series.topColours, i, m_series.colour));
        painter->drawRect(ToQRect(f.topBar));
        line(f.whiskerHalf, f.centre, f.upperWhisker);
        line(f.whiskerHalf, f.centre, f.lowerWhisker);
        line(f.medianHalf, f.centre, f.medianY);
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        line(f.meanHalf, f.centre, f.meanY);
    }
    painter->restore();
}

void TPolygonPlottable::draw(QCPPainter* painter)
{
    const TPixelRect plot = Plot(keyAxis());
    const TChartAxis& horizontal = Horizontal();
    const TChartAxis& vertical = Vertical();
    QPolygonF outline;
    for (int i = 0; i < m_series.Count(); ++i)
        outline << QPointF(horizontal.ValueToPixel(m_series.x[static_cast<size_t>(i)], plot),
                           vertical.ValueToPixel(m_series.y[static_cast<size_t>(i)], plot));
    if (outline.isEmpty())
        return;
    // Transparency is a percentage: 0 gives an opacity of 1, 50 gives 0.5, and 100 or more gives
    // 0, which leaves the fill invisible.
    const double opacity = 1.0 - std::clamp(m_series.transparency, 0, 100) / 100.0;
    QColor fill = ToQColor(m_series.colour);
    fill.setAlphaF(opacity);
    // The table is indexed by the fill pattern's number, so its order has to follow that of the
    // pattern constants.
    static const Qt::BrushStyle patterns[kFillPatternCount] = {
        Qt::SolidPattern, Qt::NoBrush,  Qt::HorPattern,   Qt::VerPattern,
        Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const int pattern = std::clamp(m_series.fillPattern, 0, kFillPatternCount - 1);
    painter->save();
    painter->setClipRect(ToQRect(plot));
    // A hatch brush paints just its lines, so the area colour goes underneath first. It has no
    // pen, so the border is drawn once, by the second polygon.
    if (m_series.areaColourSet && pattern != fpSolid && pattern != fpClear) {
        // The colour behind the pattern's lines.
        QColor back = ToQColor(m_series.areaColour);
        back.setAlphaF(opacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(back);
        painter->drawPolygon(outline);
    }
    QPen pen(ToQColor(m_series.borderColour), std::clamp(m_series.borderWidth, 1, 10), PenStyleOf(m_series.borderStyle));
    painter->setPen(pen);
    painter->setBrush(QBrush(fill, patterns[pattern]));
    painter->drawPolygon(outline);
    if (m_series.pointerVisible) {
        // The vertices' symbols, in blue, over the whole outline.
        painter->setPen(QPen(Qt::blue, 1));
        painter->setBrush(Qt::blue);
        for (const QPointF& vertex : outline)
            DrawPointer(painter, vertex, m_series.pointerStyle, m_series.pointerSize);
    }
    painter->restore();
}

// Each plottable registers itself with the plot that owns its axes, and that plot then owns and
// deletes it. Callers must be ready for null, which surfaces give.
QCPAbstractPlottable* CreateSeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChartModel& chart,
                                            const TChartSeries& series)
{
    switch (series.kind) {
    case TSeriesKind::Line:
    case TSeriesKind::FastLine:
    case TSeriesKind::PtrFastLine:
    case TSeriesKind::Point:
        return new TFastLinePlottable(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Bar:
        return new TBarPlottable(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Box:
        return new TBoxError(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Polygon:
        return new TPolygonPlottable(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Pie:
        return new TPiePlottable(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Contour:
        return new TContourPlottable(keyAxis, valueAxis, chart, series);
    case TSeriesKind::Surface:
        return nullptr;
    }
    return nullptr;
}

} // namespace qy
