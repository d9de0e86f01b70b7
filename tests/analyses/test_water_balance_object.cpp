// The water-balance analysis without a window, on the example project's
// runs: the active simulations and their summary values, the pies of the
// summaries chosen, the table's rows and the warning over an empty chart.

#include "ExampleRuns.h"
#include "analyses/WaterBalanceAnalysisObject.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

class WaterBalanceObjectTest : public qy::testing::ExampleRunsTest
{};

// The yearly runoff of a run, averaged over its years, from its own series.
double MeanYearlyRunoff(TTimeSeriesTreeObject* runoff, TDataDefinition* yearly)
{
    runoff->ApplyDefinitionAndUpdate(yearly);
    runoff->UpdateCurrentLists();
    const TValueListPtr ys = runoff->GetValues()->GetCurrentValueListPtr();
    double sum = 0;
    for (int k = 0; k < ys->Count(); ++k)
        sum += ys->Value(k);
    return sum / ys->Count();
}

} // namespace

TEST_F(WaterBalanceObjectTest, EachActiveRunGivesAPiePerSummaryAndATableRow)
{
    const std::vector<TSimulationSummary> simulations = ActiveSimulationSummaries(Project());
    ASSERT_EQ(static_cast<int>(simulations.size()), Project()->GetActiveSimulationCount());
    ASSERT_EQ(simulations.size(), 8u);
    TDataDefinition* yearly = runs->pm->GetDataDefinitionManager()->FindDefinitionByPeriod(6);
    for (std::size_t i = 0; i < simulations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(simulations[i].name, Project()->GetActiveSimulation(static_cast<int>(i))->GetSimulationName());
        ASSERT_TRUE(simulations[i].valueAt);
        const std::optional<double> runoff = simulations[i].valueAt(QStringLiteral("Runoff"));
        ASSERT_TRUE(runoff);
        EXPECT_NEAR(*runoff, MeanYearlyRunoff(runs->runoff[i], yearly), 0.01 + 1e-3 * *runoff);
        EXPECT_FALSE(simulations[i].valueAt(QStringLiteral("NoSuchValue")));
    }

    TWaterBalanceAnalysisObject object;
    ASSERT_TRUE(object.SetSummary(wbsFallow, true));
    object.Update(simulations, true);
    // Total and fallow for each run, in that order; fallow has no transpiration.
    ASSERT_EQ(object.Pies().size(), 16u);
    ASSERT_EQ(object.PieSeries().size(), 16u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TWaterBalancePie& total = object.Pies()[2 * i];
        const TWaterBalancePie& fallow = object.Pies()[2 * i + 1];
        EXPECT_EQ(total.summary, wbsTotal);
        EXPECT_EQ(fallow.summary, wbsFallow);
        EXPECT_EQ(total.simulation, static_cast<int>(i));
        EXPECT_EQ(total.slices.size(), 4u);
        EXPECT_EQ(fallow.slices.size(), 3u);
        EXPECT_EQ(total.slices[0].value, *simulations[i].valueAt(QStringLiteral("Runoff")));
        EXPECT_TRUE(total.title.contains(simulations[i].name));
        const TChartSeries& series = *object.PieSeries()[2 * i];
        EXPECT_EQ(series.title, total.title);
        EXPECT_EQ(series.Count(), 4);
        EXPECT_EQ(series.chart, nullptr);
    }

    // One row a run, with the first summary chosen.
    EXPECT_EQ(object.TableColumnCount(), 7);
    ASSERT_EQ(object.TableRowCount(), 8);
    EXPECT_EQ(TWaterBalanceAnalysisObject::HeaderText(1), QStringLiteral("Runoff (mm)"));
    EXPECT_EQ(object.RowCaption(3), simulations[3].name);
    EXPECT_EQ(object.CellText(1, 3), QString::number(*simulations[3].valueAt(QStringLiteral("Runoff")), 'f', 1));
    EXPECT_TRUE(object.CellText(0, 3).isEmpty());
    EXPECT_TRUE(object.CellText(1, 8).isEmpty());
    EXPECT_TRUE(object.RowCaption(-1).isEmpty());

    // Out of chart output the pies have no titles.
    object.Update(simulations, false);
    EXPECT_TRUE(object.Pies().front().title.isEmpty());
}

TEST_F(WaterBalanceObjectTest, WithoutPiesItSaysWhetherRunsAreComingOrNoneIsChosen)
{
    TWaterBalanceAnalysisObject object;
    EXPECT_TRUE(ActiveSimulationSummaries(nullptr).empty());
    object.Update({}, true);
    EXPECT_TRUE(object.Pies().empty());
    EXPECT_FALSE(object.WarningIsUpdating());
    EXPECT_EQ(object.WarningLines(), (QStringList{QStringLiteral("Please select some simulations "),
                                                  QStringLiteral("from the project manager!")}));

    // A run without its output yet: a row, but no pie, and it is coming.
    object.Update({TSimulationSummary{QStringLiteral("Waiting"), {}}}, true);
    EXPECT_TRUE(object.Pies().empty());
    EXPECT_EQ(object.TableRowCount(), 1);
    EXPECT_TRUE(object.CellText(1, 0).isEmpty());
    EXPECT_TRUE(object.WarningIsUpdating());
    EXPECT_EQ(object.WarningLines().front(), QStringLiteral("Updating results."));

    // No summary chosen: no pies either.
    ASSERT_TRUE(object.SetSummary(wbsTotal, false));
    EXPECT_FALSE(object.SetSummary(3, true));
    EXPECT_FALSE(object.SetSummary(-1, true));
    EXPECT_EQ(object.GetSummaries(), 0u);
    object.Update(ActiveSimulationSummaries(Project()), true);
    EXPECT_TRUE(object.Pies().empty());
    EXPECT_EQ(object.TableRowCount(), 8);
}
