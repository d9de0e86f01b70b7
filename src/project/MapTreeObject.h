#pragma once
// TMapTreeObject: a project node that refers to a map file together with the
// bounds of its map window (minx, maxx, miny, maxy), which it keeps in the
// project file. The project holds one as its "Map Filename" detail and one
// per entry of its "Maps" folder. The map control that shows the file is a
// window of the chart windows, made through the factory its first caller
// hands in; the node and its copies share it, and the last of them lets it go.

#include "core/FileTreeObject.h"

#include <functional>
#include <memory>

namespace qy {

// What the node needs of the control that shows its map.
class IMapControl
{
public:
    virtual ~IMapControl() = default;
    // False when the file cannot be shown; the control then stays empty.
    virtual bool LoadMapFile(const QString& path) = 0;
};
using TMapControlFactory = std::function<std::shared_ptr<IMapControl>()>;

class TMapTreeObject : public TFileTreeObject
{
public:
    TMapTreeObject(TCustomContainerTreeObject* parent, const QString& captionText, const QString& key,
                   const QString& name);

    double GetMinX() const { return m_minX; }
    double GetMaxX() const { return m_maxX; }
    double GetMinY() const { return m_minY; }
    double GetMaxY() const { return m_maxY; }
    void SetBounds(double minX, double maxX, double minY, double maxY);

    // Column 0: the stored file reference; every other column is empty.
    QString GetColumnText(int column) const override;
    // The file node's element with "minx", "maxx", "miny", "maxy" (four
    // decimals); nothing without a map file.
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // The file node's element; a bound that is missing, empty or not a number reads 0.
    pugi::xml_node ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent) override;
    // File reference, description, comments and tag, and the map control,
    // which the two nodes then share; the bounds are not copied.
    void CopyFrom(TCustomFormatTreeObject* source) override;

    // The control showing the map file, made by `make` on the first call
    // (and the file, when it exists, loaded into it); null while none is
    // made (an empty factory). A stored reference is taken relative to
    // `baseFolder`.
    std::shared_ptr<IMapControl> GetStationMap(const QString& baseFolder, const TMapControlFactory& make);
    bool HasStationMap() const { return m_control != nullptr; }
    // The absolute path of the map file.
    QString GetMapPath(const QString& baseFolder) const;

private:
    std::shared_ptr<IMapControl> m_control;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

// The node, for its parent to own (the project's detail node).
std::unique_ptr<TMapTreeObject> CreateMapTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                    const QString& captionText, const QString& key);

} // namespace qy
