// Project packages: what an export holds, safe unpacking of crafted
// archives, re-pointing templates at unpacked files, and the import locations.

#include "ProjectTestSupport.h"

#include "core/VectorTreeObject.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace qy;
using namespace qy::test;

namespace {

// Stands in for the user: it answers at once and keeps the texts it was given, so a test can check
// both what was asked and what was reported. The two overrides about modified and partly loaded
// templates give fixed refusing answers and record nothing.
struct PackagePrompt : IProjectPrompt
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
    // One answer serves each yes/no question until a test changes it, so a single import cannot be
    // told yes to one file and no to the next. Starting at false, it makes an import keep a file
    // it meets in the target folder.
    bool yes = false;
    QStringList questions, errors, informations;
};

// Reads an archive back in stored order, so a test can compare entries by index. An archive that
// does not open gives an empty list, not a failure, so callers should check the size before
// indexing.
std::vector<std::pair<QString, QByteArray>> Entries(const QString& path)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // Bound to the archive, this reads whichever entry is current. Declared inside the loop,
        // it is closed before goToNextFile moves on to the next entry.
        QuaZipFile in(&zip);
        in.open(QIODevice::ReadOnly);
        entries.emplace_back(zip.getCurrentFileName(), in.readAll());
    }
    return entries;
}

// Stores the names exactly as given, which lets a test build entries an export would not produce.
// It returns void because the ASSERT macros need that; a failure here leaves only this helper, and
// the calling test carries on.
void MakePackage(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : entries) {
        QuaZipFile out(&zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        out.write(data);
        // An archive takes one open entry at a time, so this one has to be finished before the
        // next iteration opens another.
        out.close();
    }
    // Closing writes the archive's central directory, the index a reader needs to find the
    // entries, so the package is complete before the caller imports it.
    zip.close();
}

// Gives each test its own temporary folder and fake services. Projects hold a plain pointer to
// those services, so they must not outlive the fixture; as locals of the test bodies they are gone
// before it is destroyed.
class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to paths
        // built from an invalid folder.
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<FakeProjectServices>(dir.path());
        // The prompt was made with the fixture's members, before SetUp, and is shared here: a test
        // that later sets its answer or clears its lists acts on the object the project talks to.
        services->prompt = prompt;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<TQuillabyProject> NewProject()
    {
        return std::make_unique<TQuillabyProject>(services.get());
    }
    // A saved project whose soil folder holds templates of the files.
    QByteArray SavedProject(const QString& projectFile, const QStringList& soilFiles)
    {
        auto project = NewProject();
        for (const QString& file : soilFiles) {
            // The test holds no owner for the template; it is attached to the folder passed as its
            // parent and is reached again through that folder's children.
            auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
            soil->SetName(QFileInfo(file).baseName());
            // Just the link is set: the named file need not exist, and callers pass paths from
            // other systems or folders that were never made.
            soil->SetFileName(file);
        }
        project->SetFileName(projectFile);
        // EXPECT, not ASSERT, because the function returns a value and the fatal macros work only
        // in functions returning void.
        EXPECT_TRUE(project->SaveToFile());
        return ReadAll(projectFile);
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeProjectServices> services;
    std::shared_ptr<PackagePrompt> prompt = std::make_shared<PackagePrompt>();
};

} // namespace

TEST_F(PackageTest, ExportHoldsTheSavedProjectAndTheExistingFilesOfEachCategory)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("src/one") && QDir(dir.path()).mkpath("src/two"));
    WriteAll(Path("src/a.soil"), "<a/>");
    WriteAll(Path("src/b.soil"), "<b/>");
    WriteAll(Path("src/one/station.txt"), "first");
    WriteAll(Path("src/two/station.txt"), "second");
    auto project = NewProject();
    // The third file is never written, so its template carries a broken link into the export.
    for (const char* file : {"src/a.soil", "src/b.soil", "src/missing.soil"}) {
        auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
        soil->SetFileName(Path(file));
    }
    for (const char* file : {"src/one/station.txt", "src/two/station.txt"}) {
        auto* climate = new TTimeSeriesDataTemplate(project.get(), project->GetClimateDataFolder());
        climate->SetFileName(Path(file));
    }
    project->SetFileName(Path("src/Field.qyk"));
    ASSERT_TRUE(project->SaveToFile());
    // Taken from disk before the export, so the package's project entry is compared byte for byte
    // with the saved file.
    const QByteArray saved = ReadAll(Path("src/Field.qyk"));

    ASSERT_TRUE(project->GetPackager().ExportPackageData(Path("out.quillabypkg")));
    const auto entries = Entries(Path("out.quillabypkg"));
    // One project, two climate and two soil entries. The template naming src/missing.soil adds
    // none, and its missing file does not make the export fail.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], std::make_pair(QStringLiteral("Project/Field.qyk"), saved));
    // Two files of one name keep an entry each.
    EXPECT_EQ(entries[1], std::make_pair(QStringLiteral("Climate/station.txt"), QByteArray("first")));
    // The second station.txt gets "-2" before its extension. Without the new name the two files
    // would share one entry name, and an import could keep only one of them.
    EXPECT_EQ(entries[2], std::make_pair(QStringLiteral("Climate/station-2.txt"), QByteArray("second")));
    // Climate entries come before soil entries although the soil templates were created first: the
    // order follows the categories, not the creation of the templates.
    EXPECT_EQ(entries[3].first, "Soil/a.soil");
    EXPECT_EQ(entries[4].first, "Soil/b.soil");
    QuaZip zip(Path("out.quillabypkg"));
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_TRUE(zip.goToFirstFile());
    QuaZipFileInfo64 info;
    ASSERT_TRUE(zip.getCurrentFileInfo(&info));
    // The comment of the first entry carries the full path the project was exported from,
    // information the entry name Project/Field.qyk has lost.
    EXPECT_EQ(info.comment, Path("src/Field.qyk"));
    ASSERT_EQ(prompt->informations.size(), 1);
    EXPECT_EQ(prompt->informations[0],
              "The current project has been exported to:\n" + Path("out.quillabypkg"));

    // A package that cannot be written is reported, not announced.
    MessageCapture capture;
    EXPECT_FALSE(project->GetPackager().ExportPackageData(Path("no/such/folder/x.quillabypkg")));
    // Still the one announcement of the successful export above; the failed one added nothing.
    EXPECT_EQ(prompt->informations.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Path("no/such/folder/x.quillabypkg")));
}

// An export that cannot be made says, after the step's number, why: the
// project's file that is not there, or the package that cannot be written.
TEST_F(PackageTest, AnExportThatFailsSaysWhy)
{
    struct Case
    {
        const char* name;
        bool saved; // the project's file is written first
        QString package;
        QString reason; // what the report says after the step's number
    };
    const Case cases[] = {
        {"a project never saved", false, Path("out.quillabypkg"),
         QStringLiteral("Error Code 1\nThe file \"") + Path("Field.qyk") + QStringLiteral("\" does not exist.")},
        {"a package in a folder that is not there", true, Path("no/such/folder/x.quillabypkg"),
         QStringLiteral("Error Code 3\nThe package ") + Path("no/such/folder/x.quillabypkg") +
             QStringLiteral(" could not be written: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same project path, so a file left by one would change what the other
        // finds. Removing it keeps the cases independent of their order.
        QFile::remove(Path("Field.qyk"));
        auto project = NewProject();
        // Naming the file does not write it. In the unsaved case the export therefore has a path
        // but no file, which is what step 1 reports.
        project->SetFileName(Path("Field.qyk"));
        if (c.saved) {
            ASSERT_TRUE(project->SaveToFile());
        }
        // A new capture for each pass, so the single report expected below belongs to this case
        // alone.
        MessageCapture capture;
        prompt->informations.clear();
        EXPECT_FALSE(project->GetPackager().ExportPackageData(c.package));
        ASSERT_EQ(capture.Reports().size(), 1u);
        const QString message = capture.Reports()[0].GetMessage();
        // Only the start is compared, because the second case's reason ends in a colon followed by
        // further text that the test does not fix.
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("There was a serious error in the function ExportPackageData: ") + c.reason))
            << message.toStdString();
        EXPECT_TRUE(prompt->informations.isEmpty());
        // Holds for both cases: a failed export leaves no package file at the requested path, not
        // even a partial one.
        EXPECT_FALSE(QFileInfo::exists(c.package));
    }
}

TEST_F(PackageTest, CraftedEntriesAreSkippedReportedAndNothingIsWrittenOutsideTheTarget)
{
    // The link has a drive and backslashes. To match it with the entry Soil/ok.soil, the import
    // has to find the file name ok.soil after the last backslash, also on systems where that is
    // not a separator.
    const QByteArray project = SavedProject(Path("made.qyk"), {"C:\\old\\ok.soil"});
    // The target lies one folder below box, so an entry that climbs one level, such as
    // ../evil.txt, would land in box and show up in the listing below.
    ASSERT_TRUE(QDir(dir.path()).mkpath("box/target"));
    // Mixes names that climb out, an absolute path, a backslash, a drive letter, a bare folder and
    // an unknown category with two good entries, so one import shows both what is refused and what
    // still gets through.
    MakePackage(Path("crafted.quillabypkg"), {{"Project/made.qyk", project},
                                              {"../evil.txt", "x"},
                                              {"/tmp/abs.txt", "x"},
                                              {"Project/../../y", "x"},
                                              {"Soil\\back.soil", "x"},
                                              {"Soil/../../z.soil", "x"},
                                              {"Soil/C:evil.soil", "x"},
                                              {"Soil/", ""},
                                              {"Soil/ok.soil", "<ok/>"},
                                              {"Other/note.txt", "not a category"}});
    const QString target = Path("box/target");
    auto fresh = NewProject();
    MessageCapture capture;
    // Refused entries do not fail the import: it returns true and the good entries are unpacked.
    ASSERT_TRUE(
        fresh->GetPackager().ImportPackageData(Path("crafted.quillabypkg"), FolderImportLocations(target)));
    // The listing starts at box, above the target, so it shows stray files beside the target as
    // well as inside it. The project file goes to the target itself, not into a Project subfolder.
    EXPECT_EQ(FilesUnder(Path("box")), QStringList({"target/Soil/ok.soil", "target/made.qyk"}));
    EXPECT_FALSE(QFileInfo::exists(Path("evil.txt")));
    // The project's location is the target itself, so "Project/../../y" resolved from there would
    // climb past box and end up here, where the listing of box would not show it.
    EXPECT_FALSE(QFileInfo::exists(Path("y")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.txt"));
    // One message names the six refused entries together, so a package with many bad names does
    // not raise a message for each.
    ASSERT_EQ(prompt->errors.size(), 1);
    for (const char* name : {"../evil.txt", "/tmp/abs.txt", "Project/../../y", "Soil\\back.soil",
                             "Soil/../../z.soil", "Soil/C:evil.soil"})
        EXPECT_TRUE(prompt->errors[0].contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(prompt->errors[0].contains("Soil/ok.soil"));

    // The soil template now names the unpacked file, and the project was saved there.
    auto* soil = dynamic_cast<TSoilDataTemplate*>(fresh->GetSoilTemplatesFolder()->GetChild(0));
    ASSERT_NE(soil, nullptr);
    EXPECT_EQ(soil->GetFileName(), QDir(target).filePath("Soil/ok.soil"));
    // The package's copy of the project still held the old C: link, so finding the new path on
    // disk shows that the project was saved again after its templates were pointed at the unpacked
    // files.
    EXPECT_TRUE(ReadAll(QDir(target).filePath("made.qyk")).contains("Soil/ok.soil"));

    // A second import meets the project file: refused without a yes.
    const QByteArray before = ReadAll(QDir(target).filePath("made.qyk"));
    // The prompt's answer is still its initial false, so the question about the existing project
    // file is declined and the import returns false.
    auto again = NewProject();
    EXPECT_FALSE(
        again->GetPackager().ImportPackageData(Path("crafted.quillabypkg"), FolderImportLocations(target)));
    EXPECT_TRUE(prompt->questions.last().contains("made.qyk already exists"));
    EXPECT_EQ(ReadAll(QDir(target).filePath("made.qyk")), before);

    // An entry name is checked on its own too.
    const struct
    {
        // A safe name is a category, one slash and a plain file name. No category, a deeper
        // folder, an empty part, a dot name or a drive letter each make it unsafe.
        const char* name;
        bool safe;
    } names[] = {{"Soil/a.soil", true}, {"Project/p.qyk", true}, {"Soil/.", false}, {"Soil/..", false},
                 {"a.soil", false},     {"Soil/x/a.soil", false}, {"Soil//a", false}, {"D:/a", false}};
    for (const auto& n : names)
        EXPECT_EQ(IsSafePackageEntryName(QString::fromLatin1(n.name)), n.safe) << n.name;
    // Assembled from pieces because a conversion from a C string stops at the first null
    // character: the name would arrive as "Soil/a" and the check would never see the null.
    EXPECT_FALSE(IsSafePackageEntryName(QStringLiteral("Soil/a") + QChar(0) + QStringLiteral("b")));
}

TEST_F(PackageTest, UnpackedFilesRePointTheTemplateOfTheSameFileNameOnly)
{
    // "aa.soil" ends in "a.soil", so a match on the end of the path would wrongly take it.
    // "A.SOIL" differs only in letter case and has to match.
    const QByteArray project = SavedProject(Path("p.qyk"), {"/old/aa.soil", "/old/A.SOIL"});
    MakePackage(Path("p.quillabypkg"), {{"Project/p.qyk", project}, {"Soil/a.soil", "<a/>"}});
    auto fresh = NewProject();
    ASSERT_TRUE(
        fresh->GetPackager().ImportPackageData(Path("p.quillabypkg"), FolderImportLocations(Path("in"))));
    auto* aa = dynamic_cast<TSoilDataTemplate*>(fresh->GetSoilTemplatesFolder()->GetChild(0));
    auto* a = dynamic_cast<TSoilDataTemplate*>(fresh->GetSoilTemplatesFolder()->GetChild(1));
    ASSERT_TRUE(aa && a);
    // A template without a file in the package keeps its old link, even though nothing exists
    // there.
    EXPECT_EQ(aa->GetFileName(), "/old/aa.soil");
    EXPECT_EQ(a->GetFileName(), Path("in/Soil/a.soil"));

    // Without a project entry nothing is unpacked.
    MakePackage(Path("empty.quillabypkg"), {{"Soil/a.soil", "<a/>"}});
    EXPECT_FALSE(NewProject()->GetPackager().ImportPackageData(Path("empty.quillabypkg"),
                                                               FolderImportLocations(Path("e"))));
    // A package that is not there ends the same way, with false.
    EXPECT_FALSE(NewProject()->GetPackager().ImportPackageData(Path("missing.quillabypkg"),
                                                               FolderImportLocations(Path("e"))));
}

// A package may carry files no template names (a second soil, the notes
// kept with the climate record): each is unpacked into its category's
// folder, and the project is left as its file says.
TEST_F(PackageTest, EveryEntryOfACategoryIsUnpackedThoughNoTemplateNamesIt)
{
    const QByteArray project = SavedProject(Path("p.qyk"), {"/old/a.soil"});
    MakePackage(Path("p.quillabypkg"), {{"Project/p.qyk", project},
                                        {"Soil/a.soil", "<a/>"},
                                        {"Soil/spare.soil", "<spare/>"},
                                        {"Climate/station notes.txt", "read me"},
                                        {"Other/note.txt", "not a category"}});
    auto fresh = NewProject();
    ASSERT_TRUE(
        fresh->GetPackager().ImportPackageData(Path("p.quillabypkg"), FolderImportLocations(Path("in"))))
        << fresh->GetLastError().toStdString();
    // The two extra files are unpacked beside the linked one, while Other/note.txt is absent
    // because its folder is not a category.
    EXPECT_EQ(FilesUnder(Path("in")),
              QStringList({"Climate/station notes.txt", "Soil/a.soil", "Soil/spare.soil", "p.qyk"}));
    EXPECT_EQ(ReadAll(Path("in/Soil/spare.soil")), QByteArray("<spare/>"));
    EXPECT_EQ(ReadAll(Path("in/Climate/station notes.txt")), QByteArray("read me"));
    // An unpacked file no template names adds no template: the project still has the single soil
    // it was saved with.
    ASSERT_EQ(fresh->GetSoilTemplatesFolder()->GetChildCount(), 1);
    auto* a = dynamic_cast<TSoilDataTemplate*>(fresh->GetSoilTemplatesFolder()->GetChild(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFileName(), Path("in/Soil/a.soil"));
    // The entry of the unknown category is left out without a message, unlike the unsafe names,
    // which are reported.
    EXPECT_TRUE(prompt->errors.isEmpty()) << prompt->errors.join('\n').toStdString();

    // A file already there is asked about, as the files templates name are;
    // kept, it keeps its contents, and the import goes on.
    prompt->yes = false;
    auto again = NewProject();
    // With the answer set to no, an existing project file would stop the whole import. Removing it
    // lets the import go on to the questions about the data files.
    QFile::remove(Path("in/p.qyk"));
    // Opening with Truncate empties the file, and the temporary closes it at the end of the
    // statement. Empty contents can then be told from the package's "<spare/>".
    ASSERT_TRUE(QFile(Path("in/Soil/spare.soil")).open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_TRUE(
        again->GetPackager().ImportPackageData(Path("p.quillabypkg"), FolderImportLocations(Path("in"))))
        << again->GetLastError().toStdString();
    EXPECT_TRUE(prompt->questions.join('\n').contains(Path("in/Soil/spare.soil") + " already exists"))
        << prompt->questions.join('\n').toStdString();
    // Still empty, so declining the question kept the file on disk, although the import as a whole
    // returned true.
    EXPECT_EQ(ReadAll(Path("in/Soil/spare.soil")), QByteArray());
}

// The user keeps the project file already in the folder: the import stops
// and says why, and nothing of the package is left.
TEST_F(PackageTest, AnImportTheUserStopsSaysWhy)
{
    const QByteArray project = SavedProject(Path("p.qyk"), {"/old/a.soil"});
    MakePackage(Path("p.quillabypkg"), {{"Project/p.qyk", project}, {"Soil/a.soil", "<a/>"}});
    ASSERT_TRUE(QDir().mkpath(Path("in")));
    // The existing file has the same contents as the package's project, yet the user is still
    // asked: what counts is that the file is there, not whether it differs.
    ASSERT_TRUE(QFile::copy(Path("p.qyk"), Path("in/p.qyk")));
    prompt->yes = false;
    auto fresh = NewProject();
    EXPECT_FALSE(
        fresh->GetPackager().ImportPackageData(Path("p.quillabypkg"), FolderImportLocations(Path("in"))));
    // The message gives the folder with symbolic links resolved, so the expected text resolves it
    // too. canonicalPath returns an empty string for a folder that does not exist, which is
    // another reason the folder is made beforehand.
    EXPECT_EQ(fresh->GetLastError(), QStringLiteral("The project file ") + QDir(Path("in")).canonicalPath() +
                                         QStringLiteral("/p.qyk was kept as it is: nothing was unpacked."));
    // No Soil folder contents appear: the project file is settled before any data file is written.
    EXPECT_EQ(FilesUnder(Path("in")), QStringList({"p.qyk"}));
}

TEST_F(PackageTest, ImportLocationsFromTheOpenProjectAndTheSingleBase)
{
    auto project = NewProject();
    project->SetFileName("/proj/A.qyk");
    project->GetSoilTemplatesFolder()->SetLastSourcePath("/soils");
    // The defaults draw on the open project's folder, the source path each template folder
    // remembers, and the package's name. The last argument matters when no project is open.
    TImportLocations locations = DefaultImportLocations(project.get(), "/pkgs/Field.quillabypkg", dir.path());
    // The open project's folder /proj/ plus the package's base name Field; the package's own
    // folder /pkgs is not used.
    EXPECT_EQ(locations["SingleBase"], "/proj/Field/");
    EXPECT_EQ(locations["Project"], "/proj/");
    EXPECT_EQ(locations["Soil"], "/soils");
    // No source path was set for the climate folder, so its location stays empty instead of
    // falling back to the project's folder.
    EXPECT_EQ(locations["Climate"], "");
    // Rewrites the locations from SingleBase, so even the remembered /soils gives way to a Soil
    // folder under /proj/Field/.
    ApplySingleLocation(locations);
    EXPECT_EQ(locations["Project"], "/proj/Field/");
    EXPECT_EQ(locations["Soil"], "/proj/Field/Soil");
    EXPECT_EQ(locations["ModelOptions"], "/proj/Field/ModelOptions");
    // The count includes the SingleBase and Project keys. Looking up an absent key with [] would
    // add it, so taking the size after the lookups also catches a key the defaults lack.
    EXPECT_EQ(locations.size(), 13u);

    // With no open project the program's folder is the base. Only ".quillabypkg" is taken out of
    // the name, even in the middle, so "x.quillabypkg.bak" gives "x.bak".
    const TImportLocations none = DefaultImportLocations(nullptr, "x.quillabypkg.bak", "/program");
    EXPECT_EQ(none.at("SingleBase"), "/program/x.bak/");
    const TImportLocations plain = FolderImportLocations("/pkg");
    EXPECT_EQ(plain.at("Project"), "/pkg/");
    EXPECT_EQ(plain.at("Climate"), "/pkg/Climate");
}

namespace {
// Adds the folder choice to the recording prompt. An empty folder, the initial state, stands for a
// cancelled choice.
struct ImportPrompt : PackagePrompt
{
    QString ChooseFolder(const QString&) override { return folder; }
    QString folder;
};
} // namespace

TEST_F(PackageTest, ProgramManagerImportsIntoTheChosenFolderAndOpensTheProjectWhenAsked)
{
    const QByteArray project = SavedProject(Path("p.qyk"), {"/old/a.soil"});
    MakePackage(Path("p.quillabypkg"), {{"Project/p.qyk", project}, {"Soil/a.soil", "<a/>"}});
    auto importPrompt = std::make_shared<ImportPrompt>();
    TProgramManagerOptions options;
    options.prompt = importPrompt;
    options.programDirectory = dir.path();
    // An INI file in the temporary folder keeps the test away from the user's real settings. The
    // manager gets a plain pointer to it, so it is declared first and destroyed last.
    QSettings settings(Path("user.ini"), QSettings::IniFormat);
    options.settings = &settings;
    TProgramManager pm(options);

    pm.ImportProjectPackage(Path("p.quillabypkg"), false); // the folder choice cancelled
    EXPECT_TRUE(importPrompt->questions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("in")));

    importPrompt->folder = Path("in");
    // Agrees to open the imported project afterwards; that is why the manager has a current
    // project below.
    importPrompt->yes = true;
    pm.ImportProjectPackage(Path("p.quillabypkg"), false);
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(QFileInfo(pm.GetCurrentProject()->GetFileName()).absoluteFilePath(), Path("in/p.qyk"));
    EXPECT_TRUE(importPrompt->errors.isEmpty());

    // A broken package is reported and opens nothing new.
    WriteAll(Path("broken.quillabypkg"), "not a zip");
    importPrompt->folder = Path("other");
    pm.ImportProjectPackage(Path("broken.quillabypkg"), false);
    EXPECT_EQ(importPrompt->errors, QStringList({"Ooops.... sorry... couldn't unpack that project package.\n"
                                                 "The file " + Path("broken.quillabypkg") +
                                                 " is not a package that can be opened."}));
    // The answer is still yes, but a failed import has nothing to open, so the project imported
    // before stays current.
    EXPECT_EQ(QFileInfo(pm.GetCurrentProject()->GetFileName()).absoluteFilePath(), Path("in/p.qyk"));
}

// Two climate stations whose files are both "station.txt" in different
// folders, and a template sharing a file with another: each survives export
// and import, and each template reads its own file afterwards.
TEST_F(PackageTest, FilesOfOneNameSurviveExportAndImportEachTemplateReadingItsOwn)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("src/one") && QDir(dir.path()).mkpath("src/two"));
    WriteAll(Path("src/one/station.txt"), "first");
    WriteAll(Path("src/two/station.txt"), "second");
    WriteAll(Path("src/loam.soil"), "<loam/>");
    auto project = NewProject();
    for (const char* file : {"src/one/station.txt", "src/two/station.txt"}) {
        auto* climate = new TTimeSeriesDataTemplate(project.get(), project->GetClimateDataFolder());
        // Takes the second part of the path: "src/one/station.txt" gives "one". The templates get
        // different names although their files share one.
        climate->SetName(QString::fromLatin1(file).section('/', 1, 1));
        climate->SetFileName(Path(file));
    }
    // Two templates link one file. The listing after the import holds a single Soil/loam.soil, so
    // a shared file is packed once, not once for each template.
    for (const char* name : {"loam", "loam again"}) {
        auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
        soil->SetName(name);
        soil->SetFileName(Path("src/loam.soil"));
    }
    project->SetFileName(Path("src/Field.qyk"));
    ASSERT_TRUE(project->SaveToFile());
    ASSERT_TRUE(project->GetPackager().ExportPackageData(Path("out.quillabypkg")));

    auto fresh = NewProject();
    ASSERT_TRUE(
        fresh->GetPackager().ImportPackageData(Path("out.quillabypkg"), FolderImportLocations(Path("in"))))
        << fresh->GetLastError().toStdString();
    EXPECT_EQ(FilesUnder(Path("in")), QStringList({"Climate/station-2.txt", "Climate/station.txt", "Field.qyk",
                                                    "Soil/loam.soil"}));
    TDataContainerTreeObject* climates = fresh->GetClimateDataFolder();
    ASSERT_EQ(climates->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* climate = dynamic_cast<TTimeSeriesDataTemplate*>(climates->GetChild(i));
        ASSERT_NE(climate, nullptr);
        SCOPED_TRACE(climate->GetName().toStdString());
        // Both links end in station.txt, so the file name alone cannot tell them apart. The
        // contents show that the first template got station.txt and the second station-2.txt, not
        // both the same file.
        EXPECT_EQ(ReadAll(climate->GetFileName()), i == 0 ? QByteArray("first") : QByteArray("second"));
    }
    // Both templates are pointed at the one unpacked file; matching must not stop at the first
    // template that names it.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(dynamic_cast<TCustomDataTemplate*>(fresh->GetSoilTemplatesFolder()->GetChild(i))->GetFileName(),
                  Path("in/Soil/loam.soil"));
}

namespace {
// Says yes to everything, "Yes to all" to saving templates, and keeps what it was asked.
struct YesToAllPrompt : ImportPrompt
{
    // Answering All would let a save go ahead, so a wrongly offered template would do real damage
    // here, and the recorded question would show which one it was.
    TSaveAnswer AskSaveModifiedTemplate(const QString& text) override
    {
        saveQuestions << text;
        return TSaveAnswer::All;
    }
    QStringList saveQuestions;
};
} // namespace

// A package that lacks some templates of its project: the templates it
// lacks were never read, so none is offered for saving (a "Yes" would write
// an empty template over the real file), and the project, opened at the
// end, reads them from their files as before.
TEST_F(PackageTest, TemplatesMissingFromThePackageAreNeverOfferedForSavingOverTheirFiles)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("src"));
    for (const char* name : {"Clay.soil", "Loam.soil"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QY_EXAMPLE_DATA "/") + name, Path(QStringLiteral("src/") + name)));
    // Kept to prove later that the original file, which the package does not carry, was not
    // overwritten by the import.
    const QByteArray loam = ReadAll(Path("src/Loam.soil"));
    {
        auto project = NewProject();
        for (const char* name : {"Clay.soil", "Loam.soil"}) {
            auto* soil = new TSoilDataTemplate(project.get(), project->GetSoilTemplatesFolder());
            // Really reads the example file, where other tests set just a link, so the project is
            // saved with soils that hold values.
            ASSERT_TRUE(soil->LoadXMLTemplate(Path(QStringLiteral("src/") + name)));
        }
        project->SetFileName(Path("src/Field.qyk"));
        ASSERT_TRUE(project->SaveToFile());
    }
    // Built by hand without Loam.soil; a normal export would have included it because the file
    // exists.
    MakePackage(Path("part.quillabypkg"), {{"Project/Field.qyk", ReadAll(Path("src/Field.qyk"))},
                                           {"Soil/Clay.soil", ReadAll(Path("src/Clay.soil"))}});

    auto yes = std::make_shared<YesToAllPrompt>();
    yes->folder = Path("in");
    yes->yes = true;
    TProgramManager pm([&] {
        TProgramManagerOptions options;
        options.prompt = yes;
        options.programDirectory = dir.path();
        return options;
    }());
    pm.ImportProjectPackage(Path("part.quillabypkg"), false);
    EXPECT_TRUE(yes->saveQuestions.isEmpty()) << yes->saveQuestions.join('\n').toStdString();
    EXPECT_TRUE(yes->errors.isEmpty()) << yes->errors.join('\n').toStdString();
    EXPECT_EQ(ReadAll(Path("src/Loam.soil")), loam);
    EXPECT_EQ(FilesUnder(Path("in")), QStringList({"Field.qyk", "Soil/Clay.soil"}));

    // The unpacked project, opened, holds both soils with their values.
    ASSERT_NE(pm.GetCurrentProject(), nullptr);
    TDataContainerTreeObject* soils = pm.GetCurrentProject()->GetSoilTemplatesFolder();
    ASSERT_EQ(soils->GetChildCount(), 2);
    auto* unpacked = dynamic_cast<TSoilDataTemplate*>(soils->GetChild(0));
    auto* kept = dynamic_cast<TSoilDataTemplate*>(soils->GetChild(1));
    ASSERT_TRUE(unpacked && kept);
    EXPECT_EQ(unpacked->GetExpandedFileName(), Path("in/Soil/Clay.soil"));
    // The link still leads to the original folder, so opening the project reads Loam from there,
    // while Clay comes from the unpacked copy.
    EXPECT_EQ(kept->GetExpandedFileName(), Path("src/Loam.soil"));
    EXPECT_EQ(kept->GetFileState(), TTemplateFileState::OnDisk);
    EXPECT_FALSE(kept->GetFileUnread());
    // At least one layer shows that the values were read; a template created but never filled
    // would pass the checks on name alone.
    EXPECT_GT(kept->GetLayerDepthNode()->GetCount(), 0);
}

// An import refused part way, after the project file and a data file were
// written (here: the vegetation folder cannot be made), takes back what it
// wrote: no new file stays, and a file it had replaced has its old contents.
TEST_F(PackageTest, AnImportRefusedPartWayLeavesNothingBehind)
{
    const QByteArray project = SavedProject(Path("p.qyk"), {"/old/a.soil"});
    {
        // SavedProject makes soil templates only, so the file is loaded again, given a crop link
        // and saved over itself.
        auto withCrop = NewProject();
        ASSERT_TRUE(withCrop->LoadFromFile(nullptr, Path("p.qyk"), false));
        auto* crop = new TLAIVegDataTemplate(withCrop.get(), withCrop->GetCropTemplatesFolder());
        crop->SetFileName(QStringLiteral("/old/wheat.vege"));
        ASSERT_TRUE(withCrop->SaveToFile());
    }
    // Reads the project from disk again, because the file now also holds the crop link added
    // above.
    MakePackage(Path("p.quillabypkg"), {{"Project/p.qyk", ReadAll(Path("p.qyk"))},
                                        {"Soil/a.soil", "<new/>"},
                                        {"Vegetation/wheat.vege", "<wheat/>"}});
    const QString target = Path("in");
    ASSERT_TRUE(QDir(target).mkpath("Soil"));
    WriteAll(QDir(target).filePath("Soil/a.soil"), "<old/>");
    WriteAll(Path("not a folder"), "x");
    TImportLocations locations = FolderImportLocations(target);
    // A regular file stands where the Vegetation folder should go, so creating that folder fails,
    // after the project and soil files have been handled.
    locations["Vegetation"] = Path("not a folder");

    prompt->yes = true; // copy over the existing soil file
    auto fresh = NewProject();
    EXPECT_FALSE(fresh->GetPackager().ImportPackageData(Path("p.quillabypkg"), locations));
    EXPECT_TRUE(fresh->GetLastError().contains("Vegetation")) << fresh->GetLastError().toStdString();
    // Exactly one question about a.soil shows that the import got as far as replacing it. The old
    // contents found below were therefore restored, not merely left alone.
    EXPECT_TRUE(prompt->questions.filter("a.soil already exists").size() == 1)
        << prompt->questions.join('\n').toStdString();
    // The new p.qyk is gone as well; what remains is the file that was there before the import.
    EXPECT_EQ(FilesUnder(target), QStringList({"Soil/a.soil"}));
    EXPECT_EQ(ReadAll(QDir(target).filePath("Soil/a.soil")), "<old/>");
}
