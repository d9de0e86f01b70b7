// The dynamic help report: its three forms chosen by the project page and
// the selection, template and parameter elements, descriptor texts, the
// engine code with the parameters' names emphasised, and the switch to a
// parameters style sheet.

#include "ReportTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/Toolbox.h"
#include "core/ValueTreeObjects.h"
#include "registry/ModelCodeRepository.h"
#include "templates/SoilDataTemplate.h"

using namespace qy;
using namespace qy::test;

namespace {

// Gives the child element names in document order with duplicates kept, so comparing the list with
// an expected one checks order, count and completeness at once.
QStringList ChildNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_node c : node.children())
        names << c.name();
    return names;
}

// The parts of one "br" line: "p:text", "b:text" or "comment:text".
QStringList Parts(const pugi::xml_node& br)
{
    // Each entry joins the tag and its text, so an empty "p" element shows up as "p:" and can be
    // told from a part that was not written.
    QStringList parts;
    for (pugi::xml_node c : br.children())
        parts << QString(c.name()) + ":" + c.text().get();
    return parts;
}

} // namespace

TEST_F(ExampleReportTest, TheProjectPageAndTheSelectionChooseTheForm)
{
    // The two indices given here account for the two Simulation elements expected on the
    // simulations page.
    LoadAndRun({0, 3});
    TSimulationObject* first = project->GetSimulation(0);
    TSoilDataTemplate* soil = first->GetSoilTemplate();
    TCustomFormatTreeObject* hidden = soil->GetRunoffCurveNumberNode();
    // Hidden before any report is generated, because the search below expects its name to be
    // missing from the soil template's parameters.
    hidden->SetVisible(false);

    // The simulations page lists the ticked simulations, whatever is selected.
    manager->SetSelection({soil, soil->GetUSLE_KNode()});
    // The selection made just above holds a template and one of its parameters. Page 0 must ignore
    // both and still write the simulations form.
    manager->SetProjectPage(0);
    manager->GenerateDynamicHelpReport();
    pugi::xml_node simulations = Root().child("Simulations");
    EXPECT_EQ(ChildNames(simulations), QStringList({"Simulation", "Simulation"}));
    // child() returns the first match, so this is the element of simulation 0 and its ID can be
    // compared with that simulation's index.
    const pugi::xml_node sim = simulations.child("Simulation");
    EXPECT_STREQ(sim.attribute("ID").value(), QByteArray::number(first->GetIndex()).constData());
    EXPECT_EQ(ChildNames(sim), QStringList({"Template", "Template"})) << "soil and crop, never the climate record";
    const pugi::xml_node soilElement = sim.child("Template");
    QStringList attributes;
    for (pugi::xml_attribute a : soilElement.attributes())
        attributes << a.name();
    // The exact list shows that a template without comments gets no Comments attribute. A
    // parameter differs: its Comments attribute is expected even with nothing in it.
    EXPECT_EQ(attributes, QStringList({"Name", "Type", "ID", "Connected", "Filename"})) << "no empty comments";
    EXPECT_STREQ(soilElement.attribute("Connected").value(), "true");
    EXPECT_EQ(QString(soilElement.attribute("Filename").value()), soil->GetFileName());
    const pugi::xml_node parameter = soilElement.child("Parameter");
    // Inside a simulation a parameter has just these three children; the fuller set with code
    // name, limits and description belongs to the form for selected parameters.
    EXPECT_EQ(ChildNames(parameter), QStringList({"Name", "CurrentValue", "Units"}));
    EXPECT_TRUE(parameter.attribute("Comments")) << "written also when empty";
    // Collects over the Parameter elements of the soil template, so one match anywhere among them
    // is enough to fail the check.
    bool hiddenWritten = false;
    for (pugi::xml_node p : soilElement.children("Parameter"))
        hiddenWritten |= QString(p.child("Name").text().get()) == hidden->GetName();
    EXPECT_FALSE(hiddenWritten);

    // Another page with a template selected: only the templates.
    manager->SetProjectPage(1);
    manager->GenerateDynamicHelpReport();
    // The selection is still the template plus its parameter, and the template wins: no Parameters
    // element appears. mid(5) skips the five children that come first under the root, so only what
    // depends on the form is compared.
    EXPECT_EQ(ChildNames(Root()).mid(5), QStringList({"Templates"}));
    EXPECT_EQ(ChildNames(Root().child("Templates")), QStringList({"Template"}));

    // Parameters alone: their texts, and "code name unavailable" without a descriptor.
    TCaptionTreeObject plain(nullptr, "Plain node", "PlainNode");
    // The node without a descriptor is a local passed by address, so it has to stay alive while
    // the report is generated.
    manager->SetSelection({soil->GetUSLE_KNode(), &plain});
    manager->GenerateDynamicHelpReport();
    EXPECT_EQ(ChildNames(Root()).mid(5), QStringList({"Parameters", "CodeSnippets"}));
    const pugi::xml_node described = Root().child("Parameters").child("Parameter");
    EXPECT_EQ(ChildNames(described), QStringList({"Name", "CodeName", "CurrentValue", "LowerLimit", "UpperLimit",
                                                  "Units", "Description", "Suggestions"}));
    EXPECT_EQ(QString(described.child("CurrentValue").text().get()), soil->GetUSLE_KNode()->GetValueText());
    // Elements follow the order of the selection, so the sibling after the described parameter is
    // the plain node. Without a descriptor the limits, units, description and suggestions are left
    // out rather than written empty.
    const pugi::xml_node bare = described.next_sibling("Parameter");
    EXPECT_EQ(ChildNames(bare), QStringList({"Name", "CodeName", "CurrentValue"}));
    EXPECT_STREQ(bare.child("CodeName").text().get(), "code name unavailable");
}

TEST_F(ExampleReportTest, CodeSnippetsEmphasiseTheSelectedNames)
{
    LoadAndRun({0});
    TOptValueTreeObject<double>* k = project->GetSimulation(0)->GetSoilTemplate()->GetUSLE_KNode();
    const QString name = k->GetToolbox()->GetCodeName();
    // An empty code name would leave the source below without anything to find, so the test stops
    // here instead of failing later for a misleading reason.
    ASSERT_FALSE(name.isEmpty());
    const QString source = dir.filePath("engine.cpp");
    // Erosion() has the name once in code, once behind "//" on the same line and once in a line
    // that is all comment. Short() also uses it but is three lines long: signature, "{ name;" and
    // "}".
    WriteAll(source, ("void TVELDRANSimulation::Erosion()\n{\n    loss = " + name + " * 2; // uses " + name +
                      "\n// " + name + " in a comment\n}\n\nvoid TVELDRANSimulation::Short()\n{ " + name +
                      ";\n}\n")
                         .toUtf8());
    // The source must be loaded before the report is generated. A failed load would otherwise show
    // only as empty nodes, since pugixml returns null nodes instead of failing.
    ASSERT_TRUE(pm->GetModelCodeRepository()->LoadSourceFile(source));
    manager->SetProjectPage(1);
    manager->SetSelection({k});
    manager->GenerateDynamicHelpReport();
    const pugi::xml_node snippets = Root().child("CodeSnippets");
    EXPECT_EQ(ChildNames(snippets), QStringList({"CodeSnippet", "CodeSnippet"}));
    const pugi::xml_node erosion = snippets.first_child();
    // The five lines of Erosion() map one to one: signature and "{" become headers, the two body
    // lines become "br" and the closing brace the footer.
    EXPECT_EQ(ChildNames(erosion), QStringList({"header", "header", "br", "br", "footer"}));
    EXPECT_STREQ(erosion.child("footer").text().get(), "}");
    // The name in the code part becomes "b", while the same name behind "//" stays inside the
    // comment text.
    EXPECT_EQ(Parts(erosion.child("br")),
              QStringList({"p:    loss = ", "b:" + name, "p: * 2; ", "comment:// uses " + name}));
    EXPECT_EQ(Parts(erosion.child("br").next_sibling("br")), QStringList({"p:", "comment:// " + name + " in a comment"}));
    // Short() still gets its CodeSnippet element, so the count above is two, but the element has
    // no children.
    EXPECT_TRUE(snippets.last_child().first_child().empty()) << "a snippet of three lines is empty";
}

TEST(DynamicHelp, EmphasisScanOfOneLine)
{
    struct Case
    {
        const char* what;
        QString line;
        QStringList names;
        // Expected parts in the form Parts() returns. Parts follow the line, not the list of
        // names: {"Runoff", "Rain"} on "a = Rain * Runoff;" gives Rain first. In "Rain = Rain + 1"
        // only the first occurrence is emphasised. A name or comment at the start is preceded by
        // an empty "p", but a name at the end is not followed by one.
        QStringList parts;
    } cases[] = {
        {"name first", "Rain = Rain + 1", {"Rain"}, {"p:", "b:Rain", "p: = Rain + 1"}},
        {"comment first", "// all of it", {"Rain"}, {"p:", "comment:// all of it"}},
        {"name in a comment", "x = 1; // Rain", {"Rain"}, {"p:x = 1; ", "comment:// Rain"}},
        {"two names", "a = Rain * Runoff;", {"Runoff", "Rain"}, {"p:a = ", "b:Rain", "p: * ", "b:Runoff", "p:;"}},
        {"a comma list is one name", "f(a, b)", {"a, b"}, {"p:f(", "b:a, b", "p:)"}},
        {"name at the end", "x = Rain", {"Rain"}, {"p:x = ", "b:Rain"}},
        {"no names: the comment stays plain", "x; // c", {}, {"p:x; // c"}},
        {"empty name", "x", {""}, {"p:x"}},
        {"empty line", "", {"Rain"}, {}},
    };
    TProgramManager pm;
    TReportManager manager(QDir::tempPath(), &pm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        pugi::xml_node br = doc.append_child("br");
        // Called directly on a fresh "br" for each case, so neither a selection nor a loaded
        // source file is needed.
        manager.AppendEmphasisedLine(br, c.line, c.names);
        EXPECT_EQ(Parts(br), c.parts);
    }
}

TEST(DynamicHelp, LimitAndUnitTextsOfDescriptors)
{
    // The upper limit comes before the lower one in these constructors: 10 and 1 here are expected
    // back as upper "10" and lower "1".
    const TValueToolbox<int> whole("Count", 10, 1);
    const TValueToolbox<double> real("Depth", 0.25, 1e-9, "mm");
    const TVectorToolbox<double> layers("Layers", 1500.5, -2, "mm/day");
    const QStringList choices{"Yes", "No"};
    const TOptionsToolbox options("Choice", &choices);
    struct Case
    {
        const char* what;
        // May be null, as in the last case; the three text functions then return empty strings,
        // the same as for a descriptor with options.
        const TCustomToolbox* descriptor;
        QString lower, upper, units;
    } cases[] = {
        {"integer", &whole, "1", "10", ""},
        {"real, a billionth shown as 0", &real, "0", "0.25", "mm"},
        {"per layer", &layers, "-2", "1500.5", "mm/day"},
        {"options", &options, "", "", ""},
        {"none", nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TReportManager::GetLowerLimitsText(c.descriptor), c.lower);
        EXPECT_EQ(TReportManager::GetUpperLimitsText(c.descriptor), c.upper);
        EXPECT_EQ(TReportManager::GetUnitsText(c.descriptor), c.units);
    }
}

TEST_F(ReportFolderTest, SwitchingToTheParametersSheetNeedsOneListedWithATab)
{
    TProgramManager pm(Headless());
    pm.InitialiseNormalProject();
    WriteAll(dir.filePath("Quillaby.ini"), "[Reports]\r\n"); // no sheet listed yet
    TReportManager manager(dir.path(), &pm);
    TRecordingView view;
    manager.SetView(&view);
    manager.AddNewReportTemplate(Sheet("Current Report.xslt"));
    // With only "Current Report.xslt" added there is no parameters sheet to switch to. The call
    // reports that by its result, and the project page reads 1 all the same.
    EXPECT_FALSE(manager.SwitchToParametersReport());
    EXPECT_EQ(manager.GetProjectPage(), 1);

    manager.AddNewReportTemplate(Sheet("Parameters Help.xslt"));
    // Goes back to the first tab, so that the active tab 1 seen afterwards must come from the
    // switch and not from adding the sheet.
    manager.ChangeReport(0);
    EXPECT_TRUE(manager.SwitchToParametersReport());
    EXPECT_EQ(view.activeTab, 1);
    EXPECT_EQ(manager.GetXMLTransformer()->GetXSLFilename(), Sheet("Parameters Help.xslt"));
    EXPECT_TRUE(view.shown.contains(">Help: "));
}

TEST_F(ReportFolderTest, TheProgramShowsAndFollowsTheParameterReportOfASelection)
{
    TProgramManagerOptions options = Headless();
    const QString folder = dir.path();
    // The folder is captured by value, so the factory does not depend on the local variable
    // whenever the program calls it.
    options.reportManager = [folder](TProgramManager& program) {
        return std::unique_ptr<IReportManager>(new TReportManager(folder, &program));
    };
    TProgramManager pm(options);
    // Loading and changing pages make the program's own engine run the ticked
    // simulations on its thread: each step waits until it is done.
    const auto settle = [&pm] {
        // Without an engine there is nothing to wait for. A failing ASSERT leaves only this
        // lambda, not the test that calls it.
        if (TSimulationEngine* own = pm.GetSimulationEngine()) {
            ASSERT_TRUE(own->WaitUntilIdle(120000));
        }
    };
    ASSERT_TRUE(pm.LoadFromFile(kExampleProject, false));
    settle();
    // The cast confirms that the program uses the manager made by the factory above; the steps
    // below need the concrete type.
    auto* reports = dynamic_cast<TReportManager*>(pm.GetReportManager());
    ASSERT_NE(reports, nullptr);
    reports->SetProgramManager(&pm);
    TRecordingView view;
    view.tabs = reports->GetTabStyleSheets();
    reports->SetView(&view);
    TSoilDataTemplate* soil = pm.GetCurrentProject()->GetSimulation(0)->GetSoilTemplate();
    ASSERT_NE(soil, nullptr);

    // Not on the report page: a new selection changes nothing.
    pm.ChangeActionPage(1);
    settle();
    // Refreshing does not bring up the report page, so the manager's selection stays empty here.
    pm.RefreshDynamicHelp({soil});
    EXPECT_TRUE(reports->GetSelection().empty());
    EXPECT_TRUE(pm.IsParameterReportInactive());

    // Asked for help on it: the report page shows the parameter report of the selection.
    pm.ShowDynamicHelp({soil});
    settle();
    EXPECT_EQ(pm.GetCurrentAnalysisManager(), reports);
    EXPECT_EQ(reports->GetSelection(), (std::vector<TCustomTreeObject*>{soil}));
    EXPECT_TRUE(reports->ShowsParametersReport());
    EXPECT_FALSE(pm.IsParameterReportInactive());
    EXPECT_TRUE(view.shown.contains(soil->GetName())) << view.shown.left(300).toStdString();

    // On the report page a new selection is followed.
    TCustomFormatTreeObject* k = soil->GetUSLE_KNode();
    pm.RefreshDynamicHelp({k});
    settle();
    EXPECT_EQ(reports->GetSelection(), (std::vector<TCustomTreeObject*>{k}));
    // The view is declared after the program and so is destroyed before it. Detaching it keeps the
    // manager, which the program still holds, from pointing to a view that is gone.
    reports->SetView(nullptr);
}
