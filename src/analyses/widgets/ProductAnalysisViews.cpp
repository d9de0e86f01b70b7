#include "ProductAnalysisViews.h"

#include "MonthlyStatsAnalysis.h"
#include "ProbabilityAnalysis.h"
#include "ScatterPlotAnalysis.h"
#include "TimeSeriesAnalysis.h"
#include "WaterBalanceAnalysis.h"

namespace qy {

namespace {
// An analysis whose view is not part of the program yet: its caption over an
// empty page.
class TPlaceholderAnalysis : public T_CustomAnalysis
{
public:
    void SetCaption(const QString& text) override
    {
        T_CustomAnalysis::SetCaption(text);
        SetEmptyHint(text);
    }
    // Nothing to compute or draw yet.
    void RefreshAnalysis() override {}
    void RemoveAllSeries() override {}
};
} // namespace

std::unique_ptr<TCustomAnalysis> CreateProductAnalysisView(int position)
{
    switch (position) {
    case TAnalysisManager::apTimeSeries:
        return std::make_unique<T_QYTimeSeriesAnalysis>();
    case TAnalysisManager::apWaterBalance:
        return std::make_unique<T_QYWaterBalanceSummaryAnalysis>();
    case TAnalysisManager::apMonthlyStatistics:
        return std::make_unique<T_QYMonthlyStatsAnalysis>();
    case TAnalysisManager::apProbabilities:
        return std::make_unique<T_QYProbDistAnalysis>();
    case TAnalysisManager::apScatterPlots:
        return std::make_unique<T_QYScatterPlotAnalysis>();
    default:
        break;
    }
    return std::make_unique<TPlaceholderAnalysis>();
}

} // namespace qy
