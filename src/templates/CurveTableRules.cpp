/*
 * Turns day numbers, cover values and clipboard text into what a day-table grid shows, and checks
 * pasted text before it gets there. A paste runs through ParseCurvePaste, which numbers the lines,
 * cuts them into fields, lets IsHeadingLine judge the first one and holds the others to the column
 * rule. CopyTableText quotes by the same separator test that SplitPastedFields cuts by, so a cell
 * with blanks or quotes survives a copy and paste. The functions keep no state between calls and
 * report bad input through their return values.
 */
#include "templates/CurveTableRules.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace qy {

namespace {

const QDate kFirstDay(2001, 1, 1);

bool IsSeparator(QChar c)
{
    // Tab, CR and LF lie below 0x20. A non-breaking space (0xA0) does not separate.
    return c == QLatin1Char(' ') || c.unicode() < 0x20;
}

bool ReadsAsNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

QString DayMonthText(int day)
{
    if (day < 1)
        return {};
    // Month names in English whatever the user's locale, as the day tables are written.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day 60 is 59 days after 1 January, so it reads "01/Mar"; day 366 runs into the next year and
    // reads "01/Jan".
    const QDate date = kFirstDay.addDays(day - 1);
    return QStringLiteral("%1/%2").arg(date.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(kMonths[date.month() - 1]));
}

std::optional<int> DayOfYear(int day, int month)
{
    if (day < 1 || month < 1 || month > 12)
        return std::nullopt;
    const QDate date(2001, month, day);
    // 2001 has no 29 February, so that date gives no day; 1 March gives 59 + 1 = 60.
    if (!date.isValid())
        return std::nullopt;
    return int(kFirstDay.daysTo(date)) + 1;
}

double TotalCover(double green, double residue)
{
    // Residue counts only on the ground that green leaves open: green 40 and residue 50 give 60 x
    // 0.5 + 40 = 70.
    return (100.0 - green) * residue * 0.01 + green;
}

QString CoverText(double value)
{
    // "0.###": up to three decimals, no trailing zeros, '.' whatever the locale.
    QString text = QString::number(std::round(value * 1000.0) / 1000.0, 'f', 3);
    // The point stops the loop, so "100.000" becomes "100." and then "100", keeping its own zeros.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.0001 rounds to minus zero, which must not show a sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double ToSingle(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

QStringList SplitPastedLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

QStringList SplitPastedFields(const QString& line)
{
    QStringList fields;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && IsSeparator(line[i]))
            ++i;
        if (i >= n)
            break;
        QString field;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    // A doubled quote is tested before the closing one, or "" inside a field would
                    // end it early. A field with no closing quote runs to the end of the line.
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            while (i < n && !IsSeparator(line[i]))
                field += line[i++];
        }
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}

bool IsHeadingLine(const QStringList& fields)
{
    if (fields.size() < 2)
        return true;
    bool ok = false;
    fields[1].toInt(&ok);
    return !ok;
}

TPasteResult ParseCurvePaste(const QString& text, TPasteRule rule, int columns)
{
    TPasteResult result;
    // Line numbers count the pasted text's own lines, empty ones included.
    const QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    std::vector<std::pair<int, QStringList>> lines;
    for (int i = 0; i < all.size(); ++i)
        if (!all[i].trimmed().isEmpty())
            lines.emplace_back(i + 1, SplitPastedFields(all[i]));
    if (lines.empty()) {
        // -1 rather than 0, because Ok() reads 0 as success.
        result.failedLine = -1;
        result.error = QStringLiteral("Sorry...Clipboard is empty!!");
        return result;
    }
    std::size_t first = IsHeadingLine(lines.front().second) ? 1 : 0;
    for (std::size_t k = first; k < lines.size(); ++k) {
        const auto& [number, fields] = lines[k];
        const int count = int(fields.size());
        QString problem;
        if (rule == TPasteRule::ExactlySix && count != 6)
            problem = QStringLiteral("it holds %1 fields where 6 are needed").arg(count);
        else if (rule == TPasteRule::AtLeastFive && count < 5)
            problem = QStringLiteral("it holds %1 fields where at least 5 are needed").arg(count);
        // Field 0 holds the day and month as text, so the check starts at 1. Fields past the
        // grid's columns are dropped below and need not be numbers.
        for (int f = 1; problem.isEmpty() && f < std::min(count, columns); ++f)
            if (!ReadsAsNumber(fields[f]))
                problem = QStringLiteral("\"%1\" is not a number").arg(fields[f]);
        if (!problem.isEmpty()) {
            // Rows accepted before the bad line go too, so a caller can never put half a table in
            // the grid.
            result.rows.clear();
            result.failedLine = number;
            result.error = QStringLiteral("Line %1 of the pasted table cannot be read: %2. Nothing was changed.")
                               .arg(number)
                               .arg(problem);
            return result;
        }
        result.rows.push_back(fields.mid(0, columns));
    }
    return result;
}

QString CopyTableText(const std::vector<QStringList>& rows, const std::vector<int>& keyColumns)
{
    QString text;
    for (const QStringList& row : rows) {
        bool complete = true;
        // A row too short to reach a key column counts as incomplete.
        for (int key : keyColumns)
            complete = complete && key < row.size() && !row[key].isEmpty();
        if (!complete)
            continue;
        QStringList cells;
        for (const QString& cell : row) {
            bool quote = false;
            for (QChar c : cell)
                quote = quote || IsSeparator(c) || c == QLatin1Char('"');
            cells << (quote ? QLatin1Char('"') + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                                  QLatin1Char('"')
                            : cell);
        }
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

std::vector<QStringList> MonthlyNitrateRows(int years)
{
    std::vector<QStringList> rows;
    for (int k = 1; k <= 12 * years; ++k) {
        // Row 12 is month 12 and row 13 is month 1 again, so day numbers restart with each year.
        const int month = (k - 1) % 12 + 1;
        const int day = *DayOfYear(1, month);
        rows.push_back({DayMonthText(day), QString::number(day), QStringLiteral("1"), QString::number(month),
                        QString()});
    }
    return rows;
}

} // namespace qy
