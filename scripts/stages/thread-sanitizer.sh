#!/usr/bin/env bash
# Builds the tests that run Velmaro on more than one thread with
# ThreadSanitizer in build-tsan/ and runs them: the walk's second thread
# (the run's tests), runs of the library from several threads and
# velmaro-cli run side by side and stopped half-way (the hardening tests'
# concurrent runs and crash states; their injected faults run under the
# address sanitizer's stage), and the window's run
# and preview beside its thread (the Qt tests of the background run and of
# a board read). Any report fails the run, also one from a velmaro-cli that
# a test started: every report is written to build-tsan/tsan-reports/ and
# the script fails when that folder is not empty after the tests.
#
#   scripts/stages/thread-sanitizer.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
jobs=${JOBS:-$(nproc)}

# -O1 and line tables alone: the build is most of this stage's time, and
# reports still name the file and line of each access.
sanitizer="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$sanitizer" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread \
  -DVELMARO_BUILD_APP=ON -DVELMARO_BUILD_BENCH=OFF -DVELMARO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" \
  --target run_tests velmaro_hardening_tests background_run_test board_read_test

reports="$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files (log_path), so that none hides in a captured stream;
# the exit code differs from velmaro-cli's own 1 and 2. Qt and GLib are not
# built with the sanitizer: scripts/config/tsan.supp says what of theirs is left out.
export TSAN_OPTIONS="log_path=$reports/tsan:exitcode=66:halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/config/tsan.supp"
export XDG_RUNTIME_DIR=$build/tests/app/runtime
window_tests=$build/tests/app

status=0
"$build/tests/run/run_tests" --gtest_brief=1 || status=$?
"$build/tests/hardening/velmaro_hardening_tests" --gtest_brief=1 \
  --gtest_filter='ConcurrentRuns.*:*/CrashStates.*' || status=$?
export QT_QPA_PLATFORM="offscreen:configfile=$root/tests/app/offscreen_screens.json"
# All but the test that wants the memo's first lines before the progress bar
# shows, after half a second: the sanitizer's slower walk has not read that
# far by then.
mapfile -t background_run_tests < <("$window_tests/background_run_test" -functions |
  grep -v '^theWindowTakesInputWhileTheRunGoesAndShowsItsProgress()$' | sed 's/()$//')
XDG_CONFIG_HOME="$window_tests/config/background_run_test" \
  "$window_tests/background_run_test" -silent "${background_run_tests[@]}" || status=$?
XDG_CONFIG_HOME="$window_tests/config/board_read_test" "$window_tests/board_read_test" -silent ||
  status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "thread-sanitizer.sh: ThreadSanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "thread-sanitizer.sh: failed" >&2
  exit "$status"
fi
echo "thread-sanitizer.sh: no reports, all tests passed"
