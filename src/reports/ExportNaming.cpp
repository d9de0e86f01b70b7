/*
 * Builds the texts and file names of an export from an action's caption, which is where the file
 * type comes from. FilePattern cuts the pattern out of the caption and Extension takes the ending
 * from that pattern, dot included; this is the form in which ProposedFileName, FixExtension and
 * AttachmentPath expect their extension. The functions share no state, and of them only
 * ProposedFileName looks at the disk.
 */
#include "ExportNaming.h"

#include <QFileInfo>

namespace qy::exportnaming {

QString FilePattern(const QString& actionCaption)
{
    // The last "(" counts, so a caption may hold earlier parentheses. In "CSV (*.csv)" open is 4
    // and close is 10, which gives five characters from position 5. Without a ")" the length -1
    // takes the rest.
    const qsizetype open = actionCaption.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    const qsizetype close = actionCaption.indexOf(QLatin1Char(')'), open);
    return actionCaption.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

QString Extension(const QString& actionCaption)
{
    return FilePattern(actionCaption).mid(1);
}

QString SaveDialogTitle(const QString& itemCaption, const QString& actionCaption)
{
    return QStringLiteral("Save ") + itemCaption + QStringLiteral(" as ") + actionCaption;
}

QString SaveDialogFilter(const QString& actionCaption)
{
    return actionCaption + QStringLiteral(";;All Files (*)");
}

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ProposedFileName(const QString& folder, const QString& stem, const QString& extension)
{
    const QString base = WithTrailingSlash(folder) + stem;
    // Nothing is created here, so two calls in a row give the same name until a file is written
    // under it.
    for (int n = 0;; ++n) {
        const QString name = base + QString::number(n) + extension;
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString FixExtension(const QString& chosen, const QString& extension)
{
    // Without a "/" slash is -1: the file part is the whole name and left(0) adds no folder. With
    // ".png", "C:/a.b/plot.txt" becomes "C:/a.b/plot.png".
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString filePart = chosen.mid(slash + 1);
    const qsizetype dot = filePart.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return chosen + extension;
    if (filePart.endsWith(extension, Qt::CaseInsensitive))
        return chosen;
    return chosen.left(slash + 1) + filePart.left(dot) + extension;
}

QString FolderOf(const QString& fileName)
{
    return WithTrailingSlash(QFileInfo(fileName).absolutePath());
}

QString MailItemName(const QString& applicationName, const QString& analysisName)
{
    if (analysisName.isEmpty())
        return applicationName + QStringLiteral(" Output");
    return applicationName + QLatin1Char(' ') + analysisName + QStringLiteral(" Output");
}

QString MailSubject(const QString& applicationTitle, const QString& analysisName)
{
    if (analysisName.isEmpty())
        return applicationTitle + QStringLiteral(": Output");
    return applicationTitle + QStringLiteral(": ") + analysisName + QStringLiteral(" Output");
}

QString AttachmentPath(const QString& tempFolder, const QString& itemName, const QString& extension)
{
    QString stem = itemName.section(QLatin1Char('.'), 0, 0);
    // An analysis name may hold a "/" or other characters a file name cannot.
    for (QChar& c : stem)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return WithTrailingSlash(tempFolder) + stem + extension;
}

QStringList MailArguments(const QString& subject, const QString& attachmentPath)
{
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"),
            attachmentPath};
}

} // namespace qy::exportnaming
