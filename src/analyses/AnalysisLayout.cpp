/*
 * Works out a legend's column count and footer height in whole pixels.
 */
#include "AnalysisLayout.h"

namespace qy {

int LegendColumns(int itemWidth, int footerWidth, int count)
{
    if (itemWidth <= 0)
        return 0;
    const int fit = footerWidth / itemWidth;
    // With 7 items and fit 3, 7/1 is too many, but 7/2 gives 3 columns.
    for (int i = 1; i < fit; ++i)
        if (count / i <= fit)
            return count / i;
    return fit;
}

int LegendFooterHeight(int count, int columns)
{
    if (columns <= 0 || count <= 0)
        return 0;
    const int rows = count / columns + (count % columns ? 1 : 0);
    return 2 * kLegendGap + rows * kLegendRowHeight + (rows - 1) * kLegendRowGap;
}

} // namespace qy
