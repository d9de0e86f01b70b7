#pragma once
// Shared helpers of the window tests: screenshots, showing a widget ready
// for keys, and answering the next modal dialog.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qy::test {

// Writes build/screenshots/<name>.png: for people to look at, never compared.
inline bool SaveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = QStringLiteral(QY_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return widget.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows a top-level widget and makes it the active window.
inline bool ShowActive(QWidget& widget)
{
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

// Runs `answer` on the first modal dialog of type T once it is shown. The
// watch belongs to the application, so one whose dialog never came goes with it.
template <class T> void WhenModalShown(std::function<void(T&)> answer)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

} // namespace qy::test
