#include "OutputsPageHost.h"

#include "analyses/AnalysisManager.h"
#include "outputs/OutputSeries.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

namespace qy {

bool TOutputsPageHost::DropSeries(TTimeSeriesTreeObject& dragged, TTimeSeriesTreeObject& target)
{
    auto* manager = dynamic_cast<TAnalysisManager*>(m_program.GetCurrentAnalysisManager());
    if (!manager || !manager->AddScatterPlot(&dragged, &target))
        return false;
    UpdateOutput();
    return true;
}

bool TOutputsPageHost::IsScatterPlotPage() const
{
    auto* manager = dynamic_cast<TAnalysisManager*>(m_program.GetCurrentAnalysisManager());
    return manager && manager->GetProjectPage() == 2 && manager->GetCurrentAnalysis() &&
           manager->GetCurrentAnalysis() == manager->GetAnalysis(TAnalysisManager::apScatterPlots);
}

void TOutputsPageHost::UncheckAllOutputSeries()
{
    TQuillabyProject* project = m_program.GetCurrentProject();
    if (!project)
        return;
    for (TSimulationObject* simulation : project->GetSimulationList())
        if (auto* output = dynamic_cast<TVeldranOutputObject*>(simulation->GetOutputObject()))
            for (TVELDRANTimeSeriesTreeObject* series : output->GetSeriesList())
                if (series->GetCheckState() != kCheckStateUnchecked)
                    series->SetCheckState(kCheckStateUnchecked);
}

void TOutputsPageHost::CheckSimilar(TTimeSeriesTreeObject& series)
{
    TQuillabyProject* project = m_program.GetCurrentProject();
    if (!project)
        return;
    for (int i = 0; i < project->GetActiveSimulationCount(); ++i)
        if (auto* output = dynamic_cast<TVeldranOutputObject*>(project->GetActiveSimulationOutput(i)))
            // A series the simulation did not record yet needs its run.
            if (CheckMatchingOutputSeries(*output, series) && output->GetSimulation())
                output->GetSimulation()->SetModified();
}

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
