/*
 * Turns GeoJSON text into the polygons and points of a map, with the bounds around them.
 * LoadFromFile reads the bytes and hands them to LoadFromJson, which parses them and lets a reader
 * walk the nested objects recursively. Faults deep in that walk are thrown and caught in one
 * place, where their text is kept for the user of the map. The lists are taken over only after the
 * whole walk has succeeded, so a reading fault leaves an empty map rather than half of one.
 */
#include "MapModel.h"

#include "core/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qy {

namespace {

// A reading fault: its text becomes the map's error text.
struct TMapError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& text)
{
    throw TMapError(text.toStdString());
}

// [longitude, latitude, ...]: further values (height) are ignored.
QPointF ReadPosition(const QJsonValue& value)
{
    // toArray gives an empty list for anything but an array, so the checks in this order never
    // index past the end.
    const QJsonArray a = value.toArray();
    if (!value.isArray() || a.size() < 2 || !a[0].isDouble() || !a[1].isDouble())
        Fail(QStringLiteral("a position is not a pair of numbers"));
    const double longitude = a[0].toDouble(), latitude = a[1].toDouble();
    // Longitudes up to 360 either way are accepted, so shapes may run past the 180 degree line:
    // 190 passes, 361 does not.
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || std::fabs(longitude) > 360 ||
        std::fabs(latitude) > 90)
        Fail(QStringLiteral("a position lies outside the globe"));
    return {longitude, latitude};
}

// An empty list is accepted and gives an empty ring, which adds nothing to the bounds.
std::vector<QPointF> ReadRing(const QJsonValue& value)
{
    if (!value.isArray())
        Fail(QStringLiteral("a polygon ring is not a list of positions"));
    std::vector<QPointF> ring;
    for (const QJsonValue& p : value.toArray())
        ring.push_back(ReadPosition(p));
    return ring;
}

std::vector<std::vector<QPointF>> ReadRings(const QJsonValue& value)
{
    if (!value.isArray())
        Fail(QStringLiteral("a polygon is not a list of rings"));
    std::vector<std::vector<QPointF>> rings;
    for (const QJsonValue& r : value.toArray())
        rings.push_back(ReadRing(r));
    return rings;
}

// The first key with a text value wins, even an empty text. {"name": 12, "NAME": "Lake"} gives
// "Lake", because a number is passed over.
QString FeatureName(const QJsonObject& properties)
{
    for (const char* key : {"name", "Name", "NAME", "title"}) {
        const QJsonValue v = properties.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
    }
    return {};
}

// Both methods append to the two lists as they go, so the lists are complete only when ReadObject
// returns without throwing.
class TReader
{
public:
    std::vector<TMapPolygon> polygons;
    std::vector<TMapPoint> points;

    // The depth limits the recursion: a collection at 0 has its features at 1 and their geometries
    // at 2, and a level above 16 fails.
    void ReadObject(const QJsonObject& object, int depth)
    {
        if (depth > 16)
            Fail(QStringLiteral("geometries are nested too deeply"));
        const QString type = object.value(QLatin1String("type")).toString();
        if (type == QLatin1String("FeatureCollection")) {
            const QJsonValue features = object.value(QLatin1String("features"));
            if (!features.isArray())
                Fail(QStringLiteral("the feature collection has no list of features"));
            for (const QJsonValue& f : features.toArray()) {
                if (!f.isObject())
                    Fail(QStringLiteral("a feature is not an object"));
                ReadObject(f.toObject(), depth + 1);
            }
        } else if (type == QLatin1String("Feature")) {
            const QJsonValue geometry = object.value(QLatin1String("geometry"));
            // Only an explicit null is let through; a feature with no geometry member at all is
            // undefined, not null, and fails below.
            if (geometry.isNull())
                return; // a feature without a place
            if (!geometry.isObject())
                Fail(QStringLiteral("a feature's geometry is not an object"));
            ReadGeometry(geometry.toObject(), FeatureName(object.value(QLatin1String("properties")).toObject()),
                         depth + 1);
        } else {
            // A bare geometry at the top has no name. An object without a type also lands here,
            // and ReadGeometry rejects it.
            ReadGeometry(object, QString(), depth);
        }
    }

private:
    void ReadGeometry(const QJsonObject& geometry, const QString& name, int depth)
    {
        if (depth > 16)
            Fail(QStringLiteral("geometries are nested too deeply"));
        const QString type = geometry.value(QLatin1String("type")).toString();
        const QJsonValue coordinates = geometry.value(QLatin1String("coordinates"));
        if (type == QLatin1String("Point")) {
            const QPointF p = ReadPosition(coordinates);
            // The order changes here: x holds the longitude, but the point takes the latitude
            // first.
            points.push_back({name, p.y(), p.x()});
        } else if (type == QLatin1String("MultiPoint")) {
            if (!coordinates.isArray())
                Fail(QStringLiteral("a multi-point is not a list of positions"));
            for (const QJsonValue& c : coordinates.toArray()) {
                const QPointF p = ReadPosition(c);
                points.push_back({name, p.y(), p.x()});
            }
        } else if (type == QLatin1String("Polygon")) {
            polygons.push_back({name, ReadRings(coordinates)});
        } else if (type == QLatin1String("MultiPolygon")) {
            if (!coordinates.isArray())
                Fail(QStringLiteral("a multi-polygon is not a list of polygons"));
            for (const QJsonValue& c : coordinates.toArray())
                polygons.push_back({name, ReadRings(c)});
        } else if (type == QLatin1String("GeometryCollection")) {
            const QJsonValue geometries = geometry.value(QLatin1String("geometries"));
            if (!geometries.isArray())
                Fail(QStringLiteral("the geometry collection has no list of geometries"));
            for (const QJsonValue& g : geometries.toArray()) {
                if (!g.isObject())
                    Fail(QStringLiteral("a geometry is not an object"));
                // The members of a collection share the name of the feature around it.
                ReadGeometry(g.toObject(), name, depth + 1);
            }
        } else if (type == QLatin1String("LineString") || type == QLatin1String("MultiLineString")) {
            // Lines (rivers, roads) are not part of a map of land and sites.
        } else {
            Fail(type.isEmpty() ? QStringLiteral("an object has no GeoJSON type")
                                : QStringLiteral("\"%1\" is not a GeoJSON type").arg(type));
        }
    }
};

} // namespace

void TMapBounds::Include(double longitude, double latitude)
{
    // The first position sets both ends; otherwise the start values would count as a position.
    // After (10, 50) and (-5, 60) the bounds are -5..10 and 50..60.
    if (!valid) {
        minLongitude = maxLongitude = longitude;
        minLatitude = maxLatitude = latitude;
        valid = true;
        return;
    }
    minLongitude = std::min(minLongitude, longitude);
    maxLongitude = std::max(maxLongitude, longitude);
    minLatitude = std::min(minLatitude, latitude);
    maxLatitude = std::max(maxLatitude, latitude);
}

void TMapModel::Clear()
{
    m_polygons.clear();
    m_points.clear();
    m_bounds = {};
    m_error.clear();
}

bool TMapModel::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (QString problem; !OpenRegularFile(file, &problem)) {
        // The old map goes too, so a failed load does not leave it beside the new error.
        Clear();
        // One arg call fills in both texts, so a "%2" inside the path is not taken for a
        // placeholder.
        m_error = QStringLiteral("The map file \"%1\" cannot be opened: %2").arg(path, problem);
        return false;
    }
    if (!LoadFromJson(file.readAll())) {
        m_error = QStringLiteral("The map file \"%1\" is not a GeoJSON map: %2").arg(path, m_error);
        return false;
    }
    return true;
}

bool TMapModel::LoadFromJson(const QByteArray& json)
{
    Clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_error = QStringLiteral("%1 at character %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        m_error = QStringLiteral("the file holds no GeoJSON object");
        return false;
    }
    TReader reader;
    // Only reading faults are caught; other exceptions reach the caller with the map already
    // cleared.
    try {
        reader.ReadObject(document.object(), 0);
    } catch (const TMapError& e) {
        m_error = QString::fromStdString(e.what());
        return false;
    }
    m_polygons = std::move(reader.polygons);
    m_points = std::move(reader.points);
    // Runs over the members, since the reader's lists have been moved from. Every ring counts, and
    // without any position the bounds stay as Clear left them.
    for (const TMapPolygon& polygon : m_polygons)
        for (const auto& ring : polygon.rings)
            for (const QPointF& p : ring)
                m_bounds.Include(p.x(), p.y());
    for (const TMapPoint& p : m_points)
        m_bounds.Include(p.longitude, p.latitude);
    return true;
}

} // namespace qy
