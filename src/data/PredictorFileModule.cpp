/*
 * Turns a text file of monthly values into the date array and time series of a file node. The
 * block of data lines is located first; the text above it decides the layout, its first line gives
 * the number of series, and ReadLine then converts the lines to month-end dates and values.
 * LoadStructure makes and names the series, and Load calls it before reading the text again to
 * fill them. The entry points prepare the load-all flag and the selection, which the later steps
 * share through members along with the split fields and the row counter.
 */
#include "PredictorFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/Notifier.h"
#include "core/Tools.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qy {

namespace {

// The last millisecond of a day as a fraction of it, 86,399,999 of 86,400,000.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// A line that cannot be read: the reading stops with the line-details message.
struct TLineFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The first four characters after trimming, so one function serves both layouts: "1951" and
// "195107" both give 1951.
int YearOf(std::string_view field)
{
    const std::optional<long long> year = text::ReadInteger(text::Trim(field).substr(0, 4));
    if (!year)
        throw TLineFailure("The year is not a number.");
    return static_cast<int>(*year);
}

// The range is checked while the number is still a long long, so the cast to int cannot wrap a
// huge value into a valid month.
int MonthOf(std::string_view field)
{
    const std::optional<long long> month = text::ReadInteger(field);
    if (!month)
        throw TLineFailure("The month is not a number.");
    if (*month < 1 || *month > 12)
        throw TLineFailure("There is no month " + std::to_string(*month) + ".");
    return static_cast<int>(*month);
}

} // namespace

TPredictorFileModule::TPredictorFileModule(TFileManager* fileManager) : TCustomFileModule(fileManager) {}

std::unique_ptr<TPredictorFileModule> CreatePredictorFileModule(TFileManager* fileManager)
{
    return std::make_unique<TPredictorFileModule>(fileManager);
}

bool TPredictorFileModule::CanOpen(const QString& fileName)
{
    const QString name = fileName.toLower();
    return name.contains(QLatin1String("predictor")) || name.contains(QLatin1String("enso"));
}

// Looks in the node stored by LoadStructure or Load, so it gives null before either has stored
// one, and also for a child that is not a time series.
TTimeSeriesTreeObject* TPredictorFileModule::GetTimeSeries(int index)
{
    return m_node ? dynamic_cast<TTimeSeriesTreeObject*>(m_node->GetChild(index)) : nullptr;
}

void TPredictorFileModule::SelectValueColumn()
{
    // Assumes year and month in two fields, so series 0 is field 2. Load sets the column again
    // once it knows the layout. With load-all on, ReadLine counts fields from the end of the line
    // and the column is not needed.
    if (!m_loadAll)
        m_selectedColumn = m_selectedIndex + 2;
}

double TPredictorFileModule::MonthEnd(int year, int month)
{
    if (!period::IsValidDate(year, month, 1))
        throw TLineFailure("The date is impossible.");
    const double day = period::DayNumber(year, month, DaysInMonth(year, month));
    // A negative day number takes its time of day by subtraction, as in period::Compose, so the
    // fraction has to grow away from zero on both sides.
    double v = day >= 0 ? day + kEndOfDay : day - kEndOfDay;
    if (year < 1900) {
        // Traced for November 1899: the 30th is day -30, so v is -30.99999999 and t is -30. The
        // result is -60 + 30.99999999 - 2 = -31.00000001, whose whole part is the 29th, still in
        // November.
        const double t = std::trunc(v);
        v = 2 * t - v - 2;
    }
    return v;
}

// ---- Layout --------------------------------------------------------------------------

TPredictorFileModule::TBlock TPredictorFileModule::FindDataBlock()
{
    TBlock block;
    for (int i = 0; i < m_text.Count(); ++i) {
        text::SplitFields(m_text.Line(i), m_fields);
        // The first line that begins with a whole number starts the data. Without one, first stays
        // 0, the same as for a file that starts with data, and LoadStructure refuses both.
        if (!m_fields.empty() && text::ReadInteger(m_fields[0])) {
            block.first = i;
            break;
        }
    }
    auto lower = [this](int i) { return text::ToQString(m_text.Line(i)).toLower(); };
    QString above = block.first >= 1 ? lower(block.first - 1) : QString();
    // An empty line may separate the titles from the data; then the line above it is examined for
    // month names.
    if (above.isEmpty() && block.first >= 2)
        above = lower(block.first - 2);
    // Both layout flags are assigned on each call, so nothing carries over from a file read
    // earlier. Four month names are enough to tell a table.
    m_monthTable = above.contains(QLatin1String("jan")) && above.contains(QLatin1String("sep")) &&
                   above.contains(QLatin1String("apr")) && above.contains(QLatin1String("aug"));
    m_dateField = block.first >= 1 && m_text.Line(block.first - 1).find("Date") != std::string_view::npos;
    block.last = text::LastDigitLine(m_text, -1);
    // An upper bound for a table, whose years may be incomplete: 50 lines reserve 600 rows, and
    // Load shortens the arrays to the rows stored.
    block.rows = std::max(0, block.last - block.first + 1) * (m_monthTable ? 12LL : 1LL);
    return block;
}

// Relies on the layout flags, so FindDataBlock has to run first on the same text.
void TPredictorFileModule::SetSeriesCountAndColumn(int first)
{
    if (m_monthTable) {
        SetSeriesCount(1);
        return;
    }
    text::SplitFields(m_text.Line(first), m_fields);
    const long long n = static_cast<long long>(m_fields.size());
    // The fields left after the date are the series: "1950 1 0.3 0.7" has four fields and gives
    // two, while "195001 0.3" under a "Date" header gives one. The count is checked before it is
    // narrowed to int.
    const long long count = std::max(0LL, m_dateField ? n - 1 : n - 2);
    CheckSeriesCount(count);
    SetSeriesCount(static_cast<int>(count));
    if (!m_loadAll)
        m_selectedColumn = m_selectedIndex + (m_dateField ? 1 : 2);
}

bool TPredictorFileModule::LoadStructure(TCustomDataFileTreeObject* node)
{
    // The base class may settle the answer; then the text is not read and the node and selection
    // members stay as they were.
    if (const std::optional<bool> answer = StructureAnswerWithoutReading(node))
        return *answer;
    try {
        const QString path = node->GetFullPath();
        m_node = node;
        // The selection is reset here, so a caller that wants another series has to choose it
        // after this call, as ExtractSelectedData and Reload do.
        m_selectedIndex = 0;
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());
        const TBlock block = FindDataBlock();
        if (block.first < 1)
            throw std::runtime_error("The file has no header line above its data.");
        CheckValueCount(block.rows, 1);
        node->GetDateArray()->SetDefaultArraySize(static_cast<int>(block.rows));
        node->SetComments(QString());
        SetSeriesCountAndColumn(block.first);

        // Names: the file's own for a table, else the last header fields.
        QStringList header;
        std::vector<std::string_view> titles;
        text::SplitFields(m_text.Line(block.first - 1), titles);
        for (std::string_view t : titles)
            header << text::ToQString(t);
        // Drops the part after the last dot: "soi.v2.txt" gives "soi.v2".
        const QString baseName = QFileInfo(NativeFilePath(path)).fileName().section(QLatin1Char('.'), 0, -2);
        for (int i = 0; i < m_seriesCount; ++i) {
            // A series already at this position is kept and renamed, so a repeated call does not
            // add duplicates.
            auto* series = dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(i));
            if (!series) {
                series = node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node, QString()));
            }
            series->SetSeriesColour(NextSeriesColour());
            // Titles are matched from the right, since the date titles come first: four titles and
            // two series use titles 2 and 3. With too few titles the index turns negative and the
            // base name is taken.
            const QString name = m_monthTable ? baseName
                                              : header.value(static_cast<int>(header.size()) - m_seriesCount + i,
                                                             baseName);
            series->SetName(name);
            series->SetShortName(name);
            series->SetLongName(name);
            m_currentSeries = series;
        }
        node->SetStructureLoaded(true);
        m_text.Clear();
        return true;
    } catch (const std::exception& e) {
        m_text.Clear();
        Refuse(QStringLiteral("Error loading datafile.\nCould not create timeseries objects.\n") +
               QString::fromStdString(e.what()));
        return false;
    }
}

// ---- Reading -------------------------------------------------------------------------

void TPredictorFileModule::ReadLine(int lineIndex)
{
    // The fields are views into the text, so they must not be used once m_text is cleared.
    text::SplitFields(m_text.Line(lineIndex), m_fields);
    // An empty line is skipped, as in the other readers.
    if (m_fields.empty())
        return;
    TDateArrayObject* dates = m_node->GetDateArray();
    // Opens a row and dates it. The counter starts at -1 and advances before the write, so the
    // values stored afterwards go to the same row.
    auto store = [&](double date) {
        ++m_rowCounter;
        EnsureCapacity(dates, m_rowCounter);
        dates->GetFirstValueList()->SetValue(m_rowCounter, date);
    };
    if (m_monthTable) {
        const int year = YearOf(m_fields[0]);
        TTimeSeriesTreeObject* series = m_loadAll ? GetTimeSeries(0) : m_currentSeries;
        // The field's position is its month number. A year that stops early gives fewer rows: a
        // year followed by two values yields January and February.
        for (size_t j = 1; j < m_fields.size(); ++j) {
            if (j > 12)
                throw TLineFailure("A year has twelve months; this line has more values.");
            store(MonthEnd(year, static_cast<int>(j)));
            series->GetValues()->SetDefaultValue(m_rowCounter, text::ReadNumber(m_fields[j]));
        }
        return;
    }
    const size_t n = m_fields.size();
    const int year = YearOf(m_fields[0]);
    // Two fields more than there are series means that the month has its own field. Otherwise it
    // is cut out of the date: "195107" gives "07".
    const int month = n == static_cast<size_t>(m_seriesCount) + 2
                          ? MonthOf(m_fields[1])
                          : MonthOf(m_fields[0].size() > 4 ? m_fields[0].substr(4, 2) : std::string_view());
    store(MonthEnd(year, month));
    // A field outside the line becomes a missing value, so a short line still keeps its row. The
    // index is signed because counting back from the end can go below zero.
    auto value = [&](long long field) {
        return field >= 0 && field < static_cast<long long>(n) ? text::ReadNumber(m_fields[static_cast<size_t>(field)])
                                                               : static_cast<double>(kMissingValue);
    };
    // Values are counted back from the end of the line, so this works for either date form: with
    // four fields and two series, fields 2 and 3. A lone series is read this way even when it was
    // selected by column.
    if (m_loadAll || m_seriesCount == 1) {
        for (int i = 0; i < m_seriesCount; ++i)
            GetTimeSeries(i)->GetValues()->SetDefaultValue(
                m_rowCounter, value(static_cast<long long>(n) - m_seriesCount + i));
    } else if (m_currentSeries) {
        m_currentSeries->GetValues()->SetDefaultValue(m_rowCounter, value(m_selectedColumn));
    }
}

bool TPredictorFileModule::Load(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    // A selected series is read again even when the node is loaded.
    if (m_loadAll && node->IsLoaded())
        return true;
    // The common way out on failure. The empty message is for LoadStructure, whose own catch has
    // already called Refuse.
    auto fail = [&](const QString& message) {
        m_text.Clear();
        m_tokens.clear();
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        node->SetLoaded(false);
        if (!message.isEmpty())
            Refuse(message);
        return false;
    };
    if (!LoadStructure(node))
        return fail(QString());
    // Declared outside the try block so that the handler can report where the reading stopped.
    int lineIndex = 0;
    TBlock block;
    try {
        if (m_fileManager) {
            m_fileManager->SetLoading(true);
            m_fileManager->SetCurrentFile(node);
        }
        SetProgress(0);
        m_progressStep = 5;
        const QString path = node->GetFullPath();
        if (!QFileInfo(NativeFilePath(path)).isFile())
            return fail(QStringLiteral("The data file ") + path + QStringLiteral(" could not be found."));
        // LoadStructure may have answered without storing the node, and GetTimeSeries depends on
        // it.
        m_node = node;
        TDateArrayObject* dates = node->GetDateArray();
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());
        block = FindDataBlock();
        CheckValueCount(block.rows, std::max(1, node->GetChildCount()));
        dates->SetDefaultArraySize(static_cast<int>(block.rows));
        SetSeriesCountAndColumn(block.first);
        // Beyond the node's children GetTimeSeries gives null, which the loops below would
        // dereference.
        if (m_seriesCount > node->GetChildCount())
            throw std::runtime_error("The file has more columns than when its series were made.");
        m_rowCounter = -1;

        std::vector<TTimeSeriesTreeObject*> reading;
        if (m_loadAll) {
            for (int i = 0; i < m_seriesCount; ++i)
                reading.push_back(GetTimeSeries(i));
        } else {
            // The selected series must be one of this file's, and its column
            // the one of its own position: a selection left by the load of
            // another file would write into that file's series.
            const auto& children = node->GetChildList();
            const auto at = std::find(children.begin(), children.end(), m_currentSeries);
            if (!m_currentSeries || at == children.end())
                m_currentSeries = GetTimeSeries(0);
            if (!m_currentSeries)
                return fail(QStringLiteral("The file ") + path + QStringLiteral(" has no series to read."));
            // The position was searched before the fallback, so "not found" means index 0, the
            // series just taken from GetTimeSeries(0).
            m_selectedIndex = at == children.end() ? 0 : static_cast<int>(at - children.begin());
            m_selectedColumn = m_selectedIndex + (m_dateField ? 1 : 2);
            reading.push_back(m_currentSeries);
        }
        for (TTimeSeriesTreeObject* series : reading) {
            series->BeginUpdate();
            series->GetValues()->SetDefaultArraySize(static_cast<int>(block.rows));
        }

        const long long lines = std::max(0, block.last - block.first + 1);
        for (lineIndex = block.first; lineIndex <= block.last; ++lineIndex) {
            SetProgress(static_cast<int>(100 * (lineIndex - block.first) / std::max(1LL, lines)));
            ReadLine(lineIndex);
        }

        TDataDefinitionManager* definitions = GetDefinitionManager();
        TDataDefinition* monthly = definitions ? definitions->FindDefinitionByPeriod(ptMonth) : nullptr;
        dates->GetFirstValueList()->SetDataDefinition(monthly);
        // Cuts the reserved rows to those stored: 50 table lines whose last year has three months
        // go from 600 to 591.
        dates->SetDefaultArraySize(m_rowCounter + 1);
        for (TTimeSeriesTreeObject* series : reading) {
            series->GetValues()->SetDefaultArraySize(m_rowCounter + 1);
            // A definition set on the module comes before the monthly one; the dates get the
            // monthly one regardless.
            series->SetDefinition(m_definition ? m_definition : monthly);
            if (m_storageDefinition)
                series->SetStorageDefinition(m_storageDefinition);
            FinishSeries(series, monthly);
        }
        TrimTrailingMissing(node);
        m_text.Clear();
        m_tokens.clear();
        SetProgress(100);
        node->SetLoaded(true);
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return true;
    } catch (const TLineFailure& e) {
        // This handler has to stand before the general one, which would also catch TLineFailure.
        // The line positions in the message count from 0.
        return fail(QStringLiteral("There was an error extracting the file details in the predictor object:\n") +
                    node->GetFullPath() + QStringLiteral("\nStartLine=") + QString::number(block.first) +
                    QStringLiteral("\nEndLine=") + QString::number(block.last) + QStringLiteral("\nCurrentLine=") +
                    QString::number(lineIndex) + QLatin1Char('\n') + QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("There was an error reading the data into the predictor datafile object.\n") +
                    QString::fromStdString(e.what()));
    }
}

TTimeSeriesTreeObject* TPredictorFileModule::ExtractSelectedData(TCustomDataFileTreeObject* node,
                                                                 const QString& seriesName, int index)
{
    try {
        if (!node)
            return nullptr;
        m_loadAll = false;
        m_selectedSeriesName = seriesName;
        // Must come before the selection below, which it would otherwise reset.
        LoadStructure(node);
        m_selectedIndex = index;
        SelectValueColumn();
        m_currentSeries = dynamic_cast<TTimeSeriesTreeObject*>(node->GetChild(index));
        if (m_currentSeries)
            m_currentSeries->SetCanAccumulate(false);
        Load(node);
        // Load may have changed the current series: an index that names no series leads it to the
        // first one.
        return m_currentSeries;
    } catch (...) {
        Refuse(QStringLiteral("Error Extracting Selected Data from File."));
        return nullptr;
    }
}

bool TPredictorFileModule::ExtractAllData(TCustomDataFileTreeObject* node)
{
    m_loadAll = true;
    return Load(node);
}

bool TPredictorFileModule::Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    if (!node)
        return false;
    // With load-all off, Load does not stop at a node that is already loaded.
    m_loadAll = false;
    LoadStructure(node);
    m_currentSeries = series;
    const auto& children = node->GetChildList();
    const auto at = std::find(children.begin(), children.end(), series);
    // A series that is not among the node's children gives -1; nothing is read then and the result
    // is false.
    const int index = at == children.end() ? -1 : static_cast<int>(at - children.begin());
    m_selectedIndex = index;
    bool result = false;
    if (index >= 0) {
        SelectValueColumn();
        result = Load(node);
    }
    TrimTrailingMissing(node);
    if (series)
        series->SetCanAccumulate(false);
    return result;
}

} // namespace qy
