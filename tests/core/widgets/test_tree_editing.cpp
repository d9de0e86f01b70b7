// In-place editing in a tree view: keys of numeric and text editors, values
// refused by their node, moves from cell to cell and the edit box's place.

#include "TreeFixture.h"
#include "WidgetTestSupport.h"
#include "core/TreeTestHelpers.h"

#include "core/widgets/TreeEditor.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// The tree in a window with a second control to click.
struct TEditWindow : TTreeFixture
{
    TEditWindow()
    {
        view.setParent(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        layout->addWidget(other);
        window.resize(640, 360);
    }
    // The view belongs to the fixture, not to the window.
    ~TEditWindow() { view.setParent(nullptr); }
    // Focuses a cell; the view opens its editor.
    TTreeCustomEditor* Edit(const TCustomTreeObject& object, int column)
    {
        const QModelIndex cell = Cell(object, column);
        view.setCurrentIndex(cell);
        if (!view.OpenEditor()) // already the focused cell
            view.edit(cell);
        return view.OpenEditor();
    }
    // The focused cell as (caption, column); ("", -1) when none.
    std::pair<QString, int> Focus() const
    {
        const QModelIndex current = view.currentIndex();
        if (!current.isValid())
            return {QString(), -1};
        return {current.siblingAtColumn(0).data().toString(), current.column()};
    }

    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
};

} // namespace

TEST(TreeEditing, NumericEditorKeys)
{
    TEditWindow w;
    ASSERT_TRUE(ShowActive(w.window));

    // Digits, "-", ".", Backspace and Delete edit; Enter applies and stays,
    // showing the value as the node formats it, all selected.
    TTreeCustomEditor* editor = w.Edit(w.depth, 1);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->IsNumeric());
    EXPECT_EQ(editor->text(), "1.5");
    QTest::keyClicks(editor, "3.250");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Home); // no key of a number: the edit is cancelled
    EXPECT_EQ(w.depth.GetValue(), 1.5);
    EXPECT_FALSE(w.view.OpenEditor());

    editor = w.Edit(w.depth, 1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "3.250");
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "3.25");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.depth.GetValue(), 3.25);
    ASSERT_EQ(w.view.OpenEditor(), editor) << "Enter keeps a numeric editor open";
    EXPECT_EQ(editor->selectedText(), "3.25");

    // A letter is refused with the parameter's range; the value stays and
    // the box shows it again, all selected, for the next try.
    {
        MessageCapture capture;
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_X);
        EXPECT_EQ(capture.Texts(), QStringList{QStringLiteral("The value you have entered for \"Depth\" (7x) is not "
                                                              "a number from 0 to 10 m.\nIt has not been stored: "
                                                              "the value stays 3.25.")});
        ASSERT_EQ(w.view.OpenEditor(), editor);
        EXPECT_EQ(editor->selectedText(), "3.25");
        EXPECT_EQ(w.depth.GetValue(), 3.25);
    }
    // Home is no key of a number either: it cancels.
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_FALSE(w.view.OpenEditor());
    EXPECT_EQ(w.depth.GetValue(), 3.25);

    // So does Shift, and Escape after typing.
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Shift ? "shift" : "escape");
        editor = w.Edit(w.depth, 1);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, "9");
        QTest::keyClick(editor, key);
        EXPECT_FALSE(w.view.OpenEditor());
        EXPECT_EQ(w.depth.GetValue(), 3.25);
    }

    // Clicking another control hands the text back and leaves the focus there.
    editor = w.Edit(w.depth, 1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "4");
    w.other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w.depth.GetValue(), 4);
    EXPECT_TRUE(w.other->hasFocus());
}

TEST(TreeEditing, TextEditorAppliesOnceAndClosesOnEnter)
{
    TEditWindow w;
    ASSERT_TRUE(ShowActive(w.window));
    int changes = 0;
    w.notes.SetOnParameterChange([&](TCustomFormatTreeObject*) { ++changes; });
    TTreeCustomEditor* editor = w.Edit(w.notes, 1);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->IsNumeric());
    QTest::keyClicks(editor, "Sandy, 20% stones");
    QTest::keyClick(editor, Qt::Key_Left); // a text editor keeps Left and Right
    EXPECT_TRUE(w.view.OpenEditor());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(w.view.OpenEditor());
    EXPECT_EQ(w.notes.GetColumnText(1), "Sandy, 20% stones");
    EXPECT_EQ(changes, 1) << "handed back exactly once";
}

TEST(TreeEditing, RefusedValueKeepsTheOldValueAndSaysWhy)
{
    TEditWindow w;
    MessageCapture capture;
    ASSERT_TRUE(ShowActive(w.window));
    TTreeCustomEditor* editor = w.Edit(w.bounded, 1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "150");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.bounded.value, 40);
    EXPECT_EQ(capture.Texts(), QStringList{"Bounded must be at most 100."});
    EXPECT_EQ(editor->text(), "40") << "the box shows the node's value again";
    EXPECT_EQ(editor->selectedText(), "40");
    EXPECT_EQ(w.Cell(w.bounded, 1).data().toString(), "40");
}

TEST(TreeEditing, MovesSkipNodesThatCannotEditTheirValue)
{
    TEditWindow w;
    ASSERT_TRUE(ShowActive(w.window));
    using F = std::pair<QString, int>;

    // Tab walks the value columns and on to the next editable node, over
    // the caption; Right does the same in numeric editors.
    struct Step
    {
        Qt::Key key;
        F focus;
    };
    w.Edit(w.depth, 1);
    const Step forward[] = {
        {Qt::Key_Tab, {"Layer depth", 1}}, {Qt::Key_Right, {"Layer depth", 2}},
        {Qt::Key_Tab, {"Layer depth", 3}}, {Qt::Key_Tab, {"Notes", 1}},
        {Qt::Key_Tab, {"Ratio", 1}},       {Qt::Key_Tab, {"Bounded", 1}},
    };
    for (const Step& s : forward) {
        TTreeCustomEditor* editor = w.view.OpenEditor();
        ASSERT_TRUE(editor) << "an editor follows the focus";
        QTest::keyClick(editor, s.key);
        EXPECT_EQ(w.Focus(), s.focus);
    }
    // At the end of the tree no node is focused and no editor open.
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Tab);
    EXPECT_EQ(w.Focus(), F(QString(), -1));
    EXPECT_FALSE(w.view.OpenEditor());

    // Shift-Tab in a text editor goes to the last editable column of the
    // previous editable node; Left then walks back within it.
    w.Edit(w.notes, 1);
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focus(), F("Layer depth", 3));
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Left);
    EXPECT_EQ(w.Focus(), F("Layer depth", 2));
    // Down keeps the column only where the next node can edit it.
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Down);
    EXPECT_EQ(w.Focus(), F("Notes", 1));
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Up);
    EXPECT_EQ(w.Focus(), F("Layer depth", 1));
    // Up from the first editable node hands the text back and leaves no focus.
    w.Edit(w.depth, 1);
    QTest::keyClicks(w.view.OpenEditor(), "2");
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Up);
    EXPECT_EQ(w.Focus(), F(QString(), -1));
    EXPECT_FALSE(w.view.OpenEditor());
    EXPECT_EQ(w.depth.GetValue(), 2);

    // A numeric editor cancels Shift-Tab at the Shift key.
    w.Edit(w.ratio, 1);
    QTest::keyClicks(w.view.OpenEditor(), "1");
    QTest::keyClick(w.view.OpenEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(w.view.OpenEditor());
    EXPECT_EQ(w.ratio.GetValue(), 0.5);
    EXPECT_EQ(w.Focus(), F("Ratio", 1));
}

TEST(TreeEditing, EditBoxIsTwentyPixelsHighAndWideWhenNothingFollows)
{
    TEditWindow w;
    ASSERT_TRUE(ShowActive(w.window));
    const double scale = w.view.logicalDpiY() / 96.0;
    const int height = static_cast<int>(std::lround(20 * scale));
    const int margin = static_cast<int>(std::lround(18 * scale));

    // Ratio shows nothing after its value: the box reaches the tree's width - 18.
    TTreeCustomEditor* editor = w.Edit(w.ratio, 1);
    ASSERT_TRUE(editor);
    const QRect cell = w.view.visualRect(w.Cell(w.ratio, 1));
    EXPECT_EQ(editor->geometry().height(), height);
    EXPECT_EQ(editor->geometry().left(), cell.left());
    EXPECT_EQ(editor->geometry().right() + 1, w.view.viewport()->width() - margin);
    EXPECT_NEAR(editor->geometry().center().y(), cell.center().y(), 1);
    SaveScreenshot(w.window, QStringLiteral("tree_editor"));
    QTest::keyClick(editor, Qt::Key_Escape);

    // Depth shows its units: the box ends with the cell.
    editor = w.Edit(w.depth, 1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->geometry().right(), w.view.visualRect(w.Cell(w.depth, 1)).right());
    EXPECT_EQ(editor->geometry().height(), height);
}
