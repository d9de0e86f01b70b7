/*
 * Holds a period and, separately, the bar drawn for it. The setters copy the period to the bar; a
 * drag that hits the data range moves only the bar, and the release copies the bar back to the
 * period. Pointer handling relies on order: SetPlot gives the pixel scale, MouseMove finds the
 * hovered handle, MouseDown freezes the reference values, and further moves are measured from
 * those.
 */
#include "PeriodSetter.h"

#include <cmath>

namespace qy {

namespace {
constexpr int kHandlePixels = 4; // an end of the bar is grabbed this close to it
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int WholeDays(double v)
{
    return static_cast<int>(std::trunc(v));
}
} // namespace

TPeriodSetterModel::TPeriodSetterModel()
{
    // Until the owner sets them: 1 Jan 2000 alone, data from 1 Jan 1900.
    SetPeriodStart(EncodeDate(2000, 1, 1));
    m_dataMinimum = EncodeDate(1900, 1, 1);
    m_dataMaximum = 0;
}

void TPeriodSetterModel::SetPeriod(double start, double end)
{
    // Each date is clipped on one side only, so a period wholly beyond the data turns inside out:
    // 250 to 300 with a maximum of 200 becomes 250 to 200, and HasPeriod() is then false.
    m_start = start < m_dataMinimum ? m_dataMinimum : start;
    m_end = end > m_dataMaximum ? m_dataMaximum : end;
    RebuildBar();
}

void TPeriodSetterModel::SetPeriodStart(double date)
{
    if (m_end <= date)
        m_start = m_end = date;
    else
        m_start = date;
    RebuildBar();
}

void TPeriodSetterModel::SetPeriodEnd(double date)
{
    if (m_start >= date)
        m_start = m_end = date;
    else
        m_end = date;
    RebuildBar();
}

void TPeriodSetterModel::RebuildBar()
{
    m_barStart = m_start;
    m_barEnd = m_end;
}

void TPeriodSetterModel::Repaint()
{
    if (onRepaint)
        onRepaint();
}

QString TPeriodSetterModel::DateText(double date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // Maps month 1 to index 0 and 12 to 11; adding 11 rather than subtracting 1 keeps the index in
    // the table for month 0 too.
    return QStringLiteral("%1 %2 %3").arg(d).arg(QLatin1String(kMonths[(m + 11) % 12])).arg(y);
}

QString TPeriodSetterModel::PeriodText() const
{
    if (!HasPeriod())
        return {};
    return DateText(m_start) + QStringLiteral("  -  ") + DateText(m_end);
}

void TPeriodSetterModel::SetPlot(int left, int right, int top, int bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

double TPeriodSetterModel::ValueAt(int x) const
{
    const double span = m_right - m_left;
    // Not clipped to the plot: a pointer past an edge gives a date outside the data range, which
    // ApplyDrag then stops at the limit.
    return span == 0 ? m_dataMinimum : m_dataMinimum + (x - m_left) / span * (m_dataMaximum - m_dataMinimum);
}

double TPeriodSetterModel::PixelOf(double value) const
{
    const double span = m_dataMaximum - m_dataMinimum;
    return span == 0 ? m_left : m_left + (value - m_dataMinimum) / span * (m_right - m_left);
}

void TPeriodSetterModel::MouseMove(int x, int y)
{
    if (m_dragging) {
        // Whole days, halves away from zero.
        const int delta = static_cast<int>(std::round(ValueAt(x) - m_pressValue));
        const bool start = m_handle == THandle::Start || m_handle == THandle::Whole;
        const bool end = m_handle == THandle::End || m_handle == THandle::Whole;
        if (ApplyDrag(start ? delta : 0, end ? delta : 0) && OnPeriodChange)
            OnPeriodChange();
        return;
    }
    const double x0 = PixelOf(m_barStart), x1 = PixelOf(m_barEnd);
    // Without a period there is no bar to grab.
    const bool over = HasPeriod() && y >= m_top && y <= m_bottom && x >= x0 - kHandlePixels && x <= x1 + kHandlePixels;
    if (over != m_hovered) {
        m_hovered = over;
        Repaint();
    }
    if (!m_hovered) {
        m_handle = THandle::None;
        return;
    }
    // The start is tested first, so it wins on a bar so short that both ends are within reach. An
    // end lying outside the data range cannot be grabbed by itself.
    if (std::abs(x - x0) < kHandlePixels && m_start >= m_dataMinimum)
        m_handle = THandle::Start;
    else if (std::abs(x - x1) < kHandlePixels && m_end <= m_dataMaximum)
        m_handle = THandle::End;
    else
        m_handle = THandle::Whole;
}

void TPeriodSetterModel::MouseDown(bool rightButton, int x, int)
{
    if (rightButton)
        return;
    // Relies on the hover state and handle left by the last MouseMove; a press without one before
    // it starts nothing.
    m_dragging = m_hovered && m_handle != THandle::None;
    if (!m_dragging)
        return;
    m_pressValue = ValueAt(x);
    m_pressStart = WholeDays(m_start);
    m_pressEnd = WholeDays(m_end);
    Repaint();
}

bool TPeriodSetterModel::ApplyDrag(int a, int b)
{
    const int s = m_pressStart + a, e = m_pressEnd + b;
    const int m = WholeDays(m_dataMinimum), M = WholeDays(m_dataMaximum);
    const bool whole = m_handle == THandle::Whole;
    // Taken before the bar is changed, so a whole-period drag keeps its length at the limits: 10
    // days against a minimum of 100 gives 100 to 110.
    const double length = WholeDays(m_barEnd - m_barStart);
    bool changed = false;
    if (s >= m && e <= M) {
        // Equal or crossed ends are ignored, which keeps at least one day in the period.
        if (s < e) {
            // The order also works for jumps past the old end: moving 10 to 20 by 15 first
            // collapses to 25 to 25, then the end opens it to 25 to 35.
            SetPeriodStart(s);
            SetPeriodEnd(e);
            changed = true;
        }
    } else if (s < m) {
        // Only the bar moves here; m_start and m_end keep their last values until MouseUp takes
        // over the bar's.
        m_barStart = m;
        if (whole)
            m_barEnd = m + length;
        changed = true;
    } else {
        m_barEnd = M;
        if (whole)
            m_barStart = M - length;
        changed = true;
    }
    Repaint();
    return changed;
}

void TPeriodSetterModel::MouseUp()
{
    if (m_dragging) {
        m_start = m_barStart;
        m_end = m_barEnd;
    }
    m_dragging = false;
    Repaint();
}

void TPeriodSetterModel::DoubleClick()
{
    // Before any data the range is only a default: nothing to select.
    if (!HasPeriod())
        return;
    SetPeriodStart(m_dataMinimum);
    SetPeriodEnd(m_dataMaximum);
    Repaint();
    if (OnPeriodChange)
        OnPeriodChange();
}

} // namespace qy
