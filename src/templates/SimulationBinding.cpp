/*
 * Fills the engine's input record from a simulation's links and period. The linked options are
 * counted first, because the counts make the engine objects that the templates then bind to.
 * Station and soil have to bind, while irrigation, phosphorus, nitrate, solutes and model options
 * may stay unlinked. The first failure returns at once and leaves the record partly filled, so a
 * caller must look at the result before using the record. Period, evaporation settings and
 * submodel flags follow, and warnings about submodels that are not simulated come last.
 */
#include "templates/SimulationBinding.h"

#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "engine/SimulationInputs.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationLinks.h"
#include "templates/SimulationPeriod.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <cmath>

namespace qy {

// ---- Binding -------------------------------------------------------------------------------------------

void WarnOfUnbuiltSubmodels(const TSimulationLinks& links, TSimulationInputs& inputs,
                            const std::array<TSubmodelInfo, 4>& submodels)
{
    // Silent when the submodel is simulated, the pointer is null or nothing is linked, so the name
    // is read only where a template exists.
    auto warn = [&inputs, &submodels](TSubmodelKind kind, const TDataTemplatePointerTreeObject* pointer) {
        if (SubmodelInfo(kind, submodels).simulated || !pointer || !pointer->HasDataTemplate())
            return;
        inputs.AddWarning(UnbuiltSubmodelWarning(kind, pointer->GetDataTemplate()->GetName().toStdString()));
    };
    for (TDataTemplatePointerTreeObject* pesticide : links.Options(TOptionKind::Pesticide))
        warn(TSubmodelKind::Pesticide, pesticide);
    warn(TSubmodelKind::Phosphorus, links.GetPhosphorusPointer());
    warn(TSubmodelKind::Nitrate, links.GetNitratePointer());
    warn(TSubmodelKind::Solutes, links.GetSolutesPointer());
}

TResult BindSimulationInputs(const TSimulationLinks& links, const TSimulationPeriod& period,
                             TSimulationInputs& inputs)
{
    // These lists hold linked options only, numbered without gaps. With options 0 and 2 linked
    // there are two entries with engine indices 0 and 1, which fit a count of 2.
    const std::vector<TLinkedOption> vegetation = links.GetLinkedOptions(TOptionKind::Vegetation);
    const std::vector<TLinkedOption> tillage = links.GetLinkedOptions(TOptionKind::Tillage);
    const std::vector<TLinkedOption> pesticides = links.GetLinkedOptions(TOptionKind::Pesticide);
    inputs.SetTillageCount(static_cast<int>(tillage.size()));
    inputs.SetVegetationCount(static_cast<int>(vegetation.size()), links.GetVegetationModel());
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
    auto unready = [&period](const QString& otherwise) {
        // The period's own problem takes precedence; the caller's text serves only when the period
        // reports none.
        const QString problem = period.GetRunProblem();
        return TResult::Failure(problem.isEmpty() ? otherwise : problem);
    };
    if (TResult bound = links.GetStationPointer()->ConnectToModel(inputs, -1); !bound)
        return refuse(std::move(bound));
    // A station template that is not a time series comes back null here and is reported as having
    // no climate file.
    const TTimeSeriesDataTemplate* climate = links.GetStationTemplate();
    if (!climate || !climate->IsClimateLoaded())
        return unready(climate ? QStringLiteral("the climate file ") + climate->GetExpandedFileName() +
                                     QStringLiteral(" could not be read")
                               : QStringLiteral("it has no climate file"));
    // Soil is bound unconditionally, as the station was; it is not passed over when unlinked, as
    // the optional pointers below are.
    if (TResult bound = links.GetSoilPointer()->ConnectToModel(inputs, -1); !bound)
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
        // An unlinked pointer counts as success, so only a template that is linked and cannot bind
        // stops the simulation.
        if (!p->HasDataTemplate())
            return TResult::Success();
        if (TResult bound = p->ConnectToModel(inputs, index); !bound)
            return refuse(std::move(bound));
        return TResult::Success();
    };
    if (TResult bound = bind(vegetation); !bound)
        return bound;
    if (TResult bound = optional(links.GetIrrigationPointer(), -1); !bound)
        return bound;
    if (TResult bound = bind(pesticides); !bound)
        return bound;
    if (TResult bound = bind(tillage); !bound)
        return bound;
    for (auto* p : {links.GetPhosphorusPointer(), links.GetNitratePointer(), links.GetSolutesPointer(),
                    links.GetModelOptionsPointer()})
        if (TResult bound = optional(p, -1); !bound)
            return bound;
    const TDateTime start = period.GetStartDate();
    const TDateTime end = period.GetEndDate();
    // Flooring keeps the whole day and drops any fraction: 45292.75 becomes 45292.
    inputs.StartDate = std::floor(start);
    inputs.EndDate = std::floor(end);
    inputs.number_of_days_in_simulation = period.GetDays();
    inputs.ClimateStartIndex = period.GetClimateStartIndex();
    inputs.EvaporationInputOptions = links.GetEvaporationSourceNode()->GetSelectedIndex();
    inputs.PanEvapMultiplier = static_cast<float>(links.GetPanEvapMultiplierNode()->GetValue());
    // Zero and negative day counts both end here, after the period fields have already been
    // written to the record.
    if (inputs.number_of_days_in_simulation <= 0)
        return unready(QStringLiteral("its period holds no day"));
    // A submodel runs when some pointer of its kind links a template.
    for (const TTemplateKindRow& kind : TemplateKinds())
        if (kind.useFlag)
            inputs.*kind.useFlag = links.GetActiveCount(kind.kind) > 0;
    // Reached only once everything has bound, so a failed binding does not carry these warnings.
    // The submodel table is the default from the header.
    WarnOfUnbuiltSubmodels(links, inputs);
    return TResult::Success();
}

} // namespace qy
