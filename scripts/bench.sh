#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints one Markdown table: each
# benchmark's time as a ratio to its baseline, measured in the same run,
# against the target ratio.
#   scripts/bench.sh
# HOARDEX_BENCH_BUILD_DIR chooses the build folder (default build-bench),
# HOARDEX_BENCH_REPETITIONS how often each benchmark runs (default 10). The
# fastest repetition of each benchmark is compared with the fastest of its
# baseline: other work on the machine only ever slows a repetition down, and
# the repetitions of a program run interleaved, so both sides get the same
# chances. Exits non-zero when a ratio misses its target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# The start-up benchmark starts the real program on an X server of its own.
if [ -z "${HOARDEX_BENCH_IN_XVFB:-}" ]; then
    install_missing
    exec env HOARDEX_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# One row per ratio: label | program | benchmark | baseline | target (the
# largest ratio that passes; "-" for a reference row, which has no target).
# Times are the benchmarks' real times.
benchmarks=(
    "Read data file|bench_files|BM_ReadDataFile/real_time|BM_ReadDataFileBaseline/real_time|3"
    "Write data file|bench_files|BM_WriteDataFile/real_time|BM_WriteDataFileBaseline/real_time|2"
    "Read text file|bench_files|BM_ReadTextFile/real_time|BM_ReadTextFileBaseline/real_time|5"
    "Search descriptions|bench_search|BM_SearchDescriptions/real_time|BM_SearchDescriptionsBaseline/real_time|1.5"
    "Roll a hoard from 2000 items|bench_hoard|BM_RollHoard|BM_ShuffleIndicesBaseline|2"
    "Open a full table into the main window|bench_mainwindow|BM_OpenFullTableIntoMainWindow|BM_FillBareSortedList|1.5"
    "Sort a full list by GP|bench_mainwindow|BM_SortFullListByGP|BM_FillBareSortedList|1.5"
    "Start-up to the main window (New)|bench_startup|BM_HoardexStartup/iterations:10/manual_time|BM_BareWindowStartup/iterations:10/manual_time|1.3"
    "Reference: bare window with one text label|bench_startup|BM_LabelWindowStartup/iterations:10/manual_time|BM_BareWindowStartup/iterations:10/manual_time|-"
)
# Peak memory: label | program | benchmark; its counters hoardex_kib and
# limit_kib (the bare window's peak plus three times the table's file size).
memory_rows=(
    "Peak memory, full table open|bench_memory|BM_PeakMemoryFullTable/iterations:1"
)

build_dir=${HOARDEX_BENCH_BUILD_DIR:-$HOARDEX_ROOT/build-bench}
repetitions=${HOARDEX_BENCH_REPETITIONS:-10}
# Benchmarks of windows need a platform without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

install_missing
echo "== Build the benchmarks in $build_dir" >&2
mkdir -p "$build_dir"
configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DHOARDEX_BENCH=ON -DHOARDEX_TESTS=OFF \
    -DHOARDEX_GUI=ON -DHOARDEX_WERROR=ON >"$build_dir/bench-build.log" 2>&1 || {
    cat "$build_dir/bench-build.log" >&2
    exit 1
}

results=$build_dir/bench-results
rm -rf "$results"
mkdir -p "$results"
export HOARDEX_BENCH_DIR=$results

# Each program runs once, with all its benchmarks interleaved.
programs=()
for row in "${benchmarks[@]}" "${memory_rows[@]}"; do
    IFS='|' read -r _ program _ <<<"$row"
    [[ " ${programs[*]} " == *" $program "* ]] || programs+=("$program")
done
for program in "${programs[@]}"; do
    echo "== Run $program" >&2
    "$build_dir/bin/$program" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$results/$program.csv" --benchmark_out_format=csv >"$results/$program.log" 2>&1 || {
        cat "$results/$program.log" >&2
        echo "$program failed" >&2
        exit 1
    }
done

# fastest_ns PROGRAM BENCHMARK: the real time of the benchmark's fastest
# repetition, in nanoseconds; nothing when it did not run or failed.
fastest_ns() {
    awk -F, -v want="$2" '
        function unquote(s) { gsub(/^"|"$/, "", s); return s }
        /^name,/ { for (i = 1; i <= NF; i++) col[$i] = i; header = 1; next }
        header && unquote($1) == want {
            if ($col["error_occurred"] == "true") { failed = 1; next }
            t = $col["real_time"]; u = $col["time_unit"]
            t *= (u == "s") ? 1e9 : (u == "ms") ? 1e6 : (u == "us") ? 1e3 : 1
            if (!seen || t < best) best = t
            seen = 1
        }
        END { if (seen && !failed) printf "%.0f\n", best }' "$results/$1.csv"
}

failed=0
times=()
echo "| Benchmark | Measured ratio | Target | Result |"
echo "|---|---|---|---|"
for row in "${benchmarks[@]}"; do
    IFS='|' read -r label program bench base target <<<"$row"
    t=$(fastest_ns "$program" "$bench")
    b=$(fastest_ns "$program" "$base")
    if [ -z "$t" ] || [ -z "$b" ] || [ "$b" = 0 ]; then
        echo "| $label | not measured | ≤ $target | fail |"
        failed=1
        continue
    fi
    ratio=$(awk -v t="$t" -v b="$b" 'BEGIN { printf "%.2f", t / b }')
    times+=("$label: $((t / 1000)) us against $((b / 1000)) us")
    if [ "$target" = - ]; then
        echo "| $label | $ratio | — | reference |"
        continue
    fi
    if awk -v r="$ratio" -v x="$target" 'BEGIN { exit !(r <= x) }'; then
        verdict=pass
    else
        verdict=fail
        failed=1
    fi
    echo "| $label | $ratio | ≤ $target | $verdict |"
done
# counter PROGRAM BENCHMARK NAME: the smallest value of a counter over the repetitions.
counter() {
    awk -F, -v want="$2" -v name="$3" '
        function unquote(s) { gsub(/^"|"$/, "", s); return s }
        /^name,/ { for (i = 1; i <= NF; i++) col[unquote($i)] = i; header = 1; next }
        header && unquote($1) == want && $col["error_occurred"] != "true" && (name in col) {
            v = $col[name]; if (!seen || v < best) best = v; seen = 1
        }
        END { if (seen) printf "%.0f\n", best }' "$results/$1.csv"
}
for row in "${memory_rows[@]}"; do
    IFS='|' read -r label program bench <<<"$row"
    used=$(counter "$program" "$bench" hoardex_kib)
    limit=$(counter "$program" "$bench" limit_kib)
    bare=$(counter "$program" "$bench" bare_kib)
    withLabel=$(counter "$program" "$bench" label_kib)
    if [ -z "$used" ] || [ -z "$limit" ]; then
        echo "| $label | not measured | ≤ bare + 3 × file | fail |"
        failed=1
        continue
    fi
    verdict=pass
    [ "$used" -le "$limit" ] || { verdict=fail; failed=1; }
    echo "| $label | $used KiB (bare window $bare KiB; with one text label $withLabel KiB) | ≤ $limit KiB | $verdict |"
done
printf '%s\n' "${times[@]}" >&2
exit $failed
