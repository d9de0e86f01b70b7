// The window's services of the program's assembly: the reports, the analysis
// pages and the sensitivity analyses, which the command-line batch never
// uses. They live apart from ProgramAssembly.cpp so that the command-line
// program, which links that file alone, links none of them (nor the XSLT
// libraries the reports bring).

#include "ProgramAssembly.h"

#include "app/ApplicationObject.h"
#include "reports/ReportManager.h"
#include "sensitivity/SensitivityManager.h"

namespace qy {

TProgramManagerOptions AssembleProgramOptions(const TProgramAssembly& assembly)
{
    if (assembly.road == TProgramRoad::CommandLineBatch)
        return AssembleCommandLineOptions(assembly);
    TProgramManagerOptions options = AssembleSharedProgramOptions(assembly);

    // The managers keep their settings in the program directory: they are
    // given it now, before a caller's configuration may change the options.
    const QString folder = assembly.programDirectory;
    const QString settings = assembly.settingsDirectory;
    const bool writable = !options.readOnlySettings;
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
