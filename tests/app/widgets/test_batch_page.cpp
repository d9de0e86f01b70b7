// The batch page of the main window over the example project: the filter
// bar's count of the configurations and a new configuration made with the
// page's add button.

#include "MainWindowFixture.h"
#include "UrlRecorder.h"
#include "core/widgets/DesktopOpen.h"
#include "batch/BatchProcessObject.h"
#include "batch/widgets/BatchFileFormatDialog.h"
#include "batch/widgets/BatchProcessWizard.h"
#include "core/TreeFilterLayout.h"
#include "core/widgets/TreeFilterTool.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace qy;
using namespace qy::test;

namespace {

TEST_F(MainWindowTest, TheBatchPageCountsItsConfigurationsAndAddsOneFromAPreset)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().ChangeActionPage(7);
    TTreeView* tree = window->GetInputTree(4);
    ASSERT_NE(tree, nullptr);
    TTreeModel& rows = *tree->GetTreeModel();
    const int before = Project()->GetBatchConfigurationsFolder()->GetChildCount();
    ASSERT_EQ(rows.rowCount(), before);
    TTreeFilterTool* bar = window->GetFilterBar(4);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(FilterCountsText(bar->Filter().GetCounts(), bar->Filter().GetFilterActive()),
              QStringLiteral("0 of %1 active").arg(before));

    auto* add = window->findChild<QPushButton*>(QStringLiteral("bAddBatchProcess"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    // Cancel adds nothing.
    WhenModalShown<T_BatchFileFormatDialog>([](T_BatchFileFormatDialog& dialog) { dialog.CancelButton()->click(); });
    add->click();
    EXPECT_EQ(rows.rowCount(), before);

    WhenModalShown<T_BatchFileFormatDialog>([](T_BatchFileFormatDialog& dialog) { dialog.PresetButton(2)->click(); });
    add->click();
    ASSERT_EQ(rows.rowCount(), before + 1);
    auto* added = dynamic_cast<TBatchProcessObject*>(Project()->GetBatchConfiguration(before));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), QStringLiteral("CatchMODS (daily) %1").arg(before));
    EXPECT_EQ(rows.ObjectAt(tree->currentIndex()), added);
    EXPECT_TRUE(tree->IsEditing());
    auto* batch = qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetBatchProcess(), added);
    EXPECT_EQ(batch->NameLabel()->text(), added->GetName());
    EXPECT_EQ(FilterCountsText(bar->Filter().GetCounts(), bar->Filter().GetFilterActive()),
              QStringLiteral("0 of %1 active").arg(before + 1));
    SaveScreenshot(*window, QStringLiteral("batch_page_added"));
}

} // namespace

namespace {

TEST_F(MainWindowTest, ExplorePathHandsTheDesktopTheConfigurationsFolderInFull)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().ChangeActionPage(7);
    TTreeView* tree = window->GetInputTree(4);
    ASSERT_NE(tree, nullptr);
    auto* configuration = dynamic_cast<TBatchProcessObject*>(Project()->GetBatchConfiguration(0));
    ASSERT_NE(configuration, nullptr);
    ASSERT_EQ(configuration->GetOutputFolder(), QStringLiteral("results")); // as the example stores it
    const QModelIndex row = ShownRow(*tree, configuration);
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, OnRowCaption(*tree, row));
    auto* batch = qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm());
    ASSERT_NE(batch, nullptr);
    QTRY_COMPARE(batch->GetBatchProcess(), configuration);
    const QString results = QDir(dir.filePath(QStringLiteral("champion"))).filePath(QStringLiteral("results"));

    {
        // The relative "results" is taken from the project file's folder.
        TUrlRecorder desktop;
        QTest::mouseClick(batch->ExplorePathButton(), Qt::LeftButton);
        ASSERT_EQ(desktop.urls.size(), 1u);
        EXPECT_EQ(desktop.urls[0].scheme(), QStringLiteral("file"));
        EXPECT_EQ(desktop.urls[0].toLocalFile(), results);
    }
    // Nothing on this desktop opens a folder: one message names it.
    QStringList messages;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        messages << box.text();
        box.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(batch->ExplorePathButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], DesktopOpenFailedText(results));
}

} // namespace
