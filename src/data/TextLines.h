#pragma once
// The text files of the column readers as lines, and the field rules they
// share: a line split like a comma text (blanks and commas separate, a run of
// blanks counts once, double quotes group), trimmed fields, numbers written
// with ".", integer date parts taken from character positions.
//
// Plain C++ over the bytes of the file: the readers walk tens of thousands of
// lines and build no string per field.

#include "core/Formats.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace qy {

// While one lives on a thread, each data file read on that thread is read
// from disk once: recognising its format, reading its records and its header
// line all look at the same bytes. Scopes nest; the innermost one keeps the
// file read last.
class TFileReadScope
{
public:
    TFileReadScope();
    ~TFileReadScope();
    TFileReadScope(const TFileReadScope&) = delete;
    TFileReadScope& operator=(const TFileReadScope&) = delete;

    // Whether a scope lives on this thread.
    static bool Active();
    // The whole file (a path as stored, see NativeFilePath), from the scope
    // when it holds it, else from disk (and then kept by the scope); none when
    // it cannot be read (or is not a regular file: `problem` then says why,
    // naming the file).
    static std::optional<QByteArray> Read(const QString& path, QString* problem = nullptr);

private:
    TFileReadScope* m_outer;
    QString m_path;
    QByteArray m_bytes;
    bool m_holds = false;
};

class TTextLines
{
public:
    // Reads the whole file; false when it cannot be opened or is not a
    // regular file, with the reason, naming the file, in Problem().
    bool Read(const QString& path);
    const QString& Problem() const { return m_problem; }
    // The reason as an exception's text.
    std::string ProblemText() const { return m_problem.toStdString(); }
    void Clear();
    int Count() const { return static_cast<int>(m_lines.size()); }
    // The line without its line break; empty outside the file.
    std::string_view Line(int index) const
    {
        if (index < 0 || index >= Count())
            return {};
        const auto& [start, length] = m_lines[static_cast<size_t>(index)];
        return {m_content.constData() + start, static_cast<size_t>(length)};
    }
    QString LineText(int index) const;
    // Where the file's bytes end: a line that ends before it is followed by
    // its line break ('\r' or '\n') and whatever comes after.
    const char* End() const { return m_content.constData() + m_content.size(); }

private:
    QByteArray m_content;
    QString m_problem;
    std::vector<std::pair<qsizetype, qsizetype>> m_lines; // start and length of each line
};

namespace text {

// Every control character separates, NUL included: a byte that neither
// separates nor belongs to a field would stop the splitting in its tracks.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

inline std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits a line like a comma text; `delimiter` takes the place of the comma
// ("|" for the bar-separated files). "a,,b" gives three fields.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields, char delimiter = ',');
// A number written with "." after trimming; missing (-32768) when the field
// is not one.
double ReadNumber(std::string_view field);
// The number of the run of bytes above the blank that starts at `p` (a byte
// above the blank), read as ReadNumber reads that run as a field; `p` moves
// past the run.
double ReadNumberRun(const char*& p, const char* end);
// The same for a run that ends at a byte that can be read (a blank of a copy
// padded with blanks, say), without looking for the end: the plain decimals
// of the records ("-18.9", "100.0", "-") are read here in one pass, anything
// else as ReadNumber reads the run.
inline double ReadNumberAt(const char*& p);
// The trimmed field as a whole number; none when it is not one.
std::optional<long long> ReadInteger(std::string_view field);
// The integer in characters [from, from + length) of the field; `fallback`
// when the part is missing or not a number.
int ReadPart(std::string_view field, size_t from, size_t length, int fallback);
// Whether the trimmed text begins with a digit.
bool BeginsWithDigit(std::string_view line);
// The last line, from the end upward, whose trimmed text begins with a digit;
// `none` when there is no such line.
int LastDigitLine(const TTextLines& lines, int none);
QString ToQString(std::string_view s);

namespace detail {
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The run at `p` read as a field, `p` moved past it.
double ReadRunAsField(const char*& p);
} // namespace detail

inline double ReadNumberAt(const char*& p)
{
    // [-]digits[.digits] of 1 to 15 digits is the quotient of two exact
    // doubles, correctly rounded as the general conversion rounds it; no
    // digit at all ("-", ".", "-.") is missing, as in ReadNumber.
    const char* q = p;
    const bool negative = *q == '-';
    q += negative;
    const char* const first = q;
    unsigned long long n = 0;
    unsigned c = static_cast<unsigned char>(*q);
    while (c - '0' < 10) {
        n = n * 10 + (c - '0');
        c = static_cast<unsigned char>(*++q);
    }
    size_t count = static_cast<size_t>(q - first);
    size_t decimals = 0;
    if (c == '.') {
        const char* const point = ++q;
        c = static_cast<unsigned char>(*q);
        while (c - '0' < 10) {
            n = n * 10 + (c - '0');
            c = static_cast<unsigned char>(*++q);
        }
        decimals = static_cast<size_t>(q - point);
        count += decimals;
    }
    if (c > ' ' || count > 15)
        return detail::ReadRunAsField(p);
    p = q;
    if (count == 0)
        return kMissing;
    // Below 10^15, so exact as a signed integer too, which converts in one step.
    const double v = static_cast<double>(static_cast<long long>(n)) / detail::kPowersOfTen[decimals];
    return negative ? -v : v;
}

} // namespace text
} // namespace qy
