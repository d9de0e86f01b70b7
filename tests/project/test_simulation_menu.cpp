// The popup menu of a simulation's row: its entries in order, the choice
// list over a template icon, and commands that act on the whole selection.

#include "ProjectTestSupport.h"

#include "core/MenuModel.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "core/CaptionTreeObjects.h"
#include "project/SimulationFolderMenu.h"
#include "project/SimulationMenu.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "templates/SimulationObject.h"

#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// QY_EXAMPLE_DATA has to expand to a quoted string, because the two adjacent literals are joined
// at compile time. The expected counts, captions and ticks below depend on what this project
// holds.
const QString kExample = QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk");

// Reads one level only: a submenu appears by its own caption and a separator as "-". To check the
// entries of a submenu, pass that item's own items.
QStringList Captions(const std::vector<TMenuItem>& items)
{
    QStringList captions;
    for (const TMenuItem& item : items)
        captions << item.caption;
    return captions;
}

// Searches depth first: an item is compared before its submenu, and the submenu before the next
// sibling, so the first match in display order wins when a caption occurs twice. The result points
// into the vector passed in, which has to stay alive and unchanged while it is used.
const TMenuItem* Find(const std::vector<TMenuItem>& items, const QString& caption)
{
    for (const TMenuItem& item : items) {
        if (item.caption == caption)
            return &item;
        if (const TMenuItem* inner = Find(item.items, caption))
            return inner;
    }
    return nullptr;
}

// Loads the example project anew for each test and hands the menu builders callbacks that only
// count, so a test can tell a command that edits the project from one that merely asks the window
// to act.
class SimulationMenuTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The menus edit the project on this thread: no engine of the
        // program's own runs the edited simulations beside them.
        TProgramManagerOptions options = Headless();
        options.engineThreads = false;
        pm = std::make_unique<TProgramManager>(options);
        // A failed assertion ends SetUp here, and GoogleTest then skips the test body, so no test
        // runs with a null project.
        ASSERT_TRUE(pm->LoadFromFile(kExample, false));
        project = pm->GetCurrentProject();
        ASSERT_EQ(project->GetSimulationCount(), 8);
    }
    // Leaves the selection empty; a test that needs several simulations fills it in. The callbacks
    // capture the fixture, so a menu built from this context may be clicked only while the fixture
    // lives.
    TSimulationMenuContext Context(TSimulationObject* simulation, int area = kAreaLink)
    {
        TSimulationMenuContext c;
        c.project = project;
        c.simulation = simulation;
        c.area = area;
        c.changed = [this] { ++changes; };
        c.deleteSelected = [this] { ++deletes; };
        return c;
    }
    std::unique_ptr<TProgramManager> pm;
    // Obtained from pm and not deleted here; it is used only while pm exists.
    TQuillabyProject* project = nullptr;
    // These start at zero in each test, since GoogleTest builds a new fixture object for each one.
    int changes = 0, deletes = 0;
};

TEST_F(SimulationMenuTest, TheGeneralMenuListsTheCommandsInOrder)
{
    TSimulationObject* sim = project->GetSimulation(0);
    ASSERT_EQ(sim->GetCheckState(), kCheckStateChecked);
    const std::vector<TMenuItem> menu = BuildSimulationMenu(Context(sim));
    const QStringList captions = Captions(menu);
    ASSERT_GE(captions.size(), 12);
    EXPECT_EQ(captions.mid(0, 5), (QStringList{"Deselect simulation(s)", "Select simulation(s)", "-",
                                              "Duplicate simulation(s) once",
                                              "Duplicate simulation(s) multiple times..."}));
    // The captions come from the top level alone, so an entry moved into a submenu fails here even
    // though Find would still reach it. The order is left open except for the two comparisons that
    // follow.
    for (const char* c : {"Locations", "Soil Type", "Veg Option 1", "Veg Option 2", "Tillage 1", "Irrigation",
                          "Pesticide Option 1", "Phosphorus", "Nitrate", "Solutes", "Options", "Start Year",
                          "End Year", "Evaporation Data Source...", "Epan Multiplier",
                          "Move simulation(s) into a new folder", "Delete simulation(s)", "Attached File1"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
    // indexOf gives -1 for an absent caption, which would pass as smaller; the loop above has
    // already reported any caption that is absent.
    EXPECT_LT(captions.indexOf("Options"), captions.indexOf("Start Year"));
    EXPECT_LT(captions.indexOf("Delete simulation(s)"), captions.indexOf("Attached File1"));
    const TMenuItem* times = Find(menu, "Duplicate simulation(s) multiple times...");
    EXPECT_EQ(Captions(times->items),
              (QStringList{"2 times", "3 times", "4 times", "5 times", "10 times", "20 times", "50 times"}));
    // The example runs on FAO-56 reference evaporation.
    EXPECT_TRUE(Find(menu, "Use ETo is available (FAO56)")->checked);
    EXPECT_FALSE(Find(menu, "Use EPan (pan evaporation)")->checked);
    // The soil's list ticks the linked soil.
    const TMenuItem* soils = Find(menu, "Soil Type");
    ASSERT_FALSE(soils->items.empty());
    // Exactly one tick rules out both a list that marks nothing and one that marks several soils.
    EXPECT_EQ(std::count_if(soils->items.begin(), soils->items.end(), [](const TMenuItem& i) { return i.checked; }),
              1);

    // The click reaches only the counting callback, so the count of simulations must still be
    // eight afterwards.
    Find(menu, "Delete simulation(s)")->Click();
    EXPECT_EQ(deletes, 1) << "the window asks before anything goes";
    EXPECT_EQ(project->GetSimulationCount(), 8);
}

TEST_F(SimulationMenuTest, DuplicatingThreeTimesGivesThreeSimulationsWithNewIDs)
{
    TSimulationObject* sim = project->GetSimulation(1);
    std::set<int> before;
    for (TSimulationObject* s : project->GetSimulationList())
        before.insert(s->GetIndex());
    const std::vector<TMenuItem> menu = BuildSimulationMenu(Context(sim));
    // The number in the caption is the number of copies added, not a factor: 8 + 3 = 11. The
    // changed callback comes once for the whole command, not once per copy.
    Find(menu, "3 times")->Click();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(project->GetSimulationCount(), 11);
    std::set<int> ids;
    for (TSimulationObject* s : project->GetSimulationList())
        ids.insert(s->GetIndex());
    // A set drops duplicates, so eleven entries for eleven simulations prove that no copy shares
    // an identifier.
    EXPECT_EQ(ids.size(), 11u) << "every identifier once";
    for (int id : before)
        EXPECT_TRUE(ids.count(id)) << "the old ones stay";
}

// Over a template icon: only that link's choices; a choice links the
// template in every selected simulation.
TEST_F(SimulationMenuTest, OverATemplateIconTheMenuIsThatLinksChoiceListForTheSelection)
{
    TSimulationObject* first = project->GetSimulation(0);
    TSimulationObject* second = project->GetSimulation(1);
    // The second template icon is the soil link, which is why the results are read through
    // GetSoilPointer.
    TSimulationMenuContext c = Context(first, kAreaFirstTemplateIcon + 1);
    c.selection = {first, second};
    const std::vector<TMenuItem> menu = BuildSimulationMenu(c);
    ASSERT_GE(menu.size(), 2u);
    EXPECT_FALSE(Captions(menu).contains("Start Year"));
    // The entry wanted is clickable, not ticked yet and written as a template choice, so that
    // clicking it really changes the link. The loop does not stop at the first match, so the last
    // one is used.
    const TMenuItem* other = nullptr;
    for (const TMenuItem& item : menu)
        if (item.onClick && !item.checked && item.caption.contains(QStringLiteral("< ")))
            other = &item;
    ASSERT_NE(other, nullptr);
    // Keeps the text before the first separator: "A   < B" gives "A", the bare template name that
    // the links report.
    const QString name = other->caption.section(QStringLiteral("   < "), 0, 0);
    other->Click();
    EXPECT_EQ(first->GetSoilPointer()->GetDataTemplateName(), name);
    EXPECT_EQ(second->GetSoilPointer()->GetDataTemplateName(), name);
    EXPECT_EQ(changes, 1);
}

} // namespace

namespace {

TEST_F(SimulationMenuTest, TheFolderMenuSetsTemplatesAndYearsForItsContentsInGroupsOfThirty)
{
    auto* folder = project->GetTemplateLibrary().MoveSimulationsToNewFolder(
        {project->GetSimulation(0), project->GetSimulation(1)});
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->GetChildCount(), 2);
    // Each new entry is named after its position, so the thirtieth is P30 and the thirty-first
    // P31, one more than a group holds.
    TDataContainerTreeObject* phosphorus = project->GetFolder(TProjectFolder::PhosphorusTemplates);
    // Thirty-one entries: the example's own, then P2, P3 ...
    while (phosphorus->GetChildCount() < 31)
        new TCaptionTreeObject(phosphorus, QStringLiteral("P%1").arg(phosphorus->GetChildCount() + 1));
    const QString first = phosphorus->GetChild(0)->GetName();

    TSimulationFolderMenuContext c;
    c.project = project;
    c.folder = folder;
    c.changed = [this] { ++changes; };
    // Filled through a reference captured by the callback, so it has to outlive the click on the
    // delete entry.
    std::vector<TCustomTreeObject*> deleted;
    c.deleteFolder = [&deleted](const std::vector<TCustomTreeObject*>& chosen) { deleted = chosen; };
    const std::vector<TMenuItem> menu = BuildSimulationFolderMenu(c);
    const QStringList captions = Captions(menu);
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"Select all Simulations in Folder",
                                              "Deselect all Simulations in Folder", "-"}));
    for (const char* name : {"Rename Folder", "Add New Simulation to Folder", "Duplicate Folder",
                             "Set Location for Folder Contents", "Set Options for Folder Contents",
                             "Set Start Year for Folder Contents", "Set End Year for Folder Contents",
                             "Delete Folder"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(name))) << name;

    const TMenuItem* set = Find(menu, "Set Phosphorus for Folder Contents");
    ASSERT_NE(set, nullptr);
    // Thirty-one templates make two groups. The second is labelled with its full range, 31-60,
    // although it holds one entry, and then shows a single name instead of a first and a last.
    // NONE stands before the groups, so the first group is at index 1.
    EXPECT_EQ(Captions(set->items), (QStringList{"NONE", "1-30 " + first + " - P30", "31-60 P31"}));
    EXPECT_EQ(set->items[1].items.size(), 30u);

    // A soil for the folder's simulations, the others keep theirs.
    const TMenuItem* soils = Find(menu, "Set Soil Type for Folder Contents");
    ASSERT_GE(soils->items.size(), 3u);
    const TMenuItem& second = soils->items[2];
    const QString soil = second.caption.section(QStringLiteral("   < "), 0, 0);
    // Read before the click, so the later comparison shows that the command stayed within the
    // folder.
    const QString outside = project->GetSimulation(5)->GetSoilPointer()->GetDataTemplateName();
    second.Click();
    for (TCustomTreeObject* child : folder->GetChildList())
        EXPECT_EQ(static_cast<TSimulationObject*>(child)->GetSoilPointer()->GetDataTemplateName(), soil);
    EXPECT_EQ(project->GetSimulation(5)->GetSoilPointer()->GetDataTemplateName(), outside);

    Find(menu, "Deselect all Simulations in Folder")->Click();
    for (TCustomTreeObject* child : folder->GetChildList())
        EXPECT_EQ(static_cast<TSimulationObject*>(child)->GetCheckState(), kCheckStateUnchecked);

    // Called directly, not through a menu entry. Besides writing the year as text it has to tick
    // the year node of each simulation.
    SetStartYearOfContents(folder, 1990);
    for (TCustomTreeObject* child : folder->GetChildList()) {
        TTextTreeObject* year = static_cast<TSimulationObject*>(child)->GetStartYearNode();
        EXPECT_EQ(year->GetText(), QStringLiteral("1990"));
        EXPECT_EQ(year->GetCheckState(), kCheckStateChecked);
    }
    Find(menu, "Delete Folder")->Click();
    EXPECT_EQ(deleted, std::vector<TCustomTreeObject*>{folder});
    // A lower bound: choosing the soil and deselecting the contents each have to report a change.
    EXPECT_GE(changes, 2);
}

} // namespace
