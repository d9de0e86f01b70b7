#pragma once
// Contour lines of values over a grid, worked out without a window (marching
// squares). The grid may be irregular: its columns and rows need only be in
// order. A cell with a missing corner (-32768) gives no line.

#include "core/Tools.h"

#include <optional>
#include <vector>

namespace qy {

struct TChartSeries;

struct TContourSegment
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TContourGrid
{
    std::vector<double> xs;     // the columns' positions
    std::vector<double> ys;     // the rows' positions
    std::vector<double> values; // values[column * rows + row]

    int Columns() const { return static_cast<int>(xs.size()); }
    int Rows() const { return static_cast<int>(ys.size()); }
    double At(int column, int row) const { return values[static_cast<size_t>(column * Rows() + row)]; }

    // The grid of points listed column by column (every row of the first
    // column, then of the next): the rows are the first run of points that
    // share one X. None when the points do not make a whole grid of at least
    // two columns and two rows.
    static std::optional<TContourGrid> FromPoints(const std::vector<double>& x, const std::vector<double>& y,
                                                  const std::vector<double>& value);
};

// The pieces of the line where the values cross `level`.
std::vector<TContourSegment> ContourSegments(const TContourGrid& grid, double level);

// `count` levels spread evenly inside (minimum, maximum), ends excluded.
std::vector<double> AutomaticContourLevels(double minimum, double maximum, int count = 10);

// The levels a contour series draws: its own, or ten spread over its values;
// and the colour of each (its own colours, or the series colour).
std::vector<double> ContourLevelsOf(const TChartSeries& series);
TColor ContourLevelColour(const TChartSeries& series, int level);

} // namespace qy
