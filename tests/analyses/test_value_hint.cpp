// The value hint of the series-browsing analyses: its text, where it stands
// and when it goes.

#include "analyses/ValueHint.h"
#include "charts/ChartTestSupport.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

TEST(ValueHint, TextPlaceAndHiding)
{
    // Points with labels (the months of a monthly statistic) show the label.
    TChartSeries months = MakeSeries({1, 2, 3}, {12.5, 0.25, 100.4}, "Rain", TSeriesKind::Bar);
    months.labels = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")};
    EXPECT_EQ(ValueHintText(months, 1), QStringLiteral("\"Feb\"   0.25"));
    EXPECT_EQ(ValueHintText(months, 2), QStringLiteral("\"Mar\"   100"));
    TChartSeries plain = MakeSeries({2.5, 40}, {7, -3.5});
    EXPECT_EQ(ValueHintText(plain, 0), QStringLiteral("\"2.5\"   7"));
    EXPECT_EQ(ValueHintText(plain, 1), QStringLiteral("\"40\"   -3.5"));
    EXPECT_EQ(ValueHintText(plain, 2), QString()) << "no such point";
    EXPECT_EQ(ValueHintText(plain, -1), QString());

    // Above and right of the pointer, the text with 5 pixels to spare.
    EXPECT_EQ(ValueHintRect(100, 200, 60, 12), (TPixelRect{105, 178, 170, 195}));

    // Moving along the click's row or column keeps it; off both, it goes.
    TValueHint hint;
    EXPECT_FALSE(hint.MouseMove(1, 1)) << "not shown";
    hint.Show(50, 80);
    EXPECT_FALSE(hint.MouseMove(50, 120));
    EXPECT_FALSE(hint.MouseMove(10, 80));
    EXPECT_TRUE(hint.IsShown());
    EXPECT_TRUE(hint.MouseMove(51, 81));
    EXPECT_FALSE(hint.IsShown());
    EXPECT_FALSE(hint.MouseMove(52, 82)) << "hidden once";
}
