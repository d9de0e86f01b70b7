#pragma once
// The main window after the example project's run with two outputs of its
// first simulation ticked (rainfall and the available soil water), with a
// phase table of the run's years in the program folder; the output tabs
// clicked as a user clicks them.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/SimulationObject.h"

#include <QTabBar>

namespace qy::test {

class ProductAnalysesTest : public MainWindowTest
{
protected:
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    // Clicks output tab `tab`; the page is drawn once the run the new page
    // asks for has ended.
    T_CustomAnalysis* ClickOutputTab(int tab)
    {
        const std::uint64_t passes = Engine().CompletedPasses();
        QTabBar* tabs = window->GetOutputTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        if (!WaitForPass(passes) ||
            !QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000))
            return nullptr;
        QCoreApplication::processEvents();
        return Host() ? Host()->GetCurrentAnalysis() : nullptr;
    }
    // Opens the example and waits for its first run to end; the window is
    // resized to `size` when one is given, then the outputs tab is clicked.
    void OpenExample(QSize size = {})
    {
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        ASSERT_TRUE(WaitForPass(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        if (size.isValid()) {
            window->resize(size);
            QCoreApplication::processEvents();
        }
        ClickInputTab(2);
    }
    // Opens the example, ticks two outputs of the first simulation and runs
    // it; with the phase table unless told otherwise.
    void OpenAndRun(bool withPhaseTable = true)
    {
        // The run's years, 1982 to 2018, all have a phase.
        const QString enso = dir.filePath(QStringLiteral("Data - Climate/ENSO"));
        if (withPhaseTable) {
            QDir().mkpath(enso);
            ASSERT_TRUE(QFile::copy(QStringLiteral(QY_TEST_DATA "/datafiles/enso/soi_1981_2018.txt"),
                                    enso + QStringLiteral("/SOIValues.txt")));
        }
        OpenExample();
        if (HasFatalFailure())
            return;
        auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetSimulation(0)->GetOutputObject());
        ASSERT_NE(first, nullptr);
        for (TTimeSeriesTreeObject* series : {static_cast<TTimeSeriesTreeObject*>(first->GetRainfall()),
                                              static_cast<TTimeSeriesTreeObject*>(first->GetTotalAvailableSoilWater())}) {
            ASSERT_TRUE(series->IsConnected());
            series->SetCheckState(kCheckStateChecked);
        }
        // As the outputs tree's click does: the simulation's results lack the series.
        Project()->GetSimulation(0)->SetModified(true);
        const std::uint64_t passes = Engine().CompletedPasses();
        Program().UpdateOutput();
        ASSERT_TRUE(WaitForPass(passes));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
        QCoreApplication::processEvents();
        // Room for the analyses' toolbars.
        window->resize(1600, 900);
        QCoreApplication::processEvents();
    }
    // The page as it is drawn now.
    void Screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        SaveScreenshot(*window, name);
    }
    int ActiveSimulations() const { return Project()->GetActiveSimulationCount(); }
};

} // namespace qy::test
