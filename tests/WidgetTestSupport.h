#pragma once
// Shared helpers of the window tests: screenshots, showing a widget ready
// for keys, and answering the next modal dialog.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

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

// Types a file's path into a file dialog's name box, as a user does; the
// caller then accepts the dialog. The dialog's own selectFile leaves the box
// as it is once the box has the keyboard focus, which it gets when the
// dialog's window is activated: answered that way, a dialog that was
// activated before the answer came kept its old name and never closed.
inline void TypeFileName(QFileDialog& dialog, const QString& path)
{
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box) {
        ADD_FAILURE() << "the file dialog has no name box";
        TypeFileName(dialog, path);
        return;
    }
    box->setText(path);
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
