// The navigator's arithmetic: stacking the category panels, a panel's parts,
// the value columns and their drag limits, the button hints, and the areas
// of a template's row with what a double-click there hits.

#include "templates/DataTemplate.h"
#include "templates/NavigatorLayout.h"

#include <gtest/gtest.h>

using namespace qy;

// The arguments are the panel count, the index of the open panel, and the navigator's width and
// height. One panel is open and the other ten collapse to 23 pixels, so together they fill exactly
// 600.
TEST(NavigatorLayout, ElevenPanelsStackWithTheActiveOneOpen)
{
    // 600 - 10 x 23 = 370 for the open panel.
    const std::vector<TPanelPlacement> panels = StackNavigatorPanels(11, 2, 352, 600);
    ASSERT_EQ(panels.size(), 11u);
    // The stack starts at 1 and steps by 23 down to the open panel at 47. The panel after it
    // starts at 47 + 370 = 417, and the next one 23 further on.
    const int expectedTops[] = {1, 24, 47, 417, 440};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panels[static_cast<std::size_t>(i)].top, expectedTops[i]);
        EXPECT_EQ(panels[static_cast<std::size_t>(i)].left, 1);
        EXPECT_EQ(panels[static_cast<std::size_t>(i)].width, 350);
    }
    EXPECT_TRUE(panels[2].open);
    EXPECT_EQ(panels[2].height, 370);
    EXPECT_FALSE(panels[0].open);
    EXPECT_EQ(panels[0].height, 23);
    EXPECT_EQ(panels.back().top + panels.back().height, 601) << "the stack fills the navigator below its border";
    EXPECT_TRUE(StackNavigatorPanels(0, 0, 352, 600).empty());
}

TEST(NavigatorLayout, PanelPartsAndButtons)
{
    // For a button width of 50 the three buttons stand 53 pixels apart, counted from the right
    // edge: 352 - 159 = 193, then 246 and 299. The tree ends at 379 while the strip starts at 378,
    // so the two overlap by one pixel.
    const TPanelLayout l = LayoutDataTemplatePanel(352, 400, 50);
    EXPECT_EQ(l.filterBar, (TRect{1, 1, 353, 23}));
    EXPECT_EQ(l.tree, (TRect{1, 23, 353, 379}));
    EXPECT_EQ(l.strip, (TRect{1, 378, 353, 400}));
    EXPECT_EQ(l.newLeft, 352 - 159);
    EXPECT_EQ(l.importLeft, 352 - 106);
    EXPECT_EQ(l.removeLeft, 352 - 53);
    // A collapsed panel's tree has no height left.
    EXPECT_EQ(LayoutDataTemplatePanel(352, 23, 50).tree.bottom, 23);
}

TEST(NavigatorLayout, ValueColumnDragIsLimited)
{
    const int tree = 300;
    // Two value columns of 60 take 120 of the 300 pixels and 20 more are kept back, which leaves
    // 160 for the name.
    EXPECT_EQ(NavigatorNameColumnWidth(tree, 60), 160);
    struct Case
    {
        const char* name;
        int x;
        int expected;
    } cases[] = {
        {"no travel keeps the split", 160, 60},
        {"ten pixels right narrows each value column by five", 170, 55},
        {"far left: at most a third of the tree", -400, 100},
        {"far right: at least 10 pixels", 900, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each value column takes half of the travel, in the opposite direction: at 170 it is 60 -
        // 10 / 2 = 55. Without limits, -400 would give 60 + 280 = 340, cut to 300 / 3 = 100, and
        // 900 would give 60 - 370 = -310, raised to 10.
        EXPECT_EQ(DraggedValueColumnWidth(tree, 160, 160, c.x), c.expected);
    }
    EXPECT_TRUE(OnNavigatorDivider(160, 159));
    EXPECT_TRUE(OnNavigatorDivider(160, 161));
    EXPECT_FALSE(OnNavigatorDivider(160, 162));
    EXPECT_FALSE(OnNavigatorDivider(160, 158));
}

TEST(NavigatorLayout, ButtonHintsNameTheCategory)
{
    const TPanelButtonHints h = PanelButtonHints(QStringLiteral("Soils"));
    EXPECT_EQ(h.newHint, QStringLiteral("New Soils Template|Create a new \"blank\" Soils template"));
    EXPECT_EQ(h.importHint, QStringLiteral("Import Soils Template|Import and existing Soils template"));
    EXPECT_EQ(h.removeHint, QStringLiteral("Remove Soils Template(s)|Remove Soils template(s)"));
}

TEST(NavigatorLayout, CategoriesInTheirOrder)
{
    EXPECT_STREQ(kNavigatorCategories.front().caption, "Climate-data");
    EXPECT_FALSE(kNavigatorCategories.front().showNew);
    EXPECT_EQ(kNavigatorCategories[1].columns, 12);
    EXPECT_STREQ(kNavigatorCategories.back().caption, "Measured time-series");
    EXPECT_EQ(kNavigatorCategories.back().image, -1);
}

TEST(NavigatorLayout, RowAreasFollowEachOtherWithGapsOnlyAfterShownAreas)
{
    TNavigatorRowInput row;
    row.left = 10;
    row.height = 18;
    row.imageWidth = 16;
    row.statusImageWidth = 16;
    row.nameWidth = 80;
    row.fileTextWidth = 120;
    {
        SCOPED_TRACE("a plain complete row: kind image, name and file");
        // The kind image takes its 16 pixels and 3 more, from 10 to 29, and the name follows
        // directly. The file starts 2 pixels after the name, at 111, so the areas this row doesn't
        // show take up neither width nor gap.
        const TNavigatorRowAreas a = LayoutNavigatorRow(row);
        EXPECT_EQ(a.kindImage, (TRect{10, 0, 29, 18}));
        EXPECT_EQ(a.modified.left, a.modified.right);
        EXPECT_EQ(a.name, (TRect{29, 0, 109, 18})) << "no gap after the empty modified icon";
        EXPECT_EQ(a.file, (TRect{111, 0, 231, 18}));
    }
    row.modified = true;
    row.hasComments = true;
    row.complete = false;
    row.hasChanges = true;
    row.used = true;
    row.usageTextWidth = 30;
    const TNavigatorRowAreas a = LayoutNavigatorRow(row);
    EXPECT_EQ(a.modified, (TRect{29, 0, 47, 18}));
    EXPECT_EQ(a.name, (TRect{49, 0, 129, 18}));
    EXPECT_EQ(a.comments, (TRect{131, 0, 147, 18}));
    // The status area is the exception in the spacing: it starts 4 pixels after the comments
    // instead of 2, yet ends at 149 + 16 = 165, so the areas after it keep their usual step.
    EXPECT_EQ(a.status, (TRect{151, 0, 165, 18}));
    EXPECT_EQ(a.changed, (TRect{167, 0, 183, 18}));
    EXPECT_EQ(a.usage, (TRect{185, 0, 231, 18}));
    EXPECT_EQ(a.file, (TRect{233, 0, 353, 18}));

    using T = TCustomDataTemplate;
    struct Case
    {
        const char* name;
        int x;
        int area;
    } cases[] = {
        {"kind image is no area", 12, T::AreaNone}, {"save mark", 30, T::AreaModified},
        {"name", 60, T::AreaName},                  {"comments mark", 140, T::AreaComments},
        {"status mark", 160, T::AreaStatus},        {"changed parameters", 175, T::AreaChanged},
        {"linked simulations", 200, T::AreaUsage},  {"file", 300, T::AreaFile},
        {"past the row", 400, T::AreaNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavigatorHitArea(a, c.x), c.area);
    }
    // The second number is added to the first to form the total, 3 + 2 = 5; it is not the total
    // itself.
    EXPECT_EQ(NavigatorUsageText(3, 2), QStringLiteral("3/5"));
}

TEST(NavigatorLayout, ImportFiltersForTheFileDialog)
{
    const QString soil =
        QStringLiteral("Soil templates (*.soil)|*.soil|Soil (ASCII) templates (*.prm)|*.prm|All Files (*.*)|*.*");
    EXPECT_EQ(ImportFileFilter(soil, false),
              QStringLiteral("Soil templates (*.soil);;Soil (ASCII) templates (*.prm);;All Files (*.*)"));
    // With workbooks allowed, one combined entry goes in front. It gathers the patterns of the
    // other entries, leaves out *.*, and adds the two workbook extensions.
    EXPECT_EQ(ImportFileFilter(soil, true),
              QStringLiteral("Soil templates and workbooks (*.soil *.prm *.xls *.xlsx);;Soil templates (*.soil);;"
                             "Soil (ASCII) templates (*.prm);;All Files (*.*)"));
    // This description has no pattern in brackets, so the pattern is added to it, with the
    // semicolon turned into the space that Qt's file dialogs expect.
    EXPECT_EQ(ImportFileFilter(QStringLiteral("Climate|*.p51;*.txt"), false),
              QStringLiteral("Climate (*.p51 *.txt)"));
    EXPECT_TRUE(ImportFileFilter(QString(), false).isEmpty());
}

TEST(NavigatorLayout, AVegetationBadgeSitsBetweenTheNameAndTheMarks)
{
    TNavigatorRowInput row;
    row.left = 10;
    row.height = 18;
    row.imageWidth = 16;
    row.nameWidth = 80;
    row.hasComments = true;
    row.fileTextWidth = 50;
    row.badgeTextWidth = 20; // "LAI" in 8 points, say
    TNavigatorRowAreas a = LayoutNavigatorRow(row);
    EXPECT_EQ(a.name, (TRect{29, 0, 109, 18}));
    EXPECT_EQ(a.badge, (TRect{111, 0, 137, 18})) << "2 pixels after the name, the text and 6 wide";
    EXPECT_EQ(a.comments, (TRect{139, 0, 155, 18}));
    EXPECT_EQ(NavigatorHitArea(a, 120), TCustomDataTemplate::AreaNone) << "the badge is no area";
    // A template without a name: the badge starts at the name's edge.
    row.nameWidth = 0;
    a = LayoutNavigatorRow(row);
    EXPECT_EQ(a.badge.left, a.name.right);
    // Without a badge the comments follow the name as before.
    row.nameWidth = 80;
    // A width of -1 means no badge. The badge's area is then empty and adds no gap, so the
    // comments move back from 139 to 111.
    row.badgeTextWidth = -1;
    a = LayoutNavigatorRow(row);
    EXPECT_EQ(a.badge.left, a.badge.right);
    EXPECT_EQ(a.comments, (TRect{111, 0, 127, 18}));
}
