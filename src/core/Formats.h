#pragma once
// Locale-independent text forms shared by every file the program reads or
// writes: comma text, number formats and dates.
//
// Numbers always use "." as the decimal separator and dates "dd/mm/yyyy",
// whatever the user's locale.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qy {

// The missing-value code used everywhere.
inline constexpr double kMissing = -32768.0;
inline bool IsMissing(double v)
{
    return v == kMissing;
}

// ---- Comma text -----------------------------------------------------------
// Items are separated by commas or blanks; double quotes group an item, and a
// doubled quote inside quotes stands for one quote. "a,,b" gives three items
// (the middle one empty); a trailing comma adds an empty item.
QStringList SplitCommaText(const QString& text);
// Joins items with commas, quoting an item that holds a blank, a control
// character, a comma or a quote. One empty item is written as "".
QString JoinCommaText(const QStringList& items);

// ---- Numbers --------------------------------------------------------------
// Fixed notation with at most `maxDecimals` decimals, trailing zeros and a
// trailing "." removed, no exponent: FormatNumber(0.123456789, 8) gives
// "0.12345679", FormatNumber(20, 8) gives "20". The patterns "0.########",
// "0.#######" and "0.#" are FormatNumber(v, 8), (v, 7) and (v, 1).
QString FormatNumber(double value, int maxDecimals);
inline QString FormatNumber8(double v)
{
    return FormatNumber(v, 8);
}
inline QString FormatNumber7(double v)
{
    return FormatNumber(v, 7);
}
inline QString FormatNumber1(double v)
{
    return FormatNumber(v, 1);
}

// Fixed notation with exactly `decimals` decimals after rounding to
// `precision` significant digits; a value with more integer digits than
// `precision` is written in the general exponent form ("1E11").
QString FormatFixedPrecision(double value, int decimals, int precision);

// The shortest general form with up to 15 significant digits: "2.5", "100",
// "1E20", "1.5E-7".
QString FormatGeneral(double value);

// Reads a real written with "." (leading and trailing blanks allowed).
std::optional<double> ParseDouble(const QString& text);
// Reads a decimal integer, or a hexadecimal one with the prefix "0x"/"0X" or "$".
std::optional<long long> ParseInteger(const QString& text);
// Reads an integer as ParseInteger does, when it fits in an int.
std::optional<int> ParseInt(const QString& text);

// ---- Dates ----------------------------------------------------------------
// Date-times are days since 30/12/1899, the time of day as the fraction.
using TDateTime = double;

bool IsLeapYear(int year);
TDateTime EncodeDate(int year, int month, int day);
// Splits the date part of a date-time into year, month and day.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
TDateTime DateToDateTime(const QDate& date);
TDateTime QDateTimeToDateTime(const QDateTime& dt);
QDate DateTimeToDate(TDateTime dt);
QDateTime DateTimeToQDateTime(TDateTime dt);

// "dd/mm/yyyy".
QString FormatDate(TDateTime dt);
// Reads "d/m/yyyy" or "dd/mm/yyyy" (also with "-" or "."); empty on failure.
std::optional<TDateTime> ParseDate(const QString& text);

} // namespace qy
