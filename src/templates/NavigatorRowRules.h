#pragma once
// How the navigator's trees show the rows that are not templates, decided
// without a window: the font and colour of a cell's text, and where a cell's
// hint comes from. A template's row paints and hints itself by its areas.

#include "core/FormatTreeObject.h"

#include <QString>

namespace qy {

inline constexpr TColor kNavigatorEditableColour = 0xFF8000; // RGB (0, 128, 255)
inline constexpr TColor kNavigatorGreen = 0x008000;
inline constexpr TColor kNavigatorRed = 0x0000FF;

// What the text rules need to know of a cell.
struct TNavigatorCell
{
    int level = 0;       // 0: a top-level row
    int column = 0;      // 0: the name column
    bool canEdit = false; // the object's CanEditColumn(column)
    bool differsFromDefault = false;
    bool stored = true;  // the object holds a value
    bool inputData = false; // a TInputDataTreeObject row
};

// The font of a cell's text, from the font the object asks for, by the
// rules in this order: bold removed; a top-level row bold, 10 points and
// black, a deeper one 10 points, blue where the column can be edited and
// black elsewhere; an underlined value turns green (in the name column the
// underline goes); an edited value that differs from its default is green;
// a row without a stored value is italic and red; last, an input-data row's
// value column is 10 points, italic and green.
TPaintFont NavigatorCellFont(const TPaintFont& objectFont, const TNavigatorCell& cell);

// Where the hint of a cell that is not a template's comes from.
enum class TNavigatorHintSource
{
    None,
    ColumnText, // the column's text
    ObjectHint  // the object's own hint
};

struct TNavigatorHintCell
{
    int column = 0;
    bool onNormalIcon = false; // the mouse is on the row's image
    bool isSimulation = false;
    bool canEdit = false;
    bool differsFromDefault = false;
    bool onDivider = false;
};

// Off the image: the column's text (a simulation's row has none). On the
// image: the object's hint in the name column, and in a value column only
// where the value can be edited and differs from its default. Nothing on
// the column divider.
TNavigatorHintSource NavigatorHintSource(const TNavigatorHintCell& cell);

// The text shown at the pointer: a hint's part before its last "|" (the
// part after it is the one-line form for a status line).
QString HintShownText(const QString& hint);

} // namespace qy
