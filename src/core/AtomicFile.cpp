#include "core/AtomicFile.h"

#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

namespace qy {

TFileSaveResult SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    // write() only fills Qt's buffer: the flush is where a full disk shows,
    // and it must fail the save before commit() renames anything.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
