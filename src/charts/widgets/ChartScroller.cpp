/*
 * Turns mouse and wheel events into calls on the scroller model, which holds the bars and asks for
 * a repaint through its callback. Painting reads pixel positions, bar height and the hovered bar
 * back from the model. Both need the model to know the current plot rectangle, so it is handed
 * over at each resize and again at the start of each paint.
 */
#include "ChartScroller.h"

#include "ScrollerEditDialog.h"

#include "ChartPainting.h"
#include "core/Formats.h"
#include "core/widgets/WidgetTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace qy {

TChartScroller::TChartScroller(QWidget* parent) : TCustomSetter(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    SetMargins(2, 12, 2, 2);
    m_model.onRepaint = [this] { update(); };
}

QRect TChartScroller::BarsRect() const
{
    // The room kept below the bars is the height of the 7 point font that paintEvent uses for the
    // axis labels; change both together.
    return PlotRect(QFontMetrics(ChartFont(7)).height());
}

void TChartScroller::UpdatePlot()
{
    const QRect r = BarsRect();
    m_model.SetPlot(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TChartScroller::resizeEvent(QResizeEvent* event)
{
    TCustomSetter::resizeEvent(event);
    UpdatePlot();
}

void TChartScroller::paintEvent(QPaintEvent*)
{
    // Margins can change without a resize, so the rectangle is passed on again before pixel
    // positions are read.
    UpdatePlot();
    QPainter p(this);
    const QRect plot = BarsRect();
    DrawSetterPanel(p, size(), plot, GetPanelColor());

    // Grid lines at whole values when they are far enough apart.
    const double min = m_model.AxisMinimum(), max = m_model.AxisMaximum();
    p.setPen(QColor(233, 233, 233));
    const double pixelsPerStep = plot.width() / std::max(1e-9, max - min);
    int step = 1;
    // The step doubles until the lines are at least 40 pixels apart: at 3 pixels per unit it goes
    // 1, 2, 4, 8, 16, as 16 gives 48. The upper bound ends the loop on very wide ranges.
    while (pixelsPerStep * step < 40 && step < 1000000)
        step *= 2;
    const QFont labelFont = ChartFont(7);
    const QFontMetrics lm(labelFont);
    p.setFont(labelFont);
    // Starts at the first multiple of the step inside the axis: minimum 5 with step 16 starts at
    // 16.
    for (double v = std::ceil(min / step) * step; v <= max; v += step) {
        const int x = qRound(m_model.PixelOf(v));
        p.setPen(QColor(233, 233, 233));
        p.drawLine(x, plot.top() + 2, x, plot.bottom() - 2);
        int y = 0, m = 0, d = 0;
        DecodeDate(v, y, m, d);
        const QString text = YearsOnAxis ? QString::number(y) : QString::number(v);
        p.setPen(Qt::black);
        p.drawText(QPointF(x - lm.horizontalAdvance(text) / 2.0, plot.bottom() + 2 + lm.ascent()), text);
    }

    const int h = m_model.BarHeight();
    p.save();
    p.setClipRect(plot);
    for (int i = 0; i < m_model.BarCount(); ++i) {
        const TGanttBar& b = m_model.Bar(i);
        const double row = m_model.RowPixel(i);
        DrawGanttBar(p, QRectF(QPointF(m_model.PixelOf(b.Start()), row - h / 2.0),
                               QPointF(m_model.PixelOf(b.End()), row + h / 2.0)),
                     b.colour, i == m_model.Hovered());
    }
    p.restore();

    // Each label centred on its row.
    const int size = m_model.GetBoxNameFontSize(ChartMeasure());
    // A size of 9999 stands for no labels at all, so drawing ends with the bars.
    if (size == 9999)
        return;
    const QFont font = ChartFont(size);
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < m_model.BarCount(); ++i) {
        QString text = m_model.Bar(i).label;
        if (OnGetBarLabel)
            OnGetBarLabel(i, text);
        const double x = plot.left() + plot.width() / 2.0 - fm.horizontalAdvance(text) / 2.0;
        const double y = m_model.RowPixel(i) - fm.height() / 2.0 + fm.ascent();
        p.drawText(QPointF(x, y), text);
    }
}

void TChartScroller::mouseMoveEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint p = event->position().toPoint();
    m_model.MouseMove(p.x(), p.y());
    switch (m_model.Handle()) {
    case TChartScrollerModel::THandle::Start:
    case TChartScrollerModel::THandle::End:
        setCursor(Qt::SizeHorCursor);
        break;
    case TChartScrollerModel::THandle::Whole:
        setCursor(Qt::PointingHandCursor);
        break;
    case TChartScrollerModel::THandle::None:
        unsetCursor();
        break;
    }
}

void TChartScroller::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool right = event->button() == Qt::RightButton;
    // A press beside the bars with any button but the right one is a background click and does not
    // reach MouseDown; a right press goes there wherever it lands.
    if (!right && m_model.BarAt(p.x(), p.y()) < 0) {
        m_model.BackgroundClick(p.x(), p.y());
        unsetCursor();
        return;
    }
    m_model.MouseDown(right, p.x(), p.y());
}

void TChartScroller::mouseReleaseEvent(QMouseEvent*)
{
    m_model.MouseUp();
}

void TChartScroller::wheelEvent(QWheelEvent* event)
{
    m_model.Wheel(event->angleDelta().y());
    event->accept();
}

void TChartScroller::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    TScrollerEditDialog::Open(*this);
}

} // namespace qy
