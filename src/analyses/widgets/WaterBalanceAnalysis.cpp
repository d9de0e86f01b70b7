#include "WaterBalanceAnalysis.h"

#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/ValueTreeObjects.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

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
    for (int tag = 0; tag < kWaterBalanceSummaryCount; ++tag) {
        QAction* a = menu->addAction(QString::fromLatin1(captions[tag]));
        a->setCheckable(true);
        a->setChecked(HasSummary(m_summaries, tag));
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
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
}

QAction* T_QYWaterBalanceSummaryAnalysis::OptionAction(int tag) const
{
    return tag >= 0 && tag < kWaterBalanceSummaryCount ? m_items[tag] : nullptr;
}

void T_QYWaterBalanceSummaryAnalysis::ChangeWaterBalanceOptions(int tag)
{
    QAction* item = OptionAction(tag);
    if (!item)
        return;
    // A click has already reversed the check mark of the item.
    if (item->isChecked())
        m_summaries |= 1u << tag;
    else
        m_summaries &= ~(1u << tag);
    RefreshAnalysis();
}

void T_QYWaterBalanceSummaryAnalysis::RemoveAllSeries()
{
    for (auto& s : m_pieSeries)
        if (s->chart)
            s->chart->RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

bool T_QYWaterBalanceSummaryAnalysis::HasProject() const
{
    return SimulationSource ? true : OpenProject() != nullptr;
}

TQuillabyProject* T_QYWaterBalanceSummaryAnalysis::OpenProject() const
{
    const TProgramManager* program = GetManager() ? GetManager()->GetProgram() : nullptr;
    return program ? program->GetCurrentProject() : nullptr;
}

std::vector<TSimulationSummary> T_QYWaterBalanceSummaryAnalysis::ActiveSimulations() const
{
    if (SimulationSource)
        return SimulationSource();
    std::vector<TSimulationSummary> list;
    TQuillabyProject* project = OpenProject();
    if (!project)
        return list;
    for (int j = 0; j < project->GetActiveSimulationCount(); ++j) {
        TSimulationSummary s;
        if (TSimulationObject* sim = project->GetActiveSimulation(j))
            s.name = sim->GetSimulationName();
        if (auto* output = dynamic_cast<TVeldranOutputObject*>(project->GetActiveSimulationOutput(j)))
            s.valueAt = [output](const QString& key) -> std::optional<double> {
                if (std::optional<double> yield = output->GetAllCropsYield(key))
                    return yield;
                auto* node = dynamic_cast<TOptValueTreeObject<double>*>(output->GetReportValue(key));
                if (!node || !node->GetStored())
                    return std::nullopt;
                return node->GetValue();
            };
        list.push_back(std::move(s));
    }
    return list;
}

void T_QYWaterBalanceSummaryAnalysis::UpdateAnalysis()
{
    try {
        ApplyManagerSettings();
        // The charts refer to the pies: they let go first.
        GetOutputWindow()->Grid().ClearSeriesGroups();
        RemoveAllSeries();
        m_simulations = ActiveSimulations();
        const bool chartOutput = GetOutputType() == 0;
        m_pies = WaterBalancePies(m_simulations, m_summaries, chartOutput);
        m_pieSeries.resize(m_pies.size());
        for (std::size_t i = 0; i < m_pies.size(); ++i) {
            if (!m_pieSeries[i])
                m_pieSeries[i] = std::make_unique<TChartSeries>();
            m_pies[i].FillSeries(*m_pieSeries[i], chartOutput);
            m_pieSeries[i]->chart = nullptr;
        }
    } catch (...) {
        ReportError(QStringLiteral("Updating the water-balance analysis failed."));
    }
}

void T_QYWaterBalanceSummaryAnalysis::UpdateHeader()
{
    GetHeaderLines().clear();
    if (HasProject())
        GetHeaderLines() << QStringLiteral("Water balance summary");
}

void T_QYWaterBalanceSummaryAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    try {
        auto group = std::make_unique<TWndOutputSeriesGroup>();
        for (auto& s : m_pieSeries)
            group->AddSeries(s.get());
        group->CalculateAxisLimits();
        group->SetAutoScaleY(true);
        group->SetAutoScaleX(false);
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
        grid.OnCreateSeriesGroups = [this](TChartGrid& g) { CreateSeriesGroups(g); };
        GetOutputWindow()->UpdateOutput();
        grid.OnCreateSeriesGroups = nullptr;
        if (m_pies.empty() && GetOutputWindow()->GetChartObjectCount() > 0) {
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
        chart.axesVisible = false;
        for (TChartAxis& a : chart.axes)
            a.visible = false;
        chart.allowDragZoom = false;
        chart.allowDragPan = false;
        chart.showPointValues = false;
        chart.wallsVisible = false;
        if (chart.series.size() != 1)
            return;
        chart.title.clear();
        if (GetOutputType() == 0) {
            chart.title = chart.series.front()->title.split(QLatin1Char('\n'));
            // The title's lines take at most a quarter of a small chart, so
            // that the pie keeps the room below them: the font shrinks to fit.
            int size = GetDisplayMagnification() + 12;
            const int lines = static_cast<int>(chart.title.size());
            while (size > 7 && chart.height > 0 &&
                   QFontMetrics(ChartFont(size)).height() * lines > chart.height / 4)
                --size;
            // A long simulation name is cut to the chart's width.
            const QFontMetrics metrics(ChartFont(size));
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
    const bool active = !m_simulations.empty();
    // Active simulations without pies are still running.
    const QString first = active ? QStringLiteral("Updating results.") : QStringLiteral("Please select some simulations ");
    const QString second = active ? QStringLiteral("Please wait...") : QStringLiteral("from the project manager!");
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
    CalculateTreeProperties();
    CreateTableRows();
}

void T_QYWaterBalanceSummaryAnalysis::CalculateTreeProperties()
{
    SetTableRowCount(static_cast<int>(m_simulations.size()));
}

QString T_QYWaterBalanceSummaryAnalysis::GetHeaderText(int column) const
{
    return WaterBalanceHeaderText(column);
}

QString T_QYWaterBalanceSummaryAnalysis::GetLeftTreeColumnText(int row) const
{
    return row >= 0 && row < static_cast<int>(m_simulations.size()) ? m_simulations[static_cast<std::size_t>(row)].name
                                                                     : QString();
}

QString T_QYWaterBalanceSummaryAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    if (row < 0 || row >= static_cast<int>(m_simulations.size()) || column < 1)
        return {};
    try {
        return WaterBalanceCellText(m_simulations[static_cast<std::size_t>(row)], m_summaries, column);
    } catch (...) {
        ReportError(QStringLiteral("There was an error while getting the body tree column text."));
        return {};
    }
}

} // namespace qy
