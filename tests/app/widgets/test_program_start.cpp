// The windowed program's start from folders other than its own: the
// installation-directory question is asked only where the start folder holds
// a program of its own, its answer is not kept, and the window opens every
// time.

#include "MainWindowFixture.h"
#include "app/widgets/ProgramStart.h"

#include <QFile>
#include <QMessageBox>
#include <QTimer>

using namespace qy;
using namespace qy::test;

namespace {

// A folder that holds a program: its file and its data.
bool MakeProgramFolder(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Help"));
    QFile program(folder + QStringLiteral("/quillaby-window"));
    return program.open(QIODevice::WriteOnly) &&
           CopyFolder(QStringLiteral(QY_EXAMPLE_DATA "/../../Reports"), folder + QStringLiteral("/Reports"));
}

TEST(ProgramStart, AnsweringNoToTheStartupQuestionAndStartingElsewhereOpenTheWindowBothTimes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString installed = dir.filePath(QStringLiteral("installed"));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(MakeProgramFolder(installed) && MakeProgramFolder(copy) && QDir().mkpath(elsewhere));
    QSettings user(dir.filePath(QStringLiteral("user.conf")), QSettings::IniFormat);
    // An answer an earlier version kept: no longer followed.
    user.setValue(QStringLiteral("Startup/StartFromInstallationDirectory"), false);

    TProgramStart start;
    start.installationDirectory = installed;
    start.programFileNames = ProgramFileNames(QStringLiteral("quillaby-window"));
    start.user = {dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("data")),
                  dir.filePath(QStringLiteral("temp"))};
    start.settings = &user;
    const TCommandLine line = ParseCommandLine(QStringLiteral("-m"));

    struct Case
    {
        const char* name;
        QString from;
        bool asked;
        QString root;
    } cases[] = {
        {"from a folder with a copy of the program, answered No", copy, true, copy},
        {"from a folder without one: nothing asked", elsewhere, false, installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start.startDirectory = c.from;
        QString question;
        // Answers the start-up question with No, if it is asked; it goes with the case.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                question = box->text();
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            }
        });
        answer.start();
        std::unique_ptr<T_MainForm> window = StartProgramWindow(line, start);
        answer.stop();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(!question.isEmpty(), c.asked) << question.toStdString();
        if (c.asked) {
            EXPECT_TRUE(question.contains(QStringLiteral("startup\" from the installation directory??")));
        }
        EXPECT_EQ(window->GetRootDirectory(), c.root);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetStartupStageRuns() == 1; }, 10000));
        window->close();
    }
}

} // namespace
