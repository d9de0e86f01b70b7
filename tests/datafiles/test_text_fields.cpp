// The field rules of the column readers: splitting a line, numbers read
// exactly as the general decimal conversion reads them, date parts; and the
// scope in which a data file is read from disk once.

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
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::string_view> fields;
    for (int round = 0; round < 4000; ++round) {
        std::string line(next() % 70, ' ');
        for (char& c : line)
            c = alphabet[next() % sizeof alphabet];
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
    const auto write = [&path](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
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
