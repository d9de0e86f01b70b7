#pragma once
// Series groups and view settings. An analysis never places series on charts
// itself: it hands the chart grid a list of groups, each a list of series
// that share axis limits, logarithmic flags, a title and hooks, and the
// current view settings decide how the groups are laid out (tiled, overlaid
// or stacked; linked or not; one shared vertical axis or one per series).
//
// Neither a group nor a view owns the series or charts it refers to.

#include "ChartModel.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qy {

class TChartGrid;

enum TViewType : int
{
    vtTiled = 0,    // one chart per series (one per group when linked)
    vtOverlaid = 1, // a group's series in one chart, one axis each or one shared
    vtStacked = 2   // a group's series in one chart, each on its own band
};

using TCreateSeriesGroups = std::function<void(TChartGrid&)>;

// The analyses show their legend strip only in the overlaid view with more
// than one series.
inline bool LegendShown(int viewType, int seriesCount)
{
    return viewType == vtOverlaid && seriesCount > 1;
}

class TViewSettings
{
public:
    TViewSettings(const QString& name, int viewType, bool useCommonYAxis, bool linkGroups,
                  TCreateSeriesGroups callback)
        : OnCreateSeriesGroups(std::move(callback)), ViewType(viewType), LinkGroups(linkGroups), Name(name),
          UseCommonYAxis(useCommonYAxis)
    {
    }

    int GetViewType() const { return ViewType; }
    void SetViewType(int type) { ViewType = type; }
    bool GetLinkGroups() const { return LinkGroups; }
    void SetLinkGroups(bool flag) { LinkGroups = flag; }
    bool GetUseCommonYAxis() const { return UseCommonYAxis; }
    void SetUseCommonYAxis(bool flag) { UseCommonYAxis = flag; }

    TCreateSeriesGroups OnCreateSeriesGroups;
    int ViewType;
    bool LinkGroups;
    QString Name;
    bool UseCommonYAxis;
};

// Owns its views and remembers a current one.
class TViewSettingsList
{
public:
    // Appends a view and makes it current.
    TViewSettings* Add(const QString& name, int viewType, bool useCommonYAxis, bool linkGroups,
                       TCreateSeriesGroups callback);
    int Count() const { return static_cast<int>(m_items.size()); }
    // None for an index outside the list.
    TViewSettings* GetItem(int index) const;
    // An index at or beyond the count selects the first view (none when
    // empty); a negative index selects none.
    void SetCurrent(int index);
    // Position of the current view; 0 when there is none.
    int GetCurrentIndex() const;
    // Drops every view (none is current).
    void Clear()
    {
        m_items.clear();
        Current = nullptr;
    }
    TViewSettings* Current = nullptr;

private:
    std::vector<std::unique_ptr<TViewSettings>> m_items;
};

class TWndOutputSeriesGroup
{
public:
    TWndOutputSeriesGroup() = default;

    void AddSeries(TChartSeries* s) { m_series.push_back(s); }
    TChartSeries* GetSeries(int index) const { return m_series.at(static_cast<size_t>(index)); }
    int GetSeriesCount() const { return static_cast<int>(m_series.size()); }

    void SetTitle(const QString& text) { Title = text; }
    const QString& GetTitle() const { return Title; }
    void SetGroupIndex(int index) { GroupIndex = index; }
    int GetGroupIndex() const { return GroupIndex; }

    // Setting a limit switches its automatic flag off.
    void SetXMaximum(double v) { XMaximum = v, AutoXMaximum = false; }
    void SetYMaximum(double v) { YMaximum = v, AutoYMaximum = false; }
    void SetXMinimum(double v) { XMinimum = v, AutoXMinimum = false; }
    void SetYMinimum(double v) { YMinimum = v, AutoYMinimum = false; }
    double GetXMaximum() const { return XMaximum; }
    double GetYMaximum() const { return YMaximum; }
    double GetXMinimum() const { return XMinimum; }
    double GetYMinimum() const { return YMinimum; }
    void SetAutoXMaximum(bool f) { AutoXMaximum = f; }
    void SetAutoXMinimum(bool f) { AutoXMinimum = f; }
    void SetAutoYMaximum(bool f) { AutoYMaximum = f; }
    void SetAutoYMinimum(bool f) { AutoYMinimum = f; }
    bool GetAutoXMaximum() const { return AutoXMaximum; }
    bool GetAutoXMinimum() const { return AutoXMinimum; }
    bool GetAutoYMaximum() const { return AutoYMaximum; }
    bool GetAutoYMinimum() const { return AutoYMinimum; }
    void SetAutoScaleY(bool f) { AutoYMaximum = AutoYMinimum = f; }
    void SetAutoScaleX(bool f) { AutoXMaximum = AutoXMinimum = f; }
    bool GetAutoScaleY() const { return AutoYMaximum && AutoYMinimum; }
    void SetLogarithmicY(bool f) { LogarithmicY = f; }
    bool GetLogarithmicY() const { return LogarithmicY; }
    void SetLogarithmicX(bool f) { LogarithmicX = f; }
    bool GetLogarithmicX() const { return LogarithmicX; }

    // The limits whose automatic flag is on, from the series' values: a box
    // series gives its upper level's maximum and lower level's minimum.
    // Without series they become the sentinels -999999999 (maxima) and
    // +999999999 (minima).
    void CalculateAxisLimits();

    void ClearCharts() { m_charts.clear(); }
    // Records a chart once and gives it the group's index as its tag.
    void ConnectChart(TChartModel* chart);
    TChartModel* GetChart(int index) const { return m_charts.at(static_cast<size_t>(index)); }
    int GetChartCount() const { return static_cast<int>(m_charts.size()); }

    // Takes over the interaction hooks, then the limits and their flags,
    // of another group (the title, the title, axis-title and colour hooks and
    // the logarithmic flags stay).
    void TakeOverFrom(const TWndOutputSeriesGroup& other);

    // ---- Hooks, handed to every chart the group's series land in ----------
    std::function<void(const TChartModel&, const TChartAxis&, QString&)> OnGetAxisLabel;
    std::function<void(TChartModel&)> OnZoom, OnUndoZoom, OnScroll, OnAxesChanged;
    std::function<void(TChartModel&, TChartSeries&, int)> OnClickSeries;
    std::function<void(TChartModel&)> OnBeforeDrawAxes;
    std::function<void(TChartModel&, int x, int y)> OnChartMouseMove;
    std::function<void(TChartModel&)> OnAfterDraw;
    // When set it decides the range of every visible axis of the group's charts.
    std::function<void(const TChartModel&, const TChartAxis&, double& maximum, double& minimum)> OnGetAxisRange;
    std::function<void(const TChartModel&, const TChartAxis&, QString& title)> OnGetAxisTitle;
    std::function<void(const TChartModel&, QString& title)> OnGetChartTitle;
    std::function<void(TChartModel&)> OnBeforeDrawSeries;
    std::function<TColor(const TChartModel&, const TChartAxis&)> OnGetAxisColor;

    double XMaximum = 0, YMaximum = 0, XMinimum = 0, YMinimum = 0;
    bool AutoYMaximum = true, AutoYMinimum = true, AutoXMaximum = true, AutoXMinimum = true;
    QString Title;
    int GroupIndex = 0;
    bool LogarithmicY = false, LogarithmicX = false;

private:
    std::vector<TChartSeries*> m_series;
    std::vector<TChartModel*> m_charts;
};

} // namespace qy
