#include "ProjectPackager.h"

#include "core/ErrorReport.h"
#include "core/Formats.h"
#include "core/RegularFile.h"
#include "core/Result.h"
#include "core/Tools.h"
#include "project/ProjectPackage.h"
#include "project/QuillabyProject.h"
#include "templates/DataTemplate.h"
#include "templates/SimulationObject.h"
#include "templates/TimeSeriesDataTemplate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QSet>
#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

namespace qy {

namespace {
const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
const QString kClass = QStringLiteral("TQuillabyProject");
const std::span<const TPackageCategory> kCategories = PackageCategories();

// The entries of an archive being written, in the order first added. Every
// file keeps an entry of its own: a second file of a name already taken in
// its folder is stored as "name-2.ext" (then -3, ...), and the entry's
// comment keeps the path the project names it by, which the import matches.
struct TPackageEntries
{
    struct TEntry
    {
        QString name, comment, file;
        QByteArray data;
        QDateTime modified;
    };
    std::vector<TEntry> entries;
    // Adds the file under `folder` unless it is there already; a file that
    // cannot be read is refused with why, naming it.
    TResult Add(const QString& folder, const QString& file, const QString& comment)
    {
        const QString absolute = QFileInfo(file).absoluteFilePath();
        for (const TEntry& old : entries)
            if (old.file == absolute && old.name.startsWith(folder + QLatin1Char('/')))
                return TResult::Success(); // two templates of one file share its entry
        QFile f(file);
        QString problem;
        if (!OpenRegularFile(f, &problem))
            return TResult::Failure(problem);
        TEntry e{UniqueName(folder, QFileInfo(file).fileName()), comment, absolute, f.readAll(),
                 QFileInfo(file).lastModified()};
        if (f.error() != QFileDevice::NoError)
            return TResult::Failure(QStringLiteral("The file \"") + file + QStringLiteral("\" could not be read: ") +
                                    f.errorString());
        entries.push_back(std::move(e));
        return TResult::Success();
    }
    // "folder/name", or the first free "folder/base-N.suffix"; compared
    // without case, since the files are unpacked side by side into one folder.
    QString UniqueName(const QString& folder, const QString& fileName) const
    {
        auto taken = [this](const QString& name) {
            for (const TEntry& e : entries)
                if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        const QString plain = folder + QLatin1Char('/') + fileName;
        if (!taken(plain))
            return plain;
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString base = dot > 0 ? fileName.left(dot) : fileName;
        const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
        for (int n = 2;; ++n) {
            const QString name =
                folder + QLatin1Char('/') + base + QLatin1Char('-') + QString::number(n) + suffix;
            if (!taken(name))
                return name;
        }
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

// What one package may unpack: a project file, one data file, and all of
// them together. Far above what a real project holds (a 200,000-simulation
// project file is some 6 MB; a century of daily climate some 5 MB), far
// below what a small archive of repeated bytes could claim.
constexpr qint64 kMaxProjectBytes = 128LL * 1024 * 1024;
constexpr qint64 kMaxDataEntryBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024;

struct TPackageEntry
{
    QString name, comment;
    qint64 claimedBytes = 0; // as the archive's directory says: checked early, enforced while unpacking
};

// The refusal of a package whose files together unpack to more than a
// package may hold.
QString PackageTotalText()
{
    return QStringLiteral("The files of the package unpack to more than ") +
           QString::number(kMaxPackageBytes / (1024 * 1024)) +
           QStringLiteral(" MB together, more than a project's files may take: nothing was unpacked.");
}

// Copies an entry to `out` in bounded chunks; it may take `cap` bytes and
// what is left of `budget`, which it reduces. The problem, naming the
// entry, when it cannot be unpacked; empty when it was.
QString CopyEntry(QuaZip& zip, const QString& name, QIODevice& out, qint64 cap, qint64& budget)
{
    const QString cannot =
        QStringLiteral("The entry ") + name + QStringLiteral(" of the package cannot be unpacked");
    if (!zip.setCurrentFile(name, QuaZip::csSensitive))
        return cannot + QLatin1Char('.');
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return cannot + QLatin1Char('.');
    std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0)
            return cannot + QStringLiteral(": the package is damaged.");
        if (n == 0)
            break;
        total += n;
        if (total > cap)
            return QStringLiteral("The entry ") + name +
                   QStringLiteral(" of the package unpacks to more than ") +
                   QString::number(cap / (1024 * 1024)) +
                   QStringLiteral(" MB, more than one of a project's files may take: nothing was unpacked.");
        if (total > budget)
            return PackageTotalText();
        if (out.write(buffer.data(), n) != n)
            return cannot + QStringLiteral(": ") + out.errorString();
    }
    in.close();
    if (in.getZipError() != 0)
        return cannot + QStringLiteral(": the package is damaged.");
    budget -= total;
    return {};
}

// The entry holding the file a template names: the entry written for that
// path (its comment), else, for packages that kept no paths, the entry of
// the same file name, else the only entry whose path has that file name.
QString EntryOfFile(const std::vector<TPackageEntry>& entries, const QString& file)
{
    if (file.isEmpty())
        return {};
    for (const TPackageEntry& e : entries)
        if (!e.comment.isEmpty() && e.comment == file)
            return e.name;
    const QString fileName = BareFileName(file);
    for (const TPackageEntry& e : entries)
        if (e.comment.isEmpty() &&
            e.name.section(QLatin1Char('/'), 1).compare(fileName, Qt::CaseInsensitive) == 0)
            return e.name;
    QString only;
    for (const TPackageEntry& e : entries)
        if (!e.comment.isEmpty() && BareFileName(e.comment).compare(fileName, Qt::CaseInsensitive) == 0) {
            if (!only.isEmpty())
                return {};
            only = e.name;
        }
    return only;
}

// The simulations the project file has ticked, by number, at every depth of
// folders.
void CollectTickedSimulations(pugi::xml_node element, std::vector<int>& ids)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::string_view(child.name()) == "SimulationObject") {
            if (std::string_view(child.attribute("Active").value()) == "true")
                if (const auto id = ParseInteger(QString::fromUtf8(child.attribute("ID").value())))
                    ids.push_back(static_cast<int>(*id));
        } else if (std::string_view(child.name()) == "Folder") {
            CollectTickedSimulations(child, ids);
        }
    }
}

// Writes the whole file or leaves the old one; why not in `problem`.
bool WriteAtomically(const QString& path, const QByteArray& data, QString* problem = nullptr)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (problem)
        *problem = file.errorString();
    return false;
}

// What an import has written so far, so that an import refused part way
// leaves nothing behind: each file it made is removed, each file it
// replaced gets its old contents back (kept aside under another name until
// the import ends), and each folder it made is removed when it is empty.
class TUnpackJournal
{
public:
    TUnpackJournal() = default;
    TUnpackJournal(const TUnpackJournal&) = delete;
    TUnpackJournal& operator=(const TUnpackJournal&) = delete;
    ~TUnpackJournal()
    {
        if (!m_kept)
            Undo();
    }

    // Makes the folder and its missing parents, noting the ones made.
    bool MakeFolder(const QString& folder)
    {
        QStringList missing;
        for (QString f = QDir::cleanPath(folder); !f.isEmpty() && !QFileInfo::exists(f);) {
            missing.prepend(f);
            const QString parent = QFileInfo(f).absolutePath();
            if (parent == f)
                break;
            f = parent;
        }
        if (!QDir().mkpath(folder))
            return false;
        m_folders << missing;
        return true;
    }
    // Before `target` is written: an existing file is set aside.
    bool Prepare(const QString& target)
    {
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
            m_files.push_back({target, QString()});
            return true;
        }
        QString aside;
        for (int n = 0;; ++n) {
            aside = target + QStringLiteral(".before-import") + (n ? QString::number(n) : QString());
            if (!QFileInfo::exists(aside))
                break;
        }
        if (!QFile::copy(target, aside))
            return false;
        m_files.push_back({target, aside});
        return true;
    }
    // The import is complete: what was set aside goes.
    void Keep()
    {
        m_kept = true;
        for (const TWritten& w : m_files)
            if (!w.aside.isEmpty())
                QFile::remove(w.aside);
    }

private:
    void Undo()
    {
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
            QFile::remove(it->target);
            if (!it->aside.isEmpty())
                QFile::rename(it->aside, it->target);
        }
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QDir().rmdir(*it); // only when empty
    }

    struct TWritten
    {
        QString target, aside; // aside: the old contents, or empty when the target is new
    };
    std::vector<TWritten> m_files;
    QStringList m_folders;
    bool m_kept = false;
};

// The canonical form of a location, made when missing; empty when it cannot be.
QString PrepareLocation(const QString& location, TUnpackJournal& journal)
{
    if (location.trimmed().isEmpty())
        return {};
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(location));
    if (!journal.MakeFolder(path))
        return {};
    return QDir(path).canonicalPath();
}

} // namespace

// ---- Export -------------------------------------------------------------------------------------

bool TProjectPackager::ExportPackageData(const QString& packagePath)
{
    int step = 0;
    // A step that fails is reported with its number and why.
    const auto fail = [this, &step](const QString& reason) {
        ReportErrorThrough(m_project.GetServices(), kUnit, kClass, QStringLiteral("ExportPackageData"),
                           QStringLiteral("There was a serious error in the function ExportPackageData: Error Code ") +
                               QString::number(step) + QLatin1Char('\n') + reason);
        return false;
    };
    try {
        TPackageEntries entries;
        const QString programDirectory = m_project.GetProgramDirectory();
        const QString macro = m_project.GetProgramDirectoryMacro();
        ++step;
        const QString projectFile =
            QFileInfo(GetAbsoluteFilePath(programDirectory, macro, m_project.GetFileName()))
                .absoluteFilePath();
        if (TResult added = entries.Add(kPackageProjectFolder, projectFile, projectFile); !added)
            return fail(added.Reason);
        ++step;
        QStringList failed;
        for (const TPackageCategory& c : kCategories) {
            const QString category = QString::fromLatin1(c.name);
            TDataContainerTreeObject* folder = m_project.GetFolder(c.folder);
            for (TCustomTreeObject* child : folder ? folder->GetChildList() : std::vector<TCustomTreeObject*>{}) {
                auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child);
                if (!dataTemplate)
                    continue;
                const QString file = GetAbsoluteFilePath(programDirectory, macro, dataTemplate->GetFileName());
                if (dataTemplate->GetFileName().isEmpty() || !QFileInfo(file).isFile())
                    continue; // a template without its file travels inside the project file only
                if (TResult added = entries.Add(category, file, dataTemplate->GetFileName()); !added) {
                    // The rest of the category is left out; the export goes on with the next.
                    ReportErrorThrough(m_project.GetServices(), kUnit, kClass, QStringLiteral("AddToZip"),
                                       QStringLiteral("Big crash\n") + added.Reason);
                    failed << category + QStringLiteral(" (") + added.Reason + QLatin1Char(')');
                    break;
                }
            }
        }
        ++step;
        const QByteArray archive = entries.Zip();
        QString problem;
        if (archive.isEmpty())
            return fail(QStringLiteral("The package could not be made."));
        if (!WriteAtomically(packagePath, archive, &problem))
            return fail(QStringLiteral("The package ") + packagePath + QStringLiteral(" could not be written: ") +
                        problem);
        ++step;
        QString message = QStringLiteral("The current project has been exported to:\n") + packagePath;
        if (!failed.isEmpty())
            message += QStringLiteral("\n\nThe package is incomplete: these files could not be added: ") +
                       failed.join(QStringLiteral(", ")) + QLatin1Char('.');
        m_project.Prompt().ShowInformation(message);
        return failed.isEmpty();
    } catch (...) {
        ReportErrorThrough(
            m_project.GetServices(), kUnit, kClass, QStringLiteral("ExportPackageData"),
            QStringLiteral("There was a serious error in the function ExportPackageData: Error Code ") +
                QString::number(step));
        return false;
    }
}

// ---- Import -------------------------------------------------------------------------------------

bool TProjectPackager::ImportPackageData(const QString& packagePath, const TImportLocations& locations)
{
    m_file.SetLastError(QString());
    auto refuse = [this](const QString& reason) {
        m_file.SetLastError(reason);
        return false;
    };
    try {
        const QString notAPackage = QStringLiteral("The file ") + packagePath +
                                    QStringLiteral(" is not a package that can be opened.");
        QFile packageFile(packagePath);
        if (QString problem; !OpenRegularFile(packageFile, &problem))
            return refuse(QFileInfo::exists(packagePath) ? problem : notAPackage);
        QuaZip zip(&packageFile);
        if (!zip.open(QuaZip::mdUnzip))
            return refuse(notAPackage);
        // Every entry in archive order, unsafe names set aside; two entries
        // of one name would leave it open which of them a template gets.
        std::vector<TPackageEntry> entries;
        QStringList skipped;
        QSet<QString> seen;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info))
                return refuse(QStringLiteral("The list of entries of the package ") + packagePath +
                              QStringLiteral(" cannot be read."));
            const QString name = info.name;
            if (seen.contains(name))
                return refuse(
                    QStringLiteral("The package holds two entries named ") + name +
                    QStringLiteral(": it is not clear which one to unpack, so nothing was unpacked."));
            seen.insert(name);
            if (name.endsWith(QLatin1Char('/')))
                continue; // a folder entry carries no data
            if (IsSafePackageEntryName(name))
                entries.push_back({name, info.comment,
                                   static_cast<qint64>(std::min<quint64>(
                                       info.uncompressedSize, std::numeric_limits<qint64>::max()))});
            else
                skipped << name;
        }
        if (zip.getZipError() != 0)
            return refuse(QStringLiteral("The list of entries of the package ") + packagePath +
                          QStringLiteral(" cannot be read."));
        auto location = [&locations](const QString& key) {
            const auto it = locations.find(key);
            return it == locations.end() ? QString() : it->second;
        };
        auto bare = [](const QString& name) { return name.section(QLatin1Char('/'), 1); };
        qint64 budget = kMaxPackageBytes;

        // The project file, read and checked before anything is written.
        const auto projectEntry = std::find_if(entries.begin(), entries.end(), [](const TPackageEntry& e) {
            return e.name.startsWith(kPackageProjectFolder + QLatin1Char('/'));
        });
        if (projectEntry == entries.end())
            return refuse(QStringLiteral("The package holds no project file."));
        QBuffer projectBytes;
        projectBytes.open(QIODevice::WriteOnly);
        if (const QString problem =
                CopyEntry(zip, projectEntry->name, projectBytes, kMaxProjectBytes, budget);
            !problem.isEmpty())
            return refuse(problem);
        // The project is read before its data files are unpacked, when no
        // simulation is ready and none can keep its tick: the ticks are
        // taken from the file and given back once the files are in place.
        std::vector<int> tickedSimulations;
        {
            pugi::xml_document document;
            const QByteArray& bytes = projectBytes.data();
            if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())) ||
                !IsProjectDocument(document))
                return refuse(QStringLiteral("The entry ") + projectEntry->name +
                              QStringLiteral(" of the package is not a project file."));
            CollectTickedSimulations(document.document_element().child("Simulations"), tickedSimulations);
        }
        // From here on every file and folder made is noted: a refusal takes them back.
        TUnpackJournal journal;
        const QString projectFolder = PrepareLocation(location(kPackageProjectFolder), journal);
        if (projectFolder.isEmpty())
            return refuse(QStringLiteral("The folder for the project file cannot be made."));
        const QString projectTarget = TargetInside(projectFolder, bare(projectEntry->name));
        if (projectTarget.isEmpty())
            return refuse(QStringLiteral("The project file cannot be placed in ") + projectFolder +
                          QLatin1Char('.'));
        if (QFileInfo::exists(projectTarget) &&
            !m_project.Prompt().AskYesNo(
                QStringLiteral("The file ") + projectTarget +
                QStringLiteral(" already exists.\n Do you wish to copy over the existing file??")))
            return refuse(QStringLiteral("The project file ") + projectTarget +
                          QStringLiteral(" was kept as it is: nothing was unpacked."));
        if (!journal.Prepare(projectTarget) || !WriteAtomically(projectTarget, projectBytes.data()))
            return refuse(QStringLiteral("The project file ") + projectTarget +
                          QStringLiteral(" cannot be written."));
        projectBytes.close();
        projectBytes.setData(QByteArray());
        if (!m_project.LoadFromFile(nullptr, projectTarget, false))
            return false;

        // Every data file of a category is unpacked, once; the templates
        // that name it are re-pointed at it, and a file no template names
        // is unpacked all the same (it may be a file a template reads).
        struct TUnpack
        {
            QString category, name;
            qint64 claimedBytes;
            std::vector<TCustomDataTemplate*> templates;
        };
        std::vector<TUnpack> plan;
        for (const TPackageCategory& c : kCategories) {
            const QString category = QString::fromLatin1(c.name);
            const QString prefix = category + QLatin1Char('/');
            std::vector<TPackageEntry> inCategory;
            for (const TPackageEntry& e : entries)
                if (e.name.startsWith(prefix))
                    inCategory.push_back(e);
            if (inCategory.empty())
                continue;
            TDataContainerTreeObject* projectFolderNode = m_project.GetFolder(c.folder);
            std::map<QString, std::vector<TCustomDataTemplate*>> users; // by entry name
            for (TCustomTreeObject* child :
                 projectFolderNode ? projectFolderNode->GetChildList() : std::vector<TCustomTreeObject*>{})
                if (auto* dataTemplate = dynamic_cast<TCustomDataTemplate*>(child))
                    if (const QString name = EntryOfFile(inCategory, dataTemplate->GetFileName());
                        !name.isEmpty())
                        users[name].push_back(dataTemplate);
            for (const TPackageEntry& e : inCategory) {
                const auto user = users.find(e.name);
                plan.push_back(
                    {category, e.name, e.claimedBytes,
                     user == users.end() ? std::vector<TCustomDataTemplate*>{} : std::move(user->second)});
            }
        }
        // What the archive's directory claims is checked before any data
        // file is written; what the entries really hold, while they are.
        qint64 claimed = 0;
        for (const TUnpack& u : plan) {
            claimed += std::min(u.claimedBytes, kMaxPackageBytes + 1);
            if (u.claimedBytes > kMaxDataEntryBytes)
                return refuse(QStringLiteral("The entry ") + u.name +
                              QStringLiteral(" of the package unpacks to more than ") +
                              QString::number(kMaxDataEntryBytes / (1024 * 1024)) +
                              QStringLiteral(
                                  " MB, more than one of a project's files may take: nothing was unpacked."));
            if (claimed > budget)
                return refuse(PackageTotalText());
        }
        for (const TUnpack& u : plan) {
            const QString folder = PrepareLocation(location(u.category), journal);
            if (folder.isEmpty())
                return refuse(QStringLiteral("The folder for the ") + u.category +
                              QStringLiteral(" files cannot be made."));
            const QString target = TargetInside(folder, bare(u.name));
            if (target.isEmpty()) {
                skipped << u.name;
                continue;
            }
            const bool replace =
                !QFileInfo::exists(target) ||
                m_project.Prompt().AskYesNo(
                    QStringLiteral("The file ") + target +
                    QStringLiteral(" already exists.\n Do you wish to copy over the existing file??"));
            if (replace) {
                QSaveFile out(target);
                if (!journal.Prepare(target) || !out.open(QIODevice::WriteOnly))
                    return refuse(QStringLiteral("The file ") + target +
                                  QStringLiteral(" cannot be written."));
                if (const QString problem = CopyEntry(zip, u.name, out, kMaxDataEntryBytes, budget);
                    !problem.isEmpty()) {
                    out.cancelWriting();
                    return refuse(problem);
                }
                if (!out.commit())
                    return refuse(QStringLiteral("The file ") + target +
                                  QStringLiteral(" cannot be written."));
            }
            for (TCustomDataTemplate* dataTemplate : u.templates) {
                if (auto* data = dynamic_cast<TTimeSeriesDataTemplate*>(dataTemplate)) {
                    data->SetDataFilePath(target);
                } else {
                    dataTemplate->SetFileName(target);
                    dataTemplate->LoadXMLTemplate(target);
                }
            }
        }
        zip.close();
        for (int id : tickedSimulations)
            if (TSimulationObject* simulation = m_project.GetSimulationByID(id);
                simulation && simulation->UpdateReadiness())
                simulation->SetCheckState(kCheckStateChecked);
        if (!skipped.isEmpty())
            m_project.Prompt().ShowError(
                QStringLiteral(
                    "These entries of the package were not unpacked, because their names could place "
                    "files outside the chosen folders:\n") +
                skipped.join(QLatin1Char('\n')));
        if (!m_project.SaveToFile())
            return refuse(QStringLiteral("The project file ") + projectTarget +
                          QStringLiteral(" cannot be written."));
        journal.Keep();
        return true;
    } catch (const std::exception& e) {
        // What was unpacked has been taken back (the journal); the reason goes with the refusal.
        return refuse(QStringLiteral("The package ") + packagePath +
                      QStringLiteral(" could not be unpacked: ") + QString::fromStdString(e.what()));
    }
}

} // namespace qy
