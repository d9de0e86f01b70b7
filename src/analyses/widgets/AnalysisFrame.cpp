/*
 * Builds the frame around an analysis: toolbar, title band, one pane chosen by m_outputType
 * (charts, table or map) and legend footer. RefreshAnalysis runs Execute, which updates the
 * analysis, the header lines and then the output; UpdateOutput arranges the panes, fills the
 * current one and settles the title and footer. The table model and the two boxes keep no texts
 * but read them from the frame when asked. Pictures reuse the boxes' paint code, and copying,
 * export and printing reuse the table's cell texts. The map is only borrowed and must be released
 * before the frame goes.
 */
#include "AnalysisFrame.h"

#include "WrappingHeaderView.h"

#include "analyses/AnalysisLayout.h"
#include "charts/widgets/AdvChart.h"
#include "core/Tools.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTableView>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace qy {

namespace {
// The highlight of an analysis without a manager.
constexpr TColor kDefaultHighlight = 0xFFB062;

// A TColor holds red in its low byte, then green, then blue. 0xFFB062 therefore gives red 0x62,
// green 0xB0 and blue 0xFF, a light blue.
QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Pixel sizes below are given at 96 dpi and scaled to the screen.
int Scaled(const QWidget* w, int pixels)
{
    // At 120 dpi, for example, 80 pixels become 100.
    return qRound(pixels * w->logicalDpiX() / 96.0);
}

// Measuring and painting both take this font, so the item widths fit the drawn text.
// SetDisplayMagnification keeps the step within 0 to 5, which gives 8 to 13 points.
QFont LegendFont(int magnification)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8 + magnification);
    return f;
}
} // namespace

// ---- Table model ---------------------------------------------------------------------------

class TAnalysisTableModel : public QAbstractTableModel
{
public:
    // The frame owns the model as its child and is also its data source. Only the row and column
    // counts are stored here; each text is fetched from the frame when the view asks for it.
    explicit TAnalysisTableModel(T_CustomAnalysis& frame) : QAbstractTableModel(&frame), m_frame(frame) {}
    int rowCount(const QModelIndex& parent) const override
    {
        // The table is flat: only the invisible root has rows, so a valid parent has none.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return index.column() == 0 ? m_frame.GetLeftTreeColumnText(index.row())
                                   : m_frame.GetBodyTreeColumnText(index.column(), index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return m_frame.GetHeaderText(section);
    }
    void Reset(int rows, int columns)
    {
        // Both counts change between the begin and end calls, so that the view drops its old
        // indexes and reads the new size as one change. If the frame's row count changes without a
        // Reset, the view goes on asking for the old rows.
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
    }

private:
    T_CustomAnalysis& m_frame;
    int m_rows = 0;
    int m_columns = 0;
};

// ---- Title and footer boxes -------------------------------------------------------------------

class TAnalysisTitleBox : public QWidget
{
public:
    explicit TAnalysisTitleBox(T_CustomAnalysis& frame) : QWidget(&frame), m_frame(frame)
    {
        // Qt does not erase the background of such a widget, so Paint has to fill the whole
        // rectangle before it draws anything.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QFont TitleFont() const
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(11 + m_frame.GetDisplayMagnification());
        f.setBold(true);
        return f;
    }
    void UpdateHeight()
    {
        const int lines = static_cast<int>(m_frame.m_headerLines.size());
        // The 4 extra pixels are the 2 above the first line, where Paint starts, and 2 below the
        // last. Three lines of 20 pixels give 64; without lines the band collapses to 0, which
        // TitleShown takes as not shown.
        setFixedHeight(lines == 0 ? 0 : QFontMetrics(TitleFont()).height() * lines + 4);
    }

    // The band in the charts' gradient start colour (white with the
    // program's white output background); the lines white on colour, or in
    // the analysis's colour on white. On screen and in pictures.
    void Paint(QPainter& p) const
    {
        p.fillRect(rect(), ToQColor(m_frame.m_output->Grid().GradientStartColor));
        p.setFont(TitleFont());
        const TColor own = m_frame.GetManager() ? m_frame.GetManager()->GetHighlightColor() : kDefaultHighlight;
        p.setPen(m_frame.UsesWhiteBackground() ? ToQColor(own) : QColor(Qt::white));
        const int h = p.fontMetrics().height();
        int y = 2;
        for (const QString& line : m_frame.m_headerLines) {
            p.drawText(QRect(0, y, width(), h), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += h;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Paint(p);
    }

private:
    T_CustomAnalysis& m_frame;
};

class TAnalysisFooterBox : public QWidget
{
public:
    explicit TAnalysisFooterBox(T_CustomAnalysis& frame) : QWidget(&frame), m_frame(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The widest text sets the width of all items, so that the columns line up. An empty legend
    // gives 0.
    int ItemWidth() const
    {
        const QFontMetrics fm(LegendFont(m_frame.GetDisplayMagnification()));
        int w = 0;
        for (const auto& item : m_frame.m_legend)
            w = std::max(w, fm.horizontalAdvance(item.text));
        return m_frame.m_legend.empty() ? 0 : LegendItemWidth(w);
    }
    int Columns() const
    {
        // The footer spans the frame, shown or not.
        return LegendColumns(ItemWidth(), m_frame.width(), static_cast<int>(m_frame.m_legend.size()));
    }

    // The legend, on screen and in pictures.
    void Paint(QPainter& p) const
    {
        p.fillRect(rect(), Qt::white);
        const int n = static_cast<int>(m_frame.m_legend.size());
        const int w = ItemWidth();
        const int c = Columns();
        if (n == 0 || c <= 0)
            return;
        p.setFont(LegendFont(m_frame.GetDisplayMagnification()));
        // The block of columns is centred in the footer. With a width of 800 and 4 columns of 150,
        // left is 100 and right is 700, and the frame around them is drawn from 98 to 701.
        const int left = (width() - w * c) / 2;
        const int right = (w * c + width()) / 2;
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRect(QPoint(left - 2, 4), QPoint(right + 1, height() - 5)));
        const int h = kLegendRowHeight;
        for (int k = 0; k < n; ++k) {
            const auto& item = m_frame.m_legend[static_cast<std::size_t>(k)];
            // Entries fill row by row. With 4 columns of 150 starting at 100, entry 5 lands in the
            // second column of the second row, at x = 250.
            const int x = (k % c) * w + left;
            const int top = kLegendGap + (h + kLegendRowGap) * (k / c);
            const int middle = top + h / 2;
            // An entry without a series keeps its place empty.
            if (!item.series)
                continue;
            const QColor colour = ToQColor(item.series->colour);
            if (item.series->kind == TSeriesKind::Bar || item.series->kind == TSeriesKind::Point) {
                // A swatch of the series' colour, outlined in black.
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(colour);
                p.drawRect(QRect(QPoint(x + 4, middle - h / 2 + 2), QPoint(x + h, middle + h / 2 - 2)));
                p.setBrush(Qt::NoBrush);
            } else {
                // The sample line is at least 2 pixels thick, so a series with pen width 1 still
                // shows clearly in the legend; a width of 4 stays 4.
                p.setPen(QPen(colour, std::max(2, item.series->penWidth)));
                p.drawLine(x + 2, middle, x + h + 2, middle);
            }
            p.setPen(colour);
            p.drawText(QRect(x + h + 4, top, w - h - 4, h), Qt::AlignLeft | Qt::AlignVCenter, item.text);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Paint(p);
    }

private:
    T_CustomAnalysis& m_frame;
};

// ---- The frame ----------------------------------------------------------------------------------

T_CustomAnalysis::T_CustomAnalysis(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The outer layout holds the toolbar above the back panel, and the back panel's own layout
    // holds the title, panes and footer. Hidden widgets take no room in it, so the visible pane
    // gets the space between title and footer.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("ToolbarPanel"));
    m_toolbar->setAutoFillBackground(true);
    m_toolbarLayout = new TFlowLayout(m_toolbar);
    m_toolbarLayout->setContentsMargins(4, 2, 4, 2);
    m_toolbarLayout->setSpacing(2);
    // The frame's own buttons in one panel: it wraps as a whole.
    auto* viewsPanel = new QWidget(m_toolbar);
    auto* views = new QHBoxLayout(viewsPanel);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(1);
    auto button = [viewsPanel, views](const QString& text, const QString& tip, bool checkable) {
        auto* b = new QToolButton(viewsPanel);
        b->setText(text);
        b->setToolTip(tip);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        views->addWidget(b);
        return b;
    };
    m_bHelp = button(QString(), QStringLiteral("Click this button to get help for this analysis."), false);
    // A tool button shows its icon alone by default; the question mark set next appears when the
    // style supplies no icon.
    m_bHelp->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    m_bHelp->setText(QStringLiteral("?"));
    connect(m_bHelp, &QToolButton::clicked, this, [this] {
        if (OnShowHelp)
            OnShowHelp(GetHelpTopic());
    });
    views->addWidget(new QLabel(QStringLiteral("Views:"), viewsPanel));
    m_bViewCharts = button(QStringLiteral("Charts"), QStringLiteral("Clicking on this button will enable the chart outputs"), true);
    m_bViewMap = button(QStringLiteral("Map"),
                        QStringLiteral("This view overlays the chart-outputs on to the map for data with valid "
                                       "latitude and longitude coordinates."),
                        true);
    m_bViewTable = button(QStringLiteral("Table"), QStringLiteral("View the results in tabular form."), true);
    // Offered only while the host lends the analysis a map.
    m_bViewMap->hide();
    // The output types are 0 for charts, 1 for the table and 2 for the map, which is not the order
    // of the buttons. These numbers are tested throughout the frame.
    connect(m_bViewCharts, &QToolButton::clicked, this, [this] { OutputTypeChange(0); });
    connect(m_bViewMap, &QToolButton::clicked, this, [this] { OutputTypeChange(2); });
    connect(m_bViewTable, &QToolButton::clicked, this, [this] { OutputTypeChange(1); });
    auto* screen = button(QStringLiteral("Screen"), QStringLiteral("Show the analysis on the whole screen"), false);
    connect(screen, &QToolButton::clicked, this, [this] {
        if (OnToggleFullScreen)
            OnToggleFullScreen();
    });
    auto* smaller = button(QStringLiteral("Font -"), QStringLiteral("Smaller text"), false);
    auto* larger = button(QStringLiteral("Font +"), QStringLiteral("Larger text"), false);
    // At either end of the range the clamped step equals the current one, so a further click does
    // not recalculate anything.
    connect(smaller, &QToolButton::clicked, this, [this] { SetDisplayMagnification(m_magnification - 1); });
    connect(larger, &QToolButton::clicked, this, [this] { SetDisplayMagnification(m_magnification + 1); });
    m_toolbarLayout->addWidget(viewsPanel);
    layout->addWidget(m_toolbar);

    m_backPanel = new QWidget(this);
    auto* back = new QVBoxLayout(m_backPanel);
    back->setContentsMargins(0, 0, 0, 0);
    back->setSpacing(0);
    // The box keeps its reference to the frame when it is moved under the back panel; only its
    // place in the widget tree changes.
    m_titleBox = new TAnalysisTitleBox(*this);
    m_titleBox->setParent(m_backPanel);
    back->addWidget(m_titleBox);
    m_chartsPane = new QWidget(m_backPanel);
    auto* charts = new QVBoxLayout(m_chartsPane);
    charts->setContentsMargins(0, 0, 0, 0);
    m_output = new TWndOutput(m_chartsPane);
    m_output->ShowError = [this](const QString& text) { ReportError(text); };
    charts->addWidget(m_output);
    back->addWidget(m_chartsPane, 1);
    m_table = new QTableView(m_backPanel);
    m_tableModel = new TAnalysisTableModel(*this);
    // CreateTableRows casts the horizontal header back to TWrappingHeaderView, so no other kind of
    // header may be installed here.
    m_table->setHorizontalHeader(new TWrappingHeaderView(m_table));
    m_table->setModel(m_tableModel);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_gridMenu = new QMenu(m_table);
    m_gridMenu->addAction(QStringLiteral("Copy"), this, [this] {
        // A copy hook set by the host takes precedence over the frame's own copy of the selected
        // rows.
        if (ExportHooks.copy)
            ExportHooks.copy();
        else
            CopyTableToClipboard();
    });
    m_gridMenu->addSeparator();
    m_gridMenu->addAction(QStringLiteral("SelectAll"), this, [this] { SelectAllRows(); });
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_gridMenu->popup(m_table->viewport()->mapToGlobal(at)); });
    m_table->hide();
    back->addWidget(m_table, 1);
    m_emptyHint = new QLabel(m_backPanel);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->hide();
    back->addWidget(m_emptyHint, 1);
    m_footerBox = new TAnalysisFooterBox(*this);
    m_footerBox->setParent(m_backPanel);
    m_footerBox->hide();
    back->addWidget(m_footerBox);
    layout->addWidget(m_backPanel, 1);

    TChartGrid& grid = m_output->Grid();
    // The grid asks through these callbacks at the time it needs an answer, so a manager that is
    // assigned later is still found.
    grid.OnIsBusy = [this] { return GetManager() && GetManager()->IsCalculating(); };
    grid.OnUpdateChartProperties = [this](TChartGrid&, TChartModel& chart) { UpdateChartProperties(*m_output, chart); };
    UpdateOutputTypeButtons();
    ApplyManagerSettings();
}

T_CustomAnalysis::~T_CustomAnalysis()
{
    // Hidden while the frame is still whole: hiding the table later, from
    // the widget's own destructor, would ask this frame for header texts.
    hide();
    HideMap(); // the map is lent: it outlives the frame
}

TAdvChart* T_CustomAnalysis::ChartOf(const TChartModel& chart) const
{
    return m_output->ChartOf(chart);
}

QCPPainter* T_CustomAnalysis::ChartCanvas(const TChartModel& chart) const
{
    const TAdvChart* view = ChartOf(chart);
    return view ? view->Canvas() : nullptr;
}

void T_CustomAnalysis::ReportError(const QString& text) const
{
    if (ShowError)
        ShowError(text);
    else
        QMessageBox::critical(const_cast<T_CustomAnalysis*>(this), QStringLiteral("Analysis"), text);
}

// Execute catches its own errors, so the rebuild flag is cleared after a failed run as well.
void T_CustomAnalysis::RefreshAnalysis()
{
    Reset();
    Execute();
    m_rebuildRequired = false;
}

// The order matters: UpdateAnalysis empties the legend before it is filled anew, and UpdateOutput
// draws the header lines that UpdateHeader prepares. UpdateOutput reports its own errors, so this
// handler serves the two steps before it, where the calculating state is also ended.
void T_CustomAnalysis::Execute()
{
    try {
        UpdateAnalysis();
        UpdateHeader();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("There was an error in the execution thread of the current analysis."));
        SetCalculating(false);
    }
}

void T_CustomAnalysis::UpdateAnalysis()
{
    ApplyManagerSettings();
    ClearLegendItems();
}

bool T_CustomAnalysis::UsesWhiteBackground() const
{
    return GetManager() && GetManager()->GetWhiteBackground();
}

// This runs at construction and at the start of each UpdateAnalysis, so changed manager settings
// take effect with the next refresh. The title band picks up the result because it paints with the
// grid's GradientStartColor.
void T_CustomAnalysis::ApplyManagerSettings()
{
    const TColor colour = GetManager() ? GetManager()->GetHighlightColor() : kDefaultHighlight;
    // The program's white-background option whitens the charts' gradients.
    m_output->Grid().GradientStartColor = UsesWhiteBackground() ? 0xFFFFFF : colour;
    QPalette pal = m_toolbar->palette();
    // The toolbar keeps a lighter tint of the highlight colour, even when the charts are whitened.
    pal.setColor(QPalette::Window, ToQColor(colour).lighter(160));
    m_toolbar->setPalette(pal);
}

TColor T_CustomAnalysis::GetHighlightColor() const
{
    return GetManager() ? GetManager()->GetHighlightColor() : kDefaultHighlight;
}

// The panes are arranged before the current one is filled. The title and footer come last because
// their visibility depends on what the charts then hold.
void T_CustomAnalysis::UpdateOutput()
{
    try {
        SelectViews();
        ArrangeOutputPanes();
        if (m_outputType == 1)
            UpdateTable();
        else if (m_outputType == 2)
            UpdateMap();
        else
            UpdateCharts();
        if (GetManager())
            GetManager()->OutputUpdated();
        UpdateTitleAndFooterVisibility();
        RepaintTitleAndFooter();
    } catch (...) {
        ReportError(QStringLiteral("There was an error updating the output in the abstract base class."));
    }
}

void T_CustomAnalysis::UpdateCharts()
{
    m_output->UpdateOutput();
}

void T_CustomAnalysis::UpdateTable()
{
    CalculateTreeProperties();
    CreateTableRows();
}

void T_CustomAnalysis::CreateTableRows()
{
    // The reset comes first, because the header has no sections to size until the model reports
    // its columns.
    m_tableModel->Reset(m_tableRowCount, GetTableColumnCount());
    // Headings wrap at their blanks; a column is widened only as far as the
    // longest word of its heading needs.
    auto* header = static_cast<TWrappingHeaderView*>(m_table->horizontalHeader());
    // A width of 80 on a 120 dpi screen scales to 100; if the longest heading word needs 112, the
    // column gets 112.
    for (int c = 0; c < GetTableColumnCount(); ++c)
        m_table->setColumnWidth(c, std::max(Scaled(this, GetTableColumnWidth(c)), header->LongestWordWidth(c)));
}

int T_CustomAnalysis::GetTableColumnWidth(int column) const
{
    return TableColumnWidth(column);
}

void T_CustomAnalysis::UpdateChartProperties(TWndOutput&, TChartModel& chart)
{
    chart.allowDragZoom = true;
    chart.allowDragPan = true;
}

// The switch made by code: it redraws even when the type is unchanged and shows the results at
// hand without recalculating. OutputTypeChange is the counterpart for the buttons.
void T_CustomAnalysis::SetOutputType(int type)
{
    m_outputType = type;
    ArrangeOutputPanes();
    UpdateOutputTypeButtons();
    UpdateOutput();
    if (OnOutputTypeChanged)
        OnOutputTypeChanged(type);
}

void T_CustomAnalysis::OutputTypeChange(int type)
{
    // A click has already toggled the checkable button, so the three are first set back to the
    // view still in force. Setting them by code emits no clicked signal and so does not come back
    // here.
    UpdateOutputTypeButtons();
    if (type == m_outputType) {
        // The button of the current view stays down and nothing is redone.
        UpdateOutputTypeButtons();
        return;
    }
    m_outputType = type;
    ArrangeOutputPanes();
    UpdateOutputTypeButtons();
    if (OnOutputTypeChanged)
        OnOutputTypeChanged(type);
    // With a manager the redraw is left to it; without one the frame runs a full refresh itself.
    // The new type is stored before either, so the redraw fills the right pane.
    if (GetManager())
        GetManager()->UpdateOutput();
    else
        RefreshAnalysis();
}

void T_CustomAnalysis::UpdateOutputTypeButtons()
{
    m_bViewCharts->setChecked(m_outputType == 0);
    m_bViewTable->setChecked(m_outputType == 1);
    m_bViewMap->setChecked(m_outputType == 2);
}

void T_CustomAnalysis::ArrangeOutputPanes()
{
    m_chartsPane->setVisible(m_outputType == 0);
    m_table->setVisible(m_outputType == 1);
    if (m_outputType == 2)
        ShowMap();
    else
        HideMap();
}

void T_CustomAnalysis::SetMapControl(TStationMap* map)
{
    if (map == m_map)
        return;
    // The old map is released while m_map still points to it; after the assignment HideMap could
    // no longer reach it.
    HideMap();
    m_map = map;
    m_bViewMap->setVisible(map != nullptr);
    // Without a map the map view has nothing to show, so the frame falls back to the charts.
    if (!map && m_outputType == 2)
        SetOutputType(0);
    else if (map && m_outputType == 2)
        ShowMap();
}

void T_CustomAnalysis::ShowMap()
{
    if (!m_map)
        return;
    try {
        // Position 1 lies directly under the title box, ahead of the charts pane, and the stretch
        // of 1 gives the map the free height. A map already in this panel is not inserted a second
        // time.
        if (m_map->parentWidget() != m_backPanel) {
            m_map->setParent(m_backPanel);
            static_cast<QVBoxLayout*>(m_backPanel->layout())->insertWidget(1, m_map, 1);
        }
        m_map->SetShowSelection(false);
        // Changing a widget's parent hides it, so it has to be shown explicitly.
        m_map->show();
    } catch (...) {
        ReportError(QStringLiteral("There was an error showing the map."));
    }
}

void T_CustomAnalysis::HideMap()
{
    // The map may have been moved to another parent in the meantime; only a map that sits in this
    // frame's panel is touched.
    if (!m_map || m_map->parentWidget() != m_backPanel)
        return;
    try {
        m_backPanel->layout()->removeWidget(m_map);
        m_map->hide();
        // Without this the back panel would delete the map along with its other children. The
        // caption callback is dropped next because it captures this frame, which may be gone when
        // the map paints again.
        m_map->setParent(nullptr);
        m_map->onPaintCaption = nullptr;
    } catch (...) {
        ReportError(QStringLiteral("There was an error hiding the map."));
    }
}

void T_CustomAnalysis::UpdateMap()
{
    if (!m_map)
        return;
    m_map->SetShowStations(true);
    // The callback is set before the replot, so that the caption appears in that drawing.
    m_map->onPaintCaption = [this](QPainter& p) { DrawMapCaption(p); };
    m_map->replot();
}

void T_CustomAnalysis::DrawMapCaption(QPainter& p) const
{
    // The title's lines centred at the map's top, in a box of the sea's
    // colour lightened by half that tints the map under it; each line in
    // white over a black shadow.
    if (!m_map || m_headerLines.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14 + m_magnification);
    font.setBold(true);
    const QFontMetrics fm(font);
    const int lineHeight = fm.height();
    int widest = 0;
    for (const QString& line : m_headerLines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The box leaves 10 pixels on each side of the text: a widest line of 200 and two lines of 24
    // give a box of 220 by 68.
    const int w = widest + 20;
    const int h = static_cast<int>(m_headerLines.size()) * lineHeight + 20;
    const int mapWidth = m_map->width();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(ToQColor(LightenColor(m_map->BackgroundEndColour(), 0.5)));
    p.drawRect(QRect((mapWidth - w) / 2, 10, w, h));
    // Normal drawing has to return before the text, because white drawn in Multiply mode leaves
    // the background unchanged and would not be seen.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(font);
    for (int i = 0; i < m_headerLines.size(); ++i) {
        const QString& line = m_headerLines[i];
        const int x = (mapWidth - fm.horizontalAdvance(line)) / 2;
        // drawText takes the baseline, so the ascent is added to the top of the line; 20 is the
        // box's top at 10 plus its inner margin of 10.
        const int y = 20 + i * lineHeight + fm.ascent();
        p.setPen(Qt::black);
        p.drawText(x, y + 1, line);
        p.setPen(Qt::white);
        p.drawText(x - 1, y, line);
    }
    p.restore();
}

void T_CustomAnalysis::UpdateTitleAndFooterVisibility()
{
    // The table always has the title and never the legend. The map has neither, since its title is
    // painted on the map itself.
    if (m_outputType == 1) {
        m_titleBox->show();
        m_footerBox->hide();
        return;
    }
    if (m_outputType != 0) {
        m_titleBox->hide();
        m_footerBox->hide();
        return;
    }
    // A single chart without series counts as empty, and its title and legend are hidden. The
    // count is tested first, so chart object 0 is read only when it exists. The footer also needs
    // a height, which UpdateLegendSize gives it.
    const bool empty = m_output->GetChartObjectCount() == 1 && m_output->Grid().GetChartObject(0)->chart.series.empty();
    m_titleBox->setVisible(!empty);
    m_footerBox->setVisible(!empty && m_showLegend && m_footerBox->height() > 0 && m_footerBox->Columns() > 0);
}

void T_CustomAnalysis::RepaintTitleAndFooter()
{
    // The height is set even while the box is hidden, so that it is right when the box is next
    // shown.
    m_titleBox->UpdateHeight();
    if (m_titleBox->isVisible())
        m_titleBox->update();
    if (m_footerBox->isVisible())
        m_footerBox->update();
}

void T_CustomAnalysis::AddLegendItem(const QString& text, const TChartSeries* series)
{
    // The legend keeps the pointer and not a copy, so the series must live until the legend is
    // cleared. A null series leaves a gap in the footer.
    m_legend.push_back({text, series});
}

const TAnalysisLegendItem* T_CustomAnalysis::GetLegendItem(int index) const
{
    if (index < 0 || index >= GetLegendItemCount())
        return nullptr;
    // This points into m_legend and should not be kept once entries are added or cleared.
    return &m_legend[static_cast<std::size_t>(index)];
}

void T_CustomAnalysis::SetShowLegend(bool flag)
{
    if (flag == m_showLegend)
        return;
    m_showLegend = flag;
    UpdateLegendSize();
}

void T_CustomAnalysis::UpdateLegendSize()
{
    // The columns depend on the frame's width and the widest entry, so this has to run again after
    // the legend has been filled or either of these has changed. With no columns or no legend
    // wanted, the footer is hidden.
    const int columns = m_footerBox->Columns();
    const int height = m_showLegend ? LegendFooterHeight(GetLegendItemCount(), columns) : 0;
    if (height > 0) {
        m_footerBox->setFixedHeight(height);
        m_footerBox->show();
    } else {
        m_footerBox->hide();
    }
}

QWidget* T_CustomAnalysis::GetTitleBox() const
{
    return m_titleBox;
}

QWidget* T_CustomAnalysis::GetFooterBox() const
{
    return m_footerBox;
}

void T_CustomAnalysis::SetDisplayMagnification(int step)
{
    step = std::clamp(step, 0, 5);
    if (step == m_magnification)
        return;
    m_magnification = step;
    // The grid gets the step before the refresh, so that the charts are rebuilt with the same text
    // size as the title and legend.
    m_output->Grid().DisplayMagnificationValue = step;
    RefreshAnalysis();
}

void T_CustomAnalysis::Activate()
{
    // Only marks the analysis as due for a rebuild; nothing is calculated here. The flag stays set
    // until RefreshAnalysis has run.
    m_rebuildRequired = true;
    show();
    m_output->Grid().Unlock();
}

void T_CustomAnalysis::Deactivate()
{
    hide();
    // The legend entries point to series, so they are cleared before the series are removed; the
    // footer would otherwise paint through dangling pointers.
    ClearLegendItems();
    RemoveAllSeries();
}

void T_CustomAnalysis::RemoveAllSeries()
{
    // The models are emptied first and the chart widgets rebuilt afterwards, so that the widgets
    // are rebuilt from charts without series.
    for (int i = 0; i < m_output->Grid().GetChartObjectCount(); ++i)
        m_output->Grid().GetChartObject(i)->chart.RemoveAllSeries();
    for (int i = 0; i < m_output->GetChartObjectCount(); ++i)
        if (TAdvChart* chart = m_output->GetChart(i))
            chart->Rebuild();
}

void T_CustomAnalysis::ClearTable()
{
    m_tableRowCount = 0;
    m_tableModel->Reset(0, 0);
}

void T_CustomAnalysis::SelectAllRows()
{
    m_table->selectAll();
}

bool T_CustomAnalysis::TitleShown() const
{
    // isHidden looks only at the box's own state, while isVisible would also be false when the
    // frame or its window is not on screen. A picture therefore keeps its title in that case.
    return !m_titleBox->isHidden() && m_titleBox->height() > 0 && m_outputType != 2;
}

bool T_CustomAnalysis::FooterShown() const
{
    return !m_footerBox->isHidden() && m_footerBox->height() > 0 && m_outputType == 0;
}

QSize T_CustomAnalysis::GetPictureSize() const
{
    // The table view and a missing map give an invalid size, which PaintPicture takes as nothing
    // to draw. For charts of 800 by 500 with a title of 64 and a footer of 50, the picture is 800
    // by 614.
    if (m_outputType == 2)
        return m_map ? m_map->size() : QSize();
    if (m_outputType != 0)
        return {};
    int height = m_output->height();
    if (TitleShown())
        height += m_titleBox->height();
    if (FooterShown())
        height += m_footerBox->height();
    return {m_output->width(), height};
}

void T_CustomAnalysis::PaintPicture(QPaintDevice& device, const QRectF& target) const
{
    const QSize size = GetPictureSize();
    if (size.isEmpty())
        return;
    QCPPainter painter(&device);
    painter.translate(target.topLeft());
    // Each axis is scaled separately, so the proportions hold only if the target has those of
    // GetPictureSize. A picture of 800 by 614 on a target of 1600 by 1228 is drawn at twice its
    // size.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    if (m_outputType == 2) {
        // The map as it shows, its caption drawn on it.
        m_map->toPainter(&painter, m_map->width(), m_map->height());
        painter.end();
        return;
    }
    // The title above the charts and the legend below them, as on screen.
    int y = 0;
    if (TitleShown()) {
        m_titleBox->Paint(painter);
        y += m_titleBox->height();
    }
    // The boxes and the charts paint from their own origin, so each part is shifted down by the
    // heights above it. Restoring afterwards means that y is measured from the picture's top each
    // time.
    painter.save();
    painter.translate(0, y);
    m_output->PaintOn(painter);
    painter.restore();
    y += m_output->height();
    if (FooterShown()) {
        painter.save();
        painter.translate(0, y);
        m_footerBox->Paint(painter);
        painter.restore();
    }
    painter.end();
}

QStringList T_CustomAnalysis::ExportTable(const QString& separator) const
{
    // The title lines first, then the headings and the rows.
    QStringList lines = m_headerLines;
    const int columns = GetTableColumnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << GetHeaderText(c);
    lines << cells.join(separator);
    for (int r = 0; r < m_tableRowCount; ++r) {
        cells.clear();
        // Column 0 comes from the left-column text and the others from the body text, as in the
        // model's data method, so the export matches the screen.
        cells << GetLeftTreeColumnText(r);
        for (int c = 1; c < columns; ++c)
            cells << GetBodyTreeColumnText(c, r);
        lines << cells.join(separator);
    }
    return lines;
}

std::optional<TTablePrintout> T_CustomAnalysis::GetTablePrintout() const
{
    TTablePrintout table;
    // An analysis without a title is printed under its caption.
    table.title = GetTitle().isEmpty() ? GetCaption() : GetTitle();
    const int columns = GetTableColumnCount();
    for (int c = 0; c < columns; ++c)
        table.header << GetHeaderText(c);
    for (int r = 0; r < m_tableRowCount; ++r) {
        // Every row has as many cells as the header when there is at least one column; the first
        // cell is added outside the loop.
        QStringList cells{GetLeftTreeColumnText(r)};
        for (int c = 1; c < columns; ++c)
            cells << GetBodyTreeColumnText(c, r);
        table.rows.push_back(cells);
    }
    return table;
}

void T_CustomAnalysis::CopyTableToClipboard()
{
    // The selected rows, tab-separated, under the column headings.
    const int columns = GetTableColumnCount();
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << GetHeaderText(c);
    lines << cells.join(QLatin1Char('\t'));
    const QModelIndexList rows = m_table->selectionModel() ? m_table->selectionModel()->selectedRows() : QModelIndexList();
    std::vector<int> picked;
    for (const QModelIndex& i : rows)
        picked.push_back(i.row());
    // The selection model does not promise table order: rows picked as 5 and then 2 are copied as
    // 2 and 5. With nothing selected, only the headings reach the clipboard.
    std::sort(picked.begin(), picked.end());
    for (int r : picked) {
        cells.clear();
        cells << GetLeftTreeColumnText(r);
        for (int c = 1; c < columns; ++c)
            cells << GetBodyTreeColumnText(c, r);
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void T_CustomAnalysis::RepaintCharts()
{
    // A queued replot waits for the event loop, so several requests in a row end in one drawing.
    // Positions without a chart widget are skipped.
    for (int i = 0; i < m_output->GetChartObjectCount(); ++i)
        if (TAdvChart* chart = m_output->GetChart(i))
            chart->replot(QCustomPlot::rpQueuedReplot);
}

void T_CustomAnalysis::SetEmptyHint(const QString& text)
{
    m_emptyHint->setText(text);
    // An empty text hides the hint but does not bring back the charts or the table;
    // ArrangeOutputPanes shows the current pane again at the next UpdateOutput.
    m_emptyHint->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        m_chartsPane->hide();
        m_table->hide();
    }
}

} // namespace qy
