// The sensitivity page of the main window over the example project: a new
// analysis is designed in the set-up dialog, opened from the page's "New"
// button or the Project menu, runs, and shows its response surfaces.

#include "MainWindowFixture.h"
#include "app/widgets/ProgressDialog.h"

#include "charts/widgets/WndOutput.h"
#include "MainThreadBusy.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "sensitivity/widgets/SensitivitySetupDialog.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBrowser>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace qy;
using namespace qy::test;

TEST_F(MainWindowTest, TheSensitivityPageOpensTheSetUpDialogFromItsNewButtonAndTheProjectMenu)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().ChangeActionPage(6);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("bNewSensitivityAnalysis"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("New"));
    EXPECT_TRUE(button->isVisible());
    auto* action = window->findChild<QAction*>(QStringLiteral("aNewSensitivityAnalysis"));
    ASSERT_NE(action, nullptr);

    struct Route
    {
        const char* name;
        std::function<void()> open;
    } routes[] = {
        {"New button", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"Project menu", [&] { action->trigger(); }},
    };
    const int analyses = Project()->GetSensitivityAnalysesFolder()->GetChildCount();
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        QStringList simulations;
        int candidates = -1, outputs = -1;
        bool shown = false;
        WhenModalShown<T_SensitivityAnalysisSetupDialog>([&](T_SensitivityAnalysisSetupDialog& dialog) {
            shown = true;
            for (int i = 0; i < dialog.SimulationsDropDownBox->count(); ++i)
                simulations << dialog.SimulationsDropDownBox->itemText(i);
            candidates = dialog.SrcList->count();
            outputs = dialog.OutputsSrcList->count();
            dialog.bCancel->click();
        });
        route.open();
        ASSERT_TRUE(shown);
        // The example's eight simulations, the parameters of the first and the outputs to record.
        EXPECT_EQ(simulations.size(), 8) << simulations.join(QStringLiteral(", ")).toStdString();
        EXPECT_GT(candidates, 3);
        EXPECT_GT(outputs, 3);
        // Cancelled: no analysis was made.
        EXPECT_EQ(Project()->GetSensitivityAnalysesFolder()->GetChildCount(), analyses);
    }
}

namespace {

// Moves the first entry of `from` whose text starts with `prefix` with `move`.
bool Choose(QListWidget* from, const QString& prefix, QToolButton* move)
{
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->text().startsWith(prefix)) {
            from->clearSelection();
            from->item(i)->setSelected(true);
            move->click();
            return true;
        }
    return false;
}

} // namespace

TEST_F(MainWindowTest, AnAnalysisDesignedInTheWindowRunsAndShowsItsResponseSurfaces)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1400, 900);
    Program().ChangeActionPage(6);
    auto* manager = dynamic_cast<TSensitivityAnalysisManager*>(Program().GetSensitivityAnalysisManager());
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(form, nullptr);

    // Loam maize: curve number x field capacity x USLE K, five steps each, on runoff and yield.
    QStringList problems;
    WhenModalShown<T_SensitivityAnalysisSetupDialog>([&](T_SensitivityAnalysisSetupDialog& dialog) {
        QComboBox* simulations = dialog.SimulationsDropDownBox;
        for (int i = 0; i < simulations->count(); ++i)
            if (simulations->itemText(i).contains(QStringLiteral("Loam")) &&
                simulations->itemText(i).contains(QStringLiteral("Maize")))
                simulations->setCurrentIndex(i);
        if (!simulations->currentText().contains(QStringLiteral("Maize")))
            problems << QStringLiteral("no loam maize among ") + QString::number(simulations->count());
        for (const char* prefix : {"Runoff curve no.", "Field capacity 1 ", "USLE K factor"})
            if (!Choose(dialog.SrcList, QString::fromUtf8(prefix), dialog.IncludeBtn))
                problems << QString::fromUtf8(prefix);
        dialog.rbSingleMultiParameterAnalysis->click();
        for (QLineEdit* range : dialog.ParameterValues)
            range->setText(QStringLiteral("-20% to 20% [4]"));
        for (const char* output : {"Runoff", "Avg. Yield per Year"})
            if (!Choose(dialog.OutputsSrcList, QString::fromUtf8(output), dialog.OutputMoveButtons[0]))
                problems << QString::fromUtf8(output);
        dialog.bRunSensitivityAnalysis->click();
        if (dialog.isVisible()) {
            problems << QStringLiteral("refused");
            dialog.bCancel->click();
        }
    });
    // The window hears the end of the pass on the main thread; meanwhile it
    // never works 100 ms on end (its own CPU time), a 10 ms timer keeping
    // its event loop waking.
    QEventLoop loop;
    QObject::connect(
        form, &T_SensitivityAnalysisForm::PassStateChanged, &loop,
        [&loop](int, bool running) {
            if (!running)
                loop.quit();
        },
        Qt::QueuedConnection);
    QTimer ticker;
    ticker.setInterval(10);
    // The progress box follows the pass: what it shows while it is up.
    T_ProgressDialog& box = *window->GetProgressDialog();
    QString boxCaption;
    int mostShown = -1;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!box.isVisible())
            return;
        boxCaption = box.GetCaption();
        mostShown = std::max(mostShown, box.GetShownPercent());
    });
    TLongestBusyStretch busy;
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bNewSensitivityAnalysis")), Qt::LeftButton);
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("; ")).toStdString();

    // The analysis is the project's and runs on the sensitivity thread.
    TDataContainerTreeObject* folder = Project()->GetSensitivityAnalysesFolder();
    ASSERT_GT(folder->GetChildCount(), 0);
    auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(folder->GetChildList().back());
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->GetOutputCount(), 2);
    EXPECT_EQ(analysis->RunSteps().size(), 125u);
    ticker.start();
    busy.Start();
    // The end of a pass is always reported (queued, so not missed before the loop runs).
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    busy.Stop();
    ticker.stop();
    ASSERT_TRUE(manager->GetEngine()->WaitUntilIdle(600000));
    EXPECT_LT(busy.LongestMs(), 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxCaption, QStringLiteral("Running Sensitivity Analysis")) << "the box showed during the pass";
    EXPECT_GT(mostShown, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 5000)) << "and went with its end";
    EXPECT_EQ(manager->GetEngine()->GetLastFailure(), QString());
    const TSensitivityAnalysisDataArray* runoff = analysis->GetOutputArray(0);
    EXPECT_NE(runoff->GetValue(0, 2, 2), runoff->GetValue(4, 2, 2));

    // Ticked in the sensitivity tree, its two arrays are drawn as contours.
    TTreeModel& tree = *window->GetInputTree(3)->GetTreeModel();
    for (TCustomTreeObject* node : {static_cast<TCustomTreeObject*>(analysis),
                                    static_cast<TCustomTreeObject*>(analysis->GetOutputArray(0)),
                                    static_cast<TCustomTreeObject*>(analysis->GetOutputArray(1))}) {
        const QModelIndex row = FindRow(tree, [node](TCustomTreeObject* o) { return o == node; });
        ASSERT_TRUE(row.isValid());
        ASSERT_TRUE(tree.setData(row, Qt::Checked, Qt::CheckStateRole));
    }
    QTest::mouseClick(form->bHistoryBack, Qt::LeftButton);
    ASSERT_TRUE(form->IsAnalysisFaceShown());
    T_SurfaceParameterAnalysis& view = *form->GetSurfaceView();
    ASSERT_TRUE(view.isVisible());
    TWndOutput& charts = *view.GetOutputWindow();
    ASSERT_EQ(charts.GetChartObjectCount(), 2);
    EXPECT_EQ(charts.Grid().GetChartObject(0)->chart.title, QStringList{QStringLiteral("Contours of Runoff")});
    EXPECT_EQ(charts.Grid().GetChartObject(1)->chart.title,
              QStringList{QStringLiteral("Contours of Avg. Yield per Year")});
    EXPECT_EQ(view.Scroller->maximum(), 4);
    ASSERT_EQ(view.GetHeaderLines().size(), 1);
    EXPECT_TRUE(view.GetHeaderLines()[0].startsWith(QStringLiteral("USLE K factor"))) << view.GetHeaderLines()[0].toStdString();

    // The scroller walks the third parameter.
    const QString first = view.GetHeaderLines()[0];
    view.Scroller->setValue(4);
    EXPECT_NE(view.GetHeaderLines()[0], first);
    EXPECT_EQ(view.Surfaces().GetLayers()[0].step, 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*form, QStringLiteral("sensitivity_surface")));

    // Back to the report.
    QTest::mouseClick(view.bHistoryBack, Qt::LeftButton);
    EXPECT_TRUE(form->IsReportShown());
    EXPECT_TRUE(form->RichView->isVisible());
}
