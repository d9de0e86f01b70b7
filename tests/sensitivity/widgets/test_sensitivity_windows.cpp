// The sensitivity windows: the set-up dialog fills, refuses, builds and
// remembers a set-up; the sensitivity window follows a run and stays usable
// while it goes on.

#include "WidgetTestSupport.h"
#include "MainThreadBusy.h"
#include "sensitivity/SensitivityRunSupport.h"

#include "sensitivity/SensitivitySetup.h"
#include "sensitivity/SensitivitySetupConfig.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "sensitivity/widgets/SensitivitySetupDialog.h"
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"
#include "charts/widgets/ChartEditDialog.h"
#include "charts/widgets/WndOutput.h"

#include <QScrollBar>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableView>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <future>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Drives the sensitivity set-up dialog and the sensitivity window through their buttons, lists and
// signals, and compares what they show with the analysis behind them. The fixture answers the
// dialog's callbacks from its own simulation, candidates and manager, so an accepted run leaves
// its analysis in `made`, which the manager then computes. The run tests follow a pass through the
// form's state signal. The surface tests need no run: they fill arrays with values that encode
// their own indices, so a chart or table cell shows which cell it came from. An analysis is
// declared before the form that shows it, because the form's callback refers to it.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The old selection goes first, so exactly the given rows end up selected. Each row must exist,
// since item() returns null outside the list and the result is used at once.
void Select(QListWidget* list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// The run project is a base class, so its folder and simulation exist before the members below are
// built and are still there when these are destroyed. The manager's initialiser depends on this,
// as it reads dir.path().
class SensitivityWindowTest : public ::testing::Test, protected TSensitivityRunProject
{
protected:
    // The ranges typed in a dialog last for the session: each test starts
    // from the defaults and leaves none behind for the next one.
    SensitivityWindowTest()
    {
        ForgetSensitivityRangeTexts();
        manager.SetInputModule(&project.registry);
        manager.SetProject(nullptr); // no program manager of the process
        config.AnalysisType = 1; // combined, as a last set-up keeps it
    }
    ~SensitivityWindowTest() override { ForgetSensitivityRangeTexts(); }

    // A dialog wired as the project wires it, over the fixture's simulation.
    std::unique_ptr<T_SensitivityAnalysisSetupDialog> MakeDialog()
    {
        auto dialog = std::make_unique<T_SensitivityAnalysisSetupDialog>();
        // The fixture keeps ownership and the dialog gets a bare pointer. The counter lets a test
        // prove that a refused or cancelled set-up made nothing. A second accepted run would
        // destroy the first analysis.
        dialog->CreateAnalysis = [this]() -> TCustomContainerTreeObject* {
            ++created;
            made = std::make_unique<TSensitivityAnalysisObject>(nullptr, nullptr);
            return made.get();
        };
        // The dialog receives its own copies, so the fixture's candidates keep their state however
        // many dialogs a test opens.
        dialog->ListParameters = [this](int, TCustomTreeObject*, std::vector<std::unique_ptr<TSenAnalParameter>>& list) {
            list.clear();
            for (const TSenAnalParameter& c : candidates)
                list.push_back(std::make_unique<TSenAnalParameter>(c));
        };
        // One simulation is offered, which is why the tests expect a drop-down with a single entry
        // at index 0.
        dialog->ListSimulations = [this](int, std::vector<TSimulationObject*>& list) {
            list = {simulation.get()};
        };
        dialog->ListOutputs = [this](int, std::vector<const TCustomToolbox*>& list) {
            list.clear();
            for (TCustomToolbox* o : manager.CollectOutputParameters())
                list.push_back(o);
        };
        // The same collection feeds the list of outputs above, so the two callbacks agree on which
        // outputs exist.
        dialog->OutputIndexList = [this] { return manager.CollectOutputParameters(); };
        dialog->ShowWarning = [this](const QString& text) { warnings << text; };
        dialog->SetSetupRecord(&config);
        dialog->AddObjectiveFunction(QStringLiteral("Simulation"), 0);
        dialog->SetIniFileName(dir.filePath(QStringLiteral("Quillaby.ini")));
        // Callbacks, set-up record and ini name are all in place before the dialog opens. The
        // tests read its lists as soon as this function returns.
        dialog->Open();
        return dialog;
    }

    // The lists show captions while the tests name outputs by key. An unknown key gives an empty
    // string.
    QString Caption(const QString& key)
    {
        for (TCustomToolbox* o : manager.CollectOutputParameters())
            if (o->GetKey() == key)
                return o->GetCaption();
        return {};
    }

    // Chooses the outputs by their keys.
    void ChooseOutputs(T_SensitivityAnalysisSetupDialog& dialog, const std::vector<QString>& keys)
    {
        // Outputs are moved one at a time, so the chosen list follows the order of `keys` and not
        // the order of the source list.
        for (const QString& key : keys) {
            const QList<QListWidgetItem*> found = dialog.OutputsSrcList->findItems(Caption(key), Qt::MatchExactly);
            // A failed ASSERT leaves only this helper. The calling test goes on and fails later,
            // on whatever depends on the missing output.
            ASSERT_EQ(found.size(), 1) << key.toStdString();
            // Rows still selected from an earlier step would otherwise move along with this one.
            dialog.OutputsSrcList->clearSelection();
            found[0]->setSelected(true);
            dialog.OutputMoveButtons[0]->click();
        }
    }

    // The form over the manager, 1000 x 600, its response surfaces showing `analysis`.
    void SetUpSurfaces(T_SensitivityAnalysisForm& form, TSensitivityAnalysisObject& analysis)
    {
        // The callback holds a reference to the analysis, so the analysis must outlive the form.
        form.SetManager(&manager);
        form.GetSurfaceView()->ShownAnalyses = [&analysis] {
            return std::vector<TSensitivityAnalysisObject*>{&analysis};
        };
        form.resize(1000, 600);
    }

    TSensitivityAnalysisManager manager{dir.path(), nullptr, 4};
    TSensitivityAnalysisSetupConfig config;
    // Declared after the manager, so it is destroyed before it.
    std::unique_ptr<TSensitivityAnalysisObject> made;
    // Counts the calls of CreateAnalysis, not the runs asked for.
    int created = 0;
    // Collects the warnings in order in place of message boxes, so a refused run cannot block the
    // test.
    QStringList warnings;
};

} // namespace

TEST_F(SensitivityWindowTest, TheListsMoveAsTheUserAsksAndMoreThanThreeParametersAreAnalysedIndividually)
{
    auto dialog = MakeDialog();
    ASSERT_EQ(dialog->SimulationsDropDownBox->count(), 1);
    EXPECT_EQ(dialog->SimulationsDropDownBox->currentIndex(), 0);
    ASSERT_EQ(dialog->SrcList->count(), 3);
    // The order before any move is the reference for the two orders checked below.
    const QStringList all = Texts(dialog->SrcList);
    // The combined choice comes from the record, where the fixture has set the analysis type to 1.
    EXPECT_TRUE(dialog->rbSingleMultiParameterAnalysis->isChecked());
    // No parameter is chosen yet, so the range edit is disabled and its caption is a numbered
    // placeholder.
    EXPECT_FALSE(dialog->ParameterValues[0]->isEnabled());
    EXPECT_EQ(dialog->NameCaptions[0]->text(), QStringLiteral("Parameter1"));

    // Included together they arrive last first; double-clicked, in their order.
    Select(dialog->SrcList, {0, 1, 2});
    dialog->IncludeBtn->click();
    EXPECT_EQ(Texts(dialog->DstList), (QStringList{all[2], all[1], all[0]}));
    EXPECT_FALSE(dialog->IncludeBtn->isEnabled());
    EXPECT_TRUE(dialog->ExcludeBtn->isEnabled());
    // Moving everything back keeps the order of the chosen list, so the source list is now
    // reversed. The double-click below is therefore compared with `back`, not with `all`.
    dialog->ExAllBtn->click();
    const QStringList back = Texts(dialog->SrcList);
    EXPECT_EQ(back, (QStringList{all[2], all[1], all[0]}));
    Select(dialog->SrcList, {0, 1, 2});
    // Emitting the signal by hand keeps all three rows selected. Item 0 is only its argument, yet
    // the whole selection moves.
    emit dialog->SrcList->itemDoubleClicked(dialog->SrcList->item(0));
    EXPECT_EQ(Texts(dialog->DstList), back);

    // Each chosen parameter shows its name and its descriptor's range.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(dialog->NameCaptions[k]->text(), back[k]);
        EXPECT_TRUE(dialog->ParameterValues[k]->isEnabled());
        EXPECT_EQ(dialog->ParameterValues[k]->text(), QStringLiteral("-10% to 10% [5]"));
    }
    // A typed range belongs to the descriptor and comes back with it.
    dialog->ParameterValues[0]->setText(QStringLiteral("70 to 80 [2]"));
    // QLineEdit::setText does not emit textEdited, which Qt keeps for typing by the user. Without
    // this line the dialog would not be told of an edit.
    emit dialog->ParameterValues[0]->textEdited(QStringLiteral("70 to 80 [2]"));
    dialog->ExAllBtn->click();
    dialog->IncAllBtn->click();
    // Emptying and refilling the list puts the same parameter in the first place again, so its
    // text is expected in the first edit.
    EXPECT_EQ(dialog->ParameterValues[0]->text(), QStringLiteral("70 to 80 [2]"));
    SetSensitivityRangeText(CandidateDescriptor(candidates[0]), QString::fromLatin1(kDefaultSensitivityRange));

    // A fourth parameter turns the analysis individual, and combined cannot be chosen back.
    dialog->DstList->addItem(dialog->DstList->item(0)->clone());
    Select(dialog->DstList, {3});
    // Adding a row straight to the widget bypasses the dialog's buttons. Sending the clone out and
    // back through them lets the dialog itself handle the step from three parameters to four.
    dialog->ExcludeBtn->click();
    Select(dialog->SrcList, {0});
    dialog->IncludeBtn->click();
    EXPECT_EQ(dialog->DstList->count(), 4);
    EXPECT_TRUE(dialog->rbMultiUnitParameterAnalyses->isChecked());
    EXPECT_EQ(dialog->SelectedParametersLabel->text(), QStringLiteral("Selected Parameters"));
    // In an individual analysis one range serves all the parameters, so the first caption changes
    // and the second edit is hidden.
    EXPECT_EQ(dialog->NameCaptions[0]->text(), QStringLiteral("All Parameters"));
    EXPECT_TRUE(dialog->ParameterValues[1]->isHidden());
    // The click asks for a combined analysis, but with four parameters chosen the individual
    // button has to stay checked.
    dialog->rbSingleMultiParameterAnalysis->click();
    EXPECT_TRUE(dialog->rbMultiUnitParameterAnalyses->isChecked());
}

TEST_F(SensitivityWindowTest, ARefusedRunKeepsTheDialogOpenAndMakesNothing)
{
    auto dialog = MakeDialog();
    dialog->show();
    // Parameters are chosen and outputs are not, so the first refusal can only be about the
    // outputs.
    dialog->IncAllBtn->click();
    dialog->RunClick();
    // The whole list is compared, which also proves that opening and filling the dialog gave no
    // warning.
    ASSERT_EQ(warnings, QStringList{QStringLiteral("You haven't selected any Outputs!")});
    ChooseOutputs(*dialog, {QStringLiteral("Runoff")});
    // No textEdited follows here, so the run has to read the edit's own text. The range is refused
    // because it runs downwards, from 40 to 30.
    dialog->ParameterValues[1]->setText(QStringLiteral("40 to 30 [2]"));
    dialog->RunClick();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("The range \"40 to 30 [2]\""))) << warnings[1].toStdString();
    // A lone comma makes a list of empty values, and the message quotes the first of them as "".
    dialog->ParameterValues[1]->setText(QStringLiteral(","));
    dialog->RunClick();
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[2].startsWith(QStringLiteral("The value \"\" of the list"))) << warnings[2].toStdString();
    // None of the three refused runs got as far as asking for an analysis.
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsAccepted());

    // Escape is Cancel: the dialog closes without an analysis and keeps the set-up.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsAccepted());
    EXPECT_EQ(created, 0);
    // The record keeps the output's caption, not its key.
    EXPECT_EQ(config.SelectedOutputNames, QStringList{Caption(QStringLiteral("Runoff"))});
}

TEST_F(SensitivityWindowTest, RestoringTheLastSetUpFillsTheDialogExactly)
{
    // These outlive the first dialog, whose lists are gone when the second one is compared with
    // them.
    QStringList parameters, outputs;
    {
        // The inner scope destroys this dialog before the next one opens, so the choices can only
        // come back through `config`.
        auto dialog = MakeDialog();
        // Row 2 is taken before row 0, and below Drainage before Runoff, so a restore that fell
        // back on the order of the source lists would show up.
        Select(dialog->SrcList, {2});
        dialog->IncludeBtn->click();
        Select(dialog->SrcList, {0});
        dialog->IncludeBtn->click();
        ChooseOutputs(*dialog, {QStringLiteral("Drainage"), QStringLiteral("Runoff")});
        dialog->rbMultiUnitParameterAnalyses->click();
        parameters = Texts(dialog->DstList);
        outputs = Texts(dialog->OutputsDstList);
        dialog->CancelClick();
    }
    // The fixture starts from 1, so a 0 proves that the individual choice was written on Cancel.
    EXPECT_EQ(config.AnalysisType, 0);
    EXPECT_EQ(config.SelectedParameterNames, parameters);
    ASSERT_EQ(parameters.size(), 2);

    auto again = MakeDialog();
    EXPECT_EQ(Texts(again->DstList), parameters);
    EXPECT_EQ(Texts(again->OutputsDstList), outputs);
    // Two of the three candidates are chosen again, which leaves one in the source list.
    EXPECT_EQ(again->SrcList->count(), 1);
    EXPECT_TRUE(again->rbMultiUnitParameterAnalyses->isChecked());
    EXPECT_EQ(again->SimulationsDropDownBox->currentIndex(), 0);
    // The range was never edited, so the default text is expected.
    EXPECT_EQ(again->ParameterValues[0]->text(), QStringLiteral("-10% to 10% [5]"));

    // A parameter whose model value changed since is not chosen again.
    crop->GetPotMaxLaiNode()->SetValue(5.0);
    auto changed = MakeDialog();
    // Two parameters were recorded, and only the one with the unchanged value is restored.
    EXPECT_EQ(changed->DstList->count(), 1);
    crop->GetPotMaxLaiNode()->SetValue(4.5);
}

TEST_F(SensitivityWindowTest, ARunFromTheWindowGivesTheHeadlessResultAndTheWindowStaysResponsive)
{
    const std::vector<QString> keys{QStringLiteral("Runoff"), QStringLiteral("Drainage")};
    // The ranges are stored per descriptor before the dialog exists, so its edits start from them.
    // Four intervals from -20% to 20% give the five steps -20, -10, 0, 10 and 20.
    for (const TSenAnalParameter& c : candidates)
        SetSensitivityRangeText(CandidateDescriptor(c), QStringLiteral("-20% to 20% [4]"));
    auto dialog = MakeDialog();
    dialog->IncAllBtn->click();
    ChooseOutputs(*dialog, keys);
    dialog->resize(dialog->sizeHint());
    ASSERT_TRUE(ShowActive(*dialog));
    EXPECT_TRUE(SaveScreenshot(*dialog, QStringLiteral("sensitivity_setup")));
    dialog->RunClick();
    ASSERT_TRUE(dialog->IsAccepted());
    ASSERT_EQ(created, 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetSimulation(), simulation.get());
    ASSERT_EQ(made->GetOutputCount(), 2);
    // The counts are intervals, not values: four intervals mean indices 0 to 4.
    EXPECT_EQ(made->GetOutputArray(0)->GetXCount(), 4);
    EXPECT_EQ(made->GetOutputArray(0)->GetZCount(), 4);
    // Three parameters with five values each make 5 x 5 x 5 = 125 runs.
    EXPECT_EQ(made->RunSteps().size(), 125u);
    // The analysis has already taken its ranges, so restoring the defaults here does not alter the
    // pass below.
    for (const TSenAnalParameter& c : candidates)
        SetSensitivityRangeText(CandidateDescriptor(c), QString::fromLatin1(kDefaultSensitivityRange));

    T_SensitivityAnalysisForm form;
    form.SetManager(&manager);
    form.resize(900, 600);
    ASSERT_TRUE(ShowActive(form));

    // While the pass runs, the longest stretch the main thread works between
    // two waits of its event loop, in that thread's own CPU time (what the
    // window does, however loaded the machine is); a 10 ms timer keeps the
    // loop waking.
    TLongestBusyStretch busy;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [] {});
    // Remembers that the bar was seen at least once, as it is hidden again by the time the loop
    // ends.
    bool sawProgress = false;
    QEventLoop loop;
    // The form emits on the main thread, once it has shown the state itself.
    QObject::connect(
        &form, &T_SensitivityAnalysisForm::PassStateChanged, &loop,
        [&](int, bool running) {
            // The connection is queued, so a state emitted before exec() is handled only inside
            // the loop. A quit() that came earlier would be lost and the test would hang.
            sawProgress = sawProgress || (running && form.ProgressBar->isVisible());
            if (!running)
                loop.quit();
        },
        Qt::QueuedConnection);
    // The dialog's callback made a bare analysis, so it is connected to the manager before it is
    // started.
    manager.ConnectAnalysis(made.get());
    ticker.start();
    // Measuring begins before the start, so the work of StartAnalysis on the main thread counts
    // too.
    busy.Start();
    manager.StartAnalysis(made.get());
    loop.exec();
    busy.Stop();
    ticker.stop();
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(busy.LongestMs(), 100);
    // Lets events still queued when the loop ended take effect before the bar is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.ProgressBar->isVisible());
    // An empty failure text shows that the pass ended by completing and not by an error.
    EXPECT_EQ(manager.GetEngine()->GetLastFailure(), QString());

    // The same set-up run headless gives the same cells.
    std::unique_ptr<TSensitivityAnalysisObject> headless = MakeAnalysis(manager, keys);
    manager.StartAnalysis(headless.get());
    // Waiting here blocks the main thread without an event loop. What was posted to it meanwhile
    // is handled by the processEvents call that follows.
    ASSERT_TRUE(manager.GetEngine()->WaitUntilIdle(600000));
    QCoreApplication::processEvents();
    ASSERT_EQ(headless->GetOutputCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TSensitivityAnalysisDataArray* a = made->GetOutputArray(i);
        const TSensitivityAnalysisDataArray* b = headless->GetOutputArray(i);
        EXPECT_EQ(a->GetIndex(), b->GetIndex());
        // The values are compared exactly, without a tolerance, so both ways of running must do
        // the same arithmetic.
        EXPECT_EQ(a->GetBaseResponse(), b->GetBaseResponse());
        // The bounds are inclusive because four intervals have five points on each axis.
        for (int x = 0; x <= 4; ++x)
            for (int y = 0; y <= 4; ++y)
                for (int z = 0; z <= 4; ++z)
                    ASSERT_EQ(a->GetValue(x, y, z), b->GetValue(x, y, z)) << x << y << z;
    }
    // Two arrays left empty would also be equal cell by cell. The response must differ between
    // -20% and 20% of the first parameter, with the other two at index 2, their 0% step.
    EXPECT_NE(made->GetOutputArray(0)->GetValue(0, 2, 2), made->GetOutputArray(0)->GetValue(4, 2, 2));
}

TEST_F(SensitivityWindowTest, ClosingTheWindowCancelsTheRunningAnalysis)
{
    std::unique_ptr<TSensitivityAnalysisObject> analysis = MakeAnalysis(manager, {QStringLiteral("Runoff")});
    // The pass holds in its first step until the window has been closed.
    std::promise<void> started, closed;
    // The hook is stored as a copyable function and a plain future can only be moved, so a shared
    // one is captured.
    std::shared_future<void> closedFuture = closed.get_future().share();
    bool finished = false;
    // The original hook is kept and called by the replacement, so the pass still gets its normal
    // preparation after the hold.
    const auto prepare = analysis->OnPrepare;
    analysis->OnPrepare = [&, prepare, closedFuture](TSensitivityAnalysisObject* a, TSimulationObject* s) {
        // A promise can be set only once and throws on a second call, so this relies on the hook
        // running once in the pass.
        started.set_value();
        closedFuture.wait();
        return prepare(a, s);
    };
    const auto finish = analysis->OnFinish;
    analysis->OnFinish = [&, finish](TSensitivityAnalysisObject* a, TSimulationObject* s) {
        // Written during the pass and read only after the engine is idle, so a plain bool will do.
        finished = true;
        return finish(a, s);
    };
    T_SensitivityAnalysisForm form;
    form.SetManager(&manager);
    ASSERT_TRUE(ShowActive(form));
    QSignalSpy state(&form, &T_SensitivityAnalysisForm::PassStateChanged);
    manager.StartAnalysis(analysis.get());
    // Returns once the pass is inside its prepare step, which ensures that the window closes on a
    // running analysis.
    started.get_future().wait();
    form.close();
    // The pass is released only after close(). In the other order it might end before the cancel
    // reached it.
    closed.set_value();
    ASSERT_TRUE(manager.GetEngine()->WaitUntilIdle(600000));
    QCoreApplication::processEvents();
    // Cancelled: the pass never finished (nor saved), its runs were not recorded.
    EXPECT_FALSE(finished);
    ASSERT_FALSE(state.isEmpty());
    // The signal's second argument tells whether a pass is running, and the last one emitted must
    // say no.
    EXPECT_FALSE(state.last()[1].toBool());
    EXPECT_FALSE(form.ProgressBar->isVisible());
    EXPECT_EQ(analysis->GetOutputArray(0)->GetValue(4, 4, 4), 0.0);
}

TEST_F(SensitivityWindowTest, TheReportFaceShowsOneTabPerStyleSheetAndTheChosenOneBlue)
{
    // A folder of its own gives the manager below a list of reports independent of the fixture's.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Reports"))));
    // The second style sheet named in the ini is not copied, yet it still gets its tab: the tabs
    // follow the list, not the files present.
    for (const char* file : {"Sensitivity Report.xslt", "ReportCommon.xsl"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QY_REPORTS "/") + QString::fromUtf8(file),
                                folder.filePath(QStringLiteral("Reports/") + QString::fromUtf8(file))));
    {
        QFile ini(folder.filePath(QStringLiteral("Quillaby.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // A tab's text is the file name without path and extension, so the first entry becomes
        // "Sensitivity Report".
        ini.write("[SensitivityReports]\r\nStyleSheet1=$(QUILLABY)\\Reports\\Sensitivity Report.xslt\r\n"
                  "StyleSheet2=$(QUILLABY)\\Reports\\Sensitivity Summary.xslt\r\n");
    }
    TSensitivityAnalysisManager listed(folder.path(), nullptr, 1);
    listed.SetInputModule(&project.registry);
    listed.SetProject(nullptr);
    T_SensitivityAnalysisForm form;
    form.SetManager(&listed);
    listed.Initialise();
    form.SetActiveTab(0);
    ASSERT_EQ(form.TabSet->count(), 2);
    EXPECT_EQ(form.TabSet->tabText(0), QStringLiteral("Sensitivity Report"));
    EXPECT_EQ(form.TabSet->tabText(1), QStringLiteral("Sensitivity Summary"));
    EXPECT_EQ(form.TabSet->tabTextColor(0), QColor(Qt::blue));
    EXPECT_EQ(form.TabSet->tabTextColor(1), QColor(Qt::black));
    // Changing the tab has to recolour both: the new one turns blue and the old one black again.
    form.TabSet->setCurrentIndex(1);
    EXPECT_EQ(form.TabSet->tabTextColor(0), QColor(Qt::black));
    EXPECT_EQ(form.TabSet->tabTextColor(1), QColor(Qt::blue));
    // The first tab is chosen again before the output is refreshed, because only its style sheet
    // was copied to the folder.
    form.TabSet->setCurrentIndex(0);
    listed.UpdateOutput();
    EXPECT_TRUE(form.RichView->toPlainText().contains(QStringLiteral("Sensitivity Analysis Report")))
        << form.RichView->toPlainText().left(300).toStdString();
    form.resize(900, 500);
    ASSERT_TRUE(ShowActive(form));
    EXPECT_TRUE(SaveScreenshot(form, QStringLiteral("sensitivity_report")));
    form.SetManager(nullptr);
}

namespace {

// Every cell (i, j, k) of a checked array holds 100 i + 10 j + k.
TSensitivityAnalysisDataArray* AddFilledArray(TSensitivityAnalysisObject& analysis, const char* output, int x, int y,
                                              int z)
{
    // x, y and z are the last indices and not counts: 2, 2 and 4 give 3 x 3 x 5 = 45 cells.
    TSensitivityAnalysisDataArray* array = analysis.AddOutputArray(x, y, QString::fromUtf8(output), z);
    for (int i = 0; i <= x; ++i)
        for (int j = 0; j <= y; ++j)
            for (int k = 0; k <= z; ++k)
                array->RecordValue(i, j, 100 * i + 10 * j + k, k);
    // The surface view draws only checked arrays, so tests that want an empty view uncheck them
    // again.
    array->SetCheckState(kCheckStateChecked);
    return array;
}

void AddValues(TSensitivityAnalysisObject& analysis, const char* name, const char* values)
{
    // The parameter is handed to the folder passed as its parent, so nothing here deletes it. The
    // order of the calls matters: the first goes on the bottom axis, the second on the left and
    // the third to the scroller.
    auto* p = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
    p->SetName(QString::fromUtf8(name));
    p->SetValuesText(QString::fromUtf8(values));
}

} // namespace

TEST_F(SensitivityWindowTest, TheResponseSurfacesDrawOneContourChartPerCheckedArrayAtTheScrollersStep)
{
    TSensitivityAnalysisObject analysis(nullptr, nullptr);
    AddValues(analysis, "CN", "60,70,80");
    AddValues(analysis, "FC", "0.3,0.4,0.5");
    AddValues(analysis, "Rate", "1.5,2.5,3.5,4.5,5.5");
    // The sizes are one less than the numbers of values above: 3, 3 and 5 values give 2, 2 and 4.
    TSensitivityAnalysisDataArray* runoff = AddFilledArray(analysis, "Runoff", 2, 2, 4);
    AddFilledArray(analysis, "Drainage", 2, 2, 4);

    T_SensitivityAnalysisForm form;
    SetUpSurfaces(form, analysis);
    T_SurfaceParameterAnalysis& view = *form.GetSurfaceView();
    ASSERT_TRUE(ShowActive(form));
    // The window opens on its report, with the surface view hidden.
    EXPECT_TRUE(form.IsReportShown());
    EXPECT_FALSE(view.isVisible());

    // "View Response Surfaces" turns to the analysis face; twice keeps it there.
    for (int press = 0; press < 2; ++press) {
        form.bHistoryBack->click();
        ASSERT_TRUE(form.IsAnalysisFaceShown());
        EXPECT_TRUE(view.isVisible());
        EXPECT_FALSE(form.RichView->isVisible());
    }
    TChartGrid& grid = view.GetOutputWindow()->Grid();
    ASSERT_EQ(grid.GetChartObjectCount(), 2);
    EXPECT_EQ(grid.GetChartObject(0)->chart.title, QStringList{QStringLiteral("Contours of Runoff")});
    EXPECT_EQ(grid.GetChartObject(1)->chart.title, QStringList{QStringLiteral("Contours of Drainage")});
    EXPECT_EQ(grid.GetChartObject(0)->chart.Bottom().title, QStringLiteral("CN"));
    EXPECT_EQ(grid.GetChartObject(0)->chart.Left().title, QStringLiteral("FC"));
    // The third parameter has five values, so the scroller runs from 0 to 4.
    EXPECT_EQ(view.Scroller->maximum(), 4);
    EXPECT_EQ(view.GetHeaderLines(), QStringList{QStringLiteral("Rate = 1.5")});

    // The contour series holds the grid at the scroller's step.
    const TChartSeries& series = *view.LayerSeries()[0];
    EXPECT_EQ(series.kind, TSeriesKind::Contour);
    EXPECT_EQ(series.title, QStringLiteral("Runoff"));
    // One step holds the 3 x 3 grid of the first two parameters.
    ASSERT_EQ(series.Count(), 9);
    // The second index runs fastest: position 5 is 1 x 3 + 2, so i = 1 and j = 2, and at step 0
    // the cell holds 120.
    EXPECT_EQ(view.Surfaces().GetLayers()[0].values[5], 100 * 1 + 10 * 2 + 0);
    ASSERT_EQ(view.LayerLines().size(), 2u);
    EXPECT_EQ(view.LayerLines()[0].size(), 10u);
    view.Scroller->setValue(3);
    EXPECT_EQ(view.GetHeaderLines(), QStringList{QStringLiteral("Rate = 4.5")});
    // The same position now comes from step 3 and holds 123, so moving the scroller alone reloads
    // the grid.
    EXPECT_EQ(view.Surfaces().GetLayers()[0].values[5], 100 * 1 + 10 * 2 + 3);
    ASSERT_EQ(grid.GetChartObjectCount(), 2);

    // Unchecking an array leaves one chart; the manager's update refreshes
    // the face shown, not the report.
    runoff->SetCheckState(kCheckStateUnchecked);
    manager.UpdateOutput();
    ASSERT_EQ(grid.GetChartObjectCount(), 1);
    EXPECT_EQ(grid.GetChartObject(0)->chart.title, QStringList{QStringLiteral("Contours of Drainage")});
    // Drainage still has all five steps, so redrawing must not reset the step chosen by the user.
    EXPECT_EQ(view.Scroller->value(), 3);

    // Nothing checked: no layer, and the scroller back to 0 .. 0.
    analysis.GetOutputArray(1)->SetCheckState(kCheckStateUnchecked);
    manager.UpdateOutput();
    EXPECT_TRUE(view.LayerSeries().empty());
    EXPECT_EQ(grid.GetChartObjectCount(), 0);
    EXPECT_EQ(view.Scroller->maximum(), 0);
    EXPECT_EQ(view.Scroller->value(), 0);

    // "Back to the Report-view".
    view.bHistoryBack->click();
    EXPECT_TRUE(form.IsReportShown());
    EXPECT_TRUE(form.RichView->isVisible());
    EXPECT_FALSE(view.isVisible());
    form.SetManager(nullptr);
}

TEST_F(SensitivityWindowTest, TheTableListsEveryValueAndAnAnalysisOfOneParameterIsACurve)
{
    // Each case gives the parameters, the last index on each axis and the table and chart expected
    // from them.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> parameters;
        int x, y, z;
        // Each parameter adds two columns between Output and Response: three make 8 columns and
        // one makes 4.
        QStringList header;
        // One row per cell: 3 x 3 x 2 = 18 in the first case and 3 x 1 x 1 = 3 in the second.
        int rows;
        TSeriesKind kind;
    } cases[] = {
        {"three parameters",
         {{"CN", "60,70,80"}, {"FC", "0.3,0.4,0.5"}, {"Rate", "1,2"}},
         2, 2, 1,
         {"Output", "Parameter", "Value", "Parameter", "Value", "Parameter", "Value", "Response"},
         18, TSeriesKind::Contour},
        {"one parameter", {{"CN", "60,70,80"}}, 2, 0, 0, {"Output", "Parameter", "Value", "Response"}, 3,
         TSeriesKind::Line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSensitivityAnalysisObject analysis(nullptr, nullptr);
        for (const auto& [name, values] : c.parameters)
            AddValues(analysis, name, values);
        AddFilledArray(analysis, "Runoff", c.x, c.y, c.z);
        T_SensitivityAnalysisForm form;
        SetUpSurfaces(form, analysis);
        T_SurfaceParameterAnalysis& view = *form.GetSurfaceView();
        ASSERT_TRUE(ShowActive(form));
        QTest::mouseClick(form.bHistoryBack, Qt::LeftButton);
        TChartGrid& grid = view.GetOutputWindow()->Grid();
        ASSERT_EQ(grid.GetChartObjectCount(), 1);
        ASSERT_EQ(grid.GetChartObject(0)->chart.series.size(), 1u);
        // With values along one parameter only there is no surface to contour, so the chart
        // becomes a line.
        EXPECT_EQ(grid.GetChartObject(0)->chart.series[0]->kind, c.kind);
        EXPECT_EQ(grid.GetChartObject(0)->chart.Bottom().title, QStringLiteral("CN"));

        QTest::mouseClick(view.TableButton(), Qt::LeftButton);
        QAbstractItemModel& cells = *view.GetTable()->model();
        QStringList header;
        for (int col = 0; col < cells.columnCount(); ++col)
            header << cells.headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(header, c.header);
        ASSERT_EQ(cells.rowCount(), c.rows);
        // The last row: every parameter at its last step, and cell (x, y, z).
        const int last = c.rows - 1;
        EXPECT_EQ(cells.index(last, 0).data().toString(), QStringLiteral("Runoff"));
        EXPECT_EQ(cells.index(last, 1).data().toString(), QStringLiteral("CN"));
        EXPECT_EQ(cells.index(last, 2).data().toString(), QStringLiteral("80"));
        // The response column is the last one, whatever the number of parameters. The cells
        // expected are 200 + 20 + 1 = 221 and 200.
        EXPECT_EQ(cells.index(last, cells.columnCount() - 1).data().toString(),
                  QString::number(100 * c.x + 10 * c.y + c.z));
        view.bHistoryBack->click();
        EXPECT_TRUE(form.RichView->isVisible());
        form.SetManager(nullptr);
    }
}

TEST_F(SensitivityWindowTest, EditChartsOpensTheChartEditorOnTheFirstChartOverTheWindow)
{
    TSensitivityAnalysisObject analysis(nullptr, nullptr);
    AddValues(analysis, "CN", "60,70,80");
    AddValues(analysis, "FC", "0.3,0.4,0.5");
    TSensitivityAnalysisDataArray* runoff = AddFilledArray(analysis, "Runoff", 2, 2, 0);
    TSensitivityAnalysisDataArray* drainage = AddFilledArray(analysis, "Drainage", 2, 2, 0);
    // The helper returns its arrays checked, so both are unchecked to start without a chart.
    runoff->SetCheckState(kCheckStateUnchecked);
    drainage->SetCheckState(kCheckStateUnchecked);

    T_SensitivityAnalysisForm form;
    SetUpSurfaces(form, analysis);
    T_SurfaceParameterAnalysis& view = *form.GetSurfaceView();
    ASSERT_TRUE(ShowActive(form));
    form.bHistoryBack->click();
    ASSERT_TRUE(view.bEditCharts->isVisible());
    EXPECT_EQ(view.bEditCharts->text(), QStringLiteral("Edit Charts"));
    // The search is repeated on each call, so an editor opened later is found. It covers nested
    // children as well.
    const auto editors = [&form] { return form.findChildren<TChartEditDialog*>(); };

    // Without a chart there is nothing to edit: no editor opens.
    ASSERT_EQ(view.GetOutputWindow()->Grid().GetChartObjectCount(), 0);
    QTest::mouseClick(view.bEditCharts, Qt::LeftButton);
    EXPECT_TRUE(editors().isEmpty());

    // With two charts the editor opens over the window on the first one.
    runoff->SetCheckState(kCheckStateChecked);
    drainage->SetCheckState(kCheckStateChecked);
    // The ticks were set directly on the arrays, so the view is told to read them again before its
    // charts are counted.
    manager.UpdateOutput();
    TChartGrid& grid = view.GetOutputWindow()->Grid();
    ASSERT_EQ(grid.GetChartObjectCount(), 2);
    QTest::mouseClick(view.bEditCharts, Qt::LeftButton);
    ASSERT_EQ(editors().size(), 1);
    TChartEditDialog& editor = *editors()[0];
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.parentWidget(), form.window());
    EXPECT_EQ(editor.TitleEdit()->toPlainText(), QStringLiteral("Contours of Runoff"));
    EXPECT_EQ(editor.HorizontalAxis().title->text(), QStringLiteral("CN"));
    EXPECT_EQ(editor.VerticalAxis().title->text(), QStringLiteral("FC"));
    // Only the first chart's series is listed, although the window shows two charts.
    ASSERT_EQ(editor.SeriesList()->count(), 1);
    EXPECT_EQ(editor.SeriesList()->item(0)->text(), QStringLiteral("Runoff"));

    // OK writes the edits to that chart alone.
    editor.TitleEdit()->setPlainText(QStringLiteral("Runoff by CN and FC"));
    editor.accept();
    // The edit shows in the grid without a further update, and the second chart keeps its own
    // title.
    EXPECT_EQ(grid.GetChartObject(0)->chart.title, QStringList{QStringLiteral("Runoff by CN and FC")});
    EXPECT_EQ(grid.GetChartObject(1)->chart.title, QStringList{QStringLiteral("Contours of Drainage")});
    QCoreApplication::processEvents();
    form.SetManager(nullptr);
}
