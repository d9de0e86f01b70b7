// The scatter-plot analysis without a window, on the example project's runs:
// each run's rainfall against its runoff, made as a drop makes it, paired at
// the time step shown; which plots it shows and their series; what a chart
// of them shows (ranges, titles, statistics, circles, hover labels); and the
// options it keeps.

#include "ExampleRuns.h"
#include "analyses/AnalysisManager.h"
#include "analyses/ScatterPlotAnalysisObject.h"
#include "analyses/ScatterPlotObject.h"
#include "charts/ChartTestSupport.h"
#include "charts/ChartModel.h"
#include "core/Formats.h"
#include "core/Tools.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QDate>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <map>

using namespace qy;

namespace {

// The pairs of two series at their current step, found here afresh: the X
// dates in order, each with the Y value of the same day, month or year, both
// present and let through by the filter.
struct TExpectedPairs
{
    // The three lists run in parallel: index k in each belongs to the same pair. The date kept is
    // the X series' own, even where the Y value was matched from another day of the same month or
    // year.
    std::vector<double> x, y, dates;
};
// Reads the lists the two series hold at the moment, so both must already be at `periodType`; the
// argument only decides how dates are matched and does not switch the series. The test therefore
// calls this after CollectPlots.
TExpectedPairs ExpectedPairs(TTimeSeriesTreeObject* xs, TTimeSeriesTreeObject* ys, int periodType, int filter)
{
    // Folds a date into one integer that is equal for dates of the same period. 15 March 2001
    // gives 20010000 for step 6 (year), 20010300 for step 5 (month) and 20010315 otherwise, so a
    // month's two values match even if they are stamped on different days.
    auto key = [periodType](double date) {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return periodType == 6 ? y * 10000 : periodType == 5 ? y * 10000 + m * 100 : y * 10000 + m * 100 + d;
    };
    const TValueListPtr yd = ys->GetDates()->GetCurrentValueListPtr();
    const TValueListPtr yv = ys->GetValues()->GetCurrentValueListPtr();
    std::map<int, double> byPeriod;
    // The shorter of the two counts bounds the loop, so a date without a value is never read. If
    // two Y entries fall in one period, the later one replaces the earlier.
    for (int k = 0; k < std::min(yd->Count(), yv->Count()); ++k)
        byPeriod[key(yd->Value(k))] = yv->Value(k);
    const TValueListPtr xd = xs->GetDates()->GetCurrentValueListPtr();
    const TValueListPtr xv = xs->GetValues()->GetCurrentValueListPtr();
    TExpectedPairs pairs;
    // Walking X rather than the map keeps the pairs in X's order, which the test then compares
    // index by index.
    for (int k = 0; k < std::min(xd->Count(), xv->Count()); ++k) {
        const auto at = byPeriod.find(key(xd->Value(k)));
        if (at == byPeriod.end())
            continue;
        const double x = xv->Value(k), y = at->second;
        // Missing values are dropped under every filter. Each zero filter looks at its own axis
        // only: with sfNoZeroX the pair (0, 4) goes but (4, 0) stays.
        if (x == kMissing || y == kMissing || (filter == sfNoZeroX && x == 0) || (filter == sfNoZeroY && y == 0))
            continue;
        pairs.x.push_back(x);
        pairs.y.push_back(y);
        pairs.dates.push_back(xd->Value(k));
    }
    return pairs;
}

// The least-squares slope of the pairs.
double Slope(const TExpectedPairs& p)
{
    const double n = static_cast<double>(p.x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        sx += p.x[i];
        sy += p.y[i];
        sxx += p.x[i] * p.x[i];
        sxy += p.x[i] * p.y[i];
    }
    // For (0, 1), (1, 3), (2, 5) the sums are n = 3, sx = 3, sy = 9, sxx = 5, sxy = 13, giving (39
    // - 27) / (15 - 9) = 2. The divisor is zero when every x is the same, so the pairs need at
    // least two different x values.
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// GoogleTest builds a new fixture for each test, so plots, ticks and options set in one test do
// not reach the next. The base class supplies `runs`, whose rainfall and runoff lists match by
// index.
class ScatterAnalysisObjectTest : public qy::testing::ExampleRunsTest
{
protected:
    ScatterAnalysisObjectTest() : manager(QStringLiteral("AnalysisManager"), QString()) {}

    // Each run's rainfall dropped on its runoff, as the outputs tree does it.
    const TScatterPlotList& RainfallAgainstRunoff()
    {
        // EXPECT rather than ASSERT, because ASSERT macros return void and this function returns a
        // reference. Callers must therefore check the list's size themselves before indexing it.
        for (std::size_t i = 0; i < runs->rainfall.size(); ++i)
            EXPECT_NE(manager.AddScatterPlot(runs->rainfall[i], runs->runoff[i]), nullptr);
        manager.RebuildSeriesLists();
        EXPECT_EQ(manager.GetActiveScatterPlots().size(), runs->rainfall.size());
        return manager.GetActiveScatterPlots();
    }
    // The object with every plot of `plots` collected at `periodType` and
    // recalculated.
    void Show(const TScatterPlotList& plots, int periodType)
    {
        // Recalculate takes neither plots nor step, so it works on what CollectPlots left in the
        // object and has to follow it. Options that affect the pairs, such as the data filter, are
        // set before this is called.
        object.CollectPlots(&plots, runs->Step(periodType), true);
        object.Recalculate();
        object.ShowTicked(&plots);
    }

    // Members are destroyed in reverse order, so the analysis object goes before the manager that
    // made the plots it was shown.
    TAnalysisManager manager;
    TScatterPlotAnalysisObject object;
};

} // namespace

// Compares the object's pairing with the independent one of ExpectedPairs, for several steps and
// filters in turn. The same object and plots serve all cases, so each pass also shows that nothing
// of the previous step or filter remains.
TEST_F(ScatterAnalysisObjectTest, EachRunsRainfallPairsWithItsRunoffAtTheStepShown)
{
    const TScatterPlotList& plots = RainfallAgainstRunoff();
    ASSERT_EQ(plots.size(), 8u);
    struct Case
    {
        // Step 3 pairs by day, 5 by month and 6 by year, as the key in ExpectedPairs has it. The
        // one value drives both the object and the expected pairs.
        int periodType;
        int filter;
    } cases[] = {{3, sfAllPairs}, {3, sfNoZeroX}, {5, sfAllPairs}, {6, sfNoZeroY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.periodType << ", filter " << c.filter);
        object.SetDataFilter(c.filter);
        object.CollectPlots(&plots, runs->Step(c.periodType), true);
        object.Recalculate();
        ASSERT_EQ(object.GetShownPlots(), plots);
        // Every run's two series, each once, in the order of the plots.
        TSeriesList series;
        // The expected order alternates: rainfall 0, runoff 0, rainfall 1, runoff 1 and so on.
        for (std::size_t i = 0; i < plots.size(); ++i)
            series.insert(series.end(), {runs->rainfall[i], runs->runoff[i]});
        EXPECT_EQ(object.PlotSeries(), series);
        for (std::size_t i = 0; i < plots.size(); ++i) {
            SCOPED_TRACE(i);
            const TScatterPlotObject& plot = *plots[i];
            // Confirms that collecting switched the series itself to the step; the ExpectedPairs
            // call below relies on it.
            EXPECT_EQ(runs->rainfall[i]->GetDefinition(), runs->Step(c.periodType));
            const TExpectedPairs expected = ExpectedPairs(runs->rainfall[i], runs->runoff[i], c.periodType, c.filter);
            // More than two pairs, since a line through only two would fit them exactly and say
            // little about the fit. It also keeps the min_element and max_element calls below from
            // dereferencing the end of an empty list.
            ASSERT_GT(expected.x.size(), 2u);
            ASSERT_TRUE(plot.HasPairs());
            const TScatterValues& values = *plot.GetValues();
            ASSERT_EQ(values.GetCount(), static_cast<int>(expected.x.size()));
            for (int k = 0; k < values.GetCount(); ++k) {
                // Exact comparison is right here: both sides are stored values that went through
                // no arithmetic. ASSERT stops at the first pair out of step instead of reporting
                // every later one.
                ASSERT_EQ(values.GetX(k), expected.x[static_cast<std::size_t>(k)]) << k;
                ASSERT_EQ(values.GetY(k), expected.y[static_cast<std::size_t>(k)]) << k;
                ASSERT_EQ(values.GetDate(k), expected.dates[static_cast<std::size_t>(k)]) << k;
            }
            EXPECT_EQ(values.GetMinX(), *std::min_element(expected.x.begin(), expected.x.end()));
            EXPECT_EQ(values.GetMaxY(), *std::max_element(expected.y.begin(), expected.y.end()));
            EXPECT_EQ(plot.GetTimeStep(), c.periodType);
            // The tolerance grows with the slope: 1.2e-9 for a slope of 0.2, about 1e-6 for 1000.
            // The added 1 keeps it from vanishing when the slope is near zero.
            EXPECT_NEAR(plot.GetFit().slope, Slope(expected), 1e-9 * (1 + std::abs(Slope(expected))));
            EXPECT_EQ(plot.GetTitle(), runs->Step(c.periodType)->GetName() + QLatin1Char(' ') + plot.GetXName() +
                                           QStringLiteral(" vs ") + plot.GetYName());
            // Two end points are enough for a straight line, and the first stands at the smallest
            // X.
            ASSERT_EQ(plot.GetFitLineSeries().Count(), 2);
            EXPECT_DOUBLE_EQ(plot.GetFitLineSeries().x[0], values.GetMinX());
        }
    }
    // The daily rainfall has dry days, which the X filter leaves out.
    object.SetDataFilter(sfAllPairs);
    Show(plots, 3);
    // The count is copied out because the next Show makes the pairs again under the other filter.
    const int all = plots[0]->GetValues()->GetCount();
    object.SetDataFilter(sfNoZeroX);
    Show(plots, 3);
    EXPECT_LT(plots[0]->GetValues()->GetCount(), all);
    EXPECT_EQ(object.HeaderLines().size(), 2);
}

TEST_F(ScatterAnalysisObjectTest, OnlyTickedPlotsWithBothSeriesAreShownAndTheirSeriesListedOnce)
{
    TScatterPlotObject* a = manager.AddScatterPlot(runs->rainfall[0], runs->runoff[0]);
    // Shares its rainfall with the first plot, so a list that did not remove repeats would name
    // that series twice.
    TScatterPlotObject* b = manager.AddScatterPlot(runs->rainfall[0], runs->runoff[1]);
    TScatterPlotObject* c = manager.AddScatterPlot(runs->rainfall[2], runs->runoff[2]);
    ASSERT_TRUE(a && b && c);
    c->SetChecked(false);
    // The null entry checks that a gap in the list is passed over without disturbing the order of
    // the rest.
    const TScatterPlotList plots{a, nullptr, b, c};
    object.CollectPlots(&plots, runs->Step(5), true);
    EXPECT_EQ(object.GetShownPlots(), (std::vector<TScatterPlotObject*>{a, b}));
    // Two shown plots have four series between them; the shared rainfall counts once, at its first
    // place, which leaves three.
    EXPECT_EQ(object.PlotSeries(), (TSeriesList{runs->rainfall[0], runs->runoff[0], runs->runoff[1]}));
    // The unticked plot's series are not readied, nor its copies taken.
    EXPECT_TRUE(c->GetXCopy().values.empty());
    // Recalculate has not been called in this test, so the copies come from CollectPlots alone.
    EXPECT_FALSE(a->GetXCopy().values.empty());
    // The charts show what is ticked now.
    b->SetChecked(false);
    // The ticks are read again here without a new CollectPlots, so a changed tick needs no second
    // collection.
    object.ShowTicked(&plots);
    EXPECT_EQ(object.GetShownPlots(), (std::vector<TScatterPlotObject*>{a}));
    // The pale line goes to every plot of the list, shown or not.
    object.SetUseDarkLines(false, &plots);
    for (TScatterPlotObject* p : {a, b, c}) {
        EXPECT_EQ(p->GetFitLineSeries().colour, 0xC0C0C0u);
        EXPECT_EQ(p->GetFitLineSeries().penWidth, 1);
    }
    // A null list clears what was collected before, and the step may then be null too.
    object.CollectPlots(nullptr, nullptr, true);
    EXPECT_TRUE(object.GetShownPlots().empty());
    EXPECT_TRUE(object.PlotSeries().empty());
}

TEST_F(ScatterAnalysisObjectTest, AChartOfTheRunsPlotsHasTheirRangesTitlesStatisticsCirclesAndLabels)
{
    const TScatterPlotList& plots = RainfallAgainstRunoff();
    ASSERT_EQ(plots.size(), 8u);
    object.SetStatisticsShown({true, true, true, true, true});
    Show(plots, 5);
    // These are references into the plots, not copies, and are used to the end of the test. Only
    // options and axis ranges change from here on; nothing is collected or recalculated again.
    const TScatterValues& first = *plots[0]->GetValues();
    const TScatterValues& second = *plots[1]->GetValues();

    // One plot's chart.
    TChartModel chart;
    // A chart is tied to its plot through the plot's own fit line: the object recognises the
    // series on the chart. The same chart with a foreign series is tried further down.
    chart.AddSeries(&plots[0]->GetFitLineSeries());
    // Left, top, right, bottom: a plot area 800 pixels wide and 500 high.
    chart.plot = {60, 40, 860, 540};
    // What each axis should span under the two options. Equalised axes share the wider span: X of
    // 5 to 300 with Y of 0 to 80 gives 0 to 300 on both.
    struct Case
    {
        const char* name;
        bool lock, equalise;
        double xLo, xHi, yLo, yHi;
    } cases[] = {
        {"own ranges", false, false, first.GetMinX(), first.GetMaxX(), first.GetMinY(), first.GetMaxY()},
        {"from zero", true, false, 0, first.GetMaxX(), 0, first.GetMaxY()},
        {"equalised", false, true, std::min(first.GetMinX(), first.GetMinY()),
         std::max(first.GetMaxX(), first.GetMaxY()), std::min(first.GetMinX(), first.GetMinY()),
         std::max(first.GetMaxX(), first.GetMaxY())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object.SetLockAxesAtZero(c.lock);
        object.SetEqualiseAxes(c.equalise);
        double hi = 0, lo = 0;
        // The high end is passed before the low one, and both are changed by the call.
        object.AxisRange(chart, chart.Bottom(), hi, lo);
        EXPECT_DOUBLE_EQ(lo, c.xLo);
        EXPECT_DOUBLE_EQ(hi, c.xHi);
        object.AxisRange(chart, chart.Left(), hi, lo);
        EXPECT_DOUBLE_EQ(lo, c.yLo);
        EXPECT_DOUBLE_EQ(hi, c.yHi);
    }
    // The options stay with the object, and the overlaid chart below expects the plots' own
    // ranges, so both are switched off again.
    object.SetLockAxesAtZero(false);
    object.SetEqualiseAxes(false);
    EXPECT_EQ(object.AxisTitle(chart, chart.Bottom()), plots[0]->GetXName());
    EXPECT_EQ(object.AxisTitle(chart, chart.Left()), plots[0]->GetYName());
    EXPECT_EQ(object.ChartTitle(chart), plots[0]->GetTitle());
    EXPECT_TRUE(object.ChartMessage(chart).isEmpty());
    const QStringList lines = object.StatisticsLines(chart);
    // One line for each of the five statistics switched on above.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Y = ")));
    EXPECT_EQ(lines[2], first.GetRSquaredText());
    const TStatisticsBox box = object.StatisticsBox(chart, 11, qy::test::FixedMeasure());
    ASSERT_TRUE(box.drawn);
    EXPECT_LE(box.box.right, chart.plot.right);
    EXPECT_GE(box.box.left, chart.plot.left);

    // The circles: every pair inside the axes, then only those whose X lies
    // in the lower half of the range.
    chart.Bottom().SetRange(first.GetMinX(), first.GetMaxX());
    chart.Left().SetRange(first.GetMinY(), first.GetMaxY());
    std::vector<TScatterPoints> points = object.PointsInView(chart);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].plot, plots[0]);
    EXPECT_EQ(points[0].pen, plots[0]->GetColour());
    EXPECT_EQ(points[0].fill, LightenColor(plots[0]->GetColour(), 0.6));
    // The axes end exactly at the smallest and largest values, so this count also shows that a
    // pair lying on the edge is in view. With none left out, circle k belongs to pair k in the
    // loop below.
    ASSERT_EQ(static_cast<int>(points[0].centres.size()), first.GetCount());
    for (int k = 0; k < first.GetCount(); ++k) {
        const QPointF& centre = points[0].centres[static_cast<std::size_t>(k)];
        ASSERT_DOUBLE_EQ(centre.x(), chart.Bottom().ValueToPixel(first.GetX(k), chart.plot));
        ASSERT_DOUBLE_EQ(centre.y(), chart.Left().ValueToPixel(first.GetY(k), chart.plot));
    }
    const double middle = (first.GetMinX() + first.GetMaxX()) / 2;
    chart.Bottom().SetRange(first.GetMinX(), middle);
    // A pair exactly at the middle counts, matching the inclusive axis end: for a range of 10 to
    // 210 the limit is 110, and x = 110 is still in.
    const auto lower = std::count_if(first.XValues().begin(), first.XValues().end(),
                                     [middle](double x) { return x <= middle; });
    EXPECT_EQ(static_cast<long>(object.PointsInView(chart)[0].centres.size()), lower);
    // Makes sure the narrowed axis really dropped something; otherwise the check above could pass
    // without any clipping.
    EXPECT_LT(lower, first.GetCount());

    // The label on the wettest month: its month and its two values.
    const auto wettest = std::max_element(first.XValues().begin(), first.XValues().end()) - first.XValues().begin();
    const int k = static_cast<int>(wettest);
    // The wettest month lies above the middle, so the full range has to be restored before its
    // pixel is worked out.
    chart.Bottom().SetRange(first.GetMinX(), first.GetMaxX());
    // The pointer has whole pixels, so the circle's centre is rounded to the nearest: 530.6
    // becomes 531. The label is then expected at that same rounded place.
    const int mx = static_cast<int>(std::lround(chart.Bottom().ValueToPixel(first.GetX(k), chart.plot)));
    const int my = static_cast<int>(std::lround(chart.Left().ValueToPixel(first.GetY(k), chart.plot)));
    const std::vector<TScatterHoverLabel> labels = object.LabelsAt(chart, mx, my);
    int year = 0, month = 0, day = 0;
    DecodeDate(first.GetDate(k), year, month, day);
    // The day is set to 1 because the text shows only month and year. The C locale keeps the month
    // names English whatever the machine's language.
    const QString monthText = QLocale::c().toString(QDate(year, month, 1), QStringLiteral("MMM yyyy"));
    // Other circles may lie under the same pixel, so the label is searched for rather than taken
    // as the first.
    const auto named = std::find_if(labels.begin(), labels.end(), [&](const TScatterHoverLabel& l) {
        return l.x == mx && l.y == my && l.date == monthText;
    });
    ASSERT_NE(named, labels.end()) << monthText.toStdString();
    EXPECT_EQ(named->values, ScatterHoverValues(first.GetX(k), first.GetY(k)));
    // This is pixel (10, -10), well outside the plot area.
    EXPECT_TRUE(object.LabelsAt(chart, chart.plot.left - 50, chart.plot.top - 50).empty());

    // Two plots overlaid: the range holds both, each plot has its block of
    // lines in its colour, and no statistic shown leaves no line.
    TChartModel overlaid;
    overlaid.AddSeries(&plots[0]->GetFitLineSeries());
    overlaid.AddSeries(&plots[1]->GetFitLineSeries());
    double hi = 0, lo = 0;
    object.AxisRange(overlaid, overlaid.Bottom(), hi, lo);
    EXPECT_DOUBLE_EQ(hi, std::max(first.GetMaxX(), second.GetMaxX()));
    EXPECT_DOUBLE_EQ(lo, std::min(first.GetMinX(), second.GetMinX()));
    const std::vector<TScatterStatisticsBlock> blocks = object.StatisticsBlocks(overlaid);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].colour, plots[0]->GetColour());
    EXPECT_EQ(blocks[1].colour, plots[1]->GetColour());
    EXPECT_NE(blocks[0].colour, blocks[1].colour);
    EXPECT_EQ(blocks[1].lines.size(), 5);
    // The same lines as the blocks, run together: two plots of five lines each.
    EXPECT_EQ(object.StatisticsLines(overlaid).size(), 10);
    object.SetStatisticsShown({false, false, false, false, false});
    EXPECT_TRUE(object.StatisticsLines(overlaid).isEmpty());
    EXPECT_FALSE(object.StatisticsBox(overlaid, 11, qy::test::FixedMeasure()).drawn);

    // A series that is no shown plot's line: its chart says so.
    TChartSeries stranger;
    TChartModel other;
    other.AddSeries(&stranger);
    EXPECT_EQ(object.ChartMessage(other), QStringLiteral("No scatter available"));
    EXPECT_EQ(object.ChartTitle(other), QStringLiteral("Error!"));
    EXPECT_EQ(object.AxisTitle(other, other.Bottom()), QStringLiteral("Error!"));
    EXPECT_TRUE(object.PointsInView(other).empty());
    // A chart without series keeps the range it is given.
    TChartModel empty;
    // Values no default would suggest, so an untouched range can be told from one that was reset.
    hi = 7, lo = 3;
    object.AxisRange(empty, empty.Bottom(), hi, lo);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(lo, 3);
    // Unlike a chart with an unknown series, an empty one is no error and gets no message.
    EXPECT_TRUE(object.ChartMessage(empty).isEmpty());
}

TEST_F(ScatterAnalysisObjectTest, KeepsItsOptionsUnderItsName)
{
    QTemporaryDir dir;
    // Declared after the directory and so destroyed first: QSettings writes its pending changes on
    // destruction, while the folder still exists.
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    // The fit type and line shade set here differ from a new object's, as the unnamed one at the
    // end shows, so a read that did nothing would be noticed.
    object.SetRegressionType(fkLinearOneToOne);
    object.SetDataFilter(sfNoZeroY);
    object.SetEqualiseAxes(true);
    object.SetStatisticsShown({true, false, true, false, true});
    // Without a list of plots the option is still kept; there is just no line to recolour.
    object.SetUseDarkLines(false, nullptr);
    object.WriteSettings(settings, QStringLiteral("Vellora_ScatterPlot"));
    // Writing without a name must leave no group behind, so the check below finds only the named
    // one.
    object.WriteSettings(settings, QString());
    EXPECT_EQ(settings.childGroups(), QStringList{QStringLiteral("Vellora_ScatterPlot")});

    TScatterPlotAnalysisObject read;
    read.ReadSettings(settings, QStringLiteral("Vellora_ScatterPlot"));
    EXPECT_EQ(read.StoredSettings(), object.StoredSettings());
    EXPECT_EQ(read.GetRegressionType(), fkLinearOneToOne);
    EXPECT_FALSE(read.GetUseDarkLines());
    // One statistic that was on and one that was off, so flags all read back alike would fail one
    // of the two checks.
    EXPECT_TRUE(read.GetStatisticsShown().sse);
    EXPECT_FALSE(read.GetStatisticsShown().r);
    // Nothing is read without a name.
    TScatterPlotAnalysisObject unnamed;
    // The settings do hold a stored group at this point, so the defaults below come from the
    // absent name and not from an empty file.
    unnamed.ReadSettings(settings, QString());
    EXPECT_EQ(unnamed.GetRegressionType(), fkLinearBest);
    EXPECT_TRUE(unnamed.GetUseDarkLines());
    EXPECT_EQ(TScatterPlotAnalysisObject::FitCaption(fkLinearOneToOne), QStringLiteral("Linear 1:1 Fit"));
}
