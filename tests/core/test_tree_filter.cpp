// The filter bar without a window: the active filter text, reconnection and
// counts, the bar's layout, hit areas, hints and images, pressing and
// editing, recent and magic filters, the filter menu and the shaping of the
// tree.

#include "FakeTreeView.h"
#include "FilterFixture.h"
#include "TreeTestHelpers.h"
#include "core/FilterMenu.h"
#include "core/TreeFilter.h"
#include "core/TreeFilterLayout.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace qy {
// Googletest finds PrintTo through the namespace of the argument, so it has to stand in qy beside
// TRect. A failed comparison then shows the four edges.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace qy

namespace {

// A panel whose state the tests set directly. Counting the activations lets a test tell exactly
// one call from several.
class TPanel : public IFilterPanel
{
public:
    bool IsActivePanel() const override { return active; }
    void Activate() override
    {
        active = true;
        ++activations;
    }
    bool active = false;
    int activations = 0;
};

// The names shown in the view, in tree order.
QStringList Shown(const FakeTreeView& view)
{
    QStringList names;
    for (PTreeNode node : view.GetNodes())
        names << GetTreeObject(&view, node)->GetColumnText(0);
    return names;
}

// Folders fail the cast and are left out, so the sizes and lists compared below cover the
// filterable items alone. Shown keeps the folders and is also used for the menu tree.
QStringList ShownItems(const FakeTreeView& view)
{
    QStringList names;
    for (PTreeNode node : view.GetNodes())
        if (auto* item = dynamic_cast<TFilterItem*>(GetTreeObject(&view, node)))
            names << item->GetName();
    return names;
}

// Gives each test a filter connected to a view and a set of ten items in folders. The view and
// container are handed over by address and must be in place before the first ConnectTreeObjects.
struct FilterTest : ::testing::Test
{
    FilterTest()
    {
        filter.SetTree(&view);
        filter.AddDataContainer(&objects.simulations);
        filter.OnFilterChange = [this] { ++changes; };
        filter.ConnectTreeObjects();
    }
    // Shows the filter box and types a keyword, letter by letter, then closes the editor.
    void Type(const QString& text)
    {
        // Pressing the show-filter button opens the editor when there is no text yet; on an open
        // bar the editor has to be asked for directly.
        if (filter.GetCollapsed())
            filter.Press(TFilterBarObject::ShowFilter);
        else
            filter.EnvokeEditor();
        for (int n = 1; n <= text.size(); ++n)
            filter.SetEditedText(text.left(n));
        // Closing the editor is what puts the text among the recent filters; the partial words
        // typed before it are not remembered.
        filter.EndEdit();
    }

    // The filter holds the addresses of the view and the objects. Declared after them, it is
    // destroyed first.
    FakeTreeView view;
    TFilterObjects objects;
    TTreeFilter filter;
    int changes = 0;
};

} // namespace

TEST(TreeFilterText, ActiveTextFollowsTypeSwitchBoxAndPanel)
{
    // Two results are checked because they can differ: behind an inactive panel the filter still
    // counts as switched on, but its text is empty, so it hides nothing.
    struct Case
    {
        const char* name;
        TFilterType type;
        QString text;
        QStringList magic;
        bool switchedOn;
        bool collapsed;
        int panel; // -1 none, 0 inactive, 1 active
        QString expected;
        bool active;
    };
    // The same numbers also go to the empty keyword case, which shows that a filled magic list is
    // ignored while the type is Keyword.
    const QStringList numbers{QStringLiteral("3"), QStringLiteral("17")};
    const Case cases[] = {
        {"keyword", TFilterType::Keyword, QStringLiteral("clay"), {}, true, false, -1, QStringLiteral("clay"), true},
        {"magic list, each number ended by CR LF", TFilterType::Magic, QStringLiteral("clay"), numbers, true, false,
         -1, QStringLiteral("^3\r\n17\r\n"), true},
        {"magic without entries", TFilterType::Magic, {}, {}, true, false, -1, {}, false},
        {"empty keyword", TFilterType::Keyword, {}, numbers, true, false, -1, {}, false},
        {"switched off", TFilterType::Keyword, QStringLiteral("clay"), {}, false, false, -1, {}, false},
        {"collapsed", TFilterType::Keyword, QStringLiteral("clay"), {}, true, true, -1, {}, false},
        {"navigator panel not active", TFilterType::Keyword, QStringLiteral("clay"), {}, true, false, 0, {}, true},
        {"navigator panel active", TFilterType::Keyword, QStringLiteral("clay"), {}, true, false, 1,
         QStringLiteral("clay"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each row keeps the type, text and list of one case out of the next.
        TTreeFilter filter;
        TPanel panel;
        panel.active = c.panel == 1;
        if (c.panel >= 0)
            filter.SetDataTemplatePanel(&panel);
        filter.SetFilterType(c.type);
        filter.SetFilterText(c.text);
        filter.SetMagicFilterList(c.magic);
        filter.SetCollapsed(c.collapsed);
        // Switched on last, when type, text and list are set. What is read back need not be what
        // was set: an empty keyword, an empty magic list or a collapsed box gives false.
        filter.SetFilterActive(c.switchedOn);
        EXPECT_EQ(filter.GetActiveFilterText(), c.expected);
        EXPECT_EQ(filter.GetFilterActive(), c.active);
    }
}

TEST(TreeFilterText, CountsLabel)
{
    struct Case
    {
        const char* name;
        TFilterCounts counts;
        bool filterActive;
        QString expected;
    };
    // The three counts are all items, items shown and active items. With 10, 4 and 2 and a filter
    // on, 10 - 4 = 6 are hidden and the label counts against the 4 shown. Without a filter, or
    // with nothing hidden, it counts against all 10.
    const Case cases[] = {
        {"nothing countable", {0, 0, 0}, true, QStringLiteral("(empty)")},
        {"filter hides six", {10, 4, 2}, true, QStringLiteral("2 of 4 active (6 Hidden)")},
        {"no filter", {10, 4, 2}, false, QStringLiteral("2 of 10 active")},
        {"filter hides nothing", {10, 10, 2}, true, QStringLiteral("2 of 10 active")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilterCountsText(c.counts, c.filterActive), c.expected);
    }
}

TEST_F(FilterTest, KeywordReconnectsTheTreeAndCounts)
{
    objects.Item(1).SetCheckState(kCheckStateChecked); // Clay soil 1
    objects.Item(6).SetCheckState(kCheckStateChecked); // Loam soil 2
    objects.Item(7).SetCheckState(kCheckStateChecked); // Loam wheat
    filter.ConnectTreeObjects();
    filter.UpdateCheckedCount();
    EXPECT_EQ(FilterCountsText(filter.GetCounts(), filter.GetFilterActive()), QStringLiteral("3 of 10 active"));
    EXPECT_EQ(ShownItems(view).size(), 10);

    // Earlier steps may have told the owner already, so only the difference is compared.
    const int before = changes;
    Type(QStringLiteral("soil"));
    // The four letters of "soil" give the four calls; opening and closing the editor add none.
    EXPECT_EQ(changes - before, 4) << "every letter filters and tells the owner";
    EXPECT_EQ(ShownItems(view), (QStringList{QStringLiteral("Clay soil 1"), QStringLiteral("Clay soil 2"),
                                             QStringLiteral("Loam soil 1"), QStringLiteral("Loam soil 2")}));
    EXPECT_EQ(Shown(view).first(), QStringLiteral("Clay sites")) << "the folders holding matches stay";
    // The checked Loam wheat is hidden by now, so of the three checked items only the two soils
    // count as active.
    EXPECT_EQ(FilterCountsText(filter.GetCounts(), filter.GetFilterActive()),
              QStringLiteral("2 of 4 active (6 Hidden)"));

    // Clearing a box that is shown recounts over every node.
    objects.Item(1).SetCheckState(kCheckStateUnchecked);
    filter.UpdateCheckedCount();
    // Loam soil 2 is left. The hidden Loam wheat is still checked but stays out of the count.
    EXPECT_EQ(filter.GetCounts().Active, 1);
}

TEST_F(FilterTest, PressingEditingCancellingAndCollapsing)
{
    EXPECT_TRUE(filter.GetCollapsed()) << "a new bar shows only its show-filter button";
    // There is no text yet, so opening the box leads straight to the editor.
    EXPECT_EQ(filter.Press(TFilterBarObject::ShowFilter).action, TFilterPressAction::StartEditing);
    EXPECT_FALSE(filter.GetCollapsed());

    for (const QString& typed : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")})
        filter.SetEditedText(typed);
    filter.EndEdit();
    // Only the text present when the editor closes is kept, not "a" or "ab".
    EXPECT_EQ(filter.GetRecentFilters(), QStringList{QStringLiteral("abc")});
    // No item name contains "abc", so an empty view shows that the filter applies and a full one
    // that it does not.
    EXPECT_TRUE(ShownItems(view).isEmpty());

    // Cancel: everything shows again and the text stays.
    const TFilterPress cancel = filter.Press(TFilterBarObject::Cancel);
    // The bar takes no drag from a press on Cancel, unlike one on the text.
    EXPECT_FALSE(cancel.buttonDown);
    EXPECT_FALSE(filter.GetFilterActive());
    EXPECT_EQ(filter.GetFilterText(), QStringLiteral("abc"));
    EXPECT_EQ(ShownItems(view).size(), 10);

    // A press on the text re-applies it without opening the editor, and may drag.
    const TFilterPress reapply = filter.Press(TFilterBarObject::Text);
    // After Cancel the text is still there but off, so the first press only switches it on again.
    // Editing needs a second press.
    EXPECT_EQ(reapply.action, TFilterPressAction::None);
    EXPECT_TRUE(reapply.buttonDown);
    EXPECT_TRUE(filter.GetFilterActive());
    EXPECT_TRUE(ShownItems(view).isEmpty());
    // A second press on an active filter edits it.
    EXPECT_EQ(filter.Press(TFilterBarObject::Text).action, TFilterPressAction::StartEditing);

    // Double-clicking the divider hides the box: the filter no longer applies.
    filter.CollapseFilterBox();
    EXPECT_TRUE(filter.GetCollapsed());
    EXPECT_FALSE(filter.GetFilterActive());
    EXPECT_EQ(ShownItems(view).size(), 10);
    // Showing the box again with a text does not edit but filters at once.
    const TFilterPress show = filter.Press(TFilterBarObject::ShowFilter);
    // The same button gave StartEditing at the start of the test. The kept text "abc" makes the
    // difference: there is something to apply, so the bar only needs a new layout.
    EXPECT_EQ(show.action, TFilterPressAction::Relayout);
    EXPECT_TRUE(ShownItems(view).isEmpty());
}

TEST_F(FilterTest, RecentFiltersDropCaseDuplicatesNewestFirst)
{
    for (const QString& keyword : {QStringLiteral("soil"), QStringLiteral("Soil"), QStringLiteral("clay")})
        Type(keyword);
    // "Soil" differs from "soil" in case alone and adds no second entry; the spelling typed first
    // is kept.
    EXPECT_EQ(filter.GetRecentFilters(), (QStringList{QStringLiteral("clay"), QStringLiteral("soil")}));
    // An empty filter is not remembered.
    filter.SetEditedText(QString());
    filter.EndEdit();
    EXPECT_EQ(filter.GetRecentFilters().size(), 2);
}

TEST_F(FilterTest, MagicFilterFromTheCheckedObjects)
{
    // Nothing checked: an empty list, not active.
    filter.SetCollapsed(false);
    // The box was opened before this call, so the inactive filter below comes from the empty list
    // and not from a collapsed bar.
    filter.CreateMagicFilter();
    EXPECT_TRUE(filter.GetMagicFilterList().isEmpty());
    EXPECT_FALSE(filter.GetFilterActive());
    EXPECT_TRUE(filter.GetRecentFilters().isEmpty());

    objects.Item(2).SetCheckState(kCheckStateChecked);
    objects.Item(9).SetCheckState(kCheckStateChecked);
    // A keyword hiding both still finds them: the whole tree is searched.
    Type(QStringLiteral("wheat"));
    filter.CreateMagicFilter();
    // The list holds the numbers of the checked items as texts, in tree order.
    EXPECT_EQ(filter.GetMagicFilterList(), (QStringList{QStringLiteral("2"), QStringLiteral("9")}));
    EXPECT_EQ(filter.GetFilterType(), TFilterType::Magic);
    EXPECT_EQ(ShownItems(view), (QStringList{QStringLiteral("Clay soil 2"), QStringLiteral("Sand pasture")}));
    // The magic filter is remembered as soon as it is made, without an editor being closed. It is
    // stored as one text: a "^", then each number followed by CR LF.
    EXPECT_EQ(filter.GetRecentFilters(), (QStringList{QStringLiteral("^2\r\n9\r\n"), QStringLiteral("wheat")}));
    EXPECT_EQ(FilterTextDisplay(filter, kFilterBlue).text, QStringLiteral("User: 2 selected"));

    // Back to a keyword, then the recent magic filter restores exactly those numbers.
    Type(QStringLiteral("oats"));
    EXPECT_EQ(ShownItems(view), QStringList{QStringLiteral("Sand oats")});
    // The list is now oats, magic, wheat, so index 1 is the magic filter. The leading "^" is what
    // marks the text as a list of numbers and not a keyword.
    filter.ApplyRecentFilter(filter.GetRecentFilters().at(1));
    EXPECT_EQ(filter.GetFilterType(), TFilterType::Magic);
    EXPECT_EQ(filter.GetMagicFilterList(), (QStringList{QStringLiteral("2"), QStringLiteral("9")}));
    EXPECT_EQ(ShownItems(view), (QStringList{QStringLiteral("Clay soil 2"), QStringLiteral("Sand pasture")}));
}

TEST_F(FilterTest, AFailingObjectIsReportedUnderTheOperation)
{
    // Has to exist before the filter is switched on, since the failure is reported during that
    // call.
    MessageCapture capture;
    objects.Item(3).failing = true;
    filter.SetCollapsed(false);
    filter.SetFilterText(QStringLiteral("clay"));
    // Switching on reconnects the tree at once, and this is where the failing item is met.
    filter.SetFilterActive(true);
    // Stops here when nothing was reported, because front() of an empty list is undefined.
    ASSERT_FALSE(capture.Reports().empty());
    const TErrorReport& report = capture.Reports().front();
    // The unit and class are fixed texts in the report and do not follow the class name
    // TTreeFilter used here.
    EXPECT_EQ(report.GetCallingUnit(), QStringLiteral("TreeFilterTool"));
    EXPECT_EQ(report.GetCallingClass(), QStringLiteral("TTreeFilterTool"));
    EXPECT_EQ(report.GetCallingFunction(), QStringLiteral("ConnectTreeObjects"));
    EXPECT_EQ(report.GetMessage(), QStringLiteral("There was a serious error in the function ConnectTreeObjects"));
    EXPECT_EQ(view.updateDepth, 0) << "the update of the view is closed after a failure";
}

TEST(TreeFilterPanel, NavigatorBarsFilterOnlyWhileTheirPanelIsActive)
{
    FakeTreeView view;
    TFilterObjects objects;
    TTreeFilter filter;
    TPanel panel;
    filter.SetTree(&view);
    filter.SetDataTemplatePanel(&panel);
    filter.AddDataContainer(&objects.simulations);
    filter.SetCollapsed(false);
    filter.SetFilterText(QStringLiteral("oats"));
    filter.SetFilterActive(true);
    // The keyword is set and switched on, yet all ten items show, because the active filter text
    // is empty as long as the panel is inactive.
    EXPECT_EQ(ShownItems(view).size(), 10) << "an inactive panel's filter does not apply";

    // A press on the caption of an inactive panel's bar activates the panel.
    const TFilterPress press = filter.Press(TFilterBarObject::Caption);
    EXPECT_EQ(panel.activations, 1);
    EXPECT_EQ(press.action, TFilterPressAction::Relayout);
    // The press activates the panel and asks for a new layout; the test then reconnects the tree
    // itself before looking at the items.
    filter.ConnectTreeObjects();
    EXPECT_EQ(ShownItems(view), QStringList{QStringLiteral("Sand oats")});
}

TEST(TreeFilterLayout, RegionsOfABar400Wide)
{
    TFilterBarMetrics metrics;
    // The height is not set, so the regions below rest on its default: the divider runs from 0 to
    // 24, which puts the centre at 12.
    metrics.width = 400;
    metrics.textHeight = 16;
    metrics.captionWidth = 50;
    struct Case
    {
        const char* name;
        bool collapsed;
        bool active;
        bool icon;
        int panel; // -1 none, 0 inactive
    };
    const Case cases[] = {
        {"collapsed", true, false, false, -1},
        {"open, no filter", false, false, false, -1},
        {"open, filtering", false, true, false, -1},
        {"with an icon", true, false, true, -1},
        {"inactive navigator panel", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeFilter filter;
        TPanel panel;
        if (c.panel == 0)
            filter.SetDataTemplatePanel(&panel);
        filter.SetCollapsed(c.collapsed);
        filter.SetFilterText(QStringLiteral("clay"));
        filter.SetFilterActive(c.active);
        // The metrics are shared by all cases, so the icon flag must be set anew in each pass.
        metrics.hasIcon = c.icon;
        const TFilterBarLayout l = LayoutFilterBar(metrics, filter);
        // Centre 12, text 4 .. 20.
        if (c.icon) {
            // The icon moves the caption 20 to the right, from 4 to 24; its width stays 50.
            EXPECT_EQ(l.icon, (TRect{4, 4, 20, 20}));
            EXPECT_EQ(l.label, (TRect{24, 4, 74, 20}));
        } else {
            EXPECT_EQ(l.icon, (TRect{0, 0, 0, 0}));
            EXPECT_EQ(l.label, (TRect{4, 4, 54, 20}));
        }
        if (c.panel == 0) {
            // A bar of an inactive panel offers only its caption. Every tool is set to no region,
            // so the pointer cannot meet one.
            for (const TRect& r : {l.divider, l.filterBox, l.dropButton, l.text, l.cancel, l.optimise, l.showFilter})
                EXPECT_EQ(r, kNoRegion);
            continue;
        }
        // Regions are placed from the right edge: optimise ends 2 before 400 and is 18 wide, so it
        // starts at 382.
        EXPECT_EQ(l.optimise, (TRect{382, 3, 398, 21}));
        if (c.collapsed) {
            // Takes the place to the left of optimise with a gap of 2: 382 - 2 = 380, less 18
            // gives 364.
            EXPECT_EQ(l.showFilter, (TRect{364, 3, 380, 21}));
            EXPECT_EQ(l.filterBox, kNoRegion);
            EXPECT_EQ(l.edit, (TRect{-1, -1, -1, -1}));
            continue;
        }
        EXPECT_EQ(l.showFilter, kNoRegion);
        EXPECT_EQ(l.divider, (TRect{198, 0, 202, 24}));
        // The box begins where the divider ends, at 202, and stops at 380, which is 2 before
        // optimise.
        EXPECT_EQ(l.filterBox, (TRect{202, 2, 380, 22}));
        EXPECT_EQ(l.dropButton, (TRect{208, 4, 228, 20}));
        if (c.active) {
            // Cancel sits 4 inside the right end of the box, and the text stops where it begins,
            // at 360. Without a filter there is no cancel button and the text runs on to 372.
            EXPECT_EQ(l.cancel, (TRect{360, 3, 376, 20}));
            EXPECT_EQ(l.text, (TRect{232, 3, 360, 21}));
        } else {
            EXPECT_EQ(l.cancel, kNoRegion);
            EXPECT_EQ(l.text, (TRect{232, 3, 372, 21}));
        }
        // The editor has the same left and right edges as the text, so it too becomes narrower
        // while cancel is shown.
        EXPECT_EQ(l.edit, (TRect{232, 4, l.text.right, 21}));
    }
}

TEST(TreeFilterLayout, ObjectUnderThePointer)
{
    TTreeFilter filter;
    filter.SetCollapsed(false);
    filter.SetFilterText(QStringLiteral("clay"));
    filter.SetFilterActive(true);
    // In order: width 400, height 24, text height 16, caption width 50, no icon. These are the
    // sizes of the open, filtering bar in the test above.
    const TFilterBarMetrics metrics{400, 24, 16, 50, false};
    const TFilterBarLayout layout = LayoutFilterBar(metrics, filter);
    struct Case
    {
        TPoint point;
        TFilterBarObject expected;
    };
    // Several points lie in gaps. 378 is past cancel, which ends at 376, but inside the box, and
    // 230 is between the drop button (to 228) and the text (from 232); both count as empty bar.
    // The right edge is exclusive, so 400 is already outside.
    const Case cases[] = {
        {{10, 10}, TFilterBarObject::Caption},     {{100, 10}, TFilterBarObject::EmptyBar},
        {{199, 1}, TFilterBarObject::Divider},     {{210, 10}, TFilterBarObject::DropButton},
        {{300, 10}, TFilterBarObject::Text},       {{365, 10}, TFilterBarObject::Cancel},
        {{378, 10}, TFilterBarObject::EmptyBar},   {{390, 10}, TFilterBarObject::Optimise},
        {{400, 10}, TFilterBarObject::None},       {{230, 21}, TFilterBarObject::EmptyBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(FilterBarObjectAt(layout, metrics, true, c.point), c.expected);
    }
    // Over a hidden tool only the caption and the bar are found.
    EXPECT_EQ(FilterBarObjectAt(layout, metrics, false, {300, 10}), TFilterBarObject::EmptyBar);
    EXPECT_EQ(FilterBarObjectAt(layout, metrics, false, {10, 10}), TFilterBarObject::Caption);
}

TEST(TreeFilterLayout, DividerDragIsClamped)
{
    struct Case
    {
        const char* name;
        int widthAtPress, movement, barWidth, expected;
    };
    // Moving left widens the box, so the new width is the width at the press minus the movement.
    // It is kept between 60 and the bar width less 20: 200 + 300 = 500 becomes 380, and 200 - 300
    // = -100 becomes 60. For a bar of 70 the upper limit is 50, below the least width, and the
    // upper limit wins.
    const Case cases[] = {
        {"300 to the left on 400", 200, -300, 400, 380},
        {"300 to the right", 200, 300, 400, 60},
        {"50 to the left", 200, -50, 400, 250},
        {"exactly the least", 200, 140, 400, 60},
        {"a bar narrower than the least", 200, 0, 70, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DraggedFilterBoxWidth(c.widthAtPress, c.movement, c.barWidth), c.expected);
    }
}

TEST(TreeFilterLayout, ImagesFollowTheBarColour)
{
    struct Case
    {
        TColor colour;
        int showFilter, optimise;
    };
    // The last row is a colour with no pictures of its own: the show-filter button has a separate
    // picture 3 for it, while optimise uses the blue one, 20.
    const Case cases[] = {
        {kFilterBlue, 11, 20},
        {kFilterOrange, 12, 21},
        {kFilterGreen, 13, 22},
        {0xFF00FF, 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(ShowFilterImageIndex(c.colour), c.showFilter);
        EXPECT_EQ(OptimiseImageIndex(c.colour), c.optimise);
    }
    EXPECT_EQ(DropButtonImageIndex(true, false), 1);
    EXPECT_EQ(DropButtonImageIndex(false, true), 0);
    EXPECT_EQ(DropButtonImageIndex(false, false), 2);
}

TEST(TreeFilterLayout, FilterTextColoursAndHints)
{
    TTreeFilter filter;
    filter.SetCollapsed(false);
    filter.SetFilterText(QStringLiteral("clay"));
    // An inactive keyword ignores the bar colour passed in. The expected grey is computed with
    // LightenColor, so it follows any change of that helper.
    EXPECT_EQ(FilterTextDisplay(filter, kFilterBlue).colour, LightenColor(0xC0C0C0, 0.5)) << "inactive keyword";
    filter.SetFilterActive(true);
    EXPECT_EQ(FilterTextDisplay(filter, kFilterBlue).colour, TColor(0)) << "active keyword in black";
    // A bar splits a short hint from the long one. The text box has no short part, so its hint
    // starts with the bar, while the divider has both.
    EXPECT_EQ(FilterBarHint(TFilterBarObject::Text, filter),
              QStringLiteral("|Type filter in this box. Current Filter is a keyword search on: clay"));
    EXPECT_EQ(FilterBarCursor(TFilterBarObject::Text, true), TFilterCursor::IBeam);
    EXPECT_EQ(FilterBarCursor(TFilterBarObject::Text, false), TFilterCursor::HandPoint);
    EXPECT_EQ(FilterBarCursor(TFilterBarObject::Divider, false), TFilterCursor::SplitHorizontal);

    filter.SetFilterType(TFilterType::Magic);
    // The keyword "clay" is still stored, but the magic type does not fall back to it.
    EXPECT_TRUE(FilterTextDisplay(filter, kFilterBlue).text.isEmpty()) << "a magic filter without entries";
    filter.SetMagicFilterList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const TFilterTextDisplay magic = FilterTextDisplay(filter, kFilterBlue);
    EXPECT_EQ(magic.text, QStringLiteral("User: 3 selected"));
    // Here the bar colour passed in is used, in contrast to the grey and black of keywords.
    EXPECT_EQ(magic.colour, kFilterBlue);
    EXPECT_EQ(FilterBarHint(TFilterBarObject::Text, filter),
              QStringLiteral("|Type filter in this box. The current filter is a \"Magic\" filter!"));
    EXPECT_EQ(FilterBarHint(TFilterBarObject::Divider, filter),
              QStringLiteral("Resize Filter|Drag resizer to enlarge filter box. Double-click to hide filter box."));
    EXPECT_TRUE(FilterBarHint(TFilterBarObject::None, filter).isEmpty());
}

TEST(FilterMenuTexts, RecentFilterCaptions)
{
    struct Case
    {
        QString filter, expected;
    };
    // The "^" decides the kind, and each CR LF closes one entry, so "^3\r\n7\r\n" counts 2. A "^"
    // alone has no entries and gets no caption. A "|" inside a keyword has no effect on the
    // caption.
    const Case cases[] = {
        {QStringLiteral("^3\r\n7\r\n"), QStringLiteral("User: 2 selected")},
        {QStringLiteral("^12\r\n"), QStringLiteral("User: 1 selected")},
        {QStringLiteral("^"), QString()},
        {QStringLiteral("clay"), QStringLiteral("Search: \"clay\"")},
        {QStringLiteral("wheat | oats"), QStringLiteral("Search: \"wheat | oats\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(RecentFilterCaption(c.filter), c.expected);
    }
}

TEST_F(FilterTest, MenuItemsImagesHeightAndChoices)
{
    FakeTreeView menuTree;
    TFilterMenu& menu = filter.GetMenu();
    menu.ConnectMenuParametersToTree(&menuTree);
    // Nothing has been filtered yet, so the heading for recent filters is left out together with
    // its entries.
    EXPECT_EQ(Shown(menuTree), (QStringList{QStringLiteral("Filter from selection"), QStringLiteral("Hide Filter Tool")}));
    // One row height for each visible entry plus 6 in all: 2 * 18 + 6 = 42, and below, with five
    // entries, 96. The last argument is the upper limit.
    EXPECT_EQ(TFilterMenu::MenuHeight(menuTree, 18, 1000), 2 * 18 + 6);

    Type(QStringLiteral("soil"));
    objects.Item(4).SetCheckState(kCheckStateChecked);
    objects.Item(5).SetCheckState(kCheckStateChecked);
    filter.CreateMagicFilter();
    // The menu is connected a second time so that it takes up the filters made since.
    menu.ConnectMenuParametersToTree(&menuTree);
    EXPECT_EQ(Shown(menuTree), (QStringList{QStringLiteral("Filter from selection"), QStringLiteral("Recent Filters"),
                                            QStringLiteral("User: 2 selected"), QStringLiteral("Search: \"soil\""),
                                            QStringLiteral("Hide Filter Tool")}));
    // The entries are children of the heading, which must be expanded for them to show and to be
    // counted in the height.
    EXPECT_TRUE(menu.RecentFiltersItem().GetExpanded());
    EXPECT_EQ(TFilterMenu::MenuHeight(menuTree, 18, 1000), 5 * 18 + 6);
    EXPECT_EQ(TFilterMenu::MenuHeight(menuTree, 18, 60), 60) << "never higher than the main window";

    // Each choice has a pair of pictures, the flag selecting the second one. The heading has none,
    // so it gives -1 even with the flag set.
    EXPECT_EQ(menu.ImageIndex(&menu.FromSelectionItem(), false), 5);
    EXPECT_EQ(menu.ImageIndex(&menu.FromSelectionItem(), true), 6);
    EXPECT_EQ(menu.ImageIndex(&menu.HideItem(), false), 9);
    EXPECT_EQ(menu.ImageIndex(&menu.HideItem(), true), 10);
    EXPECT_EQ(menu.ImageIndex(&menu.RecentFiltersItem(), true), -1);

    // The second recent filter is the keyword.
    EXPECT_EQ(menu.Choose(menu.RecentFiltersItem().GetChild(1)), TFilterMenuChoice::HideMenu);
    EXPECT_EQ(filter.GetFilterType(), TFilterType::Keyword);
    // The keyword is "soil" again, which matches four items, where the magic filter before it
    // showed two.
    EXPECT_EQ(ShownItems(view).size(), 4);
    EXPECT_EQ(menu.Choose(&menu.RecentFiltersItem()), TFilterMenuChoice::None) << "the heading does nothing";

    EXPECT_EQ(menu.Choose(&menu.HideItem()), TFilterMenuChoice::HideMenu);
    EXPECT_TRUE(filter.GetCollapsed());
    // Hiding the tool collapses the bar, and a collapsed bar does not filter, so all ten items
    // return.
    EXPECT_EQ(ShownItems(view).size(), 10);
}

TEST(FilterMenuItems, NavigatorBarsHaveNoFilterFromSelection)
{
    TTreeFilter filter;
    TPanel panel;
    // The panel is active, so the missing entry depends on having a panel at all and not on its
    // state.
    panel.active = true;
    filter.SetDataTemplatePanel(&panel);
    FakeTreeView menuTree;
    filter.GetMenu().ConnectMenuParametersToTree(&menuTree);
    EXPECT_EQ(Shown(menuTree), QStringList{QStringLiteral("Hide Filter Tool")});
}

TEST_F(FilterTest, OptimiseExpandZoom)
{
    objects.Item(9).SetCheckState(kCheckStateChecked); // in Loam sites
    // Opened beforehand, so that the check below sees the folder really being closed.
    objects.claySites.SetExpanded(true);
    filter.OptimiseView();
    EXPECT_FALSE(objects.claySites.GetExpanded()) << "a folder without checked objects closes";
    EXPECT_TRUE(objects.loamSites.GetExpanded()) << "the folder of a checked object opens";

    filter.ExpandTreeNodes();
    EXPECT_TRUE(objects.claySites.GetExpanded());
    EXPECT_TRUE(objects.loamSites.GetExpanded());

    // Opens the given folder and closes its sibling; both were open after ExpandTreeNodes, so the
    // closing is visible.
    filter.ZoomTreeNode(objects.claySites.GetNode());
    EXPECT_TRUE(objects.claySites.GetExpanded());
    EXPECT_FALSE(objects.loamSites.GetExpanded());
    // None of the three operations may leave an update of the view open.
    EXPECT_EQ(view.updateDepth, 0);
}
