/*
 * Checks how a view is picked by index, how a group derives axis limits from its series, and how
 * it ties itself to a chart. The limits are worked out by CalculateAxisLimits, so it is called
 * after the series are added and again after a limit is set by hand.
 */
#include "ChartTestSupport.h"
#include "charts/SeriesGroup.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

TEST(ViewSettingsList, CurrentFollowsTheIndexRules)
{
    TViewSettingsList views;
    EXPECT_EQ(views.GetCurrentIndex(), 0);
    views.SetCurrent(0);
    EXPECT_EQ(views.Current, nullptr) << "an empty list selects none";

    TViewSettings* tiled = views.Add("Tiled View", vtTiled, false, false, nullptr);
    views.Add("Overlayed View", vtOverlaid, false, false, nullptr);
    TViewSettings* stacked = views.Add("Stacked View", vtStacked, false, false, nullptr);
    EXPECT_EQ(views.Current, stacked) << "the last added view is current";
    EXPECT_EQ(views.GetCurrentIndex(), 2);

    struct Case
    {
        // An index past the end falls back to the first view, while -1 clears the selection.
        int index;
        TViewSettings* expected;
    } cases[] = {{3, tiled}, {7, tiled}, {-1, nullptr}, {1, views.GetItem(1)}};
    for (const Case& c : cases) {
        views.SetCurrent(c.index);
        EXPECT_EQ(views.Current, c.expected) << c.index;
    }
    views.SetCurrent(-1);
    // Index 0 is returned both for the first view and for none; Current tells them apart.
    EXPECT_EQ(views.GetCurrentIndex(), 0);
    EXPECT_EQ(views.GetItem(3), nullptr);
}

TEST(SeriesGroup, AxisLimitsFromSeriesRespectTheAutomaticFlags)
{
    TChartSeries line = MakeSeries({1, 2, 3}, {5, kMissing, -2});
    TChartSeries box;
    box.kind = TSeriesKind::Box;
    box.AddBox("Jan", 0, 40, 30, 20, -7, 25, 26, 0, 0);
    box.AddBox("Feb", 0, 12, 10, 8, 1, 9, 9, 0, 0);

    TWndOutputSeriesGroup group;
    group.AddSeries(&line);
    group.AddSeries(&box);
    group.CalculateAxisLimits();
    EXPECT_EQ(group.GetYMaximum(), 40) << "a box counts its upper level";
    EXPECT_EQ(group.GetYMinimum(), -7) << "and its lower level; missing values never count";
    EXPECT_EQ(group.GetXMaximum(), 3);
    EXPECT_EQ(group.GetXMinimum(), 0);

    // Setting a limit turns its automatic flag off, so the recalculation keeps 1 where the data
    // would give -7, while the maximum still follows the data.
    group.SetYMinimum(1);
    group.SetXMaximum(99);
    EXPECT_FALSE(group.GetAutoYMinimum());
    group.CalculateAxisLimits();
    EXPECT_EQ(group.GetYMinimum(), 1);
    EXPECT_EQ(group.GetXMaximum(), 99);
    EXPECT_EQ(group.GetYMaximum(), 40);

    TWndOutputSeriesGroup empty;
    empty.CalculateAxisLimits();
    // With no values the limits are left reversed, the maximum below the minimum, so they do not
    // form a usable range.
    EXPECT_EQ(empty.GetYMaximum(), -999999999);
    EXPECT_EQ(empty.GetXMinimum(), 999999999);
}

TEST(SeriesGroup, ConnectChartKeepsOneEntryAndTagsTheChart)
{
    TChartModel chart;
    TWndOutputSeriesGroup group;
    // The index is set first because connecting hands it to the chart as its tag.
    group.SetGroupIndex(4);
    group.ConnectChart(&chart);
    group.ConnectChart(&chart);
    EXPECT_EQ(group.GetChartCount(), 1);
    EXPECT_EQ(chart.tag, 4);
}
