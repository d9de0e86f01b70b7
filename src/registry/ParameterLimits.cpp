// The parameter-limits file.

#include "registry/ParameterRegistry.h"

namespace qy {

QString TVeldranInputModule::GetParameterLimitsPath() const
{
    return Directory + QStringLiteral("/QuillabyParameterLimits.ini");
}

void TVeldranInputModule::ReadParameterLimits() {}

bool TVeldranInputModule::WriteParameterLimits()
{
    return true;
}

} // namespace qy
