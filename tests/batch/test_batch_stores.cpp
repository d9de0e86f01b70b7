// Column stores, the file exporter's periods and columns, and the summary
// file's rows, locking and flushing.

#include "BatchFixture.h"

#include "batch/BatchSummaryFile.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace qy;
using namespace batchtest;

namespace {

// Builds the least a store or exporter needs to know of a simulation. The number in the
// descriptive name is the id plus one: id 0 gives "Station 0" and "1. Station". The layer count
// and the single vegetation option decide how many columns layered and crop outputs take.
TBatchSimulationInfo Simulation(int id, TDateTime start, TDateTime end, int layers = 1)
{
    TBatchSimulationInfo s;
    s.id = id;
    s.stationName = QStringLiteral("Station %1").arg(id);
    s.descriptiveName = QStringLiteral("%1. Station").arg(id + 1);
    s.layerCount = layers;
    s.vegetationOptions = {QStringLiteral("Wheat")};
    s.startDate = start;
    s.endDate = end;
    return s;
}

// Fields of a CSV line, commas inside double quotes not counted.
int CsvFieldCount(const QByteArray& line)
{
    // A line without commas is one field, so the count starts at 1. A doubled quote inside a
    // quoted field flips the flag twice and changes nothing: 1,"a,b",2 gives 3.
    int fields = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
    }
    return fields;
}

// The ASSERT leaves this helper alone and not the calling test, which goes on with the failure
// recorded. The file is closed, and its bytes written out, when the QFile goes out of scope.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QList<QByteArray> DataLines(const QString& path)
{
    // Splits at the line feed alone, so the carriage return stays on each line and the expected
    // texts end in \r. The final line feed leaves an empty last piece, which is dropped so that
    // the sizes count real lines.
    QList<QByteArray> lines = ReadAll(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The last member is true here and false for kTemp, and the monthly tests show its effect: rain is
// summed over the month, while temperature is averaged.
const TBatchOutputInfo kRain{1050, QStringLiteral("Rainfall"), QStringLiteral("Rainfall"),
                             QStringLiteral("mm"), true};
const TBatchOutputInfo kTemp{1052, QStringLiteral("MaxTemp"), QStringLiteral("Maximum Temperature"),
                             QStringLiteral("oC"), false};

} // namespace

TEST(BatchColumnStore, DailyRangeOfTwoOverlappingSimulations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchRunSetup setup;
    setup.outputFolder = dir.path();
    // With this format each output has a store of its own, reached by its position in the outputs,
    // and its rows are days.
    setup.format.SetFormatIndex(9);
    setup.outputs = {kRain};
    setup.simulations = {Simulation(0, EncodeDate(1990, 1, 1), EncodeDate(1999, 12, 31)),
                         Simulation(1, EncodeDate(1995, 1, 1), EncodeDate(2004, 12, 31))};
    // Needs the simulations and has to run before the stores are made, since their row count comes
    // from the joined range: 1 January 1990 to 31 December 2004 is 15 * 365 days plus 4 leap days,
    // 5479 rows.
    setup.ComputeDateRange();
    TFileStreamManager stores(setup);
    ASSERT_EQ(stores.GetRowCount(), 5479);
    TBatchBinaryFileStreamObject* store = stores.GetStore(0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetColumnCount(), 2);
    EXPECT_TRUE(QFile::exists(store->GetTempFileName()));
    // The temporary file has its full size before any value arrives: 5479 rows of 2 columns at 8
    // bytes each, 87664 bytes.
    EXPECT_EQ(QFileInfo(store->GetTempFileName()).size(), 5479 * 2 * 8);

    // The value is the id plus one, so that the first simulation can be told from the zeros of
    // cells not written. The fraction of the day is dropped: 0.9999 still lands on the row of its
    // own day.
    for (const TBatchSimulationInfo& s : setup.simulations)
        for (TDateTime d = s.startDate; d <= s.endDate; d += 1)
            ASSERT_TRUE(stores.StoreValue(1050, 0, s.id + 1, d + 0.9999, s.id));
    EXPECT_EQ(store->GetValue(0, 0), 1);
    EXPECT_EQ(store->GetValue(0, 1), 0); // before 1995
    // 1 January 2000 is row 3652, the first one after the end of simulation 0. Its column stays 0
    // there although simulation 1 is still running.
    EXPECT_EQ(store->GetValue(BatchRowIndex(setup.firstDate, EncodeDate(2000, 1, 1), 0), 0), 0); // after 1999
    EXPECT_EQ(store->GetValue(5478, 1), 2);

    ASSERT_TRUE(stores.WriteOutputFiles(FixedMoment()));
    // Writing the output files also removes the temporary file, so values have to be read from the
    // store before this point.
    EXPECT_FALSE(QFile::exists(store->GetTempFileName()));
    const QList<QByteArray> lines = DataLines(setup.OutputFilePath(0));
    // Seven heading lines come before the 5479 days, so lines[7] is the first day.
    ASSERT_EQ(lines.size(), 7 + 5479);
    EXPECT_EQ(lines[7], "01/01/1990,          1,          0\r");
    EXPECT_EQ(lines.last(), "31/12/2004,          0,          2\r");
}

TEST(BatchColumnStore, BlocksOfTheCombinedStoreAndWritesOutsideThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchRunSetup setup;
    setup.outputFolder = dir.path();
    // This format puts all outputs into one store, fetched with -1. Its rows are years: 2000 and
    // 2001 give two.
    setup.format.SetFormatIndex(20);
    const TBatchOutputInfo layer{2001, QStringLiteral("SoilWater"), QStringLiteral("Soil Water"),
                                 QStringLiteral("mm")};
    const TBatchOutputInfo crop{4003, QStringLiteral("CropCover"), QStringLiteral("Crop Cover"),
                                QStringLiteral("%")};
    setup.outputs = {kRain, layer, kTemp, crop};
    // The ids 4 and 7 differ from the positions 0 and 1, so a store that mixed up the two would
    // fail here.
    TBatchSimulationInfo a = Simulation(4, EncodeDate(2000, 1, 1), EncodeDate(2001, 12, 31), 4);
    a.vegetationOptions = {QStringLiteral("Wheat"), QStringLiteral("Barley"), QStringLiteral("Oats")};
    TBatchSimulationInfo b = Simulation(7, EncodeDate(2000, 6, 1), EncodeDate(2000, 6, 30), 4);
    setup.simulations = {a, b};
    setup.ComputeDateRange();
    TFileStreamManager stores(setup);
    TBatchBinaryFileStreamObject* store = stores.GetStore(-1);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetCaption(), QStringLiteral("All Files"));
    // The columns run by simulation and then by output. Rain and temperature take one each, the
    // layered output one per layer and the crop output one per vegetation option: 9 for the first
    // simulation and 7 for the second.
    EXPECT_EQ(store->GetColumnCount(), (1 + 4 + 1 + 3) + (1 + 4 + 1 + 1));
    TBatchColumnInfo info;
    ASSERT_TRUE(store->GetColumnInfo(2001, 7, info));
    // The second simulation starts at column 9 with its rain, so its four soil water layers take
    // 10 to 13.
    EXPECT_EQ(info.firstColumn, 10);
    EXPECT_EQ(info.columnCount, 4);
    ASSERT_TRUE(store->GetColumnInfo(4003, 4, info));
    // In the first simulation rain takes column 0, the layers 1 to 4 and temperature 5, which
    // leaves 6 to 8 for the three crops.
    EXPECT_EQ(info.firstColumn, 6);
    EXPECT_EQ(info.columnCount, 3);
    EXPECT_EQ(store->GetRowCount(), 2);

    // Items past a block (an in-crop output offered once per crop has one
    // column), rows past the matrix and unknown blocks write nothing.
    EXPECT_TRUE(store->SetValue(0, 1052, 5.0, 0, 4));
    // Item 1 would fall on column 6, the first crop column of the same simulation. The check of
    // that column below shows that the refused value did not spill into its neighbour.
    EXPECT_FALSE(store->SetValue(0, 1052, 6.0, 1, 4));
    EXPECT_FALSE(store->SetValue(2, 1052, 6.0, 0, 4));
    EXPECT_FALSE(store->SetValue(-1, 1052, 6.0, 0, 4));
    EXPECT_FALSE(store->SetValue(0, 1052, 6.0, 0, 99));
    EXPECT_FALSE(store->SetValue(0, 9999, 6.0, 0, 4));
    // Layer item 3 of simulation 7 is column 10 + 3 = 13. The write succeeds, but the cell holds
    // kMissing in place of the NaN.
    EXPECT_TRUE(store->SetValue(1, 2001, std::nan(""), 3, 7));
    EXPECT_EQ(store->GetValue(0, 5), 5.0);
    EXPECT_EQ(store->GetValue(0, 6), 0.0);
    EXPECT_EQ(store->GetValue(1, 13), kMissing); // no NaN reaches a file
    // The day after the joined range ends; the manager refuses it just as the store refuses a row
    // outside the matrix.
    EXPECT_FALSE(stores.StoreValue(1050, 0, 1.0, EncodeDate(2002, 1, 1), 4));
}

TEST(BatchColumnStore, ConcurrentWritersLoseNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchRunSetup setup;
    setup.outputFolder = dir.path();
    setup.format.SetFormatIndex(18);
    setup.outputs = {kRain, kTemp};
    const int kSims = 16;
    for (int i = 0; i < kSims; ++i)
        setup.simulations.append(Simulation(i, EncodeDate(2000, 1, 1), EncodeDate(2000, 12, 31)));
    setup.ComputeDateRange();
    TFileStreamManager stores(setup);
    std::vector<std::thread> workers;
    // The shared counter gives each simulation to exactly one worker. Failures are counted in an
    // atomic and checked after the join, which keeps the assertions on the main thread.
    std::atomic<int> next{0}, failures{0};
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            // The counter goes up before the test, so each worker stops at the first number past
            // the last simulation. The value encodes its own cell: simulation 3, day 10 gives 3010
            // for rain and 3010.5 for temperature, so a value in the wrong place shows up.
            for (int s = next++; s < kSims; s = next++)
                for (int d = 0; d < 366; ++d)
                    for (int code : {1050, 1052})
                        if (!stores.StoreValue(code, 0, s * 1000 + d + (code == 1052 ? 0.5 : 0),
                                               setup.firstDate + d, s))
                            ++failures;
        });
    // All workers must have finished before the store is read, and before the locals they hold by
    // reference go out of scope.
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    TBatchBinaryFileStreamObject* store = stores.GetStore(-1);
    // Steps of 73 reach days 0, 73, 146, 219, 292 and 365, so the first and last rows are among
    // them. Each simulation has two columns, rain at 2 * s and temperature right after it.
    for (int s = 0; s < kSims; ++s)
        for (int d = 0; d < 366; d += 73) {
            ASSERT_EQ(store->GetValue(d, 2 * s), s * 1000 + d);
            ASSERT_EQ(store->GetValue(d, 2 * s + 1), s * 1000 + d + 0.5);
        }
}

TEST(BatchColumnStore, MonthlyValuesLandOnTheirCalendarMonth)
{
    // A run from 31 January: each month-end lands on its own month's row.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchRunSetup setup;
    setup.outputFolder = dir.path();
    setup.format.SetFormatIndex(10);
    setup.outputs = {kRain};
    setup.simulations = {Simulation(0, EncodeDate(1990, 1, 31), EncodeDate(1991, 3, 1))};
    setup.ComputeDateRange();
    TFileStreamManager stores(setup);
    // January 1990 to March 1991 touches 15 calendar months. The partial months at both ends have
    // a row of their own.
    ASSERT_EQ(stores.GetRowCount(), 15);
    // Given a store, the exporter puts its monthly values there and opens no file itself;
    // WriteOutputFiles writes them out later.
    TBatchFileExporter exporter(setup.project, kBatchPerOutput, &stores, {}, kBatchMonthly, kBatchUsr);
    exporter.AddSelectedOutput(&setup.outputs[0]);
    exporter.SetupWriters();
    // Values from here on belong to simulation 0, so this comes before the first WriteRow.
    exporter.SetCurrentSimulation(0);
    double rain = 1;
    // The exporter keeps the address and reads the variable at each WriteRow, so it must outlive
    // the loop. At 1 a day the monthly sum equals the number of days run in the month.
    exporter.AddOutput(&setup.outputs[0], &rain);
    for (TDateTime d = setup.simulations[0].startDate; d <= setup.simulations[0].endDate; d += 1)
        exporter.WriteRow(d);
    ASSERT_TRUE(stores.WriteOutputFiles(FixedMoment()));
    const QList<QByteArray> lines = DataLines(setup.OutputFilePath(0));
    ASSERT_EQ(lines.size(), 6 + 15);
    // January has a single day in the run, the 31st, so its sum is 1. It stays on its own row and
    // is not carried into February, which has its full 28.
    EXPECT_EQ(lines[6], "   01/1990,          1\r");
    EXPECT_EQ(lines[7], "   02/1990,         28\r");
    EXPECT_EQ(lines[17], "   12/1990,         31\r");
    EXPECT_EQ(lines[18], "   01/1991,         31\r");
    EXPECT_EQ(lines[19], "   02/1991,         28\r");
    EXPECT_EQ(lines[20], "   03/1991,          0\r"); // ends inside March: no value
}

TEST(BatchFileExporter, MonthlySumsAndMeansFromAPartialFirstMonth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchFileExporter exporter(FixtureProject(), kBatchPerSimulation, nullptr, {}, kBatchMonthly, kBatchTxt);
    // A fixed clock, so that the output does not depend on the time of the test run.
    exporter.SetClock(&FixedMoment);
    const TBatchOutputInfo notOffered{1002, QStringLiteral("Runoff"), QStringLiteral("Runoff"),
                                      QStringLiteral("mm")};
    const TBatchOutputInfo notSelected{1009, QStringLiteral("Drainage"), QStringLiteral("Deep-Drainage"),
                                       QStringLiteral("mm")};
    exporter.AddSelectedOutput(&kRain);
    exporter.AddSelectedOutput(&kTemp);
    // A column needs both calls: this output is selected but never offered, and drainage is
    // offered but not selected. Neither counts, which leaves two columns.
    exporter.AddSelectedOutput(&notOffered);
    double rain = 0, temp = 0, drainage = 0;
    exporter.SetupWriters();
    exporter.AddOutput(&kRain, &rain);
    exporter.AddOutput(&notSelected, &drainage);
    exporter.AddOutput(&kTemp, &temp);
    ASSERT_EQ(exporter.GetColumnCount(), 2);
    ASSERT_TRUE(exporter.OpenSimulationFile(QStringLiteral("1. X"), dir.path(), QStringLiteral("none"),
                                            QStringLiteral("sim")));
    const TDateTime start = EncodeDate(1990, 3, 15);
    const TDateTime end = EncodeDate(1990, 6, 20);
    // The variables are set before WriteRow, which reads them through the pointers given to
    // AddOutput. The time of day in d + 0.99 must not push the last day of a month into the next.
    for (TDateTime d = start; d <= end; d += 1) {
        int y, m, day;
        DecodeDate(d, y, m, day);
        rain = 2;
        temp = day; // mean of the days of the month
        exporter.WriteRow(d + 0.99);
    }
    exporter.CloseSimulationFile();
    const QList<QByteArray> lines = DataLines(dir.path() + QStringLiteral("/sim (MONTHLY).txt"));
    // Eight heading lines and three months. June stops on the 20th and gets no row, while March
    // starts late but reaches its last day and gets one.
    ASSERT_EQ(lines.size(), 8 + 3);
    EXPECT_EQ(lines[7], "Date , Rainfall mm, Maximum Temperature oC\r");
    // Rain is 17 * 2 = 34, and the mean of the days 15 to 31 is 23. Dividing by all 31 days of
    // March would give a lower mean.
    EXPECT_EQ(lines[8], "1990-03, 34, 23\r"); // 17 days from the 15th
    EXPECT_EQ(lines[9], "1990-04, 60, 15.5\r");
    EXPECT_EQ(lines[10], "1990-05, 62, 16\r");
}

// One exporter writes a worker's simulations one after another, in any
// order of their dates: each month ends on its own last day.
TEST(BatchFileExporter, MonthEndsFollowEachSimulationsOwnDates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchFileExporter exporter(FixtureProject(), kBatchPerSimulation, nullptr, {}, kBatchMonthly, kBatchTxt);
    exporter.SetClock(&FixedMoment);
    exporter.AddSelectedOutput(&kRain);
    double rain = 2;
    struct TCase
    {
        const char* stem;
        TDateTime start, end;
        QByteArray row; // the one month that ends within the run
    };
    // The second case lies before the first, so the exporter cannot count on dates that go
    // forward. At 2 a day the rows come from 10 days to 29 February, 9 days to 28 February and 7
    // days to 31 December.
    const TCase cases[] = {
        {"leap", EncodeDate(1992, 2, 20), EncodeDate(1992, 3, 5), "1992-02, 20\r"},
        {"earlier", EncodeDate(1991, 2, 20), EncodeDate(1991, 3, 5), "1991-02, 18\r"},
        {"later", EncodeDate(1995, 12, 25), EncodeDate(1996, 1, 3), "1995-12, 14\r"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stem);
        // Fresh columns for each simulation, as a batch worker binds them.
        exporter.ClearColumns();
        // The selection was made once before the loop and outlives ClearColumns; the writers and
        // the bound variable are renewed for each file. The few days left over after the month end
        // must not leak either: 5 March days would turn the 18 of the next case into 28.
        exporter.SetupWriters();
        exporter.AddOutput(&kRain, &rain);
        ASSERT_TRUE(exporter.OpenSimulationFile(QStringLiteral("1. X"), dir.path(), QStringLiteral("none"),
                                                QString::fromLatin1(c.stem)));
        for (TDateTime d = c.start; d <= c.end; d += 1)
            exporter.WriteRow(d + 0.99);
        exporter.CloseSimulationFile();
        const QList<QByteArray> lines = DataLines(
            dir.path() + QLatin1Char('/') + QString::fromLatin1(c.stem) + QStringLiteral(" (MONTHLY).txt"));
        ASSERT_EQ(lines.size(), 8 + 1);
        EXPECT_EQ(lines[8], c.row);
    }
}

TEST(BatchFileExporter, NoColumnsGivesDatesOnlyAndFailedOpenWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBatchFileExporter exporter(FixtureProject(), kBatchPerSimulation, nullptr, {}, kBatchDaily, kBatchUsr);
    exporter.SetupWriters();
    ASSERT_TRUE(
        exporter.OpenSimulationFile(QStringLiteral("1. X"), dir.path(), QString(), QStringLiteral("s")));
    exporter.WriteRow(EncodeDate(1990, 1, 1));
    exporter.WriteRow(EncodeDate(1990, 1, 2));
    exporter.CloseSimulationFile();
    const QList<QByteArray> lines = DataLines(dir.path() + QStringLiteral("/s (DAILY).usr"));
    // Seven lines of heading, the column line and two days. Without outputs the column line is
    // just "Date " with its trailing space.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], "Date \r");
    EXPECT_EQ(lines[8], "01/01/1990\r");

    // A folder that does not exist: no file, the days pass without one.
    EXPECT_FALSE(exporter.OpenSimulationFile(QStringLiteral("1. X"), dir.path() + QStringLiteral("/missing"),
                                             QString(), QStringLiteral("s")));
    // After a failed open a worker can go on through its days: the call does nothing visible and
    // leaves no file open.
    exporter.WriteRow(EncodeDate(1990, 1, 3));
    EXPECT_FALSE(exporter.IsSimulationFileOpen());
    // Other layouts never open a simulation file.
    TBatchFileExporter perOutput(FixtureProject(), kBatchPerOutput, nullptr, {}, kBatchDaily, kBatchUsr);
    EXPECT_FALSE(
        perOutput.OpenSimulationFile(QStringLiteral("1. X"), dir.path(), QString(), QStringLiteral("t")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/t (DAILY).usr")));
}

TEST(BatchSummaryFile, RowsInCompletionOrderPublishedWholeAndQuoted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QVector<TBatchSimulationInfo> sims = FixtureSimulations();
    // A name with double quotes in it, to show how they are escaped in the row of this simulation.
    sims[0].vegetationFileNames = {QStringLiteral("say \"hi\".crp")};
    const QString path = dir.path() + QStringLiteral("/Run_BatchSummary.csv");
    WriteAll(path, "the previous run's summary\r\n");
    // The second argument is the number of rows expected. It decides when the file is finished, as
    // the test makes no call to close it.
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Run"), 3, dir.path());
    ASSERT_TRUE(summary->Open());
    EXPECT_EQ(summary->GetFileName(), path);
    EXPECT_EQ(TBatchSummaryFile::HeaderLine().split(QLatin1Char(',')).size(), 82);

    TBatchSummaryRecord r;
    r.years = 10;
    r.values[21] = 12.5f;
    // The second simulation is written first. Row numbers follow the order of the calls, so it
    // becomes row 1 and the first simulation row 2.
    ASSERT_TRUE(summary->WriteRow(sims[1], r));
    ASSERT_TRUE(summary->WriteRow(sims[0], r));
    EXPECT_TRUE(summary->IsOpen());
    // Until the last row the previous summary stays whole.
    EXPECT_EQ(DataLines(path), QList<QByteArray>{"the previous run's summary\r"});
    ASSERT_TRUE(summary->WriteRow(sims[1], r));
    EXPECT_FALSE(summary->IsOpen()); // the third expected row finishes it
    // A row beyond the expected three is refused and does not change the finished file. By then
    // the partial file is gone and the whole summary stands under the final name.
    EXPECT_FALSE(summary->WriteRow(sims[1], r));
    EXPECT_FALSE(QFile::exists(TBatchResultFile::PartialPath(path)));
    const QList<QByteArray> lines = DataLines(path);
    ASSERT_EQ(lines.size(), 4);
    // The name holds commas, so it is quoted and still counts as one field of the 82.
    EXPECT_TRUE(lines[1].startsWith("1,\"3__bell_flat,_sand,_wheat\", 10, 0, 0")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(", 12.5%, 0%, 0%, wheat.crp, 0,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(", None, 0, 0, 0, 0, 0, 0, 0%, 0, 0, None,"));
    EXPECT_TRUE(lines[1].contains(", atrazine.pst, 0, 0, 0, 0%, 0, None,"));
    EXPECT_EQ(CsvFieldCount(lines[1]), 82);
    EXPECT_TRUE(lines[2].startsWith("2,\"1__ash_creek"));
    // Each quote inside the name is doubled and the whole name quoted: say "hi".crp becomes "say
    // ""hi"".crp".
    EXPECT_TRUE(lines[2].contains("%,\"say \"\"hi\"\".crp\", 0,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("3,"));

    // A plain name follows the comma and a space. A name with a comma or a leading space is
    // quoted, and then the space is left out, so that the quote directly follows the comma and
    // opens the field.
    EXPECT_EQ(BatchCsvFileNameField(QStringLiteral("a.crp")), QStringLiteral(", a.crp"));
    EXPECT_EQ(BatchCsvFileNameField(QStringLiteral("a,b.crp")), QStringLiteral(",\"a,b.crp\""));
    EXPECT_EQ(BatchCsvFileNameField(QStringLiteral(" a.crp")), QStringLiteral(",\" a.crp\""));
}

TEST(BatchSummaryFile, ConcurrentRowsStayWholeAndNumbered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int kThreads = 8, kRows = 40;
    // 8 threads of 40 rows make exactly the 320 rows expected, so the last writer, whichever it
    // is, finishes the file.
    auto summary = MakeSmart<TBatchSummaryFile>(QStringLiteral("Many"), kThreads * kRows, dir.path());
    ASSERT_TRUE(summary->Open());
    const QVector<TBatchSimulationInfo> sims = FixtureSimulations();
    // Each worker holds its own share, made before the workers start.
    std::vector<SmartPointer<TBatchSummaryFile>> shares(kThreads, summary);
    std::vector<std::thread> threads;
    // The thread number is captured by value, as the loop changes it while the workers run. The
    // even and odd workers write different simulations, so the lines differ in length and content.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            TBatchSummaryRecord r;
            r.years = t;
            for (int i = 0; i < kRows; ++i)
                shares[t]->WriteRow(sims[t % 2], r);
        });
    for (auto& t : threads)
        t.join();
    // The shares go, but summary still holds the object, so its count and file name can be read.
    shares.clear();
    EXPECT_EQ(summary->GetRowsWritten(), kThreads * kRows);
    const QList<QByteArray> lines = DataLines(summary->GetFileName());
    ASSERT_EQ(lines.size(), 1 + kThreads * kRows);
    std::set<int> ids;
    for (int i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].endsWith('\r'));
        // Two rows mixed into one another would show a wrong number of fields, or a line without
        // its carriage return.
        ASSERT_EQ(CsvFieldCount(lines[i]), 82);
        ids.insert(lines[i].left(lines[i].indexOf(',')).toInt());
    }
    // 320 different numbers with 1 as the lowest and 320 as the highest mean that each number was
    // given exactly once, with no gap.
    EXPECT_EQ(ids.size(), size_t(kThreads * kRows));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), kThreads * kRows);
}

TEST(BatchSummaryFile, UncreatableFileWritesNothing)
{
    // The folder does not exist, so Open fails. Writing afterwards returns false and leaves the
    // count at 0, though one row was expected.
    TBatchSummaryFile summary(QStringLiteral("Run"), 1, QStringLiteral("/nonexistent-folder/x"));
    EXPECT_FALSE(summary.Open());
    EXPECT_FALSE(summary.WriteRow(FixtureSimulations()[0], TBatchSummaryRecord{}));
    EXPECT_EQ(summary.GetRowsWritten(), 0);
}
