// Files that are not files: a named pipe where the program expects a
// project, a template, a data file, a settings file or a package. Each is
// refused with its name and nothing waits on it (a reader that did would
// block until some program wrote to the pipe: the pipe's guard opens the
// writer side after a bound, so a wrong reader fails the test, not hangs it).

#include "NamedPipe.h"
#include "ProjectTestSupport.h"

#include "core/IniFile.h"
#include "core/XmlFile.h"
#include "data/TextLines.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

QString PipeText(const QString& path)
{
    return "The file \"" + path + "\" is a named pipe, not a regular file: it was not read.";
}

struct QuietPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    bool AskYesNo(const QString&) override { return false; }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString&) override {}
    QStringList errors;
};

class NamedPipeTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        programPrompt->target = prompt;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    std::shared_ptr<QuietPrompt> prompt = std::make_shared<QuietPrompt>();
};

} // namespace

TEST_F(NamedPipeTest, AProjectFileThatIsAPipeIsRefusedWithItsName)
{
    const QString path = Path("pipe.qyk");
    TNamedPipe pipe(path);
    ASSERT_TRUE(pipe.Made());
    MessageCapture capture;
    TProgramManager pm(Headless());
    EXPECT_FALSE(pm.LoadFromFile(path, true));
    EXPECT_FALSE(pipe.WaitedOn());
    if (pm.GetCurrentProject()) {
        EXPECT_NE(pm.GetCurrentProject()->GetFileName(), path);
    }
    const QStringList told = capture.Texts() + prompt->errors;
    EXPECT_TRUE(told.contains(PipeText(path))) << told.join('\n').toStdString();
    EXPECT_TRUE(capture.Reports().empty()); // a plain message, not a program error
}

// A project whose soil template and climate record are pipes opens; the two
// are missing, each saying why with its name, and neither is offered for
// saving over the pipe.
TEST_F(NamedPipeTest, TemplatesAndDataFilesThatArePipesAreMissingWithTheirReason)
{
    const QString soilPipe = Path("soil.soil");
    const QString climatePipe = Path("station.p51");
    TNamedPipe soilGuard(soilPipe), climateGuard(climatePipe);
    ASSERT_TRUE(soilGuard.Made() && climateGuard.Made());
    {
        FakeProjectServices services(dir.path());
        services.prompt = prompt;
        TQuillabyProject project(&services);
        auto* soil = new TSoilDataTemplate(&project, project.GetSoilTemplatesFolder());
        soil->SetName(QStringLiteral("soil"));
        soil->SetFileName(soilPipe);
        auto* climate = new TTimeSeriesDataTemplate(&project, project.GetClimateDataFolder());
        climate->SetFileName(climatePipe);
        project.SetFileName(Path("p.qyk"));
        ASSERT_TRUE(project.SaveToFile());
    }
    MessageCapture capture;
    TProgramManager pm(Headless());
    ASSERT_TRUE(pm.LoadFromFile(Path("p.qyk"), true));
    EXPECT_FALSE(soilGuard.WaitedOn());
    EXPECT_FALSE(climateGuard.WaitedOn());
    TQuillabyProject* project = pm.GetCurrentProject();
    ASSERT_NE(project, nullptr);
    auto* soil = dynamic_cast<TSoilDataTemplate*>(project->GetSoilTemplatesFolder()->GetChild(0));
    auto* climate = dynamic_cast<TTimeSeriesDataTemplate*>(project->GetClimateDataFolder()->GetChild(0));
    ASSERT_TRUE(soil && climate);
    struct Row
    {
        const char* name;
        TCustomDataTemplate* dataTemplate;
        QString pipe;
    } rows[] = {{"soil template", soil, soilPipe}, {"climate record", climate, climatePipe}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.dataTemplate->GetFileState(), TTemplateFileState::Missing);
        EXPECT_FALSE(row.dataTemplate->IsComplete());
        EXPECT_EQ(row.dataTemplate->GetProblemText(),
                  "the file \"" + row.pipe + "\" is a named pipe, not a regular file: it was not read.");
    }
    EXPECT_TRUE(soil->GetFileUnread());
}

// The readers below the project: settings files, text data, XML files and
// packages, each given a pipe.
TEST_F(NamedPipeTest, EveryReaderRefusesAPipeWithItsName)
{
    const QString path = Path("pipe");
    TNamedPipe pipe(path);
    ASSERT_TRUE(pipe.Made());
    struct Case
    {
        const char* reader;
        std::function<QString()> refusal; // the reason given, empty when the read was not refused
    };
    const Case cases[] = {
        {"settings file",
         [&] {
             TIniFile ini;
             return ini.Load(path) ? QString() : ini.LastError();
         }},
        {"text data file",
         [&] {
             TTextLines lines;
             return lines.Read(path) ? QString() : lines.Problem();
         }},
        {"XML file",
         [&] {
             pugi::xml_document document;
             const TXmlFileRead read = LoadXmlFile(document, path);
             return read.opened ? QString() : read.problem;
         }},
        {"package",
         [&] {
             FakeProjectServices services(dir.path());
             services.prompt = prompt;
             TQuillabyProject fresh(&services);
             return fresh.GetPackager().ImportPackageData(path, FolderImportLocations(Path("in")))
                        ? QString()
                        : fresh.GetLastError();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_EQ(c.refusal(), PipeText(path));
        EXPECT_FALSE(pipe.WaitedOn());
    }
    EXPECT_FALSE(QFileInfo::exists(Path("in")));
}
