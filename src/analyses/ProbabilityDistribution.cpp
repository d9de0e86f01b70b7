/*
 * Calculates the curves of one series and what the view reads from them. CalculateDistribution
 * finds the range of the values that are not missing, has DistributionPoints spread the points
 * over it, and counts for each point the share of values on one side. ReadPercentAt goes the other
 * way, from any value to a percentage, and relies on the points being in ascending order. Nothing
 * is kept between calls.
 */
#include "ProbabilityDistribution.h"

#include "charts/ChartSeries.h"
#include "core/Formats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qy {

namespace {

// The stratum number is the row index, so the order of the rows must not change. Colours are
// 0x00BBGGRR: 0x0000FF is red.
struct TStratumStyle
{
    TColor colour;
    int penWidth;
    const char* suffix;
};
// One row per stratum: all years, El Nino, La Nina, neutral.
constexpr TStratumStyle kStrata[] = {
    {0x000000, 2, ""}, {0x0000FF, 1, "(El Nino)"}, {0xFF0000, 1, "(La Nina)"}, {0xC0C0C0, 1, "(Neutral)"}};

const char* const kPeriodNames[] = {"Secondly", "Minutely", "Hourly", "Daily", "Weekly", "Monthly", "Yearly"};

} // namespace

void TExceedanceCurve::FillSeries(TChartSeries& series, int axisType) const
{
    series.Clear();
    series.title = title;
    series.colour = colour;
    series.penWidth = penWidth;
    const bool onX = ValuesOnHorizontalAxis(axisType);
    series.x = onX ? values : percents;
    series.y = onX ? percents : values;
}

// For the values 1, 2, 3, 4 and x = 3, two of four are at or above x, which gives 50.
// PercentAtOrBelow gives 75 there, since a value equal to x counts in both.
double PercentExceeding(const std::vector<double>& values, double x)
{
    const size_t n = values.size();
    if (n == 0 || n == 1)
        return 0;
    const auto c = std::count_if(values.begin(), values.end(), [x](double v) { return v >= x; });
    return 100.0 * static_cast<double>(c) / static_cast<double>(n);
}

double PercentAtOrBelow(const std::vector<double>& values, double x)
{
    const size_t n = values.size();
    if (n == 0 || n == 1)
        return 0;
    const auto c = std::count_if(values.begin(), values.end(), [x](double v) { return v <= x; });
    return 100.0 * static_cast<double>(c) / static_cast<double>(n);
}

// From 2 to 10 in 4 intervals the points are 2, 4, 6, 8, 10; with zero start they are 0, 2.5, 5,
// 7.5, 10.
std::vector<double> ExceedancePoints(int intervals, bool zeroStart, double minimum, double maximum)
{
    const int n = std::max(1, intervals);
    const double width = zeroStart ? maximum / n : (maximum - minimum) / n;
    std::vector<double> points(static_cast<size_t>(n) + 1);
    points[0] = zeroStart ? 0 : minimum;
    for (int j = 1; j < n; ++j)
        points[static_cast<size_t>(j)] = points[static_cast<size_t>(j) - 1] + width;
    // Set directly because the repeated addition gathers rounding errors; a last point slightly
    // above the maximum would count no value as reaching it.
    points[static_cast<size_t>(n)] = maximum;
    return points;
}

std::vector<double> DistributionPoints(int calcType, int intervals, bool zeroStart, double minimum, double maximum,
                                       double smallestPositive)
{
    const int n = std::max(1, intervals);
    const double first = zeroStart ? 0 : minimum;
    std::vector<double> points;
    if (calcType == pctLogSpacing) {
        const double low = first > 0 ? first : smallestPositive;
        // Steps of the logarithm from the first positive point; a first
        // point at or below 0 keeps its place ahead of them.
        const int offset = first > 0 ? 0 : 1;
        // With first = 0, smallest positive value 1, maximum 1000 and n = 4, the offset is 1 and
        // three steps remain, so the points are 0, 1, 10, 100, 1000.
        const int steps = n - offset;
        // Without a positive value `low` is infinite and fails here. So do a range with no width
        // above `low` and a single interval whose only step is used up by the offset; they all get
        // equal spacing below.
        if (std::isfinite(low) && low > 0 && maximum > low && steps > 0) {
            points.resize(static_cast<size_t>(n) + 1);
            points[0] = first;
            const double lo = std::log10(low), hi = std::log10(maximum);
            for (int j = offset; j < n; ++j)
                points[static_cast<size_t>(j)] = std::pow(10.0, lo + (hi - lo) * (j - offset) / steps);
            points[static_cast<size_t>(n)] = maximum;
            return points;
        }
    } else if (calcType == pctArcsineSpacing) {
        points.resize(static_cast<size_t>(n) + 1);
        points[0] = first;
        for (int j = 1; j < n; ++j) {
            // For 0 to 100 with n = 4 this gives about 14.6, 50 and 85.4 between the ends.
            const double s = std::sin(j * M_PI / (2.0 * n));
            points[static_cast<size_t>(j)] = first + (maximum - first) * s * s;
        }
        points[static_cast<size_t>(n)] = maximum;
        return points;
    }
    return ExceedancePoints(n, zeroStart, minimum, maximum);
}

TDistribution CalculateDistribution(const std::vector<double>& values, const std::vector<double>& dates,
                                    const TDistributionSettings& settings, const QString& title, TColor seriesColour,
                                    const TEnsoPhaseAt& phaseAt)
{
    TDistribution d;
    bool any = false;
    double smallestPositive = std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (IsMissing(v))
            continue;
        // The first value present seeds both extremes; starting from the default 0 would give an
        // all-positive series a minimum of 0. With no value at all both stay 0, and so does every
        // point.
        d.maximum = any ? std::max(d.maximum, v) : v;
        d.minimum = any ? std::min(d.minimum, v) : v;
        if (v > 0)
            smallestPositive = std::min(smallestPositive, v);
        any = true;
    }
    const int n = std::max(1, settings.intervals);
    d.intervalWidth = settings.zeroStart ? d.maximum / n : (d.maximum - d.minimum) / n;
    const std::vector<double> points =
        DistributionPoints(settings.calcType, n, settings.zeroStart, d.minimum, d.maximum, smallestPositive);
    const auto percentAt = settings.calcType == pctPercentiles ? &PercentAtOrBelow : &PercentExceeding;

    // An empty phase function counts as no split, so it is never called.
    const bool strata = settings.groupByEnso && phaseAt;
    // All strata share the same points, so their curves can be compared value by value, but each
    // percentage is relative to the stratum's own count. A stratum with one value therefore gives
    // 0 throughout.
    for (int stratum = 0; stratum <= (strata ? 3 : 0); ++stratum) {
        std::vector<double> taken;
        for (size_t k = 0; k < values.size(); ++k) {
            if (IsMissing(values[k]))
                continue;
            // A date in phase 0 counts for all years only, as does a value that has no date.
            if (stratum != 0 && (k >= dates.size() || phaseAt(dates[k]) != stratum))
                continue;
            taken.push_back(values[k]);
        }
        TExceedanceCurve curve;
        const TStratumStyle& style = kStrata[stratum];
        curve.stratum = stratum;
        curve.title = title + QString::fromUtf8(style.suffix);
        curve.colour = stratum == 0 && !strata ? seriesColour : style.colour;
        curve.penWidth = style.penWidth;
        curve.count = static_cast<int>(taken.size());
        curve.values = points;
        curve.percents.reserve(points.size());
        for (double x : points)
            curve.percents.push_back(percentAt(taken, x));
        d.curves.push_back(std::move(curve));
    }
    return d;
}

void ConfigureProbabilityAxes(TWndOutputSeriesGroup& group, int axisType, bool zeroStart)
{
    const bool onX = ValuesOnHorizontalAxis(axisType);
    const bool logarithmic = axisType == patValuesOnLogX || axisType == patValuesOnLogY;
    // Both flags are written each time, so a change of axis type also switches off the logarithm
    // on the other axis.
    group.SetLogarithmicX(axisType == patValuesOnLogX);
    group.SetLogarithmicY(axisType == patValuesOnLogY);
    // A logarithmic axis has no place for 0, so a zero start becomes 1.
    const double start = logarithmic ? 1 : 0;
    if (onX) {
        group.SetYMaximum(100);
        group.SetYMinimum(0);
        group.SetAutoXMaximum(true);
        if (zeroStart)
            group.SetXMinimum(start);
        else
            group.SetAutoXMinimum(true);
    } else {
        group.SetXMaximum(100);
        group.SetXMinimum(0);
        group.SetAutoYMaximum(true);
        if (zeroStart)
            group.SetYMinimum(start);
        else
            group.SetAutoYMinimum(true);
    }
}

std::optional<double> ReadPercentAt(const TExceedanceCurve& curve, double v, int axisType)
{
    const std::vector<double>& s = curve.values;
    const std::vector<double>& r = curve.percents;
    const size_t n = std::min(s.size(), r.size());
    if (n == 0)
        return std::nullopt;
    const bool logarithmic = axisType == patValuesOnLogX || axisType == patValuesOnLogY;
    if (logarithmic && !(v > 0))
        return std::nullopt;
    size_t i = 0;
    // Finds the first point at or above v.
    while (i < n && !(v <= s[i]))
        ++i;
    if (i == n)
        return r[n - 1]; // above the largest point
    const size_t lo = i;
    // `lo` is the neighbour with the larger value and `hi` the one below it. The formula works in
    // either direction, and its divisor is not 0 because s[hi] < v < s[lo]. With 10 at 80 % and 20
    // at 40 %, v = 15 gives 40 + 40 * (-5) / (-10) = 60.
    const size_t hi = (i == 0 || s[i] == v) ? lo : i - 1;
    if (lo == hi)
        return r[lo];
    if (!logarithmic)
        return r[lo] + (r[hi] - r[lo]) * (v - s[lo]) / (s[hi] - s[lo]);
    // A zero start or a negative minimum puts such a point first; there is no logarithm to
    // interpolate from, so the stretch up to the next point has no reading.
    if (!(s[lo] > 0) || !(s[hi] > 0))
        return std::nullopt;
    return r[lo] + (r[hi] - r[lo]) * (std::log10(v) - std::log10(s[lo])) / (std::log10(s[hi]) - std::log10(s[lo]));
}

QString ProbabilityHeaderLine(int periodType)
{
    if (periodType < 0 || periodType > 6)
        return {};
    return QStringLiteral("Probability Distribution (%1 Format)").arg(QString::fromUtf8(kPeriodNames[periodType]));
}

} // namespace qy
