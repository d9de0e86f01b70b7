/*
 * Checks how a simulation node and its soil template keep their children, links, derived values
 * and files consistent, without running the engine. The first four tests build a simulation on the
 * fixture's project, link templates through its pointers and read back keys, counts, descriptions
 * and menus. The soil tests fill layer vectors, trigger an update and compare the derived numbers
 * or the list of messages. The last one saves a complete soil, edits the XML text and loads it
 * again. Values must be set before the update call, because the lists and derived vectors are read
 * from its result.
 */
#include "TemplateTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/IntTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <cmath>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

class SimulationNodeTest : public ::testing::Test
{
protected:
    // Declared before the project so that it is constructed first and destroyed last; the services
    // therefore outlive everything the project holds.
    TServicesScope services;
    TTestProject project;

    template <class T> T* New(TDataContainerTreeObject* folder, const QString& name)
    {
        // The tests keep just the raw pointer and do not delete it themselves.
        return NewTemplate<T>(project, folder, name);
    }

    // A complete three-layer soil.
    TSoilDataTemplate* CompleteSoil(const QString& name = QStringLiteral("Clay Loam"))
    {
        // The braces are positional. The depths are cumulative, so 100, 300 and 600 mean layers of
        // 100, 200 and 300 mm. The values after them apply to the whole profile instead of being
        // given layer by layer.
        return NewCompleteSoil(project, name, {{100, 300, 600}, 10, 20, 35, 45, 50, 80, 20, 5, 50});
    }
};

TEST_F(SimulationNodeTest, NewNodeChildrenAndPointers)
{
    TSimulationObject sim(&project, nullptr);
    // The order matters as well as the names, since the lists are compared as a whole.
    // OptionCounts relies on it too: station and soil take child positions 0 and 1, so the first
    // vegetation option sits at 2.
    const QStringList expected = {
        "ptrStation",        "ptrSoilType",   "ptrVegeOption1",  "ptrVegeOption2",
        "ptrTillageOption1", "ptrIrrigation", "ptrPestOption1",  "ptrPhosphorus",
        "ptrNitrate",        "ptrSolutes",    "ptrModelOptions", "ptrAttachedFileOption1",
        "StartYear",         "EndYear"};
    QStringList keys;
    // The static_cast makes no run-time check, so this loop needs each child of a simulation to be
    // a TCustomFormatTreeObject.
    for (TCustomTreeObject* c : sim.GetChildList())
        keys << static_cast<TCustomFormatTreeObject*>(c)->GetKey();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(sim.GetStartYearNode()->GetText(), QStringLiteral("default"));
    EXPECT_EQ(sim.GetPanEvapMultiplierNode()->GetValue(), 1.0);
    EXPECT_EQ(sim.GetStationPointer()->GetChildCount(), 2);
    // The test never adds the simulation to the project; constructing it with the project pointer
    // is enough to register it.
    EXPECT_EQ(project.simulations.size(), 1u);
    EXPECT_EQ(sim.GetCheckType(), kCheckTypeCheckBox);

    struct Row
    {
        TDataTemplatePointerTreeObject* pointer;
        const char* caption;
        const char* text;
    };
    const Row rows[] = {{sim.GetSoilPointer(), "Soil Type", "REQUIRED FIELD!!"},
                        {sim.GetVegetationOption(1), "Veg Option 2", "optional"},
                        {sim.GetModelOptionsPointer(), "Options", "use default"},
                        {sim.GetIrrigationPointer(), "Irrigation", "None"}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.pointer->GetColumnText(0), QString::fromLatin1(r.caption));
        EXPECT_EQ(r.pointer->GetColumnText(1), QString::fromLatin1(r.text));
    }
    // A slot may be empty, but a pointer found in one must report that same slot number as its
    // type index, so lookup and numbering cannot drift apart.
    for (int slot = 0; slot <= 36; ++slot) {
        TDataTemplatePointerTreeObject* p = sim.GetTemplatePointer(slot);
        if (p) {
            EXPECT_EQ(p->GetTypeIndex(), slot);
        }
    }
    // Slot 37 is the first attached-file option; a new simulation has one.
    EXPECT_EQ(sim.GetTemplatePointer(37), sim.GetAttachedFileOption(0));
    EXPECT_EQ(sim.GetTemplatePointer(38), nullptr);
    // The pointer list has its own order: soil comes first here, although the station is the first
    // child of the node.
    EXPECT_EQ(sim.GetTemplatePointerList().front(), sim.GetSoilPointer());
}

TEST_F(SimulationNodeTest, OptionCounts)
{
    TSimulationObject sim(&project, nullptr);
    // Ten is the highest count accepted. Asking for 11 is ignored rather than cut down to 10, so
    // the two options of a new simulation remain.
    sim.SetVegetationOptionCount(11);
    EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 2);
    sim.SetVegetationOptionCount(10);
    ASSERT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Vegetation), 10);
    for (int i = 0; i < 10; ++i) {
        TDataTemplatePointerTreeObject* p = sim.GetVegetationOption(i);
        EXPECT_EQ(p->GetKey(), QStringLiteral("ptrVegeOption%1").arg(i + 1));
        // Type indexes and child positions both start at 2 for vegetation, while the key counts
        // from 1: option 0 is ptrVegeOption1 with type index 2. Only this first option is
        // required.
        EXPECT_EQ(p->GetTypeIndex(), i + 2);
        EXPECT_EQ(p->GetTemplateType(), i == 0 ? kPointerRequired : kPointerOptional);
        EXPECT_EQ(sim.IndexOfChild(p), 2 + i); // each directly behind the previous one
    }
    // Unlike 11 above, zero is a valid count. It removes the option a new simulation starts with,
    // and looking it up then gives null instead of failing.
    sim.SetTillageOptionCount(0);
    EXPECT_EQ(sim.GetTillageOption(0), nullptr);
    EXPECT_EQ(sim.GetLinks().GetOptionCount(TOptionKind::Tillage), 0);
}

TEST_F(SimulationNodeTest, ShortDescriptionAndFileStem)
{
    TSimulationObject sim(&project, nullptr);
    // With nothing linked, just the simulation's number and the separator are left.
    EXPECT_EQ(sim.GetShortDescription(), QStringLiteral("1. "));
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QStringLiteral("North Farm"));
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(New<TSoilDataTemplate>(project.soils, QStringLiteral("Clay Loam")));
    sim.GetVegetationOption(0)->SetDataTemplate(
        New<TLAIVegDataTemplate>(project.crops, QStringLiteral("Wheat")));
    // Stand-ins for a tillage and an irrigation template.
    sim.GetTillageOption(0)->SetDataTemplate(New<TLAIVegDataTemplate>(project.crops, QStringLiteral("T")));
    sim.GetIrrigationPointer()->SetDataTemplate(New<TLAIVegDataTemplate>(project.crops, QStringLiteral("I")));
    // The stem comes from the description in lower case, with spaces and the full stop turned into
    // underscores and the commas kept. Station, soil and first crop appear by name, while the
    // tillage and irrigation links are only counted, giving "2templates".
    EXPECT_EQ(sim.GetSafeFileStem(true), QStringLiteral("1___north_farm,_clay_loam,_wheat__2templates"));
    EXPECT_EQ(sim.GetSafeFileStem(false), QStringLiteral("simulation 1"));
}

TEST_F(SimulationNodeTest, LaterVegetationOptionsTakeLaiTemplatesOnly)
{
    TSimulationObject sim(&project, nullptr);
    auto* soilAsCrop = New<TSoilDataTemplate>(project.soils, QStringLiteral("not a crop"));
    auto* lai = New<TLAIVegDataTemplate>(project.crops, QStringLiteral("Wheat"));
    sim.GetVegetationOption(1)->SetDataTemplate(lai);
    EXPECT_EQ(sim.GetVegetationOption(1)->GetDataTemplate(), lai);
    // The model follows the first option alone: a crop linked to the second leaves it at None
    // until option 0 is filled as well.
    EXPECT_EQ(sim.GetVegetationModel(), TVegetationModel::None);
    sim.GetVegetationOption(0)->SetDataTemplate(lai);
    EXPECT_EQ(sim.GetVegetationModel(), TVegetationModel::LAI);
    // The pointer's menu lists the clearing entry, then the folder's templates.
    TPopupMenuModel menu;
    TPoint point{};
    THitInfo hit;
    // Column 1 holds the pointer's value and column 0 its caption. The menu belongs to the value,
    // so the same call with column 0 returns false below.
    hit.column = 1;
    ASSERT_TRUE(sim.GetVegetationOption(2)->CreateMenu(menu, point, hit));
    // The soil template is in another folder and does not appear: one clearing entry plus Wheat
    // makes two.
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("<Ignore>"));
    // Wheat was created without any parameter values, hence the prefix; the file name follows the
    // template's name.
    EXPECT_EQ(menu.items[1].caption,
              QStringLiteral("(INCOMPLETE)   Wheat   < ") + lai->GetFileName() + QStringLiteral(" >"));
    hit.column = 0;
    EXPECT_FALSE(sim.GetVegetationOption(2)->CreateMenu(menu, point, hit));
    (void)soilAsCrop;
}

TEST_F(SimulationNodeTest, SoilPawcAndChecks)
{
    auto* soil = New<TSoilDataTemplate>(project.soils, QStringLiteral("Test"));
    // A new soil already has three horizons, so the count is not reported as missing, while the
    // three depths exist as elements without data and are.
    EXPECT_EQ(soil->GetHorizonCountNode()->GetValue(), 3);
    EXPECT_EQ(soil->GetLayerDepthNode()->GetCount(), 3);
    EXPECT_EQ(soil->GetKindImageIndex(), 2);
    EXPECT_TRUE(soil->GetNoDataList().contains(QStringLiteral("   * Layer Depth (Cumulative)")));
    EXPECT_FALSE(soil->GetNoDataList().contains(QStringLiteral("   * Number of Horizons")));

    soil->GetHorizonCountNode()->SetValue(2);
    // Changing the count by SetValue does not replace this call, which brings the vectors to two
    // elements before the loop writes to them.
    soil->ResizeLayers();
    const double depth[] = {100, 300}, fc[] = {30, 25}, wp[] = {10, 12};
    for (int i = 0; i < 2; ++i) {
        soil->GetLayerDepthNode()->SetDisplayElement(i, depth[i]);
        soil->GetFieldCapacityNode()->SetDisplayElement(i, fc[i]);
        soil->GetWiltingPointNode()->SetDisplayElement(i, wp[i]);
        soil->GetSatWaterContNode()->SetDisplayElement(i, 40);
    }
    ASSERT_TRUE(soil->CalculateDerivedLayerValues());
    // Field capacity less wilting point, in percent, times layer thickness: (30 - 10)% of 100 mm
    // is 20. The second layer is 300 - 100 = 200 mm thick, so (25 - 12)% gives 26, and the total
    // is 46.
    EXPECT_DOUBLE_EQ(soil->GetPAWCNode()->GetValue(0), 20);
    EXPECT_DOUBLE_EQ(soil->GetPAWCNode()->GetValue(1), 26);
    EXPECT_EQ(soil->GetPAWCNode()->GetComments(), QStringLiteral(" (Total = 46mm)"));
    // Drainable water lies between saturation and field capacity: (40 - 25)% of 200 mm is 30.
    EXPECT_DOUBLE_EQ(soil->GetMaxDailyDrainVolumeNode()->GetValue(1), 30);
    EXPECT_FALSE(soil->GetPAWCNode()->GetConnectable());

    // Raising the count adds elements without data and keeps the first ones.
    soil->GetHorizonCountNode()->SetValue(5);
    // Here the resize is reached through the change handler instead of a direct ResizeLayers call.
    soil->OnParameterChange();
    EXPECT_EQ(soil->GetBulkDensityNode()->GetCount(), 5);
    EXPECT_EQ(soil->GetLayerDepthNode()->GetValue(1), 300);
    // Index 4 is the new fifth layer. It exists, but is marked as not stored, so it can still be
    // told from a depth that was entered.
    EXPECT_FALSE(soil->GetLayerDepthNode()->GetElementStored(4));
}

TEST_F(SimulationNodeTest, SoilLayerMessages)
{
    struct Case
    {
        double depth[3], airDry[3], wp[3], fc[3], sat[3];
        QStringList messages;
    };
    // The first case expects no message: equal neighbouring depths, 300 and 300, are allowed, and
    // only a decrease is an error. The last case breaks two rules at once and fixes the order of
    // the messages, air dry before field capacity: 45 exceeds 40 in layer 1, then 50 exceeds 40
    // and 30 exceeds 20 in layers 2 and 3.
    const Case cases[] = {
        {{100, 300, 300}, {5, 5, 5}, {10, 10, 10}, {30, 30, 30}, {40, 40, 40}, {}},
        {{100, 300, 250},
         {5, 5, 5},
         {10, 10, 10},
         {30, 30, 30},
         {40, 40, 40},
         {"ERROR!!!: Depth in Layer 2 must be not be greater than depth in Layer 3!"}},
        // Depths the engine cannot use name the layer and the value.
        {{-100, 300, 600},
         {5, 5, 5},
         {10, 10, 10},
         {30, 30, 30},
         {40, 40, 40},
         {"ERROR!!!: The depth of layer 1 (-100 mm) must be between 1 and 20000 mm."}},
        {{0, 300, 600},
         {5, 5, 5},
         {10, 10, 10},
         {30, 30, 30},
         {40, 40, 40},
         {"ERROR!!!: The depth of layer 1 (0 mm) must be between 1 and 20000 mm."}},
        {{100, 300, 25000},
         {5, 5, 5},
         {10, 10, 10},
         {30, 30, 30},
         {40, 40, 40},
         {"ERROR!!!: The depth of layer 3 (25000 mm) must be between 1 and 20000 mm."}},
        {{100, std::nan(""), 600},
         {5, 5, 5},
         {10, 10, 10},
         {30, 30, 30},
         {40, 40, 40},
         {"ERROR!!!: The depth of layer 2 (not a number) must be between 1 and 20000 mm."}},
        {{100, 300, 600},
         {45, 5, 5},
         {40, 10, 10},
         {30, 50, 30},
         {40, 40, 20},
         {"ERROR!!!: Insitu air dry mositure should not be greather than wilting point in Layer 1",
          "ERROR!!!: Field capacity should not be greather than saturation limit in Layer2",
          "ERROR!!!: Field capacity should not be greather than saturation limit in Layer3"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh complete soil, so a message can come only from the values
        // written here.
        TSoilDataTemplate* soil = CompleteSoil();
        for (int i = 0; i < 3; ++i) {
            soil->GetLayerDepthNode()->SetDisplayElement(i, c.depth[i]);
            soil->GetInSituAirDryMoistNode()->SetDisplayElement(i, c.airDry[i]);
            soil->GetWiltingPointNode()->SetDisplayElement(i, c.wp[i]);
            soil->GetFieldCapacityNode()->SetDisplayElement(i, c.fc[i]);
            soil->GetSatWaterContNode()->SetDisplayElement(i, c.sat[i]);
        }
        soil->UpdateParameterLists();
        // The whole list is compared, letter for letter, so an extra message fails too. A depth of
        // 25000, for example, must give the range message and nothing else.
        EXPECT_EQ(soil->GetNoDataList(), c.messages);
    }
}

TEST_F(SimulationNodeTest, SoilFileFillsBulkDensityAndRefusesBadLayerCounts)
{
    TSoilDataTemplate* soil = CompleteSoil();
    const QString path = project.Path(QStringLiteral("clay.soil"));
    ASSERT_TRUE(soil->SaveXMLTemplate(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();

    // Without bulk densities every layer gets 1.
    QString noBd = text;
    // The pattern takes out the self-closing element together with the white space before it.
    noBd.remove(QRegularExpression(QStringLiteral("\\s*<BulkDensity[^>]*/>")));
    // Guards the test itself: had the pattern matched nothing, the file would still hold its
    // densities and the default would go unchecked.
    ASSERT_NE(noBd, text);
    project.WriteText(QStringLiteral("nobd.soil"), noBd);
    auto* read = New<TSoilDataTemplate>(project.soils, QString());
    ASSERT_TRUE(read->LoadXMLTemplate(project.Path(QStringLiteral("nobd.soil"))));
    ASSERT_EQ(read->GetBulkDensityNode()->GetCount(), 3);
    EXPECT_EQ(read->GetBulkDensityNode()->GetValue(2), 1.0);
    EXPECT_TRUE(read->IsComplete()) << read->GetNoDataList().join('\n').toStdString();
    // Loading also works out the derived values: (35 - 20)% of the 200 mm second layer is 30.
    EXPECT_DOUBLE_EQ(read->GetPAWCNode()->GetValue(1), 30);

    // One layer and eleven layers are refused with a message.
    for (int layers : {1, 11}) {
        QString bad = text;
        bad.replace(QStringLiteral("<HorizonCount>3</HorizonCount>"),
                    QStringLiteral("<HorizonCount>%1</HorizonCount>").arg(layers));
        // Count and depths are changed together, so the file agrees with itself and the number of
        // layers is what gets it refused. For one layer the text becomes LayerDepth Count="1"
        // value1="100".
        QString depth = QStringLiteral("<LayerDepth Count=\"%1\"").arg(layers);
        for (int i = 1; i <= layers; ++i)
            depth += QStringLiteral(" value%1=\"%2\"").arg(i).arg(i * 100);
        // The match stops before the closing slash, which leaves the end of the element in place.
        bad.replace(QRegularExpression(QStringLiteral("<LayerDepth [^/>]*")), depth);
        project.WriteText(QStringLiteral("bad.soil"), bad);
        // Without this the message from the one-layer pass would satisfy the check for eleven
        // layers.
        services.recorder->messages.clear();
        auto* refused = New<TSoilDataTemplate>(project.soils, QString());
        EXPECT_FALSE(refused->LoadXMLTemplate(project.Path(QStringLiteral("bad.soil")))) << layers;
        EXPECT_TRUE(services.recorder->messages.join('\n').contains(
            QStringLiteral("A soil must have between 2 and 10 layers")))
            << layers << services.recorder->messages.join('\n').toStdString();
        EXPECT_FALSE(refused->IsComplete()) << layers;
    }
}

} // namespace
