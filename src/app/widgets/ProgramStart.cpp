/*
 * Takes the program from its command line to a shown main window. The notice comes first, then the
 * root folder is settled, and the results are gathered in the options from which the main form is
 * built. The caller owns the window and must expect null, which means the notice was not answered
 * with Yes.
 */
#include "app/widgets/ProgramStart.h"

#include "app/MainWindowRules.h"
#include "app/widgets/MainForm.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace qy {

namespace {
const QString kTitle = QStringLiteral("Quillaby2010");
}

// The running executable's own name is added only if it is not yet listed: "quillaby" gives four
// names, "mytool" gives five with "mytool" third.
QStringList ProgramFileNames(const QString& executableName)
{
    QStringList names{QStringLiteral("quillaby"), QStringLiteral("quillaby-window")};
    if (!executableName.isEmpty() && !names.contains(executableName))
        names << executableName;
    names << QStringLiteral("Quillaby.exe") << QStringLiteral("Quillaby2010.exe");
    return names;
}

std::unique_ptr<T_MainForm> StartProgramWindow(const TCommandLine& line, const TProgramStart& start)
{
    // SkipNotice is tested first, so no box appears when it is set. No is the default button, so a
    // hasty Enter does not start the program.
    if (!line.SkipNotice && QMessageBox::warning(nullptr, kTitle, StartupNoticeText(),
                                                 QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::No) != QMessageBox::Yes)
        return nullptr;

    // A project named relative to where the program started keeps its place.
    const QString project = line.OpenPath.isEmpty()
                                ? QString()
                                : QDir(start.startDirectory).absoluteFilePath(line.OpenPath);
    const QString folder =
        DetermineRootDirectory(start.startDirectory, start.installationDirectory, start.programFileNames,
                               [](const QString& question) {
                                   // Any answer other than Yes counts as a no.
                                   return QMessageBox::question(nullptr, kTitle, question,
                                                                QMessageBox::Yes | QMessageBox::No) ==
                                          QMessageBox::Yes;
                               });

    TMainFormOptions options;
    // The program's data is beside the chosen program or under its prefix's share folder.
    options.rootDirectory = FindProgramDataDirectory(folder);
    // Settings, user data and temporary files go to the user's own folders, apart from the
    // program's data.
    options.settingsDirectory = start.user.configDirectory;
    options.userDataDirectory = start.user.dataDirectory;
    options.tempDirectory = start.user.tempDirectory;
    options.settings = start.settings;
    options.projectToOpen = project;
    options.prompt = start.prompt;
    options.templatePrompt = start.templatePrompt;
    auto window = std::make_unique<T_MainForm>(options);
    window->show();
    return window;
}

} // namespace qy
