#pragma once
// The arithmetic of a map window: fitting the whole map with equal scale on
// both axes and a 2 % margin, keeping that scale when the window changes
// shape, the four steps back out to the whole map, and the whole-degree
// lines of the graticule. The drawing layer works in pixels and hands the
// window size in; everything here is in degrees.

#include "MapModel.h"

#include <array>
#include <optional>
#include <vector>

namespace qy {

// A map window in data units: X along the bottom axis (longitude), Y along
// the left axis (latitude).
struct TMapWindow
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    friend bool operator==(const TMapWindow&, const TMapWindow&) = default;
};

// The whole map in a window of width x height pixels: the range that limits
// (the relatively longer one; X when the shapes are equal) gets a margin of
// 2 % of itself, the other is widened to the window's proportions around its
// centre, and the same absolute margin is added on all four sides. None for
// a map without positions, a map whose positions lie on one line, or a
// window without area: the view is then left as it is.
std::optional<TMapWindow> FitMapWindow(const TMapBounds& extents, int width, int height);

// Equal scale: the X range stays and the Y range follows the window's
// proportions around the Y centre. None for a window without area.
std::optional<TMapWindow> EqualScaleWindow(const TMapWindow& window, int width, int height);

// The four ranges of the step back out from the current view to the target,
// each step a quarter of the way further; the last is the target.
std::array<TMapWindow, 4> ZoomOutSteps(const TMapWindow& current, const TMapWindow& target);

// The whole degrees at which graticule lines are drawn over an axis range:
// from trunc(min + 0.5) to trunc(max + 0.5), every degree, or every second
// one (even degrees) when the span is above 15; 0 left out when skipZero.
std::vector<int> GraticuleDegrees(double axisMinimum, double axisMaximum, bool skipZero);

} // namespace qy
