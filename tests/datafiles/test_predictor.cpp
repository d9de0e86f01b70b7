/*
 * Checks how predictor files are recognised and read into monthly series, and how ENSO phases are
 * derived from such values. The tests share a module fixture that supplies the reader module, the
 * manager, and helpers that build a node for a file and return its dates or one column. The
 * reading tests cover a table with a year per line, lines with one month each, and files that must
 * fail with a message. The ENSO tests load a store from a file first and then ask it for the state
 * of single months.
 */
#include "ModuleFixture.h"
#include "data/ENSOStorage.h"
#include "data/PeriodMath.h"
#include "data/PredictorFileModule.h"


using namespace qy;
using test::EndOfDay;

namespace {
// Expected where a reading is missing, such as April 2007 in the rain file.
constexpr double M = -32768;
using PredictorTest = test::TModuleFixture<TPredictorFileModule>;

// The last day follows the calendar, so February 1952 ends on the 29th.
double EndOfMonth(int y, int m)
{
    return EndOfDay(y, m, DaysInMonth(y, m));
}
} // namespace

TEST_F(PredictorTest, Recognition)
{
    // Recognition goes by the name alone and in any extension: a predictor name ending in .csv is
    // accepted, while a plain rain.txt is not.
    EXPECT_TRUE(module.CanOpen(QStringLiteral("/data/Enso_Index.txt")));
    EXPECT_TRUE(module.CanOpen(QStringLiteral("/data/ENSO/SOIValues.txt")));
    EXPECT_TRUE(module.CanOpen(QStringLiteral("rain_PREDICTOR.csv")));
    EXPECT_FALSE(module.CanOpen(QStringLiteral("/data/rain.txt")));
    EXPECT_EQ(module.GetFileKind(QStringLiteral("a_predictor.txt")), -1);
}

TEST_F(PredictorTest, MonthTableGivesTwelveRowsAYear)
{
    auto node = Node(test::Fixture(QStringLiteral("enso/SOIValues.txt")));
    ASSERT_TRUE(node->LoadFromFile());
    // Known only after loading, since the layout is found from the contents.
    EXPECT_TRUE(module.IsMonthTable());
    ASSERT_EQ(node->GetSeriesCount(), 1);
    TTimeSeriesTreeObject* soi = node->GetTimeSeries(0);
    EXPECT_EQ(soi->GetName(), QStringLiteral("SOIValues"));
    EXPECT_EQ(soi->GetShortName(), QStringLiteral("SOIValues"));
    EXPECT_EQ(soi->GetLongName(), QStringLiteral("SOIValues"));
    // Two whole years and five months of the year in progress.
    const std::vector<double> dates = Dates(*node);
    // 12 + 12 + 5 months make 29 rows, and a month's row is (year - 1950) * 12 + month - 1:
    // February 1951 is 13 and May 1952 is 28.
    ASSERT_EQ(dates.size(), 29u);
    EXPECT_EQ(dates[0], EndOfMonth(1950, 1));
    EXPECT_EQ(dates[1], EndOfMonth(1950, 2));
    EXPECT_EQ(dates[13], EndOfMonth(1951, 2));
    EXPECT_EQ(dates[28], EndOfMonth(1952, 5));
    const std::vector<double> values = Column(*node, 0);
    ASSERT_EQ(values.size(), 29u);
    EXPECT_EQ(values[4], -5.01);
    EXPECT_EQ(values[16], 5.01);
    // A real zero in the last month must stay a value and not be taken for a missing one.
    EXPECT_EQ(values[28], 0);
    // The node has no definition of its own; the monthly period is found through the first value
    // list of the date array.
    EXPECT_EQ(node->GetDefinition(), nullptr);
    EXPECT_EQ(node->GetDateArray()->GetFirstValueList()->GetDataDefinition()->GetPeriodType(), ptMonth);
}

TEST_F(PredictorTest, MonthLinesWithAndWithoutADateField)
{
    {
        // "Date" in the header: year and month in field 0, values from field 1.
        auto node = Node(test::Fixture(QStringLiteral("rain_predictor.txt")));
        ASSERT_TRUE(module.ExtractAllData(node.get()));
        ASSERT_EQ(node->GetSeriesCount(), 2);
        EXPECT_EQ(node->GetTimeSeries(0)->GetName(), QStringLiteral("Rain"));
        EXPECT_EQ(node->GetTimeSeries(1)->GetName(), QStringLiteral("Temp"));
        EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfMonth(2007, 3), EndOfMonth(2007, 4), EndOfMonth(2007, 5)}));
        // The missing middle value keeps its row, so both series still match the three dates.
        EXPECT_EQ(Column(*node, 0), (std::vector<double>{1.5, M, 2.5}));
        EXPECT_EQ(Column(*node, 1), (std::vector<double>{20.5, 19.0, 18.5}));
    }
    {
        // Year and month fields; the series take the last header fields. A
        // month before 1900 lands within its month (January 1876 on the 30th).
        auto node = Node(test::Fixture(QStringLiteral("index_predictor.txt")));
        ASSERT_TRUE(module.ExtractAllData(node.get()));
        ASSERT_EQ(node->GetSeriesCount(), 3);
        EXPECT_EQ(node->GetTimeSeries(2)->GetName(), QStringLiteral("C"));
        const std::vector<double> dates = Dates(*node);
        ASSERT_EQ(dates.size(), 3u);
        EXPECT_EQ(dates[0], EndOfMonth(2007, 3));
        const TDateParts early = period::Decompose(dates[2]);
        EXPECT_EQ(std::make_tuple(early.year, early.month, early.day), std::make_tuple(1876, 1, 30));
        EXPECT_EQ(Column(*node, 2), (std::vector<double>{3, 6, 9}));
    }
    {
        // One selected series: series 2 of a file without "Date" reads field 4.
        auto node = Node(test::Fixture(QStringLiteral("index_predictor.txt")));
        TTimeSeriesTreeObject* c = module.ExtractSelectedData(node.get(), QStringLiteral("C"), 2);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c, node->GetTimeSeries(2));
        // Year and month fill fields 0 and 1, so series 2 is in field 2 + 2 = 4.
        EXPECT_EQ(module.GetSelectedColumn(), 4);
        EXPECT_FALSE(c->GetCanAccumulate());
        EXPECT_EQ(Column(*node, 2), (std::vector<double>{3, 6, 9}));
        // Reading one series must not put its values into another; the first may be empty or hold
        // its own.
        EXPECT_TRUE(Column(*node, 0).empty() || Column(*node, 0) != Column(*node, 2));
    }
}

TEST_F(PredictorTest, DatesBeforeNineteenHundredStayInTheirMonth)
{
    // Only year and month are compared, because the day may fall short of the month's end before
    // 1900.
    for (int year : {1850, 1876, 1899}) {
        for (int month = 1; month <= 12; ++month) {
            const TDateParts p = period::Decompose(TPredictorFileModule::MonthEnd(year, month));
            EXPECT_EQ(p.year, year);
            EXPECT_EQ(p.month, month) << year << "-" << month;
        }
    }
    // 1900 was not a leap year, so February ends on the 28th; from here on the exact month end is
    // expected.
    EXPECT_EQ(TPredictorFileModule::MonthEnd(1900, 2), EndOfDay(1900, 2, 28));
}

TEST_F(PredictorTest, FailuresSayWhyAndAnswerFalse)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"first_predictor.txt", "2007 3 1.5\n2007 4 2.5\n", "Could not create timeseries objects."},
        {"thirteen_predictor.txt",
         "Year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec Mean\n1950 1 2 3 4 5 6 7 8 9 10 11 12 6.5\n",
         "CurrentLine=1"},
        {"month_predictor.txt", "Date Rain\n200703 1\n200713 2\n", "CurrentLine=2"},
        {"year_predictor.txt", "Year Month Rain\n2007 3 1\nabcd 4 2\n2007 5 3\n", "extracting the file details"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scope for each case, so a message from the case before cannot satisfy the check.
        test::TReporterScope scope;
        auto node = Node(WriteBytes(QString::fromLatin1(c.name), c.content));
        module.SetLoadAll(true);
        EXPECT_FALSE(module.Load(node.get()));
        EXPECT_FALSE(node->IsLoaded());
        // The manager's loading state has to be cleared on failure too, not only after a complete
        // read.
        EXPECT_FALSE(manager.IsLoading());
        ASSERT_FALSE(scope.reporter->messages.isEmpty());
        EXPECT_TRUE(scope.reporter->messages.last().contains(QString::fromLatin1(c.message)))
            << scope.reporter->messages.last().toStdString();
    }
    test::TReporterScope scope;
    const QString path = WriteBytes(QStringLiteral("gone_predictor.txt"), "Date Rain\n200703 1\n");
    auto node = Node(path);
    // Removed only after the node has been made, so it is the loading that meets the missing file.
    QFile::remove(path);
    EXPECT_FALSE(module.Load(node.get()));
    EXPECT_FALSE(scope.reporter->messages.isEmpty());
}

TEST_F(PredictorTest, BrokenFilesGiveAClearAnswer)
{
    ExpectClearAnswers({"_predictor.txt"}, test::BrokenContents(), [this](TCustomDataFileTreeObject& node) {
        module.SetLoadAll(true);
        return module.Load(&node);
    });
}

// ---- ENSO phases ----------------------------------------------------------------------

TEST_F(PredictorTest, EnsoPhasesFromMonthEndValues)
{
    // Month-end values from January 1950: the windows are rows 4 to 9 (May
    // to October) and 16 to 21; the values outside them would give another
    // phase. 1950's window mean is -5.01 (El Nino), 1951's 5.01 (La Nina);
    // 1952's window is incomplete, so nothing of 1952 is written.
    TENSOStorage store(&manager, &module, test::Fixture(QStringLiteral("enso/SOIValues.txt")));
    store.Load();
    EXPECT_EQ(store.GetFirstYear(), 1950);
    EXPECT_EQ(store.GetFirstDate(), EndOfMonth(1950, 1));
    struct Case
    {
        int year, month;
        TENSOState state;
    };
    // A window's phase holds from April of its year to March of the next: 1950's reaches March
    // 1951. Before April 1950 there is no window to draw on. Years outside the data and months 0
    // and 13 answer none instead of failing.
    const Case cases[] = {
        {1950, 1, esNone},    {1950, 3, esNone},    {1950, 4, esElNino},  {1950, 12, esElNino},
        {1951, 1, esElNino},  {1951, 3, esElNino},  {1951, 4, esLaNina},  {1951, 12, esLaNina},
        {1952, 1, esNone},    {1952, 4, esNone},    {1953, 1, esNone},    {1949, 6, esNone},
        {1950, 0, esNone},    {1950, 13, esNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.GetState(c.year, c.month), c.state) << c.year << "-" << c.month;
    // A date within a month gives the state of that month, so the day does not matter.
    EXPECT_EQ(store.GetStateAtDate(period::DayNumber(1950, 5, 15)), store.GetState(1950, 5));
}

TEST_F(PredictorTest, EnsoFirstWindowYearAfterJune)
{
    // From 31 August 1950: the first window year is 1951 (rows 9 to 14, May
    // to October 1951); all of 1950 answers none.
    TENSOStorage store(&manager, &module, test::Fixture(QStringLiteral("enso/soi_from_august.txt")));
    store.Load();
    // February 1951 would still belong to the phase of 1950, which has no full window, so the
    // first state appears in April 1951.
    EXPECT_EQ(store.GetState(1950, 9), esNone);
    EXPECT_EQ(store.GetState(1950, 12), esNone);
    EXPECT_EQ(store.GetState(1951, 2), esNone);
    EXPECT_EQ(store.GetState(1951, 4), esLaNina);
}

TEST_F(PredictorTest, EnsoThresholdsAndMissingFile)
{
    struct Case
    {
        double mean;
        TENSOState state;
    };
    // The limits themselves are neutral: a mean must lie beyond -5 or 5 to count, so -5.0 is
    // neutral and -5.01 is El Nino.
    const Case cases[] = {{-5.01, esElNino}, {-5.0, esNeutral}, {0, esNeutral}, {5.0, esNeutral}, {5.01, esLaNina}};
    for (const Case& c : cases)
        EXPECT_EQ(TENSOStorage::PhaseOf(c.mean), c.state) << c.mean;

    // Loading from a file that does not exist leaves the store empty but usable, with none as its
    // answer.
    TENSOStorage missing(&manager, &module, dir.filePath(QStringLiteral("ENSO/SOIValues.txt")));
    missing.Load();
    EXPECT_EQ(missing.GetState(1950, 5), esNone);
}
