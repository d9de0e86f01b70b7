// The project trees of the main window over the example project, driven as a
// user drives them: a simulation's row shows each linked template in its
// kind's own picture, marked when the template took no part in the run; the
// outputs tree lists every active simulation as the runs end, and a
// simulation ticked off leaves the charts; the series menu redraws the chart
// at once; the report page follows the ticks; the trees are current after a
// project opens, without a mouse move.

#include "MainWindowFixture.h"
#include "TreeTestSupport.h"
#include "analyses/widgets/AnalysisHost.h"
#include "analyses/widgets/TimeSeriesAnalysis.h"
#include "core/widgets/TreeFilterTool.h"
#include "core/widgets/WidgetTools.h"
#include "outputs/VeldranOutputObject.h"
#include "outputs/widgets/OutputsTree.h"
#include "project/SimulationObjectTreeMetrics.h"
#include "project/widgets/SimulationRowDelegate.h"
#include "reports/widgets/ReportForm.h"
#include "templates/DataTemplatePointer.h"
#include "templates/SimulationObject.h"
#include "templates/widgets/NavigatorImages.h"

#include <QColorDialog>
#include <QMenu>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>
#include <cmath>

namespace qy::test {
namespace {

void Click(QWidget* widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, button, modifiers, point);
    QTest::mouseRelease(widget, button, modifiers, point);
    QCoreApplication::processEvents();
}

// A point on a simulation row's name, off its template icons.
QPoint OnSimulationName(const TTreeView& tree, const QModelIndex& index)
{
    const auto* rows = qobject_cast<const TSimulationRowDelegate*>(tree.itemDelegate());
    const QRect cell = tree.visualRect(index);
    for (int x = cell.left(); rows && x < cell.right(); ++x) {
        const QPoint p(x, cell.top() + 6);
        if (rows->AreaAt(index, p) == kAreaLink)
            return p;
    }
    ADD_FAILURE() << "no name on the simulation's row";
    return cell.center();
}

// The share of the picture's opaque pixels that the image shows unchanged at `at`.
double PictureShare(const QImage& shown, const QImage& picture, const QPoint& at)
{
    int opaque = 0, same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor p = picture.pixelColor(x, y);
            if (p.alpha() != 255)
                continue;
            ++opaque;
            const QPoint q = at + QPoint(x, y);
            if (shown.rect().contains(q) && shown.pixelColor(q).rgb() == p.rgb())
                ++same;
        }
    return opaque ? double(same) / opaque : 0.0;
}

// Pixels of the rectangle within `tolerance` of the colour.
int PixelsNear(const QImage& image, const QRect& rect, const QColor& colour, int tolerance)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

class TreesAndRefreshTest : public MainWindowTest
{
protected:
    void OpenAtFullSize()
    {
        Open(ProjectPath());
        ASSERT_NE(Project(), nullptr);
        window->resize(1366, 768);
        ASSERT_TRUE(ShowActive(*window));
    }
    TOutputsTree* Outputs() const { return window->GetOutputsTree(); }
    TTreeView& Simulations() const { return *window->GetInputTree(0); }
    const TSimulationRowDelegate* Rows() const
    {
        return qobject_cast<const TSimulationRowDelegate*>(Simulations().itemDelegate());
    }
    T_QYTimeSeriesAnalysis* TimeSeries() const
    {
        auto* host = qobject_cast<T_VelloraForm*>(window->GetOutputForm(1));
        return host ? dynamic_cast<T_QYTimeSeriesAnalysis*>(host->GetCurrentAnalysis()) : nullptr;
    }
    TVeldranOutputObject* OutputOf(TSimulationObject* simulation) const
    {
        return dynamic_cast<TVeldranOutputObject*>(simulation->GetOutputObject());
    }
    // The headings of the outputs tree: the series roots it shows.
    std::vector<TCustomTreeObject*> OutputHeadings() const
    {
        std::vector<TCustomTreeObject*> headings;
        TTreeModel& model = *Outputs()->GetTreeModel();
        for (int r = 0; r < model.rowCount(); ++r)
            headings.push_back(model.ObjectAt(model.index(r, 0)));
        return headings;
    }
    // The row layout of a simulation as painted, and where its items lie in the viewport.
    TSimulationObjectTreeMetrics RowLayout(TSimulationObject* simulation, QPoint& offset) const
    {
        TTreeView& tree = Simulations();
        const QModelIndex index = tree.GetTreeModel()->IndexOf(simulation->GetNode());
        QStyleOptionViewItem option;
        option.initFrom(&tree);
        option.rect = tree.visualRect(index);
        int left = 0;
        TSimulationObjectTreeMetrics layout = Rows()->LayOut(*simulation, option, index, left);
        offset = QPoint(left - layout.GetIndent(), option.rect.top());
        return layout;
    }
    // The window as its screen holds it now: what the user sees, without a repaint.
    QImage OnScreen(QWidget& widget) const
    {
        QCoreApplication::processEvents();
        const QPoint at = widget.mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->windowHandle()->winId(), at.x(), at.y(), widget.width(), widget.height())
            .toImage();
    }
};

TEST_F(TreesAndRefreshTest, SimulationRowsDrawEachTemplateKindsPictureAndMarkTemplatesLeftOutOfTheRun)
{
    OpenAtFullSize();
    ASSERT_TRUE(WaitForRest(0));
    ClickInputTab(0);
    TTreeView& tree = Simulations();
    ASSERT_NE(Rows(), nullptr);
    // The run leaves a template that had no effect (an irrigation that never
    // ran, say) flagged as unused; in the example every template took part,
    // so the first simulation's last link is flagged so here.
    TSimulationObject* flagged = Project()->GetSimulationList().front();
    TDataTemplatePointerTreeObject* unused = nullptr;
    for (int type = 0; type <= 36; ++type)
        if (TDataTemplatePointerTreeObject* pointer = flagged->GetTemplatePointer(type))
            if (pointer->HasDataTemplate())
                unused = pointer;
    ASSERT_NE(unused, nullptr);
    unused->SetUsed(false);
    tree.viewport()->repaint();
    // The row's texts are sized for a screen of 96 pixels per inch.
    EXPECT_EQ(TSimulationRowDelegate::RowFont().pointSize(), AdjustFontSizeForScreen(9, ScreenPixelsPerInch()));
    const QImage shown = tree.viewport()->grab().toImage();

    int icons = 0, marked = 0;
    for (TSimulationObject* simulation : Project()->GetSimulationList()) {
        if (!simulation->IsConnected() || !simulation->GetCheckState())
            continue;
        const QRect row = tree.visualRect(tree.GetTreeModel()->IndexOf(simulation->GetNode()));
        if (row.bottom() > tree.viewport()->height())
            continue;
        SCOPED_TRACE(simulation->GetName().toStdString());
        ASSERT_FALSE(simulation->GetModified()) << "results are current after the run";
        QPoint offset;
        const TSimulationObjectTreeMetrics layout = RowLayout(simulation, offset);
        for (const TSimulationObjectTitleObject& item : layout.GetItems()) {
            if (item.type != kRowTemplateIcon)
                continue;
            const TDataTemplatePointerTreeObject* pointer = simulation->GetTemplatePointer(item.index);
            ASSERT_NE(pointer, nullptr);
            SCOPED_TRACE(pointer->GetColumnText(0).toStdString());
            const QRect r = item.rects.front().translated(offset);
            const QImage picture = TemplateKindImage(pointer->GetTemplateImageIndex(false)).pixmap(16, 16).toImage();
            const int marks = PixelsNear(shown, r.adjusted(0, 0, 0, 2), QColor(200, 30, 30), 30);
            if (pointer->GetUsed()) {
                // The navigator's picture of the template's kind, unmarked.
                EXPECT_GT(PictureShare(shown, picture, QPoint(r.left(), r.top() + 1)), 0.8);
                EXPECT_LT(marks, 2);
                ++icons;
            } else {
                // The kind's picture shows under the mark of a template left out of the run.
                EXPECT_GE(marks, 6);
                ++marked;
            }
        }
    }
    EXPECT_GE(icons, 8) << "template icons checked";
    EXPECT_GE(marked, 1) << "a template took no part in the run";
    SaveScreenshot(*window, QStringLiteral("simulation_row_pictures"));

    // While a change waits for its run, the icons are dimmed and unmarked.
    TSimulationObject* first = Project()->GetSimulationList().front();
    first->SetModified();
    tree.viewport()->repaint();
    const QImage dimmed = tree.viewport()->grab().toImage();
    QPoint offset;
    const TSimulationObjectTreeMetrics firstLayout = RowLayout(first, offset);
    for (const TSimulationObjectTitleObject& item : firstLayout.GetItems())
        if (item.type == kRowTemplateIcon) {
            EXPECT_LT(PixelsNear(dimmed, item.rects.front().translated(offset), QColor(200, 30, 30), 30), 2);
        }
}

TEST_F(TreesAndRefreshTest, TheOutputsTreeListsEverySimulationAsItsRunEndsAndLosesOneTickedOff)
{
    OpenAtFullSize();
    // The user looks at the outputs while the first run goes on.
    ClickInputTab(2);
    ASSERT_TRUE(WaitForRest(0));
    const int active = Project()->GetActiveSimulationCount();
    ASSERT_GE(active, 2);
    std::vector<TCustomTreeObject*> headings = OutputHeadings();
    for (int i = 0; i < active; ++i) {
        SCOPED_TRACE(i);
        auto* output = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(i));
        ASSERT_NE(output, nullptr);
        EXPECT_NE(std::find(headings.begin(), headings.end(), output->GetTimeSeriesRoot()), headings.end())
            << "every active simulation is listed once the runs end, without another page";
    }
    Outputs()->scrollTo(Outputs()->GetTreeModel()->index(0, 0));
    SaveScreenshot(*window, QStringLiteral("outputs_tree_after_first_run"));

    // Shift on a series ticks it in every simulation and the chart shows each.
    auto* second = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(1));
    ASSERT_NE(second, nullptr);
    TSimulationObject* leaving = Project()->GetActiveSimulation(1);
    const QModelIndex drainage = ShownRow(*Outputs(), second->GetDrainage());
    std::uint64_t passes = Engine().CompletedPasses();
    Click(Outputs()->viewport(), OnRowCaption(*Outputs(), drainage), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(WaitForRest(passes));
    ASSERT_NE(TimeSeries(), nullptr);
    ASSERT_EQ(int(TimeSeries()->Proxies().size()), active);

    // The user ticks the second simulation off on the simulations page.
    ClickInputTab(0);
    const QModelIndex row = ShownRow(Simulations(), leaving);
    passes = Engine().CompletedPasses();
    Click(Simulations().viewport(), CheckBoxPoint(Simulations(), row));
    ASSERT_EQ(leaving->GetCheckState(), kCheckStateUnchecked);
    ASSERT_TRUE(WaitForRest(passes));
    ASSERT_EQ(Project()->GetActiveSimulationCount(), active - 1);
    // Its series leave the chart...
    ASSERT_EQ(int(TimeSeries()->Proxies().size()), active - 1);
    for (const auto& proxy : TimeSeries()->Proxies())
        EXPECT_NE(proxy->source, second->GetDrainage());
    // ...and the outputs tree.
    ClickInputTab(2);
    headings = OutputHeadings();
    EXPECT_EQ(std::find(headings.begin(), headings.end(), second->GetTimeSeriesRoot()), headings.end());
    EXPECT_FALSE(second->GetTimeSeriesRoot()->IsConnected());
}

TEST_F(TreesAndRefreshTest, TheSeriesMenuRedrawsTheChartAtOnce)
{
    OpenAtFullSize();
    ASSERT_TRUE(WaitForRest(0));
    ClickInputTab(2);
    auto* first = dynamic_cast<TVeldranOutputObject*>(Project()->GetActiveSimulationOutput(0));
    ASSERT_NE(first, nullptr);
    TVELDRANTimeSeriesTreeObject* rainfall = first->GetRainfall();
    std::uint64_t passes = Engine().CompletedPasses();
    Click(Outputs()->viewport(), OnRowCaption(*Outputs(), ShownRow(*Outputs(), rainfall)));
    ASSERT_TRUE(WaitForRest(passes));
    ASSERT_NE(TimeSeries(), nullptr);
    ASSERT_EQ(TimeSeries()->Proxies().size(), 1u);
    const std::vector<double> daily = TimeSeries()->Proxies()[0]->series.y;
    ASSERT_GT(daily.size(), 365u);
    double total = 0;
    for (double v : daily)
        total += v;
    ASSERT_GT(total, 0.0);

    // Chooses a menu item with the mouse, as the user does.
    auto choose = [&](const QString& caption) {
        Click(Outputs()->viewport(), OnRowCaption(*Outputs(), ShownRow(*Outputs(), rainfall)), Qt::RightButton);
        QMenu* menu = Outputs()->LastMenu();
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                chosen = action;
        ASSERT_NE(chosen, nullptr) << caption.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QCoreApplication::processEvents();
    };
    auto proxy = [&]() -> const TChartSeries* {
        return TimeSeries() && TimeSeries()->Proxies().size() == 1 ? &TimeSeries()->Proxies()[0]->series : nullptr;
    };

    // Cumulative: the chart's line climbs to the total rainfall.
    choose(QStringLiteral("Show as Cumulative series"));
    EXPECT_TRUE(rainfall->GetCumulative());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return proxy() && !proxy()->y.empty() && std::abs(proxy()->y.back() - total) < 1e-6 * total; },
        60000))
        << "the chart shows the cumulative series without another click";

    // Line thickness.
    choose(QStringLiteral("Line Thickness = 3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return proxy() && proxy()->penWidth == 3; }, 60000));

    // Colour, picked in the colour dialog.
    const QColor picked(20, 160, 90);
    WhenModalShown<QColorDialog>([picked](QColorDialog& dialog) {
        dialog.setCurrentColor(picked);
        dialog.accept();
    });
    choose(QStringLiteral("Change Series Colour..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return proxy() && ToQColor(proxy()->colour) == picked; }, 60000));
}

TEST_F(TreesAndRefreshTest, TheReportPageFollowsTheTicksAndTheTreesAreCurrentAfterOpening)
{
    OpenAtFullSize();
    ASSERT_TRUE(WaitForRest(0));
    // The page the project opened on is current without a page change or a
    // mouse move: its bar counts what it lists, its rows show the outputs.
    const int page = window->GetInputTabs()->currentIndex();
    TTreeFilterTool* bar = window->GetFilterBar(page);
    TTreeView* tree = window->GetInputTree(page);
    ASSERT_TRUE(bar && tree);
    EXPECT_GT(bar->Filter().GetCounts().Total, 0);
    EXPECT_GT(tree->GetTreeModel()->rowCount(), 0);
    EXPECT_EQ(OnScreen(*bar), bar->grab().toImage()) << "the bar shows its counts as they are";
    EXPECT_EQ(OnScreen(*tree->viewport()), tree->viewport()->grab().toImage()) << "the rows are as they are";

    // The report page is shown.
    QTabBar* tabs = window->GetOutputTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    auto* report = qobject_cast<T_ReportForm*>(window->GetOutputForm(0));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetActiveForm() == report; }, 5000));
    ASSERT_TRUE(WaitForRest(0));
    auto text = [&] { return report->Editor()->toPlainText(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text().isEmpty(); }, 30000));
    ClickInputTab(0);

    // A plain click on a simulation's name makes it the only one, and the
    // report follows at once, whichever is clicked.
    const std::vector<TSimulationObject*>& all = Project()->GetSimulationList();
    ASSERT_GE(all.size(), 2u);
    QString before = text();
    for (TSimulationObject* chosen : {all[0], all[1]}) {
        Click(Simulations().viewport(), OnSimulationName(Simulations(), ShownRow(Simulations(), chosen)));
        ASSERT_EQ(Project()->GetActiveSimulationCount(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !text().isEmpty() && text() != before; }, 60000))
            << "the report changes with the active simulation";
        EXPECT_FALSE(text().contains(QStringLiteral("No simulation is active")));
        EXPECT_EQ(window->GetFilterBar(0)->Filter().GetCounts().Active, 1);
        before = text();
    }
}

} // namespace
} // namespace qy::test
