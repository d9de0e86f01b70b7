/*
 * Stateless functions that answer from their arguments alone, so the caller passes in the current
 * columns, limits and modifiers and carries out the answer itself. EditorKeyAction first settles
 * the keys with a fixed meaning, then, for a numeric editor, sorts the rest with the two key tests
 * above it. When NextCell or PreviousCell answers with sameNode false, the caller has to find
 * another node, and ColumnAfterCellMove then gives the column there.
 */
#include "TreeViewRules.h"

#include "core/FormatTreeObject.h"

#include <cmath>

namespace qy {

namespace {
bool NumericKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Minus:
    case Qt::Key_Period:
        return true;
    case Qt::Key_Comma: // the keypad's separator key
        return modifiers.testFlag(Qt::KeypadModifier);
    default:
        return false;
    }
}

// A key that types a character (a letter, a sign): not one a number holds.
bool CharacterKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A letter held with Ctrl, Alt or Meta does not count as typing, so Ctrl+C in a numeric editor
    // ends as Cancel, not Refuse.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Space lies just below Key_Exclam, so it is no character here and cancels a numeric edit.
    return (key >= Qt::Key_Exclam && key <= Qt::Key_AsciiTilde) || (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis);
}
} // namespace

TEditorKeyAction EditorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool numeric, bool applyOnEnter,
                                 bool advanceOnEnter)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!numeric)
            return TEditorKeyAction::ApplyAndClose;
        if (applyOnEnter)
            return TEditorKeyAction::Apply;
        return advanceOnEnter ? TEditorKeyAction::NextCell : TEditorKeyAction::ToEditBox;
    case Qt::Key_Escape:
        return TEditorKeyAction::Cancel;
    case Qt::Key_Tab:
        return TEditorKeyAction::NextCell;
    case Qt::Key_Backtab:
        return TEditorKeyAction::PreviousCell;
    case Qt::Key_Left:
        return numeric ? TEditorKeyAction::PreviousCell : TEditorKeyAction::ToEditBox;
    case Qt::Key_Right:
        return numeric ? TEditorKeyAction::NextCell : TEditorKeyAction::ToEditBox;
    case Qt::Key_Up:
        return TEditorKeyAction::PreviousNode;
    case Qt::Key_Down:
        return TEditorKeyAction::NextNode;
    default:
        break;
    }
    // NumericKey must be asked first: digits, minus and period also lie in CharacterKey's range
    // and would be refused.
    if (!numeric || NumericKey(key, modifiers))
        return TEditorKeyAction::ToEditBox;
    if (CharacterKey(key, modifiers))
        return TEditorKeyAction::Refuse;
    return TEditorKeyAction::Cancel;
}

bool EditsAsText(const TCustomTreeObject* object)
{
    const auto* formatted = dynamic_cast<const TCustomFormatTreeObject*>(object);
    return formatted && formatted->EditsAsText();
}

TCellMove NextCell(int focusedColumn, int lastEditableColumn)
{
    if (focusedColumn + 1 <= lastEditableColumn)
        return {true, focusedColumn + 1};
    return {false, -1};
}

TCellMove PreviousCell(int focusedColumn)
{
    if (focusedColumn >= 2)
        return {true, focusedColumn - 1};
    return {false, -1};
}

int ColumnAfterCellMove(bool forward, int newLastEditableColumn)
{
    return forward ? 1 : newLastEditableColumn;
}

int ColumnAfterNodeMove(int focusedColumn, int newLastEditableColumn)
{
    // A focused column of -1 passes through unchanged.
    if (focusedColumn != -1 && newLastEditableColumn < focusedColumn)
        return 1;
    return focusedColumn;
}

TRect EditorBounds(const TRect& cell, int treeWidth, bool laterColumnsEmpty, double scale)
{
    const int height = static_cast<int>(std::lround(20 * scale));
    const int margin = static_cast<int>(std::lround(18 * scale));
    TRect r;
    r.left = cell.left;
    r.right = laterColumnsEmpty ? treeWidth - margin : cell.right;
    // At scale 1 a cell from 10 to 34 gives 12 to 32; a cell lower than the box, 0 to 16, gives -2
    // to 18, overlapped equally on both sides.
    r.top = (cell.top + cell.bottom - height) / 2;
    r.bottom = r.top + height;
    return r;
}

bool ColumnsEmptyFrom(const TCustomTreeObject& object, int first, int columnCount)
{
    // With `first` at or past `columnCount` nothing is checked and the answer is true.
    for (int column = first; column < columnCount; ++column)
        if (!object.GetColumnText(column).isEmpty())
            return false;
    return true;
}

int CellImageIndex(const TCustomFormatTreeObject& object, int column)
{
    if (!object.CanEditColumn(column))
        return object.GetImageIndex(column);
    return object.DiffersFromDefault(column) ? kImageDiffersFromDefault : -1;
}

int DropIndex(int currentIndex, int targetIndex, bool below)
{
    // With the child at 0 and the target at 2, below gives 3, then 2 once the child is out; above
    // gives 1. A child dropped on itself keeps its index either way.
    int index = below ? targetIndex + 1 : targetIndex;
    if (currentIndex < index)
        --index;
    return index;
}

} // namespace qy
