#pragma once
// Whole-file saves that never leave a half-written file behind. The bytes go
// to a temporary file beside the target, which replaces the target only when
// every byte has reached it; otherwise the temporary file is removed, the old
// file stays as it was and the caller gets the reason.
//
// QSaveFile alone is not enough: its commit() flushes the last buffered bytes
// and, when that flush fails (a full disk), still renames the short temporary
// file over the good one. Every save of a file the program owns goes through
// here.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace pugi {
class xml_document;
}

namespace qy {

struct TFileSaveResult
{
    bool ok = false;
    QString error; // why the save failed; empty on success

    explicit operator bool() const { return ok; }
};

// Writes every byte to a file opened Unbuffered, going on after a short
// write: the write that then fails carries the system's reason (a short
// write alone leaves Qt's error text at "Unknown error"). False when the
// bytes could not all be written; errorString() then says why.
bool WriteWhole(QFileDevice& file, const char* data, qint64 size);

// Replaces `path` with `bytes`, all or nothing.
TFileSaveResult SaveFileAtomically(const QString& path, const QByteArray& bytes);
// The same with an XML document, indented by two blanks, as UTF-8.
TFileSaveResult SaveXmlAtomically(const pugi::xml_document& document, const QString& path);

} // namespace qy
