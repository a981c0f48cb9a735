#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build's
# tests, the Debian package installed and run once, the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of
# each fuzzer. Any failure fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh "$root/build"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
scripts/package-test.sh "$root/build"

scripts/sanitizers.sh
scripts/fuzz.sh
