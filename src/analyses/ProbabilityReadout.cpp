/*
 * Links pointer pixels and curves in both directions. ProbabilityReadoutAt turns the pointer's
 * position on the value axis into a value, reads the percentage from the curve and converts the
 * pair back to pixels for the cross-hair. CurveAtPixel finds the line nearest to a pixel, and
 * EnsoLegendLines places the legend texts. All three only compute and return results; they change
 * neither chart nor series.
 */
#include "ProbabilityReadout.h"

#include "core/Tools.h"

#include <algorithm>
#include <cmath>

namespace qy {

std::optional<TProbabilityReadout> ProbabilityReadoutAt(const TChartModel& chart, const TChartSeries& series,
                                                        const TExceedanceCurve& curve, int axisType, int x, int y)
{
    const TPixelRect& plot = chart.plot;
    if (!plot.Contains(x, y) || plot.Width() <= 0 || plot.Height() <= 0)
        return std::nullopt;
    const TChartAxis& horizontal = chart.Axis(series.horizontalAxis);
    const TChartAxis& vertical = chart.Axis(series.verticalAxis);
    const bool onX = ValuesOnHorizontalAxis(axisType);
    // Only the pointer coordinate along the value axis matters; the other one merely has to lie
    // inside the plot.
    const double v = onX ? horizontal.PixelToValue(x, plot) : vertical.PixelToValue(y, plot);
    if (!std::isfinite(v))
        return std::nullopt;
    const std::optional<double> p = ReadPercentAt(curve, v, axisType);
    if (!p)
        return std::nullopt;
    TProbabilityReadout r;
    r.value = v;
    r.percent = *p;
    // Both pixels come from the pair (value, percentage), so the cross-hair sits on the curve and
    // not at the pointer.
    r.px = static_cast<int>(std::lround(horizontal.ValueToPixel(onX ? v : *p, plot)));
    r.py = static_cast<int>(std::lround(vertical.ValueToPixel(onX ? *p : v, plot)));
    r.colour = series.colour;
    r.texts << series.title << FormatNumberAdaptive(v) << QString::number(*p, 'f', 1) + QStringLiteral("%");
    return r;
}

const TChartSeries* CurveAtPixel(const TChartModel& chart, int x, int y, double tolerance)
{
    const TChartSeries* best = nullptr;
    double bestDistance = tolerance;
    for (const TChartSeries* s : chart.series) {
        const TChartAxis& h = chart.Axis(s->horizontalAxis);
        const TChartAxis& v = chart.Axis(s->verticalAxis);
        const std::size_t n = std::min(s->x.size(), s->y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const double ax = h.ValueToPixel(s->x[i], chart.plot), ay = v.ValueToPixel(s->y[i], chart.plot);
            // The last point is a segment of length 0, so a series with a single point can still
            // be hit.
            double bx = ax, by = ay;
            if (i + 1 < n) {
                bx = h.ValueToPixel(s->x[i + 1], chart.plot);
                by = v.ValueToPixel(s->y[i + 1], chart.plot);
            }
            // Distance from the pointer to the segment a-b.
            const double dx = bx - ax, dy = by - ay;
            const double length = dx * dx + dy * dy;
            // t is the foot of the perpendicular as a fraction of the segment, clamped so that
            // beyond an end the distance to that end counts. For a = (0, 0), b = (10, 0) and the
            // pointer at (4, 3), t is 0.4 and the distance 3.
            double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(x - (ax + t * dx), y - (ay + t * dy));
            // At equal distance the later series of the chart wins.
            if (std::isfinite(d) && d <= bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
    }
    return best;
}

std::vector<TChartText> EnsoLegendLines(const TPixelRect& plot, const ITextMeasure& measure, int pointSize)
{
    struct Line
    {
        const char* text;
        TColor colour;
    };
    static const Line kLines[] = {{"All Years", 0x000000},
                                  {"El Nino Years", 0x0000FF},
                                  {"La Nina Years", 0xFF0000},
                                  {"Neutral Years", 0xC0C0C0}};
    const int h = measure.TextHeight(QStringLiteral("W"), pointSize);
    // Centres the column so that "Neutral Years" ends 5 pixels before the right edge: with the
    // edge at 400 and a text width of 70, cx is 360 and the text runs from 325 to 395.
    const int cx = static_cast<int>(plot.right - measure.TextWidth(QStringLiteral("Neutral Years"), pointSize) / 2.0 - 5);
    std::vector<TChartText> lines;
    int k = 1;
    for (const Line& l : kLines) {
        const QString text = QString::fromLatin1(l.text);
        TChartText t;
        t.text = text;
        t.x = static_cast<int>(cx - measure.TextWidth(text, pointSize) / 2.0);
        t.y = plot.top + k * h;
        t.colour = l.colour;
        lines.push_back(t);
        ++k;
    }
    return lines;
}

} // namespace qy
