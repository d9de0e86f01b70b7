#pragma once
// Where a pie series draws: a circle centred in the plot rectangle, one
// wedge per value clockwise from twelve o'clock, each wedge's share of the
// total and the point its mark is centred on. Values at or below zero (and
// missing ones) take no room.

#include "ChartAxis.h"
#include "ChartSeries.h"

#include <vector>

namespace qy {

struct TPieWedge
{
    int index = 0;          // the value's position in the series
    double startAngle = 0;  // degrees, counter-clockwise from three o'clock
    double spanAngle = 0;   // degrees, negative: clockwise
    double share = 0;       // of the pie's total, 0..1
    double markX = 0;       // centre of the wedge's mark
    double markY = 0;
};

struct TPieLayout
{
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double total = 0; // of the values that take room
    std::vector<TPieWedge> wedges;
};

// The pie of `series` in `plot`. `radius` <= 0: the largest circle that
// leaves a tenth of the smaller side free; the marks sit at `markRadius`
// (a fraction of the radius) from the centre, those of wedges under a tenth
// of the pie just outside the circle (alternately 1.1 and 1.35 radii out).
TPieLayout PieLayout(const TChartSeries& series, const TPixelRect& plot, double radius = 0, double markRadius = 0.65);

// The box of a wedge's mark, in chart pixels: centred on (x, y). A mark
// set outside the circle has a leader from `anchorX`, `anchorY` (on the
// circle, in the middle of its wedge) to its box.
struct TPieMarkBox
{
    int wedge = 0; // position in the layout's wedges
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool leader = false;
    double anchorX = 0;
    double anchorY = 0;

    double Left() const { return x - width / 2; }
    double Right() const { return x + width / 2; }
    double Top() const { return y - height / 2; }
    double Bottom() const { return y + height / 2; }
};

// Where the marks of `pie` go so that no two boxes come closer than `gap`:
// sizes[i] (width, height) belongs to pie.wedges[i]. A wide wedge's mark
// starts on its mark point inside the pie; a narrow wedge's (under a tenth)
// starts just outside the circle beside its wedge, its box on the far side of
// the point from the pie (right of it on the right half, left of it on the
// left half). The marks are placed widest wedge first; a mark that would
// cover one placed before moves away from the pie's middle line, down on the
// lower half and up on the upper half, just far enough to clear it. Given
// `bounds` (not empty), a box starts inside them where it fits, and a mark
// that would leave them that way moves the other way instead, where that
// keeps it inside.
std::vector<TPieMarkBox> PieMarkBoxes(const TPieLayout& pie, const std::vector<std::pair<double, double>>& sizes,
                                      double gap = 2, const TPixelRect& bounds = {});

// A wedge's mark: its label and its share as "##0.#%" ("25%", "33.3%").
QString PieMarkText(const TChartSeries& series, const TPieWedge& wedge);

} // namespace qy
