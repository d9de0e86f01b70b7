#include "VeldranSimulation.h"

#include "CurveVegetation.h"

#include "core/ErrorReport.h"

#include <cstdio>
#include <cstring>

namespace qy {

namespace {
QString ToQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FormatDayMonthYear(double date)
{
    int y, m, d;
    DateToCivil(date, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}
} // namespace

TVELDRANSimulation::TVELDRANSimulation(std::shared_ptr<IEngineHost> host) : m_host(std::move(host))
{
    if (!m_host)
        m_host = std::make_shared<TDirectEngineHost>();
}

TVELDRANSimulation::~TVELDRANSimulation()
{
    // The worker's pass uses this object, the pointer to its own thread
    // included: end it while all of it is still here, then let the thread go.
    if (m_thread)
        m_thread->Terminate();
    m_thread.reset();
}

// ---------------------------------------------------------------------------
// The worker

TEngineThread& TVELDRANSimulation::Thread()
{
    if (!m_thread)
        m_thread = std::make_unique<TEngineThread>(m_run, *m_host);
    return *m_thread;
}

void TVELDRANSimulation::Sync(const std::function<void()>& work)
{
    if (m_thread)
        m_thread->Sync(work);
    else
        m_host->Synchronise(work);
}

void TVELDRANSimulation::SetSimulationList(const std::vector<ISimulationSource*>& list)
{
    // The worker must not go on with nodes of the list being replaced.
    StopAndWait();
    m_run.SetSimulationList(list);
}

void TVELDRANSimulation::UpdateModelRuns(const std::vector<ISimulationSource*>& list, bool treatMissingAsZeros,
                                         bool force2011CurveNoFn)
{
    StopAndWait();
    m_run.SetSimulationList(list);
    m_run.SetEngineOptions(treatMissingAsZeros, force2011CurveNoFn);
    RequestStop();
    ResumeIfSuspended();
}

void TVELDRANSimulation::ReleaseSimulation()
{
    StopAndWait();
    VegetationList.clear();
    CurrentCrop = nullptr;
    RotationOrderedCount = 0;
    m_run.Forget();
    m_run.SetSimulationList({});
}

IErrorReporter& TVELDRANSimulation::Reporter() const
{
    return m_reporter ? *m_reporter : ErrorReporter();
}

void TVELDRANSimulation::ShowMessage(const std::string& text)
{
    // Messages are shown in the main thread, like every other window-side work.
    const QString message = ToQString(text);
    Sync([this, &message] { Reporter().Message(message); });
}

void TVELDRANSimulation::TRunReporter::ShowWarnings(const std::string& text)
{
    // The results stand, so the run goes on while the user reads why to be
    // wary of them; a message box that waited here would hold every run.
    std::shared_ptr<IErrorReporter> reporter = m_engine.m_reporter;
    m_engine.m_host->Notify([reporter, message = ToQString(text)] {
        (reporter ? *reporter : ErrorReporter()).Warning(message);
    });
}

void TVELDRANSimulation::TRunReporter::BeginWarnings()
{
    // Queued like the warnings, so it reaches the reporter before this pass's first one.
    std::shared_ptr<IErrorReporter> reporter = m_engine.m_reporter;
    m_engine.m_host->Notify([reporter] { (reporter ? *reporter : ErrorReporter()).BeginWarnings(); });
}

// ---------------------------------------------------------------------------
// Progress

void TVELDRANSimulation::UpdateProgress(int done, int index, bool force, int days, int count)
{
    if (IsStopRequested() && !force)
        return;
    const double total = static_cast<double>(count) * days;
    OverallProgress =
        total == 0.0 ? 0 : static_cast<int>((index * static_cast<double>(days) + done) / total * 100.0 + 0.5);
    SimulationProgress = days == 0 ? 0 : static_cast<int>(static_cast<double>(done) / days * 100.0 + 0.5);
    if (OverallProgress != LastOverallProgressSent && (force || OverallProgress % 5 == 0)) {
        m_host->CalculationProgress(m_run.SimulationIndex(), OverallProgress);
        LastOverallProgressSent = OverallProgress;
    }
    if (SimulationProgress != LastSimulationProgressSent && (force || SimulationProgress % 10 == 0)) {
        m_host->SimulationProgress(m_run.SimulationIndex(), SimulationProgress);
        LastSimulationProgressSent = SimulationProgress;
    }
}

void TVELDRANSimulation::SetProgress(int percent)
{
    if (OverallProgress != percent)
        OverallProgress = percent;
}

// ---------------------------------------------------------------------------
// Objects

void TVELDRANSimulation::SetVegetationCount(int count, TVegetationModel model)
{
    if (model == TVegetationModel::None)
        return;
    m_vegetationModel = model;
    if (count > kMaxLayers)
        count = kMaxLayers;
    if (!VegetationList.empty() && VegetationList.front()->Kind() != model) {
        CurrentCrop = nullptr;
        VegetationList.clear();
    }
    while (VegetationCount() < count) {
        if (model == TVegetationModel::Cover)
            VegetationList.push_back(std::make_unique<TVELDRAN_Cover_VegObject>(VegetationCount()));
        else if (model == TVegetationModel::CropFactor)
            VegetationList.push_back(std::make_unique<TCropFactor_VegObject>(VegetationCount()));
        else
            VegetationList.push_back(std::make_unique<TVELDRAN_LAI_VegObject>(VegetationCount()));
    }
    while (VegetationCount() > (count < 0 ? 0 : count)) {
        if (CurrentCrop == VegetationList.back().get())
            CurrentCrop = nullptr;
        VegetationList.pop_back();
    }
}

void TVELDRANSimulation::SetPesticideCount(int count)
{
    while (PesticideCount() < count)
        PesticideList.push_back(std::make_unique<TPesticideObject>());
    while (PesticideCount() > (count < 0 ? 0 : count))
        PesticideList.pop_back();
}

void TVELDRANSimulation::SetTillageCount(int count)
{
    TillageDatesYear = -1000000;
    while (TillageCount() < count)
        TillageList.push_back(std::make_unique<TTillageObject>());
    while (TillageCount() > (count < 0 ? 0 : count))
        TillageList.pop_back();
}

void TVELDRANSimulation::AddManagementEvent(int kind, int index)
{
    if (IEngineOutput* out = m_run.Output())
        out->RecordEvent(kind, index, DayIndex, CurrentDay, CurrentMonth, CurrentYear);
}

// ---------------------------------------------------------------------------
// The failure report of a day

void TVELDRANSimulation::ReportDayFailure()
{
    std::vector<std::string> lines;
    if (Today > CivilToDate(1800, 1, 1) && Today < CivilToDate(2100, 1, 1))
        lines.push_back("There was an error in the simulation on day " + std::to_string(DayIndex + 1) + " (" +
                        FormatDayMonthYear(Today) + ")");
    if (CurrentFunction && *CurrentFunction)
        lines.push_back(std::string("The error occurred in the function called ") + CurrentFunction);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    if (!text.empty() && lines.size() < 3)
        ShowMessage(text);
    else
        ShowMessage("Error Simulating Day");
}

} // namespace qy
