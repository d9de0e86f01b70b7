/*
 * Answers lookups of a section's upper and lower limit from ini text held in memory. Loading takes
 * one of two roads: pure ASCII bytes are split in place into entries whose views point into
 * m_bytes, and anything else is parsed by a TIniFile in m_ini. The limit queries ask m_ini when it
 * is set; otherwise they find the entry by name and convert its text. Bytes and entries must be
 * replaced together, since the views dangle once the buffer goes. Lookups are const but write
 * m_last, so threads sharing a table need a lock.
 */
#include "registry/ParameterLimitsTable.h"

#include "core/Formats.h"
#include "core/IniFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qy {

namespace {

const QString kUpper = QStringLiteral("UpperValue");
const QString kLower = QStringLiteral("LowerValue");

// QString::trimmed's blanks among the ASCII characters.
bool IsBlank(char c)
{
    // The range '\t' to '\r' is codes 9 to 13: tab, line feed, vertical tab, form feed and
    // carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// [begin, end) without its leading and trailing blanks.
void Trim(const char* data, qsizetype& begin, qsizetype& end)
{
    while (begin < end && IsBlank(data[begin]))
        ++begin;
    // For an all-blank range the first loop has already brought begin up to end, so nothing before
    // begin is read here.
    while (end > begin && IsBlank(data[end - 1]))
        --end;
}

char Lower(char c)
{
    // Plain arithmetic rather than tolower, so the C locale cannot change how names match.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The order of ASCII names without regard to case; `b` is ASCII.
template <typename Text>
int CompareFolded(std::string_view a, const Text& b)
{
    const size_t bn = size_t(b.size());
    const size_t n = std::min(a.size(), bn);
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]);
        // The cast keeps only the low byte, hence the demand that `b` be ASCII: U+0141 would be
        // cut to 0x41 and pass for "A".
        const char y = Lower(char(b[qsizetype(i)].unicode()));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter name sorts first, "ab" before "abc".
    return a.size() == bn ? 0 : (a.size() < bn ? -1 : 1);
}
int CompareFolded(std::string_view a, std::string_view b)
{
    // Both overloads share one loop, so the sort of the entries and the later search by QString
    // agree on the order.
    return CompareFolded(a, QLatin1StringView(b.data(), qsizetype(b.size())));
}

bool SameName(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimals ("-12", "0.015") short enough that any correctly rounded
// conversion gives the one nearest double, with no overflow nor underflow:
// Qt's and the standard library's agree on them.
constexpr size_t kQuickDigits = 17;

} // namespace

std::optional<long long> LimitInteger(std::string_view text)
{
    // "-" and up to 18 digits: no overflow, and nothing for Qt to read otherwise.
    const size_t n = text.size();
    // A lone "-" leaves no digits after `first`, so it fails the next test and goes to TIniFile.
    const size_t first = n > 0 && text[0] == '-' ? 1 : 0;
    if (n > first && n - first <= 18 &&
        std::all_of(text.begin() + first, text.end(), [](char c) { return IsDigit(c); })) {
        // The digits build up as a positive number and the sign comes last: "-12" gives 1, then
        // 12, then -12. Eighteen nines are still below the long long maximum of about 9.22e18.
        long long v = 0;
        for (size_t k = first; k < n; ++k)
            v = v * 10 + (text[k] - '0');
        return first ? -v : v;
    }
    // TIniFile::ReadInteger's own reading.
    return TIniFile::IntegerValue(QString::fromLatin1(text.data(), qsizetype(n)));
}

std::optional<double> LimitReal(std::string_view text)
{
    // "-", digits, and "." with more digits: kQuickDigits digits at most.
    const size_t n = text.size();
    size_t i = n > 0 && text[0] == '-' ? 1 : 0;
    const size_t firstDigit = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    // A digit must come before the point, so ".5" is not plain and takes the slow road.
    bool plain = i > firstDigit;
    size_t digits = i - firstDigit;
    if (plain && i < n) {
        plain = text[i] == '.';
        // Steps over the point. For "0.015" firstDecimal is 2 and i ends at 5, so digits is 1 + 3
        // = 4. For "5." no decimal follows and plain turns false.
        const size_t firstDecimal = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        plain = plain && i == n && i > firstDecimal;
        digits += i - firstDecimal;
    }
    if (plain && digits <= kQuickDigits) {
        double v = 0;
        const auto result = std::from_chars(text.data(), text.data() + n, v);
        // The conversion counts only when it used up the whole text; otherwise ParseDouble
        // decides.
        if (result.ec == std::errc() && result.ptr == text.data() + n)
            return v;
    }
    // TIniFile::ReadFloat's own reading.
    return ParseDouble(QString::fromLatin1(text.data(), qsizetype(n)));
}

// Constructor and destructor are defined here because the unique_ptr to TIniFile needs the
// complete type, which the header only declares.
TParameterLimitsTable::TParameterLimitsTable() = default;
TParameterLimitsTable::~TParameterLimitsTable() = default;

bool TParameterLimitsTable::Load(const QString& path)
{
    m_error.clear();
    QByteArray bytes;
    const bool ok = TIniFile::ReadFileBytes(path, bytes, m_error);
    // Runs even after a failed read, so the former contents are dropped in either case.
    FromBytes(bytes);
    return ok;
}

void TParameterLimitsTable::FromBytes(const QByteArray& bytes)
{
    // The entries go before m_bytes is replaced, as their views point into the old buffer.
    // Resetting m_ini matters too: a leftover one would make the queries ignore the new entries.
    m_entries.clear();
    m_sorted.clear();
    m_last = 0;
    m_ini.reset();
    m_bytes = bytes;
    // Without the cast, a signed char would make bytes from 0x80 up negative and let them pass.
    // Empty input counts as ASCII and gives an empty table.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        FromAscii();
    } else {
        m_ini = std::make_unique<TIniFile>();
        m_ini->FromText(QString::fromUtf8(bytes));
    }
}

// TIniFile::FromText's reading of the lines, on the bytes: each line without
// its LF and one CR before it; a trimmed "[name]" opens a section; a line
// with "=" after its first character, not a comment, holds a key.
void TParameterLimitsTable::FromAscii()
{
    // constData does not detach, so the views point into the very buffer that m_bytes holds.
    const char* data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    const auto view = [data](qsizetype begin, qsizetype end) {
        Trim(data, begin, end);
        return std::string_view(data + begin, size_t(end - begin));
    };
    // Points into m_entries, which may move when it grows; it is therefore taken anew after each
    // push_back.
    Entry* section = nullptr;
    for (qsizetype start = 0; start < n;) {
        const void* lf = std::memchr(data + start, '\n', size_t(n - start));
        const qsizetype stop = lf ? static_cast<const char*>(lf) - data : n;
        qsizetype end = stop;
        // The length test keeps an empty line from looking at the byte before its start.
        if (end > start && data[end - 1] == '\r')
            --end;
        const qsizetype lineStart = start;
        // Advanced before any `continue`, so skipped lines still move the loop on. A last line
        // without LF sets start to n + 1, which ends it.
        start = stop + 1;
        const std::string_view trimmed = view(lineStart, end);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            const qsizetype open = trimmed.data() - data + 1;
            const qsizetype close = trimmed.size() >= 2 ? trimmed.data() - data + qsizetype(trimmed.size()) - 1 : open;
            m_entries.push_back(Entry{view(open, close), std::nullopt, std::nullopt});
            section = &m_entries.back();
            continue;
        }
        // Keys ahead of the first section belong to nothing and are dropped.
        if (!section || trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
            continue;
        const void* eqAt = std::memchr(data + lineStart, '=', size_t(end - lineStart));
        if (!eqAt || static_cast<const char*>(eqAt) == data + lineStart)
            continue;
        const qsizetype eq = static_cast<const char*>(eqAt) - data;
        const std::string_view key = view(lineStart, eq);
        std::optional<std::string_view>* slot = nullptr;
        if (CompareFolded(key, std::string_view("UpperValue")) == 0)
            slot = &section->upper;
        else if (CompareFolded(key, std::string_view("LowerValue")) == 0)
            slot = &section->lower;
        // The first key of a name wins. An empty value fills the slot as well, so a later
        // duplicate cannot replace it.
        if (slot && !slot->has_value())
            *slot = view(eq + 1, end);
    }
    m_sorted.resize(m_entries.size());
    for (size_t i = 0; i < m_sorted.size(); ++i)
        m_sorted[i] = int(i);
    // Stability keeps equal names in file order, so the first section of a name leads its group.
    // Sections Soil, Crop, SOIL sort to places 1, 0, 2, and entry 2 then loses its `first` mark.
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [this](int a, int b) { return CompareFolded(m_entries[size_t(a)].name, m_entries[size_t(b)].name) < 0; });
    for (size_t i = 1; i < m_sorted.size(); ++i)
        if (CompareFolded(m_entries[size_t(m_sorted[i - 1])].name, m_entries[size_t(m_sorted[i])].name) == 0)
            m_entries[size_t(m_sorted[i])].first = false;
}

const TParameterLimitsTable::Entry* TParameterLimitsTable::Find(const QString& section) const
{
    if (IsAscii(section)) {
        // ASCII names match without regard to case exactly when their lower
        // cases are equal.
        for (size_t i = m_last; i < m_entries.size() && i <= m_last + 1; ++i)
            if (m_entries[i].first && CompareFolded(m_entries[i].name, section) == 0) {
                m_last = i;
                return &m_entries[i];
            }
        // lower_bound stops at the first entry not below the name, which within a group of equal
        // names is the earliest in the file.
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), section, [this](int a, const QString& b) {
            return CompareFolded(m_entries[size_t(a)].name, b) < 0;
        });
        if (it == m_sorted.end() || CompareFolded(m_entries[size_t(*it)].name, section) != 0)
            return nullptr;
        m_last = size_t(*it);
        return &m_entries[size_t(*it)];
    }
    // Qt folds some other characters onto ASCII letters (the Kelvin sign
    // onto "k"): the first section of the name, as TIniFile finds it.
    for (const Entry& e : m_entries)
        if (SameName(QString::fromLatin1(e.name.data(), qsizetype(e.name.size())), section))
            return &e;
    return nullptr;
}

std::optional<int> TParameterLimitsTable::IntLimit(const QString& section, bool upper) const
{
    long long v = 0;
    if (m_ini) {
        // Stands for a missing key. It lies outside the range of int, so the range test below
        // turns it into no limit without a check of its own.
        constexpr long long kNone = std::numeric_limits<long long>::min();
        v = m_ini->ReadInteger(section, upper ? kUpper : kLower, kNone);
    } else {
        const Entry* e = Find(section);
        // Two levels of absence: a null pointer when the section is missing, an empty optional
        // when only the key is.
        const std::optional<std::string_view>* text = e ? (upper ? &e->upper : &e->lower) : nullptr;
        if (!text || !*text)
            return std::nullopt;
        const std::optional<long long> read = LimitInteger(**text);
        if (!read)
            return std::nullopt;
        v = *read;
    }
    // Checked before narrowing: 3000000000 fits a long long but gives no limit rather than a
    // wrapped int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> TParameterLimitsTable::RealLimit(const QString& section, bool upper) const
{
    if (m_ini) {
        // NaN marks a missing key, since any ordinary number could be a real limit; a value that
        // itself reads as NaN also counts as none.
        const double v = m_ini->ReadFloat(section, upper ? kUpper : kLower, std::numeric_limits<double>::quiet_NaN());
        if (std::isnan(v))
            return std::nullopt;
        return v;
    }
    const Entry* e = Find(section);
    const std::optional<std::string_view>* text = e ? (upper ? &e->upper : &e->lower) : nullptr;
    if (!text || !*text)
        return std::nullopt;
    return LimitReal(**text);
}

} // namespace qy
