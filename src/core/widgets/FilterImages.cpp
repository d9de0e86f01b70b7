/*
 * Draws small icons with vector shapes the first time an index is asked for and answers later
 * requests from a cache. An index of the square list is first turned into a shape, a colour and
 * two style flags, which DrawShape then paints; the drop button images are painted directly by a
 * lambda. Each list has its own cache, because the key is the index alone.
 */
#include "FilterImages.h"

#include "core/TreeFilterLayout.h"
#include "core/widgets/WidgetTools.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace qy {

namespace {

enum class TShape
{
    Cancel,
    Filter,
    Wand,
    Save,
    Quit,
    Minimise,
    Maximise
};

struct TImageSpec
{
    TShape shape;
    QColor colour;
    bool highlight;
    // The variants drawn on a bar of their colour: white shapes edged in a
    // darker shade of it, so they stand out from the bar.
    bool onBar = false;
};

const QColor kBlue = ToQColor(kFilterBlue);
const QColor kOrange = ToQColor(kFilterOrange);
const QColor kGreen = ToQColor(kFilterGreen);

// Turns an index into what DrawShape needs. The first eleven are spelled out one by one; the later
// ones come in groups of three that share a shape and differ in colour.
TImageSpec SpecOf(int index)
{
    const QColor grey(110, 110, 110);
    switch (index) {
    case 0: return {TShape::Cancel, QColor(185, 185, 185), false};
    case 1: return {TShape::Cancel, QColor(210, 40, 40), false};
    case 2: return {TShape::Cancel, QColor(235, 70, 60), true};
    case 3: return {TShape::Filter, grey, false};
    case 4: return {TShape::Filter, grey, true};
    case 5: return {TShape::Wand, QColor(120, 60, 170), false};
    case 6: return {TShape::Wand, QColor(120, 60, 170), true};
    case 7: return {TShape::Save, QColor(40, 90, 160), false};
    case 8: return {TShape::Save, QColor(40, 90, 160), true};
    case 9: return {TShape::Quit, QColor(190, 50, 40), false};
    case 10: return {TShape::Quit, QColor(190, 50, 40), true};
    default: break;
    }
    const QColor colours[] = {kBlue, kOrange, kGreen};
    // Each group of three starts at 11, 14, 17 or 20, so the distance from 11 modulo 3 picks the
    // colour: 16 gives 5 % 3 = 2, green. Adding 3 before the second modulo keeps a negative index
    // inside the array: -2 gives -13 % 3 = -1, then 2.
    const int variant = ((index - 11) % 3 + 3) % 3;
    if (index >= 11 && index <= 13)
        return {TShape::Filter, colours[variant], false, true};
    if (index >= 14 && index <= 16)
        return {TShape::Minimise, colours[variant], false, true};
    if (index >= 17 && index <= 19)
        return {TShape::Maximise, colours[variant], false, true};
    // Reached by 20 to 22 and also by an index outside the list, which therefore gets a wand
    // rather than an error.
    return {TShape::Wand, colours[variant], false, true};
}

// The corners are fractions of the box, so one outline serves both image sizes. For a box at 1.5,
// 2.5 of 13 by 11.5 the stem runs from x 6.7 to 9.3 and starts at y 8.25; its left side stops at
// 85 percent of the height, which slants the spout.
QPainterPath Funnel(double left, double top, double width, double height)
{
    QPainterPath p;
    p.moveTo(left, top);
    p.lineTo(left + width, top);
    p.lineTo(left + width * 0.6, top + height * 0.5);
    p.lineTo(left + width * 0.6, top + height);
    p.lineTo(left + width * 0.4, top + height * 0.85);
    p.lineTo(left + width * 0.4, top + height * 0.5);
    p.closeSubpath();
    return p;
}

void DrawShape(QPainter& p, const TImageSpec& s)
{
    // The bar style wins over the highlight: a shape on a bar is white whatever its highlight flag
    // says.
    const QColor fill = s.onBar ? QColor(Qt::white) : s.highlight ? s.colour.lighter(125) : s.colour;
    // QColor::darker divides the brightness by the percentage, so 200 halves it for a strong edge
    // on the bar and 140 gives a milder one elsewhere.
    const QColor edge = s.colour.darker(s.onBar ? 200 : 140);
    switch (s.shape) {
    case TShape::Cancel:
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case TShape::Filter:
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawPath(Funnel(1.5, 2.5, 13, 11.5));
        break;
    case TShape::Wand: {
        p.setPen(QPen(edge, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        // A thinner, slightly shorter white line over the thick dark one leaves the dark colour
        // showing as an outline of the stick.
        if (s.onBar) {
            p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 12.5), QPointF(9.5, 6.5));
        }
        p.setPen(s.onBar ? QPen(edge, 0.8) : QPen(Qt::NoPen));
        p.setBrush(s.highlight || s.onBar ? QColor(255, 214, 60) : fill);
        QPainterPath star;
        const QPointF c(11.5, 4.5);
        for (int i = 0; i < 8; ++i) {
            // Eight points, 45 degrees apart, alternate between the long and the short radius,
            // which makes a star with four tips. The right tip lies at 11.5 + 3.8 = 15.3, still
            // inside the 16 pixel image.
            const double r = i % 2 ? 1.4 : 3.8;
            const double a = i * 3.14159265 / 4;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
        break;
    }
    case TShape::Save:
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        break;
    case TShape::Quit:
        p.setPen(QPen(edge, 1));
        p.setBrush(s.highlight ? fill.lighter(120) : QColor(245, 245, 245));
        p.drawRect(QRectF(2.5, 1.5, 8, 13));
        p.setPen(QPen(fill, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        break;
    case TShape::Minimise:
    case TShape::Maximise:
        p.setPen(QPen(edge, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        if (s.shape == TShape::Minimise)
            p.drawRect(QRectF(4, 10, 8, 2));
        else
            p.drawRect(QRectF(2, 3, 12, 3));
        break;
    }
}

// The image of one list, drawn at its first use and kept for the life of the
// process: pixmaps must not outlive the application object, so the caches
// are never destroyed.
template <class Draw> QPixmap Cached(QHash<int, QPixmap>& cache, int index, int width, int height, Draw draw)
{
    // The size and the drawing are not part of the key, so a cache must be used with one size and
    // one drawing routine.
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache and
        // returned.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    cache.insert(index, pixmap);
    return pixmap;
}

} // namespace

QPixmap FilterImage(int index)
{
    static auto* cache = new QHash<int, QPixmap>;
    return Cached(*cache, index, 16, 16, [index](QPainter& p) { DrawShape(p, SpecOf(index)); });
}

QPixmap FilterDropImage(int index)
{
    static auto* cache = new QHash<int, QPixmap>;
    return Cached(*cache, index, 20, 16, [index](QPainter& p) {
        // Only 1 and 2 are told apart; another index draws the plain grey button.
        const bool faint = index == 2;
        const QColor colour = index == 1 ? QColor(40, 110, 220) : faint ? QColor(190, 190, 190) : QColor(90, 90, 90);
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(faint ? QColor(235, 235, 235) : index == 1 ? colour.lighter(150) : QColor(200, 200, 200));
        // The funnel ends at x 13.5, which leaves the right part of the wider image to the arrow.
        p.drawPath(Funnel(1.5, 2.5, 12, 11));
        QPainterPath arrow;
        arrow.moveTo(14, 7);
        arrow.lineTo(19, 7);
        arrow.lineTo(16.5, 10);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(arrow);
    });
}

} // namespace qy
