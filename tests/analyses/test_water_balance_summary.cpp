// The water-balance summaries: the pies of the active simulations for the
// chosen summaries, their slices and titles, the pie geometry that draws
// them, and the summary table.

#include "analyses/WaterBalanceSummary.h"
#include "charts/PieGeometry.h"

#include <QHash>
#include <gtest/gtest.h>
#include <cmath>
#include <numeric>

using namespace qy;

namespace {

// A run's summary values by key.
TSummaryValueAt Values(const QHash<QString, double>& values)
{
    return [values](const QString& key) -> std::optional<double> {
        const auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return *it;
    };
}

TSimulationSummary Sandy()
{
    return {QStringLiteral("Sandy"),
            Values({{"Rainfall", 600}, {"Irrigation", 50}, {"Runoff", 40}, {"SoilEvap", 300}, {"Transpiration", 200},
                    {"Drainage", 110}, {"SoilErosion", 1.23456}, {"CropRainfall", 350}, {"CropIrrigation", 50},
                    {"CropRunoff", 20}, {"CropSoilEvap", 100}, {"CropTranspiration", 200}, {"CropDrainage", 80},
                    {"CropSoilErosion", 0.5}, {"FallowRainfall", 250}, {"FallowRunoff", 20}, {"FallowSoilEvap", 200},
                    {"FallowDrainage", 30}, {"FallowSoilErosion", 0.73456}, {"AvgYieldPerYear", 2345},
                    {"AvgYieldPerPlant", 4690}})};
}

TSimulationSummary Clay()
{
    return {QStringLiteral("Clay"), Values({{"Rainfall", 500}, {"Runoff", 100}, {"SoilEvap", 250}, {"Transpiration", 150},
                                            {"Drainage", 0}, {"FallowRainfall", 200}, {"FallowRunoff", 60},
                                            {"FallowSoilEvap", 140}, {"FallowDrainage", 0}})};
}

std::vector<QString> Names(const TWaterBalancePie& pie)
{
    std::vector<QString> names;
    for (const TPieSlice& s : pie.slices)
        names.push_back(s.name);
    return names;
}

} // namespace

TEST(WaterBalanceSummary, PiesPerSimulationAndChosenSummary)
{
    const TSummarySet totalAndFallow = (1u << wbsTotal) | (1u << wbsFallow);
    const std::vector<TWaterBalancePie> pies = WaterBalancePies({Sandy(), Clay()}, totalAndFallow, true);
    ASSERT_EQ(pies.size(), 4u);
    // Total 1, fallow 1, total 2, fallow 2.
    const int order[][2] = {{wbsTotal, 0}, {wbsFallow, 0}, {wbsTotal, 1}, {wbsFallow, 1}};
    for (std::size_t i = 0; i < pies.size(); ++i) {
        EXPECT_EQ(pies[i].summary, order[i][0]) << i;
        EXPECT_EQ(pies[i].simulation, order[i][1]) << i;
    }
    const std::vector<QString> four = {"Runoff", "Evaporation", "Transpiration", "Drainage"};
    const std::vector<QString> three = {"Runoff", "Evaporation", "Drainage"};
    EXPECT_EQ(Names(pies[0]), four);
    EXPECT_EQ(Names(pies[1]), three) << "no transpiration in the fallow";
    EXPECT_EQ(Names(pies[3]), three);
    EXPECT_EQ(pies[0].slices[1].value, 300);
    EXPECT_EQ(pies[1].slices[2].value, 30);
    EXPECT_EQ(pies[0].slices[0].colour, 0xFFFF00u);
    EXPECT_EQ(pies[0].slices[3].colour, 0x80FFFFu);

    // The rainfall (with the irrigation) of the period in the title.
    EXPECT_EQ(pies[0].title, QStringLiteral("Total Water Balance\nSandy\nRainfall (+Irrigation): 650mm"));
    EXPECT_EQ(pies[1].title, QStringLiteral("Fallow Water Balance\nSandy\nRainfall: 250mm"));
    EXPECT_EQ(pies[2].rainfall, 500) << "no irrigation value counts as 0";

    // Outside chart output the pies have no title and the marks only names.
    const std::vector<TWaterBalancePie> plain = WaterBalancePies({Sandy()}, kTotalOnly, false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0].title.isEmpty());
    TChartSeries series;
    plain[0].FillSeries(series, false);
    EXPECT_EQ(series.labels[0], QStringLiteral("Runoff"));
    pies[0].FillSeries(series, true);
    EXPECT_EQ(series.kind, TSeriesKind::Pie);
    EXPECT_EQ(series.labels[1], QStringLiteral("Evaporation: 300mm"));
    EXPECT_EQ(series.y, (std::vector<double>{40, 300, 200, 110}));
    EXPECT_EQ(series.mainColours.size(), 4u);

    // A simulation without output gives no pies; no summary chosen, none at all.
    EXPECT_EQ(WaterBalancePies({Sandy(), {QStringLiteral("Not run"), {}}, Clay()}, kTotalOnly, true).size(), 2u);
    EXPECT_TRUE(WaterBalancePies({Sandy(), Clay()}, 0, true).empty());
}

TEST(WaterBalanceSummary, PieWedgesShareTheWholeCircle)
{
    TChartSeries series;
    WaterBalancePie(wbsFallow, QStringLiteral("Clay"), Clay().valueAt, true).FillSeries(series, true);
    const TPixelRect plot{10, 20, 410, 320};
    const TPieLayout pie = PieLayout(series, plot, 100);
    EXPECT_EQ(pie.centreX, 210);
    EXPECT_EQ(pie.centreY, 170);
    EXPECT_EQ(pie.total, 200);
    // The drainage of 0 takes no room: two wedges.
    ASSERT_EQ(pie.wedges.size(), 2u);
    const double shares = std::accumulate(pie.wedges.begin(), pie.wedges.end(), 0.0,
                                          [](double sum, const TPieWedge& w) { return sum + w.share; });
    EXPECT_NEAR(shares, 1.0, 1e-12);
    EXPECT_NEAR(pie.wedges[0].share * pie.total, 60, 1e-9);
    // Clockwise from twelve o'clock, the second wedge where the first ends.
    EXPECT_EQ(pie.wedges[0].startAngle, 90);
    EXPECT_NEAR(pie.wedges[0].spanAngle, -108, 1e-9);
    EXPECT_NEAR(pie.wedges[1].startAngle, -18, 1e-9);
    EXPECT_NEAR(pie.wedges[0].spanAngle + pie.wedges[1].spanAngle, -360, 1e-9);
    // The first mark lies right of the centre and above it (a wedge from 12 to about 3:30).
    EXPECT_GT(pie.wedges[0].markX, pie.centreX);
    EXPECT_LT(pie.wedges[0].markY, pie.centreY);
    EXPECT_EQ(PieMarkText(series, pie.wedges[0]), QStringLiteral("Runoff: 60mm\n30%"));
    EXPECT_EQ(PieMarkText(series, pie.wedges[1]), QStringLiteral("Evaporation: 140mm\n70%"));

    // "##0.#%": one decimal where there is one.
    TChartSeries thirds;
    thirds.y = {1, 2};
    const TPieLayout t = PieLayout(thirds, plot);
    EXPECT_EQ(PieMarkText(thirds, t.wedges[0]), QStringLiteral("33.3%"));
    EXPECT_GT(t.radius, 0);
    // Nothing to draw for a pie of zeros.
    TChartSeries empty;
    empty.y = {0, 0};
    EXPECT_TRUE(PieLayout(empty, plot).wedges.empty());
}

TEST(WaterBalanceSummary, TableShowsTheFirstChosenSummary)
{
    struct Case
    {
        const char* name;
        TSummarySet set;
        std::vector<QString> cells; // columns 0..6 of Sandy's row
    } cases[] = {
        {"total: the crops' yield per year in t/ha", kTotalOnly,
         {"Sandy", "40.0", "300.0", "200.0", "110.0", "1.2346", "2.35"}},
        {"in-crop before fallow: the yield per crop", (1u << wbsInCrop) | (1u << wbsFallow),
         {"Sandy", "20.0", "100.0", "200.0", "80.0", "0.5000", "4.69"}},
        {"fallow", 1u << wbsFallow, {"Sandy", "20.0", "200.0", "0", "30.0", "0.7346", "0"}},
        {"nothing chosen", 0, {"Sandy", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(WaterBalanceCellText(Sandy(), c.set, column), c.cells[static_cast<std::size_t>(column)])
                << c.name << " column " << column;
    EXPECT_EQ(WaterBalanceCellText({QStringLiteral("Not run"), {}}, kTotalOnly, 1), QString());
    // A run without a planted crop has no yield to show.
    EXPECT_EQ(WaterBalanceCellText(Clay(), kTotalOnly, 6), QStringLiteral("n/a"));
    const char* headers[] = {"", "Runoff (mm)", "Evaporation (mm)", "Transpiration (mm)", "Drainage (mm)",
                             "Soil Erosion (tha)", "Crop Yield (tha)"};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(WaterBalanceHeaderText(column), QString::fromLatin1(headers[column]));
}

namespace {
// Every mark inside the plot (outside it, it is cut off) and no two closer
// than the gap of 2 pixels.
void ExpectInsideAndApart(const std::vector<TPieMarkBox>& boxes, const TPixelRect& plot)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TPieMarkBox& a = boxes[i];
        EXPECT_GE(a.Top(), plot.top) << i;
        EXPECT_LE(a.Bottom(), plot.bottom) << i;
        EXPECT_GE(a.Left(), plot.left) << i;
        EXPECT_LE(a.Right(), plot.right) << i;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const TPieMarkBox& b = boxes[j];
            EXPECT_TRUE(a.Right() + 2 - 1e-6 <= b.Left() || b.Right() + 2 - 1e-6 <= a.Left() ||
                        a.Bottom() + 2 - 1e-6 <= b.Top() || b.Bottom() + 2 - 1e-6 <= a.Top())
                << "marks " << i << " and " << j;
        }
    }
}
} // namespace

TEST(WaterBalanceSummary, PieMarksNeverCoverEachOther)
{
    // Marks of the size a water-balance pie's two-line marks have, on a pie
    // of radius 60: the narrow wedges crowd each other at the top.
    struct Case
    {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"two narrow wedges either side of twelve o'clock", {1.2, 260, 142, 29.1}},
        {"three narrow wedges in a row", {1.3, 2.6, 698, 0.5}},
        {"narrow wedges at three and nine o'clock", {100, 4, 100, 100, 4, 100}},
        {"four equal wedges", {1, 1, 1, 1}},
        {"many thin wedges", {500, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    const TPixelRect plot{0, 0, 260, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartSeries series;
        series.y = c.values;
        const TPieLayout pie = PieLayout(series, plot, 60, 0.62);
        const std::vector<std::pair<double, double>> sizes(pie.wedges.size(), {86, 32});
        const std::vector<TPieMarkBox> boxes = PieMarkBoxes(pie, sizes, 2);
        ASSERT_EQ(boxes.size(), pie.wedges.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const TPieMarkBox& a = boxes[i];
            EXPECT_EQ(a.wedge, static_cast<int>(i));
            EXPECT_EQ(a.width, 86);
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const TPieMarkBox& b = boxes[j];
                const double gap = 2 - 1e-6;
                const bool apart = a.Right() + gap <= b.Left() || b.Right() + gap <= a.Left() ||
                                   a.Bottom() + gap <= b.Top() || b.Bottom() + gap <= a.Top();
                EXPECT_TRUE(apart) << "marks " << i << " and " << j;
            }
            // A narrow wedge's mark stands outside the circle on its wedge's
            // side, its leader starting on the circle.
            const TPieWedge& w = pie.wedges[i];
            if (w.share < 0.1) {
                EXPECT_TRUE(a.leader);
                EXPECT_NEAR(std::hypot(a.anchorX - pie.centreX, a.anchorY - pie.centreY), pie.radius, 1e-9);
                if (a.anchorX > pie.centreX + 1e-9) {
                    EXPECT_GE(a.Left(), a.anchorX);
                } else if (a.anchorX < pie.centreX - 1e-9) {
                    EXPECT_LE(a.Right(), a.anchorX);
                }
            }
        }
    }

    // Within bounds: the marks crowded at the top of a pie near the top edge
    // go down instead of leaving the plot, and still cover nothing.
    {
        TChartSeries crowded;
        crowded.y = {0.4, 0.2, 698, 2.6};
        const TPieLayout pie = PieLayout(crowded, plot, 60, 0.62);
        const std::vector<std::pair<double, double>> sizes(pie.wedges.size(), {86, 32});
        const std::vector<TPieMarkBox> boxes = PieMarkBoxes(pie, sizes, 2, plot);
        ASSERT_EQ(boxes.size(), 4u);
        ExpectInsideAndApart(boxes, plot);
        const std::vector<TPieMarkBox> unbounded = PieMarkBoxes(pie, sizes, 2);
        bool leaves = false;
        for (const TPieMarkBox& b : unbounded)
            leaves = leaves || b.Top() < plot.top;
        EXPECT_TRUE(leaves) << "without bounds a mark stands above the plot: the case shows the rule";
    }

    // The cells of eight simulations' pies at 1366 x 768: a plot too low
    // for three marks stacked above or below the pie. Every mark stays in
    // the plot (outside it, it is cut off) and still covers no other: a mark
    // with no room above or below goes beside the others.
    {
        const TPixelRect cell{0, 0, 240, 115};
        const std::vector<double> crowded[] = {
            {0.66, 51.9, 267, 32.3}, // runoff, evaporation, transpiration, drainage
            {12.7, 54.9, 258, 22.9},
            {1.2, 88, 341, 55.6},
            {1.3, 181, 341, 80},
            {0.92, 0.01, 698, 2.6},
        };
        for (const std::vector<double>& values : crowded) {
            SCOPED_TRACE(::testing::Message() << values[0] << ", " << values[1] << ", " << values[2] << ", "
                                              << values[3]);
            TChartSeries series;
            series.y = values;
            const TPieLayout pie = PieLayout(series, cell, 46, 0.62);
            const std::vector<std::pair<double, double>> sizes(pie.wedges.size(), {86, 28});
            const std::vector<TPieMarkBox> boxes = PieMarkBoxes(pie, sizes, 2, cell);
            ASSERT_EQ(boxes.size(), pie.wedges.size());
            ExpectInsideAndApart(boxes, cell);
        }
    }

    // Marks with room to spare stay where the wedges put them.
    TChartSeries halves;
    halves.y = {1, 1};
    const TPieLayout pie = PieLayout(halves, plot, 60, 0.62);
    const std::vector<TPieMarkBox> boxes = PieMarkBoxes(pie, {{40, 20}, {40, 20}});
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes[i].x, pie.wedges[i].markX);
        EXPECT_EQ(boxes[i].y, pie.wedges[i].markY);
        EXPECT_FALSE(boxes[i].leader);
    }
}
