/*
 * Drives the program manager through a user's work with projects: opening, creating, saving,
 * reloading and printing them, removing templates and keeping settings between sessions. The
 * fixture sends the manager's questions to a RecordingPrompt and its window calls to a TestWindow,
 * which record what they are told and answer from fields set beforehand. A test therefore sets the
 * answer first, calls the manager, and then compares the recorded texts, the current project and
 * the files in its folder. Counting fakes for the output pages and the recent files come in
 * through the creator functions of the options.
 */
#include "ProjectTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/IniFile.h"
#include "data/FileManager.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/MapTreeObject.h"
#include "project/ProjectTemplateCommands.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Takes the place of the message boxes and dialogs. Questions are recorded and answered from the
// fields below, which start as a user who declines: No to yes/no questions, No to overwriting, and
// an empty save name, which counts as a cancelled dialog.
struct RecordingPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return yes;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString& text) override { informations << text; }
    QString ChooseProjectSaveName(const QString&) override { return saveName; }
    bool ConfirmOverwriteProject(const QString& path) override
    {
        overwriteQuestions << path;
        return allowOverwrite;
    }
    void ShowSaveNotification() override { ++notices; }
    // Answers as a user who ticks every entry. The folder is noted even when it has no children,
    // so a test can tell which folder a category index led to.
    std::vector<TCustomTreeObject*> ChooseEntriesToRemove(TDataContainerTreeObject* folder) override
    {
        asked.push_back(folder);
        std::vector<TCustomTreeObject*> all;
        for (int i = 0; i < folder->GetChildCount(); ++i)
            all.push_back(folder->GetChild(i));
        return all;
    }
    std::vector<TDataContainerTreeObject*> asked;
    bool PrintDocument(const QString& name, const QString& html) override
    {
        printed.emplace_back(name, html);
        return true;
    }
    std::vector<std::pair<QString, QString>> printed;

    bool yes = false;
    bool allowOverwrite = false;
    QString saveName;
    QStringList questions, errors, informations, overwriteQuestions;
    int notices = 0;
};

struct CountingManager : IReportManager
{
    void RefreshView() override { ++refreshes; }
    void AddNewReportTemplate(const QString& path) override { sheets << path; }
    void PrintReport() override { ++prints; }
    int refreshes = 0, prints = 0;
    QStringList sheets;
};
struct CountingSensitivity : ISensitivityManager
{
    void RefreshView() override { ++refreshes; }
    int refreshes = 0;
};
// Has no behaviour to record; it only has to exist so that the batch page can be made the current
// one.
struct PlainBatch : IBatchProcessManager
{
};
struct RecordingHistory : IFileHistory
{
    void Add(const QString& path) override { added << path; }
    void Save() override { ++saves; }
    QStringList added;
    int saves = 0;
};
struct TestWindow : IMainWindow
{
    void SetCaption(const QString& text) override { caption = text; }
    void ShowStartPanel() override { ++startPanels; }
    // On by default, so reading the settings opens the last project unless a test turns this off
    // first.
    bool IsAutoloadLastProjectChosen() const override { return autoload; }
    void SetReloadLastProject(bool enabled, const QString& text) override
    {
        reloadEnabled = enabled;
        reloadCaption = text;
    }
    void ShowProjectWorkspace() override { ++workspaces; }
    // The project dialog: records what it was asked, then answers as told.
    std::optional<TProjectDetails> AskProjectDetails(const TProjectDetailsRequest& request) override
    {
        requests.push_back(request);
        // An empty answer stands for a cancelled dialog. The answer is not used up, so it also
        // serves later requests until a test changes it.
        return answer;
    }
    QString caption, reloadCaption;
    bool autoload = true, reloadEnabled = false;
    int startPanels = 0, workspaces = 0;
    std::vector<TProjectDetailsRequest> requests;
    std::optional<TProjectDetails> answer;
};

// Just enough of a project file to load, with a name that tests can recognise after opening it.
const char* const kMinimalProject = "<Project><Name>Trial</Name></Project>";

class ProgramManagerProjectsTest : public ProgramFolderTest
{
protected:
    // The prompt is exchanged through its target, so the options from Headless() stay as they are
    // and the manager's questions still reach this test's recorder.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prompt = std::make_shared<RecordingPrompt>();
        programPrompt->target = prompt;
    }
    // The recent-files list exists only with a main window.
    TProgramManagerOptions Options(IMainWindow* window)
    {
        TProgramManagerOptions o = Headless();
        o.mainWindow = window;
        // The manager takes ownership through the unique_ptr while the fixture keeps a plain
        // pointer for its checks. That pointer is valid only as long as the manager lives, and
        // building another manager from these options makes it point to the newer fake.
        o.reportManager = [this] {
            report = new CountingManager;
            return std::unique_ptr<IReportManager>(report);
        };
        o.sensitivityManager = [this] {
            sensitivity = new CountingSensitivity;
            return std::unique_ptr<ISensitivityManager>(sensitivity);
        };
        o.batchProcessManager = [] { return std::unique_ptr<IBatchProcessManager>(new PlainBatch); };
        o.fileHistory = [this] {
            history = new RecordingHistory;
            return std::unique_ptr<IFileHistory>(history);
        };
        return o;
    }
    TProgramManagerOptions Options() { return Options(&mainWindow); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, in the form the tests later compare with file names, captions and
    // recent files.
    QString WriteProject(const QString& name)
    {
        WriteAll(Path(name), kMinimalProject);
        return Path(name);
    }

    TestWindow mainWindow;
    std::shared_ptr<RecordingPrompt> prompt;
    CountingManager* report = nullptr;
    CountingSensitivity* sensitivity = nullptr;
    RecordingHistory* history = nullptr;
};

} // namespace

TEST_F(ProgramManagerProjectsTest, OpenFileRoutesByExtensionWithLetterCase)
{
    // Declared before the manager so that it outlives it; the manager keeps a pointer to the
    // window.
    TestWindow window;
    TProgramManager pm(Options(&window));
    const QString project = WriteProject("trial.qyk");
    WriteAll(Path("upper.QYK"), kMinimalProject);

    // A project name in capitals is not a project: the "not sure" box.
    pm.OpenFile(Path("upper.QYK"));
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    ASSERT_EQ(prompt->informations.size(), 1);
    EXPECT_TRUE(prompt->informations[0].startsWith("Sorry!! ...not quite sure what type of file"));

    pm.OpenFile(project);
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetCurrentProject(), pm.GetNormalProject());
    EXPECT_EQ(pm.GetCurrentProject()->GetNameNode()->GetText(), "Trial");
    EXPECT_TRUE(prompt->questions.isEmpty()); // nothing was open yet
    EXPECT_EQ(window.caption, pm.GetTitle() + " : <" + project + ">");
    EXPECT_EQ(history->added, QStringList{project});

    // Station files in any letter case join the climate data; style sheets only in lower case.
    const struct
    {
        const char* name;
        int climateEntries, sheets;
    } cases[] = {{"a.p51", 1, 0},  {"B.P51", 2, 0},  {"c.DAT", 3, 0},
                 {"r.xslt", 3, 1}, {"R.XSLT", 3, 1}, {"m.tee", 3, 1}};
    for (const auto& c : cases) {
        // None of these files is written to disk, so the routing has to go by the name alone.
        pm.OpenFile(Path(c.name));
        EXPECT_EQ(pm.GetCurrentProject()->GetClimateDataFolder()->GetChildCount(), c.climateEntries)
            << c.name;
        EXPECT_EQ(report->sheets.size(), c.sheets) << c.name;
    }
    // One message came from "upper.QYK" at the start and the second from "R.XSLT". "m.tee" adds
    // none, although it changes nothing in the project either.
    EXPECT_EQ(prompt->informations.size(), 2); // "R.XSLT" is unknown
    // A GeoJSON file becomes the project's map, in any letter case.
    pm.OpenFile(Path("Region.GeoJSON"));
    EXPECT_EQ(pm.GetCurrentProject()->GetMapNode()->GetFileName(), Path("Region.GeoJSON"));
    EXPECT_TRUE(pm.GetCurrentProject()->HasUnsavedChanges());
    EXPECT_EQ(prompt->informations.size(), 2);

    // Opening another project asks to save the current one first.
    const QString second = WriteProject("second.qyk");
    // The recorder answers No, so the edited project is dropped without saving and the new one
    // still opens. No means "do not save" here, not "stay with the current project".
    pm.OpenFile(second);
    EXPECT_EQ(prompt->questions, QStringList{"Do you wish to save the current project before continuing?"});
    EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), second);
}

TEST_F(ProgramManagerProjectsTest, VerificationProjectFileGoesToItsSlotWithoutAsking)
{
    TProgramManager pm(Options());
    const QString normal = WriteProject("normal.qyk");
    const QString verification = WriteProject("verify.qyk");
    // The manager recognises the verification project by this path, so it has to be set before the
    // file is opened; otherwise the file would be handled as an ordinary project.
    pm.SetVerificationProjectFile(verification);
    ASSERT_TRUE(pm.LoadFromFile(normal, false));
    pm.OpenFile(verification);
    EXPECT_TRUE(prompt->questions.isEmpty());
    EXPECT_TRUE(pm.IsVerificationProjectCurrent());
    ASSERT_NE(pm.GetNormalProject(), nullptr);
    EXPECT_EQ(pm.GetNormalProject()->GetFileName(), normal);
    EXPECT_EQ(history->added, QStringList{normal}); // the verification project is not remembered

    // Removing the current verification project leaves no project current. The normal project is
    // still held in its slot but does not become current by itself.
    pm.RemoveVerificationProject();
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    EXPECT_NE(pm.GetNormalProject(), nullptr);
    pm.RemoveNormalProject();
    EXPECT_EQ(pm.GetNormalProject(), nullptr);
}

TEST_F(ProgramManagerProjectsTest, MissingProjectFileChangesNothing)
{
    TestWindow window;
    TProgramManager pm(Options(&window));
    const QString project = WriteProject("trial.qyk");
    ASSERT_TRUE(pm.LoadFromFile(project, true));
    TQuillabyProject* before = pm.GetCurrentProject();
    const QString caption = window.caption;
    // A missing file is noticed before the open project is touched: same project object, same
    // caption, one error text. The loading flag must be down again on this path too, since a
    // manager that still believed it was loading would be left in the wrong state.
    EXPECT_FALSE(pm.LoadFromFile(Path("gone.qyk"), true));
    EXPECT_EQ(prompt->errors, QStringList{Path("gone.qyk") + " was not found."});
    EXPECT_EQ(pm.GetCurrentProject(), before);
    EXPECT_EQ(window.caption, caption);
    EXPECT_FALSE(pm.IsLoading());
}

TEST_F(ProgramManagerProjectsTest, NewProjectTakesTheDialogsTextsAndSettingsWriteThemBack)
{
    TestWindow window;
    TProgramManager pm(Options(&window));

    // Cancelled: nothing is created and nothing asked.
    pm.CreateNewProject(false);
    ASSERT_EQ(window.requests.size(), 1u);
    // The dialog is filled with a default name and an empty company, and the request is recorded
    // even though the user cancels.
    EXPECT_EQ(window.requests[0].details.name, "My Island Home");
    EXPECT_TRUE(window.requests[0].details.company.isEmpty());
    EXPECT_EQ(window.requests[0].createButtonText, "Create Project");
    EXPECT_FALSE(window.requests[0].validation);
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(window.workspaces, 0);

    // Confirmed: an unsaved project with the three texts is current and shown.
    window.answer = TProjectDetails{"Kerrow Downs", "Tarn Farming", "www.tarn.example", {}};
    pm.CreateNewProject(false);
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project, pm.GetNormalProject());
    EXPECT_EQ(project->GetNameNode()->GetText(), "Kerrow Downs");
    EXPECT_EQ(project->GetCompanyNameNode()->GetText(), "Tarn Farming");
    EXPECT_EQ(project->GetContactDetailsNode()->GetText(), "www.tarn.example");
    // The project already has a file name, but nothing has been written under it. That is also why
    // the caption below shows the project's name with a note instead of a path.
    EXPECT_FALSE(QFileInfo::exists(project->ExpandPath(project->GetFileName())));
    EXPECT_EQ(project->GetCreatedBy(), "Unknown Author");
    EXPECT_EQ(window.workspaces, 1);
    EXPECT_EQ(window.caption, pm.GetTitle() + " : < Kerrow Downs - File has not been saved.>");

    // The settings dialog starts from the project's texts; its answer is stored.
    window.answer = TProjectDetails{"Kerrow Downs East", "", "www.tarn.example/east", {}};
    pm.EditProjectSettings();
    // The third request of this test: the cancelled dialog, the confirmed one and now the
    // settings. Index 2 is therefore the settings dialog.
    ASSERT_EQ(window.requests.size(), 3u);
    EXPECT_EQ(window.requests[2].details.name, "Kerrow Downs");
    EXPECT_EQ(window.requests[2].details.website, "www.tarn.example");
    EXPECT_EQ(window.requests[2].createButtonText, "Update Settings");
    EXPECT_EQ(project->GetNameNode()->GetText(), "Kerrow Downs East");
    // An empty text in the answer replaces the stored one; it does not mean "leave as it was".
    EXPECT_TRUE(project->GetCompanyNameNode()->GetText().isEmpty());

    // Another new project replaces this one after offering to save it.
    window.answer = TProjectDetails{"Second", "", "", {}};
    pm.CreateNewProject(false);
    EXPECT_EQ(prompt->questions, QStringList{"Do you wish to save the current project before continuing?"});
    EXPECT_EQ(pm.GetCurrentProject()->GetNameNode()->GetText(), "Second");

    // A verification project goes to its own slot, in the verification look.
    pm.CreateNewProject(true);
    EXPECT_TRUE(window.requests.back().validation);
    EXPECT_TRUE(pm.IsVerificationProjectCurrent());
    EXPECT_EQ(pm.GetNormalProject()->GetNameNode()->GetText(), "Second");
}

TEST_F(ProgramManagerProjectsTest, ProjectDialogWithoutAProjectOrAWindowDoesNothing)
{
    TestWindow window;
    TProgramManager pm(Options(&window));
    pm.EditProjectSettings();
    EXPECT_TRUE(window.requests.empty());

    // Without a window there is nobody to ask for the details, so no project is created.
    TProgramManager headless(Options(nullptr));
    headless.CreateNewProject(false);
    EXPECT_EQ(headless.GetCurrentProject(), nullptr);

    EXPECT_EQ(ProjectDetailsTitle(true), "Setup Validation Project");
    EXPECT_EQ(ProjectDetailsTitle(false), "Project Setup");
    // A name of blanks alone cannot be confirmed, even with a company given. The default request
    // can, with its preset name and its empty company, so the company is optional.
    EXPECT_FALSE(CanConfirmProjectDetails({"  ", "Tarn", "", {}}));
    EXPECT_TRUE(CanConfirmProjectDetails(NewProjectRequest(false).details));
}

TEST_F(ProgramManagerProjectsTest, SaveAndSaveAs)
{
    TProgramManager pm(Options());
    const QString project = WriteProject("trial.qyk");
    ASSERT_TRUE(pm.LoadFromFile(project, false));
    // Loading has already put the project on the list; clearing it makes the check below see only
    // what the save adds.
    history->added.clear();

    // An existing file is saved in place, with the notice and the recent file.
    pm.GetCurrentProject()->GetNameNode()->SetText("Edited");
    pm.SaveProject();
    EXPECT_TRUE(ReadAll(project).contains("Edited"));
    EXPECT_EQ(prompt->notices, 1);
    EXPECT_EQ(history->added, QStringList{project});

    // A deleted file leads to Save As; a cancelled dialog writes nothing.
    ASSERT_TRUE(QFile::remove(project));
    // The save name is still empty at this point, so the dialog that opens counts as cancelled.
    // The notice count stays at 1 and the deleted file is not created again.
    pm.SaveProject();
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_EQ(prompt->notices, 1);

    // ".qyk" is appended only when the name lacks it.
    const struct
    {
        QString chosen, written;
    } names[] = {{Path("plain"), Path("plain.qyk")}, {Path("kept.qyk.bak"), Path("kept.qyk.bak")}};
    for (const auto& n : names) {
        prompt->saveName = n.chosen;
        pm.SaveProjectAs();
        EXPECT_TRUE(QFileInfo::exists(n.written)) << n.written.toStdString();
        EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), n.written);
    }
    // One notice from the save in place and one from each of the two names. Neither target existed
    // before, so no overwrite question was asked.
    EXPECT_EQ(prompt->notices, 3);
    EXPECT_TRUE(prompt->overwriteQuestions.isEmpty());

    // Save As over an existing project asks first; No keeps the file and the name.
    const QString other = WriteProject("other.qyk");
    prompt->saveName = other;
    // Overwriting is still refused here, so the file keeps its minimal text and the project keeps
    // its earlier name. The second call differs only in the answer and brings the notices to 4.
    pm.SaveProjectAs();
    EXPECT_EQ(prompt->overwriteQuestions, QStringList{other});
    EXPECT_EQ(ReadAll(other), QByteArray(kMinimalProject));
    EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), Path("kept.qyk.bak"));
    prompt->allowOverwrite = true;
    pm.SaveProjectAs();
    EXPECT_TRUE(ReadAll(other).contains("Edited"));
    EXPECT_EQ(prompt->notices, 4);
}

TEST_F(ProgramManagerProjectsTest, FailedSaveGivesNoNoticeAndKeepsTheName)
{
    TProgramManager pm(Options());
    ASSERT_TRUE(pm.LoadFromFile(WriteProject("trial.qyk"), false));
    history->added.clear();
    // The folder does not exist, so the file cannot be written. The project must then keep its old
    // name, because a later plain save would otherwise go to a path that never worked.
    prompt->saveName = Path("no/such/folder/x.qyk");
    pm.SaveProjectAs();
    EXPECT_EQ(prompt->notices, 0);
    EXPECT_TRUE(history->added.isEmpty());
    EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), Path("trial.qyk"));
}

TEST_F(ProgramManagerProjectsTest, UpdateOutputHandsTheEngineTheActiveListUnlessBatchOrSensitivity)
{
    TProgramManager pm(Options());
    ASSERT_TRUE(pm.LoadFromFile(WriteProject("trial.qyk"), false));
    TSimulationEngine* engine = pm.GetSimulationEngine();
    ASSERT_NE(engine, nullptr);
    int marker = 0;
    // No real simulation source stands behind this pointer; only its address is compared. Nothing
    // may call through it, which holds as long as the engine is not started with it in the list.
    auto* placeholder = reinterpret_cast<ISimulationSource*>(&marker);

    // With the batch or sensitivity page current the main engine is left alone.
    for (IOutputManager* page :
         std::initializer_list<IOutputManager*>{pm.GetBatchProcessManager(), sensitivity}) {
        // Set anew for each page, so that an unchanged list afterwards shows that this page left
        // the engine alone.
        engine->SetSimulationList({placeholder});
        pm.SetCurrentAnalysisManager(page);
        pm.UpdateOutput();
        EXPECT_EQ(engine->GetSimulationList(), std::vector<ISimulationSource*>{placeholder});
    }
    // The sensitivity page refreshes itself once on the update, although the main engine was given
    // nothing to do.
    EXPECT_EQ(sensitivity->refreshes, 1);

    // On the report page the engine gets the (empty) active list and finishes at once.
    pm.SetCurrentAnalysisManager(report);
    // Read before the update, because an empty list can be finished before the next line runs, and
    // a count taken later would already include that pass.
    const auto passes = engine->CompletedPasses();
    pm.UpdateOutput();
    // The update has to replace the placeholder left by the loop, so the engine never runs with
    // it.
    EXPECT_TRUE(engine->GetSimulationList().empty());
    ASSERT_TRUE(engine->WaitUntilIdle(10000));
    EXPECT_GT(engine->CompletedPasses(), passes);
    EXPECT_GE(report->refreshes, 1); // the end of the run refreshes the current page
}

TEST_F(ProgramManagerProjectsTest, SettingsFileRoundTrip)
{
    const QString project = WriteProject("trial.qyk");
    {
        // This manager lives only inside the block. The values read from the file afterwards, and
        // by the second manager, can therefore only have come through the settings file.
        TProgramManager pm(Options());
        pm.ReadSettingsFromIniFile(); // no file: defaults, and LastProject written empty
        EXPECT_TRUE(pm.GetLastProject().isEmpty());
        EXPECT_FALSE(pm.GetUseWhiteOutputBackground());
        EXPECT_EQ(TIniFile(pm.GetIniFileName()).Value("ProgramManager", "LastProject"), QString());
        pm.WriteSettingsToIniFile(); // no project: nothing written
        EXPECT_FALSE(TIniFile(pm.GetIniFileName()).ValueExists("Verification", "ProjectFileName"));

        ASSERT_TRUE(pm.LoadFromFile(project, false));
        pm.SetDefaultTextEditor("/usr/bin/editor");
        pm.SetUseWhiteOutputBackground(true);
        pm.SetVerificationProjectFile(Path("verify.qyk"));
        pm.WriteSettingsToIniFile();
    }
    TIniFile ini(Path("Quillaby.ini"));
    EXPECT_EQ(ini.ReadString("ProgramManager", "LastProject"), project);
    EXPECT_EQ(ini.ReadString("ProgramManager", "DefaultTextEditor"), "/usr/bin/editor");
    EXPECT_EQ(ini.ReadString("ProgramManager", "UseWhiteOutputBackground"), "1");
    EXPECT_EQ(ini.ReadString("Verification", "ProjectFileName"), Path("verify.qyk"));

    // Read back: the last project is opened (autoload), the rest restored.
    TProgramManager pm(Options());
    // The fixture's window has autoload on, so reading the settings also opens the project. With
    // autoload off only the path would be remembered.
    pm.ReadSettingsFromIniFile();
    EXPECT_EQ(pm.GetLastProject(), project);
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), project);
    EXPECT_EQ(pm.GetDefaultTextEditor(), "/usr/bin/editor");
    ASSERT_NE(pm.GetFileManager(), nullptr);
    // The editor path has to reach the file manager as well as the program manager's own field.
    EXPECT_EQ(pm.GetFileManager()->GetTextEditor(), "/usr/bin/editor");
    EXPECT_TRUE(pm.GetUseWhiteOutputBackground());
    EXPECT_EQ(pm.GetVerificationProjectFile(), Path("verify.qyk"));

    // A blank editor path is never written, so the earlier one survives.
    pm.SetDefaultTextEditor("  ");
    // The blank editor skips its own entry only; the line already in the file is neither emptied
    // nor removed.
    pm.WriteSettingsToIniFile();
    EXPECT_EQ(TIniFile(Path("Quillaby.ini")).ReadString("ProgramManager", "DefaultTextEditor"),
              "/usr/bin/editor");
}

TEST_F(ProgramManagerProjectsTest, FlagsReadFalseOnlyForZero)
{
    const struct
    {
        // Only a zero switches the flag off, with or without blanks around it. Words are not
        // interpreted, so even "false" reads as true.
        const char* text;
        bool expected;
    } cases[] = {{"0", false}, {"1", true}, {"false", true}, {"yes", true}, {" 0 ", false}};
    for (const auto& c : cases) {
        WriteAll(Path("Quillaby.ini"),
                 QByteArray("[ProgramManager]\nUseWhiteOutputBackground=") + c.text + "\n");
        // A new manager for each text, so that no flag is carried over from the row before.
        TProgramManager pm(Options());
        pm.ReadSettingsFromIniFile();
        EXPECT_EQ(pm.GetUseWhiteOutputBackground(), c.expected) << c.text;
    }
}

TEST_F(ProgramManagerProjectsTest, LastProjectGoneIsBlankedAutoloadOffKeepsIt)
{
    const QString project = WriteProject("trial.qyk");
    {
        WriteAll(Path("Quillaby.ini"),
                 "; kept\n[ProgramManager]\nLastProject=" + Path("gone.qyk").toUtf8() + "\n");
        TestWindow window;
        TProgramManager pm(Options(&window));
        pm.ReadSettingsFromIniFile();
        EXPECT_EQ(pm.GetCurrentProject(), nullptr);
        EXPECT_FALSE(window.reloadEnabled);
        EXPECT_EQ(window.startPanels, 1);
        // The missing project is blanked in the file at once, while the comment line above the
        // section stays as it was. The user sees the start panel and gets no error box.
        EXPECT_EQ(ReadAll(Path("Quillaby.ini")), QByteArray("; kept\n[ProgramManager]\nLastProject=\n"));
        EXPECT_TRUE(prompt->errors.isEmpty());
    }
    // The macro stands for the program folder including its separator, so "$(QUILLABY)trial.qyk"
    // reads back as the full path of trial.qyk in the test's folder.
    WriteAll(Path("Quillaby.ini"), "[ProgramManager]\nLastProject=$(QUILLABY)trial.qyk\n");
    TestWindow window;
    window.autoload = false;
    TProgramManager pm(Options(&window));
    pm.ReadSettingsFromIniFile();
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetLastProject(), project);
    EXPECT_TRUE(window.reloadEnabled);
    // The caption shows the file name without its folder. The ampersand marks the menu's access
    // key and is not shown as text.
    EXPECT_EQ(window.reloadCaption, "&Reload Last Project: trial.qyk");
    EXPECT_TRUE(ReadAll(Path("Quillaby.ini")).contains("trial.qyk"));
    // An explicit reload opens the project although autoload is off; that setting only governs
    // what happens when the settings are read.
    pm.ReloadLastProject();
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
}

TEST_F(ProgramManagerProjectsTest, RemoveTemplatesByCategory)
{
    TProgramManager pm(Options());
    pm.RemoveTemplates(0); // no project: nothing asked
    EXPECT_TRUE(prompt->asked.empty());
    ASSERT_TRUE(pm.LoadFromFile(WriteProject("trial.qyk"), false));
    TQuillabyProject* project = pm.GetCurrentProject();
    for (const char* name : {"a.p51", "b.p51"})
        project->FindOrAddClimateTemplate(Path(name));
    project->GetTemplateLibrary().AddNewSimulationFolder();
    // The indexes just below and just above the accepted range: 0 and 14 both lead to a folder
    // further down, while -1 and 15 must not even ask.
    for (int outside : {-1, 15})
        pm.RemoveTemplates(outside);
    EXPECT_TRUE(prompt->asked.empty());

    pm.RemoveTemplates(0);
    pm.RemoveTemplates(12);
    pm.RemoveTemplates(14);
    // The order of the folders follows the three calls: 0 is the climate data, 12 the simulations
    // and 14 the batch configurations.
    EXPECT_EQ(prompt->asked, (std::vector<TDataContainerTreeObject*>{
                                 project->GetClimateDataFolder(), project->GetSimulationsFolder(),
                                 project->GetBatchConfigurationsFolder()}));
    EXPECT_EQ(project->GetClimateDataFolder()->GetChildCount(), 0);
    EXPECT_EQ(project->GetSimulationsFolder()->GetChildCount(), 0);
}

// A view of the type; a table view shows a table of two rows.
struct ViewOfType : IOutputManager
{
    explicit ViewOfType(int t) : type(t) {}
    int GetCurrentViewOutputType() const override { return type; }
    std::optional<TTablePrintout> GetCurrentViewTable() const override
    {
        if (type != 1)
            return std::nullopt;
        return TTablePrintout{title, {"Year", "Runoff"}, {{"1985", "12.5"}, {"1986", "7"}}};
    }
    int type;
    QString title = QStringLiteral("Monthly statistical outputs");
};

// Print goes by the current output page: the report prints itself, a table
// goes to the printer with its headings, charts, maps and a page without a
// view say so.
TEST_F(ProgramManagerProjectsTest, PrintGoesByTheCurrentOutputPage)
{
    TProgramManager pm(Options());
    ASSERT_NE(report, nullptr);
    pm.SetCurrentAnalysisManager(nullptr);
    EXPECT_FALSE(pm.Print());
    EXPECT_TRUE(prompt->informations.isEmpty()) << "no page: nothing";

    pm.SetCurrentAnalysisManager(report);
    // False although the report did print: the result is true only when a table went to the
    // printer through the prompt, as the cases below show.
    EXPECT_FALSE(pm.Print());
    EXPECT_EQ(report->prints, 1);
    EXPECT_TRUE(prompt->informations.isEmpty());

    const struct
    {
        const char* name;
        int type;
        bool table;
    } cases[] = {{"charts", 0, false}, {"a table", 1, true}, {"a map", 2, false}, {"no view", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->informations.clear();
        // The view lives for one round of the loop, so it is taken out of the manager again at the
        // end of the round, before it is destroyed.
        ViewOfType view(c.type);
        pm.SetCurrentAnalysisManager(&view);
        EXPECT_EQ(pm.Print(), c.table);
        EXPECT_EQ(prompt->informations,
                  c.table ? QStringList() : QStringList{QStringLiteral("Temporarily Disabled.")});
        pm.SetCurrentAnalysisManager(nullptr);
    }
    EXPECT_EQ(report->prints, 1);

    // The table went to the printer once, under the view's title, with its
    // headings and rows; a view without a title prints under the program's.
    ASSERT_EQ(prompt->printed.size(), 1u);
    EXPECT_EQ(prompt->printed[0].first, QStringLiteral("Monthly statistical outputs"));
    // Refers into the recorder's vector. The next print appends to that vector and may move its
    // elements, so the reference must not be used after that.
    const QString& html = prompt->printed[0].second;
    // The first column is aligned left and the later ones right, in the headings as well as in the
    // rows.
    for (const char* text : {"<th align=\"left\">Year</th>", "<th align=\"right\">Runoff</th>",
                             "<td align=\"left\">1986</td>", "<td align=\"right\">12.5</td>"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
    ViewOfType untitled(1);
    untitled.title.clear();
    pm.SetCurrentAnalysisManager(&untitled);
    EXPECT_TRUE(pm.Print());
    ASSERT_EQ(prompt->printed.size(), 2u);
    EXPECT_EQ(prompt->printed[1].first, QStringLiteral("Quillaby table"));
    // The view was declared after the manager and is destroyed first, so the manager must let go
    // of it before the test ends.
    pm.SetCurrentAnalysisManager(nullptr);
}

// Every folder the template menus offer is removed through its own category,
// a new template of a folder is named after it, and a folder's filter
// becomes the open dialog's.
TEST_F(ProgramManagerProjectsTest, TemplateMenuCommandsReachTheirOwnFolders)
{
    TProgramManager pm(Options());
    ASSERT_TRUE(pm.LoadFromFile(WriteProject("trial.qyk"), false));
    TQuillabyProject* project = pm.GetCurrentProject();
    // Goes through the command table itself, so a folder added there is checked without a change
    // to this test.
    for (const TFolderTemplateCommand& command : TemplateCommands()) {
        TDataContainerTreeObject* folder = project->GetFolder(command.folder);
        ASSERT_NE(folder, nullptr);
        SCOPED_TRACE(folder->GetCategoryName().toStdString());
        if (command.makesNew) {
            TCustomContainerTreeObject* made =
                project->GetTemplateLibrary().AddNewTemplate(folder, CropModelChoices().front().model);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->GetParent(), folder);
        }
        // Cleared in each round, so that the comparison sees just the folder this command's index
        // led to. A wrong index in the table would show up as another folder.
        prompt->asked.clear();
        // A negative index marks a folder that has no removal command. For the others the recorder
        // picks every entry, so the template made above goes as well and the folder ends up empty.
        if (command.removalIndex >= 0) {
            pm.RemoveTemplates(command.removalIndex);
            EXPECT_EQ(prompt->asked, std::vector<TDataContainerTreeObject*>{folder});
            EXPECT_EQ(folder->GetChildCount(), 0);
        }
        EXPECT_TRUE(LoadTemplateDialogTitle(*folder).startsWith("Select a " + folder->GetCategoryName() + "Data"));
    }

    // The folder's filter is a chain of label and pattern pairs separated by bars; the dialog
    // wants "label (patterns)" joined by two semicolons. "Climate|*.p51; *.txt" becomes "Climate
    // (*.p51 *.txt)", with blanks between the patterns. A label that already shows its pattern
    // gets it a second time. Without a usable pair, as in an empty text or "Odd|", the result is
    // the filter for all files.
    const struct
    {
        const char* folderFilter;
        const char* dialogFilter;
    } filters[] = {{"Soil Files (*.soil)|*.soil|All Files (*.*)|*.*", "Soil Files (*.soil) (*.soil);;All Files (*.*) (*.*)"},
                   {"Climate|*.p51; *.txt", "Climate (*.p51 *.txt)"},
                   {"", "All Files (*)"},
                   {"Odd|", "All Files (*)"}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.folderFilter);
        EXPECT_EQ(OpenDialogFilter(QString::fromUtf8(f.folderFilter)), QString::fromUtf8(f.dialogFilter));
    }
}

// A new batch configuration takes the chosen format's preset; Cancel makes none.
TEST_F(ProgramManagerProjectsTest, NewBatchConfigurationTakesTheChosenFormat)
{
    std::vector<int> codes;
    TProgramManagerOptions options = Options();
    // Notes the code it is given and returns a plain node under the folder, so the test needs no
    // real batch configuration. The vector is captured by reference and is declared before the
    // manager that holds this creator.
    options.creators.batchConfiguration = [&codes](TDataContainerTreeObject* folder, TVeldranInputModule*, int code) {
        codes.push_back(code);
        return new TCustomContainerTreeObject(folder, QStringLiteral("BatchConfiguration"),
                                              QStringLiteral("BatchConfiguration"));
    };
    TProgramManager pm(options);
    ASSERT_TRUE(pm.LoadFromFile(WriteProject("trial.qyk"), false));
    TQuillabyProject* project = pm.GetCurrentProject();
    TDataContainerTreeObject* folder = project->GetBatchConfigurationsFolder();
    const int before = folder->GetChildCount();
    // The code 25 gives no configuration: the result is null and the creator is not even called,
    // which the empty list shows.
    EXPECT_EQ(AddNewBatchConfiguration(*project, 25), nullptr);
    EXPECT_TRUE(codes.empty());
    TCustomContainerTreeObject* made = AddNewBatchConfiguration(*project, 12);
    ASSERT_NE(made, nullptr);
    // The creator is called once and receives the code unchanged.
    EXPECT_EQ(codes, std::vector<int>{12});
    EXPECT_EQ(made->GetParent(), folder);
    EXPECT_EQ(folder->GetChildCount(), before + 1);
}

// The example saved under a new name, reopened from the recent files (the
// project was saved a moment ago, so nothing asks to save it), and saved
// again: the same bytes.
TEST_F(ProgramManagerProjectsTest, TheExampleSavedAsAndReopenedFromTheRecentFilesKeepsItsBytes)
{
    // No engine runs: a simulation the engine has started writes its output's element.
    TProgramManagerOptions options = Options();
    options.engineThreads = false;
    TProgramManager pm(options);
    ASSERT_TRUE(pm.LoadFromFile(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk"), false));
    // Given without an extension, so the save writes "first.qyk", and that full name is also what
    // the recent files must hold.
    prompt->saveName = Path("first");
    pm.SaveProjectAs();
    const QString first = Path("first.qyk");
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_FALSE(history->added.isEmpty());
    EXPECT_EQ(history->added.back(), first);

    // The recent-files entry opens the file; the project as just saved is not offered a save.
    prompt->yes = false;
    // Emptied so that a question asked by the reopening would stand out. Saving has to leave the
    // project without unsaved changes, or the offer to save would appear here.
    prompt->questions.clear();
    pm.OpenFile(history->added.back());
    EXPECT_TRUE(prompt->questions.isEmpty()) << prompt->questions.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetCurrentProject()->GetFileName(), first);
    EXPECT_EQ(pm.GetCurrentProject()->GetSimulationCount(), 8);

    // The reopened project goes to a second file, so the two files differ in one pass through
    // loading and saving.
    prompt->saveName = Path("second.qyk");
    pm.SaveProjectAs();
    const QByteArray bytes = ReadAll(first);
    // Two empty files would also compare equal, so the first one must have content.
    EXPECT_FALSE(bytes.isEmpty());
    const QList<QByteArray> a = bytes.split('\n'), b = ReadAll(Path("second.qyk")).split('\n');
    // Checked before the loop, which uses the same index for both lists.
    ASSERT_EQ(a.size(), b.size());
    // Compared line by line instead of as a whole, so a failure names the first line that differs,
    // counted from 1, and shows both texts.
    for (qsizetype i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << "line " << i + 1;
}
