/*
 * Draws pairs of series as points with fit lines, a statistics box and labels under the pointer,
 * all taken from a headless object. A full refresh collects the plots, recalculates them and then
 * redraws; options that touch only axes or line colour go straight to the redraw. The charts'
 * series are just the fit lines: the points are painted by a hook before them, the box and labels
 * by a hook after them. The menu keeps no state of its own, as its ticks are set from the settings
 * each time it opens.
 */
#include "ScatterPlotAnalysis.h"

#include "analyses/ScatterPlotObject.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/widgets/WidgetTools.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

namespace qy {

T_ScatterPlotAnalysis::T_ScatterPlotAnalysis(QWidget* parent) : T_CustomVelloraAnalysis(parent)
{
    // The base works on the object's own list of plot series, passed by address, so the list lives
    // as long as this view. The qualified call is not dispatched virtually.
    T_CustomVelloraAnalysis::SetSeriesList(&m_object.PlotSeries());

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_bRegressionType = new QToolButton(panel);
    m_bRegressionType->setText(QStringLiteral("Linear best fit"));
    m_bRegressionType->setToolTip(QStringLiteral("Click to get a drop-down menu with all scatter-plot options."));
    m_bRegressionType->setStatusTip(QStringLiteral("Set scatter-plot options"));
    m_bRegressionType->setPopupMode(QToolButton::InstantPopup);
    m_bRegressionType->setAutoRaise(true);
    row->addWidget(m_bRegressionType);
    Toolbar()->insertWidget(0, panel);

    m_menu = new QMenu(m_bRegressionType);
    // Action groups are exclusive by default, so the fits behave as one set of radio items and the
    // filters as another. Items added without a group are ticked independently.
    auto* fits = new QActionGroup(m_menu);
    auto* filters = new QActionGroup(m_menu);
    auto add = [this](const QString& caption, QActionGroup* group, auto handler) {
        QAction* a = m_menu->addAction(caption);
        a->setCheckable(true);
        if (group)
            group->addAction(a);
        // The triggered signal comes from a user's choice and not from setChecked, so
        // RegressionMenuPopup can set the ticks without running these handlers.
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // Builds the handler for one kind of fit. The kind is captured by value because the handler
    // runs long after this call has returned.
    auto fit = [this](int kind) {
        return [this, kind] {
            SetRegressionType(kind);
            m_bRegressionType->setText(TScatterPlotAnalysisObject::FitCaption(kind));
            Refresh();
        };
    };
    add(QStringLiteral("Linear best fit"), fits, fit(fkLinearBest))->setChecked(true);
    // Kept in a member because it is hidden here and T_QYScatterPlotAnalysis shows it again.
    m_oneToOne = add(QStringLiteral("Linear 1:1 fit"), fits, fit(fkLinearOneToOne));
    m_oneToOne->setVisible(false);
    add(QStringLiteral("Parabolic fit"), fits, fit(fkParabolic));
    m_menu->addSection(QStringLiteral("Axes Options"));
    // Axis options change how the plots are shown and not their fits, so a redraw is enough. The
    // handlers flip the stored setting and ignore the item's own tick, which keeps the setting as
    // the one source of truth.
    add(QStringLiteral("Equalise Axes' Min and Max"), nullptr, [this] {
        SetEqualiseAxes(!GetEqualiseAxes());
        Redraw();
    });
    add(QStringLiteral("Use \"0\" as Axes' Minimum"), nullptr, [this] {
        SetLockAxesAtZero(!GetLockAxesAtZero());
        Redraw();
    });
    m_menu->addSeparator();
    // The captions serve as lookup keys too: RegressionMenuPopup finds its items by exact text, so
    // a change of spelling, even of an apostrophe, must be made in both places.
    const char* filterCaptions[] = {"Plot all points", "Dont plot points when \"x-value\" = 0",
                                    "Don't plot points when \"y-value\" = 0"};
    // The tag goes to SetDataFilter as it is, so the order must agree with sfAllPairs, sfNoZeroX
    // and sfNoZeroY, with which RegressionMenuPopup pairs these captions. A filter changes which
    // pairs count and therefore the fits, hence the full refresh.
    for (int tag = 0; tag < 3; ++tag)
        add(QString::fromLatin1(filterCaptions[tag]), filters, [this, tag] {
            SetDataFilter(tag);
            Refresh();
        });
    m_menu->addSection(QStringLiteral("Line-series Options"));
    add(QStringLiteral("Display dark regression line"), nullptr, [this] {
        SetUseDarkLines(!GetUseDarkLines());
        Redraw();
    });
    m_menu->addSeparator();
    // Each caption is paired with a pointer to the flag it switches, so one handler serves all
    // four: it copies the flags, flips its own and stores the whole set.
    const std::pair<const char*, bool TScatterStatisticsShown::*> statistics[] = {
        {"Display Equation", &TScatterStatisticsShown::equation}, {"Display r", &TScatterStatisticsShown::r},
        {"Display r^2", &TScatterStatisticsShown::rSquared},       {"Display RMSE", &TScatterStatisticsShown::rmse},
    };
    // The flag is copied under its own name because C++17 does not allow a lambda to capture a
    // structured binding directly.
    for (const auto& [caption, flag] : statistics)
        add(QString::fromLatin1(caption), nullptr, [this, flag = flag] {
            TScatterStatisticsShown shown = GetStatisticsShown();
            shown.*flag = !(shown.*flag);
            SetStatisticsShown(shown);
            Refresh();
        });
    // Offered, but the box never shows the SSE of the mean.
    add(QStringLiteral("Display SSE Mean-Obs"), nullptr, [this] { Refresh(); });
    // Kept out of the table above so that it follows "Display SSE Mean-Obs" in the menu.
    add(QStringLiteral("Display SSE"), nullptr, [this] {
        TScatterStatisticsShown shown = GetStatisticsShown();
        shown.sse = !shown.sse;
        SetStatisticsShown(shown);
        Refresh();
    });
    // Ticking just before the menu appears also covers settings changed by other routes, such as
    // ReadSettings.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { RegressionMenuPopup(); });
    m_bRegressionType->setMenu(m_menu);

    // Charts only: no table, no stacked view. The plots of a chart share
    // its axes, so "Link Y" has nothing to switch here.
    UseTiledAndOverlaidViews(QStringLiteral("Normal View"), true, false);
    m_commonYAxisOffered = false;

    SetName(QStringLiteral("Scatter_Plots"));
    SetCaption(QStringLiteral("Scatter-plots"));
}

T_ScatterPlotAnalysis::~T_ScatterPlotAnalysis()
{
    // Hidden while this view is whole: hiding a chart under the mouse later,
    // from the frame's destructor, would repaint it through this view's
    // drawing hooks.
    hide();
    WriteSettingsAndReleaseCharts();
}

void T_ScatterPlotAnalysis::RemoveAllSeries()
{
    // The charts let go of the plots' lines (the plots are not this view's).
    TChartGrid& grid = GetOutputWindow()->Grid();
    // Walks the grid's charts and not the list of plots, so it works whatever that list holds at
    // the moment.
    for (int i = 0; i < grid.GetChartObjectCount(); ++i)
        grid.GetChartObject(i)->chart.RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

// Returns the first action whose text is exactly the caption, or null. Section headings are
// actions as well, so an item must not share its caption with one.
QAction* T_ScatterPlotAnalysis::MenuItem(const QString& caption) const
{
    for (QAction* a : m_menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// For changes that affect which pairs count, the fit or the statistics: runs the whole sequence
// again.
void T_ScatterPlotAnalysis::Refresh()
{
    RefreshAnalysis();
}

// For changes of appearance: produces the output again without running UpdateAnalysis from here.
void T_ScatterPlotAnalysis::Redraw()
{
    UpdateOutput();
}

void T_ScatterPlotAnalysis::RegressionMenuPopup()
{
    const TScatterStatisticsShown shown = GetStatisticsShown();
    // A caption without an item in the menu is passed over silently.
    auto tick = [this](const QString& caption, bool on) {
        if (QAction* a = MenuItem(caption))
            a->setChecked(on);
    };
    tick(QStringLiteral("Linear best fit"), GetRegressionType() == fkLinearBest);
    tick(QStringLiteral("Linear 1:1 fit"), GetRegressionType() == fkLinearOneToOne);
    tick(QStringLiteral("Parabolic fit"), GetRegressionType() == fkParabolic);
    tick(QStringLiteral("Use \"0\" as Axes' Minimum"), GetLockAxesAtZero());
    tick(QStringLiteral("Equalise Axes' Min and Max"), GetEqualiseAxes());
    tick(QStringLiteral("Display dark regression line"), GetUseDarkLines());
    tick(QStringLiteral("Plot all points"), GetDataFilter() == sfAllPairs);
    tick(QStringLiteral("Dont plot points when \"x-value\" = 0"), GetDataFilter() == sfNoZeroX);
    tick(QStringLiteral("Don't plot points when \"y-value\" = 0"), GetDataFilter() == sfNoZeroY);
    tick(QStringLiteral("Display Equation"), shown.equation);
    tick(QStringLiteral("Display r"), shown.r);
    tick(QStringLiteral("Display r^2"), shown.rSquared);
    tick(QStringLiteral("Display RMSE"), shown.rmse);
    tick(QStringLiteral("Display SSE"), shown.sse);
    // Choosing a checkable item ticks it, so the tick is taken away again at each opening.
    tick(QStringLiteral("Display SSE Mean-Obs"), false);
}

// ---- Settings ---------------------------------------------------------------------------------

void T_ScatterPlotAnalysis::ReadSettings()
{
    // The menu needs no update here, since it reads the loaded values when it next opens.
    if (QSettings* s = GetSettings())
        m_object.ReadSettings(*s, GetAnalysisName());
}

void T_ScatterPlotAnalysis::WriteSettings()
{
    if (QSettings* s = GetSettings())
        m_object.WriteSettings(*s, GetAnalysisName());
}

// ---- The refresh --------------------------------------------------------------------------------

void T_ScatterPlotAnalysis::Execute()
{
    // Collecting is a step inside the sequence, and the time step it used is recorded with it, so
    // that the output drawn in the same run can tell that the plots are fresh. The flag is dropped
    // afterwards, so a later redraw cannot mistake them for new ones.
    ExecuteSteps([this] {
        m_plotsCollected = CollectPlots();
        m_collectedAt = GetDataDefinition();
    });
    m_plotsCollected = false;
}

void T_ScatterPlotAnalysis::SelectViews()
{
    T_CustomVelloraAnalysis::SelectViews();
    // Set after the base has chosen its views, so that this choice stands. The constructor
    // withdraws the switch for it, so the user cannot turn it off there.
    if (TViewSettings* view = GetViewSettings())
        view->UseCommonYAxis = true;
}

// Returns whether the plots were gathered. A failure is reported and not passed on, and the false
// result stays in m_plotsCollected, so the next output in T_QYScatterPlotAnalysis tries again.
bool T_ScatterPlotAnalysis::CollectPlots()
{
    try {
        m_object.CollectPlots(m_plots, GetDataDefinition(), m_copyFromSource);
        return true;
    } catch (...) {
        ReportError(QStringLiteral("ERROR 432"));
        return false;
    }
}

// Recalculates the plots already gathered by CollectPlots and collects nothing itself. An
// exception is reported and goes no further, so the steps that follow can still run.
void T_ScatterPlotAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    ClearLegendItems();
    try {
        m_object.Recalculate();
    } catch (...) {
        ReportError(QStringLiteral("ERROR 232!"));
    }
}

void T_ScatterPlotAnalysis::UpdateHeader()
{
    GetHeaderLines() = m_object.HeaderLines();
}

void T_ScatterPlotAnalysis::UpdateCharts()
{
    // Must come before the base call: CreateSeriesGroups builds its group from the shown plots
    // that this selects.
    m_object.ShowTicked(m_plots);
    // Dropped before the charts are updated, because the labels describe the old plots and the
    // pointer refers to a chart that may not survive.
    m_hover.clear();
    m_hoverChart = nullptr;
    T_CustomAnalysis::UpdateCharts();
    // With no plots or just one there is nothing to choose between, so the panel is hidden;
    // m_plots may also be null.
    VelloraPanel()->setVisible(m_plots && m_plots->size() > 1);
    ArmEmptyChartPicture([this](TChartModel& c) { DrawEmptyMessage(c); });
}

// All shown plots share one group, which holds their fit lines by pointer. With nothing to show,
// the group is still added, empty, so that there is a chart to carry the message.
void T_ScatterPlotAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    for (TScatterPlotObject* plot : m_object.GetShownPlots())
        group->AddSeries(&plot->GetFitLineSeries());
    if (m_object.GetShownPlots().empty()) {
        group->OnAfterDraw = [this](TChartModel& c) { DrawEmptyMessage(c); };
    } else {
        // Automatic scaling would see only the fit lines, as the points are not series of the
        // group, so the ranges come from the object.
        group->SetAutoScaleX(false);
        group->SetAutoScaleY(false);
        group->SetTitle(QStringLiteral("Scatter Plot"));
        group->OnGetAxisRange = [this](const TChartModel& chart, const TChartAxis& axis, double& maximum,
                                       double& minimum) {
            m_object.AxisRange(chart, axis, maximum, minimum);
        };
        group->OnGetAxisTitle = [this](const TChartModel& chart, const TChartAxis& axis, QString& title) {
            title = m_object.AxisTitle(chart, axis);
        };
        group->OnGetChartTitle = [this](const TChartModel& chart, QString& title) {
            title = m_object.ChartTitle(chart);
        };
        // Fixes the axis colour at 0, black, instead of leaving it to follow a series.
        group->OnGetAxisColor = [](const TChartModel&, const TChartAxis&) -> TColor { return 0; };
        group->OnBeforeDrawSeries = [this](TChartModel& c) { DrawPointsAndStatistics(c); };
        group->OnChartMouseMove = [this](TChartModel& c, int x, int y) { HoverMouseMove(c, x, y); };
        group->OnAfterDraw = [this](TChartModel& c) { DrawAfter(c); };
    }
    TWndOutputSeriesGroup* raw = group.get();
    raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
}

// Does not call the base version: everything needed is set here. Without series the axis titles
// are hidden, since the hook that supplies them is installed only when there are plots.
void T_ScatterPlotAnalysis::UpdateChartProperties(TWndOutput&, TChartModel& chart)
{
    chart.zoomDirection = zdBoth;
    chart.panMode = TPanMode::Both;
    chart.showPointValues = false;
    chart.allowDragZoom = true;
    chart.allowDragPan = true;
    chart.titleVisible = true;
    for (TChartAxis* a : {&chart.Bottom(), &chart.Left()}) {
        a->titleVisible = !chart.series.empty();
        a->gridVisible = true;
    }
}

// ---- What the charts show -----------------------------------------------------------------------

TStatisticsBox T_ScatterPlotAnalysis::StatisticsBoxOf(const TChartModel& chart) const
{
    // The font size is 11 plus the magnification, for instance 13 at 2. The box carries the size
    // it was measured with and DrawAfter draws with that, so text and frame agree.
    return m_object.StatisticsBox(chart, GetDisplayMagnification() + 11, ChartMeasure());
}

void T_ScatterPlotAnalysis::DrawPointsAndStatistics(TChartModel& chart)
{
    TAdvChart* view = ChartOf(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas || chart.series.empty())
        return;
    canvas->save();
    // A message takes the place of the points; DrawAfter makes the same test and then leaves out
    // the box and the labels.
    if (const QString message = ChartMessageOf(chart); !message.isEmpty()) {
        const QFont font = ChartFont(GetDisplayMagnification() + 14, false, QStringLiteral("Arial Unicode MS"));
        canvas->setFont(font);
        canvas->setPen(Qt::black);
        canvas->setBrush(Qt::NoBrush);
        const int h = QFontMetrics(font).height();
        // Puts the line just above the middle of the plot: with top 100, bottom 500 and a height
        // of 20 it starts at (600 - 40) / 2 = 280 and ends at the centre, 300.
        const QRect line(chart.plot.left, (chart.plot.top + chart.plot.bottom - 2 * h) / 2, chart.plot.Width(), h);
        canvas->drawText(line, Qt::AlignHCenter | Qt::AlignTop, message);
        canvas->restore();
        return;
    }
    // The pairs, as circles under the fit lines: copied from one circle per
    // colour where the canvas allows, else drawn one by one.
    canvas->setRenderHint(QPainter::Antialiasing, true);
    const std::vector<TScatterPoints> plots = m_object.PointsInView(chart);
    // Add and End belong to a successful Begin. The other branch uses the same colours and radius
    // for each circle.
    if (m_stamps.Begin(*canvas)) {
        for (const TScatterPoints& points : plots)
            m_stamps.Add(points.centres, ToQColor(points.pen), ToQColor(points.fill));
        m_stamps.End();
    } else {
        for (const TScatterPoints& points : plots) {
            canvas->setPen(QPen(ToQColor(points.pen), 1));
            canvas->setBrush(ToQColor(points.fill));
            for (const QPointF& centre : points.centres)
                canvas->drawEllipse(centre, TScatterPointStamps::kRadius, TScatterPointStamps::kRadius);
        }
    }
    canvas->restore();
}

void T_ScatterPlotAnalysis::HoverMouseMove(TChartModel& chart, int x, int y)
{
    // While a drag zooms or pans the chart, labels would chase points that are moving, so the old
    // ones are left alone.
    if (chart.GetIsZooming() || chart.GetIsPanning() || chart.GetMouseSuspended())
        return;
    std::vector<TScatterHoverLabel> labels = m_object.LabelsAt(chart, x, y);
    // The same labels on the same chart need no repaint, which spares drawing all the points again
    // at each small move.
    if (m_hoverChart == &chart && labels == m_hover)
        return;
    const TChartModel* before = m_hoverChart;
    m_hover = std::move(labels);
    m_hoverChart = m_hover.empty() ? nullptr : &chart;
    // Both charts are repainted: moving from one to another has to wipe the labels from the first
    // and draw them on the second. With no earlier labels the first pointer is null. Queued
    // repaints make it harmless when both are the same chart.
    for (const TChartModel* c : {before, static_cast<const TChartModel*>(&chart)})
        if (c)
            if (TAdvChart* view = ChartOf(*c))
                view->replot(QCustomPlot::rpQueuedReplot);
}

void T_ScatterPlotAnalysis::DrawAfter(TChartModel& chart)
{
    TAdvChart* view = ChartOf(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas || chart.series.empty() || !ChartMessageOf(chart).isEmpty())
        return;
    canvas->save();
    // The statistics box in the top right, over the pairs and lines so that
    // it stays readable.
    const TStatisticsBox box = StatisticsBoxOf(chart);
    if (box.drawn) {
        canvas->setPen(QPen(ToQColor(0xC0C0C0), 1));
        canvas->setBrush(Qt::white);
        canvas->drawRect(ToQRect(box.box));
        canvas->setFont(ChartFont(box.fontSize));
        canvas->setBrush(Qt::NoBrush);
        // With a single plot the text is black; with several, each block takes its own colour so
        // that the reader can match it to its plot.
        const bool several = chart.series.size() > 1;
        int top = box.firstLineTop;
        for (const TScatterStatisticsBlock& block : m_object.StatisticsBlocks(chart)) {
            canvas->setPen(several ? ToQColor(block.colour) : QColor(Qt::black));
            for (const QString& line : block.lines) {
                canvas->drawText(QRect(box.box.left, top, box.box.Width(), box.lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                                 line);
                // The offset runs on across blocks without a gap: starting at 50 with a line
                // height of 15, the lines begin at 50, 65, 80 and so on, whichever block they
                // belong to.
                top += box.lineHeight;
            }
        }
    }
    // Only the chart last under the pointer has labels. They come after the box, so they lie on
    // top where the two meet.
    if (m_hoverChart != &chart || m_hover.empty()) {
        canvas->restore();
        return;
    }
    const QFont font = ChartFont(GetDisplayMagnification() + 10);
    canvas->setFont(font);
    canvas->setPen(Qt::black);
    canvas->setBrush(Qt::NoBrush);
    const QFontMetrics metrics(font);
    for (const TScatterHoverLabel& label : m_hover) {
        // The text is placed by its baseline, so the ascent is added to the top of each line. For
        // a label at y = 100, with ascent 12 and height 15, the top is 92, the date's baseline 104
        // and that of the values 119; without a date the values move up to 104.
        const int left = label.x + 12, top = label.y - 8;
        int line = top;
        if (!label.date.isEmpty()) {
            canvas->drawText(QPoint(left, line + metrics.ascent()), label.date);
            line += metrics.height();
        }
        canvas->drawText(QPoint(left, line + metrics.ascent()), label.values);
    }
    canvas->restore();
}

void T_ScatterPlotAnalysis::DrawEmptyMessage(TChartModel& chart)
{
    TAdvChart* view = ChartOf(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    // Tests the shown plots again when painting, so the message never covers existing plots,
    // whichever hook called it.
    if (!canvas || !m_object.GetShownPlots().empty())
        return;
    canvas->save();
    const int m = GetDisplayMagnification();
    const QFont body = ChartFont(m + 18, false, QStringLiteral("Arial Unicode MS"));
    const QFont head = ChartFont(m + 24, false, QStringLiteral("Arial Unicode MS"));
    const QStringList lines{QStringLiteral("You can create some by using the mouse"),
                            QStringLiteral("to \"drag & drop\" the name of the first series"),
                            QStringLiteral("over the name of the second series.")};
    const int h = QFontMetrics(body).height();
    const QRect area = ToQRect(chart.plot);
    // Centres a block of four body lines, heading included, and lifts it by 10. With the plot from
    // 100 to 500 and h = 20, the heading starts at (600 - 80) / 2 - 10 = 250 and the lines at 280,
    // 300 and 320.
    int y = (chart.plot.top + chart.plot.bottom - h * (static_cast<int>(lines.size()) + 1)) / 2 - 10;
    canvas->setFont(head);
    canvas->setPen(Qt::blue);
    canvas->drawText(QRect(area.left(), y, area.width(), QFontMetrics(head).height()), Qt::AlignHCenter,
                     QStringLiteral("No scatter plots exist!!!"));
    // The extra 10 pixels make room for the heading, whose font is 6 sizes larger than the body
    // font that h measures.
    y += h + 10;
    canvas->setFont(body);
    canvas->setPen(Qt::black);
    for (const QString& line : lines) {
        canvas->drawText(QRect(area.left(), y, area.width(), h), Qt::AlignHCenter, line);
        y += h;
    }
    canvas->restore();
}

// ---- T_QYScatterPlotAnalysis ------------------------------------------------------------------

T_QYScatterPlotAnalysis::T_QYScatterPlotAnalysis(QWidget* parent) : T_ScatterPlotAnalysis(parent)
{
    SetTitle(QStringLiteral("Scatter-plot generation"));
    SetDescription(QStringLiteral("Create scatter-plots for any available time-series"));
    SetProjectPage(2);
    m_formatButtonsShown = true;
    // Handed to the object's CollectPlots at each collection, so it must be set before the first
    // one.
    m_copyFromSource = true;
    m_oneToOne->setVisible(true);
    ChartsButton()->hide();
}

void T_QYScatterPlotAnalysis::UpdateOutput()
{
    ClearLegendItems();
    // Collected already when a refresh draws at the time step it collected
    // at (the time-step buttons may have picked another since).
    if (!m_plotsCollected || m_collectedAt != GetDataDefinition())
        CollectPlots();
    // One collection serves one output. A redraw outside Execute finds the flag cleared and
    // gathers the plots again, so it shows the current ones.
    m_plotsCollected = false;
    T_ScatterPlotAnalysis::UpdateOutput();
}

void T_QYScatterPlotAnalysis::UpdateCharts()
{
    // The base arms its own message for an empty chart, so these instructions are armed after it.
    T_ScatterPlotAnalysis::UpdateCharts();
    ArmEmptyChartPicture([this](TChartModel& c) { DrawInstructions(c); });
}

void T_QYScatterPlotAnalysis::DrawInstructions(TChartModel& chart)
{
    DrawEmptyChartHelp(chart,
                       QStringLiteral("No scatter plots yet.\n\n"
                                      "On the outputs page, drag the name of one time-series\n"
                                      "and drop it on the name of another:\n"
                                      "the first is plotted along X against the second along Y."),
                       QStringLiteral("The options button: fit, axes,\nzero filters and statistics"),
                       QStringLiteral("Font size and full screen:\nthe buttons on the right"));
}

} // namespace qy
