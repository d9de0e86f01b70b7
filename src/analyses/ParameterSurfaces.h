#pragma once
// Result surfaces of a parameter analysis, worked out without a window: the
// contour points of a result array over its first two parameters at one step
// of the third, the line families of a derived array, their titles and mark
// spacing, and the preset contour levels chosen by the output's name.
//
// The sensitivity subsystem implements the two small interfaces below.

#include "core/Tools.h"

#include <QString>
#include <optional>
#include <vector>

namespace qy {

// One varied parameter: its name and its value at each step.
class ISurfaceParameter
{
public:
    virtual ~ISurfaceParameter() = default;
    virtual QString GetName() const = 0;
    virtual double GetValueAt(int step) const = 0;
};

// One result array over up to three parameter axes. The counts are the
// highest index along each axis.
class ISurfaceArray
{
public:
    virtual ~ISurfaceArray() = default;
    virtual int GetXCount() const = 0;
    virtual int GetYCount() const = 0;
    virtual int GetZCount() const = 0;
    virtual double GetValue(int x, int y, int z) const = 0;
    virtual QString GetOutputName() const = 0;
    virtual TColor GetColour() const = 0;
    // The arrays a derived array is built from; none for a measured one.
    virtual const ISurfaceArray* GetFirstSourceArray() const { return nullptr; }
    virtual const ISurfaceArray* GetSecondSourceArray() const { return nullptr; }
};

// A derived array (one with a source) is drawn as lines, others as contours.
bool IsLineSeriesResult(const ISurfaceArray& array);

struct TContourPoint
{
    double x = 0; // first parameter
    double y = 0; // the result
    double z = 0; // second parameter
};
// (x count + 1) x (y count + 1) points at step k of the third parameter.
std::vector<TContourPoint> ContourPoints(const ISurfaceArray& array, const ISurfaceParameter& first,
                                         const ISurfaceParameter& second, int k);

// The preset levels chosen by the output name (case ignored): "percent",
// then "tank", "roof" and "people"; none when no word occurs.
std::optional<std::vector<double>> ContourLevelsFor(const QString& outputName);

// The unit a parameter's values carry ("L" for tanks, "m^2" for roofs, "L/d"
// for consumption), by its name; empty otherwise.
QString ParameterUnitSuffix(const QString& parameterName);
// A line's title: the step value with a thousands separator and at most one
// decimal, then the unit ("5,000L").
QString SurfaceLineTitle(double value, const QString& parameterName);
// Marks on every d-th point of n: d = max(1, trunc(n / 2 + 0.5)).
int SurfaceMarkStep(int pointCount);

struct TSurfaceLine
{
    QString title;
    std::vector<double> x;
    std::vector<double> y;
    bool dotted = false; // the second family of a two-source array
    bool boldMarks = true;
    TColor colour = 0;
};
// The lines of a derived array at step k: one per step of the second
// parameter over the first (one source), or two families of (first source,
// second source) pairs, along each parameter (two sources).
std::vector<TSurfaceLine> SurfaceLines(const ISurfaceArray& array, const ISurfaceParameter& first,
                                       const ISurfaceParameter& second, int k);

// The third-parameter scroll position within 0..maximum.
inline int ClampThirdParameterIndex(int position, int maximum)
{
    return position > maximum ? maximum : position < 0 ? 0 : position;
}

} // namespace qy
