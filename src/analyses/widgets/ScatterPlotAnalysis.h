#pragma once
// The scatter-plot view: the ticked scatter plots, recalculated, each drawn
// as circles of its pairs (radius 4, in its colour lightened) under its fit
// line, with a box of the fit's statistics whose font shrinks until it fits,
// and a label naming the pair under the pointer. One chart per plot, or all
// plots in one chart in the overlaid view. The options button's menu picks
// the fit, the axes (equalised, from zero), the zero filter, the line's
// darkness and the statistics shown; the choices are kept in the settings.
//
// T_QYScatterPlotAnalysis is the product's view: it refreshes each plot's
// copies from its series before every use, offers the time-step buttons and
// the 1:1 fit, and shows how to make a plot while there is none.
//
// What the view shows is worked out by its TScatterPlotAnalysisObject: the
// options, the plots shown and their series, each chart's ranges, titles,
// message, statistics, circles and hover labels. The view holds the menu and
// the charts over it and draws. The object keeps its own list of the series
// of its plots (for the time-step buttons); the list of series the other
// analyses share is not touched.
// Main thread only.

#include "TimeSeriesAnalysis.h"
#include "analyses/ScatterPlotAnalysisObject.h"
#include "analyses/widgets/ScatterPointStamps.h"

#include <QPointer>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace qy {

class TScatterPlotObject;

class T_ScatterPlotAnalysis : public T_CustomVelloraAnalysis
{
    Q_OBJECT
public:
    explicit T_ScatterPlotAnalysis(QWidget* parent = nullptr);
    ~T_ScatterPlotAnalysis() override;

    // The plots to consider (the manager's list of active plots).
    void SetScatterPlotList(const TScatterPlotList* list) override { m_plots = list; }
    const TScatterPlotList* GetScatterPlotList() const { return m_plots; }
    // The list of shared series is not this view's: it draws its plots.
    void SetSeriesList(const TSeriesList*) override {}
    const std::vector<TScatterPlotObject*>& GetShownPlots() const { return m_object.GetShownPlots(); }
    const TScatterPlotAnalysisObject& Object() const { return m_object; }

    // ---- Options --------------------------------------------------------------
    int GetRegressionType() const { return m_object.GetRegressionType(); }
    void SetRegressionType(int kind) { m_object.SetRegressionType(kind); }
    int GetDataFilter() const { return m_object.GetDataFilter(); }
    void SetDataFilter(int filter) { m_object.SetDataFilter(filter); }
    bool GetEqualiseAxes() const { return m_object.GetEqualiseAxes(); }
    void SetEqualiseAxes(bool flag) { m_object.SetEqualiseAxes(flag); }
    bool GetLockAxesAtZero() const { return m_object.GetLockAxesAtZero(); }
    void SetLockAxesAtZero(bool flag) { m_object.SetLockAxesAtZero(flag); }
    bool GetUseDarkLines() const { return m_object.GetUseDarkLines(); }
    // Gives every plot the flag.
    void SetUseDarkLines(bool flag) { m_object.SetUseDarkLines(flag, m_plots); }
    TScatterStatisticsShown GetStatisticsShown() const { return m_object.GetStatisticsShown(); }
    void SetStatisticsShown(const TScatterStatisticsShown& shown) { m_object.SetStatisticsShown(shown); }

    // ---- The refresh --------------------------------------------------------------
    void Execute() override;
    // The plots of one chart share its axes.
    void SelectViews() override;
    void UpdateAnalysis() override;
    void UpdateHeader() override;
    void UpdateCharts() override;
    void ReadSettings() override;
    void WriteSettings() override;
    void RemoveAllSeries() override;

    // ---- What the charts show (for the tests) ------------------------------------
    // The plot whose fit line a chart series is; null for none.
    TScatterPlotObject* PlotOf(const TChartSeries* series) const { return m_object.PlotOf(series); }
    // "No scatter available" for a chart whose first plot has no pairs.
    QString ChartMessageOf(const TChartModel& chart) const { return m_object.ChartMessage(chart); }
    // The statistics box of a chart as it was last drawn.
    TStatisticsBox StatisticsBoxOf(const TChartModel& chart) const;
    // The lines of the box of a chart.
    QStringList StatisticsLinesOf(const TChartModel& chart) const { return m_object.StatisticsLines(chart); }
    // The labels the pointer shows now, and in which chart.
    const std::vector<TScatterHoverLabel>& HoverLabels() const { return m_hover; }
    void HoverMouseMove(TChartModel& chart, int x, int y);

    QToolButton* OptionsButton() const { return m_bRegressionType; }
    QMenu* OptionsMenu() const { return m_menu; }
    // The menu's items by their captions.
    QAction* MenuItem(const QString& caption) const;

protected:
    void CreateSeriesGroups(TChartGrid& grid) override;
    void UpdateChartProperties(TWndOutput& window, TChartModel& chart) override;
    bool UsesMultiSeriesViews() const override { return m_plots && m_plots->size() > 1; }
    // Nothing to show while no plot is ticked.
    bool ShowsNothing() const override { return m_object.GetShownPlots().empty(); }
    // Picks the ticked plots with both series, readies their series in the
    // time step shown and fills the own series list. False when it failed
    // (and said so).
    virtual bool CollectPlots();
    void RegressionMenuPopup();
    void DrawPointsAndStatistics(TChartModel& chart);
    void DrawAfter(TChartModel& chart);
    void DrawEmptyMessage(TChartModel& chart);

    bool m_copyFromSource = false;
    QAction* m_oneToOne = nullptr;
    // Set by a refresh once it has collected the plots, at the time step
    // `m_collectedAt`; the output it draws next need not collect them again.
    bool m_plotsCollected = false;
    TDataDefinition* m_collectedAt = nullptr;

private:
    void Refresh();
    void Redraw();

    const TScatterPlotList* m_plots = nullptr;
    TScatterPlotAnalysisObject m_object;
    std::vector<TScatterHoverLabel> m_hover;
    const TChartModel* m_hoverChart = nullptr;
    TScatterPointStamps m_stamps;
    QToolButton* m_bRegressionType = nullptr;
    QMenu* m_menu = nullptr;
};

class T_QYScatterPlotAnalysis : public T_ScatterPlotAnalysis
{
    Q_OBJECT
public:
    explicit T_QYScatterPlotAnalysis(QWidget* parent = nullptr);
    void UpdateOutput() override;
    void UpdateCharts() override;

protected:
    void DrawInstructions(TChartModel& chart);
};

} // namespace qy
