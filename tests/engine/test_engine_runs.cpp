// Runs of the engine: the pass over a list, stop requests, progress, day
// failures, warnings, connection checks and the worker thread.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

// Records the host notifications.
class TRecordingHost : public TDirectEngineHost
{
public:
    // In the thread tests the notices come from the worker, so the lists are filled under the
    // lock; the plain counters below are atomic instead.
    void SimulationProgress(int index, int percent) override
    {
        std::lock_guard<std::mutex> lock(m);
        simulation.push_back({index, percent});
    }
    void CalculationProgress(int index, int percent) override
    {
        std::lock_guard<std::mutex> lock(m);
        calculation.push_back({index, percent});
    }
    void SimulationsFinished() override { ++finished; }
    // Counts both directions separately and calls the hook after the count, on the thread that
    // ends the pass. A request made in the hook therefore reaches the engine while that pass is
    // still being wound up.
    void SetCalculationRunning(bool running) override
    {
        (running ? runningOn : runningOff)++;
        if (!running && onEndOfPass)
            onEndOfPass();
    }
    std::mutex m;
    std::vector<std::pair<int, int>> simulation, calculation;
    std::atomic<int> finished{0}, runningOn{0}, runningOff{0};
    // It is read without the lock, so it has to be set before the worker starts.
    std::function<void()> onEndOfPass;
};

// Records which daily steps ran and can fail or stop in a chosen step.
class TProbeEngine : public TVELDRANSimulation
{
public:
    using TVELDRANSimulation::TVELDRANSimulation;
    // Stands in for the real tillage, which is not called. The count goes up before the stop is
    // asked for, so the stopped day is included: a stop on day 4 leaves 5 calls, for days 0 to 4.
    void ApplyTillage() override
    {
        ++tillageCalls;
        if (stopInTillageOnDay == DayIndex)
            RequestStop();
    }
    void CalculateResidue() override
    {
        ++residueCalls;
        TVELDRANSimulation::CalculateResidue();
    }
    // Replaces the erosion step altogether: it either throws or does nothing, so runs with this
    // probe have no erosion results.
    void CalculateErosion() override
    {
        if (failErosionOnDay == DayIndex)
            throw std::runtime_error("erosion");
    }
    // This step runs without a name of its own, so a failure here shows what the message looks
    // like when there is no function to report.
    void AddIrrigationEvaporationToTotals() override
    {
        if (failStep20OnDay == DayIndex)
            throw std::runtime_error("step 20");
    }
    // The last step of the day, so its count is the number of days that ran to their end.
    void ResetAnyParametersIfRequired() override
    {
        ++lastStepCalls;
        TVELDRANSimulation::ResetAnyParametersIfRequired();
    }
    // Only counted, not carried out; a count of 0 shows that a stopped or failed run did not get
    // as far as its summaries.
    void UpdateSummaries() override { ++summaries; }
    int tillageCalls = 0, residueCalls = 0, lastStepCalls = 0, summaries = 0;
    // Days are counted from 0, so -1 matches no day and leaves the stop or failure switched off.
    int stopInTillageOnDay = -1, failErosionOnDay = -1, failStep20OnDay = -1;
};

// Records the place that each daily step finds named when it begins.
class TPlaceProbe : public TVELDRANSimulation
{
public:
// The place is noted before the base step is called, so it is the name the day loop had set, not
// one the step sets for its parts. It is stored as a string because CurrentFunction changes with
// the next step. The qualified call reaches the real step; an unqualified one would call the
// override again without end.
#define QY_PROBE_STEP(step)                                                                                  \
    void step() override                                                                                     \
    {                                                                                                        \
        places.emplace_back(CurrentFunction.Text());                                                         \
        TVELDRANSimulation::step();                                                                          \
    }
    // The order of these lines has no effect on the test, since places fills in the order in which
    // the loop calls the steps. A step left out here would be missing from the recorded list.
    QY_PROBE_STEP(InitialiseClimateData)
    QY_PROBE_STEP(AdjustKeyDatesForYear)
    QY_PROBE_STEP(SetStartOfDayParameters)
    QY_PROBE_STEP(ApplyResetsIfAny)
    QY_PROBE_STEP(ApplyIrrigation)
    QY_PROBE_STEP(ModelSoilCracking)
    QY_PROBE_STEP(CalculateRunoff)
    QY_PROBE_STEP(CalculatSoilEvaporation)
    QY_PROBE_STEP(GrowVegetation)
    QY_PROBE_STEP(UpdateWaterBalance)
    QY_PROBE_STEP(ModelRingTank)
    QY_PROBE_STEP(ApplyTillage)
    QY_PROBE_STEP(CalculateResidue)
    QY_PROBE_STEP(CalculateErosion)
    QY_PROBE_STEP(CalculatePesticide)
    QY_PROBE_STEP(CalculatePhosphorus)
    QY_PROBE_STEP(CalculateNitrate)
    QY_PROBE_STEP(CalculateSolutes)
    QY_PROBE_STEP(CalculateLateralFlowStep)
    QY_PROBE_STEP(AddIrrigationEvaporationToTotals)
    QY_PROBE_STEP(UpdateCropWaterBalance)
    QY_PROBE_STEP(UpdateFallowWaterBalance)
    QY_PROBE_STEP(UpdateTotalWaterBalance)
    QY_PROBE_STEP(UpdateRingtankWaterBalance)
    QY_PROBE_STEP(UpdateMonthlyStatistics)
    QY_PROBE_STEP(CalculateVolumeBalanceError)
    QY_PROBE_STEP(UpdateOutputParameters)
    QY_PROBE_STEP(ResetAnyParametersIfRequired)
#undef QY_PROBE_STEP
    std::vector<std::string> places;
};

// The two arguments are copied into the returned function, because it is called after this one has
// returned. EndDate is the last day simulated, not the day after: 30 days from 36526 end on 36555.
std::function<void(TSimulationInputs&)> RunSetup(int days, double start = 36526 /* 1/1/2000 */)
{
    return [days, start](TSimulationInputs& e) {
        SetExampleSoil(e);
        SetConstantClimate(e, days, 2.0, 5.0);
        SetExampleCrop(*e.GetVegetation(0));
        e.StartDate = start;
        e.EndDate = start + days - 1;
        e.number_of_days_in_simulation = days;
    };
}

} // namespace

TEST(EngineRuns, StopDuringStepTwelveSkipsTheRestOfTheDayAndTheSummaries)
{
    auto host = std::make_shared<TRecordingHost>();
    // The engine takes ownership of the probe; the test keeps a reference through Loop(), which is
    // valid as long as the engine lives.
    TSimulationEngine engine(host, std::make_unique<TProbeEngine>());
    auto& e = static_cast<TProbeEngine&>(engine.Loop());
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    TTestSimulation sim(RunSetup(30));
    engine.SetSimulationList({&sim});
    e.stopInTillageOnDay = 4;
    // A stop is not a failure: the run still returns true, while a step that throws makes it
    // return false.
    EXPECT_TRUE(engine.RunSimulations());
    EXPECT_EQ(e.tillageCalls, 5);
    EXPECT_EQ(e.residueCalls, 4); // not on the stopped day
    EXPECT_EQ(e.lastStepCalls, 4);
    EXPECT_EQ(sim.output.daysWritten, (std::vector<int>{0, 1, 2, 3})); // no output for that day
    EXPECT_EQ(e.summaries, 0);
    EXPECT_EQ(sim.output.endCount, 1); // the output object still leaves its updating state
    // The notice that the simulations are finished is held back after a stop, but the running
    // state is still switched off once, so a host that waits for that is not left hanging.
    EXPECT_EQ(host->finished.load(), 0);
    EXPECT_EQ(host->runningOff.load(), 1);

    // SimulateDay itself returns true when stopped.
    EXPECT_TRUE(e.SimulateDay());
}

TEST(EngineRuns, StopDuringAStepOfTheEnginesOwnLoopSkipsTheRestOfTheDay)
{
    // The engine's own loop (no step overridden), asked to stop while it
    // writes day 4: the day's last step is never reached, nor the next day.
    auto host = std::make_shared<TRecordingHost>();
    TSimulationEngine engine(host);
    TVELDRANSimulation& e = engine.Loop();
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    TTestSimulation sim(RunSetup(30));
    // The stop is asked for from inside the writing of day 4, so that day is already in the list
    // of written days. In the test above the stop came at an earlier step, and day 4 was absent.
    sim.output.onDay = [&e](const TEngineRecord& day) {
        if (day.DayIndex == 4)
            e.RequestStop();
    };
    engine.SetSimulationList({&sim});
    EXPECT_TRUE(engine.RunSimulations());
    EXPECT_EQ(sim.output.daysWritten, (std::vector<int>{0, 1, 2, 3, 4}));
    // The step after the output's is not named: the stop was honoured before it.
    EXPECT_STREQ(e.CurrentFunction, "UpdateOutputParameters");
    EXPECT_EQ(host->finished.load(), 0);
    EXPECT_TRUE(reporter->Messages().isEmpty());
}

TEST(EngineRuns, ProgressFiguresAndCadence)
{
    auto host = std::make_shared<TRecordingHost>();
    TSimulationEngine engine(host);
    // 50 is a multiple of both 5 and 10, so this one call gives one notice of each kind.
    engine.Run().UpdateProgress(500, 1, false, 1000, 3);
    EXPECT_EQ(engine.Run().OverallProgress, 50);
    EXPECT_EQ(engine.Run().SimulationProgress, 50);
    EXPECT_EQ(host->calculation.size(), 1u);
    EXPECT_EQ(host->simulation.size(), 1u);

    // Three simulations of 1000 days: overall notices only at multiples of 5
    // (or forced), simulation notices only at multiples of 10 (or forced).
    auto host2 = std::make_shared<TRecordingHost>();
    TSimulationEngine runEngine(host2);
    std::vector<std::unique_ptr<TTestSimulation>> sims;
    // The keys 7, 8 and 9 come back as the index of the notices, so a notice can be traced to its
    // simulation whatever its position in the list.
    for (int i = 0; i < 3; ++i)
        sims.push_back(std::make_unique<TTestSimulation>(RunSetup(1000), 7 + i));
    runEngine.SetSimulationList({sims[0].get(), sims[1].get(), sims[2].get()});
    ASSERT_TRUE(runEngine.RunSimulations());
    int forcedOverall = 0;
    for (auto [index, p] : host2->calculation) {
        EXPECT_GE(index, 7);
        EXPECT_LE(index, 9);
        // The forced notice at the start of the first simulation is at 0 %, a multiple of 5, and
        // cannot be told apart here; 33 and 67 leave remainders of 3 and 2 and are counted.
        if (p % 5 != 0)
            ++forcedOverall;
    }
    EXPECT_EQ(forcedOverall, 2); // the forced notices at the start of simulations 2 and 3 (33 % and 67 %)
    std::vector<int> simulationPercents;
    for (auto [index, p] : host2->simulation) {
        EXPECT_EQ(p % 10, 0);
        // The middle simulation shows that its own figure starts again from 0 although the overall
        // one is already at 33 %. One percent lasts ten days here, so the exact list below also
        // shows that a figure is not sent again on each of them.
        if (index == 8)
            simulationPercents.push_back(p);
    }
    EXPECT_EQ(simulationPercents, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(host2->calculation.back().second, 100);
    EXPECT_EQ(host2->finished.load(), 1);
    EXPECT_EQ(runEngine.Run().OverallProgress, 100);
}

TEST(EngineRuns, DayFailureTexts)
{
    // The days are counted from 0 but reported from 1: a failure on index 9 is day 10, 10/01/2000.
    // The message has two optional lines. The dates in 1799 leave out the line with the day, and a
    // failure in step 20 leaves out the line with the function; when both are left out, only
    // "Error Simulating Day" remains.
    struct Case
    {
        double start;
        int erosionDay, step20Day;
        QString text;
    } cases[] = {
        {36526, 9, -1,
         "There was an error in the simulation on day 10 (10/01/2000)\n"
         "The error occurred in the function called CalculateErosion"},
        {CivilToDate(1799, 12, 1), -1, 3, "Error Simulating Day"},
        {CivilToDate(1799, 12, 1), 3, -1, "The error occurred in the function called CalculateErosion"},
        {CivilToDate(2099, 12, 1), -1, 2, "There was an error in the simulation on day 3 (03/12/2099)"},
    };
    for (const Case& c : cases) {
        auto host = std::make_shared<TRecordingHost>();
        TSimulationEngine engine(host, std::make_unique<TProbeEngine>());
        auto& e = static_cast<TProbeEngine&>(engine.Loop());
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        e.failErosionOnDay = c.erosionDay;
        e.failStep20OnDay = c.step20Day;
        // The second simulation is there to show that a failure ends the whole pass; it could run
        // if it were reached.
        TTestSimulation first(RunSetup(20, c.start)), second(RunSetup(20, c.start), 2);
        engine.SetSimulationList({&first, &second});
        EXPECT_FALSE(engine.RunSimulations());
        // This has to be an assertion that ends the test, since front() on an empty list is
        // undefined.
        ASSERT_FALSE(reporter->Messages().isEmpty());
        EXPECT_EQ(reporter->Messages().front(), c.text);
        EXPECT_EQ(second.connectCount, 0);     // the pass ends
        EXPECT_EQ(host->runningOff.load(), 1); // ... and its end-of-pass step still runs
        EXPECT_EQ(e.summaries, 0);
        EXPECT_EQ(e.GetErrorList().front(), "A serious error occurred while running the simulation");
    }
    // A failure in writing the day's outputs names that step.
    TSimulationEngine engine;
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    TTestSimulation sim(RunSetup(20));
    // The output throws while the first day is written. That step has a name, so unlike step 20
    // the message carries both lines, and index 0 is reported as day 1.
    sim.output.failOnDay = 0;
    engine.SetSimulationList({&sim});
    EXPECT_FALSE(engine.RunSimulations());
    EXPECT_EQ(reporter->Messages().front(),
              "There was an error in the simulation on day 1 (01/01/2000)\n"
              "The error occurred in the function called UpdateOutputParameters");
}

TEST(EngineRuns, EachStepOfTheDayIsNamedWhileItRuns)
{
    // What a failing step's message names: each step, in the order of the
    // day (the summing of irrigation evaporation has no name); the runoff
    // step names its parts as it goes and ends on its own name.
    TSimulationEngine engine(std::make_shared<TRecordingHost>(), std::make_unique<TPlaceProbe>());
    auto& e = static_cast<TPlaceProbe&>(engine.Loop());
    // One day is enough: every further day would add the same 28 places to the list again.
    TTestSimulation sim(RunSetup(1));
    engine.SetSimulationList({&sim});
    EXPECT_TRUE(engine.RunSimulations());
    // The names are those the loop sets and not in every case the method's:
    // CalculateLateralFlowStep runs under "CalculateLateralFlow". The empty text is step 20; a
    // name left standing there would blame the step before it.
    const std::vector<std::string> expected = {
        "InitialiseClimateData", "AdjustKeyDatesForYear", "SetStartOfDayParameters", "ApplyResetsIfAny",
        "ApplyIrrigation", "ModelSoilCracking", "CalculateRunoff", "CalculatSoilEvaporation", "GrowVegetation",
        "UpdateWaterBalance", "ModelRingTank", "ApplyTillage", "CalculateResidue", "CalculateErosion",
        "CalculatePesticide", "CalculatePhosphorus", "CalculateNitrate", "CalculateSolutes",
        "CalculateLateralFlow", "", "UpdateCropWaterBalance", "UpdateFallowWaterBalance",
        "UpdateTotalWaterBalance", "UpdateRingtankWaterBalance", "UpdateMonthlyStatistics",
        "CalculateVolumeBalanceError", "UpdateOutputParameters", "ResetAnyParametersIfRequired"};
    EXPECT_EQ(e.places, expected);
    EXPECT_STREQ(e.CurrentFunction, "ResetAnyParametersIfRequired");

    // The rain gives the runoff step something to work on, so that it goes through its named
    // parts. The call passes through the probe and adds to places, so it has to come after the
    // comparison above.
    e.EffectiveRain = 50.0;
    e.CalculateRunoff();
    EXPECT_STREQ(e.CurrentFunction, "CalculateRunoff");
    // A text of its own (an output's reason) reads back as given.
    e.CurrentFunction = "UpdateOutputParameters (a reason)";
    EXPECT_STREQ(e.CurrentFunction, "UpdateOutputParameters (a reason)");
}

TEST(EngineRuns, DivideByZeroWarningsArePairedOnceAndShownInFifteenLines)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    TTestSimulation sim([](TSimulationInputs& en) {
        // The common setup comes first, so that nothing in it can put another value in place of
        // the zero.
        RunSetup(10)(en);
        en.Stage2SoilEvap_Cona = 0; // logs every day
    });
    engine.SetSimulationList({&sim});
    // Nine more different pairs from a probe step.
    sim.output.onDay = [&e](const TEngineRecord& en) {
        static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        // The run has days 0 to 9 but there are nine names, so the last day must not read the
        // array. The "a" pair is logged twice on day 0 and once on each later day, and has to
        // appear in the list once.
        if (en.DayIndex < 9)
            e.LogDivideByZero("Probe", names[en.DayIndex], "x");
        e.LogDivideByZero("Probe", "a", "x");
    };
    ASSERT_TRUE(engine.RunSimulations());
    const std::vector<std::string>& w = e.GetWarningList();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[0], "WARNING!!! for Sim 1");
    EXPECT_EQ(w[1], "******* DETAILS *********");
    EXPECT_EQ(w[2], "There were divide by zero errors trapped during simulations in the function "
                    "\"InitialiseSoilParameters\"");
    EXPECT_EQ(w[3], "The variable(s) Cona was found to be zero while trying to calculate dsr");
    // Header 2 + the Cona pair 2 + 9 probe pairs + 2 closing lines: the soil
    // evaporation's pair has the same second line as the first and is not repeated.
    EXPECT_EQ(w.size(), 2u + 2u + 18u + 2u);
    EXPECT_EQ(w[w.size() - 2], "******* RECOMENDATIONS *********");
    // The message is cut to 15 lines, while the loop's own list keeps all 24.
    const QStringList shown = reporter->Messages().back().split('\n');
    EXPECT_EQ(shown.size(), 15);
    EXPECT_EQ(shown.front(), "WARNING!!! for Sim 1");
}

TEST(EngineRuns, WarningsAreHandedOnWithoutHoldingTheRun)
{
    // A host that keeps the queued notices instead of running them: the run
    // must finish before anyone has read its warnings.
    struct THoldingHost : TDirectEngineHost
    {
        // Takes the work over without running it, as a host would whose own thread is busy. An
        // engine that waited here for the work to be done would not return from the run.
        void Notify(std::function<void()> work) override { held.push_back(std::move(work)); }
        std::vector<std::function<void()>> held;
    };
    auto host = std::make_shared<THoldingHost>();
    TSimulationEngine engine(host);
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    TTestSimulation sim([](TSimulationInputs& en) {
        RunSetup(10)(en);
        en.Stage2SoilEvap_Cona = 0; // a divide-by-zero warning every day
    });
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_TRUE(reporter->Messages().isEmpty());
    // The run's start of a new warning list, then its warning.
    ASSERT_EQ(host->held.size(), 2u);
    // The order matters: the first piece of work starts a new list and the second brings the
    // warning. Both run while the engine and the reporter are still there.
    for (auto& work : host->held)
        work();
    ASSERT_EQ(reporter->Messages().size(), 1);
    EXPECT_TRUE(reporter->Messages().front().startsWith("WARNING!!! for Sim 1"));
}

TEST(EngineRuns, ConnectionRefusesInputsTheDayLoopCannotUse)
{
    // Each case takes a setup that can run and moves one input out of bounds: 1 and 11 layers lie
    // just outside 2 to 10, and two values are given for three layers. With a climate of 30 days,
    // a start at index 5 would need the entries 5 to 34, and -1 lies before the first.
    const struct
    {
        const char* what;
        std::function<void(TSimulationInputs&)> spoil;
        const char* message;
    } cases[] = {
        {"one layer", [](TSimulationInputs& e) { e.LayerCount = 1; }, "between 2 and 10"},
        {"eleven layers", [](TSimulationInputs& e) { e.LayerCount = 11; }, "between 2 and 10"},
        {"short input",
         [](TSimulationInputs& e) {
             const double v[] = {30, 30};
             e.FieldCapacity.Set(v, 2);
         },
         "FieldCapacity has 2 values for 3 layers"},
        {"short climate", [](TSimulationInputs& e) { e.ClimateStartIndex = 5; }, "does not fit the climate"},
        {"negative start", [](TSimulationInputs& e) { e.ClimateStartIndex = -1; },
         "does not fit the climate"},
    };
    for (const auto& c : cases) {
        TSimulationEngine engine(nullptr, std::make_unique<TProbeEngine>());
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        TTestSimulation bad([&c](TSimulationInputs& en) {
            // The good setup has to come first, or it would overwrite the value that the case
            // spoils.
            RunSetup(30)(en);
            c.spoil(en);
        });
        TTestSimulation good(RunSetup(30), 2);
        engine.SetSimulationList({&bad, &good});
        // A refused simulation is passed over and the run still counts as a success; a failure
        // during a day, by contrast, ends the pass and returns false.
        EXPECT_TRUE(engine.RunSimulations()) << c.what;
        EXPECT_TRUE(bad.output.daysWritten.empty()) << c.what;
        EXPECT_EQ(good.output.daysWritten.size(), 30u) << c.what; // the pass goes on
        ASSERT_EQ(reporter->Messages().size(), 1) << c.what;
        EXPECT_TRUE(reporter->Messages().front().startsWith("The simulation Sim 1 cannot be run: "));
        EXPECT_TRUE(reporter->Messages().front().contains(c.message)) << c.what;
    }
}

TEST(EngineRuns, MissingClimateValuesNeverEnterTheArithmetic)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    auto reporter = std::make_shared<TCollectingReporter>();
    engine.SetReporter(reporter);
    std::vector<double> rain, tmax;
    TTestSimulation sim([](TSimulationInputs& en) {
        RunSetup(10)(en);
        TClimateColumns& climate = EditClimate(en);
        climate.Rainfall[3] = -32768;
        climate.MaxTemp[3] = -32768;
        // Differs from the constant climate, so the 31 expected on day 3 can only have been
        // carried over from the day before. Missing rain is not carried over but taken as 0.
        climate.MaxTemp[2] = 31;
        climate.PanEvaporation[6] = -32768;
    });
    sim.output.onDay = [&](const TEngineRecord& en) {
        rain.push_back(en.Rainfall);
        tmax.push_back(en.MaxTemp);
        EXPECT_GE(en.PanEvaporation, 0.0);
    };
    engine.SetSimulationList({&sim});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_EQ(rain[3], 0.0);
    EXPECT_EQ(tmax[3], 31.0);
    int found = 0;
    // The rfind with position 0 tests the start of the line only. Rain and maximum temperature are
    // both missing on index 3, the 4th of January, and together they may give only one line that
    // starts with this date.
    for (const std::string& line : e.GetWarningList())
        if (line.rfind("Missing climate data from 04/01/2000", 0) == 0)
            ++found;
    EXPECT_EQ(found, 1);
}

// The climate record is shared by the simulations bound from it and read
// where it lies: filling a gap copies only the column that has it, and the
// record keeps its missing values for the next simulation, which fills them
// the same way.
TEST(EngineRuns, TheSharedClimateRecordIsReadInPlaceAndNeverFilled)
{
    TSimulationEngine engine;
    TVELDRANSimulation& e = engine.Loop();
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    std::shared_ptr<const TClimateColumns> record;
    // Both simulations use this setup. The first to be connected puts in the gaps and keeps the
    // record; the second builds a climate of its own and then swaps it for the kept one. The gaps
    // are made before the record is shared, since it is only read from then on.
    const auto setup = [&record](TSimulationInputs& en) {
        RunSetup(10)(en);
        if (!record) {
            TClimateColumns& climate = EditClimate(en);
            climate.Rainfall[3] = -32768;
            climate.MaxTemp[0] = -32768;
            climate.MaxTemp[1] = 29;
            record = en.Climate;
        }
        en.Climate = record;
    };
    TTestSimulation first(setup, 1), second(setup, 2);
    std::vector<double> rain[2], tmax[2];
    first.output.onDay = [&](const TEngineRecord& en) {
        rain[0].push_back(en.Rainfall);
        tmax[0].push_back(en.MaxTemp);
    };
    second.output.onDay = [&](const TEngineRecord& en) {
        rain[1].push_back(en.Rainfall);
        tmax[1].push_back(en.MaxTemp);
        // Checked while the second simulation runs on its record.
        EXPECT_TRUE(e.MinTempSeries.IsShared());
        EXPECT_TRUE(e.SolarRaditionSeries.IsShared());
        EXPECT_FALSE(e.RainfallSeries.IsShared());
        EXPECT_FALSE(e.MaxTempSeries.IsShared());
    };
    engine.SetSimulationList({&first, &second});
    ASSERT_TRUE(engine.RunSimulations());
    ASSERT_EQ(rain[0].size(), 10u);
    EXPECT_EQ(rain[0][3], 0.0);
    EXPECT_EQ(tmax[0][0], 29.0); // missing from the start: the first value present
    EXPECT_EQ(rain[1], rain[0]);
    EXPECT_EQ(tmax[1], tmax[0]);
    ASSERT_TRUE(record);
    // Checked after both runs: had either filled the record itself, the mark for a missing value
    // would be gone and the second run would have had nothing to fill.
    EXPECT_EQ(record->Rainfall[3], -32768.0);
    EXPECT_EQ(record->MaxTemp[0], -32768.0);
}

// The run takes the evaporation column chosen ("Use EPan" or ETo); one with
// no value over the run gives way to the other, with one warning naming the
// simulation, the file and both columns; with neither the run is refused.
TEST(EngineRuns, EvaporationComesFromTheChosenColumnOrTheOneWithValues)
{
    // AllMissing is a column of full length that holds nothing but missing marks, while Absent is
    // an empty column. The run has to treat both as having no value.
    enum Column
    {
        Full,
        OneDayMissing,
        AllMissing,
        Absent
    };
    struct Case
    {
        const char* name;
        bool chooseETo;
        Column pan, eto;
        // The number tells which column was used, since pan is 5 throughout and ETo is 4.
        double demand; // -1: not run
        bool missingWarned, fallbackWarned;
    };
    const Case cases[] = {
        {"pan chosen, a record without pan: the run takes ETo", false, AllMissing, Full, 4.0, false, true},
        {"pan chosen, a day of ETo missing", false, Full, OneDayMissing, 5.0, false, false},
        {"pan chosen, a day of pan missing", false, OneDayMissing, Absent, 5.0, true, false},
        {"ETo chosen, a record without pan", true, AllMissing, Full, 4.0, false, false},
        {"ETo chosen, a day of ETo missing", true, Full, OneDayMissing, 4.0, true, false},
        {"ETo chosen, no ETo value: the run takes pan", true, Full, AllMissing, 5.0, false, true},
        {"ETo chosen, no ETo column: the run takes pan", true, Full, Absent, 5.0, false, true},
        {"neither column has a value", false, AllMissing, Absent, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimulationEngine engine;
        TVELDRANSimulation& e = engine.Loop();
        auto reporter = std::make_shared<TCollectingReporter>();
        engine.SetReporter(reporter);
        TTestSimulation sim([&c](TSimulationInputs& en) {
            RunSetup(10)(en);
            auto column = [](Column kind, double value) {
                std::vector<double> v(kind == Absent ? 0 : 10, value);
                // Index 6 lies inside the run, so the column still has values and must not give
                // way to the other one, and the first day, which is compared below, keeps its own
                // value.
                if (kind == OneDayMissing)
                    v[6] = -32768;
                if (kind == AllMissing)
                    v.assign(10, -32768);
                return v;
            };
            TClimateColumns& climate = EditClimate(en);
            // Pan is never left empty: Absent would be turned into a full column of missing marks.
            // Only ETo can be without a column.
            climate.PanEvaporation = column(c.pan == Absent ? AllMissing : c.pan, 5.0);
            climate.ETo = column(c.eto, 4.0);
            climate.FileName = "station.txt";
            climate.PanColumnName = "Evap";
            climate.EToColumnName = "FAO56";
            en.EvaporationInputOptions = c.chooseETo ? 1 : 0;
        });
        std::vector<double> demand;
        sim.output.onDay = [&](const TEngineRecord& en) { demand.push_back(en.EvapDemand); };
        engine.SetSimulationList({&sim});
        // A refusal does not make the run fail, so this holds for the case with neither column as
        // well; what tells it apart is that no day was written.
        ASSERT_TRUE(engine.RunSimulations());
        if (c.demand < 0) {
            EXPECT_TRUE(demand.empty());
            ASSERT_EQ(reporter->Messages().size(), 1);
            EXPECT_TRUE(reporter->Messages()[0].contains("station.txt has neither pan evaporation nor ETo values"))
                << reporter->Messages()[0].toStdString();
            continue;
        }
        ASSERT_EQ(demand.size(), 10u);
        EXPECT_EQ(demand[0], c.demand);
        int missing = 0, fallback = 0;
        for (const std::string& line : e.GetWarningList()) {
            // A comparison adds 0 or 1. Gaps are reported only for the column the run uses: a
            // missing day of ETo gives no warning when pan is chosen.
            missing += line.rfind("Missing climate data from", 0) == 0;
            if (line.find("takes its evaporation from the column") != std::string::npos) {
                ++fallback;
                const std::string chosen = c.chooseETo ? "\"FAO56\"" : "\"Evap\"";
                const std::string used = c.chooseETo ? "\"Evap\" instead" : "\"FAO56\" instead";
                EXPECT_NE(line.find("The simulation Sim 1 "), std::string::npos) << line;
                EXPECT_NE(line.find(chosen + ", which has no value in station.txt"), std::string::npos) << line;
                EXPECT_NE(line.find(used), std::string::npos) << line;
            }
        }
        EXPECT_EQ(missing > 0, c.missingWarned);
        // One line for the whole run, not one for each day.
        EXPECT_EQ(fallback, c.fallbackWarned ? 1 : 0);
    }
}

TEST(EngineRuns, EverySimulationStartsFromAFreshRecord)
{
    TSimulationEngine engine;
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    TTestSimulation a([](TSimulationInputs& en) {
        RunSetup(20)(en);
        en.CalculateLateralFlow = true;
        en.InitialPAWC = 1.0;
        en.SoilCrack = true;
    });
    // These start with the opposite of what is expected, so the test also fails if the second
    // setup is not called at all.
    bool lateral = true, crack = true;
    double initialPAWC = 0;
    TTestSimulation b([&](TSimulationInputs& en) {
        // The values are read before RunSetup touches the record, so they show what the engine
        // hands over. A record kept from the first simulation would give true, true and 1.0.
        lateral = en.CalculateLateralFlow;
        crack = en.SoilCrack;
        initialPAWC = en.InitialPAWC;
        RunSetup(20)(en);
    });
    engine.SetSimulationList({&a, &b});
    ASSERT_TRUE(engine.RunSimulations());
    EXPECT_FALSE(lateral);
    EXPECT_FALSE(crack);
    EXPECT_EQ(initialPAWC, 0.5);
}

TEST(EngineRuns, EmptyListOrNothingRunnable)
{
    for (bool withSimulation : {false, true}) {
        auto host = std::make_shared<TRecordingHost>();
        TSimulationEngine engine(host);
        int finished = 0;
        engine.Run().FinishedCallback = [&] { ++finished; };
        TTestSimulation sim(RunSetup(10));
        // A simulation that cannot run is left out before it is connected, so the pass ends like
        // one over an empty list: finished once, at 100 %.
        sim.canRun = false;
        engine.SetSimulationList(withSimulation ? std::vector<ISimulationSource*>{&sim}
                                                : std::vector<ISimulationSource*>{});
        EXPECT_TRUE(engine.RunSimulations());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(sim.connectCount, 0);
        EXPECT_EQ(engine.Run().OverallProgress, 100);
        EXPECT_EQ(host->runningOff.load(), 1);
    }
}

TEST(EngineRuns, ObjectLists)
{
    TVELDRANSimulation e;
    e.SetPesticideCount(3);
    TPesticideObject* first = e.GetPesticide(0);
    e.SetPesticideCount(1);
    EXPECT_EQ(e.PesticideCount(), 1);
    // Shrinking drops objects from the end and leaves the first at its address, so a pointer to an
    // object that stays remains valid.
    EXPECT_EQ(e.GetPesticide(0), first);
    e.SetTillageCount(2);
    e.SetTillageCount(4);
    EXPECT_EQ(e.TillageCount(), 4);
    e.SetVegetationCount(3, TVegetationModel::LAI);
    TCustomVELDRANVegObject* v0 = e.GetVegetation(0);
    e.SetVegetationCount(2, TVegetationModel::LAI);
    EXPECT_EQ(e.VegetationCount(), 2);
    EXPECT_EQ(e.GetVegetation(0), v0);
    // An index below 0 or equal to the count gives null and not an error, so a caller has to check
    // the result.
    EXPECT_EQ(e.GetVegetation(-1), nullptr);
    EXPECT_EQ(e.GetVegetation(2), nullptr);
    EXPECT_EQ(e.GetTillage(4), nullptr);
}

// ---------------------------------------------------------------------------
// The worker thread

TEST(EngineThread, RunsOnRequestAndRestartsOnANewRequest)
{
    auto host = std::make_shared<TRecordingHost>();
    TSimulationEngine engine(host);
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    engine.Run().NoGUI = true;
    engine.Start();
    TTestSimulation longRun(RunSetup(20000)), shortRun(RunSetup(50), 2);
    // The long run holds its first day until the replacement asks it to
    // stop, so that it is under way when replaced however fast it would run.
    std::atomic<bool> underWay{false};
    longRun.output.onDay = [&](const TEngineRecord&) {
        // The exchange gives false on the first day only, so just that day waits; the later ones
        // return at once.
        if (underWay.exchange(true))
            return;
        underWay.notify_all();
        // The second UpdateModelRuns below raises the stop request that ends this loop; without it
        // the worker would turn here for ever.
        while (!engine.IsStopRequested())
            std::this_thread::yield();
    };
    engine.UpdateModelRuns({&longRun}, false, false);
    // Blocks until the first day has begun. Without this the replacement could arrive before the
    // long run was connected, and its connectCount could be 0.
    underWay.wait(false);
    engine.UpdateModelRuns({&shortRun}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(shortRun.output.daysWritten.size(), 50u);
    EXPECT_LT(longRun.output.daysWritten.size(), 20000u); // stopped part-way
    EXPECT_EQ(longRun.connectCount, 1);
}

TEST(EngineThread, NoRequestIsLostWhenItArrivesAsAPassEnds)
{
    auto host = std::make_shared<TRecordingHost>();
    TSimulationEngine engine(host);
    engine.Run().NoGUI = true;
    TTestSimulation sim(RunSetup(5));
    engine.SetSimulationList({&sim});
    // Each pass's end-of-pass step fires the next request: the moment the
    // worker is finishing.
    std::atomic<int> fired{0};
    host->onEndOfPass = [&] {
        // The counter's old value is compared, so passes 1 to 200 each make one new request and
        // the 201st makes none. With the request that starts it all, that makes 201 passes.
        if (fired.fetch_add(1) < 200)
            engine.ResumeIfSuspended();
    };
    engine.Start();
    engine.ResumeIfSuspended();
    // Waits at most about 2000 x 5 ms = 10 seconds, so a lost request shows as a failed count and
    // not as a test that hangs.
    for (int i = 0; i < 2000 && engine.CompletedPasses() < 201; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(engine.CompletedPasses(), 201u);
    EXPECT_EQ(sim.connectCount, 201);

    // Requests from another thread racing with the passes.
    TSimulationEngine e2Engine(std::make_shared<TRecordingHost>());
    e2Engine.Run().NoGUI = true;
    TTestSimulation sim2(RunSetup(3));
    e2Engine.SetSimulationList({&sim2});
    e2Engine.Start();
    for (int i = 0; i < 300; ++i) {
        // Requests that arrive while another is waiting may be served together, so the number of
        // passes is not fixed and the checks below ask for at least one.
        e2Engine.ResumeIfSuspended();
        if (i % 7 == 0)
            std::this_thread::yield();
    }
    ASSERT_TRUE(e2Engine.WaitUntilIdle(20000));
    // The last request was served after it was made: the final pass wrote a whole run.
    EXPECT_EQ(sim2.output.daysWritten.size() % 3, 0u);
    EXPECT_GE(sim2.connectCount, 1);
    EXPECT_TRUE(e2Engine.IsIdle());
}

TEST(EngineThread, ReleaseStopsTheWorkerFirst)
{
    TSimulationEngine engine(std::make_shared<TRecordingHost>());
    TVELDRANSimulation& e = engine.Loop();
    engine.Run().NoGUI = true;
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    // Long enough that the run should still be going when the release comes.
    TTestSimulation sim(RunSetup(200000));
    engine.Start();
    engine.UpdateModelRuns({&sim}, false, false);
    // The release has to meet a worker that has taken up the simulation; released earlier, the
    // engine would have nothing to stop.
    while (sim.connectCount == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The worker has to be out of the day loop before the crops are removed, since the loop reads
    // them. The checks below find it idle, with neither crops nor a list.
    engine.ReleaseSimulation();
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(e.VegetationCount(), 0);
    EXPECT_TRUE(engine.GetSimulationList().empty());
}

TEST(EngineThread, ReplacingTheListWaitsUntilTheOldNodesAreLetGo)
{
    TSimulationEngine engine(std::make_shared<TRecordingHost>());
    engine.Run().NoGUI = true;
    engine.SetReporter(std::make_shared<TCollectingReporter>());
    // Held by a pointer, so that the test can destroy it while the engine lives on.
    auto old = std::make_unique<TTestSimulation>(RunSetup(200000));
    // The old run holds its first day until the replacement asks it to stop.
    std::atomic<size_t> daysOfOld{0};
    old->output.onDay = [&](const TEngineRecord&) {
        if (daysOfOld.fetch_add(1) != 0)
            return;
        daysOfOld.notify_all();
        while (!engine.IsStopRequested())
            std::this_thread::yield();
    };
    engine.Start();
    engine.UpdateModelRuns({old.get()}, false, false);
    // Returns once the count has left 0, that is, when the worker is inside the old run's first
    // day.
    daysOfOld.wait(0);
    TTestSimulation replacement(RunSetup(10), 2);
    engine.UpdateModelRuns({&replacement}, false, false);
    // Read after the call has returned; from here on the engine must not touch the old simulation,
    // which is destroyed on the next line.
    const size_t stoppedAt = daysOfOld.load();
    old.reset(); // the old node may go at once
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(replacement.output.daysWritten.size(), 10u);
    EXPECT_LT(stoppedAt, 200000u);

    // A new run asked for from inside a synchronised call (the worker waits
    // for that call) does not deadlock: the request is served next.
    TTestSimulation again(RunSetup(5), 3);
    int finished = 0;
    engine.Run().FinishedCallback = [&] {
        // The pass over the new list calls this too, so the count keeps it from asking for runs
        // without end.
        if (++finished == 1)
            engine.UpdateModelRuns({&again}, false, false);
    };
    engine.UpdateModelRuns({&replacement}, false, false);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(again.output.daysWritten.size(), 5u);
}
