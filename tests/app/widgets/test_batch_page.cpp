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
#include "app/widgets/HelpWindow.h"
#include "batch/BatchWindowTexts.h"

#include <QHelpEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolTip>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace qy;
using namespace qy::test;

namespace {

// The tests drive the main window as a user would: action page 7 or output tab 7 brings up the
// batch wizard, input tree 4 lists the configurations, and clicks on rows and buttons do the rest.
// A handler for each expected modal dialog is registered before the click that opens it. The same
// configuration object is then compared across the project's library, the tree, the wizard and the
// filter bar. In the long run test the order of steps matters, because the time text taken after
// the first run is the reference for the later checks.
TEST_F(MainWindowTest, TheBatchPageCountsItsConfigurationsAndAddsOneFromAPreset)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().ChangeActionPage(7);
    TTreeView* tree = window->GetInputTree(4);
    ASSERT_NE(tree, nullptr);
    TTreeModel& rows = *tree->GetTreeModel();
    // The count is read from the project, so the later expectations are relative to it and hold
    // however many configurations the example has.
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
    // Indexes start at zero, so the old count is the index of the added configuration: with 3
    // before, it is at index 3.
    auto* added =
        dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(before));
    ASSERT_NE(added, nullptr);
    // The number in the name is the count before the addition, so with 3 configurations the fourth
    // is expected to end in 3.
    EXPECT_EQ(added->GetName(), QStringLiteral("CatchMODS (daily) %1").arg(before));
    // The new row must be both current and in edit mode, so that a name can be typed at once.
    EXPECT_EQ(rows.ObjectAt(tree->currentIndex()), added);
    EXPECT_TRUE(tree->IsEditing());
    // The cast gives null when another form is active, so the assertion also proves that adding
    // brought up the wizard.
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
    auto* configuration =
        dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(0));
    ASSERT_NE(configuration, nullptr);
    // The path check below depends on this: only a relative folder shows that the wizard resolves
    // it before handing it on.
    ASSERT_EQ(configuration->GetOutputFolder(), QStringLiteral("results")); // as the example stores it
    const QModelIndex row = ShownRow(*tree, configuration);
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, OnRowCaption(*tree, row));
    auto* batch = qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm());
    ASSERT_NE(batch, nullptr);
    // The wizard may follow the row click only after more events, so the comparison is retried.
    // Clicking the explore button earlier could act on another configuration.
    QTRY_COMPARE(batch->GetBatchProcess(), configuration);
    const QString results = QDir(dir.filePath(QStringLiteral("champion"))).filePath(QStringLiteral("results"));

    {
        // The relative "results" is taken from the project file's folder.
        TUrlRecorder desktop;
        QTest::mouseClick(batch->ExplorePathButton(), Qt::LeftButton);
        // Exactly one request is expected, and the assertion also guards the indexing of the first
        // element below.
        ASSERT_EQ(desktop.urls.size(), 1u);
        EXPECT_EQ(desktop.urls[0].scheme(), QStringLiteral("file"));
        EXPECT_EQ(desktop.urls[0].toLocalFile(), results);
    }
    // Nothing on this desktop opens a folder: one message names it.
    QStringList messages;
    // The lambda writes to the local list by reference, and pressing Ok closes the box so that the
    // test can go on.
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        messages << box.text();
        box.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(batch->ExplorePathButton(), Qt::LeftButton);
    // An empty list here means that no message box was answered, so the test stops before reading
    // the first entry.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], DesktopOpenFailedText(results));
}

} // namespace

namespace {

// Counts the pixels of `image` inside `area` close to `colour`.
int PixelsNear(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    // Clipping keeps every read inside the image. An area wholly outside it gives an empty
    // rectangle, whose right edge is left of its left edge, so the loops do not run and the count
    // is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 40, which lets in the blended edges of drawn
            // text. For the colour (128, 128, 255), a pixel (160, 150, 230) counts with
            // differences of 32, 22 and 25, while white fails on red with 127.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

TEST_F(MainWindowTest, TheBatchWindowShowsTheRunOfTheConfigurationShownAndItsLastRunIsSaved)
{
    ASSERT_TRUE(InstallHelpFile());
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // A fixed size makes the check of the time label's width below repeatable.
    window->resize(1366, 768);
    QTabBar* outputs = window->GetOutputTabs();
    QTest::mouseClick(outputs, Qt::LeftButton, {}, outputs->tabRect(7).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm()); }, 5000));
    auto* batch = qobject_cast<T_BatchProcessWizard*>(window->GetActiveForm());
    // The replaced callback answers no for whatever folder it is handed, so the runs below need no
    // answer from a user.
    batch->AskOpenFolder = [](const QString&) { return false; };
    TTreeView& tree = *window->GetInputTree(4);
    auto* full = dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(0));
    ASSERT_NE(full, nullptr);

    // Every row carries its status after its name, in its own colour.
    QCoreApplication::processEvents();
    const QModelIndex fullRow = ShownRow(tree, full);
    ASSERT_TRUE(fullRow.isValid());
    const QImage rows = tree.viewport()->grab().toImage();
    const QRect row = tree.visualRect(fullRow);
    // The searched strip begins 30 pixels past the width of the name, so the name's own text
    // cannot count. With the row at 20 and a name 100 wide it begins at 150.
    const int nameEnd = row.left() + tree.fontMetrics().horizontalAdvance(full->GetName()) + 30;
    EXPECT_GT(PixelsNear(rows, QRect(nameEnd, row.top(), tree.viewport()->width() - nameEnd, row.height()),
                         QColor(0x80, 0x80, 0xFF)),
              20);
    EXPECT_TRUE(full->GetStatusText().startsWith(QStringLiteral("Hasn't been run. (")));

    // The full model runs to its end.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, OnRowCaption(tree, fullRow));
    QTRY_COMPARE(batch->GetBatchProcess(), full);
    EXPECT_EQ(batch->TimeStampLabel()->text(), QStringLiteral("This batch process has not been run"));
    QTest::mouseClick(batch->RunButton(), Qt::LeftButton);
    // Both conditions are needed, since the button's return is part of what ends a run on screen.
    // The ten minutes are only a limit: the wait ends as soon as both hold.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->IsRunning() && batch->RunButton()->isVisible(); }, 600000));
    EXPECT_TRUE(batch->ProgressLabel()->text().startsWith(QStringLiteral("Batch process completed")))
        << batch->ProgressLabel()->text().toStdString();
    EXPECT_EQ(batch->Progress()->value(), 100);
    // This text is kept for comparison with the label, the row's status and the reopened project
    // further down.
    const QString lastRun = batch->TimeStampLabel()->text();
    EXPECT_TRUE(lastRun.startsWith(QStringLiteral("Last run on ") +
                                   QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" at ")))
        << lastRun.toStdString();
    // The whole of the time shows at the default size.
    QCoreApplication::processEvents();
    EXPECT_GE(batch->TimeStampLabel()->contentsRect().width(),
              batch->TimeStampLabel()->fontMetrics().horizontalAdvance(lastRun));

    // A new configuration has not been run: nothing of the other run shows.
    WhenModalShown<T_BatchFileFormatDialog>([](T_BatchFileFormatDialog& dialog) { dialog.PresetButton(2)->click(); });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bAddBatchProcess")), Qt::LeftButton);
    auto* added = dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(
        Project()->GetBatchConfigurationsFolder()->GetChildCount() - 1));
    ASSERT_NE(added, nullptr);
    // There is no retry here: the wizard must already show the new configuration when the click
    // returns.
    ASSERT_EQ(batch->GetBatchProcess(), added);
    QTest::keyClick(tree.viewport(), Qt::Key_Escape); // the name as the preset gave it
    EXPECT_EQ(batch->TimeStampLabel()->text(), QStringLiteral("This batch process has not been run"));
    EXPECT_EQ(batch->ProgressLabel()->text(), QString());
    EXPECT_EQ(batch->Progress()->value(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("batch_new_configuration")));

    // A click on an output's name ticks it, as on its box; the row's status counts it.
    QAbstractItemModel& outputRows = *batch->OutputsTree()->model();
    ASSERT_GT(outputRows.rowCount(), 0);
    const QModelIndex firstOutput = outputRows.index(0, 0);
    // The starting state is read, not assumed, so the test holds whether or not the preset ticks
    // this output. With 5 codes, a ticked output leaves 4 and an unticked one makes 6.
    const bool wasTicked = firstOutput.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const int codes = static_cast<int>(added->GetOutputCodes().size());
    QTest::mouseClick(batch->OutputsTree()->viewport(), Qt::LeftButton, {},
                      OnRowCaption(*batch->OutputsTree(), firstOutput));
    EXPECT_EQ(outputRows.index(0, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked, !wasTicked);
    EXPECT_EQ(static_cast<int>(added->GetOutputCodes().size()), codes + (wasTicked ? -1 : 1));
    EXPECT_TRUE(added->GetStatusText().endsWith(
        QStringLiteral(" outputs)").prepend(QString::number(added->GetOutputCodes().size()))));

    // The simulation rows carry the hints of their parts.
    TTreeView& simulations = *batch->SimulationsTree();
    const QModelIndex firstSimulation = simulations.model()->index(0, 0);
    ASSERT_TRUE(firstSimulation.isValid());
    const QRect cell = simulations.visualRect(firstSimulation);
    QString hint;
    // A hint belongs to a part of the row, and some points may have none, so the row is probed
    // every 4 pixels from the left until a tip appears. The event is sent directly, so no hovering
    // delay is involved.
    for (int x = cell.left(); x < cell.right() && hint.isEmpty(); x += 4) {
        const QPoint at(x, cell.center().y());
        QHelpEvent help(QEvent::ToolTip, at, simulations.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(simulations.viewport(), &help);
        if (QToolTip::isVisible())
            hint = QToolTip::text();
    }
    EXPECT_FALSE(hint.isEmpty());
    QToolTip::hideText();

    // Help opens the batch topic.
    QTest::mouseClick(batch->HelpButton(), Qt::LeftButton);
    ASSERT_NE(window->GetHelpWindow(), nullptr);
    QTRY_COMPARE(window->GetHelpWindow()->Browser()->source().fragment(), QStringLiteral("topic-5493"));
    window->GetHelpWindow()->close();

    // Back on the full model, its run shows again.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, OnRowCaption(tree, ShownRow(tree, full)));
    // The row was looked up anew for this click because the tree has gained a row since the first
    // lookup.
    QTRY_COMPARE(batch->GetBatchProcess(), full);
    EXPECT_TRUE(batch->ProgressLabel()->text().startsWith(QStringLiteral("Batch process completed")));
    EXPECT_EQ(batch->TimeStampLabel()->text(), lastRun);
    // Its row says when.
    EXPECT_TRUE(full->GetStatusText().startsWith(QStringLiteral("Last run: ") +
                                                 lastRun.mid(QStringLiteral("Last run on ").size()) +
                                                 QStringLiteral(" (")))
        << full->GetStatusText().toStdString();

    // Saved, the project holds the time of the run, and opened again shows it.
    window->GetAction(QStringLiteral("aSaveProject"))->trigger();
    QFile file(ProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The raw name is searched for, so it must hold no character that XML escapes.
    const qsizetype element = text.indexOf(QStringLiteral("name=\"") + full->GetName() + QLatin1Char('"'));
    ASSERT_GE(element, 0);
    // The slice runs from the name to the end of that tag, so another configuration's timestamp
    // cannot satisfy the check. The timestamp has to follow the name within the element.
    const QString saved = text.mid(element, text.indexOf(QLatin1Char('>'), element) - element);
    // The closing quote is left out of the searched text because the time follows the date.
    EXPECT_TRUE(saved.contains(QStringLiteral("timestamp=\"") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << saved.toStdString();
    // A run after the save is an edit the caption shows and closing offers to save.
    const QString savedCaption = window->windowTitle();
    QTest::mouseClick(batch->RunButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->IsRunning() && batch->RunButton()->isVisible(); }, 600000));
    EXPECT_NE(window->windowTitle(), savedCaption);
    EXPECT_TRUE(Project()->HasUnsavedChanges());
    // Answering No keeps the second run out of the file. The final comparison relies on it, as the
    // file must still hold the first run's time.
    if (Program().GetNormalProject())
        WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    window->close();
    // The old window goes before the project is opened again, so the last check reads what was
    // stored. The pointers and references taken from the old window and project must not be used
    // from here on.
    window.reset();
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    auto* reread =
        dynamic_cast<TBatchProcessObject*>(Project()->GetTemplateLibrary().GetBatchConfiguration(0));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(BatchTimeStampText(reread->GetTimestamp()), lastRun);
}

} // namespace
