// Where the program's files are found and written: its data beside the
// executable or under the prefix's share folder, the settings file read over
// the shipped one and written only to the user's, and where file dialogs start.

#include "core/DialogFolders.h"
#include "core/IniFile.h"
#include "core/ProgramLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;

namespace {

bool WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProgramLocations, TheProgramsDataIsBesideTheExecutableOrUnderItsPrefix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString build = dir.filePath(QStringLiteral("build")), prefix = dir.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/Reports")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/quillaby/Help")));
    EXPECT_EQ(FindProgramDataDirectory(build), build);
    EXPECT_EQ(FindProgramDataDirectory(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/share/quillaby"));
    // Nothing anywhere: the executable's folder, as before.
    EXPECT_EQ(FindProgramDataDirectory(dir.path()), QDir::cleanPath(dir.path()));
}

TEST(ProgramLocations, TheUsersSettingsAreReadOverTheShippedOnesAndOnlyTheUsersAreWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program")), user = dir.filePath(QStringLiteral("config/q"));
    const QByteArray shipped = "[Reports]\nStyleSheet1=$(QUILLABY)\\Reports\\A.xslt\nStyleSheet2=B.xslt\n"
                               "[ProgramManager]\nUseWhiteOutputBackground=1\n";
    ASSERT_TRUE(WriteText(program + QStringLiteral("/Quillaby.ini"), shipped));

    // No user's file yet: the shipped values.
    TIniFile first;
    ASSERT_TRUE(LoadSettingsFile(first, program, user));
    EXPECT_EQ(first.ReadString(QStringLiteral("Reports"), QStringLiteral("StyleSheet2")), QStringLiteral("B.xslt"));
    first.DeleteKey(QStringLiteral("Reports"), QStringLiteral("StyleSheet2"));
    first.WriteString(QStringLiteral("ProgramManager"), QStringLiteral("LastProject"), QStringLiteral("/p/F.qyk"));
    // The user's folder is made on the first save; the shipped file stays as it was.
    ASSERT_TRUE(SaveSettingsFile(first, user));
    EXPECT_EQ(ReadText(program + QStringLiteral("/Quillaby.ini")), shipped);

    // The user's sections stand whole over the shipped ones (a shortened
    // list stays short); sections only shipped still show.
    ASSERT_TRUE(WriteText(program + QStringLiteral("/Quillaby.ini"), shipped + "[Verification]\nProjectFileName=V.qyk\n"));
    TIniFile second;
    ASSERT_TRUE(LoadSettingsFile(second, program, user));
    EXPECT_EQ(second.Keys(QStringLiteral("Reports")), QStringList{QStringLiteral("StyleSheet1")});
    EXPECT_EQ(second.ReadString(QStringLiteral("ProgramManager"), QStringLiteral("LastProject")),
              QStringLiteral("/p/F.qyk"));
    EXPECT_EQ(second.ReadString(QStringLiteral("Verification"), QStringLiteral("ProjectFileName")),
              QStringLiteral("V.qyk"));

    // Read-only settings (the command-line batch) write nothing.
    const QByteArray saved = ReadText(user + QStringLiteral("/Quillaby.ini"));
    second.WriteString(QStringLiteral("ProgramManager"), QStringLiteral("LastProject"), QStringLiteral("other"));
    EXPECT_TRUE(SaveSettingsFile(second, QString()));
    EXPECT_EQ(ReadText(user + QStringLiteral("/Quillaby.ini")), saved);

    // One folder for both (an old program folder, the tests): that file alone.
    TIniFile same;
    ASSERT_TRUE(LoadSettingsFile(same, user, user));
    EXPECT_FALSE(same.SectionExists(QStringLiteral("Verification")));
}

TEST(DialogFolders, ADialogStartsWhereItsKindWasLastUsedElseBesideTheProjectElseInTheDocuments)
{
    ForgetDialogFolders();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("farm/Farm.qyk"));
    ASSERT_TRUE(WriteText(project, "<Project/>"));
    const QString documents = DialogStartFolder(QStringLiteral("Project"));
    EXPECT_NE(documents, dir.path());
    EXPECT_EQ(DialogStartFolder(QStringLiteral("Project"), dir.filePath(QStringLiteral("gone.qyk"))), documents);
    EXPECT_EQ(DialogStartFolder(QStringLiteral("Project"), project), dir.filePath(QStringLiteral("farm")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("packages"))));
    RememberDialogFolder(QStringLiteral("Package"), dir.filePath(QStringLiteral("packages/P.quillabypkg")));
    EXPECT_EQ(DialogStartFolder(QStringLiteral("Package"), project), dir.filePath(QStringLiteral("packages")));
    // Each kind keeps its own.
    EXPECT_EQ(DialogStartFolder(QStringLiteral("Project"), project), dir.filePath(QStringLiteral("farm")));
    ForgetDialogFolders();
}

} // namespace
