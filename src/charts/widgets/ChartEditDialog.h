#pragma once
// TChartEditDialog: the chart-editing dialog. It edits one chart's title and
// background, its vertical axis (title, grid, range, logarithmic scale) and
// horizontal axis (title, grid, label size), and each series' title, colour
// and line width; a polygon's series also its area (fill pattern, the
// colour behind it and the outline) and the symbols at its vertices. `load`
// fills it from a chart, `apply` writes it back;
// Cancel, Escape and the close button write nothing. A fixed range whose
// minimum is not below its maximum is refused with a message, and the dialog
// stays open.
//
// The edits hold until the chart is next rebuilt from its data.

#include "charts/ChartProperties.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace qy {

class TAdvChart;

// A button showing a colour; a click picks another one.
class TColourButton : public QWidget
{
    Q_OBJECT
public:
    explicit TColourButton(QWidget* parent = nullptr);
    void SetColour(TColor colour);
    TColor GetColour() const { return m_colour; }
    QToolButton* Button() const { return m_button; }
signals:
    void colourChanged(TColor colour);

private:
    QToolButton* m_button;
    TColor m_colour = 0;
};

class TChartEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TChartEditDialog(QWidget* parent = nullptr);

    void load(const TChartModel& chart);
    void apply(TChartModel& chart) const;
    // What the controls hold now.
    TChartProperties Properties() const;

    // Opens the dialog (window-modal, without blocking) on a chart; OK
    // writes the edits to it and redraws it. The dialog deletes itself. With
    // a series index it opens on the Series page with that series chosen.
    static TChartEditDialog* Open(TAdvChart& chart, QWidget* parent, int series = -1);
    // The Series page with the series of that index chosen.
    void ShowSeries(int series);

    // Shows why OK was refused; a message box unless replaced (tests).
    std::function<void(const QString&)> ShowError;

    QTabWidget* Tabs() const { return m_tabs; }
    QPlainTextEdit* TitleEdit() const { return m_title; }
    QCheckBox* TitleVisible() const { return m_titleVisible; }
    TColourButton* BackgroundTop() const { return m_backTop; }
    TColourButton* BackgroundBottom() const { return m_backBottom; }
    struct TAxisControls
    {
        QLineEdit* title = nullptr;
        QCheckBox* titleVisible = nullptr;
        QCheckBox* visible = nullptr;
        QCheckBox* grid = nullptr;
        QCheckBox* automatic = nullptr;
        QDoubleSpinBox* minimum = nullptr;
        QDoubleSpinBox* maximum = nullptr;
        QCheckBox* logarithmic = nullptr;
        QSpinBox* labelSize = nullptr;
    };
    const TAxisControls& VerticalAxis() const { return m_left; }
    const TAxisControls& HorizontalAxis() const { return m_bottom; }
    QListWidget* SeriesList() const { return m_seriesList; }
    QLineEdit* SeriesTitle() const { return m_seriesTitle; }
    TColourButton* SeriesColour() const { return m_seriesColour; }
    QSpinBox* SeriesWidth() const { return m_seriesWidth; }
    // The area of a polygon series (shown for polygons only): the fill
    // pattern, the colour behind it ("Area Lines") and the outline ("Border").
    struct TAreaControls
    {
        QGroupBox* group = nullptr;
        QComboBox* pattern = nullptr;
        QCheckBox* areaColourSet = nullptr;
        TColourButton* areaColour = nullptr;
        TColourButton* borderColour = nullptr;
        QSpinBox* borderWidth = nullptr;
        QComboBox* borderStyle = nullptr;
        // Shown as the series editor shows them; they do nothing for a
        // polygon, so they are not enabled.
        QComboBox* multipleAreas = nullptr;
        QCheckBox* stairs = nullptr;
        QCheckBox* inverted = nullptr;
        QCheckBox* colourEachPoint = nullptr;
    };
    const TAreaControls& Area() const { return m_area; }
    // The symbols at a polygon's vertices (shown for polygons only).
    struct TPointerControls
    {
        QGroupBox* group = nullptr;
        QCheckBox* visible = nullptr;
        QComboBox* style = nullptr;
        QSpinBox* size = nullptr;
    };
    const TPointerControls& Pointer() const { return m_pointer; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

    void accept() override;

private:
    QWidget* AxisPage(TAxisControls& c, bool range);
    void LoadAxis(const TAxisControls& c, const TAxisProperties& p);
    TAxisProperties ReadAxis(const TAxisControls& c, const TAxisProperties& base) const;
    void SeriesChanged(int row);
    void StoreSeries();
    void UpdateRangeEnabled();

    TChartProperties m_loaded;
    mutable std::vector<TSeriesProperties> m_series;
    int m_seriesRow = -1;
    bool m_loading = false;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_title;
    QCheckBox* m_titleVisible;
    TColourButton* m_backTop;
    TColourButton* m_backBottom;
    TAxisControls m_left, m_bottom;
    QListWidget* m_seriesList;
    QLineEdit* m_seriesTitle;
    TColourButton* m_seriesColour;
    QSpinBox* m_seriesWidth;
    TAreaControls m_area;
    TPointerControls m_pointer;
    QWidget* m_seriesPage;
    QDialogButtonBox* m_buttons;
};

} // namespace qy
