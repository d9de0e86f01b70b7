#pragma once
// The chart grid: the headless model of the window in which every analysis
// draws. On each update the current view's callback builds the series groups;
// the grid then works out rows and columns, places and colours its cells,
// gives each chart the vertical axes the view needs, connects every series to
// its chart and axis, and sets axis ranges, positions, colours, titles, hooks
// and font sizes. A double click enlarges one chart to the whole panel and
// back. The drawing layer applies what the cells hold.
//
// Each step catches its own failure and reports it through `onError`, so the
// rest of the update still runs. Main thread only.

#include "SeriesGroup.h"
#include "TextMeasure.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

// One cell of the grid: its chart, background gradient and place.
struct TChartCell
{
    TChartModel chart;
    TColor gradientStart = 0;
    TColor gradientEnd = 0;
    TPixelRect rect; // in panel pixels
    bool shown = true;
};

class TChartGrid
{
public:
    TChartGrid();
    TChartGrid(const TChartGrid&) = delete;
    TChartGrid& operator=(const TChartGrid&) = delete;

    // ---- Content ---------------------------------------------------------
    // Takes ownership; returns the group's index.
    int AddSeriesGroup(std::unique_ptr<TWndOutputSeriesGroup> group);
    void ClearSeriesGroups();
    int GetSeriesGroupCount() const { return static_cast<int>(m_groups.size()); }
    TWndOutputSeriesGroup* GetSeriesGroup(int index) const;
    int GetChartObjectCount() const { return static_cast<int>(m_cells.size()); }
    TChartCell* GetChartObject(int index) const { return m_cells.at(static_cast<size_t>(index)).get(); }

    // Layout rules. The cell of series s of group g: tiled and linked, cell
    // g; tiled and not linked, the running position (the series of the
    // groups before g, then s); otherwise cell g, or 0 when linked.
    int CellIndex(int g, int s) const;
    TChartModel* GetChart(int g, int s) const;
    // The vertical axis of series s of group g: its own custom axis when the
    // view gives every series one (overlaid without a shared axis, or
    // stacked) and the group has more than one series; else the left axis.
    // In the overlaid view series of one unit (TChartSeries::units) share
    // the axis of the first of them; series without a unit have one each.
    int GetChartAxis(int g, int s) const;
    int GetRequiredNumberOfAxes(const TWndOutputSeriesGroup& group) const;
    // The custom axis slot of each series of the group (0, 1, ...).
    std::vector<int> AxisSlots(const TWndOutputSeriesGroup& group) const;
    // How many series of the group share series s's axis (itself included).
    int AxisSharers(const TWndOutputSeriesGroup& group, int s) const;

    void SetViewSettings(TViewSettings* settings) { m_viewSettings = settings; }
    TViewSettings* GetViewSettings() const { return m_viewSettings; }
    void SetViewType(int type);
    int GetViewType() const;
    void SetLinkGroups(bool flag);
    bool GetLinkGroups() const;
    void SetUseCommonYAxis(bool flag);
    bool GetUseCommonYAxis() const;
    void SetMonitorPoints(bool flag);
    bool GetMonitorPoints() const { return m_monitorPoints; }

    void LockAndReset();
    void Unlock() { m_locked = false; }
    bool GetLocked() const { return m_locked; }
    void Reset();
    void ResetEventHandlers();

    // The panel size in pixels; the cells tile it exactly.
    void SetPanelSize(int width, int height);
    void ResizeCharts();

    // The full rebuild.
    void UpdateOutput();
    // The rebuild of the map view: runs even while locked, keeps the cells'
    // colours and places and the font sizes.
    void UpdateMapOutput();
    // Clears every hook the groups handed to the charts.
    void RemoveChartEvents();
    // Clears every hook ConnectChartObjectEvents gives a chart.
    static void ClearChartEvents(TChartModel& chart);

    // ---- Enlarging one chart ---------------------------------------------
    // The double click on a chart: shows it alone on the whole panel, or the
    // whole grid again.
    void EnlargeChart(TChartModel& chart);
    bool IsZoomed() const { return m_zoomed; }
    TChartCell* GetZoomedChartObject() const { return m_zoomedCell; }
    // Where a chart lies in the panel, one pixel larger on every side.
    TPixelRect CalculateChartRect(const TChartModel& chart) const;
    struct TZoomMarking
    {
        QString text;
        TColor colour;
        int x, y;
    };
    // The two hints the enlarged chart shows: along its top edge in yellow
    // under a title, else inside its plot in red.
    static std::vector<TZoomMarking> ZoomMarkings(const TChartModel& chart, const ITextMeasure& measure);

    // ---- Steps of the rebuild (public for the drawing layer and tests) -----
    void GetRowAndColumnCounts();
    void SetupChartObjects();
    void ReorganiseChartObjects();
    TColor GetChartGradientColor(double fraction) const;
    void SetChartObjectCoordinates(TChartCell& cell, int column, int row) const;
    void AddRemoveChartAxes();
    void SetAxisLogarithmicStates(TChartModel& chart, bool horizontal, bool vertical) const;
    void ConnectSeries();
    void SetAxesMaximums();
    void SetAxesPositions();
    double GetLongestLabel(int g, int s) const;
    void SetAxesColors();
    void AddChartTitles();
    void AddChartAxesTitles();
    void ConnectChartObjectEvents();
    void SetChartFontSizes();
    void UpdateChartProperties();

    int RowCount = 0;
    int ColumnCount = 0;
    int ChartCount = 0;
    TColor GradientStartColor = 0xFFC082; // red 130, green 192, blue 255
    bool ShowEmptyCharts = false;
    bool UniqueXAxis = false;
    bool UseOpenGL = false;
    int DisplayMagnificationValue = 0;

    // ---- Hooks -------------------------------------------------------------
    TCreateSeriesGroups OnCreateSeriesGroups; // used when the view gives none
    std::function<void(TChartGrid&)> OnOutputUpdated;
    std::function<void(TChartGrid&, TChartCell&)> OnZoomChartObject;
    std::function<void(TChartGrid&, TChartModel&)> OnUpdateChartProperties;
    std::function<void(int& rows, int& columns)> OnGetRowAndColumnCounts;
    std::function<bool()> OnIsBusy;
    // Freezes (true) and releases (false) the panel's redrawing.
    std::function<void(bool frozen)> onSetRedraw;
    // A cell was created, or is about to be deleted: the drawing layer
    // makes or lets go of the chart that shows it.
    std::function<void(TChartCell&)> onCellAdded;
    std::function<void(TChartCell&)> onCellDeleting;
    // Shows one failure message (two lines joined by a line break).
    std::function<void(const QString&)> onError;
    // Label widths for the axis offsets; without it labels take no room.
    const ITextMeasure* textMeasure = nullptr;

private:
    enum class TStep;
    template <class F> bool RunStep(TStep step, F&& f);
    void Report(TStep step);
    void CreateSeriesGroups();
    // The steps from the cells to the charts' hooks, for the grid as it is;
    // the map view keeps its cells where they are.
    void LayOutCharts(bool reorganise = true);
    void Rebuild(bool map);
    void SetZoomedChartObject(TChartCell* cell);
    void AddSomeChartObjects(int count);
    void DeleteSomeChartObjects(int count);
    void HideShowChartObject(TChartCell& cell, bool show);
    void SetRedraw(bool frozen);
    int TotalSeries() const;
    TChartCell* CellOf(const TChartModel& chart) const;
    int LabelWidth(double value, int pointSize) const;

    bool m_locked = false;
    bool m_zoomed = false;
    bool m_monitorPoints = false;
    TChartCell* m_zoomedCell = nullptr;
    TViewSettings* m_viewSettings = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    std::vector<std::unique_ptr<TChartCell>> m_cells;
    std::vector<std::unique_ptr<TWndOutputSeriesGroup>> m_groups;
};

} // namespace qy
