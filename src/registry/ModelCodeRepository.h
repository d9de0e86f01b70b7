#pragma once
// The engine source snippets shown beside the parameters in parameter
// reports. Engine source files are cut into snippets, one per method body of
// the engine classes (from the line that names the method to the line that
// closes it), and a search returns the snippets that mention the code names
// of given parameters.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace qy {

class TCustomToolbox;

class TModelCodeRepository
{
public:
    using TSnippet = QStringList;

    // Cuts the file into snippets appended to the list. False when there is
    // no readable file at the path.
    bool LoadSourceFile(const QString& path);
    // Loads every file of the folder, in order of file name. Returns the
    // number of files loaded (0 when the folder does not exist).
    int LoadSourceFolder(const QString& folder);
    // Appends a snippet holding lines first to last (both included).
    void AddSnippet(const QStringList& lines, int first, int last);
    const std::deque<TSnippet>& GetSnippets() const { return Snippets; }

    // The snippets with a line that contains, as a case-sensitive substring,
    // any code name of any of the descriptors (null ones are skipped). Each
    // snippet at most once, in repository order.
    std::vector<const TSnippet*> FindCodeSnippets(const std::vector<const TCustomToolbox*>& toolboxes) const;

    // A line that contains one of these starts a method body.
    static const QStringList& Markers();

private:
    std::deque<TSnippet> Snippets; // a deque: snippet addresses stay valid as files are added
};

} // namespace qy
