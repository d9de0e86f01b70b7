// The credits form scrolls its text, pulses its heading, turns its bullet,
// closes on a click and stops its timer when hidden.

#include "WidgetTestSupport.h"
#include "app/widgets/CreditsForm.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <cmath>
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

// The relative luminance of a colour, as contrast ratios measure it.
double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

TEST(CreditsForm, ItsCloseButtonClosesItAndItsHeadingsReadAtEveryShadeOfTheirPulse)
{
    T_CreditsForm form;
    ASSERT_TRUE(ShowActive(form));
    ASSERT_NE(form.GetCloseButton(), nullptr);
    EXPECT_TRUE(form.GetCloseButton()->isVisible());
    EXPECT_EQ(form.GetCloseButton()->text(), QStringLiteral("Close"));
    // What is behind a heading's text, as the window paints it.
    QTextBlock heading;
    for (QTextBlock block = form.GetView()->document()->begin(); block.isValid(); block = block.next())
        if (block.text() == QStringLiteral("Acknowledgements"))
            heading = block;
    ASSERT_TRUE(heading.isValid());
    const QBrush band = heading.blockFormat().background();
    const QColor behind = band.style() == Qt::NoBrush ? form.GetView()->palette().color(QPalette::Base) : band.color();
    // The darkest and the brightest red of the pulse both stand out (at least 3 : 1, as large text needs).
    for (int level : {100, 255}) {
        SCOPED_TRACE(level);
        const double a = Luminance(QColor(level, 0, 0)) + 0.05, b = Luminance(behind) + 0.05;
        EXPECT_GE(std::max(a, b) / std::min(a, b), 3.0) << behind.name().toStdString();
    }
    SaveScreenshot(form, QStringLiteral("credits_close"));
    QTest::mouseClick(form.GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace qy::test
