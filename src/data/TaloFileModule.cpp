#include "TaloFileModule.h"

#include "DataDefinition.h"
#include "DataFileTreeObject.h"
#include "FileManager.h"
#include "PeriodMath.h"
#include "TextLines.h"
#include "TimeSeriesTreeObject.h"
#include "ValueList.h"
#include "core/Notifier.h"
#include "core/RegularFile.h"
#include "core/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qy {

const char* const TTALOStandardWithFAO56::kWebAddress = "www.tessaline.com";

namespace {

struct TSeriesColumn
{
    int field;
    const char* name;
    const char* units;
    bool canAccumulate;
};

// The series of a file, in node order.
constexpr TSeriesColumn kColumns[TTALOStandardWithFAO56::kSeriesCount] = {
    {3, "Max Temperature", "oC", false},
    {5, "Min Temperature", "oC", false},
    {7, "Rainfall", "mm", true},
    {9, "Pan Evaporation", "mm", true},
    {11, "Solar Radiation", "MJ/m2", false},
    {13, "Vapour Pressure", "hPa", true},
    {17, "FAO56", "mm", true},
};

constexpr double kEndOfDay = 86399999.0 / 86400000.0;

// The series whose missing days a run fills from the days around them (the
// temperatures and the radiation): a read that stops early reads on until
// each has a value, so that a gap at the start fills as from the whole file.
constexpr unsigned kFilledFromNeighbours = (1u << 0) | (1u << 1) | (1u << 4);

// The date of parts read from a line, stamped at the end of its day; none
// when they make no date or one before 1900.
const double kFirstDay = period::DayNumber(1900, 1, 1);

inline std::optional<double> StampedDate(int year, int month, int day, period::TMonthDayNumbers& days)
{
    const std::optional<double> dayNumber = days.DayNumber(year, month, day);
    if (!dayNumber)
        return std::nullopt;
    const double date = *dayNumber + kEndOfDay;
    if (date < kFirstDay)
        return std::nullopt;
    return date;
}

// The date of a data line's first field, stamped at the end of its day; none
// when the line is not a row of the record (no date, an invalid one, before
// 1900).
std::optional<double> FieldDate(std::string_view dateField, period::TMonthDayNumbers& days)
{
    int year, month, day;
    // Nearly every row's date is eight digits, yyyymmdd: read at once.
    const auto digit = [&dateField](size_t i) { return static_cast<unsigned>(dateField[i] - '0'); };
    bool eightDigits = dateField.size() == 8;
    for (size_t i = 0; eightDigits && i < 8; ++i)
        eightDigits = digit(i) < 10;
    if (eightDigits) {
        year = static_cast<int>(((digit(0) * 10 + digit(1)) * 10 + digit(2)) * 10 + digit(3));
        month = static_cast<int>(digit(4) * 10 + digit(5));
        day = static_cast<int>(digit(6) * 10 + digit(7));
    } else {
        year = text::ReadPart(dateField, 0, 4, 1900);
        month = text::ReadPart(dateField, 4, 2, 1);
        day = text::ReadPart(dateField, 6, 2, 1);
    }
    return StampedDate(year, month, day, days);
}

// FieldDate of the field at `p`, in a copy of its line padded with blanks.
std::optional<double> PaddedFieldDate(const char* p, period::TMonthDayNumbers& days)
{
    if constexpr (std::endian::native == std::endian::little) {
        // The eight bytes as one word, the first in the lowest byte: all
        // digits when each is 0x30 to 0x39 (adding 6 keeps the high half 3).
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
        const bool digits =
            ((word & kHigh) | (((word + 0x0606060606060606u) & kHigh) >> 4)) == 0x3333333333333333u;
        if (digits && text::IsBlank(p[8])) {
            // Pairs of digits side by side: each 16 bits hold the pair's value.
            const std::uint64_t d = word - 0x3030303030303030u;
            const std::uint64_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFu;
            const int year = static_cast<int>((pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF));
            return StampedDate(year, static_cast<int>((pairs >> 32) & 0xFF), static_cast<int>(pairs >> 48),
                               days);
        }
    }
    const char* end = p;
    while (!text::IsBlank(*end))
        ++end;
    return FieldDate(std::string_view(p, static_cast<size_t>(end - p)), days);
}

// The fields a row is read from: its date and those up to the last series'.
constexpr size_t kRowFields = 18;
static_assert(kRowFields == 17 + 1, "the last series' field is field 17");
// Room for the starts found: sixteen bytes hold at most eight.
constexpr size_t kStartsRoom = kRowFields + 8;

#if defined(__SSE2__)
// The starts of fields among sixteen bytes at `at` of a line, a bit per byte
// telling whether it belongs to a field: a field starts at a set bit after a
// clear one (`inField` is the bit of the byte before, and becomes the last
// byte's). Quotes and commas set their bits in `special`.
inline void BlockStarts(const char* bytesAt, unsigned at, unsigned& inField, unsigned& special,
                        unsigned* starts, size_t& count)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytesAt));
    // A byte of a field is at least '!' (unsigned): the larger of it and '!' is itself.
    const unsigned bits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(' ' + 1)), bytes)));
    special |= static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))));
    unsigned begins = bits & ~((bits << 1) | inField) & 0xFFFFu;
    // All of a block's starts (at most 8) while fewer than kRowFields are
    // known: `starts` has room for kStartsRoom.
    if (count < kRowFields)
        for (; begins; begins &= begins - 1)
            starts[count++] = at + static_cast<unsigned>(__builtin_ctz(begins));
    inField = (bits >> 15) & 1u;
}
#endif

// Where the first kRowFields fields of a line start, when it splits into runs
// of bytes above the blank (no quote and no comma, which make it a comma
// text: false then). Sixteen bytes at a time where the processor allows.
bool FieldStarts(std::string_view line, unsigned* starts, size_t& count)
{
    const char* const data = line.data();
    const size_t n = line.size();
    count = 0;
#if defined(__SSE2__)
    unsigned inField = 0;
    unsigned special = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        BlockStarts(data + i, static_cast<unsigned>(i), inField, special, starts, count);
    if (i < n) {
        // The last bytes, padded with blanks.
        char tail[16];
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, data + i, n - i);
        BlockStarts(tail, static_cast<unsigned>(i), inField, special, starts, count);
    }
    return special == 0;
#else
    if (std::memchr(data, '"', n) || std::memchr(data, ',', n))
        return false;
    bool open = false;
    for (size_t i = 0; i < n && count < kRowFields; ++i) {
        const bool field = !text::IsBlank(data[i]);
        if (field && !open)
            starts[count++] = static_cast<unsigned>(i);
        open = field;
    }
    return true;
#endif
}

// Lines shorter than this (nearly all, some 93 bytes) are read where
// kPadding bytes that can be read follow them, the first a blank: in the
// file's bytes (the line break and the next line) or in a copy padded with
// blanks. Every field then ends at a blank, and the numbers and the date are
// read without looking for the line's end.
constexpr size_t kPaddedLine = 128;
constexpr size_t kPadding = 32;

#if defined(__SSE2__)
// The starts of a line's fields as bits of two words (the line's first 64
// bytes and the next 64), taken from the lowest up.
struct TStartCursor
{
    std::uint64_t word;
    std::uint64_t upper;
    unsigned base = 0;

    // Moves to the next word when this one has no start left; false when
    // neither has.
    bool Refill()
    {
        if (word != 0)
            return true;
        if (upper == 0)
            return false;
        word = std::exchange(upper, 0);
        base = 64;
        return true;
    }
    // Passes over the next start; false when there is none.
    bool Skip()
    {
        if (!Refill())
            return false;
        word &= word - 1;
        return true;
    }
    // The next start, passed over; false when there is none.
    bool Take(unsigned& at)
    {
        if (!Refill())
            return false;
        at = base + static_cast<unsigned>(__builtin_ctzll(word));
        word &= word - 1;
        return true;
    }
};
#endif

// The row of a line of n bytes (fewer than kPaddedLine) at `row`, followed
// by kPadding bytes that can be read, the first a blank, when it splits into
// runs (false for a comma text), as ReadRow reads it.
bool ReadPaddedRow(const char* row, size_t n, period::TMonthDayNumbers& days, std::optional<double>& date,
                   double* values, int& valueCount)
{
#if defined(__SSE2__)
    static_assert(kPaddedLine <= 128, "a line's bytes have a bit each in two words");
    // A bit per byte of the line: whether it belongs to a field, in two words of 64.
    std::uint64_t inField[2] = {0, 0};
    unsigned special = 0;
    for (size_t i = 0; i < n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        // A byte of a field is at least '!' (unsigned): the larger of it and '!' is itself.
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(' ' + 1)), bytes)));
        unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))));
        if (n - i < 16) {
            // The last block ends with bytes after the line.
            const unsigned line = (1u << (n - i)) - 1u;
            bits &= line;
            quotes &= line;
        }
        special |= quotes;
        inField[i / 64] |= std::uint64_t(bits) << (i % 64);
    }
    if (special != 0)
        return false;
    // The fields' starts (a byte of a field after one that is not), taken
    // in turn from the lower word and then the upper one.
    TStartCursor starts{inField[0] & ~(inField[0] << 1), inField[1] & ~((inField[1] << 1) | (inField[0] >> 63))};
    unsigned at;
    if (!starts.Take(at)) {
        valueCount = -1;
        return true;
    }
    date = PaddedFieldDate(row + at, days);
    // The series' fields, 3, 5, 7, 9, 11, 13 and 17, one after the other.
    static_assert(kColumns[0].field == 3 && kColumns[1].field == 5 && kColumns[2].field == 7 &&
                      kColumns[3].field == 9 && kColumns[4].field == 11 && kColumns[5].field == 13 &&
                      kColumns[6].field == 17,
                  "the fields skipped before each series' field");
    const auto read = [&](int s, int skip) {
        for (int k = 0; k < skip; ++k)
            if (!starts.Skip())
                return false;
        if (!starts.Take(at))
            return false;
        const char* p = row + at;
        values[s] = text::ReadNumberAt(p);
        return true;
    };
    valueCount = !read(0, 2)   ? 0
                 : !read(1, 1) ? 1
                 : !read(2, 1) ? 2
                 : !read(3, 1) ? 3
                 : !read(4, 1) ? 4
                 : !read(5, 1) ? 5
                 : !read(6, 3) ? 6
                               : TTALOStandardWithFAO56::kSeriesCount;
    return true;
#else
    unsigned starts[kStartsRoom];
    size_t count = 0;
    if (!FieldStarts(std::string_view(row, n), starts, count))
        return false;
    if (count == 0) {
        valueCount = -1;
        return true;
    }
    date = PaddedFieldDate(row + starts[0], days);
    for (int s = 0; s < TTALOStandardWithFAO56::kSeriesCount; ++s) {
        const size_t field = static_cast<size_t>(kColumns[s].field);
        if (field >= count) {
            valueCount = s;
            return true;
        }
        const char* p = row + starts[field];
        values[s] = text::ReadNumberAt(p);
    }
    valueCount = TTALOStandardWithFAO56::kSeriesCount;
    return true;
#endif
}

// Reads a row's date (see FieldDate) and the values of its series' fields
// (each as ReadNumber reads the field); the fields after the last series' are
// not read. Answers how many series' values the line holds (fewer than all
// when it has too few fields), or -1 when the line has no field (the date is
// then none).
// `followed`: kPadding bytes that can be read follow the line, the first a
// blank (see kPaddedLine).
int ReadRow(std::string_view line, bool followed, period::TMonthDayNumbers& days, std::optional<double>& date,
            double* values)
{
    date.reset();
    if (line.empty())
        return -1;
    if (line.size() < kPaddedLine) {
        int valueCount = -1;
        if (followed) {
            if (ReadPaddedRow(line.data(), line.size(), days, date, values, valueCount))
                return valueCount;
        } else {
            alignas(16) char row[kPaddedLine + kPadding];
            std::memcpy(row, line.data(), line.size());
            std::memset(row + line.size(), ' ', kPadding);
            if (ReadPaddedRow(row, line.size(), days, date, values, valueCount))
                return valueCount;
        }
    }
    unsigned starts[kStartsRoom];
    size_t count = 0;
    // Lines of more than four thousand million bytes are split as a whole.
    if (line.size() >= 0xFFFFFFF0u || !FieldStarts(line, starts, count)) {
        static thread_local std::vector<std::string_view> fields;
        text::SplitFields(line, fields);
        if (fields.empty())
            return -1;
        date = FieldDate(fields[0], days);
        int s = 0;
        for (; s < TTALOStandardWithFAO56::kSeriesCount && static_cast<size_t>(kColumns[s].field) < fields.size();
             ++s)
            values[s] = text::ReadNumber(fields[static_cast<size_t>(kColumns[s].field)]);
        return s;
    }
    if (count == 0)
        return -1;
    const char* const data = line.data();
    const char* const end = data + line.size();
    const char* dateEnd = data + starts[0];
    while (dateEnd != end && !text::IsBlank(*dateEnd))
        ++dateEnd;
    date = FieldDate(std::string_view(data + starts[0], static_cast<size_t>(dateEnd - (data + starts[0]))),
                     days);
    for (int s = 0; s < TTALOStandardWithFAO56::kSeriesCount; ++s) {
        const size_t field = static_cast<size_t>(kColumns[s].field);
        if (field >= count)
            return s;
        const char* p = data + starts[field];
        values[s] = text::ReadNumberRun(p, end);
    }
    return TTALOStandardWithFAO56::kSeriesCount;
}

// The date of a data line (see FieldDate); none for a line without fields.
std::optional<double> RowDate(std::string_view line)
{
    period::TMonthDayNumbers days;
    std::optional<double> date;
    double values[TTALOStandardWithFAO56::kSeriesCount];
    ReadRow(line, false, days, date, values);
    return date;
}

} // namespace

TTALOStandardWithFAO56::TTALOStandardWithFAO56(TFileManager* fileManager) : TCustomFileModule(fileManager)
{
    m_definition = nullptr;
}

std::unique_ptr<TTALOStandardWithFAO56> CreateTALOStandardWithFAO56(TFileManager* fileManager)
{
    return std::make_unique<TTALOStandardWithFAO56>(fileManager);
}

int TTALOStandardWithFAO56::GetFileKind(const QString&)
{
    return -1;
}

bool TTALOStandardWithFAO56::CanOpen(const QString& fileName)
{
    if (QFileInfo(fileName).suffix().toLower() != QLatin1String("txt"))
        return false;
    static const char* const markers[] = {"Tessaline", kWebAddress, "licencee only", "SPACE DELIMITED",
                                          "DELIMITED and SPACE"};
    int hits = 0;
    const auto count = [&hits](QByteArrayView text) {
        for (const char* marker : markers)
            if (text.contains(QByteArrayView(marker)))
                ++hits;
        return hits > 2;
    };
    // The first 40 lines decide. While a file is being opened they come from
    // the bytes that reading its records will use too.
    if (TFileReadScope::Active()) {
        const std::optional<QByteArray> bytes = TFileReadScope::Read(fileName);
        if (!bytes)
            return false;
        QByteArrayView rest(*bytes);
        for (int line = 0; line < 40 && !rest.isEmpty(); ++line) {
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView text = end < 0 ? rest : rest.first(end + 1);
            if (count(text))
                return true;
            rest = rest.sliced(text.size());
        }
        return false;
    }
    QFile file(NativeFilePath(fileName));
    if (!OpenRegularFile(file))
        return false;
    for (int line = 0; line < 40 && !file.atEnd(); ++line)
        if (count(file.readLine()))
            return true;
    return false;
}

void TTALOStandardWithFAO56::FindDataBlock(int& first, int& last) const
{
    const int count = m_text.Count();
    first = 42;
    for (int i = 0; i < count; ++i) {
        if (m_text.Line(i).find("(yyyymmdd)") != std::string_view::npos) {
            first = i + 1;
            break;
        }
    }
    last = text::LastDigitLine(m_text, 0);
}

QString TTALOStandardWithFAO56::CollectComments(int first) const
{
    QStringList comments;
    const int end = std::min(first - 1, m_text.Count());
    for (int i = 0; i < end; ++i) {
        const QString line = m_text.LineText(i);
        if (line.trimmed().startsWith(QLatin1String("//")))
            comments.append(line);
    }
    return comments.join(QLatin1Char('\n'));
}

void TTALOStandardWithFAO56::BuildStructure(TCustomDataFileTreeObject* node, int first)
{
    m_node = node;
    m_tokens = QStringList{CollectComments(first)};
    node->SetComments(m_tokens.first());
    SetSeriesCount(kSeriesCount);
    while (node->GetChildCount() < kSeriesCount)
        node->AddSeries(std::make_unique<TTimeSeriesTreeObject>(node, QString()));
    while (node->GetChildCount() > kSeriesCount)
        delete node->GetChild(node->GetChildCount() - 1); // leaves the list itself
    for (int s = 0; s < kSeriesCount; ++s) {
        if (TTimeSeriesTreeObject* series = GetTimeSeries(s)) {
            series->SetName(QString::fromLatin1(kColumns[s].name));
            series->SetLongName(QString::fromLatin1(kColumns[s].name));
            series->SetUnits(QString::fromLatin1(kColumns[s].units));
            series->SetCanAccumulate(kColumns[s].canAccumulate);
        }
    }
    m_rowIndex = -1;
    m_periodType = ptDay;
    node->SetStructureLoaded(true);
}

bool TTALOStandardWithFAO56::LoadStructure(TCustomDataFileTreeObject* node)
{
    if (const std::optional<bool> answer = StructureAnswerWithoutReading(node))
        return *answer;
    try {
        const QString path = node->GetFullPath();
        m_node = node;
        if (!m_text.Read(path))
            throw std::runtime_error(m_text.ProblemText());
        int first, last;
        FindDataBlock(first, last);
        BuildStructure(node, first);
        m_tokens.clear();
        return true;
    } catch (const std::exception& e) {
        Refuse(QStringLiteral("Error loading datafile.\nCould not create timeseries objects.\n") +
               QString::fromStdString(e.what()));
        return false;
    }
}

TTimeSeriesTreeObject* TTALOStandardWithFAO56::GetTimeSeries(int index)
{
    if (!m_node)
        return nullptr;
    return dynamic_cast<TTimeSeriesTreeObject*>(m_node->GetChild(index));
}

bool TTALOStandardWithFAO56::IsNextDay(double previous, double date) const
{
    // DateStepProblem finds nothing wrong with the day after (the steps
    // filled so far are within bounds, as they always are), and FillGaps
    // fills nothing before it.
    constexpr long long kMostFilledDays = static_cast<long long>(kMaxGapYears * 365.25);
    return m_periodType == ptDay && date > previous &&
           static_cast<long long>(std::trunc(date)) - static_cast<long long>(std::trunc(previous)) == 1 &&
           m_filledSteps <= kMostFilledDays;
}

void TTALOStandardWithFAO56::TakeColumns()
{
    TAdvChartValueList* dates = m_node->GetDateArray()->GetFirstValueList();
    m_dateColumn = dates->Data();
    m_dateRows = dates->Count();
    m_seriesRows = std::numeric_limits<int>::max();
    for (size_t s = 0; s < m_seriesColumns.size(); ++s) {
        TAdvChartValueList* list = s < m_lists.size() ? m_lists[s] : nullptr;
        m_seriesColumns[s] = list ? list->Data() : nullptr;
        m_seriesRows = std::min(m_seriesRows, list ? list->Count() : 0);
    }
}

bool TTALOStandardWithFAO56::ReadLine(int lineIndex)
{
    const std::string_view line = m_text.Line(lineIndex);
    double values[kSeriesCount];
    std::optional<double> rowDate;
    // A line is followed by its line break, and then by the next line or the
    // end of the file's bytes.
    const bool followed =
        !line.empty() && static_cast<size_t>(m_text.End() - (line.data() + line.size())) >= kPadding;
    const int valueCount = ReadRow(line, followed, m_rowMonth, rowDate, values);
    // A line that is no row (an empty one, one of blanks, one without a
    // valid date) is skipped: the record goes on.
    if (!rowDate)
        return true;
    const double date = *rowDate;
    if (date > m_stopAfter && m_rowIndex >= 0 && (m_seenSeries & kFilledFromNeighbours) == kFilledFromNeighbours) {
        m_stoppedAt = lineIndex;
        return false;
    }
    // The day after the row before with every value, into rows the columns
    // have, as nearly every row is: no step to refuse, no gap to fill and no
    // column to grow.
    if (valueCount == kSeriesCount && m_rowIndex >= 0 && m_rowIndex + 1 < m_dateRows &&
        m_rowIndex + 1 < m_seriesRows && IsNextDay(m_dateColumn[m_rowIndex], date)) {
        ++m_rowIndex;
        m_dateColumn[m_rowIndex] = date;
        for (int s = 0; s < kSeriesCount; ++s)
            m_seriesColumns[static_cast<size_t>(s)][m_rowIndex] = values[s];
        // Only the series filled from their neighbours decide the stop: once
        // each has had a value, the others need no watching.
        if ((m_seenSeries & kFilledFromNeighbours) != kFilledFromNeighbours)
            for (int s = 0; s < kSeriesCount; ++s)
                m_seenSeries |= static_cast<unsigned>(values[s] != kMissingValue) << s;
        return true;
    }
    return ReadOtherRow(lineIndex, line, date, values, valueCount);
}

bool TTALOStandardWithFAO56::ReadOtherRow(int lineIndex, std::string_view line, double date,
                                          const double* values, int valueCount)
{
    auto refuse = [&](const QString& reason) {
        Refuse(QStringLiteral("There was an error reading the line ") + QString::number(lineIndex + 1) +
               QLatin1Char('\n') + QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) +
               QLatin1Char('\n') + reason + QStringLiteral("\nData import is cancelled"));
        return false;
    };

    TDateArrayObject* dates = m_node->GetDateArray();
    if (m_rowIndex >= 0 && IsNextDay(m_dateColumn[m_rowIndex], date)) {
        // The day after the row before, as nearly every row is: no step to
        // refuse and no gap to fill.
        ++m_rowIndex;
        if (m_rowIndex >= m_dateRows) {
            EnsureCapacity(dates, m_rowIndex);
            TakeColumns();
        }
        m_dateColumn[m_rowIndex] = date;
    } else {
        if (m_rowIndex >= 0) {
            const QString problem = DateStepProblem(dates->GetFirstValueList()->Value(m_rowIndex), date);
            if (!problem.isEmpty())
                return refuse(problem);
        }
        ++m_rowIndex;
        EnsureCapacity(dates, m_rowIndex);
        dates->GetFirstValueList()->SetValue(m_rowIndex, date);
        FillGaps(dates, m_rowIndex);
        TakeColumns();
    }

    if (valueCount == kSeriesCount && m_rowIndex < m_seriesRows) {
        for (int s = 0; s < kSeriesCount; ++s) {
            const double value = values[s];
            m_seenSeries |= static_cast<unsigned>(value != kMissingValue) << s;
            m_seriesColumns[static_cast<size_t>(s)][m_rowIndex] = value;
        }
        return true;
    }
    for (int s = 0; s < kSeriesCount; ++s) {
        if (s >= valueCount) {
            const int field = kColumns[s].field;
            for (int rest = s; rest < kSeriesCount; ++rest)
                m_values[static_cast<size_t>(rest)]->SetDefaultValue(m_rowIndex, kMissingValue);
            std::vector<std::string_view> all;
            text::SplitFields(line, all);
            return refuse(QStringLiteral("The line has %1 fields: the %2 value is field %3.")
                              .arg(all.size())
                              .arg(QString::fromLatin1(kColumns[s].name))
                              .arg(field + 1));
        }
        const double value = values[s];
        if (value != kMissingValue)
            m_seenSeries |= 1u << s;
        if (TAdvChartValueList* list = m_lists[static_cast<size_t>(s)]; list && m_rowIndex < list->Count())
            list->SetValue(m_rowIndex, value);
    }
    return true;
}

bool TTALOStandardWithFAO56::Load(TCustomDataFileTreeObject* node)
{
    if (!node)
        return false;
    try {
        if (m_fileManager) {
            m_fileManager->SetLoading(true);
            m_fileManager->SetCurrentFile(node);
        }
        SetProgress(0);
        m_progressStep = 5;
        if (!QFileInfo(NativeFilePath(node->GetFullPath())).isFile()) {
            if (m_fileManager)
                m_fileManager->SetLoading(false);
            return false;
        }
        TDateArrayObject* dates = node->GetDateArray();
        m_node = node;
        if (!m_text.Read(node->GetFullPath()))
            throw std::runtime_error(m_text.ProblemText());
        int first, last;
        FindDataBlock(first, last);
        if (node->GetStructureLoaded()) {
            SetSeriesCount(node->GetChildCount());
            m_rowIndex = -1;
            m_periodType = ptDay;
        } else {
            BuildStructure(node, first);
        }
        if (node->GetChildCount() < kSeriesCount)
            throw std::runtime_error("series missing");

        m_values.clear();
        for (int s = 0; s < m_seriesCount; ++s) {
            TTimeSeriesTreeObject* series = GetTimeSeries(s);
            series->BeginUpdate();
            series->SetSeriesColour(NextSeriesColour());
            m_values.push_back(series->GetValues());
        }

        node->SetUnreadRecordEnd(std::nullopt);
        StartReadLimit(first, last);
        const int expected = std::max(0, std::min(last, m_expectedLast) - first + 1);
        ResizeArrays(dates, expected);
        m_lists.clear();
        for (TDataArrayObject* values : m_values)
            m_lists.push_back(values->GetFirstValueList());
        TakeColumns();
        const int lineCount = m_text.Count();
        bool complete = true;
        int percent = -1;
        for (int i = first; i <= last && i < lineCount; ++i) {
            complete = ReadLine(i);
            // The whole percent of the expected lines read (the quotient of
            // whole numbers: 100 (i - first + 1) / expected rounded as a
            // double lies below the next whole number); a percent other than
            // 0 and 100 told again is not told.
            const int now = expected <= 1 ? 100
                                          : static_cast<int>(std::min<long long>(
                                                100, 100LL * (i - first + 1) / expected));
            if (now != percent || now == 0 || now == 100)
                SetProgress(now);
            // Whoever is told of the progress may have touched the columns.
            if (now != percent) {
                percent = now;
                TakeColumns();
            }
            if (!complete)
                break;
        }
        if (m_stoppedAt >= 0) {
            // The rows past the runs' needs are left unread: the record's
            // period still ends at its last row.
            complete = true;
            node->SetUnreadRecordEnd(LastRowDate(m_stoppedAt, std::min(last, lineCount - 1)));
        }
        ResizeArrays(dates, m_rowIndex + 1);

        TDataDefinitionManager* definitions = GetDefinitionManager();
        TDataDefinition* daily = definitions ? definitions->FindDefinitionByPeriod(ptDay) : nullptr;
        // The dates take the daily definition before the series are finished:
        // a series finishing against undefined dates would make itself an
        // empty daily date list and show that instead of the record.
        dates->GetFirstValueList()->SetDataDefinition(daily);
        FinishAllSeries(daily);
        m_tokens.clear();
        m_values.clear();
        m_lists.clear();
        m_text.Clear();
        node->AssignToSeries(m_definition ? m_definition : daily);

        // The rows before a failed line stay readable, but a record cut short
        // is not a loaded file: the failure was reported and the load fails.
        SetProgress(100);
        node->SetLoaded(complete);
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        return complete;
    } catch (const std::exception& e) {
        m_values.clear();
        m_lists.clear();
        if (m_fileManager)
            m_fileManager->SetLoading(false);
        Refuse(QStringLiteral("Error initialising the data in this file. The format must differ "
                              "slightly from what is required.\n") +
               QString::fromStdString(e.what()));
        return false;
    }
}

void TTALOStandardWithFAO56::StartReadLimit(int first, int last)
{
    m_stopAfter = std::numeric_limits<double>::infinity();
    m_expectedLast = last;
    m_seenSeries = 0;
    m_stoppedAt = -1;
    const TRecordReadLimit* limit = TRecordReadLimit::Current();
    if (!limit)
        return;
    std::optional<double> start;
    for (int i = first; i <= last && i < m_text.Count() && !start; ++i)
        start = RowDate(m_text.Line(i));
    // A run whose end year lies before the record goes on to its last day.
    if (!start || period::Decompose(*start).year > limit->EarliestEndYear())
        return;
    m_stopAfter = period::DayNumber(limit->LatestEndYear(), 12, 31) + kEndOfDay;
    // About as many lines as days up to the stop.
    if (m_stopAfter > *start)
        m_expectedLast = static_cast<int>(std::min<double>(last, first + (m_stopAfter - *start) + 1));
}

std::optional<double> TTALOStandardWithFAO56::LastRowDate(int from, int last) const
{
    for (int i = last; i >= from; --i)
        if (const std::optional<double> date = RowDate(m_text.Line(i)))
            return date;
    return std::nullopt;
}

TTimeSeriesTreeObject* TTALOStandardWithFAO56::ExtractSelectedData(TCustomDataFileTreeObject* node,
                                                                   const QString& seriesName, int index)
{
    return ExtractWholeFile(node, seriesName, index);
}

bool TTALOStandardWithFAO56::Reload(TCustomDataFileTreeObject* node, TTimeSeriesTreeObject* series)
{
    return ReloadWholeFile(node, series);
}

} // namespace qy
