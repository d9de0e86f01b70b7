// The chart-editing dialog's properties: read from a chart, written back,
// and a fixed range refused unless it can be drawn.

#include "ChartTestSupport.h"
#include "charts/ChartProperties.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The chart holds the addresses of the two series members, so a copied Chart would still point at
// the series of the original. Tests create one in place and reach the series either through the
// chart or directly.
struct Chart
{
    TChartModel chart;
    TChartSeries rain = MakeSeries({1, 2, 3}, {0, 5, 2}, "Rain", TSeriesKind::Line, 0xC00000);
    TChartSeries tmax = MakeSeries({1, 2, 3}, {20, 25, 22}, "Maximum temperature", TSeriesKind::Line, 0x0000C0);
    Chart()
    {
        chart.title = QStringList{QStringLiteral("Daily"), QStringLiteral("Champion")};
        chart.Left().title = QStringLiteral("mm");
        // The range the axis scaled itself to from the data; it stays automatic.
        chart.Left().minimum = 0;
        chart.Left().maximum = 5;
        chart.AddSeries(&rain);
        chart.AddSeries(&tmax);
    }
};

} // namespace

TEST(ChartProperties, ReadChangeAndWriteBack)
{
    Chart c;
    TChartProperties p = TChartProperties::Read(c.chart);
    // The title lines are joined with a newline for editing, and Apply has to split them again;
    // otherwise the round trip below would turn two lines into one.
    EXPECT_EQ(p.title, QStringLiteral("Daily\nChampion"));
    EXPECT_EQ(p.left.title, QStringLiteral("mm"));
    EXPECT_TRUE(p.left.automatic);
    ASSERT_EQ(p.series.size(), 2u);
    EXPECT_EQ(p.series[1].title, QStringLiteral("Maximum temperature"));
    EXPECT_EQ(p.series[0].colour, 0xC00000u);

    // Written back unchanged, nothing changes.
    p.Apply(c.chart);
    // Reading again and comparing whole property sets covers every field that the comparison
    // includes, not just the ones named in this test.
    EXPECT_EQ(TChartProperties::Read(c.chart), p);

    p.title = QStringLiteral("Rain at Champion");
    p.left.automatic = false;
    p.left.minimum = -1;
    p.left.maximum = 10;
    p.left.gridVisible = false;
    p.bottom.titleVisible = false;
    p.series[1].colour = 0x008000;
    p.series[1].penWidth = 3;
    // The chart has only two series, so this third entry has no counterpart. Apply must pass over
    // it instead of reaching beyond the chart's list.
    p.series.push_back({QStringLiteral("no such series"), 0, 1});
    // An empty string means that the values can be applied.
    EXPECT_EQ(p.Problem(), QString());
    p.Apply(c.chart);
    EXPECT_EQ(c.chart.title, QStringList{QStringLiteral("Rain at Champion")});
    EXPECT_FALSE(c.chart.Left().automatic);
    EXPECT_EQ(c.chart.Left().minimum, -1);
    EXPECT_EQ(c.chart.Left().maximum, 10);
    EXPECT_FALSE(c.chart.Left().gridVisible);
    EXPECT_FALSE(c.chart.Bottom().titleVisible);
    EXPECT_EQ(c.tmax.colour, 0x008000u);
    EXPECT_EQ(c.tmax.penWidth, 3);
    // Apply writes to the caller's own series objects, so their points are checked to have
    // survived.
    EXPECT_EQ(c.tmax.y, (std::vector<double>{20, 25, 22})) << "the data stay";
    EXPECT_EQ(c.rain.title, QStringLiteral("Rain"));
}

TEST(ChartProperties, APolygonsAreaAndVertexSymbolsAreWrittenWithinTheirRanges)
{
    TChartModel chart;
    TChartSeries land = MakeSeries({0, 4, 2}, {0, 0, 3}, "Nebraska", TSeriesKind::Polygon, 0x9CD6B4);
    TChartSeries line = MakeSeries({0, 1}, {0, 1}, "Rain", TSeriesKind::Line, 0);
    chart.AddSeries(&land);
    chart.AddSeries(&line);
    TChartProperties p = TChartProperties::Read(chart);
    ASSERT_EQ(p.series.size(), 2u);
    EXPECT_TRUE(p.series[0].polygon);
    EXPECT_FALSE(p.series[1].polygon);
    EXPECT_FALSE(p.series[0].pointerVisible) << "a polygon's vertices are not marked at first";
    // Both series get the same values, most of them out of range, so that the differences
    // afterwards come from the series kind alone.
    for (TSeriesProperties& s : p.series) {
        s.fillPattern = fpDiagonalCross;
        s.pointerVisible = true;
        s.pointerStyle = 99;
        s.pointerSize = 0;
        s.borderWidth = 40;
    }
    p.Apply(chart);
    EXPECT_EQ(land.fillPattern, fpDiagonalCross);
    EXPECT_TRUE(land.pointerVisible);
    // Values are brought to the nearest permitted one rather than rejected: style 99 becomes the
    // last style, size 0 becomes 1 and border width 40 becomes 10.
    EXPECT_EQ(land.pointerStyle, kPointerStyleCount - 1);
    EXPECT_EQ(land.pointerSize, 1);
    EXPECT_EQ(land.borderWidth, 10);
    EXPECT_EQ(land.x, (std::vector<double>{0, 4, 2})) << "the outline stays";
    EXPECT_EQ(line.fillPattern, 0) << "a line has no area";
    // Symbols were requested for the line as well; Apply takes these settings only for polygons.
    EXPECT_FALSE(line.pointerVisible);
}

TEST(ChartProperties, AFixedRangeThatCannotBeDrawnIsRefusedAndNotWritten)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        bool logarithmic;
        bool accepted;
    };
    // The ends must differ and be in order, and a logarithmic axis also needs a minimum above 0: 0
    // to 10 is accepted on a linear axis but refused on a logarithmic one.
    const Case cases[] = {
        {"minimum below maximum", 0, 10, false, true},
        {"equal ends", 4, 4, false, false},
        {"reversed", 10, 0, false, false},
        {"logarithmic from 0", 0, 10, true, false},
        {"logarithmic from 0.1", 0.1, 10, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart c;
        TChartProperties p = TChartProperties::Read(c.chart);
        p.left.automatic = false;
        p.left.minimum = k.minimum;
        p.left.maximum = k.maximum;
        p.left.logarithmic = k.logarithmic;
        EXPECT_EQ(p.Problem().isEmpty(), k.accepted) << p.Problem().toStdString();
        // Called even when Problem has reported something, because Apply must refuse an undrawable
        // range by itself and not rely on the caller having asked first.
        p.Apply(c.chart);
        if (k.accepted) {
            EXPECT_EQ(c.chart.Left().minimum, k.minimum);
            EXPECT_EQ(c.chart.Left().logarithmic, k.logarithmic);
        } else {
            // The axis keeps its own range, scaled from the data.
            EXPECT_TRUE(c.chart.Left().automatic);
            EXPECT_EQ(c.chart.Left().minimum, 0);
            EXPECT_EQ(c.chart.Left().maximum, 5);
            // The logarithmic flag is turned down along with the range; written alone, it would
            // put a logarithmic scale on an axis that starts at 0.
            EXPECT_FALSE(c.chart.Left().logarithmic);
        }
    }
}
