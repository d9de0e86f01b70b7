/*
 * Computes map windows from degrees and a pixel size alone, keeping no state between calls. The
 * fit and equal-scale functions return nothing when the window has no area, so a caller keeps the
 * view it has; the others turn a view into animation steps or graticule lines.
 */
#include "MapView.h"

#include <cmath>

namespace qy {

std::optional<TMapWindow> FitMapWindow(const TMapBounds& extents, int width, int height)
{
    if (!extents.valid || width <= 0 || height <= 0)
        return std::nullopt;
    const double xr = extents.maxLongitude - extents.minLongitude;
    const double yr = extents.maxLatitude - extents.minLatitude;
    // Written as negated comparisons so that NaN is refused along with zero; both spans are
    // divisors below.
    if (!(xr > 0) || !(yr > 0))
        return std::nullopt;
    const double w = width, h = height;
    const double ratio = w / h;
    TMapWindow out;
    if (xr / yr < ratio) {
        // Relatively taller than the window: the latitudes limit.
        const double m = 0.02 * yr;
        out.yMax = extents.maxLatitude + m;
        out.yMin = extents.minLatitude - m;
        const double xc = (extents.maxLongitude + extents.minLongitude) / 2;
        // Degrees per pixel of the tall axis, applied to the width: 10 x 10 degrees in 200 x 100
        // pixels gives half = 10, and with m = 0.2 an X span of 20.4.
        const double half = w * (yr / h) / 2;
        out.xMax = xc + half + m;
        out.xMin = xc - half - m;
    } else {
        const double m = 0.02 * xr;
        const double yc = (extents.maxLatitude + extents.minLatitude) / 2;
        const double half = h * (xr / w) / 2;
        out.yMax = yc + half + m;
        out.yMin = yc - half - m;
        out.xMax = extents.maxLongitude + m;
        out.xMin = extents.minLongitude - m;
    }
    return out;
}

std::optional<TMapWindow> EqualScaleWindow(const TMapWindow& window, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    TMapWindow out = window;
    const double yc = (window.yMin + window.yMax) / 2;
    // An X span of 40 in 200 x 100 pixels gives half = 10, so Y spans 20.
    const double half = (window.xMax - window.xMin) / (static_cast<double>(width) / height) / 2;
    out.yMin = yc - half;
    out.yMax = yc + half;
    return out;
}

std::array<TMapWindow, 4> ZoomOutSteps(const TMapWindow& current, const TMapWindow& target)
{
    std::array<TMapWindow, 4> steps;
    for (int k = 1; k <= 4; ++k) {
        TMapWindow& s = steps[static_cast<size_t>(k - 1)];
        // Each edge moves linearly by itself: from 8 to a target of 0 it passes 6, 4, 2 and 0.
        s.xMin = current.xMin - k * (current.xMin - target.xMin) / 4;
        s.xMax = current.xMax + k * (target.xMax - current.xMax) / 4;
        s.yMin = current.yMin - k * (current.yMin - target.yMin) / 4;
        s.yMax = current.yMax + k * (target.yMax - current.yMax) / 4;
    }
    steps[3] = target; // exactly, whatever the rounding of the steps before
    return steps;
}

std::vector<int> GraticuleDegrees(double axisMinimum, double axisMaximum, bool skipZero)
{
    std::vector<int> out;
    if (!std::isfinite(axisMinimum) || !std::isfinite(axisMaximum))
        return out;
    // Beyond the globe there is nothing to draw: a runaway zoom-out draws at most 361 lines.
    const auto clampDegrees = [](double v) { return std::fmax(-360.0, std::fmin(360.0, v)); };
    // Clamped before the cast, since converting an out-of-range double to int is undefined.
    int lo = static_cast<int>(std::trunc(clampDegrees(axisMinimum) + 0.5));
    const int hi = static_cast<int>(std::trunc(clampDegrees(axisMaximum) + 0.5));
    int step = 1;
    if (hi - lo > 15) {
        step = 2;
        // Tested against 0, not 1, because an odd negative gives -1: -7 becomes -6.
        if (lo % 2 != 0)
            ++lo;
    }
    for (int v = lo; v <= hi; v += step)
        if (!(skipZero && v == 0))
            out.push_back(v);
    return out;
}

} // namespace qy
