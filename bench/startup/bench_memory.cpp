// Benchmark of the real program's peak resident memory with a full table open, against a window with one label.
//
// The load dialog's proposed Hoardex.dat holds MaxItems items; the baseline
// is a Qt program that shows one window with one text label (and, for
// reference, the bare window), all whole processes in the same run on the
// same X server (run on an X server of its own; scripts/bench.sh starts one).
#include "StartupHarness.h"

#include <benchmark/benchmark.h>

namespace {

using namespace harness;

// Peak resident memory with a full table open, against the window with one
// text label: the first text a window lays out loads the font set-up that
// every Qt program with text pays for. The counters are in KiB; "limit" is
// the label window's figure plus twice the file; "bare" is the window
// without text, for reference.
void BM_PeakMemoryFullTable(benchmark::State& state)
{
    XSession& x = XSession::Shared();
    if (!x.ok()) {
        state.SkipWithError("no X display (run under tests/e2e/own_xvfb.sh)");
        return;
    }
    long bare = 0, label = 0, hoardex = 0;
    for (auto _ : state) {
        if (RunBare(x, &bare) < 0 || RunBare(x, &label, LabelProgram()) < 0 || RunHoardex(x, true, &hoardex) < 0) {
            state.SkipWithError("a window did not appear");
            return;
        }
    }
    state.counters["bare_kib"] = static_cast<double>(bare);
    state.counters["label_kib"] = static_cast<double>(label);
    state.counters["hoardex_kib"] = static_cast<double>(hoardex);
    state.counters["file_kib"] = static_cast<double>(Copy().FileKiB());
    state.counters["limit_kib"] = static_cast<double>(label + 2 * Copy().FileKiB());
    state.counters["within_limit"] = hoardex <= label + 2 * Copy().FileKiB() ? 1 : 0;
}
BENCHMARK(BM_PeakMemoryFullTable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
