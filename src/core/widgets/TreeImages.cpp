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

QPixmap Draw(int index, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    switch (index) {
    case 0: { // a note with a folded corner
        QPainterPath page;
        page.moveTo(3, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(13, 4.5);
        page.lineTo(13, 14.5);
        page.lineTo(3, 14.5);
        page.closeSubpath();
        p.setPen(QPen(QColor(150, 120, 20), 1));
        p.setBrush(QColor(255, 236, 140));
        p.drawPath(page);
        p.setPen(QPen(QColor(150, 120, 20), 0.8));
        for (double y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    }
    case 2: { // a calendar leaf
        p.setPen(QPen(QColor(60, 80, 120), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 11, 10.5));
        p.setBrush(QColor(70, 120, 200));
        p.drawRect(QRectF(2.5, 3.5, 11, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 80, 120));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(4.5 + 2.7 * c, 8.3 + 2.5 * r, 1.6, 1.4));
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
