// The main window's room as the user sees it at 1366 x 768: the caption bar
// shows a run's progress or the hint, never one over the other; every input
// tab shows beside the filter button; the input panel keeps the user's width
// through quick page changes; a simulation's row takes the panel's width;
// the navigator's columns fit their texts.

#include "MainWindowFixture.h"
#include "app/widgets/CaptionBar.h"
#include "core/widgets/TreeFilterTool.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

namespace qy::test {
namespace {

// The cells of the open rows of a tree whose texts the tree cuts: a row's
// text is cut when its cell is narrower than what the row's painter needs.
// Where names and values wrap (`namesWrap`), a long one is whole when its row
// has grown to more than a line and holds the lines the painter asks for.
QStringList CutTexts(TTreeView& tree, const std::function<bool(const QModelIndex&)>& skip,
                     const QModelIndex& parent = {}, bool namesWrap = false)
{
    QStringList cut;
    QAbstractItemModel& model = *tree.model();
    const int oneLine = tree.fontMetrics().height() * 3 / 2;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        for (int column = 0; !skip(index) && column < model.columnCount(parent); ++column) {
            const QModelIndex cell = index.siblingAtColumn(column);
            const QString text = cell.data().toString();
            const QSize needed = tree.sizeHintForIndex(cell);
            const QRect shown = tree.visualRect(cell);
            if (text.trimmed().isEmpty() || needed.width() <= shown.width())
                continue;
            bool wrapped = namesWrap && column <= 1 && shown.height() > oneLine && shown.height() >= needed.height();
            // ...and each of its words fits on a line of the cell.
            QFont font = tree.font();
            font.setPointSize(10);
            const QFontMetrics words(font);
            const int room = shown.width() - (needed.width() - words.horizontalAdvance(text));
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                wrapped = wrapped && words.horizontalAdvance(word) <= room;
            if (!wrapped)
                cut << text;
        }
        if (tree.isExpanded(index))
            cut << CutTexts(tree, skip, index, namesWrap);
    }
    return cut;
}

// Opens a row with a click on its expand arrow.
void ClickExpandArrow(TTreeView& tree, const QModelIndex& index)
{
    const QRect cell = tree.visualRect(index);
    const QPoint arrow(cell.left() - tree.indentation() / 2, cell.center().y());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree.isExpanded(index));
}

class MainWindowRoomTest : public MainWindowTest
{
protected:
    void OpenAt(const QSize& size)
    {
        settings->setValue(QStringLiteral("Main/Width"), size.width());
        settings->setValue(QStringLiteral("Main/Height"), size.height());
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        ASSERT_TRUE(ShowActive(*window));
    }
    int InputPanelWidth() const { return window->GetWorkArea()->findChild<QSplitter*>()->sizes().first(); }
};

TEST_F(MainWindowRoomTest, WhileTheFirstRunGoesOnTheBarShowsItsProgressAndLeavesOutTheHint)
{
    OpenAt({1366, 768});
    TCaptionBar& bar = *window->GetCaptionBar();
    // What each paint drew, read at the next paint and at the end.
    struct TPainted
    {
        QString hint, status;
        int percent; // -1: no progress bar
    };
    std::vector<TPainted> painted;
    bool wantedHintLeftOut = false;
    const auto note = [&] {
        const TPainted last{bar.GetPaintedHint(), bar.GetPaintedStatus(), bar.GetPaintedPercent()};
        if (last.status.startsWith(QStringLiteral("Simulating ")) && !bar.GetHint().isEmpty())
            wantedHintLeftOut = true;
        painted.push_back(last);
    };
    TPaintWatch watch(note);
    bar.installEventFilter(&watch);

    // The user rests the mouse on the water-balance tab while the project's first run goes on.
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseMove(tabs, tabs->tabRect(3).center());
    QCoreApplication::processEvents();
    QTest::mouseMove(tabs, tabs->tabRect(2).center());
    QTRY_COMPARE(bar.GetHint(), QStringLiteral("View annual, in-crop and in-fallow water balance summaries"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bar.GetPaintedStatus().startsWith(QStringLiteral("Simulating ")) || Engine().IsIdle(); },
        300000));
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("status_bar_running")));
    ASSERT_TRUE(WaitForRest(0));
    QTRY_VERIFY(bar.GetPaintedStatus().startsWith(QStringLiteral("Output Size: ")));
    bar.removeEventFilter(&watch);
    note();

    EXPECT_TRUE(wantedHintLeftOut) << "the run showed on the bar while the tab's hint waited";
    for (const TPainted& p : painted) {
        const bool running = p.status.startsWith(QStringLiteral("Simulating ")) ||
                             p.status == QStringLiteral("Loading attached datafiles");
        EXPECT_FALSE(running && !p.hint.isEmpty()) << "drawn together: " << p.hint.toStdString() << " | "
                                                   << p.status.toStdString();
        // Before a pass names its first simulation its bar is empty, not
        // left where the loading of the project's files stopped.
        if (p.status.isEmpty() && p.percent >= 0) {
            EXPECT_EQ(p.percent, 0);
        }
    }
    // Once the run has ended the hint shows again.
    EXPECT_EQ(painted.back().hint, bar.GetHint());
}

TEST_F(MainWindowRoomTest, WithTheDatabaseTabChosenEveryInputTabShows)
{
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        OpenAt(size);
        ClickInputTab(1);
        QTabBar* tabs = window->GetInputTabs();
        ASSERT_EQ(tabs->currentIndex(), 1);
        ASSERT_TRUE(window->GetFilterButton()->isVisible()) << "the filter button stands beside the tabs";
        int shown = 0;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (!tabs->isTabVisible(tab))
                continue;
            ++shown;
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab)))
                << tabs->tabText(tab).toStdString() << " lies out of the bar";
        }
        EXPECT_EQ(shown, 3) << "Scenarios, Database and Outputs";
        for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows hide a tab";
        if (size.width() == 1366) {
            EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("input_tabs_database_1366")));
        }
        TearDown();
    }
}

TEST_F(MainWindowRoomTest, TheInputPanelKeepsTheUsersWidthThroughQuickPageChanges)
{
    settings->remove(QStringLiteral("Main/InputPanelWidth"));
    OpenAt({1366, 768});
    ClickInputTab(0);
    const int design = 380 * window->logicalDpiX() / 96;
    EXPECT_EQ(InputPanelWidth(), design) << "the simulations' names do not widen the panel";

    // The user drags the divider 40 pixels to the right...
    auto* splitter = window->GetWorkArea()->findChild<QSplitter*>();
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(40, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 0));
    QCoreApplication::processEvents();
    const int chosen = InputPanelWidth();
    ASSERT_GT(chosen, design);

    // ...then goes quickly through the pages, while the first run goes on.
    QTabBar* outputs = window->GetOutputTabs();
    for (int round = 0; round < 3; ++round)
        for (int tab : {0, 2, 1, 3, 4, 5, 1}) {
            QTest::mouseClick(outputs, Qt::LeftButton, {}, outputs->tabRect(tab).center());
            for (int input = 2; input >= 0; --input)
                if (window->GetInputTabs()->isTabVisible(input))
                    ClickInputTab(input);
        }
    ASSERT_TRUE(WaitForRest(0));
    EXPECT_EQ(InputPanelWidth(), chosen);
}

TEST_F(MainWindowRoomTest, ASimulationsRowTakesThePanelsWidth)
{
    OpenAt({1366, 768});
    ASSERT_TRUE(WaitForRest(0));
    ClickInputTab(0);
    TTreeView& tree = *window->GetInputTree(0);
    const auto* rows = qobject_cast<const TSimulationRowDelegate*>(tree.itemDelegate());
    ASSERT_NE(rows, nullptr);
    TTreeModel& model = *tree.GetTreeModel();
    // The user opens the first simulation: its links show their templates and modes whole.
    TSimulationObject* first = Project()->GetActiveSimulation(0);
    ASSERT_NE(first, nullptr);
    ClickExpandArrow(tree, ShownRow(tree, first));
    const QStringList cut = CutTexts(tree, [&](const QModelIndex& row) {
        return dynamic_cast<TSimulationObject*>(model.ObjectAt(row)) != nullptr;
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();

    // The next simulation's row runs on over the columns of its links.
    TSimulationObject* simulation = Project()->GetActiveSimulation(1);
    ASSERT_NE(simulation, nullptr);
    const QModelIndex index = ShownRow(tree, simulation);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualRect(index);
    int left = 0;
    const TSimulationObjectTreeMetrics layout = rows->LayOut(*simulation, option, index, left);
    // The items in the viewport, and the template name that lies furthest right.
    const int dx = left - layout.GetIndent(), dy = option.rect.top();
    int right = 0;
    QRect furthest;
    for (const TSimulationObjectTitleObject& item : layout.GetItems())
        for (const QRect& r : item.rects) {
            right = std::max(right, r.translated(dx, dy).right());
            if (item.type == kRowTemplateName && r.translated(dx, dy).right() > furthest.right())
                furthest = r.translated(dx, dy);
        }
    const int viewport = tree.viewport()->width();
    EXPECT_GT(right, viewport * 3 / 4) << "the row's items run on over the tree's width";
    EXPECT_LT(right, viewport);
    EXPECT_LE(layout.GetRowHeight(), 4 * (QFontMetrics(TSimulationRowDelegate::RowFont()).height() + 2))
        << "the row is a few lines, not a narrow column";

    // What the user sees there: the row's texts in its right half.
    const QImage shown = tree.viewport()->grab().toImage();
    const QRect rightHalf(viewport / 2, dy, viewport / 2, layout.GetRowHeight());
    int dark = 0;
    for (int y = rightHalf.top(); y < rightHalf.bottom(); ++y)
        for (int x = rightHalf.left(); x < rightHalf.right(); ++x)
            if (shown.rect().contains(x, y) && qGray(shown.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 50) << "text is drawn in the row's right half";
    // That name answers the mouse as the row's link in the cell it is drawn in.
    const QPoint onItem = furthest.center();
    const QModelIndex cell = tree.indexAt(onItem);
    ASSERT_EQ(cell.siblingAtColumn(0), index);
    EXPECT_GT(cell.column(), 0);
    EXPECT_EQ(rows->AreaAt(cell, onItem), kAreaLink);
    tree.scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("scenario_rows_1366")));
}

TEST_F(MainWindowRoomTest, ANewSimulationsLinksShowTheirTextsWhole)
{
    OpenAt({1366, 768});
    ASSERT_TRUE(WaitForRest(0));
    ClickInputTab(0);
    auto* add = window->GetInputPagePanel(0)->findChild<QPushButton*>(QStringLiteral("ToolbarButton9732"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QCoreApplication::processEvents();
    TSimulationObject* added = Project()->GetSimulationList().back();
    TTreeView& tree = *window->GetInputTree(0);
    TTreeModel& model = *tree.GetTreeModel();
    // The user opens the new simulation: its links that want a template say so whole.
    ClickExpandArrow(tree, ShownRow(tree, added));
    QCoreApplication::processEvents();
    const QModelIndex row = model.IndexOf(added->GetNode());
    QStringList required;
    for (int r = 0; r < model.rowCount(row); ++r)
        for (int c = 1; c < model.columnCount(); ++c)
            if (model.index(r, c, row).data().toString() == QStringLiteral("REQUIRED FIELD!!"))
                required << model.index(r, 0, row).data().toString();
    EXPECT_FALSE(required.isEmpty()) << "a new simulation asks for its climate, soil and crop";
    const QStringList cut = CutTexts(tree, [&](const QModelIndex& index) {
        return dynamic_cast<TSimulationObject*>(model.ObjectAt(index)) != nullptr;
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
    tree.scrollTo(row, QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("scenario_new_simulation_1366")));
}

TEST_F(MainWindowRoomTest, TheThreeColumnTreesShowTheirNamesAndValuesWholeAtTheirDefaultWidth)
{
    OpenAt({1366, 768});
    ClickInputTab(1);
    TDataTemplateNavigator& navigator = *window->GetNavigator();
    for (const char* caption : {"Vegetation", "Tillage", "Irrigation", "Pesticides", "Phosphorus", "Nitrate", "Solutes"}) {
        SCOPED_TRACE(caption);
        // The user opens the category with a press on its caption bar...
        TDataTemplatePanel* panel = navigator.FindPanel(QString::fromLatin1(caption));
        ASSERT_NE(panel, nullptr);
        TTreeFilterTool* bar = panel->GetFilterBar();
        QTest::mouseMove(bar, QPoint(40, bar->height() / 2));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, bar->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_EQ(navigator.GetActivePanel(), panel);
        TTreeView& tree = *panel->GetTree();
        TTreeModel& model = *panel->GetTreeModel();
        ASSERT_GT(model.rowCount(), 0);
        // ...and its first template: every parameter's name and value shows whole.
        ClickExpandArrow(tree, model.index(0, 0));
        QCoreApplication::processEvents();
        const QStringList cut = CutTexts(
            tree, [&](const QModelIndex& row) { return dynamic_cast<TCustomDataTemplate*>(model.ObjectAt(row)) != nullptr; },
            {}, true);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        if (QLatin1String(caption) == QLatin1String("Vegetation") || QLatin1String(caption) == QLatin1String("Irrigation"))
            SaveScreenshot(*window, QStringLiteral("navigator_%1_columns_1366").arg(QString::fromLatin1(caption).toLower()));
    }
}

TEST_F(MainWindowRoomTest, TheSoilTreesColumnsShowTheirTextsWholeAtTheirDefaultWidth)
{
    OpenAt({1366, 768});
    ClickInputTab(1);
    OpenSoilsPanel();
    QCoreApplication::processEvents();
    TDataTemplatePanel* soils = window->GetNavigator()->FindPanel(QStringLiteral("Soils"));
    TTreeView& tree = *soils->GetTree();
    TTreeModel& model = *soils->GetTreeModel();
    ASSERT_GT(model.rowCount(), 0);
    // The user opens the first soil: its parameters show with their layers' values.
    ClickExpandArrow(tree, model.index(0, 0));
    const QStringList cut = CutTexts(tree, [&](const QModelIndex& row) {
        return dynamic_cast<TCustomDataTemplate*>(model.ObjectAt(row)) != nullptr;
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
    SaveScreenshot(*window, QStringLiteral("navigator_soil_columns_1366"));

    // Every layer of the soil is in reach: the user scrolls the tree sideways
    // to its last layer ("Clay" has three, the deepest at 1200 mm).
    const QModelIndex soil = model.index(0, 0);
    QModelIndex depth;
    for (int row = 0; row < model.rowCount(soil) && !depth.isValid(); ++row)
        if (model.index(row, 0, soil).data().toString().startsWith(QStringLiteral("Layer Depth")))
            depth = model.index(row, 0, soil);
    ASSERT_TRUE(depth.isValid());
    int last = 0;
    for (int column = 1; column < model.columnCount(); ++column)
        if (!depth.siblingAtColumn(column).data().toString().trimmed().isEmpty())
            last = column;
    // Its three layers, then the unit, under their captions.
    ASSERT_EQ(last, 4);
    EXPECT_EQ(depth.siblingAtColumn(last).data().toString(), QStringLiteral("mm"));
    const QModelIndex deepest = depth.siblingAtColumn(3);
    EXPECT_EQ(deepest.data().toString().trimmed(), QStringLiteral("1200"));
    const QModelIndex captions = FindRow(model, [](TCustomTreeObject* o) { return o && o->GetColumnText(1) == "Lay1"; });
    ASSERT_TRUE(captions.isValid());
    EXPECT_EQ(captions.siblingAtColumn(3).data().toString(), QStringLiteral("Lay3"));
    EXPECT_TRUE(captions.siblingAtColumn(4).data().toString().isEmpty()) << "no fourth layer's caption over the unit";
    QScrollBar* sideways = tree.horizontalScrollBar();
    ASSERT_TRUE(sideways->isVisible()) << "the layers past the tree's right edge are reached by scrolling";
    const QPoint nearRightEnd(sideways->width() - sideways->height() * 3 / 2, sideways->height() / 2);
    for (int click = 0; click < 50 && sideways->value() < sideways->maximum(); ++click)
        QTest::mouseClick(sideways, Qt::LeftButton, {}, nearRightEnd);
    QCoreApplication::processEvents();
    EXPECT_EQ(sideways->value(), sideways->maximum());
    const QRect unit = tree.visualRect(depth.siblingAtColumn(last));
    EXPECT_TRUE(tree.viewport()->rect().contains(tree.visualRect(deepest))) << "the deepest layer shows";
    EXPECT_TRUE(tree.viewport()->rect().contains(unit)) << "and its unit";
    EXPECT_LT(tree.viewport()->rect().right() - unit.right(), tree.columnWidth(last))
        << "no empty layer columns lie past the last one";
    SaveScreenshot(*window, QStringLiteral("navigator_soil_layers_scrolled_1366"));
}

} // namespace
} // namespace qy::test
