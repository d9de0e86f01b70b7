// Descriptions, suggested values and engine code names of the inputs.

#include "registry/CatalogueRows.h"

namespace qy {

void TVeldranInputModule::SetParameterDescriptions() {}

void TVeldranInputModule::SetParameterSuggestedValues() {}

void TVeldranInputModule::SetParameterCodeNames() {}

} // namespace qy
