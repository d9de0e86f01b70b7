#pragma once
// What the probability view draws over its charts: the read-out of a tracked
// curve under the pointer (cross-hair position and its three texts) and the
// four lines of the ENSO legend.

#include "analyses/ProbabilityDistribution.h"
#include "charts/ChartModel.h"
#include "charts/TextMeasure.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace qy {

struct TProbabilityReadout
{
    double value = 0;   // on the value axis, under the pointer
    double percent = 0; // the curve's percentage there
    int px = 0;         // the cross-hair's vertical line
    int py = 0;         // and its horizontal line
    TColor colour = 0;
    // The curve's title, the value and the percentage ("12.5%"), drawn at
    // (px + 10, py - 50), (px + 10, py - 35) and (px + 10, py - 20).
    QStringList texts;
};

// The read-out of `curve`, drawn by `series` in `chart`, for the pointer at
// (x, y): none outside the plot rectangle (its edges count as inside), for an
// empty curve, or where a logarithmic value axis cannot be read (a value or
// neighbour that is not positive).
std::optional<TProbabilityReadout> ProbabilityReadoutAt(const TChartModel& chart, const TChartSeries& series,
                                                        const TExceedanceCurve& curve, int axisType, int x, int y);

// The series of `chart` whose line passes nearest to (x, y), within
// `tolerance` pixels; none when no line is that near.
const TChartSeries* CurveAtPixel(const TChartModel& chart, int x, int y, double tolerance = 5);

// The ENSO legend at the top right of the plot: "All Years" in black,
// "El Nino Years" in red, "La Nina Years" in blue, "Neutral Years" in silver,
// one text height apart, each centred on one column.
std::vector<TChartText> EnsoLegendLines(const TPixelRect& plot, const ITextMeasure& measure, int pointSize = 8);

} // namespace qy
