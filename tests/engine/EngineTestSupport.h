/*
 * Stands in for the three partners of the engine: the source of a simulation's inputs, the
 * receiver of its daily output and the reporter of its messages. A test gives TTestSimulation a
 * setup function; the engine calls ConnectParametersToModel, which sizes the vegetation and then
 * runs that function, and the days and events of the run land in the simulation's own
 * TRecordingOutput. The free functions fill in a soil, a climate, a crop or all submodels, mostly
 * as templates so that they work on an engine or on an input record alike. Setup functions usually
 * combine several of them and then set the start date and the number of days.
 */
#pragma once
// Test doubles and small fixtures for the engine tests.

#include "core/ErrorReport.h"
#include "engine/PesticideObject.h"
#include "engine/SimulationEngine.h"
#include "engine/TillageObject.h"
#include "engine/VeldranSimulation.h"

#include <QStringList>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qy::test {

// Collects every message the engine shows.
class TCollectingReporter : public IErrorReporter
{
public:
    // Answers Continue at once, so a run that reports an error is not held up by a question. The
    // lock lets reports arrive from several threads.
    TErrorChoice Report(const TErrorReport& report) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages << report.ComposeText();
        return TErrorChoice::Continue;
    }
    void Message(const QString& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages << text;
    }
    // Returns a copy made under the lock, so the caller can walk through it while other threads
    // still add messages.
    QStringList Messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_messages;
};

// Records the days written and the management events.
class TRecordingOutput : public IEngineOutput
{
public:
    void WriteDay(const TEngineRecord& e) override
    {
        // The throw comes before the day is stored, so with failOnDay = 5 the list ends at day 4.
        // The default of -1 matches no day, since day indices start at 0.
        if (e.DayIndex == failOnDay)
            throw std::runtime_error("write failed");
        daysWritten.push_back(e.DayIndex);
        // Runs after the day has been stored, so a hook already finds the current day at the end
        // of daysWritten.
        if (onDay)
            onDay(e);
    }
    void RecordEvent(int kind, int index, int dayIndex, int, int, int) override
    {
        // Keeps only the kind, the index and the day; the last three arguments are dropped.
        events.push_back({kind, index, dayIndex});
    }
    void BeginUpdate() override { ++beginCount; }
    void EndUpdate() override { ++endCount; }

    struct Event
    {
        int kind, index, day;
    };
    int failOnDay = -1;
    std::vector<int> daysWritten;
    std::vector<Event> events;
    std::function<void(const TEngineRecord&)> onDay;
    int beginCount = 0, endCount = 0;
};

// A simulation whose inputs a function sets directly.
class TTestSimulation : public ISimulationSource
{
public:
    explicit TTestSimulation(std::function<void(TSimulationInputs&)> setup, int index = 1)
        : m_setup(std::move(setup)), m_index(index)
    {
    }
    // The comma operator runs Note() first and returns the right-hand value, which lets each
    // getter count its calling thread in one line.
    bool CanRun() const override { return Note(), canRun; }
    bool GetReadyToSimulate() const override { return Note(), canRun; }
    int GetIndex() const override { return Note(), m_index; }
    QString GetName() const override { return Note(), QStringLiteral("Sim %1").arg(m_index); }
    TVegetationModel GetVegetationModel() const override { return Note(), model; }
    // Gives out the address of a member, or null to run without output, so this object has to
    // outlive the run.
    IEngineOutput* GetOutputObject() override { return Note(), withOutput ? &output : nullptr; }
    TResult ConnectParametersToModel(TSimulationInputs& inputs) override
    {
        Note();
        ++connectCount;
        // Has to come before m_setup, because setup functions dereference GetVegetation(0), and
        // the model decides which kind of vegetation they find there.
        inputs.SetVegetationCount(cropCount, model);
        m_setup(inputs);
        // A setup that leaves the day count at zero or below makes the connection fail, which is
        // how a test produces a simulation that cannot be connected. connectCount has gone up by
        // then.
        if (inputs.number_of_days_in_simulation > 0)
            return TResult::Success();
        return TResult::Failure(QStringLiteral("no day to simulate"));
    }

    bool canRun = true;
    bool withOutput = true;
    int cropCount = 1;
    TVegetationModel model = TVegetationModel::LAI;
    // Atomic, like callsOffMain, so that calls from different threads are counted without a lock.
    std::atomic<int> connectCount{0};
    // When set, every call from another thread is counted: the node's calls
    // belong to the main thread.
    std::thread::id mainThread;
    mutable std::atomic<int> callsOffMain{0};
    TRecordingOutput output;

private:
    void Note() const
    {
        // A default-constructed id stands for no thread, so nothing is counted until a test sets
        // mainThread.
        if (mainThread != std::thread::id() && std::this_thread::get_id() != mainThread)
            ++callsOffMain;
    }
    std::function<void(TSimulationInputs&)> m_setup;
    int m_index;
};

// The example soil: layers to 100, 300 and 600 mm; wilting point 20 %, field
// capacity 35 %, saturation 45 %, air-dry 10 %.
inline void SetExampleSoil(TEngineInputs& e, int layers = 3)
{
    // Depths are measured from the surface to the bottom of each layer, so the default three
    // layers are 100, 200 and 300 mm thick. `layers` must not exceed the ten depths listed,
    // because the copy below takes that many.
    const double depths[] = {100, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700};
    std::vector<double> d(depths, depths + layers), wp(layers, 20.0), fc(layers, 35.0), sat(layers, 45.0),
        ad(layers, 10.0), drain(layers, 50.0), bd(layers, 1.4);
    e.LayerCount = layers;
    e.LayerDepth.Set(d);
    e.WiltingPoint.Set(wp);
    e.FieldCapacity.Set(fc);
    e.SatWaterCont.Set(sat);
    e.InSituAirDryMoist.Set(ad);
    e.MaxDailyDrainRate.Set(drain);
    e.BulkDensity.Set(bd);
    e.Stage1SoilEvap_U = 6.0;
    e.Stage2SoilEvap_Cona = 3.5;
    e.RunoffCurveNumber = 80.0;
    e.RedInCNAtFullCover = 20.0;
    e.FieldSlope = 5.0;
    e.SlopeLength = 50.0;
    e.RillRatio = 1.0;
    e.USLE_K = 0.3;
    e.USLE_P = 1.0;
    e.Use_VELDRAN_CN = 1;
}

// Constant climate of n days from the start date (into an engine or a record).
template <class T>
inline void SetConstantClimate(T& e, int n, double rain, double pan, double tmax = 28.0, double tmin = 14.0,
                               double radiation = 20.0)
{
    std::vector<double> mx(n, tmax), mn(n, tmin), r(n, rain), p(n, pan), rad(n, radiation);
    // The null takes the place where StartFullModel passes its ETo column, so this climate has pan
    // evaporation only.
    e.SetClimate(mx.data(), mn.data(), r.data(), p.data(), rad.data(), nullptr, n, -27.0);
}

// The record's climate columns, made its own to be changed.
inline TClimateColumns& EditClimate(TSimulationInputs& in)
{
    // Copies the columns before changing them, so other records that share the same climate keep
    // their values; a record without a climate starts from empty columns. Each call makes a new
    // copy, so a reference from an earlier call no longer belongs to the record.
    auto climate =
        in.Climate ? std::make_shared<TClimateColumns>(*in.Climate) : std::make_shared<TClimateColumns>();
    in.Climate = climate;
    return *climate;
}

// A summer crop sown in a spring window with a rainfall condition (into a
// crop object or a record's crop inputs).
template <class C> inline void SetExampleCrop(C& c)
{
    c.CropName = "Maize";
    c.PlantingFormat = 0;
    // Day first, then month: the window runs from 15 April to 15 June.
    c.StartPlantWindow = {15, 4};
    c.EndPlantWindow = {15, 6};
    c.ForcePlanting = true;
    c.RainfallSwitch = true;
    c.PlantingRain = 15;
    c.DaysToTotalRain = 5;
    c.SowingDelay = 0;
    c.PotMaxLai = 4.5;
    c.PropSeasonForMaxLAI = 0.6;
    // The two curve points are proportions, not percentages, and rise together: (0.15, 0.05), then
    // (0.5, 0.95).
    c.LAICurveX1 = 0.15;
    c.LAICurveY1 = 0.05;
    c.LAICurveX2 = 0.5;
    c.LAICurveY2 = 0.95;
    c.DegreeDaysToMaturity = 1500;
    c.BaseTemp = 10;
    c.OptTemp = 30;
    c.SenesenceCoef = 1.5;
    c.RadUseEffic = 1.6;
    c.HarvestIndex = 0.45;
    c.MaxRootDepth = 1200;
    c.DailyRootGrowth = 15;
    c.WatStressForDeath = 0.1;
    c.DaysOfStressToDeath = 30;
    c.SWPropForNoStress = 0.3;
    c.MaxResidueLoss = 10;
    c.BiomassAtFullCover = 5000;
    c.PropGGDEnd = 80;
}

// Every submodel beside the water balance and the crop, for a run of `days`
// days from `start`: a pesticide sprayed above the canopy after each sowing,
// tillage at each sowing and in an automatic window, irrigation from a ring
// tank with dated inflows, phosphorus, nitrate from a table and from series,
// and a solute.
template <class E> inline void SetFullModel(E& e, double start, int days)
{
    e.UsePesticides = true;
    // The count has to be set before GetPesticide(0) is dereferenced below; the same holds for
    // SetTillageCount and GetTillage.
    e.SetPesticideCount(1);
    e.GetPesticide(0)->PestApplicationTiming = TPesticideInputs::DASCrop1;
    e.GetPesticide(0)->TriggerDaysFirst = 10;
    e.GetPesticide(0)->TriggerDaysSubsequent = 20;
    e.GetPesticide(0)->ConcActiveIngred = 500;
    e.GetPesticide(0)->ProductRate = e.GetPesticide(0)->SubsequentProductRate = 1;
    e.GetPesticide(0)->PestEfficiency = e.GetPesticide(0)->BandSpraying = 100;
    e.GetPesticide(0)->HalfLife = e.GetPesticide(0)->HalfLifeVeg = e.GetPesticide(0)->HalfLifeStubble = 20;
    e.GetPesticide(0)->MixLayerThickness = 20;
    e.GetPesticide(0)->SorptionCoefficient = 1;
    e.GetPesticide(0)->ExtractCoefficient = 0.5;
    e.UseTillage = true;
    e.SetTillageCount(2);
    // The first tillage goes with the sowing and gets no dates; the second has format 0 and works
    // within the window set below.
    e.GetTillage(0)->TillageFormat = 2;
    e.GetTillage(0)->PrimaryCropResMultiplier = 0.5;
    e.GetTillage(1)->TillageFormat = 0;
    // The window opens on 1 September and closes on 31 March, so it runs across the turn of the
    // year.
    e.GetTillage(1)->StartTillWindow = {1, 9};
    e.GetTillage(1)->EndTillWindow = {31, 3};
    e.GetTillage(1)->NoDaysToTotalRain = 3;
    e.GetTillage(1)->MinDaysBetweenTills = 30;
    e.UseIrrigation = e.UseRingTank = true;
    e.SWDToIrrigate = 20;
    e.RingTankArea = 0.2;
    e.RingTankDepth = 3;
    e.CatchmentArea = 10;
    e.IrrigatedArea = 2;
    e.RunoffCaptureRate = 2;
    e.RingTankSeepage = 1;
    e.RingTankEvapCoeficient = 0.8;
    e.IrrigationDeliveryEfficiency = 85;
    e.AdditionalInflowFormat = 1;
    // Dates and amounts are matched by position. The second inflow lies 400 days after the start,
    // so a run of 400 days or fewer meets only the first.
    e.AdditionalInflowDateSequences.dates = {start + 40, start + 400};
    e.AdditionalInflowDateSequences.amounts = {3, 3};
    e.UsePhosphorus = true;
    e.TotalPConc = 500;
    e.ColwellP = 40;
    e.PBI = 100;
    e.EnrichmentRatio = 2;
    e.UseNitrate = true;
    e.DissolvedNinRunoffOptions = e.DissolvedNinLeachingOptions = 2;
    // Both tables get the same two points, 40 at day 1 and 20 at day 730, so they span two years.
    for (TScatterValues* levels : {&e.SoilNitrateLevels1, &e.SoilNitrateLevels2}) {
        levels->AddPair(1, 40);
        levels->AddPair(730, 20);
    }
    e.ParticulateNinRunoffOptions = 1;
    // The nitrate template's defaults.
    e.SoilNitrateLoadWeighting1 = e.SoilNitrateLoadWeighting2 = e.SoilNitrateLoadWeighting3 = 1;
    e.Nk = 0.5;
    e.Ncv = 0.2;
    e.NAlpha = e.NAlpha2 = e.NBeta = 1;
    e.NEnrichmentRatio = 2;
    e.DepthBottomLayer = 100;
    e.NitrateLeachingEfficiency = 0.5;
    // Each series starts on the first day of the run and holds one value per day, so no day of the
    // run falls outside it. `days` must not be negative, as the cast would turn it into a huge
    // size.
    for (TDailySeries* s : {&e.InorganicNitrateNTimeseries, &e.InorganicAmmoniumNTimeseries, &e.OrganicNTimeseries}) {
        s->set = true;
        s->firstDate = start;
        s->values.assign(static_cast<std::size_t>(days), 50.0);
    }
    e.NDepthTopLayer1 = e.NDepthTopLayer2 = 20;
    e.UseSolutes = true;
    e.InitialSoilSoluteConcDefault = 20;
    e.SoluteRainfallConcentration = 2;
    e.SoluteMixingCoefficient = 0.5;
}

// The daily climate record of Champion, Nebraska (1982-2018).
struct TClimateRecord
{
    double start = 0;
    std::vector<double> tmax, tmin, rain, radiation, eto;
    double latitude = 40.47;
};

inline double ParseField(const std::string& s)
{
    // A lone "-" marks a missing value in the file and becomes -32768. Any other text that does
    // not start with a number makes std::stod throw.
    return s == "-" ? -32768.0 : std::stod(s);
}

inline TClimateRecord ReadChampion()
{
    TClimateRecord rec;
    std::ifstream in(std::string(QY_EXAMPLE_DATA) + "/champion_daily.txt");
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Only lines that begin with a digit are data, which passes over headings and blank lines.
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        std::istringstream ss(line);
        std::vector<std::string> f;
        std::string w;
        while (ss >> w)
            f.push_back(w);
        // The highest field used below is 17, so a row that passes this check can be indexed
        // without further tests.
        if (f.size() < 19)
            continue;
        if (first) {
            // Splits a date written as yyyymmdd: 19820101 gives 1982, then 198201 % 100 = 1 for
            // the month and 1 for the day. Only the first row's date is kept; later values are
            // dated by their position, so the rows must follow each other day by day.
            const int ymd = std::stoi(f[0]);
            rec.start = CivilToDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
            first = false;
        }
        // The five columns grow together, so one index reads the same day in each of them.
        rec.tmax.push_back(ParseField(f[3]));
        rec.tmin.push_back(ParseField(f[5]));
        rec.rain.push_back(ParseField(f[7]));
        rec.radiation.push_back(ParseField(f[11]));
        rec.eto.push_back(ParseField(f[17]));
    }
    return rec;
}

} // namespace qy::test
