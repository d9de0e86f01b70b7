// The program as each road assembles it: the services of the later
// subsystems, the hooks that differ between the roads, and a caller's own
// configuration over the assembled options.

#include "project/ProjectTestSupport.h"

#include "analyses/AnalysisManager.h"
#include "app/ApplicationObject.h"
#include "app/ProgramAssembly.h"
#include "batch/BatchProcessManager.h"
#include "core/FileHistory.h"
#include "core/Formats.h"
#include "data/DataDefinition.h"
#include "project/QuillabyProject.h"
#include "reports/ReportManager.h"
#include "sensitivity/SensitivityManager.h"
#include "core/InputDataTreeObject.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/TemplateServices.h"

#include <array>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

struct TestWindow : IMainWindow
{
    void* GetFormatImages() override { return &images; }
    int images = 0;
};

class ProgramAssemblyTest : public ProgramFolderTest
{
protected:
    TProgramAssembly Assembly(TProgramRoad road)
    {
        TProgramAssembly a;
        a.road = road;
        a.programDirectory = dir.path();
        a.settings = settings.get();
        return a;
    }
};

} // namespace

TEST_F(ProgramAssemblyTest, EachRoadBuildsItsServices)
{
    struct Case
    {
        const char* name;
        TProgramRoad road;
        bool windowPages; // the sensitivity analyses (and their thread) and the analyses
    };
    for (const Case& c : {Case{"windowed", TProgramRoad::Windowed, true},
                          Case{"command-line batch", TProgramRoad::CommandLineBatch, false}}) {
        SCOPED_TRACE(c.name);
        const TProgramManagerOptions options = AssembleProgramOptions(Assembly(c.road));
        // The command-line batch's workers run every simulation: the program's
        // own engines get no thread there.
        EXPECT_EQ(options.engineThreads, c.windowPages);
        EXPECT_TRUE(options.creators.batchConfiguration);
        EXPECT_EQ(static_cast<bool>(options.creators.sensitivityAnalysis), c.windowPages);
        EXPECT_EQ(static_cast<bool>(options.creators.sensitivitySetupRecord), c.windowPages);
        {
            TProgramManager pm(options);
            EXPECT_EQ(pm.GetProgramDirectory(), dir.path());
            // Reports are a window's page: the command line builds no report manager.
            EXPECT_EQ(dynamic_cast<TReportManager*>(pm.GetReportManager()) != nullptr, c.windowPages);
            EXPECT_NE(dynamic_cast<TBatchProcessManager*>(pm.GetBatchProcessManager()), nullptr);
            auto* sensitivity = dynamic_cast<TSensitivityAnalysisManager*>(pm.GetSensitivityAnalysisManager());
            EXPECT_EQ(sensitivity != nullptr, c.windowPages);
            EXPECT_EQ(dynamic_cast<TAnalysisManager*>(pm.GetAnalysisManager()) != nullptr, c.windowPages);
            EXPECT_EQ(pm.GetMainWindow(), nullptr);
        }
    }
}

TEST_F(ProgramAssemblyTest, TheMainWindowAndTheUserSettingsReachTheProgram)
{
    QStringList stored{dir.filePath("site 1.qyp"), dir.filePath("site 2.qyp")};
    settings->setValue("FileHistory/Data", JoinCommaText(stored));
    TestWindow window;
    TProgramAssembly assembly = Assembly(TProgramRoad::Windowed);
    assembly.mainWindow = &window;
    TProgramManager pm(AssembleProgramOptions(assembly));
    EXPECT_EQ(pm.GetMainWindow(), &window);
    EXPECT_EQ(pm.GetDataDefinitionManager()->GetImageList(), &window.images);
    ASSERT_NE(pm.GetFileHistory(), nullptr);
    ASSERT_NE(pm.GetFileHistory()->GetRecentFiles(), nullptr);
    EXPECT_EQ(pm.GetFileHistory()->GetRecentFiles()->GetList(), stored);
}

TEST_F(ProgramAssemblyTest, TheCallersConfigurationComesLastAndStands)
{
    TProgramAssembly assembly = Assembly(TProgramRoad::Windowed);
    bool called = false;
    assembly.configure = [&called](TProgramManagerOptions& o) {
        called = true;
        // Every assembled service is there to be replaced or taken away.
        EXPECT_TRUE(o.reportManager);
        EXPECT_TRUE(o.batchProcessManager);
        o.reportManager = {};
        o.analysisManager = [] { return std::unique_ptr<IAnalysisManager>(new TAnalysisManager({}, {})); };
    };
    TProgramManager pm(AssembleProgramOptions(assembly));
    EXPECT_TRUE(called);
    EXPECT_EQ(pm.GetReportManager(), nullptr);
    EXPECT_NE(dynamic_cast<TAnalysisManager*>(pm.GetAnalysisManager()), nullptr);
    EXPECT_NE(pm.GetBatchProcessManager(), nullptr);
}

TEST_F(ProgramAssemblyTest, TheInstalledAssemblyIsBuiltOnTheProgramManagersFirstUse)
{
    int configured = 0;
    TProgramAssembly assembly = Assembly(TProgramRoad::CommandLineBatch);
    assembly.configure = [&configured](TProgramManagerOptions&) { ++configured; };
    InstallProgramAssembly(assembly);
    // The options are assembled once, when installed.
    EXPECT_EQ(configured, 1);
    TProgramManager* program = GetProgramManager();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetProgramManager(), program);
    EXPECT_EQ(program->GetProgramDirectory(), dir.path());
    EXPECT_NE(dynamic_cast<TBatchProcessManager*>(program->GetBatchProcessManager()), nullptr);
    DestroyApplicationObject();
    SetApplicationObjectFactory(nullptr);
    EXPECT_EQ(configured, 1);
}

namespace {

// Records what it is asked and answers No, opening nothing.
struct AskedPrompt : THeadlessProjectPrompt
{
    void ShowInformation(const QString& text) override { asked << QStringLiteral("information: ") + text; }
    std::optional<bool> AskYesNoCancel(const QString& text) override
    {
        asked << QStringLiteral("question: ") + text;
        return false;
    }
    QStringList ChooseFilesToOpen(const QString& title, const QString&, const QString&) override
    {
        asked << QStringLiteral("open: ") + title;
        return {};
    }
    QStringList asked;
};

struct AskedTemplatePrompt : THeadlessTemplatePrompt
{
    bool AskYesNo(const QString& text) override
    {
        asked << text;
        return false;
    }
    QStringList asked;
};

// Keeps what it is told, reports and messages alike.
struct ToldServices : IErrorReporter, INotifier
{
    TErrorChoice Report(const TErrorReport& report) override
    {
        told << report.GetMessage();
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override { told << text; }
    void ShowMessage(TMessageKind, const QString& text) override { told << text; }
    QStringList told;
};

// Installs a process-wide reporter and notifier while it lives.
struct ProcessWideTold
{
    ProcessWideTold()
    {
        SetErrorReporter(services);
        SetNotifier(services);
    }
    ~ProcessWideTold()
    {
        SetErrorReporter(nullptr);
        SetNotifier(nullptr);
    }
    std::shared_ptr<ToldServices> services = std::make_shared<ToldServices>();
};

} // namespace

// Two programs in one process, each assembled with its own prompt,
// day-table editor, error reporter, notifier and creators: what each
// program and each of their projects asks goes to that program's prompt,
// and what they report or tell to that program's reporter and notifier,
// none of it to the process-wide ones; a template's table opens its own
// program's editor; each project makes its entries with its own program's
// creators, and its sensitivity analyses connect to its own program's
// sensitivity manager.
TEST_F(ProgramAssemblyTest, TwoProgramsInOneProcessEachAskThroughTheirOwnPrompt)
{
    ProcessWideTold processWide;
    WriteAll(dir.filePath("broken.qyk"), "<Project><Name>Broken");
    WriteAll(dir.filePath("upper.QYK"), "<Project><Name>Trial</Name></Project>");
    WriteAll(dir.filePath("trial.qyk"), "<Project><Name>Trial</Name></Project>");

    std::array<std::shared_ptr<AskedPrompt>, 2> prompts{std::make_shared<AskedPrompt>(),
                                                        std::make_shared<AskedPrompt>()};
    std::array<std::shared_ptr<AskedTemplatePrompt>, 2> templatePrompts{
        std::make_shared<AskedTemplatePrompt>(), std::make_shared<AskedTemplatePrompt>()};
    std::array<std::shared_ptr<ToldServices>, 2> told{std::make_shared<ToldServices>(),
                                                      std::make_shared<ToldServices>()};
    int made = 0; // batch configurations made by the second program's own creator
    std::array<std::vector<TCurveEditorKind>, 2> edited; // the tables each program's editor opened
    std::array<std::unique_ptr<TProgramManager>, 2> programs;
    for (size_t i = 0; i < programs.size(); ++i) {
        TProgramAssembly assembly = Assembly(TProgramRoad::Windowed);
        assembly.prompt = prompts[i];
        assembly.templatePrompt = templatePrompts[i];
        assembly.errorReporter = told[i];
        assembly.notifier = told[i];
        assembly.curveEditor = [&opened = edited[i]](TInputDataTreeObject&, TCurveEditorKind kind,
                                                     const QString&) { opened.push_back(kind); };
        if (i == 1)
            assembly.configure = [&made](TProgramManagerOptions& o) {
                o.creators.batchConfiguration = [&made, standard = o.creators.batchConfiguration](
                                                    TDataContainerTreeObject* folder,
                                                    TVeldranInputModule* registry, int code) {
                    ++made;
                    return standard(folder, registry, code);
                };
            };
        programs[i] = std::make_unique<TProgramManager>(AssembleProgramOptions(assembly));
    }

    // The first program asks about a file it does not know; the second is not asked.
    programs[0]->OpenFile(dir.filePath("upper.QYK"));
    ASSERT_EQ(prompts[0]->asked.size(), 1);
    EXPECT_TRUE(prompts[0]->asked[0].startsWith("information: Sorry!! ...not quite sure what type of file"));
    EXPECT_TRUE(prompts[1]->asked.isEmpty());

    // The second opens a project and offers to save it; its project asks
    // for the soil templates to load. The first hears nothing of it.
    programs[1]->OpenFile(dir.filePath("trial.qyk"));
    TQuillabyProject* project = programs[1]->GetCurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(programs[1]->OfferToSave(project, true));
    EXPECT_TRUE(project->GetTemplateLibrary().LoadDataTemplate(project->GetSoilTemplatesFolder()).empty());
    ASSERT_EQ(prompts[1]->asked.size(), 2) << prompts[1]->asked.join('|').toStdString();
    EXPECT_EQ(prompts[1]->asked[0], "question: Do you wish to save the current project before continuing?");
    EXPECT_TRUE(prompts[1]->asked[1].startsWith("open: ")) << prompts[1]->asked[1].toStdString();
    EXPECT_EQ(prompts[0]->asked.size(), 1);

    // A soil template of the second program's project asks through that
    // program's template prompt.
    auto* soil = dynamic_cast<TCustomDataTemplate*>(
        project->GetTemplateLibrary().AddTemplateObject(project->GetSoilTemplatesFolder()));
    ASSERT_NE(soil, nullptr);
    EXPECT_FALSE(soil->ResetAllToDefaults());
    ASSERT_EQ(templatePrompts[1]->asked.size(), 1);
    EXPECT_TRUE(templatePrompts[1]->asked[0].startsWith("Are you sure that you wish to RESET"));
    EXPECT_TRUE(templatePrompts[0]->asked.isEmpty());

    // A cover template's day table, opened, shows in the second program's editor.
    auto* cover = new TCoverVegDataTemplate(project, project->GetCropTemplatesFolder());
    THitInfo onValue;
    onValue.column = 1;
    EXPECT_TRUE(cover->GetCoverTable()->ExecuteOpenAction(0, 0, onValue));
    EXPECT_EQ(edited[1], std::vector<TCurveEditorKind>{TCurveEditorKind::Cover});
    EXPECT_TRUE(edited[0].empty());

    // Each program's projects make their batch configurations with their
    // own program's creator.
    EXPECT_NE(project->GetTemplateLibrary().CreateBatchConfiguration(0), nullptr);
    EXPECT_EQ(made, 1);
    programs[0]->OpenFile(dir.filePath("trial.qyk"));
    TQuillabyProject* first = programs[0]->GetCurrentProject();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, project);
    EXPECT_NE(first->GetTemplateLibrary().CreateBatchConfiguration(0), nullptr);
    EXPECT_EQ(made, 1);

    // A project file that cannot be read is reported by the program that
    // opens it; a file its project cannot take is told by that project's program.
    EXPECT_FALSE(programs[0]->LoadFromFile(dir.filePath("broken.qyk"), false));
    ASSERT_EQ(told[0]->told.size(), 1);
    EXPECT_TRUE(told[0]->told[0].contains("broken.qyk")) << told[0]->told[0].toStdString();
    EXPECT_TRUE(told[1]->told.isEmpty());
    WriteAll(dir.filePath("notes.doc"), "");
    EXPECT_TRUE(project->LoadDataTemplate(project->GetClimateDataFolder(), {dir.filePath("notes.doc")}).empty());
    ASSERT_EQ(told[1]->told.size(), 1);
    EXPECT_TRUE(told[1]->told[0].endsWith("is not a TALO climate file and wont be loaded."))
        << told[1]->told[0].toStdString();
    EXPECT_EQ(told[0]->told.size(), 1);
    EXPECT_TRUE(processWide.services->told.isEmpty()) << processWide.services->told.join('|').toStdString();

    // A sensitivity analysis connects to its own program's manager, which
    // runs its trials, whatever other programs came and went.
    auto newAnalysis = [](TQuillabyProject& p) {
        return dynamic_cast<TSensitivityAnalysisObject*>(
            p.GetTemplateLibrary().AddTemplateObject(p.GetSensitivityAnalysesFolder()));
    };
    TSensitivityAnalysisObject* second = newAnalysis(*project);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->OnPrepare && second->OnRun);
    programs[1].reset();
    TSensitivityAnalysisObject* analysis = newAnalysis(*first);
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(analysis->OnPrepare && analysis->OnRun);
}
