#pragma once
// A pie series as a plottable of the chart component: one wedge per slice in
// the slice's colour, clockwise from twelve o'clock, each with a rounded,
// partly transparent mark of its label and share inside the pie (those of
// narrow wedges beside it, with a leader), no mark covering another. Its size
// follows the chart: a third of the chart's height as radius, as far as the
// plot allows. The axes mean nothing to it.

#include "SeriesPlottables.h"

namespace qy {

class TPiePlottable : public TOwnPlottable
{
public:
    using TOwnPlottable::TOwnPlottable;

protected:
    void draw(QCPPainter* painter) override;
};

} // namespace qy
