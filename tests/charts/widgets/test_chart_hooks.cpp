// The chart's hook points: analyses draw their own layers on the chart's
// canvas before the axes, before the series and after drawing; the bar under
// the pointer is painted over with its value box beside it.

#include "ChartWidgetFixture.h"
#include "charts/widgets/ChartPainting.h"

using namespace qy;
using namespace qy::test;

namespace {

// A visible chart with one bar series and fixed axes, so a test can compute the pixel of a value
// and check the colour there.
struct HookedChart
{
    HookedChart()
    {
        series.kind = TSeriesKind::Bar;
        series.title = QStringLiteral("Rain (mm)");
        series.colour = 0xFF0000; // blue
        series.centreOnX = true;
        series.x = {1, 2, 3, 4};
        series.y = {10, 30, 20, 5};
        model.AddSeries(&series);
        model.Bottom().automatic = model.Left().automatic = false;
        model.Bottom().SetRange(0.5, 4.5);
        model.Left().SetRange(0, 40);
        chart.resize(400, 300);
        chart.show();
    }
    void Draw()
    {
        chart.Rebuild();
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QCoreApplication::processEvents();
    }
    // Uses the plot rectangle as it stands, so the tests call it after Draw.
    QPoint At(double x, double y) const
    {
        return {qRound(model.Bottom().ValueToPixel(x, model.plot)), qRound(model.Left().ValueToPixel(y, model.plot))};
    }

    // The model is given the address of the series and the chart is built on the model, so the
    // members stand in that order: each is created before its user and destroyed after it.
    TChartSeries series;
    TChartModel model;
    TAdvChart chart{model};
};

TEST(ChartHooks, HooksDrawOnTheCanvasInTheirLayer)
{
    HookedChart h;
    QStringList order;
    // A band under the series from value 15 to 25 across the plot, and a
    // marker over everything at (2, 35).
    h.model.onBeforeDrawSeries = [&](TChartModel& m) {
        order << QStringLiteral("before series");
        QCPPainter* canvas = h.chart.Canvas();
        // A failed ASSERT_NE returns from this lambda only; the test itself goes on.
        ASSERT_NE(canvas, nullptr);
        const TPixelRect p = m.plot;
        canvas->fillRect(QRectF(QPointF(p.left, m.Left().ValueToPixel(25, p)), QPointF(p.right, m.Left().ValueToPixel(15, p))),
                         QColor(255, 255, 0));
    };
    h.model.onBeforeDrawAxes = [&](TChartModel&) { order << QStringLiteral("before axes"); };
    h.model.onAfterDraw = [&](TChartModel& m) {
        order << QStringLiteral("after draw");
        QCPPainter* canvas = h.chart.Canvas();
        ASSERT_NE(canvas, nullptr);
        const QPointF c(m.Bottom().ValueToPixel(2, m.plot), m.Left().ValueToPixel(35, m.plot));
        canvas->fillRect(QRectF(c - QPointF(3, 3), c + QPointF(3, 3)), QColor(0, 255, 0));
    };
    h.Draw();
    // Draw may run the hooks more than once, so the list is emptied and a single replot gives one
    // round. The hooks were assigned in a different order, which shows that the sequence comes
    // from the chart.
    order.clear();
    h.chart.replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_EQ(order, (QStringList{"before axes", "before series", "after draw"}));
    EXPECT_EQ(h.chart.Canvas(), nullptr) << "no canvas outside a hook";
    const QImage image = h.chart.grab().toImage();
    // The fourth bar reaches only 5, so at value 20 the band is bare, while the second bar reaches
    // 30 and covers it. Yellow has no blue, so a blue of 255 there shows that the band is hidden.
    EXPECT_EQ(image.pixelColor(h.At(3.9, 20)), QColor(255, 255, 0)) << "the band between the bars";
    EXPECT_EQ(image.pixelColor(h.At(2, 20)).blue(), 255) << "the bar drawn over the band";
    EXPECT_EQ(image.pixelColor(h.At(2, 35)), QColor(0, 255, 0));
}

TEST(ChartHooks, BarUnderThePointerIsPaintedOverWithItsValueBox)
{
    HookedChart h;
    h.Draw();
    const QPoint over = h.At(2, 15);
    QTest::mouseMove(&h.chart, over);
    ASSERT_EQ(h.model.hoveredSeries, &h.series);
    EXPECT_EQ(h.model.hoveredIndex, 1);
    const QImage image = h.chart.grab().toImage();
    // Sampled at value 5, away from the pointer at 15, to show that the paint is not confined to
    // the spot under the pointer.
    EXPECT_EQ(image.pixelColor(h.At(2, 5)), QColor(255, 0, 0)) << "red over a blue bar";
    EXPECT_EQ(image.pixelColor(h.At(3, 5)).blue(), 255) << "the other bars keep their colour";
    EXPECT_TRUE(SaveScreenshot(h.chart, QStringLiteral("bar_chart_hovered")));
}

TEST(ChartHooks, CursorFollowsTheDragAndLeavingEndsIt)
{
    HookedChart h;
    h.Draw();
    h.model.panMode = TPanMode::Horizontal;
    const QPoint p = h.At(2, 20);
    QTest::mousePress(&h.chart, Qt::RightButton, {}, p);
    EXPECT_EQ(h.chart.cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(&h.chart, p + QPoint(10, 0));
    EXPECT_TRUE(h.model.GetIsPanning());
    // sendEvent delivers the event before it returns, so the pan can be checked at once. The
    // button still counts as held here, and the cursor is checked after its release.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&h.chart, &leave);
    EXPECT_FALSE(h.model.GetIsPanning());
    QTest::mouseRelease(&h.chart, Qt::RightButton, {}, p + QPoint(10, 0));
    EXPECT_EQ(h.chart.cursor().shape(), Qt::ArrowCursor);
}

} // namespace

namespace {

// Takes the window and the series store from ChartWindowTest but not SetUpWindow, because the
// view's callback has to record the painting state.
class FrozenRebuild : public ChartWindowTest
{
};

TEST_F(FrozenRebuild, PaintingIsFrozenFromTheGroupsToTheLastHook)
{
    const TClimateRecord& r = ClimateRecord();
    TChartSeries* rain = Keep(DailySeries(r.rain, QStringLiteral("Rain (mm)"), 0xFF0000));
    std::vector<bool> enabledDuring;
    TViewSettings view(QStringLiteral("tiled"), vtTiled, false, false, [&](TChartGrid& grid) {
        enabledDuring.push_back(window.updatesEnabled());
        auto group = std::make_unique<TWndOutputSeriesGroup>();
        group->AddSeries(rain);
        // The limits are computed before the group is moved into the grid, as the pointer is null
        // afterwards.
        group->CalculateAxisLimits();
        grid.AddSeriesGroup(std::move(group));
    });
    window.resize(500, 300);
    window.show();
    window.Grid().SetViewSettings(&view);
    window.Grid().OnUpdateChartProperties = [&](TChartGrid&, TChartModel&) {
        enabledDuring.push_back(window.updatesEnabled());
    };
    window.Grid().OnOutputUpdated = [&](TChartGrid&) { enabledDuring.push_back(window.updatesEnabled()); };
    window.UpdateOutput();
    // One entry each comes from the group callback, the chart properties and the finished output;
    // a second rebuild would make the list longer.
    EXPECT_EQ(enabledDuring, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(window.updatesEnabled());
    ASSERT_EQ(window.GetChartObjectCount(), 1);
    EXPECT_EQ(window.GetChart(0)->PlottableCount(), 1) << "the chart shows the group's series after the thaw";
    // The view is a local and dies before the fixture's window, so the grid has to let go of it
    // here.
    window.Grid().SetViewSettings(nullptr);
}

} // namespace
