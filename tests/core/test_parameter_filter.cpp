// The parameter-filter node of the input filter's tree and the grid-line
// node of an analysis table.

#include "FakeTreeView.h"
#include "core/CaptionTreeObjects.h"
#include "core/ParameterFilterTreeObject.h"
#include "core/SeriesGridLineTreeObject.h"
#include "core/Toolbox.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// What the check callback last reported. The null node and the state -1 stand until the first
// call, and calls tells a repeated report from none.
struct CheckRecord
{
    TCustomFormatTreeObject* node = nullptr;
    int state = -1;
    int calls = 0;
};

// The filter nodes take pointers to the group and to their toolboxes, so those are declared first
// and, as members are destroyed in reverse, outlive them. The view comes before them all for the
// same reason.
struct ParameterFilterTest : ::testing::Test
{
    ParameterFilterTest()
    {
        // Only the two filter nodes report to the record; the group and the stranger have no
        // callback.
        for (auto* node : {&depthFilter, &clayFilter})
            node->SetOnCheckChange([this](TCustomFormatTreeObject* n, int state) {
                record.node = n;
                record.state = state;
                ++record.calls;
            });
    }
    FakeTreeView view;
    TCustomToolbox depth{QStringLiteral("Soil depth")};
    TCustomToolbox clay{QStringLiteral("Clay content")};
    std::unique_ptr<TParameterFilterTreeObject> group =
        CreateParameterFilterTreeObject(nullptr, QStringLiteral("Soil"));
    TParameterFilterTreeObject depthFilter{group.get(), &depth};
    TParameterFilterTreeObject clayFilter{group.get(), &clay};
    TCaptionTreeObject stranger{group.get(), QStringLiteral("Not a filter node")};
    CheckRecord record;
};

} // namespace

TEST_F(ParameterFilterTest, ConnectingShowsTheDescriptorsFlagNotTheStoredState)
{
    // These steps make stored state and descriptor disagree both ways. Clay is ticked, which shows
    // it, and is then hidden directly; depth is unticked, which hides it, and is then shown
    // directly.
    clay.SetHidden(true);
    clayFilter.SetCheckState(kCheckStateChecked); // shows the parameter again ...
    clay.SetHidden(true);                         // ... which another window hides meanwhile
    depthFilter.SetCheckState(kCheckStateUnchecked);
    depth.SetHidden(false);
    // A group starts with a check box, so this proves that connecting passes on the type that was
    // set.
    group->SetCheckType(kCheckTypeNone);
    group->ConnectToTree(&view);

    struct Case
    {
        const char* name;
        TCustomTreeObject* node;
        int checkType, checkState;
    };
    const Case cases[] = {
        {"group without a descriptor", group.get(), kCheckTypeNone, kCheckStateChecked},
        {"shown parameter, stored unchecked", &depthFilter, kCheckTypeCheckBox, kCheckStateChecked},
        {"hidden parameter, stored checked", &clayFilter, kCheckTypeCheckBox, kCheckStateUnchecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.node->IsConnected());
        EXPECT_EQ(view.GetCheckType(c.node->GetNode()), c.checkType);
        EXPECT_EQ(view.GetCheckState(c.node->GetNode()), c.checkState);
    }
    // The group and its two filters make three; the stranger is a child of the same group.
    EXPECT_EQ(view.NodeCount(), 3) << "children that are not filter nodes stay out of the tree";
    EXPECT_FALSE(stranger.IsConnected());
}

TEST_F(ParameterFilterTest, TickingShowsAndClearingHides)
{
    clay.SetHidden(true);
    group->ConnectToTree(&view);
    // Cleared after connecting, so that the flag checked below can only come from the tick.
    clayFilter.SetModified(false);

    clayFilter.SetCheckState(kCheckStateChecked);
    EXPECT_FALSE(clay.GetHidden());
    EXPECT_EQ(record.node, &clayFilter);
    EXPECT_EQ(record.state, kCheckStateChecked);
    EXPECT_TRUE(clayFilter.GetModified());

    clayFilter.SetCheckState(kCheckStateUnchecked);
    EXPECT_TRUE(clay.GetHidden());
    EXPECT_EQ(view.GetCheckState(clayFilter.GetNode()), kCheckStateUnchecked);
    EXPECT_EQ(record.state, kCheckStateUnchecked);
}

TEST_F(ParameterFilterTest, AnUnchangedTickStillPushesTheState)
{
    group->ConnectToTree(&view);
    depthFilter.SetCheckState(kCheckStateChecked);
    depthFilter.SetModified(false);
    group->SetModified(false);
    // The node's stored state stays checked while the descriptor and the view are both moved away
    // from it. Setting checked again is then no change for the node, yet it must bring both back
    // and report once more.
    depth.SetHidden(true);
    view.SetCheckState(depthFilter.GetNode(), kCheckStateUnchecked);
    // The earlier tick has already been counted, so the check below compares with this value and
    // not with zero.
    const int calls = record.calls;

    depthFilter.SetCheckState(kCheckStateChecked);
    EXPECT_EQ(view.GetCheckState(depthFilter.GetNode()), kCheckStateChecked);
    EXPECT_FALSE(depth.GetHidden());
    EXPECT_EQ(record.calls, calls + 1);
    EXPECT_FALSE(depthFilter.GetModified()) << "the state did not change";
}

TEST_F(ParameterFilterTest, GroupsAndOptionBoxesAndTheirFont)
{
    EXPECT_EQ(group->GetColumnText(0), QStringLiteral("Soil"));
    EXPECT_TRUE(group->GetColumnText(1).isEmpty());
    EXPECT_EQ(group->GetToolbox(), nullptr);
    EXPECT_TRUE(group->GetModified()) << "naming marks the node modified";
    EXPECT_EQ(group->GetCheckType(), kCheckTypeCheckBox);
    EXPECT_EQ(depthFilter.GetColumnText(0), QStringLiteral("Soil depth"));

    // An option box without a descriptor reports its changes and hides nothing.
    auto option = CreateParameterFilterTreeObject(nullptr, QStringLiteral("Use filters"));
    int seen = -1;
    option->SetOnCheckChange([&seen](TCustomFormatTreeObject*, int state) { seen = state; });
    option->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(seen, kCheckStateChecked);

    // A category row in the filter's colour at 10 points; a parameter row black, bold while ticked.
    TPaintFont font;
    group->SetPaintFont(font, 0);
    // The colour holds blue in its highest byte and red in its lowest: 0x49 is 73, 0x9F is 159 and
    // 0xF5 is 245.
    EXPECT_EQ(font.colour, TColor(0x499FF5)) << "red 245, green 159, blue 73";
    EXPECT_EQ(font.size, 10);
    TPaintFont parameter;
    depthFilter.SetCheckState(kCheckStateUnchecked);
    depthFilter.SetPaintFont(parameter, 0);
    EXPECT_EQ(parameter.colour, kColourBlack);
    EXPECT_FALSE(parameter.bold);
    depthFilter.SetCheckState(kCheckStateChecked);
    // The same font object is painted twice, so bold must follow the present tick.
    depthFilter.SetPaintFont(parameter, 0);
    EXPECT_TRUE(parameter.bold);
}

namespace {
class TTableAnalysis : public IGridLineAnalysis
{
public:
    QString GetLeftTreeColumnText(int row) const override { return QStringLiteral("Year %1").arg(1990 + row); }
    QString GetBodyTreeColumnText(int column, int row) const override
    {
        return QString::number(row * 10 + column);
    }
};
} // namespace

TEST(SeriesGridLine, CellsComeFromTheBoundAnalysis)
{
    TTableAnalysis analysis;
    TSeriesGridLineTreeObject row(nullptr, 3);
    struct Case
    {
        int column;
        QString unbound, bound;
    };
    // Columns -1 and 0 both read the left column's text. From 1 on the number is passed to the
    // body unchanged, so column 1 of row 3 gives 31 and not 30.
    const Case cases[] = {
        {-1, {}, QStringLiteral("Year 1993")},
        {0, {}, QStringLiteral("Year 1993")},
        {1, {}, QStringLiteral("31")},
        {4, {}, QStringLiteral("34")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Unbound again on each pass, since the pass before left the analysis set; without one the
        // text is empty.
        row.SetAnalysis(nullptr);
        EXPECT_EQ(row.GetColumnText(c.column), c.unbound);
        row.SetAnalysis(&analysis);
        EXPECT_EQ(row.GetColumnText(c.column), c.bound);
    }

    // A view's table: one root node per row; a deleted row takes its node along.
    FakeTreeView view;
    // Held by pointer so that it can be destroyed while the view still lives; its destruction must
    // remove its root node.
    auto second = std::make_unique<TSeriesGridLineTreeObject>(nullptr, 1);
    second->SetAnalysis(&analysis);
    row.ConnectToTree(&view);
    second->ConnectToTree(&view);
    EXPECT_EQ(view.Roots().size(), 2u);
    second.reset();
    EXPECT_EQ(view.Roots().size(), 1u);
}
