/*
 * Checks a project's object tree through its public calls: identifiers, simulation and template
 * lists, loading, saving, folder moves and ownership. Each test starts from a fresh temporary
 * directory, a fake services object and an empty project built on it. The tree owns the nodes that
 * tests add, so the raw pointers held here stay valid while their node stays in the tree. What the
 * project asks or reports is observed from outside: prompts are swapped in through the services,
 * messages are captured, and the services' update counter shows whether a change was announced.
 */
#include "ProjectTestSupport.h"

#include "project/QuillabyProject.h"
#include "project/SimulationMoves.h"
#include "templates/SimulationObject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TemplateServices.h"
#include "templates/VegetationDataTemplate.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Member order matters: members are destroyed in reverse, so the project goes first, then the
// services it was given as a raw pointer, and the temporary directory last.
class ProjectContentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a usable directory.
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<FakeProjectServices>(dir.path());
        project = std::make_unique<TQuillabyProject>(services.get());
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Adds a simulation through the template library and then overwrites its identifier with the
    // given one. The static cast relies on the library making a simulation object when the parent
    // is the simulations folder. The returned node belongs to the project.
    TSimulationObject* AddSimulation(int id)
    {
        auto* s = static_cast<TSimulationObject*>(
            project->GetTemplateLibrary().AddTemplateObject(project->GetSimulationsFolder()));
        s->SetIndex(id);
        return s;
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeProjectServices> services;
    std::unique_ptr<TQuillabyProject> project;
};

// Gives one preset answer to every question about saving a template and keeps the question texts,
// so a test can check both the wording and how often the project asked.
struct ScriptedPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString& text) override
    {
        questions << text;
        return answer;
    }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    TSaveAnswer answer = TSaveAnswer::No;
    QStringList questions;
};

} // namespace

// The unused identifier need not be the smallest free one. The expected values fit a search
// upwards from the count plus one: for 4, 5, 7 it starts at 4 and stops at 6, and for a lone 9 it
// starts at 2. The next identifier is the largest plus one, so 8 and 10 in those cases, and 1 for
// an empty project.
TEST_F(ProjectContentsTest, UnusedAndNextSimulationIdentifiers)
{
    EXPECT_EQ(project->GetUnusedSimulationID(), 1);
    EXPECT_EQ(project->GetNextSimulationID(), 1);
    const struct
    {
        std::vector<int> ids;
        int unused, next;
    } cases[] = {{{4, 5, 7}, 6, 8}, {{1, 2, 3}, 4, 4}, {{9}, 2, 10}};
    for (const auto& c : cases) {
        // Empties the folder so that identifiers of the previous case cannot affect this one.
        project->GetSimulationsFolder()->DeleteChildren();
        ASSERT_EQ(project->GetSimulationCount(), 0);
        for (int id : c.ids)
            AddSimulation(id);
        EXPECT_EQ(project->GetUnusedSimulationID(), c.unused);
        EXPECT_EQ(project->GetNextSimulationID(), c.next);
        // The simulation added last is also last in the list, so looking it up by identifier and
        // by position must give the same object.
        EXPECT_EQ(project->GetSimulationByID(c.ids.back()), project->GetSimulation(int(c.ids.size()) - 1));
    }
    EXPECT_EQ(project->GetSimulationByID(100), nullptr);
}

TEST_F(ProjectContentsTest, SimulationListsAndTheirBounds)
{
    TSimulationObject* a = AddSimulation(1);
    TSimulationObject* b = AddSimulation(2);
    EXPECT_EQ(project->GetSimulationCount(), 2);
    EXPECT_EQ(project->GetSimulationListNumber(b), 1);
    a->SetCheckState(kCheckStateChecked); // ticked but not ready: no template linked
    project->RebuildActiveSimulationLists();
    // GetID gives the zero-based place in the list, 0 and 1 here, and not the identifiers 1 and 2
    // set by AddSimulation.
    EXPECT_EQ(a->GetID(), 0);
    EXPECT_EQ(b->GetID(), 1);
    EXPECT_EQ(project->GetActiveSimulationCount(), 0);
    EXPECT_TRUE(project->GetSimulationsToRun().empty());
    // The positions just outside a list of two, on either side, give null.
    for (int i : {-1, 2})
        EXPECT_EQ(project->GetSimulation(i), nullptr);
    // The active list is empty, so position 0 is already out of range.
    for (int i : {-1, 0})
        EXPECT_EQ(project->GetActiveSimulation(i), nullptr);
    EXPECT_EQ(project->GetActiveSimulationOutput(0), nullptr);
    // Deleting a node directly also takes it out of the tree: the count drops with no explicit
    // rebuild.
    delete b;
    EXPECT_EQ(project->GetSimulationCount(), 1);
}

// The first holder of an identifier keeps it and later holders get fresh ones above the largest in
// the whole project. The three simulations numbered 2 become 2, 6 and 7, because the 5 at the end
// of the file is counted before the first replacement is chosen.
TEST_F(ProjectContentsTest, DuplicateIdentifiersAreRepairedOnReadingWithOneWarning)
{
    MessageCapture capture;
    WriteAll(Path("dup.qyk"),
             "<Project><Simulations>"
             "<SimulationObject ID=\"2\"/><SimulationObject ID=\"2\"/>"
             "<Folder Name=\"F\"><Folder Name=\"G\"><SimulationObject ID=\"2\"/></Folder></Folder>"
             "<SimulationObject ID=\"5\"/></Simulations></Project>");
    ASSERT_TRUE(project->LoadFromFile(Path("dup.qyk"))); // no status window: repaired all the same
    std::vector<int> ids;
    // The list runs through nested folders in document order, so the simulation inside G comes
    // third. The qualified call picks the base class's GetIndex, whatever the simulation class
    // declares.
    for (TSimulationObject* s : project->GetSimulationList())
        ids.push_back(s->TCustomTreeObject::GetIndex());
    EXPECT_EQ(ids, (std::vector<int>{2, 6, 7, 5}));
    // Two identifiers were replaced, yet the user gets a single warning.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].first, TMessageKind::Warning);
    EXPECT_TRUE(capture.Texts()[0].startsWith("A scan of your datafile has identified"));
}

// Saves the same project twice, first declining each template and then answering All, to show what
// each answer does to the files and to the modified flags.
TEST_F(ProjectContentsTest, ModifiedTemplatesOfferedOnSaveAllSavesTheRest)
{
    auto prompt = std::make_shared<ScriptedPrompt>();
    services->prompt = prompt;
    std::vector<TSoilDataTemplate*> soils;
    for (const char* name : {"a.soil", "b.soil"}) {
        // The known content makes it visible later whether the template file was rewritten.
        WriteAll(Path(name), "old");
        auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
        soil->SetName(QString::fromLatin1(name));
        soil->SetFileName(Path(name));
        soil->SetModified(true);
        soils.push_back(soil);
    }
    // SaveToFile takes no path, so the project needs its file name beforehand.
    project->SetFileName(Path("p.qyk"));
    // Declining the templates does not make the project's own save fail.
    ASSERT_TRUE(project->SaveToFile());
    ASSERT_EQ(prompt->questions.size(), 2);
    EXPECT_EQ(prompt->questions[0],
              "a.soil(" + Path("a.soil") + ") has been modifed.\nDo you wish to save this template?");
    // A declined template stays modified, which is why the second save below asks about it again.
    EXPECT_TRUE(soils[0]->GetModified());
    EXPECT_EQ(ReadAll(Path("a.soil")), "old");

    prompt->questions.clear();
    prompt->answer = TSaveAnswer::All;
    ASSERT_TRUE(project->SaveToFile());
    EXPECT_EQ(prompt->questions.size(), 1); // All: no further question
    for (TSoilDataTemplate* soil : soils)
        EXPECT_FALSE(soil->GetModified());
    // The second round asked one question for two templates, so the rewritten b.soil shows that
    // All also covers the template not asked about.
    EXPECT_NE(ReadAll(Path("b.soil")), "old");
}

// Covers finding templates by file name, mapping numbers to folders, and making new templates with
// their default names.
TEST_F(ProjectContentsTest, TemplateLookUpsAndFolders)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    // Stored with Windows separators; sought in another letter case.
    soil->SetFileName(QStringLiteral("$(QUILLABY)\\Soils\\Clay.soil"));
    // The $(QUILLABY) prefix resolves to the services' directory, here the temporary one, so the
    // stored and the full path name the same file despite separators and letter case.
    EXPECT_EQ(project->GetTemplateLibrary().FindTemplateByFileName(project->GetSoilTemplatesFolder(),
                                                                   dir.path() + "/soils/CLAY.soil"),
              soil);
    EXPECT_EQ(project->GetTemplateLibrary().FindTemplateByFileName(project->GetSoilTemplatesFolder(),
                                                                   "/other.soil"),
              nullptr);
    // A match returns the existing entry instead of adding a second one for the same file.
    EXPECT_EQ(project->FindOrAddSoilTemplate(dir.path() + "/Soils/Clay.soil"), soil);

    // Several numbers share a folder. The checks sit at the borders: 11 still gives crops while 12
    // gives tillage, and 46 gives a folder while 47 gives null.
    EXPECT_EQ(project->GetTemplateFolder(0), project->GetClimateDataFolder());
    EXPECT_EQ(project->GetTemplateFolder(11), project->GetCropTemplatesFolder());
    EXPECT_EQ(project->GetTemplateFolder(12), project->GetTillageTemplatesFolder());
    EXPECT_EQ(project->GetTemplateFolder(32), project->GetPesticideTemplatesFolder());
    EXPECT_EQ(project->GetTemplateFolder(36), project->GetModelOptionsFolder());
    EXPECT_EQ(project->GetTemplateFolder(46), project->GetImportedDataFolder());
    EXPECT_EQ(project->GetTemplateFolder(47), nullptr);

    auto* added = project->GetTemplateLibrary().AddNewTemplate(project->GetSoilTemplatesFolder());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), "New Soil");
    // A crop-model answer of 0 makes no template, and the folder must be left without a half-made
    // child.
    EXPECT_EQ(project->GetTemplateLibrary().AddNewTemplate(project->GetCropTemplatesFolder(), 0), nullptr);
    EXPECT_EQ(project->GetCropTemplatesFolder()->GetChildCount(), 0);
    // The three vegetation kinds by the crop-model answer.
    const struct
    {
        int model;
        const char* name;
        const char* badge;
    } kinds[] = {{1, "New LAI Veg Template", "LAI"},
                 {2, "New Cover Veg Template", "Cover"},
                 {3, "New Crop Factor Veg Template", "CropFactor"}};
    for (const auto& k : kinds) {
        auto* veg = dynamic_cast<TVegetationDataTemplate*>(
            project->GetTemplateLibrary().AddNewTemplate(project->GetCropTemplatesFolder(), k.model));
        ASSERT_NE(veg, nullptr) << k.model;
        EXPECT_EQ(veg->GetName(), k.name);
        EXPECT_EQ(veg->GetBadgeText(), k.badge);
        // Takes the template out of the crop folder again, so each kind starts with the folder
        // empty.
        delete veg;
    }
    EXPECT_EQ(project->GetTemplateLibrary().GetClimateDataCount(), 0);
    EXPECT_EQ(project->GetTemplateLibrary().GetClimateDataTemplate(0), nullptr);
}

// The detail nodes belong to the project's child list; the folders follow
// them in the order they are made, and go with the project together with
// the templates and simulations in them.
TEST_F(ProjectContentsTest, TheProjectOwnsItsDetailNodesAndFolders)
{
    const TCustomTreeObject* details[] = {project->GetNameNode(), project->GetCompanyNameNode(),
                                          project->GetContactDetailsNode(), project->GetMapNode(),
                                          project->GetLogoNode()};
    for (const TCustomTreeObject* node : details) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetParent(), project.get());
        EXPECT_TRUE(project->OwnsChild(node));
    }
    // Each folder must sit directly after the previous one, starting right behind the logo node. A
    // child created in between, or folders made in another order than the enumeration, would break
    // this.
    int last = project->IndexOfChild(project->GetLogoNode());
    for (int i = 0; i < kProjectFolderCount; ++i) {
        TDataContainerTreeObject* folder = project->GetFolder(static_cast<TProjectFolder>(i));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(project->IndexOfChild(folder), last + 1) << i;
        last = project->IndexOfChild(folder);
    }
    TSimulationObject* simulation = AddSimulation(1);
    // The constructor attaches the template to the folder passed as its parent, so the test must
    // not delete it.
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    EXPECT_EQ(project->GetSimulationCount(), 1);
    EXPECT_EQ(soil->GetParent(), project->GetSoilTemplatesFolder());
    EXPECT_TRUE(project->GetSimulationsFolder()->OwnsChild(simulation));
    project.reset(); // the address sanitizer sees each node deleted once
}

// Notifications during a folder-wide edit are dropped, not held back: after the edit ends, one
// call brings the counter to 1, not 2. Marking all simulations announces itself once even though
// the project has none.
TEST_F(ProjectContentsTest, ChangeHookIsQuietDuringAFolderWideEdit)
{
    project->SetFolderWideEdit(true);
    project->NotifyProjectChanged();
    EXPECT_EQ(services->updates, 0);
    project->SetFolderWideEdit(false);
    project->NotifyProjectChanged();
    EXPECT_EQ(services->updates, 1);
    project->MarkAllSimulationsModified();
    EXPECT_EQ(services->updates, 2);
}

TEST_F(ProjectContentsTest, LoadingClimateFilesTakesOnlyStationAndTextFiles)
{
    MessageCapture capture;
    QDir(dir.path()).mkdir("in");
    // The files are empty, since entries are expected on the strength of the file names, whatever
    // the content.
    for (const char* name : {"in/a.P51", "in/b.txt", "in/c.dat"})
        WriteAll(Path(name), "");
    // Four paths with one refused leave three entries. The refused file stands in the middle, so
    // the files after it must still be loaded.
    const QStringList files{Path("in/a.P51"), Path("in/c.dat"), Path("in/b.txt"), Path("in/b.txt")};
    const auto made = project->LoadDataTemplate(project->GetClimateDataFolder(), files);
    EXPECT_EQ(made.size(), 3u); // the same file twice gives two entries
    EXPECT_EQ(project->GetTemplateLibrary().GetClimateDataCount(), 3);
    // The folder remembers the directory its files came from, which the open dialog uses as its
    // starting place.
    EXPECT_EQ(project->GetClimateDataFolder()->GetLastSourcePath(), Path("in"));
    EXPECT_TRUE(
        capture.Texts().contains(Path("in/c.dat") + " is not a TALO climate file and wont be loaded."));

    // Another folder takes every file.
    EXPECT_EQ(project->LoadDataTemplate(project->GetImportedDataFolder(), {Path("in/c.dat")}).size(), 1u);
    // Without a target folder nothing is loaded and the result is empty.
    EXPECT_TRUE(project->LoadDataTemplate(nullptr, files).empty());
}

// A soil workbook loaded into the soil folder that gives no soil still makes
// its entry, unread, and the entry's problem text says why, naming the file;
// a workbook that cannot be read is also shown at once.
TEST_F(ProjectContentsTest, ASpoiltSoilWorkbookKeepsItsReason)
{
    WriteAll(Path("garbage.xlsx"), "PK this is no workbook");
    WriteAll(Path("notes.txt"), "Clay, 3 layers");
    // Chooses the workbook's first soil, the title row's one-layer record.
    struct TFirstSoil : THeadlessTemplatePrompt
    {
        std::optional<int> ChooseSoilRecord(const QStringList&) override { return 0; }
    };
    // One bad source with the text its entry must report. Rows that omit the last value keep the
    // default and run without a soil chooser.
    struct Case
    {
        const char* name;
        QString path;
        const char* reason;
        bool shown; // at once, besides the problem text
        bool chooseFirst = false;
    };
    const Case cases[] = {
        {"a workbook that is not there", Path("missing.xlsx"), "", false},
        {"bytes that are no workbook", Path("garbage.xlsx"), "error reading excel file", true},
        {"a first sheet without a \"name\" row", QStringLiteral(QY_TEST_DATA "/datafiles/soils_noheader.xlsx"),
         "holds no soils: no row of its first sheet begins with \"name\"", false},
        {"neither a template nor a workbook", Path("notes.txt"), "is neither a soil template nor a workbook", false},
        {"a soil of one layer", QStringLiteral(QY_TEST_DATA "/datafiles/soils.xlsx"),
         "cannot be imported: A soil must have between 2 and 10 layers; this soil has 1 layers.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so messages from an earlier case cannot count as shown in this
        // one.
        MessageCapture capture;
        // Set on every round, so a chooser installed for one case does not stay for the next.
        services->templatePrompt = c.chooseFirst ? std::make_shared<TFirstSoil>() : nullptr;
        const auto made = project->LoadDataTemplate(project->GetSoilTemplatesFolder(), {c.path});
        // A failed read still gives one entry, so the user keeps a node that carries the reason.
        ASSERT_EQ(made.size(), 1u);
        auto* soil = dynamic_cast<TSoilDataTemplate*>(made[0]);
        ASSERT_NE(soil, nullptr);
        EXPECT_TRUE(soil->GetFileUnread());
        const QString problem = soil->GetProblemText();
        EXPECT_TRUE(problem.contains(c.path)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.reason))) << problem.toStdString();
        EXPECT_EQ(!capture.Texts().isEmpty(), c.shown) << capture.Texts().join(QLatin1Char('|')).toStdString();
    }
}

// The folder's open dialog asks with the folder's title and filter, starts
// where the folder's last files came from, and loads what the user picks.
TEST_F(ProjectContentsTest, TheOpenDialogLoadsWhatTheUserPicks)
{
    // Stands in for the file dialog: it returns the preset picks, where an empty list means the
    // user cancelled, and records title, start directory and filter joined by bars.
    struct PickingPrompt : THeadlessProjectPrompt
    {
        QStringList ChooseFilesToOpen(const QString& title, const QString& start, const QString& filter) override
        {
            asked << title + "|" + start + "|" + filter;
            return picks;
        }
        QStringList picks, asked;
    };
    auto prompt = std::make_shared<PickingPrompt>();
    services->prompt = prompt;
    QDir(dir.path()).mkdir("in");
    WriteAll(Path("in/c.dat"), "");
    TDataContainerTreeObject* imported = project->GetImportedDataFolder();

    project->LoadDataTemplate(imported);
    EXPECT_EQ(imported->GetChildCount(), 0); // cancelled
    prompt->picks = QStringList{Path("in/c.dat")};
    // The same loading called through the template interface must also open the dialog, which the
    // total of three questions confirms.
    ITemplateProject& asTemplates = *project;
    asTemplates.LoadDataTemplate(imported);
    EXPECT_EQ(imported->GetChildCount(), 1);
    prompt->picks.clear();
    // This cancelled call is made for its recorded start directory; it must leave the entry loaded
    // before in place.
    project->LoadDataTemplate(imported);
    EXPECT_EQ(imported->GetChildCount(), 1);
    ASSERT_EQ(prompt->asked.size(), 3);
    const QString expected = "Select a " + imported->GetCategoryName() + "Data file to open...|";
    // Nothing has been loaded into the folder at the first question, so the dialog starts in the
    // program directory.
    EXPECT_TRUE(prompt->asked[0].startsWith(expected + services->GetProgramDirectory() + "|"))
        << prompt->asked[0].toStdString();
    EXPECT_TRUE(prompt->asked[2].startsWith(expected + Path("in") + "|")) << prompt->asked[2].toStdString();
    // The filter is the last part, so a text ending in a bar would mean an empty filter.
    EXPECT_FALSE(prompt->asked[2].endsWith("|"));
}

// Removing a template must also clear the links that simulations hold to it, or they would go on
// pointing at a template no longer in the library.
TEST_F(ProjectContentsTest, RemovedTemplatesAreUnlinkedFromTheSimulations)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    TSimulationObject* simulation = AddSimulation(1);
    simulation->GetSoilPointer()->LinkTemplateQuietly(soil);
    ASSERT_TRUE(simulation->IsLinkedToTemplate(soil));
    project->GetTemplateLibrary().RemoveTemplates(project->GetSoilTemplatesFolder(), {soil});
    EXPECT_EQ(project->GetSoilTemplatesFolder()->GetChildCount(), 0);
    EXPECT_FALSE(simulation->GetSoilPointer()->HasDataTemplate());
    // At least one update is required; the exact number is left open.
    EXPECT_GE(services->updates, 1);

    // The same call removes simulations when given their folder.
    project->GetTemplateLibrary().RemoveTemplates(project->GetSimulationsFolder(), {simulation});
    EXPECT_EQ(project->GetSimulationCount(), 0);
}

// The moved simulations leave their old places, and the new folder is appended behind what
// remains: b, then the folder holding a and c.
TEST_F(ProjectContentsTest, MovingIntoANewFolderKeepsEveryIdentifier)
{
    TSimulationObject* a = AddSimulation(9);
    TSimulationObject* b = AddSimulation(4);
    TSimulationObject* c = AddSimulation(7);
    TCustomContainerTreeObject* folder = project->GetTemplateLibrary().MoveSimulationsToNewFolder({a, c});
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetName(), "New Folder");
    EXPECT_EQ(folder->GetParent(), project->GetSimulationsFolder());
    EXPECT_EQ(project->GetSimulationsFolder()->GetChildList(), (std::vector<TCustomTreeObject*>{b, folder}));
    EXPECT_EQ(folder->GetChildList(), (std::vector<TCustomTreeObject*>{a, c}));
    EXPECT_EQ(a->TCustomTreeObject::GetIndex(), 9);
    EXPECT_EQ(b->TCustomTreeObject::GetIndex(), 4);
    EXPECT_EQ(c->TCustomTreeObject::GetIndex(), 7);
    // Rebuilding brings the list in line with the new tree order. It descends into folders, so b
    // comes before a and c although a was added first.
    project->RebuildSimulationList();
    EXPECT_EQ(project->GetSimulationList(), (std::vector<TSimulationObject*>{b, a, c}));
    EXPECT_EQ(project->GetSimulationByID(9), a);
    // The largest identifier, 9, now lies inside the subfolder and still counts, which gives 10.
    EXPECT_EQ(project->GetNextSimulationID(), 10);
    EXPECT_GE(services->updates, 1);
}

TEST_F(ProjectContentsTest, TemplateChangeMarksOnlyTheLinkedSimulations)
{
    auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
    TSimulationObject* linked = AddSimulation(1);
    TSimulationObject* other = AddSimulation(2);
    linked->GetSoilPointer()->LinkTemplateQuietly(soil);
    // Both flags are cleared after linking, so a flag found set below can come only from the call
    // under test.
    linked->SetModified(false);
    other->SetModified(false);
    project->MarkSimulationsUsingTemplateModified(soil);
    EXPECT_TRUE(linked->GetModified());
    EXPECT_FALSE(other->GetModified());
}

TEST_F(ProjectContentsTest, LogoIsRecordedOnlyWhenTheFileExists)
{
    project->LoadLogo(Path("missing.bmp"));
    EXPECT_EQ(project->GetLogoNode()->GetFileName(), "");
    // Two bytes are enough here, as recording the logo depends on the file being there.
    WriteAll(Path("logo.bmp"), "BM");
    project->LoadLogo(Path("logo.bmp"));
    EXPECT_EQ(project->GetLogoNode()->GetFileName(), Path("logo.bmp"));
    project->SetStationBoxWidth(10);
    project->SetFileName(Path("logo.qyk"));
    ASSERT_TRUE(project->SaveToFile());
    // A second project reads the saved file, so its values come from the file or from defaults and
    // not from the first project's memory.
    TQuillabyProject reopened(services.get());
    ASSERT_TRUE(reopened.LoadFromFile(Path("logo.qyk")));
    EXPECT_EQ(reopened.GetLogoNode()->GetFileName(), Path("logo.bmp"));
    EXPECT_EQ(reopened.GetStationBoxWidth(), 200); // never saved
}

TEST_F(ProjectContentsTest, DroppingSimulationsIntoAFolderMovesOnlySimulationsAndKeepsTheirIdentifiers)
{
    TSimulationObject* a = AddSimulation(9);
    TSimulationObject* b = AddSimulation(4);
    TSimulationObject* c = AddSimulation(7);
    TCustomContainerTreeObject* folder = project->GetTemplateLibrary().AddNewSimulationFolder();
    TCustomContainerTreeObject* other = project->GetTemplateLibrary().AddNewSimulationFolder();
    ASSERT_NE(folder, nullptr);
    // Kept so that the check below measures the move alone and not the setup before it.
    const int updates = services->updates;

    // A folder in the selection stays where it is; the simulations go in the given order.
    EXPECT_EQ(MoveSimulationsIntoFolder(*project, folder, {c, other, a}), 2);
    EXPECT_EQ(folder->GetChildList(), (std::vector<TCustomTreeObject*>{c, a}));
    EXPECT_EQ(project->GetSimulationsFolder()->GetChildList(),
              (std::vector<TCustomTreeObject*>{b, folder, other}));
    EXPECT_EQ(a->TCustomTreeObject::GetIndex(), 9);
    EXPECT_EQ(c->TCustomTreeObject::GetIndex(), 7);
    EXPECT_GT(services->updates, updates);

    // Already inside, or not a folder of this project: nothing moves and nothing re-runs.
    const int after = services->updates;
    // Shares the services with the first project, and the counter was read before it was made.
    // Building it and adding its folder must therefore cause no update either.
    TQuillabyProject stranger(services.get());
    TCustomContainerTreeObject* strangeFolder = stranger.GetTemplateLibrary().AddNewSimulationFolder();
    // A simulation converts to the container type too, so the parameter type does not keep b out
    // as a target; the function has to refuse it at run time.
    const struct
    {
        const char* name;
        TCustomContainerTreeObject* target;
        std::vector<TCustomTreeObject*> items;
    } refused[] = {{"already inside", folder, {a, c}},
                   {"another project's folder", strangeFolder, {b}},
                   {"a simulation as the target", b, {a}},
                   {"no target", nullptr, {b}}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MoveSimulationsIntoFolder(*project, r.target, r.items), 0);
    }
    EXPECT_EQ(services->updates, after);
    EXPECT_EQ(b->GetParent(), project->GetSimulationsFolder());

    // Moving on into a second folder.
    EXPECT_EQ(MoveSimulationsIntoFolder(*project, other, {a}), 1);
    EXPECT_EQ(folder->GetChildList(), (std::vector<TCustomTreeObject*>{c}));
    project->RebuildSimulationList();
    // Tree order again: b directly under the simulations folder, then c in the first folder, then
    // a in the second.
    EXPECT_EQ(project->GetSimulationList(), (std::vector<TSimulationObject*>{b, c, a}));
    EXPECT_EQ(project->GetSimulationByID(9), a);
}
