/*
 * Builds the text and the screen rectangle of the hint for a clicked point.
 */
#include "ValueHint.h"

#include "core/Tools.h"

namespace qy {

QString ValueHintText(const TChartSeries& series, int index)
{
    if (index < 0 || index >= series.Count() || index >= static_cast<int>(series.y.size()))
        return {};
    const auto i = static_cast<std::size_t>(index);
    const QString x = i < series.labels.size() && !series.labels[i].isEmpty() ? series.labels[i]
                                                                              : FormatNumberAdaptive(series.x[i]);
    return QLatin1Char('"') + x + QStringLiteral("\"   ") + FormatNumberAdaptive(series.y[i]);
}

TPixelRect ValueHintRect(int cx, int cy, int textWidth, int textHeight)
{
    // The 5 added to the text size is room inside the box. A text of 60 by 15 at pointer (100,
    // 200) gives left 105, top 175, right 170, bottom 195.
    const int w = textWidth + 5, h = textHeight + 5;
    return {cx + 5, cy - h - 5, cx + w + 5, cy - 5};
}

} // namespace qy
