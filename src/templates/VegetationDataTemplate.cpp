#include "templates/VegetationDataTemplate.h"

namespace qy {

TVegetationDataTemplate::TVegetationDataTemplate(ITemplateProject* project,
                                                 TCustomContainerTreeObject* parent)
    : TCustomDataTemplate(project, parent)
{
    SetKey(QStringLiteral("VegetationType"));
}

TVegetationDataTemplate::~TVegetationDataTemplate() = default;

} // namespace qy
