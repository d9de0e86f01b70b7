/*
 * Paints a bevelled panel with a sunken plot window and, in that window, a draggable bar for a
 * period of dates. The base widget turns percent margins into the plot rectangle; the period
 * setter keeps room below it for year labels and passes the result to its model. Mouse events go
 * to the model, which asks for a repaint through its callback, and painting reads dates, pixels
 * and hover state back. The model must have the rectangle before its pixels are used, hence the
 * update at each resize and at the start of each paint.
 */
#include "PeriodSetter.h"

#include "ChartPainting.h"
#include "core/widgets/WidgetTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace qy {

namespace {
constexpr TColor kWhite = 0xFFFFFF;

QColor Dark(TColor c, double f)
{
    return ToQColor(DarkenColor(c, f));
}
QColor Light(TColor c, double f)
{
    return ToQColor(BlendColors(c, kWhite, f));
}
} // namespace

// ---- The bevelled panel ----------------------------------------------------------------

void DrawSetterPanel(QPainter& p, const QSize& size, const QRect& plot, TColor c)
{
    const int W = size.width(), H = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Background with curved corners, and the white plot window.
    p.setPen(QPen(Dark(c, 0.5), 1));
    p.setBrush(ToQColor(c));
    p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 8, 8);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(plot, 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Outer bevel: light at the top and left, dark at the right and bottom.
    for (int i = 0; i < 4; ++i) {
        // The four lines run inwards from the edge while the weight falls, from 4/8 to 1/8 for
        // light and from 4/24 to 1/24 for dark, so the bevel is strongest outside.
        p.setPen(QPen(Light(c, (4 - i) / 8.0), 1));
        p.drawLine(5 - i, i + 1, W + i - 5 - 2 * i, i + 1);
        p.drawLine(i + 1, 5 - i, i + 1, H + i - 5 - 2 * i);
        p.setPen(QPen(Dark(c, (4 - i) / 24.0), 1));
        p.drawLine(W - i - 2, 5, W - i - 2, H - 5);
        p.drawLine(5 - i + 2 * i, H - i - 2, W + i - 5 - 2 * i, H - i - 2);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 4; ++i) {
        // The arcs turn about points 8 pixels in from each corner, with radii from 7 down to 4.
        // The two middle ones are 2 pixels wide and so overlap their neighbours, leaving no gaps
        // between the rings.
        const int r = 7 - i;
        const int width = (i == 0 || i == 3) ? 1 : 2;
        const QRectF tl(8 - r, 8 - r, 2 * r, 2 * r), br(W - 8 - r, H - 8 - r, 2 * r, 2 * r);
        const QRectF tr(W - 8 - r, 8 - r, 2 * r, 2 * r), bl(8 - r, H - 8 - r, 2 * r, 2 * r);
        const QPen light(Light(c, (4 - i) / 8.0), width), dark(Dark(c, (4 - i) / 24.0), width);
        p.setBrush(Qt::NoBrush);
        p.setPen(light);
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock. The top
        // right and bottom left corners change from light to dark halfway, where the lit edges
        // meet the shaded ones.
        p.drawArc(tl, 90 * 16, 90 * 16);
        p.drawArc(tr, 45 * 16, 45 * 16);
        p.drawArc(bl, 180 * 16, 45 * 16);
        p.setPen(dark);
        p.drawArc(br, 270 * 16, 90 * 16);
        p.drawArc(tr, 0, 45 * 16);
        p.drawArc(bl, 225 * 16, 45 * 16);
    }

    // Inner bevel: the plot window sunk into the panel.
    const int L = plot.left(), T = plot.top(), R = plot.left() + plot.width(), B = plot.top() + plot.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 3; ++i) {
        // R and B lie one pixel past the window, so the lines sit just outside it. Light and dark
        // trade sides against the outer bevel, which makes the window look sunken.
        p.setPen(QPen(Dark(c, (3 - i) / 24.0 + 0.15), 1));
        p.drawLine(L + 4, T - i - 1, R - 4, T - i - 1);
        p.drawLine(L - i - 1, T + 4, L - i - 1, B - 4);
        p.setPen(QPen(Light(c, (3 - i) / 8.0), 1));
        p.drawLine(R + i, T + 4, R + i, B - 4);
        p.drawLine(L + 4, B + i, R - 4, B + i);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 3; ++i) {
        // The centres lie 4 pixels inside the window's corners, so at the top left radius 5
        // reaches one pixel outside and meets the first straight lines; each further ring lies one
        // pixel out.
        const int r = i + 5;
        const QRectF tl(L + 4 - r, T + 4 - r, 2 * r, 2 * r), br(R - 4 - r, B - 4 - r, 2 * r, 2 * r);
        const QRectF tr(R - 4 - r, T + 4 - r, 2 * r, 2 * r), bl(L + 4 - r, B - 4 - r, 2 * r, 2 * r);
        const QPen dark(Dark(c, (3 - i) / 24.0 + 0.15), 2), light(Light(c, (4 - i) / 8.0), 2);
        p.setPen(dark);
        p.drawArc(tl, 90 * 16, 90 * 16);
        p.drawArc(tr, 45 * 16, 45 * 16);
        p.drawArc(bl, 180 * 16, 45 * 16);
        p.setPen(light);
        p.drawArc(br, 270 * 16, 90 * 16);
        p.drawArc(tr, 0, 45 * 16);
        p.drawArc(bl, 225 * 16, 45 * 16);
    }
    p.restore();
}

void DrawGanttBar(QPainter& p, const QRectF& bar, TColor colour, bool hovered)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(ToQColor(colour));
    p.setPen(QPen(hovered ? Dark(colour, 0.6) : Dark(colour, 0.35), hovered ? 2 : 1));
    p.drawRect(bar);
    p.restore();
}

TCustomSetter::TCustomSetter(QWidget* parent) : QWidget(parent)
{
    // Qt has to fill the background first, because the rounded panel leaves the widget's corners
    // uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TCustomSetter::SetPanelColor(TColor colour)
{
    m_panelColour = colour;
    update();
}

void TCustomSetter::SetMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    update();
}

QRect TCustomSetter::PlotRect(int labelRoom) const
{
    // The panel's bevel takes 5 pixels on every side.
    constexpr int kBevel = 6;
    // A width of 200 with 2 percent on both sides gives l = 6 + 4 = 10 and r = 200 - 6 - 4 = 190,
    // so the window covers pixels 10 to 189.
    const int l = kBevel + width() * m_left / 100, r = width() - kBevel - width() * m_right / 100;
    const int t = kBevel + height() * m_top / 100, b = height() - kBevel - height() * m_bottom / 100 - labelRoom;
    // Both corner points belong to the rectangle, hence the - 1. The lower limits keep it at least
    // one pixel wide and high in a tiny widget.
    return QRect(QPoint(l, t), QPoint(std::max(l, r - 1), std::max(t, b - 1)));
}

void TCustomSetter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawSetterPanel(p, size(), PlotRect(), m_panelColour);
}

// ---- The period setter -----------------------------------------------------------------------

TPeriodSetter::TPeriodSetter(QWidget* parent) : TCustomSetter(parent)
{
    // Moves must arrive with no button pressed, so that hovering and the cursor shape follow the
    // pointer.
    setMouseTracking(true);
    setToolTip({});
    setStatusTip(QStringLiteral("Drag bar-ends to change period size or bar-middle to move period. "
                                "Double-click to maximise period."));
    m_model.onRepaint = [this] { update(); };
    setMinimumHeight(40);
}

namespace {
// The year labels: large enough to read at a glance (points follow the
// screen's resolution).
constexpr int kYearLabelSize = 9;
} // namespace

int TPeriodSetter::LabelRoom() const
{
    return QFontMetrics(ChartFont(kYearLabelSize)).height();
}

void TPeriodSetter::UpdatePlot()
{
    const QRect r = BarRect();
    // This model takes left, right, top, bottom, while the chart scroller's takes left, top,
    // right, bottom.
    m_model.SetPlot(r.left(), r.left() + r.width(), r.top(), r.top() + r.height());
}

void TPeriodSetter::resizeEvent(QResizeEvent* event)
{
    TCustomSetter::resizeEvent(event);
    UpdatePlot();
}

void TPeriodSetter::paintEvent(QPaintEvent*)
{
    UpdatePlot();
    QPainter p(this);
    const QRect plot = BarRect();
    DrawSetterPanel(p, size(), plot, GetPanelColor());
    p.fillRect(plot.adjusted(2, 2, -2, -2), ToQColor(m_backColour));
    // Without a period (no data yet) the panel stays empty: no bar, no
    // years, no dates.
    if (!m_model.HasPeriod())
        return;

    // The bar fills the plot window's height.
    const double x0 = m_model.PixelOf(m_model.BarStart()), x1 = m_model.PixelOf(m_model.BarEnd());
    p.save();
    p.setClipRect(plot);
    // A period too short to see still gets a bar one pixel wide.
    DrawGanttBar(p, QRectF(QPointF(x0, plot.top() + 1), QPointF(std::max(x1, x0 + 1), plot.bottom())), m_barColour,
                 m_model.IsHovered());
    p.restore();

    // Years under the plot, as many as fit.
    const QFont labelFont = ChartFont(kYearLabelSize);
    p.setFont(labelFont);
    // The label colour, darkened until it stands out from the panel.
    p.setPen(Dark(m_labelColour, 0.55));
    const QFontMetrics lm(labelFont);
    int y0 = 0, m = 0, d = 0, y1 = 0;
    DecodeDate(m_model.GetDataMinimum(), y0, m, d);
    DecodeDate(m_model.GetDataMaximum(), y1, m, d);
    // With a plot of 300 pixels and labels 28 wide, room is 300 / 40 = 7. For 2000 to 2020 the
    // span of 20 gives 20 at step 1 and 10 at step 2, both too many, then 4 at step 5, which is
    // taken.
    const int room = std::max(1, plot.width() / (lm.horizontalAdvance(QStringLiteral("0000")) + 12));
    int step = 1;
    for (int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000})
        if ((y1 - y0) / s < room) {
            step = s;
            break;
        }
    // Starts at the first multiple of the step after the first year, whose 1 January cannot lie
    // after the data's start: 2000 with step 5 starts at 2005.
    for (int year = (y0 / step + 1) * step; year <= y1; year += step) {
        const double x = m_model.PixelOf(EncodeDate(year, 1, 1));
        const QString text = QString::number(year);
        p.drawText(QPointF(x - lm.horizontalAdvance(text) / 2.0, plot.bottom() + 2 + lm.ascent()), text);
    }

    // The period in words, centred, shrunk to fit.
    const int dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    int size = dpi == 96 ? 12 : 10;
    QString text = m_model.PeriodText();
    QFont font = ChartFont(size);
    int width = QFontMetrics(font).horizontalAdvance(text);
    if (width > plot.width() && width > 0) {
        // Scales by the ratio of the widths, rounding down: 12 points and 300 pixels of text in a
        // 200 pixel plot give 8.
        size = std::max(1, size * plot.width() / width);
        font = ChartFont(size);
        width = QFontMetrics(font).horizontalAdvance(text);
    }
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    const int tx = static_cast<int>(std::trunc((plot.left() + plot.left() + plot.width()) * 0.5 - width * 0.5));
    const int ty = static_cast<int>(std::trunc((plot.top() + plot.top() + plot.height()) * 0.5 - fm.height() * 0.5));
    // Text is placed by its baseline, so the ascent is added to the top edge.
    p.drawText(tx, ty + fm.ascent(), text);
}

void TPeriodSetter::UpdateCursor()
{
    // The handle is the one the model found at the last move, so this runs after MouseMove.
    switch (m_model.Handle()) {
    case TPeriodSetterModel::THandle::Start:
    case TPeriodSetterModel::THandle::End:
        setCursor(Qt::SizeHorCursor);
        break;
    case TPeriodSetterModel::THandle::Whole:
        setCursor(Qt::PointingHandCursor);
        break;
    case TPeriodSetterModel::THandle::None:
        unsetCursor();
        break;
    }
}

void TPeriodSetter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_model.MouseMove(p.x(), p.y());
    UpdateCursor();
}

void TPeriodSetter::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_model.MouseDown(event->button() == Qt::RightButton, p.x(), p.y());
}

void TPeriodSetter::mouseReleaseEvent(QMouseEvent*)
{
    m_model.MouseUp();
}

void TPeriodSetter::mouseDoubleClickEvent(QMouseEvent*)
{
    m_model.DoubleClick();
}

} // namespace qy
