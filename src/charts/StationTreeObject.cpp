/*
 * Keeps a station's name, site and label dock in child value nodes and treats those nodes as the
 * source of truth. Setters write to the children, while Geometry() copies them and the check state
 * into one reused TStationNode. A dock worked out on that copy has to be stored back through
 * SetDock, or the next refresh overwrites it.
 */
#include "StationTreeObject.h"

#include "core/Toolbox.h"

namespace qy {

namespace {

// The descriptors of the station's values; they live as long as the program.
TValueToolbox<double>& Descriptor(const char* caption, const char* key, double upper, double lower,
                                  const char* units)
{
    // Never deleted: each caller keeps the result in a function-local static, so one descriptor
    // serves all stations. The units are read as UTF-8 because of the degree sign.
    auto* d = new TValueToolbox<double>(QString::fromLatin1(caption), upper, lower, QString::fromUtf8(units));
    d->SetKey(QString::fromLatin1(key));
    d->SetSensitivityEnabled(false);
    return *d;
}

TValueToolbox<double>& LatitudeDescriptor()
{
    static TValueToolbox<double>& d = Descriptor("Latitude", "Latitude", 90, -90, "°");
    return d;
}
TValueToolbox<double>& LongitudeDescriptor()
{
    static TValueToolbox<double>& d = Descriptor("Longitude", "Longitude", 360, -360, "°");
    return d;
}
TValueToolbox<double>& DockAngleDescriptor()
{
    // The bounds, upper first, leave room for a full turn either way (about 6.283).
    static TValueToolbox<double>& d = Descriptor("Label Angle", "DockAngle", 7, -7, "rad");
    return d;
}

constexpr double kDefaultDockAngle = -0.7853982; // up and to the right
constexpr int kDefaultDockDistance = 40;

} // namespace

TStationTreeObject::TStationTreeObject(TCustomContainerTreeObject* parent, const QString& name, double latitude,
                                       double longitude)
    : TCustomContainerTreeObject(parent, name, QStringLiteral("Station"))
{
    m_name = AddChild(CreateTextTreeObject(this, QStringLiteral("Name"), QStringLiteral("Name")));
    m_latitude = AddChild(CreateOptValueTreeObject<double>(this, &LatitudeDescriptor()));
    m_longitude = AddChild(CreateOptValueTreeObject<double>(this, &LongitudeDescriptor()));
    m_dockAngle = AddChild(CreateOptValueTreeObject<double>(this, &DockAngleDescriptor()));
    m_dockDistance = AddChild(CreateIntTreeObject(this, QStringLiteral("Label Distance"),
                                                  QStringLiteral("DockDistance"), kDefaultDockDistance));
    SetCheckType(kCheckTypeCheckBox);
    SetCheckState(kCheckStateUnchecked);
    // The setters dereference the child pointers unchecked, so they can run only once the children
    // above exist.
    m_name->SetText(name);
    SetSite(latitude, longitude);
    SetDock(kDefaultDockAngle, kDefaultDockDistance);
}

TStationTreeObject::~TStationTreeObject() = default;

void TStationTreeObject::SetSite(double latitude, double longitude)
{
    m_latitude->SetValue(latitude);
    m_longitude->SetValue(longitude);
}

void TStationTreeObject::SetStationName(const QString& name)
{
    m_name->SetText(name);
}

void TStationTreeObject::SetDock(double angle, int distance)
{
    m_dockDistance->SetValue(distance);
    // Rounds to single precision, then widens again: 0.1 is stored as about 0.10000000149.
    m_dockAngle->SetValue(static_cast<double>(static_cast<float>(angle)));
}

bool TStationTreeObject::GetSelected() const
{
    return GetCheckState() == kCheckStateChecked;
}

void TStationTreeObject::SetSelected(bool selected)
{
    // Any state but checked counts as unselected, so passing false leaves such a state untouched.
    if (selected != GetSelected())
        SetCheckState(selected ? kCheckStateChecked : kCheckStateUnchecked);
}

// The returned reference is to a shared member: later changes to the children show in it only
// after another call.
TStationNode& TStationTreeObject::Geometry()
{
    m_geometry.name = GetStationName();
    m_geometry.latitude = GetLatitude();
    m_geometry.longitude = GetLongitude();
    m_geometry.dockAngle = GetDockAngle();
    m_geometry.dockDistance = GetDockDistance();
    m_geometry.selected = GetSelected();
    return m_geometry;
}

void TStationTreeObject::RecalculateDock(QPoint newLabelCentre)
{
    TStationNode& g = Geometry();
    g.RecalculateDock(newLabelCentre);
    SetDock(g.dockAngle, g.dockDistance);
}

pugi::xml_node TStationTreeObject::WriteToXML(pugi::xml_document& document, pugi::xml_node parent)
{
    // Always written, whether or not a value changed since it was made.
    pugi::xml_node element = AddElement(document, parent, GetElementName());
    // An empty element handle skips the children and is returned as it is.
    if (element)
        WriteChildren(document, element);
    return element;
}

} // namespace qy
