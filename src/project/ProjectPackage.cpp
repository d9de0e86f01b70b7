#include "ProjectPackage.h"

#include "core/ErrorReport.h"
#include "core/Tools.h"
#include "templates/DataTemplate.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <map>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
const QString kClass = QStringLiteral("TQuillabyProject");
const QString kProjectEntryFolder = QStringLiteral("Project");

constexpr TPackageCategory kCategories[] = {
    {"Climate", TProjectFolder::ClimateData},
    {"Imported", TProjectFolder::ImportedData},
    {"Soil", TProjectFolder::SoilTemplates},
    {"Vegetation", TProjectFolder::CropTemplates},
    {"Pesticide", TProjectFolder::PesticideTemplates},
    {"Phosphorus", TProjectFolder::PhosphorusTemplates},
    {"Nitrate", TProjectFolder::NitratesTemplates},
    {"Solutes", TProjectFolder::SolutesTemplates},
    {"ModelOptions", TProjectFolder::ModelOptions},
    {"Tillage", TProjectFolder::TillageTemplates},
    {"Irrigation", TProjectFolder::IrrigationTemplates},
};

// The file-name part of a stored path, whichever separator it was written with.
QString BareFileName(const QString& path)
{
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1);
}

// The entries of an archive being written, by name in the order first
// added; a later file of the same name replaces the earlier one's data.
struct TPackageEntries
{
    struct TEntry
    {
        QString name, comment;
        QByteArray data;
        QDateTime modified;
    };
    std::vector<TEntry> entries;
    void Add(const QString& name, const QString& file, const QString& comment = {})
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("unreadable");
        TEntry e{name, comment, f.readAll(), QFileInfo(file).lastModified()};
        if (f.error() != QFileDevice::NoError)
            throw std::runtime_error("unreadable");
        for (TEntry& old : entries)
            if (old.name == name) {
                old = std::move(e);
                return;
            }
        entries.push_back(std::move(e));
    }
    // The archive as bytes; empty on failure.
    QByteArray Zip() const
    {
        QBuffer buffer;
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        for (const TEntry& e : entries) {
            QuaZipNewInfo info(e.name);
            info.dateTime = e.modified;
            info.comment = e.comment;
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, info) || out.write(e.data) != e.data.size())
                return {};
            out.close();
            if (out.getZipError() != 0)
                return {};
        }
        zip.close();
        if (zip.getZipError() != 0)
            return {};
        return buffer.data();
    }
};

// The canonical form of a location, made when missing; empty when it cannot be.
QString PrepareLocation(const QString& location)
{
    if (location.trimmed().isEmpty())
        return {};
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(location));
    if (!QDir().mkpath(path))
        return {};
    return QDir(path).canonicalPath();
}

// The target of an entry's bare name inside a canonical folder; empty when it
// would lie elsewhere (or is a link, which could lead elsewhere).
QString TargetInside(const QString& canonicalFolder, const QString& bareName)
{
    if (canonicalFolder.isEmpty() || bareName.isEmpty())
        return {};
    const QString target = QDir(canonicalFolder).filePath(bareName);
    const QFileInfo info(target);
    if (info.isSymLink())
        return {};
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != canonicalFolder)
        return {};
    return target;
}

bool WriteAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

} // namespace

std::span<const TPackageCategory> PackageCategories()
{
    return kCategories;
}

bool IsSafePackageEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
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
    const qsizetype at = base.indexOf(kPackageExtension);
    if (at >= 0)
        base.remove(at, kPackageExtension.size());
    QString folder = programDirectory;
    if (project && !project->GetFileName().isEmpty())
        folder = QFileInfo(GetAbsoluteFilePath(project->GetProgramDirectory(), project->GetProgramDirectoryMacro(),
                                               project->GetFileName()))
                     .absolutePath();
    folder = QDir::cleanPath(folder) + QLatin1Char('/');
    locations[QStringLiteral("SingleBase")] = folder + base + QLatin1Char('/');
    locations[kProjectEntryFolder] = folder;
    for (const TPackageCategory& c : kCategories) {
        TDataContainerTreeObject* f = project ? project->GetFolder(c.folder) : nullptr;
        locations[QString::fromLatin1(c.name)] = f ? f->GetLastSourcePath() : QString();
    }
    return locations;
}

void ApplySingleLocation(TImportLocations& locations)
{
    QString base = locations[QStringLiteral("SingleBase")];
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    locations[kProjectEntryFolder] = base;
    for (const TPackageCategory& c : kCategories)
        locations[QString::fromLatin1(c.name)] = base + QString::fromLatin1(c.name);
}

TImportLocations FolderImportLocations(const QString& folder)
{
    TImportLocations locations;
    locations[QStringLiteral("SingleBase")] = folder;
    ApplySingleLocation(locations);
    return locations;
}

// ---- Export -------------------------------------------------------------------------------------

bool TQuillabyProject::ExportPackageData(const QString& packagePath)
{
    int step = 0;
    try {
        TPackageEntries entries;
        const QString programDirectory = GetProgramDirectory();
        const QString macro = GetProgramDirectoryMacro();
        ++step;
        const QString projectFile = QFileInfo(GetAbsoluteFilePath(programDirectory, macro, GetFileName())).absoluteFilePath();
        entries.Add(kProjectEntryFolder + QLatin1Char('/') + QFileInfo(projectFile).fileName(), projectFile,
                    projectFile);
        ++step;
        QStringList failed;
        for (const TPackageCategory& c : kCategories) {
            const QString category = QString::fromLatin1(c.name);
            try {
                TDataContainerTreeObject* folder = GetFolder(c.folder);
                for (TCustomTreeObject* child : folder ? folder->GetChildList() : std::vector<TCustomTreeObject*>{}) {
                    auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
                    if (!dataTemplate)
                        continue;
                    const QString file = GetAbsoluteFilePath(programDirectory, macro, dataTemplate->GetFileName());
                    if (dataTemplate->GetFileName().isEmpty() || !QFileInfo(file).isFile())
                        continue; // a template without its file travels inside the project file only
                    entries.Add(category + QLatin1Char('/') + QFileInfo(file).fileName(), file);
                }
            } catch (...) {
                ReportError(kUnit, kClass, QStringLiteral("AddToZip"), QStringLiteral("Big crash"));
                failed << category;
            }
        }
        ++step;
        const QByteArray archive = entries.Zip();
        if (archive.isEmpty() || !WriteAtomically(packagePath, archive))
            throw std::runtime_error("not written");
        ++step;
        QString message = QStringLiteral("The current project has been exported to:\n") + packagePath;
        if (!failed.isEmpty())
            message += QStringLiteral("\n\nThe package is incomplete: these files could not be added: ") +
                       failed.join(QStringLiteral(", ")) + QLatin1Char('.');
        ProjectPrompt().ShowInformation(message);
        return failed.isEmpty();
    } catch (...) {
        ReportError(kUnit, kClass, QStringLiteral("ExportPackageData"),
                    QStringLiteral("There was a serious error in the function ExportPackageData: Error Code ") +
                        QString::number(step));
        return false;
    }
}

// ---- Import -------------------------------------------------------------------------------------

bool TQuillabyProject::ImportPackageData(const QString& packagePath, const TImportLocations& locations)
{
    try {
        QuaZip zip(packagePath);
        if (!zip.open(QuaZip::mdUnzip))
            return false;
        // Every entry's name in archive order; unsafe ones are set aside.
        QStringList names, skipped;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            const QString name = zip.getCurrentFileName();
            if (name.endsWith(QLatin1Char('/')))
                continue; // a folder entry carries no data
            if (IsSafePackageEntryName(name))
                names << name;
            else
                skipped << name;
        }
        auto read = [&zip](const QString& name, QByteArray& data) {
            if (!zip.setCurrentFile(name, QuaZip::csSensitive))
                return false;
            QuaZipFile in(&zip);
            if (!in.open(QIODevice::ReadOnly))
                return false;
            data = in.readAll();
            in.close();
            return in.getZipError() == 0;
        };
        auto location = [&locations](const QString& key) {
            const auto it = locations.find(key);
            return it == locations.end() ? QString() : it->second;
        };
        auto bare = [](const QString& name) { return name.section(QLatin1Char('/'), 1); };

        // The project file.
        const QString projectFolder = PrepareLocation(location(kProjectEntryFolder));
        if (projectFolder.isEmpty())
            return false;
        QString projectEntry;
        for (const QString& name : names)
            if (name.startsWith(kProjectEntryFolder + QLatin1Char('/'))) {
                projectEntry = name;
                break;
            }
        if (projectEntry.isEmpty())
            return false;
        const QString projectTarget = TargetInside(projectFolder, bare(projectEntry));
        if (projectTarget.isEmpty())
            return false;
        if (QFileInfo::exists(projectTarget) &&
            !ProjectPrompt().AskYesNo(QStringLiteral("The file ") + projectTarget +
                                      QStringLiteral(" already exists.\n Do you wish to copy over the existing file??")))
            return false;
        QByteArray data;
        if (!read(projectEntry, data) || !WriteAtomically(projectTarget, data))
            return false;
        if (!LoadFromFile(nullptr, projectTarget, false))
            return false;

        // The data files, each re-pointing the template of its file name.
        for (const TPackageCategory& c : kCategories) {
            const QString category = QString::fromLatin1(c.name);
            const QString prefix = category + QLatin1Char('/');
            QStringList entries;
            for (const QString& name : names)
                if (name.startsWith(prefix))
                    entries << name;
            if (entries.isEmpty())
                continue;
            const QString folder = PrepareLocation(location(category));
            if (folder.isEmpty())
                return false;
            for (const QString& name : entries) {
                const QString target = TargetInside(folder, bare(name));
                if (target.isEmpty()) {
                    skipped << name;
                    continue;
                }
                const bool replace =
                    !QFileInfo::exists(target) ||
                    ProjectPrompt().AskYesNo(QStringLiteral("The file ") + target +
                                             QStringLiteral(" already exists.\n Do you wish to copy over the existing file??"));
                if (replace && (!read(name, data) || !WriteAtomically(target, data)))
                    return false;
                TDataContainerTreeObject* projectFolderNode = GetFolder(c.folder);
                for (TCustomTreeObject* child : projectFolderNode ? projectFolderNode->GetChildList()
                                                                  : std::vector<TCustomTreeObject*>{}) {
                    auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
                    if (!dataTemplate ||
                        BareFileName(dataTemplate->GetFileName()).compare(bare(name), Qt::CaseInsensitive) != 0)
                        continue;
                    if (auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(dataTemplate)) {
                        data->SetDataFilePath(target);
                    } else {
                        dataTemplate->SetFileName(target);
                        dataTemplate->LoadXMLTemplate(target);
                    }
                    break;
                }
            }
        }
        zip.close();
        if (!skipped.isEmpty())
            ProjectPrompt().ShowError(
                QStringLiteral("These entries of the package were not unpacked, because their names could place "
                               "files outside the chosen folders:\n") +
                skipped.join(QLatin1Char('\n')));
        return SaveToFile();
    } catch (...) {
        return false;
    }
}

} // namespace qy
