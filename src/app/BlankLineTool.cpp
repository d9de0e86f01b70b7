/*
 * Rewrites a file without its empty lines, words the result for the user, and measures and formats
 * the process's memory use. RemoveBlankLines adds to the report only after its save is committed,
 * and BlankLineToolSummary turns such a report into text. AllocatedBytes tries the C library first
 * and falls back to DataSegmentBytes.
 */
#include "BlankLineTool.h"

#include "core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qy {

bool RemoveBlankLines(const QString& file, QStringList& report, QString* error, const TSaveFileWriter& write)
{
    QFile in(file);
    if (!OpenRegularFile(in, error))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    // One CRLF anywhere selects CRLF for the whole rewritten text.
    const QByteArray lineBreak = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    // For "a\n\nb\n" the split gives "a", "", "b" and ""; the last is dropped below, the second
    // counts as one blank line, and "a\nb\n" is written.
    QList<QByteArray> lines = bytes.split('\n');
    // A final line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    int removed = 0;
    // Backwards, so a removal shifts only lines already looked at.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].isEmpty()) {
            lines.removeAt(i);
            ++removed;
        }
    if (removed == 0)
        return true;
    QByteArray text;
    for (const QByteArray& line : std::as_const(lines))
        text += line + lineBreak;
    // The new text goes to a temporary file that replaces the old one only at commit.
    QSaveFile out(file);
    const bool written = out.open(QIODevice::WriteOnly) &&
                         (write ? write(out, text) : out.write(text) == text.size());
    if (!written) {
        // Read before cancelWriting, which sets an error text of its own.
        if (error)
            *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    report << QString::number(removed) + QStringLiteral(" blank lines removed from ") + file;
    return true;
}

QString BlankLineToolSummary(const QStringList& report)
{
    if (report.size() <= 1)
        return QStringLiteral("Files were found but they didn't contain any blank lines");
    if (report.size() >= 20) {
        QStringList shown = report.mid(0, 20);
        shown << QStringLiteral("... PLUS ") + QString::number(report.size() - 20) + QStringLiteral(" more files");
        return shown.join(QLatin1Char('\n'));
    }
    return report.join(QLatin1Char('\n'));
}

namespace {
// The process's data segment from /proc/self/status, in bytes.
std::optional<std::int64_t> DataSegmentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&status);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
        if (line.startsWith(QLatin1String("VmData:"))) {
            bool ok = false;
            // A line "VmData:  1234 kB" yields "1234", so 1263616 bytes.
            const std::int64_t kb = line.mid(7).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
            if (ok)
                return kb * 1024;
        }
    return std::nullopt;
}
} // namespace

std::optional<std::int64_t> AllocatedBytes()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // The C library's own heap figures; another allocator in its place
    // (a memory checker's) leaves them at nothing, and the data segment tells.
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use in the heap plus those in separately mapped blocks.
    if (info.uordblks + info.hblkhd > 0)
        return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
    return DataSegmentBytes();
}

QString FormatThousands(std::int64_t value)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, which holds that of the lowest value too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    QString digits = QString::number(magnitude);
    // For 1234567 commas go in at 4 and then at 1; working from the right keeps the next position
    // correct, and stopping at 0 leaves 123 without a leading comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace qy
