// The Qt host: synchronised calls run in the main thread, progress notices
// are queued, and the main thread can wait for the worker without a deadlock.

#include "EngineTestSupport.h"
#include "engine/QtEngineHost.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <thread>

using namespace qy;
using namespace qy::test;

TEST(QtEngineHost, MainThreadWorkAndQueuedNotices)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QObject context;
    auto host = std::make_shared<TQtEngineHost>(&context);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> percents;
    bool runningOnMain = true;
    int runningCalls = 0;
    host->OnSimulationProgress = [&](int index, int percent) {
        EXPECT_EQ(index, 4);
        percents.push_back(percent);
    };
    host->OnCalculationRunning = [&](bool) {
        ++runningCalls;
        runningOnMain = runningOnMain && std::this_thread::get_id() == mainThread;
    };

    std::atomic<bool> connectedOnMain{false};
    {
        // The simulations outlive the engine that runs them.
        TTestSimulation sim(
            [&](TSimulationInputs& en) {
                connectedOnMain = std::this_thread::get_id() == mainThread;
                SetExampleSoil(en);
                SetConstantClimate(en, 400, 2, 5);
                SetExampleCrop(*en.GetVegetation(0));
                en.StartDate = 36526;
                en.number_of_days_in_simulation = 400;
            },
            4);
        TTestSimulation longRun(
            [&](TSimulationInputs& en) {
                SetExampleSoil(en);
                SetConstantClimate(en, 100000, 2, 5);
                en.StartDate = 36526;
                en.number_of_days_in_simulation = 100000;
            },
            5);
        sim.mainThread = mainThread;
        TVELDRANSimulation e(host);
        e.SetReporter(std::make_shared<TCollectingReporter>());
        e.Start();
        e.UpdateModelRuns({&sim}, false, false);
        // The main thread keeps its event loop turning until the pass is over.
        while (e.CompletedPasses() == 0)
            app.processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(e.WaitUntilIdle(10000));
        app.processEvents();
        EXPECT_TRUE(connectedOnMain.load());
        EXPECT_EQ(sim.callsOffMain.load(), 0); // the worker reads only the input record
        EXPECT_EQ(sim.output.daysWritten.size(), 400u);

        // Destroying the engine while it runs and waits for the main thread
        // does not deadlock: the destructor serves the pending calls.
        e.UpdateModelRuns({&longRun}, false, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    app.processEvents();
    EXPECT_TRUE(runningOnMain);
    EXPECT_GE(runningCalls, 2);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents[10], 100);
}
