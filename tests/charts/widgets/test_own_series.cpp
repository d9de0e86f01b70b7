// The program's own series kinds drawn in a chart: a line broken by missing
// values with dots at the gap ends, bars with a missing bar's label, box and
// whisker figures, a filled polygon, and the period setter.

#include "ChartWidgetFixture.h"
#include "charts/SeriesGeometry.h"
#include "charts/widgets/ChartPainting.h"
#include "charts/widgets/PeriodSetter.h"

using namespace qy;
using namespace qy::test;

namespace {

// Draws hand-made series in a single chart and reads the colours back at pixels calculated from
// the model's axes and plot rectangle. ShownChart joins a model to its chart: a test adds the
// series and sets the axes, calls Draw and then takes the image, and a later change to the series
// needs another Draw. The model refers to the series by pointer, so each test declares its series
// before the ShownChart and it is destroyed after it. The last test works without a chart and
// moves a period bar with the mouse.
constexpr TColor kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x008000;

// A single chart over one model, sized and drawn.
struct ShownChart
{
    // Sizes and shows the empty chart at once, so that Draw lays the plot out at its final size.
    explicit ShownChart(QSize size = QSize(600, 360))
    {
        chart.resize(size);
        chart.show();
    }
    void Draw()
    {
        // Rebuild takes over the model's present state, the immediate replot paints it, and the
        // event loop then delivers what is still queued. A replot alone would not pick up changed
        // series.
        chart.Rebuild();
        chart.replot(QCustomPlot::rpImmediateRefresh);
        QCoreApplication::processEvents();
    }
    QImage Image() { return chart.grab().toImage(); }

    // Declared before the chart, which is built on it: members are created in this order and
    // destroyed in reverse.
    TChartModel model;
    TAdvChart chart{model};
};

TEST(OwnSeries, MissingValuesBreakTheLineWithDotsAtTheGapEnds)
{
    // Rain of the first 120 days of 1983 with a ten-day gap, on a flat
    // offset so the dots stand clear of the line.
    const TClimateRecord& r = ClimateRecord();
    TChartSeries s = DailySeries(r.maxTemperature, QStringLiteral("Maximum temperature (oC)"), kBlue);
    // Both vectors are cut at the same offsets, so dates and values still match: 485 - 365 = 120
    // points, starting after the record's first 365 days.
    s.x.assign(r.dates.begin() + 365, r.dates.begin() + 485);
    s.y.assign(r.maxTemperature.begin() + 365, r.maxTemperature.begin() + 485);
    // Points 50 to 59 go missing, so the line should stop at 49 and start again at 60.
    for (int i = 50; i < 60; ++i)
        s.y[i] = kMissing;
    // A series marked as recalculating would show a notice in place of its line.
    s.recalculating = false;
    ShownChart shown;
    shown.model.AddSeries(&s);
    shown.model.title = {QStringLiteral("A series with gaps")};
    // The hook receives the label as the number's text. On the horizontal axis it turns that
    // number into a date; vertical labels stay as they are.
    shown.model.onGetAxisLabel = [](const TChartModel&, const TChartAxis& axis, QString& text) {
        if (axis.horizontal)
            text = FormatDate(text.toDouble());
    };
    shown.Draw();
    const QImage image = shown.Image();
    const TChartModel& m = shown.model;
    for (int end : {49, 60}) {
        SCOPED_TRACE(end);
        const QPoint centre(qRound(shown.chart.xAxis->coordToPixel(s.x[end])),
                            qRound(shown.chart.yAxis->coordToPixel(s.y[end])));
        // The samples below are meaningful only if the point lies inside the plot.
        ASSERT_TRUE(ToQRect(m.plot).contains(centre));
        // The dot's pixels around the point, above and below the line.
        int blue = 0;
        // The line alone is too thin to colour pixels on all four sides at this distance; a dot
        // does.
        for (const QPoint d : {QPoint(0, -2), QPoint(0, 2), QPoint(-2, 0), QPoint(2, 0)}) {
            const QColor c = image.pixelColor(centre + d);
            blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
        }
        EXPECT_EQ(blue, 4);
    }
    // Nothing is drawn through the gap.
    const int gapX = qRound(shown.chart.xAxis->coordToPixel(s.x[55]));
    // Point 55 is in the middle of the gap, away from both dots. The rows next to the plot's edge
    // are left out.
    for (int y = m.plot.top + 1; y < m.plot.bottom - 1; ++y) {
        const QColor c = image.pixelColor(gapX, y);
        ASSERT_FALSE(c.blue() > 200 && c.red() < 80) << "line pixel at " << y;
    }
    EXPECT_TRUE(SaveScreenshot(shown.chart, QStringLiteral("series_with_gaps")));
}

TEST(OwnSeries, RecalculatingSeriesShowsItsNoticeInsteadOfTheLine)
{
    const TClimateRecord& r = ClimateRecord();
    TChartSeries s = DailySeries(r.rain, QStringLiteral("Rain"), kRed);
    s.recalculating = true;
    ShownChart shown(QSize(400, 240));
    shown.model.AddSeries(&s);
    // Makes the axis treat its numbers as dates; no label hook is set in this test.
    shown.model.Bottom().dateTime = true;
    shown.Draw();
    const QImage image = shown.Image();
    // A date-time axis without a label hook labels its ticks with dates.
    const QVector<QString> labels = shown.chart.xAxis->tickVectorLabels();
    // With no labels the loop below would pass without checking anything.
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& label : labels)
        EXPECT_TRUE(label.size() == 4 && label.toInt() >= 1982 && label.toInt() <= 2017) << label.toStdString();
    // The notice's red text lies around the centre of the plot only.
    const TPixelRect p = shown.model.plot;
    // A red pixel less than 15 rows from the plot's middle counts as the notice, any other as a
    // trace of the line. The rain is drawn in red too, so the rows have to tell them apart.
    int red = 0, redOutside = 0;
    for (int y = p.top + 2; y < p.bottom - 2; ++y)
        for (int x = p.left + 2; x < p.right - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                (std::abs(y - (p.top + p.bottom) / 2) < 15 ? red : redOutside)++;
        }
    // More than a few stray pixels, so that real text must have been drawn.
    EXPECT_GT(red, 20);
    EXPECT_EQ(redOutside, 0);
    EXPECT_TRUE(SaveScreenshot(shown.chart, QStringLiteral("series_recalculating")));
}

TEST(OwnSeries, BarChartShowsAMissingBarsLabel)
{
    // Monthly rain of 1990 from the record, with March missing.
    const TClimateRecord& r = ClimateRecord();
    TChartSeries bars;
    bars.kind = TSeriesKind::Bar;
    bars.title = QStringLiteral("Rain (mm)");
    bars.colour = kBlue;
    // Sums start at 0 and January has index 0, hence the m - 1 further down.
    std::vector<double> months(12, 0.0);
    for (size_t i = 0; i < r.dates.size(); ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(r.dates[i], y, m, d);
        if (y == 1990)
            months[static_cast<size_t>(m - 1)] += r.rain[i];
    }
    for (int m = 1; m <= 12; ++m) {
        bars.x.push_back(m);
        // March's sum exists but is replaced by the missing value, so the gap is deliberate and
        // its place known.
        bars.y.push_back(m == 3 ? kMissing : months[static_cast<size_t>(m - 1)]);
    }
    // Puts the middle of each bar on its month's x, which lets the checks sample a bar at the
    // pixel of 3 or 4.
    bars.centreOnX = true;
    ShownChart shown;
    shown.model.AddSeries(&bars);
    shown.model.title = {QStringLiteral("Monthly rain 1990")};
    shown.model.Bottom().automatic = false;
    // Half a month is added on both sides, so the bars at 1 and 12 fit in full.
    shown.model.Bottom().SetRange(0.5, 12.5);
    shown.model.Left().automatic = false;
    // Starting at 0 makes the bars rise from the bottom edge of the plot.
    shown.model.Left().SetRange(0, 120);
    shown.Draw();
    const QImage image = shown.Image();
    const TPixelRect p = shown.model.plot;
    const int x3 = qRound(shown.model.Bottom().ValueToPixel(3, p));
    // The triangle under the label, in the series colour, below the plot top.
    bool marker = false;
    for (int y = p.top; y < p.top + 30; ++y) {
        const QColor c = image.pixelColor(x3, y);
        marker = marker || (c.blue() > 200 && c.red() < 80);
    }
    EXPECT_TRUE(marker);
    // No bar rises from the axis at March; April's bar does.
    const int yBase = p.bottom - 4;
    // Four pixels above the plot's bottom is clear of the axis line and low enough for April's bar
    // to cover, so white here means there is no bar.
    EXPECT_EQ(image.pixelColor(x3, yBase), QColor(Qt::white));
    const QColor april = image.pixelColor(qRound(shown.model.Bottom().ValueToPixel(4, p)), yBase);
    EXPECT_GT(april.blue(), 200);
    EXPECT_TRUE(SaveScreenshot(shown.chart, QStringLiteral("bar_chart_missing_bar")));
}

TEST(OwnSeries, BoxPlotDrawsItsFourLevels)
{
    // Daily maximum temperatures by month: the 10th, 25th, 75th and 90th
    // percentiles, median and mean of each month over the record.
    const TClimateRecord& r = ClimateRecord();
    std::vector<std::vector<double>> byMonth(12);
    for (size_t i = 0; i < r.dates.size(); ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(r.dates[i], y, m, d);
        // Gathers a calendar month over the years of the record: each January goes into the first
        // list.
        byMonth[static_cast<size_t>(m - 1)].push_back(r.maxTemperature[i]);
    }
    TChartSeries box;
    box.kind = TSeriesKind::Box;
    box.title = QStringLiteral("Maximum temperature (oC)");
    box.colour = kRed;
    for (int m = 0; m < 12; ++m) {
        auto v = byMonth[static_cast<size_t>(m)];
        std::sort(v.begin(), v.end());
        // Picks a sorted value by its rank, rounded down and without interpolation: with 1000
        // values the 0.9 level is 0.9 * 999 = 899.1, so index 899.
        const auto at = [&v](double q) { return v[static_cast<size_t>(q * (v.size() - 1))]; };
        double mean = 0;
        for (double x : v)
            mean += x / v.size();
        // The levels go in from the top down, 90, 75, 25 and 10 per cent, then the median and the
        // mean. The label counts months from 1, while the boxes stand at 0 to 11.
        box.AddBox(QString::number(m + 1), 0x8080FF, at(0.9), at(0.75), at(0.25), at(0.1), at(0.5), mean, kRed,
                   0x8080FF);
    }
    ShownChart shown;
    shown.model.AddSeries(&box);
    shown.model.title = {QStringLiteral("Monthly maximum temperature")};
    shown.model.Bottom().automatic = false;
    shown.model.Bottom().SetRange(-0.5, 11.5);
    shown.Draw();
    const QImage image = shown.Image();
    const TPixelRect p = shown.model.plot;
    // Calculates July's figure, index 6, with the chart's own axes and plot. It follows Draw
    // because the left axis is automatic and gets its limits from the data.
    const TBoxFigure f = BoxFigure(box, 6, shown.model.Bottom(), shown.model.Left(), p, 0, 1);
    // July: the main box is filled red, the bars above and below light red.
    ASSERT_GT(f.mainBox.Height(), 8);
    // Three pixels in from the top edge and to the left of the centre, to meet the fill and not an
    // outline. The height check before it makes sure there is room.
    const QColor main = image.pixelColor(f.centre - 3, f.mainBox.top + 3);
    EXPECT_GT(main.red(), 200);
    EXPECT_LT(main.green(), 60);
    const QColor top = image.pixelColor(f.centre + 2, (f.topBar.top + f.topBar.bottom) / 2);
    // The light red has a green part of 128 and the main box's red has 0, so green tells the two
    // fills apart.
    EXPECT_GT(top.green(), 100);
    EXPECT_TRUE(SaveScreenshot(shown.chart, QStringLiteral("box_plot")));
}

TEST(OwnSeries, PolygonFillsAndBlends)
{
    TChartSeries poly;
    poly.kind = TSeriesKind::Polygon;
    poly.colour = kGreen;
    // A triangle with its base from (1, 1) to (9, 1) and its tip at (5, 9).
    poly.x = {1, 9, 5};
    poly.y = {1, 1, 9};
    poly.transparency = 50;
    ShownChart shown(QSize(400, 300));
    shown.model.AddSeries(&poly);
    shown.model.Bottom().automatic = shown.model.Left().automatic = false;
    shown.model.Bottom().SetRange(0, 10);
    shown.model.Left().SetRange(0, 10);
    shown.Draw();
    const QImage image = shown.Image();
    const TPixelRect p = shown.model.plot;
    // At a height of 3 the triangle reaches from x = 2 to x = 8, so x = 5 is well inside.
    const QColor inside = image.pixelColor(qRound(shown.model.Bottom().ValueToPixel(5, p)),
                                           qRound(shown.model.Left().ValueToPixel(3, p)));
    // Green (0, 128, 0) half over white.
    EXPECT_NEAR(inside.red(), 128, 3);
    // Half of 128 and half of 255 make about 192; red is half of 255, about 128.
    EXPECT_NEAR(inside.green(), 192, 3);
    // At a height of 8 the triangle covers only 4.5 to 5.5, so x = 1 is outside.
    const QColor outside = image.pixelColor(qRound(shown.model.Bottom().ValueToPixel(1, p)),
                                            qRound(shown.model.Left().ValueToPixel(8, p)));
    EXPECT_EQ(outside, QColor(Qt::white));
    EXPECT_TRUE(SaveScreenshot(shown.chart, QStringLiteral("polygon")));

    // The vertices' symbols are hidden until asked for, then blue at every vertex.
    const auto vertex = [&](int i) {
        return QPoint(qRound(shown.model.Bottom().ValueToPixel(poly.x[static_cast<size_t>(i)], p)),
                      qRound(shown.model.Left().ValueToPixel(poly.y[static_cast<size_t>(i)], p)));
    };
    // Two pixels below the tip lies within the fill, which is green and not blue while no symbol
    // is drawn.
    EXPECT_NE(image.pixelColor(vertex(2) + QPoint(0, 2)), QColor(Qt::blue));
    poly.pointerVisible = true;
    poly.pointerStyle = psRectangle;
    poly.pointerSize = 4;
    // The model points to this same series, so drawing again is enough to show the new settings.
    // The axes are fixed and the size is unchanged, so the earlier plot rectangle still gives the
    // vertices' pixels.
    shown.Draw();
    const QImage marked = shown.Image();
    // Below the two base vertices the sample is outside the triangle, so blue there can come only
    // from a symbol.
    for (int i = 0; i < poly.Count(); ++i)
        EXPECT_EQ(marked.pixelColor(vertex(i) + QPoint(0, 2)), QColor(Qt::blue)) << "vertex " << i;
}

TEST(PeriodSetterWindow, DraggingTheBarMovesThePeriod)
{
    const TClimateRecord& r = ClimateRecord();
    TPeriodSetter setter;
    setter.resize(700, 40);
    setter.SetPanelColor(0xFFE6CC);
    setter.SetBarColor(0xFFBF80);
    setter.SetLabelColor(0xFF8000);
    setter.SetDataMinimum(r.dates.front());
    setter.SetDataMaximum(r.dates.back());
    // Ten years well inside the data's range leave the bar room to move either way.
    setter.SetPeriod(EncodeDate(1990, 1, 1), EncodeDate(1999, 12, 31));
    int changes = 0;
    // Connected after the first period is set, so the count starts with the mouse.
    setter.Model().OnPeriodChange = [&changes] { ++changes; };
    setter.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(setter, QStringLiteral("period_setter")));

    const TPeriodSetterModel& m = setter.Model();
    const int y = setter.BarRect().center().y();
    // Halfway along the ten years, far from the bar's ends, so the drag takes hold of the bar as a
    // whole.
    const int middle = qRound(m.PixelOf(EncodeDate(1995, 1, 1)));
    QTest::mouseMove(&setter, QPoint(middle, y));
    EXPECT_EQ(setter.cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(&setter, Qt::LeftButton, {}, QPoint(middle, y));
    QTest::mouseMove(&setter, QPoint(middle + 60, y));
    QTest::mouseRelease(&setter, Qt::LeftButton, {}, QPoint(middle + 60, y));
    const double moved = m.GetPeriodStart() - EncodeDate(1990, 1, 1);
    EXPECT_GT(moved, 0);
    // Start and end must shift by exactly the same amount, or the period would change its length.
    EXPECT_EQ(m.GetPeriodEnd() - EncodeDate(1999, 12, 31), moved) << "the whole period moves";
    // One drag may report several steps on the way, so only a lower bound is checked.
    EXPECT_GE(changes, 1);

    // The old position is still on the bar: 700 pixels for some 36 years make ten years about 190
    // pixels wide, and after moving 60 pixels the bar still starts roughly 35 pixels to the left
    // of it.
    QTest::mouseDClick(&setter, Qt::LeftButton, {}, QPoint(middle, y));
    EXPECT_EQ(m.GetPeriodStart(), r.dates.front());
    EXPECT_EQ(m.GetPeriodEnd(), r.dates.back());
    EXPECT_TRUE(SaveScreenshot(setter, QStringLiteral("period_setter_whole_range")));
}

} // namespace
