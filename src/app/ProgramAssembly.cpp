/*
 * Turns a TProgramAssembly into the program manager's options for the roads that need no window
 * services. The shared step copies the fields and derives two switches from the road; the
 * command-line step forces the batch road, then lets the caller's configure change the result. The
 * install step hands those finished options to the application object's factory.
 */
#include "ProgramAssembly.h"

#include "batch/BatchProcessManager.h"
#include "app/ApplicationObject.h"

namespace qy {

TProgramManagerOptions AssembleSharedProgramOptions(const TProgramAssembly& assembly)
{
    TProgramManagerOptions options;
    options.mainWindow = assembly.mainWindow;
    options.programDirectory = assembly.programDirectory;
    options.settingsDirectory = assembly.settingsDirectory;
    options.userDataDirectory = assembly.userDataDirectory;
    options.tempDirectory = assembly.tempDirectory;
    options.programFileName = assembly.programFileName;
    options.readOnlySettings = assembly.road == TProgramRoad::CommandLineBatch;
    options.settings = assembly.settings;
    options.engineHost = assembly.engineHost;
    options.engineThreads = assembly.road == TProgramRoad::Windowed;
    options.prompt = assembly.prompt;
    options.templatePrompt = assembly.templatePrompt;
    options.curveEditor = assembly.curveEditor;
    options.errorReporter = assembly.errorReporter;
    options.notifier = assembly.notifier;
    InstallBatchSubsystem(options, assembly.batchObserver);
    return options;
}

TProgramManagerOptions AssembleCommandLineOptions(const TProgramAssembly& assembly)
{
    TProgramAssembly batch = assembly;
    // Set on the copy before the shared step, which reads the road: settings become read-only and
    // the engines get no threads.
    batch.road = TProgramRoad::CommandLineBatch;
    TProgramManagerOptions options = AssembleSharedProgramOptions(batch);
    if (batch.configure)
        batch.configure(options);
    return options;
}

void InstallCommandLineAssembly(const TProgramAssembly& assembly)
{
    // The options are built now and captured by value, so `assembly` itself may go, but what its
    // raw pointers name must live on.
    SetApplicationObjectFactory([options = AssembleCommandLineOptions(assembly)] {
        return std::make_unique<TProgramApplicationObject>(std::make_unique<TProgramManager>(options));
    });
}

} // namespace qy
