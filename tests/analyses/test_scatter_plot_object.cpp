// The scatter-plot node: two series paired by date at the step both share,
// the zero filters, the fit and its statistics, copies kept in copy mode,
// deleted series let go, and the plots the analysis manager makes when a
// series is dropped on another.

#include "analyses/AnalysisManager.h"
#include "analyses/ScatterPlotObject.h"
#include "data/DataDefinition.h"
#include "data/PeriodMath.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/OutputsTreeRules.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace qy;

namespace {

// Every date built here carries the same fraction of a day, so subtracting two of them counts
// whole days.
double EndOfDay(int y, int m, int d)
{
    return period::DayNumber(y, m, d) + 86399999.0 / 86400000.0;
}

// Builds series and plots without a project or window. The helpers hand out owning pointers, while
// a plot refers to its series by raw pointer. Tests declare the series before the plot, so the
// plot is destroyed first unless a test resets a series on purpose.
class ScatterPlotTest : public ::testing::Test
{
protected:
    ScatterPlotTest() : definitions(dir.path()) {}

    // A series of its own dates and values in the given time step.
    std::unique_ptr<TTimeSeriesTreeObject> Make(const QString& name, const std::vector<double>& dates,
                                                const std::vector<double>& values, TDataDefinition* step)
    {
        auto node = std::make_unique<TTimeSeriesTreeObject>(nullptr, name);
        // The date array has to be in place before the loop, which writes through GetDates().
        node->SetDateArray(SmartPointer<TDateArrayObject>(new TDateArrayObject(nullptr, QStringLiteral("Date"))));
        node->SetSize(static_cast<int>(values.size()));
        // The loop runs over the values, so `dates` must hold at least as many entries.
        for (size_t i = 0; i < values.size(); ++i) {
            node->GetDates()->SetDefaultValue(static_cast<int>(i), dates[i]);
            node->GetValues()->SetDefaultValue(static_cast<int>(i), values[i]);
        }
        // The storage definition is where the plot gets the time step of a series: two daily
        // series report ptDay, and a daily one against a monthly one does not pair.
        node->SetStorageDefinition(step);
        return node;
    }
    // Daily values from a first day on.
    std::unique_ptr<TTimeSeriesTreeObject> Daily(const QString& name, double first, const std::vector<double>& values)
    {
        std::vector<double> dates;
        for (size_t i = 0; i < values.size(); ++i)
            dates.push_back(first + static_cast<double>(i));
        return Make(name, dates, values, definitions.GetDailyDefinition());
    }
    // A constant series, for tests in which only the dates and the step matter.
    std::unique_ptr<TTimeSeriesTreeObject> Daily(const QString& name, double first, int days, double value)
    {
        return Daily(name, first, std::vector<double>(static_cast<size_t>(days), value));
    }

    static std::unique_ptr<TScatterPlotObject> Plot(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y,
                                                    bool copyMode = false)
    {
        auto plot = std::make_unique<TScatterPlotObject>(nullptr, QStringLiteral("vs ") + x->GetName());
        // The mode is set before the series, so both setters already run in the mode asked for.
        // Nothing is calculated here: GetValues() stays null until the test calls
        // UpdateScatterValues, and in copy mode CopyFromSources has to come before that.
        plot->SetCopyMode(copyMode);
        plot->SetXSeries(x);
        plot->SetYSeries(y);
        return plot;
    }

    // Must stay declared before `definitions`, whose constructor takes the path of this directory.
    // Members are built in declaration order and destroyed in reverse, so the directory also
    // outlives the manager.
    QTemporaryDir dir;
    TDataDefinitionManager definitions;
};

} // namespace

TEST_F(ScatterPlotTest, PairsOnlyTheDaysBothSeriesHold)
{
    // X: 2000 and 2001; Y: from July 2000 to June 2002.
    const double x0 = EndOfDay(2000, 1, 1), y0 = EndOfDay(2000, 7, 1);
    const int xDays = static_cast<int>(EndOfDay(2001, 12, 31) - x0) + 1;
    const int yDays = static_cast<int>(EndOfDay(2002, 6, 30) - y0) + 1;
    std::vector<double> xv, yv;
    for (int i = 0; i < xDays; ++i)
        xv.push_back(i % 7);
    // The two cycles have different lengths, 7 and 5, so a pairing that slipped by some days would
    // generally give other values. X includes zeros, and the full count below shows that a new
    // plot keeps them.
    for (int i = 0; i < yDays; ++i)
        yv.push_back(i % 5 + 1);
    auto x = Daily(QStringLiteral("Rain"), x0, xv);
    auto y = Daily(QStringLiteral("Runoff"), y0, yv);
    auto plot = Plot(x.get(), y.get());
    plot->UpdateScatterValues();
    const TScatterValues* v = plot->GetValues();
    ASSERT_NE(v, nullptr);
    const int expected = static_cast<int>(EndOfDay(2001, 12, 31) - y0) + 1; // 1 Jul 2000 .. 31 Dec 2001
    EXPECT_EQ(v->GetCount(), expected);
    EXPECT_EQ(v->GetDateCount(), expected);
    EXPECT_DOUBLE_EQ(v->GetDate(0), y0);
    EXPECT_DOUBLE_EQ(v->GetDate(expected - 1), EndOfDay(2001, 12, 31));
    // 182 days separate the two starts, so the first pair joins X entry 182, which is 182 % 7 = 0,
    // with Y entry 0, which is 1.
    const int offset = static_cast<int>(y0 - x0);
    EXPECT_DOUBLE_EQ(v->GetX(0), xv[static_cast<size_t>(offset)]);
    EXPECT_DOUBLE_EQ(v->GetY(0), yv[0]);
    EXPECT_EQ(plot->GetTimeStep(), ptDay);
    EXPECT_EQ(plot->GetXName(), QStringLiteral("Rain"));
    EXPECT_EQ(plot->GetYName(), QStringLiteral("Runoff"));
    EXPECT_EQ(plot->GetTitle(), definitions.GetDailyDefinition()->GetName() + QStringLiteral(" Rain vs Runoff"));
    // The fit line spans the X extents.
    ASSERT_EQ(plot->GetFitLineSeries().Count(), 2);
    // The X values cycle through 0 to 6, and the line needs only its two end points.
    EXPECT_DOUBLE_EQ(plot->GetFitLineSeries().x[0], 0);
    EXPECT_DOUBLE_EQ(plot->GetFitLineSeries().x[1], 6);
}

TEST_F(ScatterPlotTest, DailyAgainstMonthlyIsUndefinedAndNamesBothSteps)
{
    auto x = Daily(QStringLiteral("Rain"), EndOfDay(2000, 1, 1), 366, 2.0);
    std::vector<double> months, values;
    for (int m = 1; m <= 12; ++m) {
        // Month ends are also days of the daily series, so comparing bare dates could find
        // partners. The differing steps alone have to prevent that.
        months.push_back(period::EndOfUnit(EndOfDay(2000, m, 1), ptMonth));
        values.push_back(m);
    }
    auto y = Make(QStringLiteral("Drainage"), months, values, definitions.GetMonthlyDefinition());
    auto plot = Plot(x.get(), y.get());
    plot->UpdateScatterValues();
    ASSERT_NE(plot->GetValues(), nullptr);
    // A pairing that fails still leaves a values object, emptied and with its texts set to
    // undefined. That differs from the null of a plot that has not been calculated.
    EXPECT_FALSE(plot->HasPairs());
    EXPECT_EQ(plot->GetValues()->GetEquationText(), QStringLiteral("Undefined"));
    EXPECT_EQ(plot->GetFitLineSeries().Count(), 0);
    const QString daily = definitions.GetDailyDefinition()->GetName();
    const QString monthly = definitions.GetMonthlyDefinition()->GetName();
    EXPECT_EQ(plot->GetTitle(), QStringLiteral("Rain(%1) vs Drainage(%2)").arg(daily, monthly));
}

TEST_F(ScatterPlotTest, KnownPairsGiveHandComputedStatistics)
{
    // (1,2) (2,3) (3,5) (4,4): slope 0.8, intercept 1.5, SSE 1.8, SStot 5,
    // r = 16 / 20, r^2 = 1 - 1.8 / 5, rmse = sqrt(1.8 / 4).
    const double d0 = EndOfDay(2001, 3, 1);
    // The means are 2.5 and 3.5, and the products of the deviations sum to 4 against 5 for X
    // squared, which gives the slope 0.8. The residuals -0.3, -0.1, 1.1 and -0.7 square and add up
    // to 1.8.
    auto x = Daily(QStringLiteral("X"), d0, std::vector<double>{1, 2, 3, 4});
    auto y = Daily(QStringLiteral("Y"), d0, std::vector<double>{2, 3, 5, 4});
    auto plot = Plot(x.get(), y.get());
    plot->SetRegressionType(fkLinearBest);
    plot->UpdateScatterValues();
    const TScatterValues& v = *plot->GetValues();
    const TScatterFit& fit = plot->GetFit();
    EXPECT_NEAR(fit.slope, 0.8, 1e-12);
    EXPECT_NEAR(fit.intercept, 1.5, 1e-12);
    EXPECT_NEAR(fit.r, 0.8, 1e-12);
    EXPECT_NEAR(fit.r2, 0.64, 1e-12);
    EXPECT_NEAR(v.GetSSE(), 1.8, 1e-12);
    EXPECT_EQ(v.GetRText(), QStringLiteral("r =  0.80"));
    EXPECT_EQ(v.GetRSquaredText(), QStringLiteral("r^2 =  0.64"));
    // Only the start is compared, because the full figure is 0.6708 and the text may carry more
    // digits. The mean divides by the 4 pairs, not by the degrees of freedom.
    EXPECT_TRUE(v.GetRMSEText().startsWith(QStringLiteral("rmse =  0.67"))) << v.GetRMSEText().toStdString();
    EXPECT_EQ(v.GetEquationText(), QStringLiteral("Y = 0.8X  + 1.5"));
    // This reference is used again after the second calculation, so the plot has to refill its
    // line series in place and not replace the object.
    const TChartSeries& line = plot->GetFitLineSeries();
    ASSERT_EQ(line.Count(), 2);
    EXPECT_NEAR(line.y[0], 0.8 * 1 + 1.5, 1e-12);
    EXPECT_NEAR(line.y[1], 0.8 * 4 + 1.5, 1e-12);

    // The 1:1 fit: the line is the diagonal over the X extents.
    plot->SetRegressionType(fkLinearOneToOne);
    plot->UpdateScatterValues();
    ASSERT_EQ(line.Count(), 2);
    EXPECT_DOUBLE_EQ(line.x[0], 1);
    EXPECT_DOUBLE_EQ(line.y[0], 1);
    EXPECT_DOUBLE_EQ(line.x[1], 4);
    EXPECT_DOUBLE_EQ(line.y[1], 4);
    // The values are fetched from the plot again, since `v` was taken before the recalculation. A
    // fixed diagonal has no correlation of its own, so the text says N.A.
    EXPECT_EQ(plot->GetValues()->GetRText(), QStringLiteral("r = N.A."));
    EXPECT_EQ(plot->GetValues()->GetEquationText(), QStringLiteral("Y = 1X  + 0"));
}

TEST_F(ScatterPlotTest, ZeroFiltersDropTheirPairs)
{
    const double d0 = EndOfDay(2001, 3, 1);
    auto x = Daily(QStringLiteral("X"), d0, std::vector<double>{0, 1, 2, 3, 0, 5});
    auto y = Daily(QStringLiteral("Y"), d0, std::vector<double>{4, 0, 6, 0, 8, 9});
    struct Case
    {
        const char* name;
        int filter;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"all pairs", sfAllPairs, {0, 1, 2, 3, 0, 5}},
        {"no X = 0", sfNoZeroX, {1, 2, 3, 5}},
        {"no Y = 0", sfNoZeroY, {0, 2, 0, 5}},
    };
    // One plot serves all the cases, so each calculation must start from the whole series again:
    // the pairs with X = 0 dropped in the second case are back in the third.
    auto plot = Plot(x.get(), y.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plot->SetDataFilter(c.filter);
        plot->UpdateScatterValues();
        EXPECT_EQ(plot->GetValues()->XValues(), c.xs);
        for (double yv : plot->GetValues()->YValues())
            if (c.filter == sfNoZeroY) {
                EXPECT_NE(yv, 0);
            }
    }
}

TEST_F(ScatterPlotTest, FitsThatAreNotFiniteOrTooFewPairsDrawNoLine)
{
    const double d0 = EndOfDay(2001, 3, 1);
    struct Case
    {
        const char* name;
        std::vector<double> xs, ys;
    };
    // With every X equal to 2, the divisor of the slope is 3 * 12 - 6 * 6 = 0. Squaring 1e200
    // exceeds the range of a double and gives infinity, so the sums are no longer finite.
    const Case cases[] = {
        {"one pair", {3}, {4}},
        {"every X equal", {2, 2, 2}, {1, 5, 9}},
        {"overflowing sums", {1e200, 2e200, 3e200}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto x = Daily(QStringLiteral("X"), d0, c.xs);
        auto y = Daily(QStringLiteral("Y"), d0, c.ys);
        auto plot = Plot(x.get(), y.get());
        plot->UpdateScatterValues();
        ASSERT_NE(plot->GetValues(), nullptr);
        EXPECT_FALSE(plot->HasPairs());
        EXPECT_EQ(plot->GetFitLineSeries().Count(), 0);
        EXPECT_EQ(plot->GetValues()->GetEquationText(), QStringLiteral("Undefined"));
    }
}

TEST_F(ScatterPlotTest, CopyModePairsTheCopiesTakenLast)
{
    const double d0 = EndOfDay(2001, 3, 1);
    auto x = Daily(QStringLiteral("X"), d0, std::vector<double>{1, 2, 3});
    auto y = Daily(QStringLiteral("Y"), d0, std::vector<double>{2, 4, 6});
    auto plot = Plot(x.get(), y.get(), true);
    EXPECT_EQ(plot->GetSourceXSeries(), x.get());
    // No copy yet: nothing to pair, nothing changes.
    plot->UpdateScatterValues();
    // Null, not an empty object: without copies the calculation does not even start.
    EXPECT_EQ(plot->GetValues(), nullptr);
    plot->CopyFromSources();
    plot->UpdateScatterValues();
    EXPECT_NEAR(plot->GetFit().slope, 2, 1e-12);
    // A change of the source reaches the plot only with the next copy.
    y->GetValues()->SetDefaultValue(2, 9);
    // The value was written directly into the array, so the cached lists are dropped to let the
    // next copy see the 9.
    y->InvalidateValueLists();
    plot->UpdateScatterValues();
    EXPECT_NEAR(plot->GetFit().slope, 2, 1e-12);
    plot->CopyFromSources();
    plot->UpdateScatterValues();
    // The copy now holds (1, 2), (2, 4) and (3, 9). The deviation products sum to 7 and the
    // squared X deviations to 2, hence 3.5.
    EXPECT_NEAR(plot->GetFit().slope, 3.5, 1e-12);
    // Setting a series releases the values until the next recalculation.
    plot->SetXSeries(y.get());
    EXPECT_EQ(plot->GetValues(), nullptr);
}

TEST_F(ScatterPlotTest, DeletedSeriesAreLetGoOfInEitherOrder)
{
    const double d0 = EndOfDay(2001, 3, 1);
    for (const bool deleteX : {true, false}) {
        SCOPED_TRACE(deleteX ? "X deleted" : "Y deleted");
        auto x = Daily(QStringLiteral("X"), d0, std::vector<double>{1, 2, 3});
        auto y = Daily(QStringLiteral("Y"), d0, std::vector<double>{2, 4, 6});
        auto plot = Plot(x.get(), y.get(), true);
        plot->CopyFromSources();
        plot->UpdateScatterValues();
        ASSERT_TRUE(plot->HasPairs());
        (deleteX ? x : y).reset();
        // Destroying the series clears the pointer inside the plot, so the plot must be told by
        // the series and cannot be left with a dangling one.
        EXPECT_EQ(deleteX ? plot->GetXSeries() : plot->GetYSeries(), nullptr);
        EXPECT_FALSE(plot->HasPairs());
        // The other series is still alive, but one side is not enough: copying and calculating
        // again must not bring back values from the earlier copies.
        plot->CopyFromSources();
        plot->UpdateScatterValues();
        EXPECT_EQ(plot->GetValues(), nullptr);
        EXPECT_EQ(plot->GetFitLineSeries().Count(), 0);
    }
    // The plot going first leaves nothing behind on its series.
    auto x = Daily(QStringLiteral("X"), d0, std::vector<double>{1, 2, 3});
    auto y = Daily(QStringLiteral("Y"), d0, std::vector<double>{2, 4, 6});
    // The temporary plot is destroyed while both series live on, so it has to take itself off
    // their lists.
    Plot(x.get(), y.get()).reset();
    EXPECT_EQ(x->ScatterPlotCount(), 0);
    EXPECT_EQ(y->ScatterPlotCount(), 0);
}

TEST_F(ScatterPlotTest, DroppingOneSeriesOnAnotherMakesATickedPlot)
{
    const double d0 = EndOfDay(2001, 3, 1);
    auto x = Daily(QStringLiteral("Rain"), d0, std::vector<double>{1, 2, 3});
    auto y = Daily(QStringLiteral("Runoff"), d0, std::vector<double>{2, 4, 6});
    // Declared after the series, so the manager and its plots go before any series that still
    // exists.
    TAnalysisManager manager(QStringLiteral("AnalysisManager"), QString(), nullptr, {},
                             [](TSeriesList&) {});
    // A series against itself and a missing series are both refused. Neither attempt uses up a
    // colour, as the first real plot still gets palette entry 1.
    EXPECT_EQ(manager.AddScatterPlot(x.get(), x.get()), nullptr);
    EXPECT_EQ(manager.AddScatterPlot(nullptr, y.get()), nullptr);
    TScatterPlotObject* first = manager.AddScatterPlot(x.get(), y.get());
    TScatterPlotObject* second = manager.AddScatterPlot(y.get(), x.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), QStringLiteral("vs Rain"));
    EXPECT_EQ(second->GetName(), QStringLiteral("vs Runoff"));
    EXPECT_TRUE(first->IsChecked());
    EXPECT_TRUE(first->GetCopyMode());
    EXPECT_EQ(first->GetSourceXSeries(), x.get());
    EXPECT_EQ(first->GetSourceYSeries(), y.get());
    EXPECT_EQ(first->GetColour(), GetPaletteColor(1));
    EXPECT_EQ(second->GetColour(), GetPaletteColor(2));
    EXPECT_EQ(manager.GetScatterPlots(), (TScatterPlotList{first, second}));
    // On the scatter-plot page a ticked plot's caption is drawn bold in its colour.
    const TOutputsRowLook ticked = OutputsRowLook(*first, 3, true);
    EXPECT_EQ(ticked.colour, GetPaletteColor(1));
    EXPECT_TRUE(ticked.bold);
    second->SetChecked(false);
    EXPECT_NE(OutputsRowLook(*second, 3, true).colour, GetPaletteColor(2)) << "an unticked plot is not";
    // Series of neither a simulation nor a data file are not drawn.
    manager.RebuildSeriesLists();
    // The first plot is still ticked here, so a tick alone does not make a plot active.
    EXPECT_TRUE(manager.GetActiveScatterPlots().empty());
    // A deleted series is let go of by both plots it is in.
    x.reset();
    // The same series was X in one plot and Y in the other, so its deletion has to reach both
    // roles.
    EXPECT_EQ(first->GetXSeries(), nullptr);
    EXPECT_EQ(second->GetYSeries(), nullptr);
}
