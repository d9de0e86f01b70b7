#pragma once
// The images of the tree filter bar and its menu, drawn once and kept.
// The 16 by 16 list, by index: 0 to 2 cancel (light, red, highlighted), 3
// and 4 filter (plain, highlighted), 5 and 6 magic wand (plain,
// highlighted), 7 and 8 save, 9 and 10 quit, 11 to 13 filter in blue,
// orange and green, 14 to 16 minimise and 17 to 19 maximise in the three
// colours, 20 to 22 the optimise wand in the three colours. The 20 by 16
// list: 0 the drop button, 1 highlighted, 2 faint. Main thread only.

#include <QPixmap>

namespace qy {

QPixmap FilterImage(int index);
QPixmap FilterDropImage(int index);

} // namespace qy
