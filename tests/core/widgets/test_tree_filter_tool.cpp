// The tree filter bar as a user drives it: showing the filter box and
// typing, dragging and double-clicking the divider, the filter menu popup,
// and the recent files in a File menu.

#include "WidgetTestSupport.h"
#include "core/FilterFixture.h"
#include "core/FileHistory.h"
#include "core/FilterMenu.h"
#include "core/widgets/FileHistoryMenu.h"
#include "core/widgets/FilterMenuWindow.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Works the tree filter bar with mouse and key events and checks the rows left in the tree, the
// state of the filter and the regions of the bar's layout. TFilteredPanel joins a bar and a tree
// view over one model; Click turns a named part of the bar into a click at the centre of its
// current region. The filter starts collapsed, so the bar tests click ShowFilter before they use
// the edit box, the divider or the drop button. The last test stands apart: it ties a file history
// to a plain QMenu and compares the menu's actions after changes to the list.
QPoint Centre(const TRect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A simulations panel: the bar above its tree, 420 pixels wide.
struct TFilteredPanel
{
    TFilteredPanel()
    {
        auto* layout = new QVBoxLayout(&host);
        // Without margins the bar spans the whole host, so its width follows from the host's 420
        // pixels.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new TTreeFilterTool(&host);
        view = new TTreeView(&host);
        layout->addWidget(bar);
        layout->addWidget(view);
        view->SetTreeModel(&model);
        // The view already has its model when the bar gets it, and the container is added before
        // ConnectTreeObjects, so there are objects to connect by then.
        bar->SetTree(view);
        bar->SetCaption(QStringLiteral("Simulations"));
        bar->Filter().AddDataContainer(&objects.simulations);
        bar->ConnectTreeObjects();
        host.resize(420, 300);
    }
    ~TFilteredPanel()
    {
        // The objects leave the view first.
        model.Clear();
    }
    // The names of the items the tree shows.
    QStringList ShownItems() const
    {
        // Read from the model's nodes, not from the rows on screen, so the result doesn't depend
        // on scrolling. Nodes whose object is not a TFilterItem are passed over.
        QStringList names;
        for (PTreeNode node : model.GetNodes())
            if (auto* item = dynamic_cast<TFilterItem*>(GetTreeObject(&model, node)))
                names << item->GetName();
        return names;
    }
    void Click(TFilterBarObject object)
    {
        // Looked up at each click, since regions move or vanish as the bar changes state.
        const TFilterBarLayout& l = bar->GetLayout();
        const TRect* regions[] = {&l.showFilter, &l.text, &l.dropButton, &l.cancel, &l.optimise, &l.divider};
        // Runs parallel to the regions above: entry i here names region i there, and the loop's
        // bound of 6 is the length of both. A new part needs all three changed.
        const TFilterBarObject objectsOf[] = {TFilterBarObject::ShowFilter, TFilterBarObject::Text,
                                              TFilterBarObject::DropButton, TFilterBarObject::Cancel,
                                              TFilterBarObject::Optimise, TFilterBarObject::Divider};
        for (int i = 0; i < 6; ++i)
            if (objectsOf[i] == object) {
                // A part that isn't shown has no region to click. The failed assertion leaves this
                // helper alone, and the calling test carries on after it.
                ASSERT_NE(*regions[i], kNoRegion);
                QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(*regions[i]));
                return;
            }
    }

    // Declared first and so destroyed last: the host goes first, with the bar and view it owns,
    // then the objects, then the model.
    TTreeModel model{{QStringLiteral("Simulation")}};
    TFilterObjects objects;
    QWidget host;
    TTreeFilterTool* bar = nullptr;
    TTreeView* view = nullptr;
};

} // namespace

TEST(TreeFilterTool, ShowTypeAndCloseTheFilter)
{
    TFilteredPanel panel;
    ASSERT_TRUE(ShowActive(panel.host));
    EXPECT_EQ(panel.bar->height(), kFilterBarHeight);
    EXPECT_TRUE(panel.bar->Filter().GetCollapsed());
    // All ten items; the later counts are measured against this.
    EXPECT_EQ(panel.ShownItems().size(), 10);

    panel.Click(TFilterBarObject::ShowFilter);
    QLineEdit* edit = panel.bar->GetEditBox();
    ASSERT_TRUE(edit->isVisible()) << "the empty box opens ready for typing";
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->geometry().left(), panel.bar->GetLayout().text.left);

    QTest::keyClicks(edit, QStringLiteral("soil"));
    EXPECT_EQ(panel.ShownItems().size(), 4) << "the tree filters while typing";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    // One entry, though the tree was filtered on the way: the partial texts "s", "so" and "soi"
    // are not recorded.
    EXPECT_EQ(panel.bar->Filter().GetRecentFilters(), QStringList{QStringLiteral("soil")});

    panel.objects.Item(1).SetCheckState(kCheckStateChecked);
    panel.objects.Item(5).SetCheckState(kCheckStateChecked);
    panel.bar->UpdateCheckedCount();
    // Both numbers before the bracket concern the filtered tree: items 1 and 5 are ticked among
    // the 4 shown, and 10 - 4 = 6 are hidden.
    EXPECT_EQ(FilterCountsText(panel.bar->Filter().GetCounts(), true), QStringLiteral("2 of 4 active (6 Hidden)"));
    panel.view->expandAll();
    QTest::mouseMove(panel.bar, Centre(panel.bar->GetLayout().text));
    EXPECT_EQ(panel.bar->cursor().shape(), Qt::IBeamCursor);
    SaveScreenshot(panel.host, QStringLiteral("tree_filter_bar"));

    // Cancel shows everything again; a click on the text re-applies the filter.
    panel.Click(TFilterBarObject::Cancel);
    EXPECT_EQ(panel.ShownItems().size(), 10);
    // With no filter applied there is nothing to cancel, so the part loses its region.
    EXPECT_EQ(panel.bar->GetLayout().cancel, kNoRegion);
    panel.Click(TFilterBarObject::Text);
    // Unlike the empty box at the start, a box that still holds "soil" applies its text on the
    // click and doesn't open for typing.
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(panel.ShownItems().size(), 4);
}

TEST(TreeFilterTool, DividerDragIsClampedAndDoubleClickHides)
{
    TFilteredPanel panel;
    ASSERT_TRUE(ShowActive(panel.host));
    panel.Click(TFilterBarObject::ShowFilter);
    // ShowFilter has opened the edit box with the focus; Escape closes it before the drag starts.
    QTest::keyClick(panel.bar->GetEditBox(), Qt::Key_Escape);
    const int barWidth = panel.bar->width();
    // Taken once before the drag, so that all three moves are measured from the press point.
    const QPoint divider = Centre(panel.bar->GetLayout().divider);

    QTest::mousePress(panel.bar, Qt::LeftButton, {}, divider);
    QTest::mouseMove(panel.bar, divider - QPoint(300, 0));
    // The box lies right of the divider, so moving left widens it. From 200 the move asks for 500,
    // and the limit leaves 20 pixels of the bar: 400 of 420.
    EXPECT_EQ(panel.bar->Filter().GetFilterBoxWidth(), barWidth - 20);
    QTest::mouseMove(panel.bar, divider + QPoint(300, 0));
    // Moving right asks for 200 - 300 = -100 and stops at the lower limit.
    EXPECT_EQ(panel.bar->Filter().GetFilterBoxWidth(), 60);
    QTest::mouseMove(panel.bar, divider - QPoint(50, 0));
    // 200 + 50: the width follows from the mouse position, and the earlier clamped moves leave no
    // trace in it.
    EXPECT_EQ(panel.bar->Filter().GetFilterBoxWidth(), 250);
    QTest::mouseRelease(panel.bar, Qt::LeftButton, {}, divider - QPoint(50, 0));
    // The box begins 2 pixels right of the edge its width gives: 420 - 250 + 2 = 172.
    EXPECT_EQ(panel.bar->GetLayout().filterBox.left, barWidth - 250 + 2);

    // The divider's region is read again because the drag has moved it.
    QTest::mouseDClick(panel.bar, Qt::LeftButton, {}, Centre(panel.bar->GetLayout().divider));
    EXPECT_TRUE(panel.bar->Filter().GetCollapsed());
    EXPECT_NE(panel.bar->GetLayout().showFilter, kNoRegion);
}

TEST(TreeFilterTool, FilterMenuPopup)
{
    TFilteredPanel panel;
    ASSERT_TRUE(ShowActive(panel.host));
    panel.Click(TFilterBarObject::ShowFilter);
    QTest::keyClicks(panel.bar->GetEditBox(), QStringLiteral("wheat"));
    QTest::keyClick(panel.bar->GetEditBox(), Qt::Key_Return);
    panel.bar->EnvokeEditor();
    // The box reopens for a second filter; emptying it makes the next entry "Sand" alone, without
    // the earlier "wheat".
    panel.bar->GetEditBox()->clear();
    QTest::keyClicks(panel.bar->GetEditBox(), QStringLiteral("Sand"));
    QTest::keyClick(panel.bar->GetEditBox(), Qt::Key_Return);
    // Ticked for "Filter from selection" further down; items 2 and 7 are the ones it has to keep.
    panel.objects.Item(2).SetCheckState(kCheckStateChecked);
    panel.objects.Item(7).SetCheckState(kCheckStateChecked);

    panel.Click(TFilterBarObject::DropButton);
    TFilterMenuWindow* menu = panel.bar->GetMenuWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    const TRect box = panel.bar->GetLayout().filterBox;
    // The menu hangs from the lower left corner of the filter box; pos() of a popup is in screen
    // coordinates, hence the mapping.
    EXPECT_EQ(menu->pos(), panel.bar->mapToGlobal(QPoint(box.left, box.bottom)));
    EXPECT_EQ(menu->width(), box.right - box.left);
    // Five rows of 18 pixels and 6 more: 96.
    EXPECT_EQ(menu->height(), 5 * 18 + 6);

    QTreeView* tree = menu->GetTreeView();
    QStringList rows;
    // indexBelow steps through the visible rows at any depth, so the list has them in the order
    // the user sees.
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
        rows << i.data().toString();
    // The latest filter comes first: "Sand" was entered after "wheat".
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Filter from selection"), QStringLiteral("Recent Filters"),
                                 QStringLiteral("Search: \"Sand\""), QStringLiteral("Search: \"wheat\""),
                                 QStringLiteral("Hide Filter Tool")}));

    // The screenshot shows the menu where it opens, over the panel.
    QTest::mouseMove(tree->viewport(), tree->visualRect(tree->model()->index(0, 0)).center());
    // Grabbing the host leaves out the menu, which is a window of its own, so it is painted in at
    // its mapped position.
    QPixmap shot = panel.host.grab();
    {
        // The inner block ends the painter before the pixmap is saved.
        QPainter p(&shot);
        p.drawPixmap(panel.host.mapFromGlobal(menu->pos()), menu->grab());
    }
    QDir().mkpath(QStringLiteral(QY_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(QY_SCREENSHOT_DIR "/tree_filter_menu.png")));

    // "Filter from selection" keeps the two checked items.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(panel.ShownItems(), (QStringList{QStringLiteral("Clay soil 2"), QStringLiteral("Loam wheat")}));
    // The selection is remembered as a filter text too: a caret, then the numbers of the ticked
    // items, 2 and 7, each closed by CR LF.
    EXPECT_EQ(panel.bar->Filter().GetRecentFilters().first(), QStringLiteral("^2\r\n7\r\n"));

    // The drop button toggles the menu.
    panel.Click(TFilterBarObject::DropButton);
    // The pointer from the first opening is used again: closing the menu hid the window and did
    // not delete it.
    ASSERT_TRUE(menu->isVisible());
    panel.Click(TFilterBarObject::DropButton);
    EXPECT_FALSE(menu->isVisible());
}

TEST(TreeFilterTool, HideFilterToolFromTheMenu)
{
    TFilteredPanel panel;
    ASSERT_TRUE(ShowActive(panel.host));
    panel.Click(TFilterBarObject::ShowFilter);
    QTest::keyClicks(panel.bar->GetEditBox(), QStringLiteral("oats"));
    QTest::keyClick(panel.bar->GetEditBox(), Qt::Key_Return);
    EXPECT_EQ(panel.ShownItems().size(), 1);
    panel.Click(TFilterBarObject::DropButton);
    TFilterMenuWindow* menu = panel.bar->GetMenuWindow();
    QTreeView* tree = menu->GetTreeView();
    // Counts top-level rows, so the recent filters don't matter for finding the last command.
    QModelIndex last = tree->model()->index(tree->model()->rowCount() - 1, 0);
    ASSERT_EQ(last.data().toString(), QStringLiteral("Hide Filter Tool"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(last).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(panel.bar->Filter().GetCollapsed());
    // Hiding the tool also lifts its filter: "oats" had left one item, and all ten are back.
    EXPECT_EQ(panel.ShownItems().size(), 10);
    EXPECT_NE(panel.bar->GetLayout().showFilter, kNoRegion);
    panel.bar->UpdateCheckedCount();
    SaveScreenshot(*panel.bar, QStringLiteral("tree_filter_bar_collapsed"));
}

TEST(FileHistoryMenu, ItemsFollowTheListAfterTheAnchor)
{
    QTemporaryDir dir;
    // An INI file in the temporary directory keeps the test away from the user's real settings.
    // Declared after the directory, it is closed before the directory is removed.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QStringList opened;
    TFileHistory history(8, QString(), [&opened](const QString& name) { opened << name; }, &settings);
    QMenu file;
    file.addAction(QStringLiteral("&Open..."));
    // The history's entries go in behind this separator, which puts them between it and "E&xit".
    QAction* anchor = file.addSeparator();
    file.addAction(QStringLiteral("E&xit"));
    auto* helper = new TFileHistoryMenu(history, &file, anchor);
    // Reads the actions anew at each call, so one helper serves before and after the list changes.
    auto texts = [&file] {
        QStringList t;
        for (QAction* a : file.actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("E&xit")}))
        << "no items and no closing separator for an empty list";

    for (const QString& name : {QStringLiteral("/p/a.qyp"), QStringLiteral("/p/b.qyp"), QStringLiteral("/p/c.qyp")})
        history.Add(name);
    history.Save();
    // The newest name comes first: c was added last and gets number 1. A second separator now
    // closes the group.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("&1 /p/c.qyp"),
                                    QStringLiteral("&2 /p/b.qyp"), QStringLiteral("&3 /p/a.qyp"), QStringLiteral("-"),
                                    QStringLiteral("E&xit")}));
    history.Add(QStringLiteral("/p/b.qyp"));
    // Adding a name already listed takes it out: b is gone, and a moves up from number 3 to 2.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Open..."), QStringLiteral("-"), QStringLiteral("&1 /p/c.qyp"),
                                    QStringLiteral("&2 /p/a.qyp"), QStringLiteral("-"), QStringLiteral("E&xit")}));

    // Position 3 follows "&Open...", the separator and "&1 /p/c.qyp", so this is a's entry. The
    // callback gets the bare path without the number.
    file.actions().at(3)->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/p/a.qyp")});
    // Deleted while the history and the menu still exist, to check that a later change to the list
    // doesn't reach a helper that is gone.
    delete helper;
    history.Add(QStringLiteral("/p/d.qyp")); // no menu follows any more
}
