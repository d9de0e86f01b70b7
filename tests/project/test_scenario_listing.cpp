// A climate-soil listing: its parse without files, and the simulations the
// program manager makes from it, linked to the station and soil files found
// under the chosen folders, each with the period of its station's record.

#include "ProjectTestSupport.h"

#include "core/DataContainerTreeObject.h"
#include "project/QuillabyProject.h"
#include "project/ScenarioListing.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Each row pairs a listing text with the complete result expected from ParseScenarioListing, and
// the loop compares field by field. Locations are compared as text, so "-27.50" must keep its
// trailing zero and is not turned into a number.
TEST(ScenarioListing, ParseFindsTheColumnsAndTheSitesOfTheLaterLines)
{
    struct TSite
    {
        int line;
        const char* latitude;
        const char* longitude;
        const char* soil;
    };
    struct Case
    {
        const char* name;
        const char* text;
        bool hasColumns;
        // Counts the pieces between line breaks, so a text ending in a break has an empty last
        // line: a title, one site and a final break give 3, and empty text gives 1.
        int lineCount;
        std::vector<TSite> sites;
    };
    // Two rows are worth tracing. In "1,2,Clay" the SoilName column is the fourth but the line has
    // three fields, so its last one, "Clay", becomes the soil. With "lat,lat,long,SoilName" and
    // "1,9,2,S" the latitude is 1, and the 9 under the second "lat" is ignored.
    const Case cases[] = {
        {"the example listing", "Site,lat,long,SoilName\nA,40.47,-101.75,Clay\nB,-27.50,151.95,Loam\n", true, 4,
         {{1, "40.47", "-101.75", "Clay"}, {2, "-27.50", "151.95", "Loam"}}},
        {"columns in any case and order, line ends of either kind", "SOILNAME,Long,LAT\r\nClay,1,2\r\n", true, 3,
         {{1, "2", "1", "Clay"}}},
        {"blanks are kept", "lat, long,SoilName\n1,2,3\n", false, 3, {}},
        {"no SoilName column: no sites", "Site,lat,long\nA,1,2\n", false, 3, {}},
        {"a short line takes its last field as the soil", "lat,long,x,SoilName\n1,2,Clay\n", true, 3,
         {{1, "1", "2", "Clay"}}},
        {"lines without both locations are skipped", "lat,long,SoilName\nonly\n\n3,4,Loam\n5\n", true, 6,
         {{3, "3", "4", "Loam"}}},
        {"a column named twice: the first counts", "lat,lat,long,SoilName\n1,9,2,S", true, 2,
         {{1, "1", "2", "S"}}},
        {"empty text", "", false, 1, {}},
        {"only the title line", "lat,long,SoilName", true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TScenarioListing listing = ParseScenarioListing(QString::fromUtf8(c.text));
        EXPECT_EQ(listing.hasColumns, c.hasColumns);
        EXPECT_EQ(listing.lineCount, c.lineCount);
        // Stops the test on a different number of sites, since the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(listing.sites.size(), c.sites.size());
        for (std::size_t i = 0; i < c.sites.size(); ++i) {
            EXPECT_EQ(listing.sites[i].line, c.sites[i].line);
            EXPECT_EQ(listing.sites[i].latitude, QString::fromUtf8(c.sites[i].latitude));
            EXPECT_EQ(listing.sites[i].longitude, QString::fromUtf8(c.sites[i].longitude));
            EXPECT_EQ(listing.sites[i].soilName, QString::fromUtf8(c.sites[i].soil));
        }
    }
}

// Answers the two folder questions in turn and counts the progress steps.
struct ListingPrompt : THeadlessProjectPrompt
{
    // Records the question before answering, so that a test can check wording and order. The empty
    // case is tested first because takeFirst needs a list with an element; once the folders run
    // out the answer is a null string.
    QString BrowseForFolder(const QString&, const QString& prompt) override
    {
        prompts << prompt;
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    struct TSteps : IProgressSteps
    {
        explicit TSteps(int& count) : m_count(count) {}
        void StepIt() override { ++m_count; }
        // Refers to the prompt's own counter, so the count stays readable after the steps object
        // is destroyed. The prompt has to outlive the steps object.
        int& m_count;
    };
    // The maximum is replaced at each call, while the steps of successive calls add up in the same
    // counter.
    std::unique_ptr<IProgressSteps> ShowProgress(const QString&, int steps) override
    {
        maximum = steps;
        return std::make_unique<TSteps>(stepped);
    }
    QStringList folders, prompts;
    // A maximum still at -1 tells that no progress was ever shown, which 0 could not.
    int maximum = -1, stepped = 0;
};

class ScenarioListingTest : public ProgramFolderTest
{
protected:
    // Runs the base set-up first, then directs the program's prompt to this one, before a test
    // body makes its program manager.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prompt = std::make_shared<ListingPrompt>();
        programPrompt->target = prompt;
    }
    std::shared_ptr<ListingPrompt> prompt;
};

// The station file holds 1982 to 1984: each simulation linked to it reads
// that period, and its row says so.
TEST_F(ScenarioListingTest, SimulationsFromAListingReadTheirStationsPeriod)
{
    const QString sites = QStringLiteral(QY_TEST_DATA "/scenarios");
    const QString soils = QStringLiteral(QY_EXAMPLE_DATA);
    TProgramManager pm(Headless());
    pm.InitialiseNormalProject();
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    // The order matters: the first folder answers the climate question and the second the soil
    // question, as the recorded prompts confirm.
    prompt->folders = {sites + QStringLiteral("/climate"), soils};
    pm.GenerateScenariosFromListing(sites + QStringLiteral("/champion_sites.csv"));
    EXPECT_EQ(prompt->prompts, (QStringList{QStringLiteral("Locate Climate Files (*.p51) Directory"),
                                            QStringLiteral("Locate Soil Files (*.soil) Directory")}));
    // Five lines and the empty one after the last line break: a step for each after the first.
    EXPECT_EQ(prompt->maximum, 6);
    EXPECT_EQ(prompt->stepped, 5);

    TDataContainerTreeObject* simulations = project->GetSimulationsFolder();
    ASSERT_GT(simulations->GetChildCount(), 0);
    // The folder made from the listing is looked up as the last child of the simulations folder.
    // The count is checked first, because an empty folder would give index -1.
    auto* folder = dynamic_cast<TCustomContainerTreeObject*>(simulations->GetChild(simulations->GetChildCount() - 1));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->GetChildCount(), 3);
    // Both of the first two sites are expected to link to the same station file, so two
    // simulations share one record and its period.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* simulation = dynamic_cast<TSimulationObject*>(folder->GetChild(i));
        ASSERT_NE(simulation, nullptr);
        TTimeSeriesDataTemplate* climate = simulation->GetStationTemplate();
        ASSERT_NE(climate, nullptr);
        EXPECT_EQ(QFileInfo(climate->GetFileName()).fileName(), QStringLiteral("Champion_40.47_-101.75.p51"));
        EXPECT_EQ(DateTimeToDate(climate->GetStartDate()), QDate(1982, 1, 1));
        EXPECT_EQ(DateTimeToDate(climate->GetEndDate()), QDate(1984, 12, 31));
        EXPECT_EQ(RowPeriodText(*simulation), QStringLiteral("[Jan 1982 to Dec 1984]"));
    }
    // The third site has no station file: it reads no period.
    auto* far = dynamic_cast<TSimulationObject*>(folder->GetChild(2));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->GetStationTemplate(), nullptr);
}

} // namespace
