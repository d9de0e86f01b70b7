/*
 * Turns a run of consecutive monthly values into statistics per calendar month, then into what a
 * chart and a table show of them. ComputeMonthlyStatistics gathers each calendar month over the
 * years and fills all eight statistics at once, so choosing another one later needs only a new
 * FillMonthlySeries or new cell texts. One constant table, indexed by statistic number, supplies
 * the member to read and the captions. No state is kept between calls.
 */
#include "MonthlyStatistics.h"

#include "core/Formats.h"
#include "core/Tools.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {

constexpr int kYearlyPeriod = 6;

// Rows are found by position and not by comparing type, so a row out of place would pair a
// statistic's number with another one's values and captions.
struct TStatisticRow
{
    int type;
    TMonthValues TMonthlyStatistics::* values;
    const char* header;
    const char* tableCaption; // left column of a box plot's row
};

// One row per statistic type, in type order.
constexpr TStatisticRow kStatistics[] = {
    {msMaximum, &TMonthlyStatistics::maximum, "Monthly maximum values", "Maximum"},
    {ms75thPercentile, &TMonthlyStatistics::p75, "Monthly 75th percentile values", "75-percentile"},
    {ms66thPercentile, &TMonthlyStatistics::p66, "Monthly 66.6th percentile values", "66-percentile"},
    {msMedian, &TMonthlyStatistics::median, "Monthly median values", "Median"},
    {msMean, &TMonthlyStatistics::mean, "Monthly average values", "Mean"},
    {ms33rdPercentile, &TMonthlyStatistics::p33, "Monthly 33.3rd percentile values", "33-percentile"},
    {ms25thPercentile, &TMonthlyStatistics::p25, "Monthly 25th percentile values", "25-percentile"},
    {msMinimum, &TMonthlyStatistics::minimum, "Monthly minimum values", "Minimum"},
};

const TStatisticRow& Row(int statistic)
{
    // Clamping keeps any number within the table: -1 reads the maximum row, 8 or more the minimum
    // row.
    return kStatistics[std::clamp(statistic, 0, kMonthlyStatisticCount - 1)];
}

} // namespace

const TMonthValues& TMonthlyStatistics::Of(int statistic) const
{
    return this->*(Row(statistic).values);
}

double MonthlyPercentile(std::vector<double>& values, double P)
{
    const long long k = static_cast<long long>(values.size());
    if (k <= 0)
        return 0;
    // These exits also keep p within 0..99 below, so rank b + 1 exists whenever the interpolation
    // is reached.
    if (P <= 0)
        return *std::min_element(values.begin(), values.end());
    if (P >= 100)
        return *std::max_element(values.begin(), values.end());
    if (k < 2)
        return values[0];
    // The fraction of P is dropped: 33.33 and 66.66 are worked out as 33 and 66.
    const long long p = static_cast<long long>(std::trunc(P));
    std::sort(values.begin(), values.end());
    // The rank (k - 1) p / 100 is whole exactly when 100 divides (k - 1) p:
    // tested in integers, so 100 values at 33 % land on rank 33 itself.
    const long long scaled = (k - 1) * p;
    if (scaled % 100 == 0)
        return values[static_cast<size_t>(scaled / 100)];
    // Between two ranks the result lies on the line through them, taken back from the upper one at
    // percent pb1. For 10, 20, 30, 40 and p = 50, scaled is 150 and b is 1, so lo = 20, hi = 30,
    // pb1 = 66.67 and step = 33.33; the slope is 0.3 and the result 15 + (30 - 20) = 25.
    const long long b = scaled / 100;
    const double lo = values[static_cast<size_t>(b)], hi = values[static_cast<size_t>(b + 1)];
    const double pb1 = static_cast<double>(b + 1) / static_cast<double>(k - 1) * 100;
    const double step = 100.0 / static_cast<double>(k - 1);
    const double slope = (hi - lo) / step;
    return static_cast<double>(p) * slope + (hi - pb1 * slope);
}

TMonthlyStatistics ComputeMonthlyStatistics(const double* values, int count, double firstDate, double lastDate,
                                            int storedPeriodType)
{
    TMonthlyStatistics stats;
    if (!values || storedPeriodType < 0 || storedPeriodType == kYearlyPeriod)
        return stats;
    int y0 = 0, m0 = 0, d = 0, y1 = 0, m1 = 0;
    DecodeDate(firstDate, y0, m0, d);
    DecodeDate(lastDate, y1, m1, d);
    std::vector<double> month;
    month.reserve(static_cast<size_t>(std::max(0, y1 - y0 + 1)));
    for (int m = 1; m <= 12; ++m) {
        month.clear();
        for (int j = 0; j <= y1 - y0; ++j) {
            // Index of month m in the j-th year, counted from the month of firstDate. With data
            // from March, m0 is 3: January gives -2 in the first year, which is skipped, and 10 in
            // the second, the eleventh value.
            const int c = m + 12 * j - m0;
            if (c >= 0 && c < count && !IsMissing(values[c]))
                month.push_back(values[c]);
        }
        // Leaving here keeps the month's zeros and avoids dividing by a count of 0 or storing the
        // start values of hi and lo.
        if (month.empty())
            continue;
        const size_t i = static_cast<size_t>(m - 1);
        double sum = 0, hi = -999999999, lo = 999999999;
        for (double v : month) {
            sum += v;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        stats.maximum[i] = hi;
        stats.minimum[i] = lo;
        stats.mean[i] = sum / static_cast<double>(month.size());
        stats.median[i] = MonthlyPercentile(month, 50);
        stats.p33[i] = MonthlyPercentile(month, 33.33);
        stats.p66[i] = MonthlyPercentile(month, 66.66);
        stats.p25[i] = MonthlyPercentile(month, 25);
        stats.p75[i] = MonthlyPercentile(month, 75);
    }
    return stats;
}

void FillMonthlySeries(TChartSeries& series, const TMonthlyStatistics& stats, int statistic, int outputKind,
                       TColor colour, const QString& title, bool mapOutput)
{
    series.Clear();
    series.colour = colour;
    series.title = title;
    series.kind = outputKind == mokBoxPlot ? TSeriesKind::Box
                  : outputKind == mokLines ? TSeriesKind::Line
                                           : TSeriesKind::Bar;
    series.penWidth = outputKind == mokLines ? 2 : 1;
    const TMonthValues& chosen = stats.Of(statistic);
    for (int m = 1; m <= 12; ++m) {
        const size_t i = static_cast<size_t>(m - 1);
        const QString label = mapOutput ? GetMonthInitial(m) : GetMonthAbbreviation(m);
        if (outputKind == mokBoxPlot) {
            const TColor light = LightenColor(colour, 0.5);
            series.AddBox(label, light, stats.maximum[i], stats.p75[i], stats.p25[i], stats.minimum[i],
                          stats.median[i], stats.mean[i], colour, light);
        } else {
            series.x.push_back(m);
            series.y.push_back(chosen[i]);
            series.labels.push_back(label);
        }
    }
}

void MonthlyAxisRange(const TChartModel& chart, const TChartAxis& axis, bool boxPlot, bool commonYAxis,
                      const TWndOutputSeriesGroup* firstGroup, double& maximum, double& minimum)
{
    // One free place on each side: boxes sit at 0..11, the other points at 1..12.
    if (axis.horizontal) {
        maximum = boxPlot ? 12 : 13;
        minimum = boxPlot ? -1 : 0;
        return;
    }
    if (commonYAxis && firstGroup) {
        maximum = firstGroup->GetYMaximum();
        minimum = firstGroup->GetYMinimum();
        return;
    }
    // lo starts at 0, so the lower end is never above 0, while hi starts far down so that
    // all-negative data still set the top.
    double hi = -99999999, lo = 0;
    bool any = false;
    for (const TChartSeries* s : chart.series) {
        // Axes are compared by address, so the caller has to pass the chart's own axis object; a
        // copy would match no series and leave the range untouched.
        if (&chart.Axis(s->verticalAxis) != &axis)
            continue;
        bool found = false;
        const double top = s->MaxY(&found);
        if (!found)
            continue;
        any = true;
        hi = std::max(hi, top);
        lo = std::min(lo, s->MinY());
    }
    if (!any)
        return;
    // Room above the largest value, whatever its sign.
    maximum = hi + 0.05 * std::fabs(hi);
    minimum = lo;
}

void ApplyMonthlyAxisRules(TChartModel& chart, int viewType, const QString& maxYText)
{
    const std::optional<int> maxY = ParseInt(maxYText);
    for (TChartAxis& axis : chart.axes) {
        if (axis.horizontal)
            continue;
        if (axis.minimum > 0)
            axis.minimum = 0;
        if (viewType == vtTiled && maxY && *maxY > 0)
            axis.maximum = *maxY;
    }
}

std::vector<TChartText> MonthlyChartMessages(const TChartModel& chart, int viewType,
                                             const std::function<bool(const TChartSeries&)>& sourceBusy,
                                             const ITextMeasure& measure)
{
    constexpr int kFontSize = 14;
    std::vector<TChartText> lines;
    std::vector<const TChartSeries*> owners;
    for (const TChartSeries* s : chart.series) {
        QString text;
        // Missing points win over a busy source, so a series gives one message at most; without a
        // sourceBusy function nothing counts as busy.
        if (s->Count() == 0)
            text = s->title + QStringLiteral(" is not available");
        else if (sourceBusy && sourceBusy(*s))
            text = QStringLiteral("Updating Source-data...");
        if (text.isEmpty())
            continue;
        // Y stays 0 for now, because the start depends on the number of lines; owners runs
        // parallel to lines so that each finds its axis again.
        lines.push_back({text, (chart.width - measure.TextWidth(text, kFontSize)) / 2, 0, s->colour});
        owners.push_back(s);
    }
    const int h = measure.TextHeight(QStringLiteral("T"), kFontSize);
    int y = static_cast<int>(std::trunc((0 + chart.height - static_cast<double>(lines.size()) * h) / 2));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (viewType == vtStacked) {
            const TChartAxis& axis = chart.Axis(owners[i]->verticalAxis);
            const double top = chart.height * axis.startPosition * 0.01, bottom = chart.height * axis.endPosition * 0.01;
            // With height 400, a band from 50 to 100 percent and h = 20, top is 200, bottom 400
            // and y 290.
            lines[i].y = static_cast<int>(std::trunc((top + bottom - h) / 2));
        } else {
            y += h;
            lines[i].y = y;
        }
    }
    return lines;
}

QString MonthlyHeaderLine(int statistic, int outputKind)
{
    if (outputKind == mokBoxPlot)
        return QStringLiteral("Monthly box-plot");
    return QString::fromUtf8(Row(statistic).header);
}

QString MonthlyRowCaption(int row, int outputKind, const QString& seriesName)
{
    // A box plot's block of nine rows opens with the series name; row 13 is 13 % 9 = 4, so it
    // shows statistic 3, the median.
    if (outputKind != mokBoxPlot || row % 9 == 0)
        return seriesName;
    return QString::fromUtf8(Row(row % 9 - 1).tableCaption);
}

QString MonthlyCellText(const TMonthlyStatistics& stats, int row, int column, int statistic, int outputKind)
{
    if (column < 1 || column > 12)
        return {};
    int chosen = statistic;
    if (outputKind == mokBoxPlot) {
        // The name row has no values; in the other rows the row, not the passed statistic,
        // decides.
        if (row % 9 == 0)
            return {};
        chosen = row % 9 - 1;
    }
    return FormatNumberAdaptive(stats.Of(chosen)[static_cast<size_t>(column - 1)]);
}

} // namespace qy
