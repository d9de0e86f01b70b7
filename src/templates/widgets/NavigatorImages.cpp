/*
 * Draws small vector pictures in code and hands them out as icons. Every drawing routine works on
 * a grid of 16 by 16 units; Icon runs one at three sizes by scaling the painter and gathers the
 * pixmaps into one QIcon. The public functions choose the routine by a number or a mark and keep
 * the finished icon in function-local statics, so a row that is repainted often costs a lookup
 * instead of a drawing. These statics have no lock, which ties the functions to one thread.
 */
#include "NavigatorImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qy {

namespace {

// A rounded tile in the kind's colour that the glyph is drawn on.
void Tile(QPainter& p, const QColor& colour)
{
    // The half-unit inset leaves room for the outline: with a pen 0.8 wide the stroke runs from
    // 0.1 to 15.9 and is not cut off at the edge of the grid.
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
}

void Letter(QPainter& p, const QString& letter)
{
    QFont font(QStringLiteral("Arial"));
    // A pixel size, not a point size, ties the letter to the 16-unit grid, so it grows with the
    // painter's scale and not with the screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
}

QPainterPath Leaf()
{
    QPainterPath leaf;
    // The outline starts at the stem (3, 13), curves up to the tip (13.5, 2.5) and returns along
    // the other side to its start, so it needs no closing line.
    leaf.moveTo(3, 13);
    leaf.cubicTo(3, 5, 8, 2.5, 13.5, 2.5);
    leaf.cubicTo(13.5, 8, 10, 13, 3, 13);
    return leaf;
}

void DrawKind(QPainter& p, int kind)
{
    switch (kind) {
    case 0: { // a data file: a page with a line chart
        p.setPen(QPen(QColor(70, 90, 120), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(QColor(0, 128, 255), 1.2));
        p.drawPolyline(QPolygonF({{4, 11}, {6.5, 7}, {9, 9.5}, {12, 4}}));
        break;
    }
    case 2: { // soil: layers of earth
        const QColor layers[] = {QColor(120, 170, 70), QColor(150, 100, 50), QColor(120, 75, 35),
                                 QColor(90, 55, 25)};
        // The bands start at 2, 5.25, 8.5 and 11.75; the last one is 3.25 high and ends at 15,
        // where the frame drawn afterwards ends too.
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(layers[i]);
            p.drawRect(QRectF(1, 2 + i * 3.25, 14, i == 0 ? 2 : 3.25));
        }
        p.setPen(QPen(QColor(60, 40, 20), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 2, 14, 13));
        break;
    }
    case 4: // LAI vegetation: a leaf
    case 6: // crop factor: a leaf with its factor
    case 28: { // cover: a leaf over the ground
        p.setPen(QPen(QColor(20, 100, 20), 0.8));
        // The three vegetation kinds share the leaf and its vein. Kind 6 differs by a lighter
        // green and a letter, kind 28 by a ground line.
        p.setBrush(kind == 6 ? QColor(150, 200, 60) : QColor(60, 170, 60));
        p.drawPath(Leaf());
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        if (kind == 28) {
            p.setPen(QPen(QColor(140, 90, 40), 1.6));
            p.drawLine(QPointF(1, 15), QPointF(15, 15));
        }
        if (kind == 6) {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(7);
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(20, 60, 20));
            p.drawText(QRectF(9, 9, 7, 7), Qt::AlignCenter, QStringLiteral("k"));
        }
        break;
    }
    case 8: { // tillage: the tines of a cultivator in the ground
        p.setPen(QPen(QColor(140, 90, 40), 1.6));
        p.drawLine(QPointF(1, 12), QPointF(15, 12));
        p.setPen(QPen(QColor(90, 90, 100), 1.4));
        p.drawLine(QPointF(2, 5), QPointF(14, 5));
        for (double x : {4.0, 8.0, 12.0})
            p.drawLine(QPointF(x, 5), QPointF(x + 1.5, 13.5));
        break;
    }
    case 10: { // irrigation: a drop of water
        QPainterPath drop;
        drop.moveTo(8, 1.5);
        drop.cubicTo(11, 6, 13, 8.5, 13, 10.5);
        drop.cubicTo(13, 13.5, 10.5, 15, 8, 15);
        drop.cubicTo(5.5, 15, 3, 13.5, 3, 10.5);
        drop.cubicTo(3, 8.5, 5, 6, 8, 1.5);
        p.setPen(QPen(QColor(0, 80, 170), 0.8));
        p.setBrush(QColor(60, 150, 240));
        p.drawPath(drop);
        break;
    }
    case 12: { // pesticide: a spray can with its mist
        p.setPen(QPen(QColor(110, 40, 110), 0.8));
        p.setBrush(QColor(170, 80, 170));
        p.drawRoundedRect(QRectF(5, 5, 6, 10), 1.5, 1.5);
        p.drawRect(QRectF(6.5, 2.5, 3, 2.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 80, 170, 150));
        for (const QPointF& c : {QPointF(12.5, 2.5), QPointF(14, 4.5), QPointF(12.5, 6)})
            p.drawEllipse(c, 1, 1);
        break;
    }
    case 14:
        Tile(p, QColor(200, 120, 30));
        Letter(p, QStringLiteral("P"));
        break;
    case 16:
        Tile(p, QColor(40, 140, 90));
        Letter(p, QStringLiteral("N"));
        break;
    case 18:
        Tile(p, QColor(90, 110, 200));
        Letter(p, QStringLiteral("S"));
        break;
    case 20: { // model options: a cog
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(100, 110, 125));
        // The origin moves to the centre so that each tooth is the same rectangle, turned by 45
        // degrees; eight turns make the full circle.
        p.translate(8, 8);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.3, -7.2, 2.6, 3));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2, 2);
        // This also drops the scale that Icon set, so whatever is drawn after it would no longer
        // be in grid units.
        p.resetTransform();
        break;
    }
    default: { // a plain template page
        p.setPen(QPen(QColor(70, 90, 120), 0.8));
        p.setBrush(QColor(240, 244, 250));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        break;
    }
    }
}

void DrawMark(QPainter& p, TNavigatorMark mark)
{
    switch (mark) {
    case TNavigatorMark::Modified: { // a disk: save me
        p.setPen(QPen(QColor(20, 60, 140), 0.8));
        p.setBrush(QColor(50, 110, 210));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(4, 9, 8, 5.5));
        break;
    }
    case TNavigatorMark::UsedActive:
    case TNavigatorMark::UsedInactive: { // linked simulations: a small run of bars
        const QColor c = mark == TNavigatorMark::UsedActive ? QColor(0, 128, 255) : QColor(160, 160, 160);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The bars have different tops but one baseline: 9 + 5, 5 + 9 and 2 + 12 all give 14.
        p.drawRect(QRectF(2, 9, 3, 5));
        p.drawRect(QRectF(6.5, 5, 3, 9));
        p.drawRect(QRectF(11, 2, 3, 12));
        break;
    }
    case TNavigatorMark::Changed: { // a round badge the count is written on
        p.setPen(QPen(QColor(200, 120, 0), 0.8));
        p.setBrush(QColor(255, 215, 110));
        // The badge is left blank because the icon is cached once per mark; the row painter writes
        // the current count over it.
        p.drawEllipse(QRectF(1, 1, 14, 14));
        break;
    }
    case TNavigatorMark::Incomplete: { // a warning sign
        QPainterPath sign;
        sign.moveTo(8, 1.5);
        sign.lineTo(15, 14.5);
        sign.lineTo(1, 14.5);
        sign.closeSubpath();
        p.setPen(QPen(QColor(190, 90, 20), 0.8));
        p.setBrush(QColor(255, 128, 64));
        p.drawPath(sign);
        p.setPen(QPen(Qt::white, 1.6));
        p.drawLine(QPointF(8, 6), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    case TNavigatorMark::Missing: { // a red cross
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    }
    case TNavigatorMark::NotUsed: { // a ring with a bar: left out of the run
        // Thin, so the kind's picture under it stays readable.
        p.setBrush(Qt::NoBrush);
        // A translucent white stroke goes under the red one. At 2.4 against 1.6 units it shows 0.4
        // on each side, which sets the ring off from the picture below.
        p.setPen(QPen(QColor(255, 255, 255, 110), 2.4));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
        p.setPen(QPen(QColor(200, 30, 30), 1.6));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
        break;
    }
    case TNavigatorMark::Comments: { // a note
        p.setPen(QPen(QColor(150, 120, 20), 0.8));
        p.setBrush(QColor(255, 236, 140));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        for (double y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
        break;
    }
    }
}

// Runs the drawing once per size instead of stretching one pixmap, so that lines stay sharp. At 24
// pixels the scale is 1.5, and a point at (8, 8) lands on (12, 12). The callable must therefore
// keep to grid units and leave no state behind that it needs in the next run.
template <class Draw> QIcon Icon(Draw draw)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        draw(p);
        // The painter has to finish before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon TemplateKindImage(int kindImageIndex)
{
    // Kept for the process's life: pixmaps must not outlive the application object.
    static auto* cache = new QHash<int, QIcon>;
    auto it = cache->find(kindImageIndex);
    // An index without a picture of its own is cached as well, under its own key, with the plain
    // page that DrawKind falls back to.
    if (it == cache->end())
        it = cache->insert(kindImageIndex, Icon([kindImageIndex](QPainter& p) { DrawKind(p, kindImageIndex); }));
    return *it;
}

QIcon CategoryImage(int imageIndex)
{
    static const int kinds[] = {0, 2, 4, 8, 10, 12, 14, 16, 18, 20};
    // The range check guards the ten-entry table. Index 23 maps to kind 0, and 27 to kinds[4],
    // which is 10, the drop of water. An index added to the range needs an entry in the table.
    if (imageIndex < 23 || imageIndex > 32)
        return {};
    return TemplateKindImage(kinds[imageIndex - 23]);
}

QIcon TemplateMenuImage(int imageIndex)
{
    if (imageIndex != 4)
        return {};
    // Drawn on the first request and then kept on the heap without being deleted, as the other
    // cached icons are.
    static const auto* removal = new QIcon(Icon([](QPainter& p) {
        p.setPen(QPen(QColor(160, 20, 20), 0.8));
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 7, 8, 2.2), 1, 1);
    }));
    return *removal;
}

QIcon NavigatorMarkImage(TNavigatorMark mark)
{
    // Marks need a cache apart from the kinds, since their numbers overlap: Modified and the data
    // file kind are both 0.
    static auto* cache = new QHash<int, QIcon>;
    const int key = static_cast<int>(mark);
    auto it = cache->find(key);
    if (it == cache->end())
        it = cache->insert(key, Icon([mark](QPainter& p) { DrawMark(p, mark); }));
    return *it;
}

} // namespace qy
