// The main window as a user meets it: opening the example project, its run
// on the engine thread with the progress on the caption bar, the output
// pages with the input tabs they offer, the input filter, an edit that runs
// the simulations again, and closing.

#include "batch/widgets/BatchProcessWizard.h"
#include "MainWindowFixture.h"
#include "reports/widgets/ReportForm.h"
#include "sensitivity/widgets/SensitivityAnalysisForm.h"
#include "analyses/widgets/AnalysisFrame.h"
#include "analyses/widgets/AnalysisHost.h"
#include "app/widgets/CaptionBar.h"
#include "app/widgets/InputFilterForm.h"
#include "app/widgets/OutputPage.h"
#include "app/widgets/ProgressDialog.h"
#include "core/FormatTreeObject.h"
#include "core/ParameterFilterTreeObject.h"
#include "core/Toolbox.h"
#include "templates/SimulationObject.h"
#include "app/MainWindowRules.h"
#include "core/widgets/WidgetTools.h"

#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QTabBar>
#include <QToolButton>

using namespace qy;
using namespace qy::test;

namespace {

bool HasKey(TCustomTreeObject* object, const QString& key)
{
    auto* format = dynamic_cast<TCustomFormatTreeObject*>(object);
    return format && format->GetKey() == key;
}

const QString kCurveNumber = QStringLiteral("RunoffCurveNumber");

// The caption of an output page: the analysis page's is its current analysis's.
QString PageCaption(QWidget* form)
{
    if (auto* host = qobject_cast<T_VelloraForm*>(form))
        return host->GetCurrentAnalysis() ? host->GetCurrentAnalysis()->GetCaption() : QString();
    if (qobject_cast<T_ReportForm*>(form))
        return QStringLiteral("Report");
    if (auto* batch = qobject_cast<T_BatchProcessWizard*>(form))
        return batch->windowTitle();
    if (qobject_cast<T_SensitivityAnalysisForm*>(form))
        return QStringLiteral("Sensitivity Analyses");
    return static_cast<TOutputPage*>(form)->GetCaption();
}

TEST_F(MainWindowTest, OpensTheExampleRunsItOnTheEngineThreadAndStartsOnce)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(window->GetWorkArea()->isVisible(), true);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Champion.qyk")));

    // The four output forms in their order, the first analysis shown.
    ASSERT_EQ(window->GetOutputFormCount(), 4);
    EXPECT_EQ(window->GetActiveForm(), window->GetOutputForm(1));
    EXPECT_EQ(PageCaption(window->GetOutputForm(1)), QStringLiteral("Time-series"));

    // The time-series analysis shows the outputs page; every simulation is a
    // row of the simulations tree.
    EXPECT_EQ(window->GetInputTabs()->currentIndex(), 2);
    ClickInputTab(0);
    ASSERT_GT(Project()->GetSimulationCount(), 0);
    for (TSimulationObject* simulation : Project()->GetSimulationList()) {
        SCOPED_TRACE(simulation->GetName().toStdString());
        EXPECT_TRUE(window->GetInputTree(0)->GetTreeModel()->IndexOf(simulation->GetNode()).isValid());
    }

    // The run ends with the status cleared and no row still simulating:
    // each simulation at its own 100 percent, or cleared at the pass's end
    // where the engine's last notice for it was the overall percent (sent
    // when the overall percent at its end is not a multiple of 5: 13 % after
    // the first of eight).
    ASSERT_TRUE(WaitForPass(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    const std::vector<TSimulationObject*> simulations = Project()->GetSimulationList();
    const int n = int(simulations.size());
    // The engine's notices reach the window in order: once the last
    // simulation's own 100 % has arrived, every earlier notice has too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulations.back()->GetProgress() == 100; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().IsIdle(); }, 60000));
    QCoreApplication::processEvents();
    for (int i = 0; i < n; ++i) {
        const int overallAtEnd = int((i + 1) * 100.0 / n + 0.5);
        const int progress = simulations[std::size_t(i)]->GetProgress();
        EXPECT_TRUE(progress == 100 || (overallAtEnd % 5 != 0 && progress == 0))
            << simulations[std::size_t(i)]->GetName().toStdString() << ": " << progress;
    }
    EXPECT_EQ(simulations.back()->GetProgress(), 100);
    EXPECT_TRUE(window->GetCaptionBar()->GetShownStatus().startsWith(QStringLiteral("Output Size: ")));
    SaveScreenshot(*window, QStringLiteral("main_window"));

    // Showing the window again does not run the second stage again.
    window->hide();
    window->show();
    QTest::qWait(700);
    EXPECT_EQ(window->GetStartupStageRuns(), 1);
}

TEST_F(MainWindowTest, WithoutAProjectTheStartPanelShows)
{
    Open(QString());
    EXPECT_EQ(Project(), nullptr);
    EXPECT_TRUE(window->GetStartPanel()->isVisible());
    EXPECT_FALSE(window->GetWorkArea()->isVisible());
    SaveScreenshot(*window, QStringLiteral("main_window_start_panel"));
}

TEST_F(MainWindowTest, ProgressMessagesMoveTheCaptionBarAndTheProgressBoxUntilThePassEnds)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    TSimulationObject* simulation = Project()->GetSimulation(0);
    ASSERT_NE(simulation, nullptr);
    const int id = simulation->GetIndex();
    T_ProgressDialog& box = *window->GetProgressDialog();
    box.SetCaption(QStringLiteral("Running Sensitivity Analysis"));
    box.SetColour(0xFF00FF);
    box.show();

    window->CalculationRunning(true);
    for (int percent : {5, 10, 45}) {
        SCOPED_TRACE(percent);
        window->CalculationProgress(id, percent);
        EXPECT_EQ(window->GetCaptionBar()->GetShownStatus(),
                  QStringLiteral("Simulating ") + simulation->GetColumnText(0));
        EXPECT_EQ(window->GetCaptionBar()->GetShownPercent(), percent);
        EXPECT_EQ(box.GetShownPercent(), percent);
        EXPECT_EQ(simulation->GetProgress(), percent);
    }
    SaveScreenshot(*window->GetCaptionBar(), QStringLiteral("caption_bar_running"));
    SaveScreenshot(box, QStringLiteral("progress_box"));

    // A simulation that is not in the project changes nothing.
    window->CalculationProgress(9999, 80);
    EXPECT_EQ(Program().GetCalculationProgress(), 45);
    // A simulation's own percent goes to its node only.
    window->SimulationProgress(id, 30);
    EXPECT_EQ(simulation->GetProgress(), 30);
    EXPECT_EQ(Program().GetCalculationProgress(), 45);

    window->SimulationsFinished();
    window->CalculationRunning(false);
    EXPECT_FALSE(Program().CurrentManagerHasStatus());
    // No row still says it is simulating.
    EXPECT_EQ(simulation->GetProgress(), 0);
    EXPECT_TRUE(window->GetCaptionBar()->GetShownStatus().startsWith(QStringLiteral("Output Size: ")));
    EXPECT_EQ(box.GetShownPercent(), 0);
}

TEST_F(MainWindowTest, OutputTabsChooseThePageAndTheInputTabsItOffers)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    struct Case
    {
        int tab;
        std::array<bool, 5> visible;
        int page;
        int form;
        const char* caption;
    } cases[] = {
        {0, {true, true, false, false, false}, 0, 0, "Report"},
        {1, {true, true, true, false, false}, 2, 1, "Time-series"},
        {3, {true, true, true, false, false}, 2, 1, "Monthly Statistics"},
        {6, {false, false, false, true, false}, 3, 2, "Sensitivity Analyses"},
        {7, {false, false, false, false, true}, 4, 3, "Batch Processes"},
    };
    QTabBar* inputs = window->GetInputTabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Program().ChangeActionPage(c.tab);
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(inputs->isTabVisible(t), c.visible[static_cast<std::size_t>(t)]) << "input tab " << t;
        EXPECT_EQ(inputs->currentIndex(), c.page);
        EXPECT_TRUE(window->GetInputPagePanel(c.page)->isVisible());
        EXPECT_EQ(window->GetActiveForm(), window->GetOutputForm(c.form));
        EXPECT_EQ(PageCaption(window->GetActiveForm()), QString::fromLatin1(c.caption));
    }
    Program().ChangeActionPage(3);
    EXPECT_EQ(Program().GetAnalysisManager()->GetCurrentAnalysisIndex(), 2);

    // An index past the registered forms changes nothing.
    QWidget* active = window->GetActiveForm();
    window->SetActiveFormByIndex(4);
    EXPECT_EQ(window->GetActiveForm(), active);

    // Choosing the Database tab by mouse: the page, its filter button, and
    // the page remembered by the analysis shown.
    QTest::mouseClick(inputs, Qt::LeftButton, {}, inputs->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs->currentIndex() == 1 && window->GetFilterButtonPanel()->isVisible(); }, 2000));
    EXPECT_EQ(Program().GetCurrentAnalysisManager()->GetProjectPage(), 1);
    EXPECT_TRUE(window->GetInputPagePanel(1)->isVisible());
    Program().ChangeActionPage(7);
    EXPECT_FALSE(window->GetFilterButtonPanel()->isVisible());
    Program().ChangeActionPage(3);
    EXPECT_EQ(inputs->currentIndex(), 1);

    // The sensitivity and batch tabs have hints of their own; past the tabs none.
    window->HoverOutputTab(6);
    const QString sensitivityHint = window->GetCaptionBar()->GetHint();
    window->HoverOutputTab(7);
    EXPECT_EQ(window->GetCaptionBar()->GetHint(), QStringLiteral("Create and run batch process"));
    EXPECT_FALSE(sensitivityHint.isEmpty());
    EXPECT_NE(sensitivityHint, window->GetCaptionBar()->GetHint());
    window->HoverOutputTab(-1);
    EXPECT_TRUE(window->GetCaptionBar()->GetHint().isEmpty());
    EXPECT_EQ(window->GetOutputTabs()->cursor().shape(), Qt::ArrowCursor);
}

// How near two colours are: the largest difference of their channels.
int ColourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(MainWindowTest, EachInputPageShowsItsTabsInItsOwnColours)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(ShowActive(*window));
    struct Case
    {
        const char* name;
        int outputTab;
        int page;
    } cases[] = {{"Scenarios", 1, 0}, {"Database", 1, 1}, {"Outputs", 1, 2}, {"Sensitivity Analyses", 6, 3},
                 {"Batch Processes", 7, 4}};
    QTabBar* tabs = window->GetInputTabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program().ChangeActionPage(c.outputTab);
        if (c.page < 3)
            ClickInputTab(c.page);
        ASSERT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(tabs->tabText(c.page), QString::fromLatin1(c.name));
        QCoreApplication::processEvents();
        const QImage image = tabs->grab().toImage();
        const TInputPageStyle& style = *InputPageStyle(c.page);
        // The selected tab runs from its gradient's first colour at the top
        // to its second at the bottom, left of its text.
        const QRect selected = tabs->tabRect(c.page);
        const QColor top = image.pixelColor(selected.left() + 4, selected.top() + 3);
        const QColor bottom = image.pixelColor(selected.left() + 4, selected.bottom() - 2);
        EXPECT_LE(ColourDistance(top, ToQColor(style.gradientFrom)), 24) << top.name().toStdString();
        EXPECT_LE(ColourDistance(bottom, ToQColor(style.gradientTo)), 24) << bottom.name().toStdString();
        // Another visible tab writes its caption in the page's colour on white.
        for (int other = 0; other < 5; ++other) {
            if (other == c.page || !tabs->isTabVisible(other))
                continue;
            const QRect rect = tabs->tabRect(other);
            int inColour = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (ColourDistance(image.pixelColor(x, y), ToQColor(style.textColour)) <= 40)
                        ++inColour;
            EXPECT_GT(inColour, 10) << "tab " << other;
            EXPECT_EQ(image.pixelColor(rect.left() + 4, rect.center().y()), QColor(Qt::white)) << "tab " << other;
        }
        SaveScreenshot(*tabs, QStringLiteral("input_tabs_") + QString::number(c.page));
    }
}

TEST_F(MainWindowTest, InputFilterHidesAndShowsParametersInTheInputTrees)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    Program().GetCurrentAnalysisManager()->SetProjectPage(1);
    Program().UpdateInputParameterForm();
    OpenSoilsPanel();
    TTreeModel& database = *window->GetInputTree(1)->GetTreeModel();
    auto curveNumberShown = [&] {
        return FindRow(database, [](TCustomTreeObject* o) { return HasKey(o, kCurveNumber); }).isValid();
    };
    ASSERT_TRUE(curveNumberShown());

    window->ToggleInputFilter();
    T_InputFilterForm& filter = *window->GetInputFilterForm();
    ASSERT_TRUE(filter.isVisible());
    ASSERT_EQ(filter.GetCategoryCount(), 9);
    EXPECT_EQ(filter.GetCategory(0)->GetName(), QStringLiteral("SoilParameters"));
    EXPECT_EQ(filter.GetCategory(8)->GetName(), QStringLiteral("Irrigation Parameters"));
    // The title bar, the nine category rows and 6 pixels.
    const int rowHeight = filter.GetTree()->sizeHintForRow(0);
    EXPECT_EQ(filter.height(), 28 * filter.logicalDpiY() / 96 + 9 * rowHeight + 6);
    const int collapsed = filter.height();

    TTreeModel& rows = *filter.GetModel();
    const QModelIndex row = FindRow(rows, [](TCustomTreeObject* o) { return HasKey(o, kCurveNumber); });
    ASSERT_TRUE(row.isValid());
    auto* descriptor = dynamic_cast<TCustomFormatTreeObject*>(rows.ObjectAt(row))->GetToolbox();
    ASSERT_NE(descriptor, nullptr);
    filter.GetTree()->expand(row.parent());
    EXPECT_GT(filter.height(), collapsed);
    SaveScreenshot(filter, QStringLiteral("input_filter_form"));

    // Unticking the box hides the parameter; ticking it shows it again.
    ASSERT_TRUE(rows.setData(row, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(descriptor->GetHidden());
    EXPECT_FALSE(curveNumberShown());
    ASSERT_TRUE(rows.setData(rows.IndexOf(rows.NodeAt(row)), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(descriptor->GetHidden());
    EXPECT_TRUE(curveNumberShown());

    // A press on the row's text toggles it like its box.
    QTreeView* tree = filter.GetTree();
    const QModelIndex again = FindRow(rows, [](TCustomTreeObject* o) { return HasKey(o, kCurveNumber); });
    tree->scrollTo(again);
    const QRect cell = tree->visualRect(again);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_TRUE(descriptor->GetHidden());
    EXPECT_FALSE(curveNumberShown());
    descriptor->SetHidden(false);

    // The button's second press hides the form.
    window->ToggleInputFilter();
    EXPECT_FALSE(filter.isVisible());
}


TEST_F(MainWindowTest, ChangingASoilValueRunsTheSimulationsAgain)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    ASSERT_TRUE(WaitForPass(0));
    const std::uint64_t passes = Engine().CompletedPasses();

    Program().GetCurrentAnalysisManager()->SetProjectPage(1);
    Program().UpdateInputParameterForm();
    OpenSoilsPanel();
    TTreeModel& database = *window->GetInputTree(1)->GetTreeModel();
    const QModelIndex row = FindRow(database, [](TCustomTreeObject* o) { return HasKey(o, kCurveNumber); });
    ASSERT_TRUE(row.isValid());
    const QModelIndex value = database.index(row.row(), 1, row.parent());
    // What the caption bar paints while the run goes on: every paint is seen,
    // however busy the machine.
    ASSERT_TRUE(ShowActive(*window));
    TCaptionBar& bar = *window->GetCaptionBar();
    QStringList painted;
    TPaintWatch watch([&] {
        const QString shown = bar.GetShownStatus();
        if (painted.isEmpty() || painted.last() != shown)
            painted << shown;
    });
    bar.installEventFilter(&watch);
    ASSERT_TRUE(database.setData(value, QStringLiteral("85"), Qt::EditRole));
    EXPECT_EQ(database.data(database.index(row.row(), 1, row.parent())).toString(), QStringLiteral("85"));

    ASSERT_TRUE(WaitForPass(passes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Program().CurrentManagerHasStatus(); }, 60000));
    QTRY_VERIFY(bar.GetPaintedStatus().startsWith(QStringLiteral("Output Size: ")));
    bar.removeEventFilter(&watch);
    EXPECT_FALSE(painted.filter(QRegularExpression(QStringLiteral("^Simulating "))).isEmpty())
        << "the run showed on the bar: " << painted.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, ClosingAsksToSaveCancelKeepsTheWindowAndOptionsKeepTheNormalSize)
{
    Open(ProjectPath());
    ASSERT_NE(Project(), nullptr);
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(Project(), nullptr);

    const TMainWindowOptions normal = window->CurrentOptions();
    window->showMaximized();
    QTest::qWait(50);
    WhenModalShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Program().GetNormalProject(), nullptr);
    settings->sync();
    if (window->isMaximized()) {
        EXPECT_EQ(settings->value(QStringLiteral("Main/WindowState")).toInt(), 2);
        EXPECT_EQ(settings->value(QStringLiteral("Main/Width")).toInt(), normal.width);
        EXPECT_EQ(settings->value(QStringLiteral("Main/Height")).toInt(), normal.height);
    }
    window.reset();
}

} // namespace
