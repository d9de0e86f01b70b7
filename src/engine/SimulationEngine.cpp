#include "SimulationEngine.h"

#include "core/ErrorReport.h"

namespace qy {

namespace {
QString ToQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

TSimulationEngine::TSimulationEngine(std::shared_ptr<IEngineHost> host,
                                     std::unique_ptr<TVELDRANSimulation> loop)
    : m_host(std::move(host)), m_loop(loop ? std::move(loop) : std::make_unique<TVELDRANSimulation>()),
      m_run(*m_loop, m_runReporter)
{
    if (!m_host)
        m_host = std::make_shared<TDirectEngineHost>();
}

TSimulationEngine::~TSimulationEngine()
{
    // The worker's pass uses the run and the loop, the pointer to its own
    // thread included: end it while all of it is still here, then let the
    // thread go.
    if (m_thread)
        m_thread->Terminate();
    m_thread.reset();
}

TEngineThread& TSimulationEngine::Thread()
{
    if (!m_thread)
        m_thread = std::make_unique<TEngineThread>(m_run, *m_host);
    return *m_thread;
}

void TSimulationEngine::Sync(const std::function<void()>& work)
{
    if (m_thread)
        m_thread->Sync(work);
    else
        m_host->Synchronise(work);
}

void TSimulationEngine::SetSimulationList(const std::vector<ISimulationSource*>& list)
{
    // The worker must not go on with nodes of the list being replaced.
    StopAndWait();
    m_run.SetSimulationList(list);
}

void TSimulationEngine::UpdateModelRuns(const std::vector<ISimulationSource*>& list, bool treatMissingAsZeros,
                                        bool force2011CurveNoFn)
{
    StopAndWait();
    m_run.SetSimulationList(list);
    m_run.SetEngineOptions(treatMissingAsZeros, force2011CurveNoFn);
    RequestStop();
    ResumeIfSuspended();
}

void TSimulationEngine::ReleaseSimulation()
{
    StopAndWait();
    m_loop->ReleaseObjects();
    m_run.Forget();
    m_run.SetSimulationList({});
}

IErrorReporter& TSimulationEngine::Reporter() const
{
    return m_reporter ? *m_reporter : ErrorReporter();
}

void TSimulationEngine::TRunReporter::ShowMessage(const std::string& text)
{
    // Messages are shown in the main thread, like every other window-side work.
    const QString message = ToQString(text);
    m_engine.Sync([this, &message] { m_engine.Reporter().Message(message); });
}

void TSimulationEngine::TRunReporter::ShowWarnings(const std::string& text)
{
    // The results stand, so the run goes on while the user reads why to be
    // wary of them; a message box that waited here would hold every run.
    std::shared_ptr<IErrorReporter> reporter = m_engine.m_reporter;
    m_engine.m_host->Notify(
        [reporter, message = ToQString(text)] { (reporter ? *reporter : ErrorReporter()).Warning(message); });
}

void TSimulationEngine::TRunReporter::BeginWarnings()
{
    // Queued like the warnings, so it reaches the reporter before this pass's first one.
    std::shared_ptr<IErrorReporter> reporter = m_engine.m_reporter;
    m_engine.m_host->Notify([reporter] { (reporter ? *reporter : ErrorReporter()).BeginWarnings(); });
}

} // namespace qy
