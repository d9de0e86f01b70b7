/*
 * Keeps one folder per kind of file in a process-wide table, which picking a path fills and
 * opening a dialog consults.
 */
#include "DialogFolders.h"

#include "Tools.h"

#include <QFileInfo>
#include <QHash>

namespace qy {

namespace {
QHash<QString, QString>& LastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}
} // namespace

QString DialogStartFolder(const QString& kind, const QString& projectFile)
{
    const QString last = LastFolders().value(kind);
    // The folder may have been deleted or unmounted since it was remembered, so it is checked
    // again at each use.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (!projectFile.isEmpty()) {
        const QFileInfo project(NativeFilePath(projectFile));
        if (project.isFile())
            return project.absolutePath();
    }
    const QString documents = GetMyDocumentsFolder();
    return QFileInfo(documents).isDir() ? documents : GetUserProfileFolder();
}

void RememberDialogFolder(const QString& kind, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo chosen(NativeFilePath(chosenPath));
    // A folder is kept as it is; for a file, or a path that does not exist, the containing folder
    // is kept.
    LastFolders().insert(kind, chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

void ForgetDialogFolders()
{
    LastFolders().clear();
}

} // namespace qy
