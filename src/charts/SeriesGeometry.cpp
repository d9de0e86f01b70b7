/*
 * Turns series values and axis ranges into whole-pixel shapes and answers which shape a pixel
 * hits. The functions keep no state, so a caller passes results on: BarWidth feeds BarCentre,
 * BarMarginExtra and BarHit, while BoxSlotWidth feeds BoxHalfWidth and BoxMargin and is called by
 * BoxFigure itself. Fast lines become a list of move, line and dot steps to be carried out in
 * order, since a line starts where the step before it ended. Index checks differ: BarHit and
 * FastLineSteps test theirs, whereas MissingBarLabel and BoxFigure need an index that is valid
 * already.
 */
#include "SeriesGeometry.h"

#include "core/Formats.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {
int Trunc(double v)
{
    // Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2; positions left of or above pixel 0 move
    // inwards.
    return static_cast<int>(std::trunc(v));
}
} // namespace

double BarWidth(const TChartSeries& series, const TChartAxis& horizontal, const TPixelRect& plot,
                int seriesInChart)
{
    const double step = series.Count() >= 2 ? series.x[1] - series.x[0] : 1.0;
    const double span = horizontal.maximum - horizontal.minimum;
    const double length = horizontal.LengthPixels(plot);
    // A span of 10 with X values 2 apart makes 5 steps; on a 500 pixel axis that is 100 pixels a
    // step, so a centred bar is 70 wide and two series side by side get 35 each.
    const double stepCount = span / step;
    if (series.centreOnX)
        return length / stepCount * 0.7;
    // The lower bound of 1 keeps a series count of 0 from dividing by zero.
    return length / (std::max(1, seriesInChart) * stepCount) * 0.7;
}

int BarCentre(double xPixel, double width, bool centreOnX, int ownIndex, int seriesInChart)
{
    if (centreOnX)
        return Trunc(xPixel);
    // With two series and width 20, index 0 shifts by (0.5 - 1) * 20 = -10 and index 1 by +10, so
    // the pair is balanced around the X pixel.
    return Trunc(xPixel + (ownIndex + 0.5 - seriesInChart * 0.5) * width);
}

int BarMarginExtra(double width, bool centreOnX, int seriesInChart)
{
    return Trunc(width) * (centreOnX ? 1 : seriesInChart);
}

int BarHalfWidth(double width)
{
    // Adding 0.5 before the cut rounds the half up: width 7 gives 4, and width 1 still gives 1, so
    // a thin bar keeps some area to hit.
    return Trunc(width * 0.5 + 0.5);
}

QString MissingBarLabel(const TChartSeries& series, int index)
{
    const double x = series.x[static_cast<size_t>(index)];
    const double maxX = series.MaxX(), minX = series.MinX();
    // The test looks at the range of the whole series, not at this point's X, so the labels of one
    // series all take the same form.
    if (maxX < 3000 && minX > 0)
        return FormatGeneral(x);
    int y = 0, m = 0, d = 0;
    DecodeDate(x, y, m, d);
    return QString::number(y);
}

std::array<std::array<int, 2>, 3> MissingBarMarker(int centre, int plotTop, int textHeight)
{
    const int h = plotTop + textHeight;
    return {{{centre, h + 4}, {centre + 2, h}, {centre - 2, h}}};
}

bool BarHit(const TChartSeries& series, int index, double px, double py, const TChartAxis& horizontal,
            const TChartAxis& vertical, const TPixelRect& plot, double width, TBarStyle style)
{
    if (index < 0 || index >= series.Count())
        return false;
    const double value = series.y[static_cast<size_t>(index)];
    if (IsMissing(value))
        return false;
    const double half = BarHalfWidth(width);
    const double xc = horizontal.ValueToPixel(series.x[static_cast<size_t>(index)], plot);
    if (px < xc - half || px > xc + half)
        return false;
    // For a negative value these two swap order on the screen, so the shape tests below must not
    // rely on top being the smaller pixel.
    double top = vertical.ValueToPixel(value, plot);
    double bottom = vertical.ValueToPixel(0, plot);
    switch (style) {
    case TBarStyle::Ellipse: {
        const double cx = xc, cy = (top + bottom) / 2, rx = half, ry = std::fabs(bottom - top) / 2;
        // A flat or zero-width ellipse has no inside, and leaving here avoids dividing by a zero
        // radius.
        if (rx <= 0 || ry <= 0)
            return false;
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    }
    case TBarStyle::InvPyramid:
        // Swapping the ends puts the apex on the zero line and the base at the value; the pyramid
        // test then serves both styles.
        std::swap(top, bottom);
        [[fallthrough]];
    case TBarStyle::Pyramid: {
        // Apex at `top`, base at `bottom`: the half width grows linearly.
        const double h = bottom - top;
        if (h == 0)
            return false;
        // The fraction of the way from apex to base. It also works when h is negative, as both
        // differences change sign. With top 100, bottom 200 and py 150, f is 0.5, so a half width
        // of 10 allows 5 pixels either side.
        const double f = (py - top) / h;
        if (f < 0 || f > 1)
            return false;
        return std::fabs(px - xc) <= half * f;
    }
    case TBarStyle::Rectangle:
        break;
    }
    return py >= std::min(top, bottom) && py <= std::max(top, bottom);
}

std::vector<TLineStep> FastLineSteps(const std::vector<double>& yValues, const std::vector<int>& px,
                                     const std::vector<int>& py, int first, int last, bool drawAllPoints, bool stairs,
                                     bool invertedStairs)
{
    std::vector<TLineStep> steps;
    const int n = static_cast<int>(std::min({yValues.size(), px.size(), py.size()}));
    if (first < 0 || first >= n)
        return steps;
    last = std::min(last, n - 1);
    // Starting from the first point's own pixel makes the loop skip that point when it has a value
    // and follows no gap, so no zero-length line is drawn.
    int lastX = px[static_cast<size_t>(first)], lastY = py[static_cast<size_t>(first)];
    steps.push_back({TLineStep::MoveTo, lastX, lastY});
    for (int i = first; i <= last; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int x = px[k], y = py[k];
        const bool missing = IsMissing(yValues[k]);
        // Looks one point before `first` too, so a range that begins just after a gap still opens
        // with a dot.
        const bool previousMissing = i >= 1 && IsMissing(yValues[k - 1]);
        if (missing) {
            // Only the first missing value of a run marks the end of the line; later ones just
            // move the pen.
            if (!previousMissing)
                steps.push_back({TLineStep::Dot, lastX, lastY});
            steps.push_back({TLineStep::MoveTo, x, y});
        } else if (previousMissing) {
            steps.push_back({TLineStep::Dot, x, y});
            steps.push_back({TLineStep::MoveTo, x, y});
        } else {
            // A skipped point leaves lastX and lastY alone, so the next one is compared with the
            // last point drawn. For columns 10, 10, 11 the line runs from the first point at 10
            // straight to 11.
            const bool skip = drawAllPoints ? (x == lastX && y == lastY) : x == lastX;
            if (skip)
                continue;
            // The corner comes before the point itself: plain stairs go across and then up or
            // down, inverted ones up or down and then across.
            if (stairs)
                steps.push_back(invertedStairs ? TLineStep{TLineStep::LineTo, lastX, y}
                                               : TLineStep{TLineStep::LineTo, x, lastY});
            steps.push_back({TLineStep::LineTo, x, y});
        }
        lastX = x;
        lastY = y;
    }
    return steps;
}

std::optional<QString> FastLineMessage(const TChartSeries& series, int firstVisible)
{
    // Tested before the series kind, so this notice applies to any kind of series.
    if (series.recalculating)
        return QStringLiteral("Recalculating series...");
    if (series.kind != TSeriesKind::PtrFastLine)
        return std::nullopt;
    const int countX = static_cast<int>(series.x.size()), countY = static_cast<int>(series.y.size());
    if (firstVisible < countX && firstVisible < countY)
        return std::nullopt;
    return QStringLiteral("Series Error!  CountX:%1 CountY:%2").arg(countX).arg(countY);
}

double BoxSlotWidth(double axisLengthPixels, double axisMinimum, double axisMaximum, bool centreOnX,
                    int seriesInChart)
{
    const int k = centreOnX ? 1 : std::max(1, seriesInChart);
    // Shares out the pixels of one axis unit, whatever the distance between the points: 500 pixels
    // over a span of 10 with two series give 25 * 0.7 = 17.5.
    return axisLengthPixels / ((axisMaximum - axisMinimum) * k) * 0.7;
}

int BoxHalfWidth(double slot, int percent)
{
    // 0.005 is one hundredth for the percentage times one half for the half width: a slot of 50 at
    // 80 percent gives 20.
    return Trunc(slot * percent * 0.005);
}

int BoxMargin(double slot, bool centreOnX, int seriesInChart)
{
    return 10 + Trunc(slot) * (centreOnX ? 1 : seriesInChart);
}

TBoxFigure BoxFigure(const TChartSeries& series, int index, const TChartAxis& horizontal, const TChartAxis& vertical,
                     const TPixelRect& plot, int ownIndex, int seriesInChart, const TBoxWidths& widths)
{
    const size_t k = static_cast<size_t>(index);
    const double s = BoxSlotWidth(horizontal.LengthPixels(plot), horizontal.minimum, horizontal.maximum,
                                  series.centreOnX, seriesInChart);
    TBoxFigure f;
    const double xPixel = horizontal.ValueToPixel(series.x[k], plot);
    f.centre = series.centreOnX ? Trunc(xPixel) : Trunc(xPixel + (ownIndex + 0.5 - seriesInChart * 0.5) * s);
    // Reads the same index from whichever level list it is given, so y, y2, y3, y4, median and
    // mean must all reach that index.
    auto pixel = [&](const std::vector<double>& v) { return Trunc(vertical.ValueToPixel(v[k], plot)); };
    const int p1 = pixel(series.y), p2 = pixel(series.y2), p3 = pixel(series.y3), p4 = pixel(series.y4);
    auto bar = [&](int percent, int a, int b) {
        const int h = BoxHalfWidth(s, percent);
        return TPixelRect{f.centre - h, a, f.centre + h, b};
    };
    f.bottomBar = bar(widths.bottomBar, p3, p4);
    f.mainBox = bar(widths.mainBar, p2, p3);
    f.topBar = bar(widths.topBar, p1, p2);
    f.whiskerHalf = BoxHalfWidth(s, widths.whiskers);
    f.upperWhisker = p1;
    f.lowerWhisker = p4;
    f.medianHalf = BoxHalfWidth(s, widths.medianLine);
    f.medianY = pixel(series.median);
    f.meanHalf = BoxHalfWidth(s, widths.meanLine);
    f.meanY = pixel(series.mean);
    return f;
}

int PolygonClicked(const std::vector<std::array<int, 2>>& pixels, int x, int y)
{
    const int n = static_cast<int>(pixels.size());
    if (n == 0)
        return -1;
    const auto onSegment = [x, y](const std::array<int, 2>& a, const std::array<int, 2>& b) {
        // The cross product is zero when the pixel lies on the line through a and b; the range
        // checks then limit it to the segment. The products are taken in 64 bits because large
        // coordinates could overflow an int.
        const long long cross =
            static_cast<long long>(b[0] - a[0]) * (y - a[1]) - static_cast<long long>(b[1] - a[1]) * (x - a[0]);
        return cross == 0 && x >= std::min(a[0], b[0]) && x <= std::max(a[0], b[0]) && y >= std::min(a[1], b[1]) &&
               y <= std::max(a[1], b[1]);
    };
    for (int i = 0; i < n; ++i) {
        const auto& p = pixels[static_cast<size_t>(i)];
        // The vertex is tested before the edge that ends in it, so a pixel on that corner reports
        // the vertex and not the edge.
        if (p[0] == x && p[1] == y)
            return i;
        if (i > 0 && onSegment(pixels[static_cast<size_t>(i - 1)], p))
            return i - 1;
    }
    // Even-odd rule over the closed outline.
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const auto& a = pixels[static_cast<size_t>(i)];
        const auto& b = pixels[static_cast<size_t>(j)];
        // An edge counts only when its ends lie on different sides of the row, with an end exactly
        // on the row taken as not below it. A corner shared by two edges is thus not counted twice
        // in passing, and horizontal edges drop out before the division by their zero height.
        if ((a[1] > y) != (b[1] > y)) {
            const double xCross = a[0] + static_cast<double>(y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
            if (x < xCross)
                inside = !inside;
        }
    }
    return inside ? 0 : -1;
}

} // namespace qy
