// The analysis managers without windows: the current analysis, what a
// manager answers without one, the five analyses of the analysis page and
// the list of series they share.

#include "analyses/AnalysisLayout.h"
#include "analyses/AnalysisManager.h"
#include "data/TimeSeriesTreeObject.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// An analysis that records what its manager asks of it.
struct RecordingAnalysis : TCustomAnalysis
{
    int refreshes = 0;
    int readsBeforeName = 0;
    int type = 0;
    const TSeriesList* list = nullptr;
    void RefreshAnalysis() override { ++refreshes; }
    void ReadSettings() override
    {
        if (GetAnalysisName().isEmpty())
            ++readsBeforeName;
    }
    void SetSeriesList(const TSeriesList* l) override { list = l; }
    int GetOutputType() const override { return type; }
};

TEST(AnalysisManager, WithoutAnalysesItAnswersForItselfAndIgnoresTheRest)
{
    TCustomAnalysisManager m(QStringLiteral("Section"), QString());
    m.SetCaption(QStringLiteral("Simulating a"));
    EXPECT_EQ(m.GetStatusText(), QStringLiteral("Simulating a"));
    EXPECT_TRUE(m.GetTitle().isEmpty());
    EXPECT_TRUE(m.GetDescription().isEmpty());
    EXPECT_EQ(m.GetDefaultExportName(), QStringLiteral("file"));
    int repaints = 0;
    m.OnRepaintCaptionBar = [&repaints] { ++repaints; };
    m.SetCalculating(true);
    EXPECT_TRUE(m.IsCalculating());
    EXPECT_EQ(repaints, 1);
    m.UpdateOutput();
    m.SelectAll();
    m.CopyTableToClipboard();
    EXPECT_EQ(m.GetCurrentAnalysis(), nullptr);
}

TEST(AnalysisManager, CurrentAnalysisByPointerAndByIndex)
{
    TCustomAnalysisManager m(QStringLiteral("Section"), QString());
    for (int i = 0; i < 5; ++i)
        m.AddAnalysis(std::make_unique<RecordingAnalysis>());
    RecordingAnalysis outsider;
    m.SetCurrentAnalysis(&outsider);
    EXPECT_EQ(m.GetCurrentAnalysis(), &outsider);
    EXPECT_EQ(m.GetCurrentIndex(), -1);
    m.SetCurrentIndex(5);
    EXPECT_EQ(m.GetCurrentAnalysis(), nullptr);
    EXPECT_EQ(m.GetCurrentIndex(), 5);
    m.SetCurrentAnalysis(m.GetAnalysis(3));
    EXPECT_EQ(m.GetCurrentIndex(), 3);

    // The export name follows the output type of the current analysis.
    auto* current = static_cast<RecordingAnalysis*>(m.GetCurrentAnalysis());
    current->SetName(QStringLiteral("Vellora_TimeSeries"));
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "Vellora_TimeSeries_ChartOutput"}, {1, "Vellora_TimeSeries_Data"},
                 {2, "Vellora_TimeSeries_MapOutput"}, {7, "file"}};
    for (const auto& c : cases) {
        current->type = c.type;
        EXPECT_EQ(m.GetDefaultExportName(), QString::fromLatin1(c.name));
    }
    // The status and the flag now belong to the analysis.
    m.SetCaption(QStringLiteral("Simulating b"));
    EXPECT_EQ(current->GetStatusText(), QStringLiteral("Simulating b"));
    m.SetCalculating(true);
    EXPECT_TRUE(current->IsCalculating());
    m.UpdateOutput();
    EXPECT_EQ(current->refreshes, 1);
}

TEST(AnalysisManager, TheProductManagerMakesTheFiveAnalysesInTheirOrderAndNamesThemBeforeReading)
{
    std::vector<RecordingAnalysis*> made;
    TAnalysisManager m(QStringLiteral("AnalysisManager"), QString(), nullptr, [&made](int) {
        auto a = std::make_unique<RecordingAnalysis>();
        made.push_back(a.get());
        return a;
    });
    ASSERT_EQ(m.GetAnalysisCount(), 5);
    const char* names[] = {"Vellora_TimeSeries", "WaterBalanceSummary", "MonthlyStatsAnalysis",
                           "QYProbDistAnalysis", "Vellora_ScatterPlot"};
    const char* captions[] = {"Time-series", "Water-balance", "Monthly Statistics", "Probabilities",
                              "Scatter-plots"};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(m.GetAnalysis(p), made[static_cast<std::size_t>(p)]);
        EXPECT_EQ(m.GetAnalysis(p)->GetAnalysisName(), QString::fromLatin1(names[p]));
        EXPECT_EQ(m.GetAnalysis(p)->GetCaption(), QString::fromLatin1(captions[p]));
        EXPECT_EQ(made[static_cast<std::size_t>(p)]->readsBeforeName, 0);
        // Every analysis but the water balance shares the series list.
        EXPECT_EQ(made[static_cast<std::size_t>(p)]->list != nullptr, p != 1);
    }
    // The time-series analysis is shown first, the index waits for a tab.
    EXPECT_EQ(m.GetCurrentAnalysis(), m.GetTimeSeriesAnalysis());
    EXPECT_EQ(m.GetCurrentIndex(), -1);
    m.SetCurrentAnalysisIndex(2);
    EXPECT_EQ(m.GetCurrentAnalysis(), made[2]);
    EXPECT_EQ(m.GetCurrentViewOutputType(), 0);
}

TEST(AnalysisManager, TheSharedListHoldsAtMostFiftySeriesInTheirOrderAndIsRebuiltBeforeEachRefresh)
{
    std::vector<std::unique_ptr<TTimeSeriesTreeObject>> series;
    for (int i = 0; i < 60; ++i)
        series.push_back(std::make_unique<TTimeSeriesTreeObject>(nullptr, QString::number(i)));
    int offered = 60;
    RecordingAnalysis* first = nullptr;
    TAnalysisManager m(
        QStringLiteral("AnalysisManager"), QString(), nullptr,
        [&first](int p) {
            auto a = std::make_unique<RecordingAnalysis>();
            if (p == 0)
                first = a.get();
            return a;
        },
        [&](TSeriesList& list) {
            for (int i = 0; i < offered; ++i)
                list.push_back(series[static_cast<std::size_t>(i)].get());
        });
    m.RefreshView();
    ASSERT_EQ(m.GetAvailableSeries().size(), 50u);
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(m.GetAvailableSeries()[i], series[i].get());
    EXPECT_EQ(first->list, &m.GetAvailableSeries());
    EXPECT_EQ(first->refreshes, 1);
    // Between two refreshes the list stays; the next refresh takes what is offered now.
    offered = 2;
    EXPECT_EQ(m.GetAvailableSeries().size(), 50u);
    m.RefreshView();
    EXPECT_EQ(m.GetAvailableSeries().size(), 2u);
}

TEST(AnalysisManager, WithoutAProgramTheProjectSeriesAreEmpty)
{
    TSeriesList list;
    AppendProjectSeries(nullptr, list);
    EXPECT_TRUE(list.empty());
}

TEST(AnalysisLayout, LegendFooterHeights)
{
    // An item 100 pixels wide in a footer of 250: two columns.
    EXPECT_EQ(LegendColumns(100, 250, 5), 2);
    EXPECT_EQ(LegendFooterHeight(5, 2), 68);
    EXPECT_EQ(LegendFooterHeight(7, 2), 88);
    // Five items that fit three to a row: two columns of three rows, 68 high.
    EXPECT_EQ(LegendColumns(100, 300, 5), 2);
    // Seven items that all fit in one row: seven columns, 28 high.
    EXPECT_EQ(LegendColumns(100, 700, 7), 7);
    EXPECT_EQ(LegendFooterHeight(7, 7), 28);
    // Wide footers give as many columns as items.
    EXPECT_EQ(LegendColumns(100, 2000, 5), 5);
    EXPECT_EQ(LegendFooterHeight(5, 5), 28);
    // Nothing fits, or nothing to show: no footer.
    EXPECT_EQ(LegendColumns(300, 250, 5), 0);
    EXPECT_EQ(LegendColumns(0, 250, 0), 0);
    EXPECT_EQ(LegendFooterHeight(5, 0), 0);
    EXPECT_EQ(TableColumnWidth(0), 120);
    EXPECT_EQ(TableColumnWidth(3), 80);
}

} // namespace
