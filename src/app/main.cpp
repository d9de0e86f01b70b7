// The program's entry. With "-b<index> -p<project>" it runs a batch
// configuration of the project with no window and ends with exit code 1
// when the run completed, 2 when it could not run or failed. Without "-b"
// it opens the main window (after the start-up notice unless "-m" is given),
// with the project named on the command line, if any.

#include "app/CommandLine.h"
#include "app/MainWindowRules.h"
#include "app/widgets/MainForm.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "batch/BatchProcessManager.h"
#include "core/ApplicationObject.h"
#include "core/ErrorReport.h"
#include "core/widgets/WidgetServices.h"
#include "project/ProgramManager.h"
#include "reports/ReportManager.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Quillaby2010");

// Writes the text on standard error, ending it with its own line break.
void WriteError(const QString& text)
{
    QString line = text;
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

const QString kUsage = QStringLiteral("usage: quillaby -b<batch configuration index> -p<project file>   "
                                      "(no blank after \"-b\" or \"-p\")");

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

int RunBatch(const qy::TCommandLine& line, const QStringList& arguments)
{
    qy::TConsoleBatchObserver observer;
    qy::TProgramManagerOptions options;
    options.programDirectory = QCoreApplication::applicationDirPath();
    qy::InstallBatchSubsystem(options, &observer);
    const QString folder = options.programDirectory;
    options.reportManager = [folder] {
        return qy::SmartPointer<qy::IReportManager>(new qy::TReportManager(folder));
    };
    qy::SetApplicationObjectFactory([options] { return std::make_unique<qy::TProgramManager>(options); });

    bool completed = false;
    QString reason = BatchLineProblem(line, arguments);
    if (!reason.isEmpty()) {
        WriteError(reason);
        WriteError(kUsage);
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
        WriteError(reason);
    }
    program->RemoveNormalProject();
    qy::DestroyApplicationObject();
    return completed ? 1 : 2;
}

// Whether a window can be shown: a platform was chosen, or a display is there.
bool DisplayAvailable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int RunWindowed(int argc, char** argv, const qy::TCommandLine& line)
{
    if (!DisplayAvailable()) {
        WriteError(QStringLiteral("quillaby: there is no display to open the window on (DISPLAY is not set).\n") +
                   QStringLiteral("To run a batch configuration without a window: ") + kUsage.mid(7));
        return 2;
    }
    QApplication application(argc, argv);
    try {
        QApplication::setApplicationName(kTitle);
        qy::InstallWidgetServices();
        // The questions of projects and templates are asked in windows.
        qy::SetProjectPrompt(std::make_shared<qy::TWidgetProjectPrompt>());
        qy::SetTemplatePrompt(std::make_shared<qy::TWidgetTemplatePrompt>());
        if (!line.SkipNotice &&
            QMessageBox::warning(nullptr, kTitle, qy::StartupNoticeText(), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return 0;

        // A project named relative to where the program started keeps its place.
        const QString project =
            line.OpenPath.isEmpty() ? QString() : QFileInfo(line.OpenPath).absoluteFilePath();
        QString start = QDir::currentPath();
        const QString installation = QCoreApplication::applicationDirPath();
        const QString question = qy::InstallationDirectoryQuestion(start, installation);
        if (!question.isEmpty() &&
            QMessageBox::question(nullptr, kTitle, question, QMessageBox::Yes | QMessageBox::No) ==
                QMessageBox::Yes) {
            // Before the program manager is built: its settings and folders follow.
            if (QDir::setCurrent(installation))
                start = QDir::currentPath();
        }
        const QStringList programFiles{QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                       QStringLiteral("Quillaby.exe"), QStringLiteral("Quillaby2010.exe")};
        if (!qy::StartupCheckPasses(start, programFiles)) {
            QMessageBox::critical(nullptr, kTitle, qy::StartupCheckFailedText());
            return 0;
        }

        qy::TMainFormOptions options;
        options.rootDirectory = start;
        options.projectToOpen = project;
        qy::T_MainForm window(options);
        window.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, kTitle, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, kTitle, QString());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qy::TCommandLine line = qy::ParseCommandLine(qy::JoinArguments(arguments));
    if (!line.Batch)
        return RunWindowed(argc, argv, line);

    // The batch road never builds a window or the window's application object.
    QCoreApplication application(argc, argv);
    qy::SetErrorReporter(std::make_shared<qy::TStdErrReporter>());
    const int code = RunBatch(line, arguments);
    qy::SetErrorReporter(nullptr);
    return code;
}
