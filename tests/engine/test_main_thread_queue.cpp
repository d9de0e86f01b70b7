// The hand-over to the main thread: notices and synchronised calls from a
// worker run on the main thread in the order given, a synchronised call
// returns only once the main thread has run it, and what is still queued
// when the host or its context goes is never run.

#include "engine/MainThreadQueue.h"
#include "engine/QtEngineHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qy;

namespace {

struct TApp
{
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
};

// Turns the main thread's loop until `done` holds; the bound only guards the loop.
template <class F> bool TurnUntil(F done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

TEST(MainThreadHandOver, NoticesAndSynchronisedCallsRunOnTheMainThreadInTheirOrder)
{
    TApp app;
    QObject context;
    auto host = std::make_shared<TQtEngineHost>(&context);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> seen; // main thread only
    bool allOnMain = true;
    host->OnSimulationProgress = [&](int index, int percent) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        seen.push_back("progress " + std::to_string(index) + " " + std::to_string(percent));
    };
    host->OnCalculationProgress = [&](int index, int) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        seen.push_back("pass " + std::to_string(index));
    };
    host->OnSimulationsFinished = [&] { seen.push_back("finished"); };

    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        expected.push_back("progress " + std::to_string(i) + " " + std::to_string(i * 5));
        if (i % 4 == 0)
            expected.push_back("pass " + std::to_string(i));
        if (i % 10 == 9)
            expected.push_back("synchronised " + std::to_string(i));
        if (i % 10 == 5)
            expected.push_back("notified " + std::to_string(i));
    }
    expected.push_back("finished");

    // Written by the synchronised work on the main thread and read by the
    // worker once Synchronise has returned: a call that returned before the
    // main thread ran it reads the old value (and the thread checker sees
    // the unordered access).
    int lastSynchronised = -1;
    int wrongReads = 0;
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < 40; ++i) {
            host->SimulationProgress(i, i * 5);
            if (i % 4 == 0)
                host->CalculationProgress(i, 0);
            if (i % 10 == 9) {
                host->Synchronise([&, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    seen.push_back("synchronised " + std::to_string(i));
                    lastSynchronised = i;
                });
                if (lastSynchronised != i)
                    ++wrongReads;
            }
            if (i % 10 == 5)
                host->Notify([&, i] { seen.push_back("notified " + std::to_string(i)); });
        }
        host->SimulationsFinished();
        workerDone = true;
    });
    ASSERT_TRUE(TurnUntil([&] { return workerDone && seen.size() == expected.size(); }));
    worker.join();
    EXPECT_EQ(wrongReads, 0);
    EXPECT_TRUE(allOnMain);
    // Notices and synchronised calls keep the one order the worker gave them.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.back(), "finished");
}

// An item that opens a nested event loop (a modal message does) lets the
// items after it run in that loop, in order, as Qt's own queued calls do.
TEST(MainThreadHandOver, ItemsAfterOneThatTurnsANestedLoopRunInThatLoop)
{
    TApp app;
    QObject context;
    TMainThreadQueue queue(&context);
    std::vector<int> seen;
    std::thread worker([&] {
        queue.Post([&] {
            seen.push_back(1);
            QEventLoop loop;
            QTimer::singleShot(0, &context, [&] {
                // Items 2 and 3 were posted before this item ran.
                TurnUntil([&] { return seen.size() == 3; });
                loop.quit();
            });
            loop.exec();
            seen.push_back(4);
        });
        queue.Post([&] { seen.push_back(2); });
        queue.Post([&] { seen.push_back(3); });
    });
    worker.join();
    ASSERT_TRUE(TurnUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

// Shutting down while items are queued: the items are dropped, never run on
// what has gone, and nothing waits for ever.
TEST(MainThreadHandOver, WhatIsStillQueuedWhenTheHostOrItsContextGoesIsNeverRun)
{
    TApp app;
    std::atomic<int> ran{0};
    const auto postNotices = [&](IEngineHost& host) {
        for (int i = 0; i < 50; ++i) {
            host.Notify([&] { ++ran; });
            host.SimulationProgress(0, i);
        }
    };

    {
        SCOPED_TRACE("the host goes on the main thread");
        QObject context;
        auto host = std::make_shared<TQtEngineHost>(&context);
        host->OnSimulationProgress = [&](int, int) { ++ran; };
        std::thread worker([&] { postNotices(*host); });
        worker.join();
        host.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran.load(), 0);
    }
    {
        SCOPED_TRACE("the worker holds the last reference to the host");
        QObject context;
        auto host = std::make_shared<TQtEngineHost>(&context);
        host->OnSimulationProgress = [&](int, int) { ++ran; };
        std::thread worker([&, mine = std::move(host)]() mutable {
            postNotices(*mine);
            mine.reset(); // the host is destroyed on the worker
        });
        worker.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran.load(), 0);
    }
    {
        SCOPED_TRACE("the context goes first; later notices are dropped too");
        auto context = std::make_unique<QObject>();
        auto host = std::make_shared<TQtEngineHost>(context.get());
        host->OnSimulationProgress = [&](int, int) { ++ran; };
        std::thread worker([&] { postNotices(*host); });
        worker.join();
        context.reset();
        std::thread later([&] { postNotices(*host); });
        later.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran.load(), 0);
    }
    {
        SCOPED_TRACE("a worker keeps a poster after its queue has gone");
        QObject context;
        auto queue = std::make_unique<TMainThreadQueue>(&context);
        TMainThreadQueue::TPoster post = queue->Poster();
        post([&] { ++ran; });
        queue.reset();
        std::thread worker([&] { post([&] { ++ran; }); });
        worker.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran.load(), 0);
    }
    {
        SCOPED_TRACE("a synchronised call served while the main thread waits, then the host goes");
        QObject context;
        auto host = std::make_shared<TQtEngineHost>(&context);
        std::atomic<bool> returned{false};
        int value = 0;
        std::thread worker([&] {
            host->Synchronise([&] { value = 7; });
            returned = true;
        });
        // The main thread waits for the worker without turning its loop, as
        // stopping the engine does, and serves the call it waits on.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!returned && std::chrono::steady_clock::now() < limit) {
            host->ProcessPendingCalls();
            std::this_thread::yield();
        }
        worker.join();
        EXPECT_EQ(value, 7);
        // The wake-up for that call is still queued and goes with the host.
        host.reset();
        QCoreApplication::processEvents();
    }
}
