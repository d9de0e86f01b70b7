// The current report of the example project: the document's declaration,
// root attributes, project nodes, simulations with their skipped numbers and
// summaries in order, each kind of tree node as its element, and the shipped
// style sheets turning every report kind into HTML files.

#include "ReportTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/VectorTreeObject.h"
#include "core/TreeObject.h"
#include "core/ValueTreeObjects.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/DataTemplatePointer.h"
#include "outputs/VeldranOutputObject.h"
#include "data/TimeSeriesTreeObject.h"
#include "core/Formats.h"
#include "core/Toolbox.h"

#include "../core/FakeTreeView.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace qy;
using namespace qy::test;

namespace {

// Lists the child names in document order with repeats kept, so one comparison checks presence,
// order and count. Children that are text have an empty name and would appear as an empty entry.
QStringList ChildNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_node c : node.children())
        names << c.name();
    return names;
}

// Keeps the order in which attributes were written, so the comparisons below fix that order too.
QStringList AttributeNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_attribute a : node.attributes())
        names << a.name();
    return names;
}

} // namespace

// Reads the XML the manager prepares as input for the style sheets, before any sheet is applied.
TEST_F(ExampleReportTest, CurrentReportOfOneSimulation)
{
    // The number is a position in the project's list. The report numbers the active simulations
    // instead, so this one appears with ID 0.
    LoadAndRun({2});
    // Set before generating, since the report takes the comments from the project tree at that
    // moment. The other project nodes stay without comments for the contrast checked below.
    project->GetCompanyNameNode()->SetComments("Our own");
    manager->GenerateCurrentReport();
    const pugi::xml_document& doc = manager->GetXMLTransformer()->InputXML();

    const pugi::xml_node declaration = doc.first_child();
    // Stops here if the document does not open with a declaration, since the attribute checks that
    // follow would then look at another node.
    ASSERT_EQ(declaration.type(), pugi::node_declaration);
    EXPECT_EQ(AttributeNames(declaration), QStringList({"version", "standalone"}));
    EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
    EXPECT_STREQ(declaration.attribute("standalone").value(), "yes");

    const pugi::xml_node root = Root();
    EXPECT_STREQ(root.name(), "QuillabyReport");
    EXPECT_EQ(AttributeNames(root), QStringList({"CreationDate", "Version", "ProjectPath"}));
    // Expects a weekday, day, month name and year, then a time whose hour may have one digit while
    // minutes and seconds have two. By default \w matches ASCII characters only, so names with
    // other letters would not pass.
    EXPECT_TRUE(QRegularExpression(R"(^\w+, \d{1,2} \w+ \d{4} \d{1,2}:\d\d:\d\d$)")
                    .match(root.attribute("CreationDate").value())
                    .hasMatch())
        << root.attribute("CreationDate").value();
    // The Version attribute carries the program manager's whole title.
    EXPECT_EQ(QString(root.attribute("Version").value()), pm->GetTitle());
    EXPECT_EQ(QString(root.attribute("ProjectPath").value()), dir.path());
    // The Simulations element comes last, after the project's own nodes.
    EXPECT_EQ(ChildNames(root), QStringList({"Name", "CompanyName", "CompanyDetails", "MapURI", "LogoURI", "Simulations"}));
    EXPECT_STREQ(root.child("Name").text().get(), "Champion wheat and maize on a clay and a loam");
    EXPECT_STREQ(root.child("CompanyName").attribute("Comments").value(), "Our own");
    EXPECT_FALSE(root.child("Name").attribute("Comments")) << "no comments, no attribute";
    EXPECT_TRUE(root.child("MapURI").attribute("href"));

    const pugi::xml_node sim = root.child("Simulations").child("Simulation");
    // A missing element would make the checks below compare empty strings, so the test ends here
    // and prints the whole report.
    ASSERT_TRUE(sim) << Xml(root);
    EXPECT_TRUE(sim.next_sibling().empty());
    EXPECT_EQ(QString(sim.attribute("Name").value()), project->GetSimulation(2)->GetColumnText(0));
    EXPECT_STREQ(sim.attribute("ID").value(), "0");
    EXPECT_STREQ(sim.child("StartDate").text().get(), "01/01/1985");
    // The first date reads the same either way round; this one shows that the day is written
    // before the month.
    EXPECT_STREQ(sim.child("EndDate").text().get(), "31/12/2014");
    const pugi::xml_node summaries = sim.child("Summaries");
    // The order counts as well as the absences: the groups must stand as listed, with no empty
    // element for a template that is not linked.
    EXPECT_EQ(ChildNames(summaries),
              QStringList({"AnnualWaterBalanceSummary", "CropWaterBalanceSummary", "FallowWaterBalanceSummary",
                           "CropSummaries", "RingTankSummary", "SoilSummary"}))
        << "no phosphorus, nitrate, solute or pesticide template is linked";

    // The summary values as numbers.
    const pugi::xml_node rain = summaries.child("AnnualWaterBalanceSummary").child("Rainfall");
    ASSERT_TRUE(rain) << Xml(summaries.child("AnnualWaterBalanceSummary"));
    bool number = false;
    QString(rain.text().get()).toDouble(&number);
    EXPECT_TRUE(number) << rain.text().get();
    EXPECT_FALSE(summaries.child("AnnualWaterBalanceSummary").attribute("href")) << "no picture painter here";
}

// Covers two ways for a simulation to stay out of the report: hidden by the tree filter while
// still active, and not ticked at all.
TEST_F(ExampleReportTest, SkippedSimulationsKeepTheirNumbersAndAnEmptyProjectHasNoSimulation)
{
    // Two active simulations: list position 0 gets number 0, list position 3 gets number 1.
    LoadAndRun({0, 3});
    // The tree filter hides the first active simulation.
    FakeTreeView tree;
    TFilterCounts counts;
    // The filter text matches nothing, so the first simulation ends up unconnected to the tree,
    // which is the state the report skips.
    project->GetSimulation(0)->ConnectFilteredToTree(&tree, "no simulation is called this", counts);
    // Checks the precondition: if the filter had left it connected, the single element expected
    // below would say nothing about skipping.
    ASSERT_FALSE(project->GetSimulation(0)->GetConnected());
    manager->GenerateCurrentReport();
    pugi::xml_node simulations = Root().child("Simulations");
    EXPECT_EQ(ChildNames(simulations), QStringList({"Simulation"}));
    // The remaining simulation keeps ID 1. Numbering only what is written would have given it 0.
    EXPECT_STREQ(simulations.child("Simulation").attribute("ID").value(), "1");

    for (int i = 0; i < project->GetSimulationCount(); ++i)
        project->GetSimulation(i)->SetCheckState(kCheckStateUnchecked);
    // The active lists are rebuilt after the ticks change, the same order LoadAndRun uses, so that
    // the report sees the new, empty selection.
    project->RebuildActiveSimulationLists();
    manager->GenerateCurrentReport();
    // The Simulations element is written even when there is nothing to put in it, so a style sheet
    // can rely on finding it.
    EXPECT_EQ(ChildNames(Root()), QStringList({"Name", "CompanyName", "CompanyDetails", "MapURI", "LogoURI", "Simulations"}));
    EXPECT_TRUE(Root().child("Simulations").first_child().empty());
}

// Calls WriteNode directly for single nodes instead of generating a report, so each kind of tree
// node can be checked on its own.
TEST_F(ExampleReportTest, EachKindOfTreeNodeIsWrittenAsItsElement)
{
    LoadAndRun({0});
    TSimulationObject* sim = project->GetSimulation(0);
    // No report has been generated yet. The nodes are hung under the root element a new manager's
    // document already has, since a null parent would give an empty result.
    pugi::xml_node root = Root();

    // A template pointer: the template's element with its children.
    pugi::xml_node soil = manager->WriteNode(root, sim->GetSoilPointer());
    ASSERT_TRUE(soil);
    EXPECT_EQ(QString(soil.attribute("Name").value()), sim->GetSoilTemplate()->GetColumnText(0));
    // The link is the template's own file name, while the Name attribute comes from the text in
    // its first tree column.
    EXPECT_EQ(QString(soil.attribute("href").value()), sim->GetSoilTemplate()->GetFileName());
    auto* depth = sim->GetSoilTemplate()->GetLayerDepthNode();
    // A node's key is its element name. The temporary byte array lives until the end of the full
    // expression, so the pointer taken from it is valid for this call but must not be stored.
    pugi::xml_node depthElement = soil.child(depth->GetKey().toUtf8().constData());
    // A vector is written as a Count attribute and one Value element per layer, so three layers
    // give Count 3 and three children, the first holding 150.
    EXPECT_STREQ(depthElement.attribute("Count").value(), "3") << Xml(soil);
    EXPECT_EQ(ChildNames(depthElement), QStringList({"Value", "Value", "Value"}));
    EXPECT_STREQ(depthElement.first_child().text().get(), "150");

    // The getters for the planting window and format belong to this template class, so the test
    // needs the concrete type and stops if the example holds another.
    auto* crop = dynamic_cast<TLAIVegDataTemplate*>(sim->GetVegetationTemplate(0));
    ASSERT_NE(crop, nullptr);
    pugi::xml_node cropElement = manager->WriteNode(root, sim->GetVegetationOption(0));
    // The leading ".//" searches at any depth, because the node may be nested below groups inside
    // the crop element. If nothing matches, the result is a null node with no attributes, and the
    // comparison below fails without a crash.
    const pugi::xml_node window =
        cropElement.select_node((".//" + crop->GetStartPlantWindowNode()->GetKey()).toUtf8().constData()).node();
    // A day and month node puts its value into attributes: the day, the month and the month's
    // short name.
    EXPECT_EQ(AttributeNames(window), QStringList({"Day", "Month", "MonthText"})) << Xml(cropElement);
    EXPECT_STREQ(window.attribute("Day").value(), "10");
    EXPECT_STREQ(window.attribute("MonthText").value(), "Sep");
    const pugi::xml_node planting =
        cropElement.select_node((".//" + crop->GetPlantingFormatNode()->GetKey()).toUtf8().constData()).node();
    // An option node gives the position counted from 0, and its text twice: as an attribute and as
    // the element's content.
    EXPECT_STREQ(planting.attribute("index").value(), "0");
    EXPECT_EQ(QString(planting.attribute("text").value()), QString(planting.text().get()));
    EXPECT_TRUE(manager->WriteNode(root, sim->GetTillageOption(0)).empty()) << "no template linked";

    // A climate template is written without its series.
    pugi::xml_node climate = manager->WriteNode(root, sim->GetStationPointer());
    EXPECT_TRUE(climate.first_child().empty());

    // A node class the report does not know.
    TCheckTreeObject check(nullptr, "Tick");
    // An unknown class still produces an element, with a fixed text in place of a value, so the
    // gap is visible in the report.
    EXPECT_STREQ(manager->WriteNode(root, &check).text().get(), "Unknown Type");
    // A null parent or a null node yields an empty result, so callers can pass on a lookup that
    // found nothing.
    EXPECT_TRUE(manager->WriteNode(pugi::xml_node(), &check).empty());
    EXPECT_TRUE(manager->WriteNode(root, nullptr).empty());
}

// Runs each shipped sheet through the complete path, from project to XML to HTML file, and looks
// for a few texts that only a filled report contains.
TEST_F(ExampleReportTest, ShippedStyleSheetsWriteEveryReportKindAsHtml)
{
    // Keeping every daily series costs a second engine run inside LoadAndRun, because the output
    // objects that hold the choice exist only after the first.
    LoadAndRun({1}, true);
    // The name is searched for in markup, where characters such as & and < appear escaped, so the
    // expected text is escaped in the same way.
    const QString name = project->GetSimulation(1)->GetColumnText(0).toHtmlEscaped();
    struct Case
    {
        const char* sheet;
        QStringList expected;
    } cases[] = {
        {"Current Report.xslt",
         {">Simulation Report: ", name, "Annual Water Balance Summary", "Sediment EMC Before Delivery",
          "align=\"right\""}},
        {"Management Report.xslt", {">Management Report: ", name, "Crop Summaries"}},
        {"Verification Report.xslt", {">Verification Report: ", name, "This run", "<td align=\"right\""}},
        {"Parameters Help.xslt", {">Help: ", "Soil: Loam", "<th align=\"left\">Parameter</th>"}},
    };
    // Page and selection are set once and stay in force for all four sheets. The help sheet is the
    // one that expects the soil template's name instead of the simulation's.
    manager->SetProjectPage(1);
    manager->SetSelection({project->GetSimulation(1)->GetSoilTemplate()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // The sheet's full name stays in the output name, for example "Current Report.xslt.html",
        // so no report overwrites another.
        const QString out = dir.filePath(QString(c.sheet) + ".html");
        // A sheet that fails ends the test, and the message shows what the collecting reporter
        // gathered, which would otherwise go unseen.
        ASSERT_TRUE(manager->WriteReport(Sheet(c.sheet), out)) << errors->reports.join("\n").toStdString();
        const QString html = QString::fromUtf8(ReadAll(out));

        // Nothing may come before the opening tag, neither an XML declaration nor a doctype.
        EXPECT_TRUE(html.startsWith("<html")) << html.left(200).toStdString();
        for (const QString& text : c.expected)
            EXPECT_TRUE(html.contains(text)) << text.toStdString() << "\n" << html.left(3000).toStdString();
    }
    // WriteReport returning true is not enough: no error may have been reported along the way for
    // any of the four sheets.
    EXPECT_TRUE(errors->reports.isEmpty()) << errors->reports.join("\n").toStdString();
}

// Every summary row of the example's report, over all its simulations: a
// value, or an empty cell where it has no meaning, never the missing code;
// the descriptor's units; and each nitrate store the mean of its daily
// series (its monthly table the mean of each month's days), where a load
// would be summed per year.
TEST_F(ExampleReportTest, SummaryRowsShowValuesWithUnitsAndStoresAsDailyMeans)
{
    // All eight simulations are run, with every series kept, because the stores are compared with
    // their daily values further down.
    LoadAndRun({0, 1, 2, 3, 4, 5, 6, 7}, true);
    manager->GenerateCurrentReport();
    const pugi::xml_node simulations = Root().child("Simulations");
    // These counters guard the loops below: without them the test would also pass if no
    // simulation, row or store had been visited.
    int simulation = 0, rows = 0, stores = 0;
    for (pugi::xml_node sim : simulations.children("Simulation")) {
        // Pairs the nth Simulation element with the nth active simulation. This holds only while
        // none is skipped, as no tree filter is applied here.
        TSimulationObject* node = project->GetActiveSimulation(simulation++);
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->GetDescriptiveName().toStdString());
        TVeldranOutputObject* output = node->GetVeldranOutputObject();
        ASSERT_NE(output, nullptr);
        const pugi::xml_node summaries = sim.child("Summaries");
        ASSERT_TRUE(summaries);
        // Rows of the run's own summary groups: the group's element holds one per value node.
        for (TCaptionTreeObject* group :
             {output->GetAnnualWaterBalanceSummary(), output->GetCropWaterBalanceSummary(),
              output->GetFallowWaterBalanceSummary(), output->GetRingTankSummary(), output->GetPhosphorusSummary(),
              output->GetNitrateSummary(), output->GetSoluteSummary()}) {
            const pugi::xml_node element = summaries.child(group->GetKey().toUtf8().constData());
            if (!element)
                continue; // a group of a template the simulation does not link
            // A group may hold other kinds of child; only nodes with a double value are expected
            // to have a row here.
            for (TCustomTreeObject* child : group->GetChildList()) {
                auto* value = dynamic_cast<TOptValueTreeObject<double>*>(child);
                if (!value)
                    continue;
                const QString key = value->GetToolbox()->GetKey();
                SCOPED_TRACE(key.toStdString());
                const pugi::xml_node row = element.child(key.toUtf8().constData());
                // Each value node must have its row, even when the value is missing; only the text
                // of the row may be empty.
                ASSERT_TRUE(row) << Xml(element);
                ++rows;
                const auto* d = dynamic_cast<const TOutputParameterToolbox*>(value->GetToolbox());
                ASSERT_NE(d, nullptr);
                EXPECT_FALSE(d->GetUnits().isEmpty());
                // The units in the report must be those of the descriptor behind the value, and
                // the line above rules out two empty strings matching.
                EXPECT_EQ(QString::fromUtf8(row.attribute("Units").value()), d->GetUnits());
                const QString text = QString::fromUtf8(row.text().get());
                EXPECT_FALSE(text.contains("-32768"));
                // Exact comparison is right here, since kMissing is a marker that is stored as
                // such and not a computed result.
                if (value->GetValue() == kMissing) {
                    EXPECT_TRUE(text.isEmpty());
                } else {
                    bool number = false;
                    text.toDouble(&number);
                    EXPECT_TRUE(number) << text.toStdString();
                }
            }
        }
        // Nothing anywhere in the simulation's summaries shows the missing code.
        EXPECT_EQ(Xml(summaries).find("-32768"), std::string::npos);

        // The crops together, as the water-balance table shows them.
        double perYear = 0, yield = 0;
        int planted = 0;
        for (int c = 0; c < output->CropSummaryCount(); ++c) {
            const TVegSummaryParameters& crop = *output->GetCropSummary(c);
            // Yields per year are on the same time base for every crop and can simply be added.
            perYear += crop.GetValue("AvgYieldPerYear");
            // Yields per planting are weighted by the number of plantings. With 10 crops at 2 and
            // 30 at 4, the result is (20 + 120) / 40 = 3.5, where a plain average would give 3.
            yield += crop.GetValue("AvgYieldPerPlant") * crop.GetValue("CropsPlanted");
            planted += static_cast<int>(crop.GetValue("CropsPlanted"));
        }
        const std::optional<double> yearly = output->GetAllCropsYield("AvgYieldPerYear");
        // With nothing planted there is no combined yield, and the optional is empty. The assert
        // also covers the dereferences below, which are reached only when something was planted.
        ASSERT_EQ(yearly.has_value(), planted > 0);
        if (planted > 0) {
            EXPECT_DOUBLE_EQ(*yearly, perYear);
            EXPECT_DOUBLE_EQ(*output->GetAllCropsYield("AvgYieldPerPlant"), yield / planted);
        }

        // The stores against their daily series.
        const struct
        {
            const char* summary;
            const char* series;
            // A reference, so the rows read the output object's own tables and must not outlive
            // it.
            const TVeldranOutputObject::TMonthTable& monthly;
        } storeRows[] = {
            {"Annual_N03_N_Store_TopLayer_kg_per_ha", "N03NStoreTopLayer", output->MonthlyN03NStoreTopLayer},
            {"Annual_N03_N_Store_BotLayer_kg_per_ha", "N03NStoreBotLayer", output->MonthlyN03NStoreBotLayer},
            {"Annual_TotalN_Store_TopLayer_kg_per_ha", "TotalNStoreTopLayer", output->MonthlyTotalNStoreTopLayer},
        };
        // Simulations without a nitrate template have had all the checks above and leave only the
        // store comparison out.
        if (!node->GetNitratePointer()->HasDataTemplate())
            continue;
        for (const auto& s : storeRows) {
            SCOPED_TRACE(s.summary);
            // Searched by key and reset for each row, so a series that is not found stays null and
            // fails the assert instead of reusing the previous one.
            TVELDRANTimeSeriesTreeObject* series = nullptr;
            for (TVELDRANTimeSeriesTreeObject* candidate : output->GetSeriesList())
                if (candidate->GetKey() == QLatin1String(s.series))
                    series = candidate;
            ASSERT_NE(series, nullptr);
            TAdvChartValueList* values = series->GetValues()->GetFirstValueList();
            ASSERT_NE(values, nullptr);
            double sum = 0, monthSum[12] = {}, monthDays[12] = {};
            int days = 0;
            // The series holds one value per day from the start of the simulation, so the position
            // gives the date.
            for (int i = 0; i < values->Count(); ++i) {
                const double v = values->Data()[i];
                // A missing day is left out of both the sum and the count, so it does not pull the
                // mean down. The position still advances, which keeps later values on their dates.
                if (v == kMissing)
                    continue;
                int y = 0, m = 0, day = 0;
                DecodeDate(node->GetSimulationStartDate() + i, y, m, day);
                sum += v;
                ++days;
                // DecodeDate numbers months from 1 and the arrays from 0. All years share the
                // twelve sums, so January collects the January days of the whole run.
                monthSum[m - 1] += v;
                monthDays[m - 1] += 1;
            }
            // An all-zero series would also make the tolerances below zero, since they are scaled
            // by the mean.
            if (days == 0 || sum == 0)
                continue; // a group the nitrate template leaves off
            ++stores;
            auto* value = dynamic_cast<TOptValueTreeObject<double>*>(output->GetReportValue(s.summary));
            ASSERT_NE(value, nullptr);
            const double mean = sum / days;
            // The tolerance is relative: a mean of 50 allows a difference of 0.00000005. This
            // absorbs rounding from a different order of summation and needs a positive mean.
            EXPECT_NEAR(value->GetValue(), mean, 1e-9 * mean);
            for (int m = 0; m < 12; ++m)
                if (monthDays[m] > 0) {
                    // Each month is the mean over all its days in all years, not a mean of yearly
                    // means. Two years with 28 and 29 February days are divided by 57. Months
                    // without any value are not compared.
                    EXPECT_NEAR(s.monthly[static_cast<std::size_t>(m)], monthSum[m] / monthDays[m],
                                1e-9 * mean)
                        << "month " << m + 1;
                }
        }
    }
    // Eight elements seen means that none was skipped, which also confirms the pairing by position
    // used in the loop.
    EXPECT_EQ(simulation, 8);
    // Requires more than 320 rows, an average above 40 per simulation, so a report that lost whole
    // groups would be noticed.
    EXPECT_GT(rows, 8 * 40);
    EXPECT_GE(stores, 4) << "the example's nitrate template keeps at least one store of each of its four simulations";
}
