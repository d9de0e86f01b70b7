#pragma once
// The period setter without a window: a period of dates within a data range,
// shown as one horizontal bar over a time axis. Dragging either end of the
// bar moves that end, dragging its middle moves the whole period (a period
// keeps at least one day and stays inside the data range), and a double
// click selects the whole range. The widget feeds it the pointer in pixels
// with the plot's left and right edges and draws what it holds.
//
// Main thread only.

#include "core/Formats.h"

#include <QString>
#include <functional>

namespace qy {

class TPeriodSetterModel
{
public:
    TPeriodSetterModel();

    // Start and end clipped to the data range.
    void SetPeriod(double start, double end);
    // A start not before the end makes a period of that single date.
    void SetPeriodStart(double date);
    // An end not after the start makes a period of that single date.
    void SetPeriodEnd(double date);
    double GetPeriodStart() const { return m_start; }
    double GetPeriodEnd() const { return m_end; }
    void SetDataMinimum(double date) { m_dataMinimum = date; }
    void SetDataMaximum(double date) { m_dataMaximum = date; }
    double GetDataMinimum() const { return m_dataMinimum; }
    double GetDataMaximum() const { return m_dataMaximum; }

    // The bar as drawn; it follows the period except while a drag runs
    // against the data range.
    double BarStart() const { return m_barStart; }
    double BarEnd() const { return m_barEnd; }

    // Whether there is a period to show: before any data the period may end
    // before it starts (the data range is then only the owner's default).
    bool HasPeriod() const { return m_start <= m_end; }
    // "5 Mar 1971  -  12 Nov 2004"; empty without a period.
    QString PeriodText() const;
    static QString DateText(double date);

    // ---- Pointer, in pixels over the plot from `left` to `right` -----------
    void SetPlot(int left, int right, int top, int bottom);
    double ValueAt(int x) const;
    double PixelOf(double value) const;

    enum class THandle
    {
        None,
        Start, // only the start moves
        End,   // only the end moves
        Whole  // the whole period moves
    };
    void MouseMove(int x, int y);
    // A press with any button but the right one on the bar starts a drag.
    void MouseDown(bool rightButton, int x, int y);
    void MouseUp();
    void DoubleClick();
    bool IsHovered() const { return m_hovered; }
    bool IsDragging() const { return m_dragging; }
    THandle Handle() const { return m_handle; }

    // Called when a drag has changed the period and after a double click.
    std::function<void()> OnPeriodChange;
    // Asks the widget to redraw.
    std::function<void()> onRepaint;

private:
    // Moves the start by `a` and the end by `b` whole days from where they
    // were at the press; true when the bar changed.
    bool ApplyDrag(int a, int b);
    void RebuildBar();
    void Repaint();

    double m_start = 0, m_end = 0;
    double m_dataMinimum = 0, m_dataMaximum = 0;
    double m_barStart = 0, m_barEnd = 0;
    int m_left = 0, m_right = 1, m_top = 0, m_bottom = 1;
    bool m_hovered = false;
    bool m_dragging = false;
    THandle m_handle = THandle::None;
    double m_pressValue = 0;
    int m_pressStart = 0, m_pressEnd = 0;
};

} // namespace qy
