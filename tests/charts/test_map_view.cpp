// The map window's arithmetic (fitting, equal scale, the steps back out,
// the graticule) and the station node of the project tree.

#include "charts/MapView.h"
#include "charts/StationTreeObject.h"
#include "core/CaptionTreeObjects.h"
#include "project/MapTreeObject.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace qy;

namespace {

// Takes the two longitudes first and then the two latitudes, while Include wants one position at a
// time, longitude before latitude. Equal values make an extent without width or height, which the
// tests below use on purpose.
TMapBounds Extents(double x0, double x1, double y0, double y1)
{
    TMapBounds b;
    b.Include(x0, y0);
    b.Include(x1, y1);
    return b;
}

} // namespace

TEST(MapView, FitsTheWholeMapWithTheMarginOfTheLimitingRangeAndKeepsEqualScale)
{
    // 100 x 50 degrees in 400 x 100 pixels: the latitudes limit (2 < 4).
    const auto fitted = FitMapWindow(Extents(0, 100, 0, 50), 400, 100);
    ASSERT_TRUE(fitted);
    // The margin is 2 percent of the limiting range: 50 * 0.02 = 1 degree, added on all four
    // sides. The latitudes set 2 pixels a degree, so 400 pixels hold 200 degrees, centred on 50 as
    // -50 to 150; the margin makes that -51 to 151.
    EXPECT_DOUBLE_EQ(fitted->yMin, -1);
    EXPECT_DOUBLE_EQ(fitted->yMax, 51);
    EXPECT_DOUBLE_EQ(fitted->xMin, -51);
    EXPECT_DOUBLE_EQ(fitted->xMax, 151);
    const auto shown = EqualScaleWindow(*fitted, 400, 100);
    ASSERT_TRUE(shown);
    EXPECT_DOUBLE_EQ(shown->xMin, -51);
    EXPECT_DOUBLE_EQ(shown->xMax, 151);
    // The margins upset the equal scale a little, 202 degrees over 400 pixels against 52 over 100.
    // The longitudes are kept and the latitudes recomputed: 202 / 400 * 100 = 50.5 degrees about
    // the centre 25, which gives -0.25 to 50.25.
    EXPECT_DOUBLE_EQ(shown->yMin, -0.25);
    EXPECT_DOUBLE_EQ(shown->yMax, 50.25);

    // Shapes equal: the longitudes limit, with their own margin.
    const auto square = FitMapWindow(Extents(0, 10, 0, 10), 200, 200);
    ASSERT_TRUE(square);
    EXPECT_DOUBLE_EQ(square->xMin, -0.2);
    EXPECT_DOUBLE_EQ(square->xMax, 10.2);
    EXPECT_DOUBLE_EQ(square->yMin, -0.2);
    EXPECT_DOUBLE_EQ(square->yMax, 10.2);

    // A pixel is as many degrees across as up, whatever the window's shape.
    for (auto [w, h] : {std::pair{640, 480}, {300, 700}, {1000, 120}}) {
        // The inner result is dereferenced unchecked, which holds only because these extents and
        // windows all have an area.
        const auto v = EqualScaleWindow(*FitMapWindow(Extents(-104, -95.3, 40, 43), w, h), w, h);
        EXPECT_NEAR((v->xMax - v->xMin) / w, (v->yMax - v->yMin) / h, 1e-12) << w << "x" << h;
    }
}

// An empty result tells the caller to keep its present view. One missing dimension is enough for
// it, in the map or in the window, since no scale can be formed from a range or a size of zero.
TEST(MapView, LeavesTheViewAloneForAMapOrWindowWithoutArea)
{
    EXPECT_FALSE(FitMapWindow(TMapBounds{}, 400, 300));              // no positions
    EXPECT_FALSE(FitMapWindow(Extents(5, 5, 1, 9), 400, 300));       // one meridian
    EXPECT_FALSE(FitMapWindow(Extents(1, 9, 3, 3), 400, 300));       // one parallel
    EXPECT_FALSE(FitMapWindow(Extents(0, 10, 0, 10), 0, 300));       // no width
    EXPECT_FALSE(EqualScaleWindow(TMapWindow{0, 1, 0, 1}, 400, 0)); // no height
}

TEST(MapView, StepsBackOutInFourEqualStepsEndingOnTheWholeMap)
{
    // The edges are given as west, east, south, north. Each moves a quarter of its own way per
    // step: 10 to 0 goes by 2.5, 20 to 100 by 20, 30 to -10 by 10 and 40 to 50 by 2.5.
    const TMapWindow current{10, 20, 30, 40}, target{0, 100, -10, 50};
    const auto steps = ZoomOutSteps(current, target);
    EXPECT_EQ(steps[0], (TMapWindow{7.5, 40, 20, 42.5}));
    EXPECT_EQ(steps[1], (TMapWindow{5, 60, 10, 45}));
    // Exact equality, so the last step must not miss the target by a rounding error.
    EXPECT_EQ(steps[3], target);
    // Already the whole map: four steps all the same.
    for (const TMapWindow& s : ZoomOutSteps(target, target))
        EXPECT_EQ(s, target);
}

TEST(MapView, GraticuleLinesFallOnWholeDegrees)
{
    struct Case
    {
        const char* name;
        double lo, hi;
        bool skipZero;
        std::vector<int> lines;
    };
    // Starts at -44 because -46 lies outside the span from -45.7, and leaves out 0 because the
    // case asks for it to be skipped.
    std::vector<int> wide;
    for (int v = -44; v <= 12; v += 2)
        if (v != 0)
            wide.push_back(v);
    const Case cases[] = {
        {"a span above 15 takes every second, even, degree; latitude 0 is the equator's", -45.7, 12.2, true, wide},
        {"a span of 10 takes every degree", 10, 20, false, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"longitude 0 is drawn", -1.6, 1.4, false, {-1, 0, 1}},
        {"rounding to the nearest degree at both ends", 40.6, 42.4, true, {41, 42}},
    };
    // The lines expected lie within the span: from -1.6 the first is -1, not -2, and up to 42.4
    // the last is 42.
    for (const Case& c : cases)
        EXPECT_EQ(GraticuleDegrees(c.lo, c.hi, c.skipZero), c.lines) << c.name;
    // A NaN end has no whole degree to start from and must give no lines, as must no later loop
    // depend on it.
    EXPECT_TRUE(GraticuleDegrees(std::nan(""), 3, false).empty());
    // Unbounded, every second degree over this span would be about a billion entries.
    EXPECT_LE(GraticuleDegrees(-1e9, 1e9, false).size(), 361u); // a runaway zoom stays bounded
}

TEST(StationTreeObject, DocksItsLabelAndKeepsTheDockInItsValues)
{
    TStationTreeObject station(nullptr, QStringLiteral("Champion"), 40.47, -101.75);
    station.Geometry().Place(100, 100);
    station.RecalculateDock(QPoint(100, 60)); // straight above
    EXPECT_EQ(station.GetDockDistance(), 40);
    // The angle is kept in single precision and widened again, so it is compared with a float
    // constant; the double value of half pi would not be equal. It is negative because y grows
    // downward on the screen.
    EXPECT_EQ(station.GetDockAngle(), static_cast<double>(-1.5707964f));
    station.RecalculateDock(QPoint(60, 100)); // straight left
    EXPECT_EQ(station.GetDockAngle(), static_cast<double>(3.1415927f));
    station.RecalculateDock(QPoint(130, 140)); // down and right
    EXPECT_EQ(station.GetDockDistance(), 50);
    EXPECT_EQ(station.GetDockAngle(), static_cast<double>(static_cast<float>(std::atan2(40.0, 30.0))));
    // A distance of zero has no direction, so the angle of the previous drop, (30, 40), is kept
    // for the next placement.
    station.RecalculateDock(QPoint(100, 100)); // on the site: the angle stays
    EXPECT_EQ(station.GetDockDistance(), 0);
    EXPECT_EQ(station.GetDockAngle(), static_cast<double>(static_cast<float>(std::atan2(40.0, 30.0))));
}

TEST(StationTreeObject, SelectionIsTheCheckBoxAndTheStationRoundTripsThroughTheProjectFile)
{
    // Declared before its child so that it is destroyed after it; the child holds a pointer to
    // this parent.
    TAnchorTreeObject stations(nullptr, QStringLiteral("Stations"), QStringLiteral("Stations"));
    TStationTreeObject written(&stations, QStringLiteral("Champion"), 40.47, -101.75);
    // Angle first, then distance. The angle 1.25 is exact in single precision and survives the
    // round trip unchanged.
    written.SetDock(1.25, 73);
    written.SetSelected(true);
    EXPECT_EQ(written.GetCheckState(), kCheckStateChecked);
    written.SetSelected(false);
    EXPECT_EQ(written.GetCheckState(), kCheckStateUnchecked);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Project");
    pugi::xml_node element = written.WriteToXML(document, root);
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.name(), "Station");
    EXPECT_FALSE(element.first_attribute()) << "a station writes no attribute of its own";
    EXPECT_TRUE(element.child("Latitude"));
    EXPECT_TRUE(element.child("DockDistance"));

    // Created under another name, so finding "Champion" afterwards proves that the name came from
    // the file. Reading starts at the parent element, as writing did, and not at the station's
    // own.
    TStationTreeObject read(nullptr, QStringLiteral("Station"));
    ASSERT_TRUE(read.ExtractFromXML(document, root));
    EXPECT_EQ(read.GetStationName(), QStringLiteral("Champion"));
    EXPECT_DOUBLE_EQ(read.GetLatitude(), 40.47);
    EXPECT_DOUBLE_EQ(read.GetLongitude(), -101.75);
    EXPECT_EQ(read.GetDockDistance(), 73);
    EXPECT_DOUBLE_EQ(read.GetDockAngle(), static_cast<double>(1.25f));
}

namespace {
// Notes the paths it is asked to load instead of reading them, which lets the test see both how
// often and from where the node loads.
struct TFakeMapControl : IMapControl
{
    QStringList loaded;
    bool LoadMapFile(const QString& path) override
    {
        loaded << path;
        return true;
    }
};
} // namespace

TEST(MapNode, MakesItsControlOnceSharesItWithCopiesAndTheLastOwnerLetsItGo)
{
    int made = 0;
    const TMapControlFactory make = [&] {
        ++made;
        return std::make_shared<TFakeMapControl>();
    };
    std::weak_ptr<IMapControl> watched;
    {
        // Lives in the outer scope so that it outlasts the node it copies from.
        auto copy = CreateMapTreeObject(nullptr, QStringLiteral("Map"), QString(), QStringLiteral("Map"));
        {
            auto node = CreateMapTreeObject(nullptr, QStringLiteral("Map Filename"), QString(), QStringLiteral("MapURI"));
            node->SetFileName(QStringLiteral("Nebraska.geojson"));
            EXPECT_FALSE(node->HasStationMap()) << "made on request only";
            const auto control = node->GetStationMap(QStringLiteral(QY_EXAMPLE_DATA), make);
            ASSERT_TRUE(control);
            // The second request returns the same control without calling the factory or loading
            // the file again, as the two counts below confirm.
            EXPECT_EQ(node->GetStationMap(QStringLiteral(QY_EXAMPLE_DATA), make), control);
            EXPECT_EQ(made, 1);
            const auto& fake = static_cast<TFakeMapControl&>(*control);
            ASSERT_EQ(fake.loaded.size(), 1);
            EXPECT_TRUE(fake.loaded[0].endsWith(QStringLiteral("examples/champion/Nebraska.geojson")));
            copy->CopyFrom(node.get());
            // An empty folder and an empty factory suffice here, because the copy already shares
            // the control and has nothing to make.
            EXPECT_EQ(copy->GetStationMap(QString(), {}), control);
            // A weak pointer does not count as an owner. When the inner scope ends, the node and
            // the local pointer are gone and only the copy keeps the control alive.
            watched = control;
        }
        EXPECT_FALSE(watched.expired()) << "the copy still holds the control";
    }
    EXPECT_TRUE(watched.expired());

    // A reference to a file that is not there makes an empty control.
    auto missing = CreateMapTreeObject(nullptr, QStringLiteral("Map"), QString(), QStringLiteral("Map"));
    missing->SetFileName(QStringLiteral("nowhere.geojson"));
    const auto empty = missing->GetStationMap(QStringLiteral(QY_EXAMPLE_DATA), make);
    ASSERT_TRUE(empty);
    // The factory still ran, so the caller gets a usable control; only the load was left out.
    EXPECT_TRUE(static_cast<TFakeMapControl&>(*empty).loaded.isEmpty());
}
