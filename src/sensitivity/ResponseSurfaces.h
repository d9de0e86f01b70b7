#pragma once
// TResponseSurfaces: what the response-surface view draws, worked out
// without a window. One layer per checked result array of the shown
// analyses, in order (analysis by analysis, array by array); each layer is
// the array's response over its first two parameters (x: the first, y: the
// second) at the chosen step of the third, with the preset levels its
// output name asks for. The third-parameter scroller runs from 0 to the
// largest third-axis count of the drawn arrays; an array with fewer steps
// is drawn at its own last one. An array with no second parameter to draw
// over (an analysis of one parameter, or one that varies its parameters one
// at a time) is a curve of its response over each varied parameter instead.
//
// Main thread only: it reads the arrays the sensitivity window paints.

#include "charts/ContourLines.h"
#include "core/Tools.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qy {

class TSensitivityAnalysisDataArray;
class TSensitivityAnalysisObject;

// The response of an array over one varied parameter.
struct TResponseCurve
{
    // The parameter's name.
    QString title;
    std::vector<double> x;
    std::vector<double> y;
};

struct TSurfaceObject
{
    TSensitivityAnalysisObject* analysis = nullptr;
    TSensitivityAnalysisDataArray* array = nullptr;
    // The step of the third parameter drawn.
    int step = 0;
    // The series' title: the array's output name.
    QString seriesTitle;
    TColor colour = 0;
    // The grid column by column: x[i], y[j] and values[i * y.size() + j].
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> values;
    // The preset levels of the output's name; empty: levels spread over the values.
    std::vector<double> levels;
    // Not empty: the layer is drawn as these curves, one per varied parameter, not as a grid.
    std::vector<TResponseCurve> curves;
};

// The values of the drawn arrays as a table: one row per cell of an array
// (every step of the third parameter), the output, each varied parameter
// with its value, and the response.
struct TResponseTable
{
    QStringList header;
    std::vector<QStringList> rows;
};

// One piece of a contour line, in parameter values.
using TSurfaceContourSegment = TContourSegment;

struct TSurfaceContourLevel
{
    double level = 0;
    std::vector<TSurfaceContourSegment> segments;
};

// The levels a layer draws: its preset levels, or `count` levels spread
// evenly between its lowest and highest value (both ends left out); none
// for a layer without values or with one value everywhere.
std::vector<double> SurfaceContourLevels(const TSurfaceObject& layer, int count = 10);
// The pieces of line where the layer's values cross `level` (marching
// squares over its grid; a cell with a missing corner gives none; a saddle
// is split by the mean of its four corners).
std::vector<TSurfaceContourSegment> SurfaceContourSegments(const TSurfaceObject& layer, double level);
// Every level of the layer with its pieces of line.
std::vector<TSurfaceContourLevel> SurfaceContourLines(const TSurfaceObject& layer);

class TResponseSurfaces
{
public:
    // The axis arrangement every shown analysis is given (parameter 1 on x,
    // 2 on y, 3 on z).
    static constexpr int kAxisArrangement = 0;

    // The layers of the checked arrays of `shown`, the scroller's range and
    // the step kept inside it; then every layer is loaded at the step.
    void Update(const std::vector<TSensitivityAnalysisObject*>& shown);
    // Moves to a step of the third parameter (kept inside the scroller's
    // range) and reloads the layers.
    void SetStep(int step);
    int GetStep() const { return m_step; }
    int GetScrollerMaximum() const { return m_maximum; }

    const std::vector<TSurfaceObject>& GetLayers() const { return m_layers; }
    // One line per shown analysis: its third parameter's name, " = " and its
    // value at the step (" = " for an analysis without a third parameter).
    QStringList HeaderLines() const;

    // The texts of a chart from the layers it shows (distinct arrays, in order).
    static QString ChartTitle(const std::vector<const TSurfaceObject*>& layers);
    static QString LeftAxisTitle(const std::vector<const TSurfaceObject*>& layers);
    static QString BottomAxisTitle(const std::vector<const TSurfaceObject*>& layers);

    // Fills a layer's grid at step `k` of the third parameter.
    static void LoadLayer(TSurfaceObject& layer, int k);
    // The table of the values of every layer.
    TResponseTable Table() const;

private:
    std::vector<TSensitivityAnalysisObject*> m_shown;
    std::vector<TSurfaceObject> m_layers;
    int m_step = 0;
    int m_maximum = 0;
};

} // namespace qy
