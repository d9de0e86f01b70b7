/*
 * Runs whole simulations through the engine and checks what comes out, from daily water balance to
 * nutrient summaries. Each test links templates to a simulation, sets the years, starts an engine,
 * hands it the simulation and waits until it is idle before reading any result. Two small output
 * classes replace the simulation's own output object and gather daily figures as the engine calls
 * WriteDay; one test keeps the real output object instead. Totals are also read from the engine's
 * loop object, and this has to happen before ReleaseSimulation.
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

// Records every day's water terms and checks each day's balance.
class TBalanceOutput : public IEngineOutput
{
public:
    void WriteDay(const TEngineRecord& e) override
    {
        ++days;
        // LayerDrainage has one more entry than there are layers in use here: index LayerCount is
        // what leaves the bottom of the profile, so it counts as an outflow.
        const double terms[] = {e.Rainfall,
                                e.Runoff,
                                e.SoilEvaporation,
                                e.Transpiration,
                                e.LayerDrainage[e.LayerCount],
                                e.TotalAvailableSoilWater};
        // Both signs of an unusable value are counted: a non-finite number and the kMissing
        // marker, which is an ordinary number and would pass the first test.
        for (double t : terms)
            if (!std::isfinite(t) || t == kMissing)
                ++bad;
        // The first day is left out of the error check, though it still counts in the totals
        // below.
        if (e.DayIndex >= 1) {
            // What comes in must equal what goes out plus the change in storage. With rain 10,
            // runoff 2, soil evaporation 3, transpiration 1, no irrigation or drainage, and
            // storage going from 100 to 104, the error is 10 - (0 + 104 - 100 + 2 + 3 + 1) = 0.
            const double error = e.Rainfall + e.Irrigation -
                                 (e.LayerDrainage[e.LayerCount] + e.TotalAvailableSoilWater -
                                  e.PreviousTotalSoilWater + e.Runoff + e.SoilEvaporation + e.Transpiration);
            // The largest single day is kept, not a sum, so errors of opposite sign cannot cancel.
            // A NaN error would leave maxError as it was, because std::max keeps its first
            // argument then; the count in bad is needed beside it.
            maxError = std::max(maxError, std::abs(error));
        }
        rain += e.Rainfall;
        // Storage change is not included, so outflow and rain can only be compared over a long
        // run.
        outflow += e.Runoff + e.SoilEvaporation + e.Transpiration + e.LayerDrainage[e.LayerCount];
    }
    int days = 0, bad = 0;
    double maxError = 0, rain = 0, outflow = 0;
};

// A simulation whose days go to a TBalanceOutput. The output is a member, so the simulation has to
// stay alive for as long as the engine may write to it.
class TRunnableSimulation : public TSimulationObject
{
public:
    using TSimulationObject::TSimulationObject;
    IEngineOutput* GetOutputObject() override { return &output; }
    TBalanceOutput output;
};

TEST_F(SimulationTest, ThirtyYearsOnTheSharedClimateRecord)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    TRunnableSimulation sim(&project, nullptr);
    // Station, soil and first vegetation option are the links this run is given; CanRun below
    // confirms that they are enough.
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    sim.GetEvaporationSourceNode()->SetSelectedIndex(1); // the record has no pan evaporation
    // The test passes each changed year on by hand through OnParameterChange after setting the
    // text.
    for (auto [node, year] :
         {std::pair{sim.GetStartYearNode(), "1985"}, std::pair{sim.GetEndYearNode(), "2014"}}) {
        node->SetText(QString::fromLatin1(year));
        sim.OnParameterChange(node);
    }
    ASSERT_TRUE(sim.CanRun());

    TSimulationEngine engine;
    TVELDRANSimulation& loop = engine.Loop();
    // The order is fixed: start the engine, hand over the runs, then wait. Results are read only
    // after the wait succeeds, since until then the engine may still be changing them.
    engine.Start();
    engine.UpdateModelRuns({&sim}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(60000));
    // The condition keeps the failure text from reading element 0 of an empty list.
    EXPECT_TRUE(loop.GetErrorList().empty()) << (loop.GetErrorList().empty() ? "" : loop.GetErrorList()[0]);
    EXPECT_TRUE(sim.GetConnected());
    // 30 years of 365 days are 10950, plus the 7 leap days from 1988 to 2012.
    EXPECT_EQ(loop.number_of_days_in_simulation, 10957); // 1985-2014
    // Days skipped before 1 January 1985: 365 + 365 + 366, three full years with 1984 a leap year.
    EXPECT_EQ(loop.ClimateStartIndex, 1096);
    EXPECT_EQ(sim.output.days, 10957);
    EXPECT_EQ(sim.output.bad, 0);
    // Not zero, because the terms are floating-point sums; the limit leaves room for rounding but
    // not for a lost water term.
    EXPECT_LT(sim.output.maxError, 1e-6);
    // The crop was sown and harvested every season. (The LAI model takes its
    // potential transpiration from pan evaporation, which this record lacks.)
    ASSERT_EQ(loop.VegetationCount(), 1);
    EXPECT_EQ(loop.GetVegetation(0)->PlantingCount, 30);
    EXPECT_EQ(loop.GetVegetation(0)->HarvestCount, 30);
    // Water left the soil: over 30 years the outflows nearly match the rain.
    EXPECT_NEAR(sim.output.outflow / sim.output.rain, 1.0, 0.05);
    // Mean yearly rain must lie between 374 and 454, which shows that the intended climate record
    // was really read.
    EXPECT_NEAR(sim.output.rain / 30, 414, 40);
    // The engine lets go of the simulation while it still exists. Being declared later, the engine
    // is also destroyed before it.
    engine.ReleaseSimulation();
}

// The two curve models through the simulation node: the first vegetation
// option's class picks the engine's model, and thirty years close the balance.
TEST_F(SimulationTest, CurveVegetationTemplatesRunThirtyYears)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    auto* soil = CompleteSoil();
    auto* cover = New<TCoverVegDataTemplate>(project.crops, QStringLiteral("Pasture"));
    cover->GetPanPlantDayNode()->SetValue(120);
    cover->GetDaysPlantingToHarvestNode()->SetValue(150);
    cover->GetWaterUseEfficNode()->SetValue(15);
    cover->GetPanHarvestIndexNode()->SetValue(0.4);
    // Each row goes to SetX, SetY, SetZ and SetW in that order. The first column rises from row to
    // row.
    const double coverRows[][4] = {{1, 0, 40, 0}, {120, 5, 20, 50}, {200, 90, 30, 600}, {300, 0, 60, 0}};
    auto* factor = New<TCropFactorVegDataTemplate>(project.crops, QStringLiteral("Lucerne"));
    const double factorRows[][4] = {{1, 0.3, 150, 0}, {150, 1.1, 600, 0}, {300, 0.3, 150, 0}};
    // The tuple type is spelled out so that both templates are handled through their common base
    // class; the row count travels along because an array passed as a pointer loses its length.
    for (auto [t, rows, n] : {std::tuple<TCurveVegDataTemplate*, const double(*)[4], int>{cover, coverRows, 4},
                              {factor, factorRows, 3}}) {
        // The table gets its size first, as the setters below address rows by index.
        t->GetTable()->SetCount(n);
        for (int i = 0; i < n; ++i) {
            t->GetTable()->SetX(i, rows[i][0]);
            t->GetTable()->SetY(i, rows[i][1]);
            t->GetTable()->SetZ(i, rows[i][2]);
            t->GetTable()->SetW(i, rows[i][3]);
        }
        // Done once the table is full, so that the template's state takes in the new rows before
        // CanRun asks about it.
        t->UpdateParameterLists();
    }
    for (TCurveVegDataTemplate* veg : {static_cast<TCurveVegDataTemplate*>(cover),
                                       static_cast<TCurveVegDataTemplate*>(factor)}) {
        // Climate and soil are shared by both passes, but simulation, output and engine are new
        // each time, so no day count or harvest carries over from one model to the next.
        TRunnableSimulation sim(&project, nullptr);
        sim.GetStationPointer()->SetDataTemplate(climate);
        sim.GetSoilPointer()->SetDataTemplate(soil);
        sim.GetVegetationOption(0)->SetDataTemplate(veg);
        sim.GetEvaporationSourceNode()->SetSelectedIndex(1);
        for (auto [node, year] :
             {std::pair{sim.GetStartYearNode(), "1985"}, std::pair{sim.GetEndYearNode(), "2014"}}) {
            node->SetText(QString::fromLatin1(year));
            sim.OnParameterChange(node);
        }
        ASSERT_TRUE(sim.CanRun()) << veg->GetName().toStdString();
        TSimulationEngine engine;
        TVELDRANSimulation& loop = engine.Loop();
        engine.Start();
        engine.UpdateModelRuns({&sim}, false, false);
        ASSERT_TRUE(engine.WaitUntilIdle(60000));
        EXPECT_TRUE(loop.GetErrorList().empty());
        EXPECT_EQ(sim.output.days, 10957);
        EXPECT_LT(sim.output.maxError, 1e-6);
        ASSERT_EQ(loop.VegetationCount(), 1);
        EXPECT_GT(loop.GetVegetation(0)->SumTranspiration, 0);
        if (veg == cover) {
            EXPECT_EQ(loop.GetVegetation(0)->Kind(), TVegetationModel::Cover);
            EXPECT_EQ(loop.GetVegetation(0)->HarvestCount, 30);
        } else {
            EXPECT_EQ(loop.GetVegetation(0)->Kind(), TVegetationModel::CropFactor);
            // Exactly zero, not merely small: with the crop factor model no soil evaporation is
            // added to the sum, while transpiration above must still be positive.
            EXPECT_EQ(loop.SumSoilEvap, 0.0);
        }
        engine.ReleaseSimulation();
    }
}

// An irrigation template linked to the simulation irrigates from its ring
// tank; the daily balance still closes.
TEST_F(SimulationTest, IrrigationTemplateIrrigatesFromItsRingTank)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    // The template goes into a folder made for this test, which is emptied again at the end.
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(
        &project.root, QStringLiteral("Irrigation Templates"), QStringLiteral("IrrigationTemplates"));
    auto* irrigation = New<TIrrigationDataTemplate>(folder, QStringLiteral("Pivot"));
    irrigation->GetIrrigationFormatNode()->SetSelectedIndex(0);
    irrigation->GetSWDToIrrigateNode()->SetValue(30);
    irrigation->GetTargetAmountOptionsNode()->SetSelectedIndex(0);
    irrigation->GetIrrigationBufferPeriodNode()->SetValue(5);
    // Index 1 turns the ring tank on; the check of UseRingTank after the run shows that the choice
    // reached the engine.
    irrigation->GetUseRingTankNode()->SetSelectedIndex(1);
    // Node and value stand side by side, so a changed setting cannot slip out of step with its
    // node.
    const std::pair<TOptValueTreeObject<double>*, double> tank[] = {
        {irrigation->GetRingTankDepthNode(), 3},
        {irrigation->GetRingTankAreaNode(), 0.2},
        {irrigation->GetCatchmentAreaNode(), 20},
        {irrigation->GetIrrigatedAreaNode(), 4},
        {irrigation->GetAdditionalInflowNode(), 0.01},
        {irrigation->GetRunoffCaptureRateNode(), 5},
        {irrigation->GetRingTankSeepageNode(), 2},
        {irrigation->GetRingTankEvapCoeficientNode(), 0.8},
        {irrigation->GetIrrigationDeliveryEfficiencyNode(), 85}};
    for (auto [node, v] : tank)
        node->SetValue(v);
    // The element type is written out so that the three nodes are handled as plain option menus.
    // Each gets index 0 by an explicit call.
    for (TOptionsMenuTreeObject* no : std::initializer_list<TOptionsMenuTreeObject*>{
             irrigation->GetPondingNode(), irrigation->GetAdditionalInflowFormatNode(),
             irrigation->GetResetRingTankNode()})
        no->SetSelectedIndex(0);
    irrigation->UpdateParameterLists();
    // Checked before the run so that a missing setting is reported by name here, and not later as
    // a simulation that cannot run.
    ASSERT_TRUE(irrigation->IsComplete()) << irrigation->GetNoDataList().join('\n').toStdString();
    TRunnableSimulation sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    sim.GetIrrigationPointer()->SetDataTemplate(irrigation);
    sim.GetEvaporationSourceNode()->SetSelectedIndex(1);
    for (auto [node, year] :
         {std::pair{sim.GetStartYearNode(), "1990"}, std::pair{sim.GetEndYearNode(), "1999"}}) {
        node->SetText(QString::fromLatin1(year));
        sim.OnParameterChange(node);
    }
    ASSERT_TRUE(sim.CanRun());

    TSimulationEngine engine;
    TVELDRANSimulation& loop = engine.Loop();
    engine.Start();
    engine.UpdateModelRuns({&sim}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(60000));
    EXPECT_TRUE(loop.GetErrorList().empty());
    EXPECT_TRUE(loop.UseIrrigation);
    EXPECT_TRUE(loop.UseRingTank);
    // Irrigation must really have happened; otherwise the balance check below would pass without
    // testing it.
    EXPECT_GT(loop.SumIrrigation, 100);
    EXPECT_GT(loop.RingTankIrrigationLossesSum, 0);
    EXPECT_EQ(sim.output.bad, 0);
    // Irrigation enters the daily balance as an inflow. If 20 mm reached the soil without being
    // recorded, that day's error would be 20.
    EXPECT_LT(sim.output.maxError, 1e-6);
    engine.ReleaseSimulation();
    // Emptied last, after the engine has released the simulation that links to the template.
    folder->DeleteChildren();
}

} // namespace

namespace {

TEST_F(SimulationTest, RunFillsTheSimulationsOutputObject)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    // The plain class is used on purpose: without an override of GetOutputObject, the days go to
    // the simulation's own output object, which is the subject here.
    TSimulationObject sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    sim.GetEvaporationSourceNode()->SetSelectedIndex(1);
    for (auto [node, year] :
         {std::pair{sim.GetStartYearNode(), "2010"}, std::pair{sim.GetEndYearNode(), "2012"}}) {
        node->SetText(QString::fromLatin1(year));
        sim.OnParameterChange(node);
    }
    TSimulationEngine engine;
    TVELDRANSimulation& loop = engine.Loop();
    engine.Start();
    engine.UpdateModelRuns({&sim}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(60000));
    EXPECT_TRUE(loop.GetErrorList().empty());
    TVeldranOutputObject* output = sim.GetVeldranOutputObject();
    ASSERT_NE(output, nullptr);
    // The output takes its shape from the run: three layers from the soil, and one crop because
    // only the first vegetation option was given a template.
    EXPECT_EQ(output->GetLayerCount(), 3);
    EXPECT_EQ(output->GetCropCount(), 1);
    // The sizes alone would also fit an output full of zeros, so one series must hold a real
    // value.
    EXPECT_TRUE(output->SeriesHasNonZero("RootDepth", 0));
    // Running marks the linked pointer as used and leaves no status text behind.
    EXPECT_TRUE(sim.GetVegetationOption(0)->GetUsed());
    EXPECT_EQ(sim.GetStatusText(), QString());
    pugi::xml_document doc;
    // Written after the run and before the release, so the output exists when the element is made.
    pugi::xml_node element = sim.WriteToXML(doc, doc.append_child("Simulations"));
    EXPECT_TRUE(element.child("OutputObject"));
    engine.ReleaseSimulation();
}

} // namespace

// Records the days with phosphorus, nitrate and solute losses.
class TNutrientOutput : public IEngineOutput
{
public:
    void WriteDay(const TEngineRecord& e) override
    {
        // Each comparison adds 1 or 0, so the fields count days with a loss, not amounts.
        phosphorusDays += e.PhosTotalExport > 0;
        runoffNitrateDays += e.N03_N_Load_Runoff_kg_per_ha > 0;
        leachedNitrateDays += e.N03_N_Load_Leaching_kg_per_ha > 0;
        leachedSoluteDays += e.Solute_Leaching_Load_kg_per_ha > 0;
        // The concentrations get their own test because the day counts say nothing about them; one
        // day can add up to three to bad.
        for (double v : {e.PhosTotalConc, e.N03_N_Dissolved_Leaching_mg_per_L, e.Solute_Conc_Soil_mg_per_L})
            bad += !std::isfinite(v);
    }
    int phosphorusDays = 0, runoffNitrateDays = 0, leachedNitrateDays = 0, leachedSoluteDays = 0, bad = 0;
};

class TNutrientSimulation : public TSimulationObject
{
public:
    using TSimulationObject::TSimulationObject;
    // As in the balance tests, the engine writes to this member, so it lives exactly as long as
    // the simulation.
    IEngineOutput* GetOutputObject() override { return &output; }
    TNutrientOutput output;
};

// Phosphorus, nitrate, solutes and model-options templates linked to a
// simulation reach the engine: the models run and their summaries are made.
TEST_F(SimulationTest, NutrientSoluteAndOptionTemplatesReachTheEngine)
{
    auto* climate = New<TTimeSeriesDataTemplate>(project.climate, QString());
    climate->SetDataFilePath(ChampionPath());
    // One folder takes the phosphorus, nitrate and solutes templates together, so one call clears
    // all three at the end.
    TDataContainerTreeObject* folder = CreateDataContainerTreeObject(&project.root, QStringLiteral("Nutrients"),
                                                                     QStringLiteral("NutrientTemplates"));
    auto* phosphorus = New<TPhosphorusDataTemplate>(folder, QStringLiteral("Ferrosol P"));
    phosphorus->GetTotalPConcNode()->SetValue(500);
    phosphorus->GetColwellPNode()->SetValue(40);
    phosphorus->GetPBINode()->SetValue(100);
    phosphorus->GetEnrichmentRatioNode()->SetValue(2);
    // SetStored marks the two menus as answered without selecting another index.
    phosphorus->GetPEnrichmentOptionNode()->SetStored(true);
    phosphorus->GetDissolvedPOptionNode()->SetStored(true);
    phosphorus->UpdateParameterLists();
    ASSERT_TRUE(phosphorus->IsComplete()) << phosphorus->GetNoDataList().join('\n').toStdString();

    auto* nitrate = New<TNitrateDataTemplate>(folder, QStringLiteral("Fertilised"));
    // Runoff and leaching have separate menus and tables, filled alike here. Index 2 comes back
    // later as DissolvedNinLeachingOptions, and the two rows as the count of SoilNitrateLevels2.
    for (int g : {TNitrateDataTemplate::DissolvedInRunoff, TNitrateDataTemplate::DissolvedInLeaching}) {
        nitrate->GetOptionsNode(g)->SetSelectedIndex(2);
        TInputDataTreeObject* table = nitrate->GetLevelsNode(g);
        table->SetCount(2);
        table->SetX(0, 1);
        table->SetY(0, 40);
        table->SetX(1, 365);
        table->SetY(1, 20);
    }
    // The nitrate template is brought up to date through its change handler, where the other two
    // call UpdateParameterLists.
    nitrate->OnParameterChange();
    ASSERT_TRUE(nitrate->IsComplete()) << nitrate->GetNoDataList().join('\n').toStdString();

    auto* solutes = New<TSolutesDataTemplate>(folder, QStringLiteral("Salt"));
    solutes->GetInitialStartingConditionsOptionsNode()->SetSelectedIndex(1);
    // This node is numbered from 1 and the engine's array from 0: the 50 set here is found in
    // InitialSoilSoluteConc[0] after the run.
    solutes->GetInitialSoilSoluteConcNode(1)->SetValue(50);
    solutes->GetInitialSoilSoluteConcDefaultNode()->SetValue(20);
    solutes->GetSoluteRainfallConcentrationNode()->SetValue(2);
    // Zero is entered as a real value, which differs from leaving the node without one.
    solutes->GetSoluteIrrigaitonConcentrationNode()->SetValue(0);
    solutes->GetSoluteMixingCoefficientNode()->SetValue(0.5);
    solutes->UpdateParameterLists();
    ASSERT_TRUE(solutes->IsComplete()) << solutes->GetNoDataList().join('\n').toStdString();

    auto* options = New<TModelSetupDataTemplate>(project.options, QStringLiteral("Options"));
    // Index 0 switches this option off. The LS factor option is not touched and must still be on
    // after the run, which shows that one choice does not disturb the other.
    options->GetUse_VELDRAN_CNNode()->SetSelectedIndex(0);
    options->GetInitialPAWCNode()->SetValue(0.8);

    TNutrientSimulation sim(&project, nullptr);
    sim.GetStationPointer()->SetDataTemplate(climate);
    sim.GetSoilPointer()->SetDataTemplate(CompleteSoil());
    sim.GetVegetationOption(0)->SetDataTemplate(CompleteCrop());
    sim.GetPhosphorusPointer()->SetDataTemplate(phosphorus);
    sim.GetNitratePointer()->SetDataTemplate(nitrate);
    sim.GetSolutesPointer()->SetDataTemplate(solutes);
    sim.GetModelOptionsPointer()->SetDataTemplate(options);
    for (auto [node, year] :
         {std::pair{sim.GetStartYearNode(), "1990"}, std::pair{sim.GetEndYearNode(), "1999"}}) {
        node->SetText(QString::fromLatin1(year));
        sim.OnParameterChange(node);
    }
    ASSERT_TRUE(sim.CanRun());

    TSimulationEngine engine;
    TVELDRANSimulation& loop = engine.Loop();
    engine.Start();
    engine.UpdateModelRuns({&sim}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(60000));
    EXPECT_TRUE(loop.GetErrorList().empty());
    // The three flags show that each linked template switched its model on; the values after them
    // show that the parameters arrived as well.
    EXPECT_TRUE(loop.UsePhosphorus);
    EXPECT_TRUE(loop.UseNitrate);
    EXPECT_TRUE(loop.UseSolutes);
    EXPECT_EQ(loop.Use_VELDRAN_CN, 0);
    EXPECT_TRUE(loop.Use_VELDRAN_USLE_LSFactor);
    EXPECT_EQ(loop.InitialPAWC, 0.8);
    EXPECT_EQ(loop.ColwellP, 40);
    EXPECT_EQ(loop.DissolvedNinLeachingOptions, 2);
    EXPECT_EQ(loop.SoilNitrateLevels2.GetCount(), 2);
    EXPECT_EQ(loop.InitialSoilSoluteConc[0], 50);
    EXPECT_EQ(sim.output.bad, 0);
    // At least one day with a loss on each path is enough; the amounts depend on the climate
    // record and are not fixed here.
    EXPECT_GT(sim.output.phosphorusDays, 0);
    EXPECT_GT(sim.output.runoffNitrateDays, 0);
    EXPECT_GT(sim.output.leachedNitrateDays, 0);
    EXPECT_GT(sim.output.leachedSoluteDays, 0);
    // The summaries: annual exports, and the event-mean concentration of the run.
    EXPECT_GT(loop.TotExport, 0);
    // TotExport is a yearly mean in kg/ha, so it is multiplied by the years to get the run's
    // total. One kg/ha in 1 mm of water is 100 mg/L, hence the factor. With an export of 0.5, 3652
    // days and 200 mm of runoff: 0.5 x 10.005 / 200 x 100 is about 2.5 mg/L. The runoff total must
    // not be zero.
    EXPECT_NEAR(loop.Phos_Conc_Total_mg_per_L,
                loop.TotExport * (loop.number_of_days_in_simulation / 365.0) / loop.TotalRunoff * 100, 1e-9);
    EXPECT_GT(loop.Annual_N03_N_Load_Leaching_kg_per_ha, 0);
    EXPECT_GT(loop.Solute_Export_Leach_kg_per_ha, 0);
    // Release comes first, then the templates are deleted. The options folder belongs to the
    // fixture's project and is emptied along with the test's own.
    engine.ReleaseSimulation();
    folder->DeleteChildren();
    project.options->DeleteChildren();
}
