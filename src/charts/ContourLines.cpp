/*
 * Turns scattered contour points into a regular grid and cuts it into the line pieces of one
 * level. FromPoints accepts the points only when they form a full grid; ContourSegments then
 * treats each cell by itself, so its pieces come in cell order and are not joined into longer
 * lines. The other functions choose which levels to draw and in which colour.
 */
#include "ContourLines.h"

#include "ChartSeries.h"
#include "core/Formats.h"

#include <algorithm>
#include <cmath>

namespace qy {

std::optional<TContourGrid> TContourGrid::FromPoints(const std::vector<double>& x, const std::vector<double>& y,
                                                     const std::vector<double>& value)
{
    const size_t n = std::min({x.size(), y.size(), value.size()});
    if (n == 0)
        return std::nullopt;
    // The points must come column by column, so the first run of equal X gives the row count: X
    // values 0, 0, 0, 1, 1, 1 make 3 rows and 2 columns.
    size_t rows = 1;
    while (rows < n && x[rows] == x[0])
        ++rows;
    // A cell needs two rows and two columns, and the last column must be complete.
    if (rows < 2 || n % rows != 0 || n / rows < 2)
        return std::nullopt;
    TContourGrid grid;
    const size_t columns = n / rows;
    grid.ys.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(rows));
    for (size_t c = 0; c < columns; ++c) {
        grid.xs.push_back(x[c * rows]);
        // Every column must hold the same rows at one X.
        for (size_t r = 0; r < rows; ++r)
            if (x[c * rows + r] != x[c * rows] || y[c * rows + r] != grid.ys[r])
                return std::nullopt;
    }
    grid.values.assign(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
    return grid;
}

namespace {

struct TCorner
{
    double x, y, v;
};

// Where the level crosses the edge from a to b, when it does.
bool Crossing(const TCorner& a, const TCorner& b, double level, double& x, double& y)
{
    // A corner exactly on the level counts as above it. Corners on different sides have different
    // values, so the division below is never by zero. From 2 to 6, level 3 is crossed at a quarter
    // of the edge.
    const bool inA = a.v >= level, inB = b.v >= level;
    if (inA == inB)
        return false;
    const double t = (level - a.v) / (b.v - a.v);
    x = a.x + t * (b.x - a.x);
    y = a.y + t * (b.y - a.y);
    return true;
}

} // namespace

std::vector<TContourSegment> ContourSegments(const TContourGrid& grid, double level)
{
    std::vector<TContourSegment> segments;
    if (!std::isfinite(level))
        return segments;
    for (int i = 0; i + 1 < grid.Columns(); ++i)
        for (int j = 0; j + 1 < grid.Rows(); ++j) {
            // Corners counter-clockwise from the lower left.
            const TCorner c[4] = {{grid.xs[i], grid.ys[j], grid.At(i, j)},
                                  {grid.xs[i + 1], grid.ys[j], grid.At(i + 1, j)},
                                  {grid.xs[i + 1], grid.ys[j + 1], grid.At(i + 1, j + 1)},
                                  {grid.xs[i], grid.ys[j + 1], grid.At(i, j + 1)}};
            // One missing or infinite corner drops the whole cell, which leaves a gap in the line.
            bool usable = true;
            for (const TCorner& k : c)
                usable = usable && !IsMissing(k.v) && std::isfinite(k.v);
            if (!usable)
                continue;
            double ex[4], ey[4];
            bool cut[4];
            int cuts = 0;
            for (int e = 0; e < 4; ++e) {
                // Edge e runs from corner e to the next, and the last one closes the loop. The
                // point in ex and ey is set only when the edge is cut.
                cut[e] = Crossing(c[e], c[(e + 1) % 4], level, ex[e], ey[e]);
                cuts += cut[e];
            }
            auto add = [&](int a, int b) { segments.push_back({ex[a], ey[a], ex[b], ey[b]}); };
            // Going once round the corners changes sides an even number of times, so there are 0,
            // 2 or 4 cuts.
            if (cuts == 2) {
                int first = -1, second = -1;
                for (int e = 0; e < 4; ++e)
                    if (cut[e])
                        (first < 0 ? first : second) = e;
                add(first, second);
            } else if (cuts == 4) {
                // A saddle: the cell's mean decides which corners join.
                const double centre = (c[0].v + c[1].v + c[2].v + c[3].v) / 4;
                // Corners 0 and 2 lie on one side, 1 and 3 on the other. With values 5, 1, 5, 1
                // the mean is 3: level 2 joins the two fives through the middle, level 4 cuts each
                // of them off.
                if ((centre >= level) == (c[0].v >= level)) {
                    add(0, 1); // cuts off corner 1
                    add(2, 3); // cuts off corner 3
                } else {
                    add(3, 0); // cuts off corner 0
                    add(1, 2); // cuts off corner 2
                }
            }
        }
    return segments;
}

std::vector<double> AutomaticContourLevels(double minimum, double maximum, int count)
{
    std::vector<double> levels;
    if (count <= 0 || !std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum))
        return levels;
    // Dividing by one more than the count keeps the levels off both extremes: 0 to 10 with 4
    // levels gives 2, 4, 6 and 8.
    const double step = (maximum - minimum) / (count + 1);
    for (int k = 1; k <= count; ++k)
        levels.push_back(minimum + k * step);
    return levels;
}

std::vector<double> ContourLevelsOf(const TChartSeries& series)
{
    // Levels set on the series are used as they stand, neither sorted nor checked against the
    // values.
    if (!series.levels.empty())
        return series.levels;
    bool a = false, b = false;
    const double lo = TChartSeries::Extreme(series.contourValues, false, &a);
    const double hi = TChartSeries::Extreme(series.contourValues, true, &b);
    return a && b ? AutomaticContourLevels(lo, hi) : std::vector<double>{};
}

TColor ContourLevelColour(const TChartSeries& series, int level)
{
    // A level without a colour of its own takes the series colour: with two colours listed, level
    // 2 does.
    return level >= 0 && level < static_cast<int>(series.levelColours.size())
               ? series.levelColours[static_cast<size_t>(level)]
               : series.colour;
}

} // namespace qy
