// The water-balance, monthly-statistics and probability pages of the main
// window after the example project's run, reached through the output tabs
// as a user reaches them; with a phase table of the run's years in the
// program folder, the probabilities split by ENSO phase.

#include "MainWindowFixture.h"
#include "analyses/AnalysisManager.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/MonthlyStatsAnalysis.h"
#include "analyses/widgets/ProbabilityAnalysis.h"
#include "analyses/widgets/WaterBalanceAnalysis.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/SimulationObject.h"

#include <QAction>
#include <QCheckBox>
#include <QTabBar>

namespace qy::test {
namespace {

class ProductAnalysesTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    // Clicks output tab `tab`; the page is drawn once the run the new page
    // asks for has ended.
    T_CustomAnalysis* ClickOutputTab(int tab)
    {
        const std::uint64_t passes = Engine().CompletedPasses();
        QTabBar* tabs = window->GetOutputTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        if (!WaitForPass(passes) ||
            !QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000))
            return nullptr;
        QCoreApplication::processEvents();
        return Host() ? Host()->GetCurrentAnalysis() : nullptr;
    }
    // Opens the example, ticks two outputs of the first simulation and runs it.
    void OpenAndRun()
    {
        // The run's years, 1982 to 2018, all have a phase.
        const QString enso = dir.filePath(QStringLiteral("Data - Climate/ENSO"));
        QDir().mkpath(enso);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QY_TEST_DATA "/datafiles/enso/soi_1981_2018.txt"),
                                enso + QStringLiteral("/SOIValues.txt")));
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        ASSERT_TRUE(WaitForPass(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        ClickInputTab(2);
        auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
        ASSERT_NE(first, nullptr);
        for (TTimeSeriesTreeObject* series : {static_cast<TTimeSeriesTreeObject*>(first->GetRainfall()),
                                              static_cast<TTimeSeriesTreeObject*>(first->GetTotalAvailableSoilWater())}) {
            ASSERT_TRUE(series->IsConnected());
            series->SetCheckState(kCheckStateChecked);
        }
        // As the outputs tree's click does: the simulation's results lack the series.
        Project()->GetSimulation(0)->SetModified(true);
        const std::uint64_t passes = Engine().CompletedPasses();
        Program().UpdateOutput();
        ASSERT_TRUE(WaitForPass(passes));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        QCoreApplication::processEvents();
        // Room for the analyses' toolbars.
        window->resize(1600, 900);
        QCoreApplication::processEvents();
    }
    // The page as it is drawn now.
    void Screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        SaveScreenshot(*window, name);
    }
    int ActiveSimulations() const { return Project()->GetActiveSimulationCount(); }
};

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
