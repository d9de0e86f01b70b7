// The program's batch road run as a separate process: exit codes and what
// it writes for the ways a command line can go wrong.

#include "NamedPipe.h"
#include "app/TempFolder.h"
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utility>

namespace {

// Starts the program as a child process and judges it from outside, by its exit code, its two
// output streams and, in one test, the files it leaves. RunProgram starts, waits and collects
// where only arguments and environment vary; tests that run a copy of the program or set a
// file-size limit drive a QProcess themselves. The child reads its input from disk, so a test
// writes and closes the files before starting it. Code 2 is the program's own report of a failure,
// which the tests keep apart from a hang or a crash.
struct Outcome
{
    // Stays -1 when the program did not start or did not finish in time; -2 stands for a crash.
    // Neither equals a code expected here (0, 2 or 7), so both fail the test.
    int code = -1;
    QString out, err;
};

Outcome RunProgram(const QStringList& arguments, const QProcessEnvironment& environment =
                                                      QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QY_APP_PATH), arguments);
    Outcome o;
    // False also when the program could not be started. The second wait lets the killed child end
    // before the QProcess is destroyed, and the outcome goes back with code -1 and no text.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return o;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash gets a value of
    // its own.
    o.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    o.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    o.err = QString::fromLocal8Bit(process.readAllStandardError());
    return o;
}

TEST(BatchRoad, WithoutTheBatchSwitchAndWithoutADisplayTheWindowRoadSaysWhy)
{
    // A copy of the environment: taking names out of it leaves the test process and the other
    // tests as they were. QT_QPA_PLATFORM goes too, because a platform chosen there, such as
    // offscreen, needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const Outcome o = RunProgram({QStringLiteral("-m")}, environment);
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.err.contains(QStringLiteral("no display"))) << o.err.toStdString();
    // The message must also name the switch that works without a window.
    EXPECT_TRUE(o.err.contains(QStringLiteral("-b<batch configuration index>"))) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
}

// Without "-b" the command hands its whole command line over to the
// windowed program beside it, and says so when that program is missing. A
// stand-in for the windowed program shows what it was given.
TEST(BatchRoad, WithoutTheBatchSwitchTheCommandHandsOverToTheWindowedProgram)
{
    // Beside the built program rather than in the system's temporary folder,
    // which may forbid running programs.
    QTemporaryDir dir(QFileInfo(QStringLiteral(QY_APP_PATH)).absolutePath() + QStringLiteral("/handover_XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("quillaby"));
    // The copy is at first alone in its folder, so the first run below finds no windowed program
    // beside it. QFile::copy carries the permissions over, which keeps the copy executable.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QY_APP_PATH), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Like RunProgram, but for the copy in the temporary folder. A run that outlasts the minute
    // keeps code -1, and the QProcess destructor kills the child.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Outcome o;
        if (process.waitForFinished(60000)) {
            o.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
            o.out = QString::fromLocal8Bit(process.readAllStandardOutput());
            o.err = QString::fromLocal8Bit(process.readAllStandardError());
        }
        return o;
    };

    const Outcome missing = run({QStringLiteral("-m")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("quillaby-window\" could not be started")))
        << missing.err.toStdString();

    const QString standIn = dir.filePath(QStringLiteral("quillaby-window"));
    {
        // The block closes the file before the program starts it: the text is then flushed, and
        // Linux refuses to execute a file that is still open for writing.
        QFile script(standIn);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\nexit 7\n");
    }
    ASSERT_TRUE(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const Outcome handed = run({QStringLiteral("-m"), QStringLiteral("my project.qyk")});
    EXPECT_EQ(handed.code, 7);
    EXPECT_EQ(handed.out, QStringLiteral("[-m]\n[my project.qyk]\n"));
}

#if defined(__GLIBC__)
// The batch road maps no library that only the windows use: the system's
// loader, asked to list what the program loads (as ldd does), names none.
TEST(BatchRoad, TheCommandLoadsNoLibraryOfTheWindows)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, the glibc loader prints the libraries it maps and exits with 0
    // before the program's main runs. The project named below is therefore never looked for.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    const Outcome o = RunProgram({QStringLiteral("-b0"), QStringLiteral("-pnone.qyk")}, environment);
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    // Shows that the listing was really made; the absence checks below would pass on an empty
    // text.
    ASSERT_TRUE(o.out.contains(QStringLiteral("libQt6Core"))) << o.out.toStdString();
    for (const char* window : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6Svg", "qcustomplot",
                               "libxslt", "libexslt", "libxml2"})
        EXPECT_FALSE(o.out.contains(QString::fromLatin1(window), Qt::CaseInsensitive))
            << window << " in\n" << o.out.toStdString();
}
#endif

// A blank after "-b" or "-p" is named as the fault, and each message is
// printed once, on a line of its own.
TEST(BatchRoad, ABlankAfterASwitchIsNamedOnceOnItsOwnLine)
{
    struct Case
    {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("-b0"), QStringLiteral("-p"), QStringLiteral("Champion.qyk")},
         "The project file must follow \"-p\" with no blank, as in -pChampion.qyk."},
        {{QStringLiteral("-b"), QStringLiteral("0"), QStringLiteral("-pChampion.qyk")},
         "The batch-configuration index must follow \"-b\" with no blank, as in -b0."},
        {{QStringLiteral("-b0")}, "No project file was given: write its path right after \"-p\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome o = RunProgram(c.arguments);
        EXPECT_EQ(o.code, 2);
        // The text ends with a line break, and splitting there leaves an empty last piece.
        // Skipping it makes the count exactly two: the message and the usage line.
        const QStringList lines = o.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << o.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QString::fromLatin1(c.message))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("usage: "))) << lines[1].toStdString();
        // Checked on the whole text because the split above has dropped the line breaks.
        EXPECT_TRUE(o.err.endsWith(QLatin1Char('\n')));
    }
}

// Faults found at different stages, in the switches, in opening the project, in its root element
// and in looking up the batch configuration, must all end with code 2 and a reason.
TEST(BatchRoad, FailuresEndWithCodeTwoAndAReason)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    const QString missing = dir.filePath(QStringLiteral("absent.qyk"));
    const QString empty = dir.filePath(QStringLiteral("empty.qyk"));
    const QString other = dir.filePath(QStringLiteral("other.qyk"));
    // Both files are well-formed XML, so neither fails in the parser: the first is a project that
    // holds no batch configuration, the second has another root element. Each file is closed at
    // the end of its pass, before the program runs.
    for (const auto& [path, text] :
         {std::pair{empty, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project><Name>Empty</Name></Project>\n"},
          std::pair{other, "<?xml version=\"1.0\"?>\n<Workbook><Sheet/></Workbook>\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    struct Case
    {
        QStringList arguments;
        const char* onOutput;
        const char* onError;
    };
    const Case cases[] = {
        {{QStringLiteral("-b0"), QStringLiteral("-p") + missing},
         "ERROR!! The project does not exist: ",
         "does not exist"},
        {{QStringLiteral("-b3"), QStringLiteral("-p") + empty},
         "Sorry!! That batch-process ID doesn't seem to be correct.",
         "no batch configuration"},
        {{QStringLiteral("-b0"), QStringLiteral("-p") + other}, "", "is not a project: its root element is <Workbook>"},
        {{QStringLiteral("-bx"), QStringLiteral("-p") + empty}, "", "index"},
        {{QStringLiteral("-b0")}, "", "No project file"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(o.code, 2) << o.out.toStdString() << o.err.toStdString();
        EXPECT_TRUE(o.out.contains(QString::fromLatin1(c.onOutput))) << o.out.toStdString();
        // Letter case is ignored, so a fragment such as "index" matches wherever it stands in the
        // sentence.
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.onError), Qt::CaseInsensitive))
            << o.err.toStdString();
    }
}

// The example project, its four simulations cut to two years, with one
// input broken. Whatever is broken, the simulations it touches are named on
// standard error with the reason and the value, they do not run, and the run
// ends with code 2 even though the others completed.
TEST(BatchRoad, SimulationsThatCannotRunAreNamedAndFailTheRun)
{
    struct Edit
    {
        const char* file;
        // The text `from` must stand in the file byte for byte, blanks and quotes included, or the
        // test stops at the edit.
        QByteArray from, to;
    };
    struct Case
    {
        const char* name;
        // Applied in order, each to the result of the one before. A soil needs two when its layer
        // count and its list of depths have to change together.
        std::vector<Edit> edits;
        const char* simulation; // the start of a simulation named as failed
        const char* reason;
    };
    // The depths exactly as Clay.soil holds them, in mm: 150, 600 and 1200. They serve as the text
    // to look for when a case puts other depths in their place.
    const QByteArray depths = R"(value1="150" default1="0" value2="600" default2="0" value3="1200")";
    // Writes the same attributes with other values and keeps the defaults, so nothing but the
    // depths changes: depthsOf("0", "600", "1200") gives value1="0" default1="0" value2="600" and
    // so on.
    auto depthsOf = [](const char* a, const char* b, const char* c) {
        return QByteArray("value1=\"") + a + "\" default1=\"0\" value2=\"" + b + "\" default2=\"0\" value3=\"" +
               c + "\"";
    };
    // Builds Count="20" value1="100" value2="200" up to value20="2000". The depths rise and stay
    // between 1 and 20000 mm, so the number of layers is the only fault left to report.
    const QByteArray twentyLayers = [] {
        QByteArray text = "Count=\"20\"";
        for (int i = 1; i <= 20; ++i)
            text += " value" + QByteArray::number(i) + "=\"" + QByteArray::number(i * 100) + "\"";
        return text;
    }();
    const char* clay = "Clay.soil";
    const char* project = "Champion.qyk";
    // Each case is built to meet one check. The start year 2016 lies inside the record of 1982 to
    // 2018 and is wrong only against the end year 2014. The depths 150, 1300 and 1200 are all in
    // range, but the second exceeds the third. With 1e30 the order is right and the range is not;
    // the long number in its message is the nearest double written out. The spoilt climate line is
    // from January 1982, well before the years simulated, and must still fail the run.
    const Case cases[] = {
        {"start year after end year",
         {{project, "<StartYear Checked=\"true\">2013", "<StartYear Checked=\"true\">2016"}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "the start year 2016 is after the end year 2014"},
        {"a year that is not a number",
         {{project, "<EndYear Checked=\"true\">2014", "<EndYear Checked=\"true\">20x4"}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "the end year \"20x4\" is not a year"},
        {"a year before the climate record",
         {{project, "<StartYear Checked=\"true\">2013", "<StartYear Checked=\"true\">1700"}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "the start year 1700 is outside the climate record (1982 to 2018)"},
        {"a year after the climate record",
         {{project, "<EndYear Checked=\"true\">2014", "<EndYear Checked=\"true\">2050"}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "the end year 2050 is outside the climate record (1982 to 2018)"},
        {"a negative depth",
         {{clay, depths, depthsOf("-150", "600", "1200")}},
         "3.  champion_daily.txt, Clay, Maize",
         "The depth of layer 1 (-150 mm) must be between 1 and 20000 mm."},
        {"a zero depth",
         {{clay, depths, depthsOf("0", "600", "1200")}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "The depth of layer 1 (0 mm) must be between 1 and 20000 mm."},
        {"depths that decrease",
         {{clay, depths, depthsOf("150", "1300", "1200")}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "Depth in Layer 2 must be not be greater than depth in Layer 3!"},
        {"an absurd depth",
         {{clay, depths, depthsOf("150", "600", "1e30")}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "The depth of layer 3 (1000000000000000019884624838656 mm) must be between 1 and 20000 mm."},
        {"a depth that is not a number",
         {{clay, depths, depthsOf("nan", "600", "1200")}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "could not be read: 'nan' is not a valid floating point value"},
        {"a soil of no layers",
         {{clay, "<HorizonCount>3", "<HorizonCount>0"}, {clay, "LayerDepth Count=\"3\"", "LayerDepth Count=\"0\""}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "A soil must have between 2 and 10 layers; this soil has 0 layers."},
        {"a soil of twenty layers",
         {{clay, "<HorizonCount>3", "<HorizonCount>20"},
          {clay, "Count=\"3\" " + depths, twentyLayers}},
         "1.  champion_daily.txt, Clay, Winter wheat",
         "A soil must have between 2 and 10 layers; this soil has 20 layers."},
        {"a soil override that is not a number",
         {{project, "<ptrSoilType href=\"Clay.soil\" />",
           "<ptrSoilType href=\"Clay.soil\"><OverrideParameter Keyword=\"USLE_K\" Active=\"true\">"
           "<Value>soft</Value></OverrideParameter></ptrSoilType>"}},
         "1.  champion_daily.txt, Clay",
         "Clay.soil) cannot be bound to the model: its parameter \"USLE K factor\" has an override that cannot "
         "be read: 'soft' is not a valid floating point value."},
        {"a crop override that is not a number",
         {{project, "<ptrVegeOption1 href=\"Maize.vege\" />",
           "<ptrVegeOption1 href=\"Maize.vege\"><OverrideParameter Keyword=\"HarvestIndex\" Active=\"true\">"
           "<Value>high</Value></OverrideParameter></ptrVegeOption1>"}},
         "3.  champion_daily.txt, Clay, Maize",
         "Maize.vege) cannot be bound to the model: its parameter \"Harvest index\" has an override that cannot "
         "be read: 'high' is not a valid floating point value."},
        {"a climate line that cannot be read",
         {{"champion_daily.txt", "19820124  24 24-01-1982", "garbage"}},
         "4.  champion_daily.txt, Loam, Maize",
         "champion_daily.txt could not be read"},
    };
    const QString example = QStringLiteral(QY_EXAMPLE_DATA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of the example for each case, so that no edit carries over to the next.
        QTemporaryDir dir(CommandLineSafeTempTemplate());
        for (const QString& name : QDir(example).entryList(QDir::Files)) {
            QFile in(example + QLatin1Char('/') + name);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            if (name == QLatin1String("Champion.qyk")) {
                // This replaces every occurrence, and it has to come before the case's edits:
                // those that look for the start year 2013 would otherwise miss a simulation still
                // starting in 1985.
                bytes.replace("<StartYear Checked=\"true\">1985", "<StartYear Checked=\"true\">2013");
                // Results inside the folder, named as a full path.
                bytes.replace("path=\"results\"", "path=\"" + dir.filePath("results").toUtf8() + "\"");
            }
            for (const Edit& e : c.edits)
                if (name == QLatin1String(e.file)) {
                    // Only the first occurrence is changed, unlike the replacements above. A year
                    // edit thus breaks one simulation and leaves others with the same text able to
                    // run.
                    const qsizetype at = bytes.indexOf(e.from);
                    // An edit that finds nothing stops the test here; otherwise the program would
                    // run on unbroken input and the failure would point to the wrong place.
                    ASSERT_GE(at, 0) << e.from.toStdString();
                    bytes.replace(at, e.from.size(), e.to);
                }
            // Files without an edit are written too, since the project refers to them by name. The
            // file is closed at the end of the pass, so all are complete before the program
            // starts.
            QFile out(dir.filePath(name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QElapsedTimer timer;
        timer.start();
        const Outcome o = RunProgram({QStringLiteral("-b0"), QStringLiteral("-p") + dir.filePath("Champion.qyk")});
        // Half of what RunProgram allows: broken input must be refused soon, not after a long
        // calculation.
        EXPECT_LT(timer.elapsed(), 30000);
        EXPECT_EQ(o.code, 2) << o.out.toStdString() << o.err.toStdString();
        const QString failed = QStringLiteral("FAILED: ") + QString::fromLatin1(c.simulation);
        const qsizetype line = o.err.indexOf(failed);
        ASSERT_GE(line, 0) << o.err.toStdString();
        // Cuts the text from "FAILED: " to the next line break, so the reason must stand on the
        // same line as the simulation it belongs to; found elsewhere on standard error it would
        // not count.
        EXPECT_TRUE(o.err.mid(line).section(QLatin1Char('\n'), 0, 0).contains(QString::fromLatin1(c.reason)))
            << o.err.toStdString();
    }
}

} // namespace

// Under a file-size limit (ulimit -f) a write past it fails with its error
// instead of ending the program: the full-model batch of the example names
// each output file it could not write, ends with code 2, and leaves no
// ".part" file behind.
TEST(BatchRoad, AFileSizeLimitFailsTheWritesAndNamesTheFiles)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The modifier runs in the child between fork and exec, so the limit binds the program alone
    // and the test can still write files of any size.
    process.setChildProcessModifier([] {
        // The soft and the hard limit in bytes; with both at 2048 an unprivileged program cannot
        // raise its own limit again.
        const rlimit limit{2048, 2048}; // ulimit -f 2
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QString project = CopyExampleProject(dir.path());
    ASSERT_FALSE(project.isEmpty());
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b1"), QStringLiteral("-p") + project});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Going past the limit also raises SIGXFSZ, whose default action ends the process. A normal
    // exit shows that the program outlived it, and the exit code below means something only then.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    // "File too large" is the system's own text for EFBIG, the error of a write past the limit.
    EXPECT_TRUE(err.contains(QStringLiteral("The batch output file \"%1/Full model_BatchSummary.csv\" could not "
                                            "be written: File too large")
                                 .arg(QDir(dir.path()).filePath(QStringLiteral("results")))))
        << err.toStdString();
    QStringList left;
    // Subfolders are searched as well, because the outputs go to "results" below the folder. Names
    // ending in ".tmp" count as leftovers too.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".part")) || file.endsWith(QLatin1String(".tmp")))
            left << file;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

namespace {

// The example project copied into `folder` with its batch configuration
// "Full model" writing one CSV file per output into "outcsv".
QString ExampleWithCsvOutputs(const QString& folder)
{
    QDirIterator it(QStringLiteral(QY_EXAMPLE_DATA), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, QDir(folder).filePath(QFileInfo(file).fileName()));
    }
    const QString project = QDir(folder).filePath(QStringLiteral("Champion.qyk"));
    QFile in(project);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = in.readAll();
    // Closed here because the same file is opened again below for writing.
    in.close();
    // The configuration's name and ID are part of the text looked for, so any other configuration
    // that writes to "results" keeps its settings.
    text.replace(
        "<BatchConfiguration name=\"Full model\" ID=\"1\" path=\"results\" timestamp=\"\" FormatIndex=\"8\"",
        "<BatchConfiguration name=\"Full model\" ID=\"1\" path=\"outcsv\" timestamp=\"\" FormatIndex=\"12\"");
    QFile out(project);
    // The replacement does not report whether it found its text, so the new path is looked for.
    // This is tested before the file is opened: opening truncates it, and a failed replacement
    // would leave an empty project. An empty result tells the caller that the project could not be
    // prepared.
    if (!text.contains("path=\"outcsv\"") || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(text);
    return project;
}

} // namespace

// The temporary files of a batch with one file per output cannot be made
// under a file-size limit: the reason says where and why, once, on a line
// of its own, as a plain message (no error window's frame).
TEST(BatchRoad, TemporaryFilesThatCannotBeMadeAreToldOnceWithTheirReason)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString project = ExampleWithCsvOutputs(dir.path());
    ASSERT_FALSE(project.isEmpty());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The same 2048-byte limit as in the test before, again set in the child alone. The project
    // was copied and edited by the test process, which has no such limit.
    process.setChildProcessModifier([] {
        const rlimit limit{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(QY_APP_PATH), {QStringLiteral("-b1"), QStringLiteral("-p") + project});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    // The folder is named in full.
    const QString told = QStringLiteral("The temporary files of the batch output could not be created in ") +
                         QFileInfo(dir.path() + QStringLiteral("/outcsv")).absoluteFilePath() +
                         QStringLiteral(": ");
    // Exactly one: the configuration writes several outputs, and a message for each would repeat
    // the same reason.
    EXPECT_EQ(err.count(told), 1) << err.toStdString();
    const qsizetype at = err.indexOf(told);
    ASSERT_GE(at, 0);
    // From the start of the message up to its line break. The reason must close this line, so
    // nothing may be added after it.
    const QString line = err.mid(at, err.indexOf(QLatin1Char('\n'), at) - at);
    EXPECT_TRUE(line.endsWith(QStringLiteral(": File too large"))) << line.toStdString();
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n')));
    EXPECT_FALSE(err.contains(QStringLiteral("Calling Unit:"))) << err.toStdString();
}

// A named pipe given as the project is refused with its name at once,
// never waited on.
TEST(BatchRoad, AProjectThatIsANamedPipeIsRefusedWithItsName)
{
    QTemporaryDir dir(CommandLineSafeTempTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pipe.qyk"));
    // The path ends in ".qyk" like a real project, so the name gives no ground for refusal and the
    // kind of file has to be looked at.
    TNamedPipe pipe(path);
    ASSERT_TRUE(pipe.Made());
    // Opening a named pipe for reading normally blocks until something opens it for writing, so
    // the program must find out what the path is before it opens it.
    const Outcome o = RunProgram({QStringLiteral("-b0"), QStringLiteral("-p") + path});
    EXPECT_FALSE(pipe.WaitedOn());
    EXPECT_EQ(o.code, 2) << o.err.toStdString();
    // The line break is part of the text counted, so the sentence must end its line and appear
    // exactly once.
    const QString text = "The file \"" + path + "\" is a named pipe, not a regular file: it was not read.\n";
    EXPECT_EQ(o.err.count(text), 1) << o.err.toStdString();
}
