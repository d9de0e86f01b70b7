#include "TimeSeriesAnalysis.h"

#include "HelpPictures.h"
#include "analyses/ProductLayers.h"
#include "charts/widgets/AdvChart.h"
#include "charts/widgets/ChartPainting.h"
#include "charts/widgets/PeriodSetter.h"
#include "core/ApplicationObject.h"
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
QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QToolButton* ToolButton(QWidget* parent, QLayout* layout, const QString& text, const QString& tip, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

// A series' title as the charts and the legend show it.
QString DisplayTitle(TTimeSeriesTreeObject* s)
{
    const QString name = s->GetDisplayName();
    return name.isEmpty() ? s->GetLongName() : name;
}
} // namespace

// ---- T_CustomVelloraAnalysis -------------------------------------------------------------------

T_CustomVelloraAnalysis::T_CustomVelloraAnalysis(QWidget* parent) : T_CustomAnalysis(parent)
{
    m_formatPanel = new QWidget(this);
    m_formatLayout = new QHBoxLayout(m_formatPanel);
    m_formatLayout->setContentsMargins(0, 0, 0, 0);
    m_formatLayout->setSpacing(1);
    m_formatLayout->addWidget(new QLabel(QStringLiteral("Format:"), m_formatPanel));
    m_formatPanel->hide();
    Toolbar()->addWidget(m_formatPanel);

    m_velloraPanel = new QWidget(this);
    auto* views = new QHBoxLayout(m_velloraPanel);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(1);
    // The panel's caption; a derived analysis may answer its click.
    m_axesCaption = ToolButton(m_velloraPanel, views, QStringLiteral(" Axes:"), QString(), false);
    connect(m_axesCaption, &QToolButton::clicked, this, [this] { VelloraPanelClick(); });
    m_bLayout = ToolButton(m_velloraPanel, views, QStringLiteral("Tiled"), QStringLiteral("Tiled View"), true);
    m_bOverlay = ToolButton(m_velloraPanel, views, QStringLiteral("Overlay"), QStringLiteral("Overlayed View"), true);
    m_bStack = ToolButton(m_velloraPanel, views, QStringLiteral("Stack"), QStringLiteral("Stacked View"), true);
    m_bLink = ToolButton(m_velloraPanel, views, QStringLiteral("Link Y"),
                         QStringLiteral("One vertical axis for every series"), true);
    connect(m_bLayout, &QToolButton::clicked, this, [this] { SetViewIndex(0); });
    connect(m_bOverlay, &QToolButton::clicked, this, [this] { SetViewIndex(1); });
    connect(m_bStack, &QToolButton::clicked, this, [this] { SetViewIndex(2); });
    connect(m_bLink, &QToolButton::clicked, this, [this] {
        SetUseCommonYAxis(!m_useCommonYAxis);
        UpdateOutput();
    });
    Toolbar()->addWidget(m_velloraPanel);
    Toolbar()->addStretch(1);

    auto groups = [this](TChartGrid& grid) { CreateSeriesGroups(grid); };
    m_singleViews.Add(QStringLiteral("Normal View"), vtTiled, false, false, groups);
    m_multiViews.Add(QStringLiteral("Tiled View"), vtTiled, false, false, groups);
    m_multiViews.Add(QStringLiteral("Overlayed View"), vtOverlaid, false, false, groups);
    m_multiViews.Add(QStringLiteral("Stacked View"), vtStacked, false, false, groups);
    m_singleViews.SetCurrent(0);
    m_multiViews.SetCurrent(0);
}

T_CustomVelloraAnalysis::~T_CustomVelloraAnalysis()
{
    WriteViewSettings();
}

void T_CustomVelloraAnalysis::ClickSeriesHook(TChartModel& chart, TChartSeries& series, int index)
{
    TAdvChart* view = TAdvChart::ForModel(chart);
    const QString text = ValueHintText(series, index);
    if (!view || text.isEmpty())
        return;
    if (!m_hintWindow) {
        // A hint window of its own, above the charts, that takes no focus.
        m_hintWindow = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_hintWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        m_hintWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hintWindow->setAlignment(Qt::AlignCenter);
    }
    const int x = chart.GetPressX(), y = chart.GetPressY();
    m_hint.Show(x, y);
    m_hintWindow->setFont(ChartFont(10 + GetDisplayMagnification(), true));
    // White text on the point's colour, a white outline.
    m_hintWindow->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: white; border: 1px solid white; }")
                                    .arg(ToQColor(series.colour).name()));
    m_hintWindow->setText(text);
    const QFontMetrics fm(m_hintWindow->font());
    const QPoint at = view->mapToGlobal(QPoint(x, y));
    const TPixelRect r = ValueHintRect(at.x(), at.y(), fm.horizontalAdvance(text) + 6, fm.height());
    m_hintWindow->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_hintWindow->show();
}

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

TDataDefinitionManager* T_CustomVelloraAnalysis::GetDataDefinitionManager() const
{
    if (m_definitions)
        return m_definitions;
    // The program's time steps, when the program exists; never built here.
    auto* program = dynamic_cast<TProgramManager*>(GetApplicationObject());
    return program ? program->GetDataDefinitionManager() : nullptr;
}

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

void T_CustomVelloraAnalysis::ReadViewSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    m_outputType = 0;
    s->beginGroup(GetAnalysisName());
    m_singleViews.SetCurrent(s->value(QStringLiteral("ViewList1Index"), 0).toInt());
    m_multiViews.SetCurrent(s->value(QStringLiteral("ViewList2Index"), 0).toInt());
    const bool common = s->value(QStringLiteral("UseCommonYAxis"), false).toBool();
    s->endGroup();
    SetUseCommonYAxis(common);
}

void T_CustomVelloraAnalysis::WriteViewSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    s->beginGroup(GetAnalysisName());
    s->setValue(QStringLiteral("ViewList1Index"), m_singleViews.GetCurrentIndex());
    s->setValue(QStringLiteral("ViewList2Index"), m_multiViews.GetCurrentIndex());
    s->setValue(QStringLiteral("UseCommonYAxis"), m_useCommonYAxis);
    s->endGroup();
}

void T_CustomVelloraAnalysis::SetUseCommonYAxis(bool flag)
{
    m_useCommonYAxis = flag;
    m_bLink->setChecked(flag);
    if (m_view)
        m_view->UseCommonYAxis = flag;
}

void T_CustomVelloraAnalysis::SetViewIndex(int index)
{
    if (index < 0 || index > 2 || !m_viewList)
        return;
    m_viewList->SetCurrent(index);
    RefreshAnalysis();
}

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
    m_bLink->setVisible(any);
    m_velloraPanel->setVisible(any);
}

void T_CustomVelloraAnalysis::Execute()
{
    try {
        ApplyDataDefinition();
        CreateFormatButtons();
        UpdateAnalysis();
        UpdateHeader();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("There was an error in the execution thread of the current analysis."));
    }
}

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
    const TOfferedSteps offered = OfferedSteps(definitions, FinestStoredPeriodType(steps), current, false);
    for (auto& [button, index] : m_formatButtons)
        delete button;
    m_formatButtons.clear();
    for (int index : offered.definitions) {
        TDataDefinition* d = manager->GetDefinition(index);
        auto* b = ToolButton(m_formatPanel, m_formatLayout, d->GetName(), d->GetName() + QStringLiteral(" format"), true);
        connect(b, &QToolButton::clicked, this, [this, index] { FormatButtonClick(index); });
        m_formatButtons.emplace_back(b, index);
    }
    m_definition = offered.current >= 0 ? manager->GetDefinition(offered.current) : nullptr;
    for (auto& [button, index] : m_formatButtons)
        button->setChecked(manager->GetDefinition(index) == m_definition);
    m_formatPanel->show();
}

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
    chart.title.clear();
    chart.allowDragPan = true;
    chart.allowDragZoom = true;
    const int type = window.Grid().GetViewType();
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
    const bool hideGrids = type == vtOverlaid && chart.axes.size() > 5 + kStandardAxisCount - 5;
    for (auto& a : chart.axes)
        if (!a.horizontal) {
            a.titleVisible = true;
            a.gridVisible = !hideGrids;
        }
    if (type == vtStacked) {
        chart.zoomDirection = zdHorizontal;
        chart.panMode = TPanMode::Horizontal;
        chart.Left().titleVisible = true;
        return;
    }
    chart.zoomDirection = zdBoth;
    chart.panMode = TPanMode::Both;
    if (type == vtOverlaid) {
        chart.Left().titleVisible = !m_useCommonYAxis;
        chart.Left().title = chart.series.front()->title;
    } else {
        chart.title << chart.series.front()->title;
        chart.Left().titleVisible = false;
    }
}

// ---- T_TimeSeriesAnalysis ----------------------------------------------------------------------

T_TimeSeriesAnalysis::T_TimeSeriesAnalysis(QWidget* parent) : T_CustomVelloraAnalysis(parent)
{
    m_panel1Widget = new QWidget(this);
    m_panel1 = new QHBoxLayout(m_panel1Widget);
    m_panel1->setContentsMargins(0, 0, 0, 0);
    m_panel1->setSpacing(1);
    m_bFill = ToolButton(m_panel1Widget, m_panel1, QStringLiteral(" Fill"),
                         QStringLiteral("Highlight alternate years with a different color."), true);
    m_bFill->setPopupMode(QToolButton::MenuButtonPopup);
    auto* colours = new QMenu(m_bFill);
    const char* schemes[] = {"Yellow biannual stripes (dark)",        "Yellow biannual stripes (light)",
                             "Colour according to ENSO State (dark)", "Colour according to ENSO State (light)",
                             "Colour by El Ninos (dark)",             "Colour by El Ninos (light)",
                             "Colour by La Ninas (dark)",             "Colour by La Ninas (light)"};
    for (int tag = 0; tag < 8; ++tag) {
        QAction* a = colours->addAction(QString::fromLatin1(schemes[tag]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, tag] {
            m_scheme = tag;
            RepaintCharts();
        });
    }
    connect(colours, &QMenu::aboutToShow, this, [this, colours] {
        const auto actions = colours->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i == m_scheme);
    });
    m_bFill->setMenu(colours);
    connect(m_bFill, &QToolButton::clicked, this, [this] {
        SetShaderType(m_bFill->isChecked() ? 4 : 0);
        RepaintCharts();
    });
    m_bStats = ToolButton(m_panel1Widget, m_panel1, QStringLiteral("Stats"),
                          QStringLiteral("Underlay a selected monthly statistics for each time series."), true);
    connect(m_bStats, &QToolButton::clicked, this, [this] { RepaintCharts(); });
    // The monthly statistic to lay under each series; the chart names it.
    m_bStats->setPopupMode(QToolButton::MenuButtonPopup);
    auto* stats = new QMenu(m_bStats);
    const std::pair<const char*, int> kinds[] = {{"Monthly Box Plot", 8},        {nullptr, -1},
                                                 {"Montly Maximum", 0},          {"Monthly 75th Percentile", 1},
                                                 {"Monthly 66th Percentile", 2}, {"Monthly Median", 3},
                                                 {"Monthly Mean", 4},            {"Monthly 33rd Percentile", 5},
                                                 {"Monthly 25th Percentile", 6}, {"Monthly Minimum", 7}};
    for (const auto& [caption, kind] : kinds) {
        if (!caption) {
            stats->addSeparator();
            continue;
        }
        QAction* a = stats->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setData(kind);
        connect(a, &QAction::triggered, this, [this, kind] {
            m_underlayType = kind;
            m_bStats->setChecked(true);
            RepaintCharts();
        });
    }
    connect(stats, &QMenu::aboutToShow, this, [this, stats] {
        for (QAction* a : stats->actions())
            if (!a->isSeparator())
                a->setChecked(a->data().toInt() == m_underlayType);
    });
    m_bStats->setMenu(stats);
    m_bTrend = ToolButton(m_panel1Widget, m_panel1, QStringLiteral("Trend"),
                          QStringLiteral("Draw a trend line over the visible range of each series"), true);
    connect(m_bTrend, &QToolButton::clicked, this, [this] { UpdateOutput(); });
    Toolbar()->addWidget(m_panel1Widget);

    SetName(QStringLiteral("Time_Series"));
    SetCaption(QStringLiteral("Time-series"));
    m_formatButtonsShown = true;
    SetShaderType(2);

    m_periodSetter = new TPeriodSetter(this);
    m_periodSetter->setFixedHeight(40);
    m_periodSetter->SetPanelColor(0xFFE6CC);
    m_periodSetter->SetMargins(2, 12, 2, 2);
    m_periodSetter->SetBarColor(0xFFBF80);
    m_periodSetter->SetBarPenColor(0xFF8000);
    m_periodSetter->SetLabelColor(0xFF8000);
    m_periodSetter->SetDataMinimum(EncodeDate(1900, 1, 1));
    m_periodSetter->SetDataMaximum(EncodeDate(2000, 1, 1));
    m_periodSetter->SetPeriod(0, 0);
    m_periodSetter->Model().OnPeriodChange = [this] { PeriodSetterChange(); };
    BackPanel()->layout()->addWidget(m_periodSetter);
    m_periodSetter->hide();

    GetOutputWindow()->Grid().OnOutputUpdated = [this](TChartGrid&) { ApplyPeriodToCharts(); };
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
    return GetDataDefinition() ? GetDataDefinition()->GetPeriodType() : -1;
}

void T_TimeSeriesAnalysis::SetShaderType(int type)
{
    m_shaderType = type;
    m_bFill->setChecked(type == 2 || type == 4);
}

void T_TimeSeriesAnalysis::ReadSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    s->beginGroup(GetAnalysisName());
    SetShaderType(s->value(QStringLiteral("ShaderType"), 0).toInt());
    m_storedUnderlayType = s->value(QStringLiteral("FtatisticalUnderlayType"), 0).toInt();
    s->endGroup();
}

void T_TimeSeriesAnalysis::WriteSettings()
{
    QSettings* s = GetSettings();
    if (GetAnalysisName().isEmpty() || !s)
        return;
    s->beginGroup(GetAnalysisName());
    s->setValue(QStringLiteral("ShaderType"), m_shaderType);
    s->setValue(QStringLiteral("FtatisticalUnderlayType"), m_storedUnderlayType);
    s->endGroup();
}

void T_TimeSeriesAnalysis::Reset()
{
    GetOutputWindow()->Grid().OnOutputUpdated = [this](TChartGrid&) { ApplyPeriodToCharts(); };
}

void T_TimeSeriesAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    // The groups and charts refer to the old copies: let go of them first.
    GetOutputWindow()->Grid().ClearSeriesGroups();
    m_currentGroup = nullptr;
    RemoveAllSeries();
    const TSeriesList* list = GetSeriesList();
    if (!list)
        return;
    ClearLegendItems();
    m_proxies.clear();
    if (!GetDataDefinition())
        if (TDataDefinitionManager* manager = GetDataDefinitionManager())
            SetDataDefinition(manager->FindDefinitionByPeriod(3));
    for (TTimeSeriesTreeObject* s : *list) {
        auto proxy = std::make_unique<TSeriesProxy>();
        proxy->source = s;
        proxy->busy = s->IsBusy();
        if (!proxy->busy && s->GetDefinition() != GetDataDefinition())
            s->ApplyDefinitionAndUpdate(GetDataDefinition());
        if (auto* output = dynamic_cast<TVELDRANTimeSeriesTreeObject*>(s))
            proxy->output = output->GetOutputObject();
        if (s->GetToolbox())
            proxy->outputCode = s->GetToolbox()->OutputCode;
        proxy->title = DisplayTitle(s);
        TChartSeries& c = proxy->series;
        c.kind = TSeriesKind::FastLine;
        c.title = proxy->title;
        c.colour = s->GetSeriesColour();
        c.penWidth = 1;
        if (!proxy->busy) {
            if (!s->GetInitialised())
                s->InitialiseForFirstViewing();
            // The series' current lists: its values in the time step shown.
            TDateArrayObject* dates = s->GetDates();
            TDataArrayObject* values = s->GetValues();
            {
                const TValueListPtr xs = dates ? dates->GetCurrentValueListPtr() : nullptr;
                const TValueListPtr ys = values ? values->GetCurrentValueListPtr() : nullptr;
                const int n = xs && ys ? std::min(xs->Count(), ys->Count()) : 0;
                c.x.resize(static_cast<std::size_t>(n));
                c.y.resize(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) {
                    c.x[static_cast<std::size_t>(i)] = xs->Value(i);
                    c.y[static_cast<std::size_t>(i)] = ys->Value(i);
                }
            }
        }
        AddLegendItem(proxy->title, &proxy->series);
        m_proxies.push_back(std::move(proxy));
    }
}

void T_TimeSeriesAnalysis::UpdateHeader()
{
    GetHeaderLines().clear();
    if (GetDataDefinition())
        GetHeaderLines() << TimeSeriesHeaderLine(PeriodType());
}

const TSeriesProxy* T_TimeSeriesAnalysis::FindSeriesNode(const TChartSeries* series) const
{
    for (const auto& p : m_proxies)
        if (&p->series == series)
            return p.get();
    return nullptr;
}

void T_TimeSeriesAnalysis::CreateSeriesGroups(TChartGrid& grid)
{
    auto group = std::make_unique<TWndOutputSeriesGroup>();
    for (const auto& p : m_proxies)
        group->AddSeries(&p->series);
    group->CalculateAxisLimits();
    group->SetAutoScaleY(true);
    group->SetAutoScaleX(false);
    group->SetTitle(QStringLiteral("Time Series Data"));
    group->OnGetAxisLabel = [](const TChartModel&, const TChartAxis& axis, QString& text) {
        if (axis.horizontal)
            text = DateAxisLabel(text.toDouble(), axis.minimum, axis.maximum);
    };
    group->OnAxesChanged = [this](TChartModel& chart) { ChartAxesChanged(chart); };
    group->OnBeforeDrawAxes = [this](TChartModel& chart) { DrawPeriodBackground(chart); };
    group->OnBeforeDrawSeries = [this](TChartModel& chart) { DrawStackBaselines(chart); };
    group->OnAfterDraw = [this](TChartModel& chart) { DrawChartMessages(chart); };
    TWndOutputSeriesGroup* raw = group.get();
    raw->SetGroupIndex(grid.AddSeriesGroup(std::move(group)));
    m_currentGroup = raw;
    UpdatePeriodRange();
}

void T_TimeSeriesAnalysis::UpdatePeriodRange()
{
    if (!m_currentGroup || m_currentGroup->GetSeriesCount() == 0)
        return;
    if (std::all_of(m_proxies.begin(), m_proxies.end(), [](const auto& p) { return p->busy; }))
        return;
    bool any = false;
    double lo = 0, hi = 0;
    for (const auto& p : m_proxies) {
        bool found = false;
        const double a = p->series.MinX(&found);
        if (!found)
            continue;
        const double b = p->series.MaxX();
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    if (!any)
        return;
    m_periodSetter->SetDataMinimum(lo);
    m_periodSetter->SetDataMaximum(hi);
    TPeriod shown{m_periodSetter->GetPeriodStart(), m_periodSetter->GetPeriodEnd()};
    // A period that shows nothing of the data (the first data) becomes the whole range.
    if (!(shown.start < shown.end) || shown.end < lo || shown.start > hi)
        shown = {0, 0};
    const TPeriod period = FitPeriodToData(shown, lo, hi);
    m_periodSetter->SetPeriod(period.start, period.end);
}

void T_TimeSeriesAnalysis::ApplyPeriodToCharts()
{
    const double start = m_periodSetter->GetPeriodStart();
    const double end = m_periodSetter->GetPeriodEnd();
    if (!(start < end))
        return;
    TWndOutput* window = GetOutputWindow();
    for (int i = 0; i < window->GetChartObjectCount(); ++i) {
        TChartModel& chart = window->Grid().GetChartObject(i)->chart;
        if (chart.series.empty())
            continue;
        chart.Bottom().automatic = false;
        chart.Bottom().SetRange(start, end);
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
    if (m_syncingAxes)
        return;
    m_syncingAxes = true;
    chart.SuppressScrollEvents();
    m_periodSetter->SetPeriod(chart.Bottom().minimum, chart.Bottom().maximum);
    TWndOutput* window = GetOutputWindow();
    for (int i = 0; i < window->GetChartObjectCount(); ++i) {
        TChartModel& other = window->Grid().GetChartObject(i)->chart;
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
    T_CustomVelloraAnalysis::UpdateChartProperties(window, chart);
    chart.Bottom().titleVisible = false;
    chart.showPointValues = true;
}

void T_TimeSeriesAnalysis::UpdateCharts()
{
    m_periodSetter->show();
    const int type = GetOutputWindow()->Grid().GetViewType();
    SetShowLegend(LegendShown(type, static_cast<int>(m_proxies.size())));
    UpdateLegendSize();
    T_CustomVelloraAnalysis::UpdateCharts();
}

void T_TimeSeriesAnalysis::UpdateTable()
{
    m_periodSetter->hide();
    // While the rows are rebuilt the table scrolls back to its first row:
    // that is not the user's scrolling.
    m_buildingTable = true;
    T_CustomVelloraAnalysis::UpdateTable();
    QTableView* table = GetTable();
    // Lay the rows out now, so that the scroll range fits them.
    table->doItemsLayout();
    if (GetDataDefinition())
        if (const std::optional<int> row = TableTopRow(m_tableRange, m_tableTopDate, PeriodType(), GetTableRowCount()))
            table->scrollTo(table->model()->index(*row, 0), QAbstractItemView::PositionAtTop);
    m_buildingTable = false;
}

void T_TimeSeriesAnalysis::TreeScroll()
{
    if (m_buildingTable || !GetDataDefinition() || GetOutputType() != 1)
        return;
    const int top = GetTable()->rowAt(0);
    if (top >= 0)
        m_tableTopDate = TableTopDate(m_tableRange.first, top, PeriodType());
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
    std::vector<TTableSeries> series;
    for (const auto& p : m_proxies)
        series.push_back({&p->series.x, &p->series.y, p->busy, kMissing});
    m_tableRange = TableDates(series);
    SetTableRowCount(GetDataDefinition() ? TableRowCount(m_tableRange, PeriodType()) : 0);
}

QString T_TimeSeriesAnalysis::GetHeaderText(int column) const
{
    if (column == 0)
        return QStringLiteral("Date");
    if (column >= 1 && column <= static_cast<int>(m_proxies.size()))
        return m_proxies[static_cast<std::size_t>(column - 1)]->title;
    return {};
}

QString T_TimeSeriesAnalysis::GetLeftTreeColumnText(int row) const
{
    return TableRowDate(m_tableRange.first, row, PeriodType());
}

QString T_TimeSeriesAnalysis::GetBodyTreeColumnText(int column, int row) const
{
    if (column < 1 || column > static_cast<int>(m_proxies.size()) || !GetDataDefinition())
        return {};
    const TSeriesProxy& p = *m_proxies[static_cast<std::size_t>(column - 1)];
    return TableCellText({&p.series.x, &p.series.y, p.busy, kMissing}, m_tableRange.first, row, PeriodType());
}

// ---- Chart layers -----------------------------------------------------------------------------

void T_TimeSeriesAnalysis::DrawPeriodBackground(TChartModel& chart)
{
    if (m_shaderType == 0)
        return;
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas)
        return;
    TPhaseAt phaseAt;
    if (m_enso) {
        auto* store = static_cast<IENSOStorage*>(m_enso);
        phaseAt = [store](double date) {
            int y = 0, m = 0, d = 0;
            DecodeDate(date, y, m, d);
            return store->GetState(y, m);
        };
    }
    const std::vector<TYearBand> bands = YearBands(m_scheme, chart.Bottom(), chart.plot, phaseAt);
    canvas->save();
    for (const TYearBand& band : bands)
        if (band.filled)
            canvas->fillRect(QRectF(band.left, chart.plot.top, band.right - band.left, chart.plot.Height()),
                             ToQColor(band.colour));
    // The year labels, sized to a whole year's band and left out where a
    // year is too narrow to carry one.
    if (m_bFill->isChecked() && !bands.empty()) {
        const TChartAxis& x = chart.Bottom();
        const double yearPixels = std::abs(x.ValueToPixel(x.minimum + 365, chart.plot) - x.ValueToPixel(x.minimum, chart.plot));
        QFont font = ChartFont(10, true);
        const double sample = QFontMetricsF(font).horizontalAdvance(QStringLiteral("2000"));
        const int size = std::min({static_cast<int>(10 * yearPixels * 0.9 / sample), chart.plot.Height() / 3, 40});
        if (size >= 9) {
            font.setPointSize(size);
            canvas->setFont(font);
            for (const TYearBand& band : bands) {
                const QRectF r(band.left, chart.plot.top, band.right - band.left, chart.plot.Height());
                canvas->setPen(ToQColor(band.labelColour));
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
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->save();
    for (const TBaseline& b : StackBaselines(chart)) {
        canvas->setPen(b.dotted ? QPen(ToQColor(0x808080), 1, Qt::DotLine) : QPen(Qt::black, 1));
        canvas->drawLine(QPointF(chart.plot.left, b.y), QPointF(chart.plot.right, b.y));
    }
    canvas->restore();
}

void T_TimeSeriesAnalysis::DrawChartMessages(TChartModel& chart)
{
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas)
        return;
    const int type = GetOutputWindow()->Grid().GetViewType();
    auto stateOf = [this](const TChartSeries& s) -> std::optional<TSeriesState> {
        const TSeriesProxy* p = FindSeriesNode(&s);
        if (!p)
            return std::nullopt;
        return TSeriesState{p->busy, p->title};
    };
    const TChartMessages messages =
        TimeSeriesChartMessages(chart, type, PeriodType(), stateOf, ChartMeasure(), 12);
    canvas->save();
    canvas->setFont(ChartFont(messages.ended ? 14 : 12));
    for (const TChartText& t : messages.texts) {
        canvas->setPen(ToQColor(t.colour));
        canvas->drawText(QPointF(t.x, t.y + canvas->fontMetrics().ascent()), t.text);
    }
    canvas->restore();
    if (messages.ended)
        return;
    if (m_bStats->isVisible() && m_bStats->isChecked()) {
        canvas->save();
        canvas->setFont(ChartFont(7));
        canvas->setPen(ToQColor(0x808080));
        const QString caption = UnderlayCaption(m_underlayType);
        const int w = canvas->fontMetrics().horizontalAdvance(caption);
        canvas->drawText(QPointF(chart.plot.right - 3 - w, chart.plot.top + 3 + canvas->fontMetrics().ascent()), caption);
        canvas->restore();
    }
    if (m_bTrend->isChecked()) {
        canvas->save();
        for (TChartSeries* s : chart.series) {
            const TSeriesProxy* p = FindSeriesNode(s);
            if (!p || p->busy)
                continue;
            const TChartAxis& x = chart.Bottom();
            const TChartAxis& y = chart.Axis(s->verticalAxis);
            const std::optional<TTrendLine> line = TrendOverRange(s->x, s->y, x.minimum, x.maximum, m_trendPairs);
            const TTrendLine l = line ? *line : TTrendLine{1, 0, x.minimum, x.minimum, x.maximum, x.maximum};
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
    m_bAnnotations->setChecked(true);
    m_panel1->insertWidget(1, m_bAnnotations);
    connect(m_bAnnotations, &QToolButton::clicked, this, [this] { RepaintCharts(); });
    AxesCaption()->setToolTip(QStringLiteral("Edit the first chart: titles, axes and colours"));
}

void T_QYTimeSeriesAnalysis::UpdateCharts()
{
    T_TimeSeriesAnalysis::UpdateCharts();
    const TSeriesList* list = GetSeriesList();
    TWndOutput* window = GetOutputWindow();
    if ((list && !list->empty()) || window->GetChartObjectCount() == 0)
        return;
    window->Grid().GetChartObject(0)->chart.onAfterDraw = [this](TChartModel& chart) { DrawEmptyChartPicture(chart); };
    if (TAdvChart* chart = window->GetChart(0))
        chart->replot(QCustomPlot::rpQueuedReplot);
}

void T_QYTimeSeriesAnalysis::DrawEmptyChartPicture(TChartModel& chart)
{
    TWndOutput* window = GetOutputWindow();
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas || window->GetChartObjectCount() != 1 || !chart.series.empty())
        return;
    DrawHelpPictures(*canvas, view->width(), view->height(), GetDisplayMagnification());
}

void T_QYTimeSeriesAnalysis::VelloraPanelClick()
{
    TWndOutput* window = GetOutputWindow();
    TAdvChart* first = window->GetChartObjectCount() > 0 ? window->GetChart(0) : nullptr;
    if (!first || m_editDialog)
        return;
    m_editDialog = TChartEditDialog::Open(*first, this);
}

void T_QYTimeSeriesAnalysis::Execute()
{
    try {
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
    std::vector<TVeldranOutputObject*> done;
    for (const auto& p : m_proxies)
        if (p->output && std::find(done.begin(), done.end(), p->output) == done.end()) {
            done.push_back(p->output);
            if (!p->output->IsUpdating())
                p->output->CopyActiveFlags();
        }
}

void T_QYTimeSeriesAnalysis::DrawChartMessages(TChartModel& chart)
{
    T_TimeSeriesAnalysis::DrawChartMessages(chart);
    DrawSoilLimits(chart);
    DrawManagementEvents(chart);
}

void T_QYTimeSeriesAnalysis::DrawSoilLimits(TChartModel& chart)
{
    if (PeriodType() != 3)
        return;
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->save();
    canvas->setPen(QPen(QColor(Qt::red), 1, Qt::DotLine));
    canvas->setFont(ChartFont(8 + GetDisplayMagnification()));
    const int textHeight = canvas->fontMetrics().height();
    for (TChartSeries* s : chart.series) {
        const TSeriesProxy* p = FindSeriesNode(s);
        if (!p || p->busy || !p->output || p->output->IsUpdating() || s->x.empty())
            continue;
        TSoilWaterLimits soil{p->output->LayerDrainUpperLimit, p->output->LayerSaturationLimit,
                              p->output->LayerAirDryLimit, p->output->LayerKsat};
        std::optional<double> lai;
        if (p->outputCode == locLeafAreaIndex)
            for (int c = 0; c < static_cast<int>(p->output->CropPotMaxLai.size()); ++c)
                if (TVegTimeSeriesHeader* header = p->output->GetVegHeader(c))
                    if (header->GetLeafAreaIndex() == p->source)
                        lai = p->output->CropPotMaxLai[static_cast<std::size_t>(c)];
        const TChartAxis& axis = chart.Axis(s->verticalAxis);
        for (const TLimitLine& line : LimitLinesFor(p->outputCode, p->title, soil, lai)) {
            const double y = axis.ValueToPixel(line.value, chart.plot);
            if (y < chart.plot.top || y > chart.plot.bottom)
                continue;
            canvas->drawLine(QPointF(chart.plot.left, y), QPointF(chart.plot.right, y));
            canvas->setClipRect(ToQRect(chart.plot));
            canvas->drawText(QPointF(chart.plot.left + 2, y - textHeight + canvas->fontMetrics().ascent()), line.label);
            canvas->setClipping(false);
        }
    }
    canvas->restore();
}

void T_QYTimeSeriesAnalysis::DrawManagementEvents(TChartModel& chart)
{
    if (!m_bAnnotations->isChecked() || PeriodType() != 3)
        return;
    TAdvChart* view = TAdvChart::ForModel(chart);
    QCPPainter* canvas = view ? view->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->save();
    const TPixelRect& plot = chart.plot;
    const QFont markerFont = ChartFont(7 + GetDisplayMagnification());
    const QFont rowFont = ChartFont(7);
    const int lineHeight = QFontMetrics(rowFont).height();
    std::vector<bool> marked(3, false);
    const TChartAxis& x = chart.Bottom();
    for (TChartSeries* s : chart.series) {
        const TSeriesProxy* p = FindSeriesNode(s);
        if (!p || p->busy || !p->output)
            continue;
        const auto& flags = p->output->ProxyManagementEventFlags;
        if (flags.empty())
            continue;
        const TFlagAt flagAt = [&flags](int vector, int day) {
            return vector < static_cast<int>(flags.size()) && day < static_cast<int>(flags[static_cast<std::size_t>(vector)].size()) &&
                   flags[static_cast<std::size_t>(vector)][static_cast<std::size_t>(day)];
        };
        const TChartAxis& y = chart.Axis(s->verticalAxis);
        const int days = std::min(static_cast<int>(flags[0].size()), s->Count());
        // Only the visible days: the first and last points inside the axis.
        for (int j = 0; j < days; ++j) {
            const double date = s->x[static_cast<std::size_t>(j)];
            if (date < x.minimum - 1 || date > x.maximum + 1)
                continue;
            const int x1 = static_cast<int>(x.ValueToPixel(s->x[static_cast<std::size_t>(j > 0 ? j - 1 : 0)], plot));
            const int x2 = static_cast<int>(x.ValueToPixel(date, plot)) + 1;
            if (x1 < plot.left || x2 > plot.right)
                continue;
            const double value = s->y[static_cast<std::size_t>(j)];
            const int py = static_cast<int>(y.ValueToPixel(value, plot));
            if (value != kMissing && py >= plot.top && py <= plot.bottom) {
                for (const TEventMarker& m : EventMarkersOfDay(flagAt, j)) {
                    const TMarkShape shape = EventMarkerShape(x1, x2, py);
                    canvas->setPen(QPen(Qt::black, 1));
                    canvas->setBrush(ToQColor(m.fill));
                    if (shape.ellipse)
                        canvas->drawEllipse(ToQRect(shape.rect));
                    else
                        canvas->drawRect(ToQRect(shape.rect));
                    canvas->save();
                    canvas->setFont(markerFont);
                    canvas->translate((x1 + x2) / 2 + canvas->fontMetrics().ascent() / 2, py - 5);
                    canvas->rotate(-90);
                    canvas->drawText(QPointF(0, 0), m.label);
                    canvas->restore();
                }
            }
            for (int k = 0; k < kConditionRows; ++k)
                if (flagAt(6 + k, j)) {
                    const TMarkShape shape = ConditionMarkShape(x1, x2, ConditionRowY(k, plot.top, lineHeight));
                    canvas->setPen(QPen(ToQColor(ConditionColour(k)), 1));
                    canvas->setBrush(ToQColor(ConditionColour(k)));
                    if (shape.ellipse)
                        canvas->drawEllipse(ToQRect(shape.rect));
                    else
                        canvas->drawRect(ToQRect(shape.rect));
                    marked[static_cast<std::size_t>(k / 4)] = true;
                }
        }
    }
    canvas->setFont(rowFont);
    for (const TLegendLine& line : ConditionLegend(marked, plot, ChartMeasure(), 7)) {
        const QRect r(line.x, line.y, canvas->fontMetrics().horizontalAdvance(line.text), lineHeight);
        canvas->fillRect(r, Qt::white);
        canvas->setPen(ToQColor(line.colour));
        canvas->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }
    canvas->restore();
}

} // namespace qy
