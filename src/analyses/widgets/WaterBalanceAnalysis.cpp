/*
 * Shows one pie per simulation and chosen summary, or a table of the same data. UpdateAnalysis
 * makes the charts let go of the old pies and then hands the simulations to m_object. UpdateCharts
 * has the grid call back into CreateSeriesGroups, which puts the series into one group, while the
 * table methods read their rows and cells from the same m_object. Charts and groups hold raw
 * pointers to series that m_object owns, so they must release them before m_object is updated or
 * destroyed.
 */
#include "WaterBalanceAnalysis.h"

#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "project/ProgramManager.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace qy {

T_QYWaterBalanceSummaryAnalysis::T_QYWaterBalanceSummaryAnalysis(QWidget* parent) : T_CustomAnalysis(parent)
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 4, 0);
    m_bOptions = new QToolButton(panel);
    m_bOptions->setText(QStringLiteral("Water Balance Summaries"));
    m_bOptions->setPopupMode(QToolButton::InstantPopup);
    m_bOptions->setAutoRaise(true);
    auto* menu = new QMenu(m_bOptions);
    const char* captions[] = {"Show Total Water Balance", "Show In-crop Water Balance", "Show Fallow Water Balances"};
    // The tag indexes the captions, the summary set and m_items alike, so the captions must stay
    // in tag order. Setting the check mark here starts no refresh, because setChecked does not
    // emit triggered.
    for (int tag = 0; tag < kWaterBalanceSummaryCount; ++tag) {
        QAction* a = menu->addAction(QString::fromLatin1(captions[tag]));
        a->setCheckable(true);
        a->setChecked(HasSummary(m_object.GetSummaries(), tag));
        // The action checks itself; the handler follows its state.
        connect(a, &QAction::triggered, this, [this, tag] { ChangeWaterBalanceOptions(tag); });
        m_items[tag] = a;
    }
    m_bOptions->setMenu(menu);
    row->addWidget(m_bOptions);
    Toolbar()->addWidget(panel);
    Toolbar()->addStretch(1);

    SetStatusText(QStringLiteral("Regenerating Water-Balance Charts..."));
    SetTitle(QStringLiteral("Water-balance Analysis"));
    SetDescription(QStringLiteral("Explore and compare water-balances for selected land-uses"));
    SetProjectPage(0);
}

T_QYWaterBalanceSummaryAnalysis::~T_QYWaterBalanceSummaryAnalysis()
{
    // m_object is destroyed right after this body and before the base class, so the groups and
    // charts must drop their pointers to its series now.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
}

QAction* T_QYWaterBalanceSummaryAnalysis::OptionAction(int tag) const
{
    // A tag outside the menu, such as -1, gives null, which ChangeWaterBalanceOptions takes as
    // nothing to do.
    return tag >= 0 && tag < kWaterBalanceSummaryCount ? m_items[tag] : nullptr;
}

void T_QYWaterBalanceSummaryAnalysis::ChangeWaterBalanceOptions(int tag)
{
    QAction* item = OptionAction(tag);
    if (!item)
        return;
    // A click has already reversed the check mark of the item.
    m_object.SetSummary(tag, item->isChecked());
    RefreshAnalysis();
}

void T_QYWaterBalanceSummaryAnalysis::RemoveAllSeries()
{
    // The charts are reached through the pies themselves, so this has to run while m_object still
    // holds the old series. A series that was never placed in a chart has a null chart and is
    // passed over.
    for (const auto& s : m_object.PieSeries())
        if (s->chart)
            s->chart->RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

bool T_QYWaterBalanceSummaryAnalysis::HasProject() const
{
    // A source that has been set counts as a project even if it returns no simulations.
    return SimulationSource ? true : OpenProject() != nullptr;
}

TQuillabyProject* T_QYWaterBalanceSummaryAnalysis::OpenProject() const
{
    const TProgramManager* program = GetManager() ? GetManager()->GetProgram() : nullptr;
    return program ? program->GetCurrentProject() : nullptr;
}

std::vector<TSimulationSummary> T_QYWaterBalanceSummaryAnalysis::ActiveSimulations() const
{
    // A source that has been set replaces the project entirely; otherwise OpenProject may pass on
    // null.
    if (SimulationSource)
        return SimulationSource();
    return ActiveSimulationSummaries(OpenProject());
}

void T_QYWaterBalanceSummaryAnalysis::UpdateAnalysis()
{
    try {
        ApplyManagerSettings();
        // The charts refer to the pies: they let go first.
        GetOutputWindow()->Grid().ClearSeriesGroups();
        RemoveAllSeries();
        m_object.Update(ActiveSimulations(), GetOutputType() == 0);
    } catch (...) {
        ReportError(QStringLiteral("Updating the water-balance analysis failed."));
    }
}

void T_QYWaterBalanceSummaryAnalysis::UpdateHeader()
{
    // Cleared first, so repeated updates do not pile up lines and a closed project leaves the
    // header empty.
    GetHeaderLines().clear();
    if (HasProject())
        GetHeaderLines() << QStringLiteral("Water balance summary");
}

void T_QYWaterBalanceSummaryAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    try {
        auto group = std::make_unique<TWndOutputSeriesGroup>();
        for (const auto& s : m_object.PieSeries())
            group->AddSeries(s.get());
        group->CalculateAxisLimits();
        group->SetAutoScaleY(true);
        group->SetAutoScaleX(false);
        // The move below empties the unique_ptr, and the index is known only once the grid has
        // taken the group, so the group is reached through this plain pointer.
        TWndOutputSeriesGroup* raw = group.get();
        raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
    } catch (...) {
        ReportError(QStringLiteral("There was an error while creating series groups."));
    }
}

void T_QYWaterBalanceSummaryAnalysis::UpdateCharts()
{
    try {
        TChartGrid& grid = GetOutputWindow()->Grid();
        // Without view settings the grid is tiled: each pie in a chart of its own.
        grid.SetViewSettings(nullptr);
        // The callback has to be in place before UpdateOutput, which rebuilds the grid.
        grid.OnCreateSeriesGroups = [this](TChartGrid& g) { CreateSeriesGroups(g); };
        GetOutputWindow()->UpdateOutput();
        grid.OnCreateSeriesGroups = nullptr;
        // With no pies, the first chart carries the message instead. The hook is set after
        // UpdateOutput has run, so the chart is replotted to make the text appear.
        if (m_object.Pies().empty() && GetOutputWindow()->GetChartObjectCount() > 0) {
            TChartModel& chart = grid.GetChartObject(0)->chart;
            chart.onAfterDraw = [this](TChartModel& c) { DisplayWarningMessage(c); };
            if (TAdvChart* c = GetOutputWindow()->GetChart(0))
                c->replot();
        }
    } catch (...) {
        ReportError(QStringLiteral("There was an error while updating charts."));
    }
}

void T_QYWaterBalanceSummaryAnalysis::UpdateChartProperties(TWndOutput&, TChartModel& chart)
{
    try {
        // A pie has no scale to read, zoom or pan. These settings come before the series count is
        // checked, so an empty chart gets them too.
        chart.axesVisible = false;
        for (TChartAxis& a : chart.axes)
            a.visible = false;
        chart.allowDragZoom = false;
        chart.allowDragPan = false;
        chart.showPointValues = false;
        chart.wallsVisible = false;
        // Only a chart with exactly one series goes on to get a title.
        if (chart.series.size() != 1)
            return;
        chart.title.clear();
        if (GetOutputType() == 0) {
            chart.title = chart.series.front()->title.split(QLatin1Char('\n'));
            // The title's lines take at most a quarter of a small chart, so
            // that the pie keeps the room below them: the font shrinks to fit.
            int size = GetDisplayMagnification() + 12;
            const int lines = static_cast<int>(chart.title.size());
            // For example, a chart 160 pixels high allows 40 for the title: two lines of 24 pixels
            // need 48, so the size drops until a line is at most 20 pixels high or the size
            // reaches 7. A height of 0 skips the shrinking.
            while (size > 7 && chart.height > 0 &&
                   QFontMetrics(ChartFont(size)).height() * lines > chart.height / 4)
                --size;
            // A long simulation name is cut to the chart's width.
            const QFontMetrics metrics(ChartFont(size));
            // A chart 200 pixels wide leaves 188 for each line. At 40 pixels or less the text
            // stays whole, as a width of 0 would give a negative limit.
            if (chart.width > 40)
                for (QString& line : chart.title)
                    line = metrics.elidedText(line, Qt::ElideRight, chart.width - 12);
            chart.titleVisible = true;
            chart.titleFontSize = size;
        }
    } catch (...) {
        ReportError(QStringLiteral("There was an error while updating chart properties."));
    }
}

void T_QYWaterBalanceSummaryAnalysis::DisplayWarningMessage(TChartModel& chart)
{
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    const bool active = m_object.WarningIsUpdating();
    const QStringList lines = m_object.WarningLines();
    // WarningLines must supply two entries, since both are read by index.
    const QString& first = lines[0];
    const QString& second = lines[1];
    canvas->save();
    canvas->setFont(ChartFont(GetDisplayMagnification() + 20));
    canvas->setPen(active ? Qt::red : Qt::black);
    const QFontMetrics m = canvas->fontMetrics();
    const int cx = chart.width / 2, cy = chart.height / 2;
    canvas->drawText(QPointF(cx - m.horizontalAdvance(first) / 2, cy - 20), first);
    canvas->drawText(QPointF(cx - m.horizontalAdvance(second) / 2, cy + 10 + m.ascent()), second);
    canvas->restore();
}

// ---- Table ------------------------------------------------------------------------------------

void T_QYWaterBalanceSummaryAnalysis::UpdateTable()
{
    // The row count must be set before the rows are created from it.
    CalculateTreeProperties();
    CreateTableRows();
}

void T_QYWaterBalanceSummaryAnalysis::CalculateTreeProperties()
{
    SetTableRowCount(m_object.TableRowCount());
}

QString T_QYWaterBalanceSummaryAnalysis::GetHeaderText(int column) const
{
    return TWaterBalanceAnalysisObject::HeaderText(column);
}

QString T_QYWaterBalanceSummaryAnalysis::GetLeftTreeColumnText(int row) const
{
    return m_object.RowCaption(row);
}

QString T_QYWaterBalanceSummaryAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    try {
        // A cell that fails is reported and left blank, so the exception does not reach the table
        // that asked for it.
        return m_object.CellText(column, row);
    } catch (...) {
        ReportError(QStringLiteral("There was an error while getting the body tree column text."));
        return {};
    }
}

} // namespace qy
