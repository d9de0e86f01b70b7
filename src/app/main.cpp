// The program's entry. With "-b<index> -p<project>" it runs a batch
// configuration of the project with no window and ends with exit code 1
// when the run completed, 2 when it could not run or failed. The windowed
// road is not part of this program yet: without "-b" a usage line is shown.

#include "app/CommandLine.h"
#include "batch/BatchProcessManager.h"
#include "core/ApplicationObject.h"
#include "core/ErrorReport.h"
#include "project/ProgramManager.h"
#include "reports/ReportManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

void WriteError(const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

int RunBatch(const qy::TCommandLine& line)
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

    qy::TProgramManager* program = qy::GetProgramManager();
    bool completed = false;
    QString reason;
    if (line.BatchIndex < 0) {
        reason = QStringLiteral("The batch-process index is missing or not a number.");
    } else if (line.ProjectPath.isEmpty()) {
        reason = QStringLiteral("No project file was given (-p<project file>).");
    } else {
        completed = program->RunConsoleBatch(line.ProjectPath, line.BatchIndex);
        if (!completed) {
            auto* manager = dynamic_cast<qy::TBatchProcessManager*>(program->GetBatchProcessManager());
            reason = manager && !manager->GetLastError().isEmpty() ? manager->GetLastError()
                                                                   : QStringLiteral("The batch run failed.");
        }
    }
    if (!completed)
        WriteError(QStringLiteral("\n") + reason);
    qy::DestroyApplicationObject();
    return completed ? 1 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const qy::TCommandLine line = qy::ParseCommandLine(qy::JoinArguments(arguments));
    if (!line.Batch) {
        WriteError(QStringLiteral("usage: quillaby -b<batch configuration index> -p<project file>"));
        return 0;
    }
    qy::SetErrorReporter(std::make_shared<qy::TStdErrReporter>());
    const int code = RunBatch(line);
    qy::SetErrorReporter(nullptr);
    return code;
}
