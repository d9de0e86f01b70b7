#include "core/IniFile.h"

#include <QDateTime>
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
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(IniFile, KeepsOrderCommentsAndUnknownEntriesOnWrite)
{
    TIniFile ini;
    ini.FromText("; header comment\n"
                 "[Zeta]\n"
                 "b=2\n"
                 "a = 1\n"
                 "\n"
                 "[Alpha]\n"
                 "# note\n"
                 "x=old\n");
    EXPECT_EQ(ini.Sections(), QStringList({"Zeta", "Alpha"}));
    EXPECT_EQ(ini.Keys("Zeta"), QStringList({"b", "a"}));
    EXPECT_EQ(ini.ReadString("zeta", "A"), "1"); // names match without case
    ini.WriteString("Alpha", "x", "new");
    ini.WriteString("Zeta", "c", "3");
    ini.WriteString("Beta", "y", "4");
    EXPECT_EQ(ini.ToText(), "; header comment\n"
                            "[Zeta]\n"
                            "b=2\n"
                            "a = 1\n"
                            "c=3\n"
                            "\n"
                            "[Alpha]\n"
                            "# note\n"
                            "x=new\n"
                            "[Beta]\n"
                            "y=4\n");
}

TEST(IniFile, UnchangedValueKeepsItsLineAsWritten)
{
    TIniFile ini;
    ini.FromText("[S]\nk = 5\n");
    ini.WriteString("S", "k", "5");
    EXPECT_EQ(ini.ToText(), "[S]\nk = 5\n");
}

TEST(IniFile, TypedReads)
{
    TIniFile ini;
    ini.FromText("[S]\ni=8\nh=0x10\nH=0X1f\nbad=abc\nr=0.125\nb=1\nt=true\nempty=\n");
    struct IntCase
    {
        const char* key;
        long long expected;
    };
    for (auto c : {IntCase{"i", 8}, IntCase{"h", 16}, IntCase{"bad", -1}, IntCase{"missing", -1},
                   IntCase{"empty", -1}, IntCase{"r", -1}}) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
    }
    EXPECT_EQ(ini.ReadInteger("S", "H", -1), 16); // "H" matches "h", the first of the two
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "r", 0), 0.125);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "b", false));
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_FALSE(ini.ValueExists("S", "missing"));
    EXPECT_TRUE(ini.ValueExists("S", "empty"));
    EXPECT_FALSE(ini.SectionExists("T"));
}

TEST(IniFile, WritesFloatsWithAtMostEightDecimals)
{
    TIniFile ini;
    ini.WriteFloat("S", "a", 0.123456789);
    ini.WriteFloat("S", "b", 20);
    ini.WriteFloat("S", "c", -100000);
    EXPECT_EQ(ini.ToText(), "[S]\na=0.12345679\nb=20\nc=-100000\n");
}

TEST(IniFile, DeleteAndErase)
{
    TIniFile ini;
    ini.FromText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    ini.DeleteKey("A", "x");
    ini.EraseSection("b");
    EXPECT_EQ(ini.ToText(), "[A]\ny=2\n");
}

TEST(IniFile, LoadSaveRoundTripKeepsCrLfAndIsAtomic)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    TIniFile missing;
    EXPECT_TRUE(missing.Load(path)); // a missing file is empty, not a failure
    EXPECT_TRUE(missing.Sections().isEmpty());

    WriteAll(path, "[S]\r\nk=1\r\n; c\r\n");
    TIniFile ini(path);
    ini.WriteString("S", "k", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\n; c\r\n");

    // Saving into a folder that does not exist fails and says why.
    EXPECT_FALSE(ini.Save(dir.filePath("no/such/folder/a.ini")));
    EXPECT_FALSE(ini.LastError().isEmpty());
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\n; c\r\n");
}

TEST(IniFile, UnreadableFileIsAFailure)
{
    QTemporaryDir dir;
    // A folder in the place of the file cannot be read as a file.
    TIniFile ini;
    EXPECT_FALSE(ini.Load(dir.path()));
    EXPECT_FALSE(ini.LastError().isEmpty());
}

// A line's own end is kept: a stray CR, a mix of ends and a last line without
// one read back as they were after a save.
TEST(IniFile, StrayCarriageReturnsReadBackTheSameAfterASave)
{
    struct Case
    {
        const char* name;
        QByteArray text;
    };
    const Case cases[] = {
        {"one CR LF line in an LF file", "[S]\nk=1\r\nj=2\n"},
        {"one LF line in a CR LF file", "[S]\r\nk=1\nj=2\r\n"},
        {"a CR alone on a line", "[S]\nk=1\n\r\nj=2\n"},
        {"a CR inside a value", "[S]\nk=a\rb\nj=2\n"},
        {"a doubled CR before the LF", "[S]\nk=1\r\r\nj=2\n"},
        {"a last line ending in CR only", "[S]\nk=1\nj=2\r"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("stray.ini");
        WriteAll(path, c.text);
        TIniFile before(path);
        ASSERT_TRUE(before.Save());
        TIniFile after(path);
        EXPECT_EQ(after.ToText(), before.ToText());
        for (const QString& key : {QStringLiteral("k"), QStringLiteral("j")})
            EXPECT_EQ(after.Value("S", key), before.Value("S", key)) << key.toStdString();
        if (c.text.endsWith('\n')) {
            EXPECT_EQ(ReadAll(path), c.text); // untouched lines are saved byte for byte
        }
    }
    // A key added after a last line without its end starts on a line of its own.
    TIniFile ini;
    ini.FromText("[S]\r\nk=1");
    ini.WriteString("S", "j", "2");
    EXPECT_EQ(ini.ToText(), "[S]\r\nk=1\r\nj=2\r\n");
}

// Saving what the file already holds leaves it alone; a real change, or a
// file that differs on disk, is still written.
TEST(IniFile, SavingUnchangedContentsLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    WriteAll(path, "[S]\nk=1\n");
    // Dated in the past: any write would date it now.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-10);
    auto age = [&path] {
        QFile f(path);
        return f.fileTime(QFileDevice::FileModificationTime);
    };
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const QDateTime dated = age();
    TIniFile ini(path);
    ini.WriteString("S", "k", "1");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(age(), dated);

    ini.WriteString("S", "k", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), "[S]\nk=2\n");
    EXPECT_GT(age(), dated);

    WriteAll(path, "[S]\nk=3\n");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), "[S]\nk=2\n");
}
