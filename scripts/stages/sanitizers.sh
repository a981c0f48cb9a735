#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs it. Any report fails the
# run, also one from a velmaro-cli that a test started: every report is
# written to build-asan/sanitizer-reports/ and the script fails when that
# folder is not empty after the tests.
#
#   scripts/stages/sanitizers.sh
#   VELMARO_BUILD_APP=OFF scripts/stages/sanitizers.sh   # without the Qt window
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SANITIZER_BUILD_DIR:-$root/build-asan}
jobs=${JOBS:-$(nproc)}
app=${VELMARO_BUILD_APP:-ON}

# float-cast-overflow is not part of GCC's "undefined" group: a float that
# does not fit the integer it is converted to is undefined behaviour too.
# Line tables (-g1) are all a report needs, and cost the build less than
# full debug information.
sanitizers="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVELMARO_BUILD_APP="$app" -DVELMARO_BUILD_BENCH=OFF -DVELMARO_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" -j "$jobs"

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files (log_path), so that none hides in a captured stream;
# the exit codes differ from velmaro-cli's own 1 and 2.
export ASAN_OPTIONS="log_path=$reports/asan:exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/config/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$reports/ubsan:exitcode=87:print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizers.sh: sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitizers.sh: failed" >&2
  exit "$status"
fi
echo "sanitizers.sh: no reports, all tests passed"
