/*
 * Stores a map file reference with its four bounds and hands out one control that shows the map.
 * The base class reads and writes the file's element, and the bounds are added to the element it
 * returns. The control is made late, on the first request that brings a factory, so a project can
 * be loaded and saved without one.
 */
#include "MapTreeObject.h"

#include "core/Formats.h"
#include "core/Tools.h"

#include <QDir>
#include <QFileInfo>

namespace qy {

namespace {
double ReadBound(const pugi::xml_node& element, const char* name)
{
    const QString text = ReadXMLAttribute(element, name);
    if (text.trimmed().isEmpty())
        return 0;
    return ParseDouble(text).value_or(0.0);
}
} // namespace

TMapTreeObject::TMapTreeObject(TCustomContainerTreeObject* parent, const QString& captionText,
                               const QString& key, const QString& name)
    : TFileTreeObject(parent, name, key)
{
    Q_UNUSED(captionText);
    SetCheckType(3);
}

void TMapTreeObject::SetBounds(double minX, double maxX, double minY, double maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

QString TMapTreeObject::GetColumnText(int column) const
{
    return column == 0 ? GetFileName() : QString();
}

pugi::xml_node TMapTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    if (GetFileName().isEmpty())
        return parent;
    pugi::xml_node element = TFileTreeObject::WriteToXML(document, parent);
    WriteXMLAttribute(element, QStringLiteral("minx"), FormatFixedPrecision(m_minX, 4, 10));
    WriteXMLAttribute(element, QStringLiteral("maxx"), FormatFixedPrecision(m_maxX, 4, 10));
    WriteXMLAttribute(element, QStringLiteral("miny"), FormatFixedPrecision(m_minY, 4, 10));
    WriteXMLAttribute(element, QStringLiteral("maxy"), FormatFixedPrecision(m_maxY, 4, 10));
    return element;
}

pugi::xml_node TMapTreeObject::ExtractFromXML(pugi::xml_document& document, pugi::xml_node parent)
{
    const pugi::xml_node element = TFileTreeObject::ExtractFromXML(document, parent);
    m_minX = ReadBound(element, "minx");
    m_maxX = ReadBound(element, "maxx");
    m_minY = ReadBound(element, "miny");
    m_maxY = ReadBound(element, "maxy");
    return element;
}

void TMapTreeObject::CopyFrom(TCustomFormatTreeObject* source)
{
    // A source of another type copies nothing at all. A source that has no control yet leaves this
    // node's own one in place.
    if (auto* other = dynamic_cast<TMapTreeObject*>(source)) {
        TFileTreeObject::CopyFrom(source);
        if (other->m_control)
            m_control = other->m_control;
    }
}

QString TMapTreeObject::GetMapPath(const QString& baseFolder) const
{
    // A full path that is already known wins. Otherwise the reference is expanded, and if still
    // relative it is joined to the base folder: "maps/farm.shp" with /work gives
    // /work/maps/farm.shp. With an empty base folder it stays relative.
    if (!GetFullPath().isEmpty())
        return GetFullPath();
    if (GetFileName().isEmpty())
        return QString();
    const QString path = NativeFilePath(GetAbsoluteFilePath(baseFolder, QString(), GetFileName()));
    return QDir::isRelativePath(path) && !baseFolder.isEmpty() ? QDir(baseFolder).filePath(path) : path;
}

std::shared_ptr<IMapControl> TMapTreeObject::GetStationMap(const QString& baseFolder, const TMapControlFactory& make)
{
    // Once made, the control is returned as it is: a later call with another folder neither
    // changes it nor loads again.
    if (m_control || !make)
        return m_control;
    m_control = make();
    const QString path = GetMapPath(baseFolder);
    // When the file is missing, the caller still gets the control, with no map loaded.
    if (m_control && !path.isEmpty() && QFileInfo::exists(path))
        m_control->LoadMapFile(path);
    return m_control;
}

std::unique_ptr<TMapTreeObject> CreateMapTreeObject(TCustomContainerTreeObject* parent, const QString& name,
                                                    const QString& captionText, const QString& key)
{
    return std::make_unique<TMapTreeObject>(parent, captionText, key, name);
}

} // namespace qy
