/*
 * Computes the sizes, captions, cache paths and plot points that the report pictures are drawn
 * from. The functions share no state and can be called in any order, except along the soil path:
 * SoilLimitSteps lays out two points a layer, and SoilLayerLabels and SoilEvaporationZone index
 * into one of its lines relying on that layout. A change to the points per layer must be made in
 * all three.
 */
#include "ReportPictures.h"

#include "core/InputDataTreeObject.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace qy {

int ReportTabHeight(int dpi)
{
    // Rounds to the nearest pixel, halves up: 144 dpi gives 37.5 and so 38.
    return static_cast<int>(std::trunc(25.0 * dpi / 96.0 + 0.5));
}

QString ReportTabCaption(const QString& path)
{
    // Stored paths may keep the other system's separators.
    const QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

QString ReportImageDirectory(const QString& documents, const QString& fallback)
{
    const QString folder = QDir(documents).filePath(QStringLiteral("Quillaby/Reports/Cache"));
    // An empty `documents` is tested first, since the relative path would otherwise create the
    // cache under the working directory. mkpath also succeeds for an existing folder, hence the
    // separate check for writing.
    if (!documents.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isWritable())
        return folder;
    return fallback;
}

QString ReportImageFile(const QString& folder, const QString& kind, const QString& key)
{
    QString safe;
    for (const QChar c : key)
        safe.append(c.isLetterOrNumber() || c == QLatin1Char('-') ? c : QLatin1Char('_'));
    return QDir(folder).filePath(kind + safe + QStringLiteral(".png"));
}

QString ReportMonthName(int month)
{
    static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months count from 0 here, but from 1 in HeatMapMonthLabelDay.
    return month >= 0 && month < 12 ? QString::fromLatin1(names[month]) : QString();
}

std::array<std::vector<QPointF>, 4> CoverProfile(const TInputDataTreeObject& table)
{
    std::array<std::vector<QPointF>, 4> series;
    for (int row = 0; row < table.GetCount(); ++row) {
        const double x = std::trunc(table.GetX(row));
        // Covers are percentages: green 50 over residue 40 totals 40 + 60 * 0.5 = 70, not 90.
        const double green = table.GetY(row), residue = table.GetZ(row), depth = table.GetW(row);
        series[0].emplace_back(x, green);
        series[1].emplace_back(x, residue);
        // Green cover stands over the ground the residue leaves bare.
        series[2].emplace_back(x, residue + (100.0 - residue) * green * 0.01);
        series[3].emplace_back(x, depth);
    }
    return series;
}

std::vector<QPointF> LeafAreaProfile(double potMaxLai, double percentOfSeason1, double percentOfMaxLai1,
                                     double percentOfSeason2, double percentOfMaxLai2, double propSeasonForMaxLai)
{
    // The season and LAI arguments are percentages, but propSeasonForMaxLai is a fraction, so 0.5
    // lands at x = 50. Points keep this order and are not sorted by x.
    return {{0.0, 0.0},
            {percentOfSeason1, potMaxLai * percentOfMaxLai1 * 0.01},
            {percentOfSeason2, potMaxLai * percentOfMaxLai2 * 0.01},
            {propSeasonForMaxLai * 100.0, potMaxLai},
            {100.0, 0.0}};
}

std::array<std::vector<QPointF>, 4> SoilLimitSteps(const std::vector<TSoilLayerValues>& layers)
{
    std::array<std::vector<QPointF>, 4> steps;
    double previous = 0.0;
    for (const TSoilLayerValues& layer : layers) {
        // Depths are cumulative from the surface: layers 100 and 300 give y values 0, -100, -100,
        // -300. The repeated boundary depth draws the horizontal step between two layers' values.
        const double bottom = -layer.depth;
        const double values[4] = {layer.airDry, layer.wiltingPoint, layer.fieldCapacity, layer.saturation};
        for (int s = 0; s < 4; ++s) {
            steps[s].emplace_back(values[s], previous);
            steps[s].emplace_back(values[s], bottom);
        }
        previous = bottom;
    }
    return steps;
}

std::vector<TSoilLayerLabel> SoilLayerLabels(const std::vector<QPointF>& steps)
{
    std::vector<TSoilLayerLabel> labels;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const double top = steps[i - 1].y(), bottom = steps[i].y();
        // Equal depths mark the step between layers. Odd i spans a layer, so i = 1 gives "Layer 1"
        // and i = 3 "Layer 2".
        if (top != bottom)
            labels.push_back({QStringLiteral("Layer %1").arg(i / 2 + 1), top, bottom});
    }
    return labels;
}

bool SoilEvaporationZone(const std::vector<QPointF>& steps, double& top, double& bottom)
{
    // Index 3 is the bottom of layer 2; on false, `top` and `bottom` stay untouched.
    if (steps.size() <= 3)
        return false;
    top = steps[0].y();
    bottom = steps[3].y();
    return true;
}

int HeatMapHeight(int rows)
{
    return 30 * rows + 100;
}

bool HeatMapShadedDay(int day)
{
    // 1901 is not a leap year, so day 31 is 1 February and unshaded.
    return QDate(1901, 1, 1).addDays(day).month() % 2 == 1;
}

int HeatMapMonthLabelDay(int month)
{
    // February gives 31 + 14 = 45.
    return static_cast<int>(QDate(1901, 1, 1).daysTo(QDate(1901, month, 15)));
}

} // namespace qy
