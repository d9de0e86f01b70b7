// The chart's own mouse handling: zoom rectangle, four-step zoom in and out,
// panning and the nearest point under the pointer.

#include "ChartModel.h"
#include "SeriesGeometry.h"
#include "core/Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qy {

namespace {
constexpr double kSentinel = 999999999.0;
constexpr double kFar = 1000000000.0;

bool IsDepth(int index)
{
    return index == axDepth || index == axDepthTop;
}
} // namespace

void TChartModel::Repaint()
{
    if (onRepaint)
        onRepaint(*this);
}

void TChartModel::AxesChanged()
{
    if (onAxesChanged && !m_axesChangedSuppressed)
        onAxesChanged(*this);
}

// Fills one entry per axis at the same index as in axes, depth axes included, so ZoomIn can look
// up press and release values by axis index.
void TChartModel::ValuesAt(int x, int y, std::vector<double>& values) const
{
    values.resize(axes.size());
    for (size_t j = 0; j < axes.size(); ++j)
        values[j] = axes[j].horizontal ? axes[j].PixelToValue(x, plot) : axes[j].PixelToValue(y, plot);
}

void TChartModel::SetCursors()
{
    if (series.empty())
        return;
    m_cursor = m_zooming ? TChartCursor::ZoomRectangle : m_panning ? TChartCursor::Move : TChartCursor::Default;
}

void TChartModel::MouseDown(TMouseButton button, int x, int y)
{
    if (m_mouseSuspended)
        return;
    // The press position anchors the whole drag: the zoom rectangle, the aspect correction, the
    // pan distance and the zoom label all start from it.
    m_pressX = x;
    m_pressY = y;
    m_leftButtonDown = button == TMouseButton::Left;
    m_panning = button == TMouseButton::Right && allowDragPan;
    ValuesAt(x, y, m_pressValues);
    if (allowDragPan && m_panning) {
        m_savedBottomMax = Bottom().maximum;
        m_savedBottomMin = Bottom().minimum;
        m_savedLeftMax = Left().maximum;
        m_savedLeftMin = Left().minimum;
        Repaint();
    }
    SetCursors();
    if (onChartMouseDown)
        onChartMouseDown(*this, button, x, y);
    // Series are tried from last to first, so the later one wins where two overlap, and only one
    // click is reported.
    if (onClickSeries && button == TMouseButton::Left)
        for (auto it = series.rbegin(); it != series.rend(); ++it)
            if (const int index = ClickedPoint(**it, x, y); index >= 0) {
                onClickSeries(*this, **it, index);
                break;
            }
    UpdateBusy();
}

// Returns a point's index, or -1. Bars count when the position lies on one; other kinds give the
// nearest point within reach or, failing that, the nearer end of a connecting line.
int TChartModel::ClickedPoint(const TChartSeries& s, int X, int Y) const
{
    const TChartAxis& bottom = Axis(s.horizontalAxis);
    const TChartAxis& vertical = VerticalAxisOf(s);
    const int n = s.Count();
    if (s.kind == TSeriesKind::Bar) {
        const double width = BarWidth(s, bottom, plot, static_cast<int>(series.size()));
        for (int i = 0; i < n; ++i)
            if (BarHit(s, i, X, Y, bottom, vertical, plot, width))
                return i;
        return -1;
    }
    const double reach = kClickPixels;
    double best = reach * reach + 1;
    int bestIndex = -1;
    double px0 = 0, py0 = 0;
    bool previous = false;
    for (int i = 0; i < n && i < static_cast<int>(s.y.size()); ++i) {
        const double v = s.y[static_cast<size_t>(i)];
        // A missing value breaks the line, so the next point is not joined to the one before the
        // gap.
        if (v == kMissing) {
            previous = false;
            continue;
        }
        const double px = bottom.ValueToPixel(s.x[static_cast<size_t>(i)], plot);
        const double py = vertical.ValueToPixel(v, plot);
        const double d = (X - px) * (X - px) + (Y - py) * (Y - py);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
        // On the line between two points (and near neither): the nearer of
        // the two, unless a point itself is hit later.
        if (previous && bestIndex < 0) {
            const double dx = px - px0, dy = py - py0, length = dx * dx + dy * dy;
            // t is how far along the line the closest spot lies. With points at (0, 0) and (10, 0)
            // and X = 7, t = 70 / 100 = 0.7, so the second is chosen. Two points on one pixel give
            // t = 0. `best` is left alone, which lets a later point hit take over.
            const double t = length > 0 ? std::clamp(((X - px0) * dx + (Y - py0) * dy) / length, 0.0, 1.0) : 0.0;
            const double ex = px0 + t * dx - X, ey = py0 + t * dy - Y;
            if (ex * ex + ey * ey <= reach * reach)
                bestIndex = t < 0.5 ? i - 1 : i;
        }
        px0 = px;
        py0 = py;
        previous = true;
    }
    return bestIndex;
}

void TChartModel::MouseMove(int x, int y)
{
    // A suspension swallows one move and then ends; presses and releases ignored meanwhile do not
    // lift it.
    if (m_mouseSuspended) {
        m_mouseSuspended = false;
        return;
    }
    m_mouseX = x;
    m_mouseY = y;
    if (!HasPoints())
        return;
    if (allowDragZoom && m_leftButtonDown) {
        m_zooming = true;
        DrawZoomRectangle(x, y);
    } else if (allowDragPan && m_panning) {
        Pan(x, y);
        AxesChanged();
        Repaint();
    } else {
        FindNearestPoint(x, y);
    }
    SetCursors();
    if (onChartMouseMove)
        onChartMouseMove(*this, x, y);
    m_mouseSuspended = false;
}

void TChartModel::MouseUp(TMouseButton button, int x, int y)
{
    if (m_mouseSuspended)
        return;
    int rx = x, ry = y;
    // The corner gets the same correction as the stored rectangle, so the zoom matches it.
    if (keepAspectRatio)
        AdjustForAspect(rx, ry);
    ValuesAt(rx, ry, m_releaseValues);
    // The state is cleared before zooming, so ZoomLabel gives no label during the animated
    // repaints although m_zooming is still set.
    if (m_zoomState == zsZoomOut) {
        m_zoomState = zsNone;
        ZoomOut();
    } else if (m_zoomState == zsZoomIn) {
        m_zoomState = zsNone;
        ZoomIn();
    }
    m_panning = m_zooming = m_leftButtonDown = false;
    SetCursors();
    if (onChartMouseUp)
        onChartMouseUp(*this, button, x, y);
    UpdateBusy();
}

void TChartModel::CancelMouseDrag()
{
    m_zooming = m_panning = false;
    Repaint();
}

// Moves one coordinate so that the rectangle gets the chart's proportions. On a chart of 800 by
// 400, a drag of 100 right and 100 down becomes 200 by 100, and one of 300 by 100 becomes 300 by
// 150.
void TChartModel::AdjustForAspect(int& x, int& y) const
{
    const double dx = x - m_pressX, dy = y - m_pressY;
    if (height == 0)
        return;
    const double r = static_cast<double>(width) / height;
    const double s = dy == 0 ? 0.0 : dx / dy;
    if (r > s || dx == 0)
        x = static_cast<int>(std::trunc(r * dy + m_pressX));
    else if ((r < s || dy == 0) && r != 0)
        y = static_cast<int>(std::trunc(dx / r + m_pressY));
}

void TChartModel::DrawZoomRectangle(int x, int y)
{
    // Taken before the correction, so the pointer's real movement decides the direction, not the
    // adjusted corner.
    const int dx = x - m_pressX, dy = y - m_pressY;
    if (keepAspectRatio)
        AdjustForAspect(x, y);
    int state = zsNone;
    // Down and right zooms in once either distance passes the minimum; otherwise more than one
    // pixel up or left zooms out. A drag of (30, -20) zooms out, while (30, 0) does nothing.
    if (dx > 0 && dy > 0)
        state = (std::abs(dx) > zoomMinimumPixels || std::abs(dy) > zoomMinimumPixels) ? zsZoomIn : zsNone;
    else
        state = (dy < -1 || dx < -1) ? zsZoomOut : zsNone;
    m_zoomRect = {m_pressX, m_pressY, x, y};
    const bool changed = state != m_zoomState;
    m_zoomState = state;
    if (changed)
        Repaint();
}

void TChartModel::Pan(int x, int y)
{
    const bool horizontal = panMode == TPanMode::Horizontal || panMode == TPanMode::Both;
    const bool vertical = panMode == TPanMode::Vertical || panMode == TPanMode::Both;
    if (horizontal) {
        // The shift is applied to the range saved at the press, so successive moves do not add up.
        // Dragging right by the width of 10 units turns 0..100 into -10..90, and the data follow
        // the pointer.
        const double d = Bottom().PixelToValue(x, plot) - Bottom().PixelToValue(m_pressX, plot);
        Bottom().SetRange(m_savedBottomMin - d, m_savedBottomMax - d);
    }
    if (vertical) {
        const double d = Left().PixelToValue(y, plot) - Left().PixelToValue(m_pressY, plot);
        Left().SetRange(m_savedLeftMin - d, m_savedLeftMax - d);
    }
}

// Each round starts from the original range, not from the round before. Direction 1 adds the low
// step and subtracts the high one, -1 does the reverse; both callers pass quarters of the way to
// the target.
void TChartModel::AnimateZoom(const std::vector<TZoomStep>& steps, double direction)
{
    for (int k = 1; k <= kZoomSteps; ++k) {
        for (const TZoomStep& s : steps) {
            const double a = s.minimum + direction * k * s.lowStep, b = s.maximum - direction * k * s.highStep;
            axes[s.axis].SetRange(std::min(a, b), std::max(a, b)); // an unused axis ends reversed
        }
        AxesChanged();
        Repaint();
    }
}

void TChartModel::ZoomIn()
{
    if (m_mouseSuspended || !HasPoints())
        return;
    if (onZoomIn) {
        onZoomIn(*this);
        return;
    }
    std::vector<TZoomStep> steps;
    for (size_t j = 0; j < axes.size(); ++j) {
        if (IsDepth(static_cast<int>(j)) || j >= m_pressValues.size() || j >= m_releaseValues.size())
            continue;
        const TChartAxis& a = axes[j];
        if (a.horizontal ? zoomDirection == zdVertical : zoomDirection == zdHorizontal)
            continue;
        const double m = a.minimum, M = a.maximum;
        // The drag runs from top left to bottom right, so the press gives the left end of a
        // horizontal axis but the upper end of a vertical one. A horizontal 0..100 pressed at 20
        // and released at 60 passes 5..90, 10..80 and 15..70 before 20..60.
        if (a.horizontal)
            steps.push_back({j, m, M, (m_pressValues[j] - m) / 4, (M - m_releaseValues[j]) / 4});
        else
            steps.push_back({j, m, M, (m_releaseValues[j] - m) / 4, (M - m_pressValues[j]) / 4});
    }
    AnimateZoom(steps, 1);
}

void TChartModel::ZoomOut()
{
    if (m_mouseSuspended)
        return;
    if (onZoomOut) {
        onZoomOut(*this);
        return;
    }
    std::vector<TZoomStep> steps;
    for (size_t j = 0; j < axes.size(); ++j) {
        if (IsDepth(static_cast<int>(j)))
            continue;
        double hi = 0, lo = 0;
        GetAxisDataRange(static_cast<int>(j), hi, lo);
        const double m = axes[j].minimum, M = axes[j].maximum;
        // Both ends head for the ends of the data, whatever zoomDirection says: 20..60 over data
        // of 0..100 has steps 5 and 10. An axis no series uses gets the swapped sentinels, which
        // AnimateZoom puts back in order.
        steps.push_back({j, m, M, (m - lo) / 4, (hi - M) / 4});
    }
    AnimateZoom(steps, -1);
}

// The maximum comes first in the arguments. A handler's answer is used as it stands, without
// looking at the series.
void TChartModel::GetAxisDataRange(int axisIndex, double& maximum, double& minimum) const
{
    if (onGetAxisRange) {
        onGetAxisRange(*this, Axis(axisIndex), maximum, minimum);
        return;
    }
    maximum = -kSentinel;
    minimum = kSentinel;
    for (const TChartSeries* s : series) {
        const std::vector<double>* values = nullptr;
        if (s->horizontalAxis == axisIndex)
            values = &s->x;
        else if (s->verticalAxis == axisIndex)
            values = &s->y;
        if (!values)
            continue;
        // Missing values are never data, whatever the series kind.
        bool found = false;
        const double hi = TChartSeries::Extreme(*values, true, &found);
        if (!found)
            continue;
        const double lo = values == &s->y ? s->MinY() : TChartSeries::Extreme(*values, false, nullptr);
        maximum = std::max(maximum, hi);
        minimum = std::min(minimum, lo);
    }
}

double TChartModel::NearestPointThreshold() const
{
    const TChartAxis& b = Bottom();
    // The width of 1.1 units of the bottom axis, but at least 10 pixels. On a linear axis 600
    // pixels wide, a range of 0..10 gives 66, while 0..1000 gives 0.66 and so 10.
    const double pixels = std::fabs(b.ValueToPixel(b.minimum + 1.1, plot) - b.ValueToPixel(b.minimum, plot));
    return std::max(10.0, pixels);
}

void TChartModel::FindNearestPoint(int X, int Y)
{
    if (!showPointValues || m_zooming || m_panning)
        return;
    double best = kFar;
    TChartSeries* bestSeries = nullptr;
    int bestIndex = -1;
    const TChartAxis& bottom = Bottom();
    const double v = bottom.PixelToValue(X, plot);
    const int chartSeries = static_cast<int>(series.size());

    for (TChartSeries* s : series) {
        const TChartAxis& vertical = VerticalAxisOf(*s);
        if (s->kind == TSeriesKind::Bar) {
            const double width = BarWidth(*s, bottom, plot, chartSeries);
            for (int i = 0; i < s->Count(); ++i)
                if (BarHit(*s, i, X, Y, bottom, vertical, plot, width)) {
                    // A bar under the pointer counts as 2 pixels away and replaces what earlier
                    // series found; a later series without bars takes over only with a point
                    // closer than that.
                    best = 2;
                    bestSeries = s;
                    bestIndex = i;
                    break;
                }
            continue;
        }
        const int n = s->Count();
        if (n < 1)
            continue;
        auto distance = [&](int i) {
            const double px = bottom.ValueToPixel(s->x[static_cast<size_t>(i)], plot);
            const double py = vertical.ValueToPixel(s->y[static_cast<size_t>(i)], plot);
            return std::sqrt((X - px) * (X - px) + (Y - py) * (Y - py));
        };
        double candidate = kFar;
        int candidateIndex = -1;
        double windowLo = 0, windowHi = 0;
        // An accepted point also sets the search window, as far left and right of the pointer as
        // the point lies above or below it. One 30 pixels higher at X = 200 gives pixels 170 to
        // 230, turned into axis values and cut to whole numbers.
        auto take = [&](int i) {
            const double d = distance(i);
            if (d >= candidate)
                return;
            candidate = d;
            candidateIndex = i;
            const double e = std::fabs(Y - vertical.ValueToPixel(s->y[static_cast<size_t>(i)], plot));
            windowLo = std::trunc(bottom.PixelToValue(X - e, plot));
            windowHi = std::trunc(bottom.PixelToValue(X + e, plot));
        };
        if (v < s->x.front()) {
            take(0);
        } else if (v > s->x.back()) {
            take(n - 1);
        } else {
            // Relies on x in ascending order: the points on either side of the pointer are tried,
            // and the search stops once x has passed it.
            for (int i = 0; i + 1 < n; ++i) {
                const double a = s->x[static_cast<size_t>(i)], b = s->x[static_cast<size_t>(i) + 1];
                if (a > v)
                    break;
                if (a <= v && v <= b) {
                    take(i);
                    take(i + 1);
                }
            }
        }
        if (candidateIndex >= 0) {
            // On a reversed axis the left pixel has the larger value, so the ends are sorted
            // before the scan.
            const double lo = std::min(windowLo, windowHi), hi = std::max(windowLo, windowHi);
            for (int i = 1; i <= n - 2; ++i) {
                const double xi = s->x[static_cast<size_t>(i)];
                if (xi < lo)
                    continue;
                if (xi > hi)
                    break;
                const double d = distance(i);
                if (d < candidate) {
                    candidate = d;
                    candidateIndex = i;
                }
            }
        }
        if (candidateIndex >= 0 && candidate < best) {
            best = candidate;
            bestSeries = s;
            bestIndex = candidateIndex;
        }
    }
    // Beyond the threshold the hover is cleared, so an old point does not stay marked.
    if (bestSeries && best < NearestPointThreshold()) {
        hoveredSeries = bestSeries;
        hoveredIndex = bestIndex;
    } else {
        hoveredSeries = nullptr;
        hoveredIndex = -1;
    }
}

} // namespace qy

namespace qy {

std::optional<TChartModel::TZoomLabel> TChartModel::ZoomLabel(const ITextMeasure& measure) const
{
    constexpr int kFontSize = 12;
    if (!m_zooming || m_zoomState == zsNone)
        return std::nullopt;
    TZoomLabel label;
    if (m_zoomState == zsZoomIn) {
        label.text = QStringLiteral("Zoom In");
        const int h = measure.TextHeight(label.text, kFontSize), w = measure.TextWidth(label.text, kFontSize);
        // Sits above the press point, clear of a rectangle drawn downwards. Text of 60 by 15
        // pixels pressed at (100, 100) gets a box from (100, 70) to (180, 95) and starts at (110,
        // 75).
        label.box = {m_pressX, m_pressY - h - 15, m_pressX + w + 20, m_pressY - 5};
        label.textX = m_pressX + 10;
        label.textY = m_pressY - h - 10;
    } else {
        label.text = QStringLiteral("Zoom Out");
        label.colour = 0xFF0000;
        const int h = measure.TextHeight(QStringLiteral("Zoom out"), kFontSize);
        const int w = measure.TextWidth(label.text, kFontSize);
        // Sits below and right of the press point, because this drag goes up or left.
        label.box = {m_pressX, m_pressY, m_pressX + w + 20, m_pressY + h + 10};
        label.textX = m_pressX + 10;
        label.textY = m_pressY + 5;
    }
    return label;
}

} // namespace qy
