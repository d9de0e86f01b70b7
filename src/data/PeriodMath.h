#pragma once
// Calendar arithmetic on date-times (days since 30/12/1899, the time of day as
// the fraction) for the period types of the data definitions:
// 0 second, 1 minute, 2 hour, 3 day, 4 week, 5 month, 6 year.
//
// Plain C++ with no allocation: the aggregation walks call these once or
// twice per window. Dates follow the Gregorian calendar.

#include <cmath>
#include <optional>

namespace qy {

enum TPeriodType : int
{
    ptSecond = 0,
    ptMinute = 1,
    ptHour = 2,
    ptDay = 3,
    ptWeek = 4,
    ptMonth = 5,
    ptYear = 6
};

struct TDateParts
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

namespace period {

bool IsValidDate(int year, int month, int day);
// Day number of a calendar date (0 = 30/12/1899); the parts must form a date.
double DayNumber(int year, int month, int day);

// Day numbers of dates that mostly fall in the month of the date before, as
// the rows of a daily record do: the month's first day and length are kept,
// so a date in it costs a comparison.
class TMonthDayNumbers
{
public:
    // DayNumber of the date; none when it is not one (IsValidDate).
    std::optional<double> DayNumber(int year, int month, int day)
    {
        if (year != m_year || month != m_month)
            Take(year, month);
        if (static_cast<unsigned>(day) - 1u >= static_cast<unsigned>(m_length))
            return std::nullopt;
        return static_cast<double>(m_first + (day - 1));
    }

private:
    void Take(int year, int month);

    // Year 0 is no date's: the first date takes its month.
    int m_year = 0;
    int m_month = 0;
    long long m_first = 0; // the day number of the month's first day
    int m_length = 0;      // 0 for a month of no date
};

// The date-time of the parts. The time of day is added to the day number, or
// subtracted from it when the day number is negative.
double Compose(const TDateParts& parts);
TDateParts Decompose(double dateTime);

// trunc(y + 0.5)
inline double HalfUp(double y)
{
    return std::trunc(y + 0.5);
}

// The date-time advanced by n units of a period type. Months keep the time of
// day and clamp the day to the length of the target month; years are 12
// months. Weeks are 7 days.
double Advance(double dateTime, long long n, int periodType);
// Absolute span between two date-times in units of a period type (months and
// years by their mean lengths 30.4375 and 365.25 days).
double Span(double a, double b, int periodType);
// The unit of a date for a period type: its second of the minute, minute of
// the hour, hour of the day, day of the month, ISO week of the year, month of
// the year or year.
int UnitOf(double dateTime, int periodType);
// The last millisecond of the step of the given type containing the parts
// (parts finer than the type are set to their largest values). Week has no
// rule: the parts are used as they are.
double EndOfStep(TDateParts parts, int periodType);
// 00:00 of the first day of the unit containing the date-time for day, week
// (Monday), month and year; the date-time itself for finer types.
double StartOfUnit(double dateTime, int periodType);
// The end (last millisecond) of the day, week (Sunday), month or year
// containing the date-time.
double EndOfUnit(double dateTime, int periodType);

} // namespace period
} // namespace qy
