// Simulations generated from a listing of locations and soils, and the two
// file-system operations they use.

#include "ProgramManager.h"

#include "core/DataContainerTreeObject.h"
#include "core/ErrorReport.h"
#include "core/RegularFile.h"
#include "core/Tools.h"
#include "project/QuillabyProject.h"
#include "project/ScenarioListing.h"
#include "templates/SimulationObject.h"

#include <QFileInfo>

namespace qy {

namespace {

const QString kGeneratedFolderName = QStringLiteral("Generated From Climate/Soils Listing");

} // namespace

QString TProgramManager::BrowseForFolder(const QString& startFolder, const QString& prompt) const
{
    return GetPrompt().BrowseForFolder(startFolder, prompt);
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
            GetPrompt().ShowError(problem);
            return;
        }
        const TScenarioListing listing = ParseScenarioListing(QString::fromUtf8(*text));
        if (!listing.hasColumns)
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
        const std::unique_ptr<IProgressSteps> progress = GetPrompt().ShowProgress(
            QStringLiteral("Creating Scenarios - Please wait..."), listing.lineCount);
        // The progress moves a step a line, sites or not.
        int stepped = 0;
        const auto stepTo = [&](int line) {
            for (; progress && stepped < line; ++stepped)
                progress->StepIt();
        };
        for (const TListingSite& site : listing.sites) {
            stepTo(site.line - 1);
            if (TSimulationObject* simulation = project->AddSimulationTo(folder)) {
                simulation->SetIndex(project->GetUnusedSimulationID());
                simulation->GetLinks().AssignClimateTemplateByLocation(site.latitude, site.longitude, climateFiles);
                // The row shows the period of the record it was linked to.
                simulation->GetLinks().EnsureClimateDataPeriod();
                simulation->GetLinks().AssignSoilTemplateByName(site.soilName, soilFiles);
            }
            stepTo(site.line);
        }
        stepTo(listing.lineCount - 1);
        project->RebuildSimulationList();
        UpdateInputParameterForm();
    } catch (...) {
        ReportError(QStringLiteral("GenerateScenariosFromListing"));
    }
}

} // namespace qy
