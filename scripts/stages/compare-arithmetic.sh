#!/usr/bin/env bash
# Compares the arithmetic of two builds (by default the native one in build/
# and the portable one in build-portable/): the point transform on random
# points, and velmaro-cli on every real board of tests/boards/ with several
# angles, centres and offsets. Outputs and logs must be equal byte for byte.
# A build for another processor runs under an emulator given as its launcher.
#
#   scripts/stages/compare-arithmetic.sh [BUILD_A BUILD_B]
#   POINTS=100000 scripts/stages/compare-arithmetic.sh   # fewer random points
#   LAUNCHER_B=qemu-aarch64 scripts/stages/compare-arithmetic.sh build build-aarch64
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
a=${1:-$root/build}
b=${2:-$root/build-portable}
points=${POINTS:-1000000}
read -ra launcher_a <<<"${LAUNCHER_A:-}"
read -ra launcher_b <<<"${LAUNCHER_B:-}"

if ! cmp <("${launcher_a[@]}" "$a/tests/arithmetic/random_points" "$points") \
  <("${launcher_b[@]}" "$b/tests/arithmetic/random_points" "$points"); then
  echo "compare-arithmetic.sh: random points differ between $a and $b" >&2
  exit 1
fi
echo "compare-arithmetic.sh: $points random points give the same lines in both builds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parameter_sets=(
  ""
  "--angle 45 --center-x 1234 --center-y 567"
  "--angle 33.3 --x-offset 100 --y-offset -50"
  "--angle 0.001 --center-x 0 --center-y 0"
  "--angle -123.456789 --center-x 31999 --center-y 15"
  "--angle 1e19"
  "--angle 90 --whole-board"
)
boards=0
for board in "$root"/tests/boards/*.PCB "$root"/tests/boards/*.pcb; do
  for parameters in "${parameter_sets[@]}"; do
    for side in a b; do
      if [ "$side" = a ]; then
        build=$a launcher=("${launcher_a[@]}")
      else
        build=$b launcher=("${launcher_b[@]}")
      fi
      # The same output name for both: messages may name it.
      rm -f "$work/out.pcb" "$work/$side.pcb"
      # shellcheck disable=SC2086 # the parameters are words
      if "${launcher[@]}" "$build/cli/velmaro-cli" $parameters "$board" "$work/out.pcb" >"$work/$side.log" 2>"$work/$side.err"; then
        echo "exit 0" >>"$work/$side.err"
      else
        echo "exit $?" >>"$work/$side.err"
      fi
      if [ -e "$work/out.pcb" ]; then mv "$work/out.pcb" "$work/$side.pcb"; fi
    done
    for part in pcb log err; do
      if ! cmp -s "$work/a.$part" "$work/b.$part" && { [ -e "$work/a.$part" ] || [ -e "$work/b.$part" ]; }; then
        echo "compare-arithmetic.sh: ${board#"$root"/} with '$parameters': the $part differs" >&2
        exit 1
      fi
    done
    boards=$((boards + 1))
  done
done
echo "compare-arithmetic.sh: $boards board runs give the same outputs and logs in both builds"
