#pragma once
// The rules of the day-table editors (cover, nitrate, crop factor) that need
// no window: the dates of day numbers, the computed total cover, splitting a
// table pasted from a spreadsheet and checking it line by line, the text a
// copy puts on the clipboard, the monthly rows of an empty nitrate data set,
// and the rounding of the values written back.
//
// Day numbers count from 1 January of a year that is not a leap year (2001).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qy {

// Which pasted lines an editor takes.
enum class TPasteRule
{
    ExactlySix, // cover: Day/Month, Day No, Green, Residue, Total, Root Depth
    AtLeastFive, // nitrate: Day/Month, Julian, Day, Month, value (more are dropped)
    Any          // crop factor
};

// "dd/MMM" of day `day` (1 is 01/Jan); empty for a day below 1.
QString DayMonthText(int day);
// The day of the year (2001) of a day and month; none when they make no date.
std::optional<int> DayOfYear(int day, int month);
// Green and residue cover combined: G + R - G x R / 100.
double TotalCover(double green, double residue);
// A value as the editors show it: at most three decimals ("0.###").
QString CoverText(double value);
// The value a table keeps: rounded to single precision.
double ToSingle(double value);

// The lines of a pasted text (split at CR, LF or both; empty lines dropped).
QStringList SplitPastedLines(const QString& text);
// The fields of one line: blanks and control characters before a field are
// skipped; a field that starts with '"' runs to the closing quote, a doubled
// quote standing for one; any other field ends at a tab, blank or control
// character. Empty fields are not kept.
QStringList SplitPastedFields(const QString& line);
// True when the line is a heading: its second field is missing or not a whole number.
bool IsHeadingLine(const QStringList& fields);

// The outcome of a paste: the rows to put in the grid from row 1 (each the
// fields of one line, column 0 first), or the line that failed, counted
// from 1 in the pasted text, with the reason. A failed paste changes nothing.
struct TPasteResult
{
    std::vector<QStringList> rows;
    int failedLine = 0; // 0: none; -1: the text holds no line
    QString error;
    bool Ok() const { return failedLine == 0; }
};
// Splits and checks a pasted table for a grid of `columns` columns: a heading
// first line is skipped; every other line must hold the fields the rule asks
// for, and every field after the first must read as a number ('.' decimals).
// An empty text fails with "Sorry...Clipboard is empty!!".
TPasteResult ParseCurvePaste(const QString& text, TPasteRule rule, int columns);

// The clipboard text of a grid: every row whose key cells (column indices)
// are all non-empty, its cells joined by tabs; a cell holding a blank, a
// control character or a double quote is quoted, inner quotes doubled; each
// line ends with CR LF.
QString CopyTableText(const std::vector<QStringList>& rows, const std::vector<int>& keyColumns);

// The rows of the nitrate editor's "Empty dataset (monthly values x N yr)":
// 12 x N rows, the first of each month: Day/Month, Julian, Day (1), Month,
// and an empty value.
std::vector<QStringList> MonthlyNitrateRows(int years);

} // namespace qy
