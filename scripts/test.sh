#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build's
# tests, the portable arithmetic's tests and its comparison with the native
# one, the aarch64 build's tests under qemu and the Windows build's under
# wine, each compared with the native one, the start command without a display, the Debian package installed
# and run once, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests that use threads under
# ThreadSanitizer, and a bounded run of each fuzzer. Any failure
# fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each stage's time, printed at the end however the script ends, so that a
# slow stage shows in every run's output.
stage_times=()
stage_start=$SECONDS
stage_name=
stage() {  # NAME: the stage that starts now; the one before has ended
  [ -n "$stage_name" ] && stage_times+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$stage_name")")
  stage_name=$1
  stage_start=$SECONDS
}
print_stage_times() {
  stage ""
  echo "test.sh: stage times"
  printf '  %s\n' "${stage_times[@]}"
  printf '  %5d s  all\n' "$SECONDS"
}
trap print_stage_times EXIT

stage "install and build"
scripts/install-deps.sh
scripts/build.sh "$root/build"
stage "native tests (ctest)"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")

stage "portable arithmetic: build, tests, comparison"
# The portable (software) arithmetic, built for x86-64 too: the library,
# command-line and hardening suites, then the same outputs and logs as the
# native build on a million random points and on every real board.
cmake -S "$root" -B "$root/build-portable" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMARO_EXTENDED=portable -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-portable" -j"$(nproc)"
(cd build-portable && ctest --output-on-failure -j"$(nproc)")
scripts/stages/compare-arithmetic.sh "$root/build" "$root/build-portable"

stage "aarch64 under qemu"
# The aarch64 build, its tests under qemu, and the same outputs and logs as
# the native build. Under emulation a random point costs about 70 µs: a
# third of a million keeps the run bounded, beside the native portable
# build's million above.
POINTS=300000 scripts/stages/aarch64-test.sh "$root/build"

stage "Windows under wine"
# The Windows build (MinGW-w64), its tests under wine, and the same outputs
# and logs as the native build.
scripts/stages/windows-test.sh "$root/build"

stage "the start command"
# The start command, as the README gives it, builds the two programs alone
# into build-run/ and, with no display, exits with 1 and points to
# velmaro-cli.
start_command=$(scripts/lib/readme-command.sh start)
run_log=$(mktemp)
run_status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash -c "$start_command" >"$run_log" 2>&1 || run_status=$?
if [ "$run_status" -ne 1 ] || ! grep -qF "$root/build-run/cli/velmaro-cli --help" "$run_log" ||
   ! "$root/build-run/cli/velmaro-cli" --help >/dev/null || [ ! -x "$root/build-run/app/velmaro" ] ||
   [ -e "$root/build-run/tests" ] || [ -e "$root/build-run/bench" ]; then
  echo "test.sh: the start command $start_command without a display exited with $run_status:" >&2
  cat "$run_log" >&2
  exit 1
fi
rm -f "$run_log"
echo "test.sh: the start command $start_command built velmaro and velmaro-cli alone and exited with 1 for want of a display"

stage "Debian package"
scripts/stages/package-test.sh "$root/build"

stage "sanitizers"
scripts/stages/sanitizers.sh
stage "thread sanitizer"
scripts/stages/thread-sanitizer.sh
stage "fuzzing"
scripts/stages/fuzz.sh
