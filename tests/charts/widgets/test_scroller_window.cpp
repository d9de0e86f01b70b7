// The chart scroller widget: its bars painted on the bevelled panel, a drag
// of a bar's middle with the mouse, and the wheel.

#include "WidgetTestSupport.h"
#include "charts/widgets/ChartScroller.h"
#include "core/Formats.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

// Two bars with the same start date are laid out, then real mouse and wheel events are sent to the
// widget and the model is read back. Pixel positions come from the model, so the test follows its
// layout. The wheel check builds on the state the drag leaves.
TEST(ChartScrollerWindow, DragsAndWheelMoveTheBars)
{
    TChartScroller scroller;
    scroller.resize(600, 90);
    TChartScrollerModel& m = scroller.Model();
    m.SetViewEndIndex(EncodeDate(2019, 1, 1));
    m.SetViewStartIndex(EncodeDate(1982, 1, 1));
    const double start = EncodeDate(1990, 1, 1);
    for (const auto& [label, colour, years] : {std::tuple{"Fallow", 0x80FFFFu, 3}, std::tuple{"Wheat", 0x80C0FFu, 8}}) {
        const int i = m.AddBar(QString::fromLatin1(label), colour);
        m.SetPeriodEndIndex(i, start + 365.25 * years);
        m.SetPeriodStartIndex(i, start);
    }
    scroller.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(scroller, QStringLiteral("chart_scroller")));

    // Bar 1 runs for eight years from the start, so four years in is its middle, far from both
    // ends.
    const int y = static_cast<int>(m.RowPixel(1));
    const int x = static_cast<int>(m.PixelOf(start + 365.25 * 4));
    QTest::mouseMove(&scroller, QPoint(x, y));
    EXPECT_EQ(m.Hovered(), 1);
    EXPECT_EQ(scroller.cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(&scroller, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseMove(&scroller, QPoint(x + 50, y));
    QTest::mouseRelease(&scroller, Qt::LeftButton, {}, QPoint(x + 50, y));
    const double shift = m.Bar(1).Start() - start;
    EXPECT_GT(shift, 0);
    // The end must shift by exactly as many days as the start, so the length of the bar is kept.
    EXPECT_EQ(m.Bar(1).End() - (start + 365.25 * 8), shift) << "the whole bar moves";

    const double first = m.Bar(0).Start();
    // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
    QWheelEvent wheel(QPointF(x, y), scroller.mapToGlobal(QPointF(x, y)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&scroller, &wheel);
    EXPECT_EQ(m.Bar(0).Start(), first + 1) << "a turn down moves the first bar one step on";
}
