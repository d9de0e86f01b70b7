#pragma once
// Binding a simulation: its links and its period copied into the input
// record the engine copies. TSimulationObject::ConnectParametersToModel
// binds through these; the batch and sensitivity roads reach them through it.

#include "core/Result.h"
#include "engine/Submodels.h"

#include <array>

namespace qy {

struct TSimulationInputs;
class TSimulationLinks;
class TSimulationPeriod;

// Counts of engine objects from the linked options; each linked option binds
// its engine object. A failure, with a warning in the record naming the
// option, when a template cannot bind its object (an option of another
// vegetation model than the first), and with the run problem when the
// simulation cannot run.
TResult BindSimulationInputs(const TSimulationLinks& links, const TSimulationPeriod& period,
                             TSimulationInputs& inputs);

// Warns, in the record, of each linked template whose submodel the engine
// does not run yet (by the table of the submodels).
void WarnOfUnbuiltSubmodels(const TSimulationLinks& links, TSimulationInputs& inputs,
                            const std::array<TSubmodelInfo, 4>& submodels = kSubmodels);

} // namespace qy
