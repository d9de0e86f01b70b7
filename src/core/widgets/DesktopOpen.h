#pragma once
// Opening a file or folder with the desktop's own program (the file manager
// for a folder): the desktop is handed an absolute file:// address, never a
// relative one, and never a shell command. When no program answers (no file
// manager installed, say), one message names the path.

#include <QString>
#include <QUrl>

class QWidget;

namespace qy {

// The address the desktop is handed for `path`: a stored path (either
// separator) made absolute from the current directory and cleaned.
QUrl DesktopUrl(const QString& path);

// The message shown when nothing on the desktop opens `path`.
QString DesktopOpenFailedText(const QString& path);

// Opens `path` on the desktop; false, after the message (over `owner`), when
// nothing opened it.
bool OpenOnDesktop(const QString& path, QWidget* owner = nullptr);

} // namespace qy
