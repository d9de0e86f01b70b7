/*
 * Edits a day-based table as text in a grid, with a chart beside it that can be dragged. LoadTable
 * fills the cells from the table, and from then on the cells are the working copy: derived cells,
 * row colours and curves are worked out from them again after a change. Dragging a point ends in a
 * cell too, so WriteBack has one source to read. The table itself changes only when the update
 * button runs WriteBack; Cancel leaves it as it was. The table must be set, and the caption with
 * it, before LoadTable is called.
 */
#include "CurveEditorForm.h"

#include "core/InputDataTreeObject.h"
#include "templates/CurveTableRules.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

namespace qy {

namespace {

// The row count the grid starts with, not a limit: LoadTable and ClearAll enlarge the grid when
// their data needs more rows.
constexpr int kGridRows = 1000;

// The texts and the paste rule that differ between the kinds of table. The position of a heading
// is the grid column it labels, so the headings must keep the order that LoadTable writes the
// cells in.
struct TKindLook
{
    const char* title;
    const char* update;
    QStringList headings;
    TPasteRule paste;
};

// Crop factor leaves the switch and takes the return at the end, so a value outside the listed
// cases would get the crop factor look as well. Only the nitrate headings use the caption.
TKindLook Look(TCurveEditorKind kind, const QString& valueCaption)
{
    switch (kind) {
    case TCurveEditorKind::Cover:
        return {"Cover Editor", "Update Cover",
                {"Day/Month", "Day No", "Green Cover", "Residue Cover", "Total Cover", "Root Depth"},
                TPasteRule::ExactlySix};
    case TCurveEditorKind::Nitrate:
        return {"Nitrate Editor", "Update Nitrate", {"Day/Month", "Julian", "Day", "Month", valueCaption},
                TPasteRule::AtLeastFive};
    case TCurveEditorKind::CropFactor:
        break;
    }
    return {"Cover Editor", "Update Cover", {"Day/Month", "Day No", "Crop Factors", "Root Depth", "", ""},
            TPasteRule::Any};
}

// Gives no value for blank or unreadable text. The finite test is needed because "inf" and "nan"
// parse as doubles. The marker is compared in single precision, where neighbours are 0.0625 apart
// at that size, so -999999.01 counts as the marker too.
std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // -999999 stands for no number in these tables.
    if (!ok || !std::isfinite(value) || static_cast<float>(value) == -999999.0f)
        return std::nullopt;
    return value;
}

QString Shortest(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

struct TCurveEditorForm::TSeriesLook
{
    const char* name;
    QColor colour;
    int column;   // the grid column the series shows
    bool right;   // on the right axis
    bool draggable;
};

namespace {
// Each tuple holds the colour, the grid column, whether the right axis is used and whether points
// can be dragged. The order counts: BuildChart adds the graphs in this order, and the same index
// then finds both the graph and its entry here. Total Cover cannot be dragged because it is
// calculated from green and residue cover.
std::vector<std::pair<const char*, std::tuple<QColor, int, bool, bool>>> SeriesOf(TCurveEditorKind kind)
{
    switch (kind) {
    case TCurveEditorKind::Cover:
        return {{"Green Cover", {QColor(0, 128, 0), 2, false, true}},
                {"Residue Cover", {QColor(255, 0, 255), 3, false, true}},
                {"Total Cover", {QColor(193, 193, 255), 4, false, false}},
                {"Root Depth", {QColor(128, 64, 64), 5, true, true}}};
    case TCurveEditorKind::Nitrate:
        return {{"Soil Nitrate", {QColor(0, 128, 0), 4, false, true}}};
    case TCurveEditorKind::CropFactor:
        break;
    }
    return {{"Crop Factor", {QColor(0, 128, 0), 2, false, true}}, {"Root Depth", {QColor(128, 64, 64), 3, true, true}}};
}
} // namespace

TCurveEditorForm::TCurveEditorForm(TCurveEditorKind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    // Only the title and the button text are used here. The headings wait for LoadTable, because
    // the value caption can still be set after construction.
    const TKindLook look = Look(kind, m_valueCaption);
    setWindowTitle(QString::fromLatin1(look.title));
    setObjectName(QStringLiteral("TCurveEditorForm"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromLatin1(look.title), this);
    title->setObjectName(QStringLiteral("Label10"));
    title->setStyleSheet(QStringLiteral("color: #0080FF; font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);

    auto* tools = new QHBoxLayout;
    // The lambda captures the layout and the dialog by reference, which holds because it is called
    // only inside this constructor. The handlers outlive it and therefore capture the dialog
    // pointer by value.
    auto tool = [&](const QString& text, const char* name, auto handler) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, handler);
        tools->addWidget(b);
        return b;
    };
    tool(QStringLiteral("Insert row above"), "ToolbarButton971", [this] { InsertRow(false); });
    tool(QStringLiteral("Insert row below"), "ToolbarButton972", [this] { InsertRow(true); });
    tool(QStringLiteral("Delete row"), "ToolbarButton973", [this] { DeleteRow(); });
    tool(QStringLiteral("Copy table"), "ToolbarButton974", [this] { CopyTable(); });
    tool(QStringLiteral("Paste table"), "ToolbarButton975",
         [this] { PasteTable(QApplication::clipboard()->text()); });
    // The empty handler is enough, since InstantPopup opens the menu on a press and the menu's
    // actions do the work.
    QToolButton* newButton = tool(QStringLiteral("New..."), "ToolbarButton976", [] {});
    auto* newMenu = new QMenu(newButton);
    newMenu->setObjectName(QStringLiteral("PopupMenu2"));
    if (kind == TCurveEditorKind::Nitrate) {
        for (int years = 1; years <= 10; ++years)
            newMenu->addAction(QStringLiteral("Empty dataset (monthly values x %1yr)").arg(years), this,
                               [this, years] { ClearAll(years); });
    } else {
        newMenu->addAction(QStringLiteral("Empty dataset"), this, [this] { ClearAll(); });
        // Presets whose data is still to come: shown, without an action.
        QMenu* pasture = newMenu->addMenu(QStringLiteral("Pasture"));
        pasture->addAction(QStringLiteral("Summer active"));
        QMenu* broadacre = newMenu->addMenu(QStringLiteral("Broadacre"));
        broadacre->addAction(QStringLiteral("Summer Crop"));
        broadacre->addAction(QStringLiteral("Winter Crop"));
        newMenu->addAction(QStringLiteral("Horticultural"));
        newMenu->addAction(QStringLiteral("Sugarcane"));
        newMenu->addAction(QStringLiteral("From existing record..."));
    }
    newButton->setMenu(newMenu);
    newButton->setPopupMode(QToolButton::InstantPopup);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(kGridRows, 6, left);
    m_grid->setObjectName(QStringLiteral("Grid"));
    leftLayout->addWidget(m_grid, 1);
    leftLayout->addWidget(new QLabel(QStringLiteral("Comments"), left));
    m_comments = new QPlainTextEdit(left);
    m_comments->setObjectName(QStringLiteral("CommentsMemo"));
    m_comments->setMaximumHeight(90);
    leftLayout->addWidget(m_comments);
    m_chart = new QCustomPlot(splitter);
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->setMinimumWidth(300);
    splitter->addWidget(left);
    splitter->addWidget(m_chart);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_update = new QPushButton(QString::fromLatin1(look.update), this);
    m_update->setObjectName(QStringLiteral("bCreate"));
    m_update->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(m_update);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The table is written before the dialog closes, so it is up to date when exec() returns to
    // the opener.
    connect(m_update, &QPushButton::clicked, this, [this] {
        WriteBack();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both builders need the grid and the chart to exist already. BuildChart also fills m_series,
    // which every redraw and mouse handler indexes.
    BuildGrid();
    BuildChart();
    // PasteTable and ClearAll ask and warn through these two callables and open no message box
    // themselves, so both must be set before either method can run.
    Confirm = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text) == QMessageBox::Yes;
    };
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    resize(852, 545);
}

TCurveEditorForm::~TCurveEditorForm() = default;

void TCurveEditorForm::BuildGrid()
{
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #0080FF; color: white; padding: 2px; }"));
    m_grid->verticalHeader()->hide();
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, c == 0 ? 64 : 72);
    // Runs after an edit by the user; changes made by code are kept out by blocked signals or
    // m_filling. For nitrate the day number and the day and month pair describe the same date, so
    // an edit of one side rewrites the other. A pair with only one half filled in changes nothing
    // yet.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || !item)
            return;
        // The cell being edited keeps what the user typed; the others follow it.
        if (m_kind == TCurveEditorKind::Nitrate) {
            // Without the block, each SetCell below would enter this handler again. It ends with
            // this branch, and Recompute sets its own.
            const QSignalBlocker block(m_grid);
            const int r = item->row(), column = item->column();
            std::optional<int> day;
            if (column == 1) {
                bool ok = false;
                const int julian = Cell(r, 1).toInt(&ok);
                if (ok && julian > 0 && julian <= 365)
                    day = julian;
            } else if (column == 2 || column == 3) {
                bool d = false, m = false;
                const int dd = Cell(r, 2).toInt(&d), mm = Cell(r, 3).toInt(&m);
                if (d && m)
                    day = DayOfYear(dd, mm);
            }
            if (day) {
                // 2001 is not a leap year, so days 1 to 365 cover it exactly. Day 60 is 59 days
                // after 1 January, which gives 1 March, and the cells read day 1 and month 3.
                const QDate date = QDate(2001, 1, 1).addDays(*day - 1);
                const QString texts[] = {DayMonthText(*day), QString::number(*day), QString::number(date.day()),
                                         QString::number(date.month())};
                for (int c = 0; c < 4; ++c)
                    if (c != column)
                        SetCell(r, c, texts[c]);
            }
        }
        Recompute();
    });
}

void TCurveEditorForm::BuildChart()
{
    // A single nitrate curve needs no legend.
    m_chart->legend->setVisible(m_kind != TCurveEditorKind::Nitrate);
    m_chart->xAxis->setLabel(QStringLiteral("Day"));
    m_chart->xAxis->setRange(0, 366);
    if (m_kind == TCurveEditorKind::Nitrate) {
        m_chart->yAxis->setLabel(QStringLiteral("Nitrate (kg/ha)"));
        m_chart->yAxis->setLabelColor(QColor(0, 128, 0));
    } else {
        m_chart->yAxis->setLabel(QStringLiteral("Cover (%)"));
        // Cover is in percent and crop factors lie around 1, so each gets a fixed left range. For
        // these two kinds RedrawChart rescales only the right axis.
        m_chart->yAxis->setRange(0, m_kind == TCurveEditorKind::Cover ? 100 : 1.1);
        m_chart->yAxis2->setVisible(true);
        m_chart->yAxis2->setLabel(QStringLiteral("Depth (mm)"));
    }
    // The graphs must be appended in the order of SeriesOf, because the later code pairs
    // m_series[i] with entry i.
    for (const auto& [name, look] : SeriesOf(m_kind)) {
        const auto& [colour, column, right, draggable] = look;
        QCPGraph* graph = m_chart->addGraph(m_chart->xAxis, right ? m_chart->yAxis2 : m_chart->yAxis);
        graph->setName(QString::fromLatin1(name));
        graph->setPen(QPen(colour, 2));
        if (QString::fromLatin1(name) != QLatin1String("Total Cover"))
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, Qt::white, 6));
        m_series.push_back(graph);
    }
    connect(m_chart, &QCustomPlot::mousePress, this, &TCurveEditorForm::ChartMousePress);
    connect(m_chart, &QCustomPlot::mouseMove, this, &TCurveEditorForm::ChartMouseMove);
    connect(m_chart, &QCustomPlot::mouseRelease, this, &TCurveEditorForm::ChartMouseRelease);
}

// A cell that was never filled has no item, and it reads as empty text just like a cleared one.
QString TCurveEditorForm::Cell(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

// Creates the item on first use. Changing an item raises itemChanged, so the callers here block
// the grid's signals first; otherwise each cell written would start a full Recompute.
void TCurveEditorForm::SetCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, column, item);
    }
    item->setText(text);
}

QStringList TCurveEditorForm::RowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        texts << Cell(row, c);
    return texts;
}

// Counts all rows of the grid, filled or blank.
int TCurveEditorForm::DataRowCount() const
{
    return m_grid->rowCount();
}

// The columns a row needs from the user. Total Cover, column 4 of a cover table, is left out
// because it is derived. The vectors are static, so the returned reference stays valid.
const std::vector<int>& TCurveEditorForm::KeyColumns() const
{
    static const std::vector<int> cover{1, 2, 3, 5}, nitrate{1, 4}, factor{1, 2, 3};
    return m_kind == TCurveEditorKind::Cover ? cover : m_kind == TCurveEditorKind::Nitrate ? nitrate : factor;
}

// Empty means that no key column holds a readable number, so a row with only words in it is empty
// too. RowComplete is the opposite end; a row that is neither is partly filled, and Colour marks
// it red.
bool TCurveEditorForm::RowEmpty(int row) const
{
    for (int c : KeyColumns())
        if (Number(Cell(row, c)))
            return false;
    return true;
}

bool TCurveEditorForm::RowComplete(int row) const
{
    for (int c : KeyColumns())
        if (!Number(Cell(row, c)))
            return false;
    return true;
}

// Gives -1 for an index outside the series of this kind, which DragPoint takes as a refusal.
int TCurveEditorForm::TargetColumn(int series) const
{
    const auto all = SeriesOf(m_kind);
    return series >= 0 && series < int(all.size()) ? std::get<1>(all[std::size_t(series)].second) : -1;
}

// Grid row i shows table point i. Cells below the last point are not cleared, so the method
// expects a fresh grid. Without a table it stops after the headings and widths.
void TCurveEditorForm::LoadTable()
{
    const TKindLook look = Look(m_kind, m_valueCaption);
    m_grid->setHorizontalHeaderLabels(look.headings);
    // Every heading readable; the grid as wide as its columns.
    const QFontMetrics metrics(m_grid->horizontalHeader()->font());
    // Starts with the scroll bar and the frame, so that the columns added below fit without
    // scrolling sideways.
    int width = m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth();
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        // value() gives an empty string past the end of the list, so the sixth column of a nitrate
        // grid, which has five headings, shrinks to 24 pixels.
        const int column = look.headings.value(c).isEmpty() ? 24 : std::max(56, metrics.horizontalAdvance(look.headings[c]) + 18);
        m_grid->setColumnWidth(c, column);
        width += column;
    }
    // The chart was created as a child of the splitter, so its parent is the splitter to size. The
    // chart gets what is left but at least 300: in an 852 wide dialog a grid of 500 leaves it 312.
    if (auto* splitter = qobject_cast<QSplitter*>(m_chart->parentWidget()))
        splitter->setSizes({width, std::max(300, this->width() - width - 40)});
    if (!m_table)
        return;
    const int n = m_table->GetCount();
    if (m_grid->rowCount() < n)
        m_grid->setRowCount(n);
    {
        const QSignalBlocker block(m_grid);
        m_filling = true;
        for (int i = 0; i < n; ++i) {
            const double x = m_table->GetX(i), y = m_table->GetY(i), z = m_table->GetZ(i), w = m_table->GetW(i);
            // The table holds the day as a double, while the labels need a whole day: 59.6 becomes
            // 60.
            const int day = int(std::lround(x));
            if (m_kind == TCurveEditorKind::Cover) {
                const QString texts[] = {DayMonthText(day), QString::number(day), CoverText(y), CoverText(z),
                                         CoverText(TotalCover(y, z)), Shortest(w)};
                for (int c = 0; c < 6; ++c)
                    SetCell(i, c, texts[c]);
            } else if (m_kind == TCurveEditorKind::Nitrate) {
                // Day 0 is no date, so the row stays blank instead of moving later points up.
                // WriteBack leaves out day 0 as well.
                if (day == 0)
                    continue;
                const QDate date = QDate(2001, 1, 1).addDays(day - 1);
                const QString texts[] = {DayMonthText(day), QString::number(day), QString::number(date.day()),
                                         QString::number(date.month()), CoverText(y)};
                for (int c = 0; c < 5; ++c)
                    SetCell(i, c, texts[c]);
            } else {
                const QString texts[] = {DayMonthText(day), QString::number(day), CoverText(y), Shortest(z)};
                for (int c = 0; c < 4; ++c)
                    SetCell(i, c, texts[c]);
            }
        }
        m_filling = false;
    }
    m_comments->setPlainText(m_table->GetComments());
    // One pass after the fill replaces a pass per cell, which the blocked signals held back.
    Recompute();
}

// Brings the derived cells, the colours and the chart into line with what the cells say now.
// Nitrate has no branch because the edit handler has already matched its date cells. The signals
// stay blocked throughout, since both SetCell and Colour change items and would lead straight back
// here.
void TCurveEditorForm::Recompute()
{
    const QSignalBlocker block(m_grid);
    if (m_kind == TCurveEditorKind::Cover)
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            // A total needs all three entries. A row still being typed is left alone until then.
            const QString day = Cell(r, 1), green = Cell(r, 2), residue = Cell(r, 3);
            if (day.isEmpty() || green.isEmpty() || residue.isEmpty())
                continue;
            bool ok = false;
            const int d = day.trimmed().toInt(&ok);
            if (ok)
                SetCell(r, 0, DayMonthText(d));
            const auto g = Number(green), res = Number(residue);
            if (g && res)
                SetCell(r, 4, CoverText(TotalCover(*g, *res)));
        }
    else if (m_kind == TCurveEditorKind::CropFactor)
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            bool ok = false;
            const int d = Cell(r, 1).trimmed().toInt(&ok);
            if (ok && Cell(r, 0).isEmpty())
                SetCell(r, 0, DayMonthText(d));
        }
    Colour();
    RedrawChart();
}

// Must run with the grid's signals blocked, because setting a brush or a font on an item raises
// itemChanged just as new text does. The callers hold that block.
void TCurveEditorForm::Colour()
{
    // The integer value of m_kind picks the row and the grid column picks the colour, so the rows
    // must follow the order of the enum's values.
    static const QColor kColours[3][6] = {
        {Qt::black, Qt::black, QColor(0, 128, 0), QColor(255, 0, 255), QColor(191, 191, 255), QColor(128, 64, 64)},
        {Qt::black, Qt::black, Qt::black, Qt::black, QColor(0, 128, 0), Qt::black},
        {Qt::black, Qt::black, QColor(0, 128, 0), QColor(255, 0, 255), Qt::black, Qt::black}};
    const int kind = int(m_kind);
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const bool empty = RowEmpty(r);
        if (empty && Cell(r, 0).isEmpty() && Cell(r, 1).isEmpty())
            continue;
        // A cover row with day 120 and green cover 40 but no root depth turns red. For cover and
        // crop factor, such a row is also one that WriteBack leaves out.
        const bool incomplete = !empty && !RowComplete(r);
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            QTableWidgetItem* item = m_grid->item(r, c);
            if (!item)
                continue;
            item->setBackground(incomplete ? QColor(Qt::red) : QColor(Qt::white));
            item->setForeground(incomplete ? QColor(Qt::white) : kColours[kind][c]);
            QFont font = item->font();
            font.setItalic(m_kind == TCurveEditorKind::Cover && c == 4);
            item->setFont(font);
        }
    }
}

// Rebuilds every curve from the cells, so a change that is not in a cell disappears here. The plot
// keeps its points sorted by day, so a point's index in a graph need not be its grid row.
void TCurveEditorForm::RedrawChart()
{
    const auto looks = SeriesOf(m_kind);
    for (QCPGraph* graph : m_series)
        graph->data()->clear();
    // The largest value on the axis that is rescaled at the end: nitrate on the left, root depth
    // on the right.
    double top = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto day = Number(Cell(r, 1));
        if (!day)
            continue;
        if (m_kind == TCurveEditorKind::Nitrate) {
            if (Cell(r, 4).isEmpty())
                continue;
            const double value = Number(Cell(r, 4)).value_or(0);
            m_series[0]->addData(*day, value);
            top = std::max(top, value);
            continue;
        }
        // Column 5 exists as a key only for cover, where the root depth may be missing. A crop
        // factor row has its root depth in column 3 and is not drawn without it.
        bool present = true;
        for (int c : KeyColumns())
            if (c != 5 && Cell(r, c).isEmpty())
                present = false;
        if (m_kind == TCurveEditorKind::Cover && Cell(r, 4).isEmpty())
            present = false;
        if (!present)
            continue;
        for (std::size_t s = 0; s < looks.size(); ++s) {
            const int column = std::get<1>(looks[s].second);
            const auto value = Number(Cell(r, column));
            // A cover row without a root depth draws it at 0.
            if (!value && !(m_kind == TCurveEditorKind::Cover && column == 5))
                continue;
            m_series[s]->addData(*day, value.value_or(0));
            if (std::get<2>(looks[s].second))
                top = std::max(top, value.value_or(0));
        }
    }
    // Leaves a tenth of headroom: a top of 200 gives 0 to 220. The floor of 1 keeps the range from
    // collapsing when there is no point or all are 0.
    if (m_kind == TCurveEditorKind::Nitrate)
        m_chart->yAxis->setRange(0, std::max(1.0, top * 1.1));
    else
        m_chart->yAxis2->setRange(0, std::max(1.0, top * 1.1));
    m_chart->replot();
}

void TCurveEditorForm::InsertRow(bool below)
{
    // With no current cell the row is -1. It is raised to 0, so the new row goes first, or second
    // for "below".
    const int current = std::max(0, m_grid->currentRow());
    m_grid->insertRow(below ? current + 1 : current);
    Recompute();
}

void TCurveEditorForm::DeleteRow()
{
    // Here no current cell means that nothing is deleted, unlike InsertRow, which falls back to
    // the first row.
    const int current = m_grid->currentRow();
    if (current < 0)
        return;
    m_grid->removeRow(current);
    Recompute();
}

QString TCurveEditorForm::CopyTable() const
{
    std::vector<QStringList> rows;
    QStringList heading;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        heading << (m_grid->horizontalHeaderItem(c) ? m_grid->horizontalHeaderItem(c)->text() : QString());
    rows.push_back(heading);
    // The grid has six columns for every kind, so the unused ones on the right are cut from the
    // heading and from each row.
    const int columns = m_kind == TCurveEditorKind::Nitrate ? 5 : m_kind == TCurveEditorKind::Cover ? 6 : 4;
    rows.front() = rows.front().mid(0, columns);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows.push_back(RowTexts(r).mid(0, columns));
    const QString text = CopyTableText(rows, KeyColumns());
    QApplication::clipboard()->setText(text);
    return text;
}

// The text is parsed before the question is asked, and the grid is cleared only after a yes, so a
// refusal or a bad paste keeps the cells. The table behind the grid is not touched.
void TCurveEditorForm::PasteTable(const QString& text)
{
    const int columns = m_kind == TCurveEditorKind::Nitrate ? 5 : m_kind == TCurveEditorKind::Cover ? 6 : 4;
    const TPasteResult pasted = ParseCurvePaste(text, Look(m_kind, m_valueCaption).paste, columns);
    if (pasted.failedLine == -1) {
        Warn(pasted.error);
        return;
    }
    // A table that does not read changes nothing and names its line.
    if (!pasted.Ok()) {
        Warn(pasted.error);
        return;
    }
    if (!Confirm(QStringLiteral("Are you sure you want to overwrite data with clipboard contents???")))
        return;
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    // A nitrate grid takes exactly the number of rows pasted. The other kinds keep their row
    // count, and the loop below stops at the grid's last row.
    if (m_kind == TCurveEditorKind::Nitrate)
        m_grid->setRowCount(int(pasted.rows.size()));
    for (int r = 0; r < int(pasted.rows.size()) && r < m_grid->rowCount(); ++r)
        for (int c = 0; c < int(pasted.rows[std::size_t(r)].size()); ++c)
            SetCell(r, c, pasted.rows[std::size_t(r)][c]);
    Colour();
    RedrawChart();
}

// Clears the cells only; the table keeps its points until WriteBack. A year count above 0 matters
// for nitrate alone and lays out the dates of monthly rows.
void TCurveEditorForm::ClearAll(int nitrateYears)
{
    if (!Confirm(QStringLiteral("Are you sure you want to clear all data?")))
        return;
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    if (m_kind == TCurveEditorKind::Nitrate && nitrateYears > 0) {
        const std::vector<QStringList> rows = MonthlyNitrateRows(nitrateYears);
        if (m_grid->rowCount() < int(rows.size()))
            m_grid->setRowCount(int(rows.size()));
        // Fills the four date columns and leaves column 4 blank for the nitrate values.
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < 4; ++c)
                SetCell(r, c, rows[std::size_t(r)][c]);
    }
    Colour();
    RedrawChart();
}

// Puts a dragged value into the first row with that day and redraws from the cells. Returns false
// when the series is unknown or no row has the day, and then nothing changes.
bool TCurveEditorForm::DragPoint(int series, int day, double value)
{
    const int column = TargetColumn(series);
    if (column < 0)
        return false;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        bool ok = false;
        // toInt gives 0 for blank text, so without the check of ok a blank row would match day 0.
        if (Cell(r, DayColumn()).trimmed().toInt(&ok) == day && ok) {
            m_grid->scrollToItem(m_grid->item(r, 0) ? m_grid->item(r, 0) : m_grid->item(r, column),
                                 QAbstractItemView::PositionAtTop);
            const QSignalBlocker block(m_grid);
            // Two decimals are kept, so 43.4567 is stored as 43.46, and the redraw moves the point
            // to that value.
            SetCell(r, column, QString::number(std::round(value * 100.0) / 100.0, 'g', 12));
            RedrawChart();
            return true;
        }
    }
    return false;
}

// Picks the nearest point of all draggable curves, measured on screen because the two axes have
// different scales. A point must be closer than 8 pixels; otherwise m_dragSeries stays -1 and the
// move and release handlers do nothing.
void TCurveEditorForm::ChartMousePress(QMouseEvent* event)
{
    m_dragSeries = -1;
    const auto looks = SeriesOf(m_kind);
    double best = 8; // pixels
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        if (!std::get<3>(looks[s].second))
            continue;
        QCPGraph* graph = m_series[s];
        int index = 0;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it, ++index) {
            const QPointF at = graph->coordsToPixels(it->key, it->value);
            const double distance = QLineF(at, event->position()).length();
            if (distance < best) {
                best = distance;
                m_dragSeries = int(s);
                m_dragIndex = index;
            }
        }
    }
    if (m_dragSeries >= 0)
        m_chart->setInteractions(QCP::Interactions());
}

// Moves the point in the graph's data only; the cell follows on release. The day is the sort key
// and stays unchanged, so m_dragIndex keeps pointing at the same point during the drag.
void TCurveEditorForm::ChartMouseMove(QMouseEvent* event)
{
    if (m_dragSeries < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    QCPGraph* graph = m_series[std::size_t(m_dragSeries)];
    auto it = graph->data()->begin() + m_dragIndex;
    // Points move up and down only.
    it->value = graph->valueAxis()->pixelToCoord(event->position().y());
    m_chart->replot();
}

void TCurveEditorForm::ChartMouseRelease(QMouseEvent*)
{
    if (m_dragSeries < 0)
        return;
    QCPGraph* graph = m_series[std::size_t(m_dragSeries)];
    const auto it = graph->data()->constBegin() + m_dragIndex;
    const int series = m_dragSeries;
    // The drag ends before DragPoint runs. Day and value are passed as copies, because its redraw
    // clears the data that the iterator points into.
    m_dragSeries = -1;
    DragPoint(series, int(std::lround(it->key)), it->value);
}

void TCurveEditorForm::WriteBack()
{
    if (!m_table)
        return;
    struct TPoint4
    {
        double x, y, z, w;
    };
    // The points are gathered first because the table needs its count before it is written by
    // index. Skipped rows close up: if grid rows 0, 1 and 3 are kept, they become points 0, 1 and
    // 2.
    std::vector<TPoint4> points;
    if (m_kind == TCurveEditorKind::Nitrate) {
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            bool ok = false;
            const int julian = Cell(r, 1).trimmed().toInt(&ok);
            const auto value = Number(Cell(r, 4));
            if (ok && julian != 0 && value)
                points.push_back({double(julian), *value, 0, 0});
        }
    } else {
        // The last column searched for text. With nothing at all in the day and value columns, the
        // table is emptied at once.
        const int last = m_kind == TCurveEditorKind::Cover ? 4 : 2;
        bool any = false;
        for (int r = 0; r < m_grid->rowCount() && !any; ++r)
            for (int c = 1; c <= last && !any; ++c)
                any = !Cell(r, c).isEmpty();
        if (!any) {
            m_table->SetCount(0);
            m_table->SetModified(true);
            return;
        }
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            // This check is what allows the optionals below to be dereferenced: each one reads a
            // key column.
            if (!RowComplete(r))
                continue;
            const double day = *Number(Cell(r, 1));
            if (m_kind == TCurveEditorKind::Cover) {
                const double g = *Number(Cell(r, 2)), res = *Number(Cell(r, 3)), depth = *Number(Cell(r, 5));
                // A row of nothing but zeros counts as filler. Day 0 with a green cover of 40 is
                // kept.
                if (day == 0 && g == 0 && res == 0 && depth == 0)
                    continue;
                points.push_back({ToSingle(day), ToSingle(g), ToSingle(res), ToSingle(depth)});
            } else {
                const double f = *Number(Cell(r, 2)), depth = *Number(Cell(r, 3));
                if (day == 0 && f == 0 && depth == 0)
                    continue;
                points.push_back({ToSingle(day), ToSingle(f), ToSingle(depth), 0});
            }
        }
    }
    m_table->SetCount(int(points.size()));
    for (int i = 0; i < int(points.size()); ++i) {
        const TPoint4& p = points[std::size_t(i)];
        m_table->SetX(i, p.x);
        m_table->SetY(i, p.y);
        // The third value is residue cover or the crop factor's root depth, and only cover has a
        // fourth. Nitrate points leave both unwritten.
        if (m_kind != TCurveEditorKind::Nitrate)
            m_table->SetZ(i, p.z);
        if (m_kind == TCurveEditorKind::Cover)
            m_table->SetW(i, p.w);
    }
    m_table->SetComments(m_comments->toPlainText());
    m_table->SetModified(true);
}

// The editor keeps a pointer to the caller's table, which is enough because exec() blocks until
// the dialog closes. The table and the caption are set before LoadTable, which reads both; an
// empty caption keeps the form's own.
TCurveEditorOpener CurveEditorOpener()
{
    return [](TInputDataTreeObject& table, TCurveEditorKind kind, const QString& caption) {
        TCurveEditorForm editor(kind, QApplication::activeWindow());
        editor.SetEditedTable(&table);
        if (!caption.isEmpty())
            editor.SetValueCaption(caption);
        editor.LoadTable();
        editor.exec();
    };
}

} // namespace qy
