#include "templates/SimulationObject.h"

#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "templates/DataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <cmath>

namespace qy {

// ---- Binding -------------------------------------------------------------------------------------------

std::vector<TLinkedOption> TSimulationObject::GetLinkedOptions(TOptionKind kind) const
{
    std::vector<TLinkedOption> linked;
    const auto& list = List(kind);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->HasDataTemplate())
            linked.push_back(
                {list[i], static_cast<int>(i), list[i]->GetTypeIndex(), static_cast<int>(linked.size())});
    return linked;
}

int TSimulationObject::GetActiveCount(TOptionKind kind) const
{
    return static_cast<int>(GetLinkedOptions(kind).size());
}

void TSimulationObject::WarnOfUnbuiltSubmodels(TSimulationInputs& inputs,
                                               const std::array<TSubmodelInfo, 4>& submodels) const
{
    auto warn = [&inputs, &submodels](TSubmodelKind kind, const TDataTemplatePointerTreeObject* pointer) {
        if (SubmodelInfo(kind, submodels).simulated || !pointer || !pointer->HasDataTemplate())
            return;
        inputs.AddWarning(UnbuiltSubmodelWarning(kind, pointer->GetDataTemplate()->GetName().toStdString()));
    };
    for (int i = 0; i < GetPesticideOptionCount(); ++i)
        warn(TSubmodelKind::Pesticide, m_pesticide[static_cast<std::size_t>(i)]);
    warn(TSubmodelKind::Phosphorus, m_phosphorus);
    warn(TSubmodelKind::Nitrate, m_nitrate);
    warn(TSubmodelKind::Solutes, m_solutes);
}

bool TSimulationObject::ConnectParametersToModel(TSimulationInputs& inputs)
{
    m_connected = false;
    try {
        const std::vector<TLinkedOption> vegetation = GetLinkedOptions(TOptionKind::Vegetation);
        const std::vector<TLinkedOption> tillage = GetLinkedOptions(TOptionKind::Tillage);
        const std::vector<TLinkedOption> pesticides = GetLinkedOptions(TOptionKind::Pesticide);
        inputs.SetTillageCount(static_cast<int>(tillage.size()));
        inputs.SetVegetationCount(static_cast<int>(vegetation.size()), GetVegetationModel());
        inputs.SetPesticideCount(static_cast<int>(pesticides.size()));
        if (!m_station->ConnectToModel(inputs, -1))
            return false;
        const TTimeSeriesDataTemplate* climate = GetStationTemplate();
        if (!climate || !climate->IsClimateLoaded())
            return false;
        if (!m_soil->ConnectToModel(inputs, -1))
            return false;
        // Each linked option binds the engine object the counts above made
        // for it; one that cannot fails the binding and says which.
        auto bind = [&inputs](const std::vector<TLinkedOption>& options) {
            for (const TLinkedOption& option : options) {
                const std::size_t warnings = inputs.Warnings.size();
                if (option.pointer->ConnectToModel(inputs, option.engineIndex))
                    continue;
                if (inputs.Warnings.size() == warnings)
                    inputs.AddWarning("The template " + option.pointer->GetDataTemplateName().toStdString() +
                                      " of " + option.pointer->GetName().toStdString() +
                                      " could not be bound to the model.");
                return false;
            }
            return true;
        };
        auto optional = [&inputs](TDataTemplatePointerTreeObject* p, int index) {
            return !p->HasDataTemplate() || p->ConnectToModel(inputs, index);
        };
        if (!bind(vegetation))
            return false;
        if (!optional(m_irrigation, -1))
            return false;
        if (!bind(pesticides) || !bind(tillage))
            return false;
        for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
            if (!optional(p, -1))
                return false;
        const TDateTime start = GetSimulationStartDate();
        const TDateTime end = GetSimulationEndDate();
        inputs.StartDate = std::floor(start);
        inputs.EndDate = std::floor(end);
        inputs.number_of_days_in_simulation = GetDaysInSimulation();
        inputs.ClimateStartIndex = m_climateStartIndex;
        inputs.EvaporationInputOptions = m_evaporationSource->GetSelectedIndex();
        inputs.PanEvapMultiplier = static_cast<float>(m_panEvapMultiplier->GetValue());
        if (inputs.number_of_days_in_simulation <= 0)
            return false;
        // A submodel runs when some pointer of its kind links a template.
        for (const TTemplateKindRow& kind : TemplateKinds())
            if (kind.useFlag)
                inputs.*kind.useFlag = GetActiveCount(kind.kind) > 0;
        WarnOfUnbuiltSubmodels(inputs);
        m_connected = true;
        return true;
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ConnectParametersToModel"));
        return false;
    }
}

} // namespace qy
