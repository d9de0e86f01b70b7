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

TResult TSimulationObject::ConnectParametersToModel(TSimulationInputs& inputs)
{
    m_connected = false;
    try {
        const std::vector<TLinkedOption> vegetation = GetLinkedOptions(TOptionKind::Vegetation);
        const std::vector<TLinkedOption> tillage = GetLinkedOptions(TOptionKind::Tillage);
        const std::vector<TLinkedOption> pesticides = GetLinkedOptions(TOptionKind::Pesticide);
        inputs.SetTillageCount(static_cast<int>(tillage.size()));
        inputs.SetVegetationCount(static_cast<int>(vegetation.size()), GetVegetationModel());
        inputs.SetPesticideCount(static_cast<int>(pesticides.size()));
        // A link that cannot be bound fails the binding with its reason, which
        // also joins the record's warnings, which the run shows (once: a
        // reason the record gave itself is not repeated).
        auto refuse = [&inputs](TResult result) {
            const std::string reason = result.Reason.toStdString();
            if (!reason.empty() && (inputs.Warnings.empty() || inputs.Warnings.back() != reason))
                inputs.AddWarning(reason);
            return result;
        };
        // A failure the links did not give: why the simulation cannot run.
        auto unready = [this](const QString& otherwise) {
            const QString problem = GetRunProblem();
            return TResult::Failure(problem.isEmpty() ? otherwise : problem);
        };
        if (TResult bound = m_station->ConnectToModel(inputs, -1); !bound)
            return refuse(std::move(bound));
        const TTimeSeriesDataTemplate* climate = GetStationTemplate();
        if (!climate || !climate->IsClimateLoaded())
            return unready(climate ? QStringLiteral("the climate file ") + climate->GetExpandedFileName() +
                                         QStringLiteral(" could not be read")
                                   : QStringLiteral("it has no climate file"));
        if (TResult bound = m_soil->ConnectToModel(inputs, -1); !bound)
            return refuse(std::move(bound));
        // Each linked option binds the engine object the counts above made
        // for it; one that cannot fails the binding and says which.
        auto bind = [&refuse, &inputs](const std::vector<TLinkedOption>& options) {
            for (const TLinkedOption& option : options)
                if (TResult bound = option.pointer->ConnectToModel(inputs, option.engineIndex); !bound)
                    return refuse(std::move(bound));
            return TResult::Success();
        };
        auto optional = [&refuse, &inputs](TDataTemplatePointerTreeObject* p, int index) {
            if (!p->HasDataTemplate())
                return TResult::Success();
            if (TResult bound = p->ConnectToModel(inputs, index); !bound)
                return refuse(std::move(bound));
            return TResult::Success();
        };
        if (TResult bound = bind(vegetation); !bound)
            return bound;
        if (TResult bound = optional(m_irrigation, -1); !bound)
            return bound;
        if (TResult bound = bind(pesticides); !bound)
            return bound;
        if (TResult bound = bind(tillage); !bound)
            return bound;
        for (auto* p : {m_phosphorus, m_nitrate, m_solutes, m_modelOptions})
            if (TResult bound = optional(p, -1); !bound)
                return bound;
        const TDateTime start = GetSimulationStartDate();
        const TDateTime end = GetSimulationEndDate();
        inputs.StartDate = std::floor(start);
        inputs.EndDate = std::floor(end);
        inputs.number_of_days_in_simulation = GetDaysInSimulation();
        inputs.ClimateStartIndex = m_climateStartIndex;
        inputs.EvaporationInputOptions = m_evaporationSource->GetSelectedIndex();
        inputs.PanEvapMultiplier = static_cast<float>(m_panEvapMultiplier->GetValue());
        if (inputs.number_of_days_in_simulation <= 0)
            return unready(QStringLiteral("its period holds no day"));
        // A submodel runs when some pointer of its kind links a template.
        for (const TTemplateKindRow& kind : TemplateKinds())
            if (kind.useFlag)
                inputs.*kind.useFlag = GetActiveCount(kind.kind) > 0;
        WarnOfUnbuiltSubmodels(inputs);
        m_connected = true;
        return TResult::Success();
    } catch (const std::exception&) {
        ReportSeriousError(QStringLiteral("ConnectParametersToModel"));
        return TResult::Failure(QString()); // told by the report
    }
}

} // namespace qy
