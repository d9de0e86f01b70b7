/*
 * Shows monthly statistics of the selected series as charts and a table. m_object holds the
 * statistics and the chosen options; the widget class passes user input into it and its results
 * out to charts, legend, header and table. ComputeStatistics detaches the charts, lets m_object
 * rebuild its objects and refills the legend; CreateSeriesGroups hands the objects' series to the
 * grid, and UpdateCharts fills them. The groups work with pointers into m_object, so the charts
 * must let go before it is rebuilt or destroyed. T_QYMonthlyStatsAnalysis changes how a refresh
 * starts and adds help for an empty chart.
 */
#include "MonthlyStatsAnalysis.h"

#include "analyses/AnalysisViewSettings.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/Tools.h"
#include "core/widgets/WidgetTools.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace qy {

namespace {
QToolButton* StatButton(QWidget* parent, QLayout* layout, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    // The hint's first part is the short one, the rest the long one.
    b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    // Runs from the second part to the end, so a further '|' would stay in the text; a hint
    // without '|' leaves the status tip empty.
    b->setStatusTip(hint.section(QLatin1Char('|'), 1));
    b->setCheckable(true);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

// A kind other than lines or box plot gets the bar-chart caption.
QString DisplayCaption(int kind)
{
    switch (kind) {
    case mokLines:
        return QStringLiteral("Display: Line-Chart");
    case mokBoxPlot:
        return QStringLiteral("Display: Box-Plot");
    default:
        return QStringLiteral("Display: Bar-Chart");
    }
}
} // namespace

T_MonthlyStatsAnalysis::T_MonthlyStatsAnalysis(QWidget* parent) : T_CustomVelloraAnalysis(parent)
{
    auto* maxPanel = new QWidget(this);
    auto* maxLayout = new QHBoxLayout(maxPanel);
    maxLayout->setContentsMargins(4, 0, 4, 0);
    maxLayout->addWidget(new QLabel(QStringLiteral("Y Axis Max"), maxPanel));
    m_maxYEdit = new QLineEdit(QStringLiteral("0"), maxPanel);
    m_maxYEdit->setFixedWidth(60);
    maxLayout->addWidget(m_maxYEdit);
    // Connected after the starting text is set, so building the panel starts no refresh; later
    // each change of the text does, keystroke by keystroke.
    connect(m_maxYEdit, &QLineEdit::textChanged, this, [this] { RefreshAnalysis(); });
    Toolbar()->insertWidget(Toolbar()->indexOf(VelloraPanel()) + 1, maxPanel);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_bMax = StatButton(panel, row, QStringLiteral("Max"),
                        QStringLiteral("Monthly Maximums|Show monthly maximum value statistics."));
    m_bMed = StatButton(panel, row, QStringLiteral("Median"),
                        QStringLiteral("Monthly Medians|Show monthly median value statistics."));
    m_bAvg = StatButton(panel, row, QStringLiteral("Mean"),
                        QStringLiteral("Monthly Averages|Show monthly average value statistics."));
    m_bMin = StatButton(panel, row, QStringLiteral("Min"),
                        QStringLiteral("Monthly Minimums|Show monthly minimum value statistics."));
    // ChangeStatisticsType passes the tag on to SetStatisticTag, so the numbers here must be ones
    // that m_object knows.
    for (auto [button, tag] : {std::pair{m_bMax, 0}, std::pair{m_bMed, 6}, std::pair{m_bAvg, 8}, std::pair{m_bMin, 14}})
        connect(button, &QToolButton::clicked, this, [this, tag = tag] { ChangeStatisticsType(tag); });
    m_bDisplay = new QToolButton(panel);
    m_bDisplay->setToolTip(QStringLiteral("Select the output type"));
    m_bDisplay->setStatusTip(QStringLiteral("Choose from Line-Chart, Bar-Chart and Box-Plot outputs."));
    m_bDisplay->setPopupMode(QToolButton::InstantPopup);
    m_bDisplay->setAutoRaise(true);
    auto* menu = new QMenu(m_bDisplay);
    auto* group = new QActionGroup(menu);
    m_miBar = menu->addAction(QStringLiteral("Bar-Chart"));
    m_miLine = menu->addAction(QStringLiteral("Line-Chart"));
    m_miBox = menu->addAction(QStringLiteral("Box-Plot"));
    // These tags are indexes into kTypes in ChangeStatSeriesOutputType and don't follow the menu's
    // order: Bar-Chart comes first in the menu but has tag 1.
    for (auto [action, tag] : {std::pair{m_miLine, 0}, std::pair{m_miBar, 1}, std::pair{m_miBox, 2}}) {
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag = tag] { ChangeStatSeriesOutputType(tag); });
    }
    m_bDisplay->setMenu(menu);
    // The minimum width below is measured with this caption; SetSeriesOutputType(mokBars) at the
    // end of the constructor replaces it.
    m_bDisplay->setText(DisplayCaption(mokBoxPlot));
    row->addWidget(m_bDisplay);
    // The texts stay readable when the toolbar is short of room.
    for (QWidget* w : panel->findChildren<QWidget*>())
        w->setMinimumWidth(w->sizeHint().width());
    for (QWidget* w : maxPanel->findChildren<QLabel*>())
        w->setMinimumWidth(w->sizeHint().width());
    // + 2 steps over maxPanel, which was inserted at + 1, so the two insertions must keep this
    // order.
    Toolbar()->insertWidget(Toolbar()->indexOf(VelloraPanel()) + 2, panel);

    SetName(QStringLiteral("Monthly_Stats"));
    SetCaption(QStringLiteral("Monthly Statistics"));
    // This setter and the next write to the buttons and menu actions, so they can only run once
    // those exist.
    SetStatisticType(msMedian);
    SetSeriesOutputType(mokBars);
}

T_MonthlyStatsAnalysis::~T_MonthlyStatsAnalysis()
{
    // Done in this destructor because m_object, whose series the charts refer to, still exists
    // here.
    WriteSettingsAndReleaseCharts();
}

void T_MonthlyStatsAnalysis::RemoveAllSeries()
{
    // An object may have no chart to be removed from, hence the null check.
    for (const auto& o : m_object.StatsObjects())
        if (o->chart.chart)
            o->chart.chart->RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

// Null for a value outside the four. UpdateStatisticButtons uses the result unchecked and so may
// pass only these.
QToolButton* T_MonthlyStatsAnalysis::StatisticButton(int statistic) const
{
    switch (statistic) {
    case msMaximum:
        return m_bMax;
    case msMedian:
        return m_bMed;
    case msMean:
        return m_bAvg;
    case msMinimum:
        return m_bMin;
    default:
        return nullptr;
    }
}

void T_MonthlyStatsAnalysis::SetStatisticType(int type)
{
    m_object.SetStatisticType(type);
    UpdateStatisticButtons();
}

// Changes the option and the controls only; a caller that wants the charts to follow must refresh,
// as ChangeStatSeriesOutputType does.
void T_MonthlyStatsAnalysis::SetSeriesOutputType(int type)
{
    m_object.SetSeriesOutputType(type);
    UpdateOutputTypeControls();
}

void T_MonthlyStatsAnalysis::UpdateOutputTypeControls()
{
    const int kind = m_object.GetSeriesOutputType();
    m_bDisplay->setText(DisplayCaption(kind));
    for (QToolButton* b : {m_bMax, m_bMin, m_bMed, m_bAvg})
        b->setVisible(kind != mokBoxPlot);
    // setChecked doesn't emit triggered, so marking an action here doesn't lead back into
    // ChangeStatSeriesOutputType.
    m_miBar->setChecked(kind == mokBars);
    m_miLine->setChecked(kind == mokLines);
    m_miBox->setChecked(kind == mokBoxPlot);
    UpdateStatisticButtons();
}

void T_MonthlyStatsAnalysis::UpdateStatisticButtons()
{
    // The chosen statistic's button stays down.
    for (int s : {int(msMaximum), int(msMedian), int(msMean), int(msMinimum)})
        StatisticButton(s)->setChecked(s == m_object.GetStatisticType());
}

void T_MonthlyStatsAnalysis::ChangeStatisticsType(int tag)
{
    // A tag that is turned down redraws nothing. An accepted one renews only header and output,
    // whereas a new output type goes through RefreshAnalysis.
    if (!m_object.SetStatisticTag(tag))
        return;
    UpdateStatisticButtons();
    UpdateHeader();
    UpdateOutput();
}

void T_MonthlyStatsAnalysis::ChangeStatSeriesOutputType(int tag)
{
    static const int kTypes[] = {mokLines, mokBars, mokBoxPlot};
    // kTypes has three entries, so other tags are dropped before they can index it; tag 2 gives
    // the box plot.
    if (tag < 0 || tag > 2)
        return;
    SetSeriesOutputType(kTypes[tag]);
    RefreshAnalysis();
}

void T_MonthlyStatsAnalysis::Reset()
{
    // Sets the output type to the value it already has, which brings the caption, menu marks and
    // button visibility back in line with m_object.
    SetSeriesOutputType(m_object.GetSeriesOutputType());
}

void T_MonthlyStatsAnalysis::ReadSettings()
{
    QSettings* s = GetSettings();
    if (s)
        m_object.ReadSettings(*s, GetAnalysisName());
    // Runs with or without settings: reading may have changed the options, and otherwise the
    // controls simply show what m_object already holds.
    UpdateOutputTypeControls();
}

void T_MonthlyStatsAnalysis::WriteSettings()
{
    QSettings* s = GetSettings();
    // The values are kept under the analysis name, so without a name there is nowhere to write
    // them.
    if (GetAnalysisName().isEmpty() || !s)
        return;
    m_object.WriteSettings(*s, GetAnalysisName());
}

// Both flags go to m_object.Update unchanged; the two UpdateAnalysis versions in this file call
// this with opposite values.
void T_MonthlyStatsAnalysis::ComputeStatistics(bool activeOnly, bool yearlyGivesZero)
{
    // The charts refer to the objects' series: they let go first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
    TDataDefinitionManager* manager = GetDataDefinitionManager();
    m_object.Update(GetSeriesList(), manager ? manager->GetMonthlyDefinition() : nullptr, activeOnly, yearlyGivesZero);
    // Legend items are given the address of each object's chart series, so they are made anew
    // after Update has rebuilt the objects.
    ClearLegendItems();
    for (const auto& o : m_object.StatsObjects())
        AddLegendItem(o->title, &o->chart);
}

void T_MonthlyStatsAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    ApplyDataDefinition();
    ComputeStatistics(false, true);
}

void T_MonthlyStatsAnalysis::UpdateHeader()
{
    GetHeaderLines().clear();
    GetHeaderLines() << m_object.HeaderLine();
}

// Puts all series into a single group. The group's callbacks capture this, so the group must not
// outlive the analysis.
void T_MonthlyStatsAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    const bool stacked = grid.GetViewType() == vtStacked;
    for (const auto& o : m_object.StatsObjects()) {
        if (!o->series)
            continue;
        // Set for each object on every call, so that a value from an earlier view type or output
        // type doesn't linger.
        o->chart.centreOnX = stacked && o->chart.kind != TSeriesKind::Line;
        group->AddSeries(&o->chart);
    }
    // Comes after the loop because the limits must cover every series of the group.
    group->CalculateAxisLimits();
    group->SetAutoScaleY(true);
    // X isn't fitted to the data; the months' range comes from MonthlyAxisRange instead.
    group->SetAutoScaleX(false);
    // The callbacks hold a copy of this flag, so the groups must be built again when the output
    // type changes.
    const bool box = m_object.GetSeriesOutputType() == mokBoxPlot;
    group->OnGetAxisRange = [this, box](const TChartModel& chart, const TChartAxis& axis, double& maximum,
                                        double& minimum) {
        // Grid and common-axis flag are read when the range is asked for, so their current state
        // counts. A grid without groups passes null.
        TChartGrid& g = GetOutputWindow()->Grid();
        MonthlyAxisRange(chart, axis, box, GetUseCommonYAxis(), g.GetSeriesGroupCount() ? g.GetSeriesGroup(0) : nullptr,
                         maximum, minimum);
    };
    group->OnGetAxisLabel = [box](const TChartModel&, const TChartAxis& axis, QString& text) {
        if (!axis.horizontal)
            return;
        bool ok = false;
        const double v = text.toDouble(&ok);
        // Box plots count months from 0, the other outputs from 1: "0" gives January for a box
        // plot and no label for bars, while "12" gives December for bars and no label for a box
        // plot. Text that isn't a whole number, such as "2.5", is blanked too.
        const int month = static_cast<int>(std::lround(v)) + (box ? 1 : 0);
        text = ok && std::abs(v - std::round(v)) < 1e-9 && month >= 1 && month <= 12 ? GetMonthAbbreviation(month)
                                                                                    : QString();
    };
    group->OnAfterDraw = [this](TChartModel& chart) { DrawChartMessages(chart); };
    // The pointer is taken before the move empties group; the index is known only once the grid
    // has the group.
    TWndOutputSeriesGroup* raw = group.get();
    raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
}

void T_MonthlyStatsAnalysis::UpdateChartProperties(TWndOutput& window, TChartModel& chart)
{
    // The base version runs first, so that the month settings below have the last word.
    T_CustomVelloraAnalysis::UpdateChartProperties(window, chart);
    chart.Bottom().titleVisible = false;
    // One step per month, so that each month can get its own label.
    chart.Bottom().desiredIncrement = 1;
    chart.showPointValues = true;
    // The months stand where the statistics put them.
    double hi = 0, lo = 0;
    // Only the bottom axis is asked for, so no common Y axis and no group are passed in.
    MonthlyAxisRange(chart, chart.Bottom(), m_object.GetSeriesOutputType() == mokBoxPlot, false, nullptr, hi, lo);
    // Automatic scaling goes off along with setting the range, so that the months' limits hold.
    chart.Bottom().automatic = false;
    chart.Bottom().SetRange(lo, hi);
    ApplyMonthlyAxisRules(chart, window.Grid().GetViewType(), m_maxYEdit->text());
}

void T_MonthlyStatsAnalysis::UpdateCharts()
{
    const TSeriesList* list = GetSeriesList();
    const int selected = list ? static_cast<int>(list->size()) : 0;
    SetShowLegend(LegendShown(GetOutputWindow()->Grid().GetViewType(), selected));
    UpdateLegendSize();
    // The series get their points before the base class updates the charts that show them.
    m_object.FillCharts();
    T_CustomVelloraAnalysis::UpdateCharts();
}

void T_MonthlyStatsAnalysis::UpdateTable()
{
    // The row count has to be set before the rows are made. The cell texts come from the
    // Get...Text methods below, which ask m_object.
    CalculateTreeProperties();
    CreateTableRows();
}

void T_MonthlyStatsAnalysis::CalculateTreeProperties()
{
    SetTableRowCount(m_object.TableRowCount());
}

QString T_MonthlyStatsAnalysis::GetHeaderText(int column) const
{
    return TMonthlyStatsAnalysisObject::HeaderText(column);
}

QString T_MonthlyStatsAnalysis::GetLeftTreeColumnText(int row) const
{
    return m_object.RowCaption(row);
}

QString T_MonthlyStatsAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    return m_object.CellText(column, row);
}

void T_MonthlyStatsAnalysis::DrawChartMessages(TChartModel& chart)
{
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    auto busy = [this](const TChartSeries& s) { return m_object.IsBusy(s); };
    const std::vector<TChartText> texts =
        MonthlyChartMessages(chart, GetOutputWindow()->Grid().GetViewType(), busy, ChartMeasure());
    canvas->save();
    canvas->setFont(ChartFont(14));
    for (const TChartText& t : texts) {
        canvas->setPen(ToQColor(t.colour));
        // t.y is the top of the text but drawText wants the baseline: with y 20 and an ascent of
        // 15 the text is drawn at 35.
        canvas->drawText(QPointF(t.x, t.y + canvas->fontMetrics().ascent()), t.text);
    }
    canvas->restore();
}

// ---- T_QYMonthlyStatsAnalysis ------------------------------------------------------------------

T_QYMonthlyStatsAnalysis::T_QYMonthlyStatsAnalysis(QWidget* parent) : T_MonthlyStatsAnalysis(parent)
{
    SetTitle(QStringLiteral("Monthly statistical outputs"));
    SetDescription(QStringLiteral("Explore different monthly statisitcs for the available time-series"));
    SetProjectPage(2);
}

void T_QYMonthlyStatsAnalysis::Execute()
{
    // The frame's refresh: no time step chosen and no format buttons, as
    // the view gives every series the monthly step itself.
    T_CustomAnalysis::Execute();
}

void T_QYMonthlyStatsAnalysis::UpdateAnalysis()
{
    // ApplyDataDefinition is left out here, in contrast to the base version, because the series
    // get the monthly definition in ComputeStatistics.
    ApplyManagerSettings();
    // A yearly series has no months: its statistics stay 0.
    ComputeStatistics(true, false);
}

void T_QYMonthlyStatsAnalysis::UpdateCharts()
{
    T_MonthlyStatsAnalysis::UpdateCharts();
    // Armed again on each update of the charts, after the base class has done its part, as the
    // picture belongs to the first chart.
    ArmEmptyChartPicture([this](TChartModel& c) { DrawEmptyChartPicture(c); });
}

void T_QYMonthlyStatsAnalysis::DrawEmptyChartPicture(TChartModel& chart)
{
    // The first text goes in the middle, the other two in the left and right top corners; each
    // line break is written into the text.
    DrawEmptyChartHelp(chart,
                       QStringLiteral("Tick some time-series on the outputs page\n"
                                      "to see their monthly statistics here."),
                       QStringLiteral("Max, Median, Mean, Min: the statistic shown\nDisplay: bars, lines or box plots"),
                       QStringLiteral("Tiled, Overlay, Stack: how several\nseries share the charts"));
}

} // namespace qy
