#pragma once
// Probability-of-exceedance curves: for values spread evenly over the range
// of a series (at the chosen time step), the share of the series' values
// that are equal or greater, optionally per ENSO phase of the values' dates;
// and what the probability view derives from them (axes of a curve's group,
// the read-out under the pointer, the header line).

#include "charts/SeriesGroup.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qy {

// Which axis carries the values; the other carries the percentages.
enum TProbabilityAxisType : int
{
    patValuesOnX = 0,
    patValuesOnY = 1,
    patValuesOnLogX = 2,
    patValuesOnLogY = 3
};

inline bool ValuesOnHorizontalAxis(int axisType)
{
    return axisType == patValuesOnX || axisType == patValuesOnLogX;
}

// ENSO phase of a date: 1 El Nino, 2 La Nina, 3 neutral, 0 outside the table.
using TEnsoPhaseAt = std::function<int(double date)>;

struct TExceedanceCurve
{
    int stratum = 0; // 0 all years, 1 El Nino, 2 La Nina, 3 neutral
    QString title;
    TColor colour = 0;
    int penWidth = 1;
    int count = 0;                // the series' values the curve counts
    std::vector<double> values;   // the points' values
    std::vector<double> percents; // their percentages of exceedance

    // The chart series of the curve: (value, percent) pairs, or (percent,
    // value) when the values are on the vertical axis.
    void FillSeries(TChartSeries& series, int axisType) const;
};

struct TDistribution
{
    double minimum = 0;
    double maximum = 0;
    double intervalWidth = 0;
    std::vector<TExceedanceCurve> curves; // all years first, then the three phases
};

// How the points of a curve are spread over the range of the values and
// what their percentages count.
enum TProbabilityCalcType : int
{
    pctEqualSpacing = 0,   // exceedance at equally spaced values
    pctLogSpacing = 1,     // exceedance at values equally spaced in the logarithm
    pctArcsineSpacing = 2, // exceedance at values crowded towards both ends
    pctPercentiles = 3     // percentile levels (values at or below) at equally spaced values
};

struct TDistributionSettings
{
    int intervals = 10; // 4 to 100
    bool zeroStart = false;
    bool groupByEnso = false;
    int axisType = patValuesOnX;
    int calcType = pctEqualSpacing; // another number counts as equal spacing
};

// 0 for no values; else 100 c / n with c the values at or above x, except
// that a single value gives 0.
double PercentExceeding(const std::vector<double>& values, double x);

// 0 for no values; else 100 c / n with c the values at or below x, except
// that a single value gives 0.
double PercentAtOrBelow(const std::vector<double>& values, double x);

// The N + 1 point values: the first (0 with zero start, else the minimum),
// then one interval width more each, and the maximum exactly.
std::vector<double> ExceedancePoints(int intervals, bool zeroStart, double minimum, double maximum);

// The N + 1 point values of a calculation type, from the first (as above)
// to the maximum exactly. Log spacing: equal steps of the logarithm; a first
// value at or below 0 stays the first point and the steps run from
// `smallestPositive` (the smallest value above 0); with no positive range it
// falls back to equal spacing. Arcsine spacing: first + (maximum - first)
// sin^2(j pi / 2N), close together near both ends. Percentiles: equal spacing.
std::vector<double> DistributionPoints(int calcType, int intervals, bool zeroStart, double minimum, double maximum,
                                       double smallestPositive);

// The curves of one series: its values and dates at one time step (entry k
// of both belonging to one period; -32768 is missing). With `groupByEnso`
// and a phase table, the all-years curve is black and three phase curves
// follow; otherwise the one curve takes the series' colour. The points and
// what their percentages count follow the settings' calculation type.
TDistribution CalculateDistribution(const std::vector<double>& values, const std::vector<double>& dates,
                                    const TDistributionSettings& settings, const QString& title, TColor seriesColour,
                                    const TEnsoPhaseAt& phaseAt);

// The axes of a curve's group: the percent axis fixed at 0..100, the value
// axis automatic (starting at 0, or at 1 when logarithmic, with zero start).
void ConfigureProbabilityAxes(TWndOutputSeriesGroup& group, int axisType, bool zeroStart);

// The percentage a curve gives for value v: the point's own percentage at
// a point, linear interpolation between neighbours (in the logarithm on a
// logarithmic value axis), the first point's below the curve and the last
// point's above it. None for an empty curve, and on a logarithmic axis for
// a value or neighbour that is not positive.
std::optional<double> ReadPercentAt(const TExceedanceCurve& curve, double v, int axisType);

// "Probability Distribution (Daily Format)" and so on; empty for another type.
QString ProbabilityHeaderLine(int periodType);
// The title of the percent axis of a curve's chart.
inline QString ProbabilityPercentAxisTitle(int calcType = pctEqualSpacing)
{
    return calcType == pctPercentiles ? QStringLiteral("Percentile Level (%)")
                                      : QStringLiteral("Probability of Exceedence (%)");
}

} // namespace qy
