// The row of a simulation in the simulations tree: what it shows in which
// order, how it wraps at the tree's width, what lies under the mouse, and
// the simulations tree's column rule.

#include "ProjectTestSupport.h"

#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "project/SimulationProxyRow.h"
#include "project/SimulationRowBands.h"
#include "project/SimulationFolderTreeObject.h"
#include "project/SimulationMoves.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/SimulationTreeRules.h"
#include "core/FakeTreeView.h"
#include "templates/SimulationObject.h"

#include <QRegularExpression>
#include <algorithm>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");
// A row on one line is this height plus 2, so 20 pixels.
constexpr int kLine = 18;

// Six pixels a character: wide enough to tell lines apart.
TSimulationRowMetrics Metrics(int width, bool full = true)
{
    TSimulationRowMetrics m;
    m.full = full;
    m.treeWidth = width;
    m.lineHeight = kLine;
    // A fixed width per character keeps the layout independent of installed fonts: "9." measures
    // 12 pixels on any machine.
    m.textWidth = [](const QString& s) { return int(s.size()) * 6; };
    return m;
}

std::vector<int> Types(const TSimulationObjectTreeMetrics& row)
{
    std::vector<int> types;
    for (const TSimulationObjectTitleObject& item : row.GetItems())
        types.push_back(item.type);
    return types;
}

// The pointer leads into the row's own item list, so it may be used only while that row lives and
// is not laid out again. One test also steps from it to the neighbouring item.
const TSimulationObjectTitleObject* First(const TSimulationObjectTreeMetrics& row, int type)
{
    for (const TSimulationObjectTitleObject& item : row.GetItems())
        if (item.type == type)
            return &item;
    return nullptr;
}

// Gives each test its own loaded project, so ticks, folders and simulations added by one test do
// not reach the next.
class SimulationRowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The rows are laid out and ticked here, never run: no engine thread
        // reads the simulations while the tests change them.
        TProgramManagerOptions options = Headless();
        options.engineThreads = false;
        pm = std::make_unique<TProgramManager>(options);
        ASSERT_TRUE(pm->LoadFromFile(kExample, false));
        project = pm->GetCurrentProject();
        // The new simulation of the first test relies on this count: it becomes the ninth.
        ASSERT_EQ(project->GetSimulationCount(), 8);
    }
    std::unique_ptr<TProgramManager> pm;
    TQuillabyProject* project = nullptr;
};

TEST_F(SimulationRowTest, ANewSimulationShowsItsNumberAndTheRedMissingText)
{
    TSimulationObject* fresh = project->GetTemplateLibrary().AddSimulationTo(project->GetSimulationsFolder());
    TSimulationObjectTreeMetrics row;
    // The position passed in counts from zero while the row shows it from one, so 8 appears as
    // "9.".
    row.LayOut(*fresh, 8, Metrics(800));
    // With nothing linked there are no icons, names or period, and the missing text alone follows
    // the number.
    EXPECT_EQ(Types(row), (std::vector<int>{kRowNumber, kRowStatus}));
    EXPECT_EQ(row.GetItems()[0].lines, QStringList{QStringLiteral("9.")});
    EXPECT_EQ(row.GetItems()[1].lines, QStringList{QStringLiteral("Missing Location, Soil, Veg")});
    EXPECT_EQ(row.GetRowHeight(), kLine + 2) << "one line";
    EXPECT_EQ(row.GetItems()[0].rects[0].left(), 45) << "the indent at the top level";
}

// A linked simulation: number, one icon per link 16 pixels wide and one
// apart, the template names parted by ", ", then the period.
TEST_F(SimulationRowTest, ALinkedSimulationShowsIconsNamesAndPeriodInOrder)
{
    TSimulationObject* sim = project->GetSimulation(0);
    TSimulationObjectTreeMetrics row;
    // At 2000 pixels nothing wraps, so each item has its first rectangle on the same line.
    row.LayOut(*sim, 0, Metrics(2000));
    const std::vector<int> types = Types(row);
    ASSERT_GE(types.size(), 6u);
    EXPECT_EQ(types.front(), kRowNumber);
    const auto icons = std::count(types.begin(), types.end(), int(kRowTemplateIcon));
    const auto names = std::count(types.begin(), types.end(), int(kRowTemplateName));
    EXPECT_GE(icons, 3) << "climate, soil and crop";
    EXPECT_EQ(icons, names);
    EXPECT_NE(std::find(types.begin(), types.end(), int(kRowPeriod)), types.end());

    const auto& items = row.GetItems();
    // Starts after the number and stops one short of the end, because the body reads the next item
    // as well.
    for (std::size_t i = 1; i + 1 < items.size(); ++i)
        if (items[i].type == kRowTemplateIcon && items[i + 1].type == kRowTemplateIcon) {
            // QRect counts its last pixel in, so right() is left + width - 1. An icon at 100 with
            // width 17 ends at 116 and the next begins at 117: sixteen pixels of icon and one of
            // gap.
            EXPECT_EQ(items[i].rects[0].width() - 1, TSimulationObjectTreeMetrics::kIconWidth);
            EXPECT_EQ(items[i + 1].rects[0].left(), items[i].rects[0].right() + 1);
        }
    const TSimulationObjectTitleObject* firstName = First(row, kRowTemplateName);
    ASSERT_NE(firstName, nullptr);
    EXPECT_FALSE(firstName->lines[0].startsWith(QStringLiteral(", "))) << "after an icon no separator";
    // The names lie next to each other in the item list, so the next element is the second name;
    // the assertion on its type guards that assumption.
    const TSimulationObjectTitleObject* secondName = firstName + 1;
    ASSERT_EQ(secondName->type, kRowTemplateName);
    EXPECT_TRUE(secondName->lines[0].startsWith(QStringLiteral(", ")));
    EXPECT_EQ(First(row, kRowPeriod)->lines[0], QStringLiteral("[Jan 1985 to Dec 2014]"));
    EXPECT_EQ(row.GetRowHeight(), kLine + 2);
}

// Narrower than 145 pixels the limit is 120: the row wraps by whole words
// and grows one line height per line; icons that do not fit go on at the indent.
TEST_F(SimulationRowTest, ANarrowTreeWrapsTheRowAtTheLimit)
{
    TSimulationObject* sim = project->GetSimulation(0);
    TSimulationObjectTreeMetrics wide, narrow;
    wide.LayOut(*sim, 0, Metrics(2000));
    narrow.LayOut(*sim, 0, Metrics(100));
    EXPECT_EQ(narrow.GetLimit(), 120);
    EXPECT_GT(narrow.GetRowHeight(), wide.GetRowHeight());
    // The items are visited in reading order, so a rectangle may share the line of the one before
    // it or lie lower, but not higher.
    int lastTop = 0;
    for (const TSimulationObjectTitleObject& item : narrow.GetItems())
        for (const QRect& r : item.rects) {
            // The first line starts at 0 and each further one 18 pixels lower, so any top has to
            // be a multiple of the line height.
            EXPECT_EQ((r.top()) % kLine, 0);
            EXPECT_GE(r.top(), lastTop) << "lines only go down";
            lastTop = r.top();
            // Only icons are held to the limit here; text rectangles are checked for their top
            // alone.
            if (item.type == kRowTemplateIcon) {
                EXPECT_LE(r.right(), 120);
            }
        }
    // lastTop is now the top of the lowest line. With three lines the tops are 0, 18 and 36, and
    // the height is 36 + 18 + 2 = 56.
    EXPECT_EQ(narrow.GetRowHeight(), lastTop + kLine + 2);
    // The words of the names are all there, in order.
    QStringList wideWords, narrowWords;
    for (const TSimulationObjectTitleObject& item : wide.GetItems())
        wideWords << item.lines.join(QLatin1Char(' '));
    for (const TSimulationObjectTitleObject& item : narrow.GetItems())
        narrowWords << item.lines.join(QLatin1Char(' '));
    // Splitting at runs of blanks and commas removes whatever the wrapping did to the separators:
    // "A, B" on one line and "A," above "B" both give A and B. What remains to compare is the
    // words and their order.
    const auto words = [](const QStringList& l) {
        return l.join(QLatin1Char(' ')).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(words(narrowWords), words(wideWords));
}

TEST_F(SimulationRowTest, TheHitTestNamesTheAreaUnderTheMouse)
{
    TSimulationObject* sim = project->GetSimulation(0);
    TSimulationObjectTreeMetrics row;
    row.LayOut(*sim, 0, Metrics(2000));
    // Takes the first rectangle of the first item of a type, which is the whole item as long as
    // the row does not wrap.
    const auto centre = [&](int type) { return First(row, type)->rects[0].center(); };
    const QPoint number = centre(kRowNumber), icon = centre(kRowTemplateIcon), name = centre(kRowTemplateName),
                 period = centre(kRowPeriod);
    EXPECT_EQ(row.ClickedItem(number.x(), number.y()), kAreaNumber);
    // The area of an icon is the first icon area plus the link's index, so one number tells both
    // that an icon was hit and which link it stands for.
    EXPECT_EQ(row.ClickedItem(icon.x(), icon.y()), kAreaFirstTemplateIcon + First(row, kRowTemplateIcon)->index);
    EXPECT_EQ(row.ClickedItem(name.x(), name.y()), kAreaLink);
    EXPECT_EQ(row.ClickedItem(period.x(), period.y()), kAreaNothing) << "the period does not count";
    // The point (5, 5) lies left of the indent of 45, where the row has no item.
    EXPECT_EQ(row.ClickedItem(5, 5), kAreaNothing);
    EXPECT_EQ(row.GetLinkedParameterIconAt(icon.x(), icon.y()), First(row, kRowTemplateIcon)->rects[0].topLeft());
    // The point (-1, -1) is the answer for no icon, so a caller has to test for it before placing
    // anything there.
    EXPECT_EQ(row.GetLinkedParameterIconAt(5, 5), QPoint(-1, -1));

    struct Case
    {
        int area;
        TRowCursor cursor;
        bool link;
    };
    // The cursor and the link flag are separate rules: areas 38 and 39 share a cursor, but only 39
    // counts as a link. The flag agrees with the click rule tested further down, where area 4 is
    // not a plain click and area 38 is.
    const Case cases[] = {{kAreaNothing, TRowCursor::PointingHand, false}, {kAreaNumber, TRowCursor::Default, false},
                          {kAreaComments, TRowCursor::WhatsThis, true},    {4, TRowCursor::WhatsThis, true},
                          {38, TRowCursor::WhatsThis, false},             {39, TRowCursor::WhatsThis, true},
                          {kAreaOverrideCount, TRowCursor::WhatsThis, false},
                          {kAreaLink, TRowCursor::PointingHand, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(RowCursor(c.area), c.cursor);
        EXPECT_EQ(IsRowLinkArea(c.area), c.link);
    }
    EXPECT_FALSE(RowHint(*sim, kAreaFirstTemplateIcon + 1).isEmpty()) << "the soil's hint";
    // The name area has no hint of its own, so an empty string is a normal answer that callers
    // have to accept.
    EXPECT_TRUE(RowHint(*sim, kAreaLink).isEmpty());
    EXPECT_EQ(GetLinkedParameterCount(*sim), 0);
    EXPECT_TRUE(GetLinkedParametersText(*sim).isEmpty());
}

TEST_F(SimulationRowTest, TheOutputsTreeShowsTheRowOnOneLineFromTwentyFive)
{
    TSimulationObjectTreeMetrics row;
    // The same width of 100 wraps the row when full is true. With false the width sets no limit,
    // and the indent drops from 45 to 25.
    row.LayOut(*project->GetSimulation(0), 0, Metrics(100, false));
    EXPECT_EQ(row.GetIndent(), 25);
    EXPECT_EQ(row.GetRowHeight(), kLine + 2);
    EXPECT_EQ(row.GetItems()[0].rects[0].left(), 25);
}

// A plain click on a row leaves that simulation the only one ticked; the
// check box, the expand button, Shift or Ctrl and the link icons do not.
TEST_F(SimulationRowTest, APlainClickMakesTheSimulationTheOnlyActiveOne)
{
    // Pairs one click with whether it may change the ticks of the other simulations.
    struct Case
    {
        const char* name;
        TRowClick click;
        bool plain;
    };
    // The click is filled in by position: left button, Shift or Ctrl, on the check box, on the
    // expand button, then the area. The first four are all flags, so exchanging two of them still
    // compiles and silently tests something else.
    const Case cases[] = {{"on the name", {true, false, false, false, kAreaLink}, true},
                          {"on the number", {true, false, false, false, kAreaNumber}, true},
                          {"with Ctrl", {true, true, false, false, kAreaLink}, false},
                          {"on the check box", {true, false, true, false, kAreaNothing}, false},
                          {"on the expand button", {true, false, false, true, kAreaNothing}, false},
                          {"on the soil icon", {true, false, false, false, 4}, false},
                          {"on an attached file", {true, false, false, false, 38}, true},
                          {"the right button", {false, false, false, false, kAreaLink}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainRowClick(c.click), c.plain);
    }

    FakeTreeView view;
    // The rows have to be connected to a tree before the call below, which the assertion on the
    // third one confirms.
    project->GetSimulationsFolder()->ConnectToTree(&view);
    TSimulationObject* third = project->GetSimulation(2);
    ASSERT_TRUE(third->IsConnected());
    EXPECT_TRUE(MakeOnlySimulationActive(*project, *third));
    // Comparing the two conditions checks both directions at once: the third has to be ticked and
    // each other one unticked.
    for (TSimulationObject* s : project->GetSimulationList())
        EXPECT_EQ(s->GetCheckState() == kCheckStateChecked, s == third) << s->GetName().toStdString();
    // The result tells whether any tick changed, so repeating the call gives false.
    EXPECT_FALSE(MakeOnlySimulationActive(*project, *third)) << "nothing left to change";
    // The list of simulations to run is rebuilt from the ticks before it is read.
    project->RebuildActiveSimulationLists();
    EXPECT_EQ(project->GetSimulationsToRun().size(), 1u);
}

TEST(SimulationTreeColumns, TheFirstColumnTakesTheWidthLessTwoEightyButNeverBelowOneFifty)
{
    struct Case
    {
        int width;
        std::vector<int> columns;
    };
    // The columns add up to the width less 20. At 800 the first takes 800 - 280 = 520; at 430 it
    // is exactly 150. At 300 it would be 20, so it is held at 150 and the two middle columns share
    // what is left: (300 - 20 - 150 - 20) / 2 = 55.
    const Case cases[] = {{800, {520, 120, 120, 20}}, {430, {150, 120, 120, 20}}, {300, {150, 55, 55, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(SimulationTreeColumnWidths(c.width), c.columns);
    }
}

} // namespace

// The backgrounds behind the rows: shading of every second row, the
// selection box, the bands that join an expanded or ticked simulation's
// rows, and the folder's box.
TEST(SimulationRowBandsRule, EachRowGetsItsShadingBandOrBox)
{
    const QRect row(20, 100, 300, 24); // left 20 .. right 319, top 100 .. bottom 123
    // Colours hold blue in the high byte and red in the low one, so 0x00FFFF is yellow and the
    // 0xFF8000 of the folder box is blue. Ticked bands use the same yellow at two strengths, one
    // for a simulation's own or odd rows and one for even child rows.
    const TColor tickedOwn = LightenColor(0x00FFFF, 0.6), tickedEven = LightenColor(0x00FFFF, 0.85);
    struct Case
    {
        const char* name;
        TRowBandInput in;
        // Shading needs an even number and a simulation or child row: numbers 0 and 2 get it, 1
        // and 3 do not, and a folder or other row stays unshaded even at 0.
        bool shaded;
        // When this is false the rectangle and both colours are not compared, so those cases carry
        // empty values.
        bool shape;
        // The selection box is drawn in by 3 pixels at the left and right and 2 at the bottom,
        // with its top kept: 23 to 316 and 100 to 121. The folder box is drawn in by 2 on each
        // side.
        QRect rect;
        TColor fill;
        TColor outline;
    };
    // The four flags are passed by position as selected, expanded, ticked and under a folder; the
    // last three describe the simulation that owns the row, not the row itself.
    const auto input = [&](TRowRole role, int number, bool selected, bool expanded, bool ticked, bool folder) {
        TRowBandInput in;
        in.role = role;
        in.rowNumber = number;
        in.row = row;
        in.selected = selected;
        in.ownerExpanded = expanded;
        in.ownerTicked = ticked;
        in.underFolder = folder;
        return in;
    };
    // A band runs from 20 to 57, or to 75 under a folder. An expanded simulation extends it 100
    // pixels below its row, to 223. A child extends it 100 above as well, from 0, so the bands of
    // neighbouring rows overlap and look like one. The last child stops at its own bottom, 123.
    // Selection takes precedence: that case is also expanded and ticked, yet gets only the box. A
    // collapsed simulation draws a band only when ticked, and its child rows draw none.
    const Case cases[] = {
        {"a collapsed unticked simulation: shading only", input(TRowRole::Simulation, 0, false, false, false, false),
         true, false, {}, 0, 0},
        {"an odd collapsed unticked row: nothing", input(TRowRole::Simulation, 1, false, false, false, false), false,
         false, {}, 0, 0},
        {"selected: the fuchsia box inside the row", input(TRowRole::Simulation, 1, true, true, true, false), false,
         true, QRect(QPoint(23, 100), QPoint(316, 121)), LightenColor(0xFF00FF, 0.7), kSelectionOutline},
        {"ticked and collapsed: a short band", input(TRowRole::Simulation, 1, false, false, true, false), false, true,
         QRect(QPoint(20, 100), QPoint(57, 123)), tickedOwn, kBandOutline},
        {"ticked under a folder: a wider band", input(TRowRole::Simulation, 1, false, false, true, true), false, true,
         QRect(QPoint(20, 100), QPoint(75, 123)), tickedOwn, kBandOutline},
        {"expanded and unticked: white band running on below", input(TRowRole::Simulation, 3, false, true, false, false),
         false, true, QRect(QPoint(20, 100), QPoint(57, 223)), kWhite, kSilver},
        {"an even child row of a ticked simulation", input(TRowRole::Child, 2, false, true, true, false), true, true,
         QRect(QPoint(20, 0), QPoint(57, 223)), tickedEven, kBandOutline},
        {"an odd child row", input(TRowRole::Child, 3, false, true, true, false), false, true,
         QRect(QPoint(20, 0), QPoint(57, 223)), tickedOwn, kBandOutline},
        {"the last child ends the band", input(TRowRole::LastChild, 3, false, true, true, false), false, true,
         QRect(QPoint(20, 0), QPoint(57, 123)), tickedOwn, kBandOutline},
        {"a child of a collapsed simulation has no band", input(TRowRole::Child, 3, false, false, true, false), false,
         false, {}, 0, 0},
        {"a folder's blue box", input(TRowRole::Folder, 0, false, false, false, false), false, true,
         QRect(QPoint(22, 102), QPoint(317, 121)), LightenColor(0xFF8000, 0.3), kFolderOutline},
        {"any other row: nothing", input(TRowRole::Other, 0, true, true, true, false), false, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRowBands bands = SimulationRowBands(c.in);
        EXPECT_EQ(bands.rowFill.has_value(), c.shaded);
        if (c.shaded) {
            EXPECT_EQ(*bands.rowFill, kEvenRowFill);
        }
        // Stops the test on a mismatch, because the lines below read through the optional, which
        // is undefined when it is empty.
        ASSERT_EQ(bands.shape.has_value(), c.shape);
        if (!c.shape)
            continue;
        EXPECT_EQ(bands.shape->rect, c.rect);
        EXPECT_EQ(bands.shape->fill, c.fill);
        EXPECT_EQ(bands.shape->outline, c.outline);
    }
}

TEST_F(SimulationRowTest, RowsBelongToTheirSimulationAndOnlySimulationsDropIntoFolders)
{
    TSimulationObject* first = project->GetSimulation(0);
    TSimulationObject* second = project->GetSimulation(1);
    ASSERT_GT(first->GetChildCount(), 0);
    // A child row of the simulation, used below as the example of a row that is neither a
    // simulation nor a folder.
    TCustomTreeObject* link = first->GetChild(0);
    EXPECT_EQ(RowOwner(first), first);
    EXPECT_EQ(RowOwner(link), first);
    // The root folder lies above the simulations, so it has no owner and callers have to expect
    // null.
    EXPECT_EQ(RowOwner(project->GetSimulationsFolder()), nullptr);

    TCustomContainerTreeObject* folder = project->GetTemplateLibrary().AddNewSimulationFolder();
    // Declared before the project that receives its address, so it is destroyed after it.
    FakeProjectServices services(dir.path());
    TQuillabyProject stranger(&services);
    TCustomContainerTreeObject* strangeFolder = stranger.GetTemplateLibrary().AddNewSimulationFolder();
    struct Case
    {
        const char* name;
        TCustomTreeObject* dragged;
        TCustomTreeObject* target;
        bool allowed;
    };
    // A drop needs all three: a simulation being dragged, a folder as the target, and the same
    // project on both sides. Each refused case breaks one of these, and a null target is refused
    // rather than followed.
    const Case cases[] = {{"a simulation onto a folder", first, folder, true},
                          {"a simulation onto a simulation", first, second, false},
                          {"a folder onto a folder", folder, folder, false},
                          {"a template link onto a folder", link, folder, false},
                          {"onto another project's folder", first, strangeFolder, false},
                          {"onto nothing", first, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanDropSimulationOn(c.dragged, c.target), c.allowed);
    }
    EXPECT_TRUE(CanDragRow(first));
    EXPECT_FALSE(CanDragRow(folder));
    EXPECT_FALSE(CanDragRow(link));

    // The selection moves with a selected row, in its order, without its folders.
    EXPECT_EQ(DroppedSimulations(second, {first, folder, second}), (std::vector<TCustomTreeObject*>{first, second}));
    // A dragged row outside the selection moves alone, and the selected simulation stays where it
    // is.
    EXPECT_EQ(DroppedSimulations(second, {first}), (std::vector<TCustomTreeObject*>{second}));
    // Folders are left out even when the dragged row is one itself, so the result can be empty.
    EXPECT_TRUE(DroppedSimulations(folder, {folder}).empty());
}

// A folder's box shows whether all, some or none of what it holds (at every
// depth) is ticked, from the moment it is shown; ticking the box ticks
// every simulation under it that the tree shows, and a folder holding
// nothing keeps its own tick.
TEST_F(SimulationRowTest, AFolderTicksWhatItHoldsAndShowsAllSomeOrNone)
{
    // The first two go straight into the outer folder and the third into a folder inside it, so
    // the outer box depends on ticks at two depths.
    TSimulationObject* s[3] = {project->GetSimulation(0), project->GetSimulation(1), project->GetSimulation(2)};
    TCustomContainerTreeObject* outer =
        project->GetTemplateLibrary().MoveSimulationsToNewFolder({s[0], s[1]});
    ASSERT_NE(outer, nullptr);
    auto* inner = new TSimulationFolderTreeObject(project, outer);
    // The result is the number of simulations moved.
    ASSERT_EQ(MoveSimulationsIntoFolder(*project, inner, {s[2]}), 1);
    TCustomContainerTreeObject* empty = project->GetTemplateLibrary().AddNewSimulationFolder();
    ASSERT_NE(empty, nullptr);
    // Set before the tree is connected, as are the ticks below, so the first checks show what
    // connecting alone displays.
    empty->SetCheckState(kCheckStateUnchecked);
    for (TSimulationObject* sim : s)
        sim->SetCheckState(kCheckStateChecked);
    // The outer folder now holds ticked, unticked and ticked, which is mixed, while the inner one
    // holds a single ticked simulation and counts as full.
    s[1]->SetCheckState(kCheckStateUnchecked);

    FakeTreeView view;
    project->GetSimulationsFolder()->ConnectToTree(&view);
    ASSERT_TRUE(outer->IsConnected() && inner->IsConnected());
    // Reads the box from the view and not from the folder object, so a state that is worked out
    // but not passed on to the tree is caught.
    const auto shown = [&view](TCustomTreeObject* folder) { return view.GetCheckState(folder->GetNode()); };
    EXPECT_EQ(outer->GetCheckState(), kFolderCheckStateMixed) << "shown as it is connected";
    EXPECT_EQ(shown(outer), kFolderCheckStateMixed);
    EXPECT_EQ(shown(inner), kCheckStateChecked);
    EXPECT_EQ(shown(empty), kCheckStateUnchecked) << "nothing inside: its own tick";

    // In the third state the outer folder is mixed purely through the simulation in the inner one;
    // counting direct children alone would give unticked.
    const struct
    {
        const char* name;
        bool ticked[3];
        int outer, inner;
    } states[] = {{"all", {true, true, true}, kCheckStateChecked, kCheckStateChecked},
                  {"none", {false, false, false}, kCheckStateUnchecked, kCheckStateUnchecked},
                  {"only the inner one", {false, false, true}, kFolderCheckStateMixed, kCheckStateChecked},
                  {"all but the inner one", {true, true, false}, kFolderCheckStateMixed, kCheckStateUnchecked}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
            s[i]->SetCheckState(c.ticked[i] ? kCheckStateChecked : kCheckStateUnchecked);
        // Brings the folder boxes up to date with the ticks just set, before they are read from
        // the view.
        ShowFolderTicks(*project);
        // Checks the state worked out from the simulations; the next line checks that the view
        // shows the same.
        EXPECT_EQ(FolderTickOf(*outer), c.outer);
        EXPECT_EQ(shown(outer), c.outer);
        EXPECT_EQ(shown(inner), c.inner);
    }

    // The box ticks and unticks everything under it, inner folders too.
    EXPECT_TRUE(TickFolderContents(*project, *outer, true));
    for (TSimulationObject* sim : s)
        EXPECT_EQ(sim->GetCheckState(), kCheckStateChecked);
    // No separate refresh comes before this: ticking through a folder also has to update the
    // boxes.
    EXPECT_EQ(shown(outer), kCheckStateChecked);
    EXPECT_FALSE(TickFolderContents(*project, *outer, true)) << "nothing left to change";
    // Only the third simulation lies under the inner folder, so the first keeps its tick, while
    // the outer box above has to turn mixed.
    EXPECT_TRUE(TickFolderContents(*project, *inner, false));
    EXPECT_EQ(s[0]->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(s[2]->GetCheckState(), kCheckStateUnchecked);
    EXPECT_EQ(shown(outer), kFolderCheckStateMixed);

    // A simulation the tree does not show (filtered out) keeps its tick.
    s[0]->DisconnectFromTree();
    // Still true, because the second simulation loses its tick; the third was already unticked and
    // the first is out of the tree.
    EXPECT_TRUE(TickFolderContents(*project, *outer, false));
    EXPECT_EQ(s[0]->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(s[1]->GetCheckState(), kCheckStateUnchecked);
    // A simulation out of the tree still counts towards its folder's box: the first is ticked and
    // the other two are not.
    EXPECT_EQ(shown(outer), kFolderCheckStateMixed);
    project->RebuildActiveSimulationLists();
    const std::vector<TSimulationObject*>& toRun = project->GetSimulationsToRun();
    // Being out of the tree does not take a ticked simulation out of the run, whereas the second
    // one, now unticked, is left out.
    EXPECT_EQ(std::count(toRun.begin(), toRun.end(), s[0]), 1);
    EXPECT_EQ(std::count(toRun.begin(), toRun.end(), s[1]), 0);
}

// A stand-in row of the batch window's list: one line without a limit, its
// colour from the stand-in's tick, its icons dimmed while out of date unless ticked.
TEST_F(SimulationRowTest, AStandInRowLiesOnOneLineInTheColoursOfItsTick)
{
    const TColor silver = 0xC0C0C0, black = 0x000000, lightRed = LightenColor(0x0000FF, 0.5);
    // The state is filled in by position: can run, ticked, in a folder, out of date. All four are
    // flags, so their order matters here just as in the click cases.
    const struct
    {
        const char* name;
        TProxyRowState state;
        // Being unable to run outweighs the tick for the colour: light red instead of the silver
        // of an unticked row.
        TColor text;
        // Needs both out of date and unticked; the first case is out of date too, but its tick
        // keeps the icons at full strength.
        bool dim;
        // A folder adds 20 to the indent of 45, but only for a simulation that can run; the last
        // case lies in a folder and stays at 45.
        int indent;
    } cases[] = {{"ticked", {true, true, false, true}, black, false, 45},
                 {"unticked and out of date", {true, false, false, true}, silver, true, 45},
                 {"unticked, up to date, in a folder", {true, false, true, false}, silver, false, 65},
                 {"cannot run, in a folder", {false, false, true, true}, lightRed, true, 45}};
    TSimulationObject* sim = project->GetSimulation(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TProxyRowLook look = ProxyRowLook(c.state);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.dimIcons, c.dim);
        TSimulationObjectTreeMetrics row;
        // Takes the place of the Metrics helper above and is given no width; the text measure is
        // the same six pixels a character.
        row.LayOut(*sim, 0, ProxyRowMetrics(c.state, kLine, [](const QString& s) { return int(s.size()) * 6; }));
        EXPECT_EQ(row.GetIndent(), c.indent);
        EXPECT_EQ(row.GetRowHeight(), kLine + 2) << "one line whatever the length";
        EXPECT_EQ(row.GetItems().front().rects.front().left(), c.indent);
    }
}
