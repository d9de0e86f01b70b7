#pragma once
// TVegetationDataTemplate: the shared base of the vegetation templates, one
// per vegetation model of the engine (LAI, cover, crop factor). A
// simulation's first vegetation option decides the engine's model by the
// class of its template; later options take LAI templates only. The base
// sets the element name "VegetationType" and gives the navigator badge text.

#include "templates/DataTemplate.h"

namespace qy {

class TVegetationDataTemplate : public TCustomDataTemplate
{
public:
    TVegetationDataTemplate(ITemplateProject* project, TCustomContainerTreeObject* parent);
    ~TVegetationDataTemplate() override;

    // "LAI", "Cover" or "CropFactor": the model named on the template's row.
    virtual QString GetBadgeText() const { return QStringLiteral("CropFactor"); }

protected:
    // Binding found no crop of the template's model at option `index`: the
    // reason the record gave (the first option is of another model), else
    // that the simulation has no such option.
    TResult VegetationOptionFailure(const TSimulationInputs& inputs, int index) const;
};

} // namespace qy
