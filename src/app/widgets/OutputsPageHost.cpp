/*
 * Answers the outputs tree by going from the program manager to the current project, its
 * simulations and their output objects. Where a needed project, output object or manager is
 * absent, a method does nothing or returns false. Checking series and marking simulations as
 * modified do not start a run here; that request goes through UpdateOutput().
 */
#include "OutputsPageHost.h"

#include "analyses/AnalysisManager.h"
#include "outputs/OutputSeries.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

namespace qy {

// The outputs are updated only after the manager has taken the pair; a refused drop changes
// nothing here and returns false.
bool TOutputsPageHost::DropSeries(TTimeSeriesTreeObject& dragged, TTimeSeriesTreeObject& target)
{
    IAnalysisManager* manager = CurrentAnalysisManager();
    if (!manager || !manager->AddScatterPlot(dragged, target))
        return false;
    UpdateOutput();
    return true;
}

bool TOutputsPageHost::IsScatterPlotPage() const
{
    const IAnalysisManager* manager = CurrentAnalysisManager();
    return manager && manager->IsScatterPlotPage();
}

// Gives null also when an analysis manager exists but another output manager is current, which
// turns off scatter plot drops on other pages.
IAnalysisManager* TOutputsPageHost::CurrentAnalysisManager() const
{
    IAnalysisManager* analyses = m_program.GetAnalysisManager();
    return analyses && m_program.GetCurrentAnalysisManager() == analyses ? analyses : nullptr;
}

// Covers every simulation in the project, not just the active ones as CheckSimilar() does, and
// leaves series that are already unchecked alone.
void TOutputsPageHost::UncheckAllOutputSeries()
{
    TQuillabyProject* project = m_program.GetCurrentProject();
    if (!project)
        return;
    for (TSimulationObject* simulation : project->GetSimulationList())
        if (TVeldranOutputObject* output = simulation->GetVeldranOutputObject())
            for (TVELDRANTimeSeriesTreeObject* series : output->GetSeriesList())
                if (series->GetCheckState() != kCheckStateUnchecked)
                    series->SetCheckState(kCheckStateUnchecked);
}

// The matching call stands first in the condition because it does the checking; it must run even
// for an output without a simulation.
void TOutputsPageHost::CheckSimilar(TTimeSeriesTreeObject& series)
{
    TQuillabyProject* project = m_program.GetCurrentProject();
    if (!project)
        return;
    for (int i = 0; i < project->GetActiveSimulationCount(); ++i)
        if (TSimulationObject* simulation = project->GetActiveSimulation(i))
            if (TVeldranOutputObject* output = simulation->GetVeldranOutputObject())
                // A series the simulation did not record yet needs its run.
                if (CheckMatchingOutputSeries(*output, series) && output->GetSimulation())
                    output->GetSimulation()->SetModified();
}

// A series of another kind, or one without an output object, has no simulation to mark and is
// ignored.
void TOutputsPageHost::MarkSimulationModified(TTimeSeriesTreeObject& series)
{
    auto* output = dynamic_cast<TVELDRANTimeSeriesTreeObject*>(&series);
    if (!output || !output->GetOutputObject())
        return;
    if (IOutputSimulation* simulation = output->GetOutputObject()->GetSimulation())
        simulation->SetModified();
}

void TOutputsPageHost::UpdateOutput()
{
    m_program.UpdateOutput();
}

void TOutputsPageHost::RefreshInputPage()
{
    if (m_refreshPage)
        m_refreshPage();
}

} // namespace qy
