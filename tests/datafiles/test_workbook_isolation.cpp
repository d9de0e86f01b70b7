// ".xls" workbooks are read by the helper program in a process of its own,
// whose output is read strictly; hostile workbooks (".xls" and ".xlsx") are
// refused with their reason.

#include "ModuleFixture.h"
#include "data/DairyModFileModule.h"
#include "data/XlsCellStream.h"

#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/resource.h>

using namespace qy;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That call stands
// in an #if of its own because a preprocessor that lacks it could not parse the line, even behind
// a defined() test.
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

using WorkbookTest = test::TModuleFixture<TDairyModFileModule>;

// On Linux ru_maxrss is in kilobytes, so 307200 gives 300. It is a high-water mark: for the
// process itself it covers everything run so far, and for the children it is the largest one
// waited for, not their sum.
long PeakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024;
}

// A one-sheet ".xlsx" whose second row holds the cells given.
QByteArray Package(const QString& path, const QByteArray& dataRow)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    // The three parts form a chain: the workbook names the sheet with rId1, the relationships lead
    // from rId1 to the sheet's part, and the sheet holds the cells. Texts are inline, so no table
    // of shared strings is needed. The data row goes in as it is and must be well-formed cells of
    // row 2.
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Farm\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\">"
         "<c r=\"A1\" t=\"inlineStr\"><is><t>Date</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Year</t></is></c>"
         "<c r=\"C1\" t=\"inlineStr\"><is><t>Month</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>Day</t></is></c>"
         "<c r=\"E1\" t=\"inlineStr\"><is><t>Growth</t></is></c></row><row r=\"2\">" +
             dataRow + "</row></sheetData></worksheet>"},
    };
    // Entries are written one after another, each closed before the next is opened.
    for (const auto& [name, bytes] : parts) {
        QuaZipFile out(&zip);
        out.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)));
        out.write(bytes);
        out.close();
    }
    // Closing writes the archive's central directory, without which a reader could not find the
    // entries.
    zip.close();
    return {};
}

// Writes a shell script that takes the helper's place and returns its path. The script disappears
// with the directory, so the directory must outlive each use of the path.
QString Script(const QTemporaryDir& dir, const char* name, const QByteArray& body)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    // Closed before anything runs it: the text must have reached the disk, and Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// The stream's reader takes exactly the helper's format and nothing else.
TEST(XlsCellStream, ReadsTheHelpersFormatStrictly)
{
    QString error;
    // A cell line gives the row before the column, while Cell() takes the column first: the line
    // with 3 and 1 is read back as Cell(1, 3). Tabs, line breaks, carriage returns and backslashes
    // inside a text travel as escapes, because the raw characters separate fields and lines.
    const std::optional<TWorkbook> book = ParseXlsCellStream(
        "quillaby-xls 1\nsheet\tFarm\\tA\ncell\t0\t0\tDate\ncell\t3\t1\ta\\\\b\\nc\\rd\\te\n"
        "cell\t4\t0\t\xEF\xBB\xBFmark\nsheet\tEmpty\nend\n",
        error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 2u);
    EXPECT_EQ(book->sheets[0].name, QStringLiteral("Farm\tA"));
    EXPECT_EQ(book->sheets[0].Cell(0, 0), QStringLiteral("Date"));
    EXPECT_EQ(book->sheets[0].Cell(1, 3), QStringLiteral("a\\b\nc\rd\te"));
    // The bytes EF BB BF inside a text are a character of it, not a byte order mark to be dropped.
    EXPECT_EQ(book->sheets[0].Cell(0, 4), QChar(0xFEFF) + QStringLiteral("mark"));
    // The last row is the highest index holding a cell, and -1 for a sheet without cells.
    EXPECT_EQ(book->sheets[0].lastRow, 4);
    EXPECT_EQ(book->sheets[1].lastRow, -1);

    const struct
    {
        const char* name;
        // Each stream breaks one rule. Rows and columns count from 0, so 1048576 and 16384, the
        // numbers of rows and columns of an .xlsx sheet, are the first values outside. The row of
        // twenty digits exceeds even 64 bits and must be refused, not wrapped round.
        std::string stream;
        const char* reason;
    } cases[] = {
        {"empty", "", "output is empty"},
        {"another program's output", "quillaby-xls 2\nend\n", "line 1: it does not begin"},
        {"no end line", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\tx\n", "stops before its end"},
        {"cut mid-line", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\tx", "line 3: the line does not end"},
        {"bytes after the end", "quillaby-xls 1\nend\nsheet\tA\n", "line 3: there is more after its end"},
        {"cell before a sheet", "quillaby-xls 1\ncell\t0\t0\tx\nend\n", "a cell before any sheet"},
        {"signed row", "quillaby-xls 1\nsheet\tA\ncell\t-1\t0\tx\nend\n", "not a count"},
        {"plus sign", "quillaby-xls 1\nsheet\tA\ncell\t+1\t0\tx\nend\n", "not a count"},
        {"row past the bounds", "quillaby-xls 1\nsheet\tA\ncell\t1048576\t0\tx\nend\n", "not a count"},
        {"column past the bounds", "quillaby-xls 1\nsheet\tA\ncell\t0\t16384\tx\nend\n", "not a count"},
        {"row beyond int", "quillaby-xls 1\nsheet\tA\ncell\t99999999999999999999\t0\tx\nend\n", "not a count"},
        {"no column", "quillaby-xls 1\nsheet\tA\ncell\t0\nend\n", "without its column"},
        {"no text", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\nend\n", "without its text"},
        {"empty text", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\t\nend\n", "text cannot be read"},
        {"unknown escape", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\ta\\x\nend\n", "text cannot be read"},
        {"escape at the end", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\ta\\\nend\n", "text cannot be read"},
        {"raw tab in a text", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\ta\tb\nend\n", "text cannot be read"},
        {"raw CR", "quillaby-xls 1\nsheet\tA\r\nend\n", "sheet name that cannot be read"},
        {"not UTF-8", "quillaby-xls 1\nsheet\tA\ncell\t0\t0\t\xff\xfe\nend\n", "text cannot be read"},
        {"unknown line", "quillaby-xls 1\nrow\t0\nend\n", "unknown kind"},
        {"kind without a tab", "quillaby-xls 1\nsheet\nend\n", "unknown kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the reason of the case before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(ParseXlsCellStream(c.stream, error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
    }
}

// The helper reads the binary workbook and hands its cells over as the
// in-process reader of packages would have them.
TEST(XlsHelper, ReadsTheBinaryWorkbookInAProcessOfItsOwn)
{
    const TXlsHelper helper = test::BuildTreeXlsHelper();
    // Checked first, so that a helper that was not built shows up with its path and not as a
    // failed read.
    EXPECT_TRUE(QFileInfo(XlsHelperProgram(helper)).isExecutable()) << XlsHelperProgram(helper).toStdString();
    QString error;
    // The name given here only serves to choose the reader; the file read is the one passed to
    // Read.
    const std::optional<TWorkbook> book = CreateWorkbookReader(QStringLiteral("x.xls"), helper)
                                              ->Read(test::Fixture(QStringLiteral("dairymod.xls")), error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 1u);
    EXPECT_EQ(book->sheets[0].name, QStringLiteral("Farm"));
    // Column 5 of row 1, counted from 0, is the cell F2. Numbers arrive as text.
    EXPECT_EQ(book->sheets[0].Cell(5, 1), QStringLiteral("1.5"));
    EXPECT_EQ(book->sheets[0].Cell(1, 2), QStringLiteral("1990"));
}

// Hostile workbooks and a helper that misbehaves: each read is refused
// with "The workbook could not be read" and its reason, ends only the
// helper, and keeps the memory small.
TEST_F(WorkbookTest, HostileWorkbooksAreRefusedWithTheirReason)
{
    QFile good(test::Fixture(QStringLiteral("dairymod.xls")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray xls = good.readAll();
    QByteArray damaged = xls;
    // The bytes before 0x30, the file's signature among them, stay as they were, so the file still
    // begins like a workbook and the damage is met further in.
    for (qsizetype i = 0x30; i < 0x50; ++i) // the compound file's sector tables
        damaged[i] = static_cast<char>(0xff);
    WriteBytes(QStringLiteral("cut.xls"), xls.left(xls.size() / 3));
    WriteBytes(QStringLiteral("damaged.xls"), damaged);
    // The year 1e90 and, in the next package, the day -3e9 are valid numbers that no 32-bit int
    // can hold; the lowest is -2147483648. The refusal has to name the cell and its value.
    Package(dir.filePath(QStringLiteral("huge.xlsx")),
            "<c r=\"A2\"><v>32874</v></c><c r=\"B2\"><v>1e90</v></c><c r=\"C2\"><v>1</v></c>"
            "<c r=\"D2\"><v>1</v></c><c r=\"E2\"><v>10</v></c>");
    Package(dir.filePath(QStringLiteral("below.xlsx")),
            "<c r=\"A2\"><v>32874</v></c><c r=\"B2\"><v>1990</v></c><c r=\"C2\"><v>1</v></c>"
            "<c r=\"D2\"><v>-3e9</v></c><c r=\"E2\"><v>10</v></c>");

    // Holds the scripts named in the table, so it has to live through the whole loop.
    QTemporaryDir scripts;
    const TXlsHelper real = test::BuildTreeXlsHelper();
    const struct
    {
        const char* name;
        const char* file;
        QString helper; // empty: the real one
        const char* reason;
    } cases[] = {
        {"truncated .xls", "cut.xls", {}, "The workbook could not be read: The file is not a workbook"},
        {"damaged .xls", "damaged.xls", {}, "The workbook could not be read: "},
        {"1e90 year in an .xlsx", "huge.xlsx", {}, "The cell B2 of the sheet Farm holds 1e+90"},
        {"-3e9 day in an .xlsx", "below.xlsx", {}, "The cell D2 of the sheet Farm holds -3000000000"},
        {"helper that crashes", "cut.xls", Script(scripts, "crash", "kill -SEGV $$"),
         "The workbook could not be read: its reader stopped on the file"},
        {"helper that writes garbage", "cut.xls", Script(scripts, "garbage", "echo 'quillaby-xls 1'; echo 'cell 1'"),
         "The workbook could not be read: The workbook reader's output is broken at line 2"},
        {"helper that fails", "cut.xls", Script(scripts, "fails", "echo 'no such sheet' >&2; exit 1"),
         "The workbook could not be read: no such sheet"},
        {"helper missing", "cut.xls", scripts.filePath(QStringLiteral("none")),
         "The workbook could not be read: its reader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the real helper, so that a script runs under the same limits and only the
        // program differs.
        TXlsHelper helper = real;
        if (!c.helper.isEmpty())
            helper.program = c.helper;
        module.SetXlsHelper(helper);
        // A new scope for each case, so that the count of messages below is that of this load
        // alone.
        test::TReporterScope scope;
        auto node = Node(dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_FALSE(module.Load(node.get()));
        // Stops the test here if there is no message, since the next check reads the first one.
        ASSERT_EQ(scope.reporter->messages.size(), 1);
        EXPECT_TRUE(scope.reporter->messages[0].contains(QString::fromLatin1(c.reason)))
            << scope.reporter->messages[0].toStdString();
        // A refused load must leave the node without series.
        EXPECT_EQ(node->GetSeriesCount(), 0);
    }
    // The module belongs to the fixture and outlives this body, so it must not keep the path of a
    // case above.
    module.SetXlsHelper(real);

    // A helper past its memory limit ends; the program goes on. (The
    // sanitizers reserve more address space than any limit would allow.)
    if (!kUnderSanitizer) {
        TXlsHelper tiny = real;
        // 4 MiB of address space is too little for the helper to do its work. The error must still
        // come back in the usual form, through the same reader as a normal read.
        tiny.limits.addressSpaceBytes = 4 * 1024 * 1024;
        QString error;
        EXPECT_FALSE(CreateWorkbookReader(QStringLiteral("x.xls"), tiny)->Read(test::Fixture(QStringLiteral("dairymod.xls")), error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The workbook could not be read: "))) << error.toStdString();
        // As these are peaks, the two bounds also cover the loads of the loop above, in this
        // process and in the helpers it started.
        EXPECT_LT(PeakMegabytes(RUSAGE_SELF), 300);
        EXPECT_LT(PeakMegabytes(RUSAGE_CHILDREN), 300);
    }
}
