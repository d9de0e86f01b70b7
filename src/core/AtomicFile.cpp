#include "core/AtomicFile.h"

#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

namespace qy {

bool WriteWhole(QFileDevice& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

TFileSaveResult SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: a full disk shows at the write, before commit() could
    // rename a short file over the good one (its own final flush does not
    // stop the rename).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    if (!WriteWhole(file, bytes.constData(), bytes.size()) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, QString()};
}

TFileSaveResult SaveXmlAtomically(const pugi::xml_document& document, const QString& path)
{
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    return SaveFileAtomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace qy
