// The credits form scrolls its text, pulses its heading, turns its bullet,
// closes on a click and stops its timer when hidden.

#include "WidgetTestSupport.h"
#include "app/widgets/CreditsForm.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace qy::test {
namespace {

TEST(CreditsForm, ScrollsPulsesAndClosesOnAClick)
{
    T_CreditsForm form;
    ASSERT_TRUE(ShowActive(form));
    EXPECT_TRUE(form.IsTimerActive());
    const QString text = form.GetView()->toPlainText();
    for (const char* heading : {"Quillaby, Revision 5.49.03 beta", "Acknowledgements", "Original model's references"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    EXPECT_EQ(form.GetHeadingColour(), QColor(150, 0, 0));

    // Each tick scrolls one step and moves the heading's red up by 5.
    QScrollBar* bar = form.GetView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the text is longer than the window";
    form.Tick();
    EXPECT_EQ(form.GetHeadingColour(), QColor(155, 0, 0));
    while (bar->value() < bar->maximum() / 3)
        form.Tick();
    EXPECT_GE(form.GetHeadingColour().red(), 100);
    SaveScreenshot(form, QStringLiteral("credits"));
    // At the end it starts again from the top.
    bar->setValue(bar->maximum());
    form.Tick();
    EXPECT_EQ(bar->value(), bar->minimum());

    // A click anywhere on the text closes the form; hidden, its timer rests.
    QTest::mouseClick(form.GetView()->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.IsTimerActive());
}

} // namespace
} // namespace qy::test
