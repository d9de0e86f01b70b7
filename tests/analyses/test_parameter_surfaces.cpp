/*
 * Checks how an array of results over parameters becomes contour points or families of lines. Two
 * small structs implement the parameter and array interfaces with formulas, so a returned number
 * tells which indexes it came from. An array without sources gives contour points; one with
 * sources gives lines drawn from the sources' values.
 */
#include "analyses/ParameterSurfaces.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

struct Parameter : ISurfaceParameter
{
    QString name;
    double start, step;
    Parameter(QString n, double s, double d) : name(std::move(n)), start(s), step(d) {}
    QString GetName() const override { return name; }
    double GetValueAt(int i) const override { return start + i * step; }
};

// Cell (x, y, z) holds scale * (100 x + 10 y + z).
struct Array : ISurfaceArray
{
    // These are highest indexes and not lengths: Array(2, 3, 4) is read at x 0 to 2 and y 0 to 3,
    // which makes 12 points.
    int nx, ny, nz;
    double scale = 1;
    QString name = "Yield";
    // Not owned: the arrays pointed to must outlive this one. Null means no such source.
    const ISurfaceArray* first = nullptr;
    const ISurfaceArray* second = nullptr;
    Array(int x, int y, int z) : nx(x), ny(y), nz(z) {}
    int GetXCount() const override { return nx; }
    int GetYCount() const override { return ny; }
    int GetZCount() const override { return nz; }
    double GetValue(int x, int y, int z) const override { return scale * (100 * x + 10 * y + z); }
    QString GetOutputName() const override { return name; }
    TColor GetColour() const override { return 0x00FF00; }
    const ISurfaceArray* GetFirstSourceArray() const override { return first; }
    const ISurfaceArray* GetSecondSourceArray() const override { return second; }
};

} // namespace

TEST(ParameterSurfaces, ContourPointsOverTwoParameters)
{
    const Array array(2, 3, 4);
    const Parameter tank("Tank size", 1000, 500), roof("Roof area", 50, 25);
    const auto points = ContourPoints(array, tank, roof, 4);
    ASSERT_EQ(points.size(), 12u) << "3 x 4";
    EXPECT_FALSE(IsLineSeriesResult(array));
    // The second parameter runs fastest, so index 5 is 1 * 4 + 1. The result, 100 + 10 + 4, goes
    // into y and the second parameter, 50 + 25, into z.
    EXPECT_EQ(points[5].x, 1500) << "i = 1, j = 1";
    EXPECT_EQ(points[5].z, 75);
    EXPECT_EQ(points[5].y, 114);
    EXPECT_EQ(points.back().y, 234);

    struct Case
    {
        const char* name;
        std::optional<double> firstLevel;
        size_t count;
    } cases[] = {{"Tank reliability (percent)", 2, 15},
                 {"ROOF runoff", 10, 14},
                 {"Tank volume", 500, 14},
                 {"People served", 1, 14},
                 {"Yield", std::nullopt, 0}};
    for (const Case& c : cases) {
        const auto levels = ContourLevelsFor(c.name);
        // A name may have no levels, as Yield does, so presence is compared before either optional
        // is dereferenced.
        ASSERT_EQ(levels.has_value(), c.firstLevel.has_value()) << c.name;
        if (levels) {
            EXPECT_EQ(levels->front(), *c.firstLevel) << c.name;
            EXPECT_EQ(levels->size(), c.count) << c.name;
        }
    }
}

TEST(ParameterSurfaces, LineFamiliesOfDerivedArrays)
{
    Array f(2, 1, 0), s(2, 1, 0);
    s.scale = 2;
    Array twoSources(2, 1, 0);
    twoSources.first = &f;
    twoSources.second = &s;
    const Parameter tank("Rain TANK", 5000, 1234.56), use("Daily consumption", 120, 30);
    ASSERT_TRUE(IsLineSeriesResult(twoSources));
    const auto lines = SurfaceLines(twoSources, tank, use, 0);
    // Three solid lines, one per tank size with a point per consumption, then two dotted ones, one
    // per consumption with a point per tank size.
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(lines[i].dotted);
        EXPECT_TRUE(lines[i].boldMarks);
        EXPECT_EQ(lines[i].x.size(), 2u);
    }
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(lines[i].dotted);
        EXPECT_EQ(lines[i].x.size(), 3u);
    }
    EXPECT_EQ(lines[0].title, "5,000L");
    EXPECT_EQ(lines[1].title, "6,234.6L");
    EXPECT_EQ(lines[3].title, "120L/d");
    EXPECT_EQ(lines[1].x[1], 110) << "first source at (1, 1)";
    EXPECT_EQ(lines[1].y[1], 220) << "second source at (1, 1)";

    Array oneSource(2, 1, 0);
    oneSource.second = &s;
    const auto single = SurfaceLines(oneSource, tank, use, 0);
    ASSERT_EQ(single.size(), 2u) << "one per step of the second parameter";
    EXPECT_EQ(single[1].x, (std::vector<double>{tank.GetValueAt(0), tank.GetValueAt(1), tank.GetValueAt(2)}));
    // With one source the first parameter goes on x and the source's values on y: at second index
    // 1 they are 2 * 10, 2 * 110 and 2 * 210.
    EXPECT_EQ(single[1].y, (std::vector<double>{20, 220, 420}));

    EXPECT_EQ(SurfaceMarkStep(1), 1);
    EXPECT_EQ(SurfaceMarkStep(7), 4);
    // 3.04 is rounded to one decimal, and a zero decimal is dropped, as in 5,000L above.
    EXPECT_EQ(SurfaceLineTitle(3.04, "Roof area"), "3m^2");
    // The limit itself is still a valid index.
    EXPECT_EQ(ClampThirdParameterIndex(7, 5), 5);
    EXPECT_EQ(ClampThirdParameterIndex(7, 10), 7);
}
