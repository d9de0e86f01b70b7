// The water-balance, monthly-statistics and probability pages of the main
// window after the example project's run, reached through the output tabs
// as a user reaches them; with a phase table of the run's years in the
// program folder, the probabilities split by ENSO phase.

#include "ProductAnalysesFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/MonthlyStatsAnalysis.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/SimulationObject.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>

namespace qy::test {
namespace {

TEST_F(ProductAnalysesTest, TheExampleRunInPiesMonthsAndExceedanceCurves)
{
    OpenAndRun();
    if (HasFatalFailure())
        return;
    ASSERT_GT(ActiveSimulations(), 0);

    // ---- Water balance: a pie per active simulation.
    auto* water = dynamic_cast<T_QYWaterBalanceSummaryAnalysis*>(ClickOutputTab(2));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(Host()->GetDockedAnalysis(), water);
    ASSERT_EQ(static_cast<int>(water->Pies().size()), ActiveSimulations());
    for (const TWaterBalancePie& pie : water->Pies()) {
        double slices = 0;
        for (const TPieSlice& s : pie.slices)
            slices += s.value;
        EXPECT_GT(slices, 0) << pie.title.toStdString();
        EXPECT_GT(pie.rainfall, 0) << "the run's rainfall in the title";
    }
    EXPECT_TRUE(water->Pies().front().title.startsWith(QStringLiteral("Total Water Balance\n") +
                                                        Project()->GetActiveSimulation(0)->GetSimulationName()));
    int pieCharts = 0;
    for (int i = 0; i < water->GetOutputWindow()->GetChartObjectCount(); ++i)
        pieCharts += water->GetOutputWindow()->Grid().GetChartObject(i)->chart.series.size() == 1 ? 1 : 0;
    EXPECT_EQ(pieCharts, ActiveSimulations()) << "a chart of its own for each pie";
    Screenshot(QStringLiteral("analysis_water_balance_pies"));
    // With the fallow summary, every simulation's fallow pie follows its total.
    water->OptionAction(wbsFallow)->trigger();
    ASSERT_EQ(static_cast<int>(water->Pies().size()), 2 * ActiveSimulations());
    EXPECT_EQ(water->Pies()[1].summary, wbsFallow);
    EXPECT_EQ(water->Pies()[1].slices.size(), 3u);

    // ---- Monthly statistics of the ticked outputs.
    auto* monthly = dynamic_cast<T_QYMonthlyStatsAnalysis*>(ClickOutputTab(3));
    ASSERT_NE(monthly, nullptr);
    ASSERT_EQ(monthly->StatsObjects().size(), 2u);
    const TStatsObject& rain = *monthly->StatsObjects()[0];
    // Every month of the run had some rain.
    for (int m = 0; m < 12; ++m)
        EXPECT_GT(rain.stats.maximum[static_cast<std::size_t>(m)], 0) << m;
    ASSERT_GT(monthly->GetOutputWindow()->GetChartObjectCount(), 0);
    Screenshot(QStringLiteral("analysis_monthly_bars"));
    monthly->ChangeStatSeriesOutputType(2);
    EXPECT_EQ(monthly->GetHeaderLines(), QStringList{QStringLiteral("Monthly box-plot")});
    Screenshot(QStringLiteral("analysis_monthly_box"));
    monthly->ChangeStatSeriesOutputType(1);

    // ---- Probabilities, then split by the phases of the run's years.
    auto* probabilities = dynamic_cast<T_QYProbDistAnalysis*>(ClickOutputTab(4));
    ASSERT_NE(probabilities, nullptr);
    ASSERT_EQ(probabilities->GetOutputObjectCount(), 2);
    EXPECT_EQ(probabilities->GetOutputObject(0)->curves.size(), 1u);
    EXPECT_FALSE(probabilities->ENSONote()->isVisible()) << "the phase file is there";
    Screenshot(QStringLiteral("analysis_probability"));
    probabilities->ENSOBox()->setChecked(true);
    const TProbDistributionOutputObject& split = *probabilities->GetOutputObject(0);
    ASSERT_EQ(split.curves.size(), 4u) << "the program folder's phase table is loaded";
    int phases = 0;
    for (std::size_t s = 1; s < 4; ++s) {
        EXPECT_GT(split.distribution.curves[s].count, 0) << s;
        phases += split.distribution.curves[s].count;
    }
    EXPECT_EQ(phases, split.distribution.curves[0].count) << "the three phases share the run's days";
    Screenshot(QStringLiteral("analysis_probability_enso"));
    probabilities->ENSOBox()->setChecked(false);
}

} // namespace
} // namespace qy::test
