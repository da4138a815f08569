#!/usr/bin/env bash
# Installs the dependencies, builds the program and starts it.
#   scripts/run.sh                   build in build/, then run build/app/vantorel
#   BUILD_DIR=...                    another build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" -j "$jobs" --target vantorel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
vantorel is built ($build/app/vantorel), but there is no display to open its window on
(neither DISPLAY nor WAYLAND_DISPLAY is set). To run it under a virtual X server:

    xvfb-run -a -s "-screen 0 1600x1000x24" $build/app/vantorel
MSG
  exit 1
fi
exec "$build/app/vantorel"
