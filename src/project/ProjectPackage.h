#pragma once
// Project packages: one zip archive (".quillabypkg") with the project file
// under "Project/" and the data files of the templates under one folder per
// category ("Climate/", "Soil/", ...), so that a project can move to
// another computer.
//
// Unpacking never writes outside the folders the user chose: an entry whose
// name could lead elsewhere ("..", ".", an absolute path, a drive letter, a
// backslash, a NUL) is skipped and reported, and every target is checked to
// lie inside the canonical chosen folder. TProjectPackager
// (ProjectPackager.h) packs and unpacks; this is the format and the
// locations the import dialog offers.

#include "project/ProjectInterfaces.h"
#include "project/QuillabyProject.h"

#include <QString>
#include <span>

namespace qy {

struct TPackageCategory
{
    const char* name; // also the location key and the entry folder
    TProjectFolder folder;
};

// The categories (the packaged template kinds) in the order they are written and read.
std::span<const TPackageCategory> PackageCategories();

inline const QString kPackageExtension = QStringLiteral(".quillabypkg");
// The entry folder of the project file, also the location key of its folder.
inline const QString kPackageProjectFolder = QStringLiteral("Project");

// The file-name part of a stored path, whichever separator it was written with.
QString BareFileName(const QString& path);

// Whether an entry name may be unpacked: "Folder/name" with plain parts.
bool IsSafePackageEntryName(const QString& name);

// The import dialog's defaults for a package while `project` is open (may
// be null: the program directory stands in for the project's folder):
// "SingleBase" is the project's folder + the package's base name + "/",
// "Project" the project's folder, each category its folder's last source path.
TImportLocations DefaultImportLocations(const TQuillabyProject* project, const QString& packagePath,
                                        const QString& programDirectory);
// "Project" becomes the base folder, each category the base folder + its name.
void ApplySingleLocation(TImportLocations& locations);
// The plain folder choice: "Project" is the folder, each category the folder + its name.
TImportLocations FolderImportLocations(const QString& folder);

} // namespace qy
