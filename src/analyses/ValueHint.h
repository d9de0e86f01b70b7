#pragma once
// The value hint of the series-browsing analyses, without a window: a click
// on a point shows its X and Y as text beside the pointer; moving the
// pointer off both the row and the column of the click hides it again.

#include "charts/ChartAxis.h"
#include "charts/ChartSeries.h"

#include <QString>

namespace qy {

// '"' X '"', three blanks, Y: X is the point's label when the series has
// labels (the horizontal axis shows them), else its value; both values as
// FormatNumberAdaptive writes them.
QString ValueHintText(const TChartSeries& series, int index);

// The hint's rectangle on the screen for the pointer at (cx, cy) and a text
// of the given size: up and to the right of the pointer, 5 pixels off.
TPixelRect ValueHintRect(int cx, int cy, int textWidth, int textHeight);

class TValueHint
{
public:
    // A click at chart pixel (x, y) shows the hint.
    void Show(int x, int y)
    {
        m_x = x;
        m_y = y;
        m_shown = true;
    }
    // The pointer moved to (x, y): true when the hint is to be hidden now.
    bool MouseMove(int x, int y)
    {
        if (!m_shown || x == m_x || y == m_y)
            return false;
        m_shown = false;
        return true;
    }
    void Hide() { m_shown = false; }
    bool IsShown() const { return m_shown; }
    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    bool m_shown = false;
    int m_x = 0, m_y = 0;
};

} // namespace qy
