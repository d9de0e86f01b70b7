// Exporting the open project as a package and importing a package.

#include "ProgramManager.h"

#include "core/ErrorReport.h"
#include "core/Tools.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"

#include <QFileInfo>

namespace qy {

// Hands the packing to the open project's own packager. With no project open it returns without a
// message, and an exception ends here as a report, so the caller learns of neither.
void TProgramManager::ExportProjectPackage(const QString& packagePath)
{
    try {
        if (!m_currentProject)
            return;
        // The parameter is const, so the extension is added to a copy: "farm" goes to the packager
        // as "farm" plus kPackageExtension.
        QString path = packagePath;
        if (!path.contains(kPackageExtension))
            path += kPackageExtension;
        m_currentProject->GetPackager().ExportPackageData(path);
    } catch (...) {
        ReportSeriousErrorThrough(this, QStringLiteral("ProgramManager"), QStringLiteral("TProgramManager"),
                                  QStringLiteral("ExportProjectPackage"));
    }
}

// Settles the target locations first, unpacks, and only then offers to open the result, so giving
// up at either prompt leaves nothing unpacked.
void TProgramManager::ImportProjectPackage(const QString& packagePath, bool showLocationDialog)
{
    try {
        TImportLocations locations;
        if (showLocationDialog) {
            locations = DefaultImportLocations(m_currentProject, packagePath, m_programDirectory);
            if (!GetPrompt().ChooseImportLocations(packagePath, locations))
                return;
        } else {
            const QString folder = GetPrompt().ChooseFolder(m_programDirectory);
            // A blank answer, spaces included, ends the import silently.
            if (folder.trimmed().isEmpty())
                return;
            locations = FolderImportLocations(folder);
        }
        // The package is read into a project of its own; the open one is untouched.
        TQuillabyProject fresh(this);
        if (!fresh.GetPackager().ImportPackageData(packagePath, locations)) {
            // The reason is kept by the temporary project, so it must be read before that goes out
            // of scope.
            const QString reason = fresh.GetLastError();
            GetPrompt().ShowError(QStringLiteral("Ooops.... sorry... couldn't unpack that project package.") +
                                  (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
            return;
        }
        const QString unpacked = fresh.GetFileName();
        if (GetPrompt().AskYesNo(QStringLiteral(
                "Would you like to open this project now? (and close the existing project)"))) {
            // The temporary project is not handed over: LoadFromFile reads the unpacked file again
            // into a new one.
            LoadFromFile(unpacked, true);
            // A file that LoadFromFile turns down early can leave no project open.
            if (m_currentProject)
                RefreshCaption();
        }
    } catch (...) {
        ReportSeriousErrorThrough(this, QStringLiteral("ProgramManager"), QStringLiteral("TProgramManager"),
                                  QStringLiteral("ImportProjectPackage"));
    }
}

} // namespace qy
