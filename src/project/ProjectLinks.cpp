#include "ProjectLinks.h"

#include "core/FormatTreeObject.h"
#include "project/StoredTextMap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace qy {

namespace {

// An absolute path as its root ("/" or a drive "C:") and its names. A path
// written on another system keeps its own separators and drive letter, and
// a drive's names compare without regard to case, as they do there.
struct TSplitPath
{
    QString root;
    QStringList names;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
};

std::optional<TSplitPath> Split(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    TSplitPath split;
    const auto letter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    if (p.size() >= 3 && letter(p[0]) && p[1] == QLatin1Char(':') && p[2] == QLatin1Char('/')) {
        split.root = p.left(2).toUpper();
        split.cs = Qt::CaseInsensitive;
        p = p.mid(3);
    } else if (p.startsWith(QLatin1Char('/'))) {
        split.root = QStringLiteral("/");
        p = p.mid(1);
    } else {
        return std::nullopt;
    }
    for (const QString& name : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            if (!split.names.isEmpty())
                split.names.removeLast();
            continue;
        }
        split.names << name;
    }
    return split;
}

// The number of leading names two paths of one root share.
qsizetype SharedNames(const TSplitPath& a, const TSplitPath& b)
{
    qsizetype n = 0;
    while (n < a.names.size() && n < b.names.size() && a.names[n].compare(b.names[n], a.cs) == 0)
        ++n;
    return n;
}

bool IsLink(const QString& stored)
{
    return !stored.isEmpty() && !stored.contains(QStringLiteral("$("));
}

template <class F> void ForEachLink(pugi::xml_node node, F&& f)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (pugi::xml_attribute href = child.attribute("href"))
            f(href);
        ForEachLink(child, f);
    }
}

} // namespace

QString RelativeToFolder(const QString& path, const QString& folder)
{
    const std::optional<TSplitPath> file = Split(path);
    const std::optional<TSplitPath> base = Split(folder);
    if (!file || !base || file->root.compare(base->root, file->cs) != 0)
        return {};
    const qsizetype shared = SharedNames(*file, *base);
    QStringList names;
    for (qsizetype i = shared; i < base->names.size(); ++i)
        names << QStringLiteral("..");
    names << file->names.mid(shared);
    return names.join(QLatin1Char('/'));
}

QString CommonLinkFolder(const pugi::xml_document& document)
{
    std::optional<TSplitPath> common;
    bool none = false;
    TStoredTextSet seen;
    ForEachLink(document.document_element(), [&](pugi::xml_attribute href) {
        if (none || !seen.emplace(href.value()).second)
            return;
        const QString stored = FromXmlText(href.value());
        if (!IsLink(stored))
            return;
        std::optional<TSplitPath> file = Split(stored);
        // Files that are where the links say have not moved with the project.
        if (!file || QFileInfo::exists(stored))
            return;
        file->names.removeLast(); // the file's own name
        if (!common) {
            common = file;
            return;
        }
        if (common->root.compare(file->root, common->cs) != 0) {
            none = true;
            return;
        }
        common->names = common->names.first(SharedNames(*common, *file));
    });
    if (none || !common)
        return {};
    return common->root + (common->root == QLatin1String("/") ? QString() : QStringLiteral("/")) +
           common->names.join(QLatin1Char('/'));
}

QStringList FindMovedLinks(pugi::xml_document& document, const QString& savedFolder,
                           const QString& projectFolder)
{
    struct TFound
    {
        bool link = false;
        std::string moved; // where the link is written from now on; empty: as stored
    };
    // Each file is looked for once, and each stored text decoded once.
    QHash<QString, TFound> known;
    TByStoredText<TFound> byText;
    QStringList missing;
    const QDir project(projectFolder);
    // The project's map files: the "Map Filename" detail and the "Maps" folder's entries.
    QSet<QString> maps;
    const pugi::xml_node root = document.document_element();
    if (pugi::xml_attribute href = root.child("MapURI").attribute("href"))
        maps.insert(FromXmlText(href.value()));
    for (pugi::xml_node map : root.child("Maps").children())
        if (pugi::xml_attribute href = map.attribute("href"))
            maps.insert(FromXmlText(href.value()));
    // Where the link of a stored text is written from now on, and the
    // missing file noted.
    auto lookFor = [&](const QString& stored) {
        TFound found;
        found.link = true;
        QStringList lookedAt;
        const bool relative = !Split(stored);
        const QString asStored = relative ? QDir::cleanPath(project.absoluteFilePath(stored)) : stored;
        if (!QFileInfo::exists(asStored)) {
            if (relative)
                lookedAt << QDir::toNativeSeparators(asStored);
            const QString rest = relative || savedFolder.isEmpty() ? QString()
                                                                   : RelativeToFolder(stored, savedFolder);
            if (!rest.isEmpty()) {
                const QString moved = QDir::cleanPath(project.absoluteFilePath(rest));
                if (QFileInfo::exists(moved))
                    found.moved = ToXmlText(moved);
                else if (moved != asStored && !lookedAt.contains(QDir::toNativeSeparators(moved)))
                    lookedAt << QDir::toNativeSeparators(moved);
            }
            const bool stillMissing = found.moved.empty();
            // A relative link still missing is kept by the place it was
            // looked for at, beside the project, where it is found once
            // it is back.
            if (stillMissing && relative)
                found.moved = ToXmlText(asStored);
            // A map that is not there only takes the map view away: no message.
            if (stillMissing && !maps.contains(stored))
                // An absolute link was looked for where it says, and
                // where it would be had it moved with the project.
                missing << stored + (lookedAt.isEmpty()     ? QString()
                                     : relative ? QStringLiteral("\n    looked for at ")
                                                : QStringLiteral("\n    also looked for at ")) +
                               lookedAt.join(QStringLiteral("\n    and at "));
        }
        return found;
    };
    ForEachLink(document.document_element(), [&](pugi::xml_attribute href) {
        auto seen = byText.find(std::string_view(href.value()));
        if (seen == byText.end()) {
            const QString stored = FromXmlText(href.value());
            TFound found;
            if (IsLink(stored)) {
                auto it = known.find(stored);
                if (it == known.end())
                    it = known.insert(stored, lookFor(stored));
                found = *it;
            }
            seen = byText.emplace(href.value(), found).first;
        }
        if (seen->second.link && !seen->second.moved.empty())
            href.set_value(seen->second.moved.c_str());
    });
    return missing;
}

QString MissingFilesMessage(const QString& projectPath, const QStringList& missing)
{
    if (missing.isEmpty())
        return {};
    return QStringLiteral("These files of the project ") + QDir::toNativeSeparators(projectPath) +
           QStringLiteral(" could not be found:\n\n") + missing.join(QStringLiteral("\n")) +
           QStringLiteral("\n\nThe project keeps them as they are; put them back and open the project again "
                          "(or reload a climate file) to use them.");
}

} // namespace qy
