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
constexpr double M = -32768;
using DairyModTest = test::TModuleFixture<TDairyModFileModule>;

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
    EXPECT_EQ(module.GetFileKind(QStringLiteral("farm.xls")), -1);
}

TEST_F(DairyModTest, FarmSheetWithDerivedResidue)
{
    // The summary sheet is skipped; the header row is found below a title;
    // the untitled column gives no series, the columns right of it do; the
    // row of year 1450 is skipped; a text value is missing, and so is the
    // residue on its row.
    test::TReporterScope scope;
    auto node = Node(test::Fixture(QStringLiteral("dairymod.xlsx")));
    ASSERT_EQ(node->GetFileModule(), &module);
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_TRUE(scope.reporter->messages.isEmpty()) << scope.reporter->messages.join('|').toStdString();
    EXPECT_EQ(Names(*node), (QStringList{"Farm Dead shoot (t/ha)", "Farm Litter (t/ha)", "Farm Growth",
                                         "Residue Biomass (generated t/ha)"}));
    EXPECT_EQ(node->GetTimeSeries(0)->GetShortName(), QStringLiteral("Dead shoot (t/ha)"));
    EXPECT_EQ(node->GetTimeSeries(0)->GetLongName(), QStringLiteral("Farm Dead shoot (t/ha)"));
    EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfDay(1990, 1, 1), EndOfDay(1990, 1, 2), EndOfDay(1990, 1, 3)}));
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{1.5, 1.75, 2.0}));
    EXPECT_EQ(Column(*node, 1), (std::vector<double>{0.25, M, 0.5}));
    EXPECT_EQ(Column(*node, 2), (std::vector<double>{10, 12, 14}));
    EXPECT_EQ(Column(*node, 3), (std::vector<double>{1.75, M, 2.5}));
    EXPECT_EQ(node->GetDefinition()->GetPeriodType(), ptDay);

    // A second load of the loaded node does nothing and keeps the series.
    TTimeSeriesTreeObject* first = node->GetTimeSeries(0);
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
    const Case cases[] = {
        {"dairymod_badday.xlsx", false, "error reading excel file "},
        {"dairymod_order.xlsx", true, ""},
        {"rain.sim", false, "error reading excel file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        test::TReporterScope scope;
        auto node = Node(Copy(QString::fromLatin1(c.fixture), QStringLiteral("book.xlsx")));
        EXPECT_EQ(module.Load(node.get()), c.loaded);
        EXPECT_FALSE(manager.IsLoading());
        if (*c.message) {
            ASSERT_EQ(scope.reporter->messages.size(), 1);
            EXPECT_TRUE(scope.reporter->messages[0].startsWith(QString::fromLatin1(c.message)));
        } else {
            EXPECT_TRUE(scope.reporter->messages.isEmpty());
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
    cases.emplace_back("cut package", workbook.left(workbook.size() / 2));
    QByteArray flipped = workbook;
    for (qsizetype i = 100; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    cases.emplace_back("flipped bytes", flipped);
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
    const TWorksheet& farm = book->sheets[1];
    EXPECT_EQ(farm.name, QStringLiteral("Farm"));
    EXPECT_EQ(farm.firstRow, 0);
    EXPECT_EQ(farm.lastRow, 6);
    EXPECT_EQ(farm.firstColumn, 0);
    EXPECT_EQ(farm.lastColumn, 7);
    EXPECT_EQ(farm.Cell(4, 3), QStringLiteral("1.5"));
    EXPECT_EQ(farm.Cell(1, 3), QStringLiteral("1990"));
    EXPECT_EQ(farm.Cell(5, 2), QString());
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
        for (int i = 0; i < 70; ++i)
            part.write(blanks);
        part.close();
        zip.close();
    }
    error.clear();
    EXPECT_FALSE(CreateWorkbookReader(bomb)->Read(bomb, error));
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
}
