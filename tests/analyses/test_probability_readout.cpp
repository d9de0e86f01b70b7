// What the probability view draws over a chart: the read-out under the
// pointer, the curve a click picks and the ENSO legend.

#include "analyses/ProbabilityReadout.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// Every letter 7 pixels wide, lines 12 high.
class FixedMeasure : public ITextMeasure
{
public:
    int TextWidth(const QString& text, int) const override { return 7 * static_cast<int>(text.size()); }
    int TextHeight(const QString&, int) const override { return 12; }
    int PixelsPerInch() const override { return 96; }
};

// A chart of 0..100 by 0..100 over a plot of 100 x 100 pixels from (50, 20).
struct Fixture
{
    Fixture(int axisType)
    {
        chart.plot = {50, 20, 150, 120};
        chart.Bottom().SetRange(0, 100);
        chart.Left().SetRange(0, 100);
        curve.values = {0, 20, 40, 60, 80, 100};
        curve.percents = {100, 90, 50, 30, 10, 0};
        curve.FillSeries(series, axisType);
        series.title = QStringLiteral("Rain");
        series.colour = 0x0000FF;
        chart.AddSeries(&series);
    }
    TChartModel chart;
    TChartSeries series;
    TExceedanceCurve curve;
};

} // namespace

TEST(ProbabilityReadout, FollowsTheCurveUnderThePointer)
{
    struct Case
    {
        const char* name;
        int axisType;
        int x, y;
        double value, percent;
        int px, py;
    } cases[] = {
        // Values across: x = 80 is value 30, halfway from 90 % to 50 %.
        {"values on X, between points", patValuesOnX, 80, 70, 30, 70, 80, 50},
        {"values on X, at a point", patValuesOnX, 110, 20, 60, 30, 110, 90},
        // Values up: y = 50 is value 70, halfway from 30 % to 10 %.
        {"values on Y", patValuesOnY, 120, 50, 70, 20, 70, 50},
        {"on the plot's edge", patValuesOnX, 150, 120, 100, 0, 150, 120},
    };
    for (const Case& c : cases) {
        Fixture f(c.axisType);
        const std::optional<TProbabilityReadout> r =
            ProbabilityReadoutAt(f.chart, f.series, f.curve, c.axisType, c.x, c.y);
        ASSERT_TRUE(r) << c.name;
        EXPECT_NEAR(r->value, c.value, 1e-9) << c.name;
        EXPECT_NEAR(r->percent, c.percent, 1e-9) << c.name;
        EXPECT_EQ(r->px, c.px) << c.name;
        EXPECT_EQ(r->py, c.py) << c.name;
        EXPECT_EQ(r->colour, 0x0000FFu);
    }
    Fixture f(patValuesOnX);
    const auto r = ProbabilityReadoutAt(f.chart, f.series, f.curve, patValuesOnX, 80, 70);
    EXPECT_EQ(r->texts, (QStringList{"Rain", "30", "70.0%"}));
    EXPECT_FALSE(ProbabilityReadoutAt(f.chart, f.series, f.curve, patValuesOnX, 49, 70)) << "left of the plot";
    EXPECT_FALSE(ProbabilityReadoutAt(f.chart, f.series, f.curve, patValuesOnX, 80, 121)) << "below the plot";

    // Past the curve's maximum the read-out keeps its last percentage.
    f.chart.Bottom().SetRange(0, 200);
    const auto above = ProbabilityReadoutAt(f.chart, f.series, f.curve, patValuesOnX, 140, 70);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->value, 180, 1e-9);
    EXPECT_EQ(above->percent, 0);

    // A logarithmic value axis over a curve starting at 0 gives no read-out
    // there, and no failure.
    Fixture log(patValuesOnLogX);
    log.chart.Bottom().logarithmic = true;
    log.chart.Bottom().SetRange(1, 100);
    EXPECT_FALSE(ProbabilityReadoutAt(log.chart, log.series, log.curve, patValuesOnLogX, 60, 70));
}

TEST(ProbabilityReadout, AClickPicksTheNearestCurve)
{
    Fixture f(patValuesOnX);
    TChartSeries flat;
    flat.x = {0, 100};
    flat.y = {20, 20}; // a line at y pixel 100
    f.chart.AddSeries(&flat);
    // The first curve passes (60, 30) -> pixel (110, 90).
    EXPECT_EQ(CurveAtPixel(f.chart, 110, 92), &f.series);
    EXPECT_EQ(CurveAtPixel(f.chart, 140, 99), &flat);
    EXPECT_EQ(CurveAtPixel(f.chart, 60, 60), nullptr) << "far from both";
}

TEST(ProbabilityReadout, EnsoLegendAtTheTopRight)
{
    const FixedMeasure measure;
    const std::vector<TChartText> lines = EnsoLegendLines({50, 20, 450, 320}, measure);
    ASSERT_EQ(lines.size(), 4u);
    const char* texts[] = {"All Years", "El Nino Years", "La Nina Years", "Neutral Years"};
    const TColor colours[] = {0x000000, 0x0000FF, 0xFF0000, 0xC0C0C0};
    // Centred on 450 - 13 * 7 / 2 - 5 = 399.5, truncated to 399.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].text, QString::fromLatin1(texts[i]));
        EXPECT_EQ(lines[i].colour, colours[i]);
        EXPECT_EQ(lines[i].y, 20 + (i + 1) * 12);
        EXPECT_EQ(lines[i].x, static_cast<int>(399 - 7 * lines[i].text.size() / 2.0));
    }
}
