/*
 * Turns a path into an absolute file URL, hands it to the desktop to open, and shows a warning if
 * the desktop refuses.
 */
#include "DesktopOpen.h"

#include "core/Tools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace qy {

QUrl DesktopUrl(const QString& path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(NativeFilePath(path)).absoluteFilePath()));
}

QString DesktopOpenFailedText(const QString& path)
{
    return QStringLiteral("No program on this desktop could open \"%1\".").arg(path);
}

bool OpenOnDesktop(const QString& path, QWidget* owner)
{
    const QUrl url = DesktopUrl(path);
    if (QDesktopServices::openUrl(url))
        return true;
    // The text is built from the URL, so the user sees the absolute path that was tried, even when
    // a relative one was passed.
    QMessageBox::warning(owner ? owner : QApplication::activeWindow(), QApplication::applicationName(),
                         DesktopOpenFailedText(url.toLocalFile()));
    return false;
}

} // namespace qy
