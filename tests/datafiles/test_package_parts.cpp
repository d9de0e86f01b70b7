// The parts of a zip package as the workbook reader unpacks them: stored and
// deflated parts, names in any letter case, the large-package fields, and
// every way a part can be broken or too large.

#include "TestSupport.h"
#include "data/PackageParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

using namespace qy;

namespace {

// Appends the lowest bytes of the value, least significant first, as zip records store numbers: 20
// in two bytes becomes 14 00 in hex. Bits above the given size are dropped without notice.
void PutLittle(QByteArray& bytes, quint64 value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes.append(static_cast<char>((value >> (8 * k)) & 0xff));
}

// Packs the data as a zip part holds it. The negative window size asks zlib for a bare deflate
// stream; with a positive one it would add its own header and checksum, which do not belong in a
// package.
QByteArray RawDeflate(const QByteArray& data)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH must complete the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    // The cast only suits zlib's non-const input pointer; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the bound down to the bytes really produced; otherwise the zero padding
    // would count as packed data.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// One part of a package built by hand, with what may be made wrong in it.
struct TPart
{
    // The cases below fill these fields by position, so a new field belongs at the end and the
    // order must not change.
    std::string name;
    QByteArray data;
    // 8 packs the data with deflate; with any other number the bytes go in unpacked, while the
    // number is still written in both headers.
    int method = 8;
    int flags = 0;
    quint32 crcChange = 0;      // added to the true checksum
    qint64 packedChange = 0;    // added to the true packed size in the directory
    qint64 packedCut = 0;       // packed bytes left out of the file
    bool large = false;         // sizes and offset kept in a large-package field
    // Directory sizes and offset are marked as kept elsewhere, but the field that should hold them
    // is left out.
    bool largeWithoutField = false;
    bool brokenHeader = false;  // the part's own header has a wrong signature
};

// Writes each part's header and bytes into the file while collecting its directory entry, then
// appends the directory and the end record that points to it. The faults asked for in a part go in
// at fixed places, so the rest of the package stays sound.
QByteArray Package(const std::vector<TPart>& parts)
{
    QByteArray file, directory;
    for (const TPart& p : parts) {
        const QByteArray packed = p.method == 8 ? RawDeflate(p.data) : p.data;
        // Taken over the unpacked data, as zip requires. The change is added before either header
        // is written, so both agree on the wrong value and only unpacking can show it.
        const quint32 crc =
            static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef*>(p.data.constData()),
                                       static_cast<uInt>(p.data.size()))) + p.crcChange;
        // Noted before anything of this part is written: the directory entry has to point to the
        // start of the header.
        const qint64 headerAt = file.size();
        file.append(p.brokenHeader ? "PK\x03\x05" : "PK\x03\x04", 4);
        PutLittle(file, 20, 2);
        PutLittle(file, static_cast<quint64>(p.flags), 2);
        PutLittle(file, static_cast<quint64>(p.method), 2);
        PutLittle(file, 0, 4); // time and date
        PutLittle(file, crc, 4);
        // The part's own header keeps the true packed size even when packedChange or packedCut is
        // set; only the directory and the stored bytes differ.
        PutLittle(file, static_cast<quint64>(packed.size()), 4);
        PutLittle(file, static_cast<quint64>(p.data.size()), 4);
        PutLittle(file, p.name.size(), 2);
        PutLittle(file, 0, 2);
        file.append(p.name.data(), static_cast<qsizetype>(p.name.size()));
        file.append(packed.left(packed.size() - p.packedCut));

        const bool large = p.large || p.largeWithoutField;
        QByteArray extra;
        if (p.large) {
            // The large-package field has tag 1 and a length of 24 bytes, for three 8-byte numbers
            // in fixed order: unpacked size, packed size, header offset.
            PutLittle(extra, 1, 2);
            PutLittle(extra, 24, 2);
            PutLittle(extra, static_cast<quint64>(p.data.size()), 8);
            PutLittle(extra, static_cast<quint64>(packed.size() + p.packedChange), 8);
            PutLittle(extra, static_cast<quint64>(headerAt), 8);
        }
        directory.append("PK\x01\x02", 4);
        PutLittle(directory, 20, 2);
        PutLittle(directory, 20, 2);
        PutLittle(directory, static_cast<quint64>(p.flags), 2);
        PutLittle(directory, static_cast<quint64>(p.method), 2);
        PutLittle(directory, 0, 4);
        PutLittle(directory, crc, 4);
        // All bits set in a 4-byte field tells the reader to look in the large-package field. The
        // two sizes and the offset below are marked together, matching the three numbers put
        // there.
        PutLittle(directory, large ? 0xffffffffu : static_cast<quint64>(packed.size() + p.packedChange), 4);
        PutLittle(directory, large ? 0xffffffffu : static_cast<quint64>(p.data.size()), 4);
        PutLittle(directory, p.name.size(), 2);
        // Zero when there is no field, also for largeWithoutField, which is what makes that entry
        // unsound.
        PutLittle(directory, static_cast<quint64>(extra.size()), 2);
        PutLittle(directory, 0, 2); // comment
        PutLittle(directory, 0, 2); // disk
        PutLittle(directory, 0, 2);
        PutLittle(directory, 0, 4);
        PutLittle(directory, large ? 0xffffffffu : static_cast<quint64>(headerAt), 4);
        directory.append(p.name.data(), static_cast<qsizetype>(p.name.size()));
        directory.append(extra);
    }
    // Taken after the last part, because the end record needs both the start and the size of the
    // directory.
    const qint64 directoryAt = file.size();
    file.append(directory);
    file.append("PK\x05\x06", 4);
    PutLittle(file, 0, 4);
    // The count is written twice: entries on this disk and entries in total, equal for a package
    // in one file.
    PutLittle(file, parts.size(), 2);
    PutLittle(file, parts.size(), 2);
    PutLittle(file, static_cast<quint64>(directory.size()), 4);
    PutLittle(file, static_cast<quint64>(directoryAt), 4);
    // No closing comment, so the end record is the last 22 bytes of the file.
    PutLittle(file, 0, 2);
    return file;
}

QByteArray Text(int lines)
{
    QByteArray text;
    // Row 3 holds 21 and row 150 holds 50, because 1050 is taken modulo 1000. The size grows with
    // the line count.
    for (int i = 0; i < lines; ++i)
        text += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i * 7 % 1000) + "</v></c></row>\n";
    return text;
}

} // namespace

TEST(PackageParts, PartsUnpackOrAreRefusedWithTheirReason)
{
    using U = TPackageParts::TUnpack;
    const QByteArray small = "<workbook/>";
    const QByteArray big = Text(20000); // several blocks of packed and unpacked bytes
    struct Case
    {
        const char* what;
        TPart part;
        // The largest unpacked size accepted. The bound is inclusive: big.size() passes and one
        // byte less is refused.
        qint64 maxBytes;
        U expected;
    };
    // In the cut stream, the directory size is lowered by the same 40 bytes that are missing from
    // the file, so the sizes agree and only the unfinished deflate stream shows the fault. In the
    // case after next but one, the directory claims a megabyte more than the small file holds.
    const std::vector<Case> cases = {
        {"a stored part", {"xl/workbook.xml", small, 0}, 1 << 20, U::Done},
        {"a deflated part", {"xl/workbook.xml", big, 8}, 1 << 24, U::Done},
        {"a part in large-package fields", {"xl/workbook.xml", big, 8, 0, 0, 0, 0, true}, 1 << 24, U::Done},
        {"a stored part past the bound", {"xl/workbook.xml", big, 0}, 1000, U::TooLarge},
        {"a deflated part past the bound", {"xl/workbook.xml", big, 8}, big.size() - 1, U::TooLarge},
        {"a deflated part at the bound", {"xl/workbook.xml", big, 8}, big.size(), U::Done},
        {"a wrong checksum", {"xl/workbook.xml", big, 8, 0, 1}, 1 << 24, U::Broken},
        {"a wrong checksum, stored", {"xl/workbook.xml", small, 0, 0, 1}, 1 << 20, U::Broken},
        {"an encrypted part", {"xl/workbook.xml", small, 0, 1}, 1 << 20, U::Broken},
        {"another method", {"xl/workbook.xml", small, 12}, 1 << 20, U::Broken},
        {"a stream cut short", {"xl/workbook.xml", big, 8, 0, 0, -40, 40}, 1 << 24, U::Broken},
        {"a packed size past the file", {"xl/workbook.xml", small, 0, 0, 0, 1 << 20}, 1 << 20, U::Broken},
        {"a broken part header", {"xl/workbook.xml", small, 0, 0, 0, 0, 0, false, false, true}, 1 << 20, U::Broken},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A part before it and a part after it, both sound.
        const QByteArray bytes =
            Package({{"[Content_Types].xml", "<Types/>", 8}, c.part, {"xl/styles.xml", "<styleSheet/>", 0}});
        test::WriteWholeFile(path, bytes);
        TPackageParts parts;
        QString error;
        // Opening succeeds in every case, even with a broken part: these faults only come out when
        // the part itself is unpacked.
        ASSERT_TRUE(parts.Open(path, error)) << error.toStdString();
        QByteArray read;
        // Names are found whatever their letter case.
        EXPECT_EQ(parts.Unpack(QStringLiteral("XL/Workbook.XML"), c.maxBytes, read), c.expected);
        if (c.expected == U::Done) {
            EXPECT_EQ(read, c.part.data);
        }
        // The buffer is reused after a refusal, so this also shows that a bad part neither spoils
        // its neighbours nor leaves bytes behind in the next result.
        EXPECT_EQ(parts.Unpack(QStringLiteral("xl/styles.xml"), 1 << 20, read), U::Done);
        EXPECT_EQ(read, QByteArray("<styleSheet/>"));
        EXPECT_EQ(parts.Unpack(QStringLiteral("xl/sharedStrings.xml"), 1 << 20, read), U::Missing);
    }
}

TEST(PackageParts, TheFirstOfTwoNamesIsReadAndUnsoundDirectoriesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    const auto write = [&path](const QByteArray& bytes) { test::WriteWholeFile(path, bytes); };
    TPackageParts parts;
    QString error;
    // The names differ only in letter case and so count as the same part; the different contents
    // show which one was read.
    write(Package({{"a.xml", "first", 0}, {"A.XML", "second", 8}}));
    ASSERT_TRUE(parts.Open(path, error));
    QByteArray read;
    EXPECT_EQ(parts.Unpack(QStringLiteral("a.xml"), 100, read), TPackageParts::TUnpack::Done);
    EXPECT_EQ(read, QByteArray("first"));
    EXPECT_TRUE(parts.HasPart(QStringLiteral("A.xml")));

    // Fields marked as kept in a large-package field that is not there.
    TPart unsound{"a.xml", "first", 0};
    unsound.largeWithoutField = true;
    write(Package({unsound}));
    // The same object held a good package a moment ago. A failed opening must also forget those
    // parts, as the HasPart check shows.
    EXPECT_FALSE(parts.Open(path, error));
    // An empty error means the file could be read but is not a sound package; a text is given only
    // when the file itself cannot be opened, as at the end of this test.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(parts.HasPart(QStringLiteral("a.xml")));

    // No directory at all, or a file too short to hold one.
    for (const QByteArray& bytes : {QByteArray("PK\x03\x04 not a package"), QByteArray()}) {
        write(bytes);
        EXPECT_FALSE(parts.Open(path, error));
        EXPECT_TRUE(error.isEmpty());
    }
    // A file that cannot be opened says why.
    EXPECT_FALSE(parts.Open(dir.filePath(QStringLiteral("none.xlsx")), error));
    EXPECT_FALSE(error.isEmpty());
}
