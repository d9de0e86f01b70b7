// The main window's part in the analyses' map view: the project's map and
// the stations drawn on it.

#include "MainForm.h"

#include "charts/StationTreeObject.h"
#include "charts/widgets/StationMap.h"
#include "core/CaptionTreeObjects.h"
#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace qy {

TStationMap* T_MainForm::ProjectMap()
{
    TQuillabyProject* project = m_program ? m_program->GetCurrentProject() : nullptr;
    TMapTreeObject* node = project ? project->GetMapNode() : nullptr;
    if (!node || node->GetFileName().isEmpty())
        return nullptr;
    const QString folder = QFileInfo(project->GetFileName()).absolutePath();
    const bool made = !node->HasStationMap();
    auto* map = dynamic_cast<TStationMap*>(node->GetStationMap(folder).get());
    if (!map)
        return nullptr;
    if (made && !map->LoadError().isEmpty()) {
        // Said once, when the map is first made, never while it is drawn.
        const QString text = QStringLiteral("An error has occurred in the station map during the loading operation "
                                            "of new map data.\n") +
                             map->LoadError();
        QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, windowTitle(), text); });
    }
    if (m_mapStationsProject != project || !m_mapStations) {
        // A station for each climate record with a position.
        map->SetStationContainer(nullptr);
        m_mapStationNodes.clear();
        m_mapStations = std::make_unique<TAnchorTreeObject>(nullptr, QStringLiteral("Stations"),
                                                            QStringLiteral("Stations"));
        for (int i = 0; i < project->GetClimateDataCount(); ++i) {
            const TTimeSeriesDataTemplate* climate = project->GetClimateDataTemplate(i);
            if (!climate || (climate->GetLatitude() == 0 && climate->GetLongitude() == 0))
                continue;
            m_mapStationNodes.push_back(std::make_unique<TStationTreeObject>(
                m_mapStations.get(), climate->GetName().trimmed(), climate->GetLatitude(),
                climate->GetLongitude()));
        }
        m_mapStationsProject = project;
    }
    map->SetStationContainer(m_mapStations.get());
    return map;
}

} // namespace qy
