// Self-verification of the example project: the first run writes each
// simulation's reference and passes, an unchanged run passes again, a
// changed parameter fails with the comparison's text, and a stale reference
// fails cleanly.

#include "ProjectTestSupport.h"

#include "engine/SimulationEngine.h"
#include "engine/VerificationStatus.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/SimulationVerification.h"
#include "templates/SoilDataTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Runs a project manager with its engine on an example project and checks what verification leaves
// behind: project state, report, reference files and questions asked. The prompt stands in for the
// user: it declines whatever it is asked and records question and report texts, so the tests can
// count them. The fixture plugs that prompt into the program's prompt slot and supplies the
// manager options. A test names the verification file, loads it, then runs; each pass depends on
// the files and parameters left by the one before.
struct VerificationPrompt : IProjectPrompt
{
    TSaveAnswer AskSaveModifiedTemplate(const QString&) override { return TSaveAnswer::No; }
    bool ConfirmOverwritePartlyLoaded(const QString&) override { return false; }
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return false;
    }
    void ShowVerificationReport(const TVerificationReportObject& report, const QString&) override
    {
        shownReports << report.GetReportText(QStringLiteral("Champion")).join('\n');
    }
    QStringList questions, shownReports;
};

class VerificationTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        programPrompt->target = prompt;
        WriteAll(dir.filePath("quillaby"), "program");
    }
    // The program file name is the one SetUp writes into the temporary folder, so the two have to
    // change together.
    TProgramManagerOptions Options()
    {
        TProgramManagerOptions o = Headless();
        o.programFileName = QStringLiteral("quillaby");
        return o;
    }
    // Returns void because ASSERT_TRUE needs it. A timeout ends only this helper: the calling test
    // records the failure and carries on with its next line.
    static void RunAndWait(TProgramManager& pm)
    {
        pm.RunVerification();
        ASSERT_TRUE(pm.GetSimulationEngine()->WaitUntilIdle(120000));
    }

    const QString example = QDir::cleanPath(QStringLiteral(QY_TEST_DATA "/../../examples/champion/Champion.qyk"));
    // Shared with programPrompt, so the lists filled while the manager runs are the ones the tests
    // read.
    std::shared_ptr<VerificationPrompt> prompt = std::make_shared<VerificationPrompt>();
};

} // namespace

TEST_F(VerificationTest, ReferenceFirstThenPassThenFailOnAChangedParameterAndOnAStaleReference)
{
    TProgramManager pm(Options());
    // Named before loading: the same path is then loaded as the verification project, and the
    // normal project stays null.
    pm.SetVerificationProjectFile(example);
    ASSERT_TRUE(pm.LoadFromFile(example, false));
    TQuillabyProject* project = pm.GetVerificationProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(pm.GetNormalProject(), nullptr);
    const int n = project->GetSimulationCount();
    ASSERT_EQ(n, 8);
    for (TSimulationObject* s : project->GetSimulationList())
        s->GetEndYearNode()->SetText("1986"); // two years keep the runs short

    RunAndWait(pm);
    EXPECT_TRUE(prompt->questions.isEmpty());
    EXPECT_EQ(project->GetVerificationState(), 2);
    // Held by reference across all the runs below, so each check after RunAndWait reads the result
    // of the latest run.
    const TVerificationReportObject& report = pm.GetVerificationReport();
    ASSERT_EQ(report.GetSimulationCount(), n);
    EXPECT_TRUE(report.IsVerified());
    const QDir outputs(dir.filePath("Verification/outputs"));
    for (TSimulationObject* s : project->GetSimulationList()) {
        SCOPED_TRACE(s->GetDescriptiveName().toStdString());
        EXPECT_EQ(QFileInfo(TSimulationVerification(*s).GetReferenceFile()).absolutePath(), outputs.filePath("Champion"));
        EXPECT_TRUE(QFileInfo::exists(TSimulationVerification(*s).GetReferenceFile()));
    }
    EXPECT_TRUE(report.GetSimulationStatus(0)->GetTimeSeriesStatus().empty()) << "the first run is the reference";
    // The filter looks in the outputs folder itself, not below it, so the references in its
    // Champion subfolder are not counted. One versioned file per simulation gives 8.
    const QStringList versioned = outputs.entryList({"V5-49-03_(*)_*.usr"}, QDir::Files);
    EXPECT_EQ(versioned.size(), n);
    EXPECT_EQ(project->GetTemplateLibrary().GetImportedDataCount(), n);

    // The same inputs again: every series is compared and passes; the
    // versioned files are replaced, their data entries not added again.
    RunAndWait(pm);
    ASSERT_EQ(report.GetSimulationCount(), n);
    EXPECT_TRUE(report.IsVerified());
    // The first run also counted as verified, but with an empty series list; a filled list shows
    // that this pass really compared something.
    EXPECT_GT(report.GetSimulationStatus(0)->GetTimeSeriesStatus().size(), 10u);
    EXPECT_EQ(project->GetTemplateLibrary().GetImportedDataCount(), n);
    EXPECT_TRUE(prompt->shownReports.isEmpty()) << prompt->shownReports.join("\n---\n").toStdString();

    // A changed soil parameter changes the runoff of the clay simulations.
    auto* clay = dynamic_cast<TSoilDataTemplate*>(project->GetSoilTemplatesFolder()->GetChild(0));
    ASSERT_NE(clay, nullptr);
    clay->GetRunoffCurveNumberNode()->SetValue(clay->GetRunoffCurveNumberNode()->GetValue() + 10);
    RunAndWait(pm);
    EXPECT_FALSE(report.IsVerified());
    // One report is shown for the whole run, holding failed and passed simulations together.
    ASSERT_EQ(prompt->shownReports.size(), 1);
    EXPECT_TRUE(prompt->shownReports[0].contains("FAILED CHECKSUM: change = ")) << prompt->shownReports[0].toStdString();
    EXPECT_TRUE(prompt->shownReports[0].contains("Passed Verification")) << "the loam simulations are unchanged";

    // A reference written by an older program with fewer series fails with
    // a reason, not a crash.
    clay->GetRunoffCurveNumberNode()->SetValue(clay->GetRunoffCurveNumberNode()->GetValue() - 10);
    TSimulationObject* first = project->GetSimulation(0);
    const QString reference = TSimulationVerification(*first).GetReferenceFile();
    QStringList lines = QString::fromLatin1(ReadAll(reference)).split('\n');
    // The first two lines stay whole; each later line keeps fields 0 and 1, so "a,b,c,d" becomes
    // "a,b". A line without a comma is unchanged, which preserves an empty last line.
    for (int i = 2; i < lines.size(); ++i)
        lines[i] = lines[i].section(',', 0, 1);
    WriteAll(reference, lines.join('\n').toLatin1());
    RunAndWait(pm);
    EXPECT_FALSE(report.IsVerified());
    EXPECT_FALSE(report.GetSimulationStatus(0)->Passed());
    const TVerificationTimeSeriesStatus* stale = report.GetSimulationStatus(0)->GetTimeSeriesStatus(0);
    ASSERT_NE(stale, nullptr);
    // The label has 25 characters and is padded to 40. The 1 in the expected text matches the cut
    // reference, where two columns are left.
    EXPECT_EQ(stale->GetReportLine(), QStringLiteral("Series in the reference: ").leftJustified(40) +
                                          QStringLiteral("FAILED DATA COUNT: (%1,1)").arg(stale->Count));
    // With the curve number back at its old value only the cut reference can fail. Any clay
    // simulation among these passes only if the failed run before left its reference alone.
    for (int i = 1; i < n; ++i)
        EXPECT_TRUE(report.GetSimulationStatus(i)->Passed()) << i;

    // No normal project was loaded, so leaving the mode leaves no current project.
    pm.LeaveVerificationMode();
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
    EXPECT_EQ(pm.GetVerificationProject(), project) << "the verification project stays loaded";
}

// The end of an earlier pass that reaches the main thread once the
// verification project is current, before that project's own run, verifies
// nothing: no failed verdict, no report box over the window.
TEST_F(VerificationTest, AnEarlierPassEndingLateVerifiesNothingBeforeTheVerificationRun)
{
    TProgramManagerOptions options = Options();
    options.engineThreads = false; // the verification run is asked for and never starts
    TProgramManager pm(options);
    pm.SetVerificationProjectFile(example);
    ASSERT_TRUE(pm.LoadFromFile(example, false));
    TQuillabyProject* project = pm.GetVerificationProject();
    ASSERT_NE(project, nullptr);
    pm.RunVerification();
    ASSERT_TRUE(pm.IsVerificationProjectCurrent());
    const int state = project->GetVerificationState();
    // State 2 is what a finished run gives in the test above; starting from another state keeps
    // the comparison below meaningful.
    ASSERT_NE(state, 2);

    // Calls the completion by hand on the test's thread, in place of an earlier pass reporting its
    // end.
    pm.GetSimulationEngine()->Run().CompletionCallback();
    EXPECT_EQ(project->GetVerificationState(), state);
    EXPECT_EQ(pm.GetVerificationReport().GetSimulationCount(), 0);
    EXPECT_TRUE(prompt->shownReports.isEmpty()) << prompt->shownReports.join("\n---\n").toStdString();
}

TEST_F(VerificationTest, RunningWithoutAVerificationProjectAsksAndNoLeavesEverythingAsItWas)
{
    // No verification file is named or loaded here, so the run has to ask first. The prompt's
    // refusal means no project is created and there is no engine run to wait for.
    TProgramManager pm(Options());
    pm.RunVerification();
    ASSERT_EQ(prompt->questions.size(), 1);
    EXPECT_TRUE(prompt->questions[0].startsWith("Currently, no verification project exists"));
    EXPECT_EQ(pm.GetVerificationProject(), nullptr);
    EXPECT_EQ(pm.GetCurrentProject(), nullptr);
}
