/*
 * Builds a tabbed dialog that edits a snapshot of a chart's properties. Data runs from the model
 * through `load` into the controls and `m_series`, then through `Properties` and `apply` back to a
 * model. Title, background and axis controls are read when `Properties` is called, but a single
 * set of series controls serves the whole list, so `StoreSeries` copies edits into `m_series` as
 * they are made. `m_loading` keeps the controls' change signals from storing while code fills
 * them. `Open` ties a dialog to a live chart and redraws that chart after OK.
 */
#include "ChartEditDialog.h"

#include "AdvChart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace qy {

namespace {
// Red sits in the lowest byte, then green, then blue, so 0x0080FF gives red 255, green 128, blue
// 0. Bits above the lowest 24 are ignored.
QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The inverse of `ToQColor` for the lowest 24 bits; the alpha of the QColor is dropped.
TColor FromQColor(const QColor& c)
{
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) | (static_cast<TColor>(c.blue()) << 16);
}

QIcon Swatch(TColor colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(ToQColor(colour));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so size 16
    // needs 15 to keep the right and bottom edges inside the pixmap.
    p.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

QDoubleSpinBox* RangeBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    // Values as the files write them, whatever the user's locale.
    box->setLocale(QLocale::c());
    // Must come before any value is set: the default range of a QDoubleSpinBox ends at 99.99 and
    // would clamp larger axis limits.
    box->setRange(-1e12, 1e12);
    // Values are rounded to this many decimals when set, so 1.23456 is held and read back as
    // 1.2346.
    box->setDecimals(4);
    box->setMinimumWidth(110);
    return box;
}
} // namespace

// ---- Colour button ---------------------------------------------------------------------------

TColourButton::TColourButton(QWidget* parent) : QWidget(parent), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addStretch(1);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_button, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ToQColor(m_colour), this, QStringLiteral("Colour"));
        // The colour dialog returns an invalid colour when it is cancelled; the present colour
        // then stays.
        if (c.isValid())
            SetColour(FromQColor(c));
    });
    // `m_colour` is already 0, so this emits nothing; it is needed to give the button its first
    // icon and text.
    SetColour(0);
}

// Emits `colourChanged` for a change made by code as well as by a click, so callers that fill the
// button must guard their own handlers, as the dialog does with `m_loading`. Setting the same
// colour again redraws the button but stays silent.
void TColourButton::SetColour(TColor colour)
{
    const bool changed = colour != m_colour;
    m_colour = colour;
    m_button->setIcon(Swatch(colour, fontMetrics().height()));
    m_button->setText(ToQColor(colour).name());
    if (changed)
        emit colourChanged(colour);
}

// ---- The dialog -------------------------------------------------------------------------------

TChartEditDialog::TChartEditDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Chart"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    // Chart: title and background.
    auto* chartPage = new QWidget(m_tabs);
    auto* chartForm = new QFormLayout(chartPage);
    m_title = new QPlainTextEdit(chartPage);
    // Tab moves on to the next control instead of being typed into the title.
    m_title->setTabChangesFocus(true);
    m_title->setFixedHeight(m_title->fontMetrics().height() * 3 + 12);
    chartForm->addRow(QStringLiteral("Title:"), m_title);
    m_titleVisible = new QCheckBox(QStringLiteral("Show the title"), chartPage);
    chartForm->addRow(QString(), m_titleVisible);
    m_backTop = new TColourButton(chartPage);
    m_backBottom = new TColourButton(chartPage);
    chartForm->addRow(QStringLiteral("Background, top:"), m_backTop);
    chartForm->addRow(QStringLiteral("Background, bottom:"), m_backBottom);
    m_tabs->addTab(chartPage, QStringLiteral("Chart"));

    // Only the vertical axis gets range controls. For the horizontal one those pointers stay null,
    // which `LoadAxis` and `ReadAxis` test through `automatic`.
    m_tabs->addTab(AxisPage(m_left, true), QStringLiteral("Vertical axis"));
    m_tabs->addTab(AxisPage(m_bottom, false), QStringLiteral("Horizontal axis"));

    // Series: one at a time from the list.
    auto* seriesPage = new QWidget(m_tabs);
    auto* seriesLayout = new QHBoxLayout(seriesPage);
    m_seriesList = new QListWidget(seriesPage);
    m_seriesList->setMinimumWidth(180);
    seriesLayout->addWidget(m_seriesList, 1);
    auto* seriesForm = new QFormLayout;
    m_seriesTitle = new QLineEdit(seriesPage);
    m_seriesColour = new TColourButton(seriesPage);
    m_seriesWidth = new QSpinBox(seriesPage);
    m_seriesWidth->setRange(1, 10);
    seriesForm->addRow(QStringLiteral("Title:"), m_seriesTitle);
    seriesForm->addRow(QStringLiteral("Colour:"), m_seriesColour);
    seriesForm->addRow(QStringLiteral("Line width:"), m_seriesWidth);
    m_area.group = new QGroupBox(QStringLiteral("Area:"), seriesPage);
    auto* areaForm = new QFormLayout(m_area.group);
    m_area.multipleAreas = new QComboBox(m_area.group);
    m_area.multipleAreas->addItems({QStringLiteral("None"), QStringLiteral("Stacked"), QStringLiteral("Stacked 100%")});
    areaForm->addRow(QStringLiteral("&Multiple Areas:"), m_area.multipleAreas);
    m_area.stairs = new QCheckBox(QStringLiteral("&Stairs"), m_area.group);
    m_area.inverted = new QCheckBox(QStringLiteral("Inverted"), m_area.group);
    m_area.colourEachPoint = new QCheckBox(QStringLiteral("Color &Each Point"), m_area.group);
    auto* ways = new QHBoxLayout;
    // The casts give the list one element type, which the loop needs. The combo box already has
    // its own form row, so only the three check boxes join the shared row.
    for (QWidget* w : {static_cast<QWidget*>(m_area.multipleAreas), static_cast<QWidget*>(m_area.stairs),
                       static_cast<QWidget*>(m_area.inverted), static_cast<QWidget*>(m_area.colourEachPoint)}) {
        w->setEnabled(false);
        w->setToolTip(QStringLiteral("Not used by a polygon"));
        if (w != m_area.multipleAreas)
            ways->addWidget(w);
    }
    areaForm->addRow(ways);
    m_area.pattern = new QComboBox(m_area.group);
    // The position in this list is the stored `fillPattern` (0 is Solid, 1 is Clear), so entries
    // must not be reordered or inserted between others. The same holds for the border and point
    // style lists below.
    m_area.pattern->addItems({QStringLiteral("Solid"), QStringLiteral("Clear"), QStringLiteral("Horizontal"),
                              QStringLiteral("Vertical"), QStringLiteral("Diagonal"), QStringLiteral("B.Diagonal"),
                              QStringLiteral("Cross"), QStringLiteral("Diag.Cross")});
    areaForm->addRow(QStringLiteral("&Pattern:"), m_area.pattern);
    m_area.areaColourSet = new QCheckBox(QStringLiteral("Area &Lines..."), m_area.group);
    m_area.areaColour = new TColourButton(m_area.group);
    // The check box takes the place of the row's label, so the switch and the colour it governs
    // share one line.
    areaForm->addRow(m_area.areaColourSet, m_area.areaColour);
    m_area.borderColour = new TColourButton(m_area.group);
    m_area.borderWidth = new QSpinBox(m_area.group);
    m_area.borderWidth->setRange(1, 10);
    m_area.borderStyle = new QComboBox(m_area.group);
    m_area.borderStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                  QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot"), QStringLiteral("None")});
    auto* border = new QHBoxLayout;
    border->addWidget(m_area.borderColour);
    border->addWidget(m_area.borderWidth);
    border->addWidget(m_area.borderStyle);
    auto* borderLabel = new QLabel(QStringLiteral("&Border..."), m_area.group);
    // The shortcut in the label must lead to the inner tool button, since the surrounding
    // `TColourButton` takes no keyboard focus itself.
    borderLabel->setBuddy(m_area.borderColour->Button());
    areaForm->addRow(borderLabel, border);
    seriesForm->addRow(m_area.group);
    // Hidden until `SeriesChanged` meets a polygon series.
    m_area.group->hide();
    m_pointer.group = new QGroupBox(QStringLiteral("Point"), seriesPage);
    auto* pointerForm = new QFormLayout(m_pointer.group);
    m_pointer.visible = new QCheckBox(QStringLiteral("&Visible"), m_pointer.group);
    pointerForm->addRow(m_pointer.visible);
    m_pointer.style = new QComboBox(m_pointer.group);
    m_pointer.style->addItems({QStringLiteral("Rectangle"), QStringLiteral("Circle"), QStringLiteral("Triangle"),
                               QStringLiteral("Down Triangle"), QStringLiteral("Cross"),
                               QStringLiteral("Diagonal Cross"), QStringLiteral("Star"), QStringLiteral("Diamond"),
                               QStringLiteral("Small Dot")});
    pointerForm->addRow(QStringLiteral("St&yle:"), m_pointer.style);
    m_pointer.size = new QSpinBox(m_pointer.group);
    m_pointer.size->setRange(1, 20);
    pointerForm->addRow(QStringLiteral("Si&ze:"), m_pointer.size);
    seriesForm->addRow(m_pointer.group);
    m_pointer.group->hide();
    m_seriesPage = seriesPage;
    seriesLayout->addLayout(seriesForm, 1);
    m_tabs->addTab(seriesPage, QStringLiteral("Series"));
    connect(m_seriesList, &QListWidget::currentRowChanged, this, [this](int row) { SeriesChanged(row); });
    // Takes no arguments, so it can serve signals of different signatures; Qt drops the arguments
    // a slot does not accept.
    auto store = [this] { StoreSeries(); };
    // `textEdited` fires only for the user's typing, not for `setText`. The signals connected
    // below also fire when code changes a value, which is why `StoreSeries` checks `m_loading`.
    connect(m_seriesTitle, &QLineEdit::textEdited, this, store);
    connect(m_seriesColour, &TColourButton::colourChanged, this, store);
    connect(m_seriesWidth, &QSpinBox::valueChanged, this, store);
    connect(m_area.pattern, &QComboBox::currentIndexChanged, this, store);
    connect(m_area.areaColourSet, &QCheckBox::toggled, this, store);
    connect(m_area.areaColour, &TColourButton::colourChanged, this, store);
    connect(m_area.borderColour, &TColourButton::colourChanged, this, store);
    connect(m_area.borderWidth, &QSpinBox::valueChanged, this, store);
    connect(m_area.borderStyle, &QComboBox::currentIndexChanged, this, store);
    connect(m_pointer.visible, &QCheckBox::toggled, this, store);
    connect(m_pointer.style, &QComboBox::currentIndexChanged, this, store);
    connect(m_pointer.size, &QSpinBox::valueChanged, this, store);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // `accept` is virtual, so OK runs this class's override with its check, although the base
    // class is named here.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
}

// Creates one axis page and stores its controls in `c`. With `range` false the range and
// logarithmic controls are not created.
QWidget* TChartEditDialog::AxisPage(TAxisControls& c, bool range)
{
    auto* page = new QWidget(m_tabs);
    auto* form = new QFormLayout(page);
    c.title = new QLineEdit(page);
    form->addRow(QStringLiteral("Title:"), c.title);
    c.titleVisible = new QCheckBox(QStringLiteral("Show the title"), page);
    form->addRow(QString(), c.titleVisible);
    c.visible = new QCheckBox(QStringLiteral("Show the axis"), page);
    form->addRow(QString(), c.visible);
    c.grid = new QCheckBox(QStringLiteral("Grid lines"), page);
    form->addRow(QString(), c.grid);
    c.labelSize = new QSpinBox(page);
    c.labelSize->setRange(5, 30);
    form->addRow(QStringLiteral("Label size:"), c.labelSize);
    if (range) {
        c.automatic = new QCheckBox(QStringLiteral("Range from the data"), page);
        form->addRow(QString(), c.automatic);
        c.minimum = RangeBox(page);
        c.maximum = RangeBox(page);
        form->addRow(QStringLiteral("Minimum:"), c.minimum);
        form->addRow(QStringLiteral("Maximum:"), c.maximum);
        c.logarithmic = new QCheckBox(QStringLiteral("Logarithmic"), page);
        form->addRow(QString(), c.logarithmic);
        connect(c.automatic, &QCheckBox::toggled, this, [this] { UpdateRangeEnabled(); });
    }
    return page;
}

// The limits can be edited only while the range is not taken from the data. Disabled boxes keep
// their values, and `ReadAxis` still reads them.
void TChartEditDialog::UpdateRangeEnabled()
{
    const bool fixed = !m_left.automatic->isChecked();
    m_left.minimum->setEnabled(fixed);
    m_left.maximum->setEnabled(fixed);
}

void TChartEditDialog::LoadAxis(const TAxisControls& c, const TAxisProperties& p)
{
    c.title->setText(p.title);
    c.titleVisible->setChecked(p.titleVisible);
    c.visible->setChecked(p.visible);
    c.grid->setChecked(p.gridVisible);
    c.labelSize->setValue(p.labelFontSize);
    if (c.automatic) {
        c.automatic->setChecked(p.automatic);
        c.minimum->setValue(p.minimum);
        c.maximum->setValue(p.maximum);
        c.logarithmic->setChecked(p.logarithmic);
    }
}

// Starts from `base` so that properties without a control pass through unchanged; for the
// horizontal axis that includes its range and logarithmic setting.
TAxisProperties TChartEditDialog::ReadAxis(const TAxisControls& c, const TAxisProperties& base) const
{
    TAxisProperties p = base;
    p.title = c.title->text();
    p.titleVisible = c.titleVisible->isChecked();
    p.visible = c.visible->isChecked();
    p.gridVisible = c.grid->isChecked();
    p.labelFontSize = c.labelSize->value();
    if (c.automatic) {
        p.automatic = c.automatic->isChecked();
        p.minimum = c.minimum->value();
        p.maximum = c.maximum->value();
        p.logarithmic = c.logarithmic->isChecked();
    }
    return p;
}

// Replaces everything the dialog holds with the chart's present properties; edits from an earlier
// load are lost.
void TChartEditDialog::load(const TChartModel& chart)
{
    m_loading = true;
    m_loaded = TChartProperties::Read(chart);
    m_title->setPlainText(m_loaded.title);
    m_titleVisible->setChecked(m_loaded.titleVisible);
    m_backTop->SetColour(m_loaded.backgroundStart);
    m_backBottom->SetColour(m_loaded.backgroundEnd);
    LoadAxis(m_left, m_loaded.left);
    LoadAxis(m_bottom, m_loaded.bottom);
    // Called directly because `toggled` is not emitted when the loaded state equals the one the
    // check box already had.
    UpdateRangeEnabled();
    m_series = m_loaded.series;
    // With no row chosen, `StoreSeries` returns early, so nothing is written to the new series
    // while the list is being refilled.
    m_seriesRow = -1;
    m_seriesList->clear();
    const int icon = fontMetrics().height();
    for (const TSeriesProperties& s : m_series)
        m_seriesList->addItem(new QListWidgetItem(Swatch(s.colour, icon), s.title));
    m_loading = false;
    m_seriesList->setCurrentRow(m_series.empty() ? -1 : 0);
    // Setting row -1 on an empty list changes nothing and sends no signal, so this call is what
    // disables the series controls in that case.
    SeriesChanged(m_seriesList->currentRow());
}

// Fills the series controls from `m_series[row]`. The row left behind needs no saving here,
// because `StoreSeries` has already stored its edits. A row outside the list, such as -1, disables
// and hides controls instead.
void TChartEditDialog::SeriesChanged(int row)
{
    // Without this, the first control to signal would store half-filled controls into the new
    // series. Going from a series of width 5 to one of width 2, the colour's signal would write 5
    // over the 2 before the width is loaded.
    m_loading = true;
    m_seriesRow = row;
    const bool any = row >= 0 && row < static_cast<int>(m_series.size());
    m_seriesTitle->setEnabled(any);
    m_seriesColour->setEnabled(any);
    m_seriesWidth->setEnabled(any);
    if (any) {
        const TSeriesProperties& s = m_series[static_cast<std::size_t>(row)];
        m_seriesTitle->setText(s.title);
        m_seriesColour->SetColour(s.colour);
        m_seriesWidth->setValue(s.penWidth);
        m_area.group->setVisible(s.polygon);
        m_area.pattern->setCurrentIndex(s.fillPattern);
        m_area.areaColourSet->setChecked(s.areaColourSet);
        m_area.areaColour->SetColour(s.areaColour);
        m_area.borderColour->SetColour(s.borderColour);
        m_area.borderWidth->setValue(s.borderWidth);
        m_area.borderStyle->setCurrentIndex(s.borderStyle);
        m_pointer.group->setVisible(s.polygon);
        m_pointer.visible->setChecked(s.pointerVisible);
        m_pointer.style->setCurrentIndex(s.pointerStyle);
        m_pointer.size->setValue(s.pointerSize);
    } else {
        m_area.group->hide();
        m_pointer.group->hide();
        m_seriesTitle->clear();
    }
    m_loading = false;
}

// Copies the controls into the chosen entry of `m_series`, not into the chart, and does nothing
// while controls are being filled or no valid row is chosen.
void TChartEditDialog::StoreSeries()
{
    if (m_loading || m_seriesRow < 0 || m_seriesRow >= static_cast<int>(m_series.size()))
        return;
    TSeriesProperties& s = m_series[static_cast<std::size_t>(m_seriesRow)];
    s.title = m_seriesTitle->text();
    s.colour = m_seriesColour->GetColour();
    s.penWidth = m_seriesWidth->value();
    // The area and point controls are hidden for other series, whose stored values are therefore
    // left alone.
    if (s.polygon) {
        s.fillPattern = m_area.pattern->currentIndex();
        s.areaColourSet = m_area.areaColourSet->isChecked();
        s.areaColour = m_area.areaColour->GetColour();
        s.borderColour = m_area.borderColour->GetColour();
        s.borderWidth = m_area.borderWidth->value();
        s.borderStyle = m_area.borderStyle->currentIndex();
        s.pointerVisible = m_pointer.visible->isChecked();
        s.pointerStyle = m_pointer.style->currentIndex();
        s.pointerSize = m_pointer.size->value();
    }
    // Keeps the list's text and colour swatch in step with the edit.
    if (QListWidgetItem* item = m_seriesList->item(m_seriesRow)) {
        item->setText(s.title);
        item->setIcon(Swatch(s.colour, fontMetrics().height()));
    }
}

// Starts from the loaded snapshot so that properties without a control survive. Neither the
// snapshot nor the controls change, so it can be called repeatedly, as `accept` and then `apply`
// do.
TChartProperties TChartEditDialog::Properties() const
{
    TChartProperties p = m_loaded;
    p.title = m_title->toPlainText();
    p.titleVisible = m_titleVisible->isChecked();
    p.backgroundStart = m_backTop->GetColour();
    p.backgroundEnd = m_backBottom->GetColour();
    p.left = ReadAxis(m_left, m_loaded.left);
    p.bottom = ReadAxis(m_bottom, m_loaded.bottom);
    p.series = m_series;
    return p;
}

void TChartEditDialog::apply(TChartModel& chart) const
{
    Properties().Apply(chart);
}

// An empty text from `Problem` means the values are accepted.
void TChartEditDialog::accept()
{
    const QString problem = Properties().Problem();
    if (!problem.isEmpty()) {
        if (ShowError)
            ShowError(problem);
        else
            QMessageBox::warning(this, windowTitle(), problem);
        // Returning without the base call keeps the dialog open and `accepted` unsent, so the
        // handler set up in `Open` does not write to the chart.
        return;
    }
    QDialog::accept();
}

void TChartEditDialog::ShowSeries(int series)
{
    // An index outside the list leaves the current page as it is; the default of -1 in `Open`
    // relies on this.
    if (series < 0 || series >= m_seriesList->count())
        return;
    m_tabs->setCurrentWidget(m_seriesPage);
    // A change of row reaches `SeriesChanged` through the list's signal, which fills the controls.
    m_seriesList->setCurrentRow(series);
}

TChartEditDialog* TChartEditDialog::Open(TAdvChart& chart, QWidget* parent, int series)
{
    auto* dialog = new TChartEditDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (TChartModel* model = chart.Model())
        dialog->load(*model);
    dialog->ShowSeries(series);
    // The dialog does not block, so the chart may be destroyed while it is open; the guarded
    // pointer then becomes null.
    QPointer<TAdvChart> target(&chart);
    connect(dialog, &QDialog::accepted, dialog, [dialog, target] {
        // The model is asked for again at OK rather than kept from the opening, because `Detach`
        // may have released it meanwhile.
        if (!target || !target->Model())
            return;
        dialog->apply(*target->Model());
        const TChartModel& m = *target->Model();
        // The background is handed to the widget separately, after `apply` has updated the model
        // and before the rebuild redraws.
        target->SetBackgroundGradient(m.backgroundStart, m.backgroundEnd);
        target->Rebuild();
    });
    // Returns at once. The pointer handed back is valid only until the dialog closes and deletes
    // itself.
    dialog->open();
    return dialog;
}

} // namespace qy
