/*
 * Reads daily values from two text layouts: split fields with year and day of the year on the
 * line, or fixed-width lines on which numbered sub-systems take turns. Load gets the kind from the
 * file name, finds the data below a marker line, works out the number of series and reads one
 * sub-system or all of them. BuildSeries must come first, since it sets the container and series
 * count that ReadSystem and FinishSystem use; the row counter left by ReadSystem then sizes the
 * values. The chosen sub-system and start year live in the settings between modules.
 */
#include "SWATFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/CaptionTreeObjects.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/SettingsTable.h"
#include "core/Tools.h"

#include <QFileInfo>
#include <QSettings>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qy {

namespace {

// Used for the split-field kind, whose dates stand at the last millisecond of the day; the
// fixed-width kinds are dated at midnight.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;
const QString kSection = QStringLiteral("SWATInfo");

constexpr TSettingsKey<TSWATInfo> kSWATInfoKeys[] = {
    {"SystemNumber", &TSWATInfo::systemNumber, 1},
    {"StartYear", &TSWATInfo::startYear, 1900},
};

// A field that breaks the layout: the load stops with the line's number.
struct TLineFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The fixed-width layout of the multi-system kinds (character offsets from 0).
struct TColumns
{
    // Text that identifies the title line; the data start on the line after it.
    const char* marker;
    size_t systemAt, dayAt; // both four characters wide
    size_t valuesAt, width;
    // Subtracted from the measured line length before dividing by the width of a value.
    double lengthOffset; // series = nearest((L - offset) / width) (+ 1 for sub-basins)
    int extraSeries;
    const char* captionPrefix;
    const char* label;
};

// Indexed by m_fileType, so the rows must stay in the order of its values. The first row is for
// the split-field kind: its marker is used, while its zero width must not reach the division in
// SeriesCountFromLayout.
const TColumns kColumns[4] = {
    {"Year", 0, 0, 0, 0, 0, 0, "", ""},
    {"HRU", 4, 28, 32, 10, 33, 0, "HRU ", "HRU-"},
    {"RCH", 6, 21, 25, 12, 28, 0, "RCH ", "REACH"},
    {"SUB", 6, 20, 24, 10, 35, 1, "SUB ", "Sub-"},
};

// A whole number in fixed columns; a failure when it is not one.
int Integer(std::string_view line, size_t at, size_t width, const char* what)
{
    // The start is compared with the length first because substr throws its own exception when it
    // begins past the end.
    const std::optional<long long> v = at < line.size() ? text::ReadInteger(line.substr(at, width)) : std::nullopt;
    // The limits lie inside the range of int, so the cast below keeps the value.
    if (!v || *v < -1000000000LL || *v > 1000000000LL)
        throw TLineFailure(std::string("The ") + what + " is not a number.");
    return static_cast<int>(*v);
}

// A value that must be a number.
double Number(std::string_view field)
{
    field = text::Trim(field);
    const double v = text::ReadNumber(field);
    // The missing value also marks text that could not be read. It is therefore accepted only when
    // the field is written exactly as -32768; an empty field is refused.
    if (field.empty() || (v == TCustomFileModule::kMissingValue && field != "-32768"))
        throw TLineFailure("A value is not a number.");
    return v;
}

QString LineFailureMessage(int lineNumber)
{
    return QStringLiteral("Error loading datafile.\nThere seems to be an unsupported \ncharacter on line ") +
           QString::number(lineNumber) + QLatin1Char('.');
}

} // namespace

void TSWATInfo::Read(QSettings& settings)
{
    LoadSettings(settings, kSection, kSWATInfoKeys, *this);
}

void TSWATInfo::Write(QSettings& settings) const
{
    SaveSettings(settings, kSection, kSWATInfoKeys, *this, TSettingsWrite::IfChanged);
}

TSWATFileModule::TSWATFileModule(TFileManager* fileManager) : TCustomFileModule(fileManager)
{
    // The last choice is loaded as the starting values that Load offers to m_choice, or uses
    // directly when there is none.
    if (fileManager)
        fileManager->WithSettings([this](QSettings& settings) {
            TSWATInfo info;
            info.Read(settings);
            m_subSystem = info.systemNumber;
            m_startYear = info.startYear;
        });
}

TSWATFileModule::~TSWATFileModule()
{
    // An exception that left a destructor would end the program, so a failed write is swallowed
    // here.
    try {
        if (m_fileManager)
            m_fileManager->WithSettingsToWrite(
                [this](QSettings& settings) { TSWATInfo{m_subSystem, m_startYear}.Write(settings); });
    } catch (...) {
        // the remembered choice is lost; nothing else is
    }
}

std::unique_ptr<TSWATFileModule> CreateSWATFileModule(TFileManager* fileManager)
{
    return std::make_unique<TSWATFileModule>(fileManager);
}

bool TSWATFileModule::CanOpen(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("sbs") || suffix == QLatin1String("bsb") || suffix == QLatin1String("swt") ||
           suffix == QLatin1String("rch") || info.fileName().toLower() == QLatin1String("watout.dat");
}

int TSWATFileModule::GetFileKind(const QString& fileName)
{
    return CanOpen(fileName) ? 6 : -1;
}

TTimeSeriesTreeObject* TSWATFileModule::GetTimeSeries(int index)
{
    return m_container ? dynamic_cast<TTimeSeriesTreeObject*>(m_container->GetChild(index)) : nullptr;
}

QString TSWATFileModule::LimitSubSystemText(const QString& text, int systemCount, bool all)
{
    if (all)
        return text;
    // Text that is not a number counts as 99999 and so becomes the largest sub-system. With 8 of
    // them, "12" turns into "8" and "3" stays.
    return ParseInt(text).value_or(99999) > systemCount ? QString::number(systemCount) : text;
}

int TSWATFileModule::SubSystemFromText(const QString& text)
{
    // Load takes -1 as the request for all sub-systems, so text that is not a number asks for them
    // all.
    return ParseInt(text).value_or(-1);
}

int TSWATFileModule::StartYearFromText(const QString& text)
{
    return ParseInt(text).value_or(1900);
}

// Knows the same names as CanOpen; another name leaves m_fileType as it was.
void TSWATFileModule::SetFileType(const TCustomDataFileTreeObject* node)
{
    const QFileInfo info(NativeFilePath(node->GetFullPath()));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("rch"))
        m_fileType = ftReach;
    else if (suffix == QLatin1String("sbs"))
        m_fileType = ftHRU;
    else if (suffix == QLatin1String("bsb"))
        m_fileType = ftSubBasin;
    else if (suffix == QLatin1String("swt") || info.fileName().toLower() == QLatin1String("watout.dat"))
        m_fileType = ftWaterOutput;
}

// ---- Layout --------------------------------------------------------------------------

int TSWATFileModule::SeriesCountFromLayout(int first) const
{
    if (m_fileType == ftWaterOutput) {
        std::vector<std::string_view> fields;
        text::SplitFields(m_text.Line(first), fields);
        // The first two fields are the year and the day of the year.
        return std::max(0, static_cast<int>(fields.size()) - 2);
    }
    const TColumns& c = kColumns[m_fileType];
    // Rounding to the nearest whole number tolerates lines a few characters off. For the HRU kind,
    // 113 characters give (113 - 33) / 10 = 8 series, and 110 give 7.7, also 8. For the SUB kind,
    // 115 give 8 and the extra one makes 9. Load must have measured m_lineLength before.
    const double x = (m_lineLength - c.lengthOffset) / static_cast<double>(c.width);
    return std::max(0, static_cast<int>(std::floor(x + 0.5)) + c.extraSeries);
}

int TSWATFileModule::SystemNumberOf(int lineIndex) const
{
    const TColumns& c = kColumns[m_fileType];
    return Integer(m_text.Line(lineIndex), c.systemAt, 4, "sub-system number");
}

// Sub-systems are numbered upwards and start over with the next day, so the count ends at the
// first number that does not rise: 1, 2, 3, 1 gives 3. The result is at least 1, as it is used as
// a divisor and a step, and at most the number of lines.
int TSWATFileModule::CountSystems(int first, int last) const
{
    int largest = 0;
    for (int i = first; i <= last; ++i) {
        const int number = SystemNumberOf(i);
        if (number <= largest)
            break;
        largest = number;
    }
    return std::max(1, std::min(largest, last - first + 1));
}

// The groups are emptied while the container still lists them; after the last call they can no
// longer be reached from here.
void TSWATFileModule::DeleteChildrenOf(TCustomContainerTreeObject* container)
{
    // The captions of an earlier read of all sub-systems take their series along.
    for (TCustomTreeObject* child : container->GetChildList())
        if (!dynamic_cast<TTimeSeriesTreeObject*>(child))
            if (auto* group = dynamic_cast<TCustomContainerTreeObject*>(child))
                group->DeleteChildren();
    container->DeleteChildren();
}

void TSWATFileModule::BuildSeries(TCustomContainerTreeObject* container, int count, int header)
{
    CheckSeriesCount(count);
    m_container = container;
    // Existing series are reused when the container holds nothing but series and has enough of
    // them. A group left by a read of all sub-systems forces a rebuild.
    bool allSeries = true;
    for (TCustomTreeObject* child : container->GetChildList())
        allSeries = allSeries && dynamic_cast<TTimeSeriesTreeObject*>(child);
    if (!allSeries || container->GetChildCount() < count) {
        DeleteChildrenOf(container);
        for (int i = 0; i < count; ++i) {
            TTimeSeriesTreeObject* series = nullptr;
            // The file node takes ownership through AddSeries. Under a caption the series is added
            // as a plain pointer and linked to the file by hand.
            if (container == m_node) {
                series = m_node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(container, QString()));
            } else {
                // A caption's series go with its children (DeleteChildrenOf).
                series = new TTimeSeriesTreeObject(container, QString());
                container->AddChild(series);
                // The series belongs to the file, whose dates are its dates.
                series->RemoveDataFile(container);
                series->AddDataFile(m_node);
            }
            series->SetSeriesColour(NextSeriesColour());
        }
    }
    // An extra series leaves the list that holds it before it goes. The file
    // hands back a series it owns. A caption only lists its series (they name
    // the file as their parent, so going would not take them off its list):
    // it lets go of the series, which goes as the caption's series go.
    while (container->GetChildCount() > count) {
        TCustomTreeObject* extra = container->GetChild(container->GetChildCount() - 1);
        std::unique_ptr<TCustomTreeObject> gone = container->TakeChild(extra);
        if (!gone) {
            container->RemoveChild(extra);
            gone.reset(extra);
        }
    }
    // Set before the naming loop and relied on by the reading steps, which ask GetTimeSeries for
    // this many series in m_container.
    SetSeriesCount(count);

    const std::string_view headerLine = m_text.Line(header);
    std::vector<std::string_view> titles;
    text::SplitFields(headerLine, titles);
    const TColumns& c = kColumns[m_fileType];
    for (int i = 0; i < count; ++i) {
        QString name;
        if (m_fileType == ftWaterOutput) {
            // Titles begin at the fourth header field, although the values begin at the third
            // field of a data line. A missing title leaves the name empty.
            if (static_cast<size_t>(i) + 3 < titles.size())
                name = text::ToQString(text::Trim(titles[static_cast<size_t>(i) + 3]));
        } else {
            // Names are cut from the same columns as the values: the third series of the HRU kind
            // starts at 32 + 2 * 10 = 52. A header that ends earlier leaves the name empty instead
            // of making substr throw.
            const size_t at = c.valuesAt + static_cast<size_t>(i) * c.width;
            if (at < headerLine.size())
                name = text::ToQString(text::Trim(headerLine.substr(at, c.width)));
        }
        if (TTimeSeriesTreeObject* series = GetTimeSeries(i)) {
            series->SetName(name);
            series->SetShortName(name);
            series->SetLongName(name);
        }
    }
}

// ---- Reading -------------------------------------------------------------------------

void TSWATFileModule::ReadSystem(int s, int first, int last, int doneBefore, int totalLines)
{
    const TColumns& c = kColumns[m_fileType];
    m_rowCounter = -1;
    const int step = m_systemCount;
    const int lines = std::max(0, (last - (first + s - 1)) / step + 1);
    TDateArrayObject* dates = m_node->GetDateArray();
    ResizeArrays(dates, lines); // room for every row of this sub-system's series
    for (int i = 0; i < m_seriesCount; ++i) {
        GetTimeSeries(i)->BeginUpdate();
        GetTimeSeries(i)->SetSeriesColour(NextSeriesColour());
    }
    int done = 0;
    for (int i = first + s - 1; i <= last; i += step) {
        // Kept in a member so that the handler in Load can name the line that failed.
        m_currentLine = i;
        const std::string_view line = m_text.Line(i);
        ++m_rowCounter;
        EnsureCapacity(dates, m_rowCounter);
        if (m_fileType == ftWaterOutput) {
            text::SplitFields(line, m_fields);
            for (int k = 0; k < m_seriesCount; ++k) {
                const size_t field = static_cast<size_t>(k) + 2;
                // A short line stops the load; it is not filled with missing values, which would
                // hide a wrong layout.
                if (field >= m_fields.size())
                    throw TLineFailure("A value column is missing.");
                GetTimeSeries(k)->GetValues()->SetDefaultValue(m_rowCounter, Number(m_fields[field]));
            }
        } else {
            for (int k = 0; k < m_seriesCount; ++k) {
                const size_t at = c.valuesAt + static_cast<size_t>(k) * c.width;
                // The check also keeps substr from throwing. A last value narrower than its column
                // is still read, as substr stops at the end of the line.
                if (at >= line.size())
                    throw TLineFailure("A value column is missing.");
                GetTimeSeries(k)->GetValues()->SetDefaultValue(m_rowCounter, Number(line.substr(at, c.width)));
            }
        }
        ++done;
        // A total of 0 means that this sub-system is read alone, so progress runs over its own
        // lines. Otherwise it is a share of the lines of all sub-systems.
        SetProgress(totalLines > 0 ? static_cast<int>(100.0 * (doneBefore + done) / totalLines)
                                   : static_cast<int>(100.0 * done / std::max(1, lines)));
    }
}

void TSWATFileModule::FinishSystem(double startDate, double endDate)
{
    TDateArrayObject* dates = m_node->GetDateArray();
    // Whole days are compared, so the time of day does not matter and both ends count: days 100 to
    // 104 make 5. For the fixed-width kinds the end is the start plus the row counter, which makes
    // the days equal to the rows read.
    const long long days = static_cast<long long>(std::trunc(endDate) - std::trunc(startDate)) + 1;
    CheckValueCount(std::max(0LL, days), m_seriesCount);
    const int count = static_cast<int>(std::max(0LL, days));
    // The dates belong to the file and not to a sub-system, so when several are read this list is
    // sized and filled again for each.
    dates->SetDefaultArraySize(count);
    for (int i = 0; i < count; ++i)
        dates->GetFirstValueList()->SetValue(i, startDate + i);
    TDataDefinitionManager* definitions = GetDefinitionManager();
    TDataDefinition* daily = definitions ? definitions->FindDefinitionByPeriod(ptDay) : nullptr;
    dates->GetFirstValueList()->SetDataDefinition(daily);
    for (int i = 0; i < m_seriesCount; ++i) {
        TTimeSeriesTreeObject* series = GetTimeSeries(i);
        // The arrays were given room in advance; the counter holds the last row's index, so one
        // more is the number of rows.
        series->GetValues()->SetDefaultArraySize(m_rowCounter + 1);
        FinishSeries(series, daily);
    }
}

// Makes no series, since their number depends on the text, which is first read in Load. It sets
// the kind and confirms that the file is there.
bool TSWATFileModule::LoadStructure(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    SetProgress(0);
    SetFileType(node);
    if (!QFileInfo(NativeFilePath(node->GetFullPath())).isFile()) {
        Refuse(QStringLiteral("The data file ") + node->GetFullPath() +
               QStringLiteral(" could not be found."));
        return false;
    }
    node->SetStructureLoaded(true);
    return true;
}

bool TSWATFileModule::Load(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    // The common way out. It also drops the container, after which GetTimeSeries gives null until
    // BuildSeries sets one again.
    auto end = [this](bool result) {
        m_text.Clear();
        m_container = nullptr;
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return result;
    };
    m_currentLine = 0;
    try {
        SetProgress(0);
        if (m_fileManager) {
            m_fileManager->SetLoading(true);
            m_fileManager->SetCurrentFile(node);
        }
        SetFileType(node);
        const QString path = node->GetFullPath();
        if (!FileExistsBySearch(NativeFilePath(path))) {
            Refuse(QStringLiteral("The data file ") + path + QStringLiteral(" could not be found."));
            return end(false);
        }
        m_node = node;
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());

        // The data: after the first line below line 0 that holds the marker.
        const TColumns& c = kColumns[m_fileType];
        int first = 0;
        for (int i = 1; i < m_text.Count(); ++i)
            if (m_text.Line(i).find(c.marker) != std::string_view::npos) {
                first = i + 1;
                break;
            }
        int last = m_text.Count() - 1;
        // Blank lines at the end would otherwise be read as data and fail.
        while (last > 0 && text::Trim(m_text.Line(last)).empty())
            --last;
        if (first > last)
            throw TLineFailure("The file holds no data lines.");
        if (m_fileType != ftWaterOutput) {
            if (m_text.Count() < 13)
                throw TLineFailure("The file is shorter than its header.");
            std::string_view line12 = m_text.Line(12);
            // The length decides the number of series, so blanks at the end must not count: ten of
            // them would add a series in a layout with values ten wide.
            while (!line12.empty() && text::IsBlank(line12.back()))
                line12.remove_suffix(1);
            m_lineLength = static_cast<int>(line12.size());
        }
        const int header = std::max(0, first - 1);
        // Done before the choice below, so that a refused choice still leaves named series.
        BuildSeries(node, SeriesCountFromLayout(first), header);

        // What to read.
        int firstDay = 0;
        if (m_fileType == ftWaterOutput) {
            m_systemCount = 1;
            m_subSystem = 1;
            m_currentLine = first;
            text::SplitFields(m_text.Line(first), m_fields);
            if (m_fields.size() < 2)
                throw TLineFailure("The date is missing.");
            const int year = Integer(m_fields[0], 0, m_fields[0].size(), "year");
            firstDay = Integer(m_fields[1], 0, m_fields[1].size(), "day of the year");
            // Day 366 is accepted for any year; in a year of 365 days it falls on 1 January of the
            // next.
            if (!period::IsValidDate(year, 1, 1) || firstDay < 1 || firstDay > 366)
                throw TLineFailure("The date is impossible.");
            // Day 1 is 1 January itself, hence the -1: day 32 gives 1 February.
            m_startDate = period::DayNumber(year, 1, 1) + firstDay - 1 + kEndOfDay;
        } else {
            m_currentLine = first;
            m_systemCount = CountSystems(first, last);
            // The dialogue works on copies, so a refusal leaves the remembered values untouched.
            int subSystem = m_subSystem;
            int startYear = m_startYear;
            if (m_choice && !m_choice->Choose(m_systemCount, subSystem, startYear)) {
                // Refused: the series stay named and empty.
                SetProgress(100);
                node->SetLoaded(true);
                return end(true);
            }
            // Anything below 1 becomes -1, all sub-systems; a number that is too large becomes the
            // last one, so 12 of 8 gives 8.
            m_subSystem = subSystem < 1 ? -1 : std::min(subSystem, m_systemCount);
            m_startYear = startYear;
            // The name shows what was read: "(HRU-3)" for one sub-system, "(8 HRU-'s)" for all
            // eight.
            node->SetName(node->GetName() + QLatin1Char('(') +
                          (m_subSystem == -1 ? QString::number(m_systemCount) + QLatin1Char(' ') +
                                                   QLatin1String(c.label) + QStringLiteral("'s")
                                             : QLatin1String(c.label) + QString::number(m_subSystem)) +
                          QLatin1Char(')'));
            m_currentLine = first;
            firstDay = Integer(m_text.Line(first), c.dayAt, 4, "day of the year");
            // A day of the year has at most three digits, so a larger number here is taken for a
            // year and the file for a yearly one.
            if (firstDay >= 1000) {
                ShowWarning(QStringLiteral("It appears that you are trying to load in a yearly SWAT file.\nThe "
                                           "value representing the first julian day is \"") +
                            QString::number(firstDay) +
                            QStringLiteral("\"\nVellora doesn't support this format at the moment."));
                return end(false);
            }
            if (!period::IsValidDate(m_startYear, 1, 1))
                throw std::runtime_error("The start year is not a year.");
            m_startDate = period::DayNumber(m_startYear, 1, 1) + firstDay - 1;
        }

        const int count = SeriesCountFromLayout(first);
        const long long rowsPerSystem = (last - first) / m_systemCount + 1;
        CheckValueCount(rowsPerSystem, count);
        if (m_subSystem != -1 || m_fileType == ftWaterOutput) {
            m_progressStep = 5;
            BuildSeries(node, count, header);
            ReadSystem(m_subSystem, first, last, 0, 0);
            // The counter is the index of the last row, so 365 rows end 364 days after the start.
            double endDate = m_startDate + m_rowCounter;
            if (m_fileType == ftWaterOutput) {
                // For the split-field kind the end date comes from the last line itself and not
                // from the number of rows.
                text::SplitFields(m_text.Line(last), m_fields);
                m_currentLine = last;
                if (m_fields.size() < 2)
                    throw TLineFailure("The date is missing.");
                const int year = Integer(m_fields[0], 0, m_fields[0].size(), "year");
                const int day = Integer(m_fields[1], 0, m_fields[1].size(), "day of the year");
                if (!period::IsValidDate(year, 1, 1) || day < 1 || day > 366)
                    throw TLineFailure("The date is impossible.");
                endDate = period::DayNumber(year, 1, 1) + day - 1 + kEndOfDay;
            }
            FinishSystem(m_startDate, endDate);
        } else {
            m_progressStep = 2;
            CheckValueCount(rowsPerSystem * m_systemCount, count);
            // Removes the series made directly under the file above; here they go under one
            // caption for each sub-system.
            DeleteChildrenOf(node);
            for (int s = 1; s <= m_systemCount; ++s) {
                auto* caption =
                    new TCaptionTreeObject(node, QLatin1String(c.captionPrefix) + QString::number(s));
                // Makes the caption the current container, so the two calls below fill its series
                // and not those of the caption before.
                BuildSeries(caption, count, header);
                // The third argument from the end is the last line for every sub-system; the step
                // inside picks the right ones. With four rows each, sub-system 3 starts its
                // progress at 8 of 12.
                ReadSystem(s, first, last, (s - 1) * static_cast<int>(rowsPerSystem),
                           static_cast<int>(rowsPerSystem) * m_systemCount);
                FinishSystem(m_startDate, m_startDate + m_rowCounter);
            }
        }
        SetProgress(100);
        node->SetLoaded(true);
        return end(true);
    } catch (const std::exception& e) {
        // The loading state is released before the message is shown. The line number is raised by
        // one because m_currentLine counts from 0.
        end(false);
        Refuse(LineFailureMessage(m_currentLine + 1) + QLatin1Char('\n') + QString::fromStdString(e.what()));
        return false;
    }
}

bool TSWATFileModule::Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    // The whole file is read whichever series is asked for; the series is just noted as the
    // current one.
    m_loadAll = true;
    LoadStructure(node);
    m_currentSeries = series;
    return Load(node);
}

} // namespace qy
