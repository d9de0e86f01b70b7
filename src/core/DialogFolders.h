#pragma once
// Where a file dialog starts: in the folder last used for that kind of file
// ("Project", "Package", "TextEditor", "StyleSheet", "Template", ...), else
// in the open project's folder, else in the user's documents folder; never
// in the program's own (read-only) folder unless the user chose it. The
// folders last used are kept for the life of the process. Main thread only.

#include <QString>

namespace qy {

// `projectFile` is the open project's file (empty or missing: none).
QString DialogStartFolder(const QString& kind, const QString& projectFile = QString());
// Remembers the folder of `chosenPath` (a file, or a folder itself) for `kind`.
void RememberDialogFolder(const QString& kind, const QString& chosenPath);
// Forgets every folder (tests).
void ForgetDialogFolders();

} // namespace qy
