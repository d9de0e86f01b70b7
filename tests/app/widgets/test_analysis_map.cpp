// The analyses' map view: once the project names a map file the analysis
// page offers the map, which shows the project's climate station on the map
// under the analysis's caption, and the charts come back at a click.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "charts/StationTreeObject.h"
#include "charts/widgets/StationMap.h"
#include "project/MapTreeObject.h"

#include <QToolButton>

namespace qy::test {
namespace {

class AnalysisMapTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
};

TEST_F(AnalysisMapTest, AProjectWithAMapOffersTheMapViewWithItsClimateStation)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    ASSERT_NE(Host(), nullptr);
    T_CustomAnalysis* analysis = Host()->GetDockedAnalysis();
    ASSERT_NE(analysis, nullptr);
    EXPECT_FALSE(analysis->MapButton()->isVisibleTo(analysis)) << "no map file: no map view";

    Project()->GetMapNode()->SetFileName(QStringLiteral(QY_EXAMPLE_DATA "/Nebraska.geojson"));
    Host()->SyncTabWithAnalysis();
    analysis = Host()->GetDockedAnalysis();
    ASSERT_TRUE(analysis->MapButton()->isVisibleTo(analysis));
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    TStationMap* map = analysis->GetMapControl();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(analysis->GetOutputType(), 2);
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(analysis->isAncestorOf(map));
    EXPECT_FALSE(analysis->GetOutputWindow()->isVisible()) << "the map takes the charts' place";
    ASSERT_EQ(map->Map().Polygons().size(), 1u);
    ASSERT_EQ(map->GetStationCount(), 1);
    const TStationTreeObject* station = map->GetStation(0);
    EXPECT_DOUBLE_EQ(station->GetLatitude(), 40.47);
    EXPECT_DOUBLE_EQ(station->GetLongitude(), -101.75);
    EXPECT_TRUE(map->GetShowStations());
    map->replot();
    SaveScreenshot(*Host(), QStringLiteral("analysis_map_output"));

    // Back to the charts: the map leaves the analysis but lives on with the project.
    QTest::mouseClick(analysis->ChartsButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(analysis->GetOutputType(), 0);
    EXPECT_FALSE(analysis->isAncestorOf(map));
    EXPECT_TRUE(analysis->GetOutputWindow()->isVisible());
}

} // namespace
} // namespace qy::test
