// Benchmark of the real program's start-up time, against a Qt program that shows one window with one text label.
//
// That window runs against a bare window without text, for reference; all
// are whole processes started in the same run on the same X server (run
// on an X server of its own; scripts/bench.sh starts one). Hoardex is timed from process
// start until its load dialog is shown, and until the load dialog is shown,
// "New" is clicked and the main window is shown.
#include "StartupHarness.h"

#include <benchmark/benchmark.h>

namespace {

using namespace harness;

// Times whole runs of a program: `run` starts it, waits for its windows and
// returns the seconds taken, or < 0 when a window did not appear.
template<class Run> void TimeRuns(benchmark::State& state, const char* failure, Run run)
{
    XSession& x = XSession::Shared();
    if (!x.ok()) {
        state.SkipWithError("no X display (run under tests/e2e/own_xvfb.sh)");
        return;
    }
    for (auto _ : state) {
        const double s = run(x);
        if (s < 0) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_BareWindowStartup(benchmark::State& state)
{
    TimeRuns(state, "the bare window did not appear", [](XSession& x) { return RunBare(x); });
}
BENCHMARK(BM_BareWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The bare window with one text label: what the first text of any window costs.
void BM_LabelWindowStartup(benchmark::State& state)
{
    TimeRuns(state, "the window with a label did not appear",
             [](XSession& x) { return RunBare(x, nullptr, LabelProgram()); });
}
BENCHMARK(BM_LabelWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HoardexLoadDialog(benchmark::State& state)
{
    Copy();
    TimeRuns(state, "the load dialog did not appear", [](XSession& x) { return RunHoardexToLoadDialog(x); });
}
BENCHMARK(BM_HoardexLoadDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HoardexStartup(benchmark::State& state)
{
    Copy();
    TimeRuns(state, "the load dialog or the main window did not appear",
             [](XSession& x) { return RunHoardex(x, false); });
}
BENCHMARK(BM_HoardexStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
