#pragma once
// The chart scroller without a window: a stack of labelled horizontal bars,
// one row each, on a value axis. The user drags a bar's ends or its middle,
// turns the wheel to move the first bar, or clicks an empty place of a row
// to centre that row's bar there. The widget feeds it the pointer in pixels
// with the plot rectangle and draws what it holds.
//
// Main thread only.

#include "core/Tools.h"

#include <QString>
#include <functional>
#include <vector>

namespace qy {

class ITextMeasure;

// One bar: its label, colour, ends and half length (the margin) around its
// centre.
class TGanttBar
{
public:
    QString label;
    TColor colour = 0;

    double Start() const { return m_start; }
    double End() const { return m_end; }
    double Margin() const { return m_margin; }
    double Centre() const { return m_centre; }
    // Keep the centre, put the ends a margin either side of it.
    void SetMargin(double margin);
    // Keep the margin, put the ends around the new centre.
    void SetCentre(double centre);
    void SetStart(double start) { m_start = start; }
    void SetEnd(double end) { m_end = end; }

private:
    double m_start = -0.5, m_end = 0.5, m_margin = 0.5, m_centre = 0;
};

class TChartScrollerModel
{
public:
    // Appends a bar and returns its index.
    int AddBar(const QString& label, TColor colour);
    void ClearGantts() { m_bars.clear(), m_hovered = -1; }
    int BarCount() const { return static_cast<int>(m_bars.size()); }
    const TGanttBar& Bar(int i) const { return m_bars.at(static_cast<size_t>(i)); }

    // An end past the other end makes a bar of that single value.
    void SetPeriodStartIndex(int i, double x);
    void SetPeriodEndIndex(int i, double x);
    // The centre of bar i, accepted only within the axis range.
    void SetGanttValue(int i, double x);
    void SetGanttMargin(int i, double x);
    void SetGanttColor(int i, TColor c) { m_bars.at(static_cast<size_t>(i)).colour = c; }

    // The range the bars may use; the axis follows.
    void SetViewStartIndex(double x);
    void SetViewEndIndex(double x);
    double GetViewStartIndex() const { return m_viewStart; }
    double GetViewEndIndex() const { return m_viewEnd; }
    double AxisMinimum() const { return m_axisMin; }
    double AxisMaximum() const { return m_axisMax; }

    // Moves the hovered bar's ends by whole steps from where they were at
    // the press; false (nothing moved) when they would leave the view by
    // more than the bar's margin.
    bool MoveGantEnds(double endDelta, double startDelta);

    // ---- Pointer, in pixels over the plot ----------------------------------
    void SetPlot(int left, int top, int right, int bottom);
    double ValueAt(int x) const;
    double PixelOf(double value) const;
    // Pixel row of bar i (its centre line) and the bars' height in pixels.
    double RowPixel(int i) const;
    int BarHeight() const;
    // The bar under (x, y), or -1.
    int BarAt(int x, int y) const;

    enum class THandle
    {
        None,
        Start,
        End,
        Whole
    };
    void MouseMove(int x, int y);
    void MouseDown(bool rightButton, int x, int y);
    void MouseUp();
    // The wheel moves bar 0 by one step against the wheel's direction.
    void Wheel(int delta);
    // A click beside the bars re-centres the row's bar on the clicked value.
    void BackgroundClick(int x, int y);
    int Hovered() const { return m_hovered; }
    THandle Handle() const { return m_handle; }
    bool EndsDraggable = true;

    // The labels' font size: 12, shrunk so that the widest label fits the
    // plot's width; 9999 without bars.
    int GetBoxNameFontSize(const ITextMeasure& measure) const;

    std::function<void()> OnBarsChanged;
    std::function<void(int startDelta, int endDelta)> OnBarDragging;
    std::function<void(int index)> OnBarHover;
    std::function<void(int index)> OnBarMoved;
    std::function<void(int index)> OnBarPressed;
    std::function<void()> onRepaint;

private:
    void Repaint();

    std::vector<TGanttBar> m_bars;
    double m_viewStart = 0, m_viewEnd = 10;
    double m_axisMin = 0, m_axisMax = 10;
    int m_left = 0, m_top = 0, m_right = 1, m_bottom = 1;
    int m_hovered = -1;
    THandle m_handle = THandle::None;
    bool m_dragging = false;
    double m_pressValue = 0, m_pressStart = 0, m_pressEnd = 0;
};

} // namespace qy
