// Edits of the simulations selected in the simulations view, deletion of
// project elements with the engines quiesced, and duplicates of folders and
// templates.

#include "ProjectTestSupport.h"

#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "project/QuillabyProject.h"
#include "project/SimulationFolderTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>
#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// Stands in for the user: a test sets yes and answer beforehand, then reads back what was asked.
// The lists keep growing over the whole test, so later checks count the earlier questions too.
struct EditPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return yes;
    }
    // Returns the prepared answer whatever the text shown. An answer without a value stands for a
    // cancelled dialog, which differs from an empty text.
    std::optional<QString> EditText(const QString& caption, const QString& text) override
    {
        captions << caption;
        shown << text;
        return answer;
    }
    void ShowInformation(const QString& text) override { informations << text; }
    bool yes = false;
    std::optional<QString> answer;
    QStringList questions, captions, shown, informations;
};

// Works on a project with fake services in place of a program manager. Tests read the counters
// updates and quiesced on the services, and set refuseEdits to act as if a batch held the project.
class SelectionEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and the test body is then not run, so no test
        // meets a null project.
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<FakeProjectServices>(dir.path());
        project = std::make_unique<TQuillabyProject>(services.get());
        services->prompt = prompt;
    }

    // Gives the new simulation a chosen identifier, so that tests can name the exact numbers
    // expected to survive an edit. Nothing here prevents duplicates; the caller must pass a
    // different id each time.
    TSimulationObject* AddSimulation(TCustomContainerTreeObject* container, int id)
    {
        TSimulationObject* s = project->GetTemplateLibrary().AddSimulationTo(container);
        s->SetIndex(id);
        return s;
    }
    TSimulationFolderTreeObject* AddFolder(TCustomContainerTreeObject* container, const QString& name)
    {
        // The cast is unchecked and relies on the template library making a
        // TSimulationFolderTreeObject here.
        auto* f = static_cast<TSimulationFolderTreeObject*>(
            project->GetTemplateLibrary().AddSimulationFolderObject(container));
        f->SetName(name);
        return f;
    }
    // Rebuilds the project's list before reading it, so the result reflects edits made just before
    // the call. The numbers come in list order, which several tests compare directly.
    std::vector<int> Identifiers()
    {
        project->RebuildSimulationList();
        std::vector<int> ids;
        for (TSimulationObject* s : project->GetSimulationList())
            ids.push_back(s->TCustomTreeObject::GetIndex());
        // The qualified name calls the base class version directly, without virtual dispatch.
        return ids;
    }
    // A set drops repeated values, so a duplicate makes it smaller: {1, 2, 2} gives 2 against 3.
    // Taking the vector by value leaves the caller's list alone.
    static bool Unique(std::vector<int> ids)
    {
        return std::set<int>(ids.begin(), ids.end()).size() == ids.size();
    }

    // Members are destroyed in reverse order, so the project goes before the services it was given
    // a pointer to, and the temporary folder goes last. Keep this order when adding members.
    QTemporaryDir dir;
    std::unique_ptr<FakeProjectServices> services;
    std::unique_ptr<TQuillabyProject> project;
    std::shared_ptr<EditPrompt> prompt = std::make_shared<EditPrompt>();
};

} // namespace

// Selects one simulation at the top and one inside a folder, together with the folder, and asks
// for three copies. Two simulations times three gives the six copies expected; the third
// simulation shows that unselected ones stay out.
TEST_F(SelectionEditsTest, DuplicatingKeepsEachCopyInItsSourcesContainerWithANewIdentifier)
{
    TCustomContainerTreeObject* simulations = project->GetSimulationsFolder();
    TSimulationObject* top = AddSimulation(simulations, 1);
    TSimulationFolderTreeObject* folder = AddFolder(simulations, "Trials");
    TSimulationObject* inner = AddSimulation(folder, 2);
    TSimulationObject* unselected = AddSimulation(simulations, 5);
    // Each source gets a different year field changed, so a copy shows which simulation it came
    // from: 1990 as start year means top, 2001 as end year means inner.
    top->GetStartYearNode()->SetText("1990");
    inner->GetEndYearNode()->SetText("2001");

    // The selected folder itself is not copied.
    const std::vector<TSimulationObject*> copies =
        project->GetEdits().DuplicateSelectedSimulations({top, folder, inner}, 3);
    ASSERT_EQ(copies.size(), 6u);
    EXPECT_EQ(simulations->GetChildCount(), 3 + 3); // top, folder, unselected and three copies of top
    EXPECT_EQ(folder->GetChildCount(), 1 + 3);
    for (TSimulationObject* c : copies) {
        // The parent alone decides which source is expected. A copy placed in the wrong container
        // would therefore fail on its years as well as on the child counts.
        const bool ofTop = c->GetParent() == simulations;
        EXPECT_EQ(c->GetStartYearNode()->GetText(), ofTop ? "1990" : "default");
        EXPECT_EQ(c->GetEndYearNode()->GetText(), ofTop ? "default" : "2001");
    }
    const std::vector<int> ids = Identifiers();
    // Three originals and six copies make nine. The checks after this show that uniqueness was
    // reached by numbering the copies, with the originals keeping 1, 2 and 5.
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_TRUE(Unique(ids));
    EXPECT_EQ(top->TCustomTreeObject::GetIndex(), 1);
    EXPECT_EQ(inner->TCustomTreeObject::GetIndex(), 2);
    EXPECT_EQ(unselected->TCustomTreeObject::GetIndex(), 5);

    // Nothing selected: nothing copied.
    EXPECT_TRUE(project->GetEdits().DuplicateSelectedSimulations({}, 2).empty());
}

// Follows one folder from empty to fully ticked. The text has three forms: "(empty)" without
// simulations, "None of" when none is ticked, and otherwise a number, with the same plural wording
// for 1.
TEST_F(SelectionEditsTest, AFolderShowsEvenEmptyWithoutAFilterAndCountsItsActiveSimulations)
{
    TCustomContainerTreeObject* simulations = project->GetSimulationsFolder();
    TSimulationFolderTreeObject* folder = AddFolder(simulations, "New Folder");
    EXPECT_EQ(folder->GetActiveCountText(), "(empty)");
    // Without a filter an empty folder, and the folder holding it, are shown;
    // a filter that nothing inside matches hides it.
    EXPECT_TRUE(folder->AcceptsFilter(QString()));
    EXPECT_TRUE(simulations->AcceptsFilter(QString()));
    EXPECT_FALSE(folder->AcceptsFilter(QStringLiteral("no such simulation")));

    std::vector<TSimulationObject*> inside;
    for (int id = 1; id <= 3; ++id)
        inside.push_back(AddSimulation(folder, id));
    // Unticks each simulation explicitly, so that the counts below do not depend on the state a
    // new simulation starts with.
    for (TSimulationObject* s : inside)
        s->SetCheckState(kCheckStateUnchecked);
    EXPECT_EQ(folder->GetActiveCountText(), "(None of 3 simulations are active)");
    inside[1]->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(folder->GetActiveCountText(), "(1 of 3 simulations are active)");
    inside[0]->SetCheckState(kCheckStateChecked);
    inside[2]->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(folder->GetActiveCountText(), "(3 of 3 simulations are active)");
}

// The selection mixes simulations with a folder, as a selection in the view can. The folder takes
// the tick, while the year, multiplier and evaporation commands have to get past it to reach b.
// The simulation named other is never selected and shows that the edits stay within the selection.
TEST_F(SelectionEditsTest, TickingYearsEvaporationAndMultiplierReachEverySelectedSimulation)
{
    TCustomContainerTreeObject* simulations = project->GetSimulationsFolder();
    TSimulationObject* a = AddSimulation(simulations, 1);
    TSimulationFolderTreeObject* folder = AddFolder(simulations, "F");
    TSimulationObject* b = AddSimulation(folder, 2);
    TSimulationObject* other = AddSimulation(simulations, 3);
    const std::vector<TCustomTreeObject*> selection{a, folder, b};

    project->GetEdits().ActivateSelectedSimulations(selection);
    EXPECT_EQ(a->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(folder->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(b->GetCheckState(), kCheckStateChecked);
    EXPECT_NE(other->GetCheckState(), kCheckStateChecked);
    project->GetEdits().DeactivateSelectedSimulations(selection);
    EXPECT_EQ(b->GetCheckState(), kCheckStateUnchecked);
    project->GetEdits().ActivateSelectedSimulations({});
    // The three tick commands above give one update each, the last with an empty selection. An
    // exact 3 also means that building the tree added no update.
    EXPECT_EQ(services->updates, 3) << "the tick commands re-run, also without a selection";

    // The text differs from the default, so the check on the first text shown proves that the
    // dialog starts from the value of the simulation passed as second argument.
    a->GetStartYearNode()->SetText("1983");
    prompt->answer = QStringLiteral("default");
    project->GetEdits().SetStartYearOfSelectedSimulations(selection, a);
    prompt->answer = QStringLiteral("2010");
    project->GetEdits().SetEndYearOfSelectedSimulations(selection, a);
    EXPECT_EQ(prompt->captions, QStringList({"Set Start Year", "Set End Year"}));
    EXPECT_EQ(prompt->shown.first(), "1983");
    // Both simulations end with the same texts although a started from 1983. The start year's
    // check box is ticked even when the text entered is "default".
    for (TSimulationObject* s : {a, b}) {
        EXPECT_EQ(s->GetStartYearNode()->GetText(), "default");
        EXPECT_EQ(s->GetEndYearNode()->GetText(), "2010");
        EXPECT_EQ(s->GetStartYearNode()->GetCheckType(), kCheckTypeCheckBox);
        EXPECT_EQ(s->GetStartYearNode()->GetCheckState(), kCheckStateChecked);
    }
    EXPECT_EQ(other->GetEndYearNode()->GetText(), "default");

    // Covers a number, a text that is no number and a cancelled dialog. "0.85" gives 0.85 and
    // "abc" gives 1.0. The 1.0 in the cancelled row is not used, because the loop then expects the
    // old value.
    const struct
    {
        std::optional<QString> answer;
        double expected;
    } multipliers[] = {{QStringLiteral("0.85"), 0.85}, {QStringLiteral("abc"), 1.0}, {std::nullopt, 1.0}};
    for (const auto& m : multipliers) {
        SCOPED_TRACE(m.answer.value_or("(cancelled)").toStdString());
        // Starts each round from 0.5, a value that none of the answers produces. An unchanged
        // multiplier can then be told from one set to 0.85 or reset to 1.0.
        a->GetPanEvapMultiplierNode()->SetValue(0.5);
        b->GetPanEvapMultiplierNode()->SetValue(0.5);
        prompt->answer = m.answer;
        project->GetEdits().SetPanEvapMultiplierOfSelectedSimulations(selection, a);
        const double expected = m.answer ? m.expected : 0.5;
        EXPECT_DOUBLE_EQ(a->GetPanEvapMultiplierNode()->GetValue(), expected);
        EXPECT_DOUBLE_EQ(b->GetPanEvapMultiplierNode()->GetValue(), expected);
    }
    EXPECT_EQ(prompt->captions.last(), "Set Pan Evap Multiplier");

    // The untouched simulation still has index 0, so 1 is a real change and not the starting
    // value.
    project->GetEdits().SetEvaporationSourceOfSelectedSimulations(selection, 1);
    EXPECT_EQ(a->GetEvaporationSourceNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(b->GetEvaporationSourceNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(other->GetEvaporationSourceNode()->GetSelectedIndex(), 0);
}

// Templates are chosen by their position in the soil folder: soilA is made first and has index 0,
// soilB has index 1. Both simulations start on soilA, so a successful relink is visible on each.
TEST_F(SelectionEditsTest, RelinkingTheSelectionWaitsForTheEnginesAndIsRefusedWhileABatchRuns)
{
    auto* soilA = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    auto* soilB = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    TSimulationObject* a = AddSimulation(project->GetSimulationsFolder(), 1);
    TSimulationObject* b = AddSimulation(project->GetSimulationsFolder(), 2);
    a->GetSoilPointer()->SetDataTemplate(soilA);
    b->GetSoilPointer()->SetDataTemplate(soilA);

    EXPECT_TRUE(project->GetEdits().AssignTemplateToSelectedSimulations({a, b}, kSlotSoil, 1));
    // One wait for the engines covers the whole selection; waiting once for each simulation would
    // give 2 here.
    EXPECT_EQ(services->quiesced, 1);
    EXPECT_EQ(a->GetSoilTemplate(), soilB);
    EXPECT_EQ(b->GetSoilTemplate(), soilB);

    services->refuseEdits = true;
    EXPECT_FALSE(project->GetEdits().AssignTemplateToSelectedSimulations({a}, kSlotSoil, -1));
    EXPECT_EQ(a->GetSoilTemplate(), soilB) << "a refused relink changes nothing";
    services->refuseEdits = false;
    // With two soils in the folder, 7 lies past the end. The call still succeeds and clears the
    // link, and the pointer is then no longer marked as stored.
    EXPECT_TRUE(project->GetEdits().AssignTemplateToSelectedSimulations({a}, kSlotSoil, 7));
    EXPECT_EQ(a->GetSoilTemplate(), nullptr) << "an index past the end unlinks";
    EXPECT_FALSE(a->GetSoilPointer()->GetStored());
}

// The top level holds, in order, first, Empty, Full, last and selected, with one simulation inside
// Full. Identifiers start at 11, so a renumbering from a low value would show at once.
TEST_F(SelectionEditsTest, DeletingAsksOnlyForFoldersWithContentsAndKeepsTheOtherIdentifiers)
{
    TCustomContainerTreeObject* simulations = project->GetSimulationsFolder();
    TSimulationObject* first = AddSimulation(simulations, 11);
    TSimulationFolderTreeObject* empty = AddFolder(simulations, "Empty");
    TSimulationFolderTreeObject* full = AddFolder(simulations, "Full");
    TSimulationObject* kept = AddSimulation(full, 12);
    TSimulationObject* last = AddSimulation(simulations, 13);
    TSimulationObject* selected = AddSimulation(simulations, 14);
    // Takes the count after the tree is built, so that the later check measures the deletion
    // alone.
    const int updates = services->updates;

    // Answering no protects the folder asked about and does not stop the rest: Empty goes without
    // a question, and the simulation selected beside the folders goes too.
    prompt->yes = false;
    ASSERT_TRUE(project->GetEdits().DeleteSelectedFolders({empty, full, selected}));
    EXPECT_EQ(prompt->questions,
              QStringList({"Area you sure you want to delete the folder Full and its contents?"}));
    // With Empty gone, the order is first at 0, full at 1 and last at 2.
    EXPECT_EQ(simulations->IndexOfChild(full), 1);
    EXPECT_EQ(full->GetChildList(), std::vector<TCustomTreeObject*>({kept}));
    EXPECT_EQ(simulations->GetChildCount(), 3); // first, full, last
    EXPECT_EQ(Identifiers(), std::vector<int>({11, 12, 13}));
    EXPECT_EQ(project->GetSimulationByID(13), last);
    // The whole deletion, a folder and a simulation together, brings a single update.
    EXPECT_EQ(services->updates, updates + 1);
    EXPECT_EQ(first->GetParent(), simulations);

    // A selected folder inside a selected folder goes with its outer folder.
    TSimulationFolderTreeObject* nested = AddFolder(full, "Nested");
    AddSimulation(nested, 15);
    prompt->yes = true;
    ASSERT_TRUE(project->GetEdits().DeleteSelectedFolders({full, nested}));
    // The recorded questions include the one from the first deletion, so 2 means one new question.
    // Nested has contents as well but is not asked about separately.
    EXPECT_EQ(prompt->questions.size(), 2);
    // Simulations 12 and 15 disappear with the outer folder, while 11 and 13 keep their numbers
    // instead of closing the gap.
    EXPECT_EQ(Identifiers(), std::vector<int>({11, 13}));

    // While a batch or sensitivity run uses the project nothing is deleted.
    services->refuseEdits = true;
    EXPECT_FALSE(project->GetEdits().DeleteSelectedFolders({first}));
    EXPECT_EQ(project->GetSimulationCount(), 2);
}

// Links one soil to a simulation at the top and to one inside a folder, since a link missed at
// either depth would be left pointing at a deleted template. Simulation c has no link and is the
// one that remains at the end.
TEST_F(SelectionEditsTest, DeletingAnElementUnlinksItsTemplateFromTheSimulations)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    TSimulationObject* a = AddSimulation(project->GetSimulationsFolder(), 1);
    TSimulationFolderTreeObject* folder = AddFolder(project->GetSimulationsFolder(), "F");
    TSimulationObject* b = AddSimulation(folder, 2);
    TSimulationObject* c = AddSimulation(project->GetSimulationsFolder(), 3);
    a->GetSoilPointer()->SetDataTemplate(soil);
    b->GetSoilPointer()->SetDataTemplate(soil);

    // The refusal is tried first, while the link exists, to show that a refused deletion leaves
    // both the template and its links in place.
    services->refuseEdits = true;
    EXPECT_FALSE(project->GetEdits().DeleteElement(soil));
    EXPECT_EQ(a->GetSoilTemplate(), soil);
    services->refuseEdits = false;

    EXPECT_TRUE(project->GetEdits().DeleteElement(soil));
    EXPECT_EQ(project->GetSoilTemplatesFolder()->GetChildCount(), 0);
    EXPECT_EQ(a->GetSoilTemplate(), nullptr);
    EXPECT_EQ(b->GetSoilTemplate(), nullptr);

    // A simulation inside a folder, and one at the top: the others keep their identifiers.
    EXPECT_TRUE(project->GetEdits().DeleteElement(b));
    EXPECT_EQ(folder->GetChildCount(), 0);
    EXPECT_TRUE(project->GetEdits().DeleteElement(a));
    EXPECT_EQ(Identifiers(), std::vector<int>({3}));
    EXPECT_EQ(project->GetSimulationByID(3), c);
    EXPECT_TRUE(project->GetEdits().DeleteElement(folder));
    // Edits are allowed again at this point, so the false answer comes from the element itself and
    // not from a running batch.
    EXPECT_FALSE(project->GetEdits().DeleteElement(project->GetSoilTemplatesFolder()))
        << "a folder of the project stays";
}

// Site A holds simulation 1 and Deep, Deep holds simulation 2 and Deeper, and Deeper holds
// simulation 3. The two inner levels show that the copy does not stop at the direct children.
TEST_F(SelectionEditsTest, DuplicatingAFolderCopiesItsSimulationsAtEveryDepthWithNewIdentifiers)
{
    TSimulationFolderTreeObject* folder = AddFolder(project->GetSimulationsFolder(), "Site A");
    AddSimulation(folder, 1)->GetStartYearNode()->SetText("1999");
    TSimulationFolderTreeObject* inner = AddFolder(folder, "Deep");
    AddSimulation(inner, 2);
    AddSimulation(AddFolder(inner, "Deeper"), 3);

    auto* copy =
        dynamic_cast<TSimulationFolderTreeObject*>(project->GetEdits().DuplicateSimulationFolder(folder));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), project->GetSimulationsFolder());
    // A copied folder keeps its name unchanged, unlike a copied template, which gets "Copy of" in
    // front. Two folders with the same name can therefore stand side by side.
    EXPECT_EQ(copy->GetName(), "Site A");
    // The direct children keep their order: the simulation first, then the inner folder.
    ASSERT_EQ(copy->GetChildCount(), 2);
    auto* copiedSimulation = dynamic_cast<TSimulationObject*>(copy->GetChild(0));
    ASSERT_NE(copiedSimulation, nullptr);
    EXPECT_EQ(copiedSimulation->GetStartYearNode()->GetText(), "1999");
    auto* copiedInner = dynamic_cast<TSimulationFolderTreeObject*>(copy->GetChild(1));
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_EQ(copiedInner->GetName(), "Deep");
    const std::vector<int> ids = Identifiers();
    // Three originals and three copies make six. The total covers the deepest level, whose copy is
    // not looked at directly.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_TRUE(Unique(ids));
}

// DuplicateTemplate returns the base type, so the dynamic casts check which class was really made.
// A soil, a leaf area crop, a cover crop and a crop factor template are tried.
TEST_F(SelectionEditsTest, DuplicatingATemplateGivesACopyOfItsOwnClassWithoutAFile)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    soil->SetName("Clay");
    // Gives the original a file name, so that the empty name on the copy means something. A copy
    // that kept it would point at the same file as its source.
    soil->SetFileName(dir.filePath("clay.soil"));
    soil->GetRunoffCurveNumberNode()->SetValue(81);
    auto* crop = new TLAIVegDataTemplate(project.get(), project->GetCropTemplatesFolder());
    crop->SetName("Wheat");
    crop->SetFileName(dir.filePath("wheat.vege"));

    TCustomDataTemplate* soilCopy = project->GetEdits().DuplicateTemplate(soil);
    ASSERT_NE(dynamic_cast<TSoilDataTemplate*>(soilCopy), nullptr);
    EXPECT_EQ(soilCopy->GetParent(), project->GetSoilTemplatesFolder());
    EXPECT_EQ(soilCopy->GetName(), "Copy of Clay");
    EXPECT_TRUE(soilCopy->GetFileName().isEmpty());
    // The unchecked cast relies on the ASSERT above, which has already confirmed the class.
    EXPECT_DOUBLE_EQ(static_cast<TSoilDataTemplate*>(soilCopy)->GetRunoffCurveNumberNode()->GetValue(), 81);
    EXPECT_EQ(soil->GetFileName(), dir.filePath("clay.soil"));

    TCustomDataTemplate* cropCopy = project->GetEdits().DuplicateTemplate(crop);
    ASSERT_NE(dynamic_cast<TLAIVegDataTemplate*>(cropCopy), nullptr);
    EXPECT_EQ(cropCopy->GetName(), "Copy of Wheat");
    // Counts Wheat and its copy. The check has to come before the cover template is made, as that
    // goes into the same folder.
    EXPECT_EQ(project->GetCropTemplatesFolder()->GetChildCount(), 2);

    // The curve templates too, with their own series.
    auto* cover = new TCoverVegDataTemplate(project.get(), project->GetCropTemplatesFolder());
    cover->SetName("Pasture");
    // Two dated points are written as text and read back from the copy in the same form, which
    // shows that the values came along and not just the class.
    cover->GetOwnSeries(0)->FromText("01/01/2000,1.5 02/01/2000,2");
    auto* coverCopy = dynamic_cast<TCoverVegDataTemplate*>(project->GetEdits().DuplicateTemplate(cover));
    ASSERT_NE(coverCopy, nullptr);
    EXPECT_EQ(coverCopy->GetOwnSeries(0)->ToText(), "01/01/2000,1.5 02/01/2000,2");
    auto* factor = new TCropFactorVegDataTemplate(project.get(), project->GetCropTemplatesFolder());
    EXPECT_NE(dynamic_cast<TCropFactorVegDataTemplate*>(project->GetEdits().DuplicateTemplate(factor)),
              nullptr);
}

// Links a soil and a climate station to one simulation and checks which nodes are offered for
// variation. A single value gives one entry with element index 0, and a vector gives one entry for
// each element.
TEST_F(SelectionEditsTest, SensitivityCandidatesAreTheLinkedTemplatesRealParametersAndVectorElements)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    auto* climate = new TTimeSeriesDataTemplate(project.get(), project->GetClimateDataFolder());
    TSimulationObject* s = AddSimulation(project->GetSimulationsFolder(), 1);
    s->GetSoilPointer()->SetDataTemplate(soil);
    s->GetStationPointer()->SetDataTemplate(climate);
    // Sets the vector to four elements, which gives the expected indices 0 to 3.
    soil->GetLayerDepthNode()->SetCount(4);

    // Collects the element indices listed for one node, in list order. An empty result means that
    // the node is not offered at all, and a repeated entry would show as a repeated index.
    auto count = [](const std::vector<std::unique_ptr<TSenAnalParameter>>& list, TCustomFormatTreeObject* node) {
        std::vector<int> elements;
        for (const auto& p : list)
            if (p->Parameter == node)
                elements.push_back(p->ElementIndex);
        return elements;
    };
    std::vector<std::unique_ptr<TSenAnalParameter>> list;
    // Puts an entry in the list beforehand to show that the call replaces the contents instead of
    // adding to them: the loop below expects every entry to belong to the soil.
    list.push_back(std::make_unique<TSenAnalParameter>());
    project->GetEdits().ListSensitivityParameters(s, list);
    EXPECT_EQ(count(list, soil->GetLayerDepthNode()), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(count(list, soil->GetRunoffCurveNumberNode()), std::vector<int>({0}));
    for (const auto& p : list) {
        EXPECT_EQ(p->Template, soil) << "the climate station is not varied";
        ASSERT_NE(p->Parameter, nullptr);
    }

    // The switch sits on the node's toolbox and is read while the list is built. Turning it on
    // again before the check does not bring the node back into the finished list.
    soil->GetRunoffCurveNumberNode()->GetToolbox()->SetSensitivityEnabled(false);
    project->GetEdits().ListSensitivityParameters(s, list);
    soil->GetRunoffCurveNumberNode()->GetToolbox()->SetSensitivityEnabled(true);
    EXPECT_TRUE(count(list, soil->GetRunoffCurveNumberNode()).empty());

    // Something that is not a simulation leaves the list as it was.
    const std::size_t before = list.size();
    // Passes the soil template where a simulation is expected. The list keeps its size, so a wrong
    // object does not clear it first.
    project->GetEdits().ListSensitivityParameters(soil, list);
    EXPECT_EQ(list.size(), before);
}
