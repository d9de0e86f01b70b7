/*
 * Gives the vegetation templates their common element name and words the failure when a simulation
 * offers nothing to bind to.
 */
#include "templates/VegetationDataTemplate.h"

#include "engine/SimulationInputs.h"

namespace qy {

TVegetationDataTemplate::TVegetationDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    SetKey(QStringLiteral("VegetationType"));
}

TVegetationDataTemplate::~TVegetationDataTemplate() = default;

TResult TVegetationDataTemplate::VegetationOptionFailure(const TSimulationInputs& inputs, int index) const
{
    // An index inside the count means the option exists, so the newest warning is the reason. With
    // two options, index 2 falls through and is reported as option 3.
    if (index >= 0 && index < inputs.VegetationCount() && !inputs.Warnings.empty())
        return TResult::Failure(QString::fromStdString(inputs.Warnings.back()));
    return BindFailure(nullptr, QStringLiteral("the simulation has no vegetation option ") +
                                    QString::number(index + 1) + QStringLiteral(" for it"));
}

} // namespace qy
