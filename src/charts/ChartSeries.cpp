/*
 * Finds the extremes of a value list and fills or empties a series' point lists. The lists are
 * parallel: one index means the same point in each of them, so AddBox extends all those a box uses
 * together.
 */
#include "ChartSeries.h"

#include <limits>

namespace qy {

double TChartSeries::Extreme(const std::vector<double>& values, bool largest, bool* found)
{
    // One pass without branches, so that it runs in vector steps: a missing
    // value stands in as the far end of the other side and never wins.
    const double none = largest ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    double best = none;
    bool any = false;
    if (largest) {
        for (double v : values) {
            const bool missing = IsMissing(v);
            const double u = missing ? none : v;
            best = u > best ? u : best;
            any |= !missing;
        }
    } else {
        for (double v : values) {
            const bool missing = IsMissing(v);
            const double u = missing ? none : v;
            best = u < best ? u : best;
            any |= !missing;
        }
    }
    if (found)
        *found = any;
    // Without a counted value best is still infinite, so 0 is returned in its place.
    return any ? best : 0;
}

void TChartSeries::AddBox(const QString& label, TColor top, double y1, double y2v, double y3v, double y4v,
                          double med, double avg, TColor main, TColor bottom)
{
    topColours.push_back(top);
    mainColours.push_back(main);
    bottomColours.push_back(bottom);
    y2.push_back(y2v);
    y3.push_back(y3v);
    y4.push_back(y4v);
    median.push_back(med);
    mean.push_back(avg);
    // The size is read before the append, so the first box gets X 0 and the third gets 2.
    x.push_back(static_cast<double>(x.size()));
    y.push_back(y1);
    labels.push_back(label);
}

// Drops the points but keeps the title, pens, contour levels and their colours. The next AddBox
// counts from 0 again.
void TChartSeries::Clear()
{
    for (auto* v : {&x, &y, &y2, &y3, &y4, &median, &mean, &contourValues})
        v->clear();
    topColours.clear();
    mainColours.clear();
    bottomColours.clear();
    labels.clear();
}

} // namespace qy
