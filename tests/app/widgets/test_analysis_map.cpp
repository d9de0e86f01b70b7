// The analyses' map view: the example names its map, so the analysis page
// offers the map, which shows the project's climate station under the
// analysis's title; the user names another map, or none, in Project Setup
// or opens one with "Open any compatible file"; zoomed in, the map's towns
// show their names.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "app/widgets/NewProjectDialog.h"
#include "charts/StationTreeObject.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/StationMap.h"
#include "project/MapTreeObject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace qy::test {
namespace {

class AnalysisMapTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    T_CustomAnalysis* Docked() const { return Host() ? Host()->GetDockedAnalysis() : nullptr; }
    void OpenAndWait()
    {
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        ASSERT_TRUE(WaitForPass(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        ASSERT_NE(Host(), nullptr);
        ASSERT_NE(Docked(), nullptr);
    }
    // Ctrl+E, the dialog answered by `answer` (which presses its buttons).
    void EditProjectSettings(const std::function<void(T_NewProjectDialog&)>& answer)
    {
        bool shown = false;
        WhenModalShown<T_NewProjectDialog>([&](T_NewProjectDialog& dialog) {
            shown = true;
            answer(dialog);
        });
        ASSERT_TRUE(ShowActive(*window));
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown);
    }
};

TEST_F(AnalysisMapTest, TheExampleNamesItsMapAndTheMapViewShowsItsClimateStation)
{
    OpenAndWait();
    if (HasFatalFailure())
        return;
    T_CustomAnalysis* analysis = Docked();
    ASSERT_TRUE(analysis->MapButton()->isVisibleTo(analysis)) << "the example names Nebraska.geojson";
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

TEST_F(AnalysisMapTest, ProjectSetupAndOpenFileNameTheMapAndZoomingInNamesTheTowns)
{
    TWindowedPrompt windowedPrompt{*prompt};
    OpenAndWait();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    const QString nebraska = QDir(dir.filePath(QStringLiteral("champion"))).filePath(QStringLiteral("Nebraska.geojson"));

    // ---- Project Setup shows the map file; emptied, the map view goes.
    EditProjectSettings([&](T_NewProjectDialog& dialog) {
        EXPECT_EQ(dialog.GetTitleLabel()->text(), QStringLiteral("Project Setup"));
        ASSERT_TRUE(dialog.GetMapFileEdit()->isVisible());
        EXPECT_EQ(QFileInfo(dialog.GetMapFileEdit()->text()).fileName(), QStringLiteral("Nebraska.geojson"));
        dialog.GetMapFileEdit()->clear();
        QTest::mouseClick(dialog.GetCreateButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(Project()->GetMapNode()->GetFileName().isEmpty());
    EXPECT_FALSE(Docked()->MapButton()->isVisibleTo(Docked())) << "no map: no map view";

    // ---- Chosen with the field's "..." button, the map is offered again.
    EditProjectSettings([&](T_NewProjectDialog& dialog) {
        QString startFolder;
        dialog.ChooseMapFile = [&](const QString& folder, const QString& filter) {
            startFolder = folder;
            EXPECT_TRUE(filter.contains(QStringLiteral("*.geojson")));
            return nebraska;
        };
        QTest::mouseClick(dialog.GetMapBrowseButton(), Qt::LeftButton);
        EXPECT_EQ(QDir(startFolder), QDir(dir.filePath(QStringLiteral("champion")))) << "the project's folder";
        EXPECT_EQ(QDir::fromNativeSeparators(dialog.GetMapFileEdit()->text()), nebraska);
        SaveScreenshot(dialog, QStringLiteral("project_setup_map_field"));
        QTest::mouseClick(dialog.GetCreateButton(), Qt::LeftButton);
    });
    T_CustomAnalysis* analysis = Docked();
    ASSERT_TRUE(analysis->MapButton()->isVisibleTo(analysis));
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    TStationMap* map = analysis->GetMapControl();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    ASSERT_FALSE(map->Map().Points().empty());

    // ---- A drag right and down zooms in: the towns show their names; a
    // drag back up and left returns to the whole map without them.
    EXPECT_FALSE(map->PointSeriesMarksVisible());
    const QPointF site = map->SitePixel(0);
    const QPoint from = (site - QPointF(150, 90)).toPoint(), to = (site + QPointF(150, 90)).toPoint();
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    QTest::mouseMove(map, (from + to) / 2);
    QTest::mouseMove(map, to);
    QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    EXPECT_TRUE(map->PointSeriesMarksVisible());
    map->replot();
    SaveScreenshot(*window, QStringLiteral("map_from_project_setup"));
    QTest::mousePress(map, Qt::LeftButton, {}, to);
    QTest::mouseMove(map, (from + to) / 2);
    QTest::mouseMove(map, from);
    QTest::mouseRelease(map, Qt::LeftButton, {}, from);
    QCoreApplication::processEvents();
    EXPECT_FALSE(map->PointSeriesMarksVisible());

    // ---- "Open any compatible file" takes a GeoJSON file as the project's map.
    QTest::mouseClick(analysis->ChartsButton(), Qt::LeftButton);
    EditProjectSettings([](T_NewProjectDialog& dialog) {
        dialog.GetMapFileEdit()->clear();
        QTest::mouseClick(dialog.GetCreateButton(), Qt::LeftButton);
    });
    ASSERT_FALSE(Docked()->MapButton()->isVisibleTo(Docked()));
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.geojson")));
        dialog.selectFile(nebraska);
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir::fromNativeSeparators(Project()->GetMapNode()->GetFileName()), nebraska);
    EXPECT_TRUE(Docked()->MapButton()->isVisibleTo(Docked()));
}

TEST_F(AnalysisMapTest, TheMapViewsRightClickOpensThePolygonEditorOnTheProjectsMap)
{
    OpenAndWait();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    T_CustomAnalysis* analysis = Docked();
    ASSERT_TRUE(analysis->MapButton()->isVisibleTo(analysis));
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    TStationMap* map = analysis->GetMapControl();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    ASSERT_EQ(map->Map().Polygons().size(), 1u);

    // A right click (no drag) on the map offers its editor.
    const QPoint at(map->width() / 2, map->height() / 2);
    QTest::mousePress(map, Qt::RightButton, {}, at);
    QTest::mouseRelease(map, Qt::RightButton, {}, at);
    QMenu* menu = map->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* edit = menu->actions().first();
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Map..."));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
    QCoreApplication::processEvents();
    TChartEditDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = window->findChild<TChartEditDialog*>()) && dialog->isVisible(), 5000);

    // The state's outline is a polygon: its area page sets the pattern.
    ASSERT_GE(dialog->SeriesList()->count(), 1);
    dialog->SeriesList()->setCurrentRow(0);
    ASSERT_FALSE(dialog->Area().group->isHidden()) << "the land's area";
    dialog->Area().pattern->setCurrentIndex(fpDiagonalCross);
    SaveScreenshot(*dialog, QStringLiteral("map_polygon_editor"));
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(map->Model(), nullptr);
    ASSERT_FALSE(map->Model()->series.empty());
    EXPECT_EQ(map->Model()->series.front()->fillPattern, fpDiagonalCross);
    map->replot();
    SaveScreenshot(*Host(), QStringLiteral("map_polygon_edited"));
}

} // namespace
} // namespace qy::test
