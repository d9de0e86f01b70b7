// The day-table editors' rules without a window: dates of day numbers, the
// total cover, pasting a table copied from a spreadsheet (heading, field
// counts, the line that fails), copying the grid, the monthly nitrate rows
// and single-precision write-back.

#include "templates/CurveTableRules.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(CurveTableRules, DaysTotalsAndFormats)
{
    struct Case
    {
        // Day numbers follow a year of 365 days: 45 is 31 + 14, so 14 February, and 60 is 31 + 28
        // + 1, so 1 March. Day 0 lies outside the year and gives an empty text.
        int day;
        const char* text;
    } days[] = {{1, "01/Jan"}, {32, "01/Feb"}, {45, "14/Feb"}, {60, "01/Mar"}, {365, "31/Dec"}, {0, ""}};
    for (const Case& c : days) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(DayMonthText(c.day), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(DayOfYear(1, 3), 60);
    EXPECT_EQ(DayOfYear(31, 2), std::nullopt) << "no such day in February";
    EXPECT_EQ(DayOfYear(1, 13), std::nullopt);
    EXPECT_DOUBLE_EQ(TotalCover(40, 50), 70); // 40 + 50 - 40 x 50 / 100
    EXPECT_EQ(CoverText(70), QStringLiteral("70"));
    // Covers are shown with at most three decimals and without trailing zeros, so 12.34567 becomes
    // 12.346 while 70 and 0.1 stay short.
    EXPECT_EQ(CoverText(12.34567), QStringLiteral("12.346"));
    EXPECT_EQ(CoverText(0.1), QStringLiteral("0.1"));
    // 0.1 has no exact binary form, so passing it through single precision changes the double. The
    // second check proves that the rounding really happens.
    EXPECT_EQ(ToSingle(0.1), static_cast<double>(0.1f));
    EXPECT_NE(ToSingle(0.1), 0.1);
}

TEST(CurveTableRules, FieldsOfAPastedLine)
{
    struct Case
    {
        const char* name;
        const char* line;
        QStringList fields;
    } cases[] = {
        {"tabs", "01/Jan\t1\t20\t30", {"01/Jan", "1", "20", "30"}},
        {"a run of tabs and blanks is one separator", "a \t\t b", {"a", "b"}},
        {"quoted with a doubled quote", "\"Day No\"\t\"say \"\"hi\"\"\"", {"Day No", "say \"hi\""}},
        {"an empty cell shifts later fields left", "01/Jan\t1\t\t30", {"01/Jan", "1", "30"}},
        {"leading blanks", "   5", {"5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitPastedFields(QString::fromLatin1(c.line)), c.fields);
    }
    // Both two-field lines begin with text, so a text in the first cell is not enough to make a
    // heading. A line with a single field counts as one too.
    EXPECT_TRUE(IsHeadingLine({"Day/Month", "Day No"}));
    EXPECT_TRUE(IsHeadingLine({"only"}));
    EXPECT_FALSE(IsHeadingLine({"01/Jan", "1"}));
}

TEST(CurveTableRules, PasteFillsRowsOrNamesTheLineThatFails)
{
    const QString withHeading = QStringLiteral("Day/Month\tDay No\tGreen Cover\tResidue Cover\tTotal Cover\tRoot Depth\r\n"
                                               "01/Jan\t1\t10\t20\t28\t100\r\n"
                                               "14/Feb\t45\t40\t50\t70\t300\r\n");
    TPasteResult r = ParseCurvePaste(withHeading, TPasteRule::ExactlySix, 6);
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    // Three lines give two rows because the heading is dropped, so index 1 is the 14 February
    // line.
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[1], (QStringList{"14/Feb", "45", "40", "50", "70", "300"}));

    // Without a heading every line is data; a three-column crop-factor table takes any count.
    r = ParseCurvePaste(QStringLiteral("01/Jan 1 0.5\n02/Jan 2 0.6\n"), TPasteRule::Any, 6);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.rows.size(), 2u);

    struct Case
    {
        const char* name;
        const char* text;
        TPasteRule rule;
        int line;
    } failures[] = {
        {"a cover line of five fields", "01/Jan\t1\t10\t20\t28\t100\n02/Jan\t2\t10\t20\t28\n", TPasteRule::ExactlySix, 2},
        {"a nitrate line of four fields", "01/Jan\t1\t1\t1\t5\n\n01/Feb\t32\t1\t2\n", TPasteRule::AtLeastFive, 3},
        {"a word where a number belongs", "01/Jan 1 0.5\n02/Jan 2 lots\n", TPasteRule::Any, 2},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        const TPasteResult f = ParseCurvePaste(QString::fromLatin1(c.text), c.rule, 6);
        EXPECT_FALSE(f.Ok());
        EXPECT_EQ(f.failedLine, c.line);
        EXPECT_TRUE(f.rows.empty()) << "nothing is pasted";
        EXPECT_TRUE(f.error.startsWith(QStringLiteral("Line %1 ").arg(c.line))) << f.error.toStdString();
    }
    // Text that holds nothing but a line break is treated like an empty clipboard and gets that
    // message, without a line number.
    const TPasteResult empty = ParseCurvePaste(QStringLiteral("\r\n"), TPasteRule::Any, 6);
    EXPECT_FALSE(empty.Ok());
    EXPECT_EQ(empty.error, QStringLiteral("Sorry...Clipboard is empty!!"));
}

TEST(CurveTableRules, CopyThenPasteGivesTheRowsBack)
{
    const std::vector<QStringList> grid = {
        {"Day/Month", "Day No", "Green Cover", "Residue Cover", "Total Cover", "Root Depth"},
        {"01/Jan", "1", "10", "20", "28", "100"},
        {"", "", "", "", "", ""},
        {"14/Feb", "45", "40", "50", "70", "300"}};
    // All six columns come back from the round trip below, so this list does not choose which
    // columns are copied.
    const QString text = CopyTableText(grid, {1, 2, 3, 5});
    // Only cells containing a blank are put in quotes. Pasting splits at blanks as well as tabs,
    // so an unquoted "Day No" would come back as two fields.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Day/Month\t\"Day No\"\t\"Green Cover\"")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3) << "the empty row is left out";
    const TPasteResult back = ParseCurvePaste(text, TPasteRule::ExactlySix, 6);
    ASSERT_TRUE(back.Ok()) << back.error.toStdString();
    // The copied text has three lines, the heading and two data rows. The paste drops the heading,
    // so grid rows 1 and 3 become rows 0 and 1.
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0], grid[1]);
    EXPECT_EQ(back.rows[1], grid[3]);
}

TEST(CurveTableRules, MonthlyNitrateRowsRepeatTheYear)
{
    const std::vector<QStringList> rows = MonthlyNitrateRows(2);
    ASSERT_EQ(rows.size(), 24u);
    // These are the first days of the months in a year of 365 days. The table starts over after
    // twelve rows: row 13 again holds day 32 and month 2.
    const int julian[] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[std::size_t(k)][1], QString::number(julian[k % 12]));
        EXPECT_EQ(rows[std::size_t(k)][3], QString::number(k % 12 + 1));
        // Column 4 is left blank in all 24 rows, while the day and month columns are already
        // filled in.
        EXPECT_TRUE(rows[std::size_t(k)][4].isEmpty());
    }
    EXPECT_EQ(rows[11][0], QStringLiteral("01/Dec"));
}
