/*
 * Paints help texts into images and lays them over an empty chart. HelpPicture measures its text
 * in the chart font first, sizes the image from that and only then paints, so a larger
 * magnification gives a larger picture instead of a cut text. DrawHelpPictures makes the whole
 * set, gets a rectangle for each picture from HelpPictureRects and draws those that have room.
 * Texts, images, sizes and rectangles are matched by the same index, the THelpPicture value.
 */
#include "HelpPictures.h"

#include "charts/widgets/ChartPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qy {

namespace {
struct TPictureText
{
    const char* heading;
    const char* body;
    int arrow; // 0 none, 1 up, -1 down
};

// Looked up by THelpPicture value, so the entries must stand in the enumeration's order.
const TPictureText kTexts[kHelpPictureCount] = {
    {"No series to show yet",
     "Tick outputs of a simulation on the Outputs page, or series of an imported data file: their values appear here "
     "as charts once the run has finished.",
     0},
    {"Fill, Events and Trend",
     "Fill colours alternate years (its arrow offers ENSO colours); Events marks planting, harvest, tillage, "
     "pesticide and irrigation; Trend draws a trend line over the period shown.",
     1},
    {"Time step and layout",
     "The Format buttons show the series daily, monthly, yearly ...; with several series, Tiled, Overlay and Stack "
     "arrange them. Drag over a chart to zoom in, drag up-left to zoom out, right-drag to pan.",
     1},
    {"The period shown",
     "The bar below sets the period of every chart: drag its ends to change it, its middle to move it, and "
     "double-click it for the whole record.",
     -1},
};

// Y grows downwards, so direction 1 puts the base below the tip and the arrow points up. With size
// 10 and the tip at y 5, the head ends at 15 and the shaft runs on to 27.
void DrawArrow(QPainter& p, QPointF tip, int direction, double size)
{
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip.x() - size / 2, tip.y() + direction * size);
    path.lineTo(tip.x() + size / 2, tip.y() + direction * size);
    path.closeSubpath();
    p.fillPath(path, QColor(0x40, 0x40, 0x40));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), std::max(1.0, size / 6)));
    p.drawLine(tip + QPointF(0, direction * size), tip + QPointF(0, direction * size * 2.2));
}
} // namespace

QImage HelpPicture(THelpPicture which, int magnification)
{
    const TPictureText& t = kTexts[which];
    const bool centre = which == hpHelp;
    const QFont heading = ChartFont((centre ? 13 : 10) + magnification, true);
    const QFont body = ChartFont((centre ? 10 : 9) + magnification);
    const QFontMetrics hm(heading), bm(body);
    const int pad = bm.height() / 2 + 2;
    const int arrowRoom = t.arrow != 0 ? bm.height() * 2 : 0;
    // Counted in widths of 'x', so a line holds about as many characters at any font size.
    const int textWidth = bm.horizontalAdvance(QLatin1Char('x')) * (centre ? 46 : 38);
    // 10000 is only room to wrap in; the height that comes back is that of the wrapped text and
    // sizes the image.
    const QRect bodyRect =
        bm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, QString::fromUtf8(t.body));
    const int width = textWidth + 2 * pad + arrowRoom;
    // Three pads: above the heading, between heading and body, and below the body. The drawText
    // calls further down place the text by the same sums, so both must change together.
    const int height = hm.height() + bodyRect.height() + 3 * pad;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The corner pictures are text and arrows alone: the chart shows
    // through everywhere else.
    image.fill(centre ? Qt::white : Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (centre) {
        // A card with a frame, and a small chart drawn in its corner.
        p.setPen(QPen(QColor(0x60, 0x80, 0xB0), 2));
        p.setBrush(QColor(0xF4, 0xF8, 0xFF));
        p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), pad, pad);
    }
    const int textLeft = pad + (t.arrow != 0 ? arrowRoom : 0);
    if (t.arrow != 0) {
        const double x = pad + arrowRoom / 2.0;
        // The tip lies half a pad inside the edge the arrow points to: the top for 1, the bottom
        // for -1.
        DrawArrow(p, QPointF(x, t.arrow > 0 ? pad / 2.0 : height - pad / 2.0), t.arrow > 0 ? 1 : -1, bm.height() * 0.7);
    }
    p.setPen(QColor(0x20, 0x30, 0x50));
    p.setFont(heading);
    p.drawText(QRect(textLeft, pad, textWidth, hm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(t.heading));
    p.setFont(body);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRect(textLeft, pad * 2 + hm.height(), textWidth, bodyRect.height()), Qt::TextWordWrap,
               QString::fromUtf8(t.body));
    p.end();
    return image;
}

void DrawHelpPictures(QPainter& painter, int width, int height, int magnification)
{
    std::vector<QImage> images;
    std::vector<THelpPictureSize> sizes;
    // The placement needs every size, so all pictures are painted before the first is drawn.
    for (int i = 0; i < kHelpPictureCount; ++i) {
        images.push_back(HelpPicture(static_cast<THelpPicture>(i), magnification));
        // Sizes in the painter's own pixels.
        const double ratio = images.back().devicePixelRatio();
        sizes.push_back({static_cast<int>(images.back().width() / ratio), static_cast<int>(images.back().height() / ratio)});
    }
    const std::vector<TPixelRect> rects = HelpPictureRects(width, height, sizes);
    painter.save();
    for (int i = 0; i < kHelpPictureCount; ++i) {
        const TPixelRect& r = rects[static_cast<std::size_t>(i)];
        // An empty rectangle means that the picture is left out.
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), images[static_cast<std::size_t>(i)]);
    }
    painter.restore();
}

} // namespace qy
