/*
 * Gives an analysis frame its time step ("Format") buttons and its buttons for tiled, overlaid or
 * stacked charts, plus a value hint on a clicked point. A refresh goes through ExecuteSteps: the
 * series are brought to m_definition, the step buttons are rebuilt, then the analysis, header and
 * output are updated. SelectViews picks one of two view lists and hands the current view to the
 * chart grid; the buttons change that list's choice and refresh again. The choice of views and of
 * the common vertical axis is kept in the settings under the analysis's name, read in SetName and
 * written in the destructor.
 */
#include "CustomVelloraAnalysis.h"

#include "analyses/AnalysisViewSettings.h"
#include "analyses/TimeSeriesRules.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "core/Toolbox.h"
#include "core/widgets/WidgetTools.h"
#include "data/DataDefinition.h"
#include "data/TimeSeriesTreeObject.h"
#include "project/ProgramManager.h"
#include "project/ProjectInterfaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <algorithm>

namespace qy {

// The button belongs to `parent`, which deletes it; the caller connects the click. A checkable
// button also flips its own mark when clicked, so each click handler has to set the marks again.
QToolButton* AddToolButton(QWidget* parent, QLayout* layout, const QString& text, const QString& tip, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

// `store` must have been an IENSOStorage pointer when it became void*, as the cast checks nothing.
// The result keeps that raw pointer, so the storage must outlive it. A null store gives an empty
// function, which callers must test for, since calling it throws. The day is dropped: two dates in
// the same month give the same state.
std::function<int(double)> EnsoPhaseOfDate(void* store)
{
    if (!store)
        return {};
    auto* table = static_cast<IENSOStorage*>(store);
    return [table](double date) {
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return table->GetState(y, m);
    };
}

// ---- T_CustomVelloraAnalysis -------------------------------------------------------------------

T_CustomVelloraAnalysis::T_CustomVelloraAnalysis(QWidget* parent) : T_CustomAnalysis(parent)
{
    m_formatPanel = new QWidget(this);
    m_formatLayout = new QHBoxLayout(m_formatPanel);
    m_formatLayout->setContentsMargins(0, 0, 0, 0);
    m_formatLayout->setSpacing(1);
    m_formatLayout->addWidget(new QLabel(QStringLiteral("Format:"), m_formatPanel));
    // Stays hidden until CreateFormatButtons finds series and time steps to offer.
    m_formatPanel->hide();
    Toolbar()->addWidget(m_formatPanel);

    m_velloraPanel = new QWidget(this);
    auto* views = new QHBoxLayout(m_velloraPanel);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(1);
    // The panel's caption; a derived analysis may answer its click.
    m_axesCaption = AddToolButton(m_velloraPanel, views, QStringLiteral(" Axes:"), QString(), false);
    connect(m_axesCaption, &QToolButton::clicked, this, [this] { VelloraPanelClick(); });
    m_bLayout = AddToolButton(m_velloraPanel, views, QStringLiteral("Tiled"), QStringLiteral("Tiled View"), true);
    m_bOverlay = AddToolButton(m_velloraPanel, views, QStringLiteral("Overlay"), QStringLiteral("Overlayed View"), true);
    m_bStack = AddToolButton(m_velloraPanel, views, QStringLiteral("Stack"), QStringLiteral("Stacked View"), true);
    m_bLink = AddToolButton(m_velloraPanel, views, QStringLiteral("Link Y"),
                         QStringLiteral("One vertical axis for every series"), true);
    connect(m_bLayout, &QToolButton::clicked, this, [this] { SetViewIndex(0); });
    connect(m_bOverlay, &QToolButton::clicked, this, [this] { SetViewIndex(1); });
    connect(m_bStack, &QToolButton::clicked, this, [this] { SetViewIndex(2); });
    // The new state comes from m_useCommonYAxis, not from the button's mark, which
    // SetUseCommonYAxis then brings into line. Only the output is renewed; the analysis is not run
    // again.
    connect(m_bLink, &QToolButton::clicked, this, [this] {
        SetUseCommonYAxis(!m_useCommonYAxis);
        UpdateOutput();
    });
    Toolbar()->addWidget(m_velloraPanel);
    Toolbar()->addStretch(1);

    auto groups = [this](TChartGrid& grid) { CreateSeriesGroups(grid); };
    m_singleViews.Add(QStringLiteral("Normal View"), vtTiled, false, false, groups);
    // The order counts: the buttons pass 0, 1 and 2 to SetViewIndex as positions in this list, and
    // those positions are what the settings store.
    m_multiViews.Add(QStringLiteral("Tiled View"), vtTiled, false, false, groups);
    m_multiViews.Add(QStringLiteral("Overlayed View"), vtOverlaid, false, false, groups);
    m_multiViews.Add(QStringLiteral("Stacked View"), vtStacked, false, false, groups);
    m_singleViews.SetCurrent(0);
    m_multiViews.SetCurrent(0);
}

// The settings, and the manager when they come from it, must still be alive here.
T_CustomVelloraAnalysis::~T_CustomVelloraAnalysis()
{
    WriteViewSettings();
}

// Shows the value text of the clicked point in a small window near the press position. Without a
// chart view or a text it returns early and leaves an earlier hint as it is. m_hint remembers the
// position, and ChartMouseMoveHook later asks it whether the pointer's move ends the hint.
void T_CustomVelloraAnalysis::ClickSeriesHook(TChartModel& chart, TChartSeries& series, int index)
{
    TAdvChart* view = ChartOf(chart);
    const QString text = ValueHintText(series, index);
    if (!view || text.isEmpty())
        return;
    // Made at the first click and reused after that; the frame owns it.
    if (!m_hintWindow) {
        // A hint window of its own, above the charts, that takes no focus.
        m_hintWindow = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_hintWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        m_hintWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hintWindow->setAlignment(Qt::AlignCenter);
    }
    const int x = chart.GetPressX(), y = chart.GetPressY();
    m_hint.Show(x, y);
    // Set at each click, as the magnification may have changed, and before the text is measured
    // with this font below.
    m_hintWindow->setFont(ChartFont(10 + GetDisplayMagnification(), true));
    // White text on the point's colour, a white outline.
    m_hintWindow->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: white; border: 1px solid white; }")
                                    .arg(ToQColor(series.colour).name()));
    m_hintWindow->setText(text);
    const QFontMetrics fm(m_hintWindow->font());
    // The press position is relative to the chart, but the hint is a window of its own and is
    // placed in screen coordinates.
    const QPoint at = view->mapToGlobal(QPoint(x, y));
    const TPixelRect r = ValueHintRect(at.x(), at.y(), fm.horizontalAdvance(text) + 6, fm.height());
    m_hintWindow->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_hintWindow->show();
}

// The hint is a separate window, so hiding the analysis would not hide it; it has to be closed
// here.
void T_CustomVelloraAnalysis::Deactivate()
{
    m_hint.Hide();
    if (m_hintWindow)
        m_hintWindow->hide();
    T_CustomAnalysis::Deactivate();
}

void T_CustomVelloraAnalysis::ChartMouseMoveHook(TChartModel&, int x, int y)
{
    if (m_hint.MouseMove(x, y) && m_hintWindow)
        m_hintWindow->hide();
}

// A manager set directly on the analysis wins over the program's. The result may be null, and
// callers check for it.
TDataDefinitionManager* T_CustomVelloraAnalysis::GetDataDefinitionManager() const
{
    if (m_definitions)
        return m_definitions;
    // The program's time steps, when the manager was given the program.
    const TProgramManager* program = GetManager() ? GetManager()->GetProgram() : nullptr;
    return program ? program->GetDataDefinitionManager() : nullptr;
}

// Settings set directly win over the manager's; null when there are neither, and then nothing is
// read or written.
QSettings* T_CustomVelloraAnalysis::GetSettings() const
{
    if (m_settings)
        return m_settings;
    return GetManager() ? GetManager()->GetSettings() : nullptr;
}

void T_CustomVelloraAnalysis::SetName(const QString& name)
{
    T_CustomAnalysis::SetName(name);
    // Read once the manager has named the analysis: read before, the
    // stored choice would be lost.
    ReadViewSettings();
}

// Does nothing without a name, the key of the stored values, or without settings. The output type
// is not stored: it goes back to the charts. The new choices reach the grid at the next
// SelectViews.
void T_CustomVelloraAnalysis::ReadViewSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    m_outputType = 0;
    TVelloraViewSettings stored;
    stored.Read(*s, GetAnalysisName());
    m_singleViews.SetCurrent(stored.singleSeriesView);
    m_multiViews.SetCurrent(stored.multiSeriesView);
    SetUseCommonYAxis(stored.useCommonYAxis);
}

// An analysis that was never named writes nothing, so it can't store values under an empty key.
void T_CustomVelloraAnalysis::WriteViewSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    TVelloraViewSettings stored;
    stored.singleSeriesView = m_singleViews.GetCurrentIndex();
    stored.multiSeriesView = m_multiViews.GetCurrentIndex();
    stored.useCommonYAxis = m_useCommonYAxis;
    stored.Write(*s, GetAnalysisName());
}

// Sets the flag, the button and the current view together but redraws nothing; the caller updates
// the output. There may be no view yet, in which case SelectViews passes the flag on later.
void T_CustomVelloraAnalysis::SetUseCommonYAxis(bool flag)
{
    m_useCommonYAxis = flag;
    m_bLink->setChecked(flag);
    if (m_view)
        m_view->UseCommonYAxis = flag;
}

// `index` is a position in the list in use, not a view type. Ignored outside 0 to 2 or while
// SelectViews has not yet chosen a list.
void T_CustomVelloraAnalysis::SetViewIndex(int index)
{
    if (index < 0 || index > 2 || !m_viewList)
        return;
    m_viewList->SetCurrent(index);
    RefreshAnalysis();
}

// m_view points to the current entry of the chosen list, so this must run again after a list or
// its choice changes. The common axis flag is copied at each selection and so overrides what the
// view held.
void T_CustomVelloraAnalysis::SelectViews()
{
    m_viewList = UsesMultiSeriesViews() ? &m_multiViews : &m_singleViews;
    m_view = m_viewList->Current;
    if (m_view)
        m_view->UseCommonYAxis = m_useCommonYAxis;
    GetOutputWindow()->Grid().SetViewSettings(m_view);
    UpdateViewButtons();
}

QToolButton* T_CustomVelloraAnalysis::ViewButton(int viewType) const
{
    switch (viewType) {
    case vtTiled:
        return m_bLayout;
    case vtOverlaid:
        return m_bOverlay;
    case vtStacked:
        return m_bStack;
    default:
        return nullptr;
    }
}

// A list with one view offers no choice, so `present` stays empty and the whole panel disappears,
// caption and "Link Y" included. With a tiled and an overlaid view, two buttons show and "Stack"
// is hidden.
void T_CustomVelloraAnalysis::UpdateViewButtons()
{
    std::vector<int> present;
    if (m_viewList && m_viewList->Count() > 1)
        for (int i = 0; i < m_viewList->Count(); ++i)
            present.push_back(m_viewList->GetItem(i)->ViewType);
    bool any = false;
    for (int type : {int(vtTiled), int(vtOverlaid), int(vtStacked)}) {
        QToolButton* b = ViewButton(type);
        const bool shown = m_view && std::find(present.begin(), present.end(), type) != present.end();
        b->setVisible(shown);
        b->setChecked(m_view && m_view->ViewType == type);
        any = any || shown;
    }
    m_bLink->setVisible(any && m_commonYAxisOffered);
    m_velloraPanel->setVisible(any);
}

void T_CustomVelloraAnalysis::Execute()
{
    ExecuteSteps([this] { ApplyDataDefinition(); });
}

// `prepare` comes first because it may settle m_definition, which CreateFormatButtons needs to
// mark the right button. An exception from any step ends the refresh there: the later steps are
// skipped and one error is reported, so nothing is thrown on into the caller.
void T_CustomVelloraAnalysis::ExecuteSteps(const std::function<void()>& prepare)
{
    try {
        prepare();
        CreateFormatButtons();
        UpdateAnalysis();
        UpdateHeader();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("There was an error in the execution thread of the current analysis."));
    }
}

// Replaces both lists, leaving out the stacked view and the table. Positions 0 and 1 still match
// the "Tiled" and "Overlay" buttons. m_view is not renewed here; that waits for SelectViews.
void T_CustomVelloraAnalysis::UseTiledAndOverlaidViews(const QString& tiledName, bool useCommonYAxis, bool linkGroups)
{
    TableButton()->hide();
    m_bStack->hide();
    auto groups = [this](TChartGrid& grid) { CreateSeriesGroups(grid); };
    m_singleViews.Clear();
    m_singleViews.Add(QStringLiteral("Normal View"), vtTiled, useCommonYAxis, linkGroups, groups);
    m_multiViews.Clear();
    m_multiViews.Add(tiledName, vtTiled, useCommonYAxis, linkGroups, groups);
    m_multiViews.Add(QStringLiteral("Overlayed View"), vtOverlaid, useCommonYAxis, linkGroups, groups);
    m_singleViews.SetCurrent(0);
    m_multiViews.SetCurrent(0);
}

// The settings are written while the groups and series still exist; the groups then go before the
// series, so that the grid keeps no group of a removed series.
void T_CustomVelloraAnalysis::WriteSettingsAndReleaseCharts()
{
    WriteSettings();
    GetOutputWindow()->Grid().ClearSeriesGroups();
    RemoveAllSeries();
}

// Brings the series to one common time step. If none is chosen yet, the first series gives its own
// once its raw data is loaded. With series on steps A, A and B, A is taken and only the third is
// updated. Busy series are left alone until a later refresh.
void T_CustomVelloraAnalysis::ApplyDataDefinition()
{
    if (!m_series)
        return;
    if (!m_definition && !m_series->empty()) {
        TTimeSeriesTreeObject* first = m_series->front();
        if (!first->IsBusy()) {
            first->LoadRawData();
            m_definition = first->GetDefinition();
        }
    }
    for (TTimeSeriesTreeObject* s : *m_series)
        if (!s->IsBusy() && s->GetDefinition() != m_definition)
            s->ApplyDefinitionAndUpdate(m_definition);
}

void T_CustomVelloraAnalysis::CreateFormatButtons()
{
    // During a refresh started by a step button, rebuilding would delete that button while its
    // click signal is still being handled.
    if (m_formatClickInProgress)
        return;
    TDataDefinitionManager* manager = GetDataDefinitionManager();
    if (!m_formatButtonsShown || !manager || !m_series || m_series->empty()) {
        m_formatPanel->hide();
        return;
    }
    std::vector<TStepSeries> steps;
    for (TTimeSeriesTreeObject* s : *m_series) {
        TDataDefinition* stored = s->IsBusy() ? nullptr : s->GetStorageDefinition();
        // A period type of -1 marks a series that is busy or has no storage definition.
        steps.push_back({stored ? stored->GetPeriodType() : -1, s->IsBusy()});
    }
    if (std::all_of(steps.begin(), steps.end(), [](const TStepSeries& s) { return s.busy; }))
        return; // the buttons stay as they were
    std::vector<TStepDefinition> definitions;
    int current = -1;
    for (int i = 0; i < manager->DefinitionCount(); ++i) {
        TDataDefinition* d = manager->GetDefinition(i);
        definitions.push_back({d->GetPeriodType(), d->GetHidden()});
        if (d == m_definition)
            current = i;
    }
    // `current` and the offered definitions are positions in the manager's list, not in the row of
    // buttons; each button keeps its position for FormatButtonClick.
    const TOfferedSteps offered = OfferedSteps(definitions, FinestStoredPeriodType(steps), current, false);
    for (auto& [button, index] : m_formatButtons)
        delete button;
    m_formatButtons.clear();
    for (int index : offered.definitions) {
        TDataDefinition* d = manager->GetDefinition(index);
        auto* b = AddToolButton(m_formatPanel, m_formatLayout, d->GetName(), d->GetName() + QStringLiteral(" format"), true);
        connect(b, &QToolButton::clicked, this, [this, index] { FormatButtonClick(index); });
        m_formatButtons.emplace_back(b, index);
    }
    // The step in use may change here, to the one OfferedSteps names or to none. With none, the
    // next ApplyDataDefinition takes the first series' step again.
    m_definition = offered.current >= 0 ? manager->GetDefinition(offered.current) : nullptr;
    for (auto& [button, index] : m_formatButtons)
        button->setChecked(manager->GetDefinition(index) == m_definition);
    m_formatPanel->show();
}

// Sets the marks itself because CreateFormatButtons returns early during the click. This also
// marks a button again that was clicked while already checked. The flag covers only work done
// inside the RefreshAnalysis call.
void T_CustomVelloraAnalysis::FormatButtonClick(int definitionIndex)
{
    TDataDefinitionManager* manager = GetDataDefinitionManager();
    if (!manager)
        return;
    m_definition = manager->GetDefinition(definitionIndex);
    for (auto& [button, index] : m_formatButtons)
        button->setChecked(index == definitionIndex);
    m_formatClickInProgress = true;
    RefreshAnalysis();
    m_formatClickInProgress = false;
}

void T_CustomVelloraAnalysis::UpdateChartProperties(TWndOutput& window, TChartModel& chart)
{
    chart.showPointValues = false;
    // Titles are appended below, so without this each update would add another line.
    chart.title.clear();
    chart.allowDragPan = true;
    chart.allowDragZoom = true;
    const int type = window.Grid().GetViewType();
    // With one series its title goes above the chart and the vertical axes need none; an empty
    // chart gets no title.
    if (chart.series.size() < 2) {
        for (std::size_t i = 0; i < chart.axes.size(); ++i)
            if (!chart.axes[i].horizontal) {
                chart.axes[i].gridVisible = true;
                chart.axes[i].titleVisible = false;
            }
        if (!chart.series.empty())
            chart.title << chart.series.front()->title;
        chart.zoomDirection = zdBoth;
        chart.panMode = TPanMode::Both;
        return;
    }
    // The fives cancel out: the grids go once an overlaid chart has more than kStandardAxisCount
    // axes, where the lines of several vertical scales would cross each other.
    const bool hideGrids = type == vtOverlaid && chart.axes.size() > 5 + kStandardAxisCount - 5;
    for (auto& a : chart.axes)
        if (!a.horizontal) {
            a.titleVisible = true;
            a.gridVisible = !hideGrids;
        }
    // Stacked charts zoom and pan along the horizontal axis only.
    if (type == vtStacked) {
        chart.zoomDirection = zdHorizontal;
        chart.panMode = TPanMode::Horizontal;
        chart.Left().titleVisible = true;
        return;
    }
    chart.zoomDirection = zdBoth;
    chart.panMode = TPanMode::Both;
    if (type == vtOverlaid) {
        // The left axis is named after the first series, but a common axis serves every series, so
        // the name is then hidden.
        chart.Left().titleVisible = !m_useCommonYAxis;
        chart.Left().title = chart.series.front()->title;
    } else {
        chart.title << chart.series.front()->title;
        chart.Left().titleVisible = false;
    }
}

// Call once the output has its charts: the picture becomes the first chart's after-draw hook,
// replacing an earlier one, and appears with the replot. A queued replot waits for the next turn
// of the event loop; the other is done at once.
void T_CustomVelloraAnalysis::ArmEmptyChartPicture(std::function<void(TChartModel&)> picture, bool queuedReplot)
{
    TWndOutput* window = GetOutputWindow();
    if (!ShowsNothing() || window->GetChartObjectCount() == 0)
        return;
    window->Grid().GetChartObject(0)->chart.onAfterDraw = std::move(picture);
    if (TAdvChart* chart = window->GetChart(0))
        chart->replot(queuedReplot ? QCustomPlot::rpQueuedReplot : QCustomPlot::rpRefreshHint);
}

// Checks again at drawing time, because the hook stays on the chart and series may have arrived
// since. Gives null unless the chart is being drawn, is the only one and has no series.
QCPPainter* T_CustomVelloraAnalysis::EmptyChartCanvas(TChartModel& chart) const
{
    QCPPainter* canvas = ChartCanvas(chart);
    if (!canvas || GetOutputWindow()->GetChartObjectCount() != 1 || !chart.series.empty())
        return nullptr;
    return canvas;
}

void T_CustomVelloraAnalysis::DrawEmptyChartHelp(TChartModel& chart, const QString& message, const QString& leftHint,
                                                 const QString& rightHint) const
{
    QCPPainter* canvas = EmptyChartCanvas(chart);
    if (!canvas)
        return;
    // The painter is the chart's own, so its pen and font are put back at the end.
    canvas->save();
    const QRect area(0, 0, chart.width, chart.height);
    canvas->setPen(QColor(64, 64, 64));
    canvas->setFont(ChartFont(12, true));
    canvas->drawText(area, Qt::AlignCenter | Qt::TextWordWrap, message);
    canvas->setFont(ChartFont(9));
    const int margin = 8;
    // Keeps the two corner hints off the edges: a chart of 400 by 300 leaves 384 by 284. The
    // centred message uses the whole area and wraps.
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);
    canvas->drawText(inner, Qt::AlignLeft | Qt::AlignTop, leftHint);
    canvas->drawText(inner, Qt::AlignRight | Qt::AlignTop, rightHint);
    canvas->restore();
}

} // namespace qy
