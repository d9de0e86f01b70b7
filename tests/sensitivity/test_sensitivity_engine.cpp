// The sensitivity thread: passes over stand-in runs (progress, replacement
// by a new analysis, failures, shut-down while a pass waits for the main
// thread) and passes of a real simulation on the shared climate record.

#include "ProcessorAffinity.h"
#include "SensitivityRunSupport.h"
#include "core/TreeTestHelpers.h"

#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityEngine.h"
#include "sensitivity/SensitivityManager.h"
#include "sensitivity/SensitivityParameter.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/OverrideParameter.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

using namespace qy;
using namespace qy::test;

namespace {

class RecordingProgress : public ISensitivityProgress
{
public:
    void PassStarted() override
    {
        std::lock_guard<std::mutex> l(m);
        ++started;
    }
    void Progress(int percent) override
    {
        std::lock_guard<std::mutex> l(m);
        percents.push_back(percent);
    }
    void PassEnded() override
    {
        std::lock_guard<std::mutex> l(m);
        ++ended;
    }
    std::mutex m;
    int started = 0, ended = 0;
    std::vector<int> percents;
};

// An analysis whose runs are stand-ins: the response is the sum of the trial
// values (after `delay`), recorded into one array per output.
struct StandIn
{
    TSensitivityAnalysisObject analysis{nullptr, nullptr};
    std::atomic<int> runs{0}, prepared{0}, finished{0};
    std::chrono::milliseconds delay{0};

    StandIn(int type, std::vector<const char*> ranges, int outputs = 1)
    {
        analysis.SetAnalysisType(type);
        for (const char* r : ranges) {
            auto* p = new TSensitivityAnalysisParameter(analysis.GetParametersFolder());
            p->SetModelValue(1);
            p->SetValuesText(QString::fromUtf8(r));
            p->ResetParameter();
            // A node stand-in, so that each trial carries its value.
            p->ConnectToModelParameter(p);
        }
        const int x = type == kUniParameterAnalysis ? analysis.GetParameterCount() - 1
                                                    : analysis.GetFirstParameterIntervals();
        const int y = type == kUniParameterAnalysis ? analysis.GetFirstParameterIntervals()
                                                    : analysis.GetSecondParameterIntervals();
        for (int i = 0; i < outputs; ++i)
            analysis.AddOutputArray(x, y, QStringLiteral("Output %1").arg(i), analysis.GetThirdParameterIntervals());
        analysis.OnPrepare = [this](TSensitivityAnalysisObject*, TSimulationObject*) {
            ++prepared;
            return true;
        };
        analysis.OnRun = [this](TSensitivityAnalysisObject* a, const TSensitivityTrial& trial,
                                TVELDRANSensitivityAnalysisEngine&, TTrialResponses& responses) {
            std::this_thread::sleep_for(delay);
            double sum = 0;
            for (const TSensitivityTrialValue& v : trial.values)
                sum += v.value;
            responses.assign(static_cast<std::size_t>(a->GetOutputCount()), sum);
            ++runs;
            return true;
        };
        analysis.OnRecord = [](TSensitivityAnalysisObject*, TSimulationObject*, TSensitivityAnalysisDataArray* array,
                               int s1, int s2, int s3, std::optional<double> response) {
            if (response)
                array->RecordValue(s1, s2, *response, s3);
        };
        analysis.OnFinish = [this](TSensitivityAnalysisObject*, TSimulationObject*) {
            ++finished;
            return true;
        };
        analysis.OnCollect = [](TSensitivityAnalysisObject*) {};
    }
};

// A host whose main-thread steps wait until the test's thread serves them.
class QueueHost : public IEngineHost
{
public:
    QueueHost() : m_main(std::this_thread::get_id()) {}
    void Synchronise(const std::function<void()>& work) override
    {
        if (std::this_thread::get_id() == m_main) {
            work();
            return;
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_queue.push_back([&work, done] {
                work();
                done->store(true);
            });
        }
        while (!done->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void ProcessPendingCalls() override
    {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> l(m_lock);
            calls.swap(m_queue);
        }
        for (auto& c : calls)
            c();
    }
    bool HasPending()
    {
        std::lock_guard<std::mutex> l(m_lock);
        return !m_queue.empty();
    }

private:
    std::thread::id m_main;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

} // namespace

TEST(SensitivityEngine, ProgressOfTheExamplePass)
{
    StandIn s(kCombinedAnalysis, {"0 to 4 [4]", "0 to 2 [2]"});
    RecordingProgress progress;
    TSensitivityAnalysisEngine engine(nullptr, 3);
    engine.SetObserver(&progress);
    engine.Start(&s.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(s.runs.load(), 16); // the base run and 5 x 3 combinations
    EXPECT_EQ(progress.percents,
              (std::vector<int>{6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100}));
    EXPECT_EQ(progress.started, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(s.finished.load(), 1);
    EXPECT_FALSE(engine.IsRunning());
    // Each cell holds its own combination: P1 at step k (0..4) plus P2 at step j (0..2).
    const TSensitivityAnalysisDataArray* array = s.analysis.GetOutputArray(0);
    for (int k = 0; k <= 4; ++k)
        for (int j = 0; j <= 2; ++j)
            EXPECT_EQ(array->GetValue(k, j, 0), k + j) << k << "," << j;
    EXPECT_EQ(array->GetBaseResponse(), 0);
    EXPECT_EQ(array->GetHighestBookmark(0)->GetEntry(0)->GetValue(), 4);
    EXPECT_EQ(array->GetHighestBookmark(0)->GetEntry(1)->GetValue(), 2);
    // Positions are back at the model values after the pass.
    EXPECT_EQ(s.analysis.GetParameter(0)->GetCurrentValue(), 1);

    // A normal pass leaves the thread waiting: nothing runs again until asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(s.runs.load(), 16);
    engine.ResumeIfSuspended();
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(s.runs.load(), 32);
}

TEST(SensitivityEngine, UniParameterPassesVaryOneParameterAtATime)
{
    StandIn s(kUniParameterAnalysis, {"0 to 4 [4]", "0 to 4 [4]", "0 to 4 [4]"});
    TSensitivityAnalysisEngine engine(nullptr, 4);
    engine.Start(&s.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(s.runs.load(), 16); // the base run and 3 x 5
    const TSensitivityAnalysisDataArray* array = s.analysis.GetOutputArray(0);
    for (int l = 0; l < 3; ++l)
        for (int m = 0; m <= 4; ++m)
            EXPECT_EQ(array->GetValue(l, m, 0), m) << l << "," << m; // only the varied parameter's value
    EXPECT_EQ(array->GetHighestBookmark(2)->GetEntry(0)->GetParameter(), s.analysis.GetParameter(2));
}

TEST(SensitivityEngine, ANewAnalysisReplacesTheRunningPass)
{
    StandIn first(kCombinedAnalysis, {"0 to 99 [99]"});
    first.delay = std::chrono::milliseconds(5);
    StandIn second(kCombinedAnalysis, {"0 to 2 [2]"});
    TSensitivityAnalysisEngine engine(nullptr, 2);
    engine.Start(&first.analysis);
    while (first.runs.load() < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Start(&second.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(first.finished.load(), 0); // stopped without finishing (or saving)
    EXPECT_LT(first.runs.load(), 101);
    EXPECT_EQ(second.finished.load(), 1);
    EXPECT_EQ(second.runs.load(), 4);
    EXPECT_EQ(engine.GetAnalysisObject(), &second.analysis);
}

TEST(SensitivityEngine, AFailedPassIsReportedAndTheThreadServesTheNext)
{
    MessageCapture capture;
    StandIn broken(kCombinedAnalysis, {"0 to 2 [2]"});
    broken.analysis.OnPrepare = [](TSensitivityAnalysisObject*, TSimulationObject*) -> bool {
        throw std::runtime_error("no climate");
    };
    StandIn good(kCombinedAnalysis, {"0 to 2 [2]"});
    RecordingProgress progress;
    TSensitivityAnalysisEngine engine(nullptr, 2);
    engine.SetObserver(&progress);
    engine.Start(&broken.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_TRUE(engine.GetLastFailure().contains(QStringLiteral("no climate")));
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].GetMessage().startsWith(
        QStringLiteral("An error has occurred in the execution thread of the simulation.")));
    EXPECT_EQ(progress.ended, 1);

    engine.Start(&good.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(good.runs.load(), 4);
    EXPECT_EQ(good.finished.load(), 1);

    // A failing prepare step skips the runs; the analysis is still finished.
    StandIn refused(kCombinedAnalysis, {"0 to 2 [2]"});
    refused.analysis.OnPrepare = [](TSensitivityAnalysisObject*, TSimulationObject*) { return false; };
    engine.Start(&refused.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_EQ(refused.runs.load(), 0);
    EXPECT_EQ(refused.finished.load(), 1);
}

TEST(SensitivityEngine, ResultsReachTheArraysInTheMainThread)
{
    // The arrays are tree nodes the window paints: the workers hand the
    // responses over and the main thread writes them, in the order of the combinations.
    auto host = std::make_shared<QueueHost>();
    StandIn s(kCombinedAnalysis, {"0 to 4 [4]", "0 to 2 [2]"});
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> recorded{0}, elsewhere{0};
    const auto record = s.analysis.OnRecord;
    s.analysis.OnRecord = [&, record](TSensitivityAnalysisObject* a, TSimulationObject* simulation,
                                      TSensitivityAnalysisDataArray* array, int s1, int s2, int s3,
                                      std::optional<double> response) {
        ++recorded;
        if (std::this_thread::get_id() != main)
            ++elsewhere;
        record(a, simulation, array, s1, s2, s3, response);
    };
    TSensitivityAnalysisEngine engine(host, 3);
    engine.Start(&s.analysis);
    ASSERT_TRUE(engine.WaitUntilIdle(60000));
    EXPECT_EQ(recorded.load(), 16); // the base run and 5 x 3 combinations
    EXPECT_EQ(elsewhere.load(), 0);
    for (int k = 0; k <= 4; ++k)
        for (int j = 0; j <= 2; ++j)
            EXPECT_EQ(s.analysis.GetOutputArray(0)->GetValue(k, j, 0), k + j) << k << "," << j;
}

TEST(SensitivityEngine, WorkerCountFollowsTheProcessorsTheProcessMayRunOn)
{
    TSensitivityAnalysisEngine engine(nullptr, 0);
    for (int allowed : {1, 2}) {
        test::ProcessorAffinityScope scope(allowed);
        if (scope.Applied()) {
            EXPECT_EQ(engine.GetWorkerCount(), allowed);
        }
    }
    engine.SetWorkerCount(3);
    EXPECT_EQ(engine.GetWorkerCount(), 3);
}

TEST(SensitivityEngine, ShutDownWhileAPassWaitsForTheMainThread)
{
    auto host = std::make_shared<QueueHost>();
    StandIn s(kCombinedAnalysis, {"0 to 2 [2]"});
    {
        TSensitivityAnalysisEngine engine(host, 2);
        engine.Start(&s.analysis);
        // The prepare step waits for the main thread, which does not serve it here.
        while (!host->HasPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(engine.IsRunning());
    } // the destructor serves the pending step, the pass stops and the thread ends
    EXPECT_EQ(s.finished.load(), 0);
}

TEST(SensitivityEngine, IsBusyFromTheRequestToTheEndOfThePass)
{
    auto host = std::make_shared<QueueHost>();
    StandIn s(kCombinedAnalysis, {"0 to 2 [2]"});
    TSensitivityAnalysisEngine engine(host, 2);
    EXPECT_FALSE(engine.IsBusy());
    // Busy at once, whether or not the thread has taken the request yet: the
    // analysis must not go before the pass that will work on it.
    engine.Start(&s.analysis);
    EXPECT_TRUE(engine.IsBusy());
    ASSERT_TRUE(engine.WaitUntilIdle(600000));
    EXPECT_FALSE(engine.IsBusy());
    EXPECT_EQ(s.finished.load(), 1);
}

// ---- Real passes ----------------------------------------------------------------------------------

class SensitivityRunTest : public ::testing::Test, protected TSensitivityRunProject
{
protected:
    std::unique_ptr<TSensitivityAnalysisObject> MakeAnalysis(TSensitivityAnalysisManager& manager)
    {
        std::unique_ptr<TSensitivityAnalysisObject> a = TSensitivityRunProject::MakeAnalysis(
            manager, {QStringLiteral("Runoff"), QStringLiteral("Drainage"), QStringLiteral("Transpiration"),
                      QStringLiteral("SoilErosion")});
        EXPECT_EQ(a->GetOutputCount(), 4);
        return a;
    }

    static std::vector<double> Cells(const TSensitivityAnalysisObject& a)
    {
        std::vector<double> cells;
        for (int i = 0; i < a.GetOutputCount(); ++i) {
            const TSensitivityAnalysisDataArray* array = a.GetOutputArray(i);
            cells.push_back(array->GetBaseResponse());
            for (int x = 0; x <= 4; ++x)
                for (int y = 0; y <= 4; ++y)
                    for (int z = 0; z <= 4; ++z)
                        cells.push_back(array->GetValue(x, y, z));
        }
        return cells;
    }
};

TEST_F(SensitivityRunTest, ArraysDoNotDependOnTheWorkerCountAndSurviveTheirFile)
{
    std::vector<std::vector<double>> results;
    for (int workers : {1, 8}) {
        SCOPED_TRACE(workers);
        TSensitivityAnalysisManager manager(dir.path(), nullptr, workers);
        std::unique_ptr<TSensitivityAnalysisObject> analysis = MakeAnalysis(manager);
        manager.StartAnalysis(analysis.get());
        ASSERT_TRUE(manager.GetEngine()->WaitUntilIdle(600000));
        EXPECT_EQ(manager.GetEngine()->GetLastFailure(), QString());
        results.push_back(Cells(*analysis));

        // Full precision through the analysis file.
        const QString path = dir.filePath(QStringLiteral("run%1.sen").arg(workers));
        ASSERT_TRUE(analysis->WriteAnalysisFile(path));
        TSensitivityAnalysisObject reread(nullptr, nullptr);
        ASSERT_TRUE(reread.ReadAnalysisFile(path));
        EXPECT_EQ(Cells(reread), results.back());
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(results[0], results[1]);

    // The responses move with the parameters: runoff grows with the curve number.
    const std::vector<double>& r = results[0];
    const double baseRunoff = r[0];
    EXPECT_GT(baseRunoff, 0);
    const auto runoff = [&r](int x, int y, int z) { return r[1 + (x * 5 + y) * 5 + z]; };
    EXPECT_LT(runoff(0, 2, 2), runoff(4, 2, 2));
    EXPECT_NEAR(runoff(2, 2, 2), baseRunoff, 1e-9); // the middle step is the model value

    // No trial value reached the shared nodes.
    EXPECT_EQ(soil->GetRunoffCurveNumberNode()->GetValue(), 75);
    EXPECT_EQ(soil->GetFieldCapacityNode()->GetValue(0), 34);
    EXPECT_EQ(crop->GetPotMaxLaiNode()->GetValue(), 4.5);
    EXPECT_EQ(soil->GetRunoffCurveNumberNode()->GetSensitivityParameter(), nullptr);
}

// A base run whose simulation cannot be bound ends the pass without
// combinations, and the user reads why: the analysis, then the template, its
// file, the parameter and what is wrong with it, as a simulation's run says.
TEST_F(SensitivityRunTest, AFailedBaseRunTellsWhyItsSimulationCouldNotBeBound)
{
    struct TMessages : IErrorReporter
    {
        TErrorChoice Report(const TErrorReport&) override { return TErrorChoice::Continue; }
        void Message(const QString& text) override { texts << text; }
        QStringList texts;
    };
    // The templates have files, which the message names.
    ASSERT_TRUE(soil->SaveXMLTemplate(dir.filePath(QStringLiteral("Trial.soil"))));
    ASSERT_TRUE(crop->SaveXMLTemplate(dir.filePath(QStringLiteral("Trial.vege"))));
    struct Case
    {
        const char* name;
        TDataTemplatePointerTreeObject* pointer;
        TCustomDataTemplate* spoilt;
        TCustomFormatTreeObject* parameter;
        QStringList values; // of an override of the parameter
        const char* problem;
    };
    const Case cases[] = {
        {"a soil override that is not a number", simulation->GetSoilPointer(), soil, soil->GetUSLE_KNode(),
         {QStringLiteral("soft")},
         "has an override that cannot be read: 'soft' is not a valid floating point value"},
        {"a soil layer with no value", simulation->GetSoilPointer(), soil, soil->GetBulkDensityNode(),
         {QStringLiteral("1.3")}, "has no value for layer 2 of "},
        {"a crop override that is not a number", simulation->GetVegetationOption(0), crop,
         crop->GetHarvestIndexNode(), {QStringLiteral("high")},
         "has an override that cannot be read: 'high' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto messages = std::make_shared<TMessages>();
        SetErrorReporter(messages);
        TOverrideParameter* o = c.pointer->AddOverrideParameter();
        o->SetParameterNode(c.parameter);
        o->SetValues(c.values);
        o->SetCheckState(kCheckStateChecked);

        TSensitivityAnalysisManager manager(dir.path(), nullptr, 2);
        std::unique_ptr<TSensitivityAnalysisObject> analysis = MakeAnalysis(manager);
        analysis->SetAnalysisName(QStringLiteral("Erosion"));
        manager.StartAnalysis(analysis.get());
        ASSERT_TRUE(manager.GetEngine()->WaitUntilIdle(600000));
        SetErrorReporter(nullptr);
        o->SetCheckState(kCheckStateUnchecked);

        const QString failure = manager.GetEngine()->GetLastFailure();
        const QString expected = QStringLiteral("The base run of the sensitivity analysis \"Erosion\" failed, so none "
                                                "of its combinations was run: The template \"") +
                                 c.spoilt->GetName() + QStringLiteral("\" (file ") + c.spoilt->GetExpandedFileName() +
                                 QStringLiteral(") cannot be bound to the model: its parameter \"") +
                                 c.parameter->GetName() + QStringLiteral("\" ") + QString::fromLatin1(c.problem);
        EXPECT_TRUE(failure.startsWith(expected)) << failure.toStdString() << "\nexpected: " << expected.toStdString();
        EXPECT_EQ(messages->texts, QStringList{failure});
        EXPECT_EQ(analysis->GetOutputArray(0)->GetBaseResponse(), 0); // nothing recorded
    }
}

TEST_F(SensitivityRunTest, ATrialRunsTheWholePeriodWithItsValuesOnly)
{
    simulation->GetLinks().EnsureClimateDataPeriod();
    TVELDRANSensitivityAnalysisEngine engine;
    const auto bound = [this](std::vector<TSensitivityTrialValue> values) {
        TSensitivityTrial trial;
        trial.values = std::move(values);
        trial.inputs = BindTrialInputs(*simulation, trial.values).inputs;
        return trial;
    };
    ASSERT_TRUE(engine.RunTrial(bound({})));
    EXPECT_EQ(engine.Loop().number_of_days_in_simulation, 30 * 365 + 7); // 1985 to 2014, seven leap days
    const double baseRain = engine.Loop().AnnualRainfall, baseRunoff = engine.Loop().AnnualRunoff;
    EXPECT_GT(baseRain, 0);

    ASSERT_TRUE(engine.RunTrial(bound({{soil->GetRunoffCurveNumberNode(), 90.0, -1}})));
    EXPECT_GT(engine.Loop().AnnualRunoff, baseRunoff);
    EXPECT_EQ(engine.Loop().AnnualRainfall, baseRain);

    // The next run without values is the base run again; its responses are
    // the run's summaries, the crop's yield among them.
    ASSERT_TRUE(engine.RunTrial(bound({})));
    EXPECT_EQ(engine.Loop().AnnualRunoff, baseRunoff);
    EXPECT_EQ(TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QStringLiteral("Runoff")),
              baseRunoff);
    const std::optional<double> yield =
        TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QStringLiteral("AvgYieldPerYear"));
    ASSERT_TRUE(yield.has_value());
    EXPECT_GT(*yield, 0);
    EXPECT_EQ(*yield, engine.Loop().GetVegetation(0)->AvgYieldPerYear);
    // Nothing answers for a pesticide the simulation does not have, or an unknown key.
    EXPECT_EQ(TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QStringLiteral("AvgPestLoadTot")),
              std::nullopt);
    EXPECT_EQ(TSensitivityAnalysisManager::SummaryResponse(engine.Loop(), QStringLiteral("NoSuchOutput")),
              std::nullopt);

    // A simulation that is not ready binds nothing, says why, and its trial
    // fails with that reason.
    TSimulationObject unready(&project, nullptr);
    const TTrialBinding refused = BindTrialInputs(unready, {});
    EXPECT_EQ(refused.inputs, nullptr);
    EXPECT_FALSE(refused.result.Ok);
    EXPECT_TRUE(refused.result.Reason.startsWith(QStringLiteral("it is not ready to simulate")))
        << refused.result.Reason.toStdString();
    TSensitivityTrial trial;
    trial.failure = refused.result.Reason;
    QString error;
    EXPECT_FALSE(engine.RunTrial(trial, &error));
    EXPECT_EQ(error, refused.result.Reason);
    EXPECT_EQ(engine.GetTrialFailure(), refused.result.Reason);
}

// Cancelling while a new pass waits for the one it stops: neither ends its
// trials (the waiting one is dropped, or stopped once begun).
TEST(SensitivityEngine, AnAbortAlsoCancelsAPassAskedForButNotBegun)
{
    StandIn running(kCombinedAnalysis, {"0 to 99 [99]"});
    StandIn waiting(kCombinedAnalysis, {"0 to 9 [9]"});
    running.delay = std::chrono::milliseconds(5);
    TSensitivityAnalysisEngine engine(nullptr, 2);
    engine.Start(&running.analysis);
    while (running.runs.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Start(&waiting.analysis);
    engine.Abort();
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(running.finished.load(), 0);
    EXPECT_EQ(waiting.finished.load(), 0);
}

TEST(SensitivityEngine, AnAbortWithNothingWaitingEndsThePass)
{
    StandIn s(kCombinedAnalysis, {"0 to 99 [99]"});
    s.delay = std::chrono::milliseconds(5);
    RecordingProgress progress;
    TSensitivityAnalysisEngine engine(nullptr, 2);
    engine.SetObserver(&progress);
    engine.Start(&s.analysis);
    while (s.runs.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Abort();
    ASSERT_TRUE(engine.WaitUntilIdle(20000));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(s.finished.load(), 0);
}
