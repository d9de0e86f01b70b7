// The product's time-series view in its frame: the empty page with its help
// pictures and a period bar without a span, and the chart-editing dialog
// that the " Axes:" panel opens.

#include "TimeSeriesFixture.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/PeriodSetter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace qy::test {
namespace {

using ProductTimeSeriesTest = TimeSeriesFixture<T_QYTimeSeriesAnalysis>;

// Pixels of the help card's own colour in a chart.
int HelpCardPixels(TAdvChart& chart)
{
    // grab() paints what the last replot left in the chart's buffers, so the replot has to happen
    // at once and before it; a queued one could leave an older picture to be counted.
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QImage image = chart.grab().toImage();
    // Only an exact colour match adds to the count, as each comparison yields 0 or 1. Pixels
    // blended at the edge of text or pictures are left out.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(0xF4, 0xF8, 0xFF);
    return n;
}

// Both states are checked on one analysis: it is shown empty first, then given daily series and
// refreshed. The period bar is held by reference throughout, so the same bar has to go from no
// period to the data's.
TEST_F(ProductTimeSeriesTest, WithoutSeriesTheEmptyChartShowsHelpAndThePeriodBarNoSpan)
{
    Show(QSize(1000, 640));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    TWndOutput* window = analysis.GetOutputWindow();
    // An empty page still has one chart, which carries the help. GetChart(0) below relies on it.
    ASSERT_EQ(window->GetChartObjectCount(), 1);
    TAdvChart* chart = window->GetChart(0);
    ASSERT_NE(chart, nullptr);
    EXPECT_GT(HelpCardPixels(*chart), 2000) << "the help card in the middle";
    // No data yet: the bar names no period (not "1 Jan 1900 - 30 Dec 1899").
    TPeriodSetter& bar = *analysis.GetPeriodSetter();
    EXPECT_FALSE(bar.Model().HasPeriod());
    EXPECT_EQ(bar.Model().PeriodText(), QString());
    SaveScreenshot(analysis, QStringLiteral("analysis_empty"));

    // Once series are selected the pictures go and the bar spans the data.
    AddDaily();
    // The page is already on screen when the series are added, so the charts and the bar are
    // brought up to date here before anything is read again.
    analysis.RefreshAnalysis();
    QCoreApplication::processEvents();
    // With no charts the loop below would check nothing and still pass.
    ASSERT_GT(window->GetChartObjectCount(), 0);
    for (int i = 0; i < window->GetChartObjectCount(); ++i)
        EXPECT_EQ(HelpCardPixels(*window->GetChart(i)), 0) << i;
    // The start of the span is the record's first date, so the bar takes it from the data itself.
    EXPECT_TRUE(bar.Model().HasPeriod());
    EXPECT_EQ(bar.Model().GetDataMinimum(), Record().dates.front());
    EXPECT_FALSE(bar.Model().PeriodText().isEmpty());
}

// The dialog is opened twice on the same chart model, first cancelled and then accepted. The model
// is held by reference and its old title and colour by value, so an edit that leaks through Cancel
// shows up as a difference.
TEST_F(ProductTimeSeriesTest, TheAxesPanelOpensTheChartEditorOnTheFirstChart)
{
    AddDaily();
    Show();
    ASSERT_TRUE(analysis.VelloraPanel()->isVisible());
    TChartModel& first = Chart(0);
    const QStringList title = first.title;
    ASSERT_FALSE(title.isEmpty());
    ASSERT_EQ(first.series.size(), 1u);
    // Read only after the size check above, as indexing an empty series list would be undefined.
    const TColor colour = first.series[0]->colour;

    // Cancel writes nothing.
    analysis.AxesCaption()->click();
    TChartEditDialog* dialog = analysis.ChartEditDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->TitleEdit()->toPlainText(), title.join('\n'));
    ASSERT_EQ(dialog->SeriesList()->count(), 1);
    EXPECT_EQ(dialog->SeriesList()->item(0)->text(), first.series[0]->title);
    dialog->TitleEdit()->setPlainText(QStringLiteral("Not kept"));
    // A second kind of edit, on a series and not on the chart, so that Cancel is tested for both.
    dialog->SeriesColour()->SetColour(0x00FF00);
    dialog->Buttons()->button(QDialogButtonBox::Cancel)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.title, title);
    EXPECT_EQ(first.series[0]->colour, colour);

    // OK writes the title, a fixed vertical range and the series' look.
    analysis.AxesCaption()->click();
    // The dialog is asked for again after the second click; the pointer from the cancelled round
    // is not carried over.
    dialog = analysis.ChartEditDialog();
    ASSERT_NE(dialog, nullptr);
    QStringList dialogErrors;
    // Messages go into a list, so the test can count refusals without a message box to close.
    dialog->ShowError = [&](const QString& text) { dialogErrors << text; };
    dialog->TitleEdit()->setPlainText(QStringLiteral("Champion: maximum temperature"));
    const auto& axis = dialog->VerticalAxis();
    axis.automatic->setChecked(false);
    EXPECT_TRUE(axis.minimum->isEnabled());
    // Minimum 50 over maximum 10 is the reversed range. OK has to add one message and leave the
    // dialog open, so the same fields can be corrected below.
    axis.minimum->setValue(50);
    axis.maximum->setValue(10);
    dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(dialogErrors.size(), 1) << "a reversed range is refused";
    EXPECT_TRUE(dialog->isVisible());
    axis.minimum->setValue(-10);
    axis.maximum->setValue(50);
    // Tabs count from 0, so this is the fourth page, the one the screenshot shows.
    dialog->Tabs()->setCurrentIndex(3);
    dialog->SeriesTitle()->setText(QStringLiteral("Tmax"));
    // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by hand.
    // Without it, code listening for the user's edits would not run.
    emit dialog->SeriesTitle()->textEdited(dialog->SeriesTitle()->text());
    dialog->SeriesColour()->SetColour(0x008000);
    dialog->SeriesWidth()->setValue(2);
    // The list takes the new name while the dialog is still open, before OK is pressed.
    EXPECT_EQ(dialog->SeriesList()->item(0)->text(), QStringLiteral("Tmax"));
    SaveScreenshot(*dialog, QStringLiteral("chart_edit_dialog"));
    dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    // Still the one message from the reversed range: the corrected values were accepted without
    // another.
    EXPECT_EQ(dialogErrors.size(), 1);
    EXPECT_EQ(first.title, QStringList{QStringLiteral("Champion: maximum temperature")});
    EXPECT_FALSE(first.Left().automatic);
    EXPECT_EQ(first.Left().minimum, -10);
    EXPECT_EQ(first.Left().maximum, 50);
    EXPECT_EQ(first.series[0]->title, QStringLiteral("Tmax"));
    EXPECT_EQ(first.series[0]->colour, 0x008000u);
    EXPECT_EQ(first.series[0]->penWidth, 2);
    // The chart drawn shows the range.
    QCPAxis* left = analysis.GetOutputWindow()->GetChart(0)->ComponentAxis(axLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->range().lower, -10);
    EXPECT_EQ(left->range().upper, 50);
    // The second chart is left alone.
    EXPECT_NE(Chart(1).title, first.title);
    // -10 was typed for the first chart only, so finding it here would mean the edit had spread.
    EXPECT_NE(Chart(1).Left().minimum, -10);
}

} // namespace
} // namespace qy::test
