// Projects in the window as files meet them: a moved project, a missing
// climate file, a file that is not a project, the questions of closing, the
// asterisk of unsaved changes and a save that fails on a full disk.

#include "FullDisk.h"
#include "TreeTestSupport.h"
#include "MainWindowFixture.h"

#include "core/ErrorReport.h"
#include "core/widgets/ErrorMsgDialog.h"
#include "project/widgets/ProjectLoadStatusDialog.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <optional>

using namespace qy;
using namespace qy::test;

namespace {

// The program's own error window for the length of a test.
struct TWindowedErrors
{
    TWindowedErrors() { SetErrorReporter(std::make_shared<TWidgetErrorReporter>()); }
    ~TWindowedErrors() { SetErrorReporter(nullptr); }
    TWindowedErrors(const TWindowedErrors&) = delete;
    TWindowedErrors& operator=(const TWindowedErrors&) = delete;
};

bool LoadWindowShows()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<T_ProjectLoadStatusDialog*>(top) && top->isVisible())
            return true;
    return false;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers every message box that shows while it lives with its default
// button, noting its text and whether the load window showed with it.
class TBoxWatcher
{
public:
    TBoxWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                withLoadWindow = withLoadWindow || LoadWindowShows();
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList texts;
    bool withLoadWindow = false;

private:
    QTimer m_timer;
};

class ProjectFilesWindowTest : public WindowedPromptTest
{
protected:
    // Toggles the first simulation's tick with a click on its box, as the user does.
    void UntickFirstSimulation()
    {
        ClickInputTab(0);
        TTreeView& tree = *window->GetInputTree(0);
        TSimulationObject* first = Project()->GetSimulation(0);
        const QModelIndex row = ShownRow(tree, first);
        const QPoint box = CheckBoxPoint(tree, row);
        ASSERT_GE(box.x(), 0);
        const bool was = first->IsActive();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->IsActive() != was; }, 5000));
        QCoreApplication::processEvents();
    }
};

} // namespace

// Saved once (its links become absolute) and moved with its folder, the
// example opens in the window with every simulation ready and ticked, and
// without a message.
TEST_F(ProjectFilesWindowTest, AProjectSavedAndMovedOpensWithEverySimulationReady)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(ReadAll(ProjectPath()).contains(("href=\"" + dir.filePath("champion/Clay.soil") + "\"").toUtf8()));
    TearDown();

    const QString moved = dir.filePath(QStringLiteral("shared/with/colleague"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
    ASSERT_TRUE(QDir().rename(dir.filePath(QStringLiteral("champion")), moved));
    TBoxWatcher boxes;
    Open(moved + QStringLiteral("/Champion.qyk"));
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
    for (TSimulationObject* sim : Project()->GetSimulationList()) {
        EXPECT_TRUE(sim->GetReadyToSimulate()) << sim->GetDescriptiveName().toStdString();
        EXPECT_TRUE(sim->IsActive());
        EXPECT_TRUE(sim->GetDescriptiveName().contains(QStringLiteral("1985"))) << sim->GetDescriptiveName().toStdString();
    }
    EXPECT_TRUE(window->windowTitle().contains(moved)) << window->windowTitle().toStdString();
    ClickInputTab(0);
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("moved_project_opens")));
}

// Without its climate record the example opens with one message naming the
// path looked for; its simulations cannot run but keep their ticks and their
// period, and a save writes both back.
TEST_F(ProjectFilesWindowTest, AMissingClimateFileIsNamedAndTheTicksAndPeriodStay)
{
    const QString climate = dir.filePath(QStringLiteral("champion/champion_daily.txt"));
    ASSERT_TRUE(QFile::rename(climate, climate + QStringLiteral(".away")));
    auto boxes = std::make_unique<TBoxWatcher>();
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->texts.isEmpty(); }, 5000));
    ASSERT_EQ(boxes->texts.size(), 1) << boxes->texts.join('\n').toStdString();
    EXPECT_TRUE(boxes->texts[0].contains(QDir::toNativeSeparators(climate))) << boxes->texts[0].toStdString();
    EXPECT_FALSE(boxes->withLoadWindow) << "the load window has gone before the message shows";
    boxes.reset();
    QCoreApplication::processEvents();
    for (TSimulationObject* sim : Project()->GetSimulationList()) {
        EXPECT_FALSE(sim->GetReadyToSimulate());
        EXPECT_TRUE(sim->IsActive());
        EXPECT_TRUE(sim->GetDescriptiveName().contains(QStringLiteral("1985"))) << sim->GetDescriptiveName().toStdString();
    }
    ClickInputTab(0);
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("missing_climate_kept")));
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = ReadAll(ProjectPath());
    EXPECT_TRUE(saved.contains("StartDate=\"01/01/1982\""));
    EXPECT_EQ(saved.count("Active=\"true\""), 8);
}

// File > Open on a text file named ".qyk": the error shows with no load
// window in front of it, and the open project stays as it was: its
// caption, its rows, a clear status bar, and Ctrl+S saving it to its file.
TEST_F(ProjectFilesWindowTest, OpeningAFileThatIsNotAProjectKeepsTheOpenOne)
{
    TWindowedErrors errors;
    Open(ProjectPath());
    TQuillabyProject* before = Project();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(ShowActive(*window));
    const QString caption = window->windowTitle();
    const int rows = window->GetInputTree(0)->model()->rowCount();
    const QString notes = dir.filePath(QStringLiteral("notes.qyk"));
    WriteAll(notes, "Shopping: milk, bread.\n");

    QString error;
    bool panelWithError = true;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, notes);
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            EXPECT_TRUE(box.text().contains(QStringLiteral("before continuing"))) << box.text().toStdString();
            WhenModalShown<TErrorMsgDialog>([&](TErrorMsgDialog& box) {
                error = box.Memo()->toPlainText();
                panelWithError = LoadWindowShows();
                box.accept();
            });
            box.button(QMessageBox::No)->click();
        });
        static_cast<QDialog&>(dialog).accept();
    });
    window->GetAction(QStringLiteral("aOpenProject"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(error.contains(QStringLiteral("the data could not be read"))) << error.toStdString();
    EXPECT_TRUE(error.contains(notes)) << error.toStdString();
    EXPECT_FALSE(panelWithError);
    EXPECT_EQ(Project(), before);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(window->GetInputTree(0)->model()->rowCount(), rows);
    EXPECT_FALSE(Program().IsLoading());
    EXPECT_FALSE(Program().IsBusy()) << "the status bar shows no loading";
    window->resize(1366, 768);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("not_a_project_keeps_old")));

    // Ctrl+S saves the project to its own file, without asking for a name.
    bool askedForName = false;
    QTimer nameGuard;
    nameGuard.setInterval(10);
    QObject::connect(&nameGuard, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            askedForName = true;
            dialog->reject();
        }
    });
    nameGuard.start();
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_FALSE(askedForName);
    EXPECT_TRUE(ReadAll(ProjectPath()).contains("SavedFolder"))
        << window->windowTitle().toStdString() << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
}

// Closing: Cancel keeps the window; No drops the project's edits but asks
// about each modified template as a save does. A tick marks the caption
// with an asterisk until the project is saved.
TEST_F(ProjectFilesWindowTest, ClosingAsksAboutModifiedTemplatesAfterNoAndTheCaptionMarksUnsavedWork)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Champion.qyk>"))) << window->windowTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(UntickFirstSimulation());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Champion.qyk*>"))) << window->windowTitle().toStdString();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Champion.qyk>"))) << window->windowTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(UntickFirstSimulation()); // ticked again
    const QByteArray onDisk = ReadAll(ProjectPath());

    auto* soil = dynamic_cast<TCustomDataTemplate*>(Project()->GetSoilTemplatesFolder()->GetChild(0));
    ASSERT_NE(soil, nullptr);
    soil->SetModified(true);
    // Closing frees the template: its question is worked out now.
    const QString soilQuestion = soil->GetName() + QStringLiteral("(") + soil->GetFileName() +
                                 QStringLiteral(") has been modifed.\nDo you wish to save this template?");

    QStringList asked;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        asked << box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    window->close();
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you wish to save your \"project\" before exiting?")});

    asked.clear();
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        asked << box.text();
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            asked << box.text();
            box.button(QMessageBox::No)->click();
        });
        box.button(QMessageBox::No)->click();
    });
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], soilQuestion);
    EXPECT_EQ(ReadAll(ProjectPath()), onDisk) << "No leaves the project's file as it was";
    window.reset();
}

// "Yes" to saving before exiting or before opening another project, on a
// full disk: the save fails with its message, the window stays open, the
// other project is not opened and the edits are kept.
TEST_F(ProjectFilesWindowTest, AFailedSaveBeforeClosingOrContinuingKeepsTheWindowAndTheEdits)
{
    TWindowedErrors errors;
    const QString other = dir.filePath(QStringLiteral("other/Champion.qyk"));
    ASSERT_TRUE(CopyFolder(dir.filePath(QStringLiteral("champion")), QFileInfo(other).absolutePath()));
    Open(ProjectPath());
    TQuillabyProject* project = Project();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(ShowActive(*window));
    ASSERT_NO_FATAL_FAILURE(UntickFirstSimulation());
    const QByteArray onDisk = ReadAll(ProjectPath());

    std::optional<TFullDisk> full;
    QString failure;
    const auto answerYesOnAFullDisk = [&](QMessageBox& box) {
        WhenModalShown<TErrorMsgDialog>([&](TErrorMsgDialog& dialog) {
            failure = dialog.Memo()->toPlainText();
            full.reset();
            dialog.accept();
        });
        full.emplace();
        box.button(QMessageBox::Yes)->click();
    };

    WhenModalShown<QMessageBox>(answerYesOnAFullDisk);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(full.has_value());
    EXPECT_TRUE(failure.contains(QStringLiteral("saving the current project"))) << failure.toStdString();
    EXPECT_EQ(Project(), project);
    EXPECT_FALSE(Project()->GetSimulation(0)->IsActive()) << "the edit is kept";
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("*>")));
    EXPECT_EQ(ReadAll(ProjectPath()), onDisk);

    failure.clear();
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, other);
        WhenModalShown<QMessageBox>(answerYesOnAFullDisk);
        static_cast<QDialog&>(dialog).accept();
    });
    window->GetAction(QStringLiteral("aOpenProject"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failure.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Project(), project) << "the other project is not opened";
    EXPECT_FALSE(Project()->GetSimulation(0)->IsActive());
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("other"))) << window->windowTitle().toStdString();
    EXPECT_EQ(ReadAll(ProjectPath()), onDisk);
}
