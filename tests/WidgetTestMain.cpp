// The main of the window test programs: GoogleTest inside the program's own
// application object (so that every event reaches the windows as in the
// program) on the offscreen platform (unless another platform is asked for).

#include "PrivateHome.h"
#include "app/widgets/ProgramApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Each test starts clean: a dialog answer an earlier test left waiting (the
// timers of WhenModalShown, the application's only timers) never answers
// a later test's dialogs.
class TDropWaitingAnswers : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (QTimer* timer : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            delete timer;
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own (see PrivateHome.h).
    const QTemporaryDir home;
    if (!qy::test::UsePrivateHome(home))
        return 1;
    qy::TProgramApplication app(argc, argv);
#if defined(__SANITIZE_THREAD__)
    // Qt's thread pool keeps its own lists (the threads waiting for work)
    // and hands them from one of its threads to another under Qt's
    // futex-based mutex, which the thread sanitizer cannot see in the
    // uninstrumented Qt, nor name (those functions carry no symbols). Under
    // the sanitizer the pool keeps a single thread for good: the work it runs
    // (report transformations, Qt's image strips) still runs beside the main
    // thread and is checked, and the pool's lists stay with one thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
#endif
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TDropWaitingAnswers);
    return RUN_ALL_TESTS();
}
