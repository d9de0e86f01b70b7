#include "PieGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

std::vector<TPieMarkBox> PieMarkBoxes(const TPieLayout& pie,
                                      const std::vector<std::pair<double, double>>& sizes, double gap,
                                      const TPixelRect& bounds)
{
    const bool bounded = bounds.Width() > 0 && bounds.Height() > 0;
    std::vector<TPieMarkBox> boxes;
    const std::size_t n = std::min(pie.wedges.size(), sizes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TPieWedge& w = pie.wedges[i];
        TPieMarkBox b;
        b.wedge = static_cast<int>(i);
        b.width = sizes[i].first;
        b.height = sizes[i].second;
        b.x = w.markX;
        b.y = w.markY;
        if (w.share < kNarrowShare) {
            const double middle = (w.startAngle + w.spanAngle / 2) * M_PI / 180.0;
            const double c = std::cos(middle), s = std::sin(middle);
            b.anchorX = pie.centreX + c * pie.radius;
            b.anchorY = pie.centreY - s * pie.radius;
            const double px = pie.centreX + c * pie.radius * 1.1, py = pie.centreY - s * pie.radius * 1.1;
            b.x = c >= 0 ? px + b.width / 2 : px - b.width / 2;
            b.y = py;
            b.leader = true;
        }
        if (bounded && b.width <= bounds.Width())
            b.x = std::clamp(b.x, bounds.left + b.width / 2, bounds.right - b.width / 2);
        if (bounded && b.height <= bounds.Height())
            b.y = std::clamp(b.y, bounds.top + b.height / 2, bounds.bottom - b.height / 2);
        boxes.push_back(b);
    }
    // Widest wedge first; equal ones in wedge order.
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pie.wedges[a].share > pie.wedges[b].share; });
    // Boxes just `gap` apart do not overlap, whatever the rounding.
    const double g = gap - 1e-6;
    auto overlap = [g](const TPieMarkBox& a, const TPieMarkBox& b) {
        return a.Left() < b.Right() + g && b.Left() < a.Right() + g && a.Top() < b.Bottom() + g &&
               b.Top() < a.Bottom() + g;
    };
    // The box moved one way (down or up) just far enough to clear every
    // box placed so far. Each move clears one box for good, as every move
    // goes the same way: at most one move per box placed.
    std::vector<std::size_t> placed;
    auto cleared = [&](TPieMarkBox b, bool down) {
        for (std::size_t moves = 0; moves <= placed.size(); ++moves) {
            const TPieMarkBox* hit = nullptr;
            for (std::size_t j : placed)
                if (overlap(b, boxes[j])) {
                    hit = &boxes[j];
                    break;
                }
            if (!hit)
                break;
            b.y = down ? hit->Bottom() + gap + b.height / 2 : hit->Top() - gap - b.height / 2;
        }
        return b;
    };
    auto outside = [&](const TPieMarkBox& b) {
        return bounded ? std::max(0.0, bounds.top - b.Top()) + std::max(0.0, b.Bottom() - bounds.bottom)
                       : 0.0;
    };
    // Where a box that fits neither above nor below the boxes in its way
    // goes instead: the free place in the bounds nearest to where it
    // started, among the heights and sides of the bounds and of the boxes
    // placed so far and a few pixels' steps across the bounds. None when
    // the boxes leave no room for it.
    auto besides = [&](const TPieMarkBox& start) -> std::optional<TPieMarkBox> {
        if (!bounded || start.height > bounds.Height() || start.width > bounds.Width())
            return std::nullopt;
        const double w = start.width / 2, h = start.height / 2;
        std::vector<double> xs{start.x, bounds.left + w, bounds.right - w};
        std::vector<double> ys{start.y, bounds.top + h, bounds.bottom - h};
        for (std::size_t j : placed) {
            xs.push_back(boxes[j].Left() - gap - w);
            xs.push_back(boxes[j].Right() + gap + w);
            ys.push_back(boxes[j].Top() - gap - h);
            ys.push_back(boxes[j].Bottom() + gap + h);
        }
        constexpr double kStep = 4;
        for (double x = bounds.left + w; x < bounds.right - w; x += kStep)
            xs.push_back(x);
        for (double y = bounds.top + h; y < bounds.bottom - h; y += kStep)
            ys.push_back(y);
        std::optional<TPieMarkBox> best;
        double bestDistance = 0;
        for (double y : ys) {
            if (y < bounds.top + h - 1e-9 || y > bounds.bottom - h + 1e-9)
                continue;
            for (double x : xs) {
                if (x < bounds.left + w - 1e-9 || x > bounds.right - w + 1e-9)
                    continue;
                const double distance = std::hypot(x - start.x, y - start.y);
                if (best && distance >= bestDistance)
                    continue;
                TPieMarkBox b = start;
                b.x = x;
                b.y = y;
                if (std::none_of(placed.begin(), placed.end(),
                                 [&](std::size_t j) { return overlap(b, boxes[j]); })) {
                    best = b;
                    bestDistance = distance;
                }
            }
        }
        return best;
    };
    // The boxes placed one after another in `sequence`; how far they stand
    // outside the bounds in all.
    const std::vector<TPieMarkBox> starts = boxes;
    auto place = [&](const std::vector<std::size_t>& sequence) {
        boxes = starts;
        placed.clear();
        double out = 0;
        for (std::size_t i : sequence) {
            const TPieMarkBox start = boxes[i];
            const bool down = start.y >= pie.centreY;
            TPieMarkBox b = cleared(start, down);
            if (outside(b) > 0) {
                const TPieMarkBox other = cleared(start, !down);
                if (outside(other) < outside(b))
                    b = other;
            }
            if (outside(b) > 0)
                if (const std::optional<TPieMarkBox> beside = besides(start))
                    b = *beside;
            if ((b.y != start.y || b.x != start.x) && !b.leader) {
                // Moved off its mark point: a leader shows whose it is.
                const TPieWedge& w = pie.wedges[i];
                const double middle = (w.startAngle + w.spanAngle / 2) * M_PI / 180.0;
                b.anchorX = pie.centreX + std::cos(middle) * pie.radius * 0.9;
                b.anchorY = pie.centreY - std::sin(middle) * pie.radius * 0.9;
                b.leader = true;
            }
            boxes[i] = b;
            placed.push_back(i);
            out += outside(b);
        }
        return out;
    };
    if (const double out = place(order); out > 0) {
        // No room for every mark: the narrow wedges' marks, which must stand
        // outside the circle, may find it when they take their places first.
        const std::vector<TPieMarkBox> widestFirst = boxes;
        if (place(std::vector<std::size_t>(order.rbegin(), order.rend())) >= out)
            boxes = widestFirst;
    }
    return boxes;
}

QString PieMarkText(const TChartSeries& series, const TPieWedge& wedge)
{
    const QString label = wedge.index < static_cast<int>(series.labels.size())
                              ? series.labels[static_cast<std::size_t>(wedge.index)]
                              : QString();
    // "##0.#%": one decimal at most, none when it is 0.
    QString percent = QString::number(std::round(wedge.share * 1000) / 10, 'f', 1);
    if (percent.endsWith(QStringLiteral(".0")))
        percent.chop(2);
    percent += QLatin1Char('%');
    return label.isEmpty() ? percent : label + QLatin1Char('\n') + percent;
}

} // namespace qy
