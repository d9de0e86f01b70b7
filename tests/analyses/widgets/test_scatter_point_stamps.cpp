// The scatter chart's circles, copied from one prepared circle per colour,
// against the same circles drawn one by one with the painter.

#include "analyses/widgets/ScatterPointStamps.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace qy;

namespace {

const QColor kPen(0, 128, 255), kFill(153, 204, 255);

QImage Background()
{
    QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(220, 220, 220), 1));
    for (int x = 0; x < image.width(); x += 10)
        p.drawLine(x, 0, x, image.height());
    return image;
}

QImage DrawnOneByOne(const std::vector<QPointF>& centres, const QPointF& offset = {})
{
    QImage image = Background();
    QPainter p(&image);
    p.translate(offset);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kPen, 1));
    p.setBrush(kFill);
    for (const QPointF& c : centres)
        p.drawEllipse(c, TScatterPointStamps::kRadius, TScatterPointStamps::kRadius);
    return image;
}

QImage Stamped(TScatterPointStamps& stamps, const std::vector<QPointF>& centres, const QPointF& offset = {})
{
    QImage image = Background();
    QPainter p(&image);
    p.translate(offset);
    EXPECT_TRUE(stamps.Begin(p));
    stamps.Add(centres, kPen, kFill);
    stamps.End();
    return image;
}

// The largest difference of a channel over the picture, and how many
// pixels differ at all.
std::pair<int, int> Difference(const QImage& a, const QImage& b)
{
    int largest = 0, pixels = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            largest = std::max(largest, d);
            pixels += d > 0;
        }
    return {largest, pixels};
}

} // namespace

// Centres on the fractions the stamps are drawn at, some drawn many times
// on themselves (the rim darkens), some overlapping, one half off the
// picture, on a translated canvas: the picture is the painter's within a few
// units of rounding (the circles are blended together, then laid at once).
TEST(ScatterPointStamps, CirclesOnTheDrawnFractionsAreThePaintersOwn)
{
    std::vector<QPointF> centres;
    for (int i = 0; i < 40; ++i)
        centres.emplace_back(20.25, 30.5);
    centres.emplace_back(24.75, 33.0);
    centres.emplace_back(60.0, 45.25);
    centres.emplace_back(62.5, 47.75);
    centres.emplace_back(60.0, 45.25);
    centres.emplace_back(-1.5, 10.0);
    centres.emplace_back(110.0, 88.0);
    TScatterPointStamps stamps;
    const int largest = Difference(DrawnOneByOne(centres, {3, 2}), Stamped(stamps, centres, {3, 2})).first;
    EXPECT_LE(largest, 8);
    // A second picture from the prepared circles is the same picture.
    EXPECT_EQ(Stamped(stamps, centres, {3, 2}), Stamped(stamps, centres, {3, 2}));
}

// Any other centre moves by at most an eighth of a pixel: only rim pixels
// change, and only a little.
TEST(ScatterPointStamps, OtherCentresMoveByAnEighthOfAPixelAtMost)
{
    std::vector<QPointF> centres;
    for (int i = 0; i < 30; ++i)
        centres.emplace_back(10 + i * 3.37, 15 + (i * 7.13 - static_cast<int>(i * 7.13 / 60) * 60));
    TScatterPointStamps stamps;
    const QImage drawn = DrawnOneByOne(centres), stamped = Stamped(stamps, centres);
    const auto [largest, pixels] = Difference(drawn, stamped);
    EXPECT_LE(largest, 64);
    // Far fewer pixels than the circles cover (30 x about 80) differ.
    EXPECT_LT(pixels, 30 * 40);
    // Away from the circles, nothing changes.
    EXPECT_EQ(drawn.pixel(115, 85), stamped.pixel(115, 85));
}

// A circle placed many times on one spot in a row (dry days at 0, 0) blends
// each pixel on itself until it no longer changes: the picture is the one
// of the same circles placed one at a time, here kept apart by a circle
// elsewhere in between, to the last bit. A picture kept for the canvas
// serves only the same circles: other circles on a canvas of the same size
// are drawn anew.
TEST(ScatterPointStamps, RepeatedAndKeptPicturesAreTheCirclesOwn)
{
    const QPointF spot(20.25, 30.5), elsewhere(80.5, 60.0);
    std::vector<QPointF> inRuns, apart;
    for (int i = 0; i < 300; ++i)
        inRuns.push_back(spot);
    for (int i = 0; i < 300; ++i)
        inRuns.push_back(elsewhere);
    for (int i = 0; i < 300; ++i) {
        apart.push_back(spot);
        apart.push_back(elsewhere);
    }
    TScatterPointStamps stamps, fresh;
    EXPECT_EQ(Stamped(stamps, inRuns), Stamped(fresh, apart));

    // One canvas drawn on again and again, as a chart's buffer is.
    const std::vector<QPointF> first{{30, 30}, {30, 30}, {34.5, 31}}, second{{30, 30}, {34.5, 31}, {34.5, 31}};
    QImage canvas;
    auto drawOnCanvas = [&](const std::vector<QPointF>& centres) {
        canvas = Background();
        QPainter p(&canvas);
        EXPECT_TRUE(stamps.Begin(p));
        stamps.Add(centres, kPen, kFill);
        stamps.End();
        p.end();
        return canvas.copy();
    };
    const QImage kept = drawOnCanvas(first);
    EXPECT_EQ(drawOnCanvas(first), kept);
    TScatterPointStamps other;
    const QImage drawn = drawOnCanvas(second);
    EXPECT_EQ(drawn, Stamped(other, second));
    EXPECT_NE(drawn, kept);
}
