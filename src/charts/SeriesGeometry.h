#pragma once
// Pixel geometry of the program's own series kinds, worked out without a
// canvas: bar widths, centres, margins and hit tests, the label and marker of
// a missing bar, the drawing steps of a fast line with gaps, and the parts of
// a box-and-whisker figure. The drawing layer paints what these return.

#include "ChartAxis.h"
#include "ChartSeries.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace qy {

// ---- Bars ---------------------------------------------------------------
// Width of one bar: the axis length over the number of X steps in its range
// (the step being X[1] - X[0], or 1 with fewer than two points), shared by
// the chart's series unless centred on X, times 0.7.
double BarWidth(const TChartSeries& series, const TChartAxis& horizontal, const TPixelRect& plot,
                int seriesInChart);
// Centre pixel of bar i: its X pixel when centred on X, else shifted so that
// the chart's series stand side by side around X.
int BarCentre(double xPixel, double width, bool centreOnX, int ownIndex, int seriesInChart);
// Pixels a bar series adds to each horizontal margin.
int BarMarginExtra(double width, bool centreOnX, int seriesInChart);
// trunc(width / 2 + 0.5)
int BarHalfWidth(double width);

// The label written over a missing bar: X as a plain number when the X
// values lie within (0, 3000), else the year of X read as a date.
QString MissingBarLabel(const TChartSeries& series, int index);
// The marker under that label: a small triangle pointing down, its top
// edge `textHeight` below the plot top.
std::array<std::array<int, 2>, 3> MissingBarMarker(int centre, int plotTop, int textHeight);

// Bar styles that change the hit test.
enum class TBarStyle
{
    Rectangle = 0,
    Pyramid = 2,
    Ellipse = 4,
    InvPyramid = 7
};
// Whether pixel (px, py) lies on bar i: within half a bar width of the X
// pixel, and inside the bar's shape between the pixel of Y[i] and the pixel
// of 0.
bool BarHit(const TChartSeries& series, int index, double px, double py, const TChartAxis& horizontal,
            const TChartAxis& vertical, const TPixelRect& plot, double width, TBarStyle style = TBarStyle::Rectangle);

// ---- Fast lines ------------------------------------------------------------
struct TLineStep
{
    enum Kind
    {
        MoveTo,
        LineTo,
        Dot // a filled circle of radius 3 in the series colour
    } kind;
    int x;
    int y;
    friend bool operator==(const TLineStep&, const TLineStep&) = default;
};
// The steps that draw points first .. last of a fast line from their pixel
// positions. A missing value breaks the line with a dot at each end of the
// gap; with `drawAllPoints` off a point on the last drawn pixel column is
// skipped.
std::vector<TLineStep> FastLineSteps(const std::vector<double>& yValues, const std::vector<int>& px,
                                     const std::vector<int>& py, int first, int last, bool drawAllPoints = false,
                                     bool stairs = false, bool invertedStairs = false);

// What a fast line shows instead of its points, if anything: the
// recalculating notice, or, for a line over a stored series whose first
// visible index lies past either list, the count error.
std::optional<QString> FastLineMessage(const TChartSeries& series, int firstVisible);

// ---- Box and whisker -------------------------------------------------------
struct TBoxWidths
{
    int whiskers = 80;
    int topBar = 40;
    int medianLine = 80;
    int meanLine = 95;
    int mainBar = 80;
    int bottomBar = 40;
};

// Slot width of one box: the axis length over its span, shared by the
// chart's box series unless centred on X, times 0.7.
double BoxSlotWidth(double axisLengthPixels, double axisMinimum, double axisMaximum, bool centreOnX,
                    int seriesInChart);
// trunc(s * percent * 0.005)
int BoxHalfWidth(double slot, int percent);
// 10 + trunc(s) * (1 when centred, else the series count)
int BoxMargin(double slot, bool centreOnX, int seriesInChart);

struct TBoxFigure
{
    int centre = 0;
    TPixelRect bottomBar, mainBox, topBar;
    int whiskerHalf = 0, upperWhisker = 0, lowerWhisker = 0;
    int medianHalf = 0, medianY = 0;
    int meanHalf = 0, meanY = 0;
};
// The parts of box i. The levels are not sorted: Y1 below Y2 draws the top
// bar under the main box.
TBoxFigure BoxFigure(const TChartSeries& series, int index, const TChartAxis& horizontal, const TChartAxis& vertical,
                     const TPixelRect& plot, int ownIndex, int seriesInChart, const TBoxWidths& widths = {});

// ---- Polygon ----------------------------------------------------------------
// The point of a polygon series under pixel (x, y), from the points' pixel
// positions: a vertex gives its index, an edge the index of its first vertex,
// the inside of the closed outline 0, anywhere else -1.
int PolygonClicked(const std::vector<std::array<int, 2>>& pixels, int x, int y);

} // namespace qy
