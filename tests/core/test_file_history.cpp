// The recently used project files: order, limit, stored form and menu captions.

#include "TreeTestHelpers.h"
#include "core/FileHistory.h"
#include "core/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The members are built in order: the path is made from the temporary folder, so dir must stay
// declared before it. A history holds only a raw pointer to the settings, and since each test's
// history is a local of the test body, it is gone before the fixture frees them.
struct FileHistoryTest : ::testing::Test
{
    // A history over the settings file, as the program makes it at start.
    std::unique_ptr<TFileHistory> Open(int limit = 8)
    {
        // Assigning here frees the QSettings of an earlier Open, so a history made by that call
        // must already be destroyed. That is why tests that open twice keep the first history in
        // an inner block.
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        return std::make_unique<TFileHistory>(
            limit, QString(), [this](const QString& name) { clicked << name; }, settings.get());
    }
    QStringList Names(int n, const QString& stem = QStringLiteral("/projects/p"))
    {
        // Numbering starts at 1 while the list index starts at 0: Names(3)[0] is /projects/p1.qyp.
        QStringList names;
        for (int i = 1; i <= n; ++i)
            names << stem + QString::number(i) + QStringLiteral(".qyp");
        return names;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));
    std::unique_ptr<QSettings> settings;
    QStringList clicked;
};

} // namespace

TEST_F(FileHistoryTest, ReopeningAFileMovesItToTheTopOnSave)
{
    auto history = Open();
    const QString a = QStringLiteral("/projects/A.qyp"), b = QStringLiteral("/projects/B.qyp");
    history->Add(a);
    history->Add(b);
    history->Add(QStringLiteral("/PROJECTS/a.qyp")); // the same file, other letter case
    // Add only makes a name current; the name it replaces goes into the list. So adding a, then b,
    // lists a, and the third call lists b and takes a out again, as it matches the new current
    // name when case is ignored.
    EXPECT_EQ(history->GetList(), QStringList{b});
    EXPECT_EQ(history->GetCurrentFileName(), QStringLiteral("/PROJECTS/a.qyp"));
    EXPECT_TRUE(history->Save());
    // Save puts the current name on top, in the spelling last used, and leaves no current name
    // behind.
    EXPECT_EQ(history->GetList(), (QStringList{QStringLiteral("/PROJECTS/a.qyp"), b}));
    EXPECT_TRUE(history->GetCurrentFileName().isEmpty());
}

TEST_F(FileHistoryTest, TheListIsCutToItsLimit)
{
    {
        auto history = Open();
        for (const QString& name : Names(9))
            history->Add(name);
        history->Save();
        // After nine calls p9 is still current and p1 to p8 fill the list. Save makes it nine
        // long, p1 falls off the end, and p9 down to p2 remain.
        const QStringList expected = Names(9).mid(1);
        QStringList newestFirst(expected.rbegin(), expected.rend());
        EXPECT_EQ(history->GetList(), newestFirst) << "the ninth file drops the oldest";
    }
    // A stored list longer than the limit is cut when the menu is built.
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("FileHistory/Data"), Names(10).join(QLatin1Char(',')));
    }
    auto history = Open();
    // The first stored name counts as the newest, so the cut takes p9 and p10 off the end and
    // keeps p1 to p8 in their stored order.
    EXPECT_EQ(history->GetList(), Names(8));
}

TEST_F(FileHistoryTest, AwkwardNamesSurviveARestart)
{
    const QStringList names{QStringLiteral("/home/jo/My Projects/wheat, barley.qyp"),
                            QStringLiteral("/home/jo/the \"best\" site.qyp"), QStringLiteral("/home/jo/plain.qyp"),
                            QStringLiteral("/home/jo/R&D/trial.qyp")};
    {
        auto history = Open();
        // Each save puts its file on top, so adding from last to first leaves the list in the
        // order of names. The comma and the quotes matter because the stored form is one
        // comma-separated string.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            history->Add(*it);
            history->Save();
        }
        EXPECT_EQ(history->GetList(), names);
    }
    auto history = Open();
    EXPECT_EQ(history->GetList(), names);
    // In a menu caption a single & marks the shortcut letter, so R&D has to be shown as R&&D; the
    // list itself keeps the plain name.
    EXPECT_EQ(history->GetMenuCaptions(),
              (QStringList{QStringLiteral("&1 /home/jo/My Projects/wheat, barley.qyp"),
                           QStringLiteral("&2 /home/jo/the \"best\" site.qyp"), QStringLiteral("&3 /home/jo/plain.qyp"),
                           QStringLiteral("&4 /home/jo/R&&D/trial.qyp")}));
    // The index counts from 0, so 2 is the item captioned &3. Index 7 further down is inside the
    // limit of 8 but past the four items held, and must not call the handler.
    history->MenuItemClick(2);
    EXPECT_EQ(clicked, QStringList{names[2]}) << "the third item opens the third file";
    history->MenuItemClick(7);
    EXPECT_EQ(clicked.size(), 1) << "no such item";
}

TEST_F(FileHistoryTest, MenuFollowsTheListFromEmpty)
{
    auto history = Open();
    int rebuilds = 0;
    history->OnMenuChange = [&rebuilds] { ++rebuilds; };
    EXPECT_TRUE(history->GetMenuCaptions().isEmpty());
    history->Add(QStringLiteral("/p/one.qyp"));
    EXPECT_TRUE(history->GetMenuCaptions().isEmpty()) << "the file in use is not in the list yet";
    history->Add(QStringLiteral("/p/two.qyp"));
    EXPECT_EQ(history->GetMenuCaptions(), QStringList{QStringLiteral("&1 /p/one.qyp")});
    // One call for each Add, including the first, which leaves the menu empty.
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(FileHistoryTest, AFailedSaveIsReportedAndKeepsTheList)
{
    MessageCapture capture;
    // Settings in a folder that cannot be made: a file stands where it should be.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings broken(dir.filePath(QStringLiteral("blocked/settings.ini")), QSettings::IniFormat);
    TFileHistory history(8, QString(), {}, &broken);
    history.Add(QStringLiteral("/p/one.qyp"));
    EXPECT_FALSE(history.Save());
    EXPECT_EQ(capture.Texts(), QStringList{QStringLiteral("Could not save history file")});
    EXPECT_EQ(capture.Messages().front().first, TMessageKind::Error);
    // The current name joins the list even though nothing could be stored, so the menu still
    // offers it.
    EXPECT_EQ(history.GetList(), QStringList{QStringLiteral("/p/one.qyp")});
}

TEST_F(FileHistoryTest, ChoosingAnItemOpensItsFileWhichBecomesCurrent)
{
    settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Declared empty first because the handler captures it by reference; the handler runs only on
    // a click, when the pointer is set.
    std::unique_ptr<TFileHistory> history;
    // As the program opens a chosen file: it is added to the very list it came from.
    history = std::make_unique<TFileHistory>(
        8, QString(),
        [&](const QString& name) {
            // Add changes the list before name is read again on the next line, so the check on
            // clicked holds only if the name handed over outlives that change.
            history->Add(name);
            clicked << name;
        },
        settings.get());
    for (const QString& name : Names(3))
        history->Add(name);
    history->Save(); // p3, p2, p1
    history->MenuItemClick(2);
    EXPECT_EQ(clicked, QStringList{Names(3)[0]});
    EXPECT_EQ(history->GetCurrentFileName(), Names(3)[0]);
    history->Save();
    // The click took p1 out of p3, p2, p1 and made it current; saving puts it back on top, giving
    // p1, p3, p2.
    EXPECT_EQ(history->GetList(), (QStringList{Names(3)[0], Names(3)[2], Names(3)[1]}));
}

TEST(UserSettings, TheRegistryKeyNamesTheOrganisationAndTheEarlierFileIsReadOverOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // This path applies to the whole process and only to QSettings objects made afterwards, so it
    // is set before the first one and put back at the end of the test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const QString key = QStringLiteral("SOFTWARE\\Tarnwick Authority\\Quillaby");
    {
        // What an earlier version wrote: a file named after the whole key.
        QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, key);
        earlier.setValue("SWATInfo/StartYear", 1985);
    }
    {
        std::unique_ptr<QSettings> settings = OpenUserSettings(key);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(QFileInfo(settings->fileName()).fileName(), "Quillaby.conf");
        EXPECT_EQ(QFileInfo(settings->fileName()).dir().dirName(), "Tarnwick Authority");
        EXPECT_EQ(settings->value("SWATInfo/StartYear").toInt(), 1985);
        settings->setValue("SWATInfo/StartYear", 2001);
    }
    // Once the settings hold values the earlier file is not read again.
    EXPECT_EQ(OpenUserSettings(key)->value("SWATInfo/StartYear").toInt(), 2001);
    EXPECT_EQ(OpenUserSettings(QString()), nullptr);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
