// The sensitivity report document and its style sheets.

#include "SensitivityTestSupport.h"

#include "core/TreeViewPort.h"
#include "core/VectorTreeObject.h"
#include "reports/ReportView.h"
#include "templates/DataTemplate.h"

#include <QFile>

using namespace qy;
using namespace qy::test;

namespace {

// Builds sensitivity analyses with hand-recorded responses, has the manager generate its report,
// and checks the XML document and the HTML made from it. Combined supplies a ready analysis, Root
// regenerates the report and hands back its top element, and RecordingView takes the place of the
// window. Unchecked analyses and outputs are left out of the document, so check states are set
// before Root is called. The style sheet tests copy the sheets and write Quillaby.ini before they
// construct a manager on that directory, since its list of sheets comes from there.
constexpr int kMixed = 4;

// Logs instead of drawing: shown grows by one page per report, so its size counts the reports,
// while tabs holds the latest list and feeds GetTabCount. An active of -1 means no tab has been
// set.
class RecordingView : public IReportView
{
public:
    void ShowReport(const QString& html) override { shown.append(html); }
    void ClearReport() override { ++cleared; }
    void UpdateReportTabs(const QStringList& sheets) override { tabs = sheets; }
    void SetActiveTab(int index) override { active = index; }
    int GetTabCount() const override { return static_cast<int>(tabs.size()); }
    QStringList shown, tabs;
    int cleared = 0, active = -1;
};

// Reads one attribute from the Item children of a named cell, in document order. A missing cell is
// an empty pugixml handle without children, so it gives an empty list; a missing attribute gives
// an empty string.
QStringList Texts(const pugi::xml_node& parent, const char* name, const char* attribute = "Text1")
{
    QStringList texts;
    for (pugi::xml_node item : parent.child(name).children("Item"))
        texts << QString::fromUtf8(item.attribute(attribute).value());
    return texts;
}

class SensitivityReportTest : public SensitivityProjectTest
{
protected:
    // Generates the report anew on each call. The result is a handle into the document held by the
    // manager's transformer and does not keep that document alive.
    pugi::xml_node Root()
    {
        manager->GenerateCurrentReport();
        return manager->GetXMLTransformer()->InputXML().document_element();
    }
    // A combined analysis of `n` parameters and two outputs with recorded runs.
    TSensitivityAnalysisObject* Combined(int n)
    {
        TSensitivityAnalysisObject* a = NewAnalysis(*project);
        a->SetAnalysisName(QStringLiteral("Wheat"));
        for (int i = 0; i < n; ++i)
            AddFreeParameter(a, QStringLiteral("P%1").arg(i + 1), 10, QStringLiteral("-50% to 50% [2]"));
        // The axis sizes depend on n: one parameter gives 2, 0, 0, two give 2, 2, 0 and three give
        // 2, 2, 2. The third size is passed after the name.
        for (const char* name : {"Runoff", "Drainage"}) {
            TSensitivityAnalysisDataArray* array =
                a->AddOutputArray(2, n > 1 ? 2 : 0, QString::fromUtf8(name), n > 2 ? 2 : 0);
            // Indices of -1 record the base run; its 50 is the modelled response that the later
            // run is compared with.
            array->RecordValue(-1, -1, 50, -1);
            // Index 2 is the upper end of "-50% to 50% [2]", so the parameters stand at 15 while
            // 75 is recorded. The reset then returns them to 10 before the next output.
            a->PositionForTrial(2, n > 1 ? 2 : 0, n > 2 ? 2 : 0);
            array->RecordValue(2, n > 1 ? 2 : 0, 75, n > 2 ? 2 : 0);
            a->ResetParameters();
            array->SetCheckState(kCheckStateChecked);
        }
        a->SetCheckState(kCheckStateChecked);
        return a;
    }
};

} // namespace

TEST_F(SensitivityReportTest, WithoutAProjectOnlyTheRootIsWritten)
{
    // The report is still generated without a project, but it stops after the root's attributes.
    manager->SetProject(nullptr);
    const pugi::xml_node root = Root();
    EXPECT_STREQ(root.name(), "SensitivityAnalysisReport");
    std::vector<std::string> names;
    for (pugi::xml_attribute a : root.attributes())
        names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"CreationDate", "Version", "ProjectPath"}));
    EXPECT_FALSE(root.first_child());
    EXPECT_EQ(manager->GetXMLTransformer()->InputXML().first_child().type(), pugi::node_declaration);
}

TEST_F(SensitivityReportTest, CheckedAndMixedAnalysesWithTheirCheckedOutputs)
{
    TSensitivityAnalysisObject* hidden = Combined(1);
    hidden->SetCheckState(kCheckStateUnchecked);
    TSensitivityAnalysisObject* mixed = Combined(1);
    // This state has to count as shown, as it goes with an analysis that has some outputs off. The
    // first output is Runoff, so Drainage is what remains.
    mixed->SetCheckState(kMixed);
    mixed->GetOutputArray(0)->SetCheckState(kCheckStateUnchecked);
    mixed->GetParametersFolder()->SetComments(QStringLiteral("from the field trial"));

    const pugi::xml_node analyses = Root().child("Analyses");
    std::vector<pugi::xml_node> shown;
    for (pugi::xml_node a : analyses.children("Analysis"))
        shown.push_back(a);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(shown[0].attribute("Name").value()), mixed->GetTitle());
    EXPECT_STREQ(shown[0].attribute("ID").value(), "1");
    EXPECT_STREQ(shown[0].child("Parameters").attribute("Comments").value(), "from the field trial");
    std::vector<std::string> outputs;
    for (pugi::xml_node o : shown[0].child("Outputs").children("Output"))
        outputs.push_back(o.attribute("Name").value());
    EXPECT_EQ(outputs, (std::vector<std::string>{"Drainage"}));
    manager->CollectShownAnalyses();
    EXPECT_EQ(manager->GetShownAnalysisCount(), 1);
    EXPECT_EQ(manager->GetShownAnalysis(0), mixed);
    EXPECT_EQ(manager->GetShownAnalysis(1), nullptr);
}

TEST_F(SensitivityReportTest, ACombinedAnalysisHasOneRowWithAnItemPerParameter)
{
    Combined(3);
    const pugi::xml_node analysis = Root().child("Analyses").child("Analysis");
    const pugi::xml_node parameter = analysis.child("Parameters").child("Parameter");
    std::vector<std::pair<std::string, std::string>> attributes;
    for (pugi::xml_attribute a : parameter.attributes())
        attributes.emplace_back(a.name(), a.value());
    // With a model value of 10 the limits are 10 - 50% = 5 and 10 + 50% = 15. Comparing pairs in a
    // vector pins the attributes' order too.
    EXPECT_EQ(attributes, (std::vector<std::pair<std::string, std::string>>{{"Name", "P1"},
                                                                            {"LowerLimitValue", "5"},
                                                                            {"UpperLimitValue", "15"},
                                                                            {"LowerLimitPercentage", "-50"},
                                                                            {"UpperLimitPercentage", "50"},
                                                                            {"ModelValue", "10"},
                                                                            {"Intervals", "2"}}));
    const pugi::xml_node output = analysis.child("Outputs").child("Output");
    EXPECT_STREQ(output.attribute("ModelledResponse").value(), "50");
    const pugi::xml_node table = output.child("SummaryTable2");
    ASSERT_EQ(std::distance(table.children("Row").begin(), table.children("Row").end()), 1);
    const pugi::xml_node row = table.child("Row");
    QStringList order;
    for (pugi::xml_node c : row.children())
        order << QString::fromUtf8(c.name());
    EXPECT_EQ(order, (QStringList{"ParameterName", "ModelValue", "ValueAtLowest", "LowestResponse",
                                  "ValueAtHighest", "HighestResponse"}));
    EXPECT_EQ(Texts(row, "ParameterName"), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(Texts(row, "ModelValue"), (QStringList{"10", "10", "10"}));
    EXPECT_EQ(Texts(row, "ValueAtHighest"), (QStringList{"50%", "50%", "50%"}));
    EXPECT_EQ(Texts(row, "ValueAtHighest", "Text2"), (QStringList{"(15)", "(15)", "(15)"}));
    // The one recorded run lies above the base run, so there is no lowest case: its parameter
    // values print as "-" and its response as "no change".
    EXPECT_EQ(Texts(row, "ValueAtLowest"), (QStringList{"-", "-", "-"}));
    EXPECT_STREQ(row.child("HighestResponse").attribute("Text1").value(), "50%");
    // The bracket reads change @ response: 75 - 50 = 25, which is 50% of the base 50.
    EXPECT_STREQ(row.child("HighestResponse").attribute("Text2").value(), "(25 @ 75)");
    EXPECT_STREQ(row.child("LowestResponse").attribute("Text1").value(), "no change");
}

TEST_F(SensitivityReportTest, UniParameterRowsComeByEffect)
{
    TSensitivityAnalysisObject* a = NewAnalysis(*project);
    a->SetAnalysisType(kUniParameterAnalysis);
    // Q is added first but has the smaller effect, so rows in the order of adding would fail. One
    // interval leaves two steps per parameter, 9 and 11.
    AddFreeParameter(a, QStringLiteral("Q"), 10, QStringLiteral("-10% to 10% [1]"));
    AddFreeParameter(a, QStringLiteral("P"), 10, QStringLiteral("-10% to 10% [1]"));
    // An individual analysis uses the first axis for the parameters, with last index 1 for two of
    // them, and the second for the steps, with last index 1 for one interval.
    TSensitivityAnalysisDataArray* runoff = a->AddOutputArray(1, 1, QStringLiteral("Runoff"), 0);
    runoff->RecordValue(-1, -1, 100, -1);
    const std::pair<int, double> runs[] = {{0, 95}, {0, 104}, {1, 80}, {1, 130}}; // Q, then P
    int step = 0;
    for (auto [parameter, value] : runs) {
        a->PositionForTrial(parameter, step % 2, 0);
        runoff->RecordValue(parameter, step % 2, value, 0);
        a->ResetParameters();
        a->SetSelectedParameter(nullptr);
        ++step;
    }
    runoff->SetCheckState(kCheckStateChecked);
    a->SetCheckState(kCheckStateChecked);

    const pugi::xml_node table =
        Root().child("Analyses").child("Analysis").child("Outputs").child("Output").child("SummaryTable2");
    // Against the base of 100, P moves the output by -20 and +30 and Q by -5 and +4, so P's row
    // comes first.
    std::vector<pugi::xml_node> rows(table.children("Row").begin(), table.children("Row").end());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Texts(rows[0], "ParameterName"), QStringList{"P"});
    EXPECT_EQ(Texts(rows[1], "ParameterName"), QStringList{"Q"});
    EXPECT_STREQ(rows[0].child("LowestResponse").attribute("Text1").value(), "-20%");
    EXPECT_STREQ(rows[0].child("LowestResponse").attribute("Text2").value(), "(-20 @ 80)");
    EXPECT_EQ(Texts(rows[0], "ValueAtLowest"), QStringList{"-10%"});
    EXPECT_EQ(Texts(rows[0], "ValueAtLowest", "Text2"), QStringList{"(9)"});
    EXPECT_STREQ(rows[1].child("HighestResponse").attribute("Text2").value(), "(4 @ 104)");
}

TEST_F(SensitivityReportTest, LayerParametersAreNamedWithTheirLayer)
{
    TSensitivityAnalysisObject* a = NewAnalysis(*project);
    auto* soil = dynamic_cast<TCustomDataTemplate*>(
        project->GetTemplateLibrary().AddTemplateObject(project->GetSoilTemplatesFolder()));
    ASSERT_NE(soil, nullptr);
    TOptVectorTreeObject<double>* layers = nullptr;
    // A lambda declared with auto cannot name itself in its own initialiser, so std::function
    // carries the recursion. The search goes depth first and keeps the first vector node of
    // doubles it meets.
    std::function<void(TCustomContainerTreeObject*)> find = [&](TCustomContainerTreeObject* c) {
        for (TCustomTreeObject* child : c->GetChildList()) {
            if (!layers)
                layers = dynamic_cast<TOptVectorTreeObject<double>*>(child);
            if (auto* inner = dynamic_cast<TCustomContainerTreeObject*>(child); inner && !layers)
                find(inner);
        }
    };
    find(soil);
    ASSERT_NE(layers, nullptr);
    TSensitivityAnalysisParameter* p = a->AddParameter(TSenAnalParameter{0, soil, layers});
    EXPECT_EQ(p->GetTarget(), TSensitivityTarget::RealVector);
    p->SetValuesText(QStringLiteral("1,2"));
    // No value is recorded in this array; its table still gets a row, which is where the name is
    // read.
    TSensitivityAnalysisDataArray* array = a->AddOutputArray(1, 0, QStringLiteral("Runoff"), 0);
    array->SetCheckState(kCheckStateChecked);
    a->SetCheckState(kCheckStateChecked);
    const pugi::xml_node analysis = Root().child("Analyses").child("Analysis");
    const QString name = QString::fromUtf8(analysis.child("Parameters").child("Parameter").attribute("Name").value());
    // The parameter list uses the display name with its zero-based layer index, while the table
    // row below carries the plain name.
    EXPECT_EQ(name, p->GetName() + QStringLiteral(" [index = 0]"));
    const pugi::xml_node row = analysis.child("Outputs").child("Output").child("SummaryTable2").child("Row");
    EXPECT_EQ(Texts(row, "ParameterName"), QStringList{p->GetName()});
}

TEST_F(SensitivityReportTest, StyleSheetsTurnTheReportIntoHtml)
{
    // Without a listed style sheet nothing is built and nothing is said.
    RecordingView view;
    manager->SetView(&view);
    Combined(2);
    manager->UpdateOutput();
    EXPECT_TRUE(view.shown.isEmpty());
    // The document still has a "SensitivityAnalysis" root, not the "SensitivityAnalysisReport" of
    // a generated report, which shows that none was built.
    EXPECT_STREQ(manager->GetXMLTransformer()->InputXML().document_element().name(), "SensitivityAnalysis");
    EXPECT_TRUE(prompt->errors.isEmpty());

    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Reports"))));
    for (const char* file : {"Sensitivity Report.xslt", "ReportCommon.xsl"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QY_REPORTS "/") + QString::fromUtf8(file),
                                dir.filePath(QStringLiteral("Reports/") + QString::fromUtf8(file))));
    {
        // The block ends before a manager is made, so the file is flushed and closed by then.
        // $(QUILLABY) resolves to the directory passed to the manager. The [Reports] section is
        // there to check that writing back leaves other sections alone.
        QFile ini(dir.filePath(QStringLiteral("Quillaby.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Reports]\r\nStyleSheet1=$(QUILLABY)\\Reports\\Current Report.xslt\r\n"
                  "[SensitivityReports]\r\nStyleSheet1=$(QUILLABY)\\Reports\\Sensitivity Report.xslt\r\n"
                  "StyleSheet2=$(QUILLABY)\\Reports\\Gone.xslt\r\n");
    }
    // Held by pointer because the list is written back on destruction, which reset() triggers at a
    // chosen moment.
    auto listed = std::make_unique<TSensitivityAnalysisManager>(dir.path(), nullptr, 1);
    listed->SetProject(project.get());
    listed->SetView(&view);
    ASSERT_EQ(listed->GetStyleSheets().size(), 2); // a missing file stays listed
    listed->Initialise();
    EXPECT_EQ(view.tabs.size(), 2);
    listed->UpdateOutput();
    ASSERT_EQ(view.shown.size(), 1);
    EXPECT_TRUE(view.shown[0].contains(QStringLiteral("Sensitivity Analysis Report")));
    EXPECT_TRUE(view.shown[0].contains(QStringLiteral("(25 @ 75)"))) << view.shown[0].toStdString();
    listed->ChangeReport(1); // the missing one changes nothing
    EXPECT_EQ(view.shown.size(), 1);
    listed->CloseReport(1);
    listed.reset(); // writes its list back
    QFile ini(dir.filePath(QStringLiteral("Quillaby.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[SensitivityReports]")));
    EXPECT_FALSE(text.contains(QStringLiteral("Gone.xslt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Current Report.xslt"))); // other sections stay

    // A listed but missing first style sheet: the form says the template was not found.
    {
        QFile again(dir.filePath(QStringLiteral("Quillaby.ini")));
        // WriteOnly truncates, so this entry becomes the file's whole content.
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write("[SensitivityReports]\r\nStyleSheet1=$(QUILLABY)\\Reports\\Gone.xslt\r\n");
    }
    TSensitivityAnalysisManager missing(dir.path(), nullptr, 1);
    missing.SetProject(project.get());
    missing.Initialise();
    EXPECT_TRUE(missing.GetXMLTransformer()->GetXSLFilename().isEmpty());
    missing.UpdateOutput();
    // A count of one also shows that ChangeReport(1) on the earlier manager raised no error.
    ASSERT_EQ(prompt->errors.size(), 1);
    EXPECT_EQ(prompt->errors[0], QStringLiteral("The report template  that you are trying to use could not be "
                                                "found.\nTry and add a new template to enable reporting."));
}

TEST_F(SensitivityReportTest, WhileTheResponseSurfacesAreShownAnUpdateRefreshesThemInsteadOfTheReport)
{
    struct RecordingFace : ISensitivityAnalysisFace
    {
        bool IsAnalysisFaceShown() const override { return shown; }
        void RefreshAnalysisFace() override { ++refreshes; }
        bool shown = false;
        int refreshes = 0;
    } face;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Reports"))));
    for (const char* file : {"Sensitivity Report.xslt", "ReportCommon.xsl"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QY_REPORTS "/") + QString::fromUtf8(file),
                                dir.filePath(QStringLiteral("Reports/") + QString::fromUtf8(file))));
    {
        QFile ini(dir.filePath(QStringLiteral("Quillaby.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SensitivityReports]\r\nStyleSheet1=$(QUILLABY)\\Reports\\Sensitivity Report.xslt\r\n");
    }
    TSensitivityAnalysisManager listed(dir.path(), nullptr, 1);
    listed.SetProject(project.get());
    RecordingView view;
    listed.SetView(&view);
    listed.SetAnalysisFace(&face);
    listed.Initialise();
    Combined(2);

    face.shown = true;
    listed.UpdateOutput();
    EXPECT_EQ(face.refreshes, 1);
    EXPECT_TRUE(view.shown.isEmpty());
    // The face draws the analyses collected just before.
    EXPECT_EQ(listed.GetShownAnalysisCount(), 1);

    // With the face hidden the same call goes to the view: the refresh count stays at 1 and one
    // page is shown.
    face.shown = false;
    listed.UpdateOutput();
    EXPECT_EQ(face.refreshes, 1);
    EXPECT_EQ(view.shown.size(), 1);
}

TEST_F(SensitivityReportTest, SavedParameterAnalysesGiveTheirGridSizes)
{
    MessageCapture capture;
    const QString path = dir.filePath(QStringLiteral("saved analysis.pad"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One size is given, one is left out and one is not a number; the last two read as 0, giving
    // {5, 0, 0}.
    file.write("<ParameterAnalysis><Definition><GridSize1>5</GridSize1><GridSize3>x</GridSize3></Definition>"
               "</ParameterAnalysis>");
    file.close();
    // The blank is passed as %20, so the path must be decoded to find "saved analysis.pad".
    const auto definition = manager->OpenParameterAnalysis(QString(path).replace(' ', QStringLiteral("%20")));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->gridSizes, (std::array<int, 3>{5, 0, 0}));
    // A missing file gives an empty result and one report; the successful open before it adds
    // none.
    EXPECT_FALSE(manager->OpenParameterAnalysis(dir.filePath(QStringLiteral("none.pad"))));
    EXPECT_EQ(capture.Reports().size(), 1u);
}
