// The bundled example project run as a user runs it: its batch writes a
// yearly file per simulation and a summary whose water balance adds up.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "app/TempFolder.h"
#include <gtest/gtest.h>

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

TEST(ExampleProject, BatchWritesYearlyFilesAndABalancedSummary)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString project =
        QDir::cleanPath(QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk"));
    ASSERT_TRUE(QFile::exists(project)) << project.toStdString();

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b0"), QStringLiteral("-p") + project});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 1) << out.toStdString()
                                     << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();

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

} // namespace
