// The surface view: a result array as contours at the third parameter's
// step chosen with the scroll bar, the preset levels its name asks for, a
// derived array's families of lines, and a real 5 x 5 x 5 sensitivity
// result of the example's climate drawn as contours.

#include "WidgetTestSupport.h"
#include "analyses/widgets/SurfaceView.h"
#include "charts/widgets/AdvChart.h"

#include "../../sensitivity/SensitivityRunSupport.h"
#include "sensitivity/SensitivitySurfaceTitles.h"

#include <QLabel>
#include <QScrollBar>
#include <cmath>
#include <gtest/gtest.h>

using namespace qy;

namespace {

// Steps 0..n of a parameter, value = offset + step * width.
struct StepParameter : ISurfaceParameter
{
    QString name;
    double offset = 0, width = 1;
    QString GetName() const override { return name; }
    double GetValueAt(int step) const override { return offset + step * width; }
};

// A cone around the middle of an 11 x 11 grid, growing with the third step.
struct ConeArray : ISurfaceArray
{
    QString name = QStringLiteral("Cone");
    const ISurfaceArray* first = nullptr;
    const ISurfaceArray* second = nullptr;
    int GetXCount() const override { return 10; }
    int GetYCount() const override { return 10; }
    int GetZCount() const override { return 9; }
    double GetValue(int x, int y, int z) const override { return std::hypot(x - 5, y - 5) * (z + 1); }
    QString GetOutputName() const override { return name; }
    TColor GetColour() const override { return 0xC00000; }
    const ISurfaceArray* GetFirstSourceArray() const override { return first; }
    const ISurfaceArray* GetSecondSourceArray() const override { return second; }
};

// A sensitivity result array and its analysis's parameters as the view reads them.
struct SensitivityParameter : ISurfaceParameter
{
    const TSensitivityAnalysisParameter* p = nullptr;
    QString GetName() const override { return p->GetName(); }
    double GetValueAt(int step) const override { return p->GetValueAt(step); }
};
struct SensitivityArray : ISurfaceArray
{
    const TSensitivityAnalysisDataArray* a = nullptr;
    int GetXCount() const override { return a->GetXCount(); }
    int GetYCount() const override { return a->GetYCount(); }
    int GetZCount() const override { return a->GetZCount(); }
    double GetValue(int x, int y, int z) const override { return a->GetValue(x, y, z); }
    QString GetOutputName() const override { return a->GetOutputName(); }
    TColor GetColour() const override { return a->GetColour(); }
};

class SurfaceViewTest : public ::testing::Test
{
protected:
    SurfaceViewTest()
    {
        first.name = QStringLiteral("Roof area");
        second.name = QStringLiteral("Tank volume");
        second.width = 1000;
        view.resize(700, 520);
        view.show();
    }
    StepParameter first, second;
    ConeArray cone;
    TSurfaceView view;
};

} // namespace

TEST_F(SurfaceViewTest, ScrollBarPicksTheThirdStepAndKeepsInsideItsRange)
{
    EXPECT_EQ(view.GetThirdParameterIndex(), 4);
    const QLabel* caption = view.ScrollerPanel()->findChild<QLabel*>(QStringLiteral("Panel2"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("3rd Parameter"));
    // The panel under the chart is blue, its caption included.
    QCoreApplication::processEvents();
    const QImage panel = view.ScrollerPanel()->grab().toImage();
    ASSERT_FALSE(panel.isNull());
    for (const QPoint at : {QPoint(3, panel.height() / 2), QPoint(caption->x() + 2, panel.height() - 3)})
        EXPECT_EQ(panel.pixelColor(at), QColor(0, 128, 255)) << at.x() << ", " << at.y();
    view.SetSurfaces({{&cone, &first, &second}});
    std::vector<int> changes;
    view.OnThirdParameterChanged = [&changes](int step) { changes.push_back(step); };
    view.SetScrollerRange(10);
    view.Scroller()->setValue(7);
    EXPECT_EQ(view.GetThirdParameterIndex(), 7);
    ASSERT_EQ(view.Series().size(), 1u);
    const TChartSeries& contour = *view.Series().front();
    EXPECT_EQ(contour.kind, TSeriesKind::Contour);
    // 11 x 11 points: x the first parameter, up the chart the second, the
    // result at step 7.
    ASSERT_EQ(contour.Count(), 121);
    EXPECT_DOUBLE_EQ(contour.x[12], 1);
    EXPECT_DOUBLE_EQ(contour.y[12], 1000);
    EXPECT_DOUBLE_EQ(contour.contourValues[12], std::hypot(4, 4) * 8);
    // A smaller range moves the bar to its end, which redraws at that step;
    // a larger one keeps it.
    changes.clear();
    view.SetScrollerRange(5);
    EXPECT_EQ(view.GetThirdParameterIndex(), 5);
    EXPECT_EQ(changes, std::vector<int>{5});
    EXPECT_DOUBLE_EQ(view.Series().front()->contourValues[12], std::hypot(4, 4) * 6);
    view.SetScrollerRange(10);
    EXPECT_EQ(view.GetThirdParameterIndex(), 5);
    EXPECT_EQ(changes.size(), 1u);
    // The chart spans the parameters' ranges.
    EXPECT_DOUBLE_EQ(view.Model().Bottom().minimum, 0);
    EXPECT_DOUBLE_EQ(view.Model().Bottom().maximum, 10);
    EXPECT_DOUBLE_EQ(view.Model().Left().maximum, 10000);
}

TEST_F(SurfaceViewTest, OutputNamesChooseThePresetLevels)
{
    struct Case
    {
        const char* name;
        size_t levels; // 0: ten spread over the values
        double firstLevel;
    };
    const Case cases[] = {
        {"Tank volume percent full", 15, 2}, // "percent" is looked for first
        {"Water from the ROOF", 14, 10},
        {"Tank volume", 14, 500},
        {"People served", 14, 1},
        {"Cone", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cone.name = QString::fromLatin1(c.name);
        view.SetSurfaces({{&cone, &first, &second}});
        const TChartSeries& s = *view.Series().front();
        EXPECT_EQ(s.levels.size(), c.levels);
        if (c.levels) {
            EXPECT_DOUBLE_EQ(s.levels.front(), c.firstLevel);
            EXPECT_EQ(s.levelColours, std::vector<TColor>(c.levels, 0x000000));
        }
    }
}

TEST_F(SurfaceViewTest, DerivedArraysAreDrawnAsFamiliesOfLines)
{
    ConeArray f, s;
    ConeArray derived;
    derived.first = &f;
    view.SetSurfaces({{&derived, &first, &second}});
    // One source: a line per step of the second parameter.
    ASSERT_EQ(view.Series().size(), 11u);
    EXPECT_EQ(view.Series()[3]->title, QStringLiteral("3,000L"));
    EXPECT_EQ(view.Series()[3]->Count(), 11);
    for (const auto& line : view.Series())
        EXPECT_EQ(line->kind, TSeriesKind::Line);
    // Two sources: both families in the array's colour, the first drawn
    // solid and the second dotted.
    derived.second = &s;
    view.Reload();
    ASSERT_EQ(view.Series().size(), 22u);
    ASSERT_EQ(view.Chart()->PlottableCount(), 22);
    for (int i : {0, 10, 11, 21}) {
        SCOPED_TRACE(i);
        const bool dotted = i > 10;
        EXPECT_EQ(view.Series()[static_cast<size_t>(i)]->colour, 0xC00000u);
        EXPECT_EQ(view.Series()[static_cast<size_t>(i)]->lineStyle, dotted ? bsDot : bsSolid);
        const QPen pen = view.Chart()->plottable(i)->pen();
        EXPECT_EQ(pen.style(), dotted ? Qt::DotLine : Qt::SolidLine);
        EXPECT_EQ(pen.color(), QColor(0, 0, 0xC0));
    }
}

TEST(SurfaceViewReal, SensitivityResultOfTheExampleClimateAsContours)
{
    test::TSensitivityRunProject run;
    TSensitivityAnalysisManager manager(run.dir.path(), nullptr, 4);
    std::unique_ptr<TSensitivityAnalysisObject> analysis =
        run.MakeAnalysis(manager, {QStringLiteral("Runoff"), QStringLiteral("Drainage")});
    ASSERT_EQ(analysis->GetOutputCount(), 2);
    manager.StartAnalysis(analysis.get());
    ASSERT_TRUE(manager.GetEngine()->WaitUntilIdle(600000));
    ASSERT_EQ(manager.GetEngine()->GetLastFailure(), QString());

    const TSensitivityAnalysisDataArray* runoff = analysis->GetOutputArray(0);
    ASSERT_EQ(runoff->GetXCount(), 4);
    ASSERT_EQ(runoff->GetZCount(), 4);
    SensitivityArray array;
    array.a = runoff;
    SensitivityParameter x, y;
    analysis->SetAxisArrangement(0);
    x.p = analysis->GetXParameter();
    y.p = analysis->GetYParameter();
    ASSERT_TRUE(x.p && y.p);

    TSurfaceView view;
    view.resize(760, 560);
    view.show();
    view.SetSurfaces({{&array, &x, &y}});
    view.SetScrollerRange(SurfaceScrollerMaximum({runoff}));
    view.Scroller()->setValue(2);
    view.SetTitle(SurfaceChartTitle({SurfaceArrayTitle(*runoff)}) + QStringLiteral("   (") +
                  SurfaceHeaderLine(*analysis, view.GetThirdParameterIndex()) + QLatin1Char(')'));
    view.SetAxisTitles(x.p->GetName(), y.p->GetName());
    QCoreApplication::processEvents();
    ASSERT_EQ(view.Series().size(), 1u);
    const TChartSeries& contour = *view.Series().front();
    EXPECT_EQ(contour.Count(), 25);
    EXPECT_EQ(view.Chart()->PlottableCount(), 1);
    // Runoff changes over the grid, so there are levels inside its values.
    bool a = false, b = false;
    const double lo = TChartSeries::Extreme(contour.contourValues, false, &a);
    const double hi = TChartSeries::Extreme(contour.contourValues, true, &b);
    ASSERT_TRUE(a && b);
    EXPECT_LT(lo, hi);
    view.Chart()->replot(QCustomPlot::rpImmediateRefresh);
    EXPECT_TRUE(test::SaveScreenshot(view, QStringLiteral("surface_contours")));
}
