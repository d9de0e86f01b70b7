/*
 * Reads several plain text table formats, one line per time step, into the date array and the
 * series of a file node. The layout is first reduced to one TKind, from the file name or, for
 * ".sim" and ".usr", from the header; that kind then decides where the data begin, which fields
 * form the date, which hold values and what the period type is. LoadStructure only creates and
 * names the series, while Load also reads the rows, building the structure first if the node has
 * none. The text must be read before the kind is set, and the kind before the data block is
 * sought. Both steps leave their results in members that ReadLine and DateOf use.
 */
#include "SimpleFormatFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TimeSeriesTreeObject.h"
#include "core/Formats.h"
#include "core/Notifier.h"
#include "core/RegularFile.h"
#include "core/Tools.h"

#include <QFileInfo>
#include <stdexcept>

namespace qy {

namespace {

// The layouts, told apart mainly by how a line gives its date. A new kind needs a case in
// FindDataBlock, FirstValueField, SeriesCountOf, SetPeriodTypeOf and DateOf, or it falls to their
// defaults, and DateOf's default skips every line.
enum TKind : int
{
    kNone = 0,
    kDayMonthYear = 1,
    kOutput = 2,
    kClimate = 3,
    kMonthYear = 4,
    kYear = 5,
    kAscii = 6,
    kBarMonths = 7,
    kMonths = 8,
    kYearDay = 9,
    kHours = 10
};

// The last millisecond of a day as a fraction of it. Added to a day number it stamps a value at
// the end of its period, 23:59:59.999.
constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// The part after the last dot, in lower case and with its dot: "Plot.A.SIM" gives ".sim". A name
// without a suffix gives an empty string, not a lone dot.
QString LowerSuffix(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

bool IsSeriesFile(const QString& extension)
{
    return extension == QLatin1String(".sim") || extension == QLatin1String(".usr");
}

// The integer of a field within (low, high), exclusive.
bool IntegerBetween(std::string_view field, long long low, long long high)
{
    const std::optional<long long> v = text::ReadInteger(field);
    return v && *v > low && *v < high;
}

bool Contains(std::string_view s, char c)
{
    return s.find(c) != std::string_view::npos;
}

// The last millisecond of the month, so February 1988 ends on the 29th. An invalid year or month
// gives -1; the month is tested before its length is asked for.
double EndOfMonth(int year, int month)
{
    if (!period::IsValidDate(year, month, 1))
        return -1;
    return period::DayNumber(year, month, DaysInMonth(year, month)) + kEndOfDay;
}

} // namespace

TSimpleFormatFileModule::TSimpleFormatFileModule(TFileManager* fileManager) : TCustomFileModule(fileManager)
{
    m_definition = nullptr;
    m_periodType = ptDay;
}

std::unique_ptr<TSimpleFormatFileModule> CreateSimpleFormatFileModule(TFileManager* fileManager)
{
    return std::make_unique<TSimpleFormatFileModule>(fileManager);
}

// Accepts a known extension or "out." anywhere in the given name, in either letter case.
bool TSimpleFormatFileModule::CanOpen(const QString& fileName)
{
    static const char* const extensions[] = {".sim", ".usr", ".wtd", ".mth", ".asc", ".p51", ".dat", ".tal"};
    const QString extension = LowerSuffix(fileName);
    for (const char* e : extensions)
        if (extension == QLatin1String(e))
            return true;
    return fileName.toLower().contains(QLatin1String("out."));
}

// The extensions are tested before "out.", so a name that matches both gets the number of its
// extension.
int TSimpleFormatFileModule::GetFileKind(const QString& fileName)
{
    const QString e = LowerSuffix(fileName);
    if (IsSeriesFile(e))
        return 2;
    if (e == QLatin1String(".asc"))
        return 3;
    if (e == QLatin1String(".p51") || e == QLatin1String(".dat"))
        return 0;
    if (e == QLatin1String(".wtd"))
        return 6;
    if (e == QLatin1String(".mth"))
        return 7;
    if (fileName.toLower().contains(QLatin1String("out.")))
        return 4;
    return -1;
}

// Gives null without a current node or when the child is not a time series, so callers have to
// test the result.
TTimeSeriesTreeObject* TSimpleFormatFileModule::GetTimeSeries(int index)
{
    return m_node ? dynamic_cast<TTimeSeriesTreeObject*>(m_node->GetChild(index)) : nullptr;
}

// ---- Layout of a file ------------------------------------------------------------------

void TSimpleFormatFileModule::SetFormatKind(const TCustomDataFileTreeObject* node)
{
    // Series files carry their layout in the header, which is why the text has to be loaded before
    // this call.
    const QString extension = node->GetFileExtension().toLower();
    if (IsSeriesFile(extension)) {
        ScanHeader();
        return;
    }
    // Tested before the extensions, so "plantout.dat" is read as kOutput and not as kClimate.
    if (node->GetFileName().toLower().contains(QLatin1String("out.")))
        m_kind = kOutput;
    else if (extension == QLatin1String(".asc"))
        m_kind = kAscii;
    else if (extension == QLatin1String(".wtd"))
        m_kind = kYearDay;
    else if (extension == QLatin1String(".p51") || extension == QLatin1String(".dat"))
        m_kind = kClimate;
    else if (extension == QLatin1String(".tal"))
        m_kind = kBarMonths;
    else if (extension == QLatin1String(".mth"))
        m_kind = kMonths;
    else
        m_kind = kNone;
}

// Looks at the first field of each line that has one, until a "date", "year" or "month" title
// settles the kind. Without such a title the file is taken as kDayMonthYear.
void TSimpleFormatFileModule::ScanHeader()
{
    std::vector<std::string_view> fields;
    for (int i = 0; i < m_text.Count(); ++i) {
        text::SplitFields(m_text.Line(i), fields);
        if (fields.empty())
            continue;
        const QString f = text::ToQString(fields[0]).toLower();
        if (f.startsWith(QLatin1String("date"))) {
            // Date and time in one title, as in "DateTime", mean hourly rows; the position must be
            // above 0 because the title starts with "date".
            if (f.indexOf(QLatin1String("time")) > 0) {
                m_kind = kHours;
                return;
            }
            text::SplitFields(m_text.Line(i + 1), fields);
            // The title "date" does not tell the step, so the first field of the next line does:
            // "31/12/1990" has 10 characters and is a day, "12/1990" has 7 and is a month, "1990"
            // has 4 and is a year.
            const size_t length = fields.empty() ? 0 : fields[0].size();
            if (length >= 9)
                m_kind = kDayMonthYear;
            else if (length == 7)
                m_kind = kMonthYear;
            else if (length == 4)
                m_kind = kYear;
            return; // other lengths leave the kind as the last file left it
        }
        if (f.contains(QLatin1String("year"))) {
            m_kind = kYear;
            return;
        }
        if (f.contains(QLatin1String("month"))) {
            m_kind = kMonthYear;
            return;
        }
    }
    m_kind = kDayMonthYear;
}

// Finds the first data line by the kind's own pattern, or takes a fixed index where the header has
// a fixed height. Indexes count from 0 and last is inclusive, so the block holds last - first + 1
// lines.
TSimpleFormatFileModule::TBlock TSimpleFormatFileModule::FindDataBlock() const
{
    TBlock block;
    // Gives the first line that has fields and passes the test. When none does the result is 0,
    // which the rest of the code treats as a file without a header.
    auto firstWhere = [this](auto test) {
        std::vector<std::string_view> fields;
        for (int i = 0; i < m_text.Count(); ++i) {
            const std::string_view line = m_text.Line(i);
            text::SplitFields(line, fields, Delimiter());
            if (!fields.empty() && test(line, fields))
                return i;
        }
        return 0;
    };
    auto startsWithDigit = [](std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; };
    switch (m_kind) {
    case kDayMonthYear:
    case kMonthYear:
    case kYear:
        block.first = firstWhere([&](std::string_view line, const auto&) {
            return Contains(line, '/') && startsWithDigit(line);
        });
        break;
    case kOutput:
        // Four lines stand above the data; NameSeries builds the titles from the last two of them.
        block.first = 4;
        break;
    case kClimate:
        block.first = firstWhere(
            [](std::string_view, const auto& f) { return IntegerBetween(f[0], 10000000, 99999999); });
        break;
    case kAscii:
    case kBarMonths:
        block.first = firstWhere([](std::string_view, const auto& f) { return text::ReadInteger(f[0]).has_value(); });
        break;
    case kMonths:
        block.first = 3;
        break;
    case kYearDay:
        block.first =
            firstWhere([](std::string_view, const auto& f) { return IntegerBetween(f[0], 1000000, 9999999); });
        break;
    case kHours:
        block.first = firstWhere([&](std::string_view line, const auto&) {
            return Contains(line, '-') && Contains(line, ':') && Contains(line, 'Z') && startsWithDigit(line);
        });
        break;
    default:
        block.first = 0;
        break;
    }
    block.last = text::LastDigitLine(m_text, 0);
    return block;
}

// The index of the first field that holds a value, after the date fields. It must agree with the
// fields DateOf reads: day, month and year fill 0 to 2 for kAscii, so its values begin at 3.
int TSimpleFormatFileModule::FirstValueField(int first) const
{
    switch (m_kind) {
    case kNone:
    case kClimate:
        return first == 1 ? 1 : 2;
    case kAscii:
    case kBarMonths:
        return 3;
    case kMonths:
        return 2;
    default:
        return 1;
    }
}

// The number of series in a line of n fields, after the leading fields are taken off. A kAscii
// line of 8 fields gives 5 series; a line shorter than its date fields gives 0, not a negative
// count.
int TSimpleFormatFileModule::SeriesCountOf(int n) const
{
    switch (m_kind) {
    case kNone:
    case kClimate:
    case kMonths:
        return std::max(0, n - 2);
    case kAscii:
        return std::max(0, n - 3);
    case kBarMonths:
        return 1;
    default:
        return std::max(0, n - 1);
    }
}

void TSimpleFormatFileModule::SetPeriodTypeOf(int first)
{
    switch (m_kind) {
    case kDayMonthYear:
    case kOutput: {
        std::vector<std::string_view> fields;
        text::SplitFields(m_text.Line(first), fields);
        // A first field of 7 characters or fewer is no full date and leaves the period type as it
        // was.
        if (!fields.empty() && text::Trim(fields[0]).size() > 7)
            m_periodType = ptDay;
        break;
    }
    case kClimate:
    case kAscii:
    case kYearDay:
        m_periodType = ptDay;
        break;
    case kMonthYear:
    case kBarMonths:
    case kMonths:
        m_periodType = ptMonth;
        break;
    case kYear:
        m_periodType = ptYear;
        break;
    case kHours:
        m_periodType = ptHour;
        break;
    default:
        break; // no dates: the period type stays
    }
}

// Makes the children of the node match the columns of the first data line, then names them.
// Existing series are kept and reused; only the surplus at the end is deleted and only the
// shortfall is added, so pointers to the remaining series stay valid.
void TSimpleFormatFileModule::BuildStructure(TCustomDataFileTreeObject* node, const TBlock& block)
{
    m_node = node;
    // Comments: the "//" lines above the header line.
    m_tokens.clear();
    // Stops before block.first - 1, the header line, so a header that itself begins with "//" is
    // not taken as a comment.
    for (int i = 0; i < block.first - 1 && i < m_text.Count(); ++i)
        if (text::Trim(m_text.Line(i)).starts_with("//"))
            m_tokens.append(m_text.LineText(i));
    node->SetComments(m_tokens.join(QLatin1Char('\n')));
    m_tokens.clear();

    int count = 0;
    if (block.first < m_text.Count()) {
        text::SplitFields(m_text.Line(block.first), m_fields, Delimiter());
        count = SeriesCountOf(static_cast<int>(m_fields.size()));
    } else {
        Refuse(QStringLiteral("Error."));
    }
    // The count comes from the file, so it is checked before any series are created for it.
    CheckSeriesCount(count);
    SetSeriesCount(count);
    while (node->GetChildCount() < count)
        node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node, QString()));
    while (node->GetChildCount() > count)
        delete node->GetChild(node->GetChildCount() - 1); // leaves the list itself
    NameSeries(node, block.first);
    // No row stored yet: ReadLine raises the index before it writes, so the first row becomes 0.
    m_rowIndex = -1;
    SetPeriodTypeOf(block.first);
    node->SetStructureLoaded(true);
}

// Here a is the index of the first data line, with the titles in the line above it. The names come
// from one of four sources: plain numbering without a header, two joined title lines, title fields
// matched by position, or pieces of the header text cut by column.
void TSimpleFormatFileModule::NameSeries(TCustomDataFileTreeObject* node, int a)
{
    const QString fileName = QFileInfo(NativeFilePath(node->GetFullPath())).fileName();
    // The header splits like the data, so the titles of a "|"-separated file
    // stand over their own columns.
    QStringList header;
    if (a >= 1) {
        std::vector<std::string_view> titles;
        text::SplitFields(m_text.Line(a - 1), titles, Delimiter());
        for (std::string_view t : titles)
            header << text::ToQString(t);
    }
    std::vector<std::string_view> data;
    text::SplitFields(m_text.Line(a), data, Delimiter());
    auto field = [](const QStringList& list, int i) { return i >= 0 && i < list.size() ? list[i] : QString(); };

    QStringList names;
    if (a == 0) {
        for (int i = 0; i < m_seriesCount; ++i)
            names << QStringLiteral("Time-series ") + QString::number(i);
    } else if (m_kind == kOutput) {
        // The two title lines are joined column by column; i + 1 steps over the date column. With
        // data at index 4 they are the lines at 2 and 3.
        const QStringList above = a >= 2 ? SplitCommaText(m_text.LineText(a - 2)) : QStringList();
        for (int i = 0; i < m_seriesCount; ++i)
            names << (field(above, i + 1) + QLatin1Char(' ') + field(header, i + 1)).trimmed();
    } else if (header.size() == static_cast<qsizetype>(data.size()) || m_kind == kMonths) {
        // e becomes the index of the title that belongs to the first value.
        int e = 1;
        if (m_kind == kAscii || m_kind == kBarMonths)
            e = 3;
        else if (m_kind == kMonths)
            e = field(header, 0) == QLatin1String("@") ? 3 : 2;
        else if (m_kind == kNone || m_kind == kClimate)
            e = a == 1 ? 1 : 2;
        for (int i = 0; i < m_seriesCount; ++i)
            names << field(header, e + i);
    } else {
        // Titles with blanks: each series takes the header text above the
        // span of the data line that ends with its own field.
        const std::string_view line = m_text.Line(a);
        const QString headerText = m_text.LineText(a - 1);
        auto endOf = [&](size_t i, size_t from) -> size_t {
            if (i >= data.size())
                return line.size();
            const size_t at = line.find(data[i], from);
            return at == std::string_view::npos ? line.size() : at + data[i].size();
        };
        // Starts at the end of the date field. For the data line "01/01/1990   12.5   3.0" the
        // field ends are 10, 17 and 23, so the first title is header characters 10 to 16 and the
        // second 17 to 22.
        size_t e = data.empty() ? 0 : endOf(0, 0);
        for (int i = 0; i < m_seriesCount; ++i) {
            // The search starts after the previous span, so a value that also
            // appears inside an earlier field is not taken for this one.
            const size_t m = std::max(e, endOf(static_cast<size_t>(i) + 1, e));
            names << headerText.mid(static_cast<qsizetype>(e), static_cast<qsizetype>(m - e)).trimmed();
            e = m;
        }
    }
    for (int i = 0; i < m_seriesCount; ++i) {
        TTimeSeriesTreeObject* series = GetTimeSeries(i);
        if (!series)
            continue;
        // A missing entry reads as an empty string, so a header with too few titles ends in the
        // file name below.
        QString name = names.value(i);
        if (name.trimmed().isEmpty() && a != 0) {
            series->SetName(fileName);
            series->SetLongName(fileName);
            continue;
        }
        series->SetName(name);
        series->SetShortName(name);
        series->SetLongName(fileName + QLatin1Char(' ') + name);
    }
}

// ---- Reading -------------------------------------------------------------------------

bool TSimpleFormatFileModule::DateOf(std::string_view, double& date) const
{
    // Works on the fields ReadLine has just split. A false result means that the line is no data
    // row and is skipped, not that the file is bad.
    const std::vector<std::string_view>& f = m_fields;
    if (f.empty())
        return false;
    auto integer = [&](size_t i) -> std::optional<int> {
        if (i >= f.size())
            return std::nullopt;
        const std::optional<long long> v = text::ReadInteger(f[i]);
        // The range is tested before the cast, so a huge number in the file cannot wrap into a
        // plausible int.
        if (!v || *v < -1000000 || *v > 1000000)
            return std::nullopt;
        return static_cast<int>(*v);
    };
    auto part = [&](size_t from, size_t length) -> std::optional<int> {
        const std::string_view field = f[0];
        if (from >= field.size())
            return std::nullopt;
        const std::string_view p = field.substr(from, length);
        const std::optional<long long> v = text::ReadInteger(p);
        // A part with blanks in it, such as " 5", is refused, so a badly aligned date is not read
        // as a different one.
        if (!v || p != text::Trim(p) || *v < -1000000 || *v > 1000000)
            return std::nullopt;
        return static_cast<int>(*v);
    };
    auto dayEnd = [&](std::optional<int> y, std::optional<int> m, std::optional<int> d) {
        if (!y || !m || !d || !period::IsValidDate(*y, *m, *d))
            return false;
        date = period::DayNumber(*y, *m, *d) + kEndOfDay;
        return true;
    };
    auto monthEnd = [&](std::optional<int> y, std::optional<int> m) {
        if (!y || !m || !period::IsValidDate(*y, *m, 1))
            return false;
        date = EndOfMonth(*y, *m);
        return true;
    };

    switch (m_kind) {
    case kDayMonthYear:
    case kOutput: {
        const std::string_view field = text::Trim(f[0]);
        // One or two digits for the day are accepted, as in "1/12/1990" and "01/12/1990"; with any
        // other length the line is skipped.
        if (field.size() != 9 && field.size() != 10)
            return false;
        const size_t s1 = field.find('/');
        const size_t s2 = s1 == std::string_view::npos ? s1 : field.find('/', s1 + 1);
        if (s2 == std::string_view::npos)
            return false;
        auto read = [](std::string_view s) -> std::optional<int> {
            const std::optional<long long> v = text::ReadInteger(s);
            return v && *v >= 0 && *v <= 9999 ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
        };
        // The parts are cut at the slashes. In "31/12/1990" these are at 2 and 5, so the year
        // starts at 6, the month at 3 and the day at 0; dayEnd takes them as year, month, day.
        return dayEnd(read(field.substr(s2 + 1)), read(field.substr(s1 + 1, s2 - s1 - 1)),
                      read(field.substr(0, s1)));
    }
    case kClimate:
        if (f[0].size() < 8)
            return false;
        // "19870501" splits into 1987, 05 and 01; characters after the eighth are ignored.
        return dayEnd(part(0, 4), part(4, 2), part(6, 2));
    case kMonthYear:
        if (f[0].size() != 7)
            return false;
        // "03/1987" gives year 1987 and month 3; the character between them is not tested.
        return monthEnd(part(3, 4), part(0, 2));
    case kYear:
        // A year is dated at its last day, as months are at theirs.
        return dayEnd(integer(0), 12, 31);
    case kAscii:
        return dayEnd(integer(2), integer(1), integer(0));
    case kBarMonths:
        return monthEnd(integer(1), integer(2));
    case kMonths:
        return monthEnd(integer(0), integer(1));
    case kYearDay: {
        const std::optional<int> year = part(0, 4), day = part(4, 3);
        if (!year || !day || !period::IsValidDate(*year, 1, 1))
            return false;
        // Day 1 is 1 January, hence the - 1: "1988060" is 29 February 1988. Day 366 is accepted
        // only in a leap year, since otherwise it lies past 31 December.
        const double first = period::DayNumber(*year, 1, 1);
        const double endOfYear = period::DayNumber(*year, 12, 31);
        if (*day < 1 || first + *day - 1 > endOfYear)
            return false;
        date = first + *day - 1 + kEndOfDay;
        return true;
    }
    case kHours: {
        const std::string_view field = f[0];
        // Fixed positions as in "1990-05-01T13:00Z": year at 0, month at 5, day at 8, hour at 11.
        // Minutes are not read.
        const int year = text::ReadPart(field, 0, 4, 1900), month = text::ReadPart(field, 5, 2, 1),
                  day = text::ReadPart(field, 8, 2, 1), hour = text::ReadPart(field, 11, 2, 1);
        if (!period::IsValidDate(year, month, day) || hour < 0 || hour > 23)
            return false;
        // The last millisecond of the hour: hour 13 is stamped 13:59:59.999.
        date = period::DayNumber(year, month, day) + (hour * 3600000.0 + 3599999.0) / 86400000.0;
        return true;
    }
    default:
        return false; // no dates: every line is skipped
    }
}

// Stores one line as one row of dates and values. True means that reading may go on, also when the
// line was skipped; false means that an error was reported and Load must stop.
bool TSimpleFormatFileModule::ReadLine(int lineIndex, int firstValueField)
{
    const std::string_view line = m_text.Line(lineIndex);
    // An empty line is skipped like a line of blanks: the record goes on.
    if (line.empty())
        return true;
    try {
        std::string_view split = line;
        // The fields are views into the text that was split, so this copy has to live until the
        // values are read below, and m_fields must not be used for such a line after the return.
        std::string blanked;
        if (m_kind == kYearDay && line.find("-99.0e") != std::string_view::npos) {
            blanked.assign(line);
            // Blanks each 'e' in the line, so that "-99.0e" is split off as the number -99.0.
            for (char& c : blanked)
                if (c == 'e')
                    c = ' ';
            split = blanked;
        }
        text::SplitFields(split, m_fields, Delimiter());
        double date = 0;
        // Headings, notes and dates before 1900 are skipped before the row index moves, so they
        // leave no empty row.
        if (!DateOf(split, date) || date < period::DayNumber(1900, 1, 1))
            return true;

        TDateArrayObject* dates = m_node->GetDateArray();
        // Hours, days and years have their missing steps filled from the row
        // before, so their dates must increase and a gap must stay within
        // reason; months keep their gaps and are taken in any order.
        const bool filled = m_periodType == ptHour || m_periodType == ptDay || m_periodType == ptYear;
        if (filled && m_rowIndex >= 0) {
            const QString problem = DateStepProblem(dates->GetFirstValueList()->Value(m_rowIndex), date);
            // Caught at the end of this method, which adds the line number and the text of the
            // line to the message.
            if (!problem.isEmpty())
                throw std::runtime_error(problem.toStdString());
        }
        ++m_rowIndex;
        EnsureCapacity(dates, m_rowIndex);
        dates->GetFirstValueList()->SetValue(m_rowIndex, date);
        FillGaps(dates, m_rowIndex);
        for (int s = 0; s < m_seriesCount; ++s) {
            // A line with fewer fields than series gets the missing value for the rest, so that
            // all series keep the same length as the dates.
            const size_t field = static_cast<size_t>(firstValueField + s);
            m_values[static_cast<size_t>(s)]->SetDefaultValue(
                m_rowIndex, field < m_fields.size() ? text::ReadNumber(m_fields[field]) : kMissingValue);
        }
        return true;
    } catch (const std::exception& e) {
        // Line indexes count from 0, the message from 1.
        Refuse(QStringLiteral("There was an error reading the line ") + QString::number(lineIndex + 1) +
               QLatin1Char('\n') + text::ToQString(line) + QLatin1Char('\n') +
               QString::fromStdString(e.what()) + QStringLiteral("\nData import is cancelled"));
        return false;
    }
}

// Creates the series without reading rows. The text is dropped on both ways out, since Load reads
// the file again.
bool TSimpleFormatFileModule::LoadStructure(TCustomDataFileTreeObject* node)
{
    if (const std::optional<bool> answer = StructureAnswerWithoutReading(node))
        return *answer;
    try {
        const QString path = node->GetFullPath();
        m_node = node;
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());
        SetFormatKind(node);
        BuildStructure(node, FindDataBlock());
        m_text.Clear();
        return true;
    } catch (const std::exception& e) {
        m_text.Clear();
        Refuse(QStringLiteral("Error loading datafile.\nCould not create timeseries objects.\n") +
               QString::fromStdString(e.what()));
        return false;
    }
}

// Reads the whole file into the node. Every return after the null test goes through done, which
// frees the text and the value lists and ends the loading state; a new exit has to do the same.
bool TSimpleFormatFileModule::Load(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    auto done = [this](bool result) {
        m_values.clear();
        m_text.Clear();
        m_tokens.clear();
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return result;
    };
    try {
        if (m_fileManager) {
            m_fileManager->SetLoading(true);
            m_fileManager->SetCurrentFile(node);
        }
        SetProgress(0);
        m_progressStep = 5;
        const QString path = node->GetFullPath();
        if (!QFileInfo(NativeFilePath(path)).isFile()) {
            Refuse(QFileInfo::exists(NativeFilePath(path))
                       ? RegularFileProblem(NativeFilePath(path))
                       : QStringLiteral("The data file ") + path + QStringLiteral(" could not be found."));
            return done(false);
        }
        TDateArrayObject* dates = node->GetDateArray();
        m_node = node;
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());
        SetFormatKind(node);
        const TBlock block = FindDataBlock();
        // With the structure already there, its series are kept and only the state that
        // BuildStructure would have set is restored. The kind and block are found again in either
        // case, as this object may have read another file since.
        if (node->GetStructureLoaded()) {
            SetSeriesCount(node->GetChildCount());
            m_rowIndex = -1;
            SetPeriodTypeOf(block.first);
        } else {
            BuildStructure(node, block);
        }

        // The value lists are collected in series order, because ReadLine addresses them by the
        // same index as the columns.
        m_values.clear();
        for (int s = 0; s < m_seriesCount; ++s) {
            TTimeSeriesTreeObject* series = GetTimeSeries(s);
            if (!series)
                throw std::runtime_error("A series of the file is missing.");
            series->BeginUpdate();
            series->SetSeriesColour(NextSeriesColour());
            m_values.push_back(series->GetValues());
        }

        const int expected = std::max(0, block.last - block.first + 1);
        // The arrays are sized once from the line count, but limited so that rows times series
        // stays within the allowed total; the inner max avoids a division by 0 for a file without
        // series. ReadLine still ensures room for each row.
        ResizeArrays(dates, static_cast<int>(
                                std::min<long long>(expected, kMaxValuesPerFile / std::max(1, m_seriesCount))));
        const int firstValueField = FirstValueField(block.first);
        bool complete = true;
        for (int i = block.first; i <= block.last && i < m_text.Count(); ++i) {
            complete = ReadLine(i, firstValueField);
            SetProgress(expected <= 1 ? 100 : static_cast<int>(100.0 * (i - block.first + 1) / expected));
            if (!complete)
                break;
        }
        // Cuts the arrays to the rows really stored, as skipped lines make the first size too
        // large. With no rows the index is -1 and the length 0.
        ResizeArrays(dates, m_rowIndex + 1);

        TDataDefinitionManager* definitions = GetDefinitionManager();
        TDataDefinition* definition = definitions ? definitions->FindDefinitionByPeriod(m_periodType) : nullptr;
        dates->GetFirstValueList()->SetDataDefinition(definition);
        FinishAllSeries(definition);
        // The dates take the definition of the period type, while a definition set on the module
        // takes precedence for the series.
        node->AssignToSeries(m_definition ? m_definition : definition);

        // The climate columns of a station file: rain and evaporation add up.
        if (path.contains(QLatin1String(".p51")) && m_seriesCount > 4) {
            const bool accumulate[] = {false, false, true, true, false, false};
            // The flags follow the column order, with the third and fourth series adding up. The
            // limit of 6 is the table's length, and the series are known to exist from the loop
            // above.
            for (int s = 0; s < std::min(m_seriesCount, 6); ++s)
                GetTimeSeries(s)->SetCanAccumulate(accumulate[s]);
        }
        SetProgress(100);
        // After a line that could not be read the rows before it stay in the arrays, but the node
        // does not count as loaded.
        node->SetLoaded(complete);
        return done(complete);
    } catch (const std::exception& e) {
        // Runs before the message, so that the loading state has ended by the time the error is
        // reported.
        done(false);
        Refuse(QStringLiteral("Error initialising the data in this file. The format must differ "
                              "slightly from what is required.\n") +
               QString::fromStdString(e.what()));
        return false;
    }
}

TTimeSeriesTreeObject* TSimpleFormatFileModule::ExtractSelectedData(TCustomDataFileTreeObject* node,
                                                                    const QString& seriesName, int index)
{
    return ExtractWholeFile(node, seriesName, index);
}

bool TSimpleFormatFileModule::Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    return ReloadWholeFile(node, series);
}

} // namespace qy
