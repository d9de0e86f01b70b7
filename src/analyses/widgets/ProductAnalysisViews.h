#pragma once
// The views of the analysis page: the product's time-series analysis at
// position 0; the other four analyses are placeholders with their captions
// until their views exist.

#include "analyses/AnalysisManager.h"

namespace qy {

// The view of the analysis at `position` (0..4) of the analysis manager.
std::unique_ptr<TCustomAnalysis> CreateProductAnalysisView(int position);

} // namespace qy
