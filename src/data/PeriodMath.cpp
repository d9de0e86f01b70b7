/*
 * Turns calendar dates into serial day numbers and back, and steps, measures and rounds such
 * values by period. A value is a double: whole days counted from 30 December 1899, with the time
 * of day as the fraction. DaysFromCivil and CivilFromDays do the calendar arithmetic on days
 * counted from 1 January 1970, and kUnixToSerial moves between the two counts. The month and year
 * cases split a value with SerialDay, work on year, month and day, and build a new day number from
 * them.
 */
#include "PeriodMath.h"

#include <cstdint>

namespace qy::period {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr long long kUnixToSerial = 25569; // day number of 1 January 1970

// Counts days in 400-year eras of 146097 days, with years that start in March. For 1 January 1970
// the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468
// gives 0.
long long DaysFromCivil(long long y, int m, int d)
{
    // January and February count with the year before, which puts the leap day at the end of the
    // shifted year, where it moves no other month.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is lowered by 399 first to land in the
    // era below.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before it: 0, 31, 61, 92 and so
    // on.
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. The last term serves only the final day
    // of an era: for doe 146096 it gives 145999 / 365 = 399, where 146000 would give year 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int MonthLength(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The answer 0 makes IsValidDate refuse the month and keeps the table index in range.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return kDays[month - 1];
}

// Day number (serial) of the date part of a date-time.
long long SerialDay(double dateTime)
{
    // Truncates rather than floors because Compose subtracts the time on negative days: -1.25 is
    // 06:00 on day -1, not a time on day -2.
    return static_cast<long long>(std::trunc(dateTime));
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= MonthLength(year, month);
}

// Does not check its input: a day past the month's end runs on, so 31 June gets the number of 1
// July.
double DayNumber(int year, int month, int day)
{
    return static_cast<double>(DaysFromCivil(year, month, day) + kUnixToSerial);
}

// An impossible month, or a year outside 1 to 9999, leaves both the length and the first day
// number at 0.
void TMonthDayNumbers::Take(int year, int month)
{
    m_year = year;
    m_month = month;
    // The days of a month follow its first: DaysFromCivil grows by one a day.
    m_length = IsValidDate(year, month, 1) ? MonthLength(year, month) : 0;
    m_first = m_length ? DaysFromCivil(year, month, 1) + kUnixToSerial : 0;
}

double Compose(const TDateParts& p)
{
    const double date = DayNumber(p.year, p.month, p.day);
    const double time = (((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.msec) / kMsPerDay;
    return date < 0 ? date - time : date + time;
}

TDateParts Decompose(double dateTime)
{
    TDateParts p;
    long long serial = SerialDay(dateTime);
    long long ms =
        static_cast<long long>(std::llround(std::fabs(dateTime - static_cast<double>(serial)) * kMsPerDay));
    // Rounding to whole milliseconds can reach a full day: 0.999999999999 of a day rounds to
    // 86400000 ms, which would otherwise read as hour 24.
    if (ms >= static_cast<long long>(kMsPerDay)) {
        ms -= static_cast<long long>(kMsPerDay);
        serial += dateTime < 0 ? -1 : 1;
    }
    CivilFromDays(serial - kUnixToSerial, p.year, p.month, p.day);
    p.msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    p.second = static_cast<int>(ms % 60);
    ms /= 60;
    p.minute = static_cast<int>(ms % 60);
    p.hour = static_cast<int>(ms / 60);
    return p;
}

double Advance(double dateTime, long long n, int periodType)
{
    switch (periodType) {
    case ptSecond:
        return dateTime + static_cast<double>(n) / 86400.0;
    case ptMinute:
        return dateTime + static_cast<double>(n) / 1440.0;
    case ptHour:
        return dateTime + static_cast<double>(n) / 24.0;
    case ptDay:
        return dateTime + static_cast<double>(n);
    case ptWeek:
        return dateTime + 7.0 * static_cast<double>(n);
    case ptMonth:
    case ptYear: {
        const long long months = periodType == ptYear ? 12 * n : n;
        // A step of 0 returns the value untouched, without a trip through the calendar.
        if (months == 0)
            return dateTime;
        const long long serial = SerialDay(dateTime);
        const double time = dateTime - static_cast<double>(serial); // keeps its sign
        int y, m, d;
        CivilFromDays(serial - kUnixToSerial, y, m, d);
        // Months are counted from 0 in one running total, so year changes need no special case. 31
        // January 2023 plus 1 month gives 24277, hence year 2023 and month 2.
        long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
        // Rounds down for negative totals too, which keeps the month within 1 to 12: -1 gives year
        // -1, month 12.
        long long ny = total >= 0 ? total / 12 : (total - 11) / 12;
        const int nm = static_cast<int>(total - ny * 12) + 1;
        // The day is cut to the length of the new month, so 31 January 2023 becomes 28 February.
        // The cut is not undone by later steps: one more month gives 28 March, while 2 months in
        // one step give 31 March.
        const int nd = d < MonthLength(static_cast<int>(ny), nm) ? d : MonthLength(static_cast<int>(ny), nm);
        return static_cast<double>(DaysFromCivil(ny, nm, nd) + kUnixToSerial) + time;
    }
    default:
        return dateTime;
    }
}

// The distance has no sign and may be fractional. Months and years use average lengths, so 1
// January to 1 February is about 1.02 months, and a year of 365 days comes out just under 1.
double Span(double a, double b, int periodType)
{
    const double days = std::fabs(a - b);
    switch (periodType) {
    case ptSecond:
        return days * 86400.0;
    case ptMinute:
        return days * 1440.0;
    case ptHour:
        return days * 24.0;
    case ptDay:
        return days;
    case ptWeek:
        return days / 7.0;
    case ptMonth:
        return days / 30.4375;
    case ptYear:
        return days / 365.25;
    default:
        return days;
    }
}

int UnitOf(double dateTime, int periodType)
{
    const TDateParts p = Decompose(dateTime);
    switch (periodType) {
    case ptSecond:
        return p.second;
    case ptMinute:
        return p.minute;
    case ptHour:
        return p.hour;
    case ptDay:
        return p.day;
    case ptWeek: {
        // ISO 8601: the week holding the Thursday of the date's week.
        const long long z = DaysFromCivil(p.year, p.month, p.day);
        // Day 0, 1 January 1970, was a Thursday, hence the 3. The second remainder keeps days
        // before 1970 within 0 to 6.
        const long long weekday = ((z + 3) % 7 + 7) % 7; // 0 = Monday
        const long long thursday = z - weekday + 3;
        int ty, tm, td;
        CivilFromDays(thursday, ty, tm, td);
        // The year is the Thursday's, not the date's. Friday 1 January 2021 has its Thursday on 31
        // December 2020, 365 days after that year began, so it is in week 53.
        return static_cast<int>((thursday - DaysFromCivil(ty, 1, 1)) / 7 + 1);
    }
    case ptMonth:
        return p.month;
    case ptYear:
        return p.year;
    default:
        return 0;
    }
}

// Works on its own copy of the parts. Seconds, weeks and unknown types widen nothing but the
// milliseconds.
double EndOfStep(TDateParts p, int periodType)
{
    switch (periodType) {
    case ptMinute:
        p.second = 59;
        break;
    case ptHour:
        p.minute = 59;
        p.second = 59;
        break;
    case ptDay:
        p.hour = 23;
        p.minute = 59;
        p.second = 59;
        break;
    case ptMonth:
        p.day = MonthLength(p.year, p.month);
        p.hour = 23;
        p.minute = 59;
        p.second = 59;
        break;
    case ptYear:
        p.month = 12;
        p.day = 31;
        p.hour = 23;
        p.minute = 59;
        p.second = 59;
        break;
    default:
        break;
    }
    if (!IsValidDate(p.year, p.month, p.day)) {
        // Clamp an impossible day (31 June from a start timing) to its month.
        if (p.month < 1)
            p.month = 1;
        // The month is settled before the day, since MonthLength answers 0 for a month out of
        // range and would pull the day down to 0.
        if (p.month > 12)
            p.month = 12;
        if (p.day < 1)
            p.day = 1;
        if (p.day > MonthLength(p.year, p.month))
            p.day = MonthLength(p.year, p.month);
    }
    p.msec = 999;
    return Compose(p);
}

// Weeks start on Monday. Period types shorter than a day return the value unchanged, as they do in
// EndOfUnit.
double StartOfUnit(double dateTime, int periodType)
{
    const long long serial = SerialDay(dateTime);
    switch (periodType) {
    case ptDay:
        return static_cast<double>(serial);
    case ptWeek: {
        const long long z = serial - kUnixToSerial;
        const long long weekday = ((z + 3) % 7 + 7) % 7;
        return static_cast<double>(serial - weekday);
    }
    case ptMonth: {
        int y, m, d;
        CivilFromDays(serial - kUnixToSerial, y, m, d);
        return DayNumber(y, m, 1);
    }
    case ptYear: {
        int y, m, d;
        CivilFromDays(serial - kUnixToSerial, y, m, d);
        return DayNumber(y, 1, 1);
    }
    default:
        return dateTime;
    }
}

double EndOfUnit(double dateTime, int periodType)
{
    // The last millisecond of a day, 23:59:59.999, as a fraction; a full 1.0 would already be the
    // next day.
    const double endOfDay = 86399999.0 / kMsPerDay;
    const long long serial = SerialDay(dateTime);
    switch (periodType) {
    case ptDay:
        return static_cast<double>(serial) + endOfDay;
    case ptWeek:
        return StartOfUnit(dateTime, ptWeek) + 6.0 + endOfDay;
    case ptMonth: {
        int y, m, d;
        CivilFromDays(serial - kUnixToSerial, y, m, d);
        return DayNumber(y, m, MonthLength(y, m)) + endOfDay;
    }
    case ptYear: {
        int y, m, d;
        CivilFromDays(serial - kUnixToSerial, y, m, d);
        return DayNumber(y, 12, 31) + endOfDay;
    }
    default:
        return dateTime;
    }
}

} // namespace qy::period
