#pragma once
// TProjectPackager: a project packed into one package and unpacked from one
// (the format is in ProjectPackage.h). Packing writes the project file as
// saved and each category's data files; unpacking checks the package,
// writes only inside the folders the user chose, reads the project file,
// re-points the templates at the unpacked files and saves the project
// there.
//
// It owns nothing. It borrows the project it is part of: its folders and
// its file part (the reader, and the reason an import was refused).

#include "project/ProjectInterfaces.h"

#include <QString>

namespace qy {

class TProjectFile;
class TQuillabyProject;

class TProjectPackager
{
public:
    TProjectPackager(TQuillabyProject& project, TProjectFile& file) : m_project(project), m_file(file) {}
    TProjectPackager(const TProjectPackager&) = delete;
    TProjectPackager& operator=(const TProjectPackager&) = delete;

    // Writes the package (replacing the file only when it is complete on
    // disk): the project file as saved, then each category's data files.
    // Tells the user where it went, or that a category is missing.
    bool ExportPackageData(const QString& packagePath);
    // On a fresh project: unpacks the package into the locations, reads its
    // project file, re-points the templates at the unpacked files and saves
    // the project there. False when nothing usable was unpacked, with the
    // reason in the file part's GetLastError() when the package was refused.
    bool ImportPackageData(const QString& packagePath, const TImportLocations& locations);

private:
    TQuillabyProject& m_project;
    TProjectFile& m_file;
};

} // namespace qy
