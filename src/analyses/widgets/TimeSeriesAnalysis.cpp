/*
 * Shows time series as charts with a period bar, or as a table, and paints extra layers on the
 * charts. UpdateAnalysis has m_object make its own copies of the listed series; CreateSeriesGroups
 * gives those copies to the grid and hooks the drawing methods to it. The grid and m_currentGroup
 * refer to the copies, so groups are cleared before copies are removed. The period bar and the
 * charts' bottom axes set one another, with m_syncingAxes stopping the echo. The derived class
 * adds soil limits and management events, both for period type 3 alone.
 */
#include "TimeSeriesAnalysis.h"

#include "HelpPictures.h"
#include "analyses/AnalysisViewSettings.h"
#include "analyses/ProductLayers.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "charts/widgets/PeriodSetter.h"
#include "core/Toolbox.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/ENSOStorage.h"
#include "data/TimeSeriesTreeObject.h"
#include "outputs/VeldranOutputObject.h"
#include "project/ProgramManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qy {

namespace {
// The lowest byte is red and the third is blue, so 0x80FF00 becomes red 0, green 255, blue 128.
QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

// ---- T_TimeSeriesAnalysis ----------------------------------------------------------------------

T_TimeSeriesAnalysis::T_TimeSeriesAnalysis(QWidget* parent) : T_CustomVelloraAnalysis(parent)
{
    m_panel1Widget = new QWidget(this);
    m_panel1 = new QHBoxLayout(m_panel1Widget);
    m_panel1->setContentsMargins(0, 0, 0, 0);
    m_panel1->setSpacing(1);
    m_bFill = AddToolButton(m_panel1Widget, m_panel1, QStringLiteral(" Fill"),
                         QStringLiteral("Highlight alternate years with a different color."), true);
    m_bFill->setPopupMode(QToolButton::MenuButtonPopup);
    auto* colours = new QMenu(m_bFill);
    // A caption's place in this list is its scheme number, handed to SetColourisationScheme as the
    // tag, so the order must not change on its own.
    const char* schemes[] = {"Yellow biannual stripes (dark)",        "Yellow biannual stripes (light)",
                             "Colour according to ENSO State (dark)", "Colour according to ENSO State (light)",
                             "Colour by El Ninos (dark)",             "Colour by El Ninos (light)",
                             "Colour by La Ninas (dark)",             "Colour by La Ninas (light)"};
    for (int tag = 0; tag < 8; ++tag) {
        QAction* a = colours->addAction(QString::fromLatin1(schemes[tag]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, tag] {
            m_object.SetColourisationScheme(tag);
            RepaintCharts();
        });
    }
    // Without a phase table the ENSO colours leave every year white: the
    // menu's last item says which file is missing and where it goes.
    QAction* ensoNote = colours->addAction(QString());
    ensoNote->setEnabled(false);
    ensoNote->setVisible(false);
    // Ticks are set afresh on each opening, since a checkable action toggles itself when picked
    // and would leave several ticked.
    connect(colours, &QMenu::aboutToShow, this, [this, colours, ensoNote] {
        const auto actions = colours->actions();
        for (int i = 0; i < actions.size() && i < 8; ++i)
            actions[i]->setChecked(i == m_object.GetColourisationScheme());
        const QString note = EnsoPhaseFileNote(static_cast<const IENSOStorage*>(m_enso));
        ensoNote->setText(note);
        ensoNote->setVisible(!note.isEmpty());
        // Starts at 2 because the first two schemes are plain stripes and need no phase table. An
        // empty note clears the tooltip.
        for (int i = 2; i < actions.size() && i < 8; ++i)
            actions[i]->setToolTip(note);
    });
    m_bFill->setMenu(colours);
    // The clicked signal comes from the user's press and not from setChecked, so SetShaderType can
    // set the button without coming back here.
    connect(m_bFill, &QToolButton::clicked, this, [this] {
        SetShaderType(m_bFill->isChecked() ? 4 : 0);
        RepaintCharts();
    });
    m_bStats = AddToolButton(m_panel1Widget, m_panel1, QStringLiteral("Stats"),
                          QStringLiteral("Underlay a selected monthly statistics for each time series."), true);
    // The button itself holds the state: DrawChartMessages reads it on the repaint.
    connect(m_bStats, &QToolButton::clicked, this, [this] { RepaintCharts(); });
    // The monthly statistic to lay under each series; the chart names it.
    m_bStats->setPopupMode(QToolButton::MenuButtonPopup);
    auto* stats = new QMenu(m_bStats);
    // The menu's order differs from the statistics' numbers, so each number travels in its
    // action's data, where the ticks below look it up. A null caption makes a separator.
    const std::pair<const char*, int> kinds[] = {{"Monthly Box Plot", 8},        {nullptr, -1},
                                                 {"Montly Maximum", 0},          {"Monthly 75th Percentile", 1},
                                                 {"Monthly 66th Percentile", 2}, {"Monthly Median", 3},
                                                 {"Monthly Mean", 4},            {"Monthly 33rd Percentile", 5},
                                                 {"Monthly 25th Percentile", 6}, {"Monthly Minimum", 7}};
    for (const auto& [caption, statistic] : kinds) {
        if (!caption) {
            stats->addSeparator();
            continue;
        }
        QAction* a = stats->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setData(statistic);
        // The init capture copies the number, as a structured binding could not be captured by
        // name before C++20.
        connect(a, &QAction::triggered, this, [this, kind = statistic] {
            m_object.SetUnderlayType(kind);
            // Picking a statistic also switches the button on. This does not emit clicked, so the
            // charts are repainted once, by the next line.
            m_bStats->setChecked(true);
            RepaintCharts();
        });
    }
    connect(stats, &QMenu::aboutToShow, this, [this, stats] {
        for (QAction* a : stats->actions())
            if (!a->isSeparator())
                a->setChecked(a->data().toInt() == m_object.GetUnderlayType());
    });
    m_bStats->setMenu(stats);
    m_bTrend = AddToolButton(m_panel1Widget, m_panel1, QStringLiteral("Trend"),
                          QStringLiteral("Draw a trend line over the visible range of each series"), true);
    connect(m_bTrend, &QToolButton::clicked, this, [this] { UpdateOutput(); });
    Toolbar()->addWidget(m_panel1Widget);

    SetName(QStringLiteral("Time_Series"));
    SetCaption(QStringLiteral("Time-series"));
    m_formatButtonsShown = true;
    // Needs m_bFill, whose checked state it sets.
    SetShaderType(2);

    m_periodSetter = new TPeriodSetter(this);
    m_periodSetter->setFixedHeight(40);
    m_periodSetter->SetPanelColor(0xFFE6CC);
    m_periodSetter->SetMargins(2, 12, 2, 2);
    m_periodSetter->SetBarColor(0xFFBF80);
    m_periodSetter->SetBarPenColor(0xFF8000);
    m_periodSetter->SetLabelColor(0xFF8000);
    // A provisional range, replaced by the data's own in UpdatePeriodRange.
    m_periodSetter->SetDataMinimum(EncodeDate(1900, 1, 1));
    m_periodSetter->SetDataMaximum(EncodeDate(2000, 1, 1));
    // An empty period: ApplyPeriodToCharts ignores one whose start is not before its end, and
    // UpdatePeriodRange turns it into the whole range.
    m_periodSetter->SetPeriod(0, 0);
    // Connected after the settings above, so that they do not reach the charts.
    m_periodSetter->Model().OnPeriodChange = [this] { PeriodSetterChange(); };
    BackPanel()->layout()->addWidget(m_periodSetter);
    m_periodSetter->hide();

    // Passing false sets the axis ranges without refreshing the charts, as this runs from within
    // the grid's own update.
    GetOutputWindow()->Grid().OnOutputUpdated = [this](TChartGrid&) { ApplyPeriodToCharts(false); };
    connect(GetTable()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TreeScroll(); });
}

T_TimeSeriesAnalysis::~T_TimeSeriesAnalysis()
{
    // The grid's groups refer to the copies: they go first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
}

int T_TimeSeriesAnalysis::PeriodType() const
{
    // Without a definition the result is -1, which fails the tests for period type 3.
    return GetDataDefinition() ? GetDataDefinition()->GetPeriodType() : -1;
}

void T_TimeSeriesAnalysis::FollowDefinition()
{
    // m_object keeps a definition of its own. The steps that build a header, a chart or a table
    // call this first, so that it works with the one now chosen.
    m_object.SetDefinition(GetDataDefinition());
}

void T_TimeSeriesAnalysis::SetShaderType(int type)
{
    m_object.SetShaderType(type);
    // The button is on for types 2 and 4 alone. Another type other than 0 still gets its bands
    // from DrawPeriodBackground, but no year labels, as those ask for the button.
    m_bFill->setChecked(type == 2 || type == 4);
}

void T_TimeSeriesAnalysis::ReadSettings()
{
    QSettings* s = GetSettings();
    // Settings are stored under the analysis's name, so without one there is nothing to look up.
    if (GetAnalysisName().isEmpty() || !s)
        return;
    m_object.ReadSettings(*s, GetAnalysisName());
    // The type was read straight into m_object; setting it again brings the Fill button into line.
    SetShaderType(m_object.GetShaderType());
}

void T_TimeSeriesAnalysis::WriteSettings()
{
    if (QSettings* s = GetSettings())
        m_object.WriteSettings(*s, GetAnalysisName());
}

void T_TimeSeriesAnalysis::Reset()
{
    GetOutputWindow()->Grid().OnOutputUpdated = [this](TChartGrid&) { ApplyPeriodToCharts(false); };
}

void T_TimeSeriesAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    // The groups and charts refer to the old copies: let go of them first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    // The group belonged to the grid and is gone with the call above. Null makes UpdatePeriodRange
    // return early until CreateSeriesGroups sets a new one.
    m_currentGroup = nullptr;
    RemoveAllSeries();
    const TSeriesList* list = GetSeriesList();
    // Without a list the charts are left with no series, as the old ones are already removed.
    if (!list)
        return;
    ClearLegendItems();
    m_object.Clear();
    // Period type 3 is the default, taken only when no definition has been chosen, so a choice
    // already made survives an update.
    if (!GetDataDefinition())
        if (TDataDefinitionManager* manager = GetDataDefinitionManager())
            SetDataDefinition(manager->FindDefinitionByPeriod(3));
    m_object.Update(list, GetDataDefinition());
    // The legend keeps the address of each copy's series, so this has to follow Update, which
    // makes the copies.
    for (const auto& proxy : m_object.Proxies())
        AddLegendItem(proxy->title, &proxy->series);
}

void T_TimeSeriesAnalysis::UpdateHeader()
{
    FollowDefinition();
    GetHeaderLines().clear();
    if (GetDataDefinition())
        GetHeaderLines() << TimeSeriesHeaderLine(PeriodType());
}

const TSeriesProxy* T_TimeSeriesAnalysis::FindSeriesNode(const TChartSeries* series) const
{
    return m_object.FindSeriesNode(series);
}

void T_TimeSeriesAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    // The group gets pointers to the copies, which m_object goes on owning.
    for (const auto& p : m_object.Proxies())
        group->AddSeries(&p->series);
    group->CalculateAxisLimits();
    group->SetAutoScaleY(true);
    // The horizontal range comes from the period bar, not from the series.
    group->SetAutoScaleX(false);
    group->SetTitle(QStringLiteral("Time Series Data"));
    // The text arrives as a plain number, the date's serial value, and is turned into a date label
    // with the axis limits at hand. Labels of the value axes stay as they are.
    group->OnGetAxisLabel = [](const TChartModel&, const TChartAxis& axis, QString& text) {
        if (axis.horizontal)
            text = DateAxisLabel(text.toDouble(), axis.minimum, axis.maximum);
    };
    group->OnAxesChanged = [this](TChartModel& chart) { ChartAxesChanged(chart); };
    group->OnBeforeDrawAxes = [this](TChartModel& chart) { DrawPeriodBackground(chart); };
    group->OnBeforeDrawSeries = [this](TChartModel& chart) { DrawStackBaselines(chart); };
    group->OnAfterDraw = [this](TChartModel& chart) { DrawChartMessages(chart); };
    // The move below leaves `group` empty, so the plain pointer is kept for the index and for
    // m_currentGroup. The grid owns the group from then on.
    TWndOutputSeriesGroup* raw = group.get();
    raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
    m_currentGroup = raw;
    // Comes last because it returns early while m_currentGroup is unset.
    UpdatePeriodRange();
}

void T_TimeSeriesAnalysis::UpdatePeriodRange()
{
    if (!m_currentGroup || m_currentGroup->GetSeriesCount() == 0)
        return;
    const std::optional<TPeriod> data = m_object.DataRange();
    if (!data)
        return;
    const double lo = data->start, hi = data->end;
    m_periodSetter->SetDataMinimum(lo);
    m_periodSetter->SetDataMaximum(hi);
    // With data from 100 to 200, a period of 150 to 250 overlaps it and is handed on for fitting,
    // while 250 to 300 lies outside and is replaced. The user's period thus survives an update of
    // the data where it can.
    TPeriod shown{m_periodSetter->GetPeriodStart(), m_periodSetter->GetPeriodEnd()};
    // A period that shows nothing of the data (the first data) becomes the whole range.
    if (!(shown.start < shown.end) || shown.end < lo || shown.start > hi)
        shown = {0, 0};
    const TPeriod period = FitPeriodToData(shown, lo, hi);
    m_periodSetter->SetPeriod(period.start, period.end);
}

void T_TimeSeriesAnalysis::ApplyPeriodToCharts(bool draw)
{
    const double start = m_periodSetter->GetPeriodStart();
    const double end = m_periodSetter->GetPeriodEnd();
    // An empty or reversed period leaves the axes as they are.
    if (!(start < end))
        return;
    TWndOutput* window = GetOutputWindow();
    for (int i = 0; i < window->GetChartObjectCount(); ++i) {
        TChartModel& chart = window->Grid().GetChartObject(i)->chart;
        if (chart.series.empty())
            continue;
        // Automatic scaling is turned off so that the axis keeps the period given to it.
        chart.Bottom().automatic = false;
        chart.Bottom().SetRange(start, end);
        if (!draw)
            continue;
        // A chart object can be there without its widget, in which case just the model's range is
        // set.
        if (TAdvChart* c = window->GetChart(i))
            c->RefreshAxes();
    }
}

void T_TimeSeriesAnalysis::PeriodSetterChange()
{
    ApplyPeriodToCharts();
}

void T_TimeSeriesAnalysis::ChartAxesChanged(TChartModel& chart)
{
    // Setting the period bar and refreshing the other charts can both report a change and lead
    // back here. The flag ends such nested calls at once, so the chart the user moved stays the
    // source of the range.
    if (m_syncingAxes)
        return;
    m_syncingAxes = true;
    chart.SuppressScrollEvents();
    m_periodSetter->SetPeriod(chart.Bottom().minimum, chart.Bottom().maximum);
    TWndOutput* window = GetOutputWindow();
    for (int i = 0; i < window->GetChartObjectCount(); ++i) {
        TChartModel& other = window->Grid().GetChartObject(i)->chart;
        // The chart that changed already has the range, and charts without series have nothing to
        // line up.
        if (&other == &chart || other.series.empty())
            continue;
        other.SuppressScrollEvents();
        other.Bottom().automatic = false;
        other.Bottom().SetRange(chart.Bottom().minimum, chart.Bottom().maximum);
        if (TAdvChart* c = window->GetChart(i))
            c->RefreshAxes();
        other.ResumeScrollEvents();
    }
    chart.ResumeScrollEvents();
    m_syncingAxes = false;
}

void T_TimeSeriesAnalysis::UpdateChartProperties(TWndOutput& window, TChartModel& chart)
{
    // The base class goes first, so that the settings below have the last word.
    T_CustomVelloraAnalysis::UpdateChartProperties(window, chart);
    chart.Bottom().titleVisible = false;
    chart.showPointValues = true;
    // A chart of one series titles its value axis with the series' name,
    // which carries its unit.
    if (chart.series.size() == 1) {
        const TChartSeries& only = *chart.series.front();
        // The title goes to the axis the series is drawn against, which need not be the left one.
        TChartAxis& value = chart.Axis(only.verticalAxis);
        value.title = only.title;
        value.titleVisible = true;
    }
}

void T_TimeSeriesAnalysis::UpdateCharts()
{
    FollowDefinition();
    m_periodSetter->show();
    const int type = GetOutputWindow()->Grid().GetViewType();
    // Whether a legend is shown depends on the view type and the number of series. It is settled
    // and sized before the base class lays out the charts.
    SetShowLegend(LegendShown(type, static_cast<int>(m_object.Proxies().size())));
    UpdateLegendSize();
    T_CustomVelloraAnalysis::UpdateCharts();
}

void T_TimeSeriesAnalysis::UpdateTable()
{
    FollowDefinition();
    m_periodSetter->hide();
    // While the rows are rebuilt the table scrolls back to its first row:
    // that is not the user's scrolling.
    m_buildingTable = true;
    T_CustomVelloraAnalysis::UpdateTable();
    QTableView* table = GetTable();
    // Lay the rows out now, so that the scroll range fits them.
    table->doItemsLayout();
    // m_object remembers the row that TreeScroll last reported, so a rebuilt table opens where the
    // user left it. This happens with m_buildingTable still set, so the move is not reported back
    // as scrolling.
    if (const std::optional<int> row = m_object.TableTopRow())
            table->scrollTo(table->model()->index(*row, 0), QAbstractItemView::PositionAtTop);
    m_buildingTable = false;
}

void T_TimeSeriesAnalysis::TreeScroll()
{
    if (m_buildingTable || !GetDataDefinition() || GetOutputType() != 1)
        return;
    FollowDefinition();
    // rowAt(0) is the row at the viewport's top edge, or -1 when the table has no row there.
    m_object.TableScrolled(GetTable()->rowAt(0));
}

void T_TimeSeriesAnalysis::Activate()
{
    T_CustomVelloraAnalysis::Activate();
    m_periodSetter->setVisible(GetOutputType() == 0);
}

void T_TimeSeriesAnalysis::Deactivate()
{
    m_periodSetter->hide();
    GetOutputWindow()->Grid().ClearSeriesGroups();
    m_currentGroup = nullptr;
    T_CustomVelloraAnalysis::Deactivate();
}

// ---- Table ------------------------------------------------------------------------------------

void T_TimeSeriesAnalysis::CalculateTreeProperties()
{
    FollowDefinition();
    // The rows must be built before they are counted; the header, date and cell texts below are
    // then read from the same table.
    m_object.BuildTable();
    SetTableRowCount(m_object.TableRowCount());
}

QString T_TimeSeriesAnalysis::GetHeaderText(int column) const
{
    return m_object.HeaderText(column);
}

QString T_TimeSeriesAnalysis::GetLeftTreeColumnText(int row) const
{
    return m_object.RowDate(row);
}

QString T_TimeSeriesAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    return m_object.CellText(column, row);
}

// ---- Chart layers -----------------------------------------------------------------------------

void T_TimeSeriesAnalysis::DrawPeriodBackground(TChartModel& chart)
{
    if (m_object.GetShaderType() == 0)
        return;
    QCPPainter* canvas = ChartCanvas(chart);
    // Without a canvas there is nothing to paint on at the moment; the other layers make the same
    // test.
    if (!canvas)
        return;
    const std::vector<TYearBand> bands = m_object.Bands(chart, EnsoPhaseOfDate(m_enso));
    canvas->save();
    // Bands that are not filled are passed over here but still get their year label below.
    for (const TYearBand& band : bands)
        if (band.filled)
            canvas->fillRect(QRectF(band.left, chart.plot.top, band.right - band.left, chart.plot.Height()),
                             ToQColor(band.colour));
    // The year labels, sized to a whole year's band and left out where a
    // year is too narrow to carry one.
    if (m_bFill->isChecked() && !bands.empty()) {
        const TChartAxis& x = chart.Bottom();
        // Width of 365 days in pixels. The absolute value keeps it positive on a reversed axis.
        const double yearPixels = std::abs(x.ValueToPixel(x.minimum + 365, chart.plot) - x.ValueToPixel(x.minimum, chart.plot));
        QFont font = ChartFont(10, true);
        const double sample = QFontMetricsF(font).horizontalAdvance(QStringLiteral("2000"));
        // Scales the 10 point sample so that "2000" takes 90% of a year's width, within a third of
        // the plot's height and 40 points. If the sample is 30 pixels wide and a year 40, the size
        // is 12; a year of 25 pixels gives 7, below the limit of 9, and no labels are drawn.
        const int size = std::min({static_cast<int>(10 * yearPixels * 0.9 / sample), chart.plot.Height() / 3, 40});
        if (size >= 9) {
            font.setPointSize(size);
            canvas->setFont(font);
            for (const TYearBand& band : bands) {
                const QRectF r(band.left, chart.plot.top, band.right - band.left, chart.plot.Height());
                canvas->setPen(ToQColor(band.labelColour));
                // A year cut off by the plot's edge has a narrower band than the size was worked
                // out for; the clip keeps its label from running into the neighbour.
                canvas->setClipRect(r);
                canvas->drawText(r, Qt::AlignCenter, QString::number(band.year));
                canvas->setClipping(false);
            }
        }
    }
    canvas->restore();
}

void T_TimeSeriesAnalysis::DrawStackBaselines(TChartModel& chart)
{
    if (GetOutputWindow()->Grid().GetViewType() != vtStacked)
        return;
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    canvas->save();
    // Runs before the series are drawn, so the lines lie beneath them.
    for (const TBaseline& b : StackBaselines(chart)) {
        canvas->setPen(b.dotted ? QPen(ToQColor(0x808080), 1, Qt::DotLine) : QPen(Qt::black, 1));
        canvas->drawLine(QPointF(chart.plot.left, b.y), QPointF(chart.plot.right, b.y));
    }
    canvas->restore();
}

void T_TimeSeriesAnalysis::DrawChartMessages(TChartModel& chart)
{
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    const TChartMessages messages = m_object.Messages(chart, GetOutputWindow()->Grid().GetViewType(), ChartMeasure());
    canvas->save();
    canvas->setFont(ChartFont(messages.ended ? 14 : 12));
    for (const TChartText& t : messages.texts) {
        canvas->setPen(ToQColor(t.colour));
        // t.y is the top of the text, while drawText wants its baseline: a top of 10 with an
        // ascent of 11 is drawn at 21.
        canvas->drawText(QPointF(t.x, t.y + canvas->fontMetrics().ascent()), t.text);
    }
    canvas->restore();
    // When the messages end the drawing, the statistic's caption and the trend lines are left out.
    if (messages.ended)
        return;
    // The derived class hides this button, which also keeps the caption off its charts.
    if (m_bStats->isVisible() && m_bStats->isChecked()) {
        canvas->save();
        canvas->setFont(ChartFont(7));
        canvas->setPen(ToQColor(0x808080));
        const QString caption = UnderlayCaption(m_object.GetUnderlayType());
        const int w = canvas->fontMetrics().horizontalAdvance(caption);
        // Set flush right, 3 pixels inside the plot's top right corner.
        canvas->drawText(QPointF(chart.plot.right - 3 - w, chart.plot.top + 3 + canvas->fontMetrics().ascent()), caption);
        canvas->restore();
    }
    if (m_bTrend->isChecked()) {
        canvas->save();
        for (TChartSeries* s : chart.series) {
            const TSeriesProxy* p = FindSeriesNode(s);
            // Series that are not among the copies, or whose copy is busy, get no trend line.
            if (!p || p->busy)
                continue;
            const TChartAxis& x = chart.Bottom();
            const TChartAxis& y = chart.Axis(s->verticalAxis);
            // The ends come in axis units and are converted with the series' own vertical axis, so
            // series on different axes each get a fitting line.
            const TTrendLine l = m_object.Trend(chart, *s);
            canvas->setPen(QPen(ToQColor(s->colour), 2));
            canvas->drawLine(QPointF(x.ValueToPixel(l.x1, chart.plot), y.ValueToPixel(l.y1, chart.plot)),
                             QPointF(x.ValueToPixel(l.x2, chart.plot), y.ValueToPixel(l.y2, chart.plot)));
        }
        canvas->restore();
    }
}

// ---- T_QYTimeSeriesAnalysis -------------------------------------------------------------------

T_QYTimeSeriesAnalysis::T_QYTimeSeriesAnalysis(QWidget* parent) : T_TimeSeriesAnalysis(parent)
{
    SetTitle(QStringLiteral("Time-series Vellora"));
    SetDescription(QStringLiteral("Explore and compare the input and output time-series data"));
    SetProjectPage(2);
    m_bStats->hide();
    m_bAnnotations = new QToolButton(m_panel1Widget);
    m_bAnnotations->setText(QStringLiteral("Events"));
    m_bAnnotations->setToolTip(QStringLiteral("Annotate time-series"));
    m_bAnnotations->setCheckable(true);
    m_bAnnotations->setAutoRaise(true);
    // Events are shown from the start; the state is set before the signal is connected.
    m_bAnnotations->setChecked(true);
    // Index 1 puts the button right after Fill.
    m_panel1->insertWidget(1, m_bAnnotations);
    connect(m_bAnnotations, &QToolButton::clicked, this, [this] { RepaintCharts(); });
    AxesCaption()->setToolTip(QStringLiteral("Edit the first chart: titles, axes and colours"));
}

void T_QYTimeSeriesAnalysis::UpdateCharts()
{
    T_TimeSeriesAnalysis::UpdateCharts();
    ArmEmptyChartPicture([this](TChartModel& chart) { DrawEmptyChartPicture(chart); }, true);
}

void T_QYTimeSeriesAnalysis::DrawEmptyChartPicture(TChartModel& chart)
{
    if (QCPPainter* canvas = EmptyChartCanvas(chart)) {
        const TAdvChart* view = ChartOf(chart);
        DrawHelpPictures(*canvas, view->width(), view->height(), GetDisplayMagnification());
    }
}

void T_QYTimeSeriesAnalysis::VelloraPanelClick()
{
    TWndOutput* window = GetOutputWindow();
    TAdvChart* first = window->GetChartObjectCount() > 0 ? window->GetChart(0) : nullptr;
    // While m_editDialog is set a click does nothing, so a second dialog does not open over the
    // first.
    if (!first || m_editDialog)
        return;
    m_editDialog = TChartEditDialog::Open(*first, this);
}

void T_QYTimeSeriesAnalysis::Execute()
{
    try {
        // The order matters: this makes the copies whose outputs UpdateManagementFlags walks
        // through, and may choose the definition that the header names. An exception from any step
        // skips the remaining ones and ends in the message below.
        UpdateAnalysis();
        UpdateManagementFlags();
        CreateFormatButtons();
        UpdateHeader();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("There was an error in the execution thread of the current analysis."));
    }
}

void T_QYTimeSeriesAnalysis::UpdateHeader()
{
    GetHeaderLines().clear();
    if (GetDataDefinition())
        GetHeaderLines() << ProductTimeSeriesHeaderLine(PeriodType());
}

void T_QYTimeSeriesAnalysis::UpdateManagementFlags()
{
    // Several series can come from one output. The list has CopyActiveFlags run once for each:
    // three series from two outputs make two calls. Outputs still updating are left alone.
    std::vector<TVeldranOutputObject*> done;
    for (const auto& p : m_object.Proxies())
        if (p->output && std::find(done.begin(), done.end(), p->output) == done.end()) {
            done.push_back(p->output);
            if (!p->output->IsUpdating())
                p->output->CopyActiveFlags();
        }
}

void T_QYTimeSeriesAnalysis::DrawChartMessages(TChartModel& chart)
{
    // The base draws first, so limits and events lie over its messages and trend lines. They are
    // drawn even when the base stopped early because its messages ended the drawing.
    T_TimeSeriesAnalysis::DrawChartMessages(chart);
    DrawSoilLimits(chart);
    DrawManagementEvents(chart);
}

void T_QYTimeSeriesAnalysis::DrawSoilLimits(TChartModel& chart)
{
    if (PeriodType() != 3)
        return;
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    canvas->save();
    canvas->setPen(QPen(QColor(Qt::red), 1, Qt::DotLine));
    canvas->setFont(ChartFont(8 + GetDisplayMagnification()));
    const int textHeight = canvas->fontMetrics().height();
    for (TChartSeries* s : chart.series) {
        const TSeriesProxy* p = FindSeriesNode(s);
        // Outputs still updating are skipped, as their limits and crops are read below.
        if (!p || p->busy || !p->output || p->output->IsUpdating() || s->x.empty())
            continue;
        TSoilWaterLimits soil{p->output->LayerDrainUpperLimit, p->output->LayerSaturationLimit,
                              p->output->LayerAirDryLimit, p->output->LayerKsat};
        // Filled for a leaf area index series alone, with the potential maximum of the crop whose
        // header holds this very source series. If no crop matches it stays empty.
        std::optional<double> lai;
        if (p->outputCode == locLeafAreaIndex)
            for (int c = 0; c < static_cast<int>(p->output->CropPotMaxLai.size()); ++c)
                if (TVegTimeSeriesHeader* header = p->output->GetVegHeader(c))
                    if (header->GetLeafAreaIndex() == p->source)
                        lai = p->output->CropPotMaxLai[static_cast<std::size_t>(c)];
        const TChartAxis& axis = chart.Axis(s->verticalAxis);
        for (const TLimitLine& line : LimitLinesFor(p->outputCode, p->title, soil, lai)) {
            const double y = axis.ValueToPixel(line.value, chart.plot);
            // Pixel rows grow downwards, so top is the smaller number. A limit beyond the axis
            // range is left out, not drawn at the edge.
            if (y < chart.plot.top || y > chart.plot.bottom)
                continue;
            canvas->drawLine(QPointF(chart.plot.left, y), QPointF(chart.plot.right, y));
            canvas->setClipRect(ToQRect(chart.plot));
            // Puts the label's lower edge on the line: with the line at 200, a text height of 15
            // and an ascent of 12, the baseline is at 197.
            canvas->drawText(QPointF(chart.plot.left + 2, y - textHeight + canvas->fontMetrics().ascent()), line.label);
            canvas->setClipping(false);
        }
    }
    canvas->restore();
}

void T_QYTimeSeriesAnalysis::DrawManagementEvents(TChartModel& chart)
{
    TDrawnEvents& drawn = m_drawnEvents[&chart];
    // The record is cleared before any early return, so a chart without events does not keep the
    // marks and labels of its last drawing.
    drawn = {};
    if (!m_bAnnotations->isChecked() || PeriodType() != 3)
        return;
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    canvas->save();
    const TPixelRect& plot = chart.plot;
    const QFont markerFont = ChartFont(7 + GetDisplayMagnification());
    const QFont rowFont = ChartFont(7);
    const int lineHeight = QFontMetrics(rowFont).height();
    // Per crop position, the crops whose conditions the rows mark; the rows
    // of one run are drawn once, for its first series in the chart.
    std::vector<QStringList> marked(3);
    std::vector<const TVeldranOutputObject*> rowsDrawn;
    // A label's thickness free between neighbours: a run of daily events
    // keeps every other label at most, not a band of ink along the values.
    TLabelThinner labels(QFontMetrics(markerFont).height());
    const TChartAxis& x = chart.Bottom();
    for (TChartSeries* s : chart.series) {
        const TSeriesProxy* p = FindSeriesNode(s);
        if (!p || p->busy || !p->output)
            continue;
        // Condition rows belong to a run and not to a series, so a second series of the same
        // output adds its event marks but not the rows again.
        const bool drawRows = std::find(rowsDrawn.begin(), rowsDrawn.end(), p->output) == rowsDrawn.end();
        rowsDrawn.push_back(p->output);
        const auto& flags = p->output->ProxyManagementEventFlags;
        if (flags.empty())
            continue;
        // A vector that is absent or shorter than the day asked for counts as not flagged, so the
        // callers need not check lengths.
        const TFlagAt flagAt = [&flags](int vector, int day) {
            return vector < static_cast<int>(flags.size()) && day < static_cast<int>(flags[static_cast<std::size_t>(vector)].size()) &&
                   flags[static_cast<std::size_t>(vector)][static_cast<std::size_t>(day)];
        };
        const TChartAxis& y = chart.Axis(s->verticalAxis);
        // Flags and points are matched by index, flag j belonging to point j, so the shorter of
        // the two sets the end.
        const int days = std::min(static_cast<int>(flags[0].size()), s->Count());
        // Only the visible days: the first and last points inside the axis.
        for (int j = 0; j < days; ++j) {
            const double date = s->x[static_cast<std::size_t>(j)];
            if (date < x.minimum - 1 || date > x.maximum + 1)
                continue;
            // A mark reaches from the previous point to this one: at 4 pixels a day, a date at
            // pixel 100 gives 96 to 101. The first point has no predecessor and starts at its own
            // pixel.
            const int x1 = static_cast<int>(x.ValueToPixel(s->x[static_cast<std::size_t>(j > 0 ? j - 1 : 0)], plot));
            const int x2 = static_cast<int>(x.ValueToPixel(date, plot)) + 1;
            if (x1 < plot.left || x2 > plot.right)
                continue;
            const double value = s->y[static_cast<std::size_t>(j)];
            const int py = static_cast<int>(y.ValueToPixel(value, plot));
            // Event marks sit on the curve, so a missing or out-of-view value has none. The
            // condition rows further down do not depend on the value and are still drawn for that
            // day.
            if (value != kMissing && py >= plot.top && py <= plot.bottom) {
                for (const TEventMarker& m : EventMarkersOfDay(flagAt, j)) {
                    const TMarkShape shape = EventMarkerShape(x1, x2, py);
                    canvas->setPen(QPen(Qt::black, 1));
                    canvas->setBrush(ToQColor(m.fill));
                    if (shape.ellipse)
                        canvas->drawEllipse(ToQRect(shape.rect));
                    else
                        canvas->drawRect(ToQRect(shape.rect));
                    // Counts marks, including those whose label is dropped below.
                    ++drawn.markers;
                    // Events close together keep the first label: the
                    // others would make one block of ink along the values.
                    const QFontMetrics fm(markerFont);
                    const TPixelRect label = UprightLabelRect((x1 + x2) / 2 - fm.height() / 2, py - 5,
                                                              fm.horizontalAdvance(m.label), fm.height());
                    // The mark is already drawn at this point; just its label is skipped. The
                    // thinner serves all series of the chart, so labels of different series keep
                    // apart as well.
                    if (!labels.Take(label))
                        continue;
                    drawn.labels.push_back(label);
                    canvas->save();
                    canvas->setFont(markerFont);
                    // Turned by 90 degrees, the text runs upwards with its baseline on the right,
                    // so the baseline moves right by half the ascent to centre it: a mark from 96
                    // to 101 and an ascent of 10 put it at 103. The inner save and restore undo
                    // the turn.
                    canvas->translate((x1 + x2) / 2 + canvas->fontMetrics().ascent() / 2, py - 5);
                    canvas->rotate(-90);
                    canvas->drawText(QPointF(0, 0), m.label);
                    canvas->restore();
                }
            }
            // Condition k is flagged in vector 6 + k, and four rows in turn belong to one crop
            // position: row 5 reads vector 11 and goes with position 1.
            for (int k = 0; k < kConditionRows && drawRows; ++k)
                if (flagAt(6 + k, j)) {
                    const TMarkShape shape = ConditionMarkShape(x1, x2, ConditionRowY(k, plot.top, lineHeight));
                    canvas->setPen(QPen(ToQColor(ConditionColour(k)), 1));
                    canvas->setBrush(ToQColor(ConditionColour(k)));
                    if (shape.ellipse)
                        canvas->drawEllipse(ToQRect(shape.rect));
                    else
                        canvas->drawRect(ToQRect(shape.rect));
                    QStringList& crops = marked[static_cast<std::size_t>(k / 4)];
                    const QString crop = p->output->GetCropName(k / 4);
                    // A crop is flagged on many days, and two runs may grow the same one; its name
                    // is listed once.
                    if (!crops.contains(crop))
                        crops << crop;
                }
        }
    }
    canvas->setFont(rowFont);
    std::vector<QString> names;
    // A position without marks still adds an entry, so that an index in `names` remains the crop
    // position.
    for (const QStringList& crops : marked)
        names.push_back(MarkedCrops(crops));
    drawn.legend = ConditionLegend(names, plot, ChartMeasure(), 7);
    for (const TLegendLine& line : drawn.legend) {
        const QRect r(line.x, line.y, canvas->fontMetrics().horizontalAdvance(line.text), lineHeight);
        // White behind the text keeps the curves and marks, already drawn, from showing through.
        canvas->fillRect(r, Qt::white);
        canvas->setPen(ToQColor(line.textColour));
        canvas->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }
    canvas->restore();
}

} // namespace qy
