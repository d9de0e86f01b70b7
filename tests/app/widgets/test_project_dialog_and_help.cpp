// Creating a project from the start panel through the project dialog,
// changing its settings, the help file the window opens, the experimental
// curve-number question, and the order in which the window makes its forms.

#include "MainWindowFixture.h"
#include "UrlRecorder.h"
#include "app/widgets/HelpWindow.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "app/MainWindowRules.h"
#include "app/widgets/CaptionBar.h"
#include "app/widgets/NewProjectDialog.h"
#include "app/widgets/ProjectPromptWidgets.h"
#include "core/CaptionTreeObjects.h"
#include "templates/SimulationObject.h"

#include <QAction>
#include <QFileDialog>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTextBrowser>

using namespace qy;
using namespace qy::test;

namespace {

const QString kExperimental = QStringLiteral("E X P E R I M E N T A L");

TEST_F(MainWindowTest, FormsAreMadeInTheirFixedOrderAndTheOutputTabsCarryPictures)
{
    Open(QString());
    // The window first; the curve editors and the package import dialog are
    // not windows of this program yet.
    EXPECT_EQ(window->GetFormCreationOrder(),
              QStringList({"T_MainForm", "T_ReportForm", "T_VelloraForm", "T_SensitivityAnalysisForm",
                           "T_InputFilterForm", "T_BatchProcessWizard", "T_ProgressDialog"}));
    ASSERT_EQ(window->GetOutputFormCount(), 4);
    EXPECT_NE(window->GetProgressDialog(), nullptr);
    EXPECT_NE(window->GetInputFilterForm(), nullptr);

    QTabBar* tabs = window->GetOutputTabs();
    ASSERT_EQ(tabs->count(), 8);
    ASSERT_TRUE(ShowActive(*window));
    QSet<QByteArray> pictures;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tab);
        const QImage picture = tabs->tabIcon(tab).pixmap(tabs->iconSize()).toImage();
        EXPECT_FALSE(picture.isNull());
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
        // Its tooltip, and its long hint on the caption bar while the mouse is over it.
        const QString hint = OutputTabHint(tab);
        EXPECT_EQ(tabs->tabToolTip(tab), hint.left(hint.indexOf(QLatin1Char('|'))));
        QTest::mouseMove(tabs, tabs->tabRect(tab).center());
        QTRY_COMPARE(window->GetCaptionBar()->GetHint(), hint.mid(hint.indexOf(QLatin1Char('|')) + 1));
        EXPECT_EQ(tabs->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(pictures.size(), 8) << "a picture of its own for each tab";
}

TEST_F(MainWindowTest, NewProjectFromTheStartPanelAndItsSettingsThroughTheDialog)
{
    ASSERT_TRUE(InstallHelpFile());
    Open(QString());
    ASSERT_EQ(Project(), nullptr);
    auto* create = window->GetStartPanel()->findChild<QPushButton*>(QStringLiteral("ToolbarButton971"));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->isEnabled());

    bool asked = false;
    WhenModalShown<T_NewProjectDialog>([&](T_NewProjectDialog& dialog) {
        asked = true;
        EXPECT_EQ(dialog.GetTitleLabel()->text(), QStringLiteral("Project Setup"));
        EXPECT_EQ(dialog.GetProjectNameEdit()->text(), QStringLiteral("My Island Home"));
        EXPECT_TRUE(dialog.GetCompanyNameEdit()->text().isEmpty());
        EXPECT_EQ(dialog.GetCreateButton()->text(), QStringLiteral("Create Project"));
        // The help button asks for the dialog's topic.
        dialog.GetHelpButton()->click();
        QTest::keyClicks(dialog.GetCompanyNameEdit(), QStringLiteral("Tarn Farming"));
        QTest::keyClicks(dialog.GetWebsiteEdit(), QStringLiteral("www.tarn.example"));
        SaveScreenshot(dialog, QStringLiteral("new_project_dialog"));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    create->click();
    ASSERT_TRUE(asked);
    // The help opens in the program's own window at the dialog's topic.
    ASSERT_NE(window->GetHelpWindow(), nullptr);
    EXPECT_EQ(window->GetHelpWindow()->Browser()->source().fragment(), QStringLiteral("topic-1135"));
    EXPECT_TRUE(openedUrls.empty());
    // The user closes the help window (Escape) and goes on in the main window.
    QTest::keyClick(window->GetHelpWindow(), Qt::Key_Escape);
    EXPECT_FALSE(window->GetHelpWindow()->isVisible());

    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->GetNameNode()->GetText(), QStringLiteral("My Island Home"));
    EXPECT_EQ(Project()->GetCompanyNameNode()->GetText(), QStringLiteral("Tarn Farming"));
    EXPECT_EQ(Project()->GetContactDetailsNode()->GetText(), QStringLiteral("www.tarn.example"));
    EXPECT_TRUE(window->GetWorkArea()->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" : < My Island Home - File has not been saved.>")));

    // Ctrl+E: the settings start from the project's texts; a blank name
    // cannot be confirmed and Escape keeps the project as it was.
    ShowActive(*window);
    asked = false;
    WhenModalShown<T_NewProjectDialog>([&](T_NewProjectDialog& dialog) {
        asked = true;
        EXPECT_EQ(dialog.GetCreateButton()->text(), QStringLiteral("Update Settings"));
        EXPECT_EQ(dialog.GetCompanyNameEdit()->text(), QStringLiteral("Tarn Farming"));
        dialog.GetProjectNameEdit()->clear();
        EXPECT_FALSE(dialog.GetCreateButton()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Project()->GetNameNode()->GetText(), QStringLiteral("My Island Home"));

    // A confirmed change is written back.
    WhenModalShown<T_NewProjectDialog>([](T_NewProjectDialog& dialog) {
        dialog.GetProjectNameEdit()->setText(QStringLiteral("Kerrow Downs"));
        dialog.GetCreateButton()->click();
    });
    window->GetAction(QStringLiteral("aEditProjectSettings"))->trigger();
    EXPECT_EQ(Project()->GetNameNode()->GetText(), QStringLiteral("Kerrow Downs"));
}

TEST_F(MainWindowTest, ANewProjectIsSavedUnderTheNameTheUserChooses)
{
    TWindowedPrompt windowedPrompt{*prompt};
    Open(QString());
    WhenModalShown<T_NewProjectDialog>([](T_NewProjectDialog& dialog) { dialog.GetCreateButton()->click(); });
    window->GetAction(QStringLiteral("aNewProject"))->trigger();
    ASSERT_NE(Project(), nullptr);

    // The project has no file yet: saving asks for one (".qyk" is added).
    const QString chosen = dir.filePath(QStringLiteral("Island"));
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Quillaby project as..."));
        TypeFileName(dialog, chosen);
        static_cast<QDialog&>(dialog).accept();
    });
    Program().SaveProject();
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".qyk")));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Island.qyk")));

    // Reading it back gives the dialog's name.
    ASSERT_TRUE(Program().LoadFromFile(chosen + QStringLiteral(".qyk"), false));
    EXPECT_EQ(Project()->GetNameNode()->GetText(), QStringLiteral("My Island Home"));
}

TEST(ProjectDialog, VerificationLookAndCancel)
{
    T_NewProjectDialog dialog(QDir::currentPath());
    dialog.Load(NewProjectRequest(true));
    EXPECT_EQ(dialog.GetTitleLabel()->text(), QStringLiteral("Setup Validation Project"));
    EXPECT_TRUE(dialog.GetValidationMode());
    EXPECT_TRUE(dialog.GetAccepted());
    SaveScreenshot(dialog, QStringLiteral("new_project_dialog_verification"));
    dialog.show();
    dialog.GetCancelButton()->click();
    EXPECT_FALSE(dialog.GetAccepted());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The first line of text shown at the top of a text browser.
QString TopLineShown(QTextBrowser& browser)
{
    QTextCursor top = browser.cursorForPosition(QPoint(4, 4));
    top.select(QTextCursor::BlockUnderCursor);
    return top.selectedText().trimmed();
}

TEST_F(MainWindowTest, HelpOpensInTheProgramsOwnWindowAtItsTopicWithNoBrowser)
{
    // A desktop with no browser: whatever the program hands the desktop is
    // only recorded here.
    TUrlRecorder desktop;
    Open(QString());
    // No help file in the program folder: the user is told, nothing is opened.
    QString warning;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        warning = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(warning.contains(QStringLiteral("was not found")));
    EXPECT_EQ(window->GetHelpWindow(), nullptr);

    ASSERT_TRUE(InstallHelpFile());
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(window.get(), Qt::Key_F1);
    T_HelpWindow* help = window->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    QTRY_VERIFY(help->isVisible());
    QTextBrowser& browser = *help->Browser();
    EXPECT_EQ(browser.source().toLocalFile(), QDir(dir.path()).absoluteFilePath(QStringLiteral("Help/Quillaby.html")));
    EXPECT_TRUE(browser.source().fragment().isEmpty());
    EXPECT_EQ(TopLineShown(browser), QStringLiteral("Quillaby help"));
    SaveScreenshot(*help, QStringLiteral("help_window"));

    // The report page's "?" asks for its topic: the window scrolls to it.
    window->ShowHelpContext(5493);
    QTRY_COMPARE(TopLineShown(browser), QStringLiteral("Batch processes"));
    EXPECT_TRUE(desktop.urls.empty()) << desktop.urls.front().toString().toStdString();
}

TEST_F(MainWindowTest, TheExperimentalCurveNumberFunctionStaysOnlyWhenConfirmed)
{
    struct Case
    {
        const char* name;
        bool stored;
        QMessageBox::StandardButton answer;
        bool on;
    } cases[] = {
        {"stored on, kept", true, QMessageBox::Yes, true},
        {"stored on, declined", true, QMessageBox::No, false},
        {"stored off, nothing asked", false, QMessageBox::No, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setValue(QStringLiteral("Simulation/Force2011CurveNoFn"), c.stored);
        int questions = 0;
        if (c.stored)
            WhenModalShown<QMessageBox>([&](QMessageBox& box) {
                ++questions;
                EXPECT_EQ(box.text(), ExperimentalCurveNumberWarning());
                box.button(c.answer)->click();
            });
        Open(QString());
        EXPECT_EQ(questions, c.stored ? 1 : 0);
        EXPECT_EQ(Program().GetForce2011CurveNoFn(), c.on);
        EXPECT_EQ(window->windowTitle().contains(kExperimental), c.on);
        EXPECT_EQ(window->GetAction(QStringLiteral("aChangeForce2011CN"))->isChecked(), c.on);
        window->close();
        window.reset();
        settings->sync();
        EXPECT_EQ(settings->value(QStringLiteral("Simulation/Force2011CurveNoFn")).toBool(), c.on);
    }
}

TEST_F(MainWindowTest, TurningTheExperimentalFunctionOnAsksAndMarksTheSimulationsModified)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    TSimulationObject* simulation = Project()->GetSimulation(0);
    ASSERT_NE(simulation, nullptr);
    simulation->SetModified(false);
    QAction* action = window->GetAction(QStringLiteral("aChangeForce2011CN"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));

    // Declined: the function stays off, yet the simulations were marked.
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    action->trigger();
    EXPECT_FALSE(Program().GetForce2011CurveNoFn());
    EXPECT_TRUE(simulation->GetModified());
    EXPECT_FALSE(window->windowTitle().contains(kExperimental));

    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    action->trigger();
    EXPECT_TRUE(Program().GetForce2011CurveNoFn());
    EXPECT_TRUE(window->windowTitle().contains(kExperimental));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Champion.qyk")));

    // Turning it off asks nothing.
    action->trigger();
    EXPECT_FALSE(Program().GetForce2011CurveNoFn());
    EXPECT_FALSE(window->windowTitle().contains(kExperimental));
}

TEST_F(MainWindowTest, TheSimulationColumnsFitThePanelWhichKeepsItsSavedOrDesignWidth)
{
    struct Case
    {
        const char* name;
        int saved; // 0: none in the settings
    } cases[] = {{"no saved width", 0}, {"saved width", 300}};
    // The columns stay in sight: the first column takes at least the width
    // less 280 (at least 150), and the simulations' rows wrap over the tree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->remove(QStringLiteral("Main/InputPanelWidth"));
        if (c.saved)
            settings->setValue(QStringLiteral("Main/InputPanelWidth"), c.saved);
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        // The time-series analysis opens on the outputs page.
        ClickInputTab(0);
        TTreeView* tree = window->GetInputTree(0);
        const TTreeModel& model = *tree->GetTreeModel();
        ASSERT_GT(model.rowCount(), 0);
        QCoreApplication::processEvents();
        const std::vector<int> widths = SimulationTreeColumnWidths(tree->viewport()->width());
        EXPECT_GE(tree->columnWidth(0), widths[0]);
        int total = 0;
        for (int column = 0; column < model.columnCount(); ++column)
            total += tree->columnWidth(column);
        EXPECT_LE(total, std::max(tree->viewport()->width(), 150 + 20 + 2 * widths[1]));
        const int panel = window->GetInputPagePanel(0)->width();
        EXPECT_EQ(panel, c.saved ? c.saved : 380 * window->logicalDpiX() / 96)
            << "the simulations' names do not widen the panel";
        WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        window->close();
        window.reset();
    }
}

} // namespace
