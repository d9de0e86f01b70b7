#pragma once
// The arithmetic and the texts of a tree filter bar: where its parts lie,
// which part a point is over, the counts label, the hints, the cursors, the
// images that follow the bar's colour and the width a drag gives the filter
// box. Pixel sizes are at 96 dpi.

#include "core/Tools.h"
#include "core/TreeFilter.h"
#include "core/TreeViewPort.h"

#include <QString>

namespace qy {

inline constexpr int kFilterBarHeight = 24;
inline constexpr int kMinFilterBoxWidth = 60;
// The bar colours that have their own image variants.
inline constexpr TColor kFilterBlue = 0xFF8000;
inline constexpr TColor kFilterOrange = 0x499FF5;
inline constexpr TColor kFilterGreen = 0x008000;

// An unset region: it cannot be hit and is not drawn.
inline constexpr TRect kNoRegion{-1, -1, -1, -1};
// True when the point lies in the region (left and top inclusive, right and
// bottom exclusive); never for an empty or unset region.
bool RegionContains(const TRect& region, TPoint point);

// What the layout needs to know of the bar and its font.
struct TFilterBarMetrics
{
    int width = 0;
    int height = kFilterBarHeight;
    int textHeight = 0;   // of "W"
    int captionWidth = 0; // of the caption
    bool hasIcon = false; // the tree has images and the icon index is 0 or more
};

struct TFilterBarLayout
{
    TRect icon{0, 0, 0, 0};
    TRect label;
    TRect divider = kNoRegion;
    TRect filterBox = kNoRegion;
    TRect dropButton = kNoRegion;
    TRect text = kNoRegion;
    TRect cancel = kNoRegion;
    TRect optimise = kNoRegion;
    TRect showFilter = kNoRegion;
    // The edit box over the text region; (-1, -1) with no size when none.
    TRect edit{-1, -1, -1, -1};
};

// The regions of a bar whose filter is in the given state.
TFilterBarLayout LayoutFilterBar(const TFilterBarMetrics& metrics, const TTreeFilter& filter);

// The part of the bar under a point.
TFilterBarObject FilterBarObjectAt(const TFilterBarLayout& layout, const TFilterBarMetrics& metrics,
                                   bool canShowFilterTool, TPoint point);

// The filter box's width after a drag by `movement` pixels from a press that
// found it `widthAtPress` wide: at least 60, at most the bar's width - 20.
int DraggedFilterBoxWidth(int widthAtPress, int movement, int barWidth);

// "(empty)", "2 of 4 active (6 Hidden)" while a filter hides objects, else "2 of 10 active".
QString FilterCountsText(const TFilterCounts& counts, bool filterActive);

// The hint over a part: the short hint before "|", the long one after it.
QString FilterBarHint(TFilterBarObject object, const TTreeFilter& filter);

enum class TFilterCursor
{
    Default,
    HandPoint,
    SplitHorizontal,
    IBeam
};
TFilterCursor FilterBarCursor(TFilterBarObject object, bool filterActive);

// Image indexes (16 by 16 list) that follow the bar colour.
inline constexpr int kImageCancel = 0;
inline constexpr int kImageFilter = 3;
inline constexpr int kImageMagic = 5;
inline constexpr int kImageMagicHighlight = 6;
inline constexpr int kImageQuit = 9;
inline constexpr int kImageQuitHighlight = 10;
inline constexpr int kImageFilterBlue = 11;
inline constexpr int kImageWandBlue = 20;
int ShowFilterImageIndex(TColor barColour);
int OptimiseImageIndex(TColor barColour);
// The 20 by 16 drop button: highlighted under the mouse, else plain while the
// filter is active, else faint.
int DropButtonImageIndex(bool hot, bool filterActive);

// The filter text as the bar draws it in its text region.
struct TFilterTextDisplay
{
    QString text; // empty: nothing drawn
    TColor colour = 0;
};
TFilterTextDisplay FilterTextDisplay(const TTreeFilter& filter, TColor barColour);

} // namespace qy
