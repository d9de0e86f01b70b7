/*
 * Works out where the parts of a tree filter bar lie and what they show, in free functions that
 * draw nothing and keep no state. LayoutFilterBar turns the bar's sizes and the filter's state
 * into regions; FilterBarObjectAt maps a point to one of the parts, which FilterBarHint and
 * FilterBarCursor turn into a text and a cursor. A layout fits just the sizes and filter state it
 * was made from, so it has to be made again when one of them changes.
 */
#include "TreeFilterLayout.h"

#include <algorithm>

namespace qy {

bool RegionContains(const TRect& region, TPoint point)
{
    // The exclusive right and bottom edges let neighbouring regions share a coordinate without
    // both being hit. They also make kNoRegion unhittable: no x is both at least -1 and less than
    // -1.
    return point.x >= region.left && point.x < region.right && point.y >= region.top && point.y < region.bottom;
}

TFilterBarLayout LayoutFilterBar(const TFilterBarMetrics& m, const TTreeFilter& filter)
{
    TFilterBarLayout layout;
    const int w = m.width;
    const int h = m.height;
    const int centre = h / 2;
    // Integer halves centre the text: height 24 and text height 13 give top 12 - 6 = 6 and bottom
    // 19.
    const int textTop = centre - m.textHeight / 2;
    const int textBottom = textTop + m.textHeight;
    const int x = 4;
    if (m.hasIcon) {
        layout.icon = {x, textTop, x + 16, textBottom};
        layout.label = {x + 20, textTop, x + 20 + m.captionWidth, textBottom};
    } else {
        layout.label = {x, textTop, x + m.captionWidth, textBottom};
    }
    // Returning here leaves the filter parts at kNoRegion, so the bar has just its icon and label.
    if (!filter.GetCanShowFilterTool())
        return layout;
    if (filter.GetCollapsed()) {
        layout.showFilter = {w - 16 - 20, 3, w - 20, h - 3};
    } else {
        // The box is anchored at the right, 20 pixels short of the bar's end to leave room for the
        // optimise button. With w = 400 and a box width of 200, d is 200, the divider spans 198 to
        // 202 and the box 202 to 380.
        const int d = w - filter.GetFilterBoxWidth();
        layout.divider = {d - 2, 0, d + 2, h};
        const TRect box{d + 2, 2, w - 20, h - 2};
        layout.filterBox = box;
        layout.dropButton = {box.left + 6, box.top + 2, box.left + 6 + 20, box.bottom - 2};
        // The cancel button exists just while the filter is active, and the text then ends where
        // the button begins. In the 400 pixel example the text runs from 232 to 360 with the
        // button, and to 372 without it.
        if (filter.GetFilterActive()) {
            layout.cancel = {box.right - 16 - 4, box.top + 1, box.right - 4, box.bottom - 2};
            layout.text = {layout.dropButton.right + 4, box.top + 1, layout.cancel.left, box.bottom - 1};
        } else {
            layout.text = {layout.dropButton.right + 4, box.top + 1, box.right - 8, box.bottom - 1};
        }
        // The edit box: the text region's width, one pixel lower and one less high.
        layout.edit = {layout.text.left, layout.text.top + 1, layout.text.right, layout.text.bottom};
    }
    layout.optimise = {w - 16 - 2, 3, w - 2, h - 3};
    return layout;
}

TFilterBarObject FilterBarObjectAt(const TFilterBarLayout& layout, const TFilterBarMetrics& m,
                                   bool canShowFilterTool, TPoint p)
{
    if (canShowFilterTool) {
        // The parts inside the box come first; what they leave over counts as empty bar, so a
        // press in the gaps does not reach the caption.
        if (RegionContains(layout.filterBox, p)) {
            if (RegionContains(layout.text, p))
                return TFilterBarObject::Text;
            if (RegionContains(layout.dropButton, p))
                return TFilterBarObject::DropButton;
            if (RegionContains(layout.cancel, p))
                return TFilterBarObject::Cancel;
            return TFilterBarObject::EmptyBar;
        }
        if (RegionContains(layout.showFilter, p))
            return TFilterBarObject::ShowFilter;
        if (RegionContains(layout.optimise, p))
            return TFilterBarObject::Optimise;
        if (RegionContains(layout.divider, p))
            return TFilterBarObject::Divider;
    }
    // The label is tested after the filter parts because its width follows the caption and may run
    // beneath them; where they overlap, the filter part wins.
    if (RegionContains(layout.label, p))
        return TFilterBarObject::Caption;
    if (RegionContains({0, 0, m.width, m.height}, p))
        return TFilterBarObject::EmptyBar;
    return TFilterBarObject::None;
}

int DraggedFilterBoxWidth(int widthAtPress, int movement, int barWidth)
{
    // The box's right edge is fixed, so a move to the right narrows it: from 200, a movement of
    // -50 gives 250, and 180 gives 60 rather than 20.
    int width = std::max(widthAtPress - movement, kMinFilterBoxWidth);
    // A bar too narrow for the least width still keeps the box inside it.
    return std::min(width, barWidth - 20);
}

QString FilterCountsText(const TFilterCounts& c, bool filterActive)
{
    if (c.Total <= 0)
        return QStringLiteral("(empty)");
    // An active filter that hides nothing gets the plain form below, as Shown then equals Total.
    if (filterActive && c.Shown != c.Total)
        return QStringLiteral("%1 of %2 active (%3 Hidden)").arg(c.Active).arg(c.Shown).arg(c.Total - c.Shown);
    return QStringLiteral("%1 of %2 active").arg(c.Active).arg(c.Total);
}

QString FilterBarHint(TFilterBarObject object, const TTreeFilter& filter)
{
    switch (object) {
    case TFilterBarObject::Text:
        // The keyword is taken from GetActiveFilterText, so the hint ends after "on: " while the
        // filter is switched off.
        if (filter.GetFilterType() == TFilterType::Keyword)
            return QStringLiteral("|Type filter in this box. Current Filter is a keyword search on: ")
                   + filter.GetActiveFilterText();
        return QStringLiteral("|Type filter in this box. The current filter is a \"Magic\" filter!");
    case TFilterBarObject::Divider:
        return QStringLiteral("Resize Filter|Drag resizer to enlarge filter box. Double-click to hide filter box.");
    case TFilterBarObject::DropButton:
        return QStringLiteral("Show Filter Options|Filter Options. Click to display available filter options.");
    case TFilterBarObject::Optimise:
        return QStringLiteral("Optimise View!|Click to \"optimise\" current view. Expand \"usefull\" nodes, "
                              "and contract the rest!");
    case TFilterBarObject::Cancel:
        return QStringLiteral("|Cancel current filter");
    case TFilterBarObject::Caption:
        return QStringLiteral("|Click to edit filter text.");
    case TFilterBarObject::ShowFilter:
        return QStringLiteral("Activate data filter|Click to show and activate the data filter tool.");
    default:
        return {};
    }
}

TFilterCursor FilterBarCursor(TFilterBarObject object, bool filterActive)
{
    switch (object) {
    case TFilterBarObject::DropButton:
    case TFilterBarObject::Optimise:
    case TFilterBarObject::Cancel:
    case TFilterBarObject::ShowFilter:
        return TFilterCursor::HandPoint;
    case TFilterBarObject::Divider:
        return TFilterCursor::SplitHorizontal;
    case TFilterBarObject::Text:
        return filterActive ? TFilterCursor::IBeam : TFilterCursor::HandPoint;
    default:
        return TFilterCursor::Default;
    }
}

namespace {
// The place of a colour among the three with their own image variants; -1 for any other.
int ColourVariant(TColor colour)
{
    // The results are offsets into the image list, so their order must match the order of the
    // coloured images there.
    switch (colour) {
    case kFilterBlue:
        return 0;
    case kFilterOrange:
        return 1;
    case kFilterGreen:
        return 2;
    default:
        return -1;
    }
}
} // namespace

int ShowFilterImageIndex(TColor barColour)
{
    const int variant = ColourVariant(barColour);
    // Blue, orange and green give 11, 12 and 13; any other colour gives the plain image 3.
    return variant < 0 ? kImageFilter : kImageFilterBlue + variant;
}

int OptimiseImageIndex(TColor barColour)
{
    // There is no plain image here: a colour without a variant falls back to the blue one, 20.
    return kImageWandBlue + std::max(ColourVariant(barColour), 0);
}

int DropButtonImageIndex(bool hot, bool filterActive)
{
    if (hot)
        return 1;
    return filterActive ? 0 : 2;
}

TFilterTextDisplay FilterTextDisplay(const TTreeFilter& filter, TColor barColour)
{
    const bool active = filter.GetFilterActive();
    if (filter.GetFilterType() == TFilterType::Magic) {
        // An empty magic list yields an empty text, so nothing is drawn instead of "User: 0
        // selected".
        const auto n = filter.GetMagicFilterList().size();
        if (n == 0)
            return {};
        return {QStringLiteral("User: %1 selected").arg(n), active ? barColour : LightenColor(barColour, 0.8)};
    }
    // GetFilterText is used rather than the active text, so a keyword that is switched off stays
    // visible in a lighter colour.
    return {filter.GetFilterText(), active ? TColor(0) : LightenColor(0xC0C0C0, 0.5)};
}

} // namespace qy
