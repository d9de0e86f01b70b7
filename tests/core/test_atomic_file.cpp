#include "core/AtomicFile.h"
#include "core/IniFile.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// A save that cannot put every byte on the disk keeps the old file, leaves no
// temporary file and says why; small saves (still in Qt's buffer when
// commit() is called) are the case that used to empty the file.
TEST(AtomicFile, FullDiskKeepsTheOldFileAndGivesTheReason)
{
    struct Case
    {
        const char* name;
        qsizetype size;
    };
    const Case cases[] = {{"within the write buffer", 200}, {"past the write buffer", 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.txt");
        ASSERT_TRUE(SaveFileAtomically(path, "the good old contents\n"));
        TFileSaveResult saved;
        {
            TFullDisk full;
            saved = SaveFileAtomically(path, QByteArray(c.size, 'x'));
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.error, "File too large"); // the system's own reason
        EXPECT_EQ(ReadAll(path), "the good old contents\n");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"});
    }
}

TEST(AtomicFile, IniFileOnAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillaby.ini");
    TIniFile ini;
    ini.WriteString("Program Manager", "LastProject", "a.qyp");
    ASSERT_TRUE(ini.Save(path));
    const QByteArray good = ReadAll(path);
    ini.WriteString("Program Manager", "LastProject", QString(300, QLatin1Char('b')));
    {
        TFullDisk full(good.size());
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_FALSE(ini.LastError().isEmpty());
    EXPECT_EQ(ReadAll(path), good);
    // With room again the same contents are saved.
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(TIniFile(path).ReadString("Program Manager", "LastProject"), QString(300, QLatin1Char('b')));
}
