// The current report of the example project (four thirty-year simulations
// run once beforehand): building its document from the project and the
// output objects, and transforming it with the shipped style sheet into
// HTML. Should stay well under 100 ms a report.

#include "BenchSupport.h"
#include "engine/SimulationEngine.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "reports/ReportManager.h"
#include "reports/widgets/ReportForm.h"
#include "reports/widgets/ReportImages.h"
#include "templates/SimulationObject.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qy;

namespace {

struct TExampleReport
{
    QTemporaryDir dir;
    std::unique_ptr<TProgramManager> pm;
    std::unique_ptr<TReportManager> manager;
    bool ready = false;

    TExampleReport()
    {
        TProgramManagerOptions options;
        options.programDirectory = dir.path();
        pm = std::make_unique<TProgramManager>(options);
        if (!pm->LoadFromFile(QStringLiteral(QY_SOURCE_DIR "/examples/champion/Champion.qyk"), false))
            return;
        TQuillabyProject* project = pm->GetCurrentProject();
        project->RebuildActiveSimulationLists();
        const auto& toRun = project->GetSimulationsToRun();
        TSimulationEngine engine;
        engine.SetSimulationList(std::vector<ISimulationSource*>(toRun.begin(), toRun.end()));
        if (!engine.RunSimulations())
            return;
        manager = std::make_unique<TReportManager>(dir.path(), pm.get());
        manager->GetXMLTransformer()->SetXSLFilename(QStringLiteral(QY_SOURCE_DIR "/Reports/Current Report.xslt"));
        ready = true;
    }
};

TExampleReport& Example()
{
    static TExampleReport example;
    return example;
}

void BM_CurrentReportOfTheExampleProject(benchmark::State& state)
{
    TExampleReport& example = Example();
    if (!example.ready) {
        state.SkipWithError("the example project could not be run");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        example.manager->GenerateCurrentReport();
        const QByteArray html = example.manager->GetXMLTransformer()->Transform();
        bytes = html.size();
        benchmark::DoNotOptimize(html.constData());
    }
    state.counters["html_bytes"] = double(bytes);
}
BENCHMARK(BM_CurrentReportOfTheExampleProject)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The user picks another report tab: the report window's manager builds the
// document, transforms it through the tab's sheet, draws its pictures and
// the window lays the HTML out and paints it. The example's eight
// simulations of thirty years should switch in under 50 ms.
void BM_SwitchingTheReportTab(benchmark::State& state)
{
    bench::EnsureWidgetApplication(); // before any widget
    TExampleReport& example = Example();
    if (!example.ready) {
        state.SkipWithError("the example project could not be run");
        return;
    }
    QDir(example.dir.path()).mkpath(QStringLiteral("Cache"));
    TReportImages images(example.dir.filePath(QStringLiteral("Cache")));
    example.manager->SetImages(&images);
    T_ReportForm form;
    form.resize(900, 640);
    form.SetManager(example.manager.get());
    form.UpdateReportTabs({QStringLiteral(QY_SOURCE_DIR "/Reports/Current Report.xslt"),
                           QStringLiteral(QY_SOURCE_DIR "/Reports/Management Report.xslt")});
    example.manager->AddNewReportTemplate(QStringLiteral(QY_SOURCE_DIR "/Reports/Current Report.xslt"));
    example.manager->AddNewReportTemplate(QStringLiteral(QY_SOURCE_DIR "/Reports/Management Report.xslt"));
    form.show();
    QCoreApplication::processEvents();
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        example.manager->ChangeReport(example.manager->GetStyleSheets().size() - 2 + tab);
        // Shown, the form transforms on a worker thread: the switch ends when the report is in.
        while (form.IsBuilding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        benchmark::DoNotOptimize(form.Editor()->document()->documentLayout()->documentSize());
        // The layout and paint the switch leaves to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        form.repaint();
    }
    form.SetManager(nullptr);
    example.manager->SetImages(nullptr);
}
BENCHMARK(BM_SwitchingTheReportTab)->Unit(benchmark::kMillisecond);

} // namespace
