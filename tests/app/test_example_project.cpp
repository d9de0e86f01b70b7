// The bundled example project run as a user runs it: its batch writes a
// yearly file per simulation and a summary whose water balance adds up.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "app/TempFolder.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Splits one CSV row; quoted fields may hold commas.
QStringList SplitCsvRow(const QString& row)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (QChar c : row) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            fields.append(field.trimmed());
            field.clear();
        } else
            field += c;
    }
    fields.append(field.trimmed());
    return fields;
}

// Runs the example's batch configuration `configuration` from the command
// line on a copy of the example in `folder`, whose results go to "results"
// beside the copy's project file; a completed batch ends with exit code 1.
void RunExampleBatch(const QString& folder, int configuration)
{
    const QString project = CopyExampleProject(folder);
    ASSERT_TRUE(QFile::exists(project)) << project.toStdString();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QY_APP_PATH),
                  {QStringLiteral("-b%1").arg(configuration), QStringLiteral("-p") + project});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 1) << out.toStdString()
                                     << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
}

// The rows of the summary file `name` in `folder`, each split into fields.
std::vector<QStringList> ReadSummaryRows(const QDir& folder, const QString& name)
{
    QFile summary(folder.filePath(name));
    if (!summary.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<QStringList> rows;
    const QStringList lines = QString::fromUtf8(summary.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(1))
        rows.push_back(SplitCsvRow(line));
    return rows;
}

TEST(ExampleProject, BatchWritesYearlyFilesAndABalancedSummary)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(RunExampleBatch(dir.path(), 0));

    const QDir results(dir.filePath(QStringLiteral("results")));
    const QStringList yearly = results.entryList({QStringLiteral("*(YEARLY).txt")}, QDir::Files);
    EXPECT_EQ(yearly.size(), 4) << yearly.join(QLatin1Char(';')).toStdString();
    for (const QString& name : yearly) {
        QFile f(results.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int rows = 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && QChar::fromLatin1(line.at(0)).isDigit())
                ++rows;
        EXPECT_EQ(rows, 30) << name.toStdString(); // 1985-2014
        f.seek(0);
        EXPECT_TRUE(f.readAll().contains("#Project Name: Champion wheat and maize on a clay and a loam"))
            << name.toStdString();
    }

    const QStringList summaries = results.entryList({QStringLiteral("*_BatchSummary.csv")}, QDir::Files);
    ASSERT_EQ(summaries.size(), 1);
    QFile summary(results.filePath(summaries.first()));
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines =
        QString::fromUtf8(summary.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5); // header and one row per simulation
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = SplitCsvRow(lines[i]);
        ASSERT_GT(f.size(), 12) << lines[i].toStdString();
        const double years = f[2].toDouble(), rain = f[3].toDouble(), irrigation = f[4].toDouble(),
                     runoff = f[5].toDouble(), soilEvap = f[6].toDouble(), transpiration = f[7].toDouble(),
                     drainage = f[8].toDouble();
        EXPECT_EQ(years, 30);
        // About 430 mm of rain a year at this dry site, all of it accounted for.
        EXPECT_NEAR(rain, 430, 15) << i;
        EXPECT_EQ(irrigation, 0);
        for (double v : {runoff, soilEvap, transpiration, drainage})
            EXPECT_GE(v, 0) << i;
        EXPECT_GT(transpiration, 50) << i;
        // What leaves the soil matches the rain within the change of the soil
        // water store spread over the years (a few hundred mm at most).
        EXPECT_NEAR(runoff + soilEvap + transpiration + drainage, rain + irrigation, 300.0 / years) << i;
    }
}

// The full-model configuration as a user runs it: every submodel leaves its
// mark in the summary, and every crop that was harvested has a yield.
TEST(ExampleProject, FullModelBatchSummaryShowsEverySubmodel)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(RunExampleBatch(dir.path(), 1));
    const QDir results(dir.filePath(QStringLiteral("results")));
    EXPECT_EQ(results.entryList({QStringLiteral("*(YEARLY).txt")}, QDir::Files).size(), 4);
    const std::vector<QStringList> rows = ReadSummaryRows(results, QStringLiteral("Full model_BatchSummary.csv"));
    ASSERT_EQ(rows.size(), 4u);
    // Columns: 1 the simulation, 2 years, 3 rain, 4 irrigation, 9 to 12 the
    // four shares, 27 to 29 crop 1 planted, harvested and killed, 30 and 31
    // its yield per year and per harvest, 56 and 57 pesticide 1's file and
    // amount applied; the phosphorus exports end the row.
    bool irrigated = false, sprayed = false;
    int harvestedCrops = 0;
    for (const QStringList& f : rows) {
        ASSERT_GT(f.size(), 60) << f.join(',').toStdString();
        SCOPED_TRACE(f[1].toStdString());
        EXPECT_EQ(f[2].toDouble(), 30);
        irrigated = irrigated || f[4].toDouble() > 0;
        double shares = 0;
        for (int c = 9; c <= 12; ++c)
            shares += QString(f[c]).remove(QLatin1Char('%')).toDouble();
        // The change of the soil's water over 30 years and the lateral flow
        // take the rest (a test of the project closes the balance exactly).
        EXPECT_NEAR(shares, 100, 5);
        if (f[28].toInt() > 0) {
            ++harvestedCrops;
            EXPECT_GT(f[30].toDouble(), 0);
            EXPECT_GT(f[31].toDouble(), 0);
            EXPECT_GT(f[27].toInt(), 0);
        }
        EXPECT_EQ(f[29].toInt(), 0) << "no crop dies";
        if (f[56] == QLatin1String("Atrazine.pest")) {
            sprayed = true;
            EXPECT_GT(f[57].toDouble(), 0);
        }
        EXPECT_NE(f[f.size() - 3].toDouble(), -32768) << "the phosphorus summary";
        // The sediment event mean concentrations: after the delivery ratio
        // the average concentration in runoff (column 21), before it that
        // over the loam's delivery ratio of 0.1.
        ASSERT_EQ(f.size(), 82);
        const double concentration = f[21].toDouble();
        EXPECT_GT(concentration, 0);
        EXPECT_EQ(f[81], f[21]);
        EXPECT_NEAR(f[80].toDouble(), concentration / 0.1, 1e-4 * concentration / 0.1);
    }
    EXPECT_TRUE(irrigated);
    EXPECT_TRUE(sprayed);
    EXPECT_EQ(harvestedCrops, 3) << "wheat, maize and the pasture";
}

} // namespace

namespace {

// The lines of a summary file: the header, then each row without its running
// number (rows come in the order the simulations finish), sorted.
QList<QByteArray> SummaryLinesInAnyOrder(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.isEmpty())
        return {};
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i] = lines[i].mid(lines[i].indexOf(',') + 1);
    std::sort(lines.begin() + 1, lines.end());
    return lines;
}

} // namespace

// The example's two batch summaries, byte for byte but for the order of the
// rows, against the stored files.
TEST(ExampleProject, BatchSummariesMatchTheStoredFiles)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    for (int configuration : {0, 1})
        ASSERT_NO_FATAL_FAILURE(RunExampleBatch(dir.path(), configuration));
    const QDir results(dir.filePath(QStringLiteral("results")));
    for (const char* name : {"Yearly water balance_BatchSummary.csv", "Full model_BatchSummary.csv"}) {
        SCOPED_TRACE(name);
        const QList<QByteArray> got = SummaryLinesInAnyOrder(results.filePath(QLatin1String(name)));
        const QList<QByteArray> want =
            SummaryLinesInAnyOrder(QStringLiteral(QY_TEST_DATA "/batch/example/") + QLatin1String(name));
        ASSERT_GT(want.size(), 4);
        EXPECT_EQ(got, want);
    }
}
