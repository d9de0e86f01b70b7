// The program's application object hands every event of the main thread on
// with the upper halves of the vector registers clean, whatever left them in
// use before: a widget's handler (its paint, a click's chart and statistics
// code) then calls the maths library without the processor's penalty.

#include "VectorState.h"
#include "WidgetTestSupport.h"
#include "app/widgets/CreditsForm.h"
#include "app/widgets/ProgramApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace qy::test {
namespace {

// The register states in use when the widget is handed an event of one type
// (read in an event filter, which the application calls just before the
// widget's own handler).
class TStatesAtEvent : public QObject
{
public:
    QEvent::Type type = QEvent::None;
    std::optional<unsigned long long> seen;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type && !seen)
            seen = VectorStatesInUse();
        return false;
    }
};

// A user event of the test's own, handled by nobody.
const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct TDelivery
{
    const char* name;
    QEvent::Type type; // what the filter waits for
    std::function<void(QWidget&)> deliver;
};

TEST(ProgramApplication, EveryWayAnEventReachesAWidgetFindsTheUpperHalvesClean)
{
    ASSERT_NE(qobject_cast<TProgramApplication*>(QCoreApplication::instance()), nullptr)
        << "the window tests run under the program's application object";
    if (!VectorStatesInUse())
        GTEST_SKIP() << "this processor does not report the register states in use";
    T_CreditsForm form;
    ASSERT_TRUE(ShowActive(form));
    TStatesAtEvent probe;
    form.installEventFilter(&probe);
    int timer = 0;
    const TDelivery deliveries[] = {
        {"sent", kProbeEvent,
         [](QWidget& w) {
             QEvent event(kProbeEvent);
             QCoreApplication::sendEvent(&w, &event);
         }},
        {"posted", kProbeEvent,
         [](QWidget& w) {
             QCoreApplication::postEvent(&w, new QEvent(kProbeEvent));
             QCoreApplication::sendPostedEvents(&w, kProbeEvent);
         }},
        {"a queued call", QEvent::MetaCall,
         [](QWidget& w) {
             QMetaObject::invokeMethod(&w, [] {}, Qt::QueuedConnection);
             QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
         }},
        // From the event loop, as a user's session runs.
        {"a timer", QEvent::Timer, [&timer](QWidget& w) { timer = w.startTimer(0); }},
        {"a paint", QEvent::Paint, [](QWidget& w) { w.repaint(); }},
        {"a key", QEvent::KeyPress, [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Shift); }},
    };
    for (const TDelivery& d : deliveries) {
        SCOPED_TRACE(d.name);
        probe.type = d.type;
        probe.seen.reset();
        MarkUpperHalvesInUse();
        ASSERT_NE(*VectorStatesInUse() & kUpperHalves, 0u) << "the wide register was not marked in use";
        d.deliver(form);
        while (!probe.seen)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(*probe.seen & kUpperHalves, 0u);
        if (timer) {
            form.killTimer(timer);
            timer = 0;
        }
    }
}

} // namespace
} // namespace qy::test
