#include "PackageParts.h"

#include "core/RegularFile.h"
#include "core/Tools.h"

#include <algorithm>
#include <zlib.h>

namespace qy {

namespace {

constexpr qint64 kFixedEntry = 46;  // a directory entry before its name
constexpr qint64 kFixedHeader = 30; // a part's own header before its name
constexpr quint32 kLarge = 0xffffffffu;

quint64 Little(const QByteArray& bytes, qint64 at, int size)
{
    quint64 v = 0;
    for (int k = size - 1; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
}

// The large-package values of an entry whose fields say they are kept in its
// extra field (id 1): the full size, packed size and header offset, in that
// order, each present only where its field is full.
bool ReadLargeFields(const QByteArray& extra, quint64& size, quint64& packedSize, quint64& headerAt)
{
    qint64 at = 0;
    while (at + 4 <= extra.size()) {
        const quint64 id = Little(extra, at, 2);
        const qint64 length = static_cast<qint64>(Little(extra, at + 2, 2));
        at += 4;
        if (at + length > extra.size())
            return false;
        if (id == 1) {
            qint64 field = at;
            for (quint64* value : {&size, &packedSize, &headerAt}) {
                if (*value != kLarge)
                    continue;
                if (field + 8 > at + length)
                    return false;
                *value = Little(extra, field, 8);
                field += 8;
            }
            return true;
        }
        at += length;
    }
    // No large-package field: only an entry that needs none is sound.
    return size != kLarge && packedSize != kLarge && headerAt != kLarge;
}

} // namespace

bool TPackageParts::Open(const QString& path, QString& error)
{
    error.clear();
    m_entries.clear();
    m_file.close();
    m_file.setFileName(NativeFilePath(path));
    // Unbuffered: the parts are read in large blocks of their own.
    if (QString refused; !OpenRegularFile(m_file, &refused, QIODevice::Unbuffered)) {
        error = refused;
        return false;
    }
    m_size = m_file.size();
    if (ReadDirectory())
        return true;
    m_entries.clear();
    return false;
}

// The directory of parts holds together when each entry starts where the one
// before ends, with its names and fields inside the directory and its part
// inside the file.
bool TPackageParts::ReadDirectory()
{
    const qint64 size = m_size;
    const qint64 tailSize = std::min<qint64>(size, 22 + 65535 + 20);
    if (tailSize < 22 || !m_file.seek(size - tailSize))
        return false;
    const QByteArray tail = m_file.read(tailSize);
    const qint64 end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (tail.size() != tailSize || end < 0 || end + 22 > tail.size())
        return false;
    quint64 entries = Little(tail, end + 10, 2);
    quint64 directorySize = Little(tail, end + 12, 4);
    qint64 directoryEnd = size - tailSize + end; // where the directory ends in the file
    if (end >= 20 && tail.mid(end - 20, 4) == QByteArrayLiteral("PK\x06\x07")) {
        // A large package: the counts are in the record the locator points to.
        const qint64 record = static_cast<qint64>(std::min<quint64>(Little(tail, end - 12, 8), size));
        if (!m_file.seek(record))
            return false;
        const QByteArray bytes = m_file.read(56);
        if (bytes.size() != 56 || !bytes.startsWith(QByteArrayLiteral("PK\x06\x06")))
            return false;
        entries = Little(bytes, 32, 8);
        directorySize = Little(bytes, 40, 8);
        directoryEnd = record;
    }
    if (directorySize > static_cast<quint64>(directoryEnd) || entries > directorySize / kFixedEntry ||
        !m_file.seek(directoryEnd - static_cast<qint64>(directorySize)))
        return false;
    const QByteArray directory = m_file.read(static_cast<qint64>(directorySize));
    if (directory.size() != static_cast<qint64>(directorySize))
        return false;
    m_entries.reserve(static_cast<size_t>(entries));
    qint64 at = 0;
    // A count one too high is an old writer's slip that is forgiven.
    for (quint64 e = 0; e < entries && at < directory.size(); ++e) {
        if (at + kFixedEntry > directory.size() || directory.mid(at, 4) != QByteArrayLiteral("PK\x01\x02"))
            return false;
        const qint64 nameLength = static_cast<qint64>(Little(directory, at + 28, 2));
        const qint64 extraLength = static_cast<qint64>(Little(directory, at + 30, 2));
        const qint64 next = at + kFixedEntry + nameLength + extraLength + static_cast<qint64>(Little(directory, at + 32, 2));
        if (next > directory.size())
            return false;
        TEntry entry;
        entry.flags = static_cast<quint16>(Little(directory, at + 8, 2));
        entry.method = static_cast<quint16>(Little(directory, at + 10, 2));
        entry.crc = static_cast<quint32>(Little(directory, at + 16, 4));
        entry.packedSize = Little(directory, at + 20, 4);
        entry.size = Little(directory, at + 24, 4);
        entry.headerAt = Little(directory, at + 42, 4);
        if (entry.size == kLarge || entry.packedSize == kLarge || entry.headerAt == kLarge) {
            if (!ReadLargeFields(directory.mid(at + kFixedEntry + nameLength, extraLength), entry.size,
                                 entry.packedSize, entry.headerAt))
                return false;
        }
        // Names are UTF-8 (flagged so or not: the parts of a workbook are
        // named in plain ASCII).
        entry.name = QString::fromUtf8(directory.constData() + at + kFixedEntry, nameLength);
        m_entries.push_back(std::move(entry));
        at = next;
    }
    return true;
}

const TPackageParts::TEntry* TPackageParts::Find(const QString& name) const
{
    for (const TEntry& entry : m_entries)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

TPackageParts::TUnpack TPackageParts::Unpack(const QString& name, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    const TEntry* entry = Find(name);
    if (!entry)
        return TUnpack::Missing;
    // Encrypted parts, and methods other than stored and deflated, are not read.
    if ((entry->flags & 1u) || (entry->method != 0 && entry->method != 8))
        return TUnpack::Broken;
    if (m_size < kFixedHeader || entry->headerAt > static_cast<quint64>(m_size - kFixedHeader) ||
        !m_file.seek(static_cast<qint64>(entry->headerAt)))
        return TUnpack::Broken;
    const QByteArray header = m_file.read(kFixedHeader);
    if (header.size() != kFixedHeader || !header.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return TUnpack::Broken;
    const quint64 dataAt = entry->headerAt + kFixedHeader + Little(header, 26, 2) + Little(header, 28, 2);
    if (dataAt > static_cast<quint64>(m_size) || entry->packedSize > static_cast<quint64>(m_size) - dataAt ||
        !m_file.seek(static_cast<qint64>(dataAt)))
        return TUnpack::Broken;

    constexpr qint64 kBlock = 65536;
    quint64 left = entry->packedSize;
    uLong crc = crc32(0L, Z_NULL, 0);
    if (entry->method == 0) {
        if (entry->packedSize > static_cast<quint64>(maxBytes))
            return TUnpack::TooLarge;
        bytes = m_file.read(static_cast<qint64>(entry->packedSize));
        if (bytes.size() != static_cast<qint64>(entry->packedSize))
            return TUnpack::Broken;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size()));
        return crc == entry->crc ? TUnpack::Done : TUnpack::Broken;
    }

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return TUnpack::Broken;
    struct TEnd
    {
        z_stream& s;
        ~TEnd() { inflateEnd(&s); }
    } endStream{stream};
    QByteArray packed;
    char out[kBlock];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            if (left == 0)
                return TUnpack::Broken; // the stream ends before its last block
            packed = m_file.read(static_cast<qint64>(std::min<quint64>(left, kBlock)));
            if (packed.isEmpty())
                return TUnpack::Broken;
            left -= static_cast<quint64>(packed.size());
            stream.next_in = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_in = static_cast<uInt>(packed.size());
        }
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        // No progress without more input: the next block is read.
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            status = Z_OK;
        if (status != Z_OK && status != Z_STREAM_END)
            return TUnpack::Broken;
        const qint64 made = static_cast<qint64>(sizeof out - stream.avail_out);
        if (bytes.size() + made > maxBytes)
            return TUnpack::TooLarge;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(made));
        bytes.append(out, made);
    }
    return crc == entry->crc ? TUnpack::Done : TUnpack::Broken;
}

} // namespace qy
