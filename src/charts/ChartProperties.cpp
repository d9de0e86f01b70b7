/*
 * Copies a chart's editable look into a plain value and writes such a value back. The two
 * directions mirror each other, so a setting has to be handled in both Read and Apply. Apply pairs
 * series with the chart's by position and forces numbers into range as it writes. It does not
 * consult Problem, which looks at the axis ranges alone and gives a caller the text to show first.
 */
#include "ChartProperties.h"

#include <algorithm>

namespace qy {

namespace {
constexpr int kMaxPointerSize = 20;

TAxisProperties ReadAxis(const TChartAxis& a)
{
    TAxisProperties p;
    p.title = a.title;
    p.titleVisible = a.titleVisible;
    p.visible = a.visible;
    p.gridVisible = a.gridVisible;
    p.automatic = a.automatic;
    p.minimum = a.minimum;
    p.maximum = a.maximum;
    p.logarithmic = a.logarithmic;
    p.labelFontSize = a.labelFontSize;
    return p;
}

bool RangeUsable(const TAxisProperties& p)
{
    return p.minimum < p.maximum && (!p.logarithmic || p.minimum > 0);
}

void ApplyAxis(const TAxisProperties& p, TChartAxis& a)
{
    a.title = p.title;
    a.titleVisible = p.titleVisible;
    a.visible = p.visible;
    a.gridVisible = p.gridVisible;
    // A fixed range starting at 0 or below switches the logarithmic flag off. With logarithmic set
    // and 0 to 10 fixed, the axis turns linear and its range stays untouched.
    a.logarithmic = p.logarithmic && (p.automatic || p.minimum > 0);
    a.labelFontSize = p.labelFontSize;
    if (p.automatic) {
        a.automatic = true;
    } else if (RangeUsable(p)) {
        a.automatic = false;
        a.SetRange(p.minimum, p.maximum);
    }
}

QString AxisProblem(const TAxisProperties& p, const QString& name)
{
    if (p.automatic)
        return {};
    // Written as a negation so that a NaN limit, for which every comparison is false, is reported
    // too.
    if (!(p.minimum < p.maximum))
        return QStringLiteral("The minimum of the %1 must be below its maximum.").arg(name);
    if (p.logarithmic && p.minimum <= 0)
        return QStringLiteral("A logarithmic %1 needs a minimum above 0.").arg(name);
    return {};
}
} // namespace

TChartProperties TChartProperties::Read(const TChartModel& chart)
{
    TChartProperties p;
    p.title = chart.title.join(QLatin1Char('\n'));
    p.titleVisible = chart.titleVisible;
    p.backgroundStart = chart.backgroundStart;
    p.backgroundEnd = chart.backgroundEnd;
    p.left = ReadAxis(chart.Left());
    p.bottom = ReadAxis(chart.Bottom());
    // The braces fill TSeriesProperties by position, so this order must follow the order of its
    // fields.
    for (const TChartSeries* s : chart.series)
        p.series.push_back({s->title, s->colour, s->penWidth, s->kind == TSeriesKind::Polygon, s->fillPattern,
                            s->areaColourSet, s->areaColour, s->borderColour, s->borderWidth, s->borderStyle,
                            s->pointerVisible, s->pointerStyle, s->pointerSize});
    return p;
}

void TChartProperties::Apply(TChartModel& chart) const
{
    // Splitting an empty string would give a list holding one empty line, so an empty title is
    // turned into no lines at all.
    chart.title = title.isEmpty() ? QStringList() : title.split(QLatin1Char('\n'));
    chart.titleVisible = titleVisible;
    chart.backgroundStart = backgroundStart;
    chart.backgroundEnd = backgroundEnd;
    ApplyAxis(left, chart.Left());
    ApplyAxis(bottom, chart.Bottom());
    for (std::size_t i = 0; i < series.size() && i < chart.series.size(); ++i) {
        TChartSeries& s = *chart.series[i];
        s.title = series[i].title;
        s.colour = series[i].colour;
        s.penWidth = std::max(1, series[i].penWidth);
        // The chart's own kind decides here, not the polygon flag that Read stored.
        if (s.kind == TSeriesKind::Polygon) {
            // Keeps the value a valid pattern number: with 8 patterns, 12 becomes 7 and -1 becomes
            // 0.
            s.fillPattern = std::clamp(series[i].fillPattern, 0, kFillPatternCount - 1);
            s.areaColourSet = series[i].areaColourSet;
            s.areaColour = series[i].areaColour;
            s.borderColour = series[i].borderColour;
            s.borderWidth = std::clamp(series[i].borderWidth, 1, 10);
            s.borderStyle = std::clamp(series[i].borderStyle, 0, kBorderStyleCount - 1);
            s.pointerVisible = series[i].pointerVisible;
            s.pointerStyle = std::clamp(series[i].pointerStyle, 0, kPointerStyleCount - 1);
            s.pointerSize = std::clamp(series[i].pointerSize, 1, kMaxPointerSize);
        }
    }
}

// Reports one problem at a time, the vertical axis first.
QString TChartProperties::Problem() const
{
    const QString l = AxisProblem(left, QStringLiteral("vertical axis"));
    return l.isEmpty() ? AxisProblem(bottom, QStringLiteral("horizontal axis")) : l;
}

} // namespace qy
