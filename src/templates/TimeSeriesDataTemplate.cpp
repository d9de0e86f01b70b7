/*
 * Holds a climate data file with its period and location, and hands its columns to simulations.
 * LoadXMLTemplate reads the file and leaves the outcome in m_loaded, m_dataError and
 * m_filePresent, from which the completeness and problem methods answer. ConnectToModel loads on
 * demand under one lock shared by all templates and keeps the resulting climate object for the
 * next simulation. Until the file is read, the period and location come from the project entry, or
 * the period alone from a scan of the file's text. Counts of present values are cached under a
 * separate mutex and must be cleared whenever the data is replaced.
 */
#include "templates/TimeSeriesDataTemplate.h"

#include "core/Notifier.h"
#include "core/RegularFile.h"
#include "data/DataFileTreeObject.h"
#include "data/TextLines.h"
#include "data/TimeSeriesTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/TemplateServices.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace qy {

namespace {
constexpr int kClimateSeries = 5; // a climate record has more than four series

// "yyyymmdd" at the start of the first item of a line; empty on failure.
std::optional<TDateTime> ReadCompactDate(const QString& line)
{
    const QStringList items = SplitCommaText(line.trimmed());
    // The length test lets the fixed positions below be cut without running short.
    if (items.isEmpty() || items.front().size() < 8)
        return std::nullopt;
    // Characters after the eighth are ignored. 20240229 gives 2024, 2 and 29; 20230229 also splits
    // into numbers but is refused by QDate::isValid.
    const QString text = items.front().left(8);
    bool okY = false, okM = false, okD = false;
    const int y = text.left(4).toInt(&okY), m = text.mid(4, 2).toInt(&okM), d = text.mid(6, 2).toInt(&okD);
    if (!okY || !okM || !okD || !QDate::isValid(y, m, d))
        return std::nullopt;
    // Daily dates are stamped at the end of their day from 1900 on, like the loaded date column.
    return EncodeDate(y, m, d) + (y >= 1900 ? 86399999.0 / 86400000.0 : 0.0);
}

// Daily dates are stamped at the end of their day, like the loaded date column.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// Scales, rounds and scales back: -27.46789 becomes -27467.89, then -27468, then -27.468.
double Round3(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}
} // namespace

// ---- Location lock ---------------------------------------------------------------------

std::mutex& TLocationObjectLock::Mutex()
{
    // A function-local static is created once, on first use, even when several threads arrive
    // together. The mutex is not recursive, so a thread that already holds a TLocationObjectLock
    // must not create a second one.
    static std::mutex mutex;
    return mutex;
}

TLocationObjectLock::TLocationObjectLock()
{
    Mutex().lock();
}
// Runs on every way out of the scope, so the early returns and the exception path in
// ConnectToModel release the mutex too.
TLocationObjectLock::~TLocationObjectLock()
{
    Mutex().unlock();
}

// ---- Template ------------------------------------------------------------------------------

TTimeSeriesDataTemplate::TTimeSeriesDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    SetKey(QStringLiteral("DataFile"));
    // Starts without a path; LoadXMLTemplate names the file just before reading it. Without a
    // project there is no file manager to pass.
    m_dataFile = std::make_unique<TCustomDataFileTreeObject>(project ? project->GetFileManager() : nullptr,
                                                             nullptr, QString());
    m_kindImageIndex = 0;
}

TTimeSeriesDataTemplate::~TTimeSeriesDataTemplate() = default;

// True also implies that m_dataFile is not null, which GetEvaporationProblem relies on before it
// calls HasValueIn.
bool TTimeSeriesDataTemplate::IsClimateLoaded() const
{
    return m_dataFile && m_dataFile->IsLoaded() && m_dataFile->GetSeriesCount() >= kClimateSeries &&
           !m_dataError;
}

// Records the path without reading the file, and returns true even when the file is absent;
// m_filePresent holds that answer. The modified mark is cleared last, after the name has been set.
bool TTimeSeriesDataTemplate::SetDataFilePath(const QString& path)
{
    SetFileName(path);
    const QString expanded = ExpandPath(path);
    SetName(QFileInfo(expanded).fileName());
    m_filePresent = QFileInfo(expanded).isFile();
    SetModified(false);
    return true;
}

// False does not always mean failure: data loaded earlier also gives false and is not read again.
// ConnectToModel therefore ignores the result and looks at the data file itself.
bool TTimeSeriesDataTemplate::LoadXMLTemplate(const QString& path)
{
    {
        // New values may come at the address of the old ones: counted again.
        const std::lock_guard<std::mutex> lock(m_valueCountsMutex);
        m_valueCounts[0] = m_valueCounts[1] = {};
    }
    SetFileName(path);
    const QString expanded = ExpandPath(path);
    SetName(QFileInfo(expanded).fileName());
    m_filePresent = QFileInfo(expanded).isFile();
    m_readError.clear();
    if (!m_filePresent && !expanded.isEmpty() && QFileInfo::exists(expanded)) {
        // A pipe or a folder: never read, and the template is missing its file.
        m_readError = RegularFileProblem(expanded);
        m_notYetSaved = false;
    }
    // Testing m_loaded as well means that a file which disappears after it was read raises no
    // error here; the data in memory stays in use.
    if (!m_filePresent && !m_loaded) {
        // No simulation can run on a file that is not there; the period and
        // location read from the project stay as they were stored.
        m_dataError = true;
        return false;
    }
    if (m_loaded)
        return false;
    // Recognising the file, reading its records and its location line read
    // it from disk once.
    TFileReadScope oneRead;
    m_dataFile->SetFileName(expanded);
    if (!m_dataFile->LoadFromFile()) {
        m_dataError = true;
        // Set after a failure too, so that later calls do not try the same file again. ReloadFile
        // and ReleaseData can clear it to allow another attempt.
        m_loaded = true;
        SetModified(false);
        return false;
    }
    m_dataError = false;
    // Done inside the read scope, so the location line comes from the bytes already read. Where it
    // yields two numbers, they replace the location stored in the project.
    ReadLocationFromFile(expanded);
    if (path.contains(QLatin1String(".p51")) && m_dataFile->GetSeriesCount() >= kClimateSeries) {
        // Series 2 and 3 can accumulate and the other four cannot. ConnectToModel applies the same
        // flags to whichever climate file it binds.
        const bool accumulates[] = {false, false, true, true, false, false};
        for (int i = 0; i < 6 && i < m_dataFile->GetSeriesCount(); ++i)
            m_dataFile->GetTimeSeries(i)->SetCanAccumulate(accumulates[i]);
    }
    m_loaded = true;
    SetModified(false);
    TAdvChartValueList* dates =
        m_dataFile->GetDateArray() ? m_dataFile->GetDateArray()->GetFirstValueList() : nullptr;
    // An absent or empty date column leaves the stored period as it was.
    if (dates && dates->Count() > 0) {
        m_startDate = dates->Value(0);
        // A read that left the rows past the runs' needs still gives the record's period.
        m_endDate = m_dataFile->GetUnreadRecordEnd().value_or(dates->Value(dates->Count() - 1));
    }
    return true;
}

// Takes the first two usable numbers of the file's first line as the location and leaves the
// current one unchanged when it cannot find two.
void TTimeSeriesDataTemplate::ReadLocationFromFile(const QString& path)
{
    QString first;
    if (TFileReadScope::Active()) {
        const std::optional<QByteArray> bytes = TFileReadScope::Read(path);
        if (!bytes)
            return;
        // A file without a line break is treated as one single line.
        const qsizetype end = bytes->indexOf('\n');
        first = QString::fromUtf8(end < 0 ? *bytes : bytes->first(end));
    } else {
        QFile file(NativeFilePath(path));
        if (!OpenRegularFile(file, nullptr, QIODevice::Text))
            return;
        first = QString::fromUtf8(file.readLine());
    }
    int count = 0;
    double latitude = m_latitude, longitude = m_longitude;
    for (const QString& item : SplitCommaText(first.trimmed())) {
        // Whole numbers are passed over, so only items written with a decimal point can become a
        // coordinate.
        if (!item.contains(QLatin1Char('.')))
            continue;
        const auto v = ParseDouble(item);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // skipped as well.
        if (!v || !(*v > -400 && *v < 400))
            continue;
        // The sign sorts the pair: -27.47 and 153.03 become latitude and longitude directly. For
        // 40.5 and -100.25 the first guess is latitude -100.25 and longitude 40.5, which the range
        // test after the loop swaps.
        if (*v > 0)
            longitude = *v;
        else
            latitude = *v;
        if (++count == 2)
            break;
    }
    // Nothing is stored from a single number, which would pair a new coordinate with an old one.
    if (count < 2)
        return;
    // A latitude lies within 90 degrees of the equator: a record west of
    // Greenwich and north of the equator gives its numbers the other way round.
    if (std::abs(latitude) > 90 && std::abs(longitude) <= 90)
        std::swap(latitude, longitude);
    m_latitude = Round3(latitude);
    m_longitude = Round3(longitude);
}

// Finds the period by scanning the text, without loading the series. True also covers the cases
// with nothing to do: period already read, file absent or data loaded.
bool TTimeSeriesDataTemplate::ReadDataPeriod()
{
    if (m_periodRead || !m_filePresent || !m_dataFile || m_loaded)
        return true;
    const QString path = GetExpandedFileName();
    QFile file(NativeFilePath(path));
    QString problem;
    if (path.isEmpty() || !OpenRegularFile(file, &problem, QIODevice::Text)) {
        // An existing file that cannot be opened reports the reason given by OpenRegularFile;
        // otherwise the message says that it was not found.
        ShowErrorMessage(QFileInfo::exists(NativeFilePath(path))
                             ? problem
                             : QStringLiteral("Quillaby could not find the file ") + path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The record starts on the line after the first one containing jday in any case. Stopping at i
    // + 1 guarantees that this line exists, and if it holds no date the start already known is
    // kept.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).toLower().contains(QLatin1String("jday"))) {
            if (const auto d = ReadCompactDate(lines.at(i + 1)))
                m_startDate = *d;
            break;
        }
    // Searches backwards past blank lines, because a final line break leaves an empty last item
    // after the split.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (!lines.at(i).trimmed().isEmpty()) {
            if (const auto d = ReadCompactDate(lines.at(i)))
                m_endDate = *d;
            break;
        }
    // Set only after a successful read, so a file that could not be opened is tried again on the
    // next call.
    m_periodRead = true;
    return true;
}

void TTimeSeriesDataTemplate::AddCheckedSeriesToList(std::vector<TTimeSeriesTreeObject*>& list) const
{
    if (!m_dataFile)
        return;
    // The limit applies to the whole list, including entries the caller already had: with 48 in
    // it, at most two are added.
    for (int i = 0; i < m_dataFile->GetSeriesCount() && list.size() < 50; ++i) {
        auto* series = dynamic_cast<TTimeSeriesTreeObject*>(m_dataFile->GetChild(i));
        if (series && series->GetCheckState() == kCheckStateChecked)
            list.push_back(series);
    }
}

// Answers from running totals: before[k] counts the present values in the first k rows. For
// present, missing, present the totals are 0, 1, 1, 2, so row 1 alone gives 1 against 1 and has no
// value, while rows 1 and 2 give 2 against 1.
bool TTimeSeriesDataTemplate::HasValueIn(int column, int first, int days) const
{
    if (column >= m_dataFile->GetSeriesCount())
        return false;
    TAdvChartValueList* values = m_dataFile->GetTimeSeries(column)->GetValues()->GetFirstValueList();
    if (!values)
        return false;
    const double* v = values->Data();
    const int count = values->Count();
    // The method is const but fills a cache, so the lock covers both the rebuild and the look-up.
    const std::lock_guard<std::mutex> lock(m_valueCountsMutex);
    // There are two slots, one for column 3 and one for the other column asked about, so checking
    // both in turn does not make them evict each other.
    TValueCounts& counts = m_valueCounts[column == 3 ? 0 : 1];
    // The address and count identify the column that was counted. The size test also forces a
    // rebuild of a cleared slot, whose totals are empty.
    if (counts.source != v || counts.count != count || counts.before.size() != static_cast<std::size_t>(count) + 1) {
        counts.before.assign(static_cast<std::size_t>(count) + 1, 0);
        for (int i = 0; i < count; ++i)
            counts.before[static_cast<std::size_t>(i) + 1] = counts.before[static_cast<std::size_t>(i)] + (v[i] != kMissing ? 1 : 0);
        counts.source = v;
        counts.count = count;
    }
    const int from = std::clamp(first, 0, count);
    // The sum is formed in long long so that a large day count cannot overflow. With 10 rows,
    // first -3 and 5 days, the range is cut to rows 0 and 1.
    const int to = static_cast<int>(std::clamp(static_cast<long long>(first) + days, static_cast<long long>(from),
                                               static_cast<long long>(count)));
    return counts.before[static_cast<std::size_t>(to)] > counts.before[static_cast<std::size_t>(from)];
}

// Empty text means either that values were found or that the question cannot be judged: no climate
// loaded, no days or no known start.
QString TTimeSeriesDataTemplate::GetEvaporationProblem(TDateTime start, int days) const
{
    if (!IsClimateLoaded() || days <= 0 || IsMissing(m_startDate))
        return {};
    // Turns the start into a row number, one row a day. A start ten days after the first row gives
    // 10.5, cut to 10; the added half keeps a difference of 9.9999 from being cut to 9.
    const int first = static_cast<int>(std::trunc(start - m_startDate + 0.5));
    // Pan evaporation is the fourth column, ETo the seventh.
    if (HasValueIn(3, first, days) || HasValueIn(6, first, days))
        return {};
    const QString name = m_dataFile->GetFileName().isEmpty() ? GetExpandedFileName() : m_dataFile->GetFileName();
    return QStringLiteral("the climate file ") + QFileInfo(name).fileName() +
           QStringLiteral(" has neither pan evaporation nor ETo values over the simulated period");
}

void TTimeSeriesDataTemplate::ReloadFile()
{
    {
        // New values may come at the address of the old ones: counted again.
        const std::lock_guard<std::mutex> lock(m_valueCountsMutex);
        m_valueCounts[0] = m_valueCounts[1] = {};
    }
    if (!m_dataFile)
        return;
    if (!m_loaded || !m_dataFile->IsLoaded()) {
        // A file that was missing (or unreadable) and is back is read as at
        // opening, so its simulations are ready again.
        m_loaded = false;
        // Both flags are cleared before the call, since LoadXMLTemplate returns early while
        // m_loaded is set.
        m_dataError = false;
        LoadXMLTemplate(GetFileName());
    } else {
        m_dataFile->Reload();
    }
    // Comes after the load, which ends by clearing the modified mark.
    SetModified(true);
    if (m_project) {
        // The simulations on this data have results of the data as it was.
        m_project->MarkSimulationsUsingTemplateModified(this);
        // Sent after the simulations have been marked, so that listeners find them already
        // modified.
        m_project->NotifyProjectChanged();
    }
}

void TTimeSeriesDataTemplate::ReleaseData()
{
    {
        // New values may come at the address of the old ones: counted again.
        const std::lock_guard<std::mutex> lock(m_valueCountsMutex);
        m_valueCounts[0] = m_valueCounts[1] = {};
    }
    if (!m_dataFile)
        return;
    m_dataFile->Unload();
    // Makes the next ConnectToModel read the file again; the period and location are kept
    // meanwhile.
    m_loaded = false;
    m_climate.reset();
    // Forgotten along with the climate object, so that a later column at the same address is not
    // taken for the one already copied.
    m_climateSource = nullptr;
}

// The template has no parameter nodes and so no row table: its one input is
// the data file, whose climate columns are copied here whole.
TResult TTimeSeriesDataTemplate::ConnectToModel(TSimulationInputs& inputs, int, const TOverrideList*)
{
    QString message;
    bool bound = false;
    {
        // Held while the file is loaded and the kept climate object is examined or replaced, so
        // simulations binding at the same time take turns.
        TLocationObjectLock lock;
        try {
            if (!m_dataFile)
                return TResult::Success();
            m_noDataList.clear();
            LoadXMLTemplate(GetFileName());
            // Passing this test guarantees series 0 to 4, which is why series 3 can be asked for
            // its name below without another check.
            if (m_dataFile->IsLoaded() && m_dataFile->GetSeriesCount() >= kClimateSeries) {
                const int seriesCount = m_dataFile->GetSeriesCount();
                const double* columns[7] = {};
                int n = std::numeric_limits<int>::max();
                for (int i = 0; i < std::min(seriesCount, 7); ++i) {
                    // Column 5 is not handed to the engine, so its length must not shorten the
                    // record either.
                    if (i == 5)
                        continue;
                    TAdvChartValueList* values =
                        m_dataFile->GetTimeSeries(i)->GetValues()->GetFirstValueList();
                    columns[i] = values ? values->Data() : nullptr;
                    // The shortest column sets the day count: lengths of 365, 365 and 360 give
                    // 360, so no column is read past its end. A column without values gives 0 and
                    // ends in the failure below.
                    n = std::min(n, values ? values->Count() : 0);
                }
                if (n == std::numeric_limits<int>::max())
                    n = 0;
                // Every simulation on this climate shares one copy of its columns.
                if (!m_climate || m_climateSource != columns[0] || m_climateCount != n ||
                    m_climate->Latitude != m_latitude) {
                    const QString file = m_dataFile->GetFileName().isEmpty() ? GetExpandedFileName()
                                                                             : m_dataFile->GetFileName();
                    inputs.SetClimate(columns[0], columns[1], columns[2], columns[3], columns[4],
                                      seriesCount > 6 ? columns[6] : nullptr, n, m_latitude,
                                      QFileInfo(file).fileName().toStdString(),
                                      m_dataFile->GetTimeSeries(3)->GetName().toStdString(),
                                      seriesCount > 6 ? m_dataFile->GetTimeSeries(6)->GetName().toStdString()
                                                      : std::string());
                    // Kept together with the address and count it was made from; while these and
                    // the latitude still match, the next simulation is given this object without
                    // another copy.
                    m_climate = inputs.Climate;
                    m_climateSource = columns[0];
                    m_climateCount = n;
                }
                inputs.Climate = m_climate;
                const bool accumulates[] = {false, false, true, true, false, false, false};
                const QString description = m_dataFile->GetDescription();
                for (int i = 0; i < std::min(seriesCount, 7); ++i) {
                    TTimeSeriesTreeObject* series = m_dataFile->GetTimeSeries(i);
                    series->SetCanAccumulate(accumulates[i]);
                    // Built from the full name each time, so binding again does not append the
                    // description twice.
                    series->SetShortName(series->GetName() + QStringLiteral(" (") + description +
                                         QLatin1Char(')'));
                }
                m_dataError = false;
                bound = n > 0;
                if (!bound)
                    return TResult::Failure(QStringLiteral("The climate data file ") + GetExpandedFileName() +
                                            QStringLiteral(" holds no day of data."));
            } else {
                m_dataError = true;
                // The data file has no name of its own when it could not be opened.
                const QString name = m_dataFile->GetFileName().isEmpty() ? GetExpandedFileName()
                                                                         : m_dataFile->GetFileName();
                message = QStringLiteral("An error has occurred accessing the climate data file ") + name;
            }
        } catch (const std::exception& e) {
            return TResult::Failure(QStringLiteral("The climate data file ") + GetExpandedFileName() +
                                    QStringLiteral(" could not be bound to the model: ") +
                                    QString::fromStdString(e.what()));
        }
    }
    // The message is shown after the lock has been released.
    if (!message.isEmpty()) {
        ShowErrorMessage(message);
        // Has text to give only because m_dataError was set above.
        const QString reason = GetReadProblem();
        return TResult::Failure(reason.isEmpty() ? message + QLatin1Char('.')
                                                 : message + QStringLiteral(": ") + reason);
    }
    return bound ? TResult::Success() : TResult::Failure(QString());
}

pugi::xml_node TTimeSeriesDataTemplate::ReadProjectEntry(pugi::xml_document& document, pugi::xml_node element,
                                                         bool load)
{
    // The stored period and location stand until the file is read (and
    // stay, to be written back, while the file is missing).
    const auto storedDate = [&](const char* name) {
        const std::optional<TDateTime> d = ParseDate(ReadXMLAttribute(element, name));
        // A date that is absent or unreadable becomes kMissing, which WriteToXML leaves out and
        // the status text shows as not yet known.
        if (!d)
            return kMissing;
        return *d >= EncodeDate(1900, 1, 1) ? *d + kEndOfDay : *d;
    };
    const auto storedNumber = [&](const char* name) {
        return ParseDouble(ReadXMLAttribute(element, name)).value_or(0.0);
    };
    // Assigned before the base call, so that values found by loading the file replace the stored
    // ones and not the other way round.
    m_startDate = storedDate("StartDate");
    m_endDate = storedDate("EndDate");
    m_latitude = storedNumber("Latitude");
    m_longitude = storedNumber("Longitude");
    pugi::xml_node result = TCustomDataTemplate::ReadProjectEntry(document, element, load);
    if (!load) {
        // Without loading, the period can still be read from the file's text.
        const QString expanded = GetExpandedFileName();
        // ReadDataPeriod does nothing unless this flag is set.
        m_filePresent = !expanded.isEmpty() && QFileInfo(expanded).isFile();
    }
    return result;
}

void TTimeSeriesDataTemplate::ConnectToTree(ITreeView* tree)
{
    // The node has to be in the tree before its expanded state can be restored.
    AddOwnNode(tree, nullptr);
    RestoreExpanded();
}

QString TTimeSeriesDataTemplate::GetColumnText(int column) const
{
    return column <= 0 ? m_name : QString();
}

pugi::xml_node TTimeSeriesDataTemplate::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // Without a file name no element is added, and the caller gets the parent back instead of a
    // new element.
    if (GetFileName().isEmpty())
        return parent;
    pugi::xml_node element = AddElement(document, parent, QStringLiteral("DataFile"));
    WriteXMLAttribute(element, QStringLiteral("href"), GetExpandedFileName());
    if (!IsMissing(m_startDate))
        WriteXMLAttribute(element, QStringLiteral("StartDate"), FormatDate(m_startDate));
    if (!IsMissing(m_endDate))
        WriteXMLAttribute(element, QStringLiteral("EndDate"), FormatDate(m_endDate));
    // Zero stands for an unknown coordinate: it is left out here, and ReadProjectEntry turns the
    // absent attribute back into 0.
    if (m_latitude != 0)
        WriteXMLAttribute(element, QStringLiteral("Latitude"), FormatNumber(m_latitude, 4));
    if (m_longitude != 0)
        WriteXMLAttribute(element, QStringLiteral("Longitude"), FormatNumber(m_longitude, 4));
    WriteStamps(element);
    return element;
}

QString TTimeSeriesDataTemplate::GetStatusText(bool withDoubleClickLine) const
{
    QStringList lines;
    const QString file = GetFileName();
    // Underlines the path with one dash for each of its characters.
    lines << GetColumnText(0) << file << QString(file.size(), QLatin1Char('-'));
    if (IsMissing(m_startDate) || IsMissing(m_endDate))
        lines << QStringLiteral("   Data Period: Not yet known... file has not been opened");
    else
        lines << QStringLiteral("   Data Period: ") + FormatDate(m_startDate) + QStringLiteral(" to ") +
                     FormatDate(m_endDate);
    return JoinStatusText(lines, withDoubleClickLine, QStringLiteral("DOUBLE-CLICK to view this data file"));
}

bool TTimeSeriesDataTemplate::IsComplete() const
{
    // A data error makes the template incomplete whatever the base class would answer.
    if (m_dataError)
        return false;
    return TCustomDataTemplate::IsComplete();
}

QString TTimeSeriesDataTemplate::GetReadProblem() const
{
    if (!m_dataFile || !m_dataError)
        return {};
    // simplified() folds line breaks and runs of spaces into single spaces, so the reason fits
    // inside a one-sentence message.
    return m_dataFile->GetLoadProblem().simplified();
}

QString TTimeSeriesDataTemplate::GetProblemText() const
{
    const QString problem = TCustomDataTemplate::GetProblemText();
    // A problem found by the base class comes first. A missing file also sets m_dataError, so it
    // has to be told apart here, before the general message that the file could not be read.
    if (problem.isEmpty() && m_dataError && !m_filePresent)
        return QStringLiteral("the climate data file ") + GetExpandedFileName() + QStringLiteral(" was not found");
    if (problem.isEmpty() && m_dataError) {
        const QString reason = GetReadProblem();
        return QStringLiteral("the climate data file ") + GetExpandedFileName() +
               QStringLiteral(" could not be read") +
               (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    }
    return problem;
}

} // namespace qy
