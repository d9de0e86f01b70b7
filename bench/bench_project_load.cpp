// Reading a project file and closing the project again, as the command
// does before and after a batch: the example project with its simulations
// repeated to 2,000 and 20,000. Reading is linear in the number of
// simulations: the second figure is about ten times the first.

#include "project/ProgramManager.h"
#include "project/QuillabyProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <pugixml.hpp>

using namespace qy;

namespace {

// The example's folder copied once, with a project of each size beside it.
struct TLargeProjects
{
    QTemporaryDir dir;
    std::unique_ptr<TProgramManager> pm;
    std::map<int, QString> paths;

    TLargeProjects()
    {
        const QDir example(QStringLiteral(QY_EXAMPLE_DATA));
        for (const QString& name : example.entryList(QDir::Files))
            QFile::copy(example.filePath(name), dir.filePath(name));
        TProgramManagerOptions options;
        options.programDirectory = dir.path();
        pm = std::make_unique<TProgramManager>(options);
    }

    // "sims<count>.qyk": the example's simulations repeated in turn, each
    // copy with its own identifier.
    QString Project(int count)
    {
        if (const auto it = paths.find(count); it != paths.end())
            return it->second;
        pugi::xml_document document;
        if (!document.load_file(QFile::encodeName(dir.filePath(QStringLiteral("Champion.qyk"))).constData()))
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
        const QString path = dir.filePath(QStringLiteral("sims%1.qyk").arg(count));
        if (!document.save_file(QFile::encodeName(path).constData()))
            return {};
        return paths[count] = path;
    }
};

TLargeProjects& Projects()
{
    static TLargeProjects projects;
    return projects;
}

void BM_ProjectLoad(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString path = Projects().Project(count);
    if (path.isEmpty()) {
        state.SkipWithError("the example project could not be enlarged");
        return;
    }
    for (auto _ : state) {
        auto project = std::make_unique<TQuillabyProject>(Projects().pm.get());
        if (!project->LoadFromFile(nullptr, path, true) || project->GetSimulationCount() != count) {
            state.SkipWithError("the enlarged project did not load whole");
            return;
        }
        project.reset(); // closing belongs to it: the command closes what it opened
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ProjectLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
