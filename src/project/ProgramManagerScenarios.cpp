// Simulations generated from a listing of locations and soils, and the two
// file-system operations they use.

#include "ProgramManager.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/RegularFile.h"
#include "core/Tools.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"

#include <QFileInfo>

namespace qy {

namespace {

const QString kGeneratedFolderName = QStringLiteral("Generated From Climate/Soils Listing");

// The first field equal to the name, ignoring letter case; -1 when none.
int ColumnOf(const QStringList& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString TProgramManager::BrowseForFolder(const QString& startFolder, const QString& prompt) const
{
    return ProjectPrompt().BrowseForFolder(startFolder, prompt);
}

QStringList TProgramManager::FindFiles(const QString& mask, const QString& folder)
{
    QStringList files;
    if (!folder.isEmpty())
        FindFilesRecursive(mask, folder, true, &files);
    return files;
}

void TProgramManager::GenerateScenariosFromListing(const QString& path)
{
    try {
        TQuillabyProject* project = m_currentProject;
        if (!project)
            return;
        // Only a regular file is read (never a pipe or a device).
        QString problem;
        const std::optional<QByteArray> text = ReadRegularFile(path, &problem);
        if (!text) {
            ProjectPrompt().ShowError(problem);
            return;
        }
        QStringList lines = QString::fromUtf8(*text).split(QLatin1Char('\n'));
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        if (lines.isEmpty())
            return;
        // Commas are the only separators; no blanks are trimmed.
        const QStringList titles = lines.front().split(QLatin1Char(','));
        const int latitudeColumn = ColumnOf(titles, QStringLiteral("lat"));
        const int longitudeColumn = ColumnOf(titles, QStringLiteral("long"));
        const int soilColumn = ColumnOf(titles, QStringLiteral("SoilName"));
        if (latitudeColumn < 0 || longitudeColumn < 0 || soilColumn < 0)
            return;

        const QString listingFolder = QFileInfo(path).absolutePath();
        const QString climateFolder =
            BrowseForFolder(listingFolder, QStringLiteral("Locate Climate Files (*.p51) Directory"));
        if (climateFolder.isEmpty())
            return;
        const QString soilFolder = BrowseForFolder(listingFolder, QStringLiteral("Locate Soil Files (*.soil) Directory"));
        if (soilFolder.isEmpty())
            return;
        // The names the listing's texts are matched against: files found under the chosen folders only.
        const QStringList climateFiles = FindFiles(QStringLiteral("*.p51"), climateFolder);
        const QStringList soilFiles = FindFiles(QStringLiteral("*.soil"), soilFolder);

        TCustomContainerTreeObject* folder = project->AddNewSimulationFolder();
        if (!folder)
            return;
        folder->SetName(kGeneratedFolderName);
        const std::unique_ptr<IProgressSteps> progress = ProjectPrompt().ShowProgress(
            QStringLiteral("Creating Scenarios - Please wait..."), static_cast<int>(lines.size()));
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char(','));
            if (fields.size() > latitudeColumn && fields.size() > longitudeColumn) {
                TSimulationObject* simulation = project->AddSimulationTo(folder);
                if (simulation) {
                    simulation->SetIndex(project->GetUnusedSimulationID());
                    const QString soilName = fields.size() > soilColumn ? fields[soilColumn] : fields.back();
                    simulation->AssignClimateTemplateByLocation(fields[latitudeColumn], fields[longitudeColumn],
                                                                climateFiles);
                    // The row shows the period of the record it was linked to.
                    simulation->EnsureClimateDataPeriod();
                    simulation->AssignSoilTemplateByName(soilName, soilFiles);
                }
            }
            if (progress)
                progress->StepIt();
        }
        project->RebuildSimulationList();
        UpdateInputParameterForm();
    } catch (...) {
        ReportError(QStringLiteral("GenerateScenariosFromListing"));
    }
}

} // namespace qy
