#include "ScatterPlotAnalysis.h"

#include "analyses/AnalysisViewSettings.h"
#include "analyses/ScatterPlotObject.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/Tools.h"
#include "core/widgets/WidgetTools.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <algorithm>

namespace qy {

namespace {

// The options button's caption for each fit kind.
QString FitCaption(int kind)
{
    switch (kind) {
    case fkLinearBest:
        return QStringLiteral("Linear best Fit");
    case fkLinearOneToOne:
        return QStringLiteral("Linear 1:1 Fit");
    case fkGauss:
        return QStringLiteral("Gauss Fit");
    case fkParabolic:
        return QStringLiteral("Parabolic Fit");
    case fkHyperbolic:
        return QStringLiteral("Hyperbolic Fit");
    case fkLogarithmic:
        return QStringLiteral("Logarithmic Fit");
    default:
        return QStringLiteral("Polynomial Fit");
    }
}

const QString kNoScatter = QStringLiteral("No scatter available");

} // namespace

T_ScatterPlotAnalysis::T_ScatterPlotAnalysis(QWidget* parent) : T_CustomVelloraAnalysis(parent)
{
    T_CustomVelloraAnalysis::SetSeriesList(&m_plotSeries);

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
    auto* fits = new QActionGroup(m_menu);
    auto* filters = new QActionGroup(m_menu);
    auto add = [this](const QString& caption, QActionGroup* group, auto handler) {
        QAction* a = m_menu->addAction(caption);
        a->setCheckable(true);
        if (group)
            group->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto fit = [this](int kind) {
        return [this, kind] {
            SetRegressionType(kind);
            m_bRegressionType->setText(FitCaption(kind));
            Refresh();
        };
    };
    add(QStringLiteral("Linear best fit"), fits, fit(fkLinearBest))->setChecked(true);
    m_oneToOne = add(QStringLiteral("Linear 1:1 fit"), fits, fit(fkLinearOneToOne));
    m_oneToOne->setVisible(false);
    add(QStringLiteral("Parabolic fit"), fits, fit(fkParabolic));
    m_menu->addSection(QStringLiteral("Axes Options"));
    add(QStringLiteral("Equalise Axes' Min and Max"), nullptr, [this] {
        m_equalise = !m_equalise;
        Redraw();
    });
    add(QStringLiteral("Use \"0\" as Axes' Minimum"), nullptr, [this] {
        m_lockAtZero = !m_lockAtZero;
        Redraw();
    });
    m_menu->addSeparator();
    const char* filterCaptions[] = {"Plot all points", "Dont plot points when \"x-value\" = 0",
                                    "Don't plot points when \"y-value\" = 0"};
    for (int tag = 0; tag < 3; ++tag)
        add(QString::fromLatin1(filterCaptions[tag]), filters, [this, tag] {
            m_dataFilter = tag;
            Refresh();
        });
    m_menu->addSection(QStringLiteral("Line-series Options"));
    add(QStringLiteral("Display dark regression line"), nullptr, [this] {
        SetUseDarkLines(!m_darkLines);
        Redraw();
    });
    m_menu->addSeparator();
    const std::pair<const char*, bool TScatterStatisticsShown::*> statistics[] = {
        {"Display Equation", &TScatterStatisticsShown::equation}, {"Display r", &TScatterStatisticsShown::r},
        {"Display r^2", &TScatterStatisticsShown::rSquared},       {"Display RMSE", &TScatterStatisticsShown::rmse},
    };
    for (const auto& [caption, flag] : statistics)
        add(QString::fromLatin1(caption), nullptr, [this, flag = flag] {
            m_statistics.*flag = !(m_statistics.*flag);
            Refresh();
        });
    // Offered, but the box never shows the SSE of the mean.
    add(QStringLiteral("Display SSE Mean-Obs"), nullptr, [this] { Refresh(); });
    add(QStringLiteral("Display SSE"), nullptr, [this] {
        m_statistics.sse = !m_statistics.sse;
        Refresh();
    });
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
    for (int i = 0; i < grid.GetChartObjectCount(); ++i)
        grid.GetChartObject(i)->chart.RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

QAction* T_ScatterPlotAnalysis::MenuItem(const QString& caption) const
{
    for (QAction* a : m_menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void T_ScatterPlotAnalysis::SetRegressionType(int kind)
{
    m_fitKind = kind;
}

void T_ScatterPlotAnalysis::SetDataFilter(int filter)
{
    m_dataFilter = filter;
}

void T_ScatterPlotAnalysis::SetEqualiseAxes(bool flag)
{
    m_equalise = flag;
}

void T_ScatterPlotAnalysis::SetLockAxesAtZero(bool flag)
{
    m_lockAtZero = flag;
}

void T_ScatterPlotAnalysis::SetUseDarkLines(bool flag)
{
    m_darkLines = flag;
    if (m_plots)
        for (TScatterPlotObject* plot : *m_plots)
            if (plot)
                plot->SetUseDarkLine(flag);
}

void T_ScatterPlotAnalysis::SetStatisticsShown(const TScatterStatisticsShown& shown)
{
    m_statistics = shown;
}

void T_ScatterPlotAnalysis::Refresh()
{
    RefreshAnalysis();
}

void T_ScatterPlotAnalysis::Redraw()
{
    UpdateOutput();
}

void T_ScatterPlotAnalysis::RegressionMenuPopup()
{
    const QList<QAction*> items = m_menu->actions();
    auto tick = [this](const QString& caption, bool on) {
        if (QAction* a = MenuItem(caption))
            a->setChecked(on);
    };
    tick(QStringLiteral("Linear best fit"), m_fitKind == fkLinearBest);
    tick(QStringLiteral("Linear 1:1 fit"), m_fitKind == fkLinearOneToOne);
    tick(QStringLiteral("Parabolic fit"), m_fitKind == fkParabolic);
    tick(QStringLiteral("Use \"0\" as Axes' Minimum"), m_lockAtZero);
    tick(QStringLiteral("Equalise Axes' Min and Max"), m_equalise);
    tick(QStringLiteral("Display dark regression line"), m_darkLines);
    tick(QStringLiteral("Plot all points"), m_dataFilter == sfAllPairs);
    tick(QStringLiteral("Dont plot points when \"x-value\" = 0"), m_dataFilter == sfNoZeroX);
    tick(QStringLiteral("Don't plot points when \"y-value\" = 0"), m_dataFilter == sfNoZeroY);
    tick(QStringLiteral("Display Equation"), m_statistics.equation);
    tick(QStringLiteral("Display r"), m_statistics.r);
    tick(QStringLiteral("Display r^2"), m_statistics.rSquared);
    tick(QStringLiteral("Display RMSE"), m_statistics.rmse);
    tick(QStringLiteral("Display SSE"), m_statistics.sse);
    tick(QStringLiteral("Display SSE Mean-Obs"), false);
}

// ---- Settings ---------------------------------------------------------------------------------

void T_ScatterPlotAnalysis::ReadSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    TScatterPlotViewSettings stored = StoredSettings();
    stored.Read(*s, GetAnalysisName());
    m_scatterKind = stored.scatterKind;
    m_fitKind = stored.regressionType;
    m_statistics.sse = stored.displaySSE;
    m_statistics.rSquared = stored.displayRSquared;
    m_statistics.r = stored.displayR;
    m_statistics.rmse = stored.displayRMSE;
    m_statistics.equation = stored.displayEquation;
    m_equalise = stored.equaliseAxes;
    m_lockAtZero = stored.lockAxesAtZero;
    // Only the flag: the plots get it when the user changes it.
    m_darkLines = stored.useDarkLines;
    m_dataFilter = stored.dataFilter;
}

void T_ScatterPlotAnalysis::WriteSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    StoredSettings().Write(*s, GetAnalysisName());
}

TScatterPlotViewSettings T_ScatterPlotAnalysis::StoredSettings() const
{
    TScatterPlotViewSettings stored;
    stored.scatterKind = m_scatterKind;
    stored.regressionType = m_fitKind;
    stored.displaySSE = m_statistics.sse;
    stored.displayRSquared = m_statistics.rSquared;
    stored.displayR = m_statistics.r;
    stored.displayRMSE = m_statistics.rmse;
    stored.displayEquation = m_statistics.equation;
    stored.equaliseAxes = m_equalise;
    stored.lockAxesAtZero = m_lockAtZero;
    stored.useDarkLines = m_darkLines;
    stored.dataFilter = m_dataFilter;
    return stored;
}

// ---- The refresh --------------------------------------------------------------------------------

void T_ScatterPlotAnalysis::Execute()
{
    ExecuteSteps([this] { CollectPlots(); });
}

void T_ScatterPlotAnalysis::SelectViews()
{
    T_CustomVelloraAnalysis::SelectViews();
    if (TViewSettings* view = GetViewSettings())
        view->UseCommonYAxis = true;
}

void T_ScatterPlotAnalysis::CollectPlots()
{
    m_shown.clear();
    m_plotSeries.clear();
    if (!m_plots)
        return;
    try {
        TDataDefinition* definition = GetDataDefinition();
        for (TScatterPlotObject* plot : *m_plots) {
            if (!plot)
                continue;
            TTimeSeriesTreeObject* x = plot->GetXSeries();
            TTimeSeriesTreeObject* y = plot->GetYSeries();
            if (plot->IsChecked() && x && y) {
                for (TTimeSeriesTreeObject* s : {x, y}) {
                    if (s->IsBusy())
                        continue;
                    s->OpenData();
                    if (!definition)
                        s->LoadRawData();
                    else if (s->GetDefinition() != definition)
                        s->ApplyDefinitionAndUpdate(definition);
                }
                if (m_copyFromSource)
                    plot->CopyFromSources();
                m_shown.push_back(plot);
                for (TTimeSeriesTreeObject* s : {x, y})
                    if (std::find(m_plotSeries.begin(), m_plotSeries.end(), s) == m_plotSeries.end())
                        m_plotSeries.push_back(s);
            }
        }
    } catch (...) {
        ReportError(QStringLiteral("ERROR 432"));
    }
}

void T_ScatterPlotAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    ClearLegendItems();
    try {
        for (TScatterPlotObject* plot : m_shown) {
            plot->SetScatterPlotType(m_scatterKind);
            plot->SetRegressionType(m_fitKind);
            plot->SetDataFilter(m_dataFilter);
            try {
                plot->UpdateScatterValues();
            } catch (...) {
                ReportError(QStringLiteral("ERROR 232!"));
                break;
            }
        }
    } catch (...) {
        ReportError(QStringLiteral("There was an error updating analysis."));
    }
}

void T_ScatterPlotAnalysis::UpdateHeader()
{
    GetHeaderLines() = ScatterHeaderLines(m_dataFilter);
}

void T_ScatterPlotAnalysis::UpdateCharts()
{
    m_shown.clear();
    if (m_plots)
        for (TScatterPlotObject* plot : *m_plots)
            if (plot && plot->IsChecked())
                m_shown.push_back(plot);
    m_hover.clear();
    m_hoverChart = nullptr;
    T_CustomAnalysis::UpdateCharts();
    VelloraPanel()->setVisible(m_plots && m_plots->size() > 1);
    ArmEmptyChartPicture([this](TChartModel& c) { DrawEmptyMessage(c); });
}

void T_ScatterPlotAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    for (TScatterPlotObject* plot : m_shown)
        group->AddSeries(&plot->GetFitLineSeries());
    if (m_shown.empty()) {
        group->OnAfterDraw = [this](TChartModel& c) { DrawEmptyMessage(c); };
    } else {
        group->SetAutoScaleX(false);
        group->SetAutoScaleY(false);
        group->SetTitle(QStringLiteral("Scatter Plot"));
        group->OnGetAxisRange = [this](const TChartModel& chart, const TChartAxis& axis, double& maximum,
                                       double& minimum) {
            if (chart.series.empty())
                return;
            ScatterAxisRange(ValuesIn(chart), axis.horizontal, false, m_equalise, maximum, minimum);
            // From zero: the range holds 0 at one end, and all the data
            // whichever side of 0 it lies.
            if (m_lockAtZero) {
                minimum = std::min(0.0, minimum);
                maximum = std::max(0.0, maximum);
            }
            if (!(maximum > minimum)) {
                minimum -= 1;
                maximum += 1;
            }
        };
        group->OnGetAxisTitle = [this](const TChartModel& chart, const TChartAxis& axis, QString& title) {
            TScatterPlotObject* plot = chart.series.empty() ? nullptr : PlotOf(chart.series.front());
            title = !plot ? QStringLiteral("Error!") : axis.horizontal ? plot->GetXName() : plot->GetYName();
        };
        group->OnGetChartTitle = [this](const TChartModel& chart, QString& title) {
            TScatterPlotObject* plot = chart.series.empty() ? nullptr : PlotOf(chart.series.front());
            title = plot ? plot->GetTitle() : QStringLiteral("Error!");
        };
        group->OnGetAxisColor = [](const TChartModel&, const TChartAxis&) -> TColor { return 0; };
        group->OnBeforeDrawSeries = [this](TChartModel& c) { DrawPointsAndStatistics(c); };
        group->OnChartMouseMove = [this](TChartModel& c, int x, int y) { HoverMouseMove(c, x, y); };
        group->OnAfterDraw = [this](TChartModel& c) { DrawAfter(c); };
    }
    TWndOutputSeriesGroup* raw = group.get();
    raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
}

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

TScatterPlotObject* T_ScatterPlotAnalysis::PlotOf(const TChartSeries* series) const
{
    for (TScatterPlotObject* plot : m_shown)
        if (&plot->GetFitLineSeries() == series)
            return plot;
    return nullptr;
}

std::vector<const TScatterValues*> T_ScatterPlotAnalysis::ValuesIn(const TChartModel& chart) const
{
    std::vector<const TScatterValues*> values;
    for (const TChartSeries* s : chart.series) {
        TScatterPlotObject* plot = PlotOf(s);
        values.push_back(plot && plot->HasPairs() ? plot->GetValues() : nullptr);
    }
    return values;
}

QString T_ScatterPlotAnalysis::ChartMessageOf(const TChartModel& chart) const
{
    if (chart.series.empty())
        return {};
    TScatterPlotObject* first = PlotOf(chart.series.front());
    return first && first->HasPairs() ? QString() : kNoScatter;
}

QStringList T_ScatterPlotAnalysis::StatisticsLinesOf(const TChartModel& chart) const
{
    QStringList lines;
    for (const TChartSeries* s : chart.series)
        if (TScatterPlotObject* plot = PlotOf(s); plot && plot->HasPairs())
            lines << ScatterStatisticsLines(*plot->GetValues(), m_statistics);
    return lines;
}

TStatisticsBox T_ScatterPlotAnalysis::StatisticsBoxOf(const TChartModel& chart) const
{
    return FitStatisticsBox(StatisticsLinesOf(chart), chart.plot, GetDisplayMagnification() + 11, ChartMeasure());
}

void T_ScatterPlotAnalysis::DrawPointsAndStatistics(TChartModel& chart)
{
    TAdvChart* view = ChartOf(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas || chart.series.empty())
        return;
    canvas->save();
    if (const QString message = ChartMessageOf(chart); !message.isEmpty()) {
        const QFont font = ChartFont(GetDisplayMagnification() + 14, false, QStringLiteral("Arial Unicode MS"));
        canvas->setFont(font);
        canvas->setPen(Qt::black);
        canvas->setBrush(Qt::NoBrush);
        const int h = QFontMetrics(font).height();
        const QRect line(chart.plot.left, (chart.plot.top + chart.plot.bottom - 2 * h) / 2, chart.plot.Width(), h);
        canvas->drawText(line, Qt::AlignHCenter | Qt::AlignTop, message);
        canvas->restore();
        return;
    }
    // The pairs, as circles under the fit lines.
    canvas->setRenderHint(QPainter::Antialiasing, true);
    for (const TChartSeries* s : chart.series) {
        TScatterPlotObject* plot = PlotOf(s);
        if (!plot || !plot->HasPairs())
            continue;
        const TChartAxis& h = chart.Axis(s->horizontalAxis);
        const TChartAxis& v = chart.Axis(s->verticalAxis);
        canvas->setPen(QPen(ToQColor(plot->GetColour()), 1));
        canvas->setBrush(ToQColor(LightenColor(plot->GetColour(), 0.6)));
        const TScatterValues& values = *plot->GetValues();
        for (int i : PairsInView(values, h, v))
            canvas->drawEllipse(QPointF(h.ValueToPixel(values.GetX(i), chart.plot),
                                        v.ValueToPixel(values.GetY(i), chart.plot)),
                                4, 4);
    }
    canvas->restore();
}

void T_ScatterPlotAnalysis::HoverMouseMove(TChartModel& chart, int x, int y)
{
    if (chart.GetIsZooming() || chart.GetIsPanning() || chart.GetMouseSuspended())
        return;
    std::vector<TScatterHoverLabel> labels;
    for (const TChartSeries* s : chart.series) {
        TScatterPlotObject* plot = PlotOf(s);
        if (!plot || !plot->HasPairs())
            continue;
        const TChartAxis& h = chart.Axis(s->horizontalAxis);
        const TChartAxis& v = chart.Axis(s->verticalAxis);
        const TScatterValues& values = *plot->GetValues();
        for (int i : PairsUnderMouse(values, h, v, chart.plot, x, y))
            labels.push_back({static_cast<int>(std::lround(h.ValueToPixel(values.GetX(i), chart.plot))),
                              static_cast<int>(std::lround(v.ValueToPixel(values.GetY(i), chart.plot))),
                              ScatterHoverDate(values.GetDate(i), plot->GetTimeStep()),
                              ScatterHoverValues(values.GetX(i), values.GetY(i))});
    }
    const bool same = m_hoverChart == &chart && labels.size() == m_hover.size() &&
                      std::equal(labels.begin(), labels.end(), m_hover.begin(), [](const auto& a, const auto& b) {
                          return a.x == b.x && a.y == b.y && a.values == b.values && a.date == b.date;
                      });
    if (same)
        return;
    const TChartModel* before = m_hoverChart;
    m_hover = std::move(labels);
    m_hoverChart = m_hover.empty() ? nullptr : &chart;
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
        const bool several = chart.series.size() > 1;
        int top = box.firstLineTop;
        for (const TChartSeries* s : chart.series) {
            TScatterPlotObject* plot = PlotOf(s);
            if (!plot || !plot->HasPairs())
                continue;
            canvas->setPen(several ? ToQColor(plot->GetColour()) : QColor(Qt::black));
            for (const QString& line : ScatterStatisticsLines(*plot->GetValues(), m_statistics)) {
                canvas->drawText(QRect(box.box.left, top, box.box.Width(), box.lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                                 line);
                top += box.lineHeight;
            }
        }
    }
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
    if (!canvas || !m_shown.empty())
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
    int y = (chart.plot.top + chart.plot.bottom - h * (static_cast<int>(lines.size()) + 1)) / 2 - 10;
    canvas->setFont(head);
    canvas->setPen(Qt::blue);
    canvas->drawText(QRect(area.left(), y, area.width(), QFontMetrics(head).height()), Qt::AlignHCenter,
                     QStringLiteral("No scatter plots exist!!!"));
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
    m_copyFromSource = true;
    m_oneToOne->setVisible(true);
    ChartsButton()->hide();
}

void T_QYScatterPlotAnalysis::UpdateOutput()
{
    ClearLegendItems();
    CollectPlots();
    T_ScatterPlotAnalysis::UpdateOutput();
}

void T_QYScatterPlotAnalysis::UpdateCharts()
{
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
