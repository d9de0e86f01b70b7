#include "PieGeometry.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {
constexpr double kNarrowShare = 0.1;
}

TPieLayout PieLayout(const TChartSeries& series, const TPixelRect& plot, double radius, double markRadius)
{
    TPieLayout p;
    p.centreX = (plot.left + plot.right) / 2.0;
    p.centreY = (plot.top + plot.bottom) / 2.0;
    const double side = std::min(plot.Width(), plot.Height());
    p.radius = radius > 0 ? radius : std::max(0.0, side * 0.45);
    auto counts = [](double v) { return std::isfinite(v) && v > 0 && v != kMissing; };
    for (double v : series.y)
        if (counts(v))
            p.total += v;
    if (p.total <= 0)
        return p;
    double angle = 90; // twelve o'clock
    int narrow = 0;
    for (int i = 0; i < static_cast<int>(series.y.size()); ++i) {
        const double v = series.y[static_cast<std::size_t>(i)];
        if (!counts(v))
            continue;
        TPieWedge w;
        w.index = i;
        w.share = v / p.total;
        w.startAngle = angle;
        w.spanAngle = -360.0 * w.share;
        const double middle = (angle + w.spanAngle / 2) * M_PI / 180.0;
        // A narrow wedge has no room for its mark: it goes just outside the
        // circle, every other one a little further out, so that neighbours
        // do not cover each other.
        double distance = markRadius;
        if (w.share < kNarrowShare)
            distance = 1.1 + 0.25 * (narrow++ % 2);
        w.markX = p.centreX + std::cos(middle) * p.radius * distance;
        w.markY = p.centreY - std::sin(middle) * p.radius * distance;
        angle += w.spanAngle;
        p.wedges.push_back(w);
    }
    return p;
}

QString PieMarkText(const TChartSeries& series, const TPieWedge& wedge)
{
    const QString label =
        wedge.index < static_cast<int>(series.labels.size()) ? series.labels[static_cast<std::size_t>(wedge.index)] : QString();
    // "##0.#%": one decimal at most, none when it is 0.
    QString percent = QString::number(std::round(wedge.share * 1000) / 10, 'f', 1);
    if (percent.endsWith(QStringLiteral(".0")))
        percent.chop(2);
    percent += QLatin1Char('%');
    return label.isEmpty() ? percent : label + QLatin1Char('\n') + percent;
}

} // namespace qy
