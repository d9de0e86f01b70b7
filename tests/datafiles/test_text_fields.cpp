// The field rules of the column readers: splitting a line, numbers read
// exactly as the general decimal conversion reads them, date parts; and the
// scope in which a data file is read from disk once.

#include "TestSupport.h"
#include "data/FileModule.h"
#include "data/TextLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace qy;

TEST(TextFields, ReadNumberMatchesTheGeneralConversion)
{
    struct Case
    {
        const char* field;
        double expected; // -32768 where the field is no number
    };
    const Case cases[] = {
        {"0.1", 0.1},
        {"  -21.1 ", -21.1},
        {"+3.3", 3.3},
        {"-0.0", -0.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"007.25", 7.25},
        {"123456789012345", 123456789012345.0},   // 15 digits: the short road
        {"1234567890123456", 1234567890123456.0}, // 16 digits: the general one
        {"0.30000000000000004", 0.30000000000000004},
        {"9007199254740993", 9007199254740992.0}, // rounds like the general one
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"-", -32768},
        {".", -32768},
        {"", -32768},
        {"1.2.3", -32768},
        {"--5", -32768},
        {"12a", -32768},
        {"nan", -32768},
        {"inf", -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const double v = text::ReadNumber(c.field);
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(std::signbit(v), std::signbit(c.expected));
    }
    // Every decimal of up to three places between -100 and 100 reads as the
    // general conversion reads it, bit for bit.
    for (int i = -100000; i <= 100000; i += 7) {
        const std::string s = (i < 0 ? "-" : "") + std::to_string(std::abs(i) / 1000) + "." +
                              std::to_string(1000 + std::abs(i) % 1000).substr(1);
        double general = 0;
        std::from_chars(s.data(), s.data() + s.size(), general);
        const double read = text::ReadNumber(s);
        ASSERT_EQ(std::memcmp(&read, &general, sizeof read), 0) << s;
    }
}

namespace {

// The number reading as it was before it was made one pass: the plain
// decimals' road, else the general conversion. The reader must accept and
// refuse exactly what this does.
double ReadNumberBefore(std::string_view field)
{
    field = text::Trim(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field == "-" || field == "." || field == "-.")
        return -32768;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                         1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = field.data();
    const char* const end = p + field.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    unsigned long long digits = 0;
    const auto readDigits = [&p, end, &digits] {
        const char* const first = p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10)
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        return static_cast<size_t>(p - first);
    };
    const size_t whole = readDigits();
    size_t decimals = 0;
    if (p != end && *p == '.') {
        ++p;
        decimals = readDigits();
    }
    if (p == end && whole + decimals > 0 && whole + decimals <= 15) {
        const double v = static_cast<double>(digits) / kPowers[decimals];
        return negative ? -v : v;
    }
    double v = 0;
    const auto [stop, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || stop != field.data() + field.size() || !std::isfinite(v))
        return -32768;
    return v;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Random texts of the characters of an alphabet: the same texts for the same
// seed.
class TRandomText
{
public:
    TRandomText(std::uint32_t seed, std::string_view alphabet) : m_seed(seed), m_alphabet(alphabet) {}
    std::uint32_t Next()
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return m_seed >> 8;
    }
    std::string Text(size_t length)
    {
        std::string text(length, ' ');
        for (char& c : text)
            c = m_alphabet[Next() % m_alphabet.size()];
        return text;
    }

private:
    std::uint32_t m_seed;
    std::string_view m_alphabet;
};

} // namespace

// Hard cases, and random fields of the characters a number is made of: the
// one-pass reading gives what the reading before it gave, bit for bit.
TEST(TextFields, ReadNumberAcceptsAndRefusesWhatItDidBefore)
{
    const char* const cases[] = {
        "", " ", "-", "+", ".", "-.", "+.", "+-", "+-.", "--", "++1", "+-5", "-+5", "- 5", "5 ", " \t-3.25\r",
        "1e", "1e+", "1e-400", "1e400", "-1e308", "1.7976931348623157e308", "4.9e-324", "e5", ".e5", "-.5",
        "5.", "-5.", "0", "-0", "-0.0", "+0", "00000000000000000001", "0.000000000000001",
        "0.0000000000000001", "123456789012345", "1234567890123456", "12345678901234567890123",
        "-999999999999999", "99999999999999.9", "9999999999999999999.5", "1.2.3", "1..2", "..", "1-",
        "1+1", "0x10", "1,5", "12a", "nan", "-nan", "inf", "infinity", "-32768", "-32768.0", "1e5 x",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(std::string("\"") + c + "\"");
        EXPECT_TRUE(SameBits(text::ReadNumber(c), ReadNumberBefore(c)));
    }
    TRandomText random(271828, "0123456789012345678901234567890123456789..--+eE ");
    for (int round = 0; round < 200000; ++round) {
        const std::string field = random.Text(random.Next() % 24);
        ASSERT_TRUE(SameBits(text::ReadNumber(field), ReadNumberBefore(field))) << '"' << field << '"';
    }
    // Read in place from a line, each run of bytes above the blank reads as
    // that run read as a field, and the reading stops at the run's end.
    std::vector<std::string_view> fields;
    for (int round = 0; round < 20000; ++round) {
        std::string line = random.Text(random.Next() % 60);
        if (round % 3 == 0 && !line.empty())
            line[random.Next() % line.size()] = round % 2 ? '\t' : 'x';
        text::SplitFields(line, fields);
        for (const std::string_view field : fields) {
            const char* p = field.data();
            const double read = text::ReadNumberRun(p, line.data() + line.size());
            ASSERT_TRUE(SameBits(read, ReadNumberBefore(field))) << '"' << line << "\" at " << field;
            ASSERT_EQ(p, field.data() + field.size()) << '"' << line << "\" at " << field;
        }
    }
}

// A run read where it ends at a blank that can be read (a line's copy padded
// with blanks): the same number as the run read as a field, bit for bit, and
// the reading stops at the run's end, whatever the blank.
TEST(TextFields, ReadNumberAtReadsARunAsAField)
{
    const auto check = [](const std::string& run, char blank) {
        const std::string padded = run + blank + "9";
        const char* p = padded.data();
        const double read = text::ReadNumberAt(p);
        ASSERT_TRUE(SameBits(read, ReadNumberBefore(run))) << '"' << run << '"';
        ASSERT_TRUE(SameBits(read, text::ReadNumber(run))) << '"' << run << '"';
        ASSERT_EQ(p, padded.data() + run.size()) << '"' << run << '"';
    };
    const char* const cases[] = {
        "-", "+", ".", "-.", "+.", "+-", "--", "-+5", "++1", "0", "-0", "-0.0", "+0", "+3.3", "5.", "-5.", ".5",
        "-.5", "-18.9", "100.0", "1.49", "0.0", "3.34", "-32768", "007.25", "123456789012345",
        "-123456789012345", "1234567890123456", "12345678901234.5", "1234567890123.45", "0.000000000000001",
        "0.0000000000000001", "00000000000000000001", "9007199254740993", "0.30000000000000004",
        "99999999999999.9", "9999999999999999999.5", "1e3", "2.5E-2", "1e", "1e+", "1e-400", "1e400",
        "4.9e-324", "1.7976931348623157e308", "e5", ".e5", "1.2.3", "1..2", "..", "1-", "1+1", "0x10", "12a",
        "nan", "-nan", "inf", "infinity", "\xb1", "1\x80",
    };
    for (const char* c : cases)
        for (const char blank : {' ', '\t', '\r', '\0'})
            check(c, blank);
    // Bytes above 127 belong to a run as any other.
    check("1\xC3\xA9", ' ');
    check("\xFF", ' ');
    TRandomText random(314159, "01234567890123456789..--+eEx");
    for (int round = 0; round < 200000; ++round)
        check(random.Text(1 + random.Next() % 20), ' ');
    // The record's own forms: every decimal of one to three places between
    // -1000 and 1000, signed or not.
    for (int places = 0; places <= 3; ++places) {
        const int scale = places == 0 ? 1 : places == 1 ? 10 : places == 2 ? 100 : 1000;
        for (int i = -1000 * scale; i <= 1000 * scale; i += 1 + static_cast<int>(random.Next() % 7)) {
            std::string run = (i < 0 ? "-" : "") + std::to_string(std::abs(i) / scale);
            if (places > 0)
                run += "." + std::to_string(scale + std::abs(i) % scale).substr(1);
            check(run, ' ');
        }
    }
}

using Fields = std::vector<std::string>;

TEST(TextFields, SplitFieldsLikeACommaText)
{
    struct Case
    {
        std::string line;
        char delimiter;
        Fields expected;
    };
    const Case cases[] = {
        {"19820101  1  1982.001 -3.1 0", ',', {"19820101", "1", "1982.001", "-3.1", "0"}},
        {"  a , b,c  ", ',', {"a", "b", "c"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {",a", ',', {"", "a"}},
        {"\"x, y\" z", ',', {"x, y", "z"}},
        {"\"open", ',', {"open"}},
        {"a|b||c", '|', {"a", "b", "", "c"}},
        {"a,b|c", '|', {"a,b", "c"}},
        {std::string("1\0" "2\t3", 5), ',', {"1", "2", "3"}},
        {"   ", ',', {}},
        {"", ',', {}},
    };
    std::vector<std::string_view> fields;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        text::SplitFields(c.line, fields, c.delimiter);
        EXPECT_EQ(Fields(fields.begin(), fields.end()), c.expected);
    }
}

TEST(TextFields, BlankSeparatedLinesOfEveryLengthSplitIntoTheirRuns)
{
    // Lines of blanks, tabs, NULs, field bytes and bytes above 127, of every
    // length around the sixteen-byte blocks the splitter reads at a time; the
    // fields must be the runs of bytes above the blank.
    const char alphabet[] = {' ', ' ', '\t', '\0', 'a', '1', '.', '-', '\xC3', '\xA9', '!', '\x7F'};
    TRandomText random(12345, std::string_view(alphabet, sizeof alphabet));
    std::vector<std::string_view> fields;
    for (int round = 0; round < 4000; ++round) {
        const std::string line = random.Text(random.Next() % 70);
        Fields expected;
        std::string run;
        for (char c : line + ' ') {
            if (static_cast<unsigned char>(c) > ' ')
                run += c;
            else if (!run.empty())
                expected.push_back(std::exchange(run, std::string()));
        }
        text::SplitFields(line, fields);
        ASSERT_EQ(Fields(fields.begin(), fields.end()), expected) << round;
    }
}

TEST(TextFields, ReadPartTakesTheWholePartAsAnInteger)
{
    struct Case
    {
        const char* field;
        size_t from, length;
        int expected; // 99 where the part is no integer
    };
    const Case cases[] = {
        {"19820131", 0, 4, 1982}, {"19820131", 4, 2, 1},   {"19820131", 6, 2, 31},  {"19820131", 6, 5, 31},
        {"1982", 4, 2, 99},       {"1982-1-1", 4, 2, -1},  {"ab", 0, 2, 99},        {"12a4", 0, 4, 99},
        {"+12", 0, 3, 99},        {"-", 0, 1, 99},         {"1234567890", 0, 10, 1234567890},
        {"99999999999", 0, 11, 99}, {"", 0, 2, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.from) + "," + std::to_string(c.length));
        EXPECT_EQ(text::ReadPart(c.field, c.from, c.length, 99), c.expected);
    }
}

TEST(FileReadScope, AFileIsReadOnceWhileAScopeLives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("record.txt"));
    const auto write = [&path](const QByteArray& bytes) { test::WriteWholeFile(path, bytes); };
    write("first\n");
    EXPECT_FALSE(TFileReadScope::Active());
    {
        TFileReadScope scope;
        EXPECT_TRUE(TFileReadScope::Active());
        EXPECT_EQ(TFileReadScope::Read(path), QByteArray("first\n"));
        write("second\n");
        // The scope answers from what it read: the disk is not read again.
        TTextLines lines;
        ASSERT_TRUE(lines.Read(path));
        EXPECT_EQ(lines.Line(0), "first");
        {
            // An inner scope reads for itself, and the outer one keeps its file.
            TFileReadScope inner;
            EXPECT_EQ(TFileReadScope::Read(path), QByteArray("second\n"));
        }
        EXPECT_EQ(TFileReadScope::Read(path), QByteArray("first\n"));
        EXPECT_FALSE(TFileReadScope::Read(dir.filePath(QStringLiteral("missing.txt"))));
        // Another file replaces the one kept.
        EXPECT_EQ(TFileReadScope::Read(path), QByteArray("second\n"));
    }
    EXPECT_FALSE(TFileReadScope::Active());
    write("third\n");
    EXPECT_EQ(TFileReadScope::Read(path), QByteArray("third\n"));
}

// A file's lines are the texts between its breaks, each without the carriage
// return before its break; a break at the end makes no line after it. Breaks
// in every position of the blocks the reader scans, and at the file's end.
TEST(TextLines, LinesAreTheTextsBetweenTheBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    const auto linesOf = [&path](const std::string& content) {
        test::WriteWholeFile(path, QByteArray::fromStdString(content));
        TTextLines lines;
        EXPECT_TRUE(lines.Read(path));
        std::vector<std::string> read;
        for (int i = 0; i < lines.Count(); ++i)
            read.emplace_back(lines.Line(i));
        return read;
    };
    // What the lines must be: split at each break, the carriage return taken.
    const auto expected = [](const std::string& content) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            const size_t next = end == std::string::npos ? content.size() : end + 1;
            if (end == std::string::npos)
                end = content.size();
            if (end > start && content[end - 1] == '\r')
                --end;
            lines.push_back(content.substr(start, end - start));
            start = next;
        }
        return lines;
    };
    const std::string cases[] = {"",
                                 "\n",
                                 "a",
                                 "a\n",
                                 "a\r\n",
                                 "\r\n\r\n",
                                 "a\r\nb",
                                 "\r",
                                 "a\rb\n",
                                 std::string(15, 'x') + "\n" + std::string(16, 'y'),
                                 std::string(16, 'x') + "\n\n" + std::string(31, 'y') + "\r\n",
                                 std::string(47, '\n')};
    for (const std::string& content : cases)
        EXPECT_EQ(linesOf(content), expected(content)) << '"' << content << '"';
    TRandomText random(161803, "ab \r\n\n");
    for (int round = 0; round < 300; ++round) {
        const std::string content = random.Text(random.Next() % 200);
        ASSERT_EQ(linesOf(content), expected(content)) << '"' << content << '"';
    }
    // The example's climate record: a line for each of its 13,529 breaks.
    TTextLines record;
    ASSERT_TRUE(record.Read(QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt")));
    ASSERT_EQ(record.Count(), 13529);
    EXPECT_EQ(std::string(record.Line(record.Count() - 1)).substr(0, 8), "20181231");
}
