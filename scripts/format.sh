#!/usr/bin/env bash
# Formats every tracked C++ file of the project in place with the project's
# .clang-format: the same files, the same rules as the test suite's
# check_format test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec cmake -DSOURCE_DIR="$root" -DFIX=ON -P "$root/tests/check_format.cmake"
