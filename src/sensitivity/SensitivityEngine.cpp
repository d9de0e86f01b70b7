#include "sensitivity/SensitivityEngine.h"

#include "batch/BatchRun.h"
#include "engine/SimulationInputs.h"
#include "core/ErrorReport.h"
#include "core/Processors.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "templates/TemplateServices.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("SensitivityAnalysisEngine");
const QString kClass = QStringLiteral("TSensitivityAnalysisEngine");
// A trial's bound inputs as the engine loads a simulation: nothing here reads a node.
class TTrialSource : public ISimulationSource
{
public:
    explicit TTrialSource(const TSimulationInputs& inputs) : m_inputs(inputs) {}
    bool CanRun() const override { return true; }
    bool GetReadyToSimulate() const override { return true; }
    int GetIndex() const override { return 0; }
    QString GetName() const override { return QStringLiteral("Sensitivity trial"); }
    TVegetationModel GetVegetationModel() const override { return m_inputs.VegetationModel; }
    TResult ConnectParametersToModel(TSimulationInputs& inputs) override
    {
        inputs = m_inputs;
        return TResult::Success();
    }

private:
    const TSimulationInputs& m_inputs;
};

} // namespace

TTrialBinding BindTrialInputs(ISimulationSource& simulation, const std::vector<TSensitivityTrialValue>& values)
{
    if (!simulation.GetReadyToSimulate()) {
        const QString problem = simulation.GetRunProblem();
        return {nullptr, TResult::Failure(problem.isEmpty() ? QStringLiteral("it is not ready to simulate") : problem)};
    }
    auto inputs = std::make_shared<TSimulationInputs>();
    // The trial values reach this record only; the nodes keep their own. A
    // fault of the program is the pass's to report.
    TSensitivityTrialScope scope(values);
    TResult bound = simulation.ConnectParametersToModel(*inputs);
    if (!bound) {
        if (bound.Reason.isEmpty())
            bound.Reason = QStringLiteral("its parameters could not be connected");
        return {nullptr, std::move(bound)};
    }
    return {std::move(inputs), TResult::Success()};
}

// ---- The model engine -------------------------------------------------------------------------------

TVELDRANSensitivityAnalysisEngine::TVELDRANSensitivityAnalysisEngine()
{
    m_steps.NoGUI = true;
}

bool TVELDRANSensitivityAnalysisEngine::RunTrial(const TSensitivityTrial& trial, QString* error)
{
    auto reporter = std::make_shared<TCollectingReporter>();
    m_runReporter.SetReporter(reporter);
    const auto fail = [this, error](QString reason) {
        m_trialFailure = reason;
        if (error)
            *error = std::move(reason);
        return false;
    };
    m_trialFailure.clear();
    if (!trial.inputs)
        return fail(trial.failure.isEmpty() ? QStringLiteral("the simulation could not be connected") : trial.failure);
    TTrialSource source(*trial.inputs);
    if (!m_steps.LoadSimulation(&source))
        return fail(reporter->lines.isEmpty() ? QStringLiteral("the simulation could not be connected")
                                              : reporter->lines.join(QLatin1Char(' ')));
    try {
        m_steps.RunSimulation(0, 1);
    } catch (const std::exception&) {
        // A day that fails ends the run with the engine's errors.
        QStringList lines;
        for (const std::string& line : m_loop.GetErrorList())
            lines.append(QString::fromStdString(line));
        return fail(lines.isEmpty() ? QStringLiteral("a day of the simulation failed") : lines.join(QLatin1Char(' ')));
    }
    return true;
}

// ---- The sensitivity thread -------------------------------------------------------------------------

TSensitivityAnalysisEngine::TSensitivityAnalysisEngine(std::shared_ptr<IEngineHost> host, int workers)
    : m_host(host ? std::move(host) : std::make_shared<TDirectEngineHost>()), m_workers(workers)
{
    m_thread = std::thread([this] { Execute(); });
}

TSensitivityAnalysisEngine::~TSensitivityAnalysisEngine()
{
    m_abort.store(true);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_terminate = true;
    }
    m_wake.notify_all();
    // A pass may wait for a main-thread step: keep serving them until it has ended.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_busy) {
        m_idle.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
        m_host->ProcessPendingCalls();
        lock.lock();
    }
    lock.unlock();
    m_thread.join();
}

void TSensitivityAnalysisEngine::SetAnalysisObject(TSensitivityAnalysisObject* analysis)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_analysis = analysis;
}

TSensitivityAnalysisObject* TSensitivityAnalysisEngine::GetAnalysisObject() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_analysis;
}

bool TSensitivityAnalysisEngine::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken < m_requests || m_running.load();
}

void TSensitivityAnalysisEngine::Abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abort.store(true);
    // A pass asked for but not begun goes too: taking it would clear the flag.
    m_taken = m_requests;
}

void TSensitivityAnalysisEngine::ResumeIfSuspended()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requests;
    }
    m_wake.notify_all();
}

void TSensitivityAnalysisEngine::Start(TSensitivityAnalysisObject* analysis)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_analysis = analysis;
        m_abort.store(true);
        ++m_requests;
    }
    m_wake.notify_all();
}

bool TSensitivityAnalysisEngine::WaitUntilIdle(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_busy || m_taken < m_requests) {
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        m_idle.wait_for(lock, std::chrono::milliseconds(5));
        lock.unlock();
        m_host->ProcessPendingCalls();
        lock.lock();
    }
    return true;
}

void TSensitivityAnalysisEngine::SetWorkerCount(int workers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workers = workers;
}

int TSensitivityAnalysisEngine::GetWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workers > 0 ? m_workers : UsableProcessorCount();
}

QString TSensitivityAnalysisEngine::GetLastFailure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFailure;
}

void TSensitivityAnalysisEngine::OnMainThread(const std::function<void()>& work)
{
    m_host->Synchronise(work);
}

void TSensitivityAnalysisEngine::Execute()
{
    for (;;) {
        TSensitivityAnalysisObject* analysis = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_terminate || m_taken < m_requests; });
            if (m_terminate)
                break;
            m_taken = m_requests;
            m_busy = true;
            m_abort.store(false);
            analysis = m_analysis;
            // Running from the moment it is taken, so that IsBusy never misses it.
            m_running.store(analysis != nullptr);
        }
        try {
            RunAnalysis(analysis);
        } catch (const std::exception& e) {
            // The pass is over; the thread keeps serving later analyses.
            const QString message = QStringLiteral("An error has occurred in the execution thread of the "
                                                   "simulation.\n") + QString::fromLocal8Bit(e.what());
            m_running.store(false);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lastFailure = message;
            }
            OnMainThread([&message] { ReportError(kUnit, kClass, QStringLiteral("Execute"), message); });
            if (m_observer)
                m_observer->PassEnded();
        }
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            idle = m_taken == m_requests;
        }
        // A pass aborted with no analysis waiting after it ends here.
        if (idle && m_running.exchange(false) && m_observer)
            m_observer->PassEnded();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
    m_idle.notify_all();
}

void TSensitivityAnalysisEngine::ReportBaseRunFailure(const TSensitivityAnalysisObject& analysis,
                                                      const QString& reason)
{
    const QString name = analysis.GetAnalysisName().isEmpty() ? QStringLiteral("the sensitivity analysis")
                                                              : QStringLiteral("the sensitivity analysis \"") +
                                                                    analysis.GetAnalysisName() + QLatin1Char('"');
    QString message = QStringLiteral("The base run of ") + name + QStringLiteral(" failed, so none of its "
                                                                                 "combinations was run");
    message += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason;
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastFailure = message;
    }
    // Without a reason the failure was told where it happened.
    if (!reason.isEmpty())
        ErrorReporter().Message(message);
}

void TSensitivityAnalysisEngine::SetProgress(int percent)
{
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_observer)
        m_observer->Progress(percent);
}

void TSensitivityAnalysisEngine::RunAnalysis(TSensitivityAnalysisObject* analysis)
{
    if (!analysis)
        return;
    const auto aborted = [this] { return m_abort.load(); };
    m_running.store(true);
    m_lastPercent = -1;
    if (m_observer)
        m_observer->PassStarted();
    bool prepared = false;
    OnMainThread([&] { prepared = analysis->PrepareRun(); });
    if (aborted())
        return;
    if (prepared && !RunCombinations(*analysis))
        return;
    SetProgress(100);
    OnMainThread([&] {
        analysis->SaveToFile();
        analysis->FinishRun();
    });
    m_running.store(false);
    if (m_observer)
        m_observer->PassEnded();
}

bool TSensitivityAnalysisEngine::RunCombinations(TSensitivityAnalysisObject& analysis)
{
    // The base run first, then every combination: all of them go through the
    // same queue, so the base run does not hold the workers back. It is still
    // recorded first, and the combinations are dropped when it fails.
    const std::vector<std::array<int, 3>> steps = analysis.RunSteps();
    const int total = static_cast<int>(steps.size()) + 1;
    const int combinations = total - 1;
    std::vector<TSensitivityTrial> trials;
    trials.reserve(static_cast<std::size_t>(total));
    trials.push_back(analysis.MakeTrial(-1, -1, -1));
    for (const std::array<int, 3>& s : steps)
        trials.push_back(analysis.MakeTrial(s[0], s[1], s[2]));

    struct TOutcome
    {
        bool done = false;
        bool ok = false;
        TTrialResponses responses;
        QString failure; // why the trial did not run
    };
    std::vector<TOutcome> outcomes(trials.size());
    std::mutex lock;
    std::condition_variable changed;
    int bound = 0; // guarded by lock: trials [0, bound) are bound
    int taken = 0; // guarded by lock: trials [0, taken) are taken by a worker
    bool stop = false; // guarded by lock
    const auto halted = [&] { return stop || m_abort.load(); };
    const int workerCount = std::min(GetWorkerCount(), total);
    // The bound trials that wait for a worker: enough that no worker waits
    // for the binding while the main thread binds the next ones.
    const int ahead = 2 * workerCount;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(workerCount));
    for (int w = 0; w < workerCount; ++w)
        workers.emplace_back([&] {
            TVELDRANSensitivityAnalysisEngine engine;
            for (;;) {
                int i = 0;
                {
                    std::unique_lock<std::mutex> g(lock);
                    while (taken >= bound && taken < total && !halted())
                        changed.wait_for(g, std::chrono::milliseconds(20));
                    if (halted() || taken >= total)
                        break;
                    i = taken++;
                }
                changed.notify_all(); // room for another bound trial
                TTrialResponses responses;
                bool ok = false;
                QString failure;
                // A worker's thread ends here: a fault of the program fails the trial with what it was.
                try {
                    engine.ClearTrialFailure();
                    ok = analysis.RunTrial(trials[static_cast<std::size_t>(i)], engine, responses);
                    if (!ok)
                        failure = engine.GetTrialFailure();
                } catch (const std::exception& e) {
                    ok = false;
                    failure = QString::fromLocal8Bit(e.what());
                }
                {
                    std::lock_guard<std::mutex> g(lock);
                    TOutcome& o = outcomes[static_cast<std::size_t>(i)];
                    o.done = true;
                    o.ok = ok;
                    o.responses = std::move(responses);
                    o.failure = std::move(failure);
                }
                changed.notify_all();
            }
        });
    const auto joinAll = [&] {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : workers)
            t.join();
    };
    // Results are recorded in the order of the trials: the extremes and the
    // file do not depend on which worker finished first. The result arrays
    // are tree nodes the window paints, so the finished responses are handed
    // to the main thread, as many at once as have finished in order.
    int recorded = 0;
    bool baseFailed = false;
    QString baseFailure;
    std::vector<std::pair<int, TOutcome>> finished;
    const auto recordFinished = [&] {
        finished.clear();
        {
            std::lock_guard<std::mutex> g(lock);
            for (int i = recorded; i < total && outcomes[static_cast<std::size_t>(i)].done; ++i)
                finished.emplace_back(i, std::move(outcomes[static_cast<std::size_t>(i)]));
        }
        if (finished.empty())
            return;
        OnMainThread([&] {
            for (const auto& [i, outcome] : finished) {
                const bool kept = outcome.ok && analysis.RecordTrial(trials[static_cast<std::size_t>(i)],
                                                                    outcome.responses);
                if (i == 0 && !kept) {
                    baseFailed = true;
                    baseFailure = outcome.failure;
                    return;
                }
            }
        });
        if (baseFailed) {
            // Told from this thread: the message box does not hold the pass.
            ReportBaseRunFailure(analysis, baseFailure);
            return;
        }
        for (const auto& item : finished) {
            ++recorded;
            if (item.first > 0) // the combinations count
                SetProgress(static_cast<int>(static_cast<double>(recorded - 1) / combinations * 100.0));
        }
    };
    try {
        while (recorded < total && !baseFailed && !m_abort.load()) {
            // Bind the next trials in one call to the main thread (their
            // nodes live there) while the workers run those bound before.
            int from = 0, count = 0;
            {
                std::unique_lock<std::mutex> g(lock);
                const auto canBind = [&] { return bound < total && bound - taken < ahead; };
                const auto canRecord = [&] {
                    return recorded < total && outcomes[static_cast<std::size_t>(recorded)].done;
                };
                while (!canBind() && !canRecord() && !m_abort.load())
                    changed.wait_for(g, std::chrono::milliseconds(20));
                if (canBind()) {
                    from = bound;
                    count = std::min(total - bound, ahead - (bound - taken));
                }
            }
            if (count > 0) {
                OnMainThread([&] {
                    for (int i = from; i < from + count; ++i)
                        analysis.BindTrial(trials[static_cast<std::size_t>(i)]);
                });
                {
                    std::lock_guard<std::mutex> g(lock);
                    bound = from + count;
                }
                changed.notify_all();
            }
            recordFinished();
        }
    } catch (...) {
        joinAll();
        throw;
    }
    joinAll();
    // A failed base run ends the pass without its combinations.
    return (baseFailed || recorded == total) && !m_abort.load();
}

} // namespace qy
