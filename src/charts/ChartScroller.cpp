/*
 * Keeps the bars, the value axis and the state of a drag, and turns pointer pixels into changes of
 * bar positions. SetPlot supplies the rectangle that the conversions between pixels and values
 * rely on. A move without a drag picks the bar and the handle, a press records where that bar
 * stood, and later moves place it relative to that record until the release. Changes are announced
 * through the optional callbacks.
 */
#include "ChartScroller.h"

#include "TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {
constexpr int kHandlePixels = 4;
}

// Works from the stored centre, which SetStart and SetEnd do not touch, so ends set through those
// are replaced.
void TGanttBar::SetMargin(double margin)
{
    m_margin = margin;
    m_start = m_centre - margin;
    m_end = m_centre + margin;
}

void TGanttBar::SetCentre(double centre)
{
    m_centre = centre;
    m_start = centre - m_margin;
    m_end = centre + m_margin;
}

int TChartScrollerModel::AddBar(const QString& label, TColor colour)
{
    TGanttBar bar;
    bar.label = label;
    bar.colour = colour;
    m_bars.push_back(bar);
    Repaint();
    return BarCount() - 1;
}

void TChartScrollerModel::Repaint()
{
    if (onRepaint)
        onRepaint();
}

void TChartScrollerModel::SetPeriodStartIndex(int i, double x)
{
    TGanttBar& b = m_bars.at(static_cast<size_t>(i));
    // The other end is pushed along first, so the start never passes it: a bar from 2 to 5 given
    // start 7 becomes 7 to 7.
    if (x >= b.End())
        b.SetEnd(x);
    b.SetStart(x);
    Repaint();
}

void TChartScrollerModel::SetPeriodEndIndex(int i, double x)
{
    TGanttBar& b = m_bars.at(static_cast<size_t>(i));
    if (x <= b.Start())
        b.SetStart(x);
    b.SetEnd(x);
    Repaint();
}

void TChartScrollerModel::SetGanttValue(int i, double x)
{
    if (x < m_axisMin || x > m_axisMax)
        return;
    m_bars.at(static_cast<size_t>(i)).SetCentre(x);
    Repaint();
}

void TChartScrollerModel::SetGanttMargin(int i, double x)
{
    m_bars.at(static_cast<size_t>(i)).SetMargin(x);
    Repaint();
}

void TChartScrollerModel::SetViewStartIndex(double x)
{
    m_viewStart = x;
    // Keeps the axis from turning upside down until the end is set as well. On an axis from 0 to
    // 10, a start of 12 gives 12 to 13, and a later end of 20 gives 12 to 20.
    if (x > m_axisMax)
        m_axisMax = x + 1;
    m_axisMin = x;
    Repaint();
}

void TChartScrollerModel::SetViewEndIndex(double x)
{
    m_viewEnd = x;
    if (x < m_axisMin)
        m_axisMin = x - 1;
    m_axisMax = x;
    Repaint();
}

bool TChartScrollerModel::MoveGantEnds(double endDelta, double startDelta)
{
    if (m_hovered < 0 || m_hovered >= BarCount())
        return false;
    const double margin = Bar(m_hovered).Margin();
    // Both ends are counted from the press, not from the last move, so repeated calls during a
    // drag do not add up.
    const double s = m_pressStart + startDelta, e = m_pressEnd + endDelta;
    // With a view from 0 to 10 and a margin of 0.5, a start of -0.5 is accepted and -1 is refused.
    if (s < m_viewStart - margin || e > m_viewEnd + margin)
        return false;
    SetPeriodStartIndex(m_hovered, s);
    // Set last, so the end wins when they cross: a bar pressed at 2 to 5 whose start is dragged to
    // 6 becomes 5 to 5.
    SetPeriodEndIndex(m_hovered, e);
    return true;
}

void TChartScrollerModel::SetPlot(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

double TChartScrollerModel::ValueAt(int x) const
{
    // A double, so the division below keeps its fraction. With a plot from 0 to 200 and an axis
    // from 0 to 10, pixel 50 is 2.5.
    const double span = m_right - m_left;
    return span == 0 ? m_axisMin : m_axisMin + (x - m_left) / span * (m_axisMax - m_axisMin);
}

double TChartScrollerModel::PixelOf(double value) const
{
    const double span = m_axisMax - m_axisMin;
    return span == 0 ? m_left : m_left + (value - m_axisMin) / span * (m_right - m_left);
}

double TChartScrollerModel::RowPixel(int i) const
{
    // The rows run from -0.5 at the top to -count - 0.5 at the bottom; bar i
    // sits on row -(i + 1).
    const double rows = std::max(1, BarCount());
    return m_top + (i + 0.5) / rows * (m_bottom - m_top);
}

int TChartScrollerModel::BarHeight() const
{
    if (m_bars.empty())
        return 0;
    // Half of a row less one pixel, but at least 1: four bars in 100 pixels give 11.5, cut to 11.
    return std::max(1, static_cast<int>(std::trunc((m_bottom - m_top) / (2.0 * BarCount()) - 1)));
}

int TChartScrollerModel::BarAt(int x, int y) const
{
    const double half = BarHeight() / 2.0;
    for (int i = 0; i < BarCount(); ++i) {
        const double row = RowPixel(i);
        if (y < row - half || y > row + half)
            continue;
        if (x >= PixelOf(Bar(i).Start()) && x <= PixelOf(Bar(i).End()))
            return i;
    }
    return -1;
}

void TChartScrollerModel::MouseMove(int x, int y)
{
    bool changed = false;
    if (m_dragging && m_hovered >= 0) {
        // Rounds to whole steps, halves upward: 2.5 becomes 3 and -2.5 becomes -2.
        const double delta = std::floor(ValueAt(x) - m_pressValue + 0.5);
        const bool start = m_handle == THandle::Start || m_handle == THandle::Whole;
        const bool end = m_handle == THandle::End || m_handle == THandle::Whole;
        changed = MoveGantEnds(end ? delta : 0, start ? delta : 0);
        // Called even when the move was refused. The start comes first here, while MoveGantEnds
        // takes the end first.
        if (OnBarDragging)
            OnBarDragging(start ? static_cast<int>(delta) : 0, end ? static_cast<int>(delta) : 0);
    } else {
        const int i = BarAt(x, y);
        if (i != m_hovered) {
            m_hovered = i;
            Repaint();
        }
        m_handle = THandle::None;
        if (m_hovered >= 0) {
            const TGanttBar& b = Bar(m_hovered);
            // The start is tested before the end, so it wins on a bar so narrow that both are
            // within reach. An end lying outside the view is not offered, and the grip then counts
            // as the whole bar.
            if (EndsDraggable && std::abs(x - PixelOf(b.Start())) < kHandlePixels && b.Start() >= m_viewStart)
                m_handle = THandle::Start;
            else if (EndsDraggable && std::abs(x - PixelOf(b.End())) < kHandlePixels && b.End() <= m_viewEnd)
                m_handle = THandle::End;
            else
                m_handle = THandle::Whole;
        }
    }
    if (changed && OnBarsChanged)
        OnBarsChanged();
    // Runs on every move, with -1 when no bar is under the pointer.
    if (OnBarHover)
        OnBarHover(m_hovered);
    if (changed) {
        if (OnBarMoved)
            OnBarMoved(m_hovered);
        Repaint();
    }
}

void TChartScrollerModel::MouseDown(bool rightButton, int x, int)
{
    if (rightButton)
        return;
    // Relies on the bar and handle found by the last MouseMove; the pressed position only sets the
    // value that the drag is measured from.
    m_dragging = m_hovered >= 0;
    if (!m_dragging)
        return;
    m_pressValue = ValueAt(x);
    m_pressStart = Bar(m_hovered).Start();
    m_pressEnd = Bar(m_hovered).End();
    Repaint();
    if (OnBarPressed)
        OnBarPressed(m_hovered);
}

void TChartScrollerModel::MouseUp()
{
    m_dragging = false;
}

void TChartScrollerModel::Wheel(int delta)
{
    if (m_bars.empty())
        return;
    TGanttBar& b = m_bars.front();
    // Counts from the actual start instead of the stored centre, which may lag behind after a
    // drag.
    b.SetCentre(b.Start() + b.Margin() + (delta < 0 ? 1 : -1));
    Repaint();
    if (OnBarMoved)
        OnBarMoved(0);
}

void TChartScrollerModel::BackgroundClick(int x, int y)
{
    if (m_bars.empty())
        return;
    // Row values run -1, -2, ... downward; the bar index is the row's.
    const int index = static_cast<int>(std::floor((y - m_top) / static_cast<double>(m_bottom - m_top) * BarCount()));
    const int value = static_cast<int>(std::trunc(ValueAt(x) + 0.5));
    if (index < 0 || index >= BarCount() || value < m_viewStart || value >= m_viewEnd)
        return;
    m_bars[static_cast<size_t>(index)].SetCentre(value);
    if (OnBarsChanged)
        OnBarsChanged();
    if (OnBarMoved)
        OnBarMoved(index);
    Repaint();
}

int TChartScrollerModel::GetBoxNameFontSize(const ITextMeasure& measure) const
{
    int smallest = 9999;
    const int plotWidth = m_right - m_left;
    for (const TGanttBar& b : m_bars) {
        int size = 12;
        const int width = measure.TextWidth(b.label, size);
        // Scales the size in proportion and rounds down: a label 300 pixels wide in a plot of 200
        // gives 8.
        if (plotWidth < width && width > 0)
            size = size * plotWidth / width;
        smallest = std::min(smallest, size);
    }
    return smallest;
}

} // namespace qy
