#pragma once
// One chart series as the headless chart layer sees it: its kind, title,
// colour and value lists, and where the grid put it (chart and vertical
// axis). The drawing layer shows it; groups and charts only refer to it.
//
// Missing values (-32768) are data no statistic and no axis range counts.

#include "core/Formats.h"
#include "core/Tools.h"

#include <QString>
#include <vector>

namespace qy {

class TChartModel;

enum class TSeriesKind
{
    Line,        // line series (monthly statistics lines)
    FastLine,    // fast line with its own lists
    PtrFastLine, // fast line over a stored series' lists
    Bar,
    Point,
    Box, // box and whisker: y is the upper outer level (Y1)
    Contour,
    Surface,
    Polygon, // every point of the series as one closed, filled outline
    Pie      // y: the slices' values, labels and mainColours their marks and colours
};

// The fill patterns of a polygon, in the order the series editor lists them.
enum TFillPattern : int
{
    fpSolid, fpClear, fpHorizontal, fpVertical, fpDiagonal, fpBackDiagonal, fpCross, fpDiagonalCross
};
inline constexpr int kFillPatternCount = 8;
// The outline styles of a polygon.
enum TBorderStyle : int
{
    bsSolid, bsDash, bsDot, bsDashDot, bsDashDotDot, bsNone
};
inline constexpr int kBorderStyleCount = 6;
// The symbols a polygon can draw at its vertices, in the order the series
// editor lists them.
enum TPointerStyle : int
{
    psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagonalCross, psStar, psDiamond, psSmallDot
};
inline constexpr int kPointerStyleCount = 9;

struct TChartSeries
{
    TSeriesKind kind = TSeriesKind::Line;
    QString title;
    // The unit of the values ("mm"); empty when not known. Overlaid series
    // of one unit share one vertical axis, titled with it.
    QString units;
    TColor colour = 0;
    std::vector<double> x;
    std::vector<double> y;
    // Box and whisker levels below y (Y2, Y3, Y4), median and mean.
    std::vector<double> y2, y3, y4, median, mean;
    // Per-point fill colours of the box bars (top, main, bottom).
    std::vector<TColor> topColours, mainColours, bottomColours;
    std::vector<QString> labels;
    bool centreOnX = false;
    bool recalculating = false;
    bool active = true;
    int penWidth = 1;
    // Line kinds: the line's pen (a TBorderStyle).
    int lineStyle = 0;
    // Polygon: percent of the fill that lets what lies below show through.
    int transparency = 0;
    // Polygon: the fill pattern (a TFillPattern), the colour behind a hatched
    // pattern's lines (none when not set) and the outline's pen.
    int fillPattern = 0;
    bool areaColourSet = false;
    TColor areaColour = 0xFFFFFF;
    TColor borderColour = 0;
    int borderWidth = 1;
    int borderStyle = 0; // a TBorderStyle
    // Polygon: the symbol drawn in blue at every vertex (the pointer), hidden
    // unless asked for; its size is the symbol's half width in pixels.
    bool pointerVisible = false;
    int pointerStyle = 0; // a TPointerStyle
    int pointerSize = 4;
    // Contour: the value at each (x, y) whose levels are drawn, the levels
    // (empty: ten spread over the values), their colours (empty: the series
    // colour) and whether each line carries its level's value.
    std::vector<double> contourValues;
    std::vector<double> levels;
    std::vector<TColor> levelColours;
    bool marksVisible = false;

    // Where the grid put the series: its chart and the index of its vertical
    // axis in the chart's axis list (the left axis unless a custom one).
    TChartModel* chart = nullptr;
    int verticalAxis = 0;
    int horizontalAxis = 3;

    int Count() const { return static_cast<int>(x.size()); }

    // Extremes of the non-missing values; a box series scales from the
    // maximum of its upper level and the minimum of its lower level.
    // `found` is false (result 0) when no value counts.
    double MaxX(bool* found = nullptr) const { return Extreme(x, true, found); }
    double MinX(bool* found = nullptr) const { return Extreme(x, false, found); }
    double MaxY(bool* found = nullptr) const { return Extreme(y, true, found); }
    double MinY(bool* found = nullptr) const { return Extreme(kind == TSeriesKind::Box ? y4 : y, false, found); }

    // Appends one box (its X is the point index).
    void AddBox(const QString& label, TColor top, double y1, double y2v, double y3v, double y4v, double med,
                double avg, TColor main, TColor bottom);
    void Clear();

    static double Extreme(const std::vector<double>& values, bool largest, bool* found);
};

} // namespace qy
