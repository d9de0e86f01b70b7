// The chart scroller's rules: bars and their ends, the view range, drags
// kept inside the view, the wheel, clicks beside the bars and label sizes.

#include "ChartTestSupport.h"
#include "charts/ChartScroller.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Two bars over the view 0 .. 100, ten pixels a unit, rows 20 pixels high.
class ChartScroller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.SetViewEndIndex(100);
        m.SetViewStartIndex(0);
        m.SetPlot(0, 0, 1000, 40);
        m.AddBar(QStringLiteral("Wheat"), 0xFF);
        m.AddBar(QStringLiteral("Maize"), 0xFF00);
        m.SetPeriodEndIndex(0, 30);
        m.SetPeriodStartIndex(0, 20);
        // The callbacks are attached last, so adding and placing the bars above is not counted and
        // each test starts from zero.
        m.OnBarsChanged = [this] { ++changes; };
        m.OnBarMoved = [this](int i) { moved.push_back(i); };
    }
    // Gives the y pixel of a row in whole numbers, as the mouse calls below use it.
    int Row(int i) const { return static_cast<int>(m.RowPixel(i)); }

    TChartScrollerModel m;
    int changes = 0;
    std::vector<int> moved;
};

// A bar is a centre with a margin on either side, and its ends follow from the two: centre 10 with
// margin 3 gives 7 to 13. Changing one leaves the other as it was.
TEST(GanttBar, MarginAndCentreKeepEachOther)
{
    TGanttBar b;
    EXPECT_EQ(b.Margin(), 0.5);
    b.SetCentre(10);
    EXPECT_EQ(b.Start(), 9.5);
    EXPECT_EQ(b.End(), 10.5);
    b.SetMargin(3);
    EXPECT_EQ(b.Start(), 7);
    EXPECT_EQ(b.End(), 13);
}

TEST_F(ChartScroller, EndsAndViewRange)
{
    struct Case
    {
        const char* name;
        bool start;
        double x, wantStart, wantEnd;
    };
    // An end moved past the other takes it along, so a bar can shrink to zero length but never
    // turn round: a start of 40 on the bar 20 to 30 gives 40 to 40.
    for (const Case& c : {Case{"start inside", true, 25, 25, 30}, Case{"start past the end", true, 40, 40, 40},
                          Case{"end inside", false, 35, 20, 35}, Case{"end before the start", false, 10, 10, 10}}) {
        SCOPED_TRACE(c.name);
        // All cases share one bar, so each begins by restoring 20 to 30.
        m.SetPeriodStartIndex(0, 20);
        m.SetPeriodEndIndex(0, 30);
        if (c.start)
            m.SetPeriodStartIndex(0, c.x);
        else
            m.SetPeriodEndIndex(0, c.x);
        EXPECT_EQ(m.Bar(0).Start(), c.wantStart);
        EXPECT_EQ(m.Bar(0).End(), c.wantEnd);
    }
    m.SetViewStartIndex(150);
    EXPECT_EQ(m.AxisMinimum(), 150);
    EXPECT_EQ(m.AxisMaximum(), 151) << "a start beyond the end pushes the axis maximum";
    // The view is now 150 to 151, so 500 lies outside and the bar keeps its old centre, even
    // though 0 is outside the view as well.
    m.SetGanttValue(1, 500);
    EXPECT_EQ(m.Bar(1).Centre(), 0) << "a centre outside the axis is refused";
}

TEST_F(ChartScroller, DraggingTheMiddleMovesTheBarWithinTheView)
{
    // Pixel 250 is unit 25, the middle of the bar from 20 to 30. The bar in row 1 still sits at 0,
    // so the same x finds nothing there.
    EXPECT_EQ(m.BarAt(250, Row(0)), 0);
    EXPECT_EQ(m.BarAt(250, Row(1)), -1);
    // Moving without a button pressed picks the handle, and the press then drags with it; hence
    // the move before each MouseDown.
    m.MouseMove(250, Row(0));
    EXPECT_EQ(m.Handle(), TChartScrollerModel::THandle::Whole);
    m.MouseDown(false, 250, Row(0));
    // 50 pixels to the right are 5 units, so both ends move from 20 and 30 to 25 and 35.
    m.MouseMove(300, Row(0));
    EXPECT_EQ(m.Bar(0).Start(), 25);
    EXPECT_EQ(m.Bar(0).End(), 35);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(moved, std::vector<int>{0});
    // Past the view by more than the bar's margin: refused.
    m.MouseMove(-2000, Row(0));
    EXPECT_EQ(m.Bar(0).Start(), 25);
    m.MouseUp();

    m.MouseMove(251, Row(0));
    EXPECT_EQ(m.Handle(), TChartScrollerModel::THandle::Start) << "within 4 pixels of the start";
    m.MouseDown(true, 251, Row(0));
    m.MouseMove(100, Row(0));
    EXPECT_EQ(m.Bar(0).Start(), 25) << "the right button never drags";
}

TEST_F(ChartScroller, WheelAndClicksBesideTheBars)
{
    // One wheel step of 120 moves the bar by one unit, and a negative step moves it to later
    // positions.
    m.Wheel(-120);
    EXPECT_EQ(m.Bar(0).Start(), 21);
    m.Wheel(120);
    EXPECT_EQ(m.Bar(0).Start(), 20);
    EXPECT_EQ(moved, (std::vector<int>{0, 0}));
    // A click on row 1 at 70 centres that row's bar there.
    m.BackgroundClick(700, Row(1));
    EXPECT_EQ(m.Bar(1).Centre(), 70);
    // The click moves the centre only; the margin of 0.5 is kept.
    EXPECT_EQ(m.Bar(1).Start(), 69.5);
    // Two rows of 20 pixels end at 40, so y = 100 belongs to no bar. The single change counted
    // covers the whole test, including both wheel steps.
    m.BackgroundClick(700, 100);
    EXPECT_EQ(changes, 1) << "below the rows nothing happens";
}

TEST_F(ChartScroller, LabelsShrinkToThePlotWidth)
{
    FixedMeasure measure; // 6 pixels a character
    EXPECT_EQ(m.GetBoxNameFontSize(measure), 12);
    // A plot 15 pixels wide holds half of the 30-pixel name, so the size is halved from 12 to 6.
    m.SetPlot(0, 0, 15, 40);
    EXPECT_EQ(m.GetBoxNameFontSize(measure), 12 * 15 / 30) << "\"Wheat\" is 30 pixels wide";
    m.ClearGantts();
    // Without bars there is no name to limit the size, and the result is this large value instead
    // of 12.
    EXPECT_EQ(m.GetBoxNameFontSize(measure), 9999);
}

} // namespace
