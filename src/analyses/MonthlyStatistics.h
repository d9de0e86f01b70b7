#pragma once
// Monthly statistics of one series: for each calendar month over all its
// years the maximum, minimum, mean and the 25th, 33rd, 50th, 66th and 75th
// percentiles of the monthly values, missing values skipped; and what the
// monthly-statistics view shows of them (chart points and boxes, axis range,
// table texts, header line).

#include "charts/ChartModel.h"
#include "charts/ChartSeries.h"
#include "charts/SeriesGroup.h"
#include "charts/TextMeasure.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace qy {

// Statistic types, also the order of a box plot's rows in the table.
enum TMonthlyStatistic : int
{
    msMaximum = 0,
    ms75thPercentile = 1,
    ms66thPercentile = 2,
    msMedian = 3,
    msMean = 4,
    ms33rdPercentile = 5,
    ms25thPercentile = 6,
    msMinimum = 7
};
inline constexpr int kMonthlyStatisticCount = 8;

// How the view draws the statistics.
enum TMonthlyOutputKind : int
{
    mokBars = 0,
    mokLines = 1,
    mokBoxPlot = 2
};

using TMonthValues = std::array<double, 12>; // index 0 = January

struct TMonthlyStatistics
{
    TMonthValues maximum{}, minimum{}, median{}, mean{}, p33{}, p66{}, p25{}, p75{};

    const TMonthValues& Of(int statistic) const;
    void Clear() { *this = TMonthlyStatistics{}; }
};

// The percentile P of a set, by whole percent p = trunc(P): linear
// interpolation between the two neighbouring ranks. An empty set gives 0,
// P <= 0 the minimum, P >= 100 the maximum, one value that value. Sorts the
// values.
double MonthlyPercentile(std::vector<double>& values, double P);

// The statistics of consecutive monthly values, value i belonging to the
// i-th month from the month of `firstDate`; the years run from the year of
// `firstDate` to that of `lastDate`. All zero when the stored step is yearly
// (period type 6) or unknown (negative); a month without values is all zero.
TMonthlyStatistics ComputeMonthlyStatistics(const double* values, int count, double firstDate, double lastDate,
                                            int storedPeriodType);

// Fills a chart series with one statistic (bars and lines: twelve points at
// X = 1..12) or, for box plots, twelve boxes at X = 0..11 (upper level the
// maximum, then the 75th and 25th percentiles, lower level the minimum),
// labelled by month ("J".."D" on a map, "Jan".."Dec" otherwise).
void FillMonthlySeries(TChartSeries& series, const TMonthlyStatistics& stats, int statistic, int outputKind,
                       TColor colour, const QString& title, bool mapOutput = false);

// The range of an axis of a monthly-statistics chart. Horizontal: -1..12
// for box plots, 0..13 otherwise. Vertical with the shared axis: the first
// group's limits. Otherwise 0 (or the lowest value below it) up to the
// largest value plus 5 % of its size; an axis no series of the chart is
// drawn on keeps the range it is given.
void MonthlyAxisRange(const TChartModel& chart, const TChartAxis& axis, bool boxPlot, bool commonYAxis,
                      const TWndOutputSeriesGroup* firstGroup, double& maximum, double& minimum);

// The per-chart axis rules: a vertical axis starting above 0 starts at 0;
// in the tiled view a whole "Y Axis Max" above 0 fixes every vertical
// axis's maximum (any other text leaves them automatic).
void ApplyMonthlyAxisRules(TChartModel& chart, int viewType, const QString& maxYText);

// The messages of a chart's series that have no points ("<title> is not
// available") or whose source is busy ("Updating Source-data..."), each
// centred in the chart in its series' colour: on its own band in the stacked
// view, else one under the other around the middle.
std::vector<TChartText> MonthlyChartMessages(const TChartModel& chart, int viewType,
                                             const std::function<bool(const TChartSeries&)>& sourceBusy,
                                             const ITextMeasure& measure);

// Title-box line of a statistic ("Monthly median values"), or of box plots.
QString MonthlyHeaderLine(int statistic, int outputKind);
// Table: the left column of row `row` (box plots: nine rows per series) and
// the text of month `column` (1..12) of that row.
QString MonthlyRowCaption(int row, int outputKind, const QString& seriesName);
QString MonthlyCellText(const TMonthlyStatistics& stats, int row, int column, int statistic, int outputKind);

} // namespace qy
