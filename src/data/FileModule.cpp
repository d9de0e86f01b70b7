/*
 * Holds the steps that data-file readers share, and the answers given for operations a reader does
 * not override. A whole-file read sets the selection, sees to the structure and then runs the
 * reader's Load. Row storage grows through EnsureCapacity and ResizeArrays, which check the size
 * limit before they change an array. DateStepProblem judges a new date and FillGaps turns skipped
 * hours, days or years into rows of missing values; both rely on one running count of filled
 * steps. Limits on the years to read form a chain per thread, with the innermost in force.
 */
#include "FileModule.h"

#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/Tools.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>
#include <string>

namespace qy {

namespace {
// The innermost limit alive on this thread, or null. Being thread-local, it has no effect on reads
// that run on other threads.
thread_local const TRecordReadLimit* t_readLimit = nullptr;
} // namespace

// Limits nest: the new one hides the outer one until its destructor puts that back. They must
// therefore end in reverse order of their making and on the same thread, as local variables do.
TRecordReadLimit::TRecordReadLimit(int earliestEndYear, int latestEndYear)
    : m_outer(t_readLimit), m_earliest(earliestEndYear), m_latest(latestEndYear)
{
    t_readLimit = this;
}

TRecordReadLimit::~TRecordReadLimit()
{
    t_readLimit = m_outer;
}

const TRecordReadLimit* TRecordReadLimit::Current()
{
    return t_readLimit;
}

// The manager keeps the bare pointer and the destructor does not withdraw it, so a module must
// live as long as the manager's list is used. Without a manager the module still works, but gives
// colour 0 and assigns no series identifiers.
TCustomFileModule::TCustomFileModule(TFileManager* fileManager) : m_fileManager(fileManager)
{
    if (fileManager)
        fileManager->RegisterModule(this);
}

TCustomFileModule::~TCustomFileModule() = default;

void TCustomFileModule::Refuse(const QString& reason)
{
    m_problem = reason;
    ShowErrorMessage(reason);
}

bool TCustomFileModule::CanOpen(const QString&)
{
    return false;
}

bool TCustomFileModule::Load(TCustomDataFileTreeObject*)
{
    return false;
}

TCustomDataFileTreeObject* TCustomFileModule::CreateDataFileTreeObject(const QString& fileName)
{
    return new TCustomDataFileTreeObject(m_fileManager, this, fileName);
}

TTimeSeriesTreeObject* TCustomFileModule::ExtractSelectedData(TCustomDataFileTreeObject*, const QString&, int)
{
    return nullptr;
}

bool TCustomFileModule::ExtractAllData(TCustomDataFileTreeObject*)
{
    return false;
}

bool TCustomFileModule::LoadStructure(TCustomDataFileTreeObject*)
{
    return false;
}

bool TCustomFileModule::Reload(TCustomDataFileTreeObject*, TTimeSeriesTreeObject*)
{
    ShowWarning(QStringLiteral("Sorry...Reloading is not yet supported for this file type."));
    return false;
}

int TCustomFileModule::GetFileKind(const QString&)
{
    return -1;
}

TTimeSeriesTreeObject* TCustomFileModule::GetTimeSeries(int)
{
    return nullptr;
}

void TCustomFileModule::SelectValueColumn() {}

TTimeSeriesTreeObject* TCustomFileModule::ExtractWholeFile(TCustomDataFileTreeObject* node,
                                                           const QString& seriesName, int index)
{
    if (!node)
        return nullptr;
    m_loadAll = false;
    if (node->GetChildCount() == 0)
        LoadStructure(node);
    // Load receives only the node, so the choice of series travels in these members and must be
    // set before the call.
    m_selectedSeriesName = seriesName;
    m_selectedIndex = index;
    m_currentSeries = dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(0));
    Load(node);
    // The first child is looked up again after the load, and the answer of Load is not used: the
    // result is null only when that child is not a time series.
    return dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(0));
}

bool TCustomFileModule::ReloadWholeFile(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    m_loadAll = false;
    // Unlike ExtractWholeFile, this reads the structure even when the node already has children,
    // and makes the given series the current one instead of the first child.
    LoadStructure(node);
    m_currentSeries = series;
    return Load(node);
}

// Three answers: false without a node, true when the structure is already loaded or there is no
// file on disk to read, and no value when the caller has to read the file.
std::optional<bool> TCustomFileModule::StructureAnswerWithoutReading(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    if (node->GetStructureLoaded() || !QFileInfo(NativeFilePath(node->GetFullPath())).isFile())
        return true;
    return std::nullopt;
}

void TCustomFileModule::SetProgress(int percent)
{
    // Repeats of a percentage are dropped, except 0 and 100, so a new run that starts where the
    // last one stopped is still reported.
    if (percent == m_lastPercent && percent != 0 && percent != 100)
        return;
    m_lastPercent = percent;
    // Only multiples of the step are passed on: with a step of 10, 25 is skipped and 30 is
    // reported. The test for a positive step comes first because it guards the division.
    if (m_progressStep > 0 && percent % m_progressStep == 0 && m_progress)
        m_progress(percent);
}

TDataDefinitionManager* TCustomFileModule::GetDefinitionManager() const
{
    if (m_definitionManager)
        return m_definitionManager;
    return m_fileManager ? m_fileManager->GetDataDefinitionManager() : nullptr;
}

TColor TCustomFileModule::NextSeriesColour()
{
    return m_fileManager ? m_fileManager->NextSeriesColour() : 0;
}

void TCustomFileModule::EnsureCapacity(TDateArrayObject* dates, int row)
{
    if (!dates || row < dates->GetDefaultArraySize())
        return;
    // Half as much again when that is more than 100 rows, so that a long run
    // of rows past the first guess (or of filled gaps) costs a few copies of
    // the columns rather than one per hundred rows; never past what a file may
    // hold, which ResizeArrays refuses.
    const long long size = dates->GetDefaultArraySize();
    // Each series gets an equal share of the file's limit; the lower bound of 1 avoids a division
    // by zero while no series are counted.
    const long long most = kMaxValuesPerFile / std::max(1, m_seriesCount);
    // With 100 rows and row 100 wanted, this asks for 200; with 1000 rows and row 1000 wanted, for
    // 1500.
    const long long wanted = std::min(std::max(row + 100LL, size + size / 2), most);
    // When the cap lies at or below the wanted row, row + 1 is requested all the same, so that
    // ResizeArrays throws instead of returning with the row still out of range.
    ResizeArrays(dates, static_cast<int>(std::max(wanted, row + 1LL)));
}

void TCustomFileModule::CheckSeriesCount(long long count)
{
    if (count > kMaxSeriesPerFile)
        throw std::length_error("The file has " + std::to_string(count) + " columns; at most " +
                                std::to_string(kMaxSeriesPerFile) + " series can be read from one file.");
}

void TCustomFileModule::CheckValueCount(long long rows, long long series)
{
    // Testing the rows alone first keeps a huge row count from overflowing the product. A count of
    // no series is treated as one.
    if (rows > kMaxValuesPerFile || rows * std::max(1LL, series) > kMaxValuesPerFile)
        throw std::length_error("The file would need " + std::to_string(rows) + " rows of " +
                                std::to_string(series) + " series, more than one file may hold.");
}

void TCustomFileModule::FinishSeries(TTimeSeriesTreeObject* series, TDataDefinition* definition, bool datesDone)
{
    series->GetValues()->GetFirstValueList()->SetDataDefinition(definition);
    series->InitialiseForFirstViewing(!datesDone);
    // Cleared after the initialisation, so that a mark set by that step does not stay on a series
    // just read.
    series->GetStorage()->SetDerivedListsModified(false);
    series->EndUpdate();
    series->SetDataLoaded(true);
    // The manager's counter moves on with each call, so the series of one file get different
    // identifiers even if their node is not yet among the open files.
    if (m_fileManager)
        series->SetIndex(m_fileManager->NextSeriesId());
}

void TCustomFileModule::FinishAllSeries(TDataDefinition* definition)
{
    // The date list whose statistics the last series finished made: a later
    // series whose date column still shows that list need not make them again.
    const TAdvChartValueList* finishedDates = nullptr;
    for (int s = 0; s < m_seriesCount; ++s) {
        // Needs a series from GetTimeSeries for each index below m_seriesCount.
        TTimeSeriesTreeObject* series = GetTimeSeries(s);
        TDateArrayObject* dates = series->GetDates();
        const TAdvChartValueList* current = dates ? dates->GetCurrentValueList() : nullptr;
        // For three series on one date list this is false for the first and true for the other
        // two; a null list does not count as done.
        const bool datesDone = current && current == finishedDates;
        FinishSeries(series, definition, datesDone);
        finishedDates = current;
    }
}

void TCustomFileModule::ResizeArrays(TDateArrayObject* dates, int size)
{
    // Checked before anything is resized, so a refusal leaves dates and values at their old,
    // matching sizes.
    CheckValueCount(size, m_seriesCount);
    if (dates)
        dates->SetDefaultArraySize(size);
    for (int i = 0; i < m_seriesCount; ++i)
        if (TTimeSeriesTreeObject* series = GetTimeSeries(i))
            if (TDataArrayObject* values = series->GetValues())
                values->SetDefaultArraySize(size);
}

// Counts missing values back from the end of the first series and takes that many rows off its
// first value list and off the dates. Values 5, 7, missing, missing become 5, 7; a list with
// nothing but missing values ends up empty. Missing values further in are kept.
void TCustomFileModule::TrimTrailingMissing(TCustomDataFileTreeObject* node)
{
    if (!node || node->GetSeriesCount() == 0)
        return;
    TTimeSeriesTreeObject* first = node->GetTimeSeries(0);
    TAdvChartValueList* values = first ? first->GetValues()->GetFirstValueList() : nullptr;
    if (!values)
        return;
    int n = values->Count();
    int trailing = 0;
    while (trailing < n && values->Value(n - 1 - trailing) == kMissingValue)
        ++trailing;
    if (trailing == 0)
        return;
    if (TDateArrayObject* dates = node->GetDateArray())
        dates->SetDefaultArraySize(std::max(0, dates->GetDefaultArraySize() - trailing));
    values->SetValueCount(n - trailing, false);
}

// The number of rows FillGaps would insert between two neighbouring dates. The two must count
// alike, since DateStepProblem uses this figure to foresee what FillGaps will add.
long long TCustomFileModule::MissingSteps(double before, double after) const
{
    switch (m_periodType) {
    case ptHour: {
        // Rounds to the nearest hour, so 2.9999 counts as 3 and leaves two missing. The bound of
        // 1e15 below keeps the conversion to an integer in range.
        const double span = std::trunc(period::Span(before, after, ptHour) + 0.5);
        return span > 1 ? static_cast<long long>(std::min(span, 1e15)) - 1 : 0;
    }
    case ptDay: {
        // Whole days are compared without the time of day: from 23:00 to 01:00 of the next day is
        // one step, with nothing missing.
        const long long days =
            static_cast<long long>(std::trunc(after)) - static_cast<long long>(std::trunc(before));
        return days > 1 ? days - 1 : 0;
    }
    case ptYear: {
        // Calendar years count, not elapsed time: December 2000 to January 2002 is two steps, so
        // one year is missing.
        const int years = period::Decompose(after).year - period::Decompose(before).year;
        return years > 1 ? years - 1 : 0;
    }
    default:
        return 0; // months and other steps keep their gaps
    }
}

// Returns an empty string when the date may follow the previous one. Call it before FillGaps
// handles the row, because FillGaps adds the same steps to m_filledSteps and they would otherwise
// count twice.
QString TCustomFileModule::DateStepProblem(double previous, double date) const
{
    if (date <= previous)
        return QStringLiteral("The date %1 does not come after the date %2 of the line before.")
            .arg(FormatDate(date), FormatDate(previous));
    if (date - previous > kMaxGapYears * 365.25)
        return QStringLiteral("The date %1 is more than %2 years after the date %3 of the line before.")
            .arg(FormatDate(date))
            .arg(kMaxGapYears)
            .arg(FormatDate(previous));
    // Many gaps, each within bounds, must not add up to more rows of missing
    // values than one long gap could make.
    long long most = 0;
    switch (m_periodType) {
    case ptHour:
        most = static_cast<long long>(kMaxGapYears * 365.25 * 24);
        break;
    case ptDay:
        most = static_cast<long long>(kMaxGapYears * 365.25);
        break;
    case ptYear:
        most = kMaxGapYears;
        break;
    default:
        return QString();
    }
    // For yearly data with 3 steps already filled, going from 2000 to 2005 adds 4, so 7 is
    // compared with the limit.
    if (m_filledSteps + MissingSteps(previous, date) > most)
        return QStringLiteral("With the date %1 the gaps of the file would add up to more than %2 years.")
            .arg(FormatDate(date))
            .arg(kMaxGapYears);
    return QString();
}

// On entry rowIndex is the row of the record just read; on return it is the row where that record
// belongs after the gap. Call it for row 0 too, as that resets the count of filled steps. The hour
// case carries values already stored in the row along; the day and year cases move only the date,
// so there the record's values must be stored at the new rowIndex after the call.
void TCustomFileModule::FillGaps(TDateArrayObject* dates, int& rowIndex)
{
    const int i = rowIndex;
    if (i == 0)
        m_filledSteps = 0; // the first row of a read
    if (!dates || i <= 0)
        return;
    TAdvChartValueList* d = dates->GetFirstValueList();
    if (!d || i >= d->Count())
        return;
    // The value columns, looked up once per gap rather than once per row.
    auto columns = [this] {
        std::vector<TDataArrayObject*> list;
        for (int s = 0; s < m_seriesCount; ++s)
            if (TTimeSeriesTreeObject* series = GetTimeSeries(s))
                list.push_back(series->GetValues());
        return list;
    };
    auto setMissingRow = [](const std::vector<TDataArrayObject*>& list, int row) {
        for (TDataArrayObject* values : list)
            values->SetDefaultValue(row, kMissingValue);
    };
    // The last millisecond of a day as a fraction of it; filled days and years are dated at that
    // moment.
    const double endOfDay = 86399999.0 / 86400000.0;

    switch (m_periodType) {
    case ptHour: {
        const double before = d->Value(i - 1);
        const double span = std::trunc(period::Span(before, d->Value(i), ptHour) + 0.5);
        // Written as a negation so that a span that is not a number also returns here.
        if (!(span > 1))
            return;
        // Must come before the conversion to int below, which a very long gap would overflow.
        CheckValueCount(static_cast<long long>(std::min(span, 1e15)) + i, m_seriesCount);
        // With 10:00 in row 4 and 13:00 in row 5 the gap is 3: the record moves to row 7, and rows
        // 5 and 6 become 11:00 and 12:00 with missing values.
        const int gap = static_cast<int>(span);
        EnsureCapacity(dates, i + gap);
        // EnsureCapacity judges by the date array alone, so a value column shorter than the dates
        // is brought up to length here.
        for (int s = 0; s < m_seriesCount; ++s)
            if (TTimeSeriesTreeObject* series = GetTimeSeries(s))
                if (series->GetValues()->GetDefaultArraySize() < i + gap)
                    series->GetValues()->SetDefaultArraySize(i + gap);
        d = dates->GetFirstValueList();
        // The record goes to its new row before the loop below overwrites the old one.
        d->SetValue(i + gap - 1, d->Value(i));
        for (int s = 0; s < m_seriesCount; ++s)
            if (TTimeSeriesTreeObject* series = GetTimeSeries(s)) {
                TDataArrayObject* values = series->GetValues();
                values->SetDefaultValue(i + gap - 1, values->GetFirstValueList()->Value(i));
            }
        const std::vector<TDataArrayObject*> list = columns();
        for (int k = 1; k <= gap - 1; ++k) {
            // Each hour is counted from the date before the gap, not from the row just filled, so
            // rounding errors do not add up.
            d->SetValue(i + k - 1, period::Advance(before, k, ptHour));
            setMissingRow(list, i + k - 1);
        }
        rowIndex = i + gap - 1;
        m_filledSteps += gap - 1;
        break;
    }
    case ptDay: {
        const long long d0 = static_cast<long long>(std::trunc(d->Value(i - 1)));
        const long long d1 = static_cast<long long>(std::trunc(d->Value(i)));
        if (d1 - d0 <= 1)
            return;
        CheckValueCount(d1 - d0 + rowIndex, m_seriesCount);
        EnsureCapacity(dates, rowIndex + static_cast<int>(d1 - d0 - 1));
        const std::vector<TDataArrayObject*> list = columns();
        d = dates->GetFirstValueList();
        m_filledSteps += d1 - d0 - 1;
        // With day 10 in row 4 and day 13 in row 5, days 11 and 12 fill rows 5 and 6 and day 13
        // lands in row 7. The last pass only writes the date, so rowIndex stays on the record,
        // whose own time becomes the end of its day.
        for (long long m = d0 + 1; m <= d1; ++m) {
            d->SetValue(rowIndex, static_cast<double>(m) + endOfDay);
            if (m < d1) {
                setMissingRow(list, rowIndex);
                ++rowIndex;
            }
        }
        break;
    }
    case ptYear: {
        const int y0 = period::Decompose(d->Value(i - 1)).year;
        const int y1 = period::Decompose(d->Value(i)).year;
        if (y1 - y0 <= 1)
            return;
        CheckValueCount(static_cast<long long>(y1 - y0) + rowIndex, m_seriesCount);
        EnsureCapacity(dates, rowIndex + (y1 - y0 - 1));
        const std::vector<TDataArrayObject*> list = columns();
        d = dates->GetFirstValueList();
        m_filledSteps += y1 - y0 - 1;
        // Works like the day loop: from 1990 to 1993, the years 1991 and 1992 become missing rows,
        // and the record itself is dated 31 December 1993.
        for (int y = y0 + 1; y <= y1; ++y) {
            d->SetValue(rowIndex, period::DayNumber(y, 12, 31) + endOfDay);
            if (y < y1) {
                setMissingRow(list, rowIndex);
                ++rowIndex;
            }
        }
        break;
    }
    default:
        break; // months and other steps keep their gaps
    }
}

} // namespace qy
