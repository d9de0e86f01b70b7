#include "templates/SimulationObject.h"

#include "core/IntTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"

namespace qy {

// ---- Output object ---------------------------------------------------------------------------------------

IEngineOutput* TSimulationObject::CreateOutputObject()
{
    if (!m_output && m_project && m_project->GetDataDefinitionManager() &&
        m_project->GetParameterDescriptors()) {
        m_output = std::make_unique<TVeldranOutputObject>(this, m_project->GetParameterDescriptors(),
                                                          m_project->GetDataDefinitionManager(),
                                                          m_project->GetFileManager());
        // A series shown another way (cumulative, its colour or line) updates
        // the outputs that show it. The menu that changes it runs in the main
        // thread, whichever thread made the object.
        ITemplateProject* project = m_project;
        m_output->SetOnSeriesChanged([project](TVeldranOutputObject*) { project->UpdateOutputs(); });
    }
    return GetOutputObject();
}

void TSimulationObject::SizeOutputObject()
{
    if (!m_output)
        return;
    if (TSoilDataTemplate* soil = GetSoilTemplate())
        m_output->SetLayerCount(soil->GetHorizonCountNode()->GetValue());
    m_output->SetCropCount(GetActiveVegetationCount());
    m_output->SetPesticideCount(GetActivePesticideCount());
}

void TSimulationObject::InitialiseOutputObjectForSimulation()
{
    if (!m_output)
        return;
    SizeOutputObject();
    m_output->PrepareSeriesForRun(GetDaysInSimulation());
    m_output->CreateReportTree();
}

// The output object's crops and pesticides are the engine's objects: the linked options.
std::optional<QString> TSimulationObject::GetVegetationTemplateName(int i) const
{
    const std::vector<TLinkedOption> linked = m_links->GetLinkedOptions(TOptionKind::Vegetation);
    if (i < 0 || i >= static_cast<int>(linked.size()))
        return std::nullopt;
    return linked[static_cast<std::size_t>(i)].pointer->GetDataTemplateName();
}

std::optional<QString> TSimulationObject::GetPesticideTemplateName(int i) const
{
    const std::vector<TLinkedOption> linked = m_links->GetLinkedOptions(TOptionKind::Pesticide);
    if (i < 0 || i >= static_cast<int>(linked.size()))
        return std::nullopt;
    return linked[static_cast<std::size_t>(i)].pointer->GetDataTemplateName();
}

} // namespace qy
