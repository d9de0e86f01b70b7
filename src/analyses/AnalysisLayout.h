#pragma once
// Layout rules of the analysis frame that need no window: the legend's
// columns and the footer height that holds it, and the table's column widths.

namespace qy {

inline constexpr int kLegendGap = 5;
inline constexpr int kLegendRowGap = 2;
inline constexpr int kLegendRowHeight = 18;

// The width of one legend item whose longest text is `textWidth` pixels.
inline int LegendItemWidth(int textWidth)
{
    return textWidth + kLegendRowHeight + 6;
}
// Columns of `count` items `itemWidth` wide in a footer `footerWidth` wide:
// the fewest rows' worth of columns that fit, 0 when not even one item fits.
int LegendColumns(int itemWidth, int footerWidth, int count);
// The footer height for `count` items in `columns` columns; 0: hidden.
int LegendFooterHeight(int count, int columns);
// 120 pixels for the first (date) column, 80 for every other.
inline int TableColumnWidth(int column)
{
    return column == 0 ? 120 : 80;
}

} // namespace qy
