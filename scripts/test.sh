#!/usr/bin/env bash
# Installs what is missing, builds Hoardex and runs every test: the test suite,
# the same suite under AddressSanitizer and UBSan, and the fuzzers over their
# corpora for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing
jobs=$(nproc)
fuzz_seconds=${HOARDEX_FUZZ_SECONDS:-60}

echo "== Build and test"
# The tests and the program are switched on whatever the build folder held
# before (./scripts/run.sh configures it without the tests).
configure_and_build "$HOARDEX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOARDEX_WERROR=ON \
    -DHOARDEX_TESTS=ON -DHOARDEX_GUI=ON
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# run_ctest DIR: runs the suite of DIR and fails when it ran no test at all.
run_ctest() {
    local out
    out=$(mktemp)
    ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$out"
    if ! grep -Eq 'tests passed, 0 tests failed out of [1-9]' "$out"; then
        echo "ctest ran no test in $1" >&2
        rm -f "$out"
        exit 1
    fi
    cat "$out" >>"$log"
    rm -f "$out"
}
run_ctest "$HOARDEX_ROOT/build"

echo "== Debian package, installed and started"
(cd "$HOARDEX_ROOT/build" && cpack -G DEB >cpack.log 2>&1) || { cat "$HOARDEX_ROOT/build/cpack.log"; exit 1; }
deb=$(ls "$HOARDEX_ROOT"/build/hoardex_*.deb | head -n 1)
dpkg-deb -I "$deb" | sed -n 's/^ Depends:/Depends:/p'
timeout 300 "$HOARDEX_ROOT/tests/e2e/installed_program.sh" "$deb" | tee -a "$log"

echo "== AddressSanitizer and UBSan"
configure_and_build "$HOARDEX_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DHOARDEX_WERROR=ON \
    -DHOARDEX_SANITIZE=ON -DHOARDEX_BENCH=OFF -DHOARDEX_TESTS=ON -DHOARDEX_GUI=ON
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$HOARDEX_ROOT/tests/lsan.supp" run_ctest "$HOARDEX_ROOT/build-asan"

echo "== Fuzzers"
configure_and_build "$HOARDEX_ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DHOARDEX_FUZZ=ON -DHOARDEX_GUI=OFF -DHOARDEX_TESTS=OFF -DHOARDEX_BENCH=OFF
"$HOARDEX_ROOT/fuzz/run-fuzzers.sh" "$HOARDEX_ROOT/build-fuzz/bin" "$fuzz_seconds" | tee -a "$log"

# Every step above stops the script when it fails, so reaching here means all passed.
passed=$(awk '/tests passed, 0 tests failed out of/ { n += $NF } END { print n + 0 }' "$log")
fuzzers=$(grep -c ': ok,' "$log" || true)
installed=$(grep -c '^PASS: installed program' "$log" || true)
echo "== All tests passed"
echo "tests: $((passed + fuzzers + installed)) passed, 0 failed"
