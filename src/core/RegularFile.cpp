/*
 * Opens and reads files only after their type is known to be regular, turning each refusal into a
 * sentence for the user. ReadRegularFile goes through OpenRegularFile, which on Unix opens a
 * descriptor first, examines that descriptor and only then hands it to the QFile. Elsewhere it
 * asks RegularFileProblem about the path before opening. RegularFileProblem opens nothing, so its
 * answer describes the path only at the moment of the call. Reasons travel through an optional
 * string that is written on failure and left untouched on success.
 */
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qy {

namespace {

QString Quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString NotRegularText(const QString& path, const QString& kind)
{
    return QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" is ") + kind +
           QStringLiteral(", not a regular file: it was not read.");
}

QString MissingText(const QString& path)
{
    return QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" does not exist.");
}

#ifdef Q_OS_UNIX
// What kind of thing a mode names; empty for a regular file.
QString KindOf(mode_t mode)
{
    // The empty result doubles as the "regular" answer, so RegularFileProblem can test it
    // directly.
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a file");
}
#endif

void Tell(QString* problem, const QString& text)
{
    // Callers may pass null when they need only the outcome.
    if (problem)
        *problem = text;
}

} // namespace

QString RegularFileProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No file was named.");
#ifdef Q_OS_UNIX
    // stat follows links, so a link to a folder is reported as a folder.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return MissingText(path);
    const QString kind = KindOf(info.st_mode);
    return kind.isEmpty() ? QString() : NotRegularText(path, kind);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return MissingText(path);
    if (info.isDir())
        return NotRegularText(path, QStringLiteral("a folder"));
    return info.isFile() ? QString() : NotRegularText(path, QStringLiteral("not a file"));
#endif
}

bool OpenRegularFile(QFile& file, QString* problem, QIODevice::OpenMode extra)
{
    const QString path = file.fileName();
    if (path.isEmpty()) {
        Tell(problem, QStringLiteral("No file was named."));
        return false;
    }
#ifdef Q_OS_UNIX
    // Non-blocking, so that a pipe without a writer opens at once and can be
    // refused; the flag is dropped again for the regular file's reads.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is copied at once, because building the message makes calls that may overwrite it.
        const int error = errno;
        Tell(problem, error == ENOENT ? MissingText(path)
                                      : QStringLiteral("The file ") + Quoted(path) +
                                            QStringLiteral(" cannot be opened: ") +
                                            QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    struct stat info = {};
    // fstat looks at the opened descriptor, not the path, so renaming or replacing the file now
    // cannot change the answer.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const QString kind = known ? KindOf(info.st_mode) : QStringLiteral("not a file");
        ::close(fd);
        Tell(problem, NotRegularText(path, kind));
        return false;
    }
    // Only O_NONBLOCK is cleared and the other status flags are kept; if they cannot be read, the
    // descriptor stays as it was opened.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // AutoCloseHandle passes ownership of the descriptor to the QFile, so closing or destroying it
    // also closes fd.
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Tell(problem, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be opened: ") +
                          file.errorString());
        return false;
    }
    return true;
#else
    if (const QString reason = RegularFileProblem(path); !reason.isEmpty()) {
        Tell(problem, reason);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | extra)) {
        Tell(problem, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be opened: ") +
                          file.errorString());
        return false;
    }
    return true;
#endif
}

std::optional<QByteArray> ReadRegularFile(const QString& path, QString* problem)
{
    QFile file(path);
    if (!OpenRegularFile(file, problem))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns an empty array for an empty file as well as after an error, so only error()
    // separates them: a zero-byte file gives an engaged optional holding no bytes.
    if (file.error() != QFileDevice::NoError) {
        Tell(problem, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be read: ") +
                          file.errorString());
        return std::nullopt;
    }
    return bytes;
}

} // namespace qy
