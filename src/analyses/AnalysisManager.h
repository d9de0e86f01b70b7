#pragma once
// The analysis managers: the owners of the analysis views of one output page.
//
// - TCustomAnalysis: an analysis as its manager sees it (names, texts, flags,
//   output type and the refresh); the views of the analysis page derive from
//   it, and without windows it stands for an analysis that draws nothing.
// - TCustomAnalysisManager: the list of analyses and the current one; most
//   operations forward to the current analysis.
// - TCustomVeldranModelAnalysisManager: adds the input page that goes with it.
// - TAnalysisManager: the analysis page's manager. It creates the five
//   analyses in their fixed order and rebuilds the list of series they share
//   (the ticked outputs of the active simulations, then the ticked series of
//   the imported data files, at most 50) before every refresh.
//
// Main thread only: the engine's begin, end and progress reach the managers
// through queued calls.

#include "core/Tools.h"
#include "project/ProjectInterfaces.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSettings;

namespace qy {

class TTimeSeriesTreeObject;
class TCustomAnalysisManager;
class TScatterPlotObject;
class TProgramManager;
class TQuillabyProject;

using TSeriesList = std::vector<TTimeSeriesTreeObject*>;
using TScatterPlotList = std::vector<TScatterPlotObject*>;

class TCustomAnalysis
{
public:
    explicit TCustomAnalysis(TCustomAnalysisManager* manager = nullptr) : m_manager(manager) {}
    virtual ~TCustomAnalysis() = default;
    TCustomAnalysis(const TCustomAnalysis&) = delete;
    TCustomAnalysis& operator=(const TCustomAnalysis&) = delete;

    TCustomAnalysisManager* GetManager() const { return m_manager; }
    void SetManager(TCustomAnalysisManager* manager) { m_manager = manager; }

    // The identifier: settings section and base of export file names.
    virtual void SetName(const QString& name) { m_name = name; }
    const QString& GetAnalysisName() const { return m_name; }
    virtual void SetCaption(const QString& text) { m_caption = text; }
    const QString& GetCaption() const { return m_caption; }
    void SetTitle(const QString& text) { m_title = text; }
    const QString& GetTitle() const { return m_title; }
    void SetDescription(const QString& text) { m_description = text; }
    const QString& GetDescription() const { return m_description; }
    void SetRegistryKey(const QString& key) { m_registryKey = key; }
    const QString& GetRegistryKey() const { return m_registryKey; }
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    int GetHelpTopic() const { return m_helpTopic; }
    void SetStatusText(const QString& text) { m_statusText = text; }
    const QString& GetStatusText() const { return m_statusText; }
    void SetProjectPage(int page) { m_projectPage = page; }
    int GetProjectPage() const { return m_projectPage; }
    int GetTabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index) { m_tabIndex = index; }
    bool IsCalculating() const { return m_calculating; }
    // Stores the flag; when it is cleared the manager repaints the caption bar.
    void SetCalculating(bool flag);
    // 0 charts, 1 table, 2 map.
    virtual int GetOutputType() const { return m_outputType; }

    // ---- What the managers call; an analysis without a window does nothing --
    // Reset, Execute, then the rebuild flag is cleared.
    virtual void RefreshAnalysis() {}
    virtual void SetSeriesList(const TSeriesList* /*list*/) {}
    // The scatter plots whose series are active (the scatter-plot view).
    virtual void SetScatterPlotList(const TScatterPlotList* /*list*/) {}
    virtual void ReadSettings() {}
    virtual void WriteSettings() {}
    virtual void RemoveAllSeries() {}
    virtual void ClearTable() {}
    virtual void SelectAllRows() {}
    virtual void CopyTableToClipboard() {}
    // The table the analysis shows, with its title and column headings, to
    // print; none when the analysis draws no table.
    virtual std::optional<TTablePrintout> GetTablePrintout() const { return std::nullopt; }
    virtual void SetShaderType(int /*type*/) {}
    virtual void SetENSOStorage(void* /*store*/) {}

protected:
    int m_outputType = 0;

private:
    TCustomAnalysisManager* m_manager;
    QString m_name, m_caption, m_title, m_description, m_registryKey, m_statusText;
    int m_helpTopic = 0;
    int m_projectPage = 0;
    int m_tabIndex = 0;
    bool m_calculating = false;
};

// The stem of an analysis's export file names: its name + "_ChartOutput"
// (output type 0), "_Data" (1) or "_MapOutput" (2); "file" for any other type.
QString DefaultExportName(const QString& analysisName, int outputType);

class TCustomAnalysisManager
{
public:
    TCustomAnalysisManager(const QString& registrySection, const QString& programDirectory);
    virtual ~TCustomAnalysisManager();
    TCustomAnalysisManager(const TCustomAnalysisManager&) = delete;
    TCustomAnalysisManager& operator=(const TCustomAnalysisManager&) = delete;

    // The program manager whose open project and time steps the analyses
    // show (null: none); not owned, it outlives the manager.
    void SetProgram(const TProgramManager* program) { m_program = program; }
    const TProgramManager* GetProgram() const { return m_program; }

    // ---- Forwarding operations ------------------------------------------------
    virtual QString GetStatusText() const;
    virtual bool IsCalculating() const;
    virtual QString GetTitle() const;
    virtual QString GetDescription() const;
    // The current analysis's name + "_ChartOutput" / "_Data" / "_MapOutput";
    // "file" without one.
    virtual QString GetDefaultExportName() const;
    virtual void SetCalculating(bool flag);
    // The current analysis's refresh.
    virtual void UpdateOutput();
    // A table shown: every row selected; charts or a map: nothing.
    virtual void SelectAll();
    virtual void CopyTableToClipboard();
    virtual void ClearOutputs();
    virtual void RebuildSeriesLists() {}
    virtual void OutputUpdated();

    // ---- The list -------------------------------------------------------------
    // Takes ownership; the analysis gets this manager.
    TCustomAnalysis* AddAnalysis(std::unique_ptr<TCustomAnalysis> analysis);
    int GetAnalysisCount() const { return static_cast<int>(m_analyses.size()); }
    // None outside the list.
    TCustomAnalysis* GetAnalysis(int index) const;
    TCustomAnalysis* GetCurrentAnalysis() const { return m_current; }
    // An analysis not in the list becomes current with index -1.
    void SetCurrentAnalysis(TCustomAnalysis* analysis);
    int GetCurrentIndex() const { return m_currentIndex; }
    // Index outside the list: no current analysis, the index is kept.
    void SetCurrentIndex(int index);
    // The manager's status text, or the current analysis's.
    void SetCaption(const QString& text);
    TColor GetHighlightColor() const { return m_highlight; }
    void SetHighlightColor(TColor colour) { m_highlight = colour; }
    // White chart backgrounds for this manager's analyses (the program's
    // option), taken at each analysis's next ApplyManagerSettings.
    bool GetWhiteBackground() const { return m_whiteBackground; }
    void SetWhiteBackground(bool on) { m_whiteBackground = on; }
    const QString& GetRegistrySection() const { return m_registrySection; }
    // The per-user settings the analyses keep their choices in; null: none kept.
    QSettings* GetSettings() const { return m_settings; }
    void SetSettings(QSettings* settings) { m_settings = settings; }
    const QString& GetProgramDirectory() const { return m_programDirectory; }

    // Repaints the main window's caption bar (installed by the window).
    std::function<void()> OnRepaintCaptionBar;
    // After each update of an analysis's output (the export actions follow it).
    std::function<void()> OnOutputUpdated;
    // After the current analysis changed (the host window docks it).
    std::function<void()> OnCurrentChanged;
    // Before each refresh of the current analysis (the host window shows the
    // page or its hint).
    std::function<void()> OnRefreshing;

    void RepaintCaptionBar() const;

protected:
    // Frees the analyses (a window's analyses must go before the window).
    void DeleteAnalyses();
    // Makes an analysis current without touching the index.
    void SetCurrentAnalysisPointer(TCustomAnalysis* analysis) { m_current = analysis; }

private:
    const TProgramManager* m_program = nullptr;
    QSettings* m_settings = nullptr;
    TColor m_highlight = 0xFF8000;
    bool m_whiteBackground = false;
    QString m_statusText;
    QString m_programDirectory;
    QString m_registrySection;
    TCustomAnalysis* m_current = nullptr;
    int m_currentIndex = -1;
    bool m_calculating = false;
    std::vector<std::unique_ptr<TCustomAnalysis>> m_analyses;
};

class TCustomVeldranModelAnalysisManager : public TCustomAnalysisManager
{
public:
    using TCustomAnalysisManager::TCustomAnalysisManager;
    // The current analysis's input page; without one the manager's.
    int GetProjectPage() const;
    void SetProjectPage(int page);

private:
    int m_projectPage = 0;
};

// Creates the view of one of the five analyses (position 0..4); null: an
// analysis without a window stands in. The window library installs one.
using TAnalysisViewFactory = std::function<std::unique_ptr<TCustomAnalysis>(int position)>;

// Fills the list of series the analyses draw, at most 50.
using TSeriesSource = std::function<void(TSeriesList& list)>;
// The ticked outputs of every ticked simulation of the project that has run,
// in simulation order, then the ticked series of its imported data files;
// nothing without a project.
void AppendProjectSeries(TQuillabyProject* project, TSeriesList& list);
// The series of the program manager's current project (AppendProjectSeries);
// the program manager outlives the source.
TSeriesSource ProjectSeriesSource(const TProgramManager& program);

class TAnalysisManager : public TCustomVeldranModelAnalysisManager, public IAnalysisManager
{
public:
    enum TPosition
    {
        apTimeSeries = 0,
        apWaterBalance = 1,
        apMonthlyStatistics = 2,
        apProbabilities = 3,
        apScatterPlots = 4,
        apCount = 5
    };
    static constexpr int kMaximumSeries = 50;
    // Name (settings section) and caption of each position.
    static QString AnalysisName(int position);
    static QString AnalysisCaption(int position);

    TAnalysisManager(const QString& registrySection, const QString& programDirectory, QSettings* settings = nullptr,
                     const TAnalysisViewFactory& views = {}, TSeriesSource source = {});
    ~TAnalysisManager() override;

    const TSeriesList& GetAvailableSeries() const { return m_available; }
    // A series dropped on another: a ticked scatter plot "vs <X>" under Y,
    // in copy mode, coloured by its place in the list. Null when either is
    // missing or both are one series.
    TScatterPlotObject* AddScatterPlot(TTimeSeriesTreeObject* x, TTimeSeriesTreeObject* y);
    bool AddScatterPlot(TTimeSeriesTreeObject& x, TTimeSeriesTreeObject& y) override
    {
        return AddScatterPlot(&x, &y) != nullptr;
    }
    bool IsScatterPlotPage() const override;
    // Every scatter plot made, in order (the manager owns them), and those
    // whose series are active, rebuilt with the series list.
    TScatterPlotList GetScatterPlots() const;
    const TScatterPlotList& GetActiveScatterPlots() const { return m_activeScatterPlots; }
    TCustomAnalysis* GetTimeSeriesAnalysis() const { return m_byPosition[apTimeSeries]; }
    void SetCurrentByIndex(int index);

    void RebuildSeriesLists() override;
    void UpdateOutput() override;

    // ---- The program manager's view of the page ---------------------------------
    void SetCurrentAnalysisIndex(int index) override { SetCurrentByIndex(index); }
    int GetCurrentAnalysisIndex() const override { return GetCurrentIndex(); }
    int GetProjectPage() const override { return TCustomVeldranModelAnalysisManager::GetProjectPage(); }
    void SetProjectPage(int page) override { TCustomVeldranModelAnalysisManager::SetProjectPage(page); }
    QString GetCaption() const override { return GetStatusText(); }
    void SetCaption(const QString& text) override { TCustomAnalysisManager::SetCaption(text); }
    bool IsRunning() const override { return IsCalculating(); }
    void SetRunning(bool running) override;
    void RefreshView() override { UpdateOutput(); }
    int GetCurrentViewOutputType() const override;
    std::optional<TTablePrintout> GetCurrentViewTable() const override;
    void SetENSOStorage(void* store) override;

private:
    std::vector<std::unique_ptr<TScatterPlotObject>> m_scatterPlots;
    TScatterPlotList m_activeScatterPlots;
    TSeriesList m_available;
    TSeriesSource m_source;
    TCustomAnalysis* m_byPosition[apCount] = {};
};

} // namespace qy
