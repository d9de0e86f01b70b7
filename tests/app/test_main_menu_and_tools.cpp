// The main window's command table, the shortcut rule between its commands and
// the export actions, the blank-line tool and the memory figures.

#include "app/BlankLineTool.h"
#include "app/MainMenuItems.h"
#include "app/MainWindowRules.h"
#include "reports/ExportActions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qy {
namespace {

// The shortcuts of the window's commands and the export actions in the
// order of the menus, as the window lays them out.
std::vector<TShortcutHolder> ShortcutsInMenuOrder()
{
    std::vector<TShortcutHolder> holders;
    // An export action joins the list just before the menu item it is placed at, so both the menu
    // and the following item must match. The pairs are compared as Latin-1 text, not as pointers,
    // because the two tables hold separate strings.
    auto addExports = [&](const char* menu, const char* before) {
        for (const TExportMenuPlace& place : ExportMenuPlaces())
            if (QLatin1String(place.menu) == QLatin1String(menu) && QLatin1String(place.before) == QLatin1String(before))
                for (int action : place.actions) {
                    // A row matches by its own id or by its parent's, so placing a parent action
                    // also brings in its child rows, in table order.
                    for (const TExportActionRow& row : ExportActionRows())
                        if (static_cast<int>(row.id) == action || static_cast<int>(row.parent) == action)
                            holders.push_back({QString::fromLatin1(row.caption), QString::fromLatin1(row.shortcut)});
                }
    };
    // The order of this walk decides the result: ShortcutsToClear lets the earlier holder keep a
    // shared key. Exports therefore have to be added before the item they precede, not after it.
    for (const QString& menu : MainMenuNames()) {
        for (const TMainMenuItem& item : MainMenuItems()) {
            if (menu != QLatin1String(item.menu))
                continue;
            addExports(item.menu, item.name);
            holders.push_back({QString::fromLatin1(item.name), QString::fromLatin1(item.shortcut)});
        }
    }
    // Commands with an empty menu name were skipped above. Added last, they lose a shared shortcut
    // to anything that sits in a menu.
    for (const TMainMenuItem& item : MainMenuItems())
        if (!*item.menu)
            holders.push_back({QString::fromLatin1(item.name), QString::fromLatin1(item.shortcut)});
    return holders;
}

TEST(MainMenuShortcuts, TheFirstItemInMenuOrderKeepsAShortcutTwoShare)
{
    struct Case
    {
        const char* name;
        std::vector<TShortcutHolder> holders;
        // Positions in holders whose shortcut must go, in ascending order. The first holder of a
        // key is not listed: with Ctrl+A at 0, 2 and 3 the result is {2, 3}.
        std::vector<int> cleared;
    };
    const std::vector<Case> cases{
        {"none shared", {{"a", "Ctrl+A"}, {"b", "Ctrl+B"}, {"c", ""}}, {}},
        {"second loses", {{"a", "Ctrl+A"}, {"b", "Ctrl+A"}}, {1}},
        {"letter case is one key", {{"a", "Ctrl+A"}, {"b", "", }, {"c", "ctrl+a"}, {"d", "Ctrl+A"}}, {2, 3}},
        {"empty never clashes", {{"a", ""}, {"b", ""}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutsToClear(c.holders), c.cleared) << c.name;
}

TEST(MainMenuShortcuts, SaveAsKeepsCtrlAAndPasteCtrlPOverTheExportActions)
{
    const std::vector<TShortcutHolder> holders = ShortcutsInMenuOrder();
    // These are indices into holders, so the list must stay unchanged until the names have been
    // looked up.
    const std::vector<int> cleared = ShortcutsToClear(holders);
    QStringList losers;
    for (int i : cleared)
        losers << holders[static_cast<size_t>(i)].name;
    // The File menu comes first: its save-as item takes Ctrl+A from "Select all".
    EXPECT_EQ(losers, QStringList{QStringLiteral("Select all")});
    const TMainMenuItem* saveAs = FindMainMenuItem(QStringLiteral("aSaveProjectAs"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_STREQ(saveAs->shortcut, "Ctrl+A");
    EXPECT_STREQ(ExportActionRow(TExportAction::Paste).shortcut, "Ctrl+P");
    // No command of the window takes Ctrl+P from Paste, and printing has no shortcut.
    for (const TMainMenuItem& item : MainMenuItems())
        EXPECT_STRNE(item.shortcut, "Ctrl+P") << item.name;
    // An empty string, not a null pointer, stands for "no shortcut" in the table.
    EXPECT_STREQ(FindMainMenuItem(QStringLiteral("aPrintProject"))->shortcut, "");
    EXPECT_EQ(FindMainMenuItem(QStringLiteral("nothing")), nullptr);
}

TEST(MainMenuShortcuts, EveryCommandIsNamedOnceAndEveryMenuItemIsInABarMenu)
{
    QStringList names;
    for (const TMainMenuItem& item : MainMenuItems()) {
        EXPECT_FALSE(names.contains(QLatin1String(item.name))) << item.name;
        names << QString::fromLatin1(item.name);
        // A command without a menu can't be picked from the bar, so a shortcut is the way to reach
        // it and must not be empty.
        if (*item.menu) {
            EXPECT_TRUE(MainMenuNames().contains(QLatin1String(item.menu))) << item.name;
        } else {
            EXPECT_STRNE(item.shortcut, "") << item.name << " has neither a menu nor a shortcut";
        }
    }
    // Exports are added when the walk reaches the item named in before. A place that names an
    // unknown item would match nothing, and its actions would drop out of ShortcutsInMenuOrder
    // without an error.
    for (const TExportMenuPlace& place : ExportMenuPlaces())
        EXPECT_NE(FindMainMenuItem(QString::fromLatin1(place.before)), nullptr) << place.before;
}

// ---- The blank-line tool ---------------------------------------------------------------------------

QByteArray Read(const QString& path)
{
    // The marker text keeps a file that can't be opened from comparing equal to an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool Write(const QString& path, const QByteArray& bytes)
{
    // Opened without the Text flag, so line breaks reach the disk unchanged on every platform; the
    // Windows line break case depends on that. A short write counts as failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(BlankLineTool, RemovesEmptyLinesKeepsLinesOfBlanksAndLineBreaks)
{
    struct Case
    {
        const char* name;
        QByteArray before;
        QByteArray after;
        int removed; // 0: the file is not rewritten and the report gains nothing
    };
    // In the first case one empty line follows the header, two follow the first row and one ends
    // the file, which makes 4. When a file is rewritten its last line gets a line break even if it
    // had none: "a\n\nb" becomes "a\nb\n".
    const std::vector<Case> cases{
        {"empty lines between and at the end", "Date,Runoff\n\n1/1/1990,2\n\n\n1/2/1990,0\n\n",
         "Date,Runoff\n1/1/1990,2\n1/2/1990,0\n", 4},
        {"a line of blanks stays", "a\n   \nb\n", "a\n   \nb\n", 0},
        {"Windows line breaks are kept", "a\r\n\r\nb\r\n", "a\r\nb\r\n", 1},
        {"no final line break", "a\n\nb", "a\nb\n", 1},
        {"leading empty line", "\nheader\n", "header\n", 1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("run.usr"));
        ASSERT_TRUE(Write(path, c.before));
        // The report starts with its heading, so a line added by the tool lands at index 1.
        QStringList report{QStringLiteral("Found 1 files")};
        QString error;
        // A file with nothing to remove is still a success; the report size tells the two outcomes
        // apart.
        EXPECT_TRUE(RemoveBlankLines(path, report, &error)) << c.name << error.toStdString();
        EXPECT_EQ(Read(path), c.after) << c.name;
        // value(1) gives an empty string when the line is absent, so a missing report line fails
        // the comparison instead of stopping the program.
        if (c.removed == 0)
            EXPECT_EQ(report.size(), 1) << c.name;
        else
            EXPECT_EQ(report.value(1), QString::number(c.removed) + QStringLiteral(" blank lines removed from ") + path)
                << c.name;
    }
}

TEST(BlankLineTool, AFailedWriteLeavesTheOriginalAndAMissingFileFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder of its own lets the listing below show exactly what the tool leaves beside the
    // file.
    const QString path = dir.filePath(QStringLiteral("sub/run.usr"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    // The text needs empty lines, since without them nothing is rewritten and the failing writer
    // would not be called.
    const QByteArray original = "a\n\nb\n\nc\n";
    ASSERT_TRUE(Write(path, original));
    QStringList report{QStringLiteral("Found 1 files")};
    QString error;
    // The disk fills up half-way through the new text.
    const auto halfThenFull = [](QSaveFile& file, const QByteArray& text) {
        // Half the text really goes into the QSaveFile before failure is reported. QSaveFile
        // collects its output in a temporary file and replaces the target on commit, so the
        // original survives as long as a failed write is not committed.
        file.write(text.left(text.size() / 2));
        return false;
    };
    EXPECT_FALSE(RemoveBlankLines(path, report, &error, halfThenFull));
    EXPECT_EQ(Read(path), original);
    EXPECT_EQ(report.size(), 1);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList{QStringLiteral("run.usr")})
        << "no temporary file is left behind";

    EXPECT_FALSE(RemoveBlankLines(dir.filePath(QStringLiteral("missing.usr")), report, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(BlankLineTool, TheSummaryShowsTwentyLinesAtMost)
{
    QStringList report{QStringLiteral("Found 25 files")};
    // A report holding just its heading means no file was changed, and the summary then replaces
    // the heading with this sentence.
    EXPECT_EQ(BlankLineToolSummary(report), QStringLiteral("Files were found but they didn't contain any blank lines"));
    for (int i = 1; i <= 25; ++i)
        report << QStringLiteral("1 blank lines removed from f%1.usr").arg(i);
    // The report now has 26 lines. The first 20, the heading and f1 to f19, are shown, and the
    // 21st line counts the rest: 25 - 19 = 6 files.
    const QStringList shown = BlankLineToolSummary(report).split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 21);
    EXPECT_EQ(shown.first(), QStringLiteral("Found 25 files"));
    EXPECT_EQ(shown[19], QStringLiteral("1 blank lines removed from f19.usr"));
    EXPECT_EQ(shown.last(), QStringLiteral("... PLUS 6 more files"));
    // The heading and three files stay under the limit, so the lines are joined without a closing
    // count.
    const QStringList few = report.mid(0, 4);
    EXPECT_EQ(BlankLineToolSummary(few), few.join(QLatin1Char('\n')));
}

TEST(MemoryFigures, AllocationsShowInTheHeapFigureAndCountsCarrySeparators)
{
    const std::optional<std::int64_t> before = AllocatedBytes();
    ASSERT_TRUE(before.has_value());
    // Filling the block with a value makes the program really write its 64 MiB. The check asks for
    // 60 MiB, which leaves room for other memory released between the two readings.
    std::vector<char> block(64 * 1024 * 1024, 'x');
    // The block's address escapes, so that no compiler may leave it out.
    char* volatile kept = block.data();
    const std::optional<std::int64_t> during = AllocatedBytes();
    ASSERT_TRUE(during.has_value());
    EXPECT_GE(*during - *before, 60 * 1024 * 1024) << kept[12345];

    struct Case
    {
        std::int64_t value;
        const char* text;
    };
    // INT64_MIN is the edge case: its magnitude doesn't fit in a signed 64-bit integer, so
    // formatting can't simply negate the value. In -45678 the sign must not count as a digit when
    // the groups of three are formed.
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                          Case{-45678, "-45,678"}, Case{INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(FormatThousands(c.value), QString::fromLatin1(c.text));
}

TEST(InputPanelWidth, SmallScreensLeaveTheOutputAtLeastHalf)
{
    struct Case
    {
        const char* name;
        int wanted, total, expected;
    };
    // Half of the total wins over the minimum: 300 wanted in 150 pixels gives 75, although the
    // minimum is 200. On the 1920 screen 50 is raised to 200. A total of 0 means there is no width
    // to divide yet, so the wanted width comes back unchanged.
    for (const Case& c : {Case{"800 wide: half", 575, 800, 400}, Case{"1366 wide: half", 700, 1366, 683},
                          Case{"1366 wide, narrow panel kept", 380, 1366, 380},
                          Case{"1920 wide: as wanted", 900, 1920, 900}, Case{"never below the minimum", 50, 1920, 200},
                          Case{"the minimum within a tiny area", 300, 150, 75}, Case{"not laid out yet", 380, 0, 380}})
        EXPECT_EQ(FitInputPanelWidth(c.wanted, c.total, 1366, 200), c.expected) << c.name;
}

TEST(CreditsAnimation, TheHeadingPulsesBetween100And255AndTheBulletCyclesItsPictures)
{
    TCreditsAnimation animation(3);
    EXPECT_EQ(animation.GetHeadingLevel(), 150);
    std::vector<int> levels, pictures;
    // The level is recorded after each tick, so levels[i] belongs to tick i + 1. Eighty ticks
    // cover the first climb, the whole fall (52 ticks together) and 28 steps of the next climb, so
    // both turning points are passed.
    for (int i = 0; i < 80; ++i) {
        animation.Tick();
        levels.push_back(animation.GetHeadingLevel());
        pictures.push_back(animation.GetPicture());
    }
    // Up from 150 to 255 in 21 steps, down to 100 in 31, then up again.
    EXPECT_EQ(levels[0], 155);
    EXPECT_EQ(levels[20], 255);
    EXPECT_EQ(levels[21], 250);
    EXPECT_EQ(levels[51], 100);
    EXPECT_EQ(levels[52], 105);
    for (int level : levels) {
        EXPECT_GE(level, 100);
        EXPECT_LE(level, 255);
    }
    // The picture advances before it is recorded, so the list begins with 1. With three pictures,
    // 2 is followed by 0.
    EXPECT_EQ(std::vector<int>(pictures.begin(), pictures.begin() + 5), (std::vector<int>{1, 2, 0, 1, 2}));
}

} // namespace
} // namespace qy
