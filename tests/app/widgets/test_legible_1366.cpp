// The analyses legible in a window of 1366 x 768: the water-balance pies
// keep their room under their titles, the in-crop pies too; the time
// series names its axes and its condition rows, keeps one axis per unit and
// labels that cover none other, and its table shows each series' decimals
// under whole-word headings; the empty page keeps no old year bands.

#include "ProductAnalysesFixture.h"
#include "TreeTestSupport.h"
#include "analyses/ProductLayers.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/WaterBalanceSummary.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "charts/widgets/PeriodSetter.h"
#include "core/Formats.h"
#include "core/Tools.h"
#include "outputs/widgets/OutputsTree.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <cmath>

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

// A colour (0x00BBGGRR) as a picture's 0xRRGGBB.
QRgb ToRgb(TColor c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The contrast ratio of a text colour (0x00BBGGRR) on white (1 to 21).
double ContrastOnWhite(TColor bgr)
{
    const QColor colour(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                        static_cast<int>((bgr >> 16) & 0xFF));
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    return 1.05 / (l + 0.05);
}

// The example opened and run at 1366 x 768, its series ticked in the
// outputs tree as a user ticks them.
class LegibleTimeSeriesTest : public ProductAnalysesTest
{
protected:
    TOutputsTree* Outputs() const { return window->GetOutputsTree(); }
    TVeldranOutputObject* Output(int simulation) const
    {
        return dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(simulation)->GetOutputObject());
    }
    // A click on the series' check box, or with Shift on its caption (the
    // series of every simulation); then the runs it asks for.
    void Tick(TTimeSeriesTreeObject* series, bool everySimulation = false)
    {
        const QModelIndex row = ShownRow(*Outputs(), series);
        ASSERT_TRUE(row.isValid());
        const QPoint at = everySimulation ? OnRowCaption(*Outputs(), row) : CheckBoxPoint(*Outputs(), row);
        ASSERT_GE(at.x(), 0) << "no check box on the row";
        const std::uint64_t passes = Engine().CompletedPasses();
        QTest::mouseClick(Outputs()->viewport(), Qt::LeftButton,
                          everySimulation ? Qt::ShiftModifier : Qt::KeyboardModifiers{}, at);
        ASSERT_EQ(series->GetCheckState(), kCheckStateChecked);
        ASSERT_TRUE(WaitForRest(passes));
    }
    // A drag right and down over the chart from the day `from` to `to`,
    // from the plot's top to just under its bottom, so that the values
    // keep their whole height.
    static void ZoomWithTheMouse(TAdvChart& view, double from, double to)
    {
        const TChartModel& m = *view.Model();
        const QPoint a(qRound(m.Bottom().ValueToPixel(from, m.plot)), m.plot.top + 2);
        const QPoint b(qRound(m.Bottom().ValueToPixel(to, m.plot)), m.plot.bottom + 8);
        QTest::mousePress(&view, Qt::LeftButton, {}, a);
        QTest::mouseMove(&view, a + QPoint(30, 30));
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, b);
        QCoreApplication::processEvents();
    }
    // The value axes the chart draws, with their titles.
    static QStringList DrawnValueAxisTitles(TAdvChart& view)
    {
        view.replot(QCustomPlot::rpImmediateRefresh);
        const TChartModel& m = *view.Model();
        QStringList titles;
        for (int j = 0; j < static_cast<int>(m.axes.size()); ++j) {
            if (j == axBottom || j == axTop || j == axDepth)
                continue;
            QCPAxis* axis = view.ComponentAxis(j);
            if (axis && axis->visible() && axis->orientation() == Qt::Vertical && m.Axis(j).visible &&
                (j >= kStandardAxisCount || j == axLeft))
                titles << axis->label();
        }
        return titles;
    }
    // No label covers another, and labels side by side keep a label's
    // thickness free between them.
    static void ExpectNoLabelCoversAnother(const std::vector<TPixelRect>& labels)
    {
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const TPixelRect& a = labels[i];
                const TPixelRect& b = labels[j];
                const int gap = a.right - a.left;
                ASSERT_FALSE(a.left - gap < b.right && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom)
                    << i << " " << j;
            }
    }
};

TEST_F(LegibleTimeSeriesTest, TheDailyTimeSeriesWithEventsAndItsTableAreLegibleAt1366)
{
    OpenExample(QSize(1366, 768));
    if (HasFatalFailure())
        return;
    TVeldranOutputObject* first = Output(0);
    ASSERT_NE(first, nullptr);
    Tick(first->GetRainfall());
    Tick(first->GetTotalAvailableSoilWater());
    if (HasFatalFailure())
        return;
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->Proxies().size(), 2u);
    ASSERT_TRUE(series->AnnotationsButton()->isChecked());
    QStringList titles;
    for (const auto& p : series->Proxies())
        titles << p->title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("1. Rainfall (mm)"), QStringLiteral("1. Total Available Soil Water (mm)")}));

    // Tiled: each chart's value axis carries its series' name and unit.
    TWndOutput* output = series->GetOutputWindow();
    ASSERT_EQ(output->GetChartObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DrawnValueAxisTitles(*output->GetChart(i)), QStringList{titles[i]});
    }

    // Rainfall and the available soil water, both in mm, overlaid: one axis.
    QToolButton* overlay = series->ViewButton(vtOverlaid);
    ASSERT_TRUE(overlay->isVisible());
    QTest::mouseClick(overlay, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(output->GetChartObjectCount(), 1);
    TAdvChart* view = output->GetChart(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(DrawnValueAxisTitles(*view), QStringList{QStringLiteral("(mm)")}) << "one axis per unit";
    Screenshot(QStringLiteral("time_series_events_1366"));

    // The rows of the planting conditions say what they mark, for the
    // first simulation's crop; the events' labels cover none other.
    const TChartModel& chart = *view->Model();
    T_QYTimeSeriesAnalysis::TDrawnEvents drawn = series->DrawnEvents(chart);
    QStringList legend;
    for (const TLegendLine& line : drawn.legend)
        legend << line.text;
    EXPECT_EQ(legend, (QStringList{QStringLiteral("1.Window: planting window open (Winter wheat)"),
                                   QStringLiteral("1.Soil Water: soil-water planting condition met (Winter wheat)"),
                                   QStringLiteral("1.Fallow: fallow condition met (Winter wheat)"),
                                   QStringLiteral("1.Rain: rain condition met (Winter wheat)")}));
    for (const TLegendLine& line : drawn.legend) {
        SCOPED_TRACE(line.text.toStdString());
        EXPECT_LE(line.x + QFontMetrics(ChartFont(7)).horizontalAdvance(line.text), chart.plot.right) << "inside the plot";
        EXPECT_GE(ContrastOnWhite(line.textColour), 3.0) << "legible on the legend's white";
    }
    ASSERT_GT(drawn.markers, 0);
    EXPECT_LT(static_cast<int>(drawn.labels.size()), drawn.markers) << "crowded labels are left out";
    ExpectNoLabelCoversAnother(drawn.labels);

    // Zoomed with the mouse onto two years, the period bar follows and
    // the labels still cover none other.
    ZoomWithTheMouse(*view, EncodeDate(1990, 1, 1), EncodeDate(1992, 1, 1));
    EXPECT_NEAR(series->GetPeriodSetter()->GetPeriodStart(), EncodeDate(1990, 1, 1), 3);
    EXPECT_NEAR(series->GetPeriodSetter()->GetPeriodEnd(), EncodeDate(1992, 1, 1), 3);
    view->replot(QCustomPlot::rpImmediateRefresh);
    drawn = series->DrawnEvents(chart);
    ASSERT_GT(drawn.markers, 0);
    ASSERT_FALSE(drawn.labels.empty());
    ExpectNoLabelCoversAnother(drawn.labels);
    // The yellow year 1990 carries its label in the yellow darkened, not in
    // white: white there is no more than an event's marker or two.
    {
        const QImage image = view->grab().toImage();
        const double scale = image.width() / double(view->width());
        const double a = chart.Bottom().ValueToPixel(EncodeDate(1990, 1, 1), chart.plot);
        const double b = chart.Bottom().ValueToPixel(EncodeDate(1991, 1, 1), chart.plot);
        const QRect year(qRound(a * scale), qRound(chart.plot.top * scale), qRound((b - a) * scale),
                         qRound(chart.plot.Height() * scale));
        const TColor band = YearBandColour(0, 1990, {});
        int label = 0, white = 0, yellow = 0;
        for (int y = year.top(); y <= year.bottom(); ++y)
            for (int x = year.left(); x <= year.right(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                label += p == (ToRgb(DarkenColor(band, 0.55)));
                white += p == 0xFFFFFF;
                yellow += p == ToRgb(band);
            }
        EXPECT_GT(yellow, 10000) << "the year's band";
        EXPECT_GT(label, 300) << "the year's label in its darkened colour";
        EXPECT_LT(white, 150) << "no white label on the yellow";
    }

    // The table: every number with its series' decimals, headings whole.
    QTest::mouseClick(series->TableButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTableView* table = series->GetTable();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->columnCount(), 3);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    const QFontMetrics cells(table->font());
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(heading, titles[column - 1]);
        int filled = 0;
        for (int row = 0; row < std::min(400, table->model()->rowCount()); ++row) {
            const QString text = table->model()->index(row, column).data().toString();
            if (text.isEmpty())
                continue;
            ++filled;
            // The example writes both to a tenth of a millimetre.
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            EXPECT_EQ(point < 0 ? 0 : text.size() - point - 1, 1) << text.toStdString();
            EXPECT_LE(text.size(), 6) << text.toStdString();
            EXPECT_LT(cells.horizontalAdvance(text), table->columnWidth(column)) << text.toStdString();
        }
        EXPECT_GT(filled, 300);
        // Every word of the heading fits its column, and the header is tall
        // enough for the heading wrapped at its blanks.
        const QFontMetrics fm(table->horizontalHeader()->font());
        for (const QString& word : heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LT(fm.horizontalAdvance(word), table->columnWidth(column)) << word.toStdString();
        const int lines = fm.boundingRect(QRect(0, 0, table->columnWidth(column) - 12, 1000),
                                          Qt::AlignCenter | Qt::TextWordWrap, heading).height();
        EXPECT_GE(table->horizontalHeader()->height(), lines) << heading.toStdString();
    }
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("01/01/1985"));
    Screenshot(QStringLiteral("table_view_numbers"));
}

TEST_F(LegibleTimeSeriesTest, RainfallOfEverySimulationOverlaidHasOneAxisAndLabelsThatDoNotCoverEachOther)
{
    OpenExample(QSize(1366, 768));
    if (HasFatalFailure())
        return;
    // Shift and a click on the first simulation's rainfall: every one's.
    TVeldranOutputObject* first = Output(0);
    ASSERT_NE(first, nullptr);
    Tick(first->GetRainfall(), true);
    if (HasFatalFailure())
        return;
    int ticked = 0;
    for (int i = 0; i < Project()->GetSimulationCount(); ++i)
        ticked += Output(i) && Output(i)->GetRainfall()->GetCheckState() == kCheckStateChecked;
    ASSERT_EQ(ticked, ActiveSimulations());
    ASSERT_GE(ticked, 8);
    auto* series = dynamic_cast<T_QYTimeSeriesAnalysis*>(ClickOutputTab(1));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(static_cast<int>(series->Proxies().size()), ticked);
    QTest::mouseClick(series->ViewButton(vtOverlaid), Qt::LeftButton);
    QCoreApplication::processEvents();
    TWndOutput* output = series->GetOutputWindow();
    ASSERT_EQ(output->GetChartObjectCount(), 1);
    TAdvChart* view = output->GetChart(0);
    EXPECT_EQ(DrawnValueAxisTitles(*view), QStringList{QStringLiteral("(mm)")})
        << "every series in mm: one axis, not one per series";
    const TChartModel& chart = *view->Model();
    T_QYTimeSeriesAnalysis::TDrawnEvents drawn = series->DrawnEvents(chart);
    ASSERT_GT(drawn.markers, ticked) << "the events of every run";
    ExpectNoLabelCoversAnother(drawn.labels);
    // Rows that the runs of several crops mark name the crops.
    ASSERT_FALSE(drawn.legend.empty());
    EXPECT_EQ(drawn.legend.front().text, QStringLiteral("1.Window: planting window open (Winter wheat, Maize)"));

    // Two years, so that the days are wide enough for the events' labels.
    ZoomWithTheMouse(*view, EncodeDate(1990, 1, 1), EncodeDate(1992, 1, 1));
    view->replot(QCustomPlot::rpImmediateRefresh);
    Screenshot(QStringLiteral("time_series_overlay_rainfall_1366"));
    drawn = series->DrawnEvents(chart);
    ASSERT_GT(drawn.markers, ticked);
    EXPECT_LT(static_cast<int>(drawn.labels.size()), drawn.markers);
    ExpectNoLabelCoversAnother(drawn.labels);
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

TEST_F(LegibleTimeSeriesTest, AfterReopeningTheProjectTheEmptyTimeSeriesKeepsNoOldYearBands)
{
    OpenExample(QSize(1366, 768));
    if (HasFatalFailure())
        return;
    Tick(Output(0)->GetRainfall());
    Tick(Output(0)->GetTotalAvailableSoilWater());
    if (HasFatalFailure())
        return;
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
        TypeFileName(dialog, ProjectPath());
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
