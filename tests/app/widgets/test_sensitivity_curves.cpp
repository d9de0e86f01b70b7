// The response surfaces of an analysis of one parameter: designed in the
// set-up dialog and run, the response is drawn as a curve over the
// parameter; "Table" lists its values and "Back to the Report-view" shows
// the report again.

#include "MainWindowFixture.h"

#include "charts/widgets/WndOutput.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "sensitivity/widgets/SensitivitySetupDialog.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace qy::test {
namespace {

// Selects the first entry whose text starts with `prefix` and clicks `move` to carry it over. The
// first match in list order wins: "Runoff" would also match an entry such as "Runoff curve no." if
// that stood earlier. With no match nothing is clicked, the selection stays as it was and the
// result is false.
bool ChooseItem(QListWidget* from, const QString& prefix, QToolButton* move)
{
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->text().startsWith(prefix)) {
            // `move` is to act on this one row, so rows selected earlier are dropped first.
            from->clearSelection();
            from->item(i)->setSelected(true);
            move->click();
            // The click may take the item out of `from`, so the loop must not go on with its old
            // indexes.
            return true;
        }
    return false;
}

// The point of a row's check box in a tree.
QPoint CheckBoxOf(TTreeView& tree, const QModelIndex& index)
{
    // In viewport coordinates, so the click must go to `tree.viewport()`, and the row must be
    // scrolled into view first.
    const QRect cell = tree.visualRect(index);
    const int indicator = tree.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    // The middle of the box: with a cell starting at 40, a margin of 3 and an indicator 16 wide, x
    // is 40 + 3 + 8 = 51.
    return {cell.left() + margin + indicator / 2, cell.center().y()};
}

// Each stage uses what the one before left behind: the page, the analysis, its ticked rows, the
// chart, then the table. The ASSERTs stop the test where a later stage would have nothing to work
// on.
TEST_F(MainWindowTest, AnAnalysisOfOneParameterDrawsItsResponseAsACurveAndListsItInItsTable)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    QTabBar* outputs = window->GetOutputTabs();
    QTest::mouseClick(outputs, Qt::LeftButton, {}, outputs->tabRect(6).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm()); }, 5000));
    auto* manager = dynamic_cast<TSensitivityAnalysisManager*>(Program().GetSensitivityAnalysisManager());
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(form, nullptr);

    // Runoff curve no. from 60 to 90 in 7 steps, on runoff, as the dialog offers it.
    QStringList problems;
    // Set up before the click that opens the dialog, because that click returns only once the
    // modal dialog has closed. Troubles are gathered in `problems`, since an ASSERT in here would
    // leave only the lambda.
    WhenModalShown<T_SensitivityAnalysisSetupDialog>([&](T_SensitivityAnalysisSetupDialog& dialog) {
        if (!ChooseItem(dialog.SrcList, QStringLiteral("Runoff curve no."), dialog.IncludeBtn))
            problems << QStringLiteral("no curve number");
        // Seven steps make eight values, both ends counted; the curve's points and the table's
        // rows are checked against that.
        dialog.ParameterValues[0]->setText(QStringLiteral("60 to 90 [7]"));
        if (!ChooseItem(dialog.OutputsSrcList, QStringLiteral("Runoff"), dialog.OutputMoveButtons[0]))
            problems << QStringLiteral("no runoff");
        dialog.bRunSensitivityAnalysis->click();
        // A dialog still visible did not accept the set-up; it is cancelled so that the test is
        // not held in it.
        if (dialog.isVisible()) {
            problems << QStringLiteral("refused");
            dialog.bCancel->click();
        }
    });
    // Connected before the run starts, so the signal of its end is not missed. The queued
    // connection calls `quit` from the event loop, not from inside the form's signal.
    QEventLoop loop;
    QObject::connect(
        form, &T_SensitivityAnalysisForm::PassStateChanged, &loop,
        [&loop](int, bool running) {
            if (!running)
                loop.quit();
        },
        Qt::QueuedConnection);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bNewSensitivityAnalysis")), Qt::LeftButton);
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("; ")).toStdString();
    TDataContainerTreeObject* folder = Project()->GetSensitivityAnalysesFolder();
    ASSERT_GT(folder->GetChildCount(), 0);
    // The new analysis is taken to be the folder's last child.
    auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(folder->GetChildList().back());
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->GetParameterCount(), 1);
    // Ends the wait after ten minutes if the signal never comes.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    // Quitting a loop that is not running does nothing, so a run already over must not enter it
    // and sit until the timer.
    if (manager->IsBusy())
        loop.exec();
    // The loop may also have ended by its timer, so the engine itself is asked before the results
    // are read.
    ASSERT_TRUE(manager->GetEngine()->WaitUntilIdle(600000));
    QCoreApplication::processEvents();
    ASSERT_EQ(manager->GetEngine()->GetLastFailure(), QString());

    // Ticked in the sensitivity tree: its runoff is drawn.
    TTreeView& tree = *window->GetInputTree(3);
    TTreeModel& model = *tree.GetTreeModel();
    tree.expandAll();
    QCoreApplication::processEvents();
    for (TCustomTreeObject* node : {static_cast<TCustomTreeObject*>(analysis),
                                    static_cast<TCustomTreeObject*>(analysis->GetOutputArray(0))}) {
        const QModelIndex row = FindRow(model, [node](TCustomTreeObject* o) { return o == node; });
        ASSERT_TRUE(row.isValid());
        // A click toggles the box, so a row already ticked is left alone.
        if (model.data(row, Qt::CheckStateRole).toInt() == Qt::Checked)
            continue;
        tree.scrollTo(row);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(tree, row));
        QCoreApplication::processEvents();
    }
    QTest::mouseClick(form->bHistoryBack, Qt::LeftButton);
    ASSERT_TRUE(form->IsAnalysisFaceShown());
    T_SurfaceParameterAnalysis& view = *form->GetSurfaceView();
    TChartGrid& grid = view.GetOutputWindow()->Grid();
    ASSERT_EQ(grid.GetChartObjectCount(), 1);
    const TChartModel& chart = grid.GetChartObject(0)->chart;
    EXPECT_EQ(chart.title, QStringList{QStringLiteral("Contours of Runoff")});
    EXPECT_TRUE(chart.Bottom().title.startsWith(QStringLiteral("Runoff curve no."))) << chart.Bottom().title.toStdString();
    EXPECT_EQ(chart.Left().title, QStringLiteral("Runoff"));
    // One curve of eight points over 60 .. 90, rising with the curve number.
    ASSERT_EQ(chart.series.size(), 1u);
    const TChartSeries& curve = *chart.series[0];
    EXPECT_EQ(curve.kind, TSeriesKind::Line);
    ASSERT_EQ(curve.Count(), 8);
    EXPECT_DOUBLE_EQ(curve.x.front(), 60);
    EXPECT_DOUBLE_EQ(curve.x.back(), 90);
    EXPECT_LT(curve.y.front(), curve.y.back());
    // The axis may reach beyond the data but must cover all of 60 to 90.
    EXPECT_LE(chart.Bottom().minimum, 60);
    EXPECT_GE(chart.Bottom().maximum, 90);
    // No third parameter: no "=" heads the charts.
    EXPECT_TRUE(view.GetHeaderLines().isEmpty()) << view.GetHeaderLines().join(QLatin1Char('|')).toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("sensitivity_one_parameter")));

    // "Table" lists the eight values.
    QTest::mouseClick(view.TableButton(), Qt::LeftButton);
    QTableView* table = view.GetTable();
    ASSERT_TRUE(table->isVisible());
    QAbstractItemModel* cells = table->model();
    // One row per point of the curve: row 0 holds 60 and row 7 holds 90.
    ASSERT_EQ(cells->rowCount(), 8);
    QStringList header;
    for (int c = 0; c < cells->columnCount(); ++c)
        header << cells->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(header, (QStringList{QStringLiteral("Output"), QStringLiteral("Parameter"), QStringLiteral("Value"),
                                   QStringLiteral("Response")}));
    EXPECT_EQ(cells->index(0, 0).data().toString(), QStringLiteral("Runoff"));
    EXPECT_TRUE(cells->index(0, 1).data().toString().startsWith(QStringLiteral("Runoff curve no.")));
    EXPECT_EQ(cells->index(0, 2).data().toString(), QStringLiteral("60"));
    EXPECT_EQ(cells->index(7, 2).data().toString(), QStringLiteral("90"));
    EXPECT_FALSE(cells->index(7, 3).data().toString().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("sensitivity_table")));

    // "Back to the Report-view" shows the report.
    QTest::mouseClick(view.bHistoryBack, Qt::LeftButton);
    // The view's own back button leads to the report, while the form's button of the same name led
    // from the report to the charts.
    EXPECT_TRUE(form->IsReportShown());
    EXPECT_TRUE(form->RichView->isVisible());
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->RichView->toPlainText().contains(QStringLiteral("Sensitivity Analysis Report")); }, 10000));
}

} // namespace
} // namespace qy::test
