/*
 * Connects a strip of controls and a grid of charts to the headless object that computes the
 * exceedance curves. A control's handler passes its value to that object and refreshes; the public
 * setters store a value and move the control silently, so they cause no refresh by themselves. In
 * a rebuild the charts first let go of the curves, which they hold by plain pointer, then the
 * object recomputes and new chart groups are made from the result. Mouse moves and presses change
 * the read-out kept in the object and ask for a repaint, and the overlay hook paints that state
 * over the curves.
 */
#include "ProbabilityAnalysis.h"

#include "analyses/AnalysisViewSettings.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/Formats.h"
#include "core/widgets/WidgetTools.h"
#include "data/ArrayObject.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"
#include "project/ProjectInterfaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSlider>
#include <algorithm>

namespace qy {

namespace {
// Sets a control's state without running its change handler.
template <class W, class F> void Quietly(W* widget, F&& change)
{
    // The earlier state is put back instead of plain false, so a call made while the signals are
    // already blocked leaves them blocked.
    const bool blocked = widget->blockSignals(true);
    change();
    widget->blockSignals(blocked);
}
} // namespace

// The controls get their starting values before the handlers are connected further down, so
// building the strip starts no refresh.
T_ProbabilityDistributionAnalysis::T_ProbabilityDistributionAnalysis(QWidget* parent)
    : T_CustomVelloraAnalysis(parent)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("_ProbExceedAnalysis"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QStringLiteral("Intervals"), panel));
    m_intervalsLabel = new QLabel(QStringLiteral("10"), panel);
    // Room for the largest slider value, 100, plus 4 pixels, so the controls to the right do not
    // shift as the number gains digits.
    m_intervalsLabel->setMinimumWidth(m_intervalsLabel->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 4);
    row->addWidget(m_intervalsLabel);
    m_trackBar = new QSlider(Qt::Horizontal, panel);
    // These limits also bound SetIntervals, which reads its value back from the slider.
    m_trackBar->setRange(4, 100);
    m_trackBar->setValue(10);
    m_trackBar->setTickPosition(QSlider::NoTicks);
    m_trackBar->setFixedWidth(120);
    row->addWidget(m_trackBar);
    m_axisCombo = new QComboBox(panel);
    // The position in this list is the axis type itself: the handler passes the index straight to
    // the object, so the items cannot be reordered on their own.
    m_axisCombo->addItems({QStringLiteral("Values on X-axis"), QStringLiteral("Values on Y-axis"),
                           QStringLiteral("Values on log-X-axis"), QStringLiteral("Values on log-Y-axis")});
    row->addWidget(m_axisCombo);
    m_ensoBox = new QCheckBox(QStringLiteral("Group By ENSO"), panel);
    row->addWidget(m_ensoBox);
    m_ensoNote = new QLabel(panel);
    m_ensoNote->setObjectName(QStringLiteral("ENSONote"));
    m_ensoNote->setStyleSheet(QStringLiteral("color: #a00000;"));
    row->addWidget(m_ensoNote);
    // Fills in the note and the tooltip for the state without a store, so both widgets must exist
    // by now.
    SetENSOStorage(nullptr);
    m_zeroBox = new QCheckBox(QStringLiteral("Include \"0\""), panel);
    row->addWidget(m_zeroBox);
    // The texts stay readable when the toolbar is short of room.
    for (QWidget* w : {static_cast<QWidget*>(m_axisCombo), static_cast<QWidget*>(m_ensoBox),
                       static_cast<QWidget*>(m_zeroBox)})
        w->setMinimumWidth(w->sizeHint().width());
    // A strip of its own under the toolbar: the toolbar has no room left.
    row->addStretch(1);
    panel->setAutoFillBackground(true);
    // Inserting at a position needs a box layout; with another kind of layout, or none, the strip
    // goes into the toolbar.
    if (auto* back = qobject_cast<QBoxLayout*>(BackPanel()->layout()))
        back->insertWidget(0, panel);
    else
        Toolbar()->addWidget(panel);

    // A slider reports positions during a drag by default, so the curves follow the handle and do
    // not wait for its release.
    connect(m_trackBar, &QSlider::valueChanged, this, [this](int position) {
        if (m_loadingSettings)
            return;
        m_object.SetIntervals(position);
        m_intervalsLabel->setText(QString::number(position));
        RefreshAnalysis();
    });
    // An index that the object already holds is dropped here, which saves a needless
    // recalculation; the two check boxes below do the same.
    connect(m_axisCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loadingSettings || index == m_object.GetAxisType())
            return;
        m_object.SetAxisType(index);
        RefreshAnalysis();
    });
    connect(m_ensoBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loadingSettings || on == m_object.GetGroupByENSO())
            return;
        m_object.SetGroupByENSO(on);
        RefreshAnalysis();
    });
    connect(m_zeroBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loadingSettings || on == m_object.GetZeroStart())
            return;
        m_object.SetZeroStart(on);
        RefreshAnalysis();
    });

    // The charts only: no table, no stacked view.
    ChartsButton()->hide();
    UseTiledAndOverlaidViews(QStringLiteral("Tiled View"), false, true);

    SetName(QStringLiteral("ProbabilityDistributions"));
    SetCaption(QStringLiteral("Probabilites"));
    m_formatButtonsShown = true;
    SetStatusText(QStringLiteral("Regenerating Probability Distribution Curves..."));
}

// The store is kept by address and not owned, so it must outlive its use here. The cast from void*
// is unchecked: the caller must have passed an IENSOStorage pointer. Curves already computed stay
// as they are until the next UpdateAnalysis, while the note and the tooltip change at once. An
// empty note means that the phases are available.
void T_ProbabilityDistributionAnalysis::SetENSOStorage(void* store)
{
    m_enso = store;
    const QString note = EnsoPhaseFileNote(static_cast<const IENSOStorage*>(store));
    m_ensoNote->setText(note);
    m_ensoNote->setVisible(!note.isEmpty());
    m_ensoBox->setToolTip(note.isEmpty() ? QStringLiteral("Curves for the El Nino, La Nina and neutral years") : note);
}

// The release has to happen in this body: the charts point at curves inside m_object, which is
// destroyed as soon as the body ends.
T_ProbabilityDistributionAnalysis::~T_ProbabilityDistributionAnalysis()
{
    WriteSettingsAndReleaseCharts();
}

// Finds the charts through the curves' own chart pointers, so it must run while those curves still
// exist, that is, before m_object.Update. A curve that is on no chart has a null pointer and is
// skipped.
void T_ProbabilityDistributionAnalysis::RemoveAllSeries()
{
    for (const auto& o : m_object.Objects())
        for (const auto& c : o->curves)
            if (c->chart)
                c->chart->RemoveAllSeries();
    T_CustomAnalysis::RemoveAllSeries();
}

// The combo is set from the object and not from the argument, so it shows the type that the object
// really holds.
void T_ProbabilityDistributionAnalysis::SetAxisType(int type)
{
    m_object.SetAxisType(type);
    Quietly(m_axisCombo, [&] { m_axisCombo->setCurrentIndex(m_object.GetAxisType()); });
}

void T_ProbabilityDistributionAnalysis::SetZeroStart(bool flag)
{
    m_object.SetZeroStart(flag);
    Quietly(m_zeroBox, [&] { m_zeroBox->setChecked(flag); });
}

void T_ProbabilityDistributionAnalysis::SetGroupByENSO(bool flag)
{
    m_object.SetGroupByENSO(flag);
    Quietly(m_ensoBox, [&] { m_ensoBox->setChecked(flag); });
}

// The slider is moved first and read back, which limits n to 4..100: 250 is stored as 100 and 1 as
// 4. The label is written here because the slider's handler, which would do it, is silenced.
void T_ProbabilityDistributionAnalysis::SetIntervals(int n)
{
    Quietly(m_trackBar, [&] { m_trackBar->setValue(n); });
    m_object.SetIntervals(m_trackBar->value());
    m_intervalsLabel->setText(QString::number(m_object.GetIntervals()));
}

// The object loads its values first; passing each one back through its setter then brings the
// controls into line, and a stored interval count outside the slider's range is limited on the
// way. Without a name or a settings store the current values remain.
void T_ProbabilityDistributionAnalysis::ReadSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    // Makes the control handlers return at once, so loading cannot start a refresh halfway through
    // with only some of the values in place.
    m_loadingSettings = true;
    m_object.ReadSettings(*s, GetAnalysisName());
    SetIntervals(m_object.GetIntervals());
    SetZeroStart(m_object.GetZeroStart());
    SetAxisType(m_object.GetAxisType());
    SetGroupByENSO(m_object.GetGroupByENSO());
    m_intervalsLabel->setText(QString::number(m_trackBar->value()));
    m_loadingSettings = false;
}

void T_ProbabilityDistributionAnalysis::WriteSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    m_object.WriteSettings(*s, GetAnalysisName());
}

// The order matters: the groups go first, then the curves leave their charts, and only then may
// Update change the curves. The legend is refilled last because its items point at curves too.
void T_ProbabilityDistributionAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    // The charts refer to the curves: they let go first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
    const TSeriesList* list = GetSeriesList();
    // The phase lookup is made anew for each rebuild, so a store set since the last one takes
    // effect here.
    m_object.Update(list, EnsoPhaseOfDate(m_enso));
    ClearLegendItems();
    // One entry for each output object, standing for its first curve; further curves of the same
    // object, such as those split by phase, get no entry of their own.
    for (const auto& o : m_object.Objects())
        AddLegendItem(o->curves.front()->title, o->curves.front().get());
}

// The header depends on the period type alone. Without a data definition, or with a period that
// yields an empty line, it stays empty.
void T_ProbabilityDistributionAnalysis::UpdateHeader()
{
    GetHeaderLines().clear();
    if (GetDataDefinition()) {
        const QString line = TProbabilityAnalysisObject::HeaderLine(GetDataDefinition()->GetPeriodType());
        if (!line.isEmpty())
            GetHeaderLines() << line;
    }
}

// Each output object becomes one group, so all its curves share a chart group. The groups hold
// plain pointers to the curves and their hooks capture this view, so neither may go away while the
// groups are in use.
void T_ProbabilityDistributionAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    try {
        for (const auto& o : m_object.Objects()) {
            auto group = std::make_unique<TWndOutputSeriesGroup>();
            for (auto& c : o->curves)
                group->AddSeries(c.get());
            // The axis type and zero start are applied before the limits are calculated, so that
            // the limits are worked out for those settings.
            ConfigureProbabilityAxes(*group, m_object.GetAxisType(), m_object.GetZeroStart());
            group->CalculateAxisLimits();
            group->OnAfterDraw = [this](TChartModel& chart) { DrawOverlays(chart); };
            group->OnChartMouseMove = [this](TChartModel& chart, int x, int y) { TrackingMouseMove(chart, x, y); };
            group->SetTitle(o->curves.empty() ? QString() : o->curves.front()->title);
            // The pointer is taken before the move, which leaves group null; the index is known
            // only once the grid has taken the group.
            TWndOutputSeriesGroup* raw = group.get();
            raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
        }
    } catch (...) {
        ReportError(QStringLiteral("There was an error while creating series groups."));
    }
}

void T_ProbabilityDistributionAnalysis::UpdateChartProperties(TWndOutput& window, TChartModel& chart)
{
    try {
        T_CustomVelloraAnalysis::UpdateChartProperties(window, chart);
        // The running read-out ends first and a new one starts afterwards if the press hit a
        // curve. So one press switches from curve to curve, and a press beside them just stops. In
        // the reverse order a press would end the read-out it had just started.
        chart.onChartMouseDown = [this](TChartModel& c, TMouseButton button, int x, int y) {
            EndTracking(c, button);
            if (button == TMouseButton::Left)
                if (const TChartSeries* hit = CurveAtPixel(c, x, y))
                    SelectTrackedSeries(hit);
        };
        chart.titleVisible = true;
        chart.showPointValues = false;
        const QString text = chart.series.empty() ? QStringLiteral("Quantities") : chart.series.front()->title;
        chart.Bottom().gridVisible = true;
        chart.Left().gridVisible = true;
        if (!chart.series.empty()) {
            // The axis type decides which side carries the values; the percentages take the other
            // one.
            const bool onX = ValuesOnHorizontalAxis(m_object.GetAxisType());
            TChartAxis& valueAxis = onX ? chart.Bottom() : chart.Left();
            TChartAxis& percentAxis = onX ? chart.Left() : chart.Bottom();
            valueAxis.title = text;
            percentAxis.title = ProbabilityPercentAxisTitle(m_object.GetCalcType());
            valueAxis.titleVisible = percentAxis.titleVisible = true;
            // The percentages always span 0 to 100, whatever the curves reach.
            for (TChartAxis& a : chart.axes)
                if (a.horizontal == percentAxis.horizontal && a.visible) {
                    // Applies to each visible axis that runs the same way as the percentage axis,
                    // not just the bottom or left one. Automatic scaling is turned off so that it
                    // does not replace the fixed range.
                    a.automatic = false;
                    a.SetRange(0, 100);
                }
        }
    } catch (...) {
        ReportError(QStringLiteral("There was an error while updating chart properties."));
    }
}

// Whether the legend shows depends on the view type and the number of selected series, and it is
// settled before the base updates the charts. A missing list counts as no series.
void T_ProbabilityDistributionAnalysis::UpdateCharts()
{
    try {
        const TSeriesList* list = GetSeriesList();
        const int selected = list ? static_cast<int>(list->size()) : 0;
        SetShowLegend(LegendShown(GetOutputWindow()->Grid().GetViewType(), selected));
        UpdateLegendSize();
        T_CustomVelloraAnalysis::UpdateCharts();
    } catch (...) {
        ReportError(QStringLiteral("There was an error while updating the ProbExceed analysis."));
    }
}

// ---- The read-out ---------------------------------------------------------------------------

void T_ProbabilityDistributionAnalysis::EndTracking(TChartModel& chart, TMouseButton button)
{
    if (button != TMouseButton::Left || !m_object.GetTrackedSeries())
        return;
    // The read-out may be on another chart than the one pressed, so the chart the object returns
    // is repainted; the pressed one is used only when it returns none.
    const TChartModel* shown = m_object.EndTracking();
    if (TAdvChart* view = ChartOf(shown ? *shown : chart))
        view->replot(QCustomPlot::rpQueuedReplot);
}

void T_ProbabilityDistributionAnalysis::TrackingMouseMove(TChartModel& chart, int x, int y)
{
    // A false result means there is nothing to repaint. Otherwise the repaint is queued, so a
    // burst of moves does not force one drawing per move.
    if (!m_object.TrackingMouseMove(chart, x, y))
        return;
    if (TAdvChart* view = ChartOf(chart))
        view->replot(QCustomPlot::rpQueuedReplot);
}

void T_ProbabilityDistributionAnalysis::DrawOverlays(TChartModel& chart)
{
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas)
        return;
    // Saved here and restored at the end, so the pens and fonts set below do not leak into later
    // drawing on this canvas.
    canvas->save();
    // The ENSO legend, only while curves are split by phase.
    if (m_object.ShowsEnsoLegend(chart)) {
        canvas->setFont(ChartFont(8));
        for (const TChartText& t : EnsoLegendLines(chart.plot, ChartMeasure())) {
            canvas->setPen(ToQColor(t.colour));
            canvas->drawText(QPointF(t.x, t.y), t.text);
        }
    }
    // This hook runs for each chart, but the read-out belongs to one, hence the comparison by
    // address.
    if (m_object.Readout() && m_object.ReadoutChart() == &chart) {
        const TProbabilityReadout& r = *m_object.Readout();
        canvas->setPen(QPen(Qt::black, 1));
        canvas->drawLine(QPointF(chart.plot.left, r.py), QPointF(chart.plot.right, r.py));
        canvas->drawLine(QPointF(r.px, chart.plot.top), QPointF(r.px, chart.plot.bottom));
        canvas->setFont(ChartFont(GetDisplayMagnification() + 10));
        canvas->setPen(ToQColor(r.colour));
        // Heights of the text baselines above the crosshair, 15 pixels apart: with r.py at 200 the
        // texts stand at 150, 165 and 180. A fourth text would not be drawn.
        const int offsets[] = {50, 35, 20};
        for (int i = 0; i < r.texts.size() && i < 3; ++i)
            canvas->drawText(QPointF(r.px + 10, r.py - offsets[i]), r.texts[i]);
    }
    canvas->restore();
}

// ---- T_QYProbDistAnalysis ---------------------------------------------------------------------

T_QYProbDistAnalysis::T_QYProbDistAnalysis(QWidget* parent) : T_ProbabilityDistributionAnalysis(parent)
{
    SetTitle(QStringLiteral("Probability distributions"));
    SetDescription(QStringLiteral("Produce probability distributions for different time-series"));
    SetProjectPage(2);
}

void T_QYProbDistAnalysis::UpdateCharts()
{
    // The base updates first, so the help is armed on the charts as this update leaves them.
    T_ProbabilityDistributionAnalysis::UpdateCharts();
    ArmEmptyChartPicture([this](TChartModel& c) { DrawEmptyChartPicture(c); });
}

void T_QYProbDistAnalysis::DrawEmptyChartPicture(TChartModel& chart)
{
    DrawEmptyChartHelp(chart,
                       QStringLiteral("Tick some time-series on the outputs page\n"
                                      "to see their probabilities of exceedance here."),
                       QStringLiteral("Intervals: how many steps each curve has"),
                       QStringLiteral("Click a curve to read it off;\nclick beside it to stop"));
}

} // namespace qy
