#include "sensitivity/ResponseSurfaces.h"

#include "analyses/ParameterSurfaces.h"
#include "core/Formats.h"
#include "sensitivity/SensitivityAnalysisObject.h"
#include "sensitivity/SensitivityDataArray.h"
#include "sensitivity/SensitivityParameter.h"
#include "sensitivity/SensitivitySurfaceTitles.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {

// A parameter axis of the surfaces; an absent parameter counts its steps.
class TParameterAxis : public ISurfaceParameter
{
public:
    explicit TParameterAxis(const TSensitivityAnalysisParameter* parameter) : m_parameter(parameter) {}
    QString GetName() const override { return m_parameter ? m_parameter->GetName() : QString(); }
    double GetValueAt(int step) const override
    {
        return m_parameter ? m_parameter->GetValueAt(step) : static_cast<double>(step);
    }

private:
    const TSensitivityAnalysisParameter* m_parameter;
};

class TArraySurface : public ISurfaceArray
{
public:
    explicit TArraySurface(const TSensitivityAnalysisDataArray& array) : m_array(array) {}
    int GetXCount() const override { return m_array.GetXCount(); }
    int GetYCount() const override { return m_array.GetYCount(); }
    int GetZCount() const override { return m_array.GetZCount(); }
    double GetValue(int x, int y, int z) const override { return m_array.GetValue(x, y, z); }
    QString GetOutputName() const override { return m_array.GetOutputName(); }
    TColor GetColour() const override { return m_array.GetColour(); }

private:
    const TSensitivityAnalysisDataArray& m_array;
};

std::vector<const TSensitivityAnalysisDataArray*> DistinctArrays(const std::vector<const TResponseSurfaceLayer*>& layers)
{
    std::vector<const TSensitivityAnalysisDataArray*> arrays;
    for (const TResponseSurfaceLayer* layer : layers)
        if (layer && layer->array && std::find(arrays.begin(), arrays.end(), layer->array) == arrays.end())
            arrays.push_back(layer->array);
    return arrays;
}

template <class Text> QString AxisTitle(const std::vector<const TResponseSurfaceLayer*>& layers, Text text)
{
    QStringList texts;
    for (const TSensitivityAnalysisDataArray* array : DistinctArrays(layers))
        texts << text(*array);
    return SurfaceAxisTitle(texts);
}

} // namespace

namespace {

bool Usable(double v)
{
    return std::isfinite(v) && v != kMissing;
}

} // namespace

std::vector<double> SurfaceContourLevels(const TResponseSurfaceLayer& layer, int count)
{
    if (!layer.levels.empty())
        return layer.levels;
    bool any = false;
    double lo = 0, hi = 0;
    for (double v : layer.values)
        if (Usable(v)) {
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    std::vector<double> levels;
    if (!any || !(hi > lo) || count <= 0)
        return levels;
    for (int n = 1; n <= count; ++n)
        levels.push_back(lo + (hi - lo) * n / (count + 1));
    return levels;
}

std::vector<TSurfaceContourSegment> SurfaceContourSegments(const TResponseSurfaceLayer& layer, double level)
{
    std::vector<TSurfaceContourSegment> segments;
    const std::size_t columns = layer.x.size(), rows = layer.y.size();
    if (columns < 2 || rows < 2 || layer.values.size() < columns * rows)
        return segments;
    const auto at = [&](std::size_t i, std::size_t j) { return layer.values[i * rows + j]; };
    struct TPoint
    {
        double x, y;
    };
    for (std::size_t i = 0; i + 1 < columns; ++i)
        for (std::size_t j = 0; j + 1 < rows; ++j) {
            // Corners counter-clockwise from the lower left, and the edge after each.
            const double x[4] = {layer.x[i], layer.x[i + 1], layer.x[i + 1], layer.x[i]};
            const double y[4] = {layer.y[j], layer.y[j], layer.y[j + 1], layer.y[j + 1]};
            const double v[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            if (!Usable(v[0]) || !Usable(v[1]) || !Usable(v[2]) || !Usable(v[3]))
                continue;
            TPoint cross[4];
            int n = 0;
            for (int e = 0; e < 4; ++e) {
                const int f = (e + 1) % 4;
                if ((v[e] < level) == (v[f] < level))
                    continue;
                const double t = (level - v[e]) / (v[f] - v[e]);
                cross[n] = {x[e] + t * (x[f] - x[e]), y[e] + t * (y[f] - y[e])};
                ++n;
            }
            if (n == 2) {
                segments.push_back({cross[0].x, cross[0].y, cross[1].x, cross[1].y});
            } else if (n == 4) {
                // A saddle: the centre's side says which corners the lines cut off.
                const bool centreBelow = (v[0] + v[1] + v[2] + v[3]) / 4 < level;
                const bool firstBelow = v[0] < level;
                if (centreBelow == firstBelow) {
                    // Corners 1 and 3 are cut off: edges 0-1 and 2-3.
                    segments.push_back({cross[0].x, cross[0].y, cross[1].x, cross[1].y});
                    segments.push_back({cross[2].x, cross[2].y, cross[3].x, cross[3].y});
                } else {
                    // Corners 0 and 2: edges 3-0 and 1-2.
                    segments.push_back({cross[3].x, cross[3].y, cross[0].x, cross[0].y});
                    segments.push_back({cross[1].x, cross[1].y, cross[2].x, cross[2].y});
                }
            }
        }
    return segments;
}

std::vector<TSurfaceContourLevel> SurfaceContourLines(const TResponseSurfaceLayer& layer)
{
    std::vector<TSurfaceContourLevel> lines;
    for (double level : SurfaceContourLevels(layer))
        lines.push_back({level, SurfaceContourSegments(layer, level)});
    return lines;
}

void TResponseSurfaces::Update(const std::vector<TSensitivityAnalysisObject*>& shown)
{
    m_shown.clear();
    m_layers.clear();
    std::vector<const TSensitivityAnalysisDataArray*> drawn;
    for (TSensitivityAnalysisObject* analysis : shown) {
        if (!analysis)
            continue;
        m_shown.push_back(analysis);
        if (analysis->GetAxisArrangement() != kAxisArrangement || !analysis->GetXParameter())
            analysis->SetAxisArrangement(kAxisArrangement);
        for (int i = 0; i < analysis->GetOutputCount(); ++i) {
            TSensitivityAnalysisDataArray* array = analysis->GetOutputArray(i);
            if (!array || array->GetCheckState() != kCheckStateChecked)
                continue;
            TResponseSurfaceLayer layer;
            layer.analysis = analysis;
            layer.array = array;
            m_layers.push_back(std::move(layer));
            drawn.push_back(array);
        }
    }
    m_maximum = SurfaceScrollerMaximum(drawn);
    m_step = ClampThirdParameterIndex(m_step, m_maximum);
    for (TResponseSurfaceLayer& layer : m_layers)
        LoadLayer(layer, m_step);
}

void TResponseSurfaces::SetStep(int step)
{
    m_step = ClampThirdParameterIndex(step, m_maximum);
    for (TResponseSurfaceLayer& layer : m_layers)
        LoadLayer(layer, m_step);
}

QStringList TResponseSurfaces::HeaderLines() const
{
    QStringList lines;
    for (const TSensitivityAnalysisObject* analysis : m_shown)
        lines << SurfaceHeaderLine(*analysis, std::min(m_step, std::max(0, analysis->GetThirdParameterIntervals())));
    return lines;
}

QString TResponseSurfaces::ChartTitle(const std::vector<const TResponseSurfaceLayer*>& layers)
{
    QStringList titles;
    for (const TSensitivityAnalysisDataArray* array : DistinctArrays(layers))
        titles << SurfaceArrayTitle(*array);
    return SurfaceChartTitle(titles);
}

QString TResponseSurfaces::LeftAxisTitle(const std::vector<const TResponseSurfaceLayer*>& layers)
{
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetLeftAxisTitle(true); });
}

QString TResponseSurfaces::BottomAxisTitle(const std::vector<const TResponseSurfaceLayer*>& layers)
{
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetBottomAxisTitle(true); });
}

void TResponseSurfaces::LoadLayer(TResponseSurfaceLayer& layer, int k)
{
    layer.x.clear();
    layer.y.clear();
    layer.values.clear();
    layer.levels.clear();
    if (!layer.array || !layer.analysis)
        return;
    const TSensitivityAnalysisDataArray& array = *layer.array;
    layer.step = std::clamp(k, 0, std::max(0, array.GetZCount()));
    layer.seriesTitle = array.GetOutputName();
    layer.colour = array.GetColour();
    if (const auto preset = ContourLevelsFor(array.GetOutputName()))
        layer.levels = *preset;
    if (!layer.analysis->GetXParameter())
        return;
    const TParameterAxis first(layer.analysis->GetXParameter());
    const TParameterAxis second(layer.analysis->GetYParameter());
    const TArraySurface surface(array);
    // The points run over the second parameter within each step of the first.
    const std::size_t rows = static_cast<std::size_t>(std::max(0, array.GetYCount()) + 1);
    const std::vector<TContourPoint> points = ContourPoints(surface, first, second, layer.step);
    for (std::size_t n = 0; n < points.size(); ++n) {
        if (n % rows == 0)
            layer.x.push_back(points[n].x);
        if (n < rows)
            layer.y.push_back(points[n].z);
        layer.values.push_back(points[n].y);
    }
}

} // namespace qy
