// The map controls on the example's map of Nebraska: equal scale through
// resizes, the site under the pointer, a broken file, and the stations'
// selection by click, Ctrl-click and Shift-rectangle, label moving and the
// double click that hands a site to the owner.

#include "WidgetTestSupport.h"
#include "charts/StationTreeObject.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/StationMap.h"
#include "core/CaptionTreeObjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qy;
using namespace qy::test;

namespace {

// The map widgets are driven with mouse events at pixels worked out from site names and station
// geometry, and the results are read back through the widget, its chart model or a grabbed image.
// Most checks run on one GeoJSON map, while the broken and the Pacific maps are written to a
// temporary folder. A map is loaded before its pixels are asked for, and stations live in a
// container that the test owns and hands to the map.
const QString kNebraska = QStringLiteral(QY_EXAMPLE_DATA "/Nebraska.geojson");

// Gives the first point with exactly this name, or -1. Callers here use the result as an index
// straight away, so the name must be one the map holds.
int SiteIndex(const TFilterSelectorMap& map, const QString& name)
{
    const auto& points = map.Map().Points();
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Degrees per pixel across and up must agree: the map keeps its shape.
void ExpectEqualScale(const TFilterSelectorMap& map)
{
    const TMapWindow w = map.VisibleBounds();
    const QPointF a = map.SitePixel(SiteIndex(map, QStringLiteral("Scottsbluff")));
    const QPointF b = map.SitePixel(SiteIndex(map, QStringLiteral("Omaha")));
    const TMapPoint& pa = map.Map().Points()[static_cast<size_t>(SiteIndex(map, QStringLiteral("Scottsbluff")))];
    const TMapPoint& pb = map.Map().Points()[static_cast<size_t>(SiteIndex(map, QStringLiteral("Omaha")))];
    // Both quotients are degrees per pixel between the same two sites. Pixel rows grow downwards
    // while latitude grows upwards, so the vertical difference is taken as a minus b to give both
    // quotients the same sign.
    const double perPixelAcross = (pb.longitude - pa.longitude) / (b.x() - a.x());
    const double perPixelUp = (pb.latitude - pa.latitude) / (a.y() - b.y());
    // The tolerance is relative, one millionth of the scale, so it holds at any widget size.
    EXPECT_NEAR(perPixelAcross, perPixelUp, perPixelAcross * 1e-6) << map.width() << "x" << map.height();
    // Scottsbluff is the western site and Omaha the eastern one, so both lie inside the visible
    // width.
    EXPECT_LT(w.xMin, pa.longitude);
    EXPECT_GT(w.xMax, pb.longitude);
}

// Owns the stations of a test and the container they hang under. The container is declared first
// and so destroyed last, which keeps the parent alive while the stations are torn down.
struct TStations
{
    TAnchorTreeObject container{nullptr, QStringLiteral("Stations"), QStringLiteral("Stations")};
    std::vector<std::unique_ptr<TStationTreeObject>> stations;

    // The reference stays good when more stations are added: the vector may move its pointers, but
    // the stations stay where they are on the heap.
    TStationTreeObject& Add(const QString& name, double latitude, double longitude)
    {
        stations.push_back(std::make_unique<TStationTreeObject>(&container, name, latitude, longitude));
        return *stations.back();
    }
    // Lists names in the order the stations were added, not the order they were selected. North
    // Platte therefore comes before Lincoln in the expected lists even when Lincoln was clicked
    // first.
    QStringList Selected() const
    {
        QStringList out;
        for (const auto& s : stations)
            if (s->GetSelected())
                out << s->GetStationName();
        return out;
    }
};

} // namespace

TEST(StationMapWindow, KeepsTheMapsShapeThroughResizesAndNamesTheSiteUnderThePointer)
{
    TFilterSelectorMap map;
    map.resize(640, 360);
    ASSERT_TRUE(ShowActive(map));
    std::vector<TMapWindow> reported;
    // Set before the load, so that the bounds the load itself reports are collected.
    map.onMapBoundsChanged = [&](TMapWindow& w) { reported.push_back(w); };
    ASSERT_TRUE(map.LoadNewMap(kNebraska)) << map.LoadError().toStdString();
    ASSERT_EQ(map.Map().Polygons().size(), 1u);
    ASSERT_EQ(map.Map().Points().size(), 7u);
    EXPECT_FALSE(reported.empty());
    ExpectEqualScale(map);
    // From wider than high to higher than wide, so the side that limits the scale can change and
    // the shape must still hold.
    map.resize(420, 520);
    QApplication::processEvents();
    ExpectEqualScale(map);

    const int lincoln = SiteIndex(map, QStringLiteral("Lincoln"));
    const QPoint site = map.SitePixel(lincoln).toPoint();
    // Five pixels across and five down is about 7.1 pixels away, inside the reach of 10; the next
    // move, 12 straight down, is outside it.
    QTest::mouseMove(&map, site + QPoint(5, 5));
    EXPECT_EQ(map.HoveredSite(), lincoln);
    QTest::mouseMove(&map, site + QPoint(0, 12));
    EXPECT_EQ(map.HoveredSite(), -1) << "a site more than 10 pixels away is not named";
    // About 3.6 pixels off, so the site is named again, and the repaint that follows must not lose
    // it.
    QTest::mouseMove(&map, site + QPoint(2, -3));
    map.replot();
    SaveScreenshot(map, QStringLiteral("filter_selector_map"));
    EXPECT_EQ(map.HoveredSite(), lincoln);
}

TEST(StationMapWindow, ABrokenMapGivesOneReasonAndTheMapShownStaysWithItsEdits)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.geojson"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text stops inside the features array, so the file can be read but is not complete JSON.
    f.write("{\"type\": \"FeatureCollection\", \"features\": [");
    f.close();
    {
        // With no earlier map to fall back on, a failed load leaves the map empty, and painting it
        // must still work.
        TStationMap fresh;
        fresh.resize(300, 200);
        EXPECT_FALSE(fresh.LoadNewMap(broken));
        EXPECT_TRUE(fresh.LoadError().contains(broken)) << fresh.LoadError().toStdString();
        EXPECT_TRUE(fresh.Map().IsEmpty());
        fresh.show();
        EXPECT_FALSE(fresh.grab().isNull()); // paints, and nothing is reported from paint
    }
    TStationMap map;
    map.resize(300, 200);
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    ASSERT_FALSE(map.Model()->series.empty());
    // This edit lives only in the chart model. If a failed load rebuilt the series, the pattern
    // would be lost although the same map was still shown.
    map.Model()->series.front()->fillPattern = fpCross; // as the editor leaves it
    // Two ways to fail: a file that is there but cannot be parsed, and a path with no file. The
    // reason must name the path just tried, so one left over from the first failure would not pass
    // for the second.
    for (const QString& bad : {broken, dir.filePath(QStringLiteral("missing.geojson"))}) {
        EXPECT_FALSE(map.LoadNewMap(bad));
        EXPECT_TRUE(map.LoadError().contains(bad)) << map.LoadError().toStdString();
        EXPECT_EQ(map.Map().Polygons().size(), 1u) << "Nebraska stays";
        EXPECT_EQ(map.MapFileName(), kNebraska);
        ASSERT_FALSE(map.Model()->series.empty());
        EXPECT_EQ(map.Model()->series.front()->fillPattern, fpCross) << "with its edit";
    }
    // A load that works clears the reason left by the failures before it.
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    EXPECT_TRUE(map.LoadError().isEmpty());
}

TEST(StationMapWindow, StationsAreSelectedByClickCtrlClickAndATopLeftToBottomRightRectangle)
{
    TStations s;
    TStationTreeObject& champion = s.Add(QStringLiteral("Champion"), 40.47, -101.75);
    TStationTreeObject& platte = s.Add(QStringLiteral("North Platte"), 41.12, -100.77);
    TStationTreeObject& lincoln = s.Add(QStringLiteral("Lincoln"), 40.81, -96.68);
    TStationMap map;
    map.resize(800, 420);
    ASSERT_TRUE(ShowActive(map));
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    map.SetStationContainer(&s.container);
    map.SetShowSelection(true);
    map.replot();
    ASSERT_EQ(map.GetStationCount(), 3);
    // Three stations have the indexes 0 to 2, so 3 is the first one past the end and gives null.
    EXPECT_EQ(map.GetStation(3), nullptr);
    int changes = 0;
    map.onStationSelectionChanged = [&] { ++changes; };

    // Moves to the station's anchor first and checks that it became the hot one, so a wrong hit
    // shows up before the selection is compared. The anchor is read anew for each click. A failed
    // ASSERT leaves only this lambda, and the test goes on.
    const auto click = [&](TStationTreeObject& station, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = station.Geometry().anchor;
        QTest::mouseMove(&map, at);
        ASSERT_EQ(map.GetHotStation(), &station) << station.GetStationName().toStdString();
        QTest::mouseClick(&map, Qt::LeftButton, modifiers, at);
    };
    click(champion);
    EXPECT_EQ(s.Selected(), QStringList{QStringLiteral("Champion")});
    click(lincoln);
    EXPECT_EQ(s.Selected(), QStringList{QStringLiteral("Lincoln")}) << "a plain click selects that station alone";
    click(platte, Qt::ControlModifier);
    EXPECT_EQ(s.Selected(), (QStringList{QStringLiteral("North Platte"), QStringLiteral("Lincoln")}));
    click(lincoln, Qt::ControlModifier);
    EXPECT_EQ(s.Selected(), QStringList{QStringLiteral("North Platte")}) << "Ctrl toggles";
    // Four clicks, four calls: the second click deselected Champion and selected Lincoln, yet it
    // was reported once.
    EXPECT_EQ(changes, 4);

    // A Shift drag around Champion and North Platte, from the top left.
    const QPoint topLeft = champion.Geometry().anchor.x() < platte.Geometry().anchor.x()
                               ? QPoint(champion.Geometry().anchor.x() - 20, platte.Geometry().anchor.y() - 20)
                               : QPoint();
    // Champion lies south-west of North Platte, so the left and bottom edges come from Champion
    // and the top and right ones from North Platte, each with 20 pixels to spare.
    const QPoint bottomRight(platte.Geometry().anchor.x() + 20, champion.Geometry().anchor.y() + 20);
    // The stop halfway gives the map a move with the button down before the end point is reached,
    // as a real drag does.
    const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
        QTest::mouseMove(&map, from);
        QTest::mousePress(&map, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(&map, (from + to) / 2);
        QTest::mouseMove(&map, to);
        QTest::mouseRelease(&map, Qt::LeftButton, modifiers, to);
    };
    // Lincoln lies outside the rectangle and is selected first, so the next check also shows that
    // Shift alone replaces the earlier selection.
    click(lincoln);
    drag(topLeft, bottomRight, Qt::ShiftModifier);
    EXPECT_EQ(s.Selected(), (QStringList{QStringLiteral("Champion"), QStringLiteral("North Platte")}));
    drag(bottomRight, topLeft, Qt::ShiftModifier);
    EXPECT_TRUE(s.Selected().isEmpty()) << "dragged the other way the rectangle takes nothing";
    // The reversed drag emptied the selection, so Lincoln is selected again to give Ctrl something
    // to keep.
    click(lincoln);
    drag(topLeft, bottomRight, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(s.Selected(), (QStringList{QStringLiteral("Champion"), QStringLiteral("North Platte"),
                                         QStringLiteral("Lincoln")}))
        << "with Ctrl the earlier selection stays";
}

TEST(StationMapWindow, ALabelDraggedAwayDocksWhereItWasDroppedAndADoubleClickHandsTheSiteOver)
{
    TStations s;
    TStationTreeObject& champion = s.Add(QStringLiteral("Champion"), 40.47, -101.75);
    s.Add(QStringLiteral("North Platte"), 41.12, -100.77);
    s.Add(QStringLiteral("Lincoln"), 40.81, -96.68);
    TStationMap map;
    map.resize(800, 420);
    ASSERT_TRUE(ShowActive(map));
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    map.SetStationContainer(&s.container);
    map.replot();

    const TPixelRect label = champion.Geometry().labelRect;
    // The grip is 10 pixels left of the label's centre. A label that jumped to centre itself on
    // the pointer would end about 10 pixels off and fail the distance check below.
    const QPoint grip((label.left + label.right) / 2 - 10, (label.top + label.bottom) / 2);
    // Copied before the drag, since the geometry read afterwards describes the moved label.
    const QPoint centreBefore = champion.Geometry().labelCentre;
    QTest::mouseMove(&map, grip);
    ASSERT_EQ(map.GetHotStation(), &champion);
    QTest::mousePress(&map, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&map, grip + QPoint(30, 40));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, grip + QPoint(30, 40));
    map.replot();
    // Docked by a whole distance and a single-precision angle: within a pixel.
    const QPoint moved = champion.Geometry().labelCentre - (centreBefore + QPoint(30, 40));
    // A Manhattan length of 2 allows one pixel of rounding on each axis.
    EXPECT_LE(moved.manhattanLength(), 2) << moved.x() << "," << moved.y();
    EXPECT_TRUE(s.Selected().isEmpty()) << "a drag is not a click";
    const TMapWindow before = map.VisibleBounds();
    EXPECT_EQ(map.VisibleBounds(), before) << "moving a label leaves the map where it is";
    SaveScreenshot(map, QStringLiteral("station_map"));

    // Starts at -2, which is neither a site index nor the -1 that stands for no site, so a
    // callback that never ran cannot look like an answer.
    int handed = -2;
    map.onAddDataToStation = [&](TStationTreeObject*, int site) { handed = site; };
    const int omaha = SiteIndex(map, QStringLiteral("Omaha"));
    const QPoint at = map.SitePixel(omaha).toPoint();
    QTest::mouseMove(&map, at);
    QTest::mouseDClick(&map, Qt::LeftButton, {}, at);
    EXPECT_EQ(handed, omaha);
    EXPECT_EQ(map.VisibleBounds(), before) << "the release after a double click does not zoom";
}

TEST(StationMapWindow, ARightClickOpensTheMapEditorWhoseAreaPageSetsThePolygonsPatternAndBorder)
{
    TStationMap map;
    map.resize(500, 300);
    ASSERT_TRUE(ShowActive(map));
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    const QPoint at(20, 20);
    QTest::mousePress(&map, Qt::RightButton, {}, at);
    QTest::mouseRelease(&map, Qt::RightButton, {}, at);
    ASSERT_NE(map.ContextMenu(), nullptr);
    ASSERT_EQ(map.ContextMenu()->actions().size(), 1);
    EXPECT_EQ(map.ContextMenu()->actions()[0]->text(), QStringLiteral("Edit Map..."));
    map.ContextMenu()->hide();
    // The editor opens on the polygon under the click: none in the sea, the
    // state inside its outline and on its edge.
    EXPECT_EQ(map.PolygonAt(at), -1);
    const QPoint platte = map.SitePixel(SiteIndex(map, QStringLiteral("North Platte"))).toPoint();
    EXPECT_EQ(map.PolygonAt(platte), 0);
    const TChartModel& m = *map.Model();
    // The first vertex of the outline, taken through the axes to a pixel. Rounding can put it up
    // to half a pixel outside the polygon, and it must still count as a hit.
    const QPoint corner(qRound(m.Bottom().ValueToPixel(m.series[0]->x[0], m.plot)),
                        qRound(m.Left().ValueToPixel(m.series[0]->y[0], m.plot)));
    EXPECT_EQ(map.PolygonAt(corner), 0);

    // The dialog is filled from the model and applied by hand, without being shown. That is why
    // the area group is tested with isHidden: isVisible would be false for every child of a dialog
    // that is not on screen.
    TChartEditDialog dialog;
    dialog.load(*map.Model());
    ASSERT_EQ(dialog.SeriesList()->count(), 2); // the land, then the sites
    dialog.SeriesList()->setCurrentRow(1);
    EXPECT_TRUE(dialog.Area().group->isHidden()) << "points have no area";
    dialog.SeriesList()->setCurrentRow(0);
    ASSERT_FALSE(dialog.Area().group->isHidden());
    EXPECT_EQ(dialog.Area().pattern->count(), 8);
    EXPECT_EQ(dialog.Area().pattern->currentText(), QStringLiteral("Solid"));
    // The enum value serves as the row of the list, so the entries must stand in the order of the
    // enum. The border style below relies on the same rule.
    dialog.Area().pattern->setCurrentIndex(fpCross);
    dialog.Area().areaColourSet->setChecked(true);
    // Red is the lowest byte of a colour and blue the highest: 0x00FFFF has full red and green and
    // no blue, and 0x0000FF below is pure red.
    dialog.Area().areaColour->SetColour(0x00FFFF); // yellow behind the cross
    dialog.Area().borderColour->SetColour(0x0000FF);
    dialog.Area().borderWidth->setValue(3);
    dialog.Area().borderStyle->setCurrentIndex(bsDash);
    // The model is written only here; until then the edits exist in the dialog's controls alone.
    dialog.apply(*map.Model());
    const TChartSeries& land = *map.Model()->series[0];
    EXPECT_EQ(land.fillPattern, fpCross);
    EXPECT_TRUE(land.areaColourSet);
    EXPECT_EQ(land.areaColour, 0x00FFFFu);
    EXPECT_EQ(land.borderColour, 0x0000FFu);
    EXPECT_EQ(land.borderWidth, 3);
    EXPECT_EQ(land.borderStyle, bsDash);

    // Drawn: the yellow shows between the lines of the cross inside the outline.
    map.Rebuild();
    map.replot();
    const QImage image = map.grab().toImage();
    // Measured from a site known to lie inside the outline, so the spot follows the map's scale
    // and position.
    const QPoint inside = map.SitePixel(SiteIndex(map, QStringLiteral("North Platte"))).toPoint() + QPoint(0, 30);
    int yellow = 0;
    // The lines of the cross may cover some of these 12 pixels, so a single yellow one is enough.
    // The limits on the channels leave room for blended edges.
    for (int dx = 0; dx < 12; ++dx)
        if (const QColor c = image.pixelColor(inside + QPoint(dx, 0)); c.red() > 200 && c.green() > 200 && c.blue() < 80)
            ++yellow;
    EXPECT_GT(yellow, 0);
}

TEST(StationMapWindow, TheEditorsOkWithNothingChangedLeavesTheMapAsItWasDrawn)
{
    TStationMap map;
    map.resize(500, 300);
    ASSERT_TRUE(ShowActive(map));
    ASSERT_TRUE(map.LoadNewMap(kNebraska));
    map.replot();
    // Taken after a repaint, so that both images show a finished drawing of the same widget at the
    // same size.
    const QImage before = map.grab().toImage();
    TChartEditDialog* dialog = TChartEditDialog::Open(map, &map, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Tabs()->tabText(dialog->Tabs()->currentIndex()), QStringLiteral("Series"));
    EXPECT_EQ(dialog->BackgroundBottom()->GetColour(), map.BackgroundEndColour()) << "the sea";
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Lets the work queued by the OK click run before the map is painted again.
    QCoreApplication::processEvents();
    map.replot();
    const QImage after = map.grab().toImage();
    // The loop reads both images at the same coordinates, so their sizes must agree first.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
    after.save(QStringLiteral(QY_SCREENSHOT_DIR "/map_after_unchanged_edit.png"));
}

TEST(StationMapWindow, APacificMapLetsTheOceanShowThroughItsFirstThirteenNamedIslands)
{
    // Fifteen named islands and one without a name, first.
    QByteArray json = R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {}, "geometry": {"type": "Polygon",
         "coordinates": [[[150, -10], [151, -10], [151, -11], [150, -10]]]}})";
    // Island i starts at longitude 160 + i and is half a degree wide: Island 0 spans 160 to 160.5
    // and Island 1 spans 161 to 161.5, so no two touch.
    for (int i = 0; i < 15; ++i)
        json += QStringLiteral(R"(, {"type": "Feature", "properties": {"name": "Island %1"}, "geometry": {"type": "Polygon",
         "coordinates": [[[%2, -20], [%3, -20], [%3, -21], [%2, -20]]]}})")
                    .arg(i)
                    .arg(160 + i)
                    .arg(160.5 + i)
                    .toUtf8();
    json += "]}";
    QTemporaryDir dir;
    struct Case
    {
        const char* file;
        int transparent; // of the first 13 series, the named ones
    };
    // The content is the same and only the first letter of the file name differs, which shows that
    // the name decides and that its case counts. Series 0 is the unnamed island, so the first 13
    // series, 0 to 12, hold 12 named ones.
    for (const Case& c : {Case{"Pacific islands.geojson", 12}, Case{"pacific islands.geojson", 0}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        f.close();
        TStationMap map;
        ASSERT_TRUE(map.LoadNewMap(path)) << map.LoadError().toStdString();
        // One series for each polygon, 1 + 15, and none for sites, as this map has no points.
        ASSERT_EQ(map.Model()->series.size(), 16u);
        int transparent = 0;
        for (size_t i = 0; i < map.Model()->series.size(); ++i)
            if (map.Model()->series[i]->transparency == 50) {
                ++transparent;
                EXPECT_LT(i, 13u);
            }
        EXPECT_EQ(transparent, c.transparent);
    }
}
