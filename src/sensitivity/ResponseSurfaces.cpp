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

std::vector<const TSensitivityAnalysisDataArray*> DistinctArrays(const std::vector<const TSurfaceObject*>& layers)
{
    std::vector<const TSensitivityAnalysisDataArray*> arrays;
    for (const TSurfaceObject* layer : layers)
        if (layer && layer->array && std::find(arrays.begin(), arrays.end(), layer->array) == arrays.end())
            arrays.push_back(layer->array);
    return arrays;
}

template <class Text> QString AxisTitle(const std::vector<const TSurfaceObject*>& layers, Text text)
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

std::vector<double> SurfaceContourLevels(const TSurfaceObject& layer, int count)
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
    return any ? AutomaticContourLevels(lo, hi, count) : std::vector<double>{};
}

std::vector<TSurfaceContourSegment> SurfaceContourSegments(const TSurfaceObject& layer, double level)
{
    if (layer.x.size() < 2 || layer.y.size() < 2 || layer.values.size() < layer.x.size() * layer.y.size())
        return {};
    TContourGrid grid;
    grid.xs = layer.x;
    grid.ys = layer.y;
    grid.values.assign(layer.values.begin(), layer.values.begin() + std::ptrdiff_t(layer.x.size() * layer.y.size()));
    return ContourSegments(grid, level);
}

std::vector<TSurfaceContourLevel> SurfaceContourLines(const TSurfaceObject& layer)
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
            TSurfaceObject layer;
            layer.analysis = analysis;
            layer.array = array;
            m_layers.push_back(std::move(layer));
            drawn.push_back(array);
        }
    }
    m_maximum = SurfaceScrollerMaximum(drawn);
    m_step = ClampThirdParameterIndex(m_step, m_maximum);
    for (TSurfaceObject& layer : m_layers)
        LoadLayer(layer, m_step);
}

void TResponseSurfaces::SetStep(int step)
{
    m_step = ClampThirdParameterIndex(step, m_maximum);
    for (TSurfaceObject& layer : m_layers)
        LoadLayer(layer, m_step);
}

QStringList TResponseSurfaces::HeaderLines() const
{
    QStringList lines;
    for (const TSensitivityAnalysisObject* analysis : m_shown)
        lines << SurfaceHeaderLine(*analysis, std::min(m_step, std::max(0, analysis->GetThirdParameterIntervals())));
    return lines;
}

QString TResponseSurfaces::ChartTitle(const std::vector<const TSurfaceObject*>& layers)
{
    QStringList titles;
    for (const TSensitivityAnalysisDataArray* array : DistinctArrays(layers))
        titles << SurfaceArrayTitle(*array);
    return SurfaceChartTitle(titles);
}

QString TResponseSurfaces::LeftAxisTitle(const std::vector<const TSurfaceObject*>& layers)
{
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetLeftAxisTitle(true); });
}

QString TResponseSurfaces::BottomAxisTitle(const std::vector<const TSurfaceObject*>& layers)
{
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetBottomAxisTitle(true); });
}

void TResponseSurfaces::LoadLayer(TSurfaceObject& layer, int k)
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
