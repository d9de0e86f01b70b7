/*
 * Reads a whole file into one buffer from pugixml's own allocator and has the document parse it in
 * place, reporting failures to open, read, allocate or parse in the result.
 */
#include "XmlFile.h"

#include "core/RegularFile.h"

#include <QFile>

#include <algorithm>

namespace qy {

TXmlFileRead LoadXmlFile(pugi::xml_document& document, const QString& path, unsigned options)
{
    TXmlFileRead result;
    QFile file(path);
    if (!OpenRegularFile(file, &result.problem))
        return result;
    // An empty file still asks for 1 byte below, since a zero-size allocation may return null and
    // would pass for lack of memory.
    const qint64 size = file.size();
    // The parser takes the buffer over and frees it with the document.
    void* buffer = pugi::get_memory_allocation_function()(static_cast<size_t>(std::max<qint64>(size, 1)));
    if (!buffer) {
        result.outOfMemory = true;
        result.problem =
            QStringLiteral("There was not enough memory to read the file \"") + path + QStringLiteral("\".");
        return result;
    }
    if (file.read(static_cast<char*>(buffer), size) != size) {
        // The document does not own the buffer until the parse call, so a failed read has to free
        // it here.
        pugi::get_memory_deallocation_function()(buffer);
        result.problem =
            QStringLiteral("The file \"") + path + QStringLiteral("\" cannot be read: ") + file.errorString();
        return result;
    }
    // Stays true when parsing fails, so callers can tell a malformed file from an unreadable one.
    result.opened = true;
    result.parsed = document.load_buffer_inplace_own(buffer, static_cast<size_t>(size), options);
    if (!result.parsed)
        result.problem = QString::fromUtf8(result.parsed.description());
    result.outOfMemory = result.parsed.status == pugi::status_out_of_memory;
    return result;
}

} // namespace qy
