/*
 * Turns calendar dates into day numbers and back, looks dates up in a series and resets the vector
 * registers. Both conversions count in 400-year cycles of 146097 days that start on 1 March, so
 * the leap day is the last day of a counted year and the month lengths fit one integer formula.
 * CivilToDate does not test its input, so IsValidCivilDate belongs before it for dates that may
 * not exist.
 */
#include "EngineTools.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qy {

#if defined(__x86_64__) || defined(__i386__)
namespace {
// The attribute lets this one function use the AVX instruction in a build for plainer processors;
// it must stay behind the hasAvx test.
__attribute__((target("avx"))) void ZeroUpperHalves()
{
    _mm256_zeroupper();
}
} // namespace

void ClearUpperVectorState()
{
    // The instruction exists only where the processor (and the system) has
    // AVX; asked once.
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx)
        ZeroUpperHalves();
}
#else
void ClearUpperVectorState()
{
}
#endif

int IndexOfDate(double date, const std::vector<double>& dates)
{
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (dates[i] == date)
            return static_cast<int>(i);
    return -1;
}

int IndexOfDateFrom(double date, const std::vector<double>& dates, int start)
{
    const int n = static_cast<int>(dates.size());
    // A start of -1, this function's own answer for no match, searches from the first date, so a
    // caller may pass the last result back.
    if (start < 0)
        start = 0;
    for (int i = start; i < n; ++i)
        if (dates[i] == date)
            return i;
    for (int i = 0; i < start && i < n; ++i)
        if (dates[i] == date)
            return i;
    return -1;
}

namespace {
bool Leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Days from 1 January 1970 of a civil date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as months 10 and 11 of the year before. For 1 January 1900, y is
    // 1899, yoe 299 and doy 306, which gives -25567 here and day 2 from CivilToDate.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// 30/12/1899 is 25569 days before 1 January 1970.
constexpr long long kUnixOffset = 25569;
} // namespace

bool IsValidCivilDate(int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const int dim = (month == 2 && Leap(year)) ? 29 : kDays[month - 1];
    return day <= dim;
}

double CivilToDate(int year, int month, int day)
{
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kUnixOffset);
}

void DateToCivil(double date, int& year, int& month, int& day)
{
    long long z = static_cast<long long>(std::floor(date)) - kUnixOffset + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months 10 and 11 of the counted year are January and February, which belong to the next
    // civil year.
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

int DayOfYear(double date)
{
    int y, m, d;
    DateToCivil(date, y, m, d);
    return static_cast<int>(std::floor(date) - CivilToDate(y, 1, 1)) + 1;
}

} // namespace qy
