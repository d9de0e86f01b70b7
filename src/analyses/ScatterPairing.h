#pragma once
// Scatter plots without a window: pairing two series by date at a time step
// both share (with the data filters and the extents), the plot's title, and
// what the scatter-plot view derives for each chart (axis ranges, the lines
// of the statistics box and its fitted font, hover texts, header lines).
// The pairs, fit and statistics live in the data layer's TScatterValues.

#include "charts/ChartAxis.h"
#include "charts/TextMeasure.h"
#include "core/Formats.h"
#include "data/ScatterValues.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qy {

enum TScatterFilter : int
{
    sfAllPairs = 0,
    sfNoZeroX = 1,
    sfNoZeroY = 2
};

// 0 when the two dates fall in one period of the time step, 1 when the X
// date is earlier, 2 when the Y date is; steps finer than daily never pair.
int CompareDates(double xDate, double yDate, int timeStep);

// Where the merge may start in the series that begins earlier: the first
// entry not before the target that falls in the target's period (same day;
// same month end; same year end); the entry before it for finer steps; 0
// when nothing matches.
int FindStartIndex(const std::vector<double>& dates, double target, int timeStep);

// One series as the pairing reads it: its current dates and values, and the
// period type of its current data definition (-1: none).
struct TPairingSeries
{
    const std::vector<double>* dates = nullptr;
    const std::vector<double>* values = nullptr;
    int periodType = -1;
    double missing = kMissing;
};

struct TPairingResult
{
    bool formed = false; // pairs were looked for
    int timeStep = -1;
    bool fitted = false; // a fit line was computed
};

// Pairs X and Y by date into `values` (pairs, X dates, extents) and fits the
// line of `fit.kind`. When the steps differ, a list is missing or empty, the
// two overlap on less than one period, no pair passes or every X is equal,
// the results are undefined (no pairs, "Undefined" texts, zero extents).
TPairingResult PairSeries(const TPairingSeries& x, const TPairingSeries& y, int dataFilter, TScatterValues& values,
                          TScatterFit& fit);

// The plot's title: "<step> <X> vs <Y>" when the steps' names agree,
// "<X>(<step X>) vs <Y>(<step Y>)" otherwise.
QString ScatterTitle(const QString& xDefinition, const QString& xName, const QString& yDefinition,
                     const QString& yName);

// The range of one axis of a chart from the plots drawn in it (none: a
// series without a plot or values, which counts as 0 .. 0). With no plots
// the range passed in is kept.
void ScatterAxisRange(const std::vector<const TScatterValues*>& plots, bool horizontal, bool lockAtZero,
                      bool equalise, double& maximum, double& minimum);

struct TScatterStatisticsShown
{
    bool equation = true, r = true, rSquared = true, rmse = true, sse = true;
};
// The box's lines of one plot, in the order equation, r, r^2, rmse, SSE.
QStringList ScatterStatisticsLines(const TScatterValues& values, const TScatterStatisticsShown& shown);

struct TStatisticsBox
{
    bool drawn = false;
    int fontSize = 0;
    int lineHeight = 0;
    TPixelRect box;
    int firstLineTop = 0;
};
// The statistics box in the top right of the plot: the font shrinks from
// `startFontSize` until the box fits or the size is below 4.
TStatisticsBox FitStatisticsBox(const QStringList& lines, const TPixelRect& plot, int startFontSize,
                                const ITextMeasure& measure);

// The hover label's two lines: the pair's date by time step (none for
// steps other than daily, monthly, yearly) and "x , y".
QString ScatterHoverDate(double date, int timeStep);
QString ScatterHoverValues(double x, double y);

QStringList ScatterHeaderLines(int dataFilter);

// The pairs drawn on a chart: those inside both axes' ranges (bounds
// included).
std::vector<int> PairsInView(const TScatterValues& values, const TChartAxis& horizontal, const TChartAxis& vertical);
// The pairs the hover label names: drawn, and within 4 pixels of the mouse
// both ways.
std::vector<int> PairsUnderMouse(const TScatterValues& values, const TChartAxis& horizontal,
                                 const TChartAxis& vertical, const TPixelRect& plot, int mouseX, int mouseY);

} // namespace qy
