#pragma once
// The pictures of the navigator's template rows, drawn once and kept: one per
// template kind (by the kind image index a template answers) and the marks of
// a row (unsaved changes, linked simulations, changed parameters, missing
// data, a missing file). Main thread only.

#include <QIcon>

namespace qy {

// The kind's picture: 0 a data file, 2 soil, 4 LAI vegetation, 6 crop-factor
// vegetation, 28 cover vegetation, 8 tillage, 10 irrigation, 12 pesticide,
// 14 phosphorus, 16 nitrate, 18 solutes, 20 model options; any other index
// a plain template page.
QIcon TemplateKindImage(int kindImageIndex);

// The picture of a navigator category's filter bar by its image index (23
// climate data to 32 model options): its kind's picture; a null icon for
// any other index.
QIcon CategoryImage(int imageIndex);

enum class TNavigatorMark
{
    Modified,       // unsaved changes: a disk
    UsedActive,     // linked to ticked simulations
    UsedInactive,   // linked to unticked simulations only
    Changed,        // parameters changed from their defaults
    Incomplete,     // parameters without data: a warning sign
    Missing,        // the template's file is missing
    Comments,       // the template has comments
    NotUsed         // laid over a simulation's template icon: the template
                    // took no part in the last run (a red ring with a bar)
};
QIcon NavigatorMarkImage(TNavigatorMark mark);

// The pictures of the template menu by the entry's image index: 4 removing
// the template (a red bar in a circle); a null icon for any other index.
QIcon TemplateMenuImage(int imageIndex);

} // namespace qy
