/*
 * Turns the checked outputs of sensitivity analyses into layers that can be drawn as contours or
 * curves, and into a table of their values. Update chooses the layers and LoadLayer fills each one
 * for a step of the third parameter; SetStep refills the same layers for another step. The contour
 * and title functions then work on filled layers, while Table reads the arrays directly. Layers
 * hold plain pointers to analyses and arrays, which later calls read again, so these must stay
 * alive until the next Update.
 */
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

// Presents an array through the interface ContourPoints reads. It keeps a reference, so the array
// must outlive it; LoadLayer uses it only within one call.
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

// Null layers and layers without an array are skipped, and the order of first appearance is kept.
// Two layers of one array therefore give one title, not two.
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

// The missing mark is itself an ordinary number, so it needs its own test beside the one for NaN
// and infinities.
bool Usable(double v)
{
    return std::isfinite(v) && v != kMissing;
}

} // namespace

// Levels preset for the layer win, and `count` is then ignored. Otherwise the range of the usable
// values decides; with no usable value the result is empty.
std::vector<double> SurfaceContourLevels(const TSurfaceObject& layer, int count)
{
    if (!layer.levels.empty())
        return layer.levels;
    bool any = false;
    double lo = 0, hi = 0;
    for (double v : layer.values)
        if (Usable(v)) {
            // The first usable value sets both limits, so the initial 0 never enters the range: a
            // missing value, then 4 and 9, gives 4 to 9, not 0 to 9.
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    return any ? AutomaticContourLevels(lo, hi, count) : std::vector<double>{};
}

std::vector<TSurfaceContourSegment> SurfaceContourSegments(const TSurfaceObject& layer, double level)
{
    // A contour needs at least one grid cell, hence two positions on each axis. Curve layers have
    // no x or y and end here. Three x and four y positions need 12 values; fewer would make the
    // copy below run past the end.
    if (layer.x.size() < 2 || layer.y.size() < 2 || layer.values.size() < layer.x.size() * layer.y.size())
        return {};
    TContourGrid grid;
    grid.xs = layer.x;
    grid.ys = layer.y;
    grid.values.assign(layer.values.begin(), layer.values.begin() + std::ptrdiff_t(layer.x.size() * layer.y.size()));
    return ContourSegments(grid, level);
}

// A level that crosses nothing still gets its entry, with no segments.
std::vector<TSurfaceContourLevel> SurfaceContourLines(const TSurfaceObject& layer)
{
    std::vector<TSurfaceContourLevel> lines;
    for (double level : SurfaceContourLevels(layer))
        lines.push_back({level, SurfaceContourSegments(layer, level)});
    return lines;
}

// Rebuilds the selection but keeps m_step, so the chosen step survives as far as the new maximum
// allows. Layers are loaded last because they need the adjusted step.
void TResponseSurfaces::Update(const std::vector<TSensitivityAnalysisObject*>& shown)
{
    m_shown.clear();
    m_layers.clear();
    std::vector<const TSensitivityAnalysisDataArray*> drawn;
    for (TSensitivityAnalysisObject* analysis : shown) {
        if (!analysis)
            continue;
        // Added before the outputs are looked at, so an analysis with nothing checked still has
        // its header line.
        m_shown.push_back(analysis);
        // This changes the analysis itself. An absent x parameter also triggers it, since
        // LoadLayer draws nothing without one.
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

// Check marks changed since the last Update have no effect here, as the list of layers stays as it
// is.
void TResponseSurfaces::SetStep(int step)
{
    m_step = ClampThirdParameterIndex(step, m_maximum);
    for (TSurfaceObject& layer : m_layers)
        LoadLayer(layer, m_step);
}

QStringList TResponseSurfaces::HeaderLines() const
{
    QStringList lines;
    // An analysis with fewer intervals stays at its last step: at m_step 5 with 3 intervals the
    // line is for step 3, and without intervals for step 0.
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

namespace {

// The first layer decides for the whole chart.
bool DrawnAsCurves(const std::vector<const TSurfaceObject*>& layers)
{
    return !layers.empty() && layers.front() && !layers.front()->curves.empty();
}

} // namespace

QString TResponseSurfaces::LeftAxisTitle(const std::vector<const TSurfaceObject*>& layers)
{
    // A curve rises with the response.
    if (DrawnAsCurves(layers))
        return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return SurfaceArrayTitle(a); });
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetLeftAxisTitle(true); });
}

QString TResponseSurfaces::BottomAxisTitle(const std::vector<const TSurfaceObject*>& layers)
{
    if (DrawnAsCurves(layers)) {
        QStringList names;
        // The conditional yields a temporary copy of the curves, which the loop keeps alive until
        // it ends. Parameters shared by several layers are named once.
        for (const TSurfaceObject* layer : layers)
            for (const TResponseCurve& curve : layer ? layer->curves : std::vector<TResponseCurve>{})
                if (!names.contains(curve.title))
                    names << curve.title;
        return SurfaceAxisTitle(names);
    }
    return AxisTitle(layers, [](const TSensitivityAnalysisDataArray& a) { return a.GetBottomAxisTitle(true); });
}

// Everything is cleared first, so an early return can't leave data of the previous step. The
// result is either curves or a grid of x, y and values, never both.
void TResponseSurfaces::LoadLayer(TSurfaceObject& layer, int k)
{
    layer.x.clear();
    layer.y.clear();
    layer.values.clear();
    layer.levels.clear();
    layer.curves.clear();
    if (!layer.array || !layer.analysis)
        return;
    const TSensitivityAnalysisDataArray& array = *layer.array;
    // Clamped again for each array, because the common step may exceed this array's own count.
    // Counts are last indices: a count of 4 means steps 0 to 4.
    layer.step = std::clamp(k, 0, std::max(0, array.GetZCount()));
    layer.seriesTitle = array.GetOutputName();
    layer.colour = array.GetColour();
    // Without a preset the levels stay empty, which makes SurfaceContourLevels derive them from
    // the values.
    if (const auto preset = ContourLevelsFor(array.GetOutputName()))
        layer.levels = *preset;
    if (!layer.analysis->GetXParameter())
        return;
    // One parameter at a time: cell (i, j) is parameter i at its step j.
    if (layer.analysis->GetAnalysisType() == kUniParameterAnalysis) {
        for (int i = 0; i <= array.GetXCount(); ++i)
            if (const TSensitivityAnalysisParameter* parameter = layer.analysis->GetParameter(i)) {
                TResponseCurve curve;
                curve.title = parameter->GetDisplayName();
                for (int j = 0; j <= array.GetYCount(); ++j)
                    if (Usable(array.GetValue(i, j, 0))) {
                        curve.x.push_back(parameter->GetValueAt(j));
                        curve.y.push_back(array.GetValue(i, j, 0));
                    }
                // Added even when it has no points, so the parameter's name still reaches the
                // bottom axis title.
                layer.curves.push_back(std::move(curve));
            }
        return;
    }
    // No second axis: the response over the first parameter's steps.
    if (array.GetYCount() <= 0) {
        const TSensitivityAnalysisParameter* parameter = layer.analysis->GetXParameter();
        TResponseCurve curve;
        curve.title = parameter->GetDisplayName();
        for (int i = 0; i <= array.GetXCount(); ++i)
            if (Usable(array.GetValue(i, 0, layer.step))) {
                curve.x.push_back(parameter->GetValueAt(i));
                curve.y.push_back(array.GetValue(i, 0, layer.step));
            }
        layer.curves.push_back(std::move(curve));
        return;
    }
    const TParameterAxis first(layer.analysis->GetXParameter());
    const TParameterAxis second(layer.analysis->GetYParameter());
    const TArraySurface surface(array);
    // The points run over the second parameter within each step of the first.
    const std::size_t rows = static_cast<std::size_t>(std::max(0, array.GetYCount()) + 1);
    const std::vector<TContourPoint> points = ContourPoints(surface, first, second, layer.step);
    // With a y count of 2, rows is 3: points 0, 3 and 6 supply x, points 0, 1 and 2 supply y. In a
    // point, y is the response and z the second parameter. Value (i, j) thus lands at i * rows +
    // j.
    for (std::size_t n = 0; n < points.size(); ++n) {
        if (n % rows == 0)
            layer.x.push_back(points[n].x);
        if (n < rows)
            layer.y.push_back(points[n].z);
        layer.values.push_back(points[n].y);
    }
}

// Lists every step of the third parameter, whatever step is shown. Rows are collected first, as
// the number of column pairs is known only after the last layer.
TResponseTable TResponseSurfaces::Table() const
{
    TResponseTable table;
    // A row: the output, then (parameter, value) pairs, then the response.
    int pairs = 0;
    std::vector<std::pair<QStringList, double>> rows;
    const auto value = [](const TSensitivityAnalysisParameter* p, int step) {
        return p ? FormatNumberAdaptive(p->GetValueAt(step)) : QString();
    };
    for (const TSurfaceObject& layer : m_layers) {
        if (!layer.array || !layer.analysis)
            continue;
        const TSensitivityAnalysisDataArray& array = *layer.array;
        const TSensitivityAnalysisObject& analysis = *layer.analysis;
        const QString output = SurfaceArrayTitle(array);
        const bool uni = analysis.GetAnalysisType() == kUniParameterAnalysis;
        for (int k = 0; k <= std::max(0, array.GetZCount()); ++k)
            for (int i = 0; i <= array.GetXCount(); ++i)
                for (int j = 0; j <= array.GetYCount(); ++j) {
                    QStringList cells{output};
                    if (uni) {
                        const TSensitivityAnalysisParameter* p = analysis.GetParameter(i);
                        cells << (p ? p->GetDisplayName() : QString()) << value(p, j);
                    } else {
                        // Parameter n takes the n-th index of the cell; the array has three, so
                        // further parameters get no columns.
                        const int steps[3] = {i, j, k};
                        for (int n = 0; n < std::min(3, analysis.GetParameterCount()); ++n) {
                            const TSensitivityAnalysisParameter* p = analysis.GetParameter(n);
                            cells << (p ? p->GetDisplayName() : QString()) << value(p, steps[n]);
                        }
                    }
                    // The output name is not part of a pair: 5 cells make (5 - 1) / 2 = 2 pairs.
                    pairs = std::max(pairs, static_cast<int>(cells.size() - 1) / 2);
                    rows.emplace_back(cells, array.GetValue(i, j, k));
                }
    }
    table.header << QStringLiteral("Output");
    for (int n = 0; n < pairs; ++n)
        table.header << QStringLiteral("Parameter") << QStringLiteral("Value");
    table.header << QStringLiteral("Response");
    for (auto& [cells, response] : rows) {
        // Shorter rows are padded so that the response falls under its heading. With 3 pairs, a
        // row of 3 cells grows to 7 and its response becomes the eighth.
        while (cells.size() < 1 + 2 * pairs)
            cells << QString();
        // An unusable response leaves its cell blank, but the row stays.
        cells << (Usable(response) ? FormatNumberAdaptive(response) : QString());
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace qy
