// Self-verification: the verification project beside the normal one, its
// runs, and the verdict of a completed run.

#include "ProgramManager.h"

#include "core/ErrorReport.h"
#include "core/Tools.h"
#include "engine/VerificationStatus.h"
#include "project/QuillabyProject.h"
#include "templates/SimulationObject.h"
#include "templates/SimulationVerification.h"

#include <QFileInfo>

namespace qy {

// A new, empty verification project named after the verification project
// file (the project dialog that names a new project belongs to the windows).
static void StartNewVerificationProject(TProgramManager& manager)
{
    // Initialisation comes first because it provides the project that the next step fetches and
    // names; the null test skips the naming if there is still none.
    manager.InitialiseVerificationProject();
    if (TQuillabyProject* project = manager.GetVerificationProject())
        project->SetFileName(manager.GetVerificationProjectFile());
}

// Opens the stored verification file if it names an existing regular file, and otherwise starts an
// empty project. Expand is applied only for the existence test; OpenFile receives the name as
// stored. An empty name goes straight to the new project.
void TProgramManager::SetupVerificationProject()
{
    try {
        if (!m_verificationProjectFile.isEmpty() && QFileInfo(Expand(m_verificationProjectFile)).isFile())
            OpenFile(m_verificationProjectFile);
        else
            StartNewVerificationProject(*this);
    } catch (...) {
        ReportError(QStringLiteral("SetupVerificationProject"));
    }
}

void TProgramManager::SelectVerificationProject()
{
    try {
        const QString name =
            GetPrompt().ChooseProjectFile(QStringLiteral("Please select selected a verification project..."),
                                          m_programDirectory + QLatin1Char('/'));
        // An empty answer leaves the stored file name and the loaded project as they were.
        if (name.isEmpty())
            return;
        // Stored before the branch, because a new project takes its name from
        // GetVerificationProjectFile.
        m_verificationProjectFile = name;
        if (QFileInfo(Expand(name)).isFile())
            OpenFile(name);
        else
            StartNewVerificationProject(*this);
    } catch (...) {
        ReportError(QStringLiteral("SetupVerificationProject"));
    }
}

// Makes sure a verification project is loaded, switches to it and refreshes the output. The
// verdict is not formed here but in VerifySimulationProject, which needs the finished results.
void TProgramManager::RunVerification()
{
    try {
        if (!m_verificationProject) {
            if (!m_verificationProjectFile.isEmpty() && QFileInfo(Expand(m_verificationProjectFile)).isFile()) {
                OpenFile(m_verificationProjectFile);
            } else {
                if (!GetPrompt().AskYesNo(QStringLiteral(
                        "Currently, no verification project exists (or the existing one could not "
                        "be found).\nWould you like to set up a new verification project now?")))
                    return;
                StartNewVerificationProject(*this);
            }
            // Neither opening nor creating is taken as success; the code below dereferences the
            // project.
            if (!m_verificationProject)
                return;
        }
        // A borrowed pointer: m_verificationProject keeps ownership, and LeaveVerificationMode
        // points back to the normal project.
        m_currentProject = m_verificationProject.get();
        m_verificationProject->RebuildSimulationList();
        for (TSimulationObject* simulation : m_verificationProject->GetSimulationList()) {
            // Set on each simulation, ready or not, while output series are selected just for the
            // ready ones.
            simulation->SetModified(true);
            if (simulation->GetReadyToSimulate())
                TSimulationVerification(*simulation).SelectAllOutputSeries();
        }
        UpdateInputParameterForm();
        // The verdict comes from the run that starts here.
        m_verificationReport->Clear();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("RunVerification"));
    }
}

void TProgramManager::LeaveVerificationMode()
{
    try {
        // Without this test, a call made in normal mode would refresh the form and output for
        // nothing.
        if (!IsVerificationProjectCurrent())
            return;
        m_currentProject = m_normalProject.get();
        UpdateInputParameterForm();
        UpdateOutput();
    } catch (...) {
        ReportError(QStringLiteral("LeaveVerificationMode"));
    }
}

// True as soon as one listed simulation can run; no project or an empty list gives false.
bool TProgramManager::VerificationRunPending() const
{
    if (!m_verificationProject)
        return false;
    for (TSimulationObject* simulation : m_verificationProject->GetSimulationList())
        if (simulation->CanRun())
            return true;
    return false;
}

void TProgramManager::VerifySimulationProject()
{
    try {
        if (!m_verificationProject)
            return;
        // Cleared first so that findings of an earlier validation don't mix with those added by
        // the next call.
        m_verificationReport->Clear();
        m_verificationProject->ValidateAllSimulations(*m_verificationReport);
        // The report is shown only when verification did not succeed; a pass opens nothing.
        if (!m_verificationReport->IsVerified())
            GetPrompt().ShowVerificationReport(*m_verificationReport, m_verificationProject->GetFileName());
        // Reached whatever the verdict, but skipped if validation or the report display throws.
        m_verificationProject->SetVerificationState(2);
    } catch (...) {
        ReportError(QStringLiteral("VerifySimulationProject"));
    }
}

} // namespace qy
