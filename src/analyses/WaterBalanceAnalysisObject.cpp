/*
 * Turns the active simulations into pies, warning lines and table cells. ActiveSimulationSummaries
 * collects names and value look-ups, and Update stores them and rebuilds the pies. SetSummary
 * changes only the choice: the table follows at once, the pies not until the next Update.
 */
#include "analyses/WaterBalanceAnalysisObject.h"

#include "core/ValueTreeObjects.h"
#include "outputs/VeldranOutputObject.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

namespace qy {

std::vector<TSimulationSummary> ActiveSimulationSummaries(const TQuillabyProject* project)
{
    std::vector<TSimulationSummary> list;
    if (!project)
        return list;
    // An entry is added even for a null simulation, so list positions match the active simulation
    // numbers.
    for (int j = 0; j < project->GetActiveSimulationCount(); ++j) {
        TSimulationSummary s;
        TSimulationObject* sim = project->GetActiveSimulation(j);
        if (sim)
            s.name = sim->GetSimulationName();
        // The look-up keeps a plain pointer to the output object, so the summaries must not be
        // used after that object is gone. Without an output valueAt stays empty.
        if (TVeldranOutputObject* output = sim ? sim->GetVeldranOutputObject() : nullptr)
            s.valueAt = [output](const QString& key) -> std::optional<double> {
                // Crop yields come first; only a key without one is looked up in the report
                // values, where a node of another type or not stored gives no value.
                if (std::optional<double> yield = output->GetAllCropsYield(key))
                    return yield;
                auto* node = dynamic_cast<TOptValueTreeObject<double>*>(output->GetReportValue(key));
                if (!node || !node->GetStored())
                    return std::nullopt;
                return node->GetValue();
            };
        list.push_back(std::move(s));
    }
    return list;
}

bool TWaterBalanceAnalysisObject::SetSummary(int tag, bool on)
{
    if (tag < 0 || tag >= kWaterBalanceSummaryCount)
        return false;
    // Each summary is one bit: tag 2 sets or clears the value 4 and leaves the others alone.
    if (on)
        m_summaries |= 1u << tag;
    else
        m_summaries &= ~(1u << tag);
    return true;
}

void TWaterBalanceAnalysisObject::Update(std::vector<TSimulationSummary> simulations, bool chartOutput)
{
    m_simulations = std::move(simulations);
    m_pies = WaterBalancePies(m_simulations, m_summaries, chartOutput);
    // Series already made are reused, so their addresses hold from one update to the next. When
    // there are fewer pies, the surplus series are destroyed and pointers to them become invalid.
    m_pieSeries.resize(m_pies.size());
    for (std::size_t i = 0; i < m_pies.size(); ++i) {
        if (!m_pieSeries[i])
            m_pieSeries[i] = std::make_unique<TChartSeries>();
        m_pies[i].FillSeries(*m_pieSeries[i], chartOutput);
        m_pieSeries[i]->chart = nullptr;
    }
}

QStringList TWaterBalanceAnalysisObject::WarningLines() const
{
    // Active simulations without pies are still running.
    if (WarningIsUpdating())
        return {QStringLiteral("Updating results."), QStringLiteral("Please wait...")};
    return {QStringLiteral("Please select some simulations "), QStringLiteral("from the project manager!")};
}

QString TWaterBalanceAnalysisObject::RowCaption(int row) const
{
    return row >= 0 && row < TableRowCount() ? m_simulations[static_cast<std::size_t>(row)].name : QString();
}

QString TWaterBalanceAnalysisObject::CellText(int column, int row) const
{
    if (row < 0 || row >= TableRowCount() || column < 1)
        return {};
    return WaterBalanceCellText(m_simulations[static_cast<std::size_t>(row)], m_summaries, column);
}

} // namespace qy
