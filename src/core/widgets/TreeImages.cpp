#include "TreeImages.h"

#include "core/Tools.h"
#include "core/TreeViewRules.h"
#include "core/widgets/WidgetTools.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qy {

namespace {

// A page with its top right corner folded, between x 3 and 13.
QPainterPath Page(double left)
{
    QPainterPath page;
    page.moveTo(left, 1.5);
    page.lineTo(left + 6.5, 1.5);
    page.lineTo(13, 4.5);
    page.lineTo(13, 14.5);
    page.lineTo(left, 14.5);
    page.closeSubpath();
    return page;
}

QPixmap Draw(int index, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    switch (index) {
    case 0: { // a note with a folded corner
        p.setPen(QPen(QColor(150, 120, 20), 1));
        p.setBrush(QColor(255, 236, 140));
        p.drawPath(Page(3));
        p.setPen(QPen(QColor(150, 120, 20), 0.8));
        for (double y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    }
    case 1: { // a file
        p.setPen(QPen(QColor(70, 90, 120), 1));
        p.setBrush(Qt::white);
        p.drawPath(Page(3.5));
        p.drawLine(QPointF(10, 1.5), QPointF(10, 4.5));
        p.drawLine(QPointF(10, 4.5), QPointF(13, 4.5));
        break;
    }
    case 2: { // a drop-down: the value is chosen from a menu
        p.setPen(QPen(QColor(90, 100, 120), 1));
        p.setBrush(QColor(235, 240, 248));
        p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        QPainterPath arrow;
        arrow.moveTo(5, 6.5);
        arrow.lineTo(11, 6.5);
        arrow.lineTo(8, 10);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 60, 80));
        p.drawPath(arrow);
        break;
    }
    case kImageDiffersFromDefault: { // a pencil mark: changed from its default
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 110, 20));
        p.drawEllipse(QRectF(4, 4, 8, 8));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
        break;
    }
    default:
        p.setPen(QPen(QColor(70, 70, 70), 0.8));
        p.setBrush(ToQColor(GetPaletteColor(((index % kPaletteSize) + kPaletteSize) % kPaletteSize)));
        p.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    }
    return pixmap;
}

} // namespace

QIcon TreeImage(int index)
{
    // Kept for the life of the process and never destroyed: pixmaps must not
    // outlive the application object.
    static auto* cache = new QHash<int, QIcon>;
    auto it = cache->find(index);
    if (it != cache->end())
        return *it;
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(Draw(index, size));
    cache->insert(index, icon);
    return icon;
}

} // namespace qy
