#pragma once
// Large projects for the benchmarks: the example project with its
// simulations repeated to any count, written once per count into a copy of
// the example's folder. The project reading and the window's opening run the
// same counts: 2,000 and 20,000, and those QY_BENCH_SIMULATIONS lists
// (comma-separated, e.g. "50000,200000").

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <vector>

namespace qy::bench {

// The counts of simulations a large-project benchmark runs with.
inline void LargeProjectCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(2000)->Arg(20000);
    for (const QString& item : qEnvironmentVariable("QY_BENCH_SIMULATIONS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int count = item.trimmed().toInt(&ok);
        if (ok && count > 0 && count != 2000 && count != 20000)
            b->Arg(count);
    }
}

// The process's peak resident memory so far, in MiB: run one count alone
// (--benchmark_filter=.../200000) to read its own peak.
inline double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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
