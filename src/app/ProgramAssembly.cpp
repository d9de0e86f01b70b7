#include "ProgramAssembly.h"

#include "batch/BatchProcessManager.h"
#include "app/ApplicationObject.h"
#include "reports/ReportManager.h"
#include "sensitivity/SensitivityManager.h"

namespace qy {

TProgramManagerOptions AssembleProgramOptions(const TProgramAssembly& assembly)
{
    TProgramManagerOptions options;
    options.mainWindow = assembly.mainWindow;
    options.programDirectory = assembly.programDirectory;
    options.settingsDirectory = assembly.settingsDirectory;
    options.userDataDirectory = assembly.userDataDirectory;
    options.tempDirectory = assembly.tempDirectory;
    options.readOnlySettings = assembly.road == TProgramRoad::CommandLineBatch;
    options.settings = assembly.settings;
    options.engineHost = assembly.engineHost;
    options.engineThreads = assembly.road == TProgramRoad::Windowed;
    options.prompt = assembly.prompt;
    options.templatePrompt = assembly.templatePrompt;
    options.curveEditor = assembly.curveEditor;
    options.errorReporter = assembly.errorReporter;
    options.notifier = assembly.notifier;

    // The managers keep their settings in the program directory: they are
    // given it now, before a caller's configuration may change the options.
    const QString folder = assembly.programDirectory;
    const QString settings = assembly.settingsDirectory;
    const bool writable = !options.readOnlySettings;
    InstallBatchSubsystem(options, assembly.batchObserver);
    if (assembly.road == TProgramRoad::Windowed) {
        // Reports are shown in the window only: the command line writes the
        // batch's files and never reads the style-sheet list.
        options.reportManager = [folder, settings, writable](TProgramManager& program) {
            auto manager = std::make_unique<TReportManager>(folder, &program);
            if (!settings.isEmpty() || !writable)
                manager->SetSettingsFolder(settings, writable);
            return std::unique_ptr<IReportManager>(std::move(manager));
        };
        options.analysisManager = [folder, settings = assembly.settings,
                                   views = assembly.analysisViews](TProgramManager& program) {
            auto manager = std::make_unique<TAnalysisManager>(QStringLiteral("AnalysisManager"), folder, settings,
                                                              views, ProjectSeriesSource(program));
            manager->SetProgram(&program);
            return std::unique_ptr<IAnalysisManager>(std::move(manager));
        };
        InstallSensitivitySubsystem(options, assembly.engineHost);
        options.exportManager = assembly.exportManager;
        options.creators.sensitivitySetupDialog = assembly.sensitivitySetupDialog;
    }
    if (assembly.configure)
        assembly.configure(options);
    return options;
}

std::unique_ptr<TProgramManager> BuildProgram(const TProgramAssembly& assembly)
{
    return std::make_unique<TProgramManager>(AssembleProgramOptions(assembly));
}

void InstallProgramAssembly(const TProgramAssembly& assembly)
{
    SetApplicationObjectFactory([options = AssembleProgramOptions(assembly)] {
        return std::make_unique<TProgramApplicationObject>(std::make_unique<TProgramManager>(options));
    });
}

} // namespace qy
