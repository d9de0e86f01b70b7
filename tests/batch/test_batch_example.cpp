// Many copies of the example project's simulation on one climate template,
// run by eight workers at once: the shape of run that exposes shared state.

#include "../project/ProjectTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "engine/SimulationInputs.h"
#include "project/QuillabyProject.h"
#include "registry/ParameterRegistry.h"
#include "templates/SimulationObject.h"

#include <QDir>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

class Finished : public IBatchRunObserver
{
public:
    void SimulationFinished(int, int, const QString&, bool, const QString&) override { ++simulations; }
    void SimulationWarnings(const QString&, const QString&) override {}
    void RunFinished(bool ok, const QString&) override { completed = ok; }
    std::atomic<int> simulations{0};
    std::atomic<bool> completed{false};
};

// The project's services with the program's readers of climate files.
class ServicesWithReaders : public FakeProjectServices
{
public:
    explicit ServicesWithReaders(const QString& directory) : FakeProjectServices(directory) {}
    TFileManager* GetFileManager() const override { return &readers.fileManager; }
    TDataDefinitionManager* GetDataDefinitionManager() const override { return &readers.definitions; }

private:
    mutable TTestProject readers;
};

} // namespace

TEST(BatchOfExampleCopies, EightWorkersRunFortyCopiesSharingOneClimateTemplate)
{
    TServicesScope reporting;
    QTemporaryDir program, out;
    ServicesWithReaders services(program.path());
    TQuillabyProject project(&services);
    ASSERT_TRUE(project.LoadFromFile(
        nullptr, QDir::cleanPath(QStringLiteral(QY_EXAMPLE_DATA "/Champion.qyk")), true));
    TSimulationObject* source = project.GetSimulation(0);
    ASSERT_NE(source, nullptr);
    // Ten of the example's thirty years keep the run short under the thread checker.
    source->GetEndYearNode()->SetText(QStringLiteral("1994"));
    source->OnParameterChange(source->GetEndYearNode());
    std::vector<TSimulationObject*> copies = project.GetEdits().DuplicateSelectedSimulations({source}, 39);
    ASSERT_EQ(copies.size(), 39u);
    copies.insert(copies.begin(), source);

    TBatchRunSetup setup;
    setup.configurationName = QStringLiteral("Copies");
    setup.outputFolder = out.path();
    setup.format.SetLayout(kBatchPerSimulation);
    setup.format.SetFileType(kBatchTxt);
    setup.format.SetTimeStep(kBatchYearly);
    setup.project.name = QStringLiteral("Champion");
    for (int code : {1050, 1002, 1004, 1006, 2001, 4002}) {
        TTimeSeriesToolbox* d = FindTimeSeriesToolbox(*services.GetInputModule()->GetTimeSeriesOutputs(), code);
        ASSERT_NE(d, nullptr) << code;
        setup.outputs.append(BatchOutputInfo(*d));
    }
    std::vector<TBatchRunItem> items;
    const TCustomDataTemplate* climate = source->GetStationPointer()->GetDataTemplate();
    ASSERT_NE(climate, nullptr);
    for (TSimulationObject* sim : copies) {
        ASSERT_EQ(sim->GetStationPointer()->GetDataTemplate(), climate);
        sim->GetLinks().EnsureClimateDataPeriod();
        items.push_back(BindBatchRunItem(*sim, BatchSimulationInfo(*sim, false)));
        ASSERT_TRUE(items.back().bound) << items.back().problem.toStdString();
    }
    ASSERT_EQ(items.size(), 40u);
    // One copy of the climate's columns for all of them.
    for (const TBatchRunItem& item : items)
        EXPECT_EQ(item.inputs->Climate, items.front().inputs->Climate);

    Finished observer;
    TBatchRun run(setup, std::move(items), {}, &observer, false, 8);
    ASSERT_TRUE(run.Start());
    run.Join();
    ASSERT_TRUE(run.Succeeded()) << run.GetFailures().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.GetWorkerCount(), 8);
    EXPECT_EQ(observer.simulations.load(), 40);
    EXPECT_TRUE(observer.completed.load());

    // The copies are one simulation: every file holds the same ten yearly rows.
    QByteArray first;
    for (const TBatchSimulationInfo& s : run.GetSetup().simulations) {
        // The rows, without the header lines that name the simulation and the time.
        QByteArray rows;
        int count = 0;
        for (const QByteArray& line : ReadAll(run.GetSetup().SimulationFilePath(s)).split('\n'))
            if (!line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.at(0)))) {
                rows += line + '\n';
                ++count;
            }
        EXPECT_EQ(count, 10) << s.descriptiveName.toStdString();
        if (first.isEmpty())
            first = rows;
        EXPECT_EQ(rows, first) << s.descriptiveName.toStdString();
    }
    EXPECT_TRUE(first.startsWith("1985,")) << first.left(40).toStdString();
}
