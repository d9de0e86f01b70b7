// Self-verification from the window: Tools > Verification runs the
// verification project (a copy of the example), the caption bar's verdict
// opens the verdict window, "Close" on the title panel goes back to the
// project, and the "Verify At Startup" tick is kept in the settings file and
// verifies at the next start.

#include "MainWindowFixture.h"
#include "app/widgets/CaptionBar.h"
#include "engine/VerificationStatus.h"
#include "project/widgets/ValidationReportDialog.h"
#include "templates/SimulationObject.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qy::test {
namespace {

// Chooses an item of a bar menu, through its submenu when it has one, with
// the mouse as a user does.
void ChooseFromMenu(QMainWindow& window, const QString& menuCaption, const QString& submenu, QAction* item)
{
    QMenuBar* bar = window.menuBar();
    QAction* entry = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == menuCaption)
            entry = a;
    ASSERT_NE(entry, nullptr) << menuCaption.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    QMenu* menu = entry->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    if (!submenu.isEmpty()) {
        QAction* sub = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == submenu)
                sub = a;
        ASSERT_NE(sub, nullptr) << submenu.toStdString();
        // The pointer onto the submenu's entry, a click, and the Right key if it has not opened yet.
        QTest::mouseMove(menu, menu->actionGeometry(sub).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub).center());
        QMenu* opened = sub->menu();
        if (!QTest::qWaitFor([opened] { return opened->isVisible(); }, 1000))
            QTest::keyClick(menu, Qt::Key_Right);
        menu = opened;
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    }
    ASSERT_TRUE(menu->actions().contains(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

class VerificationWindowTest : public WindowedPromptTest
{
protected:
    void SetUp() override
    {
        WindowedPromptTest::SetUp();
        // The verification project: the example again, run for two years to keep the runs short.
        const QString folder = dir.filePath(QStringLiteral("verification"));
        ASSERT_TRUE(CopyFolder(QStringLiteral(QY_EXAMPLE_DATA), folder));
        QFile file(VerificationFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("<EndYear Checked=\"true\">2014</EndYear>", "<EndYear Checked=\"true\">1986</EndYear>");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        WriteSettings("[Verification]\nProjectFileName=" + VerificationFile().toUtf8() + "\n");
    }
    QString VerificationFile() const { return dir.filePath(QStringLiteral("verification/Champion.qyk")); }
    QString SettingsFile() const { return dir.filePath(QStringLiteral("Quillaby.ini")); }
    void WriteSettings(const QByteArray& text) const
    {
        QFile ini(SettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
    QByteArray Settings() const
    {
        QFile ini(SettingsFile());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }
    void TearDown() override
    {
        // Closing asks about the verification project too: it is not saved.
        if (window && Program().GetVerificationProject())
            WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        WindowedPromptTest::TearDown();
    }
    // Waits until a pass after the first `passes` has ended and refilled the
    // verification report with every simulation of the verification project.
    bool WaitForVerification(std::uint64_t passes) const
    {
        return QTest::qWaitFor(
            [&] {
                TQuillabyProject* v = Program().GetVerificationProject();
                return v && Engine().CompletedPasses() > passes && Engine().IsIdle() &&
                       v->GetVerificationState() == 2 &&
                       Program().GetVerificationReport().GetSimulationCount() == v->GetSimulationCount();
            },
            300000);
    }
    // The verdict window a double-click on the caption bar's verdict opens.
    void OpenVerdict(QString& headline, QString& memo, bool screenshot)
    {
        TCaptionBar* bar = window->GetCaptionBar();
        const QPoint verdict(bar->width() - 4, bar->height() / 2);
        WhenModalShown<T_ValidationReportDialog>([&, screenshot](T_ValidationReportDialog& d) {
            headline = d.GetHeadline()->text();
            memo = d.GetMemo()->toPlainText();
            if (screenshot)
                SaveScreenshot(d, QStringLiteral("verification_from_menu"));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QTest::mouseMove(bar, verdict);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, verdict);
    }
};

TEST_F(VerificationWindowTest, ToolsMenuRunsTheExamplesVerificationAndCloseGoesBackToTheProject)
{
    Open(ProjectPath());
    TQuillabyProject* normal = Project();
    ASSERT_NE(normal, nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));
    EXPECT_FALSE(window->GetVerificationPanel()->isVisible());

    // Tools > Verification > Run Verification: the reference run.
    QAction* run = window->GetAction(QStringLiteral("aRunVerification"));
    ASSERT_NE(run, nullptr);
    std::uint64_t passes = Engine().CompletedPasses();
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*window, QStringLiteral("Tools"), QStringLiteral("Verification"), run));
    TQuillabyProject* verification = Program().GetVerificationProject();
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(Project(), verification);
    EXPECT_EQ(Program().GetNormalProject(), normal) << "the project stays open beside it";
    ASSERT_TRUE(WaitForVerification(passes));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->GetVerificationPanel()->isVisible());
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("VerificationProjectName"))
                    ->text()
                    .contains(QStringLiteral("Champion.qyk")));
    const int simulations = verification->GetSimulationCount();
    EXPECT_EQ(Program().GetVerificationReport().GetSimulationCount(), simulations);

    // Again: every series is compared with the reference and passes.
    passes = Engine().CompletedPasses();
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*window, QStringLiteral("Tools"), QStringLiteral("Verification"), run));
    ASSERT_TRUE(WaitForVerification(passes));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Program().GetVerificationReport().IsVerified());
    SaveScreenshot(*window, QStringLiteral("verification_mode"));
    QString headline, memo;
    OpenVerdict(headline, memo, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !headline.isEmpty(); }, 5000));
    EXPECT_EQ(headline, QStringLiteral("Verification Successful"));
    EXPECT_TRUE(memo.contains(QStringLiteral("Passed Verification"))) << memo.toStdString();
    for (TSimulationObject* s : verification->GetSimulationList())
        EXPECT_TRUE(memo.contains(s->GetName())) << s->GetName().toStdString();

    // "Close" on the title panel: the project is shown again, the verification project stays loaded.
    QTest::mouseClick(window->GetVerificationCloseButton(), Qt::LeftButton);
    EXPECT_EQ(Project(), normal);
    EXPECT_FALSE(window->GetVerificationPanel()->isVisible());
    EXPECT_EQ(Program().GetVerificationProject(), verification);
}

TEST_F(VerificationWindowTest, VerifyAtStartupIsATickKeptInTheSettingsThatVerifiesAtTheNextStart)
{
    Open(QString());
    QAction* tick = window->GetAction(QStringLiteral("aValidateAtStartup"));
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->isCheckable());
    EXPECT_FALSE(tick->isChecked());
    ASSERT_TRUE(ShowActive(*window));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*window, QStringLiteral("Tools"), QStringLiteral("Verification"), tick));
    EXPECT_TRUE(tick->isChecked());
    EXPECT_TRUE(Settings().contains("ValdateAtStartup=1")) << Settings().toStdString();
    // Off and on again: each click turns it once.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*window, QStringLiteral("Tools"), QStringLiteral("Verification"), tick));
    EXPECT_FALSE(tick->isChecked());
    EXPECT_TRUE(Settings().contains("ValdateAtStartup=0")) << Settings().toStdString();
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(*window, QStringLiteral("Tools"), QStringLiteral("Verification"), tick));
    EXPECT_TRUE(tick->isChecked());
    window->close();
    window.reset();

    // The next start shows the tick and verifies the verification project.
    Open(QString());
    tick = window->GetAction(QStringLiteral("aValidateAtStartup"));
    EXPECT_TRUE(tick->isChecked());
    ASSERT_NE(Program().GetVerificationProject(), nullptr);
    EXPECT_TRUE(Program().IsVerificationProjectCurrent());
    ASSERT_TRUE(WaitForVerification(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->GetVerificationPanel()->isVisible());
    EXPECT_EQ(Program().GetVerificationReport().GetSimulationCount(),
              Program().GetVerificationProject()->GetSimulationCount());
}

} // namespace
} // namespace qy::test
