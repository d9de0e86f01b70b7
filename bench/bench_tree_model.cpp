// A tree of 5,000 nodes in the tree view: rebuilding the model (a reset, as
// a reconnected template does) and painting the expanded tree into an image,
// at the top and scrolled to the end. Each should stay well under 50 ms.

#include "BenchSupport.h"
#include "core/CaptionTreeObjects.h"
#include "core/ValueTreeObjects.h"
#include "core/widgets/TreeModel.h"
#include "core/widgets/TreeView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace qy;

namespace {

// 50 groups of 99 value nodes under one root: 5,000 nodes.
struct TBigTree
{
    TBigTree()
    {
        for (int g = 0; g < 50; ++g) {
            groups.push_back(std::make_unique<TCaptionTreeObject>(&root, QStringLiteral("Group %1").arg(g)));
            for (int i = 0; i < 99; ++i) {
                values.push_back(std::make_unique<TOptValueTreeObject<double>>(groups.back().get(), &descriptor));
                values.back()->SetValue(i * 0.25);
            }
            groups.back()->SetExpanded(true);
        }
        root.SetExpanded(true);
        view.SetTreeModel(&model);
        view.resize(800, 600);
        view.show();
        Reconnect();
    }
    void Reconnect()
    {
        model.BeginUpdate();
        model.Clear();
        root.ConnectToTree(&model);
        model.EndUpdate();
    }

    TValueToolbox<double> descriptor{QStringLiteral("Value"), 1000, 0, QStringLiteral("mm")};
    TTreeModel model{{QStringLiteral("Parameter"), QStringLiteral("Value"), QString()}};
    TTreeView view;
    TCaptionTreeObject root{nullptr, QStringLiteral("Root")};
    std::vector<std::unique_ptr<TCaptionTreeObject>> groups;
    std::vector<std::unique_ptr<TOptValueTreeObject<double>>> values;
};

// Made once, ended with the application before main returns.
TBigTree& Tree()
{
    static TBigTree* tree = [] {
        bench::EnsureWidgetApplication(); // before any widget
        auto* made = new TBigTree;
        bench::AtEndOfBenchmarks([made] { delete made; });
        return made;
    }();
    return *tree;
}

void BM_TreeModelReset(benchmark::State& state)
{
    TBigTree& tree = Tree();
    for (auto _ : state) {
        tree.Reconnect();
        QApplication::processEvents();
    }
    state.counters["nodes"] = tree.model.NodeCount();
}
BENCHMARK(BM_TreeModelReset)->Unit(benchmark::kMillisecond);

void BM_TreeFullPaint(benchmark::State& state)
{
    TBigTree& tree = Tree();
    QImage image(tree.view.size(), QImage::Format_ARGB32_Premultiplied);
    bool bottom = false;
    for (auto _ : state) {
        // Alternately at the top and at the end of the expanded tree.
        QScrollBar* bar = tree.view.verticalScrollBar();
        bar->setValue(bottom ? bar->maximum() : 0);
        bottom = !bottom;
        tree.view.render(&image);
    }
}
BENCHMARK(BM_TreeFullPaint)->Unit(benchmark::kMillisecond);

} // namespace
