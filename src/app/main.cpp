// The program's entry. With "-b<index> -p<project>" it runs a batch
// configuration of the project with no window and ends with exit code 1
// when the run completed, 2 when it could not run or failed. Without "-b"
// it hands over to the windowed program beside it, which opens the main
// window: this program links no window library, so that a batch starts fast.

#include "app/CommandLine.h"
#include "app/ProgramAssembly.h"
#include "batch/BatchProcessManager.h"
#include "app/ApplicationObject.h"
#include "core/ErrorReport.h"
#include "core/Notifier.h"
#include "core/ProgramLocations.h"
#include "project/ProgramManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#else
#include <QProcess>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A batch allocates and frees megabytes at a time (a climate record, its
// columns, each simulation's copies), and every first touch of a fresh page
// traps into the system, which costs tens of microseconds on virtual
// machines. Large blocks therefore come from the heap rather than mappings of
// their own, and freed memory stays in the heap for the next block.
void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// Why the batch road cannot start, or empty when it can. A switch given
// alone with its value in the next item (a blank after it) is named.
QString BatchLineProblem(const qy::TCommandLine& line, const QStringList& arguments)
{
    const bool lonelyB = arguments.contains(QStringLiteral("-b"));
    const bool lonelyP = arguments.contains(QStringLiteral("-p"));
    if (line.BatchIndex < 0) {
        if (lonelyB)
            return QStringLiteral("The batch-configuration index must follow \"-b\" with no blank, "
                                  "as in -b0.");
        return QStringLiteral("The batch-configuration index is missing or not a number: write it right "
                              "after \"-b\", as in -b0.");
    }
    if (line.ProjectPath.isEmpty()) {
        if (lonelyP)
            return QStringLiteral("The project file must follow \"-p\" with no blank, as in -pChampion.qyk.");
        return QStringLiteral("No project file was given: write its path right after \"-p\", as in "
                              "-pChampion.qyk.");
    }
    return {};
}

// The headless notifier, which also keeps what it wrote: the batch's closing
// reason is not written a second time when a message has given it.
class TToldNotifier : public qy::TStdErrNotifier
{
public:
    void ShowMessage(qy::TMessageKind kind, const QString& text) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_told << text;
        }
        qy::TStdErrNotifier::ShowMessage(kind, text);
    }
    bool Told(const QString& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_told.contains(text);
    }

private:
    std::mutex m_lock;
    QStringList m_told; // guarded by m_lock
};

// The file of this program, resolved from the executable itself (on Linux
// the link the system keeps to it), never from the current directory or the
// environment. Elsewhere an application object is made for the look-up and
// dropped again.
QFileInfo ProgramFile(int argc, char** argv)
{
#if defined(Q_OS_LINUX)
    const QFileInfo file(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    if (file.isFile())
        return file;
#endif
    QCoreApplication application(argc, argv);
    return QFileInfo(QCoreApplication::applicationFilePath());
}

// Under the sanitizers the batch road takes its program apart before it ends.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QY_TEAR_DOWN_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QY_TEAR_DOWN_AT_EXIT 1
#endif
#endif

// Called once the batch has ended: its workers have joined, its files are
// written and closed or given up (a run in which nothing ran, or that failed
// before it started, gives up the summary it opened), and the command line
// writes no settings. What is left is memory (the opened project, the batch
// manager's own copy of it and its run), so the process ends here with its
// output flushed, rather than taking the program manager and the project's
// thousands of blocks apart one by one. Under the sanitizers it returns and
// the teardown runs in full, so that the leak checker sees every object go
// and the thread checker sees the threads end.
void EndBatchProcess(int code)
{
#ifndef QY_TEAR_DOWN_AT_EXIT
    std::fflush(nullptr);
    std::_Exit(code);
#else
    (void)code;
#endif
}

int RunBatch(const qy::TCommandLine& line, const QStringList& arguments, const QFileInfo& programFile)
{
    auto notifier = std::make_shared<TToldNotifier>();
    qy::SetNotifier(notifier);
    qy::TConsoleBatchObserver observer;
    qy::TProgramAssembly assembly;
    assembly.road = qy::TProgramRoad::CommandLineBatch;
    // The program's data wherever it is installed; the user's settings are
    // read, and a batch writes none of them.
    assembly.programDirectory = qy::FindProgramDataDirectory(programFile.absolutePath());
    assembly.programFileName = programFile.fileName();
    const qy::TUserLocations user = qy::DesktopUserLocations();
    assembly.settingsDirectory = user.configDirectory;
    assembly.userDataDirectory = user.dataDirectory;
    assembly.tempDirectory = user.tempDirectory;
    assembly.batchObserver = &observer;
    qy::InstallCommandLineAssembly(assembly);

    bool completed = false;
    QString reason = BatchLineProblem(line, arguments);
    if (!reason.isEmpty()) {
        qy::WriteErrorLine(reason);
        qy::WriteErrorLine(qy::BatchUsage());
        return 2;
    }
    qy::TProgramManager* program = qy::GetProgramManager();
    completed = program->RunConsoleBatch(line.ProjectPath, line.BatchIndex);
    if (!completed) {
        auto* manager = dynamic_cast<qy::TBatchProcessManager*>(program->GetBatchProcessManager());
        reason = manager && !manager->GetLastError().isEmpty() ? manager->GetLastError()
                                                               : QStringLiteral("The batch run failed.");
        // The run's messages on standard output end mid-line: close the line.
        std::fputs("\n", stdout);
        std::fflush(stdout);
        // A failure the run has told already is not told twice.
        if (reason != observer.GetFailureShown() && !notifier->Told(reason))
            qy::WriteErrorLine(reason);
    }
    program->RemoveNormalProject();
    const int code = completed ? 1 : 2;
    EndBatchProcess(code);
    qy::DestroyApplicationObject();
    qy::SetNotifier(nullptr);
    return code;
}

// Hands the command line over to the windowed program beside this one;
// returns only when it cannot be started.
int HandOverToWindows(int argc, char** argv)
{
    if (!qy::DisplayAvailable()) {
        qy::WriteErrorLine(qy::NoDisplayText());
        return 2;
    }
    const QString program = QDir(ProgramFile(argc, argv).absolutePath()).filePath(qy::WindowProgramName());
    const QByteArray path = QFile::encodeName(program);
#ifdef Q_OS_UNIX
    std::vector<char*> items(argv, argv + argc);
    items.push_back(nullptr);
    ::execv(path.constData(), items.data());
    qy::WriteErrorLine(QStringLiteral("quillaby: the windowed program \"%1\" could not be started: %2")
                           .arg(program, QString::fromLocal8Bit(std::strerror(errno))));
    return 2;
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int code = QProcess::execute(program, arguments);
    if (code < 0)
        qy::WriteErrorLine(QStringLiteral("quillaby: the windowed program \"%1\" could not be started.").arg(program));
    return code < 0 ? 2 : code;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qy::TCommandLine line = qy::ParseCommandLine(qy::JoinArguments(arguments));
    if (!line.Batch)
        return HandOverToWindows(argc, argv);

    // The batch road never builds a window, nor Qt's application object: it
    // runs no event loop, and the object would only cost its start (the
    // user's C locale, an event dispatcher) and its memory. The files are
    // written in no locale's format but their own, and Qt's own conversions
    // take UTF-8 for the system's text with or without it.
    qy::IgnoreFileSizeLimitSignal();
    KeepFreedMemoryForReuse();
    const QFileInfo programFile = ProgramFile(argc, argv);
    qy::SetProgramIdentity();
    qy::SetErrorReporter(std::make_shared<qy::TStdErrReporter>());
    const int code = RunBatch(line, arguments, programFile);
    qy::SetErrorReporter(nullptr);
    return code;
}
