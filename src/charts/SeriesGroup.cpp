/*
 * Keeps the list of views with its current one, and works out the axis limits that the series of a
 * group share. Add, SetCurrent and Clear move the current pointer, which points into the list's
 * own items or is null. A group collects its series first; CalculateAxisLimits then reads them, so
 * it has to run again after series or their values change.
 */
#include "SeriesGroup.h"

#include <algorithm>

namespace qy {

TViewSettings* TViewSettingsList::Add(const QString& name, int viewType, bool useCommonYAxis, bool linkGroups,
                                      TCreateSeriesGroups callback)
{
    // Views are held by pointer, so those handed out earlier stay valid when the vector grows;
    // Clear ends their life.
    m_items.push_back(std::make_unique<TViewSettings>(name, viewType, useCommonYAxis, linkGroups, std::move(callback)));
    Current = m_items.back().get();
    return Current;
}

TViewSettings* TViewSettingsList::GetItem(int index) const
{
    return index < 0 || index >= Count() ? nullptr : m_items[static_cast<size_t>(index)].get();
}

void TViewSettingsList::SetCurrent(int index)
{
    // Only the upper side falls back to the first view; a negative index goes through GetItem,
    // which returns null.
    Current = index >= Count() ? GetItem(0) : GetItem(index);
}

int TViewSettingsList::GetCurrentIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == Current)
            return i;
    return 0;
}

void TWndOutputSeriesGroup::CalculateAxisLimits()
{
    constexpr double kSentinel = 999999999.0;
    double maxY = -kSentinel, minY = kSentinel, maxX = -kSentinel, minX = kSentinel;
    // A series that reports nothing found is passed over and cannot pull a limit towards a
    // placeholder value.
    for (const TChartSeries* s : m_series) {
        bool found = false;
        double v = s->MaxY(&found);
        if (AutoYMaximum && found && v > maxY)
            maxY = v;
        v = s->MinY(&found);
        if (AutoYMinimum && found && v < minY)
            minY = v;
        v = s->MaxX(&found);
        if (AutoXMaximum && found && v > maxX)
            maxX = v;
        v = s->MinX(&found);
        if (AutoXMinimum && found && v < minX)
            minX = v;
    }
    // Limits set by hand have their flag off and keep their value here.
    if (AutoYMaximum)
        YMaximum = maxY;
    if (AutoYMinimum)
        YMinimum = minY;
    if (AutoXMaximum)
        XMaximum = maxX;
    if (AutoXMinimum)
        XMinimum = minX;
}

void TWndOutputSeriesGroup::ConnectChart(TChartModel* chart)
{
    if (!chart || std::find(m_charts.begin(), m_charts.end(), chart) != m_charts.end())
        return;
    m_charts.push_back(chart);
    // The tag is copied at this moment, so the group index must be set before charts are
    // connected.
    chart->tag = GroupIndex;
}

void TWndOutputSeriesGroup::TakeOverFrom(const TWndOutputSeriesGroup& o)
{
    OnGetAxisLabel = o.OnGetAxisLabel;
    OnZoom = o.OnZoom;
    OnUndoZoom = o.OnUndoZoom;
    OnScroll = o.OnScroll;
    OnAxesChanged = o.OnAxesChanged;
    OnClickSeries = o.OnClickSeries;
    OnBeforeDrawAxes = o.OnBeforeDrawAxes;
    OnChartMouseMove = o.OnChartMouseMove;
    OnAfterDraw = o.OnAfterDraw;
    OnGetAxisRange = o.OnGetAxisRange;
    OnBeforeDrawSeries = o.OnBeforeDrawSeries;
    // Limits are copied as plain fields, since the setters would switch the automatic flags off.
    XMaximum = o.XMaximum;
    YMaximum = o.YMaximum;
    XMinimum = o.XMinimum;
    YMinimum = o.YMinimum;
    AutoYMaximum = o.AutoYMaximum;
    AutoYMinimum = o.AutoYMinimum;
    AutoXMaximum = o.AutoXMaximum;
    AutoXMinimum = o.AutoXMinimum;
}

} // namespace qy
