#pragma once
// The views of the analysis page: the product's time-series, water-balance,
// monthly-statistics, probability and scatter-plot analyses at positions 0
// to 4.

#include "analyses/AnalysisManager.h"

namespace qy {

// The view of the analysis at `position` (0..4) of the analysis manager.
std::unique_ptr<TCustomAnalysis> CreateProductAnalysisView(int position);

} // namespace qy
