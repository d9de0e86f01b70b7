/*
 * Turns two dated series into the pairs of a scatter plot, then works out how those pairs are
 * scaled, described and found under the mouse. PairSeries merges the series: FindStartIndex moves
 * the one that begins earlier forward, CompareParts decides which side advances, and the pairs go
 * with their dates and extents into the caller's TScatterValues, from which the regression is
 * computed. The functions after it keep no state and only read what they are given, so those that
 * take a TScatterValues need PairSeries to have filled it first.
 */
#include "ScatterPairing.h"

#include "core/Formats.h"
#include "data/PeriodMath.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qy {

namespace {

// The extents start inverted, maxima at minus this and minima at plus this, so that the first pair
// replaces both ends.
constexpr double kNoExtent = 9999999;

TDateParts Parts(double date)
{
    return period::Decompose(date);
}

// The zero tests are exact, so 0.001 still passes. An unknown filter rejects every pair, which
// makes PairSeries end with undefined results.
bool Passes(int filter, double x, double y)
{
    switch (filter) {
    case sfAllPairs:
        return true;
    case sfNoZeroX:
        return x != 0;
    case sfNoZeroY:
        return y != 0;
    default:
        return false;
    }
}

// CompareDates over dates already taken apart.
int CompareParts(const TDateParts& a, const TDateParts& b, int timeStep)
{
    if (a.year != b.year)
        return a.year < b.year ? 1 : 2;
    // Units are compared from the largest down, stopping at the step's own unit: at ptMonth 3 May
    // and 28 May of one year give 0, while 28 May against 1 June gives 1.
    if (timeStep == ptYear)
        return 0;
    if (a.month != b.month)
        return a.month < b.month ? 1 : 2;
    if (timeStep == ptMonth)
        return 0;
    if (a.day != b.day)
        return a.day < b.day ? 1 : 2;
    // On one calendar day a finer step answers 2 rather than 0, so the merge advances Y and still
    // comes to its end, without forming a pair.
    return timeStep == ptDay ? 0 : 2;
}

} // namespace

int CompareDates(double xDate, double yDate, int timeStep)
{
    return CompareParts(Parts(xDate), Parts(yDate), timeStep);
}

// Expects ascending dates. A 0 for "no match" does not spoil the pairing: the merge passes over
// unmatched entries itself and merely takes more steps.
int FindStartIndex(const std::vector<double>& dates, double target, int timeStep)
{
    const bool byUnit = timeStep == ptMonth || timeStep == ptYear;
    // All dates of one month share its month end, and likewise for years, so comparing unit ends
    // tests the period without looking at year and month separately.
    const double comparison = byUnit ? period::EndOfUnit(target, timeStep) : target;
    for (size_t i = 0; i < dates.size(); ++i) {
        if (dates[i] < target)
            continue;
        if (timeStep == ptDay) {
            if (std::floor(dates[i]) == std::floor(target))
                return static_cast<int>(i);
        } else if (byUnit) {
            if (period::EndOfUnit(dates[i], timeStep) == comparison)
                return static_cast<int>(i);
        } else {
            // Steps back one entry, but not below the first: with dates 1.0, 1.25, 1.5 and target
            // 1.3 the first entry not before it is index 2, so the result is 1.
            return std::max(0, static_cast<int>(i) - 1);
        }
    }
    return 0;
}

TPairingResult PairSeries(const TPairingSeries& x, const TPairingSeries& y, int dataFilter, TScatterValues& values,
                          TScatterFit& fit)
{
    TPairingResult result;
    // Cleared before the first possible return, so that pairs from an earlier call cannot survive
    // a failed one.
    values.Clear();
    values.ClearDates();
    // The result is captured by reference and returned as filled so far: a failure after the
    // overlap check still reports `formed` as true, with `fitted` false.
    auto undefined = [&] {
        TScatterRegression::SetUndefined(values);
        return result;
    };
    if (x.periodType != y.periodType)
        return undefined();
    result.timeStep = x.periodType;
    if (!x.dates || !x.values || !y.dates || !y.values || x.dates->empty() || y.dates->empty())
        return undefined();
    const std::vector<double>& xd = *x.dates;
    const std::vector<double>& yd = *y.dates;
    const int step = result.timeStep;

    size_t xi = 0, yi = 0;
    double start = 0;
    // The overlap begins at the later of the two first dates; only the other series has entries to
    // skip, so the one that begins later stays at index 0.
    if (xd.front() > yd.front()) {
        start = xd.front();
        yi = static_cast<size_t>(FindStartIndex(yd, start, step));
    } else {
        start = yd.front();
        xi = static_cast<size_t>(FindStartIndex(xd, start, step));
    }
    // The overlap ends at the earlier last date. The comparison is strict, so series that share
    // just one date, say X ending at 100 and Y beginning at 100, are not paired.
    const double end = std::min(xd.back(), yd.back());
    if (!(start < end))
        return undefined();
    result.formed = true;

    double maxX = -kNoExtent, minX = kNoExtent, maxY = -kNoExtent, minY = kNoExtent;
    // Dates and values may differ in length; the shorter list bounds the index into both.
    const size_t xn = std::min(xd.size(), x.values->size());
    const size_t yn = std::min(yd.size(), y.values->size());
    // Two series on the same dates (two outputs of one run) pair entry by
    // entry at the steps that pair at all; no date need be taken apart.
    const bool sameDates = (step == ptDay || step == ptMonth || step == ptYear) && xd == yd;
    // Otherwise each date is taken apart once, when the merge reaches it.
    TDateParts xParts, yParts;
    // The index whose parts are cached. SIZE_MAX matches no entry, so the first comparison fills
    // both caches; after that only the side that advanced is taken apart again.
    size_t xPartsOf = SIZE_MAX, yPartsOf = SIZE_MAX;
    auto compare = [&] {
        if (sameDates)
            return 0;
        if (xPartsOf != xi) {
            xParts = Parts(xd[xi]);
            xPartsOf = xi;
        }
        if (yPartsOf != yi) {
            yParts = Parts(yd[yi]);
            yPartsOf = yi;
        }
        return CompareParts(xParts, yParts, step);
    };
    // With daily X dates 3, 5 and Y dates 3, 4, 5, the 3s pair, then 5 against 4 advances Y alone,
    // and then the 5s pair. A pair rejected for a missing value or by the filter still advances
    // both sides.
    while (xi < xn && yi < yn) {
        switch (compare()) {
        case 0: {
            const double xv = (*x.values)[xi], yv = (*y.values)[yi];
            if (xv != x.missing && yv != y.missing && Passes(dataFilter, xv, yv)) {
                values.AddPair(xv, yv);
                // Added together with the pair so that date i belongs to pair i, as the hover
                // label looks both up by one index.
                values.AddDate(xd[xi]);
                maxX = std::max(maxX, xv);
                minX = std::min(minX, xv);
                maxY = std::max(maxY, yv);
                minY = std::min(minY, yv);
            }
            ++xi;
            ++yi;
            break;
        }
        case 1:
            ++xi;
            break;
        default:
            ++yi;
            break;
        }
    }
    values.SetMaxX(maxX);
    values.SetMaxY(maxY);
    values.SetMinX(minX);
    values.SetMinY(minY);
    // With equal X values there is no spread to fit a line over. The extents set just above do not
    // count in this case, as the results are reset to undefined.
    if (values.GetCount() == 0 || maxX == minX)
        return undefined();
    // The equation text is built from the fit, so it has to follow the calculation; it is built
    // whether or not `fitted` came out true.
    result.fitted = TScatterRegression::CalculateRegression(values, fit);
    TScatterRegression::BuildEquationText(values, fit);
    return result;
}

QString ScatterTitle(const QString& xDefinition, const QString& xName, const QString& yDefinition,
                     const QString& yName)
{
    if (xDefinition == yDefinition)
        return xDefinition + QLatin1Char(' ') + xName + QStringLiteral(" vs ") + yName;
    return xName + QLatin1Char('(') + xDefinition + QStringLiteral(") vs ") + yName + QLatin1Char('(') +
           yDefinition + QLatin1Char(')');
}

void ScatterAxisRange(const std::vector<const TScatterValues*>& plots, bool horizontal, bool lockAtZero,
                      bool equalise, double& maximum, double& minimum)
{
    if (plots.empty())
        return;
    double lo = 99999999, hi = -99999999;
    // A null or empty plot adds 0 to both ends: together with a plot spanning 5 to 20 the range
    // becomes 0 to 20.
    for (const TScatterValues* v : plots) {
        double low = 0, high = 0;
        if (v && v->GetCount() > 0) {
            const double ownMin = horizontal ? v->GetMinX() : v->GetMinY();
            const double ownMax = horizontal ? v->GetMaxX() : v->GetMaxY();
            // The lock takes precedence over equalising for the lower end and sets it to 0 even
            // when the data are negative. Equalising alone makes X 2..10 and Y 5..30 give 2..30 on
            // both axes.
            low = lockAtZero ? 0 : equalise ? std::min(v->GetMinX(), v->GetMinY()) : ownMin;
            high = equalise ? std::max(v->GetMaxX(), v->GetMaxY()) : ownMax;
        }
        lo = std::min(lo, low);
        hi = std::max(hi, high);
    }
    minimum = lo;
    maximum = hi;
}

QStringList ScatterStatisticsLines(const TScatterValues& values, const TScatterStatisticsShown& shown)
{
    QStringList lines;
    if (shown.equation)
        lines << values.GetEquationText();
    if (shown.r)
        lines << values.GetRText();
    if (shown.rSquared)
        lines << values.GetRSquaredText();
    if (shown.rmse)
        lines << values.GetRMSEText();
    if (shown.sse)
        lines << values.GetSSEText();
    return lines;
}

TStatisticsBox FitStatisticsBox(const QStringList& lines, const TPixelRect& plot, int startFontSize,
                                const ITextMeasure& measure)
{
    TStatisticsBox b;
    const int m = static_cast<int>(std::trunc(plot.Width() * 0.02));
    const int top = plot.top + m / 2;
    const int n = static_cast<int>(lines.size());
    int size = startFontSize, width = 0, h = 0, right = 0, bottom = 0, left = 0;
    // The size drops before the first measurement, so a start of 10 tries 9 first. Size 3 is the
    // last one tried and is kept even if the box does not fit.
    do {
        --size;
        width = 0;
        for (const QString& line : lines)
            width = std::max(width, measure.TextWidth(line, size));
        h = measure.TextHeight(QStringLiteral("T"), size);
        right = plot.right - m;
        // The fit test reserves one line more than the box gets. With top 14, m 8, five lines and
        // h 12 it needs 94, while the box ends at 82.
        bottom = top + (n + 1) * h + m;
        left = right - width - 6 * m;
    } while (size >= 4 && (bottom > plot.bottom || left < plot.left));
    if (n == 0)
        return b;
    b.drawn = true;
    b.fontSize = size;
    b.lineHeight = h;
    b.box = {left, top, right, top + n * h + m};
    b.firstLineTop = top + m / 2;
    return b;
}

QString ScatterHoverDate(double date, int timeStep)
{
    // The C locale below keeps month names in English whatever the user's locale is.
    const QDateTime t = DateTimeToQDateTime(date);
    switch (timeStep) {
    case ptDay:
        return FormatDate(date);
    case ptMonth:
        return QLocale::c().toString(t, QStringLiteral("MMM yyyy"));
    case ptYear:
        return QLocale::c().toString(t, QStringLiteral("yyyy"));
    default:
        return {};
    }
}

QString ScatterHoverValues(double x, double y)
{
    return FormatNumber(x, 3) + QStringLiteral(" , ") + FormatNumber(y, 3);
}

// Returns indices into `values`, not coordinates, so callers can look up X, Y and date of the same
// pair.
std::vector<int> PairsInView(const TScatterValues& values, const TChartAxis& horizontal, const TChartAxis& vertical)
{
    std::vector<int> pairs;
    for (int i = 0; i < values.GetCount(); ++i) {
        const double x = values.GetX(i), y = values.GetY(i);
        if (x >= horizontal.minimum && x <= horizontal.maximum && y >= vertical.minimum && y <= vertical.maximum)
            pairs.push_back(i);
    }
    return pairs;
}

std::vector<int> PairsUnderMouse(const TScatterValues& values, const TChartAxis& horizontal,
                                 const TChartAxis& vertical, const TPixelRect& plot, int mouseX, int mouseY)
{
    // The reach is tested per direction, giving a square around the mouse, and on unrounded
    // pixels: a pair at 100.4 is reached from 104 but not from 105.
    constexpr double kReach = 4;
    std::vector<int> pairs;
    for (int i : PairsInView(values, horizontal, vertical)) {
        const double px = horizontal.ValueToPixel(values.GetX(i), plot);
        const double py = vertical.ValueToPixel(values.GetY(i), plot);
        if (std::fabs(px - mouseX) <= kReach && std::fabs(py - mouseY) <= kReach)
            pairs.push_back(i);
    }
    return pairs;
}

QStringList ScatterHeaderLines(int dataFilter)
{
    QStringList lines{QStringLiteral("Regression analyses")};
    if (dataFilter == sfNoZeroX)
        lines << QStringLiteral("Data is filtered: points removed when X-value is 0");
    else if (dataFilter == sfNoZeroY)
        lines << QStringLiteral("Data is filtered: points removed when Y-value is 0");
    return lines;
}

} // namespace qy
