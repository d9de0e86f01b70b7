// The main window's part in the analyses' map view: the project's map and
// the stations drawn on it.

#include "MainForm.h"

#include "analyses/widgets/AnalysisHost.h"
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
    // A file that is not there offers no map view.
    const QString path = node->GetMapPath(folder);
    if (!QFileInfo::exists(path))
        return nullptr;
    const bool made = !node->HasStationMap();
    auto* map = dynamic_cast<TStationMap*>(node->GetStationMap(folder, TStationMap::MapControlFactory()).get());
    if (!map)
        return nullptr;
    const auto same = [](const QString& a, const QString& b) {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    };
    QString problem;
    if (made) {
        m_mapShownReference = map->LoadError().isEmpty() ? node->GetFileName() : QString();
        m_mapRefusedPath = map->LoadError().isEmpty() ? QString() : path;
        problem = map->LoadError();
    } else if (!same(map->MapFileName(), path) && (m_mapRefusedPath.isEmpty() || !same(m_mapRefusedPath, path))) {
        // The project names another file now: the map shows it.
        if (map->LoadNewMap(path)) {
            m_mapShownReference = node->GetFileName();
            m_mapRefusedPath.clear();
        } else {
            problem = map->LoadError();
            if (!m_mapShownReference.isEmpty()) {
                // A file that cannot be read takes nothing away: the project
                // keeps the map it had, and the map what was edited on it.
                problem += QStringLiteral("\nThe project keeps its map \"%1\".").arg(m_mapShownReference);
                node->SetFileName(m_mapShownReference);
            } else {
                m_mapRefusedPath = path;
            }
        }
    }
    if (!problem.isEmpty()) {
        // Said once for each file, never while the map is drawn.
        const QString text = QStringLiteral("An error has occurred in the station map during the loading operation "
                                            "of new map data.\n") +
                             problem;
        QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, windowTitle(), text); });
    }
    if (m_mapStationsProject != project || !m_mapStations) {
        // A station for each climate record with a position.
        map->SetStationContainer(nullptr);
        m_mapStationNodes.clear();
        m_mapStations = std::make_unique<TAnchorTreeObject>(nullptr, QStringLiteral("Stations"),
                                                            QStringLiteral("Stations"));
        for (int i = 0; i < project->GetTemplateLibrary().GetClimateDataCount(); ++i) {
            const TTimeSeriesDataTemplate* climate = project->GetTemplateLibrary().GetClimateDataTemplate(i);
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

void T_MainForm::ProjectMapChanged()
{
    // The analysis shown takes the new map (or loses the map view).
    if (m_analysisForm && m_analysisForm->GetDockedAnalysis())
        m_analysisForm->SyncTabWithAnalysis();
}

} // namespace qy
