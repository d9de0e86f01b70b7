// The map reader (GeoJSON outlines and sites): bytes in as a map file, and
// the map's positions and bounds read back.

#include "FuzzSupport.h"

#include "charts/MapModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qy;
    const QString path = fuzz::WriteInput(QStringLiteral("fuzz.geojson"), data, size);
    TMapModel map;
    if (map.LoadFromFile(path)) {
        double sum = 0;
        for (const TMapPolygon& polygon : map.Polygons())
            for (const auto& ring : polygon.rings)
                for (const QPointF& p : ring)
                    sum += p.x() + p.y();
        for (const TMapPoint& p : map.Points())
            sum += p.latitude + p.longitude + p.name.size();
        if (map.Bounds().valid && map.Bounds().minLatitude > map.Bounds().maxLatitude)
            __builtin_trap(); // bounds that do not hold their own map
        (void)sum;
    } else if (!map.IsEmpty() || map.ErrorText().isEmpty()) {
        __builtin_trap(); // a refused file leaves an empty map and says why
    }
    return 0;
}
