#pragma once
// What the chart-editing dialog edits, without a window: a chart's title and
// background, its left and bottom axes, and the look of each of its series.
// Read from a chart, changed, and written back in one step; writing leaves
// the chart's data and hooks alone.

#include "ChartModel.h"

#include <QString>
#include <vector>

namespace qy {

struct TAxisProperties
{
    QString title;
    bool titleVisible = true;
    bool visible = true;
    bool gridVisible = true;
    bool automatic = true; // range from the data
    double minimum = 0;
    double maximum = 0;
    bool logarithmic = false;
    int labelFontSize = 8;
    friend bool operator==(const TAxisProperties&, const TAxisProperties&) = default;
};

struct TSeriesProperties
{
    QString title;
    TColor colour = 0;
    int penWidth = 1;
    // A polygon's area: pattern, the colour behind the pattern and the outline.
    bool polygon = false;
    int fillPattern = 0;
    bool areaColourSet = false;
    TColor areaColour = 0xFFFFFF;
    TColor borderColour = 0;
    int borderWidth = 1;
    int borderStyle = 0;
    // The symbols at its vertices.
    bool pointerVisible = false;
    int pointerStyle = 0;
    int pointerSize = 4;
    friend bool operator==(const TSeriesProperties&, const TSeriesProperties&) = default;
};

struct TChartProperties
{
    QString title; // lines joined by '\n'
    bool titleVisible = true;
    TColor backgroundStart = 0xFFFFFF;
    TColor backgroundEnd = 0xFFFFFF;
    TAxisProperties left;
    TAxisProperties bottom;
    std::vector<TSeriesProperties> series; // in the chart's order
    friend bool operator==(const TChartProperties&, const TChartProperties&) = default;

    static TChartProperties Read(const TChartModel& chart);
    // Writes the properties back. A fixed range needs a minimum below its
    // maximum (a logarithmic one above 0): otherwise the axis keeps its own
    // range. Series beyond the chart's are ignored.
    void Apply(TChartModel& chart) const;
    // Why the properties cannot be applied as they stand; empty when they can.
    QString Problem() const;
};

} // namespace qy
