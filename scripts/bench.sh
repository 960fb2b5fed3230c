#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints one Markdown table: each
# benchmark's time as a ratio to its baseline, measured in the same run,
# against the target ratio.
#   scripts/bench.sh
# HOARDEX_BENCH_BUILD_DIR chooses the build folder (default build-bench),
# HOARDEX_BENCH_REPETITIONS how often each benchmark runs (default 10),
# HOARDEX_BENCH_CPU the processor every benchmark program is pinned to
# (default the last one this script may use): a benchmark and its baseline
# then run on the same processor and repeated runs agree far better. The
# fastest repetition of each benchmark is compared with the fastest of its
# baseline: other work on the machine only ever slows a repetition down, and
# the repetitions of a program run interleaved, so both sides get the same
# chances. Exits non-zero when a ratio misses its target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# The start-up benchmark starts the real program on an X server of its own.
if [ -z "${HOARDEX_BENCH_IN_XVFB:-}" ]; then
    install_missing
    exec env HOARDEX_BENCH_IN_XVFB=1 bash "$HOARDEX_ROOT/tests/e2e/own_xvfb.sh" -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

# The item list's rows compare each command, until the list is drawn, with a
# bare tree view of as many lines reset and drawn; at 100,000 items the target
# is the budget a user feels over that view's time on this machine (about 8 ms).
# One row per ratio: label | program | benchmark | baseline | target (the
# largest ratio that passes; "-" for a reference row, which has no target)
# [| budget: the most milliseconds the benchmark's fastest time may take, the
# budget a user feels, checked besides the ratio; a row with a budget and no
# target ratio shows its ratio and is judged by its budget alone].
# The CSV and JSON readers are held to the time a user waits for a full list
# (2 s until drawn, of which the read is a part), not to a ratio against a raw
# read of the file: that read now comes from the page cache at several GB/s,
# and their speed against the readers before them is measured at 2,000 items
# (docs/BENCHMARKS.md).
# Times are the benchmarks' real times.
benchmarks=(
    "Read data file|bench_files|BM_ReadDataFile/real_time|BM_ReadDataFileBaseline/real_time|3"
    "Save: write data file|bench_files|BM_WriteDataFile/real_time|BM_WriteDataFileBaseline/real_time|1.5"
    "Recovery copy of a full table|bench_files|BM_WriteRecoveryCopy/real_time|BM_WriteDataFile/real_time|2"
    "Recovery snapshot on the window's thread|bench_files|BM_RecoverySnapshot/real_time|BM_WriteDataFile/real_time|0.05"
    "Recovery snapshot, every description typed|bench_files|BM_RecoverySnapshotTyped/real_time|BM_WriteDataFile/real_time|0.1"
    "Read text file|bench_files|BM_ReadTextFile/real_time|BM_ReadTextFileBaseline/real_time|5"
    "Changed-elsewhere guard, 2 MB file (2,000 items) changed long ago|bench_files|BM_FileGuard/MB:2/settled:1/real_time|BM_FileGuardBaseline/MB:2/real_time|0.2"
    "Changed-elsewhere guard, 57 MB file changed long ago|bench_files|BM_FileGuard/MB:57/settled:1/real_time|BM_FileGuardBaseline/MB:57/real_time|0.01"
    "Changed-elsewhere guard, 120 MB file changed long ago|bench_files|BM_FileGuard/MB:120/settled:1/real_time|BM_FileGuardBaseline/MB:120/real_time|0.01"
    "Changed-elsewhere guard, 120 MB file changed just now (hashed)|bench_files|BM_FileGuard/MB:120/settled:0/real_time|BM_FileGuardBaseline/MB:120/real_time|0.5"
    "Reference: the guard's former SHA-256 of a 2 MB file|bench_files|BM_FileGuardSha256/MB:2/real_time|BM_FileGuardBaseline/MB:2/real_time|-"
    "Reference: the guard's former SHA-256 of a 120 MB file|bench_files|BM_FileGuardSha256/MB:120/real_time|BM_FileGuardBaseline/MB:120/real_time|-"
    "Search names|bench_search|BM_SearchNames/anywhere/real_time|BM_SearchNamesBaseline/real_time|1.5"
    "Search names, whole words|bench_search|BM_SearchNames/words/real_time|BM_SearchNamesBaseline/real_time|1.5"
    "Range filter|bench_search|BM_RangeFilter/real_time|BM_FilterBaseline/real_time|4"
    "Kind filter|bench_search|BM_KindFilter/real_time|BM_FilterBaseline/real_time|4"
    "Search descriptions, missing 1-byte term|bench_search|BM_SearchDescriptions/missing1/real_time|BM_SearchDescriptionsBaseline/missing1/real_time|2.5"
    "Search descriptions, missing 4-byte term|bench_search|BM_SearchDescriptions/missing4/real_time|BM_SearchDescriptionsBaseline/missing4/real_time|1.5"
    "Search descriptions, missing 15-byte term|bench_search|BM_SearchDescriptions/missing15/real_time|BM_SearchDescriptionsBaseline/missing15/real_time|2.5"
    "Search descriptions, term early in every block|bench_search|BM_SearchDescriptions/early/real_time|BM_SearchDescriptionsBaseline/early/real_time|2.5"
    "Dump a full data file as JSON lines|bench_tool|BM_Dump/real_time|BM_DumpBaseline/real_time|3"
    "hoardex-tool --help, whole process|bench_tool|BM_ToolHelp/iterations:200/manual_time|BM_CoreHelloBaseline/iterations:200/manual_time|1.5"
    "Read CSV file|bench_exchange|BM_ReadCsvFile/real_time|BM_ReadCsvFileBaseline/real_time|-|2000"
    "Read JSON file|bench_exchange|BM_ReadJsonFile/real_time|BM_ReadJsonFileBaseline/real_time|-|2000"
    "Write CSV file|bench_exchange|BM_WriteFormat/csv/real_time|BM_WriteFormatBaseline/csv/real_time|3"
    "Write JSON file|bench_exchange|BM_WriteFormat/json/real_time|BM_WriteFormatBaseline/json/real_time|3"
    "Write JSON Lines file|bench_exchange|BM_WriteFormat/jsonl/real_time|BM_WriteFormatBaseline/jsonl/real_time|3"
    "Write Markdown file|bench_exchange|BM_WriteFormat/md/real_time|BM_WriteFormatBaseline/md/real_time|3"
    "Write text import file|bench_exchange|BM_WriteFormat/txt/real_time|BM_WriteFormatBaseline/txt/real_time|3"
    "Roll a hoard from a full list|bench_hoard|BM_RollHoard|BM_ShuffleIndicesBaseline|5"
    "Cards of 2000 items written as PDF|bench_cards|BM_WriteCardsPdf/real_time|BM_PlainTextPdfBaseline/real_time|3"
    "Open a full table into the main window|bench_mainwindow|BM_OpenFullTableIntoMainWindow|BM_FillBareSortedList|1.5"
    "Typing in the editor, recovery copy kept|bench_mainwindow|BM_TypeRecoveryOn/iterations:1/manual_time|BM_TypeRecoveryOff/iterations:1/manual_time|1.2"
    "Sort a full list by GP|bench_mainwindow|BM_SortFullListByGP|BM_FillBareSortedList|1.5"
    "Restore the full list, drawn|bench_mainwindow|BM_RestoreFullListPainted|BM_RefillBareListPainted|1.5"
    "Show Only one kind, drawn|bench_mainwindow|BM_ShowOnlyKindPainted|BM_RefillBareListWithKindPainted|1.5"
    "Quick keystroke on a full list|bench_mainwindow|BM_QuickKeystroke|BM_QuickKeystrokeBaseline|1.5"
    "Item list of 2,000 items: open a data file, drawn|bench_mainwindow|BM_ListOpenDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: open a data file, drawn|bench_mainwindow|BM_ListOpenDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: open a data file, drawn|bench_mainwindow|BM_ListOpenDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: open a data file, drawn|bench_mainwindow|BM_ListOpenDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|100|1000"
    "Item list of 2,000 items: open a CSV file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/2000/json:0/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: open a CSV file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/10000/json:0/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: open a CSV file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/50000/json:0/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: open a CSV file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/100000/json:0/real_time|BM_ListBareViewDrawn/100000/real_time|-|2000"
    "Item list of 2,000 items: open a JSON file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/2000/json:1/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: open a JSON file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/10000/json:1/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: open a JSON file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/50000/json:1/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: open a JSON file, drawn|bench_mainwindow|BM_ListOpenExchangeDrawn/100000/json:1/real_time|BM_ListBareViewDrawn/100000/real_time|-|2000"
    "Item list of 2,000 items: Show Only one kind, drawn|bench_mainwindow|BM_ListKindFilterDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: Show Only one kind, drawn|bench_mainwindow|BM_ListKindFilterDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: Show Only one kind, drawn|bench_mainwindow|BM_ListKindFilterDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: Show Only one kind, drawn|bench_mainwindow|BM_ListKindFilterDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|12|100"
    "Item list of 2,000 items: a GP range among half the items listed, drawn|bench_mainwindow|BM_ListRangeAmongListedDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: a GP range among half the items listed, drawn|bench_mainwindow|BM_ListRangeAmongListedDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: a GP range among half the items listed, drawn|bench_mainwindow|BM_ListRangeAmongListedDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: a GP range among half the items listed, drawn|bench_mainwindow|BM_ListRangeAmongListedDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|12|100"
    "Item list of 2,000 items: a name search, drawn|bench_mainwindow|BM_ListNameSearchDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: a name search, drawn|bench_mainwindow|BM_ListNameSearchDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: a name search, drawn|bench_mainwindow|BM_ListNameSearchDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: a name search, drawn|bench_mainwindow|BM_ListNameSearchDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|12|100"
    "Item list of 2,000 items: a Quick keystroke, drawn|bench_mainwindow|BM_ListQuickKeystrokeDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: a Quick keystroke, drawn|bench_mainwindow|BM_ListQuickKeystrokeDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: a Quick keystroke, drawn|bench_mainwindow|BM_ListQuickKeystrokeDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: a Quick keystroke, drawn|bench_mainwindow|BM_ListQuickKeystrokeDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|2|16"
    "Item list of 2,000 items: three sorts (GP, XP, name), drawn|bench_mainwindow|BM_ListSortThreeWaysDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: three sorts (GP, XP, name), drawn|bench_mainwindow|BM_ListSortThreeWaysDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: three sorts (GP, XP, name), drawn|bench_mainwindow|BM_ListSortThreeWaysDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 100,000 items: three sorts (GP, XP, name), drawn|bench_mainwindow|BM_ListSortThreeWaysDrawn/100000/real_time|BM_ListBareViewDrawn/100000/real_time|60|600"
    "Item list of 2,000 items: add, undo, redo, delete, drawn|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/2000/real_time|BM_ListBareViewDrawn/2000/real_time|-"
    "Item list of 10,000 items: add, undo, redo, delete, drawn|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/10000/real_time|BM_ListBareViewDrawn/10000/real_time|-"
    "Item list of 50,000 items: add, undo, redo, delete, drawn|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/50000/real_time|BM_ListBareViewDrawn/50000/real_time|-"
    "Item list of 99,999 items: add, undo, redo, delete, drawn|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/99999/real_time|BM_ListBareViewDrawn/100000/real_time|24|200"
    "Start-up to the load dialog|bench_startup|BM_HoardexLoadDialog/iterations:10/manual_time|BM_LabelWindowStartup/iterations:10/manual_time|1.25"
    "Start-up to the main window (New)|bench_startup|BM_HoardexStartup/iterations:10/manual_time|BM_LabelWindowStartup/iterations:10/manual_time|1.4"
    "Reference: bare window with one text label|bench_startup|BM_LabelWindowStartup/iterations:10/manual_time|BM_BareWindowStartup/iterations:10/manual_time|-"
)
# Peak memory: label | program | benchmark; its counters hoardex_kib and
# limit_kib (the peak of the window with one text label plus twice the
# table's file size).
memory_rows=(
    "Peak memory, full table open|bench_memory|BM_PeakMemoryFullTable/iterations:1"
)

# Budgets a user feels, read from a counter: label | program | benchmark |
# counter | the largest value that passes (the smallest over the repetitions
# is taken, as the fastest time is).
counter_rows=(
    "Longest key while typing with recovery copies written, ms|bench_mainwindow|BM_TypeRecoveryOn/iterations:1/manual_time|longest_key_ms|16"
    "Item list of 100,000 items: sort by GP, drawn, ms|bench_mainwindow|BM_ListSortThreeWaysDrawn/100000/real_time|gp_ms|200"
    "Item list of 100,000 items: sort by XP, drawn, ms|bench_mainwindow|BM_ListSortThreeWaysDrawn/100000/real_time|xp_ms|200"
    "Item list of 100,000 items: sort by name, drawn, ms|bench_mainwindow|BM_ListSortThreeWaysDrawn/100000/real_time|name_ms|200"
    "Item list of 99,999 items: add, drawn, ms|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/99999/real_time|add_ms|50"
    "Item list of 100,000 items: undo the add, drawn, ms|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/99999/real_time|undo_ms|50"
    "Item list of 99,999 items: redo the add, drawn, ms|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/99999/real_time|redo_ms|50"
    "Item list of 100,000 items: delete, drawn, ms|bench_mainwindow|BM_ListAddUndoRedoDeleteDrawn/99999/real_time|delete_ms|50"
    "Peak memory of a 50,000 + 50,000 merge, undone and redone, against opening the 100,000 at once|bench_merge|BM_MergeMemory/iterations:1|merge_against_open|1.05"
)

build_dir=${HOARDEX_BENCH_BUILD_DIR:-$HOARDEX_ROOT/build-bench}
repetitions=${HOARDEX_BENCH_REPETITIONS:-10}
cpu=${HOARDEX_BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' | tail -n 1 | sed 's/.*-//')}
# Benchmarks of windows need a platform without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

install_missing
build_benchmarks "$build_dir" || exit 1

results=$build_dir/bench-results
rm -rf "$results"
mkdir -p "$results"
export HOARDEX_BENCH_DIR=$results

# Each program runs once, with all its benchmarks interleaved.
programs=()
for row in "${benchmarks[@]}" "${memory_rows[@]}" "${counter_rows[@]}"; do
    IFS='|' read -r _ program _ <<<"$row"
    [[ " ${programs[*]} " == *" $program "* ]] || programs+=("$program")
done
for program in "${programs[@]}"; do
    echo "== Run $program on processor $cpu" >&2
    taskset -c "$cpu" "$build_dir/bin/$program" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$results/$program.json" --benchmark_out_format=json >"$results/$program.log" 2>&1 || {
        cat "$results/$program.log" >&2
        echo "$program failed" >&2
        exit 1
    }
    # The library's CSV output refuses benchmarks whose counters differ, so
    # its JSON output is made into a CSV table here: one line a repetition,
    # every counter a column (empty where a benchmark has none of it).
    python3 - "$results/$program.json" "$results/$program.csv" <<'PY'
import csv, json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
known = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
         "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
         "aggregate_unit", "error_occurred", "error_message", "label", "skipped", "skip_message"}
counters = sorted({k for b in runs for k, v in b.items() if k not in known and isinstance(v, (int, float))})
with open(sys.argv[2], "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["name", "iterations", "real_time", "cpu_time", "time_unit", "error_occurred"] + counters)
    for b in runs:
        failed = bool(b.get("error_occurred")) or b.get("skipped") not in (None, 0, False, "NotSkipped")
        w.writerow([b["name"], b.get("iterations", ""), b.get("real_time", ""), b.get("cpu_time", ""),
                    b.get("time_unit", ""), "true" if failed else "false"] + [b.get(c, "") for c in counters])
PY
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
echo "| Benchmark | Measured | Target | Time (fastest) | Budget | Result |"
echo "|---|---|---|---|---|---|"
for row in "${benchmarks[@]}"; do
    IFS='|' read -r label program bench base target budget <<<"$row"
    t=$(fastest_ns "$program" "$bench")
    b=$(fastest_ns "$program" "$base")
    shown_budget=${budget:+≤ $budget ms}
    shown_target="≤ $target"
    [ "$target" != - ] || shown_target=—
    if [ -z "$t" ] || [ -z "$b" ] || [ "$b" = 0 ]; then
        echo "| $label | not measured | $shown_target | — | ${shown_budget:-—} | fail |"
        failed=1
        continue
    fi
    ratio=$(awk -v t="$t" -v b="$b" 'BEGIN { printf "%.2f", t / b }')
    ms=$(awk -v t="$t" 'BEGIN { printf (t < 1e7 ? "%.2f" : "%.0f"), t / 1e6 }')
    times+=("$label: $((t / 1000)) us against $((b / 1000)) us")
    if [ "$target" = - ] && [ -z "$budget" ]; then
        echo "| $label | $ratio | — | $ms ms | — | reference |"
        continue
    fi
    verdict=pass
    if [ "$target" != - ] && ! awk -v r="$ratio" -v x="$target" 'BEGIN { exit !(r <= x) }'; then
        verdict=fail
    fi
    # A budget a user feels holds on its own, whatever the baseline did.
    if [ -n "$budget" ] && ! awk -v t="$t" -v x="$budget" 'BEGIN { exit !(t / 1e6 <= x) }'; then
        verdict=fail
    fi
    [ "$verdict" = pass ] || failed=1
    echo "| $label | $ratio | $shown_target | $ms ms | ${shown_budget:-—} | $verdict |"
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
        echo "| $label | not measured | ≤ label window + 2 × file | — | — | fail |"
        failed=1
        continue
    fi
    verdict=pass
    [ "$used" -le "$limit" ] || { verdict=fail; failed=1; }
    echo "| $label | $used KiB (window with one text label $withLabel KiB; bare window $bare KiB) | ≤ $limit KiB | — | — | $verdict |"
done
for row in "${counter_rows[@]}"; do
    IFS='|' read -r label program bench name limit <<<"$row"
    value=$(awk -F, -v want="$bench" -v name="$name" '
        function unquote(s) { gsub(/^"|"$/, "", s); return s }
        /^name,/ { for (i = 1; i <= NF; i++) col[unquote($i)] = i; header = 1; next }
        header && unquote($1) == want && $col["error_occurred"] != "true" && (name in col) {
            v = $col[name]; if (!seen || v < best) best = v; seen = 1
        }
        END { if (seen) printf "%.2f\n", best }' "$results/$program.csv")
    if [ -z "$value" ]; then
        echo "| $label | not measured | ≤ $limit | — | — | fail |"
        failed=1
        continue
    fi
    verdict=pass
    awk -v v="$value" -v x="$limit" 'BEGIN { exit !(v <= x) }' || { verdict=fail; failed=1; }
    echo "| $label | $value | ≤ $limit | — | — | $verdict |"
done
printf '%s\n' "${times[@]}" >&2
exit $failed
