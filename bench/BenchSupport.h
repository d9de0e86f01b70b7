#pragma once
// What the benchmarks share beyond Google Benchmark: the program's own main
// (BenchMain.cpp) ends what the benchmarks made while Qt is still whole.

#include <functional>

namespace qy::bench {

// Runs `end` when the benchmarks have run, before main returns; the last
// registered runs first.
void AtEndOfBenchmarks(std::function<void()> end);

// Makes the program's application object (TProgramApplication, offscreen
// unless QT_QPA_PLATFORM says otherwise) unless there is one, so that the
// window benchmarks run as the program does. It is destroyed at the end of
// the benchmarks, after everything registered after it: a benchmark that
// keeps widgets between runs creates them after this call and registers
// their end with AtEndOfBenchmarks.
void EnsureWidgetApplication();

} // namespace qy::bench
