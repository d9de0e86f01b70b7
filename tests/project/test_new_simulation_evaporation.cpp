// A simulation built as the window builds one (Add Sim, then the station,
// soil and crop linked, the evaporation option left at its default "Use
// EPan") on the example's climate record, which has no pan evaporation: it
// runs on the record's ETo column, says so once, and gives the water
// balance of the example's own simulation on ETo with the same soil and
// crop. A record with neither column keeps a simulation from running.

#include "ProjectTestSupport.h"
#include "core/Formats.h"
#include "core/OptionsMenuTreeObject.h"
#include "engine/EngineInterfaces.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk");

// Answers the year questions of the simulation menu in turn.
struct TYearAnswers : THeadlessProjectPrompt
{
    std::optional<QString> EditText(const QString&, const QString&) override
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    QStringList answers;
};

class NewSimulationTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        pm = std::make_unique<TProgramManager>(Headless());
        ASSERT_TRUE(pm->LoadFromFile(QDir::cleanPath(kExample), false));
        project = pm->GetCurrentProject();
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(pm->GetSimulationEngine()->WaitUntilIdle(120000));
    }
    // The index of a template in its folder, by name.
    static int IndexOf(TCustomContainerTreeObject* folder, const QString& name)
    {
        for (int i = 0; i < folder->GetChildCount(); ++i)
            if (folder->GetChild(i)->GetName() == name)
                return i;
        return -1;
    }
    // Runs one simulation to its end on an engine of its own.
    static void Run(TSimulationEngine& e, TSimulationObject* sim)
    {
        e.Run().NoGUI = true;
        e.Start();
        e.UpdateModelRuns({sim}, false, false);
        ASSERT_TRUE(e.WaitUntilIdle(120000));
        EXPECT_TRUE(e.Loop().GetErrorList().empty());
    }
    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
};

} // namespace

TEST_F(NewSimulationTest, UseEPanOnARecordWithoutPanRunsOnEToWithOneWarning)
{
    TSimulationObject* example = project->GetSimulationByID(4); // maize on the loam, on ETo
    ASSERT_NE(example, nullptr);
    ASSERT_EQ(example->GetEvaporationSourceNode()->GetSelectedIndex(), 1);

    // Add Sim, then the links, as the simulation menu makes them.
    TSimulationObject* sim = project->GetEdits().AddNewSimulation();
    ASSERT_NE(sim, nullptr);
    const std::vector<TCustomTreeObject*> selection{sim};
    const struct
    {
        int slot;
        TDataTemplatePointerTreeObject* link;
    } links[] = {{kSlotStation, example->GetStationPointer()},
                 {kSlotSoil, example->GetSoilPointer()},
                 {kSlotFirstVegetation, example->GetTemplatePointer(kSlotFirstVegetation)}};
    for (const auto& l : links) {
        TCustomDataTemplate* linked = l.link->GetDataTemplate();
        ASSERT_NE(linked, nullptr);
        const int index = IndexOf(linked->GetParent(), linked->GetName());
        ASSERT_GE(index, 0);
        ASSERT_TRUE(project->GetEdits().AssignTemplateToSelectedSimulations(selection, l.slot, index));
        EXPECT_EQ(sim->GetTemplatePointer(l.slot)->GetDataTemplate(), linked);
    }
    // The example's years, typed into the menu's year questions.
    auto answers = std::make_shared<TYearAnswers>();
    answers->answers = {QStringLiteral("1985"), QStringLiteral("2014")};
    programPrompt->target = answers;
    project->GetEdits().SetStartYearOfSelectedSimulations(selection, sim);
    project->GetEdits().SetEndYearOfSelectedSimulations(selection, sim);
    // The last year makes the simulation ready, and the program's engine runs it: its
    // binding writes the climate link's state, so that is read once the run has ended.
    ASSERT_TRUE(pm->GetSimulationEngine()->WaitUntilIdle(120000));
    EXPECT_EQ(sim->GetEvaporationSourceNode()->GetSelectedIndex(), 0) << "\"Use EPan\" by default";
    EXPECT_TRUE(sim->GetReadyToSimulate());
    EXPECT_TRUE(sim->GetStatusText().isEmpty()) << sim->GetStatusText().toStdString();

    TSimulationEngine mine, theirs;
    ASSERT_NO_FATAL_FAILURE(Run(mine, sim));
    // The program's engine has run the example already: its results are current.
    example->SetModified(true);
    ASSERT_NO_FATAL_FAILURE(Run(theirs, example));
    ASSERT_GT(mine.Loop().number_of_days_in_simulation / 365.0, 29);
    EXPECT_EQ(mine.Loop().number_of_days_in_simulation, theirs.Loop().number_of_days_in_simulation);

    // One warning, naming the simulation, the file and the column the run took.
    int fallbacks = 0;
    for (const std::string& line : mine.Loop().GetWarningList())
        if (line.find("takes its evaporation from the column") != std::string::npos) {
            ++fallbacks;
            EXPECT_NE(line.find(sim->GetDescriptiveName().toStdString()), std::string::npos) << line;
            EXPECT_NE(line.find("champion_daily.txt"), std::string::npos) << line;
            EXPECT_NE(line.find("\"FAO56\" instead"), std::string::npos) << line;
        }
    EXPECT_EQ(fallbacks, 1);
    for (const std::string& line : theirs.Loop().GetWarningList())
        EXPECT_EQ(line.find("takes its evaporation"), std::string::npos) << line;

    // The water balance of the same soil and crop on ETo, within 1 %.
    const struct
    {
        const char* name;
        double a, b;
    } terms[] = {
        {"rainfall", mine.Loop().AnnualRainfall, theirs.Loop().AnnualRainfall},
        {"runoff", mine.Loop().AnnualRunoff, theirs.Loop().AnnualRunoff},
        {"soil evaporation", mine.Loop().AnnualSoilEvap, theirs.Loop().AnnualSoilEvap},
        {"transpiration", mine.Loop().AnnualTranspiration, theirs.Loop().AnnualTranspiration},
        {"drainage", mine.Loop().AnnualDrainage, theirs.Loop().AnnualDrainage},
        {"yield per year", mine.Loop().AllCropsYieldPerYear, theirs.Loop().AllCropsYieldPerYear},
    };
    for (const auto& t : terms) {
        SCOPED_TRACE(t.name);
        EXPECT_GT(t.b, 0);
        EXPECT_NEAR(t.a, t.b, 0.01 * t.b);
    }
    EXPECT_GT(mine.Loop().AnnualSoilEvap + mine.Loop().AnnualTranspiration, 0.5 * mine.Loop().AnnualRainfall)
        << "evaporation and transpiration take most of the semi-arid rain";
}

// A copy of the example's record with its ETo column blanked has neither
// evaporation column: a simulation on it is not ready, and says why.
TEST_F(NewSimulationTest, ARecordWithoutEvaporationIsNotReadyAndSaysWhy)
{
    QFile in(QDir::cleanPath(QFileInfo(kExample).path() + "/champion_daily.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
    for (QString& line : lines) {
        // Data lines start with the compact date; the ETo value and its source flag end them.
        if (line.isEmpty() || !line.at(0).isDigit())
            continue;
        QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 2);
        fields[fields.size() - 2] = QStringLiteral("-");
        fields[fields.size() - 1] = QStringLiteral("-");
        line = fields.join(' ');
    }
    const QString copy = dir.filePath("no_evaporation.txt");
    WriteAll(copy, lines.join('\n').toUtf8());

    TSimulationObject* sim = project->GetSimulationByID(4);
    ASSERT_NE(sim, nullptr);
    TTimeSeriesDataTemplate* climate = sim->GetStationTemplate();
    ASSERT_NE(climate, nullptr);
    ASSERT_TRUE(pm->GetSimulationEngine()->WaitUntilIdle(120000));
    climate->ReleaseData();
    climate->LoadXMLTemplate(copy);
    ASSERT_TRUE(climate->IsClimateLoaded());
    EXPECT_FALSE(sim->GetReadyToSimulate());
    EXPECT_EQ(sim->GetStatusText(), QStringLiteral("No Evaporation Data"));
    EXPECT_EQ(sim->GetRunProblem(),
              "the climate file no_evaporation.txt has neither pan evaporation nor ETo values over the "
              "simulated period");
}
