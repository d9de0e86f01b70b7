#include "analyses/ProductLayers.h"
#include "charts/ChartTestSupport.h"
#include "core/Formats.h"
#include "core/Tools.h"

#include <gtest/gtest.h>

using namespace qy;

TEST(ProductLayers, LimitLinesByOutputCode)
{
    struct Title
    {
        const char* title;
        int layer;
    } titles[] = {{"Available Soil Water (layer 3) (mm)", 3}, {"Available Soil Water (layer 10) (mm)", 10},
                  {"Drainage (layer 1) (mm)", 1},             {"Available Soil Water (layer 11) (mm)", 0},
                  {"Runoff (mm)", 0},                         {"layer 2", 2}};
    for (const Title& t : titles)
        EXPECT_EQ(LayerOfTitle(t.title), t.layer) << t.title;

    TSoilWaterLimits soil;
    for (int i = 1; i <= 10; ++i) {
        soil.drainedUpperLimit.push_back(10 * i);
        soil.saturation.push_back(10 * i + 5);
        soil.airDryLimit.push_back(-i);
        soil.maxDrainage.push_back(0.5 * i);
    }
    EXPECT_EQ(LimitLinesFor(locSoilWater, "Available Soil Water (layer 10) (mm)", soil),
              (std::vector<TLimitLine>{{"Drained Upper Limit (mm)", 100},
                                       {"Wilting Point (mm)", 0},
                                       {"Saturation (mm)", 105},
                                       {"Air Dry Limit (mm)", -10}}));
    EXPECT_EQ(LimitLinesFor(locLayerDrainage, "Drainage (layer 2) (mm)", soil),
              (std::vector<TLimitLine>{{"Maximim daily drainage from layer (mm)", 1}}));
    EXPECT_EQ(LimitLinesFor(locTotalAvailableSoilWater, "Total", soil),
              (std::vector<TLimitLine>{{"Total Plant Available Water (mm)", 550}}));
    EXPECT_EQ(LimitLinesFor(locLeafAreaIndex, "LAI", soil, 4.5),
              (std::vector<TLimitLine>{{"Potial Max. LAI", 4.5}}));
    EXPECT_TRUE(LimitLinesFor(locLeafAreaIndex, "LAI", soil, kMissing).empty());
    EXPECT_TRUE(LimitLinesFor(locSoilWater, "Soil water", soil).empty()) << "no layer in the title";
    EXPECT_TRUE(LimitLinesFor(locSoilWater, "(layer 4)", TSoilWaterLimits{}).empty()) << "a run without layers";
    EXPECT_TRUE(LimitLinesFor(1001, "(layer 4)", soil).empty());
}

TEST(ProductLayers, EventMarkersAndConditionRows)
{
    // Day 3: planting and tillage; day 4: harvest, tillage, irrigation.
    const TFlagAt flags = [](int vector, int day) {
        return (day == 3 && (vector == 0 || vector == 2)) || (day == 4 && (vector == 1 || vector == 2 || vector == 4));
    };
    const auto planting = EventMarkersOfDay(flags, 3);
    ASSERT_EQ(planting.size(), 1u) << "tillage is not marked on a planting day";
    EXPECT_EQ(planting[0].label, "Planting");
    const auto day4 = EventMarkersOfDay(flags, 4);
    ASSERT_EQ(day4.size(), 3u);
    EXPECT_EQ(day4[0].label, "Harvest");
    EXPECT_EQ(day4[1].label, "Tillage");
    EXPECT_EQ(day4[2].fill, 0xFF00FFu);
    EXPECT_TRUE(EventMarkersOfDay(flags, 5).empty());

    EXPECT_EQ(EventMarkerShape(100, 104, 50), (TMarkShape{true, {99, 47, 106, 53}})) << "narrow day: 7 x 6 ellipse";
    EXPECT_EQ(EventMarkerShape(100, 112, 50), (TMarkShape{false, {100, 47, 112, 53}}));
    EXPECT_EQ(ConditionMarkShape(100, 104, 20), (TMarkShape{false, {100, 18, 104, 22}}));
    EXPECT_EQ(ConditionMarkShape(100, 103, 20), (TMarkShape{true, {99, 18, 104, 22}}));
    EXPECT_EQ(ConditionRowY(5, 30, 12), 94);
    EXPECT_EQ(ConditionColour(7), 0x008080u) << "crop 2's rain";

    // Only crop 2 marked: its legend stands at the first four lines and
    // says what each row marks, for which crop.
    qy::test::FixedMeasure measure;
    const auto legend = ConditionLegend({QString(), QStringLiteral("Maize"), QString()}, {80, 40, 400, 300}, measure);
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0].text, "2.Window: planting window open (Maize)");
    EXPECT_EQ(legend[1].text, "2.Soil Water: soil-water planting condition met (Maize)");
    EXPECT_EQ(legend[2].text, "2.Fallow: fallow condition met (Maize)");
    EXPECT_EQ(legend[0].y, 38);
    EXPECT_EQ(legend[3].text, "2.Rain: rain condition met (Maize)");
    EXPECT_EQ(legend[3].y, 68);
    // The crops of several runs at one position.
    EXPECT_EQ(MarkedCrops({}), QString());
    EXPECT_EQ(MarkedCrops({QStringLiteral("Maize")}), "Maize");
    EXPECT_EQ(MarkedCrops({QStringLiteral("Maize"), QStringLiteral("Lucerne")}), "Maize, Lucerne");
    EXPECT_EQ(MarkedCrops({QStringLiteral("Maize"), QStringLiteral("Lucerne"), QStringLiteral("Winter wheat")}),
              "Maize and 2 more");
    // Inside the plot at its right edge, clear of the vertical axis's
    // labels on its left.
    for (const TLegendLine& line : legend)
        EXPECT_EQ(line.x + measure.TextWidth(line.text, 7), 400 - 4) << line.text.toStdString();
    EXPECT_EQ(legend[1].colour, 0xF0CAA6u);
    // The light sky blue and money green are written darkened, to read on
    // the white; the green and the olive as they are.
    EXPECT_EQ(legend[0].textColour, 0x008000u);
    EXPECT_EQ(legend[1].textColour, DarkenColor(0xF0CAA6, 0.55));
    EXPECT_EQ(legend[2].textColour, DarkenColor(0xC0DCC0, 0.55));
    EXPECT_EQ(legend[3].textColour, 0x008080u);

    // Upright labels of events close together: the first of each run is
    // kept, the ones it would cover are left out; a label clear of it stays.
    TLabelThinner thinner;
    EXPECT_EQ(UprightLabelRect(100, 200, 40, 9), (TPixelRect{100, 160, 109, 200}));
    EXPECT_TRUE(thinner.Take(UprightLabelRect(100, 200, 40, 9)));
    EXPECT_FALSE(thinner.Take(UprightLabelRect(104, 200, 40, 9))) << "four pixels on: it would cover the first";
    EXPECT_FALSE(thinner.Take(UprightLabelRect(95, 230, 40, 9))) << "lower, but still over its foot";
    EXPECT_TRUE(thinner.Take(UprightLabelRect(109, 200, 40, 9))) << "touching is not covering";
    EXPECT_TRUE(thinner.Take(UprightLabelRect(104, 150, 40, 9))) << "above the first";
    // With a gap of a label's thickness, a neighbour must keep that room.
    TLabelThinner spaced(9);
    EXPECT_TRUE(spaced.Take(UprightLabelRect(100, 200, 40, 9)));
    EXPECT_FALSE(spaced.Take(UprightLabelRect(109, 200, 40, 9))) << "touching";
    EXPECT_FALSE(spaced.Take(UprightLabelRect(83, 200, 40, 9))) << "one pixel short on the left";
    EXPECT_TRUE(spaced.Take(UprightLabelRect(118, 200, 40, 9))) << "a thickness away";
    EXPECT_TRUE(spaced.Take(UprightLabelRect(109, 150, 40, 9))) << "above, however close across";
}

TEST(ProductLayers, HelpPicturesOfTheEmptyChart)
{
    const std::vector<THelpPictureSize> sizes{{300, 100}, {200, 60}, {220, 70}, {240, 50}};
    // A large chart: the help centred, the other three in their corners.
    auto rects = HelpPictureRects(1000, 600, sizes);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[hpHelp], (TPixelRect{350, 250, 650, 350}));
    EXPECT_EQ(rects[hpNotes], (TPixelRect{800, 0, 1000, 60})) << "top right";
    EXPECT_EQ(rects[hpTimeSeriesHelp], (TPixelRect{0, 0, 220, 70})) << "top left";
    EXPECT_EQ(rects[hpPeriodSetterHelp], (TPixelRect{0, 550, 240, 600})) << "bottom left";

    // Narrow: the top corners would overlap each other; the first one keeps
    // its place. Low: the corners would cover the help, which alone stays.
    rects = HelpPictureRects(400, 600, sizes);
    EXPECT_EQ(rects[hpNotes], (TPixelRect{200, 0, 400, 60}));
    EXPECT_EQ(rects[hpTimeSeriesHelp], TPixelRect{});
    EXPECT_EQ(rects[hpPeriodSetterHelp], (TPixelRect{0, 550, 240, 600}));
    rects = HelpPictureRects(400, 180, sizes);
    EXPECT_EQ(rects[hpHelp], (TPixelRect{50, 40, 350, 140}));
    for (int i = hpNotes; i < kHelpPictureCount; ++i)
        EXPECT_EQ(rects[static_cast<size_t>(i)], TPixelRect{}) << i;
}
