#pragma once
// The water-balance analysis without its window: the summaries chosen, the
// active simulations with their summary values, the pies (with the chart
// series that draw them), the warning over an empty chart and the rows of
// the table. The window holds the menu, the charts and the table over it and
// only draws.

#include "analyses/WaterBalanceSummary.h"
#include "charts/ChartSeries.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace qy {

class TQuillabyProject;

// The active simulations of `project` in order, each with its summary
// values when it has an output object; none without a project.
std::vector<TSimulationSummary> ActiveSimulationSummaries(const TQuillabyProject* project);

class TWaterBalanceAnalysisObject
{
public:
    TSummarySet GetSummaries() const { return m_summaries; }
    // Switches one summary (0 total, 1 in-crop, 2 fallow) on or off; false,
    // changing nothing, for another tag.
    bool SetSummary(int tag, bool on);

    // The pies of `simulations` for the summaries chosen: titled, and their
    // marks labelled with the values, in chart output.
    void Update(std::vector<TSimulationSummary> simulations, bool chartOutput);
    const std::vector<TSimulationSummary>& Simulations() const { return m_simulations; }
    const std::vector<TWaterBalancePie>& Pies() const { return m_pies; }
    const std::vector<std::unique_ptr<TChartSeries>>& PieSeries() const { return m_pieSeries; }
    // The two lines over the empty chart: still running while there are
    // active simulations, else how to choose some.
    QStringList WarningLines() const;
    bool WarningIsUpdating() const { return !m_simulations.empty(); }

    // ---- Table ----------------------------------------------------------------
    // One row per active simulation, showing the first summary chosen.
    int TableRowCount() const { return static_cast<int>(m_simulations.size()); }
    static constexpr int TableColumnCount() { return 7; }
    static QString HeaderText(int column) { return WaterBalanceHeaderText(column); }
    QString RowCaption(int row) const;
    QString CellText(int column, int row) const;

private:
    TSummarySet m_summaries = kTotalOnly;
    std::vector<TSimulationSummary> m_simulations;
    std::vector<TWaterBalancePie> m_pies;
    std::vector<std::unique_ptr<TChartSeries>> m_pieSeries;
};

} // namespace qy
