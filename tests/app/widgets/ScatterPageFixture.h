#pragma once
// What the scatter-plot page's window tests share: the main window over the
// example project, its outputs tree and the page's analysis.

#include "MainWindowFixture.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/ScatterPlotAnalysis.h"
#include "outputs/widgets/OutputsTree.h"

namespace qy::test {

constexpr int kScatterTab = 5;

class ScatterPageFixture : public MainWindowTest
{
protected:
    TOutputsTree* Tree() const { return window->GetOutputsTree(); }
    TTreeModel& Model() const { return *Tree()->GetTreeModel(); }
    T_VelloraForm* Host() const { return qobject_cast<T_VelloraForm*>(window->GetOutputForm(1)); }
    T_QYScatterPlotAnalysis* Scatter() const
    {
        return Host() ? dynamic_cast<T_QYScatterPlotAnalysis*>(Host()->GetCurrentAnalysis()) : nullptr;
    }
    bool Rests() const
    {
        return QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000);
    }
};

} // namespace qy::test
