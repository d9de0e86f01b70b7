// The scatter-plot window: the ticked plots as circles under their fit
// lines with the statistics box, one chart per plot or all in one, the axis
// options, the zero filter's header, the hover label, the menu and the
// messages of plots that have nothing to draw.

#include "TimeSeriesFixture.h"
#include "analyses/ScatterPlotObject.h"
#include "analyses/widgets/ScatterPlotAnalysis.h"
#include "charts/widgets/AdvChart.h"
#include "data/PeriodMath.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <cmath>

using namespace qy;
using namespace qy::test;

namespace {

// The plots and their list belong to this class, while the analysis and the series come from the
// base fixture. A test adds series, makes plots from them and calls ShowPlots; plots made later
// are picked up by a refresh, because the analysis works on the address of plotList.
class ScatterWindowTest : public TimeSeriesFixture<T_QYScatterPlotAnalysis>
{
protected:
    // Members of this class are destroyed before the base's analysis, so the analysis would
    // outlive the plots it points to. The links are therefore cut here, while both sides still
    // exist.
    ~ScatterWindowTest() override
    {
        // The charts let go of the plots' lines before the plots go.
        analysis.GetOutputWindow()->Grid().ClearSeriesGroups();
        analysis.RemoveAllSeries();
        // plotList is about to be destroyed too, so the analysis must not keep its address.
        analysis.SetScatterPlotList(nullptr);
    }

    // The returned pointer is not the caller's to delete: plots owns the object, and plotList
    // holds a plain pointer to it in the order of creation.
    TScatterPlotObject* MakePlot(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y, TColor colour)
    {
        plots.push_back(std::make_unique<TScatterPlotObject>(nullptr, QStringLiteral("vs ") + x->GetName()));
        TScatterPlotObject* plot = plots.back().get();
        plot->SetCopyMode(true);
        plot->SetXSeries(x);
        plot->SetYSeries(y);
        plot->SetColour(colour);
        // Ticked plots are the ones drawn; a test takes a plot out again with SetChecked(false).
        plot->SetChecked(true);
        plotList.push_back(plot);
        return plot;
    }
    // With all five statistics on, each plot that has pairs adds five lines to its chart's box.
    // The tests count on this: 5 lines for one plot, 10 for two in one chart.
    void ShowPlots(QSize size = QSize(1000, 640))
    {
        analysis.SetScatterPlotList(&plotList);
        analysis.SetStatisticsShown({true, true, true, true, true});
        Show(size);
    }
    TAdvChart& View(int i) { return *analysis.GetOutputWindow()->GetChart(i); }
    // Brings the picture up to date before a test grabs it or works out pixel positions.
    void Draw(int i)
    {
        View(i).replot(QCustomPlot::rpImmediateRefresh);
        QCoreApplication::processEvents();
    }
    QAction* Item(const char* caption) { return analysis.MenuItem(QString::fromLatin1(caption)); }

    // The series with daily temperatures and rain of the shared record.
    TTimeSeriesTreeObject* maxT = nullptr;
    // These pointers are null until AddWeather runs and own nothing; the series live in the
    // fixture's nodes, from which one test erases this one.
    TTimeSeriesTreeObject* minT = nullptr;
    TTimeSeriesTreeObject* rain = nullptr;
    // A failed ASSERT returns from this helper only, not from the test calling it, and would leave
    // the three pointers null. The series share one list of dates, so any two of them pair day by
    // day.
    void AddWeather()
    {
        ASSERT_FALSE(Record().dates.empty());
        maxT = Add(QStringLiteral("Maximum temperature (oC)"), Record().dates, Record().maxTemperature,
                   manager.GetDailyDefinition(), 0x0000C0);
        minT = Add(QStringLiteral("Minimum temperature (oC)"), Record().dates, Record().minTemperature,
                   manager.GetDailyDefinition(), 0xC00000);
        rain = Add(QStringLiteral("Rain (mm)"), Record().dates, Record().rain, manager.GetDailyDefinition(),
                   0x008000);
    }

    // Held by pointer so that the objects stay where they are when the vector grows; plotList and
    // the analysis refer to them by address.
    std::vector<std::unique_ptr<TScatterPlotObject>> plots;
    TScatterPlotList plotList;
};

// Counts pixels whose red, green and blue are each within the tolerance. With 6, a channel of 249
// matches 255 but 248 does not, and one channel out of range is enough to reject the pixel.
int CountColour(const QImage& image, QColor colour, int tolerance = 6)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

} // namespace

TEST_F(ScatterWindowTest, OnePlotShowsItsPairsLineAndStatistics)
{
    AddWeather();
    // Colours carry red in the lowest byte, so 0x0000FF is red and 0xC00000 a dark blue.
    TScatterPlotObject* plot = MakePlot(minT, maxT, 0x0000FF);
    ShowPlots();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    TChartModel& chart = Chart(0);
    ASSERT_EQ(chart.series.size(), 1u);
    // The chart refers to the plot's own fit line, compared here by address. The circles are not a
    // series of the chart, which is why one plot gives a single entry.
    EXPECT_EQ(chart.series.front(), &plot->GetFitLineSeries());
    // The line is straight, so its two ends are enough.
    EXPECT_EQ(chart.series.front()->Count(), 2);
    ASSERT_TRUE(plot->HasPairs());
    // Both series have a value on every date of the record, so no day is lost in pairing.
    EXPECT_EQ(plot->GetValues()->GetCount(), static_cast<int>(Record().dates.size()));
    // Titles from the plot.
    EXPECT_EQ(chart.title.join(QString()), plot->GetTitle());
    EXPECT_EQ(chart.Bottom().title, QStringLiteral("Minimum temperature (oC)"));
    EXPECT_EQ(chart.Left().title, QStringLiteral("Maximum temperature (oC)"));
    EXPECT_TRUE(analysis.ChartMessageOf(chart).isEmpty());
    // The axes hold every pair.
    EXPECT_LE(chart.Bottom().minimum, plot->GetValues()->GetMinX());
    // The limits may lie beyond the data, for instance when rounded outwards, so they are compared
    // as bounds and not for equality.
    EXPECT_GE(chart.Bottom().maximum, plot->GetValues()->GetMaxX());
    EXPECT_LE(chart.Left().minimum, plot->GetValues()->GetMinY());
    EXPECT_GE(chart.Left().maximum, plot->GetValues()->GetMaxY());
    // Five lines in a box inside the plot's top right.
    const QStringList lines = analysis.StatisticsLinesOf(chart);
    // Stops here on a wrong count, since lines[0] and lines[1] are read next.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Y = ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("r =  ")));
    const TStatisticsBox box = analysis.StatisticsBoxOf(chart);
    // The box's edges are compared only once it is known to have been drawn.
    ASSERT_TRUE(box.drawn);
    EXPECT_LE(box.box.right, chart.plot.right);
    EXPECT_GE(box.box.left, chart.plot.left);
    EXPECT_LE(box.box.bottom, chart.plot.bottom);
    // The circles' fill, the plot's colour lightened, covers many pixels.
    Draw(0);
    const QImage image = View(0).grab().toImage();
    EXPECT_GT(CountColour(image, ToQColor(LightenColor(0x0000FF, 0.6))), 500);
    SaveScreenshot(analysis, QStringLiteral("scatter_headless"));
}

TEST_F(ScatterWindowTest, OverlaidPlotsShareOneChartAndTheBoxGoesWithTheStatistics)
{
    AddWeather();
    MakePlot(minT, maxT, 0x0000FF);
    MakePlot(rain, maxT, 0x008000);
    ShowPlots();
    EXPECT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 2); // one chart per plot first
    // The two views are offered; "Link Y" is not, as a chart's plots share its axes.
    EXPECT_TRUE(analysis.ViewButton(vtTiled)->isVisible());
    EXPECT_TRUE(analysis.ViewButton(vtOverlaid)->isVisible());
    EXPECT_FALSE(analysis.ViewButton(vtStacked)->isVisible());
    EXPECT_FALSE(analysis.LinkButton()->isVisible());
    // View 1 puts the plots into one chart. The count falls from 2 to 1, so the chart's model is
    // looked up only after the switch.
    analysis.SetViewIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    TChartModel& chart = Chart(0);
    // One fit line for each plot, in the order the plots were made.
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0]->Count(), 2);
    EXPECT_EQ(chart.series[1]->Count(), 2);
    EXPECT_EQ(analysis.StatisticsLinesOf(chart).size(), 10);
    Draw(0);
    const QImage image = View(0).grab().toImage();
    // Both fills have to show, so neither plot's circles may hide the other's completely.
    EXPECT_GT(CountColour(image, ToQColor(LightenColor(0x0000FF, 0.6))), 200);
    EXPECT_GT(CountColour(image, ToQColor(LightenColor(0x008000, 0.6))), 200);

    // Every statistic off: no box at all.
    for (const char* caption : {"Display Equation", "Display r", "Display r^2", "Display RMSE", "Display SSE"})
        Item(caption)->trigger();
    // ShowPlots turned the five statistics on, so one trigger each turns them off. The model is
    // looked up again, as the triggers may rebuild the output.
    EXPECT_TRUE(analysis.StatisticsLinesOf(Chart(0)).isEmpty());
    EXPECT_FALSE(analysis.StatisticsBoxOf(Chart(0)).drawn);
}

TEST_F(ScatterWindowTest, AxisOptionsStaySoundWithNegativeData)
{
    // Pairs wholly below zero.
    std::vector<double> dates, xs, ys;
    // i runs from 0 to 39, so x goes from -20 up to -20 + 39 * 0.25 = -10.25, and y from -5 down
    // to -5 - 39 * 0.5 = -24.5. These four ends are the limits expected below.
    for (int i = 0; i < 40; ++i) {
        dates.push_back(Record().dates[static_cast<size_t>(i)]);
        xs.push_back(-20 + i * 0.25);
        ys.push_back(-5 - i * 0.5);
    }
    TTimeSeriesTreeObject* x = Add(QStringLiteral("X"), dates, xs, manager.GetDailyDefinition(), 0x0000C0);
    TTimeSeriesTreeObject* y = Add(QStringLiteral("Y"), dates, ys, manager.GetDailyDefinition(), 0xC00000);
    MakePlot(x, y, 0x0000FF);
    ShowPlots();
    struct Case
    {
        const char* name;
        bool lock, equalise;
        double xLo, xHi, yLo, yHi;
    };
    // Locking at zero draws 0 into the range, and below zero that makes it the maximum: -20 to
    // -10.25 becomes -20 to 0. Equalising gives both axes the lower minimum and the higher
    // maximum: min(-20, -24.5) = -24.5 and max(-10.25, -5) = -5. Together they give -24.5 to 0.
    const Case cases[] = {
        {"own ranges", false, false, -20, -10.25, -24.5, -5},
        {"from zero", true, false, -20, 0, -24.5, 0},
        {"equalised", false, true, -24.5, -5, -24.5, -5},
        {"both", true, true, -24.5, 0, -24.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are set in each round, so no case inherits a setting from the one before.
        analysis.SetLockAxesAtZero(c.lock);
        analysis.SetEqualiseAxes(c.equalise);
        analysis.UpdateOutput();
        const TChartModel& chart = Chart(0);
        // Taking 0 as the minimum here would turn the axis round, from 0 to -10.25.
        EXPECT_LT(chart.Bottom().minimum, chart.Bottom().maximum);
        EXPECT_DOUBLE_EQ(chart.Bottom().minimum, c.xLo);
        EXPECT_DOUBLE_EQ(chart.Bottom().maximum, c.xHi);
        EXPECT_DOUBLE_EQ(chart.Left().minimum, c.yLo);
        EXPECT_DOUBLE_EQ(chart.Left().maximum, c.yHi);
    }
    // The menu toggles the same options and ticks them.
    analysis.SetLockAxesAtZero(false);
    // The last case left the option on, so it is cleared first and this trigger has to switch it
    // on.
    Item("Use \"0\" as Axes' Minimum")->trigger();
    EXPECT_TRUE(analysis.GetLockAxesAtZero());
    // The menu is not opened in the test, so its signal is sent by hand before the tick is read.
    emit analysis.OptionsMenu()->aboutToShow();
    EXPECT_TRUE(Item("Use \"0\" as Axes' Minimum")->isChecked());
    EXPECT_DOUBLE_EQ(Chart(0).Left().maximum, 0);
}

// Two reasons for missing pairs are shown in turn: series of different time steps, which give a
// message and no pairs, and the zero filter, which removes some pairs and says so in the header.
TEST_F(ScatterWindowTest, StepsThatDifferOrAFilterSayWhyPairsAreMissing)
{
    AddWeather();
    // Monthly values of the same record's first year.
    std::vector<double> months, values;
    for (int m = 1; m <= 12; ++m) {
        months.push_back(period::EndOfUnit(Record().dates.front() + (m - 1) * 30.5, ptMonth));
        values.push_back(m);
    }
    TTimeSeriesTreeObject* monthly =
        Add(QStringLiteral("Monthly index"), months, values, manager.GetMonthlyDefinition(), 0x808000);
    TScatterPlotObject* mixed = MakePlot(maxT, monthly, 0x0000FF);
    ShowPlots();
    // Whatever time step is shown, a daily and a monthly series never pair.
    analysis.RefreshAnalysis();
    const TChartModel& chart = Chart(0);
    EXPECT_EQ(analysis.ChartMessageOf(chart), QStringLiteral("No scatter available"));
    const QString title = chart.title.join(QString());
    // The title names both time steps, so the reader can see why the message appears.
    EXPECT_TRUE(title.contains(manager.GetDailyDefinition()->GetName())) << title.toStdString();
    EXPECT_TRUE(title.contains(manager.GetMonthlyDefinition()->GetName())) << title.toStdString();
    // The fit line stays in the chart but is emptied, so no line from earlier pairs can remain.
    EXPECT_EQ(chart.series.front()->Count(), 0);
    EXPECT_TRUE(analysis.StatisticsLinesOf(chart).isEmpty());

    // Rain against temperature without the dry days.
    mixed->SetChecked(false);
    // The mixed plot stays in the list unticked, leaving this as the only ticked one. Rain is the
    // Y series, the one the filter looks at.
    TScatterPlotObject* wet = MakePlot(maxT, rain, 0x008000);
    Item("Don't plot points when \"y-value\" = 0")->trigger();
    EXPECT_EQ(analysis.GetDataFilter(), sfNoZeroY);
    EXPECT_TRUE(analysis.GetHeaderLines().contains(QStringLiteral("Data is filtered: points removed when Y-value is 0")));
    ASSERT_TRUE(wet->HasPairs());
    const auto dry = std::count(Record().rain.begin(), Record().rain.end(), 0.0);
    // Without a dry day the count below would hold even with the filter off.
    EXPECT_GT(dry, 0);
    // One pair goes for each dry day: of 365 days with 200 dry, 165 pairs would be left.
    EXPECT_EQ(wet->GetValues()->GetCount(), static_cast<int>(Record().rain.size() - dry));
    for (double v : wet->GetValues()->YValues())
        ASSERT_NE(v, 0);
}

TEST_F(ScatterWindowTest, OneToOneFitDrawsTheDiagonalAndTheLineCanBePale)
{
    AddWeather();
    TScatterPlotObject* plot = MakePlot(minT, maxT, 0x0000FF);
    ShowPlots();
    Item("Linear 1:1 fit")->trigger();
    EXPECT_EQ(analysis.OptionsButton()->text(), QStringLiteral("Linear 1:1 Fit"));
    // A reference to the plot's own line, so the checks after the next trigger see its new colour
    // and width without fetching it again.
    const TChartSeries& line = plot->GetFitLineSeries();
    ASSERT_EQ(line.Count(), 2);
    // An end with equal x and y lies on the diagonal; both ends together fix the whole line, which
    // starts at the smallest X of the pairs.
    EXPECT_DOUBLE_EQ(line.x[0], line.y[0]);
    EXPECT_DOUBLE_EQ(line.x[1], line.y[1]);
    EXPECT_DOUBLE_EQ(line.x[0], plot->GetValues()->GetMinX());
    EXPECT_EQ(line.colour, 0x000000u);
    EXPECT_EQ(line.penWidth, 2);
    Item("Display dark regression line")->trigger();
    EXPECT_EQ(line.colour, 0xC0C0C0u);
    EXPECT_EQ(line.penWidth, 1);
}

TEST_F(ScatterWindowTest, HoverLabelNamesThePairWithinFourPixels)
{
    // Monthly pairs far apart, among them (1.25, 7).
    std::vector<double> months;
    for (int m = 1; m <= 4; ++m)
        months.push_back(period::EndOfUnit(period::DayNumber(1990, m, 1), ptMonth));
    // Values pair by month: (1.25, 7), (3, 2), (5, 9) and (8, 4). The pairs lie far enough apart
    // that only the first is near the mouse positions tried.
    TTimeSeriesTreeObject* x =
        Add(QStringLiteral("X"), months, {1.25, 3, 5, 8}, manager.GetMonthlyDefinition(), 0x0000C0);
    TTimeSeriesTreeObject* y = Add(QStringLiteral("Y"), months, {7, 2, 9, 4}, manager.GetMonthlyDefinition(), 0xC00000);
    MakePlot(x, y, 0x0000FF);
    ShowPlots();
    TChartModel& chart = Chart(0);
    Draw(0);
    // The conversion depends on the plot's rectangle, so it follows the drawing.
    const double px = chart.Bottom().ValueToPixel(1.25, chart.plot);
    const double py = chart.Left().ValueToPixel(7, chart.plot);
    // The whole pixel nearest the offset, on the pair's side of it when it
    // is within reach and on the far side when not.
    auto at = [](double pixel, int offset, bool within) {
        // For a pair at 200.4, offset 4 within reach gives 204.4, rounded down to 204, which is
        // 3.6 away. Offset 5 out of reach gives 205.4, rounded up to 206, which is 5.6 away. A
        // negative offset rounds the other way: -4 gives 196.4 and then 197. Plain rounding could
        // carry a position over the limit.
        const double target = pixel + offset;
        const bool towards = (offset > 0) == within;
        return static_cast<int>(towards ? std::floor(target) : std::ceil(target));
    };
    struct Case
    {
        const char* name;
        int dx, dy;
        bool labelled;
    };
    // Four pixels off both ways is more than four in a straight line, yet it is labelled: the
    // reach is measured on each axis by itself. One axis out of reach is enough to lose the label.
    const Case cases[] = {{"on it", 0, 0, true},      {"4 px off both ways", 4, -4, true},
                          {"5 px right", 5, 0, false}, {"5 px below", 0, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysis.HoverMouseMove(chart, at(px, c.dx, c.labelled), at(py, c.dy, c.labelled));
        if (!c.labelled) {
            // The labelled cases come first, so a label is showing when the mouse moves away and
            // has to be cleared.
            EXPECT_TRUE(analysis.HoverLabels().empty());
            continue;
        }
        ASSERT_EQ(analysis.HoverLabels().size(), 1u);
        // The pair is dated at the end of its month, but a monthly step is named by month and year
        // only.
        EXPECT_EQ(analysis.HoverLabels()[0].date, QStringLiteral("Jan 1990"));
        EXPECT_EQ(analysis.HoverLabels()[0].values, QStringLiteral("1.25 , 7"));
    }
}

TEST_F(ScatterWindowTest, APlotWithoutItsSeriesShowsItsMessageAndNoneShowsHowToMakeOne)
{
    ShowPlots();
    // With no plots there is still one chart. It has no series, and what it shows is painted by
    // the handler that runs after drawing.
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    EXPECT_TRUE(Chart(0).series.empty());
    EXPECT_TRUE(static_cast<bool>(Chart(0).onAfterDraw));

    AddWeather();
    TScatterPlotObject* plot = MakePlot(minT, maxT, 0x0000FF);
    analysis.RefreshAnalysis();
    // Establishes that the plot had pairs, so their loss below comes from the missing series.
    ASSERT_TRUE(plot->HasPairs());
    // The X series goes: the plot lets go of it and says it has nothing.
    const auto at = std::find_if(nodes.begin(), nodes.end(), [this](const auto& n) { return n.get() == minT; });
    // Erasing at end() would be undefined, so the search has to succeed first.
    ASSERT_NE(at, nodes.end());
    // This destroys the series, and minT must not be followed afterwards. The plot has to have
    // dropped its own pointer by the next line, before any refresh.
    nodes.erase(at);
    EXPECT_EQ(plot->GetXSeries(), nullptr);
    analysis.RefreshAnalysis();
    // The plot is still ticked and keeps its chart, now with a message in place of circles.
    ASSERT_EQ(analysis.GetOutputWindow()->GetChartObjectCount(), 1);
    EXPECT_EQ(analysis.ChartMessageOf(Chart(0)), QStringLiteral("No scatter available"));
    // Drawing has to get through with the X series gone.
    Draw(0);
}
