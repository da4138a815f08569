#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
#   scripts/test.sh                  normal build in build/
#   BUILD_DIR=... CMAKE_ARGS="..."   another build folder or extra CMake options
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
