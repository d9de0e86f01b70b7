// The period setter's rules: setting the period, the text, dragging the bar's
// ends and middle within the data range, and the double click.

#include "charts/PeriodSetter.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// A setter over 1 Jan 1950 .. 31 Dec 2000 drawn one pixel a day from x = 0.
class PeriodSetter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.SetDataMaximum(EncodeDate(2000, 12, 31));
        m.SetDataMinimum(EncodeDate(1950, 1, 1));
        const int days = static_cast<int>(m.GetDataMaximum() - m.GetDataMinimum());
        // The plot is as many pixels wide as the range has days, 18627, so the tests can add days
        // and pixels freely.
        m.SetPlot(0, days, 0, 20);
        m.OnPeriodChange = [this] { ++changes; };
    }
    // Rounds to the nearest whole pixel so that a tiny fraction cannot slip to the day before: 1
    // Jan 1960 is 3652 days after the minimum and gives pixel 3652.
    int X(double date) const { return static_cast<int>(std::lround(m.PixelOf(date))); }
    // A drag with the left button from one pixel to another.
    void Drag(int from, int to)
    {
        // The pointer hovers over the starting pixel before the press, as a real mouse does. The
        // button stays down at the end, so a test can look at the state in mid-drag and then call
        // MouseUp itself.
        m.MouseMove(from, 10);
        m.MouseDown(false, from, 10);
        m.MouseMove(to, 10);
    }

    TPeriodSetterModel m;
    int changes = 0;
};

TEST(PeriodSetterRules, SettingThePeriod)
{
    struct Case
    {
        const char* name;
        double start, end;             // the period before
        char op;                       // 'p' SetPeriod, 's' SetPeriodStart, 'e' SetPeriodEnd
        double a, b;                   // the arguments
        double wantStart, wantEnd;
    };
    const double lo = EncodeDate(1950, 1, 1), hi = EncodeDate(2000, 12, 31);
    const double d1 = EncodeDate(1970, 1, 1), d2 = EncodeDate(1980, 1, 1), d3 = EncodeDate(1990, 1, 1);
    // A start or end that would cross the other one takes it along: with 1970 .. 1980, a start of
    // 1990 gives 1990 .. 1990, not a swapped or refused period.
    for (const Case& c : {
             Case{"clipped to the data range", d1, d2, 'p', lo - 100, hi + 100, lo, hi},
             Case{"inside the range", d1, d2, 'p', d2, d3, d2, d3},
             Case{"start after the end: a single date", d1, d2, 's', d3, 0, d3, d3},
             Case{"start before the end", d1, d3, 's', d2, 0, d2, d3},
             Case{"end before the start: a single date", d2, d3, 'e', d1, 0, d1, d1},
             Case{"end after the start", d1, d2, 'e', d3, 0, d1, d3},
         }) {
        SCOPED_TRACE(c.name);
        TPeriodSetterModel m;
        m.SetDataMaximum(hi);
        m.SetDataMinimum(lo);
        m.SetPeriod(c.start, c.end);
        if (c.op == 'p')
            m.SetPeriod(c.a, c.b);
        else if (c.op == 's')
            m.SetPeriodStart(c.a);
        else
            m.SetPeriodEnd(c.a);
        EXPECT_EQ(m.GetPeriodStart(), c.wantStart);
        EXPECT_EQ(m.GetPeriodEnd(), c.wantEnd);
        EXPECT_EQ(m.BarStart(), c.wantStart);
        EXPECT_EQ(m.BarEnd(), c.wantEnd);
    }
}

TEST(PeriodSetterRules, PeriodText)
{
    TPeriodSetterModel m;
    m.SetDataMaximum(EncodeDate(2010, 1, 1));
    m.SetDataMinimum(EncodeDate(1900, 1, 1));
    m.SetPeriod(EncodeDate(1971, 3, 5), EncodeDate(2004, 11, 12));
    EXPECT_EQ(m.PeriodText(), QStringLiteral("5 Mar 1971  -  12 Nov 2004"));
}

// Before any data the owner sets its default range (1900..2000) and a period
// of 0 .. 0: clipped, it would read "1 Jan 1900  -  30 Dec 1899". There is
// no period then: no text, no bar to grab, and a double click selects nothing.
TEST_F(PeriodSetter, BeforeAnyDataThereIsNoPeriodToShowOrGrab)
{
    m.SetDataMinimum(EncodeDate(1900, 1, 1));
    m.SetDataMaximum(EncodeDate(2000, 1, 1));
    m.SetPeriod(0, 0);
    // The start is raised to the minimum, day 2, while the end stays at day 0. The pair is left in
    // reverse order and not collapsed to a single date as SetPeriodStart would do.
    EXPECT_GT(m.GetPeriodStart(), m.GetPeriodEnd());
    EXPECT_FALSE(m.HasPeriod());
    EXPECT_EQ(m.PeriodText(), QString());
    for (int x : {0, 5, 100, 20000}) {
        m.MouseMove(x, 10);
        EXPECT_FALSE(m.IsHovered()) << x;
    }
    m.DoubleClick();
    EXPECT_FALSE(m.HasPeriod());
    EXPECT_EQ(changes, 0);
    // The first data gives it a period again.
    m.SetPeriod(EncodeDate(1960, 1, 1), EncodeDate(1960, 1, 1));
    EXPECT_TRUE(m.HasPeriod());
    EXPECT_EQ(m.PeriodText(), QStringLiteral("1 Jan 1960  -  1 Jan 1960"));
}

TEST_F(PeriodSetter, DraggingTheStartStopsOneDayShortOfTheEnd)
{
    const double s = EncodeDate(1960, 1, 1), e = EncodeDate(1960, 3, 1);
    m.SetPeriod(s, e);
    // The bar covers pixels 3652 to 3712, so this drag ends on 3711, 29 Feb 1960. The two moves
    // that follow, to 3712 and 3742, would close or reverse the period and leave the start where
    // it was.
    Drag(X(s), X(e) - 1);
    EXPECT_EQ(m.Handle(), TPeriodSetterModel::THandle::Start);
    m.MouseMove(X(e), 10);
    m.MouseMove(X(e) + 30, 10);
    // Dragging an end changes the period at once, before the button is released.
    EXPECT_EQ(m.GetPeriodStart(), e - 1) << "the last in-range step before the end";
    EXPECT_EQ(m.GetPeriodEnd(), e);
    m.MouseUp();
    EXPECT_EQ(m.GetPeriodStart(), e - 1);
    EXPECT_GT(changes, 0);
}

TEST_F(PeriodSetter, DraggingTheEndAndTheMiddle)
{
    const double s = EncodeDate(1960, 1, 1), e = EncodeDate(1961, 1, 1);
    m.SetPeriod(s, e);
    Drag(X(e), X(e) + 100);
    EXPECT_EQ(m.Handle(), TPeriodSetterModel::THandle::End);
    m.MouseUp();
    EXPECT_EQ(m.GetPeriodStart(), s);
    EXPECT_EQ(m.GetPeriodEnd(), e + 100);

    // The period is now s .. e + 100. A grab 50 days from the start is clear of both ends and
    // takes the whole bar, so 20 pixels to the left bring the end to e + 80.
    Drag(X(s + 50), X(s + 50) - 20);
    EXPECT_EQ(m.Handle(), TPeriodSetterModel::THandle::Whole);
    m.MouseUp();
    EXPECT_EQ(m.GetPeriodStart(), s - 20);
    EXPECT_EQ(m.GetPeriodEnd(), e + 80);
}

TEST_F(PeriodSetter, DraggingTheWholeBarPastTheMinimumPinsItThere)
{
    const double s = EncodeDate(1951, 1, 1), e = EncodeDate(1952, 1, 1);
    m.SetPeriod(s, e);
    changes = 0;
    Drag(X(s + 100), X(s + 100) - 1000);
    EXPECT_EQ(m.BarStart(), m.GetDataMinimum());
    EXPECT_EQ(m.BarEnd(), m.GetDataMinimum() + (e - s)) << "the bar keeps its length";
    EXPECT_EQ(m.GetPeriodStart(), s) << "the period waits for the release";
    // The report comes from the move itself, while GetPeriodStart still returns the old date. A
    // listener that wants the new place during the drag must read BarStart and BarEnd.
    EXPECT_EQ(changes, 1);
    m.MouseUp();
    EXPECT_EQ(m.GetPeriodStart(), m.GetDataMinimum());
    EXPECT_EQ(m.GetPeriodEnd(), m.GetDataMinimum() + (e - s));
    EXPECT_EQ(changes, 1) << "the release reports nothing";
}

TEST_F(PeriodSetter, RightButtonNeverDrags)
{
    const double s = EncodeDate(1960, 1, 1), e = EncodeDate(1970, 1, 1);
    m.SetPeriod(s, e);
    // This spot lies inside the bar, where the left button would take hold of the whole of it.
    m.MouseMove(X(s + 300), 10);
    m.MouseDown(true, X(s + 300), 10);
    EXPECT_FALSE(m.IsDragging());
    m.MouseMove(X(s + 400), 10);
    EXPECT_EQ(m.GetPeriodStart(), s);
    EXPECT_EQ(changes, 0);
}

TEST_F(PeriodSetter, DoubleClickSelectsTheDataRangeOnce)
{
    m.SetPeriod(EncodeDate(1960, 1, 1), EncodeDate(1970, 1, 1));
    m.DoubleClick();
    EXPECT_EQ(m.GetPeriodStart(), EncodeDate(1950, 1, 1));
    EXPECT_EQ(m.GetPeriodEnd(), EncodeDate(2000, 12, 31));
    // Both ends move but one report is sent; SetPeriod above sends none.
    EXPECT_EQ(changes, 1);
}

} // namespace
