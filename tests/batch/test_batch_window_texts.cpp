// The batch window's texts and decisions that need no window, and the
// rename command of a configuration's row.

#include "../core/FakeTreeView.h"

#include "batch/BatchFormat.h"
#include "batch/BatchProcessObject.h"
#include "batch/BatchTypes.h"
#include "batch/BatchWindowTexts.h"
#include "core/MenuModel.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace qy;

// The report breaks the seconds into two-digit fields and puts the results folder, unchanged, into
// a fixed question. The cases fix how the fields behave at their limits.
TEST(BatchWindowTexts, TheEndOfRunReportShowsHoursPastWholeDaysMinutesAndSeconds)
{
    struct Case
    {
        qint64 seconds;
        const char* head;
    };
    // 25 * 3600 seconds is one day and one hour and shows as 01hrs, so whole days drop out of the
    // text. 14399 seconds gives the highest minutes and seconds, 59 and 59. A negative length such
    // as -4 shows as zeros, with no minus sign.
    for (const Case& c : {Case{12 * 60 + 7, "Finished 00hrs 12mins 07secs"}, Case{25 * 3600, "Finished 01hrs 00mins 00secs"},
                          Case{3 * 3600 + 59 * 60 + 59, "Finished 03hrs 59mins 59secs"}, Case{-4, "Finished 00hrs 00mins 00secs"}}) {
        const QString text = BatchCompletionReportText(c.seconds, QStringLiteral("C:\\Runs"));
        EXPECT_EQ(text, QString::fromLatin1(c.head) +
                            QStringLiteral("\nResults are saved in C:\\Runs\n\nShow new datafiles in the file manager???"));
    }
}

TEST(BatchWindowTexts, TimeStampLabelAndLargeFileQuestion)
{
    // Zero stands for a configuration that has never run, not for a date.
    EXPECT_EQ(BatchTimeStampText(0), QStringLiteral("This batch process has not been run"));
    // Day, month and minutes are padded to two digits but the hour is not: 9:35, against 14:05
    // below.
    EXPECT_EQ(BatchTimeStampText(QDateTimeToDateTime(QDateTime(QDate(1973, 8, 18), QTime(9, 35)))),
              QStringLiteral("Last run on 18/08/1973 at 9:35"));
    EXPECT_EQ(BatchTimeStampText(QDateTimeToDateTime(QDateTime(QDate(2024, 1, 2), QTime(14, 5)))),
              QStringLiteral("Last run on 02/01/2024 at 14:05"));

    struct Case
    {
        int layout, step;
        bool asks;
    };
    // The question needs both the daily step and a layout other than one file per simulation.
    // Changing either one is enough to silence it, as the last three cases show.
    for (const Case& c : {Case{kBatchPerOutput, kBatchDaily, true}, Case{kBatchCombined, kBatchDaily, true},
                          Case{kBatchCombined, kBatchMonthly, false}, Case{kBatchPerSimulation, kBatchDaily, false},
                          Case{kBatchPerOutput, kBatchYearly, false}}) {
        TBatchFormatSettings format;
        format.SetLayout(c.layout);
        format.SetTimeStep(c.step);
        EXPECT_EQ(BatchNeedsLargeFileWarning(format), c.asks) << c.layout << " " << c.step;
    }
    EXPECT_TRUE(BatchLargeFileWarningText().startsWith(
        QStringLiteral("WARNING!! The format you have chosen can result in very large file-sizes.\n Note")));
}

TEST(BatchConfigurationMenu, TheRenameCommandOpensTheRowUnlessItsTreeIsEditing)
{
    TBatchProcessObject configuration(nullptr, nullptr, QStringLiteral("Runs"));
    FakeTreeView tree;
    configuration.ConnectToTree(&tree);
    ASSERT_TRUE(configuration.IsConnected());
    TPopupMenuModel menu;
    TPoint point;
    THitInfo hit;
    // The hit names the configuration's own node, so the menu is asked for as if that row had been
    // clicked.
    hit.node = configuration.GetNode();
    ASSERT_TRUE(configuration.CanShowPopupMenu(point, hit));
    ASSERT_TRUE(configuration.CreateMenu(menu, point, hit));
    // Checked with ASSERT because the lines below index the first item.
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("Rename batch file"));
    EXPECT_TRUE(menu.items[0].radioItem);
    EXPECT_EQ(menu.items[0].tag, -1);

    // The tree showing the row opens it for editing, unless it is editing already.
    menu.items[0].Click();
    // The fake tree records each node it is told to edit, so one click leaves exactly one entry.
    EXPECT_EQ(tree.edited, std::vector<PTreeNode>{configuration.GetNode()});
    tree.editing = true;
    // With the tree already editing, the click must add nothing: the count stays at 1.
    menu.items[0].Click();
    EXPECT_EQ(tree.edited.size(), 1u);
    // The tree was declared after the configuration and so is destroyed first. Disconnecting here
    // keeps the configuration from outliving a tree it is still connected to.
    configuration.DisconnectFromTree();
}
