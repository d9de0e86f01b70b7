#pragma once
// The chart series of a series node, as the headless model sees it: the
// colour, line width and activity a node keeps on it, the two value lists it
// draws from (dates as X, values as Y), its update state and its missing test.
// Drawing belongs to the chart windows, which derive from this class; the
// model only keeps the state.

#include "ValueList.h"
#include "core/Tools.h"

#include <functional>

namespace qy {

class TSeriesChartBinding
{
public:
    virtual ~TSeriesChartBinding() = default;

    virtual void SetSeriesColour(TColor colour) { m_colour = colour; }
    TColor GetSeriesColour() const { return m_colour; }
    virtual void SetLineWidth(int width) { m_lineWidth = width; }
    int GetLineWidth() const { return m_lineWidth; }
    virtual void SetActive(bool active) { m_active = active; }
    bool GetActive() const { return m_active; }
    // Takes the series off the chart that shows it.
    virtual void RemoveFromChart() { m_onChart = false; }
    void SetOnChart(bool onChart) { m_onChart = onChart; }
    bool IsOnChart() const { return m_onChart; }

    void SetStairs(bool stairs, bool inverted)
    {
        m_stairs = stairs;
        m_invertedStairs = inverted;
    }
    bool GetStairs() const { return m_stairs; }
    bool GetInvertedStairs() const { return m_invertedStairs; }
    void SetSmallDots(bool dots) { m_smallDots = dots; }
    bool GetSmallDots() const { return m_smallDots; }

    // The lists drawn: X (dates) and Y (values). Held, so that they outlive
    // nothing the chart draws.
    virtual void SetLists(const TValueListPtr& x, const TValueListPtr& y)
    {
        m_x = x;
        m_y = y;
    }
    const TValueListPtr& GetXList() const { return m_x; }
    const TValueListPtr& GetYList() const { return m_y; }
    // Brings the point count in line with the lists and redraws.
    virtual void SyncPointCounts() {}

    // While updating, the chart shows "Recalculating series..." instead of data.
    virtual void BeginUpdate() { m_updating = true; }
    virtual void EndUpdate() { m_updating = false; }
    bool IsUpdating() const { return m_updating; }

    void SetMissingTest(std::function<bool(int)> test) { m_missingTest = std::move(test); }
    bool IsMissingPoint(int index) const { return m_missingTest && m_missingTest(index); }

private:
    TColor m_colour = 0;
    int m_lineWidth = 1;
    bool m_active = false;
    bool m_onChart = false;
    bool m_stairs = false;
    bool m_invertedStairs = false;
    bool m_smallDots = true;
    bool m_updating = false;
    TValueListPtr m_x, m_y;
    std::function<bool(int)> m_missingTest;
};

} // namespace qy
