// Popup menus of nodes shown from a tree view (choices and months on a left
// click, a row's commands on the right button), and the small drawing and
// menu helpers.

#include "WidgetTestSupport.h"

#include "core/CaptionTreeObjects.h"
#include "core/DayMonthTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "core/Toolbox.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"
#include "core/widgets/WidgetTools.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Opens the popup menus of tree nodes through a real view and checks what choosing an entry does
// to the node, then tests the progress bar and the menu, button and redraw helpers on plain Qt
// objects. A menu test builds its own TMenuTree, shows the view, finds a cell with CellCentre and
// opens the menu by a mouse event or ShowNodeMenu. It then triggers actions by caption and reads
// the result back from the node or from the model's cell. Captions flattens a menu into strings,
// separators as "-", so that entries and their order are compared at once.
QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* a : menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// A row with a check box whose name offers a menu of commands and is
// renamed in place.
class TCommandsNode : public TCustomFormatTreeObject
{
public:
    explicit TCommandsNode(TCustomContainerTreeObject* parent)
        : TCustomFormatTreeObject(parent, QStringLiteral("Commands"), {})
    {
        SetCheckType(kCheckTypeCheckBox);
    }
    // The point is ignored: anywhere in column 0 qualifies, the check box included. That a press
    // on the box opens no menu, as the test below expects, is therefore not decided here.
    bool CanShowPopupMenu(TPoint, const THitInfo& hit) const override { return hit.column == 0; }
    bool CreateMenu(TPopupMenuModel& menu, TPoint& point, const THitInfo& hit) override
    {
        // The model comes from the caller, so it is emptied first; entries already in it would
        // otherwise stay above Rename.
        menu.Clear();
        // Replaces the caller's point with the cell's own screen position, so the menu's place
        // doesn't depend on where in the cell the button went down.
        point = GetCellScreenPoint(hit.node, hit.column);
        TMenuItem rename;
        rename.caption = QStringLiteral("Rename");
        menu.items.push_back(rename);
        return true;
    }
    bool CanEditColumn(int column) const override { return column == 0; }
    bool EditsAsText() const override { return true; }
    bool AcceptEditedText(const QString& text, int column) override
    {
        // Returning false refuses the text and leaves the name as it was.
        if (column != 0)
            return false;
        SetName(text);
        return true;
    }
};

struct TMenuTree
{
    explicit TMenuTree(int optionCount)
    {
        // Entries are numbered from 0, so an entry's number equals its index: a count of 3 gives
        // "Soil 0" to "Soil 2".
        for (int i = 0; i < optionCount; ++i)
            options << QStringLiteral("Soil %1").arg(i);
        // The menu tests rely on this index for the ticked entry and group; it needs an
        // optionCount of at least 3.
        choice.SetSelectedIndex(2);
        sowing.AllowNone = true;
        view.SetTreeModel(&model);
        view.resize(500, 200);
        root.ConnectToTree(&model);
        // Must follow the connection: rows under a collapsed root have no visual rectangle, and
        // CellCentre would give no usable point for them.
        view.expandAll();
    }
    QPoint CellCentre(const TCustomTreeObject& object, int column) const
    {
        // The result is in viewport coordinates, which is why the tests send their mouse events to
        // the viewport and not to the view.
        return view.visualRect(model.IndexOf(object.GetNode(), column)).center();
    }

    // Declared before the descriptor that takes its address, and still empty at that moment; the
    // constructor body fills it afterwards. Destruction runs in reverse, so the nodes go before
    // the view, the model and the descriptors they were given.
    QStringList options;
    TOptionsToolbox choiceDescriptor{QStringLiteral("Soil type"), &options};
    TDateToolbox dateDescriptor{QStringLiteral("Sowing date")};
    TTreeModel model{{QStringLiteral("Parameter"), QStringLiteral("Value"), QString()}};
    TTreeView view;
    TCaptionTreeObject root{nullptr, QStringLiteral("Crop")};
    TOptionsMenuTreeObject choice{&root, &choiceDescriptor};
    TDayMonthTreeObject sowing{&root, &dateDescriptor};
    TCommandsNode commands{&root};
};

} // namespace

TEST(NodeMenus, ChoiceMenuSelectsTheClickedEntry)
{
    TMenuTree t(3);
    ASSERT_TRUE(ShowActive(t.view));
    // Only the value column offers the menu.
    EXPECT_EQ(t.view.ShowNodeMenu(t.CellCentre(t.choice, 0)), nullptr);
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, t.CellCentre(t.choice, 1));
    // The popup doesn't block: mouseClick has returned and the menu is still open, so it can be
    // looked up as the active popup.
    auto* menu = qobject_cast<TStyledPopupMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "a click in the value column pops the menu up";
    EXPECT_EQ(menu->Model().sideBarCaption, "Options");
    EXPECT_EQ(Captions(*menu), (QStringList{"Soil 0", "Soil 1", "Soil 2"}));
    EXPECT_TRUE(menu->FindAction(QStringLiteral("Soil 2"))->isChecked());
    SaveScreenshot(*menu, QStringLiteral("choice_menu"));

    int changes = 0;
    // Set after the fixture has made its own selection, so the count covers the menu's change
    // alone.
    t.choice.SetOnParameterChange([&](TCustomFormatTreeObject*) { ++changes; });
    menu->FindAction(QStringLiteral("Soil 1"))->trigger();
    // Triggering an action from code doesn't close its popup, so the test does it.
    menu->close();
    EXPECT_EQ(t.choice.GetSelectedIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.model.IndexOf(t.choice.GetNode(), 1).data().toString(), "Soil 1");
}

TEST(NodeMenus, ARowsMenuOpensOnTheRightButtonAndALeftClickSelectsOrTicks)
{
    TMenuTree t(3);
    ASSERT_TRUE(ShowActive(t.view));
    QWidget* viewport = t.view.viewport();
    const QModelIndex row = t.model.IndexOf(t.commands.GetNode(), 0);
    const QRect cell = t.view.visualRect(row);
    // The middle of the cell's width, to land on the name and clear of the check box at the left
    // edge.
    const QPoint name(cell.left() + cell.width() / 2, cell.center().y());
    const int margin = t.view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t.view) + 1;
    // Aims at the middle of the check box from the style's own metrics. With a focus margin of 2
    // and an indicator 13 wide, that is 2 + 1 + 6 = 9 pixels from the cell's left edge.
    const QPoint box(cell.left() + margin + t.view.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2,
                     cell.center().y());

    // A left click on the name selects the row: no menu, no rename editor.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, name);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(t.view.currentIndex(), row);
    EXPECT_FALSE(t.view.IsEditing());
    // The right button opens the menu.
    QTest::mousePress(viewport, Qt::RightButton, {}, name);
    // No release has been sent yet, so this also shows that the menu opens on the press.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(Captions(*menu), QStringList{"Rename"});
    menu->close();
    // Completes the earlier press, so that the following events don't start with the right button
    // held.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, name);
    // F2 renames.
    QTest::keyClick(&t.view, Qt::Key_F2);
    EXPECT_TRUE(t.view.IsEditing());
    t.view.EndEditing();

    // A press on the check box opens no menu, with either button.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, box);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mousePress(viewport, Qt::RightButton, {}, box);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, box);
}

TEST(NodeMenus, LongChoiceListsAreGroupedByTens)
{
    TMenuTree t(25);
    ASSERT_TRUE(ShowActive(t.view));
    // 25 entries make two full groups and a last one of five, 20 to 24.
    TStyledPopupMenu* menu = t.view.ShowNodeMenu(t.CellCentre(t.choice, 1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(Captions(*menu), (QStringList{"Soil 0  -  Soil 9", "Soil 10  -  Soil 19", "Soil 20  -  Soil 24"}));
    // The selected index is 2, which falls in the first group, 0 to 9.
    EXPECT_TRUE(menu->actions().at(0)->isChecked()) << "the group of the selected entry";
    EXPECT_FALSE(menu->actions().at(1)->isChecked());
    // "Soil 21" is not among the top-level captions checked above, so FindAction has to look
    // inside the groups as well.
    menu->FindAction(QStringLiteral("Soil 21"))->trigger();
    menu->close();
    EXPECT_EQ(t.choice.GetSelectedIndex(), 21);
}

TEST(NodeMenus, MonthMenuWithNone)
{
    TMenuTree t(3);
    ASSERT_TRUE(ShowActive(t.view));
    EXPECT_EQ(t.view.ShowNodeMenu(t.CellCentre(t.sowing, 1)), nullptr) << "the day is typed, not chosen";
    TStyledPopupMenu* menu = t.view.ShowNodeMenu(t.CellCentre(t.sowing, 2));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Model().sideBarCaption, "Months");
    EXPECT_EQ(Captions(*menu), (QStringList{"None", "-", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                            "Sep", "Oct", "Nov", "Dec"}));
    menu->FindAction(QStringLiteral("Mar"))->trigger();
    menu->close();
    // The month counts from 1 and isn't the entry's place in the menu: "Mar" stands at position 4,
    // after "None", the separator, "Jan" and "Feb".
    EXPECT_EQ(t.sowing.GetMonth(), 3);
    EXPECT_EQ(t.model.IndexOf(t.sowing.GetNode(), 2).data().toString(), "Mar");

    menu = t.view.ShowNodeMenu(t.CellCentre(t.sowing, 2));
    ASSERT_TRUE(menu);
    menu->FindAction(QStringLiteral("None"))->trigger();
    menu->close();
    EXPECT_EQ(t.model.IndexOf(t.sowing.GetNode(), 2).data().toString(), "-");
}

TEST(WidgetTools, ProgressBarHatchesUpToThePercentage)
{
    // Counts the hatch lines: dark pixels on the bar's middle row, inside the frame.
    auto hatchLines = [](int percent) {
        QImage image(200, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        DrawProgressBar(painter, percent, QRect(0, 0, 200, 24));
        painter.end();
        int lines = 0;
        // Counts steps from light to dark, so a line several pixels thick counts once. Starting at
        // 1 gives each pixel a left neighbour, and a dark frame pixel at 0 adds nothing.
        for (int x = 1; x < 150; ++x)
            if (qGray(image.pixel(x, 12)) < 128 && qGray(image.pixel(x - 1, 12)) >= 128)
                ++lines;
        return lines;
    };
    EXPECT_EQ(hatchLines(0), 0);
    const int half = hatchLines(50), full = hatchLines(100);
    EXPECT_GT(half, 20);
    // The slack of 2 allows for lines cut off at the end of the filled part: with 25 lines at
    // half, 48 to 52 pass at full.
    EXPECT_NEAR(full, 2 * half, 2);
}

TEST(WidgetTools, MenuAndButtonHelpers)
{
    QMenu menu;
    // Differs from the values both handlers store, so a handler that didn't run would show.
    int clicked = -1;
    AddMenuItem(&menu, QStringLiteral("First"), QStringLiteral("the first"), -1, 1, true, true, [&] { clicked = 1; });
    AddMenuItem(&menu, QStringLiteral("-"), {}, -1, -1, false, false, {});
    QAction* second = AddMenuItem(&menu, QStringLiteral("Second"), {}, 7, 2, true, false, [&] { clicked = 2; });
    EXPECT_EQ(Captions(menu), (QStringList{"First", "-", "Second"}));
    second->trigger();
    EXPECT_EQ(clicked, 2);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(menu.actions().at(0)->isChecked()) << "radio entries tick one at a time";
    EXPECT_EQ(second->data().toInt(), 2);
    ClearMenu(&menu);
    EXPECT_TRUE(menu.actions().isEmpty());

    QPushButton button(QStringLiteral("Continue..."));
    FitButtonToCaption(&button);
    const double scale = button.logicalDpiX() / 96.0;
    // The caption's width plus 44 pixels at 96 dpi, scaled and cut to whole pixels: 55 at 120 dpi,
    // 66 at 144.
    EXPECT_EQ(button.width(),
              button.fontMetrics().horizontalAdvance(button.text()) + static_cast<int>(44 * scale));

    QWidget widget;
    // Passing true stops the redraw and false resumes it, the reverse of what the name suggests.
    SetControlRedraw(&widget, true);
    SetControlRedraw(&widget, true);
    EXPECT_FALSE(widget.updatesEnabled());
    SetControlRedraw(&widget, false); // one thaw undoes any number of freezes
    EXPECT_TRUE(widget.updatesEnabled());
    // There is nothing to compare here: the check is that a null widget is accepted without a
    // crash.
    SetControlRedraw(nullptr, true);
}
