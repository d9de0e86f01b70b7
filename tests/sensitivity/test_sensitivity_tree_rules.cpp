// The sensitivity tree's ticks: an analysis gives its state to its arrays,
// an array keeps its analysis ticked while one of them is, and a plain
// click leaves only the clicked analysis or array shown.

#include "core/DataContainerTreeObject.h"
#include "core/TreeViewPort.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityTreeRules.h"

#include <gtest/gtest.h>
#include <array>
#include <memory>

using namespace qy;

namespace {

constexpr int U = kCheckStateUnchecked;
constexpr int C = kCheckStateChecked;
constexpr int kMixed = 4;

// Two analyses under one folder: the first with three arrays, the second with one.
struct TwoAnalyses
{
    TwoAnalyses()
    {
        for (int a = 0; a < 2; ++a) {
            analyses[a] = new TSensitivityAnalysisObject(&folder, nullptr);
            for (int i = 0; i < (a == 0 ? 3 : 1); ++i)
                analyses[a]->AddOutputArray(1, 1, QStringLiteral("Output %1").arg(i), 0);
        }
    }
    // The states: first analysis, its three arrays, second analysis, its array.
    std::vector<int> States() const
    {
        std::vector<int> states;
        for (const TSensitivityAnalysisObject* a : analyses) {
            states.push_back(a->GetCheckState());
            for (int i = 0; i < a->GetOutputCount(); ++i)
                states.push_back(a->GetOutputArray(i)->GetCheckState());
        }
        return states;
    }
    void Set(const std::vector<int>& states)
    {
        std::size_t n = 0;
        for (TSensitivityAnalysisObject* a : analyses) {
            a->SetCheckState(states[n++]);
            for (int i = 0; i < a->GetOutputCount(); ++i)
                a->GetOutputArray(i)->SetCheckState(states[n++]);
        }
    }
    TCustomTreeObject* Node(int analysis, int array) const
    {
        TSensitivityAnalysisObject* a = analyses[static_cast<std::size_t>(analysis)];
        return array < 0 ? static_cast<TCustomTreeObject*>(a) : a->GetOutputArray(array);
    }

    TDataContainerTreeObject folder{nullptr, QStringLiteral("Sensitivity Analyses"), QStringLiteral("Folder")};
    std::array<TSensitivityAnalysisObject*, 2> analyses{};
};

} // namespace

TEST(SensitivityTreeRules, ATickIsCarriedToTheNodesThatFollowIt)
{
    struct Case
    {
        const char* name;
        std::vector<int> before;
        int analysis, array; // the node the user toggled (array -1: the analysis)
        int state;           // its new state
        std::vector<int> after;
    };
    const Case cases[] = {
        {"ticking an analysis ticks all its arrays", {U, U, C, U, U, U}, 0, -1, C, {C, C, C, C, U, U}},
        {"unticking an analysis unticks all its arrays", {C, C, U, C, C, C}, 0, -1, U, {U, U, U, U, C, C}},
        {"a mixed analysis counts as ticked", {U, U, U, U, U, U}, 0, -1, kMixed, {C, C, C, C, U, U}},
        {"the first array ticked ticks its analysis", {U, U, U, U, U, U}, 0, 1, C, {C, U, C, U, U, U}},
        {"an array unticked while another is ticked", {C, C, C, U, U, U}, 0, 0, U, {C, U, C, U, U, U}},
        {"the last array unticked unticks its analysis", {C, U, C, U, C, C}, 0, 1, U, {U, U, U, U, C, C}},
        {"an array of the other analysis", {C, C, U, U, U, U}, 1, 0, C, {C, C, U, U, C, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoAnalyses tree;
        tree.Set(c.before);
        TCustomTreeObject* node = tree.Node(c.analysis, c.array);
        node->SetCheckState(c.state);
        EXPECT_TRUE(ApplySensitivityTick(*node));
        EXPECT_EQ(tree.States(), c.after);
    }
}

TEST(SensitivityTreeRules, APlainClickLeavesOnlyTheClickedNodeShown)
{
    struct Case
    {
        const char* name;
        int analysis, array;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"an analysis", 1, -1, {U, U, U, U, C, C}},
        {"an array", 0, 2, {C, U, U, C, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoAnalyses tree;
        tree.Set({C, C, U, C, C, C});
        EXPECT_TRUE(ShowOnlySensitivityNode(*tree.Node(c.analysis, c.array), tree.folder));
        EXPECT_EQ(tree.States(), c.after);
    }

    // The folders under an analysis are no analysis nor array: nothing changes.
    TwoAnalyses tree;
    tree.Set({C, C, U, C, C, C});
    TCustomTreeObject* outputs = tree.analyses[0]->GetOutputsFolder();
    EXPECT_FALSE(ShowOnlySensitivityNode(*outputs, tree.folder));
    EXPECT_FALSE(ApplySensitivityTick(*outputs));
    EXPECT_EQ(tree.States(), (std::vector<int>{C, C, U, C, C, C}));
    EXPECT_EQ(OwningSensitivityAnalysis(outputs), tree.analyses[0]);
    EXPECT_EQ(OwningSensitivityAnalysis(&tree.folder), nullptr);
}
