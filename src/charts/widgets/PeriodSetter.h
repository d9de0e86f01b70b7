#pragma once
// Small decorated setter widgets painted with QPainter:
// - TCustomSetter: a bevelled panel with curved corners in one base colour,
//   with a sunken white window where its plot lies.
// - TPeriodSetter: a period of dates on a time axis shown as one bar in that
//   window; drag an end of the bar to move that end, its middle to move the
//   whole period, double-click for the whole data range. The rules live in
//   the headless TPeriodSetterModel.
//
// Main thread only.

#include "charts/PeriodSetter.h"
#include "core/Tools.h"

#include <QWidget>

class QPainter;

namespace qy {

// Draws the bevelled panel of a setter over `size`, with the plot window.
void DrawSetterPanel(QPainter& painter, const QSize& size, const QRect& plot, TColor panelColour);

// Draws one horizontal bar of a Gantt row: filled, framed, a hovered bar
// with a darker frame.
void DrawGanttBar(QPainter& painter, const QRectF& bar, TColor colour, bool hovered);

class TCustomSetter : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomSetter(QWidget* parent = nullptr);
    void SetPanelColor(TColor colour);
    TColor GetPanelColor() const { return m_panelColour; }
    // Margins in percent of the widget's size (left, top, right, bottom).
    void SetMargins(int left, int top, int right, int bottom);
    // The plot window inside the panel; `labelRoom` pixels are kept below it.
    QRect PlotRect(int labelRoom = 0) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor m_panelColour = 0x80FFFF; // red 255, green 255, blue 128
    int m_left = 2, m_top = 4, m_right = 2, m_bottom = 2;
};

class TPeriodSetter : public TCustomSetter
{
    Q_OBJECT
public:
    explicit TPeriodSetter(QWidget* parent = nullptr);

    TPeriodSetterModel& Model() { return m_model; }
    const TPeriodSetterModel& Model() const { return m_model; }

    void SetPeriod(double start, double end) { m_model.SetPeriod(start, end), update(); }
    void SetPeriodStart(double date) { m_model.SetPeriodStart(date), update(); }
    void SetPeriodEnd(double date) { m_model.SetPeriodEnd(date), update(); }
    double GetPeriodStart() const { return m_model.GetPeriodStart(); }
    double GetPeriodEnd() const { return m_model.GetPeriodEnd(); }
    void SetDataMinimum(double date) { m_model.SetDataMinimum(date), update(); }
    void SetDataMaximum(double date) { m_model.SetDataMaximum(date), update(); }
    void SetBarColor(TColor colour) { m_barColour = colour, update(); }
    void SetBarPenColor(TColor colour) { m_barPenColour = colour, update(); }
    void SetBackColor(TColor colour) { m_backColour = colour, update(); }
    void SetLabelColor(TColor colour) { m_labelColour = colour, update(); }
    // The window where the bar lies, below it the year labels.
    QRect BarRect() const { return PlotRect(LabelRoom()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int LabelRoom() const;
    void UpdatePlot();
    void UpdateCursor();

    TPeriodSetterModel m_model;
    TColor m_barColour = 0x00FFFF; // yellow
    TColor m_barPenColour = 0xFF0000;
    TColor m_backColour = 0xFFFFFF;
    TColor m_labelColour = 0xFF8000;
};

} // namespace qy
