// The whole batch road: a project with two simulations over two years of the
// example climate record is saved, then run by the program with no window.

#include "batch/BatchTemplates.h"
#include "project/ProjectTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "core/DataContainerTreeObject.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include "app/TempFolder.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace qy;
using namespace qy::test;

namespace {

// Saves a project of two simulations (1990-1991 and 1992-1993) over the
// climate record at `climatePath`, with a yearly batch configuration writing
// to `outFolder`.
void SaveTwoSimulationProject(const QTemporaryDir& dir, const QString& projectPath,
                              const QString& climatePath, const QString& outFolder)
{
    FakeProjectServices services(dir.path());
    TQuillabyProject project(&services);
    project.SetFileName(projectPath);
    auto* climate = dynamic_cast<TTimeSeriesDataTemplate*>(
        project.GetTemplateLibrary().AddFileToFolder(climatePath, project.GetClimateDataFolder()));
    ASSERT_NE(climate, nullptr);
    auto* soil = dynamic_cast<TSoilDataTemplate*>(
        project.GetTemplateLibrary().AddTemplateObject(project.GetSoilTemplatesFolder()));
    ASSERT_NE(soil, nullptr);
    soil->SetName(QStringLiteral("Clay Loam"));
    FillSoil(soil);
    ASSERT_TRUE(soil->SaveXMLTemplate(dir.filePath(QStringLiteral("clay.soil"))));
    auto* crop = new TLAIVegDataTemplate(&project, project.GetCropTemplatesFolder());
    ASSERT_NE(crop, nullptr);
    crop->SetName(QStringLiteral("Maize"));
    FillCrop(crop);
    ASSERT_TRUE(crop->SaveXMLTemplate(dir.filePath(QStringLiteral("maize.vege"))));
    for (int year : {1990, 1992}) {
        TSimulationObject* sim = project.GetTemplateLibrary().AddSimulationTo(project.GetSimulationsFolder());
        ASSERT_NE(sim, nullptr);
        sim->GetStationPointer()->SetDataTemplate(climate);
        sim->GetSoilPointer()->SetDataTemplate(soil);
        sim->GetVegetationOption(0)->SetDataTemplate(crop);
        sim->GetEvaporationSourceNode()->SetSelectedIndex(1);
        for (auto [node, y] :
             {std::pair{sim->GetStartYearNode(), year}, std::pair{sim->GetEndYearNode(), year + 1}}) {
            node->SetText(QString::number(y));
            sim->OnParameterChange(node);
        }
    }
    TBatchProcessObject* batch = AddBatchConfigurationFromPreset(&project, 14);
    ASSERT_NE(batch, nullptr);
    batch->SetOutputFolder(outFolder);
    batch->SetIncludeSummaryFile(true);
    QStringList ids;
    for (TSimulationObject* s : project.GetSimulationList())
        ids.append(QString::number(s->GetIndex()));
    batch->SetSimulationIds(ids);
    ASSERT_TRUE(project.SaveToFile());
}

TEST(BatchProject, RunsTheSavedProjectsConfiguration)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    const QString projectPath = dir.filePath(QStringLiteral("Trial.qyk"));
    const QString outFolder = dir.filePath(QStringLiteral("out"));
    SaveTwoSimulationProject(dir, projectPath, QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"),
                             outFolder);
    ASSERT_FALSE(HasFatalFailure());
    QProcess process;
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b0"), QStringLiteral("-p") + projectPath});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << out.toStdString() << "\n" << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Current Project: ") + projectPath)) << out.toStdString();
    const QStringList files = QDir(outFolder).entryList(QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    // The yearly runoff file, its definition (less the lines holding the
    // folder and the moment of writing) and the list of files are as stored.
    const QString golden = QStringLiteral(QY_TEST_DATA "/batch/cli/");
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(sorted.join(QLatin1Char('\n')) + QLatin1Char('\n'),
              QString::fromUtf8(ReadAll(golden + QStringLiteral("files.txt"))));
    const QString stem = outFolder + QStringLiteral("/champion_daily.txt -Runoff (YEARLY).csv");
    EXPECT_EQ(ReadAll(stem), ReadAll(golden + QStringLiteral("runoff_yearly.csv")));
    QByteArray definition;
    for (const QByteArray& line : ReadAll(stem + QStringLiteral(".def")).split('\n'))
        if (!line.startsWith("QuillabyExportData:") && !line.startsWith("Simulated:") && !line.isEmpty())
            definition += line + '\n';
    EXPECT_EQ(definition, ReadAll(golden + QStringLiteral("runoff_yearly.csv.def")));
    // One summary row per simulation after the header.
    const QList<QByteArray> summary =
        ReadAll(outFolder + QStringLiteral("/CatchMODS (yearly) 0_BatchSummary.csv")).trimmed().split('\n');
    ASSERT_EQ(summary.size(), 3);
    EXPECT_TRUE(summary[1].startsWith("1,") || summary[1].startsWith("2,"));
    EXPECT_TRUE(files.filter(QStringLiteral("_BatchSummary.csv")).size() == 1)
        << files.join(',').toStdString();
}

TEST(BatchProject, SimulationWarningsReachStandardErrorOncePerSimulation)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    // The climate record with the rainfall of 10 March 1990 and 1992 missing.
    QByteArray record = ReadAll(QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"));
    for (const char* day : {"10-03-1990", "10-03-1992"}) {
        const qsizetype line = record.indexOf(QByteArray(" ") + day + " ");
        ASSERT_GE(line, 0) << day;
        // The fields after the date: T.Max, Smx, T.Min, Smn, then the rain,
        // replaced in place by a right-aligned "-".
        qsizetype at = line + 1 + static_cast<qsizetype>(qstrlen(day));
        for (int field = 0; field < 5; ++field) {
            while (record[at] == ' ')
                ++at;
            if (field < 4)
                while (record[at] != ' ')
                    ++at;
        }
        const qsizetype end = record.indexOf(' ', at);
        record.replace(at, end - at, QByteArray(end - at - 1, ' ') + '-');
    }
    const QString climatePath = dir.filePath(QStringLiteral("champion_gaps.txt"));
    WriteAll(climatePath, record);
    const QString projectPath = dir.filePath(QStringLiteral("Gaps.qyk"));
    SaveTwoSimulationProject(dir, projectPath, climatePath, dir.filePath(QStringLiteral("out")));
    ASSERT_FALSE(HasFatalFailure());

    QProcess process;
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b0"), QStringLiteral("-p") + projectPath});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << out.toStdString() << "\n" << err.toStdString();
    // Each simulation meets one gap and says so once, on standard error only.
    EXPECT_EQ(err.count(QStringLiteral("WARNING!!! for ")), 2) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("Missing climate data from 10/03/1990")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("Missing climate data from 10/03/1992")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("you should be very wary of these results")), 2) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("WARNING"))) << out.toStdString();
}

} // namespace

// The command line reads the climate record only up to the last end year of
// the project's simulations: its files are the same as from a project whose
// extra simulation, run by no configuration, has no end year and so makes
// the whole record read. A line spoilt after 1993 is never met by the first.
TEST(BatchProject, AClimateReadUpToTheRunsEndGivesTheSameFiles)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    QByteArray record = ReadAll(QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"));
    const qsizetype spoilt = record.indexOf("\n20100105 ");
    ASSERT_GT(spoilt, 0);
    record.insert(spoilt + 1, "20100101   1 01-01-2010   3.3 0\n");
    // The same name in a folder of its own, so that the files are named alike.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("spoilt")));
    const QString climatePath = dir.filePath(QStringLiteral("spoilt/champion_daily.txt"));
    WriteAll(climatePath, record);
    const QString limited = dir.filePath(QStringLiteral("Limited.qyk"));
    const QString whole = dir.filePath(QStringLiteral("Whole.qyk"));
    SaveTwoSimulationProject(dir, limited, QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"),
                             dir.filePath(QStringLiteral("out")));
    ASSERT_FALSE(HasFatalFailure());
    QString text = QString::fromUtf8(ReadAll(limited));
    const QRegularExpression folderEnd(QStringLiteral("\\n\\s*</Simulations>"));
    ASSERT_TRUE(folderEnd.match(text).hasMatch());
    QString extra = text;
    extra.insert(static_cast<int>(folderEnd.match(extra).capturedStart()),
                 QStringLiteral("\n<SimulationObject Active=\"false\" ID=\"99\"><EndYear>default</EndYear>"
                                "</SimulationObject>"));
    WriteAll(whole, extra.toUtf8());
    QString spoiltText = text;
    spoiltText.replace(QStringLiteral(QY_EXAMPLE_DATA "/champion_daily.txt"), climatePath);
    const QString spoiltProject = dir.filePath(QStringLiteral("Spoilt.qyk"));
    WriteAll(spoiltProject, spoiltText.toUtf8());

    const auto run = [&](const QString& project) {
        QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
        QProcess process;
        process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b0"), QStringLiteral("-p") + project});
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
        std::map<QString, QByteArray> files;
        const QDir out(dir.filePath(QStringLiteral("out")));
        for (const QString& name : out.entryList(QDir::Files)) {
            // The lines naming the project, the folder or the moment of writing
            // differ; the summary's rows come in the order the runs end.
            QList<QByteArray> kept;
            for (const QByteArray& line : ReadAll(out.filePath(name)).split('\n'))
                if (!line.contains("Project FileName") && !line.startsWith("QuillabyExportData:") &&
                    !line.startsWith("Simulated:") && !line.contains(".qyk"))
                    kept.append(name.endsWith(QStringLiteral("_BatchSummary.csv")) ? line.mid(line.indexOf(',') + 1)
                                                                                 : line);
            if (name.endsWith(QStringLiteral("_BatchSummary.csv")))
                std::sort(kept.begin(), kept.end());
            files[name] = kept.join('\n');
        }
        return files;
    };
    const std::map<QString, QByteArray> limitedFiles = run(limited);
    ASSERT_FALSE(limitedFiles.empty());
    EXPECT_EQ(limitedFiles, run(whole));
    EXPECT_EQ(limitedFiles, run(spoiltProject));
}
