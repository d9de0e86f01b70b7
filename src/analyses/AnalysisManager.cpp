/*
 * Keeps a set of analyses, forwards page operations to the current one and maintains the series
 * lists they share. The constructor names each analysis, lets it read its settings, then adds it
 * to the base class's owning list. A refresh first refills the series list and the list of active
 * scatter plots in place, then runs the current analysis; the addresses of those lists were handed
 * over at construction. Status text and calculating state come from the current analysis, or from
 * the manager's own fields when there is none. On destruction the settings are written before the
 * analyses are freed.
 */
#include "AnalysisManager.h"

#include "ScatterPlotObject.h"
#include "data/DataFileTreeObject.h"
#include "outputs/OutputSeries.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <algorithm>

namespace qy {

namespace {
const QString kRegistryKey = QStringLiteral("SOFTWARE\\Tarnwick Authority\\Quillaby");

// The fixed facts of one position; drawsSeries decides whether its analysis is given the shared
// series list.
struct TPositionInfo
{
    const char* name;
    const char* caption;
    int helpTopic;
    bool drawsSeries;
};
// Indexed by TPosition, so the rows must keep the enum's order: a swapped pair would give each
// analysis the other's name and with it the other's settings.
constexpr TPositionInfo kPositions[TAnalysisManager::apCount] = {
    {"Vellora_TimeSeries", "Time-series", 1225, true},
    {"WaterBalanceSummary", "Water-balance", 5473, false},
    {"MonthlyStatsAnalysis", "Monthly Statistics", 1115, true},
    {"QYProbDistAnalysis", "Probabilities", 1145, true},
    {"Vellora_ScatterPlot", "Scatter-plots", 1185, true},
};
// The simulation an output series was recorded by; none for other series.
const TSimulationObject* SimulationOf(TTimeSeriesTreeObject* series)
{
    // Any step here can come back null, and the result is then null as well, which callers read as
    // "not from a simulation".
    auto* output = dynamic_cast<TVELDRANTimeSeriesTreeObject*>(series);
    TVeldranOutputObject* object = output ? output->GetOutputObject() : nullptr;
    return object ? dynamic_cast<const TSimulationObject*>(object->GetSimulation()) : nullptr;
}

// A plot is drawn when its series belong to simulations that are ticked,
// or Y to a data file and X to no unticked simulation.
bool ScatterPlotIsActive(const TScatterPlotObject& plot)
{
    TTimeSeriesTreeObject* x = plot.GetXSeries();
    TTimeSeriesTreeObject* y = plot.GetYSeries();
    if (!x || !y)
        return false;
    const TSimulationObject* sx = SimulationOf(x);
    const TSimulationObject* sy = SimulationOf(y);
    // Tested before the simulation cases because two series without a simulation are refused
    // further down: with X and Y both from data files the answer is true here.
    if (dynamic_cast<TCustomDataFileTreeObject*>(y->GetParent()))
        return !sx || sx->IsActive();
    if (sx && sy)
        return sx->IsActive() && sy->IsActive();
    if (!sx && !sy)
        return false;
    // Exactly one side has a simulation at this point, so its tick alone decides, for example when
    // X is from a data file and Y is simulated.
    return (sx ? sx : sy)->IsActive();
}
} // namespace

// ---- TCustomAnalysis ---------------------------------------------------------------------------

void TCustomAnalysis::SetCalculating(bool flag)
{
    // Stored before the repaint, so that a handler asking IsCalculating already sees the cleared
    // flag.
    m_calculating = flag;
    if (!flag && m_manager)
        m_manager->RepaintCaptionBar();
}

// ---- TCustomAnalysisManager ------------------------------------------------------------------

TCustomAnalysisManager::TCustomAnalysisManager(const QString& registrySection, const QString& programDirectory)
    : m_programDirectory(programDirectory), m_registrySection(registrySection)
{
}

TCustomAnalysisManager::~TCustomAnalysisManager() = default;

void TCustomAnalysisManager::DeleteAnalyses()
{
    // Cleared first, so that the forwarding methods fall back to their no-analysis answers instead
    // of following a pointer to a freed analysis.
    m_current = nullptr;
    // Last first, as they were made.
    while (!m_analyses.empty())
        m_analyses.pop_back();
}

QString TCustomAnalysisManager::GetStatusText() const
{
    // SetCaption writes to the same place this reads from, so a text set while one analysis is
    // current is not shown once another takes over.
    return m_current ? m_current->GetStatusText() : m_statusText;
}

bool TCustomAnalysisManager::IsCalculating() const
{
    return m_current ? m_current->IsCalculating() : m_calculating;
}

QString TCustomAnalysisManager::GetTitle() const
{
    return m_current ? m_current->GetTitle() : QString();
}

QString TCustomAnalysisManager::GetDescription() const
{
    return m_current ? m_current->GetDescription() : QString();
}

QString DefaultExportName(const QString& analysisName, int outputType)
{
    // For example "QYProbDistAnalysis" with type 1 gives "QYProbDistAnalysis_Data".
    switch (outputType) {
    case 0:
        return analysisName + QStringLiteral("_ChartOutput");
    case 1:
        return analysisName + QStringLiteral("_Data");
    case 2:
        return analysisName + QStringLiteral("_MapOutput");
    default:
        return QStringLiteral("file");
    }
}

QString TCustomAnalysisManager::GetDefaultExportName() const
{
    if (!m_current)
        return QStringLiteral("file");
    return DefaultExportName(m_current->GetAnalysisName(), m_current->GetOutputType());
}

void TCustomAnalysisManager::SetCalculating(bool flag)
{
    // The two paths repaint differently: an analysis asks for a repaint only when its flag is
    // cleared, while the manager's own flag repaints on either change.
    if (m_current) {
        m_current->SetCalculating(flag);
        return;
    }
    m_calculating = flag;
    RepaintCaptionBar();
}

void TCustomAnalysisManager::UpdateOutput()
{
    // Called even without a current analysis, so the host can react to an empty page too.
    if (OnRefreshing)
        OnRefreshing();
    if (m_current)
        m_current->RefreshAnalysis();
}

void TCustomAnalysisManager::SelectAll()
{
    if (m_current && m_current->GetOutputType() == 1)
        m_current->SelectAllRows();
}

void TCustomAnalysisManager::CopyTableToClipboard()
{
    if (m_current)
        m_current->CopyTableToClipboard();
}

void TCustomAnalysisManager::ClearOutputs()
{
    // Goes through the whole list, not just the current analysis, and clears the tables of all
    // before removing series from any.
    for (const auto& a : m_analyses)
        a->ClearTable();
    for (const auto& a : m_analyses)
        a->RemoveAllSeries();
}

void TCustomAnalysisManager::OutputUpdated()
{
    // The callbacks are optional, and calling an empty std::function throws, hence the test here
    // and at the other callbacks.
    if (OnOutputUpdated)
        OnOutputUpdated();
}

TCustomAnalysis* TCustomAnalysisManager::AddAnalysis(std::unique_ptr<TCustomAnalysis> analysis)
{
    if (!analysis)
        return nullptr;
    analysis->SetManager(this);
    m_analyses.push_back(std::move(analysis));
    // The vector holds pointers to the analyses, so this address stays valid when the list grows,
    // until DeleteAnalyses frees the object.
    return m_analyses.back().get();
}

TCustomAnalysis* TCustomAnalysisManager::GetAnalysis(int index) const
{
    // Negative values must be stopped before the cast below, which would turn them into huge
    // positions.
    if (index < 0 || index >= GetAnalysisCount())
        return nullptr;
    return m_analyses[static_cast<std::size_t>(index)].get();
}

void TCustomAnalysisManager::SetCurrentAnalysis(TCustomAnalysis* analysis)
{
    m_current = analysis;
    // Null is not in the list, since AddAnalysis refuses it, so passing null clears the current
    // analysis and gives index -1.
    const auto it = std::find_if(m_analyses.begin(), m_analyses.end(),
                                 [analysis](const auto& a) { return a.get() == analysis; });
    m_currentIndex = it == m_analyses.end() ? -1 : static_cast<int>(it - m_analyses.begin());
    if (OnCurrentChanged)
        OnCurrentChanged();
}

void TCustomAnalysisManager::SetCurrentIndex(int index)
{
    // Stored as given: 7 with five analyses leaves the index at 7 and no current analysis. Both
    // fields are set before the callback, so its handler sees the new state.
    m_currentIndex = index;
    m_current = GetAnalysis(index);
    if (OnCurrentChanged)
        OnCurrentChanged();
}

void TCustomAnalysisManager::SetCaption(const QString& text)
{
    if (m_current)
        m_current->SetStatusText(text);
    else
        m_statusText = text;
}

void TCustomAnalysisManager::RepaintCaptionBar() const
{
    if (OnRepaintCaptionBar)
        OnRepaintCaptionBar();
}

// ---- TCustomVeldranModelAnalysisManager ------------------------------------------------------

int TCustomVeldranModelAnalysisManager::GetProjectPage() const
{
    return GetCurrentAnalysis() ? GetCurrentAnalysis()->GetProjectPage() : m_projectPage;
}

void TCustomVeldranModelAnalysisManager::SetProjectPage(int page)
{
    // The page is stored twice: the analysis keeps its own for when it becomes current again, and
    // the manager's copy answers while none is current.
    if (GetCurrentAnalysis())
        GetCurrentAnalysis()->SetProjectPage(page);
    m_projectPage = page;
}

// ---- TAnalysisManager ------------------------------------------------------------------------

void AppendProjectSeries(TQuillabyProject* project, TSeriesList& list)
{
    if (!project)
        return;
    for (TSimulationObject* simulation : project->GetSimulationList()) {
        // The limit is tested only between simulations, so one of them can overshoot it: 48 series
        // plus 5 more make 53, and the resize at the end drops the last three.
        if (list.size() >= TAnalysisManager::kMaximumSeries)
            break;
        if (!simulation || !simulation->IsActive())
            continue;
        // A simulation that has not run yet has no output object.
        if (auto* output = dynamic_cast<TVeldranOutputObject*>(simulation->GetOutputObject()))
            output->AddActiveSeriesToList(list);
    }
    // Data files get only the room the simulations left; with 50 series already listed none is
    // asked.
    for (int i = 0; i < project->GetTemplateLibrary().GetImportedDataCount() &&
                    list.size() < TAnalysisManager::kMaximumSeries;
         ++i)
        if (TTimeSeriesDataTemplate* file = project->GetTemplateLibrary().GetImportedDataTemplate(i))
            file->AddCheckedSeriesToList(list);
    if (list.size() > TAnalysisManager::kMaximumSeries)
        list.resize(TAnalysisManager::kMaximumSeries);
}

TSeriesSource ProjectSeriesSource(const TProgramManager& program)
{
    // The current project is looked up at each call, so the source follows a change of project
    // without being rebuilt.
    return [program = &program](TSeriesList& list) { AppendProjectSeries(program->GetCurrentProject(), list); };
}

QString TAnalysisManager::AnalysisName(int position)
{
    return position < 0 || position >= apCount ? QString() : QString::fromLatin1(kPositions[position].name);
}

QString TAnalysisManager::AnalysisCaption(int position)
{
    return position < 0 || position >= apCount ? QString() : QString::fromLatin1(kPositions[position].caption);
}

TAnalysisManager::TAnalysisManager(const QString& registrySection, const QString& programDirectory,
                                   QSettings* settings, const TAnalysisViewFactory& views, TSeriesSource source)
    : TCustomVeldranModelAnalysisManager(registrySection, programDirectory), m_source(std::move(source))
{
    // Must precede the loop, because ReadSettings is called there and the manager is where the
    // analyses find their settings.
    SetSettings(settings);
    for (int p = 0; p < apCount; ++p) {
        std::unique_ptr<TCustomAnalysis> analysis = views ? views(p) : nullptr;
        if (!analysis)
            analysis = std::make_unique<TCustomAnalysis>();
        // AddAnalysis sets the manager again, but only after ReadSettings, which may already need
        // to reach the settings through it.
        analysis->SetManager(this);
        const TPositionInfo& info = kPositions[p];
        // Named first: the view settings and the analysis's own settings are
        // read under its name, so they must not be read before.
        analysis->SetName(QString::fromLatin1(info.name));
        analysis->SetCaption(QString::fromLatin1(info.caption));
        analysis->SetRegistryKey(kRegistryKey);
        analysis->SetTabIndex(p);
        // Passes the member's address; RebuildSeriesLists refills the same vector, so the list is
        // handed over just once.
        if (info.drawsSeries)
            analysis->SetSeriesList(&m_available);
        if (p == apScatterPlots)
            analysis->SetScatterPlotList(&m_activeScatterPlots);
        analysis->ReadSettings();
        analysis->SetHelpTopic(info.helpTopic);
        // The year bands are on at every start, whatever was stored.
        if (p == apTimeSeries)
            analysis->SetShaderType(2);
        m_byPosition[p] = AddAnalysis(std::move(analysis));
    }
    // The time-series analysis is shown first; the index stays -1 until a
    // tab is chosen.
    SetCurrentIndex(-1);
    SetCurrentAnalysisPointer(m_byPosition[apTimeSeries]);
}

TAnalysisManager::~TAnalysisManager()
{
    for (int p = 0; p < apCount; ++p)
        if (m_byPosition[p])
            m_byPosition[p]->WriteSettings();
    // Done here and not left to the base destructor: the series lists whose addresses the analyses
    // hold are members of this class and would be gone by then.
    DeleteAnalyses();
}

void TAnalysisManager::SetCurrentByIndex(int index)
{
    // Unlike SetCurrentIndex, an index outside the list is not kept: 7 finds no analysis, so the
    // current one becomes null and the index -1.
    SetCurrentAnalysis(GetAnalysis(index));
}

void TAnalysisManager::RebuildSeriesLists()
{
    m_available.clear();
    if (m_source)
        m_source(m_available);
    // The source can be any function given to the constructor, so the limit is enforced here as
    // well.
    if (m_available.size() > kMaximumSeries)
        m_available.resize(kMaximumSeries);
    // Ticking or unticking a simulation affects its scatter plots only when this runs. The
    // pointers are borrowed from m_scatterPlots, whose order is kept.
    m_activeScatterPlots.clear();
    for (const auto& plot : m_scatterPlots)
        if (ScatterPlotIsActive(*plot))
            m_activeScatterPlots.push_back(plot.get());
}

TScatterPlotObject* TAnalysisManager::AddScatterPlot(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y)
{
    if (!x || !y || x == y)
        return nullptr;
    auto plot = std::make_unique<TScatterPlotObject>(nullptr, QStringLiteral("vs ") + x->GetName());
    plot->SetCopyMode(true);
    plot->SetXSeries(x);
    plot->SetYSeries(y);
    m_scatterPlots.push_back(std::move(plot));
    TScatterPlotObject* made = m_scatterPlots.back().get();
    // The size is taken after the push, so the first plot gets palette entry 1, the second 2.
    made->SetColour(GetPaletteColor(static_cast<int>(m_scatterPlots.size())));
    made->SetChecked(true);
    // Shown under Y at once when Y is on show.
    if (ITreeView* tree = y->GetTree())
        made->ConnectToTree(tree);
    // The new plot joins the active list only at the next RebuildSeriesLists.
    return made;
}

bool TAnalysisManager::IsScatterPlotPage() const
{
    // The page is the current analysis's own, so switching analyses can change the answer without
    // any call to SetProjectPage.
    return GetProjectPage() == 2 && GetCurrentAnalysis() && GetCurrentAnalysis() == GetAnalysis(apScatterPlots);
}

TScatterPlotList TAnalysisManager::GetScatterPlots() const
{
    TScatterPlotList list;
    for (const auto& plot : m_scatterPlots)
        list.push_back(plot.get());
    return list;
}

void TAnalysisManager::UpdateOutput()
{
    // Must come first, so that the refresh works on the lists as they are now.
    RebuildSeriesLists();
    TCustomVeldranModelAnalysisManager::UpdateOutput();
}

void TAnalysisManager::SetRunning(bool running)
{
    SetCalculating(running);
    // The status of a finished run is not shown again.
    if (!running)
        TCustomAnalysisManager::SetCaption(QString());
}

int TAnalysisManager::GetCurrentViewOutputType() const
{
    // -1 stands for no analysis, as 0 already means charts.
    return GetCurrentAnalysis() ? GetCurrentAnalysis()->GetOutputType() : -1;
}

std::optional<TTablePrintout> TAnalysisManager::GetCurrentViewTable() const
{
    return GetCurrentAnalysis() ? GetCurrentAnalysis()->GetTablePrintout() : std::nullopt;
}

void TAnalysisManager::SetENSOStorage(void* store)
{
    // Only these two positions receive the store; the other analyses are not told of it.
    for (int p : {static_cast<int>(apTimeSeries), static_cast<int>(apProbabilities)})
        if (m_byPosition[p])
            m_byPosition[p]->SetENSOStorage(store);
}

} // namespace qy
