#pragma once
// How the export manager names the files it saves and mails: the save
// dialog's title and filter from an action's caption, the proposed name with
// a counter that skips existing files, the extension put right on the name
// the user typed, and the attachment path in the temporary folder. Folders
// are written with "/" and end with one.

#include <QString>
#include <QStringList>

namespace qy::exportnaming {

// The pattern in the caption's last parentheses: "*.csv" of
// "Comma-separated values (*.csv)"; empty when the caption has none.
QString FilePattern(const QString& actionCaption);
// The pattern without its "*": ".csv".
QString Extension(const QString& actionCaption);
// "Save charts as Portable network graphics (*.png)".
QString SaveDialogTitle(const QString& itemCaption, const QString& actionCaption);
// The dialog's filters: the caption, then every file.
QString SaveDialogFilter(const QString& actionCaption);
// The folder with one "/" at its end; empty stays empty.
QString WithTrailingSlash(const QString& folder);

// folder + stem + n + extension for the first n = 0, 1, 2, ... whose file
// does not exist.
QString ProposedFileName(const QString& folder, const QString& stem, const QString& extension);

// The chosen name with the extension: appended when the file part has no
// ".", put in place of the file part's last "." and what follows when it has
// one but does not end with the extension. Dots in folder names are left
// alone.
QString FixExtension(const QString& chosen, const QString& extension);
// The folder of a file name, ending with "/".
QString FolderOf(const QString& fileName);

// The name of what is mailed: "<application> <analysis> Output", or
// "<application> Output" without an analysis.
QString MailItemName(const QString& applicationName, const QString& analysisName);
// "<application>: <analysis> Output", or "<application>: Output".
QString MailSubject(const QString& applicationTitle, const QString& analysisName);
// The attachment in the temporary folder: the item name up to its first
// ".", with the extension; characters that may not stand in a file name are
// replaced by "_".
QString AttachmentPath(const QString& tempFolder, const QString& itemName, const QString& extension);
// The mail program's arguments: a message with the subject and the file
// attached, the recipient left for the user to fill in.
QStringList MailArguments(const QString& subject, const QString& attachmentPath);

} // namespace qy::exportnaming
