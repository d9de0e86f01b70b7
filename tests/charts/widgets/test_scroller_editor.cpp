// The chart scroller's editor: a double click opens it over the scroller,
// OK writes its colours back and Cancel changes nothing.

#include "WidgetTestSupport.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/ChartScroller.h"
#include "charts/widgets/ScrollerEditDialog.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

// Each pass of the loop double clicks the scroller, finds the dialog as a child of the window,
// edits the same three settings and closes it. The checks then read the scroller itself, so they
// show what reached the widget and not what the dialog held.
TEST(ScrollerEditor, ADoubleClickOpensItAndOnlyOkWritesTheColoursBack)
{
    QWidget window;
    window.resize(600, 200);
    auto* scroller = new TChartScroller(&window);
    scroller->setGeometry(0, 0, 600, 120);
    scroller->Model().AddBar(QStringLiteral("Loam maize"), 0x0000FF);
    scroller->Model().AddBar(QStringLiteral("Clay wheat"), 0x00FF00);
    ASSERT_TRUE(ShowActive(window));

    // Cancel goes first: after an OK the panel would hold 0xEEEEEE and the check for the untouched
    // 0x80FFFF could not pass.
    for (const bool accept : {false, true}) {
        QTest::mouseDClick(scroller, Qt::LeftButton, {}, QPoint(300, 60));
        auto* dialog = window.findChild<TScrollerEditDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ASSERT_EQ(dialog->BarColours().size(), 2u);
        EXPECT_EQ(dialog->BarColours()[1]->GetColour(), 0x00FF00u);
        dialog->PanelColour()->SetColour(0xEEEEEE);
        dialog->BarColours()[1]->SetColour(0xFF0000);
        dialog->YearsOnAxis()->setChecked(false);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        // The next pass looks the dialog up by type, so the old one must be gone before it starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<TScrollerEditDialog*>() == nullptr; }));
        EXPECT_EQ(scroller->GetPanelColor(), accept ? 0xEEEEEEu : 0x80FFFFu);
        EXPECT_EQ(scroller->Model().Bar(1).colour, accept ? 0xFF0000u : 0x00FF00u);
        EXPECT_EQ(scroller->YearsOnAxis, !accept);
    }
}
