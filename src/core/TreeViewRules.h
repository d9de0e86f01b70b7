#pragma once
// The rules of a tree view of tree objects, kept apart from any window so
// they can be tested headless: what a key does in an in-place edit box,
// where a cell move lands, where the edit box lies over its cell, which
// image a cell shows and where a dropped node goes.
//
// Numeric editors (every node that does not edit as text) let only digits,
// "-", ".", Backspace, Insert and Delete reach the edit box; a letter or
// another sign is refused (the node says which numbers it takes) and the
// value stays; any other key, Shift and Ctrl included, cancels the edit. They use Left and Right to move
// between cells; text editors leave those keys to the edit box.

#include "core/TreeViewPort.h"

#include <Qt>

namespace qy {

class TCustomTreeObject;
class TCustomFormatTreeObject;

enum class TEditorKeyAction
{
    ToEditBox,     // the edit box handles the key
    Cancel,        // the edit ends without handing the text back
    Apply,         // the text is handed back; editing goes on, all selected
    ApplyAndClose, // the text is handed back once and the edit ends
    Refuse,        // a character no number holds: not typed, the node's message shown
    NextCell,
    PreviousCell,
    NextNode,     // the next editable node
    PreviousNode, // the previous editable node
};

// What a key pressed in an edit box does.
TEditorKeyAction EditorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool numeric, bool applyOnEnter,
                                 bool advanceOnEnter);

// True when the node's editor takes any text (text nodes, templates,
// folders, batch configurations), false for numeric editors.
bool EditsAsText(const TCustomTreeObject* object);

// A cell move within a node lands on `column` of the same node; otherwise
// the move goes on to the next (previous) editable node.
struct TCellMove
{
    bool sameNode = false;
    int column = 0;
};

// Tab, Right: the next column while it is editable, else the next editable
// node.
TCellMove NextCell(int focusedColumn, int lastEditableColumn);
// Shift-Tab, Left: the column to the left down to column 1, else the
// previous editable node.
TCellMove PreviousCell(int focusedColumn);
// The column focused on the node reached by a cell move: column 1 going
// forward, the node's last editable column going back.
int ColumnAfterCellMove(bool forward, int newLastEditableColumn);
// The column focused on the node reached by Up or Down: column 1 when the
// new node cannot edit the focused column, else the focused column.
int ColumnAfterNodeMove(int focusedColumn, int newLastEditableColumn);

// The edit box's rectangle over a cell. Its height is 20 pixels at 96 dpi
// (times `scale`), centred on the cell; it reaches the tree's width less 18
// pixels (scaled) when the node shows nothing after its value, else the
// cell's right edge.
TRect EditorBounds(const TRect& cell, int treeWidth, bool laterColumnsEmpty, double scale);
// True when the object's texts of columns `first` .. `columnCount` - 1 are all empty.
bool ColumnsEmptyFrom(const TCustomTreeObject& object, int first, int columnCount);

// The image that marks an editable value differing from its default.
inline constexpr int kImageDiffersFromDefault = 7;
// The image of a cell: the node's own image for a column it cannot edit;
// the marker for an editable column whose value differs from its default.
int CellImageIndex(const TCustomFormatTreeObject& object, int column);

// The index a dragged child takes in its container when dropped above
// (`below` false) or below the sibling at `targetIndex`. The container takes
// the child out before it inserts it, so a child coming from above the
// target lands one place earlier than the target's own index.
int DropIndex(int currentIndex, int targetIndex, bool below);

} // namespace qy
