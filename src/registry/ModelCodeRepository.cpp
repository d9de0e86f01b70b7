/*
 * Cuts C++ source text into method-sized snippets and finds those that mention the code names of
 * given toolboxes. Loading a folder passes each file through the line scanner, which appends
 * snippets to the shared Snippets store. Searches only read that store, so sources must be loaded
 * first, and loading the same file twice stores its snippets twice.
 */
#include "registry/ModelCodeRepository.h"

#include "core/Formats.h"
#include "core/RegularFile.h"
#include "core/Toolbox.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace qy {

// The trailing "::" keeps a plain use of a class name, such as a pointer declaration, from
// starting a snippet.
const QStringList& TModelCodeRepository::Markers()
{
    // The engine's classes, then the classes of the submodels and crop
    // curves that the engine's day runs through.
    static const QStringList markers{
        "TVELDRANSimulation::",       "TCustomVELDRANVegObject::", "TVELDRAN_LAI_VegObject::",
        "TVELDRAN_Cover_VegObject::", "TTillageObject::",          "TPesticideObject::",
        "TCropFactor_VegObject::",    "TCurveVegObject::",         "TTillageErosionModel::",
        "TIrrigationModel::",         "TNitrateModel::",           "TPhosphorusModel::",
        "TSoluteModel::"};
    return markers;
}

bool TModelCodeRepository::LoadSourceFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !OpenRegularFile(file))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    // A marker anywhere in a line starts a snippet, so a qualified name inside a body yields a
    // second, overlapping one.
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool starts = std::any_of(Markers().begin(), Markers().end(),
                                        [&](const QString& m) { return line.contains(m); });
        if (!starts)
            continue;
        // Only a brace in column 0 ends a snippet, which lets indented inner blocks pass. If none
        // follows, nothing is stored.
        for (int j = i + 1; j < lines.size(); ++j) {
            if (lines[j].startsWith(QLatin1Char('}'))) {
                AddSnippet(lines, i, j);
                break;
            }
        }
    }
    return true;
}

int TModelCodeRepository::LoadSourceFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int loaded = 0;
    // Sorting by name fixes the snippet order; subfolders are not entered.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name))
        if (LoadSourceFile(dir.filePath(name)))
            ++loaded;
    return loaded;
}

void TModelCodeRepository::AddSnippet(const QStringList& lines, int first, int last)
{
    // Both ends are included: first 10 and last 14 give 5 lines.
    Snippets.push_back(lines.mid(first, last - first + 1));
}

std::vector<const TModelCodeRepository::TSnippet*>
TModelCodeRepository::FindCodeSnippets(const std::vector<const TCustomToolbox*>& toolboxes) const
{
    QStringList names;
    for (const TCustomToolbox* t : toolboxes) {
        if (!t)
            continue;
        // An empty name would match every line, so it is dropped here.
        for (const QString& name : SplitCommaText(t->GetCodeName()))
            if (!name.isEmpty())
                names << name;
    }
    std::vector<const TSnippet*> found;
    if (names.isEmpty())
        return found;
    for (const TSnippet& snippet : Snippets) {
        const bool mentions = std::any_of(snippet.begin(), snippet.end(), [&](const QString& line) {
            return std::any_of(names.begin(), names.end(),
                               [&](const QString& name) { return line.contains(name, Qt::CaseSensitive); });
        });
        // The pointer refers into Snippets, so results must not outlive this repository.
        if (mentions)
            found.push_back(&snippet);
    }
    return found;
}

} // namespace qy
