/*
 * Maintains a chart's axis list and its two-way link with series it does not own: the chart lists
 * them, each points back. The six standard axes come first, so custom axes start at index 6.
 */
#include "ChartModel.h"

#include <algorithm>

namespace qy {

TChartModel::TChartModel()
{
    axes.resize(kStandardAxisCount);
    Axis(axTop).horizontal = true;
    Axis(axBottom).horizontal = true;
    Axis(axBottom).gridVisible = false;
    for (int i : {axTop, axRight, axDepth, axDepthTop})
        Axis(i).visible = false;
}

void TChartModel::AddCustomAxis(int titleSize)
{
    TChartAxis a;
    a.horizontal = false;
    a.automaticMaximum = false;
    a.gridColour = 0xE5E5E5;
    a.titleSize = titleSize;
    // May reallocate the list, so references obtained from Axis() must not be kept across this
    // call.
    axes.push_back(a);
}

void TChartModel::RemoveLastCustomAxis()
{
    if (CustomAxisCount() > 0)
        axes.pop_back();
}

void TChartModel::AddSeries(TChartSeries* s)
{
    if (!s)
        return;
    series.push_back(s);
    s->chart = this;
}

void TChartModel::RemoveAllSeries()
{
    // A series since added to another chart points there, and that link must survive.
    for (TChartSeries* s : series)
        if (s->chart == this)
            s->chart = nullptr;
    series.clear();
    hoveredSeries = nullptr;
    hoveredIndex = -1;
}

bool TChartModel::HasPoints() const
{
    return std::any_of(series.begin(), series.end(), [](const TChartSeries* s) { return s->Count() > 0; });
}

int TChartModel::IndexOfSeries(const TChartSeries* s) const
{
    const auto it = std::find(series.begin(), series.end(), s);
    return it == series.end() ? -1 : static_cast<int>(it - series.begin());
}

const TChartAxis& TChartModel::VerticalAxisOf(const TChartSeries& s) const
{
    // A series still numbered 6 after the only custom axis is removed falls back to the left axis.
    return s.verticalAxis >= 0 && s.verticalAxis < static_cast<int>(axes.size()) ? Axis(s.verticalAxis)
                                                                                  : Axis(axLeft);
}

} // namespace qy
