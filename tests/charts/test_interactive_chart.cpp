/*
 * Feeds presses, moves and releases in pixels to the chart model and checks the axis ranges, zoom
 * and pan state, hovered point and clicked series that result. All but the bar test start from a
 * shared fixture whose scale of 4 pixels a unit across and 6 up lets the expected values be worked
 * out by hand. The model reports back through hooks, which the fixture turns into counters and a
 * record of the bottom axis after every change. A gesture needs its events in order: the press
 * fixes the start point, the moves decide what the gesture is, and the release finishes it.
 */
#include "ChartTestSupport.h"
#include "charts/ChartModel.h"
#include "core/Formats.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// A 400 x 300 plot: bottom axis 0..100 (4 pixels a unit), left axis 0..50
// (6 pixels a unit, upward).
struct ChartFixture
{
    // The chart is handed a pointer to the line and hooks that capture this fixture's address, so
    // a fixture must stay where it was built and not be copied or moved.
    TChartModel chart;
    // Eleven points 10 units apart, thus 40 pixels, all at value 20. Point i stands at pixel (40
    // i, 180), because 300 - 20 * 6 = 180; the hover and click tests rely on these positions.
    TChartSeries line = MakeSeries({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                                   {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, "line");
    int repaints = 0;
    int axesChanged = 0;
    // Range of the bottom axis after each axes change, so that a test can look at the steps in
    // between and not only at the end.
    std::vector<std::pair<double, double>> bottomSteps;

    ChartFixture()
    {
        chart.width = 400;
        chart.height = 300;
        chart.plot = {0, 0, 400, 300};
        chart.Bottom().SetRange(0, 100);
        chart.Left().SetRange(0, 50);
        chart.AddSeries(&line);
        chart.onRepaint = [this](TChartModel&) { ++repaints; };
        chart.onAxesChanged = [this](TChartModel& c) {
            ++axesChanged;
            bottomSteps.emplace_back(c.Bottom().minimum, c.Bottom().maximum);
        };
    }

    // Makes a single move straight to the end point, so tests that need the state during a drag
    // send the events themselves.
    void Drag(TMouseButton button, int x0, int y0, int x1, int y1)
    {
        chart.MouseDown(button, x0, y0);
        chart.MouseMove(x1, y1);
        chart.MouseUp(button, x1, y1);
    }
};

} // namespace

TEST(InteractiveChart, ZoomInTakesFourStepsAndEndsExactlyAtTheRectangle)
{
    ChartFixture f;
    f.chart.zoomDirection = zdBoth;
    // From (25, 40) to (75, 15) in axis values.
    f.Drag(TMouseButton::Left, 100, 60, 300, 210);
    // Both ends travel 25 units in four equal parts: 0 + 25 / 4 = 6.25 and 100 - 25 / 4 = 93.75
    // after the first. The size is asserted before indexing, since a shorter vector would be read
    // past its end.
    EXPECT_EQ(f.axesChanged, 4);
    ASSERT_EQ(f.bottomSteps.size(), 4u);
    EXPECT_DOUBLE_EQ(f.bottomSteps[0].first, 6.25);
    EXPECT_DOUBLE_EQ(f.bottomSteps[0].second, 93.75);
    // Compared exactly, unlike the first step: the last step has to land on the rectangle itself,
    // without rounding left over from the steps before it.
    EXPECT_EQ(f.chart.Bottom().minimum, 25);
    EXPECT_EQ(f.chart.Bottom().maximum, 75);
    EXPECT_EQ(f.chart.Left().minimum, 15);
    EXPECT_EQ(f.chart.Left().maximum, 40);
    EXPECT_EQ(f.chart.GetZoomState(), zsNone);
    EXPECT_FALSE(f.chart.GetBusy());

    ChartFixture horizontal; // zoom direction 0 leaves the vertical axes alone
    horizontal.Drag(TMouseButton::Left, 100, 60, 300, 210);
    EXPECT_EQ(horizontal.chart.Bottom().minimum, 25);
    EXPECT_EQ(horizontal.chart.Left().minimum, 0);
    EXPECT_EQ(horizontal.chart.Left().maximum, 50);
}

TEST(InteractiveChart, DragDirectionDecidesTheZoom)
{
    struct Case
    {
        const char* name;
        int dx, dy;
        // Zooming in starts beyond 16 pixels: 17 across is enough even with only 3 down, while 16
        // both ways is not. Zooming out needs much less, as 2 left and 1 up already count, but 1
        // and 1 do not.
        int state; // while dragging
    } cases[] = {
        {"small drag right and down", 16, 16, zsNone},
        {"one pixel more", 17, 3, zsZoomIn},
        {"two left and one up", -2, -1, zsZoomOut},
        {"one left only", -1, -1, zsNone},
    };
    for (const Case& c : cases) {
        ChartFixture f;
        // Starts narrower than the data, which spans 0 to 100. From the fixture's own range a zoom
        // out would leave the bottom axis unchanged and prove nothing.
        f.chart.Bottom().SetRange(40, 60);
        f.chart.MouseDown(TMouseButton::Left, 200, 150);
        f.chart.MouseMove(200 + c.dx, 150 + c.dy);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.chart.GetZoomState(), c.state);
        // The chart counts as zooming from the press on, even while the drag is too small to have
        // a direction. The rectangle, in contrast, exists only in the zoom-in state.
        EXPECT_TRUE(f.chart.GetIsZooming());
        EXPECT_EQ(f.chart.HasZoomRectangle(), c.state == zsZoomIn);
        f.chart.MouseUp(TMouseButton::Left, 200 + c.dx, 150 + c.dy);
        if (c.state == zsZoomOut) {
            EXPECT_EQ(f.chart.Bottom().minimum, 0) << "back to the data range";
            EXPECT_EQ(f.chart.Bottom().maximum, 100);
            // The left axis went from 0 to the lowest data value, 20, although the zoom direction
            // was not set here. Zooming out therefore moves the vertical axis too, where zooming
            // in with direction 0 leaves it alone.
            EXPECT_EQ(f.chart.Left().minimum, 20);
        } else if (c.state == zsNone) {
            EXPECT_EQ(f.axesChanged, 0);
            EXPECT_EQ(f.chart.Bottom().minimum, 40);
        }
    }
    // A click without a drag never zooms.
    ChartFixture click;
    click.chart.MouseDown(TMouseButton::Left, 50, 50);
    click.chart.MouseUp(TMouseButton::Left, 50, 50);
    EXPECT_EQ(click.axesChanged, 0);
}

TEST(InteractiveChart, ZoomOutOnEmptySeriesEndsAtTheSentinels)
{
    ChartFixture f;
    f.line.x.clear();
    f.line.y.clear();
    // The high end comes first in the argument list of GetAxisDataRange; swapping the two compiles
    // without complaint.
    double hi = 0, lo = 0;
    f.chart.GetAxisDataRange(axLeft, hi, lo);
    // With no points to compare, the starting values of the search survive: the high end still far
    // below and the low end far above any real value.
    EXPECT_EQ(hi, -999999999);
    EXPECT_EQ(lo, 999999999);
    f.chart.ZoomOut();
    EXPECT_EQ(f.axesChanged, 4);
    // The axis gets the smaller sentinel as its minimum, even though that one was reported as the
    // high end, so the range still runs upward.
    EXPECT_EQ(f.chart.Left().minimum, -999999999);
    EXPECT_EQ(f.chart.Left().maximum, 999999999);

    // A missing value never widens the data range.
    ChartFixture m;
    m.line.y[3] = kMissing;
    m.chart.GetAxisDataRange(axLeft, hi, lo);
    EXPECT_EQ(lo, 20);
}

TEST(InteractiveChart, RightDragPansTheDataWithThePointer)
{
    ChartFixture f;
    f.chart.panMode = TPanMode::Both;
    f.chart.MouseDown(TMouseButton::Right, 200, 150);
    EXPECT_TRUE(f.chart.GetIsPanning());
    EXPECT_TRUE(f.chart.GetBusy());
    f.chart.MouseMove(240, 120); // 10 units right, 5 units up
    EXPECT_EQ(f.chart.Cursor(), TChartCursor::Move);
    // The data follow the pointer, so the axis moves the other way: 40 pixels right at 4 a unit
    // take 10 off both ends. Moving 30 pixels up, at 6 a unit, takes 5 off the left axis and turns
    // its minimum of 0 into -5.
    EXPECT_DOUBLE_EQ(f.chart.Bottom().minimum, -10);
    EXPECT_DOUBLE_EQ(f.chart.Bottom().maximum, 90);
    EXPECT_DOUBLE_EQ(f.chart.Left().minimum, -5);
    EXPECT_EQ(f.axesChanged, 1);
    f.chart.MouseUp(TMouseButton::Right, 240, 120);
    EXPECT_FALSE(f.chart.GetBusy());
}

TEST(InteractiveChart, MouseSuspensionSkipsOneAction)
{
    ChartFixture f;
    f.chart.SetMouseSuspended(true);
    f.chart.MouseDown(TMouseButton::Left, 10, 10);
    // The press made while suspended is not recorded as a held button, so the move after it cannot
    // become a drag. Once that move is done the suspension is over, without another call to lift
    // it.
    EXPECT_FALSE(f.chart.GetLeftButtonDown());
    f.chart.MouseMove(10, 10);
    EXPECT_FALSE(f.chart.GetMouseSuspended());

    ChartFixture empty;
    empty.line.x.clear();
    empty.line.y.clear();
    empty.chart.MouseMove(10, 10);
    empty.chart.SetMouseSuspended(false);
    empty.chart.MouseMove(10, 10); // no points: returns at once
    EXPECT_EQ(empty.chart.hoveredSeries, nullptr);
}

TEST(InteractiveChart, NearestPointWithinTheThreshold)
{
    ChartFixture f;
    // Point 5 (50, 20) is at pixel (200, 180).
    struct Case
    {
        const char* name;
        int x, y;
        // The limit of 10 is exclusive: 9 pixels off finds the point, 10 does not. A pointer at x
        // 232 lies 32 pixels from point 5 and 8 from point 6, so the latter wins. Points are also
        // found from just outside the plot, on both sides.
        int index; // -1: none
    } cases[] = {
        {"on the point", 200, 180, 5},       {"nine pixels off", 200, 189, 5},
        {"ten pixels off", 200, 190, -1},    {"between points, nearer the right", 232, 180, 6},
        {"left of every point", -5, 180, 0},  {"right of every point", 405, 181, 10},
    };
    for (const Case& c : cases) {
        // One chart serves all the cases, so the miss after two hits also shows that an earlier
        // hover is cleared.
        f.chart.MouseMove(c.x, c.y);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.chart.hoveredIndex, c.index);
        EXPECT_EQ(f.chart.hoveredSeries, c.index < 0 ? nullptr : &f.line);
    }
    // At 4 pixels a unit, 1.1 units are only 4.4 pixels and the threshold stays at 10. With the
    // axis at 0 to 2 a unit takes 200 pixels, and 1.1 * 200 = 220 takes over.
    EXPECT_EQ(f.chart.NearestPointThreshold(), 10);
    f.chart.Bottom().SetRange(0, 2);
    EXPECT_DOUBLE_EQ(f.chart.NearestPointThreshold(), 220) << "1.1 units of 200 pixels each";
}

TEST(InteractiveChart, ABarUnderThePointerCountsAsTwoPixelsAway)
{
    // Bars at 0, 50 and 100 (70 pixels wide, up to value 40); the pointer at
    // (210, 150) is on the middle bar.
    struct Case
    {
        const char* name;
        bool lineFirst;
        double lineX; // the line's only point at (lineX, 25) = pixel (4 lineX, 150)
        // The middle bar covers the pointer and so counts as 2 pixels away. The point lies at
        // 52.75 * 4 = 211, 1 pixel off, or at 53.75 * 4 = 215, 5 pixels off. Coming after the bar
        // it wins only with 1 < 2; coming before, it loses to the bar even at 1 pixel.
        bool barWins;
    } cases[] = {
        {"bar after a nearer point", true, 52.75, true},
        {"point after the bar, one pixel away", false, 52.75, false},
        {"point after the bar, five pixels away", false, 53.75, true},
    };
    for (const Case& c : cases) {
        TChartModel chart;
        chart.plot = {0, 0, 400, 300};
        chart.Bottom().SetRange(0, 100);
        chart.Left().SetRange(0, 50);
        TChartSeries bars = MakeSeries({0, 50, 100}, {40, 40, 40}, "bars", TSeriesKind::Bar);
        TChartSeries point = MakeSeries({c.lineX}, {25}, "point");
        // The order in which series are added is the order in which they are searched, and the
        // result depends on it, so the two calls are not interchangeable.
        if (c.lineFirst)
            chart.AddSeries(&point);
        chart.AddSeries(&bars);
        if (!c.lineFirst)
            chart.AddSeries(&point);
        chart.FindNearestPoint(210, 150);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chart.hoveredSeries, c.barWins ? &bars : &point);
        EXPECT_EQ(chart.hoveredIndex, c.barWins ? 1 : 0);
    }
}

TEST(InteractiveChart, ZoomLabelBesideThePressPoint)
{
    ChartFixture f;
    FixedMeasure measure;
    EXPECT_FALSE(f.chart.ZoomLabel(measure));
    f.chart.MouseDown(TMouseButton::Left, 100, 100);
    f.chart.MouseMove(150, 150);
    auto in = f.chart.ZoomLabel(measure);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->text, "Zoom In");
    // The box starts at the x of the press, is 20 pixels high and ends 5 above the press at y 100.
    // It hangs on the press point, not on the pointer, which is at (150, 150) by now.
    EXPECT_EQ(in->box, (TPixelRect{100, 75, 100 + 42 + 20, 95}));
    // Moving 10 pixels left without going up is enough to turn the same drag into a zoom out,
    // whose text then sits 5 pixels below the press.
    f.chart.MouseMove(90, 100);
    auto out = f.chart.ZoomLabel(measure);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->text, "Zoom Out");
    EXPECT_EQ(out->colour, 0xFF0000u);
    EXPECT_EQ(out->textY, 105);
}

TEST(InteractiveChart, KeepingTheAspectRatio)
{
    ChartFixture f; // 400 x 300: r = 4 / 3
    f.chart.keepAspectRatio = true;
    f.chart.zoomDirection = zdBoth;
    f.chart.MouseDown(TMouseButton::Left, 0, 0);
    f.chart.MouseMove(100, 150); // taller than the ratio: the width follows
    // The height of 150 is kept and the width becomes 150 * 4 / 3 = 200, twice what the pointer
    // covered.
    EXPECT_EQ(f.chart.ZoomRectangle(), (TPixelRect{0, 0, 200, 150}));
    f.chart.MouseUp(TMouseButton::Left, 100, 150);
    // The corner at (200, 150) gives 200 / 4 = 50 and 50 - 150 / 6 = 25. The pointer's own x of
    // 100 would have given a maximum of 25.
    EXPECT_DOUBLE_EQ(f.chart.Bottom().maximum, 50) << "zoomed to the adjusted corner";
    EXPECT_DOUBLE_EQ(f.chart.Left().minimum, 25);
}

// A click hits a point within 4 pixels, or the line between two points (the
// nearer end); a missing value breaks the line. A left press on a hit calls
// the click hook, the topmost series first; other buttons do not.
TEST(InteractiveChart, ClickOnAPointOrItsLineCallsTheClickHook)
{
    ChartFixture f;
    // Point 3 (x 30) stands at pixel (120, 180).
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 120, 180), 3);
    // Off by 2 and 3 pixels, about 3.6 in a straight line and so within the 4.
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 122, 183), 3);
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 130, 180), 3) << "on the line, nearer point 3";
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 152, 181), 4) << "on the line, nearer point 4";
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 130, 190), -1) << "10 pixels off the line";
    f.line.y[4] = kMissing;
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 150, 180), -1) << "no line through a missing value";
    EXPECT_EQ(f.chart.ClickedPoint(f.line, 120, 180), 3);
    // Restored because the clicks below need the line whole again.
    f.line.y[4] = 20;

    TChartSeries upper = MakeSeries({0, 50, 100}, {30, 31, 30}, "upper");
    f.chart.AddSeries(&upper);
    std::vector<std::pair<QString, int>> clicks;
    f.chart.onClickSeries = [&](TChartModel&, TChartSeries& s, int index) { clicks.emplace_back(s.title, index); };
    // At x 50 the upper series has the value 31, hence pixel 300 - 31 * 6 = 114, one above the
    // press.
    f.chart.MouseDown(TMouseButton::Left, 200, 115); // upper point 1 at (200, 114)
    f.chart.MouseUp(TMouseButton::Left, 200, 115);
    f.chart.MouseDown(TMouseButton::Right, 120, 180);
    f.chart.MouseUp(TMouseButton::Right, 120, 180);
    f.chart.MouseDown(TMouseButton::Left, 120, 180);
    f.chart.MouseUp(TMouseButton::Left, 120, 180);
    // The upper line passes about 16 pixels below this spot, too far for a hit. With the right
    // press ignored as well, exactly two clicks remain.
    f.chart.MouseDown(TMouseButton::Left, 120, 100); // nothing there
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], (std::pair<QString, int>{"upper", 1}));
    EXPECT_EQ(clicks[1], (std::pair<QString, int>{"line", 3}));
}
