// The output object against the outside: the comparison of its series with a
// reference run, and the text file of all output series (writing and reading).

#include "VeldranOutputObject.h"

#include "core/AtomicFile.h"
#include "core/Formats.h"
#include "core/RegularFile.h"
#include "core/Tools.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

namespace qy {

namespace {
// Marks a day without a value; the text file carries it as "-32768" in both directions.
constexpr double kMissingValue = -32768.0;
// 23:59:59.999 of a day.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;
} // namespace

// ---- Comparison with a reference --------------------------------------------------------------------

namespace {
// Sums the raw values in double and leaves out the missing ones, whose marker would swamp the
// total. A series without values or without a value list totals 0.
double TotalOf(TTimeSeriesTreeObject* series)
{
    double total = 0.0;
    TDataArrayObject* values = series->GetValues();
    TAdvChartValueList* raw = values ? values->GetFirstValueList() : nullptr;
    if (raw)
        for (int i = 0; i < raw->Count(); ++i)
            if (!raw->IsMissing(i))
                total += raw->Value(i);
    return total;
}

// Rounds by way of text and only then narrows to float, so the new and the reference total go
// through identical steps before they are compared. Text that does not parse gives 0.
float Rounded4(double v)
{
    return static_cast<float>(ParseDouble(FormatNumber(v, 4)).value_or(0.0));
}
} // namespace

// Both branches keep the order of m_seriesList. The comparison and the file reader rely on it,
// since they match series by position and not by name.
std::vector<TVELDRANTimeSeriesTreeObject*> TVeldranOutputObject::ChosenSeries(TSeriesChoice choice) const
{
    if (choice == TSeriesChoice::All)
        return m_seriesList;
    std::vector<TVELDRANTimeSeriesTreeObject*> active;
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        if (s->GetActiveOutput())
            active.push_back(s);
    return active;
}

bool TVeldranOutputObject::CompareWithReference(TVerificationSimulationStatus& status,
                                                const TVeldranOutputObject& reference, QString* error,
                                                TSeriesChoice choice) const
{
    const std::vector<TVELDRANTimeSeriesTreeObject*> mine = ChosenSeries(choice);
    const std::vector<TVELDRANTimeSeriesTreeObject*> theirs = reference.ChosenSeries(choice);
    // Checked before the first record is added, so a false result leaves the status untouched.
    // Surplus reference series are ignored: 3 series against 5 compares the first 3.
    if (theirs.size() < mine.size()) {
        if (error)
            *error = QStringLiteral("The reference holds %1 series, fewer than the %2 of the simulation.")
                         .arg(theirs.size())
                         .arg(mine.size());
        return false;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
        TVELDRANTimeSeriesTreeObject* own = mine[i];
        TVELDRANTimeSeriesTreeObject* ref = theirs[i];
        TVerificationTimeSeriesStatus record;
        record.Name = own->GetName();
        record.Total = Rounded4(TotalOf(own));
        record.ReferenceTotal = Rounded4(TotalOf(ref));
        record.Count = own->GetValueCount();
        record.ReferenceCount = ref->GetValueCount();
        record.FirstDate = own->GetFirstDate();
        record.ReferenceFirstDate = ref->GetFirstDate();
        status.AddTimeSeriesStatus(record);
    }
    return true;
}

pugi::xml_node TVeldranOutputObject::WriteToXML(pugi::xml_node parentElement) const
{
    return parentElement.append_child("OutputObject");
}

// ---- Text file of all output series --------------------------------------------------------------------

namespace {
// The marker is written as a fixed text because the reader recognises it by exact text. A "-0" is
// turned into "0" so that zero has one spelling in the file.
QString FormatExportValue(double v)
{
    if (v == kMissingValue)
        return QStringLiteral("-32768");
    QString text = FormatNumber(v, 6);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Prefers the current list, but only when its length equals the expected number of days; otherwise
// the rows would not line up with the dates, and the raw list is used. The result is null when
// there is no raw list either.
const TAdvChartValueList* CurrentOrRaw(TCustomArrayObject* column, int count)
{
    const TAdvChartValueList* current = column->GetCurrentValueList();
    if (current && current->Count() == count)
        return current;
    return column->GetFirstValueList();
}
} // namespace

bool TVeldranOutputObject::WriteOutputsToFile(const QString& path, QString* error)
{
    QStringList header{QStringLiteral("Date")};
    std::vector<TVELDRANTimeSeriesTreeObject*> selected;
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList)
        if (s->GetActiveOutput()) {
            header << s->GetName();
            // Puts the series on the daily definition before any value list is fetched below, so
            // that the columns can match the daily date rows. The series keeps this definition
            // after the export.
            s->ApplyDefinitionAndUpdate(DailyDefinition());
            selected.push_back(s);
        }
    QByteArray text;
    const QByteArray eol("\r\n");
    // Two fixed lines and the column header make three lines before the data, the number that
    // ReadOutputsFromFile skips without looking at their content.
    text += "QuillabyExportData" + eol + "//TO DO - ADD COMMENTS HERE" + eol;
    text += JoinCommaText(header).toLatin1() + eol;

    const int dayCount = m_dateArray->GetFirstValueList() ? m_dateArray->GetFirstValueList()->Count() : 0;
    const TAdvChartValueList* dates = CurrentOrRaw(m_dateArray.get(), dayCount);
    std::vector<const TAdvChartValueList*> columns;
    for (TVELDRANTimeSeriesTreeObject* s : selected)
        columns.push_back(CurrentOrRaw(s->GetValues(), dates ? dates->Count() : 0));
    QStringList row;
    // The date list sets the number of rows; without one, the file holds just the three header
    // lines.
    for (int d = 0; dates && d < dates->Count(); ++d) {
        row.clear();
        row << FormatDate(dates->Value(d));
        for (const TAdvChartValueList* c : columns)
            row << (c && d < c->Count() ? FormatExportValue(c->Value(d)) : QStringLiteral("-32768"));
        text += JoinCommaText(row).toLatin1() + eol;
    }

    const TFileSaveResult saved = SaveFileAtomically(path, text);
    if (!saved) {
        if (error)
            *error = QStringLiteral("The output file \"%1\" could not be written: %2").arg(path, saved.error);
        return false;
    }
    return true;
}

// Loads the columns into the chosen series by position; the names in the header are not compared.
// WriteOutputsToFile writes active series only, so such a file needs the choice that picks the
// same series in the same order.
bool TVeldranOutputObject::ReadOutputsFromFile(const QString& path, QString* error, TSeriesChoice choice)
{
    const std::vector<TVELDRANTimeSeriesTreeObject*> targets = ChosenSeries(choice);
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QFile file(path);
    if (QString problem; !OpenRegularFile(file, &problem))
        return fail(QStringLiteral("The output file \"%1\" could not be opened: %2").arg(path, problem));
    const QString content = QString::fromLatin1(file.readAll());
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The line end after the last row leaves an empty piece after the split, which would count as
    // a day. Three header lines and 2 days split into 6 pieces, trimmed to 5, which gives 2 days.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.size() < 3)
        return fail(QStringLiteral("The output file \"%1\" has fewer than three lines.").arg(path));
    const int days = static_cast<int>(lines.size()) - 3;

    m_dateArray->SetDefaultArraySize(days);
    // Covers all series, not just the targets, because they all share the date array that has just
    // been resized.
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList) {
        s->TTimeSeriesTreeObject::BeginUpdate();
        s->SetDateArray(m_dateArray);
        s->ApplyDefinitionAndUpdate(DailyDefinition());
        s->SetSize(days);
    }
    // From here on errors are collected instead of returned, so that each BeginUpdate above still
    // meets its EndUpdate below. Rows read before the error stay in the series.
    QString problem;
    TAdvChartValueList* dates = m_dateArray->GetFirstValueList();
    for (int j = 0; j < days && problem.isEmpty(); ++j) {
        const QStringList items = SplitCommaText(lines[j + 3]);
        if (items.isEmpty())
            continue;
        const QString& date = items[0];
        bool okDay = false, okMonth = false, okYear = false;
        // Day, month and year are taken from fixed positions and the separators are not checked:
        // "05/11/2020" gives 5, 11 and 2020. The month is tested before DaysInMonth is asked about
        // it.
        const int d = date.mid(0, 2).toInt(&okDay);
        const int m = date.mid(3, 2).toInt(&okMonth);
        const int y = date.mid(6, 4).toInt(&okYear);
        if (!okDay || !okMonth || !okYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
            problem = QStringLiteral("Line %1 of \"%2\" does not begin with a date.").arg(j + 4).arg(path);
            break;
        }
        dates->SetValue(j, EncodeDate(y, m, d) + kEndOfDay);
        // Keeps the index into targets within range: with 3 targets, a date and 3 values pass and
        // a fourth value is refused. A row with fewer values is accepted and leaves the remaining
        // series unset for that day.
        if (items.size() - 1 > static_cast<qsizetype>(targets.size())) {
            problem = QStringLiteral("Line %1 of \"%2\" holds more values than the simulation has series.")
                          .arg(j + 4)
                          .arg(path);
            break;
        }
        // Item 0 is the date, so item 1 belongs to target 0.
        for (int l = 1; l < items.size(); ++l) {
            double value = kMissingValue;
            if (items[l] != QLatin1String("-32768")) {
                const std::optional<double> parsed = ParseDouble(items[l]);
                if (!parsed) {
                    problem = QStringLiteral("Line %1 of \"%2\" holds a value that is not a number: %3")
                                  .arg(j + 4)
                                  .arg(path, items[l]);
                    break;
                }
                value = *parsed;
            }
            targets[static_cast<std::size_t>(l - 1)]->GetValues()->GetFirstValueList()->SetValue(j, value);
        }
    }
    // Runs after a failed read as well, and for every series that was opened for update, whether
    // or not the file had a column for it.
    for (TVELDRANTimeSeriesTreeObject* s : m_seriesList) {
        s->TTimeSeriesTreeObject::EndUpdate();
        s->LoadRawData();
    }
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

} // namespace qy
