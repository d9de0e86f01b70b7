/*
 * Checks the helpers for paths, colours, months, file searches, comma text, numbers and dates.
 * Most tests walk a table of inputs and expected results, with the edge cases placed beside the
 * ordinary ones. Rounding and number reading are also compared with a second, slower or
 * independent way over many generated values. The generator has fixed seeds, so a failure comes
 * back on the next run with the same input.
 */
#include "core/Formats.h"
#include "core/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <string>
#include <vector>

using namespace qy;

TEST(Tools, AbsolutePathMacros)
{
    const QString base = "C:\\Model";
    const QString macros = "$(QUILLABY)";
    struct Case
    {
        const char* stored;
        QString expected;
    } cases[] = {
        // The separator after the macro stays: a doubled backslash results.
        {"$(QUILLABY)\\Templates\\a.soil", "C:\\Model\\\\Templates\\a.soil"},
        // Lower-case macro is not a macro.
        {"$(quillaby)\\Templates\\a.soil", "$(quillaby)\\Templates\\a.soil"},
        // No macro: unchanged.
        {"D:\\Data\\b.p51", "D:\\Data\\b.p51"},
        // Both macros: only the program-folder macro is expanded.
        {"$(QUILLABY)\\$(MYDOCUMENTS)x", "C:\\Model\\\\$(MYDOCUMENTS)x"},
        // Only the first occurrence is expanded.
        {"$(QUILLABY)\\$(QUILLABY)", "C:\\Model\\\\$(QUILLABY)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAbsoluteFilePath(base, macros, c.stored), c.expected) << c.stored;

    // A path that already starts with the macro comes back unchanged, so converting twice does no
    // harm.
    EXPECT_EQ(GetRelativeFilePath(base, macros, "$(QUILLABY)\\x"), "$(QUILLABY)\\x");
}

TEST(Tools, DocumentsMacroIsReplacedWhereItStands)
{
    const QString a = GetAbsoluteFilePath("/prog", "$(QUILLABY)", "$(MYDOCUMENTS)Reports\\x.xslt");
    EXPECT_FALSE(a.contains("$(MYDOCUMENTS)"));
    // Only the end is compared, since the documents folder differs between machines. The macro
    // brings its own closing slash, and the backslash in the rest of the path is left alone.
    EXPECT_TRUE(a.endsWith("/Quillaby/Reports\\x.xslt")) << a.toStdString();
    // Not at the start: the text before the macro survives intact.
    const QString b = GetAbsoluteFilePath("/prog", "$(QUILLABY)", "prefix-$(MYDOCUMENTS)y.txt");
    EXPECT_TRUE(b.startsWith("prefix-")) << b.toStdString();
    EXPECT_TRUE(b.endsWith("/Quillaby/y.txt")) << b.toStdString();
    // Each backslash turns into one slash; a doubled one is not merged.
    EXPECT_EQ(NativeFilePath("a\\b\\\\c"), "a/b//c");
}

TEST(Tools, FormatNumberAdaptive)
{
    // The larger the number, the fewer decimals are kept: 250.4 gives 250, 12.34 gives 12.3 and
    // 0.123456 gives 0.12. A very small value such as 0.00001 is still written out and not cut to
    // 0.
    struct Case
    {
        double v;
        const char* text;
    } cases[] = {{0, "0"},       {100, "100"},    {100.4, "100"},    {0.00001, "0.00001"}, {-0.25, "-0.25"},
                 {1e11, "1E11"}, {2.5, "2.5"},    {3.0, "3"},        {250.4, "250"},       {1, "1"},
                 {0.1, "0.1"},   {12.34, "12.3"}, {0.123456, "0.12"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumberAdaptive(c.v), QString(c.text)) << c.v;
}

TEST(Tools, DaysInMonthGregorian)
{
    // Years divisible by 100 are leap years only if 400 divides them too, so 1900 and 2100 have 28
    // days and 2000 has 29.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2001, 4), 30);
    EXPECT_EQ(DaysInMonth(2001, 12), 31);
    // A month outside 1 to 12 gives 0 and no error, so callers can use the result as a validity
    // test.
    EXPECT_EQ(DaysInMonth(2001, 13), 0);
    EXPECT_EQ(DaysInMonth(2001, 0), 0);
}

TEST(Tools, PaletteAndColours)
{
    EXPECT_EQ(GetPaletteColor(31), 0x800080u);
    EXPECT_EQ(GetPaletteColor(32), 0x808000u);
    // Index 33 is the last with a colour of its own; beyond either end the result is 0.
    EXPECT_EQ(GetPaletteColor(33), 0x800000u);
    EXPECT_EQ(GetPaletteColor(34), 0u);
    EXPECT_EQ(GetPaletteColor(-1), 0u);
    EXPECT_EQ(GetPaletteColor(0), 0xFF0000u);

    // Each channel is scaled by itself and truncated: FF is 255, half of it 127.5, which gives 7F;
    // 80 gives 40 and 40 gives 20.
    EXPECT_EQ(DarkenColor(0x00FF8040, 0.5), 0x007F4020u);
    EXPECT_EQ(BlendColors(0x000000FF, 0x00FF0000, 0.0), 0x000000FFu);
    EXPECT_EQ(BlendColors(0x000000FF, 0x00FF0000, 1.0), 0x00FF0000u);
    // Half of the way from 0 to 255 is 127.5, cut to 7F in each channel.
    EXPECT_EQ(LightenColor(0x00000000, 0.5), 0x007F7F7Fu);
    EXPECT_EQ(LightenColor(0xFF00FF00, 1.0) >> 24, 0u); // high byte cleared
}

TEST(Tools, FontSizesAdjustedForTheScreen)
{
    struct Case
    {
        int size;
        double pixelsPerInch;
        int expected;
    };
    // The limits belong to the lower step: 96 still changes nothing and 128 still takes off one
    // point. At 192 the reduction is still two, so it does not grow with the resolution.
    const Case cases[] = {
        {12, 96, 12},  {12, 72, 12},  // at or below the design screen: unchanged
        {12, 97, 11},  {12, 120, 11}, // above 96: one point less
        {12, 128, 11}, {12, 129, 10}, // above 128: two less
        {9, 144, 7},   {8, 192, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " points at " << c.pixelsPerInch << " ppi");
        EXPECT_EQ(AdjustFontSizeForScreen(c.size, c.pixelsPerInch), c.expected);
    }
}

TEST(Tools, MonthTexts)
{
    EXPECT_EQ(GetMonthAbbreviation(1), "Jan");
    // Months wrap round the year in both directions: 13 is month 1 again, 0 is month 12 and -1 is
    // month 11.
    EXPECT_EQ(GetMonthAbbreviation(13), "Jan");
    EXPECT_EQ(GetMonthAbbreviation(0), "Dec");
    EXPECT_EQ(GetMonthAbbreviation(-1), "Nov");
    EXPECT_EQ(GetMonthInitial(13), "J");
    EXPECT_EQ(GetMonthInitial(9), "S");
}

TEST(Tools, FindFilesRecursive)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir root(tmp.path());
    root.mkpath("a/b");
    root.mkpath("c");
    for (const char* f : {"a/x.usr", "a/b/y.usr", "c/z.usr", "c/w.txt"}) {
        QFile file(root.filePath(f));
        // Opening for writing creates the empty file; the QFile closes it at the end of each pass.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A symbolic link to a folder is counted as an entry but not searched.
    QFile::link(root.filePath("a"), root.filePath("c/link"));

    QStringList list;
    // The matches are a/x.usr, a/b/y.usr and c/z.usr. Following c/link back into a would find x
    // and y a second time.
    EXPECT_EQ(FindFilesRecursive("*.usr", tmp.path(), true, &list), 3);
    EXPECT_EQ(list.size(), 3);
    // The top folder itself holds no matching file, and a null list is allowed when only the count
    // is wanted.
    EXPECT_EQ(FindFilesRecursive("*.usr", tmp.path(), false, nullptr), 0);
    // A missing folder counts as no matches, and the list keeps its three earlier entries because
    // the search does not clear it.
    EXPECT_EQ(FindFilesRecursive("*.usr", tmp.path() + "/missing", true, &list), 0);
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(FileExistsBySearch(root.filePath("c/*.txt")));
    EXPECT_FALSE(FileExistsBySearch(root.filePath("c/*.csv")));
}

TEST(Tools, FileDialogFilter)
{
    struct Case
    {
        const char* filter;
        const char* dialog;
    };
    // The input has caption and pattern in turn, parted by bars. A caption that already ends in a
    // bracketed pattern is used as it is, even if that pattern differs from the real one.
    // Otherwise the pattern is added in brackets with semicolons turned into blanks. A bar at the
    // very end adds no further entry.
    const Case cases[] = {
        {"Soil templates (*.soil)|*.soil|All Files (*.*)|*.*", "Soil templates (*.soil);;All Files (*.*)"},
        {"Vegetation (ASCII) templates (*.lai, *pan)|*.lai; *.pan", "Vegetation (ASCII) templates (*.lai, *pan)"},
        {"Projects|*.qyk", "Projects (*.qyk)"},
        {"Climate files|*.txt; *.met|", "Climate files (*.txt *.met)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FileDialogFilter(QString::fromLatin1(c.filter)), QString::fromLatin1(c.dialog));
    }
}

TEST(Formats, CommaTextSplitAndJoin)
{
    // Blanks part items just as commas do, and a trailing comma leaves an empty last item. A quote
    // groups text only at the start of an item, so -p"a b" falls into two items while "-pC:\My
    // Projects\a.qyk" in quotes stays whole. A doubled quote inside quotes stands for one.
    struct Case
    {
        const char* text;
        QStringList items;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"hello world\",x", {"hello world", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"  -b2 \"-pC:\\My Projects\\a.qyk\"", {"-b2", "-pC:\\My Projects\\a.qyk"}},
        {"-p\"a b\"", {"-p\"a", "b\""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
    // A NUL belongs to its item (it once made the splitter add empty items forever).
    const QString nul(QChar(0));
    EXPECT_EQ(SplitCommaText("a" + nul + "b,c"), (QStringList{"a" + nul + "b", "c"}));
    EXPECT_EQ(SplitCommaText(nul + " " + nul), (QStringList{nul, nul}));

    const QStringList round = {"plain", "with blank", "with,comma", "q\"uote", ""};
    // The empty last item needs only the comma before it. Alone it must be written as "", because
    // an empty text reads back as no items.
    EXPECT_EQ(JoinCommaText(round), "plain,\"with blank\",\"with,comma\",\"q\"\"uote\",");
    EXPECT_EQ(SplitCommaText(JoinCommaText(round)), round);
    EXPECT_EQ(JoinCommaText({""}), "\"\"");
}

TEST(Formats, NumberPatterns)
{
    // The pattern sets the most decimals that are kept, and trailing zeros go: 20 stays "20".
    EXPECT_EQ(FormatNumber8(0.123456789), "0.12345679");
    EXPECT_EQ(FormatNumber8(20), "20");
    EXPECT_EQ(FormatNumber8(-100000), "-100000");
    EXPECT_EQ(FormatNumber8(150.46), "150.46");
    EXPECT_EQ(FormatNumber1(2.46), "2.5");
    // Ties round away from zero on the exact stored value.
    EXPECT_EQ(FormatNumber1(1.25), "1.3");
    EXPECT_EQ(FormatNumber1(-1.25), "-1.3");
    // 2.675 has no exact double; the stored value lies slightly below it, so this is no tie and it
    // rounds down. 1.25 is stored exactly and is a true tie.
    EXPECT_EQ(FormatNumber(2.675, 2), "2.67");
    // The carry runs through the point, 9.96 to 10.0, and then the zero decimal is dropped.
    EXPECT_EQ(FormatNumber1(9.96), "10");
    // A value that rounds to zero loses its sign, so "-0" is not written.
    EXPECT_EQ(FormatNumber1(-0.04), "0");
    EXPECT_EQ(FormatNumber7(-0.00000001), "0");
    EXPECT_EQ(FormatGeneral(2.5), "2.5");
    EXPECT_EQ(FormatGeneral(1e20), "1E20");
    // The sum is stored as slightly more than 0.3; this format shows too few digits for the
    // difference to appear.
    EXPECT_EQ(FormatGeneral(0.1 + 0.2), "0.3");
    EXPECT_EQ(ParseDouble(" 1.5 "), 1.5);
    EXPECT_FALSE(ParseDouble("1,5").has_value());
    EXPECT_FALSE(ParseDouble("abc").has_value());
    EXPECT_EQ(ParseInteger("0x10"), 16);
    EXPECT_EQ(ParseInteger("-12"), -12);
    EXPECT_FALSE(ParseInteger("ten").has_value());
    EXPECT_EQ(ParseInt("-2147483648"), -2147483648LL);
    // One above the largest 32-bit value is refused and does not wrap to a negative number.
    EXPECT_FALSE(ParseInt("2147483648").has_value());
    EXPECT_EQ(ParseInt("$7FFFFFFF"), 2147483647);
}

TEST(Formats, DatesAreDaysSince1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // Day 0 is 30 December 1899, so the 31st is day 1 and New Year 1900 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(FormatDate(EncodeDate(2024, 2, 29)), "29/02/2024");
    EXPECT_EQ(ParseDate("1/3/2001"), EncodeDate(2001, 3, 1));
    // An impossible day is refused; it does not roll over into March.
    EXPECT_FALSE(ParseDate("31/02/2001").has_value());
    EXPECT_FALSE(ParseDate("2001-03-01").has_value());
    int y, m, d;
    // The accepted form: one or two digits of day and month, four of year,
    // parted by "/", "." or "-", with blanks around the whole and nothing else.
    const struct {
        const char* text;
        std::optional<TDateTime> date;
    } cases[] = {
        {"01/03/2001", EncodeDate(2001, 3, 1)},  {"1.3.2001", EncodeDate(2001, 3, 1)},
        {"1-3/2001", EncodeDate(2001, 3, 1)},    {" \t31/12/1999\r\n", EncodeDate(1999, 12, 31)},
        {"29/2/2024", EncodeDate(2024, 2, 29)},  {"", std::nullopt},
        {"001/03/2001", std::nullopt},           {"1/003/2001", std::nullopt},
        {"1/3/01", std::nullopt},                {"1/3/20011", std::nullopt},
        {"1/3/2001 x", std::nullopt},            {"x1/3/2001", std::nullopt},
        {"1 /3/2001", std::nullopt},             {"1/3:2001", std::nullopt},
        {"0/3/2001", std::nullopt},              {"1/13/2001", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDate(QString::fromLatin1(c.text)), c.date) << c.text;
    // Digits of other scripts are no date digits.
    EXPECT_FALSE(ParseDate(QStringLiteral("\u0661/3/2001")).has_value());
    // The fraction is the time of day, here 18:00, and must not push the date to the next day.
    DecodeDate(EncodeDate(1960, 7, 15) + 0.75, y, m, d);
    EXPECT_EQ(y, 1960);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(d, 15);
    const QDateTime dt = DateTimeToQDateTime(36526.5);
    EXPECT_EQ(dt.time(), QTime(12, 0));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(dt), 36526.5);
}

namespace {
// Pseudo-random numbers (xorshift), the same on every run.
class TXorShift
{
public:
    // The seed must not be 0: shifting and combining zeros gives 0 again, and every number would
    // be the same.
    explicit TXorShift(std::uint64_t seed) : m_seed(seed) {}
    std::uint64_t operator()()
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 7;
        m_seed ^= m_seed << 17;
        return m_seed;
    }

private:
    std::uint64_t m_seed;
};

// A number rounded to `decimals` decimals, a tie away from zero, judged on the
// exact value of the double (all its decimals), without trailing zeros: the
// long way, digit by digit.
std::string RoundedTheLongWay(double value, int decimals)
{
    // Large enough for the values used: at most about 22 digits before the point, and up to 56
    // after it.
    char buf[512];
    // Writes 40 decimals more than asked for, so that the digit deciding the rounding comes from
    // the stored value. The sign is taken off first, which makes rounding up mean away from zero.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 40);
    std::string digits(buf, r.ptr);
    const size_t point = digits.find('.');
    // The index of the first digit to be dropped. For 1.25 to one decimal the point is at 1 and
    // keep is 3, where the 5 rounds the text "1.2" up to "1.3".
    const size_t keep = point + 1 + static_cast<size_t>(decimals);
    const bool up = digits[keep] >= '5';
    // With no decimals the point has to go too, or it would be left at the end.
    digits.resize(decimals > 0 ? keep : point);
    // Carries from the last kept digit to the left. For 9.96 to one decimal, "9.9" becomes "9.0",
    // then "0.0", and a 1 is put in front: "10.0".
    for (size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            break;
        }
        digits[i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
    }
    // Zeros are stripped only behind a point; otherwise 100 would shrink to 1.
    if (digits.find('.') != std::string::npos) {
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    if (value < 0 && digits != "0")
        digits.insert(digits.begin(), '-');
    return digits;
}
} // namespace

// Numbers of every size, with few and many decimals, ties and values just
// beside them, round as the long way rounds them.
TEST(Formats, NumbersRoundAsTheirExactValues)
{
    // Includes both zeros, a half just below 2 to the power 52, where doubles still have room for
    // one, and integers too large for every unit to be stored.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.25, 2.675, 0.1 + 0.2, 1e-9, 123456789.125, 4503599627370495.5,
                                  1e15, 1e16, 1e17, 9007199254740993.0, 0.000049999999, 99.99999999995, -1e-8};
    TXorShift next(88172645463325252ull);
    for (int i = 0; i < 30000; ++i) {
        // Decimal texts as files hold them, ties among them, and raw doubles.
        const double scale = std::pow(10.0, static_cast<int>(next() % 30) - 14);
        const double whole = static_cast<double>(next() % 2000000) - 1000000.0;
        values.push_back(whole * scale);
        values.push_back((whole + 0.5) * scale);
        double raw;
        const std::uint64_t bits = next();
        // Copies the bits, since reading an integer through a double pointer is undefined in C++.
        std::memcpy(&raw, &bits, sizeof raw);
        // Infinity and NaN have no decimal point in their text, and the long way relies on finding
        // one.
        if (std::isfinite(raw) && std::fabs(raw) < 1e20)
            values.push_back(raw);
    }
    for (const double v : values)
        for (int decimals : {0, 1, 2, 3, 5, 8, 12, 15, 16}) {
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << v << " to " << decimals);
            // ASSERT ends the test at the first difference, which keeps one mistake from printing
            // thousands of lines.
            ASSERT_EQ(FormatNumber(v, decimals).toStdString(), RoundedTheLongWay(v, decimals));
        }
}

// Numbers read from files: every text reads as Qt's own reading of it gives,
// to the bit, the plain decimals (which are read without Qt) among them.
TEST(Formats, DecimalsReadAsQtReadsThem)
{
    std::vector<QString> texts = {"0",      "-0",       "00012",   "12.5",   "-12.50", "0.1",    "0.3",
                                  "1.",     ".5",       "-.5",     "-",      "1.2.3",  "1e5",    "-1E-3",
                                  "+4",     " 7 ",      "\t-2.25\n", "inf",    "nan",    "1,5",    "--1",
                                  "9007199254740993", "179769313486231570000000000000000000000",
                                  "0.000000000000000000000000000000000001", "123456789012345678901234567890.1234567"};
    TXorShift next(0x9E3779B97F4A7C15ull);
    for (int i = 0; i < 50000; ++i) {
        QString t;
        const int length = 1 + static_cast<int>(next() % 30);
        // Forty of the 43 characters are digits, so many texts are plain decimals, while the rare
        // point, minus and e also give malformed ones.
        for (int k = 0; k < length; ++k)
            t += QChar(u"0123456789012345678901234567890123456789.-e"[next() % 43]);
        texts.push_back(t);
    }
    for (const QString& t : texts) {
        bool ok = false;
        const double qt = t.trimmed().toDouble(&ok);
        const std::optional<double> read = ParseDouble(t);
        // What Qt accepts is narrowed here: "inf", "nan" and numbers too large for a double must
        // be refused.
        ASSERT_EQ(read.has_value(), ok && std::isfinite(qt) && !t.trimmed().isEmpty()) << t.toStdString();
        if (read) {
            // Bits are compared because 0 and -0 are equal as doubles, and a lost sign would pass
            // unnoticed.
            std::uint64_t a, b;
            std::memcpy(&a, &*read, sizeof a);
            std::memcpy(&b, &qt, sizeof b);
            ASSERT_EQ(a, b) << t.toStdString();
        }
    }
}
