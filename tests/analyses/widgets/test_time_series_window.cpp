// The time-series analysis in its frame, over daily series of the shared
// climate record: output types, views, the "Format:" buttons, the period bar
// kept in step with zooming, the year bands and the legend.

#include "TimeSeriesFixture.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/ValueHint.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/Formats.h"
#include "charts/widgets/PeriodSetter.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesTreeObject.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qy::test {
namespace {

using TimeSeriesWindowTest = TimeSeriesFixture<T_TimeSeriesAnalysis>;

TEST_F(TimeSeriesWindowTest, TiledChartsZoomTogetherWithThePeriodBar)
{
    AddDaily();
    Show();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 2);
    // Both series are drawn with every day of the record.
    for (const auto& proxy : analysis.Proxies())
        EXPECT_EQ(proxy->series.Count(), static_cast<int>(Record().dates.size())) << proxy->title.toStdString();
    TPeriodSetter& bar = *analysis.GetPeriodSetter();
    EXPECT_TRUE(bar.isVisible());
    // The bar spans the data and the charts open on its period.
    EXPECT_EQ(bar.Model().GetDataMinimum(), Record().dates.front());
    EXPECT_EQ(bar.Model().GetDataMaximum(), Record().dates.back());
    EXPECT_EQ(Chart(0).Bottom().minimum, bar.GetPeriodStart());
    EXPECT_EQ(Chart(1).Bottom().maximum, bar.GetPeriodEnd());
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Time Series (Daily Format)")});

    // A drag over the middle of the first chart zooms it in; the bar and the
    // second chart follow.
    TChartModel& first = Chart(0);
    const TPixelRect plot = first.plot;
    ASSERT_GT(plot.Width(), 100);
    const int x1 = plot.left + plot.Width() / 3, x2 = plot.left + plot.Width() * 2 / 3;
    first.MouseDown(TMouseButton::Left, x1, plot.top + 10);
    first.MouseMove(x2, plot.bottom - 10);
    first.MouseUp(TMouseButton::Left, x2, plot.bottom - 10);
    const double lo = first.Bottom().minimum, hi = first.Bottom().maximum;
    EXPECT_GT(lo, Record().dates.front() + 300);
    EXPECT_LT(hi, Record().dates.back() - 300);
    EXPECT_NEAR(bar.GetPeriodStart(), lo, 1.0);
    EXPECT_NEAR(bar.GetPeriodEnd(), hi, 1.0);
    EXPECT_EQ(Chart(1).Bottom().minimum, lo);
    EXPECT_EQ(Chart(1).Bottom().maximum, hi);

    // Dragging the bar (here: a double click for the whole range) moves every chart.
    bar.Model().DoubleClick();
    EXPECT_EQ(Chart(0).Bottom().minimum, Record().dates.front());
    EXPECT_EQ(Chart(1).Bottom().maximum, Record().dates.back());
    SaveScreenshot(analysis, QStringLiteral("analysis_time_series_tiled"));
}

TEST_F(TimeSeriesWindowTest, OutputTypeButtonsTitleFooterAndTableColumns)
{
    AddDaily();
    Show();
    int rebuilds = 0;
    auto previous = analysis.GetOutputWindow()->Grid().OnOutputUpdated;
    analysis.GetOutputWindow()->Grid().OnOutputUpdated = [&](TChartGrid& g) {
        ++rebuilds;
        previous(g);
    };
    // The button of the view shown does nothing.
    analysis.ChartsButton()->click();
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(analysis.GetOutputType(), 0);
    EXPECT_TRUE(analysis.ChartsButton()->isChecked());

    analysis.TableButton()->click();
    EXPECT_EQ(analysis.GetOutputType(), 1);
    EXPECT_TRUE(analysis.TableButton()->isChecked());
    EXPECT_FALSE(analysis.ChartsButton()->isChecked());
    EXPECT_TRUE(analysis.GetTitleBox()->isVisible());
    EXPECT_FALSE(analysis.GetFooterBox()->isVisible());
    EXPECT_FALSE(analysis.GetPeriodSetter()->isVisible());
    QTableView* table = analysis.GetTable();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->columnCount(), 3);
    const double scale = analysis.logicalDpiX() / 96.0;
    EXPECT_EQ(table->columnWidth(0), qRound(120 * scale));
    // A column is widened only for the longest word of its heading ("temperature").
    EXPECT_GE(table->columnWidth(1), qRound(80 * scale));
    EXPECT_LT(table->columnWidth(1), qRound(120 * scale));
    EXPECT_EQ(table->columnWidth(2), qRound(80 * scale));
    // One row a day, the date first, values as the record holds them.
    EXPECT_EQ(table->model()->rowCount(), static_cast<int>(Record().dates.size()));
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Maximum temperature"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), TableRowDate(Record().dates.front(), 0, 3));
    EXPECT_EQ(table->model()->index(0, 1).data().toString().toDouble(), Record().maxTemperature.front());
    // The exported table reads back as the same cells, under the title's lines.
    const QStringList lines = analysis.ExportTable(QStringLiteral("\t"));
    const qsizetype title = analysis.GetHeaderLines().size();
    ASSERT_GT(title, 0);
    ASSERT_EQ(lines.size(), title + static_cast<int>(Record().dates.size()) + 1);
    EXPECT_EQ(lines.mid(0, title), analysis.GetHeaderLines());
    EXPECT_EQ(lines[title], QStringLiteral("Date\tMaximum temperature\tRain"));
    EXPECT_EQ(lines[title + 1].split('\t')[2].toDouble(), Record().rain.front());
    SaveScreenshot(analysis, QStringLiteral("analysis_time_series_table"));
}

TEST_F(TimeSeriesWindowTest, DailyAndMonthlySeriesOfferDailyAndEveryCoarserStep)
{
    AddDaily();
    // Monthly totals of the rain, one value on the first of each month.
    std::vector<double> dates, values;
    for (std::size_t i = 0; i < Record().dates.size(); ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(Record().dates[i], y, m, d);
        if (d == 1) {
            dates.push_back(Record().dates[i]);
            values.push_back(0);
        }
        if (!values.empty())
            values.back() += Record().rain[i];
    }
    Add(QStringLiteral("Monthly rain"), dates, values, manager.GetMonthlyDefinition(), 0x008000);
    Show();
    std::vector<QString> expected;
    for (int i = 0; i < manager.DefinitionCount(); ++i)
        if (manager.GetDefinition(i)->GetPeriodType() >= 3 && !manager.GetDefinition(i)->GetHidden())
            expected.push_back(manager.GetDefinition(i)->GetName());
    std::vector<QString> shown;
    for (const auto& [button, index] : analysis.FormatButtons())
        shown.push_back(button->text());
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(analysis.FormatButtonPanel()->isVisible());
    // The daily step is current; a click on another step keeps the buttons.
    ASSERT_EQ(analysis.PeriodType(), 3);
    QToolButton* monthly = nullptr;
    for (const auto& [button, index] : analysis.FormatButtons())
        if (manager.GetDefinition(index)->GetPeriodType() == 5)
            monthly = button;
    ASSERT_NE(monthly, nullptr);
    const auto before = analysis.FormatButtons();
    monthly->click();
    EXPECT_EQ(analysis.PeriodType(), 5);
    EXPECT_EQ(analysis.FormatButtons(), before);
    EXPECT_TRUE(monthly->isChecked());
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Time Series (Monthly Format)")});
}

TEST_F(TimeSeriesWindowTest, StripesFillEvenYearsAndTheOverlaidViewShowsTheLegend)
{
    AddDaily();
    Show();
    analysis.SetShaderType(2);
    analysis.SetColourisationScheme(0);
    // Zoom onto 2001..2004 so that the bands are wide.
    TChartModel& chart = Chart(0);
    chart.Bottom().automatic = false;
    chart.Bottom().SetRange(period::DayNumber(2001, 1, 1), period::DayNumber(2005, 1, 1));
    TAdvChart* view = analysis.GetOutputWindow()->GetChart(0);
    ASSERT_NE(view, nullptr);
    view->RefreshAxes();
    view->replot();
    const QImage image = view->grab().toImage();
    const double scale = image.width() / double(view->width());
    auto sample = [&](int year) {
        const double x = chart.Bottom().ValueToPixel(period::DayNumber(year, 3, 1), chart.plot);
        return image.pixelColor(qRound(x * scale), qRound((chart.plot.top + 3) * scale));
    };
    const QColor band = ToQColor(YearBandColour(0, 2002, {}));
    EXPECT_EQ(sample(2002), band);
    EXPECT_EQ(sample(2004), band);
    EXPECT_NE(sample(2003), band);

    // Two series overlaid: one chart, the legend in the footer.
    analysis.SetViewIndex(1);
    EXPECT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    EXPECT_EQ(analysis.GetLegendItemCount(), 2);
    EXPECT_TRUE(analysis.GetFooterBox()->isVisible());
    EXPECT_TRUE(analysis.ViewButton(vtOverlaid)->isChecked());
    EXPECT_TRUE(analysis.ViewButton(vtStacked)->isVisible());
    EXPECT_TRUE(analysis.LinkButton()->isVisible()) << "the series may share one vertical axis";
}

TEST_F(TimeSeriesWindowTest, OneSeriesHidesTheViewButtonsAndAnEmptySeriesIsNamedNotAvailable)
{
    Add(QStringLiteral("Empty"), {}, {}, manager.GetDailyDefinition(), 0x0000C0);
    Show();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_FALSE(analysis.VelloraPanel()->isVisible());
    ASSERT_EQ(analysis.Proxies().size(), 1u);
    EXPECT_EQ(analysis.Proxies()[0]->series.Count(), 0);
    // The chart's message, as the after-draw hook writes it.
    TChartModel& chart = Chart(0);
    const auto messages = TimeSeriesChartMessages(
        chart, vtTiled, analysis.PeriodType(),
        [&](const TChartSeries&) { return std::optional<TSeriesState>(TSeriesState{false, QStringLiteral("Empty")}); },
        ChartMeasure());
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_EQ(messages.texts[0].text, QStringLiteral("Daily Empty is not available"));
}


// The table keeps its place: scrolled to a day, it shows the month of that
// day in the monthly step and comes back near the day in the daily step; a
// refresh in the same step keeps the row.
TEST_F(TimeSeriesWindowTest, TheTableKeepsItsTopDateAcrossTimeSteps)
{
    AddDaily();
    Show();
    auto stepButton = [&](int periodType) -> QToolButton* {
        for (const auto& [button, index] : analysis.FormatButtons())
            if (manager.GetDefinition(index)->GetPeriodType() == periodType)
                return button;
        return nullptr;
    };
    ASSERT_NE(stepButton(3), nullptr);
    ASSERT_NE(stepButton(5), nullptr);
    analysis.TableButton()->click();
    QTableView* table = analysis.GetTable();
    ASSERT_GT(table->model()->rowCount(), 3000);
    EXPECT_EQ(analysis.GetTableTopDate(), -999999) << "not scrolled yet";
    table->scrollTo(table->model()->index(2000, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    ASSERT_EQ(table->rowAt(0), 2000);
    const double day = analysis.GetTableFirstDate() + 2000;
    EXPECT_EQ(analysis.GetTableTopDate(), day);

    stepButton(5)->click();
    ASSERT_EQ(analysis.PeriodType(), 5);
    const int monthRow = table->rowAt(0);
    EXPECT_GT(monthRow, 0);
    // The top row is the month nearest that day.
    const std::vector<double>& months = analysis.Proxies()[0]->series.x;
    ASSERT_LT(monthRow, static_cast<int>(months.size()));
    EXPECT_NEAR(months[static_cast<std::size_t>(monthRow)], day, 31);
    analysis.RefreshAnalysis();
    EXPECT_EQ(table->rowAt(0), monthRow);

    stepButton(3)->click();
    ASSERT_EQ(analysis.PeriodType(), 3);
    EXPECT_NEAR(table->rowAt(0), 2000, 31);
}

// The series-browsing base's value hint: a click on a point shows '"x"   y'
// in the series' colour beside the pointer; moving along the click's row
// keeps it, moving off its row and column hides it.
TEST_F(TimeSeriesWindowTest, AClickOnAPointShowsItsValueUntilThePointerMovesAway)
{
    AddDaily();
    Show();
    TChartModel& chart = Chart(1);
    ASSERT_EQ(chart.series.size(), 1u);
    chart.onClickSeries = [this](TChartModel& c, TChartSeries& s, int i) { analysis.ClickSeriesHook(c, s, i); };
    chart.onChartMouseMove = [this](TChartModel& c, int x, int y) { analysis.ChartMouseMoveHook(c, x, y); };
    // Ten days across the chart, so that each day stands apart.
    const double first = Record().dates.front();
    chart.Bottom().automatic = false;
    chart.Bottom().SetRange(first + 100, first + 110);
    TAdvChart* view = analysis.GetOutputWindow()->GetChart(1);
    ASSERT_NE(view, nullptr);
    view->RefreshAxes();
    const TChartSeries& rain = *chart.series[0];
    const int i = 105;
    const QPoint at(qRound(chart.Bottom().ValueToPixel(rain.x[i], chart.plot)),
                    qRound(chart.Axis(rain.verticalAxis).ValueToPixel(rain.y[i], chart.plot)));
    ASSERT_TRUE(view->rect().contains(at));
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    ASSERT_TRUE(analysis.IsValueHintShown());
    QLabel* hint = analysis.ValueHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), ValueHintText(rain, i));
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("\"")));
    // Beside the pointer, up and to the right.
    const QPoint global = view->mapToGlobal(at);
    EXPECT_GT(hint->geometry().left(), global.x());
    EXPECT_LT(hint->geometry().bottom(), global.y());
    EXPECT_TRUE(hint->styleSheet().contains(ToQColor(rain.colour).name()));

    QTest::mouseMove(view, at + QPoint(0, 30));
    EXPECT_TRUE(hint->isVisible()) << "along the click's column";
    QTest::mouseMove(view, at + QPoint(25, 20));
    EXPECT_FALSE(analysis.IsValueHintShown());
    EXPECT_FALSE(hint->isVisible());
}

// At a narrow width the toolbar wraps onto a further row instead of cutting
// its last buttons off.
TEST_F(TimeSeriesWindowTest, ANarrowToolbarWrapsAndCutsNoButtonOff)
{
    AddDaily();
    Show(QSize(560, 600));
    QWidget* toolbar = analysis.findChild<QWidget*>(QStringLiteral("ToolbarPanel"));
    ASSERT_NE(toolbar, nullptr);
    auto* flow = dynamic_cast<TFlowLayout*>(toolbar->layout());
    ASSERT_NE(flow, nullptr);
    EXPECT_GT(flow->RowCount(), 1);
    ASSERT_TRUE(analysis.ViewButton(vtOverlaid)->isVisible());
    int buttons = 0;
    for (QToolButton* b : toolbar->findChildren<QToolButton*>()) {
        if (!b->isVisibleTo(&analysis))
            continue;
        ++buttons;
        const QRect r(b->mapTo(&analysis, QPoint(0, 0)), b->size());
        EXPECT_TRUE(analysis.rect().contains(r)) << b->text().toStdString();
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    EXPECT_GT(buttons, 10);
    // Fill, Trend and their neighbours stay at the right end of their row.
    const QRect trend(analysis.TrendButton()->mapTo(toolbar, QPoint(0, 0)), analysis.TrendButton()->size());
    EXPECT_GE(trend.right(), toolbar->width() - 12);
    // The charts start below the toolbar's rows.
    EXPECT_GE(analysis.GetOutputWindow()->mapTo(&analysis, QPoint(0, 0)).y(), toolbar->geometry().bottom());
    SaveScreenshot(analysis, QStringLiteral("analysis_time_series_narrow"));
}

} // namespace
} // namespace qy::test

#include "analyses/widgets/ProductAnalysisViews.h"
#include <QSettings>

namespace qy::test {
namespace {

// The manager names each analysis before its settings are read, so the
// stored view choice and year bands come back.
TEST(ProductAnalyses, StoredViewChoiceIsReadUnderTheAnalysisName)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Vellora_TimeSeries/ViewList2Index"), 2);
    settings.setValue(QStringLiteral("Vellora_TimeSeries/UseCommonYAxis"), true);
    settings.setValue(QStringLiteral("Vellora_TimeSeries/ShaderType"), 0);
    {
        TAnalysisManager manager(QStringLiteral("AnalysisManager"), QString(), &settings, CreateProductAnalysisView,
                                 [](TSeriesList&) {});
        auto* ts = dynamic_cast<T_QYTimeSeriesAnalysis*>(manager.GetTimeSeriesAnalysis());
        ASSERT_NE(ts, nullptr);
        EXPECT_EQ(ts->MultiSeriesViews().GetCurrentIndex(), 2);
        EXPECT_TRUE(ts->GetUseCommonYAxis());
        // The year bands are on at every start, whatever was stored.
        EXPECT_EQ(ts->GetShaderType(), 2);
        EXPECT_EQ(ts->GetTitle(), QStringLiteral("Time-series Vellora"));
        EXPECT_EQ(ts->GetProjectPage(), 2);
        // The four analyses still to come show their captions.
        for (int p = 1; p < 5; ++p)
            EXPECT_EQ(manager.GetAnalysis(p)->GetCaption(), TAnalysisManager::AnalysisCaption(p));
        ts->MultiSeriesViews().SetCurrent(1);
    }
    // The choice is kept when the program ends.
    EXPECT_EQ(settings.value(QStringLiteral("Vellora_TimeSeries/ViewList2Index")).toInt(), 1);
}

} // namespace
} // namespace qy::test
