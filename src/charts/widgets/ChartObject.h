#pragma once
// One cell of the chart grid window: the interactive chart that shows the
// cell's chart model, styled as every cell is (light blue gradient, white
// back wall, legend off), placed where the grid put the cell.
//
// Main thread only. The grid owns the cell; the window deletes this object
// when the grid announces the cell's deletion.

#include "AdvChart.h"
#include "charts/ChartGrid.h"

#include <memory>

namespace qy {

class TChartObject
{
public:
    TChartObject(TChartCell& cell, QWidget* parent);
    ~TChartObject();
    TChartObject(const TChartObject&) = delete;
    TChartObject& operator=(const TChartObject&) = delete;

    TAdvChart* GetChart() const { return m_chart; }
    TChartCell& Cell() const { return m_cell; }
    // Takes the cell's place, gradient and content; `enlarged` draws the
    // enlarged chart's frame and hints.
    void Apply(bool enlarged);

private:
    TChartCell& m_cell;
    TAdvChart* m_chart; // owned through the parent widget, deleted with this object
};

} // namespace qy
