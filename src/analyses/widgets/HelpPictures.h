#pragma once
// The help pictures the empty time-series chart shows (and the other
// analyses' empty charts borrow the first of): what to do to see series, what
// the toolbar's buttons do, and how the period bar is used. Made at run time
// in the chart font, so that they follow the screen and the magnification.

#include "analyses/ProductLayers.h"

#include <QImage>

class QPainter;

namespace qy {

// One picture: the help is a card, the three corner pictures are text and
// arrows on a transparent ground, so that the chart shows through.
QImage HelpPicture(THelpPicture which, int magnification);

// Draws the four pictures on an empty chart `width` x `height`, where they fit.
void DrawHelpPictures(QPainter& painter, int width, int height, int magnification);

} // namespace qy
