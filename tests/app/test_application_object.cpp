// The one application object of the process: made once whatever the
// number of threads that ask first, and made again after it was destroyed.

#include "project/ProjectTestSupport.h"

#include "app/ApplicationObject.h"
#include "project/ProgramManager.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace qy;
using namespace qy::test;

namespace {
// Checks that the process-wide application object comes from the registered factory once, even
// when several threads ask at the same time, and that asking after a destroy makes another. The
// factories count what they make. Object and factory outlive a test, so both tests end by
// destroying the one and clearing the other.
struct App : IApplicationObject
{
    static inline int created = 0;
    App() { ++created; }
};
} // namespace

TEST(ApplicationObject, CreatedOnceAcrossThreadsAndRecreatedAfterDestroy)
{
    // The count is static, so it is set back for a repeated run in the same process.
    App::created = 0;
    SetApplicationObjectFactory([] { return std::make_unique<App>(); });
    std::vector<std::thread> threads;
    std::vector<IApplicationObject*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetApplicationObject(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(App::created, 1);
    for (auto* p : seen)
        EXPECT_EQ(p, seen[0]);
    DestroyApplicationObject();
    EXPECT_NE(GetApplicationObject(), nullptr);
    EXPECT_EQ(App::created, 2);
    DestroyApplicationObject();
    SetApplicationObjectFactory(nullptr);
    EXPECT_EQ(GetApplicationObject(), nullptr);
}

TEST_F(ProgramFolderTest, OneProgramManagerForConcurrentFirstCalls)
{
    std::atomic<int> made{0};
    const QString path = dir.path();
    QSettings* s = settings.get();
    SetApplicationObjectFactory([&made, path, s]() -> std::unique_ptr<IApplicationObject> {
        ++made;
        TProgramManagerOptions o;
        o.programDirectory = path;
        o.settings = s;
        return std::make_unique<TProgramApplicationObject>(std::make_unique<TProgramManager>(o));
    });
    TProgramManager* a = nullptr;
    TProgramManager* b = nullptr;
    // The threads write to separate variables that are read only after both joins, so the test
    // adds no race of its own.
    std::thread t1([&] { a = GetProgramManager(); });
    std::thread t2([&] { b = GetProgramManager(); });
    t1.join();
    t2.join();
    EXPECT_EQ(made.load(), 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    DestroyApplicationObject();
    SetApplicationObjectFactory({});
}
