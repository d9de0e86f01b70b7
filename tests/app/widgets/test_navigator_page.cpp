// The "Database" page of the example: the template navigator with its
// eleven categories, the rows a user sees in each, and the help icon that
// shows the parameter report.

#include "MainWindowFixture.h"

#include "core/DataContainerTreeObject.h"
#include "core/OptionsMenuTreeObject.h"
#include "data/DataFileTreeObject.h"
#include "core/widgets/TreeFilterTool.h"
#include "templates/CurveVegDataTemplates.h"
#include "templates/DataTemplate.h"
#include "templates/NavigatorLayout.h"
#include "templates/widgets/DataTemplateNavigator.h"
#include "templates/widgets/KESTRAImporterDialog.h"
#include "templates/widgets/TemplatePromptWidgets.h"
#include "outputs/VeldranOutputObject.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/TemplateServices.h"
#include "templates/TimeSeriesDataTemplate.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/widgets/SimulationRowDelegate.h"

#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <QTabBar>

using namespace qy;
using namespace qy::test;

namespace {

// Each panel is checked to be a live view of one project folder: the same container object, the
// same number of top-level rows, and in row r the very object that is the folder's child r. Row
// order in a panel is therefore tied to child order in the folder.
TEST_F(MainWindowTest, DatabasePageShowsTheExamplesTemplatesByCategory)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ClickInputTab(1);
    TDataTemplateNavigator* navigator = window->GetNavigator();
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(navigator->isVisible());
    // The expected count comes from the program's own category list, while the table below is
    // written out by hand. A category added to that list together with its panel passes here, but
    // its rows go unchecked until the table gets an entry too.
    ASSERT_EQ(navigator->GetPanels().size(), kNavigatorCategories.size());
    EXPECT_EQ(navigator->GetActivePanel()->GetCaption(), QStringLiteral("Climate-data"));

    // Each panel lists its folder's entries, one row each.
    const struct
    {
        const char* caption;
        TProjectFolder folder;
    } categories[] = {{"Climate-data", TProjectFolder::ClimateData},
                      {"Soils", TProjectFolder::SoilTemplates},
                      {"Vegetation", TProjectFolder::CropTemplates},
                      {"Tillage", TProjectFolder::TillageTemplates},
                      {"Irrigation", TProjectFolder::IrrigationTemplates},
                      {"Pesticides", TProjectFolder::PesticideTemplates},
                      {"Phosphorus", TProjectFolder::PhosphorusTemplates},
                      {"Nitrate", TProjectFolder::NitratesTemplates},
                      {"Solutes", TProjectFolder::SolutesTemplates},
                      {"Model options", TProjectFolder::ModelOptions},
                      {"Measured time-series", TProjectFolder::ImportedData}};
    // Sums top-level rows only, since rowCount() without a parent counts the root's children and
    // not the parameters nested under a template.
    int total = 0;
    for (const auto& c : categories) {
        // The loop's checks share the same source lines for every category, so the caption is
        // added to any failure to tell them apart.
        SCOPED_TRACE(c.caption);
        // Panels are looked up by caption, so changing a caption in the program has to be followed
        // in this table.
        TDataTemplatePanel* panel = navigator->FindPanel(QString::fromLatin1(c.caption));
        ASSERT_NE(panel, nullptr);
        TDataContainerTreeObject* folder = Project()->GetFolder(c.folder);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(panel->GetDataContainer(), folder);
        EXPECT_EQ(panel->GetTreeModel()->rowCount(), folder->GetChildCount());
        for (int r = 0; r < panel->GetTreeModel()->rowCount(); ++r)
            EXPECT_EQ(panel->GetTreeModel()->ObjectAt(panel->GetTreeModel()->index(r, 0)), folder->GetChild(r));
        total += panel->GetTreeModel()->rowCount();
    }
    // The example's own templates: its climate station, soils, crops and the rest.
    EXPECT_GE(navigator->FindPanel(QStringLiteral("Climate-data"))->GetTreeModel()->rowCount(), 1);
    EXPECT_GE(navigator->FindPanel(QStringLiteral("Soils"))->GetTreeModel()->rowCount(), 2);
    EXPECT_GE(navigator->FindPanel(QStringLiteral("Vegetation"))->GetTreeModel()->rowCount(), 2);
    // More than 8 means at least nine rows. The three minimums above guarantee only 1 + 2 + 2 = 5,
    // so at that low end four more rows would have to come from further entries.
    EXPECT_GT(total, 8);
    navigator->SetActivePanel(navigator->FindPanel(QStringLiteral("Soils")));
    // Lets the queued layout and paint events of the panel change run before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(*window->GetInputPagePanel(1), QStringLiteral("navigator"));
}

// Goes from the simulation's link to its soil, to the icon standing for that link, to the selected
// row in the navigator, and compares the object at both ends.
TEST_F(MainWindowTest, ASimulationsSoilIconGoesToThatSoilInTheNavigator)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ClickInputTab(0);
    TTreeView* tree = window->GetInputTree(0);
    ASSERT_NE(tree, nullptr);
    TSimulationObject* sim = Project()->GetSimulation(0);
    TCustomDataTemplate* soil = sim->GetTemplatePointer(kSlotSoil)->GetDataTemplate();
    ASSERT_NE(soil, nullptr);
    // The simulation's row is found through its node, not through the simulation object itself.
    const QModelIndex row = tree->GetTreeModel()->IndexOf(sim->GetNode());
    ASSERT_TRUE(row.isValid());
    // A mouse event has to land inside the viewport, so the row is scrolled into view before its
    // rectangle is read.
    tree->scrollTo(row);
    QApplication::processEvents();
    // The soil's icon on the simulation's row, found by the row's own hit test.
    const auto* rows = qobject_cast<TSimulationRowDelegate*>(tree->itemDelegate());
    ASSERT_NE(rows, nullptr);
    const QRect cell = tree->visualRect(row);
    // A negative x means that no icon has been found yet. It also ends the scan below at the first
    // hit.
    QPoint icon(-1, -1);
    // Probes the row pixel by pixel, 8 pixels below its top, until the delegate reports the area
    // of the soil slot: the first template icon's code plus the slot number. The first hit is the
    // icon's left edge, so the click goes 2 pixels further in; a hit at x = 120 gives a click at
    // 122.
    for (int x = cell.left(); x < cell.right() && icon.x() < 0; ++x)
        if (rows->AreaAt(row, QPoint(x, cell.top() + 8)) == kAreaFirstTemplateIcon + kSlotSoil)
            icon = QPoint(x + 2, cell.top() + 8);
    // Stops here when the scan found nothing, as the double-click would otherwise go to a point
    // outside the viewport.
    ASSERT_GE(icon.x(), 0);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, icon);
    QApplication::processEvents();
    TDataTemplateNavigator* navigator = window->GetNavigator();
    // The active panel is tested before its caption is read, so a navigator without one gives
    // false instead of a null access.
    const bool reached = window->GetInputTabs()->currentIndex() == 1 && navigator->GetActivePanel() &&
                         navigator->GetActivePanel()->GetCaption() == QStringLiteral("Soils");
    ASSERT_TRUE(reached) << "a double-click on the soil's icon shows the navigator's soils";
    TDataTemplatePanel* soils = window->GetNavigator()->GetActivePanel();
    // Compares the objects themselves, so another soil with the same name would not pass.
    EXPECT_EQ(soils->GetTreeModel()->ObjectAt(soils->GetTree()->currentIndex()), soil)
        << "the simulation's soil is the selected row";
}

TEST_F(MainWindowTest, NavigatorHelpIconShowsTheParameterReport)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ClickInputTab(1);
    TDataTemplateNavigator* navigator = window->GetNavigator();
    TDataTemplatePanel* soils = navigator->FindPanel(QStringLiteral("Soils"));
    navigator->SetActivePanel(soils);
    TNavigatorTree* tree = soils->GetTree();
    TTreeModel* model = soils->GetTreeModel();
    ASSERT_GT(model->rowCount(), 0);
    const QModelIndex soil = model->index(0, 0);
    // The parameters are child rows of the soil, and a row under a collapsed parent has no
    // rectangle to aim at.
    tree->expand(soil);
    QApplication::processEvents();
    ASSERT_GT(model->rowCount(soil), 0);
    const QModelIndex parameter = model->index(0, 0, soil);
    const QRect cell = tree->visualRect(parameter);
    // The order matters: the pointer is put on the parameter's row, repaint() draws the viewport
    // at once where update() would only queue it, and the icon's rectangle is read after that.
    QTest::mouseMove(tree->viewport(), QPoint(80, cell.center().y()));
    tree->viewport()->repaint();
    const QRect icon = tree->HelpIconRect();
    ASSERT_TRUE(icon.isValid());
    // Pins the state before the click, so that the opposite result after it can be put down to the
    // click.
    EXPECT_TRUE(Program().IsParameterReportInactive());
    // Only the x comes from the icon's rectangle; the y is taken from the parameter's own row.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(icon.center().x(), cell.center().y()));
    EXPECT_FALSE(Program().IsParameterReportInactive()) << "the report page shows the parameter's report";
    // The tabs follow: the report's output tab, and the report's input tabs
    // with the navigator still in front.
    EXPECT_EQ(window->GetOutputTabs()->currentIndex(), 0);
    EXPECT_EQ(window->GetActiveForm(), window->GetOutputForm(0));
    QTabBar* inputs = window->GetInputTabs();
    EXPECT_EQ(inputs->currentIndex(), 1);
    EXPECT_TRUE(inputs->isTabVisible(0));
    EXPECT_FALSE(inputs->isTabVisible(2)) << "the report page has no outputs tree";
    EXPECT_EQ(navigator->GetActivePanel(), soils);
}

// "From Data-file..." in the source-data menu of a crop-factor template
// opens the file dialog; the file picked there joins the measured
// time-series, and the template links it and offers its series.
TEST_F(MainWindowTest, FromDataFileLoadsTheFilePickedAndLinksIt)
{
    TWindowedPrompt windowedPrompt{*prompt};
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    ClickInputTab(1);
    TDataContainerTreeObject* crops = Project()->GetCropTemplatesFolder();
    TCropFactorVegDataTemplate* lucerne = nullptr;
    // The cast gives null for other kinds of crop template, so the loop runs on to the first
    // crop-factor one and then stops.
    for (int i = 0; i < crops->GetChildCount() && !lucerne; ++i)
        lucerne = dynamic_cast<TCropFactorVegDataTemplate*>(crops->GetChild(i));
    ASSERT_NE(lucerne, nullptr);
    // The option is set in code and not by a user's edit, so the template is told of the change
    // and the form refreshed by explicit calls, before the source-data row is looked up in the
    // tree.
    lucerne->GetInputOptionNode()->SetSelectedIndex(1);
    lucerne->OnParameterChange(lucerne->GetInputOptionNode());
    Program().UpdateInputParameterForm();
    TDataTemplateNavigator* navigator = window->GetNavigator();
    TDataTemplatePanel* vegetation = navigator->FindPanel(QStringLiteral("Vegetation"));
    navigator->SetActivePanel(vegetation);
    QApplication::processEvents();

    TNavigatorTree* tree = vegetation->GetTree();
    const QModelIndex source = ShownRow(*tree, lucerne->GetSourceDataNode());
    ASSERT_TRUE(source.isValid());
    // The lookup returns an index for the row; the click goes to column 1 of it, where the value
    // is shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(source.siblingAtColumn(1)).center());
    // The click returns with the menu still open, so it can be fetched as the active popup. The
    // cast gives null if there is none or if it is no menu.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the value's menu";
    QAction* fromFile = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("From Data-file..."))
            fromFile = a;
    ASSERT_NE(fromFile, nullptr);
    const QString file = dir.filePath(QStringLiteral("champion/champion_daily.txt"));
    QString title;
    // Has to be set up before the menu entry is clicked, because the dialog is answered while that
    // click is still being handled. The title is copied out and checked once the dialog is gone.
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        TypeFileName(dialog, file);
        // QFileDialog declares accept() protected while QDialog has it public. The call through
        // the base class compiles, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fromFile).center());
    QApplication::processEvents();

    EXPECT_TRUE(title.endsWith(QStringLiteral("Data file to open..."))) << title.toStdString();
    TDataContainerTreeObject* imported = Project()->GetImportedDataFolder();
    ASSERT_EQ(imported->GetChildCount(), 1);
    auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(imported->GetChild(0));
    ASSERT_NE(data, nullptr);
    // The link points at the data-file node inside the imported template, not at the template.
    EXPECT_EQ(lucerne->GetLinkedDataFile(), data->GetDataFileNode());
    EXPECT_EQ(navigator->FindPanel(QStringLiteral("Measured time-series"))->GetTreeModel()->rowCount(), 1);
    // The row shows the file; the series links offer the file's series.
    const QModelIndex shown = ShownRow(*tree, lucerne->GetSourceDataNode());
    // The row was looked up afresh, since a QModelIndex is not meant to be kept across changes to
    // its model.
    EXPECT_EQ(shown.siblingAtColumn(1).data().toString(), data->GetDataFileNode()->GetFileName());
    EXPECT_EQ(lucerne->GetSeriesNameList().size(), 8);
}

// A soil imported from a soil-database workbook, chosen in the import
// dialog, becomes a template that a simulation runs with.
TEST_F(MainWindowTest, ASimulationRunsWithASoilImportedFromAWorkbook)
{
    // Set before the project opens, so that the import below asks through a real dialog, which the
    // handler further down answers.
    templatePrompt = std::make_shared<TWidgetTemplatePrompt>();
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    TDataContainerTreeObject* soils = Project()->GetSoilTemplatesFolder();
    const int before = soils->GetChildCount();
    // Registered before the load, which waits for the dialog's answer. Rows count from 0, so row 1
    // is the second soil in the list, expected below under the name Clay A.
    WhenModalShown<T_KESTRAImporterDialog>([](T_KESTRAImporterDialog& dialog) {
        dialog.List()->setCurrentRow(1);
        dialog.ImportButton()->click();
    });
    const auto made =
        Project()->LoadDataTemplate(soils, {QStringLiteral(QY_TEST_DATA "/datafiles/soils.xlsx")});
    ASSERT_EQ(made.size(), 1u);
    auto* imported = dynamic_cast<TCustomDataTemplate*>(made[0]);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(soils->GetChildCount(), before + 1);
    EXPECT_EQ(imported->GetName(), QStringLiteral("Clay A"));
    EXPECT_TRUE(imported->IsComplete()) << imported->GetProblemText().toStdString();
    // The navigator lists it with the others.
    ClickInputTab(1);
    EXPECT_EQ(window->GetNavigator()->FindPanel(QStringLiteral("Soils"))->GetTreeModel()->rowCount(), before + 1);

    TSimulationObject* simulation = nullptr;
    for (int i = 0; i < Project()->GetSimulationCount() && !simulation; ++i)
        if (Project()->GetSimulation(i)->IsActive())
            simulation = Project()->GetSimulation(i);
    ASSERT_NE(simulation, nullptr);
    // Read before the soil is changed, so that a pass completing before the wait begins is still
    // counted.
    const std::uint64_t passes = Engine().CompletedPasses();
    // The pointer selects by position in the soils folder, hence the index; the next line confirms
    // that it arrived at the imported template.
    simulation->GetSoilPointer()->SelectTemplate(soils->IndexOfChild(imported));
    ASSERT_EQ(simulation->GetSoilPointer()->GetDataTemplate(), imported);
    simulation->SetModified(true);
    Program().UpdateOutput();
    ASSERT_TRUE(WaitForPass(passes));
    // An earlier pass may have been under way: the run with the new soil sizes
    // its output to the workbook's two layers when it starts.
    auto* output = dynamic_cast<TVeldranOutputObject*>(simulation->GetOutputObject());
    ASSERT_NE(output, nullptr);
    // Both conditions must hold at the same moment: two layers show that the new soil is in use,
    // and the cleared status that the run is over. The wait handles events as it polls, returns as
    // soon as both are true, and gives up after 300000 ms, five minutes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return output->GetLayerCount() == 2 && !Program().CurrentManagerHasStatus(); }, 300000))
        << "the run used the workbook's two layers";
    EXPECT_TRUE(simulation->GetReadyToSimulate());
}

} // namespace
