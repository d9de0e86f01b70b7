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

// A wedge's mark: its label and its share as "##0.#%" ("25%", "33.3%").
QString PieMarkText(const TChartSeries& series, const TPieWedge& wedge);

} // namespace qy
