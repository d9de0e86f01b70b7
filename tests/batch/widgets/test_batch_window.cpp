// The batch window over a copy of the example project: what it shows for
// the "Full model" configuration, a run from the window against the same
// run of the command-line program, STOP in the middle of a run, the
// window's answers during a run, and the preset dialog.

#include "../../project/ProjectTestSupport.h"
#include "../../templates/TemplateTestSupport.h"

#include "MainThreadBusy.h"
#include "batch/BatchFormat.h"
#include "batch/BatchProcessManager.h"
#include "batch/BatchProcessObject.h"
#include "batch/BatchSelectionRows.h"
#include "batch/widgets/BatchFileFormatDialog.h"
#include "batch/widgets/BatchProcessWizard.h"
#include "core/DataContainerTreeObject.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Fake project services that also supply a file manager and a data definition manager, both taken
// from a test project held inside the object. Everything else comes from the base class, which is
// given the project's folder.
class ServicesWithReaders : public FakeProjectServices
{
public:
    explicit ServicesWithReaders(const QString& directory) : FakeProjectServices(directory) {}
    TFileManager* GetFileManager() const override { return &readers.fileManager; }
    TDataDefinitionManager* GetDataDefinitionManager() const override { return &readers.definitions; }

private:
    // Mutable because the getters are const but hand out non-const pointers into this member.
    // Those pointers are good only as long as the services object lives.
    mutable TTestProject readers;
};

// Saves a picture of the widget as a PNG named after the argument. The folder is made first, since
// saving an image does not create missing folders. The result of the save is not checked, so a
// missing picture does not fail a test.
void Screenshot(QWidget& widget, const char* name)
{
    QDir().mkpath(QStringLiteral(QY_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(QY_SCREENSHOT_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The files of a folder (relative names) with their bytes.
QMap<QString, QByteArray> FilesOf(const QString& folder)
{
    // Keys are relative paths in sorted order, so the maps of two different folders can be
    // compared key by key. A folder that does not exist gives an empty map.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is left out, and then shows up in the comparisons as a
        // missing name.
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

// A text without its dates and times of day (the moments of the runs differ).
QByteArray WithoutMoments(QByteArray bytes, const QString& folder, const QString& project)
{
    // Latin-1 turns every byte into one character and back, so bytes outside the replaced parts
    // come through unchanged whatever the file's encoding is.
    QString text = QString::fromLatin1(bytes);
    // Each path is replaced in both its native and its forward-slash spelling, because a file may
    // hold either. The placeholders make texts from different folders and projects equal.
    text.replace(QDir::toNativeSeparators(project), QStringLiteral("<project>"));
    text.replace(project, QStringLiteral("<project>"));
    text.replace(QDir::toNativeSeparators(folder), QStringLiteral("<folder>"));
    text.replace(folder, QStringLiteral("<folder>"));
    // Date with time goes before the bare time below. For "18/08/1973 9:35:07" the whole text
    // becomes one placeholder; in the other order the time alone would be taken and the date would
    // stay behind as a difference.
    text.replace(QRegularExpression(QStringLiteral("\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{4}[ T]+\\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?")),
                 QStringLiteral("<moment>"));
    // Catches times that stand without a date, and only those with seconds: "9:35:07" is replaced,
    // "9:35" is kept.
    text.replace(QRegularExpression(QStringLiteral("\\b\\d{1,2}:\\d{2}:\\d{2}\\b")), QStringLiteral("<time>"));
    return text.toLatin1();
}

// Fixture that loads a temporary copy of the example project and shows its "Full model"
// configuration in a real window. The window's questions and messages go into lists instead of
// dialogs, so a test can click Run and read afterwards what the user would have seen. Runs go on
// while the event loop turns: a test starts one and then calls WaitForRunEnd, which the window's
// state callback releases.
class BatchWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the project is loaded, because the configuration fetched below has to
        // be a TBatchProcessObject for the cast to succeed.
        services.creators.batchConfiguration = BatchConfigurationMaker();
        // A copy of the example, so that runs and edits never touch it.
        for (const QFileInfo& file : QDir(QStringLiteral(QY_EXAMPLE_DATA)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(file.filePath(), dir.filePath(file.fileName())));
        projectPath = dir.filePath(QStringLiteral("Champion.qyk"));
        ASSERT_TRUE(project.LoadFromFile(nullptr, projectPath, true));
        configuration =
            dynamic_cast<TBatchProcessObject*>(project.GetTemplateLibrary().GetBatchConfiguration(1));
        // A failed ASSERT in SetUp makes the framework skip the test body, so the tests can use
        // the pointer without checking it.
        ASSERT_NE(configuration, nullptr);
        ASSERT_EQ(configuration->GetName(), QStringLiteral("Full model"));
        window.resize(949, 545);
        // The callbacks stand in for modal dialogs, which would block the test with nobody to
        // answer. Confirm answers yes, so a run is not held up by a question, and each text is
        // kept for the test to read.
        window.Confirm = [this](const QString& text) {
            questions.append(text);
            return true;
        };
        window.ShowWarning = [this](const QString& text) { warnings.append(text); };
        window.ShowError = [this](const QString& text) { errors.append(text); };
        window.AskOpenFolder = [this](const QString& text) {
            reports.append(text);
            // Switched on by the test that wants a picture of the finished box. The box is shown
            // rather than executed, so it does not block, and the events are processed to let it
            // paint before the grab.
            if (grabReport) {
                QMessageBox* box = T_BatchProcessWizard::CreateCompletionBox(&window, text);
                box->show();
                QApplication::processEvents();
                Screenshot(*box, "batch_finished");
                delete box;
            }
            return false;
        };
        window.OpenFolder = [this](const QString& folder) { opened.append(folder); };
        // Quits the loop only when a test is waiting in it. A run that ends earlier leaves nothing
        // to quit, which is why WaitForRunEnd looks at IsRunning again before it enters the loop.
        window.OnRunStateChanged = [this](bool running) {
            if (!running && loop.isRunning())
                loop.quit();
        };
        window.SetManager(&manager);
        window.SetCurrentBatchProcess(configuration);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A test that stops at a failed ASSERT may leave a run going. It is waited for here, while the
    // window, the project and the folder still exist.
    void TearDown() override { manager.WaitForRun(); }

    // Types the output folder into the path box, as a user does.
    void TypeOutputFolder(const QString& folder)
    {
        // The old path is selected and deleted first, since the typed keys are inserted into
        // whatever text the box holds.
        window.OutputPathEdit()->selectAll();
        QTest::keyClick(window.OutputPathEdit(), Qt::Key_Delete);
        QTest::keyClicks(window.OutputPathEdit(), folder);
    }

    // Waits until the run of the window has ended, recording the longest
    // gap between the ticks of a 10 ms timer meanwhile and the longest
    // stretch the window itself worked without a break (its own processor
    // time, which a loaded machine does not inflate). False when the run did
    // not end within the time.
    bool WaitForRunEnd(const std::function<void()>& eachTick = {})
    {
        // The run may be over by the time a test gets here. There is nothing to wait for then, and
        // the two measurements keep their values.
        if (!window.IsRunning())
            return true;
        QElapsedTimer clock;
        clock.start();
        // Starts at zero with the clock, so the wait for the first tick counts as a gap too.
        qint64 last = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // The timer can only fire when the main thread is back in its event loop, so a late
            // tick shows how long the thread was held. Ticks at 10, 20 and 75 ms give a longest
            // gap of 55. The maximum carries over from one wait to the next until a test resets
            // it.
            longestGap = std::max(longestGap, now - last);
            last = now;
            if (eachTick)
                eachTick();
        });
        ticker.start(10);
        TLongestBusyStretch busy;
        busy.Start();
        QTimer limit;
        limit.setSingleShot(true);
        // After ten minutes the loop is left with the run still going, and the function then
        // returns false.
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(600000);
        // Entering the loop after the run has ended would mean sitting out the full time limit,
        // because the state callback would not come again.
        if (window.IsRunning())
            loop.exec();
        busy.Stop();
        longestBusy = std::max(longestBusy, busy.LongestMs());
        return !window.IsRunning();
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The folder exists before the services and the project that use it, and the window
    // goes before the manager and the project it shows. The temporary folder is removed after all
    // of these.
    TServicesScope reporting;
    // No "-" in the folder's name: a command line's "-p" item holding "-b"
    // would count as the batch item.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/batchwindow_XXXXXX")};
    QString projectPath;
    ServicesWithReaders services{dir.path()};
    TQuillabyProject project{&services};
    // Points into the loaded project and is not deleted here.
    TBatchProcessObject* configuration = nullptr;
    TBatchProcessManager manager;
    T_BatchProcessWizard window;
    QEventLoop loop;
    QStringList questions, warnings, errors, reports, opened;
    bool grabReport = false;
    // Both maxima are in milliseconds: the gap is elapsed time, the busy stretch is the window's
    // own processor time.
    qint64 longestGap = 0;
    qint64 longestBusy = 0;
};

// The rows of a tree that carry a checked row object.
int CheckedRows(TTreeModel& model)
{
    // Each node must carry a row object, as the pointer is used without a check. A state other
    // than checked does not count.
    int count = 0;
    for (PTreeNode node : model.GetNodes())
        if (model.GetNodeData(node)->GetCheckState() == kCheckStateChecked)
            ++count;
    return count;
}

TEST_F(BatchWindow, ShowsTheFullModelConfiguration)
{
    EXPECT_EQ(window.NameLabel()->text(), QStringLiteral("Full model"));
    EXPECT_EQ(window.TimeStampLabel()->text(), QStringLiteral("This batch process has not been run"));
    EXPECT_EQ(window.FormatList()->count(), 21);
    EXPECT_EQ(window.FormatList()->currentIndex(), 8);
    EXPECT_FALSE(window.Notes()->toPlainText().isEmpty());
    EXPECT_TRUE(window.SummaryBox()->isChecked());
    EXPECT_EQ(window.OutputPathEdit()->text(), configuration->GetOutputFolder());
    EXPECT_TRUE(window.RunButton()->isVisible());
    EXPECT_FALSE(window.StopButton()->isVisible());

    TTreeModel& simulations = *window.SimulationsTree()->GetTreeModel();
    EXPECT_EQ(simulations.rowCount(), project.GetSimulationCount());
    // The listed identifiers of simulations that can run.
    int listed = 0;
    // The configuration may list identifiers of simulations that are not ready to run. Only the
    // ready ones are counted, since only those are expected to show a tick.
    for (int i = 0; i < project.GetSimulationCount(); ++i)
        if (project.GetSimulation(i)->GetReadyToSimulate() &&
            configuration->GetSimulationIds().contains(QString::number(project.GetSimulation(i)->GetIndex())))
            ++listed;
    // Without this the comparison below could pass with nothing listed and nothing ticked.
    ASSERT_GT(listed, 0);
    EXPECT_EQ(CheckedRows(simulations), listed);
    // Exactly the simulations the run takes, those the command line runs.
    QStringList ticked;
    // Nodes whose row is of another kind, or has no simulation, are passed over. The identifiers
    // are gathered in the order of the tree, so the comparisons below check the order as well.
    for (PTreeNode node : simulations.GetNodes())
        if (auto* row = dynamic_cast<TBatchProcessSimulationPointer*>(simulations.GetNodeData(node)))
            if (row->GetSimulation() && row->GetCheckState() == kCheckStateChecked)
                ticked.append(QString::number(row->GetSimulation()->GetIndex()));
    EXPECT_EQ(ticked.join(QLatin1Char(',')), QStringLiteral("5,6,7,8"));
    // Fills the selection that GetSelectedSimulations returns, so it has to come before the loop.
    ASSERT_TRUE(configuration->BuildSimulationList());
    QStringList taken;
    for (TSimulationObject* simulation : configuration->GetSelectedSimulations())
        taken.append(QString::number(simulation->GetIndex()));
    EXPECT_EQ(ticked, taken);
    // The filter bar keeps its own count of ticked rows, which has to agree with the four found in
    // the tree.
    EXPECT_EQ(window.SimulationsFilter()->Filter().GetCounts().Active, 4);
    EXPECT_EQ(simulations.data(simulations.index(0, 0), Qt::DisplayRole).toString(),
              project.GetSimulation(0)->GetColumnText(0));
    TTreeModel& outputs = *window.OutputsTree()->GetTreeModel();
    EXPECT_GT(outputs.rowCount(), 20);
    EXPECT_EQ(CheckedRows(outputs), 11);
    EXPECT_EQ(window.OutputsFilter()->Filter().GetCounts().Active, 11);
    Screenshot(window, "batch_window");

    // Format 13 in the list is index 12, with its notes.
    window.FormatList()->setCurrentIndex(12);
    // Choosing in the list reaches the configuration at once, with no separate step to apply it,
    // and the notes follow the new index.
    EXPECT_EQ(configuration->GetFormatIndex(), 12);
    EXPECT_EQ(window.Notes()->toPlainText().split(QLatin1Char('\n')), BatchFormatNotes(12));

    // Without a configuration Run says so and nothing can be edited.
    window.SetCurrentBatchProcess(nullptr);
    // The lists are disabled and emptied, but the Run button still takes a click and answers with
    // a warning instead of starting.
    EXPECT_FALSE(window.SimulationsTree()->isEnabled());
    EXPECT_FALSE(window.FormatList()->isEnabled());
    EXPECT_FALSE(window.OutputPathEdit()->isEnabled());
    EXPECT_EQ(window.SimulationsTree()->GetTreeModel()->rowCount(), 0);
    window.RunButton()->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Sorry... No batch object selected to run.")});
}

TEST_F(BatchWindow, TicksAndFiltersBecomeTheConfigurationsLists)
{
    TTreeView& tree = *window.SimulationsTree();
    TTreeModel& model = *tree.GetTreeModel();
    // Ticking the first simulation adds its identifier.
    const qsizetype before = CheckedRows(model);
    // The first simulation must start unticked, otherwise setting its tick would add nothing.
    ASSERT_FALSE(configuration->GetSimulationIds().contains(QString::number(project.GetSimulation(0)->GetIndex())));
    // Sets the tick through the model's check state role, the same way a click on a check box in a
    // view does.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Measured against the rows ticked before: four ticks become five identifiers.
    EXPECT_EQ(configuration->GetSimulationIds().size(), before + 1);
    EXPECT_TRUE(configuration->GetSimulationIds().contains(QString::number(project.GetSimulation(0)->GetIndex())));
    EXPECT_EQ(window.SimulationsFilter()->Filter().GetCounts().Active, before + 1);

    // With a keyword filter on the outputs, a tick keeps only the ticked shown rows.
    TTreeFilter& bar = window.OutputsFilter()->Filter();
    bar.SetFilterType(TFilterType::Keyword);
    bar.SetCollapsed(false);
    bar.SetFilterText(QStringLiteral("runoff"));
    // The filter is switched on last, after its type and text are set.
    bar.SetFilterActive(true);
    TTreeModel& outputs = *window.OutputsTree()->GetTreeModel();
    // With no rows left the loop below would pass without checking anything.
    ASSERT_GT(outputs.rowCount(), 0);
    for (int row = 0; row < outputs.rowCount(); ++row)
        EXPECT_TRUE(outputs.data(outputs.index(row, 0), Qt::DisplayRole).toString().contains(
            QStringLiteral("runoff"), Qt::CaseInsensitive));
    const int checkedBefore = CheckedRows(outputs);
    // Flips the first shown row whichever way it stands, so the number of ticked rows must change
    // by one, up or down.
    outputs.setData(outputs.index(0, 0),
                    outputs.data(outputs.index(0, 0), Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked
                                                                                                : Qt::Checked,
                    Qt::CheckStateRole);
    // Under a filter the list holds only rows that are both shown and ticked. Codes of hidden rows
    // are dropped by the tick, so the list's size equals the ticks in sight.
    EXPECT_EQ(configuration->GetOutputCodes().size(), CheckedRows(outputs));
    EXPECT_NE(CheckedRows(outputs), checkedBefore);
    EXPECT_FALSE(configuration->GetOutputCodes().contains(QStringLiteral("1050")));

    // Select All and Clear act on the shown rows.
    window.SelectAllOutputsButton()->click();
    // The keyword filter is still on, so the row count is that of the shown rows and not of all
    // outputs.
    EXPECT_EQ(CheckedRows(outputs), outputs.rowCount());
    window.ClearOutputsButton()->click();
    EXPECT_EQ(CheckedRows(outputs), 0);
    EXPECT_TRUE(configuration->GetOutputCodes().isEmpty());
}

// The command line runs first, in its own process and on its own project file, then the window
// runs the same configuration. Each writes into a separate folder, and the two sets of files are
// compared by name and then line by line, with paths and times masked.
TEST_F(BatchWindow, ARunFromTheWindowWritesWhatTheCommandLineWrites)
{
    const QString windowFolder = dir.filePath(QStringLiteral("window"));
    const QString consoleFolder = dir.filePath(QStringLiteral("console"));
    const QString consoleProject = dir.filePath(QStringLiteral("Console.qyk"));
    // The command line runs the saved project, whose configuration writes into its own folder.
    {
        QFile file(projectPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // If the text were not there the replacement would change nothing, and the command line
        // would write somewhere other than the folder compared below.
        ASSERT_TRUE(text.contains("path=\"results\""));
        text.replace("path=\"results\"", "path=\"" + consoleFolder.toUtf8() + "\"");
        QFile out(consoleProject);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        // Closing writes out what is still buffered, so the process started next reads a whole
        // project file.
        out.close();
        QProcess process;
        // The 1 after -b matches the configuration number that SetUp fetches. The project's path
        // follows -p directly, with no space, as one argument.
        process.start(QStringLiteral(QY_APP_PATH),
                      {QStringLiteral("-b1"), QStringLiteral("-p") + consoleProject});
        ASSERT_TRUE(process.waitForFinished(600000));
        // The command line ends with 1 when the run completed (its warnings
        // go to standard error) and with 2 when it could not run or failed.
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
    }

    TypeOutputFolder(windowFolder);
    EXPECT_EQ(configuration->GetOutputFolder(), windowFolder);
    grabReport = true;
    window.RunButton()->click();
    // A quick run may be over before these checks are made, so each of them also allows for a run
    // that has ended.
    EXPECT_TRUE(window.StopButton()->isVisible() || !window.IsRunning());
    EXPECT_TRUE(window.TimeStampLabel()->text().startsWith(QStringLiteral("Last run on ")));
    EXPECT_FALSE(window.FormatList()->isEnabled() && window.IsRunning());
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // ASSERT, because the text of the first report is read next.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Finished \\d\\dhrs \\d\\dmins \\d\\dsecs\nResults are saved in "))
                    .match(reports[0])
                    .hasMatch())
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("\n\nShow new datafiles in the file manager???")));
    EXPECT_TRUE(window.RunButton()->isVisible());
    EXPECT_TRUE(window.FormatList()->isEnabled());

    const QMap<QString, QByteArray> fromWindow = FilesOf(windowFolder);
    const QMap<QString, QByteArray> fromConsole = FilesOf(consoleFolder);
    // Equal names are required before going on, since every name of one map is looked up in the
    // other.
    ASSERT_EQ(fromWindow.keys(), fromConsole.keys());
    // Two empty folders would also compare as equal; this rules that out.
    ASSERT_GE(fromWindow.size(), 5); // four simulations and the summary
    for (const QString& name : fromWindow.keys()) {
        QList<QByteArray> a = WithoutMoments(fromWindow[name], windowFolder, projectPath).split('\n');
        QList<QByteArray> b = WithoutMoments(fromConsole[name], consoleFolder, consoleProject).split('\n');
        EXPECT_EQ(a.size(), b.size()) << name.toStdString();
        if (name.endsWith(QStringLiteral("_BatchSummary.csv"))) {
            // The summary's rows come in the order the simulations finish,
            // numbered in that order: the same rows, each without its number.
            for (QList<QByteArray>* lines : {&a, &b}) {
                for (qsizetype i = 1; i < lines->size(); ++i)
                    (*lines)[i] = lines->at(i).mid(lines->at(i).indexOf(','));
                // Sorting starts after the heading, so it stays first in both lists.
                std::sort(lines->begin() + 1, lines->end());
            }
        }
        // Runs to the shorter length, as a difference in length was reported above without ending
        // the test.
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << name.toStdString() << " line " << i + 1 << ":\n" << a[i].toStdString() << "\n"
                              << b[i].toStdString();
                // Only the first differing line of a file is reported, because one shifted line
                // would make all that follow differ too.
                break;
            }
    }
}

TEST_F(BatchWindow, StopInTheMiddleLeavesWholeFilesAndTheWindowAnswersThroughoutARunOfForty)
{
    // Forty simulations of the whole climate record.
    TSimulationObject* source = project.GetSimulation(0);
    // Counts the copies needed to reach forty, whatever number the example holds.
    // DuplicateSelectedSimulations is then given one source and that many copies.
    const int added = 40 - project.GetSimulationCount();
    ASSERT_GT(added, 0);
    project.GetEdits().DuplicateSelectedSimulations({source}, added);
    ASSERT_EQ(project.GetSimulationCount(), 40);
    // Without a configuration the window's list is empty, so setting it again makes the window
    // build its rows anew, with the copies among them.
    window.SetCurrentBatchProcess(nullptr);
    window.SetCurrentBatchProcess(configuration);
    window.SelectAllSimulationsButton()->click();
    ASSERT_EQ(configuration->GetSimulationIds().size(), 40);
    const QString folder = dir.filePath(QStringLiteral("forty"));
    TypeOutputFolder(folder);

    // STOP as soon as the window shows the first finished simulation: with
    // two workers most of the forty are still to come.
    manager.SetWorkerCount(1);
    bool stopped = false;
    // The handler runs inside the window's own progress update, so STOP is clicked at a point
    // where the run is surely going. The connection is kept so that it can be cut after the run:
    // the handler refers to a local variable, while the window outlives the test body.
    QMetaObject::Connection stopper =
        QObject::connect(window.Progress(), &QProgressBar::valueChanged, [&](int value) {
            // Lets STOP be clicked once only. Zero and below are passed over because they do not
            // stand for a finished simulation.
            if (stopped || value <= 0 || !window.IsRunning())
                return;
            stopped = true;
            EXPECT_TRUE(window.StopButton()->isVisible());
            EXPECT_FALSE(window.SimulationsTree()->isEnabled());
            Screenshot(window, "batch_window_running");
            window.StopButton()->click();
        });
    window.RunButton()->click();
    ASSERT_TRUE(window.IsRunning());
    ASSERT_TRUE(WaitForRunEnd());
    QObject::disconnect(stopper);
    // Shows that the run ended through the click and did not simply finish first.
    ASSERT_TRUE(stopped);
    // A cancelled run is told through ShowError, and the question about opening the folder is not
    // asked.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Batch-process cancelled and reset."))) << errors[0].toStdString();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(window.RunButton()->isVisible());
    EXPECT_FALSE(window.StopButton()->isVisible());
    const QMap<QString, QByteArray> afterStop = FilesOf(folder);
    // A complete run leaves 41 files, forty and the summary, so fewer means that the run was
    // really cut short.
    EXPECT_LT(afterStop.size(), 41);
    for (auto it = afterStop.begin(); it != afterStop.end(); ++it) {
        // Neither of the two temporary endings may be left behind, and a file that ends with a
        // newline was not broken off within its last line.
        EXPECT_FALSE(it.key().endsWith(QStringLiteral(".part")) || it.key().endsWith(QStringLiteral(".tmp")))
            << it.key().toStdString();
        EXPECT_TRUE(it.value().endsWith('\n')) << it.key().toStdString();
    }

    // Run again: the whole run completes and the window answers throughout it.
    manager.SetWorkerCount(0);
    errors.clear();
    // The first run's figures include the time spent on the screenshot, so measuring starts again
    // for this run.
    longestGap = longestBusy = 0;
    window.RunButton()->click();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The stopped run added no report, so the one found here belongs to this run.
    EXPECT_EQ(reports.size(), 1);
    // The window never works for 100 ms at a stretch, and never waits on the run for long.
    EXPECT_LT(longestBusy, 100);
    // The gap is elapsed time and grows when the machine is busy with other work, so its limit is
    // much wider than the one for the window's own work.
    EXPECT_LT(longestGap, 2000);
    const QMap<QString, QByteArray> complete = FilesOf(folder);
    // This run writes into the folder of the stopped one. Exactly 41 files means that what was
    // left there was replaced and not added to.
    EXPECT_EQ(complete.size(), 41); // forty simulations and the summary
    for (auto it = complete.begin(); it != complete.end(); ++it)
        EXPECT_FALSE(it.key().endsWith(QStringLiteral(".part"))) << it.key().toStdString();
}

TEST_F(BatchWindow, AddingAConfigurationFromAPresetMakesItCurrent)
{
    TDataContainerTreeObject* folder = project.GetBatchConfigurationsFolder();
    const int before = folder->GetChildCount();
    // Cancel adds nothing and leaves the window as it was.
    EXPECT_EQ(AddNewBatchConfiguration(&project, &manager, &window, [](QWidget*) { return kBatchPresetCancelled; }),
              nullptr);
    EXPECT_EQ(folder->GetChildCount(), before);
    EXPECT_EQ(window.GetBatchProcess(), configuration);

    // The CatchMODS yearly button of the real dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<T_BatchFileFormatDialog*>(QApplication::activeModalWidget());
        if (dialog)
            dialog->PresetButton(3)->click();
    });
    TBatchProcessObject* added = AddNewBatchConfiguration(&project, &manager, &window);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(folder->GetChildCount(), before + 1);
    // The number in the name is the count from before the addition: with two configurations in the
    // folder the new one is called "CatchMODS (yearly) 2".
    EXPECT_EQ(added->GetName(), QStringLiteral("CatchMODS (yearly) %1").arg(before));
    EXPECT_EQ(added->GetFormatIndex(), 14);
    EXPECT_EQ(added->GetOutputCodes().size(), 10);
    EXPECT_FALSE(added->GetOutputFolder().isEmpty());
    EXPECT_EQ(window.GetBatchProcess(), added);
    EXPECT_EQ(window.NameLabel()->text(), added->GetName());
    EXPECT_EQ(window.FormatList()->currentIndex(), 14);
    EXPECT_EQ(CheckedRows(*window.OutputsTree()->GetTreeModel()), 10);
}

TEST(BatchPresetDialog, EachButtonGivesItsChoiceAndCancelEscapeAndCloseGive25)
{
    struct Case
    {
        int button;
        int choice;
    };
    // The choice is an index into the format list and does not follow the order of the buttons:
    // the second button gives 0 and the fourth gives 14.
    for (const Case& c : {Case{0, 3}, Case{1, 0}, Case{2, 12}, Case{3, 14}}) {
        // A new dialog for each case, so that no choice carries over from the one before.
        T_BatchFileFormatDialog dialog;
        dialog.show();
        dialog.PresetButton(c.button)->click();
        EXPECT_EQ(dialog.FormatChoice(), c.choice);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        T_BatchFileFormatDialog dialog;
        dialog.show();
        dialog.CancelButton()->click();
        EXPECT_EQ(dialog.FormatChoice(), kBatchPresetCancelled);
    }
    {
        T_BatchFileFormatDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Escape goes to the dialog itself, which therefore has to be on screen first. It must
        // both give the cancelled choice and hide the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.FormatChoice(), kBatchPresetCancelled);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        T_BatchFileFormatDialog dialog;
        dialog.show();
        // Closing the window without pressing a button counts as cancelling.
        dialog.close();
        EXPECT_EQ(dialog.FormatChoice(), kBatchPresetCancelled);
    }
    T_BatchFileFormatDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The leading spaces are part of the captions and are compared too.
    EXPECT_EQ(dialog.PresetButton(0)->text(), QStringLiteral("    Vellora Daily Format (.usr)"));
    EXPECT_EQ(dialog.PresetButton(3)->text(), QStringLiteral(" CatchMODS Yearly Format (.csv)"));
    Screenshot(dialog, "batch_preset");
}

} // namespace
