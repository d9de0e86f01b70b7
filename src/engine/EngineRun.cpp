// The run of an engine: the pass over the simulation list, and for each
// simulation its loading, the binding of its inputs (in the main thread), the
// day loop and the hand-over of its summaries and warnings.

#include "EngineRun.h"
#include "EngineTools.h"

#include "VeldranSimulation.h"

#include "core/ErrorReport.h"

namespace qy {

namespace {
std::string FromQString(const QString& s)
{
    // UTF-8 in both directions, so a name or message with accented letters comes back unchanged
    // from ToQString.
    return s.toUtf8().toStdString();
}

// The length is passed along with the data, so the text is not cut at an embedded null character.
QString ToQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

// ---------------------------------------------------------------------------
// The direct reporter

TDirectRunReporter::TDirectRunReporter(std::shared_ptr<IErrorReporter> reporter)
    : m_reporter(std::move(reporter))
{
}

TDirectRunReporter::~TDirectRunReporter() = default;

// A reporter given to the constructor takes precedence; with a null one, the messages go to the
// program's ErrorReporter().
IErrorReporter& TDirectRunReporter::Reporter() const
{
    return m_reporter ? *m_reporter : ErrorReporter();
}

void TDirectRunReporter::ShowMessage(const std::string& text)
{
    Reporter().Message(ToQString(text));
}

void TDirectRunReporter::ShowWarnings(const std::string& text)
{
    Reporter().Warning(ToQString(text));
}

void TDirectRunReporter::BeginWarnings()
{
    Reporter().BeginWarnings();
}

// ---------------------------------------------------------------------------
// The run

TEngineRun::TEngineRun(TVELDRANSimulation& loop, IEngineRunReporter& reporter)
    : m_engine(loop), m_reporter(reporter)
{
    // The day loop keeps this address until the destructor replaces it with null, so the loop and
    // the reporter must both outlive this object.
    m_engine.SetRunReporter(&m_reporter);
}

TEngineRun::~TEngineRun()
{
    m_engine.SetRunReporter(nullptr);
}

IEngineOutput* TEngineRun::Output() const
{
    return m_engine.GetOutputObject();
}

// Turns days done into two percentages, rounded to the nearest whole number. With 4 simulations of
// 200 days, index 1 and 50 days done, the whole pass is at (200 + 50) / 800 = 31 % and the
// simulation at 50 / 200 = 25 %. Neither is sent unless forced, since 31 is no multiple of 5 and
// 25 none of 10. Zero days or a zero count give 0 instead of a division by zero.
void TEngineRun::UpdateProgress(int done, int index, bool force, int days, int count)
{
    // After a stop request only forced updates go through, so that the closing update of a
    // simulation still reaches the host.
    if (IsStopRequested() && !force)
        return;
    const double total = static_cast<double>(count) * days;
    OverallProgress =
        total == 0.0 ? 0 : static_cast<int>((index * static_cast<double>(days) + done) / total * 100.0 + 0.5);
    SimulationProgress = days == 0 ? 0 : static_cast<int>(static_cast<double>(done) / days * 100.0 + 0.5);
    // Many consecutive days round to the same percentage; comparing with the last value sent keeps
    // the host from being notified again for each of them.
    if (OverallProgress != LastOverallProgressSent && (force || OverallProgress % 5 == 0)) {
        m_reporter.Host().CalculationProgress(m_simulationIndexNumber, OverallProgress);
        LastOverallProgressSent = OverallProgress;
    }
    if (SimulationProgress != LastSimulationProgressSent && (force || SimulationProgress % 10 == 0)) {
        m_reporter.Host().SimulationProgress(m_simulationIndexNumber, SimulationProgress);
        LastSimulationProgressSent = SimulationProgress;
    }
}

// Changes the stored value only; the host hears of progress through UpdateProgress.
void TEngineRun::SetProgress(int percent)
{
    if (OverallProgress != percent)
        OverallProgress = percent;
}

void TEngineRun::SetSimulationList(const std::vector<ISimulationSource*>& list)
{
    // The list is copied in and out under the lock, so a pass works on the copy it took at its
    // start and a list set meanwhile counts from the next pass. The nodes themselves are not owned
    // here and must live as long as a pass uses them.
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_simulationList = list;
}

std::vector<ISimulationSource*> TEngineRun::GetSimulationList() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_simulationList;
}

void TEngineRun::SetEngineOptions(bool treatMissingAsZeros, bool force2011CurveNoFn)
{
    // One lock covers both options, so a reader gets a pair that was set together. LoadSimulation
    // reads them for each simulation, so a change during a pass applies from the next one loaded.
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_optTreatMissing = treatMissingAsZeros;
    m_optForce2011 = force2011CurveNoFn;
}

void TEngineRun::GetEngineOptions(bool& treatMissingAsZeros, bool& force2011CurveNoFn) const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    treatMissingAsZeros = m_optTreatMissing;
    force2011CurveNoFn = m_optForce2011;
}

void TEngineRun::RequestStop()
{
    m_engine.RequestStop();
}

// RunPass does not clear the flag itself: one left set from an earlier stop ends the next pass
// before its first simulation.
void TEngineRun::ClearStopRequest()
{
    m_engine.StopRequested.store(false);
}

bool TEngineRun::IsStopRequested() const
{
    return m_engine.IsStopRequested();
}

void TEngineRun::RunPass()
{
    RunSimulations();
    if (!m_engine.StopRequested.load())
        SetProgress(100);
}

void TEngineRun::PassFailed()
{
    m_reporter.ShowMessage("An error has occurred in the execution thread of the simulation.");
}

// Answers false only when an exception ended the pass. A stopped pass, an empty list and a
// simulation that LoadSimulation refuses all leave the result true; after a refusal the pass goes
// on with the next node.
bool TEngineRun::RunSimulations()
{
    TVELDRANSimulation& e = m_engine;
    IEngineRunReporter& r = m_reporter;
    bool result = true;
    try {
        r.BeginWarnings();
        if (!NoGUI)
            r.Sync([this, &r] {
                SetProgress(0);
                r.Host().SetCalculationRunning(true);
            });
        // No percentage equals -1, so the first value is sent even when it is 0.
        LastOverallProgressSent = -1;
        // The list's nodes are asked in the main thread, like every node.
        std::vector<ISimulationSource*> runnable;
        const std::vector<ISimulationSource*> list = GetSimulationList();
        // The lambda may fill these locals by reference because Sync returns only when the work is
        // done.
        r.Sync([&list, &runnable] {
            for (ISimulationSource* node : list)
                if (node && node->CanRun())
                    runnable.push_back(node);
        });
        const int n = static_cast<int>(runnable.size());
        if (n == 0) {
            if (!e.IsStopRequested() && FinishedCallback)
                r.Sync(FinishedCallback);
        } else {
            for (int i = 0; i < n; ++i) {
                if (e.IsStopRequested())
                    break;
                if (LoadSimulation(runnable[static_cast<std::size_t>(i)])) {
                    // This callback runs after loading and before the first day, and with a GUI
                    // once more when the whole pass is over.
                    if (!e.IsStopRequested() && FinishedCallback)
                        r.Sync(FinishedCallback);
                    // The callback may have changed the node: ask again.
                    bool canRun = false;
                    r.Sync([this, &canRun] { canRun = m_simulation && m_simulation->CanRun(); });
                    if (canRun && !e.IsStopRequested())
                        RunSimulation(i, n);
                }
                if (!e.IsStopRequested())
                    Forget();
            }
            if (!e.IsStopRequested()) {
                OverallProgress = 100;
                if (!NoGUI) {
                    if (FinishedCallback)
                        r.Sync(FinishedCallback);
                    r.Sync([&r] { r.Host().SimulationsFinished(); });
                }
                if (CompletionCallback)
                    r.Sync(CompletionCallback);
            }
        }
    } catch (...) {
        // A failed day or a failed connection ends the pass; the end-of-pass
        // step below still runs so that the analyses do not stay "running".
        result = false;
    }
    // Reached after a normal end, a stop and an exception alike; the loop above leaves the
    // forgetting to this call when a stop was requested.
    Forget();
    r.Sync([this, &r] {
        OverallProgress = 100;
        r.Host().SetCalculationRunning(false);
    });
    return result;
}

// Drops every pointer tied to the current simulation: the node, its output object and the name
// that heads the warnings.
void TEngineRun::Forget()
{
    m_simulation = nullptr;
    m_engine.SetOutputObject(nullptr);
    m_engine.Warnings().SetSimulationName(nullptr);
}

// Prepares one node for RunSimulation. False means this simulation is skipped, while an exception
// from the connection ends the whole pass.
bool TEngineRun::LoadSimulation(ISimulationSource* node)
{
    TVELDRANSimulation& e = m_engine;
    IEngineRunReporter& r = m_reporter;
    if (!node)
        return false;
    bool ready = false;
    QString problem;
    // The problem is asked only of a node that is ready. A node that is not ready is skipped
    // silently, one with a problem is skipped with a message.
    r.Sync([node, &ready, &problem] {
        ready = node->GetReadyToSimulate();
        problem = ready ? node->GetRunProblem() : QString();
        if (!problem.isEmpty())
            problem = node->GetDescriptiveName() + QStringLiteral(": ") + problem;
    });
    if (!ready)
        return false;
    if (!problem.isEmpty()) {
        // A year or a soil in error: the simulation does not run at all.
        r.ShowMessage(FromQString(problem));
        return false;
    }
    m_simulation = node;
    // The run's warnings are headed by the simulation's name.
    m_engine.Warnings().SetSimulationName(&m_descriptiveName);
    // The output object and its tree nodes belong to the main thread.
    m_engine.SetOutputObject(nullptr);
    // CreateOutputObject may answer none, which is why the users of Output() test it for null.
    r.Sync([this, node] { m_engine.SetOutputObject(node->CreateOutputObject()); });
    m_connected = false;
    if (!e.IsStopRequested())
        r.Sync([this] { BeginOutputUpdate(); });
    // A fresh record, with the options of this pass.
    bool treatMissingAsZeros = false, force2011CurveNoFn = false;
    GetEngineOptions(treatMissingAsZeros, force2011CurveNoFn);
    e.SetEngineOptions(treatMissingAsZeros, force2011CurveNoFn);
    e.ResetRunFlags();
    ConnectParametersToEngine();
    return m_connected;
}

// Opens the output's update before anything is bound; the matching EndUpdate is in
// ReportSimulationWarnings.
void TEngineRun::BeginOutputUpdate()
{
    if (IEngineOutput* output = Output())
        output->BeginUpdate();
    if (m_simulation)
        m_simulation->ResetTemplateUsageFlags();
}

// Has three outcomes: m_connected true when every step succeeded, a plain return with it false
// when the inputs are refused, and a TEngineError when there is no node or binding threw.
void TEngineRun::ConnectParametersToEngine()
{
    TVELDRANSimulation& e = m_engine;
    IEngineRunReporter& r = m_reporter;
    m_connected = false;
    if (!m_simulation) {
        r.ShowMessage("There was an error connecting parameters to the simulation engine.");
        throw TEngineError("no simulation");
    }
    // Binding reads the templates: main thread. A failure is carried back
    // here, so that the message and the end of the pass happen on the worker.
    bool bound = false, failed = false;
    // Starts from empty inputs, so that no value or warning of the previous simulation is carried
    // into this one.
    m_inputs = TSimulationInputs{};
    r.Sync([this, &bound, &failed] {
        try {
            m_descriptiveName = FromQString(m_simulation->GetDescriptiveName());
            m_name = FromQString(m_simulation->GetName());
            m_simulationIndexNumber = m_simulation->GetIndex();
            bound = static_cast<bool>(m_simulation->ConnectParametersToModel(m_inputs));
            // Told within the same main-thread call as the binding, so a later change of the node
            // can be recognised as made after its inputs were taken.
            if (bound)
                m_simulation->RunInputsTaken();
        } catch (...) {
            failed = true;
        }
    });
    if (failed) {
        r.ShowMessage("There was an error connecting " + m_name + " to the simulation engine.");
        throw TEngineError("connection failed");
    }
    if (!bound) {
        // Say why, when binding knows.
        std::string reasons;
        // Joins the reasons with single spaces; without any reason the simulation is skipped with
        // no message.
        for (const std::string& line : m_inputs.Warnings)
            reasons += (reasons.empty() ? "" : " ") + line;
        // A simulation node has no name of its own: its descriptive name says which it is.
        if (!reasons.empty())
            r.ShowMessage("The simulation " + (m_name.empty() ? m_descriptiveName : m_name) +
                          " cannot be run: " + reasons);
        return;
    }
    e.ApplyInputs(m_inputs);
    const std::string problem = e.ValidateConnection();
    if (!problem.empty()) {
        r.ShowMessage("The simulation " + m_name + " cannot be run: " + problem);
        return;
    }
    e.PrepareClimate();
    r.Sync([this] { m_simulation->InitialiseOutputObjectForSimulation(); });
    // Set last, so that an early return or an exception above leaves the simulation unconnected.
    m_connected = true;
}

// The index is the position among the runnable simulations, not the node's own index number.
// Failure is reported by exception, never by a false result.
bool TEngineRun::RunSimulation(int index, int count)
{
    TVELDRANSimulation& e = m_engine;
    IEngineRunReporter& r = m_reporter;
    if (e.IsStopRequested() || !m_simulation) {
        UpdateProgress(1, index, true, 1, count);
        return true;
    }
    try {
        e.BeginSimulationWarnings();
        LastSimulationProgressSent = -1;
        // What binding found is part of the run's warnings.
        for (const std::string& line : m_inputs.Warnings)
            e.AddWarning(line);
        if (!e.IsStopRequested())
            e.InitialiseSimulation();
        if (!NoGUI && !e.IsStopRequested())
            UpdateProgress(e.DayIndex, index, true, e.number_of_days_in_simulation, count);
        bool failed = false;
        // The thread may come here with vector registers left in use by
        // library code (set-up, progress, another simulation's writing): the
        // days run with them clean.
        ClearUpperVectorState();
        for (int d = 0; d < e.number_of_days_in_simulation; ++d) {
            e.Today = e.StartDate + d;
            // The stop request is asked before each day, so a day that has begun is left to
            // SimulateDay to finish or break off.
            if (!e.IsStopRequested() && e.SimulateDay()) {
                if (!NoGUI && !e.IsStopRequested()) {
                    // DayIndex moves on only below, so one is added to count the day just
                    // simulated.
                    UpdateProgress(e.DayIndex + 1, index, false, e.number_of_days_in_simulation, count);
                    ClearUpperVectorState();
                }
                ++e.DayIndex;
                ++e.ClimateIndex;
            } else {
                // A day that ends early because of a stop request is no failure: the pass then
                // ends without an exception.
                failed = !e.IsStopRequested();
                break;
            }
        }
        if (IEngineOutput* output = Output())
            output->EndDays();
        // A completed run makes the simulation's results current; one cut
        // short by a stop request (asked in the main thread) leaves them out
        // of date.
        const auto completed = [this, &e] {
            if (!e.IsStopRequested() && m_simulation)
                m_simulation->RunCompleted();
        };
        if (NoGUI) {
            if (!failed) {
                e.UpdateSummaries();
                MarkUsedTemplates();
                r.Sync(completed);
            }
            ReportSimulationWarnings();
        } else {
            // The flag is read again before each step, since a stop may be requested while the
            // main thread works on the previous one.
            if (!e.IsStopRequested() && !failed)
                r.Sync([&e] { e.UpdateSummaries(); });
            if (!e.IsStopRequested() && !failed)
                r.Sync([this] { MarkUsedTemplates(); });
            if (!e.IsStopRequested() && !failed)
                r.Sync(completed);
            r.Sync([this] { ReportSimulationWarnings(); });
            // One day of one marks the simulation as complete: for index 1 of 4 the pass shows (1
            // + 1) / 4 = 50 %.
            UpdateProgress(1, index, true, 1, count);
            if (!failed && r.Host().IsVerificationProjectCurrent() && m_simulation)
                r.Sync([this] { m_simulation->WriteVerificationOutput(); });
        }
        // Thrown only now, so that a failed run has still ended its days in the output and shown
        // its warnings.
        if (failed)
            throw TEngineError("day failed");
    } catch (...) {
        // Covers a failed day and an exception from any step above; rethrowing lets RunSimulations
        // end the pass.
        e.RecordRunFailure();
        throw;
    }
    return true;
}

// Judges use by results: a template counts as used when its series received a non-zero value. The
// index is the engine's own: if only the first and fourth vegetation options link templates, the
// fourth is object 1.
void TEngineRun::MarkUsedTemplates()
{
    const TVELDRANSimulation& e = m_engine;
    IEngineOutput* const output = Output();
    if (!m_simulation || !output)
        return;
    m_simulation->Repaint();
    // The engine's objects are counted among the linked options only: the
    // simulation finds the option behind each.
    for (int i = 0; i < e.VegetationCount(); ++i)
        m_simulation->SetObjectTemplateUsed(TEngineObjectKind::Vegetation, i,
                                            output->SeriesHasNonZero("RootDepth", i));
    m_simulation->SetTemplateUsed(kSlotIrrigation, output->SeriesHasNonZero("Irrigation", 0));
    for (int i = 0; i < e.PesticideCount(); ++i)
        m_simulation->SetObjectTemplateUsed(TEngineObjectKind::Pesticide, i,
                                            output->SeriesHasNonZero("PestInSoil", i));
    // There is one tillage series for the whole simulation, so all tillage objects get the same
    // mark.
    const bool tilled = output->SeriesHasNonZero("ResidueReductionFromTillage", 0);
    for (int i = 0; i < e.TillageCount(); ++i)
        m_simulation->SetObjectTemplateUsed(TEngineObjectKind::Tillage, i, tilled);
}

void TEngineRun::ReportSimulationWarnings()
{
    TVELDRANSimulation& e = m_engine;
    // Comes before the early return, so that the output's update is closed even when there is
    // nothing to warn about.
    if (IEngineOutput* output = Output())
        output->EndUpdate();
    if (!m_simulation || e.GetWarningList().empty())
        return;
    // Recommendations are added only to a list that already holds a warning.
    e.AddRecommendations();
    std::string text;
    int shown = 0;
    for (const std::string& line : e.GetWarningList()) {
        if (line.empty())
            continue;
        // Empty lines are skipped before this test and do not count: of 20 lines with 2 empty, 15
        // are shown and the last 3 left out.
        if (shown == 15)
            break;
        if (shown > 0)
            text += '\n';
        text += line;
        ++shown;
    }
    m_reporter.ShowWarnings(text);
}

} // namespace qy
