// What the response-surface view draws: one layer per checked array of the
// shown analyses, the third-parameter scroller and its step, the header
// lines, each layer's grid at the step, and the charts' texts.

#include "sensitivity/ResponseSurfaces.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace qy;

namespace {

TSensitivityAnalysisParameter* AddParameter(TSensitivityAnalysisObject& analysis, const char* name, const char* values)
{
    auto* p = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
    p->SetName(QString::fromUtf8(name));
    p->SetValuesText(QString::fromUtf8(values));
    return p;
}

// Every cell (i, j, k) holds tag + 100 i + 10 j + k.
TSensitivityAnalysisDataArray* AddArray(TSensitivityAnalysisObject& analysis, const char* output, int x, int y, int z,
                                        double tag)
{
    TSensitivityAnalysisDataArray* array = analysis.AddOutputArray(x, y, QString::fromUtf8(output), z);
    array->SetAnalysisObject(&analysis);
    for (int i = 0; i <= x; ++i)
        for (int j = 0; j <= y; ++j)
            for (int k = 0; k <= z; ++k)
                array->RecordValue(i, j, tag + 100 * i + 10 * j + k, k);
    array->SetCheckState(kCheckStateChecked);
    return array;
}

QStringList Outputs(const TResponseSurfaces& surfaces)
{
    QStringList names;
    for (const TSurfaceObject& layer : surfaces.GetLayers())
        names << layer.seriesTitle;
    return names;
}

class ResponseSurfacesTest : public ::testing::Test
{
protected:
    ResponseSurfacesTest()
    {
        // Three parameters, five steps of the third.
        AddParameter(deep, "CN", "60,70,80");
        AddParameter(deep, "FC", "0.3,0.4");
        AddParameter(deep, "Rate", "1.5,2.5,3.5,4.5,5.5");
        runoff = AddArray(deep, "Runoff", 2, 1, 4, 0);
        yield = AddArray(deep, "Yield", 2, 1, 4, 5000);
        // Two parameters, no third.
        AddParameter(flat, "K", "0.1,0.2,0.3");
        AddParameter(flat, "LAI", "3,4");
        drainage = AddArray(flat, "Drainage", 2, 1, 0, 1000);
    }

    TSensitivityAnalysisObject deep{nullptr, nullptr};
    TSensitivityAnalysisObject flat{nullptr, nullptr};
    TSensitivityAnalysisDataArray* runoff = nullptr;
    TSensitivityAnalysisDataArray* yield = nullptr;
    TSensitivityAnalysisDataArray* drainage = nullptr;
    TResponseSurfaces surfaces;
};

} // namespace

TEST_F(ResponseSurfacesTest, LayersFollowTheCheckedArraysOfTheShownAnalysesAndTheScrollerTheirThirdAxis)
{
    surfaces.Update({&deep, &flat});
    EXPECT_EQ(Outputs(surfaces), (QStringList{"Runoff", "Yield", "Drainage"}));
    EXPECT_EQ(surfaces.GetLayers()[1].array, yield);
    EXPECT_EQ(surfaces.GetLayers()[2].analysis, &flat);
    EXPECT_EQ(surfaces.GetScrollerMaximum(), 4);
    EXPECT_EQ(surfaces.GetStep(), 0);
    EXPECT_EQ(surfaces.HeaderLines(), (QStringList{"Rate = 1.5", " = "}));

    // The step is kept inside the range; an array with fewer steps shows its last.
    surfaces.SetStep(9);
    EXPECT_EQ(surfaces.GetStep(), 4);
    surfaces.SetStep(3);
    EXPECT_EQ(surfaces.HeaderLines(), (QStringList{"Rate = 4.5", " = "}));
    EXPECT_EQ(surfaces.GetLayers()[0].step, 3);
    EXPECT_EQ(surfaces.GetLayers()[2].step, 0);

    // Unchecking the middle array leaves two layers; the step stays.
    yield->SetCheckState(kCheckStateUnchecked);
    surfaces.Update({&deep, &flat});
    EXPECT_EQ(Outputs(surfaces), (QStringList{"Runoff", "Drainage"}));
    EXPECT_EQ(surfaces.GetStep(), 3);

    // Only arrays without a third axis left: the scroller runs 0 .. 0 and the step goes back to 0.
    runoff->SetCheckState(kCheckStateUnchecked);
    surfaces.Update({&deep, &flat});
    EXPECT_EQ(Outputs(surfaces), QStringList{"Drainage"});
    EXPECT_EQ(surfaces.GetScrollerMaximum(), 0);
    EXPECT_EQ(surfaces.GetStep(), 0);

    drainage->SetCheckState(kCheckStateUnchecked);
    surfaces.Update({&deep, &flat});
    EXPECT_TRUE(surfaces.GetLayers().empty());
    EXPECT_EQ(surfaces.GetScrollerMaximum(), 0);
    EXPECT_EQ(surfaces.HeaderLines().size(), 2);

    surfaces.Update({});
    EXPECT_TRUE(surfaces.HeaderLines().isEmpty());
}

TEST_F(ResponseSurfacesTest, ALayerIsItsArrayOverTheFirstTwoParametersAtTheStep)
{
    surfaces.Update({&deep});
    surfaces.SetStep(2);
    const TSurfaceObject& layer = surfaces.GetLayers()[1];
    EXPECT_EQ(layer.x, (std::vector<double>{60, 70, 80}));
    EXPECT_EQ(layer.y, (std::vector<double>{0.3, 0.4}));
    ASSERT_EQ(layer.values.size(), 6u);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 1; ++j)
            EXPECT_EQ(layer.values[static_cast<std::size_t>(i * 2 + j)], 5000 + 100 * i + 10 * j + 2) << i << j;
    EXPECT_TRUE(layer.levels.empty());

    // An analysis of one parameter has its steps up the second axis.
    TSensitivityAnalysisObject single(nullptr, nullptr);
    AddParameter(single, "CN", "60,70,80");
    AddArray(single, "Percent runoff", 2, 1, 1, 0);
    TResponseSurfaces one;
    one.Update({&single});
    ASSERT_EQ(one.GetLayers().size(), 1u);
    EXPECT_EQ(one.GetLayers()[0].y, (std::vector<double>{0, 1}));
    EXPECT_EQ(one.GetLayers()[0].values.size(), 6u);
    // "percent" in the output's name picks the percentile levels.
    ASSERT_EQ(one.GetLayers()[0].levels.size(), 15u);
    EXPECT_EQ(one.GetLayers()[0].levels.front(), 2);
}

TEST_F(ResponseSurfacesTest, ChartTextsComeFromTheDistinctArraysTheChartShows)
{
    surfaces.Update({&deep, &flat});
    const std::vector<TSurfaceObject>& layers = surfaces.GetLayers();
    EXPECT_EQ(TResponseSurfaces::ChartTitle({&layers[0]}), QStringLiteral("Contours of Runoff"));
    EXPECT_EQ(TResponseSurfaces::ChartTitle({&layers[0], &layers[0]}), QStringLiteral("Contours of Runoff"));
    EXPECT_EQ(TResponseSurfaces::ChartTitle({&layers[0], &layers[2]}), QStringLiteral("Mixed Contours: Runoff, Drainage"));
    EXPECT_EQ(TResponseSurfaces::ChartTitle({}), QStringLiteral("undefined contours"));
    EXPECT_EQ(TResponseSurfaces::BottomAxisTitle({&layers[0]}), QStringLiteral("CN"));
    EXPECT_EQ(TResponseSurfaces::LeftAxisTitle({&layers[0]}), QStringLiteral("FC"));
    EXPECT_EQ(TResponseSurfaces::LeftAxisTitle({&layers[0], &layers[2]}), QStringLiteral("Mixed: FC, LAI"));
    EXPECT_EQ(TResponseSurfaces::LeftAxisTitle({}), QStringLiteral("undefined"));
}

namespace {

TSurfaceObject Grid(std::vector<double> x, std::vector<double> y, const std::function<double(double, double)>& f)
{
    TSurfaceObject layer;
    layer.x = std::move(x);
    layer.y = std::move(y);
    for (double a : layer.x)
        for (double b : layer.y)
            layer.values.push_back(f(a, b));
    return layer;
}

} // namespace

TEST(ResponseSurfaceContours, LinesLieWhereTheValuesCrossTheLevel)
{
    // A plane x + 10 y over an uneven grid: every piece of the level 25 lies on x + 10 y = 25.
    const TSurfaceObject plane =
        Grid({0, 1, 3, 6, 10}, {0, 0.5, 2, 4}, [](double x, double y) { return x + 10 * y; });
    const std::vector<TSurfaceContourSegment> pieces = SurfaceContourSegments(plane, 25);
    ASSERT_FALSE(pieces.empty());
    for (const TSurfaceContourSegment& s : pieces) {
        EXPECT_NEAR(s.x1 + 10 * s.y1, 25, 1e-9);
        EXPECT_NEAR(s.x2 + 10 * s.y2, 25, 1e-9);
    }
    // The line runs from y = 2.5 on the left edge (x = 0) to y = 1.5 on the right (x = 10).
    double top = 0, bottom = 10;
    for (const TSurfaceContourSegment& s : pieces)
        for (double y : {s.y1, s.y2})
            top = std::max(top, y), bottom = std::min(bottom, y);
    EXPECT_NEAR(top, 2.5, 1e-9);
    EXPECT_NEAR(bottom, 1.5, 1e-9);
    EXPECT_TRUE(SurfaceContourSegments(plane, 100).empty());

    // Automatic levels spread inside the values, ends left out; presets stand.
    const std::vector<double> levels = SurfaceContourLevels(plane, 4);
    EXPECT_EQ(levels, (std::vector<double>{10, 20, 30, 40}));
    TSurfaceObject preset = plane;
    preset.levels = {5, 7};
    EXPECT_EQ(SurfaceContourLevels(preset), (std::vector<double>{5, 7}));
    EXPECT_TRUE(SurfaceContourLevels(Grid({0, 1}, {0, 1}, [](double, double) { return 3.0; })).empty());
    EXPECT_EQ(SurfaceContourLines(plane).size(), 10u);
}

TEST(ResponseSurfaceContours, SaddlesSplitByTheirCentreAndMissingCornersGiveNoLine)
{
    // Low at the lower left and upper right, high at the other two corners.
    TSurfaceObject saddle;
    saddle.x = {0, 1};
    saddle.y = {0, 1};
    saddle.values = {0, 10, 10, 1}; // (0,0) (0,1) (1,0) (1,1)
    struct Case
    {
        double level;
        bool cutsLowCorners;
    } cases[] = {{7, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::vector<TSurfaceContourSegment> pieces = SurfaceContourSegments(saddle, c.level);
        ASSERT_EQ(pieces.size(), 2u);
        // A piece cutting off the lower-left corner stays near it: both ends within x + y < 1.
        bool lowerLeftCut = false;
        for (const TSurfaceContourSegment& s : pieces)
            lowerLeftCut = lowerLeftCut || (s.x1 + s.y1 < 1 + 1e-9 && s.x2 + s.y2 < 1 + 1e-9);
        EXPECT_EQ(lowerLeftCut, c.cutsLowCorners);
    }
    saddle.values[3] = -32768;
    EXPECT_TRUE(SurfaceContourSegments(saddle, 7).empty());
}

TEST(ResponseSurfaceTitles, AxisTitlesHeaderAndScrollerFollowTheNumberOfParameters)
{
    struct Case
    {
        int parameters;
        const char* bottom;
        const char* left;
        const char* depth;
        const char* header;
        int scroller;
    };
    const Case cases[] = {
        // One parameter is a curve: the response rises up the left axis.
        {1, "CN", "Runoff", "", " = ", 0},
        {2, "CN", "FC", "FC", " = ", 0},
        {3, "CN", "FC", "FC", "Rate = 1.5", 4},
    };
    const char* names[] = {"CN", "FC", "Rate"};
    const char* values[] = {"60,70,80", "0.3,0.4", "1.5,2.5,3.5,4.5,5.5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        TSensitivityAnalysisObject analysis(nullptr, nullptr);
        for (int p = 0; p < c.parameters; ++p)
            AddParameter(analysis, names[p], values[p]);
        TSensitivityAnalysisDataArray* array = AddArray(analysis, "Runoff", 2, c.parameters > 1 ? 1 : 0,
                                                        c.parameters > 2 ? 4 : 0, 0);
        TResponseSurfaces surfaces;
        surfaces.Update({&analysis});
        ASSERT_EQ(surfaces.GetLayers().size(), 1u);
        const std::vector<const TSurfaceObject*> layer{&surfaces.GetLayers()[0]};
        EXPECT_EQ(TResponseSurfaces::ChartTitle(layer), QStringLiteral("Contours of Runoff"));
        EXPECT_EQ(TResponseSurfaces::BottomAxisTitle(layer), QString::fromUtf8(c.bottom));
        EXPECT_EQ(TResponseSurfaces::LeftAxisTitle(layer), QString::fromUtf8(c.left));
        EXPECT_EQ(array->GetDepthAxisTitle(true), QString::fromUtf8(c.depth));
        EXPECT_EQ(surfaces.HeaderLines(), QStringList{QString::fromUtf8(c.header)});
        EXPECT_EQ(surfaces.GetScrollerMaximum(), c.scroller);
    }
}
