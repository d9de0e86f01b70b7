#pragma once
// The sensitivity tree's rules for its ticks, decided without a window.
//
// An analysis is drawn and reported while it is ticked, and of its result
// arrays those that are ticked. Ticking or unticking an analysis gives its
// state to everything under it; ticking or unticking an array leaves its
// analysis ticked exactly while one of its arrays is, so an array that is
// ticked is always one that shows. A plain click on an analysis or an array
// makes it the only thing shown.
//
// Main thread only.

namespace qy {

class TCustomContainerTreeObject;
class TCustomTreeObject;
class TSensitivityAnalysisObject;

// The analysis a node of the sensitivity tree belongs to (the analysis
// itself for an analysis); null for any other node.
TSensitivityAnalysisObject* OwningSensitivityAnalysis(const TCustomTreeObject* node);

// After the user ticked or unticked `node` (it holds its new state). False
// when the node is neither an analysis nor a result array (nothing changed).
bool ApplySensitivityTick(TCustomTreeObject& node);

// A plain click on `node`: every analysis and array under `analyses` is
// unticked, then the node is ticked (an analysis with all it holds, an
// array with its analysis). False, and nothing changed, for any other node.
bool ShowOnlySensitivityNode(TCustomTreeObject& node, TCustomContainerTreeObject& analyses);

} // namespace qy
