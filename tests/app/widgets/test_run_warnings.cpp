// The run's warnings as the user meets them: one box that never holds the
// window, listing the latest run's warnings, shown again by the next run.

#include "MainWindowFixture.h"
#include "core/widgets/ErrorMsgDialog.h"
#include "templates/SimulationObject.h"

#include <QMessageBox>

namespace qy::test {
namespace {

const QString kRingTankWarning = QStringLiteral(
    "The climate record has no pan evaporation: the ring tank's evaporation was worked out from "
    "the day's potential evaporation that the run uses elsewhere");

// The point of a row's check box.
QPoint OnCheckBox(const TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    return {cell.left() + margin + tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, cell.center().y()};
}

class RunWarningsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The program's own reporter, as the program installs it.
        reporter = std::make_shared<TWidgetErrorReporter>();
        SetErrorReporter(reporter);
    }
    void TearDown() override
    {
        if (QMessageBox* box = reporter->WarningBox())
            box->close();
        MainWindowTest::TearDown();
        SetErrorReporter(nullptr);
    }
    // The warnings box once the engine's pass after `passes` has ended and its notices arrived.
    QMessageBox* BoxAfterPass(std::uint64_t passes)
    {
        EXPECT_TRUE(WaitForPass(passes));
        QCoreApplication::processEvents();
        QTest::qWaitFor([this] { return reporter->WarningBox() != nullptr; }, 5000);
        return reporter->WarningBox();
    }
    // Clicks the simulation's check box in the simulations tree, as a user does.
    void ClickTick(TSimulationObject* simulation)
    {
        TTreeView& tree = *window->GetInputTree(0);
        const QModelIndex row = ShownRow(tree, simulation);
        const QPoint point = OnCheckBox(tree, row);
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<TWidgetErrorReporter> reporter;
};

TEST_F(RunWarningsTest, DISABLED_OpeningTheExampleListsTheRingTankWarningWithoutHoldingTheWindowAndARerunListsItAgain)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    window->resize(1366, 768);
    ASSERT_TRUE(ShowActive(*window));

    // The opening's run warns in a box that leaves the window free.
    QMessageBox* box = BoxAfterPass(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(kRingTankWarning)) << box->text().toStdString();
    const QString firstList = box->text();

    // The user reads it and presses OK.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reporter->WarningBox() == nullptr, 5000);

    // Ticking a ring-tank simulation off and on again runs it again: its warning is shown again.
    ClickInputTab(0);
    TSimulationObject* simulation = nullptr;
    for (int i = 0; i < Project()->GetSimulationCount() && !simulation; ++i)
        if (Project()->GetSimulation(i) && firstList.contains(QStringLiteral("WARNING!!! for ") +
                                                              Project()->GetSimulation(i)->GetDescriptiveName()))
            simulation = Project()->GetSimulation(i);
    ASSERT_NE(simulation, nullptr);
    std::uint64_t passes = Engine().CompletedPasses();
    ClickTick(simulation);
    ASSERT_EQ(simulation->GetCheckState(), kCheckStateUnchecked);
    ClickTick(simulation);
    ASSERT_EQ(simulation->GetCheckState(), kCheckStateChecked);
    box = BoxAfterPass(passes);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), firstList);

}

} // namespace
} // namespace qy::test
