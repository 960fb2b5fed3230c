#!/usr/bin/env bash
# Installs what is missing, builds Hoardex and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing
configure_and_build "$HOARDEX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOARDEX_TESTS=OFF -DHOARDEX_BENCH=OFF
exec "$HOARDEX_ROOT/build/bin/hoardex" "$@"
