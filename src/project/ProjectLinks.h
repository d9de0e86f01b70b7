#pragma once
// The files a project file links ("href" attributes), found again when the
// project has moved.
//
// Links are written as absolute paths, so a project whose folder was moved,
// copied to another machine or shared would lose every file kept beside
// it. The project file therefore records the folder it was last saved in
// (the attribute "SavedFolder" of its root element, which older readers
// ignore); a link that does not resolve is looked for at the same place
// relative to the project file as it had relative to that folder. A file
// without the attribute takes the longest folder its absolute links that do
// not resolve share.
// Links with a path macro are left to the readers that expand them.

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace qy {

// The attribute of the project element that names the folder the project
// was last saved in.
inline constexpr const char* kSavedFolderAttribute = "SavedFolder";

// `path` relative to `folder` ("../data/a.txt"), both absolute, in either
// separator and with or without a drive letter; empty when they share no
// root (another drive) or either is relative.
QString RelativeToFolder(const QString& path, const QString& folder);

// The longest folder that every absolute, macro-free link of the document
// that names no existing file lies under; empty when there is none.
QString CommonLinkFolder(const pugi::xml_document& document);

// Each link that names no existing file is looked for where it would be had
// it moved with the project from `savedFolder` to `projectFolder`; a link
// found so is rewritten to its new place (a relative one still missing to
// the place beside the project it was looked for at). Returns one line per file still
// missing: its stored name and every path it was looked for at. Empty
// `savedFolder`: missing files are only listed.
QStringList FindMovedLinks(pugi::xml_document& document, const QString& savedFolder,
                           const QString& projectFolder);

// The one message that names the missing files (from FindMovedLinks).
QString MissingFilesMessage(const QString& projectPath, const QStringList& missing);

} // namespace qy
