#pragma once
// A contour series as a plottable of the chart component: the lines where
// the series' values cross each of its levels, over the grid of its points
// (x along the bottom axis, y up the left one), each in its level's colour,
// with the level's value written on the line when the series shows marks.

#include "SeriesPlottables.h"

namespace qy {

class TContourPlottable : public TOwnPlottable
{
public:
    using TOwnPlottable::TOwnPlottable;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;
};

} // namespace qy
