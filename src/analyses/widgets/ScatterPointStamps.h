#pragma once
// The circles of a scatter chart's pairs, drawn fast. Each circle of a
// colour is the same antialiased circle, so it is drawn once per colour at a
// few fractions of a pixel (kPhases each way) and copied, with the painter's
// own blending rule (premultiplied "source over"), onto one picture of the
// chart's circles in device pixels; the picture is then laid on the canvas
// at once. A circle drawn on itself darkens its rim as it always did; a
// centre moves by at most 1/(2 kPhases) of a device pixel.
//
// A circle placed again on the spot of the one before it blends its pixels
// on themselves: each pixel is blended as many times as the circle is
// placed, but stops as soon as a blend leaves it unchanged, as it then stays.
// The picture of a canvas is kept: the same circles in the same order on a
// canvas of the same size give the picture kept, without blending again
// (a chart drawn again for the pointer's label, or rebuilt over the same
// pairs).
//
// Main thread only.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <vector>

class QPainter;

namespace qy {

class TScatterPointStamps
{
public:
    static constexpr int kPhases = 4;
    static constexpr double kRadius = 4;

    // Starts a picture for `painter`'s canvas. False (and nothing to draw
    // then) when the canvas is turned or scaled unevenly: such circles are
    // drawn one by one.
    bool Begin(QPainter& painter);
    // Adds the circles at `centres` (logical coordinates of the canvas), pen
    // `pen` 1 wide, filled with `fill`, over those already added.
    void Add(const std::vector<QPointF>& centres, const QColor& pen, const QColor& fill);
    // Lays the picture on the canvas given to Begin.
    void End();

private:
    struct TStamp
    {
        QImage image;                 // premultiplied, the side square in device pixels
        std::vector<quint32> pixels;  // the same, rows padded by kPad clear pixels
        std::vector<int> first, last; // the non-transparent columns of each row (first > last: none)
    };
    struct TColourStamps
    {
        QRgb pen = 0, fill = 0;
        double scale = 1;
        std::vector<TStamp> phases; // kPhases * kPhases, [phaseY * kPhases + phaseX]
    };
    const TColourStamps& StampsOf(const QColor& pen, const QColor& fill);

    QPainter* m_painter = nullptr;
    double m_scale = 1; // device pixels per logical pixel
    QPointF m_offset;   // the painter's translation, logical
    int m_size = 0;     // a stamp's side in device pixels
    int m_half = 0;     // the stamp's pixel under the centre
    // Clear pixels after each row of a stamp and of the picture, so that
    // rows are blended four pixels at a time.
    static constexpr int kPad = 3;
    struct TPlaced
    {
        const TStamp* stamp;
        int x, y; // the stamp's top left, device pixels
        bool operator==(const TPlaced&) const = default;
    };
    // A canvas's picture and what it was made of.
    struct TPicture
    {
        const void* device = nullptr; // the canvas it was last laid on
        std::vector<TPlaced> placed;
        QRect area; // device pixels
        QImage image;
    };
    TPicture& PictureFor(const void* device);
    void Compose(TPicture& picture) const;

    std::vector<TPlaced> m_placed;
    std::vector<TColourStamps> m_cache;
    std::vector<TPicture> m_pictures;
};

} // namespace qy
