#include "TextLines.h"

#include "FileModule.h"
#include "core/RegularFile.h"
#include "core/Tools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qy {

namespace {
thread_local TFileReadScope* t_innermostScope = nullptr;

std::optional<QByteArray> ReadWholeFile(const QString& path, QString* problem)
{
    return ReadRegularFile(NativeFilePath(path), problem);
}
} // namespace

TFileReadScope::TFileReadScope() : m_outer(t_innermostScope)
{
    t_innermostScope = this;
}

TFileReadScope::~TFileReadScope()
{
    t_innermostScope = m_outer;
}

bool TFileReadScope::Active()
{
    return t_innermostScope != nullptr;
}

std::optional<QByteArray> TFileReadScope::Read(const QString& path, QString* problem)
{
    TFileReadScope* scope = t_innermostScope;
    if (!scope)
        return ReadWholeFile(path, problem);
    if (scope->m_holds && scope->m_path == path)
        return scope->m_bytes;
    std::optional<QByteArray> bytes = ReadWholeFile(path, problem);
    scope->m_holds = bytes.has_value();
    scope->m_path = path;
    scope->m_bytes = bytes.value_or(QByteArray());
    return bytes;
}

bool TTextLines::Read(const QString& path)
{
    Clear();
    std::optional<QByteArray> bytes = TFileReadScope::Read(path, &m_problem);
    if (!bytes)
        return false;
    m_content = std::move(*bytes);
    const char* data = m_content.constData();
    const qsizetype n = m_content.size();
    // Room for a line every 32 bytes, which records' lines (some 90 bytes)
    // never fill: the list is sized once without a pass to count the lines
    // (a list grown by doubling would touch twice its memory), and the room
    // it does not use is never touched. Past a million lines (a file of
    // more than 32 MB) the list grows as it goes, so that a huge file with
    // long lines does not claim room for lines it does not have.
    constexpr qsizetype kRoomAtOnce = qsizetype(1) << 20;
    m_lines.reserve(static_cast<size_t>(std::min(n / 32, kRoomAtOnce)) + 16);
    qsizetype start = 0;
    while (start < n) {
        const void* found = std::memchr(data + start, '\n', static_cast<size_t>(n - start));
        const qsizetype i = found ? static_cast<const char*>(found) - data : n;
        qsizetype end = i;
        if (end > start && data[end - 1] == '\r')
            --end;
        m_lines.emplace_back(start, end - start);
        start = i + 1;
    }
    // A file that ends in a line break has no line after it; an empty file
    // has none at all.
    return true;
}

void TTextLines::Clear()
{
    m_content.clear();
    m_problem.clear();
    m_lines.clear();
}

QString TTextLines::LineText(int index) const
{
    return text::ToQString(Line(index));
}

namespace text {

namespace {

// The fields of a line that holds no quote and no delimiter: the runs of
// bytes above the blank. Sixteen bytes at a time where the processor allows:
// a bit per byte tells whether it belongs to a field, and every change of
// that bit starts or ends one.
void SplitRuns(std::string_view line, std::vector<std::string_view>& fields)
{
    const char* const data = line.data();
    const size_t n = line.size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t start = kNone; // where the open field starts
    const auto change = [&](size_t at) {
        if (start == kNone) {
            start = at;
        } else {
            fields.emplace_back(data + start, at - start);
            start = kNone;
        }
    };
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i above = _mm_set1_epi8(' ' + 1);
    unsigned inField = 0; // the bit of the byte before the block
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // A byte of a field is at least '!' (unsigned): the larger of it and '!' is itself.
        const unsigned bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, above), bytes)));
        unsigned changes = (bits ^ ((bits << 1) | inField)) & 0xFFFFu;
        while (changes) {
            change(i + static_cast<size_t>(__builtin_ctz(changes)));
            changes &= changes - 1;
        }
        inField = (bits >> 15) & 1u;
    }
#endif
    for (; i < n; ++i)
        if ((static_cast<unsigned char>(data[i]) > ' ') == (start == kNone))
            change(i);
    if (start != kNone)
        fields.emplace_back(data + start, n - start);
}

} // namespace

void SplitFields(std::string_view line, std::vector<std::string_view>& fields, char delimiter)
{
    fields.clear();
    if (line.empty())
        return;
    // Climate files hold tens of thousands of lines of blank-separated
    // numbers, and splitting is most of the time spent reading them.
    if (!std::memchr(line.data(), '"', line.size()) && !std::memchr(line.data(), delimiter, line.size())) {
        SplitRuns(line, fields);
        return;
    }
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto skipBlanks = [&p, end] {
        while (p != end && IsBlank(*p))
            ++p;
    };
    skipBlanks();
    while (p != end) {
        const char* start = p;
        if (*p == '"') {
            start = ++p;
            const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p));
            p = quote ? static_cast<const char*>(quote) : end;
            fields.emplace_back(start, static_cast<size_t>(p - start));
            if (p != end)
                ++p;
        } else {
            while (p != end && static_cast<unsigned char>(*p) > ' ' && *p != delimiter)
                ++p;
            fields.emplace_back(start, static_cast<size_t>(p - start));
        }
        skipBlanks();
        if (p != end && *p == delimiter) {
            if (p + 1 == end)
                fields.emplace_back();
            ++p;
            skipBlanks();
        }
    }
}

namespace {

// Plain decimals ("-12.5", "0.03") of up to 15 digits are read in one pass:
// the digits as an integer divided by a power of ten. Both are exact
// doubles, so the quotient is the correctly rounded value, the same as the
// general conversion gives. Anything else (exponents, long digit strings,
// stray characters) is left to the general conversion.
//
// Reads [-]digits[.digits] from `p`, which stops at the first byte that is
// not part of it; answers the number of digits, with the digits as an
// integer (unsigned, so that a long run wraps rather than overflows; it is
// used up to 15 digits only) and the number after the point.
inline size_t ReadPlainDecimal(const char*& p, const char* end, bool& negative, unsigned long long& digits,
                               size_t& decimals)
{
    const char* q = p;
    negative = q != end && *q == '-';
    if (negative)
        ++q;
    unsigned long long n = 0;
    const char* const first = q;
    while (q != end && static_cast<unsigned char>(*q - '0') < 10)
        n = n * 10 + static_cast<unsigned char>(*q++ - '0');
    size_t count = static_cast<size_t>(q - first);
    size_t after = 0;
    if (q != end && *q == '.') {
        const char* const point = ++q;
        while (q != end && static_cast<unsigned char>(*q - '0') < 10)
            n = n * 10 + static_cast<unsigned char>(*q++ - '0');
        after = static_cast<size_t>(q - point);
        count += after;
    }
    p = q;
    digits = n;
    decimals = after;
    return count;
}

double ReadGeneralNumber(const char* number, const char* end)
{
    double v = 0;
    const auto [stop, ec] = std::from_chars(number, end, v);
    if (ec != std::errc() || stop != end || !std::isfinite(v))
        return TCustomFileModule::kMissingValue;
    return v;
}

// A plain decimal after an optional '+': where its digits begin, and what
// ReadPlainDecimal made of them.
struct TPlainDecimal
{
    const char* number;
    size_t count;
    bool negative;
    unsigned long long digits;
    size_t decimals;
};

inline TPlainDecimal ReadSignedPlainDecimal(const char*& p, const char* end)
{
    if (p != end && *p == '+')
        ++p;
    TPlainDecimal d;
    d.number = p;
    d.count = ReadPlainDecimal(p, end, d.negative, d.digits, d.decimals);
    return d;
}

// The number of [d.number, end), of which the start is the plain decimal
// `d`: no digit at all ("", "-", "." or "-.": a lone "-"
// marks a missing value in many records) is missing; up to 15 digits cannot
// overflow and convert exactly; more are left to the general conversion.
inline double PlainOrGeneral(const TPlainDecimal& d, const char* end)
{
    if (d.count == 0)
        return TCustomFileModule::kMissingValue;
    if (d.count > 15)
        return ReadGeneralNumber(d.number, end);
    const double v = static_cast<double>(d.digits) / detail::kPowersOfTen[d.decimals];
    return d.negative ? -v : v;
}

} // namespace

double ReadNumber(std::string_view field)
{
    field = Trim(field);
    const char* p = field.data();
    const char* const end = p + field.size();
    const TPlainDecimal d = ReadSignedPlainDecimal(p, end);
    return p == end ? PlainOrGeneral(d, end) : ReadGeneralNumber(d.number, end);
}

double ReadNumberRun(const char*& p, const char* end)
{
    const char* const start = p;
    const char* q = p;
    const TPlainDecimal d = ReadSignedPlainDecimal(q, end);
    if (q == end || IsBlank(*q)) {
        p = q;
        return PlainOrGeneral(d, q);
    }
    // Another byte: the run goes on, and is read as a field.
    while (q != end && !IsBlank(*q))
        ++q;
    p = q;
    return ReadNumber(std::string_view(start, static_cast<size_t>(q - start)));
}

namespace detail {

double ReadRunAsField(const char*& p)
{
    const char* const start = p;
    while (!IsBlank(*p))
        ++p;
    return ReadNumber(std::string_view(start, static_cast<size_t>(p - start)));
}

} // namespace detail

std::optional<long long> ReadInteger(std::string_view field)
{
    field = Trim(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    long long v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return v;
}

namespace {

// A part that starts with a minus, read as the general conversion reads it.
int ReadSignedPart(std::string_view part, int fallback)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    return ec != std::errc() || end != part.data() + part.size() ? fallback : v;
}

} // namespace

int ReadPart(std::string_view field, size_t from, size_t length, int fallback)
{
    if (from >= field.size())
        return fallback;
    const std::string_view part = field.substr(from, length);
    // Date parts are a few digits: read them directly.
    if (!part.empty() && part.size() <= 9) {
        int v = 0;
        for (const char c : part) {
            if (static_cast<unsigned char>(c - '0') >= 10)
                return part.front() == '-' ? ReadSignedPart(part, fallback) : fallback;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        return fallback;
    return v;
}

bool BeginsWithDigit(std::string_view line)
{
    line = Trim(line);
    return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

int LastDigitLine(const TTextLines& lines, int none)
{
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (BeginsWithDigit(lines.Line(i)))
            return i;
    return none;
}

QString ToQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace text
} // namespace qy
