#pragma once
// The windowed program's start: the start-up notice (unless "-m"), the
// folder the program starts from, and the main window over the user's own
// folders. The program's entry and the tests both start through it.

#include "app/CommandLine.h"
#include "core/ProgramLocations.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace qy {

class IProjectPrompt;
class ITemplatePrompt;
class T_MainForm;

struct TProgramStart
{
    // The current directory when the program started.
    QString startDirectory;
    // The folder of the running executable.
    QString installationDirectory;
    // The names a folder holding the program has one of.
    QStringList programFileNames;
    // The user's folders of settings, work and temporary files.
    TUserLocations user;
    // The per-user settings; null: the application's own.
    QSettings* settings = nullptr;
    // What the program, its projects and their templates ask the user
    // through; each null: the headless prompt.
    std::shared_ptr<IProjectPrompt> prompt;
    std::shared_ptr<ITemplatePrompt> templatePrompt;
};

// The program's file names for an executable named `executableName`.
QStringList ProgramFileNames(const QString& executableName);

// Shows the notice (No: null, nothing made), settles the root directory and
// opens the main window, shown, with the project named on the command line
// (a relative name taken from the start directory).
std::unique_ptr<T_MainForm> StartProgramWindow(const TCommandLine& line, const TProgramStart& start);

} // namespace qy
