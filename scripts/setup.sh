#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs what is missing from Debian's
# packages (through sudo when not root), then configures and builds.
# Safe to run again and again.
set -euo pipefail

HOARDEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export HOARDEX_ROOT

hoardex_packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-svg-dev libgl-dev libxxhash-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth x11-utils xdotool xclip imagemagick poppler-utils
    clang clang-format libclang-rt-14-dev libbenchmark-dev libx11-dev libxtst-dev
    dpkg-dev file cmark python3
    appstream lintian man-db bash-completion
)

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=() p
    for p in "${hoardex_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if ! command -v npm >/dev/null 2>&1; then
        missing+=(nodejs npm)
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$HOARDEX_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# build_benchmarks DIR: the benchmarks built in Release in DIR, the build's
# output kept in DIR/bench-build.log and shown only when the build fails.
build_benchmarks() {
    local dir=$1
    echo "== Build the benchmarks in $dir" >&2
    mkdir -p "$dir"
    configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DHOARDEX_BENCH=ON -DHOARDEX_TESTS=OFF \
        -DHOARDEX_GUI=ON -DHOARDEX_WERROR=ON >"$dir/bench-build.log" 2>&1 || {
        cat "$dir/bench-build.log" >&2
        return 1
    }
}
