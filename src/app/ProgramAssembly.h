#pragma once
// The program's assembly: the program manager's options with the services of
// every later subsystem (batch runs, reports, sensitivity analyses, the
// analysis pages), built in one place for the windowed program, the
// command-line batch and the tests. What differs between them is said in
// TProgramAssembly; everything else is the same on every road.
//
// The options carry the creators of the batch configurations and, on the
// windowed road, of the sensitivity analyses, which the program's projects
// make their entries with. Headless: it opens no window.
// The command-line program links only the shared part and the batch road's
// (ProgramAssembly.cpp); the window's services are in WindowedAssembly.cpp.

#include "analyses/AnalysisManager.h"
#include "project/ProgramManager.h"

#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace qy {

class IBatchRunObserver;
class IEngineHost;
class IMainWindow;

// Which program is being assembled.
enum class TProgramRoad
{
    // The main window's program: its engines run on threads of their own, and
    // its output pages include the sensitivity analyses and the analyses.
    Windowed,
    // The command-line batch ("-b"): its batch workers run every simulation,
    // so the program's own engines get no thread, and the window's output
    // pages (sensitivity analyses with their thread, analyses) are left out.
    CommandLineBatch,
};

struct TProgramAssembly
{
    TProgramRoad road = TProgramRoad::Windowed;
    // The program directory (the settings file, the style sheets, the code
    // folder); empty: the current directory when the program manager is built.
    QString programDirectory;
    // The user's folders of the settings file, work files and temporary
    // files; each empty: the program directory (tests). The command-line
    // batch reads the settings and writes none.
    QString settingsDirectory;
    QString userDataDirectory;
    QString tempDirectory;
    // The program file's name in the program directory; empty: the running
    // program's own (which needs the application object).
    QString programFileName;
    // The main window's port; null: no window (the recent-files list is left out).
    IMainWindow* mainWindow = nullptr;
    // The host of the engine threads, shared with the sensitivity engine;
    // null: synchronised calls run in the calling thread.
    std::shared_ptr<IEngineHost> engineHost;
    // The per-user settings; null: the application's settings under its key.
    QSettings* settings = nullptr;
    // Told about each simulation of a batch run and its end (from the batch
    // workers); null: nobody is told. Must outlive the program manager.
    IBatchRunObserver* batchObserver = nullptr;
    // The export manager of the windowed road, whose actions live in the main
    // window; empty: none. The command-line batch has none.
    TServiceFactory<IExportManagerBase> exportManager;
    // The views of the analysis page (the windowed program's); empty: the
    // analyses draw nothing.
    TAnalysisViewFactory analysisViews;
    // The prompt through which the program and its projects ask the user;
    // null: the headless one.
    std::shared_ptr<IProjectPrompt> prompt;
    // The prompt through which the projects' templates ask; null: the
    // headless one.
    std::shared_ptr<ITemplatePrompt> templatePrompt;
    // Where the program's and its projects' own failures and messages go;
    // null: the process-wide reporter and notifier, which the nodes below a
    // project always report through.
    std::shared_ptr<IErrorReporter> errorReporter;
    std::shared_ptr<INotifier> notifier;
    // The editor of a template's day table (the windowed program's); empty:
    // a double-click on a table opens nothing.
    TCurveEditorOpener curveEditor;
    // The set-up dialog of a new sensitivity analysis (the windowed
    // program's); empty: a new analysis is not offered.
    TSensitivitySetupDialogCreator sensitivitySetupDialog;
    // Called last, with the filled options: a caller's own services or
    // replacements (a test's fakes) stand over the assembled ones.
    std::function<void(TProgramManagerOptions&)> configure;
};

// The program manager's options for `assembly`, on either road. With the
// window's services (WindowedAssembly.cpp, library quillaby_app).
TProgramManagerOptions AssembleProgramOptions(const TProgramAssembly& assembly);

// The program `assembly` describes: its program manager with every service
// of the road, owned by the caller. Programs built so share nothing, so
// several may live in one process (tests).
std::unique_ptr<TProgramManager> BuildProgram(const TProgramAssembly& assembly);

// Makes the process's application object the program of `assembly`; the
// first use of the program manager (GetProgramManager) builds it.
void InstallProgramAssembly(const TProgramAssembly& assembly);

// The command-line batch's options, whatever road `assembly` names: the same
// as AssembleProgramOptions gives that road, from the library
// quillaby_app_base, which links none of the window's services, so that the
// command-line program loads none of their libraries.
TProgramManagerOptions AssembleCommandLineOptions(const TProgramAssembly& assembly);
void InstallCommandLineAssembly(const TProgramAssembly& assembly);

// What every road shares (the directories, the prompts, the batch
// subsystem), without the window's services and the caller's configuration.
TProgramManagerOptions AssembleSharedProgramOptions(const TProgramAssembly& assembly);

} // namespace qy
