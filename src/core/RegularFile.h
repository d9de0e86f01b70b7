#pragma once
// Every file the program reads must be a regular file. A named pipe blocks
// the open (and then the read) until some other program writes to it, a
// device may never end, a folder or a socket holds no file to read: any of
// them, named where a project, template, data file, analysis, settings file,
// package or style sheet is expected, would freeze the program or fill its
// memory. Readers go through here and refuse anything else with a message
// that names the file.
//
// The check is made on the opened file itself: a pipe is opened without
// waiting for a writer, then looked at, so a file swapped for a pipe between
// a look and the open is refused too.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

class QFile;

namespace qy {

// Why `path` cannot be read as a file: "The file "<path>" is a named pipe,
// not a regular file: it was not read." (a folder, a device, a socket
// likewise), or that it does not exist; empty when it is a regular file
// (a link is followed).
QString RegularFileProblem(const QString& path);

// Opens `file` (its name set) for reading (with `extra` modes such as
// Text) when it is a regular file; false otherwise, with the reason in
// `problem` when given. It never waits for a pipe's writer.
bool OpenRegularFile(QFile& file, QString* problem = nullptr, QIODevice::OpenMode extra = {});

// The whole file when it is a regular file that could be read; nothing
// otherwise, with the reason in `problem` when given.
std::optional<QByteArray> ReadRegularFile(const QString& path, QString* problem = nullptr);

} // namespace qy
