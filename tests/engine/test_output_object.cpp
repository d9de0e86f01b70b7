/*
 * Drives an output object through its public calls and checks the two trees it keeps: the
 * time-series tree, present from construction, and the report tree, which CreateReportTree adds.
 * Each test makes its object from a TOutputEnvironment, which also supplies the simulation whose
 * crops, pesticides and modification count some tests use. Count setters add or remove headers,
 * and naming, selection, sizing and comparison then work on the series those headers brought in.
 * Report nodes are reached by key or by catalogue descriptor and filled by WriteSummaries, so the
 * tree has to be created before either is tried.
 */
#include <pugixml.hpp>
// The output object: its trees, counts, catalogue, naming and look-ups.

#include "OutputTestSupport.h"
#include "core/Toolbox.h"
#include "engine/SummaryTable.h"
#include "engine/VeldranSimulation.h"

#include <gtest/gtest.h>

#include <set>

using namespace qy;
using namespace qy::test;

namespace {

// Takes the direct children only, in tree order, so comparing with a literal list checks
// membership and position at once. Series below a nested header do not appear.
QStringList ChildNames(TCustomContainerTreeObject* node)
{
    QStringList names;
    for (TCustomTreeObject* c : node->GetChildList())
        names << c->GetName();
    return names;
}

// GoogleTest builds a new fixture for each test, so counters such as the simulation's modification
// count start again. As a member, the environment outlives the output objects, which are locals of
// the test bodies.
class OutputObject : public ::testing::Test
{
protected:
    TOutputEnvironment env;
};

// The 90 series are 81 fixed ones, 3 soil-layer headers with 2 each and 1 solute-layer header with
// 3. The layer count is still 0 at this point, so these default headers do not follow from it.
TEST_F(OutputObject, NewObjectHasTheFixedSeriesAndDefaultHeaders)
{
    auto out = env.Make();
    EXPECT_EQ(out->GetSeriesCount(), 90);
    EXPECT_EQ(out->GetLayerCount(), 0);
    // A failed ASSERT leaves the test at once, which keeps the header look-ups below from reading
    // through null.
    ASSERT_EQ(out->SoilLayerHeaderCount(), 3);
    ASSERT_EQ(out->SoluteLayerHeaderCount(), 1);
    EXPECT_EQ(out->VegHeaderCount(), 0);
    EXPECT_EQ(out->PesticideHeaderCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out->GetSoilLayerHeader(i)->GetName(), QStringLiteral("Soil Layer %1").arg(i));
    EXPECT_EQ(out->GetSoluteLayerHeader(0)->GetName(), QStringLiteral("Soil Layer 1"));
    // Out-of-range look-ups return null: header 3 is one past the last of three, and series are
    // tried at -1 and at 90, one past index 89.
    EXPECT_EQ(out->GetSoilLayerHeader(3), nullptr);
    EXPECT_EQ(out->GetSeries(-1), nullptr);
    EXPECT_EQ(out->GetSeries(90), nullptr);

    EXPECT_EQ(out->GetTimeSeriesRoot()->GetName(), QStringLiteral("Sim A"));
    EXPECT_EQ(ChildNames(out->GetTimeSeriesRoot()),
              QStringList({"Inputs", "Water Balance Outputs", "Soil Outputs", "Ring Tank Outputs",
                           "Pesticide Outputs", "Phosphorus Outputs", "Nitrate Outputs", "Solute Outputs",
                           "Model Outputs"}));
    // The soil-layer headers follow the soil group's fixed series.
    const QStringList soil = ChildNames(out->GetSoilOutputs());
    // Nine fixed series take positions 0 to 8, so the headers start at 9 and the size is 9 + 3 =
    // 12. It is asserted because soil[8] is read next.
    ASSERT_EQ(soil.size(), 12);
    EXPECT_EQ(soil[8], QStringLiteral("Reduction in Residue from Tillage (kg/ha)"));
    EXPECT_EQ(soil.mid(9), QStringList({"Soil Layer 0", "Soil Layer 1", "Soil Layer 2"}));

    // Every series carries its descriptor's code as index, nothing is selected.
    for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList()) {
        // A series without a descriptor ends the test here, since the next check reads through the
        // pointer.
        ASSERT_NE(s->GetToolbox(), nullptr);
        EXPECT_EQ(s->GetIndex(), s->GetToolbox()->OutputCode) << s->GetName().toStdString();
        EXPECT_FALSE(s->GetActiveOutput());
        EXPECT_EQ(s->GetOutputObject(), out.get());
    }
    // Series list order: soil group, then the layer headers' series, then on.
    EXPECT_EQ(out->GetSeries(44), out->GetResidueReductionFromTillage());
    // Three layers of two series fill indices 45 to 50, which puts the first phosphorus check at
    // 51. These indices hold for the default counts.
    EXPECT_EQ(out->GetSeries(45), out->GetSoilLayerHeader(0)->GetSoilWater());
    EXPECT_EQ(out->GetSeries(51), out->GetPhosParticulateConc());
    EXPECT_EQ(out->GetSeries(81), out->GetSoluteLayerHeader(0)->GetSolute_Load_Layer_kg_per_ha());
    EXPECT_EQ(out->GetSeries(89), out->GetVolumeBalanceErrorSeries());
}

// A key need not be unique: TotalCover is both a whole-object series with code 2008 and a crop
// series with code 4004, and the code tells them apart. The crop and pesticide rows expect plain
// catalogue names because the naming calls, which append the item's name, have not been made.
TEST_F(OutputObject, CatalogueRowsGiveNameCodeAndAccumulation)
{
    auto out = env.Make();
    out->SetCropCount(1);
    out->SetPesticideCount(1);
    struct Row
    {
        TVELDRANTimeSeriesTreeObject* series;
        const char* key;
        const char* name;
        int code;
        bool accumulates;
    };
    // A new object has no crop or pesticide headers, so these are fetched after the counts above
    // are set.
    TVegTimeSeriesHeader* veg = out->GetVegHeader(0);
    TPesticideTimeSeriesHeader* pest = out->GetPesticideHeader(0);
    const Row rows[] = {
        {out->GetRainfall(), "Rainfall", "Rainfall (mm)", 1050, true},
        {out->GetMinTemp(), "MinTemp", "Minimum Temperature oC", 1051, false},
        {out->GetEToEvap(), "EToEvap", "ETo (FAO56) mm", 105234, true},
        {out->GetRunoffFromIrrigation(), "RunoffFromIrrigation", "Runoff from Rainfall (mm)", 1957, true},
        {out->GetIrrigationEvaporativeLosses(), "IrrigationEvaporativeLosses",
         "Irrigation Evaporative Losses (mm)", 10044444, true},
        {out->GetRingTankStorageLevel(), "RingTankStorageLevel", "Ring-Tank storage Level (%)", 11025, false},
        {out->GetTotalCover(), "TotalCover", "Total Cover (%)", 2008, false},
        {out->GetSolute_Conc_Soil_mg_per_kg(), "Solute_Conc_Soil_mg_per_kg",
         "Total Soil Solute (Conc) mg/kg_soil", 64701, false},
        {out->GetCropState(), "CropState", "Crop Stage", 7001, false},
        {out->GetVolumeBalanceErrorSeries(), "VolumeBalanceError", "Volume Balance Error", 7006, false},
        {veg->GetTotalCover(), "TotalCover", "Total Cover (this crop) (%)", 4004, false},
        {veg->GetYield(), "Yield", "Yield (t/ha)", 4009, true},
        {veg->GetLeafAreaIndex(), "LeafAreaIndex", "Leaf Area Index", 4002, false},
        {pest->GetTotalPestLossAsPercentOfInput(), "TotalPestLossAsPercentOfInput",
         "Pest losses as percent of last input (%)", 5016, false},
        {out->GetSoluteLayerHeader(0)->GetSolute_Load_Layer_mg_per_kg(), "Solute_Load_Layer_mg_per_kg",
         "Layer Solute (Conc) mg/kg_soil", 6705, false},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.series, nullptr) << r.key;
        EXPECT_EQ(r.series->GetKey(), QString::fromLatin1(r.key));
        EXPECT_EQ(r.series->GetName(), QString::fromLatin1(r.name)) << r.key;
        EXPECT_EQ(r.series->GetIndex(), r.code) << r.key;
        EXPECT_EQ(r.series->GetCanAccumulate(), r.accumulates) << r.key;
    }
    // 81 fixed + 1 crop x 12 + 1 pesticide x 16 + 3 layers x 2 + 1 solute layer x 3.
    EXPECT_EQ(out->GetSeriesCount(), 81 + 12 + 16 + 6 + 3);
    // The set drops repeats. The three soil layers share their two descriptors, so 118 series give
    // 81 + 12 + 16 + 2 + 3 = 114. A descriptor, and with it the code, therefore stands for a kind
    // of series and not for one node.
    std::set<TTimeSeriesToolbox*> descriptors;
    for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList())
        descriptors.insert(s->GetToolbox());
    EXPECT_EQ(descriptors.size(), 114u);
}

// The soil-layer headers go from 3 to 5, then 2, then 4, so both growing and shrinking are tried.
// One layer count drives the soil and solute headers together: five layers give 81 + 10 + 15 = 106
// series, two give 81 + 4 + 6 = 91.
TEST_F(OutputObject, CountsAddAndRemoveHeadersWithTheirSeries)
{
    auto out = env.Make();
    out->SetLayerCount(5);
    EXPECT_EQ(out->GetLayerCount(), 5);
    EXPECT_EQ(out->SoilLayerHeaderCount(), 5);
    EXPECT_EQ(out->SoluteLayerHeaderCount(), 5);
    EXPECT_EQ(out->GetSeriesCount(), 81 + 5 * 2 + 5 * 3);
    // Layer 4's header sits after layer 3's, before nothing else of the group.
    const QStringList soil = ChildNames(out->GetSoilOutputs());
    EXPECT_EQ(soil.mid(9),
              QStringList({"Soil Layer 0", "Soil Layer 1", "Soil Layer 2", "Soil Layer 3", "Soil Layer 4"}));
    // Each header belongs to its group and each series to the node it hangs under.
    TSoilTimeSeriesHeader* layer4 = out->GetSoilLayerHeader(4);
    EXPECT_TRUE(out->GetSoilOutputs()->OwnsChild(layer4));
    EXPECT_TRUE(layer4->OwnsChild(layer4->GetSoilWater()));
    EXPECT_EQ(layer4->GetSoilWater()->GetParent(), layer4);
    // The series list and the tree refer to the same objects by two routes, so a listed series
    // must also hang in the tree. A null parent makes the condition false before OwnsChild is
    // called.
    for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList())
        EXPECT_TRUE(s->GetParent() && s->GetParent()->OwnsChild(s)) << s->GetName().toStdString();
    out->SetLayerCount(2);
    EXPECT_EQ(out->SoilLayerHeaderCount(), 2);
    EXPECT_EQ(out->SoluteLayerHeaderCount(), 2);
    EXPECT_EQ(out->GetSeriesCount(), 81 + 2 * 2 + 2 * 3);
    // Both groups keep nine other children beside their layer headers, hence 9 + 2 = 11 each.
    EXPECT_EQ(out->GetSoilOutputs()->GetChildCount(), 11);
    EXPECT_EQ(out->GetSoluteOutputs()->GetChildCount(), 11);

    out->SetLayerCount(4);
    out->SetCropCount(2);
    out->SetPesticideCount(0);
    // The per-layer arrays must be resized along with the headers, one entry per layer, and
    // CropPotMaxLai follows the crop count in the same way.
    EXPECT_EQ(out->LayerDrainUpperLimit.size(), 4u);
    EXPECT_EQ(out->LayerAirDryLimit.size(), 4u);
    EXPECT_EQ(out->LayerSaturationLimit.size(), 4u);
    EXPECT_EQ(out->LayerKsat.size(), 4u);
    EXPECT_EQ(out->CropPotMaxLai.size(), 2u);
    // Crop headers directly after "Soil Outputs", in crop order.
    const QStringList root = ChildNames(out->GetTimeSeriesRoot());
    // The soil group is child 2 of the root, so the two crop headers take 3 and 4 and push the
    // later groups back. Their names still show the placeholder, as NameVegSeries has not run.
    EXPECT_EQ(root.mid(2, 3), QStringList({"Soil Outputs", "(?) ", "(?) "}));
    EXPECT_EQ(out->GetTimeSeriesRoot()->GetChild(3), out->GetVegHeader(0));
    EXPECT_EQ(out->GetTimeSeriesRoot()->GetChild(4), out->GetVegHeader(1));
    out->SetCropCount(0);
    EXPECT_EQ(out->GetTimeSeriesRoot()->GetChildCount(), 9);
}

TEST_F(OutputObject, NamingAtTheStartOfARun)
{
    // The crop numbers have a gap at 2, while D, with number 3, stands at list position 2. Header
    // 2 must still get the placeholder, so names are not handed out by list position.
    env.simulation.crops = {{0, "A"}, {1, "B"}, {3, "D"}};
    env.simulation.pesticides = {{0, "Atrazine"}};
    auto out = env.Make();
    out->SetLayerCount(2);
    out->SetCropCount(4);
    out->SetPesticideCount(2);
    // The naming calls rename headers that exist, together with their series, so they come after
    // the count setters.
    out->NameVegSeries();
    out->NameLayerSeries();
    out->NamePesticideSeries();
    EXPECT_EQ(out->GetVegHeader(0)->GetName(), QStringLiteral("A Outputs"));
    EXPECT_EQ(out->GetVegHeader(1)->GetName(), QStringLiteral("B Outputs"));
    EXPECT_EQ(out->GetVegHeader(2)->GetName(), QStringLiteral("(?) Outputs"));
    EXPECT_EQ(out->GetVegHeader(3)->GetName(), QStringLiteral("(?) Outputs")); // beyond the third crop
    // The crop name goes in brackets after the catalogue name, so Yield (t/ha) becomes Yield
    // (t/ha) [A]. This keeps the same series of two crops apart.
    EXPECT_EQ(out->GetVegHeader(0)->GetYield()->GetName(), QStringLiteral("Yield (t/ha) [A]"));
    EXPECT_EQ(out->GetVegHeader(1)->GetYield()->GetName(), QStringLiteral("Yield (t/ha) [B]"));
    EXPECT_EQ(out->GetVegHeader(0)->GetCropCover()->GetName(), QStringLiteral("Green Cover (%) [A]"));
    // Naming moves the soil headers from their zero-based default, Soil Layer 0, to the one-based
    // Layer 1. In series names the layer number goes before the unit, so index 1 gives Drainage
    // (layer 2) (mm). Solute headers count from 1 before naming as well.
    EXPECT_EQ(out->GetSoilLayerHeader(0)->GetName(), QStringLiteral("Layer 1"));
    EXPECT_EQ(out->GetSoilLayerHeader(1)->GetSoilWater()->GetName(),
              QStringLiteral("Available Soil Water (layer 2) (mm)"));
    EXPECT_EQ(out->GetSoilLayerHeader(1)->GetLayerDrainage()->GetName(),
              QStringLiteral("Drainage (layer 2) (mm)"));
    EXPECT_EQ(out->GetSoluteLayerHeader(1)->GetName(), QStringLiteral("Soil Layer 2"));
    EXPECT_EQ(out->GetSoluteLayerHeader(1)->GetSolute_Load_Layer_mg_per_L()->GetName(),
              QStringLiteral("Solute Conc. (layer 2) (mg/L_soil_water)"));
    EXPECT_EQ(out->GetPesticideHeader(0)->GetName(), QStringLiteral("Atrazine Outputs"));
    // Two headers share one defined pesticide, so the second falls back to the placeholder.
    EXPECT_EQ(out->GetPesticideHeader(1)->GetName(), QStringLiteral("(?) Outputs"));
    EXPECT_EQ(out->GetPesticideHeader(0)->GetPestLossLeaching()->GetName(),
              QStringLiteral("Pest lost in leaching (g) [Atrazine]"));
    EXPECT_EQ(out->GetCropName(3), QStringLiteral("(?)"));
}

TEST_F(OutputObject, ReportTreeIsBuiltOnceAndFindsSummaryValues)
{
    auto out = env.Make();
    EXPECT_EQ(out->GetReportRoot(), nullptr);
    out->CreateReportTree();
    TAnchorTreeObject* root = out->GetReportRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 10);
    // A repeated call must keep the first tree, since a rebuild would make pointers such as root
    // stale.
    out->CreateReportTree();
    EXPECT_EQ(out->GetReportRoot(), root);
    // Chart, 16 values, two more charts and the sediment concentration.
    EXPECT_EQ(out->GetAnnualWaterBalanceSummary()->GetChildCount(), 20);
    EXPECT_EQ(out->GetFallowWaterBalanceSummary()->GetChildCount(), 1 + 7 + 4 + 2);
    EXPECT_EQ(out->GetRingTankSummary()->GetChildCount(), 12);
    EXPECT_EQ(out->GetRingTankSummary()->GetName(), QStringLiteral("Annual Rank Tank Summary"));
    EXPECT_EQ(out->GetSoilSummary()->GetChildCount(), 0);

    TVeldranInputModule& reg = env.registry;
    EXPECT_NE(out->FindReportObject(reg.WaterBalanceOutputs.Rainfall.get()), nullptr);
    EXPECT_NE(out->FindReportObject(reg.NitrateOutputs.Annual_Runoff_N03Period.get()), nullptr);
    // A null result does not prove that a node is missing: the ring-tank caption has a
    // PropDaysOverflow node, yet this look-up by descriptor does not return it. CropsPlanted is
    // asked for before a crop summary has been added.
    EXPECT_EQ(out->FindReportObject(reg.IrrigationOutputs.PropDaysOverflow.get()), nullptr);
    EXPECT_EQ(out->FindReportObject(reg.CropOutputs.CropsPlanted.get()), nullptr);

    out->SetCropSummaryCount(2);
    out->SetPesticideSummaryCount(1);
    // One chart stands ahead of the crop summaries, so two crops give 1 + 2 children.
    EXPECT_EQ(out->GetCropSummaries()->GetChildCount(), 1 + 2);
    EXPECT_EQ(out->GetPesticideSummaries()->GetChildCount(), 2);
    EXPECT_EQ(out->GetCropSummary(1)->GetSummaryNode()->GetChildCount(), 8);
    EXPECT_EQ(out->GetPesticideSummary(0)->GetSummaryNode()->GetChildCount(), 14);
    out->SetCropSummaryCount(1);
    out->SetPesticideSummaryCount(0);
    // With one crop left the chart stays, giving 1 + 1 = 2. Under the pesticides the leading node
    // goes with the last summary, so the count falls from 2 to 0 and not to 1.
    EXPECT_EQ(out->GetCropSummaries()->GetChildCount(), 2);
    EXPECT_EQ(out->GetPesticideSummaries()->GetChildCount(), 0);
}

// Children that are not TCustomFormatTreeObject are skipped silently, so the result can be shorter
// than the child list.
static QStringList ChildKeys(TCustomContainerTreeObject* node)
{
    QStringList keys;
    for (TCustomTreeObject* c : node->GetChildList())
        if (auto* f = dynamic_cast<TCustomFormatTreeObject*>(c))
            keys << f->GetKey();
    return keys;
}

// The report tree is the summary table's walk: each caption shows its charts
// and values in the report's order, a count as a whole number, and every
// summary output of the catalogue that a run works out has its node.
TEST_F(OutputObject, ReportTreeWalksTheSummaryTableUnderItsCaptions)
{
    auto out = env.Make();
    out->CreateReportTree();
    out->SetCropSummaryCount(1);
    out->SetPesticideSummaryCount(1);
    const TItemSummaryNodes& crop = *out->GetCropSummary(0);
    const TItemSummaryNodes& pesticide = *out->GetPesticideSummary(0);
    // Each row pairs a caption with the keys expected directly beneath it, in order. A crop or
    // pesticide summary appears as one child of its caption, and its own values are checked by a
    // separate row.
    const struct
    {
        const char* name;
        TCustomContainerTreeObject* node;
        QStringList keys;
    } layouts[] = {
        {"annual", out->GetAnnualWaterBalanceSummary(),
         {"PieChart", "Rainfall", "Irrigation", "Runoff", "SoilEvap", "Transpiration", "EvapoTrans", "Drainage",
          "LateralFlow", "Overflow", "RunoffAsPercentOfInflow", "EvaporationAsPercentOfInflow",
          "TranspirationAsPercentOfInflow", "DrainageAsPercentOfInflow", "PotentialEvaporationAsPercentOfInflow",
          "SoilErosion", "OffSiteSedimentDelivery", "StatsChart1", "StatsChart2", "AvgSedConcInRunoff"}},
        {"in crop", out->GetCropWaterBalanceSummary(),
         {"CropPieChart", "CropRainfall", "CropIrrigation", "CropRunoff", "CropSoilEvap", "CropTranspiration",
          "CropEvapoTrans", "CropDrainage", "CropLateralFlow", "CropOverflow", "CropSoilErosion",
          "CropOffSiteSedDel"}},
        {"in fallow", out->GetFallowWaterBalanceSummary(),
         {"FallowPieChart", "FallowRainfall", "FallowRunoff", "FallowSoilEvap", "FallowDrainage",
          "FallowSoilErosion", "FallowOffSiteSedDel", "HalvornErosionIndex", "AnnualAverageCover",
          "FallowDaysGreater50pcCov", "CovOnDayBeforePlanting", "AvgFallowEfficiency",
          "SedimentEMCBeforeDelivery", "SedimentEMCAfterDelivery"}},
        {"ring tank", out->GetRingTankSummary(),
         {"OutflowIrrigationML_yr", "OutflowIrrigationDeliveredML_yr", "OutflowEvaporationML_yr",
          "OutflowSeepageML_yr", "OutflowOverflowML_yr", "InflowRunoffML_yr", "InflowRainfallML_yr",
          "InflowAdditionalML_yr", "EffectiveInflowAdditionalML_yr", "AverageStorageLevel", "PropDaysOverflow",
          "PropYearsOverflow"}},
        {"crops", out->GetCropSummaries(), {"StatsChart1", "CropSummary"}},
        {"a crop", crop.GetSummaryNode(),
         {"CropsPlanted", "CropsHarvest", "CropsKickedBucket", "AvgYieldPerHarv", "AvgYieldPerPlant",
          "AvgYieldPerYear", "YieldDivTrans", "ResidueCovDivTrans"}},
        {"pesticides", out->GetPesticideSummaries(), {"", "PesticideSummary"}},
        {"a pesticide", pesticide.GetSummaryNode(),
         {"PestApplic", "ProductApplic", "AvgBoundPestConcInRunoff", "AvgUnboundPestConcInRunoff",
          "AvgCombinedPestConcInRunoff", "AvgPestLoadWat", "AvgPestLoadSed", "AvgPestLoadTot", "LossAppRatio",
          "DaysCrit1", "DaysCrit2", "DaysCrit3", "DaysCrit4", "PestEMC"}},
        {"phosphorus", out->GetPhosphorusSummary(),
         {"ParticPConc", "DissolvedPConc", "BioParticPConc", "BioPConc", "Phos_Conc_Total_mg_per_L",
          "ParticPExport", "DissolvePExport", "BioParticPExport", "BioExport", "TotExport", "PhosEMC"}},
        {"nitrate", out->GetNitrateSummary(),
         {"Annual_N03_N_Store_TopLayer_kg_per_ha", "Annual_N03_N_Store_BotLayer_kg_per_ha",
          "Annual_TotalN_Store_TopLayer_kg_per_ha", "Annual_N03_N_Load_Leaching_kg_per_ha",
          "Annual_N03_N_Load_Runoff_kg_per_ha", "Annual_Particulate_N_Runoff_kg_per_ha",
          "Annual_Drainage_N03Period", "Annual_Runoff_N03Period"}},
        {"solute", out->GetSoluteSummary(),
         {"Solute_Load_Soil_kg_per_ha", "Solute_Export_Leach_kg_per_ha", "Solute_Conc_Leach_mg_per_L"}},
        {"soil", out->GetSoilSummary(), {}},
    };
    for (const auto& l : layouts)
        EXPECT_EQ(ChildKeys(l.node), l.keys) << l.name;

    // The crop and pesticide counts are whole numbers; the other values are not.
    const std::set<std::string> counts = {"CropsPlanted", "CropsHarvest", "CropsKickedBucket", "PestApplic"};
    for (const TItemSummaryNodes* holder : {&crop, &pesticide})
        for (TCustomTreeObject* node : holder->GetSummaryNode()->GetChildList()) {
            const std::string key = dynamic_cast<TCustomFormatTreeObject*>(node)->GetKey().toStdString();
            // Comparing two booleans checks both directions: CropsPlanted must be an int node, and
            // AvgYieldPerHarv must not be one.
            EXPECT_EQ(dynamic_cast<TOptValueTreeObject<int>*>(node) != nullptr, counts.count(key) == 1) << key;
            // Looking up by key must return the very node met on the walk, not another object with
            // the same key.
            EXPECT_EQ(holder->GetValueNode(key), node) << key;
        }

    // Every summary output of the catalogue that a run works out has its node.
    TVeldranInputModule& reg = env.registry;
    for (const TToolboxList* list :
         {reg.GetWaterBalanceOutputs(), reg.GetIrrigationOutputs(), reg.GetCropOutputs(),
          reg.GetPesticideOutputs(), reg.GetPhosphorusOutputs(), reg.GetNitrateOutputs(), reg.GetSoluteOutputs()})
        for (TCustomToolbox* t : *list) {
            // Only outputs with this flag set are required to have a node.
            if (!t->GetSensitivityEnabled())
                continue;
            // constData points into this array, so it has to be a named local that lives through
            // the look-ups and the message.
            const QByteArray key = t->GetKey().toLatin1();
            // One hit is enough: a value may be found through the object itself or through the
            // crop or pesticide summary, which is why one of each was added above.
            EXPECT_TRUE(out->GetReportValue(t->GetKey()) || crop.GetValueNode(key.constData()) ||
                        pesticide.GetValueNode(key.constData()))
                << key.constData();
        }
}

TEST_F(OutputObject, PreparingSizesSelectedSeriesAndFlags)
{
    auto out = env.Make();
    out->GetRainfall()->SetActiveOutput(true);
    out->PrepareSeriesForRun(10);
    // Only the selected series gets storage, so Rainfall has 10 values and Runoff none. The date
    // array is sized without being selected.
    EXPECT_EQ(out->GetRainfall()->GetValueCount(), 10);
    EXPECT_EQ(out->GetRunoff()->GetValueCount(), 0);
    EXPECT_EQ(out->GetDateArray()->GetFirstValueList()->Count(), 10);
    // Asserted because index 45, the last of 46, is read next.
    ASSERT_EQ(out->ManagementEventFlags.size(), 46u);
    EXPECT_EQ(out->ManagementEventFlags[45].size(), 10u);
    EXPECT_EQ(out->ProxyManagementEventFlags.size(), 46u);

    out->ReleaseSeries();
    EXPECT_EQ(out->GetRainfall()->GetValueCount(), 0);
    EXPECT_EQ(out->GetDateArray()->GetFirstValueList()->Count(), 0);
    EXPECT_TRUE(out->ManagementEventFlags.empty());
    EXPECT_TRUE(out->ProxyManagementEventFlags.empty());
    // Selecting, sizing and releasing together raise the modification count only once.
    EXPECT_EQ(env.simulation.modified, 1);
}

TEST_F(OutputObject, SelectionAndComparison)
{
    auto out = env.Make();
    // A node with a series' code selects the first series of that code.
    TCaptionTreeObject probe(nullptr, QStringLiteral("x"));
    // The probe shares nothing with the Runoff series but this index, so SelectSeries must go by
    // the number and not by name or type.
    probe.SetIndex(1002);
    out->SelectSeries(&probe);
    EXPECT_TRUE(out->GetRunoff()->GetActiveOutput());
    EXPECT_EQ(out->GetRunoff()->GetCheckState(), kCheckStateChecked);
    EXPECT_EQ(env.simulation.modified, 1);
    // Selecting a series that is already selected must not count as another modification.
    out->SelectSeries(&probe);
    EXPECT_EQ(env.simulation.modified, 1);

    out->SelectAllSeries();
    for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList())
        EXPECT_TRUE(s->GetActiveOutput());

    auto reference = env.Make();
    TVerificationSimulationStatus status;
    // Here out has its series selected and reference does not, yet they match, so selection plays
    // no part in the comparison. The status gets one entry for each of the 90 series.
    EXPECT_TRUE(out->CompareWithReference(status, *reference));
    EXPECT_EQ(status.GetTimeSeriesStatus().size(), 90u);
    EXPECT_EQ(status.GetTimeSeriesStatus()[0].Name, QStringLiteral("Rainfall (mm)"));
    // A reference of fewer series fails cleanly.
    out->SetLayerCount(5);
    TVerificationSimulationStatus second;
    QString error;
    // Five layers make 106 series against the reference's 90. The refusal must give an error text
    // and leave no entries, so that a caller cannot take a partial list for a result.
    EXPECT_FALSE(out->CompareWithReference(second, *reference, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(second.GetTimeSeriesStatus().empty());
}

TEST_F(OutputObject, WritesAnEmptyProjectElement)
{
    auto out = env.Make();
    pugi::xml_document doc;
    pugi::xml_node sim = doc.append_child("Simulation");
    pugi::xml_node node = out->WriteToXML(sim);
    // The name check also shows that a node was created, because pugixml returns an empty name for
    // a null handle. The null attribute and child handles below convert to false.
    EXPECT_STREQ(node.name(), "OutputObject");
    EXPECT_FALSE(node.first_attribute());
    EXPECT_FALSE(node.first_child());
}

} // namespace

#include "core/FakeTreeView.h"

namespace {
// GoogleTest does not let TEST and TEST_F share a suite, so this test has its own suite name and
// builds its own environment.
TEST(OutputObjectView, ActiveSeriesForAnAnalysisAreCappedAtFifty)
{
    TOutputEnvironment env;
    env.simulation.id = 0;
    FakeTreeView view; // outlives the object, whose series leave it
    auto out = env.Make();
    out->GetTimeSeriesRoot()->ConnectToTree(&view);
    // Connecting the root must reach the series nested below it, without a call for each.
    EXPECT_TRUE(out->GetRainfall()->IsConnected());
    EXPECT_EQ(view.GetCheckType(out->GetRainfall()->GetNode()), kCheckTypeCheckBox);
    // Setting the check state has to make a series active too, since nothing else here selects the
    // series that AddActiveSeriesToList gathers.
    for (TVELDRANTimeSeriesTreeObject* s : out->GetSeriesList())
        s->SetCheckState(kCheckStateChecked);
    std::vector<TTimeSeriesTreeObject*> list;
    out->AddActiveSeriesToList(list);
    // Of the 90 checked series the list takes 50, beginning with Rainfall.
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front(), out->GetRainfall());
    EXPECT_EQ(out->GetRainfall()->GetShortName(), QStringLiteral("1. Rainfall (mm)"));

    // Toggling the cumulative view twice restores it and notifies twice.
    int changes = 0;
    out->SetOnSeriesChanged([&changes](TVeldranOutputObject*) { ++changes; });
    const bool cumulative = out->GetRunoff()->GetCumulative();
    out->GetRunoff()->ToggleCumulative();
    out->GetRunoff()->ToggleCumulative();
    EXPECT_EQ(out->GetRunoff()->GetCumulative(), cumulative);
    EXPECT_EQ(changes, 2);
    // Runoff can accumulate at first, so one toggle turns that off. The same callback reports it,
    // bringing the count from 2 to 3.
    out->GetRunoff()->ToggleCanAccumulate();
    EXPECT_FALSE(out->GetRunoff()->GetCanAccumulate());
    EXPECT_EQ(changes, 3);
}
} // namespace

// The summary inputs all differ, so a node filled from the wrong one of them shows up.
TEST_F(OutputObject, NutrientSummariesFillTheirNodesAndMonthlyTables)
{
    auto out = env.Make();
    out->CreateReportTree();
    TVELDRANSimulation e;
    e.Phos_Conc_Total_mg_per_L = 0.4;
    e.TotExport = 1.5;
    e.DissolvedPConc = 0.1;
    e.Annual_Runoff_N03Period = 120;
    e.Annual_N03_N_Load_Leaching_kg_per_ha = 9;
    e.Solute_Export_Leach_kg_per_ha = 2;
    e.AverageSoluteLoadSoil = 33;
    e.MonthlyN03NLoadRunoff[2] = 4;
    e.MonthlySoluteLoadSoil[11] = 7;
    out->WriteSummaries(e);
    // One input can feed two nodes: Phos_Conc_Total_mg_per_L goes to the node of that key and to
    // PhosEMC. ParticPExport is not set in e and must still be written, as a stored 0.
    const struct
    {
        const char* key;
        double value;
    } nodes[] = {{"PhosEMC", 0.4},
                 {"Phos_Conc_Total_mg_per_L", 0.4},
                 {"TotExport", 1.5},
                 {"DissolvedPConc", 0.1},
                 {"Annual_Runoff_N03Period", 120},
                 {"Annual_N03_N_Load_Leaching_kg_per_ha", 9},
                 {"Solute_Export_Leach_kg_per_ha", 2},
                 {"Solute_Load_Soil_kg_per_ha", 33}, // the mean daily soil load
                 {"ParticPExport", 0}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.key);
        // The cast gives null both for a missing key and for a node of another value type, and the
        // ASSERT stops before it is read.
        auto* node = dynamic_cast<TOptValueTreeObject<double>*>(out->GetReportValue(QString::fromLatin1(n.key)));
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->GetStored());
        // The comparison is exact because the value must arrive unchanged, with no scaling or
        // rounding on the way.
        EXPECT_EQ(node->GetValue(), n.value);
    }
    // Monthly figures land in arrays on the output object and keep their index: slot 2 gets 4 and
    // slot 11 gets 7.
    EXPECT_EQ(out->MonthlyN03NLoadRunoff[2], 4);
    EXPECT_EQ(out->MonthlySoluteLoadSoil[11], 7);
}
