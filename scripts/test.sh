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
# The window tests need a display: without one, the tests run inside a virtual X server.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then runner=(xvfb-run -a); fi
# shellcheck disable=SC2086
"${runner[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
