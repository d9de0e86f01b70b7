// The export manager's headless rules: file naming (pattern, counter,
// extension fix-up), tables as comma- or tab-separated text read back by an
// independent reader, the action sets by export type, the settings and the
// mail program's arguments.

#include "reports/ExportActions.h"
#include "reports/ExportNaming.h"
#include "reports/ExportTableText.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
namespace en = qy::exportnaming;

namespace {

// Reads comma- or tab-separated text the way spreadsheet programs do: a
// field that starts with '"' runs to the next lone '"', with "" standing for
// one '"', and may hold separators and line breaks; lines end with CR LF.
TExportTable ReadTable(const QByteArray& bytes, QChar separator)
{
    // Decoding before the scan makes each step work on whole UTF-16 units, so the bytes of a
    // non-ASCII letter are never looked at singly.
    const QString text = QString::fromUtf8(bytes);
    TExportTable table;
    QStringList row;
    QString field;
    // quoted is true between the quotes. wasQuoted stays true until the field ends, so that a
    // quote after the closing one is taken as text and does not open the field again.
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The pair must be tested before the lone quote, or the first half of "" would close
            // the field. For "say ""hi""" the two pairs each add one quote and the last quote,
            // standing alone, closes the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                // Steps over the second quote of the pair, which would otherwise be read as a
                // closing quote.
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            // Reached only at the very start of a field; a quote further in falls through to the
            // last branch and is kept as an ordinary character.
            quoted = wasQuoted = true;
        } else if (c == separator) {
            // Separators inside quotes never get here, because the quoted branch comes first. The
            // field is added even when empty, so two separators in a row give an empty item.
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // Only the pair CR LF ends a row. A lone CR or LF is added to the field, so a writer
            // that ends its lines with LF alone fails the round trip.
            row << field;
            table.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            field += c;
        }
    }
    // EXPECT rather than ASSERT, since the function returns a value and a GoogleTest ASSERT can
    // only leave a void function.
    EXPECT_FALSE(quoted) << "unterminated quote";
    // A row enters the table only at its CR LF, so anything still held here belongs to a line that
    // was not ended.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "last line without its end";
    return table;
}

// A table with the items that break naive writers.
TExportTable AwkwardTable()
{
    // Some rows strain just one format: the commas matter in comma text and the tab in tab text.
    // Quotes, the line break, the empty item, outer blanks and the non-ASCII letters must survive
    // in both.
    return {
        {"Date", "Rain (mm)", "Note"},
        {"01/01/1983", "12.5", "plain"},
        {"02/01/1983", "-32768", "a, b and c"},
        {"03/01/1983", "0", "said \"dry\""},
        {"04/01/1983", "", "two\r\nlines"},
        {"05/01/1983", " 3.25 ", "tab\there"},
        {"06/01/1983", "7", "\"quoted start"},
        {"07/01/1983", "1e-05", "Grüße, °C"},
    };
}

} // namespace

TEST(ExportTables, RoundTripThroughAReaderInBothFormats)
{
    const TExportTable table = AwkwardTable();
    for (const auto& [format, separator] : {std::pair{TTableFormat::Csv, QChar(u',')},
                                            std::pair{TTableFormat::Tab, QChar(u'\t')}}) {
        SCOPED_TRACE(separator == u',' ? "comma" : "tab");
        const QByteArray bytes = WriteExportTable(table, format);
        // Whole tables are compared, so a lost blank, a split item or an extra row all count as
        // failures.
        EXPECT_EQ(ReadTable(bytes, separator), table);
    }
}

TEST(ExportTables, TabTextQuotesOnlyTabsLineBreaksAndQuotes)
{
    // Each item is written in both formats, which shows that quoting depends on the separator: "a,
    // b" is quoted only in comma text, an item with a tab only in tab text. Outer blanks alone do
    // not cause quoting.
    struct Case
    {
        const char* item;
        const char* tab;
        const char* csv;
    } cases[] = {
        {"plain", "plain", "plain"},
        {" blanks kept ", " blanks kept ", " blanks kept "},
        {"a, b", "a, b", "\"a, b\""},
        {"tab\tin", "\"tab\tin\"", "tab\tin"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\"", "\"line\nbreak\""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The second item makes the separator visible after the item under test. With "a, b" the
        // comma line is "a, b",x and the tab line has the same item unquoted.
        const TExportTable table{{QString::fromUtf8(c.item), QStringLiteral("x")}};
        EXPECT_EQ(WriteExportTable(table, TTableFormat::Tab), QByteArray(c.tab) + "\tx\r\n");
        EXPECT_EQ(WriteExportTable(table, TTableFormat::Csv), QByteArray(c.csv) + ",x\r\n");
    }
}

TEST(ExportNaming, PatternTitleAndFilterComeFromTheCaption)
{
    // One caption supplies everything: the text in brackets is the file pattern, and the extension
    // is that pattern without its star.
    const QString caption = QStringLiteral("PNG image (*.png)");
    EXPECT_EQ(en::FilePattern(caption), "*.png");
    EXPECT_EQ(en::Extension(caption), ".png");
    EXPECT_EQ(en::SaveDialogTitle("charts", caption), "Save charts as PNG image (*.png)");
    EXPECT_EQ(en::SaveDialogFilter(caption), "PNG image (*.png);;All Files (*)");
    // A caption without a pattern gives an empty extension, not a piece of the caption.
    EXPECT_EQ(en::Extension(QStringLiteral("Copy")), "");
}

TEST(ExportNaming, ExtensionIsPutRightOnTheFilePartOnly)
{
    // Only the last dot of the file part counts: "run.2024.txt" becomes "run.2024.csv", and the
    // dot in the folder "v1.2" is left alone. A matching extension is recognised in either case
    // and kept as typed, so ".CSV" stays.
    struct Case
    {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"/data/result", "/data/result.csv"},
        {"/data/result.csv", "/data/result.csv"},
        {"/data/result.CSV", "/data/result.CSV"},
        {"/data/result.txt", "/data/result.csv"},
        {"/data/run.2024.txt", "/data/run.2024.csv"},
        {"/data/v1.2/result", "/data/v1.2/result.csv"},
        {"/data/v1.2/result.txt", "/data/v1.2/result.csv"},
        {"/data/a.csv/result", "/data/a.csv/result.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(en::FixExtension(QString::fromUtf8(c.chosen), QStringLiteral(".csv")), QString::fromUtf8(c.expected));
    }
}

TEST(ExportNaming, ProposedNameCountsPastExistingFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/out.v2"); // no trailing slash, a dot in the name
    ASSERT_TRUE(QDir().mkpath(folder));
    // With no such file in the folder the counter starts at 0. The dot in the folder's name must
    // not be mistaken for the start of an extension.
    EXPECT_EQ(en::ProposedFileName(folder, "Time series", ".png"), folder + "/Time series0.png");
    for (const char* name : {"/Time series0.png", "/Time series1.png", "/Time series3.png"}) {
        // Opening for writing creates an empty file, and the destructor closes it at the end of
        // each pass; only its existence matters here.
        QFile f(folder + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Files 0, 1 and 3 exist, so the answer is 2: the first free number, not one past the highest.
    // The folder is given with a slash this time, which must not be doubled.
    EXPECT_EQ(en::ProposedFileName(folder + "/", "Time series", ".png"), folder + "/Time series2.png");
    // Another extension starts its own count.
    EXPECT_EQ(en::ProposedFileName(folder, "Time series", ".svg"), folder + "/Time series0.svg");
    EXPECT_EQ(en::FolderOf(folder + "/x.png"), folder + "/");
}

TEST(ExportNaming, MailNamesSubjectAndArguments)
{
    EXPECT_EQ(en::MailItemName("Quillaby2010", "Time series"), "Quillaby2010 Time series Output");
    // Without a result name the blank that would have followed it goes too, leaving single blanks.
    EXPECT_EQ(en::MailItemName("Quillaby2010", ""), "Quillaby2010 Output");
    EXPECT_EQ(en::MailSubject("Quillaby2010", "Time series"), "Quillaby2010: Time series Output");
    EXPECT_EQ(en::MailSubject("Quillaby2010", ""), "Quillaby2010: Output");
    // Up to the first dot, and nothing that would leave the folder.
    EXPECT_EQ(en::AttachmentPath("/p/Temp", "Quillaby 2.1 Output", ".csv"), "/p/Temp/Quillaby 2.csv");
    // The slash inside the item name becomes an underscore, while the one ending the folder is
    // kept and not repeated.
    EXPECT_EQ(en::AttachmentPath("/p/Temp/", "Q Rain/Runoff Output", ".png"), "/p/Temp/Q Rain_Runoff Output.png");
    // The subject is one argument however it is spelt: no shell sees it.
    const QStringList args = en::MailArguments("A; rm -rf \"$HOME\"", "/p/Temp/x.csv");
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "A; rm -rf \"$HOME\"", "--attach", "/p/Temp/x.csv"}));
}

TEST(ExportActions, ActionSetsFollowTheExportType)
{
    using A = TExportAction;
    struct Case
    {
        A id;
        int type;
        // Empty means that the export type has no say in that property, which is not the same as
        // false: CopyAs with etReport is disabled, but its visibility is left open.
        std::optional<bool> visible, enabled;
    } cases[] = {
        {A::SaveResults, etPictures, true, {}},  {A::SaveResults, etGrid, false, {}},
        {A::SaveGrid, etGrid, true, {}},         {A::SaveReport, etReport, true, {}},
        {A::SaveReport, etNothing, false, {}},   {A::CopyAs, etPictures, true, true},
        {A::CopyAs, etGrid, false, {}},          {A::CopyAs, etReport, {}, false},
        {A::SelectAll, etPictures, {}, false},   {A::SelectAll, etGrid, {}, true},
        {A::Paste, etReport, {}, true},          {A::Paste, etGrid, {}, false},
        {A::Copy, etGrid, {}, {}},               {A::SavePng, etGrid, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ExportActionRow(c.id).caption << " type " << c.type);
        // The state is computed from the action and the type alone, so the cases can come in any
        // order.
        const TExportActionState s = ExportActionState(c.id, c.type);
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.enabled, c.enabled);
    }
    // The three send parents are hidden whatever is shown.
    for (int type = etPictures; type <= etNothing; ++type)
        for (A id : {A::SendResults, A::SendGrid, A::SendReport})
            EXPECT_EQ(ExportActionState(id, type).visible, false);
}

TEST(ExportActions, CaptionsShortcutsAndParents)
{
    using A = TExportAction;
    EXPECT_STREQ(ExportActionRow(A::Paste).shortcut, "Ctrl+P");
    EXPECT_STREQ(ExportActionRow(A::SaveHtml).shortcut, "Ctrl+Shift+S");
    EXPECT_STREQ(ExportActionRow(A::SaveCsv).caption, "Comma-separated values (*.csv)");
    // The parent ties a format to its submenu: PDF belongs to the results, mailed text to the grid
    // and SVG to the copy actions.
    EXPECT_EQ(ExportActionRow(A::SavePdf).parent, A::SaveResults);
    EXPECT_EQ(ExportActionRow(A::MailText).parent, A::SendGrid);
    EXPECT_EQ(ExportActionRow(A::CopyAsSvg).parent, A::CopyAs);
    // The word passed in names what is shown, so the same action can read "charts" or "map".
    EXPECT_EQ(CopyAsCaption("charts"), "Copy charts as...");
    EXPECT_EQ(SaveResultsCaption("map"), "Save map as...");
    EXPECT_EQ(SendResultsCaption("charts"), "Send charts to email recipient as...");
}

TEST(ExportActions, SettingsRoundTripAndRefuseOutOfRangeCopyActions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/settings.ini";
    {
        // The inner block ends this object before the file is read again; the QSettings destructor
        // writes out pending changes.
        QSettings s(file, QSettings::IniFormat);
        TExportSettings written{2, dir.path() + "/results.v1/"};
        written.Write(s);
    }
    QSettings s(file, QSettings::IniFormat);
    // Checks the stored key and text themselves. Renaming the key in both Read and Write would
    // still pass the round trip but would lose settings saved earlier.
    EXPECT_EQ(s.value("ExportSettings/DefaultCopyAction").toString(), "2");
    // Starts with values that differ from the stored ones, so the checks pass only if Read
    // replaces both.
    TExportSettings read{0, "/start/"};
    read.Read(s);
    EXPECT_EQ(read.defaultCopyAction, 2);
    EXPECT_EQ(read.targetDir, dir.path() + "/results.v1/");

    // One value too high, one negative and one that is not a number; each must end as action 0.
    for (const char* stored : {"7", "-1", "bitmap"}) {
        SCOPED_TRACE(stored);
        s.setValue("ExportSettings/DefaultCopyAction", stored);
        // Holding 1 beforehand shows that a bad value resets the action to 0 instead of leaving
        // the held one.
        TExportSettings bad{1, "/start/"};
        bad.Read(s);
        EXPECT_EQ(bad.defaultCopyAction, 0);
    }
    // Nothing stored: the defaults held stay.
    QSettings empty(dir.path() + "/empty.ini", QSettings::IniFormat);
    // A missing entry is treated differently from a bad one: the held action 1 stays. The folder
    // also stays, but is given its closing slash although nothing was read.
    TExportSettings fresh{1, "/program"};
    fresh.Read(empty);
    EXPECT_EQ(fresh.defaultCopyAction, 1);
    EXPECT_EQ(fresh.targetDir, "/program/");
}
