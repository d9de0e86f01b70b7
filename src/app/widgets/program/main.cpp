// The windowed program: the main window (after the start-up notice unless
// "-m" is given), with the project named on the command line, if any. The
// command "quillaby" hands over to it when no "-b" is given, so that the
// batch road never loads the window libraries.

#include "app/CommandLine.h"
#include "app/widgets/MainForm.h"
#include "app/widgets/ProgramApplication.h"
#include "app/widgets/ProgramStart.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/ProgramLocations.h"
#include "core/widgets/WidgetServices.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <exception>
#include <memory>

namespace {

int RunWindowed(int argc, char** argv, const qy::TCommandLine& line)
{
    if (!qy::DisplayAvailable()) {
        qy::WriteErrorLine(qy::NoDisplayText());
        return 2;
    }
    qy::TProgramApplication application(argc, argv);
    qy::SetProgramIdentity();
    const QString title = QApplication::applicationName();
    try {
        QApplication::setDesktopFileName(QStringLiteral("quillaby"));
        qy::InstallWidgetServices();

        qy::TProgramStart start;
        start.startDirectory = QDir::currentPath();
        start.installationDirectory = QCoreApplication::applicationDirPath();
        start.programFileNames =
            qy::ProgramFileNames(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        start.user = qy::DesktopUserLocations();
        // The questions of the program, its projects and templates are asked in windows.
        start.prompt = std::make_shared<qy::TWidgetProjectPrompt>();
        start.templatePrompt = std::make_shared<qy::TWidgetTemplatePrompt>();
        const std::unique_ptr<qy::T_MainForm> window = qy::StartProgramWindow(line, start);
        if (!window)
            return 0;
        QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, title, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, title, QString());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qy::IgnoreFileSizeLimitSignal();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return RunWindowed(argc, argv, qy::ParseCommandLine(qy::JoinArguments(arguments)));
}
