// Contour lines by marching squares: a cone's level lies on its circle, a
// saddle's pieces join the right corners, missing corners give no line, and
// only points that make a whole grid are contoured.

#include "charts/ChartSeries.h"
#include "charts/ContourLines.h"
#include "core/Formats.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qy;

namespace {

// v = sqrt(x^2 + y^2) on -10..10 in steps of `step`, listed column by column.
TChartSeries Cone(double step = 1)
{
    TChartSeries s;
    s.kind = TSeriesKind::Contour;
    for (double x = -10; x <= 10 + 1e-9; x += step)
        for (double y = -10; y <= 10 + 1e-9; y += step) {
            s.x.push_back(x);
            s.y.push_back(y);
            s.contourValues.push_back(std::hypot(x, y));
        }
    return s;
}

} // namespace

TEST(ContourLines, ConeLevelLiesOnItsCircleAllRound)
{
    const TChartSeries cone = Cone();
    const auto grid = TContourGrid::FromPoints(cone.x, cone.y, cone.contourValues);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Columns(), 21);
    EXPECT_EQ(grid->Rows(), 21);
    for (double radius : {2.5, 5.0, 7.5}) {
        SCOPED_TRACE(radius);
        const auto segments = ContourSegments(*grid, radius);
        ASSERT_GT(segments.size(), 8u);
        // Every twelfth of the way round holds a piece.
        std::vector<int> sectors(12, 0);
        for (const TContourSegment& s : segments) {
            // Linear interpolation across a cell is off the circle by less
            // than a tenth of a step.
            EXPECT_NEAR(std::hypot(s.x1, s.y1), radius, 0.1);
            EXPECT_NEAR(std::hypot(s.x2, s.y2), radius, 0.1);
            for (double a : {std::atan2(s.y1, s.x1), std::atan2(s.y2, s.x2)})
                ++sectors[static_cast<size_t>(std::min(11.0, (a + M_PI) / (2 * M_PI) * 12))];
        }
        for (int n : sectors)
            EXPECT_GT(n, 0);
    }
    // Outside the values: no line.
    EXPECT_TRUE(ContourSegments(*grid, 20).empty());
    EXPECT_TRUE(ContourSegments(*grid, -1).empty());
}

TEST(ContourLines, SaddleJoinsCornersByTheCellMean)
{
    TContourGrid grid;
    grid.xs = {0, 1};
    grid.ys = {0, 1};
    // Corners (0,0) and (1,1) high, the other two low.
    struct Case
    {
        const char* name;
        double high;
        bool highJoined; // the mean is above the level: the high corners join
    };
    for (const Case c : {Case{"mean above", 10, true}, Case{"mean below", 1.2, false}}) {
        SCOPED_TRACE(c.name);
        grid.values = {c.high, 0, 0, c.high}; // (0,0) (0,1) (1,0) (1,1)
        const auto segments = ContourSegments(grid, 1);
        ASSERT_EQ(segments.size(), 2u);
        for (const TContourSegment& s : segments) {
            // Each piece cuts off one corner: both its ends lie on edges
            // meeting at that corner.
            const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
            const bool nearLowCorner = (mx < 0.5) != (my < 0.5);
            EXPECT_EQ(nearLowCorner, c.highJoined) << mx << "," << my;
        }
    }
}

TEST(ContourLines, MissingCornersAndBrokenGridsGiveNoLines)
{
    TChartSeries cone = Cone(2);
    // A missing value spoils the four cells around it.
    const auto whole = TContourGrid::FromPoints(cone.x, cone.y, cone.contourValues);
    ASSERT_TRUE(whole);
    const size_t centre = static_cast<size_t>(5 * whole->Rows() + 5);
    ASSERT_DOUBLE_EQ(cone.contourValues[centre], 0);
    cone.contourValues[centre] = kMissing;
    const auto holed = TContourGrid::FromPoints(cone.x, cone.y, cone.contourValues);
    EXPECT_TRUE(ContourSegments(*holed, 1).empty());
    EXPECT_FALSE(ContourSegments(*holed, 5).empty());

    struct Case
    {
        const char* name;
        std::vector<double> x, y;
    };
    const std::vector<Case> broken = {
        {"one column", {0, 0, 0}, {0, 1, 2}},
        {"one row", {0, 1, 2}, {0, 0, 0}},
        {"columns of different rows", {0, 0, 1, 1}, {0, 1, 0, 2}},
        {"a point short", {0, 0, 1}, {0, 1, 0}},
        {"nothing", {}, {}},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TContourGrid::FromPoints(c.x, c.y, std::vector<double>(c.x.size(), 1)));
    }
}

TEST(ContourLines, LevelsAreTheSeriesOwnOrTenSpreadOverItsValues)
{
    TChartSeries cone = Cone();
    const std::vector<double> automatic = ContourLevelsOf(cone);
    ASSERT_EQ(automatic.size(), 10u);
    const double top = std::hypot(10.0, 10.0);
    EXPECT_NEAR(automatic.front(), top / 11, 1e-9);
    EXPECT_NEAR(automatic.back(), top * 10 / 11, 1e-9);
    cone.levels = {1, 2};
    cone.levelColours = {0x000000};
    cone.colour = 0x0000FF;
    EXPECT_EQ(ContourLevelsOf(cone), (std::vector<double>{1, 2}));
    EXPECT_EQ(ContourLevelColour(cone, 0), 0x000000u);
    EXPECT_EQ(ContourLevelColour(cone, 1), 0x0000FFu);
    // Flat values have nothing to contour.
    EXPECT_TRUE(AutomaticContourLevels(3, 3).empty());
}
