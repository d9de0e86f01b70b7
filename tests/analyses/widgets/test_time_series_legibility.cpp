// The time-series page legible as the user drives it: the table's numbers
// with each series' own decimals under headings wrapped at whole words, the
// value axes titled with their series, one axis per unit when series are
// overlaid, year labels that read on their bands, and no old bands behind
// the empty page once the series are gone.

#include "TimeSeriesFixture.h"
#include "analyses/TimeSeriesRules.h"
#include "analyses/widgets/WrappingHeaderView.h"
#include "charts/widgets/AdvChart.h"
#include "core/Tools.h"
#include "data/PeriodMath.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace qy::test {
namespace {

// The shared record's maximum temperature and rain with their units, and a
// third series of the rain in one unit with it.
class TimeSeriesLegibilityTest : public TimeSeriesFixture<T_TimeSeriesAnalysis>
{
protected:
    void AddWithUnits(bool thirdInMm)
    {
        AddDaily();
        nodes[0]->SetUnits(QStringLiteral("C"));
        nodes[1]->SetUnits(QStringLiteral("mm"));
        if (thirdInMm) {
            std::vector<double> half;
            for (double r : Record().rain)
                half.push_back(r / 2);
            Add(QStringLiteral("Half the rain"), Record().dates, half, manager.GetDailyDefinition(), 0x008000)
                ->SetUnits(QStringLiteral("mm"));
        }
    }
};

int PixelsOf(const QImage& image, const QColor& colour, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

TEST_F(TimeSeriesLegibilityTest, TheTableShowsEachSeriesDecimalsUnderHeadingsOfWholeWords)
{
    AddWithUnits(false);
    nodes[1]->SetLongName(QStringLiteral("Rainfall (mm)"));
    Show(QSize(1366, 700));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    QTest::mouseClick(analysis.TableButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTableView* table = analysis.GetTable();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->columnCount(), 3);
    // The record holds temperatures and rain to 0.1: one decimal in every
    // cell of both columns, as the record wrote them.
    const int rainDecimals = SeriesDecimals(Record().rain);
    EXPECT_EQ(rainDecimals, 1);
    EXPECT_EQ(SeriesDecimals(Record().maxTemperature), 1);
    for (int row : {0, 1, 100, 5000}) {
        SCOPED_TRACE(row);
        for (int column : {1, 2}) {
            const QString text = table->model()->index(row, column).data().toString();
            ASSERT_TRUE(text.contains(QLatin1Char('.'))) << text.toStdString();
            EXPECT_EQ(text.size() - text.indexOf(QLatin1Char('.')) - 1, 1) << text.toStdString();
            const std::vector<double>& values = column == 1 ? Record().maxTemperature : Record().rain;
            EXPECT_NEAR(text.toDouble(), values[static_cast<std::size_t>(row)], 0.05);
        }
    }
    // Every cell's text fits its column.
    const QFontMetrics cells(table->font());
    for (int column : {1, 2})
        for (int row = 0; row < 200; ++row)
            EXPECT_LT(cells.horizontalAdvance(table->model()->index(row, column).data().toString()),
                      table->columnWidth(column));

    // The headings wrap at their blanks: "Rainfall (mm)" stands whole on two
    // lines of an 80-pixel column, and the header is as tall as that.
    auto* header = qobject_cast<TWrappingHeaderView*>(table->horizontalHeader());
    ASSERT_NE(header, nullptr);
    const double scale = analysis.logicalDpiX() / 96.0;
    EXPECT_EQ(table->columnWidth(0), qRound(120 * scale));
    EXPECT_EQ(table->columnWidth(2), qRound(80 * scale));
    for (int column : {1, 2})
        EXPECT_LE(header->LongestWordWidth(column), table->columnWidth(column)) << "no word is cut";
    const QFontMetrics fm(header->font());
    EXPECT_GE(header->height(), 2 * fm.height()) << "two lines of heading";
    EXPECT_GT(fm.horizontalAdvance(QStringLiteral("Rainfall (mm)")), table->columnWidth(2) - 12)
        << "the heading is wider than its column, so it wraps";
    SaveScreenshot(analysis, QStringLiteral("analysis_time_series_table_wrapped"));
}

TEST_F(TimeSeriesLegibilityTest, ValueAxesNameTheirSeriesAndOverlaidSeriesOfOneUnitShareAnAxis)
{
    AddWithUnits(true);
    Show(QSize(1366, 700));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    TWndOutput* window = analysis.GetOutputWindow();
    // Tiled: each chart names its series in its title and on its value axis.
    ASSERT_EQ(window->GetChartObjectCount(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TAdvChart* view = window->GetChart(i);
        ASSERT_NE(view, nullptr);
        view->replot(QCustomPlot::rpImmediateRefresh);
        QCPAxis* left = view->ComponentAxis(axLeft);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->label(), Chart(i).series.front()->title);
        EXPECT_EQ(Chart(i).title, QStringList{Chart(i).series.front()->title});
    }

    // Overlaid: the two rain series share one axis titled "mm"; the
    // temperature keeps its own, titled with its name.
    QTest::mouseClick(analysis.ViewButton(vtOverlaid), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->GetChartObjectCount(), 1);
    TChartModel& chart = Chart(0);
    ASSERT_EQ(chart.series.size(), 3u);
    EXPECT_EQ(chart.CustomAxisCount(), 2) << "one axis per unit, not one per series";
    EXPECT_NE(chart.series[0]->verticalAxis, chart.series[1]->verticalAxis);
    EXPECT_EQ(chart.series[1]->verticalAxis, chart.series[2]->verticalAxis);
    const TChartAxis& mm = chart.Axis(chart.series[1]->verticalAxis);
    EXPECT_EQ(mm.title, QStringLiteral("mm"));
    EXPECT_EQ(mm.colour, 0u) << "no one series' colour";
    const auto [lo, hi] = std::minmax_element(Record().rain.begin(), Record().rain.end());
    EXPECT_EQ(mm.minimum, std::min(*lo / 2, *lo));
    EXPECT_EQ(mm.maximum, *hi) << "the shared axis spans both series";
    EXPECT_EQ(chart.Axis(chart.series[0]->verticalAxis).title, chart.series[0]->title);
    TAdvChart* view = window->GetChart(0);
    view->replot(QCustomPlot::rpImmediateRefresh);
    int shown = 0;
    for (int j = kStandardAxisCount; j < static_cast<int>(chart.axes.size()); ++j)
        shown += view->ComponentAxis(j) && view->ComponentAxis(j)->visible();
    EXPECT_EQ(shown, 2);
    SaveScreenshot(analysis, QStringLiteral("analysis_time_series_axis_per_unit"));
}

TEST_F(TimeSeriesLegibilityTest, YearLabelsReadOnTheirBandsAndLeaveWithTheSeries)
{
    AddDaily();
    Show(QSize(1366, 700));
    // The dark yellow stripes from the fill button's menu.
    QToolButton* fill = analysis.FillButton();
    ASSERT_TRUE(fill->isChecked());
    QMenu* menu = fill->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    menu->actions().at(0)->trigger();
    // Zoomed onto 2001..2004 so that the labels are large.
    TChartModel& chart = Chart(0);
    chart.Bottom().SetRange(period::DayNumber(2001, 1, 1), period::DayNumber(2005, 1, 1));
    TAdvChart* view = analysis.GetOutputWindow()->GetChart(0);
    view->RefreshAxes();
    const QImage image = view->grab().toImage();
    const double scale = image.width() / double(view->width());
    const QColor band = ToQColor(YearBandColour(0, 2002, {}));
    const QColor label = ToQColor(DarkenColor(YearBandColour(0, 2002, {}), 0.55));
    auto yearArea = [&](int year) {
        const double a = chart.Bottom().ValueToPixel(period::DayNumber(year, 1, 1), chart.plot);
        const double b = chart.Bottom().ValueToPixel(period::DayNumber(year + 1, 1, 1), chart.plot);
        return QRect(qRound(a * scale), qRound(chart.plot.top * scale), qRound((b - a) * scale),
                     qRound(chart.plot.Height() * scale));
    };
    for (int year : {2001, 2002, 2003, 2004}) {
        SCOPED_TRACE(year);
        EXPECT_GT(PixelsOf(image, label, yearArea(year)), 30) << "the year's label in its dark colour";
        EXPECT_EQ(PixelsOf(image, Qt::white, yearArea(year)) > 0, year % 2 != 0)
            << "no white label on the yellow band";
    }
    EXPECT_GT(PixelsOf(image, band, yearArea(2002)), 1000);

    // The series go (the project closed and opened again): the empty chart
    // keeps no band of the old view.
    list.clear();
    analysis.RefreshAnalysis();
    QCoreApplication::processEvents();
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    TAdvChart* empty = analysis.GetOutputWindow()->GetChart(0);
    empty->replot(QCustomPlot::rpImmediateRefresh);
    const QImage after = empty->grab().toImage();
    EXPECT_EQ(PixelsOf(after, band, after.rect()), 0);
    EXPECT_EQ(PixelsOf(after, label, after.rect()), 0);
}

} // namespace
} // namespace qy::test
