#pragma once
// A map read from a GeoJSON file: the outlines of land as polygons (each with
// its rings: the outer ring first, then any holes) and named sites as points.
// Positions are degrees, longitude on the map's bottom axis and latitude on
// its left axis. A file that cannot be read gives one error text and an empty
// map.

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <vector>

namespace qy {

struct TMapPolygon
{
    QString title;
    // Each ring as (longitude, latitude) positions, the outer ring first.
    std::vector<std::vector<QPointF>> rings;
};

struct TMapPoint
{
    QString name;
    double latitude = 0;
    double longitude = 0;
};

// The smallest rectangle in degrees that holds every position of the map.
struct TMapBounds
{
    double minLongitude = 0, maxLongitude = 0, minLatitude = 0, maxLatitude = 0;
    bool valid = false; // false for a map without a single position

    void Include(double longitude, double latitude);
};

class TMapModel
{
public:
    // Replaces the map by the file's. False, with ErrorText() set and the map
    // empty, when the file cannot be opened or is not a GeoJSON map.
    bool LoadFromFile(const QString& path);
    // The same for the file's text.
    bool LoadFromJson(const QByteArray& json);
    void Clear();

    const std::vector<TMapPolygon>& Polygons() const { return m_polygons; }
    const std::vector<TMapPoint>& Points() const { return m_points; }
    const TMapBounds& Bounds() const { return m_bounds; }
    bool IsEmpty() const { return m_polygons.empty() && m_points.empty(); }
    QString ErrorText() const { return m_error; }

private:
    std::vector<TMapPolygon> m_polygons;
    std::vector<TMapPoint> m_points;
    TMapBounds m_bounds;
    QString m_error;
};

} // namespace qy
