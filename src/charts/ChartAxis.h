#pragma once
// One axis of a headless chart: its range, logarithmic state, where it sits
// (start and end of its band and its offset, in percent of the chart) and how
// it looks (title, colour, label and title sizes). Maps values to pixels of
// the chart's plot rectangle and back.

#include "core/Tools.h"

#include <QString>

namespace qy {

// A rectangle in chart pixels; right and bottom are exclusive edges.
struct TPixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

// A text an analysis writes on a chart: where its top left lies and its colour.
struct TChartText
{
    QString text;
    int x = 0;
    int y = 0;
    TColor colour = 0;
    friend bool operator==(const TChartText&, const TChartText&) = default;
};

struct TChartAxis
{
    bool horizontal = false;
    bool visible = true;
    bool automatic = true;
    bool automaticMaximum = true;
    bool automaticMinimum = true;
    double minimum = 0;
    double maximum = 0;
    bool logarithmic = false;
    double desiredIncrement = 0;
    // Band of a vertical axis along the plot height, and the axis offset from
    // the plot's left edge (negative: outward), all in percent.
    double startPosition = 0;
    double endPosition = 100;
    double position = 0;
    bool gridVisible = true;
    TColor gridColour = 0xE5E5E5;
    QString title;
    bool titleVisible = true;
    TColor colour = 0; // labels, title, line and ticks
    int labelsSize = 0;
    int titleSize = 0;
    QString labelFontName = QStringLiteral("Arial");
    int labelFontSize = 8;
    int titleFontSize = 8;
    // The axis holds date-times (days since 30/12/1899): its labels are
    // dates (DateLabel) unless the chart's label hook writes them.
    bool dateTime = false;

    // A range set from outside is the axis's own from then on: automatic
    // scaling goes off, so the chart's next rebuild keeps it (a logarithmic
    // axis's minimum of 1, a group's limits, a zoom). Setting `automatic`
    // again hands the range back to the data.
    void SetRange(double lo, double hi)
    {
        automatic = automaticMaximum = automaticMinimum = false;
        minimum = lo;
        maximum = hi;
    }

    // Pixel extent of the axis over a plot rectangle: left to right for a
    // horizontal axis, the band's top to bottom for a vertical one.
    double StartPixel(const TPixelRect& plot) const;
    double EndPixel(const TPixelRect& plot) const;
    double LengthPixels(const TPixelRect& plot) const { return EndPixel(plot) - StartPixel(plot); }

    // Value to pixel (vertical axes grow upward) and back. A logarithmic
    // axis maps the logarithm; a non-positive value there maps to the
    // axis's low end.
    double ValueToPixel(double value, const TPixelRect& plot) const;
    double PixelToValue(double pixel, const TPixelRect& plot) const;
};

// A date-time axis label by the span the axis shows (in days): the year over
// more than three years, month and year over more than two months, else the
// day ("dd/mm/yyyy").
QString DateLabel(double dateTime, double span);

// The minimum a logarithmic axis shows for a range minimum .. maximum: the
// minimum itself when positive; otherwise 1 when the maximum is above 1, and
// one decade below a positive maximum at or below 1, so the range never
// inverts. A range wholly at or below 0 cannot be logarithmic: the minimum
// is returned unchanged.
double LogarithmicMinimum(double minimum, double maximum);

} // namespace qy
