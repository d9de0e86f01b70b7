// The chart grid window over real daily series: the grid's cells as charts,
// zooming and panning with the mouse, enlarging a chart, font sizes, failure
// messages and the exported pictures.

#include "ChartWidgetFixture.h"
#include "charts/PointMark.h"
#include "charts/widgets/ChartPainting.h"

#include <QTemporaryDir>

using namespace qy;
using namespace qy::test;

namespace {

// Builds a chart window through the fixture, acts on it with simulated mouse events or direct
// calls, and compares the grid's cells, the models behind them and the widgets or pictures that
// result. ShowClimate and SetUpWindow set the window up afresh, so a chart or model fetched before
// such a call may be gone after it. Pixel positions are worked out from a model's axes and plot
// rectangle, which means a chart has to be laid out before a test can aim at a point in it.
// Colours carry red in the lowest byte and blue in the third.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;

class ChartWindow : public ChartWindowTest
{
protected:
    // Hands the window three series over the same dates, held through Keep because the window gets
    // plain pointers. It returns void since a gtest ASSERT leaves its function with a bare return.
    void ShowClimate(int viewType, bool oneGroup = false, bool useCommonYAxis = false)
    {
        const TClimateRecord& r = ClimateRecord();
        // More than 13000 daily values are over 35 years, enough for the tests that look at 1990
        // to 1994 or at point 4000.
        ASSERT_GT(r.dates.size(), 13000u);
        SetUpWindow({Keep(DailySeries(r.maxTemperature, QStringLiteral("Maximum temperature (oC)"), kRed)),
                     Keep(DailySeries(r.minTemperature, QStringLiteral("Minimum temperature (oC)"), kBlue)),
                     Keep(DailySeries(r.rain, QStringLiteral("Rain (mm)"), kGreen))},
                    viewType, oneGroup, useCommonYAxis);
    }

    // Pixel of a value on the chart's bottom axis, as the chart lays it out.
    static int BottomPixel(const TAdvChart& chart, double value)
    {
        const TChartModel& m = *chart.Model();
        // Rounds to the nearest pixel, as mouse positions and image lookups take whole numbers:
        // 10.7 becomes 11, where a plain cast would give 10.
        return static_cast<int>(std::lround(m.Bottom().ValueToPixel(value, m.plot)));
    }
};

TEST_F(ChartWindow, ThreeSeriesTiledFillTwoByTwoWithTheLastCellEmpty)
{
    ShowClimate(vtTiled);
    const TChartGrid& grid = window.Grid();
    EXPECT_EQ(grid.RowCount, 2);
    EXPECT_EQ(grid.ColumnCount, 2);
    // Stops the test here if cells are missing, because the loop below fetches four charts by
    // index.
    ASSERT_EQ(window.GetChartObjectCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TAdvChart& chart = Chart(i);
        // The grid calculates the cell's rectangle and the widget has to lie exactly on it.
        EXPECT_EQ(chart.geometry(), ToQRect(grid.GetChartObject(i)->rect));
        EXPECT_EQ(chart.PlottableCount(), i < 3 ? 1 : 0);
        EXPECT_EQ(chart.xAxis->visible(), i < 3) << "the empty cell shows no axes";
    }
    // The cells tile the panel.
    EXPECT_EQ(Chart(3).geometry().bottomRight(), QPoint(899, 599));
    // A widget whose updates are switched off does not repaint, so the set-up must end with them
    // switched on.
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("chart_grid_tiled")));
}

// Limits a group sets are what the charts draw, redraw after redraw; a
// logarithmic group axis with a limit at 0 is drawn from 1.
TEST_F(ChartWindow, TheGroupsLimitsSurviveTheChartsRedraws)
{
    const TClimateRecord& r = ClimateRecord();
    // Dates are plain doubles on the scale of the series' x values, so they serve directly as axis
    // limits.
    const double from = EncodeDate(1990, 1, 1), to = EncodeDate(1994, 12, 31);
    // The limits given to the group and the lower limit expected on screen. They differ in the
    // logarithmic case, where 0 has no logarithm and the axis starts at 1.
    struct Case
    {
        const char* name;
        bool logarithmic;
        double yMinimum, yMaximum, shownMinimum;
    };
    // Rain is never negative, so a lower limit of -20 can come from the group's setting but not
    // from limits fitted to the data.
    for (const Case& c : {Case{"linear", false, -20, 250, -20}, Case{"logarithmic from 0", true, 0, 250, 1}}) {
        SCOPED_TRACE(c.name);
        // Assigned before SetUpWindow, since the very first drawing has to show these limits
        // already.
        configureGroup = [&](TWndOutputSeriesGroup& g) {
            g.SetXMinimum(from);
            g.SetXMaximum(to);
            g.SetYMinimum(c.yMinimum);
            g.SetYMaximum(c.yMaximum);
            g.SetLogarithmicY(c.logarithmic);
        };
        // The first drawing of a new chart already shows the group's axes.
        SetUpWindow({Keep(DailySeries(r.rain, QStringLiteral("Rain (mm)"), kGreen))}, vtTiled);
        ASSERT_EQ(window.GetChartObjectCount(), 1);
        // The first pass checks the chart as set up, the second checks it after a full
        // UpdateOutput. The chart is fetched again in each pass because the update may have
        // replaced it.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            TAdvChart& chart = Chart(0);
            // Rebuild and replot are repeated by hand, as this is where limits fitted to the data
            // could push out those of the group.
            chart.Rebuild();
            chart.replot();
            EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, from);
            EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, to);
            EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, c.shownMinimum);
            EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, c.yMaximum);
            // The scale type is checked as well as the range, since a linear axis from 1 to 250
            // would pass the range checks.
            EXPECT_EQ(chart.yAxis->scaleType(), c.logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
            window.UpdateOutput();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(ChartWindow, OverlaidAndStackedViewsShowOneChartWithAnAxisPerSeries)
{
    // One combination of view and axis setting, with the number of extra axes it should give. The
    // name doubles as the screenshot's file name.
    struct Case
    {
        const char* name;
        int viewType;
        bool commonAxis;
        int customAxes;
    };
    // The stacked case has to stay last: the checks after the loop read the chart it leaves in the
    // window.
    for (const Case& c : {Case{"chart_grid_overlaid", vtOverlaid, false, 3},
                          Case{"chart_grid_overlaid_common_axis", vtOverlaid, true, 0},
                          Case{"chart_grid_stacked", vtStacked, false, 3}}) {
        SCOPED_TRACE(c.name);
        ShowClimate(c.viewType, true, c.commonAxis);
        // A product of 1 means one row and one column.
        EXPECT_EQ(window.Grid().RowCount * window.Grid().ColumnCount, 1);
        const TAdvChart& chart = Chart(0);
        EXPECT_EQ(chart.PlottableCount(), 3);
        EXPECT_EQ(chart.Model()->CustomAxisCount(), c.customAxes);
        // Extra axes are numbered from 6, so three series get 6, 7 and 8. With the common axis the
        // count is 0 and the loop does not run.
        for (int a = 0; a < c.customAxes; ++a)
            EXPECT_TRUE(chart.ComponentAxis(6 + a)->visible());
        // Temperatures and rain share this axis, so no single series' title would fit it.
        if (c.commonAxis) {
            EXPECT_EQ(chart.yAxis->label(), QStringLiteral("Mixed Data-types"));
        }
        EXPECT_TRUE(SaveScreenshot(window, QString::fromLatin1(c.name)));
    }
    // In the stacked view every series' values keep to their own band: the
    // rain (third band) never reaches above two thirds of the plot.
    const TAdvChart& chart = Chart(0);
    // Axis 8 is 6 + 2, the axis of the third series.
    const QCPAxis* rainAxis = chart.ComponentAxis(8);
    const TChartModel& m = *chart.Model();
    // The pixel comes from the drawn axis and the expected place from the model, so the two have
    // to agree on the band.
    const double top = rainAxis->coordToPixel(m.Axis(8).maximum);
    // The start position is a percentage of the plot's height, counted from the top. A band
    // starting at 66 per cent in a plot 300 pixels high would begin 198 pixels down. Two pixels
    // are allowed for rounding.
    EXPECT_NEAR(top, m.plot.top + m.plot.Height() * m.Axis(8).startPosition / 100.0, 2.0);
}

// Each window finds its own charts from their models: a hook draws on its
// own window's canvas, another window's model is not found, and a cell the
// grid deleted with its chart is not found afterwards.
TEST_F(ChartWindow, EachWindowFindsOnlyItsOwnLiveChartsFromTheirModels)
{
    ShowClimate(vtTiled);
    ASSERT_EQ(window.GetChartObjectCount(), 4);
    TChartSeries* rain = Keep(DailySeries(ClimateRecord().rain, QStringLiteral("Rain (mm)"), kGreen));
    // The callback fills whichever grid it is given with one group. It captures the bare series
    // pointer, and Keep holds the series itself.
    TViewSettings otherView(QStringLiteral("other"), vtTiled, false, false, [rain](TChartGrid& grid) {
        auto group = std::make_unique<TWndOutputSeriesGroup>();
        group->AddSeries(rain);
        // The limits are calculated once the series is in the group, as they depend on its data.
        group->CalculateAxisLimits();
        // Ownership moves to the grid in the next statement, but the group's index is known only
        // from that call. The plain pointer still reaches the group to store it.
        TWndOutputSeriesGroup* g = group.get();
        g->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
    });
    // Declared after otherView and so destroyed before it: the grid holds a pointer to those
    // settings.
    TWndOutput other;
    other.resize(400, 300);
    other.Grid().SetViewSettings(&otherView);
    other.show();
    other.UpdateOutput();
    QCoreApplication::processEvents();
    ASSERT_EQ(other.GetChartObjectCount(), 1);

    // The models' addresses in cell order, to tell the old cells from the remaining one after the
    // grid shrinks.
    std::vector<const TChartModel*> before;
    for (int i = 0; i < 4; ++i) {
        const TChartModel& m = window.Grid().GetChartObject(i)->chart;
        before.push_back(&m);
        EXPECT_EQ(window.ChartOf(m), &Chart(i));
        EXPECT_EQ(other.ChartOf(m), nullptr) << "another window's model";
    }
    // Not const, because a hook is attached to this model below.
    TChartModel& mine = other.Grid().GetChartObject(0)->chart;
    EXPECT_EQ(other.ChartOf(mine), other.GetChart(0));
    EXPECT_EQ(window.ChartOf(mine), nullptr);

    // An after-draw hook of each window paints through the chart its own
    // window finds for the model it is given.
    const auto paintThroughOwnWindow = [](TWndOutput& owner, QColor colour, QList<TAdvChart*>& drawnOn) {
        // The window and the list are captured by reference and must outlive the hook. The colour
        // is copied, as the outer lambda's parameter is gone once it returns.
        return [&owner, colour, &drawnOn](TChartModel& m) {
            TAdvChart* chart = owner.ChartOf(m);
            ASSERT_NE(chart, nullptr);
            // The canvas is asked for inside the hook, while the chart is being drawn.
            ASSERT_NE(chart->Canvas(), nullptr);
            drawnOn << chart;
            // The square covers offsets 1 to 6 from the plot's corner, so the pixel read later at
            // offset 3 lies well inside it.
            chart->Canvas()->fillRect(QRect(m.plot.left + 1, m.plot.top + 1, 6, 6), colour);
        };
    };
    QList<TAdvChart*> drawnMine, drawnFirst;
    mine.onAfterDraw = paintThroughOwnWindow(other, QColor(255, 0, 255), drawnMine);
    TChartModel& first = window.Grid().GetChartObject(0)->chart;
    first.onAfterDraw = paintThroughOwnWindow(window, QColor(0, 255, 255), drawnFirst);
    // An immediate refresh draws before replot returns, so the hooks have run when the lists are
    // compared.
    other.GetChart(0)->replot(QCustomPlot::rpImmediateRefresh);
    Chart(0).replot(QCustomPlot::rpImmediateRefresh);
    // Comparing whole lists also shows that the hook ran exactly once and on no other chart.
    EXPECT_EQ(drawnMine, QList<TAdvChart*>{other.GetChart(0)});
    EXPECT_EQ(drawnFirst, QList<TAdvChart*>{&Chart(0)});
    EXPECT_EQ(other.GetChart(0)->grab().toImage().pixelColor(mine.plot.left + 3, mine.plot.top + 3),
              QColor(255, 0, 255));
    EXPECT_EQ(Chart(0).grab().toImage().pixelColor(first.plot.left + 3, first.plot.top + 3),
              QColor(0, 255, 255));
    // The hooks refer to the two local lists, which are destroyed before the other window, so they
    // are taken off before anything is drawn again.
    mine.onAfterDraw = nullptr;
    first.onAfterDraw = nullptr;

    // The overlaid view keeps one cell: the charts of the others went with
    // their cells and nothing finds them.
    ShowClimate(vtOverlaid, true);
    ASSERT_EQ(window.GetChartObjectCount(), 1);
    const TChartModel& now = window.Grid().GetChartObject(0)->chart;
    EXPECT_EQ(window.ChartOf(now), &Chart(0));
    for (const TChartModel* m : before) {
        // The remaining cell's model may be one of the old ones and is rightly found, so it is
        // left out.
        if (m != &now) {
            EXPECT_EQ(window.ChartOf(*m), nullptr);
        }
    }
    EXPECT_EQ(other.ChartOf(mine), other.GetChart(0)) << "the other window is untouched";
}

TEST_F(ChartWindow, LeftDragRightAndDownZoomsToTheRectangle)
{
    ShowClimate(vtTiled);
    TAdvChart& chart = Chart(0);
    const TChartModel& m = *chart.Model();
    const int y0 = m.plot.top + 20, y1 = m.plot.bottom - 20;
    const int x0 = m.plot.left + 40, x1 = m.plot.left + 140;
    // The dates under both edges are read before the drag, because the zoom changes the axis that
    // converts them.
    const double from = m.Bottom().PixelToValue(x0, m.plot), to = m.Bottom().PixelToValue(x1, m.plot);
    const double leftMin = m.Left().minimum, leftMax = m.Left().maximum;
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(x0, y0));
    // The move in between lets the rectangle grow in steps, as it does under a real mouse.
    QTest::mouseMove(&chart, QPoint(x0 + 30, y0 + 30));
    QTest::mouseMove(&chart, QPoint(x1, y1));
    // Checked while the button is still down, as the release turns the rectangle into a zoom.
    EXPECT_TRUE(m.HasZoomRectangle());
    EXPECT_TRUE(SaveScreenshot(chart, QStringLiteral("chart_zoom_rectangle")));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(x1, y1));
    EXPECT_NEAR(m.Bottom().minimum, from, 1e-6);
    EXPECT_NEAR(m.Bottom().maximum, to, 1e-6);
    EXPECT_NEAR(chart.xAxis->range().lower, from, 1e-6) << "the drawn axis follows";
    EXPECT_NEAR(chart.xAxis->range().upper, to, 1e-6);
    // Compared exactly, not within a tolerance: the vertical limits must be left alone, not worked
    // out again.
    EXPECT_EQ(m.Left().minimum, leftMin) << "a horizontal zoom leaves the vertical axis";
    EXPECT_EQ(m.Left().maximum, leftMax);

    // A drag up and left zooms back out to the data.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(x1, y1));
    // Twenty pixels are enough: the direction of the drag asks for the full range, and its length
    // does not scale the result.
    QTest::mouseMove(&chart, QPoint(x1 - 20, y1 - 20));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(x1 - 20, y1 - 20));
    // The limits return to the first and last date themselves, so no rounding through pixels is
    // allowed for.
    EXPECT_DOUBLE_EQ(m.Bottom().minimum, ClimateRecord().dates.front());
    EXPECT_DOUBLE_EQ(m.Bottom().maximum, ClimateRecord().dates.back());
}

TEST_F(ChartWindow, RightDragPansByTheValueDifference)
{
    ShowClimate(vtTiled);
    TAdvChart& chart = Chart(1);
    TChartModel& m = *chart.Model();
    // Restricts the drag to the horizontal axis, the one the checks follow.
    m.panMode = TPanMode::Horizontal;
    const double min0 = m.Bottom().minimum, max0 = m.Bottom().maximum;
    const int y = (m.plot.top + m.plot.bottom) / 2;
    const int x0 = m.plot.left + 150, x1 = m.plot.left + 50;
    // Taken before the drag, while the axis still has its old limits. The drag goes 100 pixels to
    // the left, so d is negative: if those pixels span 1000 days, d is -1000 and both limits rise
    // by 1000, bringing later dates into view.
    const double d = m.Bottom().PixelToValue(x1, m.plot) - m.Bottom().PixelToValue(x0, m.plot);
    QTest::mousePress(&chart, Qt::RightButton, {}, QPoint(x0, y));
    QTest::mouseMove(&chart, QPoint(x1, y));
    // Panning is a state of the held button, so it is looked at before the release.
    EXPECT_TRUE(m.GetIsPanning());
    QTest::mouseRelease(&chart, Qt::RightButton, {}, QPoint(x1, y));
    EXPECT_NEAR(m.Bottom().minimum, min0 - d, 1e-6);
    EXPECT_NEAR(m.Bottom().maximum, max0 - d, 1e-6);
    EXPECT_NEAR(chart.xAxis->range().lower, min0 - d, 1e-6);
}

TEST_F(ChartWindow, PointerMarksTheNearestPoint)
{
    ShowClimate(vtTiled);
    TAdvChart& chart = Chart(0);
    const TChartModel& m = *chart.Model();
    const TChartSeries& s = *m.series.front();
    // A point well inside the record, away from both ends of the plot.
    const int i = 4000;
    const int px = BottomPixel(chart, s.x[i]);
    const int py = static_cast<int>(std::lround(m.Left().ValueToPixel(s.y[i], m.plot)));
    // No button is pressed: moving the pointer is enough to mark a point.
    QTest::mouseMove(&chart, QPoint(px, py));
    // Must hold before hoveredIndex is used, which counts points within this series.
    ASSERT_EQ(m.hoveredSeries, &s);
    // A pixel spans several days: the point found is the nearest in pixels.
    const auto distance = [&](int k) {
        return std::hypot(m.Bottom().ValueToPixel(s.x[k], m.plot) - px, m.Left().ValueToPixel(s.y[k], m.plot) - py);
    };
    EXPECT_LE(distance(m.hoveredIndex), distance(i));
    // A cell is 450 pixels wide for more than 13000 days, so one pixel covers at least 28 points.
    // The index may therefore differ from 4000, but not by a distant part of the series.
    EXPECT_LT(std::abs(m.hoveredIndex - i), 100);
    // The label of a daily point shows no time of day, and stands on a box
    // that the red series does not run through.
    TPointMark mark;
    // A second mark, filled from the same point, tells where the chart's own label box should lie.
    mark.Refresh(s, m.hoveredIndex, ChartMeasure());
    EXPECT_FALSE(mark.dateText.contains(QLatin1Char(':'))) << mark.dateText.toStdString();
    // Places the box in the chart's pixels, the same coordinates as the grabbed image.
    mark.PlaceLabel(BottomPixel(chart, s.x[m.hoveredIndex]), m.Left().ValueToPixel(s.y[m.hoveredIndex], m.plot));
    const QImage image = chart.grab().toImage();
    int red = 0;
    // Two pixels are left out on each side, so the box's edge does not count.
    for (int y = mark.box.top + 2; y < mark.box.bottom - 2; ++y)
        for (int x = mark.box.left + 2; x < mark.box.right - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each comparison adds 0 or 1. The wide bounds also catch line pixels softened by
            // antialiasing.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_EQ(red, 0);
    EXPECT_TRUE(SaveScreenshot(chart, QStringLiteral("chart_nearest_point")));
}

TEST_F(ChartWindow, DoubleClickEnlargesAChartAndRestoresTheGrid)
{
    ShowClimate(vtTiled);
    // A pointer, so that the enlarged chart can be recognised as the same widget and not a new
    // one.
    TAdvChart* second = &Chart(1);
    const int tag = second->Model()->tag;
    QTest::mouseDClick(second, Qt::LeftButton, {}, QPoint(100, 100));
    // Lets queued events finish, so the checks see the grid in its final state.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.Grid().IsZoomed());
    ASSERT_EQ(window.GetChartObjectCount(), 1);
    TAdvChart& enlarged = Chart(0);
    EXPECT_EQ(&enlarged, second) << "the clicked chart stays";
    EXPECT_TRUE(enlarged.IsEnlarged());
    EXPECT_EQ(enlarged.geometry(), QRect(0, 0, 900, 600));
    EXPECT_EQ(enlarged.Model()->tag, tag) << "the tag keeps the index in the full grid";
    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("chart_enlarged")));
    // The yellow hints along the top stand on dark boxes, not on the light background.
    const QImage image = enlarged.grab().toImage();
    for (const auto& hint : TChartGrid::ZoomMarkings(*enlarged.Model(), ChartMeasure())) {
        SCOPED_TRACE(hint.text.toStdString());
        // Two pixels left of the text the sample meets the box's margin and no letter. On qGray's
        // scale of 0 to 255 pure yellow is about 215, so a value below 90 must be the dark box.
        EXPECT_LT(qGray(image.pixel(hint.x - 2, hint.y + 2)), 90);
    }

    QTest::mouseDClick(&enlarged, Qt::LeftButton, {}, QPoint(100, 100));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Grid().IsZoomed());
    ASSERT_EQ(window.GetChartObjectCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Chart(i).IsEnlarged());
}

TEST_F(ChartWindow, DoubleClickIsRefused)
{
    // Each case breaks one condition for enlarging: more than one cell, a series with data, a
    // window that is not busy.
    struct Case
    {
        const char* name;
        int seriesCount;
        bool emptySeries;
        bool busy;
    };
    // The last two cases use two series, so that a refusal cannot be put down to a grid of one
    // cell.
    for (const Case& c : {Case{"one-cell grid", 1, false, false}, Case{"empty series", 2, true, false},
                          Case{"window busy", 2, false, true}}) {
        SCOPED_TRACE(c.name);
        const TClimateRecord& r = ClimateRecord();
        std::vector<TChartSeries*> series;
        for (int i = 0; i < c.seriesCount; ++i)
            series.push_back(Keep(c.emptySeries ? TChartSeries{} : DailySeries(r.rain, QStringLiteral("Rain"), kBlue)));
        SetUpWindow(series, vtTiled);
        // Installed after the set-up, so the busy answer meets the double click. It refers to the
        // loop's case and is removed before the next one.
        window.Grid().OnIsBusy = [&c] { return c.busy; };
        const int cells = window.GetChartObjectCount();
        QTest::mouseDClick(&Chart(0), Qt::LeftButton, {}, QPoint(50, 50));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.Grid().IsZoomed());
        EXPECT_EQ(window.GetChartObjectCount(), cells);
        window.Grid().OnIsBusy = nullptr;
    }
}

TEST_F(ChartWindow, FontSizesFollowTheCellCountAndMagnification)
{
    // Point sizes before magnification; the checks add the 2 set below.
    struct Case
    {
        int seriesCount;
        int title, bottomLabels, leftLabels, axisTitles;
    };
    const TClimateRecord& r = ClimateRecord();
    // The first 400 days are enough for measuring fonts and keep a grid of ten charts quick to
    // draw.
    std::vector<double> few(r.rain.begin(), r.rain.begin() + 400);
    std::vector<double> fewDates(r.dates.begin(), r.dates.begin() + 400);
    // Added to each size, not multiplied: with two series the title's 13 becomes 15 and the bottom
    // labels' 9 become 11.
    window.Grid().DisplayMagnificationValue = 2;
    // More series mean more cells and smaller type. From five to ten series only the title still
    // shrinks, from 10 to 8.
    for (const Case& c : {Case{2, 13, 9, 10, 9}, Case{4, 12, 7, 9, 7}, Case{5, 10, 6, 7, 6}, Case{10, 8, 6, 7, 6}}) {
        SCOPED_TRACE(c.seriesCount);
        std::vector<TChartSeries*> series;
        for (int i = 0; i < c.seriesCount; ++i) {
            TChartSeries s;
            s.kind = TSeriesKind::PtrFastLine;
            s.title = QStringLiteral("Rain %1").arg(i + 1);
            s.x = fewDates;
            s.y = few;
            series.push_back(Keep(std::move(s)));
        }
        SetUpWindow(series, vtTiled);
        const TAdvChart& chart = Chart(0);
        EXPECT_EQ(chart.xAxis->tickLabelFont().pointSize(), c.bottomLabels + 2);
        EXPECT_EQ(chart.yAxis->tickLabelFont().pointSize(), c.leftLabels + 2);
        EXPECT_EQ(chart.yAxis->labelFont().pointSize(), c.axisTitles + 2);
        // The title is the layout's first element when there is something besides the plot area.
        // The cast gives null for an element of another kind.
        const auto* title = chart.plotLayout()->elementCount() > 1
                                ? qobject_cast<QCPTextElement*>(chart.plotLayout()->elementAt(0))
                                : nullptr;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font().pointSize(), c.title + 2);
        if (c.seriesCount == 10) {
            EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("chart_grid_ten")));
        }
    }
}

TEST_F(ChartWindow, AFailingGroupCallbackReportsTwiceAndThaws)
{
    // The callback throws while the groups are being made, so the error passes through two levels,
    // each with a message of its own.
    TViewSettings view(QStringLiteral("failing"), vtTiled, false, false,
                       [](TChartGrid&) { throw std::runtime_error("no groups"); });
    // Connected by hand, because this test does not go through SetUpWindow.
    window.ShowError = [this](const QString& text) { errors << text; };
    window.resize(400, 300);
    window.Grid().SetViewSettings(&view);
    window.UpdateOutput();
    // The count must hold before the two messages are read by index. The inner step reports first,
    // then the initialisation around it.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("An error occurred creating series groups.\n(TWndOutput::CreateSeriesGroups)"));
    EXPECT_EQ(errors[1], QStringLiteral("Something went wrong while initialising \nthe chart window settings."));
    // The failure must not leave the window frozen.
    EXPECT_TRUE(window.updatesEnabled());
    // The settings are local to this test and the window outlives them, so the pointer is taken
    // back.
    window.Grid().SetViewSettings(nullptr);
}

TEST_F(ChartWindow, ExportsThePanelAsBitmapSvgAndPdf)
{
    ShowClimate(vtTiled);
    // The folder and the pictures in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("grid.png"));
    const QString svg = dir.filePath(QStringLiteral("grid.svg"));
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    for (const QString& path : {png, svg, pdf})
        ASSERT_TRUE(window.SavePicture(path, QStringLiteral("Champion climate"))) << path.toStdString();
    // The format is chosen by the file name's ending, and an ending without a writer gives false.
    EXPECT_FALSE(window.SavePicture(dir.filePath(QStringLiteral("grid.wmf")), {})) << "an unknown format";

    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(900, 600));
    // The top left cell's gradient starts from the window's light blue.
    EXPECT_EQ(image.pixelColor(2, 2).blue(), 255);

    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svgFile.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("viewBox=\"0 0 900 600\""))) << "the panel's width and height";
    EXPECT_TRUE(text.contains(QStringLiteral("Champion climate")));
    EXPECT_TRUE(text.contains(QStringLiteral("<polyline"))) << "vector lines, not a picture";
    // An image element would mean that part of the panel was stored as pixels.
    EXPECT_FALSE(text.contains(QStringLiteral("<image")));

    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdfFile.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Trimmed first, since a line break may follow the end marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // A PDF point is 1/72 inch. At 96 pixels to the inch, 900 pixels are 900 * 72 / 96 = 675
    // points and 600 pixels are 450.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 675.000000 450.000000]")) << "the panel's size in points: " << bytes.mid(bytes.indexOf("/MediaBox"), 40).toStdString();
}

} // namespace
