#pragma once
// Large projects for the benchmarks: the example project with its
// simulations repeated to any count, written once per count into a copy of
// the example's folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <pugixml.hpp>
#include <vector>

namespace qy::bench {

class TLargeProjectFolder
{
public:
    TLargeProjectFolder()
    {
        const QDir example(QStringLiteral(QY_EXAMPLE_DATA));
        for (const QString& name : example.entryList(QDir::Files))
            QFile::copy(example.filePath(name), m_dir.filePath(name));
    }

    QString Path() const { return m_dir.path(); }

    // "sims<count>.qyk": the example's simulations repeated in turn, each
    // copy with its own identifier; empty when it could not be written.
    QString Project(int count)
    {
        if (const auto it = m_paths.find(count); it != m_paths.end())
            return it->second;
        pugi::xml_document document;
        if (!document.load_file(QFile::encodeName(m_dir.filePath(QStringLiteral("Champion.qyk"))).constData()))
            return {};
        pugi::xml_node simulations = document.child("Project").child("Simulations");
        std::vector<pugi::xml_node> originals;
        for (pugi::xml_node s : simulations.children("SimulationObject"))
            originals.push_back(s);
        if (originals.empty())
            return {};
        for (int i = 0; i < count; ++i) {
            pugi::xml_node copy = simulations.append_copy(originals[static_cast<std::size_t>(i) % originals.size()]);
            copy.attribute("ID").set_value(i + 1);
        }
        for (pugi::xml_node s : originals)
            simulations.remove_child(s);
        const QString path = m_dir.filePath(QStringLiteral("sims%1.qyk").arg(count));
        if (!document.save_file(QFile::encodeName(path).constData()))
            return {};
        return m_paths[count] = path;
    }

private:
    QTemporaryDir m_dir;
    std::map<int, QString> m_paths;
};

} // namespace qy::bench
