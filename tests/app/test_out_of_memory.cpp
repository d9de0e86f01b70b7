// Running out of memory while a project is read. The program's reader
// catches failures at many levels and carries on with what it has; a
// project read in part must not be run. Here every large allocation of the
// reading thread fails while the example project is read on the command
// line's road, as it would on a machine without the memory: the batch says
// so and does not run.

#include "project/ProjectTestSupport.h"

#include "app/ProgramAssembly.h"
#include "batch/BatchProcessManager.h"
#include "app/ApplicationObject.h"
#include "sensitivity/SensitivityManager.h"

#include <QDirIterator>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>

namespace {

// While armed, allocations through operator new of at least this many
// bytes on the armed thread fail the way an allocation without memory does:
// the new handler runs (which throws), else std::bad_alloc.
std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_threshold{0};
std::atomic<int> g_failed{0};
std::thread::id g_armedThread;

void* Allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    if (g_armed.load(std::memory_order_relaxed) && size >= g_threshold.load() &&
        std::this_thread::get_id() == g_armedThread) {
        ++g_failed;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        throw std::bad_alloc();
    }
    for (;;) {
        if (void* p = std::malloc(size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

class TArmed
{
public:
    explicit TArmed(std::size_t threshold)
    {
        g_threshold = threshold;
        g_failed = 0;
        g_armedThread = std::this_thread::get_id();
        g_armed = true;
    }
    ~TArmed() { g_armed = false; }
};

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
// The library's nothrow forms (a sort's scratch buffer) are freed through
// the operators above, so they come from the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

using namespace qy;
using namespace qy::test;

TEST_F(ProgramFolderTest, AProjectReadWithoutEnoughMemoryIsRefusedAndItsBatchDoesNotRun)
{
    // The example project, copied: a batch that ran would write its "results" folder here.
    QDirIterator it(QStringLiteral(QY_EXAMPLE_DATA), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, dir.filePath(QFileInfo(file).fileName())));
    }
    const QString project = dir.filePath(QStringLiteral("Champion.qyk"));
    // The configuration's output folder is relative: to the folder the program runs in.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TProgramAssembly assembly;
    assembly.road = TProgramRoad::CommandLineBatch;
    assembly.programDirectory = dir.path();
    assembly.settings = settings.get();
    InstallProgramAssembly(assembly);
    TProgramManager* program = GetProgramManager();
    ASSERT_NE(program, nullptr);
    MessageCapture capture;
    bool completed = true;
    {
        // The climate record's values and the like: some tens of kilobytes each.
        TArmed noMemory(32 * 1024);
        completed = program->RunConsoleBatch(project, 0);
    }
    EXPECT_GT(g_failed.load(), 0) << "no allocation was large enough to fail";
    EXPECT_FALSE(completed);
    auto* manager = dynamic_cast<TBatchProcessManager*>(program->GetBatchProcessManager());
    ASSERT_NE(manager, nullptr);
    const QString told =
        "There was not enough memory to read the project file \"" + project + "\": it was not opened.";
    EXPECT_EQ(manager->GetLastError(), told);
    EXPECT_TRUE(capture.Texts().contains(told)) << capture.Texts().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("results"))));

    // With the memory back, the same project runs.
    EXPECT_TRUE(program->RunConsoleBatch(project, 0)) << manager->GetLastError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("results"))));
    program->RemoveNormalProject();
    DestroyApplicationObject();
    SetApplicationObjectFactory(nullptr);
    QDir::setCurrent(before);
}
