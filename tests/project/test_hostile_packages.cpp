// Packages made to hurt: a small archive that unpacks to a gibibyte, a
// project entry that is not a project, two entries of one name. Each is
// refused with its reason (or, when no template names the big entry,
// imported without it), writes nothing it should not, and keeps the
// memory of the import small.

#include "ProjectTestSupport.h"

#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "templates/SoilDataTemplate.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/resource.h>
#include <zlib.h>

using namespace qy;
using namespace qy::test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false; // the sanitizer's shadow and quarantine count too
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif
#else
constexpr bool kMeasuresMemory = true;
#endif

struct SilentPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    bool AskYesNo(const QString&) override { return true; }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString&) override {}
    QStringList errors;
};

struct TEntry
{
    QString name;
    QByteArray data;
    qint64 zeros = 0; // instead of data: this many zero bytes, packed fast
};

void MakePackage(const QString& path, const std::vector<TEntry>& entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    const QByteArray block(1 << 20, '\0');
    for (const TEntry& e : entries) {
        QuaZipFile out(&zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name), nullptr, 0, Z_DEFLATED, Z_BEST_SPEED));
        out.write(e.data);
        for (qint64 left = e.zeros; left > 0; left -= block.size())
            out.write(block.constData(), std::min<qint64>(left, block.size()));
        out.close();
    }
    zip.close();
}

long PeakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

TEST(HostilePackages, EachIsRefusedWithItsReasonAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeProjectServices services(dir.path());
    auto prompt = std::make_shared<SilentPrompt>();
    services.prompt = prompt;
    auto path = [&dir](const QString& name) { return dir.filePath(name); };

    // Projects whose soil templates name the files, and one without templates.
    auto saved = [&](const QString& file, const QStringList& soils) {
        TQuillabyProject project(&services);
        for (const QString& name : soils) {
            auto* soil = new TSoilDataTemplate(&project, project.GetSoilTemplatesFolder());
            soil->SetName(name);
            soil->SetFileName(QStringLiteral("/old/") + name + QStringLiteral(".soil"));
        }
        project.SetFileName(path(file));
        EXPECT_TRUE(project.SaveToFile());
        return ReadAll(path(file));
    };
    const QByteArray naming = saved(QStringLiteral("naming.qyk"), {"bomb"});
    const QByteArray plain = saved(QStringLiteral("plain.qyk"), {});
    const QByteArray three = saved(QStringLiteral("three.qyk"), {"a", "b", "c"});
    constexpr qint64 k200MB = 200LL << 20;
    constexpr qint64 kGibibyte = 1LL << 30;

    struct Case
    {
        const char* name;
        std::vector<TEntry> entries;
        bool imported;
        QString reason;       // a part of the refusal's reason
        QStringList written;  // the files in the target folder afterwards
    };
    const Case cases[] = {
        // Every entry is unpacked, named by a template or not: each is bounded.
        {"1 GiB entry that no template names",
         {{"Project/p.qyk", plain}, {"Soil/bomb.soil", {}, kGibibyte}},
         false,
         "The entry Soil/bomb.soil of the package unpacks to more than 256 MB, more than one of a project's "
         "files may take",
         {}},
        // Refused after the project file was written: it goes again.
        {"1 GiB entry that a template names",
         {{"Project/p.qyk", naming}, {"Soil/bomb.soil", {}, kGibibyte}},
         false,
         "The entry Soil/bomb.soil of the package unpacks to more than 256 MB, more than one of a project's "
         "files may take",
         {}},
        // Each entry within its own bound, all three beyond the package's.
        {"three 200 MB entries that templates name",
         {{"Project/p.qyk", three},
          {"Soil/a.soil", {}, k200MB},
          {"Soil/b.soil", {}, k200MB},
          {"Soil/c.soil", {}, k200MB}},
         false,
         "The files of the package unpack to more than 512 MB together, more than a project's files may "
         "take: "
         "nothing was unpacked.",
         {}},
        {"project entry that is not a project",
         {{"Project/p.qyk", "<?xml version=\"1.0\"?>\n<Workbook><Sheet/></Workbook>\n"}},
         false,
         "The entry Project/p.qyk of the package is not a project file.",
         {}},
        {"project entry that is not XML",
         {{"Project/p.qyk", "PK\x03\x04 not text"}},
         false,
         "is not a project file",
         {}},
        {"two project entries of one name",
         {{"Project/p.qyk", plain}, {"Project/p.qyk", naming}},
         false,
         "The package holds two entries named Project/p.qyk",
         {}},
        {"two data entries of one name",
         {{"Project/p.qyk", naming}, {"Soil/bomb.soil", "<a/>"}, {"Soil/bomb.soil", "<b/>"}},
         false,
         "two entries named Soil/bomb.soil",
         {}},
        {"no project entry", {{"Soil/bomb.soil", "<a/>"}}, false, "The package holds no project file.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = path(QStringLiteral("case.quillabypkg"));
        QFile::remove(package);
        MakePackage(package, c.entries);
        const QString target = path(QStringLiteral("target"));
        QDir(target).removeRecursively();
        TQuillabyProject fresh(&services);
        EXPECT_EQ(fresh.GetPackager().ImportPackageData(package, FolderImportLocations(target)), c.imported);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(fresh.GetLastError().isEmpty()) << fresh.GetLastError().toStdString();
        } else {
            EXPECT_TRUE(fresh.GetLastError().contains(c.reason)) << fresh.GetLastError().toStdString();
        }
        EXPECT_EQ(FilesUnder(target), c.written);
    }
    if (kMeasuresMemory) {
        EXPECT_LT(PeakMegabytes(RUSAGE_SELF), 300);
    }
}

// A file whose root is not a project is refused by the loader with the
// reason, not read as an empty project.
TEST(HostilePackages, TheLoaderRefusesADocumentThatIsNotAProject)
{
    QTemporaryDir dir;
    FakeProjectServices services(dir.path());
    MessageCapture capture;
    const QString file = dir.filePath(QStringLiteral("book.qyk"));
    WriteAll(file, "<?xml version=\"1.0\"?>\n<Workbook/>\n");
    TQuillabyProject project(&services);
    EXPECT_FALSE(project.LoadFromFile(nullptr, file, true));
    EXPECT_EQ(project.GetLastError(), "The file \"" + file +
                                          "\" is not a project: its root element is <Workbook>, where a "
                                          "project's is <Project>.");
}
