/*
 * Turns the shown sensitivity analyses into layers and draws each layer as contour lines or as
 * curves. UpdateAnalysis loads the layers and sets the scroller; UpdateCharts fills their series,
 * works out the contour lines and has the grid build one series group per layer; DrawContours
 * paints the lines over the finished plot. Layers, m_series, m_curves and m_lines are matched by
 * index, so they must stay in step. The series are owned here while the groups hold plain pointers
 * to them, so groups and charts must be emptied before a series is destroyed.
 */
#include "sensitivity/widgets/SurfaceParameterAnalysis.h"

#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartEditDialog.h"
#include "core/Formats.h"
#include "sensitivity/SensitivityManager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qy {

namespace {

// Silver lightened by half.
constexpr TColor kGridColour = 0xDFDFDF;

// A layer's grid as a contour series: every point of the grid, column by
// column (the axes scale to the parameters' values).
void FillContourSeries(TChartSeries& series, const TSurfaceObject& layer)
{
    series.Clear();
    series.kind = TSeriesKind::Contour;
    series.title = layer.seriesTitle;
    series.colour = layer.colour;
    const std::size_t rows = layer.y.size();
    // For x = {1, 2} and y = {10, 20} the points are (1,10), (1,20), (2,10), (2,20). They carry no
    // response values; DrawContours paints the lines from m_lines.
    for (std::size_t i = 0; i < layer.x.size(); ++i)
        for (std::size_t j = 0; j < rows; ++j) {
            series.x.push_back(layer.x[i]);
            series.y.push_back(layer.y[j]);
        }
}

// A curve of a layer as a line series with its points marked.
void FillCurveSeries(TChartSeries& series, const TResponseCurve& curve, TColor colour)
{
    series.Clear();
    series.kind = TSeriesKind::Line;
    series.title = curve.title;
    series.colour = colour;
    series.penWidth = 2;
    series.x = curve.x;
    series.y = curve.y;
}

// The colour of level n of count: preset levels black, others from blue
// (lowest) to red (highest).
QColor LevelColour(const TSurfaceObject& layer, int n, int count)
{
    if (!layer.levels.empty())
        return Qt::black;
    // With 5 levels, n = 0 gives t = 0 and hue 0.66 (blue), n = 2 gives t = 0.5 and hue 0.33
    // (green), and n = 4 gives hue 0 (red). A single level takes t = 0, which also avoids a
    // division by zero.
    const double t = count > 1 ? static_cast<double>(n) / (count - 1) : 0.0;
    return QColor::fromHsvF(0.66 * (1.0 - t), 0.9, 0.8);
}

} // namespace

T_SurfaceParameterAnalysis::T_SurfaceParameterAnalysis(QWidget* parent) : T_CustomAnalysis(parent)
{
    setObjectName(QStringLiteral("SurfacePA"));
    auto* back = new QWidget(this);
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(4, 0, 4, 0);
    bHistoryBack = new QToolButton(back);
    bHistoryBack->setObjectName(QStringLiteral("bHistoryBack"));
    bHistoryBack->setText(QStringLiteral("Back to the Report-view"));
    bHistoryBack->setToolTip(QStringLiteral("Return to previous view."));
    bHistoryBack->setAutoRaise(true);
    backRow->addWidget(bHistoryBack);
    connect(bHistoryBack, &QToolButton::clicked, this, [this] {
        if (OnHistoryBack)
            OnHistoryBack();
    });
    Toolbar()->addWidget(back);

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("Panel2D"));
    auto* toolsRow = new QHBoxLayout(tools);
    toolsRow->setContentsMargins(4, 0, 4, 0);
    toolsRow->addWidget(new QLabel(QStringLiteral("Tools:"), tools));
    bEditCharts = new QToolButton(tools);
    bEditCharts->setObjectName(QStringLiteral("ToolbarButton978"));
    bEditCharts->setText(QStringLiteral("Edit Charts"));
    bEditCharts->setAutoRaise(true);
    toolsRow->addWidget(bEditCharts);
    connect(bEditCharts, &QToolButton::clicked, this, [this] { EditCharts(); });
    Toolbar()->addWidget(tools);
    Toolbar()->addStretch(1);

    // The bottom bar: "3rd Parameter" and its scroller.
    ScrollerPanel = new QWidget(this);
    ScrollerPanel->setObjectName(QStringLiteral("Panel1"));
    ScrollerPanel->setFixedHeight(27);
    ScrollerPanel->setAutoFillBackground(true);
    ScrollerPanel->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(0,128,255); border-top: 1px solid black; }"));
    auto* bar = new QHBoxLayout(ScrollerPanel);
    bar->setContentsMargins(0, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("3rd Parameter"), ScrollerPanel);
    caption->setObjectName(QStringLiteral("Panel2"));
    caption->setFixedWidth(161);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setStyleSheet(QStringLiteral("color: white; padding-right: 6px;"));
    bar->addWidget(caption);
    Scroller = new QScrollBar(Qt::Horizontal, ScrollerPanel);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    Scroller->setRange(0, 0);
    Scroller->setPageStep(1);
    bar->addWidget(Scroller, 1);
    layout()->addWidget(ScrollerPanel);
    connect(Scroller, &QScrollBar::valueChanged, this, [this](int position) { ScrollerChange(position); });

    SetCaption(QStringLiteral("Response-surfaces"));
}

T_SurfaceParameterAnalysis::~T_SurfaceParameterAnalysis()
{
    // The series are members of this class and are destroyed before the base class's part, so the
    // groups and charts have to drop their pointers to them here.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
}

void T_SurfaceParameterAnalysis::RemoveAllSeries()
{
    for (auto& s : m_series)
        if (s->chart)
            s->chart->RemoveAllSeries();
    for (auto& layer : m_curves)
        for (auto& s : layer)
            if (s->chart)
                s->chart->RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

bool T_SurfaceParameterAnalysis::UsesWhiteBackground() const
{
    // Without a manager the answer is false.
    return m_manager && m_manager->GetWhiteBackground();
}

void T_SurfaceParameterAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    ClearLegendItems();
    // The charts refer to the layers' series: they let go first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
    std::vector<TSensitivityAnalysisObject*> shown;
    if (ShownAnalyses) {
        shown = ShownAnalyses();
    } else if (m_manager) {
        for (int i = 0; i < m_manager->GetShownAnalysisCount(); ++i)
            shown.push_back(m_manager->GetShownAnalysis(i));
    }
    m_surfaces.Update(shown);
    // Series of places that remain are kept, so their addresses do not change. New places start
    // out null and are filled by the loop; surplus series are destroyed, which is why the charts
    // were emptied first.
    m_series.resize(m_surfaces.GetLayers().size());
    for (auto& s : m_series)
        if (!s)
            s = std::make_unique<TChartSeries>();
    m_curves.resize(m_series.size());
    // The scroller's range: a position past it comes back inside, and is the step.
    m_settingRange = true;
    // Both calls can emit valueChanged. The flag makes ScrollerChange ignore it, otherwise a
    // redraw would start in the middle of this update.
    Scroller->setRange(0, m_surfaces.GetScrollerMaximum());
    Scroller->setValue(m_surfaces.GetStep());
    m_settingRange = false;
}

void T_SurfaceParameterAnalysis::UpdateHeader()
{
    // An analysis without a third parameter has no value to head the charts with.
    GetHeaderLines().clear();
    for (const QString& line : m_surfaces.HeaderLines())
        if (line.trimmed() != QStringLiteral("="))
            GetHeaderLines() << line;
}

void T_SurfaceParameterAnalysis::ScrollerChange(int position)
{
    if (m_settingRange)
        return;
    try {
        // The charts let go of the series before the step changes, as in UpdateAnalysis, because
        // UpdateCharts destroys and refills them. An exception from any of these steps is reported
        // below and does not escape into Qt's signal call.
        GetOutputWindow()->Grid().ClearSeriesGroups();
        RemoveAllSeries();
        m_surfaces.SetStep(position);
        UpdateHeader();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("There was an error in the execution thread of the parameter analysis."));
    }
}

const TSurfaceObject* T_SurfaceParameterAnalysis::LayerOf(const TChartSeries* series) const
{
    // A layer is found by the place of its main series or of one of its further curves. The second
    // bound keeps the index inside the layers if the two lists differ in length; a series not
    // owned here gives null.
    for (std::size_t i = 0; i < m_series.size() && i < m_surfaces.GetLayers().size(); ++i) {
        if (m_series[i].get() == series)
            return &m_surfaces.GetLayers()[i];
        for (const auto& curve : m_curves[i])
            if (curve.get() == series)
                return &m_surfaces.GetLayers()[i];
    }
    return nullptr;
}

std::vector<const TSurfaceObject*> T_SurfaceParameterAnalysis::LayersOf(const TChartModel& chart) const
{
    // A layer with three curves has three series in the chart but is listed once. The order is
    // that of the chart's series, so the titles built from the list follow it too.
    std::vector<const TSurfaceObject*> layers;
    for (const TChartSeries* s : chart.series)
        if (const TSurfaceObject* layer = LayerOf(s))
            if (std::find(layers.begin(), layers.end(), layer) == layers.end())
                layers.push_back(layer);
    return layers;
}

void T_SurfaceParameterAnalysis::DrawContours(TChartModel& chart)
{
    TAdvChart* view = ChartOf(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    // Nothing is painted without a canvas or when the plot area has no width or height.
    if (!canvas || chart.plot.Width() <= 0 || chart.plot.Height() <= 0)
        return;
    const TChartAxis& bottom = chart.Bottom();
    const TChartAxis& left = chart.Left();
    const auto point = [&](double x, double y) {
        return QPointF(bottom.ValueToPixel(x, chart.plot), left.ValueToPixel(y, chart.plot));
    };
    // Paired with the restore at the end, so that the clip, font and pens set here do not affect
    // what is painted on the canvas later.
    canvas->save();
    canvas->setClipRect(QRect(chart.plot.left, chart.plot.top, chart.plot.Width(), chart.plot.Height()));
    canvas->setRenderHint(QPainter::Antialiasing, true);
    QFont font = canvas->font();
    // A magnification of 0 gives 7 points, 2 gives 9, and -3 would give 4 but is held at 6.
    font.setPointSize(std::max(6, 7 + GetDisplayMagnification()));
    canvas->setFont(font);
    for (const TChartSeries* series : chart.series) {
        // A series that is not a layer's main series, such as a further curve, gives an index
        // equal to m_series.size(), which the bounds check below skips. A layer of curves has an
        // empty entry in m_lines, so no lines are painted for it.
        const std::size_t index = static_cast<std::size_t>(
            std::find_if(m_series.begin(), m_series.end(), [series](const auto& s) { return s.get() == series; }) -
            m_series.begin());
        if (index >= m_lines.size())
            continue;
        const TSurfaceObject& layer = m_surfaces.GetLayers()[index];
        const std::vector<TSurfaceContourLevel>& levels = m_lines[index];
        for (std::size_t n = 0; n < levels.size(); ++n) {
            const QColor colour = LevelColour(layer, static_cast<int>(n), static_cast<int>(levels.size()));
            canvas->setPen(QPen(colour, 1.5));
            const TSurfaceContourSegment* longest = nullptr;
            // Starting below zero lets even a piece of zero length be chosen. Of equally long
            // pieces the first wins, and a level without pieces leaves longest null and gets no
            // label. Lengths are measured in pixels, so the choice depends on the chart's present
            // scale.
            double length = -1;
            for (const TSurfaceContourSegment& piece : levels[n].segments) {
                const QPointF a = point(piece.x1, piece.y1), b = point(piece.x2, piece.y2);
                canvas->drawLine(a, b);
                const double l = QLineF(a, b).length();
                if (l > length)
                    longest = &piece, length = l;
            }
            // The level's value on its longest piece.
            if (longest) {
                const QPointF middle = (point(longest->x1, longest->y1) + point(longest->x2, longest->y2)) / 2;
                const QString text = FormatNumber(levels[n].level, 2);
                // The text's bounding box is relative to the start of its baseline, so it is moved
                // left by half the text's width and down by half the ascent to centre it. With a
                // width of 20, an ascent of 10 and a middle of (100, 50), the baseline starts at
                // (90, 55).
                const QRectF box = canvas->fontMetrics().boundingRect(text).toRectF().translated(
                    middle - QPointF(canvas->fontMetrics().horizontalAdvance(text) / 2.0, -canvas->fontMetrics().ascent() / 2.0));
                // The white patch covers the line under the number, so the digits stay readable;
                // it must be filled before the text is drawn.
                canvas->fillRect(box.adjusted(-1, 0, 1, 0), Qt::white);
                canvas->setPen(colour);
                canvas->drawText(box, Qt::AlignCenter, text);
            }
        }
    }
    canvas->restore();
}

void T_SurfaceParameterAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    try {
        for (std::size_t i = 0; i < m_series.size(); ++i) {
            auto group = std::make_unique<TWndOutputSeriesGroup>();
            group->AddSeries(m_series[i].get());
            for (auto& curve : m_curves[i])
                group->AddSeries(curve.get());
            // The limits are worked out once the main series and all further curves are in the
            // group, so that they can take every curve into account.
            group->CalculateAxisLimits();
            // The layers are looked up when the title is asked for, from the series the chart
            // holds at that moment.
            group->OnGetChartTitle = [this](const TChartModel& chart, QString& title) {
                title = TResponseSurfaces::ChartTitle(LayersOf(chart));
            };
            group->OnGetAxisTitle = [this](const TChartModel& chart, const TChartAxis& axis, QString& title) {
                const std::vector<const TSurfaceObject*> layers = LayersOf(chart);
                // Axes are told apart by address; a title for any other axis is left as it came.
                if (&axis == &chart.Left())
                    title = TResponseSurfaces::LeftAxisTitle(layers);
                else if (&axis == &chart.Bottom())
                    title = TResponseSurfaces::BottomAxisTitle(layers);
            };
            group->OnAfterDraw = [this](TChartModel& chart) { DrawContours(chart); };
            group->OnGetAxisLabel = [](const TChartModel& chart, const TChartAxis& axis, QString& text) {
                if (&axis != &chart.Bottom())
                    return;
                bool ok = false;
                // The label arrives as text and is reformatted only if it reads as a number; other
                // text stays unchanged.
                const double value = text.toDouble(&ok);
                if (ok)
                    text = FormatNumber(value, 6);
            };
            // The group's ownership moves to the grid in the next call, so a plain pointer is kept
            // to store the index which that same call returns.
            TWndOutputSeriesGroup* raw = group.get();
            raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
        }
        grid.SetLinkGroups(false);
    } catch (...) {
        ReportError(QStringLiteral("There was an error while creating series groups."));
    }
}

void T_SurfaceParameterAnalysis::UpdateCharts()
{
    // Rebuilt with exactly one entry per layer, in layer order, since DrawContours uses a series'
    // place in m_series as the index here.
    m_lines.clear();
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        const TSurfaceObject& layer = m_surfaces.GetLayers()[i];
        // This destroys the old further curves, so the charts must already have dropped them;
        // UpdateAnalysis and ScrollerChange call RemoveAllSeries for that.
        m_curves[i].clear();
        if (layer.curves.empty()) {
            FillContourSeries(*m_series[i], layer);
            m_lines.push_back(SurfaceContourLines(layer));
            continue;
        }
        FillCurveSeries(*m_series[i], layer.curves.front(), layer.colour);
        // Further parameters in colours of their own.
        for (std::size_t c = 1; c < layer.curves.size(); ++c) {
            auto curve = std::make_unique<TChartSeries>();
            // The first curve keeps the layer's colour, so palette colours are taken from index 1
            // on.
            FillCurveSeries(*curve, layer.curves[c], GetPaletteColor(static_cast<int>(c)));
            m_curves[i].push_back(std::move(curve));
        }
        // An empty entry holds this layer's place; without it the lines of later layers would be
        // drawn for the wrong series.
        m_lines.emplace_back();
    }
    TChartGrid& grid = GetOutputWindow()->Grid();
    // Without view settings the grid is tiled: every layer in a chart of its own.
    grid.SetViewSettings(nullptr);
    // No layer, no chart (the grid would keep one empty chart).
    if (m_series.empty())
        grid.OnGetRowAndColumnCounts = [](int& rows, int& columns) { rows = columns = 0; };
    else
        grid.OnGetRowAndColumnCounts = nullptr;
    // The callback is set only for the duration of this update, in which the grid asks for its
    // groups, and is cleared right after.
    grid.OnCreateSeriesGroups = [this](TChartGrid& g) { CreateSeriesGroups(g); };
    GetOutputWindow()->UpdateOutput();
    grid.OnCreateSeriesGroups = nullptr;
}

void T_SurfaceParameterAnalysis::CalculateTreeProperties()
{
    // The table is kept as a copy from which the cell, header and width methods read, so the row
    // count has to be set from the same copy.
    m_table = m_surfaces.Table();
    SetTableRowCount(static_cast<int>(m_table.rows.size()));
}

QString T_SurfaceParameterAnalysis::GetHeaderText(int column) const
{
    return column >= 0 && column < m_table.header.size() ? m_table.header[column] : QString();
}

int T_SurfaceParameterAnalysis::GetTableColumnWidth(int column) const
{
    if (column == 0)
        return 160;
    // Odd columns hold parameter names, except the last column. With 6 columns, column 0 is 160
    // wide, 1 and 3 are 300, and 2, 4 and 5 are 90.
    const bool parameter = column < GetTableColumnCount() - 1 && column % 2 == 1;
    return parameter ? 300 : 90;
}

QString T_SurfaceParameterAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    // A row or column out of range gives an empty text, so a request made with an outdated row
    // count does no harm.
    if (row < 0 || row >= static_cast<int>(m_table.rows.size()))
        return {};
    const QStringList& cells = m_table.rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

void T_SurfaceParameterAnalysis::UpdateChartProperties(TWndOutput&, TChartModel& chart)
{
    chart.wallsVisible = false;
    chart.axesVisible = true;
    for (TChartAxis* axis : {&chart.Left(), &chart.Bottom()}) {
        axis->visible = true;
        axis->titleVisible = true;
        // All three flags are set so that neither end of the axis keeps a fixed limit from an
        // earlier use of the chart.
        axis->automatic = axis->automaticMaximum = axis->automaticMinimum = true;
        axis->gridVisible = true;
        axis->gridColour = kGridColour;
    }
    chart.marginLeft = 2;
    chart.marginTop = 1;
    chart.marginRight = 2;
    chart.marginBottom = 0;
    chart.titleVisible = true;
    chart.allowDragZoom = true;
    chart.allowDragPan = true;
    chart.panMode = TPanMode::Horizontal;
}

void T_SurfaceParameterAnalysis::Activate()
{
    ScrollerPanel->show();
    T_CustomAnalysis::Activate();
    RepaintCharts();
}

void T_SurfaceParameterAnalysis::Deactivate()
{
    // The scroller panel is hidden along with the frame, and Activate shows it again.
    ScrollerPanel->hide();
    hide();
}

void T_SurfaceParameterAnalysis::EditCharts()
{
    TWndOutput* output = GetOutputWindow();
    // The grid's own charts: the window may keep a chart widget for later use.
    TAdvChart* first = output->Grid().GetChartObjectCount() > 0 ? output->GetChart(0) : nullptr;
    if (!first)
        return;
    TChartEditDialog::Open(*first, window());
}

} // namespace qy
