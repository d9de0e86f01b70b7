#pragma once
// Small numeric and calendar tools shared by the engine's submodels.
//
// Everything here is plain C++ so that the day loop can use it without any
// allocation or Qt type. Dates are days since 30/12/1899 (whole days for the
// simulated days).

#include "EngineFieldTypes.h"
#include "data/ScatterValues.h"

#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qy {

// The value when lower <= value <= upper; the lower bound when below; else the upper bound.
inline double Clamp(double value, double upper, double lower)
{
    if (value >= lower && value <= upper)
        return value;
    if (value < lower)
        return lower;
    return upper;
}
inline double Max(double a, double b)
{
    return a > b ? a : b;
}
inline double Min(double a, double b)
{
    return a < b ? a : b;
}
// Min(a, b) without a branch, the same value bit for bit (a < b ? a : b,
// so b when either is NaN and when they are equal). For day values whose
// order changes at random from day to day (a day's rain against a cap), where
// the compiler would otherwise branch and the processor guess wrong.
inline double MinWithoutBranch(double a, double b)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
    return Min(a, b);
#endif
}

// Leaves the upper halves of the processor's vector registers in their clean
// state. Code that used wide vector registers without clearing them after
// itself (Qt's seeded string hash, say) leaves them marked in use, and
// on some x86 processors every later switch between the engine's SSE code
// and the maths library's AVX code then costs hundreds of cycles: the
// exponentials of a day become its largest cost. Nothing is changed in any
// value the engine holds. Called before a run of days, and by the windowed
// program before each event of its main thread; a no-op on processors
// without AVX and on other architectures.
void ClearUpperVectorState();

// Index of the first date equal to `date`, -1 when none.
int IndexOfDate(double date, const std::vector<double>& dates);
// First equal date at or after `start`, else the first equal date before it; -1 when none.
int IndexOfDateFrom(double date, const std::vector<double>& dates, int start);
// The rainfall of the n days ending `offset` days before day `index` of the
// series (days before the start of the series are skipped), added from the
// latest day back. Inline: the planting and tillage rules ask every day.
inline double SumRecentRainfall(const TClimateSeries& rain, int index, int n, int offset)
{
    double total = 0.0;
    for (int j = 0; j < n; ++j) {
        const int idx = index - offset - j;
        if (idx >= 0 && static_cast<std::size_t>(idx) < rain.size())
            total += rain[static_cast<std::size_t>(idx)];
    }
    return total;
}
// Linear interpolation in an x-y table: below the first point the line from
// the origin through it (0 when the first x is 0), at or beyond the last point
// its y; a point's own x gives its y. The first segment that holds x is
// taken. Inline: the day loop looks up several tables a day, and the caller
// goes on with its own work while the division finishes.
inline double InterpolateTable(const TScatterValues* table, double x)
{
    if (!table)
        return 0.0;
    const std::size_t n = table->XValues().size();
    if (n == 0)
        return 0.0;
    const double* xs = table->XValues().data();
    const double* ys = table->YValues().data();
    if (x < xs[0]) {
        if (xs[0] == 0.0)
            return 0.0;
        return ys[0] * x / xs[0];
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (x == xs[i])
            return ys[i];
        if (x > xs[i] && x < xs[i + 1]) {
            const double dx = xs[i + 1] - xs[i];
            if (dx == 0.0)
                return 0.0;
            return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / dx;
        }
    }
    // At or beyond the last point (or on it).
    return ys[n - 1];
}

// ---- Calendar (proleptic Gregorian, day 0 = 30/12/1899) ------------------
bool IsValidCivilDate(int year, int month, int day);
// Whole-day date of year/month/day; the caller makes sure the date exists.
double CivilToDate(int year, int month, int day);
// Year, month and day of the whole day containing `date`.
void DateToCivil(double date, int& year, int& month, int& day);
// Day of the year, 1 on 1 January.
int DayOfYear(double date);

} // namespace qy
