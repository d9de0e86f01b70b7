// Batch throughput: 200 simulations of 30 years on the shared climate
// record, run by one worker and by eight, writing yearly files of every
// simulation (one file per simulation). Reports simulations per second.

#include "../tests/templates/TemplateTestSupport.h"

#include "batch/BatchProcessObject.h"
#include "batch/BatchRun.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/ValueTreeObjects.h"
#include "core/VectorTreeObject.h"
#include "registry/ParameterRegistry.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qy;
using namespace qy::test;

namespace {

constexpr int kSimulations = 200;

struct TBenchProject
{
    TServicesScope services;
    TTestProject project;
    QTemporaryDir out;
    std::vector<std::unique_ptr<TSimulationObject>> sims;
    TTimeSeriesDataTemplate* climate = nullptr;
    TSoilDataTemplate* soil = nullptr;
    TLAIVegDataTemplate* crop = nullptr;

    TBenchProject()
    {
        climate = new TTimeSeriesDataTemplate(&project, project.climate);
        climate->SetName(QStringLiteral("Champion"));
        climate->SetDataFilePath(ChampionPath());
        soil = MakeSoil();
        crop = MakeCrop();
        for (int i = 0; i < kSimulations; ++i) {
            auto sim = std::make_unique<TSimulationObject>(&project, nullptr);
            sim->SetIndex(i + 1);
            sim->GetStationPointer()->SetDataTemplate(climate);
            sim->GetSoilPointer()->SetDataTemplate(soil);
            sim->GetVegetationOption(0)->SetDataTemplate(crop);
            sim->GetEvaporationSourceNode()->SetSelectedIndex(1);
            for (auto [node, year] :
                 {std::pair{sim->GetStartYearNode(), 1985}, std::pair{sim->GetEndYearNode(), 2014}}) {
                node->SetText(QString::number(year));
                sim->OnParameterChange(node);
            }
            sim->EnsureClimateDataPeriod();
            sims.push_back(std::move(sim));
        }
    }

    TSoilDataTemplate* MakeSoil()
    {
        auto* s = new TSoilDataTemplate(&project, project.soils);
        s->SetName(QStringLiteral("Clay Loam"));
        const double depth[] = {150, 600, 1200};
        for (int i = 0; i < 3; ++i) {
            s->GetLayerDepthNode()->SetDisplayElement(i, depth[i]);
            s->GetInSituAirDryMoistNode()->SetDisplayElement(i, 8);
            s->GetWiltingPointNode()->SetDisplayElement(i, 18);
            s->GetFieldCapacityNode()->SetDisplayElement(i, 34);
            s->GetSatWaterContNode()->SetDisplayElement(i, 44);
            s->GetMaxDailyDrainRateNode()->SetDisplayElement(i, 30);
            s->GetBulkDensityNode()->SetDisplayElement(i, 1.4);
        }
        const std::pair<TOptValueTreeObject<double>*, double> values[] = {
            {s->GetStage2SoilEvap_ConaNode(), 3.5},
            {s->GetStage1SoilEvap_UNode(), 6},
            {s->GetRunoffCurveNumberNode(), 75},
            {s->GetRedInCNAtFullCoverNode(), 15},
            {s->GetMaxRedInCNDueToTillNode(), 0},
            {s->GetRainToRemoveRoughNode(), 100},
            {s->GetUSLE_KNode(), 0.3},
            {s->GetUSLE_PNode(), 1},
            {s->GetFieldSlopeNode(), 3},
            {s->GetSlopeLengthNode(), 60},
            {s->GetRillRatioNode(), 1},
            {s->GetSedDelivRatioNode(), 0.1},
            {s->GetMaxInfiltIntoCracksNode(), 0}};
        for (auto [node, v] : values)
            node->SetValue(v);
        s->GetSoilCrackNode()->SetSelectedIndex(0);
        s->GetSoilCrackNode()->SetStored(true);
        s->CalculateDerivedLayerValues();
        s->UpdateParameterLists();
        return s;
    }

    TLAIVegDataTemplate* MakeCrop()
    {
        auto* c = new TLAIVegDataTemplate(&project, project.crops);
        c->SetName(QStringLiteral("Maize"));
        const std::pair<TOptValueTreeObject<double>*, double> values[] = {
            {c->GetPotMaxLaiNode(), 4.5},
            {c->GetPropGrowSeaForMaxLaiNode(), 0.6},
            {c->GetPercentOfMaxLai1Node(), 5},
            {c->GetPercentOfGrowSeason1Node(), 15},
            {c->GetPercentOfMaxLai2Node(), 95},
            {c->GetPercentOfGrowSeason2Node(), 50},
            {c->GetDegreeDaysPlantToHarvestNode(), 1500},
            {c->GetSenesenceCoefNode(), 1},
            {c->GetRadUseEfficNode(), 1.6},
            {c->GetHarvestIndexNode(), 0.45},
            {c->GetBaseTempNode(), 8},
            {c->GetOptTempNode(), 30},
            {c->GetMaxRootDepthNode(), 1100},
            {c->GetDailyRootGrowthNode(), 20},
            {c->GetWatStressForDeathNode(), 0.1},
            {c->GetDaysOfStressToDeathNode(), 30},
            {c->GetMaxResidueLossNode(), 2},
            {c->GetBiomassAtFullCoverNode(), 5000},
            {c->GetPropGGDEndNode(), 80}};
        for (auto [node, v] : values)
            node->SetValue(v);
        c->GetPlantingFormatNode()->SetSelectedIndex(0);
        c->GetPlantingFormatNode()->SetStored(true);
        c->GetStartPlantWindowNode()->SetDay(1);
        c->GetStartPlantWindowNode()->SetMonth(5);
        c->GetEndPlantWindowNode()->SetDay(15);
        c->GetEndPlantWindowNode()->SetMonth(6);
        c->GetForcePlantingNode()->SetSelectedIndex(1);
        for (TBooleanMenuTreeObject* b : {c->GetRatoonCropNode(), c->GetWaterloggingNode()})
            b->SetStored(true);
        c->UpdateParameterLists();
        return c;
    }
};

void BM_BatchThroughput(benchmark::State& state)
{
    static TBenchProject bench;
    TBatchRunSetup setup;
    setup.configurationName = QStringLiteral("Bench");
    setup.outputFolder = bench.out.path();
    setup.format.SetLayout(kBatchPerSimulation);
    setup.format.SetFileType(kBatchTxt);
    setup.format.SetTimeStep(kBatchYearly);
    setup.format.SetLongFileNames(false);
    for (int code : {1050, 1002, 1004, 1006, 1009, 2001, 4002, 4009})
        if (TTimeSeriesToolbox* d =
                FindTimeSeriesToolbox(*bench.project.registry.GetTimeSeriesOutputs(), code))
            setup.outputs.append(BatchOutputInfo(*d));
    std::vector<TBatchRunItem> items;
    for (auto& s : bench.sims)
        items.push_back({s.get(), BatchSimulationInfo(*s, false)});
    for (auto _ : state) {
        TBatchRun run(setup, items, {}, nullptr, false, static_cast<int>(state.range(0)));
        run.Start();
        run.Join();
        if (!run.Succeeded())
            state.SkipWithError("the batch run failed");
    }
    state.counters["simulations_per_s"] = benchmark::Counter(
        static_cast<double>(kSimulations) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BatchThroughput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
