// The texts of the response-surface charts: titles from one, two and three
// arrays, the header line of the third parameter and the scroller's range.

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"
#include "sensitivity/SensitivitySurfaceTitles.h"

#include <gtest/gtest.h>

using namespace qy;

// Checks the wording of response-surface charts against fixed expected strings. A table of output
// texts goes through both the chart and the axis title functions, so each pair stays in step. The
// second test grows one analysis in place: the header line is read with two parameters and again
// once a third exists, and the scroller's range is then read for different sets of arrays.
TEST(SensitivitySurfaceTitles, ChartAndAxisTitlesCombineTheArraysShown)
{
    struct Case
    {
        QStringList texts;
        const char* chart;
        const char* axis;
    };
    // Two texts that differ only in letter case and a bracketed suffix merge into one starred
    // title, worded like the text without the suffix, whichever comes first. Other lists are
    // mixed, even when two of three texts would merge.
    const Case cases[] = {
        {{}, "undefined contours", "undefined"},
        {{"Runoff"}, "Contours of Runoff", "Runoff"},
        {{"Runoff", "runoff (dry)"}, "Contours of Runoff* (variations)", "Runoff* (variations)"},
        {{"Runoff (dry)", "runoff"}, "Contours of runoff* (variations)", "runoff* (variations)"},
        {{"Runoff", "Drainage"}, "Mixed Contours: Runoff, Drainage", "Mixed: Runoff, Drainage"},
        {{"Runoff", "runoff (dry)", "Yield"}, "Mixed Contours: Runoff, runoff (dry), Yield",
         "Mixed: Runoff, runoff (dry), Yield"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(QStringLiteral("|")).toStdString());
        EXPECT_EQ(SurfaceChartTitle(c.texts), QString::fromUtf8(c.chart));
        EXPECT_EQ(SurfaceAxisTitle(c.texts), QString::fromUtf8(c.axis));
    }
}

TEST(SensitivitySurfaceTitles, HeaderLineAndScrollerFollowTheThirdParameter)
{
    TSensitivityAnalysisObject analysis(nullptr, nullptr);
    for (const char* name : {"CN", "FC"}) {
        auto* p = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
        p->SetName(QString::fromUtf8(name));
        p->SetValuesText(QStringLiteral("1,2"));
    }
    // With only two parameters the name and the value are both empty, which leaves the bare
    // separator.
    EXPECT_EQ(SurfaceHeaderLine(analysis, 0), QStringLiteral(" = "));
    auto* rate = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
    rate->SetName(QStringLiteral("Rate"));
    rate->SetValuesText(QStringLiteral("1.5,2.5,3.5,4.5,5.5"));
    // The step counts from zero: step 1 of 1.5, 2.5, 3.5 is 2.5.
    EXPECT_EQ(SurfaceHeaderLine(analysis, 1), QStringLiteral("Rate = 2.5"));

    EXPECT_EQ(SurfaceScrollerMaximum({}), 0);
    TSensitivityAnalysisDataArray* flat = analysis.AddOutputArray(1, 1, QStringLiteral("Runoff"), 0);
    TSensitivityAnalysisDataArray* deep = analysis.AddOutputArray(1, 1, QStringLiteral("Yield"), 4);
    EXPECT_EQ(SurfaceScrollerMaximum({flat}), 0);
    // One array with a third dimension is enough to open the range.
    EXPECT_EQ(SurfaceScrollerMaximum({flat, deep}), rate->GetIntervals());
    EXPECT_EQ(SurfaceArrayTitle(*deep), QStringLiteral("Yield"));
}
