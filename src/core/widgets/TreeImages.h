#pragma once
// The images of tree cells, by the index a tree object answers: 0 the
// comments note, 2 the calendar of a month column, 7 the marker of a value
// that differs from its default; any other index a dot in a palette colour.
// Drawn once and kept; main thread only.

#include <QIcon>

namespace qy {

QIcon TreeImage(int index);

} // namespace qy
