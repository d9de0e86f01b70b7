// The analysis object: axes, positioning, titles, the order of the runs,
// its project-file element, its analysis file and the last set-up record.

#include "SensitivityTestSupport.h"

#include "sensitivity/SensitivitySetupConfig.h"

#include <QFile>
#include <QFileInfo>

using namespace qy;
using namespace qy::test;

// Builds analysis objects from range texts such as "1 to 2 [1]", moves them step by step, and
// checks what they show and what they write. The later tests go from the object to storage: cell
// values are recorded into output arrays, saved to an analysis file that the project file names by
// "href", and read back by a second project object. Messages end up in the fixture's prompt or in
// a MessageCapture, where the tests count them. The set-up record at the end needs no project and
// is tested on bare XML documents.
TEST_F(SensitivityProjectTest, AxisArrangementsPlaceTheParameters)
{
    TSensitivityAnalysisObject* a = NewAnalysis(*project);
    for (const char* name : {"A", "B", "C"})
        AddFreeParameter(a, QString::fromUtf8(name), 1, QStringLiteral("1 to 2 [1]"));
    // Each entry names the parameters on X, Y and Z for the arrangement with that index.
    // Arrangement 4 is "CAB", for example: the third parameter on X, the first on Y and the second
    // on Z.
    const char* expected[6] = {"ABC", "ACB", "BAC", "BCA", "CAB", "CBA"};
    for (int arrangement = 0; arrangement < 6; ++arrangement) {
        a->SetAxisArrangement(arrangement);
        const QString axes = a->GetXParameter()->GetName() + a->GetYParameter()->GetName() +
                             a->GetZParameter()->GetName();
        EXPECT_EQ(axes, QString::fromUtf8(expected[arrangement])) << arrangement;
    }
    a->SetAxisArrangement(9); // stored, the axes stay
    EXPECT_EQ(a->GetAxisArrangement(), 9);
    // The loop ended with arrangement 5, "CBA", so C is still on X after the unknown number 9.
    EXPECT_EQ(a->GetXParameter()->GetName(), QStringLiteral("C"));

    TSensitivityAnalysisObject* two = NewAnalysis(*project);
    AddFreeParameter(two, QStringLiteral("A"), 1, QStringLiteral("1 to 2 [1]"));
    AddFreeParameter(two, QStringLiteral("B"), 1, QStringLiteral("1 to 3 [2]"));
    // With two parameters the place of the third stays empty. "CAB" therefore leaves X null while
    // A goes to Y and B to Z, so a caller has to expect a null axis even when parameters exist.
    two->SetAxisArrangement(4);
    EXPECT_EQ(two->GetXParameter(), nullptr);
    EXPECT_EQ(two->GetYParameter()->GetName(), QStringLiteral("A"));
    EXPECT_EQ(two->GetZParameter()->GetName(), QStringLiteral("B"));
    // Arrangement 0 puts B on Y. Its range "1 to 3 [2]" has the values 1, 2 and 3 at steps 0 to 2,
    // so the step text "2" reads as "3".
    two->SetAxisArrangement(0);
    EXPECT_EQ(two->GetYValueText(QStringLiteral("2")), QStringLiteral("3"));
    // A step text that is no number gives an empty text and no error.
    EXPECT_EQ(two->GetYValueText(QStringLiteral("x")), QString());
}

TEST_F(SensitivityProjectTest, UniParameterPositioningSelectsThenMoves)
{
    TSensitivityAnalysisObject* a = NewAnalysis(*project);
    a->SetAnalysisType(kUniParameterAnalysis);
    // The range gives 0, 10 and 20, so the model value 10 sits at step 1, and a move to step 2 can
    // be told from no move at all.
    for (const char* name : {"A", "B", "C"})
        AddFreeParameter(a, QString::fromUtf8(name), 10, QStringLiteral("0 to 20 [2]"));
    // In a uni-parameter analysis the first step is the index of the parameter to vary and the
    // second step is the position within its values. The first must therefore be set before the
    // second, which acts on the selected parameter.
    a->SetFirstParameterStep(2);
    EXPECT_EQ(a->GetSelectedParameter(), a->GetParameter(2));
    EXPECT_EQ(a->GetParameter(2)->GetCurrentValue(), 10); // selecting changes no value
    a->SetSecondParameterStep(2);
    // Step 2 of "0 to 20 [2]" is 0 + 2 x 10 = 20. The next check makes sure that an unselected
    // parameter keeps its model value.
    EXPECT_EQ(a->GetParameter(2)->GetCurrentValue(), 20);
    EXPECT_EQ(a->GetParameter(0)->GetCurrentValue(), 10);
    a->ResetParameters();
    EXPECT_EQ(a->GetParameter(2)->GetCurrentValue(), 10);
    // Index 7 is past the three parameters. The selection becomes null instead of staying on the
    // parameter chosen before.
    a->SetFirstParameterStep(7);
    EXPECT_EQ(a->GetSelectedParameter(), nullptr);
}

TEST_F(SensitivityProjectTest, TitlesAndFileTitles)
{
    TSensitivityAnalysisObject* first = NewAnalysis(*project);
    // This analysis only fills the second place, so that the next one is numbered 3 in its titles.
    NewAnalysis(*project);
    TSensitivityAnalysisObject* third = NewAnalysis(*project);
    third->SetAnalysisType(kUniParameterAnalysis);
    third->SetAnalysisName(QStringLiteral("Site A"));
    AddFreeParameter(third, QStringLiteral("P"), 1, QStringLiteral("1,2"));
    AddFreeParameter(third, QStringLiteral("Q"), 1, QStringLiteral("1,2"));
    // A uni-parameter title counts its parameters, whereas the combined title further down names
    // the objective function and joins the parameter names with "vs".
    EXPECT_EQ(third->GetTitle(), QStringLiteral("3. Uni-parameter analysis [2 parameters] for Site A"));
    EXPECT_EQ(third->GetColumnText(0), third->GetTitle());
    EXPECT_EQ(third->GetColumnText(1), QString());

    first->SetAnalysisName(QStringLiteral("Wheat"));
    first->SetObjectiveFunctionName(QStringLiteral("Simulation"));
    AddFreeParameter(first, QStringLiteral("Curve number"), 1, QStringLiteral("1,2"));
    // The percent sign in the name has to reach the title unchanged.
    AddFreeParameter(first, QStringLiteral("Cover 5%"), 1, QStringLiteral("1,2"));
    EXPECT_EQ(first->GetTitle(), QStringLiteral("1. [Simulation: Curve number vs Cover 5%] for Wheat"));
    // A fixed moment keeps the expected titles constant. Its one-digit month, day, minute and
    // second show that each is padded to two digits, and the time is written with dots because a
    // colon is not allowed in Windows file names.
    const QDateTime moment(QDate(2014, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(first->GetFileTitle(moment), QStringLiteral("1 complex analysis (2 combinations) 2014-03-05_14.07.09"));
    EXPECT_EQ(third->GetFileTitle(moment),
              QStringLiteral("3 uni-parameter analysis (2 parameters) 2014-03-05_14.07.09"));
}

TEST_F(SensitivityProjectTest, RunsComeInTheOrderOfThePass)
{
    struct Case
    {
        const char* name;
        int type;
        std::vector<const char*> values;
        // The number of combinations, without the base run.
        std::size_t runs;
        std::array<int, 3> first, second, last;
    };
    // A parameter with n intervals has n + 1 steps, so 4 and 2 intervals give 5 x 3 = 15 runs,
    // with the first parameter moving first. One at a time, three parameters of 4 intervals also
    // give 3 x 5 = 15, but there the first number is the parameter and the second its step: {2, 4,
    // 0} is the third parameter at its last step. Without intervals a single run remains.
    const Case cases[] = {
        {"two parameters, 4 and 2 intervals", kCombinedAnalysis, {"0 to 4 [4]", "0 to 2 [2]"}, 15, {0, 0, 0},
         {1, 0, 0}, {4, 2, 0}},
        {"one parameter of 5 intervals", kCombinedAnalysis, {"0 to 5 [5]"}, 6, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}},
        {"no intervals anywhere", kCombinedAnalysis, {"1 to 1 [0]", "2 to 2 [0]"}, 1, {0, 0, 0}, {0, 0, 0},
         {0, 0, 0}},
        {"three parameters of 4 intervals, one at a time", kUniParameterAnalysis,
         {"1 to 5 [4]", "1 to 5 [4]", "1 to 5 [4]"}, 15, {0, 0, 0}, {0, 1, 0}, {2, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new analysis for each case keeps the parameters of the earlier cases out of the count.
        TSensitivityAnalysisObject* a = NewAnalysis(*project);
        a->SetAnalysisType(c.type);
        for (const char* v : c.values)
            AddFreeParameter(a, QStringLiteral("P"), 1, QString::fromUtf8(v));
        const std::vector<std::array<int, 3>> steps = a->RunSteps();
        // This has to stop the test on a wrong size: front() and back() are undefined on an empty
        // vector, and size() - 1 would wrap around.
        ASSERT_EQ(steps.size(), c.runs);
        EXPECT_EQ(steps.front(), c.first);
        // A pass of one run has no second entry. The index then falls back to 0, which is why that
        // case lists the same steps as first and second.
        EXPECT_EQ(steps[std::min<std::size_t>(1, steps.size() - 1)], c.second);
        EXPECT_EQ(steps.back(), c.last);
    }
}

TEST_F(SensitivityProjectTest, MissingCallbacksAreShownAndFailTheRunSteps)
{
    // Constructed directly, not through NewAnalysis, so none of the callbacks is set.
    TSensitivityAnalysisObject bare(project->GetSensitivityAnalysesFolder(), project.get());
    EXPECT_FALSE(bare.CheckConnected());
    ASSERT_EQ(prompt->errors.size(), 1);
    EXPECT_EQ(prompt->errors[0], QStringLiteral("The sensitivity analysis object is not properly connected to the "
                                                "project.\nThe \"__closure\" pointers need updating."));
    // Without callbacks each step of a run returns false. The error count checked below stays at
    // 1, so these refusals add no message of their own to the one from CheckConnected.
    EXPECT_FALSE(bare.PrepareRun());
    EXPECT_FALSE(bare.FinishRun());
    EXPECT_FALSE(bare.RecordTrial(TSensitivityTrial{}, {}));
    TSensitivityAnalysisObject* connected = NewAnalysis(*project);
    EXPECT_TRUE(connected->CheckConnected());
    EXPECT_EQ(prompt->errors.size(), 1);

    // The delete question only sets the flag.
    TPopupMenuModel menu;
    TPoint point;
    // An assertion, because the menu items are used by index below: the first has no click handler
    // and the fourth asks the delete question.
    ASSERT_TRUE(connected->CreateMenu(menu, point, THitInfo{}));
    ASSERT_EQ(menu.items.size(), 4u);
    EXPECT_FALSE(menu.items[0].onClick);
    // The answer must be in place before the click, which asks the question and evaluates the
    // reply at once.
    prompt->answerYes = true;
    menu.items[3].Click();
    EXPECT_TRUE(connected->IsDeletionConfirmed());
    EXPECT_EQ(prompt->questions.value(0),
              QStringLiteral("Are you sure that you want to delete the analysis \"") + connected->GetTitle() + "\"");
    // Confirming does not remove the analysis. It is still in the folder, at index 1 because the
    // unconnected object above holds index 0.
    EXPECT_EQ(project->GetSensitivityAnalysesFolder()->IndexOfChild(connected), 1);
}

TEST_F(SensitivityProjectTest, AnalysisFilesRoundTripThroughTheProject)
{
    // Gets no outputs and is not saved, so that the project file can be checked for leaving it
    // out.
    TSensitivityAnalysisObject* never = NewAnalysis(*project);
    TSensitivityAnalysisObject* a = NewAnalysis(*project);
    a->SetAnalysisName(QStringLiteral("Wheat on clay"));
    a->SetObjectiveFunctionName(QStringLiteral("Simulation"));
    a->SetSimulationID(7);
    // Percentages are taken from the model value: 50 with "-10% to 10% [2]" gives 45, 50 and 55.
    // The second parameter lists three uneven values, which also makes two intervals, so both run
    // over steps 0 to 2.
    AddFreeParameter(a, QStringLiteral("P1"), 50, QStringLiteral("-10% to 10% [2]"));
    AddFreeParameter(a, QStringLiteral("P2"), 0.3, QStringLiteral("0.12, 0.3, 0.66"));
    // The counts are the highest step of each axis, not the number of cells: 2 and 2 with a depth
    // of 0 give 3 x 3 x 1 cells.
    TSensitivityAnalysisDataArray* runoff = a->AddOutputArray(2, 2, QStringLiteral("Runoff"), 0);
    TSensitivityAnalysisDataArray* drainage = a->AddOutputArray(2, 2, QStringLiteral("Drainage"), 0);
    // Steps of -1 record the base response instead of a cell. 100 / 7 has no finite decimal form
    // and 2.5e-9 is very small, so digits lost in the file would show in the exact comparisons
    // below.
    runoff->RecordValue(-1, -1, 100.0 / 7.0, -1);
    drainage->RecordValue(-1, -1, 2.5e-9, -1);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) {
            // The parameters are positioned before the values are recorded, because the bookmarks
            // of the extremes take over the parameter values of that moment.
            a->PositionForTrial(x, y, 0);
            runoff->RecordValue(x, y, 100.0 / 7.0 + x * 0.1 - y / 3.0, 0);
            drainage->RecordValue(x, y, 1e-9 * (x + 1) * (y + 2), 0);
            a->ResetParameters();
        }
    ASSERT_TRUE(a->SaveToFile());
    // Kept now, since the next save changes what GetFileName returns.
    const QString firstFile = a->GetFileName();
    ASSERT_TRUE(a->SaveToFile()); // within the same second: a new file with "1"
    EXPECT_TRUE(QFileInfo::exists(firstFile));
    EXPECT_NE(a->GetFileName(), firstFile);
    // Within the same second the time stamp is kept and "1" added; a second
    // later the stamp itself differs (it holds dots, so whole titles compare).
    const QString firstTitle = QFileInfo(firstFile).completeBaseName();
    const QString secondTitle = QFileInfo(a->GetFileName()).completeBaseName();
    EXPECT_TRUE(secondTitle == firstTitle + QStringLiteral("1") || !secondTitle.startsWith(firstTitle))
        << secondTitle.toStdString();
    EXPECT_TRUE(a->GetFileName().startsWith(dir.path() + QStringLiteral("/Sensitivity Analyses/")));

    project->SetFileName(dir.filePath(QStringLiteral("p.qyk")));
    // The analysis was saved first, so the project element can point to an analysis file that
    // exists.
    ASSERT_TRUE(project->SaveToFile());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.filePath(QStringLiteral("p.qyk")).toStdString().c_str()));
    const pugi::xml_node folder = doc.document_element().child("SensitivityAnalyses");
    int entries = 0;
    for (pugi::xml_node e : folder.children("SensitivityAnalysisObject")) {
        ++entries;
        // The entry names the file of the latest save. The earlier file stays on disk but is no
        // longer referred to.
        EXPECT_EQ(QString::fromUtf8(e.attribute("href").value()), a->GetFileName());
        EXPECT_STREQ(e.attribute("Name").value(), "Wheat on clay");
    }
    EXPECT_EQ(entries, 1); // the analysis that never ran writes nothing
    (void)never;
    // The record is written although nothing in this test filled it.
    EXPECT_TRUE(doc.document_element().child("LastSensitivityAnalysisSetupConfig"));

    // A separate project object, so that everything checked from here on must have come from the
    // files.
    TQuillabyProject reloaded(services.get());
    ASSERT_TRUE(reloaded.LoadFromFile(dir.filePath(QStringLiteral("p.qyk"))));
    ASSERT_EQ(reloaded.GetSensitivityAnalysesFolder()->GetChildCount(), 1);
    auto* b = dynamic_cast<TSensitivityAnalysisObject*>(reloaded.GetSensitivityAnalysesFolder()->GetChild(0));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsLoaded());
    EXPECT_EQ(b->GetAnalysisName(), QStringLiteral("Wheat on clay"));
    EXPECT_EQ(b->GetObjectiveFunctionName(), QStringLiteral("Simulation"));
    EXPECT_EQ(b->GetSimulationID(), 7);
    ASSERT_EQ(b->GetParameterCount(), 2);
    // Exact equality on purpose: the list has to come back as the same doubles.
    EXPECT_EQ(b->GetParameter(1)->GetValues(), (std::vector<double>{0.12, 0.3, 0.66}));
    ASSERT_EQ(b->GetOutputCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TSensitivityAnalysisDataArray* before = a->GetOutputArray(i);
        const TSensitivityAnalysisDataArray* after = b->GetOutputArray(i);
        EXPECT_EQ(after->GetOutputName(), before->GetOutputName());
        EXPECT_EQ(after->GetBaseResponse(), before->GetBaseResponse());
        for (int x = 0; x <= 2; ++x)
            for (int y = 0; y <= 2; ++y)
                EXPECT_EQ(after->GetValue(x, y, 0), before->GetValue(x, y, 0)) << i << " " << x << "," << y;
        // The extremes must match after loading too. For runoff the highest cell is x = 2, y = 0
        // with 100 / 7 + 0.2, and the lowest is x = 0, y = 2 with 100 / 7 - 2 / 3, where the
        // second parameter stands at 0.66.
        EXPECT_EQ(after->GetHighestBookmark(0)->GetResponse(), before->GetHighestBookmark(0)->GetResponse());
        EXPECT_EQ(after->GetLowestBookmark(0)->GetEntry(1)->GetValue(),
                  before->GetLowestBookmark(0)->GetEntry(1)->GetValue());
    }
}

TEST_F(SensitivityProjectTest, BrokenAnalysisFilesAreReportedAndTheProjectLoads)
{
    // Created before the load, so that it catches the message sent while the project is read.
    MessageCapture capture;
    QDir().mkpath(dir.filePath(QStringLiteral("Sensitivity Analyses")));
    const QString good = dir.filePath(QStringLiteral("Sensitivity Analyses/1 complex analysis.sen"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "xcount" is the highest index, so x = 0 and x = 1 are valid cells and x = 9 is outside. The
    // second array would need 100000 x 100000 x 100000 cells. Good data follows each broken part,
    // to show that reading goes on after it.
    file.write("<Analysis Name=\"A\" ID=\"0\" SimulationID=\"3\" AnalysisType=\"0\" ObjectiveFnID=\"0\">"
               "<Parameters><Parameter Name=\"P\" ID=\"1\" ModelValue=\"1\" LowerLimitText=\"0\" "
               "UpperLimitText=\"2\" Intervals=\"1\"/></Parameters>"
               "<Outputs><Array Name=\"Runoff\" xcount=\"1\" ycount=\"0\" zcount=\"0\" measured=\"5\">"
               "<Data x=\"0\" y=\"0\">4</Data><Data x=\"9\" y=\"0\">1</Data><Data x=\"1\" y=\"0\">6</Data></Array>"
               "<Array Name=\"Huge\" xcount=\"99999\" ycount=\"99999\" zcount=\"99999\"/>"
               "<Array Name=\"Drainage\" xcount=\"1\" ycount=\"0\" zcount=\"0\" measured=\"2\"/></Outputs>"
               "</Analysis>");
    // Closing flushes the text to disk before the project is loaded; the same holds for the
    // project file below.
    file.close();
    // This local file hides the fixture's project of the same name for the rest of the test.
    QFile project(dir.filePath(QStringLiteral("p.qyk")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    // The stored name has "%20" for blanks; a second entry names a file that is not there.
    project.write(("<Project><SensitivityAnalyses>"
                   "<SensitivityAnalysisObject href=\"" +
                   QString(good).replace(QLatin1Char(' '), QStringLiteral("%20")).toUtf8() +
                   "\" Name=\"A\" ID=\"0\"/>"
                   "<SensitivityAnalysisObject href=\"gone.sen\" Name=\"B\" ID=\"1\"/>"
                   "</SensitivityAnalyses></Project>"));
    project.close();

    TQuillabyProject reloaded(services.get());
    ASSERT_TRUE(reloaded.LoadFromFile(dir.filePath(QStringLiteral("p.qyk"))));
    // An entry whose file is missing keeps its place in the folder, so both are counted.
    ASSERT_EQ(reloaded.GetSensitivityAnalysesFolder()->GetChildCount(), 2);
    auto* a = dynamic_cast<TSensitivityAnalysisObject*>(reloaded.GetSensitivityAnalysesFolder()->GetChild(0));
    ASSERT_EQ(a->GetOutputCount(), 2); // the huge array was skipped
    EXPECT_EQ(a->GetOutputArray(0)->GetValue(0, 0, 0), 4);
    // This cell comes after the bad x = 9 entry in the file and is still read.
    EXPECT_EQ(a->GetOutputArray(0)->GetValue(1, 0, 0), 6);
    EXPECT_EQ(a->GetOutputArray(1)->GetOutputName(), QStringLiteral("Drainage"));
    // What the file could not give is told in one message.
    const QStringList reported = capture.Texts();
    ASSERT_EQ(reported.size(), 1) << reported.join('\n').toStdString();
    EXPECT_TRUE(reported[0].contains(QStringLiteral("x=\"9\""))) << reported[0].toStdString();
    EXPECT_TRUE(reported[0].contains(QStringLiteral("\"Huge\""))) << reported[0].toStdString();
    auto* missing = dynamic_cast<TSensitivityAnalysisObject*>(reloaded.GetSensitivityAnalysesFolder()->GetChild(1));
    // The analysis without a file counts as loaded, and its name can only come from the "Name"
    // attribute of the project entry.
    EXPECT_TRUE(missing->IsLoaded());
    EXPECT_EQ(missing->GetAnalysisName(), QStringLiteral("B"));
}

TEST(SensitivitySetupConfig, ElementRoundTrip)
{
    TSensitivityAnalysisSetupConfig fresh;
    pugi::xml_document doc;
    pugi::xml_node project = doc.append_child("Project");
    fresh.WriteToXML(doc, project);
    const pugi::xml_node e = project.child("LastSensitivityAnalysisSetupConfig");
    // Name and text are collected in document order, so the comparison also fixes the order of the
    // elements.
    std::vector<std::pair<std::string, std::string>> children;
    for (pugi::xml_node c : e.children())
        children.emplace_back(c.name(), c.text().get());
    // Empty fields are written as empty elements, not left out.
    EXPECT_EQ(children, (std::vector<std::pair<std::string, std::string>>{{"ObjectiveFunctionType", "0"},
                                                                           {"AnalysisType", "0"},
                                                                           {"SimulationName", ""},
                                                                           {"SelectedParameterNames", ""},
                                                                           {"SelectedOutputNames", ""}}));

    TSensitivityAnalysisSetupConfig config;
    config.ObjectiveFunctionType = 2;
    config.AnalysisType = 1;
    config.SimulationName = QStringLiteral("1. Wheat");
    // Names may hold blanks and brackets but no line break, since a line break separates the names
    // when the element is read.
    config.SelectedParameterNames = {QStringLiteral("Curve number (Clay) [75]"), QStringLiteral("LAI (Wheat)")};
    config.SelectedOutputNames = {QStringLiteral("Runoff")};
    pugi::xml_document saved;
    config.WriteToXML(saved, saved.append_child("Project"));
    // The document goes through text and is parsed again, so the list separators have to survive
    // saving and parsing as well.
    std::ostringstream text;
    saved.save(text);
    pugi::xml_document reread;
    ASSERT_TRUE(reread.load_string(text.str().c_str()));
    TSensitivityAnalysisSetupConfig back;
    back.ReadFromXML(reread, reread.document_element());
    EXPECT_EQ(back.ObjectiveFunctionType, 2);
    EXPECT_EQ(back.AnalysisType, 1);
    EXPECT_EQ(back.SimulationName, config.SimulationName);
    EXPECT_EQ(back.SelectedParameterNames, config.SelectedParameterNames);
    EXPECT_EQ(back.SelectedOutputNames, config.SelectedOutputNames);

    pugi::xml_document odd;
    // Three oddities in one element: a type that is no number, an unknown child, and no
    // "SimulationName" at all.
    ASSERT_TRUE(odd.load_string("<Project><LastSensitivityAnalysisSetupConfig><AnalysisType>x</AnalysisType>"
                                "<SelectedParameterNames>a\nb</SelectedParameterNames><Other>1</Other>"
                                "</LastSensitivityAnalysisSetupConfig></Project>"));
    TSensitivityAnalysisSetupConfig oddBack;
    // Set beforehand to show that a missing element leaves its field untouched instead of clearing
    // it.
    oddBack.SimulationName = QStringLiteral("kept");
    oddBack.ReadFromXML(odd, odd.document_element());
    // Unreadable text becomes -1, which differs from the 0 that a fresh record writes.
    EXPECT_EQ(oddBack.AnalysisType, -1);
    EXPECT_EQ(oddBack.SelectedParameterNames, (QStringList{"a", "b"}));
    EXPECT_EQ(oddBack.SimulationName, QStringLiteral("kept"));
}
