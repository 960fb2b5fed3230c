#!/usr/bin/env bash
# Shows how the core's costs grow with the list: runs the benchmarks of the
# readers, the save, the recovery snapshot, the searches, filters, the roll
# and the tool's dump with lists of 2,000, 10,000, 50,000 and 100,000 items
# (HOARDEX_BENCH_ITEMS), and prints one Markdown table of the fastest
# repetition's time at each size, with the time per item at 100,000 against
# that at 2,000 (1.00: linear; below: better than linear).
#   scripts/bench_growth.sh
# HOARDEX_BENCH_BUILD_DIR chooses the build folder (default build-bench, as
# scripts/bench.sh; built there when missing), HOARDEX_BENCH_REPETITIONS how
# often each benchmark runs (default 3), HOARDEX_BENCH_CPU the processor.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${HOARDEX_BENCH_BUILD_DIR:-$HOARDEX_ROOT/build-bench}
repetitions=${HOARDEX_BENCH_REPETITIONS:-3}
cpu=${HOARDEX_BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' | tail -n 1 | sed 's/.*-//')}
sizes=(2000 10000 50000 100000)

# label | program | benchmark
rows=(
    "Open a data file (read)|bench_files|BM_ReadDataFile/real_time"
    "Open a text import file (read)|bench_files|BM_ReadTextFile/real_time"
    "Open a CSV file (read)|bench_exchange|BM_ReadCsvFile/real_time"
    "Open a JSON file (read)|bench_exchange|BM_ReadJsonFile/real_time"
    "Save (write the data file)|bench_files|BM_WriteDataFile/real_time"
    "Writing the same bytes (baseline)|bench_files|BM_WriteDataFileBaseline/real_time"
    "Recovery snapshot (the window's pause)|bench_files|BM_RecoverySnapshot/real_time"
    "Recovery copy written (its own thread)|bench_files|BM_WriteRecoveryCopy/real_time"
    "Search names|bench_search|BM_SearchNames/anywhere/real_time"
    "Search names, whole words|bench_search|BM_SearchNames/words/real_time"
    "Search descriptions, missing 4-byte term|bench_search|BM_SearchDescriptions/missing4/real_time"
    "Range filter|bench_search|BM_RangeFilter/real_time"
    "Kind filter|bench_search|BM_KindFilter/real_time"
    "Roll a hoard from every item|bench_hoard|BM_RollHoard"
    "hoardex-tool dump (JSON lines)|bench_tool|BM_Dump/real_time"
)

if [ ! -x "$build_dir/bin/bench_files" ]; then
    install_missing
    build_benchmarks "$build_dir" || exit 1
fi

results=$build_dir/bench-growth
rm -rf "$results"
mkdir -p "$results"
export HOARDEX_BENCH_DIR=$results

programs=()
for row in "${rows[@]}"; do
    IFS='|' read -r _ program _ <<<"$row"
    [[ " ${programs[*]} " == *" $program "* ]] || programs+=("$program")
done
for size in "${sizes[@]}"; do
    for program in "${programs[@]}"; do
        filter=$(for row in "${rows[@]}"; do
            IFS='|' read -r _ p b <<<"$row"
            if [ "$p" = "$program" ]; then printf '^%s(/|$)|' "${b%%/real_time}"; fi
        done)
        echo "== Run $program with $size items on processor $cpu" >&2
        HOARDEX_BENCH_ITEMS=$size taskset -c "$cpu" "$build_dir/bin/$program" --benchmark_repetitions="$repetitions" \
            --benchmark_filter="${filter%|}" --benchmark_out="$results/$program-$size.csv" \
            --benchmark_out_format=csv >"$results/$program-$size.log" 2>&1 || {
            cat "$results/$program-$size.log" >&2
            exit 1
        }
    done
done

# fastest_ms FILE BENCHMARK: the fastest repetition's real time in ms.
fastest_ms() {
    awk -F, -v want="$2" '
        function unquote(s) { gsub(/^"|"$/, "", s); return s }
        /^name,/ { for (i = 1; i <= NF; i++) col[$i] = i; header = 1; next }
        header && unquote($1) == want && $col["error_occurred"] != "true" {
            t = $col["real_time"]; u = $col["time_unit"]
            t *= (u == "s") ? 1e3 : (u == "ms") ? 1 : (u == "us") ? 1e-3 : 1e-6
            if (!seen || t < best) best = t
            seen = 1
        }
        END { if (seen) printf "%.2f\n", best }' "$1"
}

echo "| What | 2,000 items | 10,000 | 50,000 | 100,000 | per item, 100,000 against 2,000 |"
echo "|---|---|---|---|---|---|"
for row in "${rows[@]}"; do
    IFS='|' read -r label program bench <<<"$row"
    line="| $label |"
    first="" last=""
    for size in "${sizes[@]}"; do
        t=$(fastest_ms "$results/$program-$size.csv" "$bench")
        line+=" ${t:-—} ms |"
        [ -z "$first" ] && first=$t
        last=$t
    done
    growth=$(awk -v a="$first" -v b="$last" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", (b / 100000) / (a / 2000); else print "—" }')
    echo "$line $growth |"
done
