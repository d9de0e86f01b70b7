/*
 * Converts between axis values and plot pixels, and picks date labels and a usable lower limit for
 * logarithmic axes. ValueToPixel and PixelToValue mirror each other over the band from StartPixel
 * to EndPixel, so both must decide on logarithmic scaling by the same test.
 */
#include "ChartAxis.h"

#include "core/Formats.h"

#include <QLocale>
#include <cmath>

namespace qy {

namespace {
double Scale(double v, bool logarithmic)
{
    return logarithmic ? std::log10(v) : v;
}
} // namespace

double TChartAxis::StartPixel(const TPixelRect& plot) const
{
    if (horizontal)
        return plot.left;
    return plot.top + plot.Height() * startPosition * 0.01;
}

double TChartAxis::EndPixel(const TPixelRect& plot) const
{
    if (horizontal)
        return plot.right;
    return plot.top + plot.Height() * endPosition * 0.01;
}

double TChartAxis::ValueToPixel(double value, const TPixelRect& plot) const
{
    const bool useLog = logarithmic && minimum > 0 && maximum > 0;
    if (useLog && value <= 0)
        value = minimum;
    const double lo = Scale(minimum, useLog), hi = Scale(maximum, useLog);
    // An empty range puts each value at the low end instead of dividing by zero. On a linear axis
    // 0 to 10, 2.5 gives 0.25, so a vertical band from 0 to 200 yields pixel 150.
    const double f = hi == lo ? 0.0 : (Scale(value, useLog) - lo) / (hi - lo);
    const double a = StartPixel(plot), b = EndPixel(plot);
    return horizontal ? a + f * (b - a) : b - f * (b - a);
}

double TChartAxis::PixelToValue(double pixel, const TPixelRect& plot) const
{
    const bool useLog = logarithmic && minimum > 0 && maximum > 0;
    const double a = StartPixel(plot), b = EndPixel(plot);
    if (b == a)
        return minimum;
    const double f = horizontal ? (pixel - a) / (b - a) : (b - pixel) / (b - a);
    const double lo = Scale(minimum, useLog), hi = Scale(maximum, useLog);
    const double s = lo + f * (hi - lo);
    return useLog ? std::pow(10.0, s) : s;
}

double LogarithmicMinimum(double minimum, double maximum)
{
    if (minimum > 0 || maximum <= 0)
        return minimum;
    return maximum > 1 ? 1.0 : maximum / 10.0;
}

QString DateLabel(double dateTime, double span)
{
    const QDateTime t = DateTimeToQDateTime(dateTime);
    const char* format = span > 3 * 365.25 ? "yyyy" : span > 60 ? "MMM yyyy" : "dd/MM/yyyy";
    // The C locale keeps month names in English whatever the system's language.
    return QLocale::c().toString(t, QString::fromLatin1(format));
}

} // namespace qy
