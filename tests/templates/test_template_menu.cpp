// The menu of a template's row, described without a window, and where a
// double-click on a simulation's template icon leads.

#include "TemplateTestSupport.h"

#include "core/MenuModel.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SimulationGoto.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateMenu.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// A separator contributes its own caption, which the expected lists spell "-", so one list
// comparison covers wording, order and grouping together.
QStringList Captions(const TTemplateMenuEntries& entries)
{
    QStringList captions;
    for (const TTemplateMenuEntry& e : entries)
        captions << e.caption;
    return captions;
}

// The services are declared before the project, so they are built first and destroyed last. Each
// test gets a fresh fixture, which is why its notification counts and scripted answers start from
// a clean state.
class TemplateMenuTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
};

} // namespace

TEST_F(TemplateMenuTest, EachKindListsItsCommandsWithNoneTicked)
{
    const QStringList templateMenu{"Duplicate this template",
                                   "Rename...",
                                   "-",
                                   "Save template",
                                   "Save template as...",
                                   "-",
                                   "Use these parameter values as the default values",
                                   "Reset all parameter values to their default values",
                                   "-",
                                   "Remove this template from project"};
    const QStringList dataFileMenu{"Remove this datafile from project", "-", "Reload this file", "-",
                                   "Edit this datafile in external editor", "Explore in folder"};
    // The kind only labels failures. The two template kinds share one caption list, while the data
    // file kind has its own.
    struct Case
    {
        const char* kind;
        TCustomDataTemplate* dataTemplate;
        QStringList captions;
    };
    const Case cases[] = {
        {"soil", NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay")), templateMenu},
        {"vegetation", NewTemplate<TLAIVegDataTemplate>(project, project.crops, QStringLiteral("Maize")),
         templateMenu},
        {"climate", new TTimeSeriesDataTemplate(&project, project.climate), dataFileMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TTemplateMenuEntries entries = c.dataTemplate->GetMenuEntries();
        EXPECT_EQ(Captions(entries), c.captions);
        for (const TTemplateMenuEntry& e : entries) {
            EXPECT_FALSE(e.checked) << e.caption.toStdString();
            // The equality works in both directions: a separator must carry the command None, and
            // an entry with a real command must not be a separator.
            EXPECT_EQ(e.IsSeparator(), e.command == TTemplateCommand::None) << e.caption.toStdString();
        }
        EXPECT_EQ(FindMenuEntry(entries, TTemplateCommand::Remove)->imageIndex, 4);

        // The tree's menu holds the same items, every tag -1, and a click runs the command.
        TPopupMenuModel menu;
        TPoint point{5, 5};
        ASSERT_TRUE(c.dataTemplate->CreateMenu(menu, point, THitInfo{}));
        // Checked fatally before the items are inspected, since a menu of the wrong length would
        // make the checks on its tags mean little.
        ASSERT_EQ(int(menu.items.size()), int(entries.size()));
        for (const TMenuItem& item : menu.items)
            EXPECT_EQ(item.tag, -1);
        // Taken before the click, so that the true result further down can only come from the
        // click.
        EXPECT_FALSE(c.dataTemplate->CanBeRemoved());
        // Matching on the prefix finds the item in both menus, as the captions go on with
        // "template from project" or "datafile from project".
        const auto remove = std::find_if(menu.items.begin(), menu.items.end(), [](const TMenuItem& item) {
            return item.caption.startsWith(QLatin1String("Remove this"));
        });
        // The iterator is dereferenced next, so a missing item has to end the test here.
        ASSERT_NE(remove, menu.items.end());
        remove->Click();
        EXPECT_TRUE(c.dataTemplate->CanBeRemoved()) << "the removal request waits for the navigator";
    }
}

TEST_F(TemplateMenuTest, EntriesAreEnabledByTheTemplatesState)
{
    // "Save template" needs a modified template whose file exists.
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
    // The entries are asked for anew on each call, because the enabled flag is worked out from the
    // state at that moment. The temporary list lives until the end of the full expression, so the
    // flag is read while its entry still exists.
    auto saveEnabled = [&] { return FindMenuEntry(soil->GetMenuEntries(), TTemplateCommand::Save)->enabled; };
    EXPECT_FALSE(saveEnabled()) << "never saved";
    // The example is copied into the project's own folder so that the template is tied to an
    // existing file there. QFile::copy does not overwrite, so the target must not exist yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QY_EXAMPLE_DATA "/Clay.soil"), project.Path(QStringLiteral("Clay.soil"))));
    ASSERT_TRUE(soil->LoadXMLTemplate(project.Path(QStringLiteral("Clay.soil"))));
    EXPECT_FALSE(saveEnabled()) << "nothing changed";
    // Loading has already met the file condition, so this flag is the one thing that changes
    // between the disabled and the enabled result.
    soil->SetModified(true);
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(FindMenuEntry(soil->GetMenuEntries(), TTemplateCommand::SaveAs)->enabled);

    // A data file's commands need its file node.
    auto* empty = new TTimeSeriesDataTemplate(&project, project.climate);
    auto* loaded = new TTimeSeriesDataTemplate(&project, project.climate);
    ASSERT_TRUE(loaded->LoadXMLTemplate(ChampionPath()));
    for (TTemplateCommand command :
         {TTemplateCommand::ReloadFile, TTemplateCommand::EditExternally, TTemplateCommand::ExploreFolder}) {
        // The expectation is phrased through the file node, so it holds whether or not a new
        // template starts out with one. The loaded template must have its commands enabled
        // outright.
        EXPECT_EQ(FindMenuEntry(empty->GetMenuEntries(), command)->enabled, empty->GetDataFileNode() != nullptr);
        EXPECT_TRUE(FindMenuEntry(loaded->GetMenuEntries(), command)->enabled);
    }
}

// The result of ExecuteMenuCommand tells who handles the command: true means the template dealt
// with it, even if nothing changed, and false leaves it to the caller.
TEST_F(TemplateMenuTest, CommandsRunWithoutAWindowOrAreLeftToIt)
{
    auto* soil = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
    // The window duplicates through the project and renames in place.
    EXPECT_FALSE(soil->ExecuteMenuCommand(TTemplateCommand::Duplicate));
    EXPECT_FALSE(soil->ExecuteMenuCommand(TTemplateCommand::Rename));
    // The two default commands ask first; "No" changes nothing.
    project.scripted->answerYes = false;
    // Counted after the template was made, so notifications sent during its creation do not
    // disturb the comparison.
    const int before = project.notifications;
    // Still true although the answer is "No": the question was asked and answered, so the command
    // counts as handled.
    EXPECT_TRUE(soil->ExecuteMenuCommand(TTemplateCommand::ResetToDefaults));
    EXPECT_TRUE(soil->ExecuteMenuCommand(TTemplateCommand::UseValuesAsDefaults));
    // One question for each of the two commands, so neither goes ahead without asking.
    EXPECT_EQ(project.scripted->questions.size(), 2);
    EXPECT_EQ(project.notifications, before);
    project.scripted->answerYes = true;
    EXPECT_TRUE(soil->ExecuteMenuCommand(TTemplateCommand::ResetToDefaults));
    // A confirmed reset sends exactly one notification for the whole template, not one for each
    // parameter.
    EXPECT_EQ(project.notifications, before + 1);
    // "Save template" of a template that cannot be saved asks for no file name.
    EXPECT_TRUE(soil->ExecuteMenuCommand(TTemplateCommand::Save));
    // The titles record the requests for a file name. This soil was never saved or loaded, so Save
    // is handled without a request and the list stays empty.
    EXPECT_TRUE(project.scripted->titles.isEmpty());
    // "Save template as..." asks for one.
    EXPECT_TRUE(soil->ExecuteMenuCommand(TTemplateCommand::SaveAs));
    EXPECT_EQ(project.scripted->titles.size(), 1);

    // A data file reloads itself and re-runs; opening it elsewhere is the window's.
    auto* climate = new TTimeSeriesDataTemplate(&project, project.climate);
    ASSERT_TRUE(climate->LoadXMLTemplate(ChampionPath()));
    // Loading comes first and the flag is cleared afterwards, so a set flag after the reload
    // proves that the reload itself marks the template as modified.
    climate->SetModified(false);
    // Taken after the load for the same reason: only the notification of the reload may be
    // counted.
    const int beforeReload = project.notifications;
    EXPECT_TRUE(climate->ExecuteMenuCommand(TTemplateCommand::ReloadFile));
    EXPECT_TRUE(climate->GetModified());
    EXPECT_EQ(project.notifications, beforeReload + 1);
    EXPECT_FALSE(climate->ExecuteMenuCommand(TTemplateCommand::EditExternally));
    EXPECT_FALSE(climate->ExecuteMenuCommand(TTemplateCommand::ExploreFolder));
    EXPECT_FALSE(climate->ExecuteMenuCommand(TTemplateCommand::Duplicate));
}

TEST_F(TemplateMenuTest, TemplateIconsOfASimulationRowLeadToTheirCategory)
{
    TSimulationObject simulation(&project, nullptr);
    // Two options make areas 5 and 6 lead to real pointers, while area 7 is still a vegetation
    // icon but has no option behind it.
    simulation.SetVegetationOptionCount(2);
    struct Case
    {
        int area;
        const char* category;
        TDataTemplatePointerTreeObject* pointer;
    };
    // The expected pointers come from the simulation itself, so the comparison is by identity.
    // Tillage and pesticide option 0 is fetched only if the count is above zero; otherwise the
    // expected pointer is null, as for area 7.
    const Case cases[] = {
        {3, "Climate-data", simulation.GetTemplatePointer(kSlotStation)},
        {4, "Soils", simulation.GetTemplatePointer(kSlotSoil)},
        {5, "Vegetation", simulation.GetVegetationOption(0)},
        {6, "Vegetation", simulation.GetVegetationOption(1)},
        {7, "Vegetation", nullptr}, // beyond the simulation's two options
        {15, "Tillage", simulation.GetLinks().GetOptionCount(TOptionKind::Tillage) > 0 ? simulation.GetTillageOption(0) : nullptr},
        {25, "Irrigation", simulation.GetTemplatePointer(kSlotIrrigation)},
        {26, "Pesticides", simulation.GetLinks().GetOptionCount(TOptionKind::Pesticide) > 0 ? simulation.GetPesticideOption(0) : nullptr},
        {36, "Phosphorus", simulation.GetTemplatePointer(kSlotPhosphorus)},
        {37, "Nitrate", simulation.GetTemplatePointer(kSlotNitrate)},
        {38, "Solutes", simulation.GetTemplatePointer(kSlotSolutes)},
        {39, "Model options", simulation.GetTemplatePointer(kSlotModelOptions)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const auto target = GotoTemplateTarget(simulation, c.area);
        // The target is an optional and is dereferenced below, so an empty one must stop the test.
        // An option that does not exist still yields a target: area 7 gives the category
        // "Vegetation" with a null pointer.
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->category, QString::fromLatin1(c.category));
        EXPECT_EQ(target->pointer, c.pointer);
    }
    // The loop would also accept null against null, so these two lines make sure that the soil and
    // model options slots really have pointers.
    EXPECT_NE(GotoTemplateTarget(simulation, 4)->pointer, nullptr);
    EXPECT_NE(GotoTemplateTarget(simulation, 39)->pointer, nullptr);
    // The number, the comments icon, the override count and the names are no template icons.
    for (int area : {0, 1, 2, 40, 41})
        EXPECT_FALSE(GotoTemplateTarget(simulation, area).has_value()) << area;
    // A slot for attached files has no category in the navigator, which is reported as an empty
    // string.
    EXPECT_TRUE(NavigatorCategoryOfSlot(kSlotFirstAttachedFile).isEmpty());
}
