#include "ProgramLocations.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qy {

namespace {

bool HoldsProgramData(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/Reports")).isDir() || QFileInfo(folder + QStringLiteral("/Help")).isDir();
}

} // namespace

QString FindProgramDataDirectory(const QString& executableFolder)
{
    const QString folder = QDir::cleanPath(QDir(executableFolder).absolutePath());
    if (HoldsProgramData(folder))
        return folder;
    const QString shared = QDir::cleanPath(folder + QStringLiteral("/../share/quillaby"));
    if (HoldsProgramData(shared))
        return shared;
    return folder;
}

void SetProgramIdentity()
{
    // The same names as the per-user settings' key "SOFTWARE\Tarnwick
    // Authority\Quillaby", with the program's title as application name.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick Authority"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillaby2010"));
}

TUserLocations DesktopUserLocations()
{
    TUserLocations locations;
    locations.configDirectory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    locations.dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    locations.tempDirectory = (cache.isEmpty() ? QDir::tempPath() + QStringLiteral("/quillaby") : cache) +
                              QStringLiteral("/temp");
    return locations;
}

bool LoadSettingsFile(TIniFile& ini, const QString& programDirectory, const QString& settingsDirectory)
{
    const QString shipped = QDir(programDirectory).filePath(kSettingsFileName);
    if (settingsDirectory.isEmpty() || QDir::cleanPath(settingsDirectory) == QDir::cleanPath(programDirectory))
        return ini.Load(shipped);
    // The user's file is the one loaded (and saved); an unreadable one is
    // reported and never written over.
    if (!ini.Load(QDir(settingsDirectory).filePath(kSettingsFileName)))
        return false;
    TIniFile program;
    if (!program.Load(shipped))
        return true; // the user's values stand alone
    // A section the user's file holds replaces the shipped one whole: a list
    // (the style sheets) the user shortened stays short.
    for (const QString& section : program.Sections()) {
        if (ini.SectionExists(section))
            continue;
        for (const QString& key : program.Keys(section))
            ini.WriteString(section, key, program.ReadString(section, key));
    }
    return true;
}

bool SaveSettingsFile(TIniFile& ini, const QString& settingsDirectory)
{
    if (settingsDirectory.isEmpty())
        return true;
    EnsureDirectory(settingsDirectory); // a folder that cannot be made fails the save, which says why
    return ini.Save(QDir(settingsDirectory).filePath(kSettingsFileName));
}

bool EnsureDirectory(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

} // namespace qy
