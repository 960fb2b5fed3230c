#!/usr/bin/env bash
# Runs every fuzzer over a copy of its seed corpus for a bounded time.
#   fuzz/run-fuzzers.sh BIN_DIR [SECONDS]
# BIN_DIR holds the fuzz_* programs (build-fuzz/bin); SECONDS (default 60) is
# each fuzzer's running time. The fuzzers run side by side. Their corpora,
# logs and any crashing inputs stay beside BIN_DIR, in fuzz-work/, so the
# committed seeds never change. Exits non-zero when a fuzzer fails.
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BIN_DIR [SECONDS]" >&2
    exit 2
fi
bin_dir=$(cd "$1" && pwd) || exit 2
seconds=${2:-60}
fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work_dir=$(dirname "$bin_dir")/fuzz-work

# target | seed corpus folder | longest input | dictionary (or empty)
targets=(
    "fuzz_datafile|datafile|200000|"
    "fuzz_textfile|textfile|100000|textfile.dict"
    "fuzz_search|search|4096|"
    "fuzz_exchange|exchange|100000|exchange.dict"
    "fuzz_recovery|recovery|200000|"
    "fuzz_cards|cards|31000|"
)

# Undefined behaviour stops the run like a crash does.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

run_one() {
    local name=$1 seeds=$2 max_len=$3 dict=$4
    local dir=$work_dir/$name
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp -R "$fuzz_dir/corpus/$seeds/." "$dir/corpus/"
    local args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1
        -artifact_prefix="$dir/artifacts/")
    [ -n "$dict" ] && args+=(-dict="$fuzz_dir/$dict")
    "$bin_dir/$name" "${args[@]}" "$dir/corpus" >"$dir/log" 2>&1
    echo $? >"$dir/status"
}

failed=0
pids=()
for row in "${targets[@]}"; do
    IFS='|' read -r name seeds max_len dict <<<"$row"
    rm -f "$work_dir/$name/status"
    if [ ! -x "$bin_dir/$name" ]; then
        echo "$name: MISSING ($bin_dir/$name not built)"
        failed=1
        continue
    fi
    run_one "$name" "$seeds" "$max_len" "$dict" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

for row in "${targets[@]}"; do
    IFS='|' read -r name seeds _ _ <<<"$row"
    dir=$work_dir/$name
    [ -f "$dir/status" ] || continue
    status=$(cat "$dir/status")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -n 1)
    corpus=$(find "$dir/corpus" -type f | wc -l)
    if [ "$status" = 0 ]; then
        echo "$name: ok, ${runs:-?} runs in ${seconds}s, ${cov:-cov: ?}, corpus $corpus inputs"
    else
        failed=1
        crash=$(find "$dir/artifacts" -type f | head -n 1)
        echo "$name: FAILED (exit $status), input: ${crash:-none saved}, log: $dir/log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$dir/log" | head -n 5 | sed 's/^/    /'
    fi
done
exit $failed
