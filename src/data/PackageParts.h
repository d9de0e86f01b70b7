#pragma once
// The parts of a zip package (a ".xlsx" workbook), read in this process
// with zlib alone: the directory of parts is read whole and checked before
// any part is looked for, and a part is unpacked only up to a bound, so a
// small file can neither claim gigabytes of memory nor keep the reader busy
// with made-up lengths. Stored and deflated parts are read; an encrypted
// part or another method is refused.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace qy {

class TPackageParts
{
public:
    // Opens the package at `path` (a regular file) and reads its directory;
    // false when it is not a package whose directory holds together, with
    // the reason in `error` when the file could not be opened at all (empty
    // when it is not a sound package).
    bool Open(const QString& path, QString& error);

    // Whether the package has a part of that name (letter case aside).
    bool HasPart(const QString& name) const { return Find(name) != nullptr; }

    enum class TUnpack { Done, Missing, Broken, TooLarge };
    // The bytes of the first part of that name (letter case aside), at most
    // `maxBytes` of them: Missing when there is none, Broken when it cannot
    // be unpacked (an encrypted part, an unknown method, data past the end
    // of the file, a broken stream or a checksum that does not match),
    // TooLarge past the bound.
    TUnpack Unpack(const QString& name, qint64 maxBytes, QByteArray& bytes);

private:
    struct TEntry
    {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 packedSize = 0;
        quint64 size = 0;
        quint64 headerAt = 0; // where the part's own header starts
    };

    bool ReadDirectory();
    const TEntry* Find(const QString& name) const;

    QFile m_file;
    qint64 m_size = 0;
    std::vector<TEntry> m_entries;
};

} // namespace qy
