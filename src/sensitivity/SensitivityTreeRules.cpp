/*
 * Keeps the ticks of analyses and their result arrays consistent after a tick or a plain click.
 * ApplySensitivityTick carries an analysis's state down to its children, or an array's state up to
 * its analysis through OwningSensitivityAnalysis and FollowArrays. ShowOnlySensitivityNode clears
 * the whole tree, ticks one node and then relies on the same rule to settle the rest.
 */
#include "sensitivity/SensitivityTreeRules.h"

#include "core/ContainerTreeObject.h"
#include "core/TreeViewPort.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"

namespace qy {

TSensitivityAnalysisObject* OwningSensitivityAnalysis(const TCustomTreeObject* node)
{
    // The walk starts at the node itself, so an analysis finds itself; a null node ends it at
    // once.
    for (const TCustomTreeObject* n = node; n; n = n->GetParent())
        if (auto* analysis = dynamic_cast<const TSensitivityAnalysisObject*>(n))
            return const_cast<TSensitivityAnalysisObject*>(analysis);
    return nullptr;
}

namespace {

// The analysis is ticked while one of its arrays is.
void FollowArrays(TSensitivityAnalysisObject& analysis)
{
    bool any = false;
    for (int i = 0; i < analysis.GetOutputCount(); ++i)
        if (const TSensitivityAnalysisDataArray* array = analysis.GetOutputArray(i))
            any = any || array->GetCheckState() == kCheckStateChecked;
    analysis.SetCheckState(any ? kCheckStateChecked : kCheckStateUnchecked);
}

// Clears only analyses and arrays, but descends through every container, so those below other
// kinds of node are reached too.
void Untick(TCustomTreeObject& node)
{
    if (dynamic_cast<TSensitivityAnalysisObject*>(&node) || dynamic_cast<TSensitivityAnalysisDataArray*>(&node))
        node.SetCheckState(kCheckStateUnchecked);
    if (auto* container = dynamic_cast<TCustomContainerTreeObject*>(&node))
        for (TCustomTreeObject* child : container->GetChildList())
            if (child)
                Untick(*child);
}

} // namespace

bool ApplySensitivityTick(TCustomTreeObject& node)
{
    if (auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(&node)) {
        // A mixed state counts as ticked.
        if (analysis->GetCheckState() != kCheckStateUnchecked)
            analysis->SetCheckState(kCheckStateChecked);
        // The mixed state has to be settled before this call, because the children take over the
        // analysis's state.
        analysis->ApplyCheckStateToChildren();
        return true;
    }
    if (dynamic_cast<TSensitivityAnalysisDataArray*>(&node)) {
        if (TSensitivityAnalysisObject* analysis = OwningSensitivityAnalysis(&node))
            FollowArrays(*analysis);
        return true;
    }
    return false;
}

bool ShowOnlySensitivityNode(TCustomTreeObject& node, TCustomContainerTreeObject& analyses)
{
    const bool isAnalysis = dynamic_cast<TSensitivityAnalysisObject*>(&node) != nullptr;
    // Tested before anything is unticked, so that a click on another kind of node leaves the ticks
    // alone.
    if (!isAnalysis && !dynamic_cast<TSensitivityAnalysisDataArray*>(&node))
        return false;
    for (TCustomTreeObject* child : analyses.GetChildList())
        if (child)
            Untick(*child);
    // Must come after the clearing, which may have unticked this node as well. For an array,
    // FollowArrays then finds it ticked and ticks its analysis again.
    node.SetCheckState(kCheckStateChecked);
    return ApplySensitivityTick(node);
}

} // namespace qy
