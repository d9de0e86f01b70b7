// The output pages as the program manager switches them: which manager
// becomes current, which output form and input page the main window shows,
// and the status the caption bar reads.

#include "ProjectTestSupport.h"

#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Stores whatever the program manager sets, so a test can read it back. The index starts at -1,
// which no tab in the cases below sets, so an untouched manager can be told from one set to 0.
struct PageManager : IAnalysisManager
{
    explicit PageManager(int page) : page(page) {}
    int GetProjectPage() const override { return page; }
    QString GetCaption() const override { return caption; }
    void SetCaption(const QString& text) override { caption = text; }
    bool IsRunning() const override { return running; }
    void SetRunning(bool on) override { running = on; }
    void SetCurrentAnalysisIndex(int index) override { analysis = index; }
    int GetCurrentAnalysisIndex() const override { return analysis; }
    int page;
    int analysis = -1;
    QString caption;
    bool running = false;
};
// The managers return different page numbers (0, 1, 3 and 4), so a page recorded by the window
// tells which manager it came from.
struct ReportPages : IReportManager
{
    int GetProjectPage() const override { return 1; }
};
struct SensitivityPages : ISensitivityManager
{
    int GetProjectPage() const override { return 3; }
};
struct BatchPages : IBatchProcessManager
{
    int GetProjectPage() const override { return 4; }
};

// Appends each call instead of keeping the last value, so comparing with a one-element vector also
// fails when a switch notifies the window twice.
struct RecordingWindow : IMainWindow
{
    void SetActiveFormByIndex(int index) override { forms.push_back(index); }
    void UpdateInputTabPresentation(int page) override { pages.push_back(page); }
    void ConnectInputPage(int page) override { connected.push_back(page); }
    void RepaintCaptionBar() override { ++repaints; }
    std::vector<int> forms, pages, connected;
    int repaints = 0;
};

// The options carry a raw pointer to the window. It stays valid because the window belongs to the
// fixture, while each program is a local of the test body and is destroyed first.
class ActionPagesTest : public ProgramFolderTest
{
protected:
    TProgramManagerOptions Options()
    {
        TProgramManagerOptions o = Headless();
        o.mainWindow = &window;
        // The raw pointer is noted before ownership passes to the returned unique_ptr. It is null
        // until the factory has run, and must not be used once the owner has destroyed the
        // manager.
        o.analysisManager = [this] {
            auto* m = new PageManager(0);
            analysis = m;
            return std::unique_ptr<IAnalysisManager>(m);
        };
        o.reportManager = [] { return std::unique_ptr<IReportManager>(new ReportPages); };
        o.sensitivityManager = [] { return std::unique_ptr<ISensitivityManager>(new SensitivityPages); };
        o.batchProcessManager = [] { return std::unique_ptr<IBatchProcessManager>(new BatchPages); };
        return o;
    }
    RecordingWindow window;
    PageManager* analysis = nullptr;
};

TEST_F(ActionPagesTest, EachOutputTabMakesItsManagerCurrentAndShowsItsFormAndInputPage)
{
    TProgramManager program(Options());
    struct Case
    {
        int tab;
        IOutputManager* manager;
        int form;
        int page;
        // The index expected after the switch. Analysis tabs give tab - 1, so tab 3 gives 2; the
        // other tabs leave it as it was. Rows 6 and 7 therefore expect the 4 left by tab 5, and
        // the order of the rows matters.
        int analysisIndex;
    } cases[] = {
        {0, program.GetReportManager(), 0, 1, -1},
        {1, program.GetAnalysisManager(), 1, 0, 0},
        {3, program.GetAnalysisManager(), 1, 0, 2},
        {5, program.GetAnalysisManager(), 1, 0, 4},
        {6, program.GetSensitivityAnalysisManager(), 2, 3, 4},
        {7, program.GetBatchProcessManager(), 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Cleared for each row so that the vectors hold this switch's calls alone; the analysis
        // index is deliberately carried over.
        window.forms.clear();
        window.pages.clear();
        program.ChangeActionPage(c.tab);
        EXPECT_EQ(program.GetCurrentAnalysisManager(), c.manager);
        EXPECT_EQ(window.forms, std::vector<int>{c.form});
        EXPECT_EQ(window.pages, std::vector<int>{c.page});
        EXPECT_EQ(analysis->analysis, c.analysisIndex);
    }
    // No project is open: no page's tree objects were connected.
    EXPECT_TRUE(window.connected.empty());

    // A tab past the eight changes nothing.
    window.forms.clear();
    // Tries both sides of the range 0 to 7. The current manager must still be the one that tab 7,
    // the last row, selected.
    program.ChangeActionPage(8);
    program.ChangeActionPage(-1);
    EXPECT_TRUE(window.forms.empty());
    EXPECT_EQ(program.GetCurrentAnalysisManager(), program.GetBatchProcessManager());
}

TEST_F(ActionPagesTest, TheStatusIsTheCurrentManagersCaptionWhileItRuns)
{
    TProgramManager program(Options());
    EXPECT_FALSE(program.CurrentManagerHasStatus());
    EXPECT_TRUE(program.GetCurrentManagerStatusText().isEmpty());
    program.ChangeActionPage(2);
    analysis->SetCaption(QStringLiteral("Simulating Clay"));
    EXPECT_FALSE(program.CurrentManagerHasStatus());
    // Counted after the page switch, so the increase checked below can only come from starting the
    // calculation.
    const int repaints = window.repaints;
    program.SetCalculationRunning(true);
    EXPECT_TRUE(program.CurrentManagerHasStatus());
    EXPECT_EQ(program.GetCurrentManagerStatusText(), QStringLiteral("Simulating Clay"));
    EXPECT_GT(window.repaints, repaints);
    program.SetCalculationProgress(45);
    EXPECT_EQ(program.GetCalculationProgress(), 45);
    program.SetCalculationRunning(false);
    EXPECT_FALSE(program.CurrentManagerHasStatus());
}

TEST_F(ActionPagesTest, OpenProjectConnectsThePageOfTheCurrentManager)
{
    TProgramManager program(Options());
    program.InitialiseNormalProject();
    program.ChangeActionPage(6);
    EXPECT_EQ(window.connected, std::vector<int>{3});
    // Without a current manager the input views are left alone.
    program.SetCurrentAnalysisManager(nullptr);
    // Drops the page recorded by the switch to tab 6, which would otherwise hide whether the
    // update below added one.
    window.pages.clear();
    program.UpdateInputParameterForm();
    EXPECT_TRUE(window.pages.empty());
    program.RemoveNormalProject();
}

} // namespace
