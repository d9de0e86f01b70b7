#pragma once
// Fixed text metrics and small series for the chart tests.

#include "charts/ChartSeries.h"
#include "charts/TextMeasure.h"

namespace qy::test {

// Every character 6 pixels wide, every line 10 pixels high.
class FixedMeasure : public ITextMeasure
{
public:
    int TextWidth(const QString& text, int) const override { return 6 * static_cast<int>(text.size()); }
    int TextHeight(const QString&, int) const override { return 10; }
};

inline TChartSeries MakeSeries(std::vector<double> x, std::vector<double> y, const QString& title = {},
                               TSeriesKind kind = TSeriesKind::Line, TColor colour = 0)
{
    TChartSeries s;
    s.kind = kind;
    s.x = std::move(x);
    s.y = std::move(y);
    s.title = title;
    s.colour = colour;
    return s;
}

} // namespace qy::test
