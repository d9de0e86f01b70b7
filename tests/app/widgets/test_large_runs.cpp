// A pass of more simulations than the window keeps outputs for is asked
// about first: opening a project with more ticked simulations than the
// limit asks, No runs none, a page switch does not ask again, and a tick
// that changes the count asks again, whose Yes runs them all. The limit is
// lowered to 5 so that the example's eight simulations stand for a large
// project.

#include "MainWindowFixture.h"
#include "TreeTestSupport.h"
#include "templates/SimulationObject.h"

#include <QMessageBox>
#include <QTimer>

namespace qy::test {
namespace {

class LargeRunTest : public WindowedPromptTest
{
protected:
    // Opens the example with the limit of the question at 5 simulations.
    void OpenWithLimit(int limit)
    {
        TMainFormOptions options;
        options.rootDirectory = dir.path();
        options.settings = settings.get();
        options.projectToOpen = ProjectPath();
        options.prompt = prompt;
        options.openUrl = [](const QUrl&) { return true; };
        options.configure = [limit](TProgramManagerOptions& o) { o.askBeforeRunningMoreThan = limit; };
        window = std::make_unique<T_MainForm>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetStartupStageRuns() == 1; }, 60000));
    }
    // Answers the next question box with `button`, keeping its text; an
    // answer never needed is dropped when the test ends.
    void AnswerNextQuestion(QMessageBox::StandardButton button)
    {
        answering = std::make_unique<QTimer>();
        answering->setInterval(10);
        QObject::connect(answering.get(), &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answering->stop();
            asked.push_back(box->text());
            box->button(button)->click();
        });
        answering->start();
    }
    void TearDown() override
    {
        answering.reset();
        WindowedPromptTest::TearDown();
    }
    int SimulationsWithOutputs() const
    {
        int n = 0;
        for (int i = 0; i < Project()->GetSimulationCount(); ++i)
            n += Project()->GetSimulation(i)->GetOutputObject() != nullptr ? 1 : 0;
        return n;
    }

    std::unique_ptr<QTimer> answering;
    std::vector<QString> asked;
};

TEST_F(LargeRunTest, MoreSimulationsThanTheLimitAreAskedAboutOnceForEachCount)
{
    // Opening asks before the eight ticked simulations run; No runs none.
    AnswerNextQuestion(QMessageBox::No);
    OpenWithLimit(5);
    ASSERT_NE(Project(), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("8 simulations are ticked to run."))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Do you wish to run all 8 simulations now?"))) << asked[0].toStdString();
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(Engine().WaitUntilIdle(60000));
    EXPECT_EQ(SimulationsWithOutputs(), 0);

    // Another page with the same ticks asks nothing and runs nothing.
    QTabBar* outputs = window->GetOutputTabs();
    ASSERT_NE(outputs, nullptr);
    const std::uint64_t passes = Engine().CompletedPasses();
    QTest::mouseClick(outputs, Qt::LeftButton, {}, outputs->tabRect(0).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(Engine().WaitUntilIdle(60000));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(SimulationsWithOutputs(), 0);

    // Unticking one leaves seven, still above the limit: asked again, and Yes runs the seven.
    ClickInputTab(0);
    TTreeView& tree = *window->GetInputTree(0);
    TSimulationObject* first = Project()->GetSimulation(0);
    ASSERT_TRUE(first->IsActive());
    const QPoint box = CheckBoxPoint(tree, ShownRow(tree, first));
    ASSERT_GE(box.x(), 0);
    AnswerNextQuestion(QMessageBox::Yes);
    const std::uint64_t before = Engine().CompletedPasses();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 10000));
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("7 simulations are ticked to run."))) << asked[1].toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SimulationsWithOutputs() == 7 && Engine().CompletedPasses() > before &&
                                             Engine().IsIdle(); },
                                300000));
    EXPECT_EQ(first->GetOutputObject(), nullptr);
}

TEST_F(LargeRunTest, AsManySimulationsAsTheLimitRunWithoutAQuestion)
{
    AnswerNextQuestion(QMessageBox::No);
    OpenWithLimit(8);
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SimulationsWithOutputs() == 8; }, 300000));
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace qy::test
