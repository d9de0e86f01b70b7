/*
 * Tests the module that turns farm workbooks into daily series, and beneath it the workbook reader
 * itself. The fixture tests load a workbook through a file node and compare series names, dates
 * and columns, while a reporter scope records what the load says. The plain tests call the
 * workbook reader directly, some on packages built or patched byte by byte, and check cells, error
 * texts and time taken.
 */
#include "ModuleFixture.h"
#include "data/DairyModFileModule.h"
#include "data/PeriodMath.h"
#include "data/Workbook.h"

#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace qy;
using test::EndOfDay;

namespace {
// Stands in a column where a value is missing, both in series read from the sheet and in the
// derived residue.
constexpr double M = -32768;
using DairyModTest = test::TModuleFixture<TDairyModFileModule>;

// Lists the names in series order, so one comparison checks their number, order and spelling.
QStringList Names(TCustomDataFileTreeObject& node)
{
    QStringList names;
    for (int s = 0; s < node.GetSeriesCount(); ++s)
        names << node.GetTimeSeries(s)->GetName();
    return names;
}
} // namespace

TEST_F(DairyModTest, Recognition)
{
    EXPECT_TRUE(module.CanOpen(QStringLiteral("farm.xls")));
    EXPECT_TRUE(module.CanOpen(QStringLiteral("farm.XLSX")));
    EXPECT_FALSE(module.CanOpen(QStringLiteral("farm.csv")));
    // The file kind is -1 even for a name that CanOpen accepts, so it can't be used to tell
    // whether the module reads a file.
    EXPECT_EQ(module.GetFileKind(QStringLiteral("farm.xls")), -1);
}

TEST_F(DairyModTest, FarmSheetWithDerivedResidue)
{
    // The summary sheet is skipped; the header row is found below a title;
    // the untitled column gives no series, the columns right of it do; the
    // row of year 1450 is skipped; a text value is missing, and so is the
    // residue on its row.
    test::TReporterScope scope;
    // The reporter scope has to exist before the load, or messages from the load would not be
    // recorded.
    auto node = Node(test::Fixture(QStringLiteral("dairymod.xlsx")));
    ASSERT_EQ(node->GetFileModule(), &module);
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_TRUE(scope.reporter->messages.isEmpty()) << scope.reporter->messages.join('|').toStdString();
    EXPECT_EQ(Names(*node), (QStringList{"Farm Dead shoot (t/ha)", "Farm Litter (t/ha)", "Farm Growth",
                                         "Residue Biomass (generated t/ha)"}));
    EXPECT_EQ(node->GetTimeSeries(0)->GetShortName(), QStringLiteral("Dead shoot (t/ha)"));
    EXPECT_EQ(node->GetTimeSeries(0)->GetLongName(), QStringLiteral("Farm Dead shoot (t/ha)"));
    // Dates lie on the last millisecond of their day, not at its start, which is what EndOfDay
    // adds to the day number.
    EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfDay(1990, 1, 1), EndOfDay(1990, 1, 2), EndOfDay(1990, 1, 3)}));
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{1.5, 1.75, 2.0}));
    EXPECT_EQ(Column(*node, 1), (std::vector<double>{0.25, M, 0.5}));
    EXPECT_EQ(Column(*node, 2), (std::vector<double>{10, 12, 14}));
    // Residue is dead shoot plus litter, row by row: 1.5 + 0.25 = 1.75 and 2.0 + 0.5 = 2.5.
    EXPECT_EQ(Column(*node, 3), (std::vector<double>{1.75, M, 2.5}));
    EXPECT_EQ(node->GetDefinition()->GetPeriodType(), ptDay);

    // A second load of the loaded node does nothing and keeps the series.
    TTimeSeriesTreeObject* first = node->GetTimeSeries(0);
    // Comparing the pointer taken beforehand tells a kept series from an equal one built anew.
    EXPECT_FALSE(module.Load(node.get()));
    EXPECT_EQ(node->GetTimeSeries(0), first);
    EXPECT_EQ(node->GetSeriesCount(), 4);
}

TEST_F(DairyModTest, BinaryWorkbook)
{
    test::TReporterScope scope;
    auto node = Node(test::Fixture(QStringLiteral("dairymod.xls")));
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_TRUE(scope.reporter->messages.isEmpty()) << scope.reporter->messages.join('|').toStdString();
    // Growth comes first in this workbook, so column 0 is not the same series as in the test
    // above; the generated residue is still last.
    EXPECT_EQ(Names(*node), (QStringList{"Farm Growth", "Farm Dead shoot (t/ha)", "Farm Litter (t/ha)",
                                         "Residue Biomass (generated t/ha)"}));
    EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfDay(1990, 1, 1), EndOfDay(1990, 1, 2)}));
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{10, 12}));
    EXPECT_EQ(Column(*node, 3), (std::vector<double>{1.75, 2.25}));
}

TEST_F(DairyModTest, SheetsOfDifferentLengthsAreNamedInAWarning)
{
    test::TReporterScope scope;
    auto node = Node(test::Fixture(QStringLiteral("dairymod_lengths.xlsx")));
    ASSERT_TRUE(node->LoadFromFile());
    // Asserted, not just expected, because the next lines index the first message.
    ASSERT_EQ(scope.reporter->messages.size(), 1);
    EXPECT_TRUE(scope.reporter->messages[0].contains(QStringLiteral("Paddock A")));
    EXPECT_TRUE(scope.reporter->messages[0].contains(QStringLiteral("Paddock B")));
    // The dates are the last sheet's; the first sheet's series is cut to them.
    EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfDay(1990, 1, 1), EndOfDay(1990, 1, 2), EndOfDay(1990, 1, 3)}));
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Column(*node, 1), (std::vector<double>{10, 20, 30}));
}

TEST_F(DairyModTest, FailuresSayWhy)
{
    struct Case
    {
        const char* fixture;
        bool loaded;
        const char* message; // empty: no message
    };
    // Each fixture is copied to "book.xlsx", so rain.sim reaches the module under a workbook's
    // extension and has to fail on its content.
    const Case cases[] = {
        {"dairymod_badday.xlsx", false, "error reading excel file "},
        {"dairymod_order.xlsx", true, ""},
        {"rain.sim", false, "error reading excel file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new scope for each case starts with no messages, so the count of one below belongs to
        // this case alone.
        test::TReporterScope scope;
        auto node = Node(Copy(QString::fromLatin1(c.fixture), QStringLiteral("book.xlsx")));
        // Calls the module directly, so the result checked is its own and not the node's.
        EXPECT_EQ(module.Load(node.get()), c.loaded);
        EXPECT_FALSE(manager.IsLoading());
        if (*c.message) {
            ASSERT_EQ(scope.reporter->messages.size(), 1);
            EXPECT_TRUE(scope.reporter->messages[0].startsWith(QString::fromLatin1(c.message)));
        } else {
            EXPECT_TRUE(scope.reporter->messages.isEmpty());
            // A load may succeed and still give no series: dairymod_order.xlsx returns true, with
            // neither a message nor a series.
            EXPECT_EQ(node->GetSeriesCount(), 0);
        }
    }
}

TEST_F(DairyModTest, BrokenWorkbooksGiveAClearAnswer)
{
    // Both readers meet broken files; the ".xlsx" reader meets broken and
    // hostile packages too.
    auto cases = test::BrokenContents();
    QFile good(test::Fixture(QStringLiteral("dairymod.xlsx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray workbook = good.readAll();
    // A ZIP package keeps its directory at the end, so the first half has part data but no
    // directory.
    cases.emplace_back("cut package", workbook.left(workbook.size() / 2));
    QByteArray flipped = workbook;
    // Changes bytes 100, 197, 294 and so on. XOR with a nonzero value alters each byte it touches,
    // and the fixed steps make the damage the same in every run.
    for (qsizetype i = 100; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    cases.emplace_back("flipped bytes", flipped);
    // Each content is written under both extensions, so the .xls reader also meets the damaged
    // packages.
    ExpectClearAnswers({".xls", ".xlsx"}, cases,
                       [](TCustomDataFileTreeObject& node) { return node.LoadFromFile(); });
}

TEST(Workbook, PackageCellsAndBounds)
{
    QString error;
    std::optional<TWorkbook> book = CreateWorkbookReader(QStringLiteral("x.xlsx"))
                                        ->Read(test::Fixture(QStringLiteral("dairymod.xlsx")), error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 2u);
    // The workbook reader returns both sheets; leaving out the summary sheet is the work of the
    // module above it.
    const TWorksheet& farm = book->sheets[1];
    EXPECT_EQ(farm.name, QStringLiteral("Farm"));
    EXPECT_EQ(farm.firstRow, 0);
    EXPECT_EQ(farm.lastRow, 6);
    EXPECT_EQ(farm.firstColumn, 0);
    EXPECT_EQ(farm.lastColumn, 7);
    // Cell takes the column first, then the row, both from zero: (4, 3) is the cell E4.
    EXPECT_EQ(farm.Cell(4, 3), QStringLiteral("1.5"));
    EXPECT_EQ(farm.Cell(1, 3), QStringLiteral("1990"));
    EXPECT_EQ(farm.Cell(5, 2), QString());
    // A cell outside the sheet's bounds reads as an empty string, just like the blank cell inside
    // them above, so callers need no range check.
    EXPECT_EQ(farm.Cell(100, 100), QString());

    EXPECT_FALSE(CreateWorkbookReader(QStringLiteral("x.xls"))->Read(QStringLiteral("/no/such.xls"), error));
    EXPECT_FALSE(error.isEmpty());

    // A package whose workbook part unpacks to 70 MB of blanks from a few
    // kilobytes is refused, not unpacked.
    QTemporaryDir dir;
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    {
        QuaZip zip(bomb);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile part(&zip);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/workbook.xml"))));
        const QByteArray blanks(1024 * 1024, ' ');
        // 70 writes of 1 MiB make 73,400,320 bytes, which shrink to very little because they are
        // all blanks.
        for (int i = 0; i < 70; ++i)
            part.write(blanks);
        // The part is closed before the package, whose own close writes the directory; the reader
        // opens the file only after both.
        part.close();
        zip.close();
    }
    // Drops the text left by the failed read above, so "too large" can only come from this one.
    error.clear();
    EXPECT_FALSE(CreateWorkbookReader(bomb)->Read(bomb, error));
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
}

namespace {
// Overwrites `size` bytes from `at` with the low bytes of `v`, lowest first: 0xfff0 in two bytes
// becomes f0 ff. The range must lie inside the array.
void PutLittle(QByteArray& bytes, qsizetype at, quint64 v, int size)
{
    for (int k = 0; k < size; ++k, v >>= 8)
        bytes[at + k] = static_cast<char>(v & 0xff);
}
// Reverses PutLittle by starting at the highest byte: f0 ff gives 0xff, then 0xfff0. The unsigned
// cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
quint64 GetLittle(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 v = 0;
    for (int k = size - 1; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
}
} // namespace

// The directory of a package's parts is checked before it is unpacked: an
// entry claiming names or fields past the directory's end, or more entries
// than the directory holds, is refused at once (the unpacker would step
// through a made-up field of 64 KB four bytes at a time); the same package
// in the large-package form is read.
TEST(Workbook, PackagesWithBrokenDirectoriesAreRefusedQuickly)
{
    QFile good(test::Fixture(QStringLiteral("dairymod.xlsx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray workbook = good.readAll();
    // Finds the end record from the back, since the same four bytes could also occur in the data
    // before it.
    const qsizetype end = workbook.lastIndexOf("PK\x05\x06");
    ASSERT_GT(end, 0);
    // The directory ends where the end record begins, so its start is that position less the
    // directory size, held in four bytes at offset 12.
    const qsizetype directory = end - static_cast<qsizetype>(GetLittle(workbook, end + 12, 4));
    // An entry is 46 fixed bytes, then its name, whose length is at offset 28. This step counts on
    // the first entry having no extra field or comment; the signature check below confirms it.
    const qsizetype second = directory + 46 + static_cast<qsizetype>(GetLittle(workbook, directory + 28, 2));
    ASSERT_EQ(workbook.mid(second, 4), QByteArray("PK\x01\x02"));

    // Returns a patched copy and leaves the workbook intact for the other cases. Offsets 28, 30
    // and 32 of an entry hold the lengths of its name, extra field and comment.
    auto withField = [&](qsizetype entry, int field, quint64 value) {
        QByteArray bytes = workbook;
        PutLittle(bytes, entry + field, value, 2);
        return bytes;
    };
    // The end record holds the entry count twice, for this disk and in total; both are changed so
    // that they agree with each other.
    auto withCount = [&](quint64 count) {
        QByteArray bytes = workbook;
        PutLittle(bytes, end + 8, count, 2);
        PutLittle(bytes, end + 10, count, 2);
        return bytes;
    };
    const quint64 entries = GetLittle(workbook, end + 10, 2);
    // The large-package form: a record with the counts, its locator, and the
    // end record's counts at their markers.
    QByteArray large = workbook.left(end);
    QByteArray record(56, '\0');
    record.replace(0, 4, "PK\x06\x06");
    // The record's size leaves out its signature and this field itself: 56 - 4 - 8 = 44.
    PutLittle(record, 4, 44, 8);
    PutLittle(record, 12, 45, 2);
    PutLittle(record, 14, 45, 2);
    PutLittle(record, 24, GetLittle(workbook, end + 8, 2), 8);
    PutLittle(record, 32, GetLittle(workbook, end + 10, 2), 8);
    PutLittle(record, 40, GetLittle(workbook, end + 12, 4), 8);
    PutLittle(record, 48, GetLittle(workbook, end + 16, 4), 8);
    QByteArray locator(20, '\0');
    locator.replace(0, 4, "PK\x06\x07");
    // The record is placed where the end record used to start, so `end` is its offset in the new
    // file.
    PutLittle(locator, 8, static_cast<quint64>(end), 8);
    PutLittle(locator, 16, 1, 4);
    QByteArray tail = workbook.mid(end);
    // Fields filled with ones tell a reader to take the real values from the large-package record.
    PutLittle(tail, 8, 0xffff, 2);
    PutLittle(tail, 10, 0xffff, 2);
    PutLittle(tail, 12, 0xffffffff, 4);
    PutLittle(tail, 16, 0xffffffff, 4);
    // The order is fixed: the locator gives the record's position, and is itself found just before
    // the end record.
    large += record + locator + tail;

    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool reads;
    };
    // 0xfff0 is 65520 entries, which need at least 65520 * 46 = 3,013,920 bytes of directory. A
    // count that is merely one too high is tolerated, and the package still reads.
    const Case cases[] = {
        {"the package as it is", workbook, true},
        {"a long extra field in the first entry", withField(directory, 30, 0xffff), false},
        {"a long extra field in the second entry", withField(second, 30, 0xff00), false},
        {"a long comment", withField(second, 32, 0xffff), false},
        {"a long name", withField(directory, 28, 0xffff), false},
        {"more entries than the directory could hold", withCount(0xfff0), false},
        {"a count one too high", withCount(entries + 1), true},
        {"the large-package form", large, true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("package.xlsx"));
        QFile file(path);
        // All cases share one path, so truncation keeps the tail of a longer package from staying
        // behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QString error;
        QElapsedTimer timer;
        timer.start();
        const std::optional<TWorkbook> book = CreateWorkbookReader(path)->Read(path, error);
        // Guards the early check: a refusal that came only after stepping through the made-up
        // fields could be right and still too slow.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(book.has_value(), c.reads) << error.toStdString();
        if (c.reads) {
            ASSERT_EQ(book->sheets.size(), 2u);
            EXPECT_EQ(book->sheets[1].Cell(4, 3), QStringLiteral("1.5"));
        } else {
            EXPECT_EQ(error, QStringLiteral("The file is not a workbook package."));
        }
    }
}

// Numbers in cells: whole numbers within reach of an integer are written
// without a fraction, all others as they are (1e35 no longer passes
// through an integer first).
TEST(Workbook, NumbersOfEverySize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    {
        QuaZip zip(path);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        // An assertion that fails in here leaves only the lambda, not the test; the test goes on
        // to the next part.
        auto part = [&](const char* name, const QByteArray& text) {
            QuaZipFile file(&zip);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))));
            file.write(text);
            file.close();
        };
        // The reader gets from sheet to cells by id: r1 names the relationship, whose target is
        // taken relative to "xl/".
        part("xl/workbook.xml", "<workbook><sheets><sheet name=\"N\" r:id=\"r1\"/></sheets></workbook>");
        part("xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"r1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
        part("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\">"
                                         "<c r=\"A1\"><v>1e35</v></c><c r=\"B1\"><v>-1e300</v></c>"
                                         "<c r=\"C1\"><v>42</v></c><c r=\"D1\"><v>2.5</v></c>"
                                         "<c r=\"E1\"><v>1e15</v></c></row></sheetData></worksheet>");
        zip.close();
    }
    QString error;
    const std::optional<TWorkbook> book = CreateWorkbookReader(path)->Read(path, error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 1u);
    const TWorksheet& sheet = book->sheets[0];
    EXPECT_EQ(sheet.Cell(0, 0), QStringLiteral("1e+35"));
    EXPECT_EQ(sheet.Cell(1, 0), QStringLiteral("-1e+300"));
    EXPECT_EQ(sheet.Cell(2, 0), QStringLiteral("42"));
    EXPECT_EQ(sheet.Cell(3, 0), QStringLiteral("2.5"));
    // 1e15 is whole but beyond a 32-bit integer, whose top is 2147483647, so it keeps its exponent
    // where 42 is written plainly.
    EXPECT_EQ(sheet.Cell(4, 0), QStringLiteral("1e+15"));
}
