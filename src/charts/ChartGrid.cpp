/*
 * Builds a grid of headless charts from groups of series and keeps it laid out. Rebuild lets a
 * handler fill the groups, works out rows and columns, then LayOutCharts runs its steps in order:
 * cells, axes, series, ranges, positions, colours, titles and hooks. CellIndex and GetChartAxis
 * tell those steps which cell and axis a series belongs to, so view type and linking must not
 * change during a rebuild. EnlargeChart sends a single cell through the same layout, with m_zoomed
 * protecting that cell and its tag.
 */
#include "ChartGrid.h"

#include "core/Formats.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace qy {

// Report uses the value as an index into kStepMessages, so a step inserted here without its row
// there shifts the messages of the steps after it.
enum class TChartGrid::TStep
{
    CreateSeriesGroups,
    RowAndColumnCounts,
    SetupChartObjects,
    Reorganise,
    AddRemoveAxes,
    ConnectSeries,
    AxesMaximums,
    AxesPositions,
    AxesColors,
    ChartTitles,
    AxesTitles,
    ConnectEvents,
    UpdateOutput,
    UpdateMapOutput,
    RemoveEvents
};

namespace {

struct TStepMessage
{
    const char* first;
    const char* second;
};

// One row per step, in the order of TChartGrid::TStep.
constexpr TStepMessage kStepMessages[] = {
    {"An error occurred creating series groups.", "(TWndOutput::CreateSeriesGroups)"},
    {"An error occurred calculating row and col counts.", "(TWndOutput::GetRowAndColumnCounts)"},
    {"An error occurred setting up the chart objects.", "(TWndOutput::SetupChartObjects)"},
    {"An error has occurred while reorganising the chart objects.", "(TWndOutput::ReorganiseChartObjects)"},
    {"An error has occurred while adding/removing chart axes.", "(TWndOutput::AddRemoveChartAxes)"},
    {"An error has occurred while connecting the series to the charts.", "(TWndOutput::ConnectSeries)"},
    {"An error has occurred while setting chart axes maximums.", "(TWndOutput::SetAxesMaximums)"},
    {"An error has occurred while setting axes positions", "(TWndOutput::SetAxesPositions)"},
    {"An error has occurred while setting axes colours.", "( TWndOutput::SetAxesColors)"},
    {"An error has occurred while adding titles to the charts.", "(TWndOutput::AddChartTitles)"},
    {"An error has occurred while adding titles to the chart axes.", "(TWndOutput::AddChartAxesTitles)"},
    {"An error has occurred while connecting chartobjects' events.", "(TWndOutput::ConnectChartObjectEvents()"},
    {"Something went wrong while initialising ", "the chart window settings."},
    {"Something went wrong while updating the map output.", nullptr},
    {"An error has occurred while clearing chartobjects' events.", "(TWndOutput::ConnectChartObjectEvents()"},
};

// Font sizes by number of cells: title, bottom labels, left labels, axis titles.
struct TFontRow
{
    int minCells;
    int title, bottomLabels, leftLabels, axisTitles;
};
// Rows go from many cells to few, since SetChartFontSizes takes the first whose minimum is
// reached; the 0 row catches small grids. Six cells take the row of 5, with title size 10.
constexpr TFontRow kFontRows[] = {{10, 8, 6, 7, 6}, {5, 10, 6, 7, 6}, {3, 12, 7, 9, 7}, {0, 13, 9, 10, 9}};

const QString kMixedDataTypes = QStringLiteral("Mixed Data-types");

} // namespace

TChartGrid::TChartGrid() = default;

// Runs one stage and turns an exception into a report, so the stages after it still run unless the
// caller tests the result. What the stage changed before it threw stays changed.
template <class F> bool TChartGrid::RunStep(TStep step, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception&) {
        Report(step);
    } catch (...) {
        Report(step);
    }
    return false;
}

void TChartGrid::Report(TStep step)
{
    const TStepMessage& m = kStepMessages[static_cast<int>(step)];
    if (onError)
        onError(m.second ? QString::fromUtf8(m.first) + QLatin1Char('\n') + QString::fromUtf8(m.second)
                         : QString::fromUtf8(m.first));
}

// True freezes and false releases; a method that freezes has to release on each way out, early
// returns included.
void TChartGrid::SetRedraw(bool frozen)
{
    if (onSetRedraw)
        onSetRedraw(frozen);
}

// ---- Content -------------------------------------------------------------

int TChartGrid::AddSeriesGroup(std::unique_ptr<TWndOutputSeriesGroup> group)
{
    m_groups.push_back(std::move(group));
    return static_cast<int>(m_groups.size()) - 1;
}

void TChartGrid::ClearSeriesGroups()
{
    while (!m_groups.empty())
        m_groups.pop_back();
}

TWndOutputSeriesGroup* TChartGrid::GetSeriesGroup(int index) const
{
    return index < 0 || index >= GetSeriesGroupCount() ? nullptr : m_groups[static_cast<size_t>(index)].get();
}

int TChartGrid::TotalSeries() const
{
    int n = 0;
    for (const auto& g : m_groups)
        n += g->GetSeriesCount();
    return n;
}

void TChartGrid::SetViewType(int type)
{
    if (m_viewSettings)
        m_viewSettings->SetViewType(type);
}

// Without view settings the grid counts as tiled, unlinked and without a common axis, and the
// setters for these do nothing.
int TChartGrid::GetViewType() const
{
    return m_viewSettings ? m_viewSettings->GetViewType() : vtTiled;
}

void TChartGrid::SetLinkGroups(bool flag)
{
    if (m_viewSettings)
        m_viewSettings->SetLinkGroups(flag);
}

bool TChartGrid::GetLinkGroups() const
{
    return m_viewSettings && m_viewSettings->GetLinkGroups();
}

void TChartGrid::SetUseCommonYAxis(bool flag)
{
    if (m_viewSettings)
        m_viewSettings->SetUseCommonYAxis(flag);
}

bool TChartGrid::GetUseCommonYAxis() const
{
    return m_viewSettings && m_viewSettings->GetUseCommonYAxis();
}

void TChartGrid::SetMonitorPoints(bool flag)
{
    m_monitorPoints = flag;
    for (auto& c : m_cells)
        c->chart.showPointValues = flag;
}

// ---- Layout rules --------------------------------------------------------

int TChartGrid::CellIndex(int g, int s) const
{
    // Tiled, each series has its own cell, or each group when linked. In the other views each
    // group has one cell, or all share cell 0 when linked. GetRowAndColumnCounts counts by the
    // same rules, so the two must change together.
    const bool linked = GetLinkGroups();
    if (GetViewType() == vtTiled) {
        if (linked)
            return g;
        // With groups of 2 and 3 series, series 1 of the second group lands in cell 2 + 1 = 3.
        int before = 0;
        for (int i = 0; i < g && i < GetSeriesGroupCount(); ++i)
            before += m_groups[static_cast<size_t>(i)]->GetSeriesCount();
        return before + s;
    }
    return linked ? 0 : g;
}

// The checked access throws when there are too few cells; inside a layout step RunStep catches and
// reports that.
TChartModel* TChartGrid::GetChart(int g, int s) const
{
    return &m_cells.at(static_cast<size_t>(CellIndex(g, s)))->chart;
}

// Gives each series of a group its axis slot, counted from 0. Only the overlaid view shares slots,
// between series whose units are equal and not empty: units m, mm, m give 0, 1, 0.
std::vector<int> TChartGrid::AxisSlots(const TWndOutputSeriesGroup& group) const
{
    const int n = group.GetSeriesCount();
    std::vector<int> axisOf(static_cast<size_t>(n));
    const bool share = GetViewType() == vtOverlaid;
    int next = 0;
    for (int s = 0; s < n; ++s) {
        const QString& units = group.GetSeries(s)->units;
        int slot = -1;
        if (share && !units.isEmpty())
            for (int t = 0; t < s && slot < 0; ++t)
                if (group.GetSeries(t)->units == units)
                    slot = axisOf[static_cast<size_t>(t)];
        axisOf[static_cast<size_t>(s)] = slot >= 0 ? slot : next++;
    }
    return axisOf;
}

// Counts the custom axes a group's chart needs. Zero means its series are drawn against the left
// axis, as in the tiled view or when overlaid with a common axis.
int TChartGrid::GetRequiredNumberOfAxes(const TWndOutputSeriesGroup& group) const
{
    const int vt = GetViewType();
    if (vt == vtStacked)
        return group.GetSeriesCount();
    if (vt == vtOverlaid && !GetUseCommonYAxis()) {
        const std::vector<int> axisOf = AxisSlots(group);
        return axisOf.empty() ? 0 : *std::max_element(axisOf.begin(), axisOf.end()) + 1;
    }
    return 0;
}

// Custom axes follow the standard ones, so slot 1 is axis kStandardAxisCount + 1. A group of one
// series stays on the left axis in each view.
int TChartGrid::GetChartAxis(int g, int s) const
{
    const TWndOutputSeriesGroup* group = GetSeriesGroup(g);
    if (group && group->GetSeriesCount() > 1 && GetRequiredNumberOfAxes(*group) > 0)
        return kStandardAxisCount + AxisSlots(*group).at(static_cast<size_t>(s));
    return axLeft;
}

int TChartGrid::AxisSharers(const TWndOutputSeriesGroup& group, int s) const
{
    const std::vector<int> axisOf = AxisSlots(group);
    return static_cast<int>(std::count(axisOf.begin(), axisOf.end(), axisOf.at(static_cast<size_t>(s))));
}

// ---- Lifecycle -------------------------------------------------------------

void TChartGrid::LockAndReset()
{
    // UpdateOutput returns at once while this is set; UpdateMapOutput does not look at it.
    m_locked = true;
    Reset();
}

void TChartGrid::ResetEventHandlers()
{
    OnOutputUpdated = nullptr;
    OnZoomChartObject = nullptr;
}

void TChartGrid::Reset()
{
    SetRedraw(true);
    for (auto& c : m_cells)
        c->chart.RemoveAllSeries();
    ResetEventHandlers();
    // The charts let go of their series first, so none is left pointing at a series that went with
    // its group.
    ClearSeriesGroups();
    // These go to 0 before SetupChartObjects, which takes the number of cells wanted from them.
    RowCount = ColumnCount = ChartCount = 0;
    RunStep(TStep::SetupChartObjects, [&] { SetupChartObjects(); });
    SetRedraw(false);
}

void TChartGrid::SetPanelSize(int width, int height)
{
    m_panelWidth = width;
    m_panelHeight = height;
    RunStep(TStep::Reorganise, [&] { ResizeCharts(); });
}

void TChartGrid::ResizeCharts()
{
    size_t i = 0;
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColumnCount && i < m_cells.size(); ++c)
            SetChartObjectCoordinates(*m_cells[i++], c, r);
}

// ---- The rebuild ---------------------------------------------------------

void TChartGrid::UpdateOutput()
{
    if (m_locked)
        return;
    Rebuild(false);
}

void TChartGrid::UpdateMapOutput()
{
    Rebuild(true);
}

// A failure while creating groups ends the rebuild, with a second report for the rebuild as a
// whole; a failure in a later layout step is reported and the next step still runs. A map rebuild
// skips the steps that set cell rectangles, backgrounds and font sizes.
void TChartGrid::Rebuild(bool map)
{
    if (!m_viewSettings && !OnCreateSeriesGroups)
        return;
    SetRedraw(true);
    for (auto& c : m_cells)
        c->chart.RemoveAllSeries();
    if (!RunStep(TStep::CreateSeriesGroups, [&] { CreateSeriesGroups(); })) {
        SetRedraw(false);
        Report(map ? TStep::UpdateMapOutput : TStep::UpdateOutput);
        return;
    }
    RunStep(TStep::RowAndColumnCounts, [&] { GetRowAndColumnCounts(); });
    LayOutCharts(!map);
    if (!map)
        SetChartFontSizes();
    UpdateChartProperties();
    // Called with the hooks connected and drawing still frozen, so what a handler changes on the
    // charts shows together with the rest.
    if (OnOutputUpdated)
        OnOutputUpdated(*this);
    SetRedraw(false);
}

// Reaches the charts through the groups, so it has to run while the groups still exist; a chart no
// group lists is left alone.
void TChartGrid::RemoveChartEvents()
{
    RunStep(TStep::RemoveEvents, [&] {
        for (const auto& group : m_groups)
            for (int c = 0; c < group->GetChartCount(); ++c)
                ClearChartEvents(*group->GetChart(c));
    });
}

void TChartGrid::ClearChartEvents(TChartModel& chart)
{
    chart.onGetAxisLabel = nullptr;
    chart.onZoom = chart.onUndoZoom = chart.onScroll = nullptr;
    chart.onBeforeDrawSeries = chart.onBeforeDrawAxes = nullptr;
    chart.onDoubleClick = nullptr;
    chart.onClickSeries = nullptr;
    chart.onChartMouseMove = nullptr;
    chart.onAfterDraw = nullptr;
    chart.onGetAxisRange = nullptr;
    chart.onAxesChanged = nullptr;
    chart.onPreDrawAxes = nullptr;
}

// The order matters. Axes must exist before ConnectSeries gives series their axis numbers, and
// ConnectSeries records in each group the charts that the range, colour and title hooks walk. Only
// then can ranges be set and labels measured.
void TChartGrid::LayOutCharts(bool reorganise)
{
    RunStep(TStep::SetupChartObjects, [&] { SetupChartObjects(); });
    if (reorganise)
        RunStep(TStep::Reorganise, [&] { ReorganiseChartObjects(); });
    RunStep(TStep::AddRemoveAxes, [&] { AddRemoveChartAxes(); });
    RunStep(TStep::ConnectSeries, [&] { ConnectSeries(); });
    RunStep(TStep::AxesMaximums, [&] { SetAxesMaximums(); });
    RunStep(TStep::AxesPositions, [&] { SetAxesPositions(); });
    RunStep(TStep::AxesColors, [&] { SetAxesColors(); });
    RunStep(TStep::ChartTitles, [&] { AddChartTitles(); });
    RunStep(TStep::AxesTitles, [&] { AddChartAxesTitles(); });
    RunStep(TStep::ConnectEvents, [&] { ConnectChartObjectEvents(); });
}

void TChartGrid::CreateSeriesGroups()
{
    ClearSeriesGroups();
    if (m_viewSettings && m_viewSettings->OnCreateSeriesGroups)
        m_viewSettings->OnCreateSeriesGroups(*this);
    else if (OnCreateSeriesGroups)
        OnCreateSeriesGroups(*this);
    // New groups mean the full grid, so an enlargement ends here.
    m_zoomed = false;
}

void TChartGrid::GetRowAndColumnCounts()
{
    if (OnGetRowAndColumnCounts) {
        int rows = RowCount, columns = ColumnCount;
        OnGetRowAndColumnCounts(rows, columns);
        RowCount = rows;
        ColumnCount = columns;
        ChartCount = rows * columns;
        return;
    }
    const bool linked = GetLinkGroups();
    int n = GetViewType() == vtTiled ? (linked ? GetSeriesGroupCount() : TotalSeries())
                                     : (linked ? 1 : GetSeriesGroupCount());
    // An empty grid still gets one cell, which ReorganiseChartObjects then marks as not shown.
    if (n == 0)
        n = 1;
    ChartCount = n;
    if (n == 3) {
        RowCount = ColumnCount = 2;
        return;
    }
    // Looks for a near-square grid with rows ahead of columns: 2 gives 2 by 1, 5 and 6 give 3 by
    // 2, 7 gives 3 by 3, 12 gives 4 by 3.
    const int r = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(n))));
    if (static_cast<int>(std::trunc(r * r + 0.5)) == n) {
        RowCount = ColumnCount = r;
    } else if (n > (r + 1) * r) {
        RowCount = ColumnCount = r + 1;
    } else {
        RowCount = r + 1;
        ColumnCount = r;
    }
}

void TChartGrid::SetupChartObjects()
{
    const int needed = RowCount * ColumnCount;
    if (GetChartObjectCount() < needed)
        AddSomeChartObjects(needed);
    else if (GetChartObjectCount() > needed)
        DeleteSomeChartObjects(needed);
    // Cells outlive a rebuild, so an increment left on a kept chart's left axis is cleared before
    // new ranges are set.
    for (auto& c : m_cells)
        c->chart.Left().desiredIncrement = 0;
}

void TChartGrid::AddSomeChartObjects(int count)
{
    while (GetChartObjectCount() < count) {
        auto cell = std::make_unique<TChartCell>();
        cell->chart.showPointValues = m_monitorPoints;
        m_cells.push_back(std::move(cell));
        if (onCellAdded)
            onCellAdded(*m_cells.back());
    }
}

// Deletes cells from the end down to the count. While a chart is enlarged the count is not used:
// all cells but the enlarged one go, wherever it lies in the list.
void TChartGrid::DeleteSomeChartObjects(int count)
{
    if (m_zoomed) {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (it->get() == m_zoomedCell) {
                ++it;
                continue;
            }
            (*it)->chart.RemoveAllSeries();
            if (onCellDeleting)
                onCellDeleting(**it);
            it = m_cells.erase(it);
        }
        return;
    }
    while (GetChartObjectCount() > count && GetChartObjectCount() > 0) {
        m_cells.back()->chart.RemoveAllSeries();
        if (m_cells.back().get() == m_zoomedCell)
            m_zoomedCell = nullptr;
        // The handler runs before the cell is destroyed, so it can still let go of what it built
        // on it.
        if (onCellDeleting)
            onCellDeleting(*m_cells.back());
        m_cells.pop_back();
    }
}

// Moves each 8-bit channel of GradientStartColor towards 255 by the fraction, cutting off
// decimals: a channel of 155 at 0.5 becomes 155 + 50 = 205.
TColor TChartGrid::GetChartGradientColor(double fraction) const
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>((GradientStartColor >> shift) & 0xFF);
        const int v = std::min(255, c + static_cast<int>(std::trunc(fraction * (255 - c))));
        result |= static_cast<TColor>(v) << shift;
    }
    return result;
}

void TChartGrid::SetChartObjectCoordinates(TChartCell& cell, int c, int r) const
{
    if (ColumnCount <= 0 || RowCount <= 0)
        return;
    // Pixels left over by the division go one each to the first columns and rows, so the cells
    // fill the panel without gaps. A width of 100 over 3 columns gives 0 to 34, 34 to 67 and 67 to
    // 100.
    const int w = m_panelWidth / ColumnCount, wr = m_panelWidth % ColumnCount;
    const int h = m_panelHeight / RowCount, hr = m_panelHeight % RowCount;
    cell.rect.left = c * w + std::min(c, wr);
    cell.rect.right = cell.rect.left + (c < wr ? w + 1 : w);
    cell.rect.top = r * h + std::min(r, hr);
    cell.rect.bottom = cell.rect.top + (r < hr ? h + 1 : h);
    cell.chart.width = cell.rect.Width();
    cell.chart.height = cell.rect.Height();
}

// ShowEmptyCharts keeps axes and walls on an unused cell, while the shown flag still records that
// it is unused.
void TChartGrid::HideShowChartObject(TChartCell& cell, bool show)
{
    cell.shown = show;
    const bool visible = show || ShowEmptyCharts;
    cell.chart.axesVisible = visible;
    cell.chart.wallsVisible = visible;
    if (!visible)
        cell.chart.title.clear();
}

void TChartGrid::ReorganiseChartObjects()
{
    size_t i = 0;
    const bool anySeries = TotalSeries() > 0;
    for (int r = 0; r < RowCount; ++r) {
        // Each row ends in the colour the next begins with, so the background runs as one gradient
        // down the grid.
        const TColor top = GetChartGradientColor(static_cast<double>(r) / RowCount);
        const TColor bottom = GetChartGradientColor(static_cast<double>(r + 1) / RowCount);
        for (int c = 0; c < ColumnCount && i < m_cells.size(); ++c, ++i) {
            TChartCell& cell = *m_cells[i];
            cell.gradientStart = top;
            cell.gradientEnd = bottom;
            cell.chart.backgroundStart = top;
            cell.chart.backgroundEnd = bottom;
            SetChartObjectCoordinates(cell, c, r);
            const int index = static_cast<int>(i);
            // Three charts in a 2 by 2 grid leave cell 3 hidden. Cell 0 also needs a series
            // somewhere, since an empty grid can have a ChartCount of 1.
            HideShowChartObject(cell, index < ChartCount && (index > 0 || anySeries));
        }
    }
}

void TChartGrid::AddRemoveChartAxes()
{
    const int titleSize = GetViewType() == vtStacked ? 0 : 10;
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        const TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        const int k = GetRequiredNumberOfAxes(group);
        for (int s = 0; s < group.GetSeriesCount(); ++s) {
            TChartModel& chart = *GetChart(g, s);
            chart.Left().visible = true;
            // Charts are reused between rebuilds, so custom axes are added or taken off until the
            // number fits.
            while (chart.CustomAxisCount() < k)
                chart.AddCustomAxis(titleSize);
            while (chart.CustomAxisCount() > k)
                chart.RemoveLastCustomAxis();
            SetAxisLogarithmicStates(chart, group.LogarithmicX, group.LogarithmicY);
        }
    }
}

// Switches an axis to logarithmic only if its range has a positive end. A minimum at or below 0 is
// raised first, since it has no logarithm: 0 to 50 becomes 1 to 50.
void TChartGrid::SetAxisLogarithmicStates(TChartModel& chart, bool horizontal, bool vertical) const
{
    for (TChartAxis& a : chart.axes) {
        const bool wanted = a.horizontal ? horizontal : vertical;
        if (wanted && (a.minimum > 0 || a.maximum > 0)) {
            if (a.minimum <= 0)
                a.minimum = LogarithmicMinimum(a.minimum, a.maximum);
            a.logarithmic = true;
        } else {
            a.logarithmic = false;
        }
    }
}

void TChartGrid::ConnectSeries()
{
    for (auto& c : m_cells)
        c->chart.RemoveAllSeries();
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        // The group's chart list is filled anew from the cells of this layout, as old entries may
        // belong to deleted cells.
        group.ClearCharts();
        for (int s = 0; s < group.GetSeriesCount(); ++s) {
            TChartModel* chart = GetChart(g, s);
            TChartSeries* series = group.GetSeries(s);
            chart->AddSeries(series);
            series->verticalAxis = GetChartAxis(g, s);
            group.ConnectChart(chart);
        }
    }
}

// Takes each value axis's range from one of three sources: the group's range hook, the group's own
// limits (common axis or no automatic scaling), or the extent of its series. Each ends in
// SetRange, which turns automatic scaling off.
void TChartGrid::SetAxesMaximums()
{
    const bool common = GetUseCommonYAxis();
    const int vt = GetViewType();
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        if (group.OnGetAxisRange) {
            for (int c = 0; c < group.GetChartCount(); ++c) {
                TChartModel& chart = *group.GetChart(c);
                for (TChartAxis& axis : chart.axes) {
                    if (!axis.visible)
                        continue;
                    axis.automatic = false;
                    axis.desiredIncrement = 0;
                    double maximum = axis.maximum, minimum = axis.minimum;
                    group.OnGetAxisRange(chart, axis, maximum, minimum);
                    axis.SetRange(minimum, maximum);
                }
            }
            continue;
        }
        const std::vector<int> axisOf = AxisSlots(group);
        for (int s = 0; s < group.GetSeriesCount(); ++s) {
            TChartModel& chart = *GetChart(g, s);
            TChartAxis& axis = chart.Axis(GetChartAxis(g, s));
            const bool jump = common || !group.GetAutoScaleY();
            if (jump) {
                axis.automaticMaximum = axis.automaticMinimum = false;
                // The raised minimum is written back to the group before the axis takes it. A
                // minimum of 0 under a maximum of 0.5 becomes 0.05.
                if (group.LogarithmicY && group.YMinimum <= 0)
                    group.SetYMinimum(group.YMaximum > 1 ? 1.0 : LogarithmicMinimum(group.YMinimum, group.YMaximum));
                axis.SetRange(group.YMinimum, group.YMaximum);
            } else {
                const TChartSeries& series = *group.GetSeries(s);
                // True when an earlier series of the group already set this axis; the range is
                // then widened, not replaced: 0 to 5 followed by -2 to 3 gives -2 to 5.
                const bool sharedBefore = vt == vtOverlaid && !axisOf.empty() &&
                                          std::find(axisOf.begin(), axisOf.begin() + s, axisOf[static_cast<size_t>(s)]) !=
                                              axisOf.begin() + s &&
                                          GetChartAxis(g, s) != axLeft;
                axis.automatic = false;
                // An axis shared by series of one unit spans all of them.
                if (sharedBefore)
                    axis.SetRange(std::min(axis.minimum, series.MinY()), std::max(axis.maximum, series.MaxY()));
                else
                    axis.SetRange(series.MinY(), series.MaxY());
                axis.desiredIncrement = 0;
            }
            chart.Bottom().SetRange(group.XMinimum, group.XMaximum);
            // With a common axis the series of an overlaid chart all use the left axis, which now
            // has the group's limits, so the loop can end.
            if (jump && vt == vtOverlaid)
                s = group.GetSeriesCount();
        }
    }
    // The logarithmic states were judged on the ranges the axes had before
    // (none on a new chart): judged again on the ranges now set, so a
    // group's logarithmic axis is drawn so from its first drawing.
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        const TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        for (int c = 0; c < group.GetChartCount(); ++c)
            SetAxisLogarithmicStates(*group.GetChart(c), group.LogarithmicX, group.LogarithmicY);
    }
}

int TChartGrid::LabelWidth(double value, int pointSize) const
{
    return textMeasure ? textMeasure->TextWidth(FormatNumber(value, 3), pointSize) : 0;
}

// Returns a number to be measured as the series' widest label, not an axis limit: the maximum,
// rounded, and with a minus sign where negative labels need the room.
double TChartGrid::GetLongestLabel(int g, int s) const
{
    const TChartSeries& series = *m_groups.at(static_cast<size_t>(g))->GetSeries(s);
    double v = series.MaxY();
    if (v > 1) {
        v = std::trunc(v + 0.5);
    } else {
        // Rounds to the first decimal place that holds a digit: 0.034 fails 0.1, passes 0.01 with
        // the scale at 100, and becomes 3 / 100 = 0.03. A value at or below 0.00001, zero and
        // negatives included, stays as it is.
        double scale = 10;
        for (double limit : {0.1, 0.01, 0.001, 0.0001, 0.00001}) {
            if (v > limit) {
                v = std::trunc(v * scale + 0.5) / scale;
                break;
            }
            scale *= 10;
        }
    }
    // Room for a minus sign counts once the minimum lies further below zero than a tenth of the
    // rounded maximum: with 100 and -20, 10 < 20 gives -100.
    const double m = series.MinY();
    if (m < 0 && 0.1 * v < -m)
        return -v;
    return v;
}

// Places the value axes and sizes the left margin for their labels. Stacked bands divide the plot
// height, overlaid axes stand side by side left of the plot, and tiled charts, a common overlaid
// axis or a single overlaid series take a fixed margin of 3.
void TChartGrid::SetAxesPositions()
{
    const int vt = GetViewType();
    const bool common = GetUseCommonYAxis();
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        const int n = group.GetSeriesCount();
        if (vt == vtStacked) {
            if (n <= 1)
                continue;
            TChartModel& chart = *GetChart(g, 0);
            for (int s = 0; s < n; ++s) {
                TChartAxis& axis = GetChart(g, s)->Axis(GetChartAxis(g, s));
                // A twentieth of each band stays free at its top: with 4 series the first runs
                // from 1.25 to 25 percent and the second from 26.25 to 50.
                axis.startPosition = (s + 0.05) / n * 100;
                axis.endPosition = (s + 1.0) / n * 100;
                axis.position = 0;
                axis.gridVisible = true;
                axis.labelFontName = chart.Left().labelFontName;
                axis.labelFontSize = chart.Left().labelFontSize;
            }
            const int w = LabelWidth(group.YMaximum, chart.Left().labelFontSize) + 20;
            // The margin is a percentage of the panel width less the right margin: 60 pixels on a
            // panel of 800 with 10 percent at the right give 600000 / 72000, cut to 8. The test
            // keeps the divisor above 0.
            if (m_panelWidth > 0 && chart.marginRight < 100)
                chart.marginLeft = std::trunc(10000.0 * w / ((100 - chart.marginRight) * m_panelWidth));
        } else if (vt == vtOverlaid && !common) {
            TChartModel& chart = *GetChart(g, 0);
            if (n <= 1) {
                chart.marginLeft = 3;
                continue;
            }
            const int ppi = textMeasure ? textMeasure->PixelsPerInch() : 96;
            // Each axis once, in the order of its first series; an axis
            // that series of one unit share is as wide as its widest label.
            std::vector<int> axes;
            for (int s = 0; s < n; ++s) {
                const int index = GetChartAxis(g, s);
                TChartAxis& axis = chart.Axis(index);
                const int labels = LabelWidth(GetLongestLabel(g, s), chart.Left().labelFontSize) + 2;
                if (std::find(axes.begin(), axes.end(), index) != axes.end()) {
                    axis.labelsSize = std::max(axis.labelsSize, labels);
                    continue;
                }
                axes.push_back(index);
                axis.startPosition = 0;
                axis.endPosition = 100;
                axis.gridVisible = true;
                axis.labelFontName = chart.Left().labelFontName;
                axis.labelFontSize = chart.Left().labelFontSize;
                axis.labelsSize = labels;
                // Points to pixels: 8 points at 96 per inch give 10.67, cut to 10.
                axis.titleSize = static_cast<int>(std::trunc(axis.titleFontSize * ppi / 72.0));
            }
            double total = 0;
            for (int index : axes)
                total += chart.Axis(index).labelsSize + chart.Axis(index).titleSize + 16;
            // The left margin may take up to half of the chart. Beyond that, label and title sizes
            // shrink by one factor, while the 16 pixels of spacing per axis are not scaled.
            const double half = chart.width / 2.0;
            if (total > half && total > 0) {
                const double f = half / total;
                for (int index : axes) {
                    TChartAxis& axis = chart.Axis(index);
                    axis.labelsSize = static_cast<int>(std::trunc(axis.labelsSize * f));
                    axis.titleSize = static_cast<int>(std::trunc(axis.titleSize * f));
                }
                total = std::trunc(half);
            }
            chart.marginLeft = chart.width > 0 ? std::trunc(total / chart.width * 100) : 0;
            // Turns the margin from a percentage of the chart into one of the plot width, for the
            // axis offsets. Two axes of 56 pixels on a chart of 800 give a margin of 14; with 6 at
            // the right, q is 1400 / 80 = 17.5 and the second axis sits at -8.75 percent, which is
            // 56 of the 640 plot pixels.
            const double q = chart.marginLeft * 100 / (100 - chart.marginRight - chart.marginLeft);
            double before = 0;
            for (int index : axes) {
                TChartAxis& axis = chart.Axis(index);
                axis.position = total > 0 ? -(before / total) * q : 0;
                before += axis.labelsSize + axis.titleSize + 16;
            }
        } else {
            for (int s = 0; s < n; ++s)
                GetChart(g, s)->marginLeft = 3;
        }
    }
}

void TChartGrid::SetAxesColors()
{
    const int vt = GetViewType();
    const bool perSeries = (vt == vtOverlaid && !GetUseCommonYAxis()) || vt == vtStacked;
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        if (group.OnGetAxisColor) {
            for (int c = 0; c < group.GetChartCount(); ++c) {
                TChartModel& chart = *group.GetChart(c);
                for (TChartAxis& axis : chart.axes)
                    if (axis.visible)
                        axis.colour = group.OnGetAxisColor(chart, axis);
            }
            continue;
        }
        // An axis that several series share is no one series': black.
        for (int s = 0; s < group.GetSeriesCount(); ++s)
            GetChart(g, s)->Axis(GetChartAxis(g, s)).colour =
                perSeries && AxisSharers(group, s) == 1 ? group.GetSeries(s)->colour : 0;
    }
}

void TChartGrid::AddChartTitles()
{
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        if (group.OnGetChartTitle) {
            for (int c = 0; c < group.GetChartCount(); ++c) {
                TChartModel& chart = *group.GetChart(c);
                QString text;
                group.OnGetChartTitle(chart, text);
                chart.title = QStringList{text};
            }
        } else if (GetViewType() == vtTiled) {
            for (int s = 0; s < group.GetSeriesCount(); ++s)
                GetChart(g, s)->title = QStringList{group.Title};
        } else if (group.GetSeriesCount() > 0 || group.GetChartCount() > 0) {
            // Outside the tiled view the series of a group share one chart, so the title is set
            // once.
            GetChart(g, 0)->title = QStringList{group.Title};
        }
    }
}

void TChartGrid::AddChartAxesTitles()
{
    const int vt = GetViewType();
    const bool common = GetUseCommonYAxis();
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        if (group.OnGetAxisTitle) {
            for (int c = 0; c < group.GetChartCount(); ++c) {
                TChartModel& chart = *group.GetChart(c);
                for (TChartAxis& axis : chart.axes)
                    if (axis.visible)
                        group.OnGetAxisTitle(chart, axis, axis.title);
            }
        } else if ((vt == vtOverlaid && !common) || vt == vtStacked) {
            // An axis that series of one unit share is titled with the unit.
            for (int s = 0; s < group.GetSeriesCount(); ++s)
                GetChart(g, s)->Axis(GetChartAxis(g, s)).title =
                    AxisSharers(group, s) > 1 ? group.GetSeries(s)->units : group.GetSeries(s)->title;
        } else if (vt == vtOverlaid) {
            if (group.GetSeriesCount() > 0)
                GetChart(g, 0)->Left().title = kMixedDataTypes;
        } else {
            for (int s = 0; s < group.GetSeriesCount(); ++s)
                GetChart(g, s)->Left().title = group.GetSeries(s)->title;
        }
    }
}

void TChartGrid::ConnectChartObjectEvents()
{
    // A chart no series is placed on any more keeps no hook of the groups
    // that drew on it before: an old view's year bands would stay behind
    // the empty chart's own help.
    for (auto& c : m_cells)
        if (c->chart.series.empty())
            ClearChartEvents(c->chart);
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        for (int s = 0; s < group.GetSeriesCount(); ++s) {
            TChartModel& chart = *GetChart(g, s);
            // Each assignment replaces what the chart had, null included, so no hook survives from
            // an earlier group. Where linked groups share a chart, the last group's hooks remain.
            chart.onGetAxisLabel = group.OnGetAxisLabel;
            chart.onZoom = group.OnZoom;
            chart.onBeforeDrawSeries = group.OnBeforeDrawSeries;
            chart.onUndoZoom = group.OnUndoZoom;
            chart.onScroll = group.OnScroll;
            chart.onBeforeDrawAxes = group.OnBeforeDrawAxes;
            // Double-click belongs to the grid, not to the group: it calls back here to enlarge or
            // restore, so the grid must outlive the chart.
            chart.onDoubleClick = [this](TChartModel& c) { EnlargeChart(c); };
            chart.onClickSeries = group.OnClickSeries;
            chart.onChartMouseMove = group.OnChartMouseMove;
            chart.onAfterDraw = group.OnAfterDraw;
            chart.onGetAxisRange = group.OnGetAxisRange;
            chart.onAxesChanged = group.OnAxesChanged;
            // No group supplies this one; a hook set from OnOutputUpdated comes later in a rebuild
            // and so is not wiped here.
            chart.onPreDrawAxes = nullptr;
        }
    }
}

void TChartGrid::SetChartFontSizes()
{
    const int n = GetChartObjectCount();
    const TFontRow* row = &kFontRows[3];
    for (const TFontRow& r : kFontRows)
        if (n >= r.minCells) {
            row = &r;
            break;
        }
    // Added to each size of the row: six cells and a value of 2 give a title size of 12.
    const int m = DisplayMagnificationValue;
    for (auto& c : m_cells) {
        TChartModel& chart = c->chart;
        chart.titleFontSize = row->title + m;
        chart.bottomLabelFontSize = row->bottomLabels + m;
        chart.leftLabelFontSize = row->leftLabels + m;
        chart.axisTitleFontSize = row->axisTitles + m;
        chart.Left().labelFontSize = chart.leftLabelFontSize;
        chart.Bottom().labelFontSize = chart.bottomLabelFontSize;
    }
}

void TChartGrid::UpdateChartProperties()
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        TChartModel& chart = m_cells[i]->chart;
        // While a chart is enlarged its tag keeps its place in the full grid, as its index is now
        // 0.
        if (!m_zoomed)
            chart.tag = static_cast<int>(i);
        if (OnUpdateChartProperties)
            OnUpdateChartProperties(*this, chart);
    }
}

// ---- Enlarging -------------------------------------------------------------

TChartCell* TChartGrid::CellOf(const TChartModel& chart) const
{
    for (const auto& c : m_cells)
        if (&c->chart == &chart)
            return c.get();
    return nullptr;
}

// Reaches one pixel beyond the cell on each side; a chart that belongs to no cell gives an empty
// rectangle.
TPixelRect TChartGrid::CalculateChartRect(const TChartModel& chart) const
{
    const TChartCell* cell = CellOf(chart);
    if (!cell)
        return {};
    return {cell->rect.left - 1, cell->rect.top - 1, cell->rect.right + 1, cell->rect.bottom + 1};
}

// Gives the two hints for an enlarged chart: near the chart's top corners when it has a title,
// otherwise inside the top of the plot. The right-hand hint is placed by its start, so it needs
// the text width from the caller's measure.
std::vector<TChartGrid::TZoomMarking> TChartGrid::ZoomMarkings(const TChartModel& chart, const ITextMeasure& measure)
{
    constexpr int kFontSize = 10;
    const QString zoomed = QStringLiteral("chart is zoooomed!");
    const QString reduce = QStringLiteral("double-click to reduce");
    // Placed by the longer text, as the hint has always been.
    const int width = measure.TextWidth(QStringLiteral("double-click to restore"), kFontSize);
    if (!chart.title.isEmpty())
        return {{zoomed, 0x00FFFF, 10, 6}, {reduce, 0x00FFFF, chart.width - 10 - width, 6}};
    const TPixelRect& p = chart.plot;
    return {{zoomed, 0x0000FF, p.left + 3, p.top + 3}, {reduce, 0x0000FF, p.right - 3 - width, p.top + 3}};
}

// Swaps the groups for those of the enlarged chart, or for the full set on null. By default one
// new group, made from the chart's owner, holds only that chart's series; a handler in
// OnZoomChartObject replaces this path and must leave the groups ready for layout.
void TChartGrid::SetZoomedChartObject(TChartCell* cell)
{
    m_zoomedCell = cell;
    if (!cell) {
        RunStep(TStep::CreateSeriesGroups, [&] { CreateSeriesGroups(); });
        return;
    }
    if (OnZoomChartObject) {
        OnZoomChartObject(*this, *cell);
        return;
    }
    const TWndOutputSeriesGroup* owner = nullptr;
    for (int g = 0; g < GetSeriesGroupCount(); ++g) {
        const TWndOutputSeriesGroup& group = *m_groups[static_cast<size_t>(g)];
        // The cell index is tested first because GetChart throws beyond the cells, and no RunStep
        // surrounds this search.
        for (int s = 0; s < group.GetSeriesCount(); ++s)
            if (CellIndex(g, s) < GetChartObjectCount() && GetChart(g, s) == &cell->chart)
                owner = &group;
    }
    if (!owner) {
        // Reset here as well, so the zoom ends even if creating the groups fails; EnlargeChart
        // reads the flag afterwards.
        m_zoomed = false;
        m_zoomedCell = nullptr;
        RunStep(TStep::CreateSeriesGroups, [&] { CreateSeriesGroups(); });
        return;
    }
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    // Has to come before the clear, which destroys the owner. The series pointers in the chart's
    // list are still used after the clear, so they must outlive the old group.
    group->TakeOverFrom(*owner);
    ClearSeriesGroups();
    TWndOutputSeriesGroup* added = group.get();
    added->SetGroupIndex(AddSeriesGroup(std::move(group)));
    for (TChartSeries* s : cell->chart.series)
        added->AddSeries(s);
}

// Toggles one chart between its cell and the whole panel. Charts without points or busy ones are
// ignored, as is a lone chart that is not an enlarged one.
void TChartGrid::EnlargeChart(TChartModel& chart)
{
    if (!chart.HasPoints())
        return;
    if (OnIsBusy && OnIsBusy())
        return;
    if (!m_zoomed && GetChartObjectCount() < 2)
        return;
    if (chart.GetBusy())
        return;
    TChartCell* cell = CellOf(chart);
    if (!cell)
        return;
    // Flipped before the work, because the cell and tag code below acts on the new state.
    m_zoomed = !m_zoomed;
    if (!m_zoomed) {
        SetZoomedChartObject(nullptr);
        UpdateOutput();
        return;
    }
    SetRedraw(true);
    SetZoomedChartObject(cell);
    chart.ClearZoomState();
    if (!m_zoomed) {
        // No group owns the chart: give up the zoom and show the whole grid.
        SetRedraw(false);
        UpdateOutput();
        return;
    }
    const int tag = chart.tag;
    // With one cell wanted, SetupChartObjects deletes the others and keeps the enlarged one, so
    // the chart reference stays valid.
    RowCount = ColumnCount = 1;
    LayOutCharts();
    chart.tag = tag;
    UpdateChartProperties();
    if (OnOutputUpdated)
        OnOutputUpdated(*this);
    SetRedraw(false);
}

} // namespace qy
