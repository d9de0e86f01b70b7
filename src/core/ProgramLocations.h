#pragma once
// Where the program's files live on a desktop where the program is installed
// read-only and each user keeps settings and work files in folders of their
// own:
//   - the program's data (report style sheets in "Reports", "Help", the
//     shipped parameter limits, the engine code snippets in "Code") beside the
//     executable, or under the installation prefix's "share/quillaby"; it is
//     what "$(QUILLABY)" stands for and is only ever read;
//   - the settings file "Quillaby.ini" in the user's configuration folder,
//     read over the one shipped with the program, which is never written;
//   - work files (new batch configurations' folder "Batch", "Sensitivity
//     Analyses", the parameter limits the user edits) in the user's data
//     folder; temporary files in the user's cache folder.
// Headless: QtCore only.

#include <QString>

namespace qy {

class TIniFile;

inline const QString kSettingsFileName = QStringLiteral("Quillaby.ini");

// The folder of the program's own data for a program in `executableFolder`:
// that folder when it holds the data ("Reports" or "Help"), else
// "<prefix>/share/quillaby" of an installation in "<prefix>/bin" when that
// exists, else the executable's folder.
QString FindProgramDataDirectory(const QString& executableFolder);

// Sets the process's organisation and application names, on which the
// user's folders below depend; both programs call it first.
void SetProgramIdentity();

struct TUserLocations
{
    QString configDirectory; // the user's "Quillaby.ini"
    QString dataDirectory;   // the user's work files
    QString tempDirectory;   // temporary files
};
// The user's folders (QStandardPaths' application configuration, data and
// cache locations), none created yet.
TUserLocations DesktopUserLocations();

// Reads the settings file: the one in `programDirectory` (shipped with the
// program, or written there by an earlier version) and then, when
// `settingsDirectory` is another folder, the user's one over it: the user's
// values win. A missing file is no failure; false (with the reason in the
// file's LastError()) when a file exists but cannot be read.
bool LoadSettingsFile(TIniFile& ini, const QString& programDirectory, const QString& settingsDirectory);
// Writes the settings to "Quillaby.ini" in `settingsDirectory`, creating the
// folder; an empty folder means the settings are read-only (the command-line
// batch), and nothing is written. False when the file could not be saved.
bool SaveSettingsFile(TIniFile& ini, const QString& settingsDirectory);

// Makes `folder` (with its parents) exist; true when it is a folder then.
bool EnsureDirectory(const QString& folder);

} // namespace qy
