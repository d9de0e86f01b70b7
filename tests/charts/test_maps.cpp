/*
 * Checks how GeoJSON text becomes polygons, named points and bounds, how map bounds survive the
 * project file in a locale with decimal commas, and how station labels are docked, hit, resized
 * and selected. The map tests load text through a temporary file or directly, then look at the
 * model or at its single error message. The station tests work on plain nodes: placing one fixes
 * its site in pixels, from which the docking distance and angle give the label centre and, after
 * that, the label box. Placement must therefore come before docking or box calculation. Selection
 * works on a list of node pointers and changes only their flags.
 */
#include "charts/MapModel.h"
#include "charts/StationNode.h"
#include "core/Formats.h"
#include "project/MapTreeObject.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <string>

using namespace qy;

namespace {

// Two islands (one with a lake), a site of its own and a site inside a
// geometry collection.
const char* const kIslands = R"({
  "type": "FeatureCollection",
  "features": [
    {"type": "Feature", "properties": {"name": "North Island"},
     "geometry": {"type": "Polygon", "coordinates": [
        [[172.5, -34.4], [178.5, -37.7], [175.0, -41.6], [172.5, -34.4]],
        [[175.6, -38.6], [176.1, -38.7], [175.8, -39.0], [175.6, -38.6]]]}},
    {"type": "Feature", "properties": {"name": "South"},
     "geometry": {"type": "MultiPolygon", "coordinates": [
        [[[166.4, -46.0], [174.3, -41.0], [170.0, -47.3], [166.4, -46.0]]]]}},
    {"type": "Feature", "properties": {"name": "Ruakura"},
     "geometry": {"type": "Point", "coordinates": [175.31, -37.78, 40]}},
    {"type": "Feature", "properties": {"name": "Gauges"},
     "geometry": {"type": "GeometryCollection", "geometries": [
        {"type": "MultiPoint", "coordinates": [[174.8, -41.3], [172.6, -43.5]]},
        {"type": "LineString", "coordinates": [[175.0, -39.0], [176.0, -40.0]]}]}},
    {"type": "Feature", "properties": {}, "geometry": null}
  ]
})";

// Returns the path once the file object has gone out of scope, which closes the file and writes
// out what was buffered. Opening for writing empties an existing file, so the same name can be
// used again. It checks with EXPECT because the ASSERT macros cannot be used in a function that
// returns a value.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

} // namespace

TEST(MapModel, ReadsPolygonsWithTheirRingsAndNamedPointsAndTheirBounds)
{
    QTemporaryDir dir;
    TMapModel map;
    ASSERT_TRUE(map.LoadFromFile(WriteFile(dir, QStringLiteral("islands.geojson"), kIslands))) << map.ErrorText().toStdString();
    EXPECT_TRUE(map.ErrorText().isEmpty());

    // Five features give two polygons and three points: the line string is passed over and the
    // feature with a null geometry adds nothing, without being an error.
    ASSERT_EQ(map.Polygons().size(), 2u);
    const TMapPolygon& north = map.Polygons()[0];
    EXPECT_EQ(north.title, "North Island");
    ASSERT_EQ(north.rings.size(), 2u); // the coast and the lake
    // Three corners and the first one again, since a GeoJSON ring repeats its start to close
    // itself; the model keeps that repeated position.
    EXPECT_EQ(north.rings[0].size(), 4u);
    EXPECT_EQ(north.rings[1][0], QPointF(175.6, -38.6));
    EXPECT_EQ(map.Polygons()[1].title, "South");

    ASSERT_EQ(map.Points().size(), 3u);
    EXPECT_EQ(map.Points()[0].name, "Ruakura");
    // GeoJSON puts the longitude first, so [175.31, -37.78, 40] must come out with the two
    // exchanged. The third number, a height, is accepted and ignored.
    EXPECT_DOUBLE_EQ(map.Points()[0].latitude, -37.78);
    EXPECT_DOUBLE_EQ(map.Points()[0].longitude, 175.31);
    // Points inside a collection take the name of the feature around them. This is the second of
    // its two, after Ruakura and (174.8, -41.3).
    EXPECT_EQ(map.Points()[2].name, "Gauges");
    EXPECT_DOUBLE_EQ(map.Points()[2].latitude, -43.5);

    // The line of the collection is not part of the map and not of its bounds.
    const TMapBounds& b = map.Bounds();
    ASSERT_TRUE(b.valid);
    // The western and southern ends come from the South polygon, the eastern and northern ones
    // from North Island, so the bounds must gather over all the polygons.
    EXPECT_DOUBLE_EQ(b.minLongitude, 166.4);
    EXPECT_DOUBLE_EQ(b.maxLongitude, 178.5);
    EXPECT_DOUBLE_EQ(b.minLatitude, -47.3);
    EXPECT_DOUBLE_EQ(b.maxLatitude, -34.4);
}

TEST(MapModel, ABrokenFileGivesOneErrorAndAnEmptyMap)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        // A piece of the message that is particular to the cause. The start of the message is
        // common to all these cases and is checked separately.
        const char* inError;
    };
    const Case cases[] = {
        {"cut short", QByteArray(kIslands).left(300), "at character"},
        {"not an object", "[1, 2]", "no GeoJSON object"},
        {"unknown type", R"({"type": "Circle", "coordinates": [1, 2]})", "\"Circle\" is not a GeoJSON type"},
        {"no type", R"({"coordinates": [1, 2]})", "no GeoJSON type"},
        {"features not a list", R"({"type": "FeatureCollection", "features": 3})", "no list of features"},
        {"text position", R"({"type": "Point", "coordinates": ["175", -37]})", "not a pair of numbers"},
        {"one number", R"({"type": "Point", "coordinates": [175]})", "not a pair of numbers"},
        {"off the globe", R"({"type": "Point", "coordinates": [175, 95]})", "outside the globe"},
        {"ring of numbers", R"({"type": "Polygon", "coordinates": [[1, 2, 3]]})", "not a pair of numbers"},
        {"rings not a list", R"({"type": "Polygon", "coordinates": 7})", "not a list of rings"},
        {"empty file", "", "at character"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMapModel map;
        // Loading a good map first shows that a failed load also clears what was there, instead of
        // leaving the old map beside a new error.
        ASSERT_TRUE(map.LoadFromJson(kIslands)); // a map loaded before is replaced by nothing
        const QString path = WriteFile(dir, QStringLiteral("broken.geojson"), c.text);
        EXPECT_FALSE(map.LoadFromFile(path));
        EXPECT_TRUE(map.IsEmpty());
        EXPECT_FALSE(map.Bounds().valid);
        const std::string error = map.ErrorText().toStdString();
        EXPECT_NE(error.find("is not a GeoJSON map"), std::string::npos) << error;
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        // The message has to stay on one line, even when it quotes something from the file.
        EXPECT_EQ(map.ErrorText().count(QStringLiteral("\n")), 0) << error;
    }

    TMapModel missing;
    EXPECT_FALSE(missing.LoadFromFile(dir.filePath(QStringLiteral("none.geojson"))));
    EXPECT_TRUE(missing.IsEmpty());
    // A file that cannot be opened is reported in other words than one that can be read but is no
    // map.
    EXPECT_TRUE(missing.ErrorText().startsWith(QStringLiteral("The map file \"")));
    EXPECT_TRUE(missing.ErrorText().contains(QStringLiteral("cannot be opened")));
}

TEST(MapModel, AnEmptyCollectionIsAnEmptyMapWithoutError)
{
    TMapModel map;
    // Having nothing to show is a success here, unlike in the broken files. A caller must
    // therefore look at the valid flag before using the bounds, even after a load that returned
    // true.
    EXPECT_TRUE(map.LoadFromJson(R"({"type": "FeatureCollection", "features": []})"));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Bounds().valid);
    EXPECT_TRUE(map.ErrorText().isEmpty());
}

// The bounds are written with '.' and read back whatever the locale: the
// default QLocale and, where the system has one, a C locale with ','.
TEST(MapBounds, RoundTripThroughTheProjectFileWithPointDecimalsInAnyLocale)
{
    // Both locales belong to the whole process, so they are remembered here and put back at the
    // end; otherwise later tests would run with German number formats.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string at once, because later calls to setlocale may overwrite the text that
    // the returned pointer refers to.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The name of the locale differs between systems. A name that is not installed returns null
    // and changes nothing; if none is there, only the Qt locale is German.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            break;

    TCustomContainerTreeObject root(nullptr, QStringLiteral("Maps"), QStringLiteral("Maps"));
    auto* map = new TMapTreeObject(&root, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    map->SetFileName(QStringLiteral("islands.geojson"));
    // The order is smallest x, largest x, smallest y, largest y. The second value lies below the
    // first, so the test also shows that the bounds are stored as given and not put in order.
    map->SetBounds(153.25, -27.5, -47.3125, 1234.5678);
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("Maps");
    map->WriteToXML(doc, parent);
    const pugi::xml_node element = parent.first_child();
    // Four decimals with a point and, in 1234.5678, no thousands separator. German formatting
    // would write a comma here, which a reader expecting a point would cut short.
    EXPECT_STREQ(element.attribute("minx").value(), "153.2500");
    EXPECT_STREQ(element.attribute("maxx").value(), "-27.5000");
    EXPECT_STREQ(element.attribute("miny").value(), "-47.3125");
    EXPECT_STREQ(element.attribute("maxy").value(), "1234.5678");

    auto* again = new TMapTreeObject(&root, QString(), QStringLiteral("Map"), QStringLiteral("Map"));
    again->ReadProjectEntry(doc, element, true);
    // Exact comparison is possible because none of the values has more than the four decimals that
    // were written.
    EXPECT_EQ(again->GetMinX(), 153.25);
    EXPECT_EQ(again->GetMaxX(), -27.5);
    EXPECT_EQ(again->GetMinY(), -47.3125);
    EXPECT_EQ(again->GetMaxY(), 1234.5678);

    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    // Both were created with new under the root and are deleted while it still exists, as it is
    // destroyed only at the end of the test.
    delete again;
    delete map;
}

TEST(StationNode, DockingFromTheLabelCentreGivesDistanceAndAngle)
{
    struct Case
    {
        const char* name;
        // Offset of the dropped label centre from the site in pixels, with y growing downward.
        // Above the site is therefore a negative angle, and straight left is plus pi rather than
        // minus pi.
        QPoint centreFromSite;
        int distance;
        double angle;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {"straight above", {0, -40}, 40, -1.5707964},
        {"straight below", {0, 40}, 40, 1.5707964},
        {"straight left", {-40, 0}, 40, 3.1415927},
        {"straight right", {25, 0}, 25, 0},
        {"down and right", {30, 40}, 50, std::atan2(40.0, 30.0)},
        {"up and left", {-30, -40}, 50, std::atan2(-40.0, -30.0)},
        {"whole pixels only", {10, 10}, 14, pi / 4}, // sqrt(200) = 14.14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStationNode station;
        station.Place(300, 200);
        // The distance is cut to whole pixels: (30, 40) gives exactly 50, while (10, 10) gives
        // 14.14 and is kept as 14.
        station.RecalculateDock(QPoint(300, 200) + c.centreFromSite);
        EXPECT_EQ(station.dockDistance, c.distance);
        // Kept in single precision.
        EXPECT_EQ(station.dockAngle, static_cast<double>(static_cast<float>(c.angle)));
        EXPECT_NEAR(station.dockAngle, c.angle, 1e-6);
        // Placing it again puts the label back where it was dropped, within
        // the pixel that truncation and the single-precision angle may cost.
        if (c.distance * c.distance == QPoint::dotProduct(c.centreFromSite, c.centreFromSite)) {
            // Reached only when the stored distance is exact. For (30, 40), 50 * 50 equals 900 +
            // 1600; for (10, 10), 14 * 14 = 196 is not 200, and the cut distance would add to the
            // error allowed below.
            station.Place(300, 200);
            const QPoint off = station.labelCentre - (QPoint(300, 200) + c.centreFromSite);
            EXPECT_LE(std::abs(off.x()), 1);
            EXPECT_LE(std::abs(off.y()), 1);
        }
    }

    // Dropped on its own site, a label gives no direction, so the angle set beforehand must
    // survive and not turn into 0.
    TStationNode onSite;
    onSite.dockAngle = 1.0;
    onSite.Place(50, 50);
    onSite.RecalculateDock(QPoint(50, 50));
    EXPECT_EQ(onSite.dockDistance, 0);
    EXPECT_EQ(onSite.dockAngle, 1.0);
}

TEST(StationNode, LabelBoxSitsAroundTheDockedCentre)
{
    TStationNode station;
    station.dockAngle = 0;
    station.dockDistance = 60;
    station.labelMargin = 4;
    station.Place(100, 80);
    // Angle 0 points right, so the centre lies 60 pixels east of the site at the same height.
    EXPECT_EQ(station.labelCentre, QPoint(160, 80));
    // Without details: the name (48 px), two icons of 16 x 16 and the margins.
    const TPixelRect size = station.LabelSizeWithoutDetails(48, 2, 16, 16);
    // Each icon takes its 16 pixels and one margin of 4, and the box adds a margin on both sides:
    // 48 + 40 + 8 = 96. The height is one icon and two margins, 16 + 8 = 24.
    EXPECT_EQ(size.Width(), 48 + 2 * (16 + 4) + 8);
    EXPECT_EQ(size.Height(), 24);
    station.RecalculateLabelRect(size.Width(), size.Height());
    EXPECT_EQ(station.labelRect, (TPixelRect{160 - 48, 80 - 12, 160 + 48, 80 + 12}));
    // With details: the project's box and the margins; half an odd size truncated.
    const TPixelRect details = station.LabelSizeWithDetails({201, 101});
    // 201 and 101 become 209 and 109 with the margins. Halves of 104.5 and 54.5 are cut to 104 and
    // 54, so the rectangle drawn around the centre is one pixel smaller each way than the size
    // that was asked for.
    EXPECT_EQ(details.Width(), 209);
    station.RecalculateLabelRect(details.Width(), details.Height());
    EXPECT_EQ(station.labelRect, (TPixelRect{160 - 104, 80 - 54, 160 + 104, 80 + 54}));
}

TEST(StationNode, HitTestsAndTheResizeHandle)
{
    TStationNode station;
    station.Place(100, 100);
    station.labelRect = {200, 50, 300, 120};

    EXPECT_TRUE(station.MouseOverLabel(200, 50, true, false));   // edges included
    EXPECT_TRUE(station.MouseOverLabel(300, 120, true, false));
    EXPECT_FALSE(station.MouseOverLabel(301, 120, true, false));
    EXPECT_FALSE(station.MouseOverLabel(100, 100, true, true));  // the site does not count while labels show
    // The reach is taken along x and y separately: 6 and 6 pixels off counts, although that is
    // about 8.5 in a straight line, while 7 along one axis does not.
    EXPECT_TRUE(station.MouseOverLabel(106, 94, false, true));   // within the site's circle
    EXPECT_FALSE(station.MouseOverLabel(107, 100, false, true));
    // With both flags off there is nothing on the map to hit, not even at the exact site.
    EXPECT_FALSE(station.MouseOverLabel(100, 100, false, false));

    // The handle is the corner where the pointer is within 10 pixels of both the right and the
    // bottom edge. The points (289, 110) and (290, 109) miss one edge by a pixel and move the
    // label.
    EXPECT_EQ(station.DetermineStationAction(290, 110), TStationNode::ResizeLabel); // 10 px in: resizes
    EXPECT_EQ(station.DetermineStationAction(300, 120), TStationNode::ResizeLabel);
    EXPECT_EQ(station.DetermineStationAction(289, 110), TStationNode::MoveLabel);   // 11 px: moves
    EXPECT_EQ(station.DetermineStationAction(290, 109), TStationNode::MoveLabel);
    EXPECT_EQ(station.DetermineStationAction(210, 60), TStationNode::MoveLabel);

    // The last station is drawn on top and is asked first.
    TStationNode below = station, above = station;
    std::vector<TStationNode*> stations{&below, &above};
    EXPECT_EQ(StationUnderMouse(stations, 250, 80, true, false), &above);
    EXPECT_EQ(StationUnderMouse(stations, 10, 10, true, false), nullptr);
}

TEST(StationNode, ResizingKeepsTheBoxWithinItsLimits)
{
    struct Case
    {
        const char* name;
        int dx, dy;
        TStationBoxSize expected;
    };
    // The box stays centred on the label centre, so an edge follows the pointer only if the size
    // grows by twice the drag: 200 + 2 * 20 = 240. The result is then held between 30 and 1000, as
    // with 200 + 900 = 1100. Twice 2000000000 does not fit a 32-bit int, so the limits must not
    // depend on a sum that has already overflowed.
    const Case cases[] = {
        {"grows by twice the drag", 20, 10, {240, 120}},
        {"450 right from 200 stops at 1000", 450, 0, {1000, 100}},
        {"100 left from 200 stops at 30", -100, 0, {30, 100}},
        {"up past nothing stops at 30", 0, -60, {200, 30}},
        {"huge drags do not overflow", 2000000000, -2000000000, {1000, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResizedStationBox({200, 100}, c.dx, c.dy), c.expected);
    }
}

TEST(StationNode, ShiftRectangleSelectsOnlyWhenDraggedFromTopLeftToBottomRight)
{
    // Sites at (longitude, latitude); the rectangle spans 170..176 east,
    // -36..-42 north, with Napier exactly on its eastern edge.
    TStationNode ruakura, wellington, napier, dunedin;
    ruakura.longitude = 175.3, ruakura.latitude = -37.8;
    wellington.longitude = 174.8, wellington.latitude = -41.3;
    napier.longitude = 176.0, napier.latitude = -39.5;
    dunedin.longitude = 170.5, dunedin.latitude = -45.9;
    const std::vector<TStationNode*> stations{&ruakura, &wellington, &napier, &dunedin};
    // One digit per station in list order: Ruakura, Wellington, Napier, Dunedin.
    const auto selection = [&] {
        std::string s;
        for (const TStationNode* st : stations)
            s += st->selected ? '1' : '0';
        return s;
    };

    dunedin.selected = true;
    // The corners are passed as longitude and latitude, start before end. Latitude falls toward
    // the bottom of the map, so a drag to the bottom right has a growing longitude and a falling
    // latitude. Napier, on the edge at 176, counts as inside.
    ApplySelectionRectangle(stations, 170, -36, 176, -42, false);
    EXPECT_EQ(selection(), "1110"); // Dunedin outside loses its selection

    // The same area dragged backwards selects nothing, but without Ctrl it still clears the
    // earlier selection.
    ApplySelectionRectangle(stations, 176, -42, 170, -36, false); // bottom right to top left
    EXPECT_EQ(selection(), "0000");

    dunedin.selected = true;
    ApplySelectionRectangle(stations, 170, -42, 176, -36, true); // bottom left to top right, with Ctrl
    EXPECT_EQ(selection(), "0001");                                // nothing added, the earlier kept
    ApplySelectionRectangle(stations, 174, -41, 176, -42, true);
    EXPECT_EQ(selection(), "0101"); // Wellington (-41.3) added
    // Wellington is selected already and lies inside again, yet stays selected: with Ctrl the
    // rectangle adds and does not toggle, unlike a Ctrl click. Dunedin, outside, is kept.
    ApplySelectionRectangle(stations, 174, -37, 176, -42, true);
    EXPECT_EQ(selection(), "1111");
}

TEST(StationNode, ClickSelectsOneAndCtrlClickToggles)
{
    // The steps below build on one another, each starting from the selection the one before has
    // left.
    TStationNode a, b, c;
    const std::vector<TStationNode*> stations{&a, &b, &c};
    b.selected = true;
    SelectStationByClick(stations, &a, false);
    EXPECT_TRUE(a.selected);
    EXPECT_FALSE(b.selected);
    SelectStationByClick(stations, &c, true);
    EXPECT_TRUE(a.selected && c.selected);
    // The second Ctrl click on the same station takes it out again and leaves the other one alone.
    SelectStationByClick(stations, &a, true);
    EXPECT_FALSE(a.selected);
    EXPECT_TRUE(c.selected);
    SelectStationByClick(stations, &c, false); // a plain click on a selected station keeps it alone
    EXPECT_TRUE(c.selected);
    EXPECT_FALSE(a.selected || b.selected);
    // A null station stands for a click on empty map, as returned by StationUnderMouse when
    // nothing is hit. Even without Ctrl it leaves the selection as it was.
    SelectStationByClick(stations, nullptr, false);
    EXPECT_TRUE(c.selected);
}
