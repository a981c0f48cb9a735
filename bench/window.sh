#!/usr/bin/env bash
# The window's benchmark: a rotate run of 1,000,000 turned points through
# "Rotate", click to "done", beside velmaro-cli on the same board with its
# log in a file; prints the window's cost per log line (target <= 5 us).
#
#   bench/window.sh [BUILD_DIR] [POINTS] [RUNS]
#
# BUILD_DIR defaults to build-bench in the source tree; window_bench and
# velmaro-cli are built there first. Runs on the offscreen platform.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-$SOURCE_DIR/build-bench}
if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
  cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DVELMARO_BUILD_BENCH=ON -DVELMARO_BUILD_TESTS=OFF \
    >/dev/null
fi
cmake --build "$BUILD_DIR" -j2 --target window_bench velmaro-cli >/dev/null
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen \
  "$BUILD_DIR/bench/window/window_bench" "${2:-1000000}" "${3:-3}" 2>/dev/null
