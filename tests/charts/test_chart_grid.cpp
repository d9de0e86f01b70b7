/*
 * Drives the chart grid through whole rebuilds and checks what ends up in its cells: layout, axis
 * placement, zooming, locking, error reports and released hooks. A fixture owns the series and
 * supplies the view callback; each UpdateOutput runs that callback, which hands fresh groups over
 * the same pooled series to the grid, and the tests then read the resulting chart models. Text
 * widths come from a fixed measure, so margins and label sizes can be worked out by hand. Tests
 * change the group sizes, the configure hook or the view's callback before an update, since these
 * are only read while the groups are being built.
 */
#include "ChartTestSupport.h"
#include "charts/ChartGrid.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qy;
using namespace qy::test;

namespace {

// A grid whose view callback builds groups of the given sizes over a pool of
// series with points.
struct GridFixture
{
    // Owns the series, while groups and charts hold raw pointers to them. It is declared before
    // the grid so that it is destroyed after it.
    std::vector<std::unique_ptr<TChartSeries>> pool;
    std::vector<int> groupSizes;
    TViewSettingsList views;
    TChartGrid grid;
    FixedMeasure measure;
    QStringList errors;
    std::function<void(TWndOutputSeriesGroup&)> configure;

    // The link flag comes before the common flag here, but views.Add takes them the other way
    // round. The lambdas capture this and the grid keeps the address of the measure, so a fixture
    // must stay where it was constructed.
    GridFixture(int viewType, bool link, bool common, std::vector<int> sizes) : groupSizes(std::move(sizes))
    {
        views.Add("View", viewType, common, link, [this](TChartGrid& g) { Build(g); });
        grid.SetViewSettings(views.Current);
        grid.SetPanelSize(800, 600);
        grid.textMeasure = &measure;
        grid.onError = [this](const QString& m) { errors << m; };
    }

    // Runs again on every rebuild. Counting restarts at the first pooled series, so the nth series
    // placed is the same object each time and tests can compare pointers across updates. New
    // series are made only when the groups need more than the pool holds.
    void Build(TChartGrid& g)
    {
        size_t next = 0;
        for (int size : groupSizes) {
            auto group = std::make_unique<TWndOutputSeriesGroup>();
            for (int s = 0; s < size; ++s) {
                if (next == pool.size()) {
                    // Gives every series a range of its own: s0 holds 1, 10 and 123.4, s1 holds 2,
                    // 20 and 223.4. A test can therefore tell from an axis range which series it
                    // was taken from.
                    const double k = static_cast<double>(next + 1);
                    pool.push_back(std::make_unique<TChartSeries>(
                        MakeSeries({0, 1, 2}, {k, 10 * k, 100 * k + 23.4}, QString("s%1").arg(next), TSeriesKind::Line,
                                   static_cast<TColor>(0x10 * (next + 1)))));
                }
                group->AddSeries(pool[next++].get());
            }
            // Comes before the configure hook, so limits that a test sets there are not
            // overwritten by the ones computed from the data.
            group->CalculateAxisLimits();
            if (configure)
                configure(*group);
            // The pointer has to be read before the move empties the unique_ptr; the index is
            // known only once the grid has taken the group.
            TWndOutputSeriesGroup* raw = group.get();
            raw->SetGroupIndex(g.AddSeriesGroup(std::move(group)));
        }
    }
};

} // namespace

// The expected pairs follow one rule: rows are the square root of the count rounded up, and
// columns are the count divided by the rows, rounded up. For 10 charts that is 4 rows and 10 / 4,
// so 3 columns; no charts at all still give one cell.
TEST(ChartGrid, GridRuleGivesRowsAndColumns)
{
    struct Case
    {
        int n, rows, columns;
    } cases[] = {{0, 1, 1}, {1, 1, 1},  {2, 2, 1},  {3, 2, 2},  {4, 2, 2},  {5, 3, 2},  {6, 3, 2},  {7, 3, 3},
                 {9, 3, 3}, {10, 4, 3}, {12, 4, 3}, {13, 4, 4}, {16, 4, 4}, {17, 5, 4}, {21, 5, 5}, {25, 5, 5}};
    for (const Case& c : cases) {
        // Overlaid and unlinked: one chart per group.
        GridFixture f(vtOverlaid, false, false, std::vector<int>(static_cast<size_t>(c.n), 1));
        f.grid.UpdateOutput();
        SCOPED_TRACE(c.n);
        EXPECT_EQ(f.grid.RowCount, c.rows);
        EXPECT_EQ(f.grid.ColumnCount, c.columns);
        EXPECT_EQ(f.grid.ChartCount, std::max(1, c.n));
        // Chart objects are counted by cell, not by used chart: 5 charts make a 3 by 2 grid with 6
        // objects, while ChartCount stays 5.
        EXPECT_EQ(f.grid.GetChartObjectCount(), c.rows * c.columns);
    }
}

TEST(ChartGrid, CellsTileThePanelExactly)
{
    GridFixture f(vtOverlaid, false, false, {1, 1, 1});
    f.grid.SetPanelSize(10, 7);
    // Replaces the computed layout; three charts would otherwise give 2 by 2. Three columns over
    // 10 pixels leave a remainder, which is the point of the test.
    f.grid.OnGetRowAndColumnCounts = [](int& rows, int& columns) {
        rows = 2;
        columns = 3;
    };
    f.grid.UpdateOutput();
    ASSERT_EQ(f.grid.GetChartObjectCount(), 6);
    // The leftover pixel goes to the first column and the first row: 10 splits into 4, 3, 3 and 7
    // into 4, 3. Each cell starts where the previous one ends, so there are neither gaps nor
    // overlaps.
    const int lefts[] = {0, 4, 7}, widths[] = {4, 3, 3};
    const int tops[] = {0, 4}, heights[] = {4, 3};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const TPixelRect& rect = f.grid.GetChartObject(r * 3 + c)->rect;
            EXPECT_EQ(rect.left, lefts[c]);
            EXPECT_EQ(rect.Width(), widths[c]);
            EXPECT_EQ(rect.top, tops[r]);
            EXPECT_EQ(rect.Height(), heights[r]);
        }
}

TEST(ChartGrid, TiledViewPlacesEverySeriesOnItsOwnCell)
{
    // Groups of different sizes: the running position keeps every series
    // on a cell of its own.
    GridFixture f(vtTiled, false, false, {2, 1, 3});
    f.grid.UpdateOutput();
    EXPECT_EQ(f.grid.ChartCount, 6);
    // The -1 entries only pad the table; the inner loop stops at the group's size and never
    // compares them. Group 2 starts at cell 3 because the 2 + 1 series before it have used cells 0
    // to 2.
    const int expected[3][3] = {{0, 1, -1}, {2, -1, -1}, {3, 4, 5}};
    for (int g = 0; g < 3; ++g)
        for (int s = 0; s < f.groupSizes[static_cast<size_t>(g)]; ++s) {
            EXPECT_EQ(f.grid.CellIndex(g, s), expected[g][s]);
            EXPECT_EQ(f.grid.GetSeriesGroup(g)->GetSeries(s)->chart, f.grid.GetChart(g, s));
        }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.grid.GetChartObject(i)->chart.series.size(), 1u) << i;
}

TEST(ChartGrid, EmptyAndSurplusCellsAreHidden)
{
    // Three series need a 2 by 2 grid, so cell 3 exists without a series to show.
    GridFixture three(vtTiled, false, false, {3});
    three.grid.UpdateOutput();
    ASSERT_EQ(three.grid.GetChartObjectCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(three.grid.GetChartObject(i)->shown, i < 3) << i;
    EXPECT_FALSE(three.grid.GetChartObject(3)->chart.axesVisible);

    // One group with no series, which differs from having no groups; it still yields a single
    // chart object.
    GridFixture none(vtTiled, false, false, {0});
    none.grid.UpdateOutput();
    ASSERT_EQ(none.grid.GetChartObjectCount(), 1);
    EXPECT_FALSE(none.grid.GetChartObject(0)->shown);
    EXPECT_TRUE(none.grid.GetChartObject(0)->chart.title.isEmpty());

    // The flag is followed by another update because the assertion reads the state that a rebuild
    // leaves behind.
    none.grid.ShowEmptyCharts = true;
    none.grid.UpdateOutput();
    EXPECT_TRUE(none.grid.GetChartObject(0)->chart.axesVisible);
}

TEST(ChartGrid, StackedViewGivesEachSeriesABand)
{
    GridFixture f(vtStacked, false, false, {4});
    f.grid.UpdateOutput();
    TChartModel& chart = f.grid.GetChartObject(0)->chart;
    ASSERT_EQ(chart.CustomAxisCount(), 4);
    // Four series share 100 percent, 25 each, and every band starts 1.25 above its lower boundary
    // to leave a gap. Series 2 thus runs from 50 + 1.25 to 75. The custom axes are numbered after
    // the standard ones, hence the kStandardAxisCount offset.
    const double bands[4][2] = {{1.25, 25}, {26.25, 50}, {51.25, 75}, {76.25, 100}};
    for (int s = 0; s < 4; ++s) {
        const TChartAxis& axis = chart.Axis(kStandardAxisCount + s);
        EXPECT_DOUBLE_EQ(axis.startPosition, bands[s][0]) << s;
        EXPECT_DOUBLE_EQ(axis.endPosition, bands[s][1]) << s;
        EXPECT_EQ(axis.colour, f.pool[static_cast<size_t>(s)]->colour) << "axes take their series' colour";
        EXPECT_EQ(axis.title, f.pool[static_cast<size_t>(s)]->title);
        EXPECT_EQ(f.pool[static_cast<size_t>(s)]->verticalAxis, kStandardAxisCount + s);
    }
    // The left margin makes room for the label of the group's maximum
    // (423.4 -> "423.4", 5 characters of 6 pixels) plus 20 pixels.
    EXPECT_EQ(chart.marginLeft, std::trunc(10000.0 * (30 + 20) / ((100 - 2) * 800)));
}

TEST(ChartGrid, OverlaidViewSetsAxesSideBySide)
{
    GridFixture f(vtOverlaid, false, false, {2});
    f.grid.UpdateOutput();
    TChartModel& chart = f.grid.GetChartObject(0)->chart;
    // The pixel sums below turn into percentages of this width, so a different width would change
    // every expected margin and position.
    ASSERT_EQ(chart.width, 800);
    // Longest labels 123 and 223 (three characters): 18 + 2 pixels; titles
    // trunc(8 * 96 / 72) = 10; each axis 20 + 10 + 16 = 46.
    const TChartAxis& a0 = chart.Axis(kStandardAxisCount);
    const TChartAxis& a1 = chart.Axis(kStandardAxisCount + 1);
    EXPECT_EQ(a0.labelsSize, 20);
    EXPECT_EQ(a0.titleSize, 10);
    EXPECT_EQ(chart.marginLeft, 11); // trunc(92 / 800 * 100)
    // Axis positions are percentages of the plot, not of the chart. With 2 percent on the right
    // and 11 on the left the plot keeps 87, so the left margin measures 1100 / 87, about 12.64, in
    // plot terms. The second axis lies half of that out, at about -6.32.
    const double q = 11.0 * 100 / (100 - 2 - 11);
    EXPECT_DOUBLE_EQ(a0.position, 0);
    EXPECT_DOUBLE_EQ(a1.position, -(46.0 / 92) * q);
    // Overlaid axes each span the full height, unlike the bands of the stacked view.
    EXPECT_EQ(a1.startPosition, 0);
    EXPECT_EQ(a1.endPosition, 100);

    // The shared axis: no custom axes, the left one titled and black.
    GridFixture common(vtOverlaid, false, true, {2});
    common.grid.UpdateOutput();
    TChartModel& c = common.grid.GetChartObject(0)->chart;
    EXPECT_EQ(c.CustomAxisCount(), 0);
    EXPECT_EQ(c.Left().title, "Mixed Data-types");
    EXPECT_EQ(c.Left().colour, 0u);
    EXPECT_EQ(c.marginLeft, 3);
}

TEST(ChartGrid, OverlaidSeriesOfOneUnitShareOneAxis)
{
    // Units per series: s0 and s2 in mm, s1 in C, s3 and s4 without a unit.
    const QString units[] = {"mm", "C", "mm", "", ""};
    GridFixture f(vtOverlaid, false, false, {5});
    // The units are set by the hook during the build, so they are in place before the grid lays
    // out its axes.
    f.configure = [&](TWndOutputSeriesGroup& g) {
        for (int s = 0; s < g.GetSeriesCount(); ++s)
            g.GetSeries(s)->units = units[s];
    };
    f.grid.UpdateOutput();
    ASSERT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    TChartModel& chart = f.grid.GetChartObject(0)->chart;
    EXPECT_EQ(chart.CustomAxisCount(), 4) << "mm, C and one each for the two without a unit";
    // Axes are numbered in the order in which their first series appears. s2 goes back to axis 0,
    // and the two empty units are not treated as equal, so s3 and s4 get axes 2 and 3.
    const int axisOf[] = {0, 1, 0, 2, 3};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(f.pool[static_cast<size_t>(s)]->verticalAxis, kStandardAxisCount + axisOf[s]) << s;
    const TChartAxis& mm = chart.Axis(kStandardAxisCount);
    EXPECT_EQ(mm.title, "mm");
    EXPECT_EQ(mm.colour, 0u);
    // s0 spans 1..123.4, s2 3..323.4: the shared axis spans both.
    EXPECT_EQ(mm.minimum, 1);
    EXPECT_EQ(mm.maximum, 323.4);
    EXPECT_EQ(mm.labelsSize, 3 * 6 + 2) << "as wide as the wider of its labels (\"323\")";
    const TChartAxis& c = chart.Axis(kStandardAxisCount + 1);
    EXPECT_EQ(c.title, "s1") << "an axis of one series keeps its title";
    EXPECT_EQ(c.colour, f.pool[1]->colour);
    // The axes stand side by side, each once.
    double total = 0;
    // Sums what each axis occupies: labels, title and 16 pixels of spacing. Should all four take
    // 46 pixels, as in the two-series case, that makes 184 of 800 and a left margin of 23 percent.
    for (int a = 0; a < 4; ++a)
        total += chart.Axis(kStandardAxisCount + a).labelsSize + chart.Axis(kStandardAxisCount + a).titleSize + 16;
    EXPECT_EQ(chart.marginLeft, std::trunc(total / 800 * 100));
    const double q = chart.marginLeft * 100 / (100 - chart.marginRight - chart.marginLeft);
    // Accumulates the width of the axes already placed, so each one is offset by the share of the
    // margin its predecessors use. The first stays at 0, against the plot.
    double before = 0;
    for (int a = 0; a < 4; ++a) {
        const TChartAxis& axis = chart.Axis(kStandardAxisCount + a);
        EXPECT_DOUBLE_EQ(axis.position, -(before / total) * q) << a;
        before += axis.labelsSize + axis.titleSize + 16;
    }

    // Stacked, every series keeps a band of its own whatever its unit.
    GridFixture stacked(vtStacked, false, false, {3});
    stacked.configure = [](TWndOutputSeriesGroup& g) {
        for (int s = 0; s < g.GetSeriesCount(); ++s)
            g.GetSeries(s)->units = "mm";
    };
    stacked.grid.UpdateOutput();
    EXPECT_EQ(stacked.grid.GetChartObject(0)->chart.CustomAxisCount(), 3);
    EXPECT_EQ(stacked.grid.GetChartObject(0)->chart.Axis(kStandardAxisCount + 2).title, "s2");
}

TEST(ChartGrid, AChartLeftWithoutSeriesKeepsNoHookOfTheOldView)
{
    GridFixture f(vtTiled, false, false, {2});
    // Installs a group hook so that there is something to carry over. It also runs for the empty
    // group built later, whose hook must not reach the chart either.
    f.configure = [](TWndOutputSeriesGroup& g) { g.OnBeforeDrawAxes = [](TChartModel&) {}; };
    f.grid.UpdateOutput();
    TChartModel& chart = f.grid.GetChartObject(0)->chart;
    ASSERT_TRUE(chart.onBeforeDrawAxes);
    ASSERT_TRUE(chart.onDoubleClick);
    // The next view has no series: its one chart draws nothing of the old one.
    f.groupSizes = {0};
    f.grid.UpdateOutput();
    // The chart is fetched from the grid again, since the earlier reference belongs to the layout
    // before this rebuild.
    ASSERT_EQ(f.grid.GetChartObjectCount(), 1);
    EXPECT_FALSE(f.grid.GetChartObject(0)->chart.onBeforeDrawAxes);
    EXPECT_FALSE(f.grid.GetChartObject(0)->chart.onDoubleClick);
    EXPECT_FALSE(f.grid.GetChartObject(0)->chart.onAfterDraw);
}

TEST(ChartGrid, LogarithmicAxisNeverStartsAtOrBelowZero)
{
    struct Case
    {
        // A minimum of zero or less is shown as 1, or as a tenth of the maximum where 1 would lie
        // above it: for a maximum of 0.5 that is 0.05. A positive minimum such as 2 is kept.
        double minimum, maximum, shownMinimum;
    } cases[] = {{0, 100, 1}, {-5, 100, 1}, {0, 0.5, 0.05}, {2, 100, 2}};
    for (const Case& c : cases) {
        GridFixture f(vtTiled, false, false, {1});
        f.configure = [&](TWndOutputSeriesGroup& g) {
            g.SetLogarithmicY(true);
            g.SetYMinimum(c.minimum);
            g.SetYMaximum(c.maximum);
        };
        f.grid.UpdateOutput();
        SCOPED_TRACE(c.minimum);
        const TChartAxis& left = f.grid.GetChartObject(0)->chart.Left();
        EXPECT_DOUBLE_EQ(left.minimum, c.shownMinimum);
        // The data reach 123.4, so a maximum of 100 shows that the fixed limit was used rather
        // than the automatic one.
        EXPECT_DOUBLE_EQ(left.maximum, c.maximum);
        EXPECT_LT(left.minimum, left.maximum);
        EXPECT_FALSE(f.grid.GetSeriesGroup(0)->GetAutoYMinimum());
    }
    // With a maximum of -1 no positive minimum could lie below it, so there is nothing to raise
    // the value to.
    EXPECT_DOUBLE_EQ(LogarithmicMinimum(-3, -1), -3) << "a range wholly below 0 stays";
}

TEST(ChartGrid, AutomaticRangesAndFontSizes)
{
    GridFixture f(vtTiled, false, false, {2});
    f.configure = [](TWndOutputSeriesGroup& g) { g.SetAutoScaleX(false); };
    f.grid.DisplayMagnificationValue = 1;
    f.grid.UpdateOutput();
    const TChartModel& second = f.grid.GetChartObject(1)->chart;
    // The group as a whole runs from 1 to 223.4, so a minimum of 2 can only come from s1 itself.
    EXPECT_DOUBLE_EQ(second.Axis(axLeft).minimum, 2) << "each series' own Y range";
    EXPECT_DOUBLE_EQ(second.Axis(axLeft).maximum, 223.4);
    EXPECT_DOUBLE_EQ(second.Axis(axBottom).maximum, 2);
    EXPECT_EQ(second.titleFontSize, 14) << "1 or 2 cells: 13 plus the magnification";
    EXPECT_EQ(second.tag, 1);
    EXPECT_EQ(second.Left().title, "s1");
}

TEST(ChartGrid, UpdateDoesNothingWhenLockedOrWithoutCallback)
{
    GridFixture f(vtTiled, false, false, {2});
    int updated = 0;
    f.grid.OnOutputUpdated = [&](TChartGrid&) { ++updated; };
    f.grid.LockAndReset();
    // Set again after the reset, so that the zero expected below holds whether or not the reset
    // keeps the handler.
    f.grid.OnOutputUpdated = [&](TChartGrid&) { ++updated; };
    f.grid.UpdateOutput();
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(f.grid.GetSeriesGroupCount(), 0);
    f.grid.Unlock();
    // Without view settings there is no callback to build groups from, so the update must end
    // early even though the grid is unlocked.
    f.grid.SetViewSettings(nullptr);
    f.grid.UpdateOutput();
    EXPECT_EQ(updated, 0);
    f.grid.SetViewSettings(f.views.Current);
    f.grid.UpdateOutput();
    EXPECT_EQ(updated, 1);
}

TEST(ChartGrid, FailingCallbackReportsTwiceAndReleasesRedraw)
{
    GridFixture f(vtTiled, false, false, {1});
    // Replaces the callback in the view settings the grid already points to, so the next update
    // runs into the exception.
    f.views.Current->OnCreateSeriesGroups = [](TChartGrid&) { throw std::runtime_error("broken"); };
    std::vector<bool> redraw;
    f.grid.onSetRedraw = [&](bool frozen) { redraw.push_back(frozen); };
    bool updated = false;
    f.grid.OnOutputUpdated = [&](TChartGrid&) { updated = true; };
    f.grid.UpdateOutput();
    ASSERT_EQ(f.errors.size(), 2);
    // The first message comes from the step that creates the groups, the second from the update
    // around it, which also gives up before announcing a result.
    EXPECT_EQ(f.errors[0], "An error occurred creating series groups.\n(TWndOutput::CreateSeriesGroups)");
    EXPECT_EQ(f.errors[1], "Something went wrong while initialising \nthe chart window settings.");
    EXPECT_FALSE(updated);
    ASSERT_FALSE(redraw.empty());
    // The last call decides whether the window paints again: if it were true, a failed update
    // would leave redrawing frozen.
    EXPECT_FALSE(redraw.back());
}

TEST(ChartGrid, EnlargingAChartAndBack)
{
    GridFixture f(vtTiled, false, false, {3});
    f.grid.UpdateOutput();
    ASSERT_EQ(f.grid.GetChartObjectCount(), 4);
    TChartModel& chart = f.grid.GetChartObject(1)->chart;
    // Zooming is driven through the handler the grid installed, as a user's double-click would.
    // The reference stays usable because zooming removes the other charts and keeps this one.
    chart.onDoubleClick(chart);
    ASSERT_TRUE(f.grid.IsZoomed());
    ASSERT_EQ(f.grid.GetChartObjectCount(), 1);
    EXPECT_EQ(&f.grid.GetChartObject(0)->chart, &chart) << "the clicked chart is the one kept";
    EXPECT_EQ(chart.tag, 1) << "the tag keeps the index in the full grid";
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0], f.pool[1].get());
    // The enlarged chart covers the 800 by 600 panel and reaches one pixel beyond it on every
    // side.
    EXPECT_EQ(f.grid.CalculateChartRect(chart), (TPixelRect{-1, -1, 801, 601}));

    // The same handler works as a toggle; on an enlarged chart it rebuilds the full grid.
    chart.onDoubleClick(chart);
    EXPECT_FALSE(f.grid.IsZoomed());
    EXPECT_EQ(f.grid.GetChartObjectCount(), 4);
    EXPECT_EQ(f.grid.GetChartObject(2)->chart.series[0], f.pool[2].get());
}

TEST(ChartGrid, EnlargingIsRefusedOrAbandoned)
{
    GridFixture single(vtTiled, false, false, {1});
    single.grid.UpdateOutput();
    TChartModel& only = single.grid.GetChartObject(0)->chart;
    single.grid.EnlargeChart(only);
    EXPECT_FALSE(single.grid.IsZoomed()) << "a one-cell grid does not zoom";

    GridFixture busy(vtTiled, false, false, {2});
    busy.grid.UpdateOutput();
    busy.grid.OnIsBusy = [] { return true; };
    busy.grid.EnlargeChart(busy.grid.GetChartObject(0)->chart);
    EXPECT_FALSE(busy.grid.IsZoomed());

    // A chart whose series no group placed: the zoom is given up and the
    // whole grid is rebuilt; no deleted chart is ever used.
    GridFixture f(vtTiled, false, false, {3});
    f.grid.UpdateOutput();
    // The series belongs to no group, so the rebuild that zooming performs cannot find a cell for
    // it. Cell 3 is the surplus one of the 2 by 2 grid.
    TChartSeries stray = MakeSeries({0, 1}, {1, 2});
    TChartModel& spare = f.grid.GetChartObject(3)->chart;
    spare.AddSeries(&stray);
    int updates = 0;
    // Installed after the first update, so the single count is the rebuild that follows the
    // abandoned zoom.
    f.grid.OnOutputUpdated = [&](TChartGrid&) { ++updates; };
    f.grid.EnlargeChart(spare);
    // From here on everything is read through the grid, because the rebuild may have deleted the
    // chart behind the spare reference.
    EXPECT_FALSE(f.grid.IsZoomed());
    EXPECT_EQ(f.grid.GetZoomedChartObject(), nullptr);
    EXPECT_EQ(f.grid.GetChartObjectCount(), 4);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(f.grid.GetChartObject(1)->chart.series[0], f.pool[1].get());
}

TEST(ChartGrid, MapRebuildRunsWhileLockedAndEventsCanBeCleared)
{
    GridFixture f(vtTiled, false, false, {2});
    f.grid.UpdateOutput();
    TChartModel& chart = f.grid.GetChartObject(0)->chart;
    ASSERT_TRUE(chart.onDoubleClick);
    f.grid.RemoveChartEvents();
    EXPECT_FALSE(chart.onDoubleClick);

    f.grid.LockAndReset();
    f.grid.UpdateMapOutput();
    EXPECT_EQ(f.grid.GetSeriesGroupCount(), 1) << "the map rebuild does not wait for the lock";
    EXPECT_EQ(f.grid.GetChartObjectCount(), 2);

    // The map path reports in the same two steps as a normal update, but its second message names
    // the map output.
    f.views.Current->OnCreateSeriesGroups = [](TChartGrid&) { throw std::runtime_error("broken"); };
    f.grid.UpdateMapOutput();
    ASSERT_EQ(f.errors.size(), 2);
    EXPECT_EQ(f.errors[1], "Something went wrong while updating the map output.");
}

TEST(ChartGrid, ZoomMarkingsFollowTheTitle)
{
    // ZoomMarkings is static and needs only a chart and a measure, so no grid is built here.
    FixedMeasure measure;
    TChartModel chart;
    chart.width = 400;
    chart.plot = {40, 30, 380, 280};
    const auto inside = TChartGrid::ZoomMarkings(chart, measure);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].colour, 0x0000FFu) << "red inside the plot without a title";
    EXPECT_EQ(inside[0].x, 43);
    EXPECT_EQ(inside[1].text, "double-click to reduce");
    // The shorter text is placed by the longer one's 23 characters: 380 - 3 - 138 = 239. Both
    // labels therefore start at the same x, whichever is shown.
    EXPECT_EQ(inside[1].x, 380 - 3 - 23 * 6) << "placed by the width of \"double-click to restore\"";
    // A title moves the markings from the plot to the top of the chart, and the right one is then
    // measured from the chart's width: 400 - 10 - 138 = 252.
    chart.title = QStringList{"Rain"};
    const auto top = TChartGrid::ZoomMarkings(chart, measure);
    EXPECT_EQ(top[0].colour, 0x00FFFFu);
    EXPECT_EQ(top[0].y, 6);
    EXPECT_EQ(top[1].x, 400 - 10 - 23 * 6);
}
