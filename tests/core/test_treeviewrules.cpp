// The window-free rules of tree views: editor keys, cell moves, the edit
// box's placement, cell images and drop positions.

#include "core/CaptionTreeObjects.h"
#include "core/TreeViewRules.h"
#include "core/ValueTreeObjects.h"

#include <gtest/gtest.h>

using namespace qy;

namespace {

// Turns an action into its enumerator's name, so a failing key case prints readable words rather
// than numbers. A value outside the listed enumerators comes back as "?". A new action needs a
// case here, or two different unnamed actions would compare as equal.
const char* Name(TEditorKeyAction a)
{
    switch (a) {
    case TEditorKeyAction::ToEditBox: return "ToEditBox";
    case TEditorKeyAction::Cancel: return "Cancel";
    case TEditorKeyAction::Apply: return "Apply";
    case TEditorKeyAction::ApplyAndClose: return "ApplyAndClose";
    case TEditorKeyAction::Refuse: return "Refuse";
    case TEditorKeyAction::NextCell: return "NextCell";
    case TEditorKeyAction::PreviousCell: return "PreviousCell";
    case TEditorKeyAction::NextNode: return "NextNode";
    case TEditorKeyAction::PreviousNode: return "PreviousNode";
    }
    return "?";
}

} // namespace

TEST(TreeViewRules, EditorKeys)
{
    using A = TEditorKeyAction;
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        A numeric; // numeric editor with apply-on-Enter
        A text;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The numeric column turns on small differences. A comma from the keypad goes to the edit box
    // but a plain comma is refused. Shift with a letter is refused, while Ctrl with a letter
    // cancels. Left and Right change cells in a numeric editor but stay with the edit box in a
    // text editor.
    const Case cases[] = {
        {"digit", Qt::Key_7, none, A::ToEditBox, A::ToEditBox},
        {"keypad digit", Qt::Key_3, Qt::KeypadModifier, A::ToEditBox, A::ToEditBox},
        {"minus", Qt::Key_Minus, none, A::ToEditBox, A::ToEditBox},
        {"full stop", Qt::Key_Period, none, A::ToEditBox, A::ToEditBox},
        {"backspace", Qt::Key_Backspace, none, A::ToEditBox, A::ToEditBox},
        {"delete", Qt::Key_Delete, none, A::ToEditBox, A::ToEditBox},
        {"insert", Qt::Key_Insert, none, A::ToEditBox, A::ToEditBox},
        {"keypad separator", Qt::Key_Comma, Qt::KeypadModifier, A::ToEditBox, A::ToEditBox},
        {"comma", Qt::Key_Comma, none, A::Refuse, A::ToEditBox},
        {"letter", Qt::Key_A, none, A::Refuse, A::ToEditBox},
        {"capital letter", Qt::Key_A, Qt::ShiftModifier, A::Refuse, A::ToEditBox},
        {"accented letter", Qt::Key_Eacute, none, A::Refuse, A::ToEditBox},
        {"sign", Qt::Key_Percent, Qt::ShiftModifier, A::Refuse, A::ToEditBox},
        {"ctrl-letter", Qt::Key_V, Qt::ControlModifier, A::Cancel, A::ToEditBox},
        {"space", Qt::Key_Space, none, A::Cancel, A::ToEditBox},
        {"shift", Qt::Key_Shift, Qt::ShiftModifier, A::Cancel, A::ToEditBox},
        {"ctrl", Qt::Key_Control, Qt::ControlModifier, A::Cancel, A::ToEditBox},
        {"home", Qt::Key_Home, none, A::Cancel, A::ToEditBox},
        {"enter", Qt::Key_Return, none, A::Apply, A::ApplyAndClose},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, A::Apply, A::ApplyAndClose},
        {"escape", Qt::Key_Escape, none, A::Cancel, A::Cancel},
        {"tab", Qt::Key_Tab, none, A::NextCell, A::NextCell},
        {"shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, A::PreviousCell, A::PreviousCell},
        {"left", Qt::Key_Left, none, A::PreviousCell, A::ToEditBox},
        {"right", Qt::Key_Right, none, A::NextCell, A::ToEditBox},
        {"up", Qt::Key_Up, none, A::PreviousNode, A::PreviousNode},
        {"down", Qt::Key_Down, none, A::NextNode, A::NextNode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same key is asked about twice, and only the third argument differs: true for a
        // numeric editor, false for a text one. Apply-on-Enter is on in both calls, which is why
        // Enter gives Apply or ApplyAndClose.
        EXPECT_STREQ(Name(EditorKeyAction(c.key, c.modifiers, true, true, false)), Name(c.numeric));
        EXPECT_STREQ(Name(EditorKeyAction(c.key, c.modifiers, false, true, false)), Name(c.text));
    }
    // Enter in a numeric editor without apply-on-Enter: advance, or the edit box's own.
    EXPECT_EQ(EditorKeyAction(Qt::Key_Return, {}, true, false, true), A::NextCell);
    EXPECT_EQ(EditorKeyAction(Qt::Key_Return, {}, true, false, false), A::ToEditBox);
}

TEST(TreeViewRules, TextEditingNodesAndCellMoves)
{
    // The node is given the descriptor's address, so the descriptor is declared first and is
    // destroyed last.
    TValueToolbox<double> d(QStringLiteral("Depth"), 10, 0, QStringLiteral("m"));
    TOptValueTreeObject<double> value(nullptr, &d);
    TTextTreeObject text(nullptr, QStringLiteral("Notes"), QStringLiteral("Notes"));
    EXPECT_FALSE(EditsAsText(&value));
    EXPECT_TRUE(EditsAsText(&text));
    EXPECT_FALSE(EditsAsText(nullptr));

    struct Case
    {
        const char* name;
        TCellMove move;
        bool sameNode;
        int column;
    };
    // NextCell takes the current column and the last editable one: from 1 of 3 it moves to 2, from
    // 3 of 3 it leaves the node. PreviousCell needs no count, because column 1 is the first
    // editable column.
    const Case cases[] = {
        {"tab within a node of three columns", NextCell(1, 3), true, 2},
        {"tab from the last editable column", NextCell(3, 3), false, -1},
        {"tab from a one-column node", NextCell(1, 1), false, -1},
        {"shift-tab within a node", PreviousCell(3), true, 2},
        {"shift-tab from column 1", PreviousCell(1), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.move.sameNode, c.sameNode);
        // The column is checked only when the move stays in the node. The -1 in the other rows is
        // a filler and is not compared with anything.
        if (c.sameNode) {
            EXPECT_EQ(c.move.column, c.column);
        }
    }
    // Reaching another node: column 1 going forward, its last editable column going back.
    EXPECT_EQ(ColumnAfterCellMove(true, 4), 1);
    EXPECT_EQ(ColumnAfterCellMove(false, 4), 4);
    // Up and Down keep the column while the new node can edit it.
    EXPECT_EQ(ColumnAfterNodeMove(3, 4), 3);
    // Column 3 does not exist for editing in a node whose last editable column is 1, so the move
    // falls back to 1.
    EXPECT_EQ(ColumnAfterNodeMove(3, 1), 1);
    EXPECT_EQ(ColumnAfterNodeMove(1, 1), 1);
}

TEST(TreeViewRules, EditBoxBounds)
{
    // The cell is given as left, top, right, bottom: 80 pixels wide and 22 high, slightly taller
    // than the 20-pixel box centred in it.
    const TRect cell{120, 40, 200, 62};
    // 20 pixels high, centred: (40 + 62 - 20) / 2 = 41.
    TRect r = EditorBounds(cell, 400, true, 1.0);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 41);
    EXPECT_EQ(r.bottom - r.top, 20);
    // With the third argument true the box runs past the cell to 18 pixels short of the 400 width.
    // With it false the box ends at the cell's own right edge, 200.
    EXPECT_EQ(r.right, 400 - 18);
    r = EditorBounds(cell, 400, false, 1.0);
    EXPECT_EQ(r.right, 200);
    // At 144 dpi: 30 pixels high, 27 from the edge; (40 + 62 - 30) / 2 = 36.
    r = EditorBounds(cell, 400, true, 1.5);
    EXPECT_EQ(r.bottom - r.top, 30);
    EXPECT_EQ(r.top, 36);
    // The margin scales with the last argument: 18 * 1.5 = 27, and 400 - 27 = 373.
    EXPECT_EQ(r.right, 373);

    TValueToolbox<double> d(QStringLiteral("Depth"), 10, 0, QStringLiteral("m"));
    TOptValueTreeObject<double> value(nullptr, &d);
    EXPECT_FALSE(ColumnsEmptyFrom(value, 2, 3)) << "the units show in column 2";
    TValueToolbox<double> bare(QStringLiteral("Ratio"), 1, 0);
    TOptValueTreeObject<double> ratio(nullptr, &bare);
    // This descriptor was built without units, so nothing is shown from column 2 on.
    EXPECT_TRUE(ColumnsEmptyFrom(ratio, 2, 3));
}

TEST(TreeViewRules, CellImages)
{
    TValueToolbox<double> d(QStringLiteral("Depth"), 10, 0, QStringLiteral("m"));
    TOptValueTreeObject<double> value(nullptr, &d);
    // The first value set also becomes the default, so 2 equals its default here. The later 3
    // leaves that default at 2 and therefore brings up the image.
    value.SetValue(2);
    EXPECT_EQ(CellImageIndex(value, 1), -1) << "equal to its default";
    value.SetValue(3);
    EXPECT_EQ(CellImageIndex(value, 1), kImageDiffersFromDefault);
    // A column the node cannot edit shows the node's own image.
    EXPECT_EQ(CellImageIndex(value, 0), -1);
    value.SetComments(QStringLiteral("measured in 2014"));
    EXPECT_EQ(CellImageIndex(value, 0), 0);
}

TEST(TreeViewRules, DropIndexPlacesTheChildWhereItWasDropped)
{
    // Children A B C D (0..3); the container takes the child out, then inserts it.
    struct Case
    {
        const char* name;
        int current, target;
        bool below;
        int index;
    };
    // The index counts positions after the dragged child has been taken out: target, plus 1 when
    // dropped below, minus 1 when the child stood before the target. A below D gives 3 + 1 - 1 =
    // 3. C below A gives 0 + 1 = 1, with nothing subtracted because C stood after A.
    const Case cases[] = {
        {"A above C", 0, 2, false, 1},  // B A C D
        {"A below B", 0, 1, true, 1},   // B A C D
        {"A below D", 0, 3, true, 3},   // B C D A
        {"D above A", 3, 0, false, 0},  // D A B C
        {"C below A", 2, 0, true, 1},   // A C B D
        {"B above C", 1, 2, false, 1},  // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropIndex(c.current, c.target, c.below), c.index);
    }
}
