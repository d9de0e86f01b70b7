#pragma once
// The arithmetic of the data-template navigator, without a window: the
// category panels it holds, how they stack, how a panel lays out its filter
// bar, tree and button strip, the widths of a three-column tree and of its
// value columns while the divider is dragged, the button hints, and the
// areas of a template's row with their hit test.
//
// Sizes are pixels at 96 dots per inch; the window scales what it passes in.

#include "core/TreeViewPort.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace qy {

// One category panel of the navigator, in the order the panels stack.
struct TNavigatorCategory
{
    const char* caption; // the panel's key, text and filter-bar caption
    int columns;         // the tree's column count
    bool showNew;        // whether the New button shows
    int image;           // the filter bar's category image; -1 none
};

inline constexpr std::array<TNavigatorCategory, 11> kNavigatorCategories{{
    {"Climate-data", 3, false, 23},
    {"Soils", 12, true, 24},
    {"Vegetation", 3, true, 25},
    {"Tillage", 3, true, 26},
    {"Irrigation", 3, true, 27},
    {"Pesticides", 3, true, 28},
    {"Phosphorus", 3, true, 29},
    {"Nitrate", 3, true, 30},
    {"Solutes", 3, true, 31},
    {"Model options", 3, true, 32},
    {"Measured time-series", 3, false, -1},
}};

inline constexpr int kNavigatorCaptionHeight = 23;
inline constexpr int kNavigatorFirstColumnWidth = 200;
inline constexpr int kNavigatorValueColumnWidth = 60;
inline constexpr int kNavigatorButtonWidth = 50;

// Where one panel goes and whether it is open.
struct TPanelPlacement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool open = false;
};

// The panels stacked in a navigator of `width` x `height`: at left 1 and
// width - 2, the first at top 1 and each next one directly below; the
// active one open and height - 23 x (count - 1) high, the others 23.
std::vector<TPanelPlacement> StackNavigatorPanels(int count, int active, int width, int height);

// The parts of one panel of `width` x `height`; `buttonWidth` is the New button's.
struct TPanelLayout
{
    TRect filterBar; // right and bottom exclusive, like every rectangle here
    TRect tree;
    TRect strip;
    // The buttons' left edges measured from the strip's left edge.
    int newLeft = 0;
    int importLeft = 0;
    int removeLeft = 0;
};
TPanelLayout LayoutDataTemplatePanel(int width, int height, int buttonWidth);

// The name column's width of a three-column tree `treeWidth` wide whose two
// value columns are `valueWidth` each.
int NavigatorNameColumnWidth(int treeWidth, int valueWidth);

// The value column width while the divider is dragged: the name column's
// width at the press moved by the mouse's travel, the rest shared by the two
// value columns, never below 10 nor above a third of the tree.
int DraggedValueColumnWidth(int treeWidth, int nameWidthAtPress, int xAtPress, int x);

// True when x lies within one pixel of the name column's right edge.
bool OnNavigatorDivider(int nameWidth, int x);

// The three buttons' hints for a category; the part before "|" is the short one.
struct TPanelButtonHints
{
    QString newHint;
    QString importHint;
    QString removeHint;
};
TPanelButtonHints PanelButtonHints(const QString& category);

// ---- A template's row ------------------------------------------------------------------

// What the row layout needs to know of the template and of the texts'
// widths (measured by the window in the fonts the row paints them in).
struct TNavigatorRowInput
{
    int left = 0;            // the row's left edge
    int top = 0;             // the row's top
    int height = 18;         // the row's height
    int imageWidth = 16;     // the width of the tree's images (0: none)
    int statusImageWidth = 16;
    bool modified = false;
    int nameWidth = 0;       // the column-0 text, 10 points (bold when active)
    bool hasComments = false;
    bool complete = true;
    bool hasChanges = false;
    bool used = false;       // linked to simulations
    int usageTextWidth = 0;  // the usage text and two blanks, 8 points
    int fileTextWidth = 0;   // the file reference (or "FILE NOT SAVED!"), 8 points
    int badgeTextWidth = -1; // a vegetation template's badge text, 8 points; -1: no badge
};

// The eight areas, each the full row height; an empty area has right == left.
// A vegetation template's badge (the text width + 6) sits between the name
// and the comments: 2 pixels after a name that is not empty; it is no area
// of the hit test.
struct TNavigatorRowAreas
{
    TRect kindImage, modified, name, comments, status, changed, usage, file;
    TRect badge;
};
TNavigatorRowAreas LayoutNavigatorRow(const TNavigatorRowInput& row);

// The area under x (TCustomDataTemplate::TNavigatorArea codes): tested in the
// order modified, usage, changed, comments, name, status, file, by x alone,
// both edges inclusive; 0 none. The kind image is no area of its own.
int NavigatorHitArea(const TNavigatorRowAreas& areas, int x);

// A folder's file filter ("Description|patterns|..." pairs) in the form of
// the file dialog ("Description;;..."; a description without its patterns in
// brackets gets them); with `workbooks`, the soil-database workbooks
// (.xls, .xlsx) are offered first beside the templates.
QString ImportFileFilter(const QString& filter, bool workbooks);

// The usage text: the number of active simulations, "/" and all of them.
QString NavigatorUsageText(int active, int inactive);

} // namespace qy
