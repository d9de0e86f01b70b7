// The files a project links, found again when the project's folder has
// moved, and a missing climate file that costs the project nothing: the
// example saved, moved and opened again runs as before; the example without
// its climate record keeps its ticks and the record's stored attributes,
// and is as it was once the record is back.

#include "ProjectTestSupport.h"

#include "core/Formats.h"
#include "engine/SummaryTable.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/ProjectLinks.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExampleFolder = QStringLiteral(QY_EXAMPLE_DATA);

struct TErrorsPrompt : THeadlessProjectPrompt
{
    void ShowError(const QString& text) override { errors << text; }
    QStringList errors;
};

class ProjectLinksTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prompt = std::make_shared<TErrorsPrompt>();
        programPrompt->target = prompt;
    }
    // A program manager that runs nothing by itself.
    std::unique_ptr<TProgramManager> Manager()
    {
        TProgramManagerOptions options = Headless();
        options.engineThreads = false;
        return std::make_unique<TProgramManager>(options);
    }
    QString CopyExample(const QString& folder)
    {
        const QString copy = dir.filePath(folder);
        EXPECT_TRUE(QDir().mkpath(copy));
        for (const QString& name : FilesUnder(kExampleFolder))
            EXPECT_TRUE(QFile::copy(kExampleFolder + "/" + name, copy + "/" + name)) << name.toStdString();
        return copy + "/Champion.qyk";
    }
    std::shared_ptr<TErrorsPrompt> prompt;
};

// Every summary of every simulation of the project, by simulation number.
std::map<int, std::vector<double>> RunAll(TQuillabyProject& project)
{
    std::map<int, std::vector<double>> results;
    for (TSimulationObject* sim : project.GetSimulationList()) {
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        engine.Run().NoGUI = true;
        engine.Start();
        engine.UpdateModelRuns({sim}, false, false);
        EXPECT_TRUE(engine.WaitUntilIdle(120000));
        EXPECT_TRUE(e.GetErrorList().empty()) << sim->GetName().toStdString();
        std::vector<double>& values = results[sim->GetIndex()];
        for (const TSummaryRow& row : SummaryRows())
            values.push_back(SummaryValue(row, e));
        engine.ReleaseSimulation();
    }
    return results;
}

} // namespace

TEST(ProjectLinks, PathsRelativeToTheFolderTheProjectWasSavedIn)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* relative;
    };
    const Case cases[] = {
        {"/home/a/p/Clay.soil", "/home/a/p", "Clay.soil"},
        {"/home/a/p/data/x.txt", "/home/a/p/", "data/x.txt"},
        {"/home/a/shared/x.txt", "/home/a/p", "../shared/x.txt"},
        {"/home/a/p/./sub/../x.txt", "/home/a/p", "x.txt"},
        // Written on another system: its separators, drive and letter case.
        {"C:\\Model\\Proj\\Clay.soil", "c:/model/proj", "Clay.soil"},
        {"C:\\Model\\Soils\\Clay.soil", "C:\\Model\\Proj", "../Soils/Clay.soil"},
        {"D:\\Clay.soil", "C:\\Model", ""},
        {"Clay.soil", "/home/a/p", ""},
        {"/home/a/p/Clay.soil", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativeToFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), QString::fromUtf8(c.relative))
            << c.path << " from " << c.folder;

    // An older file names no folder: its links that do not resolve share one.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Project><A href=\"/gone/p/a.soil\"/><B><C href=\"/gone/p/data/c.txt\"/></B>"
                                "<D href=\"$(QUILLABY)\\x.soil\"/><E href=\"/\"/></Project>"));
    EXPECT_EQ(CommonLinkFolder(doc), "/gone/p");
    ASSERT_TRUE(doc.load_string("<Project><A href=\"C:\\gone\\a.soil\"/><B href=\"/gone/b.soil\"/></Project>"));
    EXPECT_EQ(CommonLinkFolder(doc), "");
}

// The example opened from its folder, saved (its links become absolute)
// and moved: every link is found in the new folder, every simulation is
// ready and ticked, every result is what it was, and the next save writes
// the new places. A file saved by an older program (no saved folder) is
// found from the folder its links share.
TEST_F(ProjectLinksTest, TheExampleSavedAndMovedOpensWithEverySimulationReadyAndTheSameResults)
{
    for (const bool olderFile : {false, true}) {
        SCOPED_TRACE(olderFile ? "a file without the saved folder" : "a file with the saved folder");
        const QString base = olderFile ? "older" : "newer";
        const QString first = CopyExample(base + "/first/champion");
        std::map<int, std::vector<double>> before;
        {
            auto pm = Manager();
            ASSERT_TRUE(pm->LoadFromFile(first, false));
            before = RunAll(*pm->GetCurrentProject());
            ASSERT_TRUE(pm->SaveProject());
        }
        QByteArray saved = ReadAll(first);
        const QString oldFolder = QFileInfo(first).absolutePath();
        ASSERT_TRUE(saved.contains(("href=\"" + oldFolder + "/Clay.soil\"").toUtf8()));
        ASSERT_TRUE(saved.contains(("SavedFolder=\"" + oldFolder + "\"").toUtf8()));
        if (olderFile) {
            saved.replace((" SavedFolder=\"" + oldFolder + "\"").toUtf8(), QByteArray());
            WriteAll(first, saved);
        }

        const QString movedFolder = dir.filePath(base + "/elsewhere/deeper/champion");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(movedFolder).absolutePath()));
        ASSERT_TRUE(QDir().rename(oldFolder, movedFolder));
        const QString moved = movedFolder + "/Champion.qyk";
        auto pm = Manager();
        ASSERT_TRUE(pm->LoadFromFile(moved, false));
        EXPECT_TRUE(prompt->errors.isEmpty()) << prompt->errors.join("\n").toStdString();
        TQuillabyProject* project = pm->GetCurrentProject();
        ASSERT_EQ(project->GetSimulationCount(), 8);
        for (TSimulationObject* sim : project->GetSimulationList()) {
            EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
            EXPECT_TRUE(sim->IsActive()) << sim->GetName().toStdString();
        }
        EXPECT_EQ(RunAll(*project), before);
        ASSERT_TRUE(pm->SaveProject());
        const QByteArray again = ReadAll(moved);
        EXPECT_TRUE(again.contains(("href=\"" + movedFolder + "/Clay.soil\"").toUtf8()));
        EXPECT_FALSE(again.contains(oldFolder.toUtf8()));
    }
}

// A file that is neither where the link says nor where it would be had it
// moved is named once, with both places it was looked for.
TEST_F(ProjectLinksTest, FilesStillMissingAreNamedInOneMessageWithThePlacesLookedAt)
{
    const QString first = CopyExample("first/champion");
    {
        auto pm = Manager();
        ASSERT_TRUE(pm->LoadFromFile(first, false));
        ASSERT_TRUE(pm->SaveProject());
    }
    const QString oldFolder = QFileInfo(first).absolutePath();
    const QString movedFolder = dir.filePath("moved");
    ASSERT_TRUE(QDir().rename(oldFolder, movedFolder));
    ASSERT_TRUE(QFile::remove(movedFolder + "/Loam.soil"));
    ASSERT_TRUE(QFile::remove(movedFolder + "/Salt.solt"));
    auto pm = Manager();
    ASSERT_TRUE(pm->LoadFromFile(movedFolder + "/Champion.qyk", false));
    ASSERT_EQ(prompt->errors.size(), 1);
    const QString& message = prompt->errors.front();
    for (const char* name : {"Loam.soil", "Salt.solt"}) {
        EXPECT_TRUE(message.contains(oldFolder + "/" + name)) << message.toStdString();
        EXPECT_TRUE(message.contains(movedFolder + "/" + name)) << message.toStdString();
    }
    EXPECT_FALSE(message.contains("Clay.soil")) << message.toStdString();
    EXPECT_EQ(message.count("Loam.soil"), 2) << "named once, however many simulations link it";
}

// The climate record renamed: the example opens with its simulations unable
// to run, yet it keeps every tick and the record's period and location, in
// memory and in the file it saves; with the record back the simulations are
// ready and ticked again, after a reload as after a reopening.
TEST_F(ProjectLinksTest, AMissingClimateFileKeepsTheTicksAndTheStoredAttributes)
{
    const QString path = CopyExample("champion");
    const QString climate = QFileInfo(path).absolutePath() + "/champion_daily.txt";
    ASSERT_TRUE(QFile::rename(climate, climate + ".away"));
    auto pm = Manager();
    ASSERT_TRUE(pm->LoadFromFile(path, false));
    ASSERT_EQ(prompt->errors.size(), 1);
    EXPECT_TRUE(prompt->errors.front().contains(climate)) << prompt->errors.front().toStdString();

    TQuillabyProject* project = pm->GetCurrentProject();
    auto* station = dynamic_cast<TTimeSeriesDataTemplate*>(project->GetClimateDataFolder()->GetChild(0));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(FormatDate(station->GetStartDate()), "01/01/1982");
    EXPECT_EQ(FormatDate(station->GetEndDate()), "31/12/2018");
    EXPECT_DOUBLE_EQ(station->GetLatitude(), 40.47);
    EXPECT_DOUBLE_EQ(station->GetLongitude(), -101.75);
    EXPECT_TRUE(station->GetProblemText().contains("was not found")) << station->GetProblemText().toStdString();
    for (TSimulationObject* sim : project->GetSimulationList()) {
        EXPECT_FALSE(sim->GetReadyToSimulate());
        EXPECT_TRUE(sim->IsActive());
        EXPECT_EQ(int(sim->GetSimulationStartDate()), int(EncodeDate(1985, 1, 1)));
    }
    project->RebuildActiveSimulationLists();
    EXPECT_TRUE(project->GetSimulationsToRun().empty()) << "nothing runs without its climate";

    ASSERT_TRUE(pm->SaveProject());
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("StartDate=\"01/01/1982\" EndDate=\"31/12/2018\" Latitude=\"40.47\" "
                               "Longitude=\"-101.75\""))
        << saved.left(600).toStdString();
    EXPECT_EQ(saved.count("Active=\"true\""), 8);
    EXPECT_EQ(saved.count("Active=\"false\""), 0);

    // Back again: "Reload this file" in the open project, and a reopening.
    ASSERT_TRUE(QFile::rename(climate + ".away", climate));
    station->ReloadFile();
    EXPECT_FALSE(station->GetDataError());
    EXPECT_TRUE(station->IsClimateLoaded());
    EXPECT_TRUE(station->IsComplete()) << station->GetProblemText().toStdString();
    for (TSimulationObject* sim : project->GetSimulationList()) {
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetName().toStdString();
        EXPECT_TRUE(sim->IsActive());
    }
    prompt->errors.clear();
    auto reopened = Manager();
    ASSERT_TRUE(reopened->LoadFromFile(path, false));
    EXPECT_TRUE(prompt->errors.isEmpty());
    reopened->GetCurrentProject()->RebuildActiveSimulationLists();
    EXPECT_EQ(reopened->GetCurrentProject()->GetSimulationsToRun().size(), 8u);
}
