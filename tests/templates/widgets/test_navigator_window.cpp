// The template navigator as a user meets it: the accordion of category
// panels, the buttons and their hooks, the help icon, the template menu with
// the deferred removal, the double-click areas of a template's row, the
// divider drag, and the crop-model dialog.

#include "WidgetTestSupport.h"
#include "templates/TemplateTestSupport.h"

#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/WidgetTools.h"
#include "templates/LAIVegDataTemplate.h"
#include "templates/NavigatorLayout.h"
#include "templates/SoilDataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "templates/widgets/CropModelTypeDialog.h"
#include "templates/widgets/DataTemplateNavigator.h"
#include "templates/widgets/NavigatorImages.h"

#include <QFileInfo>
#include <QHeaderView>
#include <cmath>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qy;
using namespace qy::test;

namespace {

// Runs the navigator against a real project by sending mouse events to its widgets and recording
// what its hooks receive. The fixture gives each test an open Soils panel with two contrasting
// templates: clay, loaded from an example file, and sand, created without data. Templates belong
// to a project folder, a folder is attached to a panel by caption, and ConnectTreeObjects then
// turns the folder's templates into rows, so a test that adds a folder connects the trees again
// before it looks for rows. The last two tests need no navigator and check the pictures and the
// crop-model dialog alone.
class NavigatorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panels come first: AddDataContainer finds its panel by caption and does nothing when
        // there is none.
        navigator.AddCategoryPanels();
        // The height of 600 is what the panel sizes in the first test are worked out from.
        navigator.resize(352, 600);
        clay = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Clay"));
        ASSERT_TRUE(clay->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Clay.soil")));
        // Sand is left without a file or data on purpose. Later tests rely on it being incomplete
        // and on its Save template item being disabled.
        sand = NewTemplate<TSoilDataTemplate>(project, project.soils, QStringLiteral("Sand"));
        navigator.AddDataContainer(QStringLiteral("Soils"), project.soils);
        navigator.ConnectTreeObjects();
        soils = navigator.FindPanel(QStringLiteral("Soils"));
        ASSERT_NE(soils, nullptr);
        navigator.SetActivePanel(soils);
        ASSERT_TRUE(ShowActive(navigator));
    }
    // Runs before the members are destroyed, so the trees let go of their rows while the templates
    // and the project still exist.
    void TearDown() override { navigator.ClearTrees(); }

    // Gives a point in viewport coordinates: x is passed through unchanged and y is the middle of
    // the object's row. The row has to be laid out in the soil tree, so expand its parent first;
    // Qt gives an empty rectangle for a row inside a collapsed parent.
    QPoint RowPoint(TCustomTreeObject* object, int x) const
    {
        const QModelIndex index = soils->GetTreeModel()->IndexOf(object->GetNode());
        const QRect r = soils->GetTree()->visualRect(index);
        return {x, r.center().y()};
    }

    // The order of these members matters. They are destroyed in reverse, so the navigator goes
    // before the project whose templates it shows, and the services go last.
    TServicesScope services;
    TTestProject project;
    TDataTemplateNavigator navigator;
    TSoilDataTemplate* clay = nullptr;
    TSoilDataTemplate* sand = nullptr;
    TDataTemplatePanel* soils = nullptr;
};

} // namespace

TEST_F(NavigatorWindow, OnePanelIsOpenAndACaptionPressOpensAnother)
{
    ASSERT_EQ(navigator.GetPanels().size(), 11u);
    const int scale = navigator.logicalDpiX();
    ASSERT_EQ(scale, 96) << "the sizes below are at 96 dots per inch";
    for (TDataTemplatePanel* p : navigator.GetPanels()) {
        SCOPED_TRACE(p->GetCaption().toStdString());
        // Ten of the eleven panels are collapsed to 23 pixels each, 230 together, which leaves 600
        // - 230 = 370 for the open one.
        EXPECT_EQ(p->height(), p == soils ? 600 - 230 : 23);
        EXPECT_EQ(p->GetTree()->isVisible(), p == soils);
    }
    // The third panel starts below a one-pixel offset, one collapsed panel (23) and the open one
    // (370), so at 394.
    EXPECT_EQ(navigator.GetPanels()[2]->y(), 1 + 23 + 370);
    // The user sees the two soils, and the New button only where a category has one.
    EXPECT_EQ(soils->GetTreeModel()->rowCount(), 2);
    EXPECT_FALSE(navigator.FindPanel(QStringLiteral("Climate-data"))->GetNewButton()->isVisibleTo(&navigator));
    EXPECT_TRUE(soils->GetNewButton()->isVisible());
    EXPECT_EQ(soils->GetNewButton()->toolTip(), QStringLiteral("New Soils Template"));

    // A press on the caption of the collapsed vegetation panel opens it.
    TDataTemplatePanel* vegetation = navigator.FindPanel(QStringLiteral("Vegetation"));
    TTreeFilterTool* bar = vegetation->GetFilterBar();
    QTest::mouseMove(bar, QPoint(40, bar->height() / 2));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, bar->height() / 2));
    EXPECT_EQ(navigator.GetActivePanel(), vegetation);
    EXPECT_EQ(vegetation->height(), 370);
    EXPECT_TRUE(vegetation->GetTree()->isVisible());
    EXPECT_FALSE(soils->GetTree()->isVisible());
    EXPECT_EQ(soils->height(), 23);
    navigator.SetActivePanel(soils);
    SaveScreenshot(navigator, QStringLiteral("navigator_soils"));
}

TEST_F(NavigatorWindow, ButtonsHandTheirHooksThePanelsFolder)
{
    // Recording the folders in vectors checks two things in one comparison: that a click calls its
    // hook once, and that it passes the panel's own folder.
    std::vector<TDataContainerTreeObject*> news, imports, removes;
    navigator.OnNewTemplate = [&](TDataContainerTreeObject* f) { news.push_back(f); };
    navigator.OnImportTemplate = [&](TDataContainerTreeObject* f) { imports.push_back(f); };
    navigator.OnRemoveTemplates = [&](TDataContainerTreeObject* f) { removes.push_back(f); };
    QTest::mouseClick(soils->GetNewButton(), Qt::LeftButton);
    QTest::mouseClick(soils->GetImportButton(), Qt::LeftButton);
    QTest::mouseClick(soils->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(news, std::vector<TDataContainerTreeObject*>{project.soils});
    EXPECT_EQ(imports, std::vector<TDataContainerTreeObject*>{project.soils});
    EXPECT_EQ(removes, std::vector<TDataContainerTreeObject*>{project.soils});

    // A panel without a folder hands over none.
    TDataTemplatePanel* tillage = navigator.FindPanel(QStringLiteral("Tillage"));
    navigator.SetActivePanel(tillage);
    QTest::mouseClick(tillage->GetNewButton(), Qt::LeftButton);
    // The first entry is still the soils folder from the click above, so the click on the Tillage
    // panel lands at index 1.
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[1], nullptr);
    // An unknown caption or a null folder changes nothing.
    navigator.AddDataContainer(QStringLiteral("Nowhere"), project.crops);
    navigator.AddDataContainer(QStringLiteral("Tillage"), nullptr);
    EXPECT_EQ(tillage->GetDataContainer(), nullptr);
}

TEST_F(NavigatorWindow, HelpIconShowsOnParameterRowsAndItsClickAsksForHelp)
{
    TNavigatorTree* tree = soils->GetTree();
    int helpClicks = 0, treeClicks = 0;
    // The comparison adds 1 only if the hook is handed this very tree, so a call that names
    // another tree leaves the count at 0 and fails the test.
    navigator.OnHelpIconClick = [&](TTreeView* t) { helpClicks += t == tree; };
    navigator.OnTreeClick = [&](TTreeView* t) { treeClicks += t == tree; };
    // Answers yes throughout, so that in this test the row alone decides whether the icon appears.
    navigator.OnCanShowHelpIcon = [] { return true; };
    // Parameter rows are children of the template's row and have no place on screen until it is
    // expanded.
    tree->expand(soils->GetTreeModel()->IndexOf(clay->GetNode()));
    // A top-level row shows no icon: a click where it would be is a plain click.
    QTest::mouseMove(tree->viewport(), RowPoint(clay, 8));
    QApplication::processEvents();
    // repaint() paints at once instead of waiting for the event loop, so HelpIconRect is read
    // after the row under the mouse has been drawn.
    tree->viewport()->repaint();
    EXPECT_FALSE(tree->HelpIconRect().isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(clay, 8));
    EXPECT_EQ(helpClicks, 0);
    EXPECT_EQ(treeClicks, 1);

    TCustomTreeObject* parameter = clay->GetRunoffCurveNumberNode();
    ASSERT_TRUE(parameter->IsConnected());
    // The row may lie below the visible part of the tree, and the mouse point has to fall inside
    // the viewport.
    tree->scrollTo(soils->GetTreeModel()->IndexOf(parameter->GetNode()));
    QTest::mouseMove(tree->viewport(), RowPoint(parameter, 60));
    ASSERT_EQ(tree->HotIndex(), soils->GetTreeModel()->IndexOf(parameter->GetNode())) << "the row under the mouse";
    tree->viewport()->repaint();
    const QRect icon = tree->HelpIconRect();
    ASSERT_TRUE(icon.isValid());
    SaveScreenshot(*tree, QStringLiteral("navigator_help_icon"));
    // Aims at the icon's own centre, taken from the rectangle just painted, so the test does not
    // depend on where in the row the icon is drawn.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(parameter, icon.center().x()));
    EXPECT_EQ(helpClicks, 1);
}

TEST_F(NavigatorWindow, TemplateMenuRemovesTheTemplateAtTheNextMove)
{
    TNavigatorTree* tree = soils->GetTree();
    std::vector<TCustomDataTemplate*> removed;
    navigator.OnRemoveTemplate = [&](TCustomDataTemplate* t) { removed.push_back(t); };
    // The click returns with the menu still open instead of blocking in it. That is why the test
    // can look the menu up by object name and trigger its actions itself.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, RowPoint(sand, 40));
    QApplication::processEvents();
    TStyledPopupMenu* menu = tree->findChild<TStyledPopupMenu*>(QStringLiteral("NavigatorMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    // Separators are written as a dash, so one list comparison checks the texts, their order and
    // their grouping.
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Duplicate this template", "Rename...", "-", "Save template",
                                     "Save template as...", "-", "Use these parameter values as the default values",
                                     "Reset all parameter values to their default values", "-",
                                     "Remove this template from project"}));
    EXPECT_FALSE(menu->FindAction(QStringLiteral("Save template"))->isEnabled()) << "never saved";
    // Only the removal shows a picture: a red one.
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->text() != QStringLiteral("Remove this template from project")) {
            EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
        }
    const QImage removal =
        menu->FindAction(QStringLiteral("Remove this template from project"))->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(removal.isNull());
    // Samples the 16 by 16 picture at mid-width near its top. Red above 150 with green below 80
    // accepts a range of reds instead of one exact colour.
    const QColor rim = removal.pixelColor(8, 3);
    EXPECT_GT(rim.red(), 150);
    EXPECT_LT(rim.green(), 80);
    SaveScreenshot(*menu, QStringLiteral("template_menu"));
    std::vector<TCustomDataTemplate*> duplicated;
    navigator.OnDuplicateTemplate = [&](TCustomDataTemplate* t) { duplicated.push_back(t); };
    // Duplicating calls its hook during trigger(), unlike the removal further down, which is put
    // off.
    menu->FindAction(QStringLiteral("Duplicate this template"))->trigger();
    EXPECT_EQ(duplicated, std::vector<TCustomDataTemplate*>{sand});
    // "Save template" is offered for a modified template whose file is there.
    EXPECT_FALSE(TNavigatorTree::CanSaveTemplate(*clay));
    clay->SetModified(true);
    EXPECT_TRUE(TNavigatorTree::CanSaveTemplate(*clay));
    clay->SetModified(false);
    menu->FindAction(QStringLiteral("Remove this template from project"))->trigger();
    menu->close();
    EXPECT_TRUE(tree->IsRemovalRequested());
    EXPECT_TRUE(removed.empty()) << "removal waits for the mouse";
    // The move is over clay, yet sand is what gets removed: the request keeps the template whose
    // menu was opened, not the one under the mouse when it is carried out.
    QTest::mouseMove(tree->viewport(), RowPoint(clay, 50));
    EXPECT_EQ(removed, std::vector<TCustomDataTemplate*>{sand});
    // Only once.
    QTest::mouseMove(tree->viewport(), RowPoint(clay, 60));
    EXPECT_EQ(removed.size(), 1u);
}

TEST_F(NavigatorWindow, DoubleClickAreasOfATemplatesRow)
{
    TNavigatorTree* tree = soils->GetTree();
    QStringList folders;
    int linked = 0, comments = 0;
    navigator.OnOpenFolder = [&](const QString& f) { folders << f; };
    navigator.OnShowLinkedSimulations = [&](TCustomDataTemplate*) { ++linked; };
    navigator.OnEditComments = [&](TCustomDataTemplate*) { ++comments; };
    // The rectangle gives both the range of x to scan and the height at which to scan it.
    const QRect row = tree->TemplateRowRect(soils->GetTreeModel()->IndexOf(clay->GetNode()));
    // Find each area's x through the tree's own hit test.
    auto firstX = [&](int area) {
        for (int x = row.left(); x < row.right(); ++x)
            if (tree->TemplateAreaAt(QPoint(x, row.center().y())) == area)
                return x;
        // Minus one means that the row has no such area. The callers assert on it before they
        // click, as the value would otherwise be used as a coordinate.
        return -1;
    };
    const int file = firstX(TCustomDataTemplate::AreaFile);
    const int name = firstX(TCustomDataTemplate::AreaName);
    ASSERT_GE(file, 0);
    ASSERT_GE(name, 0);
    // Three pixels in from the area's left edge keeps the click off the boundary. The hook is
    // expected to get the directory of the file, not the file's own path.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(file + 3, row.center().y()));
    EXPECT_EQ(folders, QStringList{QFileInfo(clay->GetExpandedFileName()).absolutePath()});
    // A double-click on the name asks for the comments. The linked simulations stay at 0, which
    // shows that neither click was taken for that area.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(name + 3, row.center().y()));
    EXPECT_EQ(comments, 1);
    EXPECT_EQ(linked, 0);
    // The incomplete sand's status mark does nothing.
    const QRect sandRow = tree->TemplateRowRect(soils->GetTreeModel()->IndexOf(sand->GetNode()));
    // The same scan for sand's row, since firstX is tied to clay's. The loop stops at the first
    // hit because status is then no longer negative.
    int status = -1;
    for (int x = sandRow.left(); x < sandRow.right() && status < 0; ++x)
        if (tree->TemplateAreaAt(QPoint(x, sandRow.center().y())) == TCustomDataTemplate::AreaStatus)
            status = x;
    ASSERT_GE(status, 0) << "an incomplete template shows its status mark";
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(status + 1, sandRow.center().y()));
    // Both counts are still those left by the two double-clicks on clay's row.
    EXPECT_EQ(folders.size(), 1);
    EXPECT_EQ(comments, 1);
}

TEST_F(NavigatorWindow, DividerDragKeepsTheValueColumnsWithinTheirLimits)
{
    TDataTemplatePanel* vegetation = navigator.FindPanel(QStringLiteral("Vegetation"));
    auto* lai = NewTemplate<TLAIVegDataTemplate>(project, project.crops, QStringLiteral("Wheat"));
    navigator.AddDataContainer(QStringLiteral("Vegetation"), project.crops);
    // SetUp connected the trees before this folder was attached, so a second call is needed to
    // give the new template its row.
    navigator.ConnectTreeObjects();
    navigator.SetActivePanel(vegetation);
    TNavigatorTree* tree = vegetation->GetTree();
    tree->expand(vegetation->GetTreeModel()->IndexOf(lai->GetNode()));
    // Lets the pending layout finish before the widths below are read.
    QApplication::processEvents();
    const int width = tree->viewport()->width();
    // Before a drag the three columns share the tree's width by their texts,
    // the values and units never narrower than their design width.
    EXPECT_EQ(tree->columnWidth(0) + tree->columnWidth(1) + tree->columnWidth(2), width);
    EXPECT_GE(tree->columnWidth(1), 60);
    EXPECT_GE(tree->columnWidth(2), 60);
    const QModelIndex child = vegetation->GetTreeModel()->index(0, 0, vegetation->GetTreeModel()->IndexOf(lai->GetNode()));
    ASSERT_TRUE(child.isValid());
    const int y = tree->visualRect(child).center().y();
    // The first column starts at the left edge, so its width is also the x of the line between the
    // names and the values, where the drag has to begin.
    const int divider = tree->columnWidth(0);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(divider, y));
    ASSERT_TRUE(tree->IsDraggingDivider());
    QTest::mouseMove(tree->viewport(), QPoint(0, y));
    // These moves are built by hand because their positions lie far outside the viewport. The left
    // button is passed as held, which is what makes a move part of a drag.
    QMouseEvent far(QEvent::MouseMove, QPointF(-2000, y), tree->viewport()->mapToGlobal(QPointF(-2000, y)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &far);
    // Dragging left widens the value column, but it stops at a third of the viewport, rounded to
    // the nearest pixel: a width of 350 gives 116.67 and so 117, where integer division would give
    // 116.
    EXPECT_EQ(vegetation->GetValueColumnWidth(), static_cast<int>(std::lround(width / 3.0)));
    QMouseEvent right(QEvent::MouseMove, QPointF(2000, y), tree->viewport()->mapToGlobal(QPointF(2000, y)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &right);
    // Dragging right narrows the value column down to 10 pixels, so it cannot vanish and leave
    // nothing to drag back.
    EXPECT_EQ(vegetation->GetValueColumnWidth(), 10);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_FALSE(tree->IsDraggingDivider());

    // The soil tree's twelve columns keep their widths.
    const int soilName = soils->GetTree()->columnWidth(0);
    soils->SetValueColumnWidth(30);
    EXPECT_EQ(soils->GetTree()->columnWidth(0), soilName);
}

TEST_F(NavigatorWindow, ExtendedSoilParametersFollowTheSwitchWhenTheTreesAreRebuilt)
{
    // The switch is static and so shared by all soil templates, including those of later tests in
    // the same process. The test expects it off at the start and turns it off again before the
    // end.
    ASSERT_FALSE(TSoilDataTemplate::GetShowExtendedParameters());
    // The owner rebuilds the trees and then lets the folders hide what is hidden.
    auto rebuild = [this] {
        navigator.ConnectTreeObjects();
        project.soils->UpdateVisibility();
    };
    rebuild();
    TTreeModel* model = soils->GetTreeModel();
    const int plain = model->rowCount(model->IndexOf(clay->GetNode()));
    ASSERT_GT(plain, 0);
    // The node exists while it is hidden; the switch changes its visibility, not whether the
    // template has it.
    EXPECT_FALSE(clay->GetOrganicCarbonNode()->GetVisible());
    // Ticking the menu item and rebuilding the trees shows the three extended rows of a soil already shown.
    TSoilDataTemplate::SetShowExtendedParameters(true);
    rebuild();
    EXPECT_TRUE(clay->GetOrganicCarbonNode()->GetVisible());
    // The index is looked up afresh after each rebuild, since a QModelIndex kept from before one
    // may no longer be valid.
    EXPECT_EQ(model->rowCount(model->IndexOf(clay->GetNode())), plain + 3);
    TSoilDataTemplate::SetShowExtendedParameters(false);
    rebuild();
    EXPECT_EQ(model->rowCount(model->IndexOf(clay->GetNode())), plain);
}

TEST_F(NavigatorWindow, RowsShowTheirHintsFontsAndTheVegetationBadge)
{
    TNavigatorTree* tree = soils->GetTree();
    const QRect row = tree->TemplateRowRect(soils->GetTreeModel()->IndexOf(clay->GetNode()));
    // Takes the tree and the row as arguments because it is used for clay's row and for sand's. It
    // returns -1 when the area is not found.
    auto firstX = [&](TNavigatorTree* t, const QRect& r, int area) {
        for (int x = r.left(); x < r.right(); ++x)
            if (t->TemplateAreaAt(QPoint(x, r.center().y())) == area)
                return x;
        return -1;
    };
    // A template's row hints by the area under the mouse: the file's path and what a double-click does.
    const int file = firstX(tree, row, TCustomDataTemplate::AreaFile);
    ASSERT_GE(file, 0);
    const QString fileHint = tree->HintAt(QPoint(file + 2, row.center().y()));
    EXPECT_TRUE(fileHint.startsWith(QStringLiteral("Clay.soil\r\nPath: "))) << fileHint.toStdString();
    EXPECT_TRUE(fileHint.contains(QStringLiteral("DOUBLE-CLICK to explore")));
    // The incomplete sand's status mark lists what has no data.
    const QRect sandRow = tree->TemplateRowRect(soils->GetTreeModel()->IndexOf(sand->GetNode()));
    const int status = firstX(tree, sandRow, TCustomDataTemplate::AreaStatus);
    ASSERT_GE(status, 0);
    EXPECT_TRUE(tree->HintAt(QPoint(status + 1, sandRow.center().y()))
                    .startsWith(QStringLiteral("The following parameters have no data")));
    // A parameter row's value column is blue while editable, black for a fixed text.
    tree->expand(soils->GetTreeModel()->IndexOf(clay->GetNode()));
    QApplication::processEvents();
    const QModelIndex first = soils->GetTreeModel()->index(0, 0, soils->GetTreeModel()->IndexOf(clay->GetNode()));
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(tree->HintAt(tree->visualRect(first).center()),
              soils->GetTreeModel()->ObjectAt(first)->GetColumnText(0))
        << "off the image a parameter's hint is its text";

    // A vegetation template shows the badge of its model between its name and its marks.
    auto* wheat = NewTemplate<TLAIVegDataTemplate>(project, project.crops, QStringLiteral("Wheat"));
    // The load fills in the template's data. The badge colour checked further down is that of a
    // complete template.
    ASSERT_TRUE(wheat->LoadXMLTemplate(QStringLiteral(QY_EXAMPLE_DATA "/Winterwheat.vege")));
    navigator.AddDataContainer(QStringLiteral("Vegetation"), project.crops);
    navigator.ConnectTreeObjects();
    TDataTemplatePanel* vegetation = navigator.FindPanel(QStringLiteral("Vegetation"));
    navigator.SetActivePanel(vegetation);
    QApplication::processEvents();
    EXPECT_EQ(wheat->GetBadgeText(), QStringLiteral("LAI"));
    const QModelIndex wheatIndex = vegetation->GetTreeModel()->IndexOf(wheat->GetNode());
    const TNavigatorRowAreas areas = vegetation->GetTree()->TemplateRowAreas(wheatIndex);
    ASSERT_GT(areas.badge.right, areas.badge.left);
    // The areas are compared with each other and not with fixed positions, as the name's width
    // depends on the font: the badge starts two pixels after the name, and the comments mark must
    // not overlap it.
    EXPECT_EQ(areas.badge.left, areas.name.right + 2);
    EXPECT_GE(areas.comments.left, areas.badge.right);
    const QImage shot = vegetation->GetTree()->viewport()->grab().toImage();
    const int y = (areas.badge.top + areas.badge.bottom) / 2;
    const qreal ratio = shot.devicePixelRatio();
    // The areas are in logical pixels but the grabbed image is in device pixels, hence the ratio:
    // with a left edge of 100 and a ratio of 2, the sample is at x = 202. A grey value below 60
    // allows for a shade that is not pure black.
    EXPECT_LT(qGray(shot.pixel(int((areas.badge.left + 1) * ratio), int(y * ratio))), 60)
        << "the complete template's badge is black";
    // The badge is no area of its own: a double-click there does nothing.
    EXPECT_EQ(vegetation->GetTree()->TemplateAreaAt(QPoint(areas.badge.left + 3, y)), TCustomDataTemplate::AreaNone);
    SaveScreenshot(navigator, QStringLiteral("navigator_vegetation"));
}

TEST_F(NavigatorWindow, ADataFilesRowOffersTheDataFileMenu)
{
    auto* climate = new TTimeSeriesDataTemplate(&project, project.climate);
    ASSERT_TRUE(climate->LoadXMLTemplate(ChampionPath()));
    navigator.AddDataContainer(QStringLiteral("Climate-data"), project.climate);
    navigator.ConnectTreeObjects();
    TDataTemplatePanel* panel = navigator.FindPanel(QStringLiteral("Climate-data"));
    navigator.SetActivePanel(panel);
    QApplication::processEvents();
    TNavigatorTree* tree = panel->GetTree();
    const QRect row = tree->TemplateRowRect(panel->GetTreeModel()->IndexOf(climate->GetNode()));
    // The fixed x of 40 is enough here because the menu is that of the row, so the height is the
    // part that matters.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(40, row.center().y()));
    QApplication::processEvents();
    TStyledPopupMenu* menu = tree->findChild<TStyledPopupMenu*>(QStringLiteral("NavigatorMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Remove this datafile from project", "-", "Reload this file", "-",
                                     "Edit this datafile in external editor", "Explore in folder"}));
    QStringList folders;
    navigator.OnOpenFolder = [&](const QString& f) { folders << f; };
    int changed = 0;
    navigator.OnInputsChanged = [&] { ++changed; };
    menu->FindAction(QStringLiteral("Explore in folder"))->trigger();
    EXPECT_EQ(folders, QStringList{QFileInfo(ChampionPath()).absolutePath()});
    menu->FindAction(QStringLiteral("Reload this file"))->trigger();
    // The hook was already set when Explore in folder was triggered, so a count of exactly 1 also
    // shows that exploring does not report changed inputs.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(climate->GetModified());
    menu->close();
    // TearDown clears the trees again, so ClearTrees has to accept trees that are already empty.
    navigator.ClearTrees();
}

TEST(NavigatorImages, EveryKindAndMarkHasAPictureOfItsOwn)
{
    // Kinds and marks share this list, so a mark that looks like a kind's picture fails as well as
    // two equal marks.
    std::vector<QImage> seen;
    auto distinct = [&seen](const QIcon& icon, const std::string& what) {
        const QImage image = icon.pixmap(16, 16).toImage();
        int painted = 0;
        // Counts the pixels that are not fully transparent, so that an empty or nearly empty
        // picture fails even if it differs from the others.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(painted, 40) << what << ": a picture, not a dot";
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << what;
        seen.push_back(image);
    };
    for (int kind : {0, 2, 4, 6, 28, 8, 10, 12, 14, 16, 18, 20})
        distinct(TemplateKindImage(kind), "kind " + std::to_string(kind));
    for (TNavigatorMark mark : {TNavigatorMark::Modified, TNavigatorMark::UsedActive, TNavigatorMark::UsedInactive,
                                TNavigatorMark::Changed, TNavigatorMark::Incomplete, TNavigatorMark::Missing,
                                TNavigatorMark::Comments})
        distinct(NavigatorMarkImage(mark), "mark " + std::to_string(int(mark)));
    // The filter bars of the categories show their kind's picture; the measured series none.
    EXPECT_EQ(CategoryImage(24).pixmap(16, 16).toImage(), TemplateKindImage(2).pixmap(16, 16).toImage());
    EXPECT_TRUE(CategoryImage(-1).isNull());
}

TEST(CropModelTypeDialog, EachButtonChoosesItsModelAndCancelNone)
{
    // A new dialog for each model keeps the choice and result of one round from passing for those
    // of the next.
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(model);
        T_CropModelTypeDialog dialog;
        dialog.show();
        QTest::mouseClick(dialog.GetModelButton(model), Qt::LeftButton);
        EXPECT_EQ(dialog.GetChosenModel(), model);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    T_CropModelTypeDialog dialog;
    ASSERT_TRUE(ShowActive(dialog));
    // The caption has two spaces before its last word, and the comparison is exact.
    EXPECT_EQ(dialog.GetModelButton(1)->text(), QStringLiteral("Leaf Area Index  Model"));
    SaveScreenshot(dialog, QStringLiteral("crop_model_dialog"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Models are numbered from 1, which leaves 0 free to mean that none was chosen.
    EXPECT_EQ(dialog.GetChosenModel(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
