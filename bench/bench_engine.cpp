// The engine's day loop: 100 years of the daily water balance with one LAI
// crop rotation over a five-layer soil, without outputs and with every daily
// output selected and written; the same century with a cover or crop-factor
// curve as the vegetation, irrigated, with pesticides, with the phosphorus,
// nitrate and solute models on, and with all of these and tillage at once
// (the full model), and the full model writing every daily output series.
// bench/engine_per_day.sh runs the full-model cases and prints the figure
// per simulated day.

#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/ValueList.h"
#include "engine/CurveVegetation.h"
#include "engine/EngineTools.h"
#include "outputs/VeldranOutputObject.h"
#include "engine/VeldranSimulation.h"
#include "registry/ParameterRegistry.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace qy;

void SetUpEngine(TVELDRANSimulation& e, int days)
{
    e.LayerCount = 5;
    const double depth[] = {100, 300, 600, 1000, 1500};
    const double wp[] = {18, 20, 22, 24, 25}, fc[] = {33, 35, 36, 37, 37}, sat[] = {45, 44, 43, 42, 41},
                 ad[] = {8, 10, 12, 12, 12}, drain[] = {60, 40, 30, 20, 10}, bd[] = {1.3, 1.4, 1.5, 1.5, 1.6};
    e.LayerDepth.Set(depth, 5);
    e.WiltingPoint.Set(wp, 5);
    e.FieldCapacity.Set(fc, 5);
    e.SatWaterCont.Set(sat, 5);
    e.InSituAirDryMoist.Set(ad, 5);
    e.MaxDailyDrainRate.Set(drain, 5);
    e.BulkDensity.Set(bd, 5);
    e.Stage1SoilEvap_U = 6;
    e.Stage2SoilEvap_Cona = 3.5;
    e.RunoffCurveNumber = 78;
    e.RedInCNAtFullCover = 15;
    e.FieldSlope = 4;
    e.SlopeLength = 60;
    e.RillRatio = 1;
    e.Use_VELDRAN_CN = 1;
    e.CalculateLateralFlow = true;

    // Deterministic synthetic weather: seasonal temperatures and evaporation,
    // rain on about one day in four.
    std::vector<double> tmax(days), tmin(days), rain(days), pan(days), rad(days);
    std::uint32_t seed = 12345;
    for (int d = 0; d < days; ++d) {
        seed = seed * 1664525u + 1013904223u;
        const double season = std::cos((d % 365) / 365.0 * 2 * 3.14159265);
        tmax[d] = 27 + 6 * season;
        tmin[d] = 13 + 6 * season;
        pan[d] = 5.5 + 3 * season;
        rad[d] = 20 + 7 * season;
        rain[d] = (seed >> 24) < 64 ? ((seed >> 8) & 0xFFFF) / 65535.0 * 40.0 : 0.0;
    }
    e.SetClimate(tmax.data(), tmin.data(), rain.data(), pan.data(), rad.data(), nullptr, days, -27.5);
    e.StartDate = 36526; // 1/1/2000
    e.number_of_days_in_simulation = days;

    e.SetVegetationCount(2, TVegetationModel::LAI);
    for (int i = 0; i < 2; ++i) {
        auto& c = *static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i));
        c.PlantingFormat = 0;
        c.StartPlantWindow = i == 0 ? TDayMonth{1, 10} : TDayMonth{1, 5};
        c.EndPlantWindow = i == 0 ? TDayMonth{31, 12} : TDayMonth{30, 6};
        c.ForcePlanting = true;
        c.RainfallSwitch = true;
        c.PlantingRain = 20;
        c.DaysToTotalRain = 3;
        c.SoilWaterSwitch = true;
        c.AvailSWAtPlanting = 30;
        c.SoilDepthToSumPlantingSW = 600;
        c.MaxSoilWaterRatio = 1;
        c.RotationOptions = 1;
        c.MaxContinuousRotations = 3;
        c.PotMaxLai = 4;
        c.PropSeasonForMaxLAI = 0.6;
        c.LAICurveX1 = 0.15;
        c.LAICurveY1 = 0.05;
        c.LAICurveX2 = 0.5;
        c.LAICurveY2 = 0.95;
        c.DegreeDaysToMaturity = 1600;
        c.BaseTemp = i == 0 ? 8 : 0;
        c.OptTemp = i == 0 ? 30 : 20;
        c.SenesenceCoef = 1.5;
        c.RadUseEffic = 1.4;
        c.HarvestIndex = 0.4;
        c.MaxRootDepth = 1400;
        c.DailyRootGrowth = 15;
        c.WatStressForDeath = 0.1;
        c.DaysOfStressToDeath = 25;
        c.SWPropForNoStress = 0.3;
        c.MaxResidueLoss = 8;
        c.BiomassAtFullCover = 4000;
    }
}

// Runs the century once per iteration and reports the time per simulated day.
void RunCenturies(benchmark::State& state, TVELDRANSimulation& e)
{
    const int days = e.number_of_days_in_simulation;
    for (auto _ : state) {
        e.InitialiseSimulation();
        // As the engine's run does: the days start with the vector registers
        // clean, whatever an earlier case (the batch's, say) left in use.
        ClearUpperVectorState();
        for (int d = 0; d < days; ++d) {
            e.Today = e.StartDate + d;
            e.SimulateDay();
            ++e.DayIndex;
            ++e.ClimateIndex;
        }
        benchmark::DoNotOptimize(e.TotalAvailableSoilWater);
    }
    state.counters["ns_per_day"] =
        benchmark::Counter(static_cast<double>(days) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Irrigation from a ring tank: a deficit trigger while the crops grow, runoff
// and evaporation losses, a tank filled by captured runoff, rain and a
// constant inflow.
void AddIrrigation(TVELDRANSimulation& e)
{
    e.UseIrrigation = true;
    e.IrrigationFormat = 0;
    e.SWDToIrrigate = 40;
    e.IrrigationBufferPeriod = 5;
    e.IrrigationRunoffOptions = 1;
    e.IrrigationRunoffProportion1 = 15;
    e.IrrigationRunoffProportion2 = 5;
    e.IrrigationEvaporationOptions = 1;
    e.IrrigationEvaporationProportion = 8;
    e.UseRingTank = true;
    e.RingTankArea = 0.2;
    e.RingTankDepth = 3;
    e.CatchmentArea = 20;
    e.IrrigatedArea = 4;
    e.AdditionalInflow = 0.01;
    e.RunoffCaptureRate = 5;
    e.RingTankSeepage = 2;
    e.RingTankEvapCoeficient = 0.8;
    e.IrrigationDeliveryEfficiency = 85;
    for (int i = 0; i < e.VegetationCount(); ++i) // irrigated until 80 % of the season's degree days
        static_cast<TVELDRAN_LAI_VegObject*>(e.GetVegetation(i))->PropGGDEnd = 80;
}

// Up to three pesticides: one sprayed above the canopy after each sowing, one
// on a fixed date onto the stubble, one after days of fallow onto the soil.
void AddPesticides(TVELDRANSimulation& e, int count)
{
    e.UsePesticides = true;
    e.SetPesticideCount(count);
    for (int i = 0; i < count; ++i) {
        TPesticideObject& p = *e.GetPesticide(i);
        p.PestApplicationTiming = i == 0 ? TPesticideInputs::DASCrop1
                                  : i == 1 ? TPesticideInputs::FixedDate
                                           : TPesticideInputs::DaysSinceFallow;
        p.PestApplicationPosition = i;
        p.ApplicationDate = {15, 9};
        p.TriggerDaysFirst = 10;
        p.TriggerDaysSubsequent = 30;
        p.ConcActiveIngred = 500;
        p.ProductRate = 2;
        p.SubsequentProductRate = 1;
        p.PestEfficiency = 90;
        p.BandSpraying = 100;
        p.HalfLife = 60;
        p.HalfLifeVeg = 5;
        p.HalfLifeStubble = 10;
        p.RefTempHalfLifeSoil = p.RefTempHalfLifeVeg = p.RefTempHalfLifeStubble = 20;
        p.DegradationActivationEnergy = 55000;
        p.MixLayerThickness = 25;
        p.SorptionCoefficient = 2;
        p.ExtractCoefficient = 0.3;
        p.CoverWashoffFraction = 0.5;
        p.CritPestConc = 1;
    }
}

int PesticideApplications(TVELDRANSimulation& e)
{
    int applications = 0;
    for (int i = 0; i < e.PesticideCount(); ++i)
        applications += e.GetPesticide(i)->ApplicationCount;
    return applications;
}

// Tillage at each sowing that halves the residue, and in an automatic window
// from September to March after rain.
void AddTillage(TVELDRANSimulation& e)
{
    e.UseTillage = true;
    e.SetTillageCount(2);
    TTillageObject& atSowing = *e.GetTillage(0);
    atSowing.TillageFormat = TTillageObject::AtPlantingAll;
    atSowing.PrimaryCropResMultiplier = 0.5;
    atSowing.PrimaryRoughnessRatio = 0.5;
    TTillageObject& window = *e.GetTillage(1);
    window.TillageFormat = TTillageObject::Automatic;
    window.StartTillWindow = {1, 9};
    window.EndTillWindow = {31, 3};
    window.RainForPrimaryTill = 20;
    window.NoDaysToTotalRain = 3;
    window.MinDaysBetweenTills = 30;
    window.PrimaryCropResMultiplier = 0.7;
    window.PrimaryRoughnessRatio = 0.3;
}

// Soil loss, the phosphorus, nitrate and solute models: the nitrate stores
// from day tables (one year that repeats, and a table of two years read by the
// day of the run) and from three daily series.
void AddNutrients(TVELDRANSimulation& e, int days)
{
    e.SedDelivRatio = 0.3;
    e.USLE_K = 0.3;
    e.USLE_P = 1;
    e.UsePhosphorus = true;
    e.TotalPConc = 500;
    e.ColwellP = 40;
    e.PBI = 100;
    e.EnrichmentRatio = 2;
    e.DissolvedNinRunoffOptions = 2;
    e.DissolvedNinLeachingOptions = 2;
    e.ParticulateNinRunoffOptions = 1;
    e.SoilNitrateLevels1.AddPair(1, 40);
    e.SoilNitrateLevels1.AddPair(365, 20);
    e.SoilNitrateLevels2.AddPair(1, 30);
    e.SoilNitrateLevels2.AddPair(730, 10);
    for (TDailySeries* s : {&e.InorganicNitrateNTimeseries, &e.InorganicAmmoniumNTimeseries, &e.OrganicNTimeseries}) {
        s->set = true;
        s->firstDate = e.StartDate;
        s->values.assign(static_cast<std::size_t>(days), 50.0);
    }
    e.SoilNitrateLoadWeighting1 = e.SoilNitrateLoadWeighting2 = e.SoilNitrateLoadWeighting3 = 1;
    e.Nk = 0.5;
    e.Ncv = 0.2;
    e.NAlpha = e.NAlpha2 = e.NBeta = 1;
    e.NDepthTopLayer1 = e.NDepthTopLayer2 = 20;
    e.DepthBottomLayer = 100;
    e.NitrateLeachingEfficiency = 0.5;
    e.NEnrichmentRatio = 2;
    e.UseSolutes = true;
    e.InitialSoilSoluteConcDefault = 20;
    e.SoluteRainfallConcentration = 2;
    e.SoluteMixingCoefficient = 0.5;
}

constexpr int kCenturyDays = 36525;

void BM_WaterBalanceHundredYears(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    RunCenturies(state, e);
}
BENCHMARK(BM_WaterBalanceHundredYears)->Unit(benchmark::kMillisecond);

// The same century with the vegetation of a cover curve (argument 0) or a
// crop-factor curve (argument 1) instead of the LAI rotation.
void BM_CurveVegetationHundredYears(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    const bool cover = state.range(0) == 0;
    e.SetVegetationCount(1, cover ? TVegetationModel::Cover : TVegetationModel::CropFactor);
    auto* veg = static_cast<TCurveVegObject*>(e.GetVegetation(0));
    veg->RootDepthCurve.AddPair(1, 100);
    veg->RootDepthCurve.AddPair(200, 1200);
    veg->RootDepthCurve.AddPair(300, 100);
    if (cover) {
        auto* c = static_cast<TVELDRAN_Cover_VegObject*>(veg);
        for (auto [x, y] : {std::pair{1.0, 0.0}, {120.0, 5.0}, {200.0, 90.0}, {280.0, 10.0}})
            c->GreenCoverCurve.AddPair(x, y);
        c->ResidueCoverCurve.AddPair(1, 40);
        c->ResidueCoverCurve.AddPair(365, 40);
        c->PanPlantDay = 120;
        c->DaysFromPlaningToHarvest = 150;
        c->WaterUseEffic = 15;
        c->PanHarvestIndex = 0.4;
        c->SWPropForNoStress = 0.3;
    } else {
        auto* c = static_cast<TCropFactor_VegObject*>(veg);
        for (auto [x, y] : {std::pair{1.0, 0.3}, {150.0, 1.1}, {250.0, 1.1}, {300.0, 0.3}})
            c->CropFactorCurve.AddPair(x, y);
    }
    RunCenturies(state, e);
}
BENCHMARK(BM_CurveVegetationHundredYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WaterBalanceHundredYearsIrrigated(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    AddIrrigation(e);
    RunCenturies(state, e);
    state.counters["irrigation_mm_per_year"] = e.SumIrrigation / 100.0;
}
BENCHMARK(BM_WaterBalanceHundredYearsIrrigated)->Unit(benchmark::kMillisecond);

void BM_WaterBalanceHundredYearsWithPesticides(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    AddPesticides(e, 3);
    RunCenturies(state, e);
    state.counters["applications"] = PesticideApplications(e);
}
BENCHMARK(BM_WaterBalanceHundredYearsWithPesticides)->Unit(benchmark::kMillisecond);

void BM_WaterBalanceHundredYearsWithNutrients(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    AddNutrients(e, kCenturyDays);
    RunCenturies(state, e);
    state.counters["solute_leached_kg_per_ha"] = e.SoluteLeachingLoadSum;
}
BENCHMARK(BM_WaterBalanceHundredYearsWithNutrients)->Unit(benchmark::kMillisecond);

// The full model: the LAI rotation irrigated from its ring tank, tilled,
// sprayed with two pesticides, with soil loss, phosphorus, nitrate and a
// solute; no outputs.
void BM_FullModelHundredYears(benchmark::State& state)
{
    TVELDRANSimulation e;
    SetUpEngine(e, kCenturyDays);
    AddIrrigation(e);
    AddTillage(e);
    AddPesticides(e, 2);
    AddNutrients(e, kCenturyDays);
    RunCenturies(state, e);
    state.counters["irrigation_mm_per_year"] = e.SumIrrigation / 100.0;
    state.counters["applications"] = PesticideApplications(e);
    state.counters["solute_leached_kg_per_ha"] = e.SoluteLeachingLoadSum;
}
BENCHMARK(BM_FullModelHundredYears)->Unit(benchmark::kMillisecond);

class TBenchSimulation : public IOutputSimulation
{
public:
    QString GetSimulationName() const override { return QStringLiteral("Benchmark"); }
};

// A fingerprint of the bits of every value of every series of an output
// (FNV-1a, kept to the 52 bits a counter holds exactly): two builds whose
// runs store the same values print the same figure.
double OutputFingerprint(TVeldranOutputObject& out)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < out.GetSeriesCount(); ++i) {
        const TAdvChartValueList* list = out.GetSeries(i)->GetValues()->GetFirstValueList();
        for (int d = 0; d < list->Count(); ++d) {
            h ^= std::bit_cast<std::uint64_t>(list->Value(d));
            h *= 1099511628211ull;
        }
    }
    return static_cast<double>(h >> 12);
}

// The same run writing every daily output series of its simulation (the
// fixed series, five layers, two crops; it has no pesticide) into its output
// object.
void BM_WaterBalanceHundredYearsAllOutputs(benchmark::State& state)
{
    const int days = kCenturyDays;
    QTemporaryDir dir;
    TVeldranInputModule registry(nullptr, dir.path());
    TDataDefinitionManager definitions(dir.path());
    TBenchSimulation simulation;
    TVeldranOutputObject out(&simulation, &registry, &definitions);
    TVELDRANSimulation e;
    SetUpEngine(e, days);
    out.SetLayerCount(5);
    out.SetCropCount(2);
    out.SetPesticideCount(0);
    out.SelectAllSeries();
    out.PrepareSeriesForRun(days);
    e.SetOutputObject(&out);
    // A run's days are written inside the output's update, as the window's run does.
    out.BeginUpdate();
    RunCenturies(state, e);
    out.EndUpdate();
    benchmark::DoNotOptimize(out.GetRainfall()->GetValues()->GetFirstValueList()->Data());
    state.counters["series"] = out.GetSeriesCount();
    state.counters["output_fingerprint"] = OutputFingerprint(out);
}
BENCHMARK(BM_WaterBalanceHundredYearsAllOutputs)->Unit(benchmark::kMillisecond);

// The full model writing every daily output series of its simulation: the
// fixed series, five layers, two crops and two pesticides.
void BM_FullModelHundredYearsAllOutputs(benchmark::State& state)
{
    const int days = kCenturyDays;
    QTemporaryDir dir;
    TVeldranInputModule registry(nullptr, dir.path());
    TDataDefinitionManager definitions(dir.path());
    TBenchSimulation simulation;
    TVeldranOutputObject out(&simulation, &registry, &definitions);
    TVELDRANSimulation e;
    SetUpEngine(e, days);
    AddIrrigation(e);
    AddTillage(e);
    AddPesticides(e, 2);
    AddNutrients(e, days);
    out.SetLayerCount(5);
    out.SetCropCount(2);
    out.SetPesticideCount(2);
    out.SelectAllSeries();
    out.PrepareSeriesForRun(days);
    e.SetOutputObject(&out);
    // A run's days are written inside the output's update, as the window's run does.
    out.BeginUpdate();
    RunCenturies(state, e);
    out.EndUpdate();
    benchmark::DoNotOptimize(out.GetRainfall()->GetValues()->GetFirstValueList()->Data());
    state.counters["series"] = out.GetSeriesCount();
    state.counters["applications"] = PesticideApplications(e);
    state.counters["output_fingerprint"] = OutputFingerprint(out);
}
BENCHMARK(BM_FullModelHundredYearsAllOutputs)->Unit(benchmark::kMillisecond);

} // namespace
