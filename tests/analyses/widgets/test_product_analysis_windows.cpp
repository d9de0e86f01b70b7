// The monthly-statistics, probability and water-balance windows in their
// frames, over the shared climate record and small series of known values:
// what the charts and tables show, the toolbar's choices, the read-out and
// the stored settings.

#include "../../charts/widgets/ChartWidgetFixture.h"
#include "WidgetTestSupport.h"
#include "analyses/widgets/MonthlyStatsAnalysis.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "core/Formats.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesTreeObject.h"
#include "project/ProjectInterfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qy::test {
namespace {

const TClimateRecord& Record()
{
    return ClimateRecord();
}

// Daily series of the test's own; the nodes live as long as the fixture.
class SeriesFixture : public ::testing::Test
{
protected:
    // The directory is declared before the manager, so its path exists when the manager is built
    // from it.
    SeriesFixture() : manager(dir.path()) {}

    TTimeSeriesTreeObject* Add(const QString& name, const std::vector<double>& dates, const std::vector<double>& values,
                               TColor colour)
    {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, name);
        node->SetDateArray(SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Dates and values are paired by index, and the loop counts the values: a shorter date
            // vector would be read past its end.
            node->GetDates()->SetDefaultValue(static_cast<int>(i), dates[i]);
            node->GetValues()->SetDefaultValue(static_cast<int>(i), values[i]);
        }
        node->SetStorageDefinition(manager.GetDailyDefinition());
        node->SetLongName(name);
        node->SetSeriesColour(colour);
        node->SetDataLoaded(true);
        nodes.push_back(std::move(node));
        // The list gets the plain pointer while nodes keeps the ownership. The node itself stays
        // at its address when either vector grows, so pointers returned earlier remain usable.
        list.push_back(nodes.back().get());
        return nodes.back().get();
    }
    void AddClimate()
    {
        // A fatal failure here leaves only this helper, not the calling test, which then goes on
        // with no climate series added.
        ASSERT_FALSE(Record().dates.empty());
        Add(QStringLiteral("Maximum temperature"), Record().dates, Record().maxTemperature, 0x0000C0);
        Add(QStringLiteral("Rain"), Record().dates, Record().rain, 0xC00000);
    }
    // Three years of days, each day of a month of year k holding `value(k, month)`.
    void AddThreeYears(const QString& name, double (*value)(int year, int month))
    {
        std::vector<double> dates, values;
        // Each day is stamped with its last millisecond: 86399999 of 86400000 ms is added to the
        // whole day number.
        const double first = period::DayNumber(2001, 1, 1) + 86399999.0 / 86400000.0;
        const double last = period::DayNumber(2003, 12, 31) + 86399999.0 / 86400000.0;
        // The small margin keeps rounding in the repeated additions from dropping the last day.
        // Three years of 365 days give 1095 entries.
        for (double d = first; d <= last + 1e-9; d += 1) {
            int y = 0, m = 0, day = 0;
            DecodeDate(d, y, m, day);
            dates.push_back(d);
            // The year is passed as 0, 1 or 2, so a caller can use it directly as an index.
            values.push_back(value(y - 2001, m));
        }
        Add(name, dates, values, 0x008000);
    }
    // The analysis belongs to the test body and so is destroyed before the fixture's list, manager
    // and errors, to which it holds pointers. The error handler, list and manager are set before
    // the first refresh, which needs them, and pending events are handled last so that the layout
    // has settled when the test looks at the charts.
    template <class A> void Show(A& analysis, QSize size = QSize(1000, 640))
    {
        analysis.ShowError = [this](const QString& text) { errors << text; };
        analysis.SetDataDefinitionManager(&manager);
        analysis.SetSeriesList(&list);
        analysis.resize(size);
        analysis.show();
        analysis.Activate();
        analysis.RefreshAnalysis();
        QCoreApplication::processEvents();
    }
    // Returns the chart model inside the window's grid, not a copy, so mouse calls made on it act
    // on the window.
    static TChartModel& Chart(T_CustomAnalysis& a, int i) { return a.GetOutputWindow()->Grid().GetChartObject(i)->chart; }
    // The labels the chart draws under its bottom axis, left to right.
    static QStringList BottomLabels(T_CustomAnalysis& a, int i)
    {
        TAdvChart* view = a.GetOutputWindow()->GetChart(i);
        if (!view)
            return {};
        // The tick labels are made while plotting, so without a fresh replot the list could be
        // that of an earlier size or axis.
        view->replot();
        QStringList labels;
        for (const QString& text : view->xAxis->tickVectorLabels())
            if (!text.isEmpty())
                labels << text;
        return labels;
    }
    static QStringList Months()
    {
        return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    }
    // The table is split in two trees: the caption column has its own call, while the body keeps
    // the table's numbering, so column 1 is January in a monthly table. Column comes before row
    // here.
    static QString Cell(T_CustomAnalysis& a, int column, int row)
    {
        return column == 0 ? a.GetLeftTreeColumnText(row) : a.GetBodyTreeColumnText(column, row);
    }

    QTemporaryDir dir;
    TDataDefinitionManager manager;
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> nodes;
    TSeriesList list;
    QStringList errors;
};

// ---- Monthly statistics -------------------------------------------------------------------

using MonthlyWindowTest = SeriesFixture;

TEST_F(MonthlyWindowTest, BarsOfTheChosenStatisticPerSeriesAndMonth)
{
    AddClimate();
    T_MonthlyStatsAnalysis analysis;
    Show(analysis);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(analysis.StatsObjects().size(), 2u);
    // Tiled: a chart per series, twelve bars in each, the median by default.
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TChartModel& chart = Chart(analysis, i);
        ASSERT_EQ(chart.series.size(), 1u);
        const TChartSeries& bars = *chart.series.front();
        EXPECT_EQ(bars.kind, TSeriesKind::Bar);
        EXPECT_EQ(bars.Count(), 12);
        // Compared without a tolerance, because the bars must hold the computed medians
        // themselves, in month order.
        EXPECT_EQ(bars.y, std::vector<double>(analysis.StatsObjects()[static_cast<std::size_t>(i)]->stats.median.begin(),
                                              analysis.StatsObjects()[static_cast<std::size_t>(i)]->stats.median.end()));
        // The months by name along the bottom, 0 to 13 around them.
        EXPECT_EQ(chart.Bottom().minimum, 0);
        EXPECT_EQ(chart.Bottom().maximum, 13);
        ASSERT_TRUE(chart.onGetAxisLabel);
        // The callback receives the number as text and replaces it in place. Bars stand at 1 to
        // 12, so the two margin positions must come back empty and not as a number.
        for (auto [value, month] : {std::pair{"1", "Jan"}, std::pair{"7", "Jul"}, std::pair{"12", "Dec"},
                                    std::pair{"0", ""}, std::pair{"13", ""}}) {
            QString text = QString::fromLatin1(value);
            chart.onGetAxisLabel(chart, chart.Bottom(), text);
            EXPECT_EQ(text, QString::fromLatin1(month)) << value;
        }
    }
    // Every month has its tick and its name, also on a narrow chart.
    EXPECT_EQ(BottomLabels(analysis, 0), Months());
    analysis.resize(520, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(BottomLabels(analysis, 1), Months()) << "narrow";
    // Summer is warmer than winter at Champion.
    const TMonthlyStatistics& temperature = analysis.StatsObjects()[0]->stats;
    // Index 6 is July and index 0 January, since the statistics count months from 0 while the bar
    // axis counts them from 1.
    EXPECT_GT(temperature.median[6], temperature.median[0] + 15);
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Monthly median values")});
    EXPECT_TRUE(analysis.StatisticButton(msMedian)->isChecked());
    EXPECT_EQ(analysis.DisplayButton()->text(), QStringLiteral("Display: Bar-Chart"));

    // The maximum button: the bars show the maxima.
    analysis.StatisticButton(msMaximum)->click();
    EXPECT_EQ(analysis.GetStatisticType(), msMaximum);
    EXPECT_TRUE(analysis.StatisticButton(msMaximum)->isChecked());
    EXPECT_FALSE(analysis.StatisticButton(msMedian)->isChecked());
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Monthly maximum values")});
    // The value at index 6 is July's maximum, so this proves that the data changed and not just
    // the heading and the buttons.
    EXPECT_EQ(Chart(analysis, 0).series.front()->y[6], temperature.maximum[6]);

    // "Y Axis Max" fixes the vertical axes of the tiled view only.
    analysis.MaxYEdit()->setText(QStringLiteral("500"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Chart(analysis, i).Left().maximum, 500) << i;
    analysis.SetViewIndex(1);
    ASSERT_EQ(analysis.GetOutputWindow()->Grid().GetViewType(), vtOverlaid);
    // Overlaid series can use different vertical axes, so each one's own axis is looked up rather
    // than assuming the left one.
    for (const TChartSeries* s : Chart(analysis, 0).series)
        EXPECT_NE(Chart(analysis, 0).Axis(s->verticalAxis).maximum, 500) << s->title.toStdString();
    // The text is changed while the overlaid view is showing, so the tiled axes must take it up on
    // the way back. A maximum of 500 kept from the earlier valid text would fail the check.
    analysis.MaxYEdit()->setText(QStringLiteral("abc"));
    analysis.SetViewIndex(0);
    EXPECT_NE(Chart(analysis, 0).Left().maximum, 500) << "not a number: automatic";

    // Lines, drawn two pixels wide.
    analysis.ChangeStatSeriesOutputType(0);
    EXPECT_EQ(analysis.DisplayButton()->text(), QStringLiteral("Display: Line-Chart"));
    EXPECT_EQ(Chart(analysis, 0).series.front()->kind, TSeriesKind::Line);
    EXPECT_EQ(Chart(analysis, 0).series.front()->penWidth, 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MonthlyWindowTest, BoxPlotsAndTheirTableOfKnownValues)
{
    // Januaries of 1, 2 and 4 each day; every other month 10 more than its number.
    AddThreeYears(QStringLiteral("Known"), [](int year, int month) {
        const double januaries[] = {1, 2, 4};
        return month == 1 ? januaries[year] : 10.0 + month;
    });
    // Added after the known series, which therefore has index 0 in the statistics, the charts and
    // the table.
    AddClimate();
    T_MonthlyStatsAnalysis analysis;
    // Set before the window is shown, so the first refresh already builds boxes.
    analysis.SetSeriesOutputType(mokBoxPlot);
    Show(analysis);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(analysis.StatsObjects().size(), 3u);
    // The monthly values are the months' daily means or totals: January's
    // three are (1, 2, 4) times the same factor.
    const TMonthlyStatistics& known = analysis.StatsObjects()[0]->stats;
    // The smallest January is the one of the year holding 1 each day, so it equals the common
    // factor: 1 if days are averaged, 31 if they are summed. Stating the expectations as multiples
    // of k makes them hold in both cases.
    const double k = known.minimum[0];
    ASSERT_GT(k, 0);
    EXPECT_NEAR(known.maximum[0], 4 * k, 1e-9);
    EXPECT_NEAR(known.median[0], 2 * k, 1e-9);
    // With three sorted values the percentile p lies at position p x 0.02, counted from 0. For 25
    // that is 0.5, halfway between 1 and 2, and for 75 it is 1.5, halfway between 2 and 4.
    EXPECT_NEAR(known.p25[0], 1.5 * k, 1e-9) << "25 x 0.02 + (2 - 1), by hand";
    EXPECT_NEAR(known.p75[0], 3 * k, 1e-9);
    EXPECT_NEAR(known.mean[0], 7 * k / 3, 1e-9);
    // p = 33: a = 0.66, between 1 and 2 at 33 %: 1 + 0.66.
    EXPECT_NEAR(known.p33[0], 1.66 * k, 1e-9);
    // 66 x 0.02 = 1.32, so the value lies 0.32 of the way from 2 to 4, which is 2.64 times k.
    EXPECT_NEAR(known.p66[0], 2 * k + 2 * k * 0.32, 1e-9);

    // A box per month at 0..11, the months by name under them.
    const TChartModel& chart = Chart(analysis, 0);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series.front()->kind, TSeriesKind::Box);
    EXPECT_EQ(chart.series.front()->Count(), 12);
    // The axis leaves one place free on either side of the boxes. They count from 0, so the label
    // callback must now turn 0 into Jan, where for bars it turned 1 into Jan.
    EXPECT_EQ(chart.Bottom().minimum, -1);
    EXPECT_EQ(chart.Bottom().maximum, 12);
    QString label = QStringLiteral("0");
    chart.onGetAxisLabel(chart, chart.Bottom(), label);
    EXPECT_EQ(label, QStringLiteral("Jan"));
    label = QStringLiteral("11");
    chart.onGetAxisLabel(chart, chart.Bottom(), label);
    EXPECT_EQ(label, QStringLiteral("Dec"));
    EXPECT_EQ(BottomLabels(analysis, 0), Months()) << "a name under every box";
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Monthly box-plot")});
    // No statistic buttons with box plots.
    EXPECT_FALSE(analysis.StatisticButton(msMedian)->isVisible());

    // The table: 13 columns, nine rows per series.
    analysis.SetOutputType(1);
    ASSERT_EQ(analysis.GetTableColumnCount(), 13);
    // Three series of nine rows each: statistic r of series s stands in row 9 x s + r, which puts
    // the second and third names in rows 9 and 18.
    ASSERT_EQ(analysis.GetTableRowCount(), 27);
    EXPECT_EQ(analysis.GetHeaderText(0), QStringLiteral("Data"));
    EXPECT_EQ(analysis.GetHeaderText(1), QStringLiteral("Jan"));
    EXPECT_EQ(analysis.GetHeaderText(12), QStringLiteral("Dec"));
    const char* captions[] = {"Known",  "Maximum",       "75-percentile", "66-percentile", "Median",
                              "Mean",   "33-percentile", "25-percentile", "Minimum"};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(Cell(analysis, 0, r), QString::fromLatin1(captions[r])) << r;
    EXPECT_EQ(Cell(analysis, 0, 9), QStringLiteral("Maximum temperature"));
    EXPECT_EQ(Cell(analysis, 0, 18), QStringLiteral("Rain"));
    EXPECT_TRUE(Cell(analysis, 1, 0).isEmpty()) << "the name row has no values";
    // Row 4 is the median and row 8 the minimum. The texts are compared with the same formatter
    // the expectation uses, so the check does not depend on a fixed number of decimals.
    EXPECT_EQ(Cell(analysis, 1, 4), FormatNumberAdaptive(2 * k));
    EXPECT_EQ(Cell(analysis, 1, 8), FormatNumberAdaptive(k));
    // Column 2 is February, which is index 1 in the statistics because column 0 holds the
    // captions.
    EXPECT_EQ(Cell(analysis, 2, 4), FormatNumberAdaptive(known.median[1]));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MonthlyWindowTest, ChoicesAreKeptAndADeselectedSeriesLeavesNothing)
{
    AddClimate();
    // Kept in the fixture's temporary directory, so the test neither reads nor changes settings of
    // the machine it runs on.
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    {
        T_MonthlyStatsAnalysis analysis;
        analysis.SetSettings(&settings);
        Show(analysis);
        // The number is a code for the statistic. The second window below must read it back as
        // msMinimum, and the display type 0 as mokLines.
        analysis.ChangeStatisticsType(14);
        analysis.ChangeStatSeriesOutputType(0);
        // One series less: only one statistics object and one chart remain.
        list.pop_back();
        analysis.RefreshAnalysis();
        EXPECT_EQ(analysis.StatsObjects().size(), 1u);
        EXPECT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    }
    // A new window starts from its defaults, so whatever it shows after ReadSettings came from the
    // stored file. It is never shown or refreshed, which means reading alone must also update the
    // button texts and checks.
    T_MonthlyStatsAnalysis again;
    again.SetSettings(&settings);
    again.ReadSettings();
    EXPECT_EQ(again.GetStatisticType(), msMinimum);
    EXPECT_EQ(again.GetSeriesOutputType(), mokLines);
    EXPECT_EQ(again.DisplayButton()->text(), QStringLiteral("Display: Line-Chart"));
    EXPECT_TRUE(again.StatisticButton(msMinimum)->isChecked());
}

TEST_F(MonthlyWindowTest, WithNothingSelectedTheProductsChartExplainsItself)
{
    T_QYMonthlyStatsAnalysis analysis;
    // No series was added, so the list is empty when the window refreshes. It must still make one
    // chart, because the message needs a chart to be drawn on.
    Show(analysis);
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    EXPECT_TRUE(Chart(analysis, 0).series.empty());
    ASSERT_TRUE(Chart(analysis, 0).onAfterDraw);
    // The help is drawn in dark text across the middle of the empty chart.
    const QImage picture = analysis.GetOutputWindow()->GetChart(0)->grab().toImage();
    // Counts dark pixels instead of comparing an image, which would depend on fonts. The band is
    // 30 pixels high and covers the middle half of the width, away from the frame and the axes.
    int dark = 0;
    for (int y = picture.height() / 2 - 15; y < picture.height() / 2 + 15; ++y)
        for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x)
            if (qGray(picture.pixel(x, y)) < 90)
                ++dark;
    EXPECT_GT(dark, 200);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// ---- Probability distribution --------------------------------------------------------------

// Phases by year: El Nino, La Nina and neutral years in turn.
class TurnsOfENSO : public IENSOStorage
{
public:
    // The state depends on the year alone: 2001 gives 1, 2002 gives 2 and 2003 gives 3. It is
    // never 0 for these years, so no day falls outside the three phases.
    int GetState(int year, int) const override { return 1 + year % 3; }
};

using ProbabilityWindowTest = SeriesFixture;

TEST_F(ProbabilityWindowTest, ExceedanceCurvesPerSeries)
{
    AddClimate();
    T_ProbabilityDistributionAnalysis analysis;
    Show(analysis);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(analysis.GetOutputObjectCount(), 2);
    // Tiled: a chart per series with its one curve of 11 points.
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 2);
    const TChartModel& chart = Chart(analysis, 1);
    ASSERT_EQ(chart.series.size(), 1u);
    const TChartSeries& curve = *chart.series.front();
    // Ten intervals need eleven points, as both ends count.
    ASSERT_EQ(curve.Count(), 11);
    const double rainMax = *std::max_element(Record().rain.begin(), Record().rain.end());
    // Exact equality is meant: the last point has to be the largest value itself, not a sum of
    // interval steps that rounding could leave just beside it.
    EXPECT_EQ(curve.x.back(), rainMax);
    EXPECT_EQ(curve.y.front(), 100) << "every value reaches the minimum";
    // The percent axis fixed at 0..100, both axes titled.
    EXPECT_EQ(chart.Left().minimum, 0);
    EXPECT_EQ(chart.Left().maximum, 100);
    EXPECT_EQ(chart.Left().title, QStringLiteral("Probability of Exceedence (%)"));
    EXPECT_EQ(chart.Bottom().title, QStringLiteral("Rain"));
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Probability Distribution (Daily Format)")});
    // The charts only: no table and no stacked view.
    EXPECT_FALSE(analysis.TableButton()->isVisible());
    EXPECT_FALSE(analysis.ViewButton(vtStacked)->isVisible());

    // Four intervals: five points, the last the maximum exactly.
    analysis.IntervalsTrackBar()->setValue(4);
    EXPECT_EQ(analysis.IntervalsLabel()->text(), QStringLiteral("4"));
    ASSERT_EQ(Chart(analysis, 1).series.front()->Count(), 5);
    EXPECT_EQ(Chart(analysis, 1).series.front()->x.back(), rainMax);

    // Values up the side: (percent, value) pairs, the percent axis across.
    analysis.AxisTypeCombo()->setCurrentIndex(patValuesOnY);
    const TChartModel& up = Chart(analysis, 1);
    EXPECT_EQ(up.series.front()->y.back(), rainMax);
    EXPECT_EQ(up.Bottom().minimum, 0);
    EXPECT_EQ(up.Bottom().maximum, 100);
    EXPECT_EQ(up.Bottom().title, QStringLiteral("Probability of Exceedence (%)"));

    // A logarithmic value axis that would start at 0: no message, a drawn chart.
    analysis.StartAtZeroBox()->setChecked(true);
    analysis.AxisTypeCombo()->setCurrentIndex(patValuesOnLogX);
    QCoreApplication::processEvents();
    const QImage picture = analysis.GetOutputWindow()->GetBitmap();
    EXPECT_FALSE(picture.isNull());
    TChartModel& log = Chart(analysis, 1);
    EXPECT_EQ(log.series.front()->x.front(), 0) << "the range still starts at 0";
    // Moving over the chart with the curve tracked reads nothing at 0 and
    // shows no dialog either.
    analysis.SelectTrackedSeries(log.series.front());
    analysis.TrackingMouseMove(log, log.plot.left, log.plot.top + 5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The user includes 0 and puts the values on a logarithmic axis: the
// value axis is drawn logarithmic from 1, its labels decades, and the
// chart's redraws keep the group's limits.
TEST_F(ProbabilityWindowTest, ALogarithmicValueAxisFromZeroStartsAtOne)
{
    AddClimate();
    T_ProbabilityDistributionAnalysis analysis;
    Show(analysis, QSize(1366, 768));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const double rainMax = *std::max_element(Record().rain.begin(), Record().rain.end());
    QTest::mouseClick(analysis.StartAtZeroBox(), Qt::LeftButton);
    ASSERT_TRUE(analysis.StartAtZeroBox()->isChecked());

    struct Case
    {
        const char* name;
        int downs; // presses of the down key from the item before
        bool onX;
    };
    // The order of the cases matters, because the combo keeps its choice between them: two presses
    // lead from the first item to the log-X item, and one more to the log-Y item.
    for (const Case& c : {Case{"Values on log-X-axis", 2, true}, Case{"Values on log-Y-axis", 1, false}}) {
        SCOPED_TRACE(c.name);
        QComboBox* combo = analysis.AxisTypeCombo();
        combo->setFocus();
        for (int k = 0; k < c.downs; ++k)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), QString::fromLatin1(c.name));
        QCoreApplication::processEvents();
        // The rain chart: its curve still starts at 0.
        TChartModel& chart = Chart(analysis, 1);
        ASSERT_EQ(chart.series.size(), 1u);
        const TChartSeries& curve = *chart.series.front();
        // The curve's data and its axis are checked apart: the first point stays at 0 although the
        // axis starts at 1, so the limit is changed for drawing and not by dropping data.
        EXPECT_EQ(c.onX ? curve.x.front() : curve.y.front(), 0);
        const TChartAxis& values = c.onX ? chart.Bottom() : chart.Left();
        EXPECT_TRUE(values.logarithmic);
        EXPECT_EQ(values.minimum, 1);
        EXPECT_EQ(values.maximum, rainMax);
        // What is drawn: a logarithmic axis from 1, labelled by decades.
        TAdvChart* view = analysis.GetOutputWindow()->GetChart(1);
        ASSERT_NE(view, nullptr);
        // Scale, range and labels are read from the plot itself after a replot, as a correct model
        // alone would not prove that the drawn axis follows it.
        view->replot();
        QCPAxis* axis = c.onX ? view->xAxis : view->yAxis;
        EXPECT_EQ(axis->scaleType(), QCPAxis::stLogarithmic);
        EXPECT_DOUBLE_EQ(axis->range().lower, 1);
        EXPECT_DOUBLE_EQ(axis->range().upper, rainMax);
        const QVector<QString> labels = axis->tickVectorLabels();
        // The label 10 can only appear if the axis reaches beyond it, so this condition is made
        // sure of first.
        ASSERT_GT(rainMax, 10);
        EXPECT_TRUE(labels.contains(QStringLiteral("1")) && labels.contains(QStringLiteral("10")))
            << QStringList(labels.begin(), labels.end()).join(QLatin1Char(' ')).toStdString();
        // The percent axis keeps its 0 to 100.
        QCPAxis* percent = c.onX ? view->yAxis : view->xAxis;
        EXPECT_EQ(percent->scaleType(), QCPAxis::stLinear);
        EXPECT_DOUBLE_EQ(percent->range().lower, 0);
        EXPECT_DOUBLE_EQ(percent->range().upper, 100);
        // A further redraw of the chart alone keeps them.
        view->Rebuild();
        view->replot();
        EXPECT_EQ(axis->scaleType(), QCPAxis::stLogarithmic);
        EXPECT_DOUBLE_EQ(axis->range().lower, 1);
        if (c.onX)
            SaveScreenshot(analysis, QStringLiteral("probability_log_axis"));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ProbabilityWindowTest, ClickAndTrackReadsTheCurve)
{
    AddClimate();
    T_ProbabilityDistributionAnalysis analysis;
    Show(analysis);
    TChartModel& chart = Chart(analysis, 0);
    TChartSeries& curve = *chart.series.front();
    const TChartAxis& x = chart.Bottom();
    const TChartAxis& y = chart.Left();
    // The pixel positions below are computed from the plot rectangle, so the chart must have been
    // laid out before they mean anything.
    ASSERT_GT(chart.plot.Width(), 100);
    // A press on the curve's fourth point starts the read-out.
    const int px = static_cast<int>(x.ValueToPixel(curve.x[3], chart.plot));
    const int py = static_cast<int>(y.ValueToPixel(curve.y[3], chart.plot));
    // Press and release come at the same place, so this is a click and not a drag.
    chart.MouseDown(TMouseButton::Left, px, py);
    chart.MouseUp(TMouseButton::Left, px, py);
    ASSERT_EQ(analysis.GetTrackedSeries(), &curve);
    // Halfway between the fourth and fifth points.
    const double v = (curve.x[3] + curve.x[4]) / 2;
    const int mx = static_cast<int>(std::lround(x.ValueToPixel(v, chart.plot)));
    // The pointer is near the top of the plot, not on the curve: once a curve is tracked, the
    // horizontal position alone decides what is read.
    chart.MouseMove(mx, chart.plot.top + 10);
    ASSERT_TRUE(analysis.Readout());
    // The pointer sits on a whole pixel, so the value read is close to v but seldom equal to it.
    // The expectation is therefore interpolated at the value the read-out reports: a third of the
    // way from 60 % to 30 % would give 50 %.
    const double read = analysis.Readout()->value;
    const double expected = curve.y[3] + (curve.y[4] - curve.y[3]) * (read - curve.x[3]) / (curve.x[4] - curve.x[3]);
    EXPECT_NEAR(analysis.Readout()->percent, expected, 1e-9);
    EXPECT_EQ(analysis.Readout()->texts.front(), QStringLiteral("Maximum temperature"));
    // The first text names the series and the last gives the percentage with one decimal, so 49.96
    // would read 50.0%.
    EXPECT_EQ(analysis.Readout()->texts.back(), QString::number(expected, 'f', 1) + QStringLiteral("%"));
    // The other chart does not track this curve.
    analysis.TrackingMouseMove(Chart(analysis, 1), mx, chart.plot.top + 10);
    EXPECT_EQ(analysis.GetTrackedSeries(), &curve);
    // A left press away from the curves ends it.
    chart.MouseDown(TMouseButton::Left, chart.plot.right - 2, chart.plot.top + 2);
    chart.MouseUp(TMouseButton::Left, chart.plot.right - 2, chart.plot.top + 2);
    EXPECT_EQ(analysis.GetTrackedSeries(), nullptr);
    EXPECT_FALSE(analysis.Readout());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ProbabilityWindowTest, EnsoStrataAndStoredSettings)
{
    AddClimate();
    TurnsOfENSO enso;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    {
        T_ProbabilityDistributionAnalysis analysis;
        analysis.SetSettings(&settings);
        analysis.SetENSOStorage(&enso);
        Show(analysis);
        // Ticking the box has to rebuild the curves by itself, as no refresh is called before they
        // are counted.
        analysis.ENSOBox()->setChecked(true);
        ASSERT_EQ(analysis.GetOutputObjectCount(), 2);
        const TProbDistributionOutputObject& rain = *analysis.GetOutputObject(1);
        ASSERT_EQ(rain.curves.size(), 4u);
        const char* suffixes[] = {"", "(El Nino)", "(La Nina)", "(Neutral)"};
        int counted = 0;
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(rain.curves[static_cast<std::size_t>(s)]->title, QStringLiteral("Rain") + suffixes[s]);
            // Curve 0 covers all the years and is left out of the sum; it is what the three phases
            // are compared with.
            if (s > 0)
                counted += rain.distribution.curves[static_cast<std::size_t>(s)].count;
        }
        // Every date has a phase here: the three phases share all the days.
        EXPECT_EQ(counted, rain.distribution.curves[0].count);
        EXPECT_EQ(rain.distribution.curves[0].count, static_cast<int>(Record().rain.size()));
        EXPECT_EQ(rain.curves[0]->colour, 0u) << "all years in black";
        // The curves of a series share its chart.
        EXPECT_EQ(Chart(analysis, 1).series.size(), 4u);
        // Three values other than the defaults are stored together with the ticked box. The window
        // then goes out of scope, so the next one can share nothing with it but the settings.
        analysis.IntervalsTrackBar()->setValue(25);
        analysis.AxisTypeCombo()->setCurrentIndex(patValuesOnY);
        analysis.StartAtZeroBox()->setChecked(true);
    }
    // Read back without a refresh: the controls show the stored choices.
    T_ProbabilityDistributionAnalysis again;
    again.ShowError = [this](const QString& text) { errors << text; };
    again.SetSettings(&settings);
    // The list is given but not yet used: only the refresh further down turns it into output
    // objects.
    again.SetSeriesList(&list);
    again.ReadSettings();
    EXPECT_EQ(again.GetIntervals(), 25);
    EXPECT_EQ(again.IntervalsLabel()->text(), QStringLiteral("25"));
    EXPECT_EQ(again.GetAxisType(), patValuesOnY);
    EXPECT_EQ(again.AxisTypeCombo()->currentIndex(), patValuesOnY);
    EXPECT_TRUE(again.GetZeroStart());
    EXPECT_TRUE(again.StartAtZeroBox()->isChecked());
    EXPECT_TRUE(again.GetGroupByENSO());
    EXPECT_EQ(again.GetOutputObjectCount(), 0) << "reading the settings refreshes nothing";
    // Without a phase table no strata are made, even with the box ticked.
    again.RefreshAnalysis();
    ASSERT_EQ(again.GetOutputObjectCount(), 2);
    EXPECT_EQ(again.GetOutputObject(0)->curves.size(), 1u);
    EXPECT_EQ(again.GetOutputObject(0)->curves[0]->colour, 0x0000C0u);
}

// ---- Water balance --------------------------------------------------------------------------

class WaterBalanceWindowTest : public ::testing::Test
{
protected:
    // Turns a table of named values into the lookup function a simulation summary carries. The
    // function keeps its own copy, so the braces at the call may be temporary. An absent key gives
    // an empty result and not 0, which lets the window tell a value that is not held from one that
    // is zero.
    static TSummaryValueAt Values(QHash<QString, double> values)
    {
        return [values](const QString& key) -> std::optional<double> {
            const auto it = values.find(key);
            return it == values.end() ? std::nullopt : std::optional<double>(*it);
        };
    }
    void Show()
    {
        analysis.ShowError = [this](const QString& text) { errors << text; };
        // The window calls this when it wants the simulations and gets a copy of the vector, so a
        // test has to fill simulations before Show or refresh again afterwards.
        analysis.SimulationSource = [this] { return simulations; };
        analysis.resize(1000, 640);
        analysis.show();
        analysis.Activate();
        analysis.RefreshAnalysis();
        QCoreApplication::processEvents();
    }
    TChartModel& Chart(int i) { return analysis.GetOutputWindow()->Grid().GetChartObject(i)->chart; }

    std::vector<TSimulationSummary> simulations;
    // Declared after simulations and therefore destroyed before it, which keeps the source
    // function valid as long as the window exists.
    T_QYWaterBalanceSummaryAnalysis analysis;
    QStringList errors;
};

TEST_F(WaterBalanceWindowTest, APiePerSimulationAndSummaryInChartsOfTheirOwn)
{
    // In each simulation the parts add up to the rainfall: for the wheat 50 + 200 + 150 + 100 =
    // 500 in total and 30 + 150 + 20 = 200 in the fallow. The maize has no erosion and no yield on
    // purpose, to test values that are not held.
    simulations = {{QStringLiteral("Wheat"), Values({{"Rainfall", 500}, {"Runoff", 50}, {"SoilEvap", 200},
                                                     {"Transpiration", 150}, {"Drainage", 100}, {"FallowRainfall", 200},
                                                     {"FallowRunoff", 30}, {"FallowSoilEvap", 150},
                                                     {"FallowDrainage", 20}, {"SoilErosion", 2},
                                                     {"AvgYieldPerYear", 1500}})},
                   {QStringLiteral("Maize"), Values({{"Rainfall", 500}, {"Runoff", 80}, {"SoilEvap", 150},
                                                     {"Transpiration", 200}, {"Drainage", 70}, {"FallowRainfall", 180},
                                                     {"FallowRunoff", 40}, {"FallowSoilEvap", 120},
                                                     {"FallowDrainage", 20}})}};
    Show();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(analysis.GetHeaderLines(), QStringList{QStringLiteral("Water balance summary")});
    ASSERT_EQ(analysis.Pies().size(), 2u);
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 2);

    // The fallow summary as well, from the menu: four pies, four charts.
    QAction* fallow = analysis.OptionAction(wbsFallow);
    // Only the total summary is chosen at first, which is why two simulations gave two pies above.
    ASSERT_FALSE(fallow->isChecked());
    fallow->trigger();
    ASSERT_EQ(analysis.Pies().size(), 4u);
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 4);
    const char* firstLines[] = {"Total Water Balance", "Fallow Water Balance", "Total Water Balance",
                                "Fallow Water Balance"};
    const char* names[] = {"Wheat", "Wheat", "Maize", "Maize"};
    // The pies go simulation by simulation, the total before the fallow, so odd positions are
    // fallow ones. These have three slices instead of four, because transpiration has no part in a
    // fallow.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TChartModel& chart = Chart(i);
        ASSERT_EQ(chart.series.size(), 1u);
        EXPECT_EQ(chart.series.front()->kind, TSeriesKind::Pie);
        // Fatal, because the title lines are then read by index, up to the third one further down.
        ASSERT_GE(chart.title.size(), 3);
        EXPECT_EQ(chart.title[0], QString::fromLatin1(firstLines[i]));
        EXPECT_EQ(chart.title[1], QString::fromLatin1(names[i]));
        EXPECT_EQ(chart.series.front()->Count(), i % 2 == 1 ? 3 : 4);
        EXPECT_FALSE(chart.axesVisible);
    }
    EXPECT_EQ(Chart(1).title[2], QStringLiteral("Rainfall: 200mm"));
    EXPECT_EQ(Chart(1).series.front()->labels[0], QStringLiteral("Runoff: 30mm"));
    const QImage picture = analysis.GetOutputWindow()->GetBitmap();
    EXPECT_FALSE(picture.isNull());

    // The table shows the first chosen summary, one row per simulation.
    analysis.SetOutputType(1);
    ASSERT_EQ(analysis.GetTableColumnCount(), 7);
    ASSERT_EQ(analysis.GetTableRowCount(), 2);
    EXPECT_EQ(analysis.GetLeftTreeColumnText(1), QStringLiteral("Maize"));
    // The decimals differ by column: one for the water amounts, four for the erosion and two for
    // the yield, where 1500 is divided by 1000 to give 1.50.
    EXPECT_EQ(analysis.GetBodyTreeColumnText(1, 0), QStringLiteral("50.0"));
    EXPECT_EQ(analysis.GetBodyTreeColumnText(5, 0), QStringLiteral("2.0000"));
    EXPECT_EQ(analysis.GetBodyTreeColumnText(6, 0), QStringLiteral("1.50")) << "the wheat's yield in t/ha";
    EXPECT_EQ(analysis.GetBodyTreeColumnText(6, 1), QStringLiteral("n/a")) << "no yield held for the maize";
    // Total unchecked: the fallow values, "0" for its transpiration and yield.
    analysis.OptionAction(wbsTotal)->trigger();
    EXPECT_EQ(analysis.GetBodyTreeColumnText(1, 0), QStringLiteral("30.0"));
    EXPECT_EQ(analysis.GetBodyTreeColumnText(3, 0), QStringLiteral("0"));
    EXPECT_EQ(analysis.GetBodyTreeColumnText(6, 1), QStringLiteral("0"));
    // Nothing chosen: empty cells.
    analysis.OptionAction(wbsFallow)->trigger();
    EXPECT_EQ(analysis.GetTableRowCount(), 2);
    EXPECT_TRUE(analysis.GetBodyTreeColumnText(1, 0).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(WaterBalanceWindowTest, WithoutActiveSimulationsOneEmptyChartAsksForThem)
{
    // The simulations vector is left empty, so the source function returns no summaries. That must
    // lead to the message and not to a reported error.
    Show();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(analysis.Pies().empty());
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    EXPECT_TRUE(Chart(0).series.empty());
    ASSERT_TRUE(Chart(0).onAfterDraw);
    // The black message of an empty list is drawn in the middle of the chart.
    const QImage picture = analysis.GetOutputWindow()->GetChart(0)->grab().toImage();
    // Counts near-black pixels in a band 60 pixels high over the full width. The limit of 60 is
    // stricter than the one used for the monthly help, since this text is black; 100 such pixels
    // are enough to show that something was written.
    int dark = 0;
    for (int y = picture.height() / 2 - 30; y < picture.height() / 2 + 30; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 60)
                ++dark;
    EXPECT_GT(dark, 100);
}

} // namespace
} // namespace qy::test
