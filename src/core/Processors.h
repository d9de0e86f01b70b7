#pragma once
// The number of processors this process may run on: its CPU affinity (as set
// by taskset, a container or a job scheduler), not the machine's count.

namespace qy {

// At least 1.
int UsableProcessorCount();

} // namespace qy
