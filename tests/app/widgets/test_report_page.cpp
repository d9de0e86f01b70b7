// The report page of the main window: after the example project's run the
// report tab shows the current report of the active simulations, and the
// report page's export saves that report.

#include "MainWindowFixture.h"
#include "reports/ReportManager.h"
#include "reports/widgets/ExportManager.h"
#include "reports/widgets/ReportForm.h"
#include "templates/SimulationObject.h"

#include <QStandardPaths>
#include <QTabBar>
#include <QTextEdit>

namespace qy::test {
namespace {

TEST_F(MainWindowTest, TheReportTabShowsTheCurrentReportOfTheActiveSimulations)
{
    QStandardPaths::setTestModeEnabled(true); // the picture cache stays out of the user's documents
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));

    // The runs ended behind the chart page: the report waits for its page.
    auto* report = qobject_cast<T_ReportForm*>(window->GetOutputForm(0));
    ASSERT_NE(report, nullptr);
    auto* reports = dynamic_cast<TReportManager*>(Program().GetReportManager());
    ASSERT_NE(reports, nullptr);
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(report->Editor()->toPlainText().isEmpty());

    // The user clicks the report tab.
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetActiveForm() == report; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->Editor()->toPlainText().isEmpty(); }, 10000));
    EXPECT_EQ(report->Tabs()->count(), 3);
    EXPECT_EQ(report->Tabs()->tabText(0), "Current Report");
    const QString text = report->Editor()->toPlainText();
    int active = 0;
    for (TSimulationObject* sim : Project()->GetSimulationList())
        if (sim->IsActive()) {
            ++active;
            EXPECT_TRUE(text.contains(sim->GetName())) << sim->GetName().toStdString();
        }
    EXPECT_GT(active, 0);
    EXPECT_FALSE(reports->IsViewOutdated());
    // Pictured once the runs the page change started have ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle() && !Program().CurrentManagerHasStatus(); }, 300000));
    QCoreApplication::processEvents();
    // No row still says it is simulating.
    for (TSimulationObject* sim : Project()->GetSimulationList())
        EXPECT_TRUE(sim->GetProgress() <= 0 || sim->GetProgress() >= 100) << sim->GetProgress();
    SaveScreenshot(*window, QStringLiteral("report_page"));

    // A project renamed while another page shows has its new name in the
    // report when the user comes back to it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->isVisible(); }, 5000));
    Project()->GetNameNode()->SetText(QStringLiteral("Renamed paddock"));
    reports->UpdateOutput();
    EXPECT_TRUE(reports->IsViewOutdated());
    EXPECT_FALSE(report->Editor()->toPlainText().contains(QStringLiteral("Renamed paddock")));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return report->Editor()->toPlainText().contains(QStringLiteral("Renamed paddock")); }, 10000));
    EXPECT_FALSE(reports->IsViewOutdated());
    // The page is the export manager's source, as a report.
    auto* exporter = dynamic_cast<TExportManager*>(ExportManagerOf(Program().GetExportManager()));
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->GetExportSource(), static_cast<IExportSource*>(report));
    EXPECT_EQ(exporter->GetItemCaption(), "report");
    EXPECT_TRUE(exporter->GetAction(TExportAction::SaveReport)->isVisible());
}

} // namespace
} // namespace qy::test
