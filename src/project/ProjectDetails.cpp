/*
 * Builds the starting contents of the project dialog for a new or an existing project, and
 * supplies its title and the test for confirming it.
 */
#include "ProjectDetails.h"

namespace qy {

TProjectDetailsRequest NewProjectRequest(bool validation)
{
    TProjectDetailsRequest request;
    request.validation = validation;
    request.createButtonText = QStringLiteral("Create Project");
    request.details.name = QStringLiteral("My Island Home");
    return request;
}

TProjectDetailsRequest ProjectSettingsRequest(const TProjectDetails& current, const QString& projectFolder)
{
    // The validation flag keeps its default of false, which gives the normal look.
    TProjectDetailsRequest request;
    request.createButtonText = QStringLiteral("Update Settings");
    request.details = current;
    request.offerMap = true;
    request.projectFolder = projectFolder;
    return request;
}

QString ProjectDetailsTitle(bool validation)
{
    return validation ? QStringLiteral("Setup Validation Project") : QStringLiteral("Project Setup");
}

bool CanConfirmProjectDetails(const TProjectDetails& details)
{
    // Trimming affects only the test: "   " is refused, while " A " passes and keeps its spaces.
    return !details.name.trimmed().isEmpty();
}

} // namespace qy
