#pragma once
// The images of tree cells, by the index a tree object answers: 0 the
// comments note, 1 a file, 2 the drop-down of a value chosen from a menu, 7
// the marker of a value that differs from its default; any other index a
// dot in a palette colour.
// Drawn once and kept; main thread only.

#include <QIcon>

namespace qy {

QIcon TreeImage(int index);

} // namespace qy
