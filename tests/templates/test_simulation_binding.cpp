/*
 * Exercises the simulation object, which links templates for climate, soil, vegetation, pesticides
 * and other options and derives its name, period and readiness from them. Data goes two ways from
 * there: to and from a project XML element, where links are file paths and overrides are child
 * elements, and into a TSimulationInputs record through ConnectParametersToModel. Templates are
 * linked before the derived values are checked, and saved to a file before an element refers to
 * them. Option lists keep an empty option at their end, so the expected counts are usually one
 * above the number of links. Further tests cover filters, copying, soil import and the template
 * menus.
 */
#include "TemplateTestSupport.h"
#include "SimulationTestFixture.h"
#include "engine/EngineTestSupport.h"

#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "core/InputDataTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "engine/SimulationEngine.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/IrrigationDataTemplate.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/NitrateDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/PesticideDataTemplate.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/SolutesDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {


// Builds the name up step by step on one simulation, so each expectation depends on the links and
// overrides made before it. The number shown is the ID plus one: ID 4 gives 5 and ID 99 gives 100.
TEST_F(SimulationTest, DescriptiveNames)
{
    TSimulationObject sim(&project, nullptr);
    sim.SetID(4);
    EXPECT_EQ(sim.GetDescriptiveName(), QStringLiteral("5. SIM"));
    sim.SetID(99);
    EXPECT_EQ(sim.GetDescriptiveName(), QStringLiteral("100. "));

    sim.SetID(0);
    TTimeSeriesDataTemplate* climate =
        PeriodOnlyClimate(QStringLiteral("19500101"), QStringLiteral("20001231"));
    sim.GetStationPointer()->SetDataTemplate(climate);
    TSoilDataTemplate* soil = CompleteSoil();
    sim.GetSoilPointer()->SetDataTemplate(soil);
    EXPECT_EQ(sim.GetDescriptiveName(), QStringLiteral("1.  Site, Clay Loam, Jan 1950 to Dec 2000"));

    // A ticked override of a soil parameter follows the soil's name.
    TOverrideParameter* o = sim.GetSoilPointer()->AddOverrideParameter();
    o->SetParameterNode(soil->GetUSLE_KNode());
    o->SetValues({QStringLiteral("0.45")});
    // The override exists but is not ticked yet, so the name stays as it was. Ticking it two lines
    // on is what adds the text in brackets.
    EXPECT_EQ(sim.GetDescriptiveName(), QStringLiteral("1.  Site, Clay Loam, Jan 1950 to Dec 2000"));
    o->SetCheckState(kCheckStateChecked);
    EXPECT_EQ(sim.GetDescriptiveName(),
              QStringLiteral("1.  Site, Clay Loam (USLE K factor=0.45 metric), Jan 1950 to Dec 2000"));

    // A climate file that cannot be read gives no dates, and the name no period.
    auto* unread = New<TTimeSeriesDataTemplate>(project.climate, QStringLiteral("Gone"));
    // Builds the project entry by hand with a path to a file that is never created, so that the
    // template has a file name but no readable data.
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("DataFile");
    e.append_attribute("href") = project.Path(QStringLiteral("gone.txt")).toUtf8().constData();
    unread->ReadProjectEntry(doc, e, false);
    unread->SetName(QStringLiteral("Gone"));
    sim.GetStationPointer()->SetDataTemplate(unread);
    // The period goes together with its comma, while the soil and its ticked override stay.
    EXPECT_EQ(sim.GetDescriptiveName(), QStringLiteral("1.  Gone, Clay Loam (USLE K factor=0.45 metric)"));
}

// Checks how the climate file's dates and the two optional years combine into the simulated
// period, and how many days into the climate data that period begins.
TEST_F(SimulationTest, RunPeriod)
{
    // A null year leaves the node at its default. The offset is the number of days from the first
    // climate day to the start of the run.
    struct Case
    {
        const char *first, *last;
        const char *startYear, *endYear;
        const char *start, *end;
        int offset;
    };
    // From 1950 to 1960 are ten years with two leap days, 1952 and 1956, so the offset is 3652. A
    // start year of 2001 lies beyond the data and falls back to the first climate day, offset 0.
    // Data from 1890 begins the run in 1900 even without a start year; with 1892 and 1896 as leap
    // years that is again 3652 days.
    const Case cases[] = {
        {"19500101", "20001231", "1960", nullptr, "01/01/1960", "31/12/2000", 3652},
        {"19500101", "20001231", "1950", nullptr, "01/01/1950", "31/12/2000", 0},
        {"19500101", "20001231", "2001", nullptr, "01/01/1950", "31/12/2000", 0},
        {"19500101", "20001231", nullptr, "2000", "01/01/1950", "31/12/2000", 0},
        {"19500101", "20001231", nullptr, "1999", "01/01/1950", "31/12/1999", 0},
        {"18900101", "19101231", nullptr, nullptr, "01/01/1900", "31/12/1910", 3652},
    };
    for (const Case& c : cases) {
        TSimulationObject sim(&project, nullptr);
        sim.GetStationPointer()->SetDataTemplate(
            PeriodOnlyClimate(QString::fromLatin1(c.first), QString::fromLatin1(c.last)));
        for (auto [node, year] :
             {std::pair{sim.GetStartYearNode(), c.startYear}, std::pair{sim.GetEndYearNode(), c.endYear}})
            if (year) {
                node->SetText(QString::fromLatin1(year));
                // The test calls the change handler itself after setting the text. A year that was
                // typed in gives the node a check box.
                sim.OnParameterChange(node);
                EXPECT_EQ(node->GetCheckType(), kCheckTypeCheckBox);
            }
        EXPECT_EQ(FormatDate(sim.GetSimulationStartDate()), QString::fromLatin1(c.start))
            << c.first << c.startYear;
        EXPECT_EQ(sim.GetPeriod().GetClimateStartIndex(), c.offset) << c.first;
        EXPECT_EQ(FormatDate(sim.GetSimulationEndDate()), QString::fromLatin1(c.end)) << c.first;
    }
    // A start year after the end year gives no day.
    TSimulationObject sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(
        PeriodOnlyClimate(QStringLiteral("19500101"), QStringLiteral("20001231")));
    sim.GetStartYearNode()->SetText(QStringLiteral("1990"));
    sim.OnParameterChange(sim.GetStartYearNode());
    sim.GetEndYearNode()->SetText(QStringLiteral("1980"));
    sim.OnParameterChange(sim.GetEndYearNode());
    // 1990 to 1980 is counted as no days at all, not as a negative number, so code that loops over
    // the days or sizes arrays by them gets zero.
    EXPECT_EQ(sim.GetDaysInSimulation(), 0);
    // "-" turns back into "default" without a check box.
    sim.GetStartYearNode()->SetText(QString());
    sim.OnParameterChange(sim.GetStartYearNode());
    EXPECT_EQ(sim.GetStartYearNode()->GetText(), QStringLiteral("default"));
    EXPECT_EQ(sim.GetStartYearNode()->GetCheckType(), kCheckTypeNone);
}

// Links the required templates one at a time and watches the status text, the readiness and the
// check box change. It then follows the vegetation list as options are linked and unlinked.
TEST_F(SimulationTest, ReadinessAndStatus)
{
    TSimulationObject sim(&project, nullptr);
    EXPECT_EQ(sim.GetStatusText(), QStringLiteral("Missing Location, Soil, Veg"));
    EXPECT_FALSE(sim.GetReadyToSimulate());
    sim.GetStationPointer()->SetDataTemplate(
        PeriodOnlyClimate(QStringLiteral("19500101"), QStringLiteral("20001231")));
    EXPECT_EQ(sim.GetStatusText(), QStringLiteral("Missing Soil, Veg"));
    // This soil has no values. It still counts as a link, so the status stops naming the soil, but
    // it keeps the simulation from being ready.
    auto* incompleteSoil = New<TSoilDataTemplate>(project.soils, QStringLiteral("Empty"));
    sim.GetSoilPointer()->SetDataTemplate(incompleteSoil);
    EXPECT_EQ(sim.GetStatusText(), QStringLiteral("Missing Veg"));
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    EXPECT_FALSE(sim.GetReadyToSimulate());
    // The status text reports missing links and nothing else. An empty text therefore does not
    // mean ready, and without readiness there is no check box to tick.
    EXPECT_EQ(sim.GetStatusText(), QString());
    EXPECT_EQ(sim.GetCheckType(), kCheckTypeNone);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    EXPECT_TRUE(sim.GetReadyToSimulate());
    EXPECT_EQ(sim.GetCheckType(), kCheckTypeCheckBox);

    // Linking the last vegetation option grows the list; unlinking closes the gap.
    EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 2);
    TLAIVegDataTemplate* b = CompleteCrop(QStringLiteral("B"));
    TLAIVegDataTemplate* c = CompleteCrop(QStringLiteral("C"));
    sim.GetVegetationOption(1)->SetDataTemplate(b);
    sim.GetVegetationOption(2)->SetDataTemplate(c);
    // Three crops are linked at this point, plus the empty option at the end.
    ASSERT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 4);
    sim.GetVegetationOption(1)->SetDataTemplate(nullptr);
    ASSERT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 3);
    // The third crop moved from index 2 to index 1 when the second was unlinked. An index held
    // across such a change may therefore mean another template, or an empty option.
    EXPECT_EQ(sim.GetVegetationOption(1)->GetDataTemplate(), c);
    EXPECT_FALSE(sim.GetVegetationOption(2)->HasDataTemplate());
}

// Writes a simulation to an XML element, checks the element itself, then reads it into a second
// simulation in the same project. The links must come back as the same template objects, found
// through their file paths, and not as new copies.
TEST_F(SimulationTest, ProjectElementRoundTrip)
{
    TSimulationObject sim(&project, nullptr);
    sim.SetIndex(7);
    TTimeSeriesDataTemplate* climate =
        PeriodOnlyClimate(QStringLiteral("19500101"), QStringLiteral("20001231"));
    TSoilDataTemplate* soil = CompleteSoil();
    // The soil and the crop are saved first, because the element refers to a template by its file
    // and the reader finds it by that path.
    ASSERT_TRUE(soil->SaveXMLTemplate(project.Path(QStringLiteral("soil.soil"))));
    TLAIVegDataTemplate* crop = CompleteCrop();
    ASSERT_TRUE(crop->SaveXMLTemplate(project.Path(QStringLiteral("crop.vege"))));
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(soil);
    sim.GetVegetationOption(0)->SetDataTemplate(crop);
    sim.SetCheckState(kCheckStateChecked);
    sim.GetEvaporationSourceNode()->SetSelectedIndex(1);
    TOverrideParameter* o = sim.GetSoilPointer()->AddOverrideParameter();
    o->SetParameterNode(soil->GetRunoffCurveNumberNode());
    o->SetValues({QStringLiteral("82.5")});
    o->SetCheckState(kCheckStateChecked);

    pugi::xml_document doc;
    pugi::xml_node folder = doc.append_child("Simulations");
    pugi::xml_node element = sim.WriteToXML(doc, folder);
    EXPECT_EQ(ReadXMLAttribute(element, QStringLiteral("Active")), QStringLiteral("true"));
    EXPECT_EQ(ReadXMLAttribute(element, QStringLiteral("ID")), QStringLiteral("7"));
    EXPECT_TRUE(element.child("ptrStation"));
    // A pointer without a template leaves no element behind, so a reader must take a missing
    // element as "not linked".
    EXPECT_FALSE(element.child("ptrIrrigation"));
    // Overrides are written inside the element of the pointer they belong to, and the keyword is
    // looked up in that pointer's template on reading.
    pugi::xml_node ov = element.child("ptrSoilType").child("OverrideParameter");
    ASSERT_TRUE(ov);
    EXPECT_STREQ(ov.attribute("Keyword").value(), "RunoffCurveNumber");
    EXPECT_STREQ(ov.attribute("Active").value(), "true");
    EXPECT_STREQ(ov.child("Value").child_value(), "82.5");

    // The station's href differs in letter case only: the link is still found.
    pugi::xml_attribute href = element.child("ptrStation").attribute("href");
    const QString upper =
        QString::fromUtf8(href.value()).replace(QStringLiteral("period"), QStringLiteral("PERIOD"));
    // The attribute handle refers into the document, so this assignment changes the element that
    // is read back below.
    href = upper.toUtf8().constData();

    TSimulationObject read(&project, nullptr);
    ASSERT_TRUE(read.ExtractFromXML(doc, element));
    EXPECT_EQ(read.GetIndex(), 7);
    EXPECT_EQ(read.GetStationPointer()->GetDataTemplate(), climate);
    EXPECT_EQ(read.GetSoilPointer()->GetDataTemplate(), soil);
    EXPECT_EQ(read.GetVegetationOption(0)->GetDataTemplate(), crop);
    EXPECT_EQ(read.GetLinks().GetOptionCount(TOptionKind::Vegetation), 2);
    EXPECT_EQ(read.GetEvaporationSourceNode()->GetSelectedIndex(), 1);
    EXPECT_EQ(read.GetCheckState(), kCheckStateChecked);
    ASSERT_EQ(read.GetSoilPointer()->GetActiveOverrideCount(), 1);
    // The name is built from the site, the soil with its ticked override and the period, so
    // comparing it covers several restored parts at once.
    EXPECT_EQ(read.GetDescriptiveName(), sim.GetDescriptiveName());
}

TEST_F(SimulationTest, OptionElementsExtendTheLists)
{
    // Two linked pesticide options and one empty behind them; an attached
    // file whose template is not in the project leaves only the empty option.
    TSimulationObject sim(&project, nullptr);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("SimulationObject");
    // Each template needs a saved file, since the options below are resolved by path.
    for (const char* name : {"first.pest", "second.pest"}) {
        auto* t = New<TPesticideDataTemplate>(project.pesticides, QString::fromLatin1(name));
        ASSERT_TRUE(t->SaveXMLTemplate(project.Path(QString::fromLatin1(name))));
    }
    e.append_child("ptrPestOption1").append_attribute("href") =
        project.Path(QStringLiteral("first.pest")).toUtf8().constData();
    e.append_child("ptrPestOption2").append_attribute("href") =
        project.Path(QStringLiteral("second.pest")).toUtf8().constData();
    e.append_child("ptrAttachedFileOption1").append_attribute("href") = "nothing.txt";
    ASSERT_TRUE(sim.ExtractFromXML(doc, e));
    // Two linked options and the empty one behind them make three, while the active count leaves
    // the empty one out.
    EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Pesticide), 3);
    EXPECT_EQ(sim.GetActivePesticideCount(), 2);
    EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::AttachedFile), 1);
}

// Follows override parameters through display, menus, typed input and XML. The steps build on one
// soil template, and the USLE K value set partway through is the one the reading cases fall back
// on.
TEST_F(SimulationTest, OverrideElementAndMenus)
{
    TSimulationObject sim(&project, nullptr);
    TSoilDataTemplate* soil = CompleteSoil();
    sim.GetSoilPointer()->SetDataTemplate(soil);
    TOverrideParameter* fresh = sim.GetSoilPointer()->AddOverrideParameter();
    EXPECT_EQ(fresh->GetColumnText(0), QStringLiteral("Underfined Parameter"));
    EXPECT_EQ(fresh->GetColumnText(1), QStringLiteral("???"));
    pugi::xml_document doc;
    pugi::xml_node written = fresh->WriteToXML(doc, doc.append_child("ptrSoilType"));
    EXPECT_STREQ(written.attribute("Keyword").value(), "");
    EXPECT_STREQ(written.attribute("Active").value(), "false");
    EXPECT_FALSE(written.child("Value"));

    // The parameter menu offers no layered parameter and no horizon count.
    TPopupMenuModel menu;
    TPoint point{};
    THitInfo hit;
    // The column of the hit decides which menu is made: 0 offers the parameters to override, and
    // 2, used at the end of this test, offers the months.
    hit.column = 0;
    ASSERT_TRUE(fresh->CreateMenu(menu, point, hit));
    QStringList captions;
    for (const TMenuItem& item : menu.items)
        captions << item.caption;
    EXPECT_TRUE(captions.contains(QStringLiteral("USLE K factor")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Number of Horizons")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Field capacity")));

    // Values taken from the node: six decimals, whole numbers without a point.
    soil->GetUSLE_KNode()->SetValue(0.1234567);
    fresh->SetParameterNode(soil->GetUSLE_KNode());
    EXPECT_EQ(fresh->GetValues(), QStringList{QStringLiteral("0.123457")});
    fresh->SetParameterNode(soil->GetRunoffCurveNumberNode());
    EXPECT_EQ(fresh->GetValues(), QStringList{QStringLiteral("75")});

    // A typed override of a value parameter keeps within its limits; the
    // user is told the range and the override keeps its value.
    {
        // A reference to the recorder's own list, so messages added by the calls below appear here
        // without fetching it again.
        QStringList& messages = services.recorder->messages;
        messages.clear();
        // 160 is above the limit of 100 and "6o" is no number. Both are refused with one message
        // each, and the value taken from the node, 75, stays.
        EXPECT_FALSE(fresh->AcceptEditedText(QStringLiteral("160"), 1));
        EXPECT_FALSE(fresh->AcceptEditedText(QStringLiteral("6o"), 1));
        EXPECT_EQ(fresh->GetValues(), QStringList{QStringLiteral("75")});
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], QStringLiteral("The value you have entered for \"Runoff curve no.(bare soil)\" "
                                                      "(160) is not a number from 0 to 100.\nIt has not been stored: "
                                                      "the value stays 75."));
        EXPECT_TRUE(fresh->AcceptEditedText(QStringLiteral("60"), 1));
        EXPECT_EQ(fresh->GetValues(), QStringList{QStringLiteral("60")});
        // Accepting 60 adds no message, so the count stays at the two refusals.
        EXPECT_EQ(messages.size(), 2);
    }

    // Reading: "Active" containing "true" ticks; "Value" children replace the template's value.
    struct Case
    {
        const char* xml;
        bool active;
        QStringList values;
        bool bound;
    };
    // The test on "Active" is a case-sensitive search for "true": "True" does not tick, while
    // "untrue" does because it contains the word. An element without children keeps the template's
    // value, 0.123457. One that has children but no "Value" ends up with no values at all. An
    // unknown keyword keeps its values but is neither bound nor active, whatever its "Active"
    // says.
    const Case cases[] = {
        {"<OverrideParameter Keyword=\"USLE_K\" Active=\"true\"><Value>0.5</Value></OverrideParameter>",
         true,
         {"0.5"},
         true},
        {"<OverrideParameter Keyword=\"USLE_K\" Active=\"True\"/>", false, {"0.123457"}, true},
        {"<OverrideParameter Keyword=\"USLE_K\" Active=\"untrue\"><Other/></OverrideParameter>",
         true,
         {},
         true},
        {"<OverrideParameter Keyword=\"NoSuchKey\" Active=\"true\"><Value>7</Value></OverrideParameter>",
         false,
         {"7"},
         false},
    };
    for (const Case& c : cases) {
        pugi::xml_document d;
        ASSERT_TRUE(d.load_string(c.xml));
        // A new override for each case, so nothing read from an earlier element can carry over.
        TOverrideParameter* o = sim.GetSoilPointer()->AddOverrideParameter();
        o->ExtractFromXML(d, d.document_element());
        EXPECT_EQ(o->IsActive(), c.active) << c.xml;
        EXPECT_EQ(o->GetValues(), c.values) << c.xml;
        EXPECT_EQ(o->GetParameterNode() != nullptr, c.bound) << c.xml;
        // Without this, saving a project would lose an override whose keyword is not known to the
        // linked template.
        if (!c.bound) {
            // An unresolved keyword is written back verbatim.
            pugi::xml_document out;
            pugi::xml_node w = o->WriteToXML(out, out.append_child("p"));
            EXPECT_STREQ(w.attribute("Keyword").value(), "NoSuchKey");
            EXPECT_STREQ(w.child("Value").child_value(), "7");
        }
    }

    // Day-and-month overrides: "Mar" from the column-2 menu stores 3 as the month.
    TLAIVegDataTemplate* crop = CompleteCrop();
    sim.GetVegetationOption(0)->SetDataTemplate(crop);
    TOverrideParameter* window = sim.GetVegetationOption(0)->AddOverrideParameter();
    window->SetParameterNode(crop->GetStartPlantWindowNode());
    hit.column = 2;
    ASSERT_TRUE(window->CreateMenu(menu, point, hit));
    // The menu object was already filled by the parameter menu above, so exactly twelve items also
    // means that making a menu replaces the earlier content.
    ASSERT_EQ(menu.items.size(), 12u);
    // Index 2 is the third month. The click changes the second value to "3" and leaves the day,
    // "1", as it came from the node.
    menu.items[2].Click();
    EXPECT_EQ(window->GetValues(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(window->GetColumnText(2), QStringLiteral("Mar"));
    // Column 1 edits the day, so 20 replaces the first value and the month chosen from the menu
    // remains.
    EXPECT_TRUE(window->AcceptEditedText(QStringLiteral("20"), 1));
    EXPECT_EQ(window->GetValues(), (QStringList{QStringLiteral("20"), QStringLiteral("3")}));
}

// Copies an LAI crop into an input record and checks the converted values, then the template's own
// checks and visibility, and last the cases in which the copy is refused.
TEST_F(SimulationTest, LaiTemplateBinding)
{
    TLAIVegDataTemplate* crop = CompleteCrop();
    // The template holds a percentage and the record a fraction, so 50 here is expected as 0.5 in
    // the curve's first y value.
    crop->GetPercentOfMaxLai1Node()->SetValue(50);
    crop->GetPlantDateNode()->SetDay(20); // hidden under "Automatic", still copied
    crop->GetPlantDateNode()->SetMonth(11);
    EXPECT_FALSE(crop->GetPlantDateNode()->GetVisible());
    TSimulationInputs inputs;
    inputs.SetVegetationCount(1, TVegetationModel::LAI);
    ASSERT_TRUE(crop->ConnectToModel(inputs, 0, nullptr));
    const TCropInputs* v = inputs.GetVegetation(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CropName, "Maize");
    EXPECT_DOUBLE_EQ(v->LAICurveY1, 0.5);
    EXPECT_DOUBLE_EQ(v->LAICurveX2, 0.5);
    EXPECT_EQ(v->PlantDate.day, 20);
    EXPECT_EQ(v->PlantDate.month, 11);
    EXPECT_EQ(v->StartPlantWindow.month, 5);
    EXPECT_TRUE(v->ForcePlanting);
    EXPECT_EQ(v->DegreeDaysToMaturity, 1500);

    // Season order check; "Sequence" shows the dates and hides the window.
    crop->GetPercentOfGrowSeason1Node()->SetValue(60);
    crop->GetPercentOfGrowSeason2Node()->SetValue(40);
    // The season check runs in the lists pass, with 60 for the first point against 40 for the
    // second. Its error line arrives through the same list as the missing values.
    crop->UpdateParameterLists();
    EXPECT_TRUE(crop->GetNoDataList().contains(
        QStringLiteral("ERROR!!!: Prop Growing Season 1 is GREATER than Prop Growing Season 2")));
    crop->GetPlantingFormatNode()->SetSelectedIndex(2);
    // Visibility follows the planting format only after this pass, as the choice is made on the
    // node directly.
    crop->UpdateParameterVisibility();
    EXPECT_TRUE(crop->GetPlantingDatesNode()->GetVisible());
    EXPECT_FALSE(crop->GetRotationOptionsNode()->GetVisible());
    EXPECT_FALSE(crop->GetStartPlantWindowNode()->GetVisible());

    // An option of another model than the record's fails, with a warning
    // naming the template; so does an option the record has no crop for.
    TSimulationInputs cover;
    // The record is set up for a cover model before the LAI crop is bound to it. The crop must
    // leave its slot unnamed and explain itself in the warnings. The warning counts options from
    // 1, so index 0 is called option 1.
    cover.SetVegetationCount(1, TVegetationModel::Cover);
    EXPECT_FALSE(crop->ConnectToModel(cover, 0, nullptr));
    EXPECT_TRUE(cover.Crops[0].CropName.empty());
    ASSERT_EQ(cover.Warnings.size(), 1u);
    EXPECT_NE(cover.Warnings[0].find("The template Maize of vegetation option 1 is an LAI crop, but the first "
                                     "vegetation option is a cover model"),
              std::string::npos)
        << cover.Warnings[0];
    // The record was sized for one crop, so index 1 has no place to copy to.
    EXPECT_FALSE(crop->ConnectToModel(inputs, 1, nullptr));
}

// An empty first pesticide option and atrazine in the second, whether the
// gap comes from the project file (a first option whose template is gone, or
// no first option at all) or stands in memory: atrazine is the run's
// pesticide, the module is on, and the output object and the run's "used"
// mark reach its own link.
TEST_F(SimulationTest, APesticideBehindAnEmptyOptionIsBound)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    // The binding needs climate data it can read, so this test uses a real data file and not just
    // a period.
    climate->SetDataFilePath(ChampionPath());
    TSoilDataTemplate* soil = CompleteSoil();
    TLAIVegDataTemplate* crop = CompleteCrop();
    auto* atrazine = New<TPesticideDataTemplate>(project.pesticides, QStringLiteral("Atrazine"));
    ASSERT_TRUE(atrazine->SaveXMLTemplate(project.Path(QStringLiteral("atrazine.pest"))));
    const QByteArray href = project.Path(QStringLiteral("atrazine.pest")).toUtf8();
    const QByteArray gone = project.Path(QStringLiteral("gone.pest")).toUtf8();
    enum class Gap
    {
        FirstOptionGone,
        NoFirstOption,
        InMemory
    };
    for (Gap gap : {Gap::FirstOptionGone, Gap::NoFirstOption, Gap::InMemory}) {
        // The trace shows the enum's number: 0 for the missing file, 1 for the missing first
        // option and 2 for the gap in memory.
        SCOPED_TRACE(static_cast<int>(gap));
        TSimulationObject sim(&project, nullptr);
        if (gap == Gap::InMemory) {
            // Linking quietly at index 1 leaves index 0 empty, so this gap is still there when the
            // simulation is bound. The two cases read from a file have lost theirs by then.
            sim.SetPesticideOptionCount(3);
            sim.GetPesticideOption(1)->LinkTemplateQuietly(atrazine);
        } else {
            pugi::xml_document doc;
            pugi::xml_node e = doc.append_child("SimulationObject");
            if (gap == Gap::FirstOptionGone)
                e.append_child("ptrPestOption1").append_attribute("href") = gone.constData();
            e.append_child("ptrPestOption2").append_attribute("href") = href.constData();
            ASSERT_TRUE(sim.ExtractFromXML(doc, e));
            // Reading closes the gap as unlinking an option does.
            EXPECT_EQ(sim.GetPesticideOption(0)->GetDataTemplate(), atrazine);
            EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Pesticide), 2);
        }
        sim.GetStationPointer()->SetDataTemplate(climate);
        sim.GetSoilPointer()->SetDataTemplate(soil);
        sim.GetVegetationOption(0)->SetDataTemplate(crop);
        TSimulationInputs in;
        ASSERT_TRUE(sim.ConnectParametersToModel(in));
        EXPECT_TRUE(in.UsePesticides);
        // The empty option takes no slot in the record. The record holds one pesticide at index 0,
        // even where its option stands at index 1 of the simulation's list.
        ASSERT_EQ(in.PesticideCount(), 1);
        EXPECT_EQ(in.Pesticides[0].PesticideName, "Atrazine");
        EXPECT_EQ(sim.GetPesticideTemplateName(0), QStringLiteral("Atrazine"));
        const std::vector<TLinkedOption> linked = sim.GetLinks().GetLinkedOptions(TOptionKind::Pesticide);
        ASSERT_EQ(linked.size(), 1u);
        // Three numbers describe a link: its position among the options, the slot derived from
        // that position, and the engine's index, which counts linked options alone. They differ
        // once an empty option comes first.
        EXPECT_EQ(linked[0].slot, kSlotFirstPesticide + linked[0].position);
        EXPECT_EQ(linked[0].engineIndex, 0);
        // The run reports by engine index. With the gap in memory, index 0 has to reach the option
        // at index 1; marking the option at the same index would hit the empty one.
        sim.SetObjectTemplateUsed(TEngineObjectKind::Pesticide, 0, false);
        EXPECT_FALSE(linked[0].pointer->GetUsed());
    }
}

// Maize, a cover-model pasture and wheat as vegetation options 1 to 3. A
// cover model is accepted only as the first option: read from a project file
// the pasture is unlinked and wheat moves up, so the run has maize and wheat
// and no nameless crop. A cover model first and an LAI crop after it, as
// editing can link them, cannot share one run: the binding fails and says why.
TEST_F(SimulationTest, AVegetationOptionOfAnotherModelNeverBecomesANamelessCrop)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    TSoilDataTemplate* soil = CompleteSoil();
    TLAIVegDataTemplate* maize = CompleteCrop(QStringLiteral("Maize"));
    TLAIVegDataTemplate* wheat = CompleteCrop(QStringLiteral("Wheat"));
    auto* pasture = New<TCoverVegDataTemplate>(project.crops, QStringLiteral("Pasture"));
    // The table pairs each template with its file name in option order, and the same index is used
    // below to write the option elements.
    const std::pair<TCustomDataTemplate*, const char*> files[] = {
        {maize, "maize.vege"}, {pasture, "pasture.vege"}, {wheat, "wheat.vege"}};
    for (auto [t, name] : files)
        ASSERT_TRUE(t->SaveXMLTemplate(project.Path(QString::fromLatin1(name))));

    TSimulationObject read(&project, nullptr);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("SimulationObject");
    // Option elements are numbered from 1, so index 0 is written as ptrVegeOption1.
    for (int i = 0; i < 3; ++i)
        e.append_child(("ptrVegeOption" + std::to_string(i + 1)).c_str()).append_attribute("href") =
            project.Path(QString::fromLatin1(files[i].second)).toUtf8().constData();
    ASSERT_TRUE(read.ExtractFromXML(doc, e));
    // The pasture is gone, which leaves maize, wheat and the empty option behind them.
    ASSERT_EQ(read.GetLinks().GetOptionCount(TOptionKind::Vegetation), 3);
    EXPECT_EQ(read.GetVegetationTemplate(0), maize);
    EXPECT_EQ(read.GetVegetationTemplate(1), wheat);
    EXPECT_FALSE(read.GetVegetationOption(2)->HasDataTemplate());
    read.GetStationPointer()->SetDataTemplate(climate);
    read.GetSoilPointer()->SetDataTemplate(soil);
    TSimulationInputs in;
    ASSERT_TRUE(read.ConnectParametersToModel(in));
    ASSERT_EQ(in.VegetationCount(), 2);
    EXPECT_EQ(in.Crops[0].CropName, "Maize");
    EXPECT_EQ(in.Crops[1].CropName, "Wheat");
    // The pasture was dropped while reading, so by the time of the binding there is nothing left
    // to warn about.
    EXPECT_TRUE(in.Warnings.empty());

    TSimulationObject edited(&project, nullptr);
    edited.GetStationPointer()->SetDataTemplate(climate);
    edited.GetSoilPointer()->SetDataTemplate(soil);
    edited.GetVegetationOption(0)->SetDataTemplate(pasture);
    edited.GetVegetationOption(1)->SetDataTemplate(wheat);
    // Editing accepts this mix of models. The conflict shows up later, when the simulation is
    // bound.
    ASSERT_EQ(edited.GetVegetationTemplate(1), wheat);
    TSimulationInputs refused;
    const TResult bound = edited.ConnectParametersToModel(refused);
    EXPECT_FALSE(bound.Ok);
    // The result carries the reason the record's warnings end with.
    ASSERT_FALSE(refused.Warnings.empty());
    // The result and the record must tell the same reason, so a caller may report either of them.
    EXPECT_EQ(bound.Reason.toStdString(), refused.Warnings.back());
    EXPECT_NE(refused.Warnings.back().find("The template Wheat of vegetation option 2 is an LAI crop, but the "
                                           "first vegetation option is a cover model"),
              std::string::npos)
        << refused.Warnings.back();

    // The engine does not run it and says which simulation and why.
    pasture->GetPanPlantDayNode()->SetValue(120);
    pasture->GetDaysPlantingToHarvestNode()->SetValue(150);
    pasture->GetWaterUseEfficNode()->SetValue(15);
    pasture->GetPanHarvestIndexNode()->SetValue(0.4);
    // Four points in rising x order; each row is written to the table's X, Y, Z and W in turn.
    const double rows[][4] = {{1, 0, 40, 0}, {120, 5, 20, 50}, {200, 90, 30, 600}, {300, 0, 60, 0}};
    pasture->GetTable()->SetCount(4);
    for (int i = 0; i < 4; ++i) {
        pasture->GetTable()->SetX(i, rows[i][0]);
        pasture->GetTable()->SetY(i, rows[i][1]);
        pasture->GetTable()->SetZ(i, rows[i][2]);
        pasture->GetTable()->SetW(i, rows[i][3]);
    }
    // The values were set directly on the nodes, so this pass has to run before CanRun is asked.
    pasture->UpdateParameterLists();
    // CanRun does not catch the mix of models: it is true here, and yet the engine refuses the run
    // below. Code that starts a run still has to handle a failed binding.
    ASSERT_TRUE(edited.CanRun()) << edited.GetRunProblem().toStdString();
    TSimulationEngine engine;
    engine.Run().NoGUI = true;
    // The test keeps its own share of the reporter so that it can read the messages after the run.
    // The engine receives a plain pointer to the simulation, which lives on the stack until the
    // test ends.
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    engine.SetSimulationList({&edited});
    engine.RunSimulations();
    EXPECT_FALSE(edited.GetConnected());
    // Exactly one message: the refusal is reported once, and no other message accompanies it.
    ASSERT_EQ(reporter->Messages().size(), 1);
    EXPECT_TRUE(reporter->Messages().front().startsWith(QStringLiteral("The simulation ") +
                                                        edited.GetDescriptiveName() +
                                                        QStringLiteral(" cannot be run: The template Wheat")))
        << reporter->Messages().front().toStdString();
}

// Unlinking an option in the middle moves the later options up with their
// override parameters; the option unlinked takes none of its old ones along.
TEST_F(SimulationTest, ClosingAGapMovesTheOverridesWithTheirTemplates)
{
    TSimulationObject sim(&project, nullptr);
    TLAIVegDataTemplate* a = CompleteCrop(QStringLiteral("A"));
    TLAIVegDataTemplate* b = CompleteCrop(QStringLiteral("B"));
    TLAIVegDataTemplate* c = CompleteCrop(QStringLiteral("C"));
    sim.GetVegetationOption(0)->SetDataTemplate(a);
    sim.GetVegetationOption(1)->SetDataTemplate(b);
    sim.GetVegetationOption(2)->SetDataTemplate(c);
    // B and C each get one override on the same parameter but with different values, 0.3 and 0.5,
    // and only C's is ticked. Whatever sits on the second option afterwards can thus be told apart
    // by node, value and tick.
    TOverrideParameter* onB = sim.GetVegetationOption(1)->AddOverrideParameter();
    onB->SetParameterNode(b->GetHarvestIndexNode());
    onB->SetValues({QStringLiteral("0.3")});
    TOverrideParameter* onC = sim.GetVegetationOption(2)->AddOverrideParameter();
    onC->SetParameterNode(c->GetHarvestIndexNode());
    onC->SetValues({QStringLiteral("0.5")});
    onC->SetCheckState(kCheckStateChecked);

    sim.GetVegetationOption(1)->SetDataTemplate(nullptr);
    // Four options became three: A, C and the empty one at the end.
    ASSERT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 3);
    TDataTemplatePointerTreeObject* second = sim.GetVegetationOption(1);
    EXPECT_EQ(second->GetDataTemplate(), c);
    std::vector<TOverrideParameter*> overrides;
    // The child list is typed for general tree objects, so the overrides are picked out by a cast.
    for (TCustomTreeObject* child : second->GetChildList())
        if (auto* o = dynamic_cast<TOverrideParameter*>(child))
            overrides.push_back(o);
    ASSERT_EQ(overrides.size(), 1u);
    // The moved override is still bound to C's own node. One left over from B would point to a
    // node of a template that is no longer linked.
    EXPECT_EQ(overrides[0]->GetParameterNode(), c->GetHarvestIndexNode());
    EXPECT_EQ(overrides[0]->GetValues(), QStringList{QStringLiteral("0.5")});
    EXPECT_TRUE(overrides[0]->IsActive());
    EXPECT_FALSE(sim.GetVegetationOption(2)->HasDataTemplate());
    // The option that C left must be empty of overrides too, or they would attach themselves to
    // the next template linked there.
    EXPECT_EQ(sim.GetVegetationOption(2)->GetChildCount(), 0);
}

// The other links are complete, so the unreadable climate file is the one thing that can stop this
// binding.
TEST_F(SimulationTest, BindingFailsWithoutClimateData)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(project.Path(QStringLiteral("absent.txt")));
    TSimulationObject sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    TSimulationInputs inputs;
    const TResult bound = sim.ConnectParametersToModel(inputs);
    EXPECT_FALSE(bound.Ok);
    // The climate comes before the soil in the binding, so a failure there leaves the layer count
    // at its initial zero.
    EXPECT_EQ(inputs.LayerCount, 0); // the soil was not connected
    // The reason names the climate file.
    EXPECT_TRUE(bound.Reason.contains(QStringLiteral("absent.txt"))) << bound.Reason.toStdString();
}

} // namespace

namespace {

// Covers three separate subjects on one simulation: tree filters and the selection actions,
// copying with Assign, and reading a pointer element in its older form.
TEST_F(SimulationTest, FilterAssignAndOldPointerForm)
{
    TSimulationObject sim(&project, nullptr);
    sim.SetIndex(3);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil(QStringLiteral("Clay")));
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop(QStringLiteral("Wheat")));
    struct Case
    {
        const char* filter;
        bool shown;
    };
    // After "^" come simulation numbers, separated by commas or line breaks, and index 3 must be
    // among them; "^x" gives no number and hides nothing. Otherwise the words are looked for
    // without regard to case, and all of them must be found. A bar at the end makes one match
    // enough, so "wheat barley|" shows the simulation and "wheat barley" does not.
    const Case cases[] = {{"", true},           {"^3,7", true},          {"^1,2", false},
                          {"wheat clay", true}, {"wheat barley", false}, {"wheat barley|", true},
                          {"^x", true},           {"^3\r\n7\r\n", true}, {"^1\r\n2\r\n", false}};
    for (const Case& c : cases)
        EXPECT_EQ(sim.CanConnectFilteredToTree(QString::fromLatin1(c.filter)), c.shown) << c.filter;
    // A filter from the selection takes a ticked simulation's number, and
    // optimising a view shows a ticked simulation.
    EXPECT_EQ(sim.GetSelectionFilterNumber(), std::nullopt);
    EXPECT_EQ(sim.GetOptimiseAction(), TOptimiseAction::Leave);
    sim.SetCheckState(kCheckStateChecked);
    EXPECT_EQ(sim.GetSelectionFilterNumber(), std::optional<int>(3));
    EXPECT_EQ(sim.GetOptimiseAction(), TOptimiseAction::ExpandParents);
    sim.SetCheckState(kCheckStateUnchecked);

    // A copy takes links, overrides, years and evaporation settings.
    TOverrideParameter* o = sim.GetSoilPointer()->AddOverrideParameter();
    // No values are set here, since binding the node already takes over the node's current one.
    o->SetParameterNode(sim.GetSoilTemplate()->GetUSLE_KNode());
    o->SetCheckState(kCheckStateChecked);
    sim.GetStartYearNode()->SetText(QStringLiteral("1990"));
    sim.OnParameterChange(sim.GetStartYearNode());
    sim.GetPanEvapMultiplierNode()->SetValue(0.8);
    TSimulationObject copy(&project, nullptr);
    copy.Assign(&sim);
    // The copy links to the same soil template and does not duplicate it, so an edit of that
    // template affects both simulations.
    EXPECT_EQ(copy.GetSoilTemplate(), sim.GetSoilTemplate());
    EXPECT_EQ(copy.GetLinks().GetOptionCount(TOptionKind::Vegetation), sim.GetLinks().GetOptionCount(TOptionKind::Vegetation));
    EXPECT_EQ(copy.GetSoilPointer()->GetActiveOverrideCount(), 1);
    EXPECT_EQ(copy.GetStartYearNode()->GetText(), QStringLiteral("1990"));
    // The year's tick is copied along with its text; the test never ticks it on either object.
    EXPECT_EQ(copy.GetStartYearNode()->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(copy.GetPanEvapMultiplierNode()->GetValue(), 0.8);

    // The older pointer form: the path as the element's text.
    TSoilDataTemplate* soil = sim.GetSoilTemplate();
    ASSERT_TRUE(soil->SaveXMLTemplate(project.Path(QStringLiteral("clay.soil"))));
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("SimulationObject");
    // Here the path is the element's text and there is no href attribute, so the reader has to
    // fall back on the text.
    e.append_child("ptrSoilType").text() = project.Path(QStringLiteral("clay.soil")).toUtf8().constData();
    TSimulationObject old(&project, nullptr);
    ASSERT_TRUE(old.ExtractFromXML(doc, e));
    EXPECT_EQ(old.GetSoilTemplate(), soil);
}

// Checks the summary text, lookups by toolbox entry, registration with templates, and the search
// for climate and soil files by name. Comments pile up on the simulation as searches fail, so the
// later checks look at the end of the text.
TEST_F(SimulationTest, SummariesAndLookUps)
{
    TSimulationObject sim(&project, nullptr);
    EXPECT_EQ(sim.GetModelOptionsSummary(false),
              QStringLiteral(
                  "VELDRAN CN: Yes, VELDRAN USLE_LS: Yes, VELDRAN GCovEqu: No, VELDRAN Dry Matter: No, "
                  "VELDRAN DLAI: No, VELDRAN Residue: No, VELDRAN Soil Evap: No, Reset SW: No, Reset "
                  "Residue: No, Update SW after planting: No, Calc Lateral Flow: No, Ignor Crop Kill: No"));
    // With the other argument the summary starts from different settings: "VELDRAN CN" is No here
    // and Yes above, although no model options are linked in either call.
    EXPECT_TRUE(sim.GetModelOptionsSummary(true).startsWith(QStringLiteral("VELDRAN CN: No, ")));
    EXPECT_EQ(sim.GetLinks().GetVegetationFileName(0), QStringLiteral("None"));
    // The first option is unlinked; for it and for index 2 the answer is a text, not a failure.
    EXPECT_EQ(sim.GetLinks().GetVegetationFileName(2), QStringLiteral("None"));

    TSoilDataTemplate* soil = CompleteSoil();
    sim.GetSoilPointer()->SetDataTemplate(soil);
    // The toolbox entry leads to the node of the linked soil. No crop is linked, so a vegetation
    // entry finds nothing and callers must expect a null pointer.
    EXPECT_EQ(sim.GetLinks().GetParameterFromToolbox(project.registry.Soil.USLE_K.get()), soil->GetUSLE_KNode());
    EXPECT_EQ(sim.GetLinks().GetParameterFromToolbox(project.registry.Vegetation.PotMaxLai.get()), nullptr);

    // Registration lists the simulation in its templates' lists.
    sim.SetCheckState(kCheckStateChecked);
    sim.RegisterWithTemplates();
    EXPECT_EQ(soil->GetActiveList(), QStringList{QStringLiteral("   1.  Clay Loam")});

    // Links from listings: no match leaves a comment.
    sim.GetLinks().AssignClimateTemplateByLocation(QStringLiteral("-27.50"), QStringLiteral("151.95"),
                                        {QStringLiteral("site_27.50_150.00.txt")});
    EXPECT_EQ(sim.GetComments(),
              QStringLiteral("Couldn't locate climate file for location (lat=-27.50 , long=151.95). "));
    // Only a file's own name matches, never the folder it lies in; an empty name matches nothing.
    sim.GetLinks().AssignClimateTemplateByLocation(QStringLiteral("-27.50"), QStringLiteral("151.95"),
                                        {QStringLiteral("/sites/-27.50_151.95/other.p51")});
    EXPECT_EQ(sim.GetStationPointer()->GetDataTemplate(), nullptr);
    sim.GetLinks().AssignClimateTemplateByLocation(QString(), QString(), {QStringLiteral("/sites/other.p51")});
    EXPECT_EQ(sim.GetStationPointer()->GetDataTemplate(), nullptr);
    sim.GetLinks().AssignSoilTemplateByName(QStringLiteral("Sand"), {QStringLiteral("/soils/sandy/Loam.soil")});
    EXPECT_TRUE(sim.GetComments().endsWith(QStringLiteral("Couldn't locate sand"))) << sim.GetComments().toStdString();
    sim.GetLinks().AssignSoilTemplateByName(QString(), {QStringLiteral("/soils/Loam.soil")});
    EXPECT_TRUE(sim.GetComments().endsWith(QStringLiteral("Couldn't locate "))) << sim.GetComments().toStdString();
    // The soil linked earlier survives both failed searches: a search without a match adds a
    // comment and leaves the link alone.
    EXPECT_EQ(sim.GetSoilPointer()->GetDataTemplate(), soil);
}

TEST_F(SimulationTest, SoilFromWorkbookRecord)
{
    TSoilImportRecord record;
    record.header = {QStringLiteral("Name"),         QStringLiteral("Thickness"),
                     QStringLiteral("LL15 (mm/mm)"), QStringLiteral("DUL (mm/mm)"),
                     QStringLiteral("SAT (mm/mm)"),  QStringLiteral("AirDry (mm/mm)"),
                     QStringLiteral("BD (g/cc)"),    QStringLiteral("Cn2Bare")};
    // Twelve identical layers, two more than a soil can hold, so the import has to cut the list
    // and say so.
    for (int i = 0; i < 12; ++i)
        record.layers.append({QStringLiteral("Black Vertosol"), QStringLiteral("100"), QStringLiteral("0.2"),
                              QStringLiteral("0.4"), QStringLiteral("0.5"), QStringLiteral("0.1"),
                              QStringLiteral("1.3"), QStringLiteral("78")});
    auto* soil = New<TSoilDataTemplate>(project.soils, QString());
    ASSERT_TRUE(soil->FillFromSoilRecord(record, QStringLiteral("soils.xls")));
    EXPECT_EQ(soil->GetName(), QStringLiteral("Black Vertosol"));
    EXPECT_EQ(soil->GetHorizonCountNode()->GetValue(), 10);
    EXPECT_EQ(soil->GetLayerDepthNode()->GetCount(), 10);
    // Depths add up from the top: ten layers of 100 put the bottom of the last one, index 9, at
    // 1000.
    EXPECT_EQ(soil->GetLayerDepthNode()->GetValue(9), 1000);
    // The record gives fractions and the template holds percentages, so a DUL of 0.4 becomes 40.
    // The plant-available water checked next is DUL less LL15, 0.4 less 0.2, times 100, which
    // gives 20.
    EXPECT_DOUBLE_EQ(soil->GetFieldCapacityNode()->GetValue(0), 40);
    EXPECT_DOUBLE_EQ(soil->GetPAWCNode()->GetValue(0), 20);
    EXPECT_EQ(soil->GetRunoffCurveNumberNode()->GetValue(), 78);
    EXPECT_TRUE(soil->GetComments().startsWith(
        QStringLiteral("Black Vertosol has been extracted from the KESTRA Database file soils.xls")));
    EXPECT_TRUE(soil->GetModified());
    EXPECT_TRUE(services.recorder->messages.join('\n').contains(QStringLiteral("only the first 10 layers")));

    // One layer is left, below the minimum of two. The import then returns false and tells the
    // user the permitted range.
    record.layers = record.layers.mid(0, 1);
    auto* single = New<TSoilDataTemplate>(project.soils, QString());
    EXPECT_FALSE(single->FillFromSoilRecord(record, QStringLiteral("soils.xls")));
    EXPECT_TRUE(services.recorder->messages.last().contains(
        QStringLiteral("A soil must have between 2 and 10 layers")));
}

// Chooses the soil at a fixed place of the list, or cancels; notes the list.
struct TSoilChoicePrompt : THeadlessTemplatePrompt
{
    // Returning no value stands for a cancelled dialog. The list is kept so that the test can
    // check what the user would have been offered.
    std::optional<int> ChooseSoilRecord(const QStringList& list) override
    {
        names = list;
        return choice;
    }
    std::optional<int> choice;
    QStringList names;
};

TEST_F(SimulationTest, SoilImportedFromAWorkbookThroughTheChoiceOfItsSoils)
{
    const QString workbook = QStringLiteral(QY_TEST_DATA "/datafiles/soils.xlsx");
    // Shared with the project, so the test can change the choice between cases and read back the
    // offered names without installing a new prompt.
    auto prompt = std::make_shared<TSoilChoicePrompt>();
    project.prompt = prompt;
    struct Case
    {
        const char* name;
        QString path;
        std::optional<int> choice;
        bool imported;
    };
    // The choice counts from 0, so 1 picks "Clay A" from the three names offered and 7 lies beyond
    // them. In the last case the file is neither kind that can be loaded, so it is refused
    // although 0 would be a possible choice.
    const Case cases[] = {
        {"the second soil chosen", workbook, 1, true},
        {"cancelled", workbook, std::nullopt, false},
        {"a place beyond the list", workbook, 7, false},
        {"neither a template nor a workbook", QStringLiteral(QY_TEST_DATA "/datafiles/soils.txt"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->choice = c.choice;
        auto* soil = New<TSoilDataTemplate>(project.soils, QStringLiteral("Before"));
        // The ordinary template load is the entry point for workbooks as well, and a cancelled or
        // impossible choice is reported as a failed load.
        EXPECT_EQ(soil->LoadXMLTemplate(c.path), c.imported);
        if (!c.imported)
            continue;
        EXPECT_EQ(prompt->names, (QStringList{QStringLiteral("Soil database export"), QStringLiteral("Clay A"),
                                              QStringLiteral("Loam B")}));
        EXPECT_EQ(soil->GetName(), QStringLiteral("Clay A"));
        EXPECT_EQ(soil->GetHorizonCountNode()->GetValue(), 2);
        EXPECT_TRUE(soil->GetFileName().isEmpty()) << "tied to no file until saved";
        // The imported soil exists in memory alone, so it must count as modified for the user to
        // be asked to save it.
        EXPECT_TRUE(soil->GetModified());
    }
}

} // namespace

namespace {

// Builds the choice menu in its two shapes, as a flat list and as a submenu, and clicks items to
// see the link change.
TEST_F(SimulationTest, TemplateMenus)
{
    TSimulationObject sim(&project, nullptr);
    // Stand-ins in the model-options folder: the menu only needs templates.
    for (int i = 0; i < 5; ++i)
        New<TLAIVegDataTemplate>(project.options, QStringLiteral("Options %1").arg(i + 1));
    std::vector<TMenuItem> items;
    sim.CreateDataTemplateMenu(items, QStringLiteral("Options"), false, sim.GetModelOptionsPointer());
    // Five templates and the entry for the default settings in front of them.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].caption, QStringLiteral("<Use Default Settings>"));
    // The tag ends in the template's place in the folder, counted from 0. The fifth template has 4
    // although it is item 5 of the menu, because the default entry comes first.
    EXPECT_EQ(items[5].tag, 36 * 1000 + 4);
    items[5].Click();
    EXPECT_EQ(sim.GetModelOptionsPointer()->GetDataTemplate()->GetName(), QStringLiteral("Options 5"));
    items.clear();
    // The menu is built again because the tick is decided while building: it now marks the
    // template that the click linked.
    sim.CreateDataTemplateMenu(items, QStringLiteral("Options"), false, sim.GetModelOptionsPointer());
    EXPECT_TRUE(items[5].checked);
    // The first entry removes the link, so it works as the way back to the defaults.
    items[0].Click();
    EXPECT_FALSE(sim.GetModelOptionsPointer()->HasDataTemplate());

    // As a submenu: one item with the choices inside; the second vegetation
    // option lists LAI templates only.
    New<TSoilDataTemplate>(project.crops, QStringLiteral("not a crop"));
    New<TLAIVegDataTemplate>(project.crops, QStringLiteral("Wheat"));
    items.clear();
    sim.CreateDataTemplateMenu(items, QStringLiteral("Veg Option 2"), true, sim.GetVegetationOption(1));
    ASSERT_EQ(items.size(), 1u);
    // The crops folder also holds a soil template, put there on purpose. Two entries, the one for
    // ignoring the option and Wheat, show that it was filtered out.
    ASSERT_EQ(items[0].items.size(), 2u);
    EXPECT_EQ(items[0].items[0].caption, QStringLiteral("<Ignore>"));
    EXPECT_TRUE(items[0].items[1].caption.startsWith(QStringLiteral("Wheat   < ")));
}

} // namespace
