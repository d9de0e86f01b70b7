#pragma once
// What the report windows and the report pictures compute without a window:
// the tab sizes and captions, the picture cache folder and file names, and
// the points, labels and shading of each picture. The window side
// (reports/widgets) only paints what these give.

#include <QPointF>
#include <QString>
#include <array>
#include <vector>

namespace qy {

class TInputDataTreeObject;

// The report tabs' height at `dpi` (25 pixels at 96 dots per inch).
int ReportTabHeight(int dpi);
// A tab's caption: the file name of `path` up to its last "."; empty when it holds none.
QString ReportTabCaption(const QString& path);

// The picture cache "<documents>/Quillaby/Reports/Cache", made when missing;
// `fallback` (the program directory) when it cannot be made.
QString ReportImageDirectory(const QString& documents, const QString& fallback);
// A picture's file in `folder`: its kind and a key that names the object it
// shows, so that two simulations or templates never share a file.
QString ReportImageFile(const QString& folder, const QString& kind, const QString& key);

// "Jan" .. "Dec" for month 0 .. 11.
QString ReportMonthName(int month);

// The cover picture's series, in order: green, residue, total cover and root
// depth per row of the cover table (day truncated to a whole number).
std::array<std::vector<QPointF>, 4> CoverProfile(const TInputDataTreeObject& table);

// The leaf-area picture's five points.
std::vector<QPointF> LeafAreaProfile(double potMaxLai, double percentOfSeason1, double percentOfMaxLai1,
                                     double percentOfSeason2, double percentOfMaxLai2, double propSeasonForMaxLai);

// The soil picture's step lines down the profile (depths negative): air dry,
// wilting point, drained upper and saturated upper limit, two points a layer.
struct TSoilLayerValues
{
    double depth = 0, airDry = 0, wiltingPoint = 0, fieldCapacity = 0, saturation = 0;
};
std::array<std::vector<QPointF>, 4> SoilLimitSteps(const std::vector<TSoilLayerValues>& layers);
// A layer's label between two depths of the first step line.
struct TSoilLayerLabel
{
    QString text;
    double top = 0, bottom = 0;
};
// "Layer 1".. for each change of depth along the step line; none for a
// layer as deep as the one before it.
std::vector<TSoilLayerLabel> SoilLayerLabels(const std::vector<QPointF>& steps);
// The evaporation zone: the top of the profile to the bottom of layer 2;
// false with fewer than two layers.
bool SoilEvaporationZone(const std::vector<QPointF>& steps, double& top, double& bottom);

// The heat map of management events: its height for `rows` event rows, and
// whether day `day` (0..364 of a year of 365 days) is shaded as a day of an
// odd month (January, March, ..., November).
int HeatMapHeight(int rows);
bool HeatMapShadedDay(int day);
// The day (0-based) of the 15th of month `month` (1..12), where the month's label stands.
int HeatMapMonthLabelDay(int month);

} // namespace qy
