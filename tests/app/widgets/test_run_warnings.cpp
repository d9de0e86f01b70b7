// The run's warnings as the user meets them: one box that never holds the
// window, listing the latest run's warnings.

#include "MainWindowFixture.h"
#include "core/widgets/ErrorMsgDialog.h"
#include "templates/SimulationObject.h"

#include <QMessageBox>

namespace qy::test {
namespace {

const QString kRingTankWarning = QStringLiteral(
    "The climate record has no pan evaporation: the ring tank's evaporation was worked out from "
    "the day's potential evaporation that the run uses elsewhere");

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
        EXPECT_TRUE(QTest::qWaitFor([this] { return reporter->WarningBox() != nullptr; }, 5000));
        return reporter->WarningBox();
    }
    std::shared_ptr<TWidgetErrorReporter> reporter;
};

TEST_F(RunWarningsTest, OpeningTheExampleListsTheRingTankWarningWithoutHoldingTheWindow)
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

    // The user reads it and presses OK.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reporter->WarningBox() == nullptr, 5000);
}

} // namespace
} // namespace qy::test
