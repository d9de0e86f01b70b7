/*
 * Works out where the parts of a package go on import and which entry names may be unpacked at
 * all. The location functions fill a map with one key per category and two fixed ones, the
 * category list supplying the names. ApplySingleLocation derives the other locations from the base
 * entry, so that entry must be set first.
 */
#include "ProjectPackage.h"

#include "core/Tools.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qy {

QString BareFileName(const QString& path)
{
    // lastIndexOf gives -1 for an absent separator, so a plain name is taken from 0 and comes back
    // whole.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1);
}

std::span<const TPackageCategory> PackageCategories()
{
    // The packaged template kinds, in package order.
    static const std::vector<TPackageCategory> categories = [] {
        // Built on the first call and kept until the program ends, so the returned span stays
        // valid.
        std::vector<TPackageCategory> list;
        for (const TTemplateKindRow* row : PackagedTemplateKinds())
            list.push_back({row->packageCategory, row->folder});
        return list;
    }();
    return categories;
}

bool IsSafePackageEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Exactly one slash is allowed: "Soil/a.txt" passes, "a.txt" and "Soil/sub/a.txt" do not.
    if (parts.size() != 2)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

TImportLocations DefaultImportLocations(const TQuillabyProject* project, const QString& packagePath,
                                        const QString& programDirectory)
{
    TImportLocations locations;
    QString base = BareFileName(packagePath);
    // "Farm.quillabypkg" gives "Farm"; a name without the extension is used whole.
    const qsizetype at = base.indexOf(kPackageExtension);
    if (at >= 0)
        base.remove(at, kPackageExtension.size());
    QString folder = programDirectory;
    if (project && !project->GetFileName().isEmpty())
        folder = QFileInfo(GetAbsoluteFilePath(project->GetProgramDirectory(),
                                               project->GetProgramDirectoryMacro(), project->GetFileName()))
                     .absolutePath();
    folder = QDir::cleanPath(folder) + QLatin1Char('/');
    locations[QStringLiteral("SingleBase")] = folder + base + QLatin1Char('/');
    locations[kPackageProjectFolder] = folder;
    for (const TPackageCategory& c : PackageCategories()) {
        // Without an open project, or without that folder in it, the category's location is empty.
        TDataContainerTreeObject* f = project ? project->GetFolder(c.folder) : nullptr;
        locations[QString::fromLatin1(c.name)] = f ? f->GetLastSourcePath() : QString();
    }
    return locations;
}

void ApplySingleLocation(TImportLocations& locations)
{
    // A copy, so the stored base keeps its form while the others get the missing slash: "/work"
    // gives "/work/" for the project and "/work/Soil" for a category.
    QString base = locations[QStringLiteral("SingleBase")];
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    locations[kPackageProjectFolder] = base;
    for (const TPackageCategory& c : PackageCategories())
        locations[QString::fromLatin1(c.name)] = base + QString::fromLatin1(c.name);
}

TImportLocations FolderImportLocations(const QString& folder)
{
    TImportLocations locations;
    locations[QStringLiteral("SingleBase")] = folder;
    ApplySingleLocation(locations);
    return locations;
}

} // namespace qy
