// The Qt host: synchronised calls run in the main thread, progress notices
// are queued, and the main thread can wait for the worker without a deadlock.

#include "EngineTestSupport.h"
#include "engine/QtEngineHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
        TSimulationEngine engine(host);
        engine.SetReporter(std::make_shared<TCollectingReporter>());
        engine.Start();
        engine.UpdateModelRuns({&sim}, false, false);
        // The main thread keeps its event loop turning until the pass is over.
        while (engine.CompletedPasses() == 0)
            app.processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(engine.WaitUntilIdle(10000));
        app.processEvents();
        EXPECT_TRUE(connectedOnMain.load());
        EXPECT_EQ(sim.callsOffMain.load(), 0); // the worker reads only the input record
        EXPECT_EQ(sim.output.daysWritten.size(), 400u);

        // Destroying the engine while it runs and waits for the main thread
        // does not deadlock: the destructor serves the pending calls.
        engine.UpdateModelRuns({&longRun}, false, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    app.processEvents();
    EXPECT_TRUE(runningOnMain);
    EXPECT_GE(runningCalls, 2);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents[10], 100);
}

namespace {

// Ends the test program when the main thread is stuck: a deadlock fails the
// test instead of hanging it.
class TWatchdog
{
public:
    explicit TWatchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "deadlock: the main thread did not come back\n");
                  std::_Exit(1);
              }
          })
    {
    }
    ~TWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

std::function<void(TSimulationInputs&)> ShortRun(int days)
{
    return [days](TSimulationInputs& en) {
        SetExampleSoil(en);
        SetConstantClimate(en, days, 2, 5);
        SetExampleCrop(*en.GetVegetation(0));
        en.StartDate = 36526;
        en.number_of_days_in_simulation = days;
    };
}

} // namespace

// A re-run asked for while the main thread serves the worker's finished
// callback (the worker waits for that call) is taken as the next pass; the
// same from a nested event loop inside the callback, as a modal message has.
TEST(QtEngineHost, ReRunFromInsideTheMainThreadCallbackFinishes)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QObject context;

    struct Case
    {
        const char* name;
        bool nestedLoop;
    };
    for (const Case& c : {Case{"in the callback", false}, Case{"in a nested event loop", true}}) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<TQtEngineHost>(&context);
        TTestSimulation first(ShortRun(30), 1), again(ShortRun(7), 2);
        const std::thread::id mainThread = std::this_thread::get_id();
        first.mainThread = again.mainThread = mainThread;
        TSimulationEngine engine(host);
        engine.SetReporter(std::make_shared<TCollectingReporter>());
        int finished = 0;
        bool callbackOnMain = true;
        engine.Run().FinishedCallback = [&] {
            callbackOnMain = callbackOnMain && std::this_thread::get_id() == mainThread;
            if (++finished != 1)
                return;
            if (!c.nestedLoop) {
                engine.UpdateModelRuns({&again}, false, false);
                return;
            }
            QEventLoop loop;
            QTimer::singleShot(0, &context, [&] {
                engine.UpdateModelRuns({&again}, false, false);
                loop.quit();
            });
            loop.exec();
        };
        engine.Start();
        {
            TWatchdog watchdog(std::chrono::seconds(60));
            engine.UpdateModelRuns({&first}, false, false);
            // Idle only once the request made in the callback has been served.
            while (!engine.IsIdle())
                app.processEvents(QEventLoop::AllEvents, 5);
            ASSERT_TRUE(engine.WaitUntilIdle(10000));
        }
        EXPECT_EQ(engine.CompletedPasses(), 2u);
        EXPECT_TRUE(callbackOnMain);
        EXPECT_EQ(again.output.daysWritten.size(), 7u);
        EXPECT_EQ(again.connectCount.load(), 1);
        EXPECT_EQ(first.callsOffMain.load() + again.callsOffMain.load(), 0);
    }
}

// The main thread sees the worker's notices and calls in the order the worker
// made them, also when it drains the queue itself (as it does while it waits
// for an engine to stop) before the events that announced them arrive: a
// pass's last percent never lands after the end-of-pass call that clears it.
TEST(QtEngineHost, NoticesAndCallsArriveInTheWorkersOrderHoweverTheQueueIsDrained)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QObject context;
    auto host = std::make_shared<TQtEngineHost>(&context);
    std::vector<std::string> seen;
    host->OnCalculationProgress = [&](int, int percent) { seen.push_back("overall " + std::to_string(percent)); };
    host->OnSimulationProgress = [&](int, int percent) { seen.push_back("own " + std::to_string(percent)); };
    host->OnSimulationsFinished = [&] { seen.push_back("finished"); };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        host->SimulationProgress(6, 100);
        host->CalculationProgress(6, 88);
        host->Synchronise([&] { seen.push_back("end of pass"); });
        host->SimulationsFinished();
        host->Synchronise([&] { seen.push_back("last call"); });
        done = true;
    });
    while (!done.load()) {
        host->ProcessPendingCalls();
        std::this_thread::yield();
    }
    worker.join();
    app.processEvents();
    const std::vector<std::string> expected{"own 100", "overall 88", "end of pass", "finished", "last call"};
    EXPECT_EQ(seen, expected);

    // A thread other than the main one leaves the queue to the main thread.
    host->CalculationProgress(1, 5);
    std::thread([&] { host->ProcessPendingCalls(); }).join();
    EXPECT_EQ(seen.size(), expected.size());
    app.processEvents();
    EXPECT_EQ(seen.back(), "overall 5");
}
