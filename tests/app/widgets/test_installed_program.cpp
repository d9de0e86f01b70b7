// The program as a user gets it on a desktop: installed with "cmake
// --install" into a prefix that is then read-only, run from another folder
// on a copy of the example, with the user's settings and work files in the
// user's own folders and nothing under the prefix changed.

#include "MainWindowFixture.h"
#include "app/TempFolder.h"
#include "app/widgets/ProgramStart.h"
#include "core/ProgramLocations.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>

using namespace qy;
using namespace qy::test;

namespace {

// Every file and folder under `root` with its size and time of change.
QStringList Listing(const QString& root)
{
    // A folder gets the size -1, so its line changes only with its name or its time of change; a
    // file added to or removed from it moves that time. A file of 12 bytes gives a line such as
    // "bin/quillaby 12 1700000000000", the last number being milliseconds since 1970.
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QDir(root).relativeFilePath(info.filePath()))
                     .arg(info.isDir() ? -1 : info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so the lines are sorted; otherwise two listings of an
    // unchanged tree could differ.
    lines.sort();
    return lines;
}

// Takes the write permissions from everything below `root` and leaves the others as they are, so
// that folders can still be entered and programs run.
void MakeReadOnly(const QString& root)
{
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, QFile::permissions(path) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                                 QFile::WriteGroup | QFile::WriteOther));
    }
}

// Gives the owner back the right to write, the root first and then what lies below it. Entries can
// be deleted only from a folder that is writable, so this has to come before the temporary folder
// is removed.
void MakeWritable(const QString& root)
{
    QFile::setPermissions(root, QFile::permissions(root) | QFile::WriteOwner | QFile::WriteUser);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
    }
}

// The middle of a row's check box in viewport coordinates, computed from the style's measures: the
// item's margin, then half the indicator. With a cell starting at 20, a frame margin of 2 and an
// indicator 16 wide, x is 20 + 3 + 8 = 31. The row has to be scrolled into view first, as
// visualRect is empty for a hidden one.
QPoint CheckBoxOf(TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    const int indicator = tree.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    return {cell.left() + margin + indicator / 2, cell.center().y()};
}

// Installs the build afresh for each test into a temporary prefix, takes away the write
// permissions there and keeps a listing to compare with at the end. The project copy, the folder
// the programs run from and the user's folders lie beside the prefix under the same root, so a
// stray write shows up in one of them.
class InstalledProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        prefix = root.filePath(QStringLiteral("prefix"));
        work = root.filePath(QStringLiteral("work"));
        elsewhere = root.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(elsewhere));
        // The user's own folders.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            // The old value is kept before it is replaced, for TearDown to put back; the variables
            // belong to the whole process and would otherwise reach later tests.
            saved.emplace_back(name, qgetenv(name));
            // XDG_CONFIG_HOME becomes the folder "xdg_config_home" under the root. It is only
            // named here, not created, so its existence later shows that something wrote there.
            // Processes started by the test inherit the variables.
            const QString folder = root.filePath(QString::fromLatin1(name).toLower());
            qputenv(name, QFile::encodeName(folder));
        }
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QY_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(QY_BUILD_DIR), QStringLiteral("--prefix"), prefix});
        // False when the install could not be started or took more than two minutes; the exit code
        // means something only after this.
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        MakeReadOnly(prefix);
        // Listed after the permissions are changed, as the state that the runs have to leave
        // alone. An empty listing would make the later comparison meaningless, hence the check
        // below.
        before = Listing(prefix);
        ASSERT_FALSE(before.isEmpty());
    }
    void TearDown() override
    {
        // Runs before `root` is destroyed, which deletes the whole tree and needs the folders
        // writable for it.
        MakeWritable(prefix);
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
    QString Bin(const char* program) const { return prefix + QStringLiteral("/bin/") + QLatin1String(program); }

    QTemporaryDir root{CommandLineSafeTempTemplate()};
    QString prefix, work, elsewhere;
    QStringList before;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(InstalledProgramTest, PutsTheProgramsTheDataAndTheDesktopFilesIntoThePrefix)
{
    for (const char* file : {"bin/quillaby", "bin/quillaby-window", "bin/quillaby-xls",
                             "share/quillaby/Reports/Current Report.xslt", "share/quillaby/Help/Quillaby.html",
                             "share/quillaby/QuillabyParameterLimits.ini", "share/applications/quillaby.desktop",
                             "share/icons/hicolor/scalable/apps/quillaby.svg", "share/mime/packages/quillaby.xml"})
        EXPECT_TRUE(QFileInfo(QDir(prefix).filePath(QLatin1String(file))).isFile()) << file;
    QFile entry(QDir(prefix).filePath(QStringLiteral("share/applications/quillaby.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.contains("Exec=quillaby-window %f"));
    EXPECT_TRUE(text.contains("MimeType=application/x-quillaby-project;"));
    // The data folder is found from the folder of the executable: from <prefix>/bin to
    // <prefix>/share/quillaby.
    EXPECT_EQ(FindProgramDataDirectory(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/share/quillaby"));
    // The engine's sources that the parameter reports quote, read-only.
    for (const QString& name : TProgramManager::EngineSourceFileNames()) {
        const QFileInfo code(QDir(prefix).filePath(QStringLiteral("share/quillaby/Code/") + name));
        EXPECT_TRUE(code.isFile()) << name.toStdString();
        EXPECT_FALSE(code.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))
            << name.toStdString();
    }
}

TEST_F(InstalledProgramTest, RunsTheExampleFromAnotherFolderAndTheWindowSavesWithNothingWrittenUnderThePrefix)
{
    const QString project = CopyExampleProject(work);
    ASSERT_FALSE(project.isEmpty());
    const QString config = root.filePath(QStringLiteral("xdg_config_home"));

    // The two batches, the project named relative to the current folder.
    for (int configuration : {0, 1}) {
        SCOPED_TRACE(configuration);
        QProcess batch;
        batch.setWorkingDirectory(elsewhere);
        // The relative path is resolved against the working directory set above:
        // elsewhere/../work/Champion.qyk is the copy in `work`.
        batch.start(Bin("quillaby"), {QStringLiteral("-b%1").arg(configuration), QStringLiteral("-p../work/Champion.qyk")});
        ASSERT_TRUE(batch.waitForFinished(300000));
        const QString out = QString::fromLocal8Bit(batch.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(batch.readAllStandardError());
        // The batch ends with 1, not 0, when it has run as expected here.
        ASSERT_EQ(batch.exitCode(), 1) << out.toStdString() << err.toStdString();
        // The results are where the configuration says ("results"), beside the
        // project file, and the closing message names them in full.
        EXPECT_TRUE(out.contains(QStringLiteral("Results are saved in ") + QDir(work).filePath(QStringLiteral("results"))))
            << out.toStdString();
    }
    const QDir results(QDir(work).filePath(QStringLiteral("results")));
    // One summary for each of the two configurations: the second batch must not replace the first
    // one's.
    EXPECT_EQ(results.entryList({QStringLiteral("*_BatchSummary.csv")}, QDir::Files).size(), 2);
    EXPECT_FALSE(results.entryList({QStringLiteral("*(YEARLY).txt")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing in the folder the batches ran from";
    // This has to be checked before the window is opened, which does write its settings there.
    EXPECT_FALSE(QFileInfo::exists(config)) << "a batch writes no settings";

    // The window, as the installed program opens it with "-m" and the project
    // (the program's own start, with the folders it finds from its executable).
    const QByteArray original = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    SetProgramIdentity();
    QSettings user(root.filePath(QStringLiteral("user.conf")), QSettings::IniFormat);
    TProgramStart start;
    // Stands for the folder the user starts from; the relative project path of the command line
    // leads from here to the copy.
    start.startDirectory = elsewhere;
    start.installationDirectory = prefix + QStringLiteral("/bin");
    start.programFileNames = ProgramFileNames(QStringLiteral("quillaby-window"));
    start.user = DesktopUserLocations();
    start.settings = &user;
    TCommandLine line = ParseCommandLine(QStringLiteral("-m ../work/Champion.qyk"));
    std::unique_ptr<T_MainForm> window = StartProgramWindow(line, start);
    ASSERT_NE(window, nullptr);
    // The project is opened in the startup stage, after StartProgramWindow has returned, so the
    // current project is looked at only once that stage has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetStartupStageRuns() == 1; }, 10000));
    EXPECT_EQ(window->GetRootDirectory(), prefix + QStringLiteral("/share/quillaby"));
    TProgramManager& program = *window->GetProgramManager();
    ASSERT_NE(program.GetCurrentProject(), nullptr);

    // On the "Scenarios" tab, untick the first simulation, save with Ctrl+S,
    // quit with Ctrl+Q.
    ASSERT_TRUE(ShowActive(*window));
    QTabBar* tabs = window->GetInputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCoreApplication::processEvents();
    TTreeView& tree = *window->GetInputTree(0);
    ASSERT_GT(program.GetCurrentProject()->GetSimulationCount(), 0);
    const QModelIndex row = tree.GetTreeModel()->IndexOf(program.GetCurrentProject()->GetSimulation(0)->GetNode());
    ASSERT_TRUE(row.isValid());
    tree.scrollTo(row);
    QCoreApplication::processEvents();
    // The state before the click is remembered, so the test needs no assumption about whether the
    // example has this simulation ticked.
    const int state = tree.model()->data(row, Qt::CheckStateRole).toInt();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(tree, row));
    QTRY_VERIFY(tree.model()->data(row, Qt::CheckStateRole).toInt() != state);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // Read straight after the key click, so the save has to be finished by the time the shortcut
    // returns. This local hides the fixture's `saved`, which still holds the environment for
    // TearDown.
    const QByteArray saved = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_NE(saved, original) << "the change is in the saved project";
    // Closing asks whether to save: already saved.
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!window->isVisible());
    // The window is destroyed before the settings and the prefix are examined, so whatever it
    // writes while closing down is covered too.
    window.reset();

    // The settings went to the user's configuration folder, naming the copy.
    const QString settingsFile =
        QDir(config).filePath(QStringLiteral("Tarnwick Authority/Quillaby2010/Quillaby.ini"));
    QFile ini(settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << settingsFile.toStdString();
    EXPECT_TRUE(ini.readAll().contains(QFile::encodeName(QFileInfo(project).fileName())));
    // Compared with the listing from SetUp, so this covers both batches and the window: a file
    // added, removed, resized or rewritten at a later time would differ.
    EXPECT_EQ(Listing(prefix), before) << "nothing under the prefix changed";
}

} // namespace
