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
#include "sensitivity/SensitivityParameter.h"
#include "project/ProjectInterfaces.h"
#include "sensitivity/widgets/SensitivityPageButtons.h"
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
#include <QListWidget>
#include <QStyle>
#include <future>

using namespace qy;
using namespace qy::test;

// Both routes go through one loop with the same checks, so the button and the menu action must
// each open the same dialog, filled in the same way. Each round reads the dialog's lists, cancels
// it and then compares what was read.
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

    // The lambdas capture the button and the action by reference, which is fine because the table
    // is used only inside this test. The name goes into the trace, so a failure says which route
    // it came from.
    struct Route
    {
        const char* name;
        std::function<void()> open;
    } routes[] = {
        {"New button", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"Project menu", [&] { action->trigger(); }},
    };
    // Counted once before either route, so the check after each cancel holds however many analyses
    // the project already has.
    const int analyses = Project()->GetSensitivityAnalysesFolder()->GetChildCount();
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        QStringList simulations;
        // The counts start at -1, so a handler that never filled them cannot satisfy the checks
        // for more than three entries below.
        int candidates = -1, outputs = -1;
        bool shown = false;
        // The handler has to be in place before the route is opened, since it is what reads and
        // closes the dialog. It copies the contents into locals because the checks run after the
        // dialog has been cancelled.
        WhenModalShown<T_SensitivityAnalysisSetupDialog>([&](T_SensitivityAnalysisSetupDialog& dialog) {
            shown = true;
            for (int i = 0; i < dialog.SimulationsDropDownBox->count(); ++i)
                simulations << dialog.SimulationsDropDownBox->itemText(i);
            candidates = dialog.SrcList->count();
            outputs = dialog.OutputsSrcList->count();
            dialog.bCancel->click();
        });
        route.open();
        // Fatal, because without the dialog the lists were never read and the remaining checks
        // would only repeat that one failure.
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
            // The old selection is cleared first so that the move button acts on this entry alone.
            from->clearSelection();
            from->item(i)->setSelected(true);
            move->click();
            // Returns straight after the click: the move may change the list, and then neither the
            // index nor the count of this loop could be relied on.
            return true;
        }
    // Nothing matched and nothing was clicked. The callers turn this into a reported problem that
    // names the prefix.
    return false;
}

} // namespace

TEST_F(MainWindowTest, AnAnalysisDesignedInTheWindowRunsAndShowsItsResponseSurfaces)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    // A fixed size keeps the layout, and with it the screenshot taken further down, from depending
    // on the window's default size.
    window->resize(1400, 900);
    Program().ChangeActionPage(6);
    auto* manager = dynamic_cast<TSensitivityAnalysisManager*>(Program().GetSensitivityAnalysisManager());
    // Read only after the page change, because the active form is the one that belongs to the page
    // now shown.
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(form, nullptr);

    // Loam maize: curve number x field capacity x USLE K, five steps each, on runoff and yield.
    QStringList problems;
    // Problems are collected instead of asserted here: a fatal assertion inside a lambda would
    // leave only the lambda, with the dialog still open. They are reported together once the
    // dialog has closed.
    WhenModalShown<T_SensitivityAnalysisSetupDialog>([&](T_SensitivityAnalysisSetupDialog& dialog) {
        QComboBox* simulations = dialog.SimulationsDropDownBox;
        // There is no break, so if several simulations match, the last one stays selected.
        for (int i = 0; i < simulations->count(); ++i)
            if (simulations->itemText(i).contains(QStringLiteral("Loam")) &&
                simulations->itemText(i).contains(QStringLiteral("Maize")))
                simulations->setCurrentIndex(i);
        if (!simulations->currentText().contains(QStringLiteral("Maize")))
            problems << QStringLiteral("no loam maize among ") + QString::number(simulations->count());
        // The order matters: the third parameter chosen, USLE K, is the one the scroller is later
        // expected to walk. The blank at the end of "Field capacity 1 " keeps an entry such as
        // "Field capacity 10" from matching.
        for (const char* prefix : {"Runoff curve no.", "Field capacity 1 ", "USLE K factor"})
            if (!Choose(dialog.SrcList, QString::fromUtf8(prefix), dialog.IncludeBtn))
                problems << QString::fromUtf8(prefix);
        dialog.rbSingleMultiParameterAnalysis->click();
        // Four intervals give five values per parameter, indexed 0 to 4. The run count of 125 and
        // the scroller's maximum of 4 further down both follow from this text.
        for (QLineEdit* range : dialog.ParameterValues)
            range->setText(QStringLiteral("-20% to 20% [4]"));
        // Runoff is moved first, so it becomes output array 0 and the first chart, with the yield
        // as number 1 in both.
        for (const char* output : {"Runoff", "Avg. Yield per Year"})
            if (!Choose(dialog.OutputsSrcList, QString::fromUtf8(output), dialog.OutputMoveButtons[0]))
                problems << QString::fromUtf8(output);
        dialog.bRunSensitivityAnalysis->click();
        // A dialog still visible after the run button did not accept the design. It is cancelled
        // so that it cannot hold up the test, and the refusal is reported with the other problems.
        if (dialog.isVisible()) {
            problems << QStringLiteral("refused");
            dialog.bCancel->click();
        }
    });
    // The window hears the end of the pass on the main thread; meanwhile it
    // never works 100 ms on end (its own CPU time), a 10 ms timer keeping
    // its event loop waking.
    QEventLoop loop;
    // Connected before the click that starts the pass, so its end cannot slip by. The signal also
    // reports the start, which is ignored by looking at the running flag.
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
    // Holds the highest percentage seen while the box was up. It stays at -1 if the box was never
    // seen, so the later check for more than 0 demands both that it appeared and that it moved.
    int mostShown = -1;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Samples are taken only while the box is up, so whatever it holds once hidden cannot
        // overwrite the caption recorded during the pass.
        if (!box.isVisible())
            return;
        boxCaption = box.GetCaption();
        mostShown = std::max(mostShown, box.GetShownPercent());
    });
    TLongestBusyStretch busy;
    // The click opens the set-up dialog, which the handler above fills in and runs. The problems
    // list is therefore complete when it is checked on the next line.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bNewSensitivityAnalysis")), Qt::LeftButton);
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("; ")).toStdString();

    // The analysis is the project's and runs on the sensitivity thread.
    TDataContainerTreeObject* folder = Project()->GetSensitivityAnalysesFolder();
    ASSERT_GT(folder->GetChildCount(), 0);
    // The new analysis is expected at the end of the folder, behind those the project already
    // held.
    auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(folder->GetChildList().back());
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->GetOutputCount(), 2);
    // Five values for each of three parameters: 5 x 5 x 5 = 125 runs.
    EXPECT_EQ(analysis->RunSteps().size(), 125u);
    ticker.start();
    // Measuring starts only now, so the time spent in the set-up dialog does not count towards the
    // longest busy stretch.
    busy.Start();
    // The end of a pass is always reported (queued, so not missed before the loop runs).
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    // Ends when the pass reports its end, or after ten minutes at the latest. The time limit does
    // not fail the test by itself; the checks that follow have to notice an unfinished pass.
    loop.exec();
    busy.Stop();
    ticker.stop();
    // This wait blocks the main thread, so it has to come after the busy measurement has stopped.
    ASSERT_TRUE(manager->GetEngine()->WaitUntilIdle(600000));
    EXPECT_LT(busy.LongestMs(), 100);
    // Delivers what the end of the pass may still have queued for the main thread before the
    // window is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxCaption, QStringLiteral("Running Sensitivity Analysis")) << "the box showed during the pass";
    EXPECT_GT(mostShown, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 5000)) << "and went with its end";
    EXPECT_EQ(manager->GetEngine()->GetLastFailure(), QString());
    const TSensitivityAnalysisDataArray* runoff = analysis->GetOutputArray(0);
    // Only the first index differs, going from its lowest to its highest step while the other two
    // stay in the middle of 0 to 4. Equal values would suggest that varying the first parameter
    // had no effect on the runs.
    EXPECT_NE(runoff->GetValue(0, 2, 2), runoff->GetValue(4, 2, 2));

    // Ticked in the sensitivity tree, its two arrays are drawn as contours.
    TTreeModel& tree = *window->GetInputTree(3)->GetTreeModel();
    // The casts give the list one element type, without which it could not be deduced. The
    // analysis is ticked along with its arrays.
    for (TCustomTreeObject* node : {static_cast<TCustomTreeObject*>(analysis),
                                    static_cast<TCustomTreeObject*>(analysis->GetOutputArray(0)),
                                    static_cast<TCustomTreeObject*>(analysis->GetOutputArray(1))}) {
        // The row is looked up afresh for each node, because a model index should not be kept
        // across changes to the model.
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
    // Five values of the third parameter make scroller positions 0 to 4.
    EXPECT_EQ(view.Scroller->maximum(), 4);
    ASSERT_EQ(view.GetHeaderLines().size(), 1);
    EXPECT_TRUE(view.GetHeaderLines()[0].startsWith(QStringLiteral("USLE K factor"))) << view.GetHeaderLines()[0].toStdString();

    // The scroller walks the third parameter.
    const QString first = view.GetHeaderLines()[0];
    // The header and the surface layer are checked directly after this call, so the view has to
    // follow the scroller at once, without a turn of the event loop.
    view.Scroller->setValue(4);
    EXPECT_NE(view.GetHeaderLines()[0], first);
    EXPECT_EQ(view.Surfaces().GetLayers()[0].step, 4);
    // Lets pending repaints happen, so that the screenshot shows the new step.
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*form, QStringLiteral("sensitivity_surface")));

    // Back to the report.
    QTest::mouseClick(view.bHistoryBack, Qt::LeftButton);
    EXPECT_TRUE(form->IsReportShown());
    EXPECT_TRUE(form->RichView->isVisible());
}

namespace {

// An analysis of the project named `name` over three parameters, with the
// results of Runoff and Drainage already in (cell (i, j, k) holds
// 100 i + 10 j + k, or the reverse for Drainage); nothing ticked.
TSensitivityAnalysisObject* AddFilledAnalysis(TQuillabyProject& project, const QString& name)
{
    auto* analysis = dynamic_cast<TSensitivityAnalysisObject*>(
        project.GetTemplateLibrary().AddTemplateObject(project.GetSensitivityAnalysesFolder()));
    if (!analysis)
        return nullptr;
    analysis->SetAnalysisName(name);
    // Three values per parameter, so valid indices run from 0 to 2 in each direction.
    for (auto [parameter, values] : {std::pair{"CN", "60,70,80"}, std::pair{"FC", "0.3,0.4,0.5"},
                                     std::pair{"Rate", "1,2,3"}}) {
        auto* p = new TSensitivityAnalysisParameter(analysis->GetParametersFolder());
        p->SetName(QString::fromUtf8(parameter));
        p->SetValuesText(QString::fromUtf8(values));
    }
    for (const char* output : {"Runoff", "Drainage"}) {
        // The three 2s match the highest index that the loops below write, which makes 3 x 3 x 3 =
        // 27 cells per output.
        TSensitivityAnalysisDataArray* array = analysis->AddOutputArray(2, 2, QString::fromUtf8(output), 2);
        // Each index stays below 10, so no two cells of an array share a value. Cell (1, 2, 0),
        // for example, holds 120 for Runoff and -120 for Drainage.
        const double sign = output[0] == 'R' ? 1 : -1;
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                for (int k = 0; k <= 2; ++k)
                    array->RecordValue(i, j, sign * (100 * i + 10 * j + k), k);
        array->SetCheckState(kCheckStateUnchecked);
    }
    analysis->SetCheckState(kCheckStateUnchecked);
    return analysis;
}

QStringList ChartTitles(T_SurfaceParameterAnalysis& view)
{
    // A chart's title is a list of lines. They are joined with blanks so that each chart gives
    // exactly one entry, in grid order.
    QStringList titles;
    TChartGrid& grid = view.GetOutputWindow()->Grid();
    for (int i = 0; i < grid.GetChartObjectCount(); ++i)
        titles << grid.GetChartObject(i)->chart.title.join(QLatin1Char(' '));
    return titles;
}

// The point of a row's check box, or of its name.
QPoint RowPoint(TTreeView& tree, const QModelIndex& index, bool checkBox)
{
    // The row has to be scrolled into view and its parents expanded before this is called,
    // otherwise there is no useful rectangle to aim at.
    const QRect cell = tree.visualRect(index);
    const int indicator = tree.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    // With a cell starting at 20, a margin of 3 and an indicator 16 wide, the check box is hit at
    // 20 + 3 + 8 = 31 and the name at 20 + 3 + 16 + 40 = 79.
    return QPoint(checkBox ? cell.left() + margin + indicator / 2 : cell.left() + margin + indicator + 40,
                  cell.center().y());
}

} // namespace

// Uses an analysis filled by hand, so no pass has to run, and drives the tree with real mouse
// clicks. After each click the chart titles must match the ticks.
TEST_F(MainWindowTest, TickingInTheSensitivityTreeRedrawsTheResponseSurfacesAtOnce)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1400, 900);
    Program().ChangeActionPage(6);
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    ASSERT_NE(form, nullptr);
    TSensitivityAnalysisObject* analysis = AddFilledAnalysis(*Project(), QStringLiteral("Filled"));
    ASSERT_NE(analysis, nullptr);
    TCustomTreeObject* runoff = analysis->GetOutputArray(0);
    TCustomTreeObject* drainage = analysis->GetOutputArray(1);
    // The analysis was added directly to the project, so the page is brought up to date before its
    // rows are expanded and clicked.
    Program().UpdateInputParameterForm();
    TTreeView& tree = *window->GetInputTree(3);
    ASSERT_TRUE(tree.isVisible());
    tree.expandAll();
    QCoreApplication::processEvents();

    QTest::mouseClick(form->bHistoryBack, Qt::LeftButton);
    ASSERT_TRUE(form->IsAnalysisFaceShown());
    T_SurfaceParameterAnalysis& view = *form->GetSurfaceView();
    EXPECT_TRUE(ChartTitles(view).isEmpty()) << ChartTitles(view).join(QStringLiteral(" | ")).toStdString();

    const QString r = QStringLiteral("Contours of Runoff"), d = QStringLiteral("Contours of Drainage");
    // The steps build on one another and cannot be reordered. Runoff is unticked on its own in the
    // third, yet ticking the analysis in the fifth must bring back both charts. The click on a
    // name at the end must leave Drainage as the only one drawn.
    struct Step
    {
        const char* name;
        TCustomTreeObject* node;
        bool onCheckBox; // else a plain click on the row's name
        QStringList charts;
    } steps[] = {
        {"tick Runoff", runoff, true, {r}},
        {"tick Drainage", drainage, true, {r, d}},
        {"untick Runoff", runoff, true, {d}},
        {"untick the analysis", analysis, true, {}},
        {"tick the analysis", analysis, true, {r, d}},
        {"click on Drainage's name", drainage, false, {d}},
    };
    TTreeModel& model = *tree.GetTreeModel();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QModelIndex row = FindRow(model, [&step](TCustomTreeObject* o) { return o == step.node; });
        ASSERT_TRUE(row.isValid());
        tree.scrollTo(row);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, RowPoint(tree, row, step.onCheckBox));
        QCoreApplication::processEvents();
        // A tick opens no menu.
        if (step.onCheckBox) {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        EXPECT_EQ(ChartTitles(view), step.charts);
        // What is drawn is what is ticked.
        EXPECT_EQ(model.data(FindRow(model, [runoff](TCustomTreeObject* o) { return o == runoff; }),
                             Qt::CheckStateRole)
                          .toInt() == Qt::Checked,
                  step.charts.contains(r));
    }
    // The last click unticked Runoff, but the analysis above it must stay ticked while Drainage is
    // still drawn.
    EXPECT_EQ(analysis->GetCheckState(), kCheckStateChecked);
}

namespace {

// The removal dialog's choice (the analyses whose titles hold `name`) and
// the messages shown, recorded.
struct TRemovalPrompt : THeadlessProjectPrompt
{
    // Counts each call, so the test can tell a refusal made before the dialog from one made after
    // the choice. The pointers returned still belong to the folder.
    std::vector<TCustomTreeObject*> ChooseEntriesToRemove(TDataContainerTreeObject* folder) override
    {
        ++dialogs;
        std::vector<TCustomTreeObject*> chosen;
        for (TCustomTreeObject* child : folder->GetChildList())
            if (child && child->GetColumnText(0).contains(name))
                chosen.push_back(child);
        return chosen;
    }
    void ShowInformation(const QString& text) override { messages << text; }
    QString name;
    int dialogs = 0;
    QStringList messages;
};

} // namespace

TEST_F(MainWindowTest, RemoveTakesTheChosenAnalysisOutOfTheProjectButNeverOneThatIsRunning)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().ChangeActionPage(6);
    auto* manager = dynamic_cast<TSensitivityAnalysisManager*>(Program().GetSensitivityAnalysisManager());
    auto* form = qobject_cast<T_SensitivityAnalysisForm*>(window->GetActiveForm());
    auto* buttons = window->findChild<TSensitivityPageButtons*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(buttons, nullptr);
    QPushButton* remove = buttons->bRemoveSensitifityAnalysis;
    EXPECT_EQ(remove->text(), QStringLiteral("Remove"));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_TRUE(remove->isEnabled());
    TDataContainerTreeObject* folder = Project()->GetSensitivityAnalysesFolder();
    TSensitivityAnalysisObject* kept = AddFilledAnalysis(*Project(), QStringLiteral("Kept"));
    TSensitivityAnalysisObject* running = AddFilledAnalysis(*Project(), QStringLiteral("Busy"));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(running, nullptr);
    Program().UpdateInputParameterForm();
    // Counted after both analyses were added, so one removal must give exactly one less.
    const int before = folder->GetChildCount();
    auto removal = std::make_shared<TRemovalPrompt>();
    removal->name = QStringLiteral("Busy");
    prompt->target = removal;

    // A pass that holds in its first run until it is let go (on every way out of the test).
    std::promise<void> release;
    // A shared future can be copied into the run handler below, while a plain one can only be
    // moved.
    std::shared_future<void> released = release.get_future().share();
    // Serves as a call and as a guard. If a fatal assertion leaves the test early, the destructor
    // still releases the pass, which would otherwise wait forever. It is declared after the
    // promise and so is destroyed before it.
    struct TLetGo
    {
        std::promise<void>& release;
        TSensitivityAnalysisManager& manager;
        bool done = false;
        void operator()()
        {
            if (done)
                return;
            // Set before the release, because a second set_value on the same promise would throw
            // when the destructor runs after an explicit call.
            done = true;
            release.set_value();
            // The order is fixed: waiting before the release would only run into the time limit,
            // and the events are processed last so that the window has heard of the end.
            manager.GetEngine()->WaitUntilIdle(600000);
            QCoreApplication::processEvents();
        }
        ~TLetGo() { (*this)(); }
    } letGo{release, *manager};
    running->OnPrepare = [](TSensitivityAnalysisObject*, TSimulationObject*) { return true; };
    running->OnRun = [released](TSensitivityAnalysisObject*, const TSensitivityTrial&,
                                TVELDRANSensitivityAnalysisEngine&, TTrialResponses&) {
        // Blocks only the thread the pass runs on. The test goes on meanwhile and can ask for the
        // removal.
        released.wait();
        return false;
    };
    running->OnFinish = [](TSensitivityAnalysisObject*, TSimulationObject*) { return true; };
    QEventLoop started;
    // Connected before the start and queued, so a start reported from within the starting call
    // still ends the loop, which is not running at that moment.
    QObject::connect(
        form, &T_SensitivityAnalysisForm::PassStateChanged, &started,
        [&started](int, bool isRunning) {
            if (isRunning)
                started.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(600000, &started, &QEventLoop::quit);
    Program().StartSensitivityAnalysis(running);
    started.exec();
    QCoreApplication::processEvents();
    // Also catches the case where the loop above ended by its time limit and no pass ever began.
    ASSERT_TRUE(manager->IsRunning());

    // While it runs "Remove" is disabled; asked for all the same (as a press
    // while the pass starts would), the removal is refused with the reason
    // before the dialog. The Project menu's road lets the user choose, then
    // refuses too. Both analyses stay.
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(buttons->Remove());
    EXPECT_EQ(removal->dialogs, 0);
    Program().RemoveTemplates(13);
    EXPECT_EQ(removal->dialogs, 1);
    // Two copies of the same message: one from the button's refusal and one from the menu's.
    EXPECT_EQ(removal->messages, QStringList(2, TSensitivityPageButtons::RunningMessage()));
    EXPECT_EQ(folder->GetChildCount(), before);
    EXPECT_GE(folder->IndexOfChild(running), 0);

    // Once the pass has ended, "Remove" takes out the analysis chosen, and only it.
    letGo();
    // Letting go has already waited for the engine and processed the events, so the state can be
    // checked without polling.
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(removal->dialogs, 2);
    // Still the two messages from before, so this removal met no refusal.
    EXPECT_EQ(removal->messages.size(), 2);
    EXPECT_EQ(folder->GetChildCount(), before - 1);
    EXPECT_LT(folder->IndexOfChild(running), 0);
    EXPECT_GE(folder->IndexOfChild(kept), 0);
    TTreeModel& model = *window->GetInputTree(3)->GetTreeModel();
    EXPECT_TRUE(FindRow(model, [kept](TCustomTreeObject* o) { return o == kept; }).isValid());
    // Searched by title and not by pointer, since the analysis has left the project and is no
    // longer relied on to exist.
    EXPECT_FALSE(FindRow(model, [](TCustomTreeObject* o) {
                     return o && o->GetColumnText(0).contains(QStringLiteral("Busy"));
                 }).isValid());
}
