/*
 * Works out what to draw for a result array at one step k of a third parameter. An array with a
 * source is drawn as lines from SurfaceLines, any other from ContourPoints, and IsLineSeriesResult
 * tells a caller which applies. Names choose contour levels and units through small word tables
 * searched from the top. Counts are highest indices, so the loops run up to and including them.
 */
#include "ParameterSurfaces.h"

#include "charts/PointMark.h"

#include <algorithm>
#include <cmath>

namespace qy {

namespace {

struct TLevelPreset
{
    const char* word;
    std::vector<double> levels;
};

// The first word found wins, so order matters: an output name holding both percent and tank gets
// the percent levels.
const std::vector<TLevelPreset>& Presets()
{
    static const std::vector<TLevelPreset> presets = {
        {"percent", {2, 4, 6, 8, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"tank", {500, 1000, 2000, 4000, 6000, 8000, 10000, 12000, 15000, 20000, 25000, 30000, 40000, 60000}},
        {"roof", {10, 20, 30, 40, 60, 80, 100, 120, 140, 160, 180, 200, 300, 400}},
        {"people", {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 30, 40, 50, 100}},
    };
    return presets;
}

struct TUnit
{
    const char* word;
    const char* suffix;
};
// Searched in order too, so a name holding both tank and roof gets L.
constexpr TUnit kUnits[] = {{"tank", "L"}, {"roof", "m^2"}, {"consumption", "L/d"}};

} // namespace

bool IsLineSeriesResult(const ISurfaceArray& array)
{
    return array.GetFirstSourceArray() || array.GetSecondSourceArray();
}

std::vector<TContourPoint> ContourPoints(const ISurfaceArray& array, const ISurfaceParameter& first,
                                         const ISurfaceParameter& second, int k)
{
    std::vector<TContourPoint> points;
    const int nx = array.GetXCount(), ny = array.GetYCount();
    // Counts of 3 and 2 give 4 x 3 = 12 points, with the second parameter changing fastest.
    points.reserve(static_cast<size_t>(std::max(0, (nx + 1) * (ny + 1))));
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            points.push_back({first.GetValueAt(i), array.GetValue(i, j, k), second.GetValueAt(j)});
    return points;
}

std::optional<std::vector<double>> ContourLevelsFor(const QString& outputName)
{
    const QString name = outputName.toLower();
    for (const TLevelPreset& p : Presets())
        if (name.contains(QString::fromUtf8(p.word)))
            return p.levels;
    return std::nullopt;
}

QString ParameterUnitSuffix(const QString& parameterName)
{
    const QString name = parameterName.toLower();
    for (const TUnit& u : kUnits)
        if (name.contains(QString::fromUtf8(u.word)))
            return QString::fromUtf8(u.suffix);
    return {};
}

QString SurfaceLineTitle(double value, const QString& parameterName)
{
    // "#,##0.#": thousands separators, at most one decimal.
    const double rounded = std::round(value * 10) / 10;
    QString text = FormatWithThousands(rounded, 1);
    // The trailing .0 is cut before the test for -0, because a small negative such as -0.04 rounds
    // to minus zero and may arrive as -0.0. A value of 4999.96 ends as 5,000.
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text + ParameterUnitSuffix(parameterName);
}

int SurfaceMarkStep(int pointCount)
{
    // 5 points give 3 and 12 give 6; the lower bound of 1 matters for no points, where the formula
    // gives 0.
    return std::max(1, static_cast<int>(std::trunc(pointCount * 0.5 + 0.5)));
}

std::vector<TSurfaceLine> SurfaceLines(const ISurfaceArray& array, const ISurfaceParameter& first,
                                       const ISurfaceParameter& second, int k)
{
    std::vector<TSurfaceLine> lines;
    const ISurfaceArray* f = array.GetFirstSourceArray();
    const ISurfaceArray* s = array.GetSecondSourceArray();
    const TColor colour = array.GetColour();
    if (!f && !s)
        return lines;
    if (!f || !s) {
        const ISurfaceArray& source = f ? *f : *s;
        for (int j = 0; j <= source.GetYCount(); ++j) {
            TSurfaceLine line;
            line.title = SurfaceLineTitle(second.GetValueAt(j), second.GetName());
            line.colour = colour;
            for (int i = 0; i <= source.GetXCount(); ++i) {
                line.x.push_back(first.GetValueAt(i));
                line.y.push_back(source.GetValue(i, j, k));
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }
    // The first source's counts bound both arrays, so the second must hold values over the same
    // steps. With nx = 3 and ny = 2 this makes 4 solid lines of 3 points, then 3 dotted lines of 4
    // points through the same pairs, which together form a grid.
    const int nx = f->GetXCount(), ny = f->GetYCount();
    for (int i = 0; i <= nx; ++i) {
        TSurfaceLine line;
        line.title = SurfaceLineTitle(first.GetValueAt(i), first.GetName());
        line.colour = colour;
        for (int j = 0; j <= ny; ++j) {
            line.x.push_back(f->GetValue(i, j, k));
            line.y.push_back(s->GetValue(i, j, k));
        }
        lines.push_back(std::move(line));
    }
    for (int j = 0; j <= ny; ++j) {
        TSurfaceLine line;
        line.title = SurfaceLineTitle(second.GetValueAt(j), second.GetName());
        line.colour = colour;
        line.dotted = true;
        line.boldMarks = false;
        for (int i = 0; i <= nx; ++i) {
            line.x.push_back(f->GetValue(i, j, k));
            line.y.push_back(s->GetValue(i, j, k));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace qy
