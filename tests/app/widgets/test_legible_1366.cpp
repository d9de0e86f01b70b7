// The analyses legible in a window of 1366 x 768: the water-balance pies
// keep their room under their titles, the in-crop pies too.

#include "ProductAnalysesFixture.h"
#include "analyses/ProductLayers.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/WaterBalanceSummary.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "core/Formats.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace qy::test {
namespace {

TEST_F(ProductAnalysesTest, TheWaterBalancePiesKeepTheirRoomUnderTheirTitlesAt1366)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* water = dynamic_cast<T_QYWaterBalanceSummaryAnalysis*>(ClickOutputTab(2));
    ASSERT_NE(water, nullptr);
    // The in-crop pies beside the totals: twice as many charts, three title lines each.
    water->OptionAction(wbsInCrop)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(static_cast<int>(water->Pies().size()), 2 * ActiveSimulations());
    TWndOutput* output = water->GetOutputWindow();
    int pies = 0;
    for (int i = 0; i < output->GetChartObjectCount(); ++i) {
        TChartModel& chart = output->Grid().GetChartObject(i)->chart;
        if (chart.series.size() != 1)
            continue;
        ++pies;
        SCOPED_TRACE(chart.title.join(QLatin1Char('|')).toStdString());
        if (TAdvChart* view = output->GetChart(i))
            view->replot(QCustomPlot::rpImmediateRefresh);
        ASSERT_EQ(chart.title.size(), 3);
        // The titles take at most about a third of the chart, the pie the rest.
        EXPECT_GE(chart.plot.Height(), chart.height * 0.6) << chart.plot.Height() << " of " << chart.height;
        const double radius = std::min(chart.height / 3.0, std::min(chart.plot.Width(), chart.plot.Height()) * 0.4);
        EXPECT_GE(radius, 35) << "a pie of at least 70 pixels across";
    }
    EXPECT_EQ(pies, 2 * ActiveSimulations());
    Screenshot(QStringLiteral("water_balance_pies_1366"));
}

TEST_F(ProductAnalysesTest, TheDailyTimeSeriesWithEventsAndItsTableAreLegibleAt1366)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->Proxies().size(), 2u);
    ASSERT_TRUE(series->AnnotationsButton()->isChecked());

    // Tiled: each value axis carries its unit.
    TWndOutput* output = series->GetOutputWindow();
    for (int i = 0; i < 2; ++i) {
        TChartModel& chart = output->Grid().GetChartObject(i)->chart;
        ASSERT_EQ(chart.series.size(), 1u) << i;
        const TChartAxis& value = chart.Axis(chart.series.front()->verticalAxis);
        EXPECT_TRUE(value.titleVisible) << i;
        EXPECT_EQ(value.title, chart.series.front()->units) << i;
        EXPECT_TRUE(value.title.contains(QStringLiteral("mm"))) << i;
    }

    // Rainfall and the available soil water, both in mm, overlaid: one axis.
    QToolButton* overlay = series->ViewButton(vtOverlaid);
    ASSERT_TRUE(overlay->isVisible());
    QTest::mouseClick(overlay, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(output->GetChartObjectCount(), 1);
    TChartModel& chart = output->Grid().GetChartObject(0)->chart;
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.CustomAxisCount(), 1) << "one axis per unit";
    EXPECT_EQ(chart.Axis(chart.series[0]->verticalAxis).title, chart.series[1]->units);
    TAdvChart* view = output->GetChart(0);
    ASSERT_NE(view, nullptr);
    view->replot(QCustomPlot::rpImmediateRefresh);
    Screenshot(QStringLiteral("time_series_events_1366"));

    // The planting conditions' legend names the series its rows mark, and
    // the events' labels are thinned so that none covers another.
    const T_QYTimeSeriesAnalysis::TDrawnEvents drawn = series->DrawnEvents(chart);
    ASSERT_FALSE(drawn.legend.empty()) << "the run's planting conditions";
    QStringList titles;
    for (const auto& p : series->Proxies())
        titles << p->title;
    for (const TLegendLine& line : drawn.legend) {
        SCOPED_TRACE(line.text.toStdString());
        const qsizetype colon = line.text.indexOf(QStringLiteral(": "));
        ASSERT_GT(colon, 0);
        EXPECT_TRUE(titles.contains(line.text.mid(colon + 2)));
    }
    ASSERT_GT(drawn.markers, 0);
    EXPECT_LT(static_cast<int>(drawn.labels.size()), drawn.markers) << "crowded labels are left out";
    for (std::size_t i = 0; i < drawn.labels.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.labels.size(); ++j) {
            const TPixelRect& a = drawn.labels[i];
            const TPixelRect& b = drawn.labels[j];
            ASSERT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) << i << " " << j;
        }

    // The table: every number with its series' decimals, headings whole.
    QTest::mouseClick(series->TableButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTableView* table = series->GetTable();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->columnCount(), 3);
    const QFontMetrics cells(table->font());
    for (int column : {1, 2}) {
        const int decimals = SeriesDecimals(series->Proxies()[static_cast<std::size_t>(column - 1)]->series.y);
        EXPECT_LE(decimals, 3) << column;
        for (int row = 0; row < std::min(400, table->model()->rowCount()); ++row) {
            const QString text = table->model()->index(row, column).data().toString();
            if (text.isEmpty())
                continue;
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            EXPECT_EQ(point < 0 ? 0 : text.size() - point - 1, decimals) << text.toStdString();
            EXPECT_LT(cells.horizontalAdvance(text), table->columnWidth(column)) << text.toStdString();
        }
        const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
        const QFontMetrics fm(table->horizontalHeader()->font());
        for (const QString& word : heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LT(fm.horizontalAdvance(word), table->columnWidth(column)) << word.toStdString();
        const int lines = fm.boundingRect(QRect(0, 0, table->columnWidth(column) - 12, 1000),
                                          Qt::AlignCenter | Qt::TextWordWrap, heading).height();
        EXPECT_GE(table->horizontalHeader()->height(), lines) << heading.toStdString();
    }
    Screenshot(QStringLiteral("table_view_numbers"));
}

TEST_F(ProductAnalysesTest, RainfallOfEverySimulationOverlaidHasOneAxisAndLabelsThatDoNotCoverEachOther)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    // The rainfall of every simulation the run drew, as the outputs tree's ticks do.
    int ticked = 0;
    for (int i = 0; i < Project()->GetSimulationCount(); ++i) {
        auto* output = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(i)->GetOutputObject());
        if (!output || !output->GetRainfall()->IsConnected())
            continue;
        if (output->GetRainfall()->GetCheckState() != kCheckStateChecked) {
            output->GetRainfall()->SetCheckState(kCheckStateChecked);
            Project()->GetSimulation(i)->SetModified(true);
        }
        ++ticked;
    }
    ASSERT_GE(ticked, 4);
    const std::uint64_t passes = Engine().CompletedPasses();
    Program().UpdateOutput();
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(static_cast<int>(series->Proxies().size()), ticked + 1);
    QTest::mouseClick(series->ViewButton(vtOverlaid), Qt::LeftButton);
    QCoreApplication::processEvents();
    TWndOutput* output = series->GetOutputWindow();
    ASSERT_EQ(output->GetChartObjectCount(), 1);
    TChartModel& chart = output->Grid().GetChartObject(0)->chart;
    EXPECT_EQ(chart.CustomAxisCount(), 1) << "every series in mm: one axis, not one per series";
    // Two years, so that the days are wide enough for the events' labels.
    TChartAxis& bottom = chart.Bottom();
    bottom.SetRange(EncodeDate(1990, 1, 1), EncodeDate(1992, 1, 1));
    TAdvChart* view = output->GetChart(0);
    view->RefreshAxes();
    view->replot(QCustomPlot::rpImmediateRefresh);
    Screenshot(QStringLiteral("time_series_overlay_rainfall_1366"));
    const T_QYTimeSeriesAnalysis::TDrawnEvents drawn = series->DrawnEvents(chart);
    ASSERT_GT(drawn.markers, ticked) << "the events of every run";
    EXPECT_LT(static_cast<int>(drawn.labels.size()), drawn.markers);
    for (std::size_t i = 0; i < drawn.labels.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.labels.size(); ++j) {
            const TPixelRect& a = drawn.labels[i];
            const TPixelRect& b = drawn.labels[j];
            ASSERT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) << i << " " << j;
        }
    // Rows that several runs mark say so.
    ASSERT_FALSE(drawn.legend.empty());
    EXPECT_TRUE(drawn.legend.front().text.contains(QStringLiteral(" more"))) << drawn.legend.front().text.toStdString();
}

// Pixels of the dark yellow year band in a chart.
int YearBandPixels(TAdvChart& chart)
{
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QImage image = chart.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(0xFF, 0xFF, 0x80);
    return n;
}

TEST_F(ProductAnalysesTest, AfterReopeningTheProjectTheEmptyTimeSeriesKeepsNoOldYearBands)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    window->resize(1366, 768);
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->Proxies().size(), 2u);
    ASSERT_GT(series->GetOutputWindow()->GetChartObjectCount(), 0);
    ASSERT_GT(YearBandPixels(*series->GetOutputWindow()->GetChart(0)), 1000) << "the yellow years";

    // File > Open on the same project; its changes are not saved.
    ASSERT_TRUE(ShowActive(*window));
    const std::uint64_t passes = Engine().CompletedPasses();
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        dialog.selectFile(ProjectPath());
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    window->GetAction(QStringLiteral("aOpenProject"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Project() && !Program().IsLoading(); }, 30000));
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QCoreApplication::processEvents();

    // No output is ticked in the project opened again: the page's one chart
    // shows its help, without the bands of the series shown before.
    auto* again = dynamic_cast<T_QYTimeSeriesAnalysis*>(Host() ? Host()->GetCurrentAnalysis() : nullptr);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->Proxies().empty());
    TWndOutput* output = again->GetOutputWindow();
    ASSERT_EQ(output->GetChartObjectCount(), 1);
    EXPECT_EQ(YearBandPixels(*output->GetChart(0)), 0);
    Screenshot(QStringLiteral("time_series_empty_after_reopening"));
}

} // namespace
} // namespace qy::test
