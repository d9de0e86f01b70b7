#include "ModuleFixture.h"
#include "data/PeriodMath.h"
#include "data/SimpleFormatFileModule.h"

#include <QElapsedTimer>
#include <cmath>


using namespace qy;
using test::EndOfDay;

namespace {
constexpr double M = -32768;
using SimpleFormatTest = test::TModuleFixture<TSimpleFormatFileModule>;

double EndOfMonth(int y, int m)
{
    return EndOfDay(y, m, DaysInMonth(y, m));
}
} // namespace

TEST_F(SimpleFormatTest, RecognitionAndFileKinds)
{
    struct Case
    {
        const char* name;
        bool accepted;
        int kind;
    };
    const Case cases[] = {
        {"a.sim", true, 2},  {"a.USR", true, 2},      {"a.asc", true, 3},     {"a.p51", true, 0},
        {"a.DAT", true, 0},  {"a.wtd", true, 6},      {"a.mth", true, 7},     {"a.tal", true, -1},
        {"run_OUT.txt", true, 4}, {"dir/out.x/a.csv", true, 4}, {"a.txt", false, -1}, {"a.xls", false, -1},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(module.CanOpen(name), c.accepted) << c.name;
        EXPECT_EQ(module.GetFileKind(name), c.kind) << c.name;
    }
}

TEST_F(SimpleFormatTest, EveryKindOfFixture)
{
    struct Case
    {
        const char* fixture;
        int kind;
        int period;
        QStringList names;
        std::vector<double> dates;
        std::vector<double> first; // the first series
    };
    const Case cases[] = {
        // Header scan: "Date" and a ten-character date below it; an empty line
        // is skipped, a missing day becomes a missing row, a short line and an
        // empty field store missing values.
        {"rain.sim", 1, ptDay, {"Rain", "FAO56"},
         {EndOfDay(1982, 1, 1), EndOfDay(1982, 1, 2), EndOfDay(1982, 1, 3), EndOfDay(1982, 1, 4),
          EndOfDay(1982, 1, 5), EndOfDay(1982, 1, 6)},
         {0.0, 0.0, 1.2, M, M, 0.0}},
        // Seven-character dates: months, dated at their last day; months keep their gaps.
        {"monthly.sim", 4, ptMonth, {"Rain", "Runoff"},
         {EndOfMonth(1982, 1), EndOfMonth(1982, 2), EndOfMonth(1982, 4)}, {12.5, 8.0, 30.25}},
        // "Year" in the header: yearly; no line holds "/", so the data begin at
        // line 0, the header is skipped as undated and the series are numbered.
        {"yearly.usr", 5, ptYear, {"Time-series 0"},
         {EndOfDay(1982, 12, 31), EndOfDay(1983, 12, 31), EndOfDay(1984, 12, 31), EndOfDay(1985, 12, 31)},
         {410.5, 388.0, M, 512.0}},
        // Hourly stamps, each stored at the end of its hour; a missing hour is filled.
        {"hourly.sim", 10, ptHour, {"Temp"},
         {period::DayNumber(1982, 1, 1) + (13 * 3600000.0 + 3599999) / 86400000.0,
          period::DayNumber(1982, 1, 1) + (14 * 3600000.0 + 3599999) / 86400000.0,
          period::DayNumber(1982, 1, 1) + (15 * 3600000.0 + 3599999) / 86400000.0,
          period::DayNumber(1982, 1, 1) + (16 * 3600000.0 + 3599999) / 86400000.0},
         {3.5, 3.9, M, 2.0}},
        // Day, month and year fields; month 13 is an impossible date and skipped.
        {"layers.asc", 6, ptDay, {"soil_temp", "soil_water"},
         {EndOfDay(1982, 2, 1), EndOfDay(1982, 2, 2), EndOfDay(1982, 2, 3), EndOfDay(1982, 2, 4)},
         {4.5, 4.0, M, 3.5}},
        // Year and month fields from line 3; "@" moves the names one field on;
        // February 1900 ends on the 28th.
        {"means.mth", 8, ptMonth, {"rain", "evap"},
         {EndOfMonth(1982, 1), EndOfMonth(1982, 2), EndOfDay(1900, 2, 28)}, {12.5, 8.0, 3.0}},
        // "|"-separated: year and month in fields 1 and 2, one series from field 3.
        {"index.tal", 7, ptMonth, {"value"},
         {EndOfMonth(1982, 1), EndOfMonth(1982, 2), EndOfMonth(1982, 3)}, {-3.5, 4.25, 0.0}},
        // yyyyddd dates; "-99.0e" lines have their "e" blanked, so -99.0 is read.
        {"bore.wtd", 9, ptDay, {"depth"},
         {EndOfDay(1982, 1, 1), EndOfDay(1982, 1, 2), EndOfDay(1982, 1, 3), EndOfDay(1982, 1, 4)},
         {1.25, -99.0, M, 1.5}},
        // Output files: data from line 4, names from the two lines above.
        {"run_out.txt", 2, ptDay, {"Soil Water", "Soil Evap", "Deep Drain"},
         {EndOfDay(1982, 1, 1), EndOfDay(1982, 1, 2)}, {120.5, 119.3}},
        // Titles with blanks: names cut from the header above each value's span.
        {"spaced.usr", 1, ptDay, {"Max Temp", "Min Temp", "Rain"},
         {EndOfDay(1982, 1, 1), EndOfDay(1982, 1, 2)}, {3.3, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        test::TReporterScope scope;
        auto node = Node(test::Fixture(QString::fromLatin1(c.fixture)));
        ASSERT_EQ(node->GetFileModule(), &module);
        ASSERT_TRUE(node->LoadFromFile());
        EXPECT_TRUE(scope.reporter->messages.isEmpty()) << scope.reporter->messages.join('|').toStdString();
        EXPECT_EQ(module.GetFormatKind(), c.kind);
        EXPECT_EQ(module.GetPeriodType(), c.period);
        QStringList names;
        for (int s = 0; s < node->GetSeriesCount(); ++s)
            names << node->GetTimeSeries(s)->GetName();
        EXPECT_EQ(names, c.names);
        const std::vector<double> dates = Dates(*node);
        ASSERT_EQ(dates.size(), c.dates.size());
        for (size_t i = 0; i < dates.size(); ++i)
            EXPECT_NEAR(dates[i], c.dates[i], 1e-8) << i; // within a millisecond
        EXPECT_EQ(Column(*node, 0), c.first);
        ASSERT_NE(node->GetDefinition(), nullptr);
        EXPECT_EQ(node->GetDefinition()->GetPeriodType(), c.period);
    }
}

TEST_F(SimpleFormatTest, ClimateStationFile)
{
    // One title line, a header of eight titles and data lines of eight
    // fields: six series from field 2, named after header fields 2 to 7.
    auto node = Node(Copy(QStringLiteral("station.p51"), QStringLiteral("station.p51")));
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_EQ(module.GetFormatKind(), 3);
    ASSERT_EQ(node->GetSeriesCount(), 6);
    const char* names[] = {"maxt", "mint", "rain", "evap", "radn", "vp"};
    const bool accumulate[] = {false, false, true, true, false, false};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(node->GetTimeSeries(s)->GetName(), QString::fromLatin1(names[s]));
        EXPECT_EQ(node->GetTimeSeries(s)->GetLongName(), QStringLiteral("station.p51 ") + names[s]);
        EXPECT_EQ(node->GetTimeSeries(s)->GetCanAccumulate(), accumulate[s]) << s;
    }
    // 11 lines and the missing 5 January.
    EXPECT_EQ(Dates(*node).size(), 12u);
    EXPECT_EQ(Dates(*node).front(), EndOfDay(1982, 1, 1));
    EXPECT_EQ(Column(*node, 0)[4], M);
    EXPECT_EQ(Column(*node, 0)[5], -13.3);
    EXPECT_EQ(Column(*node, 3)[0], M);
    EXPECT_NE(node->GetTimeSeries(0)->GetIndex(), node->GetTimeSeries(1)->GetIndex());

    // The same file with the extension in capitals is read alike, but its
    // accumulation flags are set only for a lower-case ".p51" in the path.
    auto upper = Node(Copy(QStringLiteral("station.p51"), QStringLiteral("STATION.P51")));
    ASSERT_TRUE(upper->LoadFromFile());
    EXPECT_EQ(module.GetFormatKind(), 3);
    EXPECT_EQ(Column(*upper, 0), Column(*node, 0));
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE(upper->GetTimeSeries(s)->GetCanAccumulate()) << s;
}

TEST_F(SimpleFormatTest, DataFromLineOneAndDateRules)
{
    // A ".dat" file whose data begin on line 1: values and names from field
    // 1, n - 2 series (the last field is not read). A line before 1900 is
    // skipped; 29 February follows the Gregorian rule.
    const QString path = WriteBytes(QStringLiteral("short.dat"), "date rain evap last\n"
                                                                  "18991231 9 9 9\n"
                                                                  "19000228 1 2 3\n"
                                                                  "19000229 4 5 6\n"
                                                                  "19000301 7 8 9\n"
                                                                  "20000229 1.5 2.5 3.5\n");
    auto node = Node(path);
    ASSERT_TRUE(node->LoadFromFile());
    ASSERT_EQ(node->GetSeriesCount(), 2);
    EXPECT_EQ(node->GetTimeSeries(0)->GetName(), QStringLiteral("rain"));
    EXPECT_EQ(node->GetTimeSeries(1)->GetName(), QStringLiteral("evap"));
    const std::vector<double> dates = Dates(*node);
    ASSERT_GE(dates.size(), 3u);
    EXPECT_EQ(dates[0], EndOfDay(1900, 2, 28));
    EXPECT_EQ(dates[1], EndOfDay(1900, 3, 1)); // 1900 is no leap year
    EXPECT_EQ(dates.back(), EndOfDay(2000, 2, 29));
    EXPECT_EQ(Column(*node, 0)[1], 7);
    EXPECT_EQ(Column(*node, 1).back(), 2.5);
}

TEST_F(SimpleFormatTest, ReadingAgainKeepsTheSeriesAndReplacesTheValues)
{
    const QString path = Copy(QStringLiteral("rain.sim"), QStringLiteral("again.sim"));
    auto node = Node(path);
    ASSERT_TRUE(node->LoadFromFile());
    TTimeSeriesTreeObject* rain = node->GetTimeSeries(0);
    const int id = rain->GetIndex();
    WriteBytes(QStringLiteral("again.sim"), "Date,Rain,FAO56\n01/01/1990,7,8\n");
    node->Reload();
    EXPECT_TRUE(node->IsLoaded());
    EXPECT_EQ(node->GetTimeSeries(0), rain);
    EXPECT_NE(rain->GetIndex(), id);
    EXPECT_EQ(Column(*node, 0), (std::vector<double>{7}));
    EXPECT_EQ(Dates(*node), (std::vector<double>{EndOfDay(1990, 1, 1)}));
}

TEST_F(SimpleFormatTest, MissingFileAndStructureOnly)
{
    test::TReporterScope scope;
    const QString path = Copy(QStringLiteral("rain.sim"), QStringLiteral("gone.sim"));
    auto node = Node(path);
    ASSERT_TRUE(module.LoadStructure(node.get()));
    ASSERT_EQ(node->GetSeriesCount(), 2);
    EXPECT_TRUE(Column(*node, 0).empty());
    EXPECT_EQ(node->GetComments(),
              QStringLiteral("// Daily rain and FAO-56 evaporation, Champion, January 1982\n"
                             "// (values from the shared daily record)"));
    QFile::remove(path);
    EXPECT_FALSE(module.Load(node.get()));
    ASSERT_EQ(scope.reporter->messages.size(), 1);
    EXPECT_TRUE(scope.reporter->messages[0].contains(QStringLiteral("could not be found")));
    EXPECT_FALSE(manager.IsLoading());
}

TEST_F(SimpleFormatTest, BrokenFilesGiveAClearAnswer)
{
    ExpectClearAnswers({".sim", ".p51", ".asc", ".wtd", ".mth", ".tal"}, test::BrokenContents(),
                       [](TCustomDataFileTreeObject& node) { return node.LoadFromFile(); });
}

// Hours, days and years have their gaps filled, so their dates must increase
// and a gap may span at most 200 years: anything else ends the import with a
// message naming the line, at once, instead of filling millions of rows.
TEST_F(SimpleFormatTest, DatesThatJumpAreRefusedQuickly)
{
    struct Case
    {
        const char* name;
        const char* header; // the header and the first data line, a good one
        QByteArray more;    // the lines after it; a refused line is the last
        bool loads;
        QString message;    // the text after the refused line itself
        int rows;
    };
    const char* hourly = "DateTime,Temp\n1982-01-01T13:00:00Z,3.5\n";
    const char* daily = "Date,Rain\n01/01/1982,3.5\n";
    const int to2100 = static_cast<int>(period::DayNumber(2100, 12, 31) - period::DayNumber(1982, 1, 1)) + 1;
    const Case cases[] = {
        {"an hour going backwards", hourly, "1982-01-01T12:00:00Z,1", false,
         "The date 01/01/1982 does not come after the date 01/01/1982 of the line before.", 1},
        {"the same hour twice", hourly, "1982-01-01T13:00:00Z,1", false,
         "The date 01/01/1982 does not come after the date 01/01/1982 of the line before.", 1},
        {"an hour in the year 9999", hourly, "9999-12-31T23:00:00Z,1", false,
         "The date 31/12/9999 is more than 200 years after the date 01/01/1982 of the line before.", 1},
        {"a day going backwards", daily, "31/12/1981,1", false,
         "The date 31/12/1981 does not come after the date 01/01/1982 of the line before.", 1},
        {"a day in the year 9999", daily, "31/12/9999,1", false,
         "The date 31/12/9999 is more than 200 years after the date 01/01/1982 of the line before.", 1},
        // Gaps each shorter than 200 years, adding up to more.
        {"gaps adding up past two hundred years", daily, "31/12/2100,1\n31/12/2200,1", false,
         "With the date 31/12/2200 the gaps of the file would add up to more than 200 years.", to2100},
        // The longest gap allowed is filled day by day.
        {"a gap of two hundred years", daily, "31/12/2181,1", true, QString(),
         static_cast<int>(period::DayNumber(2181, 12, 31) - period::DayNumber(1982, 1, 1)) + 1},
        {"the next hour", hourly, "1982-01-01T14:00:00Z,1", true, QString(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TReporterScope scope;
        auto node = Node(WriteBytes(QStringLiteral("jump.sim"), c.header + c.more + "\n"));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(node->LoadFromFile(), c.loads);
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_FALSE(manager.IsLoading());
        if (c.loads) {
            EXPECT_TRUE(scope.reporter->messages.isEmpty());
        } else {
            const QList<QByteArray> lines = c.more.split('\n');
            ASSERT_EQ(scope.reporter->messages.size(), 1);
            EXPECT_EQ(scope.reporter->messages.first(),
                      QStringLiteral("There was an error reading the line %1\n").arg(lines.size() + 2) +
                          QString::fromLatin1(lines.last()) + "\n" + c.message + "\nData import is cancelled");
        }
        const std::vector<double> first = Column(*node, 0);
        ASSERT_EQ(static_cast<int>(first.size()), c.rows);
        EXPECT_EQ(first.front(), 3.5);
        EXPECT_EQ(first.back(), c.rows > 1 ? 1 : 3.5);
        EXPECT_EQ(Dates(*node).size(), first.size());
    }
}

// A file fuzzing found: hourly stamps among binary bytes, whose undated text
// lines read as hours of 1900 between hours of 1982. Each jump forward was
// filled hour by hour; now the first step back ends the import.
TEST_F(SimpleFormatTest, WanderingHoursEndAtTheFirstStepBack)
{
    test::TReporterScope scope;
    auto node = Node(Copy(QStringLiteral("wandering_hours.sim"), QStringLiteral("wandering_hours.sim")));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(node->LoadFromFile());
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(manager.IsLoading());
    ASSERT_EQ(scope.reporter->messages.size(), 1);
    EXPECT_EQ(scope.reporter->messages.first(),
              QStringLiteral("There was an error reading the line 3\n119ate,Rain,FAO56\n"
                             "The date 01/01/1900 does not come after the date 01/05/1982 of the line before.\n"
                             "Data import is cancelled"));
    EXPECT_EQ(Dates(*node),
              (std::vector<double>{period::DayNumber(1982, 5, 1) + (13 * 3600000.0 + 3599999) / 86400000.0}));
}

// A gap of two hundred years of hours is filled, and the rows after it still
// go into the columns a few copies at a time.
TEST_F(SimpleFormatTest, RowsAfterALongGapOfHours)
{
    QByteArray bytes = "DateTime,Temp\n1982-01-01T00:00:00Z,2\n";
    const double start = period::DayNumber(2181, 12, 31);
    for (int h = 0; h < 5000; ++h) {
        const TDateParts d = period::Decompose(start + h / 24);
        bytes += QByteArray::number(d.year) + "-" + QByteArray::number(d.month).rightJustified(2, '0') + "-" +
                 QByteArray::number(d.day).rightJustified(2, '0') + "T" +
                 QByteArray::number(h % 24).rightJustified(2, '0') + ":00:00Z," + QByteArray::number(h) + "\n";
    }
    test::TReporterScope scope;
    auto node = Node(WriteBytes(QStringLiteral("long_gap.sim"), bytes));
    ASSERT_TRUE(node->LoadFromFile());
    EXPECT_TRUE(scope.reporter->messages.isEmpty());
    const std::vector<double> dates = Dates(*node);
    const std::vector<double> first = Column(*node, 0);
    const size_t gapHours = static_cast<size_t>(std::llround((start - period::DayNumber(1982, 1, 1)) * 24));
    ASSERT_EQ(first.size(), gapHours + 5000);
    ASSERT_EQ(dates.size(), first.size());
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(first[1], M);
    EXPECT_EQ(first[gapHours - 1], M);
    EXPECT_EQ(first[gapHours], 0);
    EXPECT_EQ(first.back(), 4999);
    for (size_t i = 1; i < dates.size(); i += 9973)
        EXPECT_NEAR(dates[i] - dates[i - 1], 1.0 / 24, 1e-8) << i;
}
