// File names, name pieces, location lists, column names, date labels and
// number forms of the batch output files.

#include "BatchFixture.h"

#include "core/Tools.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

using namespace qy;
using namespace batchtest;

namespace {

// Checks the text that ends up in batch output: file paths, column names, header lines, dates and
// numbers. Most tests take a TBatchRunSetup, from the fixture or filled by hand, change its format
// index and ask it for paths or names, so one set of simulations and outputs is seen through
// several layouts. The setup's fields are read at each call, which is why a test can alter a
// station name or clear a company name and ask again. This helper makes simulations that differ
// only in id and station, enough for the location list.
QVector<TBatchSimulationInfo> AtStations(const QStringList& stations)
{
    QVector<TBatchSimulationInfo> sims;
    for (int i = 0; i < stations.size(); ++i) {
        TBatchSimulationInfo s;
        s.id = i;
        s.stationName = stations[i];
        sims.append(s);
    }
    return sims;
}

} // namespace

TEST(BatchNames, LocationList)
{
    struct Case
    {
        QStringList stations;
        const char* expected;
    };
    // A name already contained in the text of earlier ones is dropped, so the order matters: "Ash
    // Creek" vanishes after "Ash Creek North" but not before it. Five names are written out and
    // the rest counted, so eight stations give "and 3 other locations". Repeats and empty names
    // add nothing.
    const Case cases[] = {
        {{"Ash Creek North", "Ash Creek"}, "Ash Creek North"},
        {{"Ash Creek", "Ash Creek North"}, "Ash Creek, Ash Creek North"},
        {{"A1", "B2", "A1", "C3", "D4", "B2", "E5"}, "A1, B2, C3, D4, E5"},
        {{"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H8"}, "A1, B2, C3, D4, E5 and 3 other locations"},
        {{"", "A1"}, "A1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchLocationList(AtStations(c.stations)), QString::fromLatin1(c.expected))
            << c.stations.join(QLatin1Char(',')).toStdString();

    TBatchRunSetup setup;
    setup.outputFolder = QStringLiteral("out");
    // Index 18 is family 6, step 0: the combined daily file, whose name starts with the location
    // list.
    setup.format.SetFormatIndex(18);
    setup.simulations = AtStations({"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H8"});
    EXPECT_EQ(setup.CombinedFilePath(),
              QStringLiteral("out/A1, B2, C3, D4, E5 and 3 other locations COMBINED (DAILY).usr"));
}

TEST(BatchNames, FileNamesOfEveryLayout)
{
    // Backslashes and a trailing separator in the folder must come out as single forward slashes
    // in the paths.
    TBatchRunSetup setup = FixtureSetup(0, QStringLiteral("C:\\Runs\\Out\\"));
    const TBatchSimulationInfo& a = setup.simulations[0];
    // Index 0 has short names, so the file is numbered. Index 7 below has long names and uses the
    // simulation's descriptive stem instead.
    EXPECT_EQ(setup.SimulationFilePath(a), QStringLiteral("C:/Runs/Out/simulation 1 (DAILY).usr"));
    setup.format.SetFormatIndex(7);
    EXPECT_EQ(setup.SimulationFilePath(a),
              QStringLiteral("C:/Runs/Out/1__ash_creek,_clay_loam,_wheat,_sorghum (MONTHLY).txt"));
    setup.format.SetFormatIndex(11);
    EXPECT_EQ(setup.OutputFilePath(0), QStringLiteral("C:/Runs/Out/Rainfall (YEARLY).usr"));
    // Of the per-output families, .csv puts the location list before the caption, while .usr at
    // index 11 uses the caption alone.
    setup.format.SetFormatIndex(12);
    EXPECT_EQ(setup.OutputFilePath(0),
              QStringLiteral("C:/Runs/Out/Ash Creek, Bell Flat -Rainfall (DAILY).csv"));
    setup.format.SetFormatIndex(20);
    EXPECT_EQ(setup.CombinedFilePath(),
              QStringLiteral("C:/Runs/Out/Ash Creek, Bell Flat COMBINED (YEARLY).usr"));
    // The summary is named after the configuration and carries no time step suffix.
    EXPECT_EQ(setup.SummaryFilePath(), QStringLiteral("C:/Runs/Out/Golden run_BatchSummary.csv"));

    EXPECT_EQ(BatchSuffix(kBatchMonthly, kBatchCsv), QStringLiteral(" (MONTHLY).csv"));
    EXPECT_EQ(BatchCommentPrefix(kBatchUsr), QStringLiteral("\\\\"));
    EXPECT_EQ(BatchCommentPrefix(kBatchTxt), QStringLiteral("#"));
}

TEST(BatchNames, NamesFromUsersStayInsideTheOutputFolder)
{
    // Parent folders, both kinds of separator, drive and root prefixes, reserved characters, a
    // control character and names with nothing usable in them.
    const QStringList hostile = {"..",
                                 "../../etc/passwd",
                                 "..\\..\\Windows\\x",
                                 "a/b\\c:d*e?f\"g<h>i|j",
                                 "C:\\temp",
                                 "/abs/path",
                                 "ok name",
                                 "",
                                 "...",
                                 "tab\there"};
    for (const QString& name : hostile) {
        // The loop checks properties and not exact results, so the replacement characters may
        // change as long as the name is not empty and cannot leave its folder.
        const QString safe = SafeFileNameComponent(name);
        EXPECT_FALSE(safe.isEmpty()) << name.toStdString();
        EXPECT_FALSE(safe.contains(QLatin1Char('/'))) << name.toStdString();
        EXPECT_FALSE(safe.contains(QLatin1Char('\\'))) << name.toStdString();
        EXPECT_FALSE(safe.contains(QLatin1String(".."))) << name.toStdString();
        EXPECT_NE(safe, QStringLiteral(".")) << name.toStdString();
    }
    // Spaces, brackets and commas must survive, because location lists and captions rely on them.
    EXPECT_EQ(SafeFileNameComponent(QStringLiteral("ok name (x), y")), QStringLiteral("ok name (x), y"));

    // Station names, configuration names and stems from a project file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Resolved once here, since a temporary folder may be reached through a symbolic link and the
    // checks below compare paths as text.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // Index 12 puts the location list in the output file's name and has long names on, so the
    // station name and the stem changed below both reach a path. The configuration name reaches
    // the summary's path.
    TBatchRunSetup setup = FixtureSetup(12, folder);
    setup.simulations[0].stationName = QStringLiteral("../../../tmp/evil");
    setup.simulations[0].longFileStem = QStringLiteral("..\\..\\x");
    setup.configurationName = QStringLiteral("../../cfg");
    QStringList paths = {setup.OutputFilePath(0), setup.SummaryFilePath(),
                         setup.SimulationFilePath(setup.simulations[0])};
    setup.format.SetFormatIndex(18);
    paths << setup.CombinedFilePath();
    for (const QString& p : paths) {
        // The parent must be the output folder itself; a subfolder inside it would fail too.
        EXPECT_EQ(QFileInfo(p).absolutePath(), folder) << p.toStdString();
        EXPECT_TRUE(p.startsWith(folder + QLatin1Char('/'))) << p.toStdString();
    }
}

TEST(BatchNames, OutputsSharingACaptionGetDistinctFiles)
{
    TBatchRunSetup setup;
    setup.outputFolder = QStringLiteral("out");
    setup.format.SetFormatIndex(9);
    // The first two share a caption but differ in unit. The last three share a unit as well, and
    // their captions differ only in case, which would be one file on a file system that ignores
    // case.
    setup.outputs = {
        {6704, "Solute_Load_Layer_mg_per_L", "Layer Solute (Conc)", "mg/L_soil_water", false},
        {6705, "Solute_Load_Layer_mg_per_kg", "Layer Solute (Conc)", "mg/kg_soil", false},
        {9001, "A", "Twin", "mm", false},
        {9002, "B", "twin", "mm", false},
        {9003, "C", "TWIN", "mm", false},
    };
    // The first output keeps the plain caption. A later one that clashes adds its unit, with the
    // slash made an underscore, and if that is also taken it adds its code: "TWIN (mm)" would
    // clash with "twin (mm)", so the fifth becomes "TWIN (9003)".
    EXPECT_EQ(setup.OutputFilePath(0), QStringLiteral("out/Layer Solute (Conc) (DAILY).usr"));
    EXPECT_EQ(setup.OutputFilePath(1), QStringLiteral("out/Layer Solute (Conc) (mg_kg_soil) (DAILY).usr"));
    EXPECT_EQ(setup.OutputFilePath(2), QStringLiteral("out/Twin (DAILY).usr"));
    EXPECT_EQ(setup.OutputFilePath(3), QStringLiteral("out/twin (mm) (DAILY).usr"));
    EXPECT_EQ(setup.OutputFilePath(4), QStringLiteral("out/TWIN (9003) (DAILY).usr"));

    // The stores of the run write two files, not one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    setup.outputFolder = dir.path();
    setup.outputs.resize(2);
    TBatchSimulationInfo s;
    s.layerCount = 1;
    // One day and one layer give each file a single row with a single value.
    s.startDate = s.endDate = EncodeDate(2000, 1, 1);
    setup.simulations = {s};
    // The date range comes from the simulations, so it is computed after they are set and before
    // the stores are built from the setup.
    setup.ComputeDateRange();
    TFileStreamManager stores(setup);
    EXPECT_TRUE(stores.StoreValue(6704, 0, 1.0, s.startDate, 0));
    EXPECT_TRUE(stores.StoreValue(6705, 0, 2.0, s.startDate, 0));
    ASSERT_TRUE(stores.WriteOutputFiles());
    // The two values differ, so the endings show that each output went to its own file and neither
    // overwrote the other.
    EXPECT_TRUE(ReadAll(setup.OutputFilePath(0)).endsWith("01/01/2000,          1\r\n"));
    EXPECT_TRUE(ReadAll(setup.OutputFilePath(1)).endsWith("01/01/2000,          2\r\n"));
}

TEST(BatchNames, ColumnNamesAndDefinitionColumns)
{
    TBatchRunSetup setup = FixtureSetup(12, QStringLiteral("out"));
    // A third crop pointer left unlinked between two linked ones keeps its column.
    setup.simulations[0].vegetationOptions = {QStringLiteral("Wheat"), QString(), QStringLiteral("Oats")};
    // A simulation with several crops gets one column for each, with "None" for the unlinked one.
    // With a single crop the name is left out, as for Sim3.
    EXPECT_EQ(setup.ColumnNames(3), (QStringList{"Sim1 Wheat", "Sim1 None", "Sim1 Oats", "Sim3"}));
    // Layers are numbered even when a simulation has only one, unlike crops.
    EXPECT_EQ(setup.ColumnNames(2), (QStringList{"Sim1 [Layer 1]", "Sim1 [Layer 2]", "Sim3 [Layer 1]"}));
    EXPECT_EQ(setup.ColumnNames(4), (QStringList{"Sim1", "Sim3"}));
    // An output index of -1 asks for the combined file, where all columns of one simulation come
    // before those of the next.
    const QStringList combined = setup.ColumnNames(-1);
    EXPECT_EQ(combined.mid(0, 8),
              (QStringList{"Sim1 Rainfall", "Sim1 Maximum Temperature", "Sim1 Soil Water[Layer 1]",
                           "Sim1 Soil Water[Layer 2]", "Sim1 Wheat Yield", "Sim1 None Yield",
                           "Sim1 Oats Yield", "Sim1 Runoff Curve Number"}));
    // Sim1 fills columns 0 to 7. Sim3 then has rainfall, temperature and one soil layer at 8 to
    // 10, which puts its yield at 11.
    EXPECT_EQ(combined.mid(11, 1), QStringList{"Sim3 Yield"});

    // Column numbers run on across the crops of one simulation and the next.
    const QStringList def = setup.DefinitionFileText(3, QStringLiteral("x.csv"), 5, FixedMoment());
    const QStringList cols = def.filter(QRegularExpression(QStringLiteral("^Column: ")));
    ASSERT_EQ(cols.size(), 4);
    EXPECT_TRUE(cols[0].startsWith(QStringLiteral("Column: 1 - Sim1. Ash Creek"))) << cols[0].toStdString();
    EXPECT_TRUE(cols[1].endsWith(QStringLiteral(") None")));
    EXPECT_TRUE(cols[2].endsWith(QStringLiteral(") Oats")));
    // Sim1 takes columns 1 to 3 for its three crops, the unlinked one included, so Sim3 starts at
    // 4.
    EXPECT_TRUE(cols[3].startsWith(QStringLiteral("Column: 4 - Sim3. Bell Flat")));
    EXPECT_TRUE(cols[3].endsWith(QStringLiteral("31/01/1991)"))); // one crop: no name

    // Without company name and details there are no such lines.
    setup.project.companyName.clear();
    setup.project.contactDetails.clear();
    // Both kinds of header are checked, because the definition text and the per-simulation header
    // are built by different functions.
    for (const QStringList& lines :
         {setup.DefinitionFileText(0, QStringLiteral("x.csv"), 5, FixedMoment()),
          BatchSimulationFileHeader(setup.project, kBatchUsr, "d", "s", FixedMoment(), {})}) {
        EXPECT_TRUE(lines.filter(QStringLiteral("Generated by")).isEmpty());
        EXPECT_TRUE(lines.filter(QStringLiteral("Details")).isEmpty());
    }
    // The company name stays empty, so this shows that the details line appears on its own. Index
    // 15 is a .txt format, hence the "#" prefix.
    setup.project.contactDetails = QStringLiteral("1 Main St");
    setup.format.SetFormatIndex(15);
    EXPECT_EQ(setup.ColumnFileHeader(0, FixedMoment()).filter(QStringLiteral("Details")),
              QStringList{"#Details: 1 Main St"});
    // The combined file covers many outputs, so its header names none.
    EXPECT_TRUE(setup.ColumnFileHeader(-1, FixedMoment()).filter(QStringLiteral("Output:")).isEmpty());
}

TEST(BatchNames, DateLabelsRowsAndPeriods)
{
    const TDateTime start = EncodeDate(1990, 1, 1);
    // BatchDateLabel takes a start date and a row number, while BatchRowDate takes the date
    // itself. For .txt the first writes day-month-year and the second year-month-day, so they
    // cannot stand in for each other.
    EXPECT_EQ(BatchDateLabel(kBatchUsr, kBatchDaily, start, 0), QStringLiteral("01/01/1990"));
    EXPECT_EQ(BatchDateLabel(kBatchTxt, kBatchDaily, start, 0), QStringLiteral("01-01-1990"));
    EXPECT_EQ(PadLeft(BatchDateLabel(kBatchTxt, kBatchMonthly, start, 0), 10), QStringLiteral("   01-1990"));
    // Rows step by calendar month and ignore the day: November 1990 plus 3 is February 1991.
    EXPECT_EQ(BatchDateLabel(kBatchUsr, kBatchMonthly, EncodeDate(1990, 11, 20), 3),
              QStringLiteral("02/1991"));
    EXPECT_EQ(BatchDateLabel(kBatchUsr, kBatchYearly, EncodeDate(1990, 11, 20), 2), QStringLiteral("1992"));
    // The fraction of a date is the time of day; it is cut off, as rounding would give 2 January.
    EXPECT_EQ(BatchRowDate(kBatchUsr, kBatchDaily, start + 0.99), QStringLiteral("01/01/1990"));
    EXPECT_EQ(BatchRowDate(kBatchTxt, kBatchDaily, start), QStringLiteral("1990-01-01"));
    EXPECT_EQ(BatchRowDate(kBatchTxt, kBatchMonthly, start), QStringLiteral("1990-01"));
    EXPECT_EQ(BatchRowDate(kBatchUsr, kBatchMonthly, start), QStringLiteral("01/1990"));
    EXPECT_EQ(BatchRowDate(kBatchTxt, kBatchYearly, start), QStringLiteral("1990"));

    // Rows: whole days, calendar months and years, inclusive.
    EXPECT_EQ(BatchRowCount(start, EncodeDate(2004, 12, 31), kBatchDaily), 5479);
    // Every month touched counts as a row, so 31 January to 1 March is three rows although it
    // spans only thirty days.
    EXPECT_EQ(BatchRowCount(EncodeDate(1990, 1, 31), EncodeDate(1990, 3, 1), kBatchMonthly), 3);
    EXPECT_EQ(BatchRowCount(EncodeDate(1990, 7, 1), EncodeDate(1991, 6, 30), kBatchYearly), 2);
    // An end before the start gives no rows and not a negative count.
    EXPECT_EQ(BatchRowCount(start, start - 1, kBatchDaily), 0);
    // A month-end date is placed on its own month's row, never the next.
    for (int y = 1990; y < 2000; ++y)
        for (int m = 1; m <= 12; ++m)
            ASSERT_EQ(BatchRowIndex(start, EncodeDate(y, m, DaysInMonth(y, m)) + 0.999, kBatchMonthly),
                      (y - 1990) * 12 + m - 1);

    // In a leap year February ends on the 29th, so the 28th must not close the month.
    EXPECT_TRUE(BatchPeriodEnds(kBatchMonthly, EncodeDate(1992, 2, 29)));
    EXPECT_FALSE(BatchPeriodEnds(kBatchMonthly, EncodeDate(1992, 2, 28)));
    EXPECT_TRUE(BatchPeriodEnds(kBatchYearly, EncodeDate(1992, 12, 31) + 0.5));
    // The end of a month that is not December does not end the year.
    EXPECT_FALSE(BatchPeriodEnds(kBatchYearly, EncodeDate(1992, 11, 30)));
}

TEST(BatchNames, NumbersAndMomentsIgnoreTheLocale)
{
    // German writes a decimal comma and has its own day and month names, so output that followed
    // either locale setting would differ from the texts below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // when the system has it
    struct Case
    {
        double v;
        // Six significant digits, without padding.
        const char* six;
        // Eight significant digits, right-aligned in ten characters. Longer text is not cut:
        // 1.2345678e-05 takes thirteen.
        const char* column;
    };
    // Negative zero loses its sign, and values that are not finite are written as -32768.
    const Case cases[] = {
        {2.5, "2.5", "       2.5"},
        {-32768, "-32768", "    -32768"},
        {1234567.891, "1.23457e+06", " 1234567.9"},
        {0.000012345678, "1.23457e-05", "1.2345678e-05"},
        {123456789012.0, "1.23457e+11", "1.2345679e+11"},
        {0, "0", "         0"},
        {-0.0, "0", "         0"},
        {1.0 / 3.0, "0.333333", "0.33333333"},
        {std::nan(""), "-32768", "    -32768"},
        {HUGE_VAL, "-32768", "    -32768"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatBatchValue(c.v), QString::fromLatin1(c.six)) << c.v;
        QByteArray six, col;
        AppendBatchValue(six, c.v);
        AppendBatchColumnValue(col, c.v);
        EXPECT_EQ(six.toStdString(), c.six);
        EXPECT_EQ(col.toStdString(), c.column);
    }
    // Day and hour have no leading zero, minutes and seconds do, and the names stay English.
    EXPECT_EQ(BatchMomentText(FixedMoment()), QStringLiteral("Monday, 5 Mar 2012 9:07:03"));
    EXPECT_EQ(BatchMomentText(QDateTime(QDate(2012, 12, 25), QTime(23, 59, 9))),
              QStringLiteral("Tuesday, 25 Dec 2012 23:59:09"));
    EXPECT_EQ(BatchDateLabel(kBatchUsr, kBatchDaily, EncodeDate(1990, 3, 5), 0),
              QStringLiteral("05/03/1990"));
    // Both settings belong to the whole process and would leak into later tests. The checks above
    // are EXPECTs, which carry on after a failure, so this point is still reached.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST(BatchNames, ResolveOutputs)
{
    const QVector<TBatchOutputInfo> all = FixtureOutputs();
    // Results follow the order of the request, not of the known outputs. Text that is no number,
    // an unknown code and a repeat are dropped, and a leading space is accepted, so six entries
    // give three.
    const QVector<TBatchOutputInfo> found =
        ResolveBatchOutputs({"7002", "x", "1050", "99", " 2001", "1050"}, all);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].code, 7002);
    EXPECT_EQ(found[1].code, 1050);
    EXPECT_EQ(found[2].code, 2001);
    // The group depends on the exact code and not just its thousand: 6703 is per layer, 6706 is
    // not.
    EXPECT_EQ(BatchOutputGroup(6703), TBatchOutputGroup::PerLayer);
    EXPECT_EQ(BatchOutputGroup(6706), TBatchOutputGroup::Single);
    EXPECT_EQ(BatchOutputGroup(4000), TBatchOutputGroup::PerCrop);
    EXPECT_EQ(BatchOutputGroup(5999), TBatchOutputGroup::PerPesticide);
    EXPECT_EQ(BatchOutputGroup(1003), TBatchOutputGroup::Single);
}
