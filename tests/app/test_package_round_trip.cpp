// The example project packed, unpacked into an empty folder and run: its
// batch writes the same yearly files as the original project's batch.

#include "app/ProgramAssembly.h"
#include "project/ProgramManager.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include "app/TempFolder.h"
#include <gtest/gtest.h>

using namespace qy;

namespace {

// Runs the program's batch of the project in the folder; its results folder
// ("results" beside the project file).
QString RunBatch(const QString& workFolder, const QString& project)
{
    // A child process runs the batch, so the program under test starts afresh and shares no state
    // with the program manager that packed the project.
    QProcess process;
    process.setWorkingDirectory(workFolder);
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b0"), QStringLiteral("-p") + project});
    // Waits up to 120000 ms, two minutes. EXPECT is used because the ASSERT macros need a function
    // that returns void, and this one returns the folder.
    EXPECT_TRUE(process.waitForFinished(120000));
    // A batch is expected to end with exit code 1 here, not the customary 0.
    EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
    // Derived from the project's folder and not from the work folder, so two runs sharing a work
    // folder have separate results.
    return QFileInfo(project).dir().filePath(QStringLiteral("results"));
}

QStringList Lines(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty list, whereas text ending in a newline gives a last, empty
    // entry.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace

TEST(PackageRoundTrip, TheUnpackedExampleRunsToTheSameYearlyFiles)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString example =
        QDir::cleanPath(QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk"));
    // Declared after the folder and before the program manager, so the settings outlive the
    // manager and are gone before their folder is removed.
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // The windowed program packs projects.
    TProgramAssembly assembly;
    assembly.programDirectory = dir.path();
    assembly.settings = &settings;
    TProgramManager pm(AssembleProgramOptions(assembly));
    ASSERT_TRUE(pm.LoadFromFile(example, false));
    // The path is given without an extension; the package is then looked for with ".quillabypkg"
    // added.
    pm.ExportProjectPackage(dir.filePath(QStringLiteral("champion")));
    const QString package = dir.filePath(QStringLiteral("champion.quillabypkg"));
    ASSERT_TRUE(QFile::exists(package));

    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    {
        // A second project object does the import, leaving the loaded one alone, and is gone
        // before the batches run.
        TQuillabyProject fresh(&pm);
        ASSERT_TRUE(fresh.GetPackager().ImportPackageData(package, FolderImportLocations(unpacked)));
    }
    const QString copy = QDir(unpacked).filePath(QStringLiteral("Champion.qyk"));
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(QFile::exists(QDir(unpacked).filePath(QStringLiteral("Soil/Clay.soil"))));
    ASSERT_TRUE(QFile::exists(QDir(unpacked).filePath(QStringLiteral("Climate/champion_daily.txt"))));
    // A path left pointing at the example would let the second batch read the original data and
    // match without proving the package complete.
    EXPECT_FALSE(QString::fromUtf8(QFile(copy).exists() ? Lines(copy).join('\n').toUtf8() : QByteArray())
                     .contains(QStringLiteral("examples/champion")))
        << "the unpacked project names only unpacked files";

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
    // The original runs as a copy, so that its results stay out of the source tree.
    const QDir original(RunBatch(dir.filePath(QStringLiteral("b")), CopyExampleProject(dir.filePath(QStringLiteral("a")))));
    const QDir roundTrip(RunBatch(dir.filePath(QStringLiteral("b")), copy));
    const QStringList yearly = original.entryList({QStringLiteral("*(YEARLY).txt")}, QDir::Files);
    // Without this count, an empty list would skip the loop below and compare nothing.
    ASSERT_EQ(yearly.size(), 4);
    EXPECT_EQ(roundTrip.entryList({QStringLiteral("*(YEARLY).txt")}, QDir::Files), yearly);
    for (const QString& name : yearly) {
        SCOPED_TRACE(name.toStdString());
        const QStringList a = Lines(original.filePath(name));
        const QStringList b = Lines(roundTrip.filePath(name));
        // Must stop on a mismatch, since the loop indexes both lists by the first one's size.
        ASSERT_EQ(a.size(), b.size());
        QStringList differing;
        for (int i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                differing << a[i] + QStringLiteral(" | ") + b[i];
        // Only the header's project file and time may differ.
        for (const QString& line : differing)
            EXPECT_TRUE(line.startsWith(QLatin1Char('#'))) << line.toStdString();
        // Each entry joins both versions, as in "#x | #y", so two entries mean two differing line
        // pairs.
        EXPECT_LE(differing.size(), 2) << differing.join('\n').toStdString();
    }
}
