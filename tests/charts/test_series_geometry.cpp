/*
 * Checks the arithmetic that turns series values into pixels and label texts, without opening a
 * window. Plots and axes have round sizes, such as 480 pixels over 12 steps, so the expected
 * numbers can be worked out by hand. Bars and boxes go through similar stages: the axis scale and
 * the number of series give a width, the place among the series gives a centre, and the rectangles
 * follow from both. Positions are cut to whole pixels, so the order of shifting and cutting
 * matters.
 */
#include "ChartTestSupport.h"
#include "charts/PointMark.h"
#include "charts/SeriesGeometry.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

TEST(SeriesGeometry, FastLineBreaksAtGapsWithADotAtEachEnd)
{
    const std::vector<double> y = {1, 2, kMissing, kMissing, 5, 6};
    const std::vector<int> px = {0, 10, 20, 30, 40, 50};
    const std::vector<int> py = {100, 90, 0, 0, 60, 50};
    // The points on both sides of the gap get a dot: (10, 90) after the line that reaches it and
    // (40, 60) before the new line starts. The missing points still yield a MoveTo each, which
    // draws nothing.
    const std::vector<TLineStep> expected = {
        {TLineStep::MoveTo, 0, 100}, {TLineStep::LineTo, 10, 90}, {TLineStep::Dot, 10, 90},
        {TLineStep::MoveTo, 20, 0},  {TLineStep::MoveTo, 30, 0},  {TLineStep::Dot, 40, 60},
        {TLineStep::MoveTo, 40, 60}, {TLineStep::LineTo, 50, 50},
    };
    EXPECT_EQ(FastLineSteps(y, px, py, 0, 5), expected);

    // Points sharing a pixel column draw only the first unless every point is drawn.
    const std::vector<double> flat = {1, 2, 3, 4};
    const std::vector<int> cx = {0, 5, 5, 9}, cy = {10, 20, 30, 40};
    EXPECT_EQ(FastLineSteps(flat, cx, cy, 0, 3).size(), 3u);
    EXPECT_EQ(FastLineSteps(flat, cx, cy, 0, 3, true).size(), 4u);
    EXPECT_TRUE(FastLineSteps(flat, cx, cy, 4, 9).empty()) << "a first index past the lists draws nothing";
}

TEST(SeriesGeometry, FastLineMessages)
{
    TChartSeries s = MakeSeries({1, 2, 3}, {1, 2}, "", TSeriesKind::PtrFastLine);
    EXPECT_FALSE(FastLineMessage(s, 1)) << "below both lengths: drawn";
    EXPECT_EQ(FastLineMessage(s, 2), QString("Series Error!  CountX:3 CountY:2"));
    // Index 0 would be drawn despite the unequal lengths, so the message here comes from the flag
    // alone.
    s.recalculating = true;
    EXPECT_EQ(FastLineMessage(s, 0), QString("Recalculating series..."));
    TChartSeries own = MakeSeries({1, 2, 3}, {1, 2}, "", TSeriesKind::FastLine);
    EXPECT_FALSE(FastLineMessage(own, 2));
}

TEST(SeriesGeometry, BarsStandSideBySideAroundX)
{
    const TPixelRect plot{0, 0, 480, 300};
    TChartAxis bottom;
    bottom.horizontal = true;
    bottom.SetRange(0, 12);
    TChartSeries months = MakeSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, std::vector<double>(12, 5));
    months.kind = TSeriesKind::Bar;
    // 480 pixels over 12 steps, times 0.7: 28 pixels alone, 14 beside another series.
    EXPECT_DOUBLE_EQ(BarWidth(months, bottom, plot, 1), 28);
    EXPECT_DOUBLE_EQ(BarWidth(months, bottom, plot, 2), 14);
    EXPECT_EQ(BarCentre(40, 28, false, 0, 1), 40) << "one series: centred";
    // Two bars of 14 share the position 40: half a bar to each side puts them at 33 and 47, so
    // they touch without overlapping. When centred on X, the place among the series is ignored and
    // 40.7 is cut to 40.
    EXPECT_EQ(BarCentre(40, 14, false, 0, 2), 33);
    EXPECT_EQ(BarCentre(40, 14, false, 1, 2), 47);
    EXPECT_EQ(BarCentre(40.7, 14, true, 1, 2), 40);
    // The width is cut to 14 before it is multiplied by the two series; 14.9 * 2 would give 29.
    EXPECT_EQ(BarMarginExtra(14.9, false, 2), 28);
    EXPECT_EQ(BarHalfWidth(14), 7);

    months.y[2] = kMissing;
    EXPECT_EQ(MissingBarLabel(months, 2), "3");
    TChartSeries dated = MakeSeries({EncodeDate(1998, 1, 31), EncodeDate(1998, 2, 28)}, {kMissing, 2});
    EXPECT_EQ(MissingBarLabel(dated, 0), "1998");
    const auto marker = MissingBarMarker(100, 10, 12);
    EXPECT_EQ(marker[0], (std::array<int, 2>{100, 26}));
}

TEST(SeriesGeometry, BoxPartsFromTheSlotWidth)
{
    // 500 pixels over a span of 7: a slot of 50 pixels.
    const TPixelRect plot{0, 0, 500, 300};
    TChartAxis bottom, left;
    bottom.horizontal = true;
    bottom.SetRange(0, 7);
    left.SetRange(0, 100);
    TChartSeries box;
    box.kind = TSeriesKind::Box;
    box.centreOnX = true;
    for (int i = 0; i < 3; ++i)
        box.AddBox("m", 1, 90, 75, 25, 10, 50, 55, 2, 3);
    ASSERT_EQ(box.x[2], 2);
    EXPECT_DOUBLE_EQ(BoxSlotWidth(500, 0, 7, true, 1), 50);
    const TBoxFigure f = BoxFigure(box, 2, bottom, left, plot, 0, 1);
    EXPECT_EQ(f.centre, 142); // trunc(2 / 7 * 500)
    EXPECT_EQ(f.mainBox.Width(), 40);
    EXPECT_EQ(f.topBar.Width(), 20);
    EXPECT_EQ(f.bottomBar.Width(), 20);
    EXPECT_EQ(f.whiskerHalf, 20);
    EXPECT_EQ(f.medianHalf, 20);
    EXPECT_EQ(f.meanHalf, 23);
    EXPECT_EQ(f.mainBox.top, 75) << "Y2 = 75 of 100 on 300 pixels";
    EXPECT_EQ(f.mainBox.bottom, 225);
    // One unit of the left axis is 3 pixels, counted up from 300: the level 90 gives 300 - 270 =
    // 30 and the mean of 55 gives 300 - 165 = 135.
    EXPECT_EQ(f.upperWhisker, 30);
    EXPECT_EQ(f.lowerWhisker, 270);
    EXPECT_EQ(f.meanY, 135);

    // Two series, not centred: the slot halves and the boxes stand s/2
    // either side of X; each margin is 10 + 2 trunc(s).
    box.centreOnX = false;
    const double s = BoxSlotWidth(500, 0, 7, false, 2);
    EXPECT_DOUBLE_EQ(s, 25);
    // X lies at 142.86, so 12.5 to the left gives 130.36 and to the right 155.36, and the cut
    // comes after the shift. Cutting X first would give 129 and 154.
    EXPECT_EQ(BoxFigure(box, 2, bottom, left, plot, 0, 2).centre, 130);
    EXPECT_EQ(BoxFigure(box, 2, bottom, left, plot, 1, 2).centre, 155);
    EXPECT_EQ(BoxMargin(s, false, 2), 60);
    EXPECT_EQ(BoxFigure(box, 2, bottom, left, plot, 0, 1).centre, 142) << "alone: on its X";
}

TEST(PointMark, TextsAndPlacement)
{
    struct Case
    {
        double y;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {12.5, "13"}, {0.05, "0.050"}, {1234567.891, "1,234,568"}, {0, "0"}, {-3.25, "-3.3"}};
    // Small values keep two significant digits, so 0.05 needs three decimals, while larger ones
    // such as 12.5 become whole. Halves round away from zero: 12.5 gives 13 and -3.25 gives -3.3.
    for (const Case& c : cases)
        EXPECT_EQ(TPointMark::ValueText(c.y), c.text) << c.y;
    EXPECT_EQ(TPointMark::DecimalsFor(0.000001), 7);
    // The time of day only on series with points less than a day apart.
    EXPECT_EQ(TPointMark::DateText(EncodeDate(1998, 3, 5), false), "05 Mar 1998");
    EXPECT_EQ(TPointMark::DateText(EncodeDate(1998, 3, 5) + 0.25, true), "05 Mar 1998 - 06:00");
    const TChartSeries daily = MakeSeries({EncodeDate(1998, 3, 5), EncodeDate(1998, 3, 6)}, {1, 2}, "daily");
    const TChartSeries hourly =
        MakeSeries({EncodeDate(1998, 3, 5), EncodeDate(1998, 3, 5) + 1.0 / 24, EncodeDate(1998, 3, 7)}, {1, 2, 3}, "hourly");
    EXPECT_FALSE(TPointMark::IsSubDaily(daily, 0));
    EXPECT_FALSE(TPointMark::IsSubDaily(daily, 1));
    EXPECT_TRUE(TPointMark::IsSubDaily(hourly, 0));
    // One close neighbour is enough: the next point is almost two days on, but the previous one is
    // an hour back. Points exactly a day apart, as in the daily series, do not count.
    EXPECT_TRUE(TPointMark::IsSubDaily(hourly, 1));
    EXPECT_FALSE(TPointMark::IsSubDaily(hourly, 2)) << "its neighbour lies two days back";

    FixedMeasure measure;
    TChartSeries s = MakeSeries({EncodeDate(1998, 3, 5)}, {2.5}, "rain");
    TPointMark mark;
    mark.Refresh(s, 0, measure);
    EXPECT_EQ(mark.boxWidth, 11 * 6 + 10) << "the wider text, the date, plus 10";
    EXPECT_EQ(mark.boxHeight, 30);
    EXPECT_EQ(mark.radius, 20);
    mark.PlaceLabel(100, 200);
    // The label's centre stands the radius of 20 above the point, at 180, and half the height of
    // 30 brings the bottom to 195.
    EXPECT_EQ(mark.box.bottom, 195) << "the label sits above the point";
    EXPECT_EQ(mark.box.left, 100 - 38);
    EXPECT_TRUE(mark.ContainsPoint(100, 190));
    EXPECT_FALSE(mark.ContainsPoint(100, 200));

    // The offset is (30, -40), hence the radius of 50, and the angle is negative because y grows
    // downwards. Placing the label again from radius and angle must bring back (130, 160), or a
    // moved label would jump.
    mark.MoveLabelTo(130, 160, 100, 200); // right and up
    EXPECT_EQ(mark.radius, 50);
    EXPECT_NEAR(mark.angle, -std::atan(40.0 / 30.0), 1e-12);
    mark.PlaceLabel(100, 200);
    EXPECT_NEAR(mark.labelX, 130, 1e-9);
    EXPECT_NEAR(mark.labelY, 160, 1e-9);

    // Index 1 is past the series' single point, and the texts are emptied so that no old label
    // lingers.
    mark.Refresh(s, 1, measure);
    EXPECT_TRUE(mark.dateText.isEmpty());
    EXPECT_TRUE(mark.valueText.isEmpty());
}

TEST(PointMark, BarHighlightAndValueBox)
{
    FixedMeasure measure;
    const TPixelRect plot{0, 0, 480, 300};
    TChartAxis bottom, left;
    bottom.horizontal = true;
    bottom.SetRange(0, 12);
    left.SetRange(0, 30);
    TChartSeries bars = MakeSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, std::vector<double>(12, 15), "",
                                   TSeriesKind::Bar, 0x0000FF);
    TPointMark mark;
    mark.Refresh(bars, 2, measure);
    const double width = BarWidth(bars, bottom, plot, 1); // 28
    const TBarMark near = BarMarkAt(bars, 2, mark, width, 0, 1, bottom, left, plot, 100, measure);
    EXPECT_EQ(near.colour, 0x00FF00u) << "lime on a red series";
    EXPECT_EQ(near.bar, (TPixelRect{120 - 14, 150, 120 + 14, 300}));
    EXPECT_EQ(near.xText, "3");
    EXPECT_EQ(near.valueBox, (TPixelRect{140, 100, 120 + 12 + 30, 124})) << "beside the bar, to the right";
    // The last bar is centred on pixel 480, the plot's right edge, so its left side is at 466 and
    // the box ends one pixel before it.
    const TBarMark far = BarMarkAt(bars, 11, mark, width, 0, 1, bottom, left, plot, 100, measure);
    EXPECT_LT(far.valueBox.right, 480 - 14) << "near the right edge the box goes to the left";
    EXPECT_EQ(far.valueBox.right, 480 - 15);

    TChartSeries other = bars;
    other.colour = 0x00FF00;
    EXPECT_EQ(BarMarkAt(other, 2, mark, width, 0, 1, bottom, left, plot, 100, measure).colour, 0x0000FFu);
}

TEST(PolygonGeometry, ClickedAnswersVertexEdgeInsideOrNothing)
{
    // A triangle (10, 10), (50, 10), (30, 40) in pixels.
    const std::vector<std::array<int, 2>> triangle = {{{10, 10}}, {{50, 10}}, {{30, 40}}};
    struct Case
    {
        const char* name;
        int x, y, want;
    };
    // A vertex answers with its own index and an edge with that of the vertex it starts from.
    // Inside also answers 0, the same as the first vertex or edge, so the result alone cannot tell
    // these apart; -1 means a miss.
    for (const Case& c : {Case{"first vertex", 10, 10, 0}, Case{"third vertex", 30, 40, 2},
                          Case{"edge from the first vertex", 30, 10, 0}, Case{"edge from the second vertex", 40, 25, 1},
                          Case{"inside", 30, 20, 0}, Case{"outside", 5, 30, -1}, Case{"below", 30, 45, -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qy::PolygonClicked(triangle, c.x, c.y), c.want);
    }
    EXPECT_EQ(qy::PolygonClicked({}, 0, 0), -1);
}
