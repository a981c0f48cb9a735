#!/usr/bin/env bash
# The fast check, a few minutes: the formatting (clang-format; any difference
# fails), clang-tidy with .clang-tidy on the program's own code, the build in
# build/, and the unit tests of the four library rooms. .ci/run runs it
# before the full test command, which reuses the build.
#
#   scripts/check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

scripts/install-deps.sh

echo "check.sh: formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "check.sh: building"
scripts/build.sh "$root/build"

# Every source of the program this build compiles, from the build's own
# compile commands. GCC's quad-precision header is not one clang can read.
echo "check.sh: clang-tidy"
run-clang-tidy -quiet -p "$root/build" -j "$jobs" \
  "^$root/(arithmetic|files|board|run|picture|cli|app)/(?!rounded_trig_quad_libquadmath\.cpp)" \
  >"$root/build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error): " "$root/build/clang-tidy.log" | sort -u >&2
  echo "check.sh: clang-tidy found the faults above (whole output: build/clang-tidy.log)" >&2
  exit 1
}

echo "check.sh: unit tests"
for program in arithmetic/arithmetic_tests files/files_tests board/board_tests run/run_tests; do
  "$root/build/tests/$program" --gtest_brief=1
done
echo "check.sh: passed"
