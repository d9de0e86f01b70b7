// The pesticide template: its nodes, which nodes the timing and the position
// show and examine, its file, and what it copies into the input record.

#include "TemplateTestSupport.h"
#include "core/DateArrayTreeObject.h"
#include "core/DayMonthTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/OverrideParameter.h"
#include "templates/PesticideDataTemplate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// The nodes in file order: their element names.
const QStringList kKeys = {"PestApplicationTiming",
                           "PesticideDatesAndRates",
                           "TriggerGGDFirst",
                           "TriggerGGDSubsequent",
                           "TriggerDaysFirst",
                           "TriggerDaysSubsequent",
                           "ApplicationDate",
                           "ProductRate",
                           "SubsequentProductRate",
                           "PestApplicationPosition",
                           "HalfLifeVeg",
                           "RefTempHalfLifeVeg",
                           "HalfLifeStubble",
                           "RefTempHalfLifeStubble",
                           "HalfLife",
                           "RefTempHalfLifeSoil",
                           "DegradationActivationEnergy",
                           "BandSpraying",
                           "ConcActiveIngred",
                           "PestEfficiency",
                           "MixLayerThickness",
                           "SorptionCoefficient",
                           "ExtractCoefficient",
                           "CoverWashoffFraction",
                           "CritPestConc"};

// GoogleTest builds a fresh fixture for each test, so templates made in one test are not seen by
// another. The members are initialised in the order they are declared, and the folder's
// initialiser uses the project's root, so the project must stay declared above the folder.
class PesticideTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
        &project.root, QStringLiteral("Pesticide Templates"), QStringLiteral("PesticideTemplates"));

    // May be called several times in one test. The templates then share the folder and the name
    // "Atrazine", so the tests tell them apart by pointer and not by name.
    TPesticideDataTemplate* New() { return NewTemplate<TPesticideDataTemplate>(project, folder, "Atrazine"); }

    // Every parameter node below the template, depth first, by element name.
    static std::map<QString, TCustomFormatTreeObject*> Nodes(TCustomContainerTreeObject* t,
                                                             QStringList* order = nullptr)
    {
        // Keyed by element name, so a second node with the same key would replace the first here
        // while still adding a second entry to the order list. Comparing that list with the
        // expected keys is what would expose a duplicate.
        std::map<QString, TCustomFormatTreeObject*> nodes;
        // A std::function, because the lambda calls itself through the captured name; a plain auto
        // variable could not be used inside its own initialiser.
        std::function<void(TCustomContainerTreeObject*)> walk = [&](TCustomContainerTreeObject* c) {
            for (TCustomTreeObject* child : c->GetChildList()) {
                auto* f = dynamic_cast<TCustomFormatTreeObject*>(child);
                // Skipping happens before the descent, so a child that is no format node, or that
                // has no toolbox, also hides whatever lies below it from the result.
                if (!f || !f->GetToolbox())
                    continue;
                nodes[f->GetToolbox()->GetKey()] = f;
                if (order)
                    order->append(f->GetToolbox()->GetKey());
                // The parent was recorded before this descent, so the timing comes ahead of the
                // scheduling nodes below it, which matches the order of the expected keys.
                if (auto* sub = dynamic_cast<TCustomContainerTreeObject*>(child))
                    walk(sub);
            }
        };
        walk(t);
        return nodes;
    }

    // A template with a value in every node.
    TPesticideDataTemplate* Filled()
    {
        // Neighbouring fields get different numbers, so a copy or a file that swaps two of them,
        // such as the first and subsequent rate (2 and 1.5), shows up in the comparisons of the
        // tests that use this template.
        TPesticideDataTemplate* t = New();
        // Index 3 is the "GDD Crop 2" timing of the case table below. Under it the application
        // date and the list of dates and rates are hidden, yet they are given values too, so that
        // tests can check that hidden values are saved and copied.
        t->GetPestApplicationTimingNode()->SetSelectedIndex(3);
        // Each quoted item is a date, day first, and its rate, separated by a comma. The tests
        // expect 1 November 2000 with 2.5 and 15 January 2001 with 1.25 from this text.
        t->GetPesticideDatesAndRatesNode()->SetText(QStringLiteral("\"01/11/2000,2.5\",\"15/01/2001,1.25\""));
        t->GetTriggerGGDFirstNode()->SetValue(100);
        t->GetTriggerGGDSubsequentNode()->SetValue(200);
        t->GetTriggerDaysFirstNode()->SetValue(14);
        t->GetTriggerDaysSubsequentNode()->SetValue(21);
        t->GetApplicationDateNode()->SetMonth(10);
        t->GetApplicationDateNode()->SetDay(20);
        t->GetPestApplicationPositionNode()->SetSelectedIndex(1);
        t->GetMixLayerThicknessNode()->SetValue(25);
        const std::pair<TPesticideDataTemplate::TReal*, double> reals[] = {
            {t->GetProductRateNode(), 2},
            {t->GetSubsequentProductRateNode(), 1.5},
            {t->GetHalfLifeVegNode(), 5},
            {t->GetRefTempHalfLifeVegNode(), 22},
            {t->GetHalfLifeStubbleNode(), 12},
            {t->GetRefTempHalfLifeStubbleNode(), 21},
            {t->GetHalfLifeNode(), 60},
            {t->GetRefTempHalfLifeSoilNode(), 20},
            {t->GetDegradationActivationEnergyNode(), 55000},
            {t->GetBandSprayingNode(), 50},
            {t->GetConcActiveIngredNode(), 500},
            {t->GetPestEfficiencyNode(), 90},
            {t->GetSorptionCoefficientNode(), 2.25},
            {t->GetExtractCoefficientNode(), 0.3},
            {t->GetCoverWashoffFractionNode(), 0.5},
            {t->GetCritPestConcNode(), 3}};
        for (auto [node, v] : reals)
            node->SetValue(v);
        // Setting values does not stand in for these passes: visibility follows the timing and
        // position at the time of the call, and the no-data list is filled by its own pass. Tests
        // that change the position afterwards have to run the visibility pass again.
        t->UpdateParameterVisibility();
        t->UpdateParameterLists();
        return t;
    }
};

} // namespace

TEST_F(PesticideTemplateTest, NewTemplateHasItsNodesWithoutValues)
{
    TPesticideDataTemplate* t = New();
    QStringList order;
    const auto nodes = Nodes(t, &order);
    // Comparing whole lists checks the sequence as well as the content, so a node that is missing,
    // added or moved fails here even where its lookup by name still works.
    EXPECT_EQ(order, kKeys);
    EXPECT_EQ(t->GetRootName(), QStringLiteral("PesticideDataTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("PesticideType"));
    EXPECT_EQ(t->GetKindImageIndex(), 12);
    for (const auto& [key, node] : nodes) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(node->GetStored());
    }
    // The scheduling nodes hang below the timing.
    EXPECT_EQ(t->GetProductRateNode()->GetParent(), t->GetPestApplicationTimingNode());
    EXPECT_EQ(t->GetHalfLifeNode()->GetParent(), t);
    // The lists wait for the first pass.
    EXPECT_TRUE(t->GetNoDataList().isEmpty());
    // Nothing is stored in the new template, so the first pass has nodes to report and the list
    // goes from empty to filled.
    t->UpdateParameterLists();
    EXPECT_FALSE(t->GetNoDataList().isEmpty());
}

// Runs a table of timing and position pairs, each on a new template, and compares two separate
// sets: the nodes that are visible and the nodes the no-data list names. The sets differ on
// purpose. Fixed Date shows the subsequent rate without examining it, and a hidden canopy
// half-life is still examined.
TEST_F(PesticideTemplateTest, TimingAndPositionShowAndExamineTheirNodes)
{
    struct Case
    {
        const char* name;
        int timing, position;
        QStringList shown, examined; // besides the nodes always shown or examined
    };
    const QStringList alwaysShown = {"PestApplicationTiming", "PestApplicationPosition", "HalfLife",
                                     "RefTempHalfLifeSoil", "DegradationActivationEnergy", "BandSpraying",
                                     "ConcActiveIngred", "PestEfficiency", "MixLayerThickness",
                                     "SorptionCoefficient", "ExtractCoefficient", "CoverWashoffFraction",
                                     "CritPestConc"};
    // The canopy and stubble half-lives are examined whatever the position.
    const QStringList alwaysExamined = alwaysShown + QStringList{"HalfLifeVeg", "RefTempHalfLifeVeg",
                                                                 "HalfLifeStubble", "RefTempHalfLifeStubble"};
    // Despite its name this holds the stubble pair as well: the four nodes that position 0 shows.
    // Position 1 keeps the stubble pair alone and position 2 shows neither.
    const QStringList canopy = {"HalfLifeVeg", "RefTempHalfLifeVeg", "HalfLifeStubble", "RefTempHalfLifeStubble"};
    const QStringList rates = {"ProductRate", "SubsequentProductRate"};
    // Worked through for the first case: 13 nodes are shown in all cases, and the date, two rates
    // and four half-life nodes make 20 visible. Examined are the 17 common ones plus the date and
    // the first rate, 19 in all.
    const Case cases[] = {
        {"Fixed Date: the subsequent rate shown, not examined", 0, 0,
         QStringList{"ApplicationDate"} + rates + canopy, {"ApplicationDate", "ProductRate"}},
        {"Predefined Dates and Rates", 1, 0, QStringList{"PesticideDatesAndRates"} + canopy,
         {"PesticideDatesAndRates"}},
        {"GDD Crop 2", 3, 0, QStringList{"TriggerGGDFirst", "TriggerGGDSubsequent"} + rates + canopy,
         QStringList{"TriggerGGDFirst", "TriggerGGDSubsequent"} + rates},
        {"DAS Crop 3", 7, 0, QStringList{"TriggerDaysFirst", "TriggerDaysSubsequent"} + rates + canopy,
         QStringList{"TriggerDaysFirst", "TriggerDaysSubsequent"} + rates},
        {"Days since fallow", 8, 0, QStringList{"TriggerDaysFirst", "TriggerDaysSubsequent"} + rates + canopy,
         QStringList{"TriggerDaysFirst", "TriggerDaysSubsequent"} + rates},
        {"Below canopy/Above mulch: no canopy half-life", 0, 1,
         QStringList{"ApplicationDate", "HalfLifeStubble", "RefTempHalfLifeStubble"} + rates,
         {"ApplicationDate", "ProductRate"}},
        {"Direct to soil: neither canopy nor stubble", 0, 2, QStringList{"ApplicationDate"} + rates,
         {"ApplicationDate", "ProductRate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPesticideDataTemplate* t = New();
        // Both choices are made before one explicit visibility pass, so the result does not depend
        // on what a change of selection may refresh by itself.
        t->GetPestApplicationPositionNode()->SetSelectedIndex(c.position);
        t->GetPestApplicationTimingNode()->SetSelectedIndex(c.timing);
        t->UpdateParameterVisibility();
        // With no node holding a value, the no-data list names every examined
        // node (two pairs of trigger nodes share their captions: compare names).
        const auto nodes = Nodes(t);
        // This comes after the selections, because the timing and the position are themselves
        // expected in the no-data list. Clearing the stored mark leaves the chosen indices in
        // force, so the lists pass still examines the nodes that belong to this timing.
        for (const auto& [key, node] : nodes)
            node->SetStored(false);
        t->UpdateParameterLists();
        std::set<QString> shown, expectedShown;
        for (const auto& [key, node] : nodes)
            if (node->GetVisible())
                shown.insert(key);
        for (const QString& k : alwaysShown + c.shown)
            expectedShown.insert(k);
        EXPECT_EQ(shown, expectedShown);
        QStringList noData = t->GetNoDataList(), expectedNoData;
        // The at() lookup throws on a key the template lacks, so a misspelt name in the tables
        // fails the test and does not quietly add an empty entry.
        for (const QString& k : alwaysExamined + c.examined)
            expectedNoData << QStringLiteral("   * ") + nodes.at(k)->GetName();
        // The order of the report is not under test, so both sides are sorted. They remain lists,
        // not sets, so a caption that occurs twice must be reported twice.
        noData.sort();
        expectedNoData.sort();
        EXPECT_EQ(noData, expectedNoData);
    }

    // A change of position alone leaves the visibility to the next pass.
    TPesticideDataTemplate* t = New();
    t->GetPestApplicationTimingNode()->SetSelectedIndex(0);
    t->UpdateParameterVisibility();
    ASSERT_TRUE(t->GetHalfLifeVegNode()->GetVisible());
    // Position 2 is direct to soil. The node stays visible right after the change and disappears
    // with the pass that follows, so code that changes the position must call that pass itself.
    t->GetPestApplicationPositionNode()->SetSelectedIndex(2);
    EXPECT_TRUE(t->GetHalfLifeVegNode()->GetVisible());
    t->UpdateParameterVisibility();
    EXPECT_FALSE(t->GetHalfLifeVegNode()->GetVisible());
    EXPECT_FALSE(t->GetHalfLifeStubbleNode()->GetVisible());
}

// Saves a filled template, loads it into a new one and compares node by node, then saves the
// loaded one again and compares the two files. The second save catches values that look equal in
// memory but are written differently.
TEST_F(PesticideTemplateTest, FileRoundTripKeepsEveryValue)
{
    TPesticideDataTemplate* t = Filled();
    t->SetComments(QStringLiteral("Pre-emergent, banded"));
    const QString path = project.Path(QStringLiteral("atrazine.pest"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));

    TPesticideDataTemplate* read = New();
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetComments(), QStringLiteral("Pre-emergent, banded"));
    const auto a = Nodes(t), b = Nodes(read);
    // The comparison uses the displayed text, which works for selections, dates, lists and numbers
    // alike. The checks after the loop look at some of the typed values directly.
    for (const auto& [key, node] : a) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(b.at(key)->GetStored());
        EXPECT_EQ(b.at(key)->GetValueText(), node->GetValueText());
    }
    // The node's own vector holds the rates; the dates of the same text are not in it.
    EXPECT_EQ(read->GetPesticideDatesAndRatesNode()->Values, (std::vector<double>{2.5, 1.25}));
    EXPECT_DOUBLE_EQ(read->GetSorptionCoefficientNode()->GetValue(), 2.25);
    EXPECT_EQ(read->GetApplicationDateNode()->GetDay(), 20);
    // No pass is called after loading in this test, so the load itself must leave the no-data list
    // up to date. The same goes for the visibility checked next.
    EXPECT_TRUE(read->GetNoDataList().isEmpty()) << read->GetNoDataList().join('\n').toStdString();
    // The timing read is shown: GDD Crop 2.
    EXPECT_TRUE(read->GetTriggerGGDFirstNode()->GetVisible());
    EXPECT_FALSE(read->GetApplicationDateNode()->GetVisible());
    auto text = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    const QString again = project.Path(QStringLiteral("again.pest"));
    ASSERT_TRUE(read->SaveXMLTemplate(again));
    // Where the second file mentions its own name, that is turned into the first file's name;
    // everything else must then agree character by character.
    EXPECT_EQ(text(again).replace(QStringLiteral("again.pest"), QStringLiteral("atrazine.pest")), text(path));
    // The number has to be written in its short form, and not with the digits of its nearest
    // binary value.
    EXPECT_TRUE(text(path).contains(QStringLiteral("<ExtractCoefficient>0.3</ExtractCoefficient>")));
}

TEST_F(PesticideTemplateTest, CopiesItsValuesIntoThePesticideOption)
{
    TPesticideDataTemplate* t = Filled();
    t->GetPestApplicationPositionNode()->SetSelectedIndex(2); // hides the canopy values: still copied
    t->UpdateParameterVisibility();
    ASSERT_FALSE(t->GetHalfLifeVegNode()->GetVisible());
    TSimulationInputs in;
    // Two options with the second one bound, so a copy that ignored the index and wrote to the
    // first would be noticed by the check on option 0 further down.
    in.SetPesticideCount(2);
    // A null override list binds the template's own values.
    ASSERT_TRUE(t->ConnectToModel(in, 1, nullptr));
    const TPesticideInputs& p = in.Pesticides[1];
    EXPECT_EQ(p.PesticideName, "Atrazine");
    EXPECT_EQ(p.PestApplicationTiming, 3);
    EXPECT_EQ(p.PestApplicationPosition, 2);
    EXPECT_EQ(p.TriggerGGDFirst, 100);
    EXPECT_EQ(p.TriggerGGDSubsequent, 200);
    EXPECT_EQ(p.TriggerDaysFirst, 14);
    EXPECT_EQ(p.TriggerDaysSubsequent, 21);
    EXPECT_EQ(p.ApplicationDate.day, 20);
    EXPECT_EQ(p.ApplicationDate.month, 10);
    EXPECT_EQ(p.MixLayerThickness, 25);
    // These are compared exactly, without a tolerance, since the values are expected to arrive
    // unscaled: band spraying stays 50 and efficiency stays 90, neither turned into a fraction.
    const std::pair<double, double> reals[] = {{p.ProductRate, 2},
                                               {p.SubsequentProductRate, 1.5},
                                               {p.HalfLifeVeg, 5},
                                               {p.RefTempHalfLifeVeg, 22},
                                               {p.HalfLifeStubble, 12},
                                               {p.RefTempHalfLifeStubble, 21},
                                               {p.HalfLife, 60},
                                               {p.RefTempHalfLifeSoil, 20},
                                               {p.DegradationActivationEnergy, 55000},
                                               {p.BandSpraying, 50},
                                               {p.ConcActiveIngred, 500},
                                               {p.PestEfficiency, 90},
                                               {p.SorptionCoefficient, 2.25},
                                               {p.ExtractCoefficient, 0.3},
                                               {p.CoverWashoffFraction, 0.5},
                                               {p.CritPestConc, 3}};
    for (auto [got, expected] : reals)
        EXPECT_EQ(got, expected);
    EXPECT_EQ(p.PesticideDatesAndRates.dates,
              (std::vector<double>{EncodeDate(2000, 11, 1), EncodeDate(2001, 1, 15)}));
    EXPECT_EQ(p.PesticideDatesAndRates.amounts, (std::vector<double>{2.5, 1.25}));
    EXPECT_EQ(in.Pesticides[0].PesticideName, ""); // the other option is not touched

    // The name follows the template's; an option the record lacks fails the
    // binding, copying nothing.
    t->SetName(QStringLiteral("Atrazine 900"));
    ASSERT_TRUE(t->ConnectToModel(in, 1, nullptr));
    EXPECT_EQ(in.Pesticides[1].PesticideName, "Atrazine 900");
    // The record has two options, so index 5 is out of range. The count checked next shows that
    // the record is not enlarged to make room.
    EXPECT_FALSE(t->ConnectToModel(in, 5, nullptr));
    EXPECT_EQ(in.PesticideCount(), 2);

    // Overrides: the application date as day 1 and month 11; a value that is
    // not a number ends the copy with false.
    TSimulationObject sim(&project, nullptr);
    TDataTemplatePointerTreeObject* pointer = sim.GetPesticideOption(0);
    ASSERT_NE(pointer, nullptr);
    pointer->SetDataTemplate(t);
    // The order inside matters. Binding the node fills the override with the node's current value,
    // so the test's values must be set afterwards or they would be replaced. The tick comes last
    // and makes the override active.
    auto override = [&](TCustomFormatTreeObject* node, QStringList values) {
        TOverrideParameter* o = pointer->AddOverrideParameter();
        o->SetParameterNode(node);
        o->SetValues(values);
        o->SetCheckState(kCheckStateChecked);
        return o;
    };
    override(t->GetApplicationDateNode(), {"1", "11"});
    // A copy taken once the date override exists. The override added later is not in it, which is
    // why the failing case takes a second list, holding both.
    const TOverrideList overrides = pointer->GetChildList();
    TSimulationInputs g;
    g.SetPesticideCount(1);
    ASSERT_TRUE(t->ConnectToModel(g, 0, &overrides));
    EXPECT_EQ(g.Pesticides[0].ApplicationDate.day, 1);
    EXPECT_EQ(g.Pesticides[0].ApplicationDate.month, 11);
    override(t->GetHalfLifeNode(), {"long"});
    const TOverrideList bad = pointer->GetChildList();
    TSimulationInputs h;
    h.SetPesticideCount(1);
    EXPECT_FALSE(t->ConnectToModel(h, 0, &bad));
    // On false the record may therefore be partly filled: fields copied ahead of the bad half-life
    // keep their new values. A caller must not go on to use a record whose binding failed.
    EXPECT_EQ(h.Pesticides[0].PestApplicationTiming, 3); // copied before the failure
}
