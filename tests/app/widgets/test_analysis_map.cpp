// The analyses' map view: the example names its map, so the analysis page
// offers the map, which shows the project's climate station under the
// analysis's title; the user names another map, or none, in Project Setup
// or opens one with "Open any compatible file"; zoomed in, the map's towns
// show their names; a right click on the state opens its polygon editor and
// the map shows the edit; a broken map file opened takes nothing away.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "app/widgets/NewProjectDialog.h"
#include "charts/StationTreeObject.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/StationMap.h"
#include "project/MapTreeObject.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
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
        TypeFileName(dialog, nebraska);
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir::fromNativeSeparators(Project()->GetMapNode()->GetFileName()), nebraska);
    EXPECT_TRUE(Docked()->MapButton()->isVisibleTo(Docked()));
}

// The pixels of the map that lie inside a polygon and show the land's colour.
std::vector<QPoint> LandPixels(const TStationMap& map, const QImage& image, QRgb land)
{
    std::vector<QPoint> out;
    for (int y = 5; y < map.height(); y += 7)
        for (int x = 5; x < map.width(); x += 7)
            if (map.PolygonAt(QPoint(x, y)) >= 0 && image.pixel(x, y) == land)
                out.emplace_back(x, y);
    return out;
}

// Opens a drop-down with the mouse and moves to an entry below the current
// one with the arrow keys (a click in the list just opened is taken for the
// end of the opening click).
void ChooseBelow(QComboBox& combo, int steps)
{
    QTest::mouseClick(&combo, Qt::LeftButton);
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
}

TEST_F(AnalysisMapTest, ARightClickOnTheStateOpensItsPolygonEditorAndTheMapShowsTheEdit)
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
    map->replot();
    const QRgb land = qRgb(180, 214, 156);
    const std::vector<QPoint> before = LandPixels(*map, map->grab().toImage(), land);
    ASSERT_GT(before.size(), 100u) << "the state is drawn in the land's colour";

    // A right click (no drag) on the state offers the map's editor...
    const QPoint at = before[before.size() / 2];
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

    // ...which opens on the state's own polygon: its area and its vertices.
    EXPECT_EQ(dialog->Tabs()->tabText(dialog->Tabs()->currentIndex()), QStringLiteral("Series"));
    ASSERT_NE(dialog->SeriesList()->currentItem(), nullptr);
    EXPECT_EQ(dialog->SeriesList()->currentItem()->text(), QStringLiteral("Nebraska"));
    ASSERT_TRUE(dialog->Area().group->isVisible()) << "the land's area";
    EXPECT_EQ(dialog->Area().pattern->currentText(), QStringLiteral("Solid"));
    EXPECT_TRUE(dialog->Area().stairs->isVisible());
    EXPECT_FALSE(dialog->Area().stairs->isEnabled()) << "nothing for a polygon";
    ASSERT_TRUE(dialog->Pointer().group->isVisible());
    EXPECT_FALSE(dialog->Pointer().visible->isChecked());

    ChooseBelow(*dialog->Area().pattern, fpClear - fpSolid);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(dialog->Area().pattern->currentText(), QStringLiteral("Clear"));
    QTest::mouseClick(dialog->Pointer().visible, Qt::LeftButton, {},
                      QPoint(8, dialog->Pointer().visible->height() / 2));
    EXPECT_TRUE(dialog->Pointer().visible->isChecked());
    {
        // The dialog over the window, as the user sees them.
        QImage shot = window->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(dialog->frameGeometry().topLeft() - window->geometry().topLeft(), dialog->grab());
        painter.end();
        QDir().mkpath(QStringLiteral(QY_SCREENSHOT_DIR));
        shot.save(QStringLiteral(QY_SCREENSHOT_DIR "/map_polygon_editor.png"));
    }
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<TChartEditDialog*>(), 5000);

    // The map shows the edit: the sea through the state, and a blue mark at
    // each of its vertices.
    map->replot();
    const QImage after = map->grab().toImage();
    EXPECT_TRUE(LandPixels(*map, after, land).empty()) << "a clear area shows what lies below";
    const TChartModel& chart = *map->Model();
    const TChartSeries& state = *chart.series.front();
    int blue = 0;
    for (int i = 0; i < state.Count(); ++i) {
        const QPoint vertex(qRound(chart.Bottom().ValueToPixel(state.x[static_cast<size_t>(i)], chart.plot)),
                            qRound(chart.Left().ValueToPixel(state.y[static_cast<size_t>(i)], chart.plot)));
        blue += after.pixelColor(vertex + QPoint(0, 2)) == QColor(Qt::blue) ? 1 : 0;
    }
    EXPECT_GE(blue, state.Count() - 1) << "of " << state.Count() << " vertices";
    SaveScreenshot(*Host(), QStringLiteral("map_polygon_edited"));

    // The edit holds when the user leaves the map and comes back.
    QTest::mouseClick(analysis->ChartsButton(), Qt::LeftButton);
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(analysis->GetMapControl(), map);
    EXPECT_EQ(map->Model()->series.front()->fillPattern, fpClear);
    EXPECT_TRUE(map->Model()->series.front()->pointerVisible);
}

TEST_F(AnalysisMapTest, ABrokenMapFileOpenedIsRefusedWithItsReasonAndTheProjectKeepsItsMap)
{
    OpenAndWait();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ShowActive(*window));
    T_CustomAnalysis* analysis = Docked();
    QTest::mouseClick(analysis->MapButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    TStationMap* map = analysis->GetMapControl();
    ASSERT_NE(map, nullptr);
    const QString kept = Project()->GetMapNode()->GetFileName();
    map->Model()->series.front()->fillPattern = fpCross; // an edit made on the map

    const QString broken = dir.filePath(QStringLiteral("broken.geojson"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\"");
    f.close();
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, broken);
        static_cast<QDialog&>(dialog).accept();
    });
    QString said;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        said = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 10000);
    EXPECT_TRUE(said.contains(QStringLiteral("broken.geojson"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("keeps its map"))) << said.toStdString();
    EXPECT_EQ(Project()->GetMapNode()->GetFileName(), kept);
    EXPECT_EQ(map->Map().Polygons().size(), 1u);
    EXPECT_EQ(map->Model()->series.front()->fillPattern, fpCross) << "the edit stays";
    EXPECT_TRUE(analysis->MapButton()->isVisibleTo(analysis));
}

} // namespace
} // namespace qy::test
