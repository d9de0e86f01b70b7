#pragma once
// The water-balance view: for every active simulation of the open project
// and each chosen summary (total, in-crop, fallow) a pie of where the water
// went, each in a chart of its own, or a table with one row per simulation.
// The "Water Balance Summaries" menu chooses the summaries; the choice is not
// kept between runs of the program. The pies, the simulations and the
// table's rows live in a headless object; the window draws them. Main
// thread only.

#include "AnalysisFrame.h"
#include "analyses/WaterBalanceAnalysisObject.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QToolButton;

namespace qy {

class TQuillabyProject;

class T_QYWaterBalanceSummaryAnalysis : public T_CustomAnalysis
{
    Q_OBJECT
public:
    explicit T_QYWaterBalanceSummaryAnalysis(QWidget* parent = nullptr);
    ~T_QYWaterBalanceSummaryAnalysis() override;

    TSummarySet GetSummaries() const { return m_object.GetSummaries(); }
    // A menu item's tag (0 total, 1 in-crop, 2 fallow): its summary is
    // switched on or off, then the analysis is refreshed.
    void ChangeWaterBalanceOptions(int tag);

    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void UpdateTable() override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    void RemoveAllSeries() override;

    int GetTableColumnCount() const override { return 7; }
    QString GetHeaderText(int column) const override;
    QString GetLeftTreeColumnText(int row) const override;
    QString GetBodyTreeColumnText(int column, int row) const override;
    void CalculateTreeProperties() override;

    const std::vector<TWaterBalancePie>& Pies() const { return m_object.Pies(); }
    const std::vector<std::unique_ptr<TChartSeries>>& PieSeries() const { return m_object.PieSeries(); }
    const TWaterBalanceAnalysisObject& Object() const { return m_object; }
    QToolButton* OptionsButton() const { return m_bOptions; }
    QAction* OptionAction(int tag) const;

    // The active simulations and their summary values; by default those of
    // the open project (none without one).
    std::function<std::vector<TSimulationSummary>()> SimulationSource;
    bool HasProject() const;

protected:
    void CreateSeriesGroups(TChartGrid& grid);
    void DisplayWarningMessage(TChartModel& chart);
    std::vector<TSimulationSummary> ActiveSimulations() const;

private:
    // The open project of the manager's program; null without either.
    TQuillabyProject* OpenProject() const;

    TWaterBalanceAnalysisObject m_object;
    QToolButton* m_bOptions = nullptr;
    QAction* m_items[kWaterBalanceSummaryCount] = {};
};

} // namespace qy
