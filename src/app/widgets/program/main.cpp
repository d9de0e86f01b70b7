// The windowed program: the main window (after the start-up notice unless
// "-m" is given), with the project named on the command line, if any. The
// command "quillaby" hands over to it when no "-b" is given, so that the
// batch road never loads the window libraries.

#include "app/CommandLine.h"
#include "app/MainWindowRules.h"
#include "app/widgets/MainForm.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/UserSettings.h"
#include "core/widgets/WidgetServices.h"
#include "templates/widgets/CurveEditorForm.h"
#include "templates/widgets/TemplatePromptWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <exception>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Quillaby2010");

int RunWindowed(int argc, char** argv, const qy::TCommandLine& line)
{
    if (!qy::DisplayAvailable()) {
        qy::WriteErrorLine(qy::NoDisplayText());
        return 2;
    }
    QApplication application(argc, argv);
    try {
        QApplication::setApplicationName(kTitle);
        qy::InstallWidgetServices();
        // The questions of projects and templates are asked in windows.
        qy::SetProjectPrompt(std::make_shared<qy::TWidgetProjectPrompt>());
        qy::SetTemplatePrompt(std::make_shared<qy::TWidgetTemplatePrompt>());
        // A double-click on a day table opens its editor.
        qy::InstallCurveEditors();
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
        if (!question.isEmpty()) {
            // Asked once: the answer is kept and followed on later starts.
            const std::unique_ptr<QSettings> user =
                qy::OpenUserSettings(QStringLiteral("SOFTWARE\\Tarnwick Authority\\Quillaby"));
            const QString answerKey = QStringLiteral("Startup/StartFromInstallationDirectory");
            bool fromInstallation = false;
            if (user && user->contains(answerKey)) {
                fromInstallation = user->value(answerKey).toBool();
            } else {
                fromInstallation = QMessageBox::question(nullptr, kTitle, question,
                                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
                if (user)
                    user->setValue(answerKey, fromInstallation);
            }
            // Before the program manager is built: its settings and folders follow.
            if (fromInstallation && QDir::setCurrent(installation))
                start = QDir::currentPath();
        }
        const QStringList programFiles{QStringLiteral("quillaby"),
                                       QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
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
    qy::IgnoreFileSizeLimitSignal();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return RunWindowed(argc, argv, qy::ParseCommandLine(qy::JoinArguments(arguments)));
}
