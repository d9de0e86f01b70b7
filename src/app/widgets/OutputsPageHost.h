#pragma once
// TOutputsPageHost: what the outputs tree of the main window asks beyond the
// tree itself, answered from the program: the same-named series of the
// other simulations, the simulation that has to run again, the re-run of the
// outputs. Main thread only.

#include "outputs/OutputsTreeRules.h"

#include <functional>

namespace qy {

class IAnalysisManager;
class TProgramManager;

class TOutputsPageHost : public IOutputsTreeHost
{
public:
    // `program` must outlive the host. `refreshPage` connects the page again.
    TOutputsPageHost(TProgramManager& program, std::function<void()> refreshPage)
        : m_program(program), m_refreshPage(std::move(refreshPage))
    {
    }

    bool IsScatterPlotPage() const override;
    void UncheckAllOutputSeries() override;
    void CheckSimilar(TTimeSeriesTreeObject& series) override;
    void MarkSimulationModified(TTimeSeriesTreeObject& series) override;
    void UpdateOutput() override;
    void RefreshInputPage() override;
    bool DropSeries(TTimeSeriesTreeObject& dragged, TTimeSeriesTreeObject& target) override;

private:
    // The analysis manager while it is the current output manager.
    IAnalysisManager* CurrentAnalysisManager() const;

    TProgramManager& m_program;
    std::function<void()> m_refreshPage;
};

} // namespace qy
