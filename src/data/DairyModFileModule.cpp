/*
 * Turns a workbook of daily model output into time series that share one date column. Each sheet
 * not marked as a summary is scanned for its header row, which yields one series per titled
 * column, and the rows below with a usable date supply the values. The dates of the last sheet
 * with a header then become the common dates, and every series is cut or padded to their number. A
 * further series is summed from two of the loaded ones when both are present. Finishing the series
 * and marking the node as loaded come last, so a failed load leaves the node unmarked.
 */
#include "DairyModFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "Workbook.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Tools.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qy {

namespace {

// The last millisecond of a day as a fraction of that day. Added to a whole day number, it dates a
// value at the day's end, 23:59:59.999.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;
// These two titles are compared exactly with the column titles, case and spaces included; a
// different spelling means no residue series is made.
const QString kDeadShoot = QStringLiteral("Dead shoot (t/ha)");
const QString kLitter = QStringLiteral("Litter (t/ha)");
const QString kResidue = QStringLiteral("Residue Biomass (generated t/ha)");

bool IsHeaderRow(const std::map<int, QString>& cells, int c)
{
    // The four titles must stand side by side in this order from column c. Case is ignored, but
    // surrounding spaces are not.
    static const char* const titles[] = {"date", "year", "month", "day"};
    for (int k = 0; k < 4; ++k) {
        const auto cell = cells.find(c + k);
        if (cell == cells.end() || cell->second.toLower() != QLatin1String(titles[k]))
            return false;
    }
    return true;
}

// A cell's name as the spreadsheet shows it ("B5"); row and column from 0.
QString CellName(int column, int row)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 27 starts
    // with c = 28, gives B, goes on with c = 1, gives A and ends as AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// A whole number in a cell; none for an empty cell or one that holds no
// whole number. A number beyond the range of int is refused with the cell
// named: converting it would be undefined.
std::optional<int> IntegerCell(const std::map<int, QString>& cells, int column, const QString& sheet, int row)
{
    const auto cell = cells.find(column);
    if (cell == cells.end())
        return std::nullopt;
    if (const std::optional<int> v = ParseInt(cell->second.trimmed()))
        return v;
    // A whole number written as a decimal ("1990.0").
    const std::optional<double> d = ParseDouble(cell->second.trimmed());
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    // This must come before the cast below. Both limits of int are exact as doubles, so the
    // comparison loses nothing at the edges.
    if (*d < static_cast<double>(std::numeric_limits<int>::min()) ||
        *d > static_cast<double>(std::numeric_limits<int>::max()))
        throw std::runtime_error((QStringLiteral("The cell ") + CellName(column, row) + QStringLiteral(" of the sheet ") +
                                  sheet + QStringLiteral(" holds ") + cell->second.trimmed() +
                                  QStringLiteral(", a number too large for a date's year, month or day."))
                                     .toStdString());
    // 1990.0 gives 1990, while 1990.5 counts as no whole number.
    if (*d == std::trunc(*d))
        return static_cast<int>(*d);
    return std::nullopt;
}

// The dates of one data sheet, to compare the sheets with.
struct TSheetDays
{
    // The dates are in row order and already carry the end-of-day fraction, so they can be copied
    // to the date column as they are.
    QString name;
    std::vector<double> dates;
};

} // namespace

TDairyModFileModule::TDairyModFileModule(TFileManager* fileManager) : TCustomFileModule(fileManager) {}

std::unique_ptr<TDairyModFileModule> CreateDairyModFileModule(TFileManager* fileManager)
{
    return std::make_unique<TDairyModFileModule>(fileManager);
}

bool TDairyModFileModule::CanOpen(const QString& fileName)
{
    // Only the ending of the name decides; the content is first examined when the file is loaded.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
}

bool TDairyModFileModule::LoadStructure(TCustomDataFileTreeObject*)
{
    // Nothing is read ahead: the series come into being only in Load.
    return true;
}

TTimeSeriesTreeObject* TDairyModFileModule::GetTimeSeries(int index)
{
    // Null while no node is set, and also for a child that is not a time series, so callers test
    // the result.
    return m_node ? dynamic_cast<TTimeSeriesTreeObject*>(m_node->GetChild(index)) : nullptr;
}

bool TDairyModFileModule::Load(TCustomDataFileTreeObject* node)
{
    // A null or already loaded node is turned away without a warning, since the messages below
    // need the node's name.
    if (!node || node->IsLoaded())
        return false;
    const QString path = node->GetFullPath();
    // Failures after the first check end here: the loading flag is cleared before the warning is
    // shown, and the false result can be returned directly.
    auto fail = [&](const QString& reason) {
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        ShowWarning(QStringLiteral("error reading excel file ") + node->GetFileName() +
                    (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        return false;
    };
    if (!QFileInfo(NativeFilePath(path)).isFile())
        return fail(QStringLiteral("The file could not be found."));
    try {
        // GetTimeSeries works on this member, so it must be set before the loops further down.
        m_node = node;
        SetProgress(0);
        QString error;
        const std::optional<TWorkbook> book = CreateWorkbookReader(path, m_xlsHelper)->Read(path, error);
        // An unreadable workbook returns before the old series are deleted, so the node's children
        // are still as they were.
        if (!book)
            return fail(error);
        m_periodType = ptDay;
        // A load makes the file's series anew: reading again does not add a
        // second set beside the first.
        node->DeleteChildren();
        SetSeriesCount(0);

        std::vector<TSheetDays> sheets;
        const int sheetCount = static_cast<int>(book->sheets.size());
        for (int i = 0; i < sheetCount; ++i) {
            const TWorksheet& sheet = book->sheets[static_cast<size_t>(i)];
            // Progress counts the sheets begun: four sheets give 0, 25, 50 and 75.
            SetProgress(100 * i / std::max(1, sheetCount));
            if (sheet.name.toLower().contains(QLatin1String("summary")))
                continue;
            // Columns are counted from the sheet's first used one, so a table need not start in
            // column A.
            const int c = sheet.firstColumn;
            std::vector<std::pair<int, TTimeSeriesTreeObject*>> columns; // sheet column, series
            TSheetDays days{sheet.name, {}};
            bool header = false;
            for (const auto& [row, cells] : sheet.rows) {
                // Rows above the header, such as titles or notes, are passed over; a sheet without
                // a header adds no series.
                if (!header) {
                    if (!IsHeaderRow(cells, c))
                        continue;
                    header = true;
                    for (const auto& [column, title] : cells) {
                        // The first four columns hold the date parts, and a column without a title
                        // gets no series.
                        if (column < c + 4 || title.trimmed().isEmpty())
                            continue;
                        // The count is checked as it would be after the addition, before the
                        // series is made.
                        CheckSeriesCount(static_cast<long long>(node->GetChildCount()) + 1);
                        TTimeSeriesTreeObject* series =
                            node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node, QString()));
                        series->BeginUpdate();
                        series->SetName(sheet.name + QLatin1Char(' ') + title);
                        series->SetShortName(title);
                        series->SetLongName(series->GetName());
                        // The number of sheet rows is an upper bound, needed now because
                        // SetDefaultValue ignores an index beyond the size. A sheet of 367 rows
                        // with one title row, the header and 365 days is sized 367 here and cut to
                        // 365 after its last row.
                        series->GetValues()->SetDefaultArraySize(static_cast<int>(sheet.rows.size()));
                        columns.emplace_back(column, series);
                    }
                    continue;
                }
                // The date is put together from the year, month and day columns; the date column
                // itself serves only to recognise the header.
                const std::optional<int> day = IntegerCell(cells, c + 3, sheet.name, row),
                                         month = IntegerCell(cells, c + 2, sheet.name, row),
                                         year = IntegerCell(cells, c + 1, sheet.name, row);
                // A row without a plausible date is skipped as not being data. Years from 1501 to
                // 2499 are accepted.
                if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 ||
                    *year <= 1500 || *year >= 2500)
                    continue;
                // Day and month can each be in range and still not form a date, such as 31/2/1999.
                // That stops the whole load instead of dropping the row.
                if (!period::IsValidDate(*year, *month, *day))
                    throw std::runtime_error(QStringLiteral("The sheet %1 holds the impossible date %2/%3/%4.")
                                                 .arg(sheet.name)
                                                 .arg(*day)
                                                 .arg(*month)
                                                 .arg(*year)
                                                 .toStdString());
                // Counts accepted rows, not sheet rows, so a skipped row leaves no gap and values
                // stay in step with their dates.
                const int r = static_cast<int>(days.dates.size());
                days.dates.push_back(period::DayNumber(*year, *month, *day) + kEndOfDay);
                for (const auto& [column, series] : columns) {
                    const auto cell = cells.find(column);
                    const std::optional<double> v =
                        cell == cells.end() ? std::nullopt : ParseDouble(cell->second.trimmed());
                    // An empty or non-numeric cell is stored as missing, so every accepted row has
                    // an entry in each series.
                    series->GetValues()->SetDefaultValue(r, v ? *v : static_cast<double>(kMissingValue));
                }
            }
            for (const auto& [column, series] : columns)
                series->GetValues()->SetDefaultArraySize(static_cast<int>(days.dates.size()));
            // A sheet without a header must stay out of this list: as the last one, it would
            // supply an empty set of dates for all series.
            if (header)
                sheets.push_back(std::move(days));
        }

        // Every sheet is taken to cover the days of the last one, row for row.
        const std::vector<double> dates = sheets.empty() ? std::vector<double>() : sheets.back().dates;
        // A difference only causes a warning and the load goes on. The dates can be compared
        // exactly because each comes from the same calculation.
        for (size_t k = 0; k + 1 < sheets.size(); ++k)
            if (sheets[k].dates != dates)
                ShowWarning(QStringLiteral("The sheets ") + sheets[k].name + QStringLiteral(" and ") +
                            sheets.back().name + QStringLiteral(" of ") + node->GetFileName() +
                            QStringLiteral(" cover different days (") + QString::number(sheets[k].dates.size()) +
                            QStringLiteral(" and ") + QString::number(dates.size()) +
                            QStringLiteral(" rows); their series are dated by the days of ") +
                            sheets.back().name + QLatin1Char('.'));
        const int rows = static_cast<int>(dates.size());
        TDateArrayObject* dateArray = node->GetDateArray();
        dateArray->SetDefaultArraySize(rows);
        for (int r = 0; r < rows; ++r)
            dateArray->GetFirstValueList()->SetValue(r, dates[static_cast<size_t>(r)]);

        TDataDefinitionManager* definitions = GetDefinitionManager();
        // May be null when there is no definition manager.
        TDataDefinition* daily = definitions ? definitions->FindDefinitionByPeriod(ptDay) : nullptr;
        dateArray->GetFirstValueList()->SetDataDefinition(daily);

        // Every series to the length of the dates; the rows a shorter sheet
        // lacks are missing.
        for (int s = 0; s < node->GetChildCount(); ++s)
            if (TTimeSeriesTreeObject* series = GetTimeSeries(s)) {
                TDataArrayObject* values = series->GetValues();
                // The old length must be taken before resizing. With 365 dates, a series of 300
                // values has rows 300 to 364 set to missing, while one of 400 is cut to 365 and
                // needs no filling.
                const int had = std::min(values->GetDefaultArraySize(), rows);
                values->SetDefaultArraySize(rows);
                for (int r = had; r < rows; ++r)
                    values->SetDefaultValue(r, kMissingValue);
            }

        // The residue biomass: dead shoot and litter added row by row.
        TTimeSeriesTreeObject *dead = nullptr, *litter = nullptr;
        // The first match in series order is taken for each title, so with several sheets the
        // earlier one wins. The search ends once both are found.
        for (int s = 0; s < node->GetChildCount() && !(dead && litter); ++s)
            if (TTimeSeriesTreeObject* series = GetTimeSeries(s)) {
                if (!dead && series->GetShortName() == kDeadShoot)
                    dead = series;
                else if (!litter && series->GetShortName() == kLitter)
                    litter = series;
            }
        if (dead && litter) {
            // This series is added after the others were fitted to the dates, so it has to be
            // sized here.
            TTimeSeriesTreeObject* residue =
                node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node, QString()));
            residue->BeginUpdate();
            residue->SetName(kResidue);
            residue->SetShortName(kResidue);
            residue->SetLongName(kResidue);
            TDataArrayObject* values = residue->GetValues();
            values->SetDefaultArraySize(rows);
            for (int r = 0; r < rows; ++r) {
                const double a = dead->GetValues()->GetDefaultValue(r);
                const double b = litter->GetValues()->GetDefaultValue(r);
                // A missing marker is an ordinary number and must not enter the sum: 1.5 and 0.25
                // give 1.75, but one missing part makes the row missing.
                values->SetDefaultValue(r, a == kMissingValue || b == kMissingValue ? kMissingValue : a + b);
            }
        }

        // Taken from the node so that the residue series is counted as well.
        SetSeriesCount(node->GetChildCount());
        FinishAllSeries(daily);
        // A definition already set on the module takes precedence over the daily one.
        node->AssignToSeries(m_definition ? m_definition : daily);
        // Set only after all series are complete, because Load refuses a node that is already
        // marked.
        node->SetLoaded(true);
        SetProgress(100);
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return true;
    } catch (const std::exception& e) {
        // A refused file leaves none of the series made before the refusal.
        node->DeleteChildren();
        // Keeps the count in step with the node, whose children have just been deleted.
        SetSeriesCount(0);
        // The text of the exception, such as the cell or the impossible date, becomes the second
        // line of the warning.
        return fail(QString::fromStdString(e.what()));
    }
}

} // namespace qy
