// The phosphorus, solutes and model-options templates: their nodes, what
// each option shows and examines, their files and what they copy into the
// input record.

#include "TemplateTestSupport.h"
#include "core/DayMonthTreeObject.h"
#include "engine/SimulationInputs.h"
#include "templates/ModelSetupDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/PhosphorusDataTemplate.h"
#include "templates/SolutesDataTemplate.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace qy;
using namespace qy::test;

namespace {

// Builds the line that a node without a value gets in the no-data list. It uses the node's current
// name, so the expected lists below follow a renamed node, while a change to the leading blanks or
// the star breaks them.
QString Listed(const TCustomFormatTreeObject* node)
{
    return QStringLiteral("   * ") + node->GetName();
}

// Services, project and folder depend on each other in this order, because members are built as
// they are declared. The one folder, created with the phosphorus key, holds the templates of all
// three kinds in these tests.
class NutrientTemplateTest : public ::testing::Test
{
protected:
    TServicesScope services;
    TTestProject project;
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
        &project.root, QStringLiteral("Templates"), QStringLiteral("PhosphorusTemplates"));

    // Returns a template with nothing left in its no-data list. It fills both the enrichment ratio
    // and the clay percentage, although option 1 shows only the latter, so that the tests can also
    // follow a hidden value into the record.
    TPhosphorusDataTemplate* FilledPhosphorus()
    {
        auto* t = NewTemplate<TPhosphorusDataTemplate>(project, folder, QStringLiteral("Red ferrosol"));
        t->GetTotalPConcNode()->SetValue(650);
        t->GetColwellPNode()->SetValue(45);
        t->GetPBINode()->SetValue(120);
        t->GetEnrichmentRatioNode()->SetValue(2.5);
        t->GetClayPercentageNode()->SetValue(35);
        t->GetPEnrichmentOptionNode()->SetSelectedIndex(1);
        t->GetDissolvedPOptionNode()->SetSelectedIndex(1);
        // Setting nodes directly is followed by these two calls, visibility first and lists
        // second, and the tests below keep the same order. OnParameterChange is not used here.
        t->UpdateParameterVisibility();
        t->UpdateParameterLists();
        return t;
    }
};

} // namespace

TEST_F(NutrientTemplateTest, PhosphorusNodesChecksAndRecord)
{
    auto* t = NewTemplate<TPhosphorusDataTemplate>(project, folder, QStringLiteral("New"));
    EXPECT_EQ(t->GetRootName(), QStringLiteral("PhosphorusDataTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("PhosphorusType"));
    EXPECT_EQ(t->GetKindImageIndex(), 14);
    // Filled at construction, in the order of examination: never complete while empty.
    EXPECT_EQ(t->GetNoDataList(),
              (QStringList{Listed(t->GetTotalPConcNode()), Listed(t->GetPEnrichmentOptionNode()),
                           Listed(t->GetEnrichmentRatioNode()), Listed(t->GetDissolvedPOptionNode()),
                           Listed(t->GetColwellPNode()), Listed(t->GetPBINode())}));
    EXPECT_FALSE(t->IsComplete());
    // Before an enrichment option is chosen the ratio is shown and the clay percentage hidden, and
    // only the ratio appears in the list above. Option 1, chosen in the filled template below,
    // swaps the two.
    EXPECT_TRUE(t->GetEnrichmentRatioNode()->GetVisible());
    EXPECT_FALSE(t->GetClayPercentageNode()->GetVisible());

    TPhosphorusDataTemplate* f = FilledPhosphorus();
    EXPECT_TRUE(f->GetNoDataList().isEmpty());
    EXPECT_FALSE(f->GetEnrichmentRatioNode()->GetVisible());
    EXPECT_TRUE(f->GetClayPercentageNode()->GetVisible());
    TSimulationInputs in;
    ASSERT_TRUE(f->ConnectToModel(in, -1, nullptr));
    EXPECT_EQ(in.TotalPConc, 650);
    EXPECT_EQ(in.ColwellP, 45);
    EXPECT_EQ(in.PBI, 120);
    // The ratio is hidden under option 1 and is copied all the same: what ConnectToModel hands
    // over here does not depend on what is shown.
    EXPECT_EQ(in.EnrichmentRatio, 2.5);
    EXPECT_EQ(in.ClayPercentage, 35);
    EXPECT_EQ(in.PEnrichmentOption, 1);
    EXPECT_EQ(in.DissolvedPOption, 1);
}

TEST_F(NutrientTemplateTest, PhosphorusFilesOldAndNewAndMissing)
{
    TPhosphorusDataTemplate* f = FilledPhosphorus();
    const QString path = project.Path(QStringLiteral("soil.phos"));
    ASSERT_TRUE(f->SaveXMLTemplate(path));
    // The template starts with an empty name, so the name checked below can only have come from
    // the file.
    auto* read = NewTemplate<TPhosphorusDataTemplate>(project, folder, QString());
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_EQ(read->GetName(), QStringLiteral("Red ferrosol"));
    EXPECT_EQ(read->GetColwellPNode()->GetValue(), 45);
    EXPECT_EQ(read->GetPBINode()->GetValue(), 120);
    EXPECT_EQ(read->GetPEnrichmentOptionNode()->GetSelectedIndex(), 1);
    EXPECT_TRUE(read->GetNoDataList().isEmpty());
    // Loading fills many nodes, yet the template must not count as modified afterwards.
    EXPECT_FALSE(read->GetModified());

    // Files of earlier versions kept Colwell P and the buffering index inside
    // the dissolved-P method's element; a file that has either in its own
    // place is not looked into.
    const struct
    {
        const char* name;
        bool colwellInside, pbiInside;
        double colwell, pbi; // expected; 0: no value
    } cases[] = {
        {"both inside", true, true, 45, 120},
        {"Colwell P in its own place", false, true, 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case parses the saved file again and edits its own copy in memory, so the elements
        // moved for one case don't carry over to the next. The file at path itself is never
        // rewritten, because the edited document is saved under another name.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.toStdString().c_str()));
        pugi::xml_node type = doc.document_element().child("PhosphorusType");
        pugi::xml_node method = type.child("DissolvedPOption");
        // Without the method's element there is nothing to move the values into, so the test stops
        // here instead of checking an unchanged file.
        ASSERT_TRUE(method);
        for (auto [key, inside] : {std::pair{"ColwellP", c.colwellInside}, std::pair{"PBI", c.pbiInside}})
            if (inside) {
                // The copy has to come before the removal, since removing the child destroys the
                // node that is being copied. Afterwards the value exists only inside the method's
                // element.
                method.append_copy(type.child(key));
                type.remove_child(key);
            }
        const QString old = project.Path(QStringLiteral("old.phos"));
        ASSERT_TRUE(doc.save_file(old.toStdString().c_str()));
        auto* t = NewTemplate<TPhosphorusDataTemplate>(project, folder, QString());
        ASSERT_TRUE(t->LoadXMLTemplate(old));
        // In the first case both values are found inside the method, giving 45 and 120. In the
        // second, Colwell P is read from its own place, so the element is not searched and the
        // buffering index moved into it stays without a value, although it is in the file.
        EXPECT_EQ(t->GetColwellPNode()->GetStored(), c.colwell != 0);
        EXPECT_EQ(t->GetPBINode()->GetStored(), c.pbi != 0);
        if (c.colwell != 0) {
            EXPECT_EQ(t->GetColwellPNode()->GetValue(), c.colwell);
        }
        if (c.pbi != 0) {
            EXPECT_EQ(t->GetPBINode()->GetValue(), c.pbi);
        }
        // The index that was not found must also be reported, so the template can't pass as
        // complete with a value the reader skipped.
        EXPECT_EQ(t->GetNoDataList().contains(Listed(t->GetPBINode())), c.pbi == 0);
    }

    // A file that has gone: false, the file state left as it was, and never complete.
    auto* gone = NewTemplate<TPhosphorusDataTemplate>(project, folder, QStringLiteral("Gone"));
    const TTemplateFileState before = gone->GetFileState();
    EXPECT_FALSE(gone->LoadXMLTemplate(project.Path(QStringLiteral("nowhere.phos"))));
    EXPECT_EQ(gone->GetFileState(), before);
    EXPECT_FALSE(gone->IsComplete());
    // A file the base reader cannot read: false as well.
    project.WriteText(QStringLiteral("broken.phos"), QStringLiteral("<not xml"));
    auto* broken = NewTemplate<TPhosphorusDataTemplate>(project, folder, QStringLiteral("Broken"));
    EXPECT_FALSE(broken->LoadXMLTemplate(project.Path(QStringLiteral("broken.phos"))));
    EXPECT_FALSE(broken->IsComplete());
}

TEST_F(NutrientTemplateTest, SolutesLayersShownExaminedAndCopied)
{
    auto* t = NewTemplate<TSolutesDataTemplate>(project, folder, QStringLiteral("Salt"));
    EXPECT_EQ(t->GetRootName(), QStringLiteral("SolutesDataTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("SolutesType"));
    EXPECT_EQ(t->GetKindImageIndex(), 18);
    // The default concentration, rainfall, irrigation and mixing values are needed whatever the
    // starting condition. The order here is the order of examination, because whole lists are
    // compared.
    const QStringList others = {
        Listed(t->GetInitialSoilSoluteConcDefaultNode()), Listed(t->GetSoluteRainfallConcentrationNode()),
        Listed(t->GetSoluteIrrigaitonConcentrationNode()), Listed(t->GetSoluteMixingCoefficientNode())};
    EXPECT_EQ(t->GetNoDataList(), others);
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(t->GetInitialSoilSoluteConcNode(k)->GetVisible()) << k;

    // Layer k gets 10 x k, so a copied number tells which layer it came from: 30 can only be layer
    // 3. The values are set while the layers are still hidden.
    for (int k = 1; k <= 10; ++k)
        t->GetInitialSoilSoluteConcNode(k)->SetValue(10.0 * k);
    t->GetInitialSoilSoluteConcDefaultNode()->SetValue(5);
    t->GetSoluteRainfallConcentrationNode()->SetValue(3);
    t->GetSoluteIrrigaitonConcentrationNode()->SetValue(60);
    t->GetSoluteMixingCoefficientNode()->SetValue(0.6);

    // The option's index is also the number of layers defined, which is why the checks below
    // compare k with it directly.
    const struct
    {
        const char* name;
        int option;
    } cases[] = {{"Constant", 0}, {"Define Lay1-3", 3}, {"Define Lay1-10", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->GetInitialStartingConditionsOptionsNode()->SetSelectedIndex(c.option);
        EXPECT_EQ(t->GetInitialStartingConditionsOptionsNode()->GetSelectedText(),
                  QString::fromLatin1(c.name));
        t->UpdateParameterVisibility();
        // Layer 1 loses its value after the visibility is set and before the lists are built. With
        // option 3 or 10 it is the single entry in the list; with option 0 the layer is hidden and
        // its missing value is not reported.
        t->GetInitialSoilSoluteConcNode(1)->SetStored(false); // layer 1 without a value
        t->UpdateParameterLists();
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(t->GetInitialSoilSoluteConcNode(k)->GetVisible(), k <= c.option) << k;
        EXPECT_TRUE(t->GetInitialSoilSoluteConcDefaultNode()->GetVisible());
        EXPECT_EQ(t->GetNoDataList(),
                  c.option > 0 ? QStringList{Listed(t->GetInitialSoilSoluteConcNode(1))} : QStringList{});
        // The value is put back because the copy below expects 10 in layer 1, and the next case
        // starts from filled layers.
        t->GetInitialSoilSoluteConcNode(1)->SetValue(10);

        TSimulationInputs in;
        // The -1 marks entries that must not be written. With option 3, entries 0 to 2 become 10,
        // 20 and 30, and entries 3 to 9 have to keep the -1.
        in.InitialSoilSoluteConc.fill(-1);
        ASSERT_TRUE(t->ConnectToModel(in, -1, nullptr));
        EXPECT_EQ(in.InitialStartingConditionsOptions, c.option);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(in.InitialSoilSoluteConc[static_cast<std::size_t>(k - 1)],
                      k <= c.option ? 10.0 * k : -1)
                << k;
        EXPECT_EQ(in.InitialSoilSoluteConcDefault, 5);
        EXPECT_EQ(in.SoluteRainfallConcentration, 3);
        EXPECT_EQ(in.SoluteIrrigaitonConcentration, 60);
        EXPECT_EQ(in.SoluteMixingCoefficient, 0.6);
    }

    // An override of the choice changes the option the engine gets; the
    // layers copied follow the node's own choice.
    t->GetInitialStartingConditionsOptionsNode()->SetSelectedIndex(2);
    TSimulationObject sim(&project, nullptr);
    TDataTemplatePointerTreeObject* pointer = sim.GetSolutesPointer();
    pointer->SetDataTemplate(t);
    // The override needs its parameter node, its value as text and the checked state. The list
    // taken from the pointer is passed to ConnectToModel by address, so it has to stay alive
    // during that call.
    TOverrideParameter* o = pointer->AddOverrideParameter();
    o->SetParameterNode(t->GetInitialStartingConditionsOptionsNode());
    o->SetValues({"5"});
    o->SetCheckState(kCheckStateChecked);
    const TOverrideList overrides = pointer->GetChildList();
    TSimulationInputs in;
    in.InitialSoilSoluteConc.fill(-1);
    ASSERT_TRUE(t->ConnectToModel(in, -1, &overrides));
    // The two parts of the record differ on purpose: the option is the overridden 5, while only
    // the node's own 2 layers are copied. Entry 1 therefore holds 20 and entry 2 keeps its -1.
    EXPECT_EQ(in.InitialStartingConditionsOptions, 5);
    EXPECT_EQ(in.InitialSoilSoluteConc[1], 20);
    EXPECT_EQ(in.InitialSoilSoluteConc[2], -1);
}

TEST_F(NutrientTemplateTest, SolutesChangesMarkTheirSimulations)
{
    auto* t = NewTemplate<TSolutesDataTemplate>(project, folder, QStringLiteral("Salt"));
    t->SetModified(false);
    // Creating the template and clearing its flag may already have sent notifications, so the
    // count is compared with this starting value. The marked list is checked as a whole, so
    // nothing before the change may have marked a template.
    const int before = project.notifications;
    t->OnParameterChange();
    ASSERT_EQ(project.marked.size(), 1u);
    EXPECT_EQ(project.marked[0], t);
    EXPECT_EQ(project.notifications, before + 1);
}

TEST_F(NutrientTemplateTest, ModelOptionsStartComplete)
{
    auto* t = NewTemplate<TModelSetupDataTemplate>(project, folder, QStringLiteral("Options"));
    EXPECT_EQ(t->GetRootName(), QStringLiteral("ModelOptionsTemplate"));
    EXPECT_EQ(t->GetKey(), QStringLiteral("ModelOptions"));
    EXPECT_EQ(t->GetKindImageIndex(), 20);
    EXPECT_TRUE(t->GetNoDataList().isEmpty());
    EXPECT_TRUE(t->GetChangedList().isEmpty());
    EXPECT_EQ(t->GetInitialPAWCNode()->GetValue(), 0.5);
    // Each switch is paired with the state it has in a new template: the last two start on and the
    // other ten off. All of them count as stored, so none is reported as missing.
    const struct
    {
        TBooleanMenuTreeObject* node;
        bool yes;
    } switches[] = {{t->GetResetResidueMassNode(), false},         {t->GetResetSoilWaterNode(), false},
                    {t->GetUpdateSWAfterPlantingNode(), false},    {t->GetCalculateLateralFlowNode(), false},
                    {t->GetIgnoreCropDeathNode(), false},          {t->GetUse_VELDRAN_DryMatterNode(), false},
                    {t->GetUse_VELDRAN_GCovEqnNode(), false},      {t->GetUse_VELDRAN_PotSENode(), false},
                    {t->GetUse_VELDRAN_DLAINode(), false},         {t->GetUse_VELDRAN_ResidueNode(), false},
                    {t->GetUse_VELDRAN_USLE_LSFactorNode(), true}, {t->GetUse_VELDRAN_CNNode(), true}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.node->GetName().toStdString());
        EXPECT_TRUE(s.node->GetStored());
        EXPECT_EQ(s.node->GetState(), s.yes);
        EXPECT_FALSE(s.node->DiffersFromDefault(1));
    }
    EXPECT_FALSE(t->GetResetDateForSoilWaterNode()->GetVisible());

    TSimulationInputs in;
    ASSERT_TRUE(t->ConnectToModel(in, -1, nullptr));
    EXPECT_TRUE(in.Use_VELDRAN_USLE_LSFactor);
    // This switch reaches the record as a number, 1 for on and 0 for off, unlike its neighbour
    // above, which is checked as a truth value.
    EXPECT_EQ(in.Use_VELDRAN_CN, 1);
    EXPECT_FALSE(in.ResetSoilWater);
    EXPECT_EQ(in.InitialPAWC, 0.5);

    // A reset switched on: its date and value are shown and examined.
    t->GetResetSoilWaterNode()->SetSelectedIndex(1);
    t->GetUse_VELDRAN_CNNode()->SetSelectedIndex(0);
    t->UpdateParameterVisibility();
    t->UpdateParameterLists();
    EXPECT_TRUE(t->GetResetDateForSoilWaterNode()->GetVisible());
    EXPECT_EQ(t->GetNoDataList(), (QStringList{Listed(t->GetResetDateForSoilWaterNode()),
                                               Listed(t->GetPercentPAWCAtDateNode())}));
    t->GetResetDateForSoilWaterNode()->SetDay(15);
    t->GetResetDateForSoilWaterNode()->SetMonth(4);
    // The date alone is not enough, as the percentage was listed as missing too. The list is empty
    // only after both have been filled and the lists rebuilt.
    t->GetPercentPAWCAtDateNode()->SetValue(80);
    t->UpdateParameterLists();
    EXPECT_TRUE(t->GetNoDataList().isEmpty());
    TSimulationInputs on;
    ASSERT_TRUE(t->ConnectToModel(on, -1, nullptr));
    EXPECT_TRUE(on.ResetSoilWater);
    EXPECT_EQ(on.ResetDateForSoilWater.day, 15);
    EXPECT_EQ(on.ResetDateForSoilWater.month, 4);
    EXPECT_EQ(on.PercentPAWCAtDate, 80);
    EXPECT_EQ(on.Use_VELDRAN_CN, 0);

    // The file keeps the switches.
    const QString path = project.Path(QStringLiteral("o.mopt"));
    ASSERT_TRUE(t->SaveXMLTemplate(path));
    auto* read = NewTemplate<TModelSetupDataTemplate>(project, folder, QString());
    ASSERT_TRUE(read->LoadXMLTemplate(path));
    EXPECT_TRUE(read->GetResetSoilWaterNode()->GetState());
    EXPECT_FALSE(read->GetUse_VELDRAN_CNNode()->GetState());
    // The date is visible right after loading, with no call to UpdateParameterVisibility here, so
    // loading itself applies the switch it has read.
    EXPECT_TRUE(read->GetResetDateForSoilWaterNode()->GetVisible());
    EXPECT_EQ(read->GetPercentPAWCAtDateNode()->GetValue(), 80);
}
