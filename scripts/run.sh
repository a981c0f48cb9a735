#!/usr/bin/env bash
# Installs what building needs, builds only the window and velmaro-cli into
# build-run/ (no tests, benchmarks or fuzzers), and starts the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-run

"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMARO_BUILD_TESTS=OFF -DVELMARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmaro velmaro-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the window needs one. For batch work use the command line:" >&2
  echo "  $build/cli/velmaro-cli --help" >&2
  exit 1
fi
exec "$build/app/velmaro"
