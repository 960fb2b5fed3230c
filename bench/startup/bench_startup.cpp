// Start-up time of the real program against a bare Qt program that shows one
// window, both whole processes started in the same run on the same X server
// (run under xvfb-run; scripts/bench.sh does). Hoardex is timed from process
// start until its load dialog is shown, "New" is clicked and the main window
// is shown.
#include "StartupHarness.h"

#include <benchmark/benchmark.h>

namespace {

using namespace harness;

void BM_BareWindowStartup(benchmark::State& state)
{
    XSession& x = XSession::Shared();
    if (!x.ok()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        const double s = RunBare(x);
        if (s < 0) {
            state.SkipWithError("the bare window did not appear");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_BareWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The bare window with one text label: what the first text of any window costs.
void BM_LabelWindowStartup(benchmark::State& state)
{
    XSession& x = XSession::Shared();
    if (!x.ok()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        const double s = RunBare(x, nullptr, LabelProgram());
        if (s < 0) {
            state.SkipWithError("the window with a label did not appear");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_LabelWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HoardexStartup(benchmark::State& state)
{
    XSession& x = XSession::Shared();
    if (!x.ok()) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    Copy();
    for (auto _ : state) {
        const double s = RunHoardex(x, false);
        if (s < 0) {
            state.SkipWithError("the load dialog or the main window did not appear");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_HoardexStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
