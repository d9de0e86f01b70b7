#pragma once
// A station node of the project tree: one site on the station map, with its
// latitude, longitude and name, the dock of its label (angle and distance)
// as child value nodes that the project file keeps, and the data attached to
// it. Its screen geometry (the site, the label box, the hit tests) is the
// station geometry it holds, brought up to date from the values before each
// paint.
//
// Selection and the check box are one: a selected station is checked.

#include "StationNode.h"

#include "core/CaptionTreeObjects.h"
#include "core/ContainerTreeObject.h"
#include "core/IntTreeObject.h"
#include "core/ValueTreeObjects.h"

#include <QStringList>

namespace qy {

class TStationTreeObject : public TCustomContainerTreeObject
{
public:
    // A station under `parent` (which does not own it) named `name`, at the
    // given site; the label docks 40 pixels to the upper right.
    TStationTreeObject(TCustomContainerTreeObject* parent, const QString& name, double latitude = 0,
                       double longitude = 0);
    ~TStationTreeObject() override;

    double GetLatitude() const { return m_latitude->GetValue(); }
    double GetLongitude() const { return m_longitude->GetValue(); }
    QString GetStationName() const { return m_name->GetText(); }
    double GetDockAngle() const { return m_dockAngle->GetValue(); }
    int GetDockDistance() const { return m_dockDistance->GetValue(); }
    void SetSite(double latitude, double longitude);
    void SetStationName(const QString& name);
    void SetDock(double angle, int distance);

    // The data attached to the station: one icon each in its label.
    const QStringList& GetDataList() const { return m_data; }
    void AddData(const QString& item) { m_data << item; }
    int GetDataCount() const { return static_cast<int>(m_data.size()); }
    int GetActiveDataCount() const { return GetDataCount(); }
    bool GetHasAnActiveTimeSeries() const { return GetDataCount() > 0; }

    bool GetSelected() const;
    void SetSelected(bool selected);

    // The geometry, with the site, name, dock and selection of the values.
    TStationNode& Geometry();
    // Docks the label at a new centre: the distance, then the angle (single
    // precision) are stored in their value nodes.
    void RecalculateDock(QPoint newLabelCentre);

    // The station's own element, named by its key, holding its children's.
    pugi::xml_node WriteToXML(pugi::xml_document& document, pugi::xml_node parent) override;

private:
    // The station's rows, owned by the station.
    TOptValueTreeObject<double>* m_latitude = nullptr;
    TOptValueTreeObject<double>* m_longitude = nullptr;
    TOptValueTreeObject<double>* m_dockAngle = nullptr;
    TIntTreeObject* m_dockDistance = nullptr;
    TTextTreeObject* m_name = nullptr;
    QStringList m_data;
    TStationNode m_geometry;
};

} // namespace qy
